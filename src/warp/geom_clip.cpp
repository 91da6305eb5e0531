// Quadrangle check and clipping. A warp describes the destination pixels it
// will write by the quadrangle its source region maps to; this clips that
// quadrangle to the destination region (four one-sided passes over an
// inclusive integer rectangle) and hands the clipped polygon to the span
// scan, which lists for every row the columns whose centres it covers.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "common/level.h"
#include "vxakit/core.h"
#include "vxakit/types.h"
#include "vxakit/warp_geom.h"
#include "warp/geom.h"

VXA_NS_BEGIN
namespace warpgeom {

bool polygon_finite(const double* poly, int n) {
  for (int k = 0; k < 2 * n; ++k)
    if (!std::isfinite(poly[k])) return false;
  return true;
}

void clamp_row_ranges(Vxa32s* rows, int64_t nRows, int xMin, int xMax) {
  for (int64_t i = 0; i < nRows; ++i) {
    if (rows[2 * i] < xMin) rows[2 * i] = xMin;
    if (rows[2 * i + 1] > xMax) rows[2 * i + 1] = xMax;
  }
}

namespace {

// The one-sided pass. Axis 1 tests y (the crossing lies on y = b), axis 0
// tests x. Keep says which half-plane stays: upper = v >= b, lower = v <= b.
template <int Axis, bool KeepAbove>
void clip_pass(double* src, double* dst, int* count, int bound, double extreme) {
  const int n = *count;
  const double b = double(bound);
  const bool pass = KeepAbove ? extreme >= b : extreme <= b;
  if (pass) {
    if (n > 0) std::memmove(dst, src, sizeof(double) * 2 * size_t(n));
    return;
  }
  auto in = [&](double v) { return KeepAbove ? v >= b : v <= b; };
  auto strictly_in = [&](double v) { return KeepAbove ? v > b : v < b; };
  if (n > 0) {
    src[2 * n] = src[0];
    src[2 * n + 1] = src[1];
  }
  int k = 0;
  auto emit = [&](double x, double y) {
    dst[2 * k] = x;
    dst[2 * k + 1] = y;
    ++k;
  };
  auto emit_crossing = [&](const double* p, const double* c) {
    if (Axis == 1)
      emit(((b - p[1]) * (c[0] - p[0])) / (c[1] - p[1]) + p[0], b);
    else
      emit(b, ((b - p[0]) * (c[1] - p[1])) / (c[0] - p[0]) + p[1]);
  };
  for (int i = 1; i <= n; ++i) {
    const double* p = src + 2 * (i - 1);
    const double* c = src + 2 * i;
    const double pv = p[Axis], cv = c[Axis];
    const bool cOut = !in(cv);
    if (!strictly_in(pv) && cOut) continue;
    if (cv == b) {
      emit(c[0], c[1]);
    } else if (!in(pv)) {
      emit_crossing(p, c);
      emit(c[0], c[1]);
    } else if (!cOut) {
      emit(c[0], c[1]);
    } else {
      emit_crossing(p, c);
    }
  }
  *count = k;
}

void bounds(const double* poly, int n, double& minX, double& maxX, double& minY, double& maxY) {
  minX = maxX = poly[0];
  minY = maxY = poly[1];
  for (int i = 1; i < n; ++i) {
    const double x = poly[2 * i], y = poly[2 * i + 1];
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
}

}  // namespace
}  // namespace warpgeom
VXA_NS_END

using namespace vxa::VXA_PREFIX::warpgeom;

extern "C" {

int VXA_LEVEL_NAME(ownpi_CheckQuad)(const double q[4][2]) {
  // A vertex that is not finite makes every turn meaningless: such a
  // quadrangle counts as degenerate rather than passing on into clipping.
  if (!polygon_finite(&q[0][0], 4)) return -5;
  const double x0 = q[0][0], y0 = q[0][1], x1 = q[1][0], y1 = q[1][1];
  const double x2 = q[2][0], y2 = q[2][1], x3 = q[3][0], y3 = q[3][1];
  const double c0 = (x0 - x3) * (y1 - y0) - (y0 - y3) * (x1 - x0);
  const double c1 = (x1 - x0) * (y2 - y1) - (y1 - y0) * (x2 - x1);
  const double c2 = (x2 - x1) * (y3 - y2) - (y2 - y1) * (x3 - x2);
  const double c3 = (x3 - x2) * (y0 - y3) - (y3 - y2) * (x0 - x3);
  if (c3 == 0.0 || c0 == 0.0 || c1 == 0.0 || c2 == 0.0) return -5;
  const bool s = c3 > 0.0;
  if ((c0 > 0.0) != s || (c1 > 0.0) != s || (c2 > 0.0) != s) return -4;
  return s ? 1 : 0;
}

void VXA_LEVEL_NAME(ownpi_ClipUpper)(double src[], double dst[], int* count, int bound,
                                     double extreme) {
  clip_pass<1, true>(src, dst, count, bound, extreme);
}
void VXA_LEVEL_NAME(ownpi_ClipLower)(double src[], double dst[], int* count, int bound,
                                     double extreme) {
  clip_pass<1, false>(src, dst, count, bound, extreme);
}
void VXA_LEVEL_NAME(ownpi_ClipLeft)(double src[], double dst[], int* count, int bound,
                                    double extreme) {
  clip_pass<0, true>(src, dst, count, bound, extreme);
}
void VXA_LEVEL_NAME(ownpi_ClipRight)(double src[], double dst[], int* count, int bound,
                                     double extreme) {
  clip_pass<0, false>(src, dst, count, bound, extreme);
}

void VXA_LEVEL_NAME(ownpi_ClipPolygon)(double poly[], double tmp[], int* count, int xMin, int yMin,
                                       int xMax, int yMax) {
  const int n = *count;
  // Nothing to clip, or a vertex that is not finite: no comparison could
  // place such a polygon, so nothing of it is kept.
  if (n < 1 || !polygon_finite(poly, n)) {
    *count = 0;
    return;
  }
  double minX, maxX, minY, maxY;
  bounds(poly, n, minX, maxX, minY, maxY);
  const double x0 = xMin, y0 = yMin, x1 = xMax, y1 = yMax;
  if (y0 > maxY || minY > y1 || x0 > maxX || minX > x1) {
    *count = 0;
    return;
  }
  if (maxY <= y1 && minY >= y0 && maxX <= x1 && minX >= x0) {
    std::memcpy(tmp, poly, sizeof(double) * 2 * size_t(n));
    return;
  }
  VXA_LEVEL_NAME(ownpi_ClipUpper)(poly, tmp, count, yMin, minY);
  VXA_LEVEL_NAME(ownpi_ClipLower)(tmp, poly, count, yMax, maxY);
  VXA_LEVEL_NAME(ownpi_ClipLeft)(poly, tmp, count, xMin, minX);
  VXA_LEVEL_NAME(ownpi_ClipRight)(tmp, poly, count, xMax, maxX);
  int m = *count;
  for (int i = 1; i < m;) {
    if (poly[2 * i] == poly[2 * i - 2] && poly[2 * i + 1] == poly[2 * i - 1]) {
      std::memmove(poly + 2 * i, poly + 2 * i + 2, sizeof(double) * 2 * size_t(m - i - 1));
      --m;
    } else {
      ++i;
    }
  }
  // With huge coordinates a crossing can be off by far more than a pixel
  // (its rounding error scales with the coordinates), leaving a vertex
  // outside the rectangle. Such a result is no clipped polygon: nothing is
  // kept, so that the rows and columns derived from it stay inside.
  const double lx = x0 - 1.0, hx = x1 + 1.0, ly = y0 - 1.0, hy = y1 + 1.0;
  for (int i = 0; i < m; ++i) {
    const double x = poly[2 * i], y = poly[2 * i + 1];
    if (!(x > lx && x < hx && y > ly && y < hy)) {
      m = 0;
      break;
    }
  }
  *count = m;
}

int VXA_LEVEL_NAME(ownpi_ClipQuad)(const double quad[4][2], VxaiPoint first, VxaiPoint last,
                                   int orientation, Vxa32s** rows, int* yStart, int* yEnd) {
  // Room for any input, not only for the convex quadrangles the warps pass.
  double P[2 * clip_capacity(4)], T[2 * clip_capacity(4)];
  std::memcpy(P, quad, sizeof(double) * 8);
  int n = 4;
  VXA_LEVEL_NAME(ownpi_ClipPolygon)(P, T, &n, first.x, first.y, last.x, last.y);
  if (n < 1) return 0;
  double minX, maxX, minY, maxY;
  bounds(P, n, minX, maxX, minY, maxY);
  const int32_t y0 = to_int_sat(std::ceil(minY));
  const int32_t y1 = to_int_sat(std::floor(maxY));
  *yStart = y0;
  *yEnd = y1;
  const int64_t nRows = int64_t(y1) - y0 + 1;
  if (nRows < 1) return 0;
  if (to_int_sat(std::floor(maxX)) < to_int_sat(std::ceil(minX))) return 0;
  // Two elements per row; a count beyond the allocator's int range cannot
  // be had and counts as a failed allocation.
  Vxa32s* buf = 2 * nRows > INT32_MAX ? nullptr : VXA_LEVEL_NAME(vxasMalloc_32s)(int(2 * nRows));
  *rows = buf;
  if (!buf) return 0;
  VXA_LEVEL_NAME(ownpi_FindPerimeter)(P, n, orientation, buf);
  clamp_row_ranges(buf, nRows, first.x, last.x);
  return 1;
}

}  // extern "C"
