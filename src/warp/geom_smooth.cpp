// Edge smoothing of a warped quadrangle. Along every slanted edge, the pixel
// just outside the edge keeps the share of its own value equal to its
// distance beyond the edge (along the row for steep edges, along the column
// for flat ones) and takes the rest from its neighbour just inside, which the
// warp wrote. Axis-parallel edges, the ones clipping lays along the
// destination rectangle included, are left hard.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/level.h"
#include "vxakit/types.h"
#include "vxakit/warp_geom.h"
#include "warp/geom.h"

VXA_NS_BEGIN
namespace warpgeom {
namespace {

// trunc(v + 0.5) (or, signed, halves away from zero) held inside the type;
// the blend of two elements never leaves it, a direct call may.
template <class T>
T round_store(double v) {
  if constexpr (sizeof(T) == 8) {
    return v;
  } else if constexpr (sizeof(T) == 4) {
    return float(v);
  } else {
    constexpr double lo = double(std::numeric_limits<T>::min());
    constexpr double hi = double(std::numeric_limits<T>::max());
    const double r = std::is_signed_v<T> ? (v > 0.0 ? v + 0.5 : v - 0.5) : v + 0.5;
    if (!(r > lo)) return T(lo);  // NaN included
    if (r >= hi) return T(hi);
    return T(r);
  }
}

template <class T>
void blend(char* out, const char* in, int channels, double w1, double w2) {
  for (int c = 0; c < channels; ++c) {
    T o, i;
    std::memcpy(&o, out + c * sizeof(T), sizeof(T));
    std::memcpy(&i, in + c * sizeof(T), sizeof(T));
    const double v = double(o) * w1 + double(i) * w2;
    const T r = round_store<T>(v);
    std::memcpy(out + c * sizeof(T), &r, sizeof(T));
  }
}

template <class T>
void smooth_pel(void* pDst, int step, int layout, int x1, int y1, int x2, int y2, double w1,
                double w2) {
  static constexpr int kChannels[6] = {1, 3, 4, 3, 4, 4};
  const int ch = kChannels[layout];
  const bool planar = layout == 3 || layout == 5;
  // Offsets in 64 bits: a row index times a step can exceed 32 bits.
  if (!planar) {
    char* base = static_cast<char*>(pDst);
    const int64_t pix = int64_t(ch) * int64_t(sizeof(T));
    char* out = base + int64_t(y1) * step + int64_t(x1) * pix;
    const char* in = base + int64_t(y2) * step + int64_t(x2) * pix;
    blend<T>(out, in, ch, w1, w2);
  } else {
    void* const* planes = static_cast<void* const*>(pDst);
    const int64_t oOut = int64_t(y1) * step + int64_t(x1) * int64_t(sizeof(T));
    const int64_t oIn = int64_t(y2) * step + int64_t(x2) * int64_t(sizeof(T));
    for (int p = 0; p < ch; ++p) {
      char* base = static_cast<char*>(planes[p]);
      blend<T>(base + oOut, base + oIn, 1, w1, w2);
    }
  }
}

}  // namespace
}  // namespace warpgeom
VXA_NS_END

using namespace vxa::VXA_PREFIX::warpgeom;

extern "C" {

void VXA_LEVEL_NAME(ownpi_SmoothPel)(void* pDst, int dstStep, int typeCode, int x1, int y1, int x2,
                                     int y2, double w1, double w2) {
  const int layout = typeCode & 7;
  if (layout > 5 || typeCode < 0) return;  // no such layout or kind
  switch (typeCode >> 3) {
    case 0:
      smooth_pel<Vxa8u>(pDst, dstStep, layout, x1, y1, x2, y2, w1, w2);
      break;
    case 1:
      smooth_pel<Vxa32f>(pDst, dstStep, layout, x1, y1, x2, y2, w1, w2);
      break;
    case 2:
      smooth_pel<Vxa16u>(pDst, dstStep, layout, x1, y1, x2, y2, w1, w2);
      break;
    case 3:
      smooth_pel<Vxa64f>(pDst, dstStep, layout, x1, y1, x2, y2, w1, w2);
      break;
    case 4:
      smooth_pel<Vxa16s>(pDst, dstStep, layout, x1, y1, x2, y2, w1, w2);
      break;
    default:
      break;
  }
}

void VXA_LEVEL_NAME(ownpi_SmoothBorder)(void* pDst, int dstStep, int typeCode,
                                        const double quad[4][2], VxaiPoint first, VxaiPoint last,
                                        int orientation) {
  double V[2 * clip_capacity(4)], S[2 * clip_capacity(4)];
  std::memcpy(V, quad, sizeof(double) * 8);
  int n = 4;
  VXA_LEVEL_NAME(ownpi_ClipPolygon)(V, S, &n, first.x, first.y, last.x, last.y);
  if (n < 3) return;
  // A pair is blended only when both its pixels lie in the rectangle: a
  // crossing rounded a hair past an edge end on the rectangle's border
  // would otherwise reach one pixel beyond it.
  auto inside = [&](int x, int y) {
    return x >= first.x && x <= last.x && y >= first.y && y <= last.y;
  };
  for (int k = 0; k < n; ++k) {
    const double* P = V + 2 * k;
    const double* Q = V + 2 * (k + 1 == n ? 0 : k + 1);
    const double dx = Q[0] - P[0], dy = Q[1] - P[1];
    if (dy == 0.0 || dx == 0.0) continue;
    if (std::fabs(dy) > std::fabs(dx)) {
      const int32_t y0 = to_int_sat(std::ceil(std::fmin(P[1], Q[1])));
      const int32_t y1 = to_int_sat(std::floor(std::fmax(P[1], Q[1])));
      const double s = dx / dy;
      // Outside lies right of an edge running down (positive turns).
      const bool outHigh = orientation != 0 ? dy > 0.0 : dy < 0.0;
      for (int64_t y = y0; y <= y1; ++y) {
        const double t = (double(y) - P[1]) * s + P[0];
        const int32_t xOut = to_int_sat(outHigh ? std::ceil(t) : std::floor(t));
        const int32_t xIn = to_int_sat(outHigh ? std::floor(t) : std::ceil(t));
        if (t == double(xIn) || xOut < 0 || xIn < 0) continue;
        if (!inside(xOut, int(y)) || !inside(xIn, int(y))) continue;
        VXA_LEVEL_NAME(ownpi_SmoothPel)
        (pDst, dstStep, typeCode, xOut, int(y), xIn, int(y), std::fabs(t - double(xOut)),
         std::fabs(t - double(xIn)));
      }
    } else {
      const int32_t x0 = to_int_sat(std::ceil(std::fmin(P[0], Q[0])));
      const int32_t x1 = to_int_sat(std::floor(std::fmax(P[0], Q[0])));
      const double s = dy / dx;
      // Inside lies below an edge running right (positive turns).
      const bool outLow = orientation != 0 ? dx > 0.0 : dx < 0.0;
      for (int64_t x = x0; x <= x1; ++x) {
        const double t = (double(x) - P[0]) * s + P[1];
        const int32_t yOut = to_int_sat(outLow ? std::floor(t) : std::ceil(t));
        const int32_t yIn = to_int_sat(outLow ? std::ceil(t) : std::floor(t));
        if (t == double(yIn) || yOut < 0 || yIn < 0) continue;
        if (!inside(int(x), yOut) || !inside(int(x), yIn)) continue;
        VXA_LEVEL_NAME(ownpi_SmoothPel)
        (pDst, dstStep, typeCode, int(x), yOut, int(x), yIn, std::fabs(t - double(yOut)),
         std::fabs(t - double(yIn)));
      }
    }
  }
}

}  // extern "C"
