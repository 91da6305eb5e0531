// Image and vector division: the exact rational reference for the integer
// types, the two-units bound and the IEEE special cases for float, zero
// divisors, argument checks, the two-thread split and the thread MXCSR.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>
#include <sys/mman.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>

#include "support/arith_div_ref.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "support/teams.h"
#include "vxakit/vxakit.h"

namespace {

using vxatest::GuardedImage;
using vxatest::bits32;
using vxatest::read_at;
using vxatest::ref_div;
using vxatest::round_half_even;
using vxatest::ulp_distance;

// ---------------------------------------------------------------- references

float from_bits(uint32_t b) {
  float f;
  std::memcpy(&f, &b, 4);
  return f;
}

// The float quotient bound, with the operands in the failure message.
::testing::AssertionResult float_quotient_ok(float n, float d, float got, uint32_t nanPattern) {
  // Returning an AssertionResult lets callers wrap this in EXPECT_TRUE or ASSERT_TRUE and still
  // see the operands, the raw bits and the IEEE quotient when the bound fails.
  if (vxatest::float_quotient_within(n, d, got, nanPattern)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << n << " / " << d << " gave " << got << " (0x" << std::hex
                                       << bits32(got) << std::dec << "), IEEE " << n / d;
}

// The NaN of a zero divisor with a zero or NaN dividend, per level.
uint32_t zero_nan_32f(int levelId) { return (levelId == 4 || levelId == 2) ? 0x7FBFFFFFu : 0x7FC00000u; }


// -------------------------------------------------------------- data makers

std::mt19937& rng() { return vxatest::rng(); }

// Mostly random values, with zeros, extremes and exact halves mixed in.
template <class T>
std::vector<T> int_values(size_t count, int zeroPermille = 30) {
  // The distribution works on int because the standard does not define uniform_int_distribution
  // for 8-bit types; the limits of the element types used here fit in an int.
  std::uniform_int_distribution<int> any(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  std::uniform_int_distribution<int> pick(0, 999);
  std::vector<T> v(count);
  for (auto& x : v) {
    // One draw from 0 to 999 picks the class. With the default of 30, draws 0 to 29 give zero, 30
    // to 49 the maximum, 50 to 69 the minimum (1 for unsigned types), 70 to 499 a small value and
    // the rest the full range. The small and full-range classes can yield zero as well, so a
    // zeroPermille of 0 does not promise a vector without zeros.
    const int p = pick(rng());
    if (p < zeroPermille) x = 0;
    else if (p < zeroPermille + 20) x = std::numeric_limits<T>::max();
    else if (p < zeroPermille + 40) x = std::numeric_limits<T>::min() == 0 ? 1 : std::numeric_limits<T>::min();
    else if (p < 500) x = T(any(rng()) % 16);  // small values make exact halves frequent
    else x = T(any(rng()));
  }
  return v;
}

// The same with every zero replaced by 1 (divisors without a zero).
template <class T>
std::vector<T> nonzero_values(size_t count) {
  // Asking for no planned zeros is not enough, since a small value such as 32 % 16 is also 0. The
  // replacement below is what makes the result free of zeros.
  auto v = int_values<T>(count, 0);
  for (auto& x : v) x = x == 0 ? T(1) : x;
  return v;
}

// ------------------------------------------------------- integer kernels

// Every scale factor a kernel handles, every level member, widths 1 to 40
// at every destination offset 0 to 15 bytes, guards around the destination.
template <class T, class Kernel>
void check_int_kernel(const char* name, const std::array<Kernel, 5>& members, int sfLo, int sfHi,
                      int64_t lo, int64_t hi, bool zeroFlagOnly = true) {
  SCOPED_TRACE(name);
  // A level's id is its index in the member table: 0 for qa, 1 for qb, 2 for qc, 3 for qd and 4
  // for qe.
  const auto levels = vxatest::supported_levels();
  for (int sf = sfLo; sf <= sfHi; ++sf) {
    for (int len = 1; len <= 40; ++len) {
      // Every third length plans no zero divisors and the others plan about 6 percent, so both
      // values of the returned flag occur. Stray zeros are still possible, which is why the
      // expected flag is computed from the data below.
      const auto d = int_values<T>(len, len % 3 == 0 ? 0 : 60), n = int_values<T>(len);
      bool anyZero = false;
      for (T x : d) anyZero |= x == 0;
      for (const auto& l : levels) {
        // A null entry marks a level without this kernel, as the 16u table has at index 1; calling
        // it would crash.
        if (!members[l.id]) continue;
        // Any destination address, odd ones included.
        const int offset = (len * 7 + sf) & 15;
        GuardedImage<T> dst(len, 1, 0, offset);
        // The divisors come first and the dividends second, the reverse of how a quotient is
        // written. ref_div below takes the dividend first.
        const int r = members[l.id](d.data(), n.data(), dst.data(), len, sf);
        // The guards are checked before the values, so a write outside the destination is reported
        // as that and ends this check rather than showing up as wrong quotients.
        ASSERT_TRUE(dst.guards_intact()) << l.prefix << " len " << len << " sf " << sf;
        // The return value is compared as a yes or no: nonzero exactly when the divisors hold a
        // zero, whatever the position or number of zeros.
        EXPECT_EQ(r != 0, anyZero) << l.prefix << " len " << len << " sf " << sf;
        // The elements go through read_at because the offset may be odd, and dereferencing a
        // misaligned 16-bit pointer is undefined. The unary plus in the message makes 8-bit values
        // print as numbers, not characters.
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(int64_t(read_at(dst.data(), i)), ref_div(n[i], d[i], sf, lo, hi))
              << l.prefix << " sf " << sf << " len " << len << " i " << i << ": " << +n[i] << " / " << +d[i];
      }
    }
  }
}

TEST(DivKernels, Exact8uEveryPairEveryScaleFactor) {
  // All 65536 pairs, so every exact half of every scale factor is met, in the
  // eight-element body and in the tail alike.
  std::vector<Vxa8u> d(65536 + 5), n(65536 + 5), out(65536 + 5);
  // The low byte of the index is the divisor and the next byte the dividend, so index 0x0A03 is 10
  // / 3. The five extra elements wrap round and repeat the pairs 0 / 0 to 0 / 4.
  for (int i = 0; i < 65536 + 5; ++i) {
    d[i] = Vxa8u(i & 255);
    n[i] = Vxa8u((i >> 8) & 255);
  }
  const auto members = VXA_MEMBERS(ownvxasDiv_8u);
  for (const auto& l : vxatest::supported_levels()) {
    // Within -15 to 8 the quotient's size still matters. At -15 the smallest nonzero case, 1 /
    // 255, gives 32768 / 255 = 128.5 and a bit, so 129, while one step lower it would already
    // exceed 255. At 8 the largest, 255 / 1, gives 255 / 256 and rounds to 1; one step higher
    // everything with a nonzero divisor rounds to 0.
    for (int sf = -15; sf <= 8; ++sf) {
      // Starting at 3 moves each pair to another lane and changes the remainder after steps of
      // eight from 5 elements to 2. No pair is lost, because the three skipped at the front, 0 / 0
      // to 0 / 2, come again among the extra five.
      for (int start : {0, 3}) {
        const int len = 65536 + 5 - start;
        // Both starts leave zero divisors in the input, so the flag is set on every call, and here
        // it must be exactly 1.
        EXPECT_EQ(members[l.id](d.data() + start, n.data() + start, out.data(), len, sf), 1);
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(out[i], ref_div(n[start + i], d[start + i], sf, 0, 255))
              << l.prefix << " sf " << sf << ": " << +n[start + i] << " / " << +d[start + i];
      }
    }
  }
}

TEST(DivKernels, Exact8uShortVectors) {
  // The same range of scale factors as the exhaustive test, but on lengths too short for a full
  // body step as well, with guards and shifted destinations.
  check_int_kernel<Vxa8u>("8u", VXA_MEMBERS(ownvxasDiv_8u), -15, 8, 0, 255);
}

TEST(DivKernels, Exact16sShortVectors) {
  // At 15 the largest magnitude, -32768 / -1, still rounds to 1, while at 16 it would be exactly
  // one half and round to the even 0. At -30 the smallest nonzero magnitude, 1 / -32768, already
  // reaches -32768.
  check_int_kernel<Vxa16s>("16s", VXA_MEMBERS(ownvxasDiv_16s), -30, 15, -32768, 32767);
}

TEST(DivKernels, Exact16uShortVectors) {
  using K = int (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, int);
  // The table is written out by hand because level 1 has no 16u kernel; its null entry keeps the
  // other ids at their own index, and the checker skips it.
  const std::array<K, 5> members{&qa_ownps_Div_16u_Sfs, nullptr, &qc_ownps_Div_16u_Sfs, &qd_ownps_Div_16u_Sfs,
                                 &qe_ownps_Div_16u_Sfs};
  // At -31, 1 / 65535 gives 32769, still inside the range, and at -32 it would saturate. At 16,
  // 65535 / 1 rounds to 1, and at 17 it would fall just under one half and give 0.
  check_int_kernel<Vxa16u>("16u", members, -31, 16, 0, 65535);
}

// Exact halves at every scale factor: dividends n = (2m + 1) * d / 2 scaled,
// the case a reciprocal estimate can round the wrong way.
TEST(DivKernels, ExactHalvesRoundToEven) {
  std::vector<Vxa16s> d16, n16;
  std::vector<Vxa16u> du, nu;
  std::uniform_int_distribution<int> dd(1, 4000), mm(0, 3000);
  for (int i = 0; i < 4000; ++i) {
    // The divisor is kept even so that d / 2 is exact and the dividend can sit precisely halfway
    // between two multiples of d.
    const int d = 2 * dd(rng());
    // Limiting m below 32767 / d keeps the dividend under (m + 1) * d, which is at most 32767, so
    // it fits the signed type. The divisor is at most 8000, so the limit is at least 4.
    const int m = mm(rng()) % (32767 / d > 0 ? 32767 / d : 1);
    // With d = 6, m = 2 gives 15 / 6 = 2.5, which rounds down to 2, and m = 3 gives 21 / 6 = 3.5,
    // which rounds up to 4. A kernel that rounds halves away from zero fails on the first, one
    // that truncates on the second.
    const int n = (2 * m + 1) * (d / 2);  // n / d = m + 1/2
    // Bit 0 of the index flips the divisor's sign and bit 1 the dividend's, so four consecutive
    // elements cover all the sign combinations. The unsigned vectors keep the plain magnitudes.
    d16.push_back(Vxa16s(i & 1 ? -d : d));
    n16.push_back(Vxa16s(i & 2 ? -n : n));
    du.push_back(Vxa16u(d));
    nu.push_back(Vxa16u(n));
  }
  const int len = int(d16.size());
  std::vector<Vxa16s> o16(len);
  std::vector<Vxa16u> ou(len);
  const auto k16 = VXA_MEMBERS(ownvxasDiv_16s);
  using K = int (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, int);
  const std::array<K, 5> ku{&qa_ownps_Div_16u_Sfs, nullptr, &qc_ownps_Div_16u_Sfs, &qd_ownps_Div_16u_Sfs,
                            &qe_ownps_Div_16u_Sfs};
  for (const auto& l : vxatest::supported_levels()) {
    for (int sf = -6; sf <= 2; ++sf) {
      // The flag is not looked at here, as the divisors start at 2 and no zero can occur.
      k16[l.id](d16.data(), n16.data(), o16.data(), len, sf);
      for (int i = 0; i < len; ++i)
        ASSERT_EQ(o16[i], ref_div(n16[i], d16[i], sf, -32768, 32767))
            << l.prefix << " sf " << sf << ": " << n16[i] << " / " << d16[i];
      // Skipping must come after the 16s comparison, so that level 1, which has no 16u kernel,
      // still gets its signed check.
      if (!ku[l.id]) continue;
      ku[l.id](du.data(), nu.data(), ou.data(), len, sf);
      for (int i = 0; i < len; ++i)
        ASSERT_EQ(ou[i], ref_div(nu[i], du[i], sf, 0, 65535))
            << l.prefix << " sf " << sf << ": " << nu[i] << " / " << du[i];
    }
  }
}

// Long vectors at destinations of every alignment class, odd ones included:
// the blocks start after a head that depends on the address.
TEST(DivKernels, LongVectorsAtAnyDestinationAddress) {
  const int len = 301;
  // The inputs are made once and shared by all levels, offsets and scale factors, so a failure at
  // one offset alone points to the destination address and not to the data.
  const auto d8 = int_values<Vxa8u>(len), n8 = int_values<Vxa8u>(len);
  const auto d16 = int_values<Vxa16s>(len), n16 = int_values<Vxa16s>(len);
  const auto du = int_values<Vxa16u>(len), nu = int_values<Vxa16u>(len);
  for (const auto& l : vxatest::supported_levels()) {
    // The offsets are in bytes: 1, 7 and 17 place 16-bit elements at odd addresses, while 17 and
    // 30 lie past the first 16-byte boundary.
    for (int offset : {0, 1, 2, 7, 14, 17, 30}) {
      for (int sf : {-3, 0, 2}) {
        GuardedImage<Vxa8u> o8(len, 1, 0, offset);
        VXA_MEMBERS(ownvxasDiv_8u)[l.id](d8.data(), n8.data(), o8.data(), len, sf);
        ASSERT_TRUE(o8.guards_intact());
        // Bytes have no alignment demand, so they are indexed directly; the 16-bit results below
        // need read_at at the odd offsets.
        for (int i = 0; i < len; ++i) ASSERT_EQ(o8.data()[i], ref_div(n8[i], d8[i], sf, 0, 255)) << l.prefix << " " << offset;
        GuardedImage<Vxa16s> o16(len, 1, 0, offset);
        VXA_MEMBERS(ownvxasDiv_16s)[l.id](d16.data(), n16.data(), o16.data(), len, sf);
        ASSERT_TRUE(o16.guards_intact());
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(read_at(o16.data(), i), ref_div(n16[i], d16[i], sf, -32768, 32767)) << l.prefix << " " << offset;
        // Level 1 has no 16u kernel. The skip sits last in the loop body so that its 8u and 16s
        // kernels are still run.
        if (l.id == 1) continue;
        // The last branch stands for id 4, so a new level id would silently pick the qe kernel
        // here and in the similar chains below.
        const auto k = l.id == 0 ? &qa_ownps_Div_16u_Sfs
                                 : l.id == 2 ? &qc_ownps_Div_16u_Sfs : l.id == 3 ? &qd_ownps_Div_16u_Sfs : &qe_ownps_Div_16u_Sfs;
        GuardedImage<Vxa16u> ou(len, 1, 0, offset);
        k(du.data(), nu.data(), ou.data(), len, sf);
        ASSERT_TRUE(ou.guards_intact());
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(read_at(ou.data(), i), ref_div(nu[i], du[i], sf, 0, 65535)) << l.prefix << " " << offset;
      }
    }
  }
}

TEST(DivKernels, Exact16RandomLongVectors) {
  // The length is odd, so whatever power of two the kernels step by, some elements are left for
  // the tail.
  const int len = 20011;
  const auto d = int_values<Vxa16s>(len), n = int_values<Vxa16s>(len);
  const auto du = int_values<Vxa16u>(len), nu = int_values<Vxa16u>(len);
  std::vector<Vxa16s> out(len);
  std::vector<Vxa16u> outu(len);
  const auto k16 = VXA_MEMBERS(ownvxasDiv_16s);
  for (const auto& l : vxatest::supported_levels()) {
    // Both ends of the 16s kernel range, -30 and 15, are included along with values in between.
    for (int sf : {-30, -17, -6, -5, -1, 0, 1, 7, 15}) {
      k16[l.id](d.data(), n.data(), out.data(), len, sf);
      for (int i = 0; i < len; ++i)
        ASSERT_EQ(out[i], ref_div(n[i], d[i], sf, -32768, 32767)) << l.prefix << " sf " << sf << " i " << i;
    }
    if (l.id == 1) continue;
    // The 16u range is one wider at each end, so -31 and 16 are the limits here.
    for (int sf : {-31, -20, -5, -4, -1, 0, 1, 9, 15, 16}) {
      const auto k = l.id == 0 ? &qa_ownps_Div_16u_Sfs
                               : l.id == 2 ? &qc_ownps_Div_16u_Sfs
                                           : l.id == 3 ? &qd_ownps_Div_16u_Sfs : &qe_ownps_Div_16u_Sfs;
      k(du.data(), nu.data(), outu.data(), len, sf);
      for (int i = 0; i < len; ++i)
        ASSERT_EQ(outu[i], ref_div(nu[i], du[i], sf, 0, 65535)) << l.prefix << " sf " << sf << " i " << i;
    }
  }
}

// Listed results of the integer kernels (dividend / divisor).
TEST(DivKernels, ListedIntegerResults) {
  // A case lists the dividend before the divisor, while the kernels take the divisors first; the
  // calls below swap them.
  struct Case {
    int n, d, sf, want;
  };
  // Ties go to the even neighbour after scaling: 128 / 1 at sf 8 is 0.5 and gives 0, while 3 / 4
  // at sf -1 is 1.5 and gives 2. A zero divisor gives 0 for 0 / 0 and the maximum for 9 / 0,
  // whatever the scale factor.
  const Case c8[] = {{10, 2, 0, 5},   {7, 2, 0, 4},     {5, 2, 0, 2},  {255, 1, 0, 255}, {1, 255, 0, 0},
                     {255, 1, 8, 1},  {128, 1, 8, 0},   {3, 4, -1, 2}, {1, 4, -1, 0},    {1, 255, -15, 129},
                     {1, 1, -15, 255}, {0, 0, 0, 0},    {9, 0, 3, 255}};
  // The signed type adds results that leave the range: -32768 / -1 is 32768 and saturates to
  // 32767. A zero divisor saturates towards the dividend's sign, so -5 / 0 gives -32768. Rounding
  // follows the scaling: 1 / 3 at sf -5 is 32 / 3 = 10.67 and gives 11.
  const Case c16s[] = {{10, 2, 0, 5},      {2, 3, 0, 1},      {1, 3, 0, 0},        {-32768, 1, 0, -32768},
                       {-32768, -1, 0, 32767}, {32767, 1, 15, 1}, {16384, 1, 15, 0}, {-16384, 1, 15, 0},
                       {24576, 1, 15, 1},  {1, 3, -5, 11},    {1, 3, -6, 21},      {3, 2, -6, 96},
                       {1, 32767, -30, 32767}, {1, -32768, -30, -32768}, {5, 0, 0, 32767}, {-5, 0, -20, -32768},
                       {0, 0, 4, 0},       {5, 2, 0, 2},      {7, 2, 0, 4},        {-5, 2, 0, -2}};
  // Around one half at sf 16, 32768 is an exact tie and gives 0, while 32769 lies just above it
  // and gives 1. 49152 at sf 15 is 1.5 and gives the even 2.
  const Case c16u[] = {{3, 2, 0, 2},     {5, 2, 0, 2},      {1, 2, 0, 0},       {7, 2, 0, 4},
                       {32768, 1, 16, 0}, {32769, 1, 16, 1}, {1, 65535, -31, 32769}, {1, 1, -31, 65535},
                       {65535, 65535, -4, 16}, {65535, 1, -4, 65535}, {65535, 65535, 15, 0}, {49152, 1, 15, 2},
                       {0, 0, 3, 0},     {5, 0, -7, 65535}, {0, 9, 0, 0}};
  for (const auto& l : vxatest::supported_levels()) {
    for (int len : {1, 21}) {  // alone, and in a body step
      for (const Case& c : c8) {
        // The one case fills the whole vector, so all 21 results must agree even though some
        // elements fall into a tail.
        std::vector<Vxa8u> d(len, Vxa8u(c.d)), n(len, Vxa8u(c.n)), o(len);
        VXA_MEMBERS(ownvxasDiv_8u)[l.id](d.data(), n.data(), o.data(), len, c.sf);
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << c.n << "/" << c.d << " sf " << c.sf;
      }
      for (const Case& c : c16s) {
        std::vector<Vxa16s> d(len, Vxa16s(c.d)), n(len, Vxa16s(c.n)), o(len);
        VXA_MEMBERS(ownvxasDiv_16s)[l.id](d.data(), n.data(), o.data(), len, c.sf);
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << c.n << "/" << c.d << " sf " << c.sf;
      }
      if (l.id == 1) continue;
      const auto k16u = l.id == 0 ? &qa_ownps_Div_16u_Sfs
                                  : l.id == 2 ? &qc_ownps_Div_16u_Sfs
                                              : l.id == 3 ? &qd_ownps_Div_16u_Sfs : &qe_ownps_Div_16u_Sfs;
      for (const Case& c : c16u) {
        std::vector<Vxa16u> d(len, Vxa16u(c.d)), n(len, Vxa16u(c.n)), o(len);
        // The flag must follow the divisor alone: 0 / 9 gives 0 without raising it, and 0 / 0
        // gives 0 and does raise it.
        EXPECT_EQ(k16u(d.data(), n.data(), o.data(), len, c.sf) != 0, c.d == 0);
        for (int i = 0; i < len; ++i) EXPECT_EQ(o[i], c.want) << l.prefix << " " << c.n << "/" << c.d << " sf " << c.sf;
      }
    }
  }
}

// A zero divisor in the middle of a body step leaves the other results alone.
TEST(DivKernels, ZeroDivisorInsideAStep) {
  for (const auto& l : vxatest::supported_levels()) {
    // Three steps of eight with 100 / 3 = 33.3, so 33 everywhere except at the planted zero.
    std::vector<Vxa16s> d(24, 3), n(24, 100), o(24);
    d[11] = 0;
    // The negative dividend makes the planted lane saturate to -32768, which sets it apart from
    // both its neighbours and the positive limit.
    n[11] = -7;
    EXPECT_NE(VXA_MEMBERS(ownvxasDiv_16s)[l.id](d.data(), n.data(), o.data(), 24, 0), 0);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(o[i], i == 11 ? -32768 : 33) << l.prefix;
  }
}

// ---------------------------------------------------------------- float

std::vector<float> float_values(size_t count) {
  // A mantissa between 1 and 2 with an exponent from -40 to 40 keeps magnitudes between about
  // 2^-40 and 2^41. Quotients then stay within about 2^81 either way, far from overflow and
  // subnormals, so a zero or special value appears only where a test plants one.
  std::uniform_real_distribution<float> mant(1.f, 2.f);
  std::uniform_int_distribution<int> ex(-40, 40), pick(0, 999);
  std::vector<float> v(count);
  for (auto& x : v) {
    x = std::ldexp(mant(rng()), ex(rng()));
    if (pick(rng()) & 1) x = -x;
  }
  return v;
}

// Specials: zeros, infinities, NaN, huge, subnormal and near-limit values.
const float kSpecials[] = {0.f, -0.f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                           1e38f, -3e38f, std::numeric_limits<float>::max(), 1e-40f, -1e-45f,
                           std::numeric_limits<float>::min(), 1.5e-38f, 1.f, -1.f, 3.f, 0.25f, 6.f,
                           8.5e37f, 2e-30f, 7e25f};

TEST(DivFloat, RandomWithinTwoUnitsEveryLevelAndLength) {
  const auto members = VXA_MEMBERS(ownvxasDiv_32f);
  for (const auto& l : vxatest::supported_levels()) {
    for (int len = 1; len <= 40; ++len) {
      auto d = float_values(len), n = float_values(len);
      // Each fifth length gets a zero in its middle, so the flag is expected exactly for those
      // lengths.
      if (len % 5 == 0) d[len / 2] = 0.f;
      // The mask leaves offsets of 0, 4, 8 or 12 bytes: the floats stay aligned to their own size
      // while the distance to a 16-byte boundary varies.
      GuardedImage<float> dst(len, 1, 0, (len * 4) & 12);
      const int r = members[l.id](d.data(), n.data(), dst.data(), len);
      ASSERT_TRUE(dst.guards_intact());
      EXPECT_EQ(r != 0, len % 5 == 0);
      for (int i = 0; i < len; ++i)
        ASSERT_TRUE(float_quotient_ok(n[i], d[i], dst.data()[i], zero_nan_32f(l.id))) << l.prefix << " len " << len;
    }
  }
}

// Every pair of special values, each in a step of ordinary values and alone:
// infinite, huge and subnormal divisors give the IEEE quotient.
TEST(DivFloat, SpecialDivisorsGiveIeeeQuotients) {
  const auto div = VXA_MEMBERS(ownvxasDiv_32f);
  const auto rev = VXA_MEMBERS(ownvxasDivCRev_32f);
  for (const auto& l : vxatest::supported_levels()) {
    for (float n : kSpecials) {
      for (float d : kSpecials) {
        // Of the 20 elements, 0 and 5 fall into the first group of eight, in its lower and upper
        // half, and 17 lies in the four left after two groups.
        for (int pos : {0, 5, 17}) {
          std::vector<float> dv(20, 3.f), nv(20, 6.f), o(20);
          dv[pos] = d;
          nv[pos] = n;
          // The comparison with 0.f is true for -0 as well and false for NaN, so both zeros must
          // set the flag and a NaN divisor must not.
          EXPECT_EQ(div[l.id](dv.data(), nv.data(), o.data(), 20) != 0, d == 0.f);
          EXPECT_TRUE(float_quotient_ok(n, d, o[pos], zero_nan_32f(l.id))) << l.prefix << " pos " << pos;
          // 6 / 3 can never be a NaN, so the pattern passed here plays no part. The loop shows
          // that a special value does not spoil its neighbours.
          for (int i = 0; i < 20; ++i)
            if (i != pos) ASSERT_TRUE(float_quotient_ok(6.f, 3.f, o[i], 0));
          // The reversed kernel: the constant n over every element.
          for (auto& x : nv) x = n;
          // The reversed kernel takes the divisors as a vector and the dividend through a pointer
          // to one float.
          EXPECT_EQ(rev[l.id](dv.data(), &n, o.data(), 20) != 0, d == 0.f);
          // The reversed kernel uses 0x7FC00000 for the NaN of a zero divisor at every level,
          // unlike the two-vector kernel, whose pattern depends on the level.
          EXPECT_TRUE(float_quotient_ok(n, d, o[pos], 0x7FC00000u)) << l.prefix << " rev pos " << pos;
          // A NaN constant makes the ordinary lanes NaN too, so they are left out in that case;
          // the lane at pos has already been checked.
          if (!std::isnan(n))
            for (int i = 0; i < 20; ++i)
              if (i != pos) ASSERT_TRUE(float_quotient_ok(n, 3.f, o[i], 0x7FC00000u)) << l.prefix << " rev";
        }
      }
    }
  }
}

TEST(DivFloat, ListedResults) {
  for (const auto& l : vxatest::supported_levels()) {
    const float inf = std::numeric_limits<float>::infinity();
    {
      // Divisors first again: the pairs read 6 / 3, 1 / 4, 1 / 0, -1 / -0, inf / 0, 0 / -0, NaN /
      // 0, 1e38 / 1e38, 1e-40 / 1e-40 and 1 / inf.
      const float d[] = {3.f, 4.f, 0.f, -0.f, 0.f, -0.f, 0.f, 1e38f, 1e-40f, inf};
      const float n[] = {6.f, 1.f, 1.f, -1.f, inf, 0.f, std::nanf(""), 1e38f, 1e-40f, 1.f};
      float o[10];
      EXPECT_EQ(VXA_MEMBERS(ownvxasDiv_32f)[l.id](d, n, o, 10), 1);
      // Ordinary quotients may come from a refined estimate, so the first two get a tolerance. A
      // unit just above 2 is about 2.4e-7.
      EXPECT_NEAR(o[0], 2.f, 4e-7f);
      EXPECT_NEAR(o[1], 0.25f, 1e-7f);
      EXPECT_EQ(o[2], inf);
      // The infinity of a zero divisor takes the dividend's sign alone. For -1 / -0 this is -inf,
      // where IEEE division gives +inf, so the sign of the zero is ignored.
      EXPECT_EQ(o[3], -inf);
      EXPECT_EQ(o[4], inf);
      // NaN compares unequal to itself, so these results are checked by their bits, which also
      // pins the pattern of the level.
      EXPECT_EQ(bits32(o[5]), zero_nan_32f(l.id));
      EXPECT_EQ(bits32(o[6]), zero_nan_32f(l.id));
      // Huge and subnormal divisors must give exactly 1, not merely come close: the reciprocal of
      // 1e-40 would overflow a float.
      EXPECT_EQ(o[7], 1.f);
      EXPECT_EQ(o[8], 1.f);
      EXPECT_EQ(o[9], 0.f);
    }
    {
      const float d[] = {2.f, 4.f, 0.f, -0.f};
      float o[4];
      const float one = 1.f, zero = 0.f;
      EXPECT_EQ(VXA_MEMBERS(ownvxasDivCRev_32f)[l.id](d, &one, o, 4), 1);
      // These two share a group of four with the zeros, and such a group is divided exactly, hence
      // no tolerance.
      EXPECT_EQ(o[0], 0.5f);
      EXPECT_EQ(o[1], 0.25f);
      EXPECT_EQ(o[2], inf);
      // As in the two-vector kernel the sign of the zero is ignored, so 1 / -0 gives +inf.
      EXPECT_EQ(o[3], inf);
      VXA_MEMBERS(ownvxasDivCRev_32f)[l.id](d, &zero, o, 4);
      EXPECT_EQ(bits32(o[2]), 0x7FC00000u);
      EXPECT_EQ(bits32(o[3]), 0x7FC00000u);
    }
  }
}

// Where a level divides exactly, the quotient is the IEEE one: at qc up to a
// 16-byte boundary, after the last block of sixteen and in a block with a
// subnormal divisor; at qd, qb and qa in the step of eight that holds a zero
// divisor (a NaN divisor there gives 0x7FC00000); in the reversed kernel in
// the half of four lanes that holds a zero element.
TEST(DivFloat, ExactWhereTheLevelDividesExactly) {
  alignas(64) float dst[64];
  auto ieee = [](float n, float d) { return n / d; };
  // Pairs whose refined estimate is not the IEEE quotient, so that an
  // estimate where the level divides exactly shows.
  auto estimate = [](float n, float d) {
    // The refinement follows from e = 1 - d * r. The true quotient is q0 / (1 - e) = q0 * (1 + e +
    // e^2 + ...), and the return line keeps the terms up to e^2. The few units of error left in
    // the last places are what separates an estimate from a real division.
    const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(d)));
    const float e = 1.f - d * r, q0 = n * r;
    return q0 + e * (e * q0 + q0);
  };
  std::vector<float> d, n;
  // Pairs for which the estimate happens to equal the IEEE quotient are thrown away. Without this
  // filter the bit comparisons below could pass for a kernel that estimates where it must divide.
  while (d.size() < 40) {
    const auto dv = float_values(1), nv = float_values(1);
    if (bits32(estimate(nv[0], dv[0])) != bits32(ieee(nv[0], dv[0]))) d.push_back(dv[0]), n.push_back(nv[0]);
  }
  // qc: a destination 4 bytes past a boundary, 40 elements: 3 exact, two
  // blocks of 16, 5 exact.
  float* o = dst + 1;
  EXPECT_EQ(qc_ownvxasDiv_32f(d.data(), n.data(), o, 40), 0);
  // The destination needs 12 bytes, or three floats, to reach a 16-byte boundary. Elements 0 to 2
  // are the head, 3 to 34 the two blocks and 35 to 39 the tail.
  for (int i : {0, 1, 2, 35, 36, 37, 38, 39}) EXPECT_EQ(bits32(o[i]), bits32(ieee(n[i], d[i]))) << i;
  auto ds = d;
  // The second block spans elements 19 to 34, so one subnormal divisor at 20 must turn all sixteen
  // of them into exact divisions.
  ds[20] = 1e-40f;  // second block
  EXPECT_EQ(qc_ownvxasDiv_32f(ds.data(), n.data(), o, 40), 0);
  for (int i = 19; i < 35; ++i) EXPECT_EQ(bits32(o[i]), bits32(ieee(n[i], ds[i]))) << i;
  // A single element at an aligned address has neither a head nor a block, so this reaches the
  // exact tail on its own.
  EXPECT_EQ(qc_ownvxasDiv_32f(d.data(), n.data(), dst, 1), 0);
  EXPECT_EQ(bits32(dst[0]), bits32(ieee(n[0], d[0])));
  // qd, qb, qa: a 16-byte aligned destination, the zero in the first step.
  for (auto k : {&qa_ownvxasDiv_32f, &qb_ownvxasDiv_32f, &qd_ownvxasDiv_32f}) {
    auto dz = d;
    // The zero and the NaN share the first step of eight. The zero switches the step to exact
    // division, and the NaN shows which pattern that division returns.
    dz[3] = 0.f;
    dz[5] = std::numeric_limits<float>::quiet_NaN();
    // The sources are copied into 16-byte aligned arrays because a vector's storage need not have
    // the alignment this case is meant to have.
    alignas(16) float src1[16], src2[16];
    std::copy(dz.begin(), dz.begin() + 16, src1);
    std::copy(n.begin(), n.begin() + 16, src2);
    EXPECT_EQ(k(src1, src2, dst, 16), 1);
    for (int i = 0; i < 8; ++i)
      if (i != 3 && i != 5) EXPECT_EQ(bits32(dst[i]), bits32(ieee(src2[i], src1[i]))) << i;
    EXPECT_EQ(bits32(dst[5]), 0x7FC00000u);
  }
  // The reversed kernel: the zero element's half is exact, the rest within two units.
  for (const auto& l : vxatest::supported_levels()) {
    alignas(16) float src[16];
    std::copy(d.begin(), d.begin() + 16, src);
    // Element 10 lies in the group of four from 8 to 11, so that group must match the IEEE bits,
    // while the rest need only keep the two-unit bound.
    src[10] = 0.f;
    const float v = n[0];
    EXPECT_EQ(VXA_MEMBERS(ownvxasDivCRev_32f)[l.id](src, &v, dst, 16), 1);
    for (int i = 8; i < 12; ++i)
      if (i != 10) EXPECT_EQ(bits32(dst[i]), bits32(ieee(v, src[i]))) << l.prefix << " " << i;
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(float_quotient_ok(v, src[i], dst[i], 0x7FC00000u)) << l.prefix;
  }
}

TEST(DivFloat, InOrderLevelRestoresExceptionFlags) {
  // The pairs are 0 / 0, 1 / 0, 1 / 1 and inf / inf. Real divisions of these would raise both the
  // invalid and the divide-by-zero flag.
  const float d[] = {0.f, 0.f, 1.f, std::numeric_limits<float>::infinity()};
  const float n[] = {0.f, 1.f, 1.f, std::numeric_limits<float>::infinity()};
  float o[4];
  const unsigned saved = _mm_getcsr();
  // Clearing the low six bits of MXCSR drops all the sticky exception flags. The mask 5 used below
  // selects invalid (1) and divide-by-zero (4).
  _mm_setcsr(saved & ~0x3Fu);
  qc_ownvxasDiv_32f(d, n, o, 4);
  EXPECT_EQ(_mm_getcsr() & 5u, 0u);
  // The second run starts with both flags set and expects them to stay set, so a kernel that
  // simply clears them would fail. Together the two runs require the caller's flags to come back
  // as they were.
  _mm_setcsr(saved | 5u);
  qc_ownvxasDiv_32f(d, n, o, 4);
  EXPECT_EQ(_mm_getcsr() & 5u, 5u);
  // MXCSR belongs to the thread, so without this the later tests would run with the altered flags.
  _mm_setcsr(saved);
}

// ------------------------------------------------------ vector entries

TEST(DivVector, ArgumentChecks) {
  // The outputs start as 9 so that the loop at the end can show that no rejected call wrote to
  // them.
  Vxa8u a8[4] = {1, 2, 3, 4}, o8[4] = {9, 9, 9, 9};
  Vxa16s a16[4] = {1, 2, 3, 4}, o16[4] = {9, 9, 9, 9};
  float af[4] = {1, 2, 3, 4}, of[4] = {9, 9, 9, 9};
  for (const auto& l : vxatest::supported_levels()) {
    // Level 1 has no 8u or 32f entry, and level 2 has no 16s entry; the two conditions in this
    // loop leave those out.
    if (l.id != 1) {
      const auto f8 = l.id == 0 ? &qa_vxasDiv_8u_Sfs : l.id == 2 ? &qc_vxasDiv_8u_Sfs : l.id == 3 ? &qd_vxasDiv_8u_Sfs : &qe_vxasDiv_8u_Sfs;
      const auto ff = l.id == 0 ? &qa_vxasDiv_32f : l.id == 2 ? &qc_vxasDiv_32f : l.id == 3 ? &qd_vxasDiv_32f : &qe_vxasDiv_32f;
      // A null pointer together with length 0 must report the pointer, which fixes the order of
      // the checks. The calls with sf 99 show that an extreme scale factor neither is an error
      // itself nor hides one.
      EXPECT_EQ(f8(nullptr, a8, o8, 0, 0), vxaStsNullPtrErr);
      EXPECT_EQ(f8(a8, nullptr, o8, 4, 0), vxaStsNullPtrErr);
      EXPECT_EQ(f8(a8, a8, nullptr, 4, 99), vxaStsNullPtrErr);
      EXPECT_EQ(f8(a8, a8, o8, 0, 0), vxaStsSizeErr);
      EXPECT_EQ(f8(a8, a8, o8, -3, 99), vxaStsSizeErr);
      EXPECT_EQ(ff(af, af, nullptr, 4), vxaStsNullPtrErr);
      EXPECT_EQ(ff(af, af, of, 0), vxaStsSizeErr);
    }
    if (l.id != 2) {
      const auto f16 = l.id == 0 ? &qa_vxasDiv_16s_Sfs : l.id == 1 ? &qb_vxasDiv_16s_Sfs : l.id == 3 ? &qd_vxasDiv_16s_Sfs : &qe_vxasDiv_16s_Sfs;
      EXPECT_EQ(f16(a16, nullptr, o16, 0, 0), vxaStsNullPtrErr);
      EXPECT_EQ(f16(a16, a16, o16, 0, 0), vxaStsSizeErr);
    }
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o8[i], 9);
    EXPECT_EQ(o16[i], 9);
    EXPECT_EQ(of[i], 9.f);
  }
}

// Scale factors outside the kernels' ranges: the entries' fixed results, and
// the range limits going to the kernels, through every scale factor from
// far below to far above.
TEST(DivVector, EveryScaleFactorMatchesTheReference) {
  const int len = 300;
  // About a tenth of 300 divisors are planned zeros, so the fixed DivByZero status expected below
  // can be relied on in practice.
  const auto d8 = int_values<Vxa8u>(len, 100), n8 = int_values<Vxa8u>(len, 100);
  const auto d16 = int_values<Vxa16s>(len, 100), n16 = int_values<Vxa16s>(len, 100);
  std::vector<Vxa8u> o8(len);
  std::vector<Vxa16s> o16(len);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // The range runs past both ends of the kernels, -15 to 8 for 8u and -30 to 15 for 16s, so the
    // hand-over between kernels and fixed results is crossed in both directions.
    for (int sf = -40; sf <= 40; ++sf) {
      if (l.id != 1) {
        const auto f8 = l.id == 0 ? &qa_vxasDiv_8u_Sfs : l.id == 2 ? &qc_vxasDiv_8u_Sfs : l.id == 3 ? &qd_vxasDiv_8u_Sfs : &qe_vxasDiv_8u_Sfs;
        EXPECT_EQ(f8(d8.data(), n8.data(), o8.data(), len, sf), vxaStsDivByZero);
        for (int i = 0; i < len; ++i) ASSERT_EQ(o8[i], ref_div(n8[i], d8[i], sf, 0, 255)) << l.prefix << " sf " << sf;
        // One element, taken one place into the divisors, gives a status that depends on a single
        // value and so can be either outcome.
        EXPECT_EQ(f8(d8.data() + 1, n8.data(), o8.data(), 1, sf), d8[1] == 0 ? vxaStsDivByZero : vxaStsNoErr);
      }
      if (l.id != 2) {
        const auto f16 = l.id == 0 ? &qa_vxasDiv_16s_Sfs : l.id == 1 ? &qb_vxasDiv_16s_Sfs : l.id == 3 ? &qd_vxasDiv_16s_Sfs : &qe_vxasDiv_16s_Sfs;
        EXPECT_EQ(f16(d16.data(), n16.data(), o16.data(), len, sf), vxaStsDivByZero);
        for (int i = 0; i < len; ++i)
          ASSERT_EQ(o16[i], ref_div(n16[i], d16[i], sf, -32768, 32767)) << l.prefix << " sf " << sf;
      }
    }
  });
  // Listed fixed results.
  const Vxa16s d[] = {-1, 0, 3, 0}, n[] = {5, -5, 0, 7};
  Vxa16s o[4];
  // At sf -31 even 5 / -1 saturates, to -32768 by the sign of the quotient, while 0 / 3 must stay
  // 0 and not saturate. The two zero divisors follow their dividends' signs.
  EXPECT_EQ(qe_vxasDiv_16s_Sfs(d, n, o, 4, -31), vxaStsDivByZero);
  EXPECT_EQ(o[0], -32768);
  EXPECT_EQ(o[1], -32768);
  EXPECT_EQ(o[2], 0);
  EXPECT_EQ(o[3], 32767);
}

// Long vectors go to two threads: results as one thread gives them, the
// zero-divisor status from either chunk or both, at the switch lengths.
TEST(DivVector, TwoThreadSplit) {
  vxatest::ScopedThreads threads(4);
  for (const auto& l : vxatest::supported_levels()) {
    // The lengths lie just below, at and above 1024, around 4096, and well past both.
    for (int len : {1023, 1024, 1025, 4095, 4096, 9001}) {
      // The zero is absent (-1), near the start, or next to last, so with two chunks it falls into
      // the first or the second.
      for (int zeroAt : {-1, 3, len - 2}) {
        // The divisors must be free of zeros before one is planted, or the expected vxaStsNoErr
        // would not hold. float_values needs no such step, as it yields no zeros.
        std::vector<Vxa8u> d8 = nonzero_values<Vxa8u>(len), n8 = int_values<Vxa8u>(len), o8(len);
        std::vector<Vxa16s> d16 = nonzero_values<Vxa16s>(len), n16 = int_values<Vxa16s>(len), o16(len);
        std::vector<float> df = float_values(len), nf = float_values(len), of(len);
        if (zeroAt >= 0) d8[zeroAt] = 0, d16[zeroAt] = 0, df[zeroAt] = 0.f;
        const VxaStatus want = zeroAt >= 0 ? vxaStsDivByZero : vxaStsNoErr;
        if (l.id != 1) {
          const auto f8 = l.id == 0 ? &qa_vxasDiv_8u_Sfs : l.id == 2 ? &qc_vxasDiv_8u_Sfs : l.id == 3 ? &qd_vxasDiv_8u_Sfs : &qe_vxasDiv_8u_Sfs;
          const auto ff = l.id == 0 ? &qa_vxasDiv_32f : l.id == 2 ? &qc_vxasDiv_32f : l.id == 3 ? &qd_vxasDiv_32f : &qe_vxasDiv_32f;
          EXPECT_EQ(f8(d8.data(), n8.data(), o8.data(), len, -2), want) << l.prefix << " len " << len;
          for (int i = 0; i < len; ++i) ASSERT_EQ(o8[i], ref_div(n8[i], d8[i], -2, 0, 255));
          EXPECT_EQ(ff(df.data(), nf.data(), of.data(), len), want) << l.prefix << " len " << len;
          for (int i = 0; i < len; ++i) ASSERT_TRUE(float_quotient_ok(nf[i], df[i], of[i], zero_nan_32f(l.id)));
        }
        if (l.id != 2) {
          const auto f16 = l.id == 0 ? &qa_vxasDiv_16s_Sfs : l.id == 1 ? &qb_vxasDiv_16s_Sfs : l.id == 3 ? &qd_vxasDiv_16s_Sfs : &qe_vxasDiv_16s_Sfs;
          EXPECT_EQ(f16(d16.data(), n16.data(), o16.data(), len, 1), want) << l.prefix << " len " << len;
          for (int i = 0; i < len; ++i) ASSERT_EQ(o16[i], ref_div(n16[i], d16[i], 1, -32768, 32767));
        }
      }
    }
  }
  // Zero divisors in both chunks, and the splitter's chunk count (which
  // depends on the team: ask for an exact one).
  vxatest::ScopedTeamGrant exactTeam(vxatest::kFullTeam);
  std::vector<Vxa16s> d(2000, 5), n(2000, 9), o(2000);
  // With 2000 elements in two chunks, index 10 lies in the first and 1990 in the second.
  d[10] = d[1990] = 0;
  EXPECT_EQ(qe_vxasDiv_16s_Sfs(d.data(), n.data(), o.data(), 2000, 0), vxaStsDivByZero);
  // The splitter returns how many chunks met a zero divisor, not how many zeros there are. The
  // public entry above turns any such count into one status.
  EXPECT_EQ(qe_ownvxasDiv_16s_omp(d.data(), n.data(), o.data(), 2000, 0), 2);
  // Removing the first zero leaves only the one in the second chunk, so the count falls to 1.
  d[10] = 5;
  EXPECT_EQ(qd_ownvxasDiv_16s_omp(d.data(), n.data(), o.data(), 2000, 0), 1);
}

// The team threads run under the caller's MXCSR: with denormals taken as
// zero, a subnormal divisor in the second chunk is a zero divisor there too
// (1e-40 / 1e-40 is 1 otherwise).
TEST(DivVector, TeamThreadsUseTheCallersMxcsr) {
  vxatest::ScopedThreads threads(2);
  const int len = 8192;
  std::vector<float> d(len, 2.f), n(len, 1.f), o(len);
  // Index 8189 lies in the second half, so with two threads it is handled outside the caller's own
  // first chunk.
  d[len - 3] = 1e-40f;
  n[len - 3] = 1e-40f;
  const unsigned saved = _mm_getcsr();
  // Bit 6 of MXCSR makes SSE operations read subnormal operands as zero, so both 1e-40 operands
  // become zero and the pair acts as 0 / 0.
  _mm_setcsr(saved | 0x0040u);  // denormals are zero
  const VxaStatus st = qe_vxasDiv_32f(d.data(), n.data(), o.data(), len);
  const VxaStatus stD = qd_vxasDiv_32f(d.data(), n.data(), o.data(), len);
  // The old state is put back before any assertion, so the test framework and later tests do not
  // run with subnormals read as zero.
  _mm_setcsr(saved);
  EXPECT_EQ(st, vxaStsDivByZero);
  EXPECT_EQ(stD, vxaStsDivByZero);
  EXPECT_EQ(bits32(o[len - 3]), 0x7FC00000u);  // the qd zero-divisor NaN, last call
  EXPECT_EQ(o[0], 0.5f);
}

// ------------------------------------------------------------ images

TEST(DivImage, ArgumentChecksInOrder) {
  GuardedImage<Vxa8u> a(4, 2), b(4, 2), dst(4, 2);
  GuardedImage<Vxa16u> a16(4, 2), dst16(4, 2);
  // Every call below must fail, so the whole destination is compared with this snapshot at the
  // end.
  const auto before = dst.snapshot();
  const VxaiSize ok{4, 2};
  // The rows combine errors to fix their order: a null pointer wins over a zero size and step, and
  // a bad size wins over a zero step.
  struct Row {
    bool nullSrc, nullDst;
    VxaiSize size;
    int step;
    VxaStatus want;
  } rows[] = {{true, false, {0, 0}, 0, vxaStsNullPtrErr},  {false, true, {4, 2}, 4, vxaStsNullPtrErr},
              {false, false, {0, 2}, 0, vxaStsSizeErr},    {false, false, {4, -1}, 4, vxaStsSizeErr},
              {false, false, {4, 2}, 0, vxaStsStepErr},    {false, false, {4, 2}, -4, vxaStsStepErr}};
  vxatest::for_each_level([&](const vxatest::Level& l) {
    for (const Row& r : rows) {
      const Vxa8u* s = r.nullSrc ? nullptr : a.data();
      Vxa8u* d = r.nullDst ? nullptr : dst.data();
      // This call gives the row's step to the destination and its null to the second source. The
      // next one gives the step to the second source and the null to the first, so each role is
      // checked.
      EXPECT_EQ(vxaiDiv_8u_C1RSfs(a.data(), 4, s, 4, d, r.step, r.size, 0), r.want);
      EXPECT_EQ(vxaiDiv_8u_C1RSfs(s, 4, a.data(), r.step, d, 4, r.size, 0), r.want);
      // The casts to wider types only give the checks a pointer to test; each row is rejected, so
      // no pixel is accessed through them.
      EXPECT_EQ(vxaiDiv_16s_C1RSfs(reinterpret_cast<const Vxa16s*>(s), 8, reinterpret_cast<const Vxa16s*>(a.data()),
                                   8, reinterpret_cast<Vxa16s*>(d), r.step, r.size, 0),
                r.want);
      EXPECT_EQ(vxaiDiv_32f_C1R(reinterpret_cast<const float*>(s), 16, reinterpret_cast<const float*>(a.data()), 16,
                                reinterpret_cast<float*>(d), r.step, {r.size.width / 4, r.size.height}),
                r.want == vxaStsSizeErr || r.want == vxaStsNullPtrErr ? r.want : vxaStsStepErr);
    }
    // The 16u function is kept out of the table because it accepts zero and negative steps; only
    // its pointer and size errors are checked.
    EXPECT_EQ(vxaiDiv_16u_C1RSfs(nullptr, 8, a16.data(), 8, dst16.data(), 8, ok, 0), vxaStsNullPtrErr);
    EXPECT_EQ(vxaiDiv_16u_C1RSfs(a16.data(), 8, a16.data(), 8, dst16.data(), 8, {4, 0}, 0), vxaStsSizeErr);
  });
  EXPECT_TRUE(dst.unchanged_since(before));
}

// Public functions through every level: widths 1 to 40 with padded steps and
// odd offsets, one region above the two-thread threshold, guard bytes, the
// reference per pixel and the zero-divisor status.
template <class T, class Fn>
void check_image(Fn fn, int sf, int64_t lo, int64_t hi) {
  vxatest::ScopedThreads threads(3);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    std::vector<std::array<int, 2>> sizes;
    for (int w = 1; w <= 40; ++w) sizes.push_back({w, 1 + w % 3});
    // The one wide region is for the threaded path. Its width is a multiple of 4, so it holds no
    // zero divisor.
    sizes.push_back({4200, 3});
    for (auto [w, h] : sizes) {
      // The three images get different padding, so their steps differ and a mixed-up step shows as
      // wrong pixels. The destination offset is 3 bytes for 8u, and 0 or 2 for 16-bit types so
      // that at() stays aligned.
      GuardedImage<T> s1(w, h, 6, 2), s2(w, h, 2), dst(w, h, 10, sizeof(T) == 1 ? 3 : 2 * (w & 1));
      // Zeros are planted only in widths 1, 5, 9 and so on. They sit where x + y is a multiple of
      // 7, which includes the first pixel, so each of these regions really has one.
      const bool zero = w % 4 == 1;
      // The ordinary divisors run from 1 to 251, which fits in a byte, so the cast cannot create
      // an extra zero.
      s1.fill([&](int x, int y) { return T((x + y) % 7 == 0 && zero ? 0 : (x * 37 + y * 11) % 251 + 1); });
      // Signed types get dividends from -250 to 258 and unsigned ones from 0 to 508. For 8u the
      // larger values wrap in the cast, which is harmless because the reference reads the stored
      // pixel.
      s2.fill([&](int x, int y) { return T(((x * 53 + y * 29) % 509) - (lo < 0 ? 250 : 0)); });
      const VxaStatus st = fn(s1.data(), s1.step(), s2.data(), s2.step(), dst.data(), dst.step(), VxaiSize{w, h}, sf);
      ASSERT_TRUE(dst.guards_intact()) << l.prefix << " " << w << "x" << h;
      bool anyZero = false;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          anyZero |= s1.at(x, y) == 0;
          ASSERT_EQ(int64_t(dst.at(x, y)), ref_div(s2.at(x, y), s1.at(x, y), sf, lo, hi))
              << l.prefix << " " << w << "x" << h << " at " << x << "," << y;
        }
      EXPECT_EQ(st, anyZero ? vxaStsDivByZero : vxaStsNoErr) << l.prefix << " " << w;
    }
  });
}

TEST(DivImage, Int8u) {
  // -16 and 9 lie one step outside the 8u kernel range, so the fixed results are checked through
  // the image function too.
  for (int sf : {-16, -3, 0, 2, 9}) check_image<Vxa8u>(vxaiDiv_8u_C1RSfs, sf, 0, 255);
}
TEST(DivImage, Int16s) {
  // Here -31 and 16 are the first values past the 16s kernel range.
  for (int sf : {-31, -8, -1, 0, 3, 16}) check_image<Vxa16s>(vxaiDiv_16s_C1RSfs, sf, -32768, 32767);
}
TEST(DivImage, Int16u) {
  // -32 and 17 are just outside the 16u kernel range, while -31 and 16 are its limits.
  for (int sf : {-32, -31, -4, 0, 5, 16, 17}) check_image<Vxa16u>(vxaiDiv_16u_C1RSfs, sf, 0, 65535);
}

TEST(DivImage, FirstSourceIsTheDivisor) {
  // The constants tell the argument order apart: 10 / 2 gives 5, while the swapped 2 / 10 would
  // round to 0.
  GuardedImage<Vxa8u> a(5, 3), b(5, 3), dst(5, 3);
  a.fill([](int, int) { return Vxa8u(2); });
  b.fill([](int, int) { return Vxa8u(10); });
  vxatest::for_each_level([&](const vxatest::Level&) {
    ASSERT_EQ(vxaiDiv_8u_C1RSfs(a.data(), a.step(), b.data(), b.step(), dst.data(), dst.step(), {5, 3}, 0), vxaStsNoErr);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(dst.at(x, y), 5);
  });
}

// The 16u division takes any step: zero and negative steps address rows.
TEST(DivImage, Int16uAnyStep) {
  // Each row has eight 16-bit elements, so the plain step is 16 bytes.
  std::vector<Vxa16u> s1(3 * 8, 2), s2(3 * 8), dst(3 * 8, 7);
  for (int i = 0; i < 24; ++i) s2[i] = Vxa16u(i * 10);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // Zero step: all rows are row 0.
    std::fill(dst.begin(), dst.end(), 7);
    EXPECT_EQ(vxaiDiv_16u_C1RSfs(s1.data(), 0, s2.data(), 0, dst.data(), 16, {8, 3}, 0), vxaStsNoErr);
    // Each output row repeats the quotients of row 0, from 0 / 2 = 0 to 70 / 2 = 35.
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(dst[y * 8 + x], ref_div(x * 10, 2, 0, 0, 65535)) << l.prefix;
    // Negative steps: the region's rows go upwards from the last row.
    EXPECT_EQ(vxaiDiv_16u_C1RSfs(s1.data() + 16, -16, s2.data() + 16, -16, dst.data() + 16, -16, {8, 3}, 1), vxaStsNoErr);
    // All three images walk upwards together, so every row still meets its own source row and the
    // layout is unchanged. At sf 1 the values are 2.5 * i, with ties to even: i = 1 gives 2 and i
    // = 3 gives 8.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(dst[i], ref_div(i * 10, 2, 1, 0, 65535)) << l.prefix;
  });
}

TEST(DivImage, Float) {
  vxatest::ScopedThreads threads(3);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    for (auto [w, h] : std::vector<std::array<int, 2>>{{1, 1}, {7, 3}, {33, 2}, {40, 4}, {4100, 2}}) {
      // The destination offset is 0, 4, 8 or 12 bytes depending on the width, so the float
      // alignment is kept.
      GuardedImage<float> s1(w, h, 4, 4), s2(w, h), dst(w, h, 8, 4 * (w & 3));
      const auto dv = float_values(size_t(w) * h), nv = float_values(size_t(w) * h);
      // Exactly one zero is planted, in the last row, so the status must survive from the final
      // row. In the 1 by 1 region it is the only pixel.
      s1.fill([&](int x, int y) { return (x == w / 2 && y == h - 1) ? 0.f : dv[y * w + x]; });
      s2.fill([&](int x, int y) { return nv[y * w + x]; });
      EXPECT_EQ(vxaiDiv_32f_C1R(s1.data(), s1.step(), s2.data(), s2.step(), dst.data(), dst.step(), {w, h}),
                vxaStsDivByZero);
      ASSERT_TRUE(dst.guards_intact());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_TRUE(float_quotient_ok(s2.at(x, y), s1.at(x, y), dst.at(x, y), zero_nan_32f(l.id))) << l.prefix;
    }
  });
}

// Rows wide enough for two threads give the same bytes and status on one
// thread and on several, at every level.
TEST(DivImage, ThreadCountDoesNotChangeResults) {
  const int w = 4500, h = 5;
  GuardedImage<float> f1(w, h), f2(w, h), fo1(w, h), fo2(w, h);
  GuardedImage<Vxa16s> s1(w, h), s2(w, h), so1(w, h), so2(w, h);
  const auto dv = float_values(size_t(w) * h), nv = float_values(size_t(w) * h);
  // Each row has a zero at column 3 and every 97 columns after it, so with several threads more
  // than one chunk reports a zero divisor.
  f1.fill([&](int x, int y) { return x % 97 == 3 ? 0.f : dv[y * w + x]; });
  f2.fill([&](int x, int y) { return nv[y * w + x]; });
  s1.fill([&](int x, int y) { return Vxa16s((x * 31 + y) % 200 - 100); });
  s2.fill([&](int x, int y) { return Vxa16s((x * 17 + y * 5) % 30000 - 15000); });
  vxatest::for_each_level([&](const vxatest::Level& l) {
    VxaStatus a, b, c, d;
    {
      vxatest::ScopedThreads one(1);
      a = vxaiDiv_32f_C1R(f1.data(), f1.step(), f2.data(), f2.step(), fo1.data(), fo1.step(), {w, h});
      c = vxaiDiv_16s_C1RSfs(s1.data(), s1.step(), s2.data(), s2.step(), so1.data(), so1.step(), {w, h}, -2);
    }
    {
      vxatest::ScopedThreads four(4);
      b = vxaiDiv_32f_C1R(f1.data(), f1.step(), f2.data(), f2.step(), fo2.data(), fo2.step(), {w, h});
      d = vxaiDiv_16s_C1RSfs(s1.data(), s1.step(), s2.data(), s2.step(), so2.data(), so2.step(), {w, h}, -2);
    }
    EXPECT_EQ(a, vxaStsDivByZero);
    EXPECT_EQ(a, b);
    EXPECT_EQ(c, d);
    // Comparing with the snapshot of an image of the same shape checks bytes, so NaN results count
    // as equal when their patterns match.
    EXPECT_TRUE(fo1.unchanged_since(fo2.snapshot())) << l.prefix;
    EXPECT_TRUE(so1.unchanged_since(so2.snapshot())) << l.prefix;
  });
}

// Destination rows that overlap (a step below the row length) are written in
// row order whatever the thread count: the later row's bytes win.
TEST(DivImage, OverlappingDestinationRowsKeepRowOrder) {
  const int w = 4500, h = 6;
  const int dstStep = 2 * w - 1;  // each row's last byte is the next row's first
  std::vector<Vxa16s> d(size_t(w) * h), n(size_t(w) * h);
  // The divisors run from 1 to 7 and the dividends stay below 20000, so neighbouring rows hold
  // differing ordinary quotients.
  for (size_t i = 0; i < d.size(); ++i) d[i] = Vxa16s(i % 7 + 1), n[i] = Vxa16s(i * 37 % 20000);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // The last row starts at 5 * 8999 = 44995 and is 9000 bytes long, so it ends at 53995. The
    // buffer has 53996 bytes, because dstStep * h alone would be one too few.
    std::vector<uint8_t> one(size_t(dstStep) * h + 2, 0), four(one.size(), 0);
    {
      vxatest::ScopedThreads t(1);
      vxaiDiv_16s_C1RSfs(d.data(), 2 * w, n.data(), 2 * w, reinterpret_cast<Vxa16s*>(one.data()), dstStep,
                         {w, h}, 0);
    }
    {
      vxatest::ScopedThreads t(4);
      vxaiDiv_16s_C1RSfs(d.data(), 2 * w, n.data(), 2 * w, reinterpret_cast<Vxa16s*>(four.data()), dstStep,
                         {w, h}, 0);
    }
    // Each shared byte is the high byte of one row's last element and the low byte of the next
    // row's first, so writing rows out of order would change it.
    EXPECT_EQ(one, four) << l.prefix;
  });
}

// Scale factors outside the kernels' ranges give fixed results element by
// element; those loops, like the kernels, take odd addresses.
TEST(DivImage, FixedResultsAtOddAddresses) {
  alignas(16) uint8_t a[2 * 9 + 1], b[2 * 9 + 1], o[2 * 9 + 1];
  // No two zero bytes are adjacent, so every 16-bit divisor read from the odd address is nonzero:
  // bytes 3 and 4 give 0x0400. With positive dividends, sf -40 saturates to the upper limit and sf
  // 20 gives 0.
  for (int i = 0; i < 19; ++i) a[i] = uint8_t(i % 3 == 0 ? 0 : i), b[i] = uint8_t(40 + i);
  const auto* a16 = reinterpret_cast<const Vxa16s*>(a + 1);
  const auto* b16 = reinterpret_cast<const Vxa16s*>(b + 1);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    for (int sf : {-40, 20}) {
      // The buffer is cleared before each call so that results of the previous one cannot pass for
      // new ones.
      std::memset(o, 0, sizeof o);
      if (l.id != 2) {
        const auto f16 = l.id == 0 ? &qa_vxasDiv_16s_Sfs : l.id == 1 ? &qb_vxasDiv_16s_Sfs : l.id == 3 ? &qd_vxasDiv_16s_Sfs : &qe_vxasDiv_16s_Sfs;
        f16(a16, b16, reinterpret_cast<Vxa16s*>(o + 1), 9, sf);
        for (int i = 0; i < 9; ++i) {
          Vxa16s dv, nv, ov;
          // The values are copied out with memcpy because the addresses are odd and a direct
          // 16-bit read would be undefined.
          std::memcpy(&dv, a + 1 + 2 * i, 2);
          std::memcpy(&nv, b + 1 + 2 * i, 2);
          std::memcpy(&ov, o + 1 + 2 * i, 2);
          EXPECT_EQ(ov, ref_div(nv, dv, sf, -32768, 32767)) << l.prefix << " sf " << sf << " i " << i;
        }
      }
      std::memset(o, 0, sizeof o);
      // A step of 6 bytes is exactly three elements, so the 3 by 3 region covers the same nine
      // packed values, with each row again starting at an odd address.
      vxaiDiv_16u_C1RSfs(reinterpret_cast<const Vxa16u*>(a + 1), 6, reinterpret_cast<const Vxa16u*>(b + 1), 6,
                         reinterpret_cast<Vxa16u*>(o + 1), 6, {3, 3}, sf);
      for (int i = 0; i < 9; ++i) {
        Vxa16u dv, nv, ov;
        std::memcpy(&dv, a + 1 + 2 * i, 2);
        std::memcpy(&nv, b + 1 + 2 * i, 2);
        std::memcpy(&ov, o + 1 + 2 * i, 2);
        EXPECT_EQ(ov, ref_div(nv, dv, sf, 0, 65535)) << l.prefix << " sf " << sf << " i " << i;
      }
    }
  });
}

// Row offsets are formed in 64 bits: the third row of a region with a 1 GiB
// step starts 2 GiB in, past the 32-bit range. The mapping is reserved, and
// only the pages of the three rows are touched.
TEST(DivImage, RowOffsetsDoNotWrap) {
  const size_t step = size_t(1) << 30;
  // MAP_NORESERVE asks for 3 GiB of addresses without setting swap aside, and untouched pages take
  // no memory.
  void* base = mmap(nullptr, 3 * step, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (base == MAP_FAILED) GTEST_SKIP() << "no address space";
  auto* p = static_cast<Vxa8u*>(base);
  // Each row has its own pair, 32 / 4, 40 / 5 and 48 / 6, and all of them give 8. Divisor,
  // dividend and result sit in three neighbouring bytes, so a row touches a single page.
  for (int y = 0; y < 3; ++y) {
    p[y * step] = Vxa8u(4 + y);
    p[y * step + 1] = Vxa8u(8 * (4 + y));
  }
  vxatest::for_each_level([&](const vxatest::Level& l) {
    // A step of 2^30 still fits in an int, but twice that is 2^31, which does not. Computed in 32
    // bits, the third row's offset would turn negative and point in front of the mapping.
    EXPECT_EQ(vxaiDiv_8u_C1RSfs(p, int(step), p + 1, int(step), p + 2, int(step), {1, 3}, 0), vxaStsNoErr);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(p[y * step + 2], 8) << l.prefix << " row " << y;
  });
  munmap(base, 3 * step);
}

}  // namespace
