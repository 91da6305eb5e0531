// Float, double and 64-bit integer vectors to integers rounded half away from
// zero: 0.5 is added to the magnitude in the source precision and the sum is
// truncated. The sum is rounded by the MXCSR mode in force, so the result is
// exact under round toward zero (which the callers set, and the 32f32s kernel
// sets for itself); under round to nearest the largest value below one half
// rounds up to 1. NaN keeps what the clamp and the conversion make of it.
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

VXA_NS_BEGIN
namespace cvt {

template <class D>
inline __m128i half_away_step(__m128 v) {
  if constexpr (std::is_same_v<D, Vxa8s>) {
    return _mm_cvttps_epi32(add_half_signed(_mm_min_ps(v, _mm_set1_ps(127.0f))));
  } else if constexpr (std::is_same_v<D, Vxa8u>) {
    // No sign handling: a negative value truncates to 0 or below and saturates.
    return _mm_cvttps_epi32(_mm_add_ps(_mm_min_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
  } else if constexpr (std::is_same_v<D, Vxa16s>) {
    return _mm_cvttps_epi32(add_half_signed(_mm_min_ps(v, _mm_set1_ps(32767.0f))));
  } else if constexpr (std::is_same_v<D, Vxa16u>) {
    return _mm_cvttps_epi32(_mm_add_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(0.5f)));
  } else {
    const __m128 r = add_half_signed(v);
    return fix_32s_overflow(r, _mm_cvttps_epi32(r));
  }
}

template <class D, bool Scaled>
void half_away_loop(const float* s, D* d, int64_t len, __m128 m) {
  for_blocks<kBlock<D>>(s, d, len, [=](const float* ps, D* pd) {
    convert_block(ps, pd, [=](__m128 v) {
      if constexpr (Scaled) v = _mm_mul_ps(v, m);
      return half_away_step<D>(v);
    });
  });
}

// Leaves the entry value (without DAZ) in MXCSR when the invalid flag or the
// rounding control changed during the call; otherwise MXCSR stays as it is.
inline void half_away_leave(uint32_t entry) {
  const uint32_t exit = csr_get();
  if ((exit ^ entry) & (kRcField | kInvalid)) csr_put(entry & ~kDaz);
}

template <class D>
void half_away_32f(const float* s, D* d, int len, int sf) {
  if (len < 1) return;
  const uint32_t entry = csr_get();
  __m128 m = _mm_setzero_ps();
  if (sf != 0) m = ownvxasSfsScale_32f(sf);  // under the rounding found on entry
  if constexpr (std::is_same_v<D, Vxa32s>)
    if ((entry & kRcField) != kRcZero) csr_put((entry | kRcZero) & ~kDaz);
  if (sf != 0) half_away_loop<D, true>(s, d, len, m);
  else half_away_loop<D, false>(s, d, len, m);
  half_away_leave(entry);
  level_exit();
}

template <bool Scaled>
void half_away_64f_loop(const double* s, Vxa32s* d, int64_t len, __m128d m) {
  for_blocks<4>(s, d, len, [=](const double* ps, Vxa32s* pd) {
    __m128d a = _mm_loadu_pd(ps), b = _mm_loadu_pd(ps + 2);
    if constexpr (Scaled) {
      a = _mm_mul_pd(a, m);
      b = _mm_mul_pd(b, m);
    }
    const __m128d hi = _mm_set1_pd(2147483647.0);
    a = add_half_signed(_mm_min_pd(a, hi));
    b = add_half_signed(_mm_min_pd(b, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pd),
                     _mm_unpacklo_epi64(_mm_cvttpd_epi32(a), _mm_cvttpd_epi32(b)));
  });
}

inline void half_away_64f(const double* s, Vxa32s* d, int len, int sf) {
  if (len < 1) return;
  const uint32_t entry = csr_get();
  __m128d m = _mm_setzero_pd();
  if (sf != 0) {
    m = _mm_cvtps_pd(ownvxasSfsScale_32f(sf));
    pin(m);
  }
  if (sf != 0) half_away_64f_loop<true>(s, d, len, m);
  else half_away_64f_loop<false>(s, d, len, m);
  half_away_leave(entry);
  level_exit();
}

// s / 2^sf rounded half away from zero and saturated, for 1 <= sf <= 32:
// bias 2^(sf-1) - 1 (plus one for s >= 0), a logical shift keeping the low 32
// bits, and the range judged on the floor quotient s >> sf.
inline int32_t sfpos_fin_64s32s(int64_t s, int sf) {
  const uint64_t bias = (uint64_t(1) << (sf - 1)) - 1;
  const uint64_t t = uint64_t(s) + bias + (s >= 0 ? 1u : 0u);
  const int64_t q = s >> sf;
  if (q >= int64_t(INT32_MAX)) return INT32_MAX;  // also a floor of 2^31 - 1 rounding up
  if (q < int64_t(INT32_MIN)) return INT32_MIN;
  return int32_t(uint32_t(t >> sf));
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
extern "C" {
void VXA_LEVEL_NAME(ownvxasCnvrtFin_32f8s_Sfs)(const Vxa32f* pSrc, Vxa8s* pDst, int len,
                                               int scaleFactor) {
  half_away_32f(pSrc, pDst, len, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrtFin_32f8u_Sfs)(const Vxa32f* pSrc, Vxa8u* pDst, int len,
                                               int scaleFactor) {
  half_away_32f(pSrc, pDst, len, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrtFin_32f16s_Sfs)(const Vxa32f* pSrc, Vxa16s* pDst, int len,
                                                int scaleFactor) {
  half_away_32f(pSrc, pDst, len, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrtFin_32f16u_Sfs)(const Vxa32f* pSrc, Vxa16u* pDst, int len,
                                                int scaleFactor) {
  half_away_32f(pSrc, pDst, len, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrtFin_32f32s_Sfs)(const Vxa32f* pSrc, Vxa32s* pDst, int len,
                                                int scaleFactor) {
  half_away_32f(pSrc, pDst, len, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrtFin_64f32s_Sfs)(const Vxa64f* pSrc, Vxa32s* pDst, int len,
                                                int scaleFactor) {
  half_away_64f(pSrc, pDst, len, scaleFactor);
}
// Counts below 1 and scale factors outside 1..32 are outside the contract;
// nothing is written for them.
void VXA_LEVEL_NAME(ownsConvert_64s32s_SfPosFin_QA)(const Vxa64s* pSrc, Vxa32s* pDst, int len,
                                                    int scaleFactor) {
  if (len < 1 || scaleFactor < 1 || scaleFactor > 32) return;
  for (int64_t i = 0; i < len; ++i) pDst[i] = sfpos_fin_64s32s(pSrc[i], scaleFactor);
  level_exit();
}
}
#endif
