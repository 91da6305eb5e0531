// AVX three- and four-channel drivers of the integer-image convolution:
// every kernel width 1 to 20, every position class (widths 1 to 17), general
// float coefficients, against the trees written out in the reference; the
// groupings shown by exact data; the kept alpha of AC4; through the
// functions that reach the drivers.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/filter32f_int_avx34_ref.h"
#include "support/filter32f_int_ref.h"
#include "support/teams.h"

using namespace vxatest;
using namespace vxatest::f32i_avx34;
using vxatest::f32i::Bordered;
using vxatest::f32i::PageGuarded;

namespace {

bool have_qe() { return vxatest::f32i::level_supported(4); }

// An element of the guard pattern the destinations start with.
template <class D>
D guard_value() {
  D v;
  std::memset(&v, kGuardByte, sizeof v);
  return v;
}

template <class S>
S any_sample(std::mt19937& g) {
  return S(std::uniform_int_distribution<int64_t>(std::numeric_limits<S>::min(),
                                                  std::numeric_limits<S>::max())(g));
}

float any_coef(std::mt19937& g) {
  switch (g() % 8) {
    case 0: return 0.0f;
    case 1: return float(int(g() % 9) - 4) * 0.125f;
    default: return std::uniform_real_distribution<float>(-1.5f, 1.5f)(g);
  }
}

// One driver call on a source ending (or beginning) at an inaccessible page
// and a scratch row of exactly C * w floats before another; every element
// and the kept sums of the last row are compared with the reference (AC4:
// the destination's fourth elements keep their bytes).
template <int C, bool Alpha, class S, class D>
void check_driver(Driver<S, D, Vxa32f> drv, int w, int h, int kw, int kh, int kernelStep,
                  std::mt19937& g, int srcPad, int dstExtra, int dstOff, bool atEnd) {
  SCOPED_TRACE(testing::Message() << "w " << w << " h " << h << " kernel " << kw << "x" << kh
                                  << " kernelStep " << kernelStep << " pad " << srcPad
                                  << " dst extra " << dstExtra << (atEnd ? "" : " page before"));
  // Byte steps that are not a multiple of the element size act as the
  // next smaller multiple.
  const int64_t es = sizeof(S);
  const int cols = C * (w + kw - 1);
  const int srcStep = int(cols * es) + srcPad;
  const int64_t sRow = srcStep / es * es;
  const int rows = h + kh - 1;
  const size_t bytes = size_t(rows - 1) * sRow + size_t(cols * es);
  PageGuarded sp(bytes, atEnd);
  ASSERT_NE(sp.p(), nullptr);
  for (size_t i = 0; i < bytes; ++i) sp.p()[i] = uint8_t(g());
  std::vector<float> kern(size_t(kernelStep) * (kh - 1) + kw + 3);
  for (float& k : kern) k = any_coef(g);
  const float* kLast = kern.data() + (kern.size() - 1);
  PageGuarded buf(size_t(C * w) * sizeof(float), true);
  ASSERT_NE(buf.p(), nullptr);
  // An odd 16-bit destination step acts as the even one below it: the
  // image is laid out with that one and the driver handed the odd one.
  const int oddStep = sizeof(D) == 2 ? (dstExtra & 1) : 0;
  GuardedImage<D> dst(C * w, h, dstExtra - oddStep, dstOff);
  const auto srcBefore = std::vector<uint8_t>(sp.p(), sp.p() + bytes);
  drv(reinterpret_cast<const S*>(sp.p()), srcStep, {w, h}, kLast, kernelStep, {kw, kh}, dst.data(),
      dst.step() + oddStep, reinterpret_cast<float*>(buf.p()));
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(std::equal(srcBefore.begin(), srcBefore.end(), sp.p()));
  const int64_t dRow = dst.step();
  int bad = 0;
  for (int y = 0; y < h && bad < 4; ++y) {
    auto src = [&](int r, int i) {
      S v;
      std::memcpy(&v, sp.p() + int64_t(y + r) * sRow + i * es, sizeof v);
      return v;
    };
    auto coef = [&](int r, int c) { return kLast[-(int64_t(r) * kernelStep + c)]; };
    const std::vector<float> sums = row_sums<C>(w, kw, kh, src, coef);
    if (y == h - 1)
      for (int e = 0; e < C * w && bad < 4; ++e) {
        float kept;
        std::memcpy(&kept, buf.p() + size_t(e) * sizeof(float), sizeof kept);
        if (std::memcmp(&kept, &sums[e], sizeof kept) != 0) {
          ADD_FAILURE() << "sum of element " << e << ": kept " << kept << ", want " << sums[e];
          ++bad;
        }
      }
    for (int e = 0; e < C * w && bad < 4; ++e) {
      D got;
      std::memcpy(&got, reinterpret_cast<const uint8_t*>(dst.data()) + y * dRow + e * sizeof(D),
                  sizeof got);
      int64_t want = finish_any<D>(sums[e]);
      if (Alpha && e % 4 == 3) want = int64_t(guard_value<D>());
      if (int64_t(got) != want) {
        ADD_FAILURE() << "element " << e << " of row " << y << ": got " << int64_t(got) << ", want "
                      << want << " (sum " << sums[e] << ")";
        ++bad;
      }
    }
  }
}

// Every driver: f.template operator()<C, Alpha>(driver, name).
template <class F>
void for_each_set(F&& f) {
  f.template operator()<3, false>(&qe_ownFilter32f_8u_C3R_avxk, "8u");
  f.template operator()<3, false>(&qe_ownFilter32f_8u16s_C3R_avxk, "8u16s");
  f.template operator()<3, false>(&qe_ownFilter32f_8s_C3R_avxk, "8s");
  f.template operator()<3, false>(&qe_ownFilter32f_8s16s_C3R_avxk, "8s16s");
  f.template operator()<3, false>(&qe_ownFilter32f_16u_C3R_avxk, "16u");
  f.template operator()<3, false>(&qe_ownFilter32f_16s_C3R_avxk, "16s");
  f.template operator()<4, false>(&qe_ownFilter32f_8u_C4R_avxk, "8u C4");
  f.template operator()<4, true>(&qe_ownFilter32f_8u_AC4R_avxk, "8u AC4");
  f.template operator()<4, false>(&qe_ownFilter32f_8u16s_C4R_avxk, "8u16s C4");
  f.template operator()<4, false>(&qe_ownFilter32f_8s_C4R_avxk, "8s C4");
  f.template operator()<4, false>(&qe_ownFilter32f_8s16s_C4R_avxk, "8s16s C4");
  f.template operator()<4, false>(&qe_ownFilter32f_16u_C4R_avxk, "16u C4");
  f.template operator()<4, true>(&qe_ownFilter32f_16u_AC4R_avxk, "16u AC4");
  f.template operator()<4, false>(&qe_ownFilter32f_16s_C4R_avxk, "16s C4");
  f.template operator()<4, true>(&qe_ownFilter32f_16s_AC4R_avxk, "16s AC4");
}

TEST(Filter32fIntAvx34, EveryTapCountAndPositionClass) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  uint32_t seed = 1;
  for_each_set([&]<int C, bool Alpha>(auto drv, const char* name) {
    SCOPED_TRACE(name);
    std::mt19937 g(seed++);
    for (int kw = 1; kw <= 20; ++kw)
      for (int w = 1; w <= 17; ++w) {
        const int kh = 1 + int(g() % 3);
        check_driver<C, Alpha>(drv, w, 2, kw, kh, kw, g, 0, 0, 0, (w & 1) != 0);
        if (::testing::Test::HasFailure()) return;
      }
  });
}

// Long rows (several strips), more window rows or blocks than one pass
// sums, kernel steps above the width, padded rows, odd 16-bit destination
// steps and addresses.
TEST(Filter32fIntAvx34, LongRowsTallKernelsAndOddSteps) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const struct {
    int w, h, kw, kh, kstep, pad, dstExtra, dstOff;
  } cases[] = {{8, 5, 3, 5, 7, 0, 1, 1},      {31, 3, 7, 2, 9, 3, 3, 3},   {300, 2, 16, 3, 16, 1, 1, 1},
               {45, 2, 23, 2, 30, 5, 0, 0},   {133, 2, 5, 3, 5, 7, 5, 2},  {20, 3, 4, 17, 4, 0, 0, 0},
               {12, 2, 9, 33, 9, 0, 3, 1},    {20, 2, 150, 2, 151, 1, 0, 0}, {261, 2, 41, 3, 41, 0, 1, 0},
               {1030, 2, 7, 1, 7, 0, 0, 0}};
  uint32_t seed = 11;
  for_each_set([&]<int C, bool Alpha>(auto drv, const char* name) {
    SCOPED_TRACE(name);
    std::mt19937 g(seed++);
    for (const auto& c : cases)
      for (bool atEnd : {true, false}) {
        check_driver<C, Alpha>(drv, c.w, c.h, c.kw, c.kh, c.kstep, g, c.pad, c.dstExtra, c.dstOff, atEnd);
        if (::testing::Test::HasFailure()) return;
      }
  });
}

// Exact data on which the class trees part ways, all channels alike.
template <class S, class D>
std::vector<int64_t> run_uniform(Driver<S, D, Vxa32f> drv, int w, const std::vector<float>& kern,
                                 int kw, int kh) {
  const int srcStep = 3 * (w + kw - 1);
  std::vector<S> src(size_t(srcStep) * kh, S(1));
  std::vector<float> buf(size_t(3 * w), 7.0f);
  std::vector<D> dst(size_t(3 * w));
  drv(src.data(), srcStep * int(sizeof(S)), {w, 1}, kern.data() + (kern.size() - 1), kw, {kw, kh}, dst.data(),
      int(sizeof(D)) * 3 * w, buf.data());
  return std::vector<int64_t>(dst.begin(), dst.end());
}

TEST(Filter32fIntAvx34, GroupingsShowAtExactHalves) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  // 2 taps, 2 rows: the full-vector order keeps 1.5 - 2^-23, the others
  // reach the tie 1.5 and round it up.
  {
    const float a = 1.5f - std::ldexp(1.0f, -23), e = std::ldexp(1.0f, -25);
    // Array order: row 0 column 0, row 0 column 1, row 1 ...; the kernel is
    // read backwards, so K(0, 0) is the last coefficient.
    const std::vector<float> kern = {e, e, 0.0f, a};
    for (int w : {13, 16}) {
      const auto d8 = run_uniform<Vxa8u, Vxa8u>(&qe_ownFilter32f_8u_C3R_avxk, w, kern, 2, 2);
      const auto d16 = run_uniform<Vxa8u, Vxa16s>(&qe_ownFilter32f_8u16s_C3R_avxk, w, kern, 2, 2);
      for (int i = 0; i < 3 * w; ++i) {
        const int64_t want = (w == 13 && i >= 32) ? 2 : 1;
        EXPECT_EQ(d8[i], want) << "width " << w << " element " << i;
        EXPECT_EQ(d16[i], want) << "width " << w << " element " << i;
      }
    }
  }
  // One 8-column block: full-vector (0, 3), (1, 2) pairing against the
  // scalar pairs from the left.
  {
    const float big = std::ldexp(1.0f, 24);
    const std::vector<float> kern = {0, 0, 0, 0, 1, 1, -big, big};
    const auto d = run_uniform<Vxa8u, Vxa8u>(&qe_ownFilter32f_8u_C3R_avxk, 9, kern, 8, 1);
    for (int i = 0; i < 27; ++i) EXPECT_EQ(d[i], i < 24 ? 1 : 2) << "element " << i;
  }
  // Two blocks: the half-vector elements add the running sum last.
  {
    const float big = std::ldexp(1.0f, 24);
    std::vector<float> kern = {0, -big, 1, 1};
    for (int i = 0; i < 11; ++i) kern.push_back(0);
    kern.push_back(big);
    const auto d = run_uniform<Vxa8u, Vxa8u>(&qe_ownFilter32f_8u_C3R_avxk, 12, kern, 16, 1);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(d[i], (i >= 32 && i <= 35) ? 2 : 0) << "element " << i;
  }
  // A byte 0xFF counts 255 unsigned and -1 signed.
  {
    const std::vector<float> kern = {1.0f};
    std::vector<Vxa8u> su(24, 0xFF);
    std::vector<Vxa8s> ss(24, Vxa8s(-1));
    std::vector<float> buf(24);
    std::vector<Vxa16s> du(24), ds(24);
    qe_ownFilter32f_8u16s_C3R_avxk(su.data(), 24, {8, 1}, kern.data(), 1, {1, 1}, du.data(), 48, buf.data());
    qe_ownFilter32f_8s16s_C3R_avxk(ss.data(), 24, {8, 1}, kern.data(), 1, {1, 1}, ds.data(), 48, buf.data());
    for (int i = 0; i < 24; ++i) {
      EXPECT_EQ(du[i], 255);
      EXPECT_EQ(ds[i], -1);
    }
  }
}

// A kernel width or height below 1 does nothing; a kernel of 8 columns or
// more with no rows to filter writes nothing.
TEST(Filter32fIntAvx34, EmptyKernelsAndBandsWriteNothing) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  std::vector<Vxa8u> src(3 * 40 * 4, 9);
  std::vector<float> kern(64, 1.0f), buf(3 * 16, 5.0f);
  for (VxaiSize ks : {VxaiSize{0, 3}, VxaiSize{3, 0}, VxaiSize{-1, 2}, VxaiSize{9, -4}, VxaiSize{9, 3}}) {
    GuardedImage<Vxa8u> dst(3 * 16, 2);
    const auto before = dst.snapshot();
    const int h = ks.width == 9 && ks.height == 3 ? 0 : 2;
    qe_ownFilter32f_8u_C3R_avxk(src.data(), 3 * 40, {16, h}, kern.data() + 63, ks.width, ks, dst.data(),
                                dst.step(), buf.data());
    EXPECT_TRUE(dst.unchanged_since(before)) << ks.width << "x" << ks.height;
    for (float b : buf) EXPECT_EQ(b, 5.0f);
  }
}

// The functions that reach the drivers: regions at least 8 pixels wide at
// the AVX level give the drivers' results for any thread team.
template <class S, class D>
using Fn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

template <int C, bool Alpha, class S, class D>
void through_function(Fn<S, D> fn, const char* name, uint32_t seed) {
  SCOPED_TRACE(name);
  std::mt19937 g(seed);
  const struct {
    int w, h, kw, kh, ax, ay;
  } cases[] = {{8, 3, 3, 3, 1, 1}, {13, 4, 5, 2, 4, 0}, {41, 3, 9, 3, -1, 3}, {99, 2, 7, 7, 3, 3},
               {70, 66, 5, 3, 2, 1}, {131, 67, 11, 2, 5, 1}};
  for (const auto& c : cases) {
    // Four channels of 8-bit sources take the drivers above 8 pixels,
    // 16-bit ones at every width.
    const int w = C == 4 && c.w == 8 ? (sizeof(S) == 1 ? 9 : 3) : c.w;
    SCOPED_TRACE(testing::Message() << w << "x" << c.h << " kernel " << c.kw << "x" << c.kh);
    Bordered<S> src(w, c.h, C, c.kw, c.kh, c.ax, c.ay, 3 * int(sizeof(S)), 1);
    src.fill([&] { return any_sample<S>(g); });
    std::vector<float> k(size_t(c.kw) * c.kh);
    for (float& v : k) v = any_coef(g);
    std::vector<std::vector<int64_t>> results;
    for (int grant : kTestGrants) {
      ScopedTeamGrant team(grant);
      GuardedImage<D> dst(C * w, c.h, 3 * int(sizeof(D)), 1);
      ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, c.h}, k.data(), {c.kw, c.kh},
                   {c.ax, c.ay}),
                vxaStsNoErr);
      EXPECT_TRUE(dst.guards_intact());
      std::vector<int64_t> px;
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < w; ++x)
          for (int ch = 0; ch < C; ++ch) px.push_back(int64_t(vxatest::f32i::dst_get(dst, x, y, ch, C)));
      results.push_back(px);
    }
    for (size_t i = 1; i < results.size(); ++i) EXPECT_TRUE(results[i] == results[0]) << "grant " << i;
    int bad = 0;
    for (int y = 0; y < c.h && bad < 4; ++y) {
      // Window row r, element i: channel i % C of source pixel
      // (i / C + ax - kw + 1, y + r + ay - kh + 1).
      auto s = [&](int r, int i) { return src.get(i / C + c.ax - c.kw + 1, y + r + c.ay - c.kh + 1, i % C); };
      auto coef = [&](int r, int cc) { return k[size_t(c.kw) * c.kh - 1 - (size_t(r) * c.kw + cc)]; };
      const std::vector<float> sums = row_sums<C>(w, c.kw, c.kh, s, coef);
      for (int e = 0; e < C * w && bad < 4; ++e) {
        int64_t want = finish_any<D>(sums[e]);
        if (Alpha && e % 4 == 3) want = int64_t(guard_value<D>());
        if (results[0][size_t(y) * C * w + e] != want) {
          ADD_FAILURE() << "element " << e << " of row " << y << ": got " << results[0][size_t(y) * C * w + e]
                        << ", want " << want;
          ++bad;
        }
      }
    }
  }
}

TEST(Filter32fIntAvx34, LevelFunctionsTakeTheDrivers) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  through_function<3, false, Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_C3R, "qe 8u", 21);
  through_function<3, false, Vxa8u, Vxa16s>(&qe_vxaiFilter32f_8u16s_C3R, "qe 8u16s", 22);
  through_function<3, false, Vxa8s, Vxa8s>(&qe_vxaiFilter32f_8s_C3R, "qe 8s", 23);
  through_function<3, false, Vxa8s, Vxa16s>(&qe_vxaiFilter32f_8s16s_C3R, "qe 8s16s", 24);
  through_function<3, false, Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_C3R, "qe 16u", 25);
  through_function<3, false, Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_C3R, "qe 16s", 26);
  through_function<4, false, Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_C4R, "qe 8u C4", 27);
  through_function<4, true, Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_AC4R, "qe 8u AC4", 28);
  through_function<4, false, Vxa8u, Vxa16s>(&qe_vxaiFilter32f_8u16s_C4R, "qe 8u16s C4", 29);
  through_function<4, false, Vxa8s, Vxa8s>(&qe_vxaiFilter32f_8s_C4R, "qe 8s C4", 30);
  through_function<4, false, Vxa8s, Vxa16s>(&qe_vxaiFilter32f_8s16s_C4R, "qe 8s16s C4", 31);
  through_function<4, false, Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_C4R, "qe 16u C4", 32);
  through_function<4, true, Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_AC4R, "qe 16u AC4", 33);
  through_function<4, false, Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_C4R, "qe 16s C4", 34);
  through_function<4, true, Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_AC4R, "qe 16s AC4", 35);
}

}  // namespace
