// AVX three- and four-channel drivers and tap kernels of 8s images: 8s and
// 16s results.
#include "filter/conv_int/avx34_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(8s, C3, 3, Vxa8s, Vxa8s, &qe_ownvxasCnvrtFin_32f8s_AVX)
VXA_F32I_AVX34_SET(8s16s, C3, 3, Vxa8s, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(8s, C4, 4, Vxa8s, Vxa8s, &qe_ownvxasCnvrtFin_32f8s_AVX)
VXA_F32I_AVX34_SET(8s16s, C4, 4, Vxa8s, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
