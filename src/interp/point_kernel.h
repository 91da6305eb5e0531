// Single-point interpolation: one template over the weight kind (Catmull-Rom,
// four-point cubic, Lanczos-3), the calling shape (interleaved or planar,
// interior or border), the element type and its store rule.
//
// Every result is a fixed sequence of double operations (no fused
// multiply-add, no reordering), so all levels give the same bits: the levels
// differ only in which members they export and in instruction selection.
// Taps and destinations may sit at any byte address; they are read and
// written through the any-address access helpers.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "common/access.h"
#include "common/level.h"
#include "vxakit/interp.h"

VXA_NS_BEGIN
namespace interp {

enum class Kind { CR, C, L3 };
enum class Shape { Pixel, Plane, PixelB, PlaneB };

template <Kind K>
inline constexpr int kTaps = K == Kind::L3 ? 6 : 4;

// ---------------------------------------------------------------- weights
// Catmull-Rom (cubic convolution, a = -0.5) of the fraction t beyond tap 1.
// The float-fraction kernels take t^2 of the w0 term as a single-precision
// square; the rest is double, one operation at a time in this order.
inline void cr_weights(float f, double* w) {
  const double t = f;
  const double q = double(f * f);
  w[0] = ((-0.5 * t) * t - 0.5) * t + q;
  w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
  w[2] = (((-1.5 * t) * t + (t + t)) + 0.5) * t;
  w[3] = ((t * t - t) * t) * 0.5;
}
inline void cr_weights(double t, double* w) {
  w[0] = (((-0.5 * t) * t + t) - 0.5) * t;
  w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
  w[2] = (((-1.5 * t) * t + (t + t)) + 0.5) * t;
  w[3] = ((t * t - t) * t) * 0.5;
}

// Lagrange cubic through taps at -1, 0, 1, 2 relative to tap 1. The fraction
// may lie outside [0, 1) when a caller has moved the block inside the image.
inline constexpr double kSixth = 0.16666666666666666;
inline constexpr double kThird = 0.3333333333333333;
inline void cubic_weights(float f, double* w) {
  const double t = f;
  const double q = double(f * f);
  const double p = (t * t) * t - t;
  w[0] = ((-kSixth * t + 0.5) * t - kThird) * t;
  w[1] = 0.5 * p + (1.0 - q);
  w[2] = ((-0.5 * t + 0.5) * t) * t + t;
  w[3] = p * kSixth;
}
inline void cubic_weights(double t, double* w) {
  const double p = (t * t) * t - t;
  w[0] = ((-kSixth * t + 0.5) * t - kThird) * t;
  w[1] = (((0.5 * t) * t - t) - 0.5) * t + 1.0;
  w[2] = ((-0.5 * t + 0.5) * t) * t + t;
  w[3] = p * kSixth;
}

// Lanczos-3: L(t) = S(t) S(t / 3) for -3 < t < 3 (else 0, NaN included, with
// no sine), S(u) = sin(pi u) / (pi u), and 1 where pi u is exactly 0. Float
// offsets are tested and divided by 3 in single precision and only widened
// as the arguments of S.
inline constexpr double kPi = 3.141592653589793;
inline double sinc(double u) {
  const double a = u * kPi;
  return a == 0.0 ? 1.0 : std::sin(a) / a;
}
inline double lanczos3(float t) {
  if (!(t > -3.0f && t < 3.0f)) return 0.0;
  return sinc(double(t)) * sinc(double(t / 3.0f));
}
inline double lanczos3(double t) {
  if (!(t > -3.0 && t < 3.0)) return 0.0;
  return sinc(t) * sinc(t / 3.0);
}
// d is the offset of tap 0 from the point; tap k sits at d + 1 + ... + 1
// (repeated additions in the precision of d). The six weights are divided by
// their sum, which is not tested: for the offsets callers pass, (-3, -2 +
// 1e-7], it lies in [0.994, 1].
template <class F>
inline void l3_weights(F d, double* w) {
  F t = d;
  double sum = 0.0;
  for (int k = 0; k < 6; ++k) {
    w[k] = lanczos3(t);
    sum = sum + w[k];
    t = t + F(1);
  }
  for (int k = 0; k < 6; ++k) w[k] = w[k] / sum;
}

template <Kind K, class F>
inline void weights(F d, double* w) {
  if constexpr (K == Kind::CR)
    cr_weights(d, w);
  else if constexpr (K == Kind::C)
    cubic_weights(d, w);
  else
    l3_weights(d, w);
}

template <class F>
inline bool same_bits(F a, F b) {
  if constexpr (sizeof(F) == 4) {
    uint32_t x, y;
    __builtin_memcpy(&x, &a, 4);
    __builtin_memcpy(&y, &b, 4);
    return x == y;
  } else {
    uint64_t x, y;
    __builtin_memcpy(&x, &a, 8);
    __builtin_memcpy(&y, &b, 8);
    return x == y;
  }
}

// The weights of both axes. The Lanczos weights are most of a point's cost
// (two sines of the system math library a tap), so an axis whose offset has
// the same bits as the other's takes its weights instead of recomputing them
// (a map whose x and y fractions agree, e.g. a diagonal shift, halves the
// sines): the weights depend on the offset alone.
template <Kind K, class F>
inline void axis_weights(F dx, F dy, double* wx, double* wy) {
  weights<K>(dx, wx);
  if constexpr (K == Kind::L3) {
    if (same_bits(dx, dy)) {
      for (int k = 0; k < kTaps<K>; ++k) wy[k] = wx[k];
      return;
    }
  }
  weights<K>(dy, wy);
}

// ---------------------------------------------------------------- store rules
// Integers: clamped with strict bounds, then rounded to nearest with halves
// away from zero by truncating v +- 0.5. A NaN result stores 0 (the bound
// tests all fail on it, and truncating it would be undefined).
template <class T>
inline T store_unsigned(double v) {
  constexpr double hi = std::is_same_v<T, Vxa8u> ? 255.0 : 65535.0;
  if (v > hi) return T(hi);
  if (v < 0.0) return T(0);
  if (v != v) return T(0);
  return T(int32_t(v + 0.5));
}
inline Vxa16s store_16s(double v) {
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  if (v > 0.0) return Vxa16s(int32_t(v + 0.5));
  if (v != v) return 0;
  return Vxa16s(int32_t(v - 0.5));
}
// The smallest normal float, held as a double.
inline constexpr double kFltMin = 1.1754943508222875e-38;

template <Kind K, class T>
inline T store(double v) {
  if constexpr (std::is_same_v<T, Vxa8u> || std::is_same_v<T, Vxa16u>) {
    return store_unsigned<T>(v);
  } else if constexpr (std::is_same_v<T, Vxa16s>) {
    return store_16s(v);
  } else if constexpr (std::is_same_v<T, Vxa32f>) {
    // Catmull-Rom and Lanczos flush results below the normal range (either
    // sign) to +0.0; the cubic converts them as they are.
    if constexpr (K != Kind::C)
      if (std::fabs(v) < kFltMin) return 0.0f;
    return float(v);  // in the current rounding mode
  } else {
    return v;
  }
}

// ---------------------------------------------------------------- kernel body
// Position arguments: float for every element type but 64f.
template <class T>
using Pos = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

template <class T>
inline double tap(const uint8_t* p) {
  return double(ld<T>(p));
}

// The N row sums of a block, s[r] = wx[0] x tap 0 + ... + wx[N-1] x tap N-1
// added from tap 0, and the row products wy[r] x s[r]: several rows a
// vector (four at the AVX level, two below), every lane taking the same
// operations in the same order as the scalar form, so the bits do not
// depend on the level.
template <class T, int N>
inline void row_products(const double* wx, const double* wy, const uint8_t* base, const ptrdiff_t* row,
                         const ptrdiff_t* col, double* prod) {
  static_assert(N % 2 == 0);
  int r = 0;
#if VXA_LEVEL_ID == 4
  for (; r + 4 <= N; r += 4) {
    const uint8_t* p0 = base + row[r];
    const uint8_t* p1 = base + row[r + 1];
    const uint8_t* p2 = base + row[r + 2];
    const uint8_t* p3 = base + row[r + 3];
    __m256d acc = _mm256_mul_pd(_mm256_set1_pd(wx[0]), _mm256_set_pd(tap<T>(p3), tap<T>(p2), tap<T>(p1), tap<T>(p0)));
    for (int k = 1; k < N; ++k) {
      const ptrdiff_t o = col[k];
      acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_set1_pd(wx[k]), _mm256_set_pd(tap<T>(p3 + o), tap<T>(p2 + o),
                                                                                 tap<T>(p1 + o), tap<T>(p0 + o))));
    }
    _mm256_storeu_pd(prod + r, _mm256_mul_pd(_mm256_loadu_pd(wy + r), acc));
  }
#endif
  for (; r + 2 <= N; r += 2) {
    const uint8_t* p0 = base + row[r];
    const uint8_t* p1 = base + row[r + 1];
    __m128d acc = _mm_mul_pd(_mm_set1_pd(wx[0]), _mm_set_pd(tap<T>(p1), tap<T>(p0)));
    for (int k = 1; k < N; ++k) {
      const ptrdiff_t o = col[k];
      acc = _mm_add_pd(acc, _mm_mul_pd(_mm_set1_pd(wx[k]), _mm_set_pd(tap<T>(p1 + o), tap<T>(p0 + o))));
    }
    _mm_storeu_pd(prod + r, _mm_mul_pd(_mm_loadu_pd(wy + r), acc));
  }
}

// One channel or plane from tap (0, 0) at `base`: the planar shapes add the
// weighted rows in row order, the interleaved ones start with the last row
// and then add rows 0 .. N-2.
template <class T, int N, bool Interleaved>
inline double block_value(const double* wx, const double* wy, const uint8_t* base,
                          const ptrdiff_t* row, const ptrdiff_t* col) {
  double p[N];
  row_products<T, N>(wx, wy, base, row, col, p);
  double v;
  if constexpr (Interleaved) {
    v = p[N - 1];
    for (int r = 0; r < N - 1; ++r) v = v + p[r];
  } else {
    v = p[0];
    for (int r = 1; r < N; ++r) v = v + p[r];
  }
  return v;
}

// Tap row and column byte offsets of the interior forms (rows srcStep apart,
// taps `stride` elements apart) and of the border forms (from the relative
// index arrays: rows by successive differences, columns from tap 0).
template <class T, int N>
inline void interior_offsets(int srcStep, int stride, ptrdiff_t* row, ptrdiff_t* col) {
  for (int k = 0; k < N; ++k) {
    row[k] = ptrdiff_t(k) * srcStep;
    col[k] = ptrdiff_t(k) * stride * ptrdiff_t(sizeof(T));
  }
}
template <class T, int N>
inline void border_offsets(int srcStep, int stride, const int* xIdx, const int* yIdx,
                           ptrdiff_t* row, ptrdiff_t* col) {
  row[0] = 0;
  col[0] = 0;
  for (int k = 1; k < N; ++k) {
    row[k] = row[k - 1] + ptrdiff_t(yIdx[k]) * srcStep;
    col[k] = ptrdiff_t(xIdx[k]) * stride * ptrdiff_t(sizeof(T));
  }
}

// Interleaved: channel c of the pixel at tap (0, 0) is element c. The border
// form walks a running pointer: after the last tap row it goes back yIdx[0]
// rows and one element on, which is channel c + 1 of the first tap row when
// yIdx[0] holds the sum of the row differences.
template <Kind K, Shape S, class T>
inline void pixel(const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels,
                  const int* xIdx, const int* yIdx, Pos<T> dx, Pos<T> dy) {
  constexpr int N = kTaps<K>;
  double wx[N], wy[N];
  axis_weights<K>(dx, dy, wx, wy);
  ptrdiff_t row[N], col[N];
  if constexpr (S == Shape::PixelB)
    border_offsets<T, N>(srcStep, pixelStride, xIdx, yIdx, row, col);
  else
    interior_offsets<T, N>(srcStep, pixelStride, row, col);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  for (int c = 0; c < nChannels; ++c) {
    st<T>(d + ptrdiff_t(c) * ptrdiff_t(sizeof(T)), store<K, T>(block_value<T, N, true>(wx, wy, p, row, col)));
    if constexpr (S == Shape::PixelB)
      p = p + row[N - 1] - ptrdiff_t(yIdx[0]) * srcStep + ptrdiff_t(sizeof(T));
    else
      p = p + sizeof(T);
  }
}

// Planar: tap (0, 0) lies srcOffset bytes into every source plane; the result
// goes to element dstIndex of every destination plane.
template <Kind K, Shape S, class T>
inline void plane(const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex,
                  int nPlanes, const int* xIdx, const int* yIdx, Pos<T> dx, Pos<T> dy) {
  constexpr int N = kTaps<K>;
  double wx[N], wy[N];
  axis_weights<K>(dx, dy, wx, wy);
  ptrdiff_t row[N], col[N];
  if constexpr (S == Shape::PlaneB)
    border_offsets<T, N>(srcStep, 1, xIdx, yIdx, row, col);
  else
    interior_offsets<T, N>(srcStep, 1, row, col);
  for (int c = 0; c < nPlanes; ++c) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(ppSrc[c]) + srcOffset;
    uint8_t* d = reinterpret_cast<uint8_t*>(ppDst[c]) + ptrdiff_t(dstIndex) * ptrdiff_t(sizeof(T));
    st<T>(d, store<K, T>(block_value<T, N, false>(wx, wy, base, row, col)));
  }
}

// ---------------------------------------------------------------- tap indices
// Tap k of an N-tap block at coordinate c: n - N/2 + 1 + k with n = trunc(c +
// 1e-7) in 32 bits, clamped into 0 .. length - 1 (first below 0, then
// above). The truncation is total: a NaN sum, or one beyond the 32-bit
// range, gives INT32_MIN, as the processor's conversion does, and the tap
// arithmetic wraps around in 32 bits; every index then still lies in
// 0 .. length - 1 (for CR a NaN gives length - 1, 0, 0, 0).
template <int N>
inline void set_index(int length, int* pIdx, double c) {
  const double d = c + 1e-7;
  const int32_t n = (d > -2147483649.0 && d < 2147483648.0) ? int32_t(d) : INT32_MIN;
  for (int k = 0; k < N; ++k) {
    int32_t i = int32_t(uint32_t(n) + uint32_t(k - (N / 2 - 1)));
    if (i < 0) i = 0;
    if (i >= length) i = int32_t(int64_t(length) - 1);
    pIdx[k] = i;
  }
}

}  // namespace interp
VXA_NS_END

// Exported members of one kind, shape and element type.
#define VXA_IP_NS vxa::VXA_PREFIX::interp
#define VXA_IP_DEF_PIXEL(KIND, SUF, T, F)                                                      \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_Pixel_##SUF)(                      \
      const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels, F dx, F dy) {       \
    VXA_IP_NS::pixel<VXA_IP_NS::Kind::KIND, VXA_IP_NS::Shape::Pixel, T>(                       \
        pSrc, srcStep, pixelStride, pDst, nChannels, nullptr, nullptr, dx, dy);                \
  }
#define VXA_IP_DEF_PIXELB(KIND, SUF, T, F)                                                     \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_PixelB_##SUF)(                     \
      const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels, const int* xIdx,    \
      const int* yIdx, F dx, F dy) {                                                           \
    VXA_IP_NS::pixel<VXA_IP_NS::Kind::KIND, VXA_IP_NS::Shape::PixelB, T>(                      \
        pSrc, srcStep, pixelStride, pDst, nChannels, xIdx, yIdx, dx, dy);                      \
  }
#define VXA_IP_DEF_PLANE(KIND, SUF, T, F)                                                      \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_Plane_##SUF)(                      \
      const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex,        \
      int nPlanes, F dx, F dy) {                                                               \
    VXA_IP_NS::plane<VXA_IP_NS::Kind::KIND, VXA_IP_NS::Shape::Plane, T>(                       \
        ppSrc, srcStep, srcOffset, ppDst, dstIndex, nPlanes, nullptr, nullptr, dx, dy);        \
  }
#define VXA_IP_DEF_PLANEB(KIND, SUF, T, F)                                                     \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_PlaneB_##SUF)(                     \
      const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex,        \
      int nPlanes, const int* xIdx, const int* yIdx, F dx, F dy) {                             \
    VXA_IP_NS::plane<VXA_IP_NS::Kind::KIND, VXA_IP_NS::Shape::PlaneB, T>(                      \
        ppSrc, srcStep, srcOffset, ppDst, dstIndex, nPlanes, xIdx, yIdx, dx, dy);              \
  }
// The five element types of one shape and kind (16s apart where a level
// lacks it).
#define VXA_IP_DEF_NO16S(DEF, KIND) \
  DEF(KIND, 8u, Vxa8u, float)       \
  DEF(KIND, 16u, Vxa16u, float)     \
  DEF(KIND, 32f, Vxa32f, float)     \
  DEF(KIND, 64f, Vxa64f, double)
#define VXA_IP_DEF_ALL(DEF, KIND) \
  VXA_IP_DEF_NO16S(DEF, KIND)     \
  DEF(KIND, 16s, Vxa16s, float)
