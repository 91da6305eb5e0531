// Per-element and per-vector absolute difference of 8u, 16u and float lanes.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN

template <class T>
struct AbsDiffOp;

// Integer lanes: sat_sub(a, b) + sat_sub(b, a); one term is always 0.
template <>
struct AbsDiffOp<Vxa8u> {
  static __m128i vec(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu8(a, b), _mm_subs_epu8(b, a)); }
  static Vxa8u one(Vxa8u a, Vxa8u b) { return Vxa8u(a > b ? a - b : b - a); }
  static __m128i splat(Vxa8u v) { return _mm_set1_epi8(char(v)); }
};

template <>
struct AbsDiffOp<Vxa16u> {
  static __m128i vec(__m128i a, __m128i b) { return _mm_or_si128(_mm_subs_epu16(a, b), _mm_subs_epu16(b, a)); }
  static Vxa16u one(Vxa16u a, Vxa16u b) { return Vxa16u(a > b ? a - b : b - a); }
  static __m128i splat(Vxa16u v) { return _mm_set1_epi16(short(v)); }
};

// Float lanes: the single-precision difference with its sign bit cleared
// (NaNs keep their payload, a zero difference is +0).
template <>
struct AbsDiffOp<Vxa32f> {
  static __m128i vec(__m128i a, __m128i b) {
    const __m128 d = _mm_sub_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b));
    return _mm_and_si128(_mm_castps_si128(d), _mm_set1_epi32(0x7FFFFFFF));
  }
  static Vxa32f one(Vxa32f a, Vxa32f b) { return std::fabs(a - b); }
  static __m128i splat(Vxa32f v) { return _mm_castps_si128(_mm_set1_ps(v)); }
};

VXA_NS_END
