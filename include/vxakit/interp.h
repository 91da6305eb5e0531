/* Single-point interpolation kernels and their border tap indices.
 *
 * A point kernel computes one destination pixel (every channel of it, or the
 * same pixel in every plane) from a square block of source taps with
 * separable weights: Catmull-Rom (CR) and the four-point Lagrange cubic (C)
 * over 4 x 4 taps, three-lobe Lanczos (L3) over 6 x 6 taps. Results are
 * accumulated in double and stored by the rule of the element type: integers
 * clamped to the type and rounded to nearest with halves away from zero (a
 * NaN stores 0); 32f results of the CR and L3 kinds below the smallest normal
 * float in magnitude store +0.0, the C kind converts without that test; 64f
 * results are stored as computed.
 *
 * Shapes:
 *   Pixel   interior, interleaved: pSrc is channel 0 of tap (0, 0); tap k of
 *           row r lies r rows and k * pixelStride elements further.
 *   Plane   interior, planar: tap (0, 0) lies srcOffset bytes into every
 *           plane of ppSrc; the result goes to element dstIndex of ppDst[c].
 *   PixelB  border, interleaved; PlaneB border, planar: taps at the clamped
 *           indices of setIndexCR / setIndexL3 in relative form: xIdx[k]
 *           (k >= 1) column of tap k minus column of tap 0, yIdx[k] (k >= 1)
 *           row of tap k minus row of tap k - 1, yIdx[0] their sum (read by
 *           PixelB only to return to the first tap row for the next channel).
 * nChannels / nPlanes below 1 write nothing. dx, dy: for CR and C the
 * fraction of the point beyond tap 1; for L3 the signed offset of tap 0 from
 * the point. The kernels check nothing: the taps must lie inside the image.
 *
 * setIndexCR / setIndexL3 (length, pIdx, c) store the 4 / 6 tap indices
 * n - 1 + k / n - 2 + k, n = trunc(c + 1e-7), clamped into 0 .. length - 1;
 * any coordinate, NaN included, gives indices in that range. */
#ifndef VXAKIT_INTERP_H
#define VXAKIT_INTERP_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_IP_PIXEL(T, F) \
  (const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels, F dx, F dy)
#define VXA_IP_PLANE(T, F)                                                                \
  (const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex, \
   int nPlanes, F dx, F dy)
#define VXA_IP_PIXELB(T, F)                                                               \
  (const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels, const int* xIdx, \
   const int* yIdx, F dx, F dy)
#define VXA_IP_PLANEB(T, F)                                                               \
  (const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex, \
   int nPlanes, const int* xIdx, const int* yIdx, F dx, F dy)

/* One kind and shape for the five element types, with the level flags of
 * each (qa, qb, qc, qd, qe). */
#define VXA_IP_EXPAND(m, ...) m(__VA_ARGS__)
#define VXA_IP_TYPES(KIND, SHAPE, PARAMS, l8u, l16u, l16s, l32f, l64f)                             \
  VXA_IP_EXPAND(VXA_LEVELS, l8u, void, ownpi_dInterPoint_##KIND##_##SHAPE##_8u, PARAMS(Vxa8u, float))    \
  VXA_IP_EXPAND(VXA_LEVELS, l16u, void, ownpi_dInterPoint_##KIND##_##SHAPE##_16u, PARAMS(Vxa16u, float)) \
  VXA_IP_EXPAND(VXA_LEVELS, l16s, void, ownpi_dInterPoint_##KIND##_##SHAPE##_16s, PARAMS(Vxa16s, float)) \
  VXA_IP_EXPAND(VXA_LEVELS, l32f, void, ownpi_dInterPoint_##KIND##_##SHAPE##_32f, PARAMS(Vxa32f, float)) \
  VXA_IP_EXPAND(VXA_LEVELS, l64f, void, ownpi_dInterPoint_##KIND##_##SHAPE##_64f, PARAMS(Vxa64f, double))

#define VXA_IP_QA 1, 0, 0, 0, 0
#define VXA_IP_ALL 1, 1, 1, 1, 1
#define VXA_IP_NOQB 1, 0, 1, 1, 1

/* Catmull-Rom: interior forms at qa; border forms at every level (no 16s at qb). */
VXA_IP_TYPES(CR, Pixel, VXA_IP_PIXEL, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA)
VXA_IP_TYPES(CR, Plane, VXA_IP_PLANE, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA)
VXA_IP_TYPES(CR, PixelB, VXA_IP_PIXELB, VXA_IP_ALL, VXA_IP_ALL, VXA_IP_NOQB, VXA_IP_ALL, VXA_IP_ALL)
VXA_IP_TYPES(CR, PlaneB, VXA_IP_PLANEB, VXA_IP_ALL, VXA_IP_ALL, VXA_IP_NOQB, VXA_IP_ALL, VXA_IP_ALL)

/* Four-point cubic: interior forms at qa only. */
VXA_IP_TYPES(C, Pixel, VXA_IP_PIXEL, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA)
VXA_IP_TYPES(C, Plane, VXA_IP_PLANE, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA)

/* Lanczos-3: none at qb; interior forms of 8u to 32f at qa only. */
VXA_IP_TYPES(L3, Pixel, VXA_IP_PIXEL, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_NOQB)
VXA_IP_TYPES(L3, Plane, VXA_IP_PLANE, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_QA, VXA_IP_NOQB)
VXA_IP_TYPES(L3, PixelB, VXA_IP_PIXELB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB)
VXA_IP_TYPES(L3, PlaneB, VXA_IP_PLANEB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB, VXA_IP_NOQB)

/* Border tap indices: setIndexCR at every level, setIndexL3 at all but qb. */
VXA_LEVELS(1, 1, 1, 1, 1, void, setIndexCR, (int length, int* pIdx, double c))
VXA_LEVELS(1, 0, 1, 1, 1, void, setIndexL3, (int length, int* pIdx, double c))

VXA_EXTERN_C_END

#undef VXA_IP_TYPES
#undef VXA_IP_EXPAND
#undef VXA_IP_PIXEL
#undef VXA_IP_PLANE
#undef VXA_IP_PIXELB
#undef VXA_IP_PLANEB
#undef VXA_IP_QA
#undef VXA_IP_ALL
#undef VXA_IP_NOQB

#endif
