#pragma once

// The kernels of FrameKernels.h, written once for any Lanes type (LanesSse2.h, LanesAvx2.h) and
// instantiated in one file per instruction set, each compiled for its own. Only intrinsics here: an
// inline library function compiled for AVX could be shared with code that must run without it.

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

  // Divisions rather than a reciprocal: the unit factor must round exactly as input / M does.
  static void Rephase(const float* input, const float* M, const float* G, float* output, int blocks) noexcept {
    const V zero = Lanes::Zero();
    const V one = Lanes::Broadcast(1.0f);
    for (int k = 0; k < blocks * kKernelBlock; k += W) {
      V m[2];
      V g[2];
      Lanes::Duplicate(Lanes::Load(M + k), m[0], m[1]);
      Lanes::Duplicate(Lanes::Load(G + k), g[0], g[1]);
      for (int h = 0; h < 2; ++h) {
        const V empty = Lanes::Equal(m[h], zero);
        const V divisor = Lanes::Or(Lanes::And(empty, one), Lanes::AndNot(empty, m[h]));
        const V unit = Lanes::AndNot(empty, Lanes::Div(Lanes::Load(input + 2 * k + h * W), divisor));
        Lanes::Store(output + 2 * k + h * W, Lanes::Mul(unit, g[h]));
      }
    }
  }

  // What one vector of bins keeps and gives its neighbours: the magnitude of its own source and
  // whether it has one, the right and left flanks it gives and whether it gives a left one.
  struct Sources {
    V own;
    V hasOwn;
    V rightFlank;
    V leftFlank;
    V givesLeftFlank;
  };

  static Sources Evaluate(const RemapTables& t, const float* M, int i) noexcept {
    V below;
    V source;
    V above;
    Lanes::Neighbourhoods(M, t, i, below, source, above);
    const V itself = Lanes::Load(t.takesItself + i);
    const V peak = Lanes::And(Lanes::Load(t.sendsFlanks + i),
                              Lanes::And(Lanes::Greater(source, below), Lanes::Greater(source, above)));
    const V square = Lanes::Mul(source, source);
    const V moved = Lanes::Sqrt(Lanes::Add(square, square));
    return {Lanes::Or(Lanes::And(itself, Lanes::Load(M + i)), Lanes::And(peak, moved)), Lanes::Or(itself, peak),
            Lanes::And(peak, above), Lanes::And(peak, below), peak};
  }

  // Each bin takes the right flank from below where it has no source of its own, then the left flank
  // from above; a right flank lands on an empty bin. The sources of the vector above are evaluated
  // one step ahead.
  static void Remap(const RemapTables& t, const float* M, float* G) noexcept {
    const V zero = Lanes::Zero();
    const Sources none = {zero, zero, zero, zero, zero};
    Sources below = none;
    Sources current = t.bins > 0 ? Evaluate(t, M, 0) : none;
    for (int i = 0; i < t.bins; i += W) {
      const Sources above = i + W < t.bins ? Evaluate(t, M, i + W) : none;
      const V b = Lanes::FromBelow(below.rightFlank, current.rightFlank);
      const V flank = Lanes::Sqrt(Lanes::Mul(b, b));
      const V g = Lanes::Select(current.hasOwn, current.own, flank);
      const V l = Lanes::FromAbove(current.leftFlank, above.leftFlank);
      const V added = Lanes::Sqrt(Lanes::Add(Lanes::Mul(g, g), Lanes::Mul(l, l)));
      Lanes::Store(G + i, Lanes::Select(Lanes::FromAbove(current.givesLeftFlank, above.givesLeftFlank), added, g));
      below = current;
      current = above;
    }
  }

  static constexpr FrameKernels kKernels = {&Magnitudes, &Rephase, &Remap};
};

}  // namespace veltrane::dsp
