/* Row interpolation with Catmull-Rom (CR, 4 x 4 taps) and three-lobe Lanczos
 * (L3, 6 x 6 taps) weights: one destination row of a remap per call.
 *
 * Every kernel takes the same arguments: the source (a pointer to pixel (0,
 * 0) of the whole image, or for P3 / P4 an array of plane origins), the
 * source step in bytes, the destination (the first pixel of the row, or an
 * array of plane row pointers), the x-map and y-map rows (absolute source
 * coordinates: float, double for 64f), the number of points, the inclusive
 * source ROI bounds xmin, ymin, xmax, ymax, and the last source column and
 * row (width - 1, height - 1). The caller guarantees 0 <= xmin <= xmax <=
 * xlast and 0 <= ymin <= ymax <= ylast; nothing is checked and nothing is
 * returned.
 *
 * Clip kernels leave the destination pixel of a point outside the ROI
 * untouched. ClipS kernels also blend a one-pixel band around the ROI: the
 * ROI pixel on the nearest edge is mixed into the destination's current
 * value, weighted by the distance beyond the edge. Points whose tap block
 * lies inside the image are weighted inline in single precision (double for
 * 64f); the others go to the border point kernels of vxakit/interp.h at
 * clamped taps. AC4 never writes the fourth element of a pixel.
 *
 * Catmull-Rom exists for 8u, 16u, 16s, 32f and 64f, Lanczos for 8u, 16u, 16s
 * and 32f, each at the qc, qd and qe levels. */
#ifndef VXAKIT_INTERP_ROWS_CRL3_H
#define VXAKIT_INTERP_ROWS_CRL3_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_IRC_ROW(T, F)                                                                     \
  (const T* pSrc, int srcStep, T* pDst, const F* pxMap, const F* pyMap, int width, int xmin, \
   int ymin, int xmax, int ymax, int xlast, int ylast)
#define VXA_IRC_PLANES(T, F)                                                               \
  (const T* const* ppSrc, int srcStep, T* const* ppDst, const F* pxMap, const F* pyMap, \
   int width, int xmin, int ymin, int xmax, int ymax, int xlast, int ylast)
#define VXA_IRC_LAYOUTS(NAME, T, F)                                    \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_C1, VXA_IRC_ROW(T, F))        \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_C3, VXA_IRC_ROW(T, F))        \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_C4, VXA_IRC_ROW(T, F))        \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_AC4, VXA_IRC_ROW(T, F))       \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_P3, VXA_IRC_PLANES(T, F))     \
  VXA_LEVELS(0, 0, 1, 1, 1, void, NAME##_P4, VXA_IRC_PLANES(T, F))
#define VXA_IRC_KIND(KIND)                                                          \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClip_##KIND##_8u, Vxa8u, float)               \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClip_##KIND##_16u, Vxa16u, float)             \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClip_##KIND##_16s, Vxa16s, float)             \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClip_##KIND##_32f, Vxa32f, float)             \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClipS_##KIND##_8u, Vxa8u, float)              \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClipS_##KIND##_16u, Vxa16u, float)            \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClipS_##KIND##_16s, Vxa16s, float)            \
  VXA_IRC_LAYOUTS(ownpi_dInterVectorClipS_##KIND##_32f, Vxa32f, float)

VXA_IRC_KIND(CR)
VXA_IRC_LAYOUTS(ownpi_dInterVectorClip_CR_64f, Vxa64f, double)
VXA_IRC_LAYOUTS(ownpi_dInterVectorClipS_CR_64f, Vxa64f, double)
VXA_IRC_KIND(L3)

VXA_EXTERN_C_END

#undef VXA_IRC_KIND
#undef VXA_IRC_LAYOUTS
#undef VXA_IRC_PLANES
#undef VXA_IRC_ROW

#endif
