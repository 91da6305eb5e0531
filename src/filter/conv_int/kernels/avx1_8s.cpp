// AVX one-channel drivers and tap kernels of 8s images: 8s and 16s results.
#include "filter/conv_int/avx1_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX1_SET(8s, Vxa8s, Vxa8s, Vxa32f, &qe_ownvxasCnvrtFin_32f8s_AVX)
VXA_F32I_AVX1_SET(8s16s, Vxa8s, Vxa16s, Vxa32f, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
