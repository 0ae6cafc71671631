#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

// Four floats side by side, SSE2: the instructions every target has.
struct LanesSse2 {
  using V = __m128;
  static constexpr int kWidth = 4;

  static V Load(const float* p) noexcept { return _mm_loadu_ps(p); }
  static V Load(const std::uint32_t* p) noexcept {
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
  }
  static void Store(std::uint32_t* p, V v) noexcept { _mm_storeu_ps(reinterpret_cast<float*>(p), v); }
  static void Store(float* p, V v) noexcept { _mm_storeu_ps(p, v); }
  static V Broadcast(float x) noexcept { return _mm_set1_ps(x); }
  static V Zero() noexcept { return _mm_setzero_ps(); }

  static V Add(V a, V b) noexcept { return _mm_add_ps(a, b); }
  static V Mul(V a, V b) noexcept { return _mm_mul_ps(a, b); }
  static V Div(V a, V b) noexcept { return _mm_div_ps(a, b); }
  static V Sqrt(V a) noexcept { return _mm_sqrt_ps(a); }
  static V And(V a, V b) noexcept { return _mm_and_ps(a, b); }
  static V AndNot(V a, V b) noexcept { return _mm_andnot_ps(a, b); }  // ~a & b
  static V Or(V a, V b) noexcept { return _mm_or_ps(a, b); }
  static V Greater(V a, V b) noexcept { return _mm_cmpgt_ps(a, b); }
  static V Equal(V a, V b) noexcept { return _mm_cmpeq_ps(a, b); }

  // p[0], p[2], ... and p[1], p[3], ... of the 2 * kWidth floats at p.
  static void Deinterleave(const float* p, V& even, V& odd) noexcept {
    const V a = _mm_loadu_ps(p);
    const V b = _mm_loadu_ps(p + 4);
    even = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // Each float of v twice in a row: the first kWidth of them in low, the rest in high.
  static void Duplicate(V v, V& low, V& high) noexcept {
    low = _mm_unpacklo_ps(v, v);
    high = _mm_unpackhi_ps(v, v);
  }
  // (lower's last lane, v's lanes but its last) and (v's lanes but its first, upper's first lane).
  static V FromBelow(V lower, V v) noexcept {
    const V u = _mm_shuffle_ps(lower, v, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm_shuffle_ps(u, v, _MM_SHUFFLE(2, 1, 2, 0));
  }
  static V FromAbove(V v, V upper) noexcept {
    const V u = _mm_shuffle_ps(v, upper, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm_shuffle_ps(v, u, _MM_SHUFFLE(2, 0, 2, 1));
  }
  static V Select(V mask, V a, V b) noexcept { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

  // For the bins from i: M at each one's fetch position and the two floats after it.
  static void Neighbourhoods(const float* M, const RemapTables& t, int i, V& below, V& centre, V& above) noexcept {
    const std::int32_t* at = t.fetch + i;
    const V r0 = _mm_loadu_ps(M + at[0]);
    const V r1 = _mm_loadu_ps(M + at[1]);
    const V r2 = _mm_loadu_ps(M + at[2]);
    const V r3 = _mm_loadu_ps(M + at[3]);
    const V t0 = _mm_unpacklo_ps(r0, r1);
    const V t1 = _mm_unpacklo_ps(r2, r3);
    const V t2 = _mm_unpackhi_ps(r0, r1);
    const V t3 = _mm_unpackhi_ps(r2, r3);
    below = _mm_movelh_ps(t0, t1);
    centre = _mm_movehl_ps(t1, t0);
    above = _mm_movelh_ps(t2, t3);
  }
};

}  // namespace veltrane::dsp
