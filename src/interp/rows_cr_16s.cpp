// Catmull-Rom row interpolators of 16s images, clipped and smooth-edged, all
// six layouts; at the SSSE3 in-order, SSE4.1 and AVX levels.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#include "interp/rows_cr_kernel.h"

VXA_IRC_DEF_CR(16s, Vxa16s)
#endif
