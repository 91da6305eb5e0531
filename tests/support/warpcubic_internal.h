// The SSE3 and SSSE3 cubic warp rows of 8u, 16u and 32f are not exported;
// the tests link the static library and reach them by their level-internal
// names.
#pragma once

#define VXA_WCI_ONE(LV, NAME)                                                                           \
  namespace vxa::LV::warp_cubic {                                                                       \
  void NAME(const void* pSrc, void* pDst, int srcStep, int dstStep, int yBegin, int yEnd, const int* xr, \
            const double* coeffs, int xMax, int yMax, float* pBuffer);                                  \
  }
#define VXA_WCI_SIX(LV, STEM)   \
  VXA_WCI_ONE(LV, STEM##_C1)    \
  VXA_WCI_ONE(LV, STEM##_C3)    \
  VXA_WCI_ONE(LV, STEM##_AC4)   \
  VXA_WCI_ONE(LV, STEM##_P3)    \
  VXA_WCI_ONE(LV, STEM##_C4)    \
  VXA_WCI_ONE(LV, STEM##_P4)
#define VXA_WCI_LEVEL(LV)                      \
  VXA_WCI_SIX(LV, ownpi_WarpAffine_C_8u)       \
  VXA_WCI_SIX(LV, ownpi_WarpAffine_C_32f)      \
  VXA_WCI_SIX(LV, ownpi_WarpAffine_C_16u)
VXA_WCI_LEVEL(qa)
VXA_WCI_LEVEL(qb)
#undef VXA_WCI_LEVEL
#undef VXA_WCI_SIX
#undef VXA_WCI_ONE
