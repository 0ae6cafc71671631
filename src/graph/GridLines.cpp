#include "graph/GridLines.h"

#include <algorithm>
#include <cmath>

#include "graph/CGraphDataMgr.h"
#include "graph/PixelRounding.h"

namespace veltrane::graph {

namespace {

bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

// A grid step below one pixel is drawn as one pixel: rounded to columns, both put a line on every
// column, but the smaller step also puts its first one on the axis.
double GridStep(double pixels) { return std::max(pixels, 1.0); }

}  // namespace

std::vector<int> GridColumns(const CGraphDataMgr& map) {
  std::vector<int> columns;
  if (!UsableStep(map.xStepPx)) return columns;
  const double step = GridStep(map.xStepPx);
  for (double x = map.plot.left + step; x < map.plot.right; x += step)
    columns.push_back(TruncToInt32(x + 0.5));
  return columns;
}

std::vector<int> GridRows(const CGraphDataMgr& map) {
  std::vector<int> rows;
  if (!UsableStep(-map.yStepPx)) return rows;
  const double step = GridStep(-map.yStepPx);
  for (double y = map.plot.bottom - step; y > map.plot.top; y -= step) rows.push_back(TruncToInt32(y + 0.5));
  return rows;
}

}  // namespace veltrane::graph
