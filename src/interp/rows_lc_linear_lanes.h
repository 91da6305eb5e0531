// Bilinear rows of one-element pixels (32f and 64f C1, and each plane of
// P3/P4) for several points at once: one point per vector lane, every lane
// taking exactly the operations of the one-point form of rows_lc_kernel.h in
// the same order, so the results are the same bits at every level.
//
// Per group of points: the region test of all lanes at once (a group with a
// point outside, a NaN coordinate or, with the image bound, a cell without a
// right or lower neighbour goes back to the one-point form), the cell
// indices, the last-cell rule and the fractions in lanes, then per point one
// load of the two top samples and one of the two bottom samples, transposed
// so that each of a, b, c, d of all points sits in one vector.
//
// NaN samples: which operand's NaN an addition passes on when both are NaN
// is part of the bits. The one-point forms and the lanes add in one order,
// written out (the compiler is free to swap the operands of an addition):
// the weight form a*u + b*fx with the first product first, the difference
// form (b - a)*fx + a with the product first.
//
// Points far ahead are prefetched: along a rotated map the source row
// changes every few points, a path the hardware prefetch does not follow,
// and the first touch of each new source line would otherwise wait for
// memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include <emmintrin.h>
#include <xmmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <smmintrin.h>
#endif
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace rowslc {
namespace lin {

// ---------------------------------------------------------------- pinned additions
// a + b; when both are NaN the result is a's NaN.
inline __m128 add_first(__m128 a, __m128 b) {
#if VXA_LEVEL_ID == 4
  __m128 r;
  asm("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
#else
  asm("addps %1, %0" : "+x"(a) : "x"(b));
  return a;
#endif
}
inline __m128d add_first(__m128d a, __m128d b) {
#if VXA_LEVEL_ID == 4
  __m128d r;
  asm("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
#else
  asm("addpd %1, %0" : "+x"(a) : "x"(b));
  return a;
#endif
}
inline float add_first(float a, float b) {
#if VXA_LEVEL_ID == 4
  float r;
  asm("vaddss %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
#else
  asm("addss %1, %0" : "+x"(a) : "x"(b));
  return a;
#endif
}
inline double add_first(double a, double b) {
#if VXA_LEVEL_ID == 4
  double r;
  asm("vaddsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
#else
  asm("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
#endif
}
#if VXA_LEVEL_ID == 4
inline __m256 add_first(__m256 a, __m256 b) {
  __m256 r;
  asm("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
}
inline __m256d add_first(__m256d a, __m256d b) {
  __m256d r;
  asm("vaddpd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
}
#endif

// ---------------------------------------------------------------- lane operations
// The arithmetic of one vector of points, for the weight form (rows first:
// top = a u + b fx, bottom = c u + d fx, r = top v + bottom fy, u = 1 - fx,
// v = 1 - fy) and the difference form (top = (b - a) fx + a, bottom =
// (d - c) fx + c, r = (bottom - top) fy + top), once per vector type.
#define VXA_LIN_BILINEAR(V, SUB, MUL, ONE)                                      \
  template <bool WeightForm>                                                    \
  inline V bilinear(V a, V b, V c, V d, V fx, V fy) {                           \
    if constexpr (WeightForm) {                                                 \
      const V u = SUB(ONE, fx);                                                 \
      const V v = SUB(ONE, fy);                                                 \
      const V top = add_first(MUL(a, u), MUL(b, fx));                           \
      const V bottom = add_first(MUL(c, u), MUL(d, fx));                        \
      return add_first(MUL(top, v), MUL(bottom, fy));                           \
    } else {                                                                    \
      const V top = add_first(MUL(SUB(b, a), fx), a);                           \
      const V bottom = add_first(MUL(SUB(d, c), fx), c);                        \
      return add_first(MUL(SUB(bottom, top), fy), top);                         \
    }                                                                           \
  }
VXA_LIN_BILINEAR(__m128, _mm_sub_ps, _mm_mul_ps, _mm_set1_ps(1.0f))
VXA_LIN_BILINEAR(__m128d, _mm_sub_pd, _mm_mul_pd, _mm_set1_pd(1.0))
#if VXA_LEVEL_ID == 4
VXA_LIN_BILINEAR(__m256, _mm256_sub_ps, _mm256_mul_ps, _mm256_set1_ps(1.0f))
VXA_LIN_BILINEAR(__m256d, _mm256_sub_pd, _mm256_mul_pd, _mm256_set1_pd(1.0))
#endif
#undef VXA_LIN_BILINEAR

// ---------------------------------------------------------------- cells of four points
// Cell indices of four points from their coordinates truncated (integer
// lanes): the last-cell rule (index lx becomes lx - 1 when above 0), and,
// with the image bound, whether every cell has its right and lower
// neighbour (index below xLast and yLast). Returns false when one has not.
inline bool cells4(__m128i& ix, __m128i& iy, __m128i lx, __m128i ly, bool imageBound, __m128i xl, __m128i yl) {
  const __m128i z = _mm_setzero_si128();
  ix = _mm_add_epi32(ix, _mm_and_si128(_mm_cmpeq_epi32(ix, lx), _mm_cmpgt_epi32(ix, z)));
  iy = _mm_add_epi32(iy, _mm_and_si128(_mm_cmpeq_epi32(iy, ly), _mm_cmpgt_epi32(iy, z)));
  if (!imageBound) return true;
  const __m128i ok = _mm_and_si128(_mm_cmpgt_epi32(xl, ix), _mm_cmpgt_epi32(yl, iy));
  return _mm_movemask_epi8(ok) == 0xFFFF;
}

// a x b in every 32-bit lane, low 32 bits (SSE4.1 has it as one instruction;
// below, the even and odd lanes as unsigned 64-bit products).
inline __m128i mul_lo32(__m128i a, __m128i b) {
#if VXA_LEVEL_ID >= 3
  return _mm_mullo_epi32(a, b);
#else
  const __m128i e = _mm_mul_epu32(a, b);
  const __m128i o = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(e, _MM_SHUFFLE(0, 0, 2, 0)), _mm_shuffle_epi32(o, _MM_SHUFFLE(0, 0, 2, 0)));
#endif
}

// Whether every cell offset row x step + column x esize over the rows
// ylo .. yhi and columns xlo .. xhi fits a signed 32-bit value, so that the
// offsets of four cells can be formed in 32-bit lanes.
inline bool offsets_fit32(ptrdiff_t step, int esize, int64_t xlo, int64_t xhi, int64_t ylo, int64_t yhi) {
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (int64_t r : {ylo, yhi})
    for (int64_t c : {xlo, xhi}) {
      const int64_t o = r * int64_t(step) + c * esize;
      lo = o < lo ? o : lo;
      hi = o > hi ? o : hi;
    }
  return lo >= INT32_MIN && hi <= INT32_MAX;
}
// Bounds of the cell indices a point inside the region [vmin, vmax] can
// get: the coordinate truncated toward zero is never below min(vmin, 0),
// and never above vmax but for the rounding of a large bound to the map's
// precision (at most vmax / 2^23 for floats).
inline int64_t index_lo(int vmin) { return vmin < 0 ? vmin : 0; }
inline int64_t index_hi(int vmax) { return vmax > 0 ? int64_t(vmax) + (vmax >> 23) + 1 : 1; }

// Byte offsets iy x step + ix x esize of four cells: in 32-bit lanes when
// they fit (fit32), otherwise one by one in 64 bits.
template <int ESize>
inline void offsets4(__m128i ix, __m128i iy, __m128i vstep, ptrdiff_t step, bool fit32, ptrdiff_t* off) {
  alignas(16) int32_t t[4];
  if (fit32) {
    constexpr int sh = ESize == 4 ? 2 : 3;
    _mm_store_si128(reinterpret_cast<__m128i*>(t), _mm_add_epi32(mul_lo32(iy, vstep), _mm_slli_epi32(ix, sh)));
    for (int l = 0; l < 4; ++l) off[l] = t[l];
  } else {
    alignas(16) int32_t u[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(t), ix);
    _mm_store_si128(reinterpret_cast<__m128i*>(u), iy);
    for (int l = 0; l < 4; ++l) off[l] = ptrdiff_t(int64_t(u[l]) * step + int64_t(t[l]) * ESize);
  }
}

// Starts loading the source line that point k of the map row will read in
// the row `below` its truncated row (the newest row of its cell or block);
// nothing for a point off the image (NaN included). The address is formed
// in integers; a prefetch never faults.
template <class F>
inline void prefetch_point(const uint8_t* base, ptrdiff_t step, int esize, const F* xMap, const F* yMap, int k,
                           int xLast, int yLast, int below = 1) {
  int px, py;
  if constexpr (sizeof(F) == 4) {
    px = _mm_cvttss_si32(_mm_set_ss(ld<float>(xMap + k)));
    py = _mm_cvttss_si32(_mm_set_ss(ld<float>(yMap + k)));
  } else {
    px = _mm_cvttsd_si32(_mm_set_sd(ld<double>(xMap + k)));
    py = _mm_cvttsd_si32(_mm_set_sd(ld<double>(yMap + k)));
  }
  py = py <= yLast - below ? py + below : py;
  if (unsigned(px) <= unsigned(xLast) && unsigned(py) <= unsigned(yLast))
    _mm_prefetch(reinterpret_cast<const char*>(uintptr_t(base) + uintptr_t(int64_t(py) * step + int64_t(px) * esize)),
                 _MM_HINT_T0);
}

// How far ahead, in points, the source is prefetched.
inline constexpr int kAhead = 48;

// ---------------------------------------------------------------- groups
// Bilinear of one-element pixels over the points of a row: groups of four
// points that all lie inside the region (bounds inclusive), whose cells all
// have their neighbours, are computed in lanes for each of the `planes`
// source bases `base[c]` (all with the step `step`) into `out[c]` (the
// destination row of that plane); any other group is handed point by point
// to `one`. lx, ly: the last-cell indices; imageBound: the neighbour test
// against xLast and yLast (otherwise the neighbours are always there).
// Returns the first point not handled (the tail shorter than a group).
template <bool WeightForm, class One>
inline int groups_32f(const uint8_t* const* base, uint8_t* const* out, int planes, ptrdiff_t step,
                      const float* xMap, const float* yMap, int width, int xmin, int ymin, int xmax, int ymax,
                      int lx, int ly, bool imageBound, int xLast, int yLast, One&& one) {
  const float bx0 = float(xmin), by0 = float(ymin), bx1 = float(xmax), by1 = float(ymax);
  const __m128 x0 = _mm_set1_ps(bx0), y0 = _mm_set1_ps(by0), x1 = _mm_set1_ps(bx1), y1 = _mm_set1_ps(by1);
  const __m128i vlx = _mm_set1_epi32(lx), vly = _mm_set1_epi32(ly);
  const __m128i vxl = _mm_set1_epi32(xLast), vyl = _mm_set1_epi32(yLast);
  const __m128i vstep = _mm_set1_epi32(int32_t(step));
  const bool fit32 = offsets_fit32(step, 4, index_lo(xmin), index_hi(xmax), index_lo(ymin), index_hi(ymax));
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    if (i + kAhead < width)
      for (int c = 0; c < planes; ++c) prefetch_point<float>(base[c], step, 4, xMap, yMap, i + kAhead, xLast, yLast);
    const __m128 x = _mm_loadu_ps(xMap + i), y = _mm_loadu_ps(yMap + i);
    const __m128 m = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, x0), _mm_cmpge_ps(y, y0)),
                                _mm_and_ps(_mm_cmple_ps(x, x1), _mm_cmple_ps(y, y1)));
    __m128i ix = _mm_cvttps_epi32(x), iy = _mm_cvttps_epi32(y);
    if (_mm_movemask_ps(m) != 0xF || !cells4(ix, iy, vlx, vly, imageBound, vxl, vyl)) {
      for (int l = 0; l < 4; ++l) one(i + l);
      continue;
    }
    const __m128 fx = _mm_sub_ps(x, _mm_cvtepi32_ps(ix));
    const __m128 fy = _mm_sub_ps(y, _mm_cvtepi32_ps(iy));
    ptrdiff_t off[4];
    offsets4<4>(ix, iy, vstep, step, fit32, off);
    for (int c = 0; c < planes; ++c) {
      const uint8_t* b = base[c];
      // Point l: (a b c d) in one vector, then transposed.
      __m128 v[4];
      for (int l = 0; l < 4; ++l) {
        const uint8_t* p = b + off[l];
        const __m128 top = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        v[l] = _mm_loadh_pi(top, reinterpret_cast<const __m64*>(p + step));
      }
      const __m128 t0 = _mm_unpacklo_ps(v[0], v[1]), t1 = _mm_unpacklo_ps(v[2], v[3]);
      const __m128 t2 = _mm_unpackhi_ps(v[0], v[1]), t3 = _mm_unpackhi_ps(v[2], v[3]);
      const __m128 a = _mm_movelh_ps(t0, t1), bb = _mm_movehl_ps(t1, t0);
      const __m128 cc = _mm_movelh_ps(t2, t3), d = _mm_movehl_ps(t3, t2);
      _mm_storeu_ps(reinterpret_cast<float*>(out[c] + ptrdiff_t(i) * 4), bilinear<WeightForm>(a, bb, cc, d, fx, fy));
    }
  }
  return i;
}

template <bool WeightForm, class One>
inline int groups_64f(const uint8_t* const* base, uint8_t* const* out, int planes, ptrdiff_t step,
                      const double* xMap, const double* yMap, int width, int xmin, int ymin, int xmax, int ymax,
                      int lx, int ly, bool imageBound, int xLast, int yLast, One&& one) {
  const double bx0 = double(xmin), by0 = double(ymin), bx1 = double(xmax), by1 = double(ymax);
  const __m128i vlx = _mm_set1_epi32(lx), vly = _mm_set1_epi32(ly);
  const __m128i vxl = _mm_set1_epi32(xLast), vyl = _mm_set1_epi32(yLast);
#if VXA_LEVEL_ID == 4
  const __m256d x0 = _mm256_set1_pd(bx0), y0 = _mm256_set1_pd(by0), x1 = _mm256_set1_pd(bx1), y1 = _mm256_set1_pd(by1);
#else
  const __m128d x0 = _mm_set1_pd(bx0), y0 = _mm_set1_pd(by0), x1 = _mm_set1_pd(bx1), y1 = _mm_set1_pd(by1);
#endif
  const __m128i vstep = _mm_set1_epi32(int32_t(step));
  const bool fit32 = offsets_fit32(step, 8, index_lo(xmin), index_hi(xmax), index_lo(ymin), index_hi(ymax));
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    if (i + kAhead < width)
      for (int c = 0; c < planes; ++c) prefetch_point<double>(base[c], step, 8, xMap, yMap, i + kAhead, xLast, yLast);
#if VXA_LEVEL_ID == 4
    const __m256d x = _mm256_loadu_pd(xMap + i), y = _mm256_loadu_pd(yMap + i);
    const __m256d m = _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(x, x0, _CMP_GE_OS), _mm256_cmp_pd(y, y0, _CMP_GE_OS)),
                                    _mm256_and_pd(_mm256_cmp_pd(x, x1, _CMP_LE_OS), _mm256_cmp_pd(y, y1, _CMP_LE_OS)));
    __m128i ix = _mm256_cvttpd_epi32(x), iy = _mm256_cvttpd_epi32(y);
    if (_mm256_movemask_pd(m) != 0xF || !cells4(ix, iy, vlx, vly, imageBound, vxl, vyl)) {
      for (int l = 0; l < 4; ++l) one(i + l);
      continue;
    }
    const __m256d fx = _mm256_sub_pd(x, _mm256_cvtepi32_pd(ix));
    const __m256d fy = _mm256_sub_pd(y, _mm256_cvtepi32_pd(iy));
#else
    const __m128d xa = _mm_loadu_pd(xMap + i), xb = _mm_loadu_pd(xMap + i + 2);
    const __m128d ya = _mm_loadu_pd(yMap + i), yb = _mm_loadu_pd(yMap + i + 2);
    const __m128d ma = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(xa, x0), _mm_cmpge_pd(ya, y0)),
                                  _mm_and_pd(_mm_cmple_pd(xa, x1), _mm_cmple_pd(ya, y1)));
    const __m128d mb = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(xb, x0), _mm_cmpge_pd(yb, y0)),
                                  _mm_and_pd(_mm_cmple_pd(xb, x1), _mm_cmple_pd(yb, y1)));
    __m128i ix = _mm_unpacklo_epi64(_mm_cvttpd_epi32(xa), _mm_cvttpd_epi32(xb));
    __m128i iy = _mm_unpacklo_epi64(_mm_cvttpd_epi32(ya), _mm_cvttpd_epi32(yb));
    if ((_mm_movemask_pd(ma) & _mm_movemask_pd(mb)) != 0x3 || !cells4(ix, iy, vlx, vly, imageBound, vxl, vyl)) {
      for (int l = 0; l < 4; ++l) one(i + l);
      continue;
    }
    const __m128d fxa = _mm_sub_pd(xa, _mm_cvtepi32_pd(ix));
    const __m128d fxb = _mm_sub_pd(xb, _mm_cvtepi32_pd(_mm_unpackhi_epi64(ix, ix)));
    const __m128d fya = _mm_sub_pd(ya, _mm_cvtepi32_pd(iy));
    const __m128d fyb = _mm_sub_pd(yb, _mm_cvtepi32_pd(_mm_unpackhi_epi64(iy, iy)));
#endif
    ptrdiff_t off[4];
    offsets4<8>(ix, iy, vstep, step, fit32, off);
    for (int c = 0; c < planes; ++c) {
      const uint8_t* b = base[c];
      __m128d ab[4], cd[4];
      for (int l = 0; l < 4; ++l) {
        ab[l] = _mm_loadu_pd(reinterpret_cast<const double*>(b + off[l]));
        cd[l] = _mm_loadu_pd(reinterpret_cast<const double*>(b + off[l] + step));
      }
      double* o = reinterpret_cast<double*>(out[c] + ptrdiff_t(i) * 8);
#if VXA_LEVEL_ID == 4
      // Points 0, 2 in the low halves, 1, 3 in the high halves, so that the
      // in-half unpacks give points 0..3 in order.
      const __m256d p02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(ab[0]), ab[2], 1);
      const __m256d p13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(ab[1]), ab[3], 1);
      const __m256d q02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(cd[0]), cd[2], 1);
      const __m256d q13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(cd[1]), cd[3], 1);
      const __m256d r = bilinear<WeightForm>(_mm256_unpacklo_pd(p02, p13), _mm256_unpackhi_pd(p02, p13),
                                             _mm256_unpacklo_pd(q02, q13), _mm256_unpackhi_pd(q02, q13), fx, fy);
      _mm256_storeu_pd(o, r);
#else
      const __m128d ra = bilinear<WeightForm>(_mm_unpacklo_pd(ab[0], ab[1]), _mm_unpackhi_pd(ab[0], ab[1]),
                                              _mm_unpacklo_pd(cd[0], cd[1]), _mm_unpackhi_pd(cd[0], cd[1]), fxa, fya);
      const __m128d rb = bilinear<WeightForm>(_mm_unpacklo_pd(ab[2], ab[3]), _mm_unpackhi_pd(ab[2], ab[3]),
                                              _mm_unpacklo_pd(cd[2], cd[3]), _mm_unpackhi_pd(cd[2], cd[3]), fxb, fyb);
      _mm_storeu_pd(o, ra);
      _mm_storeu_pd(o + 2, rb);
#endif
    }
  }
  return i;
}

}  // namespace lin
}  // namespace rowslc
VXA_NS_END
