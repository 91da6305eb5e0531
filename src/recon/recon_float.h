// Row operations of the float and double reconstruction.
//
// One step takes t = s > v ? s : v and then v = k < t ? k : t. The first is
// the processor's MAXSS/MAXSD with s as first operand; with the caller's
// denormals-are-zero mode the instruction returns a denormal operand it picks
// as a zero, and the passes have always taken t that way. The second is
// MINSS/MINSD with k first as long as denormals are read as they are; with
// denormals-are-zero the passes keep the element they pick as it is, so there
// the step compares and then selects.
//
// Plain scans (any mode: the seam steps, and every pass while the caller
// reads denormals as zero) compare and select. The fast row operations are
// for the passes in the default mode only, where the vector and one-element
// forms of a maximum pick the same element: scans that carry the value in a
// register through MAXSS/MINSS, and a vector form of the 3-wide row maximum.
#pragma once

#include <immintrin.h>

#include <initializer_list>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace recon {

// True when the caller reads denormals as zero (MXCSR DAZ).
inline bool caller_daz() { return (_mm_getcsr() & 0x40u) != 0; }

// One element in the low lane of a vector register.
template <class T>
struct FloatOps;

template <>
struct FloatOps<Vxa32f> {
  using V = __m128;
  static V load(const Vxa32f* p, int x) { return _mm_set_ss(get(p, x)); }
  static void store(Vxa32f* p, int x, V v) { put(p, x, _mm_cvtss_f32(v)); }
  static V lowest() { return _mm_set_ss(-__builtin_huge_valf()); }
  // a > b ? a : b and a < b ? a : b (ordered; the second operand otherwise).
  static V max(V a, V b) { return _mm_max_ss(a, b); }
  static V min(V a, V b) { return _mm_min_ss(a, b); }
  // a < b ? a : b with the element picked kept bit for bit.
  static V min_select(V a, V b) {
    const V lt = _mm_cmplt_ss(a, b);
    return _mm_or_ps(_mm_and_ps(lt, a), _mm_andnot_ps(lt, b));
  }
  // All ones in the low lane when a and b are unequal or unordered.
  static V ne(V a, V b) { return _mm_cmpneq_ss(a, b); }
  static V either(V a, V b) { return _mm_or_ps(a, b); }
  static bool any(V m) { return (_mm_movemask_ps(m) & 1) != 0; }
  static bool gt(V a, V b) { return _mm_comigt_ss(a, b) != 0; }
  static Vxa32f value(V v) { return _mm_cvtss_f32(v); }
};

template <>
struct FloatOps<Vxa64f> {
  using V = __m128d;
  static V load(const Vxa64f* p, int x) { return _mm_set_sd(get(p, x)); }
  static void store(Vxa64f* p, int x, V v) { put(p, x, _mm_cvtsd_f64(v)); }
  static V lowest() { return _mm_set_sd(-__builtin_huge_val()); }
  static V max(V a, V b) { return _mm_max_sd(a, b); }
  static V min(V a, V b) { return _mm_min_sd(a, b); }
  static V min_select(V a, V b) {
    const V lt = _mm_cmplt_sd(a, b);
    return _mm_or_pd(_mm_and_pd(lt, a), _mm_andnot_pd(lt, b));
  }
  static V ne(V a, V b) { return _mm_cmpneq_sd(a, b); }
  static V either(V a, V b) { return _mm_or_pd(a, b); }
  static bool any(V m) { return (_mm_movemask_pd(m) & 1) != 0; }
  static bool gt(V a, V b) { return _mm_comigt_sd(a, b) != 0; }
  static Vxa64f value(V v) { return _mm_cvtsd_f64(v); }
};

// A change test: unequal values, except that two NaNs count as the same. A NaN
// can stay in the marker; counting it as a change on every visit would keep
// the check loop from ever ending.
template <class T>
inline bool float_differs(T a, T b) {
  return !(a == b) && !(a != a && b != b);
}

// Plain scan of S into M under K, left to right (Backward: right to left),
// starting from the first source element in the direction of travel; S may be
// M itself. Returns whether an element of M changed.
template <bool Backward, bool Detect, class T>
inline bool float_scan(const T* S, const T* K, T* M, int w) {
  using O = FloatOps<T>;
  typename O::V v = O::load(S, Backward ? w - 1 : 0);
  bool changed = false;
  for (int i = 0; i < w; ++i) {
    const int x = Backward ? w - 1 - i : i;
    v = O::min_select(O::load(K, x), O::max(O::load(S, x), v));
    if constexpr (Detect) changed |= float_differs(O::value(v), get(M, x));
    O::store(M, x, v);
  }
  return changed;
}

// Fast scan of M under K, in place, for the default mode only. The source is
// S, or with N the neighbour term folded into it, s = N > S ? N : S (the
// element-wise maximum routines' rule), which A (if given) receives as those
// routines would have written it. S is M itself or a row apart from it.
// Returns whether an element of M changed.
//
// The carried value is a chain through the whole row, two dependent steps an
// element. Where the chain forgets where it came from, the rest of the row
// can be scanned as a second chain beside the first: at an element whose
// source s is greater than its mask k, or greater than the mask of the
// element before it (which bounds the value carried in, when neither is a
// NaN), the step yields MIN(k, s) whatever arrives, which is the step from
// -inf. So the row is cut at such an element near its middle, if there is
// one, and both parts are scanned at once.
//
// The value carried is a NaN only when the first source element is one (a
// NaN source or mask element passes the carried value on); otherwise no new
// element is a NaN, and an element changed exactly when it compares unequal
// or unordered with the old one (a NaN replaced by a number). A row that
// starts with a NaN takes the plain scan.
template <bool Backward, bool Detect, class T>
inline bool fast_scan(const T* N, const T* S, const T* K, T* M, T* A, int w) {
  using O = FloatOps<T>;
  using V = typename O::V;
  // Element i in the direction of travel.
  auto at = [w](int i) { return Backward ? w - 1 - i : i; };
  auto source = [&](int x) {
    const V s = O::load(S, x);
    return N != nullptr ? O::max(O::load(N, x), s) : s;
  };
  V va = source(at(0));
  if (O::value(va) != O::value(va)) {
    if (N != nullptr) {
      // The folded row first, as the element-wise maximum writes it.
      T* F = A != nullptr ? A : M;
      for (int x = 0; x < w; ++x) O::store(F, x, source(x));
      return float_scan<Backward, Detect>(F, K, M, w);
    }
    return float_scan<Backward, Detect>(S, K, M, w);
  }
  V acc = O::ne(va, va);  // all zeros: va is a number
  auto step = [&](int i, V& v) {
    const int x = at(i);
    const V s = source(x);
    if (A != nullptr) O::store(A, x, s);
    if constexpr (Detect) {
      const V old = O::load(M, x);
      v = O::min(O::load(K, x), O::max(s, v));
      acc = O::either(acc, O::ne(v, old));
    } else {
      v = O::min(O::load(K, x), O::max(s, v));
    }
    O::store(M, x, v);
  };
  // Where to cut: the element nearest the middle at which the chain restarts.
  int cut = 0;
  constexpr int kShortest = 48;
  if (w >= kShortest) {
    const int mid = w / 2, reach = w / 4;
    for (int d = 0; d <= reach && cut == 0; ++d) {
      for (const int i : {mid + d, mid - d}) {
        const V s = source(at(i));
        if (O::gt(s, O::load(K, at(i))) || O::gt(s, O::load(K, at(i - 1)))) {
          cut = i;
          break;
        }
      }
    }
  }
  if (cut == 0) {
    for (int i = 0; i < w; ++i) step(i, va);
  } else {
    V vb = O::lowest();
    const int n = w - cut < cut ? w - cut : cut;
    for (int j = 0; j < n; ++j) {
      step(j, va);
      step(cut + j, vb);
    }
    // The longer part goes on alone.
    for (int i = n; i < cut; ++i) step(i, va);
    for (int i = cut + n; i < w; ++i) step(i, vb);
  }
  return Detect && O::any(acc);
}

// The 3-wide row maximum of a row of w >= 4 elements, for the default mode
// only, element for element as the width-3 row filter (morph/filter_row03.cpp)
// forms it: each output is a fixed chain of two-operand maxima, which decides
// the element a window with a NaN or zeros of both signs yields. With M the
// maximum and l, c, r the elements x - 1, x, x + 1, the outputs between the
// ends come in pairs from x = 2: 32f even x M(l, M(c, r)), odd x
// M(M(l, c), r); 64f even x M(M(r, c), l), odd x M(M(c, l), r). Those are
// vector blocks of loads one element apart; the ends and what the blocks
// leave are one element at a time.
template <class T>
struct Row3Lanes;

#if defined(__AVX__)
template <>
struct Row3Lanes<Vxa32f> {
  using V = __m256;
  static constexpr int n = 8;
  static V load(const Vxa32f* p) { return _mm256_loadu_ps(p); }
  static void store(Vxa32f* p, V v) { _mm256_storeu_ps(p, v); }
  static V max(V a, V b) { return _mm256_max_ps(a, b); }
  static V odd_from(V even, V odd) { return _mm256_blend_ps(even, odd, 0xAA); }
};
template <>
struct Row3Lanes<Vxa64f> {
  using V = __m256d;
  static constexpr int n = 4;
  static V load(const Vxa64f* p) { return _mm256_loadu_pd(p); }
  static void store(Vxa64f* p, V v) { _mm256_storeu_pd(p, v); }
  static V max(V a, V b) { return _mm256_max_pd(a, b); }
  static V odd_from(V even, V odd) { return _mm256_blend_pd(even, odd, 0xA); }
};
#else
template <>
struct Row3Lanes<Vxa32f> {
  using V = __m128;
  static constexpr int n = 4;
  static V load(const Vxa32f* p) { return _mm_loadu_ps(p); }
  static void store(Vxa32f* p, V v) { _mm_storeu_ps(p, v); }
  static V max(V a, V b) { return _mm_max_ps(a, b); }
  static V odd_from(V even, V odd) {
    const V m = _mm_castsi128_ps(_mm_set_epi32(-1, 0, -1, 0));
    return _mm_or_ps(_mm_and_ps(m, odd), _mm_andnot_ps(m, even));
  }
};
template <>
struct Row3Lanes<Vxa64f> {
  using V = __m128d;
  static constexpr int n = 2;
  static V load(const Vxa64f* p) { return _mm_loadu_pd(p); }
  static void store(Vxa64f* p, V v) { _mm_storeu_pd(p, v); }
  static V max(V a, V b) { return _mm_max_pd(a, b); }
  static V odd_from(V even, V odd) { return _mm_move_sd(odd, even); }
};
#endif

template <class T>
inline void rowmax3_fast(const T* s, T* d, int w) {
  using O = FloatOps<T>;
  using L = Row3Lanes<T>;
  constexpr bool F64 = std::is_same_v<T, Vxa64f>;
  auto M = [](typename O::V a, typename O::V b) { return O::max(a, b); };
  auto e = [s](int x) { return O::load(s, x); };
  // Operands of every step in the 64f chain are the 32f chain's swapped,
  // except the outer step of an odd output.
  auto pick = [&](typename O::V a, typename O::V b) { return F64 ? M(b, a) : M(a, b); };
  const typename O::V first = pick(e(0), e(1));
  O::store(d, 0, first);
  O::store(d, 1, pick(first, e(2)));
  const int last = (w & 1) ? w - 2 : w - 3;  // last output of the pairs
  int x = 2;
  for (; x + L::n - 1 <= last; x += L::n) {
    const typename L::V l = L::load(s + x - 1), c = L::load(s + x), r = L::load(s + x + 1);
    const typename L::V even = F64 ? L::max(L::max(r, c), l) : L::max(l, L::max(c, r));
    const typename L::V odd = F64 ? L::max(L::max(c, l), r) : L::max(L::max(l, c), r);
    L::store(d + x, L::odd_from(even, odd));
  }
  for (; x + 1 <= last; x += 2) {
    const typename O::V inner = pick(e(x), e(x + 1));
    O::store(d, x, pick(e(x - 1), inner));
    O::store(d, x + 1, M(inner, e(x + 2)));
  }
  const typename O::V end = pick(e(w - 1), e(w - 2));
  O::store(d, w - 1, end);
  if (!(w & 1)) O::store(d, w - 2, pick(end, e(w - 3)));
}

}  // namespace recon
VXA_NS_END
