// Remap of a large destination along a steep map, which is walked in blocks
// of rows and strips of columns: every type, layout and interpolation, plain
// and smooth edges, at every level, gives exactly what the same entry point
// gives called one destination row at a time (the plain row order), guard
// bytes, odd addresses and odd steps included. Destinations whose rows
// overlap, or that are the source itself, keep the row order's results.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/levels.h"
#include "support/remap_ref.h"

namespace {

using namespace vxatest::remap;

// A map crossing `slope` source rows a column (well over a thousand along a
// row, up and down the image), with whole and half coordinates, NaN, infinities, huge values and
// points beyond the region sprinkled in.
template <class T>
void steep_maps(Maps<T>& m, int W, int H, double slope, std::mt19937& g) {
  using F = Map<T>;
  std::uniform_int_distribution<int> pick(0, 63);
  // Up and down the source rows 3 .. H - 5, a zigzag that stays inside.
  const double x0 = 0.37 * W, P = H - 8;
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const double u = std::fmod(slope * j + 0.71 * i, 2 * P);
      F x = F(std::fmod(x0 + 0.013 * j + 0.11 * i, W - 1.0)), y = F(3.25 + (u <= P ? u : 2 * P - u));
      switch (pick(g)) {
        case 0: x = std::numeric_limits<F>::quiet_NaN(); break;
        case 1: y = std::numeric_limits<F>::infinity(); break;
        case 2: x = -std::numeric_limits<F>::infinity(); break;
        case 3: y = F(1e30); break;
        case 4: x = F(std::floor(double(x))) + F(0.5); break;
        case 5: y = F(std::floor(double(y))); break;
        case 6: y = std::nextafter(F(H - 1), F(1e9)); break;
        case 7: x = F(-0.5); break;
        default: break;
      }
      m.set(j, i, x, y);
    }
}

// The entry point called on destination row i alone (height 1).
template <class T>
VxaStatus one_row(AnyFn f, Lay lay, Image<T>& src, const VxaiRect& roi, const Maps<T>& m, std::vector<T*> d,
                  int dstStep, int dw, int i, int interp) {
  for (T*& p : d) p = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + int64_t(i) * dstStep);
  const auto* mx = reinterpret_cast<const Map<T>*>(m.x.data() + size_t(i) * m.step);
  const auto* my = reinterpret_cast<const Map<T>*>(m.y.data() + size_t(i) * m.step);
  return call_entry<T>(f, lay, src.ptrs(), {src.width, src.height}, src.step, roi, mx, m.step, my, m.step, d,
                       dstStep, {dw, 1}, interp);
}

template <class T>
void run_type(int seed) {
  std::mt19937 g(seed);
  const int W = 40, H = 1400;
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;  // no remap code at that level
    SCOPED_TRACE(lv.prefix);
    for (Lay lay : kLays) {
      for (int interp : {1, 2, 4, 6, 16, 2 | VXAI_SMOOTH_EDGE, 6 | VXAI_SMOOTH_EDGE}) {
        // Widths and slopes giving strips of 256 columns and more, over
        // one band and a part; odd leads and steps.
        const int dw = 270 + int(g() % 130), dh = 257 + int(g() % 6);
        const double slope = (H - 8) * (1.0 + 0.01 * double(g() % 60)) / dw;  // to the bottom and part way back
        const int lead = int(g() % 8);
        Image<T> src(lay, W, H, int(g() % 5) * int(sizeof(T)) + int(g() % 2), lead, g);
        Image<T> dst(lay, dw, dh, int(g() % 3), 7 - lead, g);
        Maps<T> m(dw, dh, int(g() % 3) * 4 + int(g() % 2));
        steep_maps(m, W, H, slope, g);
        VxaiRect roi{0, 0, W, H};
        if (g() % 2) roi = {int(g() % 5), int(g() % 40), W - 6, H - 45};  // over 1100 rows
        Image<T> want = dst;
        const AnyFn f = entries<T>()[size_t(lay_index(lay))][size_t(lv.id)];
        for (int i = 0; i < dh; ++i)
          ASSERT_EQ(one_row<T>(f, lay, src, roi, m, want.ptrs(), want.step, dw, i, interp), vxaStsNoErr);
        ASSERT_EQ(call_entry<T>(f, lay, src.ptrs(), {W, H}, src.step, roi, m.px(), m.step, m.py(), m.step,
                                dst.ptrs(), dst.step, {dw, dh}, interp),
                  vxaStsNoErr);
        EXPECT_TRUE(want == dst) << "interp " << interp << " layout " << kLayName[lay_index(lay)] << " width "
                                 << dw << " slope " << slope;
      }
    }
  }
}

TEST(RemapTiles, Image8u) { run_type<Vxa8u>(11); }
TEST(RemapTiles, Image16u) { run_type<Vxa16u>(12); }
TEST(RemapTiles, Image16s) { run_type<Vxa16s>(13); }
TEST(RemapTiles, Image32f) { run_type<Vxa32f>(14); }
TEST(RemapTiles, Image64f) { run_type<Vxa64f>(15); }

// Writes that later points can see keep the row order: destination rows
// overlapping one another (a step shorter than a row), and a destination
// that is the source image itself.
TEST(RemapTiles, VisibleWritesKeepTheRowOrder) {
  std::mt19937 g(16);
  const int W = 600, H = 1210, dw = 600, dh = 300;
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    for (int interp : {1, 2, 4, 2 | VXAI_SMOOTH_EDGE}) {
      Maps<Vxa8u> m(dw, dh, 0);
      steep_maps(m, W, H, 2.1, g);
      const AnyFn f = entries<Vxa8u>()[0][size_t(lv.id)];
      {
        SCOPED_TRACE("overlapping rows");
        Image<Vxa8u> src(Lay::C1, W, H, 0, 3, g);
        const int step = dw / 2 + 1;
        Image<Vxa8u> dst(Lay::C1, step, dh * 2, 0, 1, g);
        Image<Vxa8u> want = dst;
        for (int i = 0; i < dh; ++i)
          ASSERT_EQ(one_row<Vxa8u>(f, Lay::C1, src, {0, 0, W, H}, m, want.ptrs(), step, dw, i, interp), vxaStsNoErr);
        ASSERT_EQ(call_entry<Vxa8u>(f, Lay::C1, src.ptrs(), {W, H}, src.step, {0, 0, W, H}, m.px(), m.step, m.py(),
                                    m.step, dst.ptrs(), step, {dw, dh}, interp),
                  vxaStsNoErr);
        EXPECT_TRUE(want == dst) << "interp " << interp;
      }
      {
        SCOPED_TRACE("destination is the source");
        Image<Vxa8u> img(Lay::C1, W, H, 0, 5, g);
        Image<Vxa8u> want = img;
        for (int i = 0; i < dh; ++i)
          ASSERT_EQ(one_row<Vxa8u>(f, Lay::C1, want, {0, 0, W, H}, m, want.ptrs(), want.step, dw, i, interp),
                    vxaStsNoErr);
        ASSERT_EQ(call_entry<Vxa8u>(f, Lay::C1, img.ptrs(), {W, H}, img.step, {0, 0, W, H}, m.px(), m.step, m.py(),
                                    m.step, img.ptrs(), img.step, {dw, dh}, interp),
                  vxaStsNoErr);
        EXPECT_TRUE(want == img) << "interp " << interp;
      }
    }
  }
}

}  // namespace
