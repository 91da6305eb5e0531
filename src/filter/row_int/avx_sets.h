// Definition of one set of the AVX row-filter drivers of integer images:
// its eight table entries, the constant table and the exported driver.
// Level qe only.
#pragma once

#include "filter/row_int/avx_core.h"
#include "filter/row_int/avx_entries.h"
#include "vxakit/convert.h"
#include "vxakit/filter_rowint.h"

// Expands, for one pixel type and layout, into eight extern "C" entries that forward to the shared
// templates, a file-local table of their addresses, and the driver that hands this table to drive.
// The table index is the tap count, so the order of its initialisers must not change: slot 5 of
// set 8u_C3 has to hold qe_ownFilterRow32f_8u_C3R_K5. FIN goes only to the entries, never to
// drive, so all entries of a set must share one finisher. The bodies use the parameter names
// spelled in VXA_ROWINTAVX_TAP_PARAMS, and the driver takes roiSize and the kernel before pDst,
// unlike the entries.
#define VXA_ROWINTAVX_TAP(set, C, n, T, FIN)                                                    \
  extern "C" void qe_ownFilterRow32f_##set##R_K##n VXA_ROWINTAVX_TAP_PARAMS(T) {                \
    vxa::qe::rowintavx::taps<T, C, FIN, n>(pSrc, srcStep, pDst, dstStep, roiSize, pKernelLast,  \
                                           kernelSize, flag, pBuffer);                          \
  }

// set: type_layout (8u_C1 ...), C: channels, T: element, FIN: row finisher.
#define VXA_ROWINTAVX_SET(set, C, T, FIN)                                                       \
  extern "C" void qe_ownFilterRow32f_##set##R_K0cvt VXA_ROWINTAVX_TAP_PARAMS(T) {               \
    vxa::qe::rowintavx::convert_only<T, C, FIN>(pSrc, srcStep, pDst, dstStep, roiSize,          \
                                                pKernelLast, kernelSize, flag, pBuffer);        \
  }                                                                                             \
  VXA_ROWINTAVX_TAP(set, C, 1, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 2, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 3, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 4, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 5, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 6, T, FIN)                                                          \
  VXA_ROWINTAVX_TAP(set, C, 7, T, FIN)                                                          \
  namespace {                                                                                   \
  const vxa::qe::rowintavx::Entry<T> kRowTable_##set[8] = {                                     \
      &qe_ownFilterRow32f_##set##R_K0cvt, &qe_ownFilterRow32f_##set##R_K1,                      \
      &qe_ownFilterRow32f_##set##R_K2,    &qe_ownFilterRow32f_##set##R_K3,                      \
      &qe_ownFilterRow32f_##set##R_K4,    &qe_ownFilterRow32f_##set##R_K5,                      \
      &qe_ownFilterRow32f_##set##R_K6,    &qe_ownFilterRow32f_##set##R_K7};                     \
  }                                                                                             \
  extern "C" void qe_ownFilterRow32f_##set##R_avxk(const T* pSrc, int srcStep, VxaiSize roiSize, \
                                                   const Vxa32f* pKernelLast, int kernelSize,   \
                                                   T* pDst, int dstStep, Vxa32f* pBuffer) {     \
    vxa::qe::rowintavx::drive<T, C>(pSrc, srcStep, roiSize, pKernelLast, kernelSize, pDst,      \
                                    dstStep, pBuffer, kRowTable_##set);                         \
  }
