// Catmull-Rom warp rows.
//
// SSSE3 and up: each point is split once, I = trunc(P + 1e-7) and the
// fraction beyond I (single precision from the nudged point for 8u, 16u and
// 32f, double from the plain point for 64f). A point whose 4 x 4 block lies
// in the image is weighted inline by the row interpolators' Catmull-Rom
// block (the same operations, the same order); any other goes to this
// level's border point kernel at taps clamped by setIndexCR. At the AVX
// level 32f points go in pairs: when either point of a pair is a border
// point, both take the border kernel. One-channel images at the AVX level
// take four interior points at a time (split, weighted and summed in
// vectors with the same operations); a group with a border point goes back
// to the rules above.
//
// SSE3: both paths run the double-precision point kernels, the interior form
// where the block lies in the image, so the split changes no result.
#pragma once

#include <cstddef>
#include <cstdint>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "vxakit/interp.h"

#if VXA_LEVEL_ID == 1
// The row interpolators' Catmull-Rom block names the 16s border kernels of
// its level, which the SSSE3 level does not build (nothing there takes 16s
// images); declared so the block compiles, never called from here.
extern "C" void qb_ownpi_dInterPoint_CR_PixelB_16s(const Vxa16s*, int, int, Vxa16s*, int, const int*, const int*,
                                                   float, float);
extern "C" void qb_ownpi_dInterPoint_CR_PlaneB_16s(const Vxa16s* const*, int, int, Vxa16s* const*, int, int,
                                                   const int*, const int*, float, float);
#endif
#include "interp/rows_cr_kernel.h"
#include "warp/block64.h"
#include "warp/cubic_frame.h"

VXA_NS_BEGIN
namespace warp_cubic {

using interp_rows::CatmullRom;
using interp_rows::Real;
using interp_rows::trunc_i32;

// The row view the inline block works on: source planes, the destination
// row of r (pixel x of the row is index x), the image's last column and row.
template <class T, Lay L>
struct CrRow {
  interp_rows::Row<T, L> row;
  T* planes[4];
};

template <class T, Lay L>
inline void set_row(CrRow<T, L>& v, const DstRow<T, L>& d) {
  if constexpr (kPlanar<L>) {
    for (int k = 0; k < kCh<L>; ++k) {
      v.planes[k] = d.planes[k];
      v.row.dst[k] = d.p[k];
    }
    v.row.dstPlanes = v.planes;
  } else {
    v.row.dst[0] = d.p[0];
  }
}

template <class T, Lay L>
inline void init_row(CrRow<T, L>& v, const void* pSrc, int srcStep, int xMax, int yMax) {
  v.row = interp_rows::Row<T, L>{};
  v.row.step = srcStep;
  v.row.xlast = xMax;
  v.row.ylast = yMax;
  src_planes<T, L>(pSrc, v.row.src);
  if constexpr (kPlanar<L>) v.row.srcPlanes = static_cast<const T* const*>(pSrc);
}

// Split of one point: cell index and fraction.
template <class T>
struct Split {
  int32_t ix, iy;
  Real<T> tx, ty;
};
template <class T>
inline Split<T> split(double px, double py) {
  const double ux = px + 1e-7, uy = py + 1e-7;
  Split<T> s;
  s.ix = trunc_i32(ux);
  s.iy = trunc_i32(uy);
  if constexpr (std::is_same_v<T, Vxa64f>) {
    s.tx = px - double(s.ix);
    s.ty = py - double(s.iy);
  } else {
    s.tx = float(ux) - float(s.ix);
    s.ty = float(uy) - float(s.iy);
  }
  return s;
}

// A border point: taps clamped by the index function from the plain point.
template <class T, Lay L>
inline void border(const interp_rows::Row<T, L>& row, int x, double px, double py, Real<T> tx, Real<T> ty) {
  int xi[4], yi[4];
  VXA_LEVEL_NAME(setIndexCR)(int(uint32_t(row.xlast) + 1u), xi, px);
  VXA_LEVEL_NAME(setIndexCR)(int(uint32_t(row.ylast) + 1u), yi, py);
  const int xo[4] = {xi[0], xi[1] - xi[0], xi[2] - xi[0], xi[3] - xi[0]};
  const int yo[4] = {yi[3] - yi[0], yi[1] - yi[0], yi[2] - yi[1], yi[3] - yi[2]};
  interp_rows::border_call<T, L>(row, x, xo, yo, xi[0], yi[0], [&](auto src, int off, const int* a, const int* b) {
    if constexpr (kPlanar<L>)
      interp_rows::planeB_CR(src, row.step, off, row.dstPlanes, x, kCh<L>, a, b, tx, ty);
    else
      interp_rows::pixelB_CR(src, row.step, kEpp<L>, reinterpret_cast<T*>(row.out(x, 0)), kCh<L>, a, b, tx, ty);
  });
}

template <class T, Lay L>
inline void point(const interp_rows::Row<T, L>& row, int x, double px, double py) {
  const Split<T> s = split<T>(px, py);
  if (CatmullRom::is_interior(s.ix, s.iy, row.xlast, row.ylast))
    CatmullRom::interior<T, L>(row, x, s.ix, s.iy, s.tx, s.ty);
  else
    border<T, L>(row, x, px, py, s.tx, s.ty);
}

#if VXA_LEVEL_ID == 4
// Four taps of one tap row widened to floats (exact conversions).
template <class T>
inline __m128 cr_taps(const uint8_t* p) {
  if constexpr (std::is_same_v<T, Vxa32f>)
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
  else if constexpr (std::is_same_v<T, Vxa8u>)
    return _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(ld<int32_t>(p))));
  else
    return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}
#endif

// Two interior points side by side. One-channel 8u, 16u and 32f at the AVX
// level: both in one 256-bit register, each half taking the operations of
// the inline block's 128-bit form in its order (the same bits, and for the
// integer types the same rounding in the current mode and saturation);
// otherwise one after the other.
#if VXA_LEVEL_ID == 4
// The four Catmull-Rom weights of eight fractions t, lane by lane, with the
// operations of the inline block's weights in their order.
inline void cr_weights8(__m256 t, __m256& w0, __m256& w1, __m256& w2, __m256& w3) {
  const __m256 h = _mm256_mul_ps(t, _mm256_set1_ps(0.5f));
  const __m256 am = _mm256_add_ps(t, _mm256_set1_ps(-1.0f));
  const __m256 p = _mm256_mul_ps(am, h);
  w0 = _mm256_mul_ps(_mm256_mul_ps(p, am), _mm256_set1_ps(-1.0f));
  w3 = _mm256_mul_ps(p, t);
  const __m256 q = _mm256_mul_ps(_mm256_mul_ps(t, t), _mm256_set1_ps(3.0f));
  w1 = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(q, _mm256_mul_ps(t, _mm256_set1_ps(5.0f))), h),
                     _mm256_set1_ps(1.0f));
  w2 = _mm256_mul_ps(_mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(t, _mm256_set1_ps(4.0f)), q), _mm256_set1_ps(1.0f)),
                     h);
}
#endif

template <class T, Lay L>
inline void interior_pair(const interp_rows::Row<T, L>& row, int64_t x, const Split<T>& a, const Split<T>& b) {
#if VXA_LEVEL_ID == 4
  if constexpr (!std::is_same_v<T, Vxa64f> && L == Lay::C1) {
    const __m256 t = _mm256_setr_ps(a.tx, a.ty, 0.0f, 0.0f, b.tx, b.ty, 0.0f, 0.0f);
    __m256 w0, w1, w2, w3;
    cr_weights8(t, w0, w1, w2, w3);
    const __m256 lo = _mm256_unpacklo_ps(w0, w1), hi = _mm256_unpacklo_ps(w2, w3);
    const __m256 wx = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256 wy = _mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 2, 3, 2));
    __m256 r[4];
    for (int k = 0; k < 4; ++k) {
      const __m128 ra = cr_taps<T>(row.at(a.ix - 1, a.iy - 1 + k, 0));
      const __m128 rb = cr_taps<T>(row.at(b.ix - 1, b.iy - 1 + k, 0));
      r[k] = _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(ra), rb, 1), wx);
    }
    const __m256 sums = _mm256_hadd_ps(_mm256_hadd_ps(r[0], r[1]), _mm256_hadd_ps(r[2], r[3]));
    const __m256 m = _mm256_mul_ps(sums, wy);
    const __m256 u = _mm256_add_ps(m, _mm256_permute_ps(m, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m256 v = _mm256_add_ps(u, _mm256_permute_ps(u, _MM_SHUFFLE(1, 1, 1, 1)));
    const __m128 va = _mm256_castps256_ps128(v), vb = _mm256_extractf128_ps(v, 1);
    if constexpr (std::is_same_v<T, Vxa32f>) {
      st<float>(row.out(int(x), 0), _mm_cvtss_f32(va));
      st<float>(row.out(int(x + 1), 0), _mm_cvtss_f32(vb));
    } else {
      st<T>(row.out(int(x), 0), interp_rows::saturate_i32<T>(_mm_cvtss_si32(va)));
      st<T>(row.out(int(x + 1), 0), interp_rows::saturate_i32<T>(_mm_cvtss_si32(vb)));
    }
    return;
  }
#endif
  CatmullRom::interior<T, L>(row, int(x), a.ix, a.iy, a.tx, a.ty);
  CatmullRom::interior<T, L>(row, int(x + 1), b.ix, b.iy, b.tx, b.ty);
}

#if VXA_LEVEL_ID == 4
// Four one-channel 8u, 16u or 32f points (x and y in lanes 0..3) whose
// blocks all lie in the image, or false: the split of point() lane by lane
// (the nudged point truncated, the float fraction beyond it), the weights of
// the four points in the lanes of two 256-bit registers (points 0 and 2 in
// one, 1 and 3 in the other, each lane taking the operations of the inline
// block's weights), then each block with the inline block's sums, two a
// register.
template <class T>
inline bool cr4(const interp_rows::Row<T, Lay::C1>& row, int64_t x, __m256d X, __m256d Y) {
  const __m256d nudge = _mm256_set1_pd(1e-7);
  const __m256d ux = _mm256_add_pd(X, nudge), uy = _mm256_add_pd(Y, nudge);
  const __m128i ix = _mm256_cvttpd_epi32(ux), iy = _mm256_cvttpd_epi32(uy);
  const __m128i in = _mm_and_si128(
      _mm_and_si128(_mm_cmpgt_epi32(ix, _mm_setzero_si128()), _mm_cmpgt_epi32(iy, _mm_setzero_si128())),
      _mm_and_si128(_mm_cmplt_epi32(ix, _mm_set1_epi32(row.xlast - 1)),
                    _mm_cmplt_epi32(iy, _mm_set1_epi32(row.ylast - 1))));
  if (_mm_movemask_ps(_mm_castsi128_ps(in)) != 15) return false;
  const __m128 tx = _mm_sub_ps(_mm256_cvtpd_ps(ux), _mm_cvtepi32_ps(ix));
  const __m128 ty = _mm_sub_ps(_mm256_cvtpd_ps(uy), _mm_cvtepi32_ps(iy));
  // tx0 ty0 tx1 ty1 | tx2 ty2 tx3 ty3
  const __m256 t = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(tx, ty)), _mm_unpackhi_ps(tx, ty), 1);
  __m256 w0, w1, w2, w3;
  cr_weights8(t, w0, w1, w2, w3);
  const __m256 alo = _mm256_unpacklo_ps(w0, w1), blo = _mm256_unpacklo_ps(w2, w3);
  const __m256 ahi = _mm256_unpackhi_ps(w0, w1), bhi = _mm256_unpackhi_ps(w2, w3);
  const __m256 wx[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(1, 0, 1, 0)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(1, 0, 1, 0))};
  const __m256 wy[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(3, 2, 3, 2)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(3, 2, 3, 2))};
  alignas(16) int32_t cx[4], cy[4];
  const __m128i one = _mm_set1_epi32(1);
  _mm_store_si128(reinterpret_cast<__m128i*>(cx), _mm_sub_epi32(ix, one));
  _mm_store_si128(reinterpret_cast<__m128i*>(cy), _mm_sub_epi32(iy, one));
  __m128 out[4];
  for (int k = 0; k < 2; ++k) {
    __m256 r[4];
    for (int j = 0; j < 4; ++j) {
      const __m128 ra = cr_taps<T>(row.at(cx[k], cy[k] + j, 0));
      const __m128 rb = cr_taps<T>(row.at(cx[k + 2], cy[k + 2] + j, 0));
      r[j] = _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(ra), rb, 1), wx[k]);
    }
    const __m256 sums = _mm256_hadd_ps(_mm256_hadd_ps(r[0], r[1]), _mm256_hadd_ps(r[2], r[3]));
    const __m256 m = _mm256_mul_ps(sums, wy[k]);
    const __m256 u = _mm256_add_ps(m, _mm256_permute_ps(m, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m256 v = _mm256_add_ps(u, _mm256_permute_ps(u, _MM_SHUFFLE(1, 1, 1, 1)));
    out[k] = _mm256_castps256_ps128(v);
    out[k + 2] = _mm256_extractf128_ps(v, 1);
  }
  for (int j = 0; j < 4; ++j) {
    if constexpr (std::is_same_v<T, Vxa32f>)
      st<float>(row.out(int(x + j), 0), _mm_cvtss_f32(out[j]));
    else
      st<T>(row.out(int(x + j), 0), interp_rows::saturate_i32<T>(_mm_cvtss_si32(out[j])));
  }
  return true;
}
#endif

#if VXA_LEVEL_ID == 4
// Four one-channel 64f points (x and y in lanes 0..3) whose blocks all lie
// in the image, or false: the split of point() lane by lane, the weights of
// the four points in lanes (the operations of cr_weights), the blocks side
// by side with the inline block's sums (blocks64x4).
inline bool cr64_quad(const interp_rows::Row<Vxa64f, Lay::C1>& row, int64_t x, __m256d X, __m256d Y) {
  const __m256d nudge = _mm256_set1_pd(1e-7);
  const __m128i ix = _mm256_cvttpd_epi32(_mm256_add_pd(X, nudge)), iy = _mm256_cvttpd_epi32(_mm256_add_pd(Y, nudge));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i in = _mm_and_si128(
      _mm_and_si128(_mm_cmpgt_epi32(ix, _mm_setzero_si128()), _mm_cmpgt_epi32(iy, _mm_setzero_si128())),
      _mm_and_si128(_mm_cmplt_epi32(ix, _mm_set1_epi32(row.xlast - 1)),
                    _mm_cmplt_epi32(iy, _mm_set1_epi32(row.ylast - 1))));
  if (_mm_movemask_ps(_mm_castsi128_ps(in)) != 15) return false;
  __m256d wx[4], wy[4];
  for (int axis = 0; axis < 2; ++axis) {
    const __m256d t = _mm256_sub_pd(axis ? Y : X, _mm256_cvtepi32_pd(axis ? iy : ix));
    const __m256d h = _mm256_mul_pd(t, _mm256_set1_pd(0.5));
    const __m256d a = _mm256_add_pd(t, _mm256_set1_pd(-1.0));
    const __m256d p = _mm256_mul_pd(a, h);
    const __m256d q = _mm256_mul_pd(_mm256_mul_pd(t, t), _mm256_set1_pd(3.0));
    __m256d* w = axis ? wy : wx;
    w[0] = _mm256_mul_pd(_mm256_mul_pd(p, a), _mm256_set1_pd(-1.0));
    w[3] = _mm256_mul_pd(p, t);
    w[1] = _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(q, _mm256_mul_pd(t, _mm256_set1_pd(5.0))), h),
                         _mm256_set1_pd(1.0));
    w[2] = _mm256_mul_pd(_mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(t, _mm256_set1_pd(4.0)), q), _mm256_set1_pd(1.0)),
                         h);
  }
  alignas(16) int32_t cx[4], cy[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(cx), _mm_sub_epi32(ix, one));
  _mm_store_si128(reinterpret_cast<__m128i*>(cy), _mm_sub_epi32(iy, one));
  const uint8_t* blk[4];
  for (int j = 0; j < 4; ++j) blk[j] = row.at(cx[j], cy[j], 0);
  _mm256_storeu_pd(reinterpret_cast<double*>(row.out(int(x), 0)), blocks64x4(blk, row.step, wx, wy));
  return true;
}
#endif

template <class T, Lay L>
inline void cr_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                    const int* xRanges, const double* c, int xMax, int yMax) {
  constexpr bool kPairs = VXA_LEVEL_ID == 4 && std::is_same_v<T, Vxa32f>;
  CrRow<T, L> v;
  init_row(v, pSrc, srcStep, xMax, yMax);
  walk_points(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int64_t x0, int64_t x1, double& px, double& py) {
    set_row(v, DstRow<T, L>(pDst, dstStep, r));
    const interp_rows::Row<T, L>& row = v.row;
    int64_t x = x0;
    const int64_t xe = x1;
#if VXA_LEVEL_ID == 4
    if constexpr (L == Lay::C1) {
      // Fours where all four points are interior. Otherwise every point
      // decides alone, but 32f pairs decide together (as below).
      const __m128d inc = _mm_set_pd(c[3], c[0]);
      for (; x + 3 <= xe; x += 4) {
        __m128d p[4];
        p[0] = _mm_set_pd(py, px);
        for (int j = 1; j < 4; ++j) p[j] = _mm_add_pd(p[j - 1], inc);  // one addition apart
        const __m256d lo = _mm256_insertf128_pd(_mm256_castpd128_pd256(p[0]), p[2], 1);  // x0 y0 x2 y2
        const __m256d hi = _mm256_insertf128_pd(_mm256_castpd128_pd256(p[1]), p[3], 1);  // x1 y1 x3 y3
        const __m256d X = _mm256_unpacklo_pd(lo, hi), Y = _mm256_unpackhi_pd(lo, hi);
        bool done;
        if constexpr (std::is_same_v<T, Vxa64f>) {
          prefetch_block64(row.src[0], row.step, px + 16.0 * c[0], py + 16.0 * c[3], xMax, yMax);
          done = cr64_quad(row, x, X, Y);
        } else {
          done = cr4<T>(row, x, X, Y);
        }
        if (!done) {
          double qx[4], qy[4];
          for (int j = 0; j < 4; ++j) {
            qx[j] = _mm_cvtsd_f64(p[j]);
            qy[j] = _mm_cvtsd_f64(_mm_unpackhi_pd(p[j], p[j]));
          }
          if constexpr (kPairs) {
            for (int j = 0; j < 4; j += 2) {
              const Split<T> a = split<T>(qx[j], qy[j]), b = split<T>(qx[j + 1], qy[j + 1]);
              if (CatmullRom::is_interior(a.ix, a.iy, xMax, yMax) && CatmullRom::is_interior(b.ix, b.iy, xMax, yMax)) {
                interior_pair<T, L>(row, x + j, a, b);
              } else {
                border<T, L>(row, int(x + j), qx[j], qy[j], a.tx, a.ty);
                border<T, L>(row, int(x + j + 1), qx[j + 1], qy[j + 1], b.tx, b.ty);
              }
            }
          } else {
            for (int j = 0; j < 4; ++j) point<T, L>(row, int(x + j), qx[j], qy[j]);
          }
        }
        const __m128d next = _mm_add_pd(p[3], inc);
        px = _mm_cvtsd_f64(next);
        py = _mm_cvtsd_f64(_mm_unpackhi_pd(next, next));
      }
    }
#endif
    if constexpr (kPairs) {
      // Pairs from the first column of the row (its pieces are whole pairs
      // but the last): both inline or both on the border.
      for (; x < xe; x += 2) {
        const double qx = px + c[0], qy = py + c[3];
        const Split<T> a = split<T>(px, py), b = split<T>(qx, qy);
        if (CatmullRom::is_interior(a.ix, a.iy, xMax, yMax) && CatmullRom::is_interior(b.ix, b.iy, xMax, yMax)) {
          interior_pair<T, L>(row, x, a, b);
        } else {
          border<T, L>(row, x, px, py, a.tx, a.ty);
          border<T, L>(row, x + 1, qx, qy, b.tx, b.ty);
        }
        px = qx + c[0];
        py = qy + c[3];
      }
      if (x == xe) point<T, L>(row, x, px, py);
    } else {
      for (; x <= xe; ++x) {
        point<T, L>(row, x, px, py);
        px = px + c[0];
        py = py + c[3];
      }
    }
  });
}

#if VXA_LEVEL_ID == 0
// SSE3: the point kernels of this level on both paths, fractions from the
// plain point minus the index of the nudged one (float for 8u, 16u, 32f).
#define VXA_WCR_QA_CALLS(SUF, T, F)                                                                          \
  inline void qa_pixel(const T* p, int step, int stride, T* d, int ch, F tx, F ty) {                         \
    VXA_LEVEL_NAME(ownpi_dInterPoint_CR_Pixel_##SUF)(p, step, stride, d, ch, tx, ty);                        \
  }                                                                                                          \
  inline void qa_plane(const T* const* s, int step, int off, T* const* d, int idx, int n, F tx, F ty) {      \
    VXA_LEVEL_NAME(ownpi_dInterPoint_CR_Plane_##SUF)(s, step, off, d, idx, n, tx, ty);                       \
  }
VXA_WCR_QA_CALLS(8u, Vxa8u, float)
VXA_WCR_QA_CALLS(16u, Vxa16u, float)
VXA_WCR_QA_CALLS(32f, Vxa32f, float)
VXA_WCR_QA_CALLS(64f, Vxa64f, double)
#undef VXA_WCR_QA_CALLS

template <class T, Lay L>
inline void cr_rows_qa(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                       const int* xRanges, const double* c, int xMax, int yMax) {
  using F = Real<T>;
  CrRow<T, L> v;
  init_row(v, pSrc, srcStep, xMax, yMax);
  walk_points(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int64_t xb, int64_t xe, double& px, double& py) {
    set_row(v, DstRow<T, L>(pDst, dstStep, r));
    const interp_rows::Row<T, L>& row = v.row;
    for (int64_t x = xb; x <= xe; ++x) {
      const int32_t ix = trunc_i32(px + 1e-7), iy = trunc_i32(py + 1e-7);
      const F tx = F(px - double(ix)), ty = F(py - double(iy));
      if (ix > 0 && ix < xMax - 1 && iy > 0 && iy < yMax - 1) {
        const int x0 = ix - 1, y0 = iy - 1;
        if constexpr (kPlanar<L>) {
          const int64_t off = int64_t(y0) * srcStep + int64_t(x0) * int64_t(sizeof(T));
          if (off >= INT32_MIN && off <= INT32_MAX) {
            qa_plane(row.srcPlanes, srcStep, int(off), row.dstPlanes, x, kCh<L>, tx, ty);
          } else {
            const T* moved[4];
            for (int k = 0; k < kCh<L>; ++k) moved[k] = reinterpret_cast<const T*>(row.src[k] + off);
            qa_plane(moved, srcStep, 0, row.dstPlanes, x, kCh<L>, tx, ty);
          }
        } else {
          qa_pixel(reinterpret_cast<const T*>(row.at(x0, y0, 0)), srcStep, kEpp<L>,
                   reinterpret_cast<T*>(row.out(x, 0)), kCh<L>, tx, ty);
        }
      } else {
        border<T, L>(row, x, px, py, tx, ty);
      }
      px = px + c[0];
      py = py + c[3];
    }
  });
}
#define VXA_WCR_RUN cr_rows_qa
#else
#define VXA_WCR_RUN cr_rows
#endif

}  // namespace warp_cubic
VXA_NS_END

#define VXA_WCR1(SUF, T, LAY)                                                                             \
  extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_CR_##SUF##_##LAY)(                                      \
      const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const int* xRanges,  \
      const double* coeffs, int xMax, int yMax, float*) {                                                \
    vxa::VXA_PREFIX::warp_cubic::VXA_WCR_RUN<T, vxa::VXA_PREFIX::warp_cubic::Lay::LAY>(                   \
        pSrc, pDst, srcStep, dstStep, yBegin, yEnd, xRanges, coeffs, xMax, yMax);                         \
  }
#define VXA_WCR_SIX(SUF, T) \
  VXA_WCR1(SUF, T, C1)      \
  VXA_WCR1(SUF, T, C3)      \
  VXA_WCR1(SUF, T, AC4)     \
  VXA_WCR1(SUF, T, P3)      \
  VXA_WCR1(SUF, T, C4)      \
  VXA_WCR1(SUF, T, P4)
