// The generic 32f cubic kernels and the smooth-edge 32f C1, P3 and P4 cubic
// kernels on long rows of points that mostly lie inside the region, so that whole groups of consecutive points are computed at
// once: against the scalar reference, bit for bit, at every level, with one
// point of a group outside the region (or NaN, or infinite, or in the
// smooth-edge band) at every position of the group, points exactly on the bounds and the warp's
// widened bounds (x = -1 and x = xLast + 1), rows of every length around
// the group sizes, one to four planes, odd byte offsets of the source and
// destination, and sources that end at an inaccessible page.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/interp_rows_lc_case.h"

namespace {

using namespace vxatest::rows;

const Kernel& kernel(Fam fam, Lay lay) {
  for (const Kernel& k : kernels())
    if (k.fam == fam && k.ty == Ty::f32 && (k.lay == lay || fam == Fam::CubGenC || fam == Fam::CubGenP)) return k;
  throw std::logic_error("no such 32f cubic kernel");
}

// What sits at the one odd point of a row.
enum class Odd { None, Outside, NaN, Inf, OnBound, WarpEdge, Band };

struct Row {
  Fam fam;
  Lay lay;     // smooth-edge kernels: their layout
  int planes;  // generic planar: planes; generic interleaved: 1 (one-element pixels)
  Odd odd;
  bool warp;
};

void run(const Row& row, std::mt19937& g) {
  const Kernel& k = kernel(row.fam, row.lay);
  for (int trial = 0; trial < 40; ++trial) {
    const int w = 4 + int(g() % 40), h = 4 + int(g() % 24);
    Case<Vxa32f> cs(k, w, h, int(g() % 9), trial % 2 == 0, 1, row.planes);
    cs.fill_random(g);
    const int xLast = w - 1, yLast = h - 1;
    Roi r{0, 0, xLast, yLast};
    if (row.warp) {
      r = {-1, -1, xLast + 1, yLast + 1};
    } else if (trial % 3 == 1) {
      const int x0 = int(g() % unsigned(w)), y0 = int(g() % unsigned(h));
      r = {x0, y0, x0 + int(g() % unsigned(w - x0)), y0 + int(g() % unsigned(h - y0))};
    }
    // Lengths around multiples of four and eight, and long rows.
    const int lens[] = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 64, 97};
    const int width = lens[size_t(trial) % (sizeof lens / sizeof lens[0])];
    cs.make_dst(width, int(g() % 8), g);
    std::uniform_real_distribution<double> ux(r.xmin, r.xmax), uy(r.ymin, r.ymax);
    for (int i = 0; i < width; ++i) {
      cs.xm[size_t(i)] = float(ux(g));
      cs.ym[size_t(i)] = float(uy(g));
      // Keep the points inside after the rounding to float.
      cs.xm[size_t(i)] = std::clamp(cs.xm[size_t(i)], float(r.xmin), float(r.xmax));
      cs.ym[size_t(i)] = std::clamp(cs.ym[size_t(i)], float(r.ymin), float(r.ymax));
    }
    // The odd point at every position of the first groups in turn.
    const int at = trial % 8 < width ? trial % 8 : width - 1;
    const bool onY = trial % 5 == 2;
    float& c = onY ? cs.ym[size_t(at)] : cs.xm[size_t(at)];
    const int lo = onY ? r.ymin : r.xmin, hi = onY ? r.ymax : r.xmax;
    switch (row.odd) {
      case Odd::None: break;
      case Odd::Outside: c = trial % 2 ? std::nextafter(float(hi), 1e30f) : std::nextafter(float(lo), -1e30f); break;
      case Odd::NaN: c = std::numeric_limits<float>::quiet_NaN(); break;
      case Odd::Inf: c = trial % 2 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity(); break;
      case Odd::OnBound: c = float(trial % 2 ? hi : lo); break;
      case Odd::WarpEdge: c = float(trial % 2 ? hi : lo); break;
      case Odd::Band: c = trial % 2 ? float(hi) + 0.5f : float(lo) - 0.25f; break;
    }
    const std::vector<std::vector<uint8_t>> before = cs.dstBufs;
    cs.expect(r, xLast, yLast);
    for_members(k, [&](int lv) {
      cs.dstBufs = before;
      cs.call(lv, r, xLast, yLast);
      ASSERT_TRUE(cs.matches()) << "trial " << trial << " size " << w << "x" << h << " width " << width
                                << " odd point " << at;
    });
  }
}

TEST(InterpRowsLcLanes, GroupsOfPointsMatchReference) {
  const Row rows[] = {
      {Fam::CubGenC, Lay::Gen, 1, Odd::None, false},       {Fam::CubGenC, Lay::Gen, 1, Odd::Outside, false},
      {Fam::CubGenC, Lay::Gen, 1, Odd::NaN, false},        {Fam::CubGenC, Lay::Gen, 1, Odd::Inf, false},
      {Fam::CubGenC, Lay::Gen, 1, Odd::OnBound, false},    {Fam::CubGenC, Lay::Gen, 1, Odd::WarpEdge, true},
      {Fam::CubGenC, Lay::Gen, 1, Odd::None, true},        {Fam::CubGenP, Lay::Gen, 1, Odd::None, false},
      {Fam::CubGenP, Lay::Gen, 3, Odd::Outside, false},    {Fam::CubGenP, Lay::Gen, 4, Odd::NaN, false},
      {Fam::CubGenP, Lay::Gen, 2, Odd::OnBound, false},    {Fam::CubGenP, Lay::Gen, 4, Odd::WarpEdge, true},
      {Fam::CubSmooth, Lay::C1, 1, Odd::None, false},      {Fam::CubSmooth, Lay::C1, 1, Odd::Band, false},
      {Fam::CubSmooth, Lay::C1, 1, Odd::Outside, false},   {Fam::CubSmooth, Lay::C1, 1, Odd::NaN, false},
      {Fam::CubSmooth, Lay::C1, 1, Odd::OnBound, false},   {Fam::CubSmooth, Lay::P3, 3, Odd::Band, false},
      {Fam::CubSmooth, Lay::P4, 4, Odd::Inf, false},       {Fam::CubSmooth, Lay::P4, 4, Odd::None, false},
  };
  std::mt19937 g(33);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << kernel(row.fam, row.lay).name << " planes " << row.planes
                                    << " odd " << int(row.odd) << " warp " << row.warp);
    run(row, g);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
