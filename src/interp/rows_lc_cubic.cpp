// Four-point cubic rows of mapped points, clipped and smooth-edged, for
// every element type but 8u's clipped form (fixed point, in
// rows_lc_fixed8u.cpp): the generic interleaved and planar float forms (and
// 16u at the SSE3 level) with the power-form weights, the per-layout forms
// with the factored weights.
#include "interp/rows_lc_kernel.h"

using namespace vxa::VXA_PREFIX::rowslc;

#define VXA_RL_CUB(KIND, SUF, T, LAY, ...) \
  VXA_RL_DEF(ownpi_dInterVector##KIND##_C_##SUF##_##LAY, LAY, T, cubic_row<T, VXA_RL_PL_##LAY, __VA_ARGS__>)

// Generic forms: pixels pixelStride elements apart with nChannels computed,
// or nPlanes planes.
#define VXA_RL_GENERIC(SUF, T)                                                                       \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterVectorClip_C_##SUF##_C)(                                 \
      const T* src, int srcStep, T* dst, const float* xMap, const float* yMap, int width, int xmin,   \
      int ymin, int xmax, int ymax, int xLast, int yLast, int pixelStride, int nChannels) {          \
    cubic_row<T, false, Edge::Clip, Weights::Power, RowSum::Adjacent, Total::EvenOdd, VXA_RL_ST_##SUF>( \
        img<T>(src, srcStep, pixelStride), out<T>(dst, pixelStride), nChannels, xMap, yMap, width,  \
        xmin, ymin, xmax, ymax, xLast, yLast);                                                        \
  }                                                                                                   \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterVectorClip_C_##SUF##_P)(                                 \
      const T* const* src, int srcStep, T* const* dst, const float* xMap, const float* yMap,          \
      int width, int xmin, int ymin, int xmax, int ymax, int xLast, int yLast, int nPlanes) {        \
    cubic_row<T, true, Edge::Clip, Weights::Power, RowSum::Adjacent, Total::EvenOdd, VXA_RL_ST_##SUF>(  \
        img<T>(src, srcStep, 1), out<T>(dst, 1), nPlanes, xMap, yMap, width, xmin, ymin, xmax, ymax, \
        xLast, yLast);                                                                                \
  }
#define VXA_RL_ST_32f Store::AsIs
#define VXA_RL_ST_16u Store::RoundSat

VXA_RL_GENERIC(32f, Vxa32f)
#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
VXA_RL_GENERIC(16u, Vxa16u)
#endif

// Per-layout forms: factored weights, tap rows summed in adjacent pairs, the
// weighted rows even-odd (C1, P3, P4) or adjacent (C3, C4, AC4); the planar
// integer layouts truncate their band values.
#define VXA_RL_SET(KIND, E, SUF, T, S)                                                                      \
  VXA_RL_CUB(KIND, SUF, T, C1, E, Weights::Factored, RowSum::Adjacent, Total::EvenOdd, S, Band::Round)      \
  VXA_RL_CUB(KIND, SUF, T, C3, E, Weights::Factored, RowSum::Adjacent, Total::Adjacent, S, Band::Round)     \
  VXA_RL_CUB(KIND, SUF, T, C4, E, Weights::Factored, RowSum::Adjacent, Total::Adjacent, S, Band::Round)     \
  VXA_RL_CUB(KIND, SUF, T, AC4, E, Weights::Factored, RowSum::Adjacent, Total::Adjacent, S, Band::Round)    \
  VXA_RL_CUB(KIND, SUF, T, P3, E, Weights::Factored, RowSum::Adjacent, Total::EvenOdd, S, Band::Trunc)      \
  VXA_RL_CUB(KIND, SUF, T, P4, E, Weights::Factored, RowSum::Adjacent, Total::EvenOdd, S, Band::Trunc)
// Doubles: taps even-odd and rows even-odd (C1, P3, P4), or both sequential.
#define VXA_RL_SET64(KIND, E)                                                                                  \
  VXA_RL_CUB(KIND, 64f, Vxa64f, C1, E, Weights::Factored, RowSum::EvenOdd, Total::EvenOdd, Store::AsIs)        \
  VXA_RL_CUB(KIND, 64f, Vxa64f, C3, E, Weights::Factored, RowSum::Seq, Total::Seq, Store::AsIs)                \
  VXA_RL_CUB(KIND, 64f, Vxa64f, C4, E, Weights::Factored, RowSum::Seq, Total::Seq, Store::AsIs)                \
  VXA_RL_CUB(KIND, 64f, Vxa64f, AC4, E, Weights::Factored, RowSum::Seq, Total::Seq, Store::AsIs)               \
  VXA_RL_CUB(KIND, 64f, Vxa64f, P3, E, Weights::Factored, RowSum::EvenOdd, Total::EvenOdd, Store::AsIs)        \
  VXA_RL_CUB(KIND, 64f, Vxa64f, P4, E, Weights::Factored, RowSum::EvenOdd, Total::EvenOdd, Store::AsIs)

#if VXA_LEVEL_IN(0, 1, 1, 1, 1)
VXA_RL_SET(Clip, Edge::Clip, 16u, Vxa16u, Store::RoundSat)
#endif
#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
VXA_RL_SET(Clip, Edge::Clip, 16s, Vxa16s, Store::RoundSat)
VXA_RL_SET64(Clip, Edge::Clip)
VXA_RL_SET(ClipS, Edge::Smooth, 8u, Vxa8u, Store::RoundSat)
VXA_RL_SET(ClipS, Edge::Smooth, 16u, Vxa16u, Store::RoundSat)
VXA_RL_SET(ClipS, Edge::Smooth, 16s, Vxa16s, Store::RoundSat)
VXA_RL_SET(ClipS, Edge::Smooth, 32f, Vxa32f, Store::AsIs)
VXA_RL_SET64(ClipS, Edge::Smooth)
#endif
