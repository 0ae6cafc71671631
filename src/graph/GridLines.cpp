#include "graph/GridLines.h"

#include <algorithm>
#include <cmath>

#include "graph/AxisLabels.h"
#include "graph/CGraphDataMgr.h"
#include "graph/PixelRounding.h"

namespace veltrane::graph {

namespace {

// A grid step below one pixel is drawn as one pixel: rounded to columns, both put a line on every
// column, but the smaller step also puts its first one on the axis.
double GridStep(double pixels) { return std::max(pixels, 1.0); }

}  // namespace

std::vector<int> GridColumns(const CGraphDataMgr& map) {
  std::vector<int> columns;
  if (!UsableStep(map.labels().xStepPx)) return columns;
  const double step = GridStep(map.labels().xStepPx);
  for (double x = map.axes().plot.left + step; x < map.axes().plot.right; x += step)
    columns.push_back(TruncToInt32(x + 0.5));
  return columns;
}

std::vector<int> GridRows(const CGraphDataMgr& map) {
  std::vector<int> rows;
  if (!UsableStep(-map.labels().yStepPx)) return rows;
  const double step = GridStep(-map.labels().yStepPx);
  for (double y = map.axes().plot.bottom - step; y > map.axes().plot.top; y -= step)
    rows.push_back(TruncToInt32(y + 0.5));
  return rows;
}

}  // namespace veltrane::graph
