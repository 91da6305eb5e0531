// Float row filter front ends: checks, row bands, and the filtering of one
// band (the AVX driver at qe; the buffered kernel with a work area, or the
// plain sum, at the SSE levels).
//
// Every path receives the source origin (the pixel the last coefficient
// weighs for the band's first destination pixel) and the kernel end pointer,
// and reads the kernel backwards while it reads the source forwards.
#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "filter/rowcol/common.h"
#include "vxakit/filter_rowcol.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace rowcol {
namespace {

using RowBufferedFn = int (*)(const float*, int, float*, int, int, int, const float*, int, float*);
using RowDriverFn = VxaStatus (*)(const float*, int, float*, int, int, int, const float*, int);

struct RowLayout {
  int nc;              // floats per pixel
  int written;         // floats written per pixel
  bool positiveSteps;  // the one-channel form also rejects steps below 1
  RowBufferedFn buffered;
  RowDriverFn driver;
};

VxaStatus row_checks(const RowLayout& L, const float* pSrc, int srcStep, const float* pDst,
                     int dstStep, VxaiSize roi, const float* pKernel, int k) {
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (roi.width < 1 || roi.height < 1 || k < 1) return vxaStsSizeErr;
  if (L.positiveSteps && (srcStep < 1 || dstStep < 1)) return vxaStsStepErr;
  const int64_t ps = int64_t(L.nc) * 4;
  // The source row holds width + kernelSize - 1 pixels, formed in 64 bits.
  if (step_short(srcStep, int64_t(roi.width) + k - 1, ps) || step_short(dstStep, roi.width, ps))
    return vxaStsStepErr;
  return vxaStsNoErr;
}

void ownFilterRowBand_32f(const RowLayout& L, const float* src, int srcStep, float* dst,
                          int dstStep, int width, int rows, const float* pKernel, int k,
                          int xAnchor) {
  const float* origin = float_offset(src, (int64_t(xAnchor) - k + 1) * L.nc);
  const float* end = pKernel + (k - 1);
  if constexpr (VXA_LEVEL == Level::qe) {
    // One-channel bands of any width go to the driver; wider pixels from 2 on.
    if (L.nc == 1 || width >= 2) {
      L.driver(origin, srcStep, dst, dstStep, width, rows, end, k);
      return;
    }
  } else {
    if (k >= 3 && width >= 16) {
      WorkArea work(int64_t(4) * k);
      if (work.get() && L.buffered(origin, srcStep, dst, dstStep, width, rows, end, k, work.get()))
        return;
    }
  }
  row_plain(origin, srcStep, dst, dstStep, width, rows, end, k, L.nc, L.written);
}

VxaStatus filter_row(const RowLayout& L, const float* pSrc, int srcStep, float* pDst, int dstStep,
                     VxaiSize roi, const float* pKernel, int k, int xAnchor) {
  const VxaStatus st = row_checks(L, pSrc, srcStep, pDst, dstStep, roi, pKernel, k);
  if (st != vxaStsNoErr) return st;
  const int ss = whole_float_step(srcStep), ds = whole_float_step(dstStep);
  run_bands(pSrc, ss, pDst, ds, roi.width, roi.height, [&](const float* s, float* d, int rows) {
    ownFilterRowBand_32f(L, s, ss, d, ds, roi.width, rows, pKernel, k, xAnchor);
  });
  return vxaStsNoErr;
}

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
#define VXA_ROW_LAYOUT(L, NC, W, POS) \
  constexpr RowLayout kRow##L{NC, W, POS, nullptr, &VXA_LEVEL_NAME(piFilterRow_32f_##L##_avxk)};
#else
#define VXA_ROW_LAYOUT(L, NC, W, POS) \
  constexpr RowLayout kRow##L{NC, W, POS, &VXA_LEVEL_NAME(owniFilterRow_32f_##L), nullptr};
#endif
VXA_ROW_LAYOUT(C1R, 1, 1, true)
VXA_ROW_LAYOUT(C3R, 3, 3, false)
VXA_ROW_LAYOUT(C4R, 4, 4, false)
VXA_ROW_LAYOUT(AC4R, 4, 3, false)
#undef VXA_ROW_LAYOUT

}  // namespace
}  // namespace rowcol
VXA_NS_END

#define VXA_ROW_FRONT(L)                                                                        \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterRow_32f_##L)(                                   \
      const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize dstRoiSize,          \
      const Vxa32f* pKernel, int kernelSize, int xAnchor) {                                     \
    return vxa::VXA_PREFIX::rowcol::filter_row(vxa::VXA_PREFIX::rowcol::kRow##L, pSrc, srcStep, \
                                               pDst, dstStep, dstRoiSize, pKernel, kernelSize,  \
                                               xAnchor);                                        \
  }
VXA_ROW_FRONT(C1R)
VXA_ROW_FRONT(C3R)
VXA_ROW_FRONT(C4R)
VXA_ROW_FRONT(AC4R)
#undef VXA_ROW_FRONT

#endif
