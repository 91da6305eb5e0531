// Code the integer column filters share at every level: element steps, the
// window top, the scratch slice length, the explicit round-half-to-even
// conversion and the direct path that every level can fall back to.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/checks.h"
#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace colint {

// Rows of 8u images move by the byte step, rows of 16-bit images by the byte
// step halved to whole elements (an odd byte is dropped).
template <class T>
inline ptrdiff_t elem_step(int byteStep) {
  if constexpr (sizeof(T) == 1) return byteStep;
  else return ptrdiff_t(byteStep >> 1);
}

// The window-top row of a band: its first source row moved up by
// kernelSize - 1 - yAnchor rows (down when negative), formed in 64 bits.
template <class T>
inline const T* window_top(const T* src, int srcStep, int k, int yAnchor) {
  const int64_t up = int64_t(k) - 1 - int64_t(yAnchor);
  return src - ptrdiff_t(up) * elem_step<T>(srcStep);
}

template <class T>
struct Bounds;
template <>
struct Bounds<Vxa8u> {
  static constexpr float lo = 0.0f, hi = 255.0f;
};
template <>
struct Bounds<Vxa16u> {
  static constexpr float lo = 0.0f, hi = 65535.0f;
};
template <>
struct Bounds<Vxa16s> {
  static constexpr float lo = -32768.0f, hi = 32767.0f;
};

// Round half to even with saturation by explicit arithmetic, whatever the
// MXCSR mode: a sum above one half is rounded up from v + 0.5 (in double);
// when that lands exactly half above v on an odd integer, the even one below
// is taken. A NaN gives 0.
template <class T>
inline T round_even_sat(float v) {
  constexpr float lo = Bounds<T>::lo, hi = Bounds<T>::hi;
  if (v >= hi) return T(hi);
  if (v <= lo) return T(lo);
  if (v > 0.5f) {
    int64_t r = int64_t(double(v) + 0.5);
    if (float(r) - v == 0.5f && (r & 1)) r -= 1;
    return T(r);
  }
  if constexpr (std::is_signed_v<T>) {
    if (v < -0.5f) {
      int64_t r = int64_t(double(v) - 0.5);
      if (float(r) - v == -0.5f && (r & 1)) r += 1;
      return T(r);
    }
  }
  return T(0);
}

template <class T>
inline float widen(const T* p) {
  return float(int32_t(ld<T>(p)));
}

// Orders of the direct path's sums: window rows one at a time from the top
// (every level's four-channel path and the qa/qc one-channel path), or the
// lane orders of the qd one-channel path.
enum class Order { Sequential, Lanes };

// Sum of window rows [i0, k) added one at a time to acc.
template <class T>
inline float add_rows(float acc, const T* col, ptrdiff_t es, const float* last, int i0, int k) {
  for (int i = i0; i < k; ++i) acc += widen(col + es * i) * ld<float>(last - i);
  return acc;
}

// The qd lane order of a value inside a group of four: four lanes take the
// rows i < P by i mod 4, combined pairwise, then the rows P .. k-1.
template <class T>
inline float sum_group_lanes(const T* col, ptrdiff_t es, const float* last, int k) {
  if (k < 4) return add_rows(0.0f, col, es, last, 0, k);
  const int P = k - (k & 3);
  float lane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int i = 0; i < P; ++i) lane[i & 3] += widen(col + es * i) * ld<float>(last - i);
  const float s = (lane[0] + lane[1]) + (lane[2] + lane[3]);
  return add_rows(s, col, es, last, P, k);
}

// The qd lane order of a single value: two sets of four lanes over blocks of
// eight rows, added lane by lane and combined pairwise, then the rows Q .. k-1.
template <class T>
inline float sum_single_lanes(const T* col, ptrdiff_t es, const float* last, int k) {
  if (k < 8) return add_rows(0.0f, col, es, last, 0, k);
  const int Q = k - (k & 7);
  float a[4] = {0.0f, 0.0f, 0.0f, 0.0f}, b[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int blk = 0; blk < Q; blk += 8)
    for (int l = 0; l < 4; ++l) {
      a[l] += widen(col + es * (blk + l)) * ld<float>(last - (blk + l));
      b[l] += widen(col + es * (blk + 4 + l)) * ld<float>(last - (blk + 4 + l));
    }
  float m[4];
  for (int l = 0; l < 4; ++l) m[l] = a[l] + b[l];
  const float s = (m[0] + m[1]) + (m[2] + m[3]);
  return add_rows(s, col, es, last, Q, k);
}

// The direct path over a band: `values` values per row (C1: w', nc 1) or
// `values` pixels of nc = 4 values of which the first three are written.
// Rows from the top, values left to right, each sum converted and stored at
// once; every access goes through any-address loads and stores.
template <class T>
void direct_band(const T* top, int srcStep, T* dst, int dstStep, int values, int rows,
                 const float* last, int k, int nc, Order order) {
  const ptrdiff_t es = elem_step<T>(srcStep), ed = elem_step<T>(dstStep);
  const int written = nc == 1 ? 1 : 3;
  const int groups = values - (values & 3);
  for (int y = 0; y < rows; ++y) {
    const T* s = top + es * y;
    T* d = dst + ed * y;
    for (int x = 0; x < values; ++x)
      for (int c = 0; c < written; ++c) {
        const ptrdiff_t f = ptrdiff_t(x) * nc + c;
        float v;
        if (order == Order::Lanes)
          v = x < groups ? sum_group_lanes(s + f, es, last, k) : sum_single_lanes(s + f, es, last, k);
        else
          v = add_rows(0.0f, s + f, es, last, 0, k);
        st<T>(d + f, round_even_sat<T>(v));
      }
  }
}

// Slice length in floats of one thread. E is k rounded up to even.
inline int64_t slice_floats_8u(int64_t k, int64_t values) {
  const int64_t e = (k + 1) & ~int64_t(1);
  return (4 * e + 3 * values + 14) & ~int64_t(3);
}
inline int64_t slice_floats_16_c1(int64_t k, int64_t values) {
  return (4 * k + values + 3) & ~int64_t(3);
}
inline int64_t slice_floats_16_ac4(int64_t k, int64_t pixels) { return 4 * k + 4 * pixels; }

}  // namespace colint
VXA_NS_END
