// Definition of one set of the AVX three- and four-channel integer-image
// drivers: its eight table entries, the constant table and the exported
// driver. Level qe only.
#pragma once

#include "filter/conv_int/avx34_core.h"
#include "filter/conv_int/avx34_entries.h"
#include "vxakit/filter32f_int.h"

// n is both pasted into the entry's name and passed as the template's column count, so it has to
// be a plain digit from 1 to 7. L only enters the name while C sets the arithmetic, so the two
// must agree: C3 goes with 3, C4 and AC4 with 4. The scratch element is fixed to Vxa32f, so the
// 32s sets, declared with Vxa64f scratch, cannot be defined through this macro.
#define VXA_F32I_AVX34_TAP(set, L, C, n, S, D, FIN)                                           \
  extern "C" void qe_ownFilter32f_##set##_##L##R_K##n VXA_F32I_TAP_PARAMS(S, D, Vxa32f) {     \
    vxa::qe::f32i::avx34::tap<S, D, FIN, n, C>(pSrc, srcStep, pDst, dstStep, roiSize, pKernel, \
                                               kernelStep, kernelSize, flag, pBuffer);         \
  }

// The table's order is a contract with drive, which indexes it by the number of kernel columns
// left to add. A width of 5 calls entry 5 once for the whole band; a width of 19 sums two blocks
// of 8 per row, then entry 19 & 7 = 3 adds the last three columns and finishes the row; a width of
// 16 leaves 0, so K0cvt only finishes. The driver takes its image steps in bytes and the entries
// take them in elements, with drive converting between them. The unnamed namespace keeps each
// table local to its source file, and set and L in its name let several sets share one.
#define VXA_F32I_AVX34_SET(set, L, C, S, D, FIN)                                                \
  extern "C" void qe_ownFilter32f_##set##_##L##R_K0cvt VXA_F32I_TAP_PARAMS(S, D, Vxa32f) {      \
    vxa::qe::f32i::avx34::finish_only<S, D, FIN, C>(pSrc, srcStep, pDst, dstStep, roiSize,      \
                                                    pKernel, kernelStep, kernelSize, flag,      \
                                                    pBuffer);                                   \
  }                                                                                             \
  VXA_F32I_AVX34_TAP(set, L, C, 1, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 2, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 3, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 4, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 5, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 6, S, D, FIN)                                                   \
  VXA_F32I_AVX34_TAP(set, L, C, 7, S, D, FIN)                                                   \
  namespace {                                                                                   \
  const vxa::qe::f32i::avx34::TapFn<S, D, Vxa32f> kTable_##set##_##L[8] = {                     \
      &qe_ownFilter32f_##set##_##L##R_K0cvt, &qe_ownFilter32f_##set##_##L##R_K1,                \
      &qe_ownFilter32f_##set##_##L##R_K2,    &qe_ownFilter32f_##set##_##L##R_K3,                \
      &qe_ownFilter32f_##set##_##L##R_K4,    &qe_ownFilter32f_##set##_##L##R_K5,                \
      &qe_ownFilter32f_##set##_##L##R_K6,    &qe_ownFilter32f_##set##_##L##R_K7};               \
  }                                                                                             \
  extern "C" void qe_ownFilter32f_##set##_##L##R_avxk(                                          \
      const S* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep,      \
      VxaiSize kernelSize, D* pDst, int dstStep, Vxa32f* pBuffer) {                             \
    vxa::qe::f32i::avx34::drive<S, D, C>(pSrc, srcStep, roiSize, pKernel, kernelStep,           \
                                         kernelSize, pDst, dstStep, pBuffer,                    \
                                         kTable_##set##_##L);                                   \
  }
