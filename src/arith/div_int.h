// Pieces shared by the integer division kernels and their callers: the
// results of a zero divisor per type and the packed quotient of eight 32-bit
// lanes.
//
// The packed quotient is the true division of the two values converted to
// single (or double) precision, converted back by the current rounding mode,
// exactly what the one-element routines do. Because no operand of these
// kernels needs more than 23 significant bits and no quotient lies closer to
// an exact half than half a unit in its last place, that one rounding never
// moves a quotient across or onto a half: under the default mode every lane
// is the exact quotient rounded half to even, at every level and on every
// processor (a reciprocal estimate would make exact halves depend on the
// processor's estimate table).
#pragma once

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "common/rounding.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace div {

// A zero divisor saturates by the sign of the dividend; 0 / 0 gives 0.
inline Vxa8u zero_divisor_8u(Vxa8u n) { return n != 0 ? 255 : 0; }
inline Vxa16u zero_divisor_16u(Vxa16u n) { return n != 0 ? 65535 : 0; }
inline Vxa16s zero_divisor_16s(int n) { return n > 0 ? 32767 : (n < 0 ? -32768 : 0); }

// cvt(float(n) * fn / (float(d) * fd)) for eight 32-bit lanes (n0/d0 lanes
// 0-3, n1/d1 lanes 4-7), optionally after min(q, hi). fn and fd are powers of
// two applied only when Scaled, so the scaled operands are exact; the
// divisors are non-zero.
template <bool Scaled, bool Clamp>
inline void quotient8_f32(__m128i n0, __m128i n1, __m128i d0, __m128i d1, float fn, float fd, float hi,
                          __m128i& k0, __m128i& k1) {
#if VXA_LEVEL_ID == 4
  __m256 n = _mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(n0), n1, 1));
  __m256 d = _mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(d0), d1, 1));
  if constexpr (Scaled) {
    n = _mm256_mul_ps(n, _mm256_set1_ps(fn));
    d = _mm256_mul_ps(d, _mm256_set1_ps(fd));
  }
  __m256 q = _mm256_div_ps(n, d);
  if constexpr (Clamp) q = _mm256_min_ps(q, _mm256_set1_ps(hi));
  const __m256i k = _mm256_cvtps_epi32(q);
  k0 = _mm256_castsi256_si128(k);
  k1 = _mm256_extractf128_si256(k, 1);
#else
  __m128 na = _mm_cvtepi32_ps(n0), nb = _mm_cvtepi32_ps(n1);
  __m128 da = _mm_cvtepi32_ps(d0), db = _mm_cvtepi32_ps(d1);
  if constexpr (Scaled) {
    const __m128 sn = _mm_set1_ps(fn), sd = _mm_set1_ps(fd);
    na = _mm_mul_ps(na, sn);
    nb = _mm_mul_ps(nb, sn);
    da = _mm_mul_ps(da, sd);
    db = _mm_mul_ps(db, sd);
  }
  __m128 q0 = _mm_div_ps(na, da), q1 = _mm_div_ps(nb, db);
  if constexpr (Clamp) {
    q0 = _mm_min_ps(q0, _mm_set1_ps(hi));
    q1 = _mm_min_ps(q1, _mm_set1_ps(hi));
  }
  k0 = _mm_cvtps_epi32(q0);
  k1 = _mm_cvtps_epi32(q1);
#endif
}

// cvt(clamp(double(n) / (double(d) * dscale), lo, hi)) for four 32-bit lanes;
// dscale is a power of two, so the scaled divisor is exact and the quotient
// carries one rounding.
inline __m128i quotient4_f64(__m128i n, __m128i d, double dscale, double lo, double hi) {
#if VXA_LEVEL_ID == 4
  const __m256d dd = _mm256_mul_pd(_mm256_cvtepi32_pd(d), _mm256_set1_pd(dscale));
  __m256d q = _mm256_div_pd(_mm256_cvtepi32_pd(n), dd);
  q = _mm256_min_pd(_mm256_max_pd(q, _mm256_set1_pd(lo)), _mm256_set1_pd(hi));
  return _mm256_cvtpd_epi32(q);
#else
  const __m128d s = _mm_set1_pd(dscale), l = _mm_set1_pd(lo), h = _mm_set1_pd(hi);
  const __m128i nh = _mm_shuffle_epi32(n, 0xEE), dh = _mm_shuffle_epi32(d, 0xEE);
  __m128d q0 = _mm_div_pd(_mm_cvtepi32_pd(n), _mm_mul_pd(_mm_cvtepi32_pd(d), s));
  __m128d q1 = _mm_div_pd(_mm_cvtepi32_pd(nh), _mm_mul_pd(_mm_cvtepi32_pd(dh), s));
  q0 = _mm_min_pd(_mm_max_pd(q0, l), h);
  q1 = _mm_min_pd(_mm_max_pd(q1, l), h);
  return _mm_unpacklo_epi64(_mm_cvtpd_epi32(q0), _mm_cvtpd_epi32(q1));
#endif
}

// Element access for vectors that need not be aligned to their element size
// (several kernels accept any destination address, odd ones included).
using VXA_PREFIX::get;
using VXA_PREFIX::put;

// The AVX blocks start at a 32-byte destination boundary (for a destination
// at an odd address, one byte past it), since split stores cost more: the
// elements before it go one by one through one(i). Returns the count done.
template <class T, class One>
inline int align_head(const T* pDst, int len, One one) {
  constexpr uintptr_t mask = 31 & ~uintptr_t(sizeof(T) - 1);
  int i = 0;
  if (len >= 64)
    for (; i < len && (reinterpret_cast<uintptr_t>(pDst + i) & mask) != 0; ++i) one(i);
  return i;
}

// Scalar conversions by the current rounding mode, as the packed ones.
inline int32_t cvt_f32(float q) { return _mm_cvtss_si32(_mm_set_ss(q)); }
inline int32_t cvt_f64(double q) { return _mm_cvtsd_si32(_mm_set_sd(q)); }

// 2^e as a double, built from its bit pattern (|e| <= 1022).
inline double pow2_f64(int e) {
  const uint64_t bits = uint64_t(1023 + e) << 52;
  double r;
  __builtin_memcpy(&r, &bits, sizeof r);
  return r;
}
// 2^e as a float, from its bit pattern (|e| <= 126).
inline float pow2_f32(int e) {
  const uint32_t bits = uint32_t(127 + e) << 23;
  float r;
  __builtin_memcpy(&r, &bits, sizeof r);
  return r;
}

}  // namespace div

// The 16u division kernel of one row (scale factors -31 to 16); stream: the
// blocks store with non-temporal stores where the destination allows
// (unfenced: the caller fences), with the same results.
int div_16u_row(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int len, int sf, bool stream);

VXA_NS_END
