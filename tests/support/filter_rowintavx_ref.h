// Scalar reference of the AVX row-filter drivers of integer images and of
// their tap kernels, written from the described behaviour: every product
// one float multiplication, every sum one float addition in the grouping
// given per channel count, pass and position, then the AVX finisher's
// rounding (half away from zero) and saturation. Plain C++ (no gtest), so
// the fuzz target shares it.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "vxakit/filter_rowint.h"
#include "vxakit/types.h"

// The hidden table entries (reachable from the static build).
#include "filter/row_int/avx_entries.h"

namespace vxatest {
namespace rowintavx {

template <class T>
using Driver = void (*)(const T*, int, VxaiSize, const Vxa32f*, int, T*, int, Vxa32f*);
template <class T>
using Entry = void (*)(const T*, int, T*, int, VxaiSize, const Vxa32f*, int, int, Vxa32f*);

template <class T>
struct Set {
  const char* name;
  int C;       // channels
  bool alpha;  // destination's fourth element kept
  Driver<T> drv;
  Entry<T> entry[8];
};

#define VXA_RIA_SET(set, C, A)                                                                \
  {                                                                                           \
    #set, C, A, &qe_ownFilterRow32f_##set##R_avxk, {                                          \
      &qe_ownFilterRow32f_##set##R_K0cvt, &qe_ownFilterRow32f_##set##R_K1,                    \
          &qe_ownFilterRow32f_##set##R_K2, &qe_ownFilterRow32f_##set##R_K3,                   \
          &qe_ownFilterRow32f_##set##R_K4, &qe_ownFilterRow32f_##set##R_K5,                   \
          &qe_ownFilterRow32f_##set##R_K6, &qe_ownFilterRow32f_##set##R_K7                    \
    }                                                                                         \
  }

template <class T>
inline const std::vector<Set<T>>& sets();
template <>
inline const std::vector<Set<Vxa8u>>& sets<Vxa8u>() {
  static const std::vector<Set<Vxa8u>> s = {VXA_RIA_SET(8u_C1, 1, false), VXA_RIA_SET(8u_C3, 3, false),
                                           VXA_RIA_SET(8u_C4, 4, false), VXA_RIA_SET(8u_AC4, 4, true)};
  return s;
}
template <>
inline const std::vector<Set<Vxa16u>>& sets<Vxa16u>() {
  static const std::vector<Set<Vxa16u>> s = {VXA_RIA_SET(16u_C1, 1, false), VXA_RIA_SET(16u_C3, 3, false),
                                            VXA_RIA_SET(16u_C4, 4, false), VXA_RIA_SET(16u_AC4, 4, true)};
  return s;
}
template <>
inline const std::vector<Set<Vxa16s>>& sets<Vxa16s>() {
  static const std::vector<Set<Vxa16s>> s = {VXA_RIA_SET(16s_C1, 1, false), VXA_RIA_SET(16s_C3, 3, false),
                                            VXA_RIA_SET(16s_C4, 4, false), VXA_RIA_SET(16s_AC4, 4, true)};
  return s;
}
#undef VXA_RIA_SET

// ---- the finishers: +-0.5 in float, truncation, saturation -------------

inline Vxa8u finish(float x, Vxa8u) {
  const float m = std::isnan(x) ? 255.0f : (x < 255.0f ? x : 255.0f);
  const float s = m >= 0.0f ? m + 0.5f : m - 0.5f;
  if (s < 0.0f) return 0;  // truncates to 0 or below (or leaves the 32-bit range)
  return Vxa8u(int(s) > 255 ? 255 : int(s));
}
inline Vxa16u finish(float x, Vxa16u) {
  const float v = std::isnan(x) ? 0.0f : (x > 0.0f ? x : 0.0f);
  const float s = v + 0.5f;
  if (s >= 65535.0f) return 65535;
  return Vxa16u(int(s));
}
inline Vxa16s finish(float x, Vxa16s) {
  const float m = std::isnan(x) ? 32767.0f : (x < 32767.0f ? x : 32767.0f);
  const float s = m >= 0.0f ? m + 0.5f : m - 0.5f;
  if (s <= -32768.0f) return -32768;
  const int t = int(s);
  return Vxa16s(t > 32767 ? 32767 : t);
}

// ---- association trees ---------------------------------------------------
// p[m]: the pass's m-th product, b: the scratch value before the pass.

// One channel. Zone of a pixel: groups of 8 over width & ~7, then (8-tap
// blocks and tap kernels of 5 to 7 taps only) one group of 4 up to
// width & ~3, then single pixels.
enum class Zone { G8, G4, One };

inline Zone c1_zone(int x, int w, bool block, int n) {
  if (x < (w & ~7)) return Zone::G8;
  if ((block || n >= 5) && x < (w & ~3)) return Zone::G4;
  return Zone::One;
}

inline float c1_tap(int n, Zone z, bool add, const float* p, float b) {
  if (z == Zone::One) {
    float s;
    if (n == 1) s = p[0];
    else if (n == 2) s = p[0] + p[1];
    else if (n == 3) s = (p[0] + p[1]) + p[2];
    else {
      s = (p[0] + p[1]) + (p[2] + p[3]);
      for (int m = 4; m < n; ++m) s = s + p[m];
    }
    return add ? s + b : s;
  }
  if (z == Zone::G4 && n >= 5) {
    const float q = (p[0] + p[1]) + (p[2] + p[3]);
    switch (n) {
      case 5: return add ? ((p[0] + p[4]) + (p[1] + b)) + (p[2] + p[3]) : ((p[0] + p[4]) + p[1]) + (p[2] + p[3]);
      case 6: return add ? ((q + b) + p[5]) + p[4] : (q + p[5]) + p[4];
      default: return add ? ((q + b) + p[5]) + (p[4] + p[6]) : (q + p[5]) + (p[4] + p[6]);
    }
  }
  const float q = (p[0] + p[3]) + (p[1] + p[2]);
  switch (n) {
    case 1: return add ? b + p[0] : p[0];
    case 2: return add ? (b + p[0]) + p[1] : p[0] + p[1];
    case 3: return add ? (b + p[0]) + (p[1] + p[2]) : (p[1] + p[2]) + p[0];
    case 4: return add ? ((b + p[0]) + p[3]) + (p[1] + p[2]) : q;
    case 5: return add ? (((b + p[4]) + p[0]) + p[3]) + (p[1] + p[2]) : ((p[0] + p[4]) + p[3]) + (p[1] + p[2]);
    case 6: return add ? (((q + b) + p[4]) + p[5]) : ((q + p[4]) + p[5]);
    default: return add ? (((q + b) + p[4]) + (p[5] + p[6])) : ((q + p[4]) + (p[5] + p[6]));
  }
}

inline float c1_block(Zone z, bool add, const float* p, float b) {
  if (z == Zone::G8) {
    float s = (p[0] + p[3]) + (p[1] + p[2]);
    if (add) s = s + b;
    return ((s + p[4]) + p[7]) + (p[5] + p[6]);
  }
  if (z == Zone::G4) {
    float s = (p[0] + p[1]) + (p[2] + p[3]);
    if (add) s = s + b;
    return (s + p[5]) + ((p[4] + p[7]) + p[6]);
  }
  const float s = (((((p[0] + p[1]) + (p[2] + p[3])) + p[4]) + p[5]) + p[6]) + p[7];
  return add ? s + b : s;
}

// Three channels: position class of element i of a row of w pixels. V: the
// steps of 8 pixels, the first 8 elements of the 4-pixel step and the
// 2-pixel step; Q: the last 4 elements of the 4-pixel step; S: the last
// pixel of an odd width.
enum class Cls { V, Q, S };

inline Cls c3_class(int i, int w) {
  int p = w & ~7;
  if (i < 3 * p) return Cls::V;
  if (w & 4) {
    if (i < 3 * p + 8) return Cls::V;
    if (i < 3 * p + 12) return Cls::Q;
    p += 4;
  }
  if ((w & 2) && i < 3 * p + 6) return Cls::V;
  return Cls::S;
}

inline float c3_stored(int n, bool s, const float* a) {
  const float P = s ? (a[0] + a[1]) + (a[2] + a[3]) : (a[0] + a[3]) + (a[1] + a[2]);
  switch (n) {
    case 1: return a[0];
    case 2: return a[0] + a[1];
    case 3: return s ? (a[0] + a[1]) + a[2] : a[0] + (a[1] + a[2]);
    case 4: return P;
    case 5: return P + a[4];
    case 6: return (P + a[4]) + a[5];
    default: return ((P + a[4]) + a[5]) + a[6];
  }
}

inline float c3_tap(int n, Cls k, bool add, const float* a, float B) {
  if (!add) return c3_stored(n, k == Cls::S, a);
  if (k != Cls::V) return B + c3_stored(n, k == Cls::S, a);
  const float P = (a[0] + a[3]) + (a[1] + a[2]);
  switch (n) {
    case 1: return B + a[0];
    case 2: return (B + a[0]) + a[1];
    case 3: return (B + a[0]) + (a[1] + a[2]);
    case 4: return ((B + a[0]) + a[3]) + (a[1] + a[2]);
    case 5: return (B + P) + a[4];
    case 6: return ((B + P) + a[4]) + a[5];
    default: return (((B + P) + a[4]) + a[5]) + a[6];
  }
}

inline float c3_block(Cls k, bool add, const float* a, float B) {
  if (k == Cls::S) {
    const float s = ((((a[0] + a[1]) + (a[2] + a[3])) + a[4]) + a[5] + a[6]) + a[7];
    return add ? B + s : s;
  }
  const float P = (a[0] + a[3]) + (a[1] + a[2]);
  if (k == Cls::V && add) return (((B + P) + a[4]) + a[5]) + (a[6] + a[7]);
  const float s = ((P + a[4]) + a[5]) + (a[6] + a[7]);
  return add ? B + s : s;
}

// Four channels: one grouping for every element.
inline float c4_tap(int n, bool add, const float* p, float b) {
  const float Q = (p[0] + p[1]) + (p[2] + p[3]);
  if (!add) {
    switch (n) {
      case 1: return p[0];
      case 2: return p[0] + p[1];
      case 3: return (p[0] + p[1]) + p[2];
      case 4: return Q;
      case 5: return Q + p[4];
      case 6: return Q + (p[4] + p[5]);
      default: return (Q + p[6]) + (p[4] + p[5]);
    }
  }
  switch (n) {
    case 1: return p[0] + b;
    case 2: return (p[0] + b) + p[1];
    case 3: return ((p[0] + b) + p[1]) + p[2];
    case 4: return ((p[0] + b) + p[1]) + (p[2] + p[3]);
    case 5: return (Q + b) + p[4];
    case 6: return (Q + b) + (p[4] + p[5]);
    default: return ((Q + b) + p[6]) + (p[4] + p[5]);
  }
}

inline float c4_block(bool add, const float* p, float b) {
  float s = (p[0] + p[1]) + (p[2] + p[3]);
  if (add) s = s + b;
  return ((s + p[7]) + p[6]) + (p[4] + p[5]);
}

// ---- passes and whole calls -----------------------------------------------

template <class T>
inline float sample(const uint8_t* row, int64_t i) {
  T v;
  std::memcpy(&v, row + i * int64_t(sizeof(T)), sizeof v);
  return float(v);
}

// One pass of n taps (block: an 8-tap block) over the row at `row` (the
// source element of the pass's tap 0), k the coefficient of tap 0.
template <class T>
inline void pass(int C, bool block, int n, bool add, const uint8_t* row, const float* k, float* buf,
                 int w) {
  const int taps = block ? 8 : n;
  for (int64_t e = 0; e < int64_t(C) * w; ++e) {
    float p[8];
    for (int m = 0; m < taps; ++m) p[m] = sample<T>(row, e + int64_t(C) * m) * k[-m];
    const float b = add ? buf[e] : 0.0f;
    float r;
    if (C == 1) {
      const Zone z = c1_zone(int(e), w, block, n);
      r = block ? c1_block(z, add, p, b) : c1_tap(n, z, add, p, b);
    } else if (C == 3) {
      const Cls c = c3_class(int(e), w);
      r = block ? c3_block(c, add, p, b) : c3_tap(n, c, add, p, b);
    } else {
      r = block ? c4_block(add, p, b) : c4_tap(n, add, p, b);
    }
    buf[e] = r;
  }
}

template <class T>
inline void finish_row(int C, bool alpha, const float* buf, uint8_t* dst, int w) {
  for (int64_t e = 0; e < int64_t(C) * w; ++e) {
    if (alpha && e % 4 == 3) continue;
    const T v = finish(buf[e], T());
    std::memcpy(dst + e * int64_t(sizeof(T)), &v, sizeof v);
  }
}

// The whole filter of a driver call: rows at src + y * sRow bytes (whole
// elements of the step), destinations at dst + y * dRow; buf (C * w floats)
// ends holding the last row's sums.
template <class T>
inline void driver(int C, bool alpha, const uint8_t* src, int64_t sRow, int w, int h, const float* kLast,
                   int K, uint8_t* dst, int64_t dRow, float* buf) {
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = src + y * sRow;
    if (K < 8) {
      pass<T>(C, false, K, false, row, kLast, buf, w);
    } else {
      for (int bl = 0; bl < K / 8; ++bl)
        pass<T>(C, true, 8, bl > 0, row + int64_t(C) * 8 * bl * int64_t(sizeof(T)), kLast - 8 * bl, buf, w);
      if (K % 8)
        pass<T>(C, false, K % 8, true, row + int64_t(C) * (K & ~7) * int64_t(sizeof(T)), kLast - (K & ~7),
                buf, w);
    }
    finish_row<T>(C, alpha, buf, dst + y * dRow, w);
  }
}

}  // namespace rowintavx
}  // namespace vxatest
