// The SSE3-level smooth-edge nearest-neighbour functions of integer images,
// which have no exported name and are reached only through that level's
// table.
#pragma once

#include "common/level.h"
#include "vxakit/remap.h"

#if VXA_LEVEL_ID == 0
VXA_NS_BEGIN
namespace remapsnn {
#define VXA_RSD(TS)                             \
  void ownpi_RemapS_NN_##TS##_C1 VXA_RMP_ROWFN;  \
  void ownpi_RemapS_NN_##TS##_C3 VXA_RMP_ROWFN;  \
  void ownpi_RemapS_NN_##TS##_C4 VXA_RMP_ROWFN;  \
  void ownpi_RemapS_NN_##TS##_AC4 VXA_RMP_ROWFN; \
  void ownpi_RemapS_NN_##TS##_P3 VXA_RMP_ROWFN;  \
  void ownpi_RemapS_NN_##TS##_P4 VXA_RMP_ROWFN;
VXA_RSD(8u)
VXA_RSD(16u)
VXA_RSD(16s)
#undef VXA_RSD
}  // namespace remapsnn
VXA_NS_END
#endif
