// Shared row walk and row loops of the multiply.
#pragma once

#include <cstdint>

#include "common/bands.h"
#include "common/checks.h"
#include "common/level.h"
#include "core/cpu.h"
#include "pixel/copy_rows.h"
#include "pixel/simd.h"

VXA_NS_BEGIN

// Walks one row of len elements: rows shorter than `threshold` element by
// element; otherwise a scalar head brings the destination to an `alignBytes`
// boundary (when its address is a multiple of the element size, else there is
// no head), then whole blocks of `Block` elements (two per step while they
// last), then a scalar tail. Elements are read and written at any address
// (16-bit and float images may start at odd addresses). Every block reads its
// sources before it stores, so a destination equal to a source row gives the
// same result.
template <int Block, class T, class U, class Scalar, class Vec>
inline void walk_row(const T* a, const T* b, U* d, int len, int threshold, unsigned alignBytes,
                     Scalar&& scalar, Vec&& block) {
  int i = 0;
  if (len >= threshold) {
    const unsigned mis = unsigned(reinterpret_cast<uintptr_t>(d) % alignBytes);
    if (mis != 0 && mis % sizeof(U) == 0) {
      const int head = int((alignBytes - mis) / sizeof(U));
      for (; i < head; ++i) px::st(d + i, U(scalar(px::ld<T>(a + i), px::ld<T>(b + i))));
    }
    for (; i + 2 * Block <= len; i += 2 * Block) {
      block(a + i, b + i, d + i);
      block(a + i + Block, b + i + Block, d + i + Block);
    }
    for (; i + Block <= len; i += Block) block(a + i, b + i, d + i);
  }
  for (; i < len; ++i) px::st(d + i, U(scalar(px::ld<T>(a + i), px::ld<T>(b + i))));
}

// Calls row(s1, s2, d) for every row of the region, on the calling thread.
// fence: the rows wrote with non-temporal stores, which are fenced after the
// last row.
template <class T, class Row>
inline void rows_serial(const T* s1, int st1, const T* s2, int st2, T* d, int std_, int height,
                        Row&& row, bool fence = false) {
  for (int y = 0; y < height; ++y) row(row_ptr(s1, y, st1), row_ptr(s2, y, st2), row_ptr(d, y, std_));
  if (fence) _mm_sfence();
}

// The same over row bands of a parallel region with the library thread count
// (each thread fences its own band).
template <class T, class Row>
inline void rows_threaded(const T* s1, int st1, const T* s2, int st2, T* d, int std_, int height,
                          Row&& row, bool fence = false) {
  for_row_bands(height, vxa::core::ownGetNumThreads(), [&](int y0, int y1, int, int) {
    for (int y = y0; y < y1; ++y)
      row(row_ptr(s1, y, st1), row_ptr(s2, y, st2), row_ptr(d, y, std_));
    if (fence) _mm_sfence();
  });
}

// row(a, b, o, n) over a row of len elements in pieces of 4 KiB, each
// computed into a buffer that stays in the first-level cache and then
// copied out with non-temporal stores (unfenced: the row walks fence). The
// kernel sees other addresses than the destination's, so its head and its
// blocks fall differently, but every element is computed alone: the results
// are the same. A destination equal to a source row is read piece by piece
// before the piece is written.
template <class T, class U, class Row>
inline void streamed_row(const T* a, const T* b, U* d, int len, Row&& row) {
  constexpr int kPiece = int(4096 / sizeof(U));
  alignas(64) U piece[kPiece];
  for (int i = 0; i < len; i += kPiece) {
    const int n = len - i < kPiece ? len - i : kPiece;
    row(a + i, b + i, piece, n);
    px::row_copy(reinterpret_cast<const px::u8*>(piece), reinterpret_cast<px::u8*>(d + i),
                 uint64_t(n) * sizeof(U), true, false);
  }
}

VXA_NS_END
