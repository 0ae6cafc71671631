#pragma once

namespace veltrane::dsp {

// Angles in turns (1 turn = 2π), as the coherent remap counts phase: a wrap is then a subtraction of
// the nearest integer. Polynomials of our own, branch-free, in single precision, for any set of lanes
// (LanesSse2.h, LanesAvx2.h, LanesScalar.h): the C runtime's trigonometry is slow x87 code on the
// win32 target, and these run for every peak of every frame.

// The angle of (x, y) in turns, in [-0.5, 0.5]: atan2(y, x) / 2π within 2e-6 turns (1.3e-5 rad; the
// arctangent polynomial of Abramowitz and Stegun 4.4.49). (0, 0) gives 0.
template <class L>
typename L::V PhaseTurns(typename L::V y, typename L::V x) noexcept {
  using V = typename L::V;
  const V sign = L::Broadcast(-0.0f);
  const V ax = L::AndNot(sign, x);
  const V ay = L::AndNot(sign, y);
  const V low = L::Min(ax, ay);
  const V high = L::Max(ax, ay);
  const V z = L::Div(low, L::Max(high, L::Broadcast(1e-38f)));
  const V z2 = L::Mul(z, z);
  // atan(z) for z in [0, 1], in turns: the coefficients divided by 2π.
  V a = L::Add(L::Broadcast(-0.013549338f), L::Mul(z2, L::Broadcast(0.0033160092f)));
  a = L::Add(L::Broadcast(0.028670331f), L::Mul(z2, a));
  a = L::Add(L::Broadcast(-0.052568798f), L::Mul(z2, a));
  a = L::Add(L::Broadcast(0.15913362f), L::Mul(z2, a));
  a = L::Mul(z, a);
  a = L::Select(L::Greater(ay, ax), L::Sub(L::Broadcast(0.25f), a), a);
  a = L::Select(L::Less(x, L::Zero()), L::Sub(L::Broadcast(0.5f), a), a);
  return L::Select(L::Less(y, L::Zero()), L::Sub(L::Zero(), a), a);
}

// cos and sin of an angle in turns, within 5e-7 of the exact values for |turns| up to 2^20: the angle
// is reduced to an eighth of a turn around the nearest quarter, where Taylor polynomials of degree 8
// and 7 hold to 3e-7.
// Always inline: called apart, its results would go through memory on every call.
template <class L>
[[gnu::always_inline]] inline void UnitPhasor(typename L::V turns, typename L::V& cosine,
                                              typename L::V& sine) noexcept {
  using V = typename L::V;
  const V quarter = L::Nearest(L::Mul(L::Broadcast(4.0f), turns));
  const V x = L::Mul(L::Broadcast(6.28318531f), L::Sub(turns, L::Mul(L::Broadcast(0.25f), quarter)));
  const V x2 = L::Mul(x, x);
  V c = L::Add(L::Broadcast(-1.0f / 720), L::Mul(x2, L::Broadcast(1.0f / 40320)));
  c = L::Add(L::Broadcast(1.0f / 24), L::Mul(x2, c));
  c = L::Add(L::Broadcast(-0.5f), L::Mul(x2, c));
  c = L::Add(L::Broadcast(1.0f), L::Mul(x2, c));
  V s = L::Add(L::Broadcast(1.0f / 120), L::Mul(x2, L::Broadcast(-1.0f / 5040)));
  s = L::Add(L::Broadcast(-1.0f / 6), L::Mul(x2, s));
  s = L::Add(L::Broadcast(1.0f), L::Mul(x2, s));
  s = L::Mul(x, s);
  // Turned by the quarters: 0 (c, s), 1 (-s, c), 2 (-c, -s), 3 (s, -c).
  const V odd = L::template Bit<0>(quarter);
  const V half = L::template Bit<1>(quarter);
  const V sign = L::Broadcast(-0.0f);
  const V swappedCos = L::Select(odd, s, c);
  const V swappedSin = L::Select(odd, c, s);
  cosine = L::Xor(swappedCos, L::And(L::Xor(odd, half), sign));
  sine = L::Xor(swappedSin, L::And(half, sign));
}

}  // namespace veltrane::dsp
