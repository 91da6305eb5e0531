// AVX three- and four-channel drivers and tap kernels of 16u and 16s
// images. Their trees are those of the 8-bit sources of the same channel
// count; only the widening and the finisher differ.
#include "filter/conv_int/avx34_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(16u, C3, 3, Vxa16u, Vxa16u, &qe_ownvxasCnvrtFin_32f16u_AVX)
VXA_F32I_AVX34_SET(16s, C3, 3, Vxa16s, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
#endif

// Four channels: the 8-bit sources' trees; the AC4 sets filter the fourth
// channel as well and leave it to their finisher to keep the destination's.
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX34_SET(16u, C4, 4, Vxa16u, Vxa16u, &qe_ownvxasCnvrtFin_32f16u_AVX)
VXA_F32I_AVX34_SET(16u, AC4, 4, Vxa16u, Vxa16u, &qe_ownvxasCnvrtFin_32f16uA_AVX)
VXA_F32I_AVX34_SET(16s, C4, 4, Vxa16s, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
VXA_F32I_AVX34_SET(16s, AC4, 4, Vxa16s, Vxa16s, &qe_ownvxasCnvrtFin_32f16sA_AVX)
#endif
