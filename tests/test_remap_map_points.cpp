// Remap at map points that take a special road through the interpolators:
// coordinates one float step below 1 and 2 (whose single-precision tap index
// is one above the index of the same value in double) on the border path of
// Catmull-Rom, and NaN, infinite and huge coordinates, which lie in no
// region and must leave their destination pixel as it was. Every type,
// layout, interpolation, edge form and level, through the level entry points
// and the two public functions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/remap_ref.h"

namespace {

using namespace vxatest::remap;

// An entry: the level member (lv 0..4), or the public stub when lv < 0 (run
// under the level that for_each_level forces).
template <class T>
AnyFn entry_of(int lv, Lay lay) {
  if (lv >= 0) return entries<T>()[size_t(lay_index(lay))][size_t(lv)];
  if constexpr (std::is_same_v<T, Vxa32f>) return reinterpret_cast<AnyFn>(&vxaiRemap_32f_C1R);
  if constexpr (std::is_same_v<T, Vxa64f>) return reinterpret_cast<AnyFn>(&vxaiRemap_64f_C1R);
  return nullptr;
}

// Elements held by each source or destination pixel: its channels, or one in
// each plane.
inline int held(Lay l) { return planar(l) ? planes(l) : stride(l); }

// ------------------------------------------------------------ one step below 1 and 2
// A source whose computed channels hold 10 x column (or 10 x row); the AC4
// alpha holds 99 and must not count. A Catmull-Rom point at coordinate c along
// the ramp is 10 c to within rounding (the weights reproduce a linear ramp),
// wherever its taps come from, as long as taps and fraction agree.
struct OneStepCase {
  const char* what;
  int W, H;
  bool alongY;                      // the ramp and the special coordinates along y
  std::vector<double> along, other;  // coordinates along the ramp / across it
  std::vector<int> want;             // 10 x the point's position, rounded
};

const float kBelow1 = 1.0f - std::ldexp(1.0f, -23);  // 0.99999988
const float kBelow2 = 2.0f - std::ldexp(1.0f, -23);  // 1.99999988

const std::vector<OneStepCase>& one_step_cases() {
  static const std::vector<OneStepCase> c = {
      // The reported reproduction: the first, second and fourth points take
      // the border path (row 0 and row 6 of 8 are not interior), the third
      // is interpolated inline.
      {"8x8, x one step below 1 and 2", 8, 8, false, {kBelow1, kBelow2, kBelow2, kBelow2}, {0.5, 0.5, 3.5, 6.5},
       {10, 20, 20, 20}},
      {"8x8, y one step below 1 and 2", 8, 8, true, {kBelow1, kBelow2, kBelow2, kBelow2}, {0.5, 0.5, 3.5, 6.5},
       {10, 20, 20, 20}},
      // A source 4 wide or high has one interior index: 2 - 2^-23 is always a
      // border point there.
      {"4x4, x", 4, 4, false, {kBelow2, kBelow1, kBelow2}, {1.5, 1.5, 0.25}, {20, 10, 20}},
      {"4x5, y", 4, 5, true, {kBelow2, kBelow1, kBelow1}, {0.5, 0.0, 3.0}, {20, 10, 10}},
      // Values whose two tap indices agree (controls).
      {"8x8, x just below 1 by 2^-24 and at 1", 8, 8, false,
       {1.0 - std::ldexp(1.0, -24), 1.0, 2.0, 3.5}, {0.5, 6.75, 0.0, 7.0}, {10, 10, 20, 35}},
  };
  return c;
}

template <class T>
void one_step(const OneStepCase& cs, Lay lay, bool smooth, int lv) {
  using F = Map<T>;
  std::mt19937 g(7);
  const int n = int(cs.along.size());
  Image<T> src(lay, cs.W, cs.H, 3 * int(sizeof(T)), 1, g);
  for (int y = 0; y < cs.H; ++y)
    for (int x = 0; x < cs.W; ++x)
      for (int c = 0; c < held(lay); ++c)
        src.set(x, y, c, T(lay == Lay::AC4 && c == 3 ? 99 : 10 * (cs.alongY ? y : x)));
  Image<T> dst(lay, n, 2, 5 * int(sizeof(T)), 3, g);
  Maps<T> m(n, 2, 8);
  for (int j = 0; j < n; ++j) {
    const F a = F(cs.along[size_t(j)]), o = F(cs.other[size_t(j)]);
    m.set(j, 0, cs.alongY ? o : a, cs.alongY ? a : o);
    m.set(j, 1, F(-5), F(-5));  // row 1: outside, untouched
  }
  const Image<T> before = dst;
  int interp = VXAI_INTERP_CATMULLROM;
  if (smooth) interp |= VXAI_SMOOTH_EDGE;
  ASSERT_EQ(call_entry<T>(entry_of<T>(lv, lay), lay, src.ptrs(), {cs.W, cs.H}, src.step, {0, 0, cs.W, cs.H}, m.px(),
                          m.step, m.py(), m.step, dst.ptrs(), dst.step, {n, 2}, interp),
            vxaStsNoErr);
  Image<T> expect = before;
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < (planar(lay) ? planes(lay) : computed(lay)); ++c) {
      const T got = dst.at(j, 0, c);
      const double want = cs.want[size_t(j)];
      if constexpr (std::is_floating_point_v<T>)
        EXPECT_NEAR(double(got), want, 1e-4) << "point " << j << " channel " << c;
      else
        EXPECT_EQ(int(got), int(want)) << "point " << j << " channel " << c;
      expect.set(j, 0, c, got);
    }
  // Nothing else written: AC4 alpha, row 1, padding and guards.
  EXPECT_TRUE(expect == dst) << "bytes outside the computed elements changed";
}

template <class T>
void one_step_all() {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;  // no remap code at that level
    for (Lay lay : kLays)
      for (bool smooth : {false, true})
        for (const OneStepCase& cs : one_step_cases()) {
          SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)]
                                          << (smooth ? " smooth " : " plain ") << cs.what);
          one_step<T>(cs, lay, smooth, lv.id);
        }
  }
  if constexpr (std::is_same_v<T, Vxa32f> || std::is_same_v<T, Vxa64f>) {
    vxatest::for_each_level([&](const vxatest::Level&) {
      for (bool smooth : {false, true})
        for (const OneStepCase& cs : one_step_cases()) {
          SCOPED_TRACE(testing::Message() << "public C1" << (smooth ? " smooth " : " plain ") << cs.what);
          one_step<T>(cs, Lay::C1, smooth, -1);
        }
    });
  }
}

TEST(RemapMapPoints, CatmullRomOneStepBelowOneAndTwo8u) { one_step_all<Vxa8u>(); }
TEST(RemapMapPoints, CatmullRomOneStepBelowOneAndTwo16u) { one_step_all<Vxa16u>(); }
TEST(RemapMapPoints, CatmullRomOneStepBelowOneAndTwo16s) { one_step_all<Vxa16s>(); }
TEST(RemapMapPoints, CatmullRomOneStepBelowOneAndTwo32f) { one_step_all<Vxa32f>(); }
TEST(RemapMapPoints, CatmullRomOneStepBelowOneAndTwo64f) { one_step_all<Vxa64f>(); }

// ------------------------------------------------------------ NaN, infinite, huge
// Points that lie in no region, each beside coordinates inside the region,
// in its one-pixel band, or beyond; ordinary points between them so that the
// row is worked on.
template <class T>
std::vector<std::pair<Map<T>, Map<T>>> unplaceable_points(const Roi& r) {
  using F = Map<T>;
  const F nan = std::numeric_limits<F>::quiet_NaN(), inf = std::numeric_limits<F>::infinity();
  const F xi = F(r.xmin) + F(0.5), yi = F(r.ymax) - F(0.25);  // inside
  const F xb = F(r.xmax) + F(0.5), yb = F(r.ymin) - F(0.5);   // in the band
  const F big = F(1e30);
  return {{nan, yi},  {xi, nan},  {nan, nan}, {xi, yi},  {nan, yb}, {xb, nan},  {-nan, yi}, {xi, -nan},
          {inf, yi},  {xi, -inf}, {xi, yi},   {-inf, yb}, {big, yi}, {xi, -big}, {big, big}, {nan, F(r.ymin)},
          {F(r.xmax), nan}};
}

template <class T>
void unplaceable(Lay lay, int interp, int W, int H, const VxaiRect& roi, int lv) {
  std::mt19937 g(11);
  const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
  const auto pts = unplaceable_points<T>(r);
  const int n = int(pts.size());
  Image<T> src(lay, W, H, 2 * int(sizeof(T)), 1, g);
  Image<T> dst(lay, n, 1, 0, 3, g);
  Maps<T> m(n, 1, 0);
  for (int j = 0; j < n; ++j) m.set(j, 0, pts[size_t(j)].first, pts[size_t(j)].second);
  const Image<T> before = dst;
  ASSERT_EQ(call_entry<T>(entry_of<T>(lv, lay), lay, src.ptrs(), {W, H}, src.step, roi, m.px(), m.step, m.py(),
                          m.step, dst.ptrs(), dst.step, {n, 1}, interp),
            vxaStsNoErr);
  // The ordinary points may change; put their elements back and compare the
  // whole buffers.
  Image<T> got = dst;
  for (int j = 0; j < n; ++j) {
    const auto [x, y] = pts[size_t(j)];
    const bool special = std::isnan(x) || std::isnan(y) || std::isinf(x) || std::isinf(y) ||
                         std::fabs(double(x)) > 1e29 || std::fabs(double(y)) > 1e29;
    if (special) continue;
    for (int c = 0; c < held(lay); ++c) got.set(j, 0, c, before.at(j, 0, c));
  }
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < held(lay); ++c)
      if (!ip::same_bits(got.at(j, 0, c), before.at(j, 0, c))) {
        ADD_FAILURE() << "point " << j << " (" << double(pts[size_t(j)].first) << ", " << double(pts[size_t(j)].second)
                      << ") element " << c << " written: " << double(got.at(j, 0, c)) << " was "
                      << double(before.at(j, 0, c));
        return;
      }
  EXPECT_TRUE(got == before) << "bytes outside the row changed";
}

template <class T>
void unplaceable_all() {
  struct Geometry {
    int W, H;
    VxaiRect roi;
  };
  // A region inside the image, the whole image, and a 4 x 5 source (no
  // Catmull-Rom interior; Lanczos lowered to cubic).
  const Geometry geos[] = {{12, 10, {2, 1, 8, 7}}, {12, 10, {0, 0, 12, 10}}, {4, 5, {0, 1, 4, 9}}};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays)
      for (int k : {1, 2, 4, 6, 16})
        for (int smooth : {0, int(VXAI_SMOOTH_EDGE)})
          for (const Geometry& ge : geos) {
            SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)] << " interp " << k
                                            << (smooth ? " smooth" : " plain") << " image " << ge.W << "x" << ge.H);
            unplaceable<T>(lay, k | smooth, ge.W, ge.H, ge.roi, lv.id);
          }
  }
  if constexpr (std::is_same_v<T, Vxa32f> || std::is_same_v<T, Vxa64f>) {
    vxatest::for_each_level([&](const vxatest::Level&) {
      for (int k : {1, 2, 4, 6, 16})
        for (int smooth : {0, int(VXAI_SMOOTH_EDGE)}) {
          SCOPED_TRACE(testing::Message() << "public C1 interp " << k << (smooth ? " smooth" : " plain"));
          unplaceable<T>(Lay::C1, k | smooth, 12, 10, {2, 1, 8, 7}, -1);
        }
    });
  }
}

TEST(RemapMapPoints, UnplaceablePointsLeaveThePixel8u) { unplaceable_all<Vxa8u>(); }
TEST(RemapMapPoints, UnplaceablePointsLeaveThePixel16u) { unplaceable_all<Vxa16u>(); }
TEST(RemapMapPoints, UnplaceablePointsLeaveThePixel16s) { unplaceable_all<Vxa16s>(); }
TEST(RemapMapPoints, UnplaceablePointsLeaveThePixel32f) { unplaceable_all<Vxa32f>(); }
TEST(RemapMapPoints, UnplaceablePointsLeaveThePixel64f) { unplaceable_all<Vxa64f>(); }

}  // namespace
