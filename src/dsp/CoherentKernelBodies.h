#pragma once

// The coherent remap's kernels (FrameKernels.h), written once for any Lanes type; instantiated with
// the frame kernels, one file per instruction set.

#include "dsp/FastTrig.h"
#include "dsp/FrameKernels.h"
#include "dsp/LanesScalar.h"

namespace veltrane::dsp {

template <class Lanes>
struct CoherentKernelBodies {
  // a × conj(b), of complex numbers held as (real, imaginary) lanes.
  template <class L>
  static void TimesConjugate(typename L::V ar, typename L::V ai, typename L::V br, typename L::V bi,
                             typename L::V& re, typename L::V& im) noexcept {
    re = L::Add(L::Mul(ar, br), L::Mul(ai, bi));
    im = L::Sub(L::Mul(ai, br), L::Mul(ar, bi));
  }

  // from = bin + (the advance since the last frame - the bin's own advance, wrapped) / perHop: the
  // advance of X × conj(previous X), which is within half a turn of the bin's own for a peak.
  template <class L>
  static void FrequenciesOf(const CoherentLanes& p, int n) noexcept {
    using V = typename L::V;
    V dr;
    V di;
    TimesConjugate<L>(L::Load(p.re + n), L::Load(p.im + n), L::Load(p.heldRe + n), L::Load(p.heldIm + n), dr,
                      di);
    const V advance = PhaseTurns<L>(di, dr);
    const V bin = L::LoadWhole(p.bin + n);
    const V perHop = L::Broadcast(p.perHop);
    V deviation = L::Sub(advance, L::Mul(bin, perHop));
    deviation = L::Sub(deviation, L::Nearest(deviation));
    L::Store(p.from + n, L::Add(bin, L::Div(deviation, perHop)));
  }

  // Carried on: the last output at the target, advanced at the output frequency, times conj(input),
  // over both magnitudes. Afresh (a fresh frame, or nothing there to carry on from): shifted by `shift`
  // bins, a component whose energy lies at time t of the frame keeps it there when it turns by
  // -shift t / N; t comes from the phase slope across the peak, the frame's centre for a steady tone
  // and the click's own time for a click.
  template <class L>
  static void TurnsOf(const CoherentLanes& p, int n) noexcept {
    using V = typename L::V;
    const V re = L::Load(p.re + n);
    const V im = L::Load(p.im + n);
    const V ore = L::Load(p.heldRe + n);
    const V oim = L::Load(p.heldIm + n);
    const V to = L::Load(p.to + n);
    const V shift = L::Load(p.shift + n);
    V freshRe;
    V freshIm;
    const V slope = PhaseTurns<L>(L::Load(p.slopeIm + n), L::Load(p.slopeRe + n));
    UnitPhasor<L>(L::Mul(shift, slope), freshRe, freshIm);
    V c;
    V s;
    UnitPhasor<L>(L::Mul(to, L::Broadcast(p.perHop)), c, s);
    const V held = L::Add(L::Mul(ore, ore), L::Mul(oim, oim));
    const V ar = L::Sub(L::Mul(ore, c), L::Mul(oim, s));
    const V ai = L::Add(L::Mul(ore, s), L::Mul(oim, c));
    const V magnitudes = L::Mul(L::Sqrt(held), L::Sqrt(L::Add(L::Mul(re, re), L::Mul(im, im))));
    const V scale = L::Div(L::Broadcast(1.0f), L::Max(magnitudes, L::Broadcast(1e-38f)));
    const V zero = L::Zero();
    V carried = L::Greater(magnitudes, zero);
    if (p.fresh) carried = zero;
    const V moved = L::GreaterEqual(to, zero);
    V cr;
    V ci;
    TimesConjugate<L>(ar, ai, re, im, cr, ci);
    const V tr = L::Select(carried, L::Mul(cr, scale), freshRe);
    const V ti = L::Select(carried, L::Mul(ci, scale), freshIm);
    L::Store(p.turnRe + n, L::And(moved, tr));
    L::Store(p.turnIm + n, L::And(moved, ti));
  }

  // Y = U × gain √P / S where S > 0, else 0 (whatever U holds there), interleaved; `bins` of them.
  static void Output(const float* P, const float* S, const float* U, float gain, float* Y,
                     int bins) noexcept {
    using V = typename Lanes::V;
    const V g = Lanes::Broadcast(gain);
    const V zero = Lanes::Zero();
    const V tiny = Lanes::Broadcast(1e-38f);
    int b = 0;
    for (; b + Lanes::kWidth <= bins; b += Lanes::kWidth) {
      const V strongest = Lanes::Load(S + b);
      const V ratio = Lanes::Div(Lanes::Mul(g, Lanes::Sqrt(Lanes::Load(P + b))), Lanes::Max(strongest, tiny));
      const V scale = Lanes::And(Lanes::Greater(strongest, zero), ratio);
      V low;
      V high;
      Lanes::Duplicate(scale, low, high);
      const V mask = Lanes::Greater(strongest, zero);
      V maskLow;
      V maskHigh;
      Lanes::Duplicate(mask, maskLow, maskHigh);
      Lanes::Store(Y + 2 * b, Lanes::And(maskLow, Lanes::Mul(Lanes::Load(U + 2 * b), low)));
      Lanes::Store(Y + 2 * b + Lanes::kWidth,
                   Lanes::And(maskHigh, Lanes::Mul(Lanes::Load(U + 2 * b + Lanes::kWidth), high)));
    }
    using L = LanesScalar<Lanes>;
    for (; b < bins; ++b) {
      const float mask = L::Greater(S[b], 0.0f);
      const float scale = L::Div(L::Mul(gain, L::Sqrt(P[b])), L::Max(S[b], 1e-38f));
      Y[2 * b] = L::And(mask, L::Mul(U[2 * b], scale));
      Y[2 * b + 1] = L::And(mask, L::Mul(U[2 * b + 1], scale));
    }
  }

  static void Frequencies(const CoherentLanes& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) FrequenciesOf<Lanes>(p, n);
    for (; n < p.count; ++n) FrequenciesOf<LanesScalar<Lanes>>(p, n);
  }

  static void Turns(const CoherentLanes& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) TurnsOf<Lanes>(p, n);
    for (; n < p.count; ++n) TurnsOf<LanesScalar<Lanes>>(p, n);
  }
};

}  // namespace veltrane::dsp
