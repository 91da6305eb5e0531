// Four-point cubic warp rows of 64f images, in double throughout.
//
// SSSE3 and up: a pixel is computed only when its point lies in the window
// -1 .. xMax + 1, -1 .. yMax + 1 (bounds inclusive; NaN fails); the 4 x 4
// block starts at max(0, min(trunc(p), last - 2) - 1) on each axis and the
// Lagrange weights take d = p - (first tap + 1), which runs from -2 to 3
// over the window. SSE3: every pixel is written by the cubic point kernel,
// the index taken from p + 1e-7 and the block moved inside the image.
#include "vxakit/interp.h"
#include "warp/block64.h"
#include "warp/cubic_frame.h"

VXA_NS_BEGIN
namespace warp_cubic {

inline constexpr double kSixth = 0.16666666666666666;
inline constexpr double kThird = 0.3333333333333333;

// Lagrange basis of the nodes -1, 0, 1, 2 at d, factored as the rows use it.
inline void lagrange(double d, double* w) {
  const double dd = d * d;
  w[0] = (0.5 - d * kSixth) * dd - d * kThird;
  w[1] = (0.5 * d - 1.0) * (dd - 1.0);
  w[2] = (0.5 * d) * (d - dd) + d;
  w[3] = (dd - 1.0) * (d * kSixth);
}

// First tap and offset of one axis; the window keeps p in [-1, last + 1], so
// the truncation is exact and in range.
inline int first_tap(double p, int last, double& d) {
  const int t = interp_rows::trunc_i32(p);
  int m = t < last - 2 ? t : last - 2;
  m = m - 1;
  const int i = m > 0 ? m : 0;
  d = p - double(i + 1);
  return i;
}

// One point: nothing outside the window, else the 4 x 4 block.
template <Lay L>
inline void cubic64_one(const uint8_t* const* src, int srcStep, const DstRow<double, L>& d, int64_t x, double px,
                        double py, int xMax, int yMax, double hx, double hy) {
  constexpr bool kPair = L == Lay::C1 || kPlanar<L>;
  if (!(px >= -1.0 && py >= -1.0 && px <= hx && py <= hy)) return;
  double dx, dy;
  const int ix = first_tap(px, xMax, dx);
  const int iy = first_tap(py, yMax, dy);
  double wx[4], wy[4];
  lagrange(dx, wx);
  lagrange(dy, wy);
  const ptrdiff_t row0 = ptrdiff_t(iy) * srcStep;
  const ptrdiff_t col0 = ptrdiff_t(ix) * kEpp<L> * 8;
  for (int ch = 0; ch < kCh<L>; ++ch) {
    const uint8_t* base = kPlanar<L> ? src[ch] + row0 + col0 : src[0] + row0 + col0 + ch * 8;
    double R[4];
    for (int k = 0; k < 4; ++k) {
      const uint8_t* p = base + ptrdiff_t(k) * srcStep;
      const double a0 = ld<double>(p), a1 = ld<double>(p + kEpp<L> * 8), a2 = ld<double>(p + 2 * kEpp<L> * 8),
                   a3 = ld<double>(p + 3 * kEpp<L> * 8);
      if constexpr (kPair)
        R[k] = (a0 * wx[0] + a2 * wx[2]) + (a1 * wx[1] + a3 * wx[3]);
      else
        R[k] = ((a0 * wx[0] + a1 * wx[1]) + a2 * wx[2]) + a3 * wx[3];
    }
    double v;
    if constexpr (kPair)
      v = (R[0] * wy[0] + R[2] * wy[2]) + (R[1] * wy[1] + R[3] * wy[3]);
    else
      v = ((R[0] * wy[0] + R[1] * wy[1]) + R[2] * wy[2]) + R[3] * wy[3];
    if constexpr (kPlanar<L>)
      st<double>(d.p[ch] + ptrdiff_t(x) * 8, v);
    else
      st<double>(d.at(ptrdiff_t(x)) + ch * 8, v);
  }
}

#if VXA_LEVEL_ID == 4
// One-channel images at the AVX level, four points at a time where all four
// lie in the window: the first taps, offsets and weights of the four points
// in the lanes of one vector each (the operations of first_tap and lagrange,
// lane by lane), then per point the four tap rows as vectors, the products
// summed (p0 + p2) + (p1 + p3) by exchanging the halves, and the weighted
// rows the same way: the one-point form's operations in its order.
inline void lagrange4(__m256d d, __m256d* w) {
  const __m256d half = _mm256_set1_pd(0.5), one = _mm256_set1_pd(1.0);
  const __m256d s6 = _mm256_set1_pd(kSixth), s3 = _mm256_set1_pd(kThird);
  const __m256d dd = _mm256_mul_pd(d, d);
  w[0] = _mm256_sub_pd(_mm256_mul_pd(_mm256_sub_pd(half, _mm256_mul_pd(d, s6)), dd), _mm256_mul_pd(d, s3));
  w[1] = _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(half, d), one), _mm256_sub_pd(dd, one));
  w[2] = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(half, d), _mm256_sub_pd(d, dd)), d);
  w[3] = _mm256_mul_pd(_mm256_sub_pd(dd, one), _mm256_mul_pd(d, s6));
}
// The first taps (as 32-bit lanes) and offsets of four coordinates p.
inline __m128i first_taps4(__m256d p, int last, __m256d& d) {
  __m128i m = _mm_min_epi32(_mm256_cvttpd_epi32(p), _mm_set1_epi32(last - 2));
  m = _mm_sub_epi32(m, _mm_set1_epi32(1));
  const __m128i i = _mm_max_epi32(m, _mm_setzero_si128());
  d = _mm256_sub_pd(p, _mm256_cvtepi32_pd(_mm_add_epi32(i, _mm_set1_epi32(1))));
  return i;
}
#endif

template <Lay L>
inline void cubic64_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                         const int* xRanges, const double* c, int xMax, int yMax) {
  const uint8_t* src[4];
  src_planes<double, L>(pSrc, src);
  const double hx = double(xMax) + 1.0, hy = double(yMax) + 1.0;
  walk_points(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int64_t xb, int64_t xe, double& px, double& py) {
    const DstRow<double, L> d(pDst, dstStep, r);
    int64_t x = xb;
#if VXA_LEVEL_ID == 4
    if constexpr (L == Lay::C1) {
      const __m128d inc = _mm_set_pd(c[3], c[0]);
      const __m256d lo = _mm256_set1_pd(-1.0), hix = _mm256_set1_pd(hx), hiy = _mm256_set1_pd(hy);
      const ptrdiff_t step = srcStep;
      for (; x + 3 <= xe; x += 4) {
        // the four points, one addition apart
        const __m128d p0 = _mm_set_pd(py, px), p1 = _mm_add_pd(p0, inc), p2 = _mm_add_pd(p1, inc),
                      p3 = _mm_add_pd(p2, inc);
        const __m128d next = _mm_add_pd(p3, inc);
        prefetch_block64(src[0], step, px + 16.0 * c[0], py + 16.0 * c[3], xMax, yMax);
        const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(p0), p2, 1);  // x0 y0 x2 y2
        const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(p1), p3, 1);  // x1 y1 x3 y3
        const __m256d X = _mm256_unpacklo_pd(a, b), Y = _mm256_unpackhi_pd(a, b);   // x0 x1 x2 x3, y0..y3
        const __m256d in = _mm256_and_pd(
            _mm256_and_pd(_mm256_cmp_pd(X, lo, _CMP_GE_OQ), _mm256_cmp_pd(Y, lo, _CMP_GE_OQ)),
            _mm256_and_pd(_mm256_cmp_pd(X, hix, _CMP_LE_OQ), _mm256_cmp_pd(Y, hiy, _CMP_LE_OQ)));
        if (_mm256_movemask_pd(in) != 15) {
          // a point outside the window: the four one by one
          for (int j = 0; j < 4; ++j, px = px + c[0], py = py + c[3])
            cubic64_one<L>(src, srcStep, d, x + j, px, py, xMax, yMax, hx, hy);
          continue;
        }
        __m256d dx, dy;
        const __m128i ix = first_taps4(X, xMax, dx), iy = first_taps4(Y, yMax, dy);
        __m256d wx[4], wy[4];
        lagrange4(dx, wx);
        lagrange4(dy, wy);
        alignas(16) int32_t cx[4], cy[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cx), ix);
        _mm_store_si128(reinterpret_cast<__m128i*>(cy), iy);
        const uint8_t* blk[4];
        for (int j = 0; j < 4; ++j) blk[j] = src[0] + ptrdiff_t(cy[j]) * step + ptrdiff_t(cx[j]) * 8;
        _mm256_storeu_pd(reinterpret_cast<double*>(d.at(ptrdiff_t(x))), blocks64x4(blk, step, wx, wy));
        px = _mm_cvtsd_f64(next);
        py = _mm_cvtsd_f64(_mm_unpackhi_pd(next, next));
      }
    }
#endif
    for (; x <= xe; ++x, px = px + c[0], py = py + c[3])
      cubic64_one<L>(src, srcStep, d, x, px, py, xMax, yMax, hx, hy);
  });
}

#if VXA_LEVEL_ID == 0
// The SSE3 form: the index from the nudged coordinate, the block moved
// inside the image (ix - 1 held in 0 .. last - 3), the fraction from the
// second tap; the point kernel writes every pixel, however far its point.
inline int first_tap_qa(double p, int last, double& t) {
  const int ix = interp_rows::trunc_i32(p + 1e-7);
  const int i = ix >= last - 1 ? last - 3 : (ix > 0 ? ix - 1 : 0);
  t = (p - double(i)) - 1.0;
  return i;
}

template <Lay L>
inline void cubic64_rows_qa(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                            const int* xRanges, const double* c, int xMax, int yMax) {
  const uint8_t* src[4];
  src_planes<double, L>(pSrc, src);
  walk_points(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int64_t xb, int64_t xe, double& px, double& py) {
    const DstRow<double, L> d(pDst, dstStep, r);
    for (int64_t x = xb; x <= xe; ++x, px = px + c[0], py = py + c[3]) {
      double tx, ty;
      const int ix = first_tap_qa(px, xMax, tx);
      const int iy = first_tap_qa(py, yMax, ty);
      const ptrdiff_t off = ptrdiff_t(iy) * srcStep + ptrdiff_t(ix) * kEpp<L> * 8;
      if constexpr (kPlanar<L>) {
        // The point kernel takes a 32-bit offset; plane origins moved to the
        // first tap give the same taps for any image.
        const double* moved[4];
        for (int k = 0; k < kCh<L>; ++k) moved[k] = reinterpret_cast<const double*>(src[k] + off);
        VXA_LEVEL_NAME(ownpi_dInterPoint_C_Plane_64f)(moved, srcStep, 0, d.planes, int(x), kCh<L>, tx, ty);
      } else {
        VXA_LEVEL_NAME(ownpi_dInterPoint_C_Pixel_64f)(reinterpret_cast<const double*>(src[0] + off), srcStep,
                                                      kEpp<L>, reinterpret_cast<double*>(d.at(ptrdiff_t(x))),
                                                      kCh<L>, tx, ty);
      }
    }
  });
}
#endif

}  // namespace warp_cubic
VXA_NS_END

#if VXA_LEVEL_ID == 0
#define VXA_WC64_RUN cubic64_rows_qa
#else
#define VXA_WC64_RUN cubic64_rows
#endif
#define VXA_WC64(LAY)                                                                                        \
  extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_C_64f_##LAY)(                                              \
      const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const int* xRanges,     \
      const double* coeffs, int xMax, int yMax, float*) {                                                   \
    vxa::VXA_PREFIX::warp_cubic::VXA_WC64_RUN<vxa::VXA_PREFIX::warp_cubic::Lay::LAY>(                        \
        pSrc, pDst, srcStep, dstStep, yBegin, yEnd, xRanges, coeffs, xMax, yMax);                            \
  }
VXA_WC64(C1)
VXA_WC64(C3)
VXA_WC64(AC4)
VXA_WC64(P3)
VXA_WC64(C4)
VXA_WC64(P4)
