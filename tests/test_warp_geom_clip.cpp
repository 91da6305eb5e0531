// Quadrangle check, polygon clipping and the quadrangle-to-spans composite.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "support/warp_geom_members.h"

namespace {

using wgtest::Quad;

TEST(WarpGeomClip, CheckQuadClassesBothWindings) {
  struct Case {
    Quad q;
    int cls;
  } cases[] = {
      {wgtest::quad_of(0, 0, 9, 0, 9, 4, 0, 4), 1},
      {wgtest::quad_of(0, 4, 9, 4, 9, 0, 0, 0), 0},
      {wgtest::quad_of(0, 0, 1, 0, 1, 1, 0, 1), 1},
      {wgtest::quad_of(0, 1, 1, 1, 1, 0, 0, 0), 0},
      {wgtest::quad_of(5, 0, 7.5, 2.5, 5, 5, 2.5, 2.5), 1},
      {wgtest::quad_of(2.5, 2.5, 5, 5, 7.5, 2.5, 5, 0), 0},
      {wgtest::quad_of(0, 0, 2, 0, 4, 0, 0, 4), -5},  // three on a line
      {wgtest::quad_of(0, 0, 0, 0, 1, 1, 0, 1), -5},  // two equal vertices
      {wgtest::quad_of(0, 0, 1, 0, 2, 0, 0, 1), -5},
      {wgtest::quad_of(0, 0, 4, 0, 8, 0, 2, -3), -5},  // degenerate wins over mixed turns
      {wgtest::quad_of(0, 0, 4, 4, 4, 0, 0, 4), -4},   // crossed
      {wgtest::quad_of(0, 0, 1, 1, 1, 0, 0, 1), -4},   // bow tie
      {wgtest::quad_of(0, 0, 4, 0, 1, 1, 0, 4), -4},   // dart
      // Vertices that are not finite count as degenerate.
      {wgtest::quad_of(NAN, 0, 9, 0, 9, 4, 0, 4), -5},
      {wgtest::quad_of(0, 0, 9, 0, 9, NAN, 0, 4), -5},
      {wgtest::quad_of(0, 0, INFINITY, 0, 9, 4, 0, 4), -5},
      {wgtest::quad_of(0, 0, 9, 0, 9, 4, 0, -INFINITY), -5},
  };
  for (int id : wgtest::level_ids()) {
    auto fn = VXA_MEMBERS(ownpi_CheckQuad)[id];
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(fn(wgtest::qp(cases[i].q)), cases[i].cls) << wgtest::prefix(id) << " case " << i;
  }
}

using Poly = std::vector<std::pair<double, double>>;

Poly clip(int id, const Poly& in, int x0, int y0, int x1, int y1, Poly* scratchOut = nullptr) {
  std::vector<double> p(2 * 65, -77.0), t(2 * 65, -77.0);
  for (size_t i = 0; i < in.size(); ++i) {
    p[2 * i] = in[i].first;
    p[2 * i + 1] = in[i].second;
  }
  int n = int(in.size());
  VXA_MEMBERS(ownpi_ClipPolygon)[id](p.data(), t.data(), &n, x0, y0, x1, y1);
  Poly out;
  for (int i = 0; i < n; ++i) out.push_back({p[2 * i], p[2 * i + 1]});
  if (scratchOut)
    for (size_t i = 0; i < in.size(); ++i) scratchOut->push_back({t[2 * i], t[2 * i + 1]});
  return out;
}

TEST(WarpGeomClip, ClipPolygonCases) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    // Inside and touching the bounds: returned as given, scratch holds a copy.
    Poly inside{{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    Poly scratch;
    EXPECT_EQ(clip(id, inside, 0, 0, 10, 5, &scratch), inside);
    EXPECT_EQ(scratch, inside);
    // A diamond covering the rectangle clips to its corners.
    EXPECT_EQ(clip(id, {{50, -100}, {200, 50}, {50, 200}, {-100, 50}}, 0, 0, 100, 100),
              (Poly{{100, 100}, {0, 100}, {0, 0}, {100, 0}}));
    // A square clipped on every side: the rectangle's corners, none repeated.
    Poly sq = clip(id, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2, 2, 8, 8);
    EXPECT_EQ(sq.size(), 4u);
    EXPECT_EQ(std::set(sq.begin(), sq.end()),
              (std::set<std::pair<double, double>>{{2, 2}, {8, 2}, {8, 8}, {2, 8}}));
    // Collapse to the top edge: the repeated crossing is removed.
    EXPECT_EQ(clip(id, {{0, 10}, {10, 10}, {10, 20}, {0, 20}}, 2, 0, 20, 10),
              (Poly{{2, 10}, {10, 10}}));
    // Wholly above, wholly right: nothing.
    EXPECT_TRUE(clip(id, {{0, -9}, {5, -9}, {5, -1}, {0, -1}}, 0, 0, 20, 20).empty());
    EXPECT_TRUE(clip(id, {{21, 0}, {25, 0}, {25, 5}, {21, 5}}, 0, 0, 20, 20).empty());
    // Touching at a corner point only: that point.
    EXPECT_EQ(clip(id, {{-5, -5}, {0, -5}, {0, 0}, {-5, 0}}, 0, 0, 20, 20), (Poly{{0, 0}}));
    // Bottom edge on the top row: the two points of that edge.
    EXPECT_EQ(clip(id, {{0, -5}, {10, -5}, {10, 0}, {0, 0}}, 0, 0, 20, 20),
              (Poly{{10, 0}, {0, 0}}));
    // A vertex that is not finite: nothing is kept.
    EXPECT_TRUE(clip(id, {{0, 0}, {10, 0}, {NAN, 10}, {0, 10}}, 2, 2, 8, 8).empty());
    EXPECT_TRUE(clip(id, {{0, 0}, {INFINITY, 0}, {10, 10}, {0, 10}}, 0, 0, 8, 8).empty());
  }
}

TEST(WarpGeomClip, OneSidedPasses) {
  using Pass = void (*)(double*, double*, int*, int, double);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    const Pass passes[4] = {VXA_MEMBERS(ownpi_ClipUpper)[id], VXA_MEMBERS(ownpi_ClipLower)[id],
                            VXA_MEMBERS(ownpi_ClipLeft)[id], VXA_MEMBERS(ownpi_ClipRight)[id]};
    // Square 0..10; each pass at bound 4 (upper/left) or 6 (lower/right).
    const int bounds[4] = {4, 6, 4, 6};
    const double expect[4][8] = {
        {10, 4, 10, 10, 0, 10, 0, 4},  // y >= 4
        {10, 0, 10, 6, 0, 6, 0, 0},    // y <= 6: (0,0) re-emitted by the closing edge
        {4, 0, 10, 0, 10, 10, 4, 10},  // x >= 4
        {6, 0, 6, 10, 0, 10, 0, 0},    // x <= 6
    };
    for (int k = 0; k < 4; ++k) {
      double src[10] = {0, 0, 10, 0, 10, 10, 0, 10, -1, -1}, dst[16];
      std::fill(std::begin(dst), std::end(dst), -1.0);
      int n = 4;
      const double extreme = (k == 0 || k == 2) ? 0.0 : 10.0;
      passes[k](src, dst, &n, bounds[k], extreme);
      ASSERT_EQ(n, 4) << k;
      EXPECT_EQ(src[8], 0.0) << k;  // the closing copy of vertex 0
      EXPECT_EQ(src[9], 0.0) << k;
      std::vector<std::pair<double, double>> got, want;
      for (int i = 0; i < 4; ++i) {
        got.push_back({dst[2 * i], dst[2 * i + 1]});
        want.push_back({expect[k][2 * i], expect[k][2 * i + 1]});
      }
      EXPECT_EQ(std::set(got.begin(), got.end()), std::set(want.begin(), want.end())) << k;
      // Pass-through: extreme on the kept side copies the vertices unchanged.
      double src2[10] = {0, 0, 10, 0, 10, 10, 0, 10, -1, -1}, dst2[10] = {};
      n = 4;
      passes[k](src2, dst2, &n, (k == 0 || k == 2) ? 0 : 10, extreme);
      EXPECT_EQ(n, 4);
      EXPECT_EQ(std::memcmp(src2, dst2, 8 * sizeof(double)), 0) << k;
      EXPECT_EQ(src2[8], -1.0) << k;
    }
    // A run over a polygon wholly in emits the ring started one vertex later.
    double src[10] = {0, 0, 10, 0, 10, 10, 0, 10, -1, -1}, dst[10];
    int n = 4;
    passes[0](src, dst, &n, -3, -5.0);
    ASSERT_EQ(n, 4);
    const double rot[8] = {10, 0, 10, 10, 0, 10, 0, 0};
    EXPECT_EQ(std::memcmp(dst, rot, sizeof rot), 0);
  }
}

struct ClipResult {
  int ret = -1, y0 = INT_MIN, y1 = INT_MIN;
  bool rowsWritten = false;
  std::vector<wgtest::Span> spans;
};

ClipResult clip_quad(int id, const Quad& q, VxaiPoint a, VxaiPoint b, int orientation) {
  ClipResult r;
  Vxa32s* rows = reinterpret_cast<Vxa32s*>(uintptr_t(0x1234));
  r.ret = VXA_MEMBERS(ownpi_ClipQuad)[id](wgtest::qp(q), a, b, orientation, &rows, &r.y0, &r.y1);
  r.rowsWritten = rows != reinterpret_cast<Vxa32s*>(uintptr_t(0x1234));
  if (r.ret == 1) {
    for (int y = r.y0; y <= r.y1; ++y)
      r.spans.push_back({rows[2 * (y - r.y0)], rows[2 * (y - r.y0) + 1]});
    vxasFree(rows);
  }
  return r;
}

TEST(WarpGeomClip, ClipQuadCases) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    // Wholly above: 0, nothing written.
    ClipResult r = clip_quad(id, wgtest::quad_of(0, -9, 5, -9, 5, -1, 0, -1), {0, 0}, {20, 20}, 1);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.y0, INT_MIN);
    EXPECT_EQ(r.y1, INT_MIN);
    EXPECT_FALSE(r.rowsWritten);
    // Bottom edge on the top row: one row, columns 0..10.
    r = clip_quad(id, wgtest::quad_of(0, -5, 10, -5, 10, 0, 0, 0), {0, 0}, {20, 20}, 1);
    ASSERT_EQ(r.ret, 1);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.spans[0].first, 0);
    EXPECT_EQ(r.spans[0].last, 10);
    // Collapse onto row 10, columns 2..10.
    r = clip_quad(id, wgtest::quad_of(0, 10, 10, 10, 10, 20, 0, 20), {2, 0}, {20, 10}, 1);
    ASSERT_EQ(r.ret, 1);
    EXPECT_EQ(r.y0, 10);
    EXPECT_EQ(r.y1, 10);
    EXPECT_EQ(r.spans[0].first, 2);
    EXPECT_EQ(r.spans[0].last, 10);
    // A sliver between two row centres: rows written, 0, nothing allocated.
    r = clip_quad(id, wgtest::quad_of(1, 2.2, 9, 2.2, 9, 2.8, 1, 2.8), {0, 0}, {20, 20}, 1);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.y0, 3);
    EXPECT_EQ(r.y1, 2);
    EXPECT_FALSE(r.rowsWritten);
    // A sliver between two column centres.
    r = clip_quad(id, wgtest::quad_of(2.2, 0, 2.8, 0, 2.8, 10, 2.2, 10), {0, 0}, {20, 20}, 1);
    EXPECT_EQ(r.ret, 0);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 10);
    EXPECT_FALSE(r.rowsWritten);
    // A slanted sliver between all centres: 1, every span empty.
    r = clip_quad(id, wgtest::quad_of(0.3, 0, 0.6, 0, 10.6, 10, 10.3, 10), {0, 0}, {20, 20}, 1);
    ASSERT_EQ(r.ret, 1);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 10);
    for (const auto& s : r.spans) EXPECT_LT(s.last, s.first);
    // Touching at the rectangle's corner: one pixel.
    r = clip_quad(id, wgtest::quad_of(-5, -5, 0, -5, 0, 0, -5, 0), {0, 0}, {20, 20}, 1);
    ASSERT_EQ(r.ret, 1);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.spans[0].first, 0);
    EXPECT_EQ(r.spans[0].last, 0);
    // Touching at a point between two column centres: nothing.
    r = clip_quad(id, wgtest::quad_of(5.5, -2, 6.5, -1, 5.5, 0, 4.5, -1), {0, 0}, {20, 20}, 1);
    EXPECT_EQ(r.ret, 0);
    // Clipping to each corner of the rectangle.
    const Quad big = wgtest::quad_of(50, -100, 200, 50, 50, 200, -100, 50);
    r = clip_quad(id, big, {0, 0}, {100, 100}, 1);
    ASSERT_EQ(r.ret, 1);
    EXPECT_EQ(r.y0, 0);
    EXPECT_EQ(r.y1, 100);
    for (const auto& s : r.spans) {
      EXPECT_EQ(s.first, 0);
      EXPECT_EQ(s.last, 100);
    }
    // Vertices that are not finite or so large that the crossings overflow:
    // either no rows or rows inside the rectangle.
    r = clip_quad(id, wgtest::quad_of(0, 0, NAN, 0, 10, 10, 0, 10), {0, 0}, {20, 20}, 1);
    EXPECT_EQ(r.ret, 0);
    r = clip_quad(id, wgtest::quad_of(-1e300, -1e300, 1e300, -1e300, 1e300, 1e300, -1e300, 1e300),
                  {3, 4}, {20, 20}, 1);
    if (r.ret == 1) {
      EXPECT_GE(r.y0, 4);
      EXPECT_LE(r.y1, 20);
      for (const auto& s : r.spans) {
        EXPECT_GE(s.first, 3);
        EXPECT_LE(s.last, 20);
      }
    }
    // Rows beyond the allocator's range count as a failed allocation: 0,
    // with the null buffer reported.
    Vxa32s* rows = reinterpret_cast<Vxa32s*>(uintptr_t(0x1234));
    int y0 = 0, y1 = 0;
    const Quad tall = wgtest::quad_of(0, 0, 1, 0, 1, 1 << 30, 0, 1 << 30);
    EXPECT_EQ(VXA_MEMBERS(ownpi_ClipQuad)[id](wgtest::qp(tall), {0, 0}, {10, 1 << 30}, 1, &rows,
                                              &y0, &y1),
              0);
    EXPECT_EQ(rows, nullptr);
  }
}

// Pixel-coverage rule against an independent reference: a pixel (c, r) of
// the rectangle is written exactly when its centre lies in the quadrangle,
// its sides included (1e-13 along the row).
struct CoverageCase {
  Quad q;
  int orientation;
  VxaiPoint a, b;
  bool exact;  // integer geometry: sides through centres count as inside
};

void check_coverage(const CoverageCase& c, int id) {
  const ClipResult r = clip_quad(id, c.q, c.a, c.b, c.orientation);
  std::vector<double> poly;
  double minY = INFINITY, maxY = -INFINITY;
  for (const auto& v : c.q) {
    poly.push_back(v[0]);
    poly.push_back(v[1]);
    minY = std::fmin(minY, v[1]);
    maxY = std::fmax(maxY, v[1]);
  }
  const double amb = c.exact ? 0.0 : 1e-9;
  const double tol = c.exact ? 1e-12 : 0.0;
  for (int y = c.a.y; y <= c.b.y; ++y) {
    if (!c.exact && (std::fabs(y - minY) < amb || std::fabs(y - maxY) < amb)) continue;
    double lo, hi;
    const bool meets = y >= minY && y <= maxY && wgtest::row_interval(poly, y, lo, hi);
    for (int x = c.a.x; x <= c.b.x; ++x) {
      if (meets && !c.exact && (std::fabs(x - lo) < amb || std::fabs(x - hi) < amb)) continue;
      const bool want = meets && x >= lo - tol && x <= hi + tol;
      bool got = false;
      if (r.ret == 1 && y >= r.y0 && y <= r.y1) {
        const auto& s = r.spans[y - r.y0];
        got = x >= s.first && x <= s.last;
      }
      if (want != got) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") want " << want << " level "
                      << wgtest::prefix(id) << " quad " << c.q[0][0] << "," << c.q[0][1] << " "
                      << c.q[1][0] << "," << c.q[1][1] << " " << c.q[2][0] << "," << c.q[2][1]
                      << " " << c.q[3][0] << "," << c.q[3][1];
        return;
      }
    }
  }
  if (r.ret == 1) {
    EXPECT_GE(r.y0, c.a.y);
    EXPECT_LE(r.y1, c.b.y);
  }
}

std::vector<CoverageCase> coverage_cases() {
  std::vector<CoverageCase> out;
  std::mt19937 rng(77);
  std::uniform_real_distribution<double> ang(0, 2 * M_PI), sc(0.3, 2.5), sh(-0.7, 0.7), tr(-30, 90);
  std::uniform_int_distribution<int> ext(1, 40), pos(0, 20), bit(0, 1);
  while (out.size() < 300) {
    // A rectangle's image under a random similarity with shear, mirrored
    // half the time.
    const double a = ang(rng), s = sc(rng), h = sh(rng), m = bit(rng) ? -1.0 : 1.0;
    const double c0 = s * std::cos(a) * m, c1 = -s * std::sin(a) + h, c2 = tr(rng);
    const double c3 = s * std::sin(a) * m, c4 = s * std::cos(a), c5 = tr(rng);
    const double W = ext(rng), H = ext(rng);
    const double cs[4][2] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    Quad q;
    for (int k = 0; k < 4; ++k)
      q[k] = {c0 * cs[k][0] + c1 * cs[k][1] + c2, c3 * cs[k][0] + c4 * cs[k][1] + c5};
    const double det = c0 * c4 - c1 * c3;
    if (std::fabs(det) < 0.05) continue;
    const VxaiPoint lo{pos(rng), pos(rng)};
    out.push_back({q, det > 0 ? 1 : 0, lo, {lo.x + ext(rng) + 10, lo.y + ext(rng) + 10}, false});
  }
  // Integer parallelograms whose sides pass through pixel centres, with
  // slopes whose crossings are exact.
  const int comps[] = {-2, -1, 0, 1, 2};
  std::uniform_int_distribution<int> ci(0, 4), k(1, 12), org(-10, 30);
  while (out.size() < 600) {
    const int ax = comps[ci(rng)], ay = comps[ci(rng)], bx = comps[ci(rng)], by = comps[ci(rng)];
    const int cross = ax * by - ay * bx;
    if (cross == 0) continue;
    const int k1 = k(rng), k2 = k(rng);
    const double x0 = org(rng), y0 = org(rng);
    const double x1 = x0 + k1 * ax, y1 = y0 + k1 * ay;
    const double x2 = x1 + k2 * bx, y2 = y1 + k2 * by;
    const double x3 = x0 + k2 * bx, y3 = y0 + k2 * by;
    const VxaiPoint lo{pos(rng), pos(rng)};
    out.push_back({wgtest::quad_of(x0, y0, x1, y1, x2, y2, x3, y3),
                   cross > 0 ? 1 : 0,
                   lo,
                   {lo.x + ext(rng), lo.y + ext(rng)},
                   true});
  }
  return out;
}

TEST(WarpGeomClip, ClipQuadCoversExactlyThePixelCentresInside) {
  const auto cases = coverage_cases();
  for (int id : wgtest::level_ids())
    for (const CoverageCase& c : cases) {
      ASSERT_GE(VXA_MEMBERS(ownpi_CheckQuad)[id](wgtest::qp(c.q)), 0);
      EXPECT_EQ(VXA_MEMBERS(ownpi_CheckQuad)[id](wgtest::qp(c.q)), c.orientation);
      check_coverage(c, id);
    }
}

TEST(WarpGeomClip, EveryLevelGivesTheSameSpans) {
  const auto cases = coverage_cases();
  const auto ids = wgtest::level_ids();
  for (const CoverageCase& c : cases) {
    const ClipResult ref = clip_quad(ids[0], c.q, c.a, c.b, c.orientation);
    for (int id : ids) {
      const ClipResult r = clip_quad(id, c.q, c.a, c.b, c.orientation);
      ASSERT_EQ(r.ret, ref.ret);
      if (r.ret != 1) continue;
      ASSERT_EQ(r.y0, ref.y0);
      ASSERT_EQ(r.y1, ref.y1);
      for (size_t i = 0; i < r.spans.size(); ++i) {
        EXPECT_EQ(r.spans[i].first, ref.spans[i].first);
        EXPECT_EQ(r.spans[i].last, ref.spans[i].last);
      }
    }
  }
}

TEST(WarpGeomClip, ClampRowRanges) {
  for (int id : wgtest::level_ids()) {
    Vxa32s rows[8] = {-5, 30, 3, 4, 10, 2, INT_MIN, INT_MAX};
    VXA_WG_HELPERS(clamp_row_ranges)[id](rows, 4, 0, 20);
    const Vxa32s want[8] = {0, 20, 3, 4, 10, 2, 0, 20};
    EXPECT_EQ(std::memcmp(rows, want, sizeof rows), 0) << wgtest::prefix(id);
  }
}

// The chain a warp runs, checked through the inverse map: a destination
// pixel is listed when its source point lies in the source region of
// corner pixel centres, and not when it lies outside (points within 1e-9 of
// the region's border left aside).
TEST(WarpGeomClip, SpansFollowTheInverseMappedRegion) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> ang(0, 2 * M_PI), sc(0.4, 2.0), sh(-0.6, 0.6), tr(-20, 60);
  std::uniform_int_distribution<int> ext(2, 30), pos(0, 10), bit(0, 1);
  for (int it = 0; it < 150; ++it) {
    const double a = ang(rng), s = sc(rng), h = sh(rng), m = bit(rng) ? -1.0 : 1.0;
    const double c[2][3] = {{s * std::cos(a) * m, -s * std::sin(a) + h, tr(rng)},
                            {s * std::sin(a) * m, s * std::cos(a), tr(rng)}};
    const VxaiRect roi{pos(rng), pos(rng), ext(rng), ext(rng)};
    const VxaiPoint p0{roi.x, roi.y}, p1{roi.x + roi.width - 1, roi.y + roi.height - 1};
    const VxaiPoint d0{3, 2}, d1{70, 66};
    for (int id : wgtest::level_ids()) {
      double q[4][2], inv[6];
      int o = -1;
      ASSERT_EQ(VXA_MEMBERS(vxaiGetAffineQuad)[id](roi, q, c), vxaStsNoErr);
      VXA_MEMBERS(ownpi_GetAffineTransform)[id](p0, p1, q, inv, &o, 0);
      ASSERT_EQ(o, VXA_MEMBERS(ownpi_CheckQuad)[id](q));
      Vxa32s* rows = nullptr;
      int y0 = 0, y1 = -1;
      const int ret = VXA_MEMBERS(ownpi_ClipQuad)[id](q, d0, d1, o, &rows, &y0, &y1);
      for (int y = d0.y; y <= d1.y; ++y)
        for (int x = d0.x; x <= d1.x; ++x) {
          const double sx = inv[0] * x + inv[1] * y + inv[2], sy = inv[3] * x + inv[4] * y + inv[5];
          const double e = 1e-9;
          const bool in = sx > p0.x + e && sx < p1.x - e && sy > p0.y + e && sy < p1.y - e;
          const bool out = sx < p0.x - e || sx > p1.x + e || sy < p0.y - e || sy > p1.y + e;
          const bool got = ret == 1 && y >= y0 && y <= y1 && x >= rows[2 * (y - y0)] &&
                           x <= rows[2 * (y - y0) + 1];
          if ((in && !got) || (out && got)) {
            ADD_FAILURE() << wgtest::prefix(id) << " pixel " << x << "," << y << " source " << sx
                          << "," << sy;
            vxasFree(rows);
            return;
          }
        }
      vxasFree(rows);
    }
  }
}

// Huge coordinates: a crossing's rounding error grows with them and could
// leave a vertex far outside the rectangle; such a clip keeps nothing, and
// the smoothing over it ends at once without touching anything.
TEST(WarpGeomClip, HugeCoordinatesClipInsideOrToNothing) {
  const Quad q =
      wgtest::quad_of(18.274509803921649, 12.784313725490197, 2.5194700025415145e+93,
                      2.5194700025415145e+93, 2.5194693550863978e+93, 4.7783112099795166e-299,
                      3.3016918174539572e+93, 2.9804348510862149e+96);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    const Poly out =
        clip(id, {{q[0][0], q[0][1]}, {q[1][0], q[1][1]}, {q[2][0], q[2][1]}, {q[3][0], q[3][1]}},
             12, 12, 33, 42);
    for (const auto& [x, y] : out) {
      EXPECT_GT(x, 11.0);
      EXPECT_LT(x, 34.0);
      EXPECT_GT(y, 11.0);
      EXPECT_LT(y, 43.0);
    }
    std::vector<double> img(50 * 50, 3.0);
    VXA_MEMBERS(ownpi_SmoothBorder)[id](img.data(), 400, 24, wgtest::qp(q), {12, 12}, {33, 42}, 0);
    for (int i = 0; i < 2500; ++i) {
      const int x = i % 50, y = i / 50;
      if (x < 12 || x > 33 || y < 12 || y > 42) EXPECT_EQ(img[i], 3.0);
    }
    const ClipResult r = clip_quad(id, q, {12, 12}, {33, 42}, 0);
    if (r.ret == 1) {
      EXPECT_GE(r.y0, 12);
      EXPECT_LE(r.y1, 42);
    }
  }
}

}  // namespace
