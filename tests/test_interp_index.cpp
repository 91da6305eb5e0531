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

// Coordinates no caller should pass still give taps inside 0 .. length - 1:
// far beyond either end the taps are those of the nearest end, and a NaN
// gives the taps of coordinate 0.
TEST(InterpIndex, AnyCoordinateGivesClampedTaps) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Far {
    double c;
    bool low;
  };
  const Far fars[] = {{-1e300, true}, {-3e9, true}, {-2147483649.0, true}, {-inf, true}, {-100.0, true},
                      {1e300, false}, {3e9, false}, {2147483648.0, false}, {inf, false}, {1e6, false}};
  for (Kind k : {Kind::CR, Kind::L3}) {
    each_index_member(k, [&](IndexFn fn) {
      for (int length : {1, 4, 9, 1 << 30, std::numeric_limits<int>::max()}) {
        for (const Far& f : fars) {
          if (!f.low && f.c < double(length) + 10.0) continue;  // not beyond this image
          int got[6];
          fn(length, got, f.c);
          for (int t = 0; t < taps(k); ++t)
            EXPECT_EQ(got[t], f.low ? 0 : length - 1) << "length " << length << " c " << f.c << " tap " << t;
        }
        int got[6], want[6];
        fn(length, got, nan);
        ref_index(k, length, 0.0, want);
        for (int t = 0; t < taps(k); ++t) EXPECT_EQ(got[t], want[t]) << "NaN, length " << length;
      }
    });
  }
}

}  // namespace
