#pragma once

#include <cstdint>

// One point of the map: axis units, the same in Hz, and its pixel in the plotter's client area.
struct GraphPoint {
  double x;
  double y;
  double xLinear;
  double yLinear;
  std::int32_t xPixel;
  std::int32_t yPixel;
};
