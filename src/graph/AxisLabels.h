#pragma once

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/CString.h"
#include "framework/WinTypes.h"

class CGraphDataMgr;

// What the axes are labelled with: the grid and label steps (axis units, and pixels for the grid),
// the titles, and the multiplier from a value in Hz to the number shown.
struct AxisLabels {
  double xStep = 0.0;
  double yStep = 0.0;
  double xStepPx = 0.0;
  double yStepPx = 0.0;  // negative, as yScale
  CString yTitle = L"Y";
  CString xTitle = L"X";
  double xLabelScale = 100.0;
  double yLabelScale = 100.0;
};

// The strips of the client area around the plot, as a layout places them, whatever draws them: below
// the plot the X labels, X title and cursor read-out; left of it the Y labels. The Y title's and the
// read-out's rectangles are where a renderer last drew them.
struct LabelStrips {
  RECT xLabelRect = {0, 0, 0, 0};
  RECT yLabelRect = {0, 0, 0, 0};
  RECT yTitleRect = {0, 0, 0, 0};
  RECT readoutRect = {0, 0, 0, 0};
};

namespace veltrane::graph {

// A stored preset may hold any step: one that is not finite and positive places nothing, neither
// labels nor grid lines.
inline bool UsableStep(double step) { return std::isfinite(step) && step > 0.0; }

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
