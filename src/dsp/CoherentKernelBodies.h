#pragma once

// The coherent remap's kernels (FrameKernels.h), written once for any Lanes type; instantiated with
// the frame kernels, one file per instruction set.

#include <algorithm>
#include <cstdint>
#include <initializer_list>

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

  // The curve's output frequency of the input frequency `bins` (ForwardSteps); not a number where it
  // maps none.
  template <class L>
  static typename L::V OutputBinsOf(const ForwardSteps& curve, typename L::V bins) noexcept {
    using V = typename L::V;
    const V step = L::Mul(bins, L::Broadcast(curve.perBin));
    const V inside = L::And(L::GreaterEqual(step, L::Zero()), L::Less(step, L::Broadcast(curve.end)));
    const V whole = L::Select(inside, L::Truncate(step), L::Broadcast(static_cast<float>(curve.none)));
    alignas(32) std::int32_t index[L::kWidth];
    L::StoreWhole(index, whole);
    V low;
    V high;
    L::template GatherPairs<1>(curve.steps, index, low, high);
    return L::Add(low, L::Mul(L::Sub(step, whole), L::Sub(high, low)));
  }

  // The factor that turns the peaks afresh: shifted by `shift` bins, a component whose energy lies at
  // time t of the frame keeps it there when it turns by -shift t / N; t comes from the phase slope
  // across the peak, X[k + 1] × conj(X[k]) at the peak k (at the last bin, the same of the two below),
  // whose angle is -t / N turns: the frame's centre for a steady tone and the click's own time for a
  // click.
  template <class L>
  static void FreshTurnsOf(const CoherentPeaks& p, typename L::V bin, typename L::V shift,
                           typename L::V& turnRe, typename L::V& turnIm) noexcept {
    using V = typename L::V;
    const V above = L::Min(L::Add(bin, L::Broadcast(1.0f)), L::Broadcast(p.highest));
    alignas(32) std::int32_t aboveBin[L::kWidth];
    alignas(32) std::int32_t belowBin[L::kWidth];
    L::StoreWhole(aboveBin, above);
    L::StoreWhole(belowBin, L::Sub(above, L::Broadcast(1.0f)));
    V ar;
    V ai;
    V br;
    V bi;
    L::template GatherPairs<2>(p.X, aboveBin, ar, ai);
    L::template GatherPairs<2>(p.X, belowBin, br, bi);
    V slopeRe;
    V slopeIm;
    TimesConjugate<L>(ar, ai, br, bi, slopeRe, slopeIm);
    UnitPhasor<L>(L::Mul(shift, PhaseTurns<L>(slopeIm, slopeRe)), turnRe, turnIm);
  }

  // The input frequency of the peaks n to n + L::kWidth - 1: bin + (the advance since the last frame -
  // the bin's own advance, wrapped) / perHop, from the advance of X × conj(previous X), which is within
  // half a turn of the bin's own for a peak.
  template <class L>
  static void FrequenciesOf(const CoherentPeaks& p, int n) noexcept {
    using V = typename L::V;
    const V bin = L::LoadWhole(p.bin + n);
    const V perHop = L::Broadcast(p.perHop);
    V re;
    V im;
    V lastRe;
    V lastIm;
    L::template GatherPairs<2>(p.X, p.bin + n, re, im);
    L::template GatherPairs<2>(p.previousInput, p.bin + n, lastRe, lastIm);
    V dr;
    V di;
    TimesConjugate<L>(re, im, lastRe, lastIm, dr, di);
    V deviation = L::Sub(PhaseTurns<L>(di, dr), L::Mul(bin, perHop));
    deviation = L::Sub(deviation, L::Nearest(deviation));
    L::Store(p.re + n, re);
    L::Store(p.im + n, im);
    L::Store(p.from + n, L::Add(bin, L::Div(deviation, perHop)));
  }

  // A peak is moved where the curve maps its frequency to an output bin, by the nearest whole number of
  // bins (ties away from zero), and lands where that bin is one; it carries on from the last output
  // there.
  template <class L>
  static void TargetsOf(const CoherentPeaks& p, int n) noexcept {
    using V = typename L::V;
    const V bin = L::LoadWhole(p.bin + n);
    const V from = L::Load(p.from + n);
    const V out = OutputBinsOf<L>(p.curve, from);
    const V lowest = L::Broadcast(p.lowest);
    const V highest = L::Broadcast(p.highest);
    const V mapped = L::And(L::GreaterEqual(out, lowest), L::Less(out, highest));
    const V distance = L::Sub(out, from);
    const V half = L::Or(L::And(distance, L::Broadcast(-0.0f)), L::Broadcast(0.5f));
    const V rounded = L::And(mapped, L::Truncate(L::Add(distance, half)));
    const V landing = L::Add(bin, rounded);
    const V moved = L::And(mapped, L::And(L::GreaterEqual(landing, lowest), L::Less(landing, highest)));
    L::Store(p.shift + n, L::And(moved, rounded));
    L::Store(p.to + n, L::Select(moved, out, L::Broadcast(-1.0f)));
    // Not moved: the target is bin 0, which is never one, and its output is not used.
    alignas(32) std::int32_t target[L::kWidth];
    L::StoreWhole(target, L::And(moved, landing));
    V heldRe;
    V heldIm;
    L::template GatherPairs<2>(p.previousOutput, target, heldRe, heldIm);
    L::Store(p.heldRe + n, heldRe);
    L::Store(p.heldIm + n, heldIm);
  }

  // Carried on: the last output at the target, advanced at the output frequency, times conj(input),
  // over both magnitudes; afresh (a fresh frame, or nothing there to carry on from), the fresh turn.
  template <class L>
  static void TurnsOf(const CoherentPeaks& p, int n) noexcept {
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
      FreshTurnsOf<L>(p, L::LoadWhole(p.bin + n), L::Load(p.shift + n), freshRe, freshIm);
      tr = L::Select(carried, tr, freshRe);
      ti = L::Select(carried, ti, freshIm);
    }
    L::Store(p.turnRe + n, L::And(moved, tr));
    L::Store(p.turnIm + n, L::And(moved, ti));
  }

  // Y = U × gain √P / S where S > 0, else 0 (whatever U holds there), interleaved; `bins` of them, into
  // Y and held alike. P and S are left zero for the next frame's moves.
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
      const V y[2] = {Lanes::And(maskLow, Lanes::Mul(Lanes::Load(U + 2 * b), low)),
                      Lanes::And(maskHigh, Lanes::Mul(Lanes::Load(U + 2 * b + Lanes::kWidth), high))};
      for (float* out : {Y + 2 * b, held + 2 * b}) {
        Lanes::Store(out, y[0]);
        Lanes::Store(out + Lanes::kWidth, y[1]);
      }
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
  static void Moves(const CoherentMoves& moves) noexcept {
    using V = typename Lanes::V;
    constexpr int kWidth = Lanes::kWidth;
    alignas(32) static constexpr float kLane[8] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    alignas(32) static constexpr float kNegateReal[8] = {-0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f, -0.0f, 0.0f};
    static_assert(kWidth <= 8);
    const V lane = Lanes::Load(kLane);
    const V negateReal = Lanes::Load(kNegateReal);
    // In locals, the record too, so that the stores below cannot be taken to change them (a 32-bit
    // target, short of registers, then reads a field in one load rather than through the reference).
    const CoherentMoves m = moves;
    const float* __restrict X = m.X;
    const float* __restrict M = m.M;
    float* __restrict P = m.P;
    float* __restrict S = m.S;
    float* __restrict U = m.U;
    const int firstBin = m.firstBin;
    const int lastBin = m.lastBin;
    // Regions a few at a time, every kStride-th of them in a pass: a region's stores mostly reach the
    // next one's bins, whose loads would wait for them to land, while the regions of a pass lie apart
    // and are added independently; a group's bins stay in the cache for its passes.
    constexpr int kStride = 8;
    constexpr int kGroup = 8 * kStride;
    for (int group = 0; group < m.count; group += kGroup) {
      const int groupEnd = std::min(group + kGroup, m.count);
      for (int pass = group; pass < group + kStride; ++pass) {
        for (int n = pass; n < groupEnd; n += kStride) {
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
          // Each value stored as soon as it is made: on a 32-bit target the eight vector registers
          // then hold the turn as well.
          for (int j = first; j < end; j += kWidth) {
            const V live = Lanes::Less(lane, Lanes::Broadcast(static_cast<float>(end - j)));
            const V magnitude = Lanes::And(live, Lanes::Load(M + j));
            float* p = P + j + shift;
            float* s = S + j + shift;
            float* u = U + 2 * (j + shift);
            const V strongest = Lanes::Load(s);
            const V stronger = Lanes::Greater(magnitude, strongest);
            Lanes::Store(p, Lanes::Add(Lanes::Load(p), Lanes::Mul(magnitude, magnitude)));
            Lanes::Store(s, Lanes::Select(stronger, magnitude, strongest));
            V strongerLow;
            V strongerHigh;
            Lanes::Duplicate(stronger, strongerLow, strongerHigh);
            const V xLow = Lanes::Load(X + 2 * j);
            const V vLow = Lanes::Add(Lanes::Mul(xLow, turnRe), Lanes::Mul(Lanes::SwapPairs(xLow), turnIm));
            Lanes::Store(u, Lanes::Select(strongerLow, vLow, Lanes::Load(u)));
            const V xHigh = Lanes::Load(X + 2 * j + kWidth);
            const V vHigh =
                Lanes::Add(Lanes::Mul(xHigh, turnRe), Lanes::Mul(Lanes::SwapPairs(xHigh), turnIm));
            Lanes::Store(u + kWidth, Lanes::Select(strongerHigh, vHigh, Lanes::Load(u + kWidth)));
          }
        }
      }
    }
  }

  // In three passes, whose chains of dependent steps are short enough for the peaks' to overlap.
  static void Peaks(const CoherentPeaks& p) noexcept {
    ForEachPeak<FrequenciesOf<Lanes>, FrequenciesOf<LanesScalar<Lanes>>>(p);
    ForEachPeak<TargetsOf<Lanes>, TargetsOf<LanesScalar<Lanes>>>(p);
    ForEachPeak<TurnsOf<Lanes>, TurnsOf<LanesScalar<Lanes>>>(p);
  }

  // Every peak, the last ones one at a time.
  template <void (*kVector)(const CoherentPeaks&, int), void (*kOne)(const CoherentPeaks&, int)>
  static void ForEachPeak(const CoherentPeaks& p) noexcept {
    int n = 0;
    for (; n + Lanes::kWidth <= p.count; n += Lanes::kWidth) kVector(p, n);
    for (; n < p.count; ++n) kOne(p, n);
  }
};

}  // namespace veltrane::dsp
