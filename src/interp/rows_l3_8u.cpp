// Lanczos-3 row interpolators of 8u images, clipped and smooth-edged, all six
// layouts; at the SSSE3 in-order, SSE4.1 and AVX levels.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#include "interp/rows_l3_kernel.h"

VXA_IRC_DEF_L3(8u, Vxa8u)
#endif
