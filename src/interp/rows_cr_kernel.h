// Catmull-Rom (cubic convolution, a = -0.5) weights for the row frame: 4 x 4
// taps at columns ix - 1 .. ix + 2 and rows iy - 1 .. iy + 2.
//
// Interior blocks are weighted in single precision for 8u to 32f images
// (double for 64f), each operation rounded in the order written here. The
// single-channel and planar layouts add the four weighted rows as (T0 + T2)
// + (T1 + T3), the interleaved multi-channel ones as (T0 + T1) + (T2 + T3);
// that order is part of the result. Integer sums are converted in the
// current rounding mode and saturated. Points whose block leaves the image
// go to the level's Catmull-Rom border point kernel at clamped taps.
#pragma once

#include <cstring>

#include "interp/rows_cr_frame.h"

VXA_NS_BEGIN
namespace interp_rows {

VXA_IRC_BORDER(CR, 8u, Vxa8u, float)
VXA_IRC_BORDER(CR, 16u, Vxa16u, float)
VXA_IRC_BORDER(CR, 16s, Vxa16s, float)
VXA_IRC_BORDER(CR, 32f, Vxa32f, float)
VXA_IRC_BORDER(CR, 64f, Vxa64f, double)

// n consecutive elements (n = 2, 3 or 4) widened to four float lanes; lanes
// past n hold 0. Reads exactly n elements.
template <class T, int N>
inline __m128 load_lanes(const uint8_t* p) {
  if constexpr (std::is_same_v<T, Vxa32f>) {
    if constexpr (N == 4) return _mm_loadu_ps(reinterpret_cast<const float*>(p));
    uint64_t lo;
    std::memcpy(&lo, p, 8);
    __m128i v = _mm_cvtsi64_si128(int64_t(lo));
    if constexpr (N == 3) {
      uint32_t hi;
      std::memcpy(&hi, p + 8, 4);
      v = _mm_unpacklo_epi64(v, _mm_cvtsi32_si128(int(hi)));
    }
    return _mm_castsi128_ps(v);
  } else {
    __m128i v;
#if VXA_LEVEL_ID < 3
    const __m128i z = _mm_setzero_si128();
#endif
    if constexpr (sizeof(T) == 1) {
      uint32_t u = 0;
      std::memcpy(&u, p, N);
      v = _mm_cvtsi32_si128(int(u));
#if VXA_LEVEL_ID >= 3
      v = _mm_cvtepu8_epi32(v);
#else
      v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(v, z), z);
#endif
    } else {
      uint64_t u = 0;
      std::memcpy(&u, p, N * 2);
      v = _mm_cvtsi64_si128(int64_t(u));
#if VXA_LEVEL_ID >= 3
      if constexpr (std::is_same_v<T, Vxa16s>)
        v = _mm_cvtepi16_epi32(v);
      else
        v = _mm_cvtepu16_epi32(v);
#else
      if constexpr (std::is_same_v<T, Vxa16s>)
        v = _mm_unpacklo_epi16(v, _mm_srai_epi16(v, 15));
      else
        v = _mm_unpacklo_epi16(v, z);
#endif
    }
    return _mm_cvtepi32_ps(v);
  }
}

// Stores the first n lanes of a float result as elements of T.
template <class T, Lay L>
inline void store_lanes(const Row<T, L>& row, int i, __m128 v, int n) {
  if constexpr (std::is_same_v<T, Vxa32f>) {
    float b[4];
    _mm_storeu_ps(b, v);
    for (int c = 0; c < n; ++c) st<float>(row.out(i, c), b[c]);
  } else {
    int32_t b[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b), _mm_cvtps_epi32(v));
    for (int c = 0; c < n; ++c) st<T>(row.out(i, c), saturate_i32<T>(b[c]));
  }
}
template <class T, Lay L>
inline void store_one(const Row<T, L>& row, int i, int c, float v) {
  if constexpr (std::is_same_v<T, Vxa32f>)
    st<float>(row.out(i, c), v);
  else
    st<T>(row.out(i, c), saturate_i32<T>(round_i32(v)));
}

// The weights of both axes side by side: lane 0 for x, lane 1 for y, each
// lane taking the operations of cr_weights; returns (wx0..wx3), (wy0..wy3).
inline void cr_weights2(float tx, float ty, __m128& wx, __m128& wy) {
  const __m128 t = _mm_setr_ps(tx, ty, 0.0f, 0.0f);
  const __m128 h = _mm_mul_ps(t, _mm_set1_ps(0.5f));
  const __m128 a = _mm_add_ps(t, _mm_set1_ps(-1.0f));
  const __m128 p = _mm_mul_ps(a, h);
  const __m128 w0 = _mm_mul_ps(_mm_mul_ps(p, a), _mm_set1_ps(-1.0f));
  const __m128 w3 = _mm_mul_ps(p, t);
  const __m128 q = _mm_mul_ps(_mm_mul_ps(t, t), _mm_set1_ps(3.0f));
  const __m128 w1 = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(q, _mm_mul_ps(t, _mm_set1_ps(5.0f))), h), _mm_set1_ps(1.0f));
  const __m128 w2 = _mm_mul_ps(_mm_add_ps(_mm_sub_ps(_mm_mul_ps(t, _mm_set1_ps(4.0f)), q), _mm_set1_ps(1.0f)), h);
  const __m128 lo = _mm_unpacklo_ps(w0, w1);  // wx0 wx1 wy0 wy1
  const __m128 hi = _mm_unpacklo_ps(w2, w3);  // wx2 wx3 wy2 wy3
  wx = _mm_movelh_ps(lo, hi);
  wy = _mm_movehl_ps(hi, lo);
}

template <class R>
inline void cr_weights(R t, R* w) {
  const R h = t * R(0.5);
  const R a = t + R(-1);
  const R p = a * h;
  w[0] = (p * a) * R(-1);
  w[3] = p * t;
  const R q = (t * t) * R(3);
  w[1] = ((q - t * R(5)) * h) + R(1);
  w[2] = ((t * R(4) - q) + R(1)) * h;
}

struct CatmullRom {
  static constexpr int taps = 4;

  // The whole block inside the image, tested on the integers (this also
  // holds for images beyond 2^24 pixels, where float limits would round).
  static bool is_interior(int32_t ix, int32_t iy, int xlast, int ylast) {
    return ix >= 1 && iy >= 1 && int64_t(ix) <= int64_t(xlast) - 2 && int64_t(iy) <= int64_t(ylast) - 2;
  }

  template <class T, Lay L>
  static void interior(const Row<T, L>& row, int i, int32_t ix, int32_t iy, Real<T> tx, Real<T> ty) {
    const int x0 = ix - 1, y0 = iy - 1;
    if constexpr (std::is_same_v<T, Vxa64f>) {
      double wx[4], wy[4];
      cr_weights<double>(tx, wx);
      cr_weights<double>(ty, wy);
      for (int c = 0; c < kCh<L>; ++c) {
        double S[4];
        for (int r = 0; r < 4; ++r) {
          double v[4];
          for (int k = 0; k < 4; ++k) v[k] = ld<double>(row.at(x0 + k, y0 + r, c));
          if constexpr (L == Lay::C1 || kPlanar<L>)
            S[r] = (wx[0] * v[0] + wx[2] * v[2]) + (wx[1] * v[1] + wx[3] * v[3]);
          else
            S[r] = ((wx[0] * v[0] + wx[1] * v[1]) + wx[2] * v[2]) + wx[3] * v[3];
        }
        double s;
        if constexpr (L == Lay::C1 || kPlanar<L>)
          s = (S[0] * wy[0] + S[2] * wy[2]) + (S[1] * wy[1] + S[3] * wy[3]);
        else
          s = ((S[0] * wy[0] + S[1] * wy[1]) + S[2] * wy[2]) + S[3] * wy[3];
        st<double>(row.out(i, c), s);
      }
    } else if constexpr (L == Lay::C1 || kPlanar<L>) {
      // Four taps of a row in the lanes; horizontal sums give (p0 + p1) +
      // (p2 + p3) per row, then the rows pairwise.
      __m128 wxv, wyv;
      cr_weights2(tx, ty, wxv, wyv);
      for (int c = 0; c < kCh<L>; ++c) {
        __m128 p[4];
        for (int r = 0; r < 4; ++r) p[r] = _mm_mul_ps(load_lanes<T, 4>(row.at(x0, y0 + r, c)), wxv);
        const __m128 s = _mm_hadd_ps(_mm_hadd_ps(p[0], p[1]), _mm_hadd_ps(p[2], p[3]));
        const __m128 t = _mm_mul_ps(s, wyv);
        const __m128 u = _mm_add_ps(t, _mm_movehl_ps(t, t));
        const __m128 v = _mm_add_ss(u, _mm_shuffle_ps(u, u, 1));
        store_one<T, L>(row, i, c, _mm_cvtss_f32(v));
      }
    } else {
      // The channels of a tap in the lanes (C3: three, the fourth lane 0).
      constexpr int N = L == Lay::C3 ? 3 : 4;
      __m128 wxv, wyv;
      cr_weights2(tx, ty, wxv, wyv);
      const __m128 bx[4] = {_mm_shuffle_ps(wxv, wxv, 0x00), _mm_shuffle_ps(wxv, wxv, 0x55),
                            _mm_shuffle_ps(wxv, wxv, 0xAA), _mm_shuffle_ps(wxv, wxv, 0xFF)};
      const __m128 by[4] = {_mm_shuffle_ps(wyv, wyv, 0x00), _mm_shuffle_ps(wyv, wyv, 0x55),
                            _mm_shuffle_ps(wyv, wyv, 0xAA), _mm_shuffle_ps(wyv, wyv, 0xFF)};
      __m128 t[4];
      for (int r = 0; r < 4; ++r) {
        __m128 m[4];
        for (int k = 0; k < 4; ++k) m[k] = _mm_mul_ps(load_lanes<T, N>(row.at(x0 + k, y0 + r, 0)), bx[k]);
        const __m128 s = _mm_add_ps(_mm_add_ps(m[0], m[1]), _mm_add_ps(m[2], m[3]));
        t[r] = _mm_mul_ps(s, by[r]);
      }
      const __m128 v = _mm_add_ps(_mm_add_ps(t[0], t[1]), _mm_add_ps(t[2], t[3]));
      store_lanes<T, L>(row, i, v, kCh<L>);
    }
  }

  // Taps clamped by the index routine around the point's own tap index (ix,
  // iy), the index tx and ty are measured from. Handing it the coordinate
  // instead would let its double-precision nudge pick another index than
  // the float one for 1 - 2^-23 and 2 - 2^-23, and the point would be
  // weighted one pixel below its position. Points inside the ROI are never
  // negative, so the index routine gives back exactly ix and iy.
  template <class T, Lay L>
  static void border(const Row<T, L>& row, int i, Real<T>, Real<T>, int32_t ix, int32_t iy, Real<T> tx,
                     Real<T> ty) {
    int xi[4], yi[4];
    VXA_LEVEL_NAME(setIndexCR)(int(uint32_t(row.xlast) + 1u), xi, double(ix));
    VXA_LEVEL_NAME(setIndexCR)(int(uint32_t(row.ylast) + 1u), yi, double(iy));
    const int xo[4] = {xi[0], xi[1] - xi[0], xi[2] - xi[0], xi[3] - xi[0]};
    const int yo[4] = {yi[3] - yi[0], yi[1] - yi[0], yi[2] - yi[1], yi[3] - yi[2]};
    border_call<T, L>(row, i, xo, yo, xi[0], yi[0], [&](auto src, int off, const int* xo_, const int* yo_) {
      if constexpr (kPlanar<L>)
        planeB_CR(src, row.step, off, row.dstPlanes, i, kCh<L>, xo_, yo_, tx, ty);
      else
        pixelB_CR(src, row.step, kEpp<L>, reinterpret_cast<T*>(row.out(i, 0)), kCh<L>, xo_, yo_, tx, ty);
    });
  }
};

}  // namespace interp_rows
VXA_NS_END

#define VXA_IRC_DEF_CR(SUF, T)                                                               \
  VXA_IRC_DEF_LAYOUTS(ownpi_dInterVectorClip_CR_##SUF, VXA_IRC_NS::CatmullRom, false, T) \
  VXA_IRC_DEF_LAYOUTS(ownpi_dInterVectorClipS_CR_##SUF, VXA_IRC_NS::CatmullRom, true, T)
