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

inline int64_t largest_cache_bytes() {
  int size = 0;
  return vxaGetMaxCacheSizeB(&size) == vxaStsNoErr && size > 0 ? int64_t(size) : kStreamFallbackCache;
}

// bytes: everything the call reads and writes.
inline bool exceeds_cache(int64_t bytes) { return bytes > largest_cache_bytes(); }

// The same test for pixels of the region times bytesPerPixel, compared
// without forming the product (which can pass 2^63 for sizes no call could
// hold in memory).
inline bool exceeds_cache(int64_t pixels, int64_t bytesPerPixel) {
  return pixels > largest_cache_bytes() / bytesPerPixel;
}

// The test of the streaming kernels of arithmetic and border replication,
// against half the largest cache: pixels of the region times bytesPerPixel
// (everything the call reads and writes per pixel), compared without forming
// the product. The last-level cache is shared by the cores (and on some
// processors holds only what the second-level caches evict), so a call whose
// data exceed half of it seldom finds them cached on its next call, nor
// leaves its destination cached for the next reader: on a 15-core processor
// with a 32 MiB third-level cache, shared with other work, a float multiply
// of 14 MB ran from the cache call after call and one of 25 MB at memory
// speed, where non-temporal stores took a fifth off its time. (With the
// machine otherwise idle, 17 MB could stay cached; that is the price.)
inline bool exceeds_half_cache(int64_t pixels, int64_t bytesPerPixel) {
  return pixels > largest_cache_bytes() / 2 / bytesPerPixel;
}

VXA_NS_END
