#pragma once

class CDC;
class CGraphDataMgr;

namespace veltrane::graph {

// [main-thread] Windows only. The pixels of drawing the map's curve, from the last point to the first,
// each point's marker (an Ellipse of markerRadius about it, with the selected pen and brush) and then
// its segment to the point before it as the engine reads it (CurvePath.h, the selected pen); from
// about 500 points on, in a handful of calls however many there are (CurveRaster.h). That needs what
// the map's drawing needs of the context anyway: every pixel of the curve black, drawn by copying.
void DrawCurve(CDC& dc, const CGraphDataMgr& map);

}  // namespace veltrane::graph
