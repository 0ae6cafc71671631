#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace veltrane::dsp {

// One float at a time with the vector lanes' operations and roundings: the tails of the passes the
// lanes run, so that every element gets the same bits wherever it falls. Only what those passes use.
// One type per set of lanes, so that code compiled for AVX2 is never shared with code that runs
// without it.
template <class Vector>
struct LanesScalar {
  using V = float;
  static constexpr int kWidth = 1;

  static V Load(const float* p) noexcept { return *p; }
  static void Store(float* p, V v) noexcept { *p = v; }
  static V Broadcast(float x) noexcept { return x; }
  static V Zero() noexcept { return 0.0f; }

  static V Add(V a, V b) noexcept { return a + b; }
  static V Sub(V a, V b) noexcept { return a - b; }
  static V Mul(V a, V b) noexcept { return a * b; }
  static V Div(V a, V b) noexcept { return a / b; }
  static V Sqrt(V a) noexcept { return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(a))); }
  static V Min(V a, V b) noexcept { return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(a), _mm_set_ss(b))); }
  static V Max(V a, V b) noexcept { return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(a), _mm_set_ss(b))); }
  // Masks are all ones or all zeros, as the lanes' are.
  static V Mask(bool b) noexcept {
    const std::uint32_t bits = b ? 0xFFFFFFFFu : 0u;
    float m;
    std::memcpy(&m, &bits, sizeof m);
    return m;
  }
  static bool All(V mask) noexcept { return (_mm_movemask_ps(_mm_set_ss(mask)) & 1) != 0; }
  static V Greater(V a, V b) noexcept { return Mask(a > b); }
  static V GreaterEqual(V a, V b) noexcept { return Mask(a >= b); }
  static V Less(V a, V b) noexcept { return Mask(a < b); }
  static V LessEqual(V a, V b) noexcept { return Mask(a <= b); }
  static V And(V a, V b) noexcept { return _mm_cvtss_f32(_mm_and_ps(_mm_set_ss(a), _mm_set_ss(b))); }
  static V AndNot(V a, V b) noexcept { return _mm_cvtss_f32(_mm_andnot_ps(_mm_set_ss(a), _mm_set_ss(b))); }
  static V Or(V a, V b) noexcept { return _mm_cvtss_f32(_mm_or_ps(_mm_set_ss(a), _mm_set_ss(b))); }
  static V Xor(V a, V b) noexcept { return _mm_cvtss_f32(_mm_xor_ps(_mm_set_ss(a), _mm_set_ss(b))); }
  static V Select(V mask, V a, V b) noexcept {
    std::uint32_t bits;
    std::memcpy(&bits, &mask, sizeof bits);
    return (bits >> 31) != 0 ? a : b;
  }
  static V Nearest(V x) noexcept { return static_cast<float>(_mm_cvtss_si32(_mm_set_ss(x))); }
  // Rounded towards zero.
  static V Truncate(V x) noexcept { return static_cast<float>(_mm_cvttss_si32(_mm_set_ss(x))); }
  template <int kBit>
  static V Bit(V whole) noexcept {
    return Mask(((static_cast<std::uint32_t>(_mm_cvtss_si32(_mm_set_ss(whole))) >> kBit) & 1u) != 0);
  }
  static V LoadWhole(const std::int32_t* p) noexcept { return static_cast<float>(*p); }
  static void StoreWhole(std::int32_t* p, V whole) noexcept { *p = _mm_cvttss_si32(_mm_set_ss(whole)); }
  template <int kStride>
  static void GatherPairs(const float* base, const std::int32_t* index, V& first, V& second) noexcept {
    first = base[kStride * *index];
    second = base[kStride * *index + 1];
  }
};

}  // namespace veltrane::dsp
