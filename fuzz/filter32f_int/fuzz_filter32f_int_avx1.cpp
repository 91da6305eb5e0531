// The AVX one-channel drivers of the integer-image convolution and their
// table entries, called directly: sources of exactly the window rows'
// extent, scratch rows of exactly w elements, any kernel size (below 1 too),
// any band height, byte steps that are not a multiple of the element size.
//
// Every destination pixel must be the finisher's value of the sum that the
// zone trees give, the scratch row must hold the sums of the last row bit
// for bit, and nothing else may change; a kernel size below 1 changes
// nothing at all.
#include <cmath>
#include <iterator>

#include "filter/conv_int/avx1_entries.h"
#include "fuzz_image.h"
#include "support/filter32f_int_avx1_ref.h"

using namespace vxafuzz;
using namespace vxatest::f32i_avx1;

namespace {

template <class S, class D, class A>
using Tap = void (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, int, VxaiSize, int, A*);

float pick_coef(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return pick_value<float>(fdp, true);
    case 1: return fdp.ConsumeFloatingPoint<float>();
    case 2: return 0.5f;
    case 3: return float(fdp.ConsumeIntegralInRange<int>(-12, 12)) * 0.25f;
    default: return float(fdp.ConsumeIntegralInRange<int32_t>(-1 << 20, 1 << 20)) * 0x1p-20f;
  }
}

template <class A>
bool same_sum(A a, A b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// entry: null for the driver, else the table entry called with `flag`.
template <class S, class D, class A>
void run(FuzzedDataProvider& fdp, Driver<S, D, A> drv, Tap<S, D, A> entry, int n) {
  constexpr int64_t es = sizeof(S), ed = sizeof(D);
  // Now and then rows of several strips.
  const int w = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 700)
                                                            : fdp.ConsumeIntegralInRange<int>(1, 40);
  int h = fdp.ConsumeIntegralInRange<int>(-2, 5);
  int kw = entry ? n : fdp.ConsumeIntegralInRange<int>(-1, 20);
  // Kernel heights below 1 only for the drivers (the entries have kh >= 1).
  int kh = fdp.ConsumeIntegralInRange<int>(entry ? 1 : -1, 4);
  if (!entry && fdp.ConsumeIntegralInRange<int>(0, 15) == 0) kw = INT32_MIN;
  const int flag = entry ? fdp.ConsumeIntegralInRange<int>(0, 2) : 1;
  const int kstep = (kw > 0 ? kw : 1) + fdp.ConsumeIntegralInRange<int>(0, 3);
  const bool sane = kw >= 1 && kh >= 1;
  // Rows read: a whole band's window rows, or one destination row's.
  const int rows = !sane ? 1 : (entry && flag == 0 ? kh : (h > 0 ? h + kh - 1 : kh));
  const int cols = w + (sane ? kw : 1) - 1;
  const int32_t srcStep = int32_t(cols * es + fdp.ConsumeIntegralInRange<int>(0, 5));
  const int64_t sE = srcStep / es;
  const int dRows = entry && flag == 0 ? 1 : (h > 0 ? h : 1);
  const int32_t dstStep = int32_t(w * ed + fdp.ConsumeIntegralInRange<int>(0, 5));
  const int64_t dE = dstStep / ed;
  Image src, dst, buf;
  src.make(cols * es, rows, sE * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  dst.make(w * ed, dRows, dE * ed, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  buf.make(w * int64_t(sizeof(A)), 1, w * int64_t(sizeof(A)), fdp, 0);
  if (!src.ok || !dst.ok || !buf.ok) return;
  std::vector<float> kernel(size_t(kstep) * size_t(kh > 0 ? kh : 1) + 1);
  for (float& k : kernel) k = pick_coef(fdp);
  const float* kLast = kernel.data() + (kernel.size() - 1);
  // Flag 0 continues sums already in the scratch row.
  std::vector<A> start(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    start[size_t(x)] = A(pick_value<float>(fdp, false));
    st<A>(buf.data() + x * int64_t(sizeof(A)), start[size_t(x)]);
  }
  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), bufBefore = buf.blk.snapshot();
  Expect e(dst);
  A* pb = reinterpret_cast<A*>(buf.data());
  if (entry)
    entry(reinterpret_cast<const S*>(src.data()), int(sE), reinterpret_cast<D*>(dst.data()), int(dE),
          {w, h}, kLast, kstep, {kw, kh}, flag, pb);
  else
    drv(reinterpret_cast<const S*>(src.data()), srcStep, {w, h}, kLast, kstep, {kw, kh},
        reinterpret_cast<D*>(dst.data()), dstStep, pb);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  const bool nothing = !sane || ((!entry || flag != 0) && h <= 0);
  if (nothing) {
    VXA_FUZZ_CHECK(e.matches());
    VXA_FUZZ_CHECK(buf.blk.same_as(bufBefore));
    return;
  }
  const int outRows = entry && flag == 0 ? 1 : h;
  std::vector<A> sums;
  for (int y = 0; y < outRows; ++y) {
    auto sv = [&](int r, int i) { return ld<S>(src.row(y + r) + int64_t(i) * es); };
    auto kc = [&](int r, int c) { return kLast[-(int64_t(r) * kstep + c)]; };
    if (entry && flag == 0) {
      // The entry's n columns on top of the sums found.
      sums = start;
      A P[8];
      for (int r = 0; r < kh; ++r)
        for (int x = 0; x < w; ++x) {
          for (int c = 0; c < n; ++c) P[c] = A(sv(r, x + c)) * A(kc(r, c));
          if constexpr (std::is_same_v<A, double>) sums[size_t(x)] = tap_tree64(n, P, false, sums[size_t(x)]);
          else sums[size_t(x)] = tap_tree(tap_zone(x, w, n), n, P, false, sums[size_t(x)]);
        }
    } else {
      sums = row_sums<A>(w, kw, kh, sv, kc);
    }
    for (int x = 0; x < w; ++x) {
      uint8_t* out = dst.row(y) + int64_t(x) * ed;
      const int64_t want = finish_any<D>(sums[size_t(x)]);
      VXA_FUZZ_CHECK(int64_t(ld<D>(out)) == want);
      e.put<D>(out, D(want));
    }
  }
  VXA_FUZZ_CHECK(e.matches());
  for (int x = 0; x < w; ++x)
    VXA_FUZZ_CHECK(same_sum(ld<A>(buf.data() + x * int64_t(sizeof(A))), sums[size_t(x)]));
}

#define SET(set)                                                                      \
  &qe_ownFilter32f_##set##_C1R_avxk, {                                                \
    &qe_ownFilter32f_##set##_C1R_K0cvt, &qe_ownFilter32f_##set##_C1R_K1,              \
        &qe_ownFilter32f_##set##_C1R_K2, &qe_ownFilter32f_##set##_C1R_K3,             \
        &qe_ownFilter32f_##set##_C1R_K4, &qe_ownFilter32f_##set##_C1R_K5,             \
        &qe_ownFilter32f_##set##_C1R_K6, &qe_ownFilter32f_##set##_C1R_K7              \
  }

template <class S, class D, class A>
struct Set {
  Driver<S, D, A> drv;
  Tap<S, D, A> taps[8];
};

template <class S, class D, class A>
void pick(FuzzedDataProvider& fdp, const Set<S, D, A>& s) {
  // Entries 1..7 directly (entry 0 is covered through kernels of 8 and 16 columns).
  const int n = fdp.ConsumeIntegralInRange<int>(0, 7);
  run<S, D, A>(fdp, s.drv, n == 0 ? nullptr : s.taps[n], n);
}

const Set<Vxa8u, Vxa8u, float> k8u = {SET(8u)};
const Set<Vxa8u, Vxa16s, float> k8u16s = {SET(8u16s)};
const Set<Vxa8s, Vxa8s, float> k8s = {SET(8s)};
const Set<Vxa8s, Vxa16s, float> k8s16s = {SET(8s16s)};
const Set<Vxa16u, Vxa16u, float> k16u = {SET(16u)};
const Set<Vxa16s, Vxa16s, float> k16s = {SET(16s)};
const Set<Vxa32s, Vxa32s, double> k32s = {SET(32s)};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  if ((f & 0x358) != 0x358) return 0;  // the features of the AVX level
  FuzzedDataProvider fdp(data, size);
  switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: pick(fdp, k8u); break;
    case 1: pick(fdp, k8u16s); break;
    case 2: pick(fdp, k8s); break;
    case 3: pick(fdp, k8s16s); break;
    case 4: pick(fdp, k16u); break;
    case 5: pick(fdp, k16s); break;
    default: pick(fdp, k32s); break;
  }
  return 0;
}
