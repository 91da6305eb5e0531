// Reference of the AVX three- and four-channel integer-image drivers,
// written from their described arithmetic: the position class of every
// element of a three-channel row, the tree of each class (of every element
// of a four-channel row) per tap count and pass, the order of window rows
// and 8-column blocks. Scalar code; shared by the tests and the fuzz target.
// The row finishers' rounding is the one-channel reference's.
#pragma once

#include <cstdint>
#include <vector>

#include "support/filter32f_int_avx1_ref.h"
#include "vxakit/filter32f_int.h"

namespace vxatest {
namespace f32i_avx34 {

using f32i_avx1::Driver;
using f32i_avx1::finish_any;

enum class Cls { Full, Half, Scalar };

// Class of element e of a three-channel row of w pixels: steps of 8 pixels,
// then 4 (its last 4 elements half-vector), 2, 1 (scalar).
inline Cls cls3(int e, int w) {
  const int w8 = w & ~7;
  if (e < 3 * w8) return Cls::Full;
  int p = w8;
  if (w & 4) {
    if (e < 3 * p + 8) return Cls::Full;
    if (e < 3 * p + 12) return Cls::Half;
    p += 4;
  }
  if ((w & 2) && e < 3 * p + 6) return Cls::Full;
  return Cls::Scalar;
}

// n products t of one kernel row; first: the storing pass.
inline float tap3(Cls k, int n, const float* t, bool first, float B) {
  const float t0 = t[0], t1 = n > 1 ? t[1] : 0, t2 = n > 2 ? t[2] : 0, t3 = n > 3 ? t[3] : 0;
  const float t4 = n > 4 ? t[4] : 0, t5 = n > 5 ? t[5] : 0, t6 = n > 6 ? t[6] : 0;
  const float Q = (t0 + t3) + (t1 + t2), Dq = (t0 + t1) + (t2 + t3);
  float R = 0, A = 0, L = 0;
  switch (n) {
    case 1: R = t0; A = B + t0; L = t0; break;
    case 2: R = t0 + t1; A = (B + t0) + t1; L = t0 + t1; break;
    case 3: R = t0 + (t1 + t2); A = (B + t0) + (t1 + t2); L = (t0 + t1) + t2; break;
    case 4: R = Q; A = ((B + t0) + t3) + (t1 + t2); L = Dq; break;
    case 5: R = Q + t4; A = (Q + B) + t4; L = Dq + t4; break;
    case 6: R = (Q + t4) + t5; A = ((Q + B) + t4) + t5; L = (Dq + t4) + t5; break;
    default: R = ((Q + t4) + t5) + t6; A = (((Q + B) + t4) + t5) + t6; L = ((Dq + t4) + t5) + t6;
  }
  if (k == Cls::Scalar) return first ? L : L + B;
  if (first) return R;
  return k == Cls::Half ? R + B : A;
}

// One block of 8 kernel columns.
inline float block3(Cls k, const float* q, bool first, float B) {
  const float Q = (q[0] + q[3]) + (q[1] + q[2]);
  const float V = ((Q + q[4]) + q[5]) + (q[6] + q[7]);
  const float S = (((((q[0] + q[1]) + (q[2] + q[3])) + q[4]) + q[5]) + q[6]) + q[7];
  if (k == Cls::Scalar) return first ? S : S + B;
  if (first) return V;
  if (k == Cls::Half) return V + B;
  return ((((Q + B) + q[4]) + q[5]) + (q[6] + q[7]));
}

// Four channels: one grouping for every element.
inline float tap4(int n, const float* p, bool first, float R) {
  const float Q = (p[0] + p[1]) + (n > 3 ? p[2] + p[3] : 0.0f);
  switch (n) {
    case 1: return first ? p[0] : R + p[0];
    case 2: return first ? p[0] + p[1] : (R + p[0]) + p[1];
    case 3: return first ? (p[0] + p[1]) + p[2] : ((R + p[0]) + p[1]) + p[2];
    case 4: return first ? Q : ((R + p[0]) + p[1]) + (p[2] + p[3]);
    case 5: return first ? Q + p[4] : (R + Q) + p[4];
    case 6: return first ? Q + (p[4] + p[5]) : (R + Q) + (p[4] + p[5]);
    default: return first ? (Q + p[6]) + (p[4] + p[5]) : ((R + Q) + p[6]) + (p[4] + p[5]);
  }
}
inline float block4(const float* p, bool first, float R) {
  const float Q = (p[0] + p[1]) + (p[2] + p[3]);
  return first ? ((Q + p[7]) + p[6]) + (p[4] + p[5]) : (((Q + R) + p[7]) + p[6]) + (p[4] + p[5]);
}

// The sums of one destination row of w pixels of C channels (C * w
// elements). src(r, i): element i of window row r; k(r, c): the
// coefficient of window row r, column c. Tap c of element e reads element
// e + C * c.
template <int C, class Src, class Coef>
std::vector<float> row_sums(int w, int kw, int kh, Src&& src, Coef&& k) {
  const int ne = C * w;
  auto tap = [&](int e, int n, const float* p, bool first, float B) {
    if constexpr (C == 3) return tap3(cls3(e, w), n, p, first, B);
    else return tap4(n, p, first, B);
  };
  auto block = [&](int e, const float* p, bool first, float B) {
    if constexpr (C == 3) return block3(cls3(e, w), p, first, B);
    else return block4(p, first, B);
  };
  std::vector<float> b(size_t(ne), 0.0f);
  float P[8];
  auto products = [&](int r, int e, int c0, int n) {
    for (int c = 0; c < n; ++c) P[c] = float(src(r, e + C * (c0 + c))) * k(r, c0 + c);
  };
  if (kw < 8) {
    for (int r = 0; r < kh; ++r)
      for (int e = 0; e < ne; ++e) {
        products(r, e, 0, kw);
        b[e] = tap(e, kw, P, r == 0, b[e]);
      }
    return b;
  }
  const int kw8 = kw & ~7, n = kw & 7;
  for (int r = 0; r < kh; ++r)
    for (int c0 = 0; c0 < kw8; c0 += 8)
      for (int e = 0; e < ne; ++e) {
        products(r, e, c0, 8);
        b[e] = block(e, P, r == 0 && c0 == 0, b[e]);
      }
  if (n == 0) return b;
  for (int r = 0; r < kh; ++r)
    for (int e = 0; e < ne; ++e) {
      products(r, e, kw8, n);
      b[e] = tap(e, n, P, false, b[e]);
    }
  return b;
}

}  // namespace f32i_avx34
}  // namespace vxatest
