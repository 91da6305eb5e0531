// 3x3 erosion and dilation through the public stubs and every level member,
// and the row minimum and maximum filters within their contract.
#include <algorithm>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

template <class T>
using Morph3Fn = VxaStatus (*)(const T*, int, T*, int, VxaiSize);

// Predicts the status from the arguments alone, calls the chosen function, then rebuilds the
// destination by brute force when the call succeeded. On an error status nothing is put into the
// expectation, so the destination must be untouched.
template <class T>
void morph3_case(FuzzedDataProvider& fdp, Morph3Fn<T> pub, const Morph3Fn<T> (&members)[5],
                 bool isMax) {
  constexpr int64_t es = sizeof(T);
  const Morph3Fn<T> fn = pick_fn<Morph3Fn<T>>(fdp, pub, members);
  const VxaiSize roi{pick_side(fdp, 70, 300), pick_side(fdp, 30, 300)};
  // The 3x3 mask needs one extra pixel at each side, hence width + 2. Widening to 64 bits first
  // keeps a width near INT_MAX from overflowing.
  const int64_t frameRow = (int64_t(roi.width) + 2) * es, rb = int64_t(roi.width) * es;
  const int32_t ss = pick_img_step(fdp, frameRow), ds = pick_img_step(fdp, rb);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  // The order of these tests is the expected precedence when several arguments are bad: null,
  // step, size, then stride. For 16u and width 10 the source needs 24 bytes and the destination
  // 20, so a source step of 22 expects the stride error, while a step of 0 expects the step error
  // even if the width is also 0.
  VxaStatus want = vxaStsNoErr;
  if (nullSrc || nullDst) want = vxaStsNullPtrErr;
  else if (ss < 1 || ds < 1) want = vxaStsStepErr;
  else if (roi.width < 1 || roi.height < 1) want = vxaStsSizeErr;
  else if (ss < frameRow || ds < rb) want = vxaStsStrideErr;
  Image src, dst;
  src.make(frameRow, int64_t(roi.height) + 2, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(rb, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  // An image that could not be made matters just for a call expected to succeed. Error cases go
  // on, because the function has to reject them from its arguments.
  if (want == vxaStsNoErr && (!src.ok || !dst.ok)) return;
  // Floats without NaN and without negative zeros: then every evaluation
  // order gives the same result.
  fill_values<T>(src, int64_t(roi.width) + 2, fdp, false);
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  // The function receives the address of the centre pixel for destination (0, 0), one row down and
  // one element in.
  const uint8_t* first = src.ok ? src.row(1) + es : src.data();
  const VxaStatus st = fn(nullSrc ? nullptr : reinterpret_cast<const T*>(first), ss,
                          nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  if (st == vxaStsNoErr)
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x) {
        // Rows are counted from the top of the frame here, so the window of destination (x, y)
        // covers source rows y..y+2 and columns x..x+2. The top-left sample seeds the result.
        T r = ld<T>(src.row(y) + x * es);
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            const T v = ld<T>(src.row(y + j) + (x + i) * es);
            r = isMax ? std::max(r, v) : std::min(r, v);
          }
        e.put<T>(dst.row(y) + x * es, r);
      }
  VXA_FUZZ_CHECK(e.matches());
}

template <class T>
using RowFn = void (*)(const T*, T*, int, int, int);

// Runs one row filter and compares it with a direct scan of each window, cut at both ends of the
// row. These filters return no status, so all arguments drawn here are valid.
template <class T>
void rowfilter_case(FuzzedDataProvider& fdp, const RowFn<T> (&members)[5], bool isMax,
                    bool width3) {
  constexpr int64_t es = sizeof(T);
  const RowFn<T> fn = pick_fn<RowFn<T>>(fdp, nullptr, members);
  const int len = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 5000)
                                                             : fdp.ConsumeIntegralInRange<int>(1, 80);
  int mask = 3, anchor = 1;
  // Filters of fixed width usually get 3 and 1, but one time in four they get other values. The
  // reference ignores those, which requires the filter to ignore them too. Masks of up to 2 * len
  // + 3 can cover the whole row from any anchor.
  if (!width3 || fdp.ConsumeIntegralInRange<int>(0, 3) == 0) {
    mask = fdp.ConsumeIntegralInRange<int>(0, 5) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 2 * len + 3)
                                                      : fdp.ConsumeIntegralInRange<int>(1, 9);
    anchor = fdp.ConsumeIntegralInRange<int>(0, mask - 1);
  }
  Image src, dst;
  // Rows of whole elements: the row filters take typed element pointers.
  src.make(len * es, 1, len * es, fdp, es * fdp.ConsumeIntegralInRange<int>(0, 7));
  dst.make(len * es, 1, len * es, fdp, es * fdp.ConsumeIntegralInRange<int>(0, 7));
  fill_values<T>(src, len, fdp, false);
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  fn(reinterpret_cast<const T*>(src.data()), reinterpret_cast<T*>(dst.data()), len, mask, anchor);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  const int lo = width3 ? 1 : anchor, n = width3 ? 3 : mask;
  for (int x = 0; x < len; ++x) {
    // With len = 10, mask 5 and anchor 1, x = 0 scans 0..3 and x = 9 scans 8..9. Since the anchor
    // lies in 0..mask-1, x itself is inside its window and can seed the result.
    const int from = std::max(0, x - lo), to = std::min(len - 1, x - lo + n - 1);
    T r = ld<T>(src.data() + int64_t(x) * es);
    for (int k = from; k <= to; ++k) {
      const T v = ld<T>(src.data() + int64_t(k) * es);
      r = isMax ? std::max(r, v) : std::min(r, v);
    }
    e.put<T>(dst.data() + int64_t(x) * es, r);
  }
  VXA_FUZZ_CHECK(e.matches());
}

// The arguments a to e_ flag which of the five levels have the function. The break inside the
// braces leaves the caller's switch, so the case labels below need none, and fdp must be in scope
// under that name. With op Erode and T 8u the name becomes vxaiErode3x3_8u_C1R.
#define VXF_MORPH3(op, T, a, b, c, d, e_, isMax)                                            \
  {                                                                                         \
    static const Morph3Fn<Vxa##T> m[5] = VXF_MEMBERS(a, b, c, d, e_, vxai##op##3x3_##T##_C1R); \
    morph3_case<Vxa##T>(fdp, &vxai##op##3x3_##T##_C1R, m, isMax);                            \
    break;                                                                                  \
  }
// The kind is pasted into the name: VH for any width, 03 for width 3. The w3 flag must agree with
// it, because it decides which window the reference uses.
#define VXF_ROWF(op, kind, T, isMax, w3)                                                     \
  {                                                                                         \
    static const RowFn<Vxa##T> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownFilter##op##Row##kind##_##T##_C1R); \
    rowfilter_case<Vxa##T>(fdp, m, isMax, w3);                                               \
    break;                                                                                  \
  }

}  // namespace

// Cases 0..5 run the 3x3 operations, 6..13 the filters of any width and 14 onward those of width
// 3. Each isMax must agree with the Max, Min, Dilate or Erode token beside it. Reordering the
// draws or changing their ranges gives existing corpus inputs another meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 21)) {
    case 0: VXF_MORPH3(Erode, 8u, 1, 1, 0, 1, 1, false)
    case 1: VXF_MORPH3(Dilate, 8u, 1, 1, 0, 1, 1, true)
    case 2: VXF_MORPH3(Erode, 16u, 1, 0, 1, 1, 1, false)
    case 3: VXF_MORPH3(Dilate, 16u, 1, 0, 1, 1, 1, true)
    case 4: VXF_MORPH3(Erode, 32f, 1, 0, 1, 1, 1, false)
    case 5: VXF_MORPH3(Dilate, 32f, 1, 0, 1, 1, 1, true)
    case 6: VXF_ROWF(Max, VH, 8u, true, false)
    case 7: VXF_ROWF(Min, VH, 8u, false, false)
    case 8: VXF_ROWF(Max, VH, 16u, true, false)
    case 9: VXF_ROWF(Min, VH, 16u, false, false)
    case 10: VXF_ROWF(Max, VH, 32f, true, false)
    case 11: VXF_ROWF(Min, VH, 32f, false, false)
    case 12: VXF_ROWF(Max, VH, 64f, true, false)
    case 13: VXF_ROWF(Min, VH, 64f, false, false)
    case 14: VXF_ROWF(Max, 03, 8u, true, true)
    case 15: VXF_ROWF(Min, 03, 8u, false, true)
    case 16: VXF_ROWF(Max, 03, 16u, true, true)
    case 17: VXF_ROWF(Min, 03, 16u, false, true)
    case 18: VXF_ROWF(Max, 03, 32f, true, true)
    case 19: VXF_ROWF(Min, 03, 32f, false, true)
    case 20: VXF_ROWF(Max, 03, 64f, true, true)
    default: VXF_ROWF(Min, 03, 64f, false, true)
  }
  return 0;
}
