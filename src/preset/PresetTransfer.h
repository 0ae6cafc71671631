#pragma once

#include <cstdint>

#include "veltrane/veltrane.h"

struct CEffectInstance;

namespace veltrane::preset {

// Where a preset lives: the first non-null of xmlNode, rootKey and iniFile picks the store.
struct PresetLocation {
  const VeltraneChar16* iniFile = nullptr;
  const VeltraneChar16* sectionOrSubKey = nullptr;
  VeltraneRegistryKey rootKey = nullptr;
  enXml* xmlNode = nullptr;
};

// Releases the instance's stream, puts the defaults in place, overlays what the store holds and adds
// the stored points to those the map already holds.
void LoadPresetInto(CEffectInstance& instance, const PresetLocation& at);
// Stores the settings and the map's points; 1, or 0 when the store cannot be opened for writing.
std::int32_t SavePresetFrom(CEffectInstance& instance, const PresetLocation& at);

}  // namespace veltrane::preset
