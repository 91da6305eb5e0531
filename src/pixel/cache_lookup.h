// Largest cache of 512 KiB or more that CPUID leaf 2 describes, looked up
// afresh on every call: the SSE-level copies and the vector fill compare
// their sizes with it before they switch to streaming stores.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "core/cpu.h"

VXA_NS_BEGIN
namespace px {

// The size in bytes, or -1 when the processor is of another vendor or leaf 2
// names no such cache.
inline int32_t leaf2_cache_size() {
  uint32_t r[4];
  vxa::core::cpuid(0, 0, r);
  // Vendor string in EBX, EDX, ECX: "Genu" "ineO" "rvel".
  if (r[1] != 0x756E6547u || r[3] != 0x4F656E69u || r[2] != 0x6C657672u) return -1;
  return vxa::core::ownGetCacheSizeRows(vxa::core::kCacheDescriptors, vxa::core::kLargeCacheRows);
}

}  // namespace px
VXA_NS_END
