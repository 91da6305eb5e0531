// AVX one-channel drivers of the integer-image convolution: the switch at a
// width of 8 and its halves, NaN and infinite sums, saturation, the
// documented cases of each type, the table entries' flag forms, and a kernel
// size below 1 (nothing is done).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "filter/conv_int/avx1_entries.h"
#include "support/filter32f_int_avx1_ref.h"
#include "support/filter32f_int_ref.h"

using namespace vxatest;
using namespace vxatest::f32i_avx1;
using vxatest::f32i::Bordered;

namespace {

// Each test here skips when this is false, because the qe_ functions are called directly, without
// a level having been chosen first through vxaInitCpu.
bool have_qe() { return vxatest::f32i::level_supported(4); }

// Source and destination types are separate parameters because the 8u16s and 8s16s functions write
// a wider type than they read.
template <class S, class D>
using Fn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

// A uniform source of value v under a 1 x 1 kernel k, through fn.
template <class S, class D>
std::vector<int64_t> uniform_1x1(Fn<S, D> fn, int w, int64_t v, float k) {
  // The 1 x 1 kernel makes each pixel the single product v * k, so no summing order can influence
  // the result and only the rounding is observed. Both rows are returned, 2 * w values in row
  // order.
  Bordered<S> src(w, 2, 1, 1, 1, 0, 0);
  src.fill([&] { return S(v); });
  GuardedImage<D> dst(w, 2);
  EXPECT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, 2}, &k, {1, 1}, {0, 0}), vxaStsNoErr);
  EXPECT_TRUE(dst.guards_intact());
  std::vector<int64_t> out;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < w; ++x) out.push_back(int64_t(vxatest::f32i::dst_get(dst, x, y, 0, 1)));
  return out;
}

// Checks that the rounding rule follows the width of the region and not the position of a column.
template <class S, class D>
void width_switch(Fn<S, D> fn, const char* name) {
  SCOPED_TRACE(name);
  // 0.5 x 5 = 2.5: halves away from zero from width 8 on, to even below.
  for (int64_t x : uniform_1x1(fn, 8, 5, 0.5f)) EXPECT_EQ(x, 3);
  // Width 17 is two groups of 8 and one column left over. That last column must also give 3,
  // although a region that is itself 1 wide gives 2.
  for (int64_t x : uniform_1x1(fn, 17, 5, 0.5f)) EXPECT_EQ(x, 3);
  for (int64_t x : uniform_1x1(fn, 7, 5, 0.5f)) EXPECT_EQ(x, 2);
  for (int64_t x : uniform_1x1(fn, 1, 5, 0.5f)) EXPECT_EQ(x, 2);
  // Unsigned types are left out because the cast to S would wrap the sample: -5 becomes 251 in 8u.
  // For signed types -2.5 goes to -3 at width 8 and to -2 at width 7.
  if (std::is_signed_v<S>) {
    for (int64_t x : uniform_1x1(fn, 8, -5, 0.5f)) EXPECT_EQ(x, -3);
    for (int64_t x : uniform_1x1(fn, 7, -5, 0.5f)) EXPECT_EQ(x, -2);
  }
}

TEST(Filter32fIntAvx1Edges, WidthEightSwitchesToHalvesAwayFromZero) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  width_switch<Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_C1R, "8u");
  width_switch<Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_C1R, "16u");
  width_switch<Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_C1R, "16s");
  width_switch<Vxa8u, Vxa16s>(&qe_vxaiFilter32f_8u16s_C1R, "8u16s");
  width_switch<Vxa8s, Vxa16s>(&qe_vxaiFilter32f_8s16s_C1R, "8s16s");
  width_switch<Vxa8s, Vxa8s>(&qe_vxaiFilter32f_8s_C1R, "8s");
  width_switch<Vxa32s, Vxa32s>(&qe_vxaiFilter32f_32s_C1R, "32s");
  LevelRestore restore;
  // The public functions are checked after a level has been set, unlike the qe_ calls above.
  // ASSERT ends the test if that fails, so results of another level are not compared.
  ASSERT_EQ(vxaInitCpu(70), vxaStsNoErr);
  width_switch<Vxa8u, Vxa8u>(&vxaiFilter32f_8u_C1R, "public 8u");
  width_switch<Vxa16u, Vxa16u>(&vxaiFilter32f_16u_C1R, "public 16u");
  width_switch<Vxa16s, Vxa16s>(&vxaiFilter32f_16s_C1R, "public 16s");
}

// NaN sums give the finisher's limit (0 for 16u), infinities saturate, the
// ends of every type saturate; at widths of every zone and kernel widths
// below and above 8.
template <class S, class D>
void specials(Fn<S, D> fn, const char* name) {
  SCOPED_TRACE(name);
  constexpr int64_t dmax = std::numeric_limits<D>::max(), dmin = std::numeric_limits<D>::min();
  const int64_t smax = std::numeric_limits<S>::max(), smin = std::numeric_limits<S>::min();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  // An 8u destination expects 255 for a NaN sum and 32s expects 2147483647, while 16u alone
  // expects 0.
  const int64_t nanGives = std::is_same_v<D, Vxa16u> ? 0 : dmax;
  // An infinite coefficient on a zero sample is a NaN product, so those rows expect the NaN value
  // and not a saturated one. The last two rows use the narrower of the two ranges: 8s16s must
  // return 127 and -128 unchanged, and 8u to 8u returns 255 and 0.
  const struct {
    float k;
    int64_t s, want;
  } rows[] = {{nan, 5, nanGives},  {inf, 0, nanGives},  {-inf, 0, nanGives}, {inf, 1, dmax},
              {-inf, 1, dmin},     {1e30f, smax, dmax}, {-1e30f, smax, dmin}, {1.0f, smax, std::min(smax, dmax)},
              {1.0f, smin, std::max(smin, dmin)}};
  // Kernel width 9 is a block of 8 taps plus one more. Widths 13 and 15 leave 5 and 7 columns
  // after the first group of 8, so special values also pass through the leftover columns.
  for (int kw : {1, 3, 9})
    for (int w : {8, 13, 15}) {
      for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "kernel width " << kw << " width " << w << " k " << r.k
                                        << " sample " << r.s);
        // The coefficient at one tap, zeros elsewhere: a zero times a finite
        // sample adds nothing.
        Bordered<S> src(w, 2, 1, kw, 1, kw - 1, 0);
        src.fill([&] { return S(r.s); });
        std::vector<float> k(size_t(kw), 0.0f);
        // The middle index is 0, 1 and 4 for widths 1, 3 and 9. Since all samples are equal, the
        // place of the tap does not change the expected value.
        k[size_t(kw) / 2] = r.k;
        GuardedImage<D> dst(w, 2);
        ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, 2}, k.data(), {kw, 1},
                     {kw - 1, 0}),
                  vxaStsNoErr);
        EXPECT_TRUE(dst.guards_intact());
        for (int y = 0; y < 2; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(int64_t(vxatest::f32i::dst_get(dst, x, y, 0, 1)), r.want) << "pixel " << x << "," << y;
      }
    }
}

TEST(Filter32fIntAvx1Edges, NaNAndInfiniteSumsAndSaturation) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  specials<Vxa8u, Vxa8u>(&qe_vxaiFilter32f_8u_C1R, "8u");
  specials<Vxa16u, Vxa16u>(&qe_vxaiFilter32f_16u_C1R, "16u");
  specials<Vxa16s, Vxa16s>(&qe_vxaiFilter32f_16s_C1R, "16s");
  specials<Vxa8u, Vxa16s>(&qe_vxaiFilter32f_8u16s_C1R, "8u16s");
  specials<Vxa8s, Vxa16s>(&qe_vxaiFilter32f_8s16s_C1R, "8s16s");
  specials<Vxa8s, Vxa8s>(&qe_vxaiFilter32f_8s_C1R, "8s");
  specials<Vxa32s, Vxa32s>(&qe_vxaiFilter32f_32s_C1R, "32s");
}

// ---------------------------------------------------------------------------
// Table entries called directly.

template <class S, class D, class A>
using Tap = void (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, int, VxaiSize, int, A*);

// The zone case: two taps over two window rows, all samples s; columns 0 to
// 7 (a group of 8) and column 8 (a single column) sum differently.
template <class S, class D>
void zone_case(Tap<S, D, float> k2, int64_t s, int64_t group, int64_t single, const char* name) {
  // With s = 1, adding the two 2^-26 products one at a time leaves 0.5 - 2^-24, since each is half
  // a unit in the last place and the tie goes back to even. Adding them to each other first gives
  // 0.5 - 2^-25. Rounding by adding 0.5 in float turns the first into 1 - 2^-24, which truncates
  // to 0, and the second into 1.
  SCOPED_TRACE(name);
  const int w = 9, kstep = 4;
  std::vector<S> src(size_t(2) * 16, S(s));
  std::vector<float> kern(8, 0.0f);
  // Coefficients are read backwards from the last one: row r, tap c is k0[-(r * kstep + c)]. The
  // two rows use offsets 0, -1, -4 and -5, all inside the 8 floats.
  float* k0 = kern.data() + 7;
  k0[0] = 0.5f - 0x1p-24f;
  k0[-1] = 0.0f;
  k0[-kstep] = k0[-kstep - 1] = 0x1p-26f;
  std::vector<float> buf(w);
  GuardedImage<D> dst(w, 1);
  k2(src.data(), 16, dst.data(), 0, {w, 1}, k0, kstep, {2, 2}, 1, buf.data());
  EXPECT_TRUE(dst.guards_intact());
  for (int x = 0; x < w; ++x) EXPECT_EQ(int64_t(dst.at(x, 0)), x < 8 ? group : single) << x;
}

TEST(Filter32fIntAvx1Edges, ZonesRoundTheSameDataDifferently) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  zone_case<Vxa8u, Vxa8u>(&qe_ownFilter32f_8u_C1R_K2, 1, 0, 1, "8u");
  zone_case<Vxa8u, Vxa16s>(&qe_ownFilter32f_8u16s_C1R_K2, 1, 0, 1, "8u16s");
  zone_case<Vxa16u, Vxa16u>(&qe_ownFilter32f_16u_C1R_K2, 1, 0, 1, "16u");
  zone_case<Vxa16s, Vxa16s>(&qe_ownFilter32f_16s_C1R_K2, 1, 0, 1, "16s");
  // Samples of -1 mirror the sums below zero, so the same difference in order shows as 0 against
  // -1.
  zone_case<Vxa8s, Vxa8s>(&qe_ownFilter32f_8s_C1R_K2, -1, 0, -1, "8s");
  zone_case<Vxa8s, Vxa16s>(&qe_ownFilter32f_8s16s_C1R_K2, -1, 0, -1, "8s16s");
}

// The flag forms of an entry: flag 1 and 2 alike and nothing at h <= 0;
// flag 0 one row whatever roiSize.height holds, on top of the sums found
// in the scratch row; entry 0 finishes only.
template <class S, class D, class A>
void flag_forms(const Tap<S, D, A> (&t)[8], const char* name) {
  SCOPED_TRACE(name);
  // Eleven columns are a group of 8 and three more. A kernel step of 7 holds the widest entry, and
  // the four source rows of 20 would cover even a height of 3 with two window rows.
  const int w = 11, kh = 2, kstep = 7;
  std::mt19937 g(3);
  std::vector<S> src(size_t(4) * 20);
  for (S& v : src) v = S(int(g() % 50) - (std::is_signed_v<S> ? 25 : 0));
  std::vector<float> kern(size_t(kstep) * kh);
  // Quarter steps times small integers are exact in float, so every summing order gives the same
  // sum here. This test therefore isolates the flags; zone_case is the one that tells orders
  // apart.
  for (float& k : kern) k = float(int(g() % 9) - 4) * 0.25f;
  const float* kLast = kern.data() + kern.size() - 1;
  for (int n = 1; n <= 7; ++n) {
    SCOPED_TRACE(testing::Message() << "entry " << n);
    for (int h : {0, -1}) {
      // The scratch row starts at 7 so that an entry which clears or adds to it without any rows
      // to do is caught, even if no pixel is written.
      std::vector<A> buf(w, A(7));
      GuardedImage<D> dst(w, 2);
      const auto before = dst.snapshot();
      t[n](src.data(), 20, dst.data(), w, {w, h}, kLast, kstep, {n, kh}, 1, buf.data());
      EXPECT_TRUE(dst.unchanged_since(before));
      EXPECT_TRUE(buf == std::vector<A>(w, A(7)));
    }
    GuardedImage<D> d1(w, 2), d2(w, 2);
    std::vector<A> b1(w), b2(w);
    t[n](src.data(), 20, d1.data(), w, {w, 2}, kLast, kstep, {n, kh}, 1, b1.data());
    t[n](src.data(), 20, d2.data(), w, {w, 2}, kLast, kstep, {n, kh}, 2, b2.data());
    EXPECT_TRUE(d1.snapshot() == d2.snapshot());
    EXPECT_TRUE(b1 == b2);
    // The image has one row and the same pixels are expected for all three heights, so an entry
    // that looped over the height would fail at 0 and -4 by writing nothing.
    for (int h : {0, -4, 3}) {
      std::vector<A> buf(w);
      // Starting sums of x * 0.5 differ per column, so an entry that overwrites the scratch row
      // instead of adding to it fails in every column but the first.
      for (int x = 0; x < w; ++x) buf[x] = A(x) * A(0.5);
      const std::vector<A> start = buf;
      GuardedImage<D> dst(w, 1);
      t[n](src.data(), 20, dst.data(), 0, {w, h}, kLast, kstep, {n, kh}, 0, buf.data());
      EXPECT_TRUE(dst.guards_intact());
      // Table entries take the source step in elements, so row r starts at element r * 20 for each
      // type. The 32s driver called in run32s takes bytes instead.
      auto s = [&](int r, int i) { return src[size_t(r) * 20 + i]; };
      auto coef = [&](int r, int c) { return kLast[-(r * kstep + c)]; };
      for (int x = 0; x < w; ++x) {
        A b = start[x];
        A P[8];
        for (int r = 0; r < kh; ++r) {
          for (int c = 0; c < n; ++c) P[c] = A(s(r, x + c)) * A(coef(r, c));
          // Double sums use one tree for every column, while float sums depend on the zone the
          // column falls in, hence the extra tap_zone argument.
          if constexpr (std::is_same_v<A, double>) b = tap_tree64(n, P, false, b);
          else b = tap_tree(tap_zone(x, w, n), n, P, false, b);
        }
        // The scratch row must keep the unrounded sum, and the pixel is that sum after finishing.
        // Later window blocks can only be added correctly to unrounded values.
        EXPECT_EQ(buf[x], b) << x;
        EXPECT_EQ(int64_t(dst.at(x, 0)), finish_any<D>(b)) << x;
      }
    }
  }
  std::vector<A> buf(w);
  // The values run from -4.5 to 5.5, a half in every column, so each pixel tests the rounding, and
  // the negative ones test clamping at 0 for unsigned types. The null source and kernel show that
  // entry 0 reads neither, and it writes its row although the height is 0.
  for (int x = 0; x < w; ++x) buf[x] = A(x) - A(4.5);
  GuardedImage<D> dst(w, 1);
  t[0](nullptr, 0, dst.data(), 0, {w, 0}, nullptr, 0, {8, 1}, 0, buf.data());
  EXPECT_TRUE(dst.guards_intact());
  for (int x = 0; x < w; ++x) EXPECT_EQ(int64_t(dst.at(x, 0)), finish_any<D>(buf[x])) << x;
}

// The position in the array is the number of taps, as flag_forms calls t[n] with a kernel width of
// n; index 0 is the finisher. Changing the order would pair entries with the wrong width.
#define ENTRIES(set)                                                                         \
  {                                                                                          \
    &qe_ownFilter32f_##set##_C1R_K0cvt, &qe_ownFilter32f_##set##_C1R_K1,                     \
        &qe_ownFilter32f_##set##_C1R_K2, &qe_ownFilter32f_##set##_C1R_K3,                    \
        &qe_ownFilter32f_##set##_C1R_K4, &qe_ownFilter32f_##set##_C1R_K5,                    \
        &qe_ownFilter32f_##set##_C1R_K6, &qe_ownFilter32f_##set##_C1R_K7                     \
  }

TEST(Filter32fIntAvx1Edges, EntryFlagFormsAndFinishOnly) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const Tap<Vxa8u, Vxa8u, float> e8u[8] = ENTRIES(8u);
  const Tap<Vxa8u, Vxa16s, float> e8u16s[8] = ENTRIES(8u16s);
  const Tap<Vxa8s, Vxa8s, float> e8s[8] = ENTRIES(8s);
  const Tap<Vxa8s, Vxa16s, float> e8s16s[8] = ENTRIES(8s16s);
  const Tap<Vxa16u, Vxa16u, float> e16u[8] = ENTRIES(16u);
  const Tap<Vxa16s, Vxa16s, float> e16s[8] = ENTRIES(16s);
  const Tap<Vxa32s, Vxa32s, double> e32s[8] = ENTRIES(32s);
  flag_forms(e8u, "8u");
  flag_forms(e8u16s, "8u16s");
  flag_forms(e8s, "8s");
  flag_forms(e8s16s, "8s16s");
  flag_forms(e16u, "16u");
  flag_forms(e16s, "16s");
  flag_forms(e32s, "32s");
}

// ---------------------------------------------------------------------------
// 32s: double sums, halves away from zero, saturation, the n = 4 tree.

std::vector<int32_t> run32s(int kw, const std::vector<int32_t>& row, const std::vector<float>& k) {
  // Only columns with a full window are produced: 11 samples under 4 taps give 8. The driver gets
  // a pointer to the last coefficient, so k is listed in memory order and applied from its end.
  const int w = int(row.size()) - kw + 1;
  std::vector<int32_t> out(w);
  std::vector<double> buf(w);
  qe_ownFilter32f_32s_C1R_avxk(row.data(), int(row.size()) * 4, {w, 1}, k.data() + kw - 1, kw,
                               {kw, 1}, out.data(), w * 4, buf.data());
  return out;
}

TEST(Filter32fIntAvx1Edges, ThirtyTwoBitCases) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const int32_t mx = std::numeric_limits<int32_t>::max(), mn = std::numeric_limits<int32_t>::min();
  // One tap: copies, negation saturating, halves away from zero.
  {
    const std::vector<int32_t> src = {mn, mx, 0, -1, 1, 3, 5, -5, 7, -7};
    const auto c = run32s(1, src, {1.0f});
    EXPECT_TRUE(c == src);
    const auto n = run32s(1, src, {-1.0f});
    // The negated minimum is 2^31, one above the largest value, so it saturates; the negated
    // maximum still fits.
    EXPECT_EQ(n[0], mx);
    EXPECT_EQ(n[1], -mx);
    const auto h = run32s(1, src, {0.5f});
    const std::vector<int32_t> want = {-1073741824, 1073741824, 0, -1, 1, 2, 3, -3, 4, -4};
    EXPECT_TRUE(h == want);
  }
  // Seven taps of 1.0 on the largest value: an exact double sum, saturated.
  {
    // The sum is 7 * 2147483647 = 15032385529, far outside the destination range.
    const auto s = run32s(7, std::vector<int32_t>(14, mx), std::vector<float>(7, 1.0f));
    for (int32_t v : s) EXPECT_EQ(v, mx);
  }
  // An 8-wide kernel whose only non-zero coefficient is 1.0.
  {
    std::vector<float> k(8, 0.0f);
    k[3] = 1.0f;
    const auto s = run32s(8, std::vector<int32_t>(15, mx), k);
    for (int32_t v : s) EXPECT_EQ(v, mx);
  }
  // n = 4: (P0 + P3) + (P1 + P2) is exactly -62.5 (left to right would not be).
  {
    std::vector<int32_t> src;
    for (int x = 0; x < 11; ++x) {
      // Tap by tap the products are 2^29, -64 + 2^-24, -2^29 + 0.5 and 1. P1 + P2 loses the 2^-24
      // to rounding, leaving -62.5, which goes to -63. Left to right nothing is lost, and -62.5 +
      // 2^-24 would go to -62.
      const int32_t pat[4] = {-(1 << 30), (1 << 30) - 1, (1 << 30) - 1, -(1 << 30)};
      src.push_back(pat[x % 4]);
    }
    // Kernel read backwards: pKernel[-c] pairs with tap c.
    const std::vector<float> k = {-0x1p-30f, -0.5f, -0x1p-24f, -0.5f};
    const auto s = run32s(4, src, k);
    EXPECT_EQ(s[0], -63);
    // The samples repeat every four columns, so column 4 sees the same window as column 0.
    EXPECT_EQ(s[4], -63);
  }
  // NaN and an infinite coefficient on zero.
  {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (int32_t v : run32s(2, std::vector<int32_t>(10, 3), {nan, 1.0f})) EXPECT_EQ(v, mx);
    // Infinity times a zero sample is NaN, so this expects the NaN result, which for 32s equals
    // the saturated maximum.
    for (int32_t v : run32s(2, std::vector<int32_t>(10, 0), {inf, 1.0f})) EXPECT_EQ(v, mx);
  }
}

// ---------------------------------------------------------------------------
// A kernel width or height below 1 indexes no table: nothing is read or
// written (not even through null pointers); h = 0 writes nothing either.

TEST(Filter32fIntAvx1Edges, KernelSizeBelowOneDoesNothing) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  // Each bad width and height appears with a valid partner on both sides of 8, so the check has to
  // come before the choice between narrow and wide kernels. INT32_MIN covers arithmetic on the
  // size that could overflow.
  const VxaiSize sizes[] = {{0, 3}, {-1, 3}, {INT32_MIN, 1}, {3, 0}, {9, -2}, {0, 0}, {20, INT32_MIN}};
  for (const VxaiSize ks : sizes) {
    SCOPED_TRACE(testing::Message() << ks.width << "x" << ks.height);
    GuardedImage<Vxa8u> d8(16, 2);
    const auto b8 = d8.snapshot();
    qe_ownFilter32f_8u_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, d8.data(), 16, nullptr);
    EXPECT_TRUE(d8.unchanged_since(b8));
    GuardedImage<Vxa16s> d16(16, 2);
    const auto b16 = d16.snapshot();
    qe_ownFilter32f_16s_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, d16.data(), 32, nullptr);
    qe_ownFilter32f_8u16s_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, d16.data(), 32, nullptr);
    qe_ownFilter32f_8s16s_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, d16.data(), 32, nullptr);
    EXPECT_TRUE(d16.unchanged_since(b16));
    // Here the destination is null as well, so a stray write would fault instead of needing a
    // comparison.
    qe_ownFilter32f_8s_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, nullptr, 16, nullptr);
    qe_ownFilter32f_16u_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, nullptr, 32, nullptr);
    qe_ownFilter32f_32s_C1R_avxk(nullptr, 64, {16, 2}, nullptr, 3, ks, nullptr, 64, nullptr);
  }
  // No rows: narrow and wide kernels alike.
  for (int kw : {3, 8, 13}) {
    GuardedImage<Vxa8u> d(16, 1);
    const auto before = d.snapshot();
    // Scratch sums preset to 1.0 reveal a driver that clears the row before finding that there are
    // no rows to compute.
    std::vector<float> buf(16, 1.0f);
    qe_ownFilter32f_8u_C1R_avxk(nullptr, 64, {16, 0}, nullptr, kw, {kw, 2}, d.data(), 16, buf.data());
    EXPECT_TRUE(d.unchanged_since(before));
    EXPECT_TRUE(buf == std::vector<float>(16, 1.0f));
  }
}

}  // namespace
