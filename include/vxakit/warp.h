/* Affine warp: a source region of interest mapped through a 2 x 3 affine
 * transform into a destination region, with nearest-neighbour, linear, cubic
 * or Catmull-Rom interpolation. It runs on the calling thread.
 *
 * Coefficients c[0][0..2], c[1][0..2] map a source point (x, y) to the
 * destination point (c00 x + c01 y + c02, c10 x + c11 y + c12), both absolute
 * pixel coordinates. The warp writes exactly the destination pixels of dstRoi
 * whose centres lie inside the image of the clipped source region's corner
 * pixel centres; every other pixel, and the alpha of AC4 pixels, keeps its
 * value. VXAI_SMOOTH_EDGE ORed into the interpolation blends the border of
 * that quadrangle with the old destination afterwards.
 *
 * Statuses, in the order of the checks: vxaStsNullPtrErr (a null source,
 * destination or coefficient array), vxaStsSizeErr (source image, source or
 * destination region empty or with a negative origin),
 * vxaStsInterpolationErr, vxaStsBadArgErr (a type-layout code outside the
 * table, level drivers only), vxaStsNullPtrErr (a null plane pointer),
 * vxaStsCoeffErr (a singular or non-finite transform), the warning
 * vxaStsWrongIntersectROI (the source region starts outside the image),
 * vxaStsRectErr (the clipped source region is one pixel wide or high),
 * vxaStsCoeffErr (a degenerate quadrangle), the warning
 * vxaStsWrongIntersectQuad (no destination pixel is covered, or the row
 * ranges cannot be allocated) and vxaStsMemAllocErr (a coordinate buffer that
 * cannot be allocated). On any of them nothing is written.
 *
 * The level drivers ownpi_WarpAffine (8u, 32f, 16u codes), ownpi_WarpAffine_64f
 * (64f codes), ownpi_WarpAffineBack (given the destination-to-source map) and
 * ownpi_WarpAffineQ (given a source and a destination quadrangle) take a
 * type-layout code (element kind << 3 | layout; kinds 0 8u, 1 32f, 2 16u,
 * 3 64f; layouts 0 C1, 1 C3, 2 AC4, 3 P3, 4 C4, 5 P4). For P3 and P4 the
 * image pointers are arrays of plane origins, only read.
 *
 * The row kernels ownpi_WarpAffine_NN_<bits>_<layout> and
 * ownpi_WarpAffine_L_<type>_<layout> fill given column ranges of destination
 * rows yBegin..yEnd from the source points of the destination-to-source map;
 * they test nothing and rely on the driver's clipping. */
#ifndef VXAKIT_WARP_H
#define VXAKIT_WARP_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_WARP_ROWFN                                                                       \
  (const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,            \
   const Vxa32s* xRanges, const double* coeffs, int xMax, int yMax, Vxa32f* pBuffer)
typedef void(*ownpi_WarpRowKernel) VXA_WARP_ROWFN;

#define VXA_WARP_DRV                                                                           \
  (const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst, int dstStep, \
   VxaiRect dstRoi, int typeCode, const double coeffs[2][3], int interpolation)

VXA_API VxaStatus vxaiWarpAffine_32f_C1R(const Vxa32f* pSrc, VxaiSize srcSize, int srcStep,
                                         VxaiRect srcRoi, Vxa32f* pDst, int dstStep,
                                         VxaiRect dstRoi, const double coeffs[2][3],
                                         int interpolation);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiWarpAffine_32f_C1R,
           (const Vxa32f* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, Vxa32f* pDst,
            int dstStep, VxaiRect dstRoi, const double coeffs[2][3], int interpolation))
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, ownpi_WarpAffine, VXA_WARP_DRV)
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, ownpi_WarpAffine_64f, VXA_WARP_DRV)
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, ownpi_WarpAffineBack, VXA_WARP_DRV)
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, ownpi_WarpAffineQ,
           (const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi,
            const double srcQuad[4][2], void* pDst, int dstStep, VxaiRect dstRoi,
            const double dstQuad[4][2], int typeCode, int interpolation))

#define VXA_WARP_ROWS(KIND, TS)                                                    \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_C1, VXA_WARP_ROWFN)  \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_C3, VXA_WARP_ROWFN)  \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_AC4, VXA_WARP_ROWFN) \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_P3, VXA_WARP_ROWFN)  \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_C4, VXA_WARP_ROWFN)  \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_WarpAffine_##KIND##_##TS##_P4, VXA_WARP_ROWFN)
VXA_WARP_ROWS(NN, 8)
VXA_WARP_ROWS(NN, 32)
VXA_WARP_ROWS(NN, 16)
VXA_WARP_ROWS(NN, 64)
VXA_WARP_ROWS(L, 8u)
VXA_WARP_ROWS(L, 32f)
VXA_WARP_ROWS(L, 16u)
VXA_WARP_ROWS(L, 64f)

VXA_EXTERN_C_END

#undef VXA_WARP_ROWS
#undef VXA_WARP_DRV

#endif
