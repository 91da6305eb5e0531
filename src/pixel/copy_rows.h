// Row copy primitives shared by the image copies and border replication.
// Level header: everything sits in the level namespace.
#pragma once

#include <climits>

#include "pixel/simd.h"

VXA_NS_BEGIN
namespace px {

// Copies the pieces of n (each power of two from Max down to 1 whose bit is
// set in n) front to back; src and dst advance.
template <uint32_t Max>
inline void copy_pieces(const u8*& s, u8*& d, uint64_t n) {
  if constexpr (Max >= 64)
    if (n & 64) std::memcpy(d, s, 64), s += 64, d += 64;
  if constexpr (Max >= 32)
    if (n & 32) std::memcpy(d, s, 32), s += 32, d += 32;
  if constexpr (Max >= 16)
    if (n & 16) storeu(d, loadu(s)), s += 16, d += 16;
  if (n & 8) st<uint64_t>(d, ld<uint64_t>(s)), s += 8, d += 8;
  if (n & 4) st<uint32_t>(d, ld<uint32_t>(s)), s += 4, d += 4;
  if (n & 2) st<uint16_t>(d, ld<uint16_t>(s)), s += 2, d += 2;
  if (n & 1) *d++ = *s++;
}

// 64-byte blocks while at least 64 bytes remain: four loads, then four
// stores; the pointers and the count advance.
template <class Load, class Store>
inline void blocks64(const u8*& s, u8*& d, uint64_t& n, Load ldv, Store stv) {
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    const __m128i a = ldv(s), b = ldv(s + 16), c = ldv(s + 32), e = ldv(s + 48);
    stv(d, a);
    stv(d + 16, b);
    stv(d + 32, c);
    stv(d + 48, e);
  }
}
// 16 bytes as two 8-byte halves.
inline __m128i halves(const u8* p) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 8)));
}
inline __m128i load_aligned(const u8* p) { return load(p); }
inline __m128i load_unaligned(const u8* p) { return loadu(p); }
inline void store_aligned(u8* p, __m128i v) { store(p, v); }
inline void store_streaming(u8* p, __m128i v) { stream(p, v); }

#if VXA_LEVEL_ID == 4
// AVX members: the destination aligned to 32 bytes by one unaligned 32-byte
// head, then 64-byte blocks as two 32-byte loads and two aligned 32-byte
// stores. Needs at least 64 bytes.
inline void wide_blocks(const u8*& s, u8*& d, uint64_t& n) {
  if (!aligned(d, 32)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    const uint32_t adv = to_boundary(d, 32);
    s += adv;
    d += adv;
    n -= adv;
  }
  for (; n >= 128; n -= 128, s += 128, d += 128) {
    __m256i v[4];
    for (int k = 0; k < 4; ++k) v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32 * k));
    for (int k = 0; k < 4; ++k) _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32 * k), v[k]);
  }
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    _mm256_store_si256(reinterpret_cast<__m256i*>(d), a);
    _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32), b);
  }
}
#endif

// Rows of a region, with the merging rule: contiguous rows (both steps equal
// to the row length, compared in 64 bits) become one row when the whole
// region fits one 32-bit length. All byte counts are formed in 64 bits.
struct Region {
  uint64_t rowBytes;
  int64_t height;
  uint64_t total;  // bytes of the whole region
};
inline Region merge_rows(int64_t rowBytes, int64_t height, int32_t srcStep, int32_t dstStep) {
  const uint64_t total = uint64_t(rowBytes) * uint64_t(height);
  if (int64_t(srcStep) == rowBytes && int64_t(dstStep) == rowBytes && total <= UINT32_MAX)
    return {total, 1, total};
  return {uint64_t(rowBytes), height, total};
}

// The row copier: an unaligned head that aligns the destination, 64-byte
// blocks into aligned (or, streaming, non-temporal) stores, then a tail of
// 8-byte and smaller pieces.
// fence: end a streaming row with a store fence (a caller that streams many
// rows can fence once after the last).
inline void row_copy(const u8* s, u8* d, uint64_t n, bool streaming, bool fence = true) {
#if VXA_LEVEL_ID == 4
  if (n >= 64 && !streaming) {
    wide_blocks(s, d, n);
    for (; n >= 8; n -= 8, s += 8, d += 8) st<uint64_t>(d, ld<uint64_t>(s));
    copy_pieces<4>(s, d, n);
    return;
  }
#endif
  if (n >= 64) {
    if (!aligned(d, 16)) {
      storeu(d, loadu(s));
      const uint32_t adv = to_boundary(d, 16);
      s += adv;
      d += adv;
      n -= adv;
    }
    if (n >= 64) {
      if (streaming) {
        blocks64(s, d, n, load_unaligned, store_streaming);
        if (fence) _mm_sfence();
      } else if (aligned(s, 16)) {
        blocks64(s, d, n, load_aligned, store_aligned);
      } else if (aligned(s, 8)) {
        blocks64(s, d, n, halves, store_aligned);
      } else {
        blocks64(s, d, n, load_unaligned, store_aligned);
      }
    }
  }
  for (; n >= 8; n -= 8, s += 8, d += 8) st<uint64_t>(d, ld<uint64_t>(s));
  copy_pieces<4>(s, d, n);
}

#if VXA_LEVEL_ID >= 1
// 64-byte blocks of aligned stores from a source 4, 8 or 12 bytes past a
// 16-byte boundary: aligned loads merged by a byte shift. Needs at least 80
// bytes, and keeps 16 in reserve so that no load reaches past the row.
template <int O>
inline void shifted_blocks(const u8*& s, u8*& d, uint64_t& n) {
  const u8* sa = s - O;  // aligned, and inside the row after the unaligned first vector
  __m128i prev = load(sa);
  for (; n >= 80; n -= 64, s += 64, sa += 64, d += 64) {
    const __m128i a = load(sa + 16), b = load(sa + 32), c = load(sa + 48), e = load(sa + 64);
    store(d, _mm_alignr_epi8(a, prev, O));
    store(d + 16, _mm_alignr_epi8(b, a, O));
    store(d + 32, _mm_alignr_epi8(c, b, O));
    store(d + 48, _mm_alignr_epi8(e, c, O));
    prev = e;
  }
}

// Forward copy of a row of 64 bytes or more into aligned 16-byte stores:
// aligned, byte-shift-merged or unaligned loads by the source alignment.
inline void forward_copy(const u8* s, u8* d, uint64_t n) {
#if VXA_LEVEL_ID == 4
  wide_blocks(s, d, n);
  copy_pieces<32>(s, d, n);
  return;
#endif
  if (!aligned(d, 16)) {
    storeu(d, loadu(s));
    const uint32_t adv = to_boundary(d, 16);
    s += adv;
    d += adv;
    n -= adv;
  }
  if (aligned(s, 16)) {
    blocks64(s, d, n, load_aligned, store_aligned);
  } else {
    const uint32_t o = uint32_t(addr(s) & 15);
    if (o % 4 == 0 && n >= 96) {
      store(d, loadu(s));
      s += 16;
      d += 16;
      n -= 16;
      if (o == 4) shifted_blocks<4>(s, d, n);
      else if (o == 8) shifted_blocks<8>(s, d, n);
      else shifted_blocks<12>(s, d, n);
    }
    blocks64(s, d, n, load_unaligned, store_aligned);
  }
  copy_pieces<32>(s, d, n);
}
#endif

}  // namespace px
VXA_NS_END
