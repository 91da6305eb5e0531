// Half-precision conversions (IEEE binary16 in a 16-bit word) to and from
// 16-bit integers and floats, on bit patterns in 32-bit lanes. MXCSR is never
// read or written; where its rounding or flush settings enter a result (the
// rounding of half to 16s, subnormal products, denormals-are-zero) it is the
// caller's.
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

#if VXA_LEVEL_IN(1, 0, 0, 1, 1)

VXA_NS_BEGIN
namespace cvt {

inline __m128i set1(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
inline __m128 set1f(uint32_t pattern) { return as_ps(set1(pattern)); }
// a where mask is set, b elsewhere
inline __m128i select(__m128i mask, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}

// 0xFFF plus bit 13 added to a pattern rounds it at bit 13 to nearest, ties
// to even.
inline __m128i round_at_bit13(__m128i p) {
  return _mm_add_epi32(_mm_add_epi32(p, set1(0xFFF)), _mm_and_si128(_mm_srli_epi32(p, 13), set1(1)));
}

// Results of 0..0xFFFF in 32-bit lanes stored as eight 16-bit words.
inline void store8_u16(Vxa16u* d, __m128i a, __m128i b) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), pack_16u_offset(a, b));
}

// 16s to half: the pattern of |x| as a float, rounded at bit 13 when asked,
// its exponent rebiased from 127 to 15 in the upper half (saturating at 0),
// shifted down; bit 15 takes the sign.
inline __m128i i16_to_half4(__m128i x, bool nearest) {
  const __m128i sign = _mm_and_si128(_mm_srli_epi32(x, 16), set1(0x8000));
  __m128i p = _mm_and_si128(bits(_mm_cvtepi32_ps(x)), set1(0x7FFFFFFF));
  if (nearest) p = round_at_bit13(p);
  __m128i hi = _mm_sub_epi32(_mm_srli_epi32(p, 16), set1(0x3800));
  hi = _mm_andnot_si128(_mm_srai_epi32(hi, 31), hi);
  p = _mm_or_si128(_mm_slli_epi32(hi, 16), _mm_and_si128(p, set1(0xFFFF)));
  return _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 13), set1(0x7FFF)), sign);
}

// Half patterns (zero-extended) to float: exponent and fraction moved to the
// float position, an all-ones exponent kept all ones, the product with 2^112
// rebiases (exact for every finite half; NaNs come out quiet).
inline __m128 half_to_float4(__m128i h) {
  const __m128i mag = _mm_and_si128(h, set1(0x7FFF));
  __m128i p = _mm_or_si128(_mm_slli_epi32(mag, 13), _mm_slli_epi32(_mm_and_si128(h, set1(0x8000)), 16));
  p = _mm_or_si128(p, _mm_and_si128(_mm_cmpgt_epi32(mag, set1(0x7BFF)), set1(0x7F800000)));
  return _mm_mul_ps(as_ps(p), set1f(0x77800000));
}

// Half to 16s for scale factors up to 16: NaN lanes cleared to +0, the exact
// value scaled by 2^-sf (sf below -64 saturates every nonzero value the same
// way as -64 does), clamped to the 16-bit range, converted.
template <bool Trunc>
inline __m128i half_to_i16_4(__m128i h, __m128 scale) {
  const __m128i nan = _mm_cmpgt_epi32(_mm_and_si128(h, set1(0x7FFF)), set1(0x7C00));
  __m128 w = _mm_mul_ps(half_to_float4(_mm_andnot_si128(nan, h)), scale);
  w = _mm_min_ps(_mm_max_ps(w, _mm_set1_ps(-32768.0f)), _mm_set1_ps(32767.0f));
  return cvt_ps<Trunc>(w);
}

// Above 16 every finite half scales below one half: infinities give the
// bounds by their sign and everything else 0, with no arithmetic.
inline __m128i half_to_i16_4_small(__m128i h) {
  const __m128i inf = _mm_cmpeq_epi32(_mm_and_si128(h, set1(0x7FFF)), set1(0x7C00));
  const __m128i neg = _mm_cmpgt_epi32(_mm_and_si128(h, set1(0x8000)), _mm_setzero_si128());
  return _mm_and_si128(inf, select(neg, set1(0xFFFF8000u), set1(32767)));
}

template <bool Trunc>
void half_to_i16(const Vxa16u* s, Vxa16s* d, int len, int sf) {
  if (sf > 16) {
    for_blocks<8>(s, d, len, [](const Vxa16u* ps, Vxa16s* pd) {
      __m128i lo, hi;
      widen8(ps, lo, hi);
      store8_16s(pd, half_to_i16_4_small(lo), half_to_i16_4_small(hi));
    });
    return;
  }
  const int sfc = sf < -64 ? -64 : sf;
  const __m128 scale = as_ps(set1(uint32_t(127 - sfc) << 23));
  for_blocks<8>(s, d, len, [scale](const Vxa16u* ps, Vxa16s* pd) {
    __m128i lo, hi;
    widen8(ps, lo, hi);
    store8_16s(pd, half_to_i16_4<Trunc>(lo, scale), half_to_i16_4<Trunc>(hi, scale));
  });
}

// Float to half. Nearest: |x| bounded by 65536 (NaN passes), times 2^-112,
// rounded at bit 13, shifted and saturated to 0x7FFF. Toward zero: bounded by
// the largest float below 65536 (infinities and NaNs by 65536), times 2^-112,
// shifted, low 15 bits. Bit 15 is the sign of x.
template <bool Nearest>
inline __m128i float_to_half4(__m128 x) {
  const __m128i xb = bits(x);
  const __m128i axb = _mm_and_si128(xb, set1(0x7FFFFFFF));
  __m128 limit;
  if constexpr (Nearest) {
    limit = _mm_set1_ps(65536.0f);
  } else {
    const __m128i special = _mm_cmpgt_epi32(axb, set1(0x7F7FFFFF));
    limit = as_ps(select(special, set1(0x47800000), set1(0x477FFFFF)));
  }
  const __m128 m = _mm_mul_ps(_mm_min_ps(limit, as_ps(axb)), set1f(0x07800000));
  __m128i h;
  if constexpr (Nearest) {
    h = _mm_srli_epi32(round_at_bit13(bits(m)), 13);
    h = select(_mm_cmpgt_epi32(h, set1(0x7FFF)), set1(0x7FFF), h);
  } else {
    h = _mm_and_si128(_mm_srli_epi32(bits(m), 13), set1(0x7FFF));
  }
  return _mm_or_si128(h, _mm_and_si128(_mm_srli_epi32(xb, 16), set1(0x8000)));
}

template <bool Nearest>
void float_to_half(const float* s, Vxa16u* d, int len) {
  for_blocks<8>(s, d, len, [](const float* ps, Vxa16u* pd) {
    store8_u16(pd, float_to_half4<Nearest>(loadu(ps)), float_to_half4<Nearest>(loadu(ps + 4)));
  });
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

// Counts below 1 write nothing.
extern "C" {
void VXA_LEVEL_NAME(ownvxasCnvrt_16s16f)(const Vxa16s* pSrc, Vxa16f* pDst, int len, int roundMode) {
  const bool nearest = roundMode != 0;
  for_blocks<8>(pSrc, pDst, len, [nearest](const Vxa16s* ps, Vxa16u* pd) {
    __m128i lo, hi;
    widen8(ps, lo, hi);
    store8_u16(pd, i16_to_half4(lo, nearest), i16_to_half4(hi, nearest));
  });
  level_exit();
}
void VXA_LEVEL_NAME(ownvxasCnvrt_16f16s_Asm)(const Vxa16f* pSrc, Vxa16s* pDst, int len, int roundMode,
                                             int scaleFactor) {
  if (roundMode == 0) half_to_i16<true>(pSrc, pDst, len, scaleFactor);
  else half_to_i16<false>(pSrc, pDst, len, scaleFactor);
  level_exit();
}
void VXA_LEVEL_NAME(ownvxasCnvrt_16f32f)(const Vxa16f* pSrc, Vxa32f* pDst, int len) {
  for_blocks<8>(pSrc, pDst, len, [](const Vxa16u* ps, float* pd) {
    __m128i lo, hi;
    widen8(ps, lo, hi);
    _mm_storeu_ps(pd, half_to_float4(lo));
    _mm_storeu_ps(pd + 4, half_to_float4(hi));
  });
  level_exit();
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32f16f_Asm)(const Vxa32f* pSrc, Vxa16f* pDst, int len, int roundMode) {
  if (roundMode == 0) float_to_half<false>(pSrc, pDst, len);
  else float_to_half<true>(pSrc, pDst, len);
  level_exit();
}
}

#endif
