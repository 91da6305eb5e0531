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
// Where the levels divide exactly on top of that: the AVX level everywhere
// (its processors divide faster than they refine an estimate); the SSE levels in a step of eight (four, two or one in the head and the tail)
// that holds a zero divisor; the in-order level up to a 16-byte destination
// boundary, after its last block of sixteen and in the blocks holding a zero,
// subnormal or smallest-normal divisor; the reversed kernel in the half of
// four lanes that holds a zero element.
//
// A zero divisor (+0 or -0) gives +infinity for a dividend above zero,
// -infinity for one below, and a NaN for a zero or NaN dividend; the pattern
// of that NaN is 0x7FBFFFFF at the AVX and in-order levels and 0x7FC00000
// elsewhere for the element-by-element kernel, 0x7FC00000 everywhere for the
// reversed one.
#include <algorithm>

#include "arith/div_f32.h"
#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

using div::F8;

constexpr uint32_t kNanQuiet = 0x7FC00000u;
constexpr uint32_t kNanDiv = (VXA_LEVEL == Level::qe || VXA_LEVEL == Level::qc) ? 0x7FBFFFFFu : kNanQuiet;

// The divisor and quotient magnitudes the estimate serves, as bit patterns:
// 2^-125 to below 2^125, and 2^-124 to below 2^126.
constexpr uint32_t kDivisorLo = 0x01000000u, kDivisorHi = 0x7E000000u;
constexpr uint32_t kQuotientLo = 0x01800000u, kQuotientHi = 0x7E800000u;

struct Consts {
  F8 zero = div::set8(0.f), one = div::set8(1.f);
  F8 sign = div::bits8(0x80000000u);
  F8 inf = div::bits8(0x7F800000u), ninf = div::bits8(0xFF800000u);
  F8 nanQuiet = div::bits8(kNanQuiet);
  F8 nanZero;
  explicit Consts(uint32_t nan) : nanZero(div::bits8(nan)) {}
};

// Which lanes of a step divide exactly besides those the estimate cannot
// serve: none more (Never), all of them (Always), all of a step that holds a
// zero divisor (ZeroStep), or the half of four lanes that holds one
// (ZeroHalf). Lanes divided exactly for a zero divisor beside them give the
// quiet NaN 0x7FC00000 for a NaN divisor.
enum class Exact { Never, Always, ZeroStep, ZeroHalf };

inline F8 lane_mask(int bits) {
  alignas(32) uint32_t m[8];
  for (int j = 0; j < 8; ++j) m[j] = (bits >> j & 1) ? ~0u : 0u;
  return div::load8(reinterpret_cast<const float*>(m));
}

// Eight quotients n / d; sets flag when a divisor lane is zero.
template <Exact mode>
inline F8 step8(F8 n, F8 d, const Consts& c, int& flag) {
  const F8 z = div::eq(d, c.zero);
  const int zbits = div::mask(z);
  // Without a zero divisor every lane is the IEEE quotient.
  if (mode == Exact::Always && zbits == 0) return n / d;
  const F8 d1 = zbits ? div::select(z, c.one, d) : d;  // zero divisors are replaced below
  F8 q;
  if constexpr (mode == Exact::Always) {
    q = n / d1;
  } else {
    const F8 r = div::rcp(d1);
    const F8 e = c.one - d1 * r;
    const F8 q0 = n * r;
    const F8 nz = div::eq(n, c.zero);
    q = div::select(nz, q0, q0 + e * (e * q0 + q0));
    const F8 ad = div::andnot(c.sign, d1), aq = div::andnot(c.sign, q);
    const F8 ok = div::bits_in(ad, kDivisorLo, kDivisorHi) & (div::bits_in(aq, kQuotientLo, kQuotientHi) | nz);
    int byZero = 0;
    if constexpr (mode == Exact::ZeroStep) byZero = zbits ? 0xFF : 0;
    if constexpr (mode == Exact::ZeroHalf) byZero = (zbits & 0x0F ? 0x0F : 0) | (zbits & 0xF0 ? 0xF0 : 0);
    if (div::mask(ok) != 0xFF || byZero) {
      F8 exact = n / d1;
      if (byZero) {
        const F8 zeroLanes = lane_mask(byZero);
        exact = div::select(div::andnot(div::eq(d, d), zeroLanes), c.nanQuiet, exact);  // NaN divisors
        q = div::select(div::andnot(zeroLanes, ok), q, exact);
      } else {
        q = div::select(ok, q, exact);
      }
    }
  }
  if (zbits) {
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

// k (1 to 8) elements through one step, the spare lanes dividing 1 by 1.
template <Exact mode, class Dividend>
void partial(const float* pDivisor, const Dividend& num, float* pDst, int i, int k, const Consts& c, int& flag) {
  alignas(32) float d[8], n[8], q[8];
  for (int j = 0; j < 8; ++j) {
    d[j] = j < k ? div::get(pDivisor, i + j) : 1.f;
    n[j] = j < k ? num.at(i + j) : 1.f;
  }
  div::store8(q, step8<mode>(div::load8(n), div::load8(d), c, flag));
  for (int j = 0; j < k; ++j) div::put(pDst, i + j, q[j]);
}

// The AVX level: eight lanes per step with the division instruction. On the
// processors of this level it is several times faster than the estimate with
// its range tests (0.9 against 3.8 ms for 2160 rows of 3840 elements in
// cache), and every quotient is the IEEE one, lane by lane, so how a vector
// falls into steps changes nothing. Streaming, a destination at a multiple
// of 4 bytes is first brought to a 32-byte boundary by a partial step, and
// the whole steps store with non-temporal stores.
template <bool Stream, class Dividend>
int divide_avx(const float* pDivisor, const Dividend& num, float* pDst, int len, const Consts& c) {
  int flag = 0;
  int i = 0;
  const uintptr_t a = reinterpret_cast<uintptr_t>(pDst);
  if (Stream && a % 4 == 0) {
    const int head = std::min(int((32 - a % 32) % 32 / 4), len);
    if (head > 0) partial<Exact::Always>(pDivisor, num, pDst, 0, head, c, flag);
    i = head;
    // Sixteen a step, both halves loaded before either is stored.
    for (; i + 16 <= len; i += 16) {
      const F8 n0 = num.load(i), d0 = div::load8(pDivisor + i);
      const F8 n1 = num.load(i + 8), d1 = div::load8(pDivisor + i + 8);
      const F8 q0 = step8<Exact::Always>(n0, d0, c, flag), q1 = step8<Exact::Always>(n1, d1, c, flag);
      div::stream8(pDst + i, q0);
      div::stream8(pDst + i + 8, q1);
    }
    for (; i + 8 <= len; i += 8)
      div::stream8(pDst + i, step8<Exact::Always>(num.load(i), div::load8(pDivisor + i), c, flag));
  }
  for (; i + 8 <= len; i += 8)
    div::store8(pDst + i, step8<Exact::Always>(num.load(i), div::load8(pDivisor + i), c, flag));
  if (i < len) partial<Exact::Always>(pDivisor, num, pDst, i, len - i, c, flag);
  return flag;
}

// The grouping of the SSE levels (and of the reversed kernel everywhere): a
// head of one and two elements up to a 16-byte destination boundary, steps of
// eight, then four, two and one; with a pointer that is not a multiple of 4
// bytes, steps of four from the start. A zero divisor makes its step (Body:
// its step or its half) divide exactly.
template <Exact body, bool Stream = false, class Dividend>
int divide_grouped(const float* pDivisor, const Dividend& num, const float* pDividend, float* pDst, int len,
                   const Consts& c) {
  int flag = 0;
  int i = 0;
  auto addr = [&](const void* p) { return reinterpret_cast<uintptr_t>(p); };
  if (((addr(pDivisor) | addr(pDividend) | addr(pDst)) & 3) != 0) {
    for (; i + 4 <= len; i += 4) partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 4, c, flag);
  } else {
    if ((addr(pDst + i) & 7) == 4) {
      partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 1, c, flag);
      i += 1;
    }
    if (i < len && (addr(pDst + i) & 15) == 8 && len - i >= 2) {
      partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 2, c, flag);
      i += 2;
    }
    for (; i + 8 <= len; i += 8)
      div::store_body<Stream>(pDst + i, step8<body>(num.load(i), div::load8(pDivisor + i), c, flag));
    if (len - i >= 4) {
      partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 4, c, flag);
      i += 4;
    }
  }
  if (len - i >= 2) {
    partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 2, c, flag);
    i += 2;
  }
  if (i < len) partial<Exact::ZeroStep>(pDivisor, num, pDst, i, 1, c, flag);
  return flag;
}

// The in-order level: exact division up to a 16-byte destination boundary and
// after the last block of sixteen; a block uses the estimate only when every
// divisor's magnitude is above the smallest normal number (zero and
// subnormal divisors send the block to exact division).
template <bool Stream>
int divide_in_order(const float* pSrc1, const float* pSrc2, float* pDst, int len, const Consts& c) {
  const VectorDividend num{pSrc2};
  // The head reaches a 16-byte boundary only from a multiple of 4 bytes.
  const bool stream = Stream && reinterpret_cast<uintptr_t>(pDst) % 4 == 0;
  int flag = 0;
  int i = 0;
  for (; i < len && (reinterpret_cast<uintptr_t>(pDst + i) & 12) != 0; ++i)
    partial<Exact::Always>(pSrc1, num, pDst, i, 1, c, flag);
  const __m128i smallest = _mm_set1_epi32(0x00800000), magnitude = _mm_set1_epi32(0x7FFFFFFF);
  for (; i + 16 <= len; i += 16) {
    bool estimate = true;
    for (int j = 0; j < 16; j += 4) {
      const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pSrc1 + i + j)), magnitude);
      estimate &= _mm_movemask_epi8(_mm_cmpgt_epi32(b, smallest)) == 0xFFFF;
    }
    for (int j = 0; j < 16; j += 8) {
      const F8 n = num.load(i + j), d = div::load8(pSrc1 + i + j);
      const F8 q = estimate ? step8<Exact::Never>(n, d, c, flag) : step8<Exact::Always>(n, d, c, flag);
      if (stream) div::stream8(pDst + i + j, q);
      else div::store8(pDst + i + j, q);
    }
  }
  for (; i + 8 <= len; i += 8) partial<Exact::Always>(pSrc1, num, pDst, i, 8, c, flag);
  if (i < len) partial<Exact::Always>(pSrc1, num, pDst, i, len - i, c, flag);
  return flag;
}

template <bool Stream>
int div_32f(const float* pSrc1, const float* pSrc2, float* pDst, int len) {
  const Consts c(kNanDiv);
  if constexpr (VXA_LEVEL == Level::qe) {
    return divide_avx<Stream>(pSrc1, VectorDividend{pSrc2}, pDst, len, c);
  } else if constexpr (VXA_LEVEL == Level::qc) {
    // This level leaves the invalid-operation and divide-by-zero flags as the
    // caller had them.
    const unsigned entry = _mm_getcsr();
    const int flag = divide_in_order<Stream>(pSrc1, pSrc2, pDst, len, c);
    _mm_setcsr((_mm_getcsr() & ~5u) | (entry & 5u));
    return flag;
  } else {
    return divide_grouped<Exact::ZeroStep, Stream>(pSrc1, VectorDividend{pSrc2}, pSrc2, pDst, len, c);
  }
}

int div_crev_32f(const float* pSrc, const float* pValue, float* pDst, int len) {
  const Consts c(kNanQuiet);
  const float v = *pValue;
  return divide_grouped<Exact::ZeroHalf>(pSrc, ConstDividend{v, div::set8(v)}, pSrc, pDst, len, c);
}

}  // namespace

int div_32f_row(const float* pSrc1, const float* pSrc2, float* pDst, int len, bool stream) {
  return stream ? div_32f<true>(pSrc1, pSrc2, pDst, len) : div_32f<false>(pSrc1, pSrc2, pDst, len);
}

VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(ownvxasDiv_32f)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  return vxa::VXA_PREFIX::div_32f<false>(pSrc1, pSrc2, pDst, len);
}

int VXA_LEVEL_NAME(ownvxasDivCRev_32f)(const Vxa32f* pSrc, const Vxa32f* pValue, Vxa32f* pDst, int len) {
  return vxa::VXA_PREFIX::div_crev_32f(pSrc, pValue, pDst, len);
}

}  // extern "C"
