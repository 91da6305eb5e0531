// The one-channel AVX drivers as paths of the integer-image convolution: the
// band workers and type-pair entries of qe reach them through avx_driver for
// regions at least 8 pixels wide. Included by paths.h.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "filter/conv_int/paths.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {

#define VXA_F32I_AVX1_PATH(set, S, D, A)                                                       \
  template <>                                                                                  \
  inline constexpr bool kHaveAvxDriver<S, D, Lay::C1> = true;                                  \
  template <>                                                                                  \
  inline void avx_driver<S, D, Lay::C1>(const S* origin, int srcStep, VxaiSize band,           \
                                        const float* kLast, int kw, VxaiSize kernelSize,       \
                                        D* pDst, int dstStep, float* pBuffer) {                \
    qe_ownFilter32f_##set##_C1R_avxk(origin, srcStep, band, kLast, kw, kernelSize, pDst,       \
                                     dstStep, reinterpret_cast<A*>(pBuffer));                  \
  }

VXA_F32I_AVX1_PATH(8u, Vxa8u, Vxa8u, Vxa32f)
VXA_F32I_AVX1_PATH(8u16s, Vxa8u, Vxa16s, Vxa32f)
VXA_F32I_AVX1_PATH(8s, Vxa8s, Vxa8s, Vxa32f)
VXA_F32I_AVX1_PATH(8s16s, Vxa8s, Vxa16s, Vxa32f)
VXA_F32I_AVX1_PATH(16u, Vxa16u, Vxa16u, Vxa32f)
VXA_F32I_AVX1_PATH(16s, Vxa16s, Vxa16s, Vxa32f)
// The 32s work area holds at least the region width of doubles.
VXA_F32I_AVX1_PATH(32s, Vxa32s, Vxa32s, Vxa64f)

#undef VXA_F32I_AVX1_PATH

}  // namespace f32i
VXA_NS_END

#endif
