// Float column filter front ends: checks, row bands and the band work.
//
// A column filter combines only floats at the same position of different
// rows, so three- and four-channel images are filtered as one-channel rows
// three or four times as wide. The alpha-keeping form cannot take that road
// (it would write the alpha floats) and has its own band work.
#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "filter/rowcol/common.h"
#include "vxakit/filter_rowcol.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace rowcol {
namespace {

// The checks of the one-channel and AC4 forms. The width is taken in 64 bits
// so that a widened three- or four-channel width that does not fit in 32 bits
// still meets the step test (and fails it).
VxaStatus column_checks(const float* pSrc, int srcStep, const float* pDst, int dstStep,
                        int64_t width, int height, const float* pKernel, int kh,
                        int64_t pixelBytes) {
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (width < 1) return vxaStsSizeErr;
  if (height < 1) return vxaStsSizeErr;
  if (kh < 1) return vxaStsSizeErr;
  if (step_short(srcStep, width, pixelBytes)) return vxaStsStepErr;
  if (step_short(dstStep, width, pixelBytes)) return vxaStsStepErr;
  return vxaStsNoErr;
}

// The row the last coefficient weighs for the band's first destination row
// (step in whole floats).
inline const float* column_origin(const float* src, int srcStep, int kh, int yAnchor) {
  return row_ptr(src, -(int64_t(kh) - 1 - yAnchor), srcStep);
}

void ownFilterColumnBand_32f_C1R(const float* src, int srcStep, float* dst, int dstStep, int width,
                                 int rows, const float* pKernel, int kh, int yAnchor) {
  const float* origin = column_origin(src, srcStep, kh, yAnchor);
  const float* last = pKernel + (kh - 1);
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
  if (width >= 8) {
    VXA_LEVEL_NAME(ownFilterColumn_32f_C1R_avxk)
    (origin, srcStep, VxaiSize{width, rows}, last, kh, dst, dstStep);
    return;
  }
#else
  if (kh >= 3 && width >= 16) {
    WorkArea work(int64_t(4) * kh);
    if (work.get() && VXA_LEVEL_NAME(owniFilterColumn_32f_C1R)(origin, srcStep, dst, dstStep, width,
                                                               rows, last, kh, work.get()))
      return;
  }
#endif
  column_plain(origin, srcStep, dst, dstStep, width, rows, last, kh, 1, 1);
}

void ownFilterColumnBand_32f_AC4R(const float* src, int srcStep, float* dst, int dstStep, int width,
                                  int rows, const float* pKernel, int kh, int yAnchor) {
  const float* origin = column_origin(src, srcStep, kh, yAnchor);
  const float* last = pKernel + (kh - 1);
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
  if (width >= 8) {
    VXA_LEVEL_NAME(ownFilterColumn_32f_AC4R_avxk)
    (origin, srcStep, VxaiSize{width, rows}, last, kh, dst, dstStep);
    return;
  }
#endif
  if (kh >= 3 && width >= 4) {
    WorkArea work(int64_t(16) * kh);
    if (work.get() && VXA_LEVEL_NAME(owniFilterColumn_32f_AC4R)(origin, srcStep, dst, dstStep,
                                                                width, rows, last, kh, work.get()))
      return;
  }
  column_plain(origin, srcStep, dst, dstStep, width, rows, last, kh, 4, 3);
}

VxaStatus filter_column_c1(const float* pSrc, int srcStep, float* pDst, int dstStep, int64_t width,
                           int height, const float* pKernel, int kh, int yAnchor) {
  const VxaStatus st = column_checks(pSrc, srcStep, pDst, dstStep, width, height, pKernel, kh, 4);
  if (st != vxaStsNoErr) return st;
  // The step test has bounded the width by the step: it fits in 32 bits now.
  const int w = int(width);
  const int ss = whole_float_step(srcStep), ds = whole_float_step(dstStep);
  run_bands(pSrc, ss, pDst, ds, w, height, [&](const float* s, float* d, int rows) {
    ownFilterColumnBand_32f_C1R(s, ss, d, ds, w, rows, pKernel, kh, yAnchor);
  });
  return vxaStsNoErr;
}

VxaStatus filter_column_ac4(const float* pSrc, int srcStep, float* pDst, int dstStep, VxaiSize roi,
                            const float* pKernel, int kh, int yAnchor) {
  const VxaStatus st =
      column_checks(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel, kh, 16);
  if (st != vxaStsNoErr) return st;
  const int ss = whole_float_step(srcStep), ds = whole_float_step(dstStep);
  run_bands(pSrc, ss, pDst, ds, roi.width, roi.height, [&](const float* s, float* d, int rows) {
    ownFilterColumnBand_32f_AC4R(s, ss, d, ds, roi.width, rows, pKernel, kh, yAnchor);
  });
  return vxaStsNoErr;
}

}  // namespace
}  // namespace rowcol
VXA_NS_END

#define VXA_COLUMN_NS vxa::VXA_PREFIX::rowcol

extern "C" {

VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn_32f_C1R)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                   int dstStep, VxaiSize dstRoiSize,
                                                   const Vxa32f* pKernel, int kernelSize,
                                                   int yAnchor) {
  return VXA_COLUMN_NS::filter_column_c1(pSrc, srcStep, pDst, dstStep, dstRoiSize.width,
                                         dstRoiSize.height, pKernel, kernelSize, yAnchor);
}

// Three and four channels: the width test comes first, before the pointers;
// then the one-channel filter on the widened width.
VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn_32f_C3R)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                   int dstStep, VxaiSize dstRoiSize,
                                                   const Vxa32f* pKernel, int kernelSize,
                                                   int yAnchor) {
  if (dstRoiSize.width < 1) return vxaStsSizeErr;
  return VXA_COLUMN_NS::filter_column_c1(pSrc, srcStep, pDst, dstStep,
                                         int64_t(dstRoiSize.width) * 3, dstRoiSize.height, pKernel,
                                         kernelSize, yAnchor);
}

VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn_32f_C4R)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                   int dstStep, VxaiSize dstRoiSize,
                                                   const Vxa32f* pKernel, int kernelSize,
                                                   int yAnchor) {
  if (dstRoiSize.width < 1) return vxaStsSizeErr;
  return VXA_COLUMN_NS::filter_column_c1(pSrc, srcStep, pDst, dstStep,
                                         int64_t(dstRoiSize.width) * 4, dstRoiSize.height, pKernel,
                                         kernelSize, yAnchor);
}

VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn_32f_AC4R)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                    int dstStep, VxaiSize dstRoiSize,
                                                    const Vxa32f* pKernel, int kernelSize,
                                                    int yAnchor) {
  return VXA_COLUMN_NS::filter_column_ac4(pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel,
                                          kernelSize, yAnchor);
}

}  // extern "C"

#endif
