// Direct method of the double convolution: per pixel one double running sum
// from zero over the window rows from the top, each row's products from the
// left. Pixels are computed side by side in the lanes of 16-byte vectors;
// every lane keeps exactly the scalar order, so a pixel's sum does not depend
// on whether it was computed in a vector or alone.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "common/access.h"
#include "common/checks.h"
#include "filter/conv64f/methods.h"

VXA_NS_BEGIN
namespace filter64f {

// 2 * NV pixels whose window origin is s (row r of the window at s + r * srcStep bytes).
template <int NV>
inline void direct_pixels(const Vxa64f* s, int srcStep, Vxa64f* d, const Vxa64f* k, int kw,
                          int kh) {
  __m128d acc[NV];
  for (int i = 0; i < NV; ++i) acc[i] = _mm_setzero_pd();
  for (int r = 0; r < kh; ++r) {
    const Vxa64f* sr = row_ptr(s, r, srcStep);
    const Vxa64f* kr = coef_of(k, kw, kh, r, 0);
    for (int c = 0; c < kw; ++c) {
      const __m128d kc = _mm_set1_pd(ld<Vxa64f>(kr - c));
      for (int i = 0; i < NV; ++i)
        acc[i] = _mm_add_pd(acc[i], _mm_mul_pd(_mm_loadu_pd(sr + c + 2 * i), kc));
    }
  }
  for (int i = 0; i < NV; ++i) _mm_storeu_pd(d + 2 * i, acc[i]);
}

inline void direct_pixel(const Vxa64f* s, int srcStep, Vxa64f* d, const Vxa64f* k, int kw,
                         int kh) {
  Vxa64f sum = 0.0;
  for (int r = 0; r < kh; ++r) {
    const Vxa64f* sr = row_ptr(s, r, srcStep);
    const Vxa64f* kr = coef_of(k, kw, kh, r, 0);
    for (int c = 0; c < kw; ++c) sum = sum + ld<Vxa64f>(sr + c) * ld<Vxa64f>(kr - c);
  }
  st<Vxa64f>(d, sum);
}

inline void direct(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width,
                   int rows, const Vxa64f* pKernel, int kw, int kh) {
  for (int y = 0; y < rows; ++y) {
    const Vxa64f* s = row_ptr(pWin, y, srcStep);
    Vxa64f* d = row_ptr(pDst, y, dstStep);
    int x = 0;
    for (; x + 8 <= width; x += 8) direct_pixels<4>(s + x, srcStep, d + x, pKernel, kw, kh);
    for (; x + 2 <= width; x += 2) direct_pixels<1>(s + x, srcStep, d + x, pKernel, kw, kh);
    if (x < width) direct_pixel(s + x, srcStep, d + x, pKernel, kw, kh);
  }
}

}  // namespace filter64f
VXA_NS_END
