// Integer column filters with float kernels at every level member, type and
// layout: statuses in the documented check order, nothing written on an
// error, the source never written, and on success the region against the
// path, addition order and rounding each level is described to use (bit for
// bit), the destination alpha of AC4 kept and nothing around the region moved.
// Kernels may hold huge, infinite and NaN taps. The exported 16-bit kernels
// are also called alone, with any taps.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "fuzz_image.h"
#include "support/filter_colint_ref.h"

using namespace vxafuzz;
namespace ref = vxatest::colint;

namespace {

int pick_taps(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return fdp.ConsumeIntegralInRange<int>(-2, 0);
    case 1: return fdp.ConsumeBool() ? INT32_MAX : fdp.ConsumeIntegral<int32_t>();
    case 2: return fdp.ConsumeIntegralInRange<int>(18, 40);
    default: return fdp.ConsumeIntegralInRange<int>(1, 17);
  }
}

// A tap of the given sign: huge (2^31 up to the float maximum), infinite,
// or `plain` with that sign.
float extreme_tap(std::mt19937& gen, float sign, float plain) {
  switch (gen() % 4) {
    case 0: return sign * std::ldexp(1.0f + float(gen() % 1024) / 1024.0f, 31 + int(gen() % 97));
    case 1: return sign * INFINITY;
    default: return sign * std::fabs(plain);
  }
}

bool level_runs(int id) {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  const VxaCpuFeatureMask needs[5] = {0x8, 0x18, 0x18, 0x58, 0x358};
  return (f & needs[id]) == needs[id];
}

template <class T>
void filter_case(FuzzedDataProvider& fdp, int layout) {
  static const int kLevels[4] = {0, 2, 3, 4};
  const int level = kLevels[fdp.ConsumeIntegralInRange<int>(0, 3)];
  if (!level_runs(level)) return;
  const ref::Entry<T> fn = ref::member_of<T>(level, layout);
  const int nc = ref::channels(layout);
  const int64_t es = sizeof(T);
  const VxaiSize roi{pick_side(fdp, 40, 300), pick_side(fdp, 30, 140)};
  const int k = pick_taps(fdp);
  const int reach = k > 0 && k < 1000 ? k : 1;
  const int anchor = fdp.ConsumeIntegralInRange<int>(0, 5) == 0
                         ? fdp.ConsumeIntegralInRange<int>(-6, reach + 6)
                         : fdp.ConsumeIntegralInRange<int>(0, reach - 1);
  const int64_t w = roi.width, h = roi.height, V = w * nc;
  const int64_t before = std::max<int64_t>(0, int64_t(reach) - 1 - anchor);
  const int64_t after = std::max<int64_t>(0, anchor);
  const int32_t ss = pick_img_step(fdp, V * es), ds = pick_img_step(fdp, V * es);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullKernel = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const int threads = pick_threads(fdp);
  std::mt19937 gen(fdp.ConsumeIntegral<uint32_t>());
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 4);

  VxaStatus want = vxaStsNoErr;
  if ((layout == ref::C3 || layout == ref::C4) && w < 1) want = vxaStsSizeErr;
  else if (nullSrc || nullDst || nullKernel) want = vxaStsNullPtrErr;
  else if (w < 1 || h < 1 || k < 1) want = vxaStsSizeErr;
  else if (ss < V * es || ds < V * es) want = vxaStsStepErr;

  Image src, dst, ker;
  src.make(V * es, before + h + after, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(V * es, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  ker.make(int64_t(reach) * 4, 1, int64_t(reach) * 4, fdp, 4 * fdp.ConsumeIntegralInRange<int>(0, 3));
  if (want == vxaStsNoErr && (!src.ok || !dst.ok || !ker.ok || k != reach)) return;
  if (want == vxaStsNoErr && V * h * int64_t(reach) > 2000000) return;
  // Kernels: plain, quarters (exact halves are frequent), two large opposite
  // taps (the grouping of the sums shows in the results), huge (saturation),
  // or extreme: taps beyond 2^31 and infinite ones of either sign, now and
  // then a NaN, among plain ones (sums out of every range, infinite or not
  // a number).
  if (ker.ok)
    for (int j = 0; j < reach; ++j) {
      float c = std::ldexp(float(int32_t(gen() % (1u << 24)) - (1 << 23)), -23);
      if (kind == 1) c = float(int(gen() % 11) - 4) * 0.25f;
      if (kind == 3) c *= 70000.0f;
      if (kind == 4) c = extreme_tap(gen, gen() % 2 ? 1.0f : -1.0f, c);
      st<float>(ker.data() + 4 * j, c);
    }
  if (kind == 4 && ker.ok && gen() % 6 == 0) st<float>(ker.data() + 4 * int(gen() % reach), std::nanf(""));
  if (kind == 2 && ker.ok && reach >= 2) {
    const float big = (1.0f + float(gen() % 1000) / 1000.0f) * (es == 1 ? 30000.0f : 5000.0f);
    st<float>(ker.data() + 4 * int(gen() % reach), big);
    st<float>(ker.data() + 4 * int(gen() % reach), -big);
  }
  const uint8_t* region = src.ok ? src.row(before) : src.data();
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus got = fn(nullSrc ? nullptr : reinterpret_cast<const T*>(region), ss,
                           nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi,
                           nullKernel ? nullptr : reinterpret_cast<const float*>(ker.data()), k,
                           anchor);
  VXA_FUZZ_CHECK(got == want);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  if (got != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  // Odd 16-bit steps: rows move by whole elements while band starts move by
  // bytes; the result is only described for one band.
  if (es == 2 && ((ss | ds) & 1) && threads > 1) return;
  // The reference on flat copies placed at the same address modulo 16 (the
  // 16-bit buffered kernels split rows by address).
  const int rowMin = anchor - reach + 1 < 0 ? anchor - reach + 1 : 0;
  const int rowMax = int(std::max<int64_t>(h - 1, h - 1 + anchor));
  const int guard = 48;
  const ptrdiff_t rowBytesSrc = es == 1 ? ss : ptrdiff_t(ss >> 1) * 2;
  const ptrdiff_t lift = ptrdiff_t(-rowMin) * rowBytesSrc + guard;
  const int off = int((reinterpret_cast<uintptr_t>(region) - uintptr_t(lift)) & 15);
  ref::Image<T> rs(int(V), rowMin, rowMax, ss, off, guard), rd(int(V), 0, int(h) - 1, ds, 0);
  const auto at_src = [&](int x, int r) { return region + r * rowBytesSrc + x * es; };
  const ptrdiff_t rowBytesDst = es == 1 ? ds : ptrdiff_t(ds >> 1) * 2;
  for (int r = rowMin; r <= rowMax; ++r)
    for (int x = 0; x < V; ++x) rs.put(x, r, ld<T>(at_src(x, r)));
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < V; ++x) rd.put(x, r, e.get<T>(dst.data() + r * rowBytesDst + x * es));
  std::vector<float> K(static_cast<size_t>(reach));
  for (int j = 0; j < reach; ++j) K[size_t(j)] = ld<float>(ker.data() + 4 * j);
  ref::reference(ref::Call{level, layout, int(w), int(h), K, anchor, true}, rs, rd);
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < V; ++x) e.put<T>(dst.data() + r * rowBytesDst + x * es, rd.get(x, r));
  VXA_FUZZ_CHECK(e.matches());
}

template <class T>
using Kernel16 = int (*)(const T*, int, T*, int, int, int, const Vxa32f*, int, Vxa32f*);

template <class T>
Kernel16<T> kernel16(int level, bool ac4) {
  if constexpr (std::is_same_v<T, Vxa16u>) {
    static const Kernel16<T> k[5][2] = {
        {&qa_owniFilterColumn32f_16u_C1R, &qa_owniFilterColumn32f_16u_AC4R}, {nullptr, nullptr},
        {&qc_owniFilterColumn32f_16u_C1R, &qc_owniFilterColumn32f_16u_AC4R},
        {&qd_owniFilterColumn32f_16u_C1R, &qd_owniFilterColumn32f_16u_AC4R},
        {&qe_owniFilterColumn32f_16u_C1R, &qe_owniFilterColumn32f_16u_AC4R}};
    return k[level][ac4 ? 1 : 0];
  } else {
    static const Kernel16<T> k[5][2] = {
        {&qa_owniFilterColumn32f_16s_C1R, &qa_owniFilterColumn32f_16s_AC4R}, {nullptr, nullptr},
        {&qc_owniFilterColumn32f_16s_C1R, &qc_owniFilterColumn32f_16s_AC4R},
        {&qd_owniFilterColumn32f_16s_C1R, &qd_owniFilterColumn32f_16s_AC4R},
        {&qe_owniFilterColumn32f_16s_C1R, &qe_owniFilterColumn32f_16s_AC4R}};
    return k[level][ac4 ? 1 : 0];
  }
}

// The exported 16-bit kernels alone, with any taps (also those the band
// workers keep from them), on rows at any address. Quarter taps within
// [-2, 2] keep every sum of up to 20 rows exact in float, whatever the
// order; extreme kernels (taps of one sign, some beyond 2^31 or infinite,
// now and then a NaN, over samples of one sign) give sums that are exact,
// out of range or not a number whatever the order. Results: the sum rounded
// to even and saturated, a NaN sum the type's smallest value.
template <class T>
void kernel_case(FuzzedDataProvider& fdp, bool ac4) {
  static const int kLevels[4] = {0, 2, 3, 4};
  const int level = kLevels[fdp.ConsumeIntegralInRange<int>(0, 3)];
  if (!level_runs(level)) return;
  const Kernel16<T> fn = kernel16<T>(level, ac4);
  const int rowLen = ac4 ? 4 * fdp.ConsumeIntegralInRange<int>(0, 24) : fdp.ConsumeIntegralInRange<int>(0, 90);
  const int h = fdp.ConsumeIntegralInRange<int>(0, 5);
  const int k = fdp.ConsumeIntegralInRange<int>(0, 20);
  const int reach = std::max(k, 1);
  const int32_t ss = int32_t(2 * rowLen + fdp.ConsumeIntegralInRange<int>(0, 11));
  const int32_t ds = int32_t(2 * rowLen + fdp.ConsumeIntegralInRange<int>(0, 11));
  const bool extreme = fdp.ConsumeIntegralInRange<int>(0, 2) == 0;
  const float tapSign = fdp.ConsumeBool() ? -1.0f : 1.0f;
  const bool negative = std::is_signed_v<T> && fdp.ConsumeBool();
  std::mt19937 gen(fdp.ConsumeIntegral<uint32_t>());
  // Rows move by the step halved to whole elements.
  const int64_t sRow = (ss >> 1) * 2, dRow = (ds >> 1) * 2;
  const int64_t values = std::max(rowLen, 1);
  Image src, dst;
  src.make(values * 2, std::max(h, 1) + reach - 1, sRow, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(values * 2, std::max(h, 1), dRow, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  if (!src.ok || !dst.ok) return;
  for (size_t i = 0; i < src.blk.bytes; ++i) {
    uint8_t b = uint8_t(gen());
    if (extreme && std::is_signed_v<T>) b = negative ? uint8_t(b | 0x80) : uint8_t(b & 0x7F);
    src.blk.alloc[i] = b;
  }
  std::vector<float> K(static_cast<size_t>(reach));
  for (float& t : K) t = float(int(gen() % 17) - 8) * 0.25f;
  if (extreme) {
    for (float& t : K) t = extreme_tap(gen, tapSign, t);
    if (gen() % 6 == 0) K[gen() % uint32_t(reach)] = std::nanf("");
  }
  std::vector<float> buffer(size_t(4 * reach + values + 8));
  float* slice = buffer.data() + (4 - reinterpret_cast<uintptr_t>(buffer.data()) / 4 % 4) % 4;
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  Expect e(dst);
  const int r = fn(reinterpret_cast<const T*>(src.data()), ss, reinterpret_cast<T*>(dst.data()), ds,
                   rowLen, h, K.data() + (reach - 1), k, slice);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  VXA_FUZZ_CHECK(r == (k < 3 ? 0 : 1));
  if (k >= 3)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < rowLen; ++x) {
        if (ac4 && x % 4 == 3) continue;
        double s = 0;
        bool nan = false;
        for (int i = 0; i < k; ++i) {
          const double v = double(ld<T>(src.row(y + i) + int64_t(x) * 2));
          const float t = K[size_t(k - 1 - i)];
          if (std::isnan(t) || (std::isinf(t) && v == 0)) nan = true;
          else s += double(t) * v;
        }
        const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
        const T want = nan ? std::numeric_limits<T>::min() : T(std::clamp(std::nearbyint(s), lo, hi));
        e.put<T>(dst.row(y) + int64_t(x) * 2, want);
      }
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int which = fdp.ConsumeIntegralInRange<int>(0, 15);
  if (which < 4) filter_case<Vxa8u>(fdp, which & 3);
  else if (which < 8) filter_case<Vxa16u>(fdp, which & 3);
  else if (which < 12) filter_case<Vxa16s>(fdp, which & 3);
  else if (which < 14) kernel_case<Vxa16u>(fdp, which & 1);
  else kernel_case<Vxa16s>(fdp, which & 1);
  vxaSetNumThreads(1);
  return 0;
}
