#pragma once

#include <cstdint>

namespace veltrane::preset {

// The nine settings values of a preset, under their stored names (the tenth, PointArray, is the map's
// curve). Right comes before Left, as in the instance's stored order; each starts at the default a
// preset load puts in place before it reads.
struct PresetSettings {
  std::uint32_t isDB_Scale = 0;
  double Right = 22050.0;
  double Left = 1.0;
  double Top = 22050.0;
  double Bottom = 1.0;
  double LogXStep = 10.0;
  double LogYStep = 10.0;
  double LinXStep = 2000.0;
  double LinYStep = 2000.0;
};

}  // namespace veltrane::preset
