#pragma once

#include "framework/WinTypes.h"
#include "graph/GraphPoint.h"

// The map's axes: each one's scale mode (dB when its flag is set), its range in axis units and in Hz,
// and the mapping between axis values and the pixels of the plot area. The mapping is defined for
// every double: NaN lands on the axis, and values beyond the int32 range stop at its ends.
struct AxisMapping {
  bool logX = false;
  bool logY = false;
  double yMin = 0.0;
  double xMin = 0.0;
  double yMax = 0.0;
  double xMax = 0.0;
  double yMinLinear = 0.0;
  double xMinLinear = 0.0;
  double yMaxLinear = 0.0;
  double xMaxLinear = 0.0;
  RECT plot = {0, 0, 0, 0};
  double xScale = 1.0;  // axis units per pixel
  double yScale = 1.0;  // negative, since rows grow downward

  // The range in axis units, with its ends in Hz.
  void SetRange(double newXMin, double newXMax, double newYMin, double newYMax) noexcept;

  void ValueToPixelX(double value, int& column) const noexcept;
  void ValueToPixelY(double value, int& row) const noexcept;
  void PixelToValueX(int column, double& value) const noexcept;
  void PixelToValueY(int row, double& value) const noexcept;
  void PixelToPoint(POINT pixel, GraphPoint& out) const noexcept;
  // The point's pixel from its values.
  void UpdatePointPixel(POINT& out, GraphPoint& point) const noexcept;
  // The point's Hz values from its axis values.
  void ComputeLinear(GraphPoint& point) const noexcept;
  bool InPlot(const POINT& pixel) const noexcept;
};
