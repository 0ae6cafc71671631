#pragma once

#include <cstdint>

#include "veltrane/veltrane.h"

namespace veltrane::preset {

// The nine settings values of a preset, under their stored names (the tenth, PointArray, is the map's
// curve). Right comes before Left, as in the instance's stored order; each starts at the default a
// preset load puts in place before it reads.
struct PresetSettings {
  std::uint32_t isDB_Scale = VELTRANE_DEFAULT_IS_DB_SCALE;
  double Right = VELTRANE_DEFAULT_RIGHT;
  double Left = VELTRANE_DEFAULT_LEFT;
  double Top = VELTRANE_DEFAULT_TOP;
  double Bottom = VELTRANE_DEFAULT_BOTTOM;
  double LogXStep = VELTRANE_DEFAULT_LOG_X_STEP;
  double LogYStep = VELTRANE_DEFAULT_LOG_Y_STEP;
  double LinXStep = VELTRANE_DEFAULT_LIN_X_STEP;
  double LinYStep = VELTRANE_DEFAULT_LIN_Y_STEP;

  friend bool operator==(const PresetSettings&, const PresetSettings&) = default;
};

}  // namespace veltrane::preset
