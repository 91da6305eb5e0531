// Lanczos-3 point kernels and the 6-tap border indices, at every level but
// SSSE3. The other levels' row interpolators weight interior points of 8u to
// 32f images themselves, so those interior forms exist at SSE3 only; 64f
// images have no row kernel and keep all four shapes everywhere.
#include "interp/point_kernel.h"

#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
VXA_IP_DEF_PIXEL(L3, 8u, Vxa8u, float)
VXA_IP_DEF_PIXEL(L3, 16u, Vxa16u, float)
VXA_IP_DEF_PIXEL(L3, 16s, Vxa16s, float)
VXA_IP_DEF_PIXEL(L3, 32f, Vxa32f, float)
VXA_IP_DEF_PLANE(L3, 8u, Vxa8u, float)
VXA_IP_DEF_PLANE(L3, 16u, Vxa16u, float)
VXA_IP_DEF_PLANE(L3, 16s, Vxa16s, float)
VXA_IP_DEF_PLANE(L3, 32f, Vxa32f, float)
#endif

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_IP_DEF_PIXEL(L3, 64f, Vxa64f, double)
VXA_IP_DEF_PLANE(L3, 64f, Vxa64f, double)
VXA_IP_DEF_ALL(VXA_IP_DEF_PIXELB, L3)
VXA_IP_DEF_ALL(VXA_IP_DEF_PLANEB, L3)

extern "C" void VXA_LEVEL_NAME(setIndexL3)(int length, int* pIdx, double c) {
  vxa::VXA_PREFIX::interp::set_index<6>(length, pIdx, c);
}
#endif
