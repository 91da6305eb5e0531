// The AVX row-filter drivers of integer images and their table entries,
// called directly: sources of exactly the rows' extent at any byte address,
// scratch rows of exactly C * w floats, any kernel size (below 1 too), any
// band height, byte steps that are not a multiple of the element size.
//
// Every destination element must be the finisher's value of the sum that
// the trees give (AC4: the destination's fourth elements unchanged), the
// scratch row must hold the sums of the last row bit for bit, and nothing
// else may change; a kernel size or width below 1 changes nothing at all.
#include <cmath>

#include "fuzz_image.h"
#include "support/filter_rowintavx_ref.h"

using namespace vxafuzz;
using namespace vxatest::rowintavx;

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

template <class T>
void run(FuzzedDataProvider& fdp, const Set<T>& s) {
  constexpr int64_t es = sizeof(T);
  const int C = s.C;
  const bool entry = fdp.ConsumeIntegralInRange<int>(0, 3) == 0;
  const int n = entry ? fdp.ConsumeIntegralInRange<int>(0, 7) : 0;
  const int flag = entry ? fdp.ConsumeIntegralInRange<int>(-1, 2) : 1;
  // Now and then rows of several strips.
  const int w = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 700)
                                                            : fdp.ConsumeIntegralInRange<int>(entry ? 1 : -1, 40);
  const int h = fdp.ConsumeIntegralInRange<int>(-2, 5);
  int K = entry ? n : fdp.ConsumeIntegralInRange<int>(-1, 40);
  if (!entry && fdp.ConsumeIntegralInRange<int>(0, 15) == 0) K = INT32_MIN;
  // What the call is to do: a driver filters h rows; an entry with a
  // non-zero flag h rows, with flag 0 (and the convert-only entry) one.
  const bool sane = w >= 1 && (entry || K >= 1);
  const int rowsDone = !sane ? 0 : (entry && (flag == 0 || n == 0)) ? 1 : (h > 0 ? h : 0);
  const int taps = entry ? (n > 0 ? n : 1) : (K >= 1 ? K : 1);
  const int64_t cols = int64_t(C) * ((w > 0 ? w : 1) + taps - 1);
  const int32_t pad = fdp.ConsumeIntegralInRange<int>(0, 5);
  // Drivers take byte steps, entries element steps (bytes for 8u).
  const int32_t srcStep = entry ? int32_t(cols + pad) : int32_t(cols * es + pad);
  const int64_t sRow = entry ? int64_t(srcStep) * es : srcStep / es * es;
  const int64_t ne = int64_t(C) * (w > 0 ? w : 1);
  const int32_t dpad = fdp.ConsumeIntegralInRange<int>(0, 5);
  const int32_t dstStep = entry ? int32_t(ne + dpad) : int32_t(ne * es + dpad);
  const int64_t dRow = entry ? int64_t(dstStep) * es : dstStep / es * es;
  const int rows = rowsDone > 0 ? rowsDone : 1;
  Image src, dst, buf;
  src.make(cols * es, rows, sRow, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  dst.make(ne * es, rows, dRow, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  buf.make(ne * 4, 1, ne * 4, fdp, 0);
  if (!src.ok || !dst.ok || !buf.ok) return;
  std::vector<float> kernel(size_t(taps) + 1);
  for (float& k : kernel) k = pick_coef(fdp);
  const float* kLast = kernel.data() + (kernel.size() - 1);
  const bool addMode = entry && flag == 0;
  for (int64_t i = 0; i < ne; ++i) st<float>(buf.data() + i * 4, pick_value<float>(fdp, addMode));
  std::vector<float> sums(static_cast<size_t>(ne));
  for (int64_t i = 0; i < ne; ++i) sums[size_t(i)] = ld<float>(buf.data() + i * 4);
  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), bufBefore = buf.blk.snapshot();
  Expect e(dst);
  if (entry)
    s.entry[n](reinterpret_cast<const T*>(src.data()), srcStep, reinterpret_cast<T*>(dst.data()), dstStep,
               {w, h}, kLast, fdp.ConsumeIntegral<int>(), flag, reinterpret_cast<float*>(buf.data()));
  else
    s.drv(reinterpret_cast<const T*>(src.data()), srcStep, {w, h}, kLast, K, reinterpret_cast<T*>(dst.data()),
          dstStep, reinterpret_cast<float*>(buf.data()));
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  if (rowsDone == 0) {
    VXA_FUZZ_CHECK(e.matches());
    VXA_FUZZ_CHECK(buf.blk.same_as(bufBefore));
    return;
  }
  for (int y = 0; y < rowsDone; ++y) {
    if (entry) {
      if (n > 0) pass<T>(C, false, n, flag == 0, src.row(y), kLast, sums.data(), w);
    } else {
      driver<T>(C, s.alpha, src.row(y), sRow, w, 1, kLast, K, e.at(dst.row(y)), dRow, sums.data());
    }
    for (int64_t i = 0; i < ne; ++i) {
      if (s.alpha && i % 4 == 3) continue;
      const uint8_t* out = dst.row(y) + i * es;
      const T want = finish(sums[size_t(i)], T());
      VXA_FUZZ_CHECK(ld<T>(out) == want);
      e.put<T>(out, want);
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
  const int type = fdp.ConsumeIntegralInRange<int>(0, 2);
  const int set = fdp.ConsumeIntegralInRange<int>(0, 3);
  if (type == 0) run<Vxa8u>(fdp, sets<Vxa8u>()[size_t(set)]);
  else if (type == 1) run<Vxa16u>(fdp, sets<Vxa16u>()[size_t(set)]);
  else run<Vxa16s>(fdp, sets<Vxa16s>()[size_t(set)]);
  return 0;
}
