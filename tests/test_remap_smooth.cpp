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
