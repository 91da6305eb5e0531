// Definition of one set of the AVX one-channel integer-image drivers: its
// eight table entries (entry 0 finishes only, entry n adds n kernel
// columns), the constant table and the exported driver. Level qe only.
#pragma once

#include "filter/conv_int/avx1_core.h"
#include "vxakit/filter32f_int.h"

// The number n is pasted into the function name and also passed as a template argument, so it has
// to be a plain digit from 1 to 7. The body uses the parameter names that VXA_F32I_TAP_PARAMS
// spells out, so renaming one there breaks it here. Hidden visibility comes from the earlier
// declaration in avx1_entries.h, whose types for the set must match S, D and A.
#define VXA_F32I_AVX1_TAP(set, n, S, D, A, FIN)                                                 \
  extern "C" void qe_ownFilter32f_##set##_C1R_K##n VXA_F32I_TAP_PARAMS(S, D, A) {              \
    vxa::qe::f32i::avx1::tap<S, D, A, FIN, n>(pSrc, srcStep, pDst, dstStep, roiSize, pKernel,  \
                                              kernelStep, kernelSize, flag, pBuffer);          \
  }

// The table order is a contract with drive, which indexes it by column count. Widths 1 to 7 call
// entry kw once with flag 1 for the whole band. Wider kernels first sum their blocks of 8 into
// pBuffer, then call entry kw & 7 with flag 0 for each row: kw = 19 sums columns 0 to 15 and
// leaves 3 to K3, while kw = 16 leaves none, so K0cvt just finishes the row. The driver takes byte
// steps for the images and drive turns them into the element steps the entries expect; kernelStep
// counts floats throughout. pBuffer must hold roiSize.width elements of type A.
#define VXA_F32I_AVX1_SET(set, S, D, A, FIN)                                                    \
  extern "C" void qe_ownFilter32f_##set##_C1R_K0cvt VXA_F32I_TAP_PARAMS(S, D, A) {             \
    vxa::qe::f32i::avx1::finish_only<S, D, A, FIN>(pSrc, srcStep, pDst, dstStep, roiSize,       \
                                                   pKernel, kernelStep, kernelSize, flag,       \
                                                   pBuffer);                                    \
  }                                                                                             \
  VXA_F32I_AVX1_TAP(set, 1, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 2, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 3, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 4, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 5, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 6, S, D, A, FIN)                                                       \
  VXA_F32I_AVX1_TAP(set, 7, S, D, A, FIN)                                                       \
  namespace {                                                                                   \
  const vxa::qe::f32i::avx1::TapFn<S, D, A> kTable_##set[8] = {                                 \
      &qe_ownFilter32f_##set##_C1R_K0cvt, &qe_ownFilter32f_##set##_C1R_K1,                      \
      &qe_ownFilter32f_##set##_C1R_K2,    &qe_ownFilter32f_##set##_C1R_K3,                      \
      &qe_ownFilter32f_##set##_C1R_K4,    &qe_ownFilter32f_##set##_C1R_K5,                      \
      &qe_ownFilter32f_##set##_C1R_K6,    &qe_ownFilter32f_##set##_C1R_K7};                     \
  }                                                                                             \
  extern "C" void qe_ownFilter32f_##set##_C1R_avxk(const S* pSrc, int srcStep, VxaiSize roiSize, \
                                                   const Vxa32f* pKernel, int kernelStep,       \
                                                   VxaiSize kernelSize, D* pDst, int dstStep,   \
                                                   A* pBuffer) {                                \
    vxa::qe::f32i::avx1::drive<S, D, A>(pSrc, srcStep, roiSize, pKernel, kernelStep,            \
                                        kernelSize, pDst, dstStep, pBuffer, kTable_##set);      \
  }
