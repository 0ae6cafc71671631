#pragma once

#include <cstdint>
#include <vector>

#include "CurvePoint.h"

namespace veltrane::host {

// The ten values of a preset as the host sees them. Points are in axis units: Hz, or 20*log10(Hz)
// when isDB_Scale is set.
struct PresetValues {
  std::uint32_t isDB_Scale = 0;
  double Left = 1.0;
  double Right = 22050.0;
  double Top = 22050.0;
  double Bottom = 1.0;
  double LogXStep = 10.0;
  double LogYStep = 10.0;
  double LinXStep = 2000.0;
  double LinYStep = 2000.0;
  std::vector<CurvePoint> PointArray;
};

// A preset holding the curve given in Hz, on linear or dB axes wide enough for every point. The
// module always starts its axes at 10 axis units; frequencies below are moved up to that.
PresetValues PresetFromCurve(const std::vector<CurvePoint>& pointsHz, bool db);

// An axis value of the preset in Hz.
double AxisToHz(const PresetValues& preset, double value);

}  // namespace veltrane::host
