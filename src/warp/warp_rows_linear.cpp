// Linear warp rows: every listed destination pixel takes the bilinear value
// of the 2 x 2 source cell at its source point.
//
// The cell's first column (row) is the point truncated toward zero, lowered
// by one when it is the image's last column (row), so the four reads stay in
// the image and a point on the last column puts its whole weight there. The
// arithmetic differs by type: 8u in 14-bit fixed point (single precision for
// C1 at the SSE4.1 and AVX levels), 16u and 32f in single precision with
// fractions rounded once from double, 64f in double (the SSE3 level with its
// own cell rule).
#include <emmintrin.h>

#include "warp/warp_rows.h"

VXA_NS_BEGIN
namespace warp {

// 8u fixed point: weights in Q14, a row stage keeping 6 fraction bits and a
// column stage rounded half up.
inline int64_t lin8_fix(int64_t p00, int64_t p01, int64_t p10, int64_t p11, int wx, int wy) {
  const int64_t top = (p00 * (16384 - wx) + p01 * wx) >> 8;
  const int64_t bot = (p10 * (16384 - wx) + p11 * wx) >> 8;
  return (top * (16384 - wy) + bot * wy + 524288) >> 20;
}

template <class F>
inline F lin_diff(F p00, F p01, F p10, F p11, F fx, F fy) {
  const F top = p00 + fx * (p01 - p00);
  const F bot = p10 + fx * (p11 - p10);
  return top + fy * (bot - top);
}

// Frame cell rule; fx, fy from the adjusted cell.
inline void cell(double px, double py, int xMax, int yMax, int& ix, int& iy, double& fx, double& fy) {
  ix = trunc_i(px);
  iy = trunc_i(py);
  if (ix == xMax) ix = xMax - 1;
  if (iy == yMax) iy = yMax - 1;
  fx = px - double(ix);
  fy = py - double(iy);
}

// Cell rule of the double kernels at the SSE3 level: a point up to 1e-7
// below a whole column takes that column; at or past the last column the
// last cell with its whole weight on the last column.
inline void cell_qa64(double px, double py, int xMax, int yMax, int& ix, int& iy, double& fx, double& fy) {
  ix = trunc_i(px + 1e-7);
  iy = trunc_i(py + 1e-7);
  if (ix >= xMax) {
    ix = xMax - 1;
    fx = 1.0;
  } else {
    fx = px - double(ix);
  }
  if (iy >= yMax) {
    iy = yMax - 1;
    fy = 1.0;
  } else {
    fy = py - double(iy);
  }
}

// One destination pixel from the cell at byte offset o of every source plane.
template <class T, int L>
inline void lin_pixel(const Src<L>& s, Rows<L>& d, int64_t x, int64_t o, int srcStep, double fx, double fy) {
  constexpr int S = kStride[L], N = kChan[L], P = kPlanes[L];
  constexpr int64_t E = sizeof(T);
  constexpr int64_t PB = P > 0 ? E : E * S;
  constexpr int NP = P > 0 ? P : 1;  // planes
  constexpr int NC = P > 0 ? 1 : N;  // channels per plane
  const int64_t o1 = o + int64_t(srcStep);
  int wx = 0, wy = 0;
  float fxf = 0, fyf = 0;
  if constexpr (sizeof(T) == 1) {
    wx = round_i(fx * 16384.0);
    wy = round_i(fy * 16384.0);
  } else if constexpr (sizeof(T) != 8) {
    fxf = float(fx);
    fyf = float(fy);
  }
  for (int p = 0; p < NP; ++p) {
    const char* a = s.s[p] + o;
    const char* b = s.s[p] + o1;
    char* out = d.r[p] + x * PB;
    for (int ch = 0; ch < NC; ++ch) {
      const T p00 = ld<T>(a + ch * E), p01 = ld<T>(a + PB + ch * E);
      const T p10 = ld<T>(b + ch * E), p11 = ld<T>(b + PB + ch * E);
      if constexpr (sizeof(T) == 1) {
        const int64_t v = lin8_fix(p00, p01, p10, p11, wx, wy);
        if constexpr (L == kC4 || L == kAC4) {
          st<uint8_t>(out + ch, uint8_t(v < 0 ? 0 : v > 255 ? 255 : v));
        } else {
          st<uint8_t>(out + ch, uint8_t(v));
        }
      } else if constexpr (sizeof(T) == 2) {
        const float f00 = float(p00), f01 = float(p01), f10 = float(p10), f11 = float(p11);
        float v;
        if constexpr (L == kC1) {
          const float gx = 1.0f - fxf, gy = 1.0f - fyf;
          const float left = f00 * gy + f10 * fyf;
          const float right = f01 * gy + f11 * fyf;
          v = left * gx + right * fxf;
        } else {
          v = lin_diff<float>(f00, f01, f10, f11, fxf, fyf);
        }
        st<uint16_t>(out + ch * E, uint16_t(round_f(v)));
      } else if constexpr (sizeof(T) == 4) {
        float v;
        if constexpr (L == kC1) {
          const float gx = 1.0f - fxf, gy = 1.0f - fyf;
          const float top = p00 * gx + p01 * fxf;
          const float bot = p10 * gx + p11 * fxf;
          v = top * gy + bot * fyf;
        } else {
          v = lin_diff<float>(p00, p01, p10, p11, fxf, fyf);
        }
        st<float>(out + ch * E, v);
      } else {
        st<double>(out + ch * E, lin_diff<double>(p00, p01, p10, p11, fx, fy));
      }
    }
  }
}

// 32f and 16u C1, four pixels at a time: the points still advance one
// addition per pixel; the cells, fractions and weights of four pixels are
// formed together with the same operations as the one-pixel form, so the
// results are equal.
template <class T>
inline __m128 cell_row(const char* a) {
  if constexpr (sizeof(T) == 4) {
    return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
  } else {
    const __m128i w = _mm_cvtsi32_si128(ld<int32_t>(a));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, _mm_setzero_si128()));
  }
}

template <class T>
inline void lin_c1_span(const char* s, char* d, int srcStep, double& px, double& py, int64_t x, int64_t xe, double c0,
                        double c3, int xMax, int yMax) {
  __m128d p = _mm_set_pd(py, px);
  const __m128d inc = _mm_set_pd(c3, c0);
  const __m128i lim = _mm_set_epi32(yMax, xMax, yMax, xMax);
  const __m128 one = _mm_set1_ps(1.0f);
  const int64_t step = srcStep;
  constexpr int64_t E = sizeof(T);
  for (; x + 3 <= xe; x += 4) {
    const __m128d p0 = p, p1 = _mm_add_pd(p0, inc), p2 = _mm_add_pd(p1, inc), p3 = _mm_add_pd(p2, inc);
    p = _mm_add_pd(p3, inc);
    __m128i i01 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(p0), _mm_cvttpd_epi32(p1));
    __m128i i23 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(p2), _mm_cvttpd_epi32(p3));
    i01 = _mm_add_epi32(i01, _mm_cmpeq_epi32(i01, lim));
    i23 = _mm_add_epi32(i23, _mm_cmpeq_epi32(i23, lim));
    const __m128d f0 = _mm_sub_pd(p0, _mm_cvtepi32_pd(i01));
    const __m128d f1 = _mm_sub_pd(p1, _mm_cvtepi32_pd(_mm_unpackhi_epi64(i01, i01)));
    const __m128d f2 = _mm_sub_pd(p2, _mm_cvtepi32_pd(i23));
    const __m128d f3 = _mm_sub_pd(p3, _mm_cvtepi32_pd(_mm_unpackhi_epi64(i23, i23)));
    const __m128 F01 = _mm_movelh_ps(_mm_cvtpd_ps(f0), _mm_cvtpd_ps(f1));
    const __m128 F23 = _mm_movelh_ps(_mm_cvtpd_ps(f2), _mm_cvtpd_ps(f3));
    const __m128 FX = _mm_shuffle_ps(F01, F23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 FY = _mm_shuffle_ps(F01, F23, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 GX = _mm_sub_ps(one, FX), GY = _mm_sub_ps(one, FY);
    const int64_t q0 = _mm_cvtsi128_si64(i01), q1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(i01, i01));
    const int64_t q2 = _mm_cvtsi128_si64(i23), q3 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(i23, i23));
    const char* a0 = s + (q0 >> 32) * step + int64_t(int32_t(q0)) * E;
    const char* a1 = s + (q1 >> 32) * step + int64_t(int32_t(q1)) * E;
    const char* a2 = s + (q2 >> 32) * step + int64_t(int32_t(q2)) * E;
    const char* a3 = s + (q3 >> 32) * step + int64_t(int32_t(q3)) * E;
    // r_j = [p00 p01 p10 p11] of pixel j
    __m128 r0 = _mm_movelh_ps(cell_row<T>(a0), cell_row<T>(a0 + step));
    __m128 r1 = _mm_movelh_ps(cell_row<T>(a1), cell_row<T>(a1 + step));
    __m128 r2 = _mm_movelh_ps(cell_row<T>(a2), cell_row<T>(a2 + step));
    __m128 r3 = _mm_movelh_ps(cell_row<T>(a3), cell_row<T>(a3 + step));
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);  // r0 = p00 of the four pixels, r1 = p01, r2 = p10, r3 = p11
    if constexpr (sizeof(T) == 4) {
      // horizontal stage first
      const __m128 top = _mm_add_ps(_mm_mul_ps(r0, GX), _mm_mul_ps(r1, FX));
      const __m128 bot = _mm_add_ps(_mm_mul_ps(r2, GX), _mm_mul_ps(r3, FX));
      const __m128 v = _mm_add_ps(_mm_mul_ps(top, GY), _mm_mul_ps(bot, FY));
      _mm_storeu_ps(reinterpret_cast<float*>(d + x * 4), v);
    } else {
      // vertical stage first, rounded in the current mode, low 16 bits kept
      const __m128 left = _mm_add_ps(_mm_mul_ps(r0, GY), _mm_mul_ps(r2, FY));
      const __m128 right = _mm_add_ps(_mm_mul_ps(r1, GY), _mm_mul_ps(r3, FY));
      const __m128i v = _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(left, GX), _mm_mul_ps(right, FX)));
      // gather the low halves of the four 32-bit lanes
      const __m128i lo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 2, 0)), _MM_SHUFFLE(3, 3, 2, 0));
      const __m128i packed = _mm_unpacklo_epi32(lo, _mm_unpackhi_epi64(lo, lo));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(d + x * 2), packed);
    }
  }
  px = _mm_cvtsd_f64(p);
  py = _mm_cvtsd_f64(_mm_unpackhi_pd(p, p));
}

template <class T, int L>
inline void lin_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const Vxa32s* xr,
                     const double* c, int xMax, int yMax) {
  constexpr int S = kStride[L], P = kPlanes[L];
  constexpr int PB = int(P > 0 ? sizeof(T) : sizeof(T) * S);
  const Src<L> s(pSrc);
  const double c0 = c[0], c3 = c[3];
  walk<L, false>(pDst, dstStep, yBegin, yEnd, xr, c, [&](double px, double py, Rows<L>& d, int xb, int xe) {
    int64_t x = xb;
    if constexpr ((sizeof(T) == 4 || sizeof(T) == 2) && L == kC1) {
      lin_c1_span<T>(s.s[0], d.r[0], srcStep, px, py, x, xe, c0, c3, xMax, yMax);
      x = xb + (int64_t(xe) - xb + 1) / 4 * 4;
    }
    for (; x <= xe; ++x) {
      int ix, iy;
      double fx, fy;
      if constexpr (sizeof(T) == 8 && VXA_LEVEL_ID == 0) {
        cell_qa64(px, py, xMax, yMax, ix, iy, fx, fy);
      } else {
        cell(px, py, xMax, yMax, ix, iy, fx, fy);
      }
      lin_pixel<T, L>(s, d, x, src_off(ix, iy, srcStep, PB), srcStep, fx, fy);
      px = px + c0;
      py = py + c3;
    }
  });
}

#if VXA_LEVEL_ID >= 3
// 8u C1 in single precision: the points of 4 (AVX level) or 2 (SSE4.1
// level) pixels are formed from the row base and then advanced by 4 or 2
// steps at once; the point, its fraction and the weighting are single
// precision, the result rounded half up and saturated.
constexpr int kGroup = VXA_LEVEL_ID == 4 ? 4 : 2;

inline void lin8f_pixel(const char* s, char* d, int srcStep, double sx, double sy, int xMax, int yMax) {
  const float fsx = float(sx), fsy = float(sy);
  int ix = trunc_f(fsx), iy = trunc_f(fsy);
  if (ix == xMax) ix = xMax - 1;
  if (iy == yMax) iy = yMax - 1;
  const float fx = fsx - float(ix), fy = fsy - float(iy);
  const char* a = s + src_off(ix, iy, srcStep, 1);
  const char* b = a + int64_t(srcStep);
  const float p00 = float(uint8_t(a[0])), p01 = float(uint8_t(a[1]));
  const float p10 = float(uint8_t(b[0])), p11 = float(uint8_t(b[1]));
  const float v = lin_diff<float>(p00, p01, p10, p11, fx, fy);
  const int r = trunc_f(v + 0.5f);
  d[0] = char(uint8_t(r < 0 ? 0 : r > 255 ? 255 : r));
}

inline void lin8f_c1_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                          const Vxa32s* xr, const double* c, int xMax, int yMax) {
  const char* s = static_cast<const char*>(pSrc);
  if (int64_t(yEnd) - int64_t(yBegin) < 0) return;
  char* d = static_cast<char*>(pDst);
  const double c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4], c5 = c[5];
  const double yb = double(yBegin);
  double bx = yb * c1 + c2, by = yb * c4 + c5;
  const double gx = double(kGroup) * c0, gy = double(kGroup) * c3;
  const int64_t rows = int64_t(yEnd) - int64_t(yBegin) + 1;
  for (int64_t k = 0; k < rows; ++k) {
    const int xb = xr[2 * k], xe = xr[2 * k + 1];
    if (xe >= xb) {
      double qx[kGroup], qy[kGroup];
      if constexpr (kGroup == 4) {
        for (int j = 0; j < 4; ++j) {
          const double xj = double(int64_t(xb) + j);
          qx[j] = c0 * xj + bx;
          qy[j] = c3 * xj + by;
        }
      } else {
        qx[0] = c0 * double(xb) + bx;
        qy[0] = c3 * double(xb) + by;
        qx[1] = qx[0] + c0;
        qy[1] = qy[0] + c3;
      }
      int64_t x = xb;
      const int64_t n = int64_t(xe) - xb + 1;
      const int64_t full = x + n / kGroup * kGroup;
      for (; x < full; x += kGroup) {
        for (int j = 0; j < kGroup; ++j) lin8f_pixel(s, d + x + j, srcStep, qx[j], qy[j], xMax, yMax);
        for (int j = 0; j < kGroup; ++j) {
          qx[j] = qx[j] + gx;
          qy[j] = qy[j] + gy;
        }
      }
      // The rest: a pair (AVX level, two or three left) from the first two
      // points, then a single pixel from the next one.
      int j = 0;
      if (kGroup == 4 && xe - x + 1 >= 2) {
        lin8f_pixel(s, d + x, srcStep, qx[0], qy[0], xMax, yMax);
        lin8f_pixel(s, d + x + 1, srcStep, qx[1], qy[1], xMax, yMax);
        x += 2;
        j = 2;
      }
      if (x <= xe) lin8f_pixel(s, d + x, srcStep, qx[j], qy[j], xMax, yMax);
    }
    bx = bx + c1;
    by = by + c4;
    d += int64_t(dstStep);
  }
}
#endif

}  // namespace warp
VXA_NS_END

#define VXA_WL(TS, T, LAY)                                                                                  \
  extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_L_##TS##_##LAY)(                                          \
      const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const Vxa32s* xRanges,  \
      const double* coeffs, int xMax, int yMax, Vxa32f*) {                                                  \
    vxa::VXA_PREFIX::warp::lin_rows<T, vxa::VXA_PREFIX::warp::k##LAY>(pSrc, pDst, srcStep, dstStep, yBegin, \
                                                                       yEnd, xRanges, coeffs, xMax, yMax); \
  }
#define VXA_WL_MOST(TS, T) \
  VXA_WL(TS, T, C3)        \
  VXA_WL(TS, T, AC4)       \
  VXA_WL(TS, T, P3)        \
  VXA_WL(TS, T, C4)        \
  VXA_WL(TS, T, P4)

VXA_WL_MOST(8u, uint8_t)
VXA_WL(32f, float, C1)
VXA_WL_MOST(32f, float)
VXA_WL(16u, uint16_t, C1)
VXA_WL_MOST(16u, uint16_t)
VXA_WL(64f, double, C1)
VXA_WL_MOST(64f, double)

#if VXA_LEVEL_ID >= 3
extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_L_8u_C1)(const void* pSrc, void* pDst, int srcStep, int dstStep,
                                                          int yBegin, int yEnd, const Vxa32s* xRanges,
                                                          const double* coeffs, int xMax, int yMax, Vxa32f*) {
  vxa::VXA_PREFIX::warp::lin8f_c1_rows(pSrc, pDst, srcStep, dstStep, yBegin, yEnd, xRanges, coeffs, xMax, yMax);
}
#else
VXA_WL(8u, uint8_t, C1)
#endif
