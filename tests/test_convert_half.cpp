// Widening vector conversions to floating point and the half-precision
// conversions.
#include <gtest/gtest.h>

#include "support/convert_ref.h"

using namespace vxatest;
using namespace vxatest::cvt;

namespace {

// ---------------------------------------------------------------- widening ----

template <class S, class D, class F>
void check_widen(const std::vector<Member<F>>& ms, const std::vector<S>& src) {
  for_members(ms, [&](auto& m) {
    // Lengths run from 1 to 70, then jump to 100 and 4500. With a source offset of up to 2 the
    // longest read ends at 4502 elements, so src must hold at least that many.
    for (int n = 1; n <= 70 || n == 100 || n == 4500; n = n == 70 ? 100 : n == 100 ? 4500 : n + 1) {
      for (int so = 0; so < 3; ++so)
        for (int dofs = 0; dofs < 3; ++dofs) {
          // The last argument comes to 0, 4 and 12 for a four-byte D and to 0, 4 and 16 for
          // double, so double rows also meet an offset that is not a multiple of their element
          // size.
          GuardedImage<D> dst(n, 1, 0, dofs * 4 + (dofs == 2 ? int(sizeof(D)) : 0));
          m.fn(src.data() + so, dst.data(), n);
          ASSERT_TRUE(dst.guards_intact()) << n;
          for (int i = 0; i < n; ++i) {
            const S x = src[so + i];
            // A double holds any 32-bit integer exactly, so the 32s to 32f reference rounds once,
            // at the narrowing to float. The other pairs used here fit their target exactly, so
            // D(x) involves no rounding.
            const D want = std::is_same_v<S, Vxa32s> && std::is_same_v<D, Vxa32f> ? D(float(double(x))) : D(x);
            ASSERT_EQ(dst.data()[i], want) << "n=" << n << " i=" << i << " x=" << double(x);
          }
        }
      if (n == 4500) break;
    }
  });
}

template <class S>
std::vector<S> ints_with_extremes(unsigned seed) {
  // The fixed seed makes a failure repeatable. The minimum at index 0 is seen at source offset 0
  // alone and the maximum at offsets 0 and 1, while the zero at index 5 is met at all three
  // offsets once n reaches 6.
  std::mt19937 g(seed);
  std::vector<S> v(4600);
  for (auto& x : v) x = S(g());
  v[0] = std::numeric_limits<S>::min();
  v[1] = std::numeric_limits<S>::max();
  v[5] = 0;
  return v;
}

TEST(ConvertWidening, AgainstReference) {
  CsrScope s(kDefault);
  check_widen<Vxa8s, Vxa32f>(VXA_CVT_M3(ownvxasCnvrt_8s32f), ints_with_extremes<Vxa8s>(1));
  check_widen<Vxa8u, Vxa32f>(VXA_CVT_M3(ownvxasCnvrt_8u32f), ints_with_extremes<Vxa8u>(2));
  check_widen<Vxa16s, Vxa32f>(VXA_CVT_M3(ownvxasCnvrt_16s32f), ints_with_extremes<Vxa16s>(3));
  check_widen<Vxa16u, Vxa32f>(VXA_CVT_M3(ownvxasCnvrt_16u32f), ints_with_extremes<Vxa16u>(4));
  check_widen<Vxa32s, Vxa64f>(VXA_CVT_M3(ownvxasCnvrt_32s64f), ints_with_extremes<Vxa32s>(5));
  check_widen<Vxa32s, Vxa32f>(VXA_CVT_M3(ownvxasCnvrt_32s32f), ints_with_extremes<Vxa32s>(6));
}

TEST(ConvertWidening, Int32ToFloatRoundsInTheCallersMode) {
  // Above 2^24 floats are 2 apart, so the first two values are ties that go to the even neighbour:
  // 16777217 drops to 16777216 and 16777219 rises to 16777220. The largest int rounds up to 2^31.
  const Vxa32s x[4] = {16777217, 16777219, 2147483647, INT32_MIN};
  for_members(VXA_CVT_M3(ownvxasCnvrt_32s32f), [&](auto& m) {
    Vxa32f o[4];
    {
      CsrScope s(kDefault);
      m.fn(x, o, 4);
      EXPECT_EQ(o[0], 16777216.0f);
      EXPECT_EQ(o[1], 16777220.0f);
      EXPECT_EQ(o[2], 2147483648.0f);
      EXPECT_EQ(o[3], -2147483648.0f);
    }
    // Toward zero the largest int must stop at 2^31 - 128, the float just below 2^31. The rounding
    // field is read afterwards to show that the kernel left it as the caller set it.
    CsrScope s(kDefault | kRcZero);
    m.fn(x, o, 4);
    EXPECT_EQ(o[2], 2147483520.0f);
    EXPECT_EQ(csr() & kRc, kRcZero);
  });
}

// ----------------------------------------------------------------- half ----

// Reference float to half, from the rounding rules: normal values rounded at
// 11 significant bits; values below 2^-14 first become a float subnormal
// (the product with 2^-112, rounded to nearest as MXCSR does by default) and
// are then rounded (or truncated) at bit 13 of that pattern.
uint16_t ref_float_to_half(float x, bool nearest) {
  const uint32_t b = bits32(x);
  const uint16_t sign = uint16_t((b >> 16) & 0x8000);
  const double a = std::fabs(double(x));
  // Truncation keeps the sign and nine payload bits and sets the quiet bit: 0xFFC12345 shifted
  // right by 13 and masked gives 9, hence 0xFE09. Nearest drops the payload and sets all ten
  // fraction bits.
  if (std::isnan(x)) return sign | (nearest ? 0x7FFF : uint16_t(0x7E00 | ((b >> 13) & 0x1FF)));
  if (std::isinf(x)) return sign | 0x7C00;
  // 65520 lies midway between 65504, the largest finite half, and 65536, and the tie goes up to
  // infinity. Truncation stops at 0x7BFF for any finite input, so infinity has to be handled
  // before this.
  if (nearest && a >= 65520.0) return sign | 0x7C00;
  if (!nearest && a >= 65504.0) return sign | 0x7BFF;
  if (a < std::ldexp(1.0, -14)) {
    const double q = rnd_even(a * std::ldexp(1.0, -112) / std::ldexp(1.0, -149));
    const uint32_t p = uint32_t(q);
    // Adding 0xFFF plus the lowest kept bit rounds ties to even: p = 4096 gives 8191 >> 13 = 0,
    // while p = 12288 gives 16384 >> 13 = 2. A carry out of ten bits yields 0x0400, the smallest
    // normal half.
    return sign | uint16_t(nearest ? (p + 0xFFF + ((p >> 13) & 1)) >> 13 : p >> 13);
  }
  int e = std::ilogb(a);
  double q = a / std::ldexp(1.0, e) * 1024.0;  // in [1024, 2048)
  q = nearest ? rnd_even(q) : std::trunc(q);
  // Rounding up to 2048 moves into the next power of two. For 4095, e is 11 and q is 2047.5, which
  // becomes 2048, so q restarts at 1024 with e = 12 and the result is 0x6C00.
  if (q == 2048.0) q = 1024.0, ++e;
  return sign | uint16_t(((e + 15) << 10) | (int(q) - 1024));
}

double half_value(uint16_t h) {
  const int e = (h >> 10) & 31, f = h & 1023;
  const double s = (h & 0x8000) ? -1.0 : 1.0;
  // Multiplying by the sign keeps negative zero: 0x8000 gives -0.0, which the bit comparison for
  // floats relies on.
  if (e == 0) return s * f * std::ldexp(1.0, -24);
  if (e == 31) return f ? std::numeric_limits<double>::quiet_NaN() : s * std::numeric_limits<double>::infinity();
  return s * (1024 + f) * std::ldexp(1.0, e - 25);
}

uint32_t ref_half_to_float_bits(uint16_t h) {
  const int e = (h >> 10) & 31, f = h & 1023;
  // half_value returns one NaN for every NaN pattern, so sign and payload are rebuilt here with
  // the quiet bit set: 0x7C01 becomes 0x7FC02000. Other halves fit a float exactly.
  if (e == 31 && f) return (uint32_t(h & 0x8000) << 16) | 0x7FC00000u | (uint32_t(f) << 13);
  return bits32(float(half_value(h)));
}

int16_t ref_half_to_i16(uint16_t h, bool trunc, int sf) {
  const double v = half_value(h);
  if (std::isnan(v)) return 0;
  if (std::isinf(v)) return v > 0 ? 32767 : -32768;
  // The largest half, 65504, divided by 2^17 is just under 0.5, so both roundings give 0 from 17
  // on. NaN and infinity are settled first because the scale does not affect them.
  if (sf > 16) return 0;
  const double w = v * std::ldexp(1.0, -sf);
  return sat<Vxa16s>(trunc ? rnd_trunc(w) : rnd_even(w));
}

TEST(ConvertHalf, Int16ToHalfTable) {
  struct Row {
    int16_t x;
    uint16_t nearest, zero;
  };
  // The spacing of halves is 2 from 2048 on, so 2051 is a tie between 2050 and 2052: nearest picks
  // the even 0x6802 and truncation keeps 0x6801.
  const Row rows[] = {{0, 0x0000, 0x0000},      {1, 0x3C00, 0x3C00},      {-1, 0xBC00, 0xBC00},
                      {2049, 0x6800, 0x6800},   {2051, 0x6802, 0x6801},   {-2051, 0xE802, 0xE801},
                      {4095, 0x6C00, 0x6BFF},   {32767, 0x7800, 0x77FF},  {-32768, 0xF800, 0xF800},
                      {2048, 0x6800, 0x6800},   {-7, 0xC700, 0xC700}};
  CsrScope s(kDefault);
  for (const auto& m : (std::vector<Member<decltype(qa_ownvxasCnvrt_16s16f)>>{
           {"qa", &qa_ownvxasCnvrt_16s16f}, {"qd", &qd_ownvxasCnvrt_16s16f}, {"qe", &qe_ownvxasCnvrt_16s16f}})) {
    if (!level_supported(m.level)) continue;
    for (const Row& r : rows) {
      Vxa16f a, b;
      m.fn(&r.x, &a, 1, 1);
      m.fn(&r.x, &b, 1, 0);
      EXPECT_EQ(a, r.nearest) << m.level << " " << r.x;
      EXPECT_EQ(b, r.zero) << m.level << " " << r.x;
    }
  }
}

#define VXA_HALF_M(name) \
  (std::vector<Member<decltype(qa_##name)>>{{"qa", &qa_##name}, {"qd", &qd_##name}, {"qe", &qe_##name}})

TEST(ConvertHalf, HalfToInt16Table) {
  struct Row {
    uint16_t h;
    int mode, sf;
    int16_t e;
  };
  // With a scale of 1, 0x4500 (5.0) becomes 2.5 and rounds to 2, while 0x4700 (7.0) becomes 3.5
  // and gives 4, or 3 in mode 0. The INT32_MIN and INT32_MAX rows hold the extreme scale factors
  // to saturation or zero.
  const Row rows[] = {{0x3C00, 1, 0, 1},     {0x3800, 1, 0, 0},     {0x3E00, 1, 0, 2},
                      {0x3E00, 0, 0, 1},     {0xBE00, 0, 0, -1},    {0xBE00, 1, 0, -2},
                      {0x4500, 1, 1, 2},     {0x4700, 1, 1, 4},     {0x4700, 0, 1, 3},
                      {0x7BFF, 1, 0, 32767}, {0x7BFF, 1, 1, 32752}, {0x7BFF, 1, 2, 16376},
                      {0x7BFF, 1, -16, 32767}, {0x7C00, 1, 2, 32767}, {0xFC00, 1, 2, -32768},
                      {0x7C00, 0, 20, 32767}, {0xFC00, 1, 20, -32768}, {0x7E00, 1, 0, 0},
                      {0x3C00, 1, 17, 0},    {0x0000, 1, -30, 0},   {0x8000, 0, 5, 0},
                      {0x0001, 1, -24, 1},   {0x7C00, 1, INT32_MIN, 32767}, {0xBC00, 1, -100, -32768},
                      {0x7C00, 1, INT32_MAX, 32767}, {0x7BFF, 0, INT32_MAX, 0}};
  CsrScope s(kDefault);
  for_members(VXA_HALF_M(ownvxasCnvrt_16f16s_Asm), [&](auto& m) {
    for (const Row& r : rows) {
      // No row expects 99, so an output that was not written cannot pass for one of the expected
      // zeros.
      Vxa16s o = 99;
      m.fn(&r.h, &o, 1, r.mode, r.sf);
      EXPECT_EQ(o, r.e) << std::hex << r.h << std::dec << " mode=" << r.mode << " sf=" << r.sf;
    }
  });
}

TEST(ConvertHalf, HalfToFloatTable) {
  struct Row {
    uint16_t h;
    uint32_t e;
  };
  const Row rows[] = {{0x0001, 0x33800000}, {0x03FF, bits32(1023.0f * std::ldexp(1.0f, -24))},
                      {0x8000, 0x80000000}, {0x7C00, 0x7F800000}, {0x7C01, 0x7FC02000},
                      {0xFE00, 0xFFC00000}, {0x3C00, 0x3F800000}, {0x7BFF, bits32(65504.0f)}};
  CsrScope s(kDefault);
  for_members(VXA_HALF_M(ownvxasCnvrt_16f32f), [&](auto& m) {
    for (const Row& r : rows) {
      Vxa32f o;
      m.fn(&r.h, &o, 1);
      EXPECT_EQ(bits32(o), r.e) << std::hex << r.h;
    }
    // With denormals-are-zero set, a subnormal half has to become a zero of the same sign,
    // although its value would be a normal float.
    CsrScope daz(kDefault | kDAZ);
    const uint16_t sub[2] = {0x0001, 0x83FF};
    Vxa32f o[2];
    m.fn(sub, o, 2);
    EXPECT_EQ(bits32(o[0]), 0u);
    EXPECT_EQ(bits32(o[1]), 0x80000000u);
  });
}

TEST(ConvertHalf, FloatToHalfTable) {
  struct Row {
    uint32_t x;
    uint16_t nearest, zero;
  };
  const Row rows[] = {
      {bits32(1.0f), 0x3C00, 0x3C00},        {bits32(1.00048828125f), 0x3C00, 0x3C00},
      {bits32(1.00146484375f), 0x3C02, 0x3C01}, {bits32(65504.0f), 0x7BFF, 0x7BFF},
      {bits32(65519.996f), 0x7BFF, 0x7BFF},  {bits32(65520.0f), 0x7C00, 0x7BFF},
      {bits32(1e10f), 0x7C00, 0x7BFF},       {0x7F800000, 0x7C00, 0x7C00},
      {0xFF800000, 0xFC00, 0xFC00},          {0x7FC00000, 0x7FFF, 0x7E00},
      {0xFFC12345, 0xFFFF, 0xFE09},          {0x80000000, 0x8000, 0x8000},
      {0x33000000, 0x0000, 0x0000},          {0x33800000, 0x0001, 0x0001},
      {0x38800000, 0x0400, 0x0400},          {0x387FC000, 0x03FF, 0x03FF},
  };
  CsrScope s(kDefault);
  for_members(VXA_HALF_M(ownvxasCnvrt_32f16f_Asm), [&](auto& m) {
    for (const Row& r : rows) {
      const float x = f32(r.x);
      Vxa16f a, b;
      m.fn(&x, &a, 1, 1);
      m.fn(&x, &b, 1, 0);
      EXPECT_EQ(a, r.nearest) << std::hex << r.x;
      EXPECT_EQ(b, r.zero) << std::hex << r.x;
    }
    // This input is just above 2^-25, half of the smallest subnormal half, so a single rounding to
    // nearest would give 0x0001.
    const float tie = f32(0x33000001);
    Vxa16f o;
    m.fn(&tie, &o, 1, 1);
    EXPECT_EQ(o, 0x0000);  // rounded twice: first to a float subnormal, then at bit 13
  });
}

// Random vectors, every length to 70 and longer ones, all offsets, against
// the references; every level gives the same bits.
TEST(ConvertHalf, RandomAgainstReference) {
  CsrScope s(kDefault);
  std::mt19937 g(7);
  std::vector<float> fs(600);
  for (auto& x : fs) {
    // A quarter of the inputs are raw bit patterns, a quarter small scaled values, a quarter
    // integers from -70000 to 69999 that pass the overflow limit on both sides, and a quarter
    // values that a half holds exactly.
    const int k = int(g() % 4);
    x = k == 0 ? f32(g()) : k == 1 ? std::ldexp(float(g() % 100000) / 1000.0f, int(g() % 40) - 30)
                                   : k == 2 ? float(int(g() % 140000) - 70000) : float(half_value(uint16_t(g())));
  }
  std::vector<uint16_t> hs(600);
  for (auto& h : hs) h = uint16_t(g());
  std::vector<int16_t> is(600);
  for (auto& i : is) i = int16_t(g());
  for (int n = 1; n <= 70 || n == 257; n = n == 70 ? 257 : n + 1) {
    for (int so = 0; so < 3; ++so) {
      for_members(VXA_HALF_M(ownvxasCnvrt_32f16f_Asm), [&](auto& m) {
        for (int mode : {0, 1}) {
          GuardedImage<Vxa16u> d(n, 1, 0, 2 * so);
          m.fn(fs.data() + so, d.data(), n, mode);
          ASSERT_TRUE(d.guards_intact());
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(d.data()[i], ref_float_to_half(fs[so + i], mode != 0)) << std::hex << bits32(fs[so + i]);
        }
      });
      for_members(VXA_HALF_M(ownvxasCnvrt_16f32f), [&](auto& m) {
        GuardedImage<Vxa32f> d(n, 1, 0, 4 * so);
        m.fn(hs.data() + so, d.data(), n);
        ASSERT_TRUE(d.guards_intact());
        for (int i = 0; i < n; ++i) ASSERT_EQ(bits32(d.data()[i]), ref_half_to_float_bits(hs[so + i]));
      });
      for_members(VXA_HALF_M(ownvxasCnvrt_16f16s_Asm), [&](auto& m) {
        for (int mode : {0, 1})
          for (int sf : {0, 1, 5, 16, 17, -3, -20}) {
            GuardedImage<Vxa16s> d(n, 1, 0, 2 * so);
            m.fn(hs.data() + so, d.data(), n, mode, sf);
            ASSERT_TRUE(d.guards_intact());
            for (int i = 0; i < n; ++i)
              ASSERT_EQ(d.data()[i], ref_half_to_i16(hs[so + i], mode == 0, sf))
                  << std::hex << hs[so + i] << std::dec << " sf=" << sf;
          }
      });
      for_members(VXA_HALF_M(ownvxasCnvrt_16s16f), [&](auto& m) {
        for (int mode : {0, 1}) {
          GuardedImage<Vxa16u> d(n, 1, 0, 2 * so);
          m.fn(is.data() + so, d.data(), n, mode);
          ASSERT_TRUE(d.guards_intact());
          // A float holds each 16-bit integer exactly, so going through float adds no second
          // rounding.
          for (int i = 0; i < n; ++i)
            ASSERT_EQ(d.data()[i], ref_float_to_half(float(is[so + i]), mode != 0)) << is[so + i];
        }
      });
    }
    if (n == 257) break;
  }
}

}  // namespace
