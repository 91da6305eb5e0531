/* Plane geometry of the affine warps, exported at every level.
 *
 * Coefficients are six doubles c0..c5 (a 2 x 3 matrix in row order): the
 * point (x, y) maps to (c0*x + c1*y + c2, c3*x + c4*y + c5). A quadrangle is
 * four vertices (x, y) in absolute pixel coordinates, pixel centres on whole
 * numbers; for a warp it is the image of the corners (x1, y1), (x2, y1),
 * (x2, y2), (x1, y2) of the source region. A polygon is an array of vertices
 * (vertex k at elements 2k, 2k + 1) with a separate vertex count.
 * Orientation 1 means positive turns (clockwise on the screen, rows growing
 * downward), 0 negative turns.
 *
 * vxaiGetAffineQuad       quadrangle of a region under coefficients:
 *                          vxaStsSizeErr (region with a negative origin or an
 *                          empty size, quad untouched), vxaStsCoeffErr (the
 *                          quadrangle is degenerate, not convex or not finite;
 *                          quad written), else vxaStsNoErr.
 * ownpi_WarpAffineRect    the quadrangle of the rectangle p0 (top left) .. p1
 *                          (bottom right), both inclusive.
 * ownpi_GetAffineTransform the map from a rectangle's quadrangle back to the
 *                          rectangle (forward 0) or the rectangle onto it.
 * ownpi_GetAffineTransformQ the map sending from-vertices 0, 1, 2 onto
 *                          to-vertices 0, 1, 2; orientation of the from-set.
 * ownpi_CheckQuad         1 / 0 convex with positive / negative turns, -4 not
 *                          convex, -5 degenerate (a zero turn, or a vertex that
 *                          is not finite).
 * ownpi_ClipPolygon       clips a convex polygon in place to the inclusive
 *                          rectangle; tmp is scratch. Polygons with a vertex
 *                          that is not finite clip to nothing, and so does a
 *                          clip whose rounding (huge coordinates) leaves a
 *                          vertex a pixel or more outside the rectangle.
 * ownpi_ClipUpper/Lower/Left/Right one-sided passes keeping y >= bound,
 *                          y <= bound, x >= bound, x <= bound; they write slot
 *                          *count of src (a copy of vertex 0).
 * ownpi_ClipQuad          clips a quadrangle to the rectangle first .. last,
 *                          allocates (vxasMalloc_32s, free with vxasFree) and
 *                          fills one inclusive column span per row yStart ..
 *                          yEnd; 1 on success, 0 when nothing is covered or
 *                          the spans cannot be allocated.
 * ownpi_FindPerimeter     spans of a clipped convex polygon: the pixel centres
 *                          inside it or within 1e-13 of its left or right side
 *                          along the row, for rows ceil(min y) .. floor(max y).
 * ownpi_SmoothBorder      feathers the slanted edges of a warped quadrangle
 *                          over one pixel inside the rectangle first .. last.
 * ownpi_SmoothPel         pixel (x1, y1) := w1 * itself + w2 * pixel (x2, y2),
 *                          every channel; type codes (kind << 3) | layout with
 *                          kinds 0 8u, 1 32f, 2 16u, 3 64f, 4 16s and layouts
 *                          0 C1, 1 C3, 2 AC4, 3 P3, 4 C4, 5 P4 (planar: pDst is
 *                          an array of plane origins). */
#ifndef VXAKIT_WARP_GEOM_H
#define VXAKIT_WARP_GEOM_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

#define VXA_WG(ret, name, params) VXA_LEVELS(1, 1, 1, 1, 1, ret, name, params)

VXA_WG(VxaStatus, vxaiGetAffineQuad,
       (VxaiRect srcRoi, double quad[4][2], const double coeffs[2][3]))
VXA_WG(void, ownpi_WarpAffineRect,
       (const double coeffs[6], VxaiPoint p0, VxaiPoint p1, double quad[4][2]))
VXA_WG(void, ownpi_GetAffineTransform,
       (VxaiPoint p0, VxaiPoint p1, const double quad[4][2], double coeffs[6], int* orientation,
        int forward))
VXA_WG(void, ownpi_GetAffineTransformQ,
       (const double to[4][2], const double from[4][2], double coeffs[6], int* orientation))
VXA_WG(int, ownpi_CheckQuad, (const double quad[4][2]))
VXA_WG(void, ownpi_ClipPolygon,
       (double poly[], double tmp[], int* count, int xMin, int yMin, int xMax, int yMax))
VXA_WG(void, ownpi_ClipUpper, (double src[], double dst[], int* count, int bound, double extreme))
VXA_WG(void, ownpi_ClipLower, (double src[], double dst[], int* count, int bound, double extreme))
VXA_WG(void, ownpi_ClipLeft, (double src[], double dst[], int* count, int bound, double extreme))
VXA_WG(void, ownpi_ClipRight, (double src[], double dst[], int* count, int bound, double extreme))
VXA_WG(int, ownpi_ClipQuad,
       (const double quad[4][2], VxaiPoint first, VxaiPoint last, int orientation, Vxa32s** rows,
        int* yStart, int* yEnd))
VXA_WG(void, ownpi_FindPerimeter, (const double poly[], int n, int orientation, Vxa32s* rows))
VXA_WG(void, ownpi_SmoothBorder,
       (void* pDst, int dstStep, int typeCode, const double quad[4][2], VxaiPoint first,
        VxaiPoint last, int orientation))
VXA_WG(void, ownpi_SmoothPel,
       (void* pDst, int dstStep, int typeCode, int x1, int y1, int x2, int y2, double w1,
        double w2))

#undef VXA_WG

VXA_EXTERN_C_END

#endif
