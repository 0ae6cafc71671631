#pragma once

#include <cstddef>

#include "preset_format/PresetValues.h"
#include "veltrane/veltrane.h"

namespace veltrane::preset {

// The preset's list: ten names and their type words, in the order of the values passed with them.
inline constexpr std::size_t kPresetParamCount = preset_format::kPresetValueCount;
extern const VeltraneChar16* const PresetParamNames[kPresetParamCount];
extern const VeltraneChar16 PresetParamTypes[];

}  // namespace veltrane::preset
