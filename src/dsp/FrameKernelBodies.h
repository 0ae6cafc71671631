#pragma once

// The kernels of FrameKernels.h, written once for any Lanes type (LanesSse2.h, LanesAvx2.h) and
// instantiated in one file per instruction set, each compiled for its own. Intrinsics and plain
// arithmetic only, no library function: an inline one compiled for AVX2 could be shared with code
// that must run without it.

#include <cfloat>

#include "dsp/CoherentKernelBodies.h"
#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

template <class Lanes>
struct FrameKernelBodies {
  using V = typename Lanes::V;
  static constexpr int W = Lanes::kWidth;
  static_assert(kKernelBlock % W == 0);

  static void Magnitudes(const float* spectrum, float* magnitudes, int blocks) noexcept {
    for (int k = 0; k < blocks * kKernelBlock; k += W) {
      V re;
      V im;
      Lanes::Deinterleave(spectrum + 2 * k, re, im);
      Lanes::Store(magnitudes + k, Lanes::Sqrt(Lanes::Add(Lanes::Mul(re, re), Lanes::Mul(im, im))));
    }
  }

  // Divisions rather than a reciprocal: the unit factor must round exactly as input / M does. Where
  // G is zero for a whole vector of bins the product is a signed zero that needs no division, unless
  // an input is not finite or a magnitude not a number.
  static void Rephase(const float* input, const float* M, const float* G, float* output,
                      int blocks) noexcept {
    const V zero = Lanes::Zero();
    const V one = Lanes::Broadcast(1.0f);
    const V sign = Lanes::Broadcast(-0.0f);
    const V largest = Lanes::Broadcast(FLT_MAX);
    for (int k = 0; k < blocks * kKernelBlock; k += W) {
      const V gains = Lanes::Load(G + k);
      const V magnitudes = Lanes::Load(M + k);
      V m[2];
      V g[2];
      Lanes::Duplicate(magnitudes, m[0], m[1]);
      Lanes::Duplicate(gains, g[0], g[1]);
      const V x[2] = {Lanes::Load(input + 2 * k), Lanes::Load(input + 2 * k + W)};
      if (Lanes::All(Lanes::And(Lanes::Equal(gains, zero), Lanes::Equal(magnitudes, magnitudes))) &&
          Lanes::All(Lanes::And(Lanes::LessEqual(Lanes::AndNot(sign, x[0]), largest),
                                Lanes::LessEqual(Lanes::AndNot(sign, x[1]), largest)))) {
        for (int h = 0; h < 2; ++h) {
          const V unitSign = Lanes::AndNot(Lanes::Equal(m[h], zero), x[h]);  // +0 where M is 0
          Lanes::Store(output + 2 * k + h * W, Lanes::And(Lanes::Xor(unitSign, g[h]), sign));
        }
        continue;
      }
      for (int h = 0; h < 2; ++h) {
        const V empty = Lanes::Equal(m[h], zero);
        const V divisor = Lanes::Select(empty, one, m[h]);
        const V unit = Lanes::AndNot(empty, Lanes::Div(x[h], divisor));
        Lanes::Store(output + 2 * k + h * W, Lanes::Mul(unit, g[h]));
      }
    }
  }

  // Takes the tables by value: the stores below could otherwise alias them, and each pointer would be
  // read again on every step.
  static void SourceTables(const RemapTables t, const float* M) noexcept {
    const V none = Lanes::Broadcast(-1.0f);
    for (int j = t.sourceFirst; j < t.sourceEnd; j += W) {
      const V below = Lanes::Load(M + j - 1);
      const V source = Lanes::Load(M + j);
      const V above = Lanes::Load(M + j + 1);
      const V peak = Lanes::And(Lanes::Greater(source, below), Lanes::Greater(source, above));
      const V square = Lanes::Mul(source, source);
      Lanes::Store(t.peakValue + j, Lanes::Select(peak, Lanes::Sqrt(Lanes::Add(square, square)), none));
      Lanes::Store(t.rightFlank + j, Lanes::And(peak, above));
      Lanes::Store(t.leftFlank + j, Lanes::Select(peak, below, none));
    }
  }

  // Each bin takes the right flank from below where it has no source of its own, then the left flank
  // from above.
  static void Remap(const RemapTables& tables, const float* M, float* G) noexcept {
    const RemapTables t = tables;
    SourceTables(t, M);
    const V zero = Lanes::Zero();
    const V smallest = Lanes::Broadcast(FLT_MIN);
    const V largest = Lanes::Broadcast(FLT_MAX);
    // The next vector's sources are gathered a step ahead, so that their loads overlap this one's roots.
    V nextPeak = zero;
    V nextRight = zero;
    V nextLeft = zero;
    if (t.first < t.end) Lanes::Gather(t, t.first, nextPeak, nextRight, nextLeft);
    for (int i = t.first; i < t.end; i += W) {
      const V peak = nextPeak;
      const V right = nextRight;
      const V left = nextLeft;
      if (i + W < t.end) Lanes::Gather(t, i + W, nextPeak, nextRight, nextLeft);
      const V ownPeak =
          Lanes::Select(Lanes::template Flag<31>(t.ownLane + i), Lanes::GreaterEqual(peak, zero), zero);
      // A right flank lands on an empty bin, where sqrt(b²) is b itself unless b² is not a normal
      // number: the root is taken only for a vector that has such a lane.
      const V b = Lanes::Select(Lanes::template Flag<31>(t.belowLane + i), right, zero);
      const V b2 = Lanes::Mul(b, b);
      const V normal = Lanes::And(Lanes::GreaterEqual(b2, smallest), Lanes::LessEqual(b2, largest));
      V fromBelow = Lanes::And(normal, b);
      const V rooted = Lanes::AndNot(normal, Lanes::NotEqual(b2, zero));
      if (Lanes::Any(rooted)) fromBelow = Lanes::Or(fromBelow, Lanes::And(rooted, Lanes::Sqrt(b2)));
      V g = Lanes::Select(ownPeak, peak, fromBelow);
      g = Lanes::Select(Lanes::template Flag<30>(t.ownLane + i), Lanes::Load(M + i), g);
      const V fromAbove =
          Lanes::Select(Lanes::template Flag<31>(t.aboveLane + i), Lanes::GreaterEqual(left, zero), zero);
      const V added = Lanes::Sqrt(Lanes::Add(Lanes::Mul(g, g), Lanes::Mul(left, left)));
      Lanes::Store(G + i, Lanes::Select(fromAbove, added, g));
    }
  }

  // The slot tables' values from M: a source other than the bin itself gives something only where it
  // is a strict local peak.
  static void SlotSources(const RemapSlots s, const float* M) noexcept {
    const V none = Lanes::Broadcast(-1.0f);
    int j = s.sourceFirst;
    for (; j < s.sourceEnd && j + W < s.bins; j += W) {  // reads M up to its last bin
      const V below = Lanes::Load(M + j - 1);
      const V at = Lanes::Load(M + j);
      const V above = Lanes::Load(M + j + 1);
      const V peak = Lanes::And(Lanes::Greater(at, below), Lanes::Greater(at, above));
      const V square = Lanes::Mul(at, at);
      Lanes::Store(s.own + j, Lanes::Select(peak, Lanes::Sqrt(Lanes::Add(square, square)), none));
      Lanes::Store(s.up + j, Lanes::Select(peak, above, none));
      Lanes::Store(s.down + j, Lanes::Select(peak, below, none));
    }
    for (; j < s.sourceEnd; ++j) {
      const bool peak = M[j] > M[j - 1] && M[j] > M[j + 1];
      const float square = M[j] * M[j];
      s.own[j] = peak ? Lanes::Root(square + square) : -1.0f;
      s.up[j] = peak ? M[j + 1] : -1.0f;
      s.down[j] = peak ? M[j - 1] : -1.0f;
    }
    for (int b = s.itselfFirst; b < s.itselfEnd; ++b) s.own[s.bins + b] = M[b];
  }

  // As the direct scan writes G[i]: right flanks from the bin below, overwritten by the last of the
  // bin's own sources that gives it something, then left flanks from the bin above, each added by
  // power. Several vectors at a time: their chains of roots are independent and hide each other's
  // latency.
  static void SlotBins(const RemapSlots s, float* G) noexcept {
    constexpr int kPerBlock = kKernelBlock / W;
    constexpr int kBatch = 2;
    const V none = Lanes::Broadcast(-1.0f);
    const V zero = Lanes::Zero();
    const int vectors = s.blockCount * kPerBlock;
    for (int first = 0; first < vectors; first += kBatch) {
      int bin[kBatch];
      for (int n = 0; n < kBatch; ++n) {
        const int v = first + n < vectors ? first + n : vectors - 1;  // a short batch repeats its last
        bin[n] = s.blocks[v / kPerBlock] * kKernelBlock + v % kPerBlock * W;
      }
      V own[kBatch];
      V fired[kBatch];
      V g[kBatch];
      for (int n = 0; n < kBatch; ++n) own[n] = fired[n] = g[n] = zero;
      for (int slot = 0; slot < s.slots; ++slot) {
        const std::int32_t* index = s.index + slot * s.stride + kKernelBlock;
        for (int n = 0; n < kBatch; ++n) {
          const V value = Lanes::Lookup(s.own, index + bin[n]);
          const V gives = Lanes::NotEqual(value, none);
          own[n] = Lanes::Select(gives, value, own[n]);
          fired[n] = Lanes::Or(fired[n], gives);
          const V b = Lanes::Lookup(s.up, index + bin[n] - 1);
          const V added = Lanes::Sqrt(Lanes::Add(Lanes::Mul(g[n], g[n]), Lanes::Mul(b, b)));
          g[n] = Lanes::Select(Lanes::NotEqual(b, none), added, g[n]);
        }
      }
      for (int n = 0; n < kBatch; ++n) g[n] = Lanes::Select(fired[n], own[n], g[n]);
      for (int slot = 0; slot < s.slots; ++slot) {
        const std::int32_t* index = s.index + slot * s.stride + kKernelBlock;
        for (int n = 0; n < kBatch; ++n) {
          const V b = Lanes::Lookup(s.down, index + bin[n] + 1);
          const V added = Lanes::Sqrt(Lanes::Add(Lanes::Mul(g[n], g[n]), Lanes::Mul(b, b)));
          g[n] = Lanes::Select(Lanes::NotEqual(b, none), added, g[n]);
        }
      }
      for (int n = 0; n < kBatch; ++n) Lanes::Store(G + bin[n], g[n]);
    }
  }

  static void RemapSlotBlocks(const RemapSlots& slots, const float* M, float* G) noexcept {
    SlotSources(slots, M);
    SlotBins(slots, G);
  }

  static void Window(float* samples, const float* source, float scale, const float* window,
                     int blocks) noexcept {
    const V factor = Lanes::Broadcast(scale);
    for (int k = 0; k < blocks * kKernelBlock; k += W) {
      Lanes::Store(samples + k,
                   Lanes::Mul(Lanes::Mul(Lanes::Load(source + k), factor), Lanes::Load(window + k)));
    }
  }

  static constexpr FrameKernels kKernels = {&Magnitudes,
                                            &Rephase,
                                            &Window,
                                            &Remap,
                                            &RemapSlotBlocks,
                                            &CoherentKernelBodies<Lanes>::Spectrum,
                                            &CoherentKernelBodies<Lanes>::Extrema,
                                            &CoherentKernelBodies<Lanes>::Peaks,
                                            &CoherentKernelBodies<Lanes>::Moves,
                                            &CoherentKernelBodies<Lanes>::Output};
};

}  // namespace veltrane::dsp
