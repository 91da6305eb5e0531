// Span scan of a clipped convex polygon: for every destination row the first
// and last column whose pixel centre lies inside the polygon, or within
// 1e-13 of its left or right side along the row. Two walkers go down the
// polygon's two sides from its top vertex; each row's boundary is evaluated
// afresh from its edge's start vertex so that no error accumulates along an
// edge.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/level.h"
#include "vxakit/types.h"
#include "vxakit/warp_geom.h"
#include "warp/geom.h"

VXA_NS_BEGIN
namespace warpgeom {
namespace {

struct Walker {
  int end;  // index of the lower vertex of the current edge
  double x0 = 0.0, y0 = 0.0, slope = 0.0;
};

}  // namespace
}  // namespace warpgeom
VXA_NS_END

using namespace vxa::VXA_PREFIX::warpgeom;

extern "C" void VXA_LEVEL_NAME(ownpi_FindPerimeter)(const double pts[], int n, int orientation,
                                                    Vxa32s rows[]) {
  if (n < 1) return;
  int top = 0;
  double yMin = pts[1], yMax = pts[1];
  for (int i = 1; i < n; ++i) {
    const double y = pts[2 * i + 1];
    if (y < yMin) {
      yMin = y;
      top = i;
    }
    if (y > yMax) yMax = y;
  }
  const int32_t yFirst = to_int_sat(std::ceil(yMin));
  const int32_t yLast = to_int_sat(std::floor(yMax));
  const int64_t nRows = int64_t(yLast) - yFirst + 1;
  if (nRows < 1) return;
  if (n == 1) {
    rows[0] = rows[1] = to_int_sat(std::floor(pts[0]));
    return;
  }
  // Every row the caller allocated is written: rows the walk below does not
  // reach (possible only for input that is not a convex polygon) stay empty.
  for (int64_t i = 1; i < nRows; ++i) {
    rows[2 * i] = 0;
    rows[2 * i + 1] = -1;
  }
  rows[0] = to_int_sat(std::ceil(std::min(pts[0], pts[2])));
  rows[1] = to_int_sat(std::floor(std::max(pts[0], pts[2])));

  auto X = [&](int i) { return pts[2 * i]; };
  auto Y = [&](int i) { return pts[2 * i + 1]; };
  // Moves w one step in direction dir, on over horizontal edges; true when
  // it reached the other walker's vertex over a horizontal edge (the scan is
  // complete) or went once round the ring without a usable edge.
  auto advance = [&](Walker& w, int dir, const Walker& other) {
    for (int steps = 0; steps < n; ++steps) {
      const int from = w.end;
      w.end = dir > 0 ? (from + 1 == n ? 0 : from + 1) : (from == 0 ? n - 1 : from - 1);
      const double dy = Y(w.end) - Y(from);
      if (dy == 0.0) {
        if (w.end == other.end) return true;
        continue;
      }
      w.x0 = X(from);
      w.y0 = Y(from);
      w.slope = (X(w.end) - w.x0) / dy;
      return false;
    }
    return true;
  };

  Walker A{top}, B{top};  // A walks forward through the ring, B backward
  int64_t row = yFirst;
  // Each turn moves a walker by at least one edge: a convex polygon ends
  // within n turns; the bound only keeps other input finite.
  for (int turn = 0; turn <= 2 * n + 2; ++turn) {
    if (Y(A.end) >= Y(B.end)) {
      const double left = Y(B.end);
      if (advance(B, -1, A)) return;
      if (left >= Y(A.end) && advance(A, +1, B)) return;
    } else {
      if (advance(A, +1, B)) return;
    }
    int64_t rowEnd = to_int_sat(std::floor(std::min(Y(A.end), Y(B.end))));
    if (rowEnd > yLast) rowEnd = yLast;
    for (int64_t r = row < yFirst ? yFirst : row; r <= rowEnd; ++r) {
      const double R = double(r);
      const double xa = (R - A.y0) * A.slope + A.x0;
      const double xb = (R - B.y0) * B.slope + B.x0;
      const double left = orientation ? xb : xa;
      const double right = orientation ? xa : xb;
      int32_t first = to_int_sat(std::ceil(left));
      if ((left + 1.0) - double(first) < 1e-13 && first > INT32_MIN) first -= 1;
      int32_t last = to_int_sat(std::floor(right));
      if ((1.0 - right) + double(last) < 1e-13 && last < INT32_MAX) last += 1;
      rows[2 * (r - yFirst)] = first;
      rows[2 * (r - yFirst) + 1] = last;
    }
    row = rowEnd + 1;
    if (A.end == B.end) return;
  }
}
