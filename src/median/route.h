// Argument checks, mask centring and the choice of a median route by mask
// shape, shared by the four median front ends.
#pragma once

#include <cstdint>

#include "common/checks.h"
#include "common/level.h"
#include "vxakit/median.h"

VXA_NS_BEGIN
namespace median {

// The first failing check in the fixed order: pointers, region, steps (only
// for being positive), mask (both sides positive and odd), anchor.
template <class T>
inline VxaStatus check_args(const T* pSrc, int srcStep, const T* pDst, int dstStep, VxaiSize roi,
                            VxaiSize mask, VxaiPoint anchor) {
  if (any_null(pSrc, pDst)) return vxaStsNullPtrErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;
  if (mask.width < 1 || mask.height < 1 || ((mask.width & mask.height) & 1) == 0)
    return vxaStsMaskSizeErr;
  if (anchor.x < 0 || anchor.x >= mask.width || anchor.y < 0 || anchor.y >= mask.height)
    return vxaStsAnchorErr;
  return vxaStsNoErr;
}

enum class Route { Square3x3, Square5x5, Horiz3x1, Horiz5x1, Vert1x3, Vert1x5, Copy, General };

// The route a mask shape takes: width first, then height. Every shape not
// listed (3x5, 7x1, 1x7, 7x7, ...) is general.
inline Route route_for(VxaiSize mask) {
  const int w = mask.width, h = mask.height;
  if (w == 3 && h == 3) return Route::Square3x3;
  if (w == 3 && h == 1) return Route::Horiz3x1;
  if (w == 5 && h == 5) return Route::Square5x5;
  if (w == 5 && h == 1) return Route::Horiz5x1;
  if (w == 1 && h == 3) return Route::Vert1x3;
  if (w == 1 && h == 5) return Route::Vert1x5;
  if (w == 1 && h == 1) return Route::Copy;
  return Route::General;
}

// The fixed-shape code of a route (width digit, then height digit).
inline int mask_code(Route r) {
  switch (r) {
    case Route::Square3x3: return VXAI_MASK_3X3;
    case Route::Square5x5: return VXAI_MASK_5X5;
    case Route::Horiz3x1: return VXAI_MASK_3X1;
    case Route::Horiz5x1: return VXAI_MASK_5X1;
    case Route::Vert1x3: return VXAI_MASK_1X3;
    case Route::Vert1x5: return VXAI_MASK_1X5;
    default: return 0;
  }
}

// Byte offsets, relative to pSrc, of the element under the centre cell of the
// first window and of the element under its top-left cell. rowBytes is the
// distance the routes advance between rows; offsets are formed in 64 bits.
struct Centring {
  int64_t centre;
  int64_t corner;
};
inline Centring centring(VxaiSize mask, VxaiPoint anchor, int64_t rowBytes, int64_t elemBytes) {
  const int64_t dy = mask.height / 2 - anchor.y, dx = mask.width / 2 - anchor.x;
  return {dy * rowBytes + dx * elemBytes, -int64_t(anchor.y) * rowBytes - int64_t(anchor.x) * elemBytes};
}

template <class T>
inline const T* byte_offset(const T* p, int64_t bytes) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + bytes);
}

}  // namespace median
VXA_NS_END
