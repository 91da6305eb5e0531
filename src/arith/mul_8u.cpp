// Multiply of 8u images with a scale factor, and its five row kernels.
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

inline Vxa8u mul8u_scalar(Vxa8u a, Vxa8u b, int sf) {
  return scale_round_half_even_sat<Vxa8u>(int32_t(a) * int32_t(b), sf);
}

// Sixteen products per block in unsigned 16-bit lanes; f maps the product
// lanes to signed lanes that the unsigned saturating pack narrows.
template <class F>
inline void mul8u_block(const Vxa8u* a, const Vxa8u* b, Vxa8u* d, F&& f) {
  const __m128i z = _mm_setzero_si128();
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  const __m128i plo = _mm_mullo_epi16(_mm_unpacklo_epi8(va, z), _mm_unpacklo_epi8(vb, z));
  const __m128i phi = _mm_mullo_epi16(_mm_unpackhi_epi8(va, z), _mm_unpackhi_epi8(vb, z));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(f(plo), f(phi)));
}

template <class F>
inline void mul8u_row(const Vxa8u* a, const Vxa8u* b, Vxa8u* d, int len, int sf, F&& f) {
  walk_row<16>(a, b, d, len, 31, 16, [sf](Vxa8u x, Vxa8u y) { return mul8u_scalar(x, y, sf); },
               [&](const Vxa8u* x, const Vxa8u* y, Vxa8u* o) { mul8u_block(x, y, o, f); });
}

inline VxaStatus zero_fill_8u(Vxa8u* d, int step, VxaiSize roi) {
  return VXA_LEVEL_NAME(vxaiSet_8u_C1R)(0, d, step, roi);
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

void VXA_LEVEL_NAME(ownsMul_8u)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len) {
  // Lanes of 32768 and above read as negative: XOR with their own sign keeps
  // them above 255, so the pack saturates them.
  mul8u_row(pSrc1, pSrc2, pDst, len, 0,
            [](__m128i p) { return _mm_xor_si128(p, _mm_srai_epi16(p, 15)); });
}

void VXA_LEVEL_NAME(ownsMul_8u_1Sfs)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len) {
  mul8u_row(pSrc1, pSrc2, pDst, len, 1, [](__m128i p) {
    const __m128i odd = _mm_and_si128(_mm_srli_epi16(p, 1), _mm_set1_epi16(1));
    return _mm_srli_epi16(_mm_add_epi16(p, odd), 1);
  });
}

void VXA_LEVEL_NAME(ownsMul_8u_PosSfs)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len,
                                       int s) {
  // p + 2^(s-1) - 1 can leave 16 bits for s = 16: with q = p >> 1 and
  // b = p & 1, (q + ((b + 2^(s-1) - 1 + bit(s-1) of q) >> 1)) >> (s - 1) is the
  // same quotient with every step inside an unsigned 16-bit lane.
  const __m128i bias = _mm_set1_epi16(short((1 << (s - 1)) - 1));
  const __m128i one = _mm_set1_epi16(1);
  const __m128i sh = _mm_cvtsi32_si128(s - 1);
  mul8u_row(pSrc1, pSrc2, pDst, len, s, [&](__m128i p) {
    const __m128i q = _mm_srli_epi16(p, 1);
    const __m128i low = _mm_and_si128(p, one);
    const __m128i odd = _mm_and_si128(_mm_srl_epi16(q, sh), one);
    const __m128i t = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, bias), odd), 1);
    return _mm_srl_epi16(_mm_add_epi16(q, t), sh);
  });
}

void VXA_LEVEL_NAME(ownsMul_8u_NegSfs)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len,
                                       int n) {
  // Bias by 32768 and clamp to 128 with a signed minimum; the left shift
  // drops the bias bit and 128 << 7 still fits below 32768.
  const __m128i bias = _mm_set1_epi16(short(-32768));
  const __m128i cap = _mm_set1_epi16(short(-32640));
  const __m128i sh = _mm_cvtsi32_si128(n);
  mul8u_row(pSrc1, pSrc2, pDst, len, -n, [&](__m128i p) {
    return _mm_sll_epi16(_mm_min_epi16(_mm_sub_epi16(p, bias), cap), sh);
  });
}

void VXA_LEVEL_NAME(ownsMul_8u_Bound)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len) {
  // 255 where both bytes are non-zero: no product needed.
  walk_row<32>(
      pSrc1, pSrc2, pDst, len, 47, 16, [](Vxa8u a, Vxa8u b) { return Vxa8u(a != 0 && b != 0 ? 255 : 0); },
      [](const Vxa8u* a, const Vxa8u* b, Vxa8u* d) {
        const __m128i z = _mm_setzero_si128();
        const __m128i ones = _mm_set1_epi8(-1);
        for (int h = 0; h < 32; h += 16) {
          const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + h));
          const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + h));
          const __m128i zero = _mm_or_si128(_mm_cmpeq_epi8(va, z), _mm_cmpeq_epi8(vb, z));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(d + h), _mm_xor_si128(zero, ones));
        }
      });
}

VxaStatus VXA_LEVEL_NAME(vxaiMul_8u_C1RSfs)(const Vxa8u* pSrc1, int src1Step, const Vxa8u* pSrc2,
                                            int src2Step, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
                                            int scaleFactor) {
  static constexpr MulSfsCases<Vxa8u> k{
      &VXA_LEVEL_NAME(ownsMul_8u),        &VXA_LEVEL_NAME(ownsMul_8u_1Sfs),
      &VXA_LEVEL_NAME(ownsMul_8u_PosSfs), &VXA_LEVEL_NAME(ownsMul_8u_NegSfs),
      &VXA_LEVEL_NAME(ownsMul_8u_Bound),  &zero_fill_8u,
      16,                                 -8,
      256};
  return mul_sfs(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, scaleFactor, k);
}

}  // extern "C"

#endif
