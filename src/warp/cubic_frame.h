// The walk shared by the cubic and Catmull-Rom warp rows: one call for all
// destination rows, the source point of each pixel reached by additions in
// double (one product per row start, then c0, c3 per pixel and c1, c4 per
// row, empty rows included), so every level sees the same points bit for
// bit, whatever order warp/tiles.h takes the rows' pieces in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "interp/rows_cr_frame.h"
#include "vxakit/warp_cubic.h"
#include "warp/tiles.h"

VXA_NS_BEGIN
namespace warp_cubic {

using interp_rows::kCh;
using interp_rows::kEpp;
using interp_rows::kPlanar;
using interp_rows::Lay;

// The walk in the order of warp/tiles.h: span(r, x0, x1, px, py) produces
// columns x0..x1 of row r of the call (0 for yBegin) from the source point
// (px, py) of column x0 (the row start c0 xb + the row base (c1 y + c2,
// c4 y + c5)) and leaves there the point of column x1 + 1. The pieces of a
// row are whole groups of G pixels but the last.
template <int G = 4, class Span>
[[gnu::always_inline]] inline void walk_points(int yBegin, int yEnd, const int* xRanges, const double* c,
                                               Span&& span) {
  struct Point {
    double px, py;
  };
  const double c0 = c[0], c3 = c[3];
  warp_tiles::walk<G, Point>(
      yBegin, yEnd, xRanges, c,
      [&](Point& p, int64_t, int xb, double bx, double by) {
        p.px = c0 * double(xb) + bx;
        p.py = c3 * double(xb) + by;
      },
      [&](Point& p, int64_t r, int64_t x0, int64_t x1) {
        // the point in locals: the kernel's stores cannot touch them
        double px = p.px, py = p.py;
        span(ptrdiff_t(r), x0, x1, px, py);
        p.px = px;
        p.py = py;
      });
}

// Destination of row r: the interleaved row start, or the row start of each
// plane (row offsets at pointer width, so any step the caller's image
// allows is honoured).
template <class T, Lay L>
struct DstRow {
  uint8_t* p[4];
  T* planes[4];
  DstRow(void* pDst, int dstStep, ptrdiff_t r) {
    const ptrdiff_t off = r * ptrdiff_t(dstStep);
    if constexpr (kPlanar<L>) {
      T* const* pp = static_cast<T* const*>(pDst);
      for (int k = 0; k < kCh<L>; ++k) {
        p[k] = reinterpret_cast<uint8_t*>(pp[k]) + off;
        planes[k] = reinterpret_cast<T*>(p[k]);
      }
    } else {
      p[0] = static_cast<uint8_t*>(pDst) + off;
    }
  }
  // Pixel x of the row (channel 0; planar: plane 0).
  uint8_t* at(ptrdiff_t x) const { return p[0] + x * kEpp<L> * ptrdiff_t(sizeof(T)); }
};

// Plane origins of a planar source (interleaved: the image origin alone).
template <class T, Lay L>
inline void src_planes(const void* pSrc, const uint8_t** s) {
  if constexpr (kPlanar<L>) {
    const T* const* pp = static_cast<const T* const*>(pSrc);
    for (int k = 0; k < kCh<L>; ++k) s[k] = reinterpret_cast<const uint8_t*>(pp[k]);
  } else {
    s[0] = static_cast<const uint8_t*>(pSrc);
  }
}


}  // namespace warp_cubic
VXA_NS_END

// The four-point cubic rows of 8u, 16u and 32f at the SSE3 and SSSE3 levels
// are reached only through those levels' warp tables: level-internal names.
#if VXA_LEVEL_IN(1, 1, 0, 0, 0)
#define VXA_WC_INTERNAL(NAME)                                                                            \
  VXA_NS_BEGIN namespace warp_cubic {                                                                    \
    void NAME(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,              \
              const int* xRanges, const double* coeffs, int xMax, int yMax, float* pBuffer);             \
  }                                                                                                      \
  VXA_NS_END
#define VXA_WC_SIX_INTERNAL(STEM) \
  VXA_WC_INTERNAL(STEM##_C1)      \
  VXA_WC_INTERNAL(STEM##_C3)      \
  VXA_WC_INTERNAL(STEM##_AC4)     \
  VXA_WC_INTERNAL(STEM##_P3)      \
  VXA_WC_INTERNAL(STEM##_C4)      \
  VXA_WC_INTERNAL(STEM##_P4)
VXA_WC_SIX_INTERNAL(ownpi_WarpAffine_C_8u)
VXA_WC_SIX_INTERNAL(ownpi_WarpAffine_C_32f)
VXA_WC_SIX_INTERNAL(ownpi_WarpAffine_C_16u)
#undef VXA_WC_SIX_INTERNAL
#undef VXA_WC_INTERNAL
// The function of a cubic 8u / 16u / 32f slot at this level.
#define VXA_WC_CUBIC_FN(NAME) (&::vxa::VXA_PREFIX::warp_cubic::NAME)
#else
#define VXA_WC_CUBIC_FN(NAME) (&VXA_LEVEL_NAME(NAME))
#endif
