#pragma once

#include <vector>

class CGraphDataMgr;

namespace veltrane::graph {

// The dotted grid's lines: the columns of the vertical ones and the rows of the horizontal ones,
// anchored at the axis minimum (plot.left, plot.bottom) and never on an axis. A step below one pixel
// is taken as one pixel, and one that is not finite and positive draws no line, so both loops end.
std::vector<int> GridColumns(const CGraphDataMgr& map);
std::vector<int> GridRows(const CGraphDataMgr& map);

}  // namespace veltrane::graph
