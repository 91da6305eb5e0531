// Convolution of integer images with float kernels: argument checks and
// their order, the work buffer (its size, a failing allocator, sizes that do
// not fit), and sources and destinations that end at an inaccessible page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "support/filter32f_int_ref.h"

using namespace vxatest;
using namespace vxatest::f32i;

namespace {

// The state is static because i_malloc is a plain function pointer with no context argument.
// malloc_ records the size before it looks at fail, so refused requests are counted as well.
// push_back takes no lock, so requests have to come from one thread at a time.
struct AllocSpy {
  static inline std::vector<size_t> requests;
  static inline bool fail = false;
  static void* malloc_(size_t n) {
    requests.push_back(n);
    return fail ? nullptr : std::malloc(n);
  }
};

// SetUp has to save i_malloc before it overwrites it, or TearDown would put the spy back.
// GoogleTest runs TearDown even after a fatal assertion in the test body, so the allocator and the
// thread count are restored then too. The spy's own static state is reset by the next SetUp
// instead.
class Filter32fIntFront : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMalloc_ = i_malloc;
    i_malloc = AllocSpy::malloc_;
    AllocSpy::requests.clear();
    AllocSpy::fail = false;
    vxaGetNumThreads(&savedThreads_);
  }
  void TearDown() override {
    i_malloc = savedMalloc_;
    vxaSetNumThreads(savedThreads_);
  }
  void* (*savedMalloc_)(size_t) = nullptr;
  int savedThreads_ = 1;
};

// Whether a call that passed its checks asks for a work buffer.
template <class S, class D>
bool requests_buffer(const Entry<S, D>& e, int level) {
  // Int32 entries ask only at level 4, the other families at every level. This has to agree with
  // the zero lenOther values of the 32s rows in WorkBufferLengthPerThread.
  return e.family != Family::Int32 || level == 4;
}

template <class S, class D>
void check_order(const Entry<S, D>& e) {
  const int ch = e.ch, es = sizeof(S), ed = sizeof(D);
  const int w = 6, h = 3, kw = 3, kh = 2;
  // A source row spans w + kw - 1 pixels because the window of the last pixel reaches kw - 1
  // further. For one 8-bit channel that gives 6 + 3 - 1 = 8 source bytes and 6 destination bytes,
  // so steps of 7 and 5 are refused.
  const int minS = (w + kw - 1) * ch * es, minD = w * ch * ed;
  struct Row {
    bool nullSrc, nullDst, nullKernel;
    int w, h, kw, kh, srcStep, dstStep;
    VxaStatus want;
  };
  // Rows with two faults fix the order of the checks: a null source with width 0 wants the pointer
  // error, and width 0 with source step 0 wants the size error. In the step rows with INT32_MAX
  // the row length leaves the 32-bit range, for instance 6 + 2147483647 - 1, and a length wrapped
  // to a negative number would let the step pass.
  const Row rows[] = {
      {true, false, false, 0, h, kw, kh, minS, minD, vxaStsNullPtrErr},
      {false, true, false, w, 0, kw, kh, -1, minD, vxaStsNullPtrErr},
      {false, false, true, w, h, 0, kh, minS, 0, vxaStsNullPtrErr},
      {false, false, false, 0, h, kw, kh, 0, minD, vxaStsSizeErr},
      {false, false, false, -3, h, kw, kh, minS, minD, vxaStsSizeErr},
      {false, false, false, w, 0, kw, kh, minS, 0, vxaStsSizeErr},
      {false, false, false, w, h, 0, kh, minS, minD, vxaStsSizeErr},
      {false, false, false, w, h, kw, 0, -1, -1, vxaStsSizeErr},
      // Sizes of any sign reach nothing before the checks (no length is formed).
      {false, false, false, w, h, INT32_MIN, INT32_MAX, minS, minD, vxaStsSizeErr},
      {false, false, false, w, h, INT32_MAX, INT32_MIN, minS, minD, vxaStsSizeErr},
      {false, false, false, w, h, kw, kh, minS - 1, minD, vxaStsStepErr},
      {false, false, false, w, h, kw, kh, -minS, minD, vxaStsStepErr},
      {false, false, false, w, h, kw, kh, 0, minD - 1, vxaStsStepErr},
      {false, false, false, w, h, kw, kh, minS, minD - 1, vxaStsStepErr},
      {false, false, false, w, h, kw, kh, minS, -minD, vxaStsStepErr},
      {false, false, false, INT32_MAX, h, kw, kh, INT32_MAX, INT32_MAX, vxaStsStepErr},
      {false, false, false, w, h, INT32_MAX, kh, INT32_MAX, minD, vxaStsStepErr},
      {false, false, false, w, h, kw, kh, minS, minD, vxaStsNoErr},
  };
  const float kernel[6] = {1, 2, 3, 4, 5, 6};
  for (const Level& l : supported_levels()) {
    const Fn<S, D> fn = e.members[l.id];
    if (fn == nullptr) continue;
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix << " row " << (&r - rows));
      Bordered<S> src(w, h, ch, kw, kh, 1, 1);
      src.fill([] { return S(1); });
      GuardedImage<D> dst(w * ch, h);
      const auto before = dst.snapshot();
      // Cleared directly before the call, so that whatever is recorded afterwards belongs to this
      // row alone.
      AllocSpy::requests.clear();
      const VxaStatus st = fn(r.nullSrc ? nullptr : src.origin(), r.srcStep, r.nullDst ? nullptr : dst.data(),
                              r.dstStep, {r.w, r.h}, r.nullKernel ? nullptr : kernel, {r.kw, r.kh}, {1, 1});
      EXPECT_EQ(st, r.want);
      if (r.want != vxaStsNoErr) {
        EXPECT_TRUE(dst.unchanged_since(before));
        EXPECT_TRUE(AllocSpy::requests.empty()) << "allocated before the checks passed";
      } else {
        // One request covers all threads. This row checks only status, request count and guards,
        // since the constant source is not compared with computed values.
        EXPECT_EQ(AllocSpy::requests.size(), requests_buffer(e, l.id) ? 1u : 0u);
        EXPECT_TRUE(dst.guards_intact());
      }
    }
  }
}

TEST_F(Filter32fIntFront, CheckOrderNothingWrittenNothingAllocated) {
  for_each_family([](const auto& entries) {
    for (const auto& e : entries) check_order(e);
  });
}

// An anchor far outside the kernel takes part in no check.
TEST_F(Filter32fIntFront, AnchorIsNeverChecked) {
  for_each_level([](const Level&) {
    // The anchor (-2, 4) lies outside the 3 x 3 kernel on both axes. The call goes through the
    // exported function, not through a member pointer of the entry.
    const Case c{9, 4, 3, 3, -2, 4};
    expect_exact(entries_8u()[0], &vxaiFilter32f_8u_C1R, c, 4, 0, 0, 5);
  });
}

// The work buffer: L floats per thread times the library thread count, also
// when the region runs on the calling thread.
TEST_F(Filter32fIntFront, WorkBufferLengthPerThread) {
  // Rows are matched to entries by exact name, and a row that matches none is passed over without
  // a failure, so spell new names as the entries do. The C4 lengths follow 36 + 8 w for a 3 x 3
  // kernel: 836 floats at width 100 and 116 at width 10.
  struct Row {
    const char* name;
    int w, kw, kh;
    int64_t lenQe, lenOther;  // floats per thread; 0: no request
  } rows[] = {
      {"vxaiFilter32f_8u_C1R", 100, 5, 5, 308, 308},
      {"vxaiFilter32f_16s_C1R", 100, 5, 5, 308, 308},
      {"vxaiFilter32f_16u_C1R", 100, 5, 5, 108, 308},
      {"vxaiFilter32f_8u_C4R", 100, 3, 3, 836, 836},
      {"vxaiFilter32f_8u_AC4R", 100, 3, 3, 836, 836},
      {"vxaiFilter32f_16s_C3R", 10, 3, 3, 104, 104},
      {"vxaiFilter32f_16u_C4R", 10, 3, 3, 116, 116},
      {"vxaiFilter32f_8u16s_C3R", 10, 3, 3, 104, 104},
      {"vxaiFilter32f_8s_C1R", 10, 3, 3, 64, 64},
      {"vxaiFilter32f_8s16s_C4R", 10, 3, 3, 116, 116},
      {"vxaiFilter32f_32s_C1R", 10, 3, 3, 24, 0},
      {"vxaiFilter32f_32s_C3R", 5, 3, 3, 3 * 16, 0},
  };
  ASSERT_EQ(vxaSetNumThreads(4), vxaStsNoErr);
  for_each_family([&](const auto& entries) {
    for (const auto& e : entries)
      for (const Row& r : rows) {
        if (std::strcmp(r.name, e.name) != 0) continue;
        for (const Level& l : supported_levels()) {
          if (e.members[l.id] == nullptr) continue;
          SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix);
          AllocSpy::requests.clear();
          // The region is one row high, yet the request must still be sized for the four threads
          // set above.
          expect_exact(e, e.members[l.id], Case{r.w, 1, r.kw, r.kh, 1, 1}, 4, 0, 0, 9);
          const int64_t len = l.id == 4 ? r.lenQe : r.lenOther;
          if (len == 0) {
            EXPECT_TRUE(AllocSpy::requests.empty());
          } else {
            // Fatal on purpose: with no request recorded, the next line would index an empty
            // vector.
            ASSERT_EQ(AllocSpy::requests.size(), 1u);
            // Four threads times four bytes per float, plus 40 bytes for the whole block. A length
            // of 308 gives 4928 + 40 = 4968 bytes.
            EXPECT_EQ(int64_t(AllocSpy::requests[0]), 4 * 4 * len + 40);
          }
        }
      }
  });
}

// A failing allocator is not reported: every function fills its whole
// destination by the paths that need no buffer, serially and in bands.
TEST_F(Filter32fIntFront, AllocationFailureTakesTheNoBufferRoad) {
  // Stays set for the whole test; the next SetUp clears it.
  AllocSpy::fail = true;
  const Case cases[] = {{7, 3, 3, 3, 1, 1}, {20, 5, 3, 3, 1, 1}, {70, 66, 5, 3, 2, 1}};
  for (int threads : {1, 3}) {
    ASSERT_EQ(vxaSetNumThreads(threads), vxaStsNoErr);
    for_each_family([&](const auto& entries) {
      // The seed restarts for each family and then advances with every call, so a failure can be
      // repeated with the same data.
      uint32_t seed = 3;
      for (const auto& e : entries)
        for (const Level& l : supported_levels()) {
          if (e.members[l.id] == nullptr) continue;
          SCOPED_TRACE(l.prefix);
          for (const Case& c : cases) expect_exact(e, e.members[l.id], c, 8, 0, 0, seed++);
        }
    });
  }
  // Guards against an empty success: if no call had asked for a buffer, the failing allocator
  // would not have been exercised.
  EXPECT_FALSE(AllocSpy::requests.empty());
}

// A slice length times the thread count beyond a 32-bit element count takes
// the no-buffer road: no request at all, rather than a wrapped, short one.
TEST_F(Filter32fIntFront, BufferTooLargeForThreadCount) {
  const int w = 262200;  // 8u C4, 3 x 3: L = 36 + 8 w = 2097636 floats
  // With 2048 threads the count is 4295958528 elements, which wraps to 991232 in 32 bits, less
  // than a single slice. With 300 threads the 629290800 elements still fit, but their 2517163200
  // bytes exceed INT32_MAX, and no request is expected there either.
  for (int threads : {2048, 300}) {
    SCOPED_TRACE(threads);
    ASSERT_EQ(vxaSetNumThreads(threads), vxaStsNoErr);
    for (const Level& l : supported_levels()) {
      // The index must keep selecting the 8u C4 entry, because the length worked out for w holds
      // for four channels.
      const auto e = entries_8u()[2];
      if (e.members[l.id] == nullptr) continue;
      SCOPED_TRACE(l.prefix);
      AllocSpy::requests.clear();
      expect_exact(e, e.members[l.id], Case{w, 1, 3, 3, 1, 1}, 4, 0, 0, 11);
      EXPECT_TRUE(AllocSpy::requests.empty());
    }
  }
}

// Sources and destinations that end at (or begin right after) an
// inaccessible page: no level reads or writes a byte beyond them.
template <class S, class D>
void page_guarded(const Entry<S, D>& e) {
  // The cases include an anchor outside its kernel, (4, -1) for 2 x 3, and the smallest possible
  // call of one pixel with a 1 x 1 kernel. A stray access here shows up as a memory fault, not as
  // a failed comparison.
  const Case cases[] = {{5, 3, 3, 3, 1, 1}, {13, 2, 5, 2, 0, 0}, {37, 2, 2, 3, 4, -1}, {1, 1, 1, 1, 0, 0}};
  uint32_t seed = 21;
  for (const Level& l : supported_levels()) {
    const Fn<S, D> fn = e.members[l.id];
    if (fn == nullptr) continue;
    for (const Case& c : cases)
      for (bool atEnd : {true, false}) {
        SCOPED_TRACE(testing::Message() << e.name << " " << l.prefix << " width " << c.w
                                        << (atEnd ? " at the end" : " at the start"));
        std::mt19937 g(seed++);
        const QuarterKernel q(c.kw, c.kh, g, 4);
        // The source is built in ordinary memory and then copied byte for byte next to the page.
        // The function reads the copy, while the expected values are computed from the original,
        // so both must stay alive and equal.
        Bordered<S> src(c.w, c.h, e.ch, c.kw, c.kh, c.ax, c.ay);
        src.fill([&] { return odd_sample<S>(g); });
        PageGuarded sp(src.used(), atEnd);
        ASSERT_NE(sp.p(), nullptr);
        std::memcpy(sp.p(), src.block(), src.used());
        // Rows are packed without padding, so the last row ends exactly where the block does:
        // width 5, height 3 and one 8-bit channel make 15 bytes.
        const int dstStep = c.w * e.ch * int(sizeof(D));
        const size_t dstBytes = size_t(c.h - 1) * dstStep + size_t(dstStep);
        PageGuarded dp(dstBytes, atEnd);
        ASSERT_NE(dp.p(), nullptr);
        std::memset(dp.p(), 0x5A, dstBytes);
        ASSERT_EQ(fn(reinterpret_cast<const S*>(sp.p() + src.origin_offset()), src.step(),
                     reinterpret_cast<D*>(dp.p()), dstStep, {c.w, c.h}, q.k.data(), {c.kw, c.kh},
                     {c.ax, c.ay}),
                  vxaStsNoErr);
        // The same byte as the fill of the destination above. Channel 3 of an alpha entry must
        // come back untouched, and the two values have to be changed together.
        D alpha;
        std::memset(&alpha, 0x5A, sizeof alpha);
        for (int y = 0; y < c.h; ++y)
          for (int x = 0; x < c.w; ++x)
            for (int ch = 0; ch < e.ch; ++ch) {
              D got;
              std::memcpy(&got, dp.p() + size_t(y) * dstStep + (size_t(x) * e.ch + ch) * sizeof(D), sizeof got);
              const D want = (e.alpha && ch == 3) ? alpha : exact_quarter<S, D>(src, q, x, y, ch, c.ax, c.ay);
              // The casts make 8-bit samples print as numbers instead of characters.
              ASSERT_EQ(int64_t(got), int64_t(want)) << "pixel " << x << "," << y << " channel " << ch;
            }
      }
  }
}

TEST_F(Filter32fIntFront, PageGuardedSourcesAndDestinations) {
  for_each_family([](const auto& entries) {
    for (const auto& e : entries) page_guarded(e);
  });
}

}  // namespace
