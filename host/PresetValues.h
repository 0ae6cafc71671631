#pragma once

#include <cstdint>
#include <vector>

#include "PresetPoint.h"
#include "veltrane/veltrane.h"

namespace veltrane::host {

// The ten values of a preset as the host sees them. Points are in axis units: Hz, or 20*log10(Hz)
// when isDB_Scale is set.
struct PresetValues {
  std::uint32_t isDB_Scale = VELTRANE_DEFAULT_IS_DB_SCALE;
  double Left = VELTRANE_DEFAULT_LEFT;
  double Right = VELTRANE_DEFAULT_RIGHT;
  double Top = VELTRANE_DEFAULT_TOP;
  double Bottom = VELTRANE_DEFAULT_BOTTOM;
  double LogXStep = VELTRANE_DEFAULT_LOG_X_STEP;
  double LogYStep = VELTRANE_DEFAULT_LOG_Y_STEP;
  double LinXStep = VELTRANE_DEFAULT_LIN_X_STEP;
  double LinYStep = VELTRANE_DEFAULT_LIN_Y_STEP;
  std::vector<PresetPoint> PointArray;
};

// A preset holding the curve given in Hz, on linear or dB axes wide enough for every point. The
// module always starts its axes at 10 axis units; frequencies below are moved up to that.
PresetValues PresetFromCurve(const std::vector<PresetPoint>& pointsHz, bool db);

// An axis value of the preset in Hz.
double AxisToHz(const PresetValues& preset, double value);

}  // namespace veltrane::host
