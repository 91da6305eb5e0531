// The AVX three- and four-channel drivers of the integer-image convolution
// and their tap kernels, one template over source element, destination,
// row finisher and channel count.
//
// A tap of the kernel meets the same channel of the next pixel, so tap c
// reads the widened window row C * c elements further on. With three
// channels the elements of a row fall into position classes fixed by the
// width alone: the steps of 8 pixels, the first 8 elements of the 4-pixel
// step and the 2-pixel step are full-vector elements, the last 4 of the
// 4-pixel step half-vector elements, the last pixel of an odd width scalar
// elements. Each class associates a window row's products and the running
// sum in its own fixed tree (shared/int_avx_passes_c34.h), so the same data
// may round differently in the last bit in different classes, reproducibly.
// Four channels have one tree for every element (a tap is half a vector, so
// every step is whole vectors): the float four-channel kernels' tree for the
// taps. Every element takes the window rows (and the drivers' blocks of 8
// kernel columns) in the same order; several of them are summed in one pass
// with the sums in registers, which changes no bit. Finished rows go through
// the AVX row finishers, which round halves away from zero and saturate.
//
// Memory: window row r is read over elements 0 .. C * (w + n - 1) - 1
// exactly (widened to floats on the stack a strip at a time), the scratch
// row over its first C * w values, destination rows only through the
// finisher.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "filter/conv_int/avx1_core.h"
#include "filter/shared/int_avx_passes_c34.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {
namespace avx34 {

using avx1::FinishFn;
using avx1::kShift;
using avx1::TapFn;

// The whole band of a tap kernel when its kh window rows fit one pass:
// strip after strip of columns, the rows of the strip widened into a ring
// of kh rows, each source row once; each destination row's strip is
// finished as soon as its sums are complete (the finishers work element by
// element, and strips begin on whole pixels). False when kh does not fit.
template <class S, class D, class Tr, int N, int C, FinishFn<D, float> Fin>
inline bool band_strips(const uint8_t* src, int64_t sRow, uint8_t* dst, int64_t dRow, int w, int h,
                        const float* pKernel, int kernelStep, int kh, float* buf) {
  if (kh < 1 || kh > kItems) return false;
  constexpr int kPitch = (C * (kPix + N - 1) + 7) & ~7;
  alignas(32) float f[kItems * kPitch];
  float kv[kItems * N];
  const float* rows[kItems];
  for (int r = 0; r < kh; ++r)
    for (int c = 0; c < N; ++c) kv[r * N + c] = ld<float>(pKernel - (int64_t(r) * kernelStep + c));
  Seg segs[5];
  const int ns = segments<C>(w, segs);
  for (int x0 = 0; x0 < w; x0 += kPix) {
    const int len = w - x0 < kPix ? w - x0 : kPix;
    const int e0 = C * x0, e1 = C * (x0 + len);
    const int64_t off = int64_t(e0) * kEs<S>;
    for (int r = 0; r + 1 < kh; ++r) widen<S>(src + r * sRow + off, f + r * kPitch, C * (len + N - 1));
    float* b = buf + e0;
    for (int y = 0; y < h; ++y) {
      const int newest = y + kh - 1;
      widen<S>(src + newest * sRow + off, f + (newest % kh) * kPitch, C * (len + N - 1));
      for (int r = 0; r < kh; ++r) rows[r] = f + ((y + r) % kh) * kPitch;
      for (int q = 0; q < ns; ++q) {
        const int lo = (segs[q].lo > e0 ? segs[q].lo : e0) - e0;
        const int hi = (segs[q].hi < e1 ? segs[q].hi : e1) - e0;
        if (lo >= hi) continue;
        switch (segs[q].k) {
          case Cls::Full: seg_pass<Tr, N, C, Cls::Full, true>(rows, kv, kh, b, lo, hi); break;
          case Cls::Half: seg_pass<Tr, N, C, Cls::Half, true>(rows, kv, kh, b, lo, hi); break;
          case Cls::Scalar: seg_pass<Tr, N, C, Cls::Scalar, true>(rows, kv, kh, b, lo, hi); break;
        }
      }
      Fin(b, reinterpret_cast<D*>(dst + y * dRow + int64_t(e0) * kEs<D>), e1 - e0);
    }
  }
  return true;
}

// Entry 0: finishes the scratch row into one destination row.
template <class S, class D, FinishFn<D, float> Fin, int C>
void finish_only(const S*, int, D* pDst, int, VxaiSize roi, const float*, int, VxaiSize, int,
                 float* pBuffer) {
  Fin(pBuffer, pDst, C * roi.width);
}

// Entry n (1..7). Steps count elements; flag 0 adds every window row to the
// scratch row of one destination row and finishes it, any other flag does
// the whole band.
template <class S, class D, FinishFn<D, float> Fin, int N, int C>
void tap(const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roi, const float* pKernel,
         int kernelStep, VxaiSize ks, int flag, float* pBuffer) {
  const int w = roi.width, kh = ks.height;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const int64_t sRow = int64_t(srcStep) * kEs<S>, dRow = int64_t(dstStep) * kEs<D>;
  if (flag == 0) {
    if (kh >= 1) pass<S, typename TreesOf<C>::Tap, N, C, false>(src, sRow, pKernel, kernelStep, kh, 1, pBuffer, w);
    Fin(pBuffer, pDst, C * w);
    return;
  }
  if (roi.height <= 0) return;
  if (band_strips<S, D, typename TreesOf<C>::Tap, N, C, Fin>(src, sRow, dst, dRow, w, roi.height, pKernel,
                                                             kernelStep, kh, pBuffer))
    return;
  // A height below 1 still stores window row 0.
  const int rowsUsed = kh < 1 ? 1 : kh;
  for (int y = 0; y < roi.height; ++y) {
    pass<S, typename TreesOf<C>::Tap, N, C, true>(src + y * sRow, sRow, pKernel, kernelStep, rowsUsed, 1, pBuffer, w);
    Fin(pBuffer, reinterpret_cast<D*>(dst + y * dRow), C * w);
  }
}

// The driver: byte steps to element steps; kernels narrower than 8 columns
// go to their entry for the whole band, wider ones are summed here in
// blocks of 8 columns, row by row, and finished by the entry of the
// remaining columns. A kernel width or height below 1 indexes nothing.
template <class S, class D, int C>
void drive(const S* pSrc, int srcStep, VxaiSize roi, const float* pKernel, int kernelStep,
           VxaiSize ks, D* pDst, int dstStep, float* pBuffer, const TapFn<S, D, float> (&table)[8]) {
  const int sE = srcStep >> kShift<S>, dE = dstStep >> kShift<D>;
  const int kw = ks.width, kh = ks.height;
  if (kw < 1 || kh < 1) return;
  if (kw < 8) {
    table[kw](pSrc, sE, pDst, dE, roi, pKernel, kernelStep, ks, 1, pBuffer);
    return;
  }
  const int kw8 = kw & ~7;
  const int64_t sRow = int64_t(sE) * kEs<S>, dRow = int64_t(dE) * kEs<D>;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* win = src + y * sRow;
    pass<S, typename TreesOf<C>::Block, 8, C, true>(win, sRow, pKernel, kernelStep, kh, kw >> 3, pBuffer, roi.width);
    table[kw & 7](reinterpret_cast<const S*>(win + int64_t(C) * kw8 * kEs<S>), sE,
                  reinterpret_cast<D*>(dst + y * dRow), dE, roi, pKernel - kw8, kernelStep, ks, 0,
                  pBuffer);
  }
}

}  // namespace avx34
}  // namespace f32i
VXA_NS_END

#endif
