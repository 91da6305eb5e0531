// Line medians of 3 or 5 taps: one template for the horizontal and the
// vertical kernels of every type and layout.
//
// Every result element is the median of the elements at cursor + j * stride
// bytes, j = 0 .. taps - 1, where the cursor sits on the first tap of the
// element's window: one neighbour distance (horizontal) or one source row
// (vertical) per tap. A row of n elements is therefore one independent run,
// whatever the channels: the neighbour distance keeps every lane's operands
// in its own channel.
//
// A run is an alignment head that brings the destination to 16 bytes where
// the address allows, whole blocks (two vectors for 3 taps, one for 5), and a
// halving tail. Head and tail use loads and stores of exactly their own
// bytes (8, 4, 2, 1), so nothing before the first tap of the first element or
// after the last tap of the last element is read, and nothing outside the
// run is written. The networks are branch-free element-wise minimum and
// maximum; 16u orders its values through the unsigned bias (XOR 0x8000 and
// signed operations), so every level computes the same results.
#pragma once

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace median_line {

// Element order of a type: minimum and maximum, and the map of loaded values
// onto an order the operations have.
template <class T>
struct Order;
template <>
struct Order<uint8_t> {
  static __m128i lo(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i hi(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  static __m128i bias(__m128i a) { return a; }
};
template <>
struct Order<int16_t> {
  static __m128i lo(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
  static __m128i hi(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
  static __m128i bias(__m128i a) { return a; }
};
// XOR 0x8000 maps 0..65535 onto -32768..32767 in the same order.
template <>
struct Order<uint16_t> {
  static __m128i lo(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
  static __m128i hi(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
  static __m128i bias(__m128i a) { return _mm_xor_si128(a, _mm_set1_epi16(int16_t(0x8000))); }
};

// Median of three: compare-exchange a and b, then c raised to the smaller and
// lowered to the larger.
template <class O>
inline __m128i med3(__m128i a, __m128i b, __m128i c) {
  return O::lo(O::hi(c, O::lo(a, b)), O::hi(a, b));
}

// Median of five: p and q are the two middle values of u, v, w, x (the larger
// pair minimum and the smaller pair maximum); the median of all five is the
// median of z, p and q.
template <class O>
inline __m128i med5(__m128i u, __m128i v, __m128i w, __m128i x, __m128i z) {
  const __m128i p = O::hi(O::lo(u, v), O::lo(w, x));
  const __m128i q = O::lo(O::hi(u, v), O::hi(w, x));
  return med3<O>(z, p, q);
}

// Loads and stores of exactly N bytes at any address.
template <int N>
inline __m128i load(const uint8_t* p) {
  if constexpr (N == 16) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (N == 8) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
  } else if constexpr (N == 4) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  } else if constexpr (N == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return _mm_cvtsi32_si128(v);
  } else {
    return _mm_cvtsi32_si128(*p);
  }
}
template <int N>
inline void store(uint8_t* p, __m128i v) {
  if constexpr (N == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
  } else if constexpr (N == 8) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  } else if constexpr (N == 4) {
    const int32_t x = _mm_cvtsi128_si32(v);
    std::memcpy(p, &x, 4);
  } else if constexpr (N == 2) {
    const uint16_t x = uint16_t(_mm_cvtsi128_si32(v));
    std::memcpy(p, &x, 2);
  } else {
    *p = uint8_t(_mm_cvtsi128_si32(v));
  }
}

// What a run computes: element type, tap count, and whether channel 4 of
// every four-element pixel keeps the destination's value.
template <class T, int Taps, bool KeepFourth>
struct Line {
  using O = Order<T>;
  static_assert(Taps == 3 || Taps == 5);

  // All bits of channel 4 of every pixel that starts at lane 0.
  static __m128i fourth() {
    if constexpr (sizeof(T) == 1) return _mm_set1_epi32(int32_t(0xFF000000u));
    else return _mm_set1_epi64x(int64_t(0xFFFF000000000000ull));
  }

  // N bytes of results at d; operands N bytes each at s + j * stride. With
  // KeepFourth, d is at the start of a pixel.
  template <int N>
  static inline void step(const uint8_t* s, ptrdiff_t stride, uint8_t* d) {
    __m128i r;
    if constexpr (Taps == 3) {
      r = med3<O>(O::bias(load<N>(s)), O::bias(load<N>(s + stride)), O::bias(load<N>(s + 2 * stride)));
    } else {
      r = med5<O>(O::bias(load<N>(s)), O::bias(load<N>(s + stride)), O::bias(load<N>(s + 2 * stride)),
                  O::bias(load<N>(s + 3 * stride)), O::bias(load<N>(s + 4 * stride)));
    }
    r = O::bias(r);
    if constexpr (KeepFourth) {
      const __m128i m = fourth();
      r = _mm_or_si128(_mm_andnot_si128(m, r), _mm_and_si128(m, load<N>(d)));
    }
    store<N>(d, r);
  }

  // The bytes of fewer than 32, in falling powers of two. Each piece is a
  // whole number of elements, and of pixels with KeepFourth, because the
  // counts handed in are.
  static inline void pieces(const uint8_t*& s, ptrdiff_t stride, uint8_t*& d, ptrdiff_t bytes) {
    if (bytes & 16) step<16>(s, stride, d), s += 16, d += 16;
    if (bytes & 8) step<8>(s, stride, d), s += 8, d += 8;
    if (bytes & 4) step<4>(s, stride, d), s += 4, d += 4;
    if (bytes & 2) step<2>(s, stride, d), s += 2, d += 2;
    if (bytes & 1) step<1>(s, stride, d), s += 1, d += 1;
  }

  // One run of `bytes` bytes of results (a whole number of pixels of
  // pixelBytes); s is the first tap of the first result.
  static void run(const uint8_t* s, ptrdiff_t stride, uint8_t* d, ptrdiff_t bytes, int pixelBytes) {
    // Head: whole pixels up to the next 16-byte boundary, as far as the
    // address's low bits (those below a pixel) allow.
    const uintptr_t low = reinterpret_cast<uintptr_t>(d) & 15 & ~uintptr_t(pixelBytes - 1);
    ptrdiff_t head = ptrdiff_t((16 - low) & 15) / pixelBytes * pixelBytes;
    if (head > bytes) head = bytes;
    pieces(s, stride, d, head);
    bytes -= head;
    constexpr ptrdiff_t kBlock = Taps == 3 ? 32 : 16;
    for (; bytes >= kBlock; bytes -= kBlock, s += kBlock, d += kBlock) {
      step<16>(s, stride, d);
      if constexpr (kBlock == 32) step<16>(s + 16, stride, d + 16);
    }
    pieces(s, stride, d, bytes);
  }
};

// The upper halves of the vector registers are clean when an AVX-level
// kernel returns.
inline void leave() {
#if VXA_LEVEL_ID == 4
  _mm256_zeroupper();
#endif
}

// Horizontal kernel: `ch` elements per pixel, all of them filtered (or the
// first three with KeepFourth); pSrc under the centre of the first window.
template <class T, int Taps, bool KeepFourth>
void horizontal(const void* pSrc, int srcStep, void* pDst, int dstStep, int width, int height, int ch) {
  const ptrdiff_t dist = ptrdiff_t(ch) * ptrdiff_t(sizeof(T));
  const ptrdiff_t bytes = ptrdiff_t(width) * dist;
  const uint8_t* s = static_cast<const uint8_t*>(pSrc) - (Taps / 2) * dist;
  uint8_t* d = static_cast<uint8_t*>(pDst);
  const int pixelBytes = ch == 4 ? int(dist) : int(sizeof(T));
  for (int y = 0; y < height; ++y, s += srcStep, d += dstStep)
    Line<T, Taps, KeepFourth>::run(s, dist, d, bytes, pixelBytes);
  leave();
}

// Vertical kernel: `ch` is 1 (one channel) or 4 (channel 4 keeps the
// destination's value); the taps are whole source rows apart.
template <class T, int Taps, bool KeepFourth>
void vertical(const void* pSrc, int srcStep, void* pDst, int dstStep, int width, int height, int ch) {
  const ptrdiff_t bytes = ptrdiff_t(width) * ch * ptrdiff_t(sizeof(T));
  const ptrdiff_t stride = srcStep;
  const uint8_t* s = static_cast<const uint8_t*>(pSrc) - (Taps / 2) * stride;
  uint8_t* d = static_cast<uint8_t*>(pDst);
  const int pixelBytes = ch * int(sizeof(T));
  for (int y = 0; y < height; ++y, s += stride, d += dstStep)
    Line<T, Taps, KeepFourth>::run(s, stride, d, bytes, pixelBytes);
  leave();
}

}  // namespace median_line
VXA_NS_END
