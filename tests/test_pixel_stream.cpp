// Border replication of regions larger than the largest cache, where rows
// are written with non-temporal stores: every level, aligned and odd
// destinations and in-place use give the replicated pixels, and nothing
// outside the destination region is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/arith_images.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace {

using vxatest::get_px;
using vxatest::GuardedImage;
using vxatest::set_px;

template <class T>
using BorderFn = VxaStatus (*)(const T*, int, VxaiSize, T*, int, VxaiSize, int, int);

// A source whose pixels and the destination's exceed both the reported cache
// and the 32 MiB that stands in for an unknown one.
template <class T>
VxaiSize large_source() {
  int cache = 0;
  if (vxaGetMaxCacheSizeB(&cache) != vxaStsNoErr || cache <= 0) cache = 0;
  const int64_t bytes = std::max<int64_t>(cache, int64_t(32) << 20) + (int64_t(1) << 20);
  const int w = 1531;
  return {w, int(bytes / (2 * int64_t(sizeof(T)) * w)) + 1};
}

template <class T>
void check(BorderFn<T> fn, int dstOffset, bool inPlace) {
  const VxaiSize s = large_source<T>();
  const int top = 9, left = 7, right = 17, bottom = 3;
  const VxaiSize dsz{s.width + left + right, s.height + top + bottom};
  GuardedImage<T> src(s.width, s.height, 40), dst(dsz.width, dsz.height, 24, dstOffset);
  uint64_t x = 88172645463325252ull;
  for (int y = 0; y < s.height; ++y)
    for (int i = 0; i < s.width; ++i) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      T v;
      std::memcpy(&v, &x, sizeof(T));  // raw bits: NaN patterns of floats included
      set_px(src, i, y, v);
    }
  const T* from = src.data();
  int fromStep = src.step();
  if (inPlace) {  // the source already in its place inside the destination
    for (int y = 0; y < s.height; ++y)
      std::memcpy(reinterpret_cast<uint8_t*>(dst.row(y + top)) + size_t(left) * sizeof(T), src.row(y),
                  size_t(s.width) * sizeof(T));
    from = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(dst.row(top)) + size_t(left) * sizeof(T));
    fromStep = dst.step();
  }
  ASSERT_EQ(fn(from, fromStep, s, dst.data(), dst.step(), dsz, top, left), vxaStsNoErr);
  for (int y = 0; y < dsz.height; ++y) {
    const int sy = std::clamp(y - top, 0, s.height - 1);
    for (int i = 0; i < dsz.width; ++i) {
      const int sx = std::clamp(i - left, 0, s.width - 1);
      const T got = get_px(dst, i, y), want = get_px(src, sx, sy);
      if (std::memcmp(&got, &want, sizeof(T)) != 0) FAIL() << "pixel (" << i << ", " << y << ")";
    }
  }
  EXPECT_TRUE(dst.guards_intact());
}

TEST(PixelStreaming, BorderReplicationOfLargeRegionsAtEveryLevel) {
  vxatest::for_each_level([](const vxatest::Level& l) {
    // Each level takes two of the three placements in turn (the images are large).
    const struct {
      int offset;
      bool inPlace;
    } placements[] = {{0, false}, {3, false}, {0, true}};
    for (int k : {l.id % 3, (l.id + 1) % 3}) {
      SCOPED_TRACE(testing::Message() << "offset " << placements[k].offset << " in place " << placements[k].inPlace);
      check<Vxa8u>(&vxaiCopyReplicateBorder_8u_C1R, placements[k].offset, placements[k].inPlace);
      check<Vxa16u>(&vxaiCopyReplicateBorder_16u_C1R, placements[k].offset, placements[k].inPlace);
      check<Vxa32f>(&vxaiCopyReplicateBorder_32f_C1R, placements[k].offset, placements[k].inPlace);
    }
  });
}

}  // namespace
