// Cross-shaped median kernels (the centre with its r nearest pixels up, down,
// left and right): 3x3 (five values) and 5x5 (nine values), 8u, 16s and 16u
// in C1R, C3R and C4R. Nothing in the library routes a mask to them.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "median/median_square_kernels.h"

VXA_SQ_CROSSES(8u, Vxa8u, Ops8u, 1, 3x3)
VXA_SQ_CROSSES(8u, Vxa8u, Ops8u, 2, 5x5)
VXA_SQ_CROSSES(16s, Vxa16s, Ops16s, 1, 3x3)
VXA_SQ_CROSSES(16s, Vxa16s, Ops16s, 2, 5x5)
VXA_SQ_CROSSES(16u, Vxa16u, Ops16u, 1, 3x3)
VXA_SQ_CROSSES(16u, Vxa16u, Ops16u, 2, 5x5)
#endif
