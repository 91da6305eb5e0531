// Image conversions: the row kernels, the four-channel half-away finishing
// kernels, the AVX row finishers and region converter, and the image entries
// with their argument checks, row merging and MXCSR handling.
#include <gtest/gtest.h>

#include <thread>

#include "support/convert_ref.h"

using namespace vxatest;
using namespace vxatest::cvt;

namespace {

// ------------------------------------------------------------ row kernels ----

TEST(ConvertRowKernels, HandTable) {
  for_members(VXA_CVT_M3(owniConvert_32f8u_QA), [](auto& m) {
    const float x[] = {2.5f, 3.5f, 254.5f, -0.6f, 300.0f, kNaN, -kInf, 2.9f, 254.99f};
    Vxa8u o[9];
    {
      CsrScope s(kDefault);
      m.fn(x, o, 9);
      // Ties go to the even neighbour (2.5 to 2, 3.5 to 4, 254.5 to 254), values outside the range
      // saturate, and a NaN takes the upper bound, 255.
      const int e[] = {2, 4, 254, 0, 255, 255, 0, 3, 255};
      for (int i = 0; i < 9; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
    }
    {
      // The kernel takes its rounding from MXCSR, so under round toward zero the same inputs 2.9
      // and 254.99 must drop to 2 and 254.
      CsrScope s(kDefault | kRcZero);
      m.fn(x, o, 9);
      EXPECT_EQ(o[7], 2);
      EXPECT_EQ(o[8], 254);
    }
  });
  CsrScope s(kDefault);
  for_members(VXA_CVT_M3(owniConvert_32f16s_QA), [](auto& m) {
    const float x[] = {40000.0f, -32768.5f, kNaN, -1e10f};
    Vxa16s o[4];
    m.fn(x, o, 4);
    EXPECT_EQ(o[0], 32767);
    EXPECT_EQ(o[1], -32768);
    EXPECT_EQ(o[2], 32767);
    EXPECT_EQ(o[3], -32768);
  });
  for_members(VXA_CVT_M3(owniConvert_32f8s_QA), [](auto& m) {
    const float x[] = {kNaN, -200.0f, -2.5f};
    Vxa8s o[3];
    m.fn(x, o, 3);
    EXPECT_EQ(o[0], 127);
    EXPECT_EQ(o[1], -128);
    EXPECT_EQ(o[2], -2);
  });
  for_members(VXA_CVT_M3(owniConvert_32f16u_QA), [](auto& m) {
    // Infinity lies beyond the int32 range, where the SSE conversion returns 0x80000000, and that
    // would saturate to 0. The expected 65535 therefore needs the upper clamp ahead of the
    // conversion.
    const float x[] = {-1.0f, kNaN, 65535.4f, kInf};
    Vxa16u o[4];
    m.fn(x, o, 4);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 65535);
    EXPECT_EQ(o[2], 65535);
    EXPECT_EQ(o[3], 65535);
  });
  for_members(VXA_CVT_M3(owniConvert_32s8s_QA), [](auto& m) {
    // INT32_MIN has sixteen zero low bits, so narrowing that wrapped at 16 bits would give 0 here.
    // Saturation has to hold through each narrowing step to reach -128.
    const Vxa32s x[] = {200, -70000, INT32_MIN, 5};
    Vxa8s o[4];
    m.fn(x, o, 4);
    EXPECT_EQ(o[0], 127);
    EXPECT_EQ(o[1], -128);
    EXPECT_EQ(o[2], -128);
    EXPECT_EQ(o[3], 5);
  });
  for_members(VXA_CVT_M3(owniConvert_32s8u_QA), [](auto& m) {
    // INT32_MAX cut to 16 bits would read as -1 and end as 0, so 255 shows that the first
    // narrowing saturates as well.
    const Vxa32s x[] = {-5, 1000, INT32_MAX};
    Vxa8u o[3];
    m.fn(x, o, 3);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 255);
    EXPECT_EQ(o[2], 255);
  });
  for_members(VXA_CVT_M3(owniConvert_16s8u_QA), [](auto& m) {
    const Vxa16s x[] = {-1, 300, 128};
    Vxa8u o[3];
    m.fn(x, o, 3);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 255);
    EXPECT_EQ(o[2], 128);
  });
  for_members(VXA_CVT_M3(owniConvert_8s32f_QA), [](auto& m) {
    const Vxa8s x[] = {-128, 127};
    Vxa32f o[2];
    m.fn(x, o, 2, 0);
    EXPECT_EQ(o[0], -128.0f);
    EXPECT_EQ(o[1], 127.0f);
  });
  for_members(VXA_CVT_M3(owniConvert_16u32f_QA), [](auto& m) {
    const Vxa16u x[] = {65535};
    Vxa32f o[1];
    // The last argument asks for streaming stores. A single value in an array with no special
    // alignment must still arrive correctly.
    m.fn(x, o, 1, 1);
    EXPECT_EQ(o[0], 65535.0f);
  });
  for_members(VXA_CVT_M3(owniConvert_8u16s_QA), [](auto& m) {
    const Vxa8u x[] = {255};
    Vxa16s o[1];
    m.fn(x, o, 1, 0);
    EXPECT_EQ(o[0], 255);
  });
}

template <class S>
std::vector<S> random_ints(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<S> v(n);
  for (auto& x : v) {
    // For 32-bit types about a third of the values span the full range and the rest lie in -350 to
    // 349, so many fall inside or just beyond the 8-bit limits, where saturation begins.
    // Full-range values alone would nearly all saturate.
    if constexpr (sizeof(S) == 4) x = S((g() % 3 == 0) ? int32_t(g()) : int32_t(g() % 700) - 350);
    else x = S(g());
  }
  return v;
}

// One-channel and four-channel row kernels against `ref` for every count up
// to 70 (and longer runs), all source and destination alignments.
template <class S, class D, class Call, class Ref>
void check_row(const std::vector<S>& src, bool fourChannel, Call call, Ref ref) {
  std::vector<int> counts;
  for (int n = 1; n <= 70; ++n) counts.push_back(n);
  counts.push_back(260);
  counts.push_back(1001);
  for (int n : counts) {
    // For four channels the count is in pixels and becomes a number of values. n is a copy, so the
    // list itself stays unchanged.
    if (fourChannel) n *= 4;
    // Lengths that src cannot supply are skipped, which lets callers pass short inputs. With 600
    // values and four channels, 260 and 1001 pixels are left out, while 70 pixels, 280 values,
    // still run.
    if (size_t(n) + 4 > src.size()) continue;
    for (int so = 0; so < 4; ++so)
      for (int dofs = 0; dofs < (n > 300 ? 1 : 4); ++dofs) {
        GuardedImage<D> dst(n, 1, 0, dofs * int(sizeof(D)));
        // The fill changes with the index, so a channel that must stay untouched is checked for
        // its own old value, and a store shifted by a few elements shows up.
        for (int i = 0; i < n; ++i) dst.data()[i] = D(0x5A + i);
        call(src.data() + so, dst.data(), n);
        ASSERT_TRUE(dst.guards_intact()) << "n=" << n;
        for (int i = 0; i < n; ++i) {
          const D want = (fourChannel && i % 4 == 3) ? D(0x5A + i) : ref(src[so + i]);
          ASSERT_EQ(dst.data()[i], want) << "n=" << n << " i=" << i << " so=" << so << " dofs=" << dofs;
        }
      }
  }
}

template <class D, class F1, class F4>
void float_rows(const std::vector<Member<F1>>& one, const std::vector<Member<F4>>& four, double range,
                unsigned seed) {
  const std::vector<float> src = mixed_floats(4400, range, seed);
  for (uint32_t rc : {0u, kRcZero}) {
    CsrScope s(kDefault | rc);
    // The kernels follow the MXCSR field set by the scope above, while the reference needs to be
    // told: the flag is true for truncation and false for nearest.
    auto ref = [rc](float x) { return ref_row<D>(x, rc == kRcZero); };
    for_members(one, [&](auto& m) {
      check_row<float, D>(src, false, [&](const float* a, D* b, int n) { m.fn(a, b, Vxa32u(n)); }, ref);
    });
    for_members(four, [&](auto& m) {
      check_row<float, D>(src, true, [&](const float* a, D* b, int n) { m.fn(a, b, Vxa32u(n)); }, ref);
    });
  }
}

TEST(ConvertRowKernels, FloatRowsAgainstReference) {
  // The range passed for each type is one more than its largest value, for example 256 for 8u and
  // 128 for 8s.
  float_rows<Vxa8u>(VXA_CVT_M3(owniConvert_32f8u_QA), VXA_CVT_M3(owniConvert_32f8u_AC4_QA), 256, 41);
  float_rows<Vxa8s>(VXA_CVT_M3(owniConvert_32f8s_QA), VXA_CVT_M3(owniConvert_32f8s_AC4_QA), 128, 42);
  float_rows<Vxa16u>(VXA_CVT_M3(owniConvert_32f16u_QA), VXA_CVT_M3(owniConvert_32f16u_AC4_QA), 65536, 43);
  float_rows<Vxa16s>(VXA_CVT_M3(owniConvert_32f16s_QA), VXA_CVT_M3(owniConvert_32f16s_AC4_QA), 32768, 44);
}

TEST(ConvertRowKernels, IntegerRowsAgainstReference) {
  // Integer saturation involves no rounding, so this test sets no MXCSR state, unlike the float
  // rows.
  const auto s32 = random_ints<Vxa32s>(4400, 51);
  auto sat8s = [](Vxa32s x) { return sat<Vxa8s>(x); };
  auto sat8u = [](Vxa32s x) { return sat<Vxa8u>(x); };
  for_members(VXA_CVT_M3(owniConvert_32s8s_QA), [&](auto& m) {
    check_row<Vxa32s, Vxa8s>(s32, false, [&](auto a, auto b, int n) { m.fn(a, b, n); }, sat8s);
  });
  for_members(VXA_CVT_M3(owniConvert_32s8s_AC4_QA), [&](auto& m) {
    check_row<Vxa32s, Vxa8s>(s32, true, [&](auto a, auto b, int n) { m.fn(a, b, n); }, sat8s);
  });
  for_members(VXA_CVT_M3(owniConvert_32s8u_QA), [&](auto& m) {
    check_row<Vxa32s, Vxa8u>(s32, false, [&](auto a, auto b, int n) { m.fn(a, b, n); }, sat8u);
  });
  for_members(VXA_CVT_M3(owniConvert_32s8u_AC4_QA), [&](auto& m) {
    check_row<Vxa32s, Vxa8u>(s32, true, [&](auto a, auto b, int n) { m.fn(a, b, n); }, sat8u);
  });
  const auto s16 = random_ints<Vxa16s>(4400, 52);
  for_members(VXA_CVT_M3(owniConvert_16s8u_QA), [&](auto& m) {
    check_row<Vxa16s, Vxa8u>(s16, false, [&](auto a, auto b, int n) { m.fn(a, b, n); },
                             [](Vxa16s x) { return sat<Vxa8u>(x); });
  });
}

// Widening kernels, with and without streaming stores.
template <class S, class D, class F1>
void widen_rows(const std::vector<Member<F1>>& one, unsigned seed) {
  const auto src = random_ints<S>(4400, seed);
  auto ref = [](S x) { return D(x); };
  // Results must be the same with and without streaming, so both settings share one reference. The
  // conversions are exact for the type pairs used, since a float holds any 16-bit integer.
  for (Vxa32u stream : {0u, 1u})
    for_members(one, [&](auto& m) {
      check_row<S, D>(src, false, [&](const S* a, D* b, int n) { m.fn(a, b, Vxa32u(n), stream); }, ref);
    });
}
template <class S, class D, class F4>
void widen_rows4(const std::vector<Member<F4>>& four, unsigned seed) {
  const auto src = random_ints<S>(4400, seed);
  // The four-channel kernels take no streaming argument, so they need this separate helper. Their
  // fourth channel must keep the fill that check_row wrote.
  for_members(four, [&](auto& m) {
    check_row<S, D>(src, true, [&](const S* a, D* b, int n) { m.fn(a, b, Vxa32u(n)); },
                    [](S x) { return D(x); });
  });
}

TEST(ConvertRowKernels, WideningRowsAgainstReference) {
  widen_rows<Vxa8s, Vxa32s>(VXA_CVT_M3(owniConvert_8s32s_QA), 61);
  widen_rows<Vxa8u, Vxa32s>(VXA_CVT_M3(owniConvert_8u32s_QA), 62);
  widen_rows<Vxa8u, Vxa16s>(VXA_CVT_M3(owniConvert_8u16s_QA), 63);
  widen_rows<Vxa8s, Vxa32f>(VXA_CVT_M3(owniConvert_8s32f_QA), 64);
  widen_rows<Vxa8u, Vxa32f>(VXA_CVT_M3(owniConvert_8u32f_QA), 65);
  widen_rows<Vxa16s, Vxa32f>(VXA_CVT_M3(owniConvert_16s32f_QA), 66);
  widen_rows<Vxa16u, Vxa32f>(VXA_CVT_M3(owniConvert_16u32f_QA), 67);
  widen_rows4<Vxa8s, Vxa32s>(VXA_CVT_M3(owniConvert_8s32s_AC4_QA), 71);
  widen_rows4<Vxa8u, Vxa32s>(
      (std::vector<Member<decltype(qa_owniConvert_8u32s_AC4_QA)>>{{"qa", &qa_owniConvert_8u32s_AC4_QA},
                                                                 {"qc", &qc_owniConvert_8u32s_AC4_QA}}),
      72);
  widen_rows4<Vxa8s, Vxa32f>(VXA_CVT_M3(owniConvert_8s32f_AC4_QA), 73);
  widen_rows4<Vxa8u, Vxa32f>(VXA_CVT_M3(owniConvert_8u32f_AC4_QA), 74);
  widen_rows4<Vxa16s, Vxa32f>(VXA_CVT_M3(owniConvert_16s32f_AC4_QA), 75);
  widen_rows4<Vxa16u, Vxa32f>(VXA_CVT_M3(owniConvert_16u32f_AC4_QA), 76);
}

// A NaN or a huge value in source channel 3 changes neither the colour
// results nor any MXCSR flag.
TEST(ConvertRowKernels, AlphaSourceRaisesNothing) {
  std::vector<float> src;
  for (int p = 0; p < 9; ++p) {
    src.insert(src.end(), {1.0f, 2.0f, 3.0f});
    // Converting either a NaN or 1e30 to a 32-bit integer raises the invalid flag, so channel 3
    // has to be neutralised before the conversion, not just masked out of the store. The two kinds
    // alternate from pixel to pixel.
    src.push_back(p % 2 ? kNaN : 1e30f);
  }
  for_members(VXA_CVT_M3(owniConvert_32f8u_AC4_QA), [&](auto& m) {
    for (int px = 1; px <= 9; ++px) {
      std::vector<Vxa8u> d(4 * px, 77);
      CsrScope s(kDefault);
      m.fn(src.data(), d.data(), Vxa32u(4 * px));
      // The colour values are whole numbers, so not even the precision flag may appear and the
      // complete register can be compared.
      EXPECT_EQ(csr(), kDefault);
      for (int i = 0; i < 4 * px; ++i) EXPECT_EQ(d[i], i % 4 == 3 ? 77 : i % 4 + 1);
    }
  });
  for_members(VXA_CVT_M3(owniConvert_32f16s_AC4_QA), [&](auto& m) {
    std::vector<Vxa16s> d(36, 77);
    CsrScope s(kDefault);
    m.fn(src.data(), d.data(), 36);
    EXPECT_EQ(csr(), kDefault);
  });
}

// NaNs in the converted channels (quiet and signalling, either sign) take
// the upper bound and raise no MXCSR flag: the clamp meets them before any
// comparison or conversion could. Every count from 1 to 40, every source and
// destination offset within 16 bytes (odd ones included), under both
// rounding modes the entries set and with denormals-are-zero.
template <class D, class F>
void nan_rows_raise_nothing(const std::vector<Member<F>>& ms, bool fourChannel) {
  const float nans[] = {kNaN, -kNaN, f32(0x7F800001), f32(0xFFBFFFFF), f32(0x7FFFFFFF)};
  std::vector<float> src(48);
  // Every third element from index 1 on is a NaN, and stepping by 3 through a list of five visits
  // all of them: indices 1, 4, 7, 10 and 13 take entries 1, 4, 2, 0 and 3. These positions also
  // fall in different channels of a pixel.
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = i % 3 == 1 ? nans[i % 5] : float(int(i * 7 % 300) - 20) + 0.25f;  // integers: no precision flag
  for_members(ms, [&](auto& m) {
    for (uint32_t start : {kDefault, kDefault | kRcZero, kDefault | kDAZ})
      for (int n = fourChannel ? 4 : 1; n <= 40; n += fourChannel ? 4 : 1)
        for (int so : {0, 1, 4, 8, 12})
          for (int dof : {0, 1, 2, 4, 8}) {
            // Byte buffers allow float and D data to begin at odd addresses. They end exactly
            // after the last element, so the source has no spare values for a kernel to read.
            std::vector<uint8_t> sb(so + n * 4), db(dof + n * sizeof(D), 0x5A);
            std::memcpy(sb.data() + so, src.data(), size_t(n) * 4);
            uint32_t after;
            {
              CsrScope s(start);
              m.fn(reinterpret_cast<const float*>(sb.data() + so), reinterpret_cast<D*>(db.data() + dof), Vxa32u(n));
              // MXCSR is read inside the scope, before the test's own comparisons or the end of
              // the scope can alter it.
              after = csr();
            }
            // 0.25 parts are inexact conversions: only the precision flag may appear.
            ASSERT_EQ(after & ~kPE, start) << std::hex << "MXCSR " << after << std::dec << " count " << n
                                           << " src +" << so << " dst +" << dof;
            for (int i = 0; i < n; ++i) {
              D got;
              // The output may sit at an odd address, so it is copied out bytewise instead of
              // being read through a D pointer.
              std::memcpy(&got, db.data() + dof + size_t(i) * sizeof(D), sizeof(D));
              D kept;
              std::memset(&kept, 0x5A, sizeof(D));
              // The denormals-are-zero start state leaves the rounding field at nearest, so
              // truncation is expected solely for the kRcZero start.
              const D want = fourChannel && i % 4 == 3 ? kept : ref_row<D>(src[i], (start & kRc) == kRcZero);
              ASSERT_EQ(got, want) << "element " << i << " of " << n << " src +" << so << " dst +" << dof;
            }
          }
  });
}

TEST(ConvertRowKernels, NanSourcesRaiseNoFlag) {
  nan_rows_raise_nothing<Vxa8u>(VXA_CVT_M3(owniConvert_32f8u_QA), false);
  nan_rows_raise_nothing<Vxa8s>(VXA_CVT_M3(owniConvert_32f8s_QA), false);
  nan_rows_raise_nothing<Vxa16u>(VXA_CVT_M3(owniConvert_32f16u_QA), false);
  nan_rows_raise_nothing<Vxa16s>(VXA_CVT_M3(owniConvert_32f16s_QA), false);
  nan_rows_raise_nothing<Vxa8u>(VXA_CVT_M3(owniConvert_32f8u_AC4_QA), true);
  nan_rows_raise_nothing<Vxa8s>(VXA_CVT_M3(owniConvert_32f8s_AC4_QA), true);
  nan_rows_raise_nothing<Vxa16u>(VXA_CVT_M3(owniConvert_32f16u_AC4_QA), true);
  nan_rows_raise_nothing<Vxa16s>(VXA_CVT_M3(owniConvert_32f16s_AC4_QA), true);
}

// The case as a caller meets it: {NaN, 1} to 8u leaves MXCSR as it was.
TEST(ConvertRowKernels, NanThenOneLeavesMxcsr) {
  const float x[2] = {kNaN, 1.0f};
  for_members(VXA_CVT_M3(owniConvert_32f8u_QA), [&](auto& m) {
    Vxa8u o[2] = {};
    CsrScope s(kDefault);
    m.fn(x, o, 2);
    // 1.0 converts exactly, so the whole register is compared here without masking out the
    // precision flag.
    EXPECT_EQ(csr(), kDefault);
    EXPECT_EQ(o[0], 255);
    EXPECT_EQ(o[1], 1);
  });
}

// Image entries in modes 0 and 1 whose rounding field already holds the mode
// (so MXCSR is not restored): NaN images of several sizes raise no invalid
// flag at the row-kernel levels.
template <class D, class F>
void nan_image_raises_no_invalid(const std::vector<Member<F>>& ms, int channels) {
  for_members(ms, [&](auto& m) {
    for (int mode : {0, 1})
      for (int w : {1, 3, 5, 17, 40})
        for (int h : {1, 3}) {
          const int rowVals = w * channels;
          std::vector<float> src(size_t(rowVals) * h);
          // The values between the NaNs are whole numbers, so the conversion raises no precision
          // flag and the final MXCSR must equal the start value bit for bit.
          for (size_t i = 0; i < src.size(); ++i) src[i] = i % 2 ? kNaN : float(i % 200);
          // The one extra byte lets the output start at offset 1, which leaves 16-bit destinations
          // misaligned too.
          std::vector<uint8_t> dst(size_t(rowVals) * sizeof(D) * h + 1, 0);
          const uint32_t start = kDefault | (mode == 0 ? kRcZero : 0);
          uint32_t after;
          {
            CsrScope s(start);
            EXPECT_EQ(m.fn(src.data(), rowVals * 4, reinterpret_cast<D*>(dst.data() + 1),
                           rowVals * int(sizeof(D)), VxaiSize{w, h}, mode),
                      vxaStsNoErr);
            after = csr();
          }
          EXPECT_EQ(after, start) << "mode " << mode << " " << w << "x" << h;
        }
  });
}

TEST(ConvertImageEntries, NanImagesRaiseNoInvalidFlag) {
  nan_image_raises_no_invalid<Vxa8u>(VXA_CVT_M3(vxaiConvert_32f8u_C1R), 1);
  nan_image_raises_no_invalid<Vxa8u>(VXA_CVT_M3(vxaiConvert_32f8u_AC4R), 4);
  nan_image_raises_no_invalid<Vxa16u>(VXA_CVT_M3(vxaiConvert_32f16u_AC4R), 4);
  nan_image_raises_no_invalid<Vxa16s>(VXA_CVT_M3(vxaiConvert_32f16s_AC4R), 4);
}

// ------------------------------------------ four-channel finishing kernels ----

template <class D, class F>
void check_img_fin(const std::vector<Member<F>>& ms, double range, unsigned seed) {
  const std::vector<float> src = mixed_floats(600, range, seed);
  // The finishing kernels round halves away from zero and are run here under round toward zero,
  // the state the image entries establish for modes other than 0 and 1.
  CsrScope s(kDefault | kRcZero);
  for_members(ms, [&](auto& m) {
    check_row<float, D>(src, true, [&](const float* a, D* b, int n) { m.fn(a, b, n); },
                        [](float x) { return ref_img_fin<D>(x); });
  });
}

TEST(ConvertFinishingKernels, FourChannelAgainstReference) {
  check_img_fin<Vxa8u>(VXA_CVT_M3(owniConvertFin_32f8u_AC4), 256, 81);
  check_img_fin<Vxa8s>(VXA_CVT_M3(owniConvertFin_32f8s_AC4), 128, 82);
  check_img_fin<Vxa16u>(VXA_CVT_M3(owniConvertFin_32f16u_AC4), 65536, 83);
  check_img_fin<Vxa16s>(VXA_CVT_M3(owniConvertFin_32f16s_AC4), 32768, 84);
}

// The signed kernels withdraw an invalid flag that a value below -2^31 raised.
TEST(ConvertFinishingKernels, SignedKernelsWithdrawTheirInvalidFlag) {
  // Three inputs lie below -2^31, where the integer conversion returns 0x80000000 and raises
  // invalid. That pattern already saturates to the right lower bound, so just the flag is left to
  // undo. Elements 3, 7 and 11 are fourth channels and are not checked.
  const float x[12] = {-1e20f, 2.5f, -2.5f, 0, -kInf, 1, 2, 0, -3e9f, 0.5f, -0.5f, 0};
  for_members(VXA_CVT_M3(owniConvertFin_32f16s_AC4), [&](auto& m) {
    Vxa16s o[12];
    CsrScope s(kDefault | kRcZero);
    m.fn(x, o, 12);
    EXPECT_EQ(csr() & kIE, 0u);
    EXPECT_EQ(o[0], -32768);
    EXPECT_EQ(o[1], 3);
    EXPECT_EQ(o[2], -3);
    EXPECT_EQ(o[4], -32768);
    EXPECT_EQ(o[8], -32768);
    EXPECT_EQ(o[9], 1);
    EXPECT_EQ(o[10], -1);
  });
  for_members(VXA_CVT_M3(owniConvertFin_32f8s_AC4), [&](auto& m) {
    Vxa8s o[12];
    // Here the invalid flag is set before the call. The kernel may withdraw just what it raised
    // itself, so a flag the caller already had must survive.
    CsrScope s(kDefault | kRcZero | kIE);
    m.fn(x, o, 12);
    EXPECT_NE(csr() & kIE, 0u);  // set on entry: stays
    EXPECT_EQ(o[0], -128);
    EXPECT_EQ(o[2], -3);
  });
}

// ------------------------------------------------------ AVX row finishers ----

#define VXA_QE(name) (std::vector<Member<decltype(qe_##name)>>{{"qe", &qe_##name}})

TEST(ConvertAvxFinishers, HandTable) {
  if (!level_supported("qe")) GTEST_SKIP();
  CsrScope s(kDefault | kRcZero);
  {
    // Ten values are more than one 256-bit vector of eight floats, so the last two, -1e10 and
    // minus infinity, test the remainder as well.
    const float x[] = {0.5f, 1.5f, 2.5f, 254.5f, 1e10f, kInf, kNaN, -0.3f, -1e10f, -kInf};
    const Vxa8u e[] = {1, 2, 3, 255, 255, 255, 255, 0, 0, 0};
    Vxa8u o[10];
    qe_ownvxasCnvrtFin_32f8u_AVX(x, o, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
  }
  {
    const float x[] = {-2.5f, 126.5f, -127.5f, -128.4f, kNaN, -kInf};
    const Vxa8s e[] = {-3, 127, -128, -128, 127, -128};
    Vxa8s o[6];
    qe_ownvxasCnvrtFin_32f8s_AVX(x, o, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
  }
  {
    const float x[] = {32766.5f, -32767.5f, kNaN, -kInf};
    const Vxa16s e[] = {32767, -32768, 32767, -32768};
    Vxa16s o[4];
    qe_ownvxasCnvrtFin_32f16s_AVX(x, o, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
  }
  {
    // A NaN gives 0 in this kernel, whereas the 8u, 8s and 16s finishers above give their upper
    // bound. The difference is expected behaviour and has to survive a change to the shared
    // clamping.
    const float x[] = {0.49f, 65534.5f, 3e9f, kInf, kNaN, -1.0f};
    const Vxa16u e[] = {0, 65535, 65535, 65535, 0, 0};
    Vxa16u o[6];
    qe_ownvxasCnvrtFin_32f16u_AVX(x, o, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
  }
}

// MXCSR is neither read nor set: the sum rounds in the caller's mode.
TEST(ConvertAvxFinishers, BelowHalfFollowsTheCallersRounding) {
  if (!level_supported("qe")) GTEST_SKIP();
  // Take 0.5 - 2^-25, the float next below 0.5. Adding 0.5 gives 1 - 2^-25, which no float holds:
  // to nearest it becomes 1.0 and converts to 1, toward zero it stays below 1 and converts to 0.
  const float x[2] = {kBelowHalf, -kBelowHalf};
  for (uint32_t rc : {0u, kRcZero}) {
    CsrScope s(kDefault | rc);
    Vxa8s o8[2];
    Vxa16s o16[2];
    Vxa8u u8[2];
    qe_ownvxasCnvrtFin_32f8s_AVX(x, o8, 2);
    qe_ownvxasCnvrtFin_32f16s_AVX(x, o16, 2);
    qe_ownvxasCnvrtFin_32f8u_AVX(x, u8, 2);
    const int e = rc ? 0 : 1;
    EXPECT_EQ(o8[0], e);
    EXPECT_EQ(o8[1], -e);
    EXPECT_EQ(o16[0], e);
    EXPECT_EQ(o16[1], -e);
    EXPECT_EQ(u8[0], e);
    EXPECT_EQ(u8[1], 0);
    EXPECT_EQ(csr() & kRc, rc);
  }
}

template <class D, class F>
void check_avx_fin(F* fn, bool alpha, double range, unsigned seed) {
  const std::vector<float> src = mixed_floats(700, range, seed);
  for (uint32_t rc : {0u, kRcZero}) {
    CsrScope s(kDefault | rc);
    std::vector<int> counts;
    // A count of 0 is included: it must write nothing and leave the guards intact. The largest
    // count, 640, plus an offset of 2 stays within the 700 source values.
    for (int n = 0; n <= 70; ++n) counts.push_back(n);
    for (int n : {95, 96, 97, 100, 127, 128, 130, 160, 200, 257, 640}) counts.push_back(n);
    for (int n : counts)
      for (int so = 0; so < 3; ++so) {
        // The expression comes to so elements, since 0, 5 and 10 leave 0, 1 and 2 modulo 4. Source
        // and destination therefore shift by the same number of elements.
        GuardedImage<D> dst(n, 1, 0, ((so * 5) % 4) * int(sizeof(D)));
        for (int i = 0; i < n; ++i) dst.data()[i] = D(0x33 + i);
        fn(src.data() + so, dst.data(), n);
        ASSERT_TRUE(dst.guards_intact()) << "n=" << n;
        // The alpha forms convert whole pixels. For n = 6 whole is 4, so elements 4 and 5 must
        // keep their fill, just like the fourth channel of the first pixel.
        const int whole = alpha ? n / 4 * 4 : n;
        for (int i = 0; i < n; ++i) {
          const bool kept = i >= whole || (alpha && i % 4 == 3);
          // The flag tells the reference that the sum with one half is itself rounded to nearest,
          // which matters for inputs just under a half.
          const D want = kept ? D(0x33 + i) : ref_avx_fin<D>(src[so + i], rc == 0);
          ASSERT_EQ(dst.data()[i], want) << "n=" << n << " i=" << i << " x=" << src[so + i];
        }
      }
  }
}

TEST(ConvertAvxFinishers, RandomAgainstReference) {
  if (!level_supported("qe")) GTEST_SKIP();
  check_avx_fin<Vxa8u>(qe_ownvxasCnvrtFin_32f8u_AVX, false, 256, 91);
  check_avx_fin<Vxa8s>(qe_ownvxasCnvrtFin_32f8s_AVX, false, 128, 92);
  check_avx_fin<Vxa16u>(qe_ownvxasCnvrtFin_32f16u_AVX, false, 65536, 93);
  check_avx_fin<Vxa16s>(qe_ownvxasCnvrtFin_32f16s_AVX, false, 32768, 94);
  check_avx_fin<Vxa8u>(qe_ownvxasCnvrtFin_32f8uA_AVX, true, 256, 95);
  check_avx_fin<Vxa8s>(qe_ownvxasCnvrtFin_32f8sA_AVX, true, 128, 96);
  check_avx_fin<Vxa16u>(qe_ownvxasCnvrtFin_32f16uA_AVX, true, 65536, 97);
  check_avx_fin<Vxa16s>(qe_ownvxasCnvrtFin_32f16sA_AVX, true, 32768, 98);
}

TEST(ConvertAvxFinishers, AlphaFormsKeepEveryFourthValue) {
  if (!level_supported("qe")) GTEST_SKIP();
  const float x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Vxa16u d[8] = {100, 101, 102, 103, 104, 105, 106, 107};
  qe_ownvxasCnvrtFin_32f16uA_AVX(x, d, 8);
  const Vxa16u e8[8] = {1, 2, 3, 103, 5, 6, 7, 107};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(d[i], e8[i]);
  Vxa8u b[8] = {100, 101, 102, 103, 104, 105, 106, 107};
  // Six values hold one whole pixel, so 104 and 105 stay in place although they belong to colour
  // channels.
  qe_ownvxasCnvrtFin_32f8uA_AVX(x, b, 6);
  const Vxa8u e6[8] = {1, 2, 3, 103, 104, 105, 106, 107};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], e6[i]);
}

TEST(ConvertAvxFinishers, RegionConverter) {
  if (!level_supported("qe")) GTEST_SKIP();
  // The widest case reads five rows of 4 * 37 + 3 = 151 floats, 755 in all, and the buffer holds
  // 804.
  const std::vector<float> src = mixed_floats(4 * 37 * 5 + 64, 256, 99);
  for (uint32_t rc : {0u, kRcZero}) {
    CsrScope s(kDefault | rc);
    for (int w : {1, 2, 3, 16, 17, 37}) {
      // The three extra floats per row move each row to a different alignment from the one before.
      const int h = 5, srcStep = (4 * w + 3) * 4;
      GuardedImage<Vxa8u> dst(4 * w, h, 7);
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < 4 * w; ++i) dst.at(i, y) = Vxa8u(i + y);
      qe_owniConvert_32f8uA_AVX(src.data(), srcStep, dst.data(), dst.step(), VxaiSize{w, h}, 4);
      ASSERT_TRUE(dst.guards_intact());
      for (int y = 0; y < h; ++y)
        for (int i = 0; i < 4 * w; ++i) {
          const float x = src[size_t(y) * (4 * w + 3) + i];
          // The region converter rounds in the caller's current mode and not half away from zero,
          // so its reference is the one for the row kernels.
          const Vxa8u want = i % 4 == 3 ? Vxa8u(i + y) : ref_row<Vxa8u>(x, rc != 0);
          ASSERT_EQ(dst.at(i, y), want) << "w=" << w << " y=" << y << " i=" << i << " x=" << x;
        }
    }
    // A height of zero must leave the destination exactly as it was.
    GuardedImage<Vxa8u> none(8, 2);
    const auto before = none.snapshot();
    qe_owniConvert_32f8uA_AVX(src.data(), 64, none.data(), none.step(), VxaiSize{2, 0}, 4);
    EXPECT_TRUE(none.unchanged_since(before));
  }
}

// ----------------------------------------------------------- image entries ----

template <class D>
D entry_ref(float x, int mode) {
  // Mode 0 truncates and mode 1 rounds to nearest even. Any other value, negative ones included,
  // rounds halves away from zero.
  if (mode == 0 || mode == 1) return ref_row<D>(x, mode == 0);
  return ref_img_fin<D>(x);
}

// Random regions in every mode, padded and contiguous, against the reference.
template <class D, class F>
void check_entry(const std::vector<Member<F>>& ms, int channels, double range, unsigned seed) {
  const std::vector<float> src = mixed_floats(4 * 33 * 6 + 64, range, seed);
  for_members(ms, [&](auto& m) {
    for (int mode : {0, 1, 2, -1}) {
      for (int w : {1, 2, 7, 33}) {
        for (int pad : {0, 1}) {
          const int h = 6, rowElems = w * channels;
          // Without padding the step equals the row length, so the rows form one run that an entry
          // may convert in a single pass. Padding adds two elements per row on both sides and
          // rules that out.
          const int srcStep = (rowElems + 2 * pad) * 4;
          GuardedImage<D> dst(rowElems, h, pad * 2 * int(sizeof(D)));
          for (int y = 0; y < h; ++y)
            for (int i = 0; i < rowElems; ++i) dst.at(i, y) = D(3 * i + y);
          // No mode works in round down, so each call has to change the field and then bring back
          // the entire entry value. Having the precision flag set beforehand shows that the
          // restore keeps the caller's flags too.
          CsrScope s(kDefault | kRcDown | kPE);
          ASSERT_EQ(m.fn(src.data(), srcStep, dst.data(), dst.step(), VxaiSize{w, h}, mode), vxaStsNoErr);
          EXPECT_EQ(csr(), kDefault | kRcDown | kPE);
          ASSERT_TRUE(dst.guards_intact());
          for (int y = 0; y < h; ++y)
            for (int i = 0; i < rowElems; ++i) {
              const float x = src[size_t(y) * (srcStep / 4) + i];
              const D want = (channels == 4 && i % 4 == 3) ? D(3 * i + y) : entry_ref<D>(x, mode);
              ASSERT_EQ(dst.at(i, y), want) << "mode=" << mode << " w=" << w << " pad=" << pad
                                             << " y=" << y << " i=" << i << " x=" << x;
            }
        }
      }
    }
  });
}

TEST(ConvertImageEntries, RandomAgainstReference) {
  check_entry<Vxa8u>(VXA_CVT_M3(vxaiConvert_32f8u_C1R), 1, 256, 101);
  check_entry<Vxa8u>(VXA_CVT_M4(vxaiConvert_32f8u_AC4R), 4, 256, 102);
  check_entry<Vxa16u>(VXA_CVT_M3(vxaiConvert_32f16u_AC4R), 4, 65536, 103);
  check_entry<Vxa16s>(VXA_CVT_M3(vxaiConvert_32f16s_AC4R), 4, 32768, 104);
}

TEST(ConvertImageEntries, HandValues) {
  // The sixth value is the decisive one for mode 2: it must give 0, which needs the sum with one
  // half to round toward zero. Elements 3 and 7 are fourth channels, are left unset and are not
  // checked.
  const float x[8] = {2.5f, 3.5f, 2.7f, -2.7f, 0.5f, kBelowHalf, -0.5f, -2.5f};
  for_members(VXA_CVT_M3(vxaiConvert_32f16s_AC4R), [&](auto& m) {
    Vxa16s o[8];
    auto run = [&](int mode) { ASSERT_EQ(m.fn(x, 32, o, 16, VxaiSize{2, 1}, mode), vxaStsNoErr); };
    run(1);
    EXPECT_EQ(o[0], 2);
    EXPECT_EQ(o[1], 4);
    run(0);
    EXPECT_EQ(o[2], 2);
    EXPECT_EQ(o[4], 0);
    run(2);
    EXPECT_EQ(o[0], 3);
    EXPECT_EQ(o[4], 1);
    EXPECT_EQ(o[5], 0);
    EXPECT_EQ(o[6], -1);
    run(-1);
    EXPECT_EQ(o[2], 3);
  });
  for_members(VXA_CVT_M3(vxaiConvert_32f8u_C1R), [&](auto& m) {
    Vxa8u o[8];
    // Mode 5 stands for the unlisted modes and must round halves away from zero: 2.5 gives 3 and
    // 0.5 gives 1, while negative values clamp to 0.
    ASSERT_EQ(m.fn(x, 32, o, 8, VxaiSize{8, 1}, 5), vxaStsNoErr);
    const Vxa8u e[8] = {3, 4, 3, 0, 1, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(o[i], e[i]) << x[i];
  });
}

// Argument checks in order; nothing written and MXCSR untouched on error.
TEST(ConvertImageEntries, StatusTable) {
  struct Row {
    bool nullSrc, nullDst;
    int w, h, srcStep, dstStep;
    VxaStatus e;
  };
  // Several rows break more than one rule to fix the order of checks. A null pointer outranks a
  // zero width or zero step, and a bad size outranks a zero step. Negative steps are refused as
  // well.
  const Row rows[] = {
      {true, false, 0, 1, 64, 16, vxaStsNullPtrErr}, {false, true, 1, 1, 0, 0, vxaStsNullPtrErr},
      {false, false, 0, 1, 0, 0, vxaStsSizeErr},     {false, false, 1, -1, 64, 16, vxaStsSizeErr},
      {false, false, 1, 1, 64, 0, vxaStsStepErr},    {false, false, 1, 1, 0, 16, vxaStsStepErr},
      {false, false, 1, 1, -64, 16, vxaStsStepErr},
  };
  const float src[16] = {1};
  for (const auto& m : VXA_CVT_M4(vxaiConvert_32f8u_AC4R)) {
    if (!level_supported(m.level)) continue;
    for (const Row& r : rows)
      for (int mode : {0, 1, 2}) {
        GuardedImage<Vxa8u> dst(16, 1);
        const auto before = dst.snapshot();
        // Round up together with a set invalid flag is a state the entries do not use themselves,
        // so changing the mode or clearing flags before the argument checks would be noticed.
        CsrScope s(kDefault | kRcUp | kIE);
        EXPECT_EQ(m.fn(r.nullSrc ? nullptr : src, r.srcStep, r.nullDst ? nullptr : dst.data(), r.dstStep,
                       VxaiSize{r.w, r.h}, mode),
                  r.e)
            << m.level;
        EXPECT_EQ(csr(), kDefault | kRcUp | kIE);
        EXPECT_TRUE(dst.unchanged_since(before));
      }
  }
  for_members(VXA_CVT_M3(vxaiConvert_32f8u_C1R), [&](auto& m) {
    Vxa8u d[4];
    EXPECT_EQ(m.fn(nullptr, 0, d, 4, VxaiSize{0, 0}, 1), vxaStsNullPtrErr);
    EXPECT_EQ(m.fn(src, 0, d, 0, VxaiSize{0, 1}, 1), vxaStsSizeErr);
    EXPECT_EQ(m.fn(src, 16, d, 0, VxaiSize{4, 1}, 1), vxaStsStepErr);
  });
}

// At the AVX level the 8u four-channel entry gives the SSE4.1 entry's values.
TEST(ConvertImageEntries, AvxEntryMatchesSse41Entry) {
  if (!level_supported("qe")) GTEST_SKIP();
  const std::vector<float> src = mixed_floats(4 * 50 * 9, 256, 111);
  for (int mode : {0, 1, 2, 9}) {
    std::vector<Vxa8u> a(4 * 50 * 9, 1), b(4 * 50 * 9, 1);
    for (int pad : {0, 1}) {
      // Both passes keep steps of 50 pixels. At width 50 the rows are contiguous, and at width 49
      // one pixel per row is a gap. Whole buffers are compared, so gaps and fourth channels have
      // to agree too.
      const int w = 50 - pad, h = 9;
      ASSERT_EQ(qd_vxaiConvert_32f8u_AC4R(src.data(), 800, a.data(), 200, VxaiSize{w, h}, mode), 0);
      ASSERT_EQ(qe_vxaiConvert_32f8u_AC4R(src.data(), 800, b.data(), 200, VxaiSize{w, h}, mode), 0);
      EXPECT_EQ(a, b) << "mode " << mode;
    }
  }
}

// ---- MXCSR after an entry, for each starting state ----
//
// Modes 0 and 1 set the field they need; when they had to change it, the
// whole entry value comes back (flags raised meanwhile cleared), otherwise
// MXCSR stays as the conversion left it. The row kernels of modes 0 and 1
// clamp a NaN without raising the invalid flag; the AVX region converter of
// the qe four-channel entry leaves the flags its comparisons raise. Other
// modes: the same around round toward zero, with the finishing kernel's own
// rule inside.

struct ImageData {
  float px[4];  // one pixel
  // These are the flags that converting px is expected to add, by path: the row kernels, the
  // region converter and the finishing kernels. Editing px means working them out again.
  uint32_t raisedRow, raisedRegion, raisedFin;
};
const ImageData kImgDirty{{1.25f, kNaN, 2.0f, kNaN}, kPE, kIE | kPE, kIE | kPE};
// Whole numbers convert exactly in modes 0 and 1, so nothing is raised there. The finishing path
// adds one half first, so 2.0 becomes 2.5, and truncating that raises the precision flag.
const ImageData kImgClean{{2.0f, 3.0f, -4.0f, 5.0f}, 0, 0, kPE};

// The value names what a finishing kernel does after its conversion: leave the flags, reload MXCSR
// when it raised invalid itself, or reload when the rounding field or the invalid flag differs
// from its starting state.
enum class FinRule { Plain, WithdrawInvalid, HalfAwayVector };

uint32_t expect_entry(uint32_t e, int mode, const ImageData& d, FinRule fin, bool region) {
  const bool byMode = mode == 0 || mode == 1;
  const uint32_t want = mode == 1 ? 0 : kRcZero;
  const uint32_t m1 = (e & kRc) != want ? ((e & ~kRc) | want) : e;
  // Once an entry had to change the rounding field, the restore hides whatever happened inside, so
  // the data and the kernel rule no longer matter. Past this point m1 equals e.
  if ((e & kRc) != want) return e;
  const uint32_t x = m1 | (byMode ? (region ? d.raisedRegion : d.raisedRow) : d.raisedFin);
  if (byMode || fin == FinRule::Plain) return x;
  // Reloading drops every flag raised since the kernel began, precision included, and also clears
  // denormals-are-zero. Starting from kDefault | kRcZero, the dirty pixel in mode 2 ends at that
  // same value, but with invalid already set the precision flag is added.
  if (fin == FinRule::WithdrawInvalid) return (!(m1 & kIE) && (x & kIE)) ? (m1 & ~kDAZ) : x;
  // x differs from m1 in flag bits alone, because nothing but invalid and precision is combined
  // in. The rounding part of this test therefore does not fire here, and a newly raised invalid
  // flag decides.
  return ((x ^ m1) & (kRc | kIE)) ? (m1 & ~kDAZ) : x;
}

template <class D, class F>
void image_mxcsr_table(const std::vector<Member<F>>& ms, int channels, FinRule fin) {
  for (const auto& m : ms) {
    if (!level_supported(m.level)) continue;
    for (const ImageData* d : {&kImgDirty, &kImgClean})
      for (int mode : {0, 1, 2, 100})
        for (uint32_t e : mxcsr_start_states()) {
          D out[4] = {};
          uint32_t got;
          {
            CsrScope s(e);
            // One pixel (one-channel: its first three values as a 3-pixel row).
            const int w = channels == 4 ? 1 : 3;
            // The one-channel form reads three values so that the NaN at index 1 is converted
            // while the fourth value stays out, as it does in the four-channel form.
            EXPECT_EQ(m.fn(d->px, 16, out, 16, VxaiSize{w, 1}, mode), vxaStsNoErr);
            got = csr();
          }
          // The level name selects the expected flags, since the region converter raises invalid
          // on a NaN where the row kernels do not.
          const bool region = channels == 4 && std::string(m.level) == "qe";
          EXPECT_EQ(got, expect_entry(e, mode, *d, fin, region))
              << m.level << std::hex << " entry=" << e << std::dec << " mode=" << mode;
        }
  }
}

void all_image_tables() {
  // Each entry is paired with the rule of its own finishing kernel. A change in how a kernel
  // cleans up its flags has to be matched here or in expect_entry.
  image_mxcsr_table<Vxa8u>(VXA_CVT_M3(vxaiConvert_32f8u_C1R), 1, FinRule::HalfAwayVector);
  image_mxcsr_table<Vxa8u>(VXA_CVT_M4(vxaiConvert_32f8u_AC4R), 4, FinRule::Plain);
  image_mxcsr_table<Vxa16u>(VXA_CVT_M3(vxaiConvert_32f16u_AC4R), 4, FinRule::Plain);
  image_mxcsr_table<Vxa16s>(VXA_CVT_M3(vxaiConvert_32f16s_AC4R), 4, FinRule::WithdrawInvalid);
}

TEST(ConvertMxcsr, ImageEntries) { all_image_tables(); }

TEST(ConvertMxcsr, ImageEntriesFromThreads) {
  // MXCSR belongs to each thread, so the four runs must not affect one another. State kept in a
  // shared variable by an entry could show up as a wrong final value.
  std::vector<std::thread> ts;
  for (int i = 0; i < 4; ++i) ts.emplace_back(all_image_tables);
  for (auto& t : ts) t.join();
}

// The AVX finishers and the region converter leave MXCSR alone: only the
// flags the data raises are added.
TEST(ConvertMxcsr, AvxFinishersTouchNothing) {
  if (!level_supported("qe")) GTEST_SKIP();
  for (uint32_t e : mxcsr_start_states()) {
    CsrScope s(e);
    Vxa8u o[4] = {};
    qe_ownvxasCnvrtFin_32f8uA_AVX(kImgClean.px, o, 4);
    // Adding one half makes even whole numbers inexact, so precision is the one flag expected from
    // these values.
    EXPECT_EQ(csr(), e | kPE);
    // Two 16-bit results exactly fill the four bytes of o. The inputs are 1.25 and a NaN, so
    // precision and invalid are both raised, and flags stay set until something clears them.
    qe_ownvxasCnvrtFin_32f16s_AVX(kImgDirty.px, reinterpret_cast<Vxa16s*>(o), 2);
    EXPECT_EQ(csr(), e | kPE | kIE);
  }
}

}  // namespace

namespace {

// Source and destination blocks of exactly the described size: under the
// sanitizer build any access past either end is reported.
TEST(ConvertBounds, KernelsStayInsideExactBuffers) {
  CsrScope s(kDefault);
  for (int n = 1; n <= 70; ++n) {
    const int n4 = n * 4;
    // The fills are chosen to give one answer on all paths that write b and b4: 1.5 becomes 2 to
    // nearest even and half away alike, and 2.5 becomes 2 to nearest even.
    std::vector<float> f(n, 1.5f), f4(n4, 2.5f);
    std::vector<double> dd(n, 3.5);
    std::vector<Vxa8u> b(n), b4(n4);
    std::vector<Vxa16s> w(n), w4(n4);
    std::vector<Vxa16u> h(n, 0x3C00);
    std::vector<Vxa32s> i(n);
    std::vector<Vxa32f> o(n);
    for_members(VXA_CVT_M4(ownvxasCnvrt_32f8u_Sfs), [&](auto& m) { m.fn(f.data(), b.data(), n, 1, 0); });
    for_members(VXA_CVT_M4(ownvxasCnvrtFin_32f16s_Sfs), [&](auto& m) { m.fn(f.data(), w.data(), n, 1); });
    for_members(VXA_CVT_M3(ownvxasCnvrt_64f32s_Sfs), [&](auto& m) { m.fn(dd.data(), i.data(), n, 0, 0); });
    for_members(VXA_CVT_M3(owniConvert_32f8u_AC4_QA), [&](auto& m) { m.fn(f4.data(), b4.data(), Vxa32u(n4)); });
    for_members(VXA_CVT_M3(owniConvertFin_32f16s_AC4), [&](auto& m) { m.fn(f4.data(), w4.data(), n4); });
    std::vector<Vxa8u> src8(n, 7);
    // Streaming is requested on a destination of exactly n values, so neither an alignment step
    // nor the tail may store beyond it.
    for_members(VXA_CVT_M3(owniConvert_8u16s_QA), [&](auto& m) { m.fn(src8.data(), w.data(), Vxa32u(n), 1); });
    // This call overwrites dd with the integers in i, so it has to come after the 64f to 32s
    // conversion that reads dd.
    for_members(VXA_CVT_M3(ownvxasCnvrt_32s64f), [&](auto& m) { m.fn(i.data(), dd.data(), n); });
    if (level_supported("qe")) {
      qe_ownvxasCnvrtFin_32f8u_AVX(f.data(), b.data(), n);
      qe_ownvxasCnvrtFin_32f16sA_AVX(f4.data(), w4.data(), n4);
      qe_ownvxasCnvrt_16f32f(h.data(), o.data(), n);
      qe_owniConvert_32f8uA_AVX(f4.data(), n4 * 4, b4.data(), n4, VxaiSize{n, 1}, 4);
    }
    EXPECT_EQ(b[n - 1], 2);
    // The last element, n4 - 1, is a fourth channel that is not written, so the check looks at the
    // final colour value one place before it.
    EXPECT_EQ(b4[n4 - 2], 2);
  }
}

}  // namespace
