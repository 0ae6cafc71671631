#include "graph/AxisLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "graph/LabelText.h"
#include "graph/PixelRounding.h"

namespace veltrane::graph {

namespace {

// How many labels a side of the plot can carry: one per pixel. Bounds the label loops, however small
// a step is next to the values it is added to.
std::int64_t Pixels(LONG from, LONG to) { return std::max<std::int64_t>(0, std::int64_t{to} - from); }

}  // namespace

std::vector<PlacedText> PlaceAxisLabels(const CGraphDataMgr& map, const TextMeasure& measure) {
  std::vector<PlacedText> placed;
  const auto placeX = [&](double v, bool last) {
    std::wstring text = AxisLabelText(v, map.axes().logX, map.labels().xLabelScale);
    int column;
    map.ValueToPixelX(v, column);
    const int width = measure(text).cx;
    placed.push_back(
        {std::move(text), {AddSaturated(column, last ? -width : -(width / 2)), map.strips().xLabelRect.top}});
  };
  if (UsableStep(map.labels().xStep)) {
    double v = map.axes().xMin;
    for (std::int64_t k = Pixels(map.axes().plot.left, map.axes().plot.right);
         k > 0 && v < map.axes().xMax - map.axes().xScale; --k, v += map.labels().xStep) {
      placeX(v, false);
    }
  }
  placeX(map.axes().xMax, true);

  const auto placeY = [&](double v, bool first) {
    std::wstring text = AxisLabelText(v, map.axes().logY, map.labels().yLabelScale);
    const SIZE size = measure(text);
    int row;
    map.ValueToPixelY(v, row);
    placed.push_back(
        {std::move(text),
         {map.strips().yLabelRect.right - size.cx, AddSaturated(row, -(first ? size.cy : size.cy / 3))}});
  };
  if (UsableStep(map.labels().yStep)) {
    double v = map.axes().yMin;
    bool first = true;  // sits above the X axis
    for (std::int64_t k = Pixels(map.axes().plot.top, map.axes().plot.bottom);
         k > 0 && v < map.axes().yMax + map.axes().yScale; --k, v += map.labels().yStep) {
      placeY(v, first);
      first = false;
    }
  }
  placeY(map.axes().yMax, false);
  return placed;
}

}  // namespace veltrane::graph
