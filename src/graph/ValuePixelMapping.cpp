/*
 * Maps curve values to plot pixels and back, and lays out the plot from the area and label size.
 * Layout sets the rectangles first, then the scales in value units per pixel, then the points'
 * stored pixels. Conversion to pixels divides by a scale and conversion to values multiplies by
 * it, so both directions depend on the current plot and range. The hit test uses the same mapping
 * to check a pixel against the sloped band.
 */
#include <cmath>

#include "graph/CGraphDataMgr.h"
#include "graph/PixelRounding.h"

using veltrane::graph::AddSaturated;
using veltrane::graph::TruncToInt32;

void CGraphDataMgr::Layout(const RECT& area, const SIZE& label) noexcept {
  plot = {area.left + 10 + label.cx, area.top + 20, area.right - 10, area.bottom - 2 * label.cy - 6};
  yLabelRect = {area.left, area.top + 20, area.left + label.cx, area.bottom};
  xLabelRect = {area.left, area.bottom - 2 * label.cy - 5, area.right - 10, area.bottom};
  readoutRect = {area.left + 20, area.bottom - label.cy, area.left + 32, area.bottom};
  // A range of 0 to 100 over a plot 200 pixels wide gives 0.5 units per pixel.
  xScale = (xMax - xMin) / (plot.right - plot.left);
  yScale = (yMax - yMin) / (plot.top - plot.bottom);
  // An empty range, xMin equal to xMax, gives scale 0, by which the mapping below would divide.
  if (xScale == 0.0) xScale = 1.0;
  if (yScale == 0.0) yScale = 1.0;
  // Must follow the scales and the plot rectangle, since each point's pixels are computed from
  // them.
  RecomputePixels();
  xStepPx = xStep / xScale;
  yStepPx = yStep / yScale;
  curveChanged = true;
  labelsChanged = true;
}

// Both offsets of 0.5 pull a position toward the plot's lower-left corner (yScale is negative).
void CGraphDataMgr::ValueToPixelX(double value, int& column) const noexcept {
  // With xMin 0 and xScale 0.5, the value 50 gives 100 - 0.5 = 99.5 before the conversion to an
  // integer.
  column = AddSaturated(plot.left, TruncToInt32((value - xMin) / xScale - 0.5));
}

void CGraphDataMgr::ValueToPixelY(double value, int& row) const noexcept {
  row = AddSaturated(plot.bottom, TruncToInt32((value - yMin) / yScale + 0.5));
}

void CGraphDataMgr::PixelToValueX(int column, double& value) const noexcept {
  value = (static_cast<double>(column) - plot.left) * xScale + xMin;
}

void CGraphDataMgr::PixelToValueY(int row, double& value) const noexcept {
  value = (static_cast<double>(row) - plot.bottom) * yScale + yMin;
}

void CGraphDataMgr::PixelToPoint(POINT pixel, GraphPoint& out) const noexcept {
  out.xPixel = pixel.x;
  out.yPixel = pixel.y;
  PixelToValueX(pixel.x, out.x);
  PixelToValueY(pixel.y, out.y);
}

void CGraphDataMgr::UpdatePointPixel(POINT& out, GraphPoint& point) const noexcept {
  ValueToPixelX(point.x, point.xPixel);
  ValueToPixelY(point.y, point.yPixel);
  out.x = point.xPixel;
  out.y = point.yPixel;
}

void CGraphDataMgr::RecomputePixels() {
  const Lock lock(*this);
  POINT pixel;
  // The pixel written to the scratch POINT is dropped; the update stored in the point itself is
  // what counts.
  for (std::size_t i = points_.Count(); i-- > 0;) UpdatePointPixel(pixel, points_.At(i));
}

bool CGraphDataMgr::InPlotAndBand(const POINT& pixel, GraphPoint& out) const noexcept {
  if (pixel.x < plot.left || pixel.x > plot.right || pixel.y < plot.top || pixel.y > plot.bottom)
    return false;
  // From here on out is filled, even when the band then rejects the pixel; outside the plot it
  // stays untouched.
  PixelToPoint(pixel, out);
  return lowerSlope * out.x + lowerOffset <= out.y && out.y <= upperSlope * out.x + upperOffset;
}
