/* Row interpolation of mapped points, linear and four-point cubic.
 *
 * A row kernel fills one destination row: destination pixel i takes the
 * source point (xMap[i], yMap[i]) in absolute source coordinates and is
 *   - plain (ownpi_dInterVector_L_*): always interpolated;
 *   - clipped (ownpi_dInterVectorClip_*): interpolated when the point lies in
 *     the inclusive region xmin..xmax, ymin..ymax, else left untouched;
 *   - smooth-edged (ownpi_dInterVectorClipS_*): interpolated inside the
 *     region; within one pixel outside it, the region's nearest edge pixel e
 *     is blended into the old destination value o as e + (o - e) * w, w the
 *     distance beyond the edge (1 - (1 - wx)(1 - wy) at a corner); further
 *     out left untouched.
 * Skipped pixels still advance the maps and the destination. A NaN
 * coordinate leaves its pixel untouched. AC4 never writes the fourth
 * element of a destination pixel. P3/P4 take arrays of plane pointers
 * sharing srcStep. Maps are float, double for 64f images. xLast, yLast are
 * srcWidth - 1 and srcHeight - 1.
 *
 * _L_: bilinear from the 2 x 2 cell at the truncated coordinates (the cell
 * moves back one column or row on the last one: the region's for the 32f,
 * 16u and 8u clipped kernels, the image's otherwise). _C_: the Lagrange
 * cubic through four taps from the 4 x 4 block that starts one before the
 * truncated coordinate, held inside the image by xLast, yLast. The 8u
 * clipped kernels work in fixed point; the generic cubic forms _C_32f_C /
 * _C_16u_C take pixelStride and nChannels, _C_32f_P / _C_16u_P nPlanes.
 * Callers keep sources at least 2 x 2 (linear) or 4 x 4 (cubic), regions
 * inside the image and srcStep > 0. The kernels check nothing. */
#ifndef VXAKIT_INTERP_ROWS_LC_H
#define VXAKIT_INTERP_ROWS_LC_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_RLH_ROI int width, int xmin, int ymin, int xmax, int ymax, int xLast, int yLast
#define VXA_RLH_C(T, F) (const T* src, int srcStep, T* dst, const F* xMap, const F* yMap, VXA_RLH_ROI)
#define VXA_RLH_P(T, F) \
  (const T* const* src, int srcStep, T* const* dst, const F* xMap, const F* yMap, VXA_RLH_ROI)
#define VXA_RLH_PLAIN_C(T) \
  (const T* src, int srcStep, T* dst, const float* xMap, const float* yMap, int width, int xLast, int yLast)
#define VXA_RLH_PLAIN_P(T)                                                                              \
  (const T* const* src, int srcStep, T* const* dst, const float* xMap, const float* yMap, int width, \
   int xLast, int yLast)
#define VXA_RLH_EXPAND(m, ...) m(__VA_ARGS__)

/* The six layouts of one name stem, with level flags (qa, qb, qc, qd, qe). */
#define VXA_RLH_LAYOUTS(STEM, T, F, CP, PP, LV)                       \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_C1, CP(T, F))          \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_C3, CP(T, F))          \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_C4, CP(T, F))          \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_AC4, CP(T, F))         \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_P3, PP(T, F))          \
  VXA_RLH_EXPAND(VXA_LEVELS, LV, void, STEM##_P4, PP(T, F))
#define VXA_RLH_PC(T, F) VXA_RLH_PLAIN_C(T)
#define VXA_RLH_PP(T, F) VXA_RLH_PLAIN_P(T)

#define VXA_RLH_NOQB 1, 0, 1, 1, 1
#define VXA_RLH_UP 0, 0, 1, 1, 1
#define VXA_RLH_ALL 1, 1, 1, 1, 1
#define VXA_RLH_QA 1, 0, 0, 0, 0
#define VXA_RLH_SSSE3UP 0, 1, 1, 1, 1

/* Bilinear, plain and clipped: 32f, 16u, 8u at qa, qc, qd, qe. */
VXA_RLH_LAYOUTS(ownpi_dInterVector_L_32f, Vxa32f, float, VXA_RLH_PC, VXA_RLH_PP, VXA_RLH_NOQB)
VXA_RLH_LAYOUTS(ownpi_dInterVector_L_16u, Vxa16u, float, VXA_RLH_PC, VXA_RLH_PP, VXA_RLH_NOQB)
VXA_RLH_LAYOUTS(ownpi_dInterVector_L_8u, Vxa8u, float, VXA_RLH_PC, VXA_RLH_PP, VXA_RLH_NOQB)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_L_32f, Vxa32f, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_NOQB)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_L_16u, Vxa16u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_NOQB)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_L_8u, Vxa8u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_NOQB)
/* Bilinear clipped 64f and 16s; smooth-edged, all types: qc, qd, qe. */
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_L_64f, Vxa64f, double, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_L_16s, Vxa16s, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_L_8u, Vxa8u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_L_16u, Vxa16u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_L_16s, Vxa16s, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_L_32f, Vxa32f, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_L_64f, Vxa64f, double, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)

/* Cubic, generic forms: 32f at every level, 16u at qa. */
VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_dInterVectorClip_C_32f_C,
           (const Vxa32f* src, int srcStep, Vxa32f* dst, const float* xMap, const float* yMap, VXA_RLH_ROI,
            int pixelStride, int nChannels))
VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_dInterVectorClip_C_32f_P,
           (const Vxa32f* const* src, int srcStep, Vxa32f* const* dst, const float* xMap, const float* yMap,
            VXA_RLH_ROI, int nPlanes))
VXA_LEVELS(1, 0, 0, 0, 0, void, ownpi_dInterVectorClip_C_16u_C,
           (const Vxa16u* src, int srcStep, Vxa16u* dst, const float* xMap, const float* yMap, VXA_RLH_ROI,
            int pixelStride, int nChannels))
VXA_LEVELS(1, 0, 0, 0, 0, void, ownpi_dInterVectorClip_C_16u_P,
           (const Vxa16u* const* src, int srcStep, Vxa16u* const* dst, const float* xMap, const float* yMap,
            VXA_RLH_ROI, int nPlanes))
/* Cubic per layout, clipped: 8u at every level, 16u at qb to qe, 16s and
 * 64f at qc, qd, qe; smooth-edged, all types, at qc, qd, qe. */
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_C_8u, Vxa8u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_ALL)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_C_16u, Vxa16u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_SSSE3UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_C_16s, Vxa16s, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClip_C_64f, Vxa64f, double, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_C_8u, Vxa8u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_C_16u, Vxa16u, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_C_16s, Vxa16s, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_C_32f, Vxa32f, float, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)
VXA_RLH_LAYOUTS(ownpi_dInterVectorClipS_C_64f, Vxa64f, double, VXA_RLH_C, VXA_RLH_P, VXA_RLH_UP)

VXA_EXTERN_C_END

#undef VXA_RLH_ROI
#undef VXA_RLH_C
#undef VXA_RLH_P
#undef VXA_RLH_PLAIN_C
#undef VXA_RLH_PLAIN_P
#undef VXA_RLH_EXPAND
#undef VXA_RLH_LAYOUTS
#undef VXA_RLH_PC
#undef VXA_RLH_PP
#undef VXA_RLH_NOQB
#undef VXA_RLH_UP
#undef VXA_RLH_ALL
#undef VXA_RLH_QA
#undef VXA_RLH_SSSE3UP

#endif
