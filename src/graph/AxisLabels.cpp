#include "graph/AxisLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graph/CGraphDataMgr.h"
#include "graph/LabelText.h"
#include "graph/PixelRounding.h"

namespace veltrane::graph {

namespace {

// A stored preset may hold any step: one that is not finite and positive places nothing.
bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

// How many labels a side of the plot can carry: one per pixel. Bounds the label loops, however small
// a step is next to the values it is added to.
std::int64_t Pixels(LONG from, LONG to) { return std::max<std::int64_t>(0, std::int64_t{to} - from); }

}  // namespace

std::vector<PlacedText> PlaceAxisLabels(const CGraphDataMgr& map, const TextMeasure& measure) {
  std::vector<PlacedText> placed;
  const auto placeX = [&](double v, bool last) {
    std::wstring text = AxisLabelText(v, map.logX, map.xLabelScale);
    int column;
    map.ValueToPixelX(v, column);
    const int width = measure(text).cx;
    placed.push_back(
        {std::move(text), {AddSaturated(column, last ? -width : -(width / 2)), map.xLabelRect.top}});
  };
  if (UsableStep(map.xStep)) {
    double v = map.xMin;
    for (std::int64_t k = Pixels(map.plot.left, map.plot.right); k > 0 && v < map.xMax - map.xScale;
         --k, v += map.xStep) {
      placeX(v, false);
    }
  }
  placeX(map.xMax, true);

  const auto placeY = [&](double v, bool first) {
    std::wstring text = AxisLabelText(v, map.logY, map.yLabelScale);
    const SIZE size = measure(text);
    int row;
    map.ValueToPixelY(v, row);
    placed.push_back({std::move(text),
                      {map.yLabelRect.right - size.cx, AddSaturated(row, -(first ? size.cy : size.cy / 3))}});
  };
  if (UsableStep(map.yStep)) {
    double v = map.yMin;
    bool first = true;  // sits above the X axis
    for (std::int64_t k = Pixels(map.plot.top, map.plot.bottom); k > 0 && v < map.yMax + map.yScale;
         --k, v += map.yStep) {
      placeY(v, first);
      first = false;
    }
  }
  placeY(map.yMax, false);
  return placed;
}

}  // namespace veltrane::graph
