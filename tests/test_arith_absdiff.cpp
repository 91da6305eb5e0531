// Absolute difference of 8u, 16u and float images, and the row kernels of
// the SSE3 and SSSE3 levels.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "support/arith_images.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace {

using vxatest::get_px;
using vxatest::GuardedImage;
using vxatest::set_px;

// Checks the absolute difference functions bit by bit against a scalar reference. Members<T>
// gathers, for each element type, the functions of four levels, the public entry and the row
// kernels, so that the typed tests can run the same body for 8u, 16u and float. Each test fills
// guarded images, calls a function and passes sources and destination to matches(), which
// recomputes every pixel with ref_bits(). Because matches() reads the sources after the call, they
// must still hold their input values at that point. The tests at the end cover chosen values,
// rounding modes and the kernels with a constant operand.
template <class T>
using AbsDiffFn = VxaStatus (*)(const T*, int, const T*, int, T*, int, VxaiSize);
// The kernels take the number of rows before the width, the reverse of the {width, height} size of
// the full functions, and they return no status.
template <class T>
using RowsFn = void (*)(const T*, intptr_t, const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t);

// Members by level (no qc copy: the SSSE3 slots run the qb member).
template <class T>
struct Members;
// The entries of fns follow the order of kLevelNames, which the tests use to label a failure with
// the same index.
template <>
struct Members<Vxa8u> {
  static constexpr std::array<AbsDiffFn<Vxa8u>, 4> fns{qa_vxaiAbsDiff_8u_C1R, qb_vxaiAbsDiff_8u_C1R,
                                                       qd_vxaiAbsDiff_8u_C1R, qe_vxaiAbsDiff_8u_C1R};
  static constexpr AbsDiffFn<Vxa8u> pub = vxaiAbsDiff_8u_C1R;
  static constexpr std::array<RowsFn<Vxa8u>, 2> kernels{qa_ownAbsDiff_8u_C1R_QA, qb_ownAbsDiff_8u_C1R_QA};
};
template <>
struct Members<Vxa16u> {
  static constexpr std::array<AbsDiffFn<Vxa16u>, 4> fns{qa_vxaiAbsDiff_16u_C1R, qb_vxaiAbsDiff_16u_C1R,
                                                        qd_vxaiAbsDiff_16u_C1R, qe_vxaiAbsDiff_16u_C1R};
  static constexpr AbsDiffFn<Vxa16u> pub = vxaiAbsDiff_16u_C1R;
  // A failure reports only the index here: 0 and 1 are the qa and qb kernels, 2 and 3 their _B
  // counterparts.
  static constexpr std::array<RowsFn<Vxa16u>, 4> kernels{qa_ownAbsDiff_16u_C1R_QA, qb_ownAbsDiff_16u_C1R_QA,
                                                         qa_ownAbsDiff_16u_C1R_QA_B, qb_ownAbsDiff_16u_C1R_QA_B};
};
template <>
struct Members<Vxa32f> {
  static constexpr std::array<AbsDiffFn<Vxa32f>, 4> fns{qa_vxaiAbsDiff_32f_C1R, qb_vxaiAbsDiff_32f_C1R,
                                                        qd_vxaiAbsDiff_32f_C1R, qe_vxaiAbsDiff_32f_C1R};
  static constexpr AbsDiffFn<Vxa32f> pub = vxaiAbsDiff_32f_C1R;
  static constexpr std::array<RowsFn<Vxa32f>, 4> kernels{qa_ownAbsDiff_32f_C1R_QA, qb_ownAbsDiff_32f_C1R_QA,
                                                         qa_ownAbsDiff_32f_C1R_QA_B, qb_ownAbsDiff_32f_C1R_QA_B};
};
constexpr const char* kLevelNames[4] = {"qa", "qb", "qd", "qe"};

// |a - b| exactly for the integer types; for float the single-precision
// difference with its sign bit cleared, compared bit for bit.
template <class T>
uint32_t ref_bits(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) {
    // The volatile store fixes the difference as a single-precision value before its bits are
    // read.
    const volatile float d = a - b;
    const float dv = d;
    uint32_t u;
    std::memcpy(&u, &dv, 4);
    // Clearing the sign bit works on any pattern, so -0 becomes +0 and a NaN loses its sign but
    // keeps its payload.
    return u & 0x7FFFFFFFu;
  } else {
    // Both operands are widened to int first, so 0 - 65535 gives -65535 and then 65535, with no
    // wrap.
    const int v = int(a) - int(b);
    return uint32_t(v < 0 ? -v : v);
  }
}

template <class T>
uint32_t bits(T v) {
  // Floats are compared as patterns, so equal NaNs match and -0 does not pass for +0.
  if constexpr (std::is_floating_point_v<T>) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return u;
  } else {
    return uint32_t(v);
  }
}

template <class T>
::testing::AssertionResult matches(const GuardedImage<T>& s1, const GuardedImage<T>& s2,
                                   const GuardedImage<T>& d) {
  // Guards are checked first, so a write outside the image is reported as such even when pixels
  // are wrong too.
  if (!d.guards_intact()) return d.guards_intact();
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x) {
      const uint32_t want = ref_bits(get_px(s1, x, y), get_px(s2, x, y)), got = bits(get_px(d, x, y));
      if (want != got)
        return ::testing::AssertionFailure() << "at (" << x << "," << y << ") got " << std::hex << got
                                             << " want " << want;
    }
  return ::testing::AssertionSuccess();
}

template <class T>
class AbsDiff : public ::testing::Test {};
using Types = ::testing::Types<Vxa8u, Vxa16u, Vxa32f>;
TYPED_TEST_SUITE(AbsDiff, Types);

// Widths 1 to 40 at every level and through the row kernels directly, with
// aligned and unaligned pointers and steps.
TYPED_TEST(AbsDiff, SmallWidthsEveryLevelEveryAlignment) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  for (int w = 1; w <= 40; ++w)
    for (int off : {0, 16 * es, es, 3 * es}) {
      // Tops the row up to a multiple of 16 bytes: five 16u pixels take 10 bytes and get 6 more.
      // With an offset of one element, another 8 bytes make the step 24, so successive rows
      // alternate in alignment.
      const int extra = (16 - (w * es) % 16) % 16 + (off == es ? 8 : 0);  // aligned steps unless off is odd
      GuardedImage<T> s1(w, 3, extra, off), s2(w, 3, extra, off);
      vxatest::fill_interesting(s1);
      vxatest::fill_interesting(s2);
      for (size_t l = 0; l < 4; ++l) {
        // A fresh destination for each call keeps the correct output of one level from hiding a
        // level that writes nothing.
        GuardedImage<T> d(w, 3, extra, off);
        ASSERT_EQ(Members<T>::fns[l](s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, 3}),
                  vxaStsNoErr);
        ASSERT_TRUE(matches(s1, s2, d)) << kLevelNames[l] << " width " << w << " offset " << off;
      }
      for (size_t k = 0; k < Members<T>::kernels.size(); ++k) {
        GuardedImage<T> d(w, 3, extra, off);
        Members<T>::kernels[k](s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), 3, w);
        ASSERT_TRUE(matches(s1, s2, d)) << "kernel " << k << " width " << w << " offset " << off;
      }
    }
}

// 512 x 511 stays on the calling thread, 512 x 512 and above split into bands.
TYPED_TEST(AbsDiff, ThresholdSizesThroughThePublicFunctionAtEveryLevel) {
  using T = TypeParam;
  // The pixel counts are 261632, 262144 and 301000, just below, at and above 512 * 512. The last
  // size also has an odd number of rows, which cannot be split evenly over two or four bands.
  for (const auto& size : std::vector<std::array<int, 2>>{{512, 511}, {512, 512}, {1000, 301}}) {
    const int w = size[0], h = size[1];
    // The three images get different padding, so a function that mixed up their steps would read
    // or write the wrong rows.
    GuardedImage<T> s1(w, h, 16), s2(w, h);
    vxatest::fill_interesting(s1);
    vxatest::fill_interesting(s2);
    vxatest::for_each_level([&](const vxatest::Level& l) {
      GuardedImage<T> d(w, h, 32);
      ASSERT_EQ(Members<T>::pub(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, h}),
                vxaStsNoErr);
      EXPECT_TRUE(matches(s1, s2, d)) << l.prefix << " " << w << "x" << h;
    });
  }
}

// More threads than rows: the last thread takes every row.
TYPED_TEST(AbsDiff, FewerRowsThanThreads) {
  using T = TypeParam;
  // The great width gives 300000 pixels in only three rows, more than the 262144 at which the work
  // is split.
  GuardedImage<T> s1(100000, 3), s2(100000, 3), d(100000, 3);
  vxatest::fill_interesting(s1);
  vxatest::fill_interesting(s2);
  for (size_t l = 0; l < 4; ++l) {
    vxatest::ScopedThreads eight(8);
    ASSERT_EQ(Members<T>::fns[l](s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {100000, 3}),
              vxaStsNoErr);
    EXPECT_TRUE(matches(s1, s2, d)) << kLevelNames[l];
  }
}

// A destination equal to either source gives the difference in place.
TYPED_TEST(AbsDiff, InPlace) {
  using T = TypeParam;
  for (int which = 0; which < 2; ++which)
    for (size_t l = 0; l < 4; ++l) {
      GuardedImage<T> a(700, 400), b(700, 400);
      vxatest::fill_interesting(a);
      vxatest::fill_interesting(b);
      // One source is overwritten by the call, so the expected values have to come from copies
      // made beforehand.
      const GuardedImage<T> a0 = a, b0 = b;
      // The reference aliases the chosen source, so its data pointer and step are passed twice,
      // once as input and once as output.
      GuardedImage<T>& io = which ? b : a;
      ASSERT_EQ(Members<T>::fns[l](a.data(), a.step(), b.data(), b.step(), io.data(), io.step(), {700, 400}),
                vxaStsNoErr);
      EXPECT_TRUE(matches(a0, b0, io)) << kLevelNames[l] << " in place on source " << which + 1;
    }
}

// Checks in order: pointers, width, height, short steps (source 1, source 2,
// destination), then steps that are not a multiple of the element size.
struct CheckRow {
  // One call with its expected status per element type. The types need separate columns because
  // the same excess in bytes can be a whole number of elements for one type and not for another.
  const char* what;
  bool null1, null2, nullD;
  int w, h;
  int d1, d2, dD;  // step minus width * element size
  VxaStatus want8u, want16u, want32f;
};

// Rows with two faults pin the order: a null source with width 0 must give -8 and not -6. For the
// step rows, two bytes over 4 pixels is 10 for 16u, a multiple of 2, but 18 for float, not a
// multiple of 4, hence 0 and -108.
const std::vector<CheckRow> kChecks{
    {"null src1", true, false, false, 4, 4, 0, 0, 0, -8, -8, -8},
    {"null src2, width 0", false, true, false, 0, 4, 0, 0, 0, -8, -8, -8},
    {"null dst", false, false, true, 4, 4, -1, 0, 0, -8, -8, -8},
    {"width 0, steps too small", false, false, false, 0, 4, -1, -1, -1, -6, -6, -6},
    {"height 0, steps too small", false, false, false, 4, 0, -1, -1, -1, -6, -6, -6},
    {"src1 step one short", false, false, false, 4, 4, -1, 0, 0, -14, -14, -14},
    {"src2 step short", false, false, false, 4, 4, 0, -2, 0, -14, -14, -14},
    {"dst step short, src1 odd", false, false, false, 4, 4, 1, 0, -4, -14, -14, -14},
    {"src1 step one over", false, false, false, 4, 4, 1, 0, 0, 0, -108, -108},
    {"dst step two over", false, false, false, 4, 4, 0, 0, 2, 0, 0, -108},
    {"src2 step three over", false, false, false, 4, 4, 0, 3, 0, 0, -108, -108},
    {"valid", false, false, false, 4, 4, 0, 8, 4, 0, 0, 0},
};

TYPED_TEST(AbsDiff, CheckOrderAtEveryLevel) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  for (const CheckRow& r : kChecks)
    for (size_t l = 0; l < 4; ++l) {
      // The images are 8 pixels wide while the table asks for at most 4, so the accepted rows,
      // with up to 8 extra bytes of step, stay inside the buffers.
      GuardedImage<T> s1(8, 4, 8), s2(8, 4, 8), d(8, 4, 8);
      const auto before = d.snapshot();
      const int base = r.w * es;
      const VxaStatus want = std::is_same_v<T, Vxa8u> ? r.want8u : std::is_same_v<T, Vxa16u> ? r.want16u : r.want32f;
      EXPECT_EQ(Members<T>::fns[l](r.null1 ? nullptr : s1.data(), base + r.d1, r.null2 ? nullptr : s2.data(),
                                   base + r.d2, r.nullD ? nullptr : d.data(), base + r.dD, {r.w, r.h}),
                want)
          << kLevelNames[l] << ": " << r.what;
      // A rejected call must not have touched the destination, so the checks have to come before
      // any write.
      if (want != vxaStsNoErr) EXPECT_TRUE(d.unchanged_since(before)) << kLevelNames[l] << ": " << r.what;
    }
}

TEST(AbsDiffValues, NamedResults) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // Fills a whole row with one pair of values and returns the bits of the result. The width 37
    // is no multiple of 4, so the last pixel falls outside any full group of four floats.
    auto run32f = [&](float a, float b) {
      GuardedImage<Vxa32f> s1(37, 1), s2(37, 1), d(37, 1);
      for (int x = 0; x < 37; ++x) set_px(s1, x, 0, a), set_px(s2, x, 0, b);
      EXPECT_EQ(vxaiAbsDiff_32f_C1R(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {37, 1}), 0);
      // First and last pixel must agree. If they do not, the result is a marker that none of the
      // expectations below accepts.
      return bits(get_px(d, 36, 0)) == bits(get_px(d, 0, 0)) ? bits(get_px(d, 0, 0)) : 0xDEADu;
    };
    EXPECT_EQ(run32f(-0.f, 0.f), 0u) << l.prefix;
    EXPECT_EQ(run32f(1.f, 3.f), bits(2.f)) << l.prefix;
    // On x86, infinity minus infinity gives the default NaN 0xFFC00000, and clearing its sign
    // leaves 0x7FC00000.
    EXPECT_EQ(run32f(inf, inf), 0x7FC00000u) << l.prefix;
    const uint32_t n = run32f(-nan, 1.f);
    // The payload of a propagated NaN is left open: the test asks only for a clear sign, a full
    // exponent and a nonzero fraction.
    EXPECT_TRUE((n & 0x80000000u) == 0 && (n & 0x7F800000u) == 0x7F800000u && (n & 0x7FFFFFu) != 0) << l.prefix;
    GuardedImage<Vxa8u> a(45, 1), b(45, 1), d(45, 1);
    // Even columns give 200 - 13 = 187 and odd ones 0 - 255, so both signs of the difference occur
    // side by side and the largest result is included.
    for (int x = 0; x < 45; ++x) set_px(a, x, 0, Vxa8u(x % 2 ? 0 : 200)), set_px(b, x, 0, Vxa8u(x % 2 ? 255 : 13));
    ASSERT_EQ(vxaiAbsDiff_8u_C1R(a.data(), a.step(), b.data(), b.step(), d.data(), d.step(), {45, 1}), 0);
    for (int x = 0; x < 45; ++x) EXPECT_EQ(get_px(d, x, 0), x % 2 ? 255 : 187) << l.prefix;
    GuardedImage<Vxa16u> a16(7, 1), b16(7, 1), d16(7, 1);
    // The largest 16-bit difference, 65535, would not fit in a signed 16-bit value.
    for (int x = 0; x < 7; ++x) set_px(a16, x, 0, Vxa16u(0)), set_px(b16, x, 0, Vxa16u(65535));
    ASSERT_EQ(vxaiAbsDiff_16u_C1R(a16.data(), a16.step(), b16.data(), b16.step(), d16.data(), d16.step(), {7, 1}), 0);
    for (int x = 0; x < 7; ++x) EXPECT_EQ(get_px(d16, x, 0), 65535) << l.prefix;
  });
}

// Threaded float rows subtract under the caller's rounding mode.
TEST(AbsDiffValues, ThreadedFloatRowsUseTheCallersRoundingMode) {
  const int w = 1024, h = 300;
  GuardedImage<Vxa32f> s1(w, h), s2(w, h);
  std::uniform_real_distribution<float> dist(-3.f, 3.f);
  s1.fill([&](int, int) { return dist(vxatest::rng()); });
  // The second operand is about a thousand times smaller, so most differences are inexact and the
  // rounding mode shows in the last bit.
  s2.fill([&](int, int) { return dist(vxatest::rng()) * 1e-3f; });
  vxatest::ScopedThreads four(4);
  const unsigned csr = _mm_getcsr();
  for (size_t l = 0; l < 4; ++l)
    for (unsigned mode : {_MM_ROUND_TOWARD_ZERO, _MM_ROUND_UP}) {
      GuardedImage<Vxa32f> d(w, h);
      // Only the rounding bits are replaced; the exception masks and the other control bits stay
      // as they were.
      _mm_setcsr((csr & ~_MM_ROUND_MASK) | mode);
      const VxaStatus st =
          Members<Vxa32f>::fns[l](s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, h});
      const ::testing::AssertionResult ok = matches(s1, s2, d);  // the reference under the same mode
      // The mode is restored before the assertions, because a failing ASSERT_EQ leaves the test at
      // once and would carry the changed mode into later tests.
      _mm_setcsr(csr);
      ASSERT_EQ(st, vxaStsNoErr);
      EXPECT_TRUE(ok) << kLevelNames[l] << " mode " << mode;
    }
}

// The constant kernels: |src - value|, only the low bits of an integer value count.
TEST(AbsDiffConstKernels, EightSixteenAndFloat) {
  // The widths lie below, at and just past multiples of 8 and 16, and the offset of one element
  // moves the pointers off their usual alignment.
  for (int w : {1, 7, 8, 31, 32, 45, 77})
    for (int off : {0, 1}) {
      GuardedImage<Vxa8u> s(w, 2, 16 - (w % 16)), d(w, 2, 16 - (w % 16));
      vxatest::fill_interesting(s);
      for (auto k : {qa_ownAbsDiffC_8u_C1R_QA, qb_ownAbsDiffC_8u_C1R_QA}) {
        // The value is 456, whose low byte is 200, so a kernel that used the whole number would
        // give other results.
        k(s.data() + off, s.step(), d.data() + off, d.step(), 2, w - off, 0x100 + 200);
        for (int y = 0; y < 2; ++y)
          for (int x = off; x < w; ++x) ASSERT_EQ(get_px(d, x, y), std::abs(int(get_px(s, x, y)) - 200));
      }
      GuardedImage<Vxa16u> s16(w, 2, 8), d16(w, 2, 8);
      vxatest::fill_interesting(s16);
      for (auto k : {qa_ownAbsDiffC_16u_C1R_QA, qb_ownAbsDiffC_16u_C1R_QA, qa_ownAbsDiffC_16u_C1R_QA_B,
                     qb_ownAbsDiffC_16u_C1R_QA_B}) {
        // 0x70000 has no bits in the low 16, so what counts is 40000. That is above 32767, so
        // reading it as signed would show.
        k(s16.data() + off, s16.step(), d16.data() + off, d16.step(), 2, w - off, 0x70000 + 40000);
        for (int y = 0; y < 2; ++y)
          for (int x = off; x < w; ++x) ASSERT_EQ(get_px(d16, x, y), std::abs(int(get_px(s16, x, y)) - 40000));
        EXPECT_TRUE(d16.guards_intact());
      }
      GuardedImage<Vxa32f> s32(w, 2, 16), d32(w, 2, 16);
      // Every third column gives |-1.5 - 1.5| = 3, from a negative difference. The other columns
      // give 0 in row 0 and x in row 1.
      s32.fill([](int x, int y) { return x % 3 == 0 ? -1.5f : 1.5f + float(x * y); });
      const float v = 1.5f;
      for (auto k : {qa_ownAbsDiffC_32f_C1R_QA, qb_ownAbsDiffC_32f_C1R_QA, qa_ownAbsDiffC_32f_C1R_QA_B,
                     qb_ownAbsDiffC_32f_C1R_QA_B}) {
        // The float constant is passed by address, where the integer kernels take it by value.
        k(s32.data() + off, s32.step(), d32.data() + off, d32.step(), 2, w - off, &v);
        for (int y = 0; y < 2; ++y)
          for (int x = off; x < w; ++x) ASSERT_EQ(bits(get_px(d32, x, y)), ref_bits(get_px(s32, x, y), v));
        EXPECT_TRUE(d32.guards_intact());
      }
    }
}

}  // namespace
