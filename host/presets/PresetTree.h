#pragma once

#include <type_traits>

#include "presets/OwnedXmlTree.h"
#include "presets/PresetValues.h"

namespace veltrane::host {

// The element names of a preset's values in the tree, and what each Value text holds.
enum class PresetValueType { Integer, Number, HexBytes };

struct PresetValueName {
  const char* name;
  PresetValueType type;
};

// The curve's two elements.
inline constexpr const char* kPointArraySizeName = VELTRANE_LSS_SIZE_PREFIX VELTRANE_POINT_ARRAY_NAME;
inline constexpr const char* kPointArrayDataName = VELTRANE_LSS_DATA_PREFIX VELTRANE_POINT_ARRAY_NAME;

#define VELTRANE_PRESET_ELEMENT(name, word, type, fallback) \
  {#name, std::is_integral_v<type> ? PresetValueType::Integer : PresetValueType::Number},
inline constexpr PresetValueName kPresetValueNames[] = {
    VELTRANE_PRESET_SETTINGS(VELTRANE_PRESET_ELEMENT){kPointArraySizeName, PresetValueType::Integer},
    {kPointArrayDataName, PresetValueType::HexBytes},
};
#undef VELTRANE_PRESET_ELEMENT

// The root element of a preset tree (and of a preset file).
inline constexpr const char* kPresetRootName = "VeltranePreset";

// A tree holding the preset as the module's XML store reads it: one child per value, its text in the
// "Value" attribute, numbers in full precision, the points as the PointArray bytes in hex.
OwnedXmlTree BuildPresetTree(const PresetValues& preset);

// The values found below root; missing ones keep their defaults.
PresetValues ReadPresetTree(const enXml& root);

}  // namespace veltrane::host
