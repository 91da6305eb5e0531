// Integer division blocks of the AVX level, done entirely in 256-bit float
// registers (the level has no 256-bit integer instructions).
//
// Instead of widening the elements with shuffles, each 32-bit lane of a
// 256-bit load is split by masks: the element in the low bits, and the ones
// above it taken in place, as multiples of 2^8 (bytes) or 2^16 (16-bit
// values). Divisor and dividend of one element carry the same power of two,
// so the single-precision quotient is exactly the one of the unscaled
// operands. The rounded quotients are put back in place the same way
// (multiplied by their power of two, converted and OR-ed together), so the
// results equal those of the one-element routines bit for bit.
#pragma once

#if VXA_LEVEL_ID == 4
#include <immintrin.h>

#include <cstdint>

#include "common/level.h"

VXA_NS_BEGIN
namespace div {

inline __m256 bits_ps(uint32_t b) { return _mm256_castsi256_ps(_mm256_set1_epi32(int(b))); }
inline __m256 to_float(__m256 maskedBits) { return _mm256_cvtepi32_ps(_mm256_castps_si256(maskedBits)); }
// Masked bits that reach the top bit of their lane, as an unsigned value:
// with the top bit flipped they convert as that value minus 2^31, exactly.
inline __m256 to_float_unsigned(__m256 maskedBits) {
  return _mm256_add_ps(to_float(_mm256_xor_ps(maskedBits, bits_ps(0x80000000u))), _mm256_set1_ps(2147483648.f));
}
// A value v of the low 16 bits as a float: 2^23 + v with the bits OR-ed in.
inline __m256 low16_unsigned(__m256 x) {
  const __m256 magic = _mm256_set1_ps(8388608.f);
  return _mm256_sub_ps(_mm256_or_ps(_mm256_and_ps(x, bits_ps(0xFFFFu)), magic), magic);
}
inline __m256 low16_signed(__m256 x) {
  const __m256 b = _mm256_or_ps(_mm256_xor_ps(_mm256_and_ps(x, bits_ps(0xFFFFu)), bits_ps(0x8000u)), bits_ps(0x4B000000u));
  return _mm256_sub_ps(b, _mm256_set1_ps(8388608.f + 32768.f));
}
inline __m256 round_cur(__m256 q) { return _mm256_round_ps(q, _MM_FROUND_CUR_DIRECTION); }

// Quotient of one group: zero divisors (lanes z, when any) divide by 1 and
// then take n * 2^20, which saturates to the type's zero-divisor result.
template <bool Scaled>
inline __m256 group_quotient(__m256 n, __m256 d, float fn, float fd, bool anyZero) {
  __m256 z;
  if (anyZero) {
    z = _mm256_cmp_ps(d, _mm256_setzero_ps(), _CMP_EQ_OQ);
    d = _mm256_blendv_ps(d, _mm256_set1_ps(1.f), z);
  }
  if constexpr (Scaled) {
    n = _mm256_mul_ps(n, _mm256_set1_ps(fn));
    d = _mm256_mul_ps(d, _mm256_set1_ps(fd));
  }
  __m256 q = _mm256_div_ps(n, d);
  if (anyZero) q = _mm256_blendv_ps(q, _mm256_mul_ps(n, _mm256_set1_ps(1048576.f)), z);
  return q;
}

// 32 elements of 8u; returns true when a divisor was zero.
template <bool Scaled>
inline bool block32_8u(const uint8_t* pD, const uint8_t* pN, uint8_t* pDst, float fn, float fd) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i z = _mm_or_si128(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pD)), zero),
                                 _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pD + 16)), zero));
  const bool anyZero = _mm_movemask_epi8(z) != 0;
  const __m256 xd = _mm256_loadu_ps(reinterpret_cast<const float*>(pD));
  const __m256 xn = _mm256_loadu_ps(reinterpret_cast<const float*>(pN));
  __m256 out = _mm256_setzero_ps();
  for (int j = 0; j < 4; ++j) {
    const __m256 m = bits_ps(0xFFu << (8 * j));
    __m256 d, n;
    if (j == 3) {
      d = to_float_unsigned(_mm256_and_ps(xd, m));
      n = to_float_unsigned(_mm256_and_ps(xn, m));
    } else {
      d = to_float(_mm256_and_ps(xd, m));
      n = to_float(_mm256_and_ps(xn, m));
    }
    __m256 q = _mm256_min_ps(group_quotient<Scaled>(n, d, fn, fd, anyZero), _mm256_set1_ps(255.f));
    q = round_cur(q);
    if (j == 3) {
      // (k - 128) * 2^24 stays inside the 32-bit range; the top bit is put back.
      q = _mm256_mul_ps(_mm256_sub_ps(q, _mm256_set1_ps(128.f)), _mm256_set1_ps(16777216.f));
      out = _mm256_or_ps(out, _mm256_xor_ps(_mm256_castsi256_ps(_mm256_cvtps_epi32(q)), bits_ps(0x80000000u)));
    } else {
      if (j > 0) q = _mm256_mul_ps(q, _mm256_set1_ps(float(1u << (8 * j))));
      out = _mm256_or_ps(out, _mm256_castsi256_ps(_mm256_cvtps_epi32(q)));
    }
  }
  _mm256_storeu_ps(reinterpret_cast<float*>(pDst), out);
  return anyZero;
}

// Whether any of 16 16-bit divisors is zero.
inline bool any_zero16(const void* p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i* q = static_cast<const __m128i*>(p);
  return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(_mm_loadu_si128(q), zero),
                                        _mm_cmpeq_epi16(_mm_loadu_si128(q + 1), zero))) != 0;
}

// 16 elements of 16s (single-precision scale factors); true on a zero divisor.
template <bool Scaled>
inline bool block16_16s(const int16_t* pD, const int16_t* pN, int16_t* pDst, float fn, float fd) {
  const bool anyZero = any_zero16(pD);
  const __m256 xd = _mm256_loadu_ps(reinterpret_cast<const float*>(pD));
  const __m256 xn = _mm256_loadu_ps(reinterpret_cast<const float*>(pN));
  const __m256 hiMask = bits_ps(0xFFFF0000u);
  const __m256 lo = _mm256_set1_ps(-32768.f), hi = _mm256_set1_ps(32767.f);
  auto rounded = [&](__m256 n, __m256 d) {
    const __m256 q = group_quotient<Scaled>(n, d, fn, fd, anyZero);
    return round_cur(_mm256_min_ps(_mm256_max_ps(q, lo), hi));
  };
  const __m256 qEven = rounded(low16_signed(xn), low16_signed(xd));
  const __m256 qOdd = rounded(to_float(_mm256_and_ps(xn, hiMask)), to_float(_mm256_and_ps(xd, hiMask)));
  const __m256 even = _mm256_and_ps(_mm256_castsi256_ps(_mm256_cvtps_epi32(qEven)), bits_ps(0xFFFFu));
  const __m256 odd = _mm256_castsi256_ps(_mm256_cvtps_epi32(_mm256_mul_ps(qOdd, _mm256_set1_ps(65536.f))));
  _mm256_storeu_ps(reinterpret_cast<float*>(pDst), _mm256_or_ps(even, odd));
  return anyZero;
}

// 16 elements of 16u (single-precision scale factors); true on a zero
// divisor. The even and odd elements are taken from their lanes with masks
// and put back by scaling, without shuffles (the shuffle units are the
// narrow part of this loop). A quotient needs no minimum when it cannot
// exceed 65535 (Clamp false: a scale factor of 0 or more and no zero
// divisor, so N <= 65535 and D >= 1). The even quotients convert directly
// (the conversion rounds by the current mode, as rounding first did); the
// odd ones are rounded before they are scaled into place.
// Stream: non-temporal stores to a 32-byte-aligned destination.
template <bool Scaled, bool Clamp, bool Stream>
inline bool block16_16u(const uint16_t* pD, const uint16_t* pN, uint16_t* pDst, float fn, float fd) {
  const bool anyZero = any_zero16(pD);
  const __m256 xd = _mm256_loadu_ps(reinterpret_cast<const float*>(pD));
  const __m256 xn = _mm256_loadu_ps(reinterpret_cast<const float*>(pN));
  const __m256 hiMask = bits_ps(0xFFFF0000u), top = _mm256_set1_ps(65535.f);
  auto quotient = [&](__m256 n, __m256 d) {
    const __m256 q = group_quotient<Scaled>(n, d, fn, fd, anyZero);
    return (Clamp || anyZero) ? _mm256_min_ps(q, top) : q;
  };
  const __m256 qEven = quotient(low16_unsigned(xn), low16_unsigned(xd));
  const __m256 qOdd = round_cur(
      quotient(to_float_unsigned(_mm256_and_ps(xn, hiMask)), to_float_unsigned(_mm256_and_ps(xd, hiMask))));
  const __m256 even = _mm256_castsi256_ps(_mm256_cvtps_epi32(qEven));
  // (k - 32768) * 2^16 stays inside the 32-bit range; the top bit is put back.
  const __m256 odd = _mm256_xor_ps(
      _mm256_castsi256_ps(_mm256_cvtps_epi32(_mm256_mul_ps(_mm256_sub_ps(qOdd, _mm256_set1_ps(32768.f)),
                                                           _mm256_set1_ps(65536.f)))),
      bits_ps(0x80000000u));
  const __m256 r = _mm256_or_ps(even, odd);
  if constexpr (Stream) _mm256_stream_ps(reinterpret_cast<float*>(pDst), r);
  else _mm256_storeu_ps(reinterpret_cast<float*>(pDst), r);
  return anyZero;
}

}  // namespace div
VXA_NS_END
#endif
