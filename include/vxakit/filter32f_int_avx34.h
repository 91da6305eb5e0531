/* AVX-level drivers of the three- and four-channel convolution of integer
 * images with a float kernel, over one band of destination rows.
 *
 * pSrc is the first element of window row 0 of destination pixel (0, 0),
 * pKernel the coefficient paired with it: window row r, column c pairs with
 * pKernel[-(r * kernelStep + c)], column c of a pixel's window lying c
 * pixels further right in the same channel. Steps are in bytes (a step
 * that is not a multiple of the element size acts as the next smaller
 * multiple). pBuffer
 * is a scratch row of C * roiSize.width floats (C channels) owned by the
 * calling thread. Sums are associated in fixed trees (three channels: per
 * position class of the element; four channels: one for all); the AC4
 * drivers filter the fourth channel too but leaves the destination's
 * fourth element untouched. Sums are
 * rounded half away from zero and saturated; a NaN sum gives the largest
 * value (0 for 16u). Nothing is checked: a kernel width or height below 1 returns
 * having done nothing. */
#ifndef VXAKIT_FILTER32F_INT_AVX34_H
#define VXAKIT_FILTER32F_INT_AVX34_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_F32I_AVX34_PARAMS(S, D, A)                                                       \
  (const S* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep,      \
   VxaiSize kernelSize, D* pDst, int dstStep, A* pBuffer)

VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8u, Vxa8u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u16s_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8u, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8s, Vxa8s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s16s_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16u_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16u, Vxa16u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16s_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8u, Vxa8u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u_AC4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8u, Vxa8u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u16s_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8u, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8s, Vxa8s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s16s_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa8s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16u_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16u, Vxa16u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16u_AC4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16u, Vxa16u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16s_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16s_AC4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa16s, Vxa16s, Vxa32f))
/* 32s images: sums in double, pBuffer a row of C * roiSize.width doubles. */
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_32s_C3R_avxk, VXA_F32I_AVX34_PARAMS(Vxa32s, Vxa32s, Vxa64f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_32s_C4R_avxk, VXA_F32I_AVX34_PARAMS(Vxa32s, Vxa32s, Vxa64f))

VXA_EXTERN_C_END

#undef VXA_F32I_AVX34_PARAMS

#endif
