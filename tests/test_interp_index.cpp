// Border tap indices: the 4-tap and 6-tap index functions at every level that
// has them, on the documented cases, on a sweep of coordinates near the image
// and on coordinates far outside it, infinite or NaN (always clamped taps).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include "support/interp_levels.h"
#include "support/interp_ref.h"

namespace {

using namespace vxatest::interp;

template <class Body>
void each_index_member(Kind k, Body&& body) {
  const auto fns = index_members(k);
  for (int lv = 0; lv < 5; ++lv) {
    if (!fns[size_t(lv)] || !runnable_levels()[size_t(lv)]) continue;
    SCOPED_TRACE(testing::Message() << kLevelName[lv] << " setIndex" << kKindName[int(k)]);
    body(fns[size_t(lv)]);
  }
}

TEST(InterpIndex, DocumentedCases) {
  struct Case {
    Kind kind;
    int length;
    double c;
    std::array<int, 6> want;
  };
  const Case cases[] = {
      {Kind::CR, 5, 0.0, {0, 0, 1, 2}},
      {Kind::CR, 5, -0.5, {0, 0, 1, 2}},  // (-1, 0) truncates to 0
      {Kind::CR, 5, 3.5, {2, 3, 4, 4}},
      {Kind::CR, 5, 4.0, {3, 4, 4, 4}},
      {Kind::CR, 5, 1.99999995, {1, 2, 3, 4}},  // within 1e-7 below 2 counts as 2
      {Kind::CR, 5, 1.9999998, {0, 1, 2, 3}},
      {Kind::CR, 1, 0.7, {0, 0, 0, 0}},
      {Kind::CR, 1, -0.9, {0, 0, 0, 0}},
      {Kind::CR, 8, -1.0, {0, 0, 1, 2}},  // -1 + 1e-7 truncates to 0
      {Kind::CR, 8, -1.5, {0, 0, 0, 1}},
      {Kind::L3, 4, 1.2, {0, 0, 1, 2, 3, 3}},
      {Kind::L3, 10, 0.3, {0, 0, 0, 1, 2, 3}},
      {Kind::L3, 1, 0.5, {0, 0, 0, 0, 0, 0}},
      {Kind::L3, 1, -0.99, {0, 0, 0, 0, 0, 0}},
      {Kind::L3, 9, 6.0, {4, 5, 6, 7, 8, 8}},
  };
  for (const Case& c : cases) {
    each_index_member(c.kind, [&](IndexFn fn) {
      std::array<int, 6> got{-7, -7, -7, -7, -7, -7};
      fn(c.length, got.data(), c.c);
      for (int i = 0; i < taps(c.kind); ++i) EXPECT_EQ(got[size_t(i)], c.want[size_t(i)]) << "c " << c.c << " tap " << i;
      for (int i = taps(c.kind); i < 6; ++i) EXPECT_EQ(got[size_t(i)], -7) << "wrote past the taps";
    });
  }
}

TEST(InterpIndex, SweepNearTheImage) {
  std::mt19937 g(31);
  for (Kind k : {Kind::CR, Kind::L3}) {
    each_index_member(k, [&](IndexFn fn) {
      for (int length : {1, 2, 3, 5, 6, 7, 40}) {
        for (int i = 0; i < 400; ++i) {
          const double c = std::uniform_real_distribution<double>(-3.0, length + 3.0)(g);
          int got[6], want[6];
          fn(length, got, c);
          ref_index(k, length, c, want);
          for (int t = 0; t < taps(k); ++t) ASSERT_EQ(got[t], want[t]) << "length " << length << " c " << c;
        }
        // Whole coordinates and those just beside them.
        for (int n = -3; n <= length + 3; ++n)
          for (double c : {double(n), n - 5e-8, n - 2e-7, n + 1e-9, n + 0.999999}) {
            int got[6], want[6];
            fn(length, got, c);
            ref_index(k, length, c, want);
            for (int t = 0; t < taps(k); ++t) ASSERT_EQ(got[t], want[t]) << "length " << length << " c " << c;
          }
      }
    });
  }
}

// Coordinates no caller should pass still give taps inside 0 .. length - 1.
// Far beyond either end within the 32-bit range the taps are those of that
// end. A NaN, or a coordinate beyond the 32-bit range, truncates to the most
// negative 32-bit integer and the taps wrap around: length - 1 for the taps
// below n (one for CR, two for L3), 0 for the others; at n = INT32_MAX the
// taps above n wrap to 0 likewise.
TEST(InterpIndex, AnyCoordinateGivesClampedTaps) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Far {
    double c;
    int highCR, highL3;  // how many leading taps are length - 1; the rest are 0
  };
  const Far fars[] = {{-100.0, 0, 0}, {2147483640.0, 4, 6}, {-2147483647.0, 0, 1}, {-2147483640.0, 0, 0}, {5e8, 4, 6},
                      {2147483646.0, 3, 4},   {2147483647.0, 2, 3},  {2147483648.0, 1, 2},
                      {-2147483649.0, 1, 2},  {-2147483648.0, 1, 2}, {3e9, 1, 2},
                      {-3e9, 1, 2},           {1e300, 1, 2},         {-1e300, 1, 2},
                      {inf, 1, 2},            {-inf, 1, 2},          {nan, 1, 2},
                      {-nan, 1, 2}};
  for (Kind k : {Kind::CR, Kind::L3}) {
    each_index_member(k, [&](IndexFn fn) {
      for (int length : {1, 4, 9, 1 << 28}) {
        for (const Far& f : fars) {
          int got[6];
          fn(length, got, f.c);
          const int high = k == Kind::CR ? f.highCR : f.highL3;
          for (int t = 0; t < taps(k); ++t)
            EXPECT_EQ(got[t], t < high ? length - 1 : 0) << "length " << length << " c " << f.c << " tap " << t;
        }
      }
      // At the largest length the wrapped taps stay in range too.
      int got[6];
      fn(std::numeric_limits<int>::max(), got, 2147483647.0);
      const int wantCR[4] = {2147483646, 2147483646, 0, 0};
      const int wantL3[6] = {2147483645, 2147483646, 2147483646, 0, 0, 0};
      for (int t = 0; t < taps(k); ++t) EXPECT_EQ(got[t], k == Kind::CR ? wantCR[t] : wantL3[t]) << t;
    });
  }
}

}  // namespace
