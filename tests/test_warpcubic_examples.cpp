// Worked cases of the warp rows: how each level rounds Catmull-Rom halves,
// the AVX pairing of 32f Catmull-Rom points, the 64f cubic window bounds,
// overshoot and the identity map.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/levels.h"
#include "support/warpcubic_ref.h"

namespace vxatest::warpcubic {
namespace {

const Member& find(Fam f, Ty t, Lay l) {
  for (const Member& m : members())
    if (m.fam == f && m.ty == t && m.lay == l) return m;
  throw 0;
}

// One destination row of `n` pixels from x = 0, source point (x0 + k dx, y0).
template <class T>
std::vector<T> run_row(const Member& m, int lv, const Image& s, int n, double x0, double dx, double y0, T fill) {
  Image d(m.ty, m.lay, n, 1, 0, 0);
  d.fill([&](uint8_t* p, int, int, int) { st<T>(p, fill); });
  const double c[6] = {dx, 0, x0, 0, 0, y0};
  const std::vector<int> xr = {0, n - 1};
  std::vector<float> buf(size_t(2 * n));
  m.fn[lv](s.src(), d.dst(), s.step, d.step, 0, 0, xr.data(), c, s.w - 1, s.h - 1, buf.data());
  std::vector<T> out;
  for (int x = 0; x < n; ++x) out.push_back(ld<T>(d.elem(x, 0, 0)));
  return out;
}

// Row y of a one-channel source holds `v` from column x.
template <class T>
void put_row(Image& s, int x, int y, std::initializer_list<T> v) {
  for (T e : v) st<T>(s.elem(x++, y, 0), e);
}

// A sum exactly halfway between two integers: the SSSE3 and higher levels
// round it to even inside the image (the processor's default mode), the
// SSE3 level and every border point round it up.
TEST(WarpCubicExamples, CatmullRomHalves) {
  struct Case {
    Ty ty;
    double x, y;        // source point
    int col, row;       // where the four taps start
    int v[4];
    int inner, sse3;    // SSSE3..AVX result, SSE3 result
  };
  const Case cases[] = {
      {Ty::u8, 3.5, 3, 2, 3, {1, 1, 0, 0}, 0, 1},        // 0.5 inside
      {Ty::u8, 6.5, 3, 4, 3, {0, 1, 1, 0}, 1, 1},        // 0.5, taps clamped at the right edge
      {Ty::u16, 3.5, 3, 2, 3, {0, 8, 0, 0}, 4, 5},       // 4.5 inside
      {Ty::u16, 3.5, 3, 2, 3, {0, 24, 0, 0}, 14, 14},    // 13.5 inside
      {Ty::u16, 6.5, 4, 4, 4, {0, 0, 8, 0}, 5, 5},       // 4.5, taps clamped at the right edge
      {Ty::u8, 3.5, 3, 2, 3, {0, 255, 255, 0}, 255, 255},  // overshoot
      {Ty::u8, 3.5, 3, 2, 3, {255, 0, 0, 255}, 0, 0},      // undershoot
  };
  for (const Case& k : cases) {
    const Member& m = find(Fam::CR, k.ty, Lay::C1);
    Image s(k.ty, Lay::C1, 8, 8, 0, 0, 0);
    if (k.ty == Ty::u8) put_row<uint8_t>(s, k.col, k.row, {uint8_t(k.v[0]), uint8_t(k.v[1]), uint8_t(k.v[2]), uint8_t(k.v[3])});
    else put_row<uint16_t>(s, k.col, k.row, {uint16_t(k.v[0]), uint16_t(k.v[1]), uint16_t(k.v[2]), uint16_t(k.v[3])});
    for (const Level& l : supported_levels()) {
      SCOPED_TRACE(testing::Message() << ty_name(k.ty) << " at (" << k.x << ", " << k.y << ") " << l.prefix);
      const int want = l.id == 0 ? k.sse3 : k.inner;
      if (k.ty == Ty::u8) EXPECT_EQ(run_row<uint8_t>(m, l.id, s, 1, k.x, 1, k.y, 77)[0], want);
      else EXPECT_EQ(run_row<uint16_t>(m, l.id, s, 1, k.x, 1, k.y, 77)[0], want);
    }
  }
}

// 32f at the AVX level: points go in pairs from the first column, and a pair
// with one border point sends both to the border kernel (double sums, one
// rounding); the other levels weight each interior point inline. An odd
// last point stands alone.
TEST(WarpCubicExamples, AvxPairsOf32fCatmullRom) {
  const Member& m = find(Fam::CR, Ty::f32, Lay::C1);
  std::mt19937 g(99);
  bool differs = false;
  for (int attempt = 0; attempt < 50 && !differs; ++attempt) {
    Image s(Ty::f32, Lay::C1, 9, 9, 0, 0);
    s.fill([&](uint8_t* p, int, int, int) { st<float>(p, std::uniform_real_distribution<float>(0.f, 1.f)(g)); });
    // Columns 0.6 (border), 2.33 (inside), 4.06 (inside): one pair, one alone.
    const double x0 = 0.6, dx = 1.73, y0 = 3.37;
    Image inl(Ty::f32, Lay::C1, 3, 1, 0, 0), bor(Ty::f32, Lay::C1, 3, 1, 0, 0);
    const float tx = float(x0 + dx + 1e-7) - 2.0f, ty = float(y0 + 1e-7) - 3.0f;
    cr_inline<float>(s, inl, 1, 0, 2, 3, tx, ty);
    cr_point<float>(s, bor, 1, 0, x0 + dx, y0, tx, ty);
    const float vi = ld<float>(inl.elem(1, 0, 0)), vb = ld<float>(bor.elem(1, 0, 0));
    if (vi == vb) continue;
    differs = true;
    for (const Level& l : supported_levels()) {
      SCOPED_TRACE(l.prefix);
      const std::vector<float> r = run_row<float>(m, l.id, s, 3, x0, dx, y0, -1.f);
      if (l.id == 4) EXPECT_EQ(r[1], vb);
      else if (l.id != 0) EXPECT_EQ(r[1], vi);
    }
  }
  EXPECT_TRUE(differs) << "no data separating the two paths";
}

// 64f cubic: the window -1 .. last + 1 is inclusive at the SSSE3 and higher
// levels and a point just outside keeps its pixel; the SSE3 level writes
// every point, moving the block inside the image.
TEST(WarpCubicExamples, CubicWindowOf64f) {
  const Member& m = find(Fam::C, Ty::f64, Lay::C1);
  Image s(Ty::f64, Lay::C1, 6, 6, 0, 0);
  std::mt19937 g(3);
  s.fill([&](uint8_t* p, int, int, int) { st<double>(p, double(g() % 100)); });
  const double below = std::nextafter(-1.0, -2.0), above = std::nextafter(6.0, 7.0);
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{-1.0, 2.0, true}, {below, 2.0, false}, {6.0, 2.0, true}, {above, 2.0, false},
                        {2.0, -1.0, true}, {2.0, below, false}, {2.0, 6.0, true},  {2.0, above, false}};
  for (const Case& k : cases)
    for (const Level& l : supported_levels()) {
      SCOPED_TRACE(testing::Message() << "(" << k.x << ", " << k.y << ") " << l.prefix);
      const double got = run_row<double>(m, l.id, s, 1, k.x, 1, k.y, -12345.0)[0];
      if (k.inside || l.id == 0) EXPECT_NE(got, -12345.0);
      else EXPECT_EQ(got, -12345.0);
    }
  // At -1 the taps are columns 0..3 with weights (4 - 2^-51, -6, 4, -1).
  Image one(Ty::f64, Lay::C1, 6, 6, 0, 0, 0);
  put_row<double>(one, 0, 2, {1.0, 0.0, 0.0, 0.0});
  for (const Level& l : supported_levels())
    if (l.id != 0) EXPECT_EQ(run_row<double>(m, l.id, one, 1, -1.0, 1, 2.0, 0)[0], 4.0 - std::ldexp(1.0, -51)) << l.prefix;
}

// The identity map reproduces integer images exactly, on every path.
TEST(WarpCubicExamples, IdentityReproducesIntegerImages) {
  std::mt19937 g(5);
  for (const Member& m : members()) {
    if (m.ty != Ty::u8 && m.ty != Ty::u16) continue;
    Image s(m.ty, m.lay, 7, 6, 0, 1);
    s.fill([&](uint8_t* p, int, int, int) {
      if (m.ty == Ty::u8) st<uint8_t>(p, uint8_t(g()));
      else st<uint16_t>(p, uint16_t(g()));
    });
    const double c[6] = {1, 0, 0, 0, 1, 0};
    std::vector<int> xr;
    for (int y = 0; y < 6; ++y) xr.push_back(0), xr.push_back(6);
    for (const Level& l : supported_levels()) {
      if (!m.fn[l.id]) continue;
      Image d(m.ty, m.lay, 7, 6, 0, 0);
      std::vector<float> buf(14);
      m.fn[l.id](s.src(), d.dst(), s.step, d.step, 0, 5, xr.data(), c, 6, 5, buf.data());
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
          for (int ch = 0; ch < nch(m.lay); ++ch)
            ASSERT_EQ(0, std::memcmp(d.elem(x, y, ch), s.elem(x, y, ch), size_t(esize(m.ty))))
                << member_name(m) << " " << l.prefix << " at " << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace vxatest::warpcubic
