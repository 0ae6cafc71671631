/*
 * Expands one settings macro into both the names and the type words, so the two lists share its
 * order, with the point array last in each.
 */
#include "preset/PresetParams.h"

namespace veltrane::preset {

#define VELTRANE_PARAM_NAME(name, word, type, fallback) VELTRANE_U16(#name),
const VeltraneChar16* const PresetParamNames[kPresetParamCount] = {
    VELTRANE_PRESET_SETTINGS(VELTRANE_PARAM_NAME) VELTRANE_PRESET_U16(VELTRANE_POINT_ARRAY_NAME)};
#undef VELTRANE_PARAM_NAME

#define VELTRANE_PARAM_TYPE(name, word, type, fallback) #word " "
const VeltraneChar16 PresetParamTypes[] =
    VELTRANE_PRESET_U16(VELTRANE_PRESET_SETTINGS(VELTRANE_PARAM_TYPE) "LSS");
#undef VELTRANE_PARAM_TYPE

}  // namespace veltrane::preset
