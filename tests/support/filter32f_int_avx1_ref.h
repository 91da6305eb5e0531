// Reference of the AVX one-channel integer-image drivers, written from their
// described arithmetic: which tree each column of each zone uses per tap
// count, the order of window rows and 8-column blocks, and the row
// finishers' rounding (limit, 0.5 added to the magnitude, truncation,
// saturation). Scalar code; shared by the tests and the fuzz target.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "vxakit/filter32f_int.h"

namespace vxatest {
namespace f32i_avx1 {

// The driver of one set, as a function pointer of the exported shape.
template <class S, class D, class A>
using Driver = void (*)(const S*, int, VxaiSize, const Vxa32f*, int, VxaiSize, D*, int, A*);

template <class S>
using AccOf = std::conditional_t<std::is_same_v<S, Vxa32s>, double, float>;

enum class Zone { Eight, Four, One };

// Zone of column x for a tap kernel of n columns (flag 0 or 1).
inline Zone tap_zone(int x, int w, int n) {
  if (x < (w & ~7)) return Zone::Eight;
  if (n >= 5 && x < (w & ~3)) return Zone::Four;
  return Zone::One;
}
// Zone of column x in the drivers' 8-column blocks.
inline Zone block_zone(int x, int w) {
  if (x < (w & ~7)) return Zone::Eight;
  if (x < (w & ~3)) return Zone::Four;
  return Zone::One;
}

// One window row of an n-tap kernel of float sums: P holds the n products;
// `first` stores (no B).
inline float tap_tree(Zone z, int n, const float* P, bool first, float B) {
  const float p0 = P[0], p1 = n > 1 ? P[1] : 0, p2 = n > 2 ? P[2] : 0, p3 = n > 3 ? P[3] : 0;
  const float p4 = n > 4 ? P[4] : 0, p5 = n > 5 ? P[5] : 0, p6 = n > 6 ? P[6] : 0;
  if (n == 1) return first ? p0 : B + p0;
  if (z == Zone::One) {
    float s = p0 + p1;
    if (n == 3) s = s + p2;
    if (n >= 4) s = (p0 + p1) + (p2 + p3);
    if (n >= 5) s = s + p4;
    if (n >= 6) s = s + p5;
    if (n >= 7) s = s + p6;
    return first ? s : s + B;
  }
  if (z == Zone::Four) {
    switch (n) {
      case 5: return first ? ((p0 + p4) + p1) + (p2 + p3) : ((p0 + p4) + (p1 + B)) + (p2 + p3);
      case 6: {
        const float q = (p0 + p1) + (p2 + p3);
        return first ? (q + p5) + p4 : ((q + B) + p5) + p4;
      }
      default: {
        const float q = (p0 + p1) + (p2 + p3);
        return first ? (q + p5) + (p4 + p6) : ((q + B) + p5) + (p4 + p6);
      }
    }
  }
  switch (n) {
    case 2: return first ? p0 + p1 : (B + p0) + p1;
    case 3: return first ? (p1 + p2) + p0 : (p1 + p2) + (p0 + B);
    case 4: return first ? (p1 + p2) + (p0 + p3) : (p1 + p2) + (p3 + (p0 + B));
    case 5: return first ? (p1 + p2) + (p3 + (p0 + p4)) : (p1 + p2) + (p3 + (p0 + (p4 + B)));
    case 6: {
      const float q = (p1 + p2) + (p0 + p3);
      return first ? (q + p4) + p5 : ((q + B) + p4) + p5;
    }
    default: {
      const float q = (p1 + p2) + (p0 + p3);
      return first ? (q + p4) + (p5 + p6) : ((q + B) + p4) + (p5 + p6);
    }
  }
}

// One block of 8 kernel columns, float sums.
inline float block_tree(Zone z, const float* P, bool first, float B) {
  if (z == Zone::Eight) {
    const float q = (P[1] + P[2]) + (P[0] + P[3]);
    return first ? ((q + P[4]) + P[7]) + (P[5] + P[6]) : (((q + B) + P[4]) + P[7]) + (P[5] + P[6]);
  }
  if (z == Zone::Four) {
    const float q = (P[0] + P[1]) + (P[2] + P[3]);
    const float t = (P[4] + P[7]) + P[6];
    return first ? (q + P[5]) + t : ((q + B) + P[5]) + t;
  }
  const float s = (((((P[2] + P[3]) + (P[0] + P[1])) + P[4]) + P[5]) + P[6]) + P[7];
  return first ? s : s + B;
}

// The 32s members: one tree for every column, in double.
inline double tap_tree64(int n, const double* P, bool first, double B) {
  const double p0 = P[0], p1 = n > 1 ? P[1] : 0, p2 = n > 2 ? P[2] : 0, p3 = n > 3 ? P[3] : 0;
  const double p4 = n > 4 ? P[4] : 0, p5 = n > 5 ? P[5] : 0, p6 = n > 6 ? P[6] : 0;
  const double q = (p0 + p3) + (p1 + p2);
  switch (n) {
    case 1: return first ? p0 : B + p0;
    case 2: return first ? p0 + p1 : (B + p0) + p1;
    case 3: return first ? p0 + (p1 + p2) : (B + p0) + (p1 + p2);
    case 4: return first ? q : ((B + p0) + p3) + (p1 + p2);
    case 5: return first ? q + p4 : (B + q) + p4;
    case 6: return first ? (q + p4) + p5 : ((B + q) + p4) + p5;
    default: return first ? (q + p4) + (p5 + p6) : ((B + q) + p4) + (p5 + p6);
  }
}
inline double block_tree64(const double* P, bool first, double B) {
  const double q = (P[1] + P[2]) + (P[0] + P[3]);
  return first ? ((q + P[4]) + P[7]) + (P[5] + P[6]) : (((q + B) + P[4]) + P[7]) + (P[5] + P[6]);
}

// The sums of one destination row. src(r, i): element i of window row r
// (i counted from the window origin); k(r, c): the coefficient of window
// row r, column c (pKernel[-(r * kernelStep + c)]).
template <class A, class Src, class Coef>
std::vector<A> row_sums(int w, int kw, int kh, Src&& src, Coef&& k) {
  std::vector<A> b(size_t(w), A(0));
  auto products = [&](int r, int x, int c0, int n, A* P) {
    for (int c = 0; c < n; ++c) P[c] = A(src(r, x + c0 + c)) * A(k(r, c0 + c));
  };
  A P[8];
  if (kw < 8) {
    for (int r = 0; r < kh; ++r)
      for (int x = 0; x < w; ++x) {
        products(r, x, 0, kw, P);
        if constexpr (std::is_same_v<A, double>) b[x] = tap_tree64(kw, P, r == 0, b[x]);
        else b[x] = tap_tree(tap_zone(x, w, kw), kw, P, r == 0, b[x]);
      }
    return b;
  }
  const int kw8 = kw & ~7, n = kw & 7;
  for (int r = 0; r < kh; ++r)
    for (int c0 = 0; c0 < kw8; c0 += 8)
      for (int x = 0; x < w; ++x) {
        products(r, x, c0, 8, P);
        const bool first = r == 0 && c0 == 0;
        if constexpr (std::is_same_v<A, double>) b[x] = block_tree64(P, first, b[x]);
        else b[x] = block_tree(block_zone(x, w), P, first, b[x]);
      }
  if (n == 0) return b;
  for (int r = 0; r < kh; ++r)
    for (int x = 0; x < w; ++x) {
      products(r, x, kw8, n, P);
      if constexpr (std::is_same_v<A, double>) b[x] = tap_tree64(n, P, false, b[x]);
      else b[x] = tap_tree(tap_zone(x, w, n), n, P, false, b[x]);
    }
  return b;
}

// The row finishers: a float sum to D.
template <class D>
int64_t finish(float acc) {
  constexpr int64_t dmax = std::numeric_limits<D>::max(), dmin = std::numeric_limits<D>::min();
  float v;
  if (std::is_same_v<D, Vxa16u>) {
    v = acc > 0.0f ? acc : 0.0f;  // a NaN becomes 0
    v = v + 0.5f;
  } else {
    v = acc < float(dmax) ? acc : float(dmax);  // a NaN becomes the limit
    v = v < 0.0f ? v - 0.5f : v + 0.5f;
  }
  if (v >= 2147483648.0f) return dmax;
  if (v < -2147483648.0f) return dmin;
  const int64_t t = int64_t(v);
  return t < dmin ? dmin : (t > dmax ? dmax : t);
}
// A double sum to 32s.
inline int64_t finish64(double acc) {
  double v = acc < 2147483647.0 ? acc : 2147483647.0;
  v = v < 0.0 ? -(-v + 0.5) : v + 0.5;
  if (v < -2147483648.0) return std::numeric_limits<int32_t>::min();
  return int64_t(v);
}

template <class D, class A>
int64_t finish_any(A acc) {
  if constexpr (std::is_same_v<A, double>) return finish64(acc);
  else return finish<D>(acc);
}

}  // namespace f32i_avx1
}  // namespace vxatest
