/* Two-dimensional convolution of one-channel double images with a double
 * kernel, its work-buffer size query, and the buffered block routine of the
 * SSSE3 and SSE4.1 levels. */
#ifndef VXAKIT_FILTER64F_H
#define VXAKIT_FILTER64F_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* dst(x, y) = sum over j < kernelSize.height, i < kernelSize.width of
 * pKernel[j * kernelSize.width + i] * src(x + anchor.x - i, y + anchor.y - j).
 * The source must hold the border the kernel reaches around the region; none
 * is made up. At the SSSE3 and SSE4.1 levels pBuffer must hold the bytes the
 * query returns for the same kernel size and library thread count; the
 * other levels neither test nor read it. Members at qa qb qd qe (dispatch
 * indexes 2 and 3 run the qb member). */
#define VXA_FILTER64F_PARAMS                                                               \
  (const Vxa64f* pSrc, int srcStep, Vxa64f* pDst, int dstStep, VxaiSize dstRoiSize,        \
   const Vxa64f* pKernel, VxaiSize kernelSize, VxaiPoint anchor, Vxa8u* pBuffer)
VXA_API VxaStatus vxaiFilter_64f_C1R VXA_FILTER64F_PARAMS;
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiFilter_64f_C1R, VXA_FILTER64F_PARAMS)

/* Bytes of work buffer the convolution needs: one slice per library thread at
 * the SSSE3/SSE4.1 kernels, 0 at qa and qe. vxaStsSizeErr when the size does
 * not fit an int. Members at qa qc qd qe (indexes 2 and 3 run qc). */
#define VXA_FILTER64F_BUFSIZE_PARAMS (VxaiSize kernelSize, int roiWidth, int* pBufferSize)
VXA_API VxaStatus vxaiFilterGetBufSize_64f_C1R VXA_FILTER64F_BUFSIZE_PARAMS;
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterGetBufSize_64f_C1R, VXA_FILTER64F_BUFSIZE_PARAMS)

/* Buffered block routine: pWin is the window origin of the first pixel (the
 * source element the last kernel element weighs), pCopies the 16-byte aligned
 * kernel copies (kh rows of P = (kw + 2) & ~1 doubles: row r, element c < kw
 * the coefficient of window element (r, c), the rest 0; then the same rows
 * shifted right by one element), pOffsets room for kh * P / 2 int32 pair
 * offsets, which the routine fills. Contract: width >= 16, rows >= 1, kw >= 3,
 * (kh - 1) * srcStep + 8 * P - 16 fits an int32. */
#define VXA_FILTER64F_BLOCK_PARAMS                                                         \
  (const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width, int rows,       \
   const Vxa64f* pCopies, int kw, int kh, int* pOffsets)
VXA_LEVELS(0, 1, 0, 1, 0, void, ownFilter_64f_C1R, VXA_FILTER64F_BLOCK_PARAMS)

VXA_EXTERN_C_END

#undef VXA_FILTER64F_PARAMS
#undef VXA_FILTER64F_BUFSIZE_PARAMS
#undef VXA_FILTER64F_BLOCK_PARAMS

#endif
