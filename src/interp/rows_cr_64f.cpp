// Catmull-Rom row interpolators of 64f images, clipped and smooth-edged, all
// six layouts; at the SSSE3 in-order, SSE4.1 and AVX levels.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#include "interp/rows_cr_kernel.h"

VXA_IRC_DEF_CR(64f, Vxa64f)
#endif
