// The float selection steps written once over a lane type: one float, or
// four or eight floats of an SSE or AVX register. Every selection is an
// ordered greater-than and a choice of one operand, and MAXPS / MINPS return
// their second operand on NaN and on equality exactly as "a if a > b else b"
// and "a if a < b else b" do, so the vector forms take, lane by lane, the
// decisions the scalar form takes, NaN payloads and signed zeros included.
#pragma once

#include <emmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <smmintrin.h>
#endif
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include <cstdint>

#include "common/level.h"

VXA_NS_BEGIN
namespace median {

struct Scalar {
  using V = float;
  using M = bool;
  static M gt(V a, V b) { return a > b; }
  static V pick(M m, V a, V b) { return m ? a : b; }
  static M either(M a, M b) { return a || b; }
  static M but_not(M a, M b) { return b && !a; }  // b and not a
  static V max_of(V a, V b) { return a > b ? a : b; }
  static V min_of(V a, V b) { return a < b ? a : b; }
};

struct Lanes4 {
  using V = __m128;
  using M = __m128;
  static constexpr int width = 4;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static M lanes(const int32_t* bits) { return _mm_loadu_ps(reinterpret_cast<const float*>(bits)); }
  static V bits_and(M m, V v) { return _mm_and_ps(m, v); }
  static V bits_or(V a, V b) { return _mm_or_ps(a, b); }
  static M gt(V a, V b) { return _mm_cmpgt_ps(a, b); }
  // m ? a : b, lane by lane (every mask lane is all ones or all zeros).
#if VXA_LEVEL_ID >= 3
  static V pick(M m, V a, V b) { return _mm_blendv_ps(b, a, m); }
#else
  static V pick(M m, V a, V b) { return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b)); }
#endif
  static M either(M a, M b) { return _mm_or_ps(a, b); }
  static M but_not(M a, M b) { return _mm_andnot_ps(a, b); }
  static V max_of(V a, V b) { return _mm_max_ps(a, b); }
  static V min_of(V a, V b) { return _mm_min_ps(a, b); }
};

#if VXA_LEVEL_ID == 4
// Eight lanes of an AVX register (float operations only).
struct Lanes8 {
  using V = __m256;
  using M = __m256;
  static constexpr int width = 8;
  static V load(const float* p) { return _mm256_loadu_ps(p); }
  static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static M lanes(const int32_t* bits) { return _mm256_loadu_ps(reinterpret_cast<const float*>(bits)); }
  static V bits_and(M m, V v) { return _mm256_and_ps(m, v); }
  static V bits_or(V a, V b) { return _mm256_or_ps(a, b); }
  static M gt(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  // m ? a : b. Written out as the instruction: GCC folds the blend intrinsic
  // into "sign of the mask as an integer < 0", which AVX without AVX2 has no
  // 256-bit instruction for, and then selects lane by lane with branches.
  static V pick(M m, V a, V b) {
    V r;
    __asm__("vblendvps %3, %2, %1, %0" : "=x"(r) : "x"(b), "x"(a), "x"(m));
    return r;
  }
  static M either(M a, M b) { return _mm256_or_ps(a, b); }
  static M but_not(M a, M b) { return _mm256_andnot_ps(a, b); }
  static V max_of(V a, V b) { return _mm256_max_ps(a, b); }
  static V min_of(V a, V b) { return _mm256_min_ps(a, b); }
};
#endif

// The candidate's place after a step: w[j] for the last j >= 2 whose
// comparison g[j] moved the candidate there, else w[0] when g[1] (the first
// two picked w[0]), else w[1]; it receives m, the value the final exchange
// leaves there (the candidate itself when nothing is exchanged).
template <class O>
inline void settle(typename O::V* w, int n, const typename O::M* g, typename O::V m) {
  using M = typename O::M;
  if (n == 3) {
    w[0] = O::pick(g[1], m, w[0]);
    w[1] = O::pick(g[1], w[1], m);
    return;
  }
  M taken = g[n - 2];
  w[n - 2] = O::pick(taken, m, w[n - 2]);
  for (int j = n - 3; j >= 2; --j) {
    w[j] = O::pick(O::but_not(taken, g[j]), m, w[j]);
    taken = O::either(taken, g[j]);
  }
  w[0] = O::pick(O::but_not(taken, g[1]), m, w[0]);
  w[1] = O::pick(O::either(taken, g[1]), w[1], m);
}

// The largest of w[0..n-1] to w[n-1] (n = 2 to 5): the candidate is w[0]
// when w[0] > w[1], else w[1]; a later w[j] replaces it only when greater;
// it is exchanged with w[n-1] when greater than that. The candidate's value
// is max(w[j], candidate) at each step, and the exchange leaves
// max(candidate, w[n-1]) at the end and min(w[n-1], candidate) in the
// candidate's place.
template <class O>
inline void max_step(typename O::V* w, int n) {
  using V = typename O::V;
  if (n == 2) {
    const V a = w[0];
    w[0] = O::min_of(w[1], a);
    w[1] = O::max_of(a, w[1]);
    return;
  }
  typename O::M g[5];
  g[1] = O::gt(w[0], w[1]);
  V cur = O::max_of(w[0], w[1]);
  for (int j = 2; j <= n - 2; ++j) {
    g[j] = O::gt(w[j], cur);
    cur = O::max_of(w[j], cur);
  }
  const V last = w[n - 1];
  w[n - 1] = O::max_of(cur, last);
  settle<O>(w, n, g, O::min_of(last, cur));
}

// The smallest of w[0..n-1] to w[n-1] (n = 3 to 5), by the mirrored
// comparisons.
template <class O>
inline void min_step(typename O::V* w, int n) {
  using V = typename O::V;
  typename O::M g[5];
  g[1] = O::gt(w[1], w[0]);
  V cur = O::min_of(w[0], w[1]);
  for (int j = 2; j <= n - 2; ++j) {
    g[j] = O::gt(cur, w[j]);
    cur = O::min_of(w[j], cur);
  }
  const V last = w[n - 1];
  w[n - 1] = O::min_of(cur, last);
  settle<O>(w, n, g, O::max_of(last, cur));
}

template <class O>
inline void sort5(typename O::V* w) {
  max_step<O>(w, 5);
  max_step<O>(w, 4);
  max_step<O>(w, 3);
  max_step<O>(w, 2);
}

template <class O>
inline typename O::V median3(typename O::V prev, typename O::V centre, typename O::V next) {
  typename O::V t[3] = {prev, centre, next};
  max_step<O>(t, 3);
  return O::max_of(t[0], t[1]);
}

template <class O>
inline typename O::V median5(typename O::V a, typename O::V b, typename O::V c, typename O::V d, typename O::V e) {
  typename O::V t[5] = {a, b, c, d, e};
  sort5<O>(t);
  return t[2];
}

// A sorted three-value column (above, centre, below): lo, mid, hi.
template <class O>
inline void sort_column3(typename O::V* w) {
  max_step<O>(w, 3);
  max_step<O>(w, 2);
}

// The 3x3 median from the sorted columns in ring slots 0, 1, 2.
template <class O>
inline typename O::V median9(const typename O::V (*s)[3]) {
  const auto maxLo = O::max_of(s[2][0], O::max_of(s[0][0], s[1][0]));
  const auto minHi = O::min_of(s[2][2], O::min_of(s[0][2], s[1][2]));
  const auto medMid = O::max_of(O::min_of(s[1][1], s[0][1]), O::min_of(s[2][1], O::max_of(s[0][1], s[1][1])));
  return O::max_of(O::min_of(medMid, maxLo), O::min_of(minHi, O::max_of(maxLo, medMid)));
}

// The 5x5 median from the sorted columns in ring slots 0 to 4: with Pij the
// value of rank j among the rank-i entries of the five columns, the table is
// sorted both ways; the median of 25 is the median of Lo (largest with
// i + j = 3), D (median with i + j = 4) and Hi (smallest with i + j = 5).
template <class O>
inline typename O::V median25(const typename O::V (*s)[5]) {
  using V = typename O::V;
  V w[5];
  auto level = [&](int i) {
    for (int k = 0; k < 5; ++k) w[k] = s[k][i];
  };
  level(0);
  max_step<O>(w, 5);
  const V p04 = w[4];
  const V p03 = O::max_of(w[3], O::max_of(w[2], O::max_of(w[0], w[1])));
  level(1);
  max_step<O>(w, 5);
  const V p14 = w[4];
  max_step<O>(w, 4);
  const V p13 = w[3];
  const V p12 = O::max_of(w[2], O::max_of(w[0], w[1]));
  level(2);
  min_step<O>(w, 5);
  min_step<O>(w, 4);
  const V p21 = w[3];
  min_step<O>(w, 3);
  const V p22 = w[2];
  const V p23 = O::min_of(w[0], w[1]);
  level(3);
  min_step<O>(w, 5);
  const V p30 = w[4];
  min_step<O>(w, 4);
  const V p31 = w[3];
  const V p32 = O::min_of(w[2], O::min_of(w[0], w[1]));
  level(4);
  min_step<O>(w, 5);
  const V p40 = w[4];
  const V p41 = O::min_of(w[3], O::min_of(w[2], O::min_of(w[0], w[1])));
  w[0] = p04, w[1] = p13, w[2] = p22, w[3] = p31, w[4] = p40;
  max_step<O>(w, 5);
  max_step<O>(w, 4);
  const V dMid = O::max_of(w[2], O::max_of(w[0], w[1]));
  const V lo = O::max_of(p30, O::max_of(p21, O::max_of(p03, p12)));
  const V hi = O::min_of(p41, O::min_of(p32, O::min_of(p14, p23)));
  const V a = O::max_of(lo, dMid), b = O::min_of(dMid, lo);
  return O::pick(O::gt(a, hi), O::max_of(hi, b), a);
}

}  // namespace median
VXA_NS_END
