// Integer-image row filters on sums the destination type cannot hold: sums
// of 2^31 and more (beyond the 32-bit conversions of the vector groups),
// beyond 2^63 (beyond the 64-bit conversion of the single samples), infinite
// sums and sums that are not numbers, at every level, type and layout, on
// every path a band can take (direct path, buffered kernel with its head,
// groups and tail, AVX driver) and through the exported kernels alone.
//
// A positive overflow or +infinity gives the type's largest value and a
// negative one or -infinity its smallest, whatever the path. A sum that is
// not a number gives 0 on the direct paths; the buffered kernels treat it
// as -infinity (0 for 8u and 16u, -32768 for 16s) in their groups and
// single samples alike; the AVX drivers finish it as their row finishers do
// (255 for 8u, 0 for 16u, 32767 for 16s).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/filter_rowint_ref.h"
#include "support/guarded.h"
#include "support/teams.h"

namespace {

using namespace vxatest::rowint;
using vxatest::GuardedImage;

constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Want { Max, Min, NotANumber };

struct Extreme {
  const char* what;
  std::vector<float> taps;
  int sign;  // of the samples: -1 only for 16s
  Want want;
  int constant = 0;  // every sample, or 0 for samples 1 .. 100
};

// Every sample is nonzero, so no infinite tap meets a zero sample.
template <class T>
T extreme_sample(int64_t x, int y, int c, const Extreme& e) {
  if (e.constant != 0) return T(e.sign * e.constant);
  return T(e.sign * int(1 + (x * 7 + y * 3 + c * 5 + 1000) % 100));
}

const std::vector<Extreme>& extremes() {
  const float nan = std::nanf("");
  static const std::vector<Extreme> table = {
      {"3e7 taps on 127", {3e7f, 3e7f, 3e7f}, 1, Want::Max, 127},
      {"+inf tap", {kInf, 0.25f, 0.25f}, 1, Want::Max},
      {"-3e7 taps", {-3e7f, -3e7f, -3e7f}, 1, Want::Min},
      {"-inf tap", {-kInf, 0.25f, 0.25f}, 1, Want::Min},
      {"beyond 2^63", {0.25f, 1e30f, 0.25f, 0.25f}, 1, Want::Max},
      {"below -2^63", {0.25f, -1e30f, 0.25f, 0.25f, 0.5f}, 1, Want::Min},
      {"float overflow", {3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f}, 1, Want::Max},
      {"2^31 exactly and more", {0x1p31f, 0, 0, 0, 0, 0, 0, 0, 0.5f}, 1, Want::Max},
      {"-2^31 and less", {-0x1p31f, 0, 0, 0, 0, 0, 0, 0, 0, 0, -0.5f}, 1, Want::Min},
      {"negative samples, 3e7 taps", {3e7f, 3e7f, 3e7f}, -1, Want::Min},
      {"negative samples, +inf tap", {kInf, 0.25f, 0.25f, 0.25f}, -1, Want::Min},
      {"negative samples, -inf tap", {0.5f, -kInf, 0.25f}, -1, Want::Max},
      {"negative samples, beyond 2^63", {-1e30f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, -1, Want::Max},
      // Sums just inside the range the groups convert without a cap.
      {"sums near 2^30", {1.4e6f, 1.4e6f, 1.4e6f}, 1, Want::Max, 255},
      {"sums near -2^30", {-1.4e6f, -1.4e6f, -1.4e6f}, 1, Want::Min, 255},
      {"16-bit sums near 2^30", {10000.0f, 10000.0f, 12000.0f}, 1, Want::Max, 32767},
      {"16-bit sums near -2^30", {10000.0f, 10000.0f, 12000.0f}, -1, Want::Min, 32767},
      {"NaN tap", {nan, 0.25f, 0.25f}, 1, Want::NotANumber},
      {"NaN tap, 5 taps", {0.25f, 0.25f, 0.25f, 0.25f, nan}, 1, Want::NotANumber},
      {"NaN tap, 8 taps", {0.25f, 0.25f, nan, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 1,
       Want::NotANumber},
  };
  return table;
}

// What a NaN sum gives: on an SSE level's buffered kernel (kernel), on the
// AVX driver (lv 3, driver), or on a direct path.
template <class T>
T nan_result(int lv, bool kernel, bool driver) {
  if (lv == 3 && driver) {
    if constexpr (std::is_same_v<T, Vxa16u>) return T(0);
    return std::numeric_limits<T>::max();
  }
  if (lv < 3 && kernel) return std::numeric_limits<T>::min();
  return T(0);
}

template <class T>
T wanted(Want w, int lv, bool kernel, bool driver) {
  if (w == Want::Max) return std::numeric_limits<T>::max();
  if (w == Want::Min) return std::numeric_limits<T>::min();
  return nan_result<T>(lv, kernel, driver);
}

// Whether an SSE-level band goes through the buffered kernel: the band
// worker's conditions, and the one- and three-channel 16-bit kernels'
// refusal of an odd first-tap address.
template <class T>
bool kernel_path(int lay, int w, const std::vector<float>& K, const void* firstTap) {
  if (int(K.size()) < 3 || w < 16) return false;
  if (sizeof(T) == 2) {
    float s = 0.0f;
    for (float t : K) s = s + std::fabs(t);
    if (s > (std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f)) return false;
    if (kCh[lay] < 4 && (reinterpret_cast<uintptr_t>(firstTap) & 1)) return false;
  }
  return true;
}

template <class T>
T guard_value() {
  T v;
  std::memset(&v, vxatest::kGuardByte, sizeof(T));
  return v;
}

template <class T>
::testing::AssertionResult extreme_entry(int lv, int lay, int w, int offset, const Extreme& e) {
  const int ch = kCh[lay], h = 2, k = int(e.taps.size()), anchor = 1;
  const int left = k - 1 - anchor, right = anchor;
  Source<T> src(w, h, ch, left, right, offset, 2 * int(sizeof(T)));
  src.fill([&](int64_t x, int y, int c) { return extreme_sample<T>(x, y, c, e); });
  GuardedImage<T> dst(w * ch, h, 6, 1 + offset % 3);
  const VxaStatus st = Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                                  VxaiSize{w, h}, e.taps.data(), k, anchor);
  if (st != vxaStsNoErr) return ::testing::AssertionFailure() << "status " << st;
  const bool kernel = lv < 3 && kernel_path<T>(lay, w, e.taps, src.at(-left, 0, 0));
  const T want = wanted<T>(e.want, lv, kernel, w >= 8);
  for (int y = 0; y < h; ++y)
    for (int s = 0; s < w * ch; ++s) {
      const T got = rd<T>(dst.row(y) + s);
      const T expect = s % ch >= kComputed[lay] ? guard_value<T>() : want;
      if (got != expect)
        return ::testing::AssertionFailure() << (kernel ? "kernel" : "direct") << " row " << y
                                             << " sample " << s << ": " << double(got)
                                             << " want " << double(expect);
    }
  return dst.guards_intact();
}

template <class T>
void extremes_all() {
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (const Extreme& e : extremes()) {
        if (e.sign < 0 && !std::is_signed_v<T>) continue;
        // Widths on both sides of the AVX driver's 8 and the buffered
        // kernels' 16; source offsets that give every head length, odd
        // 16-bit first-tap addresses among them.
        for (int w : {1, 4, 7, 8, 15, 16, 17, 23, 40})
          for (int offset : {0, 1, 2, 3, 6, 7})
            EXPECT_TRUE(extreme_entry<T>(lv, lay, w, offset, e))
                << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay] << " "
                << e.what << " w " << w << " offset " << offset;
      }
  }
}

TEST(FilterRowIntExtremes, HugeInfiniteAndNanSumsEveryLevelTypeLayout) {
  vxatest::ScopedThreads one(1);
  extremes_all<Vxa8u>();
  extremes_all<Vxa16u>();
  extremes_all<Vxa16s>();
}

// A threaded call: every band saturates alike.
TEST(FilterRowIntExtremes, ThreadedBandsSaturate) {
  const int w = 70, h = 66;
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int threads : {2, 3}) {
      vxatest::ScopedThreads n(threads);
      for (int lay = 0; lay < 4; ++lay) {
        const int ch = kCh[lay];
        Source<Vxa8u> src(w, h, ch, 1, 1, 3);
        src.fill([](int64_t x, int y, int c) { return Vxa8u(1 + (x + y + c) % 100); });
        const float K[3] = {3e7f, 3e7f, 3e7f};
        GuardedImage<Vxa8u> dst(w * ch, h, 0);
        ASSERT_EQ(Members<Vxa8u>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                                 VxaiSize{w, h}, K, 3, 1),
                  vxaStsNoErr);
        for (int y = 0; y < h; ++y)
          for (int s = 0; s < w * ch; ++s)
            if (s % ch < kComputed[lay])
              ASSERT_EQ(dst.row(y)[s], 255) << kLevels[lv].name << " " << kLayoutName[lay]
                                            << " row " << y << " sample " << s;
        ASSERT_TRUE(dst.guards_intact());
      }
    }
  }
}

// The exported buffered kernels of the SSE levels alone, also with taps the
// band workers keep from the 16-bit kernels: heads of every length, groups
// and tails.
template <class T>
void kernels_saturate() {
  for (int lv = 0; lv < 3; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (const Extreme& e : extremes()) {
        if (e.sign < 0 && !std::is_signed_v<T>) continue;
        const int k = int(e.taps.size());
        for (int w : {16, 21, 37})
          for (int offset : {0, 2, 4, 6, 1, 5}) {
            const int ch = kCh[lay], h = 3;
            if ((offset & 1) && sizeof(T) == 2 && ch < 4) continue;  // refused, tested elsewhere
            Source<T> src(w, h, ch, k - 1, 0, offset, 2 * int(sizeof(T)));
            src.fill([&](int64_t x, int y, int c) { return extreme_sample<T>(x, y, c, e); });
            GuardedImage<T> dst(w * ch, h, 4, 1);
            alignas(16) float slice[4 * 16];
            const T* F = reinterpret_cast<const T*>(src.at(-(k - 1), 0, 0));
            ASSERT_EQ(Members<T>::kernel(lv, lay)(F, src.step(), dst.data(), dst.step(), w, h,
                                                  e.taps.data() + (k - 1), k, slice),
                      1);
            const T want = wanted<T>(e.want, lv, true, false);
            for (int y = 0; y < h; ++y)
              for (int s = 0; s < w * ch; ++s) {
                if (s % ch >= kComputed[lay]) continue;
                ASSERT_EQ(double(rd<T>(dst.row(y) + s)), double(want))
                    << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay]
                    << " " << e.what << " w " << w << " offset " << offset << " row " << y
                    << " sample " << s;
              }
            ASSERT_TRUE(dst.guards_intact());
          }
      }
  }
}

TEST(FilterRowIntExtremes, ExportedKernelsSaturate8u) { kernels_saturate<Vxa8u>(); }
TEST(FilterRowIntExtremes, ExportedKernelsSaturate16u) { kernels_saturate<Vxa16u>(); }
TEST(FilterRowIntExtremes, ExportedKernelsSaturate16s) { kernels_saturate<Vxa16s>(); }

// In-range sums are untouched by the saturation: sums just below the top
// and just above the bottom, halves among them, still round to even.
template <class T>
void near_the_bounds() {
  const double top = kMax<T>, bottom = kMin<T>;
  struct Case {
    double c, t;
  };
  // {sample, middle tap}: products just inside either bound.
  const std::vector<Case> cases = {
      {1, top - 0.5}, {1, top - 1.5}, {1, top + 0.25}, {1, top + 0.5}, {1, bottom + 0.5},
      {1, bottom + 1.5}, {1, bottom - 0.5}, {3, (top - 0.5) / 3}, {2, bottom / 2 + 0.25},
  };
  for (int lv = 0; lv < 4; ++lv) {
    if (!level_supported(kLevels[lv].id)) continue;
    for (int lay = 0; lay < 4; ++lay)
      for (const Case& cs : cases)
        for (int w : {7, 16, 40}) {
          const int ch = kCh[lay];
          Source<T> src(w, 2, ch, 1, 1, 2);
          src.fill([&](int64_t, int, int) { return T(cs.c); });
          const std::vector<float> K{0.0f, float(cs.t), 0.0f};
          GuardedImage<T> dst(w * ch, 2, 2, 1);
          ASSERT_EQ(Members<T>::entry(lv, lay)(src.region(), src.step(), dst.data(), dst.step(),
                                               VxaiSize{w, 2}, K.data(), 3, 1),
                    vxaStsNoErr);
          const double s = double(float(cs.c) * K[1]);
          const T want = lv == 3 && w >= 8 ? round_away<T>(s) : round_even<T>(s);
          for (int y = 0; y < 2; ++y)
            for (int i = 0; i < w * ch; ++i)
              if (i % ch < kComputed[lay])
                ASSERT_EQ(double(rd<T>(dst.row(y) + i)), double(want))
                    << Members<T>::name << " " << kLevels[lv].name << " " << kLayoutName[lay]
                    << " sum " << s << " w " << w;
          ASSERT_TRUE(dst.guards_intact());
        }
  }
}

TEST(FilterRowIntExtremes, SumsNearTheBoundsStillRound) {
  near_the_bounds<Vxa8u>();
  near_the_bounds<Vxa16u>();
  near_the_bounds<Vxa16s>();
}

}  // namespace
