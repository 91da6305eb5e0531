// Image divisions: argument checks and row loops. Each row of the 8u, 16s and
// float divisions goes to the vector division of its type (which may split a
// long row between two threads); each row of the 16u division goes to its row
// kernel, and the 16u scale factors outside that kernel's range are settled
// here.
#include <algorithm>

#include <xmmintrin.h>

#include "arith/div_f32.h"
#include "arith/div_int.h"
#include "arith/div_split.h"
#include "common/bands.h"
#include "common/checks.h"
#include "common/stream_policy.h"
#include "core/cpu.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

// Divides row after row and keeps the first non-zero row status.
template <class T, class Row>
VxaStatus div_rows(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep,
                   VxaiSize roi, Row row) {
  VxaStatus kept = vxaStsNoErr;
  for (int y = 0; y < roi.height; ++y) {
    const VxaStatus st = row(row_ptr(pSrc1, y, src1Step), row_ptr(pSrc2, y, src2Step),
                             row_ptr(pDst, y, dstStep), roi.width);
    if (st != vxaStsNoErr && kept == vxaStsNoErr) kept = st;
  }
  return kept;
}

// The rows of an image whose rows the vector division would split between two
// threads: one parallel region for the whole image instead of one per row,
// the rows in two bands (height / T rows each, the last thread also the
// remainder), each row divided by one kernel call as on one thread. A region
// per row costs more than the division of a row, and two threads walking the
// two halves of every row share the memory streams badly (measured on 4K
// images: no gain at all against half the time with bands). Returns -1 when
// the rows are not split, also when destination rows overlap (a step below
// the row length), which the serial row order must then decide.
template <class T, class Kernel>
VxaStatus div_rows_split(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep,
                         VxaiSize roi, int threshold, Kernel kernel, bool fence = false) {
  if constexpr (VXA_LEVEL == Level::qa) {
    return -1;
  } else {
    if (roi.width < threshold || !div::split_applies(roi.width)) return -1;
    // Bands write rows out of order: only when destination rows do not overlap.
    if (int64_t(dstStep) < int64_t(roi.width) * int64_t(sizeof(T))) return -1;
    int zeroChunks = 0;
    for_row_bands(roi.height, std::min(2, core::ownGetNumThreads()), [&](int y0, int y1, int, int) {
      bool zero = false;
      for (int y = y0; y < y1; ++y)
        zero |= kernel(row_ptr(pSrc1, y, src1Step), row_ptr(pSrc2, y, src2Step), row_ptr(pDst, y, dstStep),
                       roi.width) != 0;
      if (fence) _mm_sfence();
      if (zero) {
#pragma omp atomic
        ++zeroChunks;
      }
    });
    return zeroChunks ? vxaStsDivByZero : vxaStsNoErr;
  }
}

// The checks of the 8u, 16s and float divisions, in their order.
template <class T>
VxaStatus check_args(const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep,
                     VxaiSize roi) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  if (src1Step < 1 || src2Step < 1 || dstStep < 1) return vxaStsStepErr;
  return vxaStsNoErr;
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VxaStatus VXA_LEVEL_NAME(ownvxaiDiv_8u_Sfs)(const Vxa8u* pSrc1, int src1Step, const Vxa8u* pSrc2,
                                           int src2Step, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
                                           int scaleFactor) {
  if (scaleFactor >= div::kSfMin8u && scaleFactor <= div::kSfMax8u) {
    const VxaStatus st = div_rows_split(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                        div::kSplitInt, [=](const Vxa8u* s1, const Vxa8u* s2, Vxa8u* d, int w) {
                                          return VXA_LEVEL_NAME(ownvxasDiv_8u)(s1, s2, d, w, scaleFactor);
                                        });
    if (st >= 0) return st;
  }
  return div_rows(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                  [=](const Vxa8u* s1, const Vxa8u* s2, Vxa8u* d, int w) {
                    return VXA_LEVEL_NAME(vxasDiv_8u_Sfs)(s1, s2, d, w, scaleFactor);
                  });
}

VxaStatus VXA_LEVEL_NAME(vxaiDiv_8u_C1RSfs)(const Vxa8u* pSrc1, int src1Step, const Vxa8u* pSrc2,
                                           int src2Step, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
                                           int scaleFactor) {
  if (VxaStatus st = check_args(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize)) return st;
  return VXA_LEVEL_NAME(ownvxaiDiv_8u_Sfs)(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                           scaleFactor);
}

VxaStatus VXA_LEVEL_NAME(ownvxaiDiv_32f)(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                        int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize) {
  // Regions larger than half the cache store with non-temporal stores (the
  // same quotients), fenced after each band and after the last row.
  const bool stream = exceeds_half_cache(int64_t(roiSize.width) * roiSize.height, 12);
  const VxaStatus st = div_rows_split(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, div::kSplitFloat,
                                      [=](const Vxa32f* s1, const Vxa32f* s2, Vxa32f* d, int w) {
                                        return div_32f_row(s1, s2, d, w, stream);
                                      }, stream);
  if (st >= 0) return st;
  // Rows that the vector division would split between two threads go to it;
  // the others to the kernel (what the vector division would call).
  const bool whole = roiSize.width < div::kSplitFloat || VXA_LEVEL_ID == 0 ||
                     !div::split_applies(roiSize.width);
  const VxaStatus kept = div_rows(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                  [=](const Vxa32f* s1, const Vxa32f* s2, Vxa32f* d, int w) {
                                    if (whole)
                                      return div_32f_row(s1, s2, d, w, stream) != 0 ? VxaStatus(vxaStsDivByZero)
                                                                                   : VxaStatus(vxaStsNoErr);
                                    return VXA_LEVEL_NAME(vxasDiv_32f)(s1, s2, d, w);
                                  });
  if (stream) _mm_sfence();
  return kept;
}

VxaStatus VXA_LEVEL_NAME(vxaiDiv_32f_C1R)(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                         int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize) {
  if (VxaStatus st = check_args(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize)) return st;
  return VXA_LEVEL_NAME(ownvxaiDiv_32f)(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize);
}

VxaStatus VXA_LEVEL_NAME(vxaiDiv_16u_C1RSfs)(const Vxa16u* pSrc1, int src1Step, const Vxa16u* pSrc2,
                                            int src2Step, Vxa16u* pDst, int dstStep, VxaiSize roiSize,
                                            int scaleFactor) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (bad_size(roiSize)) return vxaStsSizeErr;
  // Any step is accepted, zero and negative ones included.
  if (scaleFactor >= -31 && scaleFactor <= 16) {
    // Regions larger than half the cache store with non-temporal stores
    // (the same quotients), fenced after the last row.
    const bool stream = exceeds_half_cache(int64_t(roiSize.width) * roiSize.height, 6);
    const VxaStatus st = div_rows(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                  [=](const Vxa16u* s1, const Vxa16u* s2, Vxa16u* d, int w) {
                                    return div_16u_row(s1, s2, d, w, scaleFactor, stream) != 0
                                               ? VxaStatus(vxaStsDivByZero)
                                               : VxaStatus(vxaStsNoErr);
                                  });
    if (stream) _mm_sfence();
    return st;
  }
  // Outside the kernel's range every quotient saturates: above 16 a quotient
  // of two 16u values is at most 65535 / 131072 and rounds to 0, below -31
  // every non-zero one is at least 2^32 / 65535.
  const bool large = scaleFactor < -31;
  return div_rows(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                  [=](const Vxa16u* s1, const Vxa16u* s2, Vxa16u* d, int w) {
                    bool zero = false;
                    for (int x = 0; x < w; ++x) {
                      const Vxa16u divisor = div::get(s1, x);
                      zero |= divisor == 0;
                      div::put(d, x, (large || divisor == 0) ? div::zero_divisor_16u(div::get(s2, x)) : Vxa16u(0));
                    }
                    return zero ? VxaStatus(vxaStsDivByZero) : VxaStatus(vxaStsNoErr);
                  });
}
#endif

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VxaStatus VXA_LEVEL_NAME(ownvxaiDiv_16s_Sfs)(const Vxa16s* pSrc1, int src1Step, const Vxa16s* pSrc2,
                                            int src2Step, Vxa16s* pDst, int dstStep, VxaiSize roiSize,
                                            int scaleFactor) {
  if (scaleFactor >= div::kSfMin16s && scaleFactor <= div::kSfMax16s) {
    const VxaStatus st = div_rows_split(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                        div::kSplitInt, [=](const Vxa16s* s1, const Vxa16s* s2, Vxa16s* d, int w) {
                                          return VXA_LEVEL_NAME(ownvxasDiv_16s)(s1, s2, d, w, scaleFactor);
                                        });
    if (st >= 0) return st;
  }
  return div_rows(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                  [=](const Vxa16s* s1, const Vxa16s* s2, Vxa16s* d, int w) {
                    return VXA_LEVEL_NAME(vxasDiv_16s_Sfs)(s1, s2, d, w, scaleFactor);
                  });
}

VxaStatus VXA_LEVEL_NAME(vxaiDiv_16s_C1RSfs)(const Vxa16s* pSrc1, int src1Step, const Vxa16s* pSrc2,
                                            int src2Step, Vxa16s* pDst, int dstStep, VxaiSize roiSize,
                                            int scaleFactor) {
  if (VxaStatus st = check_args(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize)) return st;
  return VXA_LEVEL_NAME(ownvxaiDiv_16s_Sfs)(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize,
                                            scaleFactor);
}
#endif

}  // extern "C"
