// Teams of a forced size: band rules must hold for whatever team the
// runtime grants, not only for the team a call asks for.
#pragma once

#include "core/teams.h"

namespace vxatest {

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
