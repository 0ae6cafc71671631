/*
 * Keeps samples within the range the transform can take: values that are not finite are zeroed on
 * the way in, a frame beyond kLevelLimit gets a power-of-two exponent to be scaled down by, and
 * its output is scaled back up by that exponent and clamped.
 */
#include "dsp/SampleLevels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace veltrane::dsp {

// On the bits, so that the loop vectorises on every target and the finite samples pass unchanged.
bool AdmitSamples(const float* in, float* out, std::uint32_t count) noexcept {
  constexpr std::int32_t kInfinity = 0x7F800000;
  std::int32_t limit = 0;
  std::memcpy(&limit, &kLevelLimit, sizeof limit);
  std::int32_t loud = 0;
  for (std::uint32_t k = 0; k < count; ++k) {
    std::int32_t bits = 0;
    std::memcpy(&bits, in + k, sizeof bits);
    const std::int32_t size = bits & 0x7FFFFFFF;
    // With the sign bit cleared, floats order as their bits do as integers; infinity is 0x7F800000
    // and NaNs lie above it.
    const bool finite = size < kInfinity;
    const std::int32_t kept = finite ? bits : 0;
    std::memcpy(out + k, &kept, sizeof kept);
    loud |= finite && size > limit ? 1 : 0;
  }
  return loud != 0;
}

int LoudFrameExponent(const float* samples, std::uint32_t count) noexcept {
  float peak = 0.0f;
  for (std::uint32_t k = 0; k < count; ++k) peak = std::max(peak, std::fabs(samples[k]));
  if (!(peak > kLevelLimit)) return 0;
  int exponent = 0;
  // A peak of 3 x 2^40 gives the ratio 3 = 0.75 x 2^2, so 2.
  std::frexp(peak / kLevelLimit, &exponent);  // peak / limit < 2^exponent
  return exponent;
}

void RestoreLevel(float* samples, std::uint32_t count, int exponent, float limit) noexcept {
  const float up = std::ldexp(1.0f, exponent);
  for (std::uint32_t k = 0; k < count; ++k) samples[k] = std::clamp(samples[k] * up, -limit, limit);
}

}  // namespace veltrane::dsp
