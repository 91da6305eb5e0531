// Multiply, division and absolute difference of regions larger than the
// largest cache, where they write with non-temporal stores: every level, odd
// destination addresses, in-place use and thread counts give the
// element-by-element results, and nothing outside the region is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "support/arith_div_ref.h"
#include "support/arith_images.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace {

using vxatest::get_px;
using vxatest::GuardedImage;
using vxatest::set_px;

// Pixels per image so that two sources and a destination exceed both the
// reported cache and the 32 MiB that stands in for an unknown one.
template <class T>
int64_t large_pixels() {
  int cache = 0;
  if (vxaGetMaxCacheSizeB(&cache) != vxaStsNoErr || cache <= 0) cache = 0;
  const int64_t bytes = std::max<int64_t>(cache, int64_t(32) << 20) + (int64_t(1) << 20);
  return bytes / (3 * int64_t(sizeof(T))) + 1;
}

// Width (odd, so rows end off any vector boundary) and height of such a region.
template <class T>
VxaiSize large_size() {
  const int w = 2049;
  return {w, int(large_pixels<T>() / w) + 1};
}

// a * b * 2^-sf, ties to even, saturated.
template <class T>
T ref_mul(T a, T b, int sf) {
  int64_t p = int64_t(a) * int64_t(b);
  if (sf < 0) {
    p *= int64_t(1) << -sf;
  } else if (sf > 0) {
    const int64_t unit = int64_t(1) << sf, half = unit / 2;
    int64_t q = p >= 0 ? p / unit : -((-p + unit - 1) / unit);  // floor
    const int64_t r = p - q * unit;
    if (r > half || (r == half && (q & 1))) ++q;
    p = q;
  }
  using L = std::numeric_limits<T>;
  return T(std::clamp<int64_t>(p, L::min(), L::max()));
}

template <class T>
T ref_absdiff(T a, T b) {
  if constexpr (std::is_floating_point_v<T>) return std::fabs(a - b);
  else return T(a > b ? a - b : b - a);
}

// Random values mixed with the extremes and zero, from a fast generator
// (the images are large).
template <class T>
void fill_fast(GuardedImage<T>& im, uint64_t seed) {
  using L = std::numeric_limits<T>;
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (int y = 0; y < im.height(); ++y)
    for (int i = 0; i < im.width(); ++i) {
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      T v;
      switch (x % 16) {
        case 0: v = L::max(); break;
        case 1: v = L::lowest(); break;
        case 2: v = T(0); break;
        default:
          if constexpr (std::is_floating_point_v<T>) v = T(double(int64_t(x >> 20) % 2000000) / 1000.0 - 1000.0);
          else v = T(x >> 24);
      }
      if constexpr (std::is_floating_point_v<T>)
        if (x % 16 < 2) v = T(x % 16 ? -1e30 : 1e30);
      set_px(im, i, y, v);
    }
}

template <class T, class Call, class Ref>
void check_large(int dstOffset, bool inPlace, Call&& call, Ref&& ref, VxaStatus status = vxaStsNoErr) {
  const VxaiSize s = large_size<T>();
  GuardedImage<T> a(s.width, s.height, 8), b(s.width, s.height, 24), d(s.width, s.height, 8, dstOffset);
  fill_fast(a, 1);
  fill_fast(b, 2);
  GuardedImage<T>& out = inPlace ? a : d;
  std::vector<T> want(size_t(s.width) * s.height);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) want[size_t(y) * s.width + x] = ref(get_px(a, x, y), get_px(b, x, y));
  ASSERT_EQ(call(a.data(), a.step(), b.data(), b.step(), out.data(), out.step(), s), status);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const T got = get_px(out, x, y), w = want[size_t(y) * s.width + x];
      if (std::memcmp(&got, &w, sizeof(T)) != 0) {
        FAIL() << "pixel (" << x << ", " << y << "): " << double(got) << ", want " << double(w);
      }
    }
  EXPECT_TRUE(out.guards_intact());
}

struct Placement {
  int dstOffset;
  bool inPlace;
  int threads;  // 0: the default count
  int sf;       // scale factor of the integer multiply
};
// Aligned, odd and in-place destinations, at one, three and the default
// threads; each level takes two of them in turn (the images are large).
const Placement kPlacements[] = {{0, false, 1, 1}, {1, false, 3, 0}, {6, false, 0, 3}, {0, true, 2, -2}};

template <class Body>
void for_placements(const vxatest::Level& l, Body&& body) {
  int defaults = 1;
  vxaGetNumThreads(&defaults);
  for (int k : {l.id % 4, (l.id + 2) % 4}) {
    const Placement& p = kPlacements[k];
    SCOPED_TRACE(testing::Message() << "offset " << p.dstOffset << " in place " << p.inPlace << " threads "
                                    << p.threads << " sf " << p.sf);
    vxaSetNumThreads(p.threads ? p.threads : defaults);
    body(p);
  }
  vxaSetNumThreads(defaults);
}

template <class T>
void run_mul(VxaStatus (*fn)(const T*, int, const T*, int, T*, int, VxaiSize, int), const Placement& p) {
  check_large<T>(
      p.dstOffset, p.inPlace,
      [&](const T* a, int sa, const T* b, int sb, T* d, int sd, VxaiSize s) { return fn(a, sa, b, sb, d, sd, s, p.sf); },
      [&](T a, T b) { return ref_mul(a, b, p.sf); });
}

TEST(ArithStreaming, MultiplyOfLargeRegionsAtEveryLevel) {
  vxatest::for_each_level([](const vxatest::Level& l) {
    for_placements(l, [](const Placement& p) {
      run_mul<Vxa8u>(&vxaiMul_8u_C1RSfs, p);
      run_mul<Vxa16s>(&vxaiMul_16s_C1RSfs, p);
      run_mul<Vxa16u>(&vxaiMul_16u_C1RSfs, p);
      check_large<Vxa32f>(p.dstOffset, p.inPlace, &vxaiMul_32f_C1R, [](Vxa32f a, Vxa32f b) { return a * b; });
    });
  });
}

TEST(ArithStreaming, AbsoluteDifferenceOfLargeRegionsAtEveryLevel) {
  vxatest::for_each_level([](const vxatest::Level& l) {
    for_placements(l, [](const Placement& p) {
      check_large<Vxa8u>(p.dstOffset, p.inPlace, &vxaiAbsDiff_8u_C1R, ref_absdiff<Vxa8u>);
      check_large<Vxa16u>(p.dstOffset, p.inPlace, &vxaiAbsDiff_16u_C1R, ref_absdiff<Vxa16u>);
      check_large<Vxa32f>(p.dstOffset, p.inPlace, &vxaiAbsDiff_32f_C1R, ref_absdiff<Vxa32f>);
    });
  });
}

}  // namespace

// The float division of a large region against the same level dividing it
// one row at a time (each row alone is far below the cache, so it stores as
// usual): the level's own quotients, NaN patterns and zero-divisor results,
// on a reference destination with the same alignment as the one tested.
void check_large_div32f(int dstOffset, bool inPlace) {
  const VxaiSize s = large_size<Vxa32f>();
  GuardedImage<Vxa32f> a(s.width, s.height, 8), b(s.width, s.height, 24), d(s.width, s.height, 8, dstOffset);
  fill_fast(a, 3);
  fill_fast(b, 4);
  GuardedImage<Vxa32f> want = inPlace ? GuardedImage<Vxa32f>(s.width, s.height, 8)
                                      : GuardedImage<Vxa32f>(s.width, s.height, 8, dstOffset);
  for (int y = 0; y < s.height; ++y)
    ASSERT_GE(vxaiDiv_32f_C1R(a.row(y), a.step(), b.row(y), b.step(), want.row(y), want.step(), {s.width, 1}), 0);
  GuardedImage<Vxa32f>& out = inPlace ? a : d;
  ASSERT_EQ(vxaiDiv_32f_C1R(a.data(), a.step(), b.data(), b.step(), out.data(), out.step(), s), vxaStsDivByZero);
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const uint32_t got = vxatest::bits32(get_px(out, x, y)), w = vxatest::bits32(get_px(want, x, y));
      if (got != w) FAIL() << "pixel (" << x << ", " << y << "): bits " << std::hex << got << ", want " << w;
    }
  EXPECT_TRUE(out.guards_intact());
}

TEST(ArithStreaming, DivisionOfLargeRegionsAtEveryLevel) {
  vxatest::for_each_level([](const vxatest::Level& l) {
    for_placements(l, [](const Placement& p) {
      // The dividend is the second source; zero divisors are among the pixels.
      const int sf = p.sf;
      check_large<Vxa16u>(
          p.dstOffset, p.inPlace,
          [&](const Vxa16u* a, int sa, const Vxa16u* b, int sb, Vxa16u* d, int sd, VxaiSize s) {
            return vxaiDiv_16u_C1RSfs(a, sa, b, sb, d, sd, s, sf);
          },
          [&](Vxa16u a, Vxa16u b) { return Vxa16u(vxatest::ref_div(b, a, sf, 0, 65535)); }, vxaStsDivByZero);
      check_large_div32f(p.dstOffset, p.inPlace);
    });
  });
}
