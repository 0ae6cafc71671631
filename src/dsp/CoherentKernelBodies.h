#pragma once

// The coherent remap's kernels (FrameKernels.h), written once for any Lanes type; instantiated with
// the frame kernels, one file per instruction set.

#include <algorithm>
#include <cstdint>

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

  // A peak is moved where the curve maps its frequency to an output bin, by the nearest whole number
  // of bins (ties away from zero), and lands where that bin is one.
  template <class L>
  static void TargetsOf(const CoherentLanes& p, int n) noexcept {
    using V = typename L::V;
    const V out = L::Load(p.to + n);
    const V lowest = L::Broadcast(p.lowest);
    const V highest = L::Broadcast(p.highest);
    const V moved = L::And(L::GreaterEqual(out, lowest), L::Less(out, highest));
    const V distance = L::Sub(out, L::Load(p.from + n));
    const V half = L::Or(L::And(distance, L::Broadcast(-0.0f)), L::Broadcast(0.5f));
    const V shift = L::And(moved, L::Truncate(L::Add(distance, half)));
    const V target = L::Add(L::LoadWhole(p.bin + n), shift);
    const V lands = L::And(moved, L::And(L::GreaterEqual(target, lowest), L::Less(target, highest)));
    L::Store(p.shift + n, L::And(lands, shift));
    L::Store(p.target + n, L::And(lands, target));
    L::Store(p.to + n, L::Select(lands, out, L::Broadcast(-1.0f)));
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
    V tr = L::Mul(cr, scale);
    V ti = L::Mul(ci, scale);
    // Most peaks carry on: the fresh turn only where one does not.
    if (!L::All(carried)) {
      V freshRe;
      V freshIm;
      const V slope = PhaseTurns<L>(L::Load(p.slopeIm + n), L::Load(p.slopeRe + n));
      UnitPhasor<L>(L::Mul(L::Load(p.shift + n), slope), freshRe, freshIm);
      tr = L::Select(carried, tr, freshRe);
      ti = L::Select(carried, ti, freshIm);
    }
    L::Store(p.turnRe + n, L::And(moved, tr));
    L::Store(p.turnIm + n, L::And(moved, ti));
  }

  // Y = U × gain √P / S where S > 0, else 0 (whatever U holds there), interleaved, and the same in
  // `held`; `bins` of them. P and S are left zero for the next frame's moves.
  static void Output(float* P, float* S, const float* U, float gain, float* Y, float* held,
                     int bins) noexcept {
    using V = typename Lanes::V;
    const V g = Lanes::Broadcast(gain);
    const V zero = Lanes::Zero();
    const V tiny = Lanes::Broadcast(1e-38f);
    int b = 0;
    for (; b + Lanes::kWidth <= bins; b += Lanes::kWidth) {
      const V strongest = Lanes::Load(S + b);
      const V ratio = Lanes::Div(Lanes::Mul(g, Lanes::Sqrt(Lanes::Load(P + b))), Lanes::Max(strongest, tiny));
      Lanes::Store(P + b, zero);
      Lanes::Store(S + b, zero);
      const V scale = Lanes::And(Lanes::Greater(strongest, zero), ratio);
      V low;
      V high;
      Lanes::Duplicate(scale, low, high);
      const V mask = Lanes::Greater(strongest, zero);
      V maskLow;
      V maskHigh;
      Lanes::Duplicate(mask, maskLow, maskHigh);
      const V yLow = Lanes::And(maskLow, Lanes::Mul(Lanes::Load(U + 2 * b), low));
      const V yHigh = Lanes::And(maskHigh, Lanes::Mul(Lanes::Load(U + 2 * b + Lanes::kWidth), high));
      Lanes::Store(Y + 2 * b, yLow);
      Lanes::Store(Y + 2 * b + Lanes::kWidth, yHigh);
      Lanes::Store(held + 2 * b, yLow);
      Lanes::Store(held + 2 * b + Lanes::kWidth, yHigh);
    }
    using L = LanesScalar<Lanes>;
    for (; b < bins; ++b) {
      const float mask = L::Greater(S[b], 0.0f);
      const float scale = L::Div(L::Mul(gain, L::Sqrt(P[b])), L::Max(S[b], 1e-38f));
      P[b] = 0.0f;
      S[b] = 0.0f;
      Y[2 * b] = held[2 * b] = L::And(mask, L::Mul(U[2 * b], scale));
      Y[2 * b + 1] = held[2 * b + 1] = L::And(mask, L::Mul(U[2 * b + 1], scale));
    }
  }

  // A peak rises from the bin below and does not rise to the one above; a trough the other way round.
  static void Extrema(const float* M, int words, BinWord* peaks, BinWord* troughs) noexcept {
    using V = typename Lanes::V;
    for (int w = 0; w < words; ++w) {
      BinWord peakBits = 0;
      BinWord troughBits = 0;
      for (int lane = 0; lane < kBinsPerWord; lane += Lanes::kWidth) {
        const float* m = M + kBinsPerWord * w + lane;
        const V here = Lanes::Load(m);
        const V rises = Lanes::Greater(here, Lanes::Load(m - 1));
        const V risesNext = Lanes::Greater(Lanes::Load(m + 1), here);
        peakBits |= static_cast<BinWord>(Lanes::Bits(Lanes::AndNot(risesNext, rises))) << lane;
        troughBits |= static_cast<BinWord>(Lanes::Bits(Lanes::AndNot(rises, risesNext))) << lane;
      }
      peaks[w] = peakBits;
      troughs[w] = troughBits;
    }
  }

  // A region a block of lanes at a time, so that a region of noise, a few bins wide, costs one step
  // whatever its width and where it lands; the lanes past the region's end add nothing.
  static void Moves(const CoherentMoves& m) noexcept {
    using V = typename Lanes::V;
    constexpr int kWidth = Lanes::kWidth;
    alignas(32) static constexpr float kLane[8] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    alignas(32) static constexpr float kNegateReal[8] = {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f};
    static_assert(kWidth <= 8);
    const V lane = Lanes::Load(kLane);
    const V negateReal = Lanes::Load(kNegateReal);
    // In locals, so that the stores below cannot be taken to change them.
    const float* __restrict X = m.X;
    const float* __restrict M = m.M;
    float* __restrict P = m.P;
    float* __restrict S = m.S;
    float* __restrict U = m.U;
    const int firstBin = m.firstBin;
    const int lastBin = m.lastBin;
    for (int n = 0; n < m.count; ++n) {
      const float tr = m.turnRe[n];
      const float ti = m.turnIm[n];
      if (tr == 0.0f && ti == 0.0f) continue;
      const auto shift = static_cast<int>(m.shift[n]);
      // The region's bins whose targets are output bins.
      const int first = std::max(m.start[n], firstBin - shift);
      const int end = std::min(m.start[n + 1], lastBin - shift);
      if (first >= end) continue;
      // x × (tr + i ti) on interleaved lanes: x tr + (x with its pairs swapped) (-ti, ti).
      const V turnRe = Lanes::Broadcast(tr);
      const V turnIm = Lanes::Xor(Lanes::Broadcast(ti), negateReal);
      for (int j = first; j < end; j += kWidth) {
        const V live = Lanes::Less(lane, Lanes::Broadcast(static_cast<float>(end - j)));
        const V magnitude = Lanes::And(live, Lanes::Load(M + j));
        const V xLow = Lanes::Load(X + 2 * j);
        const V xHigh = Lanes::Load(X + 2 * j + kWidth);
        const V vLow = Lanes::Add(Lanes::Mul(xLow, turnRe), Lanes::Mul(Lanes::SwapPairs(xLow), turnIm));
        const V vHigh = Lanes::Add(Lanes::Mul(xHigh, turnRe), Lanes::Mul(Lanes::SwapPairs(xHigh), turnIm));
        float* p = P + j + shift;
        float* s = S + j + shift;
        float* u = U + 2 * (j + shift);
        const V strongest = Lanes::Load(s);
        const V stronger = Lanes::Greater(magnitude, strongest);
        V strongerLow;
        V strongerHigh;
        Lanes::Duplicate(stronger, strongerLow, strongerHigh);
        Lanes::Store(p, Lanes::Add(Lanes::Load(p), Lanes::Mul(magnitude, magnitude)));
        Lanes::Store(s, Lanes::Select(stronger, magnitude, strongest));
        Lanes::Store(u, Lanes::Select(strongerLow, vLow, Lanes::Load(u)));
        Lanes::Store(u + kWidth, Lanes::Select(strongerHigh, vHigh, Lanes::Load(u + kWidth)));
      }
    }
  }

  static void Frequencies(const CoherentLanes& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) FrequenciesOf<Lanes>(p, n);
    for (; n < p.count; ++n) FrequenciesOf<LanesScalar<Lanes>>(p, n);
  }

  static void Targets(const CoherentLanes& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) TargetsOf<Lanes>(p, n);
    for (; n < p.count; ++n) TargetsOf<LanesScalar<Lanes>>(p, n);
  }

  static void Turns(const CoherentLanes& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) TurnsOf<Lanes>(p, n);
    for (; n < p.count; ++n) TurnsOf<LanesScalar<Lanes>>(p, n);
  }
};

}  // namespace veltrane::dsp
