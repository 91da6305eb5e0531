/* Narrow-region convolution of one-channel 8u, 16u and 16s images with a
 * float kernel, AVX level only (qe_).
 *
 * qe_ownCFilter32f_<t>_C1R computes what vxaiFilter32f_<t>_C1R computes (the
 * same window, anchor and true-convolution order of the kernel), cutting
 * every destination row into one run of whole groups of 8 pixels, at most one
 * run of 4 and a tail of 1 to 3, each filled by a column block below. The
 * public functions use it at the AVX level for regions narrower than 8
 * pixels; called directly it takes any width. Steps are in bytes for every
 * type. Sums are single precision in a fixed order per block and converted
 * under the calling thread's SSE rounding mode (nearest, ties to even, unless
 * the caller changed it), saturated to the type.
 *
 * It checks only what would make it touch memory it was not given: a null
 * pSrc, pDst or pKernel returns vxaStsNullPtrErr, a kernel side below 1
 * vxaStsSizeErr, a width of 8 or more with a null pBuffer (which must hold
 * width rounded down to a multiple of 8 floats) vxaStsNullPtrErr, nothing
 * written; a region side below 1 writes nothing and returns vxaStsNoErr.
 *
 * The column blocks fill one run of one destination row. pWin is the
 * top-left window element of the run's first pixel, window row r lying
 * r * srcStep bytes below it; pKernelLast is the kernel's last coefficient,
 * window row r, column c being weighted by pKernelLast[-(r * kernelWidth + c)].
 * The 3xX, 5xX and 7xX blocks are for kernels of that width; the Deploy8
 * blocks fill len pixels (the multiple of 8 below len) through the float row
 * pBuffer of len floats, the Deploy4 blocks 4 pixels, the Last blocks count
 * pixels (none when count is below 1). A kernel side below 1 writes nothing. */
#ifndef VXAKIT_FILTER32F_INT_NARROW_H
#define VXAKIT_FILTER32F_INT_NARROW_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_NARROW_DRIVER(T)                                                                   \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, const Vxa32f* pKernel,  \
   VxaiSize kernelSize, VxaiPoint anchor, Vxa32f* pBuffer)
#define VXA_NARROW_D8(T)                                                                       \
  (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelHeight, const T* pWin,           \
   Vxa32f* pBuffer, int len)
#define VXA_NARROW_D8G(T)                                                                      \
  (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelWidth, int kernelHeight,         \
   const T* pWin, Vxa32f* pBuffer, int len)
#define VXA_NARROW_D4(T) (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelHeight, const T* pWin)
#define VXA_NARROW_D4G(T)                                                                      \
  (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelWidth, int kernelHeight, const T* pWin)
#define VXA_NARROW_L(T)                                                                        \
  (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelHeight, const T* pWin, int count)
#define VXA_NARROW_LG(T)                                                                       \
  (int srcStep, T* pDst, const Vxa32f* pKernelLast, int kernelWidth, int kernelHeight,         \
   const T* pWin, int count)

VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, ownCFilter32f_8u_C1R, VXA_NARROW_DRIVER(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, ownCFilter32f_16u_C1R, VXA_NARROW_DRIVER(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, ownCFilter32f_16s_C1R, VXA_NARROW_DRIVER(Vxa16s))

VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_3xX_8u_C1R, VXA_NARROW_D8(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_5xX_8u_C1R, VXA_NARROW_D8(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_7xX_8u_C1R, VXA_NARROW_D8(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_8u_C1R_Deploy8, VXA_NARROW_D8G(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_3xX_8u_C1R, VXA_NARROW_D4(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_5xX_8u_C1R, VXA_NARROW_D4(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_8u_C1R_Deploy4, VXA_NARROW_D4G(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast3xX_8u_C1R, VXA_NARROW_L(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast5xX_8u_C1R, VXA_NARROW_L(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast_8u_C1R, VXA_NARROW_LG(Vxa8u))

VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_3xX_16u_C1R, VXA_NARROW_D8(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_5xX_16u_C1R, VXA_NARROW_D8(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_16u_C1R_Deploy8, VXA_NARROW_D8G(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_3xX_16u_C1R, VXA_NARROW_D4(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_5xX_16u_C1R, VXA_NARROW_D4(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_16u_C1R_Deploy4, VXA_NARROW_D4G(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast3xX_16u_C1R, VXA_NARROW_L(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast5xX_16u_C1R, VXA_NARROW_L(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast_16u_C1R, VXA_NARROW_LG(Vxa16u))

/* 16s: a sum that is not a number gives -32768 from the Deploy8 blocks and
 * 32767 from the others; 8u and 16u give 0 for it. */
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_3xX_16s_C1R, VXA_NARROW_D8(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy8_5xX_16s_C1R, VXA_NARROW_D8(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_16s_C1R_Deploy8, VXA_NARROW_D8G(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_3xX_16s_C1R, VXA_NARROW_D4(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownDeploy4_5xX_16s_C1R, VXA_NARROW_D4(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownCFilter32f_16s_C1R_Deploy4, VXA_NARROW_D4G(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast3xX_16s_C1R, VXA_NARROW_L(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast5xX_16s_C1R, VXA_NARROW_L(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownLast_16s_C1R, VXA_NARROW_LG(Vxa16s))

VXA_EXTERN_C_END

#undef VXA_NARROW_DRIVER
#undef VXA_NARROW_D8
#undef VXA_NARROW_D8G
#undef VXA_NARROW_D4
#undef VXA_NARROW_D4G
#undef VXA_NARROW_L
#undef VXA_NARROW_LG

#endif
