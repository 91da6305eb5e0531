// Public median filters: the checks, the centring of the mask on the source
// pointer and the route by mask shape.
//
// Fixed-shape kernels take the element under the window's centre, the
// general medians the element under its top-left cell; both are formed in
// bytes from the step the routes advance rows by.
#include <cstdint>

#include "common/level.h"
#include "median/route.h"
#include "median/median_line_route.h"
#include "vxakit/median.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace median {
namespace {

template <class T>
using ComFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, VxaiSize, int, int);
template <class T>
using CopyFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize);

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// The square route of each integer type.
inline VxaStatus square_route(const Vxa8u* c, int ss, Vxa8u* d, int ds, VxaiSize roi, int code) {
  return VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_8u_C1R)(c, ss, d, ds, roi, code);
}
inline VxaStatus square_route(const Vxa16s* c, int ss, Vxa16s* d, int ds, VxaiSize roi, int code) {
  return VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_16s_C1R)(c, ss, d, ds, roi, code);
}
inline VxaStatus square_route(const Vxa16u* c, int ss, Vxa16u* d, int ds, VxaiSize roi, int code) {
  return VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_16u_C1R)(c, ss, d, ds, roi, code);
}
#endif

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// 8u, 16s and 16u. Integer rows advance by the step in bytes, so the window
// is placed in whole rows of srcStep bytes.
template <class T, class C>
VxaStatus integer_median(ComFn<T> general, CopyFn<C> copy, const T* pSrc, int srcStep, T* pDst, int dstStep,
                         VxaiSize roi, VxaiSize mask, VxaiPoint anchor) {
  const VxaStatus st = check_args(pSrc, srcStep, pDst, dstStep, roi, mask, anchor);
  if (st != vxaStsNoErr) return st;
  const Centring at = centring(mask, anchor, srcStep, sizeof(T));
  // The line shapes take their vector kernels through the line entries.
  if (is_line(route_for(mask)))
    return line_median(route_for(mask), byte_offset(pSrc, at.centre), srcStep, pDst, dstStep, roi);
  switch (route_for(mask)) {
    case Route::Copy:  // a 1x1 mask has anchor (0, 0): pSrc is the window
      return copy(reinterpret_cast<const C*>(pSrc), srcStep, reinterpret_cast<C*>(pDst), dstStep, roi);
    case Route::Square3x3:
    case Route::Square5x5:
      return square_route(byte_offset(pSrc, at.centre), srcStep, pDst, dstStep, roi, mask_code(route_for(mask)));
    // The line shapes have no kernels of their own yet: the general median
    // gives the same exact medians for them.
    case Route::Horiz3x1:
    case Route::Horiz5x1:
    case Route::Vert1x3:
    case Route::Vert1x5:
    case Route::General:
      break;
  }
  return general(byte_offset(pSrc, at.corner), srcStep, pDst, dstStep, roi, mask, 1, 0);
}
#endif

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
// Float rows advance by srcStep / 4 elements; the window is placed in those.
VxaStatus float_median(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize roi, VxaiSize mask,
                       VxaiPoint anchor) {
  const VxaStatus st = check_args(pSrc, srcStep, pDst, dstStep, roi, mask, anchor);
  if (st != vxaStsNoErr) return st;
  const Centring at = centring(mask, anchor, int64_t(srcStep / 4) * 4, 4);
  const Vxa32f* centre = byte_offset(pSrc, at.centre);
  const Route r = route_for(mask);
  switch (r) {
    case Route::Square3x3:
    case Route::Square5x5:
      return VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_32f)(centre, srcStep, pDst, dstStep, roi, mask_code(r), 1);
    case Route::Horiz3x1:
    case Route::Horiz5x1:
      return VXA_LEVEL_NAME(ownvxaiFilterMedianHorizontal_32f)(centre, srcStep, pDst, dstStep, roi, mask_code(r), 1);
    case Route::Vert1x3:
    case Route::Vert1x5:
      return VXA_LEVEL_NAME(ownvxaiFilterMedianVertical_32f)(centre, srcStep, pDst, dstStep, roi, mask_code(r), 1);
    case Route::Copy:  // floats have no copy route: 1x1 is a general mask
    case Route::General:
      break;
  }
  return VXA_LEVEL_NAME(ownvxaiFilterMedianCom_32f)(byte_offset(pSrc, at.corner), srcStep, pDst, dstStep, roi,
                                                    mask, 1, nullptr);
}
#endif

}  // namespace
}  // namespace median
VXA_NS_END

#define VXA_MEDIAN_NS vxa::VXA_PREFIX::median

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedian_8u_C1R)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst,
                                                              int dstStep, VxaiSize dstRoiSize, VxaiSize maskSize,
                                                              VxaiPoint anchor) {
  return VXA_MEDIAN_NS::integer_median<Vxa8u, Vxa8u>(&VXA_LEVEL_NAME(ownvxaiFilterMedianCom_8u),
                                                     &VXA_LEVEL_NAME(vxaiCopy_8u_C1R), pSrc, srcStep, pDst,
                                                     dstStep, dstRoiSize, maskSize, anchor);
}
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedian_16s_C1R)(const Vxa16s* pSrc, int srcStep, Vxa16s* pDst,
                                                               int dstStep, VxaiSize dstRoiSize, VxaiSize maskSize,
                                                               VxaiPoint anchor) {
  return VXA_MEDIAN_NS::integer_median<Vxa16s, Vxa16s>(&VXA_LEVEL_NAME(ownvxaiFilterMedianCom_16s),
                                                       &VXA_LEVEL_NAME(vxaiCopy_16s_C1R), pSrc, srcStep, pDst,
                                                       dstStep, dstRoiSize, maskSize, anchor);
}
// A 16u image is copied as 16-bit elements.
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedian_16u_C1R)(const Vxa16u* pSrc, int srcStep, Vxa16u* pDst,
                                                               int dstStep, VxaiSize dstRoiSize, VxaiSize maskSize,
                                                               VxaiPoint anchor) {
  return VXA_MEDIAN_NS::integer_median<Vxa16u, Vxa16s>(&VXA_LEVEL_NAME(ownvxaiFilterMedianCom_16u),
                                                       &VXA_LEVEL_NAME(vxaiCopy_16s_C1R), pSrc, srcStep, pDst,
                                                       dstStep, dstRoiSize, maskSize, anchor);
}
#endif

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterMedian_32f_C1R)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                               int dstStep, VxaiSize dstRoiSize, VxaiSize maskSize,
                                                               VxaiPoint anchor) {
  return VXA_MEDIAN_NS::float_median(pSrc, srcStep, pDst, dstStep, dstRoiSize, maskSize, anchor);
}
#endif
