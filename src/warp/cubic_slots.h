// The cubic and Catmull-Rom columns of this level's warp kernel table: the
// table names a slot's kernel with VXA_WARP_CUBIC_SLOT(TS, LAY) and
// VXA_WARP_CR_SLOT(TS, LAY) (TS 8u, 32f, 16u, 64f; LAY C1, C3, AC4, P3, C4,
// P4). The SSE3 and SSSE3 cubic rows of 8u, 16u and 32f are level-internal;
// every other slot holds an exported member.
#pragma once

#include "warp/cubic_frame.h"

#define VXA_WCS_EXPORTED(NAME) (&VXA_LEVEL_NAME(NAME))
#define VXA_WCS_C_8u(NAME) VXA_WC_CUBIC_FN(NAME)
#define VXA_WCS_C_32f(NAME) VXA_WC_CUBIC_FN(NAME)
#define VXA_WCS_C_16u(NAME) VXA_WC_CUBIC_FN(NAME)
#define VXA_WCS_C_64f(NAME) VXA_WCS_EXPORTED(NAME)

#define VXA_WARP_CUBIC_SLOT(TS, LAY) VXA_WCS_C_##TS(ownpi_WarpAffine_C_##TS##_##LAY)
#define VXA_WARP_CR_SLOT(TS, LAY) VXA_WCS_EXPORTED(ownpi_WarpAffine_CR_##TS##_##LAY)
