// Vector float-to-integer conversions: the entries with a rounding mode and
// scale factor, the mode kernels (clamp-first and repair schemes), the
// half-away kernels and the 64-bit integer kernel.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "support/convert_ref.h"

using namespace vxatest;
using namespace vxatest::cvt;

namespace {

const float kSub = f32(1);          // smallest subnormal
// 2^127 as a float. Divided by 2^127 it is exactly 1, which makes it a probe for scale factor 127,
// whose multiplier 2^-127 lies below the smallest normal float 2^-126.
const float k2p127 = f32(0x7F000000);

// ---------------------------------------------------------------- tables ----

struct ModeRow {
  // One input with its expected result per destination type. The kernel computes x * 2^-sf, rounds
  // it by mode, then saturates: x=20, sf=3 gives 2.5, which nearest-even turns into 2, and x=1.5,
  // sf=-3 gives 12.
  int mode, sf;
  float x;
  // Already saturated to each type's range, so one x can have five different answers: -40000 is
  // -128, 0, -32768, 0 and, in 32s, -40000 itself. NaN is expected as 0 in all five, whatever its
  // sign.
  int e8s, e8u, e16s, e16u;
  int64_t e32s;
};

// Hand-checked results of the mode kernels (truncation 0, nearest-even 1).
const ModeRow kModeRows[] = {
    {1, 0, 2.5f, 2, 2, 2, 2, 2},
    {1, 0, 3.5f, 4, 4, 4, 4, 4},
    {1, 0, -2.5f, -2, 0, -2, 0, -2},
    {1, 0, 0.5f, 0, 0, 0, 0, 0},
    {1, 0, 1.5f, 2, 2, 2, 2, 2},
    {1, 0, 254.5f, 127, 254, 254, 254, 254},
    {1, 0, 65535.5f, 127, 255, 32767, 65535, 65536},
    {0, 0, 3.9f, 3, 3, 3, 3, 3},
    {0, 0, -3.9f, -3, 0, -3, 0, -3},
    {0, 0, -0.7f, 0, 0, 0, 0, 0},
    {1, 0, 300.0f, 127, 255, 300, 300, 300},
    {1, 0, -40000.0f, -128, 0, -32768, 0, -40000},
    {1, 0, 70000.0f, 127, 255, 32767, 65535, 70000},
    {0, 0, 1e10f, 127, 255, 32767, 65535, INT32_MAX},
    {1, 0, -5.0f, -5, 0, -5, 0, -5},
    {1, 0, kInf, 127, 255, 32767, 65535, INT32_MAX},
    {0, 0, -kInf, -128, 0, -32768, 0, INT32_MIN},
    {1, 0, kNaN, 0, 0, 0, 0, 0},
    {0, 0, -kNaN, 0, 0, 0, 0, 0},
    {1, 3, kNaN, 0, 0, 0, 0, 0},
    {1, 1, 7.0f, 4, 4, 4, 4, 4},
    {0, 1, 7.0f, 3, 3, 3, 3, 3},
    {1, -2, 1.3f, 5, 5, 5, 5, 5},
    {1, 3, 20.0f, 2, 2, 2, 2, 2},
    {1, -3, 1.5f, 12, 12, 12, 12, 12},
    {1, 0, kBelowHalf, 0, 0, 0, 0, 0},
    {1, 0, -kBelowHalf, 0, 0, 0, 0, 0},
    {0, 0, 2147483520.0f, 127, 255, 32767, 65535, 2147483520},
    {1, 0, 2147483648.0f, 127, 255, 32767, 65535, INT32_MAX},
    {0, 0, -2147483648.0f, -128, 0, -32768, 0, INT32_MIN},
    {1, 0, -2147483904.0f, -128, 0, -32768, 0, INT32_MIN},
    {1, 0, kSub, 0, 0, 0, 0, 0},
    {0, 0, -kSub, 0, 0, 0, 0, 0},
    {1, -8, 16777216.0f, 127, 255, 32767, 65535, INT32_MAX},
    {1, 200, 1e38f, 0, 0, 0, 0, 0},
    {0, 0, -1.0f, -1, 0, -1, 0, -1},
};

// Like ModeRow without a mode, as halves go away from zero: 2.5 gives 3 and -2.5 gives -3. NaN
// does not become 0 throughout: it gives the maximum for 8s, 8u and 16s but 0 for 16u, and in 32s
// it follows the sign, INT32_MAX for kNaN and INT32_MIN for -kNaN.
struct FinRow {
  int sf;
  float x;
  int e8s, e8u, e16s, e16u;
  int64_t e32s;
};

// Hand-checked results of the half-away kernels under round toward zero.
const FinRow kFinRows[] = {
    {0, 2.5f, 3, 3, 3, 3, 3},
    {0, -2.5f, -3, 0, -3, 0, -3},
    {0, -0.5f, -1, 0, -1, 0, -1},
    {0, 0.5f, 1, 1, 1, 1, 1},
    {0, 1.5f, 2, 2, 2, 2, 2},
    {0, 127.4f, 127, 127, 127, 127, 127},
    {0, -128.5f, -128, 0, -129 + 0, 0, -129},
    {0, 254.5f, 127, 255, 255, 255, 255},
    {0, -0.7f, -1, 0, -1, 0, -1},
    {0, 300.0f, 127, 255, 300, 300, 300},
    {0, kNaN, 127, 255, 32767, 0, INT32_MAX},
    {0, -kNaN, 127, 255, 32767, 0, INT32_MIN},
    {0, kInf, 127, 255, 32767, 65535, INT32_MAX},
    {0, -kInf, -128, 0, -32768, 0, INT32_MIN},
    {0, 3e9f, 127, 255, 32767, 65535, INT32_MAX},
    {0, 65534.5f, 127, 255, 32767, 65535, 65535},
    {0, 70000.0f, 127, 255, 32767, 65535, 70000},
    {0, -32768.6f, -128, 0, -32768, 0, -32769},
    {0, 2147483520.0f, 127, 255, 32767, 65535, 2147483520},
    {0, 2147483648.0f, 127, 255, 32767, 65535, INT32_MAX},
    {0, -2147483648.0f, -128, 0, -32768, 0, INT32_MIN},
    {0, kBelowHalf, 0, 0, 0, 0, 0},
    {0, -kBelowHalf, 0, 0, 0, 0, 0},
    {0, kSub, 0, 0, 0, 0, 0},
    {1, 5.0f, 3, 3, 3, 3, 3},
    {-3, 1.5f, 12, 12, 12, 12, 12},
    {0, 8388609.0f, 127, 255, 32767, 65535, 8388609},
};

// Runs a mode kernel on a vector of one element and returns what it wrote. Longer vectors, and
// writes outside the destination, are covered by the random checks further down.
template <class D, class F>
D call1(F* fn, float x, int mode, int sf) {
  // The prefill 0x55 (85) is not an expected value in the tables, so a kernel that writes nothing
  // fails the comparison.
  D out = D(0x55);
  fn(&x, &out, 1, mode, sf);
  return out;
}
// The same for the half-away kernels, which take no mode argument.
template <class D, class F>
D call1fin(F* fn, float x, int sf) {
  D out = D(0x55);
  fn(&x, &out, 1, sf);
  return out;
}

TEST(ConvertModeKernels, HandTable) {
  CsrScope scope(kDefault);
  auto m8s = VXA_CVT_M4(ownvxasCnvrt_32f8s_Sfs);
  auto m8u = VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs);
  auto m16s = VXA_CVT_M4(ownvxasCnvrt_32f16s_Sfs);
  auto m16u = VXA_CVT_M4(ownvxasCnvrt_32f16u_Sfs);
  auto m32s = VXA_CVT_M4(ownvxasCnvrt_32f32s_Sfs);
  // The five lists are walked with one index and only the level of m8s is tested, so they must
  // hold the same levels in the same order. A list ordered differently would run a kernel whose
  // level was never checked.
  for (size_t l = 0; l < m8s.size(); ++l) {
    if (!level_supported(m8s[l].level)) continue;
    SCOPED_TRACE(m8s[l].level);
    for (const ModeRow& r : kModeRows) {
      SCOPED_TRACE(testing::Message() << "x=" << r.x << " mode=" << r.mode << " sf=" << r.sf);
      EXPECT_EQ(call1<Vxa8s>(m8s[l].fn, r.x, r.mode, r.sf), r.e8s);
      EXPECT_EQ(call1<Vxa8u>(m8u[l].fn, r.x, r.mode, r.sf), r.e8u);
      EXPECT_EQ(call1<Vxa16s>(m16s[l].fn, r.x, r.mode, r.sf), r.e16s);
      EXPECT_EQ(call1<Vxa16u>(m16u[l].fn, r.x, r.mode, r.sf), r.e16u);
      EXPECT_EQ(call1<Vxa32s>(m32s[l].fn, r.x, r.mode, r.sf), r.e32s);
      // MXCSR flags are sticky, so an invalid flag left behind by a NaN or overflowing row would
      // still be set here. Comparing with 0 works because kDefault has both the rounding and the
      // invalid bits clear.
      EXPECT_EQ(csr() & (kRc | kIE), 0u);  // rounding and invalid flag as on entry
    }
  }
}

TEST(ConvertHalfAwayKernels, HandTableUnderRoundTowardZero) {
  auto m8s = VXA_CVT_M4(ownvxasCnvrtFin_32f8s_Sfs);
  auto m8u = VXA_CVT_M4(ownvxasCnvrtFin_32f8u_Sfs);
  auto m16s = VXA_CVT_M4(ownvxasCnvrtFin_32f16s_Sfs);
  auto m16u = VXA_CVT_M4(ownvxasCnvrtFin_32f16u_Sfs);
  auto m32s = VXA_CVT_M4(ownvxasCnvrtFin_32f32s_Sfs);
  // The table assumes the sum |x| + 0.5 is truncated. For 8388609 the sum 8388609.5 lies halfway
  // between two floats: truncation keeps 8388609, while round to nearest would go to the even
  // 8388610. kBelowHalf would likewise become 1 instead of 0.
  CsrScope scope(kDefault | kRcZero);
  for (size_t l = 0; l < m8s.size(); ++l) {
    if (!level_supported(m8s[l].level)) continue;
    SCOPED_TRACE(m8s[l].level);
    for (const FinRow& r : kFinRows) {
      SCOPED_TRACE(testing::Message() << "x=" << r.x << " sf=" << r.sf);
      EXPECT_EQ(call1fin<Vxa8s>(m8s[l].fn, r.x, r.sf), r.e8s);
      EXPECT_EQ(call1fin<Vxa8u>(m8u[l].fn, r.x, r.sf), r.e8u);
      EXPECT_EQ(call1fin<Vxa16s>(m16s[l].fn, r.x, r.sf), std::max(-32768, std::min(32767, r.e16s)));
      EXPECT_EQ(call1fin<Vxa16u>(m16u[l].fn, r.x, r.sf), r.e16u);
      EXPECT_EQ(call1fin<Vxa32s>(m32s[l].fn, r.x, r.sf), r.e32s);
    }
  }
}

// Called directly under round to nearest the sum |x| + 0.5 rounds: only the
// largest float below one half comes out differently (1, -1 when signed);
// the 32s kernel sets round toward zero for itself and gives 0.
TEST(ConvertHalfAwayKernels, BelowHalfUnderRoundToNearest) {
  CsrScope scope(kDefault);
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f8s_Sfs), [](auto& m) {
    EXPECT_EQ(call1fin<Vxa8s>(m.fn, kBelowHalf, 0), 1);
    EXPECT_EQ(call1fin<Vxa8s>(m.fn, -kBelowHalf, 0), -1);
    // 2.5 + 0.5 is exactly 3, so an ordinary half gives the same result under either rounding
    // control.
    EXPECT_EQ(call1fin<Vxa8s>(m.fn, 2.5f, 0), 3);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f8u_Sfs), [](auto& m) {
    EXPECT_EQ(call1fin<Vxa8u>(m.fn, kBelowHalf, 0), 1);
    // Rounding away would give -1, which is below the unsigned range and therefore saturates to 0.
    EXPECT_EQ(call1fin<Vxa8u>(m.fn, -kBelowHalf, 0), 0);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f16s_Sfs), [](auto& m) {
    EXPECT_EQ(call1fin<Vxa16s>(m.fn, kBelowHalf, 0), 1);
    EXPECT_EQ(call1fin<Vxa16s>(m.fn, -kBelowHalf, 0), -1);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f16u_Sfs), [](auto& m) {
    EXPECT_EQ(call1fin<Vxa16u>(m.fn, kBelowHalf, 0), 1);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f32s_Sfs), [](auto& m) {
    EXPECT_EQ(call1fin<Vxa32s>(m.fn, kBelowHalf, 0), 0);
    EXPECT_EQ(call1fin<Vxa32s>(m.fn, -kBelowHalf, 0), 0);
  });
  EXPECT_EQ(csr() & (kRc | kIE), 0u);  // rounding and invalid flag as on entry
}

// The 32s kernel rounds toward zero whatever the caller set, and gives the
// caller its rounding back.
TEST(ConvertHalfAwayKernels, Float32sForcesRoundTowardZero) {
  // 8388609 shows whether the caller's setting leaks into the kernel: under nearest or up the sum
  // 8388609.5 would become 8388610. The rounding bits are read back after every call, so a kernel
  // that leaves round toward zero behind fails for the other three settings.
  for (uint32_t rc : {0u, kRcDown, kRcUp, kRcZero}) {
    CsrScope scope(kDefault | rc);
    for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f32s_Sfs), [&](auto& m) {
      EXPECT_EQ(call1fin<Vxa32s>(m.fn, 8388609.0f, 0), 8388609);
      EXPECT_EQ(call1fin<Vxa32s>(m.fn, -2.5f, 0), -3);
      EXPECT_EQ(csr() & kRc, rc);
    });
  }
}

TEST(ConvertHalfAwayKernels, DoubleTo32s) {
  struct Row {
    // Rounding control during the call. Unlike the float 32s kernel, this one uses whatever the
    // caller has set, so the same x can have two answers.
    uint32_t rc;
    double x;
    int32_t e;
  };
  // 0.49999999999999994 is the largest double below one half: adding 0.5 gives 1.0 under nearest
  // but stays below 1 under truncation, hence the two rows with results 0 and 1. NaN gives
  // INT32_MAX for both signs here, while the float kernel gives INT32_MIN for -kNaN.
  const Row rows[] = {
      {kRcZero, 2147483647.5, INT32_MAX},     {kRcZero, -2147483648.6, INT32_MIN},
      {kRcZero, f64(0x7FF8000000000000), INT32_MAX},
      {kRcZero, f64(0xFFF8000000000000), INT32_MAX},
      {kRcZero, 0.49999999999999994, 0},      {0, 0.49999999999999994, 1},
      {0, -0.49999999999999994, -1},          {kRcZero, 2.5, 3},
      {kRcZero, -2.5, -3},                    {kRcZero, 1e300, INT32_MAX},
      {kRcZero, -1e300, INT32_MIN},           {kRcZero, -std::numeric_limits<double>::infinity(), INT32_MIN},
      {kRcZero, 0.5, 1},                      {0, 1.5, 2},
  };
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_64f32s_Sfs), [&](auto& m) {
    for (const Row& r : rows) {
      // A new scope for each row, so the rounding control is the row's own and flags raised by the
      // previous row do not carry over.
      CsrScope scope(kDefault | r.rc);
      Vxa32s out = 7;
      m.fn(&r.x, &out, 1, 0);
      EXPECT_EQ(out, r.e) << "x=" << r.x;
      EXPECT_EQ(csr() & kRc, r.rc);
    }
    CsrScope scope(kDefault | kRcZero);
    // With scale factor 1 these are 2.5 and -0.75, and halves away from zero give 3 and -1.
    const double x[2] = {5.0, -1.5};
    Vxa32s out[2];
    m.fn(x, out, 2, 1);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], -1);
  });
}

// The integer kernel divides by 2^sf, rounds halves away from zero and saturates to 32 bits. The
// rows sit on both sides of each limit.
TEST(Convert64s32s, Table) {
  struct Row {
    int sf;
    int64_t s;
    int32_t e;
  };
  const int64_t p32 = int64_t(1) << 32;
  // With sf=1, 4294967293 is 2147483646.5 and rounds to INT32_MAX without saturating, while
  // 4294967295 is 2147483647.5 and has to saturate. -4294967296 is exactly INT32_MIN. With sf=32,
  // p32/2 - 1 is just under one half and gives 0, but -p32/2 is exactly -0.5 and gives -1. For
  // INT64_MAX a rounding term simply added in 64 bits would overflow, yet the result must be
  // INT32_MAX.
  const Row rows[] = {{1, 3, 2},
                      {1, -3, -2},
                      {1, -1, -1},
                      {1, 1, 1},
                      {1, 0, 0},
                      {1, 4294967293ll, 2147483647},
                      {1, 4294967295ll, 2147483647},
                      {1, 4294967296ll, 2147483647},
                      {1, -4294967296ll, INT32_MIN},
                      {1, -4294967297ll, INT32_MIN},
                      {32, p32 + p32 / 2, 2},
                      {32, -(p32 + p32 / 2), -2},
                      {32, p32 / 2 - 1, 0},
                      {32, -p32 / 2, -1},
                      {2, 10, 3},
                      {2, -10, -3},
                      {1, INT64_MAX, INT32_MAX},
                      {1, INT64_MIN, INT32_MIN},
                      {32, INT64_MAX, INT32_MAX}};
  for_members(VXA_CVT_M4(ownsConvert_64s32s_SfPosFin_QA), [&](auto& m) {
    for (const Row& r : rows) {
      Vxa32s out = 7;
      m.fn(&r.s, &out, 1, r.sf);
      EXPECT_EQ(out, r.e) << "s=" << r.s << " sf=" << r.sf;
    }
    // Blocks mixing in-range and saturating values, and counts 0, 1, 4, 5, 7.
    std::vector<int64_t> src;
    // Bit b of i decides whether position b of a group of four saturates, so the 16 groups cover
    // each pattern of saturating and ordinary elements. Even positions saturate upwards and odd
    // ones downwards: i=5 gives 3*2^32, 10, 3*2^32, 20.
    for (int i = 0; i < 16; ++i)
      for (int b = 0; b < 4; ++b) src.push_back(((i >> b) & 1) ? (b & 1 ? -(p32 * 3) : p32 * 3) : 5 * (b + 1));
    for (int len : {0, 1, 4, 5, 7, 64}) {
      // One element more than the kernel is told about. It must keep its fill value, which for
      // length 0 also shows that nothing is written.
      std::vector<Vxa32s> out(len + 1, 0x11111111);
      m.fn(src.data(), out.data(), len, 1);
      for (int i = 0; i < len; ++i) {
        const int64_t s = src[i];
        // The in-range sources are 5, 10, 15 and 20, all positive, so (s + 1) / 2 is half-away
        // rounding for scale factor 1: 15 gives 8. Anything beyond 100 in magnitude is one of the
        // 3*2^32 values, which still exceed 32 bits after halving.
        const int32_t e = s > 0 && s > 100 ? INT32_MAX : s < -100 ? INT32_MIN : int32_t((s + 1) / 2);
        EXPECT_EQ(out[i], e) << i;
      }
      EXPECT_EQ(out[len], 0x11111111);
    }
  });
}

TEST(ConvertModeKernels, DoubleTo32s) {
  struct Row {
    int mode, sf;
    double x;
    int32_t e;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // A double holds every 32-bit integer and its halves exactly, so the limits can be tested
  // closely: 2147483646.5 goes to the even 2147483646, and 2147483647.5 rounds past the limit and
  // saturates. Quiet and signaling NaNs of either sign give 0.
  const Row rows[] = {
      {1, 0, 2147483647.0, INT32_MAX},  {0, 0, 2147483647.0, INT32_MAX},
      {1, 0, 2147483647.4, INT32_MAX},  {0, 0, 2147483647.4, INT32_MAX},
      {1, 0, 2147483647.5, INT32_MAX},  {0, 0, 1e300, INT32_MAX},
      {1, 0, 2147483646.5, 2147483646}, {0, 0, 2147483646.5, 2147483646},
      {1, 0, -2147483648.5, INT32_MIN}, {0, 0, -2147483648.5, INT32_MIN},
      {1, 0, -2147483649.0, INT32_MIN}, {0, 0, -1e300, INT32_MIN},
      {1, 0, -inf, INT32_MIN},          {1, 0, inf, INT32_MAX},
      {1, 0, f64(0x7FF8000000000000), 0}, {0, 0, f64(0xFFF8000000000000), 0},
      {1, 0, f64(0x7FF0000000000001), 0}, {1, 3, f64(0xFFF0000000000001), 0},
      {1, 0, 2.5, 2},                   {1, 0, 3.5, 4},
      {1, 0, -2.5, -2},                 {0, 0, -3.9, -3},
      {1, 1, 7.0, 4},                   {0, 1, 7.0, 3},
      {1, -2, 1.3, 5},                  {1, -8, 16777216.0, INT32_MAX},
  };
  CsrScope scope(kDefault);
  for_members(VXA_CVT_M3(ownvxasCnvrt_64f32s_Sfs), [&](auto& m) {
    for (const Row& r : rows) {
      Vxa32s out = 7;
      m.fn(&r.x, &out, 1, r.mode, r.sf);
      EXPECT_EQ(out, r.e) << "x=" << r.x << " mode=" << r.mode << " sf=" << r.sf;
      EXPECT_EQ(csr() & (kRc | kIE), 0u);  // rounding and invalid flag as on entry
    }
  });
}

// Scale factors outside -127..126: where the repair scheme (qc) and the
// clamp-first scheme differ, and the huge counts the multiplier stops at 300.
TEST(ConvertModeKernels, LevelDifferencesOfTheScaleFactor) {
  CsrScope scope(kDefault);
  for_members(VXA_CVT_M4(ownvxasCnvrt_32f32s_Sfs), [](auto& m) {
    // The exact quotient is 1, but the qc level is expected to give 0. This pins a known
    // difference between levels, so a change to either scheme shows up here.
    const int e = std::string(m.level) == "qc" ? 0 : 1;
    EXPECT_EQ(call1<Vxa32s>(m.fn, k2p127, 1, 127), e);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs), [](auto& m) {
    const int e = std::string(m.level) == "qc" ? 0 : 1;
    EXPECT_EQ(call1<Vxa8u>(m.fn, k2p127, 1, 127), e);
  });
  for_members(VXA_CVT_M3(ownvxasCnvrt_64f32s_Sfs), [](auto& m) {
    // 2^160 / 2^150 is 1024. Here the roles are reversed: qc gives the exact quotient and the
    // other levels give 0. The factor 2^-150 is a normal double but is too small for a float,
    // whose smallest subnormal is 2^-149.
    const double x = std::ldexp(1.0, 160);
    Vxa32s out = 7;
    m.fn(&x, &out, 1, 1, 150);
    EXPECT_EQ(out, std::string(m.level) == "qc" ? 1024 : 0);
  });
  // Factor 0 or +infinity at every level; the calls return at once.
  const auto t0 = std::chrono::steady_clock::now();
  for_members(VXA_CVT_M4(ownvxasCnvrt_32f16s_Sfs), [](auto& m) {
    EXPECT_EQ(call1<Vxa16s>(m.fn, 1e30f, 1, INT32_MAX), 0);
    // An infinite factor saturates by the sign of x: 1 goes to 32767 and, two lines further on, -1
    // to -32768. NaN still gives 0.
    EXPECT_EQ(call1<Vxa16s>(m.fn, 1.0f, 1, INT32_MIN), 32767);
    EXPECT_EQ(call1<Vxa16s>(m.fn, -1.0f, 0, INT32_MIN + 1), -32768);
    EXPECT_EQ(call1<Vxa16s>(m.fn, kNaN, 0, INT32_MIN), 0);
  });
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f8u_Sfs), [](auto& m) {
    // With factor 0 the sum is 0 + 0.5, which must come out as 0 under each rounding control,
    // round up included.
    for (uint32_t rc : {0u, kRcDown, kRcUp, kRcZero}) {
      CsrScope s(kDefault | rc);
      EXPECT_EQ(call1fin<Vxa8u>(m.fn, 100.0f, INT32_MAX), 0);
      EXPECT_EQ(call1fin<Vxa8u>(m.fn, 1.0f, INT32_MIN), 255);
      EXPECT_EQ(call1fin<Vxa8u>(m.fn, 1.0f, 1000), 0);
    }
  });
  // Bounds the time of all the calls with huge scale factors. Work proportional to the scale
  // factor, about two billion steps for INT32_MAX, would be likely to exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

// ------------------------------------------------------- random vectors ----

template <class D, class F>
void random_mode_check(const std::vector<Member<F>>& ms, double range, int mode, int sf,
                       unsigned seed) {
  // The range is multiplied by 2^sf so that after scaling the values spread over the limits of the
  // destination type again: range 128 with sf=2 draws from 512, which scales back to 128. 5000
  // values are enough for the longest length, 4200, plus the largest start offset, 3.
  const std::vector<float> src = mixed_floats(5000, range * std::ldexp(1.0, sf), seed);
  std::vector<int> lens;
  // Lengths 1 to 70 give many combinations of full blocks and leftovers; the long ones lie on both
  // sides of 2048 and 4096.
  for (int n = 1; n <= 70; ++n) lens.push_back(n);
  for (int n : {2047, 2049, 2100, 4095, 4097, 4200}) lens.push_back(n);
  for_members(ms, [&](auto& m) {
    for (int n : lens) {
      for (int so = 0; so < 4; ++so) {
        const int dofs[] = {0, 1, 3};
        for (int dofsi = 0; dofsi < (n > 100 ? 1 : 3); ++dofsi) {
          // Destination offset in elements. Short vectors try 0, 1 and 3 for each start so;
          // vectors over 100 try just one, but adding so rotates it, so starts 0 to 3 use 0, 1, 3
          // and 0.
          const int dofsv = dofs[(dofsi + so) % 3];
          GuardedImage<D> dst(n, 1, 0, dofsv * int(sizeof(D)));
          // The copy is exactly n elements long, and so moves the values to other positions in the
          // vector.
          std::vector<float> s(src.begin() + so, src.begin() + so + n);
          m.fn(s.data(), dst.data(), n, mode, sf);
          // A write before or after the n elements fails here, before the values are compared.
          ASSERT_TRUE(dst.guards_intact()) << "n=" << n;
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(dst.data()[i], ref_mode<D>(s[i], mode, sf))
                << "n=" << n << " i=" << i << " x=" << s[i] << " mode=" << mode << " sf=" << sf;
        }
      }
    }
  });
}

TEST(ConvertModeKernels, RandomAgainstReference) {
  CsrScope scope(kDefault);
  for (int mode : {0, 1}) {
    // The scale factors cover no scaling, division by 4 and multiplication by 8. Each destination
    // type has its own range, 2^7 to 2^31, and its own seed.
    for (int sf : {0, 2, -3}) {
      random_mode_check<Vxa8s>(VXA_CVT_M4(ownvxasCnvrt_32f8s_Sfs), 128, mode, sf, 1);
      random_mode_check<Vxa8u>(VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs), 256, mode, sf, 2);
      random_mode_check<Vxa16s>(VXA_CVT_M4(ownvxasCnvrt_32f16s_Sfs), 32768, mode, sf, 3);
      random_mode_check<Vxa16u>(VXA_CVT_M4(ownvxasCnvrt_32f16u_Sfs), 65536, mode, sf, 4);
      random_mode_check<Vxa32s>(VXA_CVT_M4(ownvxasCnvrt_32f32s_Sfs), 2147483648.0, mode, sf, 5);
    }
  }
}

template <class D, class F>
void random_fin_check(const std::vector<Member<F>>& ms, double range, int sf, unsigned seed) {
  const std::vector<float> src = mixed_floats(5000, range * std::ldexp(1.0, sf), seed);
  for_members(ms, [&](auto& m) {
    // Runs n from 1 to 70, then jumps to 2049 and 4100, and the break at the end of the body
    // finishes the loop.
    for (int n = 1; n <= 70 || n == 2049 || n == 4100; n = (n == 70 ? 2049 : n == 2049 ? 4100 : n + 1)) {
      for (int so = 0; so < 4; ++so) {
        // Source and destination offsets move differently: starts 0, 1, 2, 3 go with destination
        // offsets 0, 3, 2, 1 elements. The source is passed in place, so its alignment changes
        // too.
        GuardedImage<D> dst(n, 1, 0, ((so * 3) % 4) * int(sizeof(D)));
        m.fn(src.data() + so, dst.data(), n, sf);
        ASSERT_TRUE(dst.guards_intact()) << "n=" << n;
        for (int i = 0; i < n; ++i)
          ASSERT_EQ(dst.data()[i], ref_half_away<D>(src[so + i], sf))
              << "n=" << n << " i=" << i << " x=" << src[so + i] << " sf=" << sf;
      }
      if (n == 4100) break;
    }
  });
}

TEST(ConvertHalfAwayKernels, RandomAgainstReference) {
  // The 8-bit and 16-bit kernels depend on the caller for truncation, so the scope has to set it
  // for them to match the reference.
  CsrScope scope(kDefault | kRcZero);
  for (int sf : {0, 1, -2}) {
    random_fin_check<Vxa8s>(VXA_CVT_M4(ownvxasCnvrtFin_32f8s_Sfs), 128, sf, 11);
    random_fin_check<Vxa8u>(VXA_CVT_M4(ownvxasCnvrtFin_32f8u_Sfs), 256, sf, 12);
    random_fin_check<Vxa16s>(VXA_CVT_M4(ownvxasCnvrtFin_32f16s_Sfs), 32768, sf, 13);
    random_fin_check<Vxa16u>(VXA_CVT_M4(ownvxasCnvrtFin_32f16u_Sfs), 65536, sf, 14);
    random_fin_check<Vxa32s>(VXA_CVT_M4(ownvxasCnvrtFin_32f32s_Sfs), 2147483648.0, sf, 15);
  }
}

// Double kernels on random vectors at every length 1..70 and offset.
TEST(ConvertDoubleKernels, RandomAgainstReference) {
  std::mt19937 g(21);
  std::uniform_real_distribution<double> u(-3e9, 3e9);
  std::vector<double> src(300);
  for (auto& x : src) {
    const int k = int(g() % 6);
    // One value in six on average is an exact half anywhere in the range, one is a half within
    // about 3000 of zero, and the rest are arbitrary. The range of 3e9 goes past 2^31, so a good
    // share of the values saturate in both directions.
    x = k == 0 ? std::floor(u(g)) + 0.5 : k == 1 ? std::floor(u(g) / 1e6) + 0.5 : u(g);
  }
  // The special values sit at indexes below 71, the most elements a call can reach with length 70
  // and start 1. Index 40 is a negative signaling NaN.
  src[7] = f64(0x7FF8000000000000);
  src[40] = f64(0xFFF0000000000001);
  src[41] = -std::numeric_limits<double>::infinity();
  // The limits are compared before the cast because converting an out-of-range double to int is
  // undefined in C++. NaN fails both comparisons and would reach the cast, so callers have to test
  // for it first.
  auto sat32 = [](double r) { return r < -2147483648.0 ? INT32_MIN : r > 2147483647.0 ? INT32_MAX : int32_t(r); };
  for (int mode : {0, 1}) {
    CsrScope scope(kDefault);
    for_members(VXA_CVT_M3(ownvxasCnvrt_64f32s_Sfs), [&](auto& m) {
      for (int n = 1; n <= 70; ++n)
        for (int so = 0; so < 2; ++so) {
          GuardedImage<Vxa32s> dst(n, 1, 0, so * 4);
          m.fn(src.data() + so, dst.data(), n, mode, 0);
          ASSERT_TRUE(dst.guards_intact());
          for (int i = 0; i < n; ++i) {
            const double x = src[so + i];
            const int32_t e = std::isnan(x) ? 0 : sat32(mode ? rnd_even(x) : rnd_trunc(x));
            ASSERT_EQ(dst.data()[i], e) << x;
          }
        }
    });
  }
  CsrScope scope(kDefault | kRcZero);
  for_members(VXA_CVT_M4(ownvxasCnvrtFin_64f32s_Sfs), [&](auto& m) {
    for (int n = 1; n <= 70; ++n)
      for (int so = 0; so < 2; ++so) {
        GuardedImage<Vxa32s> dst(n, 1, 0, so * 4);
        m.fn(src.data() + so, dst.data(), n, 0);
        ASSERT_TRUE(dst.guards_intact());
        for (int i = 0; i < n; ++i) {
          const double x = src[so + i];
          // NaN is expected as INT32_MAX whatever its sign, where the mode kernel above gives 0.
          const int32_t e = std::isnan(x) ? INT32_MAX : sat32(rnd_half_away(x));
          ASSERT_EQ(dst.data()[i], e) << x;
        }
      }
  });
}

// A NaN as the last element of an 8u vector writes that one byte only.
TEST(ConvertModeKernels, NaNPassWritesOneElement) {
  CsrScope scope(kDefault);
  for_members(VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs), [](auto& m) {
    // Each length is a multiple of four plus one, so the NaN stands alone after groups of 4, 8 or
    // 16. A correction wider than one byte would reach past the end and disturb the guard.
    for (int n : {1, 5, 9, 17}) {
      std::vector<float> s(n, 3.0f);
      s[n - 1] = kNaN;
      GuardedImage<Vxa8u> dst(n, 1);
      m.fn(s.data(), dst.data(), n, 1, 0);
      EXPECT_TRUE(dst.guards_intact());
      EXPECT_EQ(dst.data()[n - 1], 0);
      // With n = 1 the first element is the NaN itself and gives 0.
      EXPECT_EQ(dst.data()[0], n > 1 ? 3 : 0);
    }
  });
}

// ------------------------------------------------------- vector entries ----

TEST(ConvertVectorEntries, RoundModesAndStatuses) {
  CsrScope scope(kDefault);
  const float v[] = {2.5f, -2.5f, 0.5f, kBelowHalf};
  for_members(VXA_CVT_M4(vxasConvert_32f16s_Sfs), [&](auto& m) {
    Vxa16s out[4];
    // Modes other than 0 and 1 select half-away rounding, negative and extreme values included.
    for (int mode : {2, -1, 1000, INT32_MIN}) {
      ASSERT_EQ(m.fn(v, out, 4, mode, 0), vxaStsNoErr);
      EXPECT_EQ(out[0], 3);
      EXPECT_EQ(out[1], -3);
      EXPECT_EQ(out[2], 1);
      // The scope leaves round to nearest in force, where a direct call of the 16s kernel gives 1
      // for this value. The 0 shows that the entry sets round toward zero around the kernel.
      EXPECT_EQ(out[3], 0);
    }
    ASSERT_EQ(m.fn(v, out, 4, 1, 0), vxaStsNoErr);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], -2);
    ASSERT_EQ(m.fn(v, out, 4, 0, 0), vxaStsNoErr);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], -2);
    const float w[] = {20.0f, 1.5f, 1e30f};
    ASSERT_EQ(m.fn(w, out, 3, 1, 3), vxaStsNoErr);
    EXPECT_EQ(out[0], 2);  // 2.5 to even
    ASSERT_EQ(m.fn(w, out, 3, 2, -3), vxaStsNoErr);
    EXPECT_EQ(out[1], 12);
    // 2^-200 makes even 1e30 vanish, so the result is 0 instead of saturating.
    ASSERT_EQ(m.fn(w, out, 3, 2, 200), vxaStsNoErr);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 0);
  });
  for_members(VXA_CVT_M4(vxasConvert_32f8u_Sfs), [&](auto& m) {
    Vxa8u out[4];
    ASSERT_EQ(m.fn(v, out, 4, 2, 0), vxaStsNoErr);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
  });
  for_members(VXA_CVT_M4(vxasConvert_32f16u_Sfs), [&](auto& m) {
    Vxa16u out[4];
    ASSERT_EQ(m.fn(v, out, 4, 7, 0), vxaStsNoErr);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 1);
  });
  // Checks: null first (also with a bad length), then the length; nothing
  // written and MXCSR untouched.
  for_members(VXA_CVT_M4(vxasConvert_32f8u_Sfs), [&](auto& m) {
    Vxa8u out[4] = {9, 9, 9, 9};
    // Round down and a set invalid flag differ from what the kernels would load or leave, so an
    // error path that touches MXCSR shows in the comparison of the whole register below.
    CsrScope s2(kDefault | kRcDown | kIE);
    EXPECT_EQ(m.fn(v, nullptr, -5, 2, 0), vxaStsNullPtrErr);
    EXPECT_EQ(m.fn(nullptr, out, 4, 2, 0), vxaStsNullPtrErr);
    EXPECT_EQ(m.fn(nullptr, out, 0, 2, 0), vxaStsNullPtrErr);
    EXPECT_EQ(m.fn(v, out, 0, 2, 0), vxaStsSizeErr);
    EXPECT_EQ(m.fn(v, out, -1, 1, 0), vxaStsSizeErr);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(csr(), kDefault | kRcDown | kIE);
  });
}

template <class D, class F>
void random_entry_check(const std::vector<Member<F>>& ms, double range, unsigned seed) {
  const std::vector<float> src = mixed_floats(300, range, seed);
  for_members(ms, [&](auto& m) {
    for (int mode : {0, 1, 2}) {
      for (int n = 1; n <= 70; ++n) {
        // The destination offset follows n modulo 3 and the source offset n modulo 4, so the
        // alignment pairs change with the length without further loops.
        GuardedImage<D> dst(n, 1, 0, (n % 3) * int(sizeof(D)));
        ASSERT_EQ(m.fn(src.data() + n % 4, dst.data(), n, mode, 0), vxaStsNoErr);
        ASSERT_TRUE(dst.guards_intact());
        for (int i = 0; i < n; ++i) {
          const float x = src[n % 4 + i];
          // Mode 2 stands for the half-away modes. For modes 0 and 1 the entry must match the same
          // reference as the kernels.
          const D e = mode < 2 ? ref_mode<D>(x, mode, 0) : ref_half_away<D>(x, 0);
          ASSERT_EQ(dst.data()[i], e) << "x=" << x << " mode=" << mode;
        }
      }
    }
  });
}

TEST(ConvertVectorEntries, RandomAgainstReference) {
  // Starting from round up as well shows that the results do not depend on the caller's rounding
  // control.
  for (uint32_t start : {kDefault, kDefault | kRcUp}) {
    CsrScope scope(start);
    random_entry_check<Vxa8u>(VXA_CVT_M4(vxasConvert_32f8u_Sfs), 256, 31);
    random_entry_check<Vxa16u>(VXA_CVT_M4(vxasConvert_32f16u_Sfs), 65536, 32);
    random_entry_check<Vxa16s>(VXA_CVT_M4(vxasConvert_32f16s_Sfs), 32768, 33);
  }
}

// ---------------------------------------------------------------- MXCSR ----
//
// Expected MXCSR after each call for every starting rounding control and flag
// state. E is the value on entry, R the flags the data raises: {1.25, NaN}
// raises invalid and precision everywhere, {2, 3, -4} nothing in the mode
// kernels and precision in the half-away ones (the x.5 sums are truncated).

struct Data {
  std::vector<float> v;
  // Flags added to the value in force during the call. The functions below then work out which of
  // them survive the exit.
  uint32_t raisedMode, raisedHalfAway;
};
const Data kDirty{{1.25f, kNaN, 2.0f}, kIE | kPE, kIE | kPE};
const Data kClean{{2.0f, 3.0f, -4.0f}, 0, kPE};

// Clamp-first: nearest is loaded (without DAZ) for modes other than 0 when
// needed; the entry value comes back (without DAZ) when the rounding control
// or the invalid flag differ at the end.
uint32_t expect_clamp_first(uint32_t e, int mode, uint32_t r) {
  uint32_t during = e;
  if (mode != 0 && (e & kRc)) during = e & ~(kRc | kDAZ);
  const uint32_t x = during | r;
  // Putting the entry value back also drops the precision flag raised by the data. Entry round up,
  // mode 1 and kPE raised returns the entry value without kPE, while entry round to nearest keeps
  // it, because neither the rounding nor the invalid bit differs.
  return ((x ^ e) & (kRc | kIE)) ? (e & ~kDAZ) : x;
}
// Repair (qc): entry clears the invalid flag (and sets nearest) where needed;
// the exit copies the rounding control and invalid flag of the entry value
// into the current one.
uint32_t expect_repair(uint32_t e, int mode, uint32_t r) {
  // keep holds the bits the exit compares and restores. For mode 0 it is just the invalid flag,
  // since truncation loads no rounding control.
  uint32_t during = e, keep = kIE;
  if (mode != 0) {
    keep = kRc | kIE;
    if ((e & kRc) || (e & kIE)) during = e & ~(kRc | kIE | kDAZ);
  } else if (e & kIE) {
    during = e & ~(kIE | kDAZ);
  }
  const uint32_t x = during | r;
  // Just the keep bits come from the entry value, so the precision flag survives here, unlike in
  // clamp-first. Entry round up, mode 1 and data raising kIE and kPE ends with round up, kIE clear
  // and kPE set.
  return ((x ^ e) & keep) ? (((x & ~keep) | (e & keep)) & ~kDAZ) : x;
}
// Half-away kernels: MXCSR untouched during the call (the 32s kernel sets
// round toward zero), the entry value back when rounding or invalid changed.
uint32_t expect_half_away(uint32_t e, uint32_t r, bool forcesZero) {
  uint32_t during = e;
  // Round toward zero has both rounding control bits set, so ORing them in is enough from any
  // starting value.
  if (forcesZero && (e & kRc) != kRcZero) during = (e | kRcZero) & ~kDAZ;
  const uint32_t x = during | r;
  return ((x ^ e) & (kRc | kIE)) ? (e & ~kDAZ) : x;
}
// Vector entries, half-away modes: round toward zero through vxa_set_rc_ssx,
// the kernel, then the saved value ORed back unless it already rounded so.
uint32_t expect_vector_entry_half_away(uint32_t e, uint32_t r) {
  // The entry's own switch clears and sets just the rounding bits, so DAZ stays on, unlike in the
  // kernels' reloads.
  const uint32_t m1 = (e & kRc) != kRcZero ? ((e & ~kRc) | kRcZero) : e;
  const uint32_t k = expect_half_away(m1, r, false);
  // ORing e back restores its rounding control and DAZ and keeps flags still set in k. From round
  // to nearest, kClean ends as e with kPE added. With kDirty the kernel has already put m1 back
  // because of the invalid flag, so neither new flag is left.
  return (e & kRc) != kRcZero ? ((k & ~kRc) | e) : k;
}

template <class D, class F>
void mxcsr_mode_table(const std::vector<Member<F>>& ms) {
  for (const auto& m : ms) {
    if (!level_supported(m.level)) continue;
    // The level name picks the rule: qc uses the repair scheme, the other levels clamp first.
    const bool qc = std::string(m.level) == "qc";
    for (const Data* d : {&kDirty, &kClean})
      for (int mode : {0, 1})
        for (uint32_t e : mxcsr_start_states()) {
          D out[3];
          uint32_t got;
          {
            CsrScope s(e);
            m.fn(d->v.data(), out, 3, mode, 0);
            // Read directly after the call and inside the scope, before the scope's end or the
            // test macros can affect the register.
            got = csr();
          }
          const uint32_t want = qc ? expect_repair(e, mode, d->raisedMode)
                                   : expect_clamp_first(e, mode, d->raisedMode);
          EXPECT_EQ(got, want) << m.level << std::hex << " entry=" << e << " mode=" << mode
                               << " dirty=" << (d == &kDirty);
        }
  }
}

template <class D, class F>
void mxcsr_fin_table(const std::vector<Member<F>>& ms, bool forcesZero) {
  for (const auto& m : ms) {
    if (!level_supported(m.level)) continue;
    for (const Data* d : {&kDirty, &kClean})
      for (uint32_t e : mxcsr_start_states()) {
        D out[3];
        uint32_t got;
        {
          CsrScope s(e);
          m.fn(d->v.data(), out, 3, 0);
          got = csr();
        }
        // One rule holds for every level here; just the 32s kernel, through forcesZero, differs.
        EXPECT_EQ(got, expect_half_away(e, d->raisedHalfAway, forcesZero))
            << m.level << std::hex << " entry=" << e;
      }
  }
}

template <class D, class F>
void mxcsr_entry_table(const std::vector<Member<F>>& ms) {
  for (const auto& m : ms) {
    if (!level_supported(m.level)) continue;
    const bool qc = std::string(m.level) == "qc";
    for (const Data* d : {&kDirty, &kClean})
      for (int mode : {0, 1, 2, -7})
        for (uint32_t e : mxcsr_start_states()) {
          D out[3];
          uint32_t got;
          {
            CsrScope s(e);
            EXPECT_EQ(m.fn(d->v.data(), out, 3, mode, 0), vxaStsNoErr);
            got = csr();
          }
          uint32_t want;
          // For modes 0 and 1 the entry is expected to leave MXCSR exactly as the kernel alone
          // does, so the kernel rules apply unchanged.
          if (mode == 0 || mode == 1)
            want = qc ? expect_repair(e, mode, d->raisedMode) : expect_clamp_first(e, mode, d->raisedMode);
          else
            want = expect_vector_entry_half_away(e, d->raisedHalfAway);
          EXPECT_EQ(got, want) << m.level << std::hex << " entry=" << e << std::dec << " mode=" << mode;
        }
  }
}

// Kept as a plain function so that it can serve both as a test body and as the start function of a
// thread.
void all_mxcsr_tables() {
  mxcsr_mode_table<Vxa8s>(VXA_CVT_M4(ownvxasCnvrt_32f8s_Sfs));
  mxcsr_mode_table<Vxa8u>(VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs));
  mxcsr_mode_table<Vxa16s>(VXA_CVT_M4(ownvxasCnvrt_32f16s_Sfs));
  mxcsr_mode_table<Vxa16u>(VXA_CVT_M4(ownvxasCnvrt_32f16u_Sfs));
  mxcsr_mode_table<Vxa32s>(VXA_CVT_M4(ownvxasCnvrt_32f32s_Sfs));
  mxcsr_fin_table<Vxa8s>(VXA_CVT_M4(ownvxasCnvrtFin_32f8s_Sfs), false);
  mxcsr_fin_table<Vxa8u>(VXA_CVT_M4(ownvxasCnvrtFin_32f8u_Sfs), false);
  mxcsr_fin_table<Vxa16s>(VXA_CVT_M4(ownvxasCnvrtFin_32f16s_Sfs), false);
  mxcsr_fin_table<Vxa16u>(VXA_CVT_M4(ownvxasCnvrtFin_32f16u_Sfs), false);
  mxcsr_fin_table<Vxa32s>(VXA_CVT_M4(ownvxasCnvrtFin_32f32s_Sfs), true);
  mxcsr_entry_table<Vxa8u>(VXA_CVT_M4(vxasConvert_32f8u_Sfs));
  mxcsr_entry_table<Vxa16u>(VXA_CVT_M4(vxasConvert_32f16u_Sfs));
  mxcsr_entry_table<Vxa16s>(VXA_CVT_M4(vxasConvert_32f16s_Sfs));
}

TEST(ConvertMxcsr, VectorKernelsAndEntries) { all_mxcsr_tables(); }

// Each thread has its own MXCSR: the same tables on several threads at once.
TEST(ConvertMxcsr, VectorKernelsAndEntriesFromThreads) {
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i) ts.emplace_back(all_mxcsr_tables);
  // Each thread must be joined before ts is destroyed, because destroying a joinable std::thread
  // ends the program.
  for (auto& t : ts) t.join();
}

// The double mode kernel follows the same rules.
TEST(ConvertMxcsr, DoubleKernels) {
  // 1.25 raises precision and the NaN raises invalid, so kIE | kPE is the data's contribution in
  // all the checks below.
  const double dirty[3] = {1.25, f64(0x7FF8000000000000), 2.0};
  for (const auto& m : VXA_CVT_M3(ownvxasCnvrt_64f32s_Sfs)) {
    if (!level_supported(m.level)) continue;
    const bool qc = std::string(m.level) == "qc";
    for (int mode : {0, 1})
      for (uint32_t e : mxcsr_start_states()) {
        Vxa32s out[3];
        uint32_t got;
        {
          CsrScope s(e);
          m.fn(dirty, out, 3, mode, 0);
          got = csr();
        }
        EXPECT_EQ(got, qc ? expect_repair(e, mode, kIE | kPE) : expect_clamp_first(e, mode, kIE | kPE))
            << m.level << std::hex << " entry=" << e;
      }
  }
  for (const auto& m : VXA_CVT_M4(ownvxasCnvrtFin_64f32s_Sfs)) {
    if (!level_supported(m.level)) continue;
    for (uint32_t e : mxcsr_start_states()) {
      Vxa32s out[3];
      uint32_t got;
      {
        CsrScope s(e);
        m.fn(dirty, out, 3, 0);
        got = csr();
      }
      // forcesZero is false because the double half-away kernel runs under the caller's rounding
      // control.
      EXPECT_EQ(got, expect_half_away(e, kIE | kPE, false)) << m.level << std::hex << " entry=" << e;
    }
  }
}

}  // namespace
