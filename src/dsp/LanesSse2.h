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
  static V Xor(V a, V b) noexcept { return _mm_xor_ps(a, b); }
  static V Greater(V a, V b) noexcept { return _mm_cmpgt_ps(a, b); }
  static V GreaterEqual(V a, V b) noexcept { return _mm_cmpge_ps(a, b); }
  static V LessEqual(V a, V b) noexcept { return _mm_cmple_ps(a, b); }
  static V NotEqual(V a, V b) noexcept { return _mm_cmpneq_ps(a, b); }
  static bool Any(V mask) noexcept { return _mm_movemask_ps(mask) != 0; }
  // Bit i set where lane i of the mask is.
  static int Bits(V mask) noexcept { return _mm_movemask_ps(mask); }
  static bool All(V mask) noexcept { return _mm_movemask_ps(mask) == 0xF; }
  static V Equal(V a, V b) noexcept { return _mm_cmpeq_ps(a, b); }
  static V Sub(V a, V b) noexcept { return _mm_sub_ps(a, b); }
  static V Min(V a, V b) noexcept { return _mm_min_ps(a, b); }
  static V Max(V a, V b) noexcept { return _mm_max_ps(a, b); }
  static V Less(V a, V b) noexcept { return _mm_cmplt_ps(a, b); }
  // The nearest integer, ties to even, for |x| below 2^31.
  static V Nearest(V x) noexcept { return _mm_cvtepi32_ps(_mm_cvtps_epi32(x)); }
  // Rounded towards zero.
  static V Truncate(V x) noexcept { return _mm_cvtepi32_ps(_mm_cvttps_epi32(x)); }
  // All ones in the lanes whose whole number has bit kBit set.
  template <int kBit>
  static V Bit(V whole) noexcept {
    return _mm_castsi128_ps(_mm_srai_epi32(_mm_slli_epi32(_mm_cvtps_epi32(whole), 31 - kBit), 31));
  }
  static V LoadWhole(const std::int32_t* p) noexcept {
    return _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  // The numbers first + i of the lanes i set in `bits` (as Bits gives them), in order, into out, which
  // receives kWidth numbers whatever; returns how many are set.
  static int ListSetBits(int bits, int first, std::int32_t* out) noexcept {
    alignas(16) static constexpr std::int32_t kPositions[16][4] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {2, 0, 0, 0}, {0, 2, 0, 0},
        {1, 2, 0, 0}, {0, 1, 2, 0}, {3, 0, 0, 0}, {0, 3, 0, 0}, {1, 3, 0, 0}, {0, 1, 3, 0},
        {2, 3, 0, 0}, {0, 2, 3, 0}, {1, 2, 3, 0}, {0, 1, 2, 3}};
    static constexpr std::uint8_t kCounts[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_add_epi32(_mm_set1_epi32(first),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(kPositions[bits]))));
    return kCounts[bits];
  }

  // Whole numbers, as they are, into p.
  static void StoreWhole(std::int32_t* p, V whole) noexcept {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_cvttps_epi32(whole));
  }
  // base[kStride × index[k]] in lane k of first and the float after it in lane k of second: a pair
  // loaded at once.
  template <int kStride>
  static void GatherPairs(const float* base, const std::int32_t* index, V& first, V& second) noexcept {
    const auto pair = [&](int k) { return reinterpret_cast<const __m64*>(base + kStride * index[k]); };
    const V a = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(0)), pair(1));
    const V b = _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(2)), pair(3));
    first = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    second = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }

  // p[0], p[2], ... and p[1], p[3], ... of the 2 * kWidth floats at p.
  static void Deinterleave(const float* p, V& even, V& odd) noexcept {
    const V a = _mm_loadu_ps(p);
    const V b = _mm_loadu_ps(p + 4);
    even = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    odd = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // even and odd lane by lane, interleaved: the first kWidth floats in low, the rest in high.
  static void Interleave(V even, V odd, V& low, V& high) noexcept {
    low = _mm_unpacklo_ps(even, odd);
    high = _mm_unpackhi_ps(even, odd);
  }
  // Each float of v twice in a row: the first kWidth of them in low, the rest in high.
  static void Duplicate(V v, V& low, V& high) noexcept {
    low = _mm_unpacklo_ps(v, v);
    high = _mm_unpackhi_ps(v, v);
  }
  static V Select(V mask, V a, V b) noexcept {
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
  }

  // All ones in the lanes whose word has bit kBit set: a mask for Select (the wider lanes' version is
  // good for nothing else).
  template <int kBit>
  static V Flag(const std::int32_t* words) noexcept {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words));
    return _mm_castsi128_ps(_mm_srai_epi32(_mm_slli_epi32(x, 31 - kBit), 31));
  }

  // For the bins from i: the peak value of each one's source, the right flank of the source of the
  // bin below and the left flank of the source of the bin above.
  static void Gather(const RemapTables& t, int i, V& peak, V& right, V& left) noexcept {
    const std::int32_t* s = t.sender + i + 1;
    peak = _mm_setr_ps(t.peakValue[s[0]], t.peakValue[s[1]], t.peakValue[s[2]], t.peakValue[s[3]]);
    right = _mm_setr_ps(t.rightFlank[s[-1]], t.rightFlank[s[0]], t.rightFlank[s[1]], t.rightFlank[s[2]]);
    left = _mm_setr_ps(t.leftFlank[s[1]], t.leftFlank[s[2]], t.leftFlank[s[3]], t.leftFlank[s[4]]);
  }

  // table[index[k]] in lane k.
  static V Lookup(const float* table, const std::int32_t* index) noexcept {
    return _mm_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]]);
  }
  // One correctly rounded root, as the lanes take it.
  static float Root(float x) noexcept { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }
};

}  // namespace veltrane::dsp
