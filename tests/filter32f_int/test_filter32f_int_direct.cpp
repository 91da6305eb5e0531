// Convolution of integer images with float kernels: results of every
// function at every level, through the public stubs and the level members,
// against references written from the described arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <xmmintrin.h>

#include "support/filter32f_int_ref.h"

using namespace vxatest;
using namespace vxatest::f32i;

namespace {

// Small and odd widths, every kernel shape class, anchors inside, on the
// corners and outside the kernel, and regions large enough for row bands.
const Case kCases[] = {
    {1, 1, 1, 1, 0, 0},   {2, 3, 3, 3, 1, 1},   {7, 5, 3, 3, 1, 1},   {8, 4, 5, 5, 2, 2},
    {9, 3, 3, 2, 0, 0},   {15, 2, 7, 1, 6, 0},  {16, 3, 1, 7, 0, 3},  {17, 4, 4, 2, -1, 2},
    {33, 3, 5, 3, 6, -2}, {31, 2, 2, 3, 1, 1},  {257, 2, 3, 3, 1, 1}, {70, 66, 3, 3, 1, 1},
    {64, 64, 2, 2, 0, 1}, {40, 9, 7, 7, 3, 3},
};

// Every member at every supported level, and the public stub at every
// forced level, on every case.
template <class S, class D>
void exact_all(const std::vector<Entry<S, D>>& entries, int srcOff, int dstOff) {
  uint32_t seed = 1;
  for (const auto& e : entries) {
    for (const Level& l : supported_levels()) {
      if (e.members[l.id] == nullptr) continue;
      SCOPED_TRACE(l.prefix);
      for (const Case& c : kCases) expect_exact(e, e.members[l.id], c, (seed & 1) ? 8 : 2, srcOff, dstOff, seed++);
    }
    if (e.pub != nullptr)
      for_each_level([&](const Level&) {
        for (const Case& c : kCases) expect_exact(e, e.pub, c, (seed & 1) ? 8 : 2, srcOff, dstOff, seed++);
      });
  }
}

TEST(Filter32fIntExact, QuarterKernelsAgreeBitForBitEverywhere) {
  for_each_family([](const auto& entries) { exact_all(entries, 0, 0); });
}

// Rows of 16- and 32-bit images may start at any byte address.
TEST(Filter32fIntExact, OddAddresses) {
  for_each_family([](const auto& entries) { exact_all(entries, 1, 3); });
}

// The same results for every thread count: regions at and above 64 x 64 are
// split into row bands, a team of any size giving the same pixels.
TEST(Filter32fIntExact, ThreadCountInvariance) {
  int saved = 1;
  vxaGetNumThreads(&saved);
  const Case big[] = {{64, 64, 3, 3, 1, 1}, {130, 67, 5, 4, 2, 1}};
  for (int threads : {1, 2, 3, saved}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    ASSERT_EQ(vxaSetNumThreads(threads), vxaStsNoErr);
    auto run = [&](const auto& entries) {
      uint32_t seed = 77;
      for (const auto& e : entries) {
        if (e.family != Family::Main) continue;
        // The default team is the whole machine, slow to form when it is
        // busy: the public functions at the detected level suffice there.
        if (threads == saved) {
          if (e.pub != nullptr)
            for (const Case& c : big) expect_exact(e, e.pub, c, 8, 0, 0, seed++);
          continue;
        }
        for (const Level& l : supported_levels())
          if (e.members[l.id] != nullptr)
            for (const Case& c : big) expect_exact(e, e.members[l.id], c, 8, 0, 0, seed++);
        if (e.pub != nullptr)
          for_each_level([&](const Level&) {
            for (const Case& c : big) expect_exact(e, e.pub, c, 8, 0, 0, seed++);
          });
      }
    };
    run(entries_8u());
    run(entries_16s());
    run(entries_16u());
  }
  vxaSetNumThreads(saved);
}

// Kernels so wide that a window row of a strip no longer fits its float copy
// take the element-wise loops; 8-bit samples keep every sum exact.
TEST(Filter32fIntExact, KernelsWiderThanAStrip) {
  const Case wide[] = {{9, 2, 1100, 2, 3, 1}, {5, 1, 4100, 1, 4099, 0}, {70, 1, 1030, 1, 0, 0}};
  auto run = [&](const auto& entries) {
    uint32_t seed = 91;
    for (const auto& e : entries)
      for (const Level& l : supported_levels())
        if (e.members[l.id] != nullptr)
          for (const Case& c : wide) expect_exact(e, e.members[l.id], c, 4, 0, 0, seed++);
  };
  run(entries_8u());
  run(entries_8u16s());
  run(entries_8s16s());
  run(entries_8s());
}

// Whatever rounding the calling thread has set, results round to nearest
// with ties to even (exact sums, so the products do not depend on it); the
// narrow-region path alone rounds by the thread's mode.
TEST(Filter32fIntExact, AnyRoundingControlOfTheCaller) {
  struct CsrRestore {
    unsigned csr = _mm_getcsr();
    ~CsrRestore() { _mm_setcsr(csr); }
  } restore;
  const unsigned saved = restore.csr;
  const Case cases[] = {{37, 3, 3, 3, 1, 1}, {70, 66, 3, 2, 1, 0}, {6, 2, 2, 2, 0, 0}};
  for (unsigned mode : {0x2000u, 0x4000u, 0x6000u}) {
    SCOPED_TRACE(testing::Message() << "MXCSR rounding bits " << std::hex << mode);
    _mm_setcsr((saved & ~0x6000u) | mode);
    uint32_t seed = 55;
    for_each_family([&](const auto& entries) {
      for (const auto& e : entries)
        for (const Level& l : supported_levels())
          if (e.members[l.id] != nullptr)
            for (const Case& c : cases) {
              // The narrow-region blocks round by the caller's mode (their own test).
              if (path_of(e, l.id, c.w, c.kw, true) == Path::Narrow) continue;
              expect_exact(e, e.members[l.id], c, 8, 0, 0, seed++);
            }
    });
    // Exact halves of a single product: 0.5 x (2n + 1) gives the even neighbour.
    for (const Level& l : supported_levels()) {
      if (entries_8u()[0].members[l.id] == nullptr) continue;
      const int w = 40;
      Bordered<Vxa8u> src(w, 1, 1, 1, 1, 0, 0);
      for (int x = 0; x < w; ++x) src.set(x, 0, 0, Vxa8u(2 * x + 1));
      GuardedImage<Vxa8u> dst(w, 1);
      const float k = 0.5f;
      ASSERT_EQ(entries_8u()[0].members[l.id](src.origin(), src.step(), dst.data(), dst.step(),
                                              {w, 1}, &k, {1, 1}, {0, 0}),
                vxaStsNoErr);
      // The AVX driver of a wide region rounds the half away from zero.
      const bool away = path_of(entries_8u()[0], l.id, w, 1, true) == Path::AvxDriver;
      for (int x = 0; x < w; ++x) ASSERT_EQ(dst.at(x, 0), Vxa8u(away ? x + 1 : (x + 1) & ~1)) << x;
    }
  }
}

// ---------------------------------------------------------------------------
// Exact halves. Every path but the AVX drivers rounds a half to the even
// neighbour; the AVX drivers round it away from zero, so at the AVX level a
// half comes out differently in a wide region than in a narrow one.

struct Tie {
  float k0, k1;   // dst(x, y) = k1 * src(x, y) + k0 * src(x, y + 1)
  int64_t p, q;   // source rows 0 and 1 (uniform)
  int64_t even, away;
};

template <class S, class D>
std::vector<Tie> ties() {
  std::vector<Tie> t;
  const bool sgnS = std::is_signed_v<S>, sgnD = std::is_signed_v<D>;
  const int64_t maxS = std::numeric_limits<S>::max();
  t.push_back({0.5f, 1.0f, 0, 1, 0, 1});  // 0.5
  t.push_back({0.5f, 1.0f, 1, 1, 2, 2});  // 1.5
  t.push_back({0.5f, 1.0f, 2, 1, 2, 3});  // 2.5
  if (sizeof(D) == 1 && !sgnD) t.push_back({0.5f, 1.0f, 254, 1, 254, 255});
  if (sizeof(D) == 1 && sgnD) t.push_back({0.5f, 1.0f, 126, 1, 126, 127});
  if (sizeof(D) == 2 && !sgnD) t.push_back({0.5f, 1.0f, 65534, 1, 65534, 65535});
  if (sizeof(D) == 2 && sgnD && sizeof(S) == 2) t.push_back({0.5f, 1.0f, 32766, 1, 32766, 32767});
  if (sizeof(D) == 2 && sgnD && sizeof(S) == 1 && !sgnS)
    t.push_back({0.5f, 128.0f, 255, 1, 32640, 32641});  // 8u to 16s: 32640.5
  if (sizeof(D) == 4) t.push_back({0.5f, 1.0f, (int64_t(1) << 24) + 2, 1, (int64_t(1) << 24) + 2,
                                   (int64_t(1) << 24) + 3});
  if (sgnS) {
    t.push_back({0.5f, 1.0f, -1, 1, 0, -1});   // -0.5
    t.push_back({0.5f, 1.0f, -2, 1, -2, -2});  // -1.5
    t.push_back({0.5f, 1.0f, -3, 1, -2, -3});  // -2.5
  }
  (void)maxS;
  return t;
}

// Runs every tie of one function at one level through the path the region
// takes; `avxOnly` picks the cases of the AVX drivers, the others the rest.
template <class S, class D>
void tie_cases(const Entry<S, D>& e, bool avxOnly, bool buffer = true) {
  for (const Level& l : supported_levels()) {
    const Fn<S, D> fn = e.members[l.id];
    if (fn == nullptr) continue;
    for (int w : {1, 5, 7, 8, 9, 15, 16, 20}) {
      // A 3 x 2 kernel, zero but for the column of the anchor, so that the
      // row-pair driver would accept the band too.
      const float k[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
      for (const Tie& t : ties<S, D>()) {
        float kk[6];
        std::memcpy(kk, k, sizeof kk);
        kk[1] = t.k0;  // row 0, column 1: source row y + 1
        kk[4] = t.k1;  // row 1, column 1: source row y
        const Path path = path_of(e, l.id, w, 3, buffer);
        if ((path == Path::AvxDriver) != avxOnly) continue;
        SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix << " width " << w << " sum "
                                        << double(t.k1) * double(t.p) + double(t.k0) * double(t.q));
        Bordered<S> src(w, 1, e.ch, 3, 2, 1, 1);
        for (int x = -1; x <= w; ++x)
          for (int c = 0; c < e.ch; ++c) {
            src.set(x, 0, c, S(t.p));
            src.set(x, 1, c, S(t.q));
          }
        GuardedImage<D> dst(w * e.ch, 1);
        ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, 1}, kk, {3, 2}, {1, 1}),
                  vxaStsNoErr);
        const int64_t want = path == Path::AvxDriver ? t.away : t.even;
        for (int x = 0; x < w; ++x)
          for (int c = 0; c < (e.alpha ? 3 : e.ch); ++c)
            ASSERT_EQ(int64_t(dst_get(dst, x, 0, c, e.ch)), want) << "pixel " << x << " channel " << c;
      }
    }
  }
}

TEST(Filter32fIntTies, HalvesToEvenOnDirectNarrowAndRowPairPaths) {
  for_each_family([](const auto& entries) {
    for (const auto& e : entries) tie_cases(e, false);
  });
}

// Without a work buffer no region reaches the AVX drivers: halves go to the
// even neighbour at every width.
TEST(Filter32fIntTies, HalvesToEvenWithoutAWorkBuffer) {
  struct Restore {
    void* (*saved)(size_t) = i_malloc;
    ~Restore() { i_malloc = saved; }
  } restore;
  i_malloc = [](size_t) -> void* { return nullptr; };
  for_each_family([](const auto& entries) {
    for (const auto& e : entries) tie_cases(e, false, false);
  });
}

// The drivers built so far: one channel, three channels of 8- and 16-bit
// sources, four channels of 8- and 16-bit sources.
template <class S, class D>
bool avx_driver_built(const Entry<S, D>& e) {
  return e.ch == 1 || (e.ch == 3 && sizeof(S) <= 2) || (e.ch == 4 && sizeof(S) <= 2);
}

TEST(Filter32fIntTies, HalvesAwayFromZeroInTheAvxDrivers) {
  for_each_family([](const auto& entries) {
    for (const auto& e : entries)
      if (avx_driver_built(e)) tie_cases(e, true);
  });
}

// ---------------------------------------------------------------------------
// Saturation at both ends, infinities and NaN sums, on every function.

template <class S, class D>
void saturation(const Entry<S, D>& e) {
  constexpr int64_t dmax = std::numeric_limits<D>::max(), dmin = std::numeric_limits<D>::min();
  const int64_t smax = std::numeric_limits<S>::max(), smin = std::numeric_limits<S>::min();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float k;
    int64_t s, want;
    bool direct;  // only where the direct path gives the value (NaN sums)
  };
  const std::vector<Row> rows = {
      {1e6f, smax, dmax, false},   {-1e6f, smax, dmin, false}, {1e10f, 1, dmax, false},
      {1.0f, smax, std::min(smax, dmax), false},                 {1.0f, smin, std::max(smin, dmin), false},
      {inf, 1, dmax, false},       {-inf, 1, dmin, false},     {nan, 5, 0, true},
      {inf, 0, 0, true},           {3e9f, -1, dmin, false},    {-3e9f, -1, dmax, false},
  };
  for (const Level& l : supported_levels()) {
    const Fn<S, D> fn = e.members[l.id];
    if (fn == nullptr) continue;
    for (int w : {3, 12}) {
      for (const Row& r : rows) {
        if (r.direct && path_of(e, l.id, w, 1, true) != Path::Direct) continue;
        if (r.s < smin || r.s > smax) continue;
        SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix << " width " << w << " k " << r.k
                                        << " sample " << r.s);
        Bordered<S> src(w, 2, e.ch, 1, 1, 0, 0);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < w; ++x)
            for (int c = 0; c < e.ch; ++c) src.set(x, y, c, S(r.s));
        GuardedImage<D> dst(w * e.ch, 2);
        ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, 2}, &r.k, {1, 1}, {0, 0}),
                  vxaStsNoErr);
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < w; ++x)
            for (int c = 0; c < (e.alpha ? 3 : e.ch); ++c)
              ASSERT_EQ(int64_t(dst_get(dst, x, y, c, e.ch)), r.want) << "pixel " << x << "," << y;
        EXPECT_TRUE(dst.guards_intact());
      }
    }
  }
}

TEST(Filter32fIntValues, SaturationAtBothEndsInfinitiesAndNaN) {
  for_each_family([](const auto& entries) {
    for (const auto& e : entries) saturation(e);
  });
}

// One product per pixel (a 1 x 1 kernel) over every 8-bit sample, or a wide
// spread of 16-bit ones, for kernels that land on halves, near halves, near
// the bounds and at random: each result is the rule through double applied
// to the float product, at every level and on every vector and tail lane.
template <class D>
int64_t rule_through_double(float acc) {
  const float hi = float(std::numeric_limits<D>::max()), lo = float(std::numeric_limits<D>::min());
  if (acc >= hi) return std::numeric_limits<D>::max();
  if (lo >= acc) return std::numeric_limits<D>::min();
  if (acc > 0.5f) {
    int64_t n = int64_t(double(acc) + 0.5);
    if (float(n) - acc == 0.5f && (n & 1)) --n;
    return n;
  }
  if (acc < -0.5f) {
    int64_t n = int64_t(double(acc) - 0.5);
    if (float(n) - acc == -0.5f && (n & 1)) ++n;
    return n;
  }
  return 0;
}

// The AVX row finishers: the value limited (a NaN to the limit), 0.5 added
// to its magnitude in float, truncated, saturated.
template <class D>
int64_t rule_of_the_finishers(float acc) {
  constexpr int64_t dmax = std::numeric_limits<D>::max(), dmin = std::numeric_limits<D>::min();
  float v;
  if (std::is_same_v<D, Vxa16u>) {
    v = acc > 0.0f ? acc : 0.0f;
    v = v + 0.5f;
  } else {
    v = acc < float(dmax) ? acc : float(dmax);
    v = v < 0.0f ? v - 0.5f : v + 0.5f;
  }
  if (v >= 2147483648.0f) return dmax;
  if (v < -2147483648.0f) return dmin;
  const int64_t t = int64_t(v);
  return t < dmin ? dmin : (t > dmax ? dmax : t);
}

template <class S, class D>
void single_products(const Entry<S, D>& e) {
  std::vector<int64_t> samples;
  if (sizeof(S) == 1) {
    for (int64_t v = std::numeric_limits<S>::min(); v <= std::numeric_limits<S>::max(); ++v) samples.push_back(v);
  } else {
    std::mt19937 g(4);
    for (int64_t v = std::numeric_limits<S>::min(); v <= std::numeric_limits<S>::max(); v += 61) samples.push_back(v);
    for (int i = 0; i < 200; ++i) samples.push_back(S(g()));
    samples.push_back(std::numeric_limits<S>::max());
  }
  std::vector<float> ks = {0.5f, 1.5f, 0.25f, 0.75f, 1.0f / 3, -0.5f, -1.0f / 3, 255.5f / 255,
                           0.99999994f, 1.0000001f, 1e-8f, -1e-8f, 100.7f, -2.5f, 65535.5f / 65535};
  std::mt19937 g(9);
  for (int i = 0; i < 12; ++i) ks.push_back(std::uniform_real_distribution<float>(-3, 3)(g));
  const int w = int(samples.size());
  for (const Level& l : supported_levels()) {
    const Fn<S, D> fn = e.members[l.id];
    if (fn == nullptr) continue;
    Bordered<S> src(w, 1, 1, 1, 1, 0, 0);
    for (int x = 0; x < w; ++x) src.set(x, 0, 0, S(samples[x]));
    for (float k : ks) {
      SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix << " k " << k);
      GuardedImage<D> dst(w, 1);
      ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, 1}, &k, {1, 1}, {0, 0}), vxaStsNoErr);
      const bool avx = path_of(e, l.id, w, 1, true) == Path::AvxDriver;
      for (int x = 0; x < w; ++x) {
        const float p = k * float(samples[x]);
        ASSERT_EQ(int64_t(dst_get(dst, x, 0, 0, 1)),
                  avx ? rule_of_the_finishers<D>(p) : rule_through_double<D>(p))
            << "sample " << samples[x];
      }
    }
  }
}

TEST(Filter32fIntValues, SingleProductsFollowTheRuleThroughDouble) {
  single_products(entries_8u()[0]);
  single_products(entries_16s()[0]);
  single_products(entries_16u()[0]);
  single_products(entries_8u16s()[0]);
  single_products(entries_8s16s()[0]);
  single_products(entries_8s()[0]);
}

// Orientation: the kernel is applied mirrored; the anchor only moves the window.
TEST(Filter32fIntValues, KernelOrientationAndAnchor) {
  for_each_level([](const Level&) {
    const int w = 12;
    struct {
      float k[3];
      int ax, shift;
    } rows[] = {{{1, 0, 0}, 0, 0}, {{0, 0, 1}, 2, 0}, {{0, 0, 1}, 0, -2}, {{0, 1, 0}, 0, -1}};
    for (const auto& r : rows) {
      Bordered<Vxa8u> s2(w, 1, 1, 3, 1, r.ax, 0);
      for (int x = std::min(0, r.ax - 2); x <= w - 1 + r.ax; ++x) s2.set(x, 0, 0, Vxa8u(10 + 7 * (x + 2)));
      GuardedImage<Vxa8u> dst(w, 1);
      ASSERT_EQ(vxaiFilter32f_8u_C1R(s2.origin(), s2.step(), dst.data(), dst.step(), {w, 1}, r.k,
                                     {3, 1}, {r.ax, 0}),
                vxaStsNoErr);
      for (int x = 0; x < w; ++x) EXPECT_EQ(dst.at(x, 0), Vxa8u(10 + 7 * (x + r.shift + 2))) << x;
    }
  });
}

}  // namespace
