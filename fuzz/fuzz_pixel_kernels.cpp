// Exported row and region kernels of the pixel family, within their
// contracts (valid pointers, lengths of at least one pixel): the row copier,
// plain and masked fills and copies of every layout, channel insert and
// extract, alpha-keeping copies, the vector fills and the AVX helpers, the
// region copiers, the single-pass border body and the minimum and maximum
// kernels. Buffers (patterns included) hold exactly what the contract says.
#include <algorithm>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

// A row of n bytes at a lead of 0..31 bytes.
struct Row {
  Image im;
  // The image is one line whose width and step are both n, so no padding follows the last byte.
  // Callers pass n in bytes, not pixels.
  Row(int64_t n, FuzzedDataProvider& fdp) { im.make(n, 1, n, fdp, fdp.ConsumeIntegralInRange<int>(0, 31)); }
  uint8_t* p() const { return im.data(); }
};

// One draw in eight allows up to 20000 pixels, the others stop at 150. The result is never 0,
// which keeps the contract of at least one pixel; once the input runs out, both draws return their
// minimum and the count is 1.
uint32_t pick_pixels(FuzzedDataProvider& fdp) {
  return fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<uint32_t>(1, 20000)
                                                    : fdp.ConsumeIntegralInRange<uint32_t>(1, 150);
}

using PlainFill = void (*)(const void*, void*, Vxa32u, Vxa32u);
using MaskedFill = void (*)(const void*, void*, Vxa32u, const Vxa8u*);

// Calls one plain fill with its length in bytes and expects the first px bytes of the pattern to
// repeat over the whole destination. The largest length, 20000 pixels of 16 bytes, is 320000 and
// fits easily in 32 bits.
void plain_fill(FuzzedDataProvider& fdp, const PlainFill (&m)[5], int px, int patternBytes) {
  const PlainFill fn = pick_fn<PlainFill>(fdp, nullptr, m);
  const uint32_t n = pick_pixels(fdp), len = n * uint32_t(px);
  Row pattern(patternBytes, fdp), dst(len, fdp);
  // Only the first px bytes stay random; the rest must repeat them, because the expectation below
  // reads just those. With px 3 and 63 bytes, byte 3 copies byte 0 and byte 62 copies byte 2. A
  // length such as 31 with px 4 ends inside a pixel.
  for (int i = px; i < patternBytes; ++i) pattern.p()[i] = pattern.p()[i % px];
  // Built before the call, so that it holds the old contents: bytes that no later put replaces are
  // expected to be unchanged.
  Expect e(dst.im);
  // The last argument is drawn as 0 or 1, and the expected bytes are the same for both.
  fn(pattern.p(), dst.p(), len, fdp.ConsumeBool() ? 1u : 0u);
  for (uint32_t i = 0; i < len; ++i) e.put<uint8_t>(dst.p() + i, pattern.p()[i % px]);
  VXA_FUZZ_CHECK(e.matches());
}

// Masked fills (src == nullptr) and copies.
void masked(FuzzedDataProvider& fdp, const MaskedFill (&m)[5], int px, int patternBytes, bool copy) {
  // The null argument stands where a public stub could be given; these kernels are reached only
  // through their level members.
  const MaskedFill fn = pick_fn<MaskedFill>(fdp, nullptr, m);
  const uint32_t n = pick_pixels(fdp);
  // A copy needs a source pixel for each destination pixel, while a fill reads one short pattern.
  // The mask has one byte per pixel, whatever the pixel size.
  Row src(copy ? int64_t(n) * px : patternBytes, fdp), dst(int64_t(n) * px, fdp), mask(n, fdp);
  if (!copy)
    for (int i = px; i < patternBytes; ++i) src.p()[i] = src.p()[i % px];
  // Runs of selected and unselected pixels, so that whole blocks of either occur.
  const int mode = fdp.ConsumeIntegralInRange<int>(0, 3);
  // Mode 0 selects nothing and mode 1 selects every pixel, since 1 + v % 255 maps 0 to 1, 254 to
  // 255 and 255 back to 1. Mode 2 clears pixels 0..15, keeps the random bytes of 16..31, and so on
  // in turn; mode 3 leaves the mask as it was drawn.
  for (uint32_t i = 0; i < n; ++i) {
    if (mode == 0) mask.p()[i] = 0;
    else if (mode == 1) mask.p()[i] = uint8_t(1 + (mask.p()[i] % 255));
    else if (mode == 2) mask.p()[i] = ((i / 16) & 1) ? mask.p()[i] : 0;
  }
  // Taken after the pattern and mask are edited, since these edits would otherwise look like
  // writes by the kernel.
  const std::vector<uint8_t> ms = mask.im.blk.snapshot(), ss = src.im.blk.snapshot();
  Expect e(dst.im);
  // The count here is in pixels, unlike the byte length that plain fills take.
  fn(src.p(), dst.p(), n, mask.p());
  VXA_FUZZ_CHECK(mask.im.blk.same_as(ms) && src.im.blk.same_as(ss));
  // Any nonzero mask byte selects its pixel. For pixel 5 of 3 bytes, destination bytes 15..17 come
  // from source bytes 15..17 in a copy, but from pattern bytes 0..2 in a fill. Unselected pixels
  // get no put and so must keep their old bytes.
  for (uint32_t i = 0; i < n; ++i)
    if (mask.p()[i])
      for (int b = 0; b < px; ++b) e.put<uint8_t>(dst.p() + int64_t(i) * px + b, src.p()[(copy ? int64_t(i) * px : 0) + b]);
  VXA_FUZZ_CHECK(e.matches());
}

using CopyRow = void (*)(const Vxa8u*, Vxa8u*, Vxa32u);

// Channel insert (C1C4), extract (C4C1) and alpha-keeping copies (AC4).
void channel_copy(FuzzedDataProvider& fdp, int kind) {
  // The kind argument picks the table: 0 for C1C4, 1 for C4C1, 2 for 8-bit AC4 and 3 for 16-bit
  // AC4. Sizes, the length argument and the expectation below all depend on it and must change
  // together.
  static const CopyRow c1c4[5] = VXF_MEMBERS(1, 1, 1, 1, 1, owniCopy8u_C1C4_QA);
  static const CopyRow c4c1[5] = VXF_MEMBERS(1, 1, 1, 1, 1, owniCopy8u_C4C1_QA);
  static const CopyRow ac4[5] = VXF_MEMBERS(1, 1, 1, 1, 1, owniCopy8u_AC4_QA);
  using Copy16 = void (*)(const Vxa16s*, Vxa16s*, Vxa32u);
  static const Copy16 ac4s[5] = VXF_MEMBERS(1, 1, 1, 1, 1, owniCopy16s_AC4_QA);
  const uint32_t n = pick_pixels(fdp);
  const int64_t es = kind == 3 ? 2 : 1;
  // The one-channel side has n bytes and the four-channel side 4 * n elements. For n = 10, kinds 0
  // and 1 pair 10 bytes with 40, kind 2 has 40 on both sides and kind 3 has 80.
  const int64_t srcBytes = kind == 0 ? n : 4 * n * es, dstBytes = kind == 1 ? n : 4 * n * es;
  Row src(srcBytes, fdp), dst(dstBytes, fdp);
  const std::vector<uint8_t> ss = src.im.blk.snapshot();
  Expect e(dst.im);
  if (kind == 3) {
    // The length counts 16-bit elements over all four channels, not bytes or pixels: 10 pixels
    // give 40, which covers 80 bytes.
    pick_fn<Copy16>(fdp, nullptr, ac4s)(reinterpret_cast<const Vxa16s*>(src.p()), reinterpret_cast<Vxa16s*>(dst.p()), 4 * n);
  } else {
    const CopyRow fn = pick_fn<CopyRow>(fdp, nullptr, kind == 0 ? c1c4 : kind == 1 ? c4c1 : ac4);
    // The AC4 kernel takes its length in elements of all four channels, while insert and extract
    // take it in pixels.
    fn(src.p(), dst.p(), kind == 2 ? 4 * n : n);
  }
  VXA_FUZZ_CHECK(src.im.blk.same_as(ss));
  // Insert writes only byte 0 of each four-byte pixel and extract reads only that byte. The AC4
  // copies move three channels and must leave the fourth alone: for 16-bit pixel 2, bytes 16..21
  // are copied and bytes 22..23 keep their old values.
  for (uint32_t i = 0; i < n; ++i) {
    if (kind == 0) e.put<uint8_t>(dst.p() + 4 * int64_t(i), src.p()[i]);
    else if (kind == 1) e.put<uint8_t>(dst.p() + i, src.p()[4 * int64_t(i)]);
    else
      for (int64_t b = 0; b < 3 * es; ++b) e.put<uint8_t>(dst.p() + 4 * es * i + b, src.p()[4 * es * i + b]);
  }
  VXA_FUZZ_CHECK(e.matches());
}

void row_copier(FuzzedDataProvider& fdp) {
  using Fn = void (*)(const Vxa8u*, Vxa8u*, Vxa32u, Vxa32u);
  static const Fn m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, owniCopy_8u_C1_QA);
  const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
  // One draw in ten gives a length of 0, which must leave the destination unchanged. The other
  // kernels in these tests get at least one pixel or element.
  const uint32_t len = fdp.ConsumeIntegralInRange<int>(0, 9) == 0 ? 0 : pick_pixels(fdp);
  Row src(len, fdp), dst(len, fdp);
  const std::vector<uint8_t> ss = src.im.blk.snapshot();
  Expect e(dst.im);
  fn(src.p(), dst.p(), len, fdp.ConsumeBool() ? 1u : 0u);
  VXA_FUZZ_CHECK(src.im.blk.same_as(ss));
  // An empty row is skipped, so that no position in it is looked up and memcpy never gets a
  // pointer that may be invalid.
  if (len) std::memcpy(e.at(dst.p()), src.p(), len);
  VXA_FUZZ_CHECK(e.matches());
}

// Vector fills of the SSE levels and the AVX helpers (len >= 1); each
// returns its destination.
void vector_kernels(FuzzedDataProvider& fdp) {
  // Values 0 to 5 are fills, with 3 the zero fill, and 6 is the copy. Element size, source size
  // and expected values below are keyed to the same numbers.
  const int which = fdp.ConsumeIntegralInRange<int>(0, 6);
  // The count is in elements, not bytes. The long range goes up to 70000, so counts above 65535
  // occur too.
  const uint32_t n = fdp.ConsumeIntegralInRange<int>(0, 9) == 0 ? fdp.ConsumeIntegralInRange<uint32_t>(1, 70000)
                                                               : pick_pixels(fdp);
  const int64_t es = which == 4 ? 2 : which == 5 ? 4 : 1;
  // Each fill uses the low bits that fit its element: 0x12345678 gives 0x78 for bytes, 0x5678 for
  // 16-bit elements and the whole value for 32-bit ones.
  const uint32_t value = fdp.ConsumeIntegral<uint32_t>();
  // Only the copy reads the source; the other kernels leave it at a single unused byte.
  Row src(which == 6 ? n : 1, fdp), dst(int64_t(n) * es, fdp);
  Expect e(dst.im);
  void* ret = nullptr;
  switch (which) {
    case 0: {
      using Fn = Vxa8u* (*)(Vxa8u, Vxa8u*, int);
      static const Fn m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsSet_8u);
      ret = pick_fn<Fn>(fdp, nullptr, m)(Vxa8u(value), dst.p(), int(n));
      break;
    }
    case 1: {
      using Fn = Vxa8u* (*)(const Vxa8u*, Vxa8u*, int);
      static const Fn m[5] = VXF_MEMBERS(1, 0, 1, 1, 0, ownsSet_8u_QA);
      const Vxa8u v = Vxa8u(value);
      ret = pick_fn<Fn>(fdp, nullptr, m)(&v, dst.p(), int(n));
      break;
    }
    case 2: ret = qe_ownsSet_8u_QE(Vxa8u(value), dst.p(), int(n)); break;
    case 3: ret = qe_ownsZero_8u_QE(dst.p(), int(n)); break;
    case 4: ret = qe_ownsSet_16u_QE(Vxa16u(value), reinterpret_cast<Vxa16u*>(dst.p()), int(n)); break;
    case 5: ret = qe_ownsSet_32s_QE(Vxa32s(value), reinterpret_cast<Vxa32s*>(dst.p()), int(n)); break;
    default: ret = qe_ownsCopy_8u_QE(src.p(), dst.p(), int(n)); break;
  }
  VXA_FUZZ_CHECK(ret == dst.p());
  for (uint32_t i = 0; i < n; ++i) {
    uint8_t* p = dst.p() + i * es;
    if (which == 3) e.put<uint8_t>(p, 0);
    else if (which == 4) e.put<Vxa16u>(p, Vxa16u(value));
    else if (which == 5) e.put<Vxa32u>(p, value);
    else if (which == 6) e.put<uint8_t>(p, src.p()[i]);
    else e.put<uint8_t>(p, uint8_t(value));
  }
  VXA_FUZZ_CHECK(e.matches());
}

// Region copiers: width in bytes, any steps.
void region_copier(FuzzedDataProvider& fdp) {
  using Fn = void (*)(const Vxa8u*, int, Vxa8u*, int, int, int);
  // The first two levels have no region copier of this form, so their entries are null.
  static const Fn m[5] = {nullptr, nullptr, &qc_owniCopy8uas, &qd_owniCopy8uas, &qe_owniCopy8u_QE};
  // About one call in four goes straight to this copier, which is not in the table; the rest
  // choose a level member.
  const Fn fn = fdp.ConsumeIntegralInRange<int>(0, 3) == 0 ? &qe_owniCopy8u_cn : pick_fn<Fn>(fdp, nullptr, m);
  // The width is a byte count of 1..21000: at most 20000 from the draw, plus an optional 1000.
  const int w = int(pick_pixels(fdp)) + (fdp.ConsumeBool() ? 1000 : 0), h = fdp.ConsumeIntegralInRange<int>(1, 40);
  const int32_t ss = pick_img_step(fdp, w), ds = pick_img_step(fdp, w);
  Image src, dst;
  src.make(w, h, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(w, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  // An image that could not be made has no valid memory to pass, so the run ends before either one
  // is used.
  if (!src.ok || !dst.ok) return;
  const std::vector<uint8_t> sb = src.blk.snapshot();
  Expect e(dst);
  fn(src.data(), ss, dst.data(), ds, w, h);
  VXA_FUZZ_CHECK(src.blk.same_as(sb));
  // Rows are copied one at a time because the two steps are drawn separately. Only w bytes per row
  // are expected to change, so a write into the gap between rows fails the match.
  for (int y = 0; y < h; ++y) std::memcpy(e.at(dst.row(y)), src.row(y), size_t(w));
  VXA_FUZZ_CHECK(e.matches());
}

// Checks that the source lands at (left, top) in the destination and that its edge pixels are
// repeated outwards on all four sides, in one call.
void border_body(FuzzedDataProvider& fdp) {
  using Fn = void (*)(const Vxa8u*, int, int, int, Vxa8u*, int, int, int, int, int);
  static const Fn m[5] = VXF_MEMBERS(0, 1, 0, 1, 1, owniCopyReplicateBorder_8u_C1R);
  const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
  const int sw = fdp.ConsumeIntegralInRange<int>(1, 150), sh = fdp.ConsumeIntegralInRange<int>(1, 20);
  const int top = fdp.ConsumeIntegralInRange<int>(0, 20), left = fdp.ConsumeIntegralInRange<int>(0, 40);
  // Adding the left and top borders first guarantees that the source fits; the extra draw becomes
  // the right or bottom border. With sw 10, left 4 and an extra 3, dw is 17 and the right border
  // is 3 wide.
  const int dw = sw + left + fdp.ConsumeIntegralInRange<int>(0, 40), dh = sh + top + fdp.ConsumeIntegralInRange<int>(0, 20);
  const int ss = sw + fdp.ConsumeIntegralInRange<int>(0, 40), ds = dw + fdp.ConsumeIntegralInRange<int>(0, 40);
  Image src, dst;
  src.make(sw, sh, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(dw, dh, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (!src.ok || !dst.ok) return;
  const std::vector<uint8_t> sb = src.blk.snapshot();
  Expect e(dst);
  fn(src.data(), ss, sw, sh, dst.data(), ds, dw, dh, top, left);
  VXA_FUZZ_CHECK(src.blk.same_as(sb));
  // Clamping gives the nearest source pixel. With sw 10 and left 4, x = 2 gives -2 and reads
  // column 0, while x = 16 gives 12 and reads column 9. Corners clamp both ways and take the
  // corner pixel.
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      e.put<uint8_t>(dst.row(y) + x, src.row(std::clamp(y - top, 0, sh - 1))[std::clamp(x - left, 0, sw - 1)]);
  VXA_FUZZ_CHECK(e.matches());
}

// Returns b when the operands are equal or either is NaN, as the SSE minimum instructions do with
// their second operand. std::min would return a there, which differs for zeros of opposite sign
// and for NaNs.
template <class T>
T kmin(T a, T b) { return a < b ? a : b; }
// Follows the same rule as kmin: ties and NaNs give b, so the order of the operands matters.
template <class T>
T kmax(T a, T b) { return a > b ? a : b; }

// The in-place form combines a into b, and the three-operand form writes to d. Either pointer may
// be null, but not both, since the null one decides which form is called.
template <class T>
void minmax_kernel(FuzzedDataProvider& fdp, void (*inplace)(const T*, T*, Vxa32u),
                   void (*three)(const T*, const T*, T*, Vxa32u), bool isMax) {
  const uint32_t n = pick_pixels(fdp);
  const int64_t es = sizeof(T);
  Row a(n * es, fdp), b(n * es, fdp), d(n * es, fdp);
  fill_values<T>(a.im, n, fdp);
  fill_values<T>(b.im, n, fdp);
  const std::vector<uint8_t> sa = a.im.blk.snapshot(), sb = b.im.blk.snapshot();
  // A missing three-operand kernel forces the in-place form, and a missing in-place kernel rules
  // it out. Only when both exist does the input choose.
  const bool inPlace = three == nullptr || (inplace && fdp.ConsumeBool());
  Row& out = inPlace ? b : d;
  Expect e(out.im);
  if (inPlace) inplace(reinterpret_cast<const T*>(a.p()), reinterpret_cast<T*>(b.p()), n);
  else three(reinterpret_cast<const T*>(a.p()), reinterpret_cast<const T*>(b.p()), reinterpret_cast<T*>(d.p()), n);
  VXA_FUZZ_CHECK(a.im.blk.same_as(sa));
  if (!inPlace) VXA_FUZZ_CHECK(b.im.blk.same_as(sb));
  for (uint32_t i = 0; i < n; ++i) {
    // After an in-place call b already holds results, so its operand is read from the snapshot.
    // The snapshot starts at the block's allocation, hence the added offset: if b begins 5 bytes
    // in, element 3 of a 4-byte type is at byte 17.
    const T x = ld<T>(a.p() + i * es), y = ld<T>(sb.data() + (b.p() - b.im.blk.alloc) + i * es);
    e.put<T>(out.p() + i * es, isMax ? kmax(x, y) : kmin(x, y));
  }
  VXA_FUZZ_CHECK(e.matches());
}

// The in-place kernels exist at qa, qc, qd, qe; the three-operand ones and the
// in-place 64f maximum at qc, qd, qe.
#define VXF_MM_CASE(base, L, OP, T, THREE)                                                   \
  case base: minmax_kernel<Vxa##T>(fdp, &L##_ownps_##OP##Every_##T##_I, THREE, isMax); break;
// Takes four case numbers from k: 8u, 16u, 32f and 64f. For the minimum, the 64f in-place pointer
// is null, so that case always uses the three-operand form. isMax comes from the function that
// expands the macro.
#define VXF_MM_SSE(k, L, OP, isMaxOp)                                                        \
  VXF_MM_CASE(k + 0, L, OP, 8u, &L##_owns##OP##Every_8u)                                    \
  VXF_MM_CASE(k + 1, L, OP, 16u, &L##_owns##OP##Every_16u)                                  \
  VXF_MM_CASE(k + 2, L, OP, 32f, &L##_owns##OP##Every_32f)                                  \
  case k + 3:                                                                                \
    minmax_kernel<Vxa64f>(fdp, isMaxOp ? &L##_ownsMaxEvery_64f_I : nullptr,                 \
                          &L##_owns##OP##Every_64f, isMax);                                  \
    break;
// Takes three case numbers from k, with no 64f case, and passes null for the three-operand form,
// so these kernels always run in place.
#define VXF_MM_QA(k, OP)                                   \
  VXF_MM_CASE(k + 0, qa, OP, 8u, nullptr)                  \
  VXF_MM_CASE(k + 1, qa, OP, 16u, nullptr)                 \
  VXF_MM_CASE(k + 2, qa, OP, 32f, nullptr)

void minmax_kernels(FuzzedDataProvider& fdp) {
  const bool isMax = fdp.ConsumeBool();
  // The number fixes both level and type: 0..2 are qa, 3..6 qc, 7..10 qd and 11..14 qe. Bases and
  // range must stay in step, or cases collide or are never reached.
  const int which = fdp.ConsumeIntegralInRange<int>(0, 14);
  // Two switches are needed because the macros paste Max or Min into kernel names at compile time.
  if (isMax) {
    switch (which) {
      VXF_MM_QA(0, Max)
      VXF_MM_SSE(3, qc, Max, true)
      VXF_MM_SSE(7, qd, Max, true)
      VXF_MM_SSE(11, qe, Max, true)
      default: break;
    }
  } else {
    switch (which) {
      VXF_MM_QA(0, Min)
      VXF_MM_SSE(3, qc, Min, false)
      VXF_MM_SSE(7, qd, Min, false)
      VXF_MM_SSE(11, qe, Min, false)
      default: break;
    }
  }
}

}  // namespace

// Expands to the whole body of a case, break included. Its braces give each case its own table m.
// px is the pixel size in bytes and pat the pattern length in bytes.
#define VXF_PLAIN(name, px, pat)                                                  \
  {                                                                               \
    static const PlainFill m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, name);               \
    plain_fill(fdp, m, px, pat);                                                  \
    break;                                                                        \
  }
// The first five arguments flag the levels that have the kernel. Copies pass a pat of 0, since
// their source is sized from the pixel count.
#define VXF_MASKED(a, b, c, d, e_, name, px, pat, copy)                           \
  {                                                                               \
    static const MaskedFill m[5] = VXF_MEMBERS(a, b, c, d, e_, name);             \
    masked(fdp, m, px, pat, copy);                                                \
    break;                                                                        \
  }

// Each input runs one kernel family. All choices are drawn from the same bytes in a fixed order,
// so adding or moving a draw changes what a saved input does.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  // The upper bound must grow with each new case; at present the default label is reached only by
  // 28.
  switch (fdp.ConsumeIntegralInRange<int>(0, 28)) {
    case 0: VXF_PLAIN(owniSet_8u_C1_QA, 1, 16)
    case 1: VXF_PLAIN(owniSet_8u_C3_QA, 3, 63)
    case 2: VXF_PLAIN(owniSet_8u_C4_QA, 4, 31)
    case 3: VXF_PLAIN(owniSet_16s_C1_QA, 2, 31)
    case 4: VXF_PLAIN(owniSet_16s_C3_QA, 6, 63)
    case 5: VXF_PLAIN(owniSet_16s_C4_QA, 8, 31)
    case 6: VXF_PLAIN(owniSet_32f_C3_QA, 12, 63)
    case 7: VXF_PLAIN(owniSet_32f_C4_QA, 16, 31)
    case 8: VXF_MASKED(1, 1, 1, 1, 1, owniSet_8u_C1M_QA, 1, 16, false)
    case 9: VXF_MASKED(1, 1, 1, 1, 1, owniSet_8u_C3M_QA, 3, 48, false)
    case 10: VXF_MASKED(1, 0, 0, 0, 0, owniSet_16s_C1M_QA, 2, 8, false)
    case 11: VXF_MASKED(1, 0, 0, 0, 0, owniSet_16s_C3M_QA, 6, 48, false)
    case 12: VXF_MASKED(1, 0, 0, 0, 0, owniSet_32f_C1M_QA, 4, 4, false)
    case 13: VXF_MASKED(1, 0, 0, 0, 0, owniSet_32f_C3M_QA, 12, 24, false)
    case 14: VXF_MASKED(1, 1, 1, 1, 1, owniCopy_8u_C1M_QA, 1, 0, true)
    case 15: VXF_MASKED(1, 1, 1, 1, 1, owniCopy_8u_C3M_QA, 3, 0, true)
    case 16: VXF_MASKED(1, 0, 0, 0, 0, owniCopy_16s_C1M_QA, 2, 0, true)
    case 17: VXF_MASKED(1, 0, 0, 0, 0, owniCopy_16s_C3M_QA, 6, 0, true)
    case 18: VXF_MASKED(1, 0, 0, 0, 0, owniCopy_32f_C1M_QA, 4, 0, true)
    case 19: VXF_MASKED(1, 0, 0, 0, 0, owniCopy_32f_C3M_QA, 12, 0, true)
    case 20: channel_copy(fdp, 0); break;
    case 21: channel_copy(fdp, 1); break;
    case 22: channel_copy(fdp, 2); break;
    case 23: channel_copy(fdp, 3); break;
    case 24: row_copier(fdp); break;
    case 25: vector_kernels(fdp); break;
    case 26: region_copier(fdp); break;
    case 27: border_body(fdp); break;
    default: minmax_kernels(fdp); break;
  }
  return 0;
}
