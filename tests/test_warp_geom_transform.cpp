// Affine quadrangle query, the maps recovered from quadrangles and vertex
// triples, the coefficient test and the fourth-vertex test of the warps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>

#include "support/warp_geom_members.h"

namespace {

using wgtest::Quad;

// A width of 10 from column 0 ends at column 9, so the expected vertices are the images of the
// corner pixels' centres, not of the rectangle's outer edges. They run (x0, y0), (x1, y0), (x1,
// y1), (x0, y1). The singular map takes (9, 4) to 2*9 + 4*4 = 34 and 1*9 + 2*4 = 17.
TEST(WarpGeomTransform, GetAffineQuadStatusesAndVertices) {
  const double ident[2][3] = {{1, 0, 0}, {0, 1, 0}};
  const double mirror[2][3] = {{-1, 0, 0}, {0, 1, 0}};
  const double singular[2][3] = {{2, 4, 0}, {1, 2, 0}};
  const double nanShift[2][3] = {{1, 0, NAN}, {0, 1, 0}};
  // INFINITY * 0 is NaN, so the vertices in column 0 get a NaN x and those in column 9 an infinite
  // one.
  const double infScale[2][3] = {{INFINITY, 0, 0}, {0, 1, 0}};
  // Each coefficient is finite, but 9 * 1e308 and 4 * 1e308 overflow a double, so the infinities
  // first appear in the vertices.
  const double huge[2][3] = {{1e308, 0, 0}, {0, 1e308, 0}};
  struct Case {
    VxaiRect roi;
    const double (*c)[3];
    VxaStatus status;
    // A size error must leave the caller's array untouched, whereas a coefficient error still
    // delivers the computed vertices.
    bool written;
    double v[8];
  } cases[] = {
      {{0, 0, 10, 5}, ident, vxaStsNoErr, true, {0, 0, 9, 0, 9, 4, 0, 4}},
      {{3, 2, 4, 6}, ident, vxaStsNoErr, true, {3, 2, 6, 2, 6, 7, 3, 7}},
      {{0, 0, 10, 5}, mirror, vxaStsNoErr, true, {-0.0, 0, -9, 0, -9, 4, -0.0, 4}},
      {{0, 0, 1, 1}, ident, vxaStsCoeffErr, true, {0, 0, 0, 0, 0, 0, 0, 0}},
      {{0, 0, 10, 5}, singular, vxaStsCoeffErr, true, {0, 0, 18, 9, 34, 17, 16, 8}},
      {{-1, 0, 4, 4}, ident, vxaStsSizeErr, false, {}},
      {{0, -1, 4, 4}, ident, vxaStsSizeErr, false, {}},
      {{0, 0, 0, 4}, ident, vxaStsSizeErr, false, {}},
      {{0, 0, 4, 0}, ident, vxaStsSizeErr, false, {}},
      // A last column past the int range has no quadrangle.
      {{INT_MAX - 1, 0, 10, 5}, ident, vxaStsSizeErr, false, {}},
      // Quadrangles that are not finite are refused like degenerate ones.
      {{0, 0, 10, 5}, nanShift, vxaStsCoeffErr, true, {NAN, 0, NAN, 0, NAN, 4, NAN, 4}},
      {{0, 0, 10, 5}, infScale, vxaStsCoeffErr, true, {NAN, 0, INFINITY, 0, INFINITY, 4, NAN, 4}},
      {{0, 0, 10, 5},
       huge,
       vxaStsCoeffErr,
       true,
       {0, 0, INFINITY, 0, INFINITY, INFINITY, 0, INFINITY}},
  };
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    auto fn = VXA_MEMBERS(vxaiGetAffineQuad)[id];
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << c.roi.x << "," << c.roi.y << "," << c.roi.width << "," << c.roi.height);
      double q[4][2];
      // No case expects 7.5, so a value that survives the call proves that element was not
      // written.
      for (auto& v : q) v[0] = v[1] = 7.5;
      EXPECT_EQ(fn(c.roi, q, c.c), c.status);
      for (int k = 0; k < 8; ++k) {
        // Flattens the four vertices to x0, y0, x1, y1 and so on, the order of Case::v. NaN needs
        // its own branch below because it never compares equal, while -0.0 and 0 do, so the mirror
        // case does not check the sign of zero.
        const double got = (&q[0][0])[k];
        if (!c.written)
          EXPECT_EQ(got, 7.5);
        else if (std::isnan(c.v[k]))
          EXPECT_TRUE(std::isnan(got)) << k;
        else
          EXPECT_EQ(got, c.v[k]) << k;
      }
    }
  }
}

// Random maps with either sign of determinant, on random rectangles.
struct MapCase {
  // Two rows of three: x' = m[0]*x + m[1]*y + m[2] and y' = m[3]*x + m[4]*y + m[5].
  double m[6];
  VxaiPoint p0, p1;
};

// Draws until count maps are accepted. The fixed seed gives every level the same maps within a
// run.
std::vector<MapCase> random_maps(unsigned seed, int count) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-3, 3), t(-500, 500);
  std::uniform_int_distribution<int> pos(0, 1000), ext(1, 800);
  std::vector<MapCase> out;
  while (int(out.size()) < count) {
    MapCase c{{u(rng), u(rng), t(rng), u(rng), u(rng), t(rng)}, {}, {}};
    // Nearly singular maps are redrawn, because inverting them would magnify rounding beyond the
    // tolerances the tests use.
    if (std::fabs(c.m[0] * c.m[4] - c.m[1] * c.m[3]) < 0.05) continue;
    c.p0 = {pos(rng), pos(rng)};
    // The extents are at least 1, so the rectangle never collapses to a line or a point and its
    // corners determine the map.
    c.p1 = {c.p0.x + ext(rng), c.p0.y + ext(rng)};
    out.push_back(c);
  }
  return out;
}

void apply(const double m[6], double x, double y, double& ox, double& oy) {
  ox = m[0] * x + m[1] * y + m[2];
  oy = m[3] * x + m[4] * y + m[5];
}

// A round trip: the known map turns the rectangle into a quadrangle, then the map is recovered
// from that quadrangle alone, as the inverse with a last argument of 0 and as the forward map with
// 1.
TEST(WarpGeomTransform, GetAffineTransformInvertsAndRecoversTheMap) {
  const auto maps = random_maps(11, 200);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    auto rect = VXA_MEMBERS(ownpi_WarpAffineRect)[id];
    auto get = VXA_MEMBERS(ownpi_GetAffineTransform)[id];
    for (const MapCase& c : maps) {
      double q[4][2];
      rect(c.m, c.p0, c.p1, q);
      const double det = c.m[0] * c.m[4] - c.m[1] * c.m[3];
      double inv[6], fwd[6];
      // Starts at a value that is neither orientation, so a call that fails to write its result is
      // caught.
      int oInv = -1, oFwd = -1;
      get(c.p0, c.p1, q, inv, &oInv, 0);
      get(c.p0, c.p1, q, fwd, &oFwd, 1);
      EXPECT_EQ(oInv, det > 0 ? 1 : 0);
      // A matrix and its inverse have determinants of the same sign, so both directions must
      // report the same orientation.
      EXPECT_EQ(oFwd, det > 0 ? 1 : 0);
      // The tolerance grows with the coefficient: a shift of 500 may be off by about 5e-7, a zero
      // coefficient by 1e-9.
      for (int k = 0; k < 6; ++k) EXPECT_NEAR(fwd[k], c.m[k], 1e-9 * (1 + std::fabs(c.m[k])));
      // The inverse takes every mapped point back to where it came from.
      const double pts[5][2] = {{double(c.p0.x), double(c.p0.y)},
                                {double(c.p1.x), double(c.p0.y)},
                                {double(c.p1.x), double(c.p1.y)},
                                {double(c.p0.x), double(c.p1.y)},
                                {0.5 * (c.p0.x + c.p1.x) + 0.25, c.p0.y + 0.75}};
      for (const auto& p : pts) {
        double mx, my, bx, by;
        apply(c.m, p[0], p[1], mx, my);
        apply(inv, mx, my, bx, by);
        EXPECT_NEAR(bx, p[0], 1e-8 * (1 + std::fabs(p[0])));
        EXPECT_NEAR(by, p[1], 1e-8 * (1 + std::fabs(p[1])));
      }
    }
  }
}

TEST(WarpGeomTransform, OrientationOfAZeroDeterminantFollowsItsSign) {
  // D = +0 gives a reciprocal of +inf (orientation 1), D = -0 one of -inf.
  const Quad plus = wgtest::quad_of(0, 0, 0, 0, 0, 1, 0, 1);
  // In both quadrangles the first side has zero length. Turning the other side from 1 to -1
  // changes a product 0 * 1 into 0 * -1, which is -0 in floating point.
  const Quad minus = wgtest::quad_of(0, 0, 0, 0, 0, -1, 0, -1);
  for (int id : wgtest::level_ids()) {
    auto get = VXA_MEMBERS(ownpi_GetAffineTransform)[id];
    double out[6];
    int o = -1;
    get({0, 0}, {3, 3}, wgtest::qp(plus), out, &o, 0);
    EXPECT_EQ(o, 1) << wgtest::prefix(id);
    get({0, 0}, {3, 3}, wgtest::qp(minus), out, &o, 0);
    // A plain D > 0 test would give 0 for both quadrangles. Since o still holds 1 from the first
    // call, a 0 here also shows that the second call wrote it.
    EXPECT_EQ(o, 0) << wgtest::prefix(id);
  }
}

// The first argument holds the target vertices and the second the source vertices, so m takes
// from[k] to to[k].
TEST(WarpGeomTransform, GetAffineTransformQMapsThreeVertexPairs) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-200, 200);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    auto getQ = VXA_MEMBERS(ownpi_GetAffineTransformQ)[id];
    for (int it = 0; it < 200; ++it) {
      Quad from, to;
      for (auto& v : from) v = {u(rng), u(rng)};
      for (auto& v : to) v = {u(rng), u(rng)};
      // Cross product of the sides 0-1 and 1-2, twice the signed area of the source triangle. For
      // (0, 0), (1, 0), (1, 1) it is 1*1 - 0*0 = 1, hence orientation 1.
      const double turn = (from[1][0] - from[0][0]) * (from[2][1] - from[1][1]) -
                          (from[2][0] - from[1][0]) * (from[1][1] - from[0][1]);
      // Skips source triangles with an area under 50, whose nearly collinear vertices would make
      // the map ill-conditioned.
      if (std::fabs(turn) < 100) continue;
      double m[6], back[6];
      int o = -1, ob = -1;
      getQ(wgtest::qp(to), wgtest::qp(from), m, &o);
      EXPECT_EQ(o, turn > 0 ? 1 : 0);
      for (int k = 0; k < 3; ++k) {
        double x, y;
        apply(m, from[k][0], from[k][1], x, y);
        EXPECT_NEAR(x, to[k][0], 1e-8);
        EXPECT_NEAR(y, to[k][1], 1e-8);
      }
      // Vertex 3 of either set has no influence.
      Quad from2 = from, to2 = to;
      from2[3] = {u(rng), u(rng)};
      // NaN spreads through arithmetic, so any use of this vertex would show up in the byte
      // comparison below.
      to2[3] = {NAN, NAN};
      double m2[6];
      int o2 = -1;
      getQ(wgtest::qp(to2), wgtest::qp(from2), m2, &o2);
      EXPECT_EQ(std::memcmp(m, m2, sizeof m), 0);
      EXPECT_EQ(o2, o);
      // Exchanging the sets gives the inverse map.
      getQ(wgtest::qp(from), wgtest::qp(to), back, &ob);
      for (int k = 0; k < 3; ++k) {
        double x, y, bx, by;
        // The points are shifted off the vertices, so the check covers positions the maps were not
        // fitted to. The tolerance is wider than above because the rounding of two maps adds up.
        apply(m, from[k][0] + 1.5, from[k][1] - 2.5, x, y);
        apply(back, x, y, bx, by);
        EXPECT_NEAR(bx, from[k][0] + 1.5, 1e-7);
        EXPECT_NEAR(by, from[k][1] - 2.5, 1e-7);
      }
    }
  }
}

// The first supported level is the reference for the others. Comparing bytes is stricter than
// comparing values: it tells -0 from 0 and allows no rounding difference.
TEST(WarpGeomTransform, EveryLevelComputesTheSameBits) {
  const auto maps = random_maps(23, 100);
  const auto ids = wgtest::level_ids();
  for (const MapCase& c : maps) {
    // Row 0 holds the inverse map, row 1 the forward map and row 2 the map from the vertex triple.
    double ref[3][6];
    int refO[3] = {0, 0, 0};
    for (size_t i = 0; i < ids.size(); ++i) {
      const int id = ids[i];
      double q[4][2], got[3][6];
      int o[3];
      VXA_MEMBERS(ownpi_WarpAffineRect)[id](c.m, c.p0, c.p1, q);
      VXA_MEMBERS(ownpi_GetAffineTransform)[id](c.p0, c.p1, q, got[0], &o[0], 0);
      VXA_MEMBERS(ownpi_GetAffineTransform)[id](c.p0, c.p1, q, got[1], &o[1], 1);
      // Only the first three rows matter; the last just fills the four-vertex array.
      const double tri[4][2] = {{1, 2}, {40, 3}, {38, 50}, {0, 0}};
      VXA_MEMBERS(ownpi_GetAffineTransformQ)[id](q, tri, got[2], &o[2]);
      if (i == 0) {
        std::memcpy(ref, got, sizeof ref);
        std::memcpy(refO, o, sizeof refO);
      } else {
        EXPECT_EQ(std::memcmp(ref, got, sizeof ref), 0) << wgtest::prefix(id);
        EXPECT_EQ(std::memcmp(refO, o, sizeof refO), 0) << wgtest::prefix(id);
      }
    }
  }
}

TEST(WarpGeomTransform, CoefficientTest) {
  // The shear rows bracket the limit on the ratio: 1 - (1 - 1e-11) leaves 1e-11 and fails, while
  // 1e-9 passes. Scaling both axes by 1e-3 gives a determinant of 1e-6 over a product of 1e-6, a
  // ratio of 1, so small maps pass.
  struct Case {
    double c[6];
    bool pass;
  } cases[] = {
      {{1, 0, 0, 0, 1, 0}, true},
      {{-1, 0, 0, 0, 1, 0}, true},        // mirror
      {{0, 1, 0, 1, 0, 0}, true},         // axes swapped: |c1*c3| branch
      {{0, 1e-6, 0, 1e-6, 0, 0}, false},  // |c1*c3| = 1e-12
      {{2, 4, 0, 1, 2, 0}, false},        // determinant 0
      {{1e-3, 0, 0, 0, 1e-3, 0}, true},   // the ratio is relative
      {{0, 0, 5, 0, 1, 0}, false},
      {{1, 1, 0, 1 - 1e-11, 1, 0}, false},  // shear: |det / (c0*c4)| = 1e-11
      {{1, 1, 0, 1 - 1e-9, 1, 0}, true},
      {{1e-201, 1, 0, 1, 1, 0}, true},  // p below 1e-200: |c1*c3| = 1
      {{1e-150, 1e-6, 0, 1e-6, 1e-60, 0}, false},
      {{0.5, -0.8660254, 3, 0.8660254, 0.5, 7}, true},
      // Coefficients that are not finite fail wherever they sit.
      {{NAN, 0, 0, 0, 1, 0}, false},
      {{1, 0, 0, 0, NAN, 0}, false},
      {{1, INFINITY, 0, 0, 1, 0}, false},
      {{1, 0, INFINITY, 0, 1, 0}, false},
      {{1, 0, 0, 0, 1, NAN}, false},
      {{1, 0, 0, -INFINITY, 1, 0}, false},
  };
  for (int id : wgtest::level_ids()) {
    auto fn = VXA_WG_HELPERS(affine_coeffs_pass)[id];
    for (const Case& c : cases)
      EXPECT_EQ(fn(c.c), c.pass) << wgtest::prefix(id) << " " << c.c[0] << " " << c.c[1] << " "
                                 << c.c[2] << " " << c.c[3] << " " << c.c[4] << " " << c.c[5];
  }
}

TEST(WarpGeomTransform, FourthVertexTest) {
  // Around w = 0 the difference counts as it is: 5e-11 agrees, 2e-10 does not. For larger w it is
  // relative: 1e-9 at 100 is 1e-11 and agrees, 0.001 is 1e-5 and does not. Two equal infinities
  // are refused; their difference is NaN.
  struct Case {
    double w, v;
    bool agrees;
  } cases[] = {
      {0, 5e-11, true},
      {0, 2e-10, false},
      {0, -5e-11, true},
      {1e-201, 1e-11, true},
      {1e-201, 1e-9, false},
      {100, 100 + 1e-9, true},
      {100, 100.001, false},
      {-7, -7, true},
      {NAN, 0, false},
      {1, NAN, false},
      {INFINITY, INFINITY, false},
      {3e-200, 3e-200, true},
  };
  for (int id : wgtest::level_ids()) {
    auto fn = VXA_WG_HELPERS(quad_vertex_agrees)[id];
    for (const Case& c : cases)
      EXPECT_EQ(fn(c.w, c.v), c.agrees) << wgtest::prefix(id) << " " << c.w << " " << c.v;
  }
}

}  // namespace
