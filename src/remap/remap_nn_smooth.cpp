// Nearest-neighbour remap with a smooth edge: points inside the region copy
// the nearest pixel; points in the one-pixel band around it blend the
// region's edge pixel into the destination's previous value, the weight of
// the previous value growing from 0 at the edge to 1 one pixel out.
//
// The SSE3 level rounds inside points of float maps in double and blends
// with two products (ties away from zero for integers); the other levels
// round in the map's precision and blend in difference form (integers:
// nearest-even interleaved, truncated planar).
#include <xmmintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "remap/remap_nn_lanes.h"
#include "remap/remap_smooth.h"
#include "vxakit/remap.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace remapsnn {

constexpr bool kTwoProduct = VXA_LEVEL_ID == 0;

template <class M>
inline int inside_index(M v, M hi, int lo, int hiI) {
  int i;
  if constexpr (kTwoProduct && sizeof(M) == 4) {
    const double h = double(v) + 0.5;
    i = h >= double(hiI) ? hiI : int(h);
  } else {
    const M h = v + M(0.5);
    // From 2^23 on the sum (and from 2^24 the bound) can round past the
    // region: keep the index inside it.
    i = h >= hi ? hiI : int(h);
  }
  return i < lo ? lo : i;
}

// a + b with a as the instruction's first operand: when both are NaN the
// sum is a's NaN. The compiler is free to swap the operands of an addition,
// which would let the NaN a blend keeps depend on the code around it.
#if VXA_LEVEL_ID == 4
inline float add_first(float a, float b) {
  float r;
  asm("vaddss %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
}
inline double add_first(double a, double b) {
  double r;
  asm("vaddsd %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
}
#else
inline float add_first(float a, float b) {
  asm("addss %1, %0" : "+x"(a) : "x"(b));
  return a;
}
inline double add_first(double a, double b) {
  asm("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}
#endif

// Float elements: where the destination and the source element are both
// NaN, the blend keeps the destination's NaN, in every channel and at every
// level (w D is the first operand of the two-product sum; D - S, which
// carries D's NaN, that of the difference form's last addition).
template <class T, class M>
inline T blend(T d, T s, M w, M u, bool planarLayout) {
  if constexpr (sizeof(T) >= 4) {  // 32f, 64f: in the element type
    if constexpr (kTwoProduct) {
      const T a = T(w) * d;
      const T b = T(u) * s;
      return add_first(a, b);
    } else {
      T t = d - s;
      t = t * T(w);
      return add_first(t, s);
    }
  } else {
    const float S = float(s), D = float(d);
    if constexpr (kTwoProduct) {
      const float a = w * D;
      const float b = u * S;
      const float v = a + b;
      const double r = v > 0.f ? double(v) + 0.5 : double(v) - 0.5;
      return T(int(r));
    } else {
      float t = planarLayout ? float(int(d) - int(s)) : D - S;
      t = t * w;
      const float v = S + t;
      return T(planarLayout ? int(v) : _mm_cvtss_si32(_mm_set_ss(v)));
    }
  }
}

template <class T, int S, int N, int P>
inline void snn(const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep,
                const void* pyMap, int yMapStep, int width, int height, int xMin, int yMin, int xMax, int yMax) {
  using M = std::conditional_t<sizeof(T) == 8, double, float>;
  constexpr int64_t E = sizeof(T);
  if (width < 1 || height < 1) return;
  const M x0 = M(xMin), x1 = M(xMax), y0 = M(yMin), y1 = M(yMax);
  const M ox0 = x0 - M(1), ox1 = x1 + M(1), oy0 = y0 - M(1), oy1 = y1 + M(1);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  const char* sp[P > 0 ? P : 1];
  char* dp[P > 0 ? P : 1];
  const int np = P > 0 ? P : 1;
  for (int p = 0; p < np; ++p) {
    sp[p] = P > 0 ? static_cast<const char* const*>(pSrc)[p] : static_cast<const char*>(pSrc);
    dp[p] = P > 0 ? static_cast<char* const*>(pDst)[p] : static_cast<char*>(pDst);
  }
  constexpr int C = P > 0 ? P : N;
  constexpr int64_t PX = (P > 0 ? 1 : S) * E;  // bytes per source and destination pixel
  // Point j of the current row alone.
  auto one = [&](int j) {
    const M x = ld<M>(mx + int64_t(j) * int64_t(sizeof(M)));
    const M y = ld<M>(my + int64_t(j) * int64_t(sizeof(M)));
    // Outside the widened region, and NaN coordinates: untouched.
    if (!(x >= ox0 && x <= ox1 && y >= oy0 && y <= oy1)) return;
    int ix, iy;
    const bool in = x >= x0 && x <= x1 && y >= y0 && y <= y1;
    M w = M(0), u = M(0);
    if (in) {
      ix = inside_index(x, x1, xMin, xMax);
      iy = inside_index(y, y1, yMin, yMax);
    } else {
      M dx = M(1), dy = M(1);
      bool bx = true, by = true;
      if (x < x0) {
        ix = xMin, dx = x0 - x;
      } else if (x > x1) {
        ix = xMax, dx = x - x1;
      } else {
        ix = x >= x1 ? xMax : int(x), bx = false;
        if (ix < xMin) ix = xMin;
      }
      if (y < y0) {
        iy = yMin, dy = y0 - y;
      } else if (y > y1) {
        iy = yMax, dy = y - y1;
      } else {
        iy = y >= y1 ? yMax : int(y), by = false;
        if (iy < yMin) iy = yMin;
      }
      if (bx && by) {
        const M a = M(1) - dx, b = M(1) - dy;
        const M p = a * b;
        w = M(1) - p;
        u = p;
      } else {
        w = dx * dy;
        u = M(1) - w;
      }
    }
    const int64_t so = int64_t(iy) * srcStep + int64_t(ix) * S * E;
    const int64_t dof = int64_t(j) * S * E;
    for (int c = 0; c < C; ++c) {
      const char* s = (P > 0 ? sp[c] : sp[0]) + so + (P > 0 ? 0 : c * E);
      char* d = (P > 0 ? dp[c] : dp[0]) + dof + (P > 0 ? 0 : c * E);
      if (in) {
        st<T>(d, ld<T>(s));
      } else {
        st<T>(d, blend<T, M>(ld<T>(d), ld<T>(s), w, u, P > 0));
      }
    }
  };
  // Groups of four points where every inside point's rounded index is
  // already in the region (no clamp to apply) and the offsets fit in 32
  // bits: inside points copied from the lanes, band points one by one.
  const bool lanes = (sizeof(M) == 8 || remapnn::lanes_exact_float(xMax, yMax)) &&
                     remapnn::offsets_fit32(srcStep, PX, xMax, yMax);
  const remapnn::Rect4<M> r(x0, y0, x1, y1), wr(ox0, oy0, ox1, oy1);
  const __m128i vstep = _mm_set1_epi32(srcStep);
  const char* const* sb = sp;
  for (int i = 0; i < height; ++i) {
    int j = 0;
    if (lanes) {
      j = remapnn::row_chunks<M, kTwoProduct && sizeof(M) == 4, true, PX, (P > 0 ? P : 1)>(
          mx, my, width, r, wr, vstep, sb,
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
          [&](int k, int32_t off) { remapnn::copy_pixel<int(E), N, P>(sb, dp, off, int64_t(k) * PX); }, one);
    }
    for (; j < width; ++j) one(j);
    mx += xMapStep;
    my += yMapStep;
    for (int p = 0; p < np; ++p) dp[p] += dstStep;
  }
}

}  // namespace remapsnn
VXA_NS_END

#define VXA_RSNN_BODY(T, S, N, P)                                                                          \
  (const void* pSrc, int srcStep, void* pDst, int dstStep, const void* pxMap, int xMapStep,               \
   const void* pyMap, int yMapStep, int dstWidth, int dstHeight, int xMin, int yMin, int xMax, int yMax, int, \
   int) {                                                                                                  \
    vxa::VXA_PREFIX::remapsnn::snn<T, S, N, P>(pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap,       \
                                               yMapStep, dstWidth, dstHeight, xMin, yMin, xMax, yMax);     \
  }
// Exported names; the SSE3-level integer functions are reached only through
// that level's table and have internal names.
#define VXA_RSNN_EXP(TS, T, LAY, S, N, P) extern "C" void VXA_LEVEL_NAME(ownpi_RemapS_NN_##TS##_##LAY) VXA_RSNN_BODY(T, S, N, P)
#define VXA_RSNN_INT(TS, T, LAY, S, N, P) \
  VXA_NS_BEGIN namespace remapsnn { void ownpi_RemapS_NN_##TS##_##LAY VXA_RSNN_BODY(T, S, N, P) } VXA_NS_END
#define VXA_RSNN_SIX(M, TS, T)  \
  M(TS, T, C1, 1, 1, 0)         \
  M(TS, T, C3, 3, 3, 0)         \
  M(TS, T, C4, 4, 4, 0)         \
  M(TS, T, AC4, 4, 3, 0)        \
  M(TS, T, P3, 1, 1, 3)         \
  M(TS, T, P4, 1, 1, 4)
VXA_RSNN_SIX(VXA_RSNN_EXP, 32f, Vxa32f)
VXA_RSNN_SIX(VXA_RSNN_EXP, 64f, Vxa64f)
#if VXA_LEVEL_ID == 0
VXA_RSNN_SIX(VXA_RSNN_INT, 8u, Vxa8u)
VXA_RSNN_SIX(VXA_RSNN_INT, 16u, Vxa16u)
VXA_RSNN_SIX(VXA_RSNN_INT, 16s, Vxa16s)
#else
VXA_RSNN_SIX(VXA_RSNN_EXP, 8u, Vxa8u)
VXA_RSNN_SIX(VXA_RSNN_EXP, 16u, Vxa16u)
VXA_RSNN_SIX(VXA_RSNN_EXP, 16s, Vxa16s)
#endif

#endif
