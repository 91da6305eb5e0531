// Single-precision division: element by element (ownvxasDiv_32f, the kernel
// of the float image division) and a constant divided by every element
// (ownvxasDivCRev_32f).
//
// Eight lanes per step. The quotient is the reciprocal estimate refined by one
// second-order step, q0 = n * r, q = q0 + e * (e * q0 + q0) with e = 1 - d * r,
// which lies within two units in the last place of n / d as long as the
// estimate is defined (|d| from 2^-125 to below 2^125) and the quotient is a
// normal number well inside the exponent range (2^-124 to below 2^126). A
// step holding a lane outside those ranges (a huge, tiny, subnormal, infinite
// or NaN divisor, an infinite or NaN dividend, a quotient near overflow or
// underflow) divides those lanes exactly instead, so every non-zero divisor
// gives its IEEE quotient or one within two units. Zero dividends take n * r,
// which carries the sign of the IEEE result.
//
// A zero divisor (+0 or -0) gives +infinity for a dividend above zero,
// -infinity for one below, and a NaN for a zero or NaN dividend; the pattern
// of that NaN is 0x7FBFFFFF at the AVX and in-order levels and 0x7FC00000
// elsewhere for the element-by-element kernel, 0x7FC00000 everywhere for the
// reversed one.
#include "arith/div_f32.h"
#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

using div::F8;

constexpr uint32_t kNanQuiet = 0x7FC00000u;
constexpr uint32_t kNanDiv = (VXA_LEVEL == Level::qe || VXA_LEVEL == Level::qc) ? 0x7FBFFFFFu : kNanQuiet;

struct Consts {
  F8 zero = div::set8(0.f), one = div::set8(1.f);
  F8 dLo = div::bits8(0x01000000u), dHi = div::bits8(0x7E000000u);  // 2^-125, 2^125
  F8 qLo = div::bits8(0x01800000u), qHi = div::bits8(0x7E800000u);  // 2^-124, 2^126
  F8 sign = div::bits8(0x80000000u);
  F8 inf = div::bits8(0x7F800000u), ninf = div::bits8(0xFF800000u);
  F8 nanZero;
  explicit Consts(uint32_t nan) : nanZero(div::bits8(nan)) {}
};

// Eight quotients n / d; sets flag when a divisor lane is zero.
inline F8 step8(F8 n, F8 d, const Consts& c, int& flag) {
  const F8 z = div::eq(d, c.zero);
  const F8 d1 = div::select(z, c.one, d);  // zero divisors are replaced below
  const F8 r = div::rcp(d1);
  const F8 e = c.one - d1 * r;
  const F8 q0 = n * r;
  const F8 nz = div::eq(n, c.zero);
  F8 q = div::select(nz, q0, q0 + e * (e * q0 + q0));
  const F8 ad = div::andnot(c.sign, d1), aq = div::andnot(c.sign, q);
  const F8 ok = div::ge(ad, c.dLo) & div::lt(ad, c.dHi) &
                ((div::ge(aq, c.qLo) & div::lt(aq, c.qHi)) | nz);
  if (div::mask(ok) != 0xFF) q = div::select(ok, q, n / d1);
  if (div::mask(z)) {
    flag = 1;
    const F8 pos = div::gt(n, c.zero), neg = div::lt(n, c.zero);
    const F8 res = (pos & c.inf) | (neg & c.ninf) | div::andnot(pos | neg, c.nanZero);
    q = div::select(z, res, q);
  }
  return q;
}

// Dividends from a vector, or one constant for every element.
struct VectorDividend {
  const float* p;
  F8 load(int i) const { return div::load8(p + i); }
  float at(int i) const { return div::get(p, i); }
};
struct ConstDividend {
  float v;
  F8 all;
  F8 load(int) const { return all; }
  float at(int) const { return v; }
};

template <class Dividend>
int divide(const float* pDivisor, Dividend num, float* pDst, int len, uint32_t nan) {
  const Consts c(nan);
  int flag = 0;
  int i = 0;
  for (; i + 8 <= len; i += 8) div::store8(pDst + i, step8(num.load(i), div::load8(pDivisor + i), c, flag));
  if (i < len) {
    // The last elements go through one step, the spare lanes dividing 1 by 1.
    alignas(32) float d[8], n[8], q[8];
    const int rest = len - i;
    for (int j = 0; j < 8; ++j) {
      d[j] = j < rest ? div::get(pDivisor, i + j) : 1.f;
      n[j] = j < rest ? num.at(i + j) : 1.f;
    }
    div::store8(q, step8(div::load8(n), div::load8(d), c, flag));
    for (int j = 0; j < rest; ++j) div::put(pDst, i + j, q[j]);
  }
  return flag;
}

int div_32f(const float* pSrc1, const float* pSrc2, float* pDst, int len) {
  if constexpr (VXA_LEVEL == Level::qc) {
    // This level leaves the invalid-operation and divide-by-zero flags as the
    // caller had them.
    const unsigned entry = _mm_getcsr();
    const int flag = divide(pSrc1, VectorDividend{pSrc2}, pDst, len, kNanDiv);
    _mm_setcsr((_mm_getcsr() & ~5u) | (entry & 5u));
    return flag;
  } else {
    return divide(pSrc1, VectorDividend{pSrc2}, pDst, len, kNanDiv);
  }
}

int div_crev_32f(const float* pSrc, const float* pValue, float* pDst, int len) {
  const float v = *pValue;
  return divide(pSrc, ConstDividend{v, div::set8(v)}, pDst, len, kNanQuiet);
}

}  // namespace
VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(ownvxasDiv_32f)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  return vxa::VXA_PREFIX::div_32f(pSrc1, pSrc2, pDst, len);
}

int VXA_LEVEL_NAME(ownvxasDivCRev_32f)(const Vxa32f* pSrc, const Vxa32f* pValue, Vxa32f* pDst, int len) {
  return vxa::VXA_PREFIX::div_crev_32f(pSrc, pValue, pDst, len);
}

}  // extern "C"
