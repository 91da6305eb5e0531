// Row operations of reconstruction by dilation, one set per element type,
// bound to the routines of the level being compiled.
//
// Every scan carries a running value v along a row and, at each element x,
// takes t = s > v ? s : v (s the source element) and then v = k < t ? k : t
// (k the mask element). Written with these comparisons and this operand order
// the float forms decide ties between signed zeros the same way at every
// level; for the unsigned types they are the plain maximum and minimum.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "recon/recon_float.h"
#include "recon/recon_simd.h"
#include "vxakit/morph.h"
#include "vxakit/pixel.h"
#include "vxakit/recon.h"

VXA_NS_BEGIN
namespace recon {

// Pointer to row `rows` rows after p (negative: before), the offset in 64 bits.
template <class T>
inline T* rows_from(T* p, int64_t rows, int step) {
  return p + rows * int64_t(step);
}

// A change test: unequal values, except that two NaNs count as the same. A NaN
// can stay in the marker; counting it as a change on every visit would keep
// the check loop from ever ending.
template <class T>
inline bool differs(T a, T b) {
  if constexpr (std::is_floating_point_v<T>)
    return !(a == b) && !(a != a && b != b);
  else
    return a != b;
}

template <class T>
inline T step_value(T v, T s, T k) {
  const T t = s > v ? s : v;
  return k < t ? k : t;
}

// Image rows may start at any byte address (a 16-bit marker at an odd one):
// the scans take their elements through the any-address access.

// Left-to-right scan from S into M under K; S may be M itself. Fast: the
// float passes in the default floating-point mode (recon_float.h).
template <bool Detect, bool Fast = false, class T>
inline bool scan_fwd(const T* S, const T* K, T* M, int w) {
  if constexpr (std::is_same_v<T, Vxa8u>) return clamp_scan<false, false, Detect>(S, K, M, w);
  if constexpr (std::is_floating_point_v<T>) {
    if constexpr (Fast) return fast_scan<false, Detect>(static_cast<const T*>(nullptr), S, K, M, static_cast<T*>(nullptr), w);
    return float_scan<false, Detect>(S, K, M, w);
  }
  T v = get(S, 0);
  bool changed = false;
  for (int x = 0; x < w; ++x) {
    v = step_value(v, get(S, x), get(K, x));
    if constexpr (Detect) changed |= differs(v, get(M, x));
    put(M, x, v);
  }
  return changed;
}

// Right-to-left scan from S into M under K; S may be M itself.
template <bool Detect, bool Fast = false, class T>
inline bool scan_bwd(const T* S, const T* K, T* M, int w) {
  if constexpr (std::is_same_v<T, Vxa8u>) return clamp_scan<false, true, Detect>(S, K, M, w);
  if constexpr (std::is_floating_point_v<T>) {
    if constexpr (Fast) return fast_scan<true, Detect>(static_cast<const T*>(nullptr), S, K, M, static_cast<T*>(nullptr), w);
    return float_scan<true, Detect>(S, K, M, w);
  }
  T v = get(S, w - 1);
  bool changed = false;
  for (int x = w - 1; x >= 0; --x) {
    v = step_value(v, get(S, x), get(K, x));
    if constexpr (Detect) changed |= differs(v, get(M, x));
    put(M, x, v);
  }
  return changed;
}

// Element-wise maximum of a neighbour term into the marker row, in place.
inline void fold_into(const Vxa8u* n, Vxa8u* m, int w) { VXA_LEVEL_NAME(vxasMaxEvery_8u_I)(n, m, w); }
inline void fold_into(const Vxa16u* n, Vxa16u* m, int w) { VXA_LEVEL_NAME(vxasMaxEvery_16u_I)(n, m, w); }
inline void fold_into(const Vxa32f* n, Vxa32f* m, int w) { VXA_LEVEL_NAME(vxasMaxEvery_32f_I)(n, m, w); }
inline void fold_into(const Vxa64f* n, Vxa64f* m, int w) {
  VXA_LEVEL_NAME(vxasMaxEvery_64f_I)(n, m, Vxa32u(w));
}

// The same into a separate row: d = max(n, m), the marker's value on ties.
inline void fold_to(const Vxa8u* n, const Vxa8u* m, Vxa8u* d, int w) {
  VXA_LEVEL_NAME(vxasMaxEvery_8u)(n, m, d, Vxa32u(w));
}
inline void fold_to(const Vxa16u* n, const Vxa16u* m, Vxa16u* d, int w) {
  VXA_LEVEL_NAME(vxasMaxEvery_16u)(n, m, d, Vxa32u(w));
}
inline void fold_to(const Vxa32f* n, const Vxa32f* m, Vxa32f* d, int w) {
  VXA_LEVEL_NAME(vxasMaxEvery_32f)(n, m, d, Vxa32u(w));
}
inline void fold_to(const Vxa64f* n, const Vxa64f* m, Vxa64f* d, int w) {
  VXA_LEVEL_NAME(vxasMaxEvery_64f)(n, m, d, Vxa32u(w));
}

// 3-wide maximum of a row, the window cut at both ends: the general row
// filter for rows of up to 3 elements (and for the seam's neighbours), the
// width-3 filter for longer rows.
#define VXA_RECON_ROWMAX(T)                                                \
  inline void rowmax3_any(const Vxa##T* p, Vxa##T* d, int w) {             \
    VXA_LEVEL_NAME(ownFilterMaxRowVH_##T##_C1R)(p, d, w, 3, 1);            \
  }                                                                        \
  inline void rowmax3(const Vxa##T* p, Vxa##T* d, int w) {                 \
    if (w <= 3)                                                            \
      VXA_LEVEL_NAME(ownFilterMaxRowVH_##T##_C1R)(p, d, w, 3, 1);          \
    else                                                                   \
      VXA_LEVEL_NAME(ownFilterMaxRow03_##T##_C1R)(p, d, w, 3, 1);          \
  }
VXA_RECON_ROWMAX(8u)
VXA_RECON_ROWMAX(16u)
VXA_RECON_ROWMAX(32f)
VXA_RECON_ROWMAX(64f)
#undef VXA_RECON_ROWMAX

// The same; the float passes in the default mode take the vector form of the
// width-3 filter (recon_float.h).
template <bool Fast = false, class T>
inline void rowmax3_of(const T* p, T* d, int w) {
  if constexpr (Fast) {
    if (w > 3) return rowmax3_fast(p, d, w);
  }
  rowmax3(p, d, w);
}

// The 16u passes of the SSE4.1 and AVX levels hand their forward scans, and
// the single backward scan of a one-scan backward check, to the row routines.
template <class T>
inline constexpr bool kRowRoutines =
    std::is_same_v<T, Vxa16u> && (VXA_LEVEL == Level::qd || VXA_LEVEL == Level::qe);

// Propagation: in-place left-to-right scan.
template <bool Fast = false, class T>
inline void prop_fwd(const T* K, T* M, int w) {
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
  if constexpr (kRowRoutines<T>) {
    VXA_LEVEL_NAME(ownDilateForwardRev02_16u_C1R)(K, M, w);
    return;
  }
#endif
  scan_fwd<false, Fast>(M, K, M, w);
}

// Check passes: one scan from S (a row buffer, or M itself) with change
// detection; left to right, or right to left for the single scan of a
// one-scan backward check (and of its edge row in check modes 2 and above).
template <bool Backward, bool Fast = false, class T>
inline bool check_scan(const T* S, const T* K, T* M, int w) {
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
  if constexpr (kRowRoutines<T>) {
    Vxa8u changed = 0;
    if constexpr (Backward)
      VXA_LEVEL_NAME(ownDilateBackwardCheck02_16u_C1R)(S, K, M, w, &changed);
    else
      VXA_LEVEL_NAME(ownDilateForwardCheck02_16u_C1R)(S, K, M, w, &changed);
    return changed != 0;
  }
#endif
  return Backward ? scan_bwd<true, Fast>(S, K, M, w) : scan_fwd<true, Fast>(S, K, M, w);
}

template <bool Fast = false, class T>
inline bool check_fwd(const T* S, const T* K, T* M, int w) {
  return check_scan<false, Fast>(S, K, M, w);
}
template <bool Fast = false, class T>
inline bool check_bwd(const T* S, const T* K, T* M, int w) {
  return check_scan<true, Fast>(S, K, M, w);
}

// Check passes: the in-place left-to-right scan of an edge row in check mode 0.
template <bool Fast = false, class T>
inline bool check_fwd_edge0(const T* K, T* M, int w) {
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
  if constexpr (kRowRoutines<T>) {
    Vxa8u changed = 0;
    VXA_LEVEL_NAME(ownDilateForwardCheckRev02_16u_C1R)(K, M, w, &changed);
    return changed != 0;
  }
#endif
  return scan_fwd<true, Fast>(M, K, M, w);
}

}  // namespace recon
VXA_NS_END
