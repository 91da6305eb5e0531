// Worked examples of the row kernels, as tables: each row names kernels (a
// name stem and its layouts), an image, a region, points, the old destination
// value and the value each point must store in every channel, at every level
// that exports the kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "support/interp_rows_lc_case.h"

namespace {

using namespace vxatest::rows;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Roi kWhole{0, 0, -99, -99};

using Fill = std::function<double(int c, int x, int y)>;
struct Ex {
  std::string stems;  // space-separated name stems
  std::string lays;   // space-separated layouts, "all" for the six, "gen" for _C and _P
  int w, h;
  Fill fill;
  Roi roi;
  std::vector<std::pair<double, double>> pts;
  double old;
  std::vector<double> want;  // per point
};

std::vector<std::string> split(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

template <class T>
void run(const Ex& e, const Kernel& k) {
  using F = Map<T>;
  Case<T> cs(k, e.w, e.h, 3, true, 3, 3);
  for (int c = 0; c < std::max(cs.planes, cs.stride); ++c)
    for (int y = 0; y < e.h; ++y)
      for (int x = 0; x < e.w; ++x) cs.set(c, x, y, T(e.fill(c, x, y)));
  const Roi r = e.roi.xmax == -99 ? Roi{0, 0, e.w - 1, e.h - 1} : e.roi;
  for_members(k, [&](int lv) {
    std::mt19937 g(1);
    cs.make_dst(int(e.pts.size()), 1, g, false);
    cs.fill_dst(T(e.old));
    for (size_t i = 0; i < e.pts.size(); ++i) {
      cs.xm[i] = F(e.pts[i].first);
      cs.ym[i] = F(e.pts[i].second);
    }
    cs.call(lv, r, e.w - 1, e.h - 1);
    for (size_t i = 0; i < e.pts.size(); ++i)
      for (int c = 0; c < cs.n; ++c) {
        const T got = cs.out(c, int(i));
        const T want = T(e.want[i]);
        if (std::isnan(e.want[i]))
          EXPECT_TRUE(std::isnan(double(got))) << "point " << i;
        else
          EXPECT_EQ(got, want) << "point " << i << " (" << e.pts[i].first << ", " << e.pts[i].second
                               << ") channel " << c;
      }
    // The fourth element of an AC4 pixel stays.
    if (k.lay == Lay::AC4)
      for (size_t i = 0; i < e.pts.size(); ++i) EXPECT_EQ(cs.dst.get(3, int(i), 0), T(e.old));
  });
}

void run_table(const std::vector<Ex>& table) {
  for (size_t n = 0; n < table.size(); ++n) {
    const Ex& e = table[n];
    std::vector<std::string> lays = split(e.lays);
    if (e.lays == "all") lays = {"C1", "C3", "C4", "AC4", "P3", "P4"};
    if (e.lays == "gen") lays = {"C", "P"};
    for (const std::string& stem : split(e.stems))
      for (const std::string& lay : lays) {
        const Kernel& k = kernel(stem + "_" + lay);
        SCOPED_TRACE(testing::Message() << "row " << n << " " << stem << "_" << lay);
        ASSERT_FALSE(k.name.empty());
        switch (k.ty) {
          case Ty::u8: run<Vxa8u>(e, k); break;
          case Ty::u16: run<Vxa16u>(e, k); break;
          case Ty::s16: run<Vxa16s>(e, k); break;
          case Ty::f32: run<Vxa32f>(e, k); break;
          case Ty::f64: run<Vxa64f>(e, k); break;
        }
      }
  }
}

Fill cols(std::vector<double> v) {
  return [v](int, int x, int) { return v[size_t(x)]; };
}
Fill rows(std::vector<double> v) {
  return [v](int, int, int y) { return v[size_t(y)]; };
}
Fill constant(double v) {
  return [v](int, int, int) { return v; };
}
// Zero but for the listed (x, y, value) samples.
Fill samples(std::vector<std::array<double, 3>> s) {
  return [s](int, int x, int y) {
    for (const auto& t : s)
      if (int(t[0]) == x && int(t[1]) == y) return t[2];
    return 0.0;
  };
}

const char* kLinClip = "ownpi_dInterVectorClip_L_32f ownpi_dInterVectorClip_L_16u ownpi_dInterVectorClip_L_8u "
                       "ownpi_dInterVectorClip_L_64f ownpi_dInterVectorClip_L_16s";
const char* kSmoothInt = "ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16u ownpi_dInterVectorClipS_L_16s "
                         "ownpi_dInterVectorClipS_C_8u ownpi_dInterVectorClipS_C_16u ownpi_dInterVectorClipS_C_16s";
const char* kSmoothAll = "ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16u ownpi_dInterVectorClipS_L_16s "
                         "ownpi_dInterVectorClipS_L_32f ownpi_dInterVectorClipS_L_64f "
                         "ownpi_dInterVectorClipS_C_8u ownpi_dInterVectorClipS_C_16u ownpi_dInterVectorClipS_C_16s "
                         "ownpi_dInterVectorClipS_C_32f ownpi_dInterVectorClipS_C_64f";

TEST(InterpRowsLcExamples, Linear) {
  const double nanCol = kNaN;
  run_table({
      // Weight form against difference form.
      {"ownpi_dInterVectorClip_L_32f ownpi_dInterVector_L_32f", "C1", 2, 2, cols({1, 3}), kWhole, {{0.2, 0}}, 0,
       {1.4000000953674316}},
      {"ownpi_dInterVectorClip_L_32f ownpi_dInterVector_L_32f", "C3 C4 AC4 P3 P4", 2, 2, cols({1, 3}), kWhole,
       {{0.2, 0}}, 0, {1.399999976158142}},
      // The plain C1 kernel weighs the row's last pixel columns first.
      {"ownpi_dInterVector_L_32f", "C1", 2, 2, rows({0, 1}), kWhole, {{0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1}}, 0,
       {0.10000000149011612, 0.10000000149011612, 0.09999999403953552}},
      {"ownpi_dInterVectorClip_L_32f", "C1", 2, 2, rows({0, 1}), kWhole, {{0.1, 0.1}, {0.1, 0.1}, {0.1, 0.1}}, 0,
       {0.10000000149011612, 0.10000000149011612, 0.10000000149011612}},
      // A point on xmax takes column xmax; column 2 (NaN) is never read.
      {"ownpi_dInterVectorClip_L_32f", "all", 3, 2, cols({0, 10, nanCol}), Roi{0, 0, 1, 1}, {{1, 0}, {0.5, 0}, {1, 1}},
       0, {10, 5, 10}},
      {"ownpi_dInterVectorClip_L_16u ownpi_dInterVectorClip_L_8u", "all", 3, 2, cols({0, 10, 20}), Roi{0, 0, 1, 1},
       {{1, 0}, {0.5, 0}, {std::nextafter(1.0f, 2.0f), 0}}, 77, {10, 5, 77}},
      // 16u ties to even.
      {"ownpi_dInterVectorClip_L_16u ownpi_dInterVector_L_16u", "all", 2, 2, cols({0, 1}), kWhole, {{0.5, 0}}, 9, {0}},
      {"ownpi_dInterVectorClip_L_16u ownpi_dInterVector_L_16u", "all", 2, 2, cols({1, 2}), kWhole, {{0.5, 0}}, 9, {2}},
      {"ownpi_dInterVectorClip_L_16u ownpi_dInterVector_L_16u", "all", 2, 2, cols({2, 3}), kWhole, {{0.5, 0}}, 9, {2}},
      {"ownpi_dInterVectorClip_L_16u ownpi_dInterVector_L_16u", "all", 2, 2, cols({65534, 65535}), kWhole,
       {{0.5, 0}}, 9, {65534}},
      // 16u plain extrapolation wraps.
      {"ownpi_dInterVector_L_16u", "all", 2, 2, cols({0, 100}), kWhole, {{-0.5, 0}}, 9, {65486}},
      {"ownpi_dInterVector_L_16u", "all", 2, 2, cols({100, 0}), kWhole, {{1.5, 0}}, 9, {65486}},
      // 8u fixed point truncates.
      {"ownpi_dInterVectorClip_L_8u ownpi_dInterVector_L_8u", "all", 2, 2, cols({100, 101}), kWhole, {{0.5, 0}}, 9,
       {100}},
      {"ownpi_dInterVectorClip_L_8u ownpi_dInterVector_L_8u", "all", 2, 2, cols({0, 255}), kWhole,
       {{0.5, 0}, {0.25, 0}}, 9, {127, 63}},
      {"ownpi_dInterVectorClip_L_8u ownpi_dInterVector_L_8u", "all", 2, 2,
       samples({{1, 0, 1}, {0, 1, 1}, {1, 1, 1}}), kWhole, {{16200.0 / 16384, 16360.0 / 16384}}, 9, {1}},
      // The plain 8u kernels hold the fraction weight at 1.
      {"ownpi_dInterVector_L_8u", "all", 2, 2, cols({10, 20}), kWhole, {{1.5, 0}, {1, 1.75}}, 9, {20, 20}},
      // A one-column region away from the edge.
      {"ownpi_dInterVectorClip_L_8u", "all", 3, 2, cols({0, 50, 90}), Roi{1, 0, 1, 1}, {{1, 0}, {1.01, 0}, {0.99, 0}},
       9, {50, 9, 9}},
      // 16s rounding.
      {"ownpi_dInterVectorClip_L_16s", "all", 10, 2, cols({0, 1, 2, 3, -1, -2, -3, -32768, 32767, 100}),
       Roi{0, 0, 9, 1}, {{0.5, 0}, {1.5, 0}, {2.5, 0}, {4.5, 0}, {5.5, 0}, {7.5, 0}, {8.5, 0}}, 9,
       {0, 2, 2, -2, -2, 0, 16434}},
      // 64f: a point on xmax below xLast reads column xmax + 1.
      {"ownpi_dInterVectorClip_L_64f", "all", 3, 2, cols({1, 2, kInf}), Roi{0, 0, 1, 1},
       {{1, 0}, {1, 0.5}, {0.5, 0.5}}, 9, {kNaN, kNaN, 1.5}},
      {"ownpi_dInterVectorClip_L_64f", "all", 3, 2, cols({1, 2, 3}), Roi{0, 0, 1, 1}, {{1, 0}}, 9, {2}},
      {"ownpi_dInterVectorClip_L_64f", "all", 2, 2, cols({1e16, 1}), kWhole, {{1, 0}, {0, 0}}, 9, {0, 1e16}},
      // A one-pixel region at the image's first column and row (never
      // reading column or row -1).
      {kLinClip, "all", 2, 2, samples({{0, 0, 7}, {1, 0, 50}, {0, 1, 50}, {1, 1, 50}}), Roi{0, 0, 0, 0},
       {{0, 0}, {0, 0.5}, {-0.5, 0}, {std::nextafter(0.0f, 1.0f), 0}}, 99, {7, 99, 99, 99}},
      // Infinite coordinates are outside.
      {kLinClip, "all", 2, 2, constant(5), kWhole, {{kInf, 0}, {0, -kInf}, {kNaN, 0}, {0, kNaN}}, 99,
       {99, 99, 99, 99}},
  });
}

TEST(InterpRowsLcExamples, SmoothEdges) {
  const float below0 = std::nextafter(0.0f, -1.0f);
  run_table({
      // Band weights around a region of columns and rows 1 to 2.
      {kSmoothAll, "all", 4, 4, constant(10), Roi{1, 1, 2, 2},
       {{0.75, 1.5}, {0.5, 0.5}, {2.25, 1}, {0, 1.5}, {3, 0.5}, {3, 3}, {below0, 1.5}, {kNaN, 1.5}, {1.5, kNaN}},
       30, {15, 25, 15, 30, 30, 30, 30, 30, 30}},
      // The edge pixel alone, from row 0.
      {"ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16u ownpi_dInterVectorClipS_L_16s "
       "ownpi_dInterVectorClipS_L_32f ownpi_dInterVectorClipS_L_64f",
       "all", 2, 2, rows({0, 100}), kWhole, {{1.5, 0.9}, {1.5, 0}, {-0.5, 0.9}}, 50, {25, 25, 25}},
      // On the widened bound the old value returns only up to rounding.
      {"ownpi_dInterVectorClipS_L_32f", "all", 2, 2, constant(1e8), kWhole, {{-1, 0.5}}, 1, {0}},
      // A one-pixel region at the image's first column and row.
      {"ownpi_dInterVectorClipS_L_32f ownpi_dInterVectorClipS_L_64f", "all", 2, 2, samples({{0, 0, 7}}),
       Roi{0, 0, 0, 0}, {{0, 0}, {0, 0.5}, {-0.5, 0}}, 0, {7, 3.5, 3.5}},
      {"ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16s", "C1 C3 C4 AC4", 2, 2, samples({{0, 0, 7}}),
       Roi{0, 0, 0, 0}, {{0, 0}, {0, 0.5}, {-0.5, 0}}, 0, {7, 4, 4}},
      {"ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16s", "P3 P4", 2, 2, samples({{0, 0, 7}}),
       Roi{0, 0, 0, 0}, {{0, 0}, {0, 0.5}, {-0.5, 0}}, 0, {7, 3, 3}},
      // Inside: nearest, ties to even.
      {"ownpi_dInterVectorClipS_L_8u ownpi_dInterVectorClipS_L_16s", "all", 3, 2, cols({1, 2, 3}), kWhole,
       {{0.5, 0}, {1.5, 0}}, 0, {2, 2}},
      {"ownpi_dInterVectorClipS_L_16s", "all", 2, 2, cols({-3, -2}), kWhole, {{0.5, 0}}, 0, {-2}},
      // Band conversion: interleaved round, planar truncate.
      {kSmoothInt, "C1 C3 C4 AC4", 4, 4, constant(100), kWhole, {{-0.5, 1.5}}, 23, {62}},
      {kSmoothInt, "P3 P4", 4, 4, constant(100), kWhole, {{-0.5, 1.5}}, 23, {61}},
      {"ownpi_dInterVectorClipS_L_16s ownpi_dInterVectorClipS_C_16s", "C1 C3 C4 AC4", 4, 4, constant(-100), kWhole,
       {{-0.5, 1.5}}, -23, {-62}},
      {"ownpi_dInterVectorClipS_L_16s ownpi_dInterVectorClipS_C_16s", "P3 P4", 4, 4, constant(-100), kWhole,
       {{-0.5, 1.5}}, -23, {-61}},
      {kSmoothInt, "C1 C3 C4 AC4", 4, 4, constant(10), kWhole, {{-0.5, 1.5}, {3.5, 2}}, 13, {12, 12}},
      {kSmoothInt, "P3 P4", 4, 4, constant(10), kWhole, {{-0.5, 1.5}, {3.5, 2}}, 13, {11, 11}},
      {kSmoothInt, "all", 4, 4, constant(10), kWhole, {{-0.5, 1.5}}, 15, {12}},
      // Corner: w = 0.75 from the region's corner pixel.
      {kSmoothAll, "all", 4, 4, samples({{1, 1, 100}, {2, 1, 1}, {1, 2, 1}}), Roi{1, 1, 2, 2}, {{0.5, 0.5}}, 20, {40}},
      // Only y out: the edge column is x truncated.
      {kSmoothAll, "all", 5, 5, cols({0, 0, 80, 1, 1}), Roi{1, 1, 3, 3}, {{2.7, 0.5}}, 20, {50}},
  });
}

TEST(InterpRowsLcExamples, CubicWeights) {
  // A single 1 in tap column k of the one row that counts gives weight k.
  struct W {
    double x;
    int first;
    Roi roi;
    double w[4];
  };
  const Roi warp{-1, -1, 8, 4};
  const std::vector<W> ws = {
      {2.5, 1, kWhole, {-0.0625000074505806, 0.5625, 0.5625, -0.0625}},
      {6, 4, kWhole, {-std::ldexp(1.0, -25), 0, 1, 0}},
      {7, 4, kWhole, {-std::ldexp(1.0, -24), 0, 0, 1}},
      {8, 4, warp, {-1, 4, -6, 4}},
      {-0.5, 0, warp, {2.1875, -2.1875, 1.3125, -0.3125}},
      {0, 0, kWhole, {1, 0, 0, 0}},
      {3, 2, kWhole, {0, 1, 0, 0}},
  };
  std::vector<Ex> table;
  for (const W& w : ws)
    for (int k = 0; k < 4; ++k)
      table.push_back({"ownpi_dInterVectorClip_C_32f", "gen", 8, 4, samples({{double(w.first + k), 1, 1}}), w.roi,
                       {{w.x, 1}}, 5, {w.w[k]}});
  run_table(table);
}

TEST(InterpRowsLcExamples, Cubic) {
  const char* c16u = "ownpi_dInterVectorClip_C_16u ownpi_dInterVectorClipS_C_16u";
  const char* c16s = "ownpi_dInterVectorClip_C_16s ownpi_dInterVectorClipS_C_16s";
  const char* c8u = "ownpi_dInterVectorClip_C_8u ownpi_dInterVectorClipS_C_8u";
  Fill exact = [](int c, int x, int y) { return 100.0 * y + 10.0 * x + c; };
  std::vector<Ex> t = {
      // 8u fixed point: half up, saturation, index ties to even.
      {"ownpi_dInterVectorClip_C_8u", "all", 4, 4, cols({0, 0, 255, 255}), kWhole, {{1.5, 1}}, 9, {128}},
      {c8u, "all", 4, 4, cols({0, 255, 255, 255}), kWhole, {{1.5, 1}}, 9, {255}},
      {c8u, "all", 4, 4, cols({255, 0, 0, 0}), kWhole, {{1.5, 1}}, 9, {0}},
      {"ownpi_dInterVectorClip_C_8u", "all", 6, 5, samples({{1, 2, 121}, {2, 2, 66}, {3, 2, 189}, {4, 2, 242}}), kWhole,
       {{2.5791015625, 2}}, 9, {131}},
      // Taps may leave the region, never the image.
      {"ownpi_dInterVectorClip_C_8u", "all", 8, 4, cols({0, 0, 0, 0, 0, 0, 0, 0}), Roi{2, 0, 3, 3}, {{2.5, 1}, {1.9, 1}},
       9, {0, 9}},
      // 64f: the last two columns, paired against sequential sums, overshoot.
      {"ownpi_dInterVectorClip_C_64f ownpi_dInterVectorClipS_C_64f", "all", 4, 4, cols({1000, 0, 1, 0}), kWhole,
       {{0, 1}, {1, 1}, {2, 1}, {3, 1}}, 9, {1000, 0, 1.0000000000000555, 1.1102230246251565e-13}},
      {"ownpi_dInterVectorClip_C_64f ownpi_dInterVectorClipS_C_64f", "C1 P3 P4", 4, 4, cols({1, 2, 3, 5}), kWhole,
       {{1.7, 1}}, 9, {2.6405}},
      {"ownpi_dInterVectorClip_C_64f ownpi_dInterVectorClipS_C_64f", "C3 C4 AC4", 4, 4, cols({1, 2, 3, 5}), kWhole,
       {{1.7, 1}}, 9, {2.6405000000000003}},
      {"ownpi_dInterVectorClip_C_64f", "all", 4, 4, cols({0, 1, 1, 1}), kWhole, {{1.5, 1}}, 9, {1.0625}},
      // 16u and 16s per layout.
      {c16u, "all", 6, 5, exact, kWhole, {{2, 2}, {0, 0}, {5, 4}}, 9, {}},
      {c16u, "all", 6, 5, samples({{1, 3, 8}}), kWhole, {{1.0, 0.5}}, 9, {0}},
      {c16u, "all", 6, 5, samples({{1, 3, 24}}), kWhole, {{1.0, 0.5}}, 9, {2}},
      {c16u, "all", 6, 5, samples({{1, 3, 40}}), kWhole, {{1.0, 0.5}}, 9, {2}},
      {c16s, "all", 6, 5, samples({{1, 3, -8}}), kWhole, {{1.0, 0.5}}, 9, {0}},
      {c16s, "all", 6, 5, samples({{1, 3, -24}}), kWhole, {{1.0, 0.5}}, 9, {-2}},
      {c16u, "all", 6, 5, samples({{2, 3, 65535}, {4, 3, 24}}), kWhole, {{4.0, 0.5}}, 9, {1}},
      {c16u, "all", 6, 5, samples({{4, 3, 24}}), kWhole, {{4.0, 0.5}}, 9, {2}},
      {c16u, "all", 6, 5, cols({0, 65535, 65535, 0, 0, 0}), kWhole, {{1.5, 1.0}}, 9, {65535}},
      {c16u, "all", 6, 5, cols({65535, 0, 0, 0, 0, 0}), kWhole, {{1.5, 1.0}}, 9, {0}},
      {c16s, "all", 6, 5, cols({0, 32767, 32767, 0, 0, 0}), kWhole, {{1.5, 1.0}}, 9, {32767}},
      {c16s, "all", 6, 5, cols({0, -32768, -32768, 0, 0, 0}), kWhole, {{1.5, 1.0}}, 9, {-32768}},
      {c16u, "C1 P3 P4", 6, 5, samples({{1, 0, 30543}, {1, 1, 15767}, {1, 2, 26206}, {1, 3, 198}}), kWhole,
       {{1.0, 0.875}}, 9, {14971}},
      {c16u, "C3 C4 AC4", 6, 5, samples({{1, 0, 30543}, {1, 1, 15767}, {1, 2, 26206}, {1, 3, 198}}), kWhole,
       {{1.0, 0.875}}, 9, {14970}},
      {"ownpi_dInterVectorClip_C_16u", "all", 6, 5, cols({1000, 1000, 0, 0, 0, 0}), Roi{1, 1, 2, 2},
       {{1.5, 1.0}, {0.5, 1.0}}, 9, {500, 9}},
      {"ownpi_dInterVectorClip_C_16u", "C1", 6, 5, samples({{1, 0, 58954}, {1, 1, 47746}, {1, 2, 43822}, {1, 3, 18593}}),
       kWhole, {{1.0, 0.125}}, 9, {56178}},
      {"ownpi_dInterVectorClip_C_16u", "gen", 6, 5,
       samples({{1, 0, 58954}, {1, 1, 47746}, {1, 2, 43822}, {1, 3, 18593}}), kWhole, {{1.0, 0.125}}, 9, {56177}},
      // Smooth-edge cubic: the last two columns, sum orders, 16s overshoot.
      {"ownpi_dInterVectorClipS_C_32f", "all", 8, 4, samples({{4, 1, 1000}, {7, 1, 1}}), kWhole,
       {{7, 1}, {6, 1}, {5, 1}}, 9, {0.9999403953552246, -2.9802322387695312e-05, 0}},
      {"ownpi_dInterVectorClipS_C_64f", "all", 8, 4, samples({{4, 1, 1000}, {7, 1, 1}}), kWhole,
       {{7, 1}, {6, 1}, {5, 1}}, 9, {1.000000000000111, 5.551115123125783e-14, 0}},
      {"ownpi_dInterVectorClipS_C_16s", "all", 8, 4, samples({{4, 1, 1000}, {7, 1, 1}}), kWhole,
       {{7, 1}, {6, 1}, {5, 1}}, 9, {1, 0, 0}},
      {"ownpi_dInterVectorClipS_C_16s", "all", 4, 4, cols({-32768, 32767, 32767, -32768}), kWhole, {{1.5, 1}}, 9,
       {32767}},
      {"ownpi_dInterVectorClipS_C_16s", "all", 4, 4, cols({32767, -32768, -32768, 32767}), kWhole, {{1.5, 1}}, 9,
       {-32768}},
  };
  // Exact samples: 220 + k, k, 450 + k in channel k: the channel-dependent
  // rows run one channel at a time below.
  t[9].want = {};
  std::vector<Ex> table;
  for (Ex& e : t)
    if (!e.want.empty()) table.push_back(e);
  const Fill order = [](int, int x, int y) {
    static const double v[4][4] = {{4, 0, 1, 9}, {1, 6, 1, 4}, {6, 1, 0, 0}, {3, 3, 0, 7}};
    return v[y][x];
  };
  table.push_back({"ownpi_dInterVectorClipS_C_32f", "C1 P3 P4", 4, 4, order, kWhole, {{0.1, 0.1}}, 9,
                   {2.9319088459014893}});
  table.push_back({"ownpi_dInterVectorClipS_C_32f", "C3 C4 AC4", 4, 4, order, kWhole, {{0.1, 0.1}}, 9,
                   {2.9319090843200684}});
  run_table(table);

  // Integer points reproduce the source exactly, 8u in fixed point
  // everywhere in the image, the others wherever the taps' weights are
  // exact (first column and interior).
  for (const char* stem : {"ownpi_dInterVectorClip_C_8u", "ownpi_dInterVectorClip_C_16u", "ownpi_dInterVectorClipS_C_16u",
                           "ownpi_dInterVectorClip_C_16s"})
    for (int c = 0; c < 3; ++c) {
      std::vector<std::pair<double, double>> pts = {{2, 2}, {0, 0}, {5, 4}};
      std::vector<double> want = {220.0 + c, double(c), 450.0 + c};
      if (std::string(stem).find("8u") != std::string::npos)
        for (double& v : want) v = std::fmod(v, 256.0);
      Fill f = [c](int, int x, int y) { return std::fmod(100.0 * y + 10.0 * x + c, 256.0); };
      if (std::string(stem).find("8u") == std::string::npos)
        f = [c](int, int x, int y) { return 100.0 * y + 10.0 * x + c; };
      run_table({{stem, "all", 6, 5, f, kWhole, pts, 9, want}});
    }
}

}  // namespace
