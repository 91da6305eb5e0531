/* 3x3 erosion and dilation, row minimum and maximum filters. */
#ifndef VXAKIT_MORPH_H
#define VXAKIT_MORPH_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* Public 3x3 erosion (minimum) and dilation (maximum). The source must be
 * readable one pixel beyond the region on every side; no border is made up.
 * Levels: 8u at qa qb qd qe, 16u and 32f at qa qc qd qe. */
#define VXA_MORPH3X3_PARAMS(T) (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize)
VXA_API VxaStatus vxaiErode3x3_8u_C1R VXA_MORPH3X3_PARAMS(Vxa8u);
VXA_API VxaStatus vxaiDilate3x3_8u_C1R VXA_MORPH3X3_PARAMS(Vxa8u);
VXA_API VxaStatus vxaiErode3x3_16u_C1R VXA_MORPH3X3_PARAMS(Vxa16u);
VXA_API VxaStatus vxaiDilate3x3_16u_C1R VXA_MORPH3X3_PARAMS(Vxa16u);
VXA_API VxaStatus vxaiErode3x3_32f_C1R VXA_MORPH3X3_PARAMS(Vxa32f);
VXA_API VxaStatus vxaiDilate3x3_32f_C1R VXA_MORPH3X3_PARAMS(Vxa32f);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiErode3x3_8u_C1R, VXA_MORPH3X3_PARAMS(Vxa8u))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiDilate3x3_8u_C1R, VXA_MORPH3X3_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiErode3x3_16u_C1R, VXA_MORPH3X3_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiDilate3x3_16u_C1R, VXA_MORPH3X3_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiErode3x3_32f_C1R, VXA_MORPH3X3_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiDilate3x3_32f_C1R, VXA_MORPH3X3_PARAMS(Vxa32f))

/* Row drivers: pSrcFrame is the top-left pixel of the frame (one row up and
 * one element left of the region); height destination rows are written. */
#define VXA_MORPH3X3_DRIVER_PARAMS(T) \
  (const T* pSrcFrame, int srcStep, T* pDst, int dstStep, int width, int height)
VXA_LEVELS(1, 1, 0, 1, 1, void, Erode3x3_8u_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa8u))
VXA_LEVELS(1, 1, 0, 1, 1, void, Dilate3x3_8u_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Erode3x3_16u_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Dilate3x3_16u_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Erode3x3_32f_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, Dilate3x3_32f_C1, VXA_MORPH3X3_DRIVER_PARAMS(Vxa32f))

/* Row wrappers and row kernels: pWin is the top-left element of the 3x3
 * window of the row's first pixel; count destination elements are written. */
#define VXA_MORPH3X3_ROW_PARAMS(T) (const T* pWin, int srcStep, T* pDst, int count)
#define VXA_MORPH3X3_MASKED_PARAMS(T) \
  (const T* pWin, int srcStep, T* pDst, int count, const T* pMask)
VXA_LEVELS(1, 1, 0, 1, 1, void, Erode3x3_8u_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(1, 1, 0, 1, 1, void, Dilate3x3_8u_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Erode3x3_16u_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Dilate3x3_16u_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, Erode3x3_32f_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, Dilate3x3_32f_C1S, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))

/* Block row kernels (8u at qb qd qe, 16u and 32f at qc qd qe). */
VXA_LEVELS(0, 1, 0, 1, 1, void, Erode3x3_8u_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(0, 1, 0, 1, 1, void, Dilate3x3_8u_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(0, 1, 0, 1, 1, void, Erode3x3_8u_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(0, 1, 0, 1, 1, void, Dilate3x3_8u_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa8u))
VXA_LEVELS(0, 1, 0, 1, 1, void, Erode3x3_8u_AC4S_QB, VXA_MORPH3X3_MASKED_PARAMS(Vxa8u))
VXA_LEVELS(0, 1, 0, 1, 1, void, Dilate3x3_8u_AC4S_QB, VXA_MORPH3X3_MASKED_PARAMS(Vxa8u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Erode3x3_16u_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Dilate3x3_16u_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Erode3x3_16u_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Dilate3x3_16u_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Erode3x3_16u_AC4S_QB, VXA_MORPH3X3_MASKED_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Dilate3x3_16u_AC4S_QB, VXA_MORPH3X3_MASKED_PARAMS(Vxa16u))
VXA_LEVELS(0, 0, 1, 1, 1, void, Erode3x3_32f_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))
VXA_LEVELS(0, 0, 1, 1, 0, void, Dilate3x3_32f_C1S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))
VXA_LEVELS(0, 0, 0, 0, 1, void, Dilate3x3_32f_C1S_avxk, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))
VXA_LEVELS(0, 0, 1, 1, 1, void, Erode3x3_32f_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))
VXA_LEVELS(0, 0, 1, 1, 0, void, Dilate3x3_32f_C3S_QB, VXA_MORPH3X3_ROW_PARAMS(Vxa32f))

/* Row filters of any mask width: output x is the maximum (minimum) of the
 * maskSize source elements starting anchor elements left of x, the window
 * cut at both row ends. Contract: len >= 1, 1 <= maskSize, 0 <= anchor <
 * maskSize, separate rows. Levels qa qc qd qe. */
#define VXA_ROWFILTER_PARAMS(T) (const T* pSrc, T* pDst, int len, int maskSize, int anchor)
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRowVH_8u_C1R, VXA_ROWFILTER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRowVH_8u_C1R, VXA_ROWFILTER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRowVH_16u_C1R, VXA_ROWFILTER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRowVH_16u_C1R, VXA_ROWFILTER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRowVH_32f_C1R, VXA_ROWFILTER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRowVH_32f_C1R, VXA_ROWFILTER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRowVH_64f_C1R, VXA_ROWFILTER_PARAMS(Vxa64f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRowVH_64f_C1R, VXA_ROWFILTER_PARAMS(Vxa64f))

/* Width-3 row filters: output x is the maximum (minimum) of elements x - 1,
 * x, x + 1 that lie in the row. Defined for maskSize 3 and anchor 1, which
 * every caller passes; other values do not change the result. */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRow03_8u_C1R, VXA_ROWFILTER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRow03_8u_C1R, VXA_ROWFILTER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRow03_16u_C1R, VXA_ROWFILTER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRow03_16u_C1R, VXA_ROWFILTER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRow03_32f_C1R, VXA_ROWFILTER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRow03_32f_C1R, VXA_ROWFILTER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRow03_64f_C1R, VXA_ROWFILTER_PARAMS(Vxa64f))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMinRow03_64f_C1R, VXA_ROWFILTER_PARAMS(Vxa64f))

VXA_EXTERN_C_END

#undef VXA_MORPH3X3_PARAMS
#undef VXA_MORPH3X3_DRIVER_PARAMS
#undef VXA_MORPH3X3_ROW_PARAMS
#undef VXA_MORPH3X3_MASKED_PARAMS
#undef VXA_ROWFILTER_PARAMS

#endif
