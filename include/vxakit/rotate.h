/* Rotation of one-channel images by an angle in degrees about the source
 * origin, followed by a shift: the source point (x, y) goes to
 * (cos t x + sin t y + xShift, -sin t x + cos t y + yShift), rows growing
 * downwards, so a positive angle turns the picture counter-clockwise on the
 * screen. Images are given by their origins; srcRoi and dstRoi are
 * rectangles in image coordinates (dstRoi must lie inside the destination
 * image).
 *
 * A turn of exactly 90, 180 or 270 degrees (after reducing the angle into
 * [0, 360)) with whole shifts is a copy of pixels: the interpolation is not
 * looked at, steps are not checked, and the statuses are vxaStsNullPtrErr,
 * vxaStsSizeErr (empty image or rectangles, negative origins),
 * vxaStsBadArgErr (a type-layout code outside the table, ownpi_Rotate only),
 * vxaStsNullPtrErr (a null plane pointer) and the warning
 * vxaStsWrongIntersectROI (the source rectangle starts outside the image,
 * or the turned rectangle misses dstRoi, which includes shifts of 2^31 or
 * more). Every other rotation, 0 degrees included, goes through the affine
 * warp of the same level with the rotation's coefficients and returns its
 * status. Nothing is written on an error; the copy writes only the part of
 * dstRoi that the turned source rectangle covers.
 *
 * vxaiGetRotateShift gives the shifts that turn the image about
 * (xCenter, yCenter).
 *
 * ownpi_Rotate takes a type-layout code (element kind << 3 | layout; kinds
 * 0 8u, 1 32f, 2 16u, 3 64f; layouts 0 C1, 1 C3, 2 AC4, 3 P3, 4 C4, 5 P4);
 * for P3 and P4 the image pointers are arrays of plane origins, only read.
 *
 * The turn kernels copy a block of rows x cols destination pixels (AC4: the
 * first three elements of each pixel): ownpi_Rotate90_* gives destination
 * pixel (c, r) the source pixel at pSrc + c * srcStep + r * dir * pixel
 * size (dir -1 with the image's step for 90 degrees, +1 with the step
 * negated for 270), cutting the block into strips of 32 (one channel) or 16
 * columns for the strip kernels ownpi_Rotate90_B_*; ownpi_Rotate180_* gives
 * it the pixel at pSrc - r * srcStep - c * pixel size, ignores dir and
 * returns the number of rows copied. For P3 and P4 the pointers are arrays
 * of plane pointers. The kernels test nothing. */
#ifndef VXAKIT_ROTATE_H
#define VXAKIT_ROTATE_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_ROTATE_PARAMS(T)                                                                 \
  (const T* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, T* pDst, int dstStep,      \
   VxaiRect dstRoi, double angle, double xShift, double yShift, int interpolation)

VXA_API VxaStatus vxaiRotate_8u_C1R VXA_ROTATE_PARAMS(Vxa8u);
VXA_API VxaStatus vxaiRotate_16u_C1R VXA_ROTATE_PARAMS(Vxa16u);
VXA_API VxaStatus vxaiRotate_32f_C1R VXA_ROTATE_PARAMS(Vxa32f);
VXA_API VxaStatus vxaiRotate_64f_C1R VXA_ROTATE_PARAMS(Vxa64f);
VXA_API VxaStatus vxaiGetRotateShift(double xCenter, double yCenter, double angle, double* xShift,
                                     double* yShift);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRotate_8u_C1R, VXA_ROTATE_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRotate_16u_C1R, VXA_ROTATE_PARAMS(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiRotate_32f_C1R, VXA_ROTATE_PARAMS(Vxa32f))
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, vxaiRotate_64f_C1R, VXA_ROTATE_PARAMS(Vxa64f))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiGetRotateShift,
           (double xCenter, double yCenter, double angle, double* xShift, double* yShift))
VXA_LEVELS(1, 1, 1, 1, 1, VxaStatus, ownpi_Rotate,
           (const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst,
            int dstStep, VxaiRect dstRoi, double angle, double xShift, double yShift, int typeCode,
            int interpolation))

#define VXA_TURN_PARAMS \
  (const void* pSrc, void* pDst, int rows, int cols, int srcStep, int dstStep, int dir)

#define VXA_TURN_LAYOUTS(W, X)                                     \
  X(W, C1)                                                         \
  X(W, C3)                                                         \
  X(W, AC4)                                                        \
  X(W, P3)                                                         \
  X(W, C4)                                                         \
  X(W, P4)
#define VXA_TURN_DECL(W, L)                                                             \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_Rotate90_##W##_##L##R, VXA_TURN_PARAMS)          \
  VXA_LEVELS(1, 1, 1, 1, 1, int, ownpi_Rotate180_##W##_##L##R, VXA_TURN_PARAMS)
#define VXA_TURN_B_DECL(W)                                                              \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_Rotate90_B_##W##_C1R, VXA_TURN_PARAMS)           \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_Rotate90_B_##W##_C3R, VXA_TURN_PARAMS)           \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_Rotate90_B_##W##_AC4R, VXA_TURN_PARAMS)          \
  VXA_LEVELS(1, 1, 1, 1, 1, void, ownpi_Rotate90_B_##W##_C4R, VXA_TURN_PARAMS)

VXA_TURN_LAYOUTS(8, VXA_TURN_DECL)
VXA_TURN_LAYOUTS(16, VXA_TURN_DECL)
VXA_TURN_LAYOUTS(32, VXA_TURN_DECL)
VXA_TURN_LAYOUTS(64, VXA_TURN_DECL)
VXA_TURN_B_DECL(8)
VXA_TURN_B_DECL(16)
VXA_TURN_B_DECL(32)
VXA_TURN_B_DECL(64)

#undef VXA_TURN_DECL
#undef VXA_TURN_B_DECL

VXA_EXTERN_C_END

#endif
