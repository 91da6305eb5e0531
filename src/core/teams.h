// How large a thread team may be right now.
//
// A team waits for its last thread, and on a machine where other processes
// hold some cores a team thread that shares its core arrives milliseconds
// late: one such thread makes a call of a few microseconds take as long as
// the other process's time slice. Each threaded call asks here how many of
// the threads it wants it may have, and reports afterwards how many of them
// came in late (started late, or lost their core while they worked). Late
// threads lower the cap to the threads that kept up; the cap is raised again
// one thread at a time by probes, whose interval doubles while they keep
// failing (up to a second), so a steadily busy machine pays about one slow
// call a second and a quiet one none.
#pragma once

#include <cstdint>

namespace vxa::core {

struct TeamTicket {
  int team;    // threads to ask the runtime for (>= 1)
  bool probe;  // this call tries one thread more than the cap
};

// The team for a call that wants `requested` (>= 1) threads.
TeamTicket team_grant(int requested);

// When each thread of a team started and ended its work, in nanoseconds
// after the team was asked for, and whether the system took its core from it
// while it worked. Each thread writes only its own entry.
struct TeamTimes {
  static constexpr int kWatched = 64;  // threads beyond these are not watched
  int threads = 0;
  int64_t start[kWatched];
  int64_t end[kWatched];
  bool preempted[kWatched];
  void note(int id, int team, int64_t s, int64_t e, bool p) {
    if (id == 0) threads = team < kWatched ? team : kWatched;
    if (id < kWatched) start[id] = s, end[id] = e, preempted[id] = p;
  }
};

// After the call, which took `totalNs` from asking for the team to its end.
void team_report(const TeamTicket& ticket, const TeamTimes& times, int64_t totalNs);

// How many threads of a team came in late: those that started well after the
// first one or lost their core to another task while they worked; and at
// least one when the call took far longer than its longest piece of work
// allows (the stall may have been a thread of the previous team still on its
// way out, which the runtime waits for before it starts the next team).
int team_late_threads(const TeamTimes& times, int64_t totalNs);

// Involuntary context switches of the calling thread so far.
int64_t team_thread_switches();

// Monotonic time in nanoseconds, the clock the above work in.
int64_t team_clock_ns();

namespace testing {
// n > 0: every team is at most n threads, whatever the machine does
// (tests of band rules under a small grant); 0: the adaptive cap again,
// forgotten and started afresh.
void force_team_grant(int n);
// The current cap (0: none), for tests of the cap itself.
int team_cap();
// The clock probes are timed by (nullptr: the real one).
void set_probe_clock(int64_t (*clock)());
}  // namespace testing

}  // namespace vxa::core
