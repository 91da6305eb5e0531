// Level members of the type pairs of the float-kernel convolution: 8u to
// 16s, 8s to 16s and 8s to 8s, and 32s images accumulated in double. They
// filter the whole region on the calling thread. Levels qa qc qd qe.
#include "filter/conv_int/front.h"
#include "vxakit/filter32f_int.h"

#define VXA_F32I_NS vxa::VXA_PREFIX::f32i

#define VXA_F32I_PAIR(SUF, S, D, LAY)                                                          \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilter32f_##SUF##_##LAY##R)(                         \
      const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize dstRoiSize,                   \
      const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor) {                          \
    return VXA_F32I_NS::front_pair<S, D, VXA_F32I_NS::Lay::LAY>(                               \
        pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel, kernelSize, anchor);                \
  }
#define VXA_F32I_32S(LAY)                                                                      \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilter32f_32s_##LAY##R)(                             \
      const Vxa32s* pSrc, int srcStep, Vxa32s* pDst, int dstStep, VxaiSize dstRoiSize,         \
      const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor) {                          \
    return VXA_F32I_NS::front_32s<VXA_F32I_NS::Lay::LAY>(pSrc, srcStep, pDst, dstStep,         \
                                                        dstRoiSize, pKernel, kernelSize,      \
                                                        anchor);                              \
  }

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_F32I_PAIR(8u16s, Vxa8u, Vxa16s, C1)
VXA_F32I_PAIR(8u16s, Vxa8u, Vxa16s, C3)
VXA_F32I_PAIR(8u16s, Vxa8u, Vxa16s, C4)
VXA_F32I_PAIR(8s16s, Vxa8s, Vxa16s, C1)
VXA_F32I_PAIR(8s16s, Vxa8s, Vxa16s, C3)
VXA_F32I_PAIR(8s16s, Vxa8s, Vxa16s, C4)
VXA_F32I_PAIR(8s, Vxa8s, Vxa8s, C1)
VXA_F32I_PAIR(8s, Vxa8s, Vxa8s, C3)
VXA_F32I_PAIR(8s, Vxa8s, Vxa8s, C4)
VXA_F32I_32S(C1)
VXA_F32I_32S(C3)
VXA_F32I_32S(C4)
#endif
