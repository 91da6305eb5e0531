// The level's warp kernel table (warp_table.cpp).
#pragma once

#include "common/level.h"
#include "vxakit/warp.h"

VXA_NS_BEGIN
namespace warp {

extern const ownpi_WarpRowKernel kTable[96];

// Slot of a valid type-layout code and interpolation (1, 2, 4 or 6).
inline int slot(int code, int interp) { return ((code >> 3) * 6 + (code & 7)) * 4 + interp / 2; }

}  // namespace warp
VXA_NS_END
