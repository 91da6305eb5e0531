// The order in which the warp rows visit the destination.
//
// Walking the destination row by row makes a rotated or sheared map walk the
// source along a slanted line: one destination row of a 30-degree rotation
// crosses half as many source rows as it has pixels, each row on its own
// cache lines and, in a large image, its own 4 KiB page. The next
// destination row comes back to nearly the same lines and pages, but only
// after all of them: on a 3840-pixel row that is some 2000 source rows, about
// 4000 pages with the cell's second row, more than the TLB holds, so every
// few pixels cost a page walk. Such maps are walked in tiles instead: bands
// of kBandRows destination rows and, within a band, tiles of tile_cols()
// columns, every row of the band taking its pixels of one tile before the
// next row does. A row's piece of a tile then crosses about 512 source rows,
// and the band's next row finds them again in the caches and the TLB. (Much
// shorter pieces measured slower again on this family's kernels: the walk
// along one row should stay long.)
//
// The order changes, the values do not: every row keeps its own source point
// from one tile to the next (the point is carried on by the same additions,
// in the same order, as in the row-by-row walk), and a row's pieces start at
// multiples of the kernel's group of G pixels from the row's first column,
// so a kernel that handles pixels in groups forms the same groups.
#pragma once

#include <cstdint>

#include "common/level.h"

VXA_NS_BEGIN
namespace warp_tiles {

constexpr int kBandRows = 256;

// The destination columns of a tile for a map that crosses |i3| source rows
// per destination pixel (i3 the row step of the map along a destination
// row): about 512 source rows per row piece, in whole groups of 64 columns,
// no fewer than 256 columns; 0 when a row span of `width` pixels crosses so
// few source rows that the plain row order serves (up to about 1100, the
// rows' pages still fit the TLB and the row order measured as fast or
// faster: a 30-degree rotation of a 1080p image, a slight rotation of any).
inline int64_t tile_cols(const double* c, int64_t width) {
  const double a = c[3] < 0 ? 0 - c[3] : c[3];
  if (!(a * double(width) > 1100.0)) return 0;
  const double cols = 512.0 / a;
  return cols < 256.0 ? 256 : int64_t(cols) / 64 * 64;
}

// Walks rows yBegin..yEnd with their column ranges xr (pairs, inclusive)
// for the destination-to-source map c. begin(state, k, xb, bx, by) sets up
// the state of row k (0 for yBegin) with its first column xb and its row base
// (bx, by) = (yBegin + k) (c1, c4) + (c2, c5), the base carried by one
// addition per row; it is called for non-empty rows only, in row order.
// run(state, k, x0, x1) then produces columns x0..x1 of row k, continuing
// from the state; the pieces of a row come in column order, each but the
// last a multiple of G pixels long. Inlined into every kernel (with its calls
// of begin and run), so that the kernels' points and constants stay in
// registers.
template <int G, class State, class Begin, class Run>
[[gnu::always_inline]] inline void walk(int yBegin, int yEnd, const int32_t* xr, const double* c, Begin&& begin,
                                        Run&& run) {
  if (int64_t(yEnd) - int64_t(yBegin) < 0) return;
  const double c1 = c[1], c2 = c[2], c4 = c[4], c5 = c[5];
  const double yb = double(yBegin);
  double bx = yb * c1 + c2, by = yb * c4 + c5;
  const int64_t rows = int64_t(yEnd) - int64_t(yBegin) + 1;
  // The widest span of the call decides the order, once for all rows.
  int64_t widest = 0;
  for (int64_t k = 0; k < rows; ++k) {
    const int64_t n = int64_t(xr[2 * k + 1]) - int64_t(xr[2 * k]) + 1;
    if (n > widest) widest = n;
  }
  const int64_t cols = tile_cols(c, widest);
  const bool tiled = cols > 0;
  State st[kBandRows];
  int64_t cur[kBandRows], last[kBandRows];
  for (int64_t k0 = 0; k0 < rows; k0 += kBandRows) {
    const int nb = rows - k0 < kBandRows ? int(rows - k0) : kBandRows;
    int64_t lo = INT64_MAX, hi = INT64_MIN;
    for (int j = 0; j < nb; ++j) {
      const int64_t k = k0 + j;
      cur[j] = xr[2 * k];
      last[j] = xr[2 * k + 1];
      if (last[j] >= cur[j]) {
        begin(st[j], k, int(cur[j]), bx, by);
        if (!tiled) {
          run(st[j], k, cur[j], last[j]);
          cur[j] = last[j] + 1;
        } else {
          if (cur[j] < lo) lo = cur[j];
          if (last[j] > hi) hi = last[j];
        }
      }
      bx = bx + c1;
      by = by + c4;
    }
    if (!tiled) continue;
    for (int64_t t = lo; t <= hi; t += cols) {
      const int64_t tEnd = t + cols - 1;
      for (int j = 0; j < nb; ++j) {
        const int64_t x0 = cur[j];
        if (x0 > last[j] || x0 > tEnd) continue;
        // the piece reaches the tile's end, rounded up to whole groups
        int64_t x1 = x0 + ((tEnd - x0) / G + 1) * G - 1;
        if (x1 > last[j]) x1 = last[j];
        run(st[j], k0 + j, x0, x1);
        cur[j] = x1 + 1;
      }
    }
  }
}

}  // namespace warp_tiles
VXA_NS_END
