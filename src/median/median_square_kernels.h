// Exported names of the square and cross median kernels: one extern "C"
// member per type, layout and window, each an instantiation of the driver.
#pragma once

#include "median/median_square_net.h"
#include "vxakit/median.h"

#define VXA_SQ_NS vxa::VXA_PREFIX::median::sq

// NAME of element type T runs Driver<OPS, NET<OPS, K, R>, K, MERGE>.
#define VXA_SQ_KERNEL(NAME, T, OPS, NET, K, R, MERGE)                                                \
  extern "C" void VXA_LEVEL_NAME(NAME)(const T* pSrc, int srcStep, T* pDst, int dstStep, int width, \
                                       int height) {                                                \
    VXA_SQ_NS::Driver<VXA_SQ_NS::OPS, VXA_SQ_NS::NET<VXA_SQ_NS::OPS, K, R>, K, MERGE>::run(         \
        pSrc, srcStep, pDst, dstStep, width, height);                                               \
  }

// The four square layouts of one type and window.
#define VXA_SQ_SQUARES(TS, T, OPS, R, WIN)                                                  \
  VXA_SQ_KERNEL(ownvxaiFilterMedian_##TS##_C1R_##WIN, T, OPS, SquareNet, 1, R, false)  \
  VXA_SQ_KERNEL(ownvxaiFilterMedian_##TS##_C3R_##WIN, T, OPS, SquareNet, 3, R, false)  \
  VXA_SQ_KERNEL(ownvxaiFilterMedian_##TS##_C4R_##WIN, T, OPS, SquareNet, 4, R, true)   \
  VXA_SQ_KERNEL(ownvxaiFilterMedian_##TS##_BC4R_##WIN, T, OPS, SquareNet, 4, R, false)

// The three cross layouts of one type and window.
#define VXA_SQ_CROSSES(TS, T, OPS, R, WIN)                                                     \
  VXA_SQ_KERNEL(ownvxaiFilterMedianCross_##TS##_C1R_##WIN, T, OPS, CrossNet, 1, R, false) \
  VXA_SQ_KERNEL(ownvxaiFilterMedianCross_##TS##_C3R_##WIN, T, OPS, CrossNet, 3, R, false) \
  VXA_SQ_KERNEL(ownvxaiFilterMedianCross_##TS##_C4R_##WIN, T, OPS, CrossNet, 4, R, true)
