// AVX one-channel drivers and tap kernels of 16u and 16s images.
#include "filter/conv_int/avx1_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX1_SET(16u, Vxa16u, Vxa16u, Vxa32f, &qe_ownvxasCnvrtFin_32f16u_AVX)
VXA_F32I_AVX1_SET(16s, Vxa16s, Vxa16s, Vxa32f, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
