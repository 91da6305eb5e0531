// Multiply of 16u images with a scale factor and its one row kernel. Runs on
// the calling thread alone.
#include "common/level.h"
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#include <emmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <smmintrin.h>
#endif

#include "arith/mul_rows.h"
#include "common/stream_policy.h"
#include "common/checks.h"
#include "common/rounding.h"
#include "vxakit/arith.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace {

inline Vxa16u mul16u_scalar(Vxa16u a, Vxa16u b, int sf) {
  return scale_round_half_even_sat<Vxa16u>(int64_t(uint32_t(a) * uint32_t(b)), sf);
}

inline __m128i load(const Vxa16u* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(Vxa16u* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
// Streaming rows: a non-temporal store wherever the block is aligned (the
// row walk aligns the destination unless its address is odd).
template <bool Stream>
inline void put(Vxa16u* p, __m128i v) {
  if (Stream && (reinterpret_cast<uintptr_t>(p) & 15) == 0) _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
  else store(p, v);
}

// Narrows unsigned 32-bit lanes below 2^31 to 16 bits, saturating at 65535.
inline __m128i pack_u32_sat(__m128i r0, __m128i r1) {
#if VXA_LEVEL_ID >= 3
  return _mm_packus_epi32(r0, r1);
#else
  // Without the unsigned pack: offset by -32768, pack signed, offset back.
  const __m128i off32 = _mm_set1_epi32(-32768);
  const __m128i off16 = _mm_set1_epi16(short(-32768));
  return _mm_add_epi16(_mm_packs_epi32(_mm_add_epi32(r0, off32), _mm_add_epi32(r1, off32)), off16);
#endif
}

// f(lo, hi) gives eight results from the low and high halves of the products.
template <int Block, bool Stream = false, class F>
inline void mul16u_row(const Vxa16u* a, const Vxa16u* b, Vxa16u* d, int len, int sf, F&& f) {
  walk_row<Block>(a, b, d, len, Block == 16 ? 23 : 15, 16,
                  [sf](Vxa16u x, Vxa16u y) { return mul16u_scalar(x, y, sf); },
                  [&](const Vxa16u* x, const Vxa16u* y, Vxa16u* o) {
                    for (int h = 0; h < Block; h += 8) {
                      const __m128i va = load(x + h), vb = load(y + h);
                      put<Stream>(o + h, f(_mm_mullo_epi16(va, vb), _mm_mulhi_epu16(va, vb)));
                    }
                  });
}

// All ones where v is non-zero.
inline __m128i nonzero16(__m128i v) {
  return _mm_xor_si128(_mm_cmpeq_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(-1));
}

// The row kernel; Stream: non-temporal stores (the caller fences).
template <bool Stream>
void mul16u_kernel(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int len, int s) {
  if (s == 0) {
    // min(p, 65535): the low half with every bit set where the high half is non-zero.
    mul16u_row<16, Stream>(pSrc1, pSrc2, pDst, len, 0,
                   [](__m128i lo, __m128i hi) { return _mm_or_si128(lo, nonzero16(hi)); });
  } else if (s <= -16) {
    mul16u_row<8, Stream>(pSrc1, pSrc2, pDst, len, s,
                  [](__m128i lo, __m128i hi) { return nonzero16(_mm_or_si128(lo, hi)); });
  } else if (s == 1) {
    // Halving in 16-bit lanes, without widening: with p = hi * 2^16 + lo,
    // t = p >> 1 has the low 16 bits (lo >> 1) | (hi << 15) and is exact
    // while hi <= 1; a half on an odd t rounds up, and p & t & 1 reads
    // bits 0 and 1 of lo. From hi = 2 on t passes 65535, so the result
    // saturates; below, only t = 65535 plus the rounding bit can, which the
    // saturating add catches.
    const __m128i one = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    mul16u_row<8, Stream>(pSrc1, pSrc2, pDst, len, s, [&](__m128i lo, __m128i hi) {
      const __m128i half = _mm_srli_epi16(lo, 1);
      const __m128i t = _mm_or_si128(half, _mm_slli_epi16(hi, 15));
      const __m128i up = _mm_and_si128(_mm_and_si128(lo, half), one);
      const __m128i over = _mm_cmpgt_epi16(_mm_srli_epi16(hi, 1), zero);
      return _mm_or_si128(_mm_adds_epu16(t, up), over);
    });
  } else if (s >= 2) {
    const __m128i bias = _mm_set1_epi32((1 << (s - 1)) - 1);
    const __m128i one = _mm_set1_epi32(1);
    const __m128i sh = _mm_cvtsi32_si128(s);
    mul16u_row<8, Stream>(pSrc1, pSrc2, pDst, len, s, [&](__m128i lo, __m128i hi) {
      // p + 2^(s-1) - 1 + bit s of p stays below 2^32 for s <= 16.
      auto round = [&](__m128i p) {
        const __m128i odd = _mm_and_si128(_mm_srl_epi32(p, sh), one);
        return _mm_srl_epi32(_mm_add_epi32(_mm_add_epi32(p, bias), odd), sh);
      };
      return pack_u32_sat(round(_mm_unpacklo_epi16(lo, hi)), round(_mm_unpackhi_epi16(lo, hi)));
    });
  } else {
    // Left shift by n: saturate where any bit of p * 2^n lies above bit 15.
    const int n = -s;
    const __m128i sh = _mm_cvtsi32_si128(n);
    const __m128i back = _mm_cvtsi32_si128(16 - n);
    mul16u_row<8, Stream>(pSrc1, pSrc2, pDst, len, s, [&](__m128i lo, __m128i hi) {
      const __m128i over = nonzero16(_mm_or_si128(_mm_srl_epi16(lo, back), hi));
      return _mm_or_si128(_mm_sll_epi16(lo, sh), over);
    });
  }
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

void VXA_LEVEL_NAME(ownps_Mul_16u_Sfs)(const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst,
                                       int len, int s) {
  mul16u_kernel<false>(pSrc1, pSrc2, pDst, len, s);
}

VxaStatus VXA_LEVEL_NAME(vxaiMul_16u_C1RSfs)(const Vxa16u* pSrc1, int src1Step, const Vxa16u* pSrc2,
                                             int src2Step, Vxa16u* pDst, int dstStep,
                                             VxaiSize roiSize, int scaleFactor) {
  // From 33 on every result is 0 (p < 2^32): the fill decides the rest of
  // the checks. The 16-bit pattern of 0 is the same for 16u and 16s pixels.
  if (scaleFactor >= 33) {
    if (any_null(pSrc1, pSrc2)) return vxaStsNullPtrErr;
    return VXA_LEVEL_NAME(vxaiSet_16s_C1R)(0, reinterpret_cast<Vxa16s*>(pDst), dstStep, roiSize);
  }
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (roiSize.width < 1 || roiSize.height < 1) return vxaStsSizeErr;
  const int w = roiSize.width;
  if (scaleFactor <= 16) {
    // Regions larger than the cache go out with non-temporal stores.
    if (exceeds_cache(int64_t(w) * roiSize.height, 6)) {
      rows_serial(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height,
                  [&](const Vxa16u* a, const Vxa16u* b, Vxa16u* o) { mul16u_kernel<true>(a, b, o, w, scaleFactor); });
      _mm_sfence();
      return vxaStsNoErr;
    }
    rows_serial(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height,
                [&](const Vxa16u* a, const Vxa16u* b, Vxa16u* o) {
                  VXA_LEVEL_NAME(ownps_Mul_16u_Sfs)(a, b, o, w, scaleFactor);
                });
  } else {
    // Wide shifts: the rounding sum can pass 2^32, so it is formed in 64 bits.
    rows_serial(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height,
                [&](const Vxa16u* a, const Vxa16u* b, Vxa16u* o) {
                  for (int x = 0; x < w; ++x) {
                    const int64_t p = int64_t(uint32_t(px::ld<Vxa16u>(a + x)) * uint32_t(px::ld<Vxa16u>(b + x)));
                    px::st(o + x, saturate_to<Vxa16u>(round_half_even_shr(p, scaleFactor)));
                  }
                });
  }
  return vxaStsNoErr;
}

}  // extern "C"

#endif
