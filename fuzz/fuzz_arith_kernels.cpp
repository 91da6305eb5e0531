// Exported row kernels of the arithmetic families within their contracts:
// the multiply kernels of every scale-factor case, the absolute-difference
// rectangle kernels (plain, streaming and constant forms) and the division
// kernels of 8u, 16s, 16u and float, with buffers of exactly the row.
#include "fuzz_image.h"
#include "support/arith_div_ref.h"

using namespace vxafuzz;

namespace {

// Clamps in 64 bits, before the caller narrows the value to the element type.
int64_t sat(int64_t r, int64_t lo, int64_t hi) { return r < lo ? lo : r > hi ? hi : r; }

// round half to even(p * 2^-sf), saturated (sf of any sign, |sf| < 40).
int64_t scaled(int64_t p, int sf, int64_t lo, int64_t hi) {
  // The term (p >> sf) & 1 breaks ties towards the even quotient. With sf 1, p = -3 gives (-3 + 0
  // + 0) >> 1 = -2, and p = 3 gives (3 + 0 + 1) >> 1 = 2.
  if (sf > 0) return sat((p + (int64_t(1) << (sf - 1)) - 1 + ((p >> sf) & 1)) >> sf, lo, hi);
  if (sf < 0) {
    if (p == 0) return 0;
    // A nonzero product shifted by 31 or more is past every 8- and 16-bit limit, so the sign alone
    // decides and the multiplication below can't overflow.
    if (-sf >= 31) return p > 0 ? hi : lo;
    return sat(p * (int64_t(1) << -sf), lo, hi);
  }
  return sat(p, lo, hi);
}

// One draw in eight allows up to 5000 elements, to reach long-row paths, and the rest stay at 100
// or below to keep inputs fast. The result can be 0, so the division cases add 1.
int pick_len(FuzzedDataProvider& fdp) {
  return fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(0, 5000)
                                                    : fdp.ConsumeIntegralInRange<int>(0, 100);
}

// One row kernel of two sources: `ref(a, b)` gives the element, `call` runs it.
template <class T, class Ref, class Call>
void row_case(FuzzedDataProvider& fdp, int len, bool zeroDivisors, Ref ref, Call call) {
  const int64_t es = sizeof(T);
  Image a, b, d;
  a.make(len * es, 1, len * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  b.make(len * es, 1, len * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  d.make(len * es, 1, len * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  fill_values<T>(a, len, fdp);
  fill_values<T>(b, len, fdp);
  // In the division cases the first source holds the divisors. Chance zeros become 1 and zeros are
  // then planted at a drawn rate, so rows without any zero also occur and the flag is tested both
  // ways. A rate of 0 plants none.
  if (zeroDivisors && a.ok) {
    const int every = fdp.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < len; ++i) {
      T v = ld<T>(a.data() + i * es);
      if (v == T(0)) v = T(1);
      if (every && fdp.ConsumeIntegralInRange<int>(0, every) == 0) v = T(0);
      st<T>(a.data() + i * es, v);
    }
  }
  const std::vector<uint8_t> sa = a.blk.snapshot(), sb = b.blk.snapshot();
  Expect e(d);
  // The return value is the kernel's zero-divisor flag. Kernels without one are wrapped to return
  // 0, and it goes unread unless zeroDivisors is set.
  const int ret = call(reinterpret_cast<const T*>(a.data()), reinterpret_cast<const T*>(b.data()),
                       reinterpret_cast<T*>(d.data()), len);
  VXA_FUZZ_CHECK(a.blk.same_as(sa) && b.blk.same_as(sb));
  bool zero = false;
  for (int i = 0; i < len; ++i) {
    const T x = ld<T>(a.data() + i * es), y = ld<T>(b.data() + i * es);
    zero |= x == T(0);
    // ref also receives the element the kernel wrote. A float reference can return it unchanged to
    // accept a NaN payload or a result within tolerance, while the integer ones ignore it.
    e.put<T>(d.data() + i * es, ref(x, y, ld<T>(d.data() + i * es)));
  }
  // The flag must be set exactly when a divisor is zero; its nonzero value doesn't matter.
  if (zeroDivisors) VXA_FUZZ_CHECK((ret != 0) == zero);
  VXA_FUZZ_CHECK(e.matches());
}

template <class T>
using MulRow = void (*)(const T*, const T*, T*, int);
// The last argument is the size of the shift, positive for both directions.
template <class T>
using MulRowSf = void (*)(const T*, const T*, T*, int, int);

// Covers the five multiply kernels, one per class of scale factor: none, exactly 1, larger
// positive, negative, and so far negative that every nonzero product saturates. All share one
// reference, which reads the sf chosen here.
template <class T>
void mul_kernels(FuzzedDataProvider& fdp, const MulRow<T> (&plain)[5], const MulRow<T> (&half)[5],
                 const MulRowSf<T> (&pos)[5], const MulRowSf<T> (&neg)[5], const MulRow<T> (&bound)[5],
                 int posMax, int negMax) {
  const int len = pick_len(fdp);
  const int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 4);
  int sf = 0;
  if (kind == 1) sf = 1;
  if (kind == 2) sf = fdp.ConsumeIntegralInRange<int>(2, posMax);
  if (kind == 3) sf = -fdp.ConsumeIntegralInRange<int>(1, negMax);
  // Any factor of -31 or below would serve: scaled() then returns the upper limit for a positive
  // product, the lower for a negative one and 0 for zero. In 8u, 1 * 1 becomes 255.
  if (kind == 4) sf = -40;
  auto ref = [&](T a, T b, T) { return T(scaled(int64_t(a) * b, sf, lo, hi)); };
  row_case<T>(fdp, len, false, ref, [&](const T* a, const T* b, T* d, int n) {
    switch (kind) {
      // The level member is drawn inside the call, after row_case has taken its own data. Moving
      // the draw would change what existing inputs mean.
      case 0: pick_fn(fdp, MulRow<T>(nullptr), plain)(a, b, d, n); break;
      case 1: pick_fn(fdp, MulRow<T>(nullptr), half)(a, b, d, n); break;
      case 2: pick_fn(fdp, MulRowSf<T>(nullptr), pos)(a, b, d, n, sf); break;
      // sf is negative here and the kernel expects its magnitude, so the sign is turned.
      case 3: pick_fn(fdp, MulRowSf<T>(nullptr), neg)(a, b, d, n, -sf); break;
      default: pick_fn(fdp, MulRow<T>(nullptr), bound)(a, b, d, n); break;
    }
    return 0;
  });
}

// The two sizes at the end are height first and then width, the reverse of the usual roi order.
// Both are intptr_t, so a swap would compile.
template <class T>
using AbsRows = void (*)(const T*, intptr_t, const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t);

// Chooses between two sources and one source with a constant, and between the plain and the
// streaming kernel. A null streaming pointer means the type has none, and the plain kernel runs
// instead. V is how the constant is passed: an int for the integer types, a pointer for float.
template <class T, class V>
void absdiff_kernels(FuzzedDataProvider& fdp, AbsRows<T> plain, AbsRows<T> streaming,
                     void (*cplain)(const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t, V),
                     void (*cstream)(const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t, V)) {
  const int64_t es = sizeof(T);
  const int w = pick_len(fdp), h = fdp.ConsumeIntegralInRange<int>(1, 12);
  // Steps are whole elements and never shorter than the row. For 10 elements of 16 bits they run
  // from 20 to 38 bytes.
  auto step = [&]() { return int64_t(w) * es + es * fdp.ConsumeIntegralInRange<int>(0, 9); };
  const int64_t s1 = step(), s2 = step(), ds = step();
  const bool constant = fdp.ConsumeBool();
  const bool stream = fdp.ConsumeBool();
  Image a, b, d;
  a.make(w * es, h, s1, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  b.make(w * es, h, s2, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  d.make(w * es, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  // With width 0 the call is made even if no image was built, and it must write nothing.
  if (w > 0 && (!a.ok || !b.ok || !d.ok)) return;
  fill_values<T>(a, w, fdp);
  fill_values<T>(b, w, fdp);
  const T value = pick_value<T>(fdp);
  const std::vector<uint8_t> sa = a.blk.snapshot();
  Expect e(d);
  const T* pa = reinterpret_cast<const T*>(a.data());
  T* pd = reinterpret_cast<T*>(d.data());
  if (constant) {
    V v;
    // The pointer form refers to the local value, which outlives the call.
    if constexpr (std::is_pointer_v<V>) v = &value;
    else v = V(value);
    (stream && cstream ? cstream : cplain)(pa, s1, pd, ds, h, w, v);
  } else {
    (stream && streaming ? streaming : plain)(pa, s1, reinterpret_cast<const T*>(b.data()), s2, pd, ds, h, w);
  }
  VXA_FUZZ_CHECK(a.blk.same_as(sa));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The constant replaces the second source for every element, so b plays no part in that
      // form.
      const T p = ld<T>(a.row(y) + x * es), q = constant ? value : ld<T>(b.row(y) + x * es);
      T r;
      if constexpr (std::is_floating_point_v<T>) r = std::fabs(p - q);
      else r = T(p > q ? p - q : q - p);
      uint8_t* o = d.row(y) + x * es;
      // Two NaNs may differ in payload, so the kernel's own bits are taken over. A NaN on one side
      // alone still fails the match.
      if constexpr (std::is_floating_point_v<T>)
        if (std::isnan(r) && std::isnan(ld<T>(o))) r = ld<T>(o);
      e.put<T>(o, r);
    }
  VXA_FUZZ_CHECK(e.matches());
}


// The division kernels nothing in the library calls: buffers of exactly len
// elements, scale factors inside every kernel's range; the
// sources stay as they were, the lead bytes before each destination too, and
// the integer kernels report a zero divisor exactly when one occurs.
template <class D, class N, class Call>
void other_div(FuzzedDataProvider& fdp, bool flagBothWays, Call call, int64_t outSize = sizeof(N)) {
  // At least one element. Quotients aren't compared here; the checks cover the sources, the bytes
  // ahead of the destination and the zero flag.
  const int len = 1 + pick_len(fdp);
  const int64_t ds = sizeof(D), ns = sizeof(N);
  Image a, b, d;
  // Element-aligned: these kernels take typed element pointers and have no
  // caller that could pass anything else.
  const int64_t al = std::min<int64_t>(8, std::max({ds, ns, outSize}));
  a.make(len * ds, 1, len * ds, fdp, al * fdp.ConsumeIntegralInRange<int>(0, 3));
  b.make(len * ns, 1, len * ns, fdp, al * fdp.ConsumeIntegralInRange<int>(0, 3));
  d.make(len * outSize, 1, len * outSize, fdp, al * fdp.ConsumeIntegralInRange<int>(0, 3));
  bool zero = false;
  const int every = fdp.ConsumeIntegralInRange<int>(0, 30);
  for (int i = 0; i < len; ++i) {
    uint8_t* p = a.data() + i * ds;
    // Zero is tested on bytes, so one loop serves integers, floats and complex pairs. A complex
    // divisor counts as zero when both parts are. A float -0.0 counts as nonzero here, which is
    // harmless because the float kernels run with flagBothWays off.
    bool allZero = true;
    for (int64_t k = 0; k < ds; ++k) allZero &= p[k] == 0;
    // Setting one byte is enough to make the divisor nonzero for any of the types.
    if (allZero) p[0] = 1;
    if (every && fdp.ConsumeIntegralInRange<int>(0, every) == 0) std::memset(p, 0, size_t(ds));
    bool z = true;
    for (int64_t k = 0; k < ds; ++k) z &= p[k] == 0;
    zero |= z;
  }
  const std::vector<uint8_t> sa = a.blk.snapshot(), sb = b.blk.snapshot(), sd = d.blk.snapshot();
  const int sf = fdp.ConsumeIntegralInRange<int>(-7, 7);
  const int ret = call(a.data(), b.data(), d.data(), len, sf, fdp);
  VXA_FUZZ_CHECK(a.blk.same_as(sa) && b.blk.same_as(sb));
  VXA_FUZZ_CHECK(std::memcmp(d.blk.alloc, sd.data(), size_t(d.data() - d.blk.alloc)) == 0);
  // A negative value means that there is no flag to judge: the lambdas of the constant-divisor
  // kernels return -1.
  if (ret >= 0) {
    // A zero divisor must raise the flag in every kernel that reports one. The reverse, no flag
    // without a zero, is asked for where flagBothWays is set.
    if (zero) VXA_FUZZ_CHECK(ret != 0);
    if (flagBothWays && !zero) VXA_FUZZ_CHECK(ret == 0);
  }
}

void other_div_kernels(FuzzedDataProvider& fdp) {
  // Drawn once, ahead of the kernel choice, and used by whichever lambda runs to index its table
  // of five members.
  const int lv = fdp.ConsumeIntegralInRange<int>(0, 4);
  using C16 = const Vxa16s*;
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0:
      other_div<Vxa32s, Vxa32s>(fdp, true, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int sf, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_32s) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_32s);
        return m[lv](reinterpret_cast<const Vxa32s*>(a), reinterpret_cast<const Vxa32s*>(b), reinterpret_cast<Vxa32s*>(d), n, sf);
      });
      break;
    case 1:
      // Divisors are 16-bit and dividends 32-bit, while the result is 16-bit. The trailing 2
      // therefore replaces the default output size, which would follow the dividend and leave a
      // destination twice too long.
      other_div<Vxa16s, Vxa32s>(fdp, true, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int sf, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_32s16s) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_32s16s);
        return m[lv](C16(a), reinterpret_cast<const Vxa32s*>(b), reinterpret_cast<Vxa16s*>(d), n, sf);
      }, 2);
      break;
    case 2:
      other_div<Vxa16sc, Vxa16sc>(fdp, true, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int sf, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_16sc) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_16sc);
        return m[lv](reinterpret_cast<const Vxa16sc*>(a), reinterpret_cast<const Vxa16sc*>(b), reinterpret_cast<Vxa16sc*>(d), n, sf);
      });
      break;
    case 3:
      // The constant comes from the fuzz data and may be 0. The planted zeros in a don't matter to
      // the checks, because -1 switches the flag tests off.
      other_div<Vxa16s, Vxa16s>(fdp, false, [&](uint8_t* a, uint8_t*, uint8_t* d, int n, int sf, FuzzedDataProvider& f) {
        static decltype(&qa_ownvxasDivC_16s) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDivC_16s);
        m[lv](C16(a), Vxa16s(f.ConsumeIntegral<int16_t>()), reinterpret_cast<Vxa16s*>(d), n, sf);
        return -1;
      });
      break;
    case 4:
      other_div<Vxa16sc, Vxa16sc>(fdp, false, [&](uint8_t* a, uint8_t*, uint8_t* d, int n, int sf, FuzzedDataProvider& f) {
        static decltype(&qa_ownvxasDivC_16sc) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDivC_16sc);
        // Braces evaluate their elements from left to right, so the two parts are drawn in a fixed
        // order. Function arguments would not promise that.
        const Vxa16sc v{f.ConsumeIntegral<int16_t>(), f.ConsumeIntegral<int16_t>()};
        m[lv](reinterpret_cast<const Vxa16sc*>(a), v, reinterpret_cast<Vxa16sc*>(d), n, sf);
        return -1;
      });
      break;
    case 5:
      other_div<Vxa8u, Vxa8u>(fdp, false, [&](uint8_t* a, uint8_t*, uint8_t* d, int n, int sf, FuzzedDataProvider& f) {
        static decltype(&qa_ownvxasDivC_8u) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDivC_8u);
        m[lv](a, f.ConsumeIntegral<Vxa8u>(), d, n, sf);
        return -1;
      });
      break;
    case 6:
      // Reversed constant: the value divided by each element, the elements the divisors.
      other_div<Vxa16u, Vxa16u>(fdp, true, [&](uint8_t* a, uint8_t*, uint8_t* d, int n, int, FuzzedDataProvider& f) {
        static decltype(&qa_ownvxasDivCRev_16u) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDivCRev_16u);
        return m[lv](reinterpret_cast<const Vxa16u*>(a), f.ConsumeIntegral<Vxa16u>(), reinterpret_cast<Vxa16u*>(d), n);
      });
      break;
    case 7:
      // This kernel and the double ones below take no scale factor, so the one drawn by other_div
      // stays unused.
      other_div<Vxa32fc, Vxa32fc>(fdp, false, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_32fc) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_32fc);
        return m[lv](reinterpret_cast<const Vxa32fc*>(a), reinterpret_cast<const Vxa32fc*>(b), reinterpret_cast<Vxa32fc*>(d), n);
      });
      break;
    case 8:
      other_div<Vxa64f, Vxa64f>(fdp, false, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_64f) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_64f);
        return m[lv](reinterpret_cast<const Vxa64f*>(a), reinterpret_cast<const Vxa64f*>(b), reinterpret_cast<Vxa64f*>(d), n);
      });
      break;
    default:
      other_div<Vxa64fc, Vxa64fc>(fdp, false, [&](uint8_t* a, uint8_t* b, uint8_t* d, int n, int, FuzzedDataProvider&) {
        static decltype(&qa_ownvxasDiv_64fc) const m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_64fc);
        return m[lv](reinterpret_cast<const Vxa64fc*>(a), reinterpret_cast<const Vxa64fc*>(b), reinterpret_cast<Vxa64fc*>(d), n);
      });
      break;
  }
}

// Expands to a complete case body with its own break, so it is written without a semicolon or a
// break after it. It uses the fdp of the surrounding function. The tables are in the order that
// mul_kernels expects: plain, factor 1, positive, negative, bound.
#define VXF_MUL_SET(T, posMax, negMax)                                                           \
  {                                                                                              \
    static const MulRow<Vxa##T> p[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsMul_##T);                  \
    static const MulRow<Vxa##T> h[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsMul_##T##_1Sfs);           \
    static const MulRowSf<Vxa##T> ps[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsMul_##T##_PosSfs);      \
    static const MulRowSf<Vxa##T> ng[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsMul_##T##_NegSfs);      \
    static const MulRow<Vxa##T> bd[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownsMul_##T##_Bound);         \
    mul_kernels<Vxa##T>(fdp, p, h, ps, ng, bd, posMax, negMax);                                  \
    break;                                                                                       \
  }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  // Drawn for every input, though three of the cases read it, so the kernel choice below sits at
  // the same place in the data each time.
  const bool qb = fdp.ConsumeBool();  // absolute-difference kernels: qb or qa members
  switch (fdp.ConsumeIntegralInRange<int>(0, 12)) {
    case 12: other_div_kernels(fdp); break;
    // 16 is the last factor at which an 8u product can round to something other than 0: 65025 /
    // 65536 gives 1, and one step further gives 0. Likewise 7 is the last upward shift at which a
    // product of 1 stays in range, 128 against 256.
    case 0: VXF_MUL_SET(8u, 16, 7)
    case 1: VXF_MUL_SET(16s, 30, 14)
    case 2: {
      using Fn = void (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, int);
      static const Fn m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownps_Mul_16u_Sfs);
      const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
      // One kernel takes factors of either sign here, so the range runs from certain saturation at
      // -40 up to 16 without separate cases.
      const int sf = fdp.ConsumeIntegralInRange<int>(-40, 16);
      row_case<Vxa16u>(fdp, pick_len(fdp), false,
                       [&](Vxa16u a, Vxa16u b, Vxa16u) { return Vxa16u(scaled(int64_t(a) * b, sf, 0, 65535)); },
                       [&](const Vxa16u* a, const Vxa16u* b, Vxa16u* d, int n) { fn(a, b, d, n, sf); return 0; });
      break;
    }
    case 3: {
      using Fn = void (*)(const Vxa32f*, const Vxa32f*, Vxa32f*, int);
      static const Fn m[5] = VXF_MEMBERS(1, 0, 1, 1, 0, ownsMul_32f);
      const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
      row_case<Vxa32f>(fdp, pick_len(fdp), false,
                       [&](float a, float b, float got) {
                         // When both are NaN the kernel's value is handed back, so differing
                         // payloads don't fail the byte match.
                         const float r = a * b;
                         return std::isnan(r) && std::isnan(got) ? got : r;
                       },
                       [&](const Vxa32f* a, const Vxa32f* b, Vxa32f* d, int n) { fn(a, b, d, n); return 0; });
      break;
    }
    case 4:
      // The 8u kernels have no streaming form, so null is passed for both and the plain ones run
      // whatever was drawn.
      if (qb) absdiff_kernels<Vxa8u, int>(fdp, &qb_ownAbsDiff_8u_C1R_QA, nullptr, &qb_ownAbsDiffC_8u_C1R_QA, nullptr);
      else absdiff_kernels<Vxa8u, int>(fdp, &qa_ownAbsDiff_8u_C1R_QA, nullptr, &qa_ownAbsDiffC_8u_C1R_QA, nullptr);
      break;
    case 5:
      if (qb)
        absdiff_kernels<Vxa16u, int>(fdp, &qb_ownAbsDiff_16u_C1R_QA, &qb_ownAbsDiff_16u_C1R_QA_B,
                                     &qb_ownAbsDiffC_16u_C1R_QA, &qb_ownAbsDiffC_16u_C1R_QA_B);
      else
        absdiff_kernels<Vxa16u, int>(fdp, &qa_ownAbsDiff_16u_C1R_QA, &qa_ownAbsDiff_16u_C1R_QA_B,
                                     &qa_ownAbsDiffC_16u_C1R_QA, &qa_ownAbsDiffC_16u_C1R_QA_B);
      break;
    case 6:
      // The float constant is passed by address, which is why V is a pointer type here.
      if (qb)
        absdiff_kernels<Vxa32f, const Vxa32f*>(fdp, &qb_ownAbsDiff_32f_C1R_QA, &qb_ownAbsDiff_32f_C1R_QA_B,
                                               &qb_ownAbsDiffC_32f_C1R_QA, &qb_ownAbsDiffC_32f_C1R_QA_B);
      else
        absdiff_kernels<Vxa32f, const Vxa32f*>(fdp, &qa_ownAbsDiff_32f_C1R_QA, &qa_ownAbsDiff_32f_C1R_QA_B,
                                               &qa_ownAbsDiffC_32f_C1R_QA, &qa_ownAbsDiffC_32f_C1R_QA_B);
      break;
    case 7: {
      using Fn = int (*)(const Vxa8u*, const Vxa8u*, Vxa8u*, int, int);
      static const Fn m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_8u);
      const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
      const int sf = fdp.ConsumeIntegralInRange<int>(-15, 8);
      // row_case hands over the first source first, which is the divisor, while ref_div wants the
      // dividend first. The names d and n in the lambda keep that swap visible.
      row_case<Vxa8u>(fdp, 1 + pick_len(fdp), true,
                      [&](Vxa8u d, Vxa8u n, Vxa8u) { return Vxa8u(vxatest::ref_div(n, d, sf, 0, 255)); },
                      [&](const Vxa8u* a, const Vxa8u* b, Vxa8u* d, int n) { return fn(a, b, d, n, sf); });
      break;
    }
    case 8: {
      using Fn = int (*)(const Vxa16s*, const Vxa16s*, Vxa16s*, int, int);
      static const Fn m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_16s);
      const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
      // Each division kernel gets its own factor range, wider for 16 bits than for 8; row_case
      // doesn't limit sf itself.
      const int sf = fdp.ConsumeIntegralInRange<int>(-30, 15);
      row_case<Vxa16s>(fdp, 1 + pick_len(fdp), true,
                       [&](Vxa16s d, Vxa16s n, Vxa16s) { return Vxa16s(vxatest::ref_div(n, d, sf, -32768, 32767)); },
                       [&](const Vxa16s* a, const Vxa16s* b, Vxa16s* d, int n) { return fn(a, b, d, n, sf); });
      break;
    }
    case 9: {
      using Fn = int (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, int);
      static const Fn m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, ownps_Div_16u_Sfs);
      const Fn fn = pick_fn<Fn>(fdp, nullptr, m);
      const int sf = fdp.ConsumeIntegralInRange<int>(-31, 16);
      row_case<Vxa16u>(fdp, 1 + pick_len(fdp), true,
                       [&](Vxa16u d, Vxa16u n, Vxa16u) { return Vxa16u(vxatest::ref_div(n, d, sf, 0, 65535)); },
                       [&](const Vxa16u* a, const Vxa16u* b, Vxa16u* d, int n) { return fn(a, b, d, n, sf); });
      break;
    }
    default: {
      using Fn = int (*)(const Vxa32f*, const Vxa32f*, Vxa32f*, int);
      static const Fn m[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDiv_32f);
      // Shares the signature of the plain table, but its second pointer refers to a single value
      // and not to a row.
      static const Fn r[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownvxasDivCRev_32f);
      const bool rev = fdp.ConsumeBool();
      const Fn fn = pick_fn<Fn>(fdp, nullptr, rev ? r : m);
      // Declared outside the lambdas because both use it: the kernel reads it through a pointer,
      // and the reference takes it as the dividend.
      const float value = pick_value<float>(fdp);
      // The reversed constant form divides the value by each element: its
      // zero flag follows the elements, as the divisors.
      row_case<Vxa32f>(fdp, 1 + pick_len(fdp), true,
                       [&](float d, float n, float got) {
                         // The tolerance check runs here, once per element. Returning got then
                         // makes the byte match cover what lies around the row, since a rounded
                         // quotient needn't have one exact bit pattern.
                         VXA_FUZZ_CHECK(vxatest::float_quotient_within(rev ? value : n, d, got));
                         return got;
                       },
                       [&](const Vxa32f* a, const Vxa32f* b, Vxa32f* d, int n) {
                         return rev ? fn(a, &value, d, n) : fn(a, b, d, n);
                       });
      break;
    }
  }
  return 0;
}
