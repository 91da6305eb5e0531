// Nearest-neighbour warp rows: every listed destination pixel takes a bit
// copy of the source pixel nearest to its source point.
//
// The 8-, 16- and 32-bit kernels add 0.5 to a row's start point and truncate
// every pixel (a halfway point goes right or down). The 64-bit kernels round
// the point itself: half up by adding 0.5 per pixel at the SSE3 level, to the
// nearest with ties to even (the processor's rounding mode) at the others.
#include "warp/warp_rows.h"

VXA_NS_BEGIN
namespace warp {

// Columns x0..x1 of one row from the source point (px, py) of column x0,
// leaving there the point of column x1 + 1. Out of line, with everything it
// reads in its own arguments, so that its loop has the registers to itself.
template <int E, int L, int Rule>
[[gnu::noinline]] void nn_piece(const Src<L> s, const Rows<L> d, double& pxRef, double& pyRef, int64_t x0, int64_t x1,
                                double c0, double c3, int xMax, int yMax, int srcStep) {
  constexpr int S = kStride[L], P = kPlanes[L];
  [[maybe_unused]] constexpr int N = kChan[L];
  constexpr int64_t PB = int64_t(P > 0 ? E : E * S);  // bytes per pixel (per plane)
  double px = pxRef, py = pyRef;
  for (int64_t x = x0; x <= x1; ++x) {
    int ix, iy;
    if constexpr (Rule == 2) {
      ix = round_i(px);
      iy = round_i(py);
    } else if constexpr (Rule == 1) {
      ix = trunc_i(px + 0.5);
      iy = trunc_i(py + 0.5);
    } else {
      ix = trunc_i(px);
      iy = trunc_i(py);
    }
    // A point the spans admit within their tolerance of the last column or
    // row can round one past it; the nearest pixel is then the last one.
    ix = ix < 0 ? 0 : (ix > xMax ? xMax : ix);
    iy = iy < 0 ? 0 : (iy > yMax ? yMax : iy);
    const int64_t so = src_off(ix, iy, srcStep, int(PB));
    if constexpr (P > 0) {
      for (int p = 0; p < P; ++p) __builtin_memcpy(d.r[p] + x * PB, s.s[p] + so, E);
    } else {
      __builtin_memcpy(d.r[0] + x * PB, s.s[0] + so, size_t(N) * E);
    }
    px = px + c0;
    py = py + c3;
  }
  pxRef = px;
  pyRef = py;
}

template <int E, int L, int Rule>
inline void nn_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const Vxa32s* xr,
                    const double* c, int xMax, int yMax) {
  const Src<L> s(pSrc);
  const double c0 = c[0], c3 = c[3];
  // Rule 0: +0.5 at the row start, truncation; 1: +0.5 per pixel; 2: round.
  walk<L, Rule == 0>(pDst, dstStep, yBegin, yEnd, xr, c,
                     [&](double& px, double& py, Rows<L>& d, int64_t x0, int64_t x1) {
                       nn_piece<E, L, Rule>(s, d, px, py, x0, x1, c0, c3, xMax, yMax, srcStep);
                     });
}

}  // namespace warp
VXA_NS_END

#define VXA_WNN(W, E, LAY, RULE)                                                                         \
  extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_NN_##W##_##LAY)(                                       \
      const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const Vxa32s* xRanges, \
      const double* coeffs, int xMax, int yMax, Vxa32f*) {                                               \
    vxa::VXA_PREFIX::warp::nn_rows<E, vxa::VXA_PREFIX::warp::k##LAY, RULE>(                               \
        pSrc, pDst, srcStep, dstStep, yBegin, yEnd, xRanges, coeffs, xMax, yMax);                         \
  }
#define VXA_WNN_ALL(W, E, RULE) \
  VXA_WNN(W, E, C1, RULE)       \
  VXA_WNN(W, E, C3, RULE)       \
  VXA_WNN(W, E, AC4, RULE)      \
  VXA_WNN(W, E, P3, RULE)       \
  VXA_WNN(W, E, C4, RULE)       \
  VXA_WNN(W, E, P4, RULE)

VXA_WNN_ALL(8, 1, 0)
VXA_WNN_ALL(16, 2, 0)
VXA_WNN_ALL(32, 4, 0)
#if VXA_LEVEL_ID == 0
VXA_WNN_ALL(64, 8, 1)
#else
VXA_WNN_ALL(64, 8, 2)
#endif
