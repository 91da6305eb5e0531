// Eight-lane single-precision operations for the float division kernels:
// one 256-bit register at the AVX level, two 128-bit halves below it.
#pragma once

#include <cstdint>
#include <xmmintrin.h>
#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#elif VXA_LEVEL_ID == 3
#include <smmintrin.h>
#endif

#include "common/level.h"

VXA_NS_BEGIN
namespace div {

#if VXA_LEVEL_ID == 4
struct F8 {
  __m256 v;
};
inline F8 load8(const float* p) { return {_mm256_loadu_ps(p)}; }
inline void store8(float* p, F8 a) { _mm256_storeu_ps(p, a.v); }
// Non-temporal store to a 32-byte-aligned address.
inline void stream8(float* p, F8 a) { _mm256_stream_ps(p, a.v); }
inline F8 set8(float x) { return {_mm256_set1_ps(x)}; }
inline F8 operator+(F8 a, F8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline F8 operator-(F8 a, F8 b) { return {_mm256_sub_ps(a.v, b.v)}; }
inline F8 operator*(F8 a, F8 b) { return {_mm256_mul_ps(a.v, b.v)}; }
inline F8 operator/(F8 a, F8 b) { return {_mm256_div_ps(a.v, b.v)}; }
inline F8 operator&(F8 a, F8 b) { return {_mm256_and_ps(a.v, b.v)}; }
inline F8 operator|(F8 a, F8 b) { return {_mm256_or_ps(a.v, b.v)}; }
inline F8 andnot(F8 a, F8 b) { return {_mm256_andnot_ps(a.v, b.v)}; }  // ~a & b
inline F8 rcp(F8 a) { return {_mm256_rcp_ps(a.v)}; }
inline F8 eq(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_EQ_OQ)}; }
inline F8 gt(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GT_OQ)}; }
inline F8 lt(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ)}; }
inline F8 ge(F8 a, F8 b) { return {_mm256_cmp_ps(a.v, b.v, _CMP_GE_OQ)}; }
inline int mask(F8 a) { return _mm256_movemask_ps(a.v); }
#else
struct F8 {
  __m128 lo, hi;
};
inline F8 load8(const float* p) { return {_mm_loadu_ps(p), _mm_loadu_ps(p + 4)}; }
inline void store8(float* p, F8 a) {
  _mm_storeu_ps(p, a.lo);
  _mm_storeu_ps(p + 4, a.hi);
}
// Non-temporal stores to a 16-byte-aligned address.
inline void stream8(float* p, F8 a) {
  _mm_stream_ps(p, a.lo);
  _mm_stream_ps(p + 4, a.hi);
}
inline F8 set8(float x) { return {_mm_set1_ps(x), _mm_set1_ps(x)}; }
#define VXA_F8_OP(expr) \
  { expr(a.lo, b.lo), expr(a.hi, b.hi) }
inline F8 operator+(F8 a, F8 b) { return VXA_F8_OP(_mm_add_ps); }
inline F8 operator-(F8 a, F8 b) { return VXA_F8_OP(_mm_sub_ps); }
inline F8 operator*(F8 a, F8 b) { return VXA_F8_OP(_mm_mul_ps); }
inline F8 operator/(F8 a, F8 b) { return VXA_F8_OP(_mm_div_ps); }
inline F8 operator&(F8 a, F8 b) { return VXA_F8_OP(_mm_and_ps); }
inline F8 operator|(F8 a, F8 b) { return VXA_F8_OP(_mm_or_ps); }
inline F8 andnot(F8 a, F8 b) { return VXA_F8_OP(_mm_andnot_ps); }
inline F8 eq(F8 a, F8 b) { return VXA_F8_OP(_mm_cmpeq_ps); }
inline F8 gt(F8 a, F8 b) { return VXA_F8_OP(_mm_cmpgt_ps); }
inline F8 lt(F8 a, F8 b) { return VXA_F8_OP(_mm_cmplt_ps); }
inline F8 ge(F8 a, F8 b) { return VXA_F8_OP(_mm_cmpge_ps); }
#undef VXA_F8_OP
inline F8 rcp(F8 a) { return {_mm_rcp_ps(a.lo), _mm_rcp_ps(a.hi)}; }
inline int mask(F8 a) { return _mm_movemask_ps(a.lo) | (_mm_movemask_ps(a.hi) << 4); }
#endif

inline F8 bits8(uint32_t b) {
  float f;
  __builtin_memcpy(&f, &b, sizeof f);
  return set8(f);
}
// Stores the body's eight results: non-temporal (to an address aligned to
// the vector) when streaming.
template <bool Stream>
inline void store_body(float* p, F8 a) {
  if constexpr (Stream) stream8(p, a);
  else store8(p, a);
}

// m ? a : b, lane by lane (m all ones or all zeros per lane): one blend
// where the level has it.
inline F8 select(F8 m, F8 a, F8 b) {
#if VXA_LEVEL_ID == 4
  return {_mm256_blendv_ps(b.v, a.v, m.v)};
#elif VXA_LEVEL_ID == 3
  return {_mm_blendv_ps(b.lo, a.lo, m.lo), _mm_blendv_ps(b.hi, a.hi, m.hi)};
#else
  return (m & a) | andnot(m, b);
#endif
}

// Lanes whose bit pattern, read as an unsigned integer, lies in [lo, hi):
// for the patterns of non-negative floats (NaNs above infinity) the same
// lanes as the ordered comparisons lo <= a < hi of the floats, also where the
// processor takes subnormal inputs as zero (their patterns lie below every
// bound used here). The SSE levels compare in integer lanes (the difference
// from lo, offset by 2^31, against a signed bound): two operations instead
// of three.
inline F8 bits_in(F8 a, uint32_t lo, uint32_t hi) {
#if VXA_LEVEL_ID == 4
  float flo, fhi;
  __builtin_memcpy(&flo, &lo, sizeof flo);
  __builtin_memcpy(&fhi, &hi, sizeof fhi);
  return ge(a, set8(flo)) & lt(a, set8(fhi));
#else
  const __m128i off = _mm_set1_epi32(int32_t(0x80000000u - lo));
  const __m128i bound = _mm_set1_epi32(int32_t(hi - lo + 0x80000000u));
  const auto half = [&](__m128 x) {
    return _mm_castsi128_ps(_mm_cmpgt_epi32(bound, _mm_add_epi32(_mm_castps_si128(x), off)));
  };
  return {half(a.lo), half(a.hi)};
#endif
}

}  // namespace div

// The float division kernel of one row; stream: the whole steps store with
// non-temporal stores (unfenced: the caller fences), with the same results.
int div_32f_row(const float* pSrc1, const float* pSrc2, float* pDst, int len, bool stream);

VXA_NS_END
