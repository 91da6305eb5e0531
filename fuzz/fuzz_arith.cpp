// Image arithmetic: multiply with a scale factor (8u, 16s, 16u), float
// multiply and absolute difference, through the public stubs and every level
// member, with a destination that is sometimes one of the sources.
#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

// saturate(round half to even(p * 2^-sf)) into [lo, hi], p exact.
int64_t scaled_product(int64_t p, int sf, int64_t lo, int64_t hi) {
  // p is exact in 64 bits, so rounding happens once, in the shift. Factors past the useful range
  // are settled early, which also keeps the shift counts valid.
  int64_t r;
  if (sf == 0) {
    r = p;
  } else if (sf > 0) {
    if (sf >= 40) return 0;  // |p| < 2^32: the quotient is below one half
    // Adds one less than half, plus one when the truncated quotient is odd. With sf 1, 5 gives (5
    // + 0 + 0) >> 1 = 2 and 7 gives (7 + 0 + 1) >> 1 = 4. The arithmetic shift floors, so the same
    // formula holds for negative p.
    r = (p + (int64_t(1) << (sf - 1)) - 1 + ((p >> sf) & 1)) >> sf;
  } else {
    // Clamped before negating, since the smallest int32 has no positive counterpart.
    const int n = sf < -40 ? 40 : -sf;
    if (p == 0) return 0;
    // From 2^31 on, any nonzero product leaves the 8- and 16-bit ranges. For smaller n the product
    // stays below 2^62 and can't overflow.
    if (n >= 31) return p > 0 ? hi : lo;
    r = p * (int64_t(1) << n);
  }
  return r < lo ? lo : r > hi ? hi : r;
}

template <class T>
using MulSfsFn = VxaStatus (*)(const T*, int, const T*, int, T*, int, VxaiSize, int);
template <class T>
using BinFn = VxaStatus (*)(const T*, int, const T*, int, T*, int, VxaiSize);

enum class Op { kMulSfs, kMulFloat, kAbsDiff };

// Where the expected value is a NaN and the result one too, the payload is
// not compared.
template <class T>
void accept_nan_payloads(Expect& e, const Image& dst, const VxaiSize& roi) {
  // Copies the result's own NaN bits into the expectation, so the later byte comparison passes for
  // them. Integer types compile to nothing.
  if constexpr (std::is_floating_point_v<T>) {
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x) {
        const uint8_t* p = dst.row(y) + x * int64_t(sizeof(T));
        if (std::isnan(e.get<T>(p)) && std::isnan(ld<T>(p))) e.put<T>(p, ld<T>(p));
      }
  }
}

template <class T, Op op>
void binary_case(FuzzedDataProvider& fdp, void (*pub)(), void (*const (&members)[5])()) {
  constexpr int64_t es = sizeof(T);
  void (*fn)() = pick_fn<void (*)()>(fdp, pub, members);
  const int threads = pick_threads(fdp);
  const VxaiSize roi{pick_side(fdp, 70, 600), pick_side(fdp, 40, 600)};
  const int64_t rb = int64_t(roi.width) * es;
  int32_t s1 = pick_img_step(fdp, rb), s2 = pick_img_step(fdp, rb), ds = pick_img_step(fdp, rb);
  // Half the draws stay near the useful factors and the others take any int32, which tests the
  // extreme shifts.
  const int sf = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-20, 36)
                                   : fdp.ConsumeIntegral<int32_t>();
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 31);
  const bool n1 = nulls == 0, n2 = nulls == 1, nd = nulls == 2;
  // Two of the eight values run in place and the rest fold back to 0. An in-place destination must
  // also take its source's step, as both describe the same image.
  int alias = fdp.ConsumeIntegralInRange<int>(0, 7);  // 1: destination is source 1, 2: source 2
  if (alias == 1) ds = s1;
  if (alias == 2) ds = s2;
  if (alias > 2) alias = 0;

  VxaStatus want = vxaStsNoErr;
  if (n1 || n2 || nd) {
    want = vxaStsNullPtrErr;
  } else if (roi.width < 1 || roi.height < 1) {
    want = vxaStsSizeErr;
  } else if (op == Op::kAbsDiff) {
    // The difference functions decline short and negative steps first and uneven steps second. For
    // multiplication no step is expected to be declined.
    if (s1 < rb || s2 < rb || ds < rb) want = vxaStsStepErr;
    else if (es > 1 && (s1 % es || s2 % es || ds % es)) want = vxaStsNotEvenStepErr;
  }

  Image a, b, c;
  a.make(rb, roi.height, s1, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  b.make(rb, roi.height, s2, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  if (alias == 0) c.make(rb, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  Image& d = alias == 1 ? a : alias == 2 ? b : c;
  // When a decline is expected the call is still made, even if an image could not be built.
  if (want == vxaStsNoErr && (!a.ok || !b.ok || !d.ok)) return;
  // Rows of a destination must not overlap: such calls are made on one thread
  // (they must stay inside the block) and their result is not compared.
  const bool rowsApart = roi.height <= 1 || int64_t(ds < 0 ? -int64_t(ds) : ds) >= rb;
  if (!rowsApart && threads > 1) vxaSetNumThreads(1);
  // In place, one of these also fills the destination, so the expectation has to be captured after
  // both.
  fill_values<T>(a, roi.width, fdp);
  fill_values<T>(b, roi.width, fdp);
  // The reference reads its operands from these copies, because an in-place call has overwritten
  // one source by then.
  const std::vector<uint8_t> sa = a.blk.snapshot(), sb = b.blk.snapshot();
  Expect e(d);

  const T* p1 = n1 ? nullptr : reinterpret_cast<const T*>(a.data());
  const T* p2 = n2 ? nullptr : reinterpret_cast<const T*>(b.data());
  T* pd = nd ? nullptr : reinterpret_cast<T*>(d.data());
  VxaStatus st;
  if constexpr (op == Op::kMulSfs)
    st = reinterpret_cast<MulSfsFn<T>>(fn)(p1, s1, p2, s2, pd, ds, roi, sf);
  else
    st = reinterpret_cast<BinFn<T>>(fn)(p1, s1, p2, s2, pd, ds, roi);
  VXA_FUZZ_CHECK(st == want);
  if (alias != 1) VXA_FUZZ_CHECK(a.blk.same_as(sa));
  if (alias != 2) VXA_FUZZ_CHECK(b.blk.same_as(sb));
  if (st != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  if (!rowsApart) return;
  // Past the test above, this drops in-place calls on several rows with a negative step. They ran
  // and had their status checked, but their values aren't compared.
  if (alias && (int64_t(ds) < rb && roi.height > 1)) return;
  for (int64_t y = 0; y < roi.height; ++y)
    for (int64_t x = 0; x < roi.width; ++x) {
      // The row's offset inside the live block finds the same element in the snapshot.
      const T va = ld<T>(sa.data() + (a.row(y) - a.blk.alloc) + x * es);
      const T vb = ld<T>(sb.data() + (b.row(y) - b.blk.alloc) + x * es);
      T r;
      if constexpr (op == Op::kMulFloat) {
        r = va * vb;
      } else if constexpr (op == Op::kAbsDiff) {
        // Subtracting the smaller from the larger keeps unsigned values from wrapping: 3 and 250
        // give 247.
        if constexpr (std::is_floating_point_v<T>) r = std::fabs(va - vb);
        else r = T(va > vb ? va - vb : vb - va);
      } else {
        // Widened first, since 65535 * 65535 does not fit in 32 bits.
        r = T(scaled_product(int64_t(va) * int64_t(vb), sf, std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::max()));
      }
      e.put<T>(d.row(y) + x * es, r);
    }
  accept_nan_payloads<T>(e, d, roi);
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  using Raw = void (*)();
  // Each table must go with the element type and operation of its binary_case, because erased
  // pointers hide a wrong pairing from the compiler. The public stub is passed next to the level
  // members, so either can be picked.
  switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiMul_8u_C1RSfs);
      binary_case<Vxa8u, Op::kMulSfs>(fdp, erase(&vxaiMul_8u_C1RSfs), m);
      break;
    }
    case 1: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiMul_16s_C1RSfs);
      binary_case<Vxa16s, Op::kMulSfs>(fdp, erase(&vxaiMul_16s_C1RSfs), m);
      break;
    }
    case 2: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiMul_16u_C1RSfs);
      binary_case<Vxa16u, Op::kMulSfs>(fdp, erase(&vxaiMul_16u_C1RSfs), m);
      break;
    }
    case 3: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiMul_32f_C1R);
      binary_case<Vxa32f, Op::kMulFloat>(fdp, erase(&vxaiMul_32f_C1R), m);
      break;
    }
    case 4: {
      static const Raw m[5] = VXF_ERASED(1, 1, 0, 1, 1, vxaiAbsDiff_8u_C1R);
      binary_case<Vxa8u, Op::kAbsDiff>(fdp, erase(&vxaiAbsDiff_8u_C1R), m);
      break;
    }
    case 5: {
      static const Raw m[5] = VXF_ERASED(1, 1, 0, 1, 1, vxaiAbsDiff_16u_C1R);
      binary_case<Vxa16u, Op::kAbsDiff>(fdp, erase(&vxaiAbsDiff_16u_C1R), m);
      break;
    }
    default: {
      static const Raw m[5] = VXF_ERASED(1, 1, 0, 1, 1, vxaiAbsDiff_32f_C1R);
      binary_case<Vxa32f, Op::kAbsDiff>(fdp, erase(&vxaiAbsDiff_32f_C1R), m);
      break;
    }
  }
  return 0;
}
