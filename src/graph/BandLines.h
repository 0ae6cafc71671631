#pragma once

#include <utility>
#include <vector>

#include "WinTypes.h"

class CGraphDataMgr;

namespace veltrane::graph {

// The band lines as the map draws them, whatever draws them: the upper one from the axis point
// (0, upperOffset) to where it meets yMax, the lower one from where it meets 0 to xMax; each in
// pixels, clipped to the plot, and left out where it misses the plot.
std::vector<std::pair<POINT, POINT>> BandLineSegments(const CGraphDataMgr& map);

}  // namespace veltrane::graph
