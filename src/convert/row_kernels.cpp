// Image row kernels: one run of elements from one type to another. Float
// sources are clamped to the destination range (a NaN takes the upper bound)
// and converted with the MXCSR rounding of the caller; integer sources are
// saturated or widened exactly. The _AC4 forms convert channels 0 to 2 of
// each four-element pixel and leave the destination's channel 3 as it was.
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)

VXA_NS_BEGIN
namespace cvt {

// Clamp to the destination range, a NaN taking the upper bound. The SSE
// minimum would give the bound for a NaN too, but it raises the invalid flag
// doing so; the NaN lanes are found on the bit patterns instead (magnitude
// above that of infinity, quiet and signalling alike) and replaced by the
// bound first, so the minimum, the maximum and the conversion only ever see
// numbers and no flag of the caller's MXCSR turns invalid.
template <class D>
inline __m128 clamp_both(__m128 x) {
  float lo, hi;
  if constexpr (std::is_same_v<D, Vxa8u>) lo = 0.0f, hi = 255.0f;
  else if constexpr (std::is_same_v<D, Vxa8s>) lo = -128.0f, hi = 127.0f;
  else if constexpr (std::is_same_v<D, Vxa16u>) lo = 0.0f, hi = 65535.0f;
  else lo = -32768.0f, hi = 32767.0f;
  const __m128 vhi = _mm_set1_ps(hi);
  const __m128i mag = _mm_and_si128(bits(x), _mm_set1_epi32(0x7FFFFFFF));
  const __m128 nan = as_ps(_mm_cmpgt_epi32(mag, _mm_set1_epi32(0x7F800000)));
  const __m128 num = _mm_or_ps(_mm_andnot_ps(nan, x), _mm_and_ps(nan, vhi));
  return _mm_max_ps(_mm_min_ps(num, vhi), _mm_set1_ps(lo));
}

// Lanes 0-2 of a pixel kept, lane 3 (alpha) cleared to +0.0.
inline __m128 color_lanes(__m128 x) {
  return _mm_and_ps(x, as_ps(_mm_set_epi32(0, -1, -1, -1)));
}

template <class D>
void float_row(const float* s, D* d, Vxa32u len) {
  for_blocks<kBlock<D>>(s, d, int64_t(len), [](const float* ps, D* pd) {
    convert_block(ps, pd, [](__m128 v) { return _mm_cvtps_epi32(clamp_both<D>(v)); });
  });
}

template <class D>
void float_row_ac4(const float* s, D* d, Vxa32u len) {
  if (len % 4) return;  // whole pixels only
  for_blocks_rmw<8>(s, d, int64_t(len), [](const float* ps, D* pd) {
    store8_keep_alpha(pd, _mm_cvtps_epi32(clamp_both<D>(color_lanes(loadu(ps)))),
                      _mm_cvtps_epi32(clamp_both<D>(color_lanes(loadu(ps + 4)))));
  });
}

template <class D>
void narrow_32s_row(const Vxa32s* s, D* d, Vxa32u len) {
  for_blocks<8>(s, d, int64_t(len), [](const Vxa32s* ps, D* pd) {
    store8(pd, loadu_i(ps), loadu_i(ps + 4));
  });
}

template <class D>
void narrow_32s_row_ac4(const Vxa32s* s, D* d, Vxa32u len) {
  if (len % 4) return;
  for_blocks_rmw<8>(s, d, int64_t(len), [](const Vxa32s* ps, D* pd) {
    store8_keep_alpha(pd, loadu_i(ps), loadu_i(ps + 4));
  });
}

inline void narrow_16s8u_row(const Vxa16s* s, Vxa8u* d, Vxa32u len) {
  for_blocks<16>(s, d, int64_t(len), [](const Vxa16s* ps, Vxa8u* pd) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pd),
                     _mm_packus_epi16(loadu_i(ps), loadu_i(ps + 8)));
  });
}

template <class D>
inline __m128i as_dst(__m128i v) {
  if constexpr (std::is_same_v<D, Vxa32f>) return bits(_mm_cvtepi32_ps(v));
  else return v;
}

// Eight converted elements; Stream writes an aligned destination non-temporally.
template <class S, class D, bool Stream>
inline void widen_block(const S* ps, D* pd) {
  __m128i lo, hi;
  widen8(ps, lo, hi);
  __m128i* q = reinterpret_cast<__m128i*>(pd);
  if constexpr (sizeof(D) == 2) {  // 8u to 16s
    const __m128i w = _mm_packs_epi32(lo, hi);
    if constexpr (Stream) _mm_stream_si128(q, w);
    else _mm_storeu_si128(q, w);
  } else {
    if constexpr (Stream) {
      _mm_stream_si128(q, as_dst<D>(lo));
      _mm_stream_si128(q + 1, as_dst<D>(hi));
    } else {
      _mm_storeu_si128(q, as_dst<D>(lo));
      _mm_storeu_si128(q + 1, as_dst<D>(hi));
    }
  }
}

template <class S, class D>
void widen_row(const S* s, D* d, Vxa32u len, Vxa32u streaming) {
  int64_t n = len, i = 0;
  if (streaming && (reinterpret_cast<uintptr_t>(d) % sizeof(D)) == 0) {
    // Plain single steps up to a 16-byte boundary, then non-temporal blocks.
    const int64_t head = int64_t((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15) / int64_t(sizeof(D));
    const int64_t h = head < n ? head : n;
    for_blocks<8>(s, d, h, [](const S* ps, D* pd) { widen_block<S, D, false>(ps, pd); });
    i = h;
    bool streamed = false;
    for (; i + 8 <= n; i += 8) {
      widen_block<S, D, true>(s + i, d + i);
      streamed = true;
    }
    if (streamed) _mm_sfence();
  }
  for_blocks<8>(s + i, d + i, n - i, [](const S* ps, D* pd) { widen_block<S, D, false>(ps, pd); });
}

template <class S, class D>
void widen_row_ac4(const S* s, D* d, Vxa32u len) {
  if (len % 4) return;
  for_blocks_rmw<8>(s, d, int64_t(len), [](const S* ps, D* pd) {
    __m128i lo, hi;
    widen8(ps, lo, hi);
    store8_keep_alpha(pd, as_dst<D>(lo), as_dst<D>(hi));
  });
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

#define VXA_ROW(name, S, D, body)                                       \
  void VXA_LEVEL_NAME(name)(const S* pSrc, D* pDst, Vxa32u len) {        \
    body(pSrc, pDst, len);                                              \
    level_exit();                                                       \
  }
#define VXA_ROW_STREAM(name, S, D)                                                    \
  void VXA_LEVEL_NAME(name)(const S* pSrc, D* pDst, Vxa32u len, Vxa32u streaming) {  \
    widen_row(pSrc, pDst, len, streaming);                                            \
    level_exit();                                                                     \
  }

extern "C" {
VXA_ROW(owniConvert_32s8s_QA, Vxa32s, Vxa8s, narrow_32s_row)
VXA_ROW(owniConvert_32s8s_AC4_QA, Vxa32s, Vxa8s, narrow_32s_row_ac4)
VXA_ROW(owniConvert_32s8u_QA, Vxa32s, Vxa8u, narrow_32s_row)
VXA_ROW(owniConvert_32s8u_AC4_QA, Vxa32s, Vxa8u, narrow_32s_row_ac4)
VXA_ROW(owniConvert_16s8u_QA, Vxa16s, Vxa8u, narrow_16s8u_row)
VXA_ROW_STREAM(owniConvert_8s32s_QA, Vxa8s, Vxa32s)
VXA_ROW(owniConvert_8s32s_AC4_QA, Vxa8s, Vxa32s, (widen_row_ac4<Vxa8s, Vxa32s>))
VXA_ROW_STREAM(owniConvert_8u32s_QA, Vxa8u, Vxa32s)
#if VXA_LEVEL_IN(1, 0, 1, 0, 0)
VXA_ROW(owniConvert_8u32s_AC4_QA, Vxa8u, Vxa32s, (widen_row_ac4<Vxa8u, Vxa32s>))
#endif
VXA_ROW_STREAM(owniConvert_8u16s_QA, Vxa8u, Vxa16s)
VXA_ROW_STREAM(owniConvert_8s32f_QA, Vxa8s, Vxa32f)
VXA_ROW(owniConvert_8s32f_AC4_QA, Vxa8s, Vxa32f, (widen_row_ac4<Vxa8s, Vxa32f>))
VXA_ROW_STREAM(owniConvert_8u32f_QA, Vxa8u, Vxa32f)
VXA_ROW(owniConvert_8u32f_AC4_QA, Vxa8u, Vxa32f, (widen_row_ac4<Vxa8u, Vxa32f>))
VXA_ROW_STREAM(owniConvert_16s32f_QA, Vxa16s, Vxa32f)
VXA_ROW(owniConvert_16s32f_AC4_QA, Vxa16s, Vxa32f, (widen_row_ac4<Vxa16s, Vxa32f>))
VXA_ROW_STREAM(owniConvert_16u32f_QA, Vxa16u, Vxa32f)
VXA_ROW(owniConvert_16u32f_AC4_QA, Vxa16u, Vxa32f, (widen_row_ac4<Vxa16u, Vxa32f>))
VXA_ROW(owniConvert_32f8s_QA, Vxa32f, Vxa8s, float_row)
VXA_ROW(owniConvert_32f8s_AC4_QA, Vxa32f, Vxa8s, float_row_ac4)
VXA_ROW(owniConvert_32f8u_QA, Vxa32f, Vxa8u, float_row)
VXA_ROW(owniConvert_32f8u_AC4_QA, Vxa32f, Vxa8u, float_row_ac4)
VXA_ROW(owniConvert_32f16s_QA, Vxa32f, Vxa16s, float_row)
VXA_ROW(owniConvert_32f16s_AC4_QA, Vxa32f, Vxa16s, float_row_ac4)
VXA_ROW(owniConvert_32f16u_QA, Vxa32f, Vxa16u, float_row)
VXA_ROW(owniConvert_32f16u_AC4_QA, Vxa32f, Vxa16u, float_row_ac4)
}

#endif
