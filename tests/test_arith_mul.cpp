// Multiply of 8u, 16s and 16u images with a scale factor, and of float images.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <climits>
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

// One pointer type per pixel type lets the same templated checks drive the level-prefixed members
// and the public functions. The argument order is source 1, its step, source 2, its step,
// destination, its step, region, scale factor; the float form below has no scale factor.
template <class T>
using MulSfsFn = VxaStatus (*)(const T*, int, const T*, int, T*, int, VxaiSize, int);
using Mul32fFn = VxaStatus (*)(const Vxa32f*, int, const Vxa32f*, int, Vxa32f*, int, VxaiSize);

// One row of the function table. Calling through these pointers reaches a given level's code
// directly, with no level forced first; the string is there to label failures.
struct Member {
  const char* level;
  MulSfsFn<Vxa8u> m8u;
  MulSfsFn<Vxa16s> m16s;
  MulSfsFn<Vxa16u> m16u;
  Mul32fFn m32f;
};

// The multiply has no SSSE3 copy: the SSSE3 slots run the qc member.
const std::array<Member, 4> kMembers{{
    {"qa", qa_vxaiMul_8u_C1RSfs, qa_vxaiMul_16s_C1RSfs, qa_vxaiMul_16u_C1RSfs, qa_vxaiMul_32f_C1R},
    {"qc", qc_vxaiMul_8u_C1RSfs, qc_vxaiMul_16s_C1RSfs, qc_vxaiMul_16u_C1RSfs, qc_vxaiMul_32f_C1R},
    {"qd", qd_vxaiMul_8u_C1RSfs, qd_vxaiMul_16s_C1RSfs, qd_vxaiMul_16u_C1RSfs, qd_vxaiMul_32f_C1R},
    {"qe", qe_vxaiMul_8u_C1RSfs, qe_vxaiMul_16s_C1RSfs, qe_vxaiMul_16u_C1RSfs, qe_vxaiMul_32f_C1R},
}};

// Selects the field by pixel type at compile time. The fields have different pointer types, so the
// branches that do not match must be discarded by if constexpr, or their return statements would
// not compile. Instantiate it only with the three types listed here, since there is no fallback
// return.
template <class T>
MulSfsFn<T> member(const Member& m) {
  if constexpr (std::is_same_v<T, Vxa8u>) return m.m8u;
  if constexpr (std::is_same_v<T, Vxa16s>) return m.m16s;
  if constexpr (std::is_same_v<T, Vxa16u>) return m.m16u;
}

// Same selection for the entry points without a level prefix. These are called inside
// for_each_level, so the level in force decides which code runs.
template <class T>
MulSfsFn<T> public_fn() {
  if constexpr (std::is_same_v<T, Vxa8u>) return vxaiMul_8u_C1RSfs;
  if constexpr (std::is_same_v<T, Vxa16s>) return vxaiMul_16s_C1RSfs;
  if constexpr (std::is_same_v<T, Vxa16u>) return vxaiMul_16u_C1RSfs;
}

// a * b * 2^-sf rounded to nearest with ties to even and saturated, worked
// out in 128-bit integers by floor division and a remainder comparison.
template <class T>
T ref_mul(T a, T b, int sf) {
  using L = std::numeric_limits<T>;
  // A 16u product is just under 2^32, so even after the largest upscale allowed below, 2^80, it
  // stays under 2^112 and cannot overflow 128 bits.
  const __int128 p = __int128(a) * __int128(b);
  __int128 v;
  if (sf <= 0) {
    // Widening before the negation matters for INT_MIN, whose negative does not fit in int. The
    // cap at 80 does not change the result: a nonzero product times 2^80 is far outside every
    // tested type and saturates, and a zero product stays zero.
    const int64_t n = std::min<int64_t>(-int64_t(sf), 80);
    // Multiplying by a power of two, rather than shifting p itself, also works for the negative
    // products of 16s.
    v = p * (__int128(1) << n);
  } else if (sf >= 100) {
    // Products are below 2^32 in magnitude, so dividing by 2^100 or more leaves much less than one
    // half, which rounds to 0. The branch also keeps the shift below away from counts of 128 and
    // up.
    v = 0;
  } else {
    const __int128 d = __int128(1) << sf;
    __int128 q = p / d, r = p % d;
    // Integer division truncates toward zero, so a negative remainder is moved up to turn q into
    // the floor. With p = -3 and sf = 1, q = -1 and r = -1 become q = -2 and r = 1.
    if (r < 0) r += d, q -= 1;
    // Round up when above half, or exactly at half when q is odd. At sf = 2, 6 gives q = 1, r = 2,
    // a tie on an odd q, so 2; 10 gives q = 2, r = 2, a tie on an even q, so it stays 2.
    if (2 * r > d || (2 * r == d && (q & 1) != 0)) q += 1;
    v = q;
  }
  // The range test must come before the narrowing cast, which would otherwise wrap large values
  // instead of saturating them.
  if (v < __int128(L::min())) return L::min();
  if (v > __int128(L::max())) return L::max();
  return T(v);
}

// Runs fn on w x h images (destination at byte offset dstOffset, sources at
// srcOffset) and compares every pixel with the reference and the guards.
template <class T>
void expect_mul(MulSfsFn<T> fn, const GuardedImage<T>& s1, const GuardedImage<T>& s2, int sf,
                int dstOffset, const char* what) {
  const int w = s1.width(), h = s1.height();
  GuardedImage<T> d(w, h, 3 * int(sizeof(T)), dstOffset);
  // The ASSERT macros and FAIL return from this helper only, not from the test that called it, so
  // a caller that loops has to look for a fatal failure itself.
  ASSERT_EQ(fn(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, h}, sf), vxaStsNoErr)
      << what << " sf " << sf;
  ASSERT_TRUE(d.guards_intact()) << what << " sf " << sf << " width " << w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const T a = get_px(s1, x, y), b = get_px(s2, x, y);
      const T want = ref_mul(a, b, sf), got = get_px(d, x, y);
      // Stops at the first wrong pixel. The unary plus in the message promotes 8-bit pixels to
      // int, so they print as numbers and not as characters.
      if (got != want) {
        FAIL() << what << " sf " << sf << " width " << w << " at (" << x << "," << y << "): " << +a
               << " * " << +b << " gave " << +got << ", want " << +want;
      }
    }
}

// The scale factors: every one from -33 to 33 and the extremes.
std::vector<int> all_scale_factors() {
  std::vector<int> v{INT_MIN, -100, -40, 40, 100, INT_MAX};
  for (int s = -33; s <= 33; ++s) v.push_back(s);
  return v;
}

template <class T>
class MulSfs : public ::testing::Test {};
using SfsTypes = ::testing::Types<Vxa8u, Vxa16s, Vxa16u>;
TYPED_TEST_SUITE(MulSfs, SfsTypes);

// Every level member, every scale factor, widths 1 to 40 (scalar rows,
// vector blocks, heads and tails), odd destination and source addresses.
TYPED_TEST(MulSfs, EveryLevelEveryScaleFactorSmallWidths) {
  using T = TypeParam;
  vxatest::ScopedThreads one(1);
  for (int w = 1; w <= 40; ++w) {
    // Shifts source 1 by zero to two whole pixels, plus one byte when w is a multiple of 5, which
    // gives 16-bit rows an odd offset. For 16-bit pixels w = 5 yields 2 * 2 + 1 = 5 bytes and w =
    // 7 yields 2.
    const int srcOff = (w % 3) * int(sizeof(T)) + (w % 5 == 0 ? 1 : 0);
    // As 7 and 16 share no factor, (w * 7) % 16 runs through all sixteen byte offsets as w grows,
    // out of step with the destination offset w % 16.
    GuardedImage<T> s1(w, 2, 5, srcOff), s2(w, 2, 0, (w * 7) % 16);
    vxatest::fill_interesting(s1);
    vxatest::fill_interesting(s2);
    const int dstOff = w % 16;  // odd offsets take the no-head path of 16-bit rows
    for (int sf : all_scale_factors())
      for (const Member& m : kMembers) {
        expect_mul<T>(member<T>(m), s1, s2, sf, dstOff, m.level);
        // Without this check a failure in expect_mul would let the loops go on and report the same
        // fault for many more combinations.
        if (::testing::Test::HasFatalFailure()) return;
      }
  }
}

// Large images take the threaded row bands; the public function at every level.
TYPED_TEST(MulSfs, LargeImageThroughThePublicFunctionAtEveryLevel) {
  using T = TypeParam;
  GuardedImage<T> s1(517, 131, 6), s2(517, 131, 0, 2 * int(sizeof(T)));
  vxatest::fill_interesting(s1);
  vxatest::fill_interesting(s2);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // The list brackets the points where results change kind. At -8 for 8u and -16 for 16u even a
    // product of 1 saturates, while one step less, -7 and -15, still fits. At 17, 31 and 33 the
    // results of 8u, 16s and 16u become all zero.
    for (int sf : {INT_MIN, -16, -15, -9, -8, -7, -3, -1, 0, 1, 2, 7, 8, 13, 16, 17, 20, 30, 31, 32, 33})
      expect_mul<T>(public_fn<T>(), s1, s2, sf, 0, l.prefix);
  });
}

// The values the rules name, per type and scale factor.
struct Case {
  // Table rows read scale factor, first source, second source, expected pixel. The values are int
  // so that one struct holds both the negative 16s and the large 16u values; expect_cases casts
  // the sources to the pixel type.
  int sf;
  int a, b, want;
};

template <class T>
void expect_cases(const std::vector<Case>& cases) {
  vxatest::for_each_level([&](const vxatest::Level& l) {
    vxatest::ScopedThreads one(1);  // after the level is forced, which resets the count
    for (const Case& c : cases) {
      // Placed at several positions of a 40-pixel row so that scalar heads,
      // vector blocks and tails all meet them.
      GuardedImage<T> s1(40, 1), s2(40, 1), d(40, 1);
      for (int x = 0; x < 40; ++x) {
        set_px(s1, x, 0, T(c.a));
        set_px(s2, x, 0, T(c.b));
      }
      ASSERT_EQ(public_fn<T>()(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {40, 1},
                               c.sf),
                vxaStsNoErr);
      for (int x = 0; x < 40; ++x)
        ASSERT_EQ(int(get_px(d, x, 0)), c.want)
            << l.prefix << " sf " << c.sf << ": " << c.a << " * " << c.b << " at " << x;
    }
  });
}

TEST(MulSfsValues, EightBit) {
  // The pair 182 * 181 = 32942 and 181 * 181 = 32761 lies on either side of 32768, half of 2^16,
  // so at scale 16 one gives 1 and the other 0. At scale 8, 16 * 8 is exactly 0.5 and goes to 0,
  // while 16 * 24 is 1.5 and goes to 2.
  expect_cases<Vxa8u>({{2, 2, 3, 2},     {2, 2, 5, 2},     {2, 3, 3, 2},    {2, 3, 5, 4},
                       {16, 255, 255, 1}, {16, 182, 181, 1}, {16, 181, 181, 0}, {-8, 1, 1, 255},
                       {-9, 1, 1, 255},  {-8, 0, 200, 0},  {-1, 100, 1, 200}, {-1, 128, 1, 255},
                       {1, 3, 1, 2},     {1, 5, 1, 2},     {1, 7, 1, 4},    {0, 255, 255, 255},
                       {0, 15, 17, 255}, {0, 15, 16, 240}, {0, 200, 200, 255}, {1, 255, 255, 255},
                       {8, 255, 255, 254}, {8, 16, 8, 0},  {8, 16, 24, 2},  {-7, 1, 1, 128},
                       {-7, 1, 2, 255},  {-1, 127, 1, 254}, {-8, 1, 255, 255}, {-8, 0, 0, 0},
                       {17, 255, 255, 0}});
}

TEST(MulSfsValues, SixteenBitSigned) {
  // The signed range is uneven: at -15, 1 * -1 is exactly -32768 and fits, but 1 * 1 is 32768 and
  // saturates to 32767. At 30, -32768 squared is 2^30 and gives 1, while -16384 * -32768 is
  // exactly one half and ties to 0.
  expect_cases<Vxa16s>({{30, -32768, -32768, 1}, {30, -16384, -32768, 0}, {-15, 1, -1, -32768},
                        {-15, 2, 3, 32767},      {0, -32768, -32768, 32767}, {0, 181, 181, 32761},
                        {0, -32768, 32767, -32768}, {1, 2, 3, 3},          {1, 5, 1, 2},
                        {1, -1, 1, 0},           {1, -3, 1, -2},           {1, -5, 1, -2},
                        {1, -32768, -32768, 32767}, {2, 6, 1, 2},          {2, 10, 1, 2},
                        {2, -6, 1, -2},          {2, -10, 1, -2},          {2, 3, 1, 1},
                        {30, -32768, 32767, -1}, {30, 32767, 32767, 1},    {16, -32768, -32768, 16384},
                        {-14, 1, 1, 16384},      {-14, 2, 1, 32767},       {-14, -2, 1, -32768},
                        {-14, -3, 1, -32768},    {-1, 300, 300, 32767},    {-1, -300, 300, -32768},
                        {-15, 0, -32768, 0},     {-15, 1, 1, 32767},       {-15, -1, -1, 32767},
                        {-15, -1, 1, -32768},    {-15, 1, -32768, -32768}, {31, 32767, 32767, 0}});
}

TEST(MulSfsValues, SixteenBitUnsigned) {
  // Many of these products exceed a signed 32-bit integer. 46341 squared is just above 2^31 and
  // 46340 squared just below, so at scale 32 they round to 1 and 0.
  expect_cases<Vxa16u>({{32, 65535, 65535, 1},  {32, 46341, 46341, 1}, {32, 46340, 46340, 0},
                        {17, 65535, 65535, 32767}, {17, 256, 256, 0},  {17, 768, 256, 2},
                        {17, 1280, 256, 2},     {17, 256, 257, 1},     {16, 65535, 65535, 65534},
                        {1, 3, 1, 2},           {1, 5, 1, 2},          {1, 7, 1, 4},
                        {1, 65535, 65535, 65535}, {0, 255, 257, 65535}, {0, 256, 256, 65535},
                        {0, 300, 200, 60000},   {-1, 32767, 1, 65534}, {-1, 32768, 1, 65535},
                        {-15, 1, 1, 32768},     {-15, 2, 1, 65535},    {-16, 1, 1, 65535},
                        {-16, 0, 65535, 0},     {20, 65535, 65535, 4096}, {0, 256, 255, 65280},
                        {1, 65535, 2, 65535},   {8, 255, 255, 254},    {8, 16, 8, 0},
                        {8, 16, 24, 2},         {8, 65535, 256, 65535}, {8, 65535, 257, 65535},
                        {16, 256, 128, 0},      {16, 256, 384, 2},     {-15, 0, 5, 0},
                        {-40, 65535, 0, 0},     {33, 65535, 65535, 0}});
}

// Argument checks in their order: pointers before sizes; nothing written on error.
struct CheckRow {
  // The flags replace single pointers by null, and w and h are passed to the call in place of the
  // real image size. The expected status also decides whether the destination must be unchanged.
  const char* what;
  bool null1, null2, nullD;
  int w, h, sf;
  VxaStatus want;
};

template <class T>
void expect_checks(MulSfsFn<T> fn, const std::vector<CheckRow>& rows, const char* level) {
  for (const CheckRow& r : rows) {
    // The images are a valid 4 x 4 in every row, so the arguments named by the row are the only
    // bad ones.
    GuardedImage<T> s1(4, 4), s2(4, 4), d(4, 4);
    const auto before = d.snapshot();
    const VxaStatus st = fn(r.null1 ? nullptr : s1.data(), s1.step(), r.null2 ? nullptr : s2.data(),
                            s2.step(), r.nullD ? nullptr : d.data(), d.step(), {r.w, r.h}, r.sf);
    EXPECT_EQ(st, r.want) << level << ": " << r.what;
    if (r.want != vxaStsNoErr) EXPECT_TRUE(d.unchanged_since(before)) << level << ": " << r.what;
  }
}

// Rows with two bad arguments fix the precedence: a null pointer wins over a bad size. Scale
// factor 40 gives zero for all three integer types, so those rows show that the zero-fill shortcut
// still validates its arguments first.
const std::vector<CheckRow> kCommonChecks{
    {"null src1", true, false, false, 4, 4, 0, vxaStsNullPtrErr},
    {"null src2, width 0", false, true, false, 0, 4, 0, vxaStsNullPtrErr},
    {"null dst, height 0", false, false, true, 4, 0, 3, vxaStsNullPtrErr},
    {"width 1, height 0", false, false, false, 1, 0, 0, vxaStsSizeErr},
    {"width 0", false, false, false, 0, 4, -3, vxaStsSizeErr},
    {"negative width", false, false, false, -1, 4, 1, vxaStsSizeErr},
    {"null dst, zero-fill case", false, false, true, 4, 4, 40, vxaStsNullPtrErr},
    {"width 0, zero-fill case", false, false, false, 0, 4, 40, vxaStsSizeErr},
    {"null src2, width 0, zero-fill case", false, true, false, 0, 4, 40, vxaStsNullPtrErr},
    {"valid", false, false, false, 4, 4, 2, vxaStsNoErr},
};

TEST(MulChecks, OrderAtEveryLevel) {
  for (const Member& m : kMembers) {
    expect_checks<Vxa8u>(m.m8u, kCommonChecks, m.level);
    expect_checks<Vxa16s>(m.m16s, kCommonChecks, m.level);
    expect_checks<Vxa16u>(m.m16u, kCommonChecks, m.level);
    for (const CheckRow& r : kCommonChecks) {
      // The float multiply takes no scale factor, so the zero-fill rows would only repeat earlier
      // ones.
      if (r.sf == 40) continue;
      GuardedImage<Vxa32f> s1(4, 4), s2(4, 4), d(4, 4);
      const auto before = d.snapshot();
      EXPECT_EQ(m.m32f(r.null1 ? nullptr : s1.data(), s1.step(), r.null2 ? nullptr : s2.data(), s2.step(),
                       r.nullD ? nullptr : d.data(), d.step(), {r.w, r.h}),
                r.want)
          << m.level << ": " << r.what;
      if (r.want != vxaStsNoErr) EXPECT_TRUE(d.unchanged_since(before)) << m.level << ": " << r.what;
    }
  }
}

// The zero fill does not read the sources: any source content gives 0.
TYPED_TEST(MulSfs, ZeroFillWritesTheWholeRegionOnly) {
  using T = TypeParam;
  // First scale factor at which the largest product rounds to zero. For 8u, 65025 / 2^17 is about
  // 0.496; for 16s, 2^30 / 2^31 is exactly 0.5 and ties to even 0; for 16u, 65535 squared over
  // 2^33 is just below 0.5.
  const int sfZero = std::is_same_v<T, Vxa8u> ? 17 : std::is_same_v<T, Vxa16s> ? 31 : 33;
  for (const Member& m : kMembers)
    for (int sf : {sfZero, sfZero + 1, INT_MAX}) {
      GuardedImage<T> s1(23, 5), s2(23, 5);
      GuardedImage<T> d(23, 5, 10);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 23; ++x) {
          set_px(s1, x, y, std::numeric_limits<T>::max());
          set_px(s2, x, y, std::numeric_limits<T>::max());
          // A nonzero starting value makes a pixel that the fill skipped show up as 7 instead of
          // passing as 0.
          set_px(d, x, y, T(7));
        }
      ASSERT_EQ(member<T>(m)(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {23, 5}, sf),
                vxaStsNoErr);
      EXPECT_TRUE(d.guards_intact()) << m.level;
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 23; ++x) ASSERT_EQ(get_px(d, x, y), T(0)) << m.level << " sf " << sf;
    }
}

// A destination equal to a source (same pointer and step) gives the product in place.
TYPED_TEST(MulSfs, InPlaceOnEitherSource) {
  using T = TypeParam;
  vxatest::ScopedThreads few(3);
  for (const Member& m : kMembers)
    for (int sf : {-20, -3, 0, 1, 5, 16, 24})
      for (int which = 0; which < 2; ++which)
        for (int w : {7, 33, 300}) {
          GuardedImage<T> a(w, 40, 4), b(w, 40, 4);
          vxatest::fill_interesting(a);
          vxatest::fill_interesting(b);
          GuardedImage<T> want(w, 40, 4);
          // The expected image has to be computed before the call, because the call overwrites one
          // of the two sources it is computed from.
          for (int y = 0; y < 40; ++y)
            for (int x = 0; x < w; ++x) set_px(want, x, y, ref_mul(get_px(a, x, y), get_px(b, x, y), sf));
          GuardedImage<T>& io = which == 0 ? a : b;
          ASSERT_EQ(member<T>(m)(a.data(), a.step(), b.data(), b.step(), io.data(), io.step(), {w, 40}, sf),
                    vxaStsNoErr);
          for (int y = 0; y < 40; ++y)
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(get_px(io, x, y), get_px(want, x, y))
                  << m.level << " sf " << sf << " width " << w << " in place on source " << which + 1;
        }
}

// A zero source step multiplies one row into every row; a negative step walks upward.
TYPED_TEST(MulSfs, ZeroAndNegativeSteps) {
  using T = TypeParam;
  const int w = 37, h = 300;  // 8u right shift threads from width + height 256 on
  GuardedImage<T> s1(w, h), s2(w, 1);
  vxatest::fill_interesting(s1);
  vxatest::fill_interesting(s2);
  for (const Member& m : kMembers)
    for (int sf : {0, 3, -2, 18}) {
      GuardedImage<T> d(w, h);
      const T* lastRow = s1.row(h - 1);
      T* lastDst = d.row(h - 1);
      // Source 1 and the destination both start at their last row and step upward together, so row
      // y of one still belongs to row y of the other and the comparison can use plain indices.
      // Step 0 keeps source 2 on its single row.
      ASSERT_EQ(member<T>(m)(lastRow, -s1.step(), s2.data(), 0, lastDst, -d.step(), {w, h}, sf), vxaStsNoErr);
      EXPECT_TRUE(d.guards_intact());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(get_px(d, x, y), ref_mul(get_px(s1, x, y), get_px(s2, x, 0), sf))
              << m.level << " sf " << sf << " at (" << x << "," << y << ")";
    }
}

// Float multiply: the single-precision product, IEEE special values included.
TEST(Mul32f, SmallWidthsEveryAlignmentEveryLevel) {
  vxatest::ScopedThreads one(1);
  for (int w = 1; w <= 40; ++w)
    for (int off : {0, 4, 8, 12, 2, 1}) {
      // Offsets 4, 8 and 12 move source 2 by whole floats, while 2 and 1 place the floats off
      // their natural 4-byte alignment. Source 1 moves independently, by w floats modulo eight.
      GuardedImage<Vxa32f> s1(w, 3, 4, (w * 4) % 32), s2(w, 3, 0, off);
      vxatest::fill_interesting(s1);
      vxatest::fill_interesting(s2);
      for (const Member& m : kMembers) {
        GuardedImage<Vxa32f> d(w, 3, 8, off + 16);
        ASSERT_EQ(m.m32f(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, 3}), vxaStsNoErr);
        ASSERT_TRUE(d.guards_intact()) << m.level;
        for (int y = 0; y < 3; ++y)
          for (int x = 0; x < w; ++x) {
            // The volatile store rounds the reference to single precision. The comparison below
            // uses ==, which cannot tell -0 from +0 and never accepts NaN; the SpecialValues test
            // covers both.
            const volatile float want = get_px(s1, x, y) * get_px(s2, x, y);
            ASSERT_EQ(get_px(d, x, y), want) << m.level << " width " << w << " offset " << off;
          }
      }
    }
}

TEST(Mul32f, SpecialValues) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  // The pairs cover an ordinary product, a negative zero result, overflow to infinity, the invalid
  // 0 * inf, and a NaN on either side.
  const std::vector<std::array<float, 2>> pairs{{2.f, 3.5f}, {-0.f, 5.f}, {big, 2.f}, {0.f, inf}, {nan, 1.f}, {1.f, nan}};
  vxatest::for_each_level([&](const vxatest::Level& l) {
    for (auto [a, b] : pairs) {
      GuardedImage<Vxa32f> s1(20, 1), s2(20, 1), d(20, 1);
      for (int x = 0; x < 20; ++x) set_px(s1, x, 0, a), set_px(s2, x, 0, b);
      ASSERT_EQ(vxaiMul_32f_C1R(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {20, 1}),
                vxaStsNoErr);
      for (int x = 0; x < 20; ++x) {
        const float got = get_px(d, x, 0), want = a * b;
        // A NaN result is checked only for being NaN, as its sign and payload may differ.
        // Everything else is compared by its bytes, so -0 and +0 count as different.
        if (std::isnan(want))
          EXPECT_TRUE(std::isnan(got)) << l.prefix << " " << a << " * " << b;
        else
          EXPECT_EQ(std::memcmp(&got, &want, 4), 0) << l.prefix << " " << a << " * " << b << " gave " << got;
      }
    }
  });
}

// The team threads compute under the caller's rounding mode, so a threaded
// result does not depend on the thread count.
TEST(Mul32f, ThreadedRowsUseTheCallersRoundingMode) {
  const int w = 301, h = 97;
  GuardedImage<Vxa32f> s1(w, h), s2(w, h);
  std::uniform_real_distribution<float> dist(-3.f, 3.f);
  s1.fill([&](int, int) { return dist(vxatest::rng()); });
  s2.fill([&](int, int) { return dist(vxatest::rng()); });
  int saved = 1;
  vxaGetNumThreads(&saved);
  ASSERT_EQ(vxaSetNumThreads(4), vxaStsNoErr);
  const unsigned csr = _mm_getcsr();
  // Round to nearest is left out because it is the default mode: threads that ignored the caller's
  // setting would pass with it.
  for (unsigned mode : {_MM_ROUND_TOWARD_ZERO, _MM_ROUND_UP, _MM_ROUND_DOWN}) {
    // Replaces just the rounding bits and keeps the rest of the control register. The reference
    // image below is then computed in this mode on the calling thread.
    _mm_setcsr((csr & ~_MM_ROUND_MASK) | mode);
    GuardedImage<Vxa32f> want(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const volatile float p = get_px(s1, x, y) * get_px(s2, x, y);
        set_px(want, x, y, float(p));
      }
    for (const Member& m : kMembers) {
      GuardedImage<Vxa32f> d(w, h);
      const VxaStatus st = m.m32f(s1.data(), s1.step(), s2.data(), s2.step(), d.data(), d.step(), {w, h});
      // Read straight after the call, before the restore on the next line, so that it shows the
      // mode the multiply left behind.
      const unsigned after = _mm_getcsr();
      // The normal mode comes back before the assertions, since a failing ASSERT leaves the test
      // at once and would carry the changed mode into later tests.
      _mm_setcsr(csr);
      ASSERT_EQ(st, vxaStsNoErr);
      EXPECT_EQ(after & _MM_ROUND_MASK, mode) << m.level << ": the caller's mode is kept";
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(get_px(d, x, y), get_px(want, x, y)) << m.level << " mode " << mode << " at " << x << "," << y;
      // The next member must again be called under the tested mode, which the restore above has
      // undone.
      _mm_setcsr((csr & ~_MM_ROUND_MASK) | mode);
    }
  }
  // The inner loop ends with the tested mode set, so the original register value is put back here
  // once all modes are done.
  _mm_setcsr(csr);
  vxaSetNumThreads(saved);
}

// Row kernels called directly: length 0 writes nothing; odd addresses are fine.
TEST(MulRowKernels, LengthZeroWritesNothing) {
  GuardedImage<Vxa8u> a(4, 1), b(4, 1), d(4, 1);
  const auto before = d.snapshot();
  qe_ownsMul_8u(a.data(), b.data(), d.data(), 0);
  qa_ownsMul_8u_PosSfs(a.data(), b.data(), d.data(), 0, 3);
  qc_ownsMul_8u_Bound(a.data(), b.data(), d.data(), 0);
  // One comparison after all three calls is enough: a write by any of the kernels would leave the
  // destination different from the snapshot.
  EXPECT_TRUE(d.unchanged_since(before));
}

}  // namespace
