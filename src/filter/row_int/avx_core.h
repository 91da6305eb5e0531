// The AVX row-filter drivers of integer images and their tap kernels, one
// template over element type, channel count and row finisher.
//
// A row filter is the integer-image convolution with one window row, and
// its association trees are exactly those of the AVX convolution drivers
// of the same channel count: one channel groups the products by column
// zone (groups of 8, at most one group of 4 -- tap kernels of 5 to 7 taps
// and the 8-tap blocks only -- and single columns); three channels by the
// position class of the element (full vector, the half vector of a 4-pixel
// step, the last pixel of an odd width); four channels with one tree for
// every element. So the passes over a row are those drivers' one-row
// passes (shared/int_avx_passes_c1.h and int_avx_passes_c34.h: a source row
// widened to floats a strip at a time, every tap a plain load at its
// offset), and only the calling shape, the steps and the one-row frame live
// here. Each row's sums are finished by one call of the set's AVX row
// finisher, which rounds halves away from zero and saturates.
//
// Memory: a row is read over elements 0 .. C * (w + n - 1) - 1 exactly (n
// the taps of the pass), the scratch row over its first C * w floats, the
// destination only through the finisher.
#pragma once

#include <cstdint>
#include <type_traits>

#include "filter/shared/int_avx_passes_c1.h"
#include "filter/shared/int_avx_passes_c34.h"
#include "filter/row_int/avx_entries.h"
#include "vxakit/types.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace rowintavx {

template <class T>
using Entry = void (*) VXA_ROWINTAVX_TAP_PARAMS(T);

template <class T>
using Finisher = void (*)(const Vxa32f*, T*, int);

template <class T>
inline constexpr int64_t kEs = int64_t(sizeof(T));

// One pass of N taps (Block: the 8 taps of a driver block) over the row at
// `row`, tap m reading pixel x + m with k[-m]; First stores the sums into
// buf, otherwise they are added to it.
template <class T, int C, bool Block, int N, bool First>
inline void row_pass(const uint8_t* row, const float* k, float* buf, int w) {
  if constexpr (C == 1) {
    using Tr = std::conditional_t<Block, f32i::avx1::BlockTrees, f32i::avx1::TapTrees>;
    f32i::avx1::row_add<T, Tr, N, First>(row, k, buf, w);
  } else {
    using Trees = f32i::avx34::TreesOf<C>;
    using Tr = std::conditional_t<Block, typename Trees::Block, typename Trees::Tap>;
    f32i::avx34::pass<T, Tr, N, C, First>(row, 0, k, 0, 1, 1, buf, w);
  }
}

// All 8-tap blocks of one row: block 0 stores, the later ones add, each
// pixel taking them in order. One channel sums them in one pass over
// strips of the widened row when they fit, three and four channels always.
template <class T, int C>
inline void row_blocks(const uint8_t* row, const float* kLast, int blocks, float* buf, int w) {
  if constexpr (C == 1) {
    if (f32i::avx1::strip_rows<T, f32i::avx1::BlockTrees, 8, true>(row, 0, kLast, 0, 1, blocks,
                                                                     8 * blocks, buf, w))
      return;
    row_pass<T, 1, true, 8, true>(row, kLast, buf, w);
    for (int b = 1; b < blocks; ++b)
      row_pass<T, 1, true, 8, false>(row + int64_t(8) * b * kEs<T>, kLast - 8 * b, buf, w);
  } else {
    using Tr = typename f32i::avx34::TreesOf<C>::Block;
    namespace a34 = f32i::avx34;
    if (blocks > a34::kItems) {
      a34::pass<T, Tr, 8, C, true>(row, 0, kLast, 0, 1, blocks, buf, w);
      return;
    }
    // Every block of a strip reads the same widened row from its own
    // offset, so the strip is widened once for all of them.
    constexpr int kSpan = C * (a34::kPix + 8 * a34::kItems - 1);
    alignas(32) float f[kSpan];
    float kv[a34::kItems * 8];
    const float* rows[a34::kItems];
    for (int q = 0; q < blocks; ++q) {
      rows[q] = f + C * 8 * q;
      for (int c = 0; c < 8; ++c) kv[q * 8 + c] = ld<float>(kLast - (8 * q + c));
    }
    a34::Seg segs[5];
    const int ns = a34::segments<C>(w, segs);
    for (int x0 = 0; x0 < w; x0 += a34::kPix) {
      const int len = w - x0 < a34::kPix ? w - x0 : a34::kPix;
      const int e0 = C * x0, e1 = C * (x0 + len);
      f32i::avx1::widen<T>(row + int64_t(e0) * kEs<T>, f, C * (len + 8 * blocks - 1));
      float* b = buf + e0;
      for (int s = 0; s < ns; ++s) {
        const int lo = (segs[s].lo > e0 ? segs[s].lo : e0) - e0;
        const int hi = (segs[s].hi < e1 ? segs[s].hi : e1) - e0;
        if (lo >= hi) continue;
        switch (segs[s].k) {
          case a34::Cls::Full: a34::seg_pass<Tr, 8, C, a34::Cls::Full, true>(rows, kv, blocks, b, lo, hi); break;
          case a34::Cls::Half: a34::seg_pass<Tr, 8, C, a34::Cls::Half, true>(rows, kv, blocks, b, lo, hi); break;
          case a34::Cls::Scalar:
            a34::seg_pass<Tr, 8, C, a34::Cls::Scalar, true>(rows, kv, blocks, b, lo, hi);
            break;
        }
      }
    }
  }
}

// Entry 0: finishes the scratch row into one destination row.
template <class T, int C, Finisher<T> Fin>
void convert_only(const T*, int, T* pDst, int, VxaiSize roi, const Vxa32f*, int, int,
                  Vxa32f* pBuffer) {
  Fin(pBuffer, pDst, C * roi.width);
}

// Entry n (1..7). Steps count elements (bytes for 8u).
template <class T, int C, Finisher<T> Fin, int N>
void taps(const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, const Vxa32f* pKernelLast,
          int, int flag, Vxa32f* pBuffer) {
  const int w = roi.width;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  if (flag == 0) {
    row_pass<T, C, false, N, false>(src, pKernelLast, pBuffer, w);
    Fin(pBuffer, pDst, C * w);
    return;
  }
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const int64_t sRow = int64_t(srcStep) * kEs<T>, dRow = int64_t(dstStep) * kEs<T>;
  for (int y = 0; y < roi.height; ++y) {
    row_pass<T, C, false, N, true>(src + y * sRow, pKernelLast, pBuffer, w);
    Fin(pBuffer, reinterpret_cast<T*>(dst + y * dRow), C * w);
  }
}

// The driver: byte steps to element steps (16-bit: shifted right by one);
// kernels narrower than 8 taps go to their entry for the whole band, wider
// ones are summed here in blocks of 8 taps, row by row, and finished by the
// entry of the remaining taps. A width or kernel size below 1 does nothing.
template <class T, int C>
void drive(const T* pSrc, int srcStep, VxaiSize roi, const Vxa32f* pKernelLast, int kernelSize,
           T* pDst, int dstStep, Vxa32f* pBuffer, const Entry<T> (&table)[8]) {
  if (roi.width < 1 || kernelSize < 1) return;
  const int sE = srcStep >> f32i::avx1::kShift<T>, dE = dstStep >> f32i::avx1::kShift<T>;
  if (kernelSize < 8) {
    table[kernelSize](pSrc, sE, pDst, dE, roi, pKernelLast, kernelSize, 1, pBuffer);
    return;
  }
  const int k8 = kernelSize & ~7;
  const int64_t sRow = int64_t(sE) * kEs<T>, dRow = int64_t(dE) * kEs<T>;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* row = src + y * sRow;
    row_blocks<T, C>(row, pKernelLast, kernelSize >> 3, pBuffer, roi.width);
    table[kernelSize & 7](reinterpret_cast<const T*>(row + int64_t(C) * k8 * kEs<T>), sE,
                          reinterpret_cast<T*>(dst + y * dRow), dE, roi, pKernelLast - k8,
                          kernelSize, 0, pBuffer);
  }
}

}  // namespace rowintavx
VXA_NS_END

#endif
