// AVX one-channel driver and tap kernels of 32s images, summed in double and
// finished by the double-to-32s finisher with scale factor 0.
#include "filter/conv_int/avx1_sets.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
VXA_F32I_AVX1_SET(32s, Vxa32s, Vxa32s, Vxa64f, &vxa::qe::f32i::avx1::finish_64f32s)
#endif
