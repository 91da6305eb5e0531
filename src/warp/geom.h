// Geometry of the affine warps as the level's drivers use it.
//
// The exported routines (quadrangle, transforms, check, clipping, spans,
// smoothing) are declared in vxakit/warp_geom.h; a level source calls its own
// level's member through VXA_LEVEL_NAME(ownpi_ClipQuad) and so on. The helpers
// below sit in the level namespace.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "common/level.h"
#include "vxakit/types.h"
#include "vxakit/warp_geom.h"

VXA_NS_BEGIN
namespace warpgeom {

// Coefficient test of the warps: the map must be far from singular. With
// p = |c0*c4| above 1e-200 the relative determinant |(c0*c4 - c1*c3) / (c0*c4)|
// must exceed 1e-10, otherwise |c1*c3| must. Any coefficient that is not
// finite fails as well: such a map has no usable quadrangle. True = passes.
bool affine_coeffs_pass(const double c[6]);

// Fourth-vertex test of the quadrangle warp, one coordinate: w computed,
// v given. |w| <= 1e-200 takes the absolute form |v| <= 1e-10, otherwise
// (also for a NaN w) |(w - v) / w| <= 1e-10; a NaN never agrees.
bool quad_vertex_agrees(double w, double v);

// Vertex room each of the two buffers handed to ownpi_ClipPolygon needs for
// n input vertices, whatever the input (every pass emits at most two
// vertices per edge and writes one slot behind its input). Convex input
// needs only n + 5; ClipQuad and SmoothBorder keep this much on the stack.
constexpr int clip_capacity(int n) { return 16 * n + 1; }

// Converts an already integral double (a ceil or floor) to int without
// undefined behaviour: values beyond the int range saturate, NaN gives
// INT_MIN.
inline int32_t to_int_sat(double v) {
  if (!(v >= -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Keeps every span of nRows rows inside the columns xMin .. xMax (an empty
// span stays empty). ClipQuad applies it to its spans; a driver that fills
// spans with ownpi_FindPerimeter itself applies it with its clip rectangle.
void clamp_row_ranges(Vxa32s* rows, int64_t nRows, int xMin, int xMax);

// True when all n vertices of a polygon are finite.
bool polygon_finite(const double* poly, int n);

}  // namespace warpgeom
VXA_NS_END
