// The frame shared by the Catmull-Rom and Lanczos row interpolators: one
// destination row of mapped points per call, each point skipped (outside the
// ROI, or beyond the one-pixel band of the smooth-edge forms), interpolated
// (inside the ROI: inline when its tap block lies in the image, otherwise by
// the border point kernel of the same level) or blended (in the band).
//
// A weight kind plugs in as a class with
//   Kern::taps                           (4 or 6)
//   Kern::interior<T, L>(row, i, ix, iy, tx, ty)
//   Kern::border<T, L>(row, i, x, y, ix, iy, tx, ty)
//   Kern::is_interior(ix, iy, xlast, ylast)
// and the frame does the rest. Every float operation is written out in the
// order the results depend on; the compiler never contracts or reorders
// them, so all levels give the same bits. Sources, maps and destinations may
// sit at any byte address: elements go through the any-address helpers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h>
#include <pmmintrin.h>
#include <tmmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <smmintrin.h>
#endif

#include "common/access.h"
#include "common/level.h"
#include "vxakit/interp.h"
#include "vxakit/interp_rows_crl3.h"

VXA_NS_BEGIN
namespace interp_rows {

enum class Lay { C1, C3, C4, AC4, P3, P4 };

template <Lay L>
inline constexpr bool kPlanar = L == Lay::P3 || L == Lay::P4;
// Elements from one source pixel to the next (1 in each plane when planar).
template <Lay L>
inline constexpr int kEpp = L == Lay::C3 ? 3 : (L == Lay::C4 || L == Lay::AC4) ? 4 : 1;
// Channels or planes computed and written per point.
template <Lay L>
inline constexpr int kCh = L == Lay::C1 ? 1 : (L == Lay::C4 || L == Lay::P4) ? 4 : 3;

// Coordinates and arithmetic: double for 64f images, float otherwise.
template <class T>
using Real = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

template <class T>
inline constexpr bool kInt = std::is_integral_v<T>;

// ---------------------------------------------------------------- conversions
// Truncation toward zero as the processor does it: NaN and values beyond the
// 32-bit range give INT32_MIN.
inline int32_t trunc_i32(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t trunc_i32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
// Conversion in the caller's current rounding mode.
inline int32_t round_i32(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

template <class T>
inline T saturate_i32(int32_t v) {
  constexpr int32_t lo = std::is_same_v<T, Vxa16s> ? -32768 : 0;
  constexpr int32_t hi = std::is_same_v<T, Vxa8u> ? 255 : std::is_same_v<T, Vxa16u> ? 65535 : 32767;
  return T(v < lo ? lo : (v > hi ? hi : v));
}

// An element widened (zero extension for 8u / 16u, sign extension for 16s)
// and converted exactly to the arithmetic type.
template <class T>
inline Real<T> load_real(const uint8_t* p) {
  return Real<T>(ld<T>(p));
}

// ---------------------------------------------------------------- one row
template <class T, Lay L>
struct Row {
  using R = Real<T>;
  const uint8_t* src[4];  // plane origins (interleaved: src[0])
  uint8_t* dst[4];        // destination row starts
  const T* const* srcPlanes;  // as passed, for the planar border kernels
  T* const* dstPlanes;
  int step, xlast, ylast;

  // Byte address of element c of source pixel (x, y), 64-bit offsets.
  const uint8_t* at(int x, int y, int c) const {
    const ptrdiff_t off = ptrdiff_t(y) * step + (ptrdiff_t(x) * kEpp<L>)*ptrdiff_t(sizeof(T));
    if constexpr (kPlanar<L>) return src[c] + off;
    else return src[0] + off + ptrdiff_t(c) * ptrdiff_t(sizeof(T));
  }
  uint8_t* out(int i, int c) const {
    if constexpr (kPlanar<L>) return dst[c] + ptrdiff_t(i) * ptrdiff_t(sizeof(T));
    else return dst[0] + (ptrdiff_t(i) * kEpp<L> + c) * ptrdiff_t(sizeof(T));
  }
};

template <class T, Lay L>
inline Row<T, L> make_row(const void* src, int step, const void* dst, int xlast, int ylast) {
  Row<T, L> r{};
  r.step = step;
  r.xlast = xlast;
  r.ylast = ylast;
  if constexpr (kPlanar<L>) {
    r.srcPlanes = static_cast<const T* const*>(src);
    r.dstPlanes = static_cast<T* const*>(dst);
    for (int c = 0; c < kCh<L>; ++c) {
      r.src[c] = reinterpret_cast<const uint8_t*>(r.srcPlanes[c]);
      r.dst[c] = reinterpret_cast<uint8_t*>(r.dstPlanes[c]);
    }
  } else {
    r.src[0] = static_cast<const uint8_t*>(src);
    r.dst[0] = static_cast<uint8_t*>(const_cast<void*>(dst));
  }
  return r;
}

// ---------------------------------------------------------------- band
// The blend of a band point with edge pixel (ex, ey) and weight w, element by
// element: e + (d - e) x w in the arithmetic type. Integer results go back
// in the current rounding mode for interleaved layouts and by truncation for
// planar ones; they lie between e and d, so saturation never acts.
template <class T, Lay L>
inline void blend(const Row<T, L>& row, int i, int ex, int ey, Real<T> w) {
  using R = Real<T>;
  for (int c = 0; c < kCh<L>; ++c) {
    uint8_t* o = row.out(i, c);
    const uint8_t* s = row.at(ex, ey, c);
    if constexpr (!kInt<T>) {
      const R e = ld<T>(s), d = ld<T>(o);
      const R t = (d - e) * w;
      st<T>(o, T(e + t));
    } else if constexpr (kPlanar<L>) {
      const int32_t ei = int32_t(ld<T>(s)), di = int32_t(ld<T>(o));
      const float t = float(di - ei) * w;
      st<T>(o, T(trunc_i32(float(ei) + t)));
    } else {
      const float e = load_real<T>(s), d = load_real<T>(o);
      const float t = (d - e) * w;
      st<T>(o, saturate_i32<T>(round_i32(e + t)));
    }
  }
}

// Edge pixel and weight of a point in the band (outside the ROI, inside the
// widened ROI). A NaN coordinate with the other one in the band has no edge
// pixel: such a point is left alone (false). The edge indices are kept in
// the ROI even where float bounds of huge images would round past it.
template <class R>
inline bool band_point(R x, R y, R fxmin, R fymin, R fxmax, R fymax, int xmin, int ymin, int xmax,
                       int ymax, int& ex, int& ey, R& w) {
  if (x != x || y != y) return false;
  bool beyond = false;
  if (fxmin > x) {
    ex = xmin;
    w = fxmin - x;
    beyond = true;
  } else if (x > fxmax) {
    ex = xmax;
    w = x - fxmax;
    beyond = true;
  } else {
    ex = trunc_i32(x);
    w = R(1);
  }
  R dy;
  bool haveDy = true;
  if (fymin > y) {
    ey = ymin;
    dy = fymin - y;
  } else if (y > fymax) {
    ey = ymax;
    dy = y - fymax;
  } else {
    ey = trunc_i32(y);
    haveDy = false;
  }
  if (haveDy) {
    if (beyond) {
      const R a = R(1) - w;
      const R b = R(1) - dy;
      const R p = a * b;
      w = R(1) - p;
    } else {
      w = w * dy;
    }
  }
  ex = ex < xmin ? xmin : (ex > xmax ? xmax : ex);
  ey = ey < ymin ? ymin : (ey > ymax ? ymax : ey);
  return true;
}

// ---------------------------------------------------------------- the loop
template <class R>
inline R nudge();
template <>
inline float nudge<float>() {
  return 1e-7f;  // 0x33D6BF95
}
template <>
inline double nudge<double>() {
  return 1e-7;  // 0x3E7AD7F29ABCAF48
}

// A point inside the ROI: tap index and fraction per axis (the nudge enters
// the index only), then the inline block or the border kernel.
template <class Kern, class T, Lay L>
inline void inside(const Row<T, L>& row, int i, Real<T> x, Real<T> y) {
  using R = Real<T>;
  const int32_t ix = trunc_i32(x + nudge<R>());
  const int32_t iy = trunc_i32(y + nudge<R>());
  const R tx = x - R(ix);
  const R ty = y - R(iy);
  if (Kern::is_interior(ix, iy, row.xlast, row.ylast))
    Kern::template interior<T, L>(row, i, ix, iy, tx, ty);
  else
    Kern::template border<T, L>(row, i, x, y, ix, iy, tx, ty);
}

template <class Kern, bool Smooth, class T, Lay L>
inline void row_kernel(const void* src, int step, const void* dst, const Real<T>* xMap, const Real<T>* yMap,
                       int width, int xmin, int ymin, int xmax, int ymax, int xlast, int ylast) {
  using R = Real<T>;
  if (width < 1) return;
  const Row<T, L> row = make_row<T, L>(src, step, dst, xlast, ylast);
  const R fxmin = R(xmin), fymin = R(ymin), fxmax = R(xmax), fymax = R(ymax);
  const R oxmin = fxmin + R(-1), oymin = fymin + R(-1), oxmax = fxmax + R(1), oymax = fymax + R(1);
  for (int i = 0; i < width; ++i) {
    const R x = ld<R>(xMap + i);
    const R y = ld<R>(yMap + i);
    if constexpr (Smooth) {
      if (oxmax < x || oymax < y || x < oxmin || y < oymin) continue;
    }
    // Ordered comparisons: a NaN coordinate lies in no ROI, whatever the
    // other one, and its pixel is left as it is (the band rule skips it too).
    if (x >= fxmin && x <= fxmax && y >= fymin && y <= fymax) {
      inside<Kern, T, L>(row, i, x, y);
      continue;
    }
    if constexpr (Smooth) {
      int ex, ey;
      R w;
      if (band_point(x, y, fxmin, fymin, fxmax, fymax, xmin, ymin, xmax, ymax, ex, ey, w))
        blend<T, L>(row, i, ex, ey, w);
    }
  }
}

// ---------------------------------------------------------------- border calls
// The border point kernels of this level, by kind and element type.
#define VXA_IRC_BORDER(KIND, SUF, T, F)                                                           \
  inline void pixelB_##KIND(const T* p, int step, int stride, T* d, int ch, const int* xo,         \
                            const int* yo, F tx, F ty) {                                           \
    VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_PixelB_##SUF)(p, step, stride, d, ch, xo, yo, tx, ty); \
  }                                                                                                \
  inline void planeB_##KIND(const T* const* s, int step, int off, T* const* d, int idx, int n,      \
                            const int* xo, const int* yo, F tx, F ty) {                            \
    VXA_LEVEL_NAME(ownpi_dInterPoint_##KIND##_PlaneB_##SUF)(s, step, off, d, idx, n, xo, yo, tx, ty); \
  }

// Hands a border point to the point kernel: the first tap at (xi0, yi0),
// column offsets from the first tap, row steps from tap row to tap row (slot
// 0: the whole span). The planar offset is a 32-bit argument of the point
// kernel; an image whose offset does not fit gets plane pointers advanced to
// the first tap instead (the same taps).
template <class T, Lay L, class Call>
inline void border_call(const Row<T, L>& row, int i, const int* xo, const int* yo, int xi0, int yi0,
                        Call&& call) {
  if constexpr (kPlanar<L>) {
    const int64_t off = int64_t(yi0) * row.step + int64_t(xi0) * int64_t(sizeof(T));
    if (off >= INT32_MIN && off <= INT32_MAX) {
      call(row.srcPlanes, int(off), xo, yo);
    } else {
      const T* moved[4];
      for (int c = 0; c < kCh<L>; ++c) moved[c] = reinterpret_cast<const T*>(row.src[c] + off);
      call(moved, 0, xo, yo);
    }
  } else {
    call(reinterpret_cast<const T*>(row.at(xi0, yi0, 0)), 0, xo, yo);
  }
}

}  // namespace interp_rows
VXA_NS_END

// Exported members of one kind and element type, all six layouts.
#define VXA_IRC_NS vxa::VXA_PREFIX::interp_rows
#define VXA_IRC_DEF1(NAME, KERN, SMOOTH, T, LAY)                                                   \
  extern "C" void VXA_LEVEL_NAME(NAME##_##LAY)(const T* pSrc, int srcStep, T* pDst,                 \
                                               const VXA_IRC_NS::Real<T>* pxMap,                    \
                                               const VXA_IRC_NS::Real<T>* pyMap, int width, int xmin, \
                                               int ymin, int xmax, int ymax, int xlast, int ylast) { \
    VXA_IRC_NS::row_kernel<KERN, SMOOTH, T, VXA_IRC_NS::Lay::LAY>(                                  \
        pSrc, srcStep, pDst, pxMap, pyMap, width, xmin, ymin, xmax, ymax, xlast, ylast);            \
  }
#define VXA_IRC_DEFP(NAME, KERN, SMOOTH, T, LAY)                                                   \
  extern "C" void VXA_LEVEL_NAME(NAME##_##LAY)(const T* const* ppSrc, int srcStep, T* const* ppDst, \
                                               const VXA_IRC_NS::Real<T>* pxMap,                    \
                                               const VXA_IRC_NS::Real<T>* pyMap, int width, int xmin, \
                                               int ymin, int xmax, int ymax, int xlast, int ylast) { \
    VXA_IRC_NS::row_kernel<KERN, SMOOTH, T, VXA_IRC_NS::Lay::LAY>(                                  \
        ppSrc, srcStep, ppDst, pxMap, pyMap, width, xmin, ymin, xmax, ymax, xlast, ylast);          \
  }
#define VXA_IRC_DEF_LAYOUTS(NAME, KERN, SMOOTH, T) \
  VXA_IRC_DEF1(NAME, KERN, SMOOTH, T, C1)          \
  VXA_IRC_DEF1(NAME, KERN, SMOOTH, T, C3)          \
  VXA_IRC_DEF1(NAME, KERN, SMOOTH, T, C4)          \
  VXA_IRC_DEF1(NAME, KERN, SMOOTH, T, AC4)         \
  VXA_IRC_DEFP(NAME, KERN, SMOOTH, T, P3)          \
  VXA_IRC_DEFP(NAME, KERN, SMOOTH, T, P4)
