#include "graph/CurvePath.h"

#include <algorithm>
#include <cstdint>

#include "graph/CGraphDataMgr.h"

namespace veltrane::graph {

void AppendSegmentPath(const CGraphDataMgr& map, const GraphPoint& from, const GraphPoint& to,
                       std::vector<POINT>& path) {
  if (map.logX || map.logY) {
    // Only columns within the plot: a point outside it (a range narrower than the points) adds no more.
    const std::int64_t step = to.xPixel > from.xPixel ? 1 : -1;
    const std::int64_t first =
        std::max<std::int64_t>(std::min<std::int64_t>(from.xPixel, to.xPixel) + 1, map.plot.left);
    const std::int64_t last =
        std::min<std::int64_t>(std::max<std::int64_t>(from.xPixel, to.xPixel) - 1, map.plot.right);
    const double hzSpan = to.xLinear - from.xLinear;
    for (std::int64_t k = 0; k <= last - first; ++k) {
      const int column = static_cast<int>(step > 0 ? first + k : last - k);
      double value;
      map.PixelToValueX(column + 1, value);  // column c holds the values from c + 0.5 to c + 1.5 pixels
      const double t = std::clamp(
          (CGraphDataMgr::ConvertPointScale(value, map.logX, false) - from.xLinear) / hzSpan, 0.0, 1.0);
      const double hz = from.yLinear + t * (to.yLinear - from.yLinear);
      int row;
      map.ValueToPixelY(CGraphDataMgr::ConvertPointScale(hz, false, map.logY), row);
      path.push_back(POINT{column, row});
    }
  }
  path.push_back(POINT{to.xPixel, to.yPixel});
}

void BuildCurvePath(const CGraphDataMgr& map, std::vector<POINT>& path) {
  path.clear();
  const std::size_t count = map.points().Count();
  if (count == 0) return;
  const GraphPoint* points = map.points().Data();
  // The points, and on a dB axis at most every column between them once (they are sorted by x).
  const bool bends = map.logX || map.logY;
  path.reserve(count +
               (bends ? static_cast<std::size_t>(std::max<LONG>(0, map.plot.right - map.plot.left)) : 0));
  path.push_back(POINT{points[count - 1].xPixel, points[count - 1].yPixel});
  for (std::size_t i = count; i-- > 1;) {
    // Most segments of a large curve lie within a column or two, with no column between their ends.
    const std::int64_t columns = std::int64_t{points[i].xPixel} - points[i - 1].xPixel;
    if (bends && (columns > 1 || columns < -1)) {
      AppendSegmentPath(map, points[i], points[i - 1], path);
    } else {
      path.push_back(POINT{points[i - 1].xPixel, points[i - 1].yPixel});
    }
  }
}

}  // namespace veltrane::graph
