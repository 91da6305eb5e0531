// Row-pair path of the integer-image convolution: the drivers (every type,
// layout and level member) and the row kernels A and B.
//
// Drivers: sources hold exactly the window extent (any byte step of either
// sign that is long enough, since the driver moves by bytes), the work
// buffer exactly the floats the layout needs (or none). The status follows
// the acceptance order; on a decline nothing changes, neither the
// destination nor the buffer. On success every element is the sum in the
// row kernels' order of additions, rounded to nearest (ties to even) and
// saturated; the alpha element of AC4 stays.
//
// Kernels: rows of exactly their extent at any address, accumulators of
// exactly len floats; every float must equal the described order bit for
// bit (NaN for NaN), and nothing else changes.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "fuzz_filter32f_int_rowpair.h"
#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

// Sample e of a row filtered by taps (one float each), source element i at src(i).
template <class S, class Get>
void products(Get&& src, int64_t e, int ch, const float* taps, int kw, float* p) {
  // Stepping by ch keeps all taps on one channel. For 16s, widened() multiplies by 65536, so a tap
  // scaled by 2^-16 restores the size: sample 100 with tap 0.5 gives 6553600 * (0.5 / 65536) = 50.
  for (int j = 0; j < kw; ++j) p[j] = widened<S>(src(e + int64_t(j) * ch)) * taps[j];
}

// Elements below len & ~3 add in tap-block order and the last len % 4 use the tail order, which
// can round differently. With len 70, elements 0 to 67 are main samples and 68 and 69 are tails.
// Row index 0 starts a new sum and ignores the old accumulator; other indices, negative ones
// included, add to it.
template <class S, class Get>
void ref_a(Get&& src, float* acc, int len, const float* taps, int kw, int rowIndex, int ch) {
  std::vector<float> p(kw);
  const int m = len & ~3;
  for (int e = 0; e < len; ++e) {
    products<S>(src, e, ch, taps, kw, p.data());
    acc[e] = e < m ? main_sample(acc[e], p.data(), kw, rowIndex == 0, false)
                   : tail_sample(acc[e], p.data(), kw, rowIndex == 0);
  }
}

// One source row feeds two destination rows: acc0 through ta and acc1 through tb. acc0 never
// starts here, because in a row pair kernel A has already begun it with window row 0. acc1 starts
// at row index 1, the first source row that the lower destination row sees.
template <class S, class Get>
void ref_b(Get&& src, float* acc0, float* acc1, int len, const float* ta, const float* tb, int kw,
           int rowIndex, int ch) {
  std::vector<float> pa(kw), pb(kw);
  const int m = len & ~3;
  for (int e = 0; e < len; ++e) {
    products<S>(src, e, ch, ta, kw, pa.data());
    products<S>(src, e, ch, tb, kw, pb.data());
    if (e < m) {
      acc0[e] = main_sample(acc0[e], pa.data(), kw, false, true);
      acc1[e] = main_sample(acc1[e], pb.data(), kw, rowIndex == 1, true);
    } else {
      acc0[e] = tail_sample(acc0[e], pa.data(), kw, false);
      acc1[e] = tail_sample(acc1[e], pb.data(), kw, rowIndex == 1);
    }
  }
}

// v must not be NaN: both comparisons would be false and the cast undefined, so put() tests for it
// first. Comparing with the limits before converting keeps infinities and huge values away from
// the cast. In the default rounding mode nearbyint takes ties to even, 2.5 to 2 and 3.5 to 4.
template <class D>
int64_t to_dest(float v) {
  constexpr int64_t hi = std::numeric_limits<D>::max(), lo = std::numeric_limits<D>::min();
  if (v >= float(hi)) return hi;
  if (v <= float(lo)) return lo;
  return int64_t(std::nearbyint(double(v)));
}

// Twelve of the sixteen draws give a quarter step from -3 to 3, which makes exact rounding ties
// common. Division by 997 gives inexact values that expose a changed order of additions. The two
// large constants aim at the 16-bit limits on the coefficient sum: 2 * 16383.5 is exactly 32767
// and 2 * 32767.5 exactly 65535, both still accepted.
float pick_coef(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return pick_value<float>(fdp, true);
    case 1: return fdp.ConsumeFloatingPoint<float>();
    case 2: return float(fdp.ConsumeIntegralInRange<int>(-1000, 1000)) / 997.0f;
    case 3: return fdp.ConsumeBool() ? 16383.5f : 32767.5f;
    default: return float(fdp.ConsumeIntegralInRange<int>(-12, 12)) * 0.25f;
  }
}

// 16-byte aligned block of exactly n floats (n >= 1).
struct Floats {
  // Stays null when the allocation fails, so users test it before writing.
  float* p = nullptr;
  size_t n = 0;
  explicit Floats(size_t count) : n(count) {
    void* v = nullptr;
    if (posix_memalign(&v, 16, std::max<size_t>(n, 1) * sizeof(float)) == 0) p = static_cast<float*>(v);
  }
  ~Floats() { std::free(p); }
  // The destructor frees p, so a copy would free the block twice.
  Floats(const Floats&) = delete;
  Floats& operator=(const Floats&) = delete;
};

// The function arrives with its type erased and is cast back to this signature, so the compiler
// can't catch a mismatch in the parameter order.
template <class S, class D>
using DrvFn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint, Vxa32f*);

template <class S, class D>
void driver_case(FuzzedDataProvider& fdp, void (*fn)(), int ch, bool alpha) {
  constexpr int64_t es = sizeof(S), ed = sizeof(D);
  // The least accepted width depends on the channel count. The draw below starts two under it, so
  // the size decline is reached as well. A roi height of 0 isn't declined: the call succeeds and
  // must write nothing.
  const int minW = ch == 1 ? 16 : (ch == 3 ? 6 : 4);
  const VxaiSize roi{fdp.ConsumeIntegralInRange<int>(minW - 2, minW + 40), fdp.ConsumeIntegralInRange<int>(0, 9)};
  const VxaiSize ks{fdp.ConsumeIntegralInRange<int>(1, 14), fdp.ConsumeIntegralInRange<int>(0, 6)};
  const VxaiPoint anchor{fdp.ConsumeIntegralInRange<int>(-3, 15), fdp.ConsumeIntegralInRange<int>(-3, 8)};
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 15);
  const bool ns = nulls == 0, nd = nulls == 1, nk = nulls == 2, nb = nulls == 3;
  // A kernel height of 0 is a tested decline, yet the coefficient array and the source window
  // still need at least one row.
  const int kh1 = std::max(1, ks.height);
  std::vector<float> kernel(size_t(ks.width) * kh1);
  for (float& k : kernel) k = pick_coef(fdp);

  // The branches mirror the acceptance order: null source, destination or kernel, then sizes, then
  // the 16-bit coefficient sum, and last the missing buffer. A call with several faults must
  // report the first of them.
  VxaStatus want = vxaStsNoErr;
  const int64_t taps = int64_t(ks.width) * ks.height;
  if (ns || nd || nk) {
    want = vxaStsNullPtrErr;
  } else if (ks.width <= 2 || ks.height < 1 || roi.width < minW) {
    want = vxaStsSizeErr;
  } else {
    if (sizeof(S) == 2) {
      // Summed in float and in storage order, since rounding can decide a case near the limit. A
      // NaN sum compares false and is therefore accepted.
      float sum = 0.0f;
      for (int64_t i = 0; i < taps; ++i) sum += std::fabs(kernel[i]);
      if (sum > (std::is_signed_v<S> ? 32767.0f : 65535.0f)) want = vxaStsSizeErr;
    }
    if (want == vxaStsNoErr && nb) want = -4;
  }

  // The window extent relative to pSrc, in pixels.
  const int64_t x0 = std::min<int64_t>(0, int64_t(anchor.x) - ks.width + 1);
  // Output column x reads columns x + anchor.x - width + 1 to x + anchor.x. With width 3, anchor 1
  // and roi width 16 that is -1 to 16, 18 pixels. The min and max keep the roi itself inside the
  // block when the anchor lies outside the kernel.
  const int64_t x1 = std::max<int64_t>(int64_t(roi.width) - 1, int64_t(roi.width) - 1 + anchor.x);
  const int64_t y0 = std::min<int64_t>(0, int64_t(anchor.y) - kh1 + 1);
  const int64_t y1 = std::max<int64_t>(int64_t(roi.height) - 1, int64_t(roi.height) - 1 + anchor.y);
  const int64_t srcRowBytes = (x1 - x0 + 1) * ch * es;
  const int64_t dstRowBytes = int64_t(roi.width) * ch * ed;
  // The extra 0 to 5 bytes can make the step no multiple of the element size, so rows may start at
  // unaligned addresses.
  int32_t ss = int32_t(srcRowBytes + fdp.ConsumeIntegralInRange<int>(0, 5));
  if (fdp.ConsumeBool()) ss = -ss;
  int32_t ds = int32_t(dstRowBytes + fdp.ConsumeIntegralInRange<int>(0, 5));
  if (fdp.ConsumeBool()) ds = -ds;
  Image src, dst;
  src.make(srcRowBytes, y1 - y0 + 1, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  dst.make(dstRowBytes, std::max(1, roi.height), ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  if (!src.ok || !dst.ok) return;

  // The buffer has four floats per tap, one accumulator row rounded up to a multiple of 4, and one
  // of exactly n. For 17 one-channel pixels and a 3x3 kernel: 36 + 20 + 17 = 73.
  const int64_t n = int64_t(roi.width) * ch, R = (n + 3) & ~int64_t(3);
  const size_t bufLen = size_t(4 * taps + R + n > 0 ? 4 * taps + R + n : 1);
  Floats buf(bufLen);
  if (buf.p == nullptr) return;
  // Arbitrary old contents make a result that depends on a stale accumulator show up.
  for (size_t i = 0; i < bufLen; ++i) buf.p[i] = pick_value<float>(fdp, true);
  const std::vector<float> bufBefore(buf.p, buf.p + bufLen);

  // x0 and y0 are zero or negative, so this skips the window's left and upper margin to reach roi
  // pixel (0, 0).
  const uint8_t* srcOrigin = src.row(-y0) + (-x0) * ch * es;
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus st = reinterpret_cast<DrvFn<S, D>>(fn)(
      ns ? nullptr : reinterpret_cast<const S*>(srcOrigin), ss, nd ? nullptr : reinterpret_cast<D*>(dst.data()), ds,
      roi, nk ? nullptr : kernel.data(), ks, anchor, nb ? nullptr : buf.p);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  if (st != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    // Compared as bytes because the buffer may hold NaN, which is unequal to itself.
    VXA_FUZZ_CHECK(std::equal(bufBefore.begin(), bufBefore.end(), buf.p,
                              [](float a, float b) { return std::memcmp(&a, &b, 4) == 0; }));
    return;
  }
  // The reference: the driver's calling order over rows of the window.
  const int kw = ks.width, kh = ks.height;
  const float scale = std::is_same_v<S, Vxa16s> ? 1.52587890625e-05f : 1.0f;
  // The taps are the kernel turned by 180 degrees: for 3x3, t[0][0] is kernel[8]. The 16s scale is
  // applied to the tap before any product, matching widened().
  std::vector<std::vector<float>> t(kh, std::vector<float>(kw));
  for (int r = 0; r < kh; ++r)
    for (int j = 0; j < kw; ++j) t[r][j] = kernel[size_t(kh - 1 - r) * kw + (kw - 1 - j)] * scale;
  // Gives an accessor for window row k of output row y, starting at the window's left column. With
  // kernel height 3 and anchor.y 1, output row 0 starts at source row -1. The inner lambda copies
  // row, since that local is gone once srow returns.
  auto srow = [&](int64_t y, int k) {
    const uint8_t* row = src.row(y + k - (kh - 1 - anchor.y) - y0) + (int64_t(anchor.x) - kw + 1 - x0) * ch * es;
    return [row](int64_t i) { return ld<S>(row + i * es); };
  };
  std::vector<float> a0(n), a1(n);
  // Skipped alpha elements keep their original bytes in e, so the final match proves them
  // untouched. Where the sum is NaN, whatever was written is accepted.
  auto put = [&](int64_t y, const std::vector<float>& acc) {
    for (int64_t i = 0; i < n; ++i) {
      if (alpha && i % 4 == 3) continue;
      uint8_t* out = dst.row(y) + i * ed;
      const int64_t got = int64_t(ld<D>(out));
      if (!std::isnan(acc[i])) VXA_FUZZ_CHECK(got == to_dest<D>(acc[i]));
      e.put<D>(out, D(got));
    }
  };
  int64_t y = 0;
  // Rows y and y + 1 share kh - 1 source rows. Source row 0 goes to a0 alone, rows 1 to kh - 1 go
  // to both sums with a1 one tap row behind, and row kh goes to a1 alone. For kh 1 no shared row
  // exists, and the last ref_a call starts a1 itself with index 0.
  for (; y + 1 < roi.height; y += 2) {
    ref_a<S>(srow(y, 0), a0.data(), int(n), t[0].data(), kw, 0, ch);
    for (int k = 1; k < kh; ++k) ref_b<S>(srow(y, k), a0.data(), a1.data(), int(n), t[k].data(), t[k - 1].data(), kw, k, ch);
    ref_a<S>(srow(y, kh), a1.data(), int(n), t[kh - 1].data(), kw, kh - 1, ch);
    put(y, a0);
    put(y + 1, a1);
  }
  // An odd last row runs through kernel A throughout. For a block of 5 that adds the old value
  // first, while B adds it after the third product, so the low bits may differ.
  if (y < roi.height) {
    for (int k = 0; k < kh; ++k) ref_a<S>(srow(y, k), a0.data(), int(n), t[k].data(), kw, k, ch);
    put(y, a0);
  }
  VXA_FUZZ_CHECK(e.matches());
}

template <class S>
using AFn = void (*)(const S*, Vxa32f*, int, const Vxa32f*, int, int);
template <class S>
using BFn = void (*)(const S*, Vxa32f*, Vxa32f*, int, const Vxa32f*, const Vxa32f*, int, int);

// Apart from NaN the bits must agree, so +0 and -0 count as different.
bool same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, 4) == 0; }

template <class S>
void kernel_case(FuzzedDataProvider& fdp, void (*fn)(), int ch, bool isB) {
  constexpr int64_t es = sizeof(S);
  const int len = fdp.ConsumeIntegralInRange<int>(4, 70);
  // Widths 3 to 17 reach every block split in tap_blocks, such as 6 = 4 + 2, 7 = 4 + 3 and 17 = 4
  // + 4 + 4 + 5.
  const int kw = fdp.ConsumeIntegralInRange<int>(3, 17);
  const int rowIndex = fdp.ConsumeIntegralInRange<int>(-2, 4);
  // The last element reads (kw - 1) * ch elements past its own position: len 4, kw 3 and ch 4 need
  // 12.
  const int64_t span = len + int64_t(kw - 1) * ch;
  Image src;
  src.make(span * es, 1, span * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  if (!src.ok) return;
  std::vector<float> ta(kw), tb(kw);
  const float scale = std::is_same_v<S, Vxa16s> && fdp.ConsumeBool() ? 1.52587890625e-05f : 1.0f;
  for (float& c : ta) c = pick_coef(fdp) * scale;
  for (float& c : tb) c = pick_coef(fdp) * scale;
  Floats ka(size_t(4) * kw), kb(size_t(4) * kw), acc0(len), acc1(len);
  if (!ka.p || !kb.p || !acc0.p || !acc1.p) return;
  // The kernels take each tap four times in a row, while the reference uses the single value.
  for (int j = 0; j < kw; ++j)
    for (int c = 0; c < 4; ++c) ka.p[4 * j + c] = ta[j], kb.p[4 * j + c] = tb[j];
  for (int i = 0; i < len; ++i) acc0.p[i] = pick_value<float>(fdp, true), acc1.p[i] = pick_value<float>(fdp, true);
  // Copied before the call, because the reference must start from the same old accumulators.
  std::vector<float> r0(acc0.p, acc0.p + len), r1(acc1.p, acc1.p + len);
  const std::vector<uint8_t> srcBefore = src.blk.snapshot();
  const S* ps = reinterpret_cast<const S*>(src.data());
  auto get = [&](int64_t i) { return ld<S>(src.data() + i * es); };
  if (isB) {
    reinterpret_cast<BFn<S>>(fn)(ps, acc0.p, acc1.p, len, ka.p, kb.p, kw, rowIndex);
    ref_b<S>(get, r0.data(), r1.data(), len, ta.data(), tb.data(), kw, rowIndex, ch);
  } else {
    reinterpret_cast<AFn<S>>(fn)(ps, acc0.p, len, ka.p, kw, rowIndex);
    ref_a<S>(get, r0.data(), len, ta.data(), kw, rowIndex, ch);
  }
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  for (int i = 0; i < len; ++i) {
    VXA_FUZZ_CHECK(same(acc0.p[i], r0[i]));
    // For kernel A this shows that the uninvolved acc1 was left alone.
    VXA_FUZZ_CHECK(same(acc1.p[i], r1[i]));
  }
}

using Raw = void (*)();
// kind selects the signature that the erased pointers are cast back to, so it must agree with the
// functions in m.
struct Member {
  int kind;  // 0..3 drivers 8u, 16s, 16u, 8u16s; 4..6 kernels 8u, 16s, 16u
  int ch;
  bool alpha;  // drivers: AC4; kernels: kernel B
  Raw m[5];
};

#define RPD(kind, ch, alpha, e, name) \
  { kind, ch, alpha, VXF_ERASED(1, 0, 1, 1, e, owniFilter32f_##name) }
#define RPK(kind, ch, b, name) \
  { kind, ch, b, VXF_ERASED(1, 0, 1, 1, 1, name) }

const Member kMembers[] = {
    RPD(0, 1, false, 0, 8u_C1R),    RPD(0, 3, false, 1, 8u_C3R),    RPD(0, 4, false, 1, 8u_C4R),
    RPD(0, 4, true, 1, 8u_AC4R),    RPD(1, 1, false, 0, 16s_C1R),   RPD(1, 3, false, 1, 16s_C3R),
    RPD(1, 4, false, 0, 16s_C4R),   RPD(1, 4, true, 0, 16s_AC4R),   RPD(2, 1, false, 0, 16u_C1R),
    RPD(2, 3, false, 1, 16u_C3R),   RPD(2, 4, false, 0, 16u_C4R),   RPD(2, 4, true, 0, 16u_AC4R),
    RPD(3, 1, false, 1, 8u16s_C1R), RPD(3, 3, false, 1, 8u16s_C3R), RPD(3, 4, false, 1, 8u16s_C4R),
    RPK(4, 1, false, ownAFilterRow32f_8u_C1R),  RPK(4, 3, false, ownAFilterRow32f_8u_C3R),
    RPK(4, 4, false, ownAFilterRow32f_8u_C4R),  RPK(5, 1, false, ownAFilterRow32f_16s_C1R),
    RPK(5, 3, false, ownAFilterRow32f_16s_C3R), RPK(5, 4, false, ownAFilterRow32f_16s_C4R),
    RPK(6, 1, false, ownAFilterRow32f_16u_C1R), RPK(6, 3, false, ownAFilterRow32f_16u_C3R),
    RPK(6, 4, false, ownAFilterRow32f_16u_C4R), RPK(4, 1, true, ownBFilterRow32f_8u_C1R),
    RPK(4, 3, true, ownBFilterRow32f_8u_C3R),   RPK(4, 4, true, ownBFilterRow32f_8u_C4R),
    RPK(5, 1, true, ownBFilterRow32f_16s_C1R),  RPK(5, 3, true, ownBFilterRow32f_16s_C3R),
    RPK(5, 4, true, ownBFilterRow32f_16s_C4R),  RPK(6, 1, true, ownBFilterRow32f_16u_C1R),
    RPK(6, 3, true, ownBFilterRow32f_16u_C3R),  RPK(6, 4, true, ownBFilterRow32f_16u_C4R),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  const Member& m = kMembers[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kMembers) - 1)];
  // No public stub is offered here, so the pick can come back null and the input then ends.
  Raw fn = pick_fn<Raw>(fdp, nullptr, m.m);
  if (fn == nullptr) return 0;
  switch (m.kind) {
    case 0: driver_case<Vxa8u, Vxa8u>(fdp, fn, m.ch, m.alpha); break;
    case 1: driver_case<Vxa16s, Vxa16s>(fdp, fn, m.ch, m.alpha); break;
    case 2: driver_case<Vxa16u, Vxa16u>(fdp, fn, m.ch, m.alpha); break;
    case 3: driver_case<Vxa8u, Vxa16s>(fdp, fn, m.ch, m.alpha); break;
    case 4: kernel_case<Vxa8u>(fdp, fn, m.ch, m.alpha); break;
    case 5: kernel_case<Vxa16s>(fdp, fn, m.ch, m.alpha); break;
    default: kernel_case<Vxa16u>(fdp, fn, m.ch, m.alpha); break;
  }
  return 0;
}
