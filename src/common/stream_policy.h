// When the kernels of the SSE4.1 and AVX levels write with non-temporal
// stores: when the bytes a call reads and writes exceed the largest cache.
// Such a call cannot leave its destination cached for whoever reads it next,
// and ordinary stores would first read every destination line from memory
// (a third more traffic on a two-source operation, half as much again on a
// copy). Below that size streaming would push out data that would have
// stayed cached, so it is not used. Where the cache size is unknown
// (processors whose cache descriptors the probe does not read) a 32 MiB
// cache stands in, a common last-level size.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "vxakit/core.h"

VXA_NS_BEGIN

constexpr int64_t kStreamFallbackCache = int64_t(32) << 20;

// bytes: everything the call reads and writes.
inline bool exceeds_cache(int64_t bytes) {
  int size = 0;
  const int64_t cache =
      vxaGetMaxCacheSizeB(&size) == vxaStsNoErr && size > 0 ? int64_t(size) : kStreamFallbackCache;
  return bytes > cache;
}

VXA_NS_END
