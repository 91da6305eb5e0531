// Thread counts and teams of a forced size: band rules must hold for
// whatever team the runtime grants, not only for the team a call asks for.
#pragma once

#include "core/teams.h"
#include "vxakit/core.h"

namespace vxatest {

// Sets the library thread count for a scope. Tests that make thousands of
// small calls use one thread: every call still opens its parallel region, but
// no team has to be woken (which is slow when test processes run side by side).
class ScopedThreads {
 public:
  explicit ScopedThreads(int n) {
    vxaGetNumThreads(&saved_);
    vxaSetNumThreads(n);
  }
  ~ScopedThreads() { vxaSetNumThreads(saved_); }

 private:
  int saved_ = 1;
};


// Every team is at most n threads while this lives; afterwards the adaptive
// cap starts afresh.
class ScopedTeamGrant {
 public:
  explicit ScopedTeamGrant(int n) { vxa::core::testing::force_team_grant(n); }
  ~ScopedTeamGrant() { vxa::core::testing::force_team_grant(0); }
  ScopedTeamGrant(const ScopedTeamGrant&) = delete;
  ScopedTeamGrant& operator=(const ScopedTeamGrant&) = delete;
};

// A grant no request reaches: the team is exactly the one asked for.
inline constexpr int kFullTeam = 1 << 20;

// The grants thread-count invariance is checked under: the full team, one
// thread, two and an odd count.
inline constexpr int kTestGrants[] = {kFullTeam, 1, 2, 3};

}  // namespace vxatest
