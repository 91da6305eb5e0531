// Narrow-region convolution of one-channel 8u images and its column blocks
// (AVX level only).
#include "filter/conv_int/narrow_blocks.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

// Exports the one-channel 8u instances of the shared narrow-region templates under C names that
// carry the level. One entry filters a whole region. The others expose single column blocks,
// either with the kernel width fixed by a macro or with the width passed at run time. No
// arithmetic is done here: each body forwards its arguments, and the template parameters pick the
// pixel type and the order tag.
#define VXA_NB vxa::VXA_PREFIX::f32i::narrow
using VXA_NB::Order;

// Takes pKernel as the caller holds it, while the block entries below take pKernelLast. The two
// pointers are not interchangeable.
extern "C" VxaStatus VXA_LEVEL_NAME(ownCFilter32f_8u_C1R)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst,
                                                          int dstStep, VxaiSize roiSize,
                                                          const Vxa32f* pKernel, VxaiSize kernelSize,
                                                          VxaiPoint anchor, Vxa32f* pBuffer) {
  return VXA_NB::cfilter<Vxa8u>(pSrc, srcStep, pDst, dstStep, roiSize, pKernel, kernelSize, anchor,
                               pBuffer);
}

// The kernel width is no parameter of the generated function: KW goes in between pKernelLast and
// kernelHeight. O and KW are passed separately, so each use must keep them in step, as Order::P5
// with 5.
#define VXA_NB_D8(NAME, O, KW)                                                                  \
  extern "C" void VXA_LEVEL_NAME(NAME)(int srcStep, Vxa8u* pDst, const Vxa32f* pKernelLast,        \
                                       int kernelHeight, const Vxa8u* pWin, Vxa32f* pBuffer,       \
                                       int len) {                                               \
    VXA_NB::deploy8<Vxa8u, O>(srcStep, pDst, pKernelLast, KW, kernelHeight, pWin, pBuffer, len);  \
  }
// Unlike the blocks of 8, this signature carries neither a work buffer nor a length.
#define VXA_NB_D4(NAME, O, KW)                                                                  \
  extern "C" void VXA_LEVEL_NAME(NAME)(int srcStep, Vxa8u* pDst, const Vxa32f* pKernelLast,        \
                                       int kernelHeight, const Vxa8u* pWin) {                     \
    VXA_NB::deploy4<Vxa8u, O>(srcStep, pDst, pKernelLast, KW, kernelHeight, pWin);               \
  }
// The number of columns left is a run-time argument here, passed on as count.
#define VXA_NB_L(NAME, O, KW)                                                                   \
  extern "C" void VXA_LEVEL_NAME(NAME)(int srcStep, Vxa8u* pDst, const Vxa32f* pKernelLast,        \
                                       int kernelHeight, const Vxa8u* pWin, int count) {          \
    VXA_NB::last<Vxa8u, O>(srcStep, pDst, pKernelLast, KW, kernelHeight, pWin, count);           \
  }

// The tag does not follow from the width alone: at width 3 the 8 and 4 blocks use Order::P3 but
// the last block uses Order::S3, while width 5 uses Order::P5 in all three. Width 7 has a fixed
// entry only for blocks of 8, so its 4 and last blocks have just the general entries.
VXA_NB_D8(ownDeploy8_3xX_8u_C1R, Order::P3, 3)
VXA_NB_D8(ownDeploy8_5xX_8u_C1R, Order::P5, 5)
VXA_NB_D8(ownDeploy8_7xX_8u_C1R, Order::P7, 7)
VXA_NB_D4(ownDeploy4_3xX_8u_C1R, Order::P3, 3)
VXA_NB_D4(ownDeploy4_5xX_8u_C1R, Order::P5, 5)
VXA_NB_L(ownLast3xX_8u_C1R, Order::S3, 3)
VXA_NB_L(ownLast5xX_8u_C1R, Order::P5, 5)

// The general blocks: any kernel width.
extern "C" void VXA_LEVEL_NAME(ownCFilter32f_8u_C1R_Deploy8)(int srcStep, Vxa8u* pDst,
                                                             const Vxa32f* pKernelLast,
                                                             int kernelWidth, int kernelHeight,
                                                             const Vxa8u* pWin, Vxa32f* pBuffer,
                                                             int len) {
  VXA_NB::deploy8<Vxa8u, Order::G>(srcStep, pDst, pKernelLast, kernelWidth, kernelHeight, pWin,
                                  pBuffer, len);
}
// The width sits before the height here, so this signature differs from that of the fixed-width
// blocks of 4 and cannot share a function pointer type with them.
extern "C" void VXA_LEVEL_NAME(ownCFilter32f_8u_C1R_Deploy4)(int srcStep, Vxa8u* pDst,
                                                             const Vxa32f* pKernelLast,
                                                             int kernelWidth, int kernelHeight,
                                                             const Vxa8u* pWin) {
  VXA_NB::deploy4<Vxa8u, Order::G>(srcStep, pDst, pKernelLast, kernelWidth, kernelHeight, pWin);
}
extern "C" void VXA_LEVEL_NAME(ownLast_8u_C1R)(int srcStep, Vxa8u* pDst, const Vxa32f* pKernelLast,
                                               int kernelWidth, int kernelHeight, const Vxa8u* pWin,
                                               int count) {
  VXA_NB::last<Vxa8u, Order::G>(srcStep, pDst, pKernelLast, kernelWidth, kernelHeight, pWin, count);
}

#endif
