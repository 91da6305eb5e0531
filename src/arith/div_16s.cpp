// Element-by-element division of 16s vectors with a scale factor:
// dst[i] = saturate(round(src2[i] * 2^-sf / src1[i])), sf from -30 to 15.
//
// From -5 up the scale factor multiplies one operand by a power of two (the
// divisor by 2^sf, at most 2^30; the dividend by 2^-sf, at most 2^20), both
// exact in single precision, and the quotient is one single-precision division.
// Below -5 the dividend would need more bits than a float holds: the quotient
// is then one double division by the exactly scaled divisor d * 2^sf.
#include <smmintrin.h>

#include "arith/div_avx_int.h"
#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

constexpr int kFloatPathMin = -5;

inline Vxa16s div_one_16s(int d, int n, int sf, int& flag) {
  if (d == 0) {
    flag = 1;
    return div::zero_divisor_16s(n);
  }
  if (sf < kFloatPathMin) {
    const double q = double(n) / (double(d) * div::pow2_f64(sf));
    return Vxa16s(div::cvt_f64(q < -32768.0 ? -32768.0 : (q > 32767.0 ? 32767.0 : q)));
  }
  const float num = sf < 0 ? float(n * (1 << -sf)) : float(n);
  const float den = sf > 0 ? float(d * (1 << sf)) : float(d);
  return saturate_to<Vxa16s>(div::cvt_f32(num / den));
}

// Sign-extends the low or high four 16-bit lanes to 32 bits.
inline __m128i widen_lo(__m128i v) {
  if constexpr (kHasSse41) return _mm_cvtepi16_epi32(v);
  else return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}
inline __m128i widen_hi(__m128i v) {
  if constexpr (kHasSse41) return _mm_cvtepi16_epi32(_mm_srli_si128(v, 8));
  else return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
}

// Eight elements per step, single precision when FloatPath, else double;
// returns the number of elements done.
template <bool FloatPath, bool Scaled>
int div_16s_steps(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len, int sf, int& flag) {
  const __m128i zero = _mm_setzero_si128();
  const float fn = div::pow2_f32(sf < 0 && FloatPath ? -sf : 0), fd = div::pow2_f32(sf > 0 ? sf : 0);
  const double dscale = FloatPath ? 1.0 : div::pow2_f64(sf);
  int i = 0;
#if VXA_LEVEL_ID == 4
  if constexpr (FloatPath) {
    i = div::align_head(pDst, len, [&](int j) {
      div::put(pDst, j, div_one_16s(div::get(pSrc1, j), div::get(pSrc2, j), sf, flag));
    });
    for (; i + 16 <= len; i += 16)
      if (div::block16_16s<Scaled>(pSrc1 + i, pSrc2 + i, pDst + i, fn, fd)) flag = 1;
  }
#endif
  for (; i + 8 <= len; i += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc1 + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc2 + i));
    const __m128i z = _mm_cmpeq_epi16(d, zero);
    const __m128i d1 = _mm_sub_epi16(d, z);  // zero divisors divide by 1; replaced below
    const __m128i n0 = widen_lo(n), n1 = widen_hi(n);
    __m128i k0, k1;
    if constexpr (FloatPath) {
      div::quotient8_f32<Scaled, false>(n0, n1, widen_lo(d1), widen_hi(d1), fn, fd, 0.f, k0, k1);
    } else {
      k0 = div::quotient4_f64(n0, widen_lo(d1), dscale, -32768.0, 32767.0);
      k1 = div::quotient4_f64(n1, widen_hi(d1), dscale, -32768.0, 32767.0);
    }
    if (_mm_movemask_epi8(z)) {
      flag = 1;
      // n << 16 saturates to the zero-divisor result: 32767, -32768 or 0.
      const __m128i z0 = widen_lo(z), z1 = widen_hi(z);
      k0 = _mm_or_si128(_mm_andnot_si128(z0, k0), _mm_and_si128(z0, _mm_slli_epi32(n0, 16)));
      k1 = _mm_or_si128(_mm_andnot_si128(z1, k1), _mm_and_si128(z1, _mm_slli_epi32(n1, 16)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), _mm_packs_epi32(k0, k1));
  }
  return i;
}

int div_16s(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len, int sf) {
  int flag = 0;
  int i = sf < kFloatPathMin ? div_16s_steps<false, false>(pSrc1, pSrc2, pDst, len, sf, flag)
          : sf == 0          ? div_16s_steps<true, false>(pSrc1, pSrc2, pDst, len, sf, flag)
                             : div_16s_steps<true, true>(pSrc1, pSrc2, pDst, len, sf, flag);
  for (; i < len; ++i) div::put(pDst, i, div_one_16s(div::get(pSrc1, i), div::get(pSrc2, i), sf, flag));
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" int VXA_LEVEL_NAME(ownvxasDiv_16s)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst,
                                             int len, int scaleFactor) {
  return vxa::VXA_PREFIX::div_16s(pSrc1, pSrc2, pDst, len, scaleFactor);
}
