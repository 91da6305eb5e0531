// The square route of the integer medians: the status wrapper and the router
// that sends mask code 33 to the 3x3 kernel and any other code to the 5x5.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "vxakit/median.h"

// Neither generated function checks anything: the router returns void, so the Sqr wrapper reports
// vxaStsNoErr whatever the arguments were. Pointers, steps, region and mask must be validated
// before the call. The mask is a single code, not a size, so a code of 0, which mask_code gives
// for Copy and General, would run the 5x5 kernel.
#define VXA_SQ_ROUTER(TS, T)                                                                               \
  extern "C" void VXA_LEVEL_NAME(ownvxaiFilterMedian_##TS##_C1R)(const T* pSrc, int srcStep, T* pDst,     \
                                                                 int dstStep, VxaiSize roiSize, int mask) { \
    if (mask == VXAI_MASK_3X3)                                                                             \
      VXA_LEVEL_NAME(ownvxaiFilterMedian_##TS##_C1R_3x3)(pSrc, srcStep, pDst, dstStep, roiSize.width,     \
                                                         roiSize.height);                                  \
    else                                                                                                   \
      VXA_LEVEL_NAME(ownvxaiFilterMedian_##TS##_C1R_5x5)(pSrc, srcStep, pDst, dstStep, roiSize.width,     \
                                                         roiSize.height);                                  \
  }                                                                                                        \
  extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_##TS##_C1R)(                                  \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, int mask) {                      \
    VXA_LEVEL_NAME(ownvxaiFilterMedian_##TS##_C1R)(pSrc, srcStep, pDst, dstStep, roiSize, mask);          \
    return vxaStsNoErr;                                                                                    \
  }

// Signed and unsigned 16-bit data need separate instances because their order differs: 0xFFFF
// sorts as -1 in one and 65535 in the other. The guard's second flag is 0, so level qb gets none
// of these.
VXA_SQ_ROUTER(8u, Vxa8u)
VXA_SQ_ROUTER(16s, Vxa16s)
VXA_SQ_ROUTER(16u, Vxa16u)
#endif
