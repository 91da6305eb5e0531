// Catmull-Rom point kernels and the 4-tap border indices. The interior forms
// serve the SSE3 remap and warp rows only; the border forms and the index
// function exist at every level (SSSE3 has no 16s border forms: its callers
// take no 16s images).
#include "interp/point_kernel.h"

#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
VXA_IP_DEF_ALL(VXA_IP_DEF_PIXEL, CR)
VXA_IP_DEF_ALL(VXA_IP_DEF_PLANE, CR)
#endif

VXA_IP_DEF_NO16S(VXA_IP_DEF_PIXELB, CR)
VXA_IP_DEF_NO16S(VXA_IP_DEF_PLANEB, CR)
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_IP_DEF_PIXELB(CR, 16s, Vxa16s, float)
VXA_IP_DEF_PLANEB(CR, 16s, Vxa16s, float)
#endif

extern "C" void VXA_LEVEL_NAME(setIndexCR)(int length, int* pIdx, double c) {
  vxa::VXA_PREFIX::interp::set_index<4>(length, pIdx, c);
}
