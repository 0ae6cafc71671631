#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

// Eight floats side by side, AVX2; only for code compiled for AVX2 and run where the CPU has it.
struct LanesAvx2 {
  using V = __m256;
  static constexpr int kWidth = 8;

  static V Load(const float* p) noexcept { return _mm256_loadu_ps(p); }
  static V Load(const std::uint32_t* p) noexcept {
    return _mm256_loadu_ps(reinterpret_cast<const float*>(p));
  }
  static void Store(std::uint32_t* p, V v) noexcept { _mm256_storeu_ps(reinterpret_cast<float*>(p), v); }
  static void Store(float* p, V v) noexcept { _mm256_storeu_ps(p, v); }
  static V Broadcast(float x) noexcept { return _mm256_set1_ps(x); }
  static V Zero() noexcept { return _mm256_setzero_ps(); }

  static V Add(V a, V b) noexcept { return _mm256_add_ps(a, b); }
  static V Mul(V a, V b) noexcept { return _mm256_mul_ps(a, b); }
  static V Div(V a, V b) noexcept { return _mm256_div_ps(a, b); }
  static V Sqrt(V a) noexcept { return _mm256_sqrt_ps(a); }
  static V And(V a, V b) noexcept { return _mm256_and_ps(a, b); }
  static V AndNot(V a, V b) noexcept { return _mm256_andnot_ps(a, b); }  // ~a & b
  static V Or(V a, V b) noexcept { return _mm256_or_ps(a, b); }
  static V Greater(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static V Equal(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }

  static void Deinterleave(const float* p, V& even, V& odd) noexcept {
    const V a = _mm256_loadu_ps(p);
    const V b = _mm256_loadu_ps(p + 8);
    const V low = _mm256_permute2f128_ps(a, b, 0x20);
    const V high = _mm256_permute2f128_ps(a, b, 0x31);
    even = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    odd = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  }
  static void Duplicate(V v, V& low, V& high) noexcept {
    const V a = _mm256_unpacklo_ps(v, v);
    const V b = _mm256_unpackhi_ps(v, v);
    low = _mm256_permute2f128_ps(a, b, 0x20);
    high = _mm256_permute2f128_ps(a, b, 0x31);
  }
  static V FromBelow(V lower, V v) noexcept {
    const V t = _mm256_permute2f128_ps(lower, v, 0x21);
    const V u = _mm256_shuffle_ps(t, v, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm256_shuffle_ps(u, v, _MM_SHUFFLE(2, 1, 2, 0));
  }
  static V FromAbove(V v, V upper) noexcept {
    const V t = _mm256_permute2f128_ps(v, upper, 0x21);
    const V u = _mm256_shuffle_ps(v, t, _MM_SHUFFLE(0, 0, 3, 3));
    return _mm256_shuffle_ps(v, u, _MM_SHUFFLE(2, 0, 2, 1));
  }
  static V Select(V mask, V a, V b) noexcept { return _mm256_blendv_ps(b, a, mask); }

  // A block whose sources lie close together takes them from whole vectors of M with a permutation
  // per block; a wider one gathers them four floats at a time.
  static void Neighbourhoods(const float* M, const RemapTables& t, int i, V& below, V& centre, V& above) noexcept {
    const int block = i / kWidth;
    const int reach = t.blockReach[block];
    const float* base = M + t.blockBase[block];
    const __m256i lanes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.blockLanes + i));
    if (reach == 8) {
      below = _mm256_permutevar8x32_ps(_mm256_loadu_ps(base - 1), lanes);
      centre = _mm256_permutevar8x32_ps(_mm256_loadu_ps(base), lanes);
      above = _mm256_permutevar8x32_ps(_mm256_loadu_ps(base + 1), lanes);
      return;
    }
    if (reach == 16) {
      const V upper = _mm256_castsi256_ps(_mm256_slli_epi32(lanes, 28));  // sign: lane offset >= 8
      V* out[3] = {&below, &centre, &above};
      for (int k = 0; k < 3; ++k) {
        const V low = _mm256_permutevar8x32_ps(_mm256_loadu_ps(base + k - 1), lanes);
        const V high = _mm256_permutevar8x32_ps(_mm256_loadu_ps(base + k + 7), lanes);
        *out[k] = _mm256_blendv_ps(low, high, upper);
      }
      return;
    }
    const std::int32_t* at = t.fetch + i;
    const V r0 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(M + at[0])), _mm_loadu_ps(M + at[4]), 1);
    const V r1 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(M + at[1])), _mm_loadu_ps(M + at[5]), 1);
    const V r2 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(M + at[2])), _mm_loadu_ps(M + at[6]), 1);
    const V r3 = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(M + at[3])), _mm_loadu_ps(M + at[7]), 1);
    const V t0 = _mm256_unpacklo_ps(r0, r1);
    const V t1 = _mm256_unpacklo_ps(r2, r3);
    const V t2 = _mm256_unpackhi_ps(r0, r1);
    const V t3 = _mm256_unpackhi_ps(r2, r3);
    below = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(1, 0, 1, 0));
    centre = _mm256_shuffle_ps(t0, t1, _MM_SHUFFLE(3, 2, 3, 2));
    above = _mm256_shuffle_ps(t2, t3, _MM_SHUFFLE(1, 0, 1, 0));
  }
};

}  // namespace veltrane::dsp
