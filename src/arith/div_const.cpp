// Divisions of a vector by one constant (8u, 16s) and of one constant by
// every element of a 16u vector.
//
// The constant divisions form one single-precision factor per call, r =
// 2^-sf / val, and multiply every element by it: the result is the rounded
// single-precision product, not the exactly rounded quotient (element 91 by
// the constant 14 is 6.5000005 and gives 7). The reversed 16u division
// divides exactly in its head and tail and uses the reciprocal estimate,
// refined by a third-order series, in its blocks of eight; there an exact
// half can come out on either side, depending on the processor's estimate.
#include <smmintrin.h>

#include <cstdint>

#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

// --- 16s by a constant --------------------------------------------------

constexpr float kClampHi = 2147483520.f;  // the largest float below 2^31

void div_c_16s(const Vxa16s* pSrc, Vxa16s val, Vxa16s* pDst, int len, int sf) {
  const float r = div::pow2_f32(-sf) / float(val);
  // Products that can reach 2^31 (|r| >= 65536, or a NaN) are clamped before
  // the conversion; a NaN product becomes the upper limit.
  const bool clamped = !(32768.f * (r < 0 ? -r : r) <= kClampHi);
  const __m128 vr = _mm_set1_ps(r), hi = _mm_set1_ps(kClampHi), lo = _mm_set1_ps(-2147483648.f);
  auto convert = [&](__m128 y) {
    if (clamped) y = _mm_max_ps(_mm_min_ps(y, hi), lo);  // min gives its second operand for a NaN
    return _mm_cvtps_epi32(y);
  };
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i));
    const __m128i x0 = _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16), x1 = _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16);
    const __m128i k0 = convert(_mm_mul_ps(_mm_cvtepi32_ps(x0), vr));
    const __m128i k1 = convert(_mm_mul_ps(_mm_cvtepi32_ps(x1), vr));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), _mm_packs_epi32(k0, k1));
  }
  for (; i < len; ++i) {
    const __m128i k = convert(_mm_mul_ss(_mm_set_ss(float(div::get(pSrc, i))), vr));
    div::put(pDst, i, saturate_to<Vxa16s>(_mm_cvtsi128_si32(k)));
  }
}

// --- 8u by a constant ---------------------------------------------------

// A product that is infinite, NaN or at least 2^31 converts to -2^31 and
// saturates to 0, so a zero constant writes 0 everywhere.
void div_c_8u(const Vxa8u* pSrc, Vxa8u val, Vxa8u* pDst, int len, int sf) {
  const float q = div::pow2_f32(-sf) / float(val);
  const __m128 vq = _mm_set1_ps(q);
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 16 <= len; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc + i));
    const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
    auto conv = [&](__m128i w) { return _mm_cvtps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(w), vq)); };
    const __m128i a = _mm_packs_epi32(conv(_mm_unpacklo_epi16(lo, zero)), conv(_mm_unpackhi_epi16(lo, zero)));
    const __m128i b = _mm_packs_epi32(conv(_mm_unpacklo_epi16(hi, zero)), conv(_mm_unpackhi_epi16(hi, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst + i), _mm_packus_epi16(a, b));
  }
  for (; i < len; ++i) {
    const int32_t k = div::cvt_f32(float(pSrc[i]) * q);
    pDst[i] = saturate_to<Vxa8u>(saturate_to<Vxa16s>(k));
  }
}

// --- a 16u constant by a 16u vector -------------------------------------

inline Vxa16u div_rev_one_16u(Vxa16u x, float val, int& flag) {
  if (x == 0) {
    flag |= 1;
    return 65535;
  }
  return Vxa16u(div::cvt_f32(val / float(x)));
}

// Eight elements without a division: w = val * r * (1 + e) * (1 + e^2) with
// r the reciprocal estimate of x and e = 1 - x * r; zero elements give 65535.
inline int block8_rev_16u(const Vxa16u* pSrc, __m128 val, Vxa16u* pDst) {
  const __m128i zero = _mm_setzero_si128();
  const __m128 one = _mm_set1_ps(1.f);
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc));
  const __m128i z = _mm_cmpeq_epi16(x, zero);
  const __m128i x1 = _mm_sub_epi16(x, z);  // zero elements divide by 1
  auto lanes = [&](__m128i w) {
    const __m128 d = _mm_cvtepi32_ps(w);
    const __m128 r = _mm_rcp_ps(d);
    const __m128 e = _mm_sub_ps(one, _mm_mul_ps(d, r));
    const __m128 y = _mm_mul_ps(val, r);
    const __m128 s = _mm_add_ps(y, _mm_mul_ps(e, y));
    return _mm_cvtps_epi32(_mm_add_ps(s, _mm_mul_ps(_mm_mul_ps(e, e), s)));
  };
  const __m128i k0 = lanes(_mm_unpacklo_epi16(x1, zero)), k1 = lanes(_mm_unpackhi_epi16(x1, zero));
  __m128i k;
  if constexpr (kHasSse41) {
    k = _mm_packus_epi32(k0, k1);
  } else {
    const __m128i b32 = _mm_set1_epi32(32768), b16 = _mm_set1_epi16(-32768);
    k = _mm_xor_si128(_mm_packs_epi32(_mm_sub_epi32(k0, b32), _mm_sub_epi32(k1, b32)), b16);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(pDst), _mm_or_si128(k, z));
  return _mm_movemask_epi8(z);
}

int div_c_rev_16u(const Vxa16u* pSrc, Vxa16u val, Vxa16u* pDst, int len) {
  const float v = float(val);
  const __m128 vv = _mm_set1_ps(v);
  int flag = 0;
  int i = 0;
  // Head: up to a 16-byte boundary (an odd destination counts as aligned one
  // byte past a boundary).
  auto misaligned = [&] {
    const uintptr_t a = reinterpret_cast<uintptr_t>(pDst + i);
    return (a & 15) != (a & 1);
  };
  for (; i < len && misaligned(); ++i) div::put(pDst, i, div_rev_one_16u(div::get(pSrc, i), v, flag));
  for (; i + 8 <= len; i += 8) flag |= block8_rev_16u(pSrc + i, vv, pDst + i);
  for (; i < len; ++i) div::put(pDst, i, div_rev_one_16u(div::get(pSrc, i), v, flag));
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" {

void VXA_LEVEL_NAME(ownvxasDivC_16s)(const Vxa16s* pSrc, Vxa16s val, Vxa16s* pDst, int len, int scaleFactor) {
  vxa::VXA_PREFIX::div_c_16s(pSrc, val, pDst, len, scaleFactor);
}

void VXA_LEVEL_NAME(ownvxasDivC_8u)(const Vxa8u* pSrc, Vxa8u val, Vxa8u* pDst, int len, int scaleFactor) {
  vxa::VXA_PREFIX::div_c_8u(pSrc, val, pDst, len, scaleFactor);
}

int VXA_LEVEL_NAME(ownvxasDivCRev_16u)(const Vxa16u* pSrc, Vxa16u val, Vxa16u* pDst, int len) {
  return vxa::VXA_PREFIX::div_c_rev_16u(pSrc, val, pDst, len);
}

}  // extern "C"
