// Reference of the AVX three- and four-channel 32s drivers, written from
// their described arithmetic in double: the tap kernels' forms per position
// of a value in a three-channel row (body, the last two values of a
// trailing pixel pair, the last pixel of an odd width), the blocks' forms
// (body, the pair that adds the running sum last, the odd last pixel), one
// form per tap count for four channels, and the order of window rows and
// 8-column blocks. Scalar code; shared by the tests and the fuzz target.
#pragma once

#include <cstdint>
#include <vector>

namespace vxatest {
namespace f32i_avx32s {

enum class Tap { Body, Pair, Odd };
enum class Blk { Body, Last, Odd };

// Form of value v of a three-channel row of w pixels in the tap kernels.
inline Tap tap_form3(int64_t v, int w) {
  const int64_t body = 3 * int64_t(w & ~3) + ((w & 2) ? 4 : 0);
  if (v < body) return Tap::Body;
  if ((w & 2) && v < body + 2) return Tap::Pair;
  return Tap::Odd;
}

// Form of value v in the blocks of 8 columns (adding passes).
inline Blk block_form3(int64_t v, int w) {
  const int64_t n = 3 * int64_t(w);
  if ((w & 1) && v >= n - 3) return Blk::Odd;
  const int64_t p = 3 * int64_t(w - w % 2);
  if ((w % 4 == 2 || w % 4 == 3) && (v == p - 2 || v == p - 1)) return Blk::Last;
  return Blk::Body;
}

// n products t of one kernel row; first: the storing kernel row.
inline double tap_sum(Tap f, int n, const double* t, bool first, double B) {
  const double Q = (t[0] + (n > 3 ? t[3] : 0)) + ((n > 1 ? t[1] : 0) + (n > 2 ? t[2] : 0));
  double S, A;  // stored row sum, adding form
  switch (n) {
    case 1: S = t[0]; A = B + t[0]; break;
    case 2: S = t[0] + t[1]; A = (B + t[0]) + t[1]; break;
    case 3: S = t[0] + (t[1] + t[2]); A = (B + t[0]) + (t[1] + t[2]); break;
    case 4: S = Q; A = ((B + t[0]) + t[3]) + (t[1] + t[2]); break;
    case 5: S = Q + t[4]; A = (B + Q) + t[4]; break;
    case 6: S = (Q + t[4]) + t[5]; A = ((B + Q) + t[4]) + t[5]; break;
    default: S = (Q + t[4]) + (t[5] + t[6]); A = ((B + Q) + t[4]) + (t[5] + t[6]);
  }
  if (f == Tap::Body) return first ? S : A;
  if (f == Tap::Pair) return first ? S : B + S;
  // The last pixel of an odd width: the first four products left to right.
  double L, M;  // stored, adding
  switch (n) {
    case 1: L = t[0]; M = B + t[0]; break;
    case 2: L = t[0] + t[1]; M = (B + t[0]) + t[1]; break;
    case 3: L = (t[0] + t[1]) + t[2]; M = ((B + t[0]) + t[1]) + t[2]; break;
    case 4: L = (t[0] + t[1]) + (t[2] + t[3]); M = ((B + t[0]) + t[1]) + (t[2] + t[3]); break;
    default: {
      const double P = (t[0] + t[1]) + (t[2] + t[3]);
      L = P + t[4];
      M = (B + P) + t[4];
      if (n == 6) L = L + t[5], M = M + t[5];
      if (n == 7) L = L + (t[5] + t[6]), M = M + (t[5] + t[6]);
    }
  }
  return first ? L : M;
}

inline double block_sum(Blk f, const double* q, bool first, double B) {
  const double Q = f == Blk::Odd ? (q[0] + q[1]) + (q[2] + q[3]) : (q[1] + q[2]) + (q[0] + q[3]);
  if (first) return ((Q + q[4]) + q[7]) + (q[5] + q[6]);
  if (f == Blk::Last) return (((Q + q[4]) + q[7]) + (q[5] + q[6])) + B;
  return (((Q + B) + q[4]) + q[7]) + (q[5] + q[6]);
}

// The double sums of one destination row of w pixels of C channels (C * w
// values). src(r, i): value i of window row r; k(r, c): the coefficient of
// window row r, column c. Tap c of value v reads value v + C * c.
template <int C, class Src, class Coef>
std::vector<double> row_sums(int w, int kw, int kh, Src&& src, Coef&& k) {
  const int64_t nv = int64_t(C) * w;
  std::vector<double> b(size_t(nv), 0.0);
  double P[8];
  auto products = [&](int r, int64_t v, int c0, int n) {
    for (int c = 0; c < n; ++c) P[c] = double(src(r, v + C * (c0 + c))) * double(k(r, c0 + c));
  };
  auto tap = [&](int64_t v, int n, bool first) {
    const Tap f = C == 3 ? tap_form3(v, w) : Tap::Body;
    b[size_t(v)] = tap_sum(f, n, P, first, b[size_t(v)]);
  };
  if (kw < 8) {
    for (int r = 0; r < kh; ++r)
      for (int64_t v = 0; v < nv; ++v) {
        products(r, v, 0, kw);
        tap(v, kw, r == 0);
      }
    return b;
  }
  const int kw8 = kw & ~7, n = kw & 7;
  for (int r = 0; r < kh; ++r)
    for (int c0 = 0; c0 < kw8; c0 += 8)
      for (int64_t v = 0; v < nv; ++v) {
        products(r, v, c0, 8);
        const Blk f = C == 3 ? block_form3(v, w) : Blk::Body;
        b[size_t(v)] = block_sum(f, P, r == 0 && c0 == 0, b[size_t(v)]);
      }
  if (n == 0) return b;
  for (int r = 0; r < kh; ++r)
    for (int64_t v = 0; v < nv; ++v) {
      products(r, v, kw8, n);
      tap(v, n, false);
    }
  return b;
}

}  // namespace f32i_avx32s
}  // namespace vxatest
