/* One-dimensional float row and column filters (true convolution) of one-,
 * three- and four-channel images, and the four-channel form that leaves the
 * destination alpha untouched. Level exports only (qa qc qd qe): a host calls
 * the level it wants. The source must hold every row and column the kernel
 * reaches from the region; the anchor is not tested. */
#ifndef VXAKIT_FILTER_ROWCOL_H
#define VXAKIT_FILTER_ROWCOL_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* dst(x, y) = sum over i of pKernel[i] * src(x + xAnchor - i, y) (row filter)
 * and sum over i of pKernel[i] * src(x, y + yAnchor - i) (column filter). */
#define VXA_ROWCOL_PARAMS(ANCHOR)                                                         \
  (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize dstRoiSize, \
   const Vxa32f* pKernel, int kernelSize, int ANCHOR)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterRow_32f_C1R, VXA_ROWCOL_PARAMS(xAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterRow_32f_C3R, VXA_ROWCOL_PARAMS(xAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterRow_32f_C4R, VXA_ROWCOL_PARAMS(xAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterRow_32f_AC4R, VXA_ROWCOL_PARAMS(xAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn_32f_C1R, VXA_ROWCOL_PARAMS(yAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn_32f_C3R, VXA_ROWCOL_PARAMS(yAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn_32f_C4R, VXA_ROWCOL_PARAMS(yAnchor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterColumn_32f_AC4R, VXA_ROWCOL_PARAMS(yAnchor))

/* Buffered row kernels of the SSE levels. pOrigin is the source float the
 * first tap of the row's first destination float reads, pKernelEnd the last
 * kernel coefficient (tap j is pKernelEnd[-j]); steps in bytes; pWork holds
 * kernelSize 16-byte entries, 16-byte aligned. Returns 1 when every row is
 * filtered, 0 when the kernel declines (kernelSize < 3, or a source row that
 * does not start on a 4-byte boundary; earlier rows stay written). */
#define VXA_ROWCOL_BUFFERED_PARAMS                                                     \
  (const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst, int dstStep, int width, int rows, \
   const Vxa32f* pKernelEnd, int kernelSize, Vxa32f* pWork)
VXA_LEVELS(1, 0, 1, 1, 0, int, owniFilterRow_32f_C1R, VXA_ROWCOL_BUFFERED_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 0, int, owniFilterRow_32f_C3R, VXA_ROWCOL_BUFFERED_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 0, int, owniFilterRow_32f_C4R, VXA_ROWCOL_BUFFERED_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 0, int, owniFilterRow_32f_AC4R, VXA_ROWCOL_BUFFERED_PARAMS)

/* Buffered column kernels: width in floats (C1R) or four-float pixels (AC4R),
 * pKernelEnd the last tap, pWork 4 * kernelSize (C1R) or 16 * kernelSize
 * (AC4R) floats, 16-byte aligned. Same result convention as the row kernels.
 * Preconditions: positive steps of at least a row, at least 16 floats (C1R)
 * or 4 pixels (AC4R) a row, source and destination apart. */
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn_32f_C1R, VXA_ROWCOL_BUFFERED_PARAMS)
VXA_LEVELS(1, 0, 1, 1, 1, int, owniFilterColumn_32f_AC4R, VXA_ROWCOL_BUFFERED_PARAMS)

/* AVX row drivers: origin, byte steps, destination, width in pixels, height,
 * last kernel coefficient, kernelSize >= 1. Return 0. */
#define VXA_ROW_AVXK_PARAMS                                                            \
  (const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst, int dstStep, int width, int height, \
   const Vxa32f* pKernelEnd, int kernelSize)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, piFilterRow_32f_C1R_avxk, VXA_ROW_AVXK_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, piFilterRow_32f_C3R_avxk, VXA_ROW_AVXK_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, piFilterRow_32f_C4R_avxk, VXA_ROW_AVXK_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, piFilterRow_32f_AC4R_avxk, VXA_ROW_AVXK_PARAMS)

/* AVX column drivers: origin (the row the last coefficient weighs for
 * destination row 0), byte steps, {width in floats (C1R) or pixels (AC4R),
 * height}, last kernel coefficient, kernel height >= 1. Return 0. */
#define VXA_COL_AVXK_PARAMS                                                       \
  (const Vxa32f* pOrigin, int srcStep, VxaiSize roiSize, const Vxa32f* pKernelLast, \
   int kernelHeight, Vxa32f* pDst, int dstStep)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, ownFilterColumn_32f_C1R_avxk, VXA_COL_AVXK_PARAMS)
VXA_LEVELS(0, 0, 0, 0, 1, VxaStatus, ownFilterColumn_32f_AC4R_avxk, VXA_COL_AVXK_PARAMS)

VXA_EXTERN_C_END

#undef VXA_ROWCOL_PARAMS
#undef VXA_ROWCOL_BUFFERED_PARAMS
#undef VXA_ROW_AVXK_PARAMS
#undef VXA_COL_AVXK_PARAMS

#endif
