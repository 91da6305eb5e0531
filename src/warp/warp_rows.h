// The frame of the warp row kernels: the walk over the destination rows and
// their column ranges with the destination-to-source map stepped by
// additions, the layouts, and any-address element access.
//
// Source points are never recomputed from x and y: a row starts from one
// product and one sum per coordinate, and every further pixel and row adds
// the map's step, so results are reproducible bit for bit across levels.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/warp.h"
#include "warp/tiles.h"

VXA_NS_BEGIN
namespace warp {

// Layouts in the order of the type-layout code.
enum : int { kC1 = 0, kC3 = 1, kAC4 = 2, kP3 = 3, kC4 = 4, kP4 = 5 };
constexpr int kStride[6] = {1, 3, 4, 1, 4, 1};  // elements per pixel
constexpr int kChan[6] = {1, 3, 3, 1, 4, 1};    // elements computed and written
constexpr int kPlanes[6] = {0, 0, 0, 3, 0, 4};  // planes (0: interleaved)

// Conversions with the processor's defined result for any input (a value
// out of int range gives INT_MIN instead of undefined behaviour).
inline int trunc_i(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
inline int round_i(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }  // current mode
inline int trunc_f(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int round_f(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// The destination rows of one call: the image pointer, or a copy of the
// plane pointers, each moved on by the step after a row.
template <int L>
struct Rows {
  static constexpr int P = kPlanes[L];
  char* r[P > 0 ? P : 1];
  explicit Rows(void* pDst) {
    if constexpr (P > 0) {
      for (int p = 0; p < P; ++p) r[p] = static_cast<char* const*>(pDst)[p];
    } else {
      r[0] = static_cast<char*>(pDst);
    }
  }
  void next(int step) {
    for (char*& p : r) p += int64_t(step);
  }
  // From the first row to row k.
  void at_row(int64_t k, int step) {
    for (char*& p : r) p += k * int64_t(step);
  }
};

// Source origins (one, or one per plane).
template <int L>
struct Src {
  static constexpr int P = kPlanes[L];
  const char* s[P > 0 ? P : 1];
  explicit Src(const void* pSrc) {
    if constexpr (P > 0) {
      for (int p = 0; p < P; ++p) s[p] = static_cast<const char* const*>(pSrc)[p];
    } else {
      s[0] = static_cast<const char*>(pSrc);
    }
  }
};

// Walks rows yBegin..yEnd and the columns of their ranges in the order of
// warp/tiles.h; pix(px, py, rows, x0, x1) produces destination columns
// x0..x1 of the row `rows` points at, starting from the source point (px, py)
// of column x0 and leaving there the point of column x1 + 1 (one addition of
// (c0, c3) per pixel). With Half the start point of a row carries +0.5
// (nearest neighbour of the narrow kernels). The pieces of a row are whole
// groups of G pixels but the last.
template <int L, bool Half, int G = 4, class Pix>
[[gnu::always_inline]] inline void walk(void* pDst, int dstStep, int yBegin, int yEnd, const Vxa32s* xr,
                                        const double* c, Pix&& pix) {
  struct Point {
    double px, py;
  };
  const Rows<L> first(pDst);
  const double c0 = c[0], c3 = c[3];
  warp_tiles::walk<G, Point>(
      yBegin, yEnd, xr, c,
      [&](Point& p, int64_t, int xb, double bx, double by) {
        p.px = double(xb) * c0 + bx;
        p.py = double(xb) * c3 + by;
        if constexpr (Half) {
          p.px = p.px + 0.5;
          p.py = p.py + 0.5;
        }
      },
      [&](Point& p, int64_t k, int64_t x0, int64_t x1) {
        Rows<L> d = first;
        d.at_row(k, dstStep);
        // the point in locals: the kernel's stores cannot touch them
        double px = p.px, py = p.py;
        pix(px, py, d, x0, x1);
        p.px = px;
        p.py = py;
      });
}

// Byte offset of source pixel (ix, iy) with `pix` bytes per pixel, in 64 bits.
inline int64_t src_off(int ix, int iy, int srcStep, int pix) {
  return int64_t(iy) * int64_t(srcStep) + int64_t(ix) * int64_t(pix);
}

}  // namespace warp
VXA_NS_END
