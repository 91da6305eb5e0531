// Line median kernels (3x1, 5x1, 1x3, 1x5; one, three and four channels),
// called directly at every level: every width from 1 to 80 at every
// destination alignment against a per-element sort, rows between
// inaccessible pages (nothing read beyond the window border, nothing written
// beyond the region), channel isolation, and known ties and extremes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/median_line.h"

namespace {

using namespace vxatest::mline;

template <class T>
class MedianLineKernels : public ::testing::Test {};
using LineTypes = ::testing::Types<Vxa8u, Vxa16s, Vxa16u>;
TYPED_TEST_SUITE(MedianLineKernels, LineTypes);

// Indices into Kernel::members of the levels this processor runs.
std::vector<int> runnable() {
  std::vector<int> out;
  for (const auto& l : vxatest::supported_levels())
    for (size_t i = 0; i < kLineLevelIds.size(); ++i)
      if (kLineLevelIds[i] == l.id) out.push_back(int(i));
  return out;
}
const char* prefix_of(int member) {
  static const char* const p[] = {"qa", "qc", "qd", "qe"};
  return p[member];
}

// The first byte at which two buffers differ, or -1.
ptrdiff_t first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  const auto m = std::mismatch(a.begin(), a.end(), b.begin());
  return m.first == a.end() ? -1 : m.first - a.begin();
}

// Source rows that end with the last byte any window reads (a sanitizer sees
// a read beyond it), `sOff` bytes into their block; destination region
// `dOff` bytes into a block of random bytes, so that a write outside the
// region or into a kept channel 4 changes it. Odd offsets and steps reach
// the 16-bit kernels at odd addresses.
TYPED_TEST(MedianLineKernels, EveryWidthAndAlignment) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  std::mt19937 g(11);
  const auto members = runnable();
  for (const auto& k : kernels<T>()) {
    SCOPED_TRACE(k.name);
    const int r = k.taps / 2, h = 2;
    int failures = 0;
    for (int w = 1; w <= 80 && failures < 3; ++w)
      for (int dOff = 0; dOff < 16 && failures < 3; ++dOff) {
        const int sOff = (dOff * 5 + w * 3) % 16;
        const int64_t dRow = int64_t(w) * k.ch * es;
        const int64_t sRow = k.vertical ? dRow : int64_t(w + 2 * r) * k.ch * es;
        const int srows = k.vertical ? h + 2 * r : h;
        const int srcStep = int(sRow) + (w + dOff) % 7, dstStep = int(dRow) + dOff % 5;
        std::vector<uint8_t> src(size_t(sOff + int64_t(srcStep) * (srows - 1) + sRow));
        for (int y = 0; y < srows; ++y)
          for (int64_t i = 0; i < sRow; i += es) st<T>(src.data() + sOff + int64_t(y) * srcStep + i, pick<T>(g));
        const uint8_t* centre = src.data() + sOff + (k.vertical ? int64_t(r) * srcStep : int64_t(r) * k.ch * es);
        std::vector<uint8_t> before(size_t(32 + dOff + int64_t(dstStep) * (h - 1) + dRow + 32));
        for (auto& b : before) b = uint8_t(g());
        std::vector<uint8_t> want = before;
        expect_line<T>(k, centre, srcStep, want.data() + 32 + dOff, dstStep, w, h);
        for (int m : members) {
          std::vector<uint8_t> got = before;
          k.members[size_t(m)](reinterpret_cast<const T*>(centre), srcStep,
                               reinterpret_cast<T*>(got.data() + 32 + dOff), dstStep, w, h);
          const ptrdiff_t at = first_difference(got, want);
          if (at >= 0) {
            ADD_FAILURE() << prefix_of(m) << " width " << w << " dst offset " << dOff << " src offset " << sOff
                          << ": byte " << (at - 32 - dOff) << " of the region";
            ++failures;
          }
        }
      }
  }
}

// Every row of the source holds exactly the bytes its windows read, and
// every destination row exactly its region, each between inaccessible
// pages: once at the start of the pages (a read before the left border or
// the first tap row faults) and once at their end (a read after the right
// border faults). A C4R kernel reads its destination too.
TYPED_TEST(MedianLineKernels, RowsBetweenInaccessiblePages) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  std::mt19937 g(13);
  const auto members = runnable();
  for (const auto& k : kernels<T>()) {
    SCOPED_TRACE(k.name);
    const int r = k.taps / 2, h = 3;
    for (int w = 1; w <= 80; ++w)
      for (bool endAtPage : {false, true}) {
        const int64_t dRow = int64_t(w) * k.ch * es;
        const int64_t sRow = k.vertical ? dRow : int64_t(w + 2 * r) * k.ch * es;
        PagedRows src(k.vertical ? h + 2 * r : h, sRow, endAtPage), dst(h, dRow, endAtPage);
        for (int y = 0; y < src.rows(); ++y)
          for (int64_t i = 0; i < sRow; i += es) st<T>(src.row(y) + i, pick<T>(g));
        const uint8_t* centre = k.vertical ? src.row(r) : src.row(0) + int64_t(r) * k.ch * es;
        // The destination rows, packed, before and as expected after.
        std::vector<uint8_t> before(size_t(dRow * h));
        for (auto& b : before) b = uint8_t(g());
        std::vector<uint8_t> want = before;
        expect_line<T>(k, centre, src.step(), want.data(), dRow, w, h);
        for (int m : members) {
          for (int y = 0; y < h; ++y) std::memcpy(dst.row(y), before.data() + dRow * y, size_t(dRow));
          k.members[size_t(m)](reinterpret_cast<const T*>(centre), src.step(), reinterpret_cast<T*>(dst.row(0)),
                               dst.step(), w, h);
          for (int y = 0; y < h; ++y)
            ASSERT_EQ(std::memcmp(dst.row(y), want.data() + dRow * y, size_t(dRow)), 0)
                << prefix_of(m) << " width " << w << (endAtPage ? " ending at" : " starting at") << " a page, row "
                << y;
        }
      }
  }
}

// A plateau in one channel of a flat image changes that channel of the
// result and no other; a kept channel 4 changes nowhere.
TYPED_TEST(MedianLineKernels, ChannelsNeverMix) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  const auto members = runnable();
  for (const auto& k : kernels<T>()) {
    if (k.ch == 1) continue;
    SCOPED_TRACE(k.name);
    const int r = k.taps / 2, w = 21, h = 7;
    const int sw = k.vertical ? w : w + 2 * r, sh = k.vertical ? h + 2 * r : h;
    const int64_t srcStep = int64_t(sw) * k.ch * es, dstStep = int64_t(w) * k.ch * es;
    for (int c = 0; c < k.ch; ++c) {
      std::vector<uint8_t> src(size_t(srcStep * sh));
      for (int64_t i = 0; i < srcStep * sh; i += es) st<T>(src.data() + i, T(50));
      // Enough equal neighbours for the median to follow: taps / 2 + 1 of
      // them around source pixel 9 of row 3, or around row 3 in column 9.
      for (int t = -r; t <= 0; ++t) {
        const int x = k.vertical ? 9 : 9 + r + t, y = k.vertical ? 3 + r + t : 3;
        st<T>(src.data() + y * srcStep + (int64_t(x) * k.ch + c) * es, T(120));
      }
      const uint8_t* centre = src.data() + (k.vertical ? r * srcStep : int64_t(r) * k.ch * es);
      T keptValue;
      std::memset(&keptValue, 0x3C, es);
      for (int m : members) {
        std::vector<uint8_t> dst(size_t(dstStep * h), 0x3C);
        k.members[size_t(m)](reinterpret_cast<const T*>(centre), int(srcStep), reinterpret_cast<T*>(dst.data()),
                             int(dstStep), w, h);
        int changed = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            for (int e = 0; e < k.ch; ++e) {
              const T v = ld<T>(dst.data() + y * dstStep + (int64_t(x) * k.ch + e) * es);
              const bool kept = k.keepFourth && e == 3;
              const T flat = kept ? keptValue : T(50);
              if (v != flat) {
                ++changed;
                EXPECT_EQ(e, c) << prefix_of(m) << " pixel " << x << " row " << y;
              }
            }
        if (k.keepFourth && c == 3)
          EXPECT_EQ(changed, 0) << prefix_of(m);
        else
          EXPECT_GT(changed, 0) << prefix_of(m) << " channel " << c;
      }
    }
  }
}

// Windows with ties and with the ends of each type, through the one-channel
// kernels of both directions (types: bit 0 8u, bit 1 16s, bit 2 16u).
struct Known {
  int taps;
  int v[5];
  int want;
  int types;
};
const Known kKnown[] = {
    {3, {7, 7, 200}, 7, 7},
    {3, {200, 7, 7}, 7, 7},
    {3, {7, 200, 200}, 200, 7},
    {3, {0, 255, 128}, 128, 7},
    {3, {-32768, 32767, -1}, -1, 2},
    {3, {-1, 0, 32767}, 0, 2},
    {3, {65535, 0, 32768}, 32768, 4},
    {3, {1, 65535, 32768}, 32768, 4},
    {3, {0x7FFF, 0x8000, 0xFFFF}, 0x8000, 4},
    {3, {0xFFFF, 0x0000, 0x7FFF}, 0x7FFF, 4},
    {5, {5, 5, 1, 9, 5}, 5, 7},
    {5, {1, 9, 9, 2, 3}, 3, 7},
    {5, {5, 1, 4, 2, 3}, 3, 7},
    {5, {9, 9, 1, 1, 5}, 5, 7},
    {5, {1, 1, 9, 9, 5}, 5, 7},
    {5, {200, 3, 200, 7, 255}, 200, 5},
    {5, {-32768, 32767, -1, 0, 1}, 0, 2},
    {5, {65535, 0, 32768, 32767, 1}, 32767, 4},
};

TYPED_TEST(MedianLineKernels, KnownTiesAndExtremes) {
  using T = TypeParam;
  const int bit = sizeof(T) == 1 ? 1 : std::is_signed_v<T> ? 2 : 4;
  const auto members = runnable();
  for (const auto& k : kernels<T>()) {
    if (k.ch != 1) continue;
    for (const Known& c : kKnown) {
      if (c.taps != k.taps || !(c.types & bit)) continue;
      // One destination element; the window runs along the row or down the
      // column through it.
      T src[5];
      for (int i = 0; i < c.taps; ++i) src[i] = T(c.v[i]);
      const int r = c.taps / 2, step = k.vertical ? int(sizeof(T)) : 64;
      for (int m : members) {
        T out = T(3);
        k.members[size_t(m)](src + r, step, &out, 64, 1, 1);
        EXPECT_EQ(int(out), int(T(c.want))) << k.name << " " << prefix_of(m) << " first value " << c.v[0];
      }
    }
  }
}

}  // namespace
