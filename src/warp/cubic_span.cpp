// Four-point cubic warp rows of 8u, 16u and 32f images: per row the source
// points of the span go to the caller's buffer as floats (x array, then the
// y array right behind it) and the whole span to the clipped cubic row
// interpolator of this level, with a window one pixel beyond the image on
// every side. All pixel arithmetic is the interpolator's.
#include "vxakit/interp_rows_lc.h"
#include "warp/cubic_frame.h"
#if VXA_LEVEL_ID == 4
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
// One-channel 32f spans at the AVX level: the clipped cubic interpolator's
// arithmetic (power-form weights, tap rows by horizontal pair additions,
// weighted rows even-odd) two points a 256-bit register and the weights of
// four points at once. Every lane takes the operations of the interpolator's
// 128-bit form in the same order, so the pixels are its pixels bit for bit;
// the tests compare the two.
// Four points: first taps p, destination pixels i, offsets from the second
// tap in u as (ux, uy) pairs, point 0 in the low lanes.
inline void cubic4_32f(const uint8_t* const* p, const int* i, __m256 u, ptrdiff_t step, uint8_t* dst) {
  using rowslc::Coef;
  const __m256 half = _mm256_set1_ps(0.5f), one = _mm256_set1_ps(1.0f), mone = _mm256_set1_ps(-1.0f);
  const __m256 zero = _mm256_setzero_ps(), mhalf = _mm256_set1_ps(-0.5f);
  const __m256 s6 = _mm256_set1_ps(Coef<float>::sixth), ms6 = _mm256_set1_ps(-Coef<float>::sixth);
  const __m256 ms3 = _mm256_set1_ps(-Coef<float>::third);
  const __m256 u2 = _mm256_mul_ps(u, u);
  const __m256 u3 = _mm256_mul_ps(u, u2);
  const __m256 w0 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, ms6), _mm256_mul_ps(u2, half)),
                                  _mm256_add_ps(_mm256_mul_ps(u, ms3), zero));
  const __m256 w1 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, half), _mm256_mul_ps(u2, mone)),
                                  _mm256_add_ps(_mm256_mul_ps(u, mhalf), one));
  const __m256 w2 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, mhalf), _mm256_mul_ps(u2, half)),
                                  _mm256_add_ps(_mm256_mul_ps(u, one), zero));
  const __m256 w3 = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(u3, s6), _mm256_mul_ps(u2, zero)),
                                  _mm256_add_ps(_mm256_mul_ps(u, ms6), zero));
  // Per 128-bit half: points 0 and 2 from the low interleave, 1 and 3 from
  // the high one; the x weights from the low lanes, the y weights from the
  // high ones.
  const __m256 alo = _mm256_unpacklo_ps(w0, w1), blo = _mm256_unpacklo_ps(w2, w3);
  const __m256 ahi = _mm256_unpackhi_ps(w0, w1), bhi = _mm256_unpackhi_ps(w2, w3);
  const __m256 wx[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(1, 0, 1, 0)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(1, 0, 1, 0))};
  const __m256 wy[2] = {_mm256_shuffle_ps(alo, blo, _MM_SHUFFLE(3, 2, 3, 2)),
                        _mm256_shuffle_ps(ahi, bhi, _MM_SHUFFLE(3, 2, 3, 2))};
  for (int k = 0; k < 2; ++k) {
    const uint8_t* a = p[k];
    const uint8_t* b = p[k + 2];
    __m256 r[4];
    for (int j = 0; j < 4; ++j) {
      const __m128 ra = _mm_loadu_ps(reinterpret_cast<const float*>(a + j * step));
      const __m128 rb = _mm_loadu_ps(reinterpret_cast<const float*>(b + j * step));
      r[j] = _mm256_mul_ps(_mm256_insertf128_ps(_mm256_castps128_ps256(ra), rb, 1), wx[k]);
    }
    const __m256 sums = _mm256_hadd_ps(_mm256_hadd_ps(r[0], r[1]), _mm256_hadd_ps(r[2], r[3]));
    const __m256 t = _mm256_mul_ps(sums, wy[k]);
    const __m256 h = _mm256_add_ps(t, _mm256_permute_ps(t, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m256 v = _mm256_add_ps(h, _mm256_permute_ps(h, _MM_SHUFFLE(1, 1, 1, 1)));
    st<float>(dst + ptrdiff_t(i[k]) * 4, _mm_cvtss_f32(_mm256_castps256_ps128(v)));
    st<float>(dst + ptrdiff_t(i[k + 2]) * 4, _mm_cvtss_f32(_mm256_extractf128_ps(v, 1)));
  }
}

// A span: window test, first taps and offsets as the interpolator forms
// them (four points at once where all four lie in the window), then the
// points in fours; the last group is padded with repeats of its last point,
// which store the same value again.
inline void cubic_span_32f_c1(const uint8_t* src, ptrdiff_t step, uint8_t* dst, const float* xs, const float* ys,
                              int n, int xMax, int yMax) {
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
          p[j] = src + ptrdiff_t(iy[j]) * step + ptrdiff_t(ix[j]) * 4;
          idx[j] = i + j;
        }
        cubic4_32f(p, idx, uv, step, dst);
        i += 4;
        continue;
      }
    }
    const float x = ld<float>(xs + i), y = ld<float>(ys + i);
    if (b.inside(x, y)) {
      const int i0 = rowslc::first_tap(rowslc::cvt_trunc(x), xMax);
      const int j0 = rowslc::first_tap(rowslc::cvt_trunc(y), yMax);
      p[k] = src + ptrdiff_t(j0) * step + ptrdiff_t(i0) * 4;
      idx[k] = i;
      u[2 * k] = (x - float(i0)) - 1.0f;
      u[2 * k + 1] = (y - float(j0)) - 1.0f;
      if (++k == 4) {
        cubic4_32f(p, idx, _mm256_loadu_ps(u), step, dst);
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
  cubic4_32f(p, idx, _mm256_loadu_ps(u), step, dst);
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

// 8u: one interpolator per layout at every level.
#define VXA_WC_8U(LAY, SRC) VXA_WC_MEMBER(ownpi_WarpAffine_C_8u, Vxa8u, LAY, SRC, ownpi_dInterVectorClip_C_8u_##LAY, )
VXA_WC_8U(C1, VXA_WC_SRC_C)
VXA_WC_8U(C3, VXA_WC_SRC_C)
VXA_WC_8U(AC4, VXA_WC_SRC_C)
VXA_WC_8U(P3, VXA_WC_SRC_P)
VXA_WC_8U(C4, VXA_WC_SRC_C)
VXA_WC_8U(P4, VXA_WC_SRC_P)

// 32f: the generic interpolators with pixel stride and channels, or planes.
#if VXA_LEVEL_ID == 4
extern "C" void VXA_LEVEL_NAME(ownpi_WarpAffine_C_32f_C1) VXA_WC_PARAMS {
  VXA_WC_NS::cubic_rows<Vxa32f, VXA_WC_NS::Lay::C1>(
      pDst, dstStep, yBegin, yEnd, xRanges, coeffs, pBuffer, [&](Vxa32f* dst, const float* xs, const float* ys, int n) {
        VXA_WC_NS::cubic_span_32f_c1(static_cast<const uint8_t*>(pSrc), srcStep, reinterpret_cast<uint8_t*>(dst), xs,
                                     ys, n, xMax, yMax);
      });
}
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
VXA_WC_16U(C1, VXA_WC_SRC_C)
VXA_WC_16U(C3, VXA_WC_SRC_C)
VXA_WC_16U(AC4, VXA_WC_SRC_C)
VXA_WC_16U(P3, VXA_WC_SRC_P)
VXA_WC_16U(C4, VXA_WC_SRC_C)
VXA_WC_16U(P4, VXA_WC_SRC_P)
#endif
