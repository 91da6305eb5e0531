/* Convolution of integer images with a single-precision float kernel.
 *
 * dst(x, y, c) = sum over j < kernelSize.height, i < kernelSize.width of
 *   pKernel[j * kernelSize.width + i] * src(x + anchor.x - i, y + anchor.y - j, c),
 * a true convolution: the caller supplies every source pixel the windows
 * reach (columns -(kw - 1 - anchor.x) .. width - 1 + anchor.x, rows
 * -(kh - 1 - anchor.y) .. height - 1 + anchor.y around pSrc); the anchor is
 * never checked. Sums are accumulated in single precision (double for 32s),
 * rounded to the nearest integer with ties to even and saturated; a sum that
 * is not a number gives 0. Exception: at the AVX level (qe) one- and
 * three-channel regions at least 8 pixels wide and four-channel 8-bit-source
 * regions more than 8 pixels wide (C4 and AC4), and 16-bit four-channel
 * regions of every width, take the AVX drivers
 * (filter32f_int_avx1.h, filter32f_int_avx34.h), whose sums are associated
 * in fixed trees per column or element position and rounded half away from
 * zero, a sum that is not a number giving the largest value (0 for 16u).
 *
 * Statuses, the first failing check deciding: vxaStsNullPtrErr (pSrc, pDst,
 * pKernel), vxaStsSizeErr (region width, height, kernel width, height below
 * 1), vxaStsStepErr (srcStep below (width + kw - 1) pixels, dstStep below
 * width pixels). Nothing is written on an error.
 *
 * The one-channel 8u, 16s and 16u functions are public and dispatched; every
 * other type and layout exists under its level prefixes only (qa qc qd qe;
 * the AVX-level 32s four-channel member is not part of this build). AC4 leaves the fourth element of every destination
 * pixel untouched. */
#ifndef VXAKIT_FILTER32F_INT_H
#define VXAKIT_FILTER32F_INT_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_FILTER32F_INT_PARAMS(S, D)                                                  \
  (const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize dstRoiSize, const Vxa32f* pKernel, \
   VxaiSize kernelSize, VxaiPoint anchor)

/* Public, dispatched: slots 0 and 1 run qa, 2 and 3 qc, 4 qd, 5 qe. */
VXA_API VxaStatus vxaiFilter32f_8u_C1R VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa8u);
VXA_API VxaStatus vxaiFilter32f_16s_C1R VXA_FILTER32F_INT_PARAMS(Vxa16s, Vxa16s);
VXA_API VxaStatus vxaiFilter32f_16u_C1R VXA_FILTER32F_INT_PARAMS(Vxa16u, Vxa16u);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u_C1R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16s_C1R, VXA_FILTER32F_INT_PARAMS(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16u_C1R, VXA_FILTER32F_INT_PARAMS(Vxa16u, Vxa16u))

/* Three and four channels (split into row bands over threads as the public
 * functions are). */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u_C3R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u_C4R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u_AC4R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16s_C3R, VXA_FILTER32F_INT_PARAMS(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16s_C4R, VXA_FILTER32F_INT_PARAMS(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16s_AC4R, VXA_FILTER32F_INT_PARAMS(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16u_C3R, VXA_FILTER32F_INT_PARAMS(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16u_C4R, VXA_FILTER32F_INT_PARAMS(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_16u_AC4R, VXA_FILTER32F_INT_PARAMS(Vxa16u, Vxa16u))

/* Type pairs, filtered on the calling thread. */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u16s_C1R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u16s_C3R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8u16s_C4R, VXA_FILTER32F_INT_PARAMS(Vxa8u, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s16s_C1R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s16s_C3R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s16s_C4R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s_C1R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa8s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s_C3R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa8s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_8s_C4R, VXA_FILTER32F_INT_PARAMS(Vxa8s, Vxa8s))

/* 32s images, accumulated in double precision, on the calling thread. */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_32s_C1R, VXA_FILTER32F_INT_PARAMS(Vxa32s, Vxa32s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_32s_C3R, VXA_FILTER32F_INT_PARAMS(Vxa32s, Vxa32s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter32f_32s_C4R, VXA_FILTER32F_INT_PARAMS(Vxa32s, Vxa32s))

VXA_EXTERN_C_END

#undef VXA_FILTER32F_INT_PARAMS

#endif
