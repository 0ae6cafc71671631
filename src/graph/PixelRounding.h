#pragma once

#include <cstdint>
#include <limits>

namespace veltrane::graph {

// double to int32 rounding toward zero, defined for every input: NaN gives 0, and values beyond the
// int32 range (infinities included) give its nearest end.
inline std::int32_t TruncToInt32(double value) noexcept {
  if (value != value) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

// base + offset, stopping at the ends of the int32 range.
inline std::int32_t AddSaturated(std::int32_t base, std::int32_t offset) noexcept {
  const std::int64_t sum = static_cast<std::int64_t>(base) + offset;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// Squared pixel distance; in double, so that no pair of int32 positions overflows.
inline double SquaredDistance(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) noexcept {
  const double dx = static_cast<double>(x0) - x1;
  const double dy = static_cast<double>(y0) - y1;
  return dx * dx + dy * dy;
}

}  // namespace veltrane::graph
