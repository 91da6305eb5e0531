// The three- and four-channel AVX passes of integer images over a row of
// float sums. A tap meets the same channel of the next pixel, so tap c reads
// the widened row C * c elements further on. Three channels: the elements
// of a row fall into position classes fixed by the width alone (full-vector,
// half-vector and scalar elements; segments lists them), each with its own
// association tree for the n-tap kernels and for blocks of 8 kernel columns;
// four channels: one tree for every element, the float four-channel
// kernels' (shared/four_channel_trees.h). seg_pass and pass add several
// window rows or blocks in one pass with the sums in registers. The AVX
// three- and four-channel drivers of the integer-image convolution are built
// on them, and so are those of the integer row filters; they keep the
// convolution's namespaces. AVX level only.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "filter/shared/four_channel_trees.h"
#include "filter/shared/int_avx_passes_c1.h"

#if VXA_LEVEL_ID == 4

VXA_NS_BEGIN
namespace f32i {
namespace avx34 {

using avx1::add;
using avx1::kEs;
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

}  // namespace avx34
}  // namespace f32i
VXA_NS_END

#endif
