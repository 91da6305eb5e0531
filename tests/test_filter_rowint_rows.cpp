// Integer-image row filters: every level member of every type and layout
// against the convolution it is described to compute, with the rounding of
// the path each band takes; the orders of addition bit for bit where they are
// described; argument checks, scratch sizes, thread counts, odd 16-bit steps,
// sources flush against inaccessible pages, and the exported kernels alone.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/filter_rowint_ref.h"
#include "support/guarded.h"
#include "support/teams.h"
#include "vxakit/core.h"

namespace {

using namespace vxatest::rowint;
using vxatest::GuardedImage;

std::mt19937& gen() {
  static std::mt19937 g(2026);
  return g;
}

template <class T>
T random_sample() {
  std::uniform_int_distribution<int> d(int(kMin<T>), int(kMax<T>));
  return T(d(gen()));
}

// Taps on a grid fine enough to give halves and coarse enough that every
// partial sum is exact in float: 1/8 in [-2, 2] for 8u, 1/4 for 16 bits.
template <class T>
std::vector<float> grid_kernel(int k) {
  const int q = sizeof(T) == 1 ? 8 : 4;
  std::uniform_int_distribution<int> d(-2 * q, 2 * q);
  std::vector<float> K(static_cast<size_t>(k));
  for (float& t : K) t = float(d(gen())) / float(q);
  return K;
}

template <class T>
T guard_value() {
  T v;
  std::memset(&v, vxatest::kGuardByte, sizeof(T));
  return v;
}

struct Geometry {
  int w, h, k, anchor, srcOffset, dstOffset;
};

// One entry call on grid data: every computed sample equals the exact sum
// rounded by the rule of the band's path, alpha and guards untouched.
template <class T>
::testing::AssertionResult exact_case(int lv, int lay, const Geometry& g,
                                      const std::vector<float>& K) {
  const int ch = kCh[lay];
  const int left = std::max(0, g.k - 1 - g.anchor), right = std::max(0, g.anchor);
  Source<T> src(g.w, g.h, ch, left, right, g.srcOffset, 2 * int(sizeof(T)));
  src.fill([](int64_t, int, int) { return random_sample<T>(); });
  GuardedImage<T> dst(g.w * ch, g.h, 6, g.dstOffset);
  const VxaStatus st = Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                                  VxaiSize{g.w, g.h}, K.data(), g.k, g.anchor);
  if (st != vxaStsNoErr) return ::testing::AssertionFailure() << "status " << st;
  const bool away = lv == 3 && g.w >= 8;
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x)
      for (int c = 0; c < ch; ++c) {
        const T got = rd<T>(dst.row(y) + x * ch + c);
        T want;
        if (c >= kComputed[lay]) {
          want = guard_value<T>();
        } else {
          double s = 0;
          for (int i = 0; i < g.k; ++i)
            s += double(K[size_t(i)]) * double(src.get(x + g.anchor - i, y, c));
          want = away ? round_away<T>(s) : round_even<T>(s);
        }
        if (got != want)
          return ::testing::AssertionFailure()
                 << "pixel " << x << " row " << y << " channel " << c << ": " << double(got)
                 << " want " << double(want);
      }
  return dst.guards_intact();
}

template <class T>
void exact_all() {
  const int widths[] = {1, 2, 3, 4, 5, 7, 8, 15, 16, 17, 63, 64};
  const int taps[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17};
  const int offsets[] = {0, 1, 2, 3, 5, 6, 7};
  int turn = 0;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (int w : widths)
        for (int k : taps) {
          ++turn;
          const int anchors[] = {0, k - 1, -2, k + 1, (k - 1) / 2};
          const Geometry g{w, 3, k, anchors[turn % 5], offsets[turn % 7], offsets[(turn / 7) % 7]};
          const std::vector<float> K = grid_kernel<T>(k);
          EXPECT_TRUE(exact_case<T>(lv, lay, g, K))
              << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay] << " w "
              << w << " k " << k << " anchor " << g.anchor << " offsets " << g.srcOffset << "/"
              << g.dstOffset;
        }
  }
}

TEST(FilterRowInt, ExactSumsEveryLevelTypeLayout) {
  exact_all<Vxa8u>();
  exact_all<Vxa16u>();
  exact_all<Vxa16s>();
}

// Sums that end exactly in .5 or leave the range: constant rows c times the
// middle tap t of {0, t, 0} (anchor 1). Direct paths and the buffered kernels
// (default rounding mode) round halves to even; the AVX driver, which takes
// bands of 8 pixels or more, rounds them away from zero.
struct Half {
  double c, t, even, away;
};

template <class T>
void halves(const std::vector<Half>& table) {
  for (const Half& h : table)
    for (int lv = 0; lv < 4; ++lv) {
      if (!level_supported(kLevels[lv].id)) continue;
      for (int lay = 0; lay < 4; ++lay)
        for (int w : {7, 8, 16, 40}) {
          const int ch = kCh[lay];
          Source<T> src(w, 2, ch, 1, 1, 1);
          src.fill([&](int64_t, int, int) { return T(h.c); });
          const std::vector<float> K{0.0f, float(h.t), 0.0f};
          GuardedImage<T> dst(w * ch, 2, 2, 3);
          ASSERT_EQ(Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                               VxaiSize{w, 2}, K.data(), 3, 1),
                    vxaStsNoErr);
          const double want = lv == 3 && w >= 8 ? h.away : h.even;
          for (int y = 0; y < 2; ++y)
            for (int s = 0; s < w * ch; ++s) {
              if (s % 4 == 3 && lay == 3) continue;
              ASSERT_EQ(double(rd<T>(dst.row(y) + s)), want)
                  << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay]
                  << " w " << w << " c " << h.c << " t " << h.t;
            }
          ASSERT_TRUE(dst.guards_intact());
        }
    }
}

TEST(FilterRowInt, HalvesAndSaturation) {
  halves<Vxa8u>({{5, 0.5, 2, 3},
                 {7, 0.5, 4, 4},
                 {1, 0.5, 0, 1},
                 {3, 0.5, 2, 2},
                 {255, 1.0019607843137255, 255, 255},  // 255.5
                 {255, 2.0, 255, 255},
                 {200, -0.5, 0, 0},
                 {1, -0.5, 0, 0}});
  halves<Vxa16u>({{5, 0.5, 2, 3},
                  {65535, 0.5, 32768, 32768},
                  {65535, 1.5, 65535, 65535},
                  {65535, -1.0, 0, 0},
                  {1, -0.5, 0, 0},
                  {65535, 65535.0, 65535, 65535}});  // a sum beyond 2^31
  halves<Vxa16s>({{5, 0.5, 2, 3},
                  {-5, 0.5, -2, -3},
                  {-3, 0.5, -2, -2},
                  {-1, 0.5, 0, -1},
                  {32767, 1.5, 32767, 32767},
                  {-32768, 1.5, -32768, -32768},
                  {-32767, 1.0, -32767, -32767}});
}

// The orders of addition, bit for bit: constant rows c against large taps that
// cancel to a small sum, so that partial sums lose low bits and the order
// shows in the pixels. Every SSE-level path, and the AVX direct path.
template <class T>
::testing::AssertionResult order_case(int lv, int lay, int w, int k, int offset) {
  const int ch = kCh[lay];
  const int h = 24;
  const double A = sizeof(T) == 1 ? 16000.0 : 30000.0 / k;
  std::uniform_real_distribution<double> mag(0.5 * A, A), target(0.1, 0.9);
  std::vector<float> K(static_cast<size_t>(k));
  double sum = 0;
  for (int i = 0; i + 1 < k; ++i) {
    K[size_t(i)] = float((i % 2 ? -1 : 1) * mag(gen()));
    sum += K[size_t(i)];
  }
  K[size_t(k - 1)] = float(target(gen()) - sum);
  const int anchor = k / 2;
  Source<T> src(w, h, ch, k - 1 - anchor, anchor, offset);
  std::vector<T> rowValue(static_cast<size_t>(h));
  for (T& v : rowValue) v = random_sample<T>();
  src.fill([&](int64_t, int y, int) { return rowValue[size_t(y)]; });
  GuardedImage<T> dst(w * ch, h, 4, 1);
  if (Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(), VxaiSize{w, h},
                                 K.data(), k, anchor) != vxaStsNoErr)
    return ::testing::AssertionFailure() << "status";
  float absSum = 0;
  for (float t : K) absSum += std::fabs(t);
  const bool is8u = sizeof(T) == 1;
  const float limit = std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f;
  const int64_t n = int64_t(w) * ch;
  for (int y = 0; y < h; ++y) {
    const uint8_t* F = src.at(-(k - 1 - anchor), y, 0);  // first-tap sample of the row
    bool kernel = lv < 3 && k >= 3 && w >= 16 && (is8u || !(absSum > limit));
    if (kernel && !is8u && ch < 4 && (reinterpret_cast<uintptr_t>(F) & 1)) kernel = false;
    int64_t head = 0, groups = 0;
    if (kernel) {
      const int a = int(reinterpret_cast<uintptr_t>(F) & 7);
      head = is8u ? (8 - a) & 7 : (a == 0 ? 0 : 4 - a / 2);
      groups = (n - head) / 8 * 8;
    }
    for (int64_t s = 0; s < n; ++s) {
      const int x = int(s / ch), c = int(s % ch);
      if (c >= kComputed[lay]) continue;
      std::vector<float> q(static_cast<size_t>(k));
      for (int j = 0; j < k; ++j)
        q[size_t(j)] = float(src.get(x + anchor - (k - 1) + j, y, c)) * K[size_t(k - 1 - j)];
      float S;
      if (kernel) {
        const bool inGroup = s >= head && s < head + groups;
        S = kernel_sum<T>(q, lv, ch, inGroup, inGroup && (s - head) % 8 >= 4);
      } else if (ch == 1 && x < w / 4 * 4) {
        S = ordered(q, group_order(lv, is8u),
                    reinterpret_cast<uintptr_t>(F) + uintptr_t(x / 4 * 4 + 3) * sizeof(T));
      } else {
        S = ordered(q, single_order(lv, is8u, lay));
      }
      const T got = rd<T>(dst.row(y) + s);
      const T want = round_even<T>(double(S));
      if (got != want)
        return ::testing::AssertionFailure() << (kernel ? "kernel" : "direct") << " row " << y
                                             << " sample " << s << ": " << double(got) << " want "
                                             << double(want);
    }
  }
  return dst.guards_intact();
}

template <class T>
void orders_all() {
  const int taps[] = {1, 2, 3, 5, 7, 8, 9, 11, 15, 16, 17, 20, 31, 32, 33, 40};
  int turn = 0;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (int k : taps)
        for (int w : {1, 3, 4, 5, 7, 16, 17, 33}) {
          if (lv == 3 && w >= 8) continue;  // the AVX driver keeps its own order
          ++turn;
          EXPECT_TRUE(order_case<T>(lv, lay, w, k, turn % 8))
              << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay] << " w "
              << w << " k " << k << " offset " << turn % 8;
        }
  }
}

TEST(FilterRowInt, OrdersOfAdditionBitForBit) {
  orders_all<Vxa8u>();
  orders_all<Vxa16u>();
  orders_all<Vxa16s>();
}

// Argument checks in order; nothing written, nothing allocated on an error.
struct AllocSpy {
  static inline std::vector<size_t> requests;
  static inline bool fail = false;
  static inline void* (*real)(size_t) = nullptr;
  static void* malloc_(size_t n) {
    requests.push_back(n);
    return fail ? nullptr : real(n);
  }
};

class FilterRowIntAlloc : public ::testing::Test {
 protected:
  void SetUp() override {
    AllocSpy::real = i_malloc;
    i_malloc = AllocSpy::malloc_;
    AllocSpy::requests.clear();
    AllocSpy::fail = false;
    vxaGetNumThreads(&threads_);
  }
  void TearDown() override {
    i_malloc = AllocSpy::real;
    vxaSetNumThreads(threads_);
  }
  int threads_ = 1;
};

template <class T>
void check_order() {
  const int w = 10, h = 4, k = 3;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay) {
      const int ps = kCh[lay] * int(sizeof(T));
      const int S = (w + k - 1) * ps, D = w * ps;
      Source<T> src(w, h, kCh[lay], 2, 0);
      GuardedImage<T> dst(w * kCh[lay], h, 0);
      const float K[3] = {1, 2, 1};
      struct Row {
        bool nullSrc, nullDst, nullK;
        int w, h, k, srcStep, dstStep;
        VxaStatus want;
      };
      const Row rows[] = {
          {true, false, false, w, h, k, S, D, vxaStsNullPtrErr},
          {false, true, false, 0, h, k, S, D, vxaStsNullPtrErr},  // null before size
          {false, false, true, w, h, k, 0, D, vxaStsNullPtrErr},  // null before step
          {false, false, false, 0, h, k, 0, D, vxaStsSizeErr},    // size before step
          {false, false, false, -1, h, k, S, D, vxaStsSizeErr},
          {false, false, false, w, 0, k, S, D, vxaStsSizeErr},
          {false, false, false, w, h, 0, S, D, vxaStsSizeErr},
          {false, false, false, w, h, -3, S, D, vxaStsSizeErr},
          {false, false, false, w, h, k, S - 1, D, vxaStsStepErr},
          {false, false, false, w, h, k, S, D - 1, vxaStsStepErr},
          {false, false, false, w, h, k, -S, D, vxaStsStepErr},
          {false, false, false, w, h, k, S, 0, vxaStsStepErr},
          // A span beyond 32 bits fails its step check instead of wrapping.
          {false, false, false, w, h, 0x7FFFFFF0, S, D, vxaStsStepErr},
          {false, false, false, 0x7FFFFFF0, h, 100, 0x7FFFFFFF, 0x7FFFFFFF, vxaStsStepErr},
          {false, false, false, w, h, k, S, D, vxaStsNoErr},
      };
      for (const Row& r : rows) {
        const auto before = dst.snapshot();
        AllocSpy::requests.clear();
        const VxaStatus st = Members<T>::entry(lv, lay)(
            r.nullSrc ? nullptr : src.region(), r.srcStep, r.nullDst ? nullptr : dst.data(),
            r.dstStep, VxaiSize{r.w, r.h}, r.nullK ? nullptr : K, r.k, 1);
        EXPECT_EQ(st, r.want) << Members<T>::name << " " << kLevels[lv].name << " "
                              << kLayoutName[lay] << " w " << r.w << " k " << r.k;
        if (r.want != vxaStsNoErr) {
          EXPECT_TRUE(dst.unchanged_since(before));
          EXPECT_TRUE(AllocSpy::requests.empty());
        }
      }
    }
  }
}

TEST_F(FilterRowIntAlloc, CheckOrder) {
  check_order<Vxa8u>();
  check_order<Vxa16u>();
  check_order<Vxa16s>();
}

// One block of n slices per call, whatever path the call then takes.
TEST_F(FilterRowIntAlloc, ScratchSlices) {
  struct Want {
    int lv, type, lay, w, k, threads;
    size_t floats;
  };
  const Want table[] = {
      {0, 0, 0, 10, 3, 4, 48},     // 4k per slice at the SSE levels
      {2, 1, 2, 70, 5, 1, 92},     // 16u C4: 4k + w rounded up to 4
      {1, 2, 2, 70, 5, 1, 20},     // 16s C4: 4k
      {3, 0, 1, 100, 3, 1, 1200},  // AVX 8u: 4 w ch
      {3, 1, 1, 100, 3, 2, 1200},  // AVX 16-bit: 2 w ch
      {3, 2, 0, 10, 9, 3, 60},
  };
  for (const Want& t : table) {
    if (!level_supported(kLevels[t.lv].id)) continue;
    vxaSetNumThreads(t.threads);
    AllocSpy::requests.clear();
    const int ch = kCh[t.lay];
    const std::vector<float> K(size_t(t.k), 0.25f);
    VxaStatus st;
    if (t.type == 0) {
      Source<Vxa8u> s(t.w, 2, ch, t.k, 0);
      std::vector<Vxa8u> d(size_t(t.w * ch * 2));
      st = Members<Vxa8u>::entry(t.lv, t.lay)(s.region(), s.step(), d.data(), t.w * ch,
                                              VxaiSize{t.w, 2}, K.data(), t.k, 0);
    } else if (t.type == 1) {
      Source<Vxa16u> s(t.w, 2, ch, t.k, 0);
      std::vector<Vxa16u> d(size_t(t.w * ch * 2));
      st = Members<Vxa16u>::entry(t.lv, t.lay)(s.region(), s.step(), d.data(), t.w * ch * 2,
                                               VxaiSize{t.w, 2}, K.data(), t.k, 0);
    } else {
      Source<Vxa16s> s(t.w, 2, ch, t.k, 0);
      std::vector<Vxa16s> d(size_t(t.w * ch * 2));
      st = Members<Vxa16s>::entry(t.lv, t.lay)(s.region(), s.step(), d.data(), t.w * ch * 2,
                                               VxaiSize{t.w, 2}, K.data(), t.k, 0);
    }
    ASSERT_EQ(st, vxaStsNoErr);
    ASSERT_EQ(AllocSpy::requests.size(), 1u) << kLevels[t.lv].name;
    // The allocator asks for the block plus its alignment and bookkeeping.
    EXPECT_EQ(AllocSpy::requests[0], t.floats * 4 + 40) << kLevels[t.lv].name << " w " << t.w;
  }
}

// Without a slice every band takes the direct path: halves go to even also
// on bands the AVX driver would take, and the call still succeeds.
TEST_F(FilterRowIntAlloc, NoScratchTakesTheDirectPath) {
  AllocSpy::fail = true;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay) {
      const int w = 100, ch = kCh[lay];
      Source<Vxa8u> src(w, 3, ch, 4, 4);
      src.fill([](int64_t, int, int) { return Vxa8u(5); });
      const std::vector<float> K{0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
      GuardedImage<Vxa8u> dst(w * ch, 3, 0);
      ASSERT_EQ(Members<Vxa8u>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                               VxaiSize{w, 3}, K.data(), 9, 4),
                vxaStsNoErr);
      for (int y = 0; y < 3; ++y)
        for (int s = 0; s < w * ch; ++s)
          if (!(lay == 3 && s % 4 == 3)) ASSERT_EQ(dst.row(y)[s], 2) << kLevels[lv].name;
    }
  }
}

// A band split never changes a pixel; an odd 16-bit step acts as the even
// step below it, on the threaded and the serial road alike.
// The thread count the library starts with.
int default_threads() {
  static const int n = [] {
    int saved = 1, d = 1;
    vxaGetNumThreads(&saved);
    vxaInit();
    vxaGetNumThreads(&d);
    vxaSetNumThreads(saved);
    return d;
  }();
  return n;
}

template <class T>
void threads_and_odd_steps() {
  const int w = 130, h = 70;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay) {
      // The SSE direct path (2 taps) and the fast paths (7 taps), by turns.
      const int k = (lay + lv) % 2 ? 2 : 7;
      {
        const int ch = kCh[lay];
        Source<T> src(w, h, ch, k, 0, 2, 2 * int(sizeof(T)));
        src.fill([](int64_t, int, int) { return random_sample<T>(); });
        std::vector<float> K(static_cast<size_t>(k));
        for (int i = 0; i < k; ++i) K[size_t(i)] = 0.37f * float(i + 1) - 0.9f;
        std::vector<std::vector<uint8_t>> results;
        // Thread counts 1, 2, 3 and the default (0), and four threads asked
        // for when only two or three are granted.
        const int configs[][2] = {{1, vxatest::kFullTeam}, {2, vxatest::kFullTeam},
                                  {3, vxatest::kFullTeam}, {0, vxatest::kFullTeam},
                                  {4, 2},  {4, 3}};
        for (const auto& cfg : configs) {
          const int threads = cfg[0];
          vxatest::ScopedTeamGrant grant(cfg[1]);
          for (int odd : {0, 1}) {
            if (odd && sizeof(T) == 1) continue;
            vxaSetNumThreads(threads > 0 ? threads : default_threads());
            GuardedImage<T> dst(w * ch, h, 2 * int(sizeof(T)));
            ASSERT_EQ(Members<T>::entry(lv, lay)(src.region(), src.step() + odd, dst.data(),
                                                 dst.step() + odd, VxaiSize{w, h}, K.data(), k,
                                                 0),
                      vxaStsNoErr);
            ASSERT_TRUE(dst.guards_intact());
            results.push_back(dst.snapshot());
          }
        }
        for (size_t i = 1; i < results.size(); ++i)
          ASSERT_TRUE(results[i] == results[0])
              << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay] << " k "
              << k << " run " << i;
      }
    }
  }
}

TEST_F(FilterRowIntAlloc, ThreadCountsAndOddSteps) {
  threads_and_odd_steps<Vxa8u>();
  threads_and_odd_steps<Vxa16u>();
  threads_and_odd_steps<Vxa16s>();
}

// Sources whose first read sample follows an inaccessible page, or whose
// last row ends flush against one: no path reads outside the window.
template <class T>
void guard_pages() {
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (int w : {7, 8, 15, 16, 63, 64})
        for (int k : {1, 3, 8, 13})
          for (int paged : {1, 2}) {
            const int ch = kCh[lay], h = 3, anchor = (k - 1) / 2;
            Source<T> src(w, h, ch, k - 1 - anchor, anchor, 0, 0, paged);
            src.fill([](int64_t, int, int) { return random_sample<T>(); });
            const std::vector<float> K = grid_kernel<T>(k);
            GuardedImage<T> dst(w * ch, h, 0);
            ASSERT_EQ(Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                                 VxaiSize{w, h}, K.data(), k, anchor),
                      vxaStsNoErr);
            ASSERT_TRUE(dst.guards_intact());
          }
  }
}

TEST(FilterRowInt, SourcesAgainstGuardPages) {
  guard_pages<Vxa8u>();
  guard_pages<Vxa16u>();
  guard_pages<Vxa16s>();
}

// The band workers' choice, seen through the rounding mode: the buffered
// kernels convert under the mode in force (here upwards), the direct paths
// always to nearest, ties to even. Sums of 0.5 + integer.
struct ModeGuard {
  unsigned saved = _mm_getcsr();
  explicit ModeGuard(unsigned rc) { _mm_setcsr((saved & ~0x6000u) | rc); }
  ~ModeGuard() { _mm_setcsr(saved); }
};

template <class T>
bool takes_kernel(int lv, int lay, int w, const std::vector<float>& K, int offsetBytes) {
  const int k = int(K.size()), ch = kCh[lay];
  Source<T> src(w, 2, ch, k - 1, 0, offsetBytes);
  src.fill([](int64_t, int, int) { return T(1); });
  GuardedImage<T> dst(w * ch, 2, 0);
  {
    ModeGuard up(0x4000);
    EXPECT_EQ(Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                         VxaiSize{w, 2}, K.data(), k, 0),
              vxaStsNoErr);
  }
  double s = 0;
  for (float t : K) s += t;
  const T first = rd<T>(dst.row(0));
  return double(first) == std::ceil(s) && double(first) != std::nearbyint(s);
}

TEST(FilterRowInt, SseBandWorkerChoosesItsPath) {
  for (int lv = 0; lv < 3; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay) {
      SCOPED_TRACE(testing::Message() << kLevels[lv].name << " " << kLayoutName[lay]);
      const std::vector<float> k3{0.25f, 2.0f, 0.25f};  // sum 2.5
      EXPECT_TRUE(takes_kernel<Vxa8u>(lv, lay, 16, k3, 0));
      EXPECT_FALSE(takes_kernel<Vxa8u>(lv, lay, 15, k3, 0));
      EXPECT_FALSE(takes_kernel<Vxa8u>(lv, lay, 40, {1.5f, 1.0f}, 0));
      // 16-bit: the absolute taps may add up to the type's largest value.
      EXPECT_TRUE(takes_kernel<Vxa16s>(lv, lay, 16, {10000.0f, 10000.0f, 12766.5f}, 0));
      EXPECT_FALSE(takes_kernel<Vxa16s>(lv, lay, 16, {10000.0f, 10000.5f, -12768.0f}, 0));
      EXPECT_TRUE(takes_kernel<Vxa16u>(lv, lay, 16, {40000.0f, 25532.5f, -2.0f}, 0));
      EXPECT_FALSE(takes_kernel<Vxa16u>(lv, lay, 16, {40000.0f, 25534.5f, -2.0f}, 0));
      // An odd first-tap address: one- and three-channel kernels decline.
      EXPECT_EQ(takes_kernel<Vxa16u>(lv, lay, 16, k3, 1), kCh[lay] == 4);
    }
  }
}

// The exported kernels alone.
template <class T>
void kernel_contract() {
  for (int lv = 0; lv < 3; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay) {
      SCOPED_TRACE(testing::Message() << Members<T>::name << " " << kLevels[lv].name << " "
                                      << kLayoutName[lay]);
      const KernelFn<T> kern = Members<T>::kernel(lv, lay);
      const int ch = kCh[lay], w = 20, h = 3;
      Source<T> src(w, h, ch, 4, 0, 0, 2 * int(sizeof(T)));
      src.fill([](int64_t x, int y, int c) { return T((x * 7 + y * 3 + c) & 63); });
      const float K[5] = {0.125f, 0.25f, 0.5f, 0.25f, 0.125f};
      alignas(16) float slice[64];
      auto call = [&](const T* s, int sStep, GuardedImage<T>& d, int width, int height, int k) {
        for (float& f : slice) f = 7.0f;
        return kern(s, sStep, d.data(), d.step(), width, height, K + k - 1, k, slice);
      };
      const T* F = reinterpret_cast<const T*>(src.at(-4, 0, 0));
      for (int k : {1, 2}) {  // declined before anything is written
        GuardedImage<T> d(w * ch, h, 0);
        const auto before = d.snapshot();
        EXPECT_EQ(call(F, src.step(), d, w, h, k), 0);
        EXPECT_TRUE(d.unchanged_since(before));
        for (float f : slice) EXPECT_EQ(f, 7.0f);
      }
      {  // narrower than 16 pixels or without a slice: declined, nothing written
        GuardedImage<T> d(w * ch, h, 0);
        const auto before = d.snapshot();
        EXPECT_EQ(call(F, src.step(), d, 15, h, 5), 0);
        EXPECT_EQ(kern(F, src.step(), d.data(), d.step(), w, h, K + 4, 5, nullptr), 0);
        EXPECT_TRUE(d.unchanged_since(before));
      }
      {  // height 0: done, nothing written
        GuardedImage<T> d(w * ch, h, 0);
        const auto before = d.snapshot();
        EXPECT_EQ(call(F, src.step(), d, w, 0, 5), 1);
        EXPECT_TRUE(d.unchanged_since(before));
      }
      // A whole band: the convolution of a 5-tap binomial (exact), halves to
      // even in the default mode, alpha untouched.
      GuardedImage<T> d(w * ch, h, 0);
      ASSERT_EQ(call(F, src.step(), d, w, h, 5), 1);
      for (int y = 0; y < h; ++y)
        for (int s = 0; s < w * ch; ++s) {
          const int x = s / ch, c = s % ch;
          double v = 0;
          for (int i = 0; i < 5; ++i) v += double(K[i]) * double(src.get(x - i, y, c));
          const T want = c >= kComputed[lay] ? guard_value<T>() : round_even<T>(v);
          ASSERT_EQ(rd<T>(d.row(y) + s), want) << "row " << y << " sample " << s;
        }
      EXPECT_TRUE(d.guards_intact());
      if (sizeof(T) == 2) {
        // Even pSrc, odd srcStep: row 0 is filtered, row 1 starts odd.
        GuardedImage<T> e(w * ch, h, 0);
        const int r = call(F, src.step() - 1, e, w, h, 5);
        const bool accepts = ch == 4;
        EXPECT_EQ(r, accepts ? 1 : 0);
        for (int s = 0; s < w * ch; ++s) EXPECT_EQ(rd<T>(e.row(0) + s), rd<T>(d.row(0) + s));
        if (!accepts)
          for (int s = 0; s < w * ch; ++s) EXPECT_EQ(rd<T>(e.row(1) + s), guard_value<T>());
      }
    }
  }
}

TEST(FilterRowInt, ExportedKernels) {
  kernel_contract<Vxa8u>();
  kernel_contract<Vxa16u>();
  kernel_contract<Vxa16s>();
}

}  // namespace
