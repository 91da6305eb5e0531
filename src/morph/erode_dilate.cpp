// Public 3x3 erosion and dilation of one-channel 8u, 16u and 32f images.
//
// No border is made up: every destination pixel takes its full 3x3
// neighbourhood from the source, so the caller supplies a source readable one
// pixel beyond the region on every side. The front end checks its arguments,
// then the row driver hands each destination row to the row wrapper, which
// forwards it to the level's row kernel. Serial by design: one pass over the
// rows on the calling thread, no scratch memory.
#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "vxakit/morph.h"

VXA_NS_BEGIN
namespace morph {
namespace {

template <class T>
using RowFn = void (*)(const T*, int, T*, int);
template <class T>
using DriverFn = void (*)(const T*, int, T*, int, int, int);

template <class T>
void drive_rows(RowFn<T> row, const T* win, int srcStep, T* dst, int dstStep, int width, int height) {
  for (int y = 0; y < height; ++y) {
    row(win, srcStep, dst, width);
    win = row_ptr(win, 1, srcStep);
    dst = row_ptr(dst, 1, dstStep);
  }
}

template <class T>
VxaStatus morph3x3(DriverFn<T> driver, const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi) {
  if (any_null(pSrc, pDst)) return vxaStsNullPtrErr;
  if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  // The source row holds the region and the frame pixel on each side.
  if (step_short(srcStep, int64_t(roi.width) + 2, sizeof(T)) || step_short(dstStep, roi.width, sizeof(T)))
    return vxaStsStrideErr;
  // Top-left pixel of the frame: one row up, one element left.
  const T* frame = row_ptr(pSrc, -1, srcStep) - 1;
  driver(frame, srcStep, pDst, dstStep, roi.width, roi.height);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace morph
VXA_NS_END

#define VXA_MORPH_NS vxa::VXA_PREFIX::morph

// Front end, row driver and (except at qa, where the wrapper is the kernel)
// the row wrapper forwarding to KERNEL.
#define VXA_MORPH3X3_FRONT(OPNAME, SUF, T)                                                         \
  extern "C" void VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_C1)(const T* pSrcFrame, int srcStep, T* pDst, \
                                                         int dstStep, int width, int height) {     \
    VXA_MORPH_NS::drive_rows<T>(&VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_C1S), pSrcFrame, srcStep,      \
                                pDst, dstStep, width, height);                                     \
  }                                                                                                \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxai##OPNAME##3x3_##SUF##_C1R)(                              \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize) {                        \
    return VXA_MORPH_NS::morph3x3<T>(&VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_C1), pSrc, srcStep, pDst, \
                                     dstStep, roiSize);                                            \
  }
#define VXA_MORPH3X3_WRAPPER(OPNAME, SUF, T, KERNEL)                                           \
  extern "C" void VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_C1S)(const T* pWin, int srcStep, T* pDst, \
                                                          int count) {                         \
    VXA_LEVEL_NAME(KERNEL)(pWin, srcStep, pDst, count);                                        \
  }

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VXA_MORPH3X3_FRONT(Erode, 8u, Vxa8u)
VXA_MORPH3X3_FRONT(Dilate, 8u, Vxa8u)
#endif
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_MORPH3X3_FRONT(Erode, 16u, Vxa16u)
VXA_MORPH3X3_FRONT(Dilate, 16u, Vxa16u)
VXA_MORPH3X3_FRONT(Erode, 32f, Vxa32f)
VXA_MORPH3X3_FRONT(Dilate, 32f, Vxa32f)
#endif

#if VXA_LEVEL_IN(0, 1, 0, 1, 1)
VXA_MORPH3X3_WRAPPER(Erode, 8u, Vxa8u, Erode3x3_8u_C1S_QB)
VXA_MORPH3X3_WRAPPER(Dilate, 8u, Vxa8u, Dilate3x3_8u_C1S_QB)
#endif
#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
VXA_MORPH3X3_WRAPPER(Erode, 16u, Vxa16u, Erode3x3_16u_C1S_QB)
VXA_MORPH3X3_WRAPPER(Dilate, 16u, Vxa16u, Dilate3x3_16u_C1S_QB)
VXA_MORPH3X3_WRAPPER(Erode, 32f, Vxa32f, Erode3x3_32f_C1S_QB)
#endif
#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
VXA_MORPH3X3_WRAPPER(Dilate, 32f, Vxa32f, Dilate3x3_32f_C1S_QB)
#endif
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_MORPH3X3_WRAPPER(Dilate, 32f, Vxa32f, Dilate3x3_32f_C1S_avxk)
#endif
