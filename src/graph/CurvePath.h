#pragma once

#include <vector>

#include "WinTypes.h"
#include "graph/GraphPoint.h"

class CGraphDataMgr;

namespace veltrane::graph {

// The pixels the curve is drawn through: each segment as the engine reads it, straight in Hz. In
// linear scale that is the straight line between its ends' pixels; on a dB axis it is a curve,
// followed through every column of the plot between its ends (the value in the middle of those the
// map puts on the column, and the row of the segment's value there).

// Appends the vertices of the segment from `from` to `to` after from's pixel, up to to's pixel.
void AppendSegmentPath(const CGraphDataMgr& map, const GraphPoint& from, const GraphPoint& to,
                       std::vector<POINT>& path);

// The whole curve, in the order of its drawing: the last point's pixel, then every segment down to
// the first point's. Empty for an empty curve.
void BuildCurvePath(const CGraphDataMgr& map, std::vector<POINT>& path);

}  // namespace veltrane::graph
