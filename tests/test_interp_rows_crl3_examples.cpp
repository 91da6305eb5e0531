// Worked values of the Catmull-Rom and Lanczos-3 row interpolators: sums of
// known taps (the two summation orders, rounding and saturation of integer
// results, halves up on the border path), whole-pixel points, NaN and
// infinite coordinates, the smooth-edge band (edge pixel, weight, rounding
// of interleaved against planar layouts), the Lanczos table and axis
// weights, and rows of no points.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <vector>

#include "support/interp_levels.h"
#include "support/interp_rows_crl3_data.h"

namespace {

using namespace vxatest::rows;
using vxatest::interp::runnable_levels;
using vxatest::interp::Source;

// Elements of a pixel: its channels, or one in each plane.
int elems(Lay lay) { return planar(lay) ? planes(lay) : epp(lay); }

template <class T>
Source<T> zero_source(Lay lay, int w, int h) {
  std::mt19937 g(1);
  Source<T> s(w, h, epp(lay), planes(lay) > 1 ? planes(lay) : 0, 3, 1, g);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < elems(lay); ++c) s.set(x, y, c, T(0));
  return s;
}
// Sets every channel (plane) of pixel (x, y).
template <class T>
void put(Source<T>& s, Lay lay, int x, int y, T v) {
  for (int c = 0; c < elems(lay); ++c) s.set(x, y, c, v);
}

// Runs points (xs, ys) through member (kind, smooth, layout) at every
// runnable level on a destination prefilled with `d0`; checks that the levels
// agree and returns the destination model.
template <class T>
Model<T> run(RK kind, bool smooth, Lay lay, const Source<T>& s, const Bounds& b, const std::vector<Real<T>>& xs,
             const std::vector<Real<T>>& ys, T d0) {
  const int n = int(xs.size());
  const MapRow<Real<T>> xm(xs, 1), ym(ys, 3);
  Model<T> out;
  bool have = false;
  for (int lv = 2; lv < 5; ++lv) {
    if (!runnable_levels()[size_t(lv)]) continue;
    DstRow<T> d(lay, n, 1);
    for (int p = 0; p < planes(lay); ++p)
      for (size_t e = 0; e < d.elems(); ++e) d.set(p, e, d0);
    std::vector<const T*> so = s.plane_origins();
    call<T>(table<T>(kind, smooth)[size_t(int(lay))][size_t(lv)], lay, so, s.step, d.ptrs(), xm.data(), ym.data(),
            n, b);
    EXPECT_TRUE(d.guards_intact());
    const Model<T> m = d.model();
    if (have) {
      EXPECT_EQ(std::memcmp(m[0].data(), out[0].data(), m[0].size() * sizeof(T)), 0) << "levels differ";
    } else {
      out = m;
      have = true;
    }
  }
  return out;
}
// Element c of point i.
template <class T>
T el(const Model<T>& m, Lay lay, int i, int c) {
  return planar(lay) ? m[size_t(c)][size_t(i)] : m[0][size_t(i) * epp(lay) + c];
}

// Tap row 4 holds v0..v3 at columns 2..5 of an 8 x 8 source; the point is
// (3.5, 4): ty = 0, tx = 0.5 (weights -0.0625, 0.5625, 0.5625, -0.0625).
template <class T>
void cr_taps(const std::vector<T>& taps, T want, T d0 = T(7)) {
  for (Lay lay : kLays)
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << kLayName[int(lay)] << (smooth ? " ClipS" : " Clip"));
      Source<T> s = zero_source<T>(lay, 8, 8);
      for (int k = 0; k < 4; ++k) put(s, lay, 2 + k, 4, taps[size_t(k)]);
      const Model<T> m = run<T>(RK::CR, smooth, lay, s, {0, 0, 7, 7, 7, 7}, {3.5}, {4}, d0);
      for (int c = 0; c < channels(lay); ++c) EXPECT_EQ(el(m, lay, 0, c), want) << "channel " << c;
      if (lay == Lay::AC4) EXPECT_EQ(el(m, lay, 0, 3), d0);
    }
}

TEST(InterpRowsCrL3Examples, CatmullRomSumsOfKnownTaps) {
  cr_taps<Vxa32f>({0, 1, 1, 0}, 1.125f);
  cr_taps<Vxa32f>({1, 0, 0, 1}, -0.125f);
  cr_taps<Vxa8u>({0, 255, 255, 0}, 255);  // 286.875 saturated
  cr_taps<Vxa8u>({255, 0, 0, 255}, 0);    // -31.875
  cr_taps<Vxa8u>({2, 2, 3, 3}, 2);        // 2.5, ties to even
  cr_taps<Vxa16u>({0, 65535, 65535, 0}, 65535);
  cr_taps<Vxa16u>({65535, 0, 0, 65535}, 0);
  cr_taps<Vxa16u>({2, 2, 3, 3}, 2);
  cr_taps<Vxa16s>({-32768, 32767, 32767, -32768}, 32767);
  cr_taps<Vxa16s>({32767, -32768, -32768, 32767}, -32768);
  cr_taps<Vxa16s>({-3, -3, -2, -2}, -2);  // -2.5, ties to even
}

TEST(InterpRowsCrL3Examples, CatmullRomDoubleSummationOrders) {
  // Taps 1, 2^54, -2^54, 1: the pairwise order cancels the large products
  // first and loses the small ones; the sequential order keeps -0.0625.
  const double big = std::ldexp(1.0, 54);
  for (Lay lay : kLays) {
    Source<Vxa64f> s = zero_source<Vxa64f>(lay, 8, 8);
    const double taps[4] = {1, big, -big, 1};
    for (int k = 0; k < 4; ++k) put(s, lay, 2 + k, 4, taps[k]);
    const Model<Vxa64f> m = run<Vxa64f>(RK::CR, false, lay, s, {0, 0, 7, 7, 7, 7}, {3.5}, {4.0}, 9.0);
    const double want = (lay == Lay::C1 || planar(lay)) ? 0.0 : -0.0625;
    for (int c = 0; c < channels(lay); ++c) EXPECT_EQ(el(m, lay, 0, c), want) << kLayName[int(lay)];
  }
}

// The border path rounds halves up: columns 0, 1, 2 hold 2, 3, 3 and the point
// (0.5, 4) takes clamped taps 0, 0, 1, 2: 0.5 * 2 + 0.5625 * 3 - 0.0625 * 3 =
// 2.5 -> 3. Halves below zero go away from zero (-2.5 -> -3).
TEST(InterpRowsCrL3Examples, CatmullRomBorderHalvesAwayFromZero) {
  for (Lay lay : kLays) {
    SCOPED_TRACE(kLayName[int(lay)]);
    Source<Vxa8u> s8 = zero_source<Vxa8u>(lay, 8, 8);
    Source<Vxa16s> s16 = zero_source<Vxa16s>(lay, 8, 8);
    for (int y = 0; y < 8; ++y) {
      put<Vxa8u>(s8, lay, 0, y, 2), put<Vxa8u>(s8, lay, 1, y, 3), put<Vxa8u>(s8, lay, 2, y, 3);
      put<Vxa16s>(s16, lay, 0, y, -2), put<Vxa16s>(s16, lay, 1, y, -3), put<Vxa16s>(s16, lay, 2, y, -3);
    }
    const Model<Vxa8u> m8 = run<Vxa8u>(RK::CR, false, lay, s8, {0, 0, 7, 7, 7, 7}, {0.5f}, {4}, 9);
    const Model<Vxa16s> m16 = run<Vxa16s>(RK::CR, true, lay, s16, {0, 0, 7, 7, 7, 7}, {0.5f}, {4}, 9);
    for (int c = 0; c < channels(lay); ++c) {
      EXPECT_EQ(el(m8, lay, 0, c), 3);
      EXPECT_EQ(el(m16, lay, 0, c), -3);
    }
  }
}

// Whole-pixel points give the sample itself, inline and at clamped taps, for
// the extremes of every type.
template <class T>
void whole_pixels(RK kind, std::vector<T> values) {
  const int w = 10, h = 9;
  for (Lay lay : kLays)
    for (T v : values) {
      Source<T> s = zero_source<T>(lay, w, h);
      std::mt19937 g(5);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < elems(lay); ++c) s.set(x, y, c, ip::random_value<T>(g));
      put(s, lay, 5, 4, v);
      put(s, lay, 0, 8, v);
      put(s, lay, 9, 0, v);
      const Model<T> m = run<T>(kind, false, lay, s, {0, 0, w - 1, h - 1, w - 1, h - 1}, {5, 0, 9}, {4, 8, 0}, T(1));
      for (int i = 0; i < 3; ++i)
        for (int c = 0; c < channels(lay); ++c) {
          // The Lanczos border path weights in double with sines: 32f to
          // within rounding.
          if (std::is_floating_point_v<T> && kind == RK::L3 && i > 0)
            EXPECT_NEAR(double(el(m, lay, i, c)), double(v), 1e-4 * std::max(1.0, std::fabs(double(v))));
          else if (std::is_same_v<T, Vxa32f> && i > 0 && std::fabs(double(v)) < 1.1754943508222875e-38)
            EXPECT_EQ(el(m, lay, i, c), T(0));  // the border path flushes below the normal range
          else
            EXPECT_EQ(el(m, lay, i, c), v) << kLayName[int(lay)] << " point " << i;
        }
    }
}

TEST(InterpRowsCrL3Examples, WholePixelsGiveTheSample) {
  for (RK k : {RK::CR, RK::L3}) {
    whole_pixels<Vxa8u>(k, {0, 255, 77});
    whole_pixels<Vxa16u>(k, {0, 65535, 40000});
    whole_pixels<Vxa16s>(k, {-32768, 32767, -5});
    whole_pixels<Vxa32f>(k, {-1.5e30f, 3.25f, 1e-40f});
  }
  whole_pixels<Vxa64f>(RK::CR, {-1e300, 0.1, 5e-310});
}

// A NaN coordinate lies in no region: whatever the other coordinate (inside,
// in the band, beyond, NaN), the pixel is left untouched, and so is one with
// an infinite coordinate. The ordinary point beside them is computed.
template <class T>
void nan_points(RK kind) {
  using R = Real<T>;
  const R nan = std::numeric_limits<R>::quiet_NaN(), inf = std::numeric_limits<R>::infinity();
  for (Lay lay : kLays)
    for (bool smooth : {false, true}) {
      SCOPED_TRACE(testing::Message() << kLayName[int(lay)] << (smooth ? " ClipS" : " Clip"));
      Source<T> s = zero_source<T>(lay, 12, 12);
      put(s, lay, 2, 3, T(9));
      const Bounds b{2, 3, 10, 8, 11, 11};
      const Model<T> m = run<T>(kind, smooth, lay, s, b, {nan, 5, nan, nan, inf, 5, nan, R(2), R(1.5), nan},
                                {5, nan, 20, nan, 5, -inf, R(2.5), R(3), nan, R(8)}, T(7));
      for (int c = 0; c < channels(lay); ++c) {
        for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(el(m, lay, i, c), T(7)) << "point " << i;
        EXPECT_EQ(el(m, lay, 7, c), T(9)) << "the sample at (2, 3)";
      }
    }
}

TEST(InterpRowsCrL3Examples, NanAndInfiniteCoordinates) {
  nan_points<Vxa8u>(RK::CR), nan_points<Vxa16u>(RK::CR), nan_points<Vxa16s>(RK::CR), nan_points<Vxa32f>(RK::CR),
      nan_points<Vxa64f>(RK::CR);
  nan_points<Vxa8u>(RK::L3), nan_points<Vxa16u>(RK::L3), nan_points<Vxa16s>(RK::L3), nan_points<Vxa32f>(RK::L3);
}

// The band rule on the region (2, 3) - (10, 8) of a 20 x 20 float image whose
// pixel (x, y) holds 100 x + y: edge pixel and weight of each point.
TEST(InterpRowsCrL3Examples, BandEdgePixelAndWeight) {
  struct Case {
    float x, y;
    int ex, ey;
    float w;  // < 0: untouched
  };
  const Case cases[] = {
      {1.25f, 5.5f, 2, 5, 0.75f}, {1.0f, 5.0f, 2, 5, 1.0f},  {0.99f, 5.0f, 0, 0, -1},  {1.5f, 2.25f, 2, 3, 0.875f},
      {10.5f, 8.5f, 10, 8, 0.75f}, {7.9f, 8.5f, 7, 8, 0.5f}, {10.25f, 2.5f, 10, 3, 0.625f}, {11.0f, 9.0f, 10, 8, 1.0f},
      {std::nextafter(1.0f, 0.0f), 5.0f, 0, 0, -1}};
  for (RK kind : {RK::CR, RK::L3})
    for (Lay lay : kLays) {
      Source<Vxa32f> s = zero_source<Vxa32f>(lay, 20, 20);
      for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) put(s, lay, x, y, float(100 * x + y));
      std::vector<float> xs, ys;
      for (const Case& c : cases) xs.push_back(c.x), ys.push_back(c.y);
      const float d = -333.0f;
      const Model<Vxa32f> m = run<Vxa32f>(kind, true, lay, s, {2, 3, 10, 8, 19, 19}, xs, ys, d);
      for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const float e = float(100 * c.ex + c.ey);
        const float want = c.w < 0 ? d : e + (d - e) * c.w;
        for (int ch = 0; ch < channels(lay); ++ch)
          EXPECT_EQ(el(m, lay, int(i), ch), want) << kLayName[int(lay)] << " point " << i;
      }
      // A region starting at column 0: x = -0.5 blends column 0 with w = 0.5.
      const Model<Vxa32f> m0 = run<Vxa32f>(kind, true, lay, s, {0, 3, 10, 8, 19, 19}, {-0.5f}, {4.0f}, d);
      EXPECT_EQ(el(m0, lay, 0, 0), 4.0f + (d - 4.0f) * 0.5f);
    }
}

// Integer band values: interleaved layouts round in the current mode (ties
// to even), planar ones truncate.
template <class T>
void band_int(RK kind, float x, float y, T e, T d, T inter, T plan) {
  for (Lay lay : kLays) {
    Source<T> s = zero_source<T>(lay, 20, 20);
    put(s, lay, 2, 3, e), put(s, lay, 2, 5, e), put(s, lay, 2, 4, e);
    const Model<T> m = run<T>(kind, true, lay, s, {2, 3, 10, 8, 19, 19}, {x}, {y}, d);
    for (int c = 0; c < channels(lay); ++c)
      EXPECT_EQ(el(m, lay, 0, c), planar(lay) ? plan : inter)
          << kLayName[int(lay)] << " e " << double(e) << " d " << double(d) << " at " << x << "," << y;
    if (lay == Lay::AC4) EXPECT_EQ(el(m, lay, 0, 3), d);
  }
}

TEST(InterpRowsCrL3Examples, BandRoundingOfIntegerTypes) {
  for (RK k : {RK::CR, RK::L3}) {
    band_int<Vxa8u>(k, 1.5f, 5.0f, 100, 203, 152, 151);
    band_int<Vxa8u>(k, 1.5f, 5.0f, 10, 11, 10, 10);
    band_int<Vxa8u>(k, 1.5f, 5.0f, 0, 7, 4, 3);
    band_int<Vxa8u>(k, 1.5f, 5.0f, 255, 0, 128, 127);
    band_int<Vxa8u>(k, 1.25f, 5.0f, 0, 1, 1, 0);  // w = 0.75
    band_int<Vxa8u>(k, 1.5f, 2.5f, 0, 100, 75, 75);  // corner, w = 0.75
    band_int<Vxa8u>(k, 1.5f, 2.5f, 100, 0, 25, 25);
    band_int<Vxa8u>(k, 1.0f, 5.0f, 17, 230, 230, 230);  // rim: w = 1
    band_int<Vxa16u>(k, 1.5f, 5.0f, 1, 0xFFFF, 32768, 32768);
    band_int<Vxa16u>(k, 1.5f, 5.0f, 2, 3, 2, 2);
    band_int<Vxa16s>(k, 1.5f, 5.0f, 1, -1, 0, 0);
    band_int<Vxa16s>(k, 1.5f, 5.0f, 0, -7, -4, -3);
    band_int<Vxa16s>(k, 1.25f, 5.0f, 0, -1, -1, 0);
    band_int<Vxa16s>(k, 1.5f, 5.0f, -2, -1, -2, -1);
    band_int<Vxa16s>(k, 1.5f, 5.0f, -32768, 32767, 0, 0);
    band_int<Vxa16s>(k, 1.5f, 5.0f, 32767, -32768, 0, 0);
  }
}

// Integer conversions follow the caller's rounding mode: an interior sum of
// exactly 2.5 and an interleaved band value of 3.5 (e = 0, d = 7, w = 0.5);
// the planar band truncates in every mode.
TEST(InterpRowsCrL3Examples, IntegerResultsFollowTheRoundingMode) {
  const int saved = std::fegetround();
  const struct {
    int mode;
    Vxa8u sum, band;
  } modes[] = {{FE_TONEAREST, 2, 4}, {FE_DOWNWARD, 2, 3}, {FE_UPWARD, 3, 4}, {FE_TOWARDZERO, 2, 3}};
  for (const auto& m : modes) {
    std::fesetround(m.mode);
    SCOPED_TRACE(testing::Message() << "mode " << m.mode);
    cr_taps<Vxa8u>({2, 2, 3, 3}, m.sum);
    for (RK k : {RK::CR, RK::L3}) band_int<Vxa8u>(k, 1.5f, 5.0f, 0, 7, m.band, 3);
  }
  std::fesetround(saved);
}

TEST(InterpRowsCrL3Examples, DoubleBandRimIsComputed) {
  // w = 1 on the rim: (d - e) + e with d = 0.5 and e = 2^53 gives 0.
  for (Lay lay : kLays) {
    Source<Vxa64f> s = zero_source<Vxa64f>(lay, 20, 20);
    put(s, lay, 2, 5, std::ldexp(1.0, 53));
    const Model<Vxa64f> m = run<Vxa64f>(RK::CR, true, lay, s, {2, 3, 10, 8, 19, 19}, {1.0}, {5.0}, 0.5);
    for (int c = 0; c < channels(lay); ++c) EXPECT_EQ(el(m, lay, 0, c), 0.0);
  }
}

TEST(InterpRowsCrL3Examples, NoPointsWriteNothing) {
  for (RK kind : {RK::CR, RK::L3})
    for (bool smooth : {false, true})
      for (Lay lay : kLays)
        for (int n : {0, -1, INT32_MIN}) {
          Source<Vxa8u> s = zero_source<Vxa8u>(lay, 8, 8);
          for (int lv = 2; lv < 5; ++lv) {
            if (!runnable_levels()[size_t(lv)]) continue;
            DstRow<Vxa8u> d(lay, 0, 3);
            std::vector<const Vxa8u*> so = s.plane_origins();
            // The maps are never read: null pointers are fine.
            call<Vxa8u>(table<Vxa8u>(kind, smooth)[size_t(int(lay))][size_t(lv)], lay, so, s.step, d.ptrs(), nullptr,
                        nullptr, n, {0, 0, 7, 7, 7, 7});
            EXPECT_TRUE(d.guards_intact());
          }
        }
}

// The coordinates 1 - 2^-23 and 2 - 2^-23 have the float tap indices 1 and 2
// but, nudged in double, the indices 0 and 1. On the border path the taps
// are those of the float index, the index the fraction is measured from, so
// the point is weighted at its own position: on a ramp of 10 per column (or
// row) it gives 10 and 20, inline or not, for either axis, every type and
// layout, both edge forms and both kinds.
template <class T>
void one_step_below(RK kind, Lay lay, bool smooth, bool alongY) {
  const float b1 = 1.0f - std::ldexp(1.0f, -23), b2 = 2.0f - std::ldexp(1.0f, -23);
  const int W = 12, H = 12;
  Source<T> s = zero_source<T>(lay, W, H);
  for (int yy = 0; yy < H; ++yy)
    for (int xx = 0; xx < W; ++xx) put<T>(s, lay, xx, yy, T(10 * (alongY ? yy : xx)));
  // Across the ramp: 0 and 11 (border), 5 (interior for Catmull-Rom).
  const std::vector<float> along = {b1, b1, b1, b2, b2, b2}, across = {0.0f, 5.0f, 11.0f, 0.0f, 5.0f, 11.0f};
  std::vector<Real<T>> xs, ys;
  for (size_t i = 0; i < along.size(); ++i) {
    xs.push_back(Real<T>(alongY ? across[i] : along[i]));
    ys.push_back(Real<T>(alongY ? along[i] : across[i]));
  }
  const Model<T> m = run<T>(kind, smooth, lay, s, {0, 0, W - 1, H - 1, W - 1, H - 1}, xs, ys, T(3));
  for (int i = 0; i < 6; ++i)
    for (int c = 0; c < channels(lay); ++c) {
      const double want = i < 3 ? 10.0 : 20.0;
      if constexpr (std::is_floating_point_v<T>)
        EXPECT_NEAR(double(el(m, lay, i, c)), want, 1e-3) << "point " << i;
      else
        EXPECT_EQ(int(el(m, lay, i, c)), int(want)) << "point " << i;
    }
}

TEST(InterpRowsCrL3Examples, BorderTapsNearOneBelowAWholeNumber) {
  for (RK kind : {RK::CR, RK::L3})
    for (Lay lay : kLays)
      for (bool smooth : {false, true})
        for (bool alongY : {false, true}) {
          SCOPED_TRACE(testing::Message() << (kind == RK::CR ? "CR " : "L3 ") << kLayName[int(lay)]
                                          << (smooth ? " ClipS" : " Clip") << (alongY ? " along y" : " along x"));
          one_step_below<Vxa8u>(kind, lay, smooth, alongY);
          one_step_below<Vxa16u>(kind, lay, smooth, alongY);
          one_step_below<Vxa16s>(kind, lay, smooth, alongY);
          one_step_below<Vxa32f>(kind, lay, smooth, alongY);
          if (kind == RK::CR) one_step_below<Vxa64f>(kind, lay, smooth, alongY);
        }
}

// ------------------------------------------------------------ Lanczos table
TEST(InterpRowsCrL3Examples, LanczosTable) {
  const float* t = l3_table();
  for (int i = 0; i < 300; ++i) EXPECT_NEAR(double(t[i]), l3_exact(i / 100.0), 1e-7) << "entry " << i;
  EXPECT_EQ(t[300], 0.0f);
  EXPECT_EQ(t[301], 0.0f);
  const struct {
    int i;
    float v;
  } telling[] = {{0, 1.0f},           {1, 0.99981719f},   {25, 0.89006704f},  {50, 0.60792708f},
                 {75, 0.27018979f},   {100, 0.0f},        {125, -0.13287102f}, {137, -0.14725500f},
                 {150, -0.13509491f}, {175, -0.06779135f}, {200, 0.0f},        {225, 0.03002109f},
                 {231, 0.03115671f},  {250, 0.02431709f}, {275, 0.00735592f}, {299, 0.00001118f}};
  for (const auto& e : telling) EXPECT_EQ(t[e.i], e.v) << "entry " << e.i;
  for (int i = 1; i < 300; ++i) {
    if (i % 100 == 0) continue;
    EXPECT_EQ(t[i] > 0, (i / 100) % 2 == 0) << "entry " << i;
  }
}

// The six x or y weights at a fraction, read through a unit impulse in an
// otherwise zero 32f image: with the other axis whole, the result is the
// weight itself.
std::vector<float> l3_axis(bool xAxis, float f) {
  std::vector<float> w;
  for (int j = 0; j < 6; ++j) {
    Source<Vxa32f> s = zero_source<Vxa32f>(Lay::C1, 20, 20);
    if (xAxis) put<Vxa32f>(s, Lay::C1, 8 + j, 10, 1.0f);
    else put<Vxa32f>(s, Lay::C1, 10, 8 + j, 1.0f);
    const Model<Vxa32f> m = run<Vxa32f>(RK::L3, false, Lay::C1, s, {0, 0, 19, 19, 19, 19},
                                        {xAxis ? 10.0f + f : 10.0f}, {xAxis ? 10.0f : 10.0f + f}, -9.0f);
    w.push_back(m[0][0]);
  }
  return w;
}

TEST(InterpRowsCrL3Examples, LanczosAxisWeights) {
  const struct {
    float f;
    double w[6];
  } rows[] = {{0.25f, {0.030112, -0.133275, 0.892771, 0.271011, -0.067997, 0.007378}},
              {0.5f, {0.024457, -0.135870, 0.611413, 0.611413, -0.135870, 0.024457}},
              {0.75f, {0.007378, -0.067997, 0.271011, 0.892771, -0.133275, 0.030112}}};
  for (bool xAxis : {true, false}) {
    for (const auto& r : rows) {
      const std::vector<float> w = l3_axis(xAxis, r.f);
      for (int j = 0; j < 6; ++j) EXPECT_NEAR(double(w[size_t(j)]), r.w[j], 1e-6) << "f " << r.f << " tap " << j;
    }
    const std::vector<float> w0 = l3_axis(xAxis, 0.0f);
    EXPECT_EQ(w0, (std::vector<float>{0, 0, 1, 0, 0, 0}));
    // f = 0.25: every distance hits an entry exactly, so u = the entries.
    const float* t = l3_table();
    const float u[6] = {t[225], t[125], t[25], t[75], t[175], t[275]};
    const float S = xAxis ? ((u[0] + u[4]) + (u[1] + u[5])) + (u[2] + u[3]) : ((u[0] + u[2]) + (u[1] + u[3])) + (u[4] + u[5]);
    const std::vector<float> w = l3_axis(xAxis, 0.25f);
    for (int j = 0; j < 6; ++j) EXPECT_EQ(w[size_t(j)], u[j] / S);
  }
}

// Interior limits follow the image: on a 20-pixel-wide quadratic ramp x^2
// the inline block reproduces (x + 0.5)^2 at half points (x = 1.5, 17.5),
// while x = 0.5 and 18.5 reach past the image and take clamped taps.
TEST(InterpRowsCrL3Examples, InteriorLimitsFollowTheImage) {
  Source<Vxa32f> s = zero_source<Vxa32f>(Lay::C1, 20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) put<Vxa32f>(s, Lay::C1, x, y, float(x * x));
  const Model<Vxa32f> m = run<Vxa32f>(RK::CR, false, Lay::C1, s, {0, 0, 19, 19, 19, 19},
                                      {1.5f, 17.5f, 0.5f, 18.5f}, {10, 10, 10, 10}, -1.0f);
  EXPECT_EQ(m[0][0], 2.25f);
  EXPECT_EQ(m[0][1], 306.25f);
  EXPECT_EQ(m[0][2], 0.3125f);    // taps 0, 0, 1, 2 hold 0, 0, 1, 4
  EXPECT_EQ(m[0][3], 344.6875f);  // taps 17, 18, 19, 19
}

}  // namespace
