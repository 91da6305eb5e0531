// The square route of the integer medians: the router picks the 3x3 kernel
// for code 33 and the 5x5 kernel for every other code, the status wrapper
// returns 0, and the public 3x3 and 5x5 masks reach the same kernels at
// every level (wide rows, odd 16-bit steps, every anchor).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/median_ref.h"
#include "support/median_square_ref.h"

namespace {

using namespace vxatest;

template <class T>
using Router = void (*)(const T*, int, T*, int, VxaiSize, int);
template <class T>
using SqrFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, int);

template <class T>
struct RouteMembers {
  std::array<Router<T>, 4> router;
  std::array<SqrFn<T>, 4> sqr;
};
#define VXA_MSQ_ROUTE(TS)                                                                                  \
  RouteMembers<Vxa##TS> {                                                                                  \
    {&qa_ownvxaiFilterMedian_##TS##_C1R, &qc_ownvxaiFilterMedian_##TS##_C1R,                               \
     &qd_ownvxaiFilterMedian_##TS##_C1R, &qe_ownvxaiFilterMedian_##TS##_C1R},                              \
        {&qa_ownvxaiFilterMedianSqr_##TS##_C1R, &qc_ownvxaiFilterMedianSqr_##TS##_C1R,                     \
         &qd_ownvxaiFilterMedianSqr_##TS##_C1R, &qe_ownvxaiFilterMedianSqr_##TS##_C1R},                    \
  }
template <class T>
RouteMembers<T> route_members();
template <>
RouteMembers<Vxa8u> route_members<Vxa8u>() { return VXA_MSQ_ROUTE(8u); }
template <>
RouteMembers<Vxa16s> route_members<Vxa16s>() { return VXA_MSQ_ROUTE(16s); }
template <>
RouteMembers<Vxa16u> route_members<Vxa16u>() { return VXA_MSQ_ROUTE(16u); }
#undef VXA_MSQ_ROUTE

template <class T>
class MedianSquareRoute : public ::testing::Test {};
using IntegerTypes = ::testing::Types<Vxa8u, Vxa16s, Vxa16u>;
TYPED_TEST_SUITE(MedianSquareRoute, IntegerTypes);

bool supported(int id) {
  for (const Level& l : supported_levels())
    if (l.id == id) return true;
  return false;
}

TYPED_TEST(MedianSquareRoute, CodeChoosesTheKernel) {
  using T = TypeParam;
  const int W = 37, H = 5;
  WindowSource<T> src(W + 4, H + 4, (W + 4) * int(sizeof(T)) + 3);
  std::mt19937 g(3);
  src.fill([&] { return T(g()); });
  const auto want3 = sort_median_by<T>([&](int x, int y) { return src.get(x + 1, y + 1); }, W, H, {3, 3});
  const auto want5 = sort_median(src, W, H, {5, 5});
  const auto rm = route_members<T>();
  for (int li = 0; li < 4; ++li) {
    if (!supported(msq::kLevelIds[li])) continue;
    for (int code : {33, 55, 0, 35}) {
      for (bool wrapped : {false, true}) {
        SCOPED_TRACE(testing::Message() << "level " << msq::kLevelIds[li] << " code " << code << " wrapped " << wrapped);
        std::vector<T> out(size_t(W) * H, T(0x5A));
        if (wrapped)
          EXPECT_EQ(rm.sqr[li](src.at(2, 2), src.step(), out.data(), W * int(sizeof(T)), {W, H}, code), vxaStsNoErr);
        else
          rm.router[li](src.at(2, 2), src.step(), out.data(), W * int(sizeof(T)), {W, H}, code);
        EXPECT_EQ(out, code == 33 ? want3 : want5);
      }
    }
  }
}

// Public square masks on wide rows at each anchor, with a source that ends
// at the last byte a window touches and a 16-bit step that is odd.
TYPED_TEST(MedianSquareRoute, PublicSquaresEveryAnchor) {
  using T = TypeParam;
  std::mt19937 g(11);
  const auto pub = median_members<T>().pub;
  for (int side : {3, 5}) {
    const int W = 1283, H = 3, cols = W + side - 1, rows = H + side - 1;
    WindowSource<T> src(cols, rows, cols * int(sizeof(T)) + (sizeof(T) == 2 ? 1 : 5), 1);
    src.fill([&] { return T(g() % 7 * 40); });
    const auto want = sort_median(src, W, H, {side, side});
    for_each_level([&](const Level&) {
      for (int a = 0; a < side; a += side / 2) {
        std::vector<T> out(size_t(W) * H);
        ASSERT_EQ(pub(src.at(a, side - 1 - a), src.step(), out.data(), W * int(sizeof(T)), {W, H}, {side, side},
                      {a, side - 1 - a}),
                  vxaStsNoErr);
        EXPECT_EQ(out, want) << side << "x" << side << " anchor " << a;
      }
    });
  }
}

}  // namespace
