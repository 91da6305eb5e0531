/* One-dimensional row filters of 8u, 16u and 16s images with a float kernel
 * (true convolution), in one-, three- and four-channel layouts and the
 * four-channel form that leaves the destination alpha untouched. Level
 * exports only (qa qc qd qe): a host calls the level it wants.
 *
 * dst(x, y) = sum over i of pKernel[i] * src(x + xAnchor - i, y), per channel,
 * accumulated in float, rounded and saturated to the source type. The source
 * must hold every pixel the kernel reaches from the region; the anchor is not
 * tested. For 16u and 16s a row step counts whole samples: an odd step acts
 * as the next lower even step. Returns vxaStsNullPtrErr, vxaStsSizeErr,
 * vxaStsStepErr (srcStep below (width + kernelSize - 1) pixels or dstStep
 * below width pixels) or vxaStsNoErr. */
#ifndef VXAKIT_FILTER_ROWINT_H
#define VXAKIT_FILTER_ROWINT_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_ROWINT_PARAMS(T)                                                    \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize dstRoiSize, \
   const Vxa32f* pKernel, int kernelSize, int xAnchor)
#define VXA_ROWINT_ENTRY(T, t, l) \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterRow32f_##t##_##l##R, VXA_ROWINT_PARAMS(T))
VXA_ROWINT_ENTRY(Vxa8u, 8u, C1)
VXA_ROWINT_ENTRY(Vxa8u, 8u, C3)
VXA_ROWINT_ENTRY(Vxa8u, 8u, C4)
VXA_ROWINT_ENTRY(Vxa8u, 8u, AC4)
VXA_ROWINT_ENTRY(Vxa16u, 16u, C1)
VXA_ROWINT_ENTRY(Vxa16u, 16u, C3)
VXA_ROWINT_ENTRY(Vxa16u, 16u, C4)
VXA_ROWINT_ENTRY(Vxa16u, 16u, AC4)
VXA_ROWINT_ENTRY(Vxa16s, 16s, C1)
VXA_ROWINT_ENTRY(Vxa16s, 16s, C3)
VXA_ROWINT_ENTRY(Vxa16s, 16s, C4)
VXA_ROWINT_ENTRY(Vxa16s, 16s, AC4)

/* Buffered row kernels of the SSE levels. pSrc is the source sample the
 * first tap of row 0's first output reads, pKernelLast the last kernel
 * coefficient (read backwards), steps in bytes, width in pixels (at least
 * 16), pBuffer at least 4 * kernelSize floats on a 16-byte boundary (it gets
 * the reversed kernel, each tap four times; 16s taps times 2^-16). Sums are
 * converted under the SSE rounding mode in force. Return 1 when the band is
 * filtered (also for height 0), 0 when the kernel declines: kernelSize below
 * 3, width below 16 or a null pointer (nothing written), or, for 16u and 16s
 * in C1 and C3, a row whose first-tap address is odd (the rows before it are
 * written). */
#define VXA_ROWINT_KERNEL_PARAMS(T)                                                      \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height, \
   const Vxa32f* pKernelLast, int kernelSize, Vxa32f* pBuffer)
#define VXA_ROWINT_KERNEL(T, t, l) \
  VXA_LEVELS(1, 0, 1, 1, 0, int, owniFilterRow32f_##t##_##l##R, VXA_ROWINT_KERNEL_PARAMS(T))
VXA_ROWINT_KERNEL(Vxa8u, 8u, C1)
VXA_ROWINT_KERNEL(Vxa8u, 8u, C3)
VXA_ROWINT_KERNEL(Vxa8u, 8u, C4)
VXA_ROWINT_KERNEL(Vxa8u, 8u, AC4)
VXA_ROWINT_KERNEL(Vxa16u, 16u, C1)
VXA_ROWINT_KERNEL(Vxa16u, 16u, C3)
VXA_ROWINT_KERNEL(Vxa16u, 16u, C4)
VXA_ROWINT_KERNEL(Vxa16u, 16u, AC4)
VXA_ROWINT_KERNEL(Vxa16s, 16s, C1)
VXA_ROWINT_KERNEL(Vxa16s, 16s, C3)
VXA_ROWINT_KERNEL(Vxa16s, 16s, C4)
VXA_ROWINT_KERNEL(Vxa16s, 16s, AC4)

VXA_EXTERN_C_END

#undef VXA_ROWINT_ENTRY
#undef VXA_ROWINT_PARAMS
#undef VXA_ROWINT_KERNEL
#undef VXA_ROWINT_KERNEL_PARAMS

/* AVX-level drivers of the row filter of integer images with a float
 * kernel, over one band of destination rows.
 *
 * pSrc is the source element paired with the last kernel coefficient for
 * destination pixel 0 of the band (the caller has moved it left by
 * kernelSize - 1 - anchor pixels), pKernelLast that last coefficient: tap
 * m of destination pixel x reads the same channel of source pixel x + m
 * with pKernelLast[-m], so the filter is a true convolution. Steps are in
 * bytes (a 16-bit step that is odd acts as the even one below it).
 * pBuffer is a scratch row of channels * roiSize.width floats owned by the
 * calling thread. Sums are single-precision in fixed association trees,
 * rounded half away from zero and saturated by the AVX row finishers; the
 * AC4 drivers filter the fourth channel too but leave the destination's
 * fourth element untouched. Nothing is checked: callers pass a width of at
 * least 8 and a kernelSize of at least 1; a height below 1 does nothing. */
VXA_EXTERN_C_BEGIN

#define VXA_ROWINTAVX_PARAMS(T)                                                             \
  (const T* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernelLast, int kernelSize, \
   T* pDst, int dstStep, Vxa32f* pBuffer)

VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_8u_C1R_avxk, VXA_ROWINTAVX_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_8u_C3R_avxk, VXA_ROWINTAVX_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_8u_C4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_8u_AC4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16u_C1R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16u_C3R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16u_C4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16u_AC4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16s_C1R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16s_C3R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16s_C4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterRow32f_16s_AC4R_avxk, VXA_ROWINTAVX_PARAMS(Vxa16s))

VXA_EXTERN_C_END

#undef VXA_ROWINTAVX_PARAMS

#endif
