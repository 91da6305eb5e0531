// Integer column filters against the reference, over type x layout x level:
// every path a band can take (AVX drivers, 8u three-row passes, 16-bit
// buffered kernels, the direct path in both orders), widths on both sides of
// every block and threshold, anchors 0, k-1, inside and negative over a
// bordered source, kernels of every tap-table slot, odd byte addresses of
// 16-bit rows, and data that makes the addition order and the rounding of
// halves visible. Whole buffers are compared, guards and alpha included.
#include <gtest/gtest.h>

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
  const std::vector<int> levels = colint_levels();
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
        const Image<T> src = make_source<T>(geo, g, d);
        const Image<T> dst = make_dest<T>(geo, g);
        const std::vector<float> K = make_kernel<T>(d, k, g);
        for (int level : levels) {
          check_call(level, geo, K, src, dst);
          if (testing::Test::HasFatalFailure()) return;
        }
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
            const Image<T> src = make_source<T>(geo, g, d);
            const Image<T> dst = make_dest<T>(geo, g);
            const std::vector<float> K = make_kernel<T>(d, k, g);
            for (int level : colint_levels()) {
              check_call(level, geo, K, src, dst);
              if (testing::Test::HasFatalFailure()) return;
            }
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
        const Image<T> src = make_source<T>(geo, g, Data::Plain);
        const Image<T> dst = make_dest<T>(geo, g);
        const std::vector<float> K = make_kernel<T>(Data::Plain, k, g);
        for (int level : colint_levels()) {
          check_call(level, geo, K, src, dst);
          if (testing::Test::HasFatalFailure()) return;
        }
      }
}

TEST(FilterColintPaths, OddSteps16u) { run_odd_steps<Vxa16u>(); }
TEST(FilterColintPaths, OddSteps16s) { run_odd_steps<Vxa16s>(); }

}  // namespace
