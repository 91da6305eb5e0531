// AVX row finishers of the integer filters: a row of floats to 8u, 8s, 16u or
// 16s rounded half away from zero (v + 0.5 or v - 0.5, then truncation),
// saturated; MXCSR is neither read nor set, so the sum rounds in the caller's
// mode. The A forms keep the fourth channel of every pixel. Also the AVX
// four-channel float-to-8u region conversion with the MXCSR rounding.
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

VXA_NS_BEGIN
namespace cvt {

// One-sided clamp (a NaN takes the constant), offset -0.5 below zero and +0.5
// otherwise (16u: v is never negative), rounded sum, truncation.
template <class D>
inline __m256i finish8(__m256 x) {
  const __m256 half = _mm256_set1_ps(0.5f);
  if constexpr (std::is_same_v<D, Vxa16u>) {
    const __m256 v = _mm256_max_ps(x, _mm256_setzero_ps());
    return _mm256_cvttps_epi32(_mm256_add_ps(v, half));
  } else {
    constexpr float hi = std::is_same_v<D, Vxa8u> ? 255.0f : std::is_same_v<D, Vxa8s> ? 127.0f
                                                                                      : 32767.0f;
    const __m256 v = _mm256_min_ps(x, _mm256_set1_ps(hi));
    const __m256 neg = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    const __m256 o = _mm256_or_ps(half, _mm256_and_ps(neg, _mm256_set1_ps(-0.0f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(v, o));
  }
}

inline __m128i lo128(__m256i v) { return _mm256_castsi256_si128(v); }
inline __m128i hi128(__m256i v) { return _mm256_extractf128_si256(v, 1); }

// Sixteen 32-bit results (two registers) narrowed to bytes.
template <class D>
inline __m128i narrow16_8(__m256i a, __m256i b) {
  const __m128i w0 = _mm_packs_epi32(lo128(a), hi128(a));
  const __m128i w1 = _mm_packs_epi32(lo128(b), hi128(b));
  return std::is_same_v<D, Vxa8s> ? _mm_packs_epi16(w0, w1) : _mm_packus_epi16(w0, w1);
}

// Byte destinations take 16 values per step (one 16-byte store), 16-bit ones 8.
template <class D, bool KeepAlpha, class Step>
inline void avx_block(const float* ps, D* pd, Step&& step) {
  if constexpr (sizeof(D) == 1) {
    __m128i n = narrow16_8<D>(step(_mm256_loadu_ps(ps)), step(_mm256_loadu_ps(ps + 8)));
    __m128i* q = reinterpret_cast<__m128i*>(pd);
    if constexpr (KeepAlpha) {
      const __m128i m = _mm_set1_epi32(0x00FFFFFF);
      n = _mm_or_si128(_mm_and_si128(m, n), _mm_andnot_si128(m, _mm_loadu_si128(q)));
    }
    _mm_storeu_si128(q, n);
  } else {
    const __m256i i = step(_mm256_loadu_ps(ps));
    if constexpr (KeepAlpha) store8_keep_alpha(pd, lo128(i), hi128(i));
    else store8(pd, lo128(i), hi128(i));
  }
}

template <class D>
void finish_row(const float* s, D* d, int len) {
  if (len < 1) return;
  for_blocks<kBlock<D>>(s, d, len, [](const float* ps, D* pd) {
    avx_block<D, false>(ps, pd, [](__m256 v) { return finish8<D>(v); });
  });
  _mm256_zeroupper();
}

// Whole pixels only: a remainder of len mod 4 values is left alone.
template <class D>
void finish_row_keep_alpha(const float* s, D* d, int len) {
  if (len < 4) return;
  for_blocks_rmw<kBlock<D>>(s, d, int64_t(len) & ~int64_t(3), [](const float* ps, D* pd) {
    avx_block<D, true>(ps, pd, [](__m256 v) { return finish8<D>(v); });
  });
  _mm256_zeroupper();
}

inline void convert_32f8u_alpha_row(const float* s, Vxa8u* d, int64_t n) {
  for_blocks_rmw<16>(s, d, n, [](const float* ps, Vxa8u* pd) {
    avx_block<Vxa8u, true>(ps, pd, [](__m256 v) {
      return _mm256_cvtps_epi32(_mm256_min_ps(v, _mm256_set1_ps(255.0f)));
    });
  });
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

extern "C" {
void qe_ownvxasCnvrtFin_32f8u_AVX(const Vxa32f* pSrc, Vxa8u* pDst, int len) {
  finish_row(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f8s_AVX(const Vxa32f* pSrc, Vxa8s* pDst, int len) {
  finish_row(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f16u_AVX(const Vxa32f* pSrc, Vxa16u* pDst, int len) {
  finish_row(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f16s_AVX(const Vxa32f* pSrc, Vxa16s* pDst, int len) {
  finish_row(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f8uA_AVX(const Vxa32f* pSrc, Vxa8u* pDst, int len) {
  finish_row_keep_alpha(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f8sA_AVX(const Vxa32f* pSrc, Vxa8s* pDst, int len) {
  finish_row_keep_alpha(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f16uA_AVX(const Vxa32f* pSrc, Vxa16u* pDst, int len) {
  finish_row_keep_alpha(pSrc, pDst, len);
}
void qe_ownvxasCnvrtFin_32f16sA_AVX(const Vxa32f* pSrc, Vxa16s* pDst, int len) {
  finish_row_keep_alpha(pSrc, pDst, len);
}

// Rows of width * channels values (formed in 64 bits); whole groups of four
// are converted, channel 3 of each kept. A width below 1 writes nothing.
void qe_owniConvert_32f8uA_AVX(const Vxa32f* pSrc, int srcStep, Vxa8u* pDst, int dstStep,
                               VxaiSize roiSize, int channels) {
  if (roiSize.height <= 0 || roiSize.width <= 0 || channels <= 0) return;
  const int64_t n = (int64_t(roiSize.width) * channels) & ~int64_t(3);
  if (n == 0) return;
  const uint8_t* s = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  for (int y = 0; y < roiSize.height; ++y) {
    convert_32f8u_alpha_row(reinterpret_cast<const float*>(s + int64_t(y) * srcStep),
                            d + int64_t(y) * dstStep, n);
  }
  _mm256_zeroupper();
}
}

#endif
