#pragma once

#include <functional>
#include <string>
#include <vector>

#include "WinTypes.h"

class CGraphDataMgr;

namespace veltrane::graph {

// A text and where its box's top-left corner goes.
struct PlacedText {
  std::wstring text;
  POINT at;
};

// A text's width and height as the renderer's font draws it.
using TextMeasure = std::function<SIZE(const std::wstring&)>;

// The axis labels where the map's drawing puts them, in the order drawn: the X labels from xMin by
// xStep below xLabelRect's top edge, centred on their columns, and the one of xMax ending at its
// column; then the Y labels from yMin by yStep right-aligned at yLabelRect's right edge, the first one
// above the X axis and the others a third of their height above their rows, and the one of yMax. The
// last label of an axis is placed even where it meets the one before it. A step that is not finite
// and positive places only the ends, and at most one label per pixel of the side is placed.
std::vector<PlacedText> PlaceAxisLabels(const CGraphDataMgr& map, const TextMeasure& measure);

}  // namespace veltrane::graph
