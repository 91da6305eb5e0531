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
 * regions of every width, take the AVX drivers (declared below), whose sums
 * are associated in fixed trees per column or element position and rounded
 * half away from zero, a sum that is not a number giving the largest value
 * (0 for 16u).
 *
 * Statuses, the first failing check deciding: vxaStsNullPtrErr (pSrc, pDst,
 * pKernel), vxaStsSizeErr (region width, height, kernel width, height below
 * 1), vxaStsStepErr (srcStep below (width + kw - 1) pixels, dstStep below
 * width pixels). Nothing is written on an error.
 *
 * The one-channel 8u, 16s and 16u functions are public and dispatched; every
 * other type and layout exists under its level prefixes only (qa qc qd qe).
 * AC4 leaves the fourth element of every destination pixel untouched.
 *
 * After them come the level exports of the paths those functions take: the
 * narrow-region convolution (AVX), the row-pair accumulation, and the AVX
 * drivers of one channel and of three and four channels. */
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

/* Row-pair accumulation of the integer-image convolution with a float
 * kernel: two destination rows at a time summed in two float rows of the
 * calling thread's work buffer, then rounded to nearest (ties to even) and
 * saturated. Exported per level only; the convolution functions above
 * call them.
 *
 * Drivers owniFilter32f_<t>_<l>R (t 8u, 16s, 16u, and 8u16s: 8u source,
 * 16s destination): filter one band and return 0, or decline having written
 * nothing: -6 (vxaStsSizeErr) when the kernel is narrower than 3 columns or
 * has no row, the band is narrower than 16 (C1), 6 (C3) or 4 (C4, AC4)
 * pixels, or, for 16s and 16u, the absolute coefficients sum (in float, in
 * array order) to more than 32767 or 65535; -4 ("not enough memory") when
 * pBuffer is null; -8 (vxaStsNullPtrErr) when pSrc, pDst or pKernel is null.
 * Steps are in bytes for every type. pBuffer: 16-byte aligned (for speed;
 * any float address works), at least
 * 4 kw kh + R + n floats, n = width x channels, R = n rounded up to a
 * multiple of 4; it holds the reversed kernel (each coefficient four times,
 * 16s coefficients times 2^-16) and then the two accumulator rows.
 *
 * Row kernels ownAFilterRow32f_<t>_<l>R and ownBFilterRow32f_<t>_<l>R
 * (t 8u, 16s, 16u; l C1, C3, C4; AC4 uses C4): one source row filtered by
 * one kernel row in four-copy form into one accumulator row (A: started
 * when rowIndex is 0, else added to), or by two kernel rows into two rows
 * (B: always added to pAcc0; pAcc1 started when rowIndex is 1). len
 * accumulator samples (at least 4), kernelWidth at least 3; accumulator and
 * kernel rows are best 16-byte aligned (the drivers align them; any float
 * address works) and the source may lie at any address. 16s samples enter
 * as the value times 65536. */

VXA_EXTERN_C_BEGIN

#define VXA_F32I_RP_DRIVER(S, D)                                                             \
  (const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roiSize, const Vxa32f* pKernel, \
   VxaiSize kernelSize, VxaiPoint anchor, Vxa32f* pBuffer)
#define VXA_F32I_RP_A(S) \
  (const S* pSrc, Vxa32f* pAcc, int len, const Vxa32f* pKernel, int kernelWidth, int rowIndex)
#define VXA_F32I_RP_B(S)                                                                   \
  (const S* pSrc, Vxa32f* pAcc0, Vxa32f* pAcc1, int len, const Vxa32f* pKernelA,           \
   const Vxa32f* pKernelB, int kernelWidth, int rowIndex)

/* Drivers: the AVX level has only those its narrow three- and four-channel
 * bands (and the 8u16s entries) use. */
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_8u_C1R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u_C3R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u_C4R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u_AC4R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16s_C1R, VXA_F32I_RP_DRIVER(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_16s_C3R, VXA_F32I_RP_DRIVER(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16s_C4R, VXA_F32I_RP_DRIVER(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16s_AC4R, VXA_F32I_RP_DRIVER(Vxa16s, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16u_C1R, VXA_F32I_RP_DRIVER(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_16u_C3R, VXA_F32I_RP_DRIVER(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16u_C4R, VXA_F32I_RP_DRIVER(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, owniFilter32f_16u_AC4R, VXA_F32I_RP_DRIVER(Vxa16u, Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u16s_C1R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u16s_C3R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, owniFilter32f_8u16s_C4R, VXA_F32I_RP_DRIVER(Vxa8u, Vxa16s))

/* Row kernels, every layout and type at qa qc qd qe. */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_8u_C1R, VXA_F32I_RP_A(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_8u_C3R, VXA_F32I_RP_A(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_8u_C4R, VXA_F32I_RP_A(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16s_C1R, VXA_F32I_RP_A(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16s_C3R, VXA_F32I_RP_A(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16s_C4R, VXA_F32I_RP_A(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16u_C1R, VXA_F32I_RP_A(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16u_C3R, VXA_F32I_RP_A(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownAFilterRow32f_16u_C4R, VXA_F32I_RP_A(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_8u_C1R, VXA_F32I_RP_B(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_8u_C3R, VXA_F32I_RP_B(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_8u_C4R, VXA_F32I_RP_B(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16s_C1R, VXA_F32I_RP_B(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16s_C3R, VXA_F32I_RP_B(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16s_C4R, VXA_F32I_RP_B(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16u_C1R, VXA_F32I_RP_B(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16u_C3R, VXA_F32I_RP_B(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterRow32f_16u_C4R, VXA_F32I_RP_B(Vxa16u))

VXA_EXTERN_C_END

#undef VXA_F32I_RP_DRIVER
#undef VXA_F32I_RP_A
#undef VXA_F32I_RP_B

/* AVX-level drivers of the one-channel convolution of integer images with a
 * float kernel, over one band of destination rows.
 *
 * pSrc is the first element of window row 0 of destination pixel (0, 0),
 * pKernel the coefficient paired with it: window row r, column c pairs with
 * pKernel[-(r * kernelStep + c)]. Steps are in bytes (a step that is not a
 * multiple of the element size acts as the next smaller multiple). pBuffer
 * is a scratch row of roiSize.width floats (doubles for 32s) owned by the
 * calling thread. Sums are rounded half away from zero and saturated; a NaN
 * sum gives the largest value (0 for 16u). Nothing is checked: a kernel
 * width or height below 1 returns having done nothing. */

VXA_EXTERN_C_BEGIN

#define VXA_F32I_AVX1_PARAMS(S, D, A)                                                        \
  (const S* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep,      \
   VxaiSize kernelSize, D* pDst, int dstStep, A* pBuffer)

VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa8u, Vxa8u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8u16s_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa8u, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa8s, Vxa8s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_8s16s_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa8s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16u_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa16u, Vxa16u, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_16s_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa16s, Vxa16s, Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter32f_32s_C1R_avxk, VXA_F32I_AVX1_PARAMS(Vxa32s, Vxa32s, Vxa64f))

VXA_EXTERN_C_END

#undef VXA_F32I_AVX1_PARAMS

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
