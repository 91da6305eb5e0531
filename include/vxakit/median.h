/* Median filters of one-channel 8u, 16s, 16u and 32f images.
 *
 * Destination pixel (x, y) receives the median of the source pixels
 * (x - anchor.x + i, y - anchor.y + j), 0 <= i < mask width,
 * 0 <= j < mask height: an exact window value, the (n/2 + 1)-th smallest of
 * the n = width x height values. Both mask sides must be odd. There is no
 * border handling: the caller provides every source pixel a window touches.
 * Levels: 8u, 16s and 16u at qa qc qd qe, 32f at qa qb qd qe. */
#ifndef VXAKIT_MEDIAN_H
#define VXAKIT_MEDIAN_H

#include "vxakit/levels.h"

/* Codes of the fixed mask shapes: width digit, then height digit. */
#define VXAI_MASK_1X3 13
#define VXAI_MASK_1X5 15
#define VXAI_MASK_3X1 31
#define VXAI_MASK_5X1 51
#define VXAI_MASK_3X3 33
#define VXAI_MASK_5X5 55

VXA_EXTERN_C_BEGIN

#define VXA_MEDIAN_PARAMS(T)                                                                   \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize dstRoiSize, VxaiSize maskSize, \
   VxaiPoint anchor)
VXA_API VxaStatus vxaiFilterMedian_8u_C1R VXA_MEDIAN_PARAMS(Vxa8u);
VXA_API VxaStatus vxaiFilterMedian_16s_C1R VXA_MEDIAN_PARAMS(Vxa16s);
VXA_API VxaStatus vxaiFilterMedian_16u_C1R VXA_MEDIAN_PARAMS(Vxa16u);
VXA_API VxaStatus vxaiFilterMedian_32f_C1R VXA_MEDIAN_PARAMS(Vxa32f);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedian_8u_C1R, VXA_MEDIAN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedian_16s_C1R, VXA_MEDIAN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedian_16u_C1R, VXA_MEDIAN_PARAMS(Vxa16u))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiFilterMedian_32f_C1R, VXA_MEDIAN_PARAMS(Vxa32f))

/* General-mask medians of the integer types. pSrc is the source element under
 * the top-left cell of the first window; rows advance by the steps in bytes.
 * A pixel holds nChannels interleaved elements, each filtered with its own
 * channel; skipLast != 0 leaves the last channel of every pixel unread and
 * unwritten. Contract: region and mask sides >= 1, mask sides odd, the whole
 * window area readable. Returns 0, or -9 when the scratch is not available
 * (nothing written then). */
#define VXA_MEDIAN_COM_PARAMS(T)                                                                 \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, VxaiSize maskSize, \
   int nChannels, int skipLast)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianCom_8u, VXA_MEDIAN_COM_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianCom_16s, VXA_MEDIAN_COM_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianCom_16u, VXA_MEDIAN_COM_PARAMS(Vxa16u))

/* Band kernels of the 16-bit general medians: the medians of bandSize rows
 * with a scratch of 2 x mask width x mask height ints. */
#define VXA_MEDIAN_KRN_PARAMS(T)                                                                 \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize bandSize, VxaiSize maskSize, \
   int nChannels, int skipLast, Vxa32s* pScratch)
VXA_LEVELS(0, 0, 1, 1, 1, void, ownvxaiFilterMedianComKrn_16s, VXA_MEDIAN_KRN_PARAMS(Vxa16s))
VXA_LEVELS(0, 0, 1, 1, 1, void, ownvxaiFilterMedianComKrn_16u, VXA_MEDIAN_KRN_PARAMS(Vxa16u))

/* Float medians. Rows advance by step / 4 elements (a step that is not a
 * multiple of 4 is rounded down); a pixel holds nChannels floats. Every
 * decision is an ordered greater-than, so NaN lands where the fixed selection
 * order puts it, identically at every level.
 * Square, horizontal and vertical: pSrc is the element under the window's
 * centre; mask 33 / 31 / 13 selects the 3-tap form, any other code the 5-tap
 * form. Always 0.
 * General: pSrc under the top-left window cell; pBuffer a work area of mask
 * width x mask height floats or null (then allocated: -9 when that fails). */
#define VXA_MEDIAN_FIX32F_PARAMS \
  (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize roiSize, int mask, int nChannels)
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, ownvxaiFilterMedianSqr_32f, VXA_MEDIAN_FIX32F_PARAMS)
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, ownvxaiFilterMedianHorizontal_32f, VXA_MEDIAN_FIX32F_PARAMS)
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, ownvxaiFilterMedianVertical_32f, VXA_MEDIAN_FIX32F_PARAMS)
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, ownvxaiFilterMedianCom_32f,
           (const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize roiSize,
            VxaiSize maskSize, int nChannels, Vxa32f* pBuffer))

/* Line medians of the integer types: 3x1 and 5x1 (horizontal), 1x3 and 1x5
 * (vertical). pSrc is the source element under the centre of the first
 * window; rows advance by the steps in bytes (any value, odd ones for 16-bit
 * rows too). The caller provides the window border: source pixels -1 .. width
 * (3x1) or -2 .. width + 1 (5x1) of each row, source rows -1 .. height (1x3)
 * or -2 .. height + 1 (1x5); nothing else is read.
 * Entries: pointers, region, steps (positive) and mask code (31 or 51; 13 or
 * 15) checked in that order, then 0. Routers: no checks; code 31 (13) takes
 * the 3-tap kernel, any other code the 5-tap kernel; 0.
 * Kernels: width pixels, height rows, both >= 1. C3R and BC4R filter every
 * channel, C4R the first three (channel 4 of the destination keeps its
 * value). */
#define VXA_MEDIAN_LINE_PARAMS(T) \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, int mask)
#define VXA_MEDIAN_VROUTER_PARAMS(T) \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height, int mask)
#define VXA_MEDIAN_LKRN_PARAMS(T) (const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height)
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianHoriz_8u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianVert_8u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianHoriz_8u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianVert_8u, VXA_MEDIAN_VROUTER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianHoriz_16s_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianVert_16s_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianHoriz_16s_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianVert_16s, VXA_MEDIAN_VROUTER_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianHoriz_16u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiFilterMedianVert_16u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianHoriz_16u_C1R, VXA_MEDIAN_LINE_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianVert_16u, VXA_MEDIAN_VROUTER_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C1R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C3R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_BC4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C1R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C3R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_C4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_8u_BC4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_8u_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_8u_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_8u_C4R_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_8u_C4R_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C1R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C3R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_BC4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C1R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C3R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_C4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16s_BC4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16s_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16s_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16s_C4R_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16s_C4R_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C1R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C3R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_BC4R_3x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C1R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C3R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_C4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianHoriz_16u_BC4R_5x1, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16u_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16u_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16u_C4R_1x3, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianVert_16u_C4R_1x5, VXA_MEDIAN_LKRN_PARAMS(Vxa16u))
#undef VXA_MEDIAN_LINE_PARAMS
#undef VXA_MEDIAN_VROUTER_PARAMS
#undef VXA_MEDIAN_LKRN_PARAMS
/* Square and cross median kernels, and the square route of the integer
 * medians. pSrc is the source element under the centre of the first window;
 * rows advance by the steps in bytes; width in pixels. Contract: width and
 * height >= 1, the window area readable (one pixel of frame for 3x3, two for
 * 5x5), source and destination apart. Each destination element is the
 * median of its own channel: the 3x3 / 5x5 square (9 / 25 values) or the
 * cross of the centre and its r nearest pixels up, down, left and right
 * (5 / 9 values). C4R keeps the destination's fourth channel, BC4R filters
 * all four. Square kernels take positive steps; the cross kernels of 8u and
 * 16s take either sign. Reads stay inside the window area of every row.
 * The router sends mask code 33 to the 3x3 kernel, any other code to the
 * 5x5; the Sqr form returns 0 after it. */
#define VXA_MEDIAN_SQ_PARAMS(T) (const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height)
#define VXA_MEDIAN_SQ_LAYOUTS(TS, T, WIN)                                                     \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedian_##TS##_C1R_##WIN, VXA_MEDIAN_SQ_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedian_##TS##_C3R_##WIN, VXA_MEDIAN_SQ_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedian_##TS##_C4R_##WIN, VXA_MEDIAN_SQ_PARAMS(T))  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedian_##TS##_BC4R_##WIN, VXA_MEDIAN_SQ_PARAMS(T))
#define VXA_MEDIAN_CROSS_LAYOUTS(TS, T, WIN)                                                        \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianCross_##TS##_C1R_##WIN, VXA_MEDIAN_SQ_PARAMS(T)) \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianCross_##TS##_C3R_##WIN, VXA_MEDIAN_SQ_PARAMS(T)) \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedianCross_##TS##_C4R_##WIN, VXA_MEDIAN_SQ_PARAMS(T))
#define VXA_MEDIAN_SQ_ROUTE(TS, T)                                                                    \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxaiFilterMedian_##TS##_C1R,                                     \
             (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, int mask))          \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiFilterMedianSqr_##TS##_C1R,                             \
             (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, int mask))
VXA_MEDIAN_SQ_LAYOUTS(8u, Vxa8u, 3x3)
VXA_MEDIAN_SQ_LAYOUTS(16s, Vxa16s, 3x3)
VXA_MEDIAN_SQ_LAYOUTS(16u, Vxa16u, 3x3)
VXA_MEDIAN_SQ_LAYOUTS(8u, Vxa8u, 5x5)
VXA_MEDIAN_SQ_LAYOUTS(16s, Vxa16s, 5x5)
VXA_MEDIAN_SQ_LAYOUTS(16u, Vxa16u, 5x5)
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxaiFilterMedian_16u_C3R_3x3_prev, VXA_MEDIAN_SQ_PARAMS(Vxa16u))
VXA_MEDIAN_CROSS_LAYOUTS(8u, Vxa8u, 3x3)
VXA_MEDIAN_CROSS_LAYOUTS(16s, Vxa16s, 3x3)
VXA_MEDIAN_CROSS_LAYOUTS(16u, Vxa16u, 3x3)
VXA_MEDIAN_CROSS_LAYOUTS(8u, Vxa8u, 5x5)
VXA_MEDIAN_CROSS_LAYOUTS(16s, Vxa16s, 5x5)
VXA_MEDIAN_CROSS_LAYOUTS(16u, Vxa16u, 5x5)
VXA_MEDIAN_SQ_ROUTE(8u, Vxa8u)
VXA_MEDIAN_SQ_ROUTE(16s, Vxa16s)
VXA_MEDIAN_SQ_ROUTE(16u, Vxa16u)
#undef VXA_MEDIAN_SQ_LAYOUTS
#undef VXA_MEDIAN_CROSS_LAYOUTS
#undef VXA_MEDIAN_SQ_ROUTE
#undef VXA_MEDIAN_SQ_PARAMS

VXA_EXTERN_C_END

#undef VXA_MEDIAN_PARAMS
#undef VXA_MEDIAN_COM_PARAMS
#undef VXA_MEDIAN_KRN_PARAMS
#undef VXA_MEDIAN_FIX32F_PARAMS

#endif
