// Division of double and complex double vectors, element by element.
//
// Doubles: blocks of eight share two divisions. The reciprocals of four
// divisors come from one reciprocal of their product (1/d0 = d4 * (d2 * d6) /
// (d0 * d4 * d2 * d6) and so on), and each quotient reciprocal * n is rounded
// to a multiple of four units in its last place (its bit pattern plus 2 with
// the two lowest bits cleared). Elements done by themselves, and the blocks
// whose products are not normal numbers, get the IEEE quotient. The
// in-order level pairs neighbouring elements and keeps the quotients as
// computed.
//
// Complex doubles: re = (a*c + b*d) * (1/m), im = (a*d - b*c) * (1/m) for the
// divisor a + ib, the dividend c + id and m = a*a + b*b; the two elements of a
// pair (four at the in-order level) share one division.
#include <bit>
#include <cstdint>
#include <cstring>

#include "common/level.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

constexpr uint64_t kNanPos = 0x7FF8000000000000ull, kNanNeg = 0xFFF8000000000000ull;

inline uint64_t bits(double x) { return std::bit_cast<uint64_t>(x); }
inline unsigned exponent(double x) { return unsigned(bits(x) >> 52) & 0x7FF; }
inline bool is_normal(double x) { return exponent(x) != 0 && exponent(x) != 0x7FF; }
inline double inf_like(double n) { return n < 0 ? -__builtin_inf() : __builtin_inf(); }

// --- doubles, the shared code (SSE3, SSSE3, SSE4.1, AVX) ---------------------

// A zero divisor: a NaN for a zero or NaN dividend, else an infinity signed
// by the dividend.
inline double zero_divisor(double n) { return (n == 0 || n != n) ? std::bit_cast<double>(kNanPos) : inf_like(n); }

inline double single_64f(double d, double n, int& flag) {
  if (d == 0) {
    flag |= 1;
    return zero_divisor(n);
  }
  return n / d;
}

// A block whose products are not usable divides element by element. With a
// zero or subnormal product (zeroRule) a zero divisor gives an infinity
// signed by n, a NaN signed by a zero n, or n itself for a NaN n, and sets
// the bit of its group (even or odd positions); in the other blocks it gets
// the one-element result and sets the same bit.
inline void block_single_64f(const double* d, const double* n, double* q, bool zeroRule, int& flag) {
  for (int l = 0; l < 8; ++l) {
    if (d[l] == 0) {
      flag |= 1 << (l & 1);
      if (!zeroRule) q[l] = zero_divisor(n[l]);
      else if (n[l] != n[l]) q[l] = n[l] + 0.0;  // quiet
      else if (n[l] == 0) q[l] = std::bit_cast<double>(bits(n[l]) >> 63 ? kNanNeg : kNanPos);
      else q[l] = inf_like(n[l]);
    } else {
      q[l] = n[l] / d[l];
    }
  }
}

inline double snap4(double q) { return std::bit_cast<double>((bits(q) + 2) & ~uint64_t(3)); }

inline void block_64f(const double* d, const double* n, double* q, int& flag) {
  double dl[8], nl[8], ql[8];
  std::memcpy(dl, d, sizeof dl);
  std::memcpy(nl, n, sizeof nl);
  const double a0 = dl[0] * dl[4], b0 = dl[2] * dl[6], p0 = a0 * b0;
  const double a1 = dl[1] * dl[5], b1 = dl[3] * dl[7], p1 = a1 * b1;
  if (exponent(p0) == 0 || exponent(p1) == 0) {
    block_single_64f(dl, nl, ql, true, flag);
  } else if (exponent(p0) == 0x7FF || exponent(p1) == 0x7FF) {
    block_single_64f(dl, nl, ql, false, flag);
  } else if (!is_normal(a0) || !is_normal(b0) || !is_normal(a1) || !is_normal(b1)) {
    // Normal products of a subnormal or overflowing pair would give infinite
    // or imprecise reciprocals: divide each element instead.
    block_single_64f(dl, nl, ql, false, flag);
  } else {
    const double r0 = 1 / p0, r1 = 1 / p1;
    const double s0 = b0 * r0, t0 = a0 * r0, s1 = b1 * r1, t1 = a1 * r1;
    const double rec[8] = {dl[4] * s0, dl[5] * s1, dl[6] * t0, dl[7] * t1,
                           dl[0] * s0, dl[1] * s1, dl[2] * t0, dl[3] * t1};
    for (int l = 0; l < 8; ++l) ql[l] = snap4(rec[l] * nl[l]);
  }
  std::memcpy(q, ql, sizeof ql);
}

int div_64f_shared(const double* pSrc1, const double* pSrc2, double* pDst, int len) {
  int flag = 0;
  int i = 0;
  if (len > 0 && (reinterpret_cast<uintptr_t>(pDst) & 8)) {
    pDst[0] = single_64f(pSrc1[0], pSrc2[0], flag);
    i = 1;
  }
  for (; i + 8 <= len; i += 8) block_64f(pSrc1 + i, pSrc2 + i, pDst + i, flag);
  for (; i < len; ++i) pDst[i] = single_64f(pSrc1[i], pSrc2[i], flag);
  return flag;
}

// --- doubles, the in-order level ------------------------------------------

inline double single_64f_qc(double d, double n, int& flag) {
  if (d != d) {
    flag = 1;
    return std::bit_cast<double>(kNanPos);
  }
  if (d == 0) {
    flag = 1;
    return zero_divisor(n);
  }
  return n / d;
}

int div_64f_qc(const double* pSrc1, const double* pSrc2, double* pDst, int len) {
  int flag = 0;
  int i = 0;
  for (; i + 8 <= len; i += 8) {
    double d[8], n[8], q[8];
    std::memcpy(d, pSrc1 + i, sizeof d);
    std::memcpy(n, pSrc2 + i, sizeof n);
    const double a0 = d[0] * d[1], b0 = d[2] * d[3], p0 = a0 * b0;
    const double a1 = d[4] * d[5], b1 = d[6] * d[7], p1 = a1 * b1;
    bool single = !is_normal(p0) || !is_normal(p1);
    // As in the shared code, pairs whose partial products are not normal
    // would give infinite or imprecise reciprocals.
    single = single || !is_normal(a0) || !is_normal(b0) || !is_normal(a1) || !is_normal(b1);
    if (single) {
      for (int l = 0; l < 8; ++l) q[l] = single_64f_qc(d[l], n[l], flag);
    } else {
      const double r0 = 1 / p0, r1 = 1 / p1;
      const double rec[8] = {d[1] * (b0 * r0), d[0] * (b0 * r0), d[3] * (a0 * r0), d[2] * (a0 * r0),
                             d[5] * (b1 * r1), d[4] * (b1 * r1), d[7] * (a1 * r1), d[6] * (a1 * r1)};
      for (int l = 0; l < 8; ++l) q[l] = rec[l] * n[l];
    }
    std::memcpy(pDst + i, q, sizeof q);
  }
  for (; i < len; ++i) pDst[i] = single_64f_qc(pSrc1[i], pSrc2[i], flag);
  return flag;
}

// --- complex doubles ----------------------------------------------------

inline double magnitude2(const Vxa64fc& v) { return v.re * v.re + v.im * v.im; }

inline Vxa64fc quotient(const Vxa64fc& s1, const Vxa64fc& s2, double rm) {
  const double a = s1.re, b = s1.im, c = s2.re, d = s2.im;
  return {(a * c + b * d) * rm, (a * d - b * c) * rm};
}

// One element with its own reciprocal; a zero m writes `nan` into both parts
// and returns 1, a NaN m writes it and returns 0.
inline int single_64fc(const Vxa64fc& s1, const Vxa64fc& s2, Vxa64fc& dst, uint64_t nan) {
  const double m = magnitude2(s1);
  if (m == 0 || m != m) {
    dst = {std::bit_cast<double>(nan), std::bit_cast<double>(nan)};
    return m == 0;
  }
  dst = quotient(s1, s2, 1 / m);
  return 0;
}

int div_64fc_shared(const Vxa64fc* pSrc1, const Vxa64fc* pSrc2, Vxa64fc* pDst, int len) {
  int flag = 0;
  int i = 0;
  for (; i + 2 <= len; i += 2) {
    const Vxa64fc x0 = pSrc1[i], x1 = pSrc1[i + 1], y0 = pSrc2[i], y1 = pSrc2[i + 1];
    const double m0 = magnitude2(x0), m1 = magnitude2(x1);
    const double p = m0 * m1;
    double r0, r1;
    if (is_normal(p)) {
      const double r = 1 / p;
      r0 = m1 * r;
      r1 = m0 * r;
    } else {
      // A zero, subnormal, infinite or NaN product: each element its own
      // reciprocal, a NaN for a zero m.
      if (m0 == 0) flag |= 1;
      if (m1 == 0) flag |= 2;
      r0 = m0 == 0 ? std::bit_cast<double>(kNanPos) : 1 / m0;
      r1 = m1 == 0 ? std::bit_cast<double>(kNanPos) : 1 / m1;
    }
    pDst[i] = quotient(x0, y0, r0);
    pDst[i + 1] = quotient(x1, y1, r1);
  }
  if (i < len) flag |= single_64fc(pSrc1[i], pSrc2[i], pDst[i], kNanPos);
  return flag;
}

int div_64fc_qc(const Vxa64fc* pSrc1, const Vxa64fc* pSrc2, Vxa64fc* pDst, int len) {
  int flag = 0;
  int i = 0;
  for (; i + 4 <= len; i += 4) {
    Vxa64fc x[4], y[4];
    std::memcpy(x, pSrc1 + i, sizeof x);
    std::memcpy(y, pSrc2 + i, sizeof y);
    const double m[4] = {magnitude2(x[0]), magnitude2(x[1]), magnitude2(x[2]), magnitude2(x[3])};
    const double p0 = m[0] * m[1], p1 = m[2] * m[3];
    if (is_normal(p0) && is_normal(p1)) {
      const double r0 = 1 / p0, r1 = 1 / p1;
      const double rm[4] = {m[1] * r0, m[0] * r0, m[3] * r1, m[2] * r1};
      for (int l = 0; l < 4; ++l) pDst[i + l] = quotient(x[l], y[l], rm[l]);
    } else {
      for (int l = 0; l < 4; ++l)
        if (single_64fc(x[l], y[l], pDst[i + l], kNanNeg)) flag = 1;
    }
  }
  for (; i < len; ++i)
    if (single_64fc(pSrc1[i], pSrc2[i], pDst[i], kNanNeg)) flag = 1;
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(ownvxasDiv_64f)(const Vxa64f* pSrc1, const Vxa64f* pSrc2, Vxa64f* pDst, int len) {
  if constexpr (vxa::VXA_PREFIX::VXA_LEVEL == vxa::Level::qc)
    return vxa::VXA_PREFIX::div_64f_qc(pSrc1, pSrc2, pDst, len);
  else
    return vxa::VXA_PREFIX::div_64f_shared(pSrc1, pSrc2, pDst, len);
}

int VXA_LEVEL_NAME(ownvxasDiv_64fc)(const Vxa64fc* pSrc1, const Vxa64fc* pSrc2, Vxa64fc* pDst, int len) {
  if constexpr (vxa::VXA_PREFIX::VXA_LEVEL == vxa::Level::qc)
    return vxa::VXA_PREFIX::div_64fc_qc(pSrc1, pSrc2, pDst, len);
  else
    return vxa::VXA_PREFIX::div_64fc_shared(pSrc1, pSrc2, pDst, len);
}

}  // extern "C"
