// Row interpolation of mapped points: one bilinear and one four-point cubic
// template, with policies for the edge mode (plain, clipped, smooth edges),
// the last-cell bound, the weight form, the summation order and the store
// rule. The 8u fixed-point kernels live in rows_lc_fixed8u.cpp.
//
// Each destination pixel reads its point (x, y) from the map rows and is
// skipped (nothing read, nothing written), interpolated, or, with smooth
// edges, blended from the region's edge pixel into the old destination
// value. Every float operation is one rounded operation in the order written
// here (the build never contracts or reorders), so the levels differ only in
// instruction selection and give the same bits.
//
// Choices beyond the callers' guarantees, taken the same way everywhere:
// a NaN coordinate leaves its destination pixel untouched and reads nothing;
// a cell or tap block never starts before column or row 0 (a region whose
// last column is 0 keeps the cell at column 0, a cubic coordinate of -1
// starts its taps at 0); byte offsets are formed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h>
#include <pmmintrin.h>

#include "common/access.h"
#include "common/level.h"
#include "common/rounding.h"
#include "interp/rows_lc_cubic_lanes.h"
#include "interp/rows_lc_linear_lanes.h"
#include "vxakit/interp_rows_lc.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace rowslc {

// ---------------------------------------------------------------- conversions
// Float to int32 in the current rounding mode (nearest even by default) and
// by truncation; out-of-range values and NaN give INT32_MIN, as the
// processor's conversions do (no undefined behaviour).
inline int32_t cvt_round(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
inline int32_t cvt_round(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
inline int32_t cvt_trunc(float v) { return _mm_cvttss_si32(_mm_set_ss(v)); }
inline int32_t cvt_trunc(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }

// Working precision: double for 64f images, single otherwise.
template <class T>
using Work = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

// ---------------------------------------------------------------- layouts
// n channels computed and written per pixel, pixels `stride` elements apart
// (interleaved), or one element per plane (planar).
struct Geo {
  int n;
  int stride;
};

template <class T, bool Planar>
struct Img;

template <class T>
struct Img<T, false> {
  const uint8_t* base;
  ptrdiff_t step;
  int stride;
  // Address of channel 0 of pixel (col, row).
  const uint8_t* at(int64_t col, int64_t row) const {
    return base + row * step + col * stride * int64_t(sizeof(T));
  }
  T get(const uint8_t* p, int c) const { return ld<T>(p + ptrdiff_t(c) * ptrdiff_t(sizeof(T))); }
};
template <class T>
struct Img<T, true> {
  const T* const* planes;
  ptrdiff_t step;
  int stride;
  // Byte offset of pixel (col, row) within every plane.
  ptrdiff_t at(int64_t col, int64_t row) const { return row * step + col * int64_t(sizeof(T)); }
  T get(ptrdiff_t off, int c) const { return ld<T>(reinterpret_cast<const uint8_t*>(planes[c]) + off); }
};

template <class T, bool Planar>
struct Out;
template <class T>
struct Out<T, false> {
  uint8_t* base;
  int stride;
  uint8_t* at(int i) const { return base + ptrdiff_t(i) * stride * ptrdiff_t(sizeof(T)); }
  T get(uint8_t* p, int c) const { return ld<T>(p + ptrdiff_t(c) * ptrdiff_t(sizeof(T))); }
  void put(uint8_t* p, int c, T v) const { st<T>(p + ptrdiff_t(c) * ptrdiff_t(sizeof(T)), v); }
};
template <class T>
struct Out<T, true> {
  T* const* planes;
  int stride;
  ptrdiff_t at(int i) const { return ptrdiff_t(i) * ptrdiff_t(sizeof(T)); }
  T get(ptrdiff_t off, int c) const { return ld<T>(reinterpret_cast<uint8_t*>(planes[c]) + off); }
  void put(ptrdiff_t off, int c, T v) const { st<T>(reinterpret_cast<uint8_t*>(planes[c]) + off, v); }
};

// Where pixels are one element each (up to four planes, or one channel
// packed tight), their source bases and destination rows, one a plane, for
// the kernels that take several points a step; returns how many, or 0 where
// the pixels are of another kind.
template <class T, bool Planar, class O>
inline int element_planes(const Img<T, Planar>& src, const Out<T, Planar>& dst, int n, const uint8_t** bases,
                          O** outs) {
  if constexpr (Planar) {
    if (n < 1 || n > 4) return 0;
    for (int c = 0; c < n; ++c) {
      bases[c] = reinterpret_cast<const uint8_t*>(src.planes[c]);
      outs[c] = reinterpret_cast<O*>(dst.planes[c]);
    }
    return n;
  } else {
    if (n != 1 || src.stride != 1) return 0;
    bases[0] = src.base;
    outs[0] = reinterpret_cast<O*>(dst.base);
    return 1;
  }
}

// The four Q6 row values of a 4 x 4 block of bytes whose rows start at p,
// `step` bytes apart (tap weights in words 0..3 and 4..7 of a): the tap rows
// in 16-bit lanes, two rows a vector, paired multiply-adds, the sums floored
// by 8 bits. Every sum is exact, so the grouping does not change the result.
inline __m128i block8_rows(const uint8_t* p, ptrdiff_t step, __m128i a) {
  const __m128i z = _mm_setzero_si128();
  const __m128i r01 = _mm_unpacklo_epi8(
      _mm_unpacklo_epi32(_mm_cvtsi32_si128(ld<int32_t>(p)), _mm_cvtsi32_si128(ld<int32_t>(p + step))), z);
  const __m128i r23 = _mm_unpacklo_epi8(_mm_unpacklo_epi32(_mm_cvtsi32_si128(ld<int32_t>(p + 2 * step)),
                                                           _mm_cvtsi32_si128(ld<int32_t>(p + 3 * step))),
                                        z);
  const __m128 m01 = _mm_castsi128_ps(_mm_madd_epi16(r01, a));
  const __m128 m23 = _mm_castsi128_ps(_mm_madd_epi16(r23, a));
  const __m128i even = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(m01, m23, _MM_SHUFFLE(3, 1, 3, 1)));
  return _mm_srai_epi32(_mm_add_epi32(even, odd), 8);
}

// ---------------------------------------------------------------- policies
enum class Edge { Plain, Clip, Smooth };
// The bound of the last-cell rule: the image's last column/row or the region's.
enum class LastCell { Image, Roi };
// Bilinear forms: weights rows first (Weight), the same with the row's last
// pixel columns first (WeightLast), or differences rows first (Diff).
enum class Form { Weight, WeightLast, Diff };
// Stores of integer results: the low 16 bits of the rounded value, or the
// rounded value saturated to the type. Floats store as computed.
enum class Store { AsIs, Low16, RoundSat };
// Conversion of a blended band value: nearest even or toward zero.
enum class Band { Round, Trunc };

template <class T, Store S, class F>
inline T store_value(F v) {
  if constexpr (S == Store::AsIs)
    return T(v);
  else if constexpr (S == Store::Low16)
    return T(uint32_t(cvt_round(v)));
  else
    return saturate_to<T>(cvt_round(v));
}

template <class T, Band B, class F>
inline T band_value(F v) {
  if constexpr (std::is_floating_point_v<T>)
    return T(v);
  else if constexpr (B == Band::Round)
    return saturate_to<T>(cvt_round(v));
  else
    return saturate_to<T>(cvt_trunc(v));
}

// Region bounds once per call, in the working precision: the region itself
// and (smooth edges) the band's outer bounds.
template <class F>
struct Bounds {
  F x0, y0, x1, y1;
  F bx0, by0, bx1, by1;
  Bounds(int xmin, int ymin, int xmax, int ymax) {
    x0 = F(xmin);
    y0 = F(ymin);
    x1 = F(xmax);
    y1 = F(ymax);
    bx0 = x0 + F(-1);
    by0 = y0 + F(-1);
    bx1 = x1 + F(1);
    by1 = y1 + F(1);
  }
  // Not NaN and on or inside the bounds.
  bool inside(F x, F y) const { return x >= x0 && y >= y0 && x <= x1 && y <= y1; }
  bool in_band_frame(F x, F y) const { return x >= bx0 && y >= by0 && x <= bx1 && y <= by1; }
};

// Blends the region's edge pixel into the old destination pixel for a point
// in the band: the edge pixel alone (no interpolation along the edge), with
// the weight of the old value growing from 0 at the region to 1 on the
// band's outer bound.
template <class T, bool Planar, Band B, class F>
inline void band_point(const Img<T, Planar>& src, const Out<T, Planar>& dst, int i, int n, const Bounds<F>& b,
                       int xmin, int ymin, int xmax, int ymax, F x, F y) {
  int ex, ey;
  F wx = F(1), wy = F(1);
  bool xo = true, yo = true;
  if (x < b.x0) {
    ex = xmin;
    wx = b.x0 - x;
  } else if (x > b.x1) {
    ex = xmax;
    wx = x - b.x1;
  } else {
    ex = cvt_trunc(x);
    xo = false;
  }
  if (y < b.y0) {
    ey = ymin;
    wy = b.y0 - y;
  } else if (y > b.y1) {
    ey = ymax;
    wy = y - b.y1;
  } else {
    ey = cvt_trunc(y);
    yo = false;
  }
  F w;
  if (xo && yo) {
    const F p = F(1) - wx;
    const F q = F(1) - wy;
    const F s = p * q;
    w = F(1) - s;
  } else if (xo) {
    w = wx;
  } else {
    w = wx * wy;
  }
  const auto e = src.at(ex, ey);
  const auto d = dst.at(i);
  for (int c = 0; c < n; ++c) {
    const F ev = F(src.get(e, c));
    F t = F(dst.get(d, c)) - ev;
    t = t * w;
    dst.put(d, c, band_value<T, B>(lin::add_first(ev, t)));
  }
}

// ---------------------------------------------------------------- bilinear
// Smooth edges, 32f C1, point by point: the point against the band's outer
// bounds and the region's bounds at once, one four-lane comparison, so that
// an inside point (the common case) costs one branch; band points go
// through `band`. With xLast and yLast at least 1 an inside point's cell,
// moved back at the image's last column or row, always has its neighbour
// column and row inside the image. Returns the first point not handled.
template <class Band_>
inline int smooth_points_c1(const Img<Vxa32f, false>& src, const Out<Vxa32f, false>& dst, const float* xMap,
                            const float* yMap, int width, const Bounds<float>& b, int xLast, int yLast,
                            Band_&& band) {
  if (xLast < 1 || yLast < 1) return 0;
  const __m128 lo = _mm_setr_ps(b.bx0, b.by0, b.x0, b.y0), hi = _mm_setr_ps(b.bx1, b.by1, b.x1, b.y1);
  const uint8_t* base = src.base;
  const ptrdiff_t step = src.step;
  for (int i = 0; i < width; ++i) {
    // Broadcasts, so that the pair carries no dependency on an older
    // register (x, y, x, y).
    const __m128 x = _mm_set1_ps(ld<float>(xMap + i)), y = _mm_set1_ps(ld<float>(yMap + i));
    const __m128 q = _mm_unpacklo_ps(x, y);
    const int m = _mm_movemask_ps(_mm_and_ps(_mm_cmpge_ps(q, lo), _mm_cmple_ps(q, hi)));
    if (m != 15) {
      if ((m & 3) == 3) band(i, _mm_cvtss_f32(x), _mm_cvtss_f32(y));
      continue;
    }
    int ix = _mm_cvttss_si32(x), iy = _mm_cvttss_si32(y);
    if (ix == xLast) --ix;
    if (iy == yLast) --iy;
    const float fx = _mm_cvtss_f32(x) - float(ix);
    const float fy = _mm_cvtss_f32(y) - float(iy);
    const uint8_t* p = base + int64_t(iy) * step + int64_t(ix) * 4;
    const float a = ld<float>(p), bb = ld<float>(p + 4);
    const float c = ld<float>(p + step), d = ld<float>(p + step + 4);
    const float top = lin::add_first((bb - a) * fx, a);
    const float bottom = lin::add_first((d - c) * fx, c);
    st<float>(dst.at(i), lin::add_first((bottom - top) * fy, top));
  }
  return width;
}

template <class T, bool Planar, Edge E, LastCell LC, Form FM, Store S, Band B = Band::Round>
inline void linear_row(const Img<T, Planar>& src, const Out<T, Planar>& dst, int n, const Work<T>* xMap,
                       const Work<T>* yMap, int width, int xmin, int ymin, int xmax, int ymax, int xLast,
                       int yLast) {
  using F = Work<T>;
  if (width <= 0) return;
  const Bounds<F> b(xmin, ymin, xmax, ymax);
  const int lx = LC == LastCell::Image ? xLast : xmax;
  const int ly = LC == LastCell::Image ? yLast : ymax;
  // One point, every form.
  auto one = [&](int i) {
    const F x = ld<F>(xMap + i);
    const F y = ld<F>(yMap + i);
    if constexpr (E == Edge::Plain) {
      if (!(x == x && y == y)) return;
    } else if constexpr (E == Edge::Clip) {
      if (!b.inside(x, y)) return;
    } else {
      if (!b.in_band_frame(x, y)) return;
      if (!b.inside(x, y)) {
        band_point<T, Planar, B, F>(src, dst, i, n, b, xmin, ymin, xmax, ymax, x, y);
        return;
      }
    }
    int ix = cvt_trunc(x), iy = cvt_trunc(y);
    if (ix == lx && ix > 0) --ix;
    if (iy == ly && iy > 0) --iy;
    const F fx = x - F(ix);
    const F fy = y - F(iy);
    // The neighbour column and row; against the image bound they never pass
    // the image's last column or row.
    const int dx = LC == LastCell::Image ? (ix < xLast ? 1 : 0) : 1;
    const int dy = LC == LastCell::Image ? (iy < yLast ? 1 : 0) : 1;
    const auto p00 = src.at(ix, iy);
    const auto p01 = src.at(int64_t(ix) + dx, iy);
    const auto p10 = src.at(ix, int64_t(iy) + dy);
    const auto p11 = src.at(int64_t(ix) + dx, int64_t(iy) + dy);
    const auto o = dst.at(i);
    // The additions in a fixed operand order (lin::add_first), so that the
    // NaN a result carries when two NaN samples meet is the same at every
    // level and in the lanes.
    using lin::add_first;
    if constexpr (FM == Form::Diff) {
      for (int c = 0; c < n; ++c) {
        const F a = F(src.get(p00, c)), bb = F(src.get(p01, c));
        const F cc = F(src.get(p10, c)), d = F(src.get(p11, c));
        const F top = add_first((bb - a) * fx, a);
        const F bottom = add_first((d - cc) * fx, cc);
        dst.put(o, c, store_value<T, S>(add_first((bottom - top) * fy, top)));
      }
    } else {
      const F u = F(1) - fx;
      const F v = F(1) - fy;
      for (int c = 0; c < n; ++c) {
        const F a = F(src.get(p00, c)), bb = F(src.get(p01, c));
        const F cc = F(src.get(p10, c)), d = F(src.get(p11, c));
        F r;
        if (FM == Form::WeightLast && i == width - 1) {
          const F left = add_first(a * v, cc * fy);
          const F right = add_first(bb * v, d * fy);
          r = add_first(left * u, right * fx);
        } else {
          const F top = add_first(a * u, bb * fx);
          const F bottom = add_first(cc * u, d * fx);
          r = add_first(top * v, bottom * fy);
        }
        dst.put(o, c, store_value<T, S>(r));
      }
    }
  };
  int i = 0;
  if constexpr (E == Edge::Smooth && FM == Form::Diff && LC == LastCell::Image && std::is_same_v<T, Vxa32f> &&
                !Planar) {
    if (n == 1 && src.stride == 1) {
      // A point in the band (inside the widened region, outside the region).
      auto band = [&](int k, float x, float y) {
        band_point<T, Planar, B, F>(src, dst, k, 1, b, xmin, ymin, xmax, ymax, x, y);
      };
      i = smooth_points_c1(src, dst, xMap, yMap, width, b, xLast, yLast, band);
    }
  }
  if constexpr (E == Edge::Clip && FM != Form::WeightLast &&
                (std::is_same_v<T, Vxa32f> || std::is_same_v<T, Vxa64f>)) {
    // One-element pixels: four points a step, one per lane.
    const uint8_t* bases[4];
    uint8_t* outs[4];
    const int planes = element_planes(src, dst, n, bases, outs);
    if (planes > 0) {
      constexpr bool weight = FM == Form::Weight;
      constexpr bool image = LC == LastCell::Image;
      if constexpr (std::is_same_v<T, Vxa32f>)
        i = lin::groups_32f<weight>(bases, outs, planes, src.step, xMap, yMap, width, xmin, ymin, xmax, ymax, lx,
                                    ly, image, xLast, yLast, one);
      else
        i = lin::groups_64f<weight>(bases, outs, planes, src.step, xMap, yMap, width, xmin, ymin, xmax, ymax, lx,
                                    ly, image, xLast, yLast, one);
    }
  }
  for (; i < width; ++i) one(i);
}

// ---------------------------------------------------------------- cubic
// Weights of the Lagrange cubic through nodes -1, 0, 1, 2 at offset u:
// the power form, or the factored form.
enum class Weights { Power, Factored };
// Row sums of the four tap products q0..q3: (q0 + q1) + (q2 + q3),
// (q0 + q2) + (q1 + q3), or sequential.
enum class RowSum { Adjacent, EvenOdd, Seq };
// Totals of the four weighted rows p0..p3, the same three orders.
using Total = RowSum;

template <class F>
struct Coef;
template <>
struct Coef<float> {
  static constexpr float sixth = 0.1666666716337204f;
  static constexpr float third = 0.3333333432674408f;
};
template <>
struct Coef<double> {
  static constexpr double sixth = 0.16666666666666666;
  static constexpr double third = 0.3333333333333333;
};

template <Weights W, class F>
inline void cubic_weights(F u, F* w) {
  constexpr F s6 = Coef<F>::sixth, s3 = Coef<F>::third;
  if constexpr (W == Weights::Power) {
    const F u2 = u * u;
    const F u3 = u * u2;
    w[0] = (u3 * -s6 + u2 * F(0.5)) + (u * -s3 + F(0));
    w[1] = (u3 * F(0.5) + u2 * F(-1)) + (u * F(-0.5) + F(1));
    w[2] = (u3 * F(-0.5) + u2 * F(0.5)) + (u * F(1) + F(0));
    w[3] = (u3 * s6 + u2 * F(0)) + (u * -s6 + F(0));
  } else {
    const F u2 = u * u;
    const F uh = u * F(0.5);
    const F u6 = u * s6;
    const F u3 = u * s3;
    w[0] = u2 * (F(0.5) - u6) - u3;
    w[1] = (u2 + F(-1)) * (uh + F(-1));
    w[2] = uh * (u - u2) + u;
    w[3] = (u2 + F(-1)) * u6;
  }
}

// In the written operand order (lin::add_first), the order the lanes take,
// so that the NaN a sum carries when two NaN taps meet is the same in every
// form and at every level.
template <RowSum R, class F>
inline F sum4(F q0, F q1, F q2, F q3) {
  using lin::add_first;
  if constexpr (R == RowSum::Adjacent)
    return add_first(add_first(q0, q1), add_first(q2, q3));
  else if constexpr (R == RowSum::EvenOdd)
    return add_first(add_first(q0, q2), add_first(q1, q3));
  else
    return add_first(add_first(add_first(q0, q1), q2), q3);
}

// First tap of the four along one axis: the truncated coordinate held at
// most last - 2, one back unless it is 0, and never before 0.
inline int first_tap(int it, int last) {
  const int hi = last - 2;
  if (it > hi) it = hi;
  if (it > 0) --it;
  return it < 0 ? 0 : it;
}

// ---------------------------------------------------------------- cubic, vector forms
// The single-precision cubic with four lanes: the same operations in the same
// order as the scalar form, lane by lane, so the results are the same bits.

// Four consecutive elements as float lanes (exact conversions).
template <class T>
inline __m128 load4(const uint8_t* p) {
  if constexpr (std::is_same_v<T, Vxa32f>) {
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
  } else if constexpr (std::is_same_v<T, Vxa8u>) {
    const __m128i z = _mm_setzero_si128();
    __m128i v = _mm_cvtsi32_si128(ld<int32_t>(p));
    v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, z), z);
    return _mm_cvtepi32_ps(v);
  } else if constexpr (std::is_same_v<T, Vxa16u>) {
    const __m128i v = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    return _mm_cvtepi32_ps(v);
  } else {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16));
  }
}

// Weights of both axes at once: lanes 0 and 1 of u hold ux and uy; returns
// the four x weights and the four y weights as vectors.
template <Weights W>
inline void cubic_weights4(float ux, float uy, __m128& wx, __m128& wy) {
  const __m128 u = _mm_setr_ps(ux, uy, 0.0f, 0.0f);
  const __m128 s6 = _mm_set1_ps(Coef<float>::sixth), s3 = _mm_set1_ps(Coef<float>::third);
  const __m128 half = _mm_set1_ps(0.5f), one = _mm_set1_ps(1.0f), mone = _mm_set1_ps(-1.0f);
  __m128 w0, w1, w2, w3;
  if constexpr (W == Weights::Power) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 ms6 = _mm_set1_ps(-Coef<float>::sixth), ms3 = _mm_set1_ps(-Coef<float>::third);
    const __m128 u2 = _mm_mul_ps(u, u);
    const __m128 u3 = _mm_mul_ps(u, u2);
    w0 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(u3, ms6), _mm_mul_ps(u2, half)), _mm_add_ps(_mm_mul_ps(u, ms3), zero));
    w1 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(u3, half), _mm_mul_ps(u2, mone)),
                    _mm_add_ps(_mm_mul_ps(u, _mm_set1_ps(-0.5f)), one));
    w2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(u3, _mm_set1_ps(-0.5f)), _mm_mul_ps(u2, half)),
                    _mm_add_ps(_mm_mul_ps(u, one), zero));
    w3 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(u3, s6), _mm_mul_ps(u2, zero)), _mm_add_ps(_mm_mul_ps(u, ms6), zero));
  } else {
    const __m128 u2 = _mm_mul_ps(u, u);
    const __m128 uh = _mm_mul_ps(u, half);
    const __m128 u6 = _mm_mul_ps(u, s6);
    const __m128 u3 = _mm_mul_ps(u, s3);
    w0 = _mm_sub_ps(_mm_mul_ps(u2, _mm_sub_ps(half, u6)), u3);
    w1 = _mm_mul_ps(_mm_add_ps(u2, mone), _mm_add_ps(uh, mone));
    w2 = _mm_add_ps(_mm_mul_ps(uh, _mm_sub_ps(u, u2)), u);
    w3 = _mm_mul_ps(_mm_add_ps(u2, mone), u6);
  }
  const __m128 a = _mm_unpacklo_ps(w0, w1);  // w0x w1x w0y w1y
  const __m128 b = _mm_unpacklo_ps(w2, w3);  // w2x w3x w2y w3y
  wx = _mm_movelh_ps(a, b);
  wy = _mm_movehl_ps(b, a);
}

// Lane 0 of the total of the four weighted rows in lanes 0..3.
template <Total TS>
inline float total4(__m128 p) {
  __m128 h;
  if constexpr (TS == Total::EvenOdd)
    h = lin::add_first(p, _mm_movehl_ps(p, p));  // p0 + p2, p1 + p3
  else
    h = _mm_hadd_ps(p, p);  // p0 + p1, p2 + p3
  return _mm_cvtss_f32(lin::add_first(h, _mm_shuffle_ps(h, h, 1)));
}

// One channel from a 4 x 4 block whose rows start at `p`, `step` bytes apart,
// taps adjacent: each row a vector, row sums (q0 + q1) + (q2 + q3) by
// horizontal additions.
template <class T, Total TS>
inline float block_c1(const uint8_t* p, ptrdiff_t step, __m128 wx, __m128 wy) {
  const __m128 q0 = _mm_mul_ps(load4<T>(p), wx);
  const __m128 q1 = _mm_mul_ps(load4<T>(p + step), wx);
  const __m128 q2 = _mm_mul_ps(load4<T>(p + 2 * step), wx);
  const __m128 q3 = _mm_mul_ps(load4<T>(p + 3 * step), wx);
  const __m128 s = _mm_hadd_ps(_mm_hadd_ps(q0, q1), _mm_hadd_ps(q2, q3));
  return total4<TS>(_mm_mul_ps(s, wy));
}

// The channels of one pixel as lanes: four elements when they belong to the
// pixel, else the n channels one by one.
template <class T>
inline __m128 load_pixel(const uint8_t* p, int n, int stride) {
  if (n == 4 || stride >= 4) return load4<T>(p);
  float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int c = 0; c < n; ++c) v[c] = float(ld<T>(p + ptrdiff_t(c) * ptrdiff_t(sizeof(T))));
  return _mm_loadu_ps(v);
}

template <class T, bool Planar, Edge E, Weights W, RowSum RS, Total TS, Store S, Band B = Band::Round>
inline void cubic_row(const Img<T, Planar>& src, const Out<T, Planar>& dst, int n, const Work<T>* xMap,
                      const Work<T>* yMap, int width, int xmin, int ymin, int xmax, int ymax, int xLast,
                      int yLast) {
  using F = Work<T>;
  if (width <= 0) return;
  const Bounds<F> b(xmin, ymin, xmax, ymax);
  // One point, every form.
  auto one = [&](int i) {
    const F x = ld<F>(xMap + i);
    const F y = ld<F>(yMap + i);
    if constexpr (E == Edge::Clip) {
      if (!b.inside(x, y)) return;
    } else {
      if (!b.in_band_frame(x, y)) return;
      if (!b.inside(x, y)) {
        band_point<T, Planar, B, F>(src, dst, i, n, b, xmin, ymin, xmax, ymax, x, y);
        return;
      }
    }
    const int i0 = first_tap(cvt_trunc(x), xLast);
    const int j0 = first_tap(cvt_trunc(y), yLast);
    const F ux = (x - F(i0)) - F(1);
    const F uy = (y - F(j0)) - F(1);
    if constexpr (std::is_same_v<F, float> && RS == RowSum::Adjacent && TS != Total::Seq) {
      __m128 vx, vy;
      cubic_weights4<W>(ux, uy, vx, vy);
      const auto o = dst.at(i);
      if constexpr (Planar) {
        const ptrdiff_t off = src.at(i0, j0);
        for (int c = 0; c < n; ++c) {
          const uint8_t* p = reinterpret_cast<const uint8_t*>(src.planes[c]) + off;
          dst.put(o, c, store_value<T, S>(block_c1<T, TS>(p, src.step, vx, vy)));
        }
        return;
      } else {
        const uint8_t* p = src.at(i0, j0);
        if (n == 1 && src.stride == 1) {
          dst.put(o, 0, store_value<T, S>(block_c1<T, TS>(p, src.step, vx, vy)));
          return;
        }
        if (n >= 2 && n <= 4) {
          // Channels in lanes, weights broadcast: the same sums per lane.
          const ptrdiff_t ps = ptrdiff_t(src.stride) * ptrdiff_t(sizeof(T));
          const __m128 w0 = _mm_shuffle_ps(vx, vx, 0x00), w1 = _mm_shuffle_ps(vx, vx, 0x55);
          const __m128 w2 = _mm_shuffle_ps(vx, vx, 0xAA), w3 = _mm_shuffle_ps(vx, vx, 0xFF);
          __m128 pr[4];
          for (int r = 0; r < 4; ++r) {
            const uint8_t* q = p + ptrdiff_t(r) * src.step;
            // Operands in the order this form has kept (the NaN a sum of
            // two NaN terms carries is the first operand's): tap 1 before
            // tap 0, tap 2 before tap 3, the second pair before the first,
            // and the later rows first below.
            const __m128 a = lin::add_first(_mm_mul_ps(load_pixel<T>(q + ps, n, src.stride), w1),
                                            _mm_mul_ps(load_pixel<T>(q, n, src.stride), w0));
            const __m128 b = lin::add_first(_mm_mul_ps(load_pixel<T>(q + 2 * ps, n, src.stride), w2),
                                            _mm_mul_ps(load_pixel<T>(q + 3 * ps, n, src.stride), w3));
            pr[r] = lin::add_first(b, a);
          }
          const __m128 p0 = _mm_mul_ps(pr[0], _mm_shuffle_ps(vy, vy, 0x00));
          const __m128 p1 = _mm_mul_ps(pr[1], _mm_shuffle_ps(vy, vy, 0x55));
          const __m128 p2 = _mm_mul_ps(pr[2], _mm_shuffle_ps(vy, vy, 0xAA));
          const __m128 p3 = _mm_mul_ps(pr[3], _mm_shuffle_ps(vy, vy, 0xFF));
          const __m128 tot = TS == Total::EvenOdd
                                 ? lin::add_first(lin::add_first(p3, p1), lin::add_first(p2, p0))
                                 : lin::add_first(lin::add_first(p3, p2), lin::add_first(p1, p0));
          float t[4];
          _mm_storeu_ps(t, tot);
          for (int c = 0; c < n; ++c) dst.put(o, c, store_value<T, S>(t[c]));
          return;
        }
      }
    }
    F wx[4], wy[4];
    cubic_weights<W>(ux, wx);
    cubic_weights<W>(uy, wy);
    const auto o = dst.at(i);
    for (int c = 0; c < n; ++c) {
      F p[4];
      for (int r = 0; r < 4; ++r) {
        const int64_t row = int64_t(j0) + r;
        const F q0 = F(src.get(src.at(i0, row), c)) * wx[0];
        const F q1 = F(src.get(src.at(int64_t(i0) + 1, row), c)) * wx[1];
        const F q2 = F(src.get(src.at(int64_t(i0) + 2, row), c)) * wx[2];
        const F q3 = F(src.get(src.at(int64_t(i0) + 3, row), c)) * wx[3];
        p[r] = sum4<RS>(q0, q1, q2, q3) * wy[r];
      }
      dst.put(o, c, store_value<T, S>(sum4<TS>(p[0], p[1], p[2], p[3])));
    }
  };
  int i = 0;
  if constexpr (std::is_same_v<T, Vxa32f> && RS == RowSum::Adjacent && TS == Total::EvenOdd) {
    // One-element pixels: several points a step, one per lane (with smooth
    // edges only groups inside the region; band points go one by one).
    const uint8_t* bases[4];
    float* outs[4];
    const int planes = element_planes(src, dst, n, bases, outs);
    if (planes > 0)
      i = lanes::cubic_groups<lanes::kGroup, W == Weights::Factored>(bases, outs, planes, src.step, xMap, yMap,
                                                                     width, b.x0, b.y0, b.x1, b.y1, xLast, yLast,
                                                                     one);
  }
  if constexpr (std::is_same_v<T, Vxa64f> && RS == RowSum::EvenOdd && TS == Total::EvenOdd &&
                W == Weights::Factored) {
    // One-element pixels: two points a step (four at the AVX level), one per
    // lane (with smooth edges only groups inside the region).
    const uint8_t* bases[4];
    uint8_t* outs[4];
    const int planes = element_planes(src, dst, n, bases, outs);
    if (planes > 0)
      i = lanes::cubic_groups_64f<lanes::kGroup64>(bases, outs, planes, src.step, xMap, yMap, width, xmin, ymin,
                                                   xmax, ymax, xLast, yLast, one);
  }
  for (; i < width; ++i) one(i);
}

// ---------------------------------------------------------------- front ends
template <class T>
inline Img<T, false> img(const T* s, int step, int stride) {
  return {reinterpret_cast<const uint8_t*>(s), ptrdiff_t(step), stride};
}
template <class T>
inline Img<T, true> img(const T* const* s, int step, int) {
  return {s, ptrdiff_t(step), 1};
}
template <class T>
inline Out<T, false> out(T* d, int stride) {
  return {reinterpret_cast<uint8_t*>(d), stride};
}
template <class T>
inline Out<T, true> out(T* const* d, int) {
  return {d, 1};
}

}  // namespace rowslc
VXA_NS_END

// Layout constants: channels written, elements per pixel.
#define VXA_RL_N_C1 1
#define VXA_RL_N_C3 3
#define VXA_RL_N_C4 4
#define VXA_RL_N_AC4 3
#define VXA_RL_N_P3 3
#define VXA_RL_N_P4 4
#define VXA_RL_S_C1 1
#define VXA_RL_S_C3 3
#define VXA_RL_S_C4 4
#define VXA_RL_S_AC4 4
#define VXA_RL_S_P3 1
#define VXA_RL_S_P4 1
#define VXA_RL_SRC_C1(T) const T*
#define VXA_RL_SRC_C3(T) const T*
#define VXA_RL_SRC_C4(T) const T*
#define VXA_RL_SRC_AC4(T) const T*
#define VXA_RL_SRC_P3(T) const T* const*
#define VXA_RL_SRC_P4(T) const T* const*
#define VXA_RL_DST_C1(T) T*
#define VXA_RL_DST_C3(T) T*
#define VXA_RL_DST_C4(T) T*
#define VXA_RL_DST_AC4(T) T*
#define VXA_RL_DST_P3(T) T* const*
#define VXA_RL_DST_P4(T) T* const*
#define VXA_RL_NS vxa::VXA_PREFIX::rowslc

// One exported row kernel with the twelve-argument shape; the variadic part
// is the template to call, with its policy arguments.
#define VXA_RL_DEF(NAME, LAY, T, ...)                                                                \
  extern "C" void VXA_LEVEL_NAME(NAME)(VXA_RL_SRC_##LAY(T) src, int srcStep, VXA_RL_DST_##LAY(T) dst, \
                                       const VXA_RL_NS::Work<T>* xMap, const VXA_RL_NS::Work<T>* yMap,  \
                                       int width, int xmin, int ymin, int xmax, int ymax, int xLast,     \
                                       int yLast) {                                                      \
    const auto s_ = VXA_RL_NS::img<T>(src, srcStep, VXA_RL_S_##LAY);                                     \
    const auto d_ = VXA_RL_NS::out<T>(dst, VXA_RL_S_##LAY);                                              \
    VXA_RL_NS::__VA_ARGS__(s_, d_, VXA_RL_N_##LAY, xMap, yMap, width, xmin, ymin, xmax, ymax, xLast, yLast);   \
  }
// The plain shape: no region bounds.
#define VXA_RL_DEF_PLAIN(NAME, LAY, T, ...)                                                          \
  extern "C" void VXA_LEVEL_NAME(NAME)(VXA_RL_SRC_##LAY(T) src, int srcStep, VXA_RL_DST_##LAY(T) dst, \
                                       const float* xMap, const float* yMap, int width, int xLast,      \
                                       int yLast) {                                                     \
    const auto s_ = VXA_RL_NS::img<T>(src, srcStep, VXA_RL_S_##LAY);                                    \
    const auto d_ = VXA_RL_NS::out<T>(dst, VXA_RL_S_##LAY);                                             \
    VXA_RL_NS::__VA_ARGS__(s_, d_, VXA_RL_N_##LAY, xMap, yMap, width, 0, 0, 0, 0, xLast, yLast);              \
  }
#define VXA_RL_PL_C1 false
#define VXA_RL_PL_C3 false
#define VXA_RL_PL_C4 false
#define VXA_RL_PL_AC4 false
#define VXA_RL_PL_P3 true
#define VXA_RL_PL_P4 true
