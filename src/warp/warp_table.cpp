// The level's warp kernel table: 96 row kernels, slot
// ((element kind * 6 + layout) * 4 + interpolation / 2), columns nearest,
// linear, cubic and Catmull-Rom.
//
// The cubic and Catmull-Rom columns are filled by the cubic warp rows: a
// header warp/cubic_slots.h, when present, defines VXA_WARP_CUBIC_SLOT(TS, LAY)
// and VXA_WARP_CR_SLOT(TS, LAY) (TS 8u, 32f, 16u, 64f; LAY C1, C3, AC4, P3,
// C4, P4) as the address of this level's kernel. Until then those slots are
// null, and a driver refuses a null slot with vxaStsInterpolationErr, writing
// nothing, as the remap tables do.
#include "warp/warp_table.h"

#if __has_include("warp/cubic_slots.h")
#include "warp/cubic_slots.h"
#endif
#ifndef VXA_WARP_CUBIC_SLOT
#define VXA_WARP_CUBIC_SLOT(TS, LAY) nullptr
#endif
#ifndef VXA_WARP_CR_SLOT
#define VXA_WARP_CR_SLOT(TS, LAY) nullptr
#endif

#define VXA_WT_SLOTS(W, TS, LAY)                                                                  \
  &VXA_LEVEL_NAME(ownpi_WarpAffine_NN_##W##_##LAY), &VXA_LEVEL_NAME(ownpi_WarpAffine_L_##TS##_##LAY), \
      VXA_WARP_CUBIC_SLOT(TS, LAY), VXA_WARP_CR_SLOT(TS, LAY)
#define VXA_WT_KIND(W, TS)                                                                           \
  VXA_WT_SLOTS(W, TS, C1), VXA_WT_SLOTS(W, TS, C3), VXA_WT_SLOTS(W, TS, AC4), VXA_WT_SLOTS(W, TS, P3), \
      VXA_WT_SLOTS(W, TS, C4), VXA_WT_SLOTS(W, TS, P4)

VXA_NS_BEGIN
namespace warp {

const ownpi_WarpRowKernel kTable[96] = {
    VXA_WT_KIND(8, 8u),
    VXA_WT_KIND(32, 32f),
    VXA_WT_KIND(16, 16u),
    VXA_WT_KIND(64, 64f),
};

}  // namespace warp
VXA_NS_END
