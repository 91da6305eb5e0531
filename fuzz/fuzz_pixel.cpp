// Pixel data movement: image copy and fill, the vector fill, border
// replication and the element-wise minimum and maximum, through the public
// stubs where they exist and every level member.
#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

// ---- copy and fill ------------------------------------------------------

template <class T>
using CopyFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize);
// The value comes first and there is no source, so the destination is the one pointer that can be
// null.
template <class T>
using SetFn = VxaStatus (*)(T, T*, int, VxaiSize);

// Copies between two separate blocks and compares the destination with a row-by-row memcpy.
// Members are called directly, with no public stub passed to pick_fn.
template <class T>
void copy_case(FuzzedDataProvider& fdp, const CopyFn<T> (&members)[5]) {
  constexpr int64_t es = sizeof(T);
  const CopyFn<T> fn = pick_fn<CopyFn<T>>(fdp, nullptr, members);
  // Braced initialisation evaluates left to right, so the width is drawn before the height
  // whatever the compiler. Passing the draws as function arguments would not guarantee that.
  const VxaiSize roi{pick_side(fdp, 80, 1200), pick_side(fdp)};
  const int64_t rb = int64_t(roi.width) * es;
  const int32_t ss = pick_img_step(fdp, rb), ds = pick_img_step(fdp, rb);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  // A null pointer takes precedence over a bad size. The steps have no part in the expected
  // status: one shorter than a row is not an error here.
  const VxaStatus want = (nullSrc || nullDst) ? vxaStsNullPtrErr
                         : (roi.width < 1 || roi.height < 1) ? vxaStsSizeErr
                                                             : vxaStsNoErr;
  Image src, dst;
  src.make(rb, roi.height, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(rb, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  // Without both images a valid call cannot be made. When an error is expected the call still goes
  // ahead.
  if (want == vxaStsNoErr && (!src.ok || !dst.ok)) return;
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus st =
      fn(nullSrc ? nullptr : reinterpret_cast<const T*>(src.data()), ss,
         nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  // Rows are replayed from top to bottom because a short destination step makes them overlap. With
  // 8-byte rows and a step of 6, row 1 replaces the last two bytes of row 0, so another order
  // would leave different bytes.
  if (st == vxaStsNoErr)
    for (int64_t y = 0; y < roi.height; ++y)
      std::memcpy(e.at(dst.row(y)), src.row(y), size_t(rb));
  VXA_FUZZ_CHECK(e.matches());
}

// Same scheme as copy_case without a source: status first, then the whole destination including
// the bytes outside the region.
template <class T>
void set_case(FuzzedDataProvider& fdp, const SetFn<T> (&members)[5]) {
  constexpr int64_t es = sizeof(T);
  const SetFn<T> fn = pick_fn<SetFn<T>>(fdp, nullptr, members);
  const T value = fdp.ConsumeIntegral<T>();
  const VxaiSize roi{pick_side(fdp, 80, 1200), pick_side(fdp)};
  const int64_t rb = int64_t(roi.width) * es;
  const int32_t ds = pick_img_step(fdp, rb);
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  // As with the copy, null comes before size, and the step does not influence the status.
  const VxaStatus want = nullDst ? vxaStsNullPtrErr
                         : (roi.width < 1 || roi.height < 1) ? vxaStsSizeErr
                                                             : vxaStsNoErr;
  Image dst;
  dst.make(rb, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (want == vxaStsNoErr && !dst.ok) return;
  Expect e(dst);
  const VxaStatus st = fn(value, nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, roi);
  VXA_FUZZ_CHECK(st == want);
  // The order matters even though the value is constant. With 16-bit elements and an odd step
  // shorter than the row, a later row can overwrite half of an element written by an earlier one.
  if (st == vxaStsNoErr)
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x) e.put<T>(dst.row(y) + x * es, value);
  VXA_FUZZ_CHECK(e.matches());
}

using VSetFn = VxaStatus (*)(Vxa8u, Vxa8u*, int);

// Fills one run of bytes at a base offset of 0..63.
void vset_case(FuzzedDataProvider& fdp) {
  static const VSetFn members[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxasSet_8u);
  const VSetFn fn = pick_fn<VSetFn>(fdp, nullptr, members);
  const Vxa8u value = fdp.ConsumeIntegral<Vxa8u>();
  // Half the draws stay between -2 and 300, which covers negative, zero and short lengths. The
  // others go through pick_side with a much larger limit, 3 << 20 = 3145728.
  const int32_t len = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int32_t>(-2, 300)
                                        : pick_side(fdp, 70000, 3 << 20);
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const VxaStatus want = nullDst ? vxaStsNullPtrErr : len < 1 ? vxaStsSizeErr : vxaStsNoErr;
  Image dst;
  dst.make(len, 1, len, fdp, fdp.ConsumeIntegralInRange<int>(0, 63));
  if (want == vxaStsNoErr && !dst.ok) return;
  Expect e(dst);
  const VxaStatus st = fn(value, nullDst ? nullptr : dst.data(), len);
  VXA_FUZZ_CHECK(st == want);
  // A success status was just checked against want, so len is at least 1 here and the conversion
  // to size_t cannot wrap.
  if (st == vxaStsNoErr) std::memset(e.at(dst.data()), value, size_t(len));
  VXA_FUZZ_CHECK(e.matches());
}

// ---- border replication -------------------------------------------------

template <class T>
using BorderFn = VxaStatus (*)(const T*, int, VxaiSize, T*, int, VxaiSize, int, int);

// Checks that the source lands at (left, top) in the destination and that the surrounding area
// repeats its nearest edge pixel. The status is predicted with 64-bit sums, because borders and
// sizes may lie near the 32-bit limit.
template <class T>
void border_case(FuzzedDataProvider& fdp, BorderFn<T> pub, const BorderFn<T> (&members)[5]) {
  constexpr int64_t es = sizeof(T);
  const BorderFn<T> fn = pick_fn<BorderFn<T>>(fdp, pub, members);
  const VxaiSize s{pick_side(fdp, 30), pick_side(fdp, 30)};
  // One draw in ten gives -1, one any 32-bit value and one a value within 2 of INT32_MAX; the rest
  // stay within 0..20. The huge values exercise the size test: left = INT32_MAX with width 3 needs
  // 2147483650 columns, which wraps to a negative number in 32 bits.
  auto border = [&]() -> int32_t {
    switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: return -1;
      case 1: return fdp.ConsumeIntegral<int32_t>();
      case 2: return INT32_MAX - fdp.ConsumeIntegralInRange<int32_t>(0, 2);
      default: return fdp.ConsumeIntegralInRange<int32_t>(0, 20);
    }
  };
  const int32_t top = border(), left = border();
  // Derives a destination side from source side sv and border b. For sv = 10 and b = 4, case 0
  // gives 13, one too few, so a size error is expected; the default gives 14..34. The default
  // clamps at INT32_MAX, and if the true sum is larger the clamped side is still too small and is
  // expected to be rejected.
  auto dside = [&](int32_t sv, int32_t b) -> int32_t {
    switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
      case 0: return int32_t(int64_t(sv) + b - 1);
      case 1: return pick_side(fdp);
      default: return int32_t(std::min<int64_t>(INT32_MAX, int64_t(sv) + b + fdp.ConsumeIntegralInRange<int>(0, 20)));
    }
  };
  // Width goes with left and height with top, while the function takes top before left. Swapping
  // them would make most valid cases fail the size test.
  const VxaiSize d{dside(s.width, left), dside(s.height, top)};
  const int64_t srb = int64_t(s.width) * es, drb = int64_t(d.width) * es;
  const int32_t ss = pick_img_step(fdp, srb), ds = pick_img_step(fdp, drb);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullDst = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  // Expected precedence is null, step, then size. Steps must be positive, but one shorter than its
  // row has no status of its own here, unlike in the 3x3 morphology functions. The right and
  // bottom borders are whatever remains, so a destination larger than needed is valid.
  VxaStatus want = vxaStsNoErr;
  if (nullSrc || nullDst) want = vxaStsNullPtrErr;
  else if (ss < 1 || ds < 1) want = vxaStsStepErr;
  else if (s.width < 1 || s.height < 1 || d.width < 1 || d.height < 1 || top < 0 || left < 0 ||
           int64_t(d.width) < int64_t(left) + s.width || int64_t(d.height) < int64_t(s.height) + top)
    want = vxaStsSizeErr;
  Image src, dst;
  // Base offsets are multiples of the element size, in contrast to the copy cases, which shift the
  // base by single bytes.
  src.make(srb, s.height, ss, fdp, es * fdp.ConsumeIntegralInRange<int>(0, 7));
  dst.make(drb, d.height, ds, fdp, es * fdp.ConsumeIntegralInRange<int>(0, 7));
  if (want == vxaStsNoErr && (!src.ok || !dst.ok)) return;
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus st = fn(nullSrc ? nullptr : reinterpret_cast<const T*>(src.data()), ss, s,
                          nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), ds, d, top, left);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  // A rejected call must leave the destination block as it was.
  if (st != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  // The two schemes of building the frame agree only when destination rows
  // do not overlap; overlapping rows must still stay inside the block.
  if (int64_t(ds) < drb) return;
  for (int64_t y = 0; y < d.height; ++y) {
    // Clamping maps each destination row to its source row. With top = 2 and three source rows, y
    // = 0..2 read row 0, y = 3 reads row 1, and y = 4 and beyond read row 2. Columns work the same
    // way with left.
    const int64_t sy = std::min<int64_t>(std::max<int64_t>(y - top, 0), s.height - 1);
    for (int64_t x = 0; x < d.width; ++x) {
      const int64_t sx = std::min<int64_t>(std::max<int64_t>(x - left, 0), s.width - 1);
      // Copies the element's bytes, not its value, so float bit patterns are compared exactly.
      std::memcpy(e.at(dst.row(y) + x * es), src.row(sy) + sx * es, es);
    }
  }
  VXA_FUZZ_CHECK(e.matches());
}

// ---- element-wise minimum and maximum ---------------------------------

template <class T>
T emin(T a, T b) {
  // The order of the operands matters for floats: when a < b is false, as with a NaN on either
  // side or zeros of opposite sign, b is returned. std::min would return a in those cases, so it
  // cannot replace this.
  return a < b ? a : b;
}
template <class T>
T emax(T a, T b) {
  // Mirrors emin: a NaN in a with 1 in b gives 1, and 1 in a with a NaN in b gives the NaN.
  return a > b ? a : b;
}

// L is the type of the length, int for most element types and Vxa32u for 64f, which changes what a
// negative draw turns into.
template <class T, class L>
using InPlaceFn = VxaStatus (*)(const T*, T*, L);
template <class T>
using ThreeFn = VxaStatus (*)(const T*, const T*, T*, Vxa32u);

// A length: mostly small, sometimes zero, negative or huge.
inline int64_t pick_len(FuzzedDataProvider& fdp) {
  // Cases 4..11 share the default, so two draws in three give 1..70. The callers convert the
  // 64-bit result to their own length type.
  switch (fdp.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return 0;
    case 1: return -fdp.ConsumeIntegralInRange<int64_t>(1, 3);
    case 2: return fdp.ConsumeIntegral<uint32_t>();
    case 3: return fdp.ConsumeIntegralInRange<int64_t>(1, 5000);
    default: return fdp.ConsumeIntegralInRange<int64_t>(1, 70);
  }
}

// Checks a function that combines a source with the destination and stores into the destination.
// With zeroLenOk set, a length of zero counts as success even if a pointer is null.
template <class T, class L>
void minmax_inplace(FuzzedDataProvider& fdp, const InPlaceFn<T, L> (&members)[5], bool isMax,
                    bool zeroLenOk) {
  const InPlaceFn<T, L> fn = pick_fn<InPlaceFn<T, L>>(fdp, nullptr, members);
  // For int lengths a draw of 0xFFFFFFFF becomes -1 and expects a size error. For Vxa32u a draw of
  // -1 becomes 4294967295, which is a valid length.
  const L len = L(pick_len(fdp));
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool nullSd = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const bool same = fdp.ConsumeIntegralInRange<int>(0, 7) == 0;
  VxaStatus want = vxaStsNoErr;
  // The zero-length exemption must come first, since it takes precedence over null pointers.
  // Otherwise null comes before size. For an unsigned L, the last test can hold only at zero.
  if (zeroLenOk && len == 0) want = vxaStsNoErr;
  else if (nullSrc || nullSd) want = vxaStsNullPtrErr;
  else if (int64_t(len) < 1) want = vxaStsSizeErr;
  // Negative lengths are reduced to zero so that the buffer sizes stay valid; the call itself
  // still receives the original len.
  const int64_t n = int64_t(len) > 0 ? int64_t(len) : 0;
  const int64_t es = sizeof(T);
  Image a, b;
  a.make(n * es, 1, n * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  b.make(n * es, 1, n * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  // A successful call of length zero touches no elements, so it goes ahead even if the images
  // could not be made.
  if (want == vxaStsNoErr && n > 0 && (!a.ok || !b.ok)) return;
  fill_values<T>(a, n, fdp);
  fill_values<T>(b, n, fdp);
  const std::vector<uint8_t> before = a.blk.snapshot();
  Expect e(b);
  // With same set, source and destination are one pointer, and block a serves just as a bystander
  // that must not change.
  const T* ps = nullSrc ? nullptr : reinterpret_cast<const T*>(same ? b.data() : a.data());
  const VxaStatus st = fn(ps, nullSd ? nullptr : reinterpret_cast<T*>(b.data()), len);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(a.blk.same_as(before));
  if (st == vxaStsNoErr)
    for (int64_t i = 0; i < n; ++i) {
      const uint8_t* pa = (same ? b.data() : a.data()) + i * es;
      // By now the call has overwritten b, so old destination values come from e, where element i
      // keeps its original until the put below. The source is the first operand and the
      // destination the second, which decides the result for NaNs and signed zeros.
      const T x = same ? e.get<T>(pa) : ld<T>(pa), y = e.get<T>(b.data() + i * es);
      e.put<T>(b.data() + i * es, isMax ? emax(x, y) : emin(x, y));
    }
  VXA_FUZZ_CHECK(e.matches());
}

// Checks the form with two sources and a separate destination, which may also coincide with either
// source.
template <class T>
void minmax_three(FuzzedDataProvider& fdp, const ThreeFn<T> (&members)[5], bool isMax) {
  const ThreeFn<T> fn = pick_fn<ThreeFn<T>>(fdp, nullptr, members);
  const Vxa32u len = Vxa32u(pick_len(fdp));
  // At most one pointer is null in a run, each with a chance of 1 in 32.
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 31);
  const bool n1 = nulls == 0, n2 = nulls == 1, nd = nulls == 2;
  const int alias = fdp.ConsumeIntegralInRange<int>(0, 7);  // 1: dst is src1, 2: dst is src2
  // Null takes precedence over a zero length. The length is unsigned, so a negative draw has
  // already become a huge positive one and there is no negative case to expect.
  VxaStatus want = vxaStsNoErr;
  if (n1 || n2 || nd) want = vxaStsNullPtrErr;
  else if (len == 0) want = vxaStsSizeErr;
  const int64_t n = len, es = sizeof(T);
  Image a, b, c;
  a.make(n * es, 1, n * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  b.make(n * es, 1, n * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  c.make(n * es, 1, n * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (want == vxaStsNoErr && (!a.ok || !b.ok || !c.ok)) return;
  fill_values<T>(a, n, fdp);
  fill_values<T>(b, n, fdp);
  // A reference, not a copy: with alias 1 or 2 the destination is the very block of that source,
  // so the call overwrites an input in place.
  Image& d = alias == 1 ? a : alias == 2 ? b : c;
  // Taken before the call because an aliased source no longer holds its inputs afterwards. The
  // reference results are computed from these copies.
  const std::vector<uint8_t> sa = a.blk.snapshot(), sb = b.blk.snapshot();
  Expect e(d);
  const VxaStatus st = fn(n1 ? nullptr : reinterpret_cast<const T*>(a.data()),
                          n2 ? nullptr : reinterpret_cast<const T*>(b.data()),
                          nd ? nullptr : reinterpret_cast<T*>(d.data()), len);
  VXA_FUZZ_CHECK(st == want);
  // A source that doubles as the destination is left out here, since it is expected to change; the
  // match against e at the end covers it.
  if (alias != 1) VXA_FUZZ_CHECK(a.blk.same_as(sa));
  if (alias != 2) VXA_FUZZ_CHECK(b.blk.same_as(sb));
  if (st == vxaStsNoErr)
    for (int64_t i = 0; i < n; ++i) {
      // The snapshot starts at the beginning of the allocation, so the distance from there to the
      // first element has to be added. If the data starts 64 bytes into the block, element i is at
      // 64 + i * es.
      const T x = ld<T>(sa.data() + (a.data() - a.blk.alloc) + i * es);
      const T y = ld<T>(sb.data() + (b.data() - b.blk.alloc) + i * es);
      e.put<T>(d.data() + i * es, isMax ? emax(x, y) : emin(x, y));
    }
  VXA_FUZZ_CHECK(e.matches());
}

// Expands to the body of a switch: cases 0..3 are the in-place forms for 8u, 16u, 32f and 64f, and
// 4 up to the default are the three-pointer forms in the same order. The 64f in-place form takes
// an unsigned length, and its !isMax argument means that only the minimum accepts a zero length.
#define VXF_MINMAX_CASES(op, isMax)                                                            \
  case 0: {                                                                                    \
    static const InPlaceFn<Vxa8u, int> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_8u_I); \
    minmax_inplace<Vxa8u, int>(fdp, m, isMax, false);                                          \
    break;                                                                                     \
  }                                                                                            \
  case 1: {                                                                                    \
    static const InPlaceFn<Vxa16u, int> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_16u_I); \
    minmax_inplace<Vxa16u, int>(fdp, m, isMax, false);                                         \
    break;                                                                                     \
  }                                                                                            \
  case 2: {                                                                                    \
    static const InPlaceFn<Vxa32f, int> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_32f_I); \
    minmax_inplace<Vxa32f, int>(fdp, m, isMax, false);                                         \
    break;                                                                                     \
  }                                                                                            \
  case 3: {                                                                                    \
    static const InPlaceFn<Vxa64f, Vxa32u> m[5] =                                              \
        VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_64f_I);                                     \
    minmax_inplace<Vxa64f, Vxa32u>(fdp, m, isMax, !isMax);                                     \
    break;                                                                                     \
  }                                                                                            \
  case 4: {                                                                                    \
    static const ThreeFn<Vxa8u> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_8u);          \
    minmax_three<Vxa8u>(fdp, m, isMax);                                                        \
    break;                                                                                     \
  }                                                                                            \
  case 5: {                                                                                    \
    static const ThreeFn<Vxa16u> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_16u);        \
    minmax_three<Vxa16u>(fdp, m, isMax);                                                       \
    break;                                                                                     \
  }                                                                                            \
  case 6: {                                                                                    \
    static const ThreeFn<Vxa32f> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_32f);        \
    minmax_three<Vxa32f>(fdp, m, isMax);                                                       \
    break;                                                                                     \
  }                                                                                            \
  default: {                                                                                   \
    static const ThreeFn<Vxa64f> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxas##op##Every_64f);        \
    minmax_three<Vxa64f>(fdp, m, isMax);                                                       \
    break;                                                                                     \
  }

// The operation is pasted into function names by the preprocessor, so a run-time flag cannot
// choose it. The case list is therefore expanded twice, and the flag passed along must agree with
// the Max or Min token.
void minmax_case(FuzzedDataProvider& fdp) {
  const bool isMax = fdp.ConsumeBool();
  const int which = fdp.ConsumeIntegralInRange<int>(0, 7);
  if (isMax) {
    switch (which) { VXF_MINMAX_CASES(Max, true) }
  } else {
    switch (which) { VXF_MINMAX_CASES(Min, false) }
  }
}

}  // namespace

// Values 10 and 11 both reach the default, giving the minimum and maximum functions two draws in
// twelve. The level and the threads are set up before the case is chosen, so they apply to
// whichever function runs. Each table is a static local to its case, with the flags marking the
// levels that have the function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  pick_threads(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: {
      static const CopyFn<Vxa8u> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiCopy_8u_C1R);
      copy_case<Vxa8u>(fdp, m);
      break;
    }
    case 1: {
      static const CopyFn<Vxa16s> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiCopy_16s_C1R);
      copy_case<Vxa16s>(fdp, m);
      break;
    }
    case 2: {
      static const SetFn<Vxa8u> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiSet_8u_C1R);
      set_case<Vxa8u>(fdp, m);
      break;
    }
    case 3: {
      static const SetFn<Vxa16s> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiSet_16s_C1R);
      set_case<Vxa16s>(fdp, m);
      break;
    }
    case 4: vset_case(fdp); break;
    case 5: {
      // The flags differ between border types: 8u, 32f and 32s use the second level where 16u and
      // 16s use the third. They have to be set per function, not copied from a neighbouring case.
      static const BorderFn<Vxa8u> m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, vxaiCopyReplicateBorder_8u_C1R);
      border_case<Vxa8u>(fdp, &vxaiCopyReplicateBorder_8u_C1R, m);
      break;
    }
    case 6: {
      static const BorderFn<Vxa16u> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiCopyReplicateBorder_16u_C1R);
      border_case<Vxa16u>(fdp, &vxaiCopyReplicateBorder_16u_C1R, m);
      break;
    }
    case 7: {
      static const BorderFn<Vxa32f> m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, vxaiCopyReplicateBorder_32f_C1R);
      border_case<Vxa32f>(fdp, &vxaiCopyReplicateBorder_32f_C1R, m);
      break;
    }
    case 8: {
      static const BorderFn<Vxa16s> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiCopyReplicateBorder_16s_C1R);
      // No public entry is passed for 16s, nor for 32s below, so these two are reached through
      // their level members alone.
      border_case<Vxa16s>(fdp, nullptr, m);
      break;
    }
    case 9: {
      static const BorderFn<Vxa32s> m[5] = VXF_MEMBERS(1, 1, 0, 1, 1, vxaiCopyReplicateBorder_32s_C1R);
      border_case<Vxa32s>(fdp, nullptr, m);
      break;
    }
    default: minmax_case(fdp); break;
  }
  return 0;
}
