// Buffer-size query of the double convolution at every level (public stub
// and members) and library thread count: one slice per thread at the MOVBE
// and SSE4.1 levels, 0 at the SSE3 and AVX levels; argument checks; sizes
// an int cannot hold refused.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "support/levels.h"
#include "vxakit/core.h"
#include "vxakit/filter64f.h"

namespace {

using QueryFn = VxaStatus (*)(VxaiSize, int, int*);

struct Member {
  const char* name;
  QueryFn fn;
  bool slices;
};
const std::array<Member, 4> kMembers = {{{"qa", &qa_vxaiFilterGetBufSize_64f_C1R, false},
                                         {"qc", &qc_vxaiFilterGetBufSize_64f_C1R, true},
                                         {"qd", &qd_vxaiFilterGetBufSize_64f_C1R, true},
                                         {"qe", &qe_vxaiFilterGetBufSize_64f_C1R, false}}};

// The query the public stub reaches at each dispatch level.
bool public_slices(const char* prefix) { return std::string(prefix) != "qa" && std::string(prefix) != "qe"; }

int64_t slice(int kw, int kh) { return 4LL * kw * kh + 16LL * kh * ((kw + 2) & ~1) + 15; }

template <class Body>
void for_each_callee(Body&& body) {
  vxatest::for_each_level(
      [&](const vxatest::Level& l) { body(&vxaiFilterGetBufSize_64f_C1R, public_slices(l.prefix)); });
  for (const Member& m : kMembers) {
    SCOPED_TRACE(testing::Message() << "member " << m.name);
    body(m.fn, m.slices);
  }
}

TEST(Filter64fBufSize, SlicePerThreadOrZero) {
  int defaultThreads = 1;
  vxaGetNumThreads(&defaultThreads);
  const VxaiSize kernels[] = {{1, 1}, {2, 1}, {3, 3}, {4, 7}, {5, 5}, {9, 9}, {16, 2}, {1, 40}};
  // Forcing a level sets the thread count again: set it after.
  for_each_callee([&](QueryFn fn, bool slices) {
    for (int n : {1, 2, 3, 4, defaultThreads}) {
      ASSERT_EQ(vxaSetNumThreads(n), vxaStsNoErr);
      for (const VxaiSize ks : kernels)
        for (int roiWidth : {1, 15, 16, 1920}) {
          SCOPED_TRACE(testing::Message() << "threads " << n << " kernel " << ks.width << "x" << ks.height);
          int size = -1;
          ASSERT_EQ(fn(ks, roiWidth, &size), vxaStsNoErr);
          ASSERT_EQ(size, slices ? slice(ks.width, ks.height) * n : 0);
        }
    }
  });
  // The documented figures of a 3 x 3 kernel.
  for (int n : {1, 4}) {
    vxaSetNumThreads(n);
    int size = 0;
    ASSERT_EQ(qd_vxaiFilterGetBufSize_64f_C1R({3, 3}, 10, &size), vxaStsNoErr);
    EXPECT_EQ(size, n == 1 ? 243 : 972);
    ASSERT_EQ(qc_vxaiFilterGetBufSize_64f_C1R({3, 3}, 10, &size), vxaStsNoErr);
    EXPECT_EQ(size, n == 1 ? 243 : 972);
  }
  vxaSetNumThreads(defaultThreads);
}

TEST(Filter64fBufSize, ChecksAndSizesThatDoNotFit) {
  int defaultThreads = 1;
  vxaGetNumThreads(&defaultThreads);
  // 8192 x 8192 fits one slice in an int but not two; the largest sides
  // must not wrap in the computation either.
  struct Row {
    VxaiSize ks;
    int roiWidth;
    bool nullOut;
    VxaStatus wantSlices, wantZero;
  };
  const Row rows[] = {
      {{3, 3}, 1, true, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {{0, 3}, 1, true, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {{0, 3}, 1, false, vxaStsSizeErr, vxaStsSizeErr},
      {{3, -1}, 1, false, vxaStsSizeErr, vxaStsSizeErr},
      {{3, 3}, 0, false, vxaStsSizeErr, vxaStsSizeErr},
      {{3, 3}, INT_MIN, false, vxaStsSizeErr, vxaStsSizeErr},
      {{8192, 8192}, 1, false, vxaStsSizeErr, vxaStsNoErr},
      {{INT_MAX, INT_MAX}, 1, false, vxaStsSizeErr, vxaStsNoErr},
      {{INT_MAX, 1}, 1, false, vxaStsSizeErr, vxaStsNoErr},
      {{1, INT_MAX}, 1, false, vxaStsSizeErr, vxaStsNoErr},
  };
  for_each_callee([&](QueryFn fn, bool slices) {
    vxaSetNumThreads(2);
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << r.ks.width << "x" << r.ks.height << " roi " << r.roiWidth);
      int size = 12345;
      const VxaStatus st = fn(r.ks, r.roiWidth, r.nullOut ? nullptr : &size);
      const VxaStatus want = slices ? r.wantSlices : r.wantZero;
      EXPECT_EQ(st, want);
      EXPECT_EQ(size, want == vxaStsNoErr ? 0 : 12345);
    }
  });
  vxaSetNumThreads(1);
  int size = 0;
  ASSERT_EQ(qd_vxaiFilterGetBufSize_64f_C1R({8192, 8192}, 1, &size), vxaStsNoErr);
  EXPECT_EQ(int64_t(size), slice(8192, 8192));
  vxaSetNumThreads(defaultThreads);
}

}  // namespace
