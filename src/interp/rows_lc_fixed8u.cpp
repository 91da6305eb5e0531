// Fixed-point rows of 8u images: the bilinear rows (plain and clipped, Q14
// weights, two multiply-add stages with a shift of 8 between them and a
// final (e + 33) >> 20) and the clipped cubic rows (Q14 weights from a
// table sampled every 1/512 pixel, a flooring shift of 8 between the two
// stages, rounding half up and saturation).
#include <array>

#include "interp/rows_lc_kernel.h"

VXA_NS_BEGIN
namespace rowslc {

// The 16-bit lanes the multiply-adds work in.
inline int32_t sat16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// ---------------------------------------------------------------- bilinear
// Q14 weights of one axis: F for the right (lower) neighbour, G the other.
template <bool Cap>
inline void q14(float f, int32_t& F, int32_t& G) {
  float s = f * 16384.0f;
  if constexpr (Cap) s = s < 16384.0f ? s : 16384.0f;
  const int32_t k = cvt_round(s);
  F = sat16(k);
  G = sat16(int32_t(uint32_t(16384) - uint32_t(k)));
}

// The n channels (planes) of one pixel as bytes 0..n-1 of an integer: four
// bytes at once when the pixel has four elements.
inline int32_t pixel(const Img<Vxa8u, false>& s, const uint8_t* p, int n) {
  if (s.stride == 4) return ld<int32_t>(p);
  if (n == 3) return int32_t(uint32_t(ld<uint16_t>(p)) | (uint32_t(p[2]) << 16));
  uint32_t v = 0;
  for (int c = 0; c < n; ++c) v |= uint32_t(p[c]) << (8 * c);
  return int32_t(v);
}
inline int32_t pixel(const Img<Vxa8u, true>& s, ptrdiff_t off, int n) {
  uint32_t v = 0;
  for (int c = 0; c < n; ++c) v |= uint32_t(s.get(off, c)) << (8 * c);
  return int32_t(v);
}

// One channel, four pixels a step: the point tests, cells and Q14 weights
// of four points in vectors, then each admitted point's two byte pairs;
// the same operations as the one-pixel form. Returns the pixels handled.
template <bool Clipped>
inline int linear_8u_c1_x4(const Img<Vxa8u, false>& src, const Out<Vxa8u, false>& dst, const float* xMap,
                           const float* yMap, int width, const Bounds<float>& b, int lx, int ly) {
  const __m128i zero = _mm_setzero_si128(), q14one = _mm_set1_epi32(16384);
  const __m128i LX = _mm_set1_epi32(lx), LY = _mm_set1_epi32(ly);
  const __m128 scale = _mm_set1_ps(16384.0f);
  int i = 0;
  for (; i + 4 <= width; i += 4) {
    const __m128 x = _mm_loadu_ps(xMap + i), y = _mm_loadu_ps(yMap + i);
    __m128 ok;
    if constexpr (Clipped)
      ok = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, _mm_set1_ps(b.x0)), _mm_cmpge_ps(y, _mm_set1_ps(b.y0))),
                      _mm_and_ps(_mm_cmple_ps(x, _mm_set1_ps(b.x1)), _mm_cmple_ps(y, _mm_set1_ps(b.y1))));
    else
      ok = _mm_and_ps(_mm_cmpord_ps(x, x), _mm_cmpord_ps(y, y));
    const int m = _mm_movemask_ps(ok);
    if (m == 0) continue;
    __m128i ix = _mm_cvttps_epi32(x), iy = _mm_cvttps_epi32(y);
    ix = _mm_add_epi32(ix, _mm_and_si128(_mm_cmpeq_epi32(ix, LX), _mm_cmpgt_epi32(ix, zero)));
    iy = _mm_add_epi32(iy, _mm_and_si128(_mm_cmpeq_epi32(iy, LY), _mm_cmpgt_epi32(iy, zero)));
    __m128 sx = _mm_mul_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(ix)), scale);
    __m128 sy = _mm_mul_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(iy)), scale);
    if constexpr (!Clipped) {
      sx = _mm_min_ps(sx, scale);
      sy = _mm_min_ps(sy, scale);
    }
    const __m128i kx = _mm_cvtps_epi32(sx), ky = _mm_cvtps_epi32(sy);
    const __m128i gfx = _mm_unpacklo_epi16(_mm_packs_epi32(_mm_sub_epi32(q14one, kx), zero), _mm_packs_epi32(kx, zero));
    const __m128i gfy = _mm_unpacklo_epi16(_mm_packs_epi32(_mm_sub_epi32(q14one, ky), zero), _mm_packs_epi32(ky, zero));
    alignas(16) int32_t cx[4], cy[4], top[4], bot[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(cx), ix);
    _mm_store_si128(reinterpret_cast<__m128i*>(cy), iy);
    for (int j = 0; j < 4; ++j) {
      top[j] = bot[j] = 0;
      if (!((m >> j) & 1)) continue;
      const uint8_t* p = src.at(cx[j], cy[j]);
      top[j] = int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 16));
      bot[j] = int32_t(uint32_t(p[src.step]) | (uint32_t(p[src.step + 1]) << 16));
    }
    const __m128i dt = _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(top)), gfx);
    const __m128i db = _mm_madd_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(bot)), gfx);
    const __m128i h = _mm_packs_epi32(_mm_srai_epi32(dt, 8), _mm_srai_epi32(db, 8));
    const __m128i e = _mm_madd_epi16(_mm_unpacklo_epi16(h, _mm_srli_si128(h, 8)), gfy);
    alignas(16) int32_t r[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(r), _mm_srai_epi32(_mm_add_epi32(e, _mm_set1_epi32(33)), 20));
    for (int j = 0; j < 4; ++j)
      if ((m >> j) & 1) dst.put(dst.at(i + j), 0, Vxa8u(uint32_t(r[j])));
  }
  return i;
}

// Plain (Cap: the fraction weight at most 1, last cell against the image)
// and clipped (last cell against the region) forms; Sat: C3, C4 and AC4
// saturate the result, the others store its low 8 bits.
template <bool Planar, bool Clipped, bool Sat>
inline void linear_8u(const Img<Vxa8u, Planar>& src, const Out<Vxa8u, Planar>& dst, int n, const float* xMap,
                      const float* yMap, int width, int xmin, int ymin, int xmax, int ymax, int xLast, int yLast) {
  if (width <= 0) return;
  const Bounds<float> b(xmin, ymin, xmax, ymax);
  const int lx = Clipped ? xmax : xLast;
  const int ly = Clipped ? ymax : yLast;
  int i = 0;
  if constexpr (!Planar)
    if (n == 1 && src.stride == 1) i = linear_8u_c1_x4<Clipped>(src, dst, xMap, yMap, width, b, lx, ly);
  for (; i < width; ++i) {
    const float x = ld<float>(xMap + i);
    const float y = ld<float>(yMap + i);
    if constexpr (Clipped) {
      if (!b.inside(x, y)) continue;
    } else {
      if (!(x == x && y == y)) continue;
    }
    int ix = cvt_trunc(x), iy = cvt_trunc(y);
    if (ix == lx && ix > 0) --ix;
    if (iy == ly && iy > 0) --iy;
    int32_t Fx, Gx, Fy, Gy;
    q14<!Clipped>(x - float(ix), Fx, Gx);
    q14<!Clipped>(y - float(iy), Fy, Gy);
    const auto p00 = src.at(ix, iy);
    const auto p01 = src.at(int64_t(ix) + 1, iy);
    const auto p10 = src.at(ix, int64_t(iy) + 1);
    const auto p11 = src.at(int64_t(ix) + 1, int64_t(iy) + 1);
    const auto o = dst.at(i);
    // Channels (planes) in lanes: each row's pixel pair interleaved in
    // 16-bit lanes against (G, F), the processor's paired multiply-add,
    // the saturating pack of the 16-bit row values, wrapping 32-bit adds.
    const __m128i z = _mm_setzero_si128();
    const __m128i gfx = _mm_set1_epi32(int32_t(uint32_t(uint16_t(Gx)) | (uint32_t(uint16_t(Fx)) << 16)));
    const __m128i gfy = _mm_set1_epi32(int32_t(uint32_t(uint16_t(Gy)) | (uint32_t(uint16_t(Fy)) << 16)));
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel(src, p00, n)), _mm_cvtsi32_si128(pixel(src, p01, n))), z);
    const __m128i bot = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel(src, p10, n)), _mm_cvtsi32_si128(pixel(src, p11, n))), z);
    const __m128i h = _mm_packs_epi32(_mm_srai_epi32(_mm_madd_epi16(top, gfx), 8),
                                      _mm_srai_epi32(_mm_madd_epi16(bot, gfx), 8));
    const __m128i e = _mm_madd_epi16(_mm_unpacklo_epi16(h, _mm_srli_si128(h, 8)), gfy);
    const __m128i r = _mm_srai_epi32(_mm_add_epi32(e, _mm_set1_epi32(33)), 20);
    alignas(16) int32_t rv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(rv), r);
    for (int c = 0; c < n; ++c) dst.put(o, c, Sat ? saturate_to<Vxa8u>(rv[c]) : Vxa8u(uint32_t(rv[c])));
  }
}

// ---------------------------------------------------------------- cubic
// Weight table: entry k holds the weights of the first two taps at the
// distance t = k / 512 from the first tap, 16384 x L0(t) and 16384 x L1(t)
// rounded to nearest (no entry is a tie). Taps 3 and 4 read the mirrored
// entry 1536 - k. Built exactly in integers:
// 16384 L0(k/512) = -(k - 512)(k - 1024)(k - 1536) / 49152 and
// 16384 L1(k/512) = k (k - 1024)(k - 1536) / 16384.
constexpr int kCubicSteps = 1536;
constexpr int64_t round_div(int64_t num, int64_t den) {
  const int64_t t = 2 * num + den, d = 2 * den;
  return t >= 0 ? t / d : -((-t + d - 1) / d);
}
struct CubicTable {
  // Entry k: the first tap's weight in the low half, the second's in the high.
  std::array<int16_t, 2 * (kCubicSteps + 1)> w{};
  constexpr CubicTable() {
    for (int64_t k = 0; k <= kCubicSteps; ++k) {
      w[size_t(2 * k)] = int16_t(round_div(-(k - 512) * (k - 1024) * (k - 1536), 49152));
      w[size_t(2 * k + 1)] = int16_t(round_div(k * (k - 1024) * (k - 1536), 16384));
    }
  }
  int32_t w0(int k) const { return w[size_t(2 * k)]; }
  int32_t w1(int k) const { return w[size_t(2 * k + 1)]; }
  // The four weights of index k in 16-bit lanes 0..3 (and again in 4..7):
  // entry k, then entry 1536 - k with its halves swapped.
  __m128i four(int k) const {
    const __m128i lo = _mm_cvtsi32_si128(ld<int32_t>(&w[size_t(2 * k)]));
    const __m128i hi = _mm_shufflelo_epi16(_mm_cvtsi32_si128(ld<int32_t>(&w[size_t(2 * (kCubicSteps - k))])),
                                           _MM_SHUFFLE(3, 2, 0, 1));
    const __m128i a = _mm_unpacklo_epi32(lo, hi);
    return _mm_unpacklo_epi64(a, a);
  }
};
inline constexpr CubicTable ownpi_CubicWeights_8u{};

// Table index of a distance from the first tap, in the current rounding
// mode, held inside the table (only points beyond the image's edge by more
// than 1/1024 pixel, which the callers do not pass, reach the bounds).
inline int cubic_index(float t) {
  const int32_t k = cvt_round(t * 512.0f);
  return k < 0 ? 0 : (k > kCubicSteps ? kCubicSteps : k);
}

// One channel of a 4 x 4 block of bytes whose rows start at `p`: the Q6 row
// values of the first stage packed to 16 bits for the second, whose sums are
// exact too.
inline int32_t block8(const uint8_t* p, ptrdiff_t step, __m128i a, __m128i b) {
  const __m128i r = block8_rows(p, step, a);
  const __m128i t = _mm_madd_epi16(_mm_packs_epi32(r, r), b);
  return _mm_cvtsi128_si32(_mm_add_epi32(t, _mm_shuffle_epi32(t, 1)));
}

template <bool Planar>
inline void cubic_8u(const Img<Vxa8u, Planar>& src, const Out<Vxa8u, Planar>& dst, int n, const float* xMap,
                     const float* yMap, int width, int xmin, int ymin, int xmax, int ymax, int xLast, int yLast) {
  if (width <= 0) return;
  const Bounds<float> b(xmin, ymin, xmax, ymax);
  const CubicTable& tb = ownpi_CubicWeights_8u;
  for (int i = 0; i < width; ++i) {
    const float x = ld<float>(xMap + i);
    const float y = ld<float>(yMap + i);
    if (!b.inside(x, y)) continue;
    const int i0 = first_tap(cvt_trunc(x), xLast);
    const int j0 = first_tap(cvt_trunc(y), yLast);
    const int kx = cubic_index(x - float(i0));
    const int ky = cubic_index(y - float(j0));
    const int32_t a[4] = {tb.w0(kx), tb.w1(kx), tb.w1(kCubicSteps - kx), tb.w0(kCubicSteps - kx)};
    const int32_t w[4] = {tb.w0(ky), tb.w1(ky), tb.w1(kCubicSteps - ky), tb.w0(kCubicSteps - ky)};
    const auto o = dst.at(i);
    if (Planar || n == 1) {
      const __m128i av = tb.four(kx);
      const __m128i bv = tb.four(ky);
      for (int c = 0; c < n; ++c) {
        const uint8_t* p;
        if constexpr (Planar)
          p = reinterpret_cast<const uint8_t*>(src.planes[c]) + src.at(i0, j0);
        else
          p = src.at(i0, j0);
        const int64_t t = block8(p, src.step, av, bv);
        dst.put(o, c, saturate_to<Vxa8u>((t + 524288) >> 20));
      }
      continue;
    }
    // Interleaved pixels: channels in lanes, taps paired per channel.
    const __m128i z = _mm_setzero_si128();
    const __m128i a01 = _mm_set1_epi32(int32_t(uint32_t(uint16_t(a[0])) | (uint32_t(uint16_t(a[1])) << 16)));
    const __m128i a23 = _mm_set1_epi32(int32_t(uint32_t(uint16_t(a[2])) | (uint32_t(uint16_t(a[3])) << 16)));
    const __m128i b01 = _mm_set1_epi32(int32_t(uint32_t(uint16_t(w[0])) | (uint32_t(uint16_t(w[1])) << 16)));
    const __m128i b23 = _mm_set1_epi32(int32_t(uint32_t(uint16_t(w[2])) | (uint32_t(uint16_t(w[3])) << 16)));
    __m128i R[4];
    for (int r = 0; r < 4; ++r) {
      const int64_t row = int64_t(j0) + r;
      const __m128i t01 = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel(src, src.at(i0, row), n)),
                                                              _mm_cvtsi32_si128(pixel(src, src.at(int64_t(i0) + 1, row), n))),
                                            z);
      const __m128i t23 =
          _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(pixel(src, src.at(int64_t(i0) + 2, row), n)),
                                              _mm_cvtsi32_si128(pixel(src, src.at(int64_t(i0) + 3, row), n))),
                            z);
      R[r] = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(t01, a01), _mm_madd_epi16(t23, a23)), 8);
    }
    const __m128i r01 = _mm_unpacklo_epi16(_mm_packs_epi32(R[0], z), _mm_packs_epi32(R[1], z));
    const __m128i r23 = _mm_unpacklo_epi16(_mm_packs_epi32(R[2], z), _mm_packs_epi32(R[3], z));
    const __m128i t = _mm_add_epi32(_mm_madd_epi16(r01, b01), _mm_madd_epi16(r23, b23));
    alignas(16) int32_t tv[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(tv), t);
    for (int c = 0; c < n; ++c) dst.put(o, c, saturate_to<Vxa8u>((int64_t(tv[c]) + 524288) >> 20));
  }
}

}  // namespace rowslc
VXA_NS_END

using namespace vxa::VXA_PREFIX::rowslc;

#define VXA_RL_SAT_C1 false
#define VXA_RL_SAT_C3 true
#define VXA_RL_SAT_C4 true
#define VXA_RL_SAT_AC4 true
#define VXA_RL_SAT_P3 false
#define VXA_RL_SAT_P4 false
#define VXA_RL_8U(LAY)                                                                                    \
  VXA_RL_DEF_PLAIN(ownpi_dInterVector_L_8u_##LAY, LAY, Vxa8u,                                             \
                   linear_8u<VXA_RL_PL_##LAY, false, VXA_RL_SAT_##LAY>)                                   \
  VXA_RL_DEF(ownpi_dInterVectorClip_L_8u_##LAY, LAY, Vxa8u, linear_8u<VXA_RL_PL_##LAY, true, VXA_RL_SAT_##LAY>)
#define VXA_RL_8U_CUBIC(LAY) VXA_RL_DEF(ownpi_dInterVectorClip_C_8u_##LAY, LAY, Vxa8u, cubic_8u<VXA_RL_PL_##LAY>)

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_RL_8U(C1)
VXA_RL_8U(C3)
VXA_RL_8U(C4)
VXA_RL_8U(AC4)
VXA_RL_8U(P3)
VXA_RL_8U(P4)
#endif

VXA_RL_8U_CUBIC(C1)
VXA_RL_8U_CUBIC(C3)
VXA_RL_8U_CUBIC(C4)
VXA_RL_8U_CUBIC(AC4)
VXA_RL_8U_CUBIC(P3)
VXA_RL_8U_CUBIC(P4)
