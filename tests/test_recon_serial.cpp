// Reconstruction by dilation on one thread: results against the textbook
// iteration, argument checks, buffer sizes, and the pass kernels' rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "support/recon_api.h"
#include "vxakit/core.h"

using namespace vxatest;
using namespace vxatest::recon;

namespace {

// The library runs on one thread for these tests; levels reset it on init.
struct OneThread {
  OneThread() { vxaSetNumThreads(1); }
  ~OneThread() { vxaInit(); }
};

template <class T>
class ReconSerial : public ::testing::Test {};
using Types = ::testing::Types<Vxa8u, Vxa16u, Vxa32f, Vxa64f>;
TYPED_TEST_SUITE(ReconSerial, Types);

// Sizes 1 to 40: the edges and a sample of the rest.
std::vector<std::pair<int, int>> small_sizes() {
  std::vector<std::pair<int, int>> s = {{1, 1},  {1, 2},  {2, 1},  {1, 40}, {40, 1}, {2, 2},
                                        {3, 3},  {4, 4},  {3, 7},  {4, 5},  {10, 10}, {11, 11},
                                        {12, 11}, {40, 40}, {17, 33}, {33, 17}};
  std::mt19937 g(7);
  std::uniform_int_distribution<int> d(1, 40);
  for (int i = 0; i < 14; ++i) s.push_back({d(g), d(g)});
  return s;
}

// Every member and the public function at every level give the textbook result.
template <class T>
void check_all_levels(const Plane<T>& mask, const Plane<T>& marker, int norm,
                      const Plane<T>& want, int bufOffset) {
  for (const auto& m : Api<T>::members) {
    if (!level_supported(m.level)) continue;
    SCOPED_TRACE(m.prefix);
    EXPECT_TRUE(same_values(want, run<T>(m.fn, mask, marker, norm, bufOffset)));
  }
  for_each_level([&](const Level&) {
    vxaSetNumThreads(1);
    EXPECT_TRUE(same_values(want, run<T>(Api<T>::pub, mask, marker, norm, bufOffset)));
  });
  vxaSetNumThreads(1);
}

TYPED_TEST(ReconSerial, MatchesTextbookOnSmallImages) {
  using T = TypeParam;
  OneThread one;
  int offset = 0;
  for_each_case<T>(small_sizes(), {Pattern::Noise, Pattern::Smooth, Pattern::Maze}, 1234,
                   [&](const Plane<T>& mask, const Plane<T>& marker, int norm,
                       const Plane<T>& want) {
                     check_all_levels(mask, marker, norm, want, offset);
                     offset = (offset + 5) % 32;
                   });
}

TYPED_TEST(ReconSerial, MatchesTextbookOnLargeImages) {
  using T = TypeParam;
  OneThread one;
  const std::pair<int, int> sizes[] = {{317, 203}, {1000, 12}, {9, 700}};
  for_each_case<T>(sizes, {Pattern::Smooth, Pattern::Maze}, 99,
                   [&](const Plane<T>& mask, const Plane<T>& marker, int norm,
                       const Plane<T>& want) { check_all_levels(mask, marker, norm, want, 3); });
}

// Mask and marker may start at any byte address (the steps stay whole
// elements): odd ones, and for the wider types ones off the element size.
// Every member and the public function at every forced level (33 runs the qc
// member in its slot) give the textbook result. 14x2 with steps of exactly
// one row is the smallest region whose 8-connected pass takes the vectorised
// width-3 row filter.
TYPED_TEST(ReconSerial, ImagesAtAnyAddress) {
  using T = TypeParam;
  OneThread one;
  constexpr int es = int(sizeof(T));
  std::vector<std::pair<int, int>> offsets = {{0, 1}, {1, 0}, {1, 1}, {3, 5}};
  if (es > 2) offsets.insert(offsets.end(), {{0, 2}, {2, 0}, {2, 6}});
  if (es > 4) offsets.insert(offsets.end(), {{0, 4}, {4, 4}, {12, 4}});
  const std::pair<int, int> sizes[] = {{14, 2}, {1, 1}, {3, 3}, {4, 5}, {15, 9}, {33, 17}, {70, 40}};
  for (auto [mo, ko] : offsets) {
    SCOPED_TRACE(testing::Message() << "mask +" << mo << " marker +" << ko);
    for (int extra : {0, 3}) {
      const Placement at{mo, ko, extra, extra};
      for_each_case<T>(sizes, {Pattern::Noise, Pattern::Maze}, 555,
                       [&](const Plane<T>& mask, const Plane<T>& marker, int norm, const Plane<T>& want) {
                         for (const auto& m : Api<T>::members) {
                           if (!level_supported(m.level)) continue;
                           SCOPED_TRACE(m.prefix);
                           EXPECT_TRUE(same_values(want, run<T>(m.fn, mask, marker, norm, 0, at)));
                         }
                         for_each_level([&](const Level&) {
                           vxaSetNumThreads(1);
                           EXPECT_TRUE(same_values(want, run<T>(Api<T>::pub, mask, marker, norm, 0, at)));
                         });
                         vxaSetNumThreads(1);
                       });
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// A single seed in a plateau fills its 4- or 8-connected component; diagonal
// contacts separate 4-connected components only.
TYPED_TEST(ReconSerial, PlateauComponents) {
  using T = TypeParam;
  OneThread one;
  // Plateau value 200 with a diagonal-only joint between two squares.
  Plane<T> mask(6, 6, T(0)), marker(6, 6, T(0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) mask.at(x, y) = mask.at(x + 3, y + 3) = T(200);
  marker.at(0, 0) = T(250);  // above the plateau: lowered to it
  Plane<T> want4(6, 6, T(0)), want8(6, 6, T(0));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      want4.at(x, y) = T(200);
      want8.at(x, y) = want8.at(x + 3, y + 3) = T(200);
    }
  for_each_level([&](const Level&) {
    vxaSetNumThreads(1);
    EXPECT_TRUE(same_values(want4, run<T>(Api<T>::pub, mask, marker, VXAI_NORM_L1)));
    EXPECT_TRUE(same_values(want8, run<T>(Api<T>::pub, mask, marker, VXAI_NORM_INF)));
    // A marker equal to the mask comes back unchanged; one above it becomes the mask.
    EXPECT_TRUE(same_values(mask, run<T>(Api<T>::pub, mask, mask, VXAI_NORM_INF)));
    Plane<T> high(6, 6, T(250));
    EXPECT_TRUE(same_values(mask, run<T>(Api<T>::pub, mask, high, VXAI_NORM_L1)));
  });
}

// ---- argument checks ---------------------------------------------------------

struct CheckCase {
  const char* what;
  bool nullSrc, nullDst, nullBuf;
  int w, h;
  int srcStepDelta, dstStepDelta;  // added to W * es
  int norm;
  VxaStatus want8u, wantWide;      // 8u, and 16u/32f/64f
};

const CheckCase kChecks[] = {
    {"null mask", true, false, false, 5, 5, 0, 0, 1, -8, -8},
    {"null marker", false, true, false, 5, 5, 0, 0, 1, -8, -8},
    {"null buffer with W = 0", false, false, true, 0, 5, 0, 0, 1, -8, -8},
    {"W = 0", false, false, false, 0, 5, -100, 0, 7, -6, -6},
    {"W = 5, H = 0", false, false, false, 5, 0, -100, 0, 7, -6, -6},
    {"H < 0", false, false, false, 5, -1, 0, 0, 1, -6, -6},
    {"short mask step", false, false, false, 5, 5, -1, 0, 1, -14, -14},
    {"short marker step", false, false, false, 5, 5, 0, -1, 1, -14, -14},
    {"short step before bad norm", false, false, false, 5, 5, -1, 0, 2, -14, -14},
    {"odd marker step", false, false, false, 5, 5, 0, 1, 1, 0, -108},
    {"odd mask step", false, false, false, 5, 5, 1, 0, 1, 0, -108},
    {"odd step before bad norm", false, false, false, 5, 5, 1, 1, 2, -5, -108},
    {"norm 2", false, false, false, 5, 5, 0, 0, 2, -5, -5},
    {"norm -1", false, false, false, 5, 5, 0, 0, -1, -5, -5},
    {"norm 0", false, false, false, 5, 5, 0, 0, 0, 0, 0},
    {"norm 1 with padded steps", false, false, false, 5, 5, 8, 16, 1, 0, 0},
};

TYPED_TEST(ReconSerial, ArgumentChecksInOrder) {
  using T = TypeParam;
  OneThread one;
  constexpr int es = int(sizeof(T));
  for (const CheckCase& c : kChecks) {
    SCOPED_TRACE(c.what);
    const VxaStatus want = es == 1 ? c.want8u : c.wantWide;
    std::vector<T> mask(400, T(3)), marker(400, T(1));
    std::vector<Vxa8u> buf(4096, 0x5A);
    const std::vector<T> markerBefore = marker;
    const std::vector<Vxa8u> bufBefore = buf;
    const int srcStep = c.w * es + c.srcStepDelta, dstStep = c.w * es + c.dstStepDelta;
    auto call = [&](ReconFn<T> fn) {
      marker = markerBefore;
      buf = bufBefore;
      const VxaStatus st = fn(c.nullSrc ? nullptr : mask.data(), srcStep,
                              c.nullDst ? nullptr : marker.data(), dstStep, {c.w, c.h},
                              c.nullBuf ? nullptr : buf.data(), c.norm);
      EXPECT_EQ(st, want);
      if (st != vxaStsNoErr) {
        EXPECT_TRUE(marker == markerBefore) << "marker written on error";
        EXPECT_TRUE(buf == bufBefore) << "buffer written on error";
      }
    };
    for (const auto& m : Api<T>::members)
      if (level_supported(m.level)) call(m.fn);
    for_each_level([&](const Level&) { call(Api<T>::pub); });
  }
}

// ---- buffer sizes ---------------------------------------------------------------

struct SizeCase {
  int w, h;
  bool nullOut;
  VxaStatus st;
  int64_t v8u, v16u, v32f, v64f;
};

TYPED_TEST(ReconSerial, BufferSizes) {
  using T = TypeParam;
  const SizeCase cases[] = {
      {100, 50, false, 0, 611, 1222, 1814, 3418},
      {1, 1, false, 0, 166, 332, 181, 201},
      {0, 5, true, -8, 0, 0, 0, 0},
      {0, 5, false, -6, 0, 0, 0, 0},
      {5, 0, false, -6, 0, 0, 0, 0},
      {-3, 5, false, -6, 0, 0, 0, 0},
      // Sizes whose byte count does not fit in 32 bits for this type.
      {536870000, 1, false, -2, 0, 0, 0, 0},
      {1, INT32_MAX, false, -2, 0, 0, 0, 0},
  };
  const int idx = std::is_same_v<T, Vxa8u> ? 0 : std::is_same_v<T, Vxa16u> ? 1
                  : std::is_same_v<T, Vxa32f>                             ? 2
                                                                          : 3;
  auto formula = [&](int64_t w, int64_t h) {
    const int64_t f[4] = {4 * w + h + 161, 8 * w + 2 * h + 322, 16 * w + h + 164,
                          32 * w + h + 168};
    return f[idx];
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    VxaStatus want = c.st;
    int64_t value = (&c.v8u)[idx];
    if (want == -2) {  // decided by the formula
      value = formula(c.w, c.h);
      want = value > INT32_MAX ? vxaStsSizeErr : vxaStsNoErr;
    }
    auto call = [&](QueryFn fn) {
      int out = -77;
      EXPECT_EQ(fn({c.w, c.h}, c.nullOut ? nullptr : &out), want);
      EXPECT_EQ(out, want == vxaStsNoErr ? int(value) : -77);
    };
    for (const auto& q : Api<T>::queries)
      if (level_supported(q.level)) call(q.fn);
    for_each_level([&](const Level&) { call(Api<T>::query); });
  }
  // The largest width each type can size, and one more.
  int64_t wMax = 1;
  while (formula(wMax * 2, 1) <= INT32_MAX) wMax *= 2;
  for (int64_t step = wMax / 2; step > 0; step /= 2)
    if (formula(wMax + step, 1) <= INT32_MAX) wMax += step;
  int out = 0;
  EXPECT_EQ(Api<T>::query({int(wMax), 1}, &out), vxaStsNoErr);
  EXPECT_EQ(int64_t(out), formula(wMax, 1));
  EXPECT_EQ(Api<T>::query({int(wMax + 1), 1}, &out), vxaStsSizeErr);
}

// ---- one-row and one-column images ------------------------------------------------

TYPED_TEST(ReconSerial, OneRowAndOneColumn) {
  using T = TypeParam;
  OneThread one;
  // Mask 9 9 2 9 9 and marker 0 0 0 0 9: the 9 is cut to 2 at the low element.
  const int m[5] = {9, 9, 2, 9, 9}, k[5] = {0, 0, 0, 0, 9}, r[5] = {2, 2, 2, 9, 9};
  for (bool row : {true, false}) {
    const int w = row ? 5 : 1, h = row ? 1 : 5;
    Plane<T> mask(w, h), marker(w, h), want(w, h);
    for (int i = 0; i < 5; ++i) {
      mask.v[i] = T(m[i]);
      marker.v[i] = T(k[i]);
      want.v[i] = T(r[i]);
    }
    for (int norm : {0, 1})
      for_each_level([&](const Level&) {
        vxaSetNumThreads(1);
        EXPECT_TRUE(same_values(want, run<T>(Api<T>::pub, mask, marker, norm)));
      });
  }
}

}  // namespace
