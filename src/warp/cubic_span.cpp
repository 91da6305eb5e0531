// Four-point cubic warp rows of 8u, 16u and 32f images: the source points of
// a row's span (a piece of it at a time, in the order of warp/tiles.h) go to
// the caller's buffer as floats (x array, then the y array right behind it)
// and the piece to the clipped cubic row interpolator of this level, with a
// window one pixel beyond the image on every side. All pixel arithmetic is
// the interpolator's; the one-channel forms below repeat it, several points
// at a time, with the same operations in the same order.
#include <type_traits>

#include "common/rounding.h"
#include "vxakit/interp_rows_lc.h"
#include "warp/cubic_frame.h"
#if VXA_LEVEL_ID >= 3
#include <immintrin.h>

#include "interp/rows_lc_kernel.h"
#endif

VXA_NS_BEGIN
namespace warp_cubic {

// call(dst, xs, ys, n) interpolates one piece of a row span; dst is the
// piece's first pixel (planar: an array of plane pointers at it).
template <class T, Lay L, class Call>
inline void cubic_rows(void* pDst, int dstStep, int yBegin, int yEnd, const int* xRanges,
                       const double* c, float* buf, Call&& call) {
  walk_points(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int64_t xb, int64_t xe, double& x, double& y) {
    const int n = int(xe - xb + 1);
    for (int j = 0; j < n; ++j) {
      buf[j] = float(x);
      buf[n + j] = float(y);
      x = x + c[0];
      y = y + c[3];
    }
    const DstRow<T, L> d(pDst, dstStep, r);
    if constexpr (kPlanar<L>) {
      T* planes[4];
      for (int k = 0; k < kCh<L>; ++k) planes[k] = reinterpret_cast<T*>(d.p[k] + ptrdiff_t(xb) * ptrdiff_t(sizeof(T)));
      call(static_cast<T* const*>(planes), buf, buf + n, n);
    } else {
      call(reinterpret_cast<T*>(d.at(xb)), buf, buf + n, n);
    }
  });
}


#if VXA_LEVEL_ID == 4
// One-channel 32f and 16u spans at the AVX level: the clipped cubic
// interpolator's arithmetic (32f: power-form weights; 16u: factored weights,
// the sum rounded in the current mode and saturated; tap rows by horizontal
// pair additions, weighted rows even-odd) two points a 256-bit register and
// the weights of four points at once. Every lane takes the operations of the
// interpolator's 128-bit form in the same order, so the pixels are its
// pixels bit for bit; the tests compare the two.

// Four taps of one tap row as floats (16u: exact conversions).
template <class T>
inline __m128 tap_row(const uint8_t* p) {
  if constexpr (std::is_same_v<T, Vxa32f>)
    return _mm_loadu_ps(reinterpret_cast<const float*>(p));
  else
    return _mm_cvtepi32_ps(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p))));
}

// Lane 0 of a weighted sum stored as an element of T.
template <class T>
inline void put(uint8_t* d, __m128 v) {
  if constexpr (std::is_same_v<T, Vxa32f>)
    st<float>(d, _mm_cvtss_f32(v));
  else
    st<uint16_t>(d, saturate_to<Vxa16u>(_mm_cvtss_si32(v)));
}

// Four points: first taps p, destination pixels i, offsets from the second
// tap in u as (ux, uy) pairs, point 0 in the low lanes.
template <class T>
inline void cubic4(const uint8_t* const* p, const int* i, __m256 u, ptrdiff_t step, uint8_t* dst) {
  using rowslc::Coef;
  const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f), mone = _mm256_set1_ps(-1.0f);
  const __m256 u2 = _mm256_mul_ps(u, u);
  __m256 w0, w1, w2, w3;
  if constexpr (std::is_same_v<T, Vxa32f>) {
    // power form
    const __m256 zero = _mm256_setzero_ps(), mhalf = _mm256_set1_ps(-0.5f);
    const __m256 s6 = _mm256_set1_ps(Coef<float>::sixth), ms6 = _mm256_set1_ps(-Coef<float>::sixth);
    const __m256 ms3 = _mm256_set1_ps(-Coef<float>::third);
    const __m256 u3 = _mm256_mul_ps(u, u2);
    w0 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, ms6), _mm256_mul_ps(u2, half)),
                       _mm256_add_ps(_mm256_mul_ps(u, ms3), zero));
    w1 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, half), _mm256_mul_ps(u2, mone)),
                       _mm256_add_ps(_mm256_mul_ps(u, mhalf), one));
    w2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, mhalf), _mm256_mul_ps(u2, half)),
                       _mm256_add_ps(_mm256_mul_ps(u, one), zero));
    w3 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, s6), _mm256_mul_ps(u2, zero)),
                       _mm256_add_ps(_mm256_mul_ps(u, ms6), zero));
  } else {
    // factored form
    const __m256 uh = _mm256_mul_ps(u, half);
    const __m256 u6 = _mm256_mul_ps(u, _mm256_set1_ps(Coef<float>::sixth));
    const __m256 u3 = _mm256_mul_ps(u, _mm256_set1_ps(Coef<float>::third));
    w0 = _mm256_sub_ps(_mm256_mul_ps(u2, _mm256_sub_ps(half, u6)), u3);
    w1 = _mm256_mul_ps(_mm256_add_ps(u2, mone), _mm256_add_ps(uh, mone));
    w2 = _mm256_add_ps(_mm256_mul_ps(uh, _mm256_sub_ps(u, u2)), u);
    w3 = _mm256_mul_ps(_mm256_add_ps(u2, mone), u6);
  }
  // Per 128-bit half: points 0 and 2 from the low interleave, 1 and 3 from
  // the high one; the x weights from the low lanes, the y weights from the
  // high ones.
  const __m256 alo = _mm256_unpacklo_ps(w0, w1), blo = _mm256_unpacklo_ps(w2, w3);
  const __m256 ahi = _mm256_unpackhi_ps(w0, w1), bhi = _mm256_unpackhi_ps(w2, w3);
  const __m256 wx[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(1, 0, 1, 0)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(1, 0, 1, 0))};
  const __m256 wy[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(3, 2, 3, 2)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(3, 2, 3, 2))};
  constexpr ptrdiff_t E = sizeof(T);
  for (int k = 0; k < 2; ++k) {
    const uint8_t* a = p[k];
    const uint8_t* b = p[k + 2];
    __m256 r[4];
    for (int j = 0; j < 4; ++j) {
      const __m128 ra = tap_row<T>(a + j * step);
      const __m128 rb = tap_row<T>(b + j * step);
      r[j] = _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(ra), rb, 1), wx[k]);
    }
    const __m256 sums = _mm256_hadd_ps(_mm256_hadd_ps(r[0], r[1]), _mm256_hadd_ps(r[2], r[3]));
    const __m256 t = _mm256_mul_ps(sums, wy[k]);
    const __m256 h = _mm256_add_ps(t, _mm256_permute_ps(t, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m256 v = _mm256_add_ps(h, _mm256_permute_ps(h, _MM_SHUFFLE(1, 1, 1, 1)));
    put<T>(dst + ptrdiff_t(i[k]) * E, _mm256_castps256_ps128(v));
    put<T>(dst + ptrdiff_t(i[k + 2]) * E, _mm256_extractf128_ps(v, 1));
  }
}

// A span: window test, first taps and offsets as the interpolator forms
// them (four points at once where all four lie in the window), then the
// points in fours; the last group is padded with repeats of its last point,
// which store the same value again.
template <class T>
inline void cubic_span_c1(const uint8_t* src, ptrdiff_t step, uint8_t* dst, const float* xs, const float* ys, int n,
                          int xMax, int yMax) {
  constexpr ptrdiff_t E = sizeof(T);
  const rowslc::Bounds<float> b(-1, -1, xMax + 1, yMax + 1);
  const __m128 lo = _mm_set1_ps(b.x0), hx = _mm_set1_ps(b.x1), hy = _mm_set1_ps(b.y1), one = _mm_set1_ps(1.0f);
  const __m128i hix = _mm_set1_epi32(xMax - 2), hiy = _mm_set1_epi32(yMax - 2), z = _mm_setzero_si128();
  const uint8_t* p[4];
  int idx[4];
  float u[8];
  int k = 0;
  for (int i = 0; i < n;) {
    if (k == 0 && i + 4 <= n) {
      const __m128 x = _mm_loadu_ps(xs + i), y = _mm_loadu_ps(ys + i);
      const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, lo), _mm_cmpge_ps(y, lo)),
                                   _mm_and_ps(_mm_cmple_ps(x, hx), _mm_cmple_ps(y, hy)));
      if (_mm_movemask_ps(in) == 15) {
        __m128i tx = _mm_min_epi32(_mm_cvttps_epi32(x), hix), ty = _mm_min_epi32(_mm_cvttps_epi32(y), hiy);
        tx = _mm_max_epi32(_mm_add_epi32(tx, _mm_cmpgt_epi32(tx, z)), z);
        ty = _mm_max_epi32(_mm_add_epi32(ty, _mm_cmpgt_epi32(ty, z)), z);
        const __m128 ux = _mm_sub_ps(_mm_sub_ps(x, _mm_cvtepi32_ps(tx)), one);
        const __m128 uy = _mm_sub_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(ty)), one);
        const __m256 uv = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_unpacklo_ps(ux, uy)),
                                               _mm_unpackhi_ps(ux, uy), 1);
        alignas(16) int32_t ix[4], iy[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(ix), tx);
        _mm_store_si128(reinterpret_cast<__m128i*>(iy), ty);
        for (int j = 0; j < 4; ++j) {
          p[j] = src + ptrdiff_t(iy[j]) * step + ptrdiff_t(ix[j]) * E;
          idx[j] = i + j;
        }
        cubic4<T>(p, idx, uv, step, dst);
        i += 4;
        continue;
      }
    }
    const float x = ld<float>(xs + i), y = ld<float>(ys + i);
    if (b.inside(x, y)) {
      const int i0 = rowslc::first_tap(rowslc::cvt_trunc(x), xMax);
      const int j0 = rowslc::first_tap(rowslc::cvt_trunc(y), yMax);
      p[k] = src + ptrdiff_t(j0) * step + ptrdiff_t(i0) * E;
      idx[k] = i;
      u[2 * k] = (x - float(i0)) - 1.0f;
      u[2 * k + 1] = (y - float(j0)) - 1.0f;
      if (++k == 4) {
        cubic4<T>(p, idx, _mm256_loadu_ps(u), step, dst);
        k = 0;
      }
    }
    ++i;
  }
  if (k == 0) return;
  for (int j = k; j < 4; ++j) {
    p[j] = p[k - 1];
    idx[j] = idx[k - 1];
    u[2 * j] = u[2 * k - 2];
    u[2 * j + 1] = u[2 * k - 1];
  }
  cubic4<T>(p, idx, _mm256_loadu_ps(u), step, dst);
}
#endif

#if VXA_LEVEL_ID >= 3
// One-channel 8u spans at the SSE4.1 and AVX levels: the clipped cubic
// interpolator's fixed-point arithmetic four points at a time. Per point the
// weight index of each axis is its distance from the first tap in 1/512
// pixel (rounded in the current mode, held in 0..1536); the Q14 weights of
// the four taps are entry k of the weight table and entry 1536 - k
// mirrored; each tap row is two paired multiply-adds of bytes and weights,
// floored by 8 bits, packed to 16 bits and weighted by the row weights; the
// total is rounded half up from 20 fraction bits and saturated. All sums are
// exact integer sums, so grouping them over four points changes nothing.
// Groups with a point outside the window take the interpolator itself.

// The weight table: entry k holds the Q14 weights of the first two taps at
// the distance k / 512 from the first tap, rounded to nearest (no entry is a
// tie), 16384 L0(k/512) = -(k - 512)(k - 1024)(k - 1536) / 49152 and
// 16384 L1(k/512) = k (k - 1024)(k - 1536) / 16384; here each entry holds
// all four taps' weights, the last two mirrored from entry 1536 - k.
constexpr int kCubicSteps = 1536;
constexpr int64_t round_div(int64_t num, int64_t den) {
  const int64_t t = 2 * num + den, d = 2 * den;
  return t >= 0 ? t / d : -((-t + d - 1) / d);
}
constexpr int16_t l0(int64_t k) { return int16_t(round_div(-(k - 512) * (k - 1024) * (k - 1536), 49152)); }
constexpr int16_t l1(int64_t k) { return int16_t(round_div(k * (k - 1024) * (k - 1536), 16384)); }
struct Weights4 {
  alignas(16) int16_t w[4 * (kCubicSteps + 1)] = {};
  constexpr Weights4() {
    for (int64_t k = 0; k <= kCubicSteps; ++k) {
      w[4 * k] = l0(k);
      w[4 * k + 1] = l1(k);
      w[4 * k + 2] = l1(kCubicSteps - k);
      w[4 * k + 3] = l0(kCubicSteps - k);
    }
  }
};
inline constexpr Weights4 kWeights8u{};

inline __m128i weights4(int k) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kWeights8u.w + 4 * k)); }

// The weight indices of four points along one axis (coordinates c, first
// taps t).
inline __m128i weight_index(__m128 c, __m128i t) {
  const __m128i k = _mm_cvtps_epi32(_mm_mul_ps(_mm_sub_ps(c, _mm_cvtepi32_ps(t)), _mm_set1_ps(512.0f)));
  return _mm_min_epi32(_mm_max_epi32(k, _mm_setzero_si128()), _mm_set1_epi32(kCubicSteps));
}


// The totals of two points from their row values and row weights (b: the
// first point's weights in words 0..3, the second's in 4..7).
inline __m128i totals2(__m128i ra, __m128i rb, __m128i b) { return _mm_madd_epi16(_mm_packs_epi32(ra, rb), b); }

inline void cubic_span_8u_c1(const Vxa8u* src, int srcStep, Vxa8u* dst, const float* xs, const float* ys, int n,
                             int xMax, int yMax) {
  const uint8_t* s = src;
  const ptrdiff_t step = srcStep;
  const rowslc::Bounds<float> b(-1, -1, xMax + 1, yMax + 1);
  const __m128 lo = _mm_set1_ps(b.x0), hx = _mm_set1_ps(b.x1), hy = _mm_set1_ps(b.y1);
  const __m128i hix = _mm_set1_epi32(xMax - 2), hiy = _mm_set1_epi32(yMax - 2), z = _mm_setzero_si128();
  const __m128i half = _mm_set1_epi32(524288);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(xs + i), y = _mm_loadu_ps(ys + i);
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(x, lo), _mm_cmpge_ps(y, lo)),
                                 _mm_and_ps(_mm_cmple_ps(x, hx), _mm_cmple_ps(y, hy)));
    if (_mm_movemask_ps(in) != 15) {
      VXA_LEVEL_NAME(ownpi_dInterVectorClip_C_8u_C1)(src, srcStep, dst + i, xs + i, ys + i, 4, -1, -1, xMax + 1,
                                                     yMax + 1, xMax, yMax);
      continue;
    }
    __m128i tx = _mm_min_epi32(_mm_cvttps_epi32(x), hix), ty = _mm_min_epi32(_mm_cvttps_epi32(y), hiy);
    tx = _mm_max_epi32(_mm_add_epi32(tx, _mm_cmpgt_epi32(tx, z)), z);
    ty = _mm_max_epi32(_mm_add_epi32(ty, _mm_cmpgt_epi32(ty, z)), z);
    alignas(16) int32_t ix[4], iy[4], kx[4], ky[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ix), tx);
    _mm_store_si128(reinterpret_cast<__m128i*>(iy), ty);
    _mm_store_si128(reinterpret_cast<__m128i*>(kx), weight_index(x, tx));
    _mm_store_si128(reinterpret_cast<__m128i*>(ky), weight_index(y, ty));
    __m128i r[4];
    for (int j = 0; j < 4; ++j) {
      const __m128i a = weights4(kx[j]);
      r[j] = rowslc::block8_rows(s + ptrdiff_t(iy[j]) * step + ptrdiff_t(ix[j]), step, _mm_unpacklo_epi64(a, a));
    }
    const __m128i t01 = totals2(r[0], r[1], _mm_unpacklo_epi64(weights4(ky[0]), weights4(ky[1])));
    const __m128i t23 = totals2(r[2], r[3], _mm_unpacklo_epi64(weights4(ky[2]), weights4(ky[3])));
    const __m128i v = _mm_srai_epi32(_mm_add_epi32(_mm_hadd_epi32(t01, t23), half), 20);
    const __m128i w = _mm_packs_epi32(v, v);
    st<uint32_t>(dst + i, uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w))));
  }
  if (i < n)
    VXA_LEVEL_NAME(ownpi_dInterVectorClip_C_8u_C1)(src, srcStep, dst + i, xs + i, ys + i, n - i, -1, -1, xMax + 1,
                                                   yMax + 1, xMax, yMax);
}
#endif

}  // namespace warp_cubic
VXA_NS_END

#define VXA_WC_NS vxa::VXA_PREFIX::warp_cubic
#define VXA_WC_SRC_C(T) static_cast<const T*>(pSrc)
#define VXA_WC_SRC_P(T) static_cast<const T* const*>(pSrc)
// The body of one member: the interpolator call with its trailing arguments.
#define VXA_WC_BODY(T, LAY, SRC, INTERP, ...)                                                         \
  VXA_WC_NS::cubic_rows<T, VXA_WC_NS::Lay::LAY>(                                                      \
      pDst, dstStep, yBegin, yEnd, xRanges, coeffs, pBuffer, [&](auto dst, const float* xs, const float* ys, int n) { \
        VXA_LEVEL_NAME(INTERP)(SRC(T), srcStep, dst, xs, ys, n, -1, -1, xMax + 1, yMax + 1, xMax, yMax __VA_ARGS__); \
      });
#define VXA_WC_PARAMS                                                                                 \
  (const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const int* xRanges, \
   const double* coeffs, int xMax, int yMax, float* pBuffer)

#if VXA_LEVEL_IN(1, 1, 0, 0, 0)
#define VXA_WC_MEMBER(NAME, T, LAY, SRC, INTERP, ...)                     \
  VXA_NS_BEGIN namespace warp_cubic {                                     \
    void NAME##_##LAY VXA_WC_PARAMS { VXA_WC_BODY(T, LAY, SRC, INTERP, __VA_ARGS__) } \
  }                                                                       \
  VXA_NS_END
#else
#define VXA_WC_MEMBER(NAME, T, LAY, SRC, INTERP, ...) \
  extern "C" void VXA_LEVEL_NAME(NAME##_##LAY) VXA_WC_PARAMS { VXA_WC_BODY(T, LAY, SRC, INTERP, __VA_ARGS__) }
#endif

// 8u: one interpolator per layout at every level; one channel at the
// SSE4.1 and AVX levels its four-point form.
#define VXA_WC_8U(LAY, SRC) VXA_WC_MEMBER(ownpi_WarpAffine_C_8u, Vxa8u, LAY, SRC, ownpi_dInterVectorClip_C_8u_##LAY, )
#if VXA_LEVEL_ID >= 3
extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_C_8u_C1) VXA_WC_PARAMS {
  VXA_WC_NS::cubic_rows<Vxa8u, VXA_WC_NS::Lay::C1>(
      pDst, dstStep, yBegin, yEnd, xRanges, coeffs, pBuffer, [&](Vxa8u* dst, const float* xs, const float* ys, int n) {
        VXA_WC_NS::cubic_span_8u_c1(static_cast<const Vxa8u*>(pSrc), srcStep, dst, xs, ys, n, xMax, yMax);
      });
}
#else
VXA_WC_8U(C1, VXA_WC_SRC_C)
#endif
VXA_WC_8U(C3, VXA_WC_SRC_C)
VXA_WC_8U(AC4, VXA_WC_SRC_C)
VXA_WC_8U(P3, VXA_WC_SRC_P)
VXA_WC_8U(C4, VXA_WC_SRC_C)
VXA_WC_8U(P4, VXA_WC_SRC_P)

// 32f: the generic interpolators with pixel stride and channels, or planes.
#if VXA_LEVEL_ID == 4
// The one-channel 32f and 16u rows at the AVX level: the level's own spans.
#define VXA_WC_SPAN_C1(SUF, T)                                                                                 \
  extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_C_##SUF##_C1) VXA_WC_PARAMS {                                 \
    VXA_WC_NS::cubic_rows<T, VXA_WC_NS::Lay::C1>(                                                              \
        pDst, dstStep, yBegin, yEnd, xRanges, coeffs, pBuffer, [&](T* dst, const float* xs, const float* ys, int n) { \
          VXA_WC_NS::cubic_span_c1<T>(static_cast<const uint8_t*>(pSrc), srcStep, reinterpret_cast<uint8_t*>(dst), \
                                      xs, ys, n, xMax, yMax);                                                  \
        });                                                                                                    \
  }
VXA_WC_SPAN_C1(32f, Vxa32f)
#else
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, C1, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_32f_C, , 1, 1)
#endif
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, C3, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_32f_C, , 3, 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, AC4, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_32f_C, , 4, 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, P3, VXA_WC_SRC_P, ownpi_dInterVectorClip_C_32f_P, , 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, C4, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_32f_C, , 4, 4)
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, P4, VXA_WC_SRC_P, ownpi_dInterVectorClip_C_32f_P, , 4)

// 16u: the generic interpolators at the SSE3 level, one per layout above it.
#if VXA_LEVEL_ID == 0
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, C1, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_16u_C, , 1, 1)
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, C3, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_16u_C, , 3, 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, AC4, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_16u_C, , 4, 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, P3, VXA_WC_SRC_P, ownpi_dInterVectorClip_C_16u_P, , 3)
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, C4, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_16u_C, , 4, 4)
VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, P4, VXA_WC_SRC_P, ownpi_dInterVectorClip_C_16u_P, , 4)
#else
#define VXA_WC_16U(LAY, SRC) \
  VXA_WC_MEMBER(ownpi_WarpAffine_C_16u, Vxa16u, LAY, SRC, ownpi_dInterVectorClip_C_16u_##LAY, )
#if VXA_LEVEL_ID == 4
VXA_WC_SPAN_C1(16u, Vxa16u)
#else
VXA_WC_16U(C1, VXA_WC_SRC_C)
#endif
VXA_WC_16U(C3, VXA_WC_SRC_C)
VXA_WC_16U(AC4, VXA_WC_SRC_C)
VXA_WC_16U(P3, VXA_WC_SRC_P)
VXA_WC_16U(C4, VXA_WC_SRC_C)
VXA_WC_16U(P4, VXA_WC_SRC_P)
#endif
