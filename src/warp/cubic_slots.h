// The cubic and Catmull-Rom columns of this level's warp kernel table, in
// table order: entry (element kind x 6 + layout), element kinds 8u, 32f,
// 16u, 64f and layouts C1, C3, AC4, P3, C4, P4. A table slot
// (kind x 6 + layout) x 4 + 2 takes kCubic[kind x 6 + layout], slot ... + 3
// takes kCatmullRom[...].
#pragma once

#include "warp/cubic_frame.h"

VXA_NS_BEGIN
namespace warp_cubic {

#define VXA_WCS_SIX(MK, STEM) MK(STEM##_C1), MK(STEM##_C3), MK(STEM##_AC4), MK(STEM##_P3), MK(STEM##_C4), MK(STEM##_P4)
#define VXA_WCS_EXPORTED(NAME) (&VXA_LEVEL_NAME(NAME))

inline constexpr RowKernel kCubic[24] = {
    VXA_WCS_SIX(VXA_WC_CUBIC_FN, ownpi_WarpAffine_C_8u),
    VXA_WCS_SIX(VXA_WC_CUBIC_FN, ownpi_WarpAffine_C_32f),
    VXA_WCS_SIX(VXA_WC_CUBIC_FN, ownpi_WarpAffine_C_16u),
    VXA_WCS_SIX(VXA_WCS_EXPORTED, ownpi_WarpAffine_C_64f),
};
inline constexpr RowKernel kCatmullRom[24] = {
    VXA_WCS_SIX(VXA_WCS_EXPORTED, ownpi_WarpAffine_CR_8u),
    VXA_WCS_SIX(VXA_WCS_EXPORTED, ownpi_WarpAffine_CR_32f),
    VXA_WCS_SIX(VXA_WCS_EXPORTED, ownpi_WarpAffine_CR_16u),
    VXA_WCS_SIX(VXA_WCS_EXPORTED, ownpi_WarpAffine_CR_64f),
};

#undef VXA_WCS_SIX
#undef VXA_WCS_EXPORTED

}  // namespace warp_cubic
VXA_NS_END
