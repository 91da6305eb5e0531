// AVX one-channel drivers of the integer-image convolution: every kernel
// width 1 to 20 (the tap kernels alone, blocks of 8 with every remainder),
// every width from 8 to 17 (every column zone), general float coefficients,
// against the zone trees written out in the reference; through the exported
// drivers and through the public and type-pair functions that reach them.
#include <gtest/gtest.h>

#include <random>

#include "support/filter32f_int_avx1_ref.h"
#include "support/filter32f_int_ref.h"
#include "support/teams.h"

using namespace vxatest;
using namespace vxatest::f32i_avx1;
using vxatest::f32i::Bordered;
using vxatest::f32i::PageGuarded;

namespace {

bool have_qe() { return vxatest::f32i::level_supported(4); }

template <class S>
S any_sample(std::mt19937& g) {
  return S(std::uniform_int_distribution<int64_t>(std::numeric_limits<S>::min(),
                                                  std::numeric_limits<S>::max())(g));
}

// General coefficients: their sums round differently in different trees.
float any_coef(std::mt19937& g) {
  switch (g() % 8) {
    case 0: return 0.0f;
    case 1: return float(int(g() % 9) - 4) * 0.125f;
    default: return std::uniform_real_distribution<float>(-1.5f, 1.5f)(g);
  }
}

// One call of a driver on a source whose last row ends at an inaccessible
// page and a scratch row of exactly w elements before another; the sums
// are compared with the reference for every destination pixel.
template <class S, class D, class A>
void check_driver(Driver<S, D, A> drv, int w, int h, int kw, int kh, int kernelStep,
                  std::mt19937& g, int srcPad, int dstOff, bool atEnd = true) {
  SCOPED_TRACE(testing::Message() << "w " << w << " h " << h << " kernel " << kw << "x" << kh
                                  << " kernelStep " << kernelStep << " pad " << srcPad
                                  << " dst offset " << dstOff << (atEnd ? "" : " page before"));
  const int64_t es = sizeof(S);
  const int cols = w + kw - 1;
  const int srcStep = int(cols * es) + srcPad;
  const int rows = h + kh - 1;
  const size_t bytes = size_t(rows - 1) * srcStep + size_t(cols) * es;
  PageGuarded sp(bytes, atEnd);
  ASSERT_NE(sp.p(), nullptr);
  for (size_t i = 0; i < bytes; ++i) sp.p()[i] = uint8_t(g());
  std::vector<float> kern(size_t(kernelStep) * (kh - 1) + kw + 3);
  for (float& k : kern) k = any_coef(g);
  const float* kLast = kern.data() + (kern.size() - 1);
  PageGuarded buf(size_t(w) * sizeof(A), true);
  ASSERT_NE(buf.p(), nullptr);
  GuardedImage<D> dst(w, h, 5 * int(sizeof(D)), dstOff);
  const auto srcBefore = std::vector<uint8_t>(sp.p(), sp.p() + bytes);
  drv(reinterpret_cast<const S*>(sp.p()), srcStep, {w, h}, kLast, kernelStep, {kw, kh},
      dst.data(), dst.step(), reinterpret_cast<A*>(buf.p()));
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(std::equal(srcBefore.begin(), srcBefore.end(), sp.p()));
  const int64_t sE = srcStep / es;  // rows in whole elements
  int bad = 0;
  for (int y = 0; y < h && bad < 4; ++y) {
    auto src = [&](int r, int i) {
      S v;
      std::memcpy(&v, sp.p() + (int64_t(y + r) * sE + i) * es, sizeof v);
      return v;
    };
    auto coef = [&](int r, int c) { return kLast[-(int64_t(r) * kernelStep + c)]; };
    const std::vector<A> sums = row_sums<A>(w, kw, kh, src, coef);
    // The scratch row keeps the sums of the last row: bit for bit the trees'.
    if (y == h - 1)
      for (int x = 0; x < w && bad < 4; ++x) {
        A kept;
        std::memcpy(&kept, buf.p() + size_t(x) * sizeof(A), sizeof kept);
        if (std::memcmp(&kept, &sums[x], sizeof kept) != 0) {
          ADD_FAILURE() << "sum of column " << x << ": kept " << double(kept) << ", want "
                        << double(sums[x]);
          ++bad;
        }
      }
    for (int x = 0; x < w && bad < 4; ++x) {
      D got;
      std::memcpy(&got, reinterpret_cast<const uint8_t*>(dst.data()) + size_t(y) * dst.step() + x * sizeof(D), sizeof got);
      const int64_t want = finish_any<D>(sums[x]);
      if (int64_t(got) != want) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int64_t(got) << ", want " << want
                      << " (sum " << double(sums[x]) << ")";
        ++bad;
      }
    }
  }
}

template <class S, class D, class A>
void every_width_and_tap_count(Driver<S, D, A> drv, const char* name, uint32_t seed) {
  SCOPED_TRACE(name);
  std::mt19937 g(seed);
  for (int kw = 1; kw <= 20; ++kw)
    for (int w = 8; w <= 17; ++w) {
      const int kh = 1 + int(g() % 3);
      check_driver(drv, w, 2, kw, kh, kw, g, 0, 0);
      if (::testing::Test::HasFailure()) return;
    }
}

TEST(Filter32fIntAvx1Trees, EveryTapCountAndZone) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  every_width_and_tap_count(&qe_ownFilter32f_8u_C1R_avxk, "8u", 1);
  every_width_and_tap_count(&qe_ownFilter32f_8u16s_C1R_avxk, "8u16s", 2);
  every_width_and_tap_count(&qe_ownFilter32f_8s_C1R_avxk, "8s", 3);
  every_width_and_tap_count(&qe_ownFilter32f_8s16s_C1R_avxk, "8s16s", 4);
  every_width_and_tap_count(&qe_ownFilter32f_16u_C1R_avxk, "16u", 5);
  every_width_and_tap_count(&qe_ownFilter32f_16s_C1R_avxk, "16s", 6);
  every_width_and_tap_count(&qe_ownFilter32f_32s_C1R_avxk, "32s", 7);
}

// Taller bands and kernels, longer rows and more window rows or column
// blocks than the kernels keep widened on the stack, a kernel step larger than the kernel width, padded source rows, and rows of 16- and 32-bit elements at
// odd byte addresses (byte steps that are not a multiple of the element
// size act as the next smaller multiple).
template <class S, class D, class A>
void odd_shapes(Driver<S, D, A> drv, const char* name, uint32_t seed) {
  SCOPED_TRACE(name);
  std::mt19937 g(seed);
  const struct {
    int w, h, kw, kh, kstep, pad, dstOff;
  } cases[] = {{8, 5, 3, 5, 7, 0, 1}, {31, 3, 7, 2, 9, 3, 3}, {100, 4, 16, 3, 16, 1, 1},
               {45, 2, 23, 2, 30, 5, 0}, {64, 3, 8, 4, 8, 2, 3}, {9, 7, 9, 7, 9, 1, 1},
               {257, 2, 5, 3, 5, 7, 2},
               // Rows too long or too many to be kept widened, rows of several strips.
               {3000, 2, 3, 3, 3, 1, 1}, {20, 3, 4, 17, 4, 0, 0}, {1100, 2, 9, 2, 9, 0, 1},
               {1030, 2, 7, 1, 7, 0, 0}, {12, 2, 9, 33, 9, 0, 0}, {20, 2, 300, 2, 301, 1, 0},
               {600, 2, 41, 3, 41, 0, 0}};
  for (const auto& c : cases) {
    for (bool atEnd : {true, false}) check_driver(drv, c.w, c.h, c.kw, c.kh, c.kstep, g, c.pad, c.dstOff, atEnd);
    if (::testing::Test::HasFailure()) return;
  }
}

TEST(Filter32fIntAvx1Trees, TallKernelsLongRowsOddStepsAndAddresses) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  odd_shapes(&qe_ownFilter32f_8u_C1R_avxk, "8u", 11);
  odd_shapes(&qe_ownFilter32f_8u16s_C1R_avxk, "8u16s", 12);
  odd_shapes(&qe_ownFilter32f_8s_C1R_avxk, "8s", 13);
  odd_shapes(&qe_ownFilter32f_8s16s_C1R_avxk, "8s16s", 14);
  odd_shapes(&qe_ownFilter32f_16u_C1R_avxk, "16u", 15);
  odd_shapes(&qe_ownFilter32f_16s_C1R_avxk, "16s", 16);
  odd_shapes(&qe_ownFilter32f_32s_C1R_avxk, "32s", 17);
}

// ---------------------------------------------------------------------------
// The functions that reach the drivers: at the AVX level a region at least 8
// pixels wide gives the drivers' results, with the window placed by the
// anchor and the kernel applied mirrored; thread teams of any size give the
// same pixels.

template <class S, class D>
using Fn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

template <class S, class D>
void through_function(Fn<S, D> fn, const char* name, uint32_t seed) {
  SCOPED_TRACE(name);
  using A = AccOf<S>;
  std::mt19937 g(seed);
  const struct {
    int w, h, kw, kh, ax, ay;
  } cases[] = {{8, 3, 3, 3, 1, 1}, {13, 4, 5, 2, 4, 0}, {40, 3, 9, 3, -1, 3}, {100, 2, 7, 7, 3, 3},
               {70, 66, 5, 3, 2, 1}, {130, 67, 11, 2, 5, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " kernel " << c.kw << "x" << c.kh);
    Bordered<S> src(c.w, c.h, 1, c.kw, c.kh, c.ax, c.ay, int(sizeof(S)), 1);
    src.fill([&] { return any_sample<S>(g); });
    std::vector<float> k(size_t(c.kw) * c.kh);
    for (float& v : k) v = any_coef(g);
    std::vector<std::vector<D>> results;
    for (int grant : kTestGrants) {
      ScopedTeamGrant team(grant);
      GuardedImage<D> dst(c.w, c.h, 3 * int(sizeof(D)), 1);
      ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {c.w, c.h}, k.data(),
                   {c.kw, c.kh}, {c.ax, c.ay}),
                vxaStsNoErr);
      EXPECT_TRUE(dst.guards_intact());
      std::vector<D> px;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) px.push_back(vxatest::f32i::dst_get(dst, x, y, 0, 1));
      results.push_back(px);
    }
    for (size_t i = 1; i < results.size(); ++i) EXPECT_TRUE(results[i] == results[0]) << "grant " << i;
    int bad = 0;
    for (int y = 0; y < c.h && bad < 4; ++y) {
      // Window row r, element i: source pixel (i + ax - kw + 1, y + r + ay - kh + 1).
      auto s = [&](int r, int i) { return src.get(i + c.ax - c.kw + 1, y + r + c.ay - c.kh + 1, 0); };
      auto coef = [&](int r, int cc) { return k[size_t(c.kw) * c.kh - 1 - (size_t(r) * c.kw + cc)]; };
      const std::vector<A> sums = row_sums<A>(c.w, c.kw, c.kh, s, coef);
      for (int x = 0; x < c.w && bad < 4; ++x) {
        const int64_t want = finish_any<D>(sums[x]);
        if (int64_t(results[0][size_t(y) * c.w + x]) != want) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << int64_t(results[0][size_t(y) * c.w + x])
                        << ", want " << want;
          ++bad;
        }
      }
    }
  }
}

TEST(Filter32fIntAvx1Trees, PublicAndTypePairFunctionsTakeTheDrivers) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  through_function<Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_C1R, "qe 8u", 21);
  through_function<Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_C1R, "qe 16u", 22);
  through_function<Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_C1R, "qe 16s", 23);
  through_function<Vxa8u, Vxa16s>(&qe_vxaiFilter32f_8u16s_C1R, "qe 8u16s", 24);
  through_function<Vxa8s, Vxa16s>(&qe_vxaiFilter32f_8s16s_C1R, "qe 8s16s", 25);
  through_function<Vxa8s, Vxa8s>(&qe_vxaiFilter32f_8s_C1R, "qe 8s", 26);
  through_function<Vxa32s, Vxa32s>(&qe_vxaiFilter32f_32s_C1R, "qe 32s", 27);
  // The public stubs at the AVX level.
  LevelRestore restore;
  for (const Level& l : supported_levels()) {
    if (l.id != 4) continue;
    ASSERT_EQ(vxaInitCpu(l.cpuCode), vxaStsNoErr);
    through_function<Vxa8u, Vxa8u>(&vxaiFilter32f_8u_C1R, "public 8u", 31);
    through_function<Vxa16u, Vxa16u>(&vxaiFilter32f_16u_C1R, "public 16u", 32);
    through_function<Vxa16s, Vxa16s>(&vxaiFilter32f_16s_C1R, "public 16s", 33);
  }
}

}  // namespace
