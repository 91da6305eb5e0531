// Multiply of 16s images with a scale factor, and its five row kernels.
#include "common/level.h"
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#include <emmintrin.h>

#include "arith/mul_front.h"
#include "arith/mul_rows.h"
#include "common/rounding.h"
#include "vxakit/arith.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace {

inline Vxa16s mul16s_scalar(Vxa16s a, Vxa16s b, int sf) {
  return scale_round_half_even_sat<Vxa16s>(int32_t(a) * int32_t(b), sf);
}

inline __m128i load(const Vxa16s* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(Vxa16s* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Eight exact 32-bit products as two vectors of four lanes (low and high half).
inline void products(__m128i a, __m128i b, __m128i& p0, __m128i& p1) {
  const __m128i lo = _mm_mullo_epi16(a, b);
  const __m128i hi = _mm_mulhi_epi16(a, b);
  p0 = _mm_unpacklo_epi16(lo, hi);
  p1 = _mm_unpackhi_epi16(lo, hi);
}

// Rows of 16-bit elements: the destination is aligned to 16 bytes by a scalar
// head unless its address is odd. f maps the eight-element block (a, b) to the
// eight results.
template <int Block, class F>
inline void mul16s_row(const Vxa16s* a, const Vxa16s* b, Vxa16s* d, int len, int threshold, int sf,
                       F&& f) {
  walk_row<Block>(a, b, d, len, threshold, 16,
                  [sf](Vxa16s x, Vxa16s y) { return mul16s_scalar(x, y, sf); },
                  [&](const Vxa16s* x, const Vxa16s* y, Vxa16s* o) {
                    for (int h = 0; h < Block; h += 8) store(o + h, f(load(x + h), load(y + h)));
                  });
}

inline VxaStatus zero_fill_16s(Vxa16s* d, int step, VxaiSize roi) {
  return VXA_LEVEL_NAME(vxaiSet_16s_C1R)(0, d, step, roi);
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

void VXA_LEVEL_NAME(ownsMul_16s)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len) {
  mul16s_row<16>(pSrc1, pSrc2, pDst, len, 23, 0, [](__m128i a, __m128i b) {
    __m128i p0, p1;
    products(a, b, p0, p1);
    return _mm_packs_epi32(p0, p1);
  });
}

void VXA_LEVEL_NAME(ownsMul_16s_PosSfs)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst,
                                        int len, int sf) {
  // (p + 2^(sf-1) - 1 + bit sf of p) >> sf: p / 2^sf with ties to even, for
  // negative p too; bit sf reads the same under a logical or arithmetic shift.
  const __m128i bias = _mm_set1_epi32((1 << (sf - 1)) - 1);
  const __m128i one = _mm_set1_epi32(1);
  const __m128i sh = _mm_cvtsi32_si128(sf);
  mul16s_row<8>(pSrc1, pSrc2, pDst, len, 15, sf, [&](__m128i a, __m128i b) {
    __m128i p0, p1;
    products(a, b, p0, p1);
    auto round = [&](__m128i p) {
      const __m128i odd = _mm_and_si128(_mm_srl_epi32(p, sh), one);
      return _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(p, bias), odd), sh);
    };
    return _mm_packs_epi32(round(p0), round(p1));
  });
}

void VXA_LEVEL_NAME(ownsMul_16s_1Sfs)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst,
                                      int len) {
  // Halving: with t = p >> 1 (floor), a half on an odd t rounds up, so the
  // result is t + (p & t & 1).
  const __m128i one = _mm_set1_epi32(1);
  mul16s_row<8>(pSrc1, pSrc2, pDst, len, 15, 1, [&](__m128i a, __m128i b) {
    __m128i p0, p1;
    products(a, b, p0, p1);
    auto halve = [&](__m128i p) {
      const __m128i t = _mm_srai_epi32(p, 1);
      return _mm_add_epi32(t, _mm_and_si128(_mm_and_si128(p, t), one));
    };
    return _mm_packs_epi32(halve(p0), halve(p1));
  });
}

void VXA_LEVEL_NAME(ownsMul_16s_NegSfs)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst,
                                        int len, int k) {
  // Saturate the product to 16 bits first (a saturated product stays
  // saturated when shifted), then shift it left inside 32-bit lanes: q placed
  // in the upper half is q * 2^16, an arithmetic shift by 16 - k leaves q * 2^k.
  const __m128i sh = _mm_cvtsi32_si128(16 - k);
  mul16s_row<8>(pSrc1, pSrc2, pDst, len, 15, -k, [&](__m128i a, __m128i b) {
    __m128i p0, p1;
    products(a, b, p0, p1);
    const __m128i q = _mm_packs_epi32(p0, p1);
    const __m128i z = _mm_setzero_si128();
    return _mm_packs_epi32(_mm_sra_epi32(_mm_unpacklo_epi16(z, q), sh),
                           _mm_sra_epi32(_mm_unpackhi_epi16(z, q), sh));
  });
}

void VXA_LEVEL_NAME(ownsMul_16s_Bound)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst,
                                       int len) {
  // 0 where an operand is 0, else 32767 or -32768 by the product's sign.
  const __m128i maxv = _mm_set1_epi16(0x7FFF);
  walk_row<16>(
      pSrc1, pSrc2, pDst, len, 23, 16,
      [](Vxa16s a, Vxa16s b) {
        return Vxa16s(a == 0 || b == 0 ? 0 : ((a < 0) == (b < 0) ? 32767 : -32768));
      },
      [&](const Vxa16s* x, const Vxa16s* y, Vxa16s* o) {
        const __m128i z = _mm_setzero_si128();
        for (int h = 0; h < 16; h += 8) {
          const __m128i a = load(x + h), b = load(y + h);
          const __m128i zero = _mm_or_si128(_mm_cmpeq_epi16(a, z), _mm_cmpeq_epi16(b, z));
          const __m128i sign = _mm_srai_epi16(_mm_xor_si128(a, b), 15);
          store(o + h, _mm_andnot_si128(zero, _mm_sub_epi16(maxv, sign)));
        }
      });
}

VxaStatus VXA_LEVEL_NAME(vxaiMul_16s_C1RSfs)(const Vxa16s* pSrc1, int src1Step, const Vxa16s* pSrc2,
                                             int src2Step, Vxa16s* pDst, int dstStep,
                                             VxaiSize roiSize, int scaleFactor) {
  static constexpr MulSfsCases<Vxa16s> k{
      &VXA_LEVEL_NAME(ownsMul_16s),        &VXA_LEVEL_NAME(ownsMul_16s_1Sfs),
      &VXA_LEVEL_NAME(ownsMul_16s_PosSfs), &VXA_LEVEL_NAME(ownsMul_16s_NegSfs),
      &VXA_LEVEL_NAME(ownsMul_16s_Bound),  &zero_fill_16s,
      30,                                  -15,
      128};
  return mul_sfs(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, scaleFactor, k);
}

}  // extern "C"

#endif
