/*
 * Computes the ends of both band lines in axis values, maps them to pixels and keeps what lies
 * within the plot.
 */
#include "graph/BandLines.h"

#include "graph/CGraphDataMgr.h"
#include "graph/SegmentClip.h"

namespace veltrane::graph {

std::vector<std::pair<POINT, POINT>> BandLineSegments(const CGraphDataMgr& map) {
  std::vector<std::pair<POINT, POINT>> segments;
  const auto add = [&](double x0, double y0, double x1, double y1) {
    int columns[2], rows[2];
    map.ValueToPixelX(x0, columns[0]);
    map.ValueToPixelY(y0, rows[0]);
    map.ValueToPixelX(x1, columns[1]);
    map.ValueToPixelY(y1, rows[1]);
    POINT a = {columns[0], rows[0]}, b = {columns[1], rows[1]};
    if (ClipSegment(a, b, map.plot)) segments.emplace_back(a, b);
  };
  // Solves the line for x at yMax: offset 20, slope 2 and yMax 100 end it at x = 40.
  add(0.0, map.upperOffset, (map.yMax - map.upperOffset) / map.upperSlope, map.yMax);
  add((0.0 - map.lowerOffset) / map.lowerSlope, 0.0, map.xMax, map.lowerSlope * map.xMax + map.lowerOffset);
  return segments;
}

}  // namespace veltrane::graph
