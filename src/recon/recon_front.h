// Front end of reconstruction by dilation, one template over the element
// type: argument checks, carving of the caller's work buffer, choice of the
// passes, and the serial scheme.
#pragma once

#include <cstdint>

#include "common/checks.h"
#include "recon/recon_passes.h"

VXA_NS_BEGIN
namespace recon {

// The call state: images, steps in elements, the chosen passes, the row
// buffers, the row flags, and the state of the two-thread scheme.
template <class T>
struct Call {
  const T* mask;
  T* marker;
  int maskStep, markerStep;
  int w, h, seam, norm;
  typename PassTable<T>::Prop fwd, bwd;
  typename PassTable<T>::Check fwdCheck, bwdCheck;
  T* buf[4];
  Vxa8u* flags;
  int param;
  int done;
  int c0, c1, c2, c3, cF;

  const T* mask_row(int y) const { return rows_from(mask, y, maskStep); }
  T* marker_row(int y) const { return rows_from(marker, y, markerStep); }
};

// The work-buffer size in bytes, computed in 64 bits: four rows, the guard
// byte, the row flags and room for alignment, as each type's query gives it.
template <class T>
inline int64_t buffer_bytes(int64_t w, int64_t h) {
  if constexpr (sizeof(T) == 1) return 4 * w + h + 161;
  if constexpr (sizeof(T) == 2) return 2 * (4 * w + h) + 322;
  if constexpr (sizeof(T) == 4) return 16 * w + h + 164;
  return 32 * w + h + 168;
}

template <class T>
VxaStatus buffer_size(VxaiSize roi, int* pBufSize) {
  if (pBufSize == nullptr) return vxaStsNullPtrErr;
  if (roi.width < 1 || roi.height < 1) return vxaStsSizeErr;
  const int64_t bytes = buffer_bytes<T>(roi.width, roi.height);
  if (bytes > INT32_MAX) return vxaStsSizeErr;
  *pBufSize = int(bytes);
  return vxaStsNoErr;
}

inline Vxa8u* align32(Vxa8u* p) {
  const uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 31) & ~uintptr_t(31);
  return p + (a - reinterpret_cast<uintptr_t>(p));
}

template <class T>
VxaStatus check_args(const T* pSrc, int srcStep, const T* pSrcDst, int dstStep, VxaiSize roi,
                     const Vxa8u* pBuf, int norm) {
  constexpr int es = int(sizeof(T));
  if (any_null(pSrc, pSrcDst, pBuf)) return vxaStsNullPtrErr;
  if (roi.width < 1 || roi.height < 1) return vxaStsSizeErr;
  if (step_short(srcStep, roi.width, es) || step_short(dstStep, roi.width, es))
    return vxaStsStepErr;
  if (es > 1 && (dstStep % es != 0 || srcStep % es != 0)) return vxaStsNotEvenStepErr;
  if (norm != VXAI_NORM_INF && norm != VXAI_NORM_L1) return vxaStsBadArgErr;
  return vxaStsNoErr;
}

// Checks the arguments and sets up the call state; the row flags are not set.
template <class T>
VxaStatus set_up(Call<T>& c, const T* pSrc, int srcStep, T* pSrcDst, int dstStep, VxaiSize roi,
                 Vxa8u* pBuf, int norm, const PassTable<T>& table) {
  if (const VxaStatus st = check_args(pSrc, srcStep, pSrcDst, dstStep, roi, pBuf, norm)) return st;
  constexpr int es = int(sizeof(T));
  c.mask = pSrc;
  c.marker = pSrcDst;
  c.maskStep = srcStep / es;
  c.markerStep = dstStep / es;
  c.w = roi.width;
  c.h = roi.height;
  c.seam = roi.height / 2;
  c.norm = norm;
  const int slot = norm == VXAI_NORM_L1 ? 0 : 1;
  c.fwd = table.fwd[slot];
  c.bwd = table.bwd[slot];
  c.fwdCheck = table.fwdCheck[slot];
  c.bwdCheck = table.bwdCheck[slot];
  // Four 32-byte aligned rows, a guard byte, then one flag per row.
  Vxa8u* p = pBuf;
  for (T*& b : c.buf) {
    p = align32(p);
    b = reinterpret_cast<T*>(p);
    p += int64_t(c.w) * es;
  }
  p = align32(p);
  c.flags = p + 1;
  c.param = 2;
  c.done = 0;
  c.c0 = c.c1 = c.c2 = c.c3 = c.cF = 0;
  return vxaStsNoErr;
}

inline void set_flags(Vxa8u* flags, int h) { VXA_LEVEL_NAME(vxasSet_8u)(1, flags, h); }

// One forward and one backward propagation pass, then forward and backward
// check passes until one of them changes no row.
template <class T>
void run_serial(Call<T>& c) {
  const int w = c.w, h = c.h;
  set_flags(c.flags, h);
  c.fwd(c.mask, c.maskStep, c.marker, c.markerStep, w, 0, h, 1, c.buf[0]);
  // A one-row image has no row for the backward pass: skip it rather than
  // form a pointer to row -1.
  if (h >= 2)
    c.bwd(c.mask_row(h - 2), c.maskStep, c.marker_row(h - 2), c.markerStep, w, h - 2, -1, 0,
          c.buf[1]);
  int param = 2;
  for (;;) {
    const int cF = c.fwdCheck(c.mask, c.maskStep, c.marker, c.markerStep, w, 0, h, param,
                              c.flags, c.buf[0], c.buf[2]);
    if (cF == 0) break;
    const int cB = c.bwdCheck(c.mask_row(h - 1), c.maskStep, c.marker_row(h - 1), c.markerStep,
                              w, h - 1, -1, param, c.flags, c.buf[0], c.buf[3]);
    if (double(cB) > 0.9 * double(cF)) param -= 2;
    if (cB == 0) break;
  }
}

}  // namespace recon
VXA_NS_END
