/* Column filters of 8u, 16u and 16s images with float kernels (true
 * convolution along y), one-, three- and four-channel images and the
 * four-channel form that leaves the destination alpha untouched. Level
 * exports only (qa qc qd qe): a host calls the level it wants. The source
 * must hold every row the kernel reaches from the region; the anchor is not
 * tested. The AVX level rounds exact halves away from zero, the SSE levels
 * to even. */
#ifndef VXAKIT_FILTER_COLINT_H
#define VXAKIT_FILTER_COLINT_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* dst(x, y) = sum over j of pKernel[j] * src(x, y + yAnchor - j). */
#define VXA_COLINT_PARAMS(T)                                                    \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize dstRoiSize, \
   const Vxa32f* pKernel, int kernelSize, int yAnchor)
#define VXA_COLINT_ENTRIES(t, T)                                                               \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn32f_##t##_C1R, VXA_COLINT_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn32f_##t##_C3R, VXA_COLINT_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn32f_##t##_C4R, VXA_COLINT_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn32f_##t##_AC4R, VXA_COLINT_PARAMS(T))
VXA_COLINT_ENTRIES(8u, Vxa8u)
VXA_COLINT_ENTRIES(16u, Vxa16u)
VXA_COLINT_ENTRIES(16s, Vxa16s)

/* 8u column kernels of the buffered path: float rows and tap groups (four
 * equal floats a window row) 16-byte aligned, rowLen >= 16, float rows of
 * rowLen rounded up to 4 floats. First: rows 0 and 1 of a three-row pass;
 * B: window row rowIdx (2 .. k-1); Last: the rows k and k+1; One: window row
 * rowIdx of a one-row pass (stores when rowIdx is 0, adds otherwise). */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFirstFiltCol32f_8u,
           (const Vxa8u* pSrc, int srcStep, Vxa32f* pAcc0, Vxa32f* pAcc1, int rowLen,
            const Vxa32f* pTaps))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownBFilterColumn32f_8u_C1R,
           (const Vxa8u* pSrc, Vxa32f* pAcc0, Vxa32f* pAcc1, Vxa32f* pAcc2, int rowLen,
            const Vxa32f* pTaps, int rowIdx))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownLastFiltCol32f_8u,
           (const Vxa8u* pSrc, int srcStep, Vxa32f* pAcc1, Vxa32f* pAcc2, int rowLen,
            const Vxa32f* pTaps))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownOneFiltCol32f_8u,
           (const Vxa8u* pSrc, Vxa32f* pAcc, int rowLen, const Vxa32f* pTaps, int rowIdx))

/* 16-bit column kernels of the buffered path: pSrc the window-top row of the
 * first destination row, byte steps, rowLen elements a row (four per pixel
 * for AC4), pKernelLast the last coefficient, pBuffer 4 * kernelSize +
 * rowLen floats, 16-byte aligned. Returns 1 when the rows are filtered, 0
 * (nothing touched) when kernelSize < 3. Rounds in the MXCSR mode. */
#define VXA_COLINT16_PARAMS(T)                                                   \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, int rowLen, int height, \
   const Vxa32f* pKernelLast, int kernelSize, Vxa32f* pBuffer)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn32f_16s_C1R, VXA_COLINT16_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn32f_16s_AC4R, VXA_COLINT16_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn32f_16u_C1R, VXA_COLINT16_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn32f_16u_AC4R, VXA_COLINT16_PARAMS(Vxa16u))

/* AVX column drivers: window-top row of the first destination row, byte
 * steps, {values per row (four per pixel for AC4R), rows}, the last
 * coefficient, kernel height >= 1, a float row of at least the values per
 * row (never null). Round half away from zero; AC4R keeps the alpha. */
#define VXA_COLINT_AVXK_PARAMS(T)                                                 \
  (const T* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernelLast, \
   int kernelSize, T* pDst, int dstStep, Vxa32f* pBuffer)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_8u_C1R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_8u_AC4R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_16u_C1R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_16u_AC4R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_16s_C1R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa16s))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilterColumn32f_16s_AC4R_avxk, VXA_COLINT_AVXK_PARAMS(Vxa16s))

VXA_EXTERN_C_END

#undef VXA_COLINT_PARAMS
#undef VXA_COLINT_ENTRIES
#undef VXA_COLINT16_PARAMS
#undef VXA_COLINT_AVXK_PARAMS

#endif
