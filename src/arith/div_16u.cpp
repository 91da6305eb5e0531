// Element-by-element division of 16u rows with a scale factor, the row kernel
// of the 16u image division: dst[i] = min(round(src2[i] * 2^-sf / src1[i]),
// 65535), sf from -31 to 16.
//
// From -4 to 15 the scale factor multiplies one operand by a power of two
// (the divisor by 2^sf, below 2^31; the dividend by 2^-sf, at most 2^20),
// exact in single precision, and each quotient is one single-precision division. At 16
// and below -4 the element is done in double precision with the exact factor
// 2^-sf, one element at a time: those scale factors are rare.
#include <smmintrin.h>

#include "arith/div_avx_int.h"
#include "arith/div_int.h"
#include "vxakit/arith_div.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_NS_BEGIN
namespace {

inline bool float_range(int sf) { return sf >= -4 && sf <= 15; }

inline Vxa16u div_one_16u(unsigned d, unsigned n, int sf, int& flag) {
  if (d == 0) {
    flag = 1;
    return div::zero_divisor_16u(Vxa16u(n));
  }
  if (n == 0) return 0;
  if (!float_range(sf)) {
    const double q = (double(n) * div::pow2_f64(-sf)) / double(d);
    return Vxa16u(div::cvt_f64(q < 65535.0 ? q : 65535.0));
  }
  const float num = sf < 0 ? float(n << -sf) : float(n);
  const float den = sf > 0 ? float(d << sf) : float(d);
  const float q = num / den;
  return Vxa16u(div::cvt_f32(q < 65535.f ? q : 65535.f));
}

#if VXA_LEVEL_ID == 4
// Blocks of 16 from i on while they last; returns where they end.
template <bool Scaled, bool Clamp, bool Stream>
int blocks16(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int i, int len, float fn, float fd,
             int& flag) {
  for (; i + 16 <= len; i += 16)
    if (div::block16_16u<Scaled, Clamp, Stream>(pSrc1 + i, pSrc2 + i, pDst + i, fn, fd)) flag = 1;
  return i;
}
#endif

// Eight elements per step (scale factors -4 to 15); returns the number done.
// stream: the blocks of the AVX level store with non-temporal stores where
// the head has brought the destination to a vector boundary.
template <bool Scaled>
int div_16u_steps(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int len, int sf, int& flag,
                  bool stream) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i bias32 = _mm_set1_epi32(32768), bias16 = _mm_set1_epi16(-32768);
  const float fn = div::pow2_f32(sf < 0 ? -sf : 0), fd = div::pow2_f32(sf > 0 ? sf : 0);
  int i = 0;
#if VXA_LEVEL_ID == 4
  i = div::align_head(pDst, len, [&](int j) {
    div::put(pDst, j, div_one_16u(div::get(pSrc1, j), div::get(pSrc2, j), sf, flag));
  });
  const bool nt = stream && (reinterpret_cast<uintptr_t>(pDst + i) & 31) == 0;
  if (sf < 0)  // quotients up to 65535 * 16
    i = nt ? blocks16<true, true, true>(pSrc1, pSrc2, pDst, i, len, fn, fd, flag)
           : blocks16<true, true, false>(pSrc1, pSrc2, pDst, i, len, fn, fd, flag);
  else
    i = nt ? blocks16<Scaled, false, true>(pSrc1, pSrc2, pDst, i, len, fn, fd, flag)
           : blocks16<Scaled, false, false>(pSrc1, pSrc2, pDst, i, len, fn, fd, flag);
#else
  (void)stream;
#endif
  for (; i + 8 <= len; i += 8) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc1 + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc2 + i));
    const __m128i z = _mm_cmpeq_epi16(d, zero);
    const __m128i d1 = _mm_sub_epi16(d, z);  // zero divisors divide by 1; replaced below
    __m128i k0, k1;
    div::quotient8_f32<Scaled, true>(_mm_unpacklo_epi16(n, zero), _mm_unpackhi_epi16(n, zero),
                                     _mm_unpacklo_epi16(d1, zero), _mm_unpackhi_epi16(d1, zero), fn, fd,
                                     65535.f, k0, k1);
    __m128i r;
    if constexpr (kHasSse41) {
      r = _mm_packus_epi32(k0, k1);
    } else {
      // 0..65535 to 16 bits: shift into the signed range, pack, shift back.
      r = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(k0, bias32), _mm_sub_epi32(k1, bias32)), bias16);
    }
    if (_mm_movemask_epi8(z)) {
      flag = 1;
      const __m128i full = _mm_andnot_si128(_mm_cmpeq_epi16(n, zero), z);
      r = _mm_or_si128(_mm_andnot_si128(z, r), full);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), r);
  }
  return i;
}

}  // namespace

int div_16u_row(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int len, int sf, bool stream) {
  int flag = 0;
  int i = 0;
  if (float_range(sf))
    i = sf == 0 ? div_16u_steps<false>(pSrc1, pSrc2, pDst, len, sf, flag, stream)
                : div_16u_steps<true>(pSrc1, pSrc2, pDst, len, sf, flag, stream);
  for (; i < len; ++i) div::put(pDst, i, div_one_16u(div::get(pSrc1, i), div::get(pSrc2, i), sf, flag));
  return flag;
}

VXA_NS_END

extern "C" int VXA_LEVEL_NAME(ownps_Div_16u_Sfs)(const Vxa16u* pSrc1, const Vxa16u* pSrc2,
                                                Vxa16u* pDst, int len, int scaleFactor) {
  return vxa::VXA_PREFIX::div_16u_row(pSrc1, pSrc2, pDst, len, scaleFactor, false);
}
#endif
