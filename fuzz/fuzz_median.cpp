// Median filters through the public stubs and every level body, and the
// general medians, 16-bit band kernels and float routines called directly
// with several channels: statuses in the documented check order, nothing
// written on an error, sources unchanged, results against a sort of each
// window (integers) or the selection orders (floats).
#include <xmmintrin.h>

#include <algorithm>

#include "fuzz_image.h"
#include "support/median_ref.h"

using namespace vxafuzz;

namespace {

// Now and then a float call runs with the caller's denormals-are-zero and
// flush-to-zero set: its results must be those of the default mode (the
// expected results are worked out in it), and the caller's mode must be
// back in place afterwards.
class CallerMode {
 public:
  // saved_ is declared before on_, so the mode is read first. The && makes the draw for float
  // calls only; integer calls take nothing from the input here. Construct the object after all
  // other set-up, so that just the tested call runs in the changed mode.
  CallerMode(FuzzedDataProvider& fdp, bool isFloat)
      : saved_(_mm_getcsr()), on_(isFloat && fdp.ConsumeIntegralInRange<int>(0, 7) == 7) {
    if (on_) _mm_setcsr(saved_ | kDazFtz);
  }
  // Back to the default mode; false if the call did not leave the caller's.
  bool end() {
    // The mode is read before it is restored, as the restore would hide a change. Call this before
    // working out the expected results. Only the two kDazFtz bits are compared, so exception flags
    // raised by the call do not matter.
    const unsigned now = _mm_getcsr();
    _mm_setcsr(saved_);
    return !on_ || (now & kDazFtz) == kDazFtz;
  }

 private:
  // The flush-to-zero bit 0x8000 and the denormals-are-zero bit 0x0040 of the MXCSR register.
  static constexpr unsigned kDazFtz = 0x8040u;
  unsigned saved_;
  bool on_;
};

template <class T>
using PubFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, VxaiSize, VxaiPoint);

// Thirteen choices in sixteen give a valid side of 1, 3, 5, 7 or 9; the rest are -3 to 0, even
// sides of 2 to 12, and larger odd ones of 11 to 25.
int32_t pick_mask_side(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return fdp.ConsumeIntegralInRange<int32_t>(-3, 0);
    case 1: return 2 * fdp.ConsumeIntegralInRange<int32_t>(1, 6);  // even
    case 2: return 2 * fdp.ConsumeIntegralInRange<int32_t>(5, 12) + 1;
    default: return 2 * fdp.ConsumeIntegralInRange<int32_t>(0, 4) + 1;
  }
}

// Narrow sampling leaves four or five distinct values, so windows are full of ties. The integer
// offset puts 16-bit samples across a boundary: -2 to 1 for signed ones, 254 to 257 for unsigned
// ones, where the high byte changes.
template <class T>
T pick_sample(FuzzedDataProvider& fdp, int narrow) {
  if constexpr (std::is_floating_point_v<T>) {
    if (narrow) return T(fdp.ConsumeIntegralInRange<int>(-2, 2));
    return pick_value<T>(fdp, true);
  } else {
    if (narrow) return T(fdp.ConsumeIntegralInRange<int>(0, 3) + (std::is_signed_v<T> ? -2 : sizeof(T) == 2 ? 254 : 0));
    return fdp.ConsumeIntegral<T>();
  }
}

// Expected results of nch interleaved channels (filtered: the first
// `filtered` of them) of a w x h region whose window corner image is src.
template <class T>
void expect_result(Expect& e, const Image& src, const Image& dst, int64_t srcRowBytes, int64_t dstRowBytes, int w, int h,
                   VxaiSize mask, int nch, int filtered, bool sortAll = false) {
  constexpr int64_t es = sizeof(T);
  for (int c = 0; c < filtered; ++c) {
    // Presents one channel as a plane of its own, so the references need not know about
    // interleaving. With nch = 3, c = 1, x = 2 and 2-byte samples the offset in the row is (6 + 1)
    // * 2 = 14.
    auto get = [&](int x, int y) { return ld<T>(src.data() + y * srcRowBytes + (int64_t(x) * nch + c) * es); };
    std::vector<T> want;
    if constexpr (std::is_floating_point_v<T>)
      want = vxatest::float_median_ref_by(get, w, h, mask, sortAll);
    else
      want = vxatest::sort_median_by<T>(get, w, h, mask);
    // Rows in writing order, so that overlapping destination rows end as the
    // last write leaves them.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        e.put<T>(dst.data() + y * dstRowBytes + (int64_t(x) * nch + c) * es, want[size_t(y) * w + x]);
  }
}

// Works out the expected status from the arguments before the call, then compares status, source
// and destination with what the call left.
template <class T>
void public_case(FuzzedDataProvider& fdp, PubFn<T> pub, const PubFn<T> (&members)[5]) {
  constexpr int64_t es = sizeof(T);
  constexpr bool isFloat = std::is_floating_point_v<T>;
  const PubFn<T> fn = pick_fn<PubFn<T>>(fdp, pub, members);
  const VxaiSize roi{pick_side(fdp, 24, 120), pick_side(fdp, 12, 60)};
  VxaiSize mask{pick_mask_side(fdp), pick_mask_side(fdp)};
  const bool huge = (sizeof(T) == 2 || isFloat) && fdp.ConsumeIntegralInRange<int>(0, 31) == 0;
  // Both sides are odd, so this mask passes the mask check and the expected failure is the
  // allocation: 32769 * 32769 is 1073807361 samples per window. 8u never draws it.
  if (huge) mask = {32769, 32769};
  VxaiPoint anchor{mask.width / 2, mask.height / 2};
  // Each coordinate runs from -1 to the mask side, so both ends are one step outside the valid 0
  // to side - 1. The max with 0 keeps the range from being inverted when the side is negative.
  if (fdp.ConsumeBool())
    anchor = {fdp.ConsumeIntegralInRange<int32_t>(-1, std::max(0, mask.width)),
              fdp.ConsumeIntegralInRange<int32_t>(-1, std::max(0, mask.height))};
  const int64_t cols = int64_t(roi.width) + mask.width - 1, rows = int64_t(roi.height) + mask.height - 1;
  const int32_t ss = pick_img_step(fdp, cols * es), ds = pick_img_step(fdp, int64_t(roi.width) * es);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  VxaStatus want = vxaStsNoErr;
  // The first test that fails decides, so this order is the one the function must check in: a null
  // pointer wins over a bad size. The mask test needs both sides odd: 3 & 5 & 1 is 1, but 3 & 4 &
  // 1 is 0.
  if (nullSrc || nullDst) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1) want = vxaStsSizeErr;
  else if (ss < 1 || ds < 1) want = vxaStsStepErr;
  else if (mask.width < 1 || mask.height < 1 || !(mask.width & mask.height & 1)) want = vxaStsMaskSizeErr;
  else if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height) want = vxaStsAnchorErr;
  else if (huge) want = vxaStsMemAllocErr;
  // Float rows are whole elements apart: the step rounded down to 4 bytes.
  const int64_t srcRow = isFloat ? int64_t(ss / 4) * 4 : ss, dstRow = isFloat ? int64_t(ds / 4) * 4 : ds;
  Image src, dst;
  const int lead = fdp.ConsumeIntegralInRange<int>(0, 15);
  if (huge) src.make(0, 0, 0, fdp);
  else src.make(cols * es, rows, srcRow, fdp, lead);
  dst.make(int64_t(roi.width) * es, roi.height, dstRow, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  if (want == vxaStsNoErr && (!src.ok || !dst.ok)) return;
  // Bounds the cost of the reference: a 120 x 60 region with a 25 x 25 mask comes to 144 * 84 *
  // 625 = 7560000 and is skipped.
  if (want == vxaStsNoErr && cols * rows * int64_t(mask.width) * mask.height > 4000000) return;
  // Overlapping destination rows have a defined result only in one thread.
  if (dstRow < int64_t(roi.width) * es) VXA_FUZZ_CHECK(vxaSetNumThreads(1) == vxaStsNoErr);
  else pick_threads(fdp);
  const int narrow = fdp.ConsumeIntegralInRange<int>(0, 2) == 0;
  if (src.ok)
    for (int64_t y = 0; y < rows; ++y)
      for (int64_t x = 0; x < cols; ++x) st<T>(src.row(y) + x * es, pick_sample<T>(fdp, narrow));
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  // The function takes the sample under the anchor of the first window, not the corner: anchor (1,
  // 2) means row 2, element 1. expect_result works from the corner, so it gets the image itself.
  const uint8_t* first = src.ok ? src.row(anchor.y) + int64_t(anchor.x) * es : src.data();
  CallerMode mode(fdp, isFloat);
  const VxaStatus st = fn(nullSrc ? nullptr : reinterpret_cast<const T*>(first), ss,
                          nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi, mask, anchor);
  VXA_FUZZ_CHECK(mode.end());
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  // On an error nothing is put into e, so the destination is expected to be as it was before the
  // call.
  if (st == vxaStsNoErr)
    expect_result<T>(e, src, dst, srcRow, dstRow, roi.width, roi.height, mask, 1, 1);
  VXA_FUZZ_CHECK(e.matches());
}

// direct_case chooses its call by comparing F with these pointer types, so their signatures must
// stay distinct.
template <class T>
using ComFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, VxaiSize, int, int);
template <class T>
using KrnFn = void (*)(const T*, int, T*, int, VxaiSize, VxaiSize, int, int, Vxa32s*);
using Com32fFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, VxaiSize, int, Vxa32f*);
using Fix32fFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, int, int);

// The general medians and float routines within their contract: valid sizes
// and masks, positive steps that hold the rows, nch channels.
template <class T, class F>
void direct_case(FuzzedDataProvider& fdp, const F (&members)[5], int kind) {
  constexpr int64_t es = sizeof(T);
  const F fn = pick_fn<F>(fdp, nullptr, members);
  const int w = fdp.ConsumeIntegralInRange<int>(1, 20), h = fdp.ConsumeIntegralInRange<int>(1, 8);
  const int nch = fdp.ConsumeIntegralInRange<int>(1, 4);
  // With skip the last channel of each pixel must keep its bytes; with nch = 1 nothing at all is
  // filtered.
  const int skip = (kind == 0 || kind == 6) && fdp.ConsumeBool();
  VxaiSize mask{2 * fdp.ConsumeIntegralInRange<int>(0, 4) + 1, 2 * fdp.ConsumeIntegralInRange<int>(0, 4) + 1};
  if (kind == 2) mask = {3, 3};
  if (kind == 3) mask = {5, 5};
  if (kind == 4) mask = {fdp.ConsumeBool() ? 3 : 5, 1};
  if (kind == 5) mask = {1, fdp.ConsumeBool() ? 3 : 5};
  const int64_t cols = int64_t(w + mask.width - 1) * nch, rows = h + mask.height - 1;
  // A multiple of the sample size, so that float steps remain whole elements.
  const int64_t pad = fdp.ConsumeIntegralInRange<int>(0, 9) * es;
  const int32_t ss = int32_t(cols * es + pad), ds = int32_t(int64_t(w) * nch * es + pad);
  Image src, dst;
  const int leadUnit = std::is_floating_point_v<T> ? 4 : 1;
  if (!src.make(cols * es, rows, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15) * leadUnit)) return;
  if (!dst.make(int64_t(w) * nch * es, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15) * leadUnit)) return;
  const int narrow = fdp.ConsumeBool();
  for (int64_t y = 0; y < rows; ++y)
    for (int64_t x = 0; x < cols; ++x) st<T>(src.row(y) + x * es, pick_sample<T>(fdp, narrow));
  pick_threads(fdp);
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  VxaStatus st;
  const T* corner = reinterpret_cast<const T*>(src.data());
  // The fixed-size float functions start from the centre of the first window, the others from its
  // corner: a 5 x 5 mask with three channels means row 2, sample 6.
  const T* centre = reinterpret_cast<const T*>(src.row(mask.height / 2) + int64_t(mask.width / 2) * nch * es);
  T* d = reinterpret_cast<T*>(dst.data());
  if constexpr (std::is_same_v<F, ComFn<T>>) {
    st = fn(corner, ss, d, ds, {w, h}, mask, nch, skip);
  } else if constexpr (std::is_same_v<F, KrnFn<T>>) {
    // The kernel works in the caller's memory, two entries per mask cell (162 for 9 x 9), and
    // returns nothing, so success is filled in for the common check below.
    std::vector<Vxa32s> scratch(size_t(2) * mask.width * mask.height);
    fn(corner, ss, d, ds, {w, h}, mask, nch, skip, scratch.data());
    st = vxaStsNoErr;
  } else if constexpr (std::is_same_v<F, Com32fFn>) {
    std::vector<float> work(size_t(mask.width) * mask.height);
    float* const buffer = fdp.ConsumeBool() ? work.data() : nullptr;
    CallerMode mode(fdp, true);
    st = fn(corner, ss, d, ds, {w, h}, mask, nch, buffer);
    VXA_FUZZ_CHECK(mode.end());
  } else {
    CallerMode mode(fdp, true);
    // The mask is passed as a code of width * 10 + height: 3 x 3 is 33, 5 x 1 is 51 and 1 x 5 is
    // 15.
    st = fn(centre, ss, d, ds, {w, h}, mask.width * 10 + mask.height, nch);
    VXA_FUZZ_CHECK(mode.end());
  }
  VXA_FUZZ_CHECK(st == vxaStsNoErr);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  expect_result<T>(e, src, dst, ss, ds, w, h, mask, nch, skip ? nch - 1 : nch, kind == 1);
  VXA_FUZZ_CHECK(e.matches());
}

// The break inside the block leaves the switch around it, so the macro has to be the body of a
// case. T is pasted into both the type and the function name, and the flags go to VXF_MEMBERS
// unchanged.
#define VXF_PUB(T, a, b, c, d, e_)                                                          \
  {                                                                                         \
    static const PubFn<Vxa##T> m[5] = VXF_MEMBERS(a, b, c, d, e_, vxaiFilterMedian_##T##_C1R); \
    public_case<Vxa##T>(fdp, &vxaiFilterMedian_##T##_C1R, m);                                \
    break;                                                                                  \
  }
#define VXF_COM(T)                                                                          \
  {                                                                                         \
    static const ComFn<Vxa##T> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownvxaiFilterMedianCom_##T); \
    direct_case<Vxa##T>(fdp, m, 0);                                                          \
    break;                                                                                  \
  }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  // All draws come from one input in sequence, so adding or moving one changes what existing
  // inputs mean.
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 13)) {
    case 0: VXF_PUB(8u, 1, 0, 1, 1, 1)
    case 1: VXF_PUB(16s, 1, 0, 1, 1, 1)
    case 2: VXF_PUB(16u, 1, 0, 1, 1, 1)
    case 3: VXF_PUB(32f, 1, 1, 0, 1, 1)
    case 4: VXF_COM(8u)
    case 5: VXF_COM(16s)
    case 6: VXF_COM(16u)
    case 7: {
      static const Com32fFn m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, ownvxaiFilterMedianCom_32f);
      direct_case<Vxa32f>(fdp, m, 1);
      break;
    }
    case 8: {
      static const Fix32fFn m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, ownvxaiFilterMedianSqr_32f);
      // In direct_case kind 2 fixes the mask at 3 x 3 and kind 3 at 5 x 5.
      direct_case<Vxa32f>(fdp, m, fdp.ConsumeBool() ? 2 : 3);
      break;
    }
    case 9: {
      static const Fix32fFn m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, ownvxaiFilterMedianHorizontal_32f);
      direct_case<Vxa32f>(fdp, m, 4);
      break;
    }
    case 10: {
      static const Fix32fFn m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, ownvxaiFilterMedianVertical_32f);
      direct_case<Vxa32f>(fdp, m, 5);
      break;
    }
    case 11: {
      static const KrnFn<Vxa16s> m[5] = VXF_MEMBERS(0, 0, 1, 1, 1, ownvxaiFilterMedianComKrn_16s);
      // Kind 6 allows skip as kind 0 does; the scratch memory follows from the KrnFn type, not
      // from the kind.
      direct_case<Vxa16s>(fdp, m, 6);
      break;
    }
    case 12: {
      static const KrnFn<Vxa16u> m[5] = VXF_MEMBERS(0, 0, 1, 1, 1, ownvxaiFilterMedianComKrn_16u);
      direct_case<Vxa16u>(fdp, m, 6);
      break;
    }
    default: VXF_PUB(8u, 1, 0, 1, 1, 1)
  }
  return 0;
}
