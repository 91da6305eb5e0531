// Element-wise minimum and maximum: every member at qa, qc, qd and qe against
// a scalar reference of the element rule, for lengths around each block
// threshold and every alignment, with guard bytes after each destination.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "vxakit/pixel.h"

namespace {

// a is the first array's element, b the second's. A NaN or equal operands
// (+0 against -0) give b.
template <class T>
T ref_min(T a, T b) {
  // The strict comparison and the order of the two results carry the rule. With a = NaN and b = 3
  // the test is false and 3 comes back; with a = 3 and b = NaN it is false again and the NaN comes
  // back. std::min would return a on a tie, so it can't stand in here.
  return a < b ? a : b;
}
template <class T>
T ref_max(T a, T b) {
  return a > b ? a : b;
}

// Draws one operand so that the branches of the element rule come up often: ties for integers, and
// NaNs, infinities and both zeros for floating types. Uniform draws would hardly ever produce
// them.
template <class T>
T random_value(std::mt19937& g) {
  if constexpr (std::is_integral_v<T>) {
    // Small ranges make equal pairs frequent.
    if (g() % 4 == 0) return T(g() % 4);
    return T(g());
  } else {
    // The index below is taken modulo 8, so this list must keep exactly eight entries or that
    // modulus must change with it.
    const T special[] = {T(0), -T(0), std::numeric_limits<T>::quiet_NaN(),
                         -std::numeric_limits<T>::quiet_NaN(), std::numeric_limits<T>::infinity(),
                         -std::numeric_limits<T>::infinity(), T(1), T(-1)};
    if (g() % 3 == 0) return special[g() % 8];
    // The cast to int comes before the subtraction because g() is unsigned and would wrap below
    // 1000. The results run from -125 to 125 in steps of 1/8, which float and double both hold
    // exactly.
    return T(int(g() % 2001) - 1000) / T(8);
  }
}

// A NaN with a payload, to show that NaNs pass as bits.
template <class T>
T payload_nan() {
  if constexpr (sizeof(T) == 4) {
    // The bits are copied in with memcpy, since a conversion from the integer would give its
    // numeric value instead of this pattern.
    uint32_t u = 0x7FC01234u;
    T v;
    std::memcpy(&v, &u, 4);
    return v;
  } else {
    uint64_t u = 0xFFF8000000ABCDEFull;
    T v;
    std::memcpy(&v, &u, 8);
    return v;
  }
}

// Runs such as 15, 16, 17 put a length just below, on and just above a block size. 257 leaves a
// single element over after whole blocks of any power of two up to 256.
constexpr uint32_t kLengths[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 15, 16, 17,
                                 22, 23, 24, 31, 32, 33, 46, 47, 48, 63, 64, 65, 100, 257};

// Byte buffers with a fixed guard pattern, arrays placed at a byte offset.
struct Buf {
  std::vector<uint8_t> bytes;
  // Kept as an index and not as a pointer, so that a copied Buf addresses its own bytes. The
  // aliasing checks rely on such copies.
  size_t off;
  // The 96 extra bytes leave 32 guards or more on both sides: with the largest offset used, 15,
  // the data starts at byte 47 and 49 guard bytes follow it.
  Buf(size_t n, size_t offset) : bytes(n + 96, vxatest::kGuardByte), off(offset + 32) {}
  uint8_t* p() { return bytes.data() + off; }
  // used is the payload size in bytes, not elements. Bytes inside the payload are skipped, as
  // their content is compared separately.
  bool guards_intact(size_t used) const {
    for (size_t i = 0; i < bytes.size(); ++i)
      if ((i < off || i >= off + used) && bytes[i] != vxatest::kGuardByte) return false;
    return true;
  }
};

// Random operands into a and b, and the expected result of ref over them.
template <class T, class Ref>
std::vector<uint8_t> random_case(std::mt19937& g, uint8_t* a, uint8_t* b, uint32_t len, Ref ref) {
  std::vector<uint8_t> want(len * sizeof(T));
  for (uint32_t i = 0; i < len; ++i) {
    // The expected value is computed from the same x and y that go into the buffers, before any
    // member runs, so a call that overwrites an operand can't affect it.
    const T x = random_value<T>(g), y = random_value<T>(g), r = ref(x, y);
    // p() may be at any byte address, so elements are copied as bytes and not stored through a T
    // pointer.
    std::memcpy(a + i * sizeof(T), &x, sizeof(T));
    std::memcpy(b + i * sizeof(T), &y, sizeof(T));
    std::memcpy(want.data() + i * sizeof(T), &r, sizeof(T));
  }
  return want;
}

struct LevelName {
  const char* name;
};
// Indexed by the same lvl as the arrays from MEMBERS4, so both must keep the order qa, qc, qd, qe.
constexpr LevelName kLevelNames[4] = {{"qa"}, {"qc"}, {"qd"}, {"qe"}};

template <class T, class Fn, class Ref>
void check_three(const std::array<Fn, 4>& members, Ref ref) {
  // The fixed seed makes a failure repeatable. The generator runs on through all the loops, so
  // each level gets different operands.
  std::mt19937 g(7);
  for (int lvl = 0; lvl < 4; ++lvl) {
    for (uint32_t len : kLengths) {
      for (int o = 0; o < 16; ++o) {
        const size_t n = len * sizeof(T);
        // 7 and 11 are odd, so each formula visits all 16 offsets once as o goes from 0 to 15,
        // while the three arrays are mostly misaligned against each other. For o = 1 the offsets
        // are 1, 7 and 14.
        Buf a(n, o), b(n, (o * 7) % 16), d(n, (o * 11 + 3) % 16);
        const std::vector<uint8_t> want = random_case<T>(g, a.p(), b.p(), len, ref);
        auto* pa = reinterpret_cast<const T*>(a.p());
        auto* pb = reinterpret_cast<const T*>(b.p());
        ASSERT_EQ(members[lvl](pa, pb, reinterpret_cast<T*>(d.p()), len), vxaStsNoErr);
        // Bytes are compared because == would reject matching NaNs and accept +0 for -0.
        ASSERT_EQ(std::memcmp(d.p(), want.data(), n), 0)
            << kLevelNames[lvl].name << " len " << len << " offset " << o;
        ASSERT_TRUE(d.guards_intact(n)) << kLevelNames[lvl].name << " len " << len;
        // The destination may be either source itself.
        Buf a2 = a, b2 = b;
        // The call overwrites its source, so it works on the copy a2; a and b stay intact as the
        // other operand here and in the next call.
        ASSERT_EQ(members[lvl](reinterpret_cast<T*>(a2.p()), pb, reinterpret_cast<T*>(a2.p()), len),
                  vxaStsNoErr);
        ASSERT_EQ(std::memcmp(a2.p(), want.data(), n), 0) << "pDst == pSrc1, len " << len;
        ASSERT_EQ(members[lvl](pa, reinterpret_cast<T*>(b2.p()), reinterpret_cast<T*>(b2.p()), len),
                  vxaStsNoErr);
        ASSERT_EQ(std::memcmp(b2.p(), want.data(), n), 0) << "pDst == pSrc2, len " << len;
      }
    }
  }
}

// The in-place members take pSrc as the first operand and pSrcDst as the second, so on a tie or a
// NaN the destination keeps its own element. That is why random_case writes its b operands into d.
template <class T, class Fn, class Ref>
void check_in_place(const std::array<Fn, 4>& members, Ref ref) {
  std::mt19937 g(11);
  for (int lvl = 0; lvl < 4; ++lvl) {
    for (uint32_t len : kLengths) {
      for (int o = 0; o < 16; ++o) {
        const size_t n = len * sizeof(T);
        Buf a(n, (o * 5 + 1) % 16), d(n, o);
        const std::vector<uint8_t> want = random_case<T>(g, a.p(), d.p(), len, ref);
        // Has to be saved between filling d and the call, which replaces these operands with the
        // result.
        const std::vector<uint8_t> before(d.p(), d.p() + n);
        ASSERT_EQ(members[lvl](reinterpret_cast<const T*>(a.p()), reinterpret_cast<T*>(d.p()), len),
                  vxaStsNoErr);
        ASSERT_EQ(std::memcmp(d.p(), want.data(), n), 0)
            << kLevelNames[lvl].name << " len " << len << " offset " << o;
        ASSERT_TRUE(d.guards_intact(n)) << kLevelNames[lvl].name << " len " << len;
        // pSrc == pSrcDst leaves the array as it was.
        Buf same(n, o);
        // With an element compared against itself the strict test is false and the second operand,
        // the same bits, is returned. This holds for NaNs too, so the input is also the expected
        // output.
        std::memcpy(same.p(), before.data(), n);
        ASSERT_EQ(members[lvl](reinterpret_cast<const T*>(same.p()), reinterpret_cast<T*>(same.p()), len),
                  vxaStsNoErr);
        ASSERT_EQ(std::memcmp(same.p(), before.data(), n), 0) << "pSrc == pSrcDst, len " << len;
      }
    }
  }
}

// Pastes the level prefix onto the member name. The four functions must share one signature for
// std::array to deduce its type. The outer parentheses keep the commas in the braces from
// splitting an argument when the result is passed to another macro.
#define MEMBERS4(name) (std::array{&qa_##name, &qc_##name, &qd_##name, &qe_##name})

TEST(PixelMinMax, ThreeOperandFormsFollowTheElementRule) {
  check_three<Vxa8u>(MEMBERS4(vxasMinEvery_8u), ref_min<Vxa8u>);
  check_three<Vxa8u>(MEMBERS4(vxasMaxEvery_8u), ref_max<Vxa8u>);
  check_three<Vxa16u>(MEMBERS4(vxasMinEvery_16u), ref_min<Vxa16u>);
  check_three<Vxa16u>(MEMBERS4(vxasMaxEvery_16u), ref_max<Vxa16u>);
  check_three<Vxa32f>(MEMBERS4(vxasMinEvery_32f), ref_min<Vxa32f>);
  check_three<Vxa32f>(MEMBERS4(vxasMaxEvery_32f), ref_max<Vxa32f>);
  check_three<Vxa64f>(MEMBERS4(vxasMinEvery_64f), ref_min<Vxa64f>);
  check_three<Vxa64f>(MEMBERS4(vxasMaxEvery_64f), ref_max<Vxa64f>);
}

TEST(PixelMinMax, InPlaceFormsFollowTheElementRule) {
  check_in_place<Vxa8u>(MEMBERS4(vxasMinEvery_8u_I), ref_min<Vxa8u>);
  check_in_place<Vxa8u>(MEMBERS4(vxasMaxEvery_8u_I), ref_max<Vxa8u>);
  check_in_place<Vxa16u>(MEMBERS4(vxasMinEvery_16u_I), ref_min<Vxa16u>);
  check_in_place<Vxa16u>(MEMBERS4(vxasMaxEvery_16u_I), ref_max<Vxa16u>);
  check_in_place<Vxa32f>(MEMBERS4(vxasMinEvery_32f_I), ref_min<Vxa32f>);
  check_in_place<Vxa32f>(MEMBERS4(vxasMaxEvery_32f_I), ref_max<Vxa32f>);
  check_in_place<Vxa64f>(MEMBERS4(vxasMinEvery_64f_I), ref_min<Vxa64f>);
  check_in_place<Vxa64f>(MEMBERS4(vxasMaxEvery_64f_I), ref_max<Vxa64f>);
}

// NaN payloads and signed zeros in every position of a vector block and of
// the scalar remainder: the second operand wins, bit for bit.
TEST(PixelMinMax, NanAndSignedZeroGiveTheSecondOperandInEveryStep) {
  // zero only carries the element type in; its value is not used.
  auto run = [](auto zero, auto minFns, auto maxFns) {
    using T = decltype(zero);
    // 37 is no multiple of 2, 4, 8 or 16, so blocks of any of these sizes leave a remainder: 5
    // elements after blocks of 16 or 8, one after blocks of 4.
    const uint32_t len = 37;
    for (int lvl = 0; lvl < 4; ++lvl) {
      for (int which = 0; which < 3; ++which) {
        std::vector<T> a(len), b(len), d(len);
        for (uint32_t i = 0; i < len; ++i) {
          if (which == 0) { a[i] = payload_nan<T>(); b[i] = T(i); }
          if (which == 1) { a[i] = T(i); b[i] = payload_nan<T>(); }
          // The signs alternate so that both orders occur: at i = 0 a is +0 and b is -0, at i = 1
          // the reverse. Minimum and maximum must both return b, whatever its sign.
          if (which == 2) { a[i] = (i % 2) ? -T(0) : T(0); b[i] = (i % 2) ? T(0) : -T(0); }
        }
        for (auto fns : {minFns, maxFns}) {
          ASSERT_EQ(fns[lvl](a.data(), b.data(), d.data(), len), vxaStsNoErr);
          ASSERT_EQ(std::memcmp(d.data(), b.data(), len * sizeof(T)), 0)
              << kLevelNames[lvl].name << " case " << which;
        }
      }
    }
  };
  run(Vxa32f(0), MEMBERS4(vxasMinEvery_32f), MEMBERS4(vxasMaxEvery_32f));
  run(Vxa64f(0), MEMBERS4(vxasMinEvery_64f), MEMBERS4(vxasMaxEvery_64f));
}

// The in-place double minimum walks overlapping arrays in ascending order:
// its vector forms run only for arrays that do not overlap.
TEST(PixelMinMax, InPlaceDoubleMinimumOverOverlappingArraysIsTheAscendingLoop) {
  const auto fns = MEMBERS4(vxasMinEvery_64f_I);
  for (int lvl = 0; lvl < 4; ++lvl) {
    for (int shift : {-3, -1, 1, 2}) {
      std::vector<double> buf(200), want;
      // Gives whole numbers from -50 to 50 in scattered order, without NaN or -0, so the vectors
      // can be compared with == further down.
      for (size_t i = 0; i < buf.size(); ++i) buf[i] = double((i * 37) % 101) - 50;
      want = buf;
      const uint32_t len = 100;
      const size_t s = 50, dd = size_t(50 + shift);
      // With shift 1, each step reads the element the previous step wrote, so a small value is
      // carried forward through the array. With a negative shift the source elements are read
      // before they are overwritten. Loading a block ahead would break the first case.
      for (uint32_t i = 0; i < len; ++i) want[dd + i] = ref_min(want[s + i], want[dd + i]);
      ASSERT_EQ(fns[lvl](buf.data() + s, buf.data() + dd, len), vxaStsNoErr);
      ASSERT_EQ(buf, want) << kLevelNames[lvl].name << " shift " << shift;
    }
  }
}

// Argument checks: the first failing test decides, nothing is touched.
TEST(PixelMinMax, ArgumentChecksInOrder) {
  Vxa8u a8[4] = {1, 2, 3, 4}, d8[4] = {9, 9, 9, 9};
  double a64[2] = {1, 2}, d64[2] = {5, 6};
  for (int lvl = 0; lvl < 4; ++lvl) {
    SCOPED_TRACE(kLevelNames[lvl].name);
    const auto min8 = MEMBERS4(vxasMinEvery_8u_I)[lvl];
    const auto max16 = MEMBERS4(vxasMaxEvery_16u_I)[lvl];
    const auto min32 = MEMBERS4(vxasMinEvery_32f_I)[lvl];
    struct Row { int got; int want; };
    float f[2] = {1, 2};
    Vxa16u h[2] = {1, 2};
    // The calls run while this table is initialised. Each row has a null pointer or a length of
    // zero or less, so none may write. Rows with two bad arguments pin the order: a null pointer
    // with length 0 must report the pointer.
    const Row inPlace[] = {
        {min8(nullptr, d8, 0), vxaStsNullPtrErr},
        {min8(a8, nullptr, -1), vxaStsNullPtrErr},
        {min8(a8, d8, 0), vxaStsSizeErr},
        {min8(a8, d8, -5), vxaStsSizeErr},
        {max16(nullptr, h, 2), vxaStsNullPtrErr},
        {max16(h, h, -1), vxaStsSizeErr},
        {min32(f, nullptr, 2), vxaStsNullPtrErr},
        {min32(f, f, 0), vxaStsSizeErr},
        {MEMBERS4(vxasMaxEvery_64f_I)[lvl](nullptr, nullptr, 0), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_64f_I)[lvl](a64, nullptr, 2), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_64f_I)[lvl](a64, d64, 0), vxaStsSizeErr},
        // The in-place double minimum tests the length first and accepts 0.
        {MEMBERS4(vxasMinEvery_64f_I)[lvl](nullptr, nullptr, 0), vxaStsNoErr},
        {MEMBERS4(vxasMinEvery_64f_I)[lvl](nullptr, d64, 2), vxaStsNullPtrErr},
        {MEMBERS4(vxasMinEvery_64f_I)[lvl](a64, nullptr, 2), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_8u)[lvl](nullptr, a8, d8, 0), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_8u)[lvl](a8, nullptr, d8, 4), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_8u)[lvl](a8, a8, nullptr, 4), vxaStsNullPtrErr},
        {MEMBERS4(vxasMaxEvery_8u)[lvl](a8, a8, d8, 0), vxaStsSizeErr},
        {MEMBERS4(vxasMinEvery_64f)[lvl](a64, a64, d64, 0), vxaStsSizeErr},
        {MEMBERS4(vxasMinEvery_32f)[lvl](f, nullptr, f, 0), vxaStsNullPtrErr},
        {MEMBERS4(vxasMinEvery_16u)[lvl](h, h, nullptr, 2), vxaStsNullPtrErr},
    };
    for (size_t i = 0; i < std::size(inPlace); ++i) EXPECT_EQ(inPlace[i].got, inPlace[i].want) << "row " << i;
    // A minimum or maximum written from a8 alone, or a minimum of a8 and d8, would put 1 here in
    // place of 9.
    EXPECT_EQ(d8[0], 9);
    EXPECT_EQ(d64[0], 5);
  }
}

// The kernels themselves, at every level that has them, on one shared case:
// the in-place kernels through the operations above; here the three-operand
// kernels and the in-place double maximum are called directly.
TEST(PixelMinMax, KernelsCalledDirectlyMatchTheRule) {
  std::mt19937 g(3);
  const uint32_t len = 75;
  std::vector<Vxa16u> a(len + 1), b(len + 1), d(len + 1, 0xBEEF);
  // About a third of the b elements copy a[i], to make ties. The comma operator guarantees that
  // a[i] is assigned before it is read.
  for (uint32_t i = 0; i < len; ++i) a[i] = Vxa16u(g()), b[i] = Vxa16u(g() % 3 ? g() : a[i]);
  const std::array minK{&qc_ownsMinEvery_16u, &qd_ownsMinEvery_16u, &qe_ownsMinEvery_16u};
  const std::array maxK{&qc_ownsMaxEvery_16u, &qd_ownsMaxEvery_16u, &qe_ownsMaxEvery_16u};
  for (int k = 0; k < 3; ++k) {
    // Shifts the sources by one element against the destination; the count of len - 1 keeps the
    // reads within the arrays. The maximum call below shifts the destination instead and fills it
    // up to its last element.
    minK[k](a.data() + 1, b.data() + 1, d.data(), len - 1);
    for (uint32_t i = 0; i + 1 < len; ++i) ASSERT_EQ(d[i], ref_min(a[i + 1], b[i + 1]));
    maxK[k](a.data(), b.data(), d.data() + 1, len);
    for (uint32_t i = 0; i < len; ++i) ASSERT_EQ(d[i + 1], ref_max(a[i], b[i]));
  }
  std::vector<double> x(40), y(40);
  for (int i = 0; i < 40; ++i) x[i] = (i * 13) % 7, y[i] = (i * 5) % 9;
  for (auto k : {&qc_ownsMaxEvery_64f_I, &qd_ownsMaxEvery_64f_I, &qe_ownsMaxEvery_64f_I}) {
    // The kernel overwrites its second operand, so each level starts from a fresh copy of y.
    std::vector<double> z = y;
    k(x.data() + 1, z.data() + 1, 39);
    // The call starts at element 1, so element 0 must keep its value.
    EXPECT_EQ(z[0], y[0]);
    for (int i = 1; i < 40; ++i) ASSERT_EQ(z[i], ref_max(x[i], y[i]));
  }
}

}  // namespace
