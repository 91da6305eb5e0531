// Row scans of the float and double reconstruction.
//
// One step takes t = s > v ? s : v and then v = k < t ? k : t. The first is
// the processor's MAXSS/MAXSD with s as first operand; with the caller's
// denormals-are-zero mode the instruction returns a denormal operand it picks
// as a zero, and the passes have always taken t that way. The second is
// MINSS/MINSD with k first as long as denormals are read as they are; with
// denormals-are-zero the passes keep the element they pick as it is, so there
// the step compares and then selects.
//
// Plain scans (any mode, used by the seam steps and by every pass while the
// caller reads denormals as zero) compare and select. The fast scans (for the
// passes in the default mode) are MINSS/MAXSS on a value carried in a
// register, fold the neighbour term into the source as they go, and stop
// testing for a change once they have found one.
#pragma once

#include <emmintrin.h>

#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace recon {

// True when the caller reads denormals as zero (MXCSR DAZ).
inline bool caller_daz() { return (_mm_getcsr() & 0x40u) != 0; }

template <class T>
struct FloatOps;

template <>
struct FloatOps<Vxa32f> {
  using V = __m128;
  static V load(const Vxa32f* p, int x) { return _mm_set_ss(get(p, x)); }
  static void store(Vxa32f* p, int x, V v) { put(p, x, _mm_cvtss_f32(v)); }
  // a > b ? a : b and a < b ? a : b (ordered; the second operand otherwise).
  static V max(V a, V b) { return _mm_max_ss(a, b); }
  static V min(V a, V b) { return _mm_min_ss(a, b); }
  // a < b ? a : b with the element picked kept bit for bit.
  static V min_select(V a, V b) {
    const V lt = _mm_cmplt_ss(a, b);
    return _mm_or_ps(_mm_and_ps(lt, a), _mm_andnot_ps(lt, b));
  }
  static Vxa32f value(V v) { return _mm_cvtss_f32(v); }
};

template <>
struct FloatOps<Vxa64f> {
  using V = __m128d;
  static V load(const Vxa64f* p, int x) { return _mm_set_sd(get(p, x)); }
  static void store(Vxa64f* p, int x, V v) { put(p, x, _mm_cvtsd_f64(v)); }
  static V max(V a, V b) { return _mm_max_sd(a, b); }
  static V min(V a, V b) { return _mm_min_sd(a, b); }
  static V min_select(V a, V b) {
    const V lt = _mm_cmplt_sd(a, b);
    return _mm_or_pd(_mm_and_pd(lt, a), _mm_andnot_pd(lt, b));
  }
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

// Fast scan of the marker row M under K, in place, for the default mode only.
// With N, the source is the neighbour term folded into the marker,
// s = N > M ? N : M, and A (if given) receives that source row as the
// element-wise maximum routine would have written it; without N the source
// is M itself. Returns whether an element of M changed.
template <bool Backward, bool Detect, class T>
inline bool fast_scan(const T* N, const T* K, T* M, T* A, int w) {
  using O = FloatOps<T>;
  using V = typename O::V;
  auto source = [&](int x, V& old) {
    old = O::load(M, x);
    if (N == nullptr) return old;
    const V s = O::max(O::load(N, x), old);
    if (A != nullptr) O::store(A, x, s);
    return s;
  };
  const int first = Backward ? w - 1 : 0;
  const int dx = Backward ? -1 : 1;
  V old;
  V v = source(first, old);
  int x = first;
  int left = w;
  bool changed = false;
  if constexpr (Detect) {
    while (left > 0) {
      const V s = source(x, old);
      v = O::min(O::load(K, x), O::max(s, v));
      O::store(M, x, v);
      x += dx;
      --left;
      if (float_differs(O::value(v), O::value(old))) {
        changed = true;
        break;
      }
    }
  }
  for (; left > 0; x += dx, --left) {
    const V s = source(x, old);
    v = O::min(O::load(K, x), O::max(s, v));
    O::store(M, x, v);
  }
  return changed;
}

}  // namespace recon
VXA_NS_END
