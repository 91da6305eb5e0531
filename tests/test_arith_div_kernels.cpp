// The division kernels that nothing in the library calls: 32s, 32s by 16s,
// complex 16s, by a constant (16s, complex 16s, 8u), reversed 16u by a
// constant, complex float, double and complex double. Each is compared with
// its own stated arithmetic (tolerances where it allows either neighbour of an
// exact half, or an estimate), at every level, on lengths 1 to 40 with guard
// bytes and several destination offsets.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <xmmintrin.h>

#include "support/arith_div_ref.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace {

using vxatest::GuardedImage;
using vxatest::bits32;
using vxatest::read_at;
using vxatest::round_half_even;

// Returned by reference, so each draw moves the generator on. Adding or reordering draws in a test
// changes the data that follows.
std::mt19937& rng() { return vxatest::rng(); }

// The exact scaled quotient n * 2^-sf / d: its rounding half to even, and
// whether it lies exactly halfway between two integers.
struct Exact {
  // 128 bits are needed here: at sf 40 the shifted denominator can reach 2^71, beyond int64_t.
  __int128 rounded;
  bool half;
  __int128 other;  // the neighbour on the other side of a half
};
// The scale goes onto whichever side keeps both numbers whole, so nothing is lost before the
// single rounding. d must not be zero; callers handle a zero divisor themselves. For 7 / 2 at sf
// 0, q is 4 and twice is 14 - 16 = -2 = -den, so this is a half with 3 as the other neighbour. For
// 5 / 2, q is 2, twice is +2 and the other neighbour is 3.
Exact exact_quotient(int64_t n, int64_t d, int sf) {
  __int128 num = n, den = d;
  // The sign moves to the numerator because the half test below compares twice with den and with
  // -den, which picks the right side only for a positive den.
  if (den < 0) num = -num, den = -den;
  if (sf > 0) den <<= sf;
  // A multiplication rather than a left shift, because num may be negative here.
  if (sf < 0) num *= (__int128(1) << -sf);
  const __int128 q = round_half_even(num, den);
  const __int128 twice = 2 * num - 2 * q * den;  // 2 (x - q) * den
  Exact e{q, twice == den || twice == -den, q};
  if (twice == den) e.other = q + 1;
  if (twice == -den) e.other = q - 1;
  return e;
}

// Both limits are tested in 128 bits before the narrowing cast, so the cast only sees values that
// T can hold.
template <class T>
T sat(__int128 v) {
  return v < std::numeric_limits<T>::min() ? std::numeric_limits<T>::min()
                                           : (v > std::numeric_limits<T>::max() ? std::numeric_limits<T>::max() : T(v));
}

// The result expected for a zero divisor: the dividend's sign picks the limit, so for int16_t 5 /
// 0 gives 32767, -5 / 0 gives -32768 and 0 / 0 gives 0.
template <class T>
T by_sign(int64_t n) {
  return n > 0 ? std::numeric_limits<T>::max() : (n < 0 ? std::numeric_limits<T>::min() : T(0));
}

// Comparing bit patterns tells 0.0 from -0.0 and one NaN from another, which == on doubles cannot
// do.
uint64_t bits64(double f) {
  uint64_t b;
  std::memcpy(&b, &f, 8);
  return b;
}

template <class T>
std::vector<T> randoms(int count, int lo, int hi, int zeroPercent = 5) {
  // The draw is made in int and then narrowed, since the standard distribution is not defined for
  // 8-bit types. Both lo and hi can occur, and lo may exclude zero so that zeros come only from
  // zeroPercent.
  std::uniform_int_distribution<int> v(lo, hi), pick(0, 99);
  std::vector<T> out(count);
  for (auto& x : out) x = pick(rng()) < zeroPercent ? T(0) : T(v(rng()));
  return out;
}

std::vector<int32_t> randoms32(int count, int zeroPercent = 5) {
  std::uniform_int_distribution<int32_t> any(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  std::uniform_int_distribution<int> pick(0, 99), small(-40, 40);
  std::vector<int32_t> out(count);
  for (auto& x : out) {
    const int p = pick(rng());
    // Full-range pairs mostly give quotients near zero, so close to half of the values come from
    // -40 to 40, where exact halves and repeated divisors are common. The small range can also
    // yield 0, so the real share of zeros is a little above zeroPercent.
    x = p < zeroPercent ? 0 : (p < 50 ? small(rng()) : any(rng()));
  }
  return out;
}

// ---------------------------------------------------------------- 32s

TEST(DivKernels32s, ExactQuotientEveryLevelLengthAndScaleFactor) {
  const auto members = VXA_MEMBERS(ownvxasDiv_32s);
  for (const auto& l : vxatest::supported_levels()) {
    // The factors run from strong saturation to vanishing results: at sf 40 a quotient by a
    // non-zero divisor is below 2^-8 in size and rounds to 0, while at sf 31 only divisors of 1 or
    // -1 can still give 1 or -1.
    for (int sf : {-20, -5, -1, 0, 1, 2, 7, 31, 40}) {
      for (int len = 1; len <= 40; ++len) {
        const auto d = randoms32(len), n = randoms32(len, 2);
        // The last argument steps the destination through 0, 4, 8 and 12 bytes, one int32_t at a
        // time, as the length grows.
        GuardedImage<int32_t> dst(len, 1, 0, 4 * (len & 3));
        // The divisor array comes first and the dividend second, in this and the other two-array
        // kernels. Swapping them compiles without complaint.
        const int r = members[l.id](d.data(), n.data(), dst.data(), len, sf);
        ASSERT_TRUE(dst.guards_intact());
        bool zero = false;
        for (int i = 0; i < len; ++i) {
          zero |= d[i] == 0;
          const int32_t want = d[i] == 0 ? by_sign<int32_t>(n[i]) : sat<int32_t>(exact_quotient(n[i], d[i], sf).rounded);
          ASSERT_EQ(dst.data()[i], want) << l.prefix << " sf " << sf << ": " << n[i] << " / " << d[i];
        }
        // The return value is a flag: non-zero exactly when at least one divisor in the array was
        // zero. The non-zero value itself is not pinned here.
        EXPECT_EQ(r != 0, zero);
      }
    }
    // Far below -20 the result is the correctly rounded double quotient.
    const auto d = randoms32(33), n = randoms32(33);
    std::vector<int32_t> o(33);
    for (int sf : {-21, -40, -300}) {
      members[l.id](d.data(), n.data(), o.data(), 33, sf);
      for (int i = 0; i < 33; ++i) {
        // The formula below does not cover zero divisors: 0 / 0 is a NaN, which fmax drops in
        // favour of -2147483648, whereas by_sign states 0.
        if (d[i] == 0) continue;
        // Scaling the dividend is exact, as even 2^31 * 2^300 is far inside the range of a double,
        // so the division is the one place where rounding happens before nearbyint.
        double q = (double(n[i]) * std::ldexp(1.0, -sf)) / double(d[i]);
        // Both limits are whole numbers, so clamping before rounding changes no result, and it
        // keeps the cast to int32_t in range.
        q = std::fmin(std::fmax(q, -2147483648.0), 2147483647.0);
        ASSERT_EQ(o[i], int32_t(std::nearbyint(q))) << l.prefix << " sf " << sf;
      }
    }
  }
}

TEST(DivKernels32s, ListedResults) {
  // INT32_MIN / -1 is 2147483648, one too large, and saturates. 7 at sf 1 is 3.5 and goes to 4,
  // while 5 at sf 1 is 2.5 and goes to 2: halves go to the even neighbour. The struct lists the
  // dividend first, the reverse of the kernel's argument order.
  struct Case {
    int32_t n, d;
    int sf;
    int32_t want;
  } cases[] = {{INT32_MIN, -1, 0, INT32_MAX}, {7, 2, 0, 4},  {5, 2, 0, 2},  {-7, 2, 0, -4},
               {7, 1, 1, 4},                 {5, 1, 1, 2},  {INT32_MAX, 1, -1, INT32_MAX}, {INT32_MIN, 1, 31, -1},
               {5, 0, 0, INT32_MAX},         {-5, 0, 3, INT32_MIN}, {0, 0, -2, 0}, {123456, -1, 0, -123456}};
  for (const auto& l : vxatest::supported_levels())
    for (int len : {1, 2, 9, 17})
      for (const Case& c : cases) {
        // The array repeats a single case, so each position must give the same answer however the
        // kernel splits the length.
        std::vector<int32_t> d(len, c.d), n(len, c.n), o(len);
        EXPECT_EQ(VXA_MEMBERS(ownvxasDiv_32s)[l.id](d.data(), n.data(), o.data(), len, c.sf) != 0, c.d == 0);
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << c.n << " / " << c.d << " sf " << c.sf;
      }
}

// ------------------------------------------------------------ 32s by 16s

// The exactly rounded quotient, or at an exact half either neighbour.
::testing::AssertionResult q16_ok(int32_t n, int16_t d, int sf, int16_t got) {
  if (d == 0) {
    if (got == by_sign<int16_t>(n)) return ::testing::AssertionSuccess();
  } else {
    // Both neighbours are saturated before the comparison. 7 / 7 at sf 1 is exactly 0.5, so 0 and
    // 1 both pass; a quotient that is not a half has just one accepted result.
    const Exact e = exact_quotient(n, d, sf);
    if (got == sat<int16_t>(e.rounded) || (e.half && got == sat<int16_t>(e.other))) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << n << " / " << d << " sf " << sf << " gave " << got;
}

TEST(DivKernels32s16s, ExactOrEitherNeighbourOfAHalf) {
  const auto members = VXA_MEMBERS(ownvxasDiv_32s16s);
  for (const auto& l : vxatest::supported_levels()) {
    for (int sf : {-20, -3, 0, 1, 2, 5, 16, 30}) {
      for (int len = 1; len <= 40; ++len) {
        const auto d = randoms<int16_t>(len, -32768, 32767);
        auto n = randoms32(len, 2);
        // Random pairs rarely meet an exact half, so every third dividend is built from its
        // divisor. With d = 10, i = 3 and sf = 1 the factor is 7, n is 10 * 7 / 2 * 2 = 70, and 70
        // / 10 / 2 is 3.5. With an odd d the integer division by 2 drops the half.
        for (int i = 0; i < len; i += 3) n[i] = d[i] * (2 * (i % 5) + 1) / 2 * (1 << (sf > 0 && sf < 20 ? sf : 0));
        // The mask keeps the offset at an even number from 0 to 14 bytes, also when len + sf is
        // negative.
        GuardedImage<int16_t> dst(len, 1, 0, 2 * ((len + sf) & 7));
        const int r = members[l.id](d.data(), n.data(), dst.data(), len, sf);
        ASSERT_TRUE(dst.guards_intact());
        bool zero = false;
        for (int i = 0; i < len; ++i) {
          zero |= d[i] == 0;
          ASSERT_TRUE(q16_ok(n[i], d[i], sf, dst.data()[i])) << l.prefix << " len " << len << " i " << i;
        }
        EXPECT_EQ(r != 0, zero);
      }
    }
  }
}

TEST(DivKernels32s16s, ListedResults) {
  // Unlike the random test, this table pins the halves of a single element to the even neighbour:
  // 10 at sf 2 is 2.5 and gives 2, 14 at sf 2 is 3.5 and gives 4, and 7 / 7 at sf 1 is 0.5 and
  // gives 0.
  struct Case {
    int32_t n;
    int16_t d;
    int sf;
    int16_t want;
  } cases[] = {{100000, 3, 0, 32767}, {-100000, 3, 0, -32768}, {65536, 2, 0, 32767}, {INT32_MIN, -1, 0, 32767},
               {10, 1, 2, 2},         {14, 1, 2, 4},           {5, 0, 0, 32767},      {-5, 0, 4, -32768},
               {0, 0, -3, 0},         {7, 7, 1, 0}};
  for (const auto& l : vxatest::supported_levels())
    for (const Case& c : cases) {
      // 99 is not among the expected results, so a call that writes nothing fails.
      int16_t o = 99;
      EXPECT_EQ(VXA_MEMBERS(ownvxasDiv_32s16s)[l.id](&c.d, &c.n, &o, 1, c.sf) != 0, c.d == 0);
      EXPECT_EQ(o, c.want) << l.prefix << " " << c.n << " / " << c.d << " sf " << c.sf;
    }
  // The pairing of a block: 7 / 7 at sf 1 is exactly 0.5; paired with the
  // divisor 11 two lanes away it comes out as 1. The destination is 16-byte
  // aligned, so the first elements form a block at every level.
  alignas(16) int16_t o[8];
  const int16_t d[8] = {7, 1, 11, 1, 1, 1, 1, 1};
  const int32_t n[8] = {7, 2, 0, 2, 2, 2, 2, 2};
  for (const auto& l : vxatest::supported_levels()) {
    EXPECT_EQ(VXA_MEMBERS(ownvxasDiv_32s16s)[l.id](d, n, o, 8, 1), 0);
    // The same 7 / 7 at sf 1 gives 0 in the table above, where it is divided alone. Both answers
    // are part of the tested behaviour, so a change in how lanes are paired shows up here.
    EXPECT_EQ(o[0], 1) << l.prefix;
    EXPECT_EQ(o[1], 1) << l.prefix;
  }
}

// ------------------------------------------------------------ complex 16s

// sat16(round(v)) of the double product, a NaN giving -32768.
int16_t component(double v) {
  // NaN has to be caught first: both range checks are false for it, and converting it to an
  // integer is undefined.
  if (std::isnan(v)) return -32768;
  // Clamping first keeps the int16_t conversion in range. The limits are whole numbers, so the
  // order does not alter any rounding.
  if (v > 32767.0) v = 32767.0;
  if (v < -32768.0) v = -32768.0;
  return int16_t(std::nearbyint(v));
}

// The stated arithmetic: f = 2^-sf / |a|^2 rounded once, each component the
// rounded double product of the exact numerator with f.
Vxa16sc complex_ref(Vxa16sc b, Vxa16sc a, int sf) {
  // Two squares of -32768 add up to 2^31, which no longer fits int, so the sum is built in 64
  // bits. It is still exact as a double.
  const double m = double(int64_t(a.re) * a.re + int64_t(a.im) * a.im);
  const double f = std::ldexp(1.0, -sf) / m;
  // The numerators are those of b times the conjugate of a. They stay within 2^32 in size, so they
  // too are exact as doubles, and only f and the final product are rounded.
  const int64_t nre = int64_t(b.re) * a.re + int64_t(b.im) * a.im;
  const int64_t nim = int64_t(b.im) * a.re - int64_t(b.re) * a.im;
  // Rounding f first can move a half. For 21 / (7 + 7i) the exact real part is 147 / 98 = 1.5, but
  // 147 times the rounded 1 / 98 lands just under 1.5 and gives 1, not 2. The reference must
  // therefore keep this order and not divide directly.
  return {component(double(nre) * f), component(double(nim) * f)};
}

std::vector<Vxa16sc> complex16(int count) {
  std::uniform_int_distribution<int> v(-32768, 32767), small(-9, 9), pick(0, 99);
  std::vector<Vxa16sc> out(count);
  for (auto& x : out) {
    const int p = pick(rng());
    // The shares are 8% zeros, 4% with both parts -32768 for the largest squared magnitude, 4%
    // with only the imaginary part pinned there, 34% small values and the rest full range.
    if (p < 8) x = {0, 0};
    else if (p < 12) x = {-32768, -32768};
    else if (p < 16) x = {int16_t(v(rng())), -32768};
    else if (p < 50) x = {int16_t(small(rng())), int16_t(small(rng()))};
    else x = {int16_t(v(rng())), int16_t(v(rng()))};
  }
  return out;
}

TEST(DivKernels16sc, StatedArithmeticEveryLevelLengthOffset) {
  const auto members = VXA_MEMBERS(ownvxasDiv_16sc);
  for (const auto& l : vxatest::supported_levels()) {
    for (int sf : {-30, -16, -15, -1, 0, 1, 3, 16}) {
      for (int len = 1; len <= 13; ++len) {
        // One element takes 4 bytes, so these offsets put the first result at each of the four
        // element positions within 16 bytes.
        for (int offset = 0; offset < 16; offset += 4) {
          const auto a = complex16(len), b = complex16(len);
          GuardedImage<Vxa16sc> dst(len, 1, 0, offset);
          const int r = members[l.id](a.data(), b.data(), dst.data(), len, sf);
          ASSERT_TRUE(dst.guards_intact());
          bool zero = false;
          for (int i = 0; i < len; ++i) {
            const bool z = a[i].re == 0 && a[i].im == 0;
            zero |= z;
            // A zero divisor gives 0 in both parts here, whatever the dividend and unlike the real
            // kernels above. Note that complex_ref takes the dividend first while the kernel takes
            // the divisor first.
            const Vxa16sc want = z ? Vxa16sc{0, 0} : complex_ref(b[i], a[i], sf);
            ASSERT_EQ(dst.data()[i].re, want.re) << l.prefix << " sf " << sf << " i " << i;
            ASSERT_EQ(dst.data()[i].im, want.im) << l.prefix << " sf " << sf << " i " << i;
          }
          // The return value is pinned to exactly 1 or 0 here, a stricter check than the non-zero
          // test used for the integer kernels above.
          EXPECT_EQ(r, zero ? 1 : 0);
        }
      }
    }
  }
}

TEST(DivKernels16sc, ListedResultsAndInPlace) {
  // Dividing -32768 + 5i by i gives 5 + 32768i, whose imaginary part saturates to 32767. Dividing
  // 1 + 3i by 2 gives 0.5 and 1.5, which go to 0 and 2. The -32768 / -1 rows grow from 1 at sf 15
  // to saturation at negative factors.
  struct Case {
    Vxa16sc a, b;  // divisor, dividend
    int sf;
    Vxa16sc want;
  } cases[] = {{{1, 0}, {123, -456}, 0, {123, -456}},     {{0, 1}, {-32768, 5}, 0, {5, 32767}},
               {{-32768, -32768}, {-32768, -32768}, 0, {1, 0}}, {{-32768, -32768}, {32767, 32767}, 0, {-1, 0}},
               {{7, 7}, {21, 0}, 0, {1, -1}},              {{2, 0}, {1, 3}, 0, {0, 2}},
               {{2, 0}, {5, 7}, 0, {2, 4}},                {{-1, 0}, {-32768, 0}, 15, {1, 0}},
               {{-1, 0}, {-32768, 0}, -15, {32767, 0}},    {{-1, 0}, {-32768, 0}, -16, {32767, 0}},
               {{-1, 0}, {-32768, 0}, -17, {32767, 0}},    {{-1, 0}, {-32768, 0}, -30, {32767, 0}},
               {{-32768, -32768}, {-32768, -32768}, 16, {0, 0}}, {{0, 0}, {5, 5}, 0, {0, 0}}};
  for (const auto& l : vxatest::supported_levels()) {
    for (const Case& c : cases) {
      for (int len : {1, 6}) {
        std::vector<Vxa16sc> a(len, c.a), b(len, c.b), o(len);
        EXPECT_EQ(VXA_MEMBERS(ownvxasDiv_16sc)[l.id](a.data(), b.data(), o.data(), len, c.sf), c.a.re == 0 && c.a.im == 0);
        for (int i = 0; i < len; ++i) {
          EXPECT_EQ(o[i].re, c.want.re) << l.prefix << " sf " << c.sf;
          EXPECT_EQ(o[i].im, c.want.im) << l.prefix << " sf " << c.sf;
        }
      }
    }
    // In place on either source.
    const auto a = complex16(11), b = complex16(11);
    // sep takes the result of a call with separate arrays. x then serves as divisor and
    // destination and y as dividend and destination, so they must be copies that leave a and b
    // intact.
    std::vector<Vxa16sc> sep(11), x = a, y = b;
    VXA_MEMBERS(ownvxasDiv_16sc)[l.id](a.data(), b.data(), sep.data(), 11, 2);
    VXA_MEMBERS(ownvxasDiv_16sc)[l.id](x.data(), b.data(), x.data(), 11, 2);
    VXA_MEMBERS(ownvxasDiv_16sc)[l.id](a.data(), y.data(), y.data(), 11, 2);
    for (int i = 0; i < 11; ++i) {
      EXPECT_EQ(bits32(*reinterpret_cast<float*>(&x[i])), bits32(*reinterpret_cast<float*>(&sep[i])));
      EXPECT_EQ(bits32(*reinterpret_cast<float*>(&y[i])), bits32(*reinterpret_cast<float*>(&sep[i])));
    }
  }
}

// ------------------------------------------------------ by a constant

int16_t divc16s_ref(int16_t x, int16_t val, int sf) {
  // The reciprocal is rounded to float before the multiplication, and that shows in the results:
  // 91 / 14 is exactly 6.5, but 91 times the rounded 1 / 14 comes out just above it and gives 7
  // instead of the even 6.
  const float r = std::ldexp(1.f, -sf) / float(val);
  float y = float(x) * r;
  // 32768 * |r| bounds every possible product. Only when it passes 2147483520, the largest float
  // below 2^31, is the clamp used. The negated comparison also takes this branch for the infinite
  // r of a zero divisor.
  if (!(32768.f * std::fabs(r) <= 2147483520.f)) {
    // 0 * infinity is a NaN and goes to the upper limit, so 0 / 0 ends as 32767, not 0. The lower
    // limit needs no NaN case because NaN is already replaced by then.
    y = std::isnan(y) || y > 2147483520.f ? 2147483520.f : y;
    y = y < -2147483648.f ? -2147483648.f : y;
  }
  return sat<int16_t>(int64_t(std::nearbyint(y)));
}

uint8_t divc8u_ref(uint8_t x, uint8_t val, int sf) {
  const float q = std::ldexp(1.f, -sf) / float(val);
  const float y = float(x) * q;
  // A zero divisor makes q infinite, and the product is then infinite or NaN, so the result is 0
  // rather than 255. A product of 2^31 or more is treated the same way, while smaller ones such as
  // 2^23 still saturate to 255.
  if (!std::isfinite(y) || y >= 2147483648.f) return 0;
  return sat<uint8_t>(sat<int16_t>(int64_t(std::nearbyint(y))));
}

TEST(DivKernelsByConstant, StatedArithmeticEveryLevelLengthOffset) {
  const auto k16 = VXA_MEMBERS(ownvxasDivC_16s);
  const auto k16c = VXA_MEMBERS(ownvxasDivC_16sc);
  const auto k8 = VXA_MEMBERS(ownvxasDivC_8u);
  for (const auto& l : vxatest::supported_levels()) {
    for (int len = 1; len <= 40; ++len) {
      for (int offset = 0; offset < 16; offset += (len < 8 ? 1 : 5)) {
        // Spreads the scale factor over -14 to 15 without another loop.
        const int sf = (len * 7 + offset) % 30 - 14;
        // One spare element, because at odd offsets the source starts one element further on.
        const auto x16 = randoms<int16_t>(len + 1, -32768, 32767, 2);
        // Lengths 9, 18, 27 and 36 force a zero divisor; others may still draw one.
        const int16_t v16 = len % 9 == 0 ? 0 : int16_t(std::uniform_int_distribution<int>(-300, 300)(rng()));
        GuardedImage<int16_t> d16(len, 1, 0, offset);  // odd destinations too
        k16[l.id](x16.data() + (offset & 1), v16, d16.data(), len, sf);
        ASSERT_TRUE(d16.guards_intact());
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(read_at(d16.data(), i), divc16s_ref(x16[i + (offset & 1)], v16, sf)) << l.prefix << " val " << v16 << " sf " << sf;

        const auto x8 = randoms<uint8_t>(len + 3, 0, 255, 3);
        const uint8_t v8 = len % 11 == 0 ? 0 : uint8_t(std::uniform_int_distribution<int>(1, 255)(rng()));
        // Runs from -23 to 9. Even 255 * 2^23 stays below 2^31, so in this test only a zero
        // divisor reaches the zero branch of divc8u_ref.
        const int sf8 = (len + offset) % 33 - 23;
        GuardedImage<uint8_t> d8(len, 1, 0, offset);
        k8[l.id](x8.data() + (offset % 3), v8, d8.data(), len, sf8);
        ASSERT_TRUE(d8.guards_intact());
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(d8.data()[i], divc8u_ref(x8[i + offset % 3], v8, sf8)) << l.prefix << " val " << +v8 << " sf " << sf8;

        const auto xc = complex16(len);
        const Vxa16sc vc = complex16(1)[0];
        // Masking the low two bits keeps the complex destination on a multiple of its 4-byte
        // element, for example offset 5 becomes 4 and 15 becomes 12.
        GuardedImage<Vxa16sc> dc(len, 1, 0, offset & ~3);
        k16c[l.id](xc.data(), vc, dc.data(), len, sf);
        ASSERT_TRUE(dc.guards_intact());
        for (int i = 0; i < len; ++i) {
          // A zero constant gives -32768 in both parts, while the two-array kernel gives 0. It
          // matches a numerator of 0 times an infinite f, which is a NaN, and a NaN becomes -32768
          // in component.
          const Vxa16sc want = (vc.re == 0 && vc.im == 0) ? Vxa16sc{-32768, -32768} : complex_ref(xc[i], vc, sf);
          ASSERT_EQ(dc.data()[i].re, want.re) << l.prefix << " sf " << sf;
          ASSERT_EQ(dc.data()[i].im, want.im) << l.prefix << " sf " << sf;
        }
      }
    }
  }
}

TEST(DivKernelsByConstant, ListedResults) {
  // 16384 at sf 15 is exactly 0.5 and gives 0, while 16385 lies just above and gives 1. For -32768
  // / -32768 at sf -31 the reciprocal is -65536 and the product 2^31, which takes the clamped path
  // and ends at 32767.
  struct C16 {
    int16_t x, val;
    int sf;
    int16_t want;
  } c16[] = {{1234, 1, 0, 1234},   {-32768, -1, 0, 32767}, {77, -1, 0, -77},     {1, 2, 0, 0},
             {3, 2, 0, 2},         {5, 2, 0, 2},           {7, 2, 0, 4},         {-1, 2, 0, 0},
             {-3, 2, 0, -2},       {91, 14, 0, 7},         {16384, 1, 15, 0},    {16385, 1, 15, 1},
             {-32768, 1, 15, -1},  {32767, 1, 15, 1},      {32767, 1, 16, 0},    {-32768, 1, 16, 0},
             {16383, 1, -1, 32766}, {16384, 1, -1, 32767}, {-16385, 1, -1, -32768}, {-32768, -1, -16, 32767},
             {-1, -1, -16, 32767}, {5, -1, -16, -32768},   {0, -1, -16, 0},      {-32768, -32768, -31, 32767},
             {3, -32768, -31, -32768}, {0, 0, 0, 32767},   {9, 0, 5, 32767},     {-9, 0, -7, -32768}};
  // 128 at sf 8 is 0.5 and gives 0, 129 gives 1, and 128 at sf -1 is 256 and saturates to 255. The
  // zero-divisor rows expect 0 for any dividend, where the 16-bit table expects a limit.
  struct C8 {
    uint8_t x, val;
    int sf;
    uint8_t want;
  } c8[] = {{200, 1, 0, 200}, {128, 1, 8, 0},   {129, 1, 8, 1}, {127, 1, -1, 254}, {128, 1, -1, 255},
            {1, 1, -23, 255}, {0, 1, -23, 0},   {5, 2, 0, 2},   {7, 2, 0, 4},     {91, 14, 0, 7},
            {3, 6, 0, 0},     {200, 0, 0, 0},   {0, 0, 3, 0},   {255, 1, 9, 0},   {255, 255, 9, 0}};
  // The dividend comes first here, the reverse of the complex table above, so rows cannot be
  // copied across unchanged.
  struct CC {
    Vxa16sc x, val;
    int sf;
    Vxa16sc want;
  } cc[] = {{{123, -4}, {1, 0}, 0, {123, -4}},              {{-32768, -32768}, {0, 1}, 0, {-32768, 32767}},
            {{-32768, -32768}, {-32768, -32768}, 0, {1, 0}}, {{32767, 32767}, {-32768, -32768}, 0, {-1, 0}},
            {{-32768, -32768}, {5, -32768}, 0, {1, -1}},    {{32767, 32767}, {5, -32768}, 0, {-1, 1}},
            {{21, 0}, {7, 7}, 0, {1, -1}},                  {{1, 3}, {2, 0}, 0, {0, 2}},
            {{5, 7}, {2, 0}, 0, {2, 4}},                    {{32767, 0}, {1, 0}, -16, {32767, 0}},
            {{32767, 32767}, {1, 0}, -17, {32767, 32767}},  {{-32768, 5}, {-1, 0}, -16, {32767, -32768}},
            {{-32768, 32767}, {1, 0}, 16, {0, 0}},          {{5, 6}, {0, 0}, 0, {-32768, -32768}},
            {{0, 0}, {0, 0}, -20, {-32768, -32768}}};
  for (const auto& l : vxatest::supported_levels()) {
    for (int len : {1, 19}) {
      for (const C16& c : c16) {
        std::vector<int16_t> x(len, c.x), o(len);
        VXA_MEMBERS(ownvxasDivC_16s)[l.id](x.data(), c.val, o.data(), len, c.sf);
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << c.x << " / " << c.val << " sf " << c.sf;
      }
      for (const C8& c : c8) {
        std::vector<uint8_t> x(len, c.x), o(len);
        VXA_MEMBERS(ownvxasDivC_8u)[l.id](x.data(), c.val, o.data(), len, c.sf);
        // The unary plus promotes the 8-bit values to int, so that a failure prints numbers and
        // not characters.
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << +c.x << " / " << +c.val << " sf " << c.sf;
      }
      for (const CC& c : cc) {
        std::vector<Vxa16sc> x(len, c.x), o(len);
        VXA_MEMBERS(ownvxasDivC_16sc)[l.id](x.data(), c.val, o.data(), len, c.sf);
        for (int i = 0; i < len; ++i) {
          EXPECT_EQ(o[i].re, c.want.re) << l.prefix << " sf " << c.sf;
          EXPECT_EQ(o[i].im, c.want.im) << l.prefix << " sf " << c.sf;
        }
      }
    }
    // In place.
    std::vector<int16_t> x16 = randoms<int16_t>(29, -32768, 32767), s16(29);
    VXA_MEMBERS(ownvxasDivC_16s)[l.id](x16.data(), 13, s16.data(), 29, -2);
    // The separate call must come first, because this one overwrites its own source.
    VXA_MEMBERS(ownvxasDivC_16s)[l.id](x16.data(), 13, x16.data(), 29, -2);
    EXPECT_EQ(x16, s16);
    std::vector<uint8_t> x8 = randoms<uint8_t>(37, 0, 255), s8(37);
    VXA_MEMBERS(ownvxasDivC_8u)[l.id](x8.data(), 3, s8.data(), 37, -1);
    VXA_MEMBERS(ownvxasDivC_8u)[l.id](x8.data(), 3, x8.data(), 37, -1);
    EXPECT_EQ(x8, s8);
  }
}

// ------------------------------------------------------ reversed 16u

TEST(DivKernelsReversed16u, ExactOrEitherNeighbourOfAHalf) {
  const auto members = VXA_MEMBERS(ownvxasDivCRev_16u);
  for (const auto& l : vxatest::supported_levels()) {
    for (int len = 1; len <= 40; ++len) {
      for (int offset = 0; offset < 16; offset += (len < 10 ? 1 : 3)) {
        auto x = randoms<uint16_t>(len, 1, 65535, 4);
        // Positions 1, 5, 9 and so on get divisors from 1 to 7; position 1 gets 2, which makes a
        // half with any odd val.
        for (int i = 1; i < len; i += 4) x[i] = uint16_t(i % 7 + 1);  // small divisors: exact halves
        // Setting the low bit makes val odd except at lengths that are multiples of 5, so that,
        // say, 5 / 2 = 2.5 turns up at most lengths.
        const uint16_t val = uint16_t(std::uniform_int_distribution<int>(0, 65535)(rng()) | (len % 5 == 0 ? 0 : 1));
        GuardedImage<uint16_t> dst(len, 1, 0, offset);  // odd destinations too
        const int r = members[l.id](x.data(), val, dst.data(), len);
        ASSERT_TRUE(dst.guards_intact());
        bool zero = false;
        for (int i = 0; i < len; ++i) {
          // The destination may start at an odd address, so elements are fetched through read_at
          // and not by plain indexing.
          const uint16_t got = read_at(dst.data(), i);
          if (x[i] == 0) {
            zero = true;
            // A zero divisor gives 65535 even when val is 0, so 0 / 0 does not follow by_sign
            // here.
            ASSERT_EQ(got, 65535);
            continue;
          }
          const Exact e = exact_quotient(val, x[i], 0);
          // No saturation is needed: with a divisor of at least 1 the quotient cannot pass val.
          ASSERT_TRUE(got == e.rounded || (e.half && got == e.other))
              << l.prefix << " " << val << " / " << x[i] << " gave " << got;
        }
        EXPECT_EQ(r != 0, zero);
      }
    }
  }
}

TEST(DivKernelsReversed16u, ListedResults) {
  for (const auto& l : vxatest::supported_levels()) {
    const auto k = VXA_MEMBERS(ownvxasDivCRev_16u)[l.id];
    // Dividing by 1 must return val unchanged, including 32768 and 65535, which would be negative
    // if read as signed 16-bit numbers.
    for (uint16_t val : {0, 1, 7, 32768, 65535}) {
      std::vector<uint16_t> one(23, 1), o(23);
      EXPECT_EQ(k(one.data(), val, o.data(), 23), 0);
      for (uint16_t v : o) EXPECT_EQ(v, val) << l.prefix;
    }
    // A single element takes the even neighbour of a half: 65535 / 2 is 32767.5 and gives 32768, 5
    // / 2 gives 2 and 1 / 2 gives 0.
    struct Case {
      uint16_t val, x, want;
    } single[] = {{65535, 65535, 1}, {65535, 3, 21845}, {65535, 2, 32768}, {5, 2, 2},
                  {7, 2, 4},         {1, 1, 1},         {1, 2, 0},         {1, 3, 0}, {0, 9, 0}, {0, 0, 65535}};
    for (const Case& c : single) {
      uint16_t o = 7;
      EXPECT_EQ(k(&c.x, c.val, &o, 1) != 0, c.x == 0);
      EXPECT_EQ(o, c.want) << l.prefix << " " << c.val << " / " << c.x;
    }
    // A zero anywhere: 65535 in its place and a non-zero result.
    for (int pos : {0, 9, 30}) {
      std::vector<uint16_t> x(33, 4), o(33);
      x[pos] = 0;
      EXPECT_NE(k(x.data(), 1000, o.data(), 33), 0);
      // The other elements must keep their plain quotient 1000 / 4 = 250, so a zero divisor may
      // not disturb its neighbours.
      for (int i = 0; i < 33; ++i) EXPECT_EQ(o[i], i == pos ? 65535 : 250) << l.prefix;
      k(x.data(), 1000, x.data(), 33);  // in place
      EXPECT_EQ(x, o);
    }
  }
}

// ------------------------------------------------------ complex float

// Within the estimate's reach of the textbook quotient of the float inputs.
::testing::AssertionResult cfloat_ok(Vxa32fc div, Vxa32fc num, Vxa32fc got) {
  // The inputs are widened to double so that the reference error is tiny beside the float
  // tolerance. The divisor is c + di and the dividend a + bi, and the caller must keep c and d
  // from both being zero.
  const double c = div.re, d = div.im, a = num.re, b = num.im;
  const double m = c * c + d * d;
  const double re = (c * a + b * d) / m, im = (c * b - d * a) / m;
  // The tolerance follows the size of the products, not of the result. When c * a and b * d nearly
  // cancel, the sum is small but still carries the error of its large terms.
  const double scale = (std::fabs(c * a) + std::fabs(b * d) + std::fabs(c * b) + std::fabs(d * a)) / m;
  const double tol = 4e-6 * scale + 1e-30;
  // A NaN in either part fails both comparisons, so it is reported as a mismatch.
  if (std::fabs(got.re - re) <= tol && std::fabs(got.im - im) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a << ", " << b << ") / (" << c << ", " << d << ") gave (" << got.re
                                       << ", " << got.im << "), want (" << re << ", " << im << ")";
}

std::vector<Vxa32fc> cfloats(int count) {
  std::uniform_real_distribution<float> v(-100.f, 100.f);
  std::vector<Vxa32fc> out(count);
  for (auto& x : out) x = {v(rng()), v(rng())};
  return out;
}

TEST(DivKernels32fc, QuotientsZeroDivisorsAndPatterns) {
  const auto members = VXA_MEMBERS(ownvxasDiv_32fc);
  for (const auto& l : vxatest::supported_levels()) {
    for (int len = 1; len <= 20; ++len) {
      // An element takes 8 bytes, so offsets 4 and 12 also try destinations that are not a
      // multiple of the element size.
      for (int offset : {0, 4, 8, 12}) {
        auto a = cfloats(len);
        const auto b = cfloats(len);
        const int zeroAt = len % 3 == 0 ? (len * 5) % len : -1;
        if (zeroAt >= 0) a[zeroAt] = {0.f, 0.f};
        GuardedImage<Vxa32fc> dst(len, 1, 0, offset);
        const int r = members[l.id](a.data(), b.data(), dst.data(), len);
        ASSERT_TRUE(dst.guards_intact());
        EXPECT_EQ(r != 0, zeroAt >= 0) << l.prefix << " len " << len;
        for (int i = 0; i < len; ++i) {
          const Vxa32fc g = dst.data()[i];
          if (i != zeroAt) {
            ASSERT_TRUE(cfloat_ok(a[i], b[i], g)) << l.prefix << " len " << len << " i " << i;
            continue;
          }
          // The NaN is checked by its bits, since a NaN never compares equal to itself. The levels
          // other than id 2 give this one pattern at every position.
          uint32_t want = 0x7FC00000u;
          if (l.id == 2) {
            // The in-order level: its one-element steps (the element before a
            // 16-byte boundary and the last one) and its blocks differ.
            const bool head = (offset & 8) && i == 0;
            const int body = (offset & 8) ? 1 : 0;
            // Works out which step handles an element. With len 12 and offset 8 there is one head
            // element and one block of 8, which leaves 3: a pair and then a single last element.
            const int blocks = (len - body) / 8 * 8;
            const int rest = len - body - blocks;
            const bool last = rest % 2 == 1 && i == len - 1;
            want = head || last ? 0x7FBFFFFFu : 0x7FFFFFFFu;
          }
          EXPECT_EQ(bits32(g.re), want) << l.prefix << " len " << len << " offset " << offset << " i " << i;
          EXPECT_EQ(bits32(g.im), want) << l.prefix << " len " << len << " offset " << offset << " i " << i;
        }
      }
    }
  }
}

TEST(DivKernels32fc, SpecialDivisorsAndFlags) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& l : vxatest::supported_levels()) {
    const auto k = VXA_MEMBERS(ownvxasDiv_32fc)[l.id];
    // 0 + 1i turns a + bi into b - ai.
    const Vxa32fc i1[5] = {{0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}};
    // The first entry, 3 + 4i divided by i, must come out as 4 - 3i.
    const Vxa32fc x[5] = {{3, 4}, {-2, 7}, {5, 0}, {0, -9}, {1, 1}};
    Vxa32fc o[5];
    EXPECT_EQ(k(i1, x, o, 5), 0);
    for (int j = 0; j < 5; ++j) {
      EXPECT_NEAR(o[j].re, x[j].im, 1e-5f) << l.prefix;
      EXPECT_NEAR(o[j].im, -x[j].re, 1e-5f) << l.prefix;
    }
    // An infinite part gives NaN parts without the flag; a NaN part gives NaN
    // parts and sets the flag only at the in-order level's one-element steps.
    alignas(16) Vxa32fc d[9] = {{1, 1}, {inf, 0}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {nan, 1}};
    alignas(16) Vxa32fc n[9] = {{2, 4}, {1, 1}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {2, 4}, {1, 1}};
    alignas(16) Vxa32fc q[9];
    const int r = k(d, n, q, 9);
    EXPECT_EQ(r != 0, l.id == 2) << l.prefix;
    EXPECT_TRUE(std::isnan(q[1].re) && std::isnan(q[1].im)) << l.prefix;
    EXPECT_TRUE(std::isnan(q[8].re) && std::isnan(q[8].im)) << l.prefix;
    // Element 0 shares its block with the infinite divisor and must still be right: (2 + 4i) / (1
    // + 1i) has m = 2, so the parts are 6 / 2 = 3 and 2 / 2 = 1.
    EXPECT_NEAR(q[0].re, 3.f, 1e-5f);
    EXPECT_NEAR(q[0].im, 1.f, 1e-5f);
    // In place.
    auto a = cfloats(13), b = cfloats(13);
    std::vector<Vxa32fc> sep(13), y = b;
    k(a.data(), b.data(), sep.data(), 13);
    k(a.data(), y.data(), y.data(), 13);
    for (int j = 0; j < 13; ++j) EXPECT_EQ(bits32(y[j].re), bits32(sep[j].re));
  }
  // The in-order level gives back the invalid-operation flag it raised.
  const unsigned saved = _mm_getcsr();
  // The low six bits of this control register are sticky exception flags. They are cleared first
  // so that an invalid-operation flag left by earlier arithmetic cannot fail the check.
  _mm_setcsr(saved & ~0x3Fu);
  // All nine divisors are zero, so NaN results arise both in the block of eight and in the single
  // element after it.
  Vxa32fc z[9] = {}, n[9] = {{1, 1}}, o[9];
  qc_ownvxasDiv_32fc(z, n, o, 9);
  EXPECT_EQ(_mm_getcsr() & 1u, 0u);
  // Puts back the saved register, so the flags and modes of this thread are as they were before
  // the test.
  _mm_setcsr(saved);
}

// ------------------------------------------------------ double

uint64_t snapped(double q) { return (bits64(q) + 2) & ~uint64_t(3); }

TEST(DivKernels64f, SingleElementsExactBlocksSnapped) {
  std::uniform_real_distribution<double> mant(1.0, 2.0);
  std::uniform_int_distribution<int> ex(-60, 60);
  // Magnitudes lie between 2^-60 and 2^61, so no divisor is zero and even the product of eight of
  // them stays well inside the normal range. The parity of a second exponent draw picks the sign.
  auto value = [&] { return std::ldexp(mant(rng()), ex(rng())) * (ex(rng()) & 1 ? -1 : 1); };
  for (const auto& l : vxatest::supported_levels()) {
    const auto k = VXA_MEMBERS(ownvxasDiv_64f)[l.id];
    for (int len = 1; len <= 40; ++len) {
      for (int offset : {0, 8}) {
        std::vector<double> d(len), n(len);
        for (int i = 0; i < len; ++i) d[i] = value(), n[i] = value();
        GuardedImage<double> dst(len, 1, 0, offset);
        EXPECT_EQ(k(d.data(), n.data(), dst.data(), len), 0);
        ASSERT_TRUE(dst.guards_intact());
        // Levels other than id 2 handle one element alone when the destination lies 8 bytes past a
        // 16-byte boundary; id 2 starts its blocks at element 0 regardless.
        const int head = (l.id != 2 && (reinterpret_cast<uintptr_t>(dst.data()) & 8)) ? 1 : 0;
        // With len 18 and head 1 this gives 1 + 16 = 17, so elements 1 to 16 are in blocks, while
        // 0 and 17 are divided singly.
        const int blockEnd = head + (len - head) / 8 * 8;
        for (int i = 0; i < len; ++i) {
          const double exact = n[i] / d[i], got = dst.data()[i];
          if (i < head || i >= blockEnd) {
            ASSERT_EQ(bits64(got), bits64(exact)) << l.prefix << " i " << i;  // one element: IEEE
          } else {
            // Inside a block the quotient may be off by a relative 8 * 2^-52, so callers cannot
            // count on the correctly rounded value there.
            ASSERT_LE(std::fabs(got - exact), 8 * std::fabs(exact) * 0x1p-52) << l.prefix << " i " << i;
            // Block results at these levels have their two lowest mantissa bits cleared.
            if (l.id != 2) ASSERT_EQ(bits64(got) & 3, 0u) << l.prefix;
          }
        }
      }
    }
  }
}

TEST(DivKernels64f, ZeroAndSpecialDivisors) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& l : vxatest::supported_levels()) {
    const auto k = VXA_MEMBERS(ownvxasDiv_64f)[l.id];
    // Zero divisors in the element before the blocks, in a block, among the
    // last elements; the other elements of a block with a zero divisor are
    // exact quotients.
    for (int pos : {0, 4, 12, 17}) {
      alignas(16) double buf[20];
      double* dst = buf + 1;  // 8 mod 16: one element before the blocks
      std::vector<double> d(18, 3.0), n(18, 1.0);
      // Position 17 gets a negative zero, yet the result checked below is still +infinity for the
      // dividend 1. The sign of the result comes from the dividend alone, where IEEE division
      // would give -infinity.
      d[pos] = pos & 1 ? -0.0 : 0.0;
      n[pos] = pos == 12 ? -1.0 : 1.0;
      EXPECT_NE(k(d.data(), n.data(), dst, 18), 0) << l.prefix << " pos " << pos;
      EXPECT_EQ(dst[pos], pos == 12 ? -inf : inf) << l.prefix << " pos " << pos;
      // Picks the elements that share a block with the zero divisor. For pos 12 that is 9 to 16 at
      // most levels, because of the single element in front, and 8 to 15 at id 2.
      for (int i = 0; i < 18; ++i)
        if (i != pos && (l.id == 2 ? i / 8 == pos / 8 : (i - 1) / 8 == (pos - 1) / 8 && i >= 1 && pos >= 1 && i < 17))
          EXPECT_EQ(bits64(dst[i]), bits64(1.0 / 3.0)) << l.prefix << " pos " << pos << " i " << i;
    }
    // 0 / 0 gives a NaN; NaN divisors: a quiet NaN and the flag at the
    // in-order level, n / NaN and no flag elsewhere.
    {
      const double d[2] = {0.0, nan}, n[2] = {0.0, 1.0};
      double o[2];
      const int r = k(d, n, o, 2);
      EXPECT_TRUE(std::isnan(o[0]));
      EXPECT_TRUE(std::isnan(o[1]));
      EXPECT_NE(r, 0);
      const double dn[1] = {nan};
      EXPECT_EQ(k(dn, n + 1, o, 1) != 0, l.id == 2) << l.prefix;
      if (l.id == 2) EXPECT_EQ(bits64(o[0]), 0x7FF8000000000000ull);
    }
    // A block with an infinite and a zero divisor: the zero divisor still
    // gets its result and raises the flag.
    {
      alignas(16) double o[8];
      const double d[8] = {inf, 2, 0.0, 2, 2, 2, 2, 2}, n[8] = {1, 1, -5, 1, 1, 1, 1, 1};
      EXPECT_NE(k(d, n, o, 8), 0) << l.prefix;
      EXPECT_EQ(o[2], -inf) << l.prefix;
      EXPECT_EQ(o[0], 0.0) << l.prefix;
    }
    // A block whose partial products leave the normal range while the whole
    // products stay normal: the quotients are still right (no infinities).
    {
      alignas(16) double o[8];
      // 1e-155 * 1e-155 is 1e-310, below the smallest normal double, while the two factors of 1e5
      // bring the product of all eight back to 1e-300.
      const double d[8] = {1e-155, 1, 1e5, 1, 1e-155, 1, 1e5, 1}, n[8] = {1, 1, 1, 1, 1, 1, 1, 1};
      EXPECT_EQ(k(d, n, o, 8), 0);
      for (int i = 0; i < 8; ++i) EXPECT_NEAR(o[i] * d[i], 1.0, 1e-14) << l.prefix << " i " << i;
    }
    // len <= 0 touches nothing.
    double untouched = 42;
    // Both sources are null, so the length has to be tested before anything is read.
    EXPECT_EQ(k(nullptr, nullptr, &untouched, 0), 0);
    EXPECT_EQ(untouched, 42);
  }
}

// ------------------------------------------------------ complex double

TEST(DivKernels64fc, QuotientsZeroDivisorsAndPairs) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& l : vxatest::supported_levels()) {
    const auto k = VXA_MEMBERS(ownvxasDiv_64fc)[l.id];
    // The expected NaN differs between levels in its sign bit only.
    const uint64_t nanPattern = l.id == 2 ? 0xFFF8000000000000ull : 0x7FF8000000000000ull;
    for (int len = 1; len <= 11; ++len) {
      // Starts at -1, meaning no zero divisor, and then places one at 2, 5 and 8 as far as the
      // length allows.
      for (int zeroAt = -1; zeroAt < len; zeroAt += 3) {
        std::vector<Vxa64fc> a(len), b(len);
        for (int i = 0; i < len; ++i) {
          // The real part is at least 1, so the only zero divisor is the one set on purpose below.
          a[i] = {1.0 + i, 2.0 - i * 0.5};
          b[i] = {3.0 * i - 1, 0.25 + i};
        }
        if (zeroAt >= 0) a[zeroAt] = {0.0, 0.0};
        // Odd lengths put the destination 8 bytes off a 16-byte boundary, half of one element.
        GuardedImage<Vxa64fc> dst(len, 1, 0, 8 * (len & 1));
        const int r = k(a.data(), b.data(), dst.data(), len);
        ASSERT_TRUE(dst.guards_intact());
        EXPECT_EQ(r != 0, zeroAt >= 0);
        for (int i = 0; i < len; ++i) {
          const Vxa64fc g = dst.data()[i];
          if (i == zeroAt) {
            EXPECT_TRUE(std::isnan(g.re) && std::isnan(g.im)) << l.prefix;
            // The exact NaN bits are pinned at every position for id 2, but elsewhere only for the
            // last element; at other positions any NaN passes.
            if (l.id == 2 || i == len - 1) {
              EXPECT_EQ(bits64(g.re), nanPattern) << l.prefix << " len " << len << " i " << i;
            }
            continue;
          }
          const std::complex<double> want = std::complex<double>(b[i].re, b[i].im) / std::complex<double>(a[i].re, a[i].im);
          EXPECT_NEAR(g.re, want.real(), 1e-14 * std::abs(want) + 1e-300) << l.prefix;
          EXPECT_NEAR(g.im, want.imag(), 1e-14 * std::abs(want) + 1e-300) << l.prefix;
        }
      }
    }
    // Listed: (2 + 4i) / (1 + 1i) = 3 + 1i; a pair of huge divisors whose
    // product overflows still gives the right quotients; a NaN m alone.
    const Vxa64fc d[3] = {{1, 1}, {1e100, 0}, {1e100, 0}}, n[3] = {{2, 4}, {1e100, 1e100}, {2e100, 0}};
    Vxa64fc o[3];
    EXPECT_EQ(k(d, n, o, 1), 0);
    EXPECT_NEAR(o[0].re, 3.0, 1e-15);
    EXPECT_NEAR(o[0].im, 1.0, 1e-15);
    EXPECT_EQ(k(d + 1, n + 1, o, 2), 0);
    EXPECT_NEAR(o[0].re, 1.0, 1e-15) << l.prefix;
    EXPECT_NEAR(o[0].im, 1.0, 1e-15) << l.prefix;
    EXPECT_NEAR(o[1].re, 2.0, 1e-15) << l.prefix;
    const Vxa64fc dn[1] = {{nan, 0}};
    // A NaN divisor does not raise the flag at any level here, unlike the real double kernel,
    // where id 2 reports it.
    EXPECT_EQ(k(dn, n, o, 1), 0);
    EXPECT_TRUE(std::isnan(o[0].re) && std::isnan(o[0].im));
  }
}

}  // namespace
