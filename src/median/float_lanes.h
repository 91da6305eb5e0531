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
  // Non-zero bits in the lanes of v that hold a NaN or a negative zero
  // (whose bits are the sign bit alone).
  static V zero_or_nan(V v) {
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    return _mm_or_ps(_mm_cmpunord_ps(v, v), _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_castps_si128(v), sign)));
  }
  // The elements 1 and 2 places on from a, with b the elements after a.
  static void shifted(V a, V b, V& by1, V& by2) {
    by2 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 3, 2));
    by1 = _mm_shuffle_ps(a, by2, _MM_SHUFFLE(2, 1, 2, 1));
  }
  // zero_or_nan for the lanes of a and of b (a negative zero's bits are the
  // smallest 32-bit integer, so one compare finds it in their minimum).
  static V zero_or_nan(V a, V b) {
    const __m128i sign = _mm_set1_epi32(INT32_MIN);
    const __m128i ia = _mm_castps_si128(a), ib = _mm_castps_si128(b);
#if VXA_LEVEL_ID >= 3
    const __m128i negZero = _mm_cmpeq_epi32(_mm_min_epi32(ia, ib), sign);
#else
    const __m128i negZero = _mm_or_si128(_mm_cmpeq_epi32(ia, sign), _mm_cmpeq_epi32(ib, sign));
#endif
    return _mm_or_ps(_mm_cmpunord_ps(a, b), _mm_castsi128_ps(negZero));
  }
#if VXA_LEVEL_ID >= 3
  static bool any_bits(V v) { return !_mm_testz_si128(_mm_castps_si128(v), _mm_castps_si128(v)); }
#else
  static bool any_bits(V v) { return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(v), _mm_setzero_si128())) != 0xFFFF; }
#endif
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
  // Non-zero bits in the lanes of v that hold a NaN or a negative zero: the
  // lanes that are a zero or unordered, and there the value's own bits.
  static V zero_or_nan(V v) { return _mm256_and_ps(_mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_EQ_UQ), v); }
  static V zero_or_nan(V a, V b) { return _mm256_or_ps(zero_or_nan(a), zero_or_nan(b)); }
  static void shifted(V a, V b, V& by1, V& by2) {
    const V mid = _mm256_permute2f128_ps(a, b, 0x21);  // the upper half of a, the lower half of b
    by2 = _mm256_shuffle_ps(a, mid, _MM_SHUFFLE(1, 0, 3, 2));
    by1 = _mm256_shuffle_ps(a, by2, _MM_SHUFFLE(2, 1, 2, 1));
  }
  static bool any_bits(V v) { return !_mm256_testz_si256(_mm256_castps_si256(v), _mm256_castps_si256(v)); }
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

// ---- plain windows ---------------------------------------------------------
// A window is plain when it holds no NaN and no negative zero. The ordered
// comparisons (denormals compared as they are, as the float routines see to)
// are then a total order in which values that compare equal have equal bits,
// so the ring's steps above return the true median, the (n/2 + 1)-th smallest
// value, and so does every other network that finds it: to the bit. The
// networks below find it with fewer steps and without following the ring's
// slots.

template <class O>
inline void exchange(typename O::V& a, typename O::V& b) {
  const typename O::V lo = O::min_of(a, b);
  b = O::max_of(a, b);
  a = lo;
}

template <class O>
inline void plain_sort3(typename O::V* w) {
  exchange<O>(w[0], w[1]);
  exchange<O>(w[1], w[2]);
  exchange<O>(w[0], w[1]);
}

// Five values in nine exchanges; where only some ranks are used the compiler
// drops the exchanges that do not lead to them.
template <class O>
inline void plain_sort5(typename O::V* w) {
  exchange<O>(w[0], w[1]);
  exchange<O>(w[3], w[4]);
  exchange<O>(w[2], w[4]);
  exchange<O>(w[2], w[3]);
  exchange<O>(w[1], w[4]);
  exchange<O>(w[0], w[3]);
  exchange<O>(w[0], w[2]);
  exchange<O>(w[1], w[3]);
  exchange<O>(w[1], w[2]);
}

template <class O>
inline typename O::V plain_median3(typename O::V a, typename O::V b, typename O::V c) {
  return O::max_of(O::min_of(a, b), O::min_of(O::max_of(a, b), c));
}

// The 3x3 median from three sorted columns (ranks r[0] low to r[2] high, one
// value per column): the median of the largest low, the median middle and
// the smallest high.
template <class O>
inline typename O::V plain_median9(const typename O::V (&lo)[3], const typename O::V (&mid)[3],
                                   const typename O::V (&hi)[3]) {
  const auto maxLo = O::max_of(O::max_of(lo[0], lo[1]), lo[2]);
  const auto minHi = O::min_of(O::min_of(hi[0], hi[1]), hi[2]);
  return plain_median3<O>(maxLo, plain_median3<O>(mid[0], mid[1], mid[2]), minHi);
}

// The 5x5 median from five sorted columns, p[i][k] the rank-i value of
// column k. Sorting each rank level across the columns sorts the table both
// ways; with Pij the rank-j value of level i, the median of 25 is the median
// of the largest entry with i + j = 3, the median of those with i + j = 4 and
// the smallest with i + j = 5.
template <class O>
inline typename O::V plain_median25(typename O::V (*p)[5]) {
  using V = typename O::V;
  // Level 0: its two largest.
  exchange<O>(p[0][0], p[0][1]);
  exchange<O>(p[0][2], p[0][3]);
  const V top4 = O::max_of(p[0][1], p[0][3]);
  const V second4 = O::max_of(O::min_of(p[0][1], p[0][3]), O::max_of(p[0][0], p[0][2]));
  const V p04 = O::max_of(top4, p[0][4]);
  const V p03 = O::max_of(second4, O::min_of(top4, p[0][4]));
  // Level 4: its two smallest.
  exchange<O>(p[4][0], p[4][1]);
  exchange<O>(p[4][2], p[4][3]);
  const V bottom4 = O::min_of(p[4][0], p[4][2]);
  const V second4b = O::min_of(O::max_of(p[4][0], p[4][2]), O::min_of(p[4][1], p[4][3]));
  const V p40 = O::min_of(bottom4, p[4][4]);
  const V p41 = O::min_of(second4b, O::max_of(bottom4, p[4][4]));
  plain_sort5<O>(p[1]);
  plain_sort5<O>(p[2]);
  plain_sort5<O>(p[3]);
  const V lo = O::max_of(O::max_of(p03, p[1][2]), O::max_of(p[2][1], p[3][0]));
  const V hi = O::min_of(O::min_of(p[1][4], p[2][3]), O::min_of(p[3][2], p41));
  // The median of five: of the fifth value, the larger pair minimum and the
  // smaller pair maximum of the other four.
  V a = p04, b = p[1][3], c = p[3][1], d = p40;
  exchange<O>(a, b);
  exchange<O>(c, d);
  const V dMid = plain_median3<O>(p[2][2], O::max_of(a, c), O::min_of(b, d));
  return plain_median3<O>(lo, dMid, hi);
}

}  // namespace median
VXA_NS_END
