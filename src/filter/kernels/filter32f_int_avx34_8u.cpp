// AVX three-channel drivers and tap kernels of 8u images: 8u and 16s results.
#include "filter/filter32f_int_avx34_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(8u, C3, 3, Vxa8u, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_F32I_AVX34_SET(8u16s, C3, 3, Vxa8u, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
