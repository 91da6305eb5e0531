/* Two-dimensional convolution of float images with a float kernel: the
 * public one-channel function, the level members of every layout, the band
 * filters and the buffered routines. */
#ifndef VXAKIT_FILTER32F_H
#define VXAKIT_FILTER32F_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* True convolution: dst(x, y) = sum over kernel rows j and columns i of
 * pKernel[j * kw + i] * src(x + anchor.x - i, y + anchor.y - j). The caller
 * supplies the source area the kernel window covers (columns anchor.x - kw + 1
 * to W - 1 + anchor.x, rows anchor.y - kh + 1 to H - 1 + anchor.y, counted
 * from pSrc); no border is made up. Rows are addressed at the step rounded
 * down to whole floats. The AC4R form leaves the destination alpha untouched.
 * Members at qa, qc, qd, qe (the SSSE3 slots run the qc member). */
#define VXA_FILTER32F_PARAMS                                                              \
  (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize dstRoiSize,       \
   const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor)
VXA_API VxaStatus vxaiFilter_32f_C1R VXA_FILTER32F_PARAMS;
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter_32f_C1R, VXA_FILTER32F_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter_32f_C3R, VXA_FILTER32F_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter_32f_C4R, VXA_FILTER32F_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilter_32f_AC4R, VXA_FILTER32F_PARAMS)

/* Band filters: one band of `height` destination rows, pSrc and pDst at the
 * band's first pixel, pBuffer the thread's scratch slice (16-byte aligned,
 * 4 * kw * kh floats; 8 * kw * kh for the qe one-channel filter) or null.
 * Contract: width, height, kw, kh >= 1, steps as the front end accepts.
 * Always returns 0. */
#define VXA_FILTER32F_BAND_PARAMS                                                          \
  (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, int width, int height,      \
   const Vxa32f* pKernel, int kw, int kh, int ax, int ay, Vxa32f* pBuffer)
VXA_LEVELS(1, 0, 1, 1, 1, int, ownFilterBand_32f_C1R, VXA_FILTER32F_BAND_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, ownFilterBand_32f_C3R, VXA_FILTER32F_BAND_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, ownFilterBand_32f_C4R, VXA_FILTER32F_BAND_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, ownFilterBand_32f_AC4R, VXA_FILTER32F_BAND_PARAMS)

/* Buffered routines: pSrc is the window origin (the source float the last
 * kernel element weighs for the first destination float), pKernelLast the
 * kernel's last element, pBuffer a 16-byte aligned scratch area of
 * 4 * kw * kh floats (8 * kw * kh for the _gsh routine), overwritten.
 * Contract: kh >= 1, roiW at least 16 (C1R), 6 (C3R) or 4 (C4R, AC4R), positive
 * steps. Returns 1 when the band is filtered, 0 when the routine declined
 * (kw < 3, or a step or row start it does not serve); a decline may come
 * after earlier rows were written. */
#define VXA_FILTER32F_BUF_PARAMS                                                           \
  (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, int roiW, int roiH,         \
   const Vxa32f* pKernelLast, int kw, int kh, Vxa32f* pBuffer)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilter_32f_C1R, VXA_FILTER32F_BUF_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilter_32f_C3R, VXA_FILTER32F_BUF_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilter_32f_C4R, VXA_FILTER32F_BUF_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilter_32f_AC4R, VXA_FILTER32F_BUF_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, int, owniFilter_32f_C1R_gsh, VXA_FILTER32F_BUF_PARAMS)

/* Kernel-table drivers: one band, pSrc the window origin (the source pixel
 * the last kernel element weighs for the band's first destination pixel),
 * steps in bytes (rows at the step shifted right by 2, in floats), pKernel
 * the kernel's last element (AVX drivers) or the address three floats before
 * it (SSE-level drivers), kernelStep the kernel row step in floats (kw for a
 * dense kernel). Writes the W x H band (AC4R: colour floats only); reads the
 * W + kw - 1 by H + kh - 1 pixel window. Any alignment. A kernel width or
 * height below 1 does nothing. */
#define VXA_FILTER32F_DRV_PARAMS                                                            \
  (const Vxa32f* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep, \
   VxaiSize kernelSize, Vxa32f* pDst, int dstStep)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter_32f_C1R_avxk, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter_32f_C3R_avxk, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter_32f_C4R_avxk, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownFilter_32f_AC4R_avxk, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 1, 1, 0, void, ownFilter_32f_C1R_ssek, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 1, 1, 0, void, ownFilter_32f_C3R_ssek, VXA_FILTER32F_DRV_PARAMS)
VXA_LEVELS(0, 0, 1, 1, 0, void, ownFilter_32f_C4R_ssek, VXA_FILTER32F_DRV_PARAMS)

VXA_EXTERN_C_END

#undef VXA_FILTER32F_DRV_PARAMS
#undef VXA_FILTER32F_PARAMS
#undef VXA_FILTER32F_BAND_PARAMS
#undef VXA_FILTER32F_BUF_PARAMS

#endif
