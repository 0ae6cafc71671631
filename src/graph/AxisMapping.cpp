/*
 * Maps axis values to pixels and back, with the plot's left and bottom edges standing for xMin and
 * yMin. The scales are not computed here: they must already fit the range and the plot when a
 * conversion runs.
 */
#include "graph/AxisMapping.h"

#include <cmath>

#include "graph/PixelRounding.h"

using veltrane::graph::AddSaturated;
using veltrane::graph::TruncToInt32;

namespace {

// On a dB axis 20 units are a factor of ten: 40 gives 10^2 = 100.
double LinearValue(double value, bool log) noexcept { return log ? std::pow(10.0, value / 20.0) : value; }

}  // namespace

void AxisMapping::SetRange(double newXMin, double newXMax, double newYMin, double newYMax) noexcept {
  xMin = newXMin;
  xMax = newXMax;
  yMin = newYMin;
  yMax = newYMax;
  // Uses the scale flags as they stand, so set logX and logY first.
  xMinLinear = LinearValue(xMin, logX);
  xMaxLinear = LinearValue(xMax, logX);
  yMinLinear = LinearValue(yMin, logY);
  yMaxLinear = LinearValue(yMax, logY);
}

// Both offsets of 0.5 pull a position toward the plot's lower-left corner (yScale is negative).
void AxisMapping::ValueToPixelX(double value, int& column) const noexcept {
  // With left 50, xMin 0 and xScale 2, the value 20 gives 10 - 0.5 = 9.5, cut to 9: column 59.
  column = AddSaturated(plot.left, TruncToInt32((value - xMin) / xScale - 0.5));
}

void AxisMapping::ValueToPixelY(double value, int& row) const noexcept {
  row = AddSaturated(plot.bottom, TruncToInt32((value - yMin) / yScale + 0.5));
}

void AxisMapping::PixelToValueX(int column, double& value) const noexcept {
  // Widened to double before the subtraction, which could overflow in integers.
  value = (static_cast<double>(column) - plot.left) * xScale + xMin;
}

void AxisMapping::PixelToValueY(int row, double& value) const noexcept {
  value = (static_cast<double>(row) - plot.bottom) * yScale + yMin;
}

void AxisMapping::PixelToPoint(POINT pixel, GraphPoint& out) const noexcept {
  out.xPixel = pixel.x;
  out.yPixel = pixel.y;
  PixelToValueX(pixel.x, out.x);
  PixelToValueY(pixel.y, out.y);
}

void AxisMapping::UpdatePointPixel(POINT& out, GraphPoint& point) const noexcept {
  ValueToPixelX(point.x, point.xPixel);
  ValueToPixelY(point.y, point.yPixel);
  out.x = point.xPixel;
  out.y = point.yPixel;
}

void AxisMapping::ComputeLinear(GraphPoint& point) const noexcept {
  point.xLinear = LinearValue(point.x, logX);
  point.yLinear = LinearValue(point.y, logY);
}

bool AxisMapping::InPlot(const POINT& pixel) const noexcept {
  // All four edges count as inside.
  return pixel.x >= plot.left && pixel.x <= plot.right && pixel.y >= plot.top && pixel.y <= plot.bottom;
}
