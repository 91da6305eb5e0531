// Vector form of the clamped running maximum (dilation) or minimum (erosion)
// along one row of unsigned 8-bit or 16-bit elements.
//
// One step maps the carried value v to min(max(v, in), mask) (dilation) or
// max(min(v, in), mask) (erosion). Either is a clamp of v to [lo, hi]:
// dilation lo = min(in, mask), hi = mask; erosion lo = mask, hi = max(in, mask).
// Clamps compose into clamps, so a block of steps is folded into one clamp per
// lane by a log-depth prefix (lane j holds the steps up to j in the direction
// of travel), and only the final clamp of the carried value lies on the chain
// from one block to the next. The result equals the element-by-element
// recurrence exactly.
#pragma once

#include <emmintrin.h>
#if defined(__SSE4_1__)
#include <smmintrin.h>
#endif

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace recon {

template <class T>
struct Lanes;

template <>
struct Lanes<uint8_t> {
  static constexpr int n = 16;
  static constexpr int scalarBelow = 16;
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi8(a, b); }
  static __m128i splat(uint8_t v) { return _mm_set1_epi8(char(v)); }
  // Every lane set to the last lane in the direction of travel.
  template <bool Backward>
  static __m128i last(__m128i r) {
    if constexpr (Backward) {
      const __m128i w = _mm_shufflelo_epi16(_mm_unpacklo_epi8(r, r), 0);
      return _mm_unpacklo_epi64(w, w);
    } else {
      const __m128i w = _mm_shufflehi_epi16(_mm_unpackhi_epi8(r, r), 0xFF);
      return _mm_unpackhi_epi64(w, w);
    }
  }
};

#if defined(__SSE4_1__)
template <>
struct Lanes<uint16_t> {
  static constexpr int n = 8;
  static constexpr int scalarBelow = 11;
  static __m128i max(__m128i a, __m128i b) { return _mm_max_epu16(a, b); }
  static __m128i min(__m128i a, __m128i b) { return _mm_min_epu16(a, b); }
  static __m128i eq(__m128i a, __m128i b) { return _mm_cmpeq_epi16(a, b); }
  static __m128i splat(uint16_t v) { return _mm_set1_epi16(short(v)); }
  template <bool Backward>
  static __m128i last(__m128i r) {
    if constexpr (Backward) {
      const __m128i w = _mm_shufflelo_epi16(r, 0);
      return _mm_unpacklo_epi64(w, w);
    } else {
      const __m128i w = _mm_shufflehi_epi16(r, 0xFF);
      return _mm_unpackhi_epi64(w, w);
    }
  }
};
#endif

template <bool Erode, class T>
inline T clamp_step(T v, T in, T k) {
  if constexpr (Erode) {
    v = in < v ? in : v;
    return k > v ? k : v;
  } else {
    v = in > v ? in : v;
    return k < v ? k : v;
  }
}

// Lanes shifted by `bytes` towards the direction of travel, the vacated lanes
// filled with `fill`'s bytes.
template <bool Backward, int Bytes>
inline __m128i shift_in(__m128i x, __m128i fill) {
  if constexpr (Backward)
    return _mm_or_si128(_mm_srli_si128(x, Bytes), _mm_slli_si128(fill, 16 - Bytes));
  else
    return _mm_or_si128(_mm_slli_si128(x, Bytes), _mm_srli_si128(fill, 16 - Bytes));
}

template <class L, bool Backward, int Bytes>
inline void compose_step(__m128i& lo, __m128i& hi) {
  // Lanes before the start of the block compose with the identity clamp
  // [0, all ones].
  const __m128i plo = shift_in<Backward, Bytes>(lo, _mm_setzero_si128());
  const __m128i phi = shift_in<Backward, Bytes>(hi, _mm_set1_epi32(-1));
  const __m128i nlo = L::min(L::max(plo, lo), hi);
  hi = L::min(L::max(phi, lo), hi);
  lo = nlo;
}

template <class L, bool Backward>
inline void compose(__m128i& lo, __m128i& hi) {
  if constexpr (L::n == 16) compose_step<L, Backward, 1>(lo, hi);
  compose_step<L, Backward, 2>(lo, hi);
  compose_step<L, Backward, 4>(lo, hi);
  compose_step<L, Backward, 8>(lo, hi);
}

// One scan of `in` into dst under mask; returns whether a dst element changed.
// in may be dst itself: every block is loaded before it is stored.
template <bool Erode, bool Backward, bool Detect, class T>
bool clamp_scan(const T* in, const T* mask, T* dst, int len) {
  using L = Lanes<T>;
  if (len < 1) return false;
  // Rows may start at any byte address (odd ones for 16u).
  T v = Backward ? get(in, len - 1) : get(in, 0);
  bool changed = false;
  auto one = [&](int x) {
    v = clamp_step<Erode>(v, get(in, x), get(mask, x));
    if constexpr (Detect) changed |= v != get(dst, x);
    put(dst, x, v);
  };
  if (len < L::scalarBelow) {
    if constexpr (Backward)
      for (int x = len - 1; x >= 0; --x) one(x);
    else
      for (int x = 0; x < len; ++x) one(x);
    return changed;
  }
  const int blocks = len / L::n;
  __m128i vv = L::splat(v);
  __m128i same = _mm_set1_epi32(-1);
  for (int b = 0; b < blocks; ++b) {
    const int x = Backward ? len - L::n * (b + 1) : L::n * b;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + x));
    __m128i lo = Erode ? k : L::min(a, k);
    __m128i hi = Erode ? L::max(a, k) : k;
    compose<L, Backward>(lo, hi);
    const __m128i r = L::min(L::max(vv, lo), hi);
    if constexpr (Detect)
      same = _mm_and_si128(
          same, L::eq(r, _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), r);
    vv = L::template last<Backward>(r);
  }
  if constexpr (Detect) changed = _mm_movemask_epi8(same) != 0xFFFF;
  v = T(_mm_cvtsi128_si32(vv));
  const int rest = len - L::n * blocks;
  if constexpr (Backward)
    for (int x = rest - 1; x >= 0; --x) one(x);
  else
    for (int x = len - rest; x < len; ++x) one(x);
  return changed;
}

}  // namespace recon
VXA_NS_END
