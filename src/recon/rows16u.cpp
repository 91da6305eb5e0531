// 16u row routines of the SSE4.1 and AVX levels: the clamped running maximum
// (dilation) or minimum (erosion) along a row, in blocks of eight elements
// (recon_simd.h); rows of fewer than 11 elements are scanned one by one.
#include "common/level.h"
#include "vxakit/recon.h"

#if VXA_LEVEL_IN(0, 0, 0, 1, 1)

#include "recon/recon_simd.h"

VXA_NS_BEGIN
namespace recon {
namespace {

// Fixes the element type to 16u for both operations and both directions. Backward picks the scan
// direction at compile time, and Detect is set only by callers that use the returned flag.
template <bool Erode, bool Backward, bool Detect>
inline bool scan16(const Vxa16u* in, const Vxa16u* mask, Vxa16u* dst, int len) {
  return clamp_scan<Erode, Backward, Detect>(in, mask, dst, len);
}

// The marker row is both input and output, so it is updated in place. No change flag is requested,
// and the result is the constant 0.
template <bool Erode>
inline int rev(const Vxa16u* pMask, Vxa16u* pMarker, int len) {
  // The mask comes first in this signature but second in scan16. Both are const Vxa16u pointers
  // there, so swapping them would still compile.
  scan16<Erode, false, false>(pMarker, pMask, pMarker, len);
  return 0;
}

// pSrc may be the marker row itself, as in the ForwardCheckRev02 entry points below.
template <bool Erode, bool Backward>
inline unsigned checked(const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len,
                        Vxa8u* pChanged) {
  // The flag overwrites *pChanged on each call, as 0 or 1, and is not merged with the old value. A
  // caller that needs one answer for several rows has to combine them itself. pChanged is written
  // unconditionally, so it must not be null.
  const bool ch = scan16<Erode, Backward, true>(pSrc, pMask, pMarker, len);
  *pChanged = ch;
  return ch;
}

}  // namespace
}  // namespace recon
VXA_NS_END

namespace r16 = vxa::VXA_PREFIX::recon;

// Emits four C entry points for one operation, with names passed through VXA_LEVEL_NAME. Only the
// backward form scans with Backward set, and it returns the flag as int where the forward checks
// return unsigned.
#define VXA_ROWS16U(op, erode)                                                                 \
  extern "C" int VXA_LEVEL_NAME(own##op##ForwardRev02_16u_C1R)(const Vxa16u* pMask,            \
                                                               Vxa16u* pMarker, int len) {     \
    return r16::rev<erode>(pMask, pMarker, len);                                               \
  }                                                                                            \
  extern "C" unsigned VXA_LEVEL_NAME(own##op##ForwardCheckRev02_16u_C1R)(                      \
      const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {                        \
    return r16::checked<erode, false>(pMarker, pMask, pMarker, len, pChanged);                 \
  }                                                                                            \
  extern "C" unsigned VXA_LEVEL_NAME(own##op##ForwardCheck02_16u_C1R)(                         \
      const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {    \
    return r16::checked<erode, false>(pSrc, pMask, pMarker, len, pChanged);                    \
  }                                                                                            \
  extern "C" int VXA_LEVEL_NAME(own##op##BackwardCheck02_16u_C1R)(                             \
      const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged) {    \
    return int(r16::checked<erode, true>(pSrc, pMask, pMarker, len, pChanged));                \
  }

// The flag must agree with the name: false gives the maximum, true the minimum. A mismatch would
// still compile.
VXA_ROWS16U(Dilate, false)
VXA_ROWS16U(Erode, true)


#endif
