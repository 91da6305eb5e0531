// AVX row-filter drivers of integer images and their table entries: every
// set (8u, 16u, 16s; one, three, four channels and alpha kept) against the
// reference trees for every block and remainder class of width and kernel
// size, with sources that end at (or begin at) an inaccessible page, odd
// byte addresses and steps, scratch rows of exactly C * w floats before an
// inaccessible page; the scratch row's last-row sums compared bit for bit;
// the entries' flags and heights; halves, saturation and groupings shown
// by exact data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/filter32f_int_ref.h"
#include "support/filter_rowintavx_ref.h"
#include "support/guarded.h"

using namespace vxatest;
using namespace vxatest::rowintavx;
using vxatest::f32i::PageGuarded;

namespace {

bool have_qe() { return vxatest::f32i::level_supported(4); }

template <class T>
T any_sample(std::mt19937& g) {
  return T(std::uniform_int_distribution<int64_t>(std::numeric_limits<T>::min(),
                                                  std::numeric_limits<T>::max())(g));
}

float any_coef(std::mt19937& g) {
  switch (g() % 8) {
    case 0: return 0.0f;
    case 1: return float(int(g() % 9) - 4) * 0.125f;
    default: return std::uniform_real_distribution<float>(-1.5f, 1.5f)(g);
  }
}

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

template <class T>
T guard_value() {
  T v;
  std::memset(&v, kGuardByte, sizeof v);
  return v;
}

// One driver call. The source is exactly the rows' extent and ends at (or
// begins right after) an inaccessible page, `off` bytes shifted; the
// scratch row is exactly C * w floats before an inaccessible page.
template <class T>
void check_driver(const Set<T>& s, int w, int h, int K, std::mt19937& g, int srcPad, int off,
                  bool atEnd, int dstExtra, int dstOff) {
  SCOPED_TRACE(testing::Message() << s.name << " w " << w << " h " << h << " K " << K << " pad "
                                  << srcPad << " off " << off << (atEnd ? "" : " page before")
                                  << " dst extra " << dstExtra << " dst off " << dstOff);
  const int C = s.C;
  const int64_t es = sizeof(T);
  const int64_t cols = int64_t(C) * (w + K - 1);
  const int srcStep = int(cols * es) + srcPad;
  const int64_t sRow = srcStep / es * es;  // an odd 16-bit step acts as the even one below
  const size_t bytes = size_t(h > 0 ? h - 1 : 0) * size_t(sRow) + size_t(cols * es);
  PageGuarded sp(bytes + size_t(off), atEnd);
  ASSERT_NE(sp.p(), nullptr);
  uint8_t* src = sp.p() + off;
  for (size_t i = 0; i < bytes; ++i) src[i] = uint8_t(g());
  // The K coefficients right after (or right before) an inaccessible page:
  // exactly K[0] .. K[K - 1] may be read.
  PageGuarded kp(size_t(K) * sizeof(float), !atEnd);
  ASSERT_NE(kp.p(), nullptr);
  float* kern = reinterpret_cast<float*>(kp.p());
  for (int i = 0; i < K; ++i) kern[i] = any_coef(g);
  const float* kLast = kern + (K - 1);
  PageGuarded buf(size_t(C) * w * sizeof(float), true);
  ASSERT_NE(buf.p(), nullptr);
  float* b = reinterpret_cast<float*>(buf.p());
  const int oddStep = es == 2 ? (dstExtra & 1) : 0;
  GuardedImage<T> dst(C * w, h > 0 ? h : 1, dstExtra - oddStep, dstOff);
  for (int y = 0; y < dst.height(); ++y)
    for (int x = 0; x < C * w; ++x) dst.at(x, y) = any_sample<T>(g);
  const auto before = dst.snapshot();
  std::vector<uint8_t> want(size_t(dst.step()) * dst.height());
  for (int y = 0; y < dst.height(); ++y)
    std::memcpy(want.data() + size_t(dst.step()) * y, dst.row(y), size_t(C) * w * es);
  std::vector<float> wantBuf(size_t(C) * w);
  rowintavx::driver<T>(C, s.alpha, src, sRow, w, h, kLast, K, want.data(), dst.step(), wantBuf.data());
  s.drv(reinterpret_cast<const T*>(src), srcStep, {w, h}, kLast, K, dst.data(), dst.step() + oddStep, b);
  EXPECT_TRUE(dst.guards_intact());
  if (h < 1) {
    EXPECT_TRUE(dst.unchanged_since(before));
    return;
  }
  int bad = 0;
  for (int y = 0; y < h && bad < 5; ++y)
    for (int e = 0; e < C * w && bad < 5; ++e) {
      T wv;
      std::memcpy(&wv, want.data() + size_t(dst.step()) * y + size_t(e) * es, sizeof wv);
      if (dst.at(e, y) != wv) {
        ADD_FAILURE() << "row " << y << " element " << e << ": got " << int64_t(dst.at(e, y)) << ", want "
                      << int64_t(wv);
        ++bad;
      }
    }
  for (int e = 0; e < C * w && bad < 5; ++e)
    if (!same_bits(b[e], wantBuf[e])) {
      ADD_FAILURE() << "sum of element " << e << " of the last row: got " << b[e] << ", want " << wantBuf[e];
      ++bad;
    }
}

const int kWidths[] = {1, 2, 3, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 63, 64, 65, 200};
const int kSizes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 23, 24, 25, 33};

template <class T>
void drivers_against_reference(uint32_t seed) {
  std::mt19937 g(seed);
  int turn = 0;
  for (const Set<T>& s : sets<T>())
    for (int w : kWidths)
      for (int K : kSizes) {
        ++turn;
        const int h = 1 + turn % 3;
        check_driver<T>(s, w, h, K, g, turn % 4 == 1 ? int(sizeof(T)) + 1 : turn % 3, turn % 2,
                        (turn / 2) % 2 == 0, turn % 5, (turn / 3) % 2);
      }
}

TEST(FilterRowIntAvxDrivers, EverySetWidthAndKernelSizeMatchesTheTrees) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  drivers_against_reference<Vxa8u>(1);
  drivers_against_reference<Vxa16u>(2);
  drivers_against_reference<Vxa16s>(3);
}

// Several strips of a row (the drivers widen a strip at a time), bands of
// several rows, long kernels.
TEST(FilterRowIntAvxDrivers, WideRowsAndTallBands) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(7);
  for (int K : {3, 7, 8, 13, 40}) {
    for (const auto& s : sets<Vxa8u>()) check_driver<Vxa8u>(s, 1000 + K, 4, K, g, 3, 1, true, 0, 1);
    for (const auto& s : sets<Vxa16u>()) check_driver<Vxa16u>(s, 777, 3, K, g, 1, 1, false, 1, 1);
    for (const auto& s : sets<Vxa16s>()) check_driver<Vxa16s>(s, 541, 5, K, g, 0, 0, true, 2, 0);
  }
  // Kernels of more 8-tap blocks than one pass over a strip sums.
  for (int K : {137, 300}) {
    for (const auto& s : sets<Vxa8u>()) check_driver<Vxa8u>(s, 21, 2, K, g, 1, 1, false, 0, 0);
    for (const auto& s : sets<Vxa16s>()) check_driver<Vxa16s>(s, 300, 1, K, g, 1, 1, true, 1, 1);
  }
}

TEST(FilterRowIntAvxDrivers, HeightBelowOneOrBadArgumentsDoNothing) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(9);
  for (const auto& s : sets<Vxa16s>())
    for (int K : {3, 8, 12}) {
      check_driver<Vxa16s>(s, 9, 0, K, g, 0, 0, true, 0, 0);
      check_driver<Vxa16s>(s, 9, -2, K, g, 0, 1, true, 0, 0);
    }
  // A kernel size below 1 or a width below 1 indexes nothing and writes
  // nothing.
  for (const auto& s : sets<Vxa8u>()) {
    std::vector<Vxa8u> src(64, 1), dst(64, 7);
    std::vector<float> k(8, 1.0f), buf(64, 3.0f);
    for (VxaiSize roi : {VxaiSize{9, 1}, VxaiSize{0, 1}, VxaiSize{-8, 1}})
      for (int K : {0, -1, 1})
        if (K < 1 || roi.width < 1) s.drv(src.data(), 64, roi, k.data() + 7, K, dst.data(), 64, buf.data());
    EXPECT_EQ(dst, std::vector<Vxa8u>(64, 7)) << s.name;
    EXPECT_EQ(buf, std::vector<float>(64, 3.0f)) << s.name;
  }
}

// Negative steps walk the rows upward; a 16-bit byte step is shifted right
// by one (arithmetically), so an odd negative step acts as the even one
// below it: -7 bytes as -8.
template <class T>
void check_upward(std::mt19937& g) {
  for (const Set<T>& s : sets<T>())
    for (int K : {5, 12}) {
      const int w = 13, h = 3, C = s.C;
      const int64_t es = sizeof(T);
      const int cols = C * (w + K - 1);
      const int srcStep = -int(cols * es) - (es == 2 ? 1 : 0);
      const int64_t sRow = (srcStep >> (es == 2 ? 1 : 0)) * es;
      std::vector<uint8_t> src(size_t(-sRow) * h + 64);
      for (auto& v : src) v = uint8_t(g());
      const uint8_t* first = src.data() + size_t(-sRow) * (h - 1);  // the bottom row
      std::vector<float> kern(K);
      for (float& k : kern) k = any_coef(g);
      const int dstStep = -int(C * w * es);
      std::vector<uint8_t> dst(size_t(C) * w * es * h), want;
      for (auto& v : dst) v = uint8_t(g());
      want = dst;
      uint8_t* d0 = dst.data() + size_t(-dstStep) * (h - 1);
      std::vector<float> buf(size_t(C) * w), wantBuf(buf.size());
      rowintavx::driver<T>(C, s.alpha, first, sRow, w, h, kern.data() + K - 1, K,
                           want.data() + size_t(-dstStep) * (h - 1), dstStep, wantBuf.data());
      s.drv(reinterpret_cast<const T*>(first), srcStep, {w, h}, kern.data() + K - 1, K,
            reinterpret_cast<T*>(d0), dstStep, buf.data());
      EXPECT_EQ(dst, want) << s.name << " K " << K;
    }
}

TEST(FilterRowIntAvxDrivers, NegativeStepsWalkUpward) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(21);
  check_upward<Vxa8u>(g);
  check_upward<Vxa16u>(g);
  check_upward<Vxa16s>(g);
}

// ---- the table entries, called directly --------------------------------

template <class T>
void check_entry(const Set<T>& s, int n, int flag, int w, int height, std::mt19937& g) {
  SCOPED_TRACE(testing::Message() << s.name << " entry " << n << " flag " << flag << " w " << w
                                  << " height " << height);
  const int C = s.C;
  const int64_t es = sizeof(T);
  // The convert-only entry finishes one row whatever the flag and height.
  const int rows = n > 0 && flag != 0 && height > 0 ? height : 1;
  const int64_t cols = int64_t(C) * (w + (n > 0 ? n : 1) - 1);
  const int srcStepE = int(cols) + int(g() % 3);
  const size_t bytes = (size_t(rows - 1) * srcStepE + size_t(cols)) * es;
  PageGuarded sp(bytes + 1, true);
  uint8_t* src = sp.p() + 1;  // odd byte address
  for (size_t i = 0; i < bytes; ++i) src[i] = uint8_t(g());
  std::vector<float> kern(16);
  for (float& k : kern) k = any_coef(g);
  const float* k0 = kern.data() + 9;
  PageGuarded buf(size_t(C) * w * sizeof(float), true);
  float* b = reinterpret_cast<float*>(buf.p());
  // Flag 0 starts from partial sums; a store-mode call must not read them.
  for (int e = 0; e < C * w; ++e)
    b[e] = flag == 0 ? std::uniform_real_distribution<float>(-300.0f, 70000.0f)(g) : std::nanf("");
  const std::vector<float> buf0(b, b + C * w);
  GuardedImage<T> dst(C * w, rows + 1, int(es) * 3, 1);
  for (int y = 0; y < rows + 1; ++y)
    for (int x = 0; x < C * w; ++x) dst.at(x, y) = any_sample<T>(g);
  const auto before = dst.snapshot();
  std::vector<uint8_t> want(size_t(dst.step()) * (rows + 1));
  std::memcpy(want.data(), dst.row(0), want.size());
  std::vector<float> wantBuf(buf0);
  const int64_t sRow = srcStepE * es;
  const bool nothing = n > 0 && flag != 0 && height < 1;
  if (!nothing) {
    for (int y = 0; y < rows; ++y) {
      if (n > 0) rowintavx::pass<T>(C, false, n, flag == 0, src + y * sRow, k0, wantBuf.data(), w);
      finish_row<T>(C, s.alpha, wantBuf.data(), want.data() + size_t(dst.step()) * y, w);
    }
  }
  // The kernel size argument is not read: pass nonsense.
  s.entry[n](reinterpret_cast<const T*>(src), srcStepE, dst.data(), dst.step() / int(es), {w, height}, k0,
             -12345, flag, b);
  EXPECT_TRUE(dst.guards_intact());
  if (nothing) {
    EXPECT_TRUE(dst.unchanged_since(before));
    for (int e = 0; e < C * w; ++e) EXPECT_TRUE(std::isnan(b[e]));
    return;
  }
  int bad = 0;
  for (int y = 0; y < rows + 1 && bad < 5; ++y)
    for (int e = 0; e < C * w && bad < 5; ++e) {
      T wv;
      std::memcpy(&wv, want.data() + size_t(dst.step()) * y + size_t(e) * es, sizeof wv);
      if (dst.at(e, y) != wv) {
        ADD_FAILURE() << "row " << y << " element " << e << ": got " << int64_t(dst.at(e, y)) << ", want "
                      << int64_t(wv);
        ++bad;
      }
    }
  for (int e = 0; e < C * w && bad < 5; ++e)
    if (!same_bits(b[e], wantBuf[e])) {
      ADD_FAILURE() << "sum " << e << ": got " << b[e] << ", want " << wantBuf[e];
      ++bad;
    }
}

template <class T>
void entries_against_reference(uint32_t seed) {
  std::mt19937 g(seed);
  struct Call {
    int flag, height;
  };
  // Store mode (any non-zero flag) filters `height` rows, none below 1;
  // add mode does one row whatever the height.
  const Call calls[] = {{1, 3}, {2, 1}, {-1, 2}, {1, 0}, {1, -1}, {0, 1}, {0, 5}, {0, 0}, {0, -1}};
  for (const Set<T>& s : sets<T>())
    for (int n = 0; n < 8; ++n)
      for (const Call& c : calls)
        for (int w : {1, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 64, 65})
          check_entry<T>(s, n, c.flag, w, c.height, g);
}

TEST(FilterRowIntAvxEntries, FlagsHeightsAndEveryTapCountMatchTheTrees) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  entries_against_reference<Vxa8u>(11);
  entries_against_reference<Vxa16u>(12);
  entries_against_reference<Vxa16s>(13);
}

// The convert-only entry reads no source at all.
TEST(FilterRowIntAvxEntries, ConvertOnlyReadsNoSource) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  for (const auto& s : sets<Vxa16s>()) {
    std::vector<float> buf(4 * 9);
    for (size_t i = 0; i < buf.size(); ++i) buf[i] = float(i) - 10.5f;
    std::vector<Vxa16s> dst(4 * 9, 77);
    s.entry[0](nullptr, 0, dst.data(), 0, {9, 3}, nullptr, 0, 1, buf.data());
    for (int e = 0; e < s.C * 9; ++e) {
      const Vxa16s want = (s.alpha && e % 4 == 3) ? 77 : Vxa16s(std::trunc(buf[e] + (buf[e] < 0 ? -0.5f : 0.5f)));
      EXPECT_EQ(dst[e], want) << s.name << " element " << e;
    }
    for (size_t e = size_t(s.C) * 9; e < dst.size(); ++e) EXPECT_EQ(dst[e], 77);
  }
}

// ---- exact data ---------------------------------------------------------

// Results written out by hand: halves away from zero, saturation, the
// widening of 16-bit patterns, through the store-mode kernels (K = 1) and
// the driver's blocks (K = 9: the 8-tap block then the one-tap kernel).
struct Exact {
  int type;  // 0 8u, 1 16u, 2 16s
  int32_t sample;
  float coef;
  int32_t want;
};

template <class T>
void check_exact(const Exact& c) {
  for (const Set<T>& s : sets<T>())
    for (int K : {1, 9, 16}) {
      SCOPED_TRACE(testing::Message() << s.name << " sample " << c.sample << " coef " << c.coef << " K " << K);
      const int w = 9, C = s.C;
      std::vector<T> src(size_t(C) * (w + K - 1), T(c.sample));
      // One non-zero tap, the last of the kernel (paired with source pixel x
      // + K - 1): in the remainder kernel for K = 9, in a block for K = 16.
      std::vector<float> kern(K, 0.0f);
      kern[0] = c.coef;
      std::vector<T> dst(size_t(C) * w, T(7));
      std::vector<float> buf(size_t(C) * w);
      s.drv(src.data(), int(src.size() * sizeof(T)), {w, 1}, kern.data() + K - 1, K, dst.data(),
            int(dst.size() * sizeof(T)), buf.data());
      for (int e = 0; e < C * w; ++e)
        EXPECT_EQ(int32_t(dst[e]), (s.alpha && e % 4 == 3) ? 7 : c.want) << "element " << e;
    }
}

TEST(FilterRowIntAvxDrivers, HalvesAwayFromZeroAndSaturation) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const Exact cases[] = {
      {0, 5, 0.5f, 3},          {0, 1, 0.5f, 1},          {0, 255, 2.0f, 255},      {0, 200, -1.0f, 0},
      {0, 3, 0.4999999702f, 1}, {0, 255, 1.0f, 255},      {1, 5, 0.5f, 3},          {1, 65535, 1.5f, 65535},
      {1, 65535, 1.0f, 65535},  {1, 0xFFFF, -0.5f, 0},    {1, 7, -0.5f, 0},         {1, 1, 0.4999999702f, 1},
      {2, 5, 0.5f, 3},          {2, -5, 0.5f, -3},        {2, -32768, 1.0f, -32768}, {2, 32767, 2.0f, 32767},
      {2, -1, 0.4999999702f, -1}, {2, -32768, -1.0f, 32767}, {2, -32768, 2.0f, -32768}, {2, 3, -0.5f, -2},
  };
  for (const Exact& c : cases) {
    if (c.type == 0) check_exact<Vxa8u>(c);
    else if (c.type == 1) check_exact<Vxa16u>(c);
    else check_exact<Vxa16s>(c);
  }
}

// A three-tap kernel {1, 0, 0}: each destination element is the source
// element two pixels right, in its own channel.
template <class T>
void check_shift() {
  std::mt19937 g(5);
  for (const Set<T>& s : sets<T>())
    for (int w : {8, 9, 10, 12, 15, 16, 17}) {
      const int C = s.C;
      std::vector<T> src(size_t(C) * (w + 2));
      for (T& v : src) v = any_sample<T>(g);
      const float kern[3] = {1.0f, 0.0f, 0.0f};
      std::vector<T> dst(size_t(C) * w, T(9));
      std::vector<float> buf(size_t(C) * w);
      s.drv(src.data(), int(src.size() * sizeof(T)), {w, 1}, kern + 2, 3, dst.data(), int(dst.size() * sizeof(T)),
            buf.data());
      for (int e = 0; e < C * w; ++e)
        EXPECT_EQ(dst[e], (s.alpha && e % 4 == 3) ? T(9) : src[e + 2 * C]) << s.name << " w " << w << " e " << e;
    }
}

TEST(FilterRowIntAvxDrivers, OneCoefficientShiftsByTwoPixelsWithinChannels) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  check_shift<Vxa8u>();
  check_shift<Vxa16u>();
  check_shift<Vxa16s>();
}

// Four channels, five taps in add mode: the first four products are
// summed before the scratch value joins. With b = 2^14 + 0.5 - 2^-9,
// samples 1 and c0..c3 = 2^-11, Q = 2^-9 exactly lifts b to 2^14 + 0.5 and
// the element to 2^14 + 1; adding the products to b one by one would lose
// each of them and give 2^14.
TEST(FilterRowIntAvxEntries, FourChannelsFiveTapsSumTheFirstFourBeforeTheScratch) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  for (const auto& s : sets<Vxa16s>()) {
    if (s.C != 4) continue;
    const int w = 8;
    std::vector<Vxa16s> src(4 * (w + 4), 1);
    const float kern[5] = {0.0f, 0x1p-11f, 0x1p-11f, 0x1p-11f, 0x1p-11f};
    std::vector<float> buf(4 * w, 0x1p14f + 0.5f - 0x1p-9f);
    std::vector<Vxa16s> dst(4 * w, 5);
    s.entry[5](src.data(), 0, dst.data(), 0, {w, 1}, kern + 4, 13, 0, buf.data());
    for (int e = 0; e < 4 * w; ++e) {
      EXPECT_EQ(buf[e], 0x1p14f + 0.5f) << s.name;
      EXPECT_EQ(dst[e], (s.alpha && e % 4 == 3) ? 5 : 16385) << s.name;
    }
  }
}

// One channel, eight taps in a block: pixels of the group of 4 sum
// (((p0 + p1) + (p2 + p3)) + p5) + ((p4 + p7) + p6), those of the groups of 8
// ((((p0 + p3) + (p1 + p2)) + p4) + p7) + (p5 + p6): with samples 1 and
// coefficients {2^24, 1, 1, -2^24, 0.5, ...} the two round differently.
TEST(FilterRowIntAvxDrivers, OneChannelBlockZonesAssociateDifferently) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const int w = 12;
  std::vector<Vxa16s> src(w + 7, 1);
  // Tap m uses kLast[-m]: kern[7 - m].
  float taps[8] = {0x1p24f, 1.0f, 1.0f, -0x1p24f, 1.0f, 0.0f, 0.0f, 0.0f};
  float kern[8];
  for (int m = 0; m < 8; ++m) kern[7 - m] = taps[m];
  std::vector<Vxa16s> dst(w);
  std::vector<float> buf(w);
  qe_ownFilterRow32f_16s_C1R_avxk(src.data(), 2 * int(src.size()), {w, 1}, kern + 7, 8, dst.data(), 2 * w,
                                  buf.data());
  // Groups of 8: (2^24 - 2^24) + (1 + 1) + 1 = 3. Group of 4:
  // ((2^24 + 1) + (1 - 2^24)) + 1: 2^24 + 1 rounds to 2^24, so 1 + 1 = 2.
  for (int x = 0; x < 8; ++x) EXPECT_EQ(dst[x], 3) << x;
  for (int x = 8; x < 12; ++x) EXPECT_EQ(dst[x], 2) << x;
}

}  // namespace
