// AVX one-channel drivers and tap kernels of 8u images: 8u and 16s results.
#include "filter/conv_int/avx1_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX1_SET(8u, Vxa8u, Vxa8u, Vxa32f, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_F32I_AVX1_SET(8u16s, Vxa8u, Vxa16s, Vxa32f, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
