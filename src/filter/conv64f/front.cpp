// Public double convolution and its buffer-size query, one body per level.
//
// The convolution checks its arguments, then runs its level's method on the
// whole region or, from 64 x 64 pixels with more than one library thread, on
// one row band per team thread: AVX the column-block method, SSSE3 and
// SSE4.1 the buffered method in slice t of the caller's buffer (the direct
// method for narrow kernels and regions), SSE3 the direct method on the
// calling thread. Each pixel depends only on its own window, so the result
// does not depend on how the rows are split.
#include "common/level.h"

#include <cstdint>

#include "common/bands.h"
#include "common/checks.h"
#include "core/cpu.h"
#include "filter/conv64f/direct.h"
#include "filter/conv64f/methods.h"
#include "vxakit/filter64f.h"

VXA_NS_BEGIN
namespace filter64f {
namespace {

constexpr bool kUsesBuffer = VXA_LEVEL == Level::qb || VXA_LEVEL == Level::qd;

[[maybe_unused]] VxaStatus convolve(const Vxa64f* pSrc, int srcStep, Vxa64f* pDst, int dstStep,
                                    VxaiSize roi, const Vxa64f* pKernel, VxaiSize ks,
                                    VxaiPoint anchor, Vxa8u* pBuffer) {
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (bad_size(roi) || bad_size(ks)) return vxaStsSizeErr;
  // A source row holds the width plus kw - 1 doubles.
  if (int64_t(srcStep) < (int64_t(roi.width) + ks.width) * 8 - 8) return vxaStsStepErr;
  if (step_short(dstStep, roi.width, 8)) return vxaStsStepErr;
  if constexpr (kUsesBuffer)
    if (pBuffer == nullptr) return vxaStsNullPtrErr;

  const int kw = ks.width, kh = ks.height;
  // Window origin of the region: anchor.x + 1 - kw elements across and
  // kh - 1 - anchor.y rows up.
  const int64_t across = int64_t(anchor.x) + 1 - kw, up = int64_t(kh) - 1 - anchor.y;
  const auto band = [&](int y0, int y1, int t) {
    const Vxa64f* win = row_ptr(pSrc, int64_t(y0) - up, srcStep) + across;
    Vxa64f* dst = row_ptr(pDst, y0, dstStep);
    if constexpr (VXA_LEVEL == Level::qe) {
      column_blocks(win, srcStep, dst, dstStep, roi.width, y1 - y0, pKernel, kw, kh);
    } else if constexpr (kUsesBuffer) {
      // Slices are only formed for kernels the buffered method takes, whose
      // slice size is small; the offset is formed in 64 bits.
      Vxa8u* slice = takes_buffered(roi.width, srcStep, kw, kh)
                         ? pBuffer + int64_t(t) * slice_bytes(kw, kh)
                         : pBuffer;
      buffered_band(win, srcStep, dst, dstStep, roi.width, y1 - y0, pKernel, kw, kh, slice);
    } else {
      direct(win, srcStep, dst, dstStep, roi.width, y1 - y0, pKernel, kw, kh);
    }
  };
  if constexpr (VXA_LEVEL == Level::qa) {
    band(0, roi.height, 0);
  } else {
    const int threads = core::ownGetNumThreads();
    if (roi.width >= 64 && roi.height >= 64 && threads > 1)
      for_row_bands(roi.height, threads, [&](int y0, int y1, int t, int) { band(y0, y1, t); });
    else
      band(0, roi.height, 0);
  }
  return vxaStsNoErr;
}

[[maybe_unused]] VxaStatus buffer_size(VxaiSize ks, int roiWidth, int* pBufferSize) {
  if (pBufferSize == nullptr) return vxaStsNullPtrErr;
  if (bad_size(ks) || roiWidth < 1) return vxaStsSizeErr;
  const int threads = core::ownGetNumThreads();
  if constexpr (VXA_LEVEL == Level::qc || VXA_LEVEL == Level::qd) {
    // One slice per library thread, formed without wrapping; a size an int
    // cannot hold is refused rather than reported wrapped.
    const unsigned __int128 kw = unsigned(ks.width), kh = unsigned(ks.height);
    const unsigned __int128 P = (kw + 2) & ~(unsigned __int128)1;
    const unsigned __int128 bytes = (4 * kw * kh + 16 * kh * P + 15) * unsigned(threads);
    if (bytes > INT32_MAX) return vxaStsSizeErr;
    *pBufferSize = int(bytes);
  } else {
    (void)threads;  // read, but no buffer is used at this level
    *pBufferSize = 0;
  }
  return vxaStsNoErr;
}

}  // namespace
}  // namespace filter64f
VXA_NS_END

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilter_64f_C1R)(const Vxa64f* pSrc, int srcStep,
                                                        Vxa64f* pDst, int dstStep,
                                                        VxaiSize dstRoiSize, const Vxa64f* pKernel,
                                                        VxaiSize kernelSize, VxaiPoint anchor,
                                                        Vxa8u* pBuffer) {
  return vxa::VXA_PREFIX::filter64f::convolve(pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel,
                                              kernelSize, anchor, pBuffer);
}
#endif

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterGetBufSize_64f_C1R)(VxaiSize kernelSize,
                                                                  int roiWidth,
                                                                  int* pBufferSize) {
  return vxa::VXA_PREFIX::filter64f::buffer_size(kernelSize, roiWidth, pBufferSize);
}
#endif
