// Nearest-neighbour remap with a smooth edge: the worked band values
// (which pixel a band point takes and its weight), and the integer blend
// rounding of each level and layout.
#include <gtest/gtest.h>

#include "support/levels.h"
#include "support/remap_ref.h"

namespace {

using namespace vxatest::remap;


TEST(RemapSmoothNearest, WorkedBand64f) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)]);
      const double D = 1000.0;
      auto px = [](int x, int y) { return double(100 * y + x); };
      const auto got = band_row_points<Vxa64f>(lv.id, lay, VXAI_INTERP_NEAREST,
                                          {{9.75, 7.6}, {15.7, 4.5}, {9.5, 4.5}, {21, 9}, {21.01, 9}, {15, 3.9},
                                           {15.7, 5}, {-0.5, 7}},
                                          D, px);
      auto mix = [&](double S, double w) { return lv.id == 0 ? w * D + (1 - w) * S : S + (D - S) * w; };
      EXPECT_EQ(got[0], mix(710, 0.25));
      EXPECT_EQ(got[1], mix(515, 0.5));
      EXPECT_EQ(got[2], lv.id == 0 ? 0.75 * D + 0.25 * 510 : 510 + (D - 510) * 0.75);
      EXPECT_EQ(got[3], mix(920, 1.0));
      EXPECT_EQ(got[4], D);
      EXPECT_EQ(got[5], D);
      EXPECT_EQ(got[6], 516.0);
      EXPECT_EQ(got[7], D);
    }
  }
}

// S = 10 (or -10), x = xMax + 0.5 so w = 0.5: difference form ties to even
// interleaved and truncates planar; the two-product form rounds halves away
// from zero.
TEST(RemapSmoothNearest, IntegerRounding) {
  struct R {
    int D;
    int want[3];  // qa, qc..qe interleaved, qc..qe planar
  };
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)]);
      const int which = lv.id == 0 ? 0 : planar(lay) ? 2 : 1;
      for (const R& r : {R{11, {11, 10, 10}}, R{13, {12, 12, 11}}, R{10, {10, 10, 10}}}) {
        auto g8 = band_row_points<Vxa8u>(lv.id, lay, VXAI_INTERP_NEAREST, {{20.5f, 7.f}, {21.f, 7.f}}, Vxa8u(r.D), [](int, int) { return Vxa8u(10); });
        EXPECT_EQ(int(g8[0]), r.want[which]) << "D " << r.D;
        EXPECT_EQ(int(g8[1]), r.D);
        auto g16 = band_row_points<Vxa16s>(lv.id, lay, VXAI_INTERP_NEAREST, {{20.5f, 7.f}}, Vxa16s(-r.D), [](int, int) { return Vxa16s(-10); });
        EXPECT_EQ(int(g16[0]), -r.want[which]) << "D " << -r.D;
      }
    }
  }
}

// The SSE3-level 32f form rounds inside points in double: the largest float
// below 0.5 takes column 0 there; elsewhere the single-precision sum is a
// tie that rounds to 1, column 1.
TEST(RemapSmoothNearest, FloatInsideRounding) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    const float src[4] = {10, 11, 12, 13}, x = std::nextafter(0.5f, 0.f), y = 0;
    float d = -1;
    ASSERT_EQ(call_entry<Vxa32f>(entries<Vxa32f>()[0][size_t(lv.id)], Lay::C1, {const_cast<float*>(src)}, {4, 1},
                                 16, {0, 0, 4, 1}, &x, 4, &y, 4, {&d}, 4, {1, 1},
                                 VXAI_INTERP_CUBIC | VXAI_SMOOTH_EDGE),  // one row: lowered to nearest
              vxaStsNoErr);
    EXPECT_EQ(d, lv.id == 0 ? 10.f : 11.f) << lv.prefix;
  }
}

}  // namespace

// Band points of float images whose destination and source elements are
// both NaN (different payloads): the blend keeps the destination's NaN, in
// the SSE3-level two-product form w D + u S and in the difference form
// S + (D - S) w of the other levels alike, in every channel of every layout.
// Inside points copy the source NaN, outside points keep the destination's.
template <class T, class Bits>
void band_of_two_nans(Bits srcNaN, Bits dstNaN) {
  const int W = 24, H = 12;
  // One-axis bands on each side, a corner, the outer border, inside, outside.
  const std::vector<std::pair<Map<T>, Map<T>>> pts = {{9.5, 7}, {20.25, 6}, {15.3, 4.5}, {12, 9.75},
                                                      {9.5, 4.5}, {21, 9}, {15, 7}, {8.5, 7}};
  const int n = int(pts.size());
  T sv, dv;
  std::memcpy(&sv, &srcNaN, sizeof sv);
  std::memcpy(&dv, &dstNaN, sizeof dv);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)] << " " << sizeof(T));
      std::mt19937 g(7);
      const int ch = planar(lay) ? planes(lay) : stride(lay);
      Image<T> src(lay, W, H, 3, 1, g);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          for (int c = 0; c < ch; ++c) src.set(x, y, c, sv);
      Image<T> dst(lay, n, 1, 5, 3, g);
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < ch; ++c) dst.set(j, 0, c, dv);
      Maps<T> m(n, 1, 4);
      for (int j = 0; j < n; ++j) m.set(j, 0, pts[size_t(j)].first, pts[size_t(j)].second);
      ASSERT_EQ(call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv.id)], lay, src.ptrs(), {W, H},
                              src.step, {10, 5, 11, 5}, m.px(), m.step, m.py(), m.step, dst.ptrs(), dst.step, {n, 1},
                              VXAI_INTERP_NEAREST | VXAI_SMOOTH_EDGE),
                vxaStsNoErr);
      const int written = planar(lay) ? planes(lay) : computed(lay);
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < ch; ++c) {
          const bool in = j == 6;
          Bits want = dstNaN;
          if (c < written && in) want = srcNaN;
          const T got = dst.at(j, 0, c);
          Bits gb;
          std::memcpy(&gb, &got, sizeof gb);
          EXPECT_EQ(gb, want) << "point " << j << " channel " << c;
        }
    }
  }
}

TEST(RemapSmoothNearest, BandOfTwoNaNs) {
  band_of_two_nans<Vxa32f>(uint32_t(0x7fc12345u), uint32_t(0xffc54321u));
  band_of_two_nans<Vxa64f>(uint64_t(0x7ff8123456789abcull), uint64_t(0xfff8fedcba987654ull));
}
