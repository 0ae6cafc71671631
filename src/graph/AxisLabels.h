#pragma once

#include "framework/CString.h"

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
