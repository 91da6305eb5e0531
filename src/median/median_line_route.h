// The line routes of the integer front ends: 3x1 and 5x1 masks through the
// horizontal entry, 1x3 and 1x5 through the vertical entry of the same
// level, with the element under the window's centre.
#pragma once

#include "common/level.h"
#include "median/route.h"
#include "vxakit/median.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_NS_BEGIN
namespace median {

inline bool is_line(Route r) {
  return r == Route::Horiz3x1 || r == Route::Horiz5x1 || r == Route::Vert1x3 || r == Route::Vert1x5;
}

#define VXA_LINE_ROUTE(T)                                                                                 \
  inline VxaStatus line_median(Route r, const Vxa##T* centre, int srcStep, Vxa##T* pDst, int dstStep,     \
                               VxaiSize roi) {                                                           \
    if (r == Route::Horiz3x1 || r == Route::Horiz5x1)                                                     \
      return VXA_LEVEL_NAME(vxaiFilterMedianHoriz_##T##_C1R)(centre, srcStep, pDst, dstStep, roi, mask_code(r)); \
    return VXA_LEVEL_NAME(vxaiFilterMedianVert_##T##_C1R)(centre, srcStep, pDst, dstStep, roi, mask_code(r));    \
  }
VXA_LINE_ROUTE(8u)
VXA_LINE_ROUTE(16s)
VXA_LINE_ROUTE(16u)
#undef VXA_LINE_ROUTE

}  // namespace median
VXA_NS_END
#endif
