// Integer-image elements as the integer-image filters read and write them:
// row distances in whole elements, elements widened exactly to 32-bit lanes,
// and float and double sums rounded to the nearest integer (ties to even)
// and saturated. The integer-image convolution and the integer row filters
// both use them (their direct paths and their AVX passes); they keep the
// convolution's namespace.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace f32i {

// Bytes between rows as the band code counts them: whole elements of T, the
// step divided by the element size with the remainder dropped.
template <class T>
inline int64_t elem_row_bytes(int32_t step) {
  constexpr int shift = sizeof(T) == 1 ? 0 : (sizeof(T) == 2 ? 1 : 2);
  return int64_t(step >> shift) * int64_t(sizeof(T));
}

// A float sum to D: saturation first, then the nearest integer with the tie
// found through double (n - acc in float is exactly one half when acc lay
// halfway, and the odd n steps back to the even neighbour). Values in
// [-0.5, 0.5] and NaN give 0.
template <class D>
inline D round_sum_to(float acc) {
  constexpr D dmax = std::numeric_limits<D>::max();
  constexpr D dmin = std::numeric_limits<D>::min();
  constexpr float hi = float(dmax), lo = float(dmin);
  if (acc >= hi) return dmax;
  if (lo >= acc) return dmin;
  if (acc > 0.5f) {
    int32_t n = int32_t(double(acc) + 0.5);
    if (float(n) - acc == 0.5f && (n & 1)) --n;
    return D(n);
  }
  if (acc < -0.5f) {
    int32_t n = int32_t(double(acc) - 0.5);
    if (float(n) - acc == -0.5f && (n & 1)) ++n;
    return D(n);
  }
  return D(0);
}

// A double sum to 32s, the same rule in double.
inline int32_t round_sum_to_32s(double x) {
  if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  if (x > 0.5) {
    int64_t n = int64_t(x + 0.5);
    if (double(n) - x == 0.5 && (n & 1)) --n;
    return int32_t(n);
  }
  if (x < -0.5) {
    int64_t n = int64_t(x - 0.5);
    if (double(n) - x == -0.5 && (n & 1)) ++n;
    return int32_t(n);
  }
  return 0;
}

template <class Acc, class D>
inline D round_acc(Acc a) {
  if constexpr (std::is_same_v<Acc, double>)
    return round_sum_to_32s(a);
  else
    return round_sum_to<D>(a);
}

// Four consecutive elements of S at p (any address) as 32-bit lanes.
template <class S>
inline __m128i widen4(const uint8_t* p) {
  const __m128i z = _mm_setzero_si128();
  if constexpr (sizeof(S) == 1) {
    __m128i v = _mm_cvtsi32_si128(ld<int32_t>(p));
    if constexpr (std::is_signed_v<S>) {
      v = _mm_unpacklo_epi8(v, v);
      return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 24);
    } else {
      return _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, z), z);
    }
  } else if constexpr (sizeof(S) == 2) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if constexpr (std::is_signed_v<S>)
      return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    else
      return _mm_unpacklo_epi16(v, z);
  } else {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
}

// Eight consecutive 8- or 16-bit elements as two groups of 32-bit lanes.
template <class S>
inline void widen8(const uint8_t* p, __m128i& lo, __m128i& hi) {
  static_assert(sizeof(S) <= 2);
  const __m128i z = _mm_setzero_si128();
  __m128i w;
  if constexpr (sizeof(S) == 1) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    w = std::is_signed_v<S> ? _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8) : _mm_unpacklo_epi8(v, z);
  } else {
    w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  }
  if constexpr (std::is_signed_v<S>) {
    lo = _mm_srai_epi32(_mm_unpacklo_epi16(w, w), 16);
    hi = _mm_srai_epi32(_mm_unpackhi_epi16(w, w), 16);
  } else {
    lo = _mm_unpacklo_epi16(w, z);
    hi = _mm_unpackhi_epi16(w, z);
  }
}

}  // namespace f32i
VXA_NS_END
