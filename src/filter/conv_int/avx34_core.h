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
// sum in its own fixed tree (below), so the same data may round differently
// in the last bit in different classes, reproducibly. Four channels have
// one tree for every element (a tap is half a vector, so every step is
// whole vectors): the float four-channel kernels' tree for the taps. Every element takes the window rows (and
// the drivers' blocks of 8 kernel columns) in the same order; several of
// them are summed in one pass with the sums in registers, which changes no
// bit. Finished rows go through the AVX row finishers, which round halves
// away from zero and saturate.
//
// Memory: window row r is read over elements 0 .. C * (w + n - 1) - 1
// exactly (widened to floats on the stack a strip at a time), the scratch
// row over its first C * w values, destination rows only through the
// finisher.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "filter/conv_int/avx1_core.h"
#include "filter/shared/four_channel_trees.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {
namespace avx34 {

using avx1::add;
using avx1::FinishFn;
using avx1::kEs;
using avx1::kShift;
using avx1::TapFn;
using avx1::widen;

enum class Cls { Full, Half, Scalar };

// Trees of the n-tap kernels. First: window row 0 of a whole-band call,
// which stores; otherwise the row is added to B.
struct Tap3 {
  template <int N, class V>
  static V row(const V* t) {
    if constexpr (N == 1) return t[0];
    else if constexpr (N == 2) return add(t[0], t[1]);
    else if constexpr (N == 3) return add(t[0], add(t[1], t[2]));
    else {
      V s = add(add(t[0], t[3]), add(t[1], t[2]));
      if constexpr (N >= 5) s = add(s, t[4]);
      if constexpr (N >= 6) s = add(s, t[5]);
      if constexpr (N >= 7) s = add(s, t[6]);
      return s;
    }
  }
  // Full-vector elements after the first row: B enters after t0 (up to 4
  // taps) or after the first four products.
  template <int N, class V>
  static V acc(const V* t, V B) {
    if constexpr (N == 1) return add(B, t[0]);
    else if constexpr (N == 2) return add(add(B, t[0]), t[1]);
    else if constexpr (N == 3) return add(add(B, t[0]), add(t[1], t[2]));
    else if constexpr (N == 4) return add(add(add(B, t[0]), t[3]), add(t[1], t[2]));
    else {
      V s = add(add(add(t[0], t[3]), add(t[1], t[2])), B);
      s = add(s, t[4]);
      if constexpr (N >= 6) s = add(s, t[5]);
      if constexpr (N >= 7) s = add(s, t[6]);
      return s;
    }
  }
  template <int N, Cls K, bool First, class V>
  static V tree(const V* t, V B) {
    if constexpr (K == Cls::Scalar) {
      // Pairs from the left, then the rest, then B: the one-channel
      // kernels' single-column tree.
      return avx1::TapTrees::template g1<N, First>(t, B);
    } else if constexpr (First) {
      return row<N>(t);
    } else if constexpr (K == Cls::Half) {
      return add(row<N>(t), B);
    } else {
      return acc<N>(t, B);
    }
  }
};

// Trees of the drivers' blocks of 8 kernel columns.
struct Block3 {
  template <int N, class V>
  static V q(const V* t) {
    return add(add(t[0], t[3]), add(t[1], t[2]));
  }
  template <int N, Cls K, bool First, class V>
  static V tree(const V* t, V B) {
    static_assert(N == 8);
    if constexpr (K == Cls::Scalar) {
      // ((((((t0 + t1) + (t2 + t3)) + t4) + t5) + t6) + t7), then B.
      return avx1::BlockTrees::template g1<8, First>(t, B);
    } else {
      V s = q<N>(t);
      if constexpr (!First && K == Cls::Full) s = add(s, B);
      s = add(add(add(s, t[4]), t[5]), add(t[6], t[7]));
      if constexpr (!First && K == Cls::Half) s = add(s, B);
      return s;
    }
  }
};

// Four channels: every element alike. The tap trees are the float
// four-channel kernels'; the blocks of 8 columns pair the first four
// products and take the last four as ((. + p7) + p6) + (p4 + p5).
struct Tap4 {
  template <int N, Cls K, bool First, class V>
  static V tree(const V* t, V B) {
    if constexpr (First) return c4tree::stored<N>(t);
    else return c4tree::added<N>(t, B);
  }
};
struct Block4 {
  template <int N, Cls K, bool First, class V>
  static V tree(const V* t, V B) {
    static_assert(N == 8);
    V s = add(add(t[0], t[1]), add(t[2], t[3]));
    if constexpr (!First) s = add(s, B);
    return add(add(add(s, t[7]), t[6]), add(t[4], t[5]));
  }
};

template <int C>
struct TreesOf;
template <>
struct TreesOf<3> {
  using Tap = Tap3;
  using Block = Block3;
};
template <>
struct TreesOf<4> {
  using Tap = Tap4;
  using Block = Block4;
};

inline constexpr int kPix = 128;   // pixels of a strip (a multiple of 8)
inline constexpr int kItems = 16;  // window rows or blocks summed in one pass

struct Seg {
  int lo, hi;
  Cls k;
};

// The position classes of a row of w pixels of C channels, in elements.
template <int C>
inline int segments(int w, Seg (&s)[5]) {
  if constexpr (C == 4) {
    s[0] = {0, 4 * w, Cls::Full};
    return 1;
  }
  int n = 0, p = w & ~7;
  s[n++] = {0, 3 * p, Cls::Full};
  if (w & 4) {
    s[n++] = {3 * p, 3 * p + 8, Cls::Full};
    s[n++] = {3 * p + 8, 3 * p + 12, Cls::Half};
    p += 4;
  }
  if (w & 2) {
    s[n++] = {3 * p, 3 * p + 6, Cls::Full};
    p += 2;
  }
  if (w & 1) s[n++] = {3 * p, 3 * p + 3, Cls::Scalar};
  return n;
}

// Elements lo .. hi - 1 of a strip, items i0 .. items - 1 in order; rows[i]
// is the widened window of item i, kv its N coefficients. First: item 0
// stores; otherwise the sums in b are carried on.
template <class Tr, int N, int C, Cls K, bool First>
inline void seg_pass(const float* const* rows, const float* kv, int items, float* b, int lo, int hi) {
  int j = lo;
  // Two vectors at a time share each broadcast coefficient: the loop is
  // bound by loads, and every element keeps its own tree.
  for (; j + 16 <= hi; j += 16) {
    __m256 P[N], R[N];
    __m256 B = First ? _mm256_setzero_ps() : _mm256_loadu_ps(b + j);
    __m256 E = First ? _mm256_setzero_ps() : _mm256_loadu_ps(b + j + 8);
    for (int i = 0; i < items; ++i) {
      for (int c = 0; c < N; ++c) {
        const __m256 k = _mm256_set1_ps(kv[i * N + c]);
        P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[i] + j + C * c), k);
        R[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[i] + j + 8 + C * c), k);
      }
      if (First && i == 0) {
        B = Tr::template tree<N, K, true>(P, B);
        E = Tr::template tree<N, K, true>(R, E);
      } else {
        B = Tr::template tree<N, K, false>(P, B);
        E = Tr::template tree<N, K, false>(R, E);
      }
    }
    _mm256_storeu_ps(b + j, B);
    _mm256_storeu_ps(b + j + 8, E);
  }
  for (; j + 8 <= hi; j += 8) {
    __m256 P[N];
    __m256 B = First ? _mm256_setzero_ps() : _mm256_loadu_ps(b + j);
    for (int i = 0; i < items; ++i) {
      for (int c = 0; c < N; ++c)
        P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[i] + j + C * c), _mm256_set1_ps(kv[i * N + c]));
      if (First && i == 0) B = Tr::template tree<N, K, true>(P, B);
      else B = Tr::template tree<N, K, false>(P, B);
    }
    _mm256_storeu_ps(b + j, B);
  }
  for (; j < hi; ++j) {
    float P[N];
    float B = First ? 0.0f : b[j];
    for (int i = 0; i < items; ++i) {
      for (int c = 0; c < N; ++c) P[c] = rows[i][j + C * c] * kv[i * N + c];
      if (First && i == 0) B = Tr::template tree<N, K, true>(P, B);
      else B = Tr::template tree<N, K, false>(P, B);
    }
    b[j] = B;
  }
}

// Adds (First: item 0 stores) kh * perRow items to the scratch row of w
// pixels: item r * perRow + q reads window row r from pixel 8q on with the
// N coefficients from pKernel[-(r * kernelStep + 8q)] backwards.
template <class S, class Tr, int N, int C, bool First>
inline void pass(const uint8_t* win, int64_t sRow, const float* pKernel, int kernelStep, int kh,
                 int perRow, float* buf, int w) {
  constexpr int kPitch = (C * (kPix + N - 1) + 7) & ~7;
  alignas(32) float f[kItems * kPitch];
  float kv[kItems * N];
  const float* rows[kItems];
  Seg segs[5];
  const int ns = segments<C>(w, segs);
  const int64_t items = int64_t(kh) * perRow;
  for (int x0 = 0; x0 < w; x0 += kPix) {
    const int len = w - x0 < kPix ? w - x0 : kPix;
    const int e0 = C * x0, e1 = C * (x0 + len);
    for (int64_t i0 = 0; i0 < items; i0 += kItems) {
      const int cnt = int(items - i0 < kItems ? items - i0 : kItems);
      for (int i = 0; i < cnt; ++i) {
        const int64_t r = (i0 + i) / perRow, q = (i0 + i) % perRow;
        widen<S>(win + r * sRow + (int64_t(x0) + 8 * q) * C * kEs<S>, f + i * kPitch,
                 C * (len + N - 1));
        rows[i] = f + i * kPitch;
        for (int c = 0; c < N; ++c)
          kv[i * N + c] = ld<float>(pKernel - (r * kernelStep + 8 * q + c));
      }
      float* b = buf + e0;
      for (int s = 0; s < ns; ++s) {
        const int lo = (segs[s].lo > e0 ? segs[s].lo : e0) - e0;
        const int hi = (segs[s].hi < e1 ? segs[s].hi : e1) - e0;
        if (lo >= hi) continue;
        const bool first = First && i0 == 0;
#define VXA_SEG(K)                                                                   \
  if (first) seg_pass<Tr, N, C, K, true>(rows, kv, cnt, b, lo, hi);                  \
  else seg_pass<Tr, N, C, K, false>(rows, kv, cnt, b, lo, hi);
        switch (segs[s].k) {
          case Cls::Full: VXA_SEG(Cls::Full) break;
          case Cls::Half: VXA_SEG(Cls::Half) break;
          case Cls::Scalar: VXA_SEG(Cls::Scalar) break;
        }
#undef VXA_SEG
      }
    }
  }
}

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
