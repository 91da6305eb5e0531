// The team cap shared by every threaded call of the library.
#include "core/teams.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include <sys/resource.h>

namespace vxa::core {
namespace {

constexpr int64_t kProbeBaseNs = 20'000'000;    // first retry after a late thread
constexpr int64_t kProbeMaxNs = 1'000'000'000;  // longest interval between probes

std::atomic<int> g_forced{0};
std::atomic<int> g_cap{0};  // 0: no cap
std::atomic<int64_t> g_nextProbeNs{0};
std::atomic<int64_t> g_backoffNs{kProbeBaseNs};
std::atomic<int64_t (*)()> g_probeClock{nullptr};  // tests: a clock they move by hand

int64_t probe_now() {
  const auto clock = g_probeClock.load(std::memory_order_relaxed);
  return clock ? clock() : team_clock_ns();
}

}  // namespace

int64_t team_clock_ns() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

TeamTicket team_grant(int requested) {
  requested = std::max(requested, 1);
  if (const int forced = g_forced.load(std::memory_order_relaxed); forced > 0)
    return {std::min(requested, forced), false};
  const int cap = g_cap.load(std::memory_order_relaxed);
  if (cap == 0 || cap >= requested) return {requested, false};
  int64_t next = g_nextProbeNs.load(std::memory_order_relaxed);
  const int64_t now = probe_now();
  // One caller at a time probes: the one that moves the next probe time on.
  if (now >= next &&
      g_nextProbeNs.compare_exchange_strong(
          next, now + g_backoffNs.load(std::memory_order_relaxed), std::memory_order_relaxed))
    return {cap + 1, true};
  return {cap, false};
}

int team_late_threads(const TeamTimes& times, int64_t totalNs) {
  // Futex wake-ups and timer ticks stay below this; a thread that waited for
  // another process's time slice does not.
  constexpr int64_t kSlackNs = 500'000;
  const int n = times.threads;
  if (n < 2) return 0;
  int64_t longest = 0, first = times.start[0];
  for (int i = 0; i < n; ++i) {
    longest = std::max(longest, times.end[i] - times.start[i]);
    first = std::min(first, times.start[i]);
  }
  int late = 0;
  for (int i = 0; i < n; ++i) late += times.start[i] - first > kSlackNs || times.preempted[i];
  if (late == 0 && totalNs > 2 * longest + kSlackNs) late = 1;
  return late;
}

int64_t team_thread_switches() {
  rusage r;
  if (getrusage(RUSAGE_THREAD, &r) != 0) return 0;
  return r.ru_nivcsw;
}

void team_report(const TeamTicket& ticket, const TeamTimes& times, int64_t totalNs) {
  if (g_forced.load(std::memory_order_relaxed) > 0 || ticket.team < 2) return;
  const int late = team_late_threads(times, totalNs);
  const int64_t now = probe_now();
  if (late > 0) {
    g_cap.store(std::max(1, ticket.team - late), std::memory_order_relaxed);
    int64_t backoff = g_backoffNs.load(std::memory_order_relaxed);
    if (ticket.probe) {
      backoff = std::min(2 * backoff, kProbeMaxNs);
      g_backoffNs.store(backoff, std::memory_order_relaxed);
    }
    g_nextProbeNs.store(now + backoff, std::memory_order_relaxed);
  } else if (ticket.probe) {
    // The extra thread kept up: keep it and try the next one soon. The
    // interval only halves, so that a load that comes and goes does not
    // make every other call a failing probe.
    g_cap.store(ticket.team, std::memory_order_relaxed);
    const int64_t backoff = g_backoffNs.load(std::memory_order_relaxed);
    g_backoffNs.store(std::max(kProbeBaseNs, backoff / 2), std::memory_order_relaxed);
    g_nextProbeNs.store(now + kProbeBaseNs, std::memory_order_relaxed);
  }
}

namespace testing {
void force_team_grant(int n) {
  g_cap.store(0, std::memory_order_relaxed);
  g_nextProbeNs.store(0, std::memory_order_relaxed);
  g_backoffNs.store(kProbeBaseNs, std::memory_order_relaxed);
  g_forced.store(std::max(n, 0), std::memory_order_relaxed);
}
void set_probe_clock(int64_t (*clock)()) { g_probeClock.store(clock, std::memory_order_relaxed); }
int team_cap() { return g_cap.load(std::memory_order_relaxed); }
}  // namespace testing

}  // namespace vxa::core
