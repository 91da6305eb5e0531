// Image conversion entries, float to 8u, 16u or 16s: rounding modes 0 and 1
// by the MXCSR rounding field around the row kernels, any other mode half away
// from zero through the finishing kernels under round toward zero. Also the
// four-channel half-away finishing kernels, channel 3 kept.
#include "common/checks.h"
#include "convert/cvt_common.h"
#include "vxakit/convert.h"
#include "vxakit/core.h"

VXA_NS_BEGIN
namespace cvt {

// ---- four-channel half-away finishing kernels (qa, qc, qd) ----

// sign(x) * (|x| + 0.5) for 8s/16s after the upper clamp; x + 0.5 for 8u and
// 16u after clamping. Single pixels (Tail) clamp signed values from below
// too, so only the vector blocks can meet values outside the 32-bit range.
template <class D, bool Tail>
inline __m128i fin_ac4_step(__m128 x) {
  x = _mm_and_ps(x, as_ps(_mm_set_epi32(0, -1, -1, -1)));  // alpha never counts
  if constexpr (std::is_same_v<D, Vxa8u>) {
    const __m128 v = _mm_add_ps(_mm_min_ps(x, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f));
    return _mm_cvttps_epi32(_mm_max_ps(v, _mm_setzero_ps()));
  } else if constexpr (std::is_same_v<D, Vxa16u>) {
    const __m128 v = _mm_max_ps(_mm_min_ps(x, _mm_set1_ps(65535.0f)), _mm_setzero_ps());
    return _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
  } else {
    constexpr float hi = std::is_same_v<D, Vxa8s> ? 127.0f : 32767.0f;
    __m128 m = _mm_min_ps(x, _mm_set1_ps(hi));
    if constexpr (Tail) m = _mm_max_ps(m, _mm_set1_ps(-hi - 1.0f));
    return _mm_cvttps_epi32(add_half_signed(m));
  }
}

template <class D>
void fin_ac4(const float* s, D* d, int len) {
  if (len < 4 || (len % 4) != 0) return;  // whole pixels only
  constexpr bool kSigned = std::is_same_v<D, Vxa8s> || std::is_same_v<D, Vxa16s>;
  uint32_t entry = 0;
  if constexpr (kSigned) entry = csr_get();
  int64_t i = 0;
  for (; i + 8 <= len; i += 8)
    store8_keep_alpha(d + i, fin_ac4_step<D, false>(loadu(s + i)),
                      fin_ac4_step<D, false>(loadu(s + i + 4)));
  if (i < len) {  // one pixel left
    alignas(16) D db[8] = {};
    std::memcpy(db, d + i, 4 * sizeof(D));
    const __m128i r = fin_ac4_step<D, true>(loadu(s + i));
    store8_keep_alpha(db, r, r);
    std::memcpy(d + i, db, 4 * sizeof(D));
  }
  if constexpr (kSigned) {
    // A value below -2^31 in a vector block raised the invalid flag: withdraw it.
    const uint32_t exit = csr_get();
    if (!(entry & kInvalid) && (exit & kInvalid)) csr_put(entry & ~kDaz);
  }
}

// ---- entries ----

// Calls kernel(src, dst, count) over a run of n elements in pieces that fit
// the kernels' signed 32-bit count.
template <class D, class K>
inline void run(const float* s, D* d, int64_t n, K kernel) {
  for (int64_t off = 0; off < n; off += kMaxRun) {
    const int64_t c = n - off < kMaxRun ? n - off : kMaxRun;
    kernel(s + off, d + off, int(c));
  }
}

template <class D, class K>
inline void run_rows(const float* s, int srcStep, D* d, int dstStep, int64_t n, int64_t rows,
                     K kernel) {
  for (int64_t y = 0; y < rows; ++y)
    run(row_ptr(s, y, srcStep), row_ptr(d, y, dstStep), n, kernel);
}

// Merging: both images contiguous, the region is one run.
template <class D>
inline bool rows_merge(int srcStep, int dstStep, int64_t rowElems) {
  constexpr int64_t k = 4 / int64_t(sizeof(D));
  return int64_t(srcStep) == k * int64_t(dstStep) &&
         int64_t(dstStep) == rowElems * int64_t(sizeof(D));
}

inline VxaStatus image_checks(const void* s, int srcStep, const void* d, int dstStep,
                              VxaiSize roi) {
  if (s == nullptr || d == nullptr) return vxaStsNullPtrErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;
  return vxaStsNoErr;
}

template <class D, class RowKernel, class FinKernel>
VxaStatus image_convert(const float* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roi,
                        int roundMode, int channels, RowKernel rowKernel, FinKernel finKernel) {
  if (VxaStatus st = image_checks(pSrc, srcStep, pDst, dstStep, roi)) return st;
  int64_t n = int64_t(roi.width) * channels, rows = roi.height;
  const bool byMode = roundMode == VXA_ROUND_NEAREST || roundMode == VXA_ROUND_ZERO;
  const uint32_t want = roundMode == VXA_ROUND_NEAREST ? 0u : kRcZero;
  uint32_t saved = 0;
  if (byMode) saved = vxa_set_rc_ssx(want);
  if (rows_merge<D>(srcStep, dstStep, n)) {
    n *= rows;
    rows = 1;
  }
  if (byMode) {
    run_rows(pSrc, srcStep, pDst, dstStep, n, rows, rowKernel);
    if ((saved & kRcField) != want) vxa_set_cw_ssx(saved);
  } else {
    saved = vxa_set_rc_ssx(kRcZero);
    run_rows(pSrc, srcStep, pDst, dstStep, n, rows, finKernel);
    if ((saved & kRcField) != kRcZero) vxa_set_cw_ssx(saved);
  }
  return vxaStsNoErr;
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

extern "C" {
#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
void VXA_LEVEL_NAME(owniConvertFin_32f8u_AC4)(const Vxa32f* pSrc, Vxa8u* pDst, int len) {
  fin_ac4(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(owniConvertFin_32f8s_AC4)(const Vxa32f* pSrc, Vxa8s* pDst, int len) {
  fin_ac4(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(owniConvertFin_32f16u_AC4)(const Vxa32f* pSrc, Vxa16u* pDst, int len) {
  fin_ac4(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(owniConvertFin_32f16s_AC4)(const Vxa32f* pSrc, Vxa16s* pDst, int len) {
  fin_ac4(pSrc, pDst, len);
}

VxaStatus VXA_LEVEL_NAME(vxaiConvert_32f8u_C1R)(const Vxa32f* pSrc, int srcStep, Vxa8u* pDst,
                                                int dstStep, VxaiSize roiSize, int roundMode) {
  return image_convert(
      pSrc, srcStep, pDst, dstStep, roiSize, roundMode, 1,
      [](const float* s, Vxa8u* d, int c) { VXA_LEVEL_NAME(owniConvert_32f8u_QA)(s, d, Vxa32u(c)); },
      [](const float* s, Vxa8u* d, int c) { VXA_LEVEL_NAME(ownvxasCnvrtFin_32f8u_Sfs)(s, d, c, 0); });
}
VxaStatus VXA_LEVEL_NAME(vxaiConvert_32f8u_AC4R)(const Vxa32f* pSrc, int srcStep, Vxa8u* pDst,
                                                 int dstStep, VxaiSize roiSize, int roundMode) {
  return image_convert(
      pSrc, srcStep, pDst, dstStep, roiSize, roundMode, 4,
      [](const float* s, Vxa8u* d, int c) { VXA_LEVEL_NAME(owniConvert_32f8u_AC4_QA)(s, d, Vxa32u(c)); },
      VXA_LEVEL_NAME(owniConvertFin_32f8u_AC4));
}
VxaStatus VXA_LEVEL_NAME(vxaiConvert_32f16u_AC4R)(const Vxa32f* pSrc, int srcStep, Vxa16u* pDst,
                                                  int dstStep, VxaiSize roiSize, int roundMode) {
  return image_convert(
      pSrc, srcStep, pDst, dstStep, roiSize, roundMode, 4,
      [](const float* s, Vxa16u* d, int c) { VXA_LEVEL_NAME(owniConvert_32f16u_AC4_QA)(s, d, Vxa32u(c)); },
      VXA_LEVEL_NAME(owniConvertFin_32f16u_AC4));
}
VxaStatus VXA_LEVEL_NAME(vxaiConvert_32f16s_AC4R)(const Vxa32f* pSrc, int srcStep, Vxa16s* pDst,
                                                  int dstStep, VxaiSize roiSize, int roundMode) {
  return image_convert(
      pSrc, srcStep, pDst, dstStep, roiSize, roundMode, 4,
      [](const float* s, Vxa16s* d, int c) { VXA_LEVEL_NAME(owniConvert_32f16s_AC4_QA)(s, d, Vxa32u(c)); },
      VXA_LEVEL_NAME(owniConvertFin_32f16s_AC4));
}
#endif

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
// Modes 0 and 1: the region converter, one call and no merging; any other
// mode: the alpha-keeping finisher per run, under round toward zero.
VxaStatus qe_vxaiConvert_32f8u_AC4R(const Vxa32f* pSrc, int srcStep, Vxa8u* pDst, int dstStep,
                                    VxaiSize roiSize, int roundMode) {
  if (VxaStatus st = image_checks(pSrc, srcStep, pDst, dstStep, roiSize)) return st;
  if (roundMode == VXA_ROUND_NEAREST || roundMode == VXA_ROUND_ZERO) {
    const uint32_t want = roundMode == VXA_ROUND_NEAREST ? 0u : kRcZero;
    const uint32_t saved = vxa_set_rc_ssx(want);
    qe_owniConvert_32f8uA_AVX(pSrc, srcStep, pDst, dstStep, roiSize, 4);
    if ((saved & kRcField) != want) vxa_set_cw_ssx(saved);
    return vxaStsNoErr;
  }
  int64_t n = int64_t(roiSize.width) * 4, rows = roiSize.height;
  if (rows_merge<Vxa8u>(srcStep, dstStep, n)) {
    n *= rows;
    rows = 1;
  }
  const uint32_t saved = vxa_set_rc_ssx(kRcZero);
  run_rows(pSrc, srcStep, pDst, dstStep, n, rows, qe_ownvxasCnvrtFin_32f8uA_AVX);
  if ((saved & kRcField) != kRcZero) vxa_set_cw_ssx(saved);
  return vxaStsNoErr;
}
#endif
}
