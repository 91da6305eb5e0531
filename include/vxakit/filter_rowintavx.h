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
#ifndef VXAKIT_FILTER_ROWINTAVX_H
#define VXAKIT_FILTER_ROWINTAVX_H

#include "vxakit/levels.h"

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
