#pragma once

#include <cstddef>

// The curve as the audio engine reads it: input and output frequency of each point, in Hz.
struct CurvePoint {
  double xLinear;
  double yLinear;
};

// The most points a curve holds: its count is stored in 16 bits.
inline constexpr std::size_t kMaxCurvePoints = 65535;
