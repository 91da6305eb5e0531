// Median filters of 8u, 16s and 16u images: the public functions at every
// level and the level bodies called directly, against a sort of every
// window, on sources that end at the last byte a window touches; anchors,
// odd addresses and steps; the general medians with several channels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/median_ref.h"
#include "vxakit/median.h"

namespace {

using vxatest::GuardedImage;
using vxatest::WindowSource;

// Value ranges: a handful of values (ties everywhere), the two extremes only,
// or the whole type.
enum class Range { Ties, Extremes, Full };

template <class T>
T pick(std::mt19937& g, Range r) {
  using L = std::numeric_limits<T>;
  switch (r) {
    case Range::Ties: {
      // Four neighbouring values, across a high-byte boundary for 16 bits.
      const int base = sizeof(T) == 1 ? 0 : std::is_signed_v<T> ? -2 : 254;
      return T(base + int(g() % 4));
    }
    case Range::Extremes: return (g() & 1) ? L::max() : L::min();
    default: return T(g());
  }
}

template <class T>
T read_at(const GuardedImage<T>& img, int x, int y) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(img.row(y)) + size_t(x) * sizeof(T), sizeof(T));
  return v;
}

struct Case {
  int width, height;
  VxaiSize mask;
  VxaiPoint anchor;
  int srcExtra = 0, lead = 0, dstExtra = 0, dstOffset = 0;
  Range range = Range::Full;
};

// One call against the sorted windows; the destination outside the region
// must keep its guard bytes.
template <class T>
void check_case(vxatest::MedianFn<T> fn, const Case& c, std::mt19937& g) {
  SCOPED_TRACE(testing::Message() << "region " << c.width << "x" << c.height << " mask " << c.mask.width << "x"
                                  << c.mask.height << " anchor (" << c.anchor.x << "," << c.anchor.y << ") lead "
                                  << c.lead << " src extra " << c.srcExtra << " dst offset " << c.dstOffset);
  const int cols = c.width + c.mask.width - 1, rows = c.height + c.mask.height - 1;
  WindowSource<T> src(cols, rows, cols * int(sizeof(T)) + c.srcExtra, c.lead);
  src.fill([&] { return pick<T>(g, c.range); });
  const std::vector<T> want = vxatest::sort_median(src, c.width, c.height, c.mask);
  GuardedImage<T> dst(c.width, c.height, c.dstExtra, c.dstOffset);
  const VxaStatus st = fn(src.at(c.anchor.x, c.anchor.y), src.step(), dst.data(), dst.step(),
                          {c.width, c.height}, c.mask, c.anchor);
  ASSERT_EQ(st, vxaStsNoErr);
  int bad = 0;
  for (int y = 0; y < c.height && bad < 5; ++y)
    for (int x = 0; x < c.width && bad < 5; ++x) {
      const T got = read_at(dst, x, y), exp = want[size_t(y) * c.width + x];
      if (got != exp) {
        ++bad;
        ADD_FAILURE() << "pixel (" << x << "," << y << "): got " << +got << ", want " << +exp;
      }
    }
  EXPECT_TRUE(dst.guards_intact());
}

// body(fn) with the public function at every level, then each level body.
template <class T, class Body>
void each_entry(Body&& body) {
  const auto m = vxatest::median_members<T>();
  vxatest::for_each_level([&](const vxatest::Level&) { body(m.pub); });
  for (const vxatest::Level& l : vxatest::supported_levels())
    for (size_t i = 0; i < m.members.size(); ++i)
      if (m.levelIds[i] == l.id) {
        SCOPED_TRACE(testing::Message() << "member " << l.prefix);
        body(m.members[i]);
      }
}

template <class T>
class MedianInteger : public ::testing::Test {};
using IntegerTypes = ::testing::Types<Vxa8u, Vxa16s, Vxa16u>;
TYPED_TEST_SUITE(MedianInteger, IntegerTypes);

TYPED_TEST(MedianInteger, EveryOddMaskUpTo9x9) {
  using T = TypeParam;
  std::mt19937 g(17);
  const int sides[] = {1, 3, 5, 7, 9};
  const Range ranges[] = {Range::Ties, Range::Extremes, Range::Full};
  const std::array<std::array<int, 2>, 4> regions = {{{1, 1}, {1, 4}, {7, 1}, {23, 6}}};
  each_entry<T>([&](vxatest::MedianFn<T> fn) {
    int n = 0;
    for (int mw : sides)
      for (int mh : sides)
        for (const auto& r : regions) {
          Case c{r[0], r[1], {mw, mh}, {mw / 2, mh / 2}};
          c.range = ranges[n++ % 3];
          check_case<T>(fn, c, g);
        }
  });
}

TYPED_TEST(MedianInteger, LongThinMasks) {
  using T = TypeParam;
  std::mt19937 g(23);
  const std::array<VxaiSize, 15> masks = {{{1, 7},
                                           {7, 1},
                                           {1, 15},
                                           {15, 1},
                                           {1, 31},
                                           {31, 1},
                                           {3, 21},
                                           {25, 3},
                                           {15, 17},
                                           {17, 15},
                                           {5, 31},
                                           {3, 33},
                                           {223, 3},
                                           {227, 1},
                                           {221, 17}}};
  each_entry<T>([&](vxatest::MedianFn<T> fn) {
    int n = 0;
    for (VxaiSize m : masks) {
      Case c{37, 5, m, {m.width - 1, 0}};
      c.range = n++ % 2 ? Range::Ties : Range::Full;
      check_case<T>(fn, c, g);
    }
  });
}

// Every anchor of every mask up to 9x9: the window moves with the anchor.
TYPED_TEST(MedianInteger, AnchorsAtEveryPosition) {
  using T = TypeParam;
  std::mt19937 g(29);
  const int sides[] = {1, 3, 5, 7, 9};
  vxatest::for_each_level([&](const vxatest::Level&) {
    for (int mw : sides)
      for (int mh : sides)
        for (int ay = 0; ay < mh; ++ay)
          for (int ax = 0; ax < mw; ++ax) {
            Case c{5, 3, {mw, mh}, {ax, ay}};
            c.range = Range::Ties;
            check_case<T>(vxatest::median_members<T>().pub, c, g);
          }
  });
}

// Steps longer than the rows, rows and regions at odd byte addresses, odd
// steps of 16-bit images: the window is placed in whole rows of the step.
TYPED_TEST(MedianInteger, OddAddressesAndSteps) {
  using T = TypeParam;
  std::mt19937 g(31);
  const std::array<VxaiSize, 5> masks = {{{3, 3}, {5, 3}, {1, 7}, {7, 7}, {9, 1}}};
  each_entry<T>([&](vxatest::MedianFn<T> fn) {
    for (VxaiSize m : masks)
      for (int variant = 0; variant < 4; ++variant) {
        Case c{variant == 3 ? 1 : 19, 4, m, {m.width - 1, m.height - 1}};
        c.srcExtra = variant * 5 + 1;
        c.lead = variant & 1 ? 1 : 3;
        c.dstExtra = variant * 3 + 1;
        c.dstOffset = variant & 1;
        check_case<T>(fn, c, g);
      }
  });
}

// A large region over the serial and threaded paths (16-bit) for a few
// masks, against the sort.
TYPED_TEST(MedianInteger, LargeRegions) {
  using T = TypeParam;
  std::mt19937 g(37);
  vxatest::for_each_level([&](const vxatest::Level&) {
    check_case<T>(vxatest::median_members<T>().pub, Case{150, 61, {15, 15}, {7, 7}}, g);
    check_case<T>(vxatest::median_members<T>().pub, Case{301, 40, {3, 5}, {0, 4}, 9, 1, 5, 1, Range::Ties}, g);
  });
}

// ---- known answers --------------------------------------------------------

TEST(MedianKnown, OneColumnTiesAndExtremes) {
  // 1x7: the 4th smallest of the column.
  const std::array<std::array<Vxa8u, 7>, 2> cols = {{{1, 9, 9, 9, 2, 2, 9}, {5, 5, 5, 1, 1, 1, 200}}};
  const Vxa8u want[2] = {9, 5};
  vxatest::for_each_level([&](const vxatest::Level&) {
    for (int k = 0; k < 2; ++k) {
      Vxa8u out = 0;
      ASSERT_EQ(vxaiFilterMedian_8u_C1R(cols[k].data(), 1, &out, 1, {1, 1}, {1, 7}, {0, 0}), vxaStsNoErr);
      EXPECT_EQ(out, want[k]);
    }
    // A 7x7 16s window holding the extremes gives an exact sample.
    std::vector<Vxa16s> win(49, 32767);
    for (int i = 0; i < 25; ++i) win[size_t(i) * 2 % 49] = -32768;
    Vxa16s o16 = 0;
    ASSERT_EQ(vxaiFilterMedian_16s_C1R(win.data() + 24, 14, &o16, 2, {1, 1}, {7, 7}, {3, 3}), vxaStsNoErr);
    EXPECT_EQ(o16, -32768);
  });
}

// 0/255 windows flip their median across the whole range in one slide.
TEST(MedianKnown, MajorityFlipWalksTheWholeRange) {
  const int mw = 5, mh = 3, w = 12;
  std::vector<Vxa8u> src(size_t(w + mw - 1) * mh);
  for (int y = 0; y < mh; ++y)
    for (int x = 0; x < w + mw - 1; ++x) src[size_t(y) * (w + mw - 1) + x] = x < 8 ? 0 : 255;
  vxatest::for_each_level([&](const vxatest::Level&) {
    std::vector<Vxa8u> dst(w, 7);
    ASSERT_EQ(vxaiFilterMedian_8u_C1R(src.data(), w + mw - 1, dst.data(), w, {w, 1}, {mw, mh}, {0, 0}),
              vxaStsNoErr);
    for (int x = 0; x < w; ++x) EXPECT_EQ(dst[x], x + 2 < 8 ? 0 : 255) << x;  // centre column decides
  });
}

// A 1x1 mask copies the region.
TYPED_TEST(MedianInteger, OneByOneCopies) {
  using T = TypeParam;
  std::mt19937 g(41);
  each_entry<T>([&](vxatest::MedianFn<T> fn) { check_case<T>(fn, Case{33, 5, {1, 1}, {0, 0}, 3, 1, 2, 1}, g); });
}

// ---- the general medians called directly, with several channels ----------

template <class T>
using ComFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, VxaiSize, int, int);

template <class T>
std::vector<ComFn<T>> com_members();
template <>
std::vector<ComFn<Vxa8u>> com_members<Vxa8u>() {
  return {&qa_ownvxaiFilterMedianCom_8u, &qc_ownvxaiFilterMedianCom_8u, &qd_ownvxaiFilterMedianCom_8u,
          &qe_ownvxaiFilterMedianCom_8u};
}
template <>
std::vector<ComFn<Vxa16s>> com_members<Vxa16s>() {
  return {&qa_ownvxaiFilterMedianCom_16s, &qc_ownvxaiFilterMedianCom_16s, &qd_ownvxaiFilterMedianCom_16s,
          &qe_ownvxaiFilterMedianCom_16s};
}
template <>
std::vector<ComFn<Vxa16u>> com_members<Vxa16u>() {
  return {&qa_ownvxaiFilterMedianCom_16u, &qc_ownvxaiFilterMedianCom_16u, &qd_ownvxaiFilterMedianCom_16u,
          &qe_ownvxaiFilterMedianCom_16u};
}

// nChannels interleaved channels, each filtered alone; with skipLast the last
// channel of every destination pixel keeps its value.
TYPED_TEST(MedianInteger, GeneralMedianChannels) {
  using T = TypeParam;
  std::mt19937 g(43);
  const std::array<VxaiSize, 4> masks = {{{3, 5}, {1, 7}, {7, 1}, {5, 5}}};
  const int ids[4] = {0, 2, 3, 4};
  const auto supported = vxatest::supported_levels();
  const auto fns = com_members<T>();
  for (size_t li = 0; li < fns.size(); ++li) {
    bool have = false;
    for (const auto& l : supported) have |= l.id == ids[li];
    if (!have) continue;
    for (VxaiSize m : masks)
      for (int nch : {3, 4})
        for (int skip : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "level " << ids[li] << " mask " << m.width << "x" << m.height
                                          << " channels " << nch << " skipLast " << skip);
          const int w = 9, h = 4, cols = (w + m.width - 1) * nch, rows = h + m.height - 1;
          WindowSource<T> src(cols, rows, cols * int(sizeof(T)) + 3, 1);
          src.fill([&] { return pick<T>(g, Range::Full); });
          GuardedImage<T> dst(w * nch, h, 2, 1);
          for (int y = 0; y < h; ++y)
            std::memset(dst.row(y), 0x5C, size_t(w) * nch * sizeof(T));
          ASSERT_EQ(fns[li](src.at(0, 0), src.step(), dst.data(), dst.step(), {w, h}, m, nch, skip), vxaStsNoErr);
          T keep;
          std::memset(&keep, 0x5C, sizeof keep);
          for (int c = 0; c < nch; ++c) {
            WindowSource<T> plane(w + m.width - 1, rows, (w + m.width - 1) * int(sizeof(T)));
            for (int y = 0; y < rows; ++y)
              for (int x = 0; x < w + m.width - 1; ++x) plane.set(x, y, src.get(x * nch + c, y));
            const auto want = vxatest::sort_median(plane, w, h, m);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const T exp = (skip && c == nch - 1) ? keep : want[size_t(y) * w + x];
                ASSERT_EQ(read_at(dst, x * nch + c, y), exp) << "pixel " << x << "," << y << " channel " << c;
              }
          }
          EXPECT_TRUE(dst.guards_intact());
        }
  }
}

// The 16-bit band kernels on one band with a scratch of the caller's.
template <class T>
using KrnFn = void (*)(const T*, int, T*, int, VxaiSize, VxaiSize, int, int, Vxa32s*);

template <class T>
void check_kernels(const std::array<KrnFn<T>, 3>& fns) {
  std::mt19937 g(47);
  const int ids[3] = {2, 3, 4};
  const auto supported = vxatest::supported_levels();
  for (size_t li = 0; li < fns.size(); ++li) {
    bool have = false;
    for (const auto& l : supported) have |= l.id == ids[li];
    if (!have) continue;
    for (VxaiSize m : {VxaiSize{5, 3}, VxaiSize{1, 9}}) {
      const int w = 13, h = 3, cols = w + m.width - 1, rows = h + m.height - 1;
      WindowSource<T> src(cols, rows, cols * int(sizeof(T)) + 1, 1);
      src.fill([&] { return pick<T>(g, Range::Full); });
      std::vector<Vxa32s> scratch(size_t(2) * m.width * m.height);
      GuardedImage<T> dst(w, h, 1, 1);
      fns[li](src.at(0, 0), src.step(), dst.data(), dst.step(), {w, h}, m, 1, 0, scratch.data());
      const auto want = vxatest::sort_median(src, w, h, m);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(read_at(dst, x, y), want[size_t(y) * w + x]);
      EXPECT_TRUE(dst.guards_intact());
    }
  }
}

TEST(MedianKernels16, BandKernelsDirectly) {
  check_kernels<Vxa16s>({&qc_ownvxaiFilterMedianComKrn_16s, &qd_ownvxaiFilterMedianComKrn_16s,
                         &qe_ownvxaiFilterMedianComKrn_16s});
  check_kernels<Vxa16u>({&qc_ownvxaiFilterMedianComKrn_16u, &qd_ownvxaiFilterMedianComKrn_16u,
                         &qe_ownvxaiFilterMedianComKrn_16u});
}

}  // namespace
