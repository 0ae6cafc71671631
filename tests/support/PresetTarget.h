#pragma once

#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"
#include "preset/PresetTransfer.h"

namespace veltrane::test {

// What a preset loads into and saves from, the settings and the map, as an instance holds them.
struct PresetTarget {
  preset::PresetSettings settings;
  CGraphDataMgr map;

  void Load(const preset::PresetLocation& at) { preset::LoadPresetInto(settings, map, at); }
  std::int32_t Save(const preset::PresetLocation& at) const {
    return preset::SavePresetFrom(settings, map, at);
  }
};

}  // namespace veltrane::test
