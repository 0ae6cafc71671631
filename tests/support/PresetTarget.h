#pragma once

#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "plugin/PresetTransfer.h"
#include "preset/PresetSettings.h"

namespace veltrane::test {

// What a preset loads into and saves from, the settings and the map, as an instance holds them.
struct PresetTarget {
  preset::PresetSettings settings;
  CGraphDataMgr map;

  void Load(const plugin::PresetLocation& at) { plugin::LoadPresetInto(settings, map, at); }
  std::int32_t Save(const plugin::PresetLocation& at) const {
    return plugin::SavePresetFrom(settings, map, at);
  }
};

}  // namespace veltrane::test
