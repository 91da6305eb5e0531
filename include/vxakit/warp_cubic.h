/* Affine warp rows with four-point cubic (C) and Catmull-Rom (CR) weights.
 *
 * A warp row kernel fills every destination row yBegin .. yEnd of one warp
 * in a single call. Row yBegin + k covers the columns xRanges[2k] ..
 * xRanges[2k + 1] (inclusive, absolute; last < first is an empty row).
 * Destination pixel (x, y) takes the source point
 *   sx = coeffs[0] x + coeffs[1] y + coeffs[2],
 *   sy = coeffs[3] x + coeffs[4] y + coeffs[5],
 * reached by repeated additions in double: coeffs[0], coeffs[3] per pixel
 * along a row from one product at its first column, coeffs[1], coeffs[4] per
 * row (empty rows included). pSrc is pixel (0, 0) of the whole source image
 * (xMax, yMax its last column and row), pDst column 0 of destination row
 * yBegin; for P3 / P4 both are arrays of 3 / 4 plane pointers sharing one
 * step, only read. AC4 never writes the destination alpha; C4 interpolates
 * it. Sources and destinations may sit at any byte address.
 *
 * Cubic (C): points in the window -1 <= sx <= xMax + 1, -1 <= sy <= yMax + 1
 * are interpolated over a 4 x 4 block held inside the image; other pixels
 * keep their value. 8u, 16u and 32f store each span's single-precision
 * coordinates in pBuffer (x then y, at least 2 x the longest span floats,
 * never null when a span is non-empty) and hand the span to the clipped
 * cubic row interpolator of their level; 64f weights inline in double and
 * does not read pBuffer (the SSE3 level writes every pixel through the cubic
 * point kernel, with the block moved inside the image).
 *
 * Catmull-Rom (CR): every pixel is written. A point whose 4 x 4 block lies in
 * the image is weighted inline (single precision for 8u, 16u, 32f, integers
 * rounded in the current rounding mode; double for 64f); any other point goes
 * to the border point kernel at clamped taps (double, integers rounded half
 * up). The SSE3 level computes every point in double through the point
 * kernels. pBuffer is not read.
 *
 * The kernels check nothing: the caller keeps the ranges inside the
 * destination, the source at least 4 x 4 for C (2 x 2 for CR) and the points
 * near the source image. */
#ifndef VXAKIT_WARP_CUBIC_H
#define VXAKIT_WARP_CUBIC_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_WCH_ROW                                                                                  \
  (const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const int* xRanges, \
   const double* coeffs, int xMax, int yMax, float* pBuffer)
#define VXA_WCH_EXPAND(m, ...) m(__VA_ARGS__)
#define VXA_WCH_SIX(STEM, LV)                                   \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_C1, VXA_WCH_ROW)  \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_C3, VXA_WCH_ROW)  \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_AC4, VXA_WCH_ROW) \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_P3, VXA_WCH_ROW)  \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_C4, VXA_WCH_ROW)  \
  VXA_WCH_EXPAND(VXA_LEVELS, LV, void, STEM##_P4, VXA_WCH_ROW)

#define VXA_WCH_UP 0, 0, 1, 1, 1
#define VXA_WCH_ALL 1, 1, 1, 1, 1

/* Cubic 8u, 16u, 32f: exported at qc, qd, qe (qa and qb keep theirs inside
 * their warp tables). */
VXA_WCH_SIX(ownpi_WarpAffine_C_8u, VXA_WCH_UP)
VXA_WCH_SIX(ownpi_WarpAffine_C_32f, VXA_WCH_UP)
VXA_WCH_SIX(ownpi_WarpAffine_C_16u, VXA_WCH_UP)
/* Cubic 64f and Catmull-Rom of every type: every level. */
VXA_WCH_SIX(ownpi_WarpAffine_C_64f, VXA_WCH_ALL)
VXA_WCH_SIX(ownpi_WarpAffine_CR_8u, VXA_WCH_ALL)
VXA_WCH_SIX(ownpi_WarpAffine_CR_32f, VXA_WCH_ALL)
VXA_WCH_SIX(ownpi_WarpAffine_CR_16u, VXA_WCH_ALL)
VXA_WCH_SIX(ownpi_WarpAffine_CR_64f, VXA_WCH_ALL)

VXA_EXTERN_C_END

#undef VXA_WCH_ROW
#undef VXA_WCH_EXPAND
#undef VXA_WCH_SIX
#undef VXA_WCH_UP
#undef VXA_WCH_ALL

#endif
