// The row-pair path for the band workers and the 8u16s entries: the flag of
// every member this level has, and row_pair handing the band to it.
#pragma once

#include "common/level.h"
#include "filter/conv_int/direct.h"
#include "vxakit/filter32f_int.h"
#include "vxakit/types.h"

// Ties combinations of source type, destination type and layout to this level's row-pair functions
// at compile time. Each combination gets its flag and its forwarding function from one macro use,
// so the two cannot disagree. These are explicit specializations, so they must be visible before
// any code uses the same combination.
VXA_NS_BEGIN
namespace f32i {

// NAME picks the function and LAY picks the specialization: 8u_C3 becomes owniFilter32f_8u_C3R.
// The two must agree, because the pointer types alone cannot tell C3 from C4. Arguments and the
// int result pass through unchanged.
#define VXA_F32I_ROWPAIR(NAME, S, D, LAY)                                                      \
  template <>                                                                                  \
  inline constexpr bool kHaveRowPair<S, D, Lay::LAY> = true;                                   \
  template <>                                                                                  \
  inline int row_pair<S, D, Lay::LAY>(const S* pSrc, int srcStep, D* pDst, int dstStep,        \
                                      VxaiSize band, const float* pKernel, VxaiSize kernelSize, \
                                      VxaiPoint anchor, float* pBuffer) {                      \
    return VXA_LEVEL_NAME(owniFilter32f_##NAME##R)(pSrc, srcStep, pDst, dstStep, band, pKernel, \
                                                   kernelSize, anchor, pBuffer);               \
  }

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// This group and the next differ only in the last level switch: that level gets these eight
// members but not, for example, 8u_C1 or 16s_C4.
VXA_F32I_ROWPAIR(8u_C3, Vxa8u, Vxa8u, C3)
VXA_F32I_ROWPAIR(8u_C4, Vxa8u, Vxa8u, C4)
VXA_F32I_ROWPAIR(8u_AC4, Vxa8u, Vxa8u, AC4)
VXA_F32I_ROWPAIR(16s_C3, Vxa16s, Vxa16s, C3)
VXA_F32I_ROWPAIR(16u_C3, Vxa16u, Vxa16u, C3)
VXA_F32I_ROWPAIR(8u16s_C1, Vxa8u, Vxa16s, C1)
VXA_F32I_ROWPAIR(8u16s_C3, Vxa8u, Vxa16s, C3)
VXA_F32I_ROWPAIR(8u16s_C4, Vxa8u, Vxa16s, C4)
#endif
#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
VXA_F32I_ROWPAIR(8u_C1, Vxa8u, Vxa8u, C1)
VXA_F32I_ROWPAIR(16s_C1, Vxa16s, Vxa16s, C1)
VXA_F32I_ROWPAIR(16s_C4, Vxa16s, Vxa16s, C4)
VXA_F32I_ROWPAIR(16s_AC4, Vxa16s, Vxa16s, AC4)
VXA_F32I_ROWPAIR(16u_C1, Vxa16u, Vxa16u, C1)
VXA_F32I_ROWPAIR(16u_C4, Vxa16u, Vxa16u, C4)
VXA_F32I_ROWPAIR(16u_AC4, Vxa16u, Vxa16u, AC4)
#endif

#undef VXA_F32I_ROWPAIR

}  // namespace f32i
VXA_NS_END
