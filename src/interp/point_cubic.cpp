// Four-point cubic point kernels: interior forms at the SSE3 level only (its
// callers move the block inside the image instead of clamping taps).
#include "interp/point_kernel.h"

#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
VXA_IP_DEF_ALL(VXA_IP_DEF_PIXEL, C)
VXA_IP_DEF_ALL(VXA_IP_DEF_PLANE, C)
#endif
