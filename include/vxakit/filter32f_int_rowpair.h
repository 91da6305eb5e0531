/* Row-pair accumulation of the integer-image convolution with a float
 * kernel: two destination rows at a time summed in two float rows of the
 * calling thread's work buffer, then rounded to nearest (ties to even) and
 * saturated. Exported per level only; the convolution functions of
 * vxakit/filter32f_int.h call them.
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
#ifndef VXAKIT_FILTER32F_INT_ROWPAIR_H
#define VXAKIT_FILTER32F_INT_ROWPAIR_H

#include "vxakit/levels.h"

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

#endif
