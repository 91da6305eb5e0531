// Table entries of the AVX row-filter drivers of integer images: entry n
// (1..7) applies n taps, entry 0 only finishes a row. Reached through the
// drivers' tables and not exported from the shared library (hidden); the
// static build lets tests call them directly.
//
// Shape of every entry: steps in elements (bytes for 8u); pKernelLast is
// the coefficient of the entry's tap 0, tap m reading pKernelLast[-m] with
// the same channel of the pixel m places right; kernelSize is not read; a
// flag of 0 adds the taps to the scratch row of one destination row and
// finishes it, any other flag filters the roiSize.height rows.
#pragma once

#include "vxakit/types.h"

#define VXA_ROWINTAVX_TAP_PARAMS(T)                                                             \
  (const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, const Vxa32f* pKernelLast, \
   int kernelSize, int flag, Vxa32f* pBuffer)

#define VXA_ROWINTAVX_TAP_DECL(name, T) \
  extern "C" __attribute__((visibility("hidden"))) void name VXA_ROWINTAVX_TAP_PARAMS(T);

#define VXA_ROWINTAVX_TAP_SET(X, set, T)       \
  X(qe_ownFilterRow32f_##set##R_K0cvt, T)      \
  X(qe_ownFilterRow32f_##set##R_K1, T)         \
  X(qe_ownFilterRow32f_##set##R_K2, T)         \
  X(qe_ownFilterRow32f_##set##R_K3, T)         \
  X(qe_ownFilterRow32f_##set##R_K4, T)         \
  X(qe_ownFilterRow32f_##set##R_K5, T)         \
  X(qe_ownFilterRow32f_##set##R_K6, T)         \
  X(qe_ownFilterRow32f_##set##R_K7, T)

// Every set: (X, type_layout, element).
#define VXA_ROWINTAVX_TAP_SETS(X)               \
  VXA_ROWINTAVX_TAP_SET(X, 8u_C1, Vxa8u)        \
  VXA_ROWINTAVX_TAP_SET(X, 8u_C3, Vxa8u)        \
  VXA_ROWINTAVX_TAP_SET(X, 8u_C4, Vxa8u)        \
  VXA_ROWINTAVX_TAP_SET(X, 8u_AC4, Vxa8u)       \
  VXA_ROWINTAVX_TAP_SET(X, 16u_C1, Vxa16u)      \
  VXA_ROWINTAVX_TAP_SET(X, 16u_C3, Vxa16u)      \
  VXA_ROWINTAVX_TAP_SET(X, 16u_C4, Vxa16u)      \
  VXA_ROWINTAVX_TAP_SET(X, 16u_AC4, Vxa16u)     \
  VXA_ROWINTAVX_TAP_SET(X, 16s_C1, Vxa16s)      \
  VXA_ROWINTAVX_TAP_SET(X, 16s_C3, Vxa16s)      \
  VXA_ROWINTAVX_TAP_SET(X, 16s_C4, Vxa16s)      \
  VXA_ROWINTAVX_TAP_SET(X, 16s_AC4, Vxa16s)

VXA_ROWINTAVX_TAP_SETS(VXA_ROWINTAVX_TAP_DECL)
