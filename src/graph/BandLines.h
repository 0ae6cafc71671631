#pragma once

#include <utility>
#include <vector>

#include "framework/WinTypes.h"

class CGraphDataMgr;

// The band that points are kept in: below the upper line and above the lower one, each a slope and
// its value at x = 0, in axis units. Drawn only when shown.
struct BandLines {
  double upperSlope = 0.0;
  double upperOffset = 0.0;
  double lowerSlope = 0.0;
  double lowerOffset = 0.0;
  bool show = true;

  double Upper(double x) const noexcept { return upperSlope * x + upperOffset; }
  double Lower(double x) const noexcept { return lowerSlope * x + lowerOffset; }
};

namespace veltrane::graph {

// The band lines as the map draws them, whatever draws them: the upper one from the axis point
// (0, upperOffset) to where it meets yMax, the lower one from where it meets 0 to xMax; each in
// pixels, clipped to the plot, and left out where it misses the plot.
std::vector<std::pair<POINT, POINT>> BandLineSegments(const CGraphDataMgr& map);

}  // namespace veltrane::graph
