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

// Walks rows yBegin..yEnd and the columns of their ranges; pix(px, py, rows, x)
// produces destination column x of the current row from the source point.
// With Half the start point of a row carries +0.5 (nearest neighbour of the
// narrow kernels).
template <int L, bool Half, class Pix>
inline void walk(void* pDst, int dstStep, int yBegin, int yEnd, const Vxa32s* xr, const double* c, Pix&& pix) {
  if (int64_t(yEnd) - int64_t(yBegin) < 0) return;
  Rows<L> d(pDst);
  const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4], c5 = c[5];
  const double yb = double(yBegin);
  double bx = yb * c1 + c2, by = yb * c4 + c5;
  const int64_t rows = int64_t(yEnd) - int64_t(yBegin) + 1;
  for (int64_t k = 0; k < rows; ++k) {
    const int xb = xr[2 * k], xe = xr[2 * k + 1];
    if (xe >= xb) {
      double px = double(xb) * c0 + bx, py = double(xb) * c3 + by;
      if constexpr (Half) {
        px = px + 0.5;
        py = py + 0.5;
      }
      pix(px, py, d, xb, xe);
    }
    bx = bx + c1;
    by = by + c4;
    d.next(dstStep);
  }
}

// Byte offset of source pixel (ix, iy) with `pix` bytes per pixel, in 64 bits.
inline int64_t src_off(int ix, int iy, int srcStep, int pix) {
  return int64_t(iy) * int64_t(srcStep) + int64_t(ix) * int64_t(pix);
}

}  // namespace warp
VXA_NS_END
