// AVX three- and four-channel drivers and tap kernels of 8u images: 8u and
// 16s results.
#include "filter/conv_int/avx34_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(8u, C3, 3, Vxa8u, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_F32I_AVX34_SET(8u16s, C3, 3, Vxa8u, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif

// Four channels; the AC4 set filters the fourth channel as well and leaves
// it to its finisher to keep the destination's.
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(8u, C4, 4, Vxa8u, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_F32I_AVX34_SET(8u, AC4, 4, Vxa8u, Vxa8u, &qe_ownvxasCnvrtFin_32f8uA_AVX)
VXA_F32I_AVX34_SET(8u16s, C4, 4, Vxa8u, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
