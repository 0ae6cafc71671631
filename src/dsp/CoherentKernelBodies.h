#pragma once

// The coherent remap's kernels (FrameKernels.h), written once for any Lanes type; instantiated with
// the frame kernels, one file per instruction set.

#include <algorithm>
#include <cstddef>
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
  // Out of line: it is seldom needed, and the turns' own trigonometry then stays inline.
  template <class L>
  [[gnu::noinline]] static void FreshTurnsOf(const CoherentPeaks& p, typename L::V bin, typename L::V shift,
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
    L::Store(p.from + n, L::Add(bin, L::Mul(deviation, L::Broadcast(p.hopsPerFrame))));
  }

  // The curve's output frequency of each peak's input frequency, into `to` for TargetsOf.
  template <class L>
  static void CurveOf(const CoherentPeaks& p, int n) noexcept {
    L::Store(p.to + n, OutputBinsOf<L>(p.curve, L::Load(p.from + n)));
  }

  // A peak is moved where the curve maps its frequency to an output bin, by the nearest whole number of
  // bins (ties away from zero), and lands where that bin is one; it carries on from the last output
  // there.
  template <class L>
  static void TargetsOf(const CoherentPeaks& p, int n) noexcept {
    using V = typename L::V;
    const V bin = L::LoadWhole(p.bin + n);
    const V from = L::Load(p.from + n);
    const V out = L::Load(p.to + n);
    const V lowest = L::Broadcast(p.lowest);
    const V highest = L::Broadcast(p.highest);
    const V mapped = L::And(L::GreaterEqual(out, lowest), L::Less(out, highest));
    const V distance = L::Sub(out, from);
    const V half = L::Or(L::And(distance, L::Broadcast(-0.0f)), L::Broadcast(0.5f));
    const V rounded = L::And(mapped, L::Truncate(L::Add(distance, half)));
    const V landing = L::Add(bin, rounded);
    const V moved = L::And(mapped, L::And(L::GreaterEqual(landing, lowest), L::Less(landing, highest)));
    const V shift = L::And(moved, rounded);
    L::Store(p.shift + n, shift);
    // The region's input bins whose targets are output bins; none where it is not moved.
    const V first = L::Max(L::LoadWhole(p.start + n), L::Sub(lowest, shift));
    const V end = L::Min(L::LoadWhole(p.start + n + 1), L::Sub(highest, shift));
    L::StoreWhole(p.first + n, first);
    L::StoreWhole(p.end + n, L::Select(moved, end, first));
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
  // Y and held alike; P and S left zero for the next frame, while they are in the cache.
  static void Output(float* P, float* S, const float* Ure, const float* Uim, float gain, float* Y,
                     float* held, int bins) noexcept {
    using V = typename Lanes::V;
    const V g = Lanes::Broadcast(gain);
    const V zero = Lanes::Zero();
    const V tiny = Lanes::Broadcast(1e-38f);
    int b = 0;
    for (; b + Lanes::kWidth <= bins; b += Lanes::kWidth) {
      const V strongest = Lanes::Load(S + b);
      const V landed = Lanes::Greater(strongest, zero);
      V y[2] = {zero, zero};
      // Bins nothing reached (where the curve sends nothing) come in runs: zeros without a division.
      if (Lanes::Any(landed)) {
        const V ratio =
            Lanes::Div(Lanes::Mul(g, Lanes::Sqrt(Lanes::Load(P + b))), Lanes::Max(strongest, tiny));
        Lanes::Store(P + b, zero);
        Lanes::Store(S + b, zero);
        const V scale = Lanes::And(landed, ratio);
        Lanes::Interleave(Lanes::And(landed, Lanes::Mul(Lanes::Load(Ure + b), scale)),
                          Lanes::And(landed, Lanes::Mul(Lanes::Load(Uim + b), scale)), y[0], y[1]);
      }
      for (float* out : {Y + 2 * b, held + 2 * b}) {
        Lanes::Store(out, y[0]);
        Lanes::Store(out + Lanes::kWidth, y[1]);
      }
    }
    using L = LanesScalar<Lanes>;
    for (; b < bins; ++b) {
      const float mask = L::Greater(S[b], 0.0f);
      const float scale = L::And(mask, L::Div(L::Mul(gain, L::Sqrt(P[b])), L::Max(S[b], 1e-38f)));
      Y[2 * b] = held[2 * b] = L::And(mask, L::Mul(Ure[b], scale));
      Y[2 * b + 1] = held[2 * b + 1] = L::And(mask, L::Mul(Uim[b], scale));
      P[b] = S[b] = 0.0f;
    }
  }

  // The magnitudes as the frame kernels' (the same roundings), the parts apart, the energy's partial
  // sums.
  static void Spectrum(const float* spectrum, float* M, float* re, float* im, float* energy,
                       int blocks) noexcept {
    using V = typename Lanes::V;
    constexpr int kPerBlock = kKernelBlock / Lanes::kWidth;
    V sums[kPerBlock];
    for (int v = 0; v < kPerBlock; ++v) sums[v] = Lanes::Load(energy + v * Lanes::kWidth);
    for (int k = 0; k < blocks * kKernelBlock; k += kKernelBlock) {
      for (int v = 0; v < kPerBlock; ++v) {
        const int bin = k + v * Lanes::kWidth;
        V r;
        V i;
        Lanes::Deinterleave(spectrum + 2 * bin, r, i);
        const V magnitude = Lanes::Sqrt(Lanes::Add(Lanes::Mul(r, r), Lanes::Mul(i, i)));
        Lanes::Store(M + bin, magnitude);
        Lanes::Store(re + bin, r);
        Lanes::Store(im + bin, i);
        sums[v] = Lanes::Add(sums[v], Lanes::Mul(magnitude, magnitude));
      }
    }
    for (int v = 0; v < kPerBlock; ++v) Lanes::Store(energy + v * Lanes::kWidth, sums[v]);
  }

  // A peak rises from the bin below and does not rise to the one above; a trough the other way round.
  // Each vector's bins that are go into their list at once, with no branch: the lists are built at the
  // same cost however the peaks fall.
  static void Extrema(const float* M, int blocks, std::int32_t* peaks, std::int32_t* troughs,
                      int* counts) noexcept {
    using V = typename Lanes::V;
    int peakCount = 0;
    int troughCount = 0;
    for (int k = 0; k < blocks * kKernelBlock; k += Lanes::kWidth) {
      const V here = Lanes::Load(M + k);
      const V rises = Lanes::Greater(here, Lanes::Load(M + k - 1));
      const V risesNext = Lanes::Greater(Lanes::Load(M + k + 1), here);
      peakCount += Lanes::ListSetBits(Lanes::Bits(Lanes::AndNot(risesNext, rises)), k, peaks + peakCount);
      troughCount +=
          Lanes::ListSetBits(Lanes::Bits(Lanes::AndNot(rises, risesNext)), k, troughs + troughCount);
    }
    counts[0] = peakCount;
    counts[1] = troughCount;
  }

  // A region a block of lanes at a time, so that a region of noise, a few bins wide, costs one step
  // whatever its width and where it lands; the lanes past the region's end add nothing.
  static void Moves(const CoherentMoves& moves) noexcept {
    using V = typename Lanes::V;
    using M = CoherentMoves;
    constexpr int kWidth = Lanes::kWidth;
    alignas(32) static constexpr float kLane[8] = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    static_assert(kWidth <= 8);
    const V lane = Lanes::Load(kLane);
    const auto* const regions = static_cast<const std::byte*>(moves.regions);
    const auto* const bins = reinterpret_cast<const std::byte*>(moves.bins);
    auto* const landed = reinterpret_cast<std::byte*>(moves.landed);
    std::ptrdiff_t stride = moves.stride;
    // Array k of a group, at the element `at` points to in its first array.
    const auto in = [&stride](const std::byte* at, int k) {
      return reinterpret_cast<const float*>(at + k * stride);
    };
    const auto out = [&stride](std::byte* at, int k) { return reinterpret_cast<float*>(at + k * stride); };
    // Regions a few at a time, every kStride-th of them in a pass: a region's stores mostly reach the
    // next one's bins, whose loads would wait for them to land, while the regions of a pass lie apart
    // and are added independently; a group's bins stay in the cache for its passes.
    constexpr int kStride = 8;
    constexpr int kGroup = 8 * kStride;
    for (int group = 0; group < moves.count; group += kGroup) {
      const std::byte* const groupEnd = regions + std::min(group + kGroup, moves.count) * sizeof(float);
      for (int pass = group; pass < group + kStride; ++pass) {
        for (const std::byte* region = regions + pass * sizeof(float); region < groupEnd;
             region += kStride * sizeof(float)) {
          Opaque(stride);
          const int first = *reinterpret_cast<const std::int32_t*>(region + M::kFirst * stride);
          int left = *reinterpret_cast<const std::int32_t*>(region + M::kEnd * stride) - first;
          if (left <= 0) continue;
          const auto shift = static_cast<int>(*in(region, M::kShift));
          // x × (tr + i ti) = (re tr - im ti, im tr + re ti).
          const V turnRe = Lanes::Broadcast(*in(region, M::kTurnRe));
          const V turnIm = Lanes::Broadcast(*in(region, M::kTurnIm));
          const std::byte* x = bins + first * sizeof(float);
          std::byte* y = landed + (first + shift) * sizeof(float);
          // Each value stored as soon as it is made: on a 32-bit target the eight vector registers
          // then hold the turn as well.
          do {
            Opaque(stride);
            Opaque(left);
            const V live = Lanes::Less(lane, Lanes::Broadcast(static_cast<float>(left)));
            const V magnitude = Lanes::And(live, Lanes::Load(in(x, M::kM)));
            const V strongest = Lanes::Load(out(y, M::kS));
            const V stronger = Lanes::Greater(magnitude, strongest);
            float* P = out(y, M::kP);
            Lanes::Store(P, Lanes::Add(Lanes::Load(P), Lanes::Mul(magnitude, magnitude)));
            Lanes::Store(out(y, M::kS), Lanes::Select(stronger, magnitude, strongest));
            const V re = Lanes::Load(in(x, M::kRe));
            const V im = Lanes::Load(in(x, M::kIm));
            const V vRe = Lanes::Sub(Lanes::Mul(re, turnRe), Lanes::Mul(im, turnIm));
            Lanes::Store(out(y, M::kUre), Lanes::Select(stronger, vRe, Lanes::Load(out(y, M::kUre))));
            const V vIm = Lanes::Add(Lanes::Mul(im, turnRe), Lanes::Mul(re, turnIm));
            Lanes::Store(out(y, M::kUim), Lanes::Select(stronger, vIm, Lanes::Load(out(y, M::kUim))));
            x += kWidth * sizeof(float);
            y += kWidth * sizeof(float);
            left -= kWidth;
          } while (left > 0);
        }
      }
    }
  }

  // A value the optimiser may not see through from here on: it then reaches an array at a multiple of
  // a stride by a scaled address, and counts a loop down as written, rather than keeping each multiple
  // and the loop's last count in registers of their own, of which a 32-bit target has six.
  template <class T>
  static void Opaque(T& value) noexcept {
    asm("" : "+r"(value));
  }

  // In four passes, whose chains of dependent steps are short enough for the peaks' to overlap: with the
  // curve's lookup apart from the landing, a hop is about 2 % faster on both targets.
  static void Peaks(const CoherentPeaks& p) noexcept {
    ForEachPeak<FrequenciesOf<Lanes>, FrequenciesOf<LanesScalar<Lanes>>>(p);
    ForEachPeak<CurveOf<Lanes>, CurveOf<LanesScalar<Lanes>>>(p);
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
