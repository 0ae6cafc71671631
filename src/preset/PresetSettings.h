#pragma once

#include "preset_format/PresetValues.h"

namespace veltrane::preset {

// The nine settings values of a preset under their stored names (the tenth, PointArray, is the map's
// curve), each starting at the default a preset load puts in place before it reads.
struct PresetSettings {
#define VELTRANE_SETTINGS_FIELD(name, word, type, fallback) type name = fallback;
  VELTRANE_PRESET_SETTINGS(VELTRANE_SETTINGS_FIELD)
#undef VELTRANE_SETTINGS_FIELD

  friend bool operator==(const PresetSettings&, const PresetSettings&) = default;
};

}  // namespace veltrane::preset
