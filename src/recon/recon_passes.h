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
template <bool Inf, class T>
inline const T* neighbour_term(const T* p, T* buf, int w) {
  if constexpr (Inf) {
    rowmax3(p, buf, w);
    return buf;
  } else {
    return p;
  }
}

// The float passes in the default mode: the fold of the neighbour term rides
// on the first scan of each row (recon_float.h). The same rows, scans and
// element steps as the plain passes below.
template <class T, bool Inf, int D>
void prop_pass_fast(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
                    int rowTo, int isFirst, T* pRowBuf) {
  const T* none = nullptr;
  T* noRow = nullptr;
  int r = rowFrom;
  if (isFirst) {
    fast_scan<false, false>(none, pMask, pMarker, noRow, w);
    fast_scan<true, false>(none, pMask, pMarker, noRow, w);
    r += D;
  }
  for (; D > 0 ? r < rowTo : r > rowTo; r += D) {
    const int64_t i = int64_t(r) - rowFrom;
    const T* K = rows_from(pMask, i, maskStep);
    T* M = rows_from(pMarker, i, markerStep);
    const T* P = rows_from(pMarker, i - D, markerStep);
    fast_scan<false, false>(neighbour_term<Inf>(P, pRowBuf, w), K, M, noRow, w);
    fast_scan<true, false>(none, K, M, noRow, w);
  }
}

template <class T, bool Inf, int D>
void prop_pass(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
               int rowTo, int isFirst, T* pRowBuf) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!caller_daz())
      return prop_pass_fast<T, Inf, D>(pMask, maskStep, pMarker, markerStep, w, rowFrom, rowTo,
                                       isFirst, pRowBuf);
  }
  int r = rowFrom;
  if (isFirst) {
    // An edge row: no neighbour; handled whatever rowTo says.
    prop_fwd(pMask, pMarker, w);
    scan_bwd<false>(pMarker, pMask, pMarker, w);
    r += D;
  }
  for (; D > 0 ? r < rowTo : r > rowTo; r += D) {
    const int64_t i = int64_t(r) - rowFrom;
    const T* K = rows_from(pMask, i, maskStep);
    T* M = rows_from(pMarker, i, markerStep);
    const T* P = rows_from(pMarker, i - D, markerStep);
    fold_into(neighbour_term<Inf>(P, pRowBuf, w), M, w);
    prop_fwd(K, M, w);
    scan_bwd<false>(M, K, M, w);
  }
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

template <class T, bool Inf, int D>
int check_pass_fast(const T* pMask, int maskStep, T* pMarker, int markerStep, int w, int rowFrom,
                    int rowTo, int param, Vxa8u* pFlags, T* pRowBuf, T* pRowBuf2) {
  constexpr bool B = D < 0;
  const T* none = nullptr;
  T* noRow = nullptr;
  int count = 0;
  bool pulled = false;
  int r = rowFrom;
  if ((param & 1) == 0) {
    if (param >= 2) {
      if (pFlags[r]) {
        const bool ch = fast_scan<B, true>(none, pMask, pMarker, noRow, w);
        pFlags[r] = ch;
        count = ch;
        pulled = ch;
      }
    } else if (param == 0) {
      if (fast_scan<B, true>(none, pMask, pMarker, noRow, w)) pFlags[r] = 1;
    }
    r += D;
  }
  for (; D > 0 ? r < rowTo : r > rowTo; r += D) {
    if (!pulled && !pFlags[r]) continue;
    const int64_t i = int64_t(r) - rowFrom;
    const T* K = rows_from(pMask, i, maskStep);
    T* M = rows_from(pMarker, i, markerStep);
    const T* P = rows_from(pMarker, i - D, markerStep);
    const T* N = neighbour_term<Inf>(P, pRowBuf2, w);
    bool ch;
    if (param >= 1) {
      ch = fast_scan<B, true>(N, K, M, pRowBuf, w);
    } else {
      ch = fast_scan<false, true>(N, K, M, pRowBuf, w);
      ch |= fast_scan<true, true>(none, K, M, noRow, w);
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
      return check_pass_fast<T, Inf, D>(pMask, maskStep, pMarker, markerStep, w, rowFrom, rowTo,
                                        param, pFlags, pRowBuf, pRowBuf2);
  }
  int count = 0;
  bool pulled = false;
  int r = rowFrom;
  if ((param & 1) == 0) {
    // The band starts at an image edge row, which has no neighbour; it is
    // handled before rowTo is looked at.
    if (param >= 2) {
      if (pFlags[r]) {
        const bool ch = D > 0 ? check_fwd(pMarker, pMask, pMarker, w)
                              : check_bwd(pMarker, pMask, pMarker, w);
        pFlags[r] = ch;
        count = ch;
        pulled = ch;
      }
    } else if (param == 0) {
      const bool ch = D > 0 ? check_fwd_edge0(pMask, pMarker, w)
                            : scan_bwd<true>(pMarker, pMask, pMarker, w);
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
    fold_to(neighbour_term<Inf>(P, pRowBuf2, w), M, pRowBuf, w);
    bool ch;
    if (param >= 1) {
      ch = D > 0 ? check_fwd(pRowBuf, K, M, w) : check_bwd(pRowBuf, K, M, w);
    } else {
      ch = check_fwd(pRowBuf, K, M, w);
      ch |= scan_bwd<true>(M, K, M, w);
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
