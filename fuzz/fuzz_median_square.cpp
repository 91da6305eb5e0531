// Square (3x3, 5x5) and cross median kernels at every level, called
// directly within their contract, and the square router with its status
// wrapper: sources of exactly their window extent (either step sign for the
// 8u and 16s crosses), results against a sort of each window, the fourth
// channel of C4R kept, sources unchanged and nothing written around the
// region.
#include <algorithm>
#include <string>

#include "fuzz_image.h"
#include "support/median_square_ref.h"

using namespace vxafuzz;
using vxatest::msq::Member;

namespace {

// Kind 1 yields just the type's two extremes. Kind 2 draws from four neighbouring values, so
// windows are full of ties: -2..1 for signed types and 0x7FFE..0x8001 for 16-bit unsigned, while
// the 8-bit mask leaves 0xFE, 0xFF, 0x00 and 0x01. Each set orders differently when compared with
// the wrong signedness. Any other kind draws over the full range.
template <class T>
T pick_sample(FuzzedDataProvider& fdp, int kind) {
  using L = std::numeric_limits<T>;
  if (kind == 1) return fdp.ConsumeBool() ? L::max() : L::min();
  if (kind == 2) {
    const int64_t v = int64_t(fdp.ConsumeIntegralInRange<int>(0, 3)) + (std::is_signed_v<T> ? -2 : 0x7FFE);
    return T(sizeof(T) == 1 ? v & 0xFF : v);
  }
  return fdp.ConsumeIntegral<T>();
}

template <class T>
void kernel_case(FuzzedDataProvider& fdp, bool viaRouter) {
  constexpr int64_t es = sizeof(T);
  static const std::vector<Member<T>> all = vxatest::msq::members<T>();
  const Member<T>& m = all[fdp.ConsumeIntegralInRange<size_t>(0, all.size() - 1)];
  const int level = fdp.ConsumeIntegralInRange<int>(0, 3);
  const auto fn = m.at[level];
  if (!fn) return;
  // The router tables below hold single-channel square filters, so cross and multi-channel members
  // end here.
  if (viaRouter && (m.channels != 1 || m.cross)) return;
  const int w = fdp.ConsumeIntegralInRange<int>(1, fdp.ConsumeBool() ? 40 : 300);
  const int h = fdp.ConsumeIntegralInRange<int>(1, 6);
  const int k = m.channels, r = m.radius;
  // Row sizes are in bytes, with r extra pixels at each side of the source. Three 16-bit channels
  // at w = 5 and r = 1 give 7 * 3 * 2 = 42 source bytes and 30 destination bytes.
  const int64_t srcRow = int64_t(w + 2 * r) * k * es, dstRow = int64_t(w) * k * es;
  int32_t ss = int32_t(srcRow + fdp.ConsumeIntegralInRange<int>(0, 40));
  const int32_t ds = int32_t(dstRow + fdp.ConsumeIntegralInRange<int>(0, 40));
  if (m.cross && !std::is_same_v<T, Vxa16u> && fdp.ConsumeBool()) ss = -ss;
  Image src, dst;
  if (!src.make(srcRow, h + 2 * r, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return;
  if (!dst.make(dstRow, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return;
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 2);
  for (int64_t y = 0; y < h + 2 * r; ++y)
    for (int64_t x = 0; x < srcRow / es; ++x) st<T>(src.row(y) + x * es, pick_sample<T>(fdp, kind));
  const std::vector<uint8_t> before = src.blk.snapshot();
  // Built before the call. Channel 3 is skipped below when keepAlpha is set, so the final match
  // requires its old bytes.
  Expect e(dst);
  std::vector<T> win;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < k; ++c) {
        if (m.keepAlpha && c == 3) continue;
        win.clear();
        for (int dy = -r; dy <= r; ++dy)
          for (int dx = -r; dx <= r; ++dx)
            if (!m.cross || dx == 0 || dy == 0)
              win.push_back(ld<T>(src.row(y + r + dy) + (int64_t(x + r + dx) * k + c) * es));
        // A square window has (2r+1)^2 samples and a cross 4r+1, both odd, so the middle index is
        // the exact median: 4 of 9, 12 of 25, or 2 of 5 for a cross of radius 1.
        std::nth_element(win.begin(), win.begin() + win.size() / 2, win.end());
        e.put<T>(dst.row(y) + (int64_t(x) * k + c) * es, win[win.size() / 2]);
      }
  // The kernels take the address of the first centre pixel, r rows down and r pixels in, and reach
  // back from it into the frame.
  const T* centre = reinterpret_cast<const T*>(src.row(r) + int64_t(r) * k * es);
  T* d = reinterpret_cast<T*>(dst.data());
  if (viaRouter) {
    // Radius 2 is requested by its own code or by an arbitrary integer, and the reference stays
    // 5x5 in both cases. Just the 3x3 code must be excluded, since it would select the other
    // window.
    const int code = r == 1 ? VXAI_MASK_3X3 : (fdp.ConsumeBool() ? VXAI_MASK_5X5 : fdp.ConsumeIntegral<int>());
    if (r == 2 && code == VXAI_MASK_3X3) return;
    VxaStatus st = vxaStsNoErr;
    // Each table holds functions of one element type, so the branches for other types must be
    // discarded at compile time. The tables are indexed by the same level that selected m.at.
    if constexpr (std::is_same_v<T, Vxa8u>) {
      static VxaStatus (*const sqr[4])(const T*, int, T*, int, VxaiSize, int) = {
          &qa_ownvxaiFilterMedianSqr_8u_C1R, &qc_ownvxaiFilterMedianSqr_8u_C1R, &qd_ownvxaiFilterMedianSqr_8u_C1R,
          &qe_ownvxaiFilterMedianSqr_8u_C1R};
      st = sqr[level](centre, ss, d, ds, {w, h}, code);
    } else if constexpr (std::is_same_v<T, Vxa16s>) {
      static VxaStatus (*const sqr[4])(const T*, int, T*, int, VxaiSize, int) = {
          &qa_ownvxaiFilterMedianSqr_16s_C1R, &qc_ownvxaiFilterMedianSqr_16s_C1R,
          &qd_ownvxaiFilterMedianSqr_16s_C1R, &qe_ownvxaiFilterMedianSqr_16s_C1R};
      st = sqr[level](centre, ss, d, ds, {w, h}, code);
    } else {
      static VxaStatus (*const sqr[4])(const T*, int, T*, int, VxaiSize, int) = {
          &qa_ownvxaiFilterMedianSqr_16u_C1R, &qc_ownvxaiFilterMedianSqr_16u_C1R,
          &qd_ownvxaiFilterMedianSqr_16u_C1R, &qe_ownvxaiFilterMedianSqr_16u_C1R};
      st = sqr[level](centre, ss, d, ds, {w, h}, code);
    }
    VXA_FUZZ_CHECK(st == vxaStsNoErr);
  } else {
    fn(centre, ss, d, ds, w, h);
  }
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

// Selector values 0..2 call kernels directly and 3..5 use the router, with the remainder by 3
// choosing the type: 4 means 16s through the router.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int sel = fdp.ConsumeIntegralInRange<int>(0, 5);
  const bool router = sel >= 3;
  switch (sel % 3) {
    case 0: kernel_case<Vxa8u>(fdp, router); break;
    case 1: kernel_case<Vxa16s>(fdp, router); break;
    default: kernel_case<Vxa16u>(fdp, router); break;
  }
  return 0;
}
