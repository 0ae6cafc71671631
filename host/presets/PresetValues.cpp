/*
 * Builds presets from curves in Hz and converts axis values back to Hz. On dB axes 1000 Hz is
 * stored as 60, and AxisToHz turns 60 back into 1000.
 */
#include "presets/PresetValues.h"

#include <algorithm>
#include <cmath>

namespace veltrane::host {

namespace {

// In axis units in both modes: 10 Hz on linear axes, but about 3.16 Hz on dB axes.
constexpr double kAxisMin = 10.0;

double HzToDb(double hz) { return 20.0 * std::log10(hz); }

}  // namespace

PresetValues PresetFromCurve(const std::vector<PresetPoint>& pointsHz, bool db) {
  PresetValues preset;
  preset.isDB_Scale = db ? 1 : 0;
  // Starting from the defaults means the range only grows: a point at 30000 Hz widens it, one at
  // 5000 Hz does not.
  double right = VELTRANE_DEFAULT_RIGHT;
  double top = VELTRANE_DEFAULT_TOP;
  for (const PresetPoint& point : pointsHz) {
    right = std::max(right, point.x);
    top = std::max(top, point.y);
  }
  preset.Left = kAxisMin;
  preset.Bottom = kAxisMin;
  preset.Right = db ? HzToDb(right) : right;
  preset.Top = db ? HzToDb(top) : top;
  for (const PresetPoint& point : pointsHz) {
    preset.PointArray.push_back(db ? PresetPoint{HzToDb(point.x), HzToDb(point.y)} : point);
  }
  return preset;
}

double AxisToHz(const PresetValues& preset, double value) {
  return preset.isDB_Scale != 0 ? std::pow(10.0, value / 20.0) : value;
}

}  // namespace veltrane::host
