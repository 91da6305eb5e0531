// Float row and column filters at every level member and layout: statuses in
// the documented check order, nothing written on an error, and on success the
// region against the sums each path is described to form (bit for bit), with
// the destination alpha of AC4 kept and nothing around the region moved.
#include <algorithm>
#include <cmath>
#include <random>

#include "fuzz_image.h"
#include "support/filter_rowcol_ref.h"

using namespace vxafuzz;
namespace ref = vxatest::rowcol;

namespace {

using FilterFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, const Vxa32f*, int, int);

int pick_taps(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0:
      return fdp.ConsumeIntegralInRange<int>(-2, 0);
    case 1:
      return fdp.ConsumeBool() ? INT32_MAX : fdp.ConsumeIntegral<int32_t>();
    case 2:
      return fdp.ConsumeIntegralInRange<int>(21, 70);
    default:
      return fdp.ConsumeIntegralInRange<int>(1, 20);
  }
}

// A filter step: often one off whole floats (1 to 3 bytes past a multiple of
// 4 at or above the row), else any step pick_img_step gives.
int32_t pick_filter_step(FuzzedDataProvider& fdp, int64_t rowBytes) {
  if (rowBytes > 0 && rowBytes < (1 << 21) && fdp.ConsumeIntegralInRange<int>(0, 2) == 0)
    return int32_t(rowBytes + 4 * fdp.ConsumeIntegralInRange<int>(0, 8) +
                   fdp.ConsumeIntegralInRange<int>(1, 3));
  return pick_img_step(fdp, rowBytes);
}

// A column filter's anchor: each kind in turn, the window's bottom row (0),
// its top row (kh - 1), one inside, and ones below and above the kernel.
int pick_column_anchor(FuzzedDataProvider& fdp, int reach) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: return 0;
    case 1: return reach - 1;
    case 2: return fdp.ConsumeIntegralInRange<int>(0, reach - 1);
    case 3: return -fdp.ConsumeIntegralInRange<int>(1, 5);
    default: return reach + fdp.ConsumeIntegralInRange<int>(0, 5);
  }
}

// The distance of the rows of an image the row and column filters read or
// write: whole floats, the step's remainder dropped (a step below 4 bytes is
// refused by the checks and kept as it is).
int64_t whole_float_pitch(int32_t step) { return step >= 4 ? int64_t(step) & ~int64_t(3) : step; }

void filter_case(FuzzedDataProvider& fdp, bool column, int layout) {
  static const FilterFn rows[4][5] = {VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow_32f_C1R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow_32f_C3R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow_32f_C4R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterRow_32f_AC4R)};
  static const FilterFn cols[4][5] = {VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterColumn_32f_C1R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterColumn_32f_C3R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterColumn_32f_C4R),
                                      VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterColumn_32f_AC4R)};
  const FilterFn(&members)[5] = column ? cols[layout] : rows[layout];
  int levelId = fdp.ConsumeIntegralInRange<int>(0, 3);
  levelId = levelId == 1 ? 2 : levelId == 0 ? 0 : levelId + 1;  // 0, 2, 3, 4
  const FilterFn fn = members[levelId];
  const int nc = ref::kNc[layout];
  const int64_t ps = 4 * nc;
  const VxaiSize roi{pick_side(fdp, 40, 300), pick_side(fdp, 30, 200)};
  const int k = pick_taps(fdp);
  const int reach = k > 0 && k < 1000 ? k : 1;
  int anchor;
  if (column)
    anchor = pick_column_anchor(fdp, reach);
  else
    anchor = fdp.ConsumeIntegralInRange<int>(0, 7) == 0
                 ? fdp.ConsumeIntegralInRange<int>(-5, reach + 5)
                 : fdp.ConsumeIntegralInRange<int>(0, reach - 1);
  const int64_t w = roi.width, h = roi.height;
  // The source's margins: pixels left and right (row filter) or rows above
  // and below (column filter) that the kernel reaches.
  const int64_t before = std::max<int64_t>(0, int64_t(reach) - 1 - anchor);
  const int64_t after = std::max<int64_t>(0, anchor);
  // The column filter's source is exactly the rows read: h + kh - 1 of them,
  // from region row anchor - (kh - 1) on (an anchor outside [0, kh - 1]
  // leaves region rows unread, and the image then does not hold them).
  const int64_t firstRow = int64_t(anchor) - (reach - 1);
  const int64_t minSrc = column ? w * ps : (w + int64_t(k) - 1) * ps;
  const int32_t ss = pick_filter_step(fdp, minSrc);
  const int32_t ds = pick_filter_step(fdp, w * ps);
  // The images hold their rows whole floats apart, as the filters read and
  // write them, so that a read or write at any other distance leaves the
  // image (the sanitizer's redzones) or shows in the result.
  const int64_t srcPitch = whole_float_pitch(ss);
  const int64_t dstPitch = whole_float_pitch(ds);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullKernel = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  pick_threads(fdp);
  // Taken before the images, whose bytes use up the rest of the input.
  std::mt19937 gen(fdp.ConsumeIntegral<uint32_t>());
  const bool small = fdp.ConsumeIntegralInRange<int>(0, 3) == 3;

  // The status the documented order gives.
  VxaStatus want = vxaStsNoErr;
  const bool nulls = nullSrc || nullDst || nullKernel;
  if (column) {
    const int64_t wf = layout == 3 ? w : w * nc;  // widened width in floats, AC4 in pixels
    const int64_t P = layout == 3 ? 16 : 4;
    if ((layout == 1 || layout == 2) && w < 1)
      want = vxaStsSizeErr;
    else if (nulls)
      want = vxaStsNullPtrErr;
    else if (wf < 1 || h < 1 || k < 1)
      want = vxaStsSizeErr;
    else if (ss < wf * P || ds < wf * P)
      want = vxaStsStepErr;
  } else {
    if (nulls)
      want = vxaStsNullPtrErr;
    else if (w < 1 || h < 1 || k < 1)
      want = vxaStsSizeErr;
    else if (layout == 0 && (ss < 1 || ds < 1))
      want = vxaStsStepErr;
    else if (ss < minSrc || ds < w * ps)
      want = vxaStsStepErr;
  }

  Image src, dst, ker;
  if (column)
    src.make(w * ps, h + reach - 1, srcPitch, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  else
    src.make((before + w + after) * ps, h, srcPitch, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(w * ps, h, dstPitch, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  ker.make(int64_t(reach) * 4, 1, int64_t(reach) * 4, fdp,
           4 * fdp.ConsumeIntegralInRange<int>(0, 3));
  // A call that passes the checks reads every row and column the kernel
  // reaches: only make it when the images hold them.
  if (want == vxaStsNoErr && (!src.ok || !dst.ok || !ker.ok || k != reach)) return;
  // Reference work stays small so that every input is fast.
  if (want == vxaStsNoErr && w * h * nc * int64_t(reach) * (column ? 1 : 2) > 3000000) return;
  // Ordinary floats in the source and kernel (no NaN: its payload would
  // depend on the order of the operands), with full mantissas from a seeded
  // generator so that every grouping of the sums shows in the last bits, or
  // small integers, whose sums are exact; any bits in the destination.
  auto value = [&] {
    const int32_t m = int32_t(gen() % (1u << 25)) - (1 << 24);
    return small ? float(m % 9) : std::ldexp(float(m), -int(gen() % 30));
  };
  if (src.ok)
    for (int64_t y = 0; y < src.height; ++y)
      for (int64_t f = 0; f + 4 <= src.rowBytes; f += 4) st<float>(src.row(y) + f, value());
  if (ker.ok)
    for (int j = 0; j < reach; ++j) st<float>(ker.data() + 4 * j, value());
  const uint8_t* region = !src.ok  ? src.data()
                          : column ? src.row(-firstRow)
                                   : src.row(0) + before * ps;
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus got =
      fn(nullSrc ? nullptr : reinterpret_cast<const float*>(region), ss,
         nullDst ? nullptr : reinterpret_cast<float*>(dst.data()), ds, roi,
         nullKernel ? nullptr : reinterpret_cast<const float*>(ker.data()), k, anchor);
  VXA_FUZZ_CHECK(got == want);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  if (got != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  const int64_t n = w * nc;
  std::vector<float> want_(size_t(n * h));
  const ref::Plane plane{reinterpret_cast<const float*>(region), srcPitch / 4};
  const float* K = reinterpret_cast<const float*>(ker.data());
  if (column)
    ref::expected_column(levelId, layout, plane, want_.data(), n, w, h, K, k, anchor);
  else
    ref::expected_row(levelId, layout, plane, want_.data(), n, w, h, K, k, anchor);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t f = 0; f < n; ++f) {
      if (layout == 3 && f % 4 == 3) continue;  // alpha keeps its bytes
      e.put<float>(dst.row(y) + 4 * f, want_[size_t(y * n + f)]);
    }
  if (!e.matches()) {
    // Equal floats of different signs of zero are not a fault.
    for (int64_t y = 0; y < h; ++y)
      for (int64_t f = 0; f < n; ++f) {
        const uint8_t* p = dst.row(y) + 4 * f;
        if (layout == 3 && f % 4 == 3)
          VXA_FUZZ_CHECK(ld<uint32_t>(p) == e.get<uint32_t>(p));
        else
          VXA_FUZZ_CHECK(ld<float>(p) == e.get<float>(p) || ld<uint32_t>(p) == e.get<uint32_t>(p));
        e.put<float>(p, ld<float>(p));
      }
    VXA_FUZZ_CHECK(e.matches());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  const int which = fdp.ConsumeIntegralInRange<int>(0, 7);
  filter_case(fdp, which >= 4, which & 3);
  vxaSetNumThreads(1);
  return 0;
}
