// Square (3x3, 5x5) and cross median kernels called directly at each level:
// every result against a window sort, every width of the short paths at every
// destination alignment, sources whose first or last window byte borders an
// inaccessible page, steps of either parity (and negative steps for the 8u
// and 16s crosses), the fourth channel of C4R, and nothing written outside
// the region.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/median_square_ref.h"

namespace {

using namespace vxatest;
using namespace vxatest::msq;

bool level_supported(int id) {
  for (const Level& l : supported_levels())
    if (l.id == id) return true;
  return false;
}

// Source values: 0 full range, 1 a few values with the type's extremes and
// the values either side of the 16u sign bit (many ties), 2 two values.
template <class T>
T pick(std::mt19937& g, int kind) {
  using L = std::numeric_limits<T>;
  if (kind == 0) return T(g());
  if (kind == 2) return (g() & 1) ? L::max() : L::min();
  const int64_t vals[] = {int64_t(L::min()), int64_t(L::min()) + 1, -1, 0, 1, 127, 128, 0x7FFF, 0x8000, 0x8001,
                          int64_t(L::max())};
  for (;;) {
    const int64_t v = vals[g() % 11];
    if (v >= int64_t(L::min()) && v <= int64_t(L::max())) return T(v);
  }
}

struct Case {
  int width, height, srcStep, dstExtra;
  bool atEnd;
  int lead, kind;
  std::vector<int> dstOffsets;
};

// Runs member m at every supported level on one source for each destination
// offset of the case; compares all elements with the window sort.
template <class T>
void check_case(const Member<T>& m, const Case& c, uint32_t seed) {
  const int k = m.channels, r = m.radius, elems = c.width * k;
  FramedSource<T> src(c.width, c.height, k, r, c.srcStep, c.atEnd, c.lead);
  std::mt19937 g(seed);
  src.fill([&](int, int, int) { return pick<T>(g, c.kind); });
  const int dstStep = elems * int(sizeof(T)) + c.dstExtra;
  std::vector<T> want;
  for (int off : c.dstOffsets) {
    GuardedDst<T> dst(elems, c.height, dstStep, off);
    if (want.empty()) {
      Member<T> plain = m;
      plain.keepAlpha = false;
      want = reference(src, dst, c.width, c.height, plain);
    }
    for (int li = 0; li < 4; ++li) {
      if (!m.at[li] || !level_supported(kLevelIds[li])) continue;
      dst.reset();
      m.at[li](src.centre(), src.step(), dst.data(), dst.step(), c.width, c.height);
      SCOPED_TRACE(testing::Message() << m.name << " level " << kLevelIds[li] << " width " << c.width << " height "
                                      << c.height << " srcStep " << c.srcStep << " dst offset " << off);
      ASSERT_EQ(dst.outside_change(), -1) << "written outside the region";
      for (int y = 0; y < c.height; ++y)
        for (int i = 0; i < elems; ++i) {
          const T e = (m.keepAlpha && i % 4 == 3) ? dst.before(i, y) : want[size_t(y) * elems + i];
          ASSERT_EQ(int64_t(dst.get(i, y)), int64_t(e)) << "element " << i << " row " << y;
        }
    }
  }
}

template <class T>
void widths_and_alignments() {
  std::vector<int> all16(16);
  for (int i = 0; i < 16; ++i) all16[i] = i;
  uint32_t seed = 1;
  for (const Member<T>& m : members<T>()) {
    const int k = m.channels, r = m.radius;
    std::vector<int> widths;
    for (int w = 1; w <= (m.cross ? 72 : 40); ++w) widths.push_back(w);
    if (!m.cross)
      for (int w = 63; w <= 65; ++w) widths.push_back(w);
    const bool negOk = m.cross && !std::is_same_v<T, Vxa16u>;
    for (int w : widths) {
      const int rowBytes = (w + 2 * r) * k * int(sizeof(T));
      Case c;
      c.width = w;
      c.height = 1 + w % 3;  // height 1 reads exactly the window rows of one output row
      // Steps that are multiples of 16 and steps that are not (odd ones too).
      c.srcStep = (w % 2) ? rowBytes + (w % 4 == 1 ? 1 : 5) : (rowBytes + 15) / 16 * 16;
      if (negOk && w % 3 == 1) c.srcStep = -c.srcStep;
      c.dstExtra = (w % 2) ? 3 : 16;
      c.atEnd = (w % 2) == 0;
      c.lead = w % 5;
      c.kind = w % 3;
      c.dstOffsets = all16;
      check_case(m, c, seed++);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(MedianSquareKernels, Widths8u) { widths_and_alignments<Vxa8u>(); }
TEST(MedianSquareKernels, Widths16s) { widths_and_alignments<Vxa16s>(); }
TEST(MedianSquareKernels, Widths16u) { widths_and_alignments<Vxa16u>(); }

// Wide and tall regions: the main loops over many blocks and rows, with the
// source bordering a page on one side and then the other.
template <class T>
void large_regions() {
  uint32_t seed = 100;
  for (const Member<T>& m : members<T>())
    for (int pass = 0; pass < 2; ++pass) {
      Case c;
      c.width = pass ? 389 : 250;
      c.height = pass ? 9 : 13;
      const int rowBytes = (c.width + 2 * m.radius) * m.channels * int(sizeof(T));
      c.srcStep = pass ? rowBytes + 7 : (rowBytes + 63) / 64 * 64;
      if (m.cross && !std::is_same_v<T, Vxa16u> && pass) c.srcStep = -c.srcStep;
      c.dstExtra = pass ? 2 : 32;
      c.atEnd = pass == 0;
      c.lead = pass ? 3 : 0;
      c.kind = pass ? 1 : 0;
      c.dstOffsets = {0, 1, 6, 8};
      check_case(m, c, seed++);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(MedianSquareKernels, Large8u) { large_regions<Vxa8u>(); }
TEST(MedianSquareKernels, Large16s) { large_regions<Vxa16s>(); }
TEST(MedianSquareKernels, Large16u) { large_regions<Vxa16u>(); }

// A region of 0 in a frame of 65535: the frame takes part in the edge
// medians, and only pixels whose window holds a majority of frame samples
// turn to 65535.
TEST(MedianSquareKernels, FrameOf65535AroundZeros) {
  for (const Member<Vxa16u>& m : members<Vxa16u>()) {
    const int W = 7, H = 6, k = m.channels, r = m.radius;
    FramedSource<Vxa16u> src(W, H, k, r, (W + 2 * r) * k * 2, true);
    src.fill([&](int x, int y, int) {
      return Vxa16u(x < r || y < r || x >= W + r || y >= H + r ? 65535 : 0);
    });
    for (int li = 0; li < 4; ++li) {
      if (!m.at[li] || !level_supported(kLevelIds[li])) continue;
      GuardedDst<Vxa16u> dst(W * k, H, W * k * 2, 0);
      m.at[li](src.centre(), src.step(), dst.data(), dst.step(), W, H);
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
          const int ex = std::min(x, W - 1 - x), ey = std::min(y, H - 1 - y);
          // A cross never holds a majority of frame samples (at most 2 of 5
          // or 4 of 9); a square does at its corners (5 of 9), and for 5x5
          // also beside them (13 of 25).
          const bool high = !m.cross && (r == 1 ? (ex == 0 && ey == 0) : (ex + ey <= 1));
          for (int c = 0; c < k; ++c) {
            const Vxa16u want = (m.keepAlpha && c == 3) ? dst.before(x * k + c, y) : Vxa16u(high ? 65535 : 0);
            ASSERT_EQ(dst.get(x * k + c, y), want) << m.name << " level " << kLevelIds[li] << " pixel " << x << ","
                                                   << y << " channel " << c;
          }
        }
    }
  }
}

// Pixels off the cross never reach its result: changing every diagonal
// neighbour leaves the output as it was.
TEST(MedianSquareKernels, CrossIgnoresOffAxisPixels) {
  for (const Member<Vxa8u>& m : members<Vxa8u>()) {
    if (!m.cross) continue;
    const int W = 19, H = 4, k = m.channels, r = m.radius;
    FramedSource<Vxa8u> src(W, H, k, r, (W + 2 * r) * k, false);
    std::mt19937 g(5);
    src.fill([&](int, int, int) { return Vxa8u(g()); });
    GuardedDst<Vxa8u> a(W * k, H, W * k, 0), b(W * k, H, W * k, 0);
    m.at[3](src.centre(), src.step(), a.data(), a.step(), 1, 1);
    // Only pixel (0, 0) is computed; change its off-axis neighbours.
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (dx && dy)
          for (int c = 0; c < k; ++c) src.set(r + dx, r + dy, c, Vxa8u(src.get(r + dx, r + dy, c) ^ 0x5A));
    m.at[3](src.centre(), src.step(), b.data(), b.step(), 1, 1);
    for (int c = 0; c < k; ++c) EXPECT_EQ(a.get(c, 0), b.get(c, 0)) << m.name;
  }
}

}  // namespace
