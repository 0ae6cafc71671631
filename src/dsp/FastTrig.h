#pragma once

namespace veltrane::dsp {

// Angles in turns (1 turn = 2π), as the coherent remap counts phase: a wrap is then a subtraction of
// the nearest integer. Polynomials of our own, branch-free, in single precision: the C runtime's
// trigonometry is slow x87 code on the win32 target, and these run per peak of every frame.

// The angle of (x, y) in turns, in [-0.5, 0.5]: atan2(y, x) / 2π within 1.7e-6 turns (1.1e-5 rad; the
// arctangent polynomial of Abramowitz and Stegun 4.4.49). (0, 0) gives 0.
inline float PhaseTurns(float y, float x) noexcept {
  const float ax = x < 0.0f ? -x : x;
  const float ay = y < 0.0f ? -y : y;
  const float low = ax < ay ? ax : ay;
  const float high = ax < ay ? ay : ax;
  const float z = high > 0.0f ? low / high : 0.0f;
  const float z2 = z * z;
  // atan(z) for z in [0, 1], in turns: the coefficients divided by 2π.
  float a = z * (0.15913362f +
                 z2 * (-0.052568798f + z2 * (0.028670331f + z2 * (-0.013549338f + z2 * 0.0033160092f))));
  a = ay > ax ? 0.25f - a : a;
  a = x < 0.0f ? 0.5f - a : a;
  return y < 0.0f ? -a : a;
}

// cos and sin of an angle in turns, within 5e-7 of the exact values for |turns| up to 2^20: the angle
// is reduced to an eighth of a turn around the nearest quarter, where Taylor polynomials of degree 8
// and 7 hold to 3e-7.
inline void UnitPhasor(float turns, float& cosine, float& sine) noexcept {
  const float scaled = 4.0f * turns;
  const int quarter = static_cast<int>(scaled < 0.0f ? scaled - 0.5f : scaled + 0.5f);
  const float x = 6.28318531f * (turns - 0.25f * static_cast<float>(quarter));  // |x| <= π/4
  const float x2 = x * x;
  const float c = 1.0f + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320))));
  const float s = x * (1.0f + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040))));
  // Turned by the quarters: 0 (c, s), 1 (-s, c), 2 (-c, -s), 3 (s, -c).
  const int q = quarter & 3;
  const float swappedCos = (q & 1) != 0 ? s : c;
  const float swappedSin = (q & 1) != 0 ? c : s;
  cosine = (q == 1 || q == 2) ? -swappedCos : swappedCos;
  sine = (q >= 2) ? -swappedSin : swappedSin;
}

}  // namespace veltrane::dsp
