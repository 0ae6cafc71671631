#pragma once

#include <immintrin.h>

#include <cstdint>

#include "dsp/FrameKernels.h"

namespace veltrane::dsp {

// Per eight bits, the positions of the set ones, first to last, four bits each, and their count: made
// while compiling.
struct SetBitTable {
  std::uint32_t positions[256];
  std::uint8_t counts[256];
};
constexpr SetBitTable MakeSetBitTable() noexcept {
  SetBitTable table{};
  for (int bits = 0; bits < 256; ++bits) {
    int count = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((bits >> lane & 1) != 0) table.positions[bits] |= static_cast<std::uint32_t>(lane) << (4 * count++);
    }
    table.counts[bits] = static_cast<std::uint8_t>(count);
  }
  return table;
}
inline constexpr SetBitTable kSetBitTable = MakeSetBitTable();

// Eight floats side by side, AVX2; only for code compiled for AVX2 and run where the CPU has it.
struct LanesAvx2 {
  using V = __m256;
  static constexpr int kWidth = 8;

  static V Load(const float* p) noexcept { return _mm256_loadu_ps(p); }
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
  static V Xor(V a, V b) noexcept { return _mm256_xor_ps(a, b); }
  static V Greater(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static V GreaterEqual(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static V LessEqual(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static V NotEqual(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_NEQ_UQ); }
  static bool Any(V mask) noexcept { return _mm256_movemask_ps(mask) != 0; }
  // Bit i set where lane i of the mask is.
  static int Bits(V mask) noexcept { return _mm256_movemask_ps(mask); }
  static bool All(V mask) noexcept { return _mm256_movemask_ps(mask) == 0xFF; }
  static V Equal(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
  static V Sub(V a, V b) noexcept { return _mm256_sub_ps(a, b); }
  static V Min(V a, V b) noexcept { return _mm256_min_ps(a, b); }
  static V Max(V a, V b) noexcept { return _mm256_max_ps(a, b); }
  static V Less(V a, V b) noexcept { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static V Nearest(V x) noexcept { return _mm256_cvtepi32_ps(_mm256_cvtps_epi32(x)); }
  // Rounded towards zero.
  static V Truncate(V x) noexcept { return _mm256_cvtepi32_ps(_mm256_cvttps_epi32(x)); }
  template <int kBit>
  static V Bit(V whole) noexcept {
    return _mm256_castsi256_ps(
        _mm256_srai_epi32(_mm256_slli_epi32(_mm256_cvtps_epi32(whole), 31 - kBit), 31));
  }
  static V LoadWhole(const std::int32_t* p) noexcept {
    return _mm256_cvtepi32_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
  }
  // The numbers first + i of the lanes i set in `bits` (as Bits gives them), in order, into out, which
  // receives kWidth numbers whatever; returns how many are set.
  static int ListSetBits(int bits, int first, std::int32_t* out) noexcept {
    const __m256i positions =
        _mm256_srlv_epi32(_mm256_set1_epi32(static_cast<int>(kSetBitTable.positions[bits])),
                          _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28));
    _mm256_storeu_si256(
        reinterpret_cast<__m256i*>(out),
        _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_and_si256(positions, _mm256_set1_epi32(15))));
    return kSetBitTable.counts[bits];
  }

  // Whole numbers, as they are, into p.
  static void StoreWhole(std::int32_t* p, V whole) noexcept {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_cvttps_epi32(whole));
  }
  // base[kStride × index[k]] in lane k of first and the float after it in lane k of second: a pair
  // loaded at once.
  template <int kStride>
  static void GatherPairs(const float* base, const std::int32_t* index, V& first, V& second) noexcept {
    const auto pair = [&](int k) { return reinterpret_cast<const __m64*>(base + kStride * index[k]); };
    const auto pairs = [&](int k) {
      return _mm_loadh_pi(_mm_loadl_pi(_mm_setzero_ps(), pair(k)), pair(k + 1));
    };
    // Pairs 0, 1, 4, 5 and 2, 3, 6, 7, so that one shuffle within each half picks the firsts in order.
    const V a = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(0)), pairs(4), 1);
    const V b = _mm256_insertf128_ps(_mm256_castps128_ps256(pairs(2)), pairs(6), 1);
    first = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    second = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
  }

  static void Deinterleave(const float* p, V& even, V& odd) noexcept {
    const V a = _mm256_loadu_ps(p);
    const V b = _mm256_loadu_ps(p + 8);
    const V low = _mm256_permute2f128_ps(a, b, 0x20);
    const V high = _mm256_permute2f128_ps(a, b, 0x31);
    even = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(2, 0, 2, 0));
    odd = _mm256_shuffle_ps(low, high, _MM_SHUFFLE(3, 1, 3, 1));
  }
  // even and odd lane by lane, interleaved: the first kWidth floats in low, the rest in high.
  static void Interleave(V even, V odd, V& low, V& high) noexcept {
    const V a = _mm256_unpacklo_ps(even, odd);
    const V b = _mm256_unpackhi_ps(even, odd);
    low = _mm256_permute2f128_ps(a, b, 0x20);
    high = _mm256_permute2f128_ps(a, b, 0x31);
  }
  static void Duplicate(V v, V& low, V& high) noexcept {
    const V a = _mm256_unpacklo_ps(v, v);
    const V b = _mm256_unpackhi_ps(v, v);
    low = _mm256_permute2f128_ps(a, b, 0x20);
    high = _mm256_permute2f128_ps(a, b, 0x31);
  }
  static V Select(V mask, V a, V b) noexcept { return _mm256_blendv_ps(b, a, mask); }

  // A mask for Select only, which reads nothing but the sign.
  template <int kBit>
  static V Flag(const std::int32_t* words) noexcept {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words));
    return _mm256_castsi256_ps(kBit == 31 ? x : _mm256_slli_epi32(x, 31 - kBit));
  }

  // A block whose sources lie close together takes them from whole vectors of the tables with one
  // permutation each; a wider one gathers them one by one.
  static void Gather(const RemapTables& t, int i, V& peak, V& right, V& left) noexcept {
    const int block = i / kWidth;
    const int reach = t.blockReach[block];
    const int base = t.blockBase[block];
    const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.ownLane + i));
    const __m256i below = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.belowLane + i));
    const __m256i above = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.aboveLane + i));
    if (reach == 8) {
      peak = _mm256_permutevar8x32_ps(_mm256_loadu_ps(t.peakValue + base), own);
      right = _mm256_permutevar8x32_ps(_mm256_loadu_ps(t.rightFlank + base), below);
      left = _mm256_permutevar8x32_ps(_mm256_loadu_ps(t.leftFlank + base), above);
    } else if (reach == 16) {
      peak = Permute16(t.peakValue + base, own);
      right = Permute16(t.rightFlank + base, below);
      left = Permute16(t.leftFlank + base, above);
    } else {
      const std::int32_t* s = t.sender + i + 1;
      peak = _mm256_setr_ps(t.peakValue[s[0]], t.peakValue[s[1]], t.peakValue[s[2]], t.peakValue[s[3]],
                            t.peakValue[s[4]], t.peakValue[s[5]], t.peakValue[s[6]], t.peakValue[s[7]]);
      right = _mm256_setr_ps(t.rightFlank[s[-1]], t.rightFlank[s[0]], t.rightFlank[s[1]], t.rightFlank[s[2]],
                             t.rightFlank[s[3]], t.rightFlank[s[4]], t.rightFlank[s[5]], t.rightFlank[s[6]]);
      left = _mm256_setr_ps(t.leftFlank[s[1]], t.leftFlank[s[2]], t.leftFlank[s[3]], t.leftFlank[s[4]],
                            t.leftFlank[s[5]], t.leftFlank[s[6]], t.leftFlank[s[7]], t.leftFlank[s[8]]);
    }
  }

  // table[offset] per lane for offsets 0 to 15 (bits 0 to 3 of each word).
  static V Permute16(const float* table, __m256i words) noexcept {
    const V low = _mm256_permutevar8x32_ps(_mm256_loadu_ps(table), words);
    const V high = _mm256_permutevar8x32_ps(_mm256_loadu_ps(table + 8), words);
    return _mm256_blendv_ps(low, high, _mm256_castsi256_ps(_mm256_slli_epi32(words, 28)));
  }

  // table[index[k]] in lane k.
  static V Lookup(const float* table, const std::int32_t* index) noexcept {
    return _mm256_setr_ps(table[index[0]], table[index[1]], table[index[2]], table[index[3]], table[index[4]],
                          table[index[5]], table[index[6]], table[index[7]]);
  }
  // One correctly rounded root, as the lanes take it.
  static float Root(float x) noexcept { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x))); }
};

}  // namespace veltrane::dsp
