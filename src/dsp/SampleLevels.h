#pragma once

#include <cstdint>

namespace veltrane::dsp {

// How far from zero the samples of a frame may lie to be transformed as they are: the spectrum's
// squares, at most 2 (2048 x 2^40)^2 = 2^103, and the remap's sums of a bin's own square and its
// flanks' stay finite with room to spare. Every frame within it is processed unscaled, with the
// arithmetic of a plain transform.
inline constexpr float kLevelLimit = 0x1p40f;

// Copies count samples into the analysis frame, each that is not finite as +0, the rest bit for bit;
// true when any of them lies beyond kLevelLimit.
bool AdmitSamples(const float* in, float* out, std::uint32_t count) noexcept;

// The power of two e by which a frame whose samples exceed kLevelLimit is scaled down (by 2^-e) to lie
// within it; 0 for a frame within it.
int LoudFrameExponent(const float* samples, std::uint32_t count) noexcept;

// Scales a loud frame's resynthesised samples back up by 2^exponent, each limited to +-limit.
void RestoreLevel(float* samples, std::uint32_t count, int exponent, float limit) noexcept;

}  // namespace veltrane::dsp
