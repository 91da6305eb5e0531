// 3x3 square median kernels: 8u, 16s and 16u in C1R, C3R, C4R and BC4R.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "median/median_square_kernels.h"

VXA_SQ_SQUARES(8u, Vxa8u, Ops8u, 1, 3x3)
VXA_SQ_SQUARES(16s, Vxa16s, Ops16s, 1, 3x3)
VXA_SQ_SQUARES(16u, Vxa16u, Ops16u, 1, 3x3)

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
// A second name of the three-channel 16u kernel, same body and results.
extern "C" void VXA_LEVEL_NAME(ownvxaiFilterMedian_16u_C3R_3x3_prev)(const Vxa16u* pSrc, int srcStep, Vxa16u* pDst,
                                                                     int dstStep, int width, int height) {
  VXA_LEVEL_NAME(ownvxaiFilterMedian_16u_C3R_3x3)(pSrc, srcStep, pDst, dstStep, width, height);
}
#endif
#endif
