// Remap with smooth edges and linear, cubic, Catmull-Rom or Lanczos
// interpolation: every type, layout and level against the scalar reference
// (the SSE3-level frame and interiors, the smooth-edge row kernel of each
// slot above it), the worked band values and rounding rules of each level,
// the 8u fixed point on sources beyond 32768 pixels, where the smooth
// interior equals the plain one, and the public one-channel functions.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "support/levels.h"
#include "support/remap_smooth_ref.h"
#include "vxakit/core.h"

namespace {

using namespace vxatest::remap;
namespace ip = vxatest::interp;

constexpr int kKinds[4] = {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC, VXAI_INTERP_CATMULLROM, VXAI_INTERP_LANCZOS};

// Points mostly in and around the region and its band, with whole, half and
// boundary coordinates, NaN and points just past the band.
template <class T>
void band_maps(Maps<T>& m, const Roi& r, int W, int H, std::mt19937& g) {
  using F = Map<T>;
  std::uniform_real_distribution<double> ux(r.xmin - 1.6, r.xmax + 1.6), uy(r.ymin - 1.6, r.ymax + 1.6);
  std::uniform_real_distribution<double> wx(-2.0, W + 1.0), wy(-2.0, H + 1.0);
  std::uniform_int_distribution<int> pick(0, 19);
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      F x = F(ux(g)), y = F(uy(g));
      switch (pick(g)) {
        case 0: x = F(wx(g)); y = F(wy(g)); break;
        case 1: x = F(std::floor(double(x))); break;
        case 2: x = F(r.xmin - 1); break;
        case 3: y = F(r.ymax + 1); break;
        case 4: x = std::nextafter(F(r.xmax + 1), F(1e9)); break;
        case 5: x = F(std::floor(double(x))) + F(0.5); y = F(std::floor(double(y))) + F(0.5); break;
        case 6: x = std::numeric_limits<F>::quiet_NaN(); break;
        case 7: y = std::numeric_limits<F>::quiet_NaN(); x = F(r.xmin) - F(0.5); break;
        case 8: x = F(r.xmax); y = F(r.ymin); break;
        case 9: x = F(W - 1); y = F(H - 1); break;
        case 10: x = std::nextafter(F(r.xmin), F(-1e9)); break;
        default: break;
      }
      m.set(j, i, x, y);
    }
}

// Points in the band on one axis only: the other coordinate lies inside the
// region (these blend the edge pixel of the one axis).
template <class T>
void one_axis_band_maps(Maps<T>& m, const Roi& r, int, int, std::mt19937& g) {
  using F = Map<T>;
  std::uniform_real_distribution<double> inx(r.xmin, r.xmax), iny(r.ymin, r.ymax), band(0.0, 1.0);
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const double b = band(g);
      const bool low = g() % 2 == 0;
      F x = F(inx(g)), y = F(iny(g));
      if (g() % 2 == 0) x = F(low ? r.xmin - b : r.xmax + b);
      else y = F(low ? r.ymin - b : r.ymax + b);
      m.set(j, i, x, y);
    }
}

struct Case {
  int W, H, lead;
};

template <class T>
void run_case(int lv, Lay lay, int kind, const Case& cs, std::mt19937& g, bool oneAxis = false) {
  const int W = cs.W, H = cs.H, dw = 11, dh = 6;
  Image<T> src(lay, W, H, 5 * int(sizeof(T)), cs.lead, g);
  Image<T> dst(lay, dw, dh, 3 * int(sizeof(T)), cs.lead, g);
  std::uniform_int_distribution<int> ox(0, W - 1), oy(0, H - 1);
  VxaiRect roi{ox(g), oy(g), std::uniform_int_distribution<int>(1, W + 2)(g),
               std::uniform_int_distribution<int>(1, H + 2)(g)};
  if (g() % 4 == 0) roi = {0, 0, W, H};
  const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
  Maps<T> m(dw, dh, 8);
  if (oneAxis) one_axis_band_maps(m, r, W, H, g);
  else band_maps(m, r, W, H, g);
  Image<T> want = dst;
  const int interp = kind | VXAI_SMOOTH_EDGE;
  ref_smooth(lv, column(downgrade(kind, W, H)), src, want, m, r);
  const Image<T> srcBefore = src;
  const auto dptrs = dst.ptrs();
  const auto before = dptrs;
  // The maps at the case's byte offset too.
  std::vector<uint8_t> bx(m.x.size() + 8), by(m.y.size() + 8);
  std::memcpy(bx.data() + cs.lead, m.x.data(), m.x.size());
  std::memcpy(by.data() + cs.lead + 1, m.y.data(), m.y.size());
  const auto* px = reinterpret_cast<const Map<T>*>(bx.data() + cs.lead);
  const auto* py = reinterpret_cast<const Map<T>*>(by.data() + cs.lead + 1);
  ASSERT_EQ(call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv)], lay, src.ptrs(), {W, H}, src.step, roi,
                          px, m.step, py, m.step, dptrs, dst.step, {dw, dh}, interp),
            vxaStsNoErr);
  EXPECT_EQ(dptrs, before);
  EXPECT_TRUE(src == srcBefore) << "source written";
  EXPECT_TRUE(want == dst) << "kind " << kind << " " << kLayName[lay_index(lay)] << " image " << W << "x" << H
                           << " lead " << cs.lead << " roi " << roi.x << "," << roi.y << " " << roi.width << "x"
                           << roi.height;
}

template <class T>
void run_all(int seed) {
  std::mt19937 g(seed);
  const Case cases[] = {{2, 3, 0}, {3, 9, 1}, {4, 4, 0}, {5, 7, 1}, {6, 6, 0}, {7, 6, 3}, {13, 10, 1}, {19, 12, 0}};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;  // no remap code at that level
    SCOPED_TRACE(lv.prefix);
    for (Lay lay : kLays)
      for (int kind : kKinds)
        for (const Case& cs : cases)
          for (int rep = 0; rep < 2; ++rep) run_case<T>(lv.id, lay, kind, cs, g);
  }
}

TEST(RemapSmoothRows, Image8u) { run_all<Vxa8u>(11); }

// Every point in the band on one axis and inside on the other, where the
// fast interior classification must not lose a point: every level, type and
// layout, linear and cubic.
template <class T>
void run_one_axis(int seed) {
  std::mt19937 g(seed);
  const Case cases[] = {{5, 7, 1}, {13, 10, 0}, {19, 12, 3}};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    for (Lay lay : kLays)
      for (int kind : {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC})
        for (const Case& cs : cases) run_case<T>(lv.id, lay, kind, cs, g, true);
  }
}
TEST(RemapSmoothRows, BandOnOneAxis) {
  run_one_axis<Vxa32f>(21);
  run_one_axis<Vxa64f>(22);
  run_one_axis<Vxa8u>(23);
  run_one_axis<Vxa16s>(24);
}
TEST(RemapSmoothRows, Image16u) { run_all<Vxa16u>(12); }
TEST(RemapSmoothRows, Image16s) { run_all<Vxa16s>(13); }
TEST(RemapSmoothRows, Image32f) { run_all<Vxa32f>(14); }
TEST(RemapSmoothRows, Image64f) { run_all<Vxa64f>(15); }

// ------------------------------------------------------------ worked values

// Whether the band of (level, type, kind) is the SSE3-level two-product form.
bool two_product(int lv, bool is64f, int kind) { return lv == 0 || (is64f && kind == VXAI_INTERP_LANCZOS); }

TEST(RemapSmoothRows, WorkedBand64f) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (int kind : kKinds)
      for (Lay lay : kLays) {
        SCOPED_TRACE(testing::Message() << lv.prefix << " kind " << kind << " " << kLayName[lay_index(lay)]);
        const double D = 1000.0;
        auto px = [](int x, int y) { return double(100 * y + x); };
        const auto got = band_row_points<Vxa64f>(
            lv.id, lay, kind,
            {{9.0, 7.0}, {21.0, 8.0}, {21.0 + 1e-9, 8.0}, {9.75, 7.6}, {9.5, 4.5}, {15.7, 9.5}, {15.0, 3.9},
             {14.0, 10.0}, {14.99999999, 4.5}},
            D, px);
        const bool tp = two_product(lv.id, true, kind);
        auto mix = [&](double E, double w) { return tp ? D * w + E * (1 - w) : E + (D - E) * w; };
        EXPECT_EQ(got[0], D);                    // x = xmin - 1: w = 1
        EXPECT_EQ(got[1], D);                    // x = xmax + 1 exactly: processed, w = 1
        EXPECT_EQ(got[2], D);                    // just beyond: untouched
        EXPECT_EQ(got[3], mix(710.0, 0.25));     // E from column xmin, row y truncated
        EXPECT_EQ(got[4], tp ? D * 0.75 + 510.0 * 0.25 : 510.0 + (D - 510.0) * 0.75);  // corner
        EXPECT_EQ(got[5], mix(915.0, 0.5));      // below the region: row ymax, column truncated
        EXPECT_EQ(got[6], D);                    // y beyond the band
        EXPECT_EQ(got[7], mix(914.0, 1.0));      // y = ymax + 1
        EXPECT_EQ(got[8], mix(514.0, 0.5));      // edge column by plain truncation, not the 1e-7 nudge
      }
  }
}

// 8u D = 0, E = 255, w = 0.5: 128 half up at the SSE3 level; above it ties
// to even interleaved (128) and truncation planar (127). 16s D = 0, E = -3:
// -2 away from zero at the SSE3 level; -2 even interleaved, -1 planar above.
TEST(RemapSmoothRows, IntegerBandRounding) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (int kind : kKinds)
      for (Lay lay : kLays) {
        SCOPED_TRACE(testing::Message() << lv.prefix << " kind " << kind << " " << kLayName[lay_index(lay)]);
        const bool qa = lv.id == 0, pl = planar(lay);
        const auto g8 = band_row_points<Vxa8u>(lv.id, lay, kind, {{20.5f, 7.f}, {15.f, 4.5f}, {9.75f, 6.f}}, Vxa8u(0),
                                          [](int, int) { return Vxa8u(255); });
        EXPECT_EQ(int(g8[0]), qa || !pl ? 128 : 127);
        EXPECT_EQ(int(g8[1]), qa || !pl ? 128 : 127);
        // 255 * 0.75 = 191.25
        EXPECT_EQ(int(g8[2]), 191);
        const auto g16 = band_row_points<Vxa16s>(lv.id, lay, kind, {{20.5f, 7.f}, {9.5f, 9.5f}}, Vxa16s(0),
                                            [](int, int) { return Vxa16s(-3); });
        EXPECT_EQ(int(g16[0]), qa || !pl ? -2 : -1);
        // corner: e = 0.25, -0.75
        EXPECT_EQ(int(g16[1]), qa ? -1 : pl ? 0 : -1);
        const auto g16u = band_row_points<Vxa16u>(lv.id, lay, kind, {{20.5f, 7.f}}, Vxa16u(2),
                                             [](int, int) { return Vxa16u(65535); });
        // 32768.5: half up at the SSE3 level, to even interleaved, truncated planar.
        EXPECT_EQ(int(g16u[0]), qa ? 32769 : 32768);
      }
  }
}

// Interior values of the SSE3-level linear forms (worked from the fixed
// point and the truncating double form).
TEST(RemapSmoothRows, LinearInteriorValues) {
  struct Row {
    const char* what;
    float x, y;
    int a, b;  // left and right tap values of every row
    int want8u, want16;
  };
  // Source columns alternate a (even) and b (odd); the region covers all.
  const Row rows[] = {
      {"half between taps 0 and 1", 10.5f, 6.f, 0, 1, 1, 0},
      {"half between taps 0 and -1 (16s)", 10.5f, 6.f, 0, -1, -1, 0},
      {"on a tap", 12.f, 6.f, 7, 9, 7, 7},
      {"last column", 23.f, 6.f, 3, 200, 200, 200},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int W = 24, H = 12;
    auto run = [&](auto zero) {
      using T = decltype(zero);
      std::mt19937 g(5);
      Image<T> src(Lay::C1, W, H, 0, 1, g);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) src.set(x, y, 0, T(x % 2 ? row.b : row.a));
      Image<T> dst(Lay::C1, 1, 1, 0, 1, g);
      Maps<T> m(1, 1, 0);
      m.set(0, 0, Map<T>(row.x), Map<T>(row.y));
      EXPECT_EQ(call_entry<T>(entries<T>()[0][0], Lay::C1, src.ptrs(), {W, H}, src.step, {0, 0, W, H}, m.px(),
                              m.step, m.py(), m.step, dst.ptrs(), dst.step, {1, 1},
                              VXAI_INTERP_LINEAR | VXAI_SMOOTH_EDGE),
                vxaStsNoErr);
      return dst.at(0, 0, 0);
    };
    if (row.b >= 0) {
      EXPECT_EQ(int(run(Vxa8u(0))), row.want8u);
      EXPECT_EQ(int(run(Vxa16u(0))), row.want16);
    }
    EXPECT_EQ(int(run(Vxa16s(0))), row.want16);
  }
}

// SSE3 level, whole-image region: integer map points reproduce the source
// pixel with every kind, at the image's first and last columns and rows too
// (cubic evaluates its window off-centre there, Catmull-Rom and Lanczos
// clamp their taps).
TEST(RemapSmoothRows, WholePixelsAtImageEdges) {
  const int W = 24, H = 12;
  const std::vector<std::pair<float, float>> pts = {{0, 5}, {23, 5}, {7, 0}, {7, 11}, {0, 0}, {23, 11}, {1, 10}, {22, 1}, {12, 6}};
  for (int kind : kKinds)
    for (Lay lay : kLays) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " " << kLayName[lay_index(lay)]);
      std::mt19937 g(kind);
      Image<Vxa16u> src(lay, W, H, 2, 1, g);
      const int n = int(pts.size());
      Image<Vxa16u> dst(lay, n, 1, 0, 1, g);
      const Image<Vxa16u> before = dst;
      Maps<Vxa16u> m(n, 1, 0);
      for (int j = 0; j < n; ++j) m.set(j, 0, pts[size_t(j)].first, pts[size_t(j)].second);
      ASSERT_EQ(call_entry<Vxa16u>(entries<Vxa16u>()[size_t(lay_index(lay))][0], lay, src.ptrs(), {W, H}, src.step,
                                   {0, 0, W, H}, m.px(), m.step, m.py(), m.step, dst.ptrs(), dst.step, {n, 1},
                                   kind | VXAI_SMOOTH_EDGE),
                vxaStsNoErr);
      for (int j = 0; j < n; ++j)
        for (int c = 0; c < stride(lay) * planes(lay); ++c) {
          const int x = int(pts[size_t(j)].first), y = int(pts[size_t(j)].second);
          const bool alpha = lay == Lay::AC4 && c == 3;
          EXPECT_EQ(dst.at(j, 0, c), alpha ? before.at(j, 0, c) : src.at(x, y, c)) << "point " << j << " c " << c;
        }
    }
}

// ------------------------------------------------------------ wide 8u
// The SSE3-level 8u fixed point on sources of more than 32768 columns or
// rows: exact positions (no 32-bit overflow), results as the reference.
TEST(RemapSmoothRows, Wide8uSources) {
  struct Shape {
    int W, H;
  };
  for (const Shape sh : {Shape{40000, 3}, Shape{3, 40000}, Shape{70000, 2}}) {
    for (Lay lay : {Lay::C1, Lay::P3}) {
      SCOPED_TRACE(testing::Message() << sh.W << "x" << sh.H << " " << kLayName[lay_index(lay)]);
      std::mt19937 g(9);
      Image<Vxa8u> src(lay, sh.W, sh.H, 0, 1, g);
      const int n = 12;
      Image<Vxa8u> dst(lay, n, 1, 0, 1, g);
      Maps<Vxa8u> m(n, 1, 0);
      const bool wide = sh.W > sh.H;
      const int L = (wide ? sh.W : sh.H) - 1;
      const float along[n] = {float(L), float(L) - 0.5f, float(L) - 1.f, 32767.5f, 32768.f, 32768.25f,
                              39000.75f, float(L) + 0.5f, float(L) + 1.f, 1.5f, 0.f, 20000.5f};
      for (int j = 0; j < n; ++j) {
        const float a = std::min(along[j], float(L) + 1.f), b = float(j % 3) * 0.5f;
        m.set(j, 0, wide ? a : std::min(b, float(sh.W - 1)), wide ? std::min(b, float(sh.H - 1)) : a);
      }
      const VxaiRect roi{0, 0, sh.W, sh.H};
      const Roi r{0, 0, sh.W - 1, sh.H - 1};
      Image<Vxa8u> want = dst;
      ref_band(src, want, m, r, true);
      ref_linear_fixed8u(src, want, m, r);
      const auto dptrs = dst.ptrs();
      ASSERT_EQ(call_entry<Vxa8u>(entries<Vxa8u>()[size_t(lay_index(lay))][0], lay, src.ptrs(), {sh.W, sh.H},
                                  src.step, roi, m.px(), m.step, m.py(), m.step, dptrs, dst.step, {n, 1},
                                  VXAI_INTERP_LINEAR | VXAI_SMOOTH_EDGE),
                vxaStsNoErr);
      EXPECT_TRUE(want == dst);
      // The last column (row) itself.
      const int lx = wide ? L : 0, ly = wide ? 0 : L;
      EXPECT_EQ(dst.at(0, 0, 0), src.at(lx, ly, 0));
    }
  }
}

// ------------------------------------------------------------ smooth = plain
// Inside the region the SSE3-level smooth Catmull-Rom and Lanczos, cubic of
// 16s and linear of 64f give what the plain forms give, and so does 64f
// Lanczos at every level.
template <class T>
void same_inside(int kind, std::mt19937& g, int lv = 0) {
  for (Lay lay : kLays) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " " << kLayName[lay_index(lay)]);
    const int W = 15, H = 11, dw = 17, dh = 7;
    Image<T> src(lay, W, H, 3 * int(sizeof(T)), 1, g);
    Image<T> a(lay, dw, dh, 0, 1, g);
    Image<T> b = a;
    Maps<T> m(dw, dh, 0);
    const Roi r{2, 1, 12, 9};
    std::uniform_real_distribution<double> ux(r.xmin, r.xmax), uy(r.ymin, r.ymax);
    for (int i = 0; i < dh; ++i)
      for (int j = 0; j < dw; ++j) m.set(j, i, Map<T>(ux(g)), Map<T>(uy(g)));
    m.set(0, 0, Map<T>(r.xmax), Map<T>(r.ymax));
    m.set(1, 0, Map<T>(r.xmin), Map<T>(r.ymin));
    const VxaiRect roi{2, 1, 11, 9};
    auto run = [&](Image<T>& d, int interp) {
      ASSERT_EQ(call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv)], lay, src.ptrs(), {W, H}, src.step,
                              roi, m.px(), m.step, m.py(), m.step, d.ptrs(), d.step, {dw, dh}, interp),
                vxaStsNoErr);
    };
    run(a, kind);
    run(b, kind | VXAI_SMOOTH_EDGE);
    EXPECT_TRUE(a == b);
  }
}

TEST(RemapSmoothRows, SameAsPlainInside) {
  std::mt19937 g(21);
  for (int kind : {VXAI_INTERP_CATMULLROM, VXAI_INTERP_LANCZOS}) {
    same_inside<Vxa8u>(kind, g);
    same_inside<Vxa16u>(kind, g);
    same_inside<Vxa16s>(kind, g);
    same_inside<Vxa32f>(kind, g);
    same_inside<Vxa64f>(kind, g);
  }
  // 16u cubic is not among them: its plain form is the generic cubic row
  // kernel, its smooth form the cubic point kernel (the last bit differs).
  same_inside<Vxa16s>(VXAI_INTERP_CUBIC, g);
  same_inside<Vxa64f>(VXAI_INTERP_LINEAR, g);
  // Lanczos of 64f images works point by point at every level.
  for (const auto& lv : vxatest::supported_levels())
    if (lv.id != 1) same_inside<Vxa64f>(VXAI_INTERP_LANCZOS, g, lv.id);
}

// ------------------------------------------------------------ nudged indices
// Coordinates where the 1e-7 nudge decides the base index (0.99999994 gets
// index 1 and a fraction a little below 0; 1.99999988 keeps index 1), on
// whole numbers, the image's last column and row, the band and beyond,
// placed so that neighbouring points form every kind of pair (both inside,
// one in the band, one beyond or NaN) in even and odd widths.
template <class T>
void nudged_case(Lay lay, int kind, const VxaiRect& roi, int dw, std::mt19937& g) {
  using F = Map<T>;
  const int W = 9, H = 7, dh = 5;
  const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
  const F special[] = {F(0.99999994f), F(1.99999988f), F(1),        F(0.5f),    F(W - 1), F(H - 1),
                       F(W - 2) + F(0.99999994f), F(r.xmin) - F(0.25), F(r.xmax) + F(0.75), F(r.ymax + 1),
                       F(r.xmin - 2),  std::numeric_limits<F>::quiet_NaN(), F(2.5f), F(3.25f)};
  constexpr int kSpecial = int(sizeof(special) / sizeof(special[0]));
  Image<T> src(lay, W, H, 3 * int(sizeof(T)), 1, g);
  Image<T> dst(lay, dw, dh, int(sizeof(T)), 1, g);
  Maps<T> m(dw, dh, 4);
  std::uniform_int_distribution<int> pick(0, kSpecial - 1), inner(0, 3);
  for (int i = 0; i < dh; ++i)
    for (int j = 0; j < dw; ++j) {
      // Mostly the nudged values and whole numbers (inside), now and then
      // anything from the list.
      const bool any = g() % 3 == 0;
      m.set(j, i, special[any ? pick(g) : inner(g)], special[any ? pick(g) : inner(g)]);
    }
  Image<T> want = dst;
  ref_smooth(0, column(downgrade(kind, W, H)), src, want, m, r);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    Image<T> exp = dst;
    if (lv.id == 0) exp = want;
    else ref_smooth(lv.id, column(downgrade(kind, W, H)), src, exp, m, r);
    Image<T> got = dst;
    auto dp = got.ptrs();
    ASSERT_EQ(call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv.id)], lay, src.ptrs(), {W, H}, src.step,
                            roi, m.px(), m.step, m.py(), m.step, dp, got.step, {dw, dh}, kind | VXAI_SMOOTH_EDGE),
              vxaStsNoErr);
    EXPECT_TRUE(exp == got) << lv.prefix << " kind " << kind << " " << kLayName[lay_index(lay)] << " width " << dw
                            << " roi " << roi.x << "," << roi.y;
  }
}

TEST(RemapSmoothRows, NudgedIndicesInPairs) {
  std::mt19937 g(41);
  for (const VxaiRect& roi : {VxaiRect{0, 0, 9, 7}, VxaiRect{1, 1, 6, 4}})
    for (int dw : {1, 2, 7, 16})
      for (int kind : {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC})
        for (Lay lay : kLays) {
          nudged_case<Vxa32f>(lay, kind, roi, dw, g);
          nudged_case<Vxa16u>(lay, kind, roi, dw, g);
        }
}

// Inside the region the SSE3-level smooth cubic of 32f images is the cubic
// point kernel's result to the bit, also where taps are NaN or infinite (a
// NaN result only as a NaN: which operand's NaN an addition passes on is
// the compiler's choice in the kernel and may differ between builds).
TEST(RemapSmoothRows, CubicInsideIsPointKernelWithNaNTaps) {
  std::mt19937 g(43);
  const int W = 12, H = 9, dw = 23, dh = 6;
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
  for (int rep = 0; rep < 20; ++rep) {
    Image<Vxa32f> src(Lay::C1, W, H, 4, rep % 4, g);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (g() % 5 == 0) src.set(x, y, 0, specials[g() % 4]);
    Maps<Vxa32f> m(dw, dh, 0);
    std::uniform_real_distribution<float> ux(0.f, float(W - 1)), uy(0.f, float(H - 1));
    for (int i = 0; i < dh; ++i)
      for (int j = 0; j < dw; ++j) m.set(j, i, g() % 7 == 0 ? float(W - 1) : ux(g), uy(g));
    Image<Vxa32f> dst(Lay::C1, dw, dh, 0, 1, g);
    auto dp = dst.ptrs();
    ASSERT_EQ(qa_vxaiRemap_32f_C1R(src.ptrs()[0], {W, H}, src.step, {0, 0, W, H}, m.px(), m.step, m.py(), m.step,
                                   dp[0], dst.step, {dw, dh}, VXAI_INTERP_CUBIC | VXAI_SMOOTH_EDGE),
              vxaStsNoErr);
    for (int i = 0; i < dh; ++i)
      for (int j = 0; j < dw; ++j) {
        const float x = m.gx(j, i), y = m.gy(j, i);
        const int ix = int(double(x) + 1e-7), iy = int(double(y) + 1e-7);
        const int x0 = std::min(std::max(ix - 1, 0), W - 4), y0 = std::min(std::max(iy - 1, 0), H - 4);
        float want = 0.f;
        const auto* block = reinterpret_cast<const Vxa32f*>(reinterpret_cast<const uint8_t*>(src.ptrs()[0]) +
                                                            size_t(y0) * size_t(src.step) + size_t(x0) * 4);
        qa_ownpi_dInterPoint_C_Pixel_32f(block, src.step, 1, &want, 1, (x - 1.f) - float(x0), (y - 1.f) - float(y0));
        const float got = dst.at(j, i, 0);
        uint32_t a, b;
        std::memcpy(&a, &want, 4);
        std::memcpy(&b, &got, 4);
        if (std::isnan(want)) {
          EXPECT_TRUE(std::isnan(got)) << "rep " << rep << " point " << j << "," << i;
          continue;
        }
        EXPECT_EQ(a, b) << "rep " << rep << " point " << j << "," << i << " at " << x << "," << y;
      }
  }
}

// ------------------------------------------------------------ public functions
// vxaiRemap_32f_C1R and vxaiRemap_64f_C1R run their level's member (qa in
// slots 0 and 1, qc in 2 and 3), plain and smooth, at any thread count.
template <class T, class Pub>
void public_case(Pub pub, int kind, int defaultThreads, std::mt19937& g) {
  const int W = 21, H = 13, dw = 19, dh = 9;
  Image<T> src(Lay::C1, W, H, 2 * int(sizeof(T)), 1, g);
  Image<T> dst(Lay::C1, dw, dh, int(sizeof(T)), 1, g);
  Maps<T> m(dw, dh, 4);
  const Roi r{3, 2, 17, 11};
  band_maps(m, r, W, H, g);
  const VxaiRect roi{3, 2, 15, 10};
  vxatest::for_each_level([&](const vxatest::Level& lv) {
    const int member = lv.id == 1 ? 2 : lv.id;
    Image<T> want = dst;
    ASSERT_EQ(call_entry<T>(entries<T>()[0][size_t(member)], Lay::C1, src.ptrs(), {W, H}, src.step, roi, m.px(),
                            m.step, m.py(), m.step, want.ptrs(), want.step, {dw, dh}, kind),
              vxaStsNoErr);
    for (int threads : {1, 2, 3, defaultThreads}) {
      vxaSetNumThreads(threads);
      Image<T> got = dst;
      ASSERT_EQ(pub(src.ptrs()[0], {W, H}, src.step, roi, m.px(), m.step, m.py(), m.step, got.ptrs()[0], got.step,
                    {dw, dh}, kind),
                vxaStsNoErr);
      EXPECT_TRUE(got == want) << "kind " << kind << " threads " << threads;
    }
    // A failing call through the public name writes nothing.
    Image<T> got = dst;
    EXPECT_EQ(pub(src.ptrs()[0], {W, H}, src.step, roi, m.px(), 0, m.py(), m.step, got.ptrs()[0], got.step,
                  {dw, dh}, kind),
              vxaStsStepErr);
    EXPECT_TRUE(got == dst);
  });
}

TEST(RemapSmoothRows, PublicFunctions) {
  std::mt19937 g(31);
  int threads = 0;
  vxaGetNumThreads(&threads);
  for (int kind : {1, 2, 4, 6, 16}) {
    for (int smooth : {0, int(VXAI_SMOOTH_EDGE)}) {
      public_case<Vxa32f>(&vxaiRemap_32f_C1R, kind | smooth, threads, g);
      public_case<Vxa64f>(&vxaiRemap_64f_C1R, kind | smooth, threads, g);
    }
  }
  vxaSetNumThreads(threads);
}

}  // namespace
