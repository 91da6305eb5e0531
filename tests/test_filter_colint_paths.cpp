// Integer column filters against the reference, over type x layout x level:
// every path a band can take (AVX drivers, 8u three-row passes, 16-bit
// buffered kernels, the direct path in both orders), widths on both sides of
// every block and threshold, anchors 0, k-1, inside and negative over a
// bordered source, kernels of every tap-table slot, odd byte addresses of
// 16-bit rows, and data that makes the addition order and the rounding of
// halves visible. Whole buffers are compared, guards and alpha included.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/filter_colint_ref.h"
#include "support/teams.h"
#include "vxakit/vxakit.h"

namespace {

using namespace vxatest::colint;

enum class Data { Plain, Cancel, Halves };

// Kernels and sources of one kind. Cancel: two large opposite taps over
// columns that are mostly constant, so the partial sums are large and every
// grouping leaves its own last bits in the result. Halves: taps that are
// multiples of 1/4, so exact halves are frequent.
template <class T>
std::vector<float> make_kernel(Data d, int k, std::mt19937& g) {
  std::vector<float> K(static_cast<size_t>(k));
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  if (d == Data::Halves) {
    std::uniform_int_distribution<int> q(-4, 6);
    for (float& v : K) v = float(q(g)) * 0.25f;
  } else {
    for (float& v : K) v = u(g);
    if (d == Data::Cancel && k >= 2) {
      const float big = std::is_same_v<T, Vxa8u> ? 40000.0f : 6000.0f;
      std::uniform_int_distribution<int> pick(0, k - 1);
      const int a = pick(g);
      int b = pick(g);
      if (b == a) b = (a + 1) % k;
      K[size_t(a)] = big * (1.0f + 0.37f * u(g));
      K[size_t(b)] = -K[size_t(a)];
    }
  }
  return K;
}

template <class T>
void fill_source(Image<T>& src, Data d, std::mt19937& g) {
  std::uniform_int_distribution<int> coin(0, 7);
  std::vector<T> base(size_t(src.values));
  for (T& b : base) b = random_value<T>(g);
  for (int r = src.rowMin; r <= src.rowMax; ++r)
    for (int x = 0; x < src.values; ++x) {
      T v = random_value<T>(g);
      if (d == Data::Cancel) v = coin(g) ? base[size_t(x)] : T(base[size_t(x)] ^ 1);
      if (d == Data::Halves && std::is_same_v<T, Vxa16u>) v = T(v & 0x3FFF);
      src.put(x, r, v);
    }
}

struct Geometry {
  int layout, width, height, k, anchor;
  int srcExtra, dstExtra, srcOffset, dstOffset;
};

// Runs one call at one level and compares the whole destination buffer.
template <class T>
void check_call(int level, const Geometry& geo, const std::vector<float>& K, const Image<T>& src,
                const Image<T>& dst0, bool slice = true) {
  Image<T> dst = dst0, want = dst0;
  const Call c{level, geo.layout, geo.width, geo.height, K, geo.anchor, slice};
  reference(c, src, want);
  const VxaStatus st = member_of<T>(level, geo.layout)(src.region(), src.step, dst.region(),
                                                      dst.step, {geo.width, geo.height}, K.data(),
                                                      int(K.size()), geo.anchor);
  ASSERT_EQ(st, vxaStsNoErr);
  if (dst.bytes == want.bytes) return;
  for (int y = 0; y < geo.height; ++y)
    for (int x = 0; x < dst.values; ++x)
      if (dst.get(x, y) != want.get(x, y)) {
        FAIL() << level_name(level) << " " << kLayoutName[geo.layout] << " w " << geo.width
               << " h " << geo.height << " k " << K.size() << " anchor " << geo.anchor
               << ": value " << x << " row " << y << " is " << double(dst.get(x, y))
               << ", expected " << double(want.get(x, y));
      }
  FAIL() << "bytes outside the region were written";
}

// A source, destination and kernel made for one geometry and data kind,
// then every level against the reference.
template <class T>
void check_levels(const Geometry& geo, Data d, std::mt19937& g) {
  const Image<T> src = make_source<T>(geo, g, d);
  const Image<T> dst = make_dest<T>(geo, g);
  const std::vector<float> K = make_kernel<T>(d, geo.k, g);
  for (int level : colint_levels()) {
    check_call(level, geo, K, src, dst);
    if (testing::Test::HasFatalFailure()) return;
  }
}

template <class T>
Image<T> make_source(const Geometry& geo, std::mt19937& g, Data d) {
  const int V = geo.width * channels(geo.layout);
  const int rowMin = std::min(0, geo.anchor - geo.k + 1);
  const int rowMax = std::max(geo.height - 1, geo.height - 1 + geo.anchor);
  Image<T> src(V, rowMin, rowMax, V * int(sizeof(T)) + geo.srcExtra, geo.srcOffset);
  fill_source(src, d, g);
  return src;
}

template <class T>
Image<T> make_dest(const Geometry& geo, std::mt19937& g) {
  const int V = geo.width * channels(geo.layout);
  Image<T> dst(V, 0, geo.height - 1, V * int(sizeof(T)) + geo.dstExtra, geo.dstOffset);
  for (int y = 0; y < geo.height; ++y)
    for (int x = 0; x < V; ++x) dst.put(x, y, random_value<T>(g));
  return dst;
}

template <class T>
void run_table(uint32_t seed) {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(seed);
  const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 19, 33, 63, 64};
  const int kernels[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 13, 16, 17};
  const int heights[] = {1, 2, 3, 7, 8};
  const Data kinds[] = {Data::Plain, Data::Cancel, Data::Halves};
  const int es = int(sizeof(T));
  int turn = 0;
  for (int layout = 0; layout < 4; ++layout)
    for (int w : widths)
      for (int k : kernels) {
        ++turn;
        const int anchors[] = {0, k - 1, -2, k / 2};
        const int anchor = anchors[turn % 4];
        const Data d = kinds[(turn / 4) % 3];
        std::uniform_int_distribution<int> extra(0, 5), off(0, 15);
        const Geometry geo{layout,        w,          heights[turn % 5], k, anchor,
                           extra(g) * es, extra(g) * es, off(g),         off(g)};
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        check_levels<T>(geo, d, g);
        if (testing::Test::HasFatalFailure()) return;
      }
}

TEST(FilterColintPaths, Table8u) { run_table<Vxa8u>(11); }
TEST(FilterColintPaths, Table16u) { run_table<Vxa16u>(12); }
TEST(FilterColintPaths, Table16s) { run_table<Vxa16s>(13); }

// Widths on both sides of the 16-value threshold of the SSE buffered paths
// and of the 8/16 blocks of the AVX entries, with every anchor.
template <class T>
void run_thresholds() {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(5);
  for (int layout = 0; layout < 4; ++layout)
    for (int w : {7, 8, 15, 16, 63, 64, 300})
      for (int k : {3, 5, 7, 9, 15, 33})
        for (int anchor : {0, k - 1, -1, -3})
          for (Data d : {Data::Cancel, Data::Halves}) {
            const Geometry geo{layout, w, 5, k, anchor, 2 * int(sizeof(T)), 0, 3, 1};
            check_levels<T>(geo, d, g);
            if (testing::Test::HasFatalFailure()) return;
          }
}

TEST(FilterColintPaths, Thresholds8u) { run_thresholds<Vxa8u>(); }
TEST(FilterColintPaths, Thresholds16u) { run_thresholds<Vxa16u>(); }
TEST(FilterColintPaths, Thresholds16s) { run_thresholds<Vxa16s>(); }

// Exact halves: 5 * 0.5 = 2.5 gives 2 at the SSE levels and 3 at the AVX
// level; -2.5 (16s) gives -2 and -3; saturation at both ends.
TEST(FilterColintPaths, HalvesAndSaturation) {
  vxatest::ScopedThreads one(1);
  for (int level : colint_levels()) {
    SCOPED_TRACE(level_name(level));
    const bool avx = level == 4;
    for (int k : {1, 3, 9}) {
      std::vector<float> K(size_t(k), 0.0f);
      K[0] = 0.5f;
      Vxa8u s8[40 * 12] = {};
      Vxa16s s16[40 * 12] = {};
      for (int i = 0; i < 40 * 12; ++i) {
        s8[i] = 5;
        s16[i] = -5;
      }
      Vxa8u d8[40 * 3];
      Vxa16s d16[40 * 3];
      // anchor 0: window rows reach k - 1 rows above; start k - 1 rows down.
      ASSERT_EQ(member_of<Vxa8u>(level, C1)(s8 + 40 * (k - 1), 40, d8, 40, {40, 3}, K.data(), k, 0),
                vxaStsNoErr);
      ASSERT_EQ(member_of<Vxa16s>(level, C1)(s16 + 40 * (k - 1), 80, d16, 80, {40, 3}, K.data(), k,
                                             0),
                vxaStsNoErr);
      for (int i = 0; i < 40 * 3; ++i) {
        ASSERT_EQ(d8[i], avx ? 3 : 2) << i;
        ASSERT_EQ(d16[i], avx ? -3 : -2) << i;
      }
      K[0] = 1000.0f;
      Vxa16u s16u[40 * 12];
      for (auto& v : s16u) v = 100;
      Vxa16u d16u[40 * 3];
      ASSERT_EQ(member_of<Vxa16u>(level, C1)(s16u + 40 * (k - 1), 80, d16u, 80, {40, 3}, K.data(),
                                             k, 0),
                vxaStsNoErr);
      ASSERT_EQ(member_of<Vxa8u>(level, AC4)(s8 + 40 * (k - 1), 40, d8, 40, {10, 3}, K.data(), k, 0),
                vxaStsNoErr);
      for (int i = 0; i < 40 * 3; ++i) {
        ASSERT_EQ(d16u[i], 65535) << i;
        if (i % 4 != 3) ASSERT_EQ(d8[i], 255) << i;
        else ASSERT_EQ(d8[i], avx ? 3 : 2) << i;  // alpha kept from before
      }
      K[0] = -1000.0f;
      ASSERT_EQ(member_of<Vxa16u>(level, C1)(s16u + 40 * (k - 1), 80, d16u, 80, {40, 3}, K.data(),
                                             k, 0),
                vxaStsNoErr);
      for (int i = 0; i < 40 * 3; ++i) ASSERT_EQ(d16u[i], 0) << i;
    }
  }
}

// 16-bit rows move by the byte step halved to whole elements: with odd
// steps the window top, the rows and the destination rows all move by the
// step less one byte (one band, so band starts do not come into it).
template <class T>
void run_odd_steps() {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(9);
  for (int layout = 0; layout < 4; ++layout)
    for (int k : {2, 3, 5, 9})
      for (int anchor : {0, k - 1, -2}) {
        const int w = 20;
        const Geometry geo{layout, w, 6, k, anchor, 5, 3, 1, 2};
        check_levels<T>(geo, Data::Plain, g);
        if (testing::Test::HasFatalFailure()) return;
      }
}

TEST(FilterColintPaths, OddSteps16u) { run_odd_steps<Vxa16u>(); }
TEST(FilterColintPaths, OddSteps16s) { run_odd_steps<Vxa16s>(); }

// 8u passes of the SSE levels over widths around every strip of columns they
// may use (64, 16 and a last part of a strip), heights around the rows
// fetched ahead, kernel heights on both sides of 9 and of 32, odd byte
// addresses; compared with the reference at every level.
TEST(FilterColintPaths, Strips8u) {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(21);
  const int widthsC1[] = {16, 17, 31, 32, 47, 63, 65, 79, 80, 81, 127, 128, 129, 143, 193, 257};
  const int widthsAC4[] = {4, 5, 15, 16, 17, 20, 33, 48};
  const int kernels[] = {3, 4, 5, 6, 7, 8, 9, 10, 31, 32, 33};
  const int heights[] = {1, 2, 4, 6, 7, 13};
  int turn = 0;
  for (int layout : {int(C1), int(AC4)}) {
    const int* ws = layout == C1 ? widthsC1 : widthsAC4;
    const int nw = layout == C1 ? 16 : 8;
    for (int wi = 0; wi < nw; ++wi)
      for (int k : kernels) {
        ++turn;
        const int anchor = turn % 3 == 0 ? k - 1 : turn % 3 == 1 ? k / 2 : -1;
        const Data d = turn % 2 ? Data::Halves : Data::Cancel;
        const Geometry geo{layout, ws[wi], heights[turn % 6], k, anchor, turn % 4, turn % 3,
                           turn % 2, (turn / 2) % 2};
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        check_levels<Vxa8u>(geo, d, g);
        if (testing::Test::HasFatalFailure()) return;
      }
  }
}

// Ties to even with saturation, for a float the sums left, whatever the
// MXCSR rounding mode (floor and the difference are exact in double).
Vxa8u to_8u_even(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  const double f = std::floor(double(v)), r = double(v) - f;
  const double n = r > 0.5 || (r == 0.5 && std::fmod(f, 2.0) != 0.0) ? f + 1.0 : f;
  return Vxa8u(n);
}

// The 8u passes of the SSE levels form their sums in the caller's rounding
// mode and round them to even whatever that mode is, as the float-row
// conversion they end with does: under round toward zero, up and down the
// result is the sequential sum in that mode, rounded half to even.
TEST(FilterColintPaths, CallersRoundingMode8u) {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(23);
  const unsigned modes[] = {_MM_ROUND_TOWARD_ZERO, _MM_ROUND_UP, _MM_ROUND_DOWN};
  for (int level : colint_levels()) {
    if (level == 4) continue;  // the AVX drivers round half away from zero
    for (unsigned mode : modes)
      for (int layout : {int(C1), int(C3), int(AC4)})
        for (int k : {3, 7, 12, 33})
          for (int w : {16, 95, 200}) {
            const Geometry geo{layout, w, 5, k, k / 2, 1, 2, 1, 0};
            const Image<Vxa8u> src = make_source<Vxa8u>(geo, g, Data::Plain);
            Image<Vxa8u> dst = make_dest<Vxa8u>(geo, g), want = dst;
            std::vector<float> K = make_kernel<Vxa8u>(Data::Plain, k, g);
            for (float& t : K) t *= 0.75f;  // sums inside 0 .. 255 now and then
            const unsigned saved = _mm_getcsr();
            _mm_setcsr((saved & ~0x6000u) | mode);
            for (int y = 0; y < geo.height; ++y)
              for (int x = 0; x < w * channels(layout); ++x) {
                if (layout == AC4 && x % 4 == 3) continue;
                float v = 0.0f;
                for (int i = 0; i < k; ++i)
                  v += float(src.get(x, y + geo.anchor - k + 1 + i)) * K[size_t(k - 1 - i)];
                want.put(x, y, to_8u_even(v));
              }
            const VxaStatus st = member_of<Vxa8u>(level, layout)(
                src.region(), src.step, dst.region(), dst.step, {w, geo.height}, K.data(), k,
                geo.anchor);
            const unsigned after = _mm_getcsr();
            _mm_setcsr(saved);
            ASSERT_EQ(st, vxaStsNoErr);
            ASSERT_EQ(after & 0x6000u, mode) << "the caller's mode was not restored";
            ASSERT_TRUE(dst.bytes == want.bytes)
                << level_name(level) << " mode " << std::hex << mode << std::dec << " "
                << kLayoutName[layout] << " k " << k << " w " << w;
          }
  }
}

// Taps that are not numbers or that can carry a sum out of range: a NaN
// sum gives 255 and raises no invalid flag (a NaN tap times a byte is a
// quiet NaN); taps of 2^64 and above saturate as every other sum does.
TEST(FilterColintPaths, NonNumberAndHugeTaps8u) {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(29);
  const float nan = std::nanf("");
  const std::vector<std::vector<float>> kernels = {
      {0.25f, nan, 0.5f},
      {nan, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
      {1e30f, -1e30f, 0.5f, 0.25f},
      {0x1p64f, 0.5f, -0x1p64f, 0.25f, 0.125f},
      {0x1.000002p64f, 0.5f, -0.25f},
      {-3e38f, 0.5f, 0.5f, 0.5f, 0.5f},
  };
  for (int level : colint_levels()) {
    if (level == 4) continue;
    for (const std::vector<float>& K : kernels)
      for (int layout : {int(C1), int(AC4)})
        for (int w : {16, 70}) {
          const int k = int(K.size());
          const Geometry geo{layout, w, 4, k, 1, 0, 3, 0, 1};
          const Image<Vxa8u> src = make_source<Vxa8u>(geo, g, Data::Plain);
          Image<Vxa8u> dst = make_dest<Vxa8u>(geo, g), want = dst;
          bool hasNan = false;
          for (float t : K) hasNan = hasNan || std::isnan(t);
          if (hasNan) {
            for (int y = 0; y < geo.height; ++y)
              for (int x = 0; x < w * channels(layout); ++x)
                if (layout != AC4 || x % 4 != 3) want.put(x, y, 255);
          } else {
            reference(Call{level, layout, w, geo.height, K, geo.anchor, true}, src, want);
          }
          const unsigned saved = _mm_getcsr();
          _mm_setcsr(saved & ~0x3Fu);  // no flag raised yet
          const VxaStatus st = member_of<Vxa8u>(level, layout)(
              src.region(), src.step, dst.region(), dst.step, {w, geo.height}, K.data(), k,
              geo.anchor);
          const unsigned after = _mm_getcsr();
          _mm_setcsr(saved);
          ASSERT_EQ(st, vxaStsNoErr);
          if (hasNan) EXPECT_EQ(after & 0x1u, 0u) << level_name(level) << " raised invalid";
          ASSERT_TRUE(dst.bytes == want.bytes)
              << level_name(level) << " " << kLayoutName[layout] << " k " << k << " w " << w;
        }
  }
}

}  // namespace
