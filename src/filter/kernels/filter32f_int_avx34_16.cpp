// AVX three-channel drivers and tap kernels of 16u and 16s images. Their
// trees are those of the 8-bit sources; only the widening and the finisher
// differ.
#include "filter/filter32f_int_avx34_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(16u, C3, 3, Vxa16u, Vxa16u, &qe_ownvxasCnvrtFin_32f16u_AVX)
VXA_F32I_AVX34_SET(16s, C3, 3, Vxa16s, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif
