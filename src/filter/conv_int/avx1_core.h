// The AVX one-channel drivers of the integer-image convolution and their tap
// kernels, one template over source element, destination, accumulator and
// row finisher.
//
// The window rows of a destination row (and, in the drivers, the blocks of
// 8 kernel columns of each) are added to a scratch row of sums one after
// the other. The columns fall into zones (groups of 8, at most one group of
// 4, single columns), and each zone associates the products of a column
// with the running sum in its own fixed tree, written out per tap count
// in shared/int_avx_passes_c1.h: a sum is reproducible bit for bit, but
// the same data may round differently in the last bit in different zones.
// Nothing is fused or reordered; where several window rows are added in one
// pass with the sums in registers, each column still takes them in the same
// order. The 32s members sum in double with one tree for every column.
// Finished rows go through the AVX row finishers, which round halves away
// from zero.
//
// Memory: window row r is read over columns 0 .. w + n - 2 exactly (rows
// are widened to floats on the stack, at most 32 KB of it, the last strip
// of a row with only the n - 1 elements after it); the scratch row over
// 0 .. w - 1; destination pixels only through the finisher.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "filter/conv_int/avx1_entries.h"
#include "filter/shared/int_avx_passes_c1.h"
#include "vxakit/convert.h"
#include "vxakit/types.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {
namespace avx1 {

// Double sums of the 32s members: the tap kernels' trees (Q = (P0 + P3) +
// (P1 + P2)) and the blocks' tree, the same for every column.
struct TapTrees64 {
  template <int N, bool First, class V>
  static V tree(const V* P, V B) {
    if constexpr (N == 1) {
      if constexpr (First) return P[0];
      else return add(B, P[0]);
    } else if constexpr (N == 2) {
      if constexpr (First) return add(P[0], P[1]);
      else return add(add(B, P[0]), P[1]);
    } else if constexpr (N == 3) {
      if constexpr (First) return add(P[0], add(P[1], P[2]));
      else return add(add(B, P[0]), add(P[1], P[2]));
    } else if constexpr (N == 4) {
      if constexpr (First) return add(add(P[0], P[3]), add(P[1], P[2]));
      else return add(add(add(B, P[0]), P[3]), add(P[1], P[2]));
    } else {
      const V q = add(add(P[0], P[3]), add(P[1], P[2]));
      const V s = First ? add(q, P[4]) : add(add(B, q), P[4]);
      if constexpr (N == 5) return s;
      else if constexpr (N == 6) return add(s, P[5]);
      else return add(s, add(P[5], P[6]));
    }
  }
};

struct BlockTrees64 {
  template <int N, bool First, class V>
  static V tree(const V* P, V B) {
    static_assert(N == 8);
    return BlockTrees::g8<8, First>(P, B);
  }
};

// One destination row from kh widened window rows, sums in registers.
template <class Tr, int N>
inline void ring_row(const float* const* rows, const float (*kv)[N], int kh, float* buf, int w) {
  const int w8 = w & ~7;
  int j = 0;
  for (; j < w8; j += 8) {
    __m256 P[N];
    for (int c = 0; c < N; ++c) P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[0] + j + c), _mm256_set1_ps(kv[0][c]));
    __m256 B = Tr::template g8<N, true>(P, _mm256_setzero_ps());
    for (int r = 1; r < kh; ++r) {
      for (int c = 0; c < N; ++c)
        P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[r] + j + c), _mm256_set1_ps(kv[r][c]));
      B = Tr::template g8<N, false>(P, B);
    }
    _mm256_storeu_ps(buf + j, B);
  }
  if constexpr (Tr::template kZone4<N>) {
    if (w - j >= 4) {
      __m128 P[N];
      for (int c = 0; c < N; ++c) P[c] = _mm_mul_ps(_mm_loadu_ps(rows[0] + j + c), _mm_set1_ps(kv[0][c]));
      __m128 B = Tr::template g4<N, true>(P, _mm_setzero_ps());
      for (int r = 1; r < kh; ++r) {
        for (int c = 0; c < N; ++c) P[c] = _mm_mul_ps(_mm_loadu_ps(rows[r] + j + c), _mm_set1_ps(kv[r][c]));
        B = Tr::template g4<N, false>(P, B);
      }
      _mm_storeu_ps(buf + j, B);
      j += 4;
    }
  }
  for (; j < w; ++j) {
    float P[N];
    for (int c = 0; c < N; ++c) P[c] = rows[0][j + c] * kv[0][c];
    float B = Tr::template g1<N, true>(P, 0.0f);
    for (int r = 1; r < kh; ++r) {
      for (int c = 0; c < N; ++c) P[c] = rows[r][j + c] * kv[r][c];
      B = Tr::template g1<N, false>(P, B);
    }
    buf[j] = B;
  }
}

// Whole-band form of the narrow kernels when kh widened rows fit on the
// stack: each source row of the band is widened once, into a ring of kh
// rows. False (nothing done) when they do not fit.
template <class S, class D, int N, class Fin>
inline bool ring_band(const uint8_t* src, int64_t sRow, uint8_t* dst, int64_t dRow, int w, int h,
                      const float* pKernel, int kernelStep, int kh, float* buf, Fin&& fin) {
  const int64_t span = int64_t(w) + N - 1;
  const int64_t pitch = (span + 7) & ~int64_t(7);
  if (kh < 1 || kh > kRingRows || int64_t(kh) * pitch > kRingFloats) return false;
  alignas(32) float ring[kRingFloats];
  float kv[kRingRows][N];
  for (int r = 0; r < kh; ++r)
    for (int c = 0; c < N; ++c) kv[r][c] = ld<float>(pKernel - (int64_t(r) * kernelStep + c));
  for (int r = 0; r + 1 < kh; ++r) widen<S>(src + r * sRow, ring + r * pitch, int(span));
  const float* rows[kRingRows];
  for (int y = 0; y < h; ++y) {
    const int newest = y + kh - 1;
    widen<S>(src + newest * sRow, ring + (newest % kh) * pitch, int(span));
    for (int r = 0; r < kh; ++r) rows[r] = ring + ((y + r) % kh) * pitch;
    ring_row<TapTrees, N>(rows, kv, kh, buf, w);
    fin(reinterpret_cast<D*>(dst + y * dRow));
  }
  return true;
}

// The same for 32s elements and double sums: four columns a vector, the
// rest one at a time, one tree for all.
template <class Tr, int N, bool First>
inline void row_add64(const uint8_t* row, const float* k, double* buf, int w) {
  double kv[N];
  __m256d kc[N];
  for (int c = 0; c < N; ++c) {
    kv[c] = double(ld<float>(k - c));
    kc[c] = _mm256_set1_pd(kv[c]);
  }
  int64_t x = 0;
  for (; x + 4 <= w; x += 4) {
    __m256d P[N];
    for (int c = 0; c < N; ++c)
      P[c] = _mm256_mul_pd(
          _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (x + c) * 4))), kc[c]);
    const __m256d B = First ? _mm256_setzero_pd() : _mm256_loadu_pd(buf + x);
    _mm256_storeu_pd(buf + x, Tr::template tree<N, First>(P, B));
  }
  for (; x < w; ++x) {
    double P[N];
    for (int c = 0; c < N; ++c) P[c] = double(ld<int32_t>(row + (x + c) * 4)) * kv[c];
    buf[x] = Tr::template tree<N, First>(P, First ? 0.0 : buf[x]);
  }
}

template <class S, class A, class Tr, int N, bool First>
inline void add_window_row(const uint8_t* row, const float* k, A* buf, int w) {
  if constexpr (std::is_same_v<A, double>) {
    if constexpr (std::is_same_v<Tr, BlockTrees>) row_add64<BlockTrees64, N, First>(row, k, buf, w);
    else row_add64<TapTrees64, N, First>(row, k, buf, w);
  } else {
    row_add<S, Tr, N, First>(row, k, buf, w);
  }
}

// The 32s finisher with scale factor 0, in the shape of the float ones.
inline void finish_64f32s(const double* s, int32_t* d, int len) {
  qe_ownvxasCnvrtFin_64f32s_Sfs(s, d, len, 0);
}

template <class S, class D, class A>
using TapFn = void (*)(const S*, int, D*, int, VxaiSize, const float*, int, VxaiSize, int, A*);

template <class D, class A>
using FinishFn = void (*)(const A*, D*, int);

// Entry 0: finishes the scratch row into one destination row.
template <class S, class D, class A, FinishFn<D, A> Fin>
void finish_only(const S*, int, D* pDst, int, VxaiSize roi, const float*, int, VxaiSize, int,
                 A* pBuffer) {
  Fin(pBuffer, pDst, roi.width);
}

// Entry n (1..7). Steps count elements.
template <class S, class D, class A, FinishFn<D, A> Fin, int N>
void tap(const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roi, const float* pKernel,
         int kernelStep, VxaiSize ks, int flag, A* pBuffer) {
  const int w = roi.width, kh = ks.height;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const int64_t sRow = int64_t(srcStep) * kEs<S>, dRow = int64_t(dstStep) * kEs<D>;
  if (flag == 0) {
    // One or two taps: the window rows in one pass, where the coefficients
    // taken per use cost less than the scratch row's round trips.
    if constexpr (std::is_same_v<A, float> && N <= 2) {
      if (strip_rows<S, TapTrees, N, false>(src, sRow, pKernel, kernelStep, kh, 1, N, pBuffer, w)) {
        Fin(pBuffer, pDst, w);
        return;
      }
    }
    for (int r = 0; r < kh; ++r)
      add_window_row<S, A, TapTrees, N, false>(src + r * sRow, pKernel - int64_t(r) * kernelStep,
                                                pBuffer, w);
    Fin(pBuffer, pDst, w);
    return;
  }
  if (roi.height <= 0) return;
  if constexpr (std::is_same_v<A, float>) {
    if (ring_band<S, D, N>(src, sRow, dst, dRow, w, roi.height, pKernel, kernelStep, kh, pBuffer,
                           [&](D* d) { Fin(pBuffer, d, w); }))
      return;
  }
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* win = src + y * sRow;
    if (kh >= 1) add_window_row<S, A, TapTrees, N, true>(win, pKernel, pBuffer, w);
    for (int r = 1; r < kh; ++r)
      add_window_row<S, A, TapTrees, N, false>(win + r * sRow, pKernel - int64_t(r) * kernelStep,
                                                pBuffer, w);
    Fin(pBuffer, reinterpret_cast<D*>(dst + y * dRow), w);
  }
}

// The driver: byte steps to element steps; kernels narrower than 8 columns
// go to their entry for the whole band, wider ones are summed here in
// blocks of 8 columns, row by row, and finished by the entry of the
// remaining columns. A kernel width or height below 1 indexes nothing.
template <class S, class D, class A>
void drive(const S* pSrc, int srcStep, VxaiSize roi, const float* pKernel, int kernelStep,
           VxaiSize ks, D* pDst, int dstStep, A* pBuffer, const TapFn<S, D, A> (&table)[8]) {
  const int sE = srcStep >> kShift<S>, dE = dstStep >> kShift<D>;
  const int kw = ks.width, kh = ks.height;
  if (kw < 1 || kh < 1) return;
  if (kw < 8) {
    table[kw](pSrc, sE, pDst, dE, roi, pKernel, kernelStep, ks, 1, pBuffer);
    return;
  }
  if (roi.height <= 0) return;
  const int kw8 = kw & ~7, n = kw & 7, w = roi.width;
  const int64_t sRow = int64_t(sE) * kEs<S>, dRow = int64_t(dE) * kEs<D>;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  for (int y = 0; y < roi.height; ++y) {
    const uint8_t* win = src + y * sRow;
    for (int r = 0; r < kh; ++r) {
      const uint8_t* row = win + r * sRow;
      const float* kr = pKernel - int64_t(r) * kernelStep;
      for (int c0 = 0; c0 < kw8; c0 += 8) {
        if (r == 0 && c0 == 0)
          add_window_row<S, A, BlockTrees, 8, true>(row, kr, pBuffer, w);
        else
          add_window_row<S, A, BlockTrees, 8, false>(row + c0 * kEs<S>, kr - c0, pBuffer, w);
      }
    }
    table[n](reinterpret_cast<const S*>(win + kw8 * kEs<S>), sE,
             reinterpret_cast<D*>(dst + y * dRow), dE, roi, pKernel - kw8, kernelStep, ks, 0,
             pBuffer);
  }
}

}  // namespace avx1
}  // namespace f32i
VXA_NS_END

#endif
