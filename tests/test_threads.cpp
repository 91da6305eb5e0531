// The level copies of the team-size and thread-number queries.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <vector>

#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace {

// Runs each level's copy of the two queries outside and inside an OpenMP parallel region and
// compares them with the values of a lone thread or with the runtime's own answers.
const auto kNum = VXA_MEMBERS(owncvGetNumThreads);
const auto kId = VXA_MEMBERS(owncvGetIdThreads);

TEST(OwncvThreads, OutsideARegionOneThreadNumberZero) {
  for (size_t l = 0; l < kNum.size(); ++l) {
    EXPECT_EQ(kNum[l](), 1) << "level " << l;
    EXPECT_EQ(kId[l](), 0) << "level " << l;
  }
}

TEST(OwncvThreads, InsideARegionTeamSizeAndEveryNumberOnce) {
  constexpr int kTeam = 4;
  for (size_t l = 0; l < kNum.size(); ++l) {
    std::vector<std::atomic<int>> seen(kTeam);
    // Threads only count mismatches here; the expectations run after the region has joined, on one
    // thread.
    std::atomic<int> badTeam{0}, badId{0};
#pragma omp parallel num_threads(kTeam)
    {
      const int n = kNum[l]();
      const int id = kId[l]();
      if (n != omp_get_num_threads()) ++badTeam;
      // The range check comes before the index into seen, so a bad number cannot write outside the
      // four counters.
      if (id != omp_get_thread_num() || id < 0 || id >= kTeam)
        ++badId;
      else
        ++seen[size_t(id)];
    }
    EXPECT_EQ(badTeam.load(), 0) << "level " << l;
    EXPECT_EQ(badId.load(), 0) << "level " << l;
    // The runtime may grant fewer threads; every granted number appears once.
    int granted = 0;
    for (auto& s : seen) granted += s.load();
    for (int i = 0; i < granted; ++i) EXPECT_EQ(seen[size_t(i)].load(), 1) << "level " << l;
  }
}

}  // namespace
