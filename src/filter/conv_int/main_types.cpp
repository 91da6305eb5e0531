// Level members of the convolution of 8u, 16s and 16u images with a float
// kernel, in one, three and four channels and four channels with the alpha
// channel left untouched. Levels qa qc qd qe; the one-channel members are
// the targets of the public functions.
#include "filter/conv_int/front.h"
#include "vxakit/filter32f_int.h"

#define VXA_F32I_NS vxa::VXA_PREFIX::f32i

#define VXA_F32I_MAIN(SUF, T, LAY)                                                             \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilter32f_##SUF##_##LAY##R)(                         \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize dstRoiSize,                   \
      const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor) {                          \
    return VXA_F32I_NS::front_main<T, VXA_F32I_NS::Lay::LAY>(pSrc, srcStep, pDst, dstStep,     \
                                                            dstRoiSize, pKernel, kernelSize,  \
                                                            anchor);                          \
  }

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_F32I_MAIN(8u, Vxa8u, C1)
VXA_F32I_MAIN(16s, Vxa16s, C1)
VXA_F32I_MAIN(16u, Vxa16u, C1)
VXA_F32I_MAIN(8u, Vxa8u, C3)
VXA_F32I_MAIN(8u, Vxa8u, C4)
VXA_F32I_MAIN(8u, Vxa8u, AC4)
VXA_F32I_MAIN(16s, Vxa16s, C3)
VXA_F32I_MAIN(16u, Vxa16u, C3)
// At the AVX level the 16-bit four-channel members take their AVX driver at
// every width (the direct path only without a work buffer).
VXA_F32I_MAIN(16s, Vxa16s, C4)
VXA_F32I_MAIN(16s, Vxa16s, AC4)
VXA_F32I_MAIN(16u, Vxa16u, C4)
VXA_F32I_MAIN(16u, Vxa16u, AC4)
#endif
