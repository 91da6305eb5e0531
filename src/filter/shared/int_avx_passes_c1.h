// The one-channel AVX passes of integer images over a row of float sums:
// the association trees of the column zones (groups of 8, at most one group
// of 4, single columns) for the n-tap kernels and for blocks of 8 kernel
// columns, the widening of a row to floats a strip at a time, one window
// row added to the sums (row_add), and several window rows or blocks added
// in one pass with the sums in registers (items_pass, strip_rows). The AVX
// one-channel drivers of the integer-image convolution are built on them,
// and so are the AVX drivers of the integer row filters (a row filter is
// that convolution with one window row); they keep the convolution's
// namespaces. AVX level only.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "filter/shared/int_elements.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {
namespace avx1 {

inline __m256 add(__m256 a, __m256 b) { return _mm256_add_ps(a, b); }
inline __m128 add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline float add(float a, float b) { return a + b; }
inline __m256d add(__m256d a, __m256d b) { return _mm256_add_pd(a, b); }
inline double add(double a, double b) { return a + b; }

// Trees of the n-tap kernels of float sums. g8: groups of 8, g4: the group
// of 4 (n = 5, 6, 7 only), g1: single columns. First: window row 0 of a
// whole-band call, which stores; otherwise the row is added to B.
struct TapTrees {
  template <int N>
  static constexpr bool kZone4 = N >= 5;

  template <int N, bool First, class V>
  static V g8(const V* P, V B) {
    if constexpr (N == 1) {
      if constexpr (First) return P[0];
      else return add(B, P[0]);
    } else if constexpr (N == 2) {
      if constexpr (First) return add(P[0], P[1]);
      else return add(add(B, P[0]), P[1]);
    } else if constexpr (N == 3) {
      if constexpr (First) return add(add(P[1], P[2]), P[0]);
      else return add(add(P[1], P[2]), add(P[0], B));
    } else if constexpr (N == 4) {
      if constexpr (First) return add(add(P[1], P[2]), add(P[0], P[3]));
      else return add(add(P[1], P[2]), add(P[3], add(P[0], B)));
    } else if constexpr (N == 5) {
      if constexpr (First) return add(add(P[1], P[2]), add(P[3], add(P[0], P[4])));
      else return add(add(P[1], P[2]), add(P[3], add(P[0], add(P[4], B))));
    } else {
      const V q = add(add(P[1], P[2]), add(P[0], P[3]));
      const V s = First ? q : add(q, B);
      if constexpr (N == 6) return add(add(s, P[4]), P[5]);
      else return add(add(s, P[4]), add(P[5], P[6]));
    }
  }

  template <int N, bool First, class V>
  static V g4(const V* P, V B) {
    static_assert(N >= 5);
    if constexpr (N == 5) {
      if constexpr (First) return add(add(add(P[0], P[4]), P[1]), add(P[2], P[3]));
      else return add(add(add(P[0], P[4]), add(P[1], B)), add(P[2], P[3]));
    } else {
      const V q = add(add(P[0], P[1]), add(P[2], P[3]));
      const V s = First ? q : add(q, B);
      if constexpr (N == 6) return add(add(s, P[5]), P[4]);
      else return add(add(s, P[5]), add(P[4], P[6]));
    }
  }

  // The window row's products first, then B.
  template <int N, bool First, class V>
  static V g1(const V* P, V B) {
    if constexpr (N == 1) {
      if constexpr (First) return P[0];
      else return add(B, P[0]);
    } else {
      V s;
      if constexpr (N == 2) s = add(P[0], P[1]);
      else if constexpr (N == 3) s = add(add(P[0], P[1]), P[2]);
      else {
        s = add(add(P[0], P[1]), add(P[2], P[3]));
        if constexpr (N >= 5) s = add(s, P[4]);
        if constexpr (N >= 6) s = add(s, P[5]);
        if constexpr (N >= 7) s = add(s, P[6]);
      }
      if constexpr (First) return s;
      else return add(s, B);
    }
  }
};

// Trees of the drivers' blocks of 8 kernel columns, float sums.
struct BlockTrees {
  template <int N>
  static constexpr bool kZone4 = true;

  template <int N, bool First, class V>
  static V g8(const V* P, V B) {
    static_assert(N == 8);
    const V q = add(add(P[1], P[2]), add(P[0], P[3]));
    const V s = First ? q : add(q, B);
    return add(add(add(s, P[4]), P[7]), add(P[5], P[6]));
  }
  template <int N, bool First, class V>
  static V g4(const V* P, V B) {
    static_assert(N == 8);
    const V q = add(add(P[0], P[1]), add(P[2], P[3]));
    const V s = First ? q : add(q, B);
    return add(add(s, P[5]), add(add(P[4], P[7]), P[6]));
  }
  template <int N, bool First, class V>
  static V g1(const V* P, V B) {
    static_assert(N == 8);
    const V s = add(add(add(add(add(add(P[2], P[3]), add(P[0], P[1])), P[4]), P[5]), P[6]), P[7]);
    if constexpr (First) return s;
    else return add(s, B);
  }
};

template <class S>
inline constexpr int64_t kEs = int64_t(sizeof(S));

// Columns of a window row widened to float per strip, on the stack: the
// column-shifted operands of a group are then plain loads at offsets c.
inline constexpr int kStrip = 512;

// n elements of S from p (any address) as floats into f, exactly; reads
// exactly n elements.
template <class S>
inline void widen(const uint8_t* p, float* f, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m128i lo, hi;
    widen8<S>(p + i * kEs<S>, lo, hi);
    _mm_storeu_ps(f + i, _mm_cvtepi32_ps(lo));
    _mm_storeu_ps(f + i + 4, _mm_cvtepi32_ps(hi));
  }
  for (; i < n; ++i) f[i] = float(ld<S>(p + i * kEs<S>));
}

// One window row of N taps added to (First: stored into) the float scratch
// row: row is the element paired with k[0]; tap c pairs row[x + c] with
// k[-c]. Strips are multiples of 8 columns, so the zones fall on the
// row's columns as they would without strips.
template <class S, class Tr, int N, bool First>
inline void row_add(const uint8_t* row, const float* k, float* buf, int w) {
  float kv[N];
  __m256 kc[N];
  for (int c = 0; c < N; ++c) {
    kv[c] = ld<float>(k - c);
    kc[c] = _mm256_set1_ps(kv[c]);
  }
  const int w8 = w & ~7;
  alignas(32) float f[kStrip + 8];
  for (int x0 = 0; x0 < w; x0 += kStrip) {
    const int len = w - x0 < kStrip ? w - x0 : kStrip;
    widen<S>(row + int64_t(x0) * kEs<S>, f, len + N - 1);
    float* b = buf + x0;
    const int g8 = (w8 - x0 < len ? w8 - x0 : len);  // columns of this strip in groups of 8
    int j = 0;
    for (; j < g8; j += 8) {
      __m256 P[N];
      for (int c = 0; c < N; ++c) P[c] = _mm256_mul_ps(_mm256_loadu_ps(f + j + c), kc[c]);
      const __m256 B = First ? _mm256_setzero_ps() : _mm256_loadu_ps(b + j);
      _mm256_storeu_ps(b + j, Tr::template g8<N, First>(P, B));
    }
    if (j == len) continue;
    // The last columns of the row: at most one group of 4, then singles.
    if constexpr (Tr::template kZone4<N>) {
      if (len - j >= 4) {
        __m128 P[N];
        for (int c = 0; c < N; ++c)
          P[c] = _mm_mul_ps(_mm_loadu_ps(f + j + c), _mm256_castps256_ps128(kc[c]));
        const __m128 B = First ? _mm_setzero_ps() : _mm_loadu_ps(b + j);
        _mm_storeu_ps(b + j, Tr::template g4<N, First>(P, B));
        j += 4;
      }
    }
    for (; j < len; ++j) {
      float P[N];
      for (int c = 0; c < N; ++c) P[c] = f[j + c] * kv[c];
      b[j] = Tr::template g1<N, First>(P, First ? 0.0f : b[j]);
    }
  }
}

// Several window rows (or 8-column blocks) added in one pass over a strip
// of widened rows, the sums kept in registers: item i reads rows[i] with
// the N coefficients kv[i * N ..]. Each column takes its zone's trees item
// after item, in the order the row-by-row passes take them. First: item 0
// stores its first tree; otherwise every item adds to the sums found in b.
// g8 columns of the strip are in groups of 8, the rest are the row's last.
inline constexpr int kRingFloats = 8192;
inline constexpr int kRingRows = 16;
inline constexpr int kPassStrip = 256;
inline constexpr int kPassItems = 32;

template <class Tr, int N, bool First>
inline void items_pass(const float* const* rows, const float* kv, int items, float* b, int g8, int len) {
  int j = 0;
  const int i0 = First ? 1 : 0;
  for (; j < g8; j += 8) {
    __m256 P[N];
    __m256 B;
    if constexpr (First) {
      for (int c = 0; c < N; ++c) P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[0] + j + c), _mm256_set1_ps(kv[c]));
      B = Tr::template g8<N, true>(P, _mm256_setzero_ps());
    } else {
      B = _mm256_loadu_ps(b + j);
    }
    for (int i = i0; i < items; ++i) {
      for (int c = 0; c < N; ++c)
        P[c] = _mm256_mul_ps(_mm256_loadu_ps(rows[i] + j + c), _mm256_set1_ps(kv[i * N + c]));
      B = Tr::template g8<N, false>(P, B);
    }
    _mm256_storeu_ps(b + j, B);
  }
  if constexpr (Tr::template kZone4<N>) {
    if (len - j >= 4) {
      __m128 P[N];
      __m128 B;
      if constexpr (First) {
        for (int c = 0; c < N; ++c) P[c] = _mm_mul_ps(_mm_loadu_ps(rows[0] + j + c), _mm_set1_ps(kv[c]));
        B = Tr::template g4<N, true>(P, _mm_setzero_ps());
      } else {
        B = _mm_loadu_ps(b + j);
      }
      for (int i = i0; i < items; ++i) {
        for (int c = 0; c < N; ++c) P[c] = _mm_mul_ps(_mm_loadu_ps(rows[i] + j + c), _mm_set1_ps(kv[i * N + c]));
        B = Tr::template g4<N, false>(P, B);
      }
      _mm_storeu_ps(b + j, B);
      j += 4;
    }
  }
  for (; j < len; ++j) {
    float P[N];
    float B;
    if constexpr (First) {
      for (int c = 0; c < N; ++c) P[c] = rows[0][j + c] * kv[c];
      B = Tr::template g1<N, true>(P, 0.0f);
    } else {
      B = b[j];
    }
    for (int i = i0; i < items; ++i) {
      for (int c = 0; c < N; ++c) P[c] = rows[i][j + c] * kv[i * N + c];
      B = Tr::template g1<N, false>(P, B);
    }
    b[j] = B;
  }
}

// All window rows of one destination row, in strips: the kh rows of a
// strip are widened (each over the strip and the span - 1 elements after
// it), then every item of every row is added in one pass. The items of a
// row are its blocks of 8 columns (perRow of them) or its one tap group.
// False when the rows of a strip do not fit.
template <class S, class Tr, int N, bool First>
inline bool strip_rows(const uint8_t* win, int64_t sRow, const float* pKernel, int kernelStep, int kh,
                       int perRow, int span, float* buf, int w) {
  const int64_t pitch = (int64_t(kPassStrip) + span + 7) & ~int64_t(7);
  const int64_t items = int64_t(kh) * perRow;
  if (kh < 1 || items > kPassItems || int64_t(kh) * pitch > kRingFloats) return false;
  alignas(32) float f[kRingFloats];
  float kv[kPassItems * N];
  const float* rows[kPassItems];
  for (int r = 0; r < kh; ++r)
    for (int q = 0; q < perRow; ++q)
      for (int c = 0; c < N; ++c)
        kv[(r * perRow + q) * N + c] = ld<float>(pKernel - (int64_t(r) * kernelStep + q * 8 + c));
  const int w8 = w & ~7;
  for (int x0 = 0; x0 < w; x0 += kPassStrip) {
    const int len = w - x0 < kPassStrip ? w - x0 : kPassStrip;
    for (int r = 0; r < kh; ++r) {
      widen<S>(win + r * sRow + int64_t(x0) * kEs<S>, f + r * pitch, len + span - 1);
      for (int q = 0; q < perRow; ++q) rows[r * perRow + q] = f + r * pitch + q * 8;
    }
    const int g8 = w8 - x0 < len ? w8 - x0 : len;
    items_pass<Tr, N, First>(rows, kv, int(items), buf + x0, g8, len);
  }
  return true;
}

template <class T>
inline constexpr int kShift = sizeof(T) == 1 ? 0 : (sizeof(T) == 2 ? 1 : 2);

}  // namespace avx1
}  // namespace f32i
VXA_NS_END

#endif
