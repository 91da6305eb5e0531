// AVX row-filter drivers and tap kernels of 8u images: one, three and four
// channels, and four channels with the destination's fourth element kept
// (the AC4 set filters that channel too; its finisher keeps the
// destination's).
#include "filter/row_int/avx_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_ROWINTAVX_SET(8u_C1, 1, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_ROWINTAVX_SET(8u_C3, 3, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_ROWINTAVX_SET(8u_C4, 4, Vxa8u, &qe_ownvxasCnvrtFin_32f8u_AVX)
VXA_ROWINTAVX_SET(8u_AC4, 4, Vxa8u, &qe_ownvxasCnvrtFin_32f8uA_AVX)
#endif
