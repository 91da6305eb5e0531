// Reconstruction on two threads: the same marker as on one thread (compared
// by value), around the size thresholds of the two-thread scheme, with seeds
// in the top band, on the seam row and in the bottom band.
#include <gtest/gtest.h>

#include "support/recon_api.h"
#include "vxakit/core.h"

using namespace vxatest;
using namespace vxatest::recon;

namespace {

template <class T>
class ReconThreads : public ::testing::Test {};
using Types = ::testing::Types<Vxa8u, Vxa16u, Vxa32f, Vxa64f>;
TYPED_TEST_SUITE(ReconThreads, Types);

// The marker on one and on two threads, for every member and the public
// function at every level; each equals `want`.
template <class T>
void serial_and_two(const Plane<T>& mask, const Plane<T>& marker, int norm, const Plane<T>& want) {
  for (int threads : {1, 2}) {
    SCOPED_TRACE(testing::Message() << threads << " threads");
    for (const auto& m : Api<T>::members) {
      if (!level_supported(m.level)) continue;
      SCOPED_TRACE(m.prefix);
      vxaSetNumThreads(threads);
      EXPECT_TRUE(same_values(want, run<T>(m.fn, mask, marker, norm)));
    }
    // Forcing a level resets the thread count: set it afterwards.
    for_each_level([&](const Level&) {
      vxaSetNumThreads(threads);
      EXPECT_TRUE(same_values(want, run<T>(Api<T>::pub, mask, marker, norm)));
    });
  }
}

TYPED_TEST(ReconThreads, SameAsSerialAroundThresholds) {
  using T = TypeParam;
  LevelRestore restore;
  const std::pair<int, int> sizes[] = {{10, 37}, {37, 10}, {11, 11}, {12, 11}, {11, 12},
                                       {13, 40}, {40, 13}, {64, 63}, {31, 96}, {203, 150}};
  for_each_case<T>(sizes, {Pattern::Noise, Pattern::Smooth, Pattern::Maze}, 4242,
                   [&](const Plane<T>& mask, const Plane<T>& marker, int norm,
                       const Plane<T>& want) { serial_and_two(mask, marker, norm, want); });
}

// Under a mask of one high value a single seed fills the whole image, from
// the top band, the seam row or the bottom band.
TYPED_TEST(ReconThreads, SingleSeedFillsTheImage) {
  using T = TypeParam;
  LevelRestore restore;
  for (auto [w, h] : {std::pair{11, 11}, std::pair{12, 12}, std::pair{17, 24}})
    for (int seedRow : {0, h / 2 - 1, h / 2, h / 2 + 1, h - 1})
      for (int norm : {VXAI_NORM_L1, VXAI_NORM_INF}) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " seed row " << seedRow << " norm "
                                        << norm);
        Plane<T> mask(w, h, T(200)), marker(w, h, T(0)), want(w, h, T(150));
        marker.at(w / 3, seedRow) = T(150);
        serial_and_two(mask, marker, norm, want);
      }
}

// The two-thread scheme on images at odd and element-misaligned addresses:
// its seam repair and the band passes read and write the same rows.
TYPED_TEST(ReconThreads, ImagesAtAnyAddress) {
  using T = TypeParam;
  LevelRestore restore;
  constexpr int es = int(sizeof(T));
  const Placement places[] = {{1, 1, 0, 0}, {0, es > 1 ? es / 2 + 1 : 1, 3, 5}, {3, 0, 2, 2}};
  const std::pair<int, int> sizes[] = {{11, 11}, {14, 12}, {40, 31}};
  for (const Placement& at : places) {
    SCOPED_TRACE(testing::Message() << "mask +" << at.maskOffset << " marker +" << at.markerOffset);
    for_each_case<T>(sizes, {Pattern::Noise, Pattern::Maze}, 777,
                     [&](const Plane<T>& mask, const Plane<T>& marker, int norm, const Plane<T>& want) {
                       for (int threads : {1, 2, 3}) {
                         SCOPED_TRACE(testing::Message() << threads << " threads");
                         for (const auto& m : Api<T>::members) {
                           if (!level_supported(m.level)) continue;
                           SCOPED_TRACE(m.prefix);
                           vxaSetNumThreads(threads);
                           EXPECT_TRUE(same_values(want, run<T>(m.fn, mask, marker, norm, 0, at)));
                         }
                         for_each_level([&](const Level&) {
                           vxaSetNumThreads(threads);
                           EXPECT_TRUE(same_values(want, run<T>(Api<T>::pub, mask, marker, norm, 0, at)));
                         });
                       }
                     });
    if (::testing::Test::HasFailure()) return;
  }
}

// A team of one returns before it touches the call state.
TEST(ReconThreadsBody, TeamOfOneReturnsAtOnce) {
  qa_ownReconstructDilate_8u_Par(nullptr);
  qc_ownReconstructDilate_16u_Par(nullptr);
  qa_ownReconstructDilate_32f_Par(nullptr);
  qc_ownReconstructDilate_64f_Par(nullptr);
  if (level_supported(4)) qe_ownReconstructDilate_8u_Par(nullptr);
}

}  // namespace
