// Largest cache of 512 KiB or more that CPUID leaf 2 describes, looked up
// afresh on every call: the SSE-level copies and the vector fill compare
// their sizes with it before they switch to streaming stores.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "core/cpu.h"

VXA_NS_BEGIN
namespace px {

// Leaf-2 descriptors of the data and unified caches of 512 KiB and more,
// largest first, so that the first match is the largest cache described.
inline constexpr vxa::core::CacheDescriptor kLargeCaches[] = {
    {0xEC, 24576 << 10},
    {0xEB, 18432 << 10},
    {0x4D, 16384 << 10},
    {0xEA, 12288 << 10}, {0x4C, 12288 << 10},
    {0xE4, 8192 << 10}, {0xDE, 8192 << 10}, {0x4B, 8192 << 10}, {0x47, 8192 << 10},
    {0x4E, 6144 << 10}, {0x4A, 6144 << 10},
    {0xE3, 4096 << 10}, {0xDD, 4096 << 10}, {0xD8, 4096 << 10}, {0x49, 4096 << 10},
    {0x29, 4096 << 10}, {0x46, 4096 << 10},
    {0x48, 3072 << 10},
    {0xE2, 2048 << 10}, {0xDC, 2048 << 10}, {0xD7, 2048 << 10}, {0xD2, 2048 << 10},
    {0x25, 2048 << 10}, {0x7D, 2048 << 10}, {0x85, 2048 << 10}, {0x45, 2048 << 10},
    {0xD6, 1024 << 10}, {0xD1, 1024 << 10}, {0x23, 1024 << 10}, {0x87, 1024 << 10},
    {0x7C, 1024 << 10}, {0x78, 1024 << 10}, {0x84, 1024 << 10}, {0x44, 1024 << 10},
    {0xD0, 512 << 10}, {0x22, 512 << 10}, {0x7B, 512 << 10}, {0x80, 512 << 10},
    {0x86, 512 << 10}, {0x3E, 512 << 10}, {0x7F, 512 << 10}, {0x83, 512 << 10},
    {0x43, 512 << 10},
    {0, 0},
};
static_assert(sizeof kLargeCaches / sizeof kLargeCaches[0] == 44, "43 descriptors and the end");

// The size in bytes, or -1 when the processor is of another vendor or leaf 2
// names no such cache.
inline int32_t leaf2_cache_size() {
  uint32_t r[4];
  vxa::core::cpuid(0, 0, r);
  // Vendor string in EBX, EDX, ECX: "Genu" "ineO" "rvel".
  if (r[1] != 0x756E6547u || r[3] != 0x4F656E69u || r[2] != 0x6C657672u) return -1;
  return vxa::core::ownGetCacheSize(kLargeCaches);
}

}  // namespace px
VXA_NS_END
