// The single-precision four-point cubic of one-element pixels (32f C1 and
// each plane of 32f P3/P4) for several points at once: one point per vector
// lane (four lanes, eight at the AVX level), every lane taking exactly the
// operations of the one-point form in the same order, so the results are
// the same bits at every level.
//
// Per group of points: the region test of all lanes at once (a group with a
// point outside, or a NaN coordinate, goes back to the one-point form), the
// first taps and offsets in lanes, the weights in lanes, then
// for each tap row the four taps of every point loaded as one vector and
// transposed, so that tap k of all points sits in one vector. The row sums
// (q0 + q1) + (q2 + q3), the row weights and the total (p0 + p2) + (p1 + p3)
// are then lane-wise operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "common/level.h"
#include "interp/rows_lc_linear_lanes.h"

VXA_NS_BEGIN
namespace rowslc {
namespace lanes {

// 1/6 and 1/3 rounded to single precision, as in the one-point weights.
inline constexpr float kSixth = 0.1666666716337204f;
inline constexpr float kThird = 0.3333333432674408f;

// The first tap along one axis for four truncated coordinates: held at most
// last - 2, one back unless it is 0, never before 0 (SSE2 integer lanes).
inline __m128i first_taps(__m128i it, __m128i hi) {
  const __m128i z = _mm_setzero_si128();
  const __m128i above = _mm_cmpgt_epi32(it, hi);
  it = _mm_or_si128(_mm_and_si128(above, hi), _mm_andnot_si128(above, it));
  it = _mm_add_epi32(it, _mm_cmpgt_epi32(it, z));          // -1 where > 0
  return _mm_andnot_si128(_mm_cmpgt_epi32(z, it), it);     // 0 where < 0
}

// Lane operations of a group of G points.
template <int G>
struct Ops;

template <>
struct Ops<4> {
  using V = __m128;
  static V load(const float* p) { return _mm_loadu_ps(p); }
  static void store(float* p, V v) { _mm_storeu_ps(p, v); }
  static V set1(float v) { return _mm_set1_ps(v); }
  static V zero() { return _mm_setzero_ps(); }
  static V add(V a, V b) { return lin::add_first(a, b); }
  static V sub(V a, V b) { return _mm_sub_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
  // All lanes not NaN and within [lo, hi] on both axes.
  static bool inside(V x, V y, V x0, V y0, V x1, V y1) {
    const V m = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, x0), _mm_cmpge_ps(y, y0)),
                           _mm_and_ps(_mm_cmple_ps(x, x1), _mm_cmple_ps(y, y1)));
    return _mm_movemask_ps(m) == 0xF;
  }
  // First taps of the truncated coordinates into `out`; returns them as floats.
  static V taps(V c, __m128i hi, int* out) {
    const __m128i t = first_taps(_mm_cvttps_epi32(c), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), t);
    return _mm_cvtepi32_ps(t);
  }
  // Rows of four adjacent taps of points 0..3 -> tap k of every point.
  static void transpose(const float* const* p, V& k0, V& k1, V& k2, V& k3) {
    const V a = _mm_loadu_ps(p[0]), b = _mm_loadu_ps(p[1]), c = _mm_loadu_ps(p[2]), d = _mm_loadu_ps(p[3]);
    const V t0 = _mm_unpacklo_ps(a, b), t1 = _mm_unpacklo_ps(c, d);
    const V t2 = _mm_unpackhi_ps(a, b), t3 = _mm_unpackhi_ps(c, d);
    k0 = _mm_movelh_ps(t0, t1);
    k1 = _mm_movehl_ps(t1, t0);
    k2 = _mm_movelh_ps(t2, t3);
    k3 = _mm_movehl_ps(t3, t2);
  }
};

#if VXA_LEVEL_ID == 4
template <>
struct Ops<8> {
  using V = __m256;
  static V load(const float* p) { return _mm256_loadu_ps(p); }
  static void store(float* p, V v) { _mm256_storeu_ps(p, v); }
  static V set1(float v) { return _mm256_set1_ps(v); }
  static V zero() { return _mm256_setzero_ps(); }
  static V add(V a, V b) { return lin::add_first(a, b); }
  static V sub(V a, V b) { return _mm256_sub_ps(a, b); }
  static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
  static bool inside(V x, V y, V x0, V y0, V x1, V y1) {
    const V m = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(x, x0, _CMP_GE_OS), _mm256_cmp_ps(y, y0, _CMP_GE_OS)),
                              _mm256_and_ps(_mm256_cmp_ps(x, x1, _CMP_LE_OS), _mm256_cmp_ps(y, y1, _CMP_LE_OS)));
    return _mm256_movemask_ps(m) == 0xFF;
  }
  // The integer steps in two 128-bit halves (no 256-bit integer operations
  // at this level).
  static V taps(V c, __m128i hi, int* out) {
    const __m256i t = _mm256_cvttps_epi32(c);
    const __m128i lo = first_taps(_mm256_castsi256_si128(t), hi);
    const __m128i up = first_taps(_mm256_extractf128_si256(t, 1), hi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), lo);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), up);
    return _mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), up, 1));
  }
  // Points 0..3 in the low halves, 4..7 in the high halves, transposed
  // within each half.
  static void transpose(const float* const* p, V& k0, V& k1, V& k2, V& k3) {
    const V a = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p[0])), _mm_loadu_ps(p[4]), 1);
    const V b = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p[1])), _mm_loadu_ps(p[5]), 1);
    const V c = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p[2])), _mm_loadu_ps(p[6]), 1);
    const V d = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_loadu_ps(p[3])), _mm_loadu_ps(p[7]), 1);
    const V t0 = _mm256_unpacklo_ps(a, b), t1 = _mm256_unpacklo_ps(c, d);
    const V t2 = _mm256_unpackhi_ps(a, b), t3 = _mm256_unpackhi_ps(c, d);
    k0 = _mm256_shuffle_ps(t0, t1, 0x44);
    k1 = _mm256_shuffle_ps(t0, t1, 0xEE);
    k2 = _mm256_shuffle_ps(t2, t3, 0x44);
    k3 = _mm256_shuffle_ps(t2, t3, 0xEE);
  }
};
inline constexpr int kGroup = 8;
#else
inline constexpr int kGroup = 4;
#endif

// Weights of the Lagrange cubic through -1, 0, 1, 2 at u, lane by lane.
// Power form (Factored false): w_k = (u3 c3 + u2 c2) + (u c1 + c0) with
// u2 = u u, u3 = u u2. Factored form: w0 = u2 (0.5 - u/6) - u/3,
// w1 = (u2 - 1)(u/2 - 1), w2 = (u/2)(u - u2) + u, w3 = (u2 - 1)(u/6).
template <int G, bool Factored>
inline void weights(typename Ops<G>::V u, typename Ops<G>::V* w) {
  using O = Ops<G>;
  const auto half = O::set1(0.5f);
  const auto u2 = O::mul(u, u);
  if constexpr (Factored) {
    const auto mone = O::set1(-1.0f);
    const auto uh = O::mul(u, half);
    const auto u6 = O::mul(u, O::set1(kSixth));
    const auto u3 = O::mul(u, O::set1(kThird));
    w[0] = O::sub(O::mul(u2, O::sub(half, u6)), u3);
    w[1] = O::mul(O::add(u2, mone), O::add(uh, mone));
    w[2] = O::add(O::mul(uh, O::sub(u, u2)), u);
    w[3] = O::mul(O::add(u2, mone), u6);
  } else {
    const auto z = O::zero();
    const auto u3 = O::mul(u, u2);
    w[0] = O::add(O::add(O::mul(u3, O::set1(-kSixth)), O::mul(u2, half)), O::add(O::mul(u, O::set1(-kThird)), z));
    w[1] = O::add(O::add(O::mul(u3, half), O::mul(u2, O::set1(-1.0f))),
                  O::add(O::mul(u, O::set1(-0.5f)), O::set1(1.0f)));
    w[2] = O::add(O::add(O::mul(u3, O::set1(-0.5f)), O::mul(u2, half)), O::add(O::mul(u, O::set1(1.0f)), z));
    w[3] = O::add(O::add(O::mul(u3, O::set1(kSixth)), O::mul(u2, z)), O::add(O::mul(u, O::set1(-kSixth)), z));
  }
}

// Cubic of one-element pixels over the points of a row: groups of G points
// that all lie inside the region (bounds inclusive) are computed in lanes, for
// each of the `planes` source bases (`base[c]`, all with the step `step`)
// into `out[c]`; any other group is handed point by point to `one`. Returns
// the first point not handled (the tail shorter than a group).
template <int G, bool Factored, class One>
inline int cubic_groups(const uint8_t* const* base, float* const* out, int planes, ptrdiff_t step,
                        const float* xMap, const float* yMap, int width, float bx0, float by0, float bx1,
                        float by1, int xLast, int yLast, One&& one) {
  using O = Ops<G>;
  using V = typename O::V;
  const V x0 = O::set1(bx0), y0 = O::set1(by0), x1 = O::set1(bx1), y1 = O::set1(by1);
  const V one_f = O::set1(1.0f);
  const __m128i hx = _mm_set1_epi32(xLast - 2), hy = _mm_set1_epi32(yLast - 2);
  int i = 0;
  for (; i + G <= width; i += G) {
    // The source lines of points ahead (a rotated map changes source rows
    // every few points), one prefetch every four points.
    for (int a = 0; a < G; a += 4)
      if (i + a + lin::kAhead < width)
        for (int c = 0; c < planes; ++c)
          lin::prefetch_point<float>(base[c], step, 4, xMap, yMap, i + a + lin::kAhead, xLast, yLast, 2);
    const V x = O::load(xMap + i), y = O::load(yMap + i);
    if (!O::inside(x, y, x0, y0, x1, y1)) {
      for (int l = 0; l < G; ++l) one(i + l);
      continue;
    }
    alignas(32) int ix[G], iy[G];
    const V fx = O::taps(x, hx, ix), fy = O::taps(y, hy, iy);
    V wx[4], wy[4];
    weights<G, Factored>(O::sub(O::sub(x, fx), one_f), wx);
    weights<G, Factored>(O::sub(O::sub(y, fy), one_f), wy);
    ptrdiff_t off[G];
    for (int l = 0; l < G; ++l) off[l] = ptrdiff_t(int64_t(iy[l]) * step + int64_t(ix[l]) * 4);
    for (int c = 0; c < planes; ++c) {
      const uint8_t* b = base[c];
      V p[4];
      for (int r = 0; r < 4; ++r) {
        const float* rows[G];
        for (int l = 0; l < G; ++l) rows[l] = reinterpret_cast<const float*>(b + off[l] + ptrdiff_t(r) * step);
        V k0, k1, k2, k3;
        O::transpose(rows, k0, k1, k2, k3);
        const V s = O::add(O::add(O::mul(k0, wx[0]), O::mul(k1, wx[1])), O::add(O::mul(k2, wx[2]), O::mul(k3, wx[3])));
        p[r] = O::mul(s, wy[r]);
      }
      O::store(out[c] + i, O::add(O::add(p[0], p[2]), O::add(p[1], p[3])));
    }
  }
  return i;
}

// ---------------------------------------------------------------- doubles
// The double-precision cubic of one-element pixels (64f C1 and each plane of
// 64f P3/P4) with the factored weights, tap products summed even-odd,
// (q0 + q2) + (q1 + q3), and the weighted rows even-odd, (p0 + p2) +
// (p1 + p3): one point per lane, two lanes (four at the AVX level), every
// lane the operations of the one-point form in its order. The additions
// that can meet two NaN taps are written out in that order (lin::add_first).
template <int G>
struct DOps;

template <>
struct DOps<2> {
  using V = __m128d;
  static V load(const double* p) { return _mm_loadu_pd(p); }
  static void store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V set1(double v) { return _mm_set1_pd(v); }
  static V sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V add(V a, V b) { return lin::add_first(a, b); }
  static bool inside(V x, V y, V x0, V y0, V x1, V y1) {
    const V m = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(x, x0), _mm_cmpge_pd(y, y0)),
                           _mm_and_pd(_mm_cmple_pd(x, x1), _mm_cmple_pd(y, y1)));
    return _mm_movemask_pd(m) == 0x3;
  }
  static __m128i trunc(V c) { return _mm_cvttpd_epi32(c); }
  static V widen(__m128i t) { return _mm_cvtepi32_pd(t); }
  // Rows of four adjacent taps of points 0, 1 -> tap k of both points.
  static void transpose(const double* const* p, V& k0, V& k1, V& k2, V& k3) {
    const V a01 = _mm_loadu_pd(p[0]), a23 = _mm_loadu_pd(p[0] + 2);
    const V b01 = _mm_loadu_pd(p[1]), b23 = _mm_loadu_pd(p[1] + 2);
    k0 = _mm_unpacklo_pd(a01, b01);
    k1 = _mm_unpackhi_pd(a01, b01);
    k2 = _mm_unpacklo_pd(a23, b23);
    k3 = _mm_unpackhi_pd(a23, b23);
  }
};

#if VXA_LEVEL_ID == 4
template <>
struct DOps<4> {
  using V = __m256d;
  static V load(const double* p) { return _mm256_loadu_pd(p); }
  static void store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V set1(double v) { return _mm256_set1_pd(v); }
  static V sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V add(V a, V b) { return lin::add_first(a, b); }
  static bool inside(V x, V y, V x0, V y0, V x1, V y1) {
    const V m = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x, x0, _CMP_GE_OS), _mm256_cmp_pd(y, y0, _CMP_GE_OS)),
                              _mm256_and_pd(_mm256_cmp_pd(x, x1, _CMP_LE_OS), _mm256_cmp_pd(y, y1, _CMP_LE_OS)));
    return _mm256_movemask_pd(m) == 0xF;
  }
  static __m128i trunc(V c) { return _mm256_cvttpd_epi32(c); }
  static V widen(__m128i t) { return _mm256_cvtepi32_pd(t); }
  // Rows of four adjacent taps of points 0..3 -> tap k of every point.
  static void transpose(const double* const* p, V& k0, V& k1, V& k2, V& k3) {
    const V a = _mm256_loadu_pd(p[0]), b = _mm256_loadu_pd(p[1]), c = _mm256_loadu_pd(p[2]), d = _mm256_loadu_pd(p[3]);
    const V t0 = _mm256_unpacklo_pd(a, b), t1 = _mm256_unpackhi_pd(a, b);  // a0 b0 a2 b2 / a1 b1 a3 b3
    const V t2 = _mm256_unpacklo_pd(c, d), t3 = _mm256_unpackhi_pd(c, d);
    k0 = _mm256_permute2f128_pd(t0, t2, 0x20);
    k1 = _mm256_permute2f128_pd(t1, t3, 0x20);
    k2 = _mm256_permute2f128_pd(t0, t2, 0x31);
    k3 = _mm256_permute2f128_pd(t1, t3, 0x31);
  }
};
inline constexpr int kGroup64 = 4;
#else
inline constexpr int kGroup64 = 2;
#endif

// Cubic of one-element double pixels over the points of a row: groups of G
// points that all lie inside the region are computed in lanes for each of
// the `planes` source bases into `out[c]`; any other group is handed point
// by point to `one`. Returns the first point not handled.
template <int G, class One>
inline int cubic_groups_64f(const uint8_t* const* base, uint8_t* const* out, int planes, ptrdiff_t step,
                            const double* xMap, const double* yMap, int width, int xmin, int ymin, int xmax,
                            int ymax, int xLast, int yLast, One&& one) {
  using O = DOps<G>;
  using V = typename O::V;
  const V x0 = O::set1(double(xmin)), y0 = O::set1(double(ymin)), x1 = O::set1(double(xmax)),
          y1 = O::set1(double(ymax));
  const V one_d = O::set1(1.0), half = O::set1(0.5), mone = O::set1(-1.0);
  const V s6 = O::set1(0.16666666666666666), s3 = O::set1(0.3333333333333333);
  const __m128i hx = _mm_set1_epi32(xLast - 2), hy = _mm_set1_epi32(yLast - 2);
  // The first taps lie in 0 .. last - 3 (never above last - 3 = hi - 1 once
  // moved back, never below 0), so the offsets stay in the image.
  const __m128i vstep = _mm_set1_epi32(int32_t(step));
  const bool fit32 = lin::offsets_fit32(step, 8, 0, xLast, 0, yLast);
  auto weights = [&](V u, V* w) {
    const V u2 = O::mul(u, u);
    const V uh = O::mul(u, half);
    const V u6 = O::mul(u, s6);
    const V u3 = O::mul(u, s3);
    w[0] = O::sub(O::mul(u2, O::sub(half, u6)), u3);
    w[1] = O::mul(O::add(u2, mone), O::add(uh, mone));
    w[2] = O::add(O::mul(uh, O::sub(u, u2)), u);
    w[3] = O::mul(O::add(u2, mone), u6);
  };
  int i = 0;
  for (; i + G <= width; i += G) {
    if (i + lin::kAhead < width)
      for (int c = 0; c < planes; ++c)
        lin::prefetch_point<double>(base[c], step, 8, xMap, yMap, i + lin::kAhead, xLast, yLast, 2);
    const V x = O::load(xMap + i), y = O::load(yMap + i);
    if (!O::inside(x, y, x0, y0, x1, y1)) {
      for (int l = 0; l < G; ++l) one(i + l);
      continue;
    }
    const __m128i tx = first_taps(O::trunc(x), hx), ty = first_taps(O::trunc(y), hy);
    V wx[4], wy[4];
    weights(O::sub(O::sub(x, O::widen(tx)), one_d), wx);
    weights(O::sub(O::sub(y, O::widen(ty)), one_d), wy);
    ptrdiff_t off4[4];
    lin::offsets4<8>(tx, ty, vstep, step, fit32, off4);
    for (int c = 0; c < planes; ++c) {
      const uint8_t* b = base[c];
      V p[4];
      for (int r = 0; r < 4; ++r) {
        const double* rows[G];
        for (int l = 0; l < G; ++l) rows[l] = reinterpret_cast<const double*>(b + off4[l] + ptrdiff_t(r) * step);
        V k0, k1, k2, k3;
        O::transpose(rows, k0, k1, k2, k3);
        const V s = O::add(O::add(O::mul(k0, wx[0]), O::mul(k2, wx[2])), O::add(O::mul(k1, wx[1]), O::mul(k3, wx[3])));
        p[r] = O::mul(s, wy[r]);
      }
      O::store(reinterpret_cast<double*>(out[c] + ptrdiff_t(i) * 8), O::add(O::add(p[0], p[2]), O::add(p[1], p[3])));
    }
  }
  return i;
}

}  // namespace lanes
}  // namespace rowslc
VXA_NS_END
