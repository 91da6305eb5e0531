// Buffered float 2D routines of every layout (one source, all levels with
// this family).
#include "common/level.h"
#include "filter/conv32f/buffered.h"
#include "vxakit/filter32f.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

// pBuffer must be 16-byte aligned and hold 4 * kw * kh floats (100 for a 5x5 kernel), since each
// tap is stored as four aligned copies. The result passes through unchanged: 1 when the band is
// done, 0 when declined.
#define VXA_F32F_BUFFERED(NAME, LAYOUT)                                                          \
  extern "C" int VXA_LEVEL_NAME(NAME)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, \
                                      int roiW, int roiH, const Vxa32f* pKernelLast, int kw,      \
                                      int kh, Vxa32f* pBuffer) {                                  \
    return vxa::VXA_PREFIX::f32f::buffered<vxa::VXA_PREFIX::f32f::Layout::LAYOUT>(                \
        pSrc, srcStep, pDst, dstStep, roiW, roiH, pKernelLast, kw, kh, pBuffer);                 \
  }

// The layout is fixed at compile time; C1 and C3 additionally decline kernels 4 or more columns
// wide when srcStep is no multiple of 4.
VXA_F32F_BUFFERED(owniFilter_32f_C1R, C1)
VXA_F32F_BUFFERED(owniFilter_32f_C3R, C3)
VXA_F32F_BUFFERED(owniFilter_32f_C4R, C4)
VXA_F32F_BUFFERED(owniFilter_32f_AC4R, AC4)

#undef VXA_F32F_BUFFERED

#endif
