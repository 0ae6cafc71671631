#pragma once

#include "OwnedXmlTree.h"
#include "PresetValues.h"

namespace veltrane::host {

// The element names of a preset's values in the tree, and what each Value text holds.
enum class PresetValueType { Integer, Number, HexBytes };

struct PresetValueName {
  const char* name;
  PresetValueType type;
};

inline constexpr PresetValueName kPresetValueNames[] = {
    {"isDB_Scale", PresetValueType::Integer},
    {"Left", PresetValueType::Number},
    {"Right", PresetValueType::Number},
    {"Top", PresetValueType::Number},
    {"Bottom", PresetValueType::Number},
    {"LogXStep", PresetValueType::Number},
    {"LogYStep", PresetValueType::Number},
    {"LinXStep", PresetValueType::Number},
    {"LinYStep", PresetValueType::Number},
    {"SIZE_LSS_PointArray", PresetValueType::Integer},
    {"DATA_LSS_PointArray", PresetValueType::HexBytes},
};

// The root element of a preset tree (and of a preset file).
inline constexpr const char* kPresetRootName = "VeltranePreset";

// A tree holding the preset as the module's XML store reads it: one child per value, its text in the
// "Value" attribute, numbers in full precision, the points as the PointArray bytes in hex.
OwnedXmlTree BuildPresetTree(const PresetValues& preset);

// The values found below root; missing ones keep their defaults.
PresetValues ReadPresetTree(const enXml& root);

}  // namespace veltrane::host
