// Row functions of remap built on the interpolation kernels: one row-kernel
// call per destination row, or one point-kernel call per destination pixel
// where a level has no row kernel for the type.
#pragma once

#include <cstdint>
#include <type_traits>

#include <emmintrin.h>
#include <xmmintrin.h>

#include "common/access.h"
#include "common/level.h"
#include "interp/point_kernel.h"
#include "interp/rows_lc_linear_lanes.h"
#include "vxakit/interp.h"
#include "vxakit/interp_rows_crl3.h"
#include "vxakit/interp_rows_lc.h"
#include "vxakit/remap.h"

VXA_NS_BEGIN
namespace remap {

#define VXA_RM_ARGS                                                                          \
  const void *pSrc, int srcStep, void *pDst, int dstStep, const void *pxMap, int xMapStep, \
      const void *pyMap, int yMapStep, int width, int height, int xMin, int yMin, int xMax,  \
      int yMax, int xLast, int yLast

template <class T>
inline const T* csrc(const char* p) { return reinterpret_cast<const T*>(p); }

// Copies of the destination plane pointers, moved from row to row; the
// caller's array is never written.
template <class T, int P>
struct Planes {
  T* row[P];
  explicit Planes(void* pDst) {
    for (int p = 0; p < P; ++p) row[p] = static_cast<T* const*>(pDst)[p];
  }
  void next(int step) {
    for (int p = 0; p < P; ++p) row[p] = reinterpret_cast<T*>(reinterpret_cast<char*>(row[p]) + step);
  }
};

// One row-kernel call per destination row; Extra are the trailing arguments
// of the generic cubic forms.
template <class T, class F, int P, auto K, int... Extra>
void row_driver(VXA_RM_ARGS) {
  if (height < 1) return;
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  if constexpr (P > 0) {
    Planes<T, P> d(pDst);
    for (int i = 0; i < height; ++i) {
      K(static_cast<const T* const*>(pSrc), srcStep, d.row, csrc<F>(mx), csrc<F>(my), width, xMin, yMin,
        xMax, yMax, xLast, yLast, Extra...);
      d.next(dstStep);
      mx += xMapStep;
      my += yMapStep;
    }
  } else {
    char* d = static_cast<char*>(pDst);
    for (int i = 0; i < height; ++i) {
      K(static_cast<const T*>(pSrc), srcStep, reinterpret_cast<T*>(d), csrc<F>(mx), csrc<F>(my), width, xMin,
        yMin, xMax, yMax, xLast, yLast, Extra...);
      d += dstStep;
      mx += xMapStep;
      my += yMapStep;
    }
  }
}

// Stores a band blend: integers rounded half up (16s: half away from zero)
// from the value widened to double; floats as computed. The blend lies
// between the two values it mixes, so no clamping is needed.
template <class T, class M>
inline T band_store(M r) {
  if constexpr (std::is_floating_point_v<T>) {
    return T(r);
  } else if constexpr (std::is_signed_v<T>) {
    const double v = double(r);
    return T(int(v > 0 ? v + 0.5 : v - 0.5));
  } else {
    return T(int(double(r) + 0.5));
  }
}

// The frame shared by the per-pixel drivers: rows, the region test (a NaN
// coordinate fails it), and the destination pixel or plane rows of point j
// handed to the interpolating body.
//
// Smooth: points up to one pixel outside the region blend the region's edge
// pixel E into the destination's value D as D w + E e (two products in the
// map's precision, then one addition), w the distance beyond the edge and
// 1 - (1 - wx)(1 - wy) at a corner; points further out (or NaN) are left
// alone. The edge pixel is the bound the point lies beyond, else the
// coordinate truncated, kept inside the region.
//
// Below >= 0: every fourth point, the source line of the point 48 ahead in
// the row `Below` rows under its truncated row (the newest row of its taps)
// is prefetched, in every plane: along a rotated map the source row changes
// every few points, a path the hardware prefetch does not follow.
template <class T, class F, int S, int N, int P, bool Smooth, int Below = -1, class Body>
inline void per_point(VXA_RM_ARGS, Body&& body) {
  (void)xLast;
  (void)yLast;
  if (height < 1) return;
  constexpr int64_t E = sizeof(T);
  constexpr int C = P > 0 ? P : N;
  const F fx0 = F(xMin), fx1 = F(xMax), fy0 = F(yMin), fy1 = F(yMax);
  const F ox0 = F(xMin - 1), ox1 = F(xMax + 1), oy0 = F(yMin - 1), oy1 = F(yMax + 1);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  // Blends point j, whose map entries x, y lie in the band (inside the
  // widened region, outside the region).
  auto band = [&](F x, F y, T** dl, char* dp, int j) {
    int ex = 0;
    F wx = F(1);
    bool hb = true;
    if (x < fx0) {
      ex = xMin;
      wx = fx0 - x;
    } else if (x > fx1) {
      ex = xMax;
      wx = x - fx1;
    } else {
      hb = false;
    }
    if (!hb) {
      ex = int(x);
      ex = ex < xMin ? xMin : ex > xMax ? xMax : ex;
    }
    int ey;
    F wy = F(1);
    bool vb = true;
    if (y < fy0) {
      ey = yMin;
      wy = fy0 - y;
    } else if (y > fy1) {
      ey = yMax;
      wy = y - fy1;
    } else {
      ey = int(y);
      ey = ey < yMin ? yMin : ey > yMax ? yMax : ey;
      vb = false;
    }
    F w, e;
    if (hb && vb) {
      const F a = F(1) - wx, b = F(1) - wy;
      e = a * b;
      w = F(1) - e;
    } else if (vb) {
      w = wx * wy;
      e = F(1) - w;
    } else {
      w = wx;
      e = F(1) - w;
    }
    const int64_t so = int64_t(ey) * srcStep + int64_t(ex) * (P > 0 ? 1 : S) * E;
    for (int c = 0; c < C; ++c) {
      const char* s;
      char* d;
      if constexpr (P > 0) {
        s = static_cast<const char* const*>(pSrc)[c] + so;
        d = reinterpret_cast<char*>(dl[c]) + int64_t(j) * E;
      } else {
        s = static_cast<const char*>(pSrc) + so + c * E;
        d = dp + c * E;
      }
      const F D = F(ld<T>(d)), Ev = F(ld<T>(s));
      const F pd = D * w;
      const F pe = Ev * e;
      st<T>(d, band_store<T, F>(pd + pe));
    }
  };
  // Copies of the destination plane pointers, moved from row to row; the
  // caller's array is never written.
  T* rows[P > 0 ? P : 1] = {};
  if constexpr (P > 0) {
    for (int p = 0; p < P; ++p) rows[p] = static_cast<T* const*>(pDst)[p];
  }
  char* drow = P > 0 ? nullptr : static_cast<char*>(pDst);
  for (int i = 0; i < height; ++i) {
    for (int j = 0; j < width; ++j) {
      if constexpr (Below >= 0) {
        if ((j & 3) == 0 && j + rowslc::lin::kAhead < width) {
          const F* xr = reinterpret_cast<const F*>(mx);
          const F* yr = reinterpret_cast<const F*>(my);
          for (int c = 0; c < (P > 0 ? P : 1); ++c) {
            const void* b = P > 0 ? static_cast<const void* const*>(pSrc)[c] : pSrc;
            rowslc::lin::prefetch_point<F>(static_cast<const uint8_t*>(b), srcStep, int((P > 0 ? 1 : S) * E), xr,
                                           yr, j + rowslc::lin::kAhead, xLast, yLast, Below);
          }
        }
      }
      const F x = ld<F>(mx + int64_t(j) * int64_t(sizeof(F)));
      const F y = ld<F>(my + int64_t(j) * int64_t(sizeof(F)));
      T** dl = P > 0 ? rows : nullptr;
      char* dp = P > 0 ? nullptr : drow + int64_t(j) * S * E;
      if (x >= fx0 && x <= fx1 && y >= fy0 && y <= fy1) {
        body(x, y, j, dl, reinterpret_cast<T*>(dp));
      } else if constexpr (Smooth) {
        if (x >= ox0 && x <= ox1 && y >= oy0 && y <= oy1) band(x, y, dl, dp, j);
      }
    }
    if constexpr (P > 0) {
      for (int p = 0; p < P; ++p) rows[p] = reinterpret_cast<T*>(reinterpret_cast<char*>(rows[p]) + dstStep);
    } else {
      drow += dstStep;
    }
    mx += xMapStep;
    my += yMapStep;
  }
}

// The planar point kernels take the block's byte offset inside a plane as
// a 32-bit value: they are handed plane origins already moved to the
// block's first row, so that planes beyond 2 GiB do not wrap the offset
// (a row's columns always fit: srcStep is a 32-bit value).
template <class T, int P>
struct PlaneRows {
  const T* p[P];
  PlaneRows(const void* pSrc, int srcStep, int row) {
    for (int k = 0; k < P; ++k)
      p[k] = reinterpret_cast<const T*>(static_cast<const char* const*>(pSrc)[k] + int64_t(row) * srcStep);
  }
};

// Catmull-Rom (NT = 4) and Lanczos (NT = 6) through point kernels: the
// interior form where the whole tap block lies in the image, otherwise the
// border form over clamped tap indices.
template <class T, class F, int NT, int S, int N, int P, auto Pix, auto PixB, auto Pl, auto PlB, auto SetIdx,
          bool Smooth = false>
void point_driver(VXA_RM_ARGS) {
  constexpr int R = NT / 2 - 1;
  constexpr int64_t E = sizeof(T);
  const int W = xLast + 1, H = yLast + 1;
  const char* s = static_cast<const char*>(pSrc);
  per_point<T, F, S, N, P, Smooth, NT / 2>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
      xLast, yLast, [&](F x, F y, int j, T** dl, T* dp) {
        const int ix = int(double(x) + 1e-7);
        const int iy = int(double(y) + 1e-7);
        F fx, fy;
        if constexpr (NT == 4) {
          fx = x - F(ix);
          fy = y - F(iy);
        } else {
          fx = (F(ix) - F(2)) - x;
          fy = (F(iy) - F(2)) - y;
        }
        if (ix >= R && ix <= W - NT + R && iy >= R && iy <= H - NT + R) {
          if constexpr (P > 0) {
            const PlaneRows<T, P> pr(pSrc, srcStep, iy - R);
            Pl(pr.p, srcStep, int(int64_t(ix - R) * E), dl, j, P, fx, fy);
          } else {
            const char* first = s + int64_t(iy - R) * srcStep + int64_t(ix - R) * S * E;
            Pix(csrc<T>(first), srcStep, S, dp, N, fx, fy);
          }
          return;
        }
        int hx[NT], h[NT], hy[NT];
        SetIdx(W, hx, double(x));
        SetIdx(H, h, double(y));
        const int64_t first = int64_t(h[0]) * srcStep + int64_t(hx[0]) * S * E;
        for (int k = 1; k < NT; ++k) hx[k] -= hx[0];
        hy[0] = h[NT - 1] - h[0];
        for (int k = 1; k < NT; ++k) hy[k] = h[k] - h[k - 1];
        if constexpr (P > 0) {
          const PlaneRows<T, P> pr(pSrc, srcStep, h[0]);
          PlB(pr.p, srcStep, int(int64_t(hx[0]) * E), dl, j, P, hx, hy, fx, fy);
        } else {
          PixB(csrc<T>(s + first), srcStep, S, dp, N, hx, hy, fx, fy);
        }
      });
}

// The 2 x 2 cell of element (or plane) c whose top-left pixel lies `off`
// bytes into the image (plane): top left, top right, bottom left, bottom
// right.
template <class T, int S, int P>
struct Cell {
  T a, b, c, d;
  Cell(const void* pSrc, int srcStep, int64_t off, int ch) {
    constexpr int64_t E = sizeof(T), X = (P > 0 ? 1 : S) * E;
    const char* r0;
    if constexpr (P > 0) {
      r0 = static_cast<const char* const*>(pSrc)[ch] + off;
    } else {
      r0 = static_cast<const char*>(pSrc) + off + ch * E;
    }
    const char* r1 = r0 + srcStep;
    a = ld<T>(r0);
    b = ld<T>(r0 + X);
    c = ld<T>(r1);
    d = ld<T>(r1 + X);
  }
};

template <class T, int S, int P>
inline int64_t cell_offset(int srcStep, int ix, int iy) {
  return int64_t(iy) * srcStep + int64_t(ix) * (P > 0 ? 1 : S) * int64_t(sizeof(T));
}

// The cell of a linear point and its fractions: indices from the
// coordinate nudged by 1e-7, fractions in the map's precision F, the last
// cell of the image (W x H) moved back one with the fraction 1.
template <class F>
inline void linear_cell(F x, F y, int W, int H, int& ix, int& iy, double& fx, double& fy) {
  ix = int(double(x) + 1e-7);
  iy = int(double(y) + 1e-7);
  if (ix >= W - 1) {
    ix = W - 2;
    fx = 1.0;
  } else {
    fx = double(F(x - F(ix)));
  }
  if (iy >= H - 1) {
    iy = H - 2;
    fy = 1.0;
  } else {
    fy = double(F(y - F(iy)));
  }
}

// a + b with a as the instruction's first operand: when both are NaN the
// result is a's NaN. The compiler is free to swap the operands of an
// intrinsic addition, so the forms below that must give the NaN of a fixed
// operand (that of the point kernel, or of the form they replace) say so.
inline __m128d add_first(__m128d a, __m128d b) {
  asm("addpd %1, %0" : "+x"(a) : "x"(b));
  return a;
}
inline __m128d add_first_sd(__m128d a, __m128d b) {
  asm("addsd %1, %0" : "+x"(a) : "x"(b));
  return a;
}

// Starts loading the source line that the point kPrefetchAhead points on in
// the map row will need (the row `below` its base row, that is the newest
// row of its block), so that the load is under way when the point is
// reached: along a rotated map the source row changes every few points, a
// path the hardware prefetch does not follow. The point is clamped to the
// map row, and nothing is fetched for a point off the image (NaN
// included); the address is formed in integers, a prefetch never faults.
inline constexpr int kPrefetchAhead = 64;
inline void prefetch_ahead(const char* s, int srcStep, const char* mx, const char* my, int j, int width, int W,
                           int H, int below) {
  const int64_t k = j + kPrefetchAhead < width ? j + kPrefetchAhead : width - 1;
  const int px = _mm_cvttss_si32(_mm_set_ss(ld<float>(mx + k * 4)));
  const int py = _mm_cvttss_si32(_mm_set_ss(ld<float>(my + k * 4))) + below;
  if (unsigned(px) < unsigned(W) && unsigned(py) < unsigned(H))
    _mm_prefetch(reinterpret_cast<const char*>(uintptr_t(s) + uintptr_t(int64_t(py) * srcStep + int64_t(px) * 4)),
                 _MM_HINT_T0);
}

// The SSE3-level smooth-edge frame of one-channel floats, shared by the
// linear and cubic drivers: each point against the region and the widened
// region at once (one four-lane comparison), so that an inside point costs
// one branch; band points go through the shared per-point frame one by one
// and points beyond the band are left alone. An inside point goes to
// `point(x, y, out)`. Pairs of points both inside the region go to
// `pair(q, t, mx, my, j, out)` with q = (x0 y0 x1 y1) and t their nudged
// indices; it returns false to have the two points taken one by one.
template <class T, class F, int S, int N, int P, class Point, class Pair>
inline void smooth_c1_rows(VXA_RM_ARGS, Point&& point, Pair&& pair) {
  if (height < 1) return;
  const __m128 lo = _mm_setr_ps(float(xMin), float(yMin), float(xMin - 1), float(yMin - 1));
  const __m128 hi = _mm_setr_ps(float(xMax), float(yMax), float(xMax + 1), float(yMax + 1));
  const __m128 lo2 = _mm_setr_ps(float(xMin), float(yMin), float(xMin), float(yMin));
  const __m128 hi2 = _mm_setr_ps(float(xMax), float(yMax), float(xMax), float(yMax));
  const __m128 wlo2 = _mm_setr_ps(float(xMin - 1), float(yMin - 1), float(xMin - 1), float(yMin - 1));
  const __m128 whi2 = _mm_setr_ps(float(xMax + 1), float(yMax + 1), float(xMax + 1), float(yMax + 1));
  const __m128 below1 = _mm_set1_ps(0.99999994f);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  char* drow = static_cast<char*>(pDst);
  for (int i = 0; i < height; ++i) {
    auto one = [&](int j) {
      const float x = ld<float>(mx + int64_t(j) * 4), y = ld<float>(my + int64_t(j) * 4);
      const __m128 q = _mm_unpacklo_ps(_mm_set1_ps(x), _mm_set1_ps(y));
      const int m = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(q, lo), _mm_cmple_ps(q, hi)));
      if (m != 15) {
        if ((m & 12) == 12)
          per_point<T, F, S, N, P, true>(pSrc, srcStep, drow + int64_t(j) * 4, dstStep, mx + int64_t(j) * 4,
                                         xMapStep, my + int64_t(j) * 4, yMapStep, 1, 1, xMin, yMin, xMax, yMax,
                                         xLast, yLast, [](float, float, int, T**, T*) {});
        return;
      }
      point(x, y, drow + int64_t(j) * 4);
    };
    int j = 0;
    for (; j + 2 <= width; j += 2) {
      const __m128 xs = _mm_castpd_ps(_mm_set_sd(ld<double>(mx + int64_t(j) * 4)));
      const __m128 ys = _mm_castpd_ps(_mm_set_sd(ld<double>(my + int64_t(j) * 4)));
      const __m128 q = _mm_unpacklo_ps(xs, ys);  // x0 y0 x1 y1
      if (_mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(q, lo2), _mm_cmple_ps(q, hi2))) != 15) {
        // A point of the pair in the widened region goes through the
        // per-point form; a point beyond it is left alone.
        const int w = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(q, wlo2), _mm_cmple_ps(q, whi2)));
        if ((w & 3) == 3) one(j);
        if ((w & 12) == 12) one(j + 1);
        continue;
      }
      // The indices of the nudged coordinates: for a coordinate inside the
      // region (so not below 0, below 2^31) trunc(x + 1e-7) in double is
      // trunc(x) but for the one float within 1e-7 below a whole number
      // whose spacing allows it, 0.99999994, which gets 1.
      const __m128i t = _mm_sub_epi32(_mm_cvttps_epi32(q), _mm_castps_si128(_mm_cmpeq_ps(q, below1)));
      if (!pair(q, t, mx, my, j, drow + int64_t(j) * 4)) {
        one(j);
        one(j + 1);
      }
    }
    for (; j < width; ++j) one(j);
    drow += dstStep;
    mx += xMapStep;
    my += yMapStep;
  }
}

// The per-point form of linear_driver: every point through the shared frame.
template <class T, class F, int S, int N, int P, bool Smooth>
void linear_points(VXA_RM_ARGS) {
  const int W = xLast + 1, H = yLast + 1;
  per_point<T, F, S, N, P, Smooth, 1>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
      xLast, yLast, [&](F x, F y, int j, T** dl, T* dp) {
        int ix, iy;
        double fx, fy;
        linear_cell<F>(x, y, W, H, ix, iy, fx, fy);
        constexpr int C = P > 0 ? P : N;
        const int64_t off = cell_offset<T, S, P>(srcStep, ix, iy);
        for (int c = 0; c < C; ++c) {
          const Cell<T, S, P> q(pSrc, srcStep, off, c);
          const double p00 = double(q.a), p01 = double(q.b), p10 = double(q.c), p11 = double(q.d);
          // Products first in each addition (the NaN a sum of two NaNs
          // keeps), as in the two-point form.
          using rowslc::lin::add_first;
          const double top = add_first((p01 - p00) * fx, p00);
          const double bottom = add_first((p11 - p10) * fx, p10);
          const double v = add_first((bottom - top) * fy, top);
          T out;
          if constexpr (std::is_floating_point_v<T>) {
            out = T(v);  // 32f: rounded once, from double
          } else {
            out = T(int(v));  // truncated, not rounded
          }
          if constexpr (P > 0) {
            st<T>(reinterpret_cast<char*>(dl[c]) + int64_t(j) * int64_t(sizeof(T)), out);
          } else {
            st<T>(reinterpret_cast<char*>(dp) + c * int64_t(sizeof(T)), out);
          }
        }
      });
}

// Linear per pixel of one-channel doubles with plain edges, four points a
// step: pairs of points both inside the region in two double lanes, each
// lane the operations of the one-point form (linear_points) in its order
// (the products first in every addition), with the source line of the
// point 48 ahead prefetched; any other pair point by point through `one`.
template <class One>
inline void linear64_c1_pairs(const char* s, int srcStep, char* drow, const char* mx, const char* my, int width,
                              int xMin, int yMin, int xMax, int yMax, int W, int H, One&& one) {
  const __m128d x0 = _mm_set1_pd(double(xMin)), x1 = _mm_set1_pd(double(xMax));
  const __m128d y0 = _mm_set1_pd(double(yMin)), y1 = _mm_set1_pd(double(yMax));
  const __m128d nudge = _mm_set1_pd(1e-7), one_d = _mm_set1_pd(1.0);
  const __m128i lastX = _mm_set1_epi32(W - 2), lastY = _mm_set1_epi32(H - 2);
  const double* xm = reinterpret_cast<const double*>(mx);
  const double* ym = reinterpret_cast<const double*>(my);
  auto pair = [&](int j) {
    const __m128d x = _mm_loadu_pd(xm + j), y = _mm_loadu_pd(ym + j);
    const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(x, x0), _mm_cmple_pd(x, x1)),
                                  _mm_and_pd(_mm_cmpge_pd(y, y0), _mm_cmple_pd(y, y1)));
    if (_mm_movemask_pd(in) != 0x3) {
      one(j);
      one(j + 1);
      return;
    }
    // Cells from the nudged coordinates; on the image's last column (row)
    // the cell moves back one with the fraction 1.
    __m128i ix = _mm_cvttpd_epi32(_mm_add_pd(x, nudge)), iy = _mm_cvttpd_epi32(_mm_add_pd(y, nudge));
    const __m128i bx = _mm_cmpgt_epi32(ix, lastX), by = _mm_cmpgt_epi32(iy, lastY);
    ix = _mm_or_si128(_mm_and_si128(bx, lastX), _mm_andnot_si128(bx, ix));
    iy = _mm_or_si128(_mm_and_si128(by, lastY), _mm_andnot_si128(by, iy));
    const __m128d mbx = _mm_castsi128_pd(_mm_unpacklo_epi32(bx, bx)), mby = _mm_castsi128_pd(_mm_unpacklo_epi32(by, by));
    const __m128d fx = _mm_or_pd(_mm_and_pd(mbx, one_d), _mm_andnot_pd(mbx, _mm_sub_pd(x, _mm_cvtepi32_pd(ix))));
    const __m128d fy = _mm_or_pd(_mm_and_pd(mby, one_d), _mm_andnot_pd(mby, _mm_sub_pd(y, _mm_cvtepi32_pd(iy))));
    const int ix0 = _mm_cvtsi128_si32(ix), ix1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(ix, 1));
    const int iy0 = _mm_cvtsi128_si32(iy), iy1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(iy, 1));
    const char* r0 = s + int64_t(iy0) * srcStep + int64_t(ix0) * 8;
    const char* r1 = s + int64_t(iy1) * srcStep + int64_t(ix1) * 8;
    const __m128d t0 = _mm_loadu_pd(reinterpret_cast<const double*>(r0));
    const __m128d t1 = _mm_loadu_pd(reinterpret_cast<const double*>(r1));
    const __m128d b0 = _mm_loadu_pd(reinterpret_cast<const double*>(r0 + srcStep));
    const __m128d b1 = _mm_loadu_pd(reinterpret_cast<const double*>(r1 + srcStep));
    const __m128d p00 = _mm_unpacklo_pd(t0, t1), p01 = _mm_unpackhi_pd(t0, t1);
    const __m128d p10 = _mm_unpacklo_pd(b0, b1), p11 = _mm_unpackhi_pd(b0, b1);
    using rowslc::lin::add_first;
    const __m128d top = add_first(_mm_mul_pd(_mm_sub_pd(p01, p00), fx), p00);
    const __m128d bottom = add_first(_mm_mul_pd(_mm_sub_pd(p11, p10), fx), p10);
    const __m128d v = add_first(_mm_mul_pd(_mm_sub_pd(bottom, top), fy), top);
    _mm_storeu_pd(reinterpret_cast<double*>(drow + int64_t(j) * 8), v);
  };
  // Four points a step: one prefetch, two pairs.
  int j = 0;
  for (; j + 4 <= width; j += 4) {
    if (j + rowslc::lin::kAhead < width)
      rowslc::lin::prefetch_point<double>(reinterpret_cast<const uint8_t*>(s), srcStep, 8, xm, ym,
                                          j + rowslc::lin::kAhead, W - 1, H - 1, 1);
    pair(j);
    pair(j + 2);
  }
  if (j + 2 <= width) {
    pair(j);
    j += 2;
  }
  for (; j < width; ++j) one(j);
}

// Linear per pixel in double (16s and 64f where no row kernel exists, and
// the SSE3-level smooth-edge 16u, 16s, 32f and 64f forms): indices from the
// coordinate nudged by 1e-7, fractions in the map's precision, the last cell
// of the image moved back one.
template <class T, class F, int S, int N, int P, bool Smooth = false>
void linear_driver(VXA_RM_ARGS) {
  const int W = xLast + 1, H = yLast + 1;
  if constexpr (!Smooth && std::is_same_v<T, Vxa64f> && S == 1 && N == 1 && P == 0) {
    if (height < 1) return;
    const char* s = static_cast<const char*>(pSrc);
    const char* mx = static_cast<const char*>(pxMap);
    const char* my = static_cast<const char*>(pyMap);
    char* drow = static_cast<char*>(pDst);
    for (int i = 0; i < height; ++i) {
      // A point alone: the per-point form on a region of one pixel.
      auto one = [&](int j) {
        linear_points<T, F, S, N, P, false>(pSrc, srcStep, drow + int64_t(j) * 8, dstStep, mx + int64_t(j) * 8,
                                            xMapStep, my + int64_t(j) * 8, yMapStep, 1, 1, xMin, yMin, xMax, yMax,
                                            xLast, yLast);
      };
      linear64_c1_pairs(s, srcStep, drow, mx, my, width, xMin, yMin, xMax, yMax, W, H, one);
      drow += dstStep;
      mx += xMapStep;
      my += yMapStep;
    }
    return;
  }
  if constexpr (Smooth && std::is_same_v<T, Vxa32f> && S == 1 && N == 1 && P == 0) {
    // One channel of floats: inside points here, pairs of points both inside
    // the region and away from the image's last column and row in two double
    // lanes, one point per lane, with the same operations in the same order.
    const char* s = static_cast<const char*>(pSrc);
    const __m128i back2 = _mm_setr_epi32(W - 2, H - 2, W - 2, H - 2);
    smooth_c1_rows<T, F, S, N, P>(
        pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
        xLast, yLast,
        [&](float x, float y, char* out) {
          int ix, iy;
          double fx, fy;
          linear_cell<float>(x, y, W, H, ix, iy, fx, fy);
          const char* r0 = s + int64_t(iy) * srcStep + int64_t(ix) * 4;
          const char* r1 = r0 + srcStep;
          // Top and bottom in two double lanes, the same operations in the
          // same order as one at a time.
          const __m128d left =
              _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(ld<float>(r0)), _mm_set_ss(ld<float>(r1))));
          const __m128d right =
              _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(ld<float>(r0 + 4)), _mm_set_ss(ld<float>(r1 + 4))));
          const __m128d tb = add_first(_mm_mul_pd(_mm_sub_pd(right, left), _mm_set1_pd(fx)), left);
          const __m128d bottom = _mm_unpackhi_pd(tb, tb);
          // The product first, as in the pair form below (the NaN a sum of
          // two NaNs keeps).
          const __m128d v = add_first_sd(_mm_mul_sd(_mm_sub_sd(bottom, tb), _mm_set_sd(fy)), tb);
          st<float>(out, _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), v)));
        },
        [&](__m128 q, __m128i t, const char* mx, const char* my, int j, char* out) {
          if (_mm_movemask_epi8(_mm_cmpgt_epi32(t, back2)) != 0) return false;  // ix0 iy0 ix1 iy1
          const __m128 fq = _mm_sub_ps(q, _mm_cvtepi32_ps(t));  // fx0 fy0 fx1 fy1
          const __m128 fs = _mm_shuffle_ps(fq, fq, _MM_SHUFFLE(3, 1, 2, 0));
          const __m128d fx = _mm_cvtps_pd(fs);
          const __m128d fy = _mm_cvtps_pd(_mm_movehl_ps(fs, fs));
          const int ix0 = _mm_cvtsi128_si32(t), iy0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(t, 1));
          const int ix1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(t, 2)), iy1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(t, 3));
          const char* r0 = s + int64_t(iy0) * srcStep + int64_t(ix0) * 4;
          const char* r1 = s + int64_t(iy1) * srcStep + int64_t(ix1) * 4;
          prefetch_ahead(s, srcStep, mx, my, j, width, W, H, 1);
          const auto two = [](const char* u, const char* v) {
            return _mm_cvtps_pd(_mm_unpacklo_ps(_mm_set_ss(ld<float>(u)), _mm_set_ss(ld<float>(v))));
          };
          const __m128d pa = two(r0, r1), pb = two(r0 + 4, r1 + 4);
          const __m128d pc = two(r0 + srcStep, r1 + srcStep), pd = two(r0 + srcStep + 4, r1 + srcStep + 4);
          // Each product the first operand of its addition (the NaN a result
          // carries when both operands are NaN).
          const __m128d top = add_first(_mm_mul_pd(_mm_sub_pd(pb, pa), fx), pa);
          const __m128d bottom = add_first(_mm_mul_pd(_mm_sub_pd(pd, pc), fx), pc);
          const __m128d v = add_first(_mm_mul_pd(_mm_sub_pd(bottom, top), fy), top);
          st<double>(out, _mm_cvtsd_f64(_mm_castps_pd(_mm_cvtpd_ps(v))));
          return true;
        });
    return;
  }
  linear_points<T, F, S, N, P, Smooth>(pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width,
                                       height, xMin, yMin, xMax, yMax, xLast, yLast);
}

// Linear 8u in 16.16 fixed point with six more fraction bits on the taps
// (the SSE3-level smooth-edge form). The coordinates are held in 64 bits so
// that sources wider or taller than 32768 pixels keep exact positions; the
// tap arithmetic stays within 32 bits (64 * 255 * 65536 < 2^31).
template <int S, int N, int P, bool Smooth>
void linear8u_driver(VXA_RM_ARGS) {
  const int64_t xl = int64_t(xLast) << 16, yl = int64_t(yLast) << 16;
  per_point<Vxa8u, float, S, N, P, Smooth>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
      xLast, yLast, [&](float x, float y, int j, Vxa8u** dl, Vxa8u* dp) {
        const int64_t X = int64_t(x * 65536.f), Y = int64_t(y * 65536.f);
        int ix, iy, fx, fy;
        if (X < xl) {
          ix = int(X >> 16);
          fx = int(X & 0xFFFF);
        } else {
          ix = xLast - 1;
          fx = 0x10000;
        }
        if (Y < yl) {
          iy = int(Y >> 16);
          fy = int(Y & 0xFFFF);
        } else {
          iy = yLast - 1;
          fy = 0x10000;
        }
        constexpr int C = P > 0 ? P : N;
        const int64_t off = cell_offset<Vxa8u, S, P>(srcStep, ix, iy);
        for (int c = 0; c < C; ++c) {
          const Cell<Vxa8u, S, P> q(pSrc, srcStep, off, c);
          const int a = int(q.a) * 64, b = int(q.b) * 64, cc = int(q.c) * 64, d = int(q.d) * 64;
          const int top = a + (((b - a) * fx) >> 16);
          const int bottom = cc + (((d - cc) * fx) >> 16);
          const int v = top + (((bottom - top) * fy) >> 16);
          const Vxa8u out = Vxa8u((v + 32) >> 6);
          if constexpr (P > 0) {
            dl[c][j] = out;
          } else {
            dp[c] = out;
          }
        }
      });
}

// The cubic point kernel of one float channel, written out for the driver:
// the 4 x 4 block from `p` (rows srcStep apart), fractions tx, ty from its
// second tap, in the two low lanes of f. The same double operations in the
// same order as the kernel (weights of both axes side by side in two lanes,
// rows two a vector), so the bits are the kernel's, NaN results included.
inline float cubic_c1_value(const char* p, int srcStep, __m128 f) {
  using interp::kSixth;
  using interp::kThird;
  const __m128d t = _mm_cvtps_pd(f);
  const __m128d q = _mm_cvtps_pd(_mm_mul_ps(f, f));
  const __m128d tt = _mm_mul_pd(t, t);
  const __m128d pw = _mm_sub_pd(_mm_mul_pd(tt, t), t);
  const __m128d w0 =
      _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(-kSixth), t), _mm_set1_pd(0.5)), t),
                            _mm_set1_pd(kThird)),
                 t);
  const __m128d w1 = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(0.5), pw), _mm_sub_pd(_mm_set1_pd(1.0), q));
  const __m128d w2 =
      _mm_add_pd(_mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_set1_pd(-0.5), t), _mm_set1_pd(0.5)), t), t), t);
  const __m128d w3 = _mm_mul_pd(pw, _mm_set1_pd(kSixth));
  // Rows 0 and 1, and rows 2 and 3, of column k in the two lanes.
  const __m128 r0 = _mm_loadu_ps(reinterpret_cast<const float*>(p));
  const __m128 r1 = _mm_loadu_ps(reinterpret_cast<const float*>(p + srcStep));
  const __m128 r2 = _mm_loadu_ps(reinterpret_cast<const float*>(p + 2 * int64_t(srcStep)));
  const __m128 r3 = _mm_loadu_ps(reinterpret_cast<const float*>(p + 3 * int64_t(srcStep)));
  const __m128 a01 = _mm_unpacklo_ps(r0, r1), b01 = _mm_unpackhi_ps(r0, r1);
  const __m128 a23 = _mm_unpacklo_ps(r2, r3), b23 = _mm_unpackhi_ps(r2, r3);
  const __m128d x0 = _mm_unpacklo_pd(w0, w0), x1 = _mm_unpacklo_pd(w1, w1);
  const __m128d x2 = _mm_unpacklo_pd(w2, w2), x3 = _mm_unpacklo_pd(w3, w3);
  // Weights are finite here, so only the additions can meet two NaNs.
  __m128d s01 = _mm_mul_pd(x0, _mm_cvtps_pd(a01));
  __m128d s23 = _mm_mul_pd(x0, _mm_cvtps_pd(a23));
  s01 = add_first(s01, _mm_mul_pd(x1, _mm_cvtps_pd(_mm_movehl_ps(a01, a01))));
  s23 = add_first(s23, _mm_mul_pd(x1, _mm_cvtps_pd(_mm_movehl_ps(a23, a23))));
  s01 = add_first(s01, _mm_mul_pd(x2, _mm_cvtps_pd(b01)));
  s23 = add_first(s23, _mm_mul_pd(x2, _mm_cvtps_pd(b23)));
  s01 = add_first(s01, _mm_mul_pd(x3, _mm_cvtps_pd(_mm_movehl_ps(b01, b01))));
  s23 = add_first(s23, _mm_mul_pd(x3, _mm_cvtps_pd(_mm_movehl_ps(b23, b23))));
  const __m128d p01 = _mm_mul_pd(_mm_unpackhi_pd(w0, w1), s01);
  const __m128d p23 = _mm_mul_pd(_mm_unpackhi_pd(w2, w3), s23);
  // The interleaved kernel's total: the last row, then rows 0, 1, 2, each
  // new row the first operand after the first addition.
  __m128d v = add_first_sd(_mm_unpackhi_pd(p23, p23), p01);
  v = add_first_sd(_mm_unpackhi_pd(p01, p01), v);
  v = add_first_sd(p23, v);
  return _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), v));
}

// Cubic per pixel through the cubic point kernels: the 4 x 4 block held
// inside the image, fractions measured from its second tap.
template <class T, class F, int S, int N, int P, auto Pix, auto Pl, bool Smooth = false>
void cubic_driver(VXA_RM_ARGS) {
  constexpr int64_t E = sizeof(T);
  const int W = xLast + 1, H = yLast + 1;
  const char* s = static_cast<const char*>(pSrc);
  if constexpr (Smooth && std::is_same_v<T, Vxa32f> && S == 1 && N == 1 && P == 0) {
    // One channel of floats: inside points here; pairs of points both inside
    // the region share the block origins (the same integer and float
    // operations per lane).
    const __m128i last3 = _mm_setr_epi32(W - 3, H - 3, W - 3, H - 3);
    const __m128i last4 = _mm_setr_epi32(W - 4, H - 4, W - 4, H - 4);
    smooth_c1_rows<T, F, S, N, P>(
        pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
        xLast, yLast,
        [&](float x, float y, char* out) {
          const int ix = int(double(x) + 1e-7);
          const int iy = int(double(y) + 1e-7);
          const int x0 = ix >= W - 2 ? W - 4 : (ix <= 0 ? 0 : ix - 1);
          const int y0 = iy >= H - 2 ? H - 4 : (iy <= 0 ? 0 : iy - 1);
          const float tx = (x - 1.f) - float(x0);
          const float ty = (y - 1.f) - float(y0);
          st<float>(out, cubic_c1_value(s + int64_t(y0) * srcStep + int64_t(x0) * 4, srcStep,
                                        _mm_unpacklo_ps(_mm_set_ss(tx), _mm_set_ss(ty))));
        },
        [&](__m128 q, __m128i t, const char* mx, const char* my, int j, char* out) {
          // The block origin ix - 1 held in 0 .. W - 4 (H - 4).
          __m128i c = _mm_sub_epi32(t, _mm_set1_epi32(1));
          c = _mm_and_si128(c, _mm_cmpgt_epi32(c, _mm_setzero_si128()));
          const __m128i top = _mm_cmpgt_epi32(t, last3);
          c = _mm_or_si128(_mm_andnot_si128(top, c), _mm_and_si128(top, last4));
          const __m128 f = _mm_sub_ps(_mm_sub_ps(q, _mm_set1_ps(1.f)), _mm_cvtepi32_ps(c));  // tx0 ty0 tx1 ty1
          prefetch_ahead(s, srcStep, mx, my, j, width, W, H, 2);
          const int bx0 = _mm_cvtsi128_si32(c), by0 = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 1));
          const int bx1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 2)), by1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, 3));
          const float v0 = cubic_c1_value(s + int64_t(by0) * srcStep + int64_t(bx0) * 4, srcStep, f);
          const float v1 =
              cubic_c1_value(s + int64_t(by1) * srcStep + int64_t(bx1) * 4, srcStep, _mm_movehl_ps(f, f));
          const __m128 two = _mm_unpacklo_ps(_mm_set_ss(v0), _mm_set_ss(v1));
          st<double>(out, _mm_cvtsd_f64(_mm_castps_pd(two)));
          return true;
        });
    return;
  }
  per_point<T, F, S, N, P, Smooth, 2>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax,
      xLast, yLast, [&](F x, F y, int j, T** dl, T* dp) {
        const int ix = int(double(x) + 1e-7);
        const int iy = int(double(y) + 1e-7);
        const int x0 = ix >= W - 2 ? W - 4 : (ix <= 0 ? 0 : ix - 1);
        const int y0 = iy >= H - 2 ? H - 4 : (iy <= 0 ? 0 : iy - 1);
        const F tx = (x - F(1)) - F(x0);
        const F ty = (y - F(1)) - F(y0);
        if constexpr (P > 0) {
          const PlaneRows<T, P> pr(pSrc, srcStep, y0);
          Pl(pr.p, srcStep, int(int64_t(x0) * E), dl, j, P, tx, ty);
        } else {
          Pix(csrc<T>(s + int64_t(y0) * srcStep + int64_t(x0) * S * E), srcStep, S, dp, N, tx, ty);
        }
      });
}

// The walk of the one-channel linear drivers below, four points a step:
// where all four points of a group lie inside the region, their cells (the
// truncated coordinates, stepped on at the region's last column and row
// where the kernel does so) and the byte addresses of those cells go to
// group(j, x, y, ix, iy, p), which computes and stores the four results;
// any other group with a point inside, and the last points of a row, go to
// the row kernel K as they are. The source line of the point 48 ahead is
// prefetched. T is the element type of image and row kernel.
template <class T, auto K, class Group>
inline void linear_c1_groups(VXA_RM_ARGS, Group&& group) {
  if (height < 1 || width < 1) return;
  const char* s = static_cast<const char*>(pSrc);
  const char* mx = static_cast<const char*>(pxMap);
  const char* my = static_cast<const char*>(pyMap);
  char* d = static_cast<char*>(pDst);
  const __m128 x0 = _mm_set1_ps(float(xMin)), y0 = _mm_set1_ps(float(yMin));
  const __m128 x1 = _mm_set1_ps(float(xMax)), y1 = _mm_set1_ps(float(yMax));
  const __m128i zero = _mm_setzero_si128();
  const __m128i LX = _mm_set1_epi32(xMax), LY = _mm_set1_epi32(yMax);
  const int64_t step = srcStep;
  constexpr int64_t es = int64_t(sizeof(T));
  for (int r = 0; r < height; ++r) {
    const float* xr = reinterpret_cast<const float*>(mx);
    const float* yr = reinterpret_cast<const float*>(my);
    auto rest = [&](int j, int n) {
      K(reinterpret_cast<const T*>(s), srcStep, reinterpret_cast<T*>(d + int64_t(j) * es), xr + j, yr + j, n,
        xMin, yMin, xMax, yMax, xLast, yLast);
    };
    int j = 0;
    for (; j + 4 <= width; j += 4) {
      if (j + rowslc::lin::kAhead < width)
        rowslc::lin::prefetch_point<float>(reinterpret_cast<const uint8_t*>(s), srcStep, int(es), xr, yr,
                                           j + rowslc::lin::kAhead, xLast, yLast, 1);
      const __m128 x = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(mx + int64_t(j) * 4)));
      const __m128 y = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(my + int64_t(j) * 4)));
      const __m128 ok = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, x0), _mm_cmpge_ps(y, y0)),
                                   _mm_and_ps(_mm_cmple_ps(x, x1), _mm_cmple_ps(y, y1)));
      const int m = _mm_movemask_ps(ok);
      if (m != 15) {
        if (m != 0) rest(j, 4);
        continue;
      }
      __m128i ix = _mm_cvttps_epi32(x), iy = _mm_cvttps_epi32(y);
      ix = _mm_add_epi32(ix, _mm_and_si128(_mm_cmpeq_epi32(ix, LX), _mm_cmpgt_epi32(ix, zero)));
      iy = _mm_add_epi32(iy, _mm_and_si128(_mm_cmpeq_epi32(iy, LY), _mm_cmpgt_epi32(iy, zero)));
      // Byte addresses of the four cells.
      const char* p[4];
      {
        alignas(16) int32_t cx[4], cy[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(cx), ix);
        _mm_store_si128(reinterpret_cast<__m128i*>(cy), iy);
        for (int k = 0; k < 4; ++k) p[k] = s + int64_t(cy[k]) * step + int64_t(cx[k]) * es;
      }
      group(d + int64_t(j) * es, x, y, ix, iy, p);
    }
    if (j < width) rest(j, width - j);
    d += dstStep;
    mx += xMapStep;
    my += yMapStep;
  }
}

// Linear rows of one-channel 8u images with plain edges: each group's Q14
// weights and the two stages of paired multiply-adds in lanes, with the
// byte pairs of each row gathered into registers (not through memory) and
// the four results stored at once. The operations and their order are those
// of the row kernel K (the weights rounded in the current mode and saturated
// to 16 bits, a shift of 8 between the stages, (e + 33) >> 20, the low 8
// bits stored).
template <auto K>
void linear8u_c1_driver(VXA_RM_ARGS) {
  const __m128i zero = _mm_setzero_si128(), q14one = _mm_set1_epi32(16384), r33 = _mm_set1_epi32(33);
  const __m128i low = _mm_set1_epi32(0xFF);
  const __m128 scale = _mm_set1_ps(16384.0f);
  const int64_t step = srcStep;
  linear_c1_groups<Vxa8u, K>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax, xLast,
      yLast, [&](char* out, __m128 x, __m128 y, __m128i ix, __m128i iy, const char* const* p) {
        const __m128 sx = _mm_mul_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(ix)), scale);
        const __m128 sy = _mm_mul_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(iy)), scale);
        const __m128i kx = _mm_cvtps_epi32(sx), ky = _mm_cvtps_epi32(sy);
        const __m128i gfx =
            _mm_unpacklo_epi16(_mm_packs_epi32(_mm_sub_epi32(q14one, kx), zero), _mm_packs_epi32(kx, zero));
        const __m128i gfy =
            _mm_unpacklo_epi16(_mm_packs_epi32(_mm_sub_epi32(q14one, ky), zero), _mm_packs_epi32(ky, zero));
        // The pixel pair of each cell's row as 16-bit lanes (left, right).
        const auto pairs = [&](int64_t below) {
          const uint32_t a = uint32_t(ld<uint16_t>(p[0] + below)) | (uint32_t(ld<uint16_t>(p[1] + below)) << 16);
          const uint32_t b = uint32_t(ld<uint16_t>(p[2] + below)) | (uint32_t(ld<uint16_t>(p[3] + below)) << 16);
          return _mm_unpacklo_epi8(
              _mm_unpacklo_epi32(_mm_cvtsi32_si128(int32_t(a)), _mm_cvtsi32_si128(int32_t(b))), zero);
        };
        const __m128i dt = _mm_madd_epi16(pairs(0), gfx);
        const __m128i db = _mm_madd_epi16(pairs(step), gfx);
        const __m128i h = _mm_packs_epi32(_mm_srai_epi32(dt, 8), _mm_srai_epi32(db, 8));
        const __m128i e = _mm_madd_epi16(_mm_unpacklo_epi16(h, _mm_srli_si128(h, 8)), gfy);
        const __m128i v = _mm_and_si128(_mm_srai_epi32(_mm_add_epi32(e, r33), 20), low);
        const __m128i b = _mm_packus_epi16(_mm_packs_epi32(v, zero), zero);
        st<int32_t>(out, _mm_cvtsi128_si32(b));
      });
}

// Linear rows of one-channel 16u images with plain edges: each group's
// fractions in lanes, the two sample pairs of each cell gathered into
// registers (not through memory), the weighted sums in float lanes and the
// four results stored at once. The operations and their order are those of
// the row kernel K (top = a u + b fx, bottom = c u + d fx, top v + bottom
// fy, rounded in the current mode, the low 16 bits stored).
template <auto K>
void linear16u_c1_driver(VXA_RM_ARGS) {
  const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi32(0xFFFF);
  const __m128 one = _mm_set1_ps(1.0f);
  const int64_t step = srcStep;
  linear_c1_groups<Vxa16u, K>(
      pSrc, srcStep, pDst, dstStep, pxMap, xMapStep, pyMap, yMapStep, width, height, xMin, yMin, xMax, yMax, xLast,
      yLast, [&](char* out, __m128 x, __m128 y, __m128i ix, __m128i iy, const char* const* p) {
        const __m128 fx = _mm_sub_ps(x, _mm_cvtepi32_ps(ix));
        const __m128 fy = _mm_sub_ps(y, _mm_cvtepi32_ps(iy));
        const __m128 u = _mm_sub_ps(one, fx), v = _mm_sub_ps(one, fy);
        // The sample pair of each cell's row: left samples in the low halves
        // of the 32-bit lanes, right samples in the high halves.
        const auto pairs = [&](int64_t below) {
          const __m128i lo = _mm_unpacklo_epi32(_mm_cvtsi32_si128(ld<int32_t>(p[0] + below)),
                                                _mm_cvtsi32_si128(ld<int32_t>(p[1] + below)));
          const __m128i hi = _mm_unpacklo_epi32(_mm_cvtsi32_si128(ld<int32_t>(p[2] + below)),
                                                _mm_cvtsi32_si128(ld<int32_t>(p[3] + below)));
          return _mm_unpacklo_epi64(lo, hi);
        };
        const __m128i t = pairs(0), b = pairs(step);
        const __m128 a = _mm_cvtepi32_ps(_mm_and_si128(t, low)), bb = _mm_cvtepi32_ps(_mm_srli_epi32(t, 16));
        const __m128 c = _mm_cvtepi32_ps(_mm_and_si128(b, low)), dd = _mm_cvtepi32_ps(_mm_srli_epi32(b, 16));
        using rowslc::lin::add_first;
        const __m128 top = add_first(_mm_mul_ps(a, u), _mm_mul_ps(bb, fx));
        const __m128 bottom = add_first(_mm_mul_ps(c, u), _mm_mul_ps(dd, fx));
        const __m128i e = _mm_cvtps_epi32(add_first(_mm_mul_ps(top, v), _mm_mul_ps(bottom, fy)));
        // The low 16 bits of each lane, sign-extended so that the signed pack
        // keeps them as they are.
        const __m128i w = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(e, 16), 16), zero);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), w);
      });
}

}  // namespace remap
VXA_NS_END
