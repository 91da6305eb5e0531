// Nearest-neighbour remap: rounding of the map coordinates (halves up, in
// the map's precision), the inclusive bounds, NaN and infinite coordinates,
// raw-bit copies, very large bounds of float maps, reads that stay inside
// the region even flush against an inaccessible page, and points taken in
// groups exactly as alone.
#include <gtest/gtest.h>

#include <limits>

#include "support/interp_rows_crl3_pages.h"
#include "support/levels.h"
#include "support/remap_ref.h"

namespace {

using namespace vxatest::remap;

template <class M>
struct Point {
  M x, y;
  int wantX;  // source column copied, -1 untouched
};

// A 16 x 4 32f (or 64f) image whose pixel (x, y) holds x + 100 y; region
// columns 1..12, rows 0..3; the destination row holds -1 before the call.
template <class T>
void rounding_case(const std::vector<Point<Map<T>>>& pts) {
  using M = Map<T>;
  const int W = 16, H = 4, n = int(pts.size());
  std::vector<T> src(size_t(W * H));
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) src[size_t(y * W + x)] = T(x + 100 * y);
  std::vector<M> mx(pts.size()), my(pts.size());
  for (int i = 0; i < n; ++i) mx[size_t(i)] = pts[size_t(i)].x, my[size_t(i)] = pts[size_t(i)].y;
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    std::vector<T> dst(size_t(n), T(-1));
    const VxaiRect roi{1, 0, 12, 4};
    VxaStatus st = call_entry<T>(entries<T>()[0][size_t(lv.id)], Lay::C1, {src.data()}, {W, H},
                                 W * int(sizeof(T)), roi, mx.data(), n * int(sizeof(M)), my.data(),
                                 n * int(sizeof(M)), {dst.data()}, n * int(sizeof(T)), {n, 1}, VXAI_INTERP_NEAREST);
    ASSERT_EQ(st, vxaStsNoErr);
    for (int i = 0; i < n; ++i) {
      const auto& p = pts[size_t(i)];
      const int iy = p.wantX < 0 ? 0 : int(std::trunc(double(p.y) + 0.5));
      EXPECT_EQ(dst[size_t(i)], p.wantX < 0 ? T(-1) : T(p.wantX + 100 * iy)) << "x " << p.x << " y " << p.y;
    }
  }
}

TEST(RemapNearest, RoundingFloatMaps) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  rounding_case<Vxa32f>({{2.5f, 0.f, 3},
                         {2.4999f, 1.f, 2},
                         {1.49999994f, 0.f, 1},
                         {1.5f, 2.5f, 2},
                         {1.f, 0.f, 1},             // on xMin
                         {12.f, 3.f, 12},           // on xMax, yMax
                         {12.25f, 0.f, -1},         // beyond xMax although it rounds onto it
                         {0.75f, 0.f, -1},          // before xMin
                         {3.f, 3.25f, -1},
                         {3.f, -0.25f, -1},
                         {nan, 1.f, -1},
                         {2.f, nan, -1},
                         {inf, 1.f, -1},
                         {-inf, 1.f, -1}});
}

TEST(RemapNearest, RoundingDoubleMaps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  rounding_case<Vxa64f>({{2.5, 0., 3},
                         {std::nextafter(2.5, 0.), 0., 2},
                         {std::nextafter(1.5, 0.), 0., 1},
                         {12., 3., 12},
                         {std::nextafter(12., 13.), 0., -1},
                         {std::nextafter(1., 0.), 0., -1},
                         {nan, 0., -1},
                         {3., nan, -1}});
}

// The single-precision sum of the largest float below 0.5 and 0.5 is a tie
// that rounds to 1: column 1, as for the largest double below 0.5.
TEST(RemapNearest, LargestBelowHalf) {
  rounding_case<Vxa32f>({{0.49999997f, 0.f, -1}});  // outside: xMin is 1
  std::vector<Vxa8u> src{10, 11, 12};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    const float x = 0.49999997f, y = 0.f;
    Vxa8u d = 0;
    ASSERT_EQ(call_entry<Vxa8u>(entries<Vxa8u>()[0][size_t(lv.id)], Lay::C1, {src.data()}, {3, 1}, 3, {0, 0, 3, 1},
                                &x, 4, &y, 4, {&d}, 1, {1, 1}, VXAI_INTERP_NEAREST),
              vxaStsNoErr);
    EXPECT_EQ(d, 11) << lv.prefix;
    const double xd = std::nextafter(0.5, 0.), yd = 0.;
    Vxa64f s64[3] = {10, 11, 12}, d64 = 0;
    ASSERT_EQ(call_entry<Vxa64f>(entries<Vxa64f>()[0][size_t(lv.id)], Lay::C1, {s64}, {3, 1}, 24, {0, 0, 3, 1}, &xd,
                                 8, &yd, 8, {&d64}, 8, {1, 1}, VXAI_INTERP_LINEAR),  // 3 x 1 lowers to nearest
              vxaStsNoErr);
    EXPECT_EQ(d64, 11.0) << lv.prefix;
  }
}

// Bits are copied, not values: NaN payloads, negative zero, 16s -1; one
// function serves 16u and 16s, so the same bytes give the same bytes.
TEST(RemapNearest, RawBits) {
  uint32_t bits[4] = {0x7fa00001u, 0x80000000u, 0xff800000u, 0x3f800000u};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    float src[4], dst[4] = {0, 0, 0, 0};
    std::memcpy(src, bits, sizeof src);
    const float mx[4] = {0, 1, 2, 3}, my[4] = {0, 0, 0, 0};
    ASSERT_EQ(call_entry<Vxa32f>(entries<Vxa32f>()[0][size_t(lv.id)], Lay::C1, {src}, {4, 1}, 16, {0, 0, 4, 1}, mx,
                                 16, my, 16, {dst}, 16, {4, 1}, VXAI_INTERP_NEAREST),
              vxaStsNoErr);
    EXPECT_EQ(std::memcmp(src, dst, sizeof src), 0) << lv.prefix;
    Vxa16u su[4] = {0xffff, 0x8000, 1, 0x7fff}, du[4] = {};
    Vxa16s ss[4], ds[4] = {};
    std::memcpy(ss, su, sizeof su);
    ASSERT_EQ(call_entry<Vxa16u>(entries<Vxa16u>()[4][size_t(lv.id)], Lay::C4, {su}, {1, 1}, 8, {0, 0, 1, 1}, mx, 4,
                                 my, 4, {du}, 8, {1, 1}, VXAI_INTERP_CUBIC),
              vxaStsNoErr);
    ASSERT_EQ(call_entry<Vxa16s>(entries<Vxa16s>()[4][size_t(lv.id)], Lay::C4, {ss}, {1, 1}, 8, {0, 0, 1, 1}, mx, 4,
                                 my, 4, {ds}, 8, {1, 1}, VXAI_INTERP_LANCZOS),
              vxaStsNoErr);
    EXPECT_EQ(std::memcmp(su, du, sizeof su), 0);
    EXPECT_EQ(std::memcmp(du, ds, sizeof du), 0);
  }
}

// From 2^23 on, x + 0.5 rounds to even in single precision (2^23 + 1 gives
// 2^23 + 2) and from 2^24 on the bounds themselves round: the index stays in
// the region, here the last image column, flush against a protected page.
TEST(RemapNearest, LargeBoundsFloatMaps) {
  struct C {
    int W, xMin;
    float x;
    int want;
  };
  const C cases[] = {{(1 << 23) + 2, 0, float((1 << 23) + 1), (1 << 23) + 1},
                     {(1 << 24) + 4, (1 << 24) + 1, float(1 << 24), (1 << 24) + 1},
                     {(1 << 24) + 4, 5, float((1 << 24) + 4), (1 << 24) + 3}};
  for (const C& c : cases) {
    vxatest::rows::PageBlock block(size_t(c.W), true);
    ASSERT_TRUE(block.ok());
    uint8_t* src = block.data();
    for (int x = c.W - 8; x < c.W; ++x) src[x] = uint8_t(x & 0x7f);
    src[c.xMin] = 0xEE;
    for (const auto& lv : vxatest::supported_levels()) {
      if (lv.id == 1) continue;
      SCOPED_TRACE(testing::Message() << lv.prefix << " W " << c.W);
      const float y = 0.f;
      Vxa8u d = 0xFF;
      ASSERT_EQ(call_entry<Vxa8u>(entries<Vxa8u>()[0][size_t(lv.id)], Lay::C1, {src}, {c.W, 1}, c.W,
                                  {c.xMin, 0, c.W, 1}, &c.x, 4, &y, 4, {&d}, 1, {1, 1}, VXAI_INTERP_NEAREST),
                vxaStsNoErr);
      EXPECT_EQ(d, src[c.want]);
    }
  }
}

template <class T>
AnyFn nn_entry(Lay lay, int level) {
  return entries<T>()[size_t(lay_index(lay))][size_t(level)];
}

// Every layout and width at odd addresses (source, destination and maps),
// planar plane arrays unchanged, guard bytes around every plane.
template <class T>
void layouts_odd(int seed) {
  std::mt19937 g(seed);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)]);
      const int W = 11, H = 7, dw = 13, dh = 6;
      Image<T> src(lay, W, H, 3, 1, g);
      Image<T> dst(lay, dw, dh, 5, 3, g);
      const Roi r{2, 1, 9, 5};
      Maps<T> m(dw, dh, 4);
      std::uniform_real_distribution<double> u(0.0, 12.0);
      for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) m.set(j, i, Map<T>(u(g)), Map<T>(u(g) * 0.6));
      // Maps shifted by one byte.
      std::vector<uint8_t> mx(m.x.size() + 1), my(m.y.size() + 1);
      std::memcpy(mx.data() + 1, m.x.data(), m.x.size());
      std::memcpy(my.data() + 1, m.y.data(), m.y.size());
      Image<T> want = dst;
      ref_nn(src, want, m, r);
      auto dp = dst.ptrs();
      const auto dpBefore = dp;
      ASSERT_EQ(call_entry<T>(nn_entry<T>(lay, lv.id), lay, src.ptrs(), {W, H}, src.step, {2, 1, 8, 5},
                              reinterpret_cast<const Map<T>*>(mx.data() + 1), m.step,
                              reinterpret_cast<const Map<T>*>(my.data() + 1), m.step, dp, dst.step, {dw, dh},
                              VXAI_INTERP_NEAREST),
                vxaStsNoErr);
      EXPECT_EQ(dp, dpBefore);
      EXPECT_TRUE(want == dst);
    }
  }
}

TEST(RemapNearest, LayoutsOddAddresses) {
  layouts_odd<Vxa8u>(1);
  layouts_odd<Vxa16u>(2);
  layouts_odd<Vxa16s>(3);
  layouts_odd<Vxa32f>(4);
  layouts_odd<Vxa64f>(5);
}

// Points go four at a time, and four-point groups in chunks of 16: one odd
// point (NaN, infinite, huge, on a bound and one float step beyond, halves
// and one step either side, below zero, in the smooth band) at positions
// that cover every place in a group and the chunk edges, in a row of inside
// points, 137 points long (two whole chunks, a part chunk and one point
// left over). The rows must match the scalar reference, and the odd point
// the same point remapped alone. Plain and smooth edges, every type and
// layout, every level.
template <class T>
void odd_point_in_groups(bool smooth, int seed) {
  using M = Map<T>;
  std::mt19937 g(seed);
  const int W = 40, H = 30, n = 137, rows = 2;
  const Roi r{3, 2, 32, 25};
  const M big = M(1e9);
  const std::vector<M> odd = {std::numeric_limits<M>::quiet_NaN(),
                              std::numeric_limits<M>::infinity(),
                              -std::numeric_limits<M>::infinity(),
                              M(1e30),
                              M(-3e9),
                              M(3),
                              std::nextafter(M(3), M(0)),
                              M(32),
                              std::nextafter(M(32), big),
                              M(7.5),
                              std::nextafter(M(7.5), M(0)),
                              std::nextafter(M(7.5), big),
                              std::nextafter(M(0.5), M(0)),
                              M(-0.5),
                              M(2),
                              M(2.5),
                              M(33),
                              std::nextafter(M(33), big)};
  const int positions[] = {0, 1, 2, 3, 4, 5, 6, 7, 61, 62, 63, 64, 65, 66, 67, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)] << (smooth ? " smooth" : ""));
      Image<T> src(lay, W, H, 3, 1, g);
      const Image<T> before(lay, n, rows, 5, 3, g);
      Maps<T> base(n, rows, 4);
      for (int i = 0; i < rows; ++i)
        for (int j = 0; j < n; ++j)
          base.set(j, i, M(3.25 + std::fmod(j * 0.37 + i * 5.1, 28.5)), M(2.5 + std::fmod(j * 0.13 + i * 3.3, 22.5)));
      int k = 0;
      for (size_t v = 0; v < odd.size(); ++v)
        for (int pos : positions) {
          const int row = k % rows, axis = (k / rows) % 2;
          ++k;
          Maps<T> m = base;
          if (axis == 0) {
            m.set(pos, row, odd[v], m.gy(pos, row));
          } else {
            // The y bounds are 2 and 25: the same kinds of value, moved.
            const M y = std::isfinite(odd[v]) && std::fabs(odd[v]) < M(100) ? M(odd[v] - M(1)) : odd[v];
            m.set(pos, row, m.gx(pos, row), y);
          }
          Image<T> dst = before;
          Image<T> want = before;
          if (smooth) {
            ref_snn(src, want, m, r, lv.id == 0);
          } else {
            ref_nn(src, want, m, r);
          }
          const int interp = VXAI_INTERP_NEAREST | (smooth ? int(VXAI_SMOOTH_EDGE) : 0);
          const VxaiRect roi{r.xmin, r.ymin, r.xmax - r.xmin + 1, r.ymax - r.ymin + 1};
          ASSERT_EQ(call_entry<T>(nn_entry<T>(lay, lv.id), lay, src.ptrs(), {W, H}, src.step, roi, m.px(), m.step,
                                  m.py(), m.step, dst.ptrs(), dst.step, {n, rows}, interp),
                    vxaStsNoErr);
          ASSERT_TRUE(want == dst) << "value " << double(odd[v]) << " axis " << axis << " at " << pos << " row " << row;
          // The odd point alone.
          Image<T> alone = before;
          std::vector<T*> dp;
          for (T* q : alone.ptrs())
            dp.push_back(reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(q) + size_t(row) * alone.step + size_t(pos) * (planar(lay) ? 1 : stride(lay)) * sizeof(T)));
          const auto* mxp = reinterpret_cast<const M*>(m.x.data() + size_t(row) * m.step + size_t(pos) * sizeof(M));
          const auto* myp = reinterpret_cast<const M*>(m.y.data() + size_t(row) * m.step + size_t(pos) * sizeof(M));
          ASSERT_EQ(call_entry<T>(nn_entry<T>(lay, lv.id), lay, src.ptrs(), {W, H}, src.step, roi, mxp, m.step, myp,
                                  m.step, dp, alone.step, {1, 1}, interp),
                    vxaStsNoErr);
          for (int c = 0; c < (planar(lay) ? planes(lay) : stride(lay)); ++c)
            ASSERT_TRUE(ip::same_bits(alone.at(pos, row, c), dst.at(pos, row, c)))
                << "value " << double(odd[v]) << " axis " << axis << " at " << pos << " element " << c;
        }
    }
  }
}

TEST(RemapNearest, OddPointInGroups) {
  odd_point_in_groups<Vxa8u>(false, 21);
  odd_point_in_groups<Vxa16u>(false, 22);
  odd_point_in_groups<Vxa16s>(false, 23);
  odd_point_in_groups<Vxa32f>(false, 24);
  odd_point_in_groups<Vxa64f>(false, 25);
}

TEST(RemapNearest, OddPointInGroupsSmoothEdge) {
  odd_point_in_groups<Vxa8u>(true, 31);
  odd_point_in_groups<Vxa16u>(true, 32);
  odd_point_in_groups<Vxa16s>(true, 33);
  odd_point_in_groups<Vxa32f>(true, 34);
  odd_point_in_groups<Vxa64f>(true, 35);
}

// The exported row functions called directly: a height or width of 0 writes
// nothing.
TEST(RemapNearest, RowFunctionEmpty) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    float s[4] = {1, 2, 3, 4}, d[4] = {9, 9, 9, 9};
    const float mx[4] = {0, 1, 2, 3}, my[4] = {};
    auto f = reinterpret_cast<ownpi_RemapRowFunc>(nn_functions<32>()[0][size_t(lv.id)]);
    f(s, 16, d, 16, mx, 16, my, 16, 4, 0, 0, 0, 3, 0, 3, 0);
    f(s, 16, d, 16, mx, 16, my, 16, 0, 1, 0, 0, 3, 0, 3, 0);
    f(s, 16, d, 16, mx, 16, my, 16, -1, 1, 0, 0, 3, 0, 3, 0);
    EXPECT_EQ(d[0], 9.f);
    f(s, 16, d, 16, mx, 16, my, 16, 4, 1, 0, 0, 3, 0, 3, 0);
    EXPECT_EQ(d[3], 4.f);
  }
}

}  // namespace
