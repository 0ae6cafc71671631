#pragma once

#include <cstdint>
#include <vector>

#include "preset_format/PresetValues.h"
#include "presets/PresetPoint.h"

namespace veltrane::host {

// The ten values of a preset as the host sees them. Points are in axis units: Hz, or 20*log10(Hz)
// when isDB_Scale is set.
struct PresetValues {
#define VELTRANE_PRESET_FIELD(name, word, type, fallback) type name = fallback;
  VELTRANE_PRESET_SETTINGS(VELTRANE_PRESET_FIELD)
#undef VELTRANE_PRESET_FIELD
  std::vector<PresetPoint> PointArray;
};

// A preset holding the curve given in Hz, on linear or dB axes wide enough for every point. The
// module always starts its axes at 10 axis units; frequencies below are moved up to that.
PresetValues PresetFromCurve(const std::vector<PresetPoint>& pointsHz, bool db);

// An axis value of the preset in Hz.
double AxisToHz(const PresetValues& preset, double value);

}  // namespace veltrane::host
