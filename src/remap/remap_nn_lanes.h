// Nearest-neighbour remap, four map points at a time: which of them lie
// inside a rectangle (one vector comparison per bound, a NaN lane counting
// as outside), their rounded indices trunc(v + 0.5) in vector lanes, and
// the byte offsets of their source pixels. Each lane makes the same
// operation in the same precision as a point taken alone, so a point gives
// the same pixel in a group as by itself.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include <cstdint>

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace remapnn {

// How far ahead, in points, a group starts loading the source line it will
// need: along a rotated map the source row changes every few points, a path
// the hardware prefetch does not follow.
inline constexpr int kAhead = 48;

// The rounded index of a coordinate inside a region is the coordinate plus
// one half truncated, and never leaves the region, as long as every
// half-pixel position up to the bounds is a float: bounds below 2^23. Beyond
// that the sum can round past a bound and the point goes the way that
// clamps it. Double maps hold every half up to the largest bound.
inline bool lanes_exact_float(int xMax, int yMax) { return xMax < (1 << 23) && yMax < (1 << 23); }

// Bounds of a rectangle in the map's precision, one vector each.
template <class M>
struct Rect4;

template <>
struct Rect4<float> {
  __m128 x0, y0, x1, y1;
  Rect4(float a, float b, float c, float d)
      : x0(_mm_set1_ps(a)), y0(_mm_set1_ps(b)), x1(_mm_set1_ps(c)), y1(_mm_set1_ps(d)) {}
};
template <>
struct Rect4<double> {
#if VXA_LEVEL_ID == 4
  __m256d x0, y0, x1, y1;
  Rect4(double a, double b, double c, double d)
      : x0(_mm256_set1_pd(a)), y0(_mm256_set1_pd(b)), x1(_mm256_set1_pd(c)), y1(_mm256_set1_pd(d)) {}
#else
  __m128d x0, y0, x1, y1;
  Rect4(double a, double b, double c, double d)
      : x0(_mm_set1_pd(a)), y0(_mm_set1_pd(b)), x1(_mm_set1_pd(c)), y1(_mm_set1_pd(d)) {}
#endif
};

// Four consecutive map points.
template <class M>
struct Pts4;

template <>
struct Pts4<float> {
  __m128 x, y;
  Pts4(const char* mx, const char* my)
      : x(_mm_loadu_ps(reinterpret_cast<const float*>(mx))), y(_mm_loadu_ps(reinterpret_cast<const float*>(my))) {}
  // Bit l set: point l lies in r (bounds inclusive).
  int within(const Rect4<float>& r) const {
    return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, r.x0), _mm_cmpge_ps(y, r.y0)),
                                      _mm_and_ps(_mm_cmple_ps(x, r.x1), _mm_cmple_ps(y, r.y1))));
  }
  // trunc(v + 0.5), the sum in single precision.
  static __m128i round(__m128 v) { return _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f))); }
  // trunc(v + 0.5), v widened and the sum in double precision.
  static __m128i round_wide(__m128 v) {
    const __m128d h = _mm_set1_pd(0.5);
    const __m128i lo = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(v), h));
    const __m128i hi = _mm_cvttpd_epi32(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), h));
    return _mm_unpacklo_epi64(lo, hi);
  }
  template <bool Wide>
  void index(__m128i& ix, __m128i& iy) const {
    if constexpr (Wide) {
      ix = round_wide(x);
      iy = round_wide(y);
    } else {
      ix = round(x);
      iy = round(y);
    }
  }
};

template <>
struct Pts4<double> {
#if VXA_LEVEL_ID == 4
  __m256d x, y;
  Pts4(const char* mx, const char* my)
      : x(_mm256_loadu_pd(reinterpret_cast<const double*>(mx))),
        y(_mm256_loadu_pd(reinterpret_cast<const double*>(my))) {}
  int within(const Rect4<double>& r) const {
    return _mm256_movemask_pd(
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x, r.x0, _CMP_GE_OS), _mm256_cmp_pd(y, r.y0, _CMP_GE_OS)),
                      _mm256_and_pd(_mm256_cmp_pd(x, r.x1, _CMP_LE_OS), _mm256_cmp_pd(y, r.y1, _CMP_LE_OS))));
  }
  static __m128i round(__m256d v) { return _mm256_cvttpd_epi32(_mm256_add_pd(v, _mm256_set1_pd(0.5))); }
#else
  __m128d x[2], y[2];
  Pts4(const char* mx, const char* my) {
    x[0] = _mm_loadu_pd(reinterpret_cast<const double*>(mx));
    x[1] = _mm_loadu_pd(reinterpret_cast<const double*>(mx + 16));
    y[0] = _mm_loadu_pd(reinterpret_cast<const double*>(my));
    y[1] = _mm_loadu_pd(reinterpret_cast<const double*>(my + 16));
  }
  int within(const Rect4<double>& r) const {
    int m = 0;
    for (int k = 0; k < 2; ++k)
      m |= _mm_movemask_pd(_mm_and_pd(_mm_and_pd(_mm_cmpge_pd(x[k], r.x0), _mm_cmpge_pd(y[k], r.y0)),
                                      _mm_and_pd(_mm_cmple_pd(x[k], r.x1), _mm_cmple_pd(y[k], r.y1))))
           << (2 * k);
    return m;
  }
  static __m128i round(const __m128d* v) {
    const __m128d h = _mm_set1_pd(0.5);
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_add_pd(v[0], h)), _mm_cvttpd_epi32(_mm_add_pd(v[1], h)));
  }
#endif
  template <bool Wide>
  void index(__m128i& ix, __m128i& iy) const {
    ix = round(x);
    iy = round(y);
  }
};

// Byte offsets iy * srcStep + ix * px of four source pixels, in 64 bits.
// Lanes of points that were not inside hold anything; their offsets are
// formed (without overflow) and never used.
inline void offsets4(__m128i ix, __m128i iy, int srcStep, int64_t px, int64_t* off) {
  alignas(16) int32_t a[4], b[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(a), ix);
  _mm_store_si128(reinterpret_cast<__m128i*>(b), iy);
  for (int l = 0; l < 4; ++l) off[l] = int64_t(b[l]) * srcStep + int64_t(a[l]) * px;
}

// Starts loading the source line of map point k (its coordinates
// truncated), in every plane; nothing for a point off [0, xHi] x [0, yHi]
// (NaN included). The address is formed in integers; a prefetch never
// faults.
template <class M>
inline void prefetch_point(const char* const* base, int planes, int srcStep, int px, const char* mx,
                           const char* my, int k, int xHi, int yHi) {
  int ix, iy;
  if constexpr (sizeof(M) == 4) {
    ix = _mm_cvttss_si32(_mm_set_ss(ld<float>(mx + int64_t(k) * 4)));
    iy = _mm_cvttss_si32(_mm_set_ss(ld<float>(my + int64_t(k) * 4)));
  } else {
    ix = _mm_cvttsd_si32(_mm_set_sd(ld<double>(mx + int64_t(k) * 8)));
    iy = _mm_cvttsd_si32(_mm_set_sd(ld<double>(my + int64_t(k) * 8)));
  }
  if (unsigned(ix) <= unsigned(xHi) && unsigned(iy) <= unsigned(yHi)) {
    const uintptr_t o = uintptr_t(int64_t(iy) * srcStep + int64_t(ix) * px);
    for (int p = 0; p < planes; ++p) _mm_prefetch(reinterpret_cast<const char*>(uintptr_t(base[p]) + o), _MM_HINT_T0);
  }
}

}  // namespace remapnn
VXA_NS_END
