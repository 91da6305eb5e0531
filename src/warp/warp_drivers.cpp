// Affine warp drivers: the forward warp (given the source-to-destination
// map), its double-image twin, the backward warp (given the
// destination-to-source map) and the quadrangle warp (given a source and a
// destination quadrangle), and the public 32f C1 entry.
//
// A driver checks its arguments in a fixed order, forms the destination
// quadrangle of the clipped source region, clips it and turns it into one
// column span per destination row, then calls one row kernel of the level's
// table for all rows. Everything that can fail (the row spans, the cubic
// coordinate buffer, an empty table slot) is settled before the kernel runs,
// so a failing call writes nothing.
#include <climits>
#include <cmath>
#include <cstdint>

#include "common/level.h"
#include "vxakit/core.h"
#include "vxakit/warp.h"
#include "vxakit/warp_geom.h"
#include "warp/geom.h"
#include "warp/warp_table.h"

// Resamples a source image through an affine map, with three entry paths that differ in which map
// the caller supplies. Each path ends up with a destination-to-source map for the kernel, and with
// a destination quadrangle from which the span of columns for each row is cut. The span array is
// allocated while clipping and handed to launch, which frees it, so a driver must not touch it
// afterwards. Edge smoothing, where offered, works on the finished destination and therefore comes
// after launch. The exported functions at the end only forward their arguments.
VXA_NS_BEGIN
namespace warp {

namespace {

// A type code packs the layout into its low three bits and the element kind above them. For
// example, 29 is kind 3 with layout 5 and passes, 30 has layout 6 and fails, and 32 has kind 4 and
// fails. This must hold before the code is used to pick a table slot.
bool code_ok(int code) { return code >= 0 && (code >> 3) <= 3 && (code & 7) <= 5; }

// The mode is compared with whole values, so a combination of mode bits is refused. Only the
// forward warp passes true for catmullRom.
bool interp_ok(int k, bool catmullRom) {
  return k == VXAI_INTERP_NEAREST || k == VXAI_INTERP_LINEAR || k == VXAI_INTERP_CUBIC ||
         (catmullRom && k == VXAI_INTERP_CATMULLROM);
}

// A null plane pointer of a planar image (P3: planes 0-2, P4: 0-3).
bool null_plane(int code, const void* pSrc, const void* pDst) {
  // For the interleaved layouts n stays 0, so pSrc and pDst are never read as pointer arrays. Call
  // this after the null checks on both pointers and after code_ok.
  const int lay = code & 7;
  const int n = lay == 3 ? 3 : lay == 5 ? 4 : 0;
  for (int p = 0; p < n; ++p)
    if (static_cast<const void* const*>(pSrc)[p] == nullptr || static_cast<const void* const*>(pDst)[p] == nullptr)
      return true;
  return false;
}

// The limits set here carry the later arithmetic: with origins of at least 0 and sizes of at least
// 1, the differences in clip_source cannot overflow. The callers test the result as a condition,
// so any nonzero status ends the call.
VxaStatus check_sizes(VxaiSize srcSize, VxaiRect srcRoi, VxaiRect dstRoi) {
  if (srcSize.width < 1 || srcSize.height < 1) return vxaStsSizeErr;
  if (srcRoi.x < 0 || srcRoi.y < 0 || srcRoi.width < 1 || srcRoi.height < 1) return vxaStsSizeErr;
  if (dstRoi.x < 0 || dstRoi.y < 0 || dstRoi.width < 1 || dstRoi.height < 1) return vxaStsSizeErr;
  return vxaStsNoErr;
}

// Last column or row of a rectangle, in 64 bits and then kept within int.
int last_of(int origin, int size) {
  // The sum is formed in 64 bits because the origin and the size may each be close to INT_MAX.
  // Origin 2147483000 with size 1000 gives 2147483999, which is cut to 2147483647.
  const int64_t v = int64_t(origin) + int64_t(size) - 1;
  return v > INT_MAX ? INT_MAX : int(v);
}

// The clipped source region: corners p0 (first) and p1 (last pixel).
void clip_source(VxaiSize srcSize, VxaiRect srcRoi, VxaiPoint& p0, VxaiPoint& p1) {
  // Comparing with the space left, rather than adding origin and width, avoids an int overflow. An
  // image 100 wide with a region at x = 90 and width 20 leaves w = 10, so p1.x is 99. The region
  // must start inside the image, or w and h would be zero or negative.
  const int w = srcRoi.width < srcSize.width - srcRoi.x ? srcRoi.width : srcSize.width - srcRoi.x;
  const int h = srcRoi.height < srcSize.height - srcRoi.y ? srcRoi.height : srcSize.height - srcRoi.y;
  p0 = {srcRoi.x, srcRoi.y};
  p1 = {srcRoi.x + w - 1, srcRoi.y + h - 1};
}

// The interpolation the source can carry (nearest for a single row or
// column, linear for cubic below 4 x 4), then the source region clipped to
// the image: 29 when the region starts outside it.
VxaStatus fit_source(VxaiSize srcSize, VxaiRect srcRoi, int& interp, VxaiPoint& p0, VxaiPoint& p1) {
  // The size of the whole image decides here, not that of the region. The caller's interp is
  // rewritten, and the new value later selects the kernel and decides whether a cubic buffer is
  // allocated.
  if (srcSize.width == 1 || srcSize.height == 1) {
    interp = VXAI_INTERP_NEAREST;
  } else if (interp == VXAI_INTERP_CUBIC && (srcSize.width < 4 || srcSize.height < 4)) {
    interp = VXAI_INTERP_LINEAR;
  }
  // This has to precede clip_source, which needs an origin inside the image to give a region of at
  // least one pixel.
  if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return vxaStsWrongIntersectROI;
  clip_source(srcSize, srcRoi, p0, p1);
  return vxaStsNoErr;
}

// Runs the row kernel of (code, interp) over the spans and frees them. The
// spans are consumed whatever the result. Cubic gets its coordinate buffer
// (two floats per destination column) when `buffer` is set.
VxaStatus launch(int code, int interp, const void* pSrc, VxaiSize srcSize, int srcStep, void* pDst, int dstStep,
                 VxaiRect dstRoi, Vxa32s* rows, int yStart, int yEnd, const double* inverse, bool buffer) {
  // From here on this function owns rows, so every return below must free it first.
  const ownpi_WarpRowKernel k = kTable[slot(code, interp)];
  if (k == nullptr) {
    VXA_LEVEL_NAME(vxasFree)(rows);
    return vxaStsInterpolationErr;
  }
  Vxa32f* buf = nullptr;
  if (interp == VXAI_INTERP_CUBIC && buffer) {
    // Eight bytes per column are counted in 64 bits, since the allocator takes an int. A width of
    // 268435456 gives 2147483648 bytes, one more than INT_MAX, so the allocation is skipped and
    // buf stays null, which is reported as a memory error.
    const int64_t bytes = int64_t(dstRoi.width) * 8;
    if (bytes <= INT_MAX) buf = reinterpret_cast<Vxa32f*>(VXA_LEVEL_NAME(vxasMalloc_8u)(int(bytes)));
    if (buf == nullptr) {
      VXA_LEVEL_NAME(vxasFree)(rows);
      return vxaStsMemAllocErr;
    }
  }
  // Only whole rows are added: the kernel receives a destination that already starts at row
  // yStart, while the column numbers in rows still count from the start of the image row. The
  // product is 64-bit because a row number times a step can exceed int.
  const int64_t off = int64_t(yStart) * int64_t(dstStep);
  const int lay = code & 7;
  void* planes[4];
  void* d;
  if (lay == 3 || lay == 5) {
    const int n = lay == 3 ? 3 : 4;
    // The shifted plane pointers go into a local array, which leaves the caller's array unchanged
    // and lives until the kernel returns.
    for (int p = 0; p < n; ++p) planes[p] = static_cast<char* const*>(pDst)[p] + off;
    d = planes;
  } else {
    d = static_cast<char*>(pDst) + off;
  }
  // The source limits are the last column and row of the whole image, not of the source region.
  // The region has its effect through the spans alone.
  k(pSrc, d, srcStep, dstStep, yStart, yEnd, rows, inverse, srcSize.width - 1, srcSize.height - 1, buf);
  VXA_LEVEL_NAME(vxasFree)(buf);
  VXA_LEVEL_NAME(vxasFree)(rows);
  return vxaStsNoErr;
}

// The forward warp of both drivers; `only64` restricts the codes to 64f.
VxaStatus forward(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst, int dstStep,
                  VxaiRect dstRoi, int code, const double coeffs[2][3], int interpolation, bool only64) {
  // The order of the tests decides which status a call with several bad arguments gets. The null
  // tests must come first in any case, because the later ones read through these pointers.
  if (pSrc == nullptr || pDst == nullptr || coeffs == nullptr) return vxaStsNullPtrErr;
  if (const VxaStatus s = check_sizes(srcSize, srcRoi, dstRoi)) return s;
  // The mask drops the top bit before the mode is compared. The smooth-edge flag is taken further
  // down from the unmasked argument.
  int interp = interpolation & 0x7FFFFFFF;
  if (!interp_ok(interp, true)) return vxaStsInterpolationErr;
  if (!code_ok(code) || (only64 && (code >> 3) != 3)) return vxaStsBadArgErr;
  if (null_plane(code, pSrc, pDst)) return vxaStsNullPtrErr;
  const double* c = &coeffs[0][0];
  if (!warpgeom::affine_coeffs_pass(c)) return vxaStsCoeffErr;
  const bool smooth = (interpolation & VXAI_SMOOTH_EDGE) != 0;
  VxaiPoint p0, p1;
  if (const VxaStatus s = fit_source(srcSize, srcRoi, interp, p0, p1)) return s;
  // A region one pixel wide or high has coinciding corners, p0.x == p1.x or p0.y == p1.y, and so
  // spans no area to build a transform from. The test follows the clipping because a larger region
  // may shrink to this at the image edge.
  if (p1.x - p0.x + 1 <= 1 || p1.y - p0.y + 1 <= 1) return vxaStsRectErr;
  double quad[4][2];
  const VxaiRect clipped = {p0.x, p0.y, p1.x - p0.x + 1, p1.y - p0.y + 1};
  (void)VXA_LEVEL_NAME(vxaiGetAffineQuad)(clipped, quad, coeffs);
  const int cq = VXA_LEVEL_NAME(ownpi_CheckQuad)(quad);
  if (cq == -4 || cq == -5) return vxaStsCoeffErr;
  double inverse[6];
  int orientation = 0;
  // The transform is derived from the two source corners and the mapped quadrangle, and inverse is
  // what the kernel uses to find the source point of a destination pixel. The orientation set here
  // is needed by both the clipping and the smoothing below.
  VXA_LEVEL_NAME(ownpi_GetAffineTransform)(p0, p1, quad, inverse, &orientation, 0);
  const VxaiPoint first = {dstRoi.x, dstRoi.y};
  const VxaiPoint last = {last_of(dstRoi.x, dstRoi.width), last_of(dstRoi.y, dstRoi.height)};
  Vxa32s* rows = nullptr;
  int yStart = 0, yEnd = -1;
  if (!VXA_LEVEL_NAME(ownpi_ClipQuad)(quad, first, last, orientation, &rows, &yStart, &yEnd))
    return vxaStsWrongIntersectQuad;
  // The 64f twin passes false for the buffer, so its cubic kernel is called with a null coordinate
  // buffer.
  const VxaStatus s =
      launch(code, interp, pSrc, srcSize, srcStep, pDst, dstStep, dstRoi, rows, yStart, yEnd, inverse, !only64);
  if (s != vxaStsNoErr) return s;
  // Smoothing alters destination pixels along the quadrangle's edges, so it must follow a
  // successful kernel run. It gets the original pDst, not the row-shifted pointer made in launch.
  if (smooth) VXA_LEVEL_NAME(ownpi_SmoothBorder)(pDst, dstStep, code, quad, first, last, orientation);
  return vxaStsNoErr;
}

}  // namespace

// The given coefficients already lead from destination to source, so the kernel can use them as
// they are. The forward map is worked out only to find which destination pixels are covered. This
// path has no smoothing step.
VxaStatus back(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst, int dstStep,
               VxaiRect dstRoi, int code, const double coeffs[2][3], int interpolation) {
  if (pSrc == nullptr || pDst == nullptr || coeffs == nullptr) return vxaStsNullPtrErr;
  if (const VxaStatus s = check_sizes(srcSize, srcRoi, dstRoi)) return s;
  int interp = interpolation & 0x7FFFFFFF;
  if (!interp_ok(interp, false)) return vxaStsInterpolationErr;
  if (!code_ok(code)) return vxaStsBadArgErr;
  if (null_plane(code, pSrc, pDst)) return vxaStsNullPtrErr;
  const double* i = &coeffs[0][0];
  if (!warpgeom::affine_coeffs_pass(i)) return vxaStsCoeffErr;
  VxaiPoint p0, p1;
  if (const VxaStatus s = fit_source(srcSize, srcRoi, interp, p0, p1)) return s;
  // The forward map is the exact inverse of the given 2 x 2 part.
  const double r = 1.0 / (i[0] * i[4] - i[1] * i[3]);
  // For i = {2, 0, 10, 0, 2, 20} the determinant is 4 and r is 0.25, giving f = {0.5, 0, -5, 0,
  // 0.5, -10}, which takes source point (10, 20) to (0, 0). Writing 0 - x instead of -x keeps a
  // zero coefficient from becoming negative zero before the multiplication.
  const double f[6] = {i[4] * r,
                       (0 - i[1]) * r,
                       (i[1] * i[5] - i[4] * i[2]) * r,
                       (0 - i[3]) * r,
                       i[0] * r,
                       (i[3] * i[2] - i[0] * i[5]) * r};
  double q[4][2];
  VXA_LEVEL_NAME(ownpi_WarpAffineRect)(f, p0, p1, q);
  const int cq = VXA_LEVEL_NAME(ownpi_CheckQuad)(q);
  if (cq == -4 || cq == -5) return vxaStsCoeffErr;
  // This is the cross product of the edges q[2] to q[3] and q[3] to q[0], whose sign tells the
  // winding. Corners (0,0), (9,0), (9,9), (0,9) give 81 and orientation 1; the mirrored order
  // (0,0), (0,9), (9,9), (9,0) gives -81 and orientation 0.
  const double turn = (q[3][0] - q[2][0]) * (q[0][1] - q[3][1]) - (q[0][0] - q[3][0]) * (q[3][1] - q[2][1]);
  const int orientation = turn > 0 ? 1 : 0;
  const VxaiPoint first = {dstRoi.x, dstRoi.y};
  const VxaiPoint last = {last_of(dstRoi.x, dstRoi.width), last_of(dstRoi.y, dstRoi.height)};
  Vxa32s* rows = nullptr;
  int yStart = 0, yEnd = -1;
  if (!VXA_LEVEL_NAME(ownpi_ClipQuad)(q, first, last, orientation, &rows, &yStart, &yEnd))
    return vxaStsWrongIntersectQuad;
  // The kernel gets the caller's own coefficients rather than an inverse of f, so the rounding in
  // f affects the spans but not the sampled source points.
  return launch(code, interp, pSrc, srcSize, srcStep, pDst, dstStep, dstRoi, rows, yStart, yEnd, i, true);
}

// Two maps are built from the quadrangles: m carries source points to the destination, and inverse
// goes the other way for the kernel. If the source quadrangle lies within the clipped region, its
// image is clipped directly; otherwise a general polygon is clipped in both spaces.
VxaStatus quad(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, const double srcQuad[4][2],
               void* pDst, int dstStep, VxaiRect dstRoi, const double dstQuad[4][2], int code, int interpolation) {
  if (pSrc == nullptr || pDst == nullptr || srcQuad == nullptr || dstQuad == nullptr) return vxaStsNullPtrErr;
  if (const VxaStatus s = check_sizes(srcSize, srcRoi, dstRoi)) return s;
  int interp = interpolation & 0x7FFFFFFF;
  if (!interp_ok(interp, false)) return vxaStsInterpolationErr;
  if (!code_ok(code)) return vxaStsBadArgErr;
  if (null_plane(code, pSrc, pDst)) return vxaStsNullPtrErr;
  int cq = VXA_LEVEL_NAME(ownpi_CheckQuad)(srcQuad);
  if (cq == -4 || cq == -5) return vxaStsQuadErr;
  cq = VXA_LEVEL_NAME(ownpi_CheckQuad)(dstQuad);
  if (cq == -4 || cq == -5) return vxaStsQuadErr;
  double m[6];
  int orientation = 0;
  VXA_LEVEL_NAME(ownpi_GetAffineTransformQ)(dstQuad, srcQuad, m, &orientation);
  const double (*S)[2] = srcQuad;
  // Three vertex pairs fix an affine map, so the fourth corner is computed with m instead of being
  // taken from dstQuad. With the source square (0,0), (1,0), (1,1), (0,1) and targets (0,0),
  // (2,0), (2,2), the map doubles and W[3] is (0, 2), whatever dstQuad[3] says.
  double W[4][2] = {{dstQuad[0][0], dstQuad[0][1]},
                    {dstQuad[1][0], dstQuad[1][1]},
                    {dstQuad[2][0], dstQuad[2][1]},
                    {(S[3][0] * m[0] + S[3][1] * m[1]) + m[2], (S[3][0] * m[3] + S[3][1] * m[4]) + m[5]}};
  // A fourth corner that disagrees is no reason to stop. The status is kept, the warp runs with W,
  // and the value is returned at the very end unless an error comes first.
  VxaStatus status = vxaStsNoErr;
  if (!warpgeom::quad_vertex_agrees(W[3][0], dstQuad[3][0]) || !warpgeom::quad_vertex_agrees(W[3][1], dstQuad[3][1]))
    status = vxaStsAffineQuadChanged;
  const bool smooth = (interpolation & VXAI_SMOOTH_EDGE) != 0;
  VxaiPoint p0, p1;
  if (const VxaStatus s = fit_source(srcSize, srcRoi, interp, p0, p1)) return s;
  const int dx1 = dstRoi.x, dy1 = dstRoi.y;
  const int dx2 = last_of(dstRoi.x, dstRoi.width), dy2 = last_of(dstRoi.y, dstRoi.height);
  // The bounds are inclusive, so a vertex exactly on p0 or p1 counts as inside. One vertex beyond
  // them is enough to choose the polygon path.
  bool inside = true;
  for (int k = 0; k < 4; ++k)
    if (S[k][0] < double(p0.x) || S[k][1] < double(p0.y) || S[k][0] > double(p1.x) || S[k][1] > double(p1.y))
      inside = false;
  double inverse[6];
  // This call overwrites the orientation stored with m, and it is this second value that the
  // clipping, the perimeter and the smoothing use.
  VXA_LEVEL_NAME(ownpi_GetAffineTransformQ)(srcQuad, W, inverse, &orientation);
  Vxa32s* rows = nullptr;
  int yStart = 0, yEnd = -1;
  if (inside) {
    if (!VXA_LEVEL_NAME(ownpi_ClipQuad)(W, {dx1, dy1}, {dx2, dy2}, orientation, &rows, &yStart, &yEnd))
      return vxaStsWrongIntersectQuad;
  } else {
    // The part of the source quadrangle inside the clipped source region,
    // mapped and clipped again to the destination region.
    constexpr int kCap = warpgeom::clip_capacity(8);
    // Each vertex takes two doubles. Clipping a convex quadrangle against four sides adds at most
    // one vertex per side, so the second clip can start with eight vertices, and the capacity is
    // asked for that number.
    double a[2 * kCap], tmp[2 * kCap];
    int count = 4;
    for (int k = 0; k < 4; ++k) {
      a[2 * k] = S[k][0];
      a[2 * k + 1] = S[k][1];
    }
    // The first clip is done in source coordinates, where the region is an upright rectangle. Only
    // the surviving vertices are then mapped by m and clipped against the destination rectangle,
    // and count is updated in place by both calls.
    VXA_LEVEL_NAME(ownpi_ClipPolygon)(a, tmp, &count, p0.x, p0.y, p1.x, p1.y);
    if (count <= 0) return vxaStsWrongIntersectQuad;
    for (int k = 0; k < count; ++k) {
      const double x = a[2 * k], y = a[2 * k + 1];
      a[2 * k] = (x * m[0] + y * m[1]) + m[2];
      a[2 * k + 1] = (x * m[3] + y * m[4]) + m[5];
    }
    VXA_LEVEL_NAME(ownpi_ClipPolygon)(a, tmp, &count, dx1, dy1, dx2, dy2);
    // Non-finite vertices must be turned away before the minimum and maximum search, because
    // comparisons with NaN are false and would leave wrong bounds unnoticed.
    if (count <= 0 || !warpgeom::polygon_finite(a, count)) return vxaStsWrongIntersectQuad;
    double minx = a[0], maxx = a[0], miny = a[1], maxy = a[1];
    for (int k = 1; k < count; ++k) {
      if (a[2 * k] < minx) minx = a[2 * k];
      if (a[2 * k] > maxx) maxx = a[2 * k];
      if (a[2 * k + 1] < miny) miny = a[2 * k + 1];
      if (a[2 * k + 1] > maxy) maxy = a[2 * k + 1];
    }
    // Rounding inwards keeps only the integer rows the polygon really reaches. From 2.3 to 5.9
    // these are rows 3 to 5, so n = 3 and six ints are needed; from 2.3 to 2.8 the result is 3 to
    // 2, so n = 0 and there is nothing to draw.
    yStart = warpgeom::to_int_sat(std::ceil(miny));
    yEnd = warpgeom::to_int_sat(std::floor(maxy));
    const int xFirst = warpgeom::to_int_sat(std::ceil(minx)), xLast = warpgeom::to_int_sat(std::floor(maxx));
    const int64_t n = int64_t(yEnd) - int64_t(yStart) + 1;
    // Besides empty results, this rejects a row count whose pairs would not fit the int argument
    // of the allocation. That is why n is 64-bit.
    if (n < 1 || xLast < xFirst || 2 * n > INT_MAX) return vxaStsWrongIntersectQuad;
    rows = VXA_LEVEL_NAME(vxasMalloc_32s)(int(2 * n));
    if (rows == nullptr) return vxaStsWrongIntersectQuad;
    VXA_LEVEL_NAME(ownpi_FindPerimeter)(a, count, orientation, rows);
    // The perimeter call is given no destination limits, so the spans are held to columns dx1 to
    // dx2 here, before the kernel writes by them.
    warpgeom::clamp_row_ranges(rows, n, dx1, dx2);
  }
  const VxaStatus s =
      launch(code, interp, pSrc, srcSize, srcStep, pDst, dstStep, dstRoi, rows, yStart, yEnd, inverse, true);
  if (s != vxaStsNoErr) return s;
  // When the source quadrangle was cut, the edges of W are no longer the edges of the drawn area,
  // so smoothing along them is left out.
  if (smooth && inside) VXA_LEVEL_NAME(ownpi_SmoothBorder)(pDst, dstStep, code, W, {dx1, dy1}, {dx2, dy2}, orientation);
  return status;
}

// Gives forward, which is local to this translation unit, a name with external linkage.
VxaStatus fwd(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst, int dstStep,
              VxaiRect dstRoi, int code, const double coeffs[2][3], int interpolation, bool only64) {
  return forward(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, code, coeffs, interpolation, only64);
}

}  // namespace warp
VXA_NS_END

extern "C" VxaStatus VXA_LEVEL_NAME(ownpi_WarpAffine)(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi,
                                                      void* pDst, int dstStep, VxaiRect dstRoi, int typeCode,
                                                      const double coeffs[2][3], int interpolation) {
  return vxa::VXA_PREFIX::warp::fwd(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, typeCode, coeffs,
                                    interpolation, false);
}

// Only codes 24 to 29, the layouts of kind 3, get past the argument check on this path; any other
// code returns vxaStsBadArgErr.
extern "C" VxaStatus VXA_LEVEL_NAME(ownpi_WarpAffine_64f)(const void* pSrc, VxaiSize srcSize, int srcStep,
                                                          VxaiRect srcRoi, void* pDst, int dstStep, VxaiRect dstRoi,
                                                          int typeCode, const double coeffs[2][3],
                                                          int interpolation) {
  return vxa::VXA_PREFIX::warp::fwd(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, typeCode, coeffs,
                                    interpolation, true);
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownpi_WarpAffineBack)(const void* pSrc, VxaiSize srcSize, int srcStep,
                                                          VxaiRect srcRoi, void* pDst, int dstStep, VxaiRect dstRoi,
                                                          int typeCode, const double coeffs[2][3],
                                                          int interpolation) {
  return vxa::VXA_PREFIX::warp::back(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, typeCode, coeffs,
                                     interpolation);
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownpi_WarpAffineQ)(const void* pSrc, VxaiSize srcSize, int srcStep,
                                                       VxaiRect srcRoi, const double srcQuad[4][2], void* pDst,
                                                       int dstStep, VxaiRect dstRoi, const double dstQuad[4][2],
                                                       int typeCode, int interpolation) {
  return vxa::VXA_PREFIX::warp::quad(pSrc, srcSize, srcStep, srcRoi, srcQuad, pDst, dstStep, dstRoi, dstQuad,
                                     typeCode, interpolation);
}

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// The code 8 passed on is kind 1 with layout 0, matching the 32f one-channel pointers. The entry
// exists only at the levels selected by the surrounding condition.
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiWarpAffine_32f_C1R)(const Vxa32f* pSrc, VxaiSize srcSize, int srcStep,
                                                            VxaiRect srcRoi, Vxa32f* pDst, int dstStep,
                                                            VxaiRect dstRoi, const double coeffs[2][3],
                                                            int interpolation) {
  return VXA_LEVEL_NAME(ownpi_WarpAffine)(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, 8, coeffs,
                                          interpolation);
}
#endif
