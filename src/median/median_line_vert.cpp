// Vertical 1x3 and 1x5 medians of 8u, 16s and 16u images, one channel or
// four (C4R: channel 4 keeps the destination's value), the vertical entry
// that checks its arguments and the router that picks the kernel by mask
// code.
//
// Every element is the median of the same element of source rows -1 .. +1
// (1x3) or -2 .. +2 (1x5) around it; pSrc is the element under the centre of
// the first window. Each destination row is computed from its own source
// rows; nothing outside elements 0 .. n - 1 of those rows is read.
#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "median/median_line.h"
#include "vxakit/median.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#define VXA_VLINE(T, CT, NAME, CH, KEEP, TAPS)                                                              \
  extern "C" void VXA_LEVEL_NAME(ownvxaiFilterMedianVert_##T##_##NAME)(                                    \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pDst, int dstStep, int width, int height) {               \
    vxa::VXA_PREFIX::median_line::vertical<CT, TAPS, KEEP>(pSrc, srcStep, pDst, dstStep, width, height, CH); \
  }
#define VXA_VLINE_ALL(T, CT)                  \
  VXA_VLINE(T, CT, 1x3, 1, false, 3)          \
  VXA_VLINE(T, CT, 1x5, 1, false, 5)          \
  VXA_VLINE(T, CT, C4R_1x3, 4, true, 3)       \
  VXA_VLINE(T, CT, C4R_1x5, 4, true, 5)

VXA_VLINE_ALL(8u, uint8_t)
VXA_VLINE_ALL(16s, int16_t)
VXA_VLINE_ALL(16u, uint16_t)

// Router: code 13 takes the 1x3 kernel, every other code the 1x5 kernel.
// Entry: the checks in their fixed order (pointers, region, steps, code),
// then the router; pSrc is taken as the window's centre.
#define VXA_VLINE_ENTRY(T)                                                                                   \
  extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianVert_##T)(const Vxa##T* pSrc, int srcStep,         \
                                                                    Vxa##T* pDst, int dstStep, int width,    \
                                                                    int height, int mask) {                  \
    if (mask == VXAI_MASK_1X3)                                                                               \
      VXA_LEVEL_NAME(ownvxaiFilterMedianVert_##T##_1x3)(pSrc, srcStep, pDst, dstStep, width, height);        \
    else                                                                                                     \
      VXA_LEVEL_NAME(ownvxaiFilterMedianVert_##T##_1x5)(pSrc, srcStep, pDst, dstStep, width, height);        \
    return vxaStsNoErr;                                                                                      \
  }                                                                                                          \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedianVert_##T##_C1R)(                                       \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pDst, int dstStep, VxaiSize roiSize, int mask) {            \
    if (vxa::VXA_PREFIX::any_null(pSrc, pDst)) return vxaStsNullPtrErr;                                      \
    if (vxa::VXA_PREFIX::bad_size(roiSize)) return vxaStsSizeErr;                                            \
    if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;                                                    \
    if (mask != VXAI_MASK_1X3 && mask != VXAI_MASK_1X5) return vxaStsMaskSizeErr;                            \
    VXA_LEVEL_NAME(ownvxaiFilterMedianVert_##T)(pSrc, srcStep, pDst, dstStep, roiSize.width, roiSize.height, \
                                                mask);                                                       \
    return vxaStsNoErr;                                                                                      \
  }

VXA_VLINE_ENTRY(8u)
VXA_VLINE_ENTRY(16s)
VXA_VLINE_ENTRY(16u)

#endif
