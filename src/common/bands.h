// Row bands over OpenMP threads.
//
// A threaded family opens one parallel region with the library thread count;
// each team thread takes rows = height / team rows, the last thread also the
// remainder. Team threads do not inherit the caller's MXCSR, yet products and
// conversions round in the mode of the thread that computes them: each team
// thread runs its band under the caller's MXCSR and gives its own back after.
#pragma once

#include <omp.h>
#include <xmmintrin.h>

#include "common/level.h"
#include "core/cpu.h"

VXA_NS_BEGIN

// band(y0, y1, threadId, teamSize) for the rows [y0, y1) of each team thread.
// teamSize() and threadId() are the queries the caller splits its rows by
// (the OpenMP runtime's own by default).
template <class TeamSize, class ThreadId, class Band>
void for_row_bands_by(int height, int threads, TeamSize&& teamSize, ThreadId&& threadId,
                      Band&& band) {
  const unsigned callerCsr = _mm_getcsr();
#pragma omp parallel num_threads(threads)
  {
    const unsigned ownCsr = _mm_getcsr();
    _mm_setcsr(callerCsr);
    const int team = teamSize();
    const int id = threadId();
    const int rows = height / team;
    const int y0 = id * rows;
    const int y1 = id == team - 1 ? height : y0 + rows;
    if (y1 > y0) band(y0, y1, id, team);
    _mm_setcsr(ownCsr);
  }
}

template <class Band>
void for_row_bands(int height, int threads, Band&& band) {
  for_row_bands_by(
      height, threads, [] { return omp_get_num_threads(); }, [] { return omp_get_thread_num(); },
      band);
}

VXA_NS_END
