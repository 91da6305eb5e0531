// Four-point cubic warp rows of 8u, 16u and 32f images: per row the source
// points of the span go to the caller's buffer as floats (x array, then the
// y array right behind it) and the whole span to the clipped cubic row
// interpolator of this level, with a window one pixel beyond the image on
// every side. All pixel arithmetic is the interpolator's.
#include "vxakit/interp_rows_lc.h"
#include "warp/cubic_frame.h"

VXA_NS_BEGIN
namespace warp_cubic {

// call(dst, xs, ys, n) interpolates one span; dst is the span's first pixel
// (planar: an array of plane pointers at it).
template <class T, Lay L, class Call>
inline void cubic_rows(void* pDst, int dstStep, int yBegin, int yEnd, const int* xRanges,
                       const double* c, float* buf, Call&& call) {
  walk_rows(yBegin, yEnd, xRanges, c, [&](ptrdiff_t r, int xb, int xe, double bx, double by) {
    const int64_t n64 = int64_t(xe) - int64_t(xb) + 1;
    const int n = n64 > 0 ? int(n64) : 0;
    double x = bx + c[0] * double(xb);
    double y = by + c[3] * double(xb);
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
VXA_WC_MEMBER(ownpi_WarpAffine_C_32f, Vxa32f, C1, VXA_WC_SRC_C, ownpi_dInterVectorClip_C_32f_C, , 1, 1)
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
