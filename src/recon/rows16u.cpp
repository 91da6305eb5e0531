// 16u row routines of the SSE4.1 and AVX levels: the clamped running maximum
// (dilation) or minimum (erosion) along one row.
//
// One step maps the carried value v to min(max(v, in), mask) (dilation) or
// max(min(v, in), mask) (erosion). Either is a clamp of v to [lo, hi]:
// dilation lo = min(in, mask), hi = mask; erosion lo = mask, hi = max(in, mask).
// Clamps compose into clamps, so a block of eight steps is folded into one
// clamp per lane by a three-level prefix (lane j holds steps 0..j of the
// block), and only the final clamp of the carried value is on the chain from
// one block to the next. The result equals the element-by-element recurrence.
#include "common/level.h"
#include "vxakit/recon.h"

#if VXA_LEVEL_IN(0, 0, 0, 1, 1)

#include <smmintrin.h>

VXA_NS_BEGIN
namespace recon {
namespace {

template <bool Erode>
inline Vxa16u step16(Vxa16u v, Vxa16u in, Vxa16u k) {
  if constexpr (Erode) {
    v = in < v ? in : v;
    return k > v ? k : v;
  } else {
    v = in > v ? in : v;
    return k < v ? k : v;
  }
}

inline __m128i clamp16(__m128i v, __m128i lo, __m128i hi) {
  return _mm_min_epu16(_mm_max_epu16(v, lo), hi);
}

// Composes each lane's clamp with those of the lanes before it in the
// direction of travel (lower lanes forward, higher lanes backward).
template <bool Backward>
inline void compose(__m128i& lo, __m128i& hi) {
  const __m128i ones = _mm_set1_epi32(-1);
#define VXA_COMPOSE_STEP(bytes)                                                          \
  {                                                                                      \
    const __m128i plo = Backward ? _mm_srli_si128(lo, bytes) : _mm_slli_si128(lo, bytes); \
    const __m128i fill = Backward ? _mm_slli_si128(ones, 16 - (bytes))                   \
                                  : _mm_srli_si128(ones, 16 - (bytes));                  \
    const __m128i phi =                                                                  \
        _mm_or_si128(Backward ? _mm_srli_si128(hi, bytes) : _mm_slli_si128(hi, bytes), fill); \
    const __m128i nlo = clamp16(plo, lo, hi);                                            \
    hi = clamp16(phi, lo, hi);                                                           \
    lo = nlo;                                                                            \
  }
  VXA_COMPOSE_STEP(2)
  VXA_COMPOSE_STEP(4)
  VXA_COMPOSE_STEP(8)
#undef VXA_COMPOSE_STEP
}

// One scan of in into dst under mask; returns whether a dst element changed.
// in may be dst itself: every block is loaded before it is stored.
template <bool Erode, bool Backward, bool Detect>
bool scan16(const Vxa16u* in, const Vxa16u* mask, Vxa16u* dst, int len) {
  if (len < 1) return false;
  Vxa16u v = Backward ? in[len - 1] : in[0];
  bool changed = false;
  auto one = [&](int x) {
    v = step16<Erode>(v, in[x], mask[x]);
    if constexpr (Detect) changed |= v != dst[x];
    dst[x] = v;
  };
  if (len < 11) {
    if constexpr (Backward)
      for (int x = len - 1; x >= 0; --x) one(x);
    else
      for (int x = 0; x < len; ++x) one(x);
    return changed;
  }
  const int blocks = len / 8;
  __m128i vv = _mm_set1_epi16(short(v));
  __m128i same = _mm_set1_epi32(-1);
  for (int b = 0; b < blocks; ++b) {
    const int x = Backward ? len - 8 * (b + 1) : 8 * b;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
    __m128i lo, hi;
    if constexpr (Erode) {
      lo = k;
      hi = _mm_max_epu16(a, k);
    } else {
      lo = _mm_min_epu16(a, k);
      hi = k;
    }
    compose<Backward>(lo, hi);
    const __m128i r = clamp16(vv, lo, hi);
    if constexpr (Detect)
      same = _mm_and_si128(
          same, _mm_cmpeq_epi16(r, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), r);
    // The last lane in the direction of travel, in every lane.
    const __m128i last = Backward ? _mm_shufflelo_epi16(r, 0) : _mm_shufflehi_epi16(r, 0xFF);
    vv = Backward ? _mm_unpacklo_epi64(last, last) : _mm_unpackhi_epi64(last, last);
  }
  if constexpr (Detect) changed = _mm_movemask_epi8(same) != 0xFFFF;
  v = Vxa16u(_mm_extract_epi16(vv, 0));
  const int rest = len - 8 * blocks;
  if constexpr (Backward)
    for (int x = rest - 1; x >= 0; --x) one(x);
  else
    for (int x = len - rest; x < len; ++x) one(x);
  return changed;
}

template <bool Erode>
inline int rev(const Vxa16u* pMask, Vxa16u* pMarker, int len) {
  scan16<Erode, false, false>(pMarker, pMask, pMarker, len);
  return 0;
}

template <bool Erode, bool Backward>
inline unsigned checked(const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len,
                        Vxa8u* pChanged) {
  const bool ch = scan16<Erode, Backward, true>(pSrc, pMask, pMarker, len);
  *pChanged = ch;
  return ch;
}

}  // namespace
}  // namespace recon
VXA_NS_END

namespace r16 = vxa::VXA_PREFIX::recon;

#define VXA_ROWS16U(op, erode)                                                                 \
  extern "C" int VXA_LEVEL_NAME(own##op##ForwardRev02_16u_C1R)(const Vxa16u* pMask,            \
                                                               Vxa16u* pMarker, int len) {     \
    return r16::rev<erode>(pMask, pMarker, len);                                               \
  }                                                                                            \
  extern "C" unsigned VXA_LEVEL_NAME(own##op##ForwardCheckRev02_16u_C1R)(                      \
      const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {                        \
    return r16::checked<erode, false>(pMarker, pMask, pMarker, len, pChanged);                 \
  }                                                                                            \
  extern "C" unsigned VXA_LEVEL_NAME(own##op##ForwardCheck02_16u_C1R)(                         \
      const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {    \
    return r16::checked<erode, false>(pSrc, pMask, pMarker, len, pChanged);                    \
  }                                                                                            \
  extern "C" int VXA_LEVEL_NAME(own##op##BackwardCheck02_16u_C1R)(                             \
      const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {    \
    return int(r16::checked<erode, true>(pSrc, pMask, pMarker, len, pChanged));                \
  }

VXA_ROWS16U(Dilate, false)
VXA_ROWS16U(Erode, true)


#endif
