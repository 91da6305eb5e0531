// Horizontal 3x1 and 5x1 medians of 8u, 16s and 16u rows with one, three or
// four interleaved channels, the horizontal entry that checks its arguments
// and the router that picks the kernel by mask code.
//
// Every channel is filtered with the same channel of the neighbouring pixels
// (the neighbour distance is one pixel). C4R keeps the destination's
// channel 4 and filters the other three; BC4R filters all four. A kernel
// reads source pixels -1 .. width (3x1) or -2 .. width + 1 (5x1) of each row
// relative to pSrc, the element under the centre of the first window.
#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "median/median_line.h"
#include "vxakit/median.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#define VXA_HLINE(T, CT, LAYOUT, CH, KEEP, TAPS, SHAPE)                                                      \
  extern "C" void VXA_LEVEL_NAME(ownvxaiFilterMedianHoriz_##T##_##LAYOUT##_##SHAPE)(                         \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pDst, int dstStep, int width, int height) {                \
    vxa::VXA_PREFIX::median_line::horizontal<CT, TAPS, KEEP>(pSrc, srcStep, pDst, dstStep, width, height, CH); \
  }
#define VXA_HLINE_TYPE(T, CT, TAPS, SHAPE)            \
  VXA_HLINE(T, CT, C1R, 1, false, TAPS, SHAPE)        \
  VXA_HLINE(T, CT, C3R, 3, false, TAPS, SHAPE)        \
  VXA_HLINE(T, CT, C4R, 4, true, TAPS, SHAPE)         \
  VXA_HLINE(T, CT, BC4R, 4, false, TAPS, SHAPE)
#define VXA_HLINE_ALL(T, CT)          \
  VXA_HLINE_TYPE(T, CT, 3, 3x1)       \
  VXA_HLINE_TYPE(T, CT, 5, 5x1)

VXA_HLINE_ALL(8u, uint8_t)
VXA_HLINE_ALL(16s, int16_t)
VXA_HLINE_ALL(16u, uint16_t)

// Router: code 31 takes the 3x1 kernel, every other code the 5x1 kernel.
// Entry: the checks in their fixed order (pointers, region, steps, code),
// then the router; pSrc is taken as the window's centre.
#define VXA_HLINE_ENTRY(T)                                                                                   \
  extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianHoriz_##T##_C1R)(                                   \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pDst, int dstStep, VxaiSize roiSize, int mask) {            \
    if (mask == VXAI_MASK_3X1)                                                                               \
      VXA_LEVEL_NAME(ownvxaiFilterMedianHoriz_##T##_C1R_3x1)(pSrc, srcStep, pDst, dstStep, roiSize.width,    \
                                                             roiSize.height);                                \
    else                                                                                                     \
      VXA_LEVEL_NAME(ownvxaiFilterMedianHoriz_##T##_C1R_5x1)(pSrc, srcStep, pDst, dstStep, roiSize.width,    \
                                                             roiSize.height);                                \
    return vxaStsNoErr;                                                                                      \
  }                                                                                                          \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedianHoriz_##T##_C1R)(                                      \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pDst, int dstStep, VxaiSize roiSize, int mask) {            \
    if (vxa::VXA_PREFIX::any_null(pSrc, pDst)) return vxaStsNullPtrErr;                                      \
    if (vxa::VXA_PREFIX::bad_size(roiSize)) return vxaStsSizeErr;                                            \
    if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;                                                    \
    if (mask != VXAI_MASK_3X1 && mask != VXAI_MASK_5X1) return vxaStsMaskSizeErr;                            \
    VXA_LEVEL_NAME(ownvxaiFilterMedianHoriz_##T##_C1R)(pSrc, srcStep, pDst, dstStep, roiSize, mask);         \
    return vxaStsNoErr;                                                                                      \
  }

VXA_HLINE_ENTRY(8u)
VXA_HLINE_ENTRY(16s)
VXA_HLINE_ENTRY(16u)

#endif
