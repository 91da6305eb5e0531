// Nearest-neighbour remap: one row function per element width and layout.
// Pixels are moved as raw bits, so one function serves 16u and 16s alike.
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/remap.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace remapnn {

// Element-sized raw bit carriers.
template <int W> struct Bits;
template <> struct Bits<8> { using T = uint8_t; using Map = float; };
template <> struct Bits<16> { using T = uint16_t; using Map = float; };
template <> struct Bits<32> { using T = uint32_t; using Map = float; };
template <> struct Bits<64> { using T = uint64_t; using Map = double; };

// S elements per pixel of which N are copied (interleaved), or P planes.
template <int W, int S, int N, int P>
inline void nn(const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep,
               const void* pyMap, int yMapStep, int width, int height, int xMin, int yMin, int xMax, int yMax) {
  using T = typename Bits<W>::T;
  using M = typename Bits<W>::Map;
  constexpr int64_t E = sizeof(T);
  if (width < 1 || height < 1) return;
  const M fx0 = M(xMin), fx1 = M(xMax), fy0 = M(yMin), fy1 = M(yMax);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  // Planar: copies of the plane pointers, advanced row by row.
  const char* sp[P > 0 ? P : 1];
  char* dp[P > 0 ? P : 1];
  const char* s = nullptr;
  char* d = nullptr;
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p) {
      sp[p] = static_cast<const char* const*>(pSrc)[p];
      dp[p] = static_cast<char* const*>(pDst)[p];
    }
  } else {
    s = static_cast<const char*>(pSrc);
    d = static_cast<char*>(pDst);
  }
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < width; ++j) {
      const M x = ld<M>(mx + int64_t(j) * int64_t(sizeof(M)));
      const M y = ld<M>(my + int64_t(j) * int64_t(sizeof(M)));
      // Written so that a NaN in either map fails the test.
      if (!(x >= fx0 && x <= fx1 && y >= fy0 && y <= fy1)) continue;
      const M hx = x + M(0.5);
      const M hy = y + M(0.5);
      int ix = int(hx), iy = int(hy);
      // From 2^23 on, x + 0.5 can round past the bound (and from 2^24 the
      // bounds themselves round): never address beyond the region.
      if (ix > xMax) ix = xMax;
      if (ix < xMin) ix = xMin;
      if (iy > yMax) iy = yMax;
      if (iy < yMin) iy = yMin;
      if constexpr (P > 0) {
        const int64_t so = int64_t(iy) * srcStep + int64_t(ix) * E;
        const int64_t dof = int64_t(j) * E;
        for (int p = 0; p < P; ++p) st<T>(dp[p] + dof, ld<T>(sp[p] + so));
      } else {
        const char* sx = s + int64_t(iy) * srcStep + int64_t(ix) * S * E;
        char* dx = d + int64_t(j) * S * E;
        for (int c = 0; c < N; ++c) st<T>(dx + c * E, ld<T>(sx + c * E));
      }
    }
    mx += xMapStep;
    my += yMapStep;
    if constexpr (P > 0) {
      for (int p = 0; p < P; ++p) dp[p] += dstStep;
    } else {
      d += dstStep;
    }
  }
}

}  // namespace remapnn
VXA_NS_END

#define VXA_RNN_DEF(W, LAY, S, N, P)                                                                 \
  extern "C" void VXA_LEVEL_NAME(ownpi_Remap_NN_##W##_##LAY)(                                        \
      const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep,       \
      const void* pyMap, int yMapStep, int dstWidth, int dstHeight, int xMin, int yMin, int xMax,    \
      int yMax, int, int) {                                                                          \
    vxa::VXA_PREFIX::remapnn::nn<W, S, N, P>(pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap,   \
                                             yMapStep, dstWidth, dstHeight, xMin, yMin, xMax, yMax); \
  }
#define VXA_RNN_WIDTH(W)         \
  VXA_RNN_DEF(W, C1, 1, 1, 0)    \
  VXA_RNN_DEF(W, C3, 3, 3, 0)    \
  VXA_RNN_DEF(W, C4, 4, 4, 0)    \
  VXA_RNN_DEF(W, AC4, 4, 3, 0)   \
  VXA_RNN_DEF(W, P3, 1, 1, 3)    \
  VXA_RNN_DEF(W, P4, 1, 1, 4)
VXA_RNN_WIDTH(8)
VXA_RNN_WIDTH(16)
VXA_RNN_WIDTH(32)
VXA_RNN_WIDTH(64)

#endif
