// Raster passes of reconstruction by dilation, one template over the element
// type, the connectivity and the direction of travel.
//
// A pass walks rows from rowFrom towards rowTo (exclusive), D = +1 top-down,
// -1 bottom-up. The neighbour of row r is row r - D, the row the pass has just
// left. pMask and pMarker point at row rowFrom; steps are in elements. Row
// pointers are formed only for rows that are read or written.
#pragma once

#include "recon/recon_ops.h"

VXA_NS_BEGIN
namespace recon {

// The neighbour term of a row: the neighbour row itself (4-connected) or its
// 3-wide maximum written into buf (8-connected).
template <bool Inf, bool Fast, class T>
inline const T* neighbour_term(const T* p, T* buf, int w) {
  if constexpr (Inf) {
    rowmax3_of<Fast>(p, buf, w);
    return buf;
  } else {
    return p;
  }
}

template <class T, bool Inf, int D, bool Fast>
void prop_pass_of(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
                  int rowTo, int isFirst, T* pRowBuf) {
  int r = rowFrom;
  if (isFirst) {
    // An edge row: no neighbour; handled whatever rowTo says.
    prop_fwd<Fast>(pMask, pMarker, w);
    scan_bwd<false, Fast>(pMarker, pMask, pMarker, w);
    r += D;
  }
  for (; D > 0 ? r < rowTo : r > rowTo; r += D) {
    const int64_t i = int64_t(r) - rowFrom;
    const T* K = rows_from(pMask, i, maskStep);
    T* M = rows_from(pMarker, i, markerStep);
    const T* P = rows_from(pMarker, i - D, markerStep);
    const T* N = neighbour_term<Inf, Fast>(P, pRowBuf, w);
    if constexpr (Fast) {
      // The fold rides on the first scan.
      fast_scan<false, false>(N, M, K, M, static_cast<T*>(nullptr), w);
    } else {
      fold_into(N, M, w);
      prop_fwd(K, M, w);
    }
    scan_bwd<false, Fast>(M, K, M, w);
  }
}

// The float passes take their fast row operations unless the caller reads
// denormals as zero (recon_float.h).
template <class T, bool Inf, int D>
void prop_pass(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
               int rowTo, int isFirst, T* pRowBuf) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!caller_daz())
      return prop_pass_of<T, Inf, D, true>(pMask, maskStep, pMarker, markerStep, w, rowFrom,
                                           rowTo, isFirst, pRowBuf);
  }
  prop_pass_of<T, Inf, D, false>(pMask, maskStep, pMarker, markerStep, w, rowFrom, rowTo,
                                 isFirst, pRowBuf);
}

// Marks the flag of the row before row r. For the first row of a band that
// starts next to the seam row, that flag is the seam row's, which the pass on
// the other side of the seam may mark at the same time: an atomic OR there.
inline void mark_before(Vxa8u* f, bool shared) {
  if (shared)
    __atomic_fetch_or(f, Vxa8u(1), __ATOMIC_RELAXED);
  else
    *f = 1;
}

template <class T, bool Inf, int D, bool Fast>
int check_pass_of(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
                  int rowTo, int param, Vxa8u* pFlags, T* pRowBuf, T* pRowBuf2) {
  int count = 0;
  bool pulled = false;
  int r = rowFrom;
  if ((param & 1) == 0) {
    // The band starts at an image edge row, which has no neighbour; it is
    // handled before rowTo is looked at.
    if (param >= 2) {
      if (pFlags[r]) {
        const bool ch = D > 0 ? check_fwd<Fast>(pMarker, pMask, pMarker, w)
                              : check_bwd<Fast>(pMarker, pMask, pMarker, w);
        pFlags[r] = ch;
        count = ch;
        pulled = ch;
      }
    } else if (param == 0) {
      const bool ch = D > 0 ? check_fwd_edge0<Fast>(pMask, pMarker, w)
                            : scan_bwd<true, Fast>(pMarker, pMask, pMarker, w);
      if (ch) pFlags[r] = 1;
    }
    r += D;
  }
  for (; D > 0 ? r < rowTo : r > rowTo; r += D) {
    if (!pulled && !pFlags[r]) continue;
    const int64_t i = int64_t(r) - rowFrom;
    const T* K = rows_from(pMask, i, maskStep);
    T* M = rows_from(pMarker, i, markerStep);
    const T* P = rows_from(pMarker, i - D, markerStep);
    // pRowBuf = max(neighbour term, marker row); the marker row is unchanged
    // until the scans write it, so they detect changes against its old values.
    const T* N = neighbour_term<Inf, Fast>(P, pRowBuf2, w);
    bool ch;
    if constexpr (Fast) {
      // The fold rides on the first scan, which also writes it to pRowBuf.
      if (param >= 1) {
        ch = fast_scan<(D < 0), true>(N, M, K, M, pRowBuf, w);
      } else {
        ch = fast_scan<false, true>(N, M, K, M, pRowBuf, w);
        ch |= scan_bwd<true, true>(M, K, M, w);
      }
    } else {
      fold_to(N, M, pRowBuf, w);
      if (param >= 1) {
        ch = D > 0 ? check_fwd(pRowBuf, K, M, w) : check_bwd(pRowBuf, K, M, w);
      } else {
        ch = check_fwd(pRowBuf, K, M, w);
        ch |= scan_bwd<true>(M, K, M, w);
      }
    }
    pFlags[r] = ch;
    if (ch) {
      mark_before(pFlags + (r - D), r == rowFrom);
      ++count;
    }
    pulled = ch;
  }
  return count;
}

template <class T, bool Inf, int D>
int check_pass(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
               int rowTo, int param, Vxa8u* pFlags, T* pRowBuf, T* pRowBuf2) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!caller_daz())
      return check_pass_of<T, Inf, D, true>(pMask, maskStep, pMarker, markerStep, w, rowFrom,
                                            rowTo, param, pFlags, pRowBuf, pRowBuf2);
  }
  return check_pass_of<T, Inf, D, false>(pMask, maskStep, pMarker, markerStep, w, rowFrom, rowTo,
                                         param, pFlags, pRowBuf, pRowBuf2);
}

// The eight passes of one type in table order: forward, backward, forward
// check, backward check, each as [L1, Inf].
template <class T>
struct PassTable {
  using Prop = void (*)(const T*, int, T*, int, int, int, int, int, T*);
  using Check = int (*)(const T*, int, T*, int, int, int, int, int, Vxa8u*, T*, T*);
  Prop fwd[2];
  Prop bwd[2];
  Check fwdCheck[2];
  Check bwdCheck[2];
};

}  // namespace recon
VXA_NS_END
