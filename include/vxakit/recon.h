/* Morphological reconstruction by dilation of a marker image under a mask
 * image, in place on the marker, with its work-buffer size queries, the
 * raster pass kernels, the 16u row routines and the two-thread region bodies. */
#ifndef VXAKIT_RECON_H
#define VXAKIT_RECON_H

#include "vxakit/levels.h"

/* Connectivity argument `norm` of the reconstruction. */
#define VXAI_NORM_INF 0 /* 8-connected */
#define VXAI_NORM_L1 1  /* 4-connected */

VXA_EXTERN_C_BEGIN

/* Public functions: the dispatch stub, and members at every level but qb
 * (the plain SSSE3 index runs the qc member). */
#define VXA_RECON_PUBLIC(T)                                                                    \
  VXA_API VxaStatus vxaiMorphReconstructDilate_##T##_C1IR(                                     \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pSrcDst, int dstStep, VxaiSize roiSize,         \
      Vxa8u* pBuf, int norm);                                                                  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMorphReconstructDilate_##T##_C1IR,                  \
             (const Vxa##T* pSrc, int srcStep, Vxa##T* pSrcDst, int dstStep, VxaiSize roiSize, \
              Vxa8u* pBuf, int norm))                                                          \
  VXA_API VxaStatus vxaiMorphReconstructGetBufferSize_##T##_C1(VxaiSize roiSize, int* pBufSize); \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMorphReconstructGetBufferSize_##T##_C1,             \
             (VxaiSize roiSize, int* pBufSize))

/* Pass kernels: propagation (forward, backward) and check passes (forward,
 * backward, returning the number of rows changed), 4- and 8-connected. Steps
 * are in elements, rows are absolute, the end row is exclusive. */
#define VXA_RECON_PROP(T, name)                                                              \
  VXA_LEVELS(1, 0, 1, 1, 1, void, name,                                                      \
             (const Vxa##T* pMask, int maskStep, Vxa##T* pMarker, int markerStep, int width, \
              int rowFrom, int rowTo, int isFirst, Vxa##T* pRowBuf))
#define VXA_RECON_CHECK(T, name)                                                             \
  VXA_LEVELS(1, 0, 1, 1, 1, int, name,                                                       \
             (const Vxa##T* pMask, int maskStep, Vxa##T* pMarker, int markerStep, int width, \
              int rowFrom, int rowTo, int param, Vxa8u* pFlags, Vxa##T* pRowBuf,             \
              Vxa##T* pRowBuf2))
#define VXA_RECON_PASSES(T)                                  \
  VXA_RECON_PROP(T, ownReconstructDilate_##T##_L1_Fwd)       \
  VXA_RECON_PROP(T, ownReconstructDilate_##T##_Inf_Fwd)      \
  VXA_RECON_PROP(T, ownReconstructDilate_##T##_L1_Bwd)       \
  VXA_RECON_PROP(T, ownReconstructDilate_##T##_Inf_Bwd)      \
  VXA_RECON_CHECK(T, ownReconstructDilate_##T##_L1_FwdCheck) \
  VXA_RECON_CHECK(T, ownReconstructDilate_##T##_Inf_FwdCheck) \
  VXA_RECON_CHECK(T, ownReconstructDilate_##T##_L1_BwdCheck) \
  VXA_RECON_CHECK(T, ownReconstructDilate_##T##_Inf_BwdCheck)

VXA_RECON_PUBLIC(8u)
VXA_RECON_PUBLIC(16u)
VXA_RECON_PUBLIC(32f)
VXA_RECON_PUBLIC(64f)

VXA_RECON_PASSES(8u)
VXA_RECON_PASSES(16u)
VXA_RECON_PASSES(32f)
VXA_RECON_PASSES(64f)

/* Two-thread region bodies, run by each thread of the reconstruction's
 * OpenMP region on the call's shared state. */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownReconstructDilate_8u_Par, (void* pCallState))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownReconstructDilate_16u_Par, (void* pCallState))
VXA_LEVELS(1, 0, 1, 0, 0, void, ownReconstructDilate_32f_Par, (void* pCallState))
VXA_LEVELS(1, 0, 1, 0, 0, void, ownReconstructDilate_64f_Par, (void* pCallState))

#undef VXA_RECON_PUBLIC
#undef VXA_RECON_PROP
#undef VXA_RECON_CHECK
#undef VXA_RECON_PASSES

/* 16u row routines of the SSE4.1 and AVX levels: one clamped running maximum
 * (dilation) or minimum (erosion) along a row; the check forms store 1 in
 * *pChanged when a destination element changed, else 0. */
#define VXA_RECON_ROWS16U(op)                                                                 \
  VXA_LEVELS(0, 0, 0, 1, 1, int, own##op##ForwardRev02_16u_C1R,                               \
             (const Vxa16u* pMask, Vxa16u* pMarker, int len))                                 \
  VXA_LEVELS(0, 0, 0, 1, 1, unsigned, own##op##ForwardCheckRev02_16u_C1R,                     \
             (const Vxa16u* pMask, Vxa16u* pMarker, int len, Vxa8u* pChanged))                \
  VXA_LEVELS(0, 0, 0, 1, 1, unsigned, own##op##ForwardCheck02_16u_C1R,                        \
             (const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len,              \
              Vxa8u* pChanged))                                                               \
  VXA_LEVELS(0, 0, 0, 1, 1, int, own##op##BackwardCheck02_16u_C1R,                            \
             (const Vxa16u* pSrc, const Vxa16u* pMask, Vxa16u* pMarker, int len,              \
              Vxa8u* pChanged))
VXA_RECON_ROWS16U(Dilate)
VXA_RECON_ROWS16U(Erode)
#undef VXA_RECON_ROWS16U

VXA_EXTERN_C_END

#endif
