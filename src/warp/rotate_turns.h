// Quarter- and half-turn copies of pixel blocks. Pixels are moved whole
// (AC4: the first three elements), never looked at, so one element width
// serves every type of that width. Steps are 64-bit inside, so that the
// negated step of a 270-degree turn cannot overflow.
//
// One-channel quarter turns move square tiles through the SSE2 unpack
// transposes (8 x 8 bytes or 16-bit elements, 4 x 4 32-bit, 2 x 2 64-bit):
// a tile reads T consecutive pixels of T source rows, all of them pixels
// of the block, and writes T pixels of T destination rows. A tile of a
// turn that walks the source columns backwards (dir -1) is loaded from its
// lowest address and its transposed rows are stored in reverse order, so
// no element is reversed. Everything else is copied pixel by pixel.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "common/level.h"

VXA_NS_BEGIN
namespace rot {

// Internal shape of every table entry; the planar entries take arrays of
// plane pointers in pSrc and pDst.
using TurnFn = int (*)(const void* pSrc, void* pDst, int rows, int cols, int64_t srcStep,
                       int64_t dstStep, int dir);

template <int E, int Ch, bool Alpha>
struct Px {
  static constexpr int64_t kSize = int64_t(E) * Ch;
  static constexpr size_t kCopy = Alpha ? size_t(3 * E) : size_t(E * Ch);
};

template <int E, int Ch, bool Alpha>
inline void copy_px(uint8_t* d, const uint8_t* s) {
  std::memcpy(d, s, Px<E, Ch, Alpha>::kCopy);
}

// Tile side of the one-channel transposes.
template <int E>
inline constexpr int kTile = E <= 2 ? 8 : (E == 4 ? 4 : 2);

inline void store_rows(uint8_t* dst, int64_t dStep, int first, int sign, int k, __m128i v,
                       bool half) {
  uint8_t* d = dst + int64_t(first + sign * k) * dStep;
  if (half) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), v);
  } else {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v);
  }
}

// One tile: s points at pixel 0 of source row 0 of the tile (its lowest
// address), the tile's source rows srcStep apart; transposed row k goes to
// destination row first + sign * k, T pixels from d.
template <int E>
inline void tile(const uint8_t* s, int64_t sStep, uint8_t* d, int64_t dStep, int sign) {
  auto ld64 = [&](int i) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s + i * sStep)); };
  auto ld128 = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * sStep)); };
  const int first = sign > 0 ? 0 : kTile<E> - 1;
  if constexpr (E == 1) {
    const __m128i b0 = _mm_unpacklo_epi8(ld64(0), ld64(1)), b1 = _mm_unpacklo_epi8(ld64(2), ld64(3));
    const __m128i b2 = _mm_unpacklo_epi8(ld64(4), ld64(5)), b3 = _mm_unpacklo_epi8(ld64(6), ld64(7));
    const __m128i c0 = _mm_unpacklo_epi16(b0, b1), c1 = _mm_unpackhi_epi16(b0, b1);
    const __m128i c2 = _mm_unpacklo_epi16(b2, b3), c3 = _mm_unpackhi_epi16(b2, b3);
    const __m128i r[4] = {_mm_unpacklo_epi32(c0, c2), _mm_unpackhi_epi32(c0, c2),
                          _mm_unpacklo_epi32(c1, c3), _mm_unpackhi_epi32(c1, c3)};
    for (int q = 0; q < 4; ++q) {
      store_rows(d, dStep, first, sign, 2 * q, r[q], true);
      store_rows(d, dStep, first, sign, 2 * q + 1, _mm_unpackhi_epi64(r[q], r[q]), true);
    }
  } else if constexpr (E == 2) {
    __m128i b[8], c[8];
    for (int i = 0; i < 4; ++i) {
      const __m128i x = ld128(2 * i), y = ld128(2 * i + 1);
      b[2 * i] = _mm_unpacklo_epi16(x, y);
      b[2 * i + 1] = _mm_unpackhi_epi16(x, y);
    }
    // c[0..3]: pixels 0-1, 2-3, 4-5, 6-7 of rows 0-3; c[4..7] of rows 4-7.
    for (int h = 0; h < 2; ++h) {
      c[4 * h + 0] = _mm_unpacklo_epi32(b[4 * h + 0], b[4 * h + 2]);
      c[4 * h + 1] = _mm_unpackhi_epi32(b[4 * h + 0], b[4 * h + 2]);
      c[4 * h + 2] = _mm_unpacklo_epi32(b[4 * h + 1], b[4 * h + 3]);
      c[4 * h + 3] = _mm_unpackhi_epi32(b[4 * h + 1], b[4 * h + 3]);
    }
    for (int q = 0; q < 4; ++q) {
      store_rows(d, dStep, first, sign, 2 * q, _mm_unpacklo_epi64(c[q], c[q + 4]), false);
      store_rows(d, dStep, first, sign, 2 * q + 1, _mm_unpackhi_epi64(c[q], c[q + 4]), false);
    }
  } else if constexpr (E == 4) {
    const __m128i b0 = _mm_unpacklo_epi32(ld128(0), ld128(1)), b1 = _mm_unpackhi_epi32(ld128(0), ld128(1));
    const __m128i b2 = _mm_unpacklo_epi32(ld128(2), ld128(3)), b3 = _mm_unpackhi_epi32(ld128(2), ld128(3));
    store_rows(d, dStep, first, sign, 0, _mm_unpacklo_epi64(b0, b2), false);
    store_rows(d, dStep, first, sign, 1, _mm_unpackhi_epi64(b0, b2), false);
    store_rows(d, dStep, first, sign, 2, _mm_unpacklo_epi64(b1, b3), false);
    store_rows(d, dStep, first, sign, 3, _mm_unpackhi_epi64(b1, b3), false);
  } else {
    const __m128i x = ld128(0), y = ld128(1);
    store_rows(d, dStep, first, sign, 0, _mm_unpacklo_epi64(x, y), false);
    store_rows(d, dStep, first, sign, 1, _mm_unpackhi_epi64(x, y), false);
  }
}

// Strip kernel: destination pixel (c, r) of the rows x n block takes the
// source pixel at src + c * srcStep + r * dir * pixel size.
template <int E, int Ch, bool Alpha>
void block90(const uint8_t* src, uint8_t* dst, int rows, int n, int64_t sStep, int64_t dStep,
             int dir) {
  constexpr int64_t P = Px<E, Ch, Alpha>::kSize;
  const int64_t rStep = dir * P;
  int r = 0;
  if constexpr (Ch == 1) {
    constexpr int T = kTile<E>;
    for (; (dir == 1 || dir == -1) && r + T <= rows; r += T) {
      // Lowest-addressed pixel of each source row of the tile.
      const int64_t low = dir > 0 ? int64_t(r) * P : -int64_t(r + T - 1) * P;
      int c = 0;
      for (; c + T <= n; c += T)
        tile<E>(src + int64_t(c) * sStep + low, sStep, dst + int64_t(r) * dStep + c * P, dStep,
                dir > 0 ? 1 : -1);
      for (; c < n; ++c)
        for (int k = r; k < r + T; ++k)
          copy_px<E, Ch, Alpha>(dst + int64_t(k) * dStep + c * P, src + int64_t(c) * sStep + k * rStep);
    }
  }
  for (; r < rows; ++r) {
    const uint8_t* s = src + int64_t(r) * rStep;
    uint8_t* d = dst + int64_t(r) * dStep;
    for (int c = 0; c < n; ++c) copy_px<E, Ch, Alpha>(d + c * P, s + int64_t(c) * sStep);
  }
}

template <int E, int Ch, bool Alpha>
int turn90(const void* pSrc, void* pDst, int rows, int cols, int64_t sStep, int64_t dStep, int dir) {
  constexpr int S = Ch == 1 ? 32 : 16;
  constexpr int64_t P = Px<E, Ch, Alpha>::kSize;
  const uint8_t* src = static_cast<const uint8_t*>(pSrc);
  uint8_t* dst = static_cast<uint8_t*>(pDst);
  int done = 0;
  for (; done + S <= cols; done += S)
    block90<E, Ch, Alpha>(src + int64_t(done) * sStep, dst + done * P, rows, S, sStep, dStep, dir);
  if (done < cols)
    block90<E, Ch, Alpha>(src + int64_t(done) * sStep, dst + done * P, rows, cols - done, sStep,
                          dStep, dir);
  return rows;
}

// Reverses the elements of one 16-byte vector of E-byte elements (E >= 2).
template <int E>
inline __m128i reverse(__m128i v) {
  if constexpr (E == 2) {
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
  } else if constexpr (E == 4) {
    return _mm_shuffle_epi32(v, 0x1B);
  } else {
    return _mm_shuffle_epi32(v, 0x4E);
  }
}

// Destination pixel (c, r) takes the source pixel at src - r * srcStep - c
// * pixel size.
template <int E, int Ch, bool Alpha>
int turn180(const void* pSrc, void* pDst, int rows, int cols, int64_t sStep, int64_t dStep, int) {
  if (rows < 1) return 0;
  constexpr int64_t P = Px<E, Ch, Alpha>::kSize;
  for (int r = 0; r < rows; ++r) {
    const uint8_t* s = static_cast<const uint8_t*>(pSrc) - int64_t(r) * sStep;
    uint8_t* d = static_cast<uint8_t*>(pDst) + int64_t(r) * dStep;
    int c = 0;
    if constexpr (Ch == 1 && E == 1) {
      for (; c + 8 <= cols; c += 8) {
        uint64_t v;
        std::memcpy(&v, s - (c + 7), 8);
        v = __builtin_bswap64(v);
        std::memcpy(d + c, &v, 8);
      }
    } else if constexpr (Ch == 1) {
      constexpr int V = 16 / E;
      for (; c + V <= cols; c += V) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s - int64_t(c + V - 1) * E));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + int64_t(c) * E), reverse<E>(v));
      }
    }
    for (; c < cols; ++c) copy_px<E, Ch, Alpha>(d + c * P, s - c * P);
  }
  return rows;
}

// Planar layouts: the one-channel kernel plane by plane.
template <int E, int Planes, bool Quarter>
int planes(const void* pSrc, void* pDst, int rows, int cols, int64_t sStep, int64_t dStep, int dir) {
  const void* const* s = static_cast<const void* const*>(pSrc);
  void* const* d = static_cast<void* const*>(pDst);
  int r = 0;
  for (int p = 0; p < Planes; ++p)
    r = Quarter ? turn90<E, 1, false>(s[p], d[p], rows, cols, sStep, dStep, dir)
                : turn180<E, 1, false>(s[p], d[p], rows, cols, sStep, dStep, dir);
  return r;
}

// The two tables, index layout + 6 * element kind (kinds: 8-, 32-, 16-,
// 64-bit elements; layouts C1, C3, AC4, P3, C4, P4).
#define VXA_ROT_ROW(E, Q, T)                                                                   \
  &T<E, 1, false>, &T<E, 3, false>, &T<E, 4, true>, &planes<E, 3, Q>, &T<E, 4, false>,         \
      &planes<E, 4, Q>
inline constexpr TurnFn kQuarter[24] = {VXA_ROT_ROW(1, true, turn90), VXA_ROT_ROW(4, true, turn90),
                                        VXA_ROT_ROW(2, true, turn90), VXA_ROT_ROW(8, true, turn90)};
inline constexpr TurnFn kHalf[24] = {VXA_ROT_ROW(1, false, turn180), VXA_ROT_ROW(4, false, turn180),
                                     VXA_ROT_ROW(2, false, turn180), VXA_ROT_ROW(8, false, turn180)};
#undef VXA_ROT_ROW

}  // namespace rot
VXA_NS_END
