// The AVX three- and four-channel drivers of the integer-image convolution,
// called directly: sources of exactly the window rows' extent, scratch rows
// of exactly C * w floats, any kernel size (below 1 too), any band height,
// byte steps that are not a multiple of the element size.
//
// Every destination element must be the finisher's value of the sum that
// the class trees give (AC4: the destination's fourth elements unchanged),
// the scratch row must hold the sums of the last row bit for bit, and
// nothing else may change; a kernel size below 1 changes nothing at all.
#include <cmath>
#include <iterator>

#include "fuzz_image.h"
#include "support/filter32f_int_avx34_ref.h"

using namespace vxafuzz;
using namespace vxatest::f32i_avx34;

namespace {

float pick_coef(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return pick_value<float>(fdp, true);
    case 1: return fdp.ConsumeFloatingPoint<float>();
    case 2: return 0.5f;
    case 3: return float(fdp.ConsumeIntegralInRange<int>(-12, 12)) * 0.25f;
    default: return float(fdp.ConsumeIntegralInRange<int32_t>(-1 << 20, 1 << 20)) * 0x1p-20f;
  }
}

bool same_sum(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

template <int C, bool Alpha, class S, class D>
void run(FuzzedDataProvider& fdp, Driver<S, D, Vxa32f> drv) {
  constexpr int64_t es = sizeof(S), ed = sizeof(D);
  // Now and then rows of several strips.
  const int w = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 400)
                                                            : fdp.ConsumeIntegralInRange<int>(1, 40);
  const int h = fdp.ConsumeIntegralInRange<int>(-2, 5);
  int kw = fdp.ConsumeIntegralInRange<int>(-1, 20);
  const int kh = fdp.ConsumeIntegralInRange<int>(-1, 4);
  if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) kw = INT32_MIN;
  const int kstep = (kw > 0 ? kw : 1) + fdp.ConsumeIntegralInRange<int>(0, 3);
  const bool sane = kw >= 1 && kh >= 1;
  const int rows = !sane ? 1 : (h > 0 ? h + kh - 1 : kh);
  const int64_t cols = int64_t(C) * (w + (sane ? kw : 1) - 1);
  const int32_t srcStep = int32_t(cols * es + fdp.ConsumeIntegralInRange<int>(0, 5));
  const int64_t sE = srcStep / es;
  const int dRows = h > 0 ? h : 1;
  const int64_t ne = int64_t(C) * w;
  const int32_t dstStep = int32_t(ne * ed + fdp.ConsumeIntegralInRange<int>(0, 5));
  const int64_t dE = dstStep / ed;
  Image src, dst, buf;
  src.make(cols * es, rows, sE * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  dst.make(ne * ed, dRows, dE * ed, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  buf.make(ne * 4, 1, ne * 4, fdp, 0);
  if (!src.ok || !dst.ok || !buf.ok) return;
  std::vector<float> kernel(size_t(kstep) * size_t(kh > 0 ? kh : 1) + 1);
  for (float& k : kernel) k = pick_coef(fdp);
  const float* kLast = kernel.data() + (kernel.size() - 1);
  for (int64_t i = 0; i < ne; ++i) st<float>(buf.data() + i * 4, pick_value<float>(fdp, false));
  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), bufBefore = buf.blk.snapshot();
  Expect e(dst);
  drv(reinterpret_cast<const S*>(src.data()), srcStep, {w, h}, kLast, kstep, {kw, kh},
      reinterpret_cast<D*>(dst.data()), dstStep, reinterpret_cast<float*>(buf.data()));
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  if (!sane || h <= 0) {
    VXA_FUZZ_CHECK(e.matches());
    VXA_FUZZ_CHECK(buf.blk.same_as(bufBefore));
    return;
  }
  std::vector<float> sums;
  for (int y = 0; y < h; ++y) {
    auto sv = [&](int r, int i) { return ld<S>(src.row(y + r) + int64_t(i) * es); };
    auto kc = [&](int r, int c) { return kLast[-(int64_t(r) * kstep + c)]; };
    sums = row_sums<C>(w, kw, kh, sv, kc);
    for (int64_t i = 0; i < ne; ++i) {
      if (Alpha && i % 4 == 3) continue;
      uint8_t* out = dst.row(y) + i * ed;
      const int64_t want = finish_any<D>(sums[size_t(i)]);
      VXA_FUZZ_CHECK(int64_t(ld<D>(out)) == want);
      e.put<D>(out, D(want));
    }
  }
  VXA_FUZZ_CHECK(e.matches());
  for (int64_t i = 0; i < ne; ++i) VXA_FUZZ_CHECK(same_sum(ld<float>(buf.data() + i * 4), sums[size_t(i)]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  if ((f & 0x358) != 0x358) return 0;  // the features of the AVX level
  FuzzedDataProvider fdp(data, size);
  switch (fdp.ConsumeIntegralInRange<int>(0, 14)) {
    case 0: run<3, false, Vxa8u, Vxa8u>(fdp, &qe_ownFilter32f_8u_C3R_avxk); break;
    case 1: run<3, false, Vxa8u, Vxa16s>(fdp, &qe_ownFilter32f_8u16s_C3R_avxk); break;
    case 2: run<3, false, Vxa8s, Vxa8s>(fdp, &qe_ownFilter32f_8s_C3R_avxk); break;
    case 3: run<3, false, Vxa8s, Vxa16s>(fdp, &qe_ownFilter32f_8s16s_C3R_avxk); break;
    case 4: run<3, false, Vxa16u, Vxa16u>(fdp, &qe_ownFilter32f_16u_C3R_avxk); break;
    case 5: run<3, false, Vxa16s, Vxa16s>(fdp, &qe_ownFilter32f_16s_C3R_avxk); break;
    case 6: run<4, false, Vxa8u, Vxa8u>(fdp, &qe_ownFilter32f_8u_C4R_avxk); break;
    case 7: run<4, true, Vxa8u, Vxa8u>(fdp, &qe_ownFilter32f_8u_AC4R_avxk); break;
    case 8: run<4, false, Vxa8u, Vxa16s>(fdp, &qe_ownFilter32f_8u16s_C4R_avxk); break;
    case 9: run<4, false, Vxa8s, Vxa8s>(fdp, &qe_ownFilter32f_8s_C4R_avxk); break;
    case 10: run<4, false, Vxa8s, Vxa16s>(fdp, &qe_ownFilter32f_8s16s_C4R_avxk); break;
    case 11: run<4, false, Vxa16u, Vxa16u>(fdp, &qe_ownFilter32f_16u_C4R_avxk); break;
    case 12: run<4, true, Vxa16u, Vxa16u>(fdp, &qe_ownFilter32f_16u_AC4R_avxk); break;
    case 13: run<4, false, Vxa16s, Vxa16s>(fdp, &qe_ownFilter32f_16s_C4R_avxk); break;
    default: run<4, true, Vxa16s, Vxa16s>(fdp, &qe_ownFilter32f_16s_AC4R_avxk); break;
  }
  return 0;
}
