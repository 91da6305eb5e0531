// Line medians of 8u, 16s and 16u: the horizontal and vertical entries of
// every level with any arguments (statuses in the check order, nothing
// written on an error), and every line kernel called directly within its
// contract (any width, odd addresses and steps, one, three or four
// channels): sources unchanged, results against a sort of each window, and
// nothing outside the region written. Every image is a block of exactly the
// extent the window reads or the region covers.
#include <algorithm>

#include "fuzz_image.h"
#include "support/median_line.h"

using namespace vxafuzz;
namespace ml = vxatest::mline;

namespace {

template <class T>
T pick_sample(FuzzedDataProvider& fdp, int narrow) {
  if (narrow) return T(fdp.ConsumeIntegralInRange<int>(0, 3) + (std::is_signed_v<T> ? -2 : sizeof(T) == 2 ? 0x7FFE : 0));
  return fdp.ConsumeIntegral<T>();
}

// The expected bytes of a call of kernel k (taken as its own layout) whose
// first window centre is `centre`.
template <class T>
void expect_kernel(Expect& e, const ml::Kernel<T>& k, const uint8_t* centre, int64_t srcStep, const Image& dst,
                   int64_t dstStep, int w, int h) {
  constexpr int64_t es = sizeof(T);
  const int r = k.taps / 2, filtered = k.keepFourth ? 3 : k.ch;
  const int64_t tap = k.vertical ? srcStep : k.ch * es;
  T win[5];
  // Rows in writing order, so that overlapping destination rows end as the
  // last write leaves them.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < filtered; ++c) {
        const uint8_t* p = centre + y * srcStep + (int64_t(x) * k.ch + c) * es;
        for (int t = -r; t <= r; ++t) win[t + r] = ld<T>(p + t * tap);
        e.put<T>(dst.data() + y * dstStep + (int64_t(x) * k.ch + c) * es, ml::median_of(win, k.taps));
      }
}

// Source image of a line call: the region with its window border, rows ss
// apart; the centre of the first window inside it.
template <class T>
bool make_source(FuzzedDataProvider& fdp, Image& src, const ml::Kernel<T>& k, int w, int h, int32_t ss,
                 const uint8_t*& centre) {
  constexpr int64_t es = sizeof(T);
  const int r = k.taps / 2;
  const int64_t rowBytes = (k.vertical ? int64_t(w) : int64_t(w) + 2 * r) * k.ch * es;
  const int64_t rows = k.vertical ? int64_t(h) + 2 * r : h;
  if (!src.make(rowBytes, rows, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return false;
  const int narrow = fdp.ConsumeIntegralInRange<int>(0, 2) == 0;
  for (int64_t y = 0; y < rows; ++y)
    for (int64_t i = 0; i < rowBytes; i += es) st<T>(src.row(y) + i, pick_sample<T>(fdp, narrow));
  centre = k.vertical ? src.row(r) : src.row(0) + r * k.ch * es;
  return true;
}

// An entry with any arguments.
template <class T>
void entry_case(FuzzedDataProvider& fdp) {
  constexpr int64_t es = sizeof(T);
  const bool vertical = fdp.ConsumeBool();
  const auto ents = ml::entries<T>();
  const ml::EntryFn<T> fn = (vertical ? ents.vert : ents.horiz)[fdp.ConsumeIntegralInRange<size_t>(0, 3)];
  const VxaiSize roi{pick_side(fdp, 90, 300), pick_side(fdp, 6, 40)};
  static const int codes[] = {13, 15, 31, 51, 33, 55, 0, -1};
  const int code = fdp.ConsumeBool() ? (vertical ? (fdp.ConsumeBool() ? 13 : 15) : (fdp.ConsumeBool() ? 31 : 51))
                                     : fdp.ConsumeBool() ? codes[fdp.ConsumeIntegralInRange<int>(0, 7)]
                                                         : fdp.ConsumeIntegral<int>();
  const auto ks = ml::kernels<T>();
  const bool taps3 = vertical ? code == VXAI_MASK_1X3 : code == VXAI_MASK_3X1;
  const ml::Kernel<T>& k = ks[size_t((vertical ? 8 : 0) + (taps3 ? 0 : vertical ? 1 : 4))];
  const int r = k.taps / 2;
  const int64_t srcRow = (vertical ? int64_t(roi.width) : int64_t(roi.width) + 2 * r) * es;
  const int32_t ss = pick_img_step(fdp, srcRow), ds = pick_img_step(fdp, int64_t(roi.width) * es);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  VxaStatus want = vxaStsNoErr;
  if (nullSrc || nullDst) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1) want = vxaStsSizeErr;
  else if (ss < 1 || ds < 1) want = vxaStsStepErr;
  else if (vertical ? code != VXAI_MASK_1X3 && code != VXAI_MASK_1X5 : code != VXAI_MASK_3X1 && code != VXAI_MASK_5X1)
    want = vxaStsMaskSizeErr;
  Image src, dst;
  const uint8_t* centre = nullptr;
  if (want == vxaStsNoErr) {
    if (!make_source<T>(fdp, src, k, roi.width, roi.height, ss, centre)) return;
  } else {
    src.make(0, 0, 0, fdp);
    centre = src.data();
  }
  dst.make(int64_t(roi.width) * es, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  if (want == vxaStsNoErr && !dst.ok) return;
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus st = fn(nullSrc ? nullptr : reinterpret_cast<const T*>(centre), ss,
                          nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi, code);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  if (st == vxaStsNoErr) expect_kernel<T>(e, k, centre, ss, dst, ds, roi.width, roi.height);
  VXA_FUZZ_CHECK(e.matches());
}

// A kernel within its contract: sides >= 1, steps >= 1 (short ones let rows
// overlap).
template <class T>
void kernel_case(FuzzedDataProvider& fdp) {
  constexpr int64_t es = sizeof(T);
  const auto ks = ml::kernels<T>();
  const ml::Kernel<T>& k = ks[fdp.ConsumeIntegralInRange<size_t>(0, ks.size() - 1)];
  const auto fn = k.members[fdp.ConsumeIntegralInRange<size_t>(0, 3)];
  const int w = fdp.ConsumeIntegralInRange<int>(1, fdp.ConsumeBool() ? 20 : 300);
  const int h = fdp.ConsumeIntegralInRange<int>(1, 6);
  const int r = k.taps / 2;
  const int64_t srcRow = (k.vertical ? int64_t(w) : int64_t(w) + 2 * r) * k.ch * es;
  const int64_t dstRow = int64_t(w) * k.ch * es;
  auto step_for = [&](int64_t row) {
    const int v = fdp.ConsumeIntegralInRange<int>(0, 7);
    return int32_t(v == 0 ? fdp.ConsumeIntegralInRange<int64_t>(1, row) : row + fdp.ConsumeIntegralInRange<int>(0, 33));
  };
  const int32_t ss = step_for(srcRow), ds = step_for(dstRow);
  Image src, dst;
  const uint8_t* centre = nullptr;
  if (!make_source<T>(fdp, src, k, w, h, ss, centre)) return;
  if (!dst.make(dstRow, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return;
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  fn(reinterpret_cast<const T*>(centre), ss, reinterpret_cast<T*>(dst.data()), ds, w, h);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  expect_kernel<T>(e, k, centre, ss, dst, ds, w, h);
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: entry_case<Vxa8u>(fdp); break;
    case 1: entry_case<Vxa16s>(fdp); break;
    case 2: entry_case<Vxa16u>(fdp); break;
    case 3: kernel_case<Vxa8u>(fdp); break;
    case 4: kernel_case<Vxa16s>(fdp); break;
    default: kernel_case<Vxa16u>(fdp); break;
  }
  return 0;
}
