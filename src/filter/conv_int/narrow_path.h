// The narrow-region path of the one-channel 8u, 16u and 16s convolution at
// the AVX level: the band workers hand it every band narrower than 8 pixels
// (which needs no work buffer). Other levels have no such path.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "filter/conv_int/paths.h"
#include "vxakit/filter32f_int.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32i {

#if VXA_LEVEL_ID == 4
template <>
inline constexpr bool kHaveNarrowPath<uint8_t> = true;
template <>
inline constexpr bool kHaveNarrowPath<uint16_t> = true;
template <>
inline constexpr bool kHaveNarrowPath<int16_t> = true;

template <>
inline int narrow_path<uint8_t>(const uint8_t* pSrc, int srcStep, uint8_t* pDst, int dstStep,
                                VxaiSize band, const float* pKernel, VxaiSize kernelSize,
                                VxaiPoint anchor, float* pBuffer) {
  return VXA_LEVEL_NAME(ownCFilter32f_8u_C1R)(pSrc, srcStep, pDst, dstStep, band, pKernel,
                                              kernelSize, anchor, pBuffer);
}
template <>
inline int narrow_path<uint16_t>(const uint16_t* pSrc, int srcStep, uint16_t* pDst, int dstStep,
                                 VxaiSize band, const float* pKernel, VxaiSize kernelSize,
                                 VxaiPoint anchor, float* pBuffer) {
  return VXA_LEVEL_NAME(ownCFilter32f_16u_C1R)(pSrc, srcStep, pDst, dstStep, band, pKernel,
                                               kernelSize, anchor, pBuffer);
}
template <>
inline int narrow_path<int16_t>(const int16_t* pSrc, int srcStep, int16_t* pDst, int dstStep,
                                VxaiSize band, const float* pKernel, VxaiSize kernelSize,
                                VxaiPoint anchor, float* pBuffer) {
  return VXA_LEVEL_NAME(ownCFilter32f_16s_C1R)(pSrc, srcStep, pDst, dstStep, band, pKernel,
                                               kernelSize, anchor, pBuffer);
}
#endif

}  // namespace f32i
VXA_NS_END
