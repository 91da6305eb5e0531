/* Remap: every destination pixel (j, i) samples the source at the absolute
 * coordinates (xMap[i][j], yMap[i][j]) (float maps, double for 64f), by
 * nearest neighbour, linear, four-point cubic, Catmull-Rom or three-lobe
 * Lanczos interpolation. Only points inside the source region of interest
 * (srcRoi clipped to the image) are computed; the destination pixel of any
 * other point keeps its value: remap never fills. Taps of the wider
 * interpolations may reach image pixels outside the region but never
 * outside the image. Small images lower the interpolation: below 6 x 6
 * Lanczos becomes cubic, below 4 x 4 cubic and Catmull-Rom become linear,
 * a 1-pixel-wide or -high image always takes nearest neighbour.
 *
 * Statuses, in the order of the checks: vxaStsNullPtrErr (a null source,
 * destination, x map or y map), vxaStsSizeErr (empty image, negative region
 * origin, empty region or destination), vxaStsInterpolationErr,
 * vxaStsStepErr (a step of 0 or less), the warning vxaStsWrongIntersectROI
 * (the region starts outside the image; nothing is done), and
 * vxaStsNullPtrErr for a null plane pointer of the planar forms. On any of
 * them nothing is read and nothing is written.
 *
 * VXAI_SMOOTH_EDGE ORed into the interpolation asks for a one-pixel smoothed
 * edge around the region, with every interpolation: points inside the
 * region are interpolated as usual; a point up to one pixel outside it
 * blends the region's edge pixel E (the bound it lies beyond, else its
 * coordinate truncated) into the destination's previous value D, D's share
 * being the distance beyond the edge (1 - (1 - wx)(1 - wy) at a corner);
 * points further out are left alone. The SSE3 level forms D w + E (1 - w)
 * with two products in the map's precision and rounds integers half up
 * (16s half away from zero); the other levels form E + (D - E) w and round
 * integers to nearest even in interleaved layouts and toward zero in planar
 * ones, except Lanczos of 64f images, which blends as the SSE3 level does
 * at every level. Inside the region the SSE3-level smooth forms compute
 * linear 8u in 16.16 fixed point and linear 16u, 16s, 32f in double
 * (16u, 16s truncated), cubic through the cubic point kernels; above the
 * SSE3 level each smooth form is its level's smooth-edge row kernel, but
 * for 64f Lanczos, which works point by point at every level.
 *
 * vxaiRemap_32f_C1R and vxaiRemap_64f_C1R are also public, dispatched to
 * the processor's level.
 *
 * The nearest-neighbour row functions ownpi_Remap_NN_<bits>_<layout> serve
 * every image type of their element width (16u and 16s alike) and are
 * exported with the row-function shape below: the source (or plane array),
 * its step, the destination region (or plane array), its step, the two maps
 * with their steps, the destination width and height, the inclusive clipped
 * bounds xMin, yMin, xMax, yMax and the last image column and row. */
#ifndef VXAKIT_REMAP_H
#define VXAKIT_REMAP_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_RMP_ROWFN                                                                         \
  (const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep, \
   const void* pyMap, int yMapStep, int dstWidth, int dstHeight, int xMin, int yMin, int xMax, \
   int yMax, int xLast, int yLast)
typedef void(*ownpi_RemapRowFunc) VXA_RMP_ROWFN;

#define VXA_RMP_C(T, F)                                                                        \
  (const T* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const F* pxMap, int xMapStep, \
   const F* pyMap, int yMapStep, T* pDst, int dstStep, VxaiSize dstRoiSize, int interpolation)
#define VXA_RMP_P(T, F, N)                                                                  \
  (const T* const pSrc[N], VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const F* pxMap, \
   int xMapStep, const F* pyMap, int yMapStep, T* const pDst[N], int dstStep,              \
   VxaiSize dstRoiSize, int interpolation)
#define VXA_RMP_ENTRIES(S, T, F)                                                          \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_C1R, VXA_RMP_C(T, F))             \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_C3R, VXA_RMP_C(T, F))             \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_AC4R, VXA_RMP_C(T, F))            \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_P3R, VXA_RMP_P(T, F, 3))          \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_C4R, VXA_RMP_C(T, F))             \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRemap_##S##_P4R, VXA_RMP_P(T, F, 4))
VXA_API VxaStatus vxaiRemap_32f_C1R VXA_RMP_C(Vxa32f, Vxa32f);
VXA_API VxaStatus vxaiRemap_64f_C1R VXA_RMP_C(Vxa64f, Vxa64f);
VXA_RMP_ENTRIES(8u, Vxa8u, Vxa32f)
VXA_RMP_ENTRIES(16u, Vxa16u, Vxa32f)
VXA_RMP_ENTRIES(16s, Vxa16s, Vxa32f)
VXA_RMP_ENTRIES(32f, Vxa32f, Vxa32f)
VXA_RMP_ENTRIES(64f, Vxa64f, Vxa64f)

#define VXA_RMP_NN(W)                                                   \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_C1, VXA_RMP_ROWFN)  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_C3, VXA_RMP_ROWFN)  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_C4, VXA_RMP_ROWFN)  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_AC4, VXA_RMP_ROWFN) \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_P3, VXA_RMP_ROWFN)  \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownpi_Remap_NN_##W##_P4, VXA_RMP_ROWFN)
VXA_RMP_NN(8)
VXA_RMP_NN(16)
VXA_RMP_NN(32)
VXA_RMP_NN(64)

/* Nearest neighbour with a smooth edge: float images at every level, integer
 * images at qc, qd, qe. */
#define VXA_RMP_SNN(a, TS)                                                  \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_C1, VXA_RMP_ROWFN)  \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_C3, VXA_RMP_ROWFN)  \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_C4, VXA_RMP_ROWFN)  \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_AC4, VXA_RMP_ROWFN) \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_P3, VXA_RMP_ROWFN)  \
  VXA_LEVELS(a, 0, 1, 1, 1, void, ownpi_RemapS_NN_##TS##_P4, VXA_RMP_ROWFN)
VXA_RMP_SNN(1, 32f)
VXA_RMP_SNN(1, 64f)
VXA_RMP_SNN(0, 8u)
VXA_RMP_SNN(0, 16u)
VXA_RMP_SNN(0, 16s)

VXA_EXTERN_C_END

#undef VXA_RMP_NN
#undef VXA_RMP_SNN
#undef VXA_RMP_ENTRIES
#undef VXA_RMP_P
#undef VXA_RMP_C

#endif
