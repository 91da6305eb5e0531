// Affine maps of the warps: the quadrangle a rectangle becomes, the inverse
// (or forward) map recovered from that quadrangle, the map fixed by three
// vertex pairs, and the tests that decide whether a map or a fourth vertex
// is usable. Every level evaluates the same expressions in the same order,
// so all levels agree bit for bit.
#include <cmath>

#include "common/level.h"
#include "vxakit/types.h"
#include "vxakit/warp_geom.h"
#include "warp/geom.h"

VXA_NS_BEGIN
namespace warpgeom {

bool affine_coeffs_pass(const double c[6]) {
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(c[k])) return false;
  const double p = std::fabs(c[0] * c[4]);
  if (p > 1e-200) {
    const double ratio = (c[0] * c[4] - c[1] * c[3]) / (c[0] * c[4]);
    return !(std::fabs(ratio) <= 1e-10);
  }
  return !(std::fabs(c[1] * c[3]) <= 1e-10);
}

bool quad_vertex_agrees(double w, double v) {
  if (std::fabs(w) > 1e-200 || std::isnan(w)) return std::fabs((w - v) / w) <= 1e-10;
  return std::fabs(v) <= 1e-10;
}

}  // namespace warpgeom
VXA_NS_END

extern "C" {

void VXA_LEVEL_NAME(ownpi_WarpAffineRect)(const double c[6], VxaiPoint p0, VxaiPoint p1,
                                          double quad[4][2]) {
  const double X0 = p0.x, Y0 = p0.y, X1 = p1.x, Y1 = p1.y;
  const double xs[4] = {X0, X1, X1, X0};
  const double ys[4] = {Y0, Y0, Y1, Y1};
  for (int k = 0; k < 4; ++k) {
    quad[k][0] = (xs[k] * c[0] + ys[k] * c[1]) + c[2];
    quad[k][1] = (xs[k] * c[3] + ys[k] * c[4]) + c[5];
  }
}

VxaStatus VXA_LEVEL_NAME(vxaiGetAffineQuad)(VxaiRect srcRoi, double quad[4][2],
                                            const double coeffs[2][3]) {
  if (srcRoi.x < 0 || srcRoi.y < 0 || srcRoi.width < 1 || srcRoi.height < 1) return vxaStsSizeErr;
  // The last corner in 64 bits: a region reaching past INT_MAX has no
  // integer last column or row.
  const int64_t x2 = int64_t(srcRoi.x) + srcRoi.width - 1;
  const int64_t y2 = int64_t(srcRoi.y) + srcRoi.height - 1;
  if (x2 > INT32_MAX || y2 > INT32_MAX) return vxaStsSizeErr;
  VXA_LEVEL_NAME(ownpi_WarpAffineRect)
  (&coeffs[0][0], VxaiPoint{srcRoi.x, srcRoi.y}, VxaiPoint{int32_t(x2), int32_t(y2)}, quad);
  const int cls = VXA_LEVEL_NAME(ownpi_CheckQuad)(quad);
  if (cls == -4 || cls == -5) return vxaStsCoeffErr;
  return vxaStsNoErr;
}

void VXA_LEVEL_NAME(ownpi_GetAffineTransform)(VxaiPoint p0, VxaiPoint p1, const double q[4][2],
                                              double out[6], int* orientation, int forward) {
  const double ax = q[1][0] - q[0][0], bx = q[2][0] - q[1][0];
  const double ay = q[1][1] - q[0][1], by = q[2][1] - q[1][1];
  // Extents as integer differences, formed in 64 bits so that no corner pair
  // can overflow.
  const double W = double(int64_t(p1.x) - p0.x);
  const double H = double(int64_t(p1.y) - p0.y);
  const double D = ax * by - bx * ay;
  const double x0 = p0.x, y0 = p0.y;
  if (forward == 0) {
    const double r = 1.0 / D;
    const double sW = W * r, sH = H * r;
    out[0] = by * sW;
    out[1] = (0.0 - bx) * sW;
    out[2] = (x0 - out[0] * q[0][0]) - out[1] * q[0][1];
    out[3] = (0.0 - ay) * sH;
    out[4] = ax * sH;
    out[5] = (y0 - out[3] * q[0][0]) - out[4] * q[0][1];
    *orientation = r > 0.0 ? 1 : 0;
  } else {
    const double u = 1.0 / W, v = 1.0 / H;
    out[0] = ax * u;
    out[1] = bx * v;
    out[2] = (q[0][0] - x0 * out[0]) - y0 * out[1];
    out[3] = ay * u;
    out[4] = by * v;
    out[5] = (q[0][1] - x0 * out[3]) - y0 * out[4];
    *orientation = D > 0.0 ? 1 : 0;
  }
}

void VXA_LEVEL_NAME(ownpi_GetAffineTransformQ)(const double to[4][2], const double from[4][2],
                                               double out[6], int* orientation) {
  const double a = from[1][0] - from[0][0], b = from[2][0] - from[1][0];
  const double c = from[1][1] - from[0][1], d = from[2][1] - from[1][1];
  const double r = 1.0 / (a * d - b * c);
  const double e = to[1][0] - to[0][0], f = to[2][0] - to[1][0];
  const double g = to[1][1] - to[0][1], h = to[2][1] - to[1][1];
  out[0] = (e * d - f * c) * r;
  out[1] = (f * a - e * b) * r;
  out[2] = (to[2][0] - out[0] * from[2][0]) - out[1] * from[2][1];
  out[3] = (g * d - h * c) * r;
  out[4] = (h * a - g * b) * r;
  out[5] = (to[2][1] - out[3] * from[2][0]) - out[4] * from[2][1];
  *orientation = r > 0.0 ? 1 : 0;
}

}  // extern "C"
