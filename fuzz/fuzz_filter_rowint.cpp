// Integer-image row filters (8u, 16u, 16s; C1, C3, C4, AC4) at every level
// member, and the exported buffered kernels of the SSE levels: statuses in the
// documented check order, nothing written on an error, and on success every
// computed sample against the exact convolution rounded by the rule of the
// path the band takes (the data are on a grid where every float sum is
// exact), the destination alpha of AC4 kept and nothing around the region
// moved. Regions may start at any byte address. Now and then the kernels
// hold huge, infinite and NaN taps: sums beyond the range saturate on every
// path, and a NaN sum gives the value the path's rule names.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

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

// Extreme kernels: taps of one sign, grid magnitudes mixed with huge ones
// (2^31 up to the float maximum) and infinite ones, now and then a NaN.
// With samples of one sign too, no two products cancel: a sum is either
// exact (only grid taps meet nonzero samples) or far beyond the type's
// range (maybe infinite), or not a number (a NaN tap, or an infinite tap on
// a zero sample), whatever the order of the additions.
struct Extreme {
  bool on = false;
  float tapSign = 1.0f;
  int sampleSign = 1;  // 16s only
};

template <class T>
float extreme_tap(std::mt19937& gen, const Extreme& x) {
  const float g = std::fabs(grid_tap<T>(gen));
  switch (gen() % 5) {
    case 0: return x.tapSign * std::ldexp(1.0f + float(gen() % 1024) / 1024.0f, 31 + int(gen() % 97));
    case 1: return x.tapSign * INFINITY;
    default: return x.tapSign * g;
  }
}

template <class T>
void extreme_kernel(float* K, int k, std::mt19937& gen, const Extreme& x) {
  for (int j = 0; j < k; ++j) K[j] = extreme_tap<T>(gen, x);
  if (gen() % 6 == 0) K[gen() % uint32_t(k)] = std::nanf("");
}

// 16s samples of one sign wherever a row is read (rows moved by a halved
// odd step take their samples across the written ones and from the
// padding): the sign bit set or cleared in every byte of the block.
template <class T>
void one_sign(Image& src, const Extreme& x) {
  if (!std::is_signed_v<T> || !x.on || !src.ok) return;
  for (size_t i = 0; i < src.blk.bytes; ++i)
    src.blk.alloc[i] = uint8_t(x.sampleSign > 0 ? src.blk.alloc[i] & 0x7F : src.blk.alloc[i] | 0x80);
}

Extreme pick_extreme(FuzzedDataProvider& fdp) {
  Extreme x;
  x.on = fdp.ConsumeIntegralInRange<int>(0, 3) == 3;
  x.tapSign = fdp.ConsumeBool() ? -1.0f : 1.0f;
  x.sampleSign = fdp.ConsumeBool() ? -1 : 1;
  return x;
}

// The exact sum of taps K[i] times samples, NaN when it is not a number.
struct Exact {
  double s = 0;
  bool nan = false;
  void add(float t, double v) {
    if (std::isnan(t) || (std::isinf(t) && v == 0)) nan = true;
    else s += double(t) * v;
  }
};

// A NaN sum: the buffered kernels of the SSE levels give the type's
// smallest value, the AVX drivers what their finishers make of it (255 for
// 8u, 0 for 16u, 32767 for 16s), the direct paths 0.
template <class T>
T nan_rule(int levelId, bool kernel, bool driver) {
  if (levelId == 4 && driver) return std::is_same_v<T, Vxa16u> ? T(0) : std::numeric_limits<T>::max();
  if (levelId != 4 && kernel) return std::numeric_limits<T>::min();
  return T(0);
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
  const Extreme extreme = pick_extreme(fdp);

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
  one_sign<T>(src, extreme);
  if (ker.ok) {
    std::vector<float> taps(static_cast<size_t>(reach));
    for (float& t : taps) t = grid_tap<T>(gen);
    if (extreme.on) extreme_kernel<T>(taps.data(), reach, gen, extreme);
    for (int j = 0; j < reach; ++j) st<float>(ker.data() + 4 * j, taps[size_t(j)]);
  }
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
  // Which path the bands take, for what a NaN sum gives: the SSE band
  // workers' conditions for their buffered kernels (the 16-bit one- and
  // three-channel kernels refuse an odd first-tap address, the same for
  // every row and band here).
  bool kernel = levelId != 4 && k >= 3 && w >= 16;
  if (kernel && sizeof(T) == 2) {
    float a = 0.0f;
    for (int i = 0; i < k; ++i) a = a + std::fabs(ld<float>(reinterpret_cast<const uint8_t*>(K + i)));
    if (a > (std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f)) kernel = false;
    if (ch < 4 && (reinterpret_cast<uintptr_t>(region) & 1)) kernel = false;
  }
  const T nanValue = nan_rule<T>(levelId, kernel, away);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < kComputed[layout]; ++c) {
        Exact s;
        for (int i = 0; i < k; ++i) {
          const uint8_t* p = region + y * sRow + ((x + anchor - i) * ch + c) * int64_t(sizeof(T));
          s.add(ld<float>(reinterpret_cast<const uint8_t*>(K + i)), double(ld<T>(p)));
        }
        e.put<T>(dst.data() + y * dRow + (x * ch + c) * int64_t(sizeof(T)),
                 s.nan ? nanValue : round_rule<T>(s.s, away));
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
  const Extreme extreme = pick_extreme(fdp);
  Image src, dst, ker;
  src.make(rowBytes, std::max(h, 1), ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(w * ps, std::max(h, 1), ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  ker.make(int64_t(reach) * 4, 1, int64_t(reach) * 4, fdp, fdp.ConsumeIntegralInRange<int>(0, 3));
  if (!src.ok || !dst.ok || !ker.ok) return;
  for (int64_t y = 0; y < src.height; ++y)
    for (int64_t b = 0; b + int64_t(sizeof(T)) <= src.rowBytes; b += sizeof(T))
      st<T>(src.row(y) + b, T(gen()));
  one_sign<T>(src, extreme);
  {
    // The kernels take any taps, also those the band workers keep from the
    // 16-bit ones.
    std::vector<float> taps(static_cast<size_t>(reach));
    for (float& t : taps) t = grid_tap<T>(gen);
    if (extreme.on) extreme_kernel<T>(taps.data(), reach, gen, extreme);
    for (int j = 0; j < reach; ++j) st<float>(ker.data() + 4 * j, taps[size_t(j)]);
  }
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
      Exact v;
      for (int i = 0; i < k; ++i)
        v.add(ld<float>(reinterpret_cast<const uint8_t*>(last - i)),
              double(ld<T>(row + (s + int64_t(i) * ch) * int64_t(sizeof(T)))));
      e.put<T>(dst.row(y) + s * int64_t(sizeof(T)),
               v.nan ? nan_rule<T>(levelId, true, false) : round_rule<T>(v.s, false));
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
