// The AVX three- and four-channel drivers as paths of the integer-image
// convolution: the band workers and type-pair entries of qe reach them
// through avx_driver. Included by paths.h.
#pragma once

#include "common/level.h"
#include "filter/conv_int/paths.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {

#define VXA_F32I_AVX34_PATH(set, S, D, L)                                                      \
  template <>                                                                                  \
  inline constexpr bool kHaveAvxDriver<S, D, Lay::L> = true;                                   \
  template <>                                                                                  \
  inline void avx_driver<S, D, Lay::L>(const S* origin, int srcStep, VxaiSize band,            \
                                       const float* kLast, int kw, VxaiSize kernelSize,        \
                                       D* pDst, int dstStep, float* pBuffer) {                 \
    qe_ownFilter32f_##set##_##L##R_avxk(origin, srcStep, band, kLast, kw, kernelSize, pDst,    \
                                        dstStep, pBuffer);                                     \
  }

VXA_F32I_AVX34_PATH(8u, Vxa8u, Vxa8u, C3)
VXA_F32I_AVX34_PATH(8u16s, Vxa8u, Vxa16s, C3)
VXA_F32I_AVX34_PATH(8s, Vxa8s, Vxa8s, C3)
VXA_F32I_AVX34_PATH(8s16s, Vxa8s, Vxa16s, C3)
VXA_F32I_AVX34_PATH(16u, Vxa16u, Vxa16u, C3)
VXA_F32I_AVX34_PATH(16s, Vxa16s, Vxa16s, C3)
// Four channels of 8-bit sources: regions more than 8 pixels wide.
VXA_F32I_AVX34_PATH(8u, Vxa8u, Vxa8u, C4)
VXA_F32I_AVX34_PATH(8u, Vxa8u, Vxa8u, AC4)
VXA_F32I_AVX34_PATH(8u16s, Vxa8u, Vxa16s, C4)
VXA_F32I_AVX34_PATH(8s, Vxa8s, Vxa8s, C4)
VXA_F32I_AVX34_PATH(8s16s, Vxa8s, Vxa16s, C4)
// Four channels of 16-bit images: every width.
VXA_F32I_AVX34_PATH(16u, Vxa16u, Vxa16u, C4)
VXA_F32I_AVX34_PATH(16u, Vxa16u, Vxa16u, AC4)
VXA_F32I_AVX34_PATH(16s, Vxa16s, Vxa16s, C4)
VXA_F32I_AVX34_PATH(16s, Vxa16s, Vxa16s, AC4)

#undef VXA_F32I_AVX34_PATH

// 32s images sum in double: the front end's scratch block holds at least
// C * width doubles.
#define VXA_F32I_AVX34_PATH_32S(L)                                                             \
  template <>                                                                                  \
  inline constexpr bool kHaveAvxDriver<Vxa32s, Vxa32s, Lay::L> = true;                         \
  template <>                                                                                  \
  inline void avx_driver<Vxa32s, Vxa32s, Lay::L>(const Vxa32s* origin, int srcStep,            \
                                                 VxaiSize band, const float* kLast, int kw,    \
                                                 VxaiSize kernelSize, Vxa32s* pDst,            \
                                                 int dstStep, float* pBuffer) {                \
    qe_ownFilter32f_32s_##L##R_avxk(origin, srcStep, band, kLast, kw, kernelSize, pDst,        \
                                    dstStep, reinterpret_cast<Vxa64f*>(pBuffer));              \
  }
// Three channels from width 8 (narrower regions take the direct path),
// four channels at every width.
VXA_F32I_AVX34_PATH_32S(C3)
VXA_F32I_AVX34_PATH_32S(C4)
#undef VXA_F32I_AVX34_PATH_32S

}  // namespace f32i
VXA_NS_END

#endif
