// 5x5 square median kernels: 8u, 16s and 16u in C1R, C3R, C4R and BC4R.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "median/median_square_kernels.h"

VXA_SQ_SQUARES(8u, Vxa8u, Ops8u, 2, 5x5)
VXA_SQ_SQUARES(16s, Vxa16s, Ops16s, 2, 5x5)
VXA_SQ_SQUARES(16u, Vxa16u, Ops16u, 2, 5x5)
#endif
