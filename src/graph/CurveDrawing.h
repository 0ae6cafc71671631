#pragma once

#include <cstddef>

#include "graph/GraphPoint.h"

class CDC;

namespace veltrane::graph {

// [main-thread] Windows only. The pixels of drawing, from the last point to the first, each point's
// marker (an Ellipse of markerRadius about it, with the selected pen and brush) and then the line to
// the point before it (the selected pen); from about 500 points on, in a handful of calls however
// many there are (CurveRaster.h). That needs what the map's drawing needs of the context anyway:
// every pixel of the curve black, drawn by copying.
void DrawCurve(CDC& dc, const GraphPoint* points, std::size_t count, int markerRadius);

}  // namespace veltrane::graph
