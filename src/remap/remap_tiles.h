// The order in which remap visits the destination.
//
// A row function walks the destination row by row. With the maps of a
// rotated or sheared image, one destination row walks the source along a
// slanted line: a 30-degree rotation crosses a source row every two pixels,
// each on its own cache lines and, in a large image, its own 4 KiB page. The
// next destination row comes back to nearly the same lines and pages, but
// only after all of them: on a 3840-pixel row some 2000 source rows, more
// pages than the TLB holds, so every few pixels cost a page walk. Such maps
// are walked in blocks instead: bands of kBandRows destination rows and,
// within a band, strips of columns, the row function called on each block
// (every row of the band taking its piece of the strip before the next row
// does). A row's piece then crosses about 512 source rows, and the band's
// next row finds them again in the caches and the TLB.
//
// Only the order of the writes changes, never a value: a row function gives
// every destination pixel a value from its own map entries, the source and,
// with smooth edges, its own old value; the pieces of a row start at
// multiples of 64 columns, so kernels that take pixels in groups form the
// same groups. That holds while no write can be seen by another pixel: the
// blocked order is taken only when the destination's rows (and planes) do
// not overlap each other, and the destination shares no byte with the
// source or the maps. Otherwise, and for maps that cross few source rows
// (small images, slight rotations), the plain row order is kept.
#pragma once

#include <cstdint>

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace remap_tiles {

constexpr int kBandRows = 256;

// Bytes [lo, hi) of `rows` rows `step` apart, `bytes` each.
struct Span {
  uintptr_t lo, hi;
};
inline Span rows_span(const void* p, int64_t step, int64_t rows, int64_t bytes) {
  const uintptr_t lo = reinterpret_cast<uintptr_t>(p);
  return {lo, lo + uintptr_t((rows - 1) * step + bytes)};
}
inline bool meet(Span a, Span b) { return a.lo < b.hi && b.lo < a.hi; }

// The source rows (within the region's rows yMin..yMax) that the map rows
// cross: the widest spread of the y map over 17 points of the first, middle
// and last rows. NaN entries are passed over; entries beyond the region
// count as its bound, since such points read no source.
template <class F>
inline double map_rows_crossed(const char* my, int yMapStep, int width, int height, int yMin, int yMax) {
  double widest = 0;
  const int rows[3] = {0, height / 2, height - 1};
  for (int r : rows) {
    const char* row = my + int64_t(r) * yMapStep;
    double lo = double(yMax), hi = double(yMin);
    for (int k = 0; k <= 16; ++k) {
      const int64_t j = int64_t(width - 1) * k / 16;
      double v = double(ld<F>(row + j * int64_t(sizeof(F))));
      if (!(v == v)) continue;
      v = v < double(yMin) ? double(yMin) : v > double(yMax) ? double(yMax) : v;
      if (v < lo) lo = v;
      if (v > hi) hi = v;
    }
    if (hi - lo > widest) widest = hi - lo;
  }
  return widest;
}

// The strip width for a map whose rows cross `crossed` source rows over
// `width` columns: about 512 source rows a piece, in whole groups of 64
// columns, no fewer than 256; 0 (the plain row order) up to about 1100
// source rows a row, where the rows' pages still fit the TLB (a 30-degree
// rotation of a 1080p image, a slight rotation of any), or when a strip
// would take the whole row.
inline int64_t strip_cols(double crossed, int width) {
  if (!(crossed > 1100.0)) return 0;
  const double cols = 512.0 * double(width) / crossed;
  const int64_t c = cols < 256.0 ? 256 : int64_t(cols) / 64 * 64;
  return c >= width ? 0 : c;
}

// Calls the row function f on the destination in blocks when the map's
// rows cross many source rows and the order cannot show, else once on the
// whole destination. T, F: element and map types; S elements a pixel, P
// planes (0 interleaved).
template <class T, class F, int S, int P, class Fn>
void run(Fn f, const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep,
         const void* pyMap, int yMapStep, int width, int height, int xMin, int yMin, int xMax, int yMax, int xLast,
         int yLast) {
  constexpr int64_t E = sizeof(T), PX = (P > 0 ? 1 : S) * E;
  constexpr int NP = P > 0 ? P : 1;
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  auto whole = [&] {
    f(pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax, xLast,
      yLast);
  };
  if (height < 2 || int64_t(dstStep) < int64_t(width) * PX) return whole();
  const int64_t cols = strip_cols(map_rows_crossed<F>(my, yMapStep, width, height, yMin, yMax), width);
  if (cols == 0) return whole();
  const void* sp[NP];
  char* dp[NP];
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p) {
      sp[p] = static_cast<const void* const*>(pSrc)[p];
      dp[p] = reinterpret_cast<char*>(static_cast<T* const*>(pDst)[p]);
    }
  } else {
    sp[0] = pSrc;
    dp[0] = static_cast<char*>(pDst);
  }
  const Span maps[2] = {rows_span(mx, xMapStep, height, int64_t(width) * int64_t(sizeof(F))),
                        rows_span(my, yMapStep, height, int64_t(width) * int64_t(sizeof(F)))};
  for (int p = 0; p < NP; ++p) {
    const Span d = rows_span(dp[p], dstStep, height, int64_t(width) * PX);
    if (meet(d, maps[0]) || meet(d, maps[1])) return whole();
    for (int q = 0; q < NP; ++q) {
      if (meet(d, rows_span(sp[q], srcStep, int64_t(yLast) + 1, (int64_t(xLast) + 1) * PX))) return whole();
      if (q < p && meet(d, rows_span(dp[q], dstStep, height, int64_t(width) * PX))) return whole();
    }
  }
  for (int i0 = 0; i0 < height; i0 += kBandRows) {
    const int nb = height - i0 < kBandRows ? height - i0 : kBandRows;
    for (int64_t x0 = 0; x0 < width; x0 += cols) {
      const int n = int(width - x0 < cols ? width - x0 : cols);
      const int64_t at = int64_t(i0) * dstStep + x0 * PX;
      T* planes[NP];
      for (int p = 0; p < NP; ++p) planes[p] = reinterpret_cast<T*>(dp[p] + at);
      void* d = P > 0 ? static_cast<void*>(planes) : static_cast<void*>(planes[0]);
      f(pSrc, srcStep, d, dstStep, mx + int64_t(i0) * xMapStep + x0 * int64_t(sizeof(F)), xMapStep,
        my + int64_t(i0) * yMapStep + x0 * int64_t(sizeof(F)), yMapStep, n, nb, xMin, yMin, xMax, yMax, xLast,
        yLast);
    }
  }
}

}  // namespace remap_tiles
VXA_NS_END
