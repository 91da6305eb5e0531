// Thread teams and row bands over OpenMP threads.
//
// Every threaded family opens its teams here and nowhere else, so that how a
// team is formed (its size, how its threads wait) is decided in one place.
//
// A threaded family opens one parallel region asking for the library thread
// count; each team thread takes rows = height / team rows, the last thread
// also the remainder. Team threads do not inherit the caller's MXCSR, yet products and
// conversions round in the mode of the thread that computes them: each team
// thread runs its part under the caller's MXCSR and gives its own back after.
//
// The team the runtime grants may be smaller than the one asked for: code run
// in a team splits its work by the team size it is handed, never by the
// thread count it asked for.
#pragma once

#include <omp.h>
#include <xmmintrin.h>

#include "common/level.h"
#include "core/cpu.h"
#include "core/teams.h"

VXA_NS_BEGIN

// body(threadId, teamSize) once on every thread of a team of at most
// `threads` threads, each under the caller's MXCSR. teamSize() and threadId()
// are the queries the work is split by (the OpenMP runtime's own by default).
// The team is the one core::team_grant allows now; the region is opened even
// for a team of one, so that the queries answer for this team and not for a
// region the caller may itself be running in.
template <class TeamSize, class ThreadId, class Body>
void for_team_by(int threads, TeamSize&& teamSize, ThreadId&& threadId, Body&& body) {
  const core::TeamTicket ticket = core::team_grant(threads);
  const unsigned callerCsr = _mm_getcsr();
  core::TeamTimes times;
  const int64_t t0 = core::team_clock_ns();
#pragma omp parallel num_threads(ticket.team)
  {
    const int me = omp_get_thread_num();
    const bool watch = ticket.team > 1;
    const int64_t switches = watch ? core::team_thread_switches() : 0;
    const int64_t start = watch ? core::team_clock_ns() : 0;
    const unsigned ownCsr = _mm_getcsr();
    _mm_setcsr(callerCsr);
    body(threadId(), teamSize());
    _mm_setcsr(ownCsr);
    if (watch)
      times.note(me, omp_get_num_threads(), start - t0, core::team_clock_ns() - t0,
                 core::team_thread_switches() != switches);
  }
  if (ticket.team > 1) core::team_report(ticket, times, core::team_clock_ns() - t0);
}

template <class Body>
void for_team(int threads, Body&& body) {
  for_team_by(
      threads, [] { return omp_get_num_threads(); }, [] { return omp_get_thread_num(); }, body);
}

// band(y0, y1, threadId, teamSize) for the rows [y0, y1) of each team thread.
template <class TeamSize, class ThreadId, class Band>
void for_row_bands_by(int height, int threads, TeamSize&& teamSize, ThreadId&& threadId,
                      Band&& band) {
  for_team_by(threads, teamSize, threadId, [&](int id, int team) {
    const int rows = height / team;
    const int y0 = id * rows;
    const int y1 = id == team - 1 ? height : y0 + rows;
    if (y1 > y0) band(y0, y1, id, team);
  });
}

template <class Band>
void for_row_bands(int height, int threads, Band&& band) {
  for_row_bands_by(
      height, threads, [] { return omp_get_num_threads(); }, [] { return omp_get_thread_num(); },
      band);
}

VXA_NS_END
