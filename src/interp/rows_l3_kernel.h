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

// The six normalised weights of one axis for the fraction f; weight j
// belongs to the tap at distance (-f - 2) + j from the point. The two axes
// add their raw weights in different groupings.
template <bool XAxis>
inline void l3_weights(float f, float* w) {
  const float t0 = -f - 2.0f;
  float u[6];
  for (int j = 0; j < 6; ++j) {
    const float t = t0 + float(j);
    const float a = t < 0.0f ? -t : t;
    const float d = a < 3.0f ? a : 3.0f;
    const float s = d * 100.0f;
    const int k = trunc_i32(s);
    const float r = s - float(k);
    const float lo = ownpi_L3WeightTable[k];
    u[j] = r * (ownpi_L3WeightTable[k + 1] - lo) + lo;
  }
  float S;
  if constexpr (XAxis)
    S = ((u[0] + u[4]) + (u[1] + u[5])) + (u[2] + u[3]);
  else
    S = ((u[0] + u[2]) + (u[1] + u[3])) + (u[4] + u[5]);
  for (int j = 0; j < 6; ++j) w[j] = u[j] / S;
}

struct Lanczos3 {
  static constexpr int taps = 6;

  static bool is_interior(int32_t ix, int32_t iy, int xlast, int ylast) {
    return ix >= 2 && iy >= 2 && int64_t(ix) <= int64_t(xlast) - 3 && int64_t(iy) <= int64_t(ylast) - 3;
  }

  template <class T, Lay L>
  static void interior(const Row<T, L>& row, int i, int32_t ix, int32_t iy, float fx, float fy) {
    float wx[6], wy[6];
    l3_weights<true>(fx, wx);
    l3_weights<false>(fy, wy);
    const int x0 = ix - 2, y0 = iy - 2;
    if constexpr (L == Lay::C1 || kPlanar<L>) {
      for (int c = 0; c < kCh<L>; ++c) {
        float q[6];
        for (int r = 0; r < 6; ++r) {
          float p[6];
          const uint8_t* s = row.at(x0, y0 + r, c);
          for (int j = 0; j < 6; ++j) p[j] = wx[j] * load_real<T>(s + j * ptrdiff_t(sizeof(T)));
          const float R = ((p[0] + p[1]) + p[4]) + ((p[2] + p[3]) + p[5]);
          q[r] = wy[r] * R;
        }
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
  // measured from that index; a NaN coordinate is passed as it is.
  template <class T, Lay L>
  static void border(const Row<T, L>& row, int i, float x, float y, int32_t ix, int32_t iy, float fx,
                     float fy) {
    int xi[6], yi[6];
    VXA_LEVEL_NAME(setIndexL3)(int(uint32_t(row.xlast) + 1u), xi, x != x ? double(x) : double(ix));
    VXA_LEVEL_NAME(setIndexL3)(int(uint32_t(row.ylast) + 1u), yi, y != y ? double(y) : double(iy));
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
