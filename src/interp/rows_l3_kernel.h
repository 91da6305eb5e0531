// Three-lobe Lanczos weights for the row frame: 6 x 6 taps at columns ix - 2
// .. ix + 3 and rows iy - 2 .. iy + 3.
//
// Interior blocks take their weights from the sampled kernel (linear
// interpolation between entries 1/100 apart, then each axis divided by its
// sum), all in single precision in the order written here; no sine is
// evaluated. Points whose block leaves the image go to the level's Lanczos
// border point kernel, which evaluates the kernel itself in double.
#pragma once

#include "interp/rows_cr_kernel.h"
#include "interp/rows_l3_table.h"

VXA_NS_BEGIN
namespace interp_rows {

VXA_IRC_BORDER(L3, 8u, Vxa8u, float)
VXA_IRC_BORDER(L3, 16u, Vxa16u, float)
VXA_IRC_BORDER(L3, 16s, Vxa16s, float)
VXA_IRC_BORDER(L3, 32f, Vxa32f, float)

inline constexpr float ownpi_L3WeightTable[VXA_L3_TABLE_SIZE] = {VXA_L3_TABLE_VALUES};

// The six normalised weights of each axis for the fractions fx, fy; weight
// j belongs to the tap at distance (-f - 2) + j from the point. The twelve
// distances travel as three groups of four lanes (x taps 0-3; x taps 4, 5
// with y taps 0, 1; y taps 2-5), and the two axes add their raw weights in
// the groupings that layout gives.
inline __m128 l3_raw(__m128 t) {
  const __m128 a = _mm_andnot_ps(_mm_set1_ps(-0.0f), t);
  const __m128 d = _mm_min_ps(a, _mm_set1_ps(3.0f));
  const __m128 s = _mm_mul_ps(d, _mm_set1_ps(100.0f));
  const __m128i k = _mm_cvttps_epi32(s);
  const __m128 r = _mm_sub_ps(s, _mm_cvtepi32_ps(k));
  alignas(16) int32_t ki[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(ki), k);
  const float* T = ownpi_L3WeightTable;
  const __m128 lo = _mm_setr_ps(T[ki[0]], T[ki[1]], T[ki[2]], T[ki[3]]);
  const __m128 hi = _mm_setr_ps(T[ki[0] + 1], T[ki[1] + 1], T[ki[2] + 1], T[ki[3] + 1]);
  return _mm_add_ps(_mm_mul_ps(r, _mm_sub_ps(hi, lo)), lo);
}
inline void l3_weights(float fx, float fy, float* wx, float* wy) {
  const float ox = -fx - 2.0f, oy = -fy - 2.0f;
  const __m128 A = l3_raw(_mm_add_ps(_mm_set1_ps(ox), _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)));
  const __m128 B = l3_raw(_mm_add_ps(_mm_setr_ps(ox, ox, oy, oy), _mm_setr_ps(4.0f, 5.0f, 0.0f, 1.0f)));
  const __m128 C = l3_raw(_mm_add_ps(_mm_set1_ps(oy), _mm_setr_ps(2.0f, 3.0f, 4.0f, 5.0f)));
  alignas(16) float a[4], b[4], c[4];
  _mm_store_ps(a, A);
  _mm_store_ps(b, B);
  _mm_store_ps(c, C);
  // x: u0..u3 = a, u4 u5 = b0 b1; y: u0 u1 = b2 b3, u2..u5 = c.
  const float sx = ((a[0] + b[0]) + (a[1] + b[1])) + (a[2] + a[3]);
  const float sy = ((b[2] + c[0]) + (b[3] + c[1])) + (c[2] + c[3]);
  const __m128 vx = _mm_set1_ps(sx), vy = _mm_set1_ps(sy);
  alignas(16) float wb[4];
  _mm_storeu_ps(wx, _mm_div_ps(A, vx));
  _mm_store_ps(wb, _mm_div_ps(B, _mm_setr_ps(sx, sx, sy, sy)));
  _mm_storeu_ps(wy + 2, _mm_div_ps(C, vy));
  wx[4] = wb[0];
  wx[5] = wb[1];
  wy[0] = wb[2];
  wy[1] = wb[3];
}

struct Lanczos3 {
  static constexpr int taps = 6;

  static bool is_interior(int32_t ix, int32_t iy, int xlast, int ylast) {
    return ix >= 2 && iy >= 2 && int64_t(ix) <= int64_t(xlast) - 3 && int64_t(iy) <= int64_t(ylast) - 3;
  }

  template <class T, Lay L>
  static void interior(const Row<T, L>& row, int i, int32_t ix, int32_t iy, float fx, float fy) {
    float wx[6], wy[6];
    l3_weights(fx, fy, wx, wy);
    const int x0 = ix - 2, y0 = iy - 2;
    if constexpr (L == Lay::C1 || kPlanar<L>) {
      // Taps 0-3 of a row in four lanes, taps 4 and 5 in two; two rows at a
      // time, the horizontal sums give ((p0 + p1) + p4) + ((p2 + p3) + p5).
      const __m128 wlo = _mm_loadu_ps(wx);
      const __m128 whi = _mm_setr_ps(wx[4], wx[5], wx[4], wx[5]);
      for (int c = 0; c < kCh<L>; ++c) {
        __m128 half[3];
        for (int r = 0; r < 6; r += 2) {
          const uint8_t* s0 = row.at(x0, y0 + r, c);
          const uint8_t* s1 = row.at(x0, y0 + r + 1, c);
          constexpr ptrdiff_t four = 4 * ptrdiff_t(sizeof(T));
          const __m128 p0 = _mm_mul_ps(wlo, load_lanes<T, 4>(s0));
          const __m128 p1 = _mm_mul_ps(wlo, load_lanes<T, 4>(s1));
          const __m128 q = _mm_mul_ps(whi, _mm_movelh_ps(load_lanes<T, 2>(s0 + four), load_lanes<T, 2>(s1 + four)));
          half[r / 2] = _mm_add_ps(_mm_hadd_ps(p0, p1), q);
        }
        alignas(16) float R[8];
        _mm_store_ps(R, _mm_hadd_ps(half[0], half[1]));
        _mm_store_ps(R + 4, _mm_hadd_ps(half[2], half[2]));
        float q[6];
        for (int r = 0; r < 6; ++r) q[r] = wy[r] * R[r];
        store_one<T, L>(row, i, c, ((q[0] + q[4]) + q[2]) + ((q[1] + q[5]) + q[3]));
      }
    } else {
      constexpr int N = L == Lay::C3 ? 3 : 4;
      __m128 q[6];
      for (int r = 0; r < 6; ++r) {
        __m128 p[6];
        for (int j = 0; j < 6; ++j)
          p[j] = _mm_mul_ps(_mm_set1_ps(wx[j]), load_lanes<T, N>(row.at(x0 + j, y0 + r, 0)));
        const __m128 R = _mm_add_ps(_mm_add_ps(_mm_add_ps(p[0], p[1]), _mm_add_ps(p[2], p[3])), _mm_add_ps(p[4], p[5]));
        q[r] = _mm_mul_ps(_mm_set1_ps(wy[r]), R);
      }
      const __m128 v = _mm_add_ps(_mm_add_ps(_mm_add_ps(q[0], q[1]), _mm_add_ps(q[2], q[3])), _mm_add_ps(q[4], q[5]));
      store_lanes<T, L>(row, i, v, kCh<L>);
    }
  }

  // The taps come from the index routine at the point's own float tap index
  // (widened exactly), so that they always match the distances tx and ty
  // measured from that index (NaN coordinates never get here).
  template <class T, Lay L>
  static void border(const Row<T, L>& row, int i, float, float, int32_t ix, int32_t iy, float fx, float fy) {
    int xi[6], yi[6];
    VXA_LEVEL_NAME(setIndexL3)(int(uint32_t(row.xlast) + 1u), xi, double(ix));
    VXA_LEVEL_NAME(setIndexL3)(int(uint32_t(row.ylast) + 1u), yi, double(iy));
    int xo[6], yo[6];
    xo[0] = xi[0];
    yo[0] = yi[5] - yi[0];
    for (int j = 1; j < 6; ++j) {
      xo[j] = xi[j] - xi[0];
      yo[j] = yi[j] - yi[j - 1];
    }
    const float tx = -2.0f - fx;
    const float ty = -2.0f - fy;
    border_call<T, L>(row, i, xo, yo, xi[0], yi[0], [&](auto src, int off, const int* xo_, const int* yo_) {
      if constexpr (kPlanar<L>)
        planeB_L3(src, row.step, off, row.dstPlanes, i, kCh<L>, xo_, yo_, tx, ty);
      else
        pixelB_L3(src, row.step, kEpp<L>, reinterpret_cast<T*>(row.out(i, 0)), kCh<L>, xo_, yo_, tx, ty);
    });
  }
};

}  // namespace interp_rows
VXA_NS_END

#define VXA_IRC_DEF_L3(SUF, T)                                                             \
  VXA_IRC_DEF_LAYOUTS(ownpi_dInterVectorClip_L3_##SUF, VXA_IRC_NS::Lanczos3, false, T) \
  VXA_IRC_DEF_LAYOUTS(ownpi_dInterVectorClipS_L3_##SUF, VXA_IRC_NS::Lanczos3, true, T)
