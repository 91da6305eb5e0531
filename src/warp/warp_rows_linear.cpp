// Linear warp rows: every listed destination pixel takes the bilinear value
// of the 2 x 2 source cell at its source point.
//
// The cell's first column (row) is the point truncated toward zero, lowered
// by one when it is the image's last column (row), so the four reads stay in
// the image and a point on the last column puts its whole weight there. A
// point the spans admit outside the image (with extreme maps the clipping's
// rounding can put it pixels away) keeps the nearest cell: the last one from
// the last column on, the first one below column 0; its value is then
// extrapolated from that cell.
//
// The arithmetic differs by type: 8u in 14-bit fixed point (single precision
// for C1 at the SSE4.1 and AVX levels), 16u and 32f in single precision with
// fractions rounded once from double, 64f in double (the SSE3 level with its
// own cell rule).
#include <emmintrin.h>
#if VXA_LEVEL_ID >= 3
#include <immintrin.h>
#endif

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

// The first cell column (row) for a truncated coordinate i and the last
// column (row) `last` >= 1 of the image.
inline int clamp_cell(int i, int last) { return i >= last ? last - 1 : (i < 0 ? 0 : i); }

// Frame cell rule; fx, fy from the adjusted cell.
inline void cell(double px, double py, int xMax, int yMax, int& ix, int& iy, double& fx, double& fy) {
  ix = clamp_cell(trunc_i(px), xMax);
  iy = clamp_cell(trunc_i(py), yMax);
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
    ix = clamp_cell(ix, xMax);
    fx = px - double(ix);
  }
  if (iy >= yMax) {
    iy = yMax - 1;
    fy = 1.0;
  } else {
    iy = clamp_cell(iy, yMax);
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

// Two cells as (x, y) int pairs by the frame rule; `top` holds the first
// column and row of the last cell (one less than the last column and row).
inline __m128i clamp_cells(__m128i i, __m128i top) {
  const __m128i over = _mm_cmpgt_epi32(i, top);  // at or past the last column (row)
  i = _mm_or_si128(_mm_andnot_si128(over, i), _mm_and_si128(over, top));
  return _mm_andnot_si128(_mm_cmplt_epi32(i, _mm_setzero_si128()), i);
}

// The next four points of a one-channel group, one addition apart (the
// running point p moves past them): their cells as (x, y) int pairs by the
// frame rule, and their fractions in double.
struct Group4 {
  __m128d p0, p1, p2, p3;
  __m128i i01, i23;
  __m128d f0, f1, f2, f3;
};
inline Group4 next_group4(__m128d& p, __m128d inc, __m128i top) {
  Group4 g;
  const __m128d p0 = p, p1 = _mm_add_pd(p0, inc), p2 = _mm_add_pd(p1, inc), p3 = _mm_add_pd(p2, inc);
  p = _mm_add_pd(p3, inc);
  g.p0 = p0;
  g.p1 = p1;
  g.p2 = p2;
  g.p3 = p3;
  g.i01 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(p0), _mm_cvttpd_epi32(p1));
  g.i23 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(p2), _mm_cvttpd_epi32(p3));
  g.i01 = clamp_cells(g.i01, top);
  g.i23 = clamp_cells(g.i23, top);
  g.f0 = _mm_sub_pd(p0, _mm_cvtepi32_pd(g.i01));
  g.f1 = _mm_sub_pd(p1, _mm_cvtepi32_pd(_mm_unpackhi_epi64(g.i01, g.i01)));
  g.f2 = _mm_sub_pd(p2, _mm_cvtepi32_pd(g.i23));
  g.f3 = _mm_sub_pd(p3, _mm_cvtepi32_pd(_mm_unpackhi_epi64(g.i23, g.i23)));
  return g;
}

template <class T>
inline void lin_c1_span(const char* s, char* d, int srcStep, double& px, double& py, int64_t x, int64_t xe, double c0,
                        double c3, int xMax, int yMax) {
  __m128d p = _mm_set_pd(py, px);
  const __m128d inc = _mm_set_pd(c3, c0);
  const __m128i top = _mm_set_epi32(yMax - 1, xMax - 1, yMax - 1, xMax - 1);
  const __m128 one = _mm_set1_ps(1.0f);
  const int64_t step = srcStep;
  constexpr int64_t E = sizeof(T);
  for (; x + 3 <= xe; x += 4) {
    const Group4 g = next_group4(p, inc, top);
    const __m128i i01 = g.i01, i23 = g.i23;
    const __m128d f0 = g.f0, f1 = g.f1, f2 = g.f2, f3 = g.f3;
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

// 8u C1 in fixed point, four pixels at a time (the SSE3, SSSE3 and MOVBE
// levels): the points advance one addition per pixel as in the one-pixel
// form; the Q14 weights of four pixels are rounded together, and each row
// value is one 16-bit multiply-add of a pixel pair with its weight pair, the
// column stage one more. The products and sums are those of the one-pixel
// form exactly while every weight w and 16384 - w fit in 16 bits signed,
// that is w in [-16383, 32767]: fractions from about -1 + 2^-15 to
// 2 - 2^-15 (rounding to nearest), every point of the band the kernels
// accept but those within about 2^-15 pixel of its ends. A group with any
// weight outside takes the one-pixel form.
inline void lin8_c1_span(const char* s, char* d, int srcStep, double& px, double& py, int64_t x, int64_t xe,
                         double c0, double c3, int xMax, int yMax) {
  __m128d p = _mm_set_pd(py, px);
  const __m128d inc = _mm_set_pd(c3, c0);
  const __m128d q14 = _mm_set1_pd(16384.0);
  const __m128i top = _mm_set_epi32(yMax - 1, xMax - 1, yMax - 1, xMax - 1);
  const __m128i k16384 = _mm_set1_epi32(16384), wmax = _mm_set1_epi32(32767), wmin = _mm_set1_epi32(-16383);
  const __m128i half = _mm_set1_epi32(524288), low = _mm_set1_epi32(0xFF), zero = _mm_setzero_si128();
  const int64_t step = srcStep;
  const Src<kC1> src(s);
  Rows<kC1> dst(d);
  for (; x + 3 <= xe; x += 4) {
    const Group4 g = next_group4(p, inc, top);
    const __m128i i01 = g.i01, i23 = g.i23;
    const __m128d f0 = g.f0, f1 = g.f1, f2 = g.f2, f3 = g.f3;
    // [wx0 wy0 wx1 wy1], [wx2 wy2 wx3 wy3], rounded in the current mode
    const __m128i w01 = _mm_unpacklo_epi64(_mm_cvtpd_epi32(_mm_mul_pd(f0, q14)), _mm_cvtpd_epi32(_mm_mul_pd(f1, q14)));
    const __m128i w23 = _mm_unpacklo_epi64(_mm_cvtpd_epi32(_mm_mul_pd(f2, q14)), _mm_cvtpd_epi32(_mm_mul_pd(f3, q14)));
    const __m128i out = _mm_or_si128(_mm_or_si128(_mm_cmpgt_epi32(w01, wmax), _mm_cmpgt_epi32(w23, wmax)),
                                     _mm_or_si128(_mm_cmplt_epi32(w01, wmin), _mm_cmplt_epi32(w23, wmin)));
    if (_mm_movemask_epi8(out) != 0) {
      const __m128d pts[4] = {g.p0, g.p1, g.p2, g.p3};
      for (int j = 0; j < 4; ++j) {
        int ix, iy;
        double fx, fy;
        cell(_mm_cvtsd_f64(pts[j]), _mm_cvtsd_f64(_mm_unpackhi_pd(pts[j], pts[j])), xMax, yMax, ix, iy, fx, fy);
        lin_pixel<uint8_t, kC1>(src, dst, x + j, src_off(ix, iy, srcStep, 1), srcStep, fx, fy);
      }
      continue;
    }
    const int64_t q0 = _mm_cvtsi128_si64(i01), q1 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(i01, i01));
    const int64_t q2 = _mm_cvtsi128_si64(i23), q3 = _mm_cvtsi128_si64(_mm_unpackhi_epi64(i23, i23));
    const char* a0 = s + ((q0 >> 32) * step + int64_t(int32_t(q0)));
    const char* a1 = s + ((q1 >> 32) * step + int64_t(int32_t(q1)));
    const char* a2 = s + ((q2 >> 32) * step + int64_t(int32_t(q2)));
    const char* a3 = s + ((q3 >> 32) * step + int64_t(int32_t(q3)));
    // pixel j in 32-bit lane j: p00 p01 p10 p11 from the low byte up
    const uint64_t c01 = uint64_t(ld<uint16_t>(a0)) | uint64_t(ld<uint16_t>(a0 + step)) << 16 |
                         uint64_t(ld<uint16_t>(a1)) << 32 | uint64_t(ld<uint16_t>(a1 + step)) << 48;
    const uint64_t c23 = uint64_t(ld<uint16_t>(a2)) | uint64_t(ld<uint16_t>(a2 + step)) << 16 |
                         uint64_t(ld<uint16_t>(a3)) << 32 | uint64_t(ld<uint16_t>(a3 + step)) << 48;
    const __m128i c = _mm_set_epi64x(int64_t(c23), int64_t(c01));
    // word pairs (16384 - w, w): lanes (x0, y0, x1, y1) and (x2, y2, x3, y3)
    const __m128i wp = _mm_packs_epi32(w01, w23);
    const __m128i gp = _mm_packs_epi32(_mm_sub_epi32(k16384, w01), _mm_sub_epi32(k16384, w23));
    const __m128i gw01 = _mm_unpacklo_epi16(gp, wp), gw23 = _mm_unpackhi_epi16(gp, wp);
    const __m128i wx01 = _mm_shuffle_epi32(gw01, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i wx23 = _mm_shuffle_epi32(gw23, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128i wy = _mm_castps_si128(
        _mm_shuffle_ps(_mm_castsi128_ps(gw01), _mm_castsi128_ps(gw23), _MM_SHUFFLE(3, 1, 3, 1)));
    // [top0 bot0 top1 bot1], [top2 bot2 top3 bot3]: 6 fraction bits, floored
    const __m128i tb01 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(c, zero), wx01), 8);
    const __m128i tb23 = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(c, zero), wx23), 8);
    const __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_packs_epi32(tb01, tb23), wy), half), 20);
    const __m128i b = _mm_packs_epi32(_mm_and_si128(v, low), zero);  // the low byte, as the one-pixel form
    st<uint32_t>(d + x, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(b, zero))));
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
  walk<L, false>(pDst, dstStep, yBegin, yEnd, xr, c, [&](double& px, double& py, Rows<L>& d, int64_t xb, int64_t xe) {
    int64_t x = xb;
    if constexpr ((sizeof(T) == 4 || sizeof(T) == 2) && L == kC1) {
      lin_c1_span<T>(s.s[0], d.r[0], srcStep, px, py, x, xe, c0, c3, xMax, yMax);
      x = xb + (xe - xb + 1) / 4 * 4;
    } else if constexpr (sizeof(T) == 1 && L == kC1) {
      lin8_c1_span(s.s[0], d.r[0], srcStep, px, py, x, xe, c0, c3, xMax, yMax);
      x = xb + (xe - xb + 1) / 4 * 4;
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
// 8u C1 in single precision, four pixels per step. Each point is rounded to
// single precision; its cell, fraction and weighting are single precision,
// the result rounded half up and saturated.
//
// The points of a row start from the row base and advance a whole group at
// a time: at the AVX level the four points c0 (xb + k) + B, k = 0..3, each
// move on by 4 c0 after a group; at the SSE4.1 level the pair P0 = c0 xb + B,
// P1 = P0 + c0 moves on by 2 c0 after a pair, so one step of four pixels is a
// pair and the pair after it. The last one to three pixels of a row take the
// next step's lanes, the points the next group (pair) would have had. Only
// the lanes that are written read the source, so nothing outside the cells
// of the row's own points is touched.

// The four cell bytes (p00, p01, p10, p11 from the low byte up) of a point
// whose cell (ix, iy) is packed as iy << 32 | ix.
inline uint32_t lin8f_cell(const char* s, int64_t step, int64_t q) {
  const char* a = s + ((q >> 32) * step + int64_t(int32_t(q)));
  return uint32_t(ld<uint16_t>(a)) | uint32_t(ld<uint16_t>(a + step)) << 16;
}

// The result bytes of four points (x, y in single precision), lane j in
// byte j; with Full false only the first n lanes (1..3) are read and valid.
template <bool Full>
inline uint32_t lin8f_quad(const char* s, int64_t step, __m128 sx, __m128 sy, __m128i topx, __m128i topy, int n) {
  __m128i ix = _mm_cvttps_epi32(sx), iy = _mm_cvttps_epi32(sy);
  // the frame's cell rule: from the last column (row) on the last cell,
  // below column (row) 0 the first
  ix = _mm_min_epi32(_mm_max_epi32(ix, _mm_setzero_si128()), topx);
  iy = _mm_min_epi32(_mm_max_epi32(iy, _mm_setzero_si128()), topy);
  const __m128 fx = _mm_sub_ps(sx, _mm_cvtepi32_ps(ix));
  const __m128 fy = _mm_sub_ps(sy, _mm_cvtepi32_ps(iy));
  const __m128i lo = _mm_unpacklo_epi32(ix, iy), hi = _mm_unpackhi_epi32(ix, iy);
  const int64_t q0 = _mm_cvtsi128_si64(lo), q1 = _mm_extract_epi64(lo, 1);
  const int64_t q2 = _mm_cvtsi128_si64(hi), q3 = _mm_extract_epi64(hi, 1);
  __m128i c;
  if constexpr (Full) {
    const uint32_t w0 = lin8f_cell(s, step, q0), w1 = lin8f_cell(s, step, q1);
    const uint32_t w2 = lin8f_cell(s, step, q2), w3 = lin8f_cell(s, step, q3);
    c = _mm_set_epi64x(int64_t(uint64_t(w3) << 32 | w2), int64_t(uint64_t(w1) << 32 | w0));
  } else {
    uint32_t w1 = 0, w2 = 0;
    const uint32_t w0 = lin8f_cell(s, step, q0);
    if (n >= 2) w1 = lin8f_cell(s, step, q1);
    if (n >= 3) w2 = lin8f_cell(s, step, q2);
    c = _mm_set_epi64x(int64_t(w2), int64_t(uint64_t(w1) << 32 | w0));
  }
  const __m128i m = _mm_set1_epi32(0xFF);
  const __m128 p00 = _mm_cvtepi32_ps(_mm_and_si128(c, m));
  const __m128 p01 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 8), m));
  const __m128 p10 = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(c, 16), m));
  const __m128 p11 = _mm_cvtepi32_ps(_mm_srli_epi32(c, 24));
  const __m128 top = _mm_add_ps(p00, _mm_mul_ps(fx, _mm_sub_ps(p01, p00)));
  const __m128 bot = _mm_add_ps(p10, _mm_mul_ps(fx, _mm_sub_ps(p11, p10)));
  const __m128 v = _mm_add_ps(top, _mm_mul_ps(fy, _mm_sub_ps(bot, top)));
  // Truncation gives INT_MIN for a NaN or out-of-range value; both packs
  // saturate, so that and every negative value store 0, every value above
  // 255 stores 255.
  const __m128i r = _mm_cvttps_epi32(_mm_add_ps(v, _mm_set1_ps(0.5f)));
  const __m128i w = _mm_packs_epi32(r, r);
  return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}

inline void lin8f_tail(char* d, uint32_t v, int64_t n) {
  for (int64_t j = 0; j < n; ++j) d[j] = char(uint8_t(v >> (8 * j)));
}

inline void lin8f_c1_rows(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd,
                          const Vxa32s* xr, const double* c, int xMax, int yMax) {
  const char* s = static_cast<const char*>(pSrc);
  char* const d0 = static_cast<char*>(pDst);
  const double c0 = c[0], c3 = c[3];
  const int64_t step = srcStep;
  // one less than the last column and row: the last cell's first ones
  const __m128i topx = _mm_set1_epi32(xMax - 1), topy = _mm_set1_epi32(yMax - 1);
#if VXA_LEVEL_ID == 4
  const __m256d c0v = _mm256_set1_pd(c0), c3v = _mm256_set1_pd(c3);
  const __m256d gx = _mm256_set1_pd(4.0 * c0), gy = _mm256_set1_pd(4.0 * c3);
  const __m256d lane = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);
  // the points of the row's next four pixels
  struct Points {
    __m256d qx, qy;
  };
  warp_tiles::walk<4, Points>(
      yBegin, yEnd, xr, c,
      [&](Points& p, int64_t, int xb, double bx, double by) {
        const __m256d xj = _mm256_add_pd(_mm256_set1_pd(double(xb)), lane);  // xb + k, exact
        p.qx = _mm256_add_pd(_mm256_mul_pd(c0v, xj), _mm256_set1_pd(bx));
        p.qy = _mm256_add_pd(_mm256_mul_pd(c3v, xj), _mm256_set1_pd(by));
      },
      [&](Points& p, int64_t k, int64_t x, int64_t x1) {
        char* d = d0 + k * int64_t(dstStep);
        int64_t n = x1 - x + 1;
        __m256d qx = p.qx, qy = p.qy;  // in registers while the row's bytes are stored
        for (; n >= 4; n -= 4, x += 4) {
          st<uint32_t>(d + x, lin8f_quad<true>(s, step, _mm256_cvtpd_ps(qx), _mm256_cvtpd_ps(qy), topx, topy, 4));
          qx = _mm256_add_pd(qx, gx);
          qy = _mm256_add_pd(qy, gy);
        }
        if (n > 0)
          lin8f_tail(d + x, lin8f_quad<false>(s, step, _mm256_cvtpd_ps(qx), _mm256_cvtpd_ps(qy), topx, topy, int(n)),
                     n);
        p.qx = qx;
        p.qy = qy;
      });
#else
  const __m128d gx = _mm_set1_pd(2.0 * c0), gy = _mm_set1_pd(2.0 * c3);
  // a: the points of the row's next pair, b: the pair after it (a + 2 c0)
  struct Points {
    __m128d ax, ay, bx, by;
  };
  warp_tiles::walk<4, Points>(
      yBegin, yEnd, xr, c,
      [&](Points& p, int64_t, int xb, double bx, double by) {
        const double px = c0 * double(xb) + bx, py = c3 * double(xb) + by;
        p.ax = _mm_set_pd(px + c0, px);
        p.ay = _mm_set_pd(py + c3, py);
        p.bx = _mm_add_pd(p.ax, gx);
        p.by = _mm_add_pd(p.ay, gy);
      },
      [&](Points& p, int64_t k, int64_t x, int64_t x1) {
        char* d = d0 + k * int64_t(dstStep);
        int64_t n = x1 - x + 1;
        Points q = p;  // in registers while the row's bytes are stored
        for (; n >= 4; n -= 4, x += 4) {
          const __m128 sx = _mm_movelh_ps(_mm_cvtpd_ps(q.ax), _mm_cvtpd_ps(q.bx));
          const __m128 sy = _mm_movelh_ps(_mm_cvtpd_ps(q.ay), _mm_cvtpd_ps(q.by));
          st<uint32_t>(d + x, lin8f_quad<true>(s, step, sx, sy, topx, topy, 4));
          q.ax = _mm_add_pd(q.bx, gx);
          q.ay = _mm_add_pd(q.by, gy);
          q.bx = _mm_add_pd(q.ax, gx);
          q.by = _mm_add_pd(q.ay, gy);
        }
        if (n > 0) {
          const __m128 sx = _mm_movelh_ps(_mm_cvtpd_ps(q.ax), _mm_cvtpd_ps(q.bx));
          const __m128 sy = _mm_movelh_ps(_mm_cvtpd_ps(q.ay), _mm_cvtpd_ps(q.by));
          lin8f_tail(d + x, lin8f_quad<false>(s, step, sx, sy, topx, topy, int(n)), n);
        }
        p = q;
      });
#endif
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
