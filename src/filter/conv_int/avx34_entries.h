// Table entries of the AVX three- and four-channel integer-image drivers: entry n
// (1..7) adds n kernel columns, entry 0 only finishes a row. Reached through
// the drivers' tables, not exported from the shared library (hidden); the
// static build lets tests call them directly. Same shape as the
// one-channel entries (avx1_entries.h).
#pragma once

#include "filter/conv_int/avx1_entries.h"

#define VXA_F32I_TAP34_SET(X, set, L, S, D, A)     \
  X(qe_ownFilter32f_##set##_##L##R_K0cvt, S, D, A) \
  X(qe_ownFilter32f_##set##_##L##R_K1, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K2, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K3, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K4, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K5, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K6, S, D, A)    \
  X(qe_ownFilter32f_##set##_##L##R_K7, S, D, A)

// Every set: (X, set, layout, source, destination, scratch element).
#define VXA_F32I_TAP34_SETS(X)                             \
  VXA_F32I_TAP34_SET(X, 8u, C3, Vxa8u, Vxa8u, Vxa32f)      \
  VXA_F32I_TAP34_SET(X, 8u16s, C3, Vxa8u, Vxa16s, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 8s, C3, Vxa8s, Vxa8s, Vxa32f)      \
  VXA_F32I_TAP34_SET(X, 8s16s, C3, Vxa8s, Vxa16s, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 16u, C3, Vxa16u, Vxa16u, Vxa32f)   \
  VXA_F32I_TAP34_SET(X, 16s, C3, Vxa16s, Vxa16s, Vxa32f)   \
  VXA_F32I_TAP34_SET(X, 8u, C4, Vxa8u, Vxa8u, Vxa32f)      \
  VXA_F32I_TAP34_SET(X, 8u, AC4, Vxa8u, Vxa8u, Vxa32f)     \
  VXA_F32I_TAP34_SET(X, 8u16s, C4, Vxa8u, Vxa16s, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 8s, C4, Vxa8s, Vxa8s, Vxa32f)      \
  VXA_F32I_TAP34_SET(X, 8s16s, C4, Vxa8s, Vxa16s, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 16u, C4, Vxa16u, Vxa16u, Vxa32f)   \
  VXA_F32I_TAP34_SET(X, 16u, AC4, Vxa16u, Vxa16u, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 16s, C4, Vxa16s, Vxa16s, Vxa32f)   \
  VXA_F32I_TAP34_SET(X, 16s, AC4, Vxa16s, Vxa16s, Vxa32f)  \
  VXA_F32I_TAP34_SET(X, 32s, C3, Vxa32s, Vxa32s, Vxa64f)   \
  VXA_F32I_TAP34_SET(X, 32s, C4, Vxa32s, Vxa32s, Vxa64f)

VXA_F32I_TAP34_SETS(VXA_F32I_TAP_DECL)
