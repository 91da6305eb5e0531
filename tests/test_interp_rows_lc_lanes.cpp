// Row kernels that compute groups of consecutive points at once (the
// generic 32f cubic kernels, the smooth-edge 32f C1, P3 and P4 cubic
// kernels, the clipped bilinear 32f and 64f C1, P3 and P4 kernels, the
// clipped and smooth-edge 64f C1, P3 and P4 cubic kernels) on long rows of
// points that mostly lie inside the region: against the scalar reference,
// bit for bit, at every level, with one point of a group outside the region
// (or NaN, or infinite, or in the smooth-edge band) at every position of the
// group, points exactly on the bounds and the warp's widened bounds (x = -1
// and x = xLast + 1), rows of every length around the group sizes, one to
// four planes, odd byte offsets of the source and destination, and sources
// that end at an inaccessible page. Also: a point computed in a group and
// the same point computed alone give the same bits, NaN samples included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "support/interp_rows_lc_case.h"

namespace {

using namespace vxatest::rows;

const Kernel& kernel(Fam fam, Lay lay, Ty ty = Ty::f32) {
  for (const Kernel& k : kernels())
    if (k.fam == fam && k.ty == ty && (k.lay == lay || fam == Fam::CubGenC || fam == Fam::CubGenP)) return k;
  throw std::logic_error("no such kernel");
}

// What sits at the one odd point of a row.
enum class Odd { None, Outside, NaN, Inf, OnBound, WarpEdge, Band };

struct Row {
  Fam fam;
  Lay lay;     // per-layout kernels: their layout
  int planes;  // generic planar: planes; generic interleaved: 1 (one-element pixels)
  Odd odd;
  bool warp;
  Ty ty = Ty::f32;
};

template <class T>
void run(const Row& row, std::mt19937& g) {
  using M = Map<T>;
  const Kernel& k = kernel(row.fam, row.lay, row.ty);
  for (int trial = 0; trial < 40; ++trial) {
    const int w = 4 + int(g() % 40), h = 4 + int(g() % 24);
    Case<T> cs(k, w, h, int(g() % 9), trial % 2 == 0, 1, row.planes);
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
      cs.xm[size_t(i)] = M(ux(g));
      cs.ym[size_t(i)] = M(uy(g));
      // Keep the points inside after the rounding to the map's precision.
      cs.xm[size_t(i)] = std::clamp(cs.xm[size_t(i)], M(r.xmin), M(r.xmax));
      cs.ym[size_t(i)] = std::clamp(cs.ym[size_t(i)], M(r.ymin), M(r.ymax));
    }
    // The odd point at every position of the first groups in turn.
    const int at = trial % 8 < width ? trial % 8 : width - 1;
    const bool onY = trial % 5 == 2;
    M& c = onY ? cs.ym[size_t(at)] : cs.xm[size_t(at)];
    const int lo = onY ? r.ymin : r.xmin, hi = onY ? r.ymax : r.xmax;
    const M inf = std::numeric_limits<M>::infinity();
    switch (row.odd) {
      case Odd::None: break;
      case Odd::Outside: c = trial % 2 ? std::nextafter(M(hi), inf) : std::nextafter(M(lo), -inf); break;
      case Odd::NaN: c = std::numeric_limits<M>::quiet_NaN(); break;
      case Odd::Inf: c = trial % 2 ? inf : -inf; break;
      case Odd::OnBound: c = M(trial % 2 ? hi : lo); break;
      case Odd::WarpEdge: c = M(trial % 2 ? hi : lo); break;
      case Odd::Band: c = trial % 2 ? M(hi) + M(0.5) : M(lo) - M(0.25); break;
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
    run<Vxa32f>(row, g);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// The bilinear groups (32f and 64f, clipped) and the 64f cubic groups
// (clipped and smooth-edged), with the region's last column and row on the
// image's or inside it (the 64f bilinear cell moves back only on the
// image's last column or row, the 32f one on the region's).
TEST(InterpRowsLcLanes, LinearAnd64fCubicGroupsMatchReference) {
  const Row rows[] = {
      {Fam::LinClip, Lay::C1, 1, Odd::None, false, Ty::f32},    {Fam::LinClip, Lay::C1, 1, Odd::Outside, false, Ty::f32},
      {Fam::LinClip, Lay::C1, 1, Odd::NaN, false, Ty::f32},     {Fam::LinClip, Lay::C1, 1, Odd::Inf, false, Ty::f32},
      {Fam::LinClip, Lay::C1, 1, Odd::OnBound, false, Ty::f32}, {Fam::LinClip, Lay::P3, 3, Odd::OnBound, false, Ty::f32},
      {Fam::LinClip, Lay::P4, 4, Odd::NaN, false, Ty::f32},     {Fam::LinClip, Lay::P3, 3, Odd::None, false, Ty::f32},
      {Fam::LinClip, Lay::C1, 1, Odd::None, false, Ty::f64},    {Fam::LinClip, Lay::C1, 1, Odd::Outside, false, Ty::f64},
      {Fam::LinClip, Lay::C1, 1, Odd::NaN, false, Ty::f64},     {Fam::LinClip, Lay::C1, 1, Odd::Inf, false, Ty::f64},
      {Fam::LinClip, Lay::C1, 1, Odd::OnBound, false, Ty::f64}, {Fam::LinClip, Lay::P3, 3, Odd::OnBound, false, Ty::f64},
      {Fam::LinClip, Lay::P4, 4, Odd::Outside, false, Ty::f64}, {Fam::LinClip, Lay::P4, 4, Odd::None, false, Ty::f64},
      {Fam::CubClip, Lay::C1, 1, Odd::None, false, Ty::f64},    {Fam::CubClip, Lay::C1, 1, Odd::Outside, false, Ty::f64},
      {Fam::CubClip, Lay::C1, 1, Odd::NaN, false, Ty::f64},     {Fam::CubClip, Lay::C1, 1, Odd::OnBound, false, Ty::f64},
      {Fam::CubClip, Lay::P3, 3, Odd::Inf, false, Ty::f64},     {Fam::CubClip, Lay::P4, 4, Odd::OnBound, false, Ty::f64},
      {Fam::CubSmooth, Lay::C1, 1, Odd::None, false, Ty::f64},  {Fam::CubSmooth, Lay::C1, 1, Odd::Band, false, Ty::f64},
      {Fam::CubSmooth, Lay::C1, 1, Odd::NaN, false, Ty::f64},   {Fam::CubSmooth, Lay::P3, 3, Odd::Band, false, Ty::f64},
      {Fam::CubSmooth, Lay::P4, 4, Odd::OnBound, false, Ty::f64},
  };
  std::mt19937 g(34);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << kernel(row.fam, row.lay, row.ty).name << " odd " << int(row.odd));
    if (row.ty == Ty::f32)
      run<Vxa32f>(row, g);
    else
      run<Vxa64f>(row, g);
    if (testing::Test::HasFatalFailure()) return;
  }
}

// NaN samples with distinct payloads (and signs): the NaN a result carries
// when two of them meet in one addition is the same whether the point is
// computed in a group or alone (a row of one point), and at every level.
template <class T>
void nan_samples_same_alone(const Kernel& k, std::mt19937& g) {
  using M = Map<T>;
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  const int w = 12, h = 10, width = 32;
  Case<T> cs(k, w, h, 0, false, 1, k.lay == Lay::Gen ? 1 : channels(k.lay));
  cs.fill_random(g);
  for (int c = 0; c < (cs.planes > 1 ? cs.planes : cs.stride); ++c)
    for (int r = 0; r < h; ++r)
      for (int x = 0; x < w; ++x)
        if (g() % 3 == 0) {
          Bits b = sizeof(T) == 4 ? Bits(0x7fc00000u | (g() & 0x3fffff)) : Bits(0x7ff8000000000000ull | (uint64_t(g()) << 17));
          if (g() & 1) b |= Bits(1) << (8 * sizeof(T) - 1);
          T v;
          std::memcpy(&v, &b, sizeof v);
          cs.set(c, x, r, v);
        }
  cs.make_dst(width, 3, g);
  std::uniform_real_distribution<double> ux(0.0, w - 1.0), uy(0.0, h - 1.0);
  for (int i = 0; i < width; ++i) cs.xm[size_t(i)] = M(ux(g)), cs.ym[size_t(i)] = M(uy(g));
  const Roi r{0, 0, w - 1, h - 1};
  const std::vector<std::vector<uint8_t>> before = cs.dstBufs;
  std::vector<std::vector<uint8_t>> first;
  for_members(k, [&](int lv) {
    // The whole row (groups), then each point alone into a copy.
    cs.dstBufs = before;
    cs.call(lv, r, w - 1, h - 1);
    const std::vector<std::vector<uint8_t>> grouped = cs.dstBufs;
    cs.dstBufs = before;
    Case<T>& alone = cs;
    const std::vector<M> xs = cs.xm, ys = cs.ym;
    for (int i = 0; i < width; ++i) {
      std::vector<uint8_t*> saved = alone.dst.planes;
      for (auto& p : alone.dst.planes) p += size_t(i) * size_t(cs.stride) * sizeof(T);
      alone.xm.assign(1, xs[size_t(i)]);
      alone.ym.assign(1, ys[size_t(i)]);
      alone.call(lv, r, w - 1, h - 1, 1);
      alone.dst.planes = saved;
    }
    alone.xm = xs;
    alone.ym = ys;
    EXPECT_TRUE(cs.dstBufs == grouped) << "a point alone differs from the same point in a group";
    if (first.empty())
      first = grouped;
    else
      EXPECT_TRUE(first == grouped) << "levels differ";
  });
}

TEST(InterpRowsLcLanes, NanSamplesSameInGroupsAndAlone) {
  std::mt19937 g(35);
  for (int rep = 0; rep < 20; ++rep) {
    for (Lay lay : {Lay::C1, Lay::P3}) {
      nan_samples_same_alone<Vxa32f>(kernel(Fam::LinClip, lay, Ty::f32), g);
      nan_samples_same_alone<Vxa64f>(kernel(Fam::LinClip, lay, Ty::f64), g);
      nan_samples_same_alone<Vxa64f>(kernel(Fam::CubClip, lay, Ty::f64), g);
      nan_samples_same_alone<Vxa64f>(kernel(Fam::CubSmooth, lay, Ty::f64), g);
      nan_samples_same_alone<Vxa32f>(kernel(Fam::CubSmooth, lay, Ty::f32), g);
    }
    nan_samples_same_alone<Vxa32f>(kernel(Fam::CubGenC, Lay::Gen, Ty::f32), g);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
