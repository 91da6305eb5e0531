// Level members of the warp geometry, by level id, and the internal helpers
// the warp drivers use (reached through the static build).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "support/levels.h"
#include "vxakit/core.h"
#include "vxakit/warp_geom.h"

#define VXA_WG_DECLARE_HELPERS(P)                    \
  namespace vxa::P::warpgeom {                       \
  bool affine_coeffs_pass(const double c[6]);        \
  bool quad_vertex_agrees(double w, double v);       \
  void clamp_row_ranges(Vxa32s*, int64_t, int, int); \
  }
VXA_WG_DECLARE_HELPERS(qa)
VXA_WG_DECLARE_HELPERS(qb)
VXA_WG_DECLARE_HELPERS(qc)
VXA_WG_DECLARE_HELPERS(qd)
VXA_WG_DECLARE_HELPERS(qe)
#undef VXA_WG_DECLARE_HELPERS

namespace wgtest {

#define VXA_WG_HELPERS(name)                                                                \
  (std::array{&vxa::qa::warpgeom::name, &vxa::qb::warpgeom::name, &vxa::qc::warpgeom::name, \
              &vxa::qd::warpgeom::name, &vxa::qe::warpgeom::name})

// The level ids this processor can run (the members are called directly).
inline std::vector<int> level_ids() {
  std::vector<int> ids;
  for (const vxatest::Level& l : vxatest::supported_levels()) ids.push_back(l.id);
  return ids;
}

inline const char* prefix(int id) { return vxatest::all_levels()[id].prefix; }

using Quad = std::array<std::array<double, 2>, 4>;

inline Quad quad_of(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                    double y3) {
  return Quad{{{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}}};
}

inline const double (*qp(const Quad& q))[2] {
  return reinterpret_cast<const double(*)[2]>(q.data());
}

// Spans of one row: first and last column, inclusive.
struct Span {
  int first, last;
};

// Reference coverage of a convex polygon on row y: the interval of x where
// the row meets it (from the edges that reach the row), or false when the
// row misses it.
inline bool row_interval(const std::vector<double>& poly, double y, double& lo, double& hi) {
  const int n = int(poly.size() / 2);
  bool any = false;
  lo = INFINITY;
  hi = -INFINITY;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    const double xi = poly[2 * i], yi = poly[2 * i + 1], xj = poly[2 * j], yj = poly[2 * j + 1];
    if (yi == y) {
      lo = std::fmin(lo, xi);
      hi = std::fmax(hi, xi);
      any = true;
    }
    if ((yi - y) * (yj - y) < 0) {
      const double x = xi + (y - yi) * (xj - xi) / (yj - yi);
      lo = std::fmin(lo, x);
      hi = std::fmax(hi, x);
      any = true;
    }
  }
  return any;
}

}  // namespace wgtest
