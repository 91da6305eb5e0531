// Table entries of the AVX one-channel integer-image drivers: entry n (1..7)
// adds n kernel columns, entry 0 only finishes a row. They are reached
// through the drivers' tables and are not exported from the shared library
// (hidden); the static build lets tests call them directly.
//
// Shape of every entry: steps in elements; pKernel pairs with pSrc[0] and is
// read backwards; of kernelSize only the height is used; flag 0 adds to the
// scratch row of one destination row and finishes it, any other flag does
// the whole band of roiSize.height rows.
#pragma once

#include "vxakit/types.h"

#define VXA_F32I_TAP_PARAMS(S, D, A)                                                         \
  (const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roiSize, const Vxa32f* pKernel, \
   int kernelStep, VxaiSize kernelSize, int flag, A* pBuffer)

#define VXA_F32I_TAP_DECL(name, S, D, A) \
  extern "C" __attribute__((visibility("hidden"))) void name VXA_F32I_TAP_PARAMS(S, D, A);

#define VXA_F32I_TAP_SET(X, set, S, D, A)            \
  X(qe_ownFilter32f_##set##_C1R_K0cvt, S, D, A)      \
  X(qe_ownFilter32f_##set##_C1R_K1, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K2, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K3, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K4, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K5, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K6, S, D, A)         \
  X(qe_ownFilter32f_##set##_C1R_K7, S, D, A)

// Every set: (X, set, source, destination, scratch element).
#define VXA_F32I_TAP_SETS(X)                           \
  VXA_F32I_TAP_SET(X, 8u, Vxa8u, Vxa8u, Vxa32f)        \
  VXA_F32I_TAP_SET(X, 8u16s, Vxa8u, Vxa16s, Vxa32f)    \
  VXA_F32I_TAP_SET(X, 8s, Vxa8s, Vxa8s, Vxa32f)        \
  VXA_F32I_TAP_SET(X, 8s16s, Vxa8s, Vxa16s, Vxa32f)    \
  VXA_F32I_TAP_SET(X, 16u, Vxa16u, Vxa16u, Vxa32f)     \
  VXA_F32I_TAP_SET(X, 16s, Vxa16s, Vxa16s, Vxa32f)     \
  VXA_F32I_TAP_SET(X, 32s, Vxa32s, Vxa32s, Vxa64f)

VXA_F32I_TAP_SETS(VXA_F32I_TAP_DECL)
