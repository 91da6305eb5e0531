// Median filters: the argument checks and their order, allocation failures
// through the replaceable allocator, scratch counts beyond the allocator's
// limit, and the 16-bit threaded path (its work-estimate boundary, the size
// of its scratch and results that do not depend on the thread count).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/median_ref.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

namespace {

using vxatest::GuardedImage;
using vxatest::WindowSource;

struct CheckRow {
  const char* what;
  bool nullSrc, nullDst;
  VxaiSize roi;
  int srcStep, dstStep;
  VxaiSize mask;
  VxaiPoint anchor;
  VxaStatus want;
};

// Pointers, then region, then steps, then mask, then anchor.
const CheckRow kChecks[] = {
    {"null src", true, false, {4, 4}, 64, 64, {3, 3}, {1, 1}, vxaStsNullPtrErr},
    {"null dst", false, true, {4, 4}, 64, 64, {3, 3}, {1, 1}, vxaStsNullPtrErr},
    {"null dst, empty region, even mask", false, true, {0, 4}, 64, 64, {2, 2}, {1, 1}, vxaStsNullPtrErr},
    {"zero width", false, false, {0, 4}, 64, 64, {3, 3}, {1, 1}, vxaStsSizeErr},
    {"negative height", false, false, {4, -1}, 64, 64, {3, 3}, {1, 1}, vxaStsSizeErr},
    {"empty region, zero step", false, false, {4, 0}, 0, 64, {3, 3}, {1, 1}, vxaStsSizeErr},
    {"zero src step", false, false, {4, 4}, 0, 64, {3, 3}, {1, 1}, vxaStsStepErr},
    {"negative dst step", false, false, {4, 4}, 64, -64, {3, 3}, {1, 1}, vxaStsStepErr},
    {"zero step, even mask", false, false, {4, 4}, 0, 64, {4, 4}, {1, 1}, vxaStsStepErr},
    {"2x3 mask", false, false, {4, 4}, 64, 64, {2, 3}, {0, 0}, vxaStsMaskSizeErr},
    {"3x2 mask", false, false, {4, 4}, 64, 64, {3, 2}, {0, 0}, vxaStsMaskSizeErr},
    {"4x4 mask", false, false, {4, 4}, 64, 64, {4, 4}, {0, 0}, vxaStsMaskSizeErr},
    {"0x3 mask", false, false, {4, 4}, 64, 64, {0, 3}, {0, 0}, vxaStsMaskSizeErr},
    {"3x0 mask", false, false, {4, 4}, 64, 64, {3, 0}, {0, 0}, vxaStsMaskSizeErr},
    {"-3x3 mask", false, false, {4, 4}, 64, 64, {-3, 3}, {0, 0}, vxaStsMaskSizeErr},
    {"even mask, anchor outside", false, false, {4, 4}, 64, 64, {2, 2}, {5, 5}, vxaStsMaskSizeErr},
    {"anchor (3, 1)", false, false, {4, 4}, 64, 64, {3, 3}, {3, 1}, vxaStsAnchorErr},
    {"anchor (-1, 1)", false, false, {4, 4}, 64, 64, {3, 3}, {-1, 1}, vxaStsAnchorErr},
    {"anchor (1, 3)", false, false, {4, 4}, 64, 64, {3, 3}, {1, 3}, vxaStsAnchorErr},
    {"anchor (1, -1)", false, false, {4, 4}, 64, 64, {3, 3}, {1, -1}, vxaStsAnchorErr},
    {"1x1 anchor (0, 1)", false, false, {4, 4}, 64, 64, {1, 1}, {0, 1}, vxaStsAnchorErr},
    {"anchor (2, 2) accepted", false, false, {4, 4}, 64, 64, {3, 3}, {2, 2}, vxaStsNoErr},
    {"short steps accepted", false, false, {4, 4}, 1, 1, {1, 1}, {0, 0}, vxaStsNoErr},
};

template <class T>
void check_table() {
  const auto m = vxatest::median_members<T>();
  std::vector<vxatest::MedianFn<T>> fns = {m.pub};
  for (const auto& l : vxatest::supported_levels())
    for (size_t i = 0; i < m.members.size(); ++i)
      if (m.levelIds[i] == l.id) fns.push_back(m.members[i]);
  // A source that holds every window the accepted rows describe.
  std::vector<uint8_t> srcBytes(64 * 12, 7);
  const T* src = reinterpret_cast<const T*>(srcBytes.data() + 64 * 4 + 16);
  vxatest::for_each_level([&](const vxatest::Level&) {
    for (auto fn : fns)
      for (const CheckRow& r : kChecks) {
        SCOPED_TRACE(r.what);
        GuardedImage<T> dst(8, 8, 64 - 8 * int(sizeof(T)));
        const auto before = dst.snapshot();
        const VxaStatus st = fn(r.nullSrc ? nullptr : src, r.srcStep, r.nullDst ? nullptr : dst.data(),
                                r.dstStep, r.roi, r.mask, r.anchor);
        EXPECT_EQ(st, r.want);
        if (st != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before));
      }
  });
}

TEST(MedianChecks, OrderAndNothingWritten) {
  check_table<Vxa8u>();
  check_table<Vxa16s>();
  check_table<Vxa16u>();
  check_table<Vxa32f>();
}

// ---- the replaceable allocator -------------------------------------------

struct AllocControl {
  static inline std::vector<size_t> requests;
  static inline bool fail = false;
  static void* malloc_(size_t n) {
    requests.push_back(n);
    return fail ? nullptr : std::malloc(n);
  }
};

class MedianAlloc : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = i_malloc;
    i_malloc = AllocControl::malloc_;
    AllocControl::requests.clear();
    AllocControl::fail = false;
  }
  void TearDown() override { i_malloc = saved; }
  void* (*saved)(size_t) = nullptr;
};

// Masks whose route allocates fail with -9 and write nothing; the 8u
// histogram median never allocates.
template <class T>
void alloc_case(VxaiSize mask, VxaStatus want) {
  SCOPED_TRACE(testing::Message() << "mask " << mask.width << "x" << mask.height << " element " << sizeof(T));
  const int w = 40, h = 30;
  WindowSource<T> src(w + mask.width - 1, h + mask.height - 1, (w + mask.width - 1) * int(sizeof(T)));
  std::mt19937 g(3);
  src.fill([&] { return T(g() % 200); });
  const auto m = vxatest::median_members<T>();
  vxatest::MedianThreads restore(4);
  vxatest::for_each_level([&](const vxatest::Level&) {
    vxaSetNumThreads(4);  // the threaded path fails the same way
    std::vector<vxatest::MedianFn<T>> fns = {m.pub};
    for (const auto& l : vxatest::supported_levels())
      for (size_t i = 0; i < m.members.size(); ++i)
        if (m.levelIds[i] == l.id) fns.push_back(m.members[i]);
    for (auto fn : fns) {
      GuardedImage<T> dst(w, h);
      const auto before = dst.snapshot();
      AllocControl::fail = true;
      const VxaStatus st = fn(src.at(mask.width / 2, mask.height / 2), src.step(), dst.data(), dst.step(), {w, h},
                              mask, {mask.width / 2, mask.height / 2});
      AllocControl::fail = false;
      EXPECT_EQ(st, want);
      if (want != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before));
    }
  });
}

TEST_F(MedianAlloc, FailureReturnsMemAllocErrWithNothingWritten) {
  alloc_case<Vxa8u>({1, 7}, vxaStsMemAllocErr);
  alloc_case<Vxa8u>({3, 5}, vxaStsNoErr);
  alloc_case<Vxa8u>({1, 1}, vxaStsNoErr);
  alloc_case<Vxa16s>({3, 5}, vxaStsMemAllocErr);
  alloc_case<Vxa16s>({1, 7}, vxaStsMemAllocErr);
  alloc_case<Vxa16u>({7, 7}, vxaStsMemAllocErr);
  alloc_case<Vxa16u>({3, 3}, vxaStsNoErr);  // the square kernel allocates nothing
  alloc_case<Vxa32f>({7, 7}, vxaStsMemAllocErr);
  alloc_case<Vxa32f>({1, 1}, vxaStsMemAllocErr);
  alloc_case<Vxa32f>({3, 3}, vxaStsNoErr);
  alloc_case<Vxa32f>({1, 5}, vxaStsNoErr);
}

// Scratch counts the allocator cannot take are -9 before anything is read
// or written: the source here is far smaller than such masks would need.
TEST_F(MedianAlloc, ScratchBeyondTheAllocatorLimit) {
  std::vector<uint8_t> tiny(64, 1);
  vxatest::MedianThreads restore(4);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    vxaSetNumThreads(4);
    GuardedImage<Vxa16s> d16(4, 4);
    GuardedImage<Vxa32f> d32(4, 4);
    const auto b16 = d16.snapshot();
    const auto b32 = d32.snapshot();
    // 2 x 32769^2 ints do not fit a signed 32-bit count.
    EXPECT_EQ(vxaiFilterMedian_16s_C1R(reinterpret_cast<const Vxa16s*>(tiny.data()), 64, d16.data(), d16.step(),
                                       {1, 1}, {32769, 32769}, {0, 0}),
              vxaStsMemAllocErr);
    // 2 x 16385^2 ints fit, four thread slices of them do not.
    EXPECT_EQ(vxaiFilterMedian_16s_C1R(reinterpret_cast<const Vxa16s*>(tiny.data()), 64, d16.data(), d16.step(),
                                       {1, 4}, {16385, 16385}, {0, 0}),
              vxaStsMemAllocErr);
    // 32769^2 floats are more bytes than a signed 32-bit count.
    EXPECT_EQ(vxaiFilterMedian_32f_C1R(reinterpret_cast<const Vxa32f*>(tiny.data()), 64, d32.data(), d32.step(),
                                       {1, 1}, {32769, 32769}, {0, 0}),
              vxaStsMemAllocErr);
    EXPECT_TRUE(d16.unchanged_since(b16));
    EXPECT_TRUE(d32.unchanged_since(b32));
    // Nothing that large ever reached the system allocator.
    for (size_t n : AllocControl::requests) EXPECT_LT(n, size_t(1) << 31) << l.prefix;
  });
}

// ---- the 16-bit threaded path --------------------------------------------

// The request size tells the path: 2 x area ints serial, n slices threaded.
size_t scratch_request(VxaiSize roi, VxaiSize mask) {
  const int cols = roi.width + mask.width - 1, rows = roi.height + mask.height - 1;
  WindowSource<Vxa16u> src(cols, rows, cols * 2);
  src.fill([] { return Vxa16u(5); });
  std::vector<Vxa16u> dst(size_t(roi.width) * roi.height);
  AllocControl::requests.clear();
  EXPECT_EQ(vxaiFilterMedian_16u_C1R(src.at(0, 0), src.step(), dst.data(), roi.width * 2, roi, mask, {0, 0}),
            vxaStsNoErr);
  for (Vxa16u v : dst) EXPECT_EQ(v, 5);
  EXPECT_EQ(AllocControl::requests.size(), 1u);
  return AllocControl::requests.empty() ? 0 : AllocControl::requests[0];
}

TEST_F(MedianAlloc, WorkEstimateBoundary) {
  // Initialisation (forcing a level) resets the thread count: set it per level.
  vxatest::MedianThreads restore(4);
  vxatest::for_each_level([&](const vxatest::Level& l) {
    vxaSetNumThreads(4);
    const size_t slice = 2 * 25 * 4, overhead = 40;
    // 20 x 25 x 40 = 20000 is serial, 41 rows are threaded (qa never is).
    EXPECT_EQ(scratch_request({20, 40}, {25, 1}), slice + overhead);
    EXPECT_EQ(scratch_request({20, 41}, {25, 1}), (l.id == 0 ? slice : 4 * slice) + overhead);
    // Never more slices than rows; one row never threads.
    EXPECT_EQ(scratch_request({500, 3}, {25, 1}), (l.id == 0 ? slice : 3 * slice) + overhead);
    EXPECT_EQ(scratch_request({5000, 1}, {25, 1}), slice + overhead);
    // 3x5 on 20 x 20: 6000, serial.
    EXPECT_EQ(scratch_request({20, 20}, {3, 5}), 2 * 15 * 4 + overhead);
  });
  vxatest::for_each_level([&](const vxatest::Level&) {
    vxaSetNumThreads(1);
    EXPECT_EQ(scratch_request({100, 100}, {25, 1}), 2 * 25 * 4 + 40);
  });
}

// Results are the same for every thread count, around the boundary and on
// regions whose heights do not divide evenly.
template <class T>
void thread_invariance() {
  std::mt19937 g(11);
  struct Shape {
    VxaiSize roi, mask;
  };
  // Estimates 20000 (serial), 20500, 21000, 20700 and 51030: the threaded
  // ones split 41, 10, 23 and 7 rows unevenly over 2, 3 and 4 threads.
  const Shape shapes[] = {{{20, 40}, {25, 1}}, {{20, 41}, {25, 1}}, {{60, 10}, {5, 7}}, {{100, 23}, {1, 9}},
                          {{90, 7}, {9, 9}}};
  vxatest::for_each_level([&](const vxatest::Level&) {
    for (const Shape& s : shapes) {
      const int cols = s.roi.width + s.mask.width - 1, rows = s.roi.height + s.mask.height - 1;
      WindowSource<T> src(cols, rows, cols * int(sizeof(T)) + 1, 1);
      src.fill([&] { return T(g()); });
      const auto want = vxatest::sort_median(src, s.roi.width, s.roi.height, s.mask);
      for (int n : {1, 2, 3, 4, 0}) {
        SCOPED_TRACE(testing::Message() << "threads " << n << " region " << s.roi.width << "x" << s.roi.height);
        int saved = 1;
        vxaGetNumThreads(&saved);
        if (n) vxaSetNumThreads(n);
        GuardedImage<T> dst(s.roi.width, s.roi.height, 3, 1);
        const VxaStatus st = vxatest::median_members<T>().pub(src.at(0, 0), src.step(), dst.data(), dst.step(),
                                                              s.roi, s.mask, {0, 0});
        vxaSetNumThreads(saved);
        ASSERT_EQ(st, vxaStsNoErr);
        for (int y = 0; y < s.roi.height; ++y)
          for (int x = 0; x < s.roi.width; ++x) {
            T v;
            std::memcpy(&v, reinterpret_cast<const uint8_t*>(dst.row(y)) + x * sizeof(T), sizeof(T));
            ASSERT_EQ(v, want[size_t(y) * s.roi.width + x]) << x << "," << y;
          }
        EXPECT_TRUE(dst.guards_intact());
      }
    }
  });
}

TEST(MedianThreads, SameResultForEveryThreadCount) {
  thread_invariance<Vxa16s>();
  thread_invariance<Vxa16u>();
  thread_invariance<Vxa8u>();
}

}  // namespace
