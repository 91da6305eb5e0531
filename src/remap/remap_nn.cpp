// Nearest-neighbour remap: one row function per element width and layout.
// Pixels are moved as raw bits, so one function serves 16u and 16s alike.
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "remap/remap_nn_lanes.h"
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
  constexpr int64_t PX = (P > 0 ? 1 : S) * E;  // bytes per source and destination pixel
  constexpr int NP = P > 0 ? P : 1;
  if (width < 1 || height < 1) return;
  const M fx0 = M(xMin), fx1 = M(xMax), fy0 = M(yMin), fy1 = M(yMax);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  // Copies of the plane pointers (the one image pointer when interleaved);
  // the destination's are advanced row by row.
  const char* sp[NP];
  char* dp[NP];
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p) {
      sp[p] = static_cast<const char* const*>(pSrc)[p];
      dp[p] = static_cast<char* const*>(pDst)[p];
    }
  } else {
    sp[0] = static_cast<const char*>(pSrc);
    dp[0] = static_cast<char*>(pDst);
  }
  // Point j of the current row alone.
  auto one = [&](int j) {
    const M x = ld<M>(mx + int64_t(j) * int64_t(sizeof(M)));
    const M y = ld<M>(my + int64_t(j) * int64_t(sizeof(M)));
    // Written so that a NaN in either map fails the test.
    if (!(x >= fx0 && x <= fx1 && y >= fy0 && y <= fy1)) return;
    const M hx = x + M(0.5);
    const M hy = y + M(0.5);
    int ix = int(hx), iy = int(hy);
    // From 2^23 on, x + 0.5 can round past the bound (and from 2^24 the
    // bounds themselves round): never address beyond the region.
    if (ix > xMax) ix = xMax;
    if (ix < xMin) ix = xMin;
    if (iy > yMax) iy = yMax;
    if (iy < yMin) iy = yMin;
    copy_pixel<int(E), N, P>(sp, dp, int64_t(iy) * srcStep + int64_t(ix) * PX, int64_t(j) * PX);
  };
  // Groups of four points where every inside point's rounded index is
  // already in the region (no clamp to apply), in chunks with 32-bit
  // offsets where they fit.
  const bool lanes = sizeof(M) == 8 || lanes_exact_float(xMax, yMax);
  const bool chunks = lanes && offsets_fit32(srcStep, PX, xMax, yMax);
  const Rect4<M> r(fx0, fy0, fx1, fy1);
  const __m128i vstep = _mm_set1_epi32(srcStep);
  for (int i = 0; i < height; ++i) {
    int j = 0;
    if (chunks) {
      j = row_chunks<M, false, false, PX, NP>(
          mx, my, width, r, r, vstep, sp,
          [&](int k, const int32_t* off) {
            if constexpr (P == 0 && S == 1) {
              // Four whole pixels side by side: one store.
              T v[4];
              for (int l = 0; l < 4; ++l) v[l] = ld<T>(sp[0] + off[l]);
              __builtin_memcpy(dp[0] + int64_t(k) * PX, v, sizeof v);
              return true;
            } else {
              return false;
            }
          },
          [&](int k, int32_t off) { copy_pixel<int(E), N, P>(sp, dp, off, int64_t(k) * PX); }, [](int) {});
    } else if (lanes) {
      for (; j + 4 <= width; j += 4) {
        if (j + kAhead + 4 <= width)
          prefetch4<M>(sp, NP, srcStep, PX, mx + int64_t(j + kAhead) * int64_t(sizeof(M)),
                       my + int64_t(j + kAhead) * int64_t(sizeof(M)), r);
        const Pts4<M> q(mx + int64_t(j) * int64_t(sizeof(M)), my + int64_t(j) * int64_t(sizeof(M)));
        const int m = q.within(r);
        if (m == 0) continue;
        __m128i ix, iy;
        q.template index<false>(ix, iy);
        int64_t off[4];
        offsets4(ix, iy, srcStep, PX, off);
        const int64_t d0 = int64_t(j) * PX;
        for (int l = 0; l < 4; ++l)
          if (m & (1 << l)) copy_pixel<int(E), N, P>(sp, dp, off[l], d0 + l * PX);
      }
    }
    for (; j < width; ++j) one(j);
    mx += xMapStep;
    my += yMapStep;
    for (int p = 0; p < NP; ++p) dp[p] += dstStep;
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
