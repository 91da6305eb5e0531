// AVX row-filter drivers and tap kernels of 16s images: one, three and four
// channels, and four channels with the destination's fourth element kept
// (the AC4 set filters that channel too; its finisher keeps the
// destination's).
#include "filter/row_int/avx_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_ROWINTAVX_SET(16s_C1, 1, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
VXA_ROWINTAVX_SET(16s_C3, 3, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
VXA_ROWINTAVX_SET(16s_C4, 4, Vxa16s, &qe_ownvxasCnvrtFin_32f16s_AVX)
VXA_ROWINTAVX_SET(16s_AC4, 4, Vxa16s, &qe_ownvxasCnvrtFin_32f16sA_AVX)
#endif
