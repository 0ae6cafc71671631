#pragma once

#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "preset/PresetSettings.h"
#include "veltrane/veltrane.h"

namespace veltrane::plugin {

// Where a preset lives: the first non-null of xmlNode, rootKey and iniFile picks the store.
struct PresetLocation {
  const VeltraneChar16* iniFile = nullptr;
  const VeltraneChar16* sectionOrSubKey = nullptr;
  VeltraneRegistryKey rootKey = nullptr;
  enXml* xmlNode = nullptr;
};

// Puts the defaults in place, overlays what the store holds, gives the scale and range to the map and
// adds the stored points to those the map already holds.
void LoadPresetInto(preset::PresetSettings& settings, CGraphDataMgr& map, const PresetLocation& at);
// Stores the settings and the map's points; 1, or 0 when the store cannot be opened for writing.
std::int32_t SavePresetFrom(const preset::PresetSettings& settings, const CGraphDataMgr& map,
                            const PresetLocation& at);

}  // namespace veltrane::plugin
