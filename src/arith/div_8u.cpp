// Element-by-element division of 8u vectors with a scale factor:
// dst[i] = saturate(round(src2[i] * 2^-sf / src1[i])), sf from -15 to 8.
//
// The scale factor multiplies one operand by a power of two: the divisor by
// 2^sf when sf >= 0 (at most 255 << 8), the dividend by 2^-sf otherwise (at
// most 255 << 15).
// Both stay exact in single precision, and one single-precision division per
// element gives the quotient rounded half to even (see div_int.h).
#include "arith/div_avx_int.h"
#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

inline Vxa8u div_one_8u(Vxa8u d, Vxa8u n, int sf, int& flag) {
  if (d == 0) {
    flag = 1;
    return div::zero_divisor_8u(n);
  }
  const float num = sf < 0 ? float(int(n) << -sf) : float(n);
  const float den = sf > 0 ? float(int(d) << sf) : float(d);
  return saturate_to<Vxa8u>(div::cvt_f32(num / den));
}

// Eight elements per step; returns the number of elements done.
template <bool Scaled>
int div_8u_steps(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len, int sf, int& flag) {
  const __m128i zero = _mm_setzero_si128();
  const float fn = div::pow2_f32(sf < 0 ? -sf : 0), fd = div::pow2_f32(sf > 0 ? sf : 0);
  int i = 0;
#if VXA_LEVEL_ID == 4
  i = div::align_head(pDst, len, [&](int j) { pDst[j] = div_one_8u(pSrc1[j], pSrc2[j], sf, flag); });
  for (; i + 32 <= len; i += 32)
    if (div::block32_8u<Scaled>(pSrc1 + i, pSrc2 + i, pDst + i, fn, fd)) flag = 1;
#endif
  for (; i + 8 <= len; i += 8) {
    const __m128i d16 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc1 + i)), zero);
    const __m128i n8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pSrc2 + i));
    const __m128i n16 = _mm_unpacklo_epi8(n8, zero);
    const __m128i z16 = _mm_cmpeq_epi16(d16, zero);
    const __m128i d1 = _mm_sub_epi16(d16, z16);  // zero divisors divide by 1; replaced below
    __m128i k0, k1;
    div::quotient8_f32<Scaled, false>(_mm_unpacklo_epi16(n16, zero), _mm_unpackhi_epi16(n16, zero),
                                      _mm_unpacklo_epi16(d1, zero), _mm_unpackhi_epi16(d1, zero), fn, fd, 0.f,
                                      k0, k1);
    const __m128i r16 = _mm_packs_epi32(k0, k1);
    __m128i r8 = _mm_packus_epi16(r16, r16);
    if (_mm_movemask_epi8(z16)) {
      flag = 1;
      const __m128i z8 = _mm_packs_epi16(z16, z16);
      const __m128i full = _mm_andnot_si128(_mm_cmpeq_epi8(n8, zero), z8);
      r8 = _mm_or_si128(_mm_andnot_si128(z8, r8), full);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(pDst + i), r8);
  }
  return i;
}

int div_8u(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len, int sf) {
  int flag = 0;
  int i = sf == 0 ? div_8u_steps<false>(pSrc1, pSrc2, pDst, len, sf, flag)
                  : div_8u_steps<true>(pSrc1, pSrc2, pDst, len, sf, flag);
  for (; i < len; ++i) pDst[i] = div_one_8u(pSrc1[i], pSrc2[i], sf, flag);
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" int VXA_LEVEL_NAME(ownvxasDiv_8u)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst,
                                            int len, int scaleFactor) {
  return vxa::VXA_PREFIX::div_8u(pSrc1, pSrc2, pDst, len, scaleFactor);
}
