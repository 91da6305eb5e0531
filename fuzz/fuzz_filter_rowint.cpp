// Integer-image row filters (8u, 16u, 16s; C1, C3, C4, AC4) at every level
// member, and the exported buffered kernels of the SSE levels: statuses in the
// documented check order, nothing written on an error, and on success every
// computed sample against the exact convolution rounded by the rule of the
// path the band takes (the data are on a grid where every float sum is
// exact), the destination alpha of AC4 kept and nothing around the region
// moved. Regions may start at any byte address.
#include <algorithm>
#include <cmath>
#include <random>

#include "fuzz_image.h"
#include "vxakit/filter_rowint.h"

using namespace vxafuzz;

namespace {

constexpr int kCh[4] = {1, 3, 4, 4};
constexpr int kComputed[4] = {1, 3, 4, 3};

template <class T>
using EntryFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, const Vxa32f*, int, int);
template <class T>
using KernelFn = int (*)(const T*, int, T*, int, int, int, const Vxa32f*, int, Vxa32f*);

#define VXF_ROWINT_TABLES(T, t)                                                              \
  const EntryFn<T> entries_##t[4][5] = {VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow32f_##t##_C1R), \
                                        VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow32f_##t##_C3R), \
                                        VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow32f_##t##_C4R), \
                                        VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow32f_##t##_AC4R)}; \
  const KernelFn<T> kernels_##t[4][5] = {                                                     \
      VXF_MEMBERS(1, 0, 1, 1, 0, owniFilterRow32f_##t##_C1R),                                 \
      VXF_MEMBERS(1, 0, 1, 1, 0, owniFilterRow32f_##t##_C3R),                                 \
      VXF_MEMBERS(1, 0, 1, 1, 0, owniFilterRow32f_##t##_C4R),                                 \
      VXF_MEMBERS(1, 0, 1, 1, 0, owniFilterRow32f_##t##_AC4R)};
VXF_ROWINT_TABLES(Vxa8u, 8u)
VXF_ROWINT_TABLES(Vxa16u, 16u)
VXF_ROWINT_TABLES(Vxa16s, 16s)
#undef VXF_ROWINT_TABLES

template <class T>
struct Tables;
template <>
struct Tables<Vxa8u> {
  static const EntryFn<Vxa8u> (&entries())[4][5] { return entries_8u; }
  static const KernelFn<Vxa8u> (&kernels())[4][5] { return kernels_8u; }
};
template <>
struct Tables<Vxa16u> {
  static const EntryFn<Vxa16u> (&entries())[4][5] { return entries_16u; }
  static const KernelFn<Vxa16u> (&kernels())[4][5] { return kernels_16u; }
};
template <>
struct Tables<Vxa16s> {
  static const EntryFn<Vxa16s> (&entries())[4][5] { return entries_16s; }
  static const KernelFn<Vxa16s> (&kernels())[4][5] { return kernels_16s; }
};

template <class T>
T round_rule(double v, bool away) {
  const double lo = double(std::numeric_limits<T>::min()), hi = double(std::numeric_limits<T>::max());
  const double r = away ? std::round(v) : std::nearbyint(v);
  return T(std::clamp(r, lo, hi));
}

int pick_taps(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return fdp.ConsumeIntegralInRange<int>(-2, 0);
    case 1: return fdp.ConsumeBool() ? INT32_MAX : fdp.ConsumeIntegral<int32_t>();
    case 2: return fdp.ConsumeIntegralInRange<int>(18, 24);
    default: return fdp.ConsumeIntegralInRange<int>(1, 17);
  }
}

// Taps on a grid of 1/8 (8u) or 1/4 (16 bits) within [-2, 2]: every partial
// sum of the products is exact in float, whatever the order.
template <class T>
float grid_tap(std::mt19937& gen) {
  const int q = sizeof(T) == 1 ? 8 : 4;
  return float(int(gen() % uint32_t(4 * q + 1)) - 2 * q) / float(q);
}

template <class T>
void entry_case(FuzzedDataProvider& fdp, int layout, int levelId) {
  const EntryFn<T> fn = Tables<T>::entries()[layout][levelId];
  const int ch = kCh[layout];
  const int64_t ps = int64_t(ch) * int64_t(sizeof(T));
  const VxaiSize roi{pick_side(fdp, 40, 200), pick_side(fdp, 20, 100)};
  const int k = pick_taps(fdp);
  const int reach = k > 0 && k < 1000 ? k : 1;
  const int anchor = fdp.ConsumeIntegralInRange<int>(0, 7) == 0
                         ? fdp.ConsumeIntegralInRange<int>(-5, reach + 5)
                         : fdp.ConsumeIntegralInRange<int>(0, reach - 1);
  const int64_t w = roi.width, h = roi.height;
  const int64_t before = std::max<int64_t>(0, int64_t(reach) - 1 - anchor);
  const int64_t after = std::max<int64_t>(0, anchor);
  const int64_t minSrc = (w + int64_t(k) - 1) * ps;
  const int32_t ss = pick_img_step(fdp, (before + w + after) * ps);
  const int32_t ds = pick_img_step(fdp, w * ps);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullKernel = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  pick_threads(fdp);
  std::mt19937 gen(fdp.ConsumeIntegral<uint32_t>());

  VxaStatus want = vxaStsNoErr;
  if (nullSrc || nullDst || nullKernel)
    want = vxaStsNullPtrErr;
  else if (w < 1 || h < 1 || k < 1)
    want = vxaStsSizeErr;
  else if (ss < minSrc || ds < w * ps)
    want = vxaStsStepErr;

  Image src, dst, ker;
  src.make((before + w + after) * ps, h, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(w * ps, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  ker.make(int64_t(reach) * 4, 1, int64_t(reach) * 4, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  if (want == vxaStsNoErr && (!src.ok || !dst.ok || !ker.ok || k != reach)) return;
  // Rows are read where the described addressing puts them: whole samples
  // for 16 bits. A source that does not hold them all is not a call to make.
  const int64_t sRow = sizeof(T) == 1 ? ss : (ss >> 1) * 2;
  const int64_t dRow = sizeof(T) == 1 ? ds : (ds >> 1) * 2;
  if (want == vxaStsNoErr && (sRow < 0 || dRow < 0)) return;
  if (want == vxaStsNoErr && w * h * ch * int64_t(reach) > 2000000) return;
  if (src.ok)
    for (int64_t y = 0; y < src.height; ++y)
      for (int64_t b = 0; b + int64_t(sizeof(T)) <= src.rowBytes; b += sizeof(T))
        st<T>(src.row(y) + b, T(gen()));
  if (ker.ok)
    for (int j = 0; j < reach; ++j) st<float>(ker.data() + 4 * j, grid_tap<T>(gen));
  const uint8_t* region = src.ok ? src.row(0) + before * ps : src.data();
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  const std::vector<uint8_t> kerBefore = ker.blk.snapshot();
  Expect e(dst);
  const VxaStatus got =
      fn(nullSrc ? nullptr : reinterpret_cast<const T*>(region), ss,
         nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi,
         nullKernel ? nullptr : reinterpret_cast<const float*>(ker.data()), k, anchor);
  VXA_FUZZ_CHECK(got == want);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  VXA_FUZZ_CHECK(ker.blk.same_as(kerBefore));
  if (got != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  // The AVX level rounds halves away from zero on bands of 8 pixels or more
  // (the scratch block is small enough here always to be granted).
  const bool away = levelId == 4 && w >= 8;
  const float* K = reinterpret_cast<const float*>(ker.data());
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < kComputed[layout]; ++c) {
        double s = 0;
        for (int i = 0; i < k; ++i) {
          const uint8_t* p = region + y * sRow + ((x + anchor - i) * ch + c) * int64_t(sizeof(T));
          s += double(ld<float>(reinterpret_cast<const uint8_t*>(K + i))) * double(ld<T>(p));
        }
        e.put<T>(dst.data() + y * dRow + (x * ch + c) * int64_t(sizeof(T)), round_rule<T>(s, away));
      }
  VXA_FUZZ_CHECK(e.matches());
}

// The exported kernels on rows that hold what they read.
template <class T>
void kernel_case(FuzzedDataProvider& fdp, int layout, int levelId) {
  const KernelFn<T> fn = Tables<T>::kernels()[layout][levelId];
  const int ch = kCh[layout];
  const int64_t ps = int64_t(ch) * int64_t(sizeof(T));
  const int w = fdp.ConsumeIntegralInRange<int>(1, 60);
  const int h = fdp.ConsumeIntegralInRange<int>(0, 6);
  const int k = fdp.ConsumeIntegralInRange<int>(0, 20);
  const int reach = std::max(k, 1);
  const int64_t rowBytes = (int64_t(w) + reach - 1) * ps;
  const int32_t ss = int32_t(rowBytes + fdp.ConsumeIntegralInRange<int>(0, 9));
  const int32_t ds = int32_t(w * ps + fdp.ConsumeIntegralInRange<int>(0, 9));
  const bool withSlice = fdp.ConsumeIntegralInRange<int>(0, 15) != 0;
  std::mt19937 gen(fdp.ConsumeIntegral<uint32_t>());
  Image src, dst, ker;
  src.make(rowBytes, std::max(h, 1), ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(w * ps, std::max(h, 1), ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  ker.make(int64_t(reach) * 4, 1, int64_t(reach) * 4, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  if (!src.ok || !dst.ok || !ker.ok) return;
  for (int64_t y = 0; y < src.height; ++y)
    for (int64_t b = 0; b + int64_t(sizeof(T)) <= src.rowBytes; b += sizeof(T))
      st<T>(src.row(y) + b, T(gen()));
  for (int j = 0; j < reach; ++j) st<float>(ker.data() + 4 * j, grid_tap<T>(gen));
  std::vector<float> slice(size_t(4 * reach + 8), 3.0f);
  float* sl = slice.data() + ((4 - reinterpret_cast<uintptr_t>(slice.data()) / 4 % 4) % 4);
  const float* last = reinterpret_cast<const float*>(ker.data()) + (reach - 1);
  Expect e(dst);
  const int r = fn(reinterpret_cast<const T*>(src.data()), ss, reinterpret_cast<T*>(dst.data()), ds,
                   w, h, last, k, withSlice ? sl : nullptr);
  if (k < 3 || w < 16 || !withSlice) {
    VXA_FUZZ_CHECK(r == 0);
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  bool declined = false;
  for (int y = 0; y < h && !declined; ++y) {
    const uint8_t* row = src.row(y);
    if (sizeof(T) == 2 && ch < 4 && (reinterpret_cast<uintptr_t>(row) & 1)) {
      declined = true;
      break;
    }
    for (int64_t s = 0; s < int64_t(w) * ch; ++s) {
      if (layout == 3 && s % 4 == 3) continue;
      double v = 0;
      for (int i = 0; i < k; ++i)
        v += double(ld<float>(reinterpret_cast<const uint8_t*>(last - i))) *
             double(ld<T>(row + (s + int64_t(i) * ch) * int64_t(sizeof(T))));
      e.put<T>(dst.row(y) + s * int64_t(sizeof(T)), round_rule<T>(v, false));
    }
  }
  VXA_FUZZ_CHECK(r == (declined ? 0 : 1));
  VXA_FUZZ_CHECK(e.matches());
}

template <class T>
void one_case(FuzzedDataProvider& fdp, bool kernel, int layout, int levelId) {
  if (kernel)
    kernel_case<T>(fdp, layout, levelId == 4 ? 3 : levelId);
  else
    entry_case<T>(fdp, layout, levelId);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  const int which = fdp.ConsumeIntegralInRange<int>(0, 23);
  int levelId = fdp.ConsumeIntegralInRange<int>(0, 3);
  levelId = levelId == 1 ? 2 : levelId == 0 ? 0 : levelId + 1;  // 0, 2, 3, 4
  const bool kernel = which >= 12;
  const int type = (which % 12) / 4, layout = which & 3;
  if (type == 0) one_case<Vxa8u>(fdp, kernel, layout, levelId);
  if (type == 1) one_case<Vxa16u>(fdp, kernel, layout, levelId);
  if (type == 2) one_case<Vxa16s>(fdp, kernel, layout, levelId);
  vxaSetNumThreads(1);
  return 0;
}
