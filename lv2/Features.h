#pragma once

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/log/logger.h>
#include <lv2/urid/urid.h>
#include <lv2/worker/worker.h>

namespace veltrane::lv2 {

// What the plug-in uses of the host, every part optional: without a URID map it takes no messages and
// keeps no state, without a worker it loads no preset (file or text) and answers no question, and without a
// log its messages go to standard error.
struct Features {
  explicit Features(const LV2_Feature* const* features) noexcept;

  bool CanMap() const noexcept { return presetFile != 0; }

  LV2_URID_Map* map = nullptr;
  LV2_Worker_Schedule* worker = nullptr;
  LV2_Log_Logger logger{};
  LV2_URID atomBlank = 0;
  LV2_URID atomInt = 0;
  LV2_URID atomObject = 0;
  LV2_URID atomPath = 0;
  LV2_URID atomString = 0;
  LV2_URID atomUrid = 0;
  LV2_URID patchGet = 0;
  LV2_URID patchSet = 0;
  LV2_URID patchProperty = 0;
  LV2_URID patchValue = 0;
  LV2_URID presetFile = 0;
  LV2_URID presetXml = 0;
  LV2_URID presetError = 0;
};

}  // namespace veltrane::lv2
