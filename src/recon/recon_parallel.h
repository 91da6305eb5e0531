// Two-thread scheme of reconstruction by dilation.
//
// The image is split at the seam row s = H / 2: thread 0 owns rows 0 to s - 1
// and the seam row, thread 1 rows s + 1 to H - 1. Both bands first propagate
// towards the seam, thread 0 repairs the seam row from its neighbours, then
// both propagate away from it; the check loop repeats the same with check
// passes until the passes away from the seam change no row. Barriers order
// every write of one thread before the other's read.
#pragma once

#include "common/bands.h"
#include "core/cpu.h"
#include "recon/recon_front.h"
#include "vxakit/threads.h"

VXA_NS_BEGIN
namespace recon {

// Folds the seam row's neighbours into it in place, then scans it both ways.
template <class T>
void seam_plain(Call<T>& c) {
  const int s = c.seam, w = c.w;
  T* up = c.marker_row(s - 1);
  T* down = c.marker_row(s + 1);
  T* m = c.marker_row(s);
  const T* k = c.mask_row(s);
  if (c.norm == VXAI_NORM_L1) {
    fold_into(up, m, w);
    fold_into(down, m, w);
  } else {
    rowmax3_any(up, c.buf[0], w);
    rowmax3_any(down, c.buf[1], w);
    fold_into(c.buf[0], m, w);
    fold_into(c.buf[1], m, w);
  }
  prop_fwd(k, m, w);
  scan_bwd<false>(m, k, m, w);
}

// The seam row from its neighbours' maximum in buf[0], with change detection;
// a change marks the seam row and both its neighbours.
template <class T>
void seam_check(Call<T>& c) {
  const int s = c.seam, w = c.w;
  const T* up = c.marker_row(s - 1);
  const T* down = c.marker_row(s + 1);
  T* m = c.marker_row(s);
  const T* k = c.mask_row(s);
  T* b0 = c.buf[0];
  if (c.norm == VXAI_NORM_L1) {
    fold_to(up, m, b0, w);
    fold_into(down, b0, w);
  } else {
    rowmax3_any(up, c.buf[2], w);
    rowmax3_any(down, c.buf[3], w);
    fold_to(c.buf[2], m, b0, w);
    fold_into(c.buf[3], b0, w);
  }
  Vxa8u* f = c.flags;
  f[s] = check_fwd(b0, k, m, w);
  if (scan_bwd<true>(m, k, m, w)) f[s] = 1;
  f[s - 1] |= f[s];
  f[s + 1] |= f[s];
}

// The region body, run by every thread of a team of at most two. A team of
// one returns at once and leaves the done flag 0.
template <class T>
void par_body(Call<T>* call) {
  if (VXA_LEVEL_NAME(owncvGetNumThreads)() < 2) return;
  Call<T>& c = *call;
  const int id = VXA_LEVEL_NAME(owncvGetIdThreads)();
  const int s = c.seam, h = c.h, w = c.w;
  const int ks = c.maskStep, ms = c.markerStep;
  T** b = c.buf;
  Vxa8u* f = c.flags;
  if (id == 0) {
    c.fwd(c.mask, ks, c.marker, ms, w, 0, s, 1, b[0]);
    c.done = 1;
  } else {
    c.bwd(c.mask_row(h - 1), ks, c.marker_row(h - 1), ms, w, h - 1, s, 1, b[1]);
  }
#pragma omp barrier
  if (id == 0) seam_plain(c);
#pragma omp barrier
  if (id == 0)
    c.bwd(c.mask_row(s - 1), ks, c.marker_row(s - 1), ms, w, s - 1, -1, 0, b[1]);
  else
    c.fwd(c.mask_row(s + 1), ks, c.marker_row(s + 1), ms, w, s + 1, h, 0, b[0]);
#pragma omp barrier
  int cB;
  do {
#pragma omp barrier
    if (id == 0)
      c.c0 = c.fwdCheck(c.mask, ks, c.marker, ms, w, 0, s, c.param, f, b[0], b[2]);
    else
      c.c1 = c.bwdCheck(c.mask_row(h - 1), ks, c.marker_row(h - 1), ms, w, h - 1, s, c.param,
                        f, b[1], b[3]);
#pragma omp barrier
    if (id == 0) {
      seam_check(c);
      c.cF = c.c0 + c.c1 + (f[s] != 0);
    } else {
      c.c2 = 0;
      c.c3 = 0;
    }
#pragma omp barrier
    // The bands next to the seam start with a neighbour row: odd mode.
    if (id == 0) {
      if (c.cF != 0)
        c.c2 = c.bwdCheck(c.mask_row(s - 1), ks, c.marker_row(s - 1), ms, w, s - 1, -1,
                          c.param - 1, f, b[0], b[2]);
      c.c0 = 0;
    } else {
      if (c.cF != 0)
        c.c3 = c.fwdCheck(c.mask_row(s + 1), ks, c.marker_row(s + 1), ms, w, s + 1, h,
                          c.param - 1, f, b[1], b[3]);
      c.c1 = 0;
    }
#pragma omp barrier
    cB = c.c2 + c.c3;
    if (id == 0 && (double(cB) > 0.9 * double(c.cF) || c.param == 0)) c.param -= 2;
#pragma omp barrier
  } while (cB != 0);
}

template <class T>
void par_body_of(void* state) {
  par_body(static_cast<Call<T>*>(state));
}

// Tries the two-thread scheme; true when it ran (a team of one leaves it to
// the serial scheme). Team threads run under the caller's MXCSR, so that
// denormal handling in the comparisons is the caller's on both threads.
template <class T>
bool try_two_threads(Call<T>& c, int n, void (*body)(void*)) {
  if (c.h < 11 || c.w < 11 || n < 2) return false;
  const int again = core::ownGetNumThreads();
  const int team = again >= 2 ? 2 : again;
  for_team(team, [&](int, int) { body(&c); });
  return c.done != 0;
}

}  // namespace recon
VXA_NS_END
