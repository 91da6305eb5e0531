// Nearest-neighbour remap, four map points at a time: which of them lie
// inside a rectangle (one vector comparison per bound, a NaN lane counting
// as outside), their rounded indices trunc(v + 0.5) in vector lanes, and
// the byte offsets of their source pixels. Each lane makes the same
// operation in the same precision as a point taken alone, so a point gives
// the same pixel in a group as by itself.
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <smmintrin.h>
#endif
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

// Starts loading the source lines of the four map points from `mx`, `my`
// that lie in the region r, with their indices rounded as a group rounds
// them, in every plane. Wide: rounded in double. A prefetch never faults.
template <class M, bool Wide = false>
inline void prefetch4(const char* const* base, int planes, int srcStep, int64_t px, const char* mx, const char* my,
                      const Rect4<M>& r) {
  const Pts4<M> q(mx, my);
  const int m = q.within(r);
  if (m == 0) return;
  __m128i ix, iy;
  q.template index<Wide>(ix, iy);
  int64_t off[4];
  offsets4(ix, iy, srcStep, px, off);
  for (int l = 0; l < 4; ++l)
    if (m & (1 << l))
      for (int p = 0; p < planes; ++p)
        _mm_prefetch(reinterpret_cast<const char*>(uintptr_t(base[p]) + uintptr_t(off[l])), _MM_HINT_T0);
}

// Copies source pixel `so` bytes into the image (every plane) to
// destination pixel `dof` bytes into the row: the first N of S interleaved
// elements, or one element per plane.
template <int E, int N, int P>
inline void copy_pixel(const char* const* sp, char* const* dp, int64_t so, int64_t dof) {
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p) __builtin_memcpy(dp[p] + dof, sp[p] + so, E);
  } else {
    __builtin_memcpy(dp[0] + dof, sp[0] + so, size_t(N) * E);
  }
}

// ------------------------------------------------------------ chunks
// Offsets of every inside point fit in 32 bits when the farthest pixel of
// the region does (an inside point's index never leaves the region).
inline bool offsets_fit32(int srcStep, int64_t px, int xMax, int yMax) {
  return int64_t(yMax) * srcStep + (int64_t(xMax) + 1) * px <= INT32_MAX;
}

// Low 32 bits of the lane products a * b.
inline __m128i mul_lo32(__m128i a, __m128i b) {
#if VXA_LEVEL_ID >= 3
  return _mm_mullo_epi32(a, b);
#else
  const __m128i p02 = _mm_mul_epu32(a, b);
  const __m128i p13 = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(p02, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(p13, _MM_SHUFFLE(0, 0, 2, 0)));
#endif
}

// v * PX for the pixel sizes of the layouts (powers of two, and three
// times a power of two), in 32-bit lanes.
template <int64_t PX>
inline __m128i mul_px(__m128i v) {
  if constexpr ((PX & (PX - 1)) == 0) {
    constexpr int sh = PX == 1 ? 0 : PX == 2 ? 1 : PX == 4 ? 2 : PX == 8 ? 3 : PX == 16 ? 4 : 5;
    static_assert((int64_t(1) << sh) == PX);
    return _mm_slli_epi32(v, sh);
  } else {
    static_assert(PX % 3 == 0);
    return mul_px<PX / 3>(_mm_add_epi32(_mm_add_epi32(v, v), v));
  }
}

// Points of a map row are taken in chunks of kChunk: first the plan of a
// chunk (which points are inside, their source offsets, a prefetch of their
// source lines), and the copies a chunk later, so that the lines are on
// their way when they are read.
inline constexpr int kChunk = 64;
struct Plan {
  int mask[kChunk / 4];  // bits 0-3: inside the region; bits 4-7: inside the widened region
  alignas(16) int32_t off[kChunk];
};

// The plan of the `groups` groups of four points from mx, my, with the
// prefetch of the source lines of the inside points in each of the NP
// planes from `base`. Band: also which points lie in the widened region wr.
template <class M, bool Wide, bool Band, int64_t PX, int NP>
inline void plan_chunk(const char* mx, const char* my, int groups, const Rect4<M>& region, const Rect4<M>& widened,
                       __m128i vstep, const char* const* base, Plan& pl) {
  // Local copies, held in registers across the stores of the plan.
  const Rect4<M> r = region, wr = widened;
  const char* b[NP];
  for (int p = 0; p < NP; ++p) b[p] = base[p];
  for (int g = 0; g < groups; ++g) {
    const Pts4<M> q(mx + int64_t(g) * 4 * int64_t(sizeof(M)), my + int64_t(g) * 4 * int64_t(sizeof(M)));
    const int m = q.within(r);
    pl.mask[g] = Band ? m | (q.within(wr) << 4) : m;
    if (m == 0) continue;
    __m128i ix, iy;
    q.template index<Wide>(ix, iy);
    const __m128i o = _mm_add_epi32(mul_lo32(iy, vstep), mul_px<PX>(ix));
    int32_t* off = pl.off + 4 * g;
    _mm_store_si128(reinterpret_cast<__m128i*>(off), o);
    // Offsets of inside points are not negative.
    if (m == 0xF) {
      for (int l = 0; l < 4; ++l)
        for (int p = 0; p < NP; ++p) _mm_prefetch(b[p] + uint32_t(off[l]), _MM_HINT_T0);
    } else {
      for (int l = 0; l < 4; ++l)
        if (m & (1 << l))
          for (int p = 0; p < NP; ++p) _mm_prefetch(b[p] + uint32_t(off[l]), _MM_HINT_T0);
    }
  }
}

// The groups of four of one map row in chunks; returns the first point not
// taken (fewer than four remain). For each group, in the order of its
// points: all four inside go to full(j, off) if it takes them (returns
// true); otherwise each inside point to inside(j, off) and, with Band, each
// point of the widened region that is not inside to band(j).
template <class M, bool Wide, bool Band, int64_t PX, int NP, class Full, class Inside, class BandFn>
inline int row_chunks(const char* mx, const char* my, int width, const Rect4<M>& r, const Rect4<M>& wr,
                      __m128i vstep, const char* const* base, Full&& full, Inside&& inside, BandFn&& band) {
  const int groups = width / 4;
  if (groups == 0) return 0;
  Plan pl[2];
  constexpr int64_t ME = sizeof(M);
  auto plan = [&](int c) {
    const int g0 = c * (kChunk / 4);
    const int n = groups - g0 < kChunk / 4 ? groups - g0 : kChunk / 4;
    plan_chunk<M, Wide, Band, PX, NP>(mx + int64_t(g0) * 4 * ME, my + int64_t(g0) * 4 * ME, n, r, wr, vstep, base,
                                      pl[c & 1]);
  };
  const int chunks = (groups + kChunk / 4 - 1) / (kChunk / 4);
  plan(0);
  for (int c = 0; c < chunks; ++c) {
    if (c + 1 < chunks) plan(c + 1);
    const Plan& p = pl[c & 1];
    const int g0 = c * (kChunk / 4);
    const int n = groups - g0 < kChunk / 4 ? groups - g0 : kChunk / 4;
    for (int g = 0; g < n; ++g) {
      const int m = p.mask[g];
      if (m == 0) continue;
      const int j = (g0 + g) * 4;
      const int32_t* off = p.off + 4 * g;
      if ((m & 0xF) == 0xF && full(j, off)) continue;
      for (int l = 0; l < 4; ++l) {
        if (m & (1 << l)) {
          inside(j + l, off[l]);
        } else if constexpr (Band) {
          if (m & (0x10 << l)) band(j + l);
        }
      }
    }
  }
  return groups * 4;
}

}  // namespace remapnn
VXA_NS_END
