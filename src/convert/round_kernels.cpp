// Float and double to integer vector kernels with a rounding mode: 0
// truncates, any other value rounds to nearest with ties to even. Values are
// scaled by 2^-scaleFactor, saturated, and NaN gives 0.
//
// Two schemes. Clamp-first (qa, qd, qe): each value is bounded before the
// conversion (or, for 32s, overflow is caught by its bit pattern), and NaN
// sources are set to 0 by a second pass when the invalid flag is up. Repair
// (qc): values are converted unbounded and a second pass repairs the elements
// whose conversion overflowed. The two also restore MXCSR differently.
#include "common/access.h"
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

VXA_NS_BEGIN
namespace cvt {

constexpr bool kRepairScheme = VXA_LEVEL == Level::qc;

// ---- clamp-first ----

// The one bound applied before the conversion; a NaN operand yields it.
template <class D>
inline __m128 bound_first(__m128 v) {
  if constexpr (std::is_same_v<D, Vxa8s>) return _mm_min_ps(v, _mm_set1_ps(127.0f));
  else if constexpr (std::is_same_v<D, Vxa8u>) return _mm_min_ps(v, _mm_set1_ps(255.0f));
  else if constexpr (std::is_same_v<D, Vxa16s>) return _mm_min_ps(v, _mm_set1_ps(32767.0f));
  else if constexpr (std::is_same_v<D, Vxa16u>) return _mm_max_ps(v, _mm_setzero_ps());
  else return v;
}

template <class D, bool Trunc, bool Scaled>
void clamp_first_loop(const float* s, D* d, int64_t len, __m128 f) {
  for_blocks<kBlock<D>>(s, d, len, [=](const float* ps, D* pd) {
    convert_block(ps, pd, [=](__m128 v) {
      if constexpr (Scaled) v = _mm_mul_ps(v, f);
      if constexpr (std::is_same_v<D, Vxa32s>) return fix_32s_overflow(v, cvt_ps<Trunc>(v));
      else return cvt_ps<Trunc>(bound_first<D>(v));
    });
  });
}

// ---- repair ----

template <class D, bool Trunc, bool Scaled>
void repair_loop(const float* s, D* d, int64_t len, __m128 f) {
  for_blocks<kBlock<D>>(s, d, len, [=](const float* ps, D* pd) {
    convert_block(ps, pd, [=](__m128 v) {
      // 16u: negative values, zeros and NaNs with the sign set become +0.0.
      if constexpr (std::is_same_v<D, Vxa16u>)
        v = _mm_and_ps(v, as_ps(_mm_cmpgt_epi32(bits(v), _mm_setzero_si128())));
      if constexpr (Scaled) v = _mm_mul_ps(v, f);
      return cvt_ps<Trunc>(v);
    });
  });
}

// Elements whose unbounded conversion overflowed hold the indefinite value
// narrowed (the destination minimum, 65535 for 16u); give them their results.
template <class D>
void repair_pass(const float* s, D* d, int64_t len, int32_t sf) {
  int64_t e = 158 + int64_t(sf);
  if (e < 0) e = 0;
  if (e > 254) e = 254;
  const int32_t t = int32_t(uint32_t(e) << 23);  // pattern of 2^(31 + sf)
  for (int64_t i = 0; i < len; ++i) {
    uint32_t u;
    std::memcpy(&u, s + i, 4);
    const int32_t si = int32_t(u);
    if constexpr (std::is_same_v<D, Vxa8u>) {
      if (si >= t && si <= 0x7F800000 && ld<D>(d + i) == 0) st<D>(d + i, 255);
    } else if constexpr (std::is_same_v<D, Vxa16u>) {
      if (si > 0x7F800000) st<D>(d + i, 0);
    } else if constexpr (std::is_same_v<D, Vxa32s>) {
      if (ld<D>(d + i) == INT32_MIN) {
        if (is_nan32(u)) st<D>(d + i, 0);
        else if (si >= 0) st<D>(d + i, INT32_MAX);
      }
    } else {
      constexpr D lo = std::is_same_v<D, Vxa8s> ? D(-128) : D(-32768);
      constexpr D hi = std::is_same_v<D, Vxa8s> ? D(127) : D(32767);
      if (is_nan32(u)) st<D>(d + i, 0);
      else if (si >= t && ld<D>(d + i) == lo) st<D>(d + i, hi);
    }
  }
}

template <class D>
void nan_pass(const float* s, D* d, int64_t len) {
  for (int64_t i = 0; i < len; ++i) {
    uint32_t u;
    std::memcpy(&u, s + i, 4);
    if (is_nan32(u)) st<D>(d + i, 0);
  }
}

template <class D>
inline void run_clamp_first(const float* s, D* d, int64_t len, bool trunc, bool scaled, __m128 f) {
  if (trunc) {
    if (scaled) clamp_first_loop<D, true, true>(s, d, len, f);
    else clamp_first_loop<D, true, false>(s, d, len, f);
  } else {
    if (scaled) clamp_first_loop<D, false, true>(s, d, len, f);
    else clamp_first_loop<D, false, false>(s, d, len, f);
  }
}

template <class D>
inline void run_repair(const float* s, D* d, int64_t len, bool trunc, bool scaled, __m128 f) {
  if (trunc) {
    if (scaled) repair_loop<D, true, true>(s, d, len, f);
    else repair_loop<D, true, false>(s, d, len, f);
  } else {
    if (scaled) repair_loop<D, false, true>(s, d, len, f);
    else repair_loop<D, false, false>(s, d, len, f);
  }
}

// The qc entry set-up: rounding to nearest for modes other than 0, and the
// invalid flag cleared so that after the loops it tells of this call only.
// Returns the bits the exit gives back from the entry value.
inline uint32_t repair_enter(uint32_t entry, int roundMode) {
  if (roundMode != 0) {
    if ((entry & kRcField) != 0 || (entry & kInvalid))
      csr_put(entry & ~(kRcField | kInvalid | kDaz));
    return kRcField | kInvalid;
  }
  if (entry & kInvalid) csr_put(entry & ~(kInvalid | kDaz));
  return kInvalid;
}
inline void repair_leave(uint32_t entry, uint32_t exit, uint32_t keep) {
  if ((exit ^ entry) & keep) csr_put(((exit & ~keep) | (entry & keep)) & ~kDaz);
}

// The clamp-first exit: the entry value comes back (without DAZ) when the
// rounding control or the invalid flag changed; other flags then go with it.
inline void clamp_first_leave(uint32_t entry, uint32_t exit) {
  if ((exit ^ entry) & (kRcField | kInvalid)) csr_put(entry & ~kDaz);
}
inline void set_nearest(uint32_t entry) {
  if ((entry & kRcField) != 0) csr_put(entry & ~(kRcField | kDaz));
}

template <class D>
void round_kernel_32f(const float* s, D* d, int len, int roundMode, int sf) {
  if (len < 1) return;
  const uint32_t entry = csr_get();
  const bool trunc = roundMode == 0, scaled = sf != 0;
  if constexpr (kRepairScheme) {
    const __m128 f = _mm_set1_ps(pow2_bits_32f(sf));
    const uint32_t keep = repair_enter(entry, roundMode);
    run_repair<D>(s, d, len, trunc, scaled, f);
    const uint32_t exit = csr_get();
    if (exit & kInvalid) repair_pass<D>(s, d, len, sf);
    repair_leave(entry, exit, keep);
  } else {
    __m128 f = _mm_setzero_ps();
    if (scaled) f = ownvxasSfsScale_32f(sf);  // under the caller's rounding
    if (!trunc) set_nearest(entry);
    run_clamp_first<D>(s, d, len, trunc, scaled, f);
    const uint32_t exit = csr_get();
    if constexpr (!std::is_same_v<D, Vxa16u>)
      if (exit & kInvalid) nan_pass<D>(s, d, len);
    clamp_first_leave(entry, exit);
  }
  level_exit();
}

// ---- double to 32s ----

template <bool Trunc>
inline __m128i cvt_pd(__m128d v) {
  if constexpr (Trunc)
    return _mm_cvttpd_epi32(v);
  else
    return _mm_cvtpd_epi32(v);
}

template <bool Trunc, bool Scaled, bool Bound>
void loop_64f32s(const double* s, Vxa32s* d, int64_t len, __m128d f) {
  for_blocks<4>(s, d, len, [=](const double* ps, Vxa32s* pd) {
    __m128d a = _mm_loadu_pd(ps), b = _mm_loadu_pd(ps + 2);
    if constexpr (Scaled) {
      a = _mm_mul_pd(a, f);
      b = _mm_mul_pd(b, f);
    }
    if constexpr (Bound) {
      const __m128d hi = _mm_set1_pd(2147483647.0);
      a = _mm_min_pd(a, hi);
      b = _mm_min_pd(b, hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pd),
                     _mm_unpacklo_epi64(cvt_pd<Trunc>(a), cvt_pd<Trunc>(b)));
  });
}

template <bool Bound>
inline void run_64f32s(const double* s, Vxa32s* d, int64_t len, bool trunc, bool scaled,
                       __m128d f) {
  if (trunc) {
    if (scaled) loop_64f32s<true, true, Bound>(s, d, len, f);
    else loop_64f32s<true, false, Bound>(s, d, len, f);
  } else {
    if (scaled) loop_64f32s<false, true, Bound>(s, d, len, f);
    else loop_64f32s<false, false, Bound>(s, d, len, f);
  }
}

inline void round_kernel_64f32s(const double* s, Vxa32s* d, int len, int roundMode, int sf) {
  if (len < 1) return;
  const uint32_t entry = csr_get();
  const bool trunc = roundMode == 0, scaled = sf != 0;
  if constexpr (kRepairScheme) {
    const __m128d f = _mm_set1_pd(pow2_bits_64f(sf));
    const uint32_t keep = repair_enter(entry, roundMode);
    run_64f32s<false>(s, d, len, trunc, scaled, f);
    const uint32_t exit = csr_get();
    if (exit & kInvalid) {
      for (int64_t i = 0; i < len; ++i) {
        if (ld<Vxa32s>(d + i) != INT32_MIN) continue;
        const uint64_t u = ld<uint64_t>(s + i);
        if (is_nan64(u)) st<Vxa32s>(d + i, 0);
        else if ((u >> 63) == 0) st<Vxa32s>(d + i, INT32_MAX);
      }
    }
    repair_leave(entry, exit, keep);
  } else {
    __m128d f = _mm_setzero_pd();
    if (scaled) f = _mm_cvtps_pd(ownvxasSfsScale_32f(sf));
    if (!trunc) set_nearest(entry);
    run_64f32s<true>(s, d, len, trunc, scaled, f);
    const uint32_t exit = csr_get();
    if (exit & kInvalid)
      for (int64_t i = 0; i < len; ++i)
        if (is_nan64(ld<uint64_t>(s + i))) st<Vxa32s>(d + i, 0);
    clamp_first_leave(entry, exit);
  }
  level_exit();
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
extern "C" {
void VXA_LEVEL_NAME(ownvxasCnvrt_32f8s_Sfs)(const Vxa32f* pSrc, Vxa8s* pDst, int len,
                                            int roundMode, int scaleFactor) {
  round_kernel_32f(pSrc, pDst, len, roundMode, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32f8u_Sfs)(const Vxa32f* pSrc, Vxa8u* pDst, int len,
                                            int roundMode, int scaleFactor) {
  round_kernel_32f(pSrc, pDst, len, roundMode, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32f16s_Sfs)(const Vxa32f* pSrc, Vxa16s* pDst, int len,
                                             int roundMode, int scaleFactor) {
  round_kernel_32f(pSrc, pDst, len, roundMode, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32f16u_Sfs)(const Vxa32f* pSrc, Vxa16u* pDst, int len,
                                             int roundMode, int scaleFactor) {
  round_kernel_32f(pSrc, pDst, len, roundMode, scaleFactor);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32f32s_Sfs)(const Vxa32f* pSrc, Vxa32s* pDst, int len,
                                             int roundMode, int scaleFactor) {
  round_kernel_32f(pSrc, pDst, len, roundMode, scaleFactor);
}
#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
void VXA_LEVEL_NAME(ownvxasCnvrt_64f32s_Sfs)(const Vxa64f* pSrc, Vxa32s* pDst, int len,
                                             int roundMode, int scaleFactor) {
  round_kernel_64f32s(pSrc, pDst, len, roundMode, scaleFactor);
}
#endif
}
#endif
