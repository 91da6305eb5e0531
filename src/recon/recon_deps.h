// What reconstruction calls of other families, at its own level: the byte
// fill, the element-wise maxima and the one-row maximum filters.
#pragma once

#include "vxakit/levels.h"

// Declares the borrowed routines with C linkage, once for each level flagged in VXA_LEVELS; for
// the maxima the flags match the condition around their definitions in minmax.cpp. Length types
// are not uniform: the in-place 8u, 16u and 32f maxima take a signed int, while the 64f one and
// the three-operand forms take Vxa32u. C linkage names carry no parameter types, so a prototype
// that drifts from its definition would still link, and both have to be changed together. The
// helper macro adds two row filters per element type.
VXA_EXTERN_C_BEGIN

VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasSet_8u, (Vxa8u value, Vxa8u* pDst, int len))

VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_8u_I, (const Vxa8u* pSrc, Vxa8u* pSrcDst, int len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_16u_I,
           (const Vxa16u* pSrc, Vxa16u* pSrcDst, int len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_32f_I,
           (const Vxa32f* pSrc, Vxa32f* pSrcDst, int len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_64f_I,
           (const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_8u,
           (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_16u,
           (const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_32f,
           (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasMaxEvery_64f,
           (const Vxa64f* pSrc1, const Vxa64f* pSrc2, Vxa64f* pDst, Vxa32u len))

#define VXA_RECON_ROWFILTER(T)                                                                   \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRowVH_##T##_C1R,                                   \
             (const Vxa##T* pSrc, Vxa##T* pDst, int len, int maskSize, int anchor))              \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownFilterMaxRow03_##T##_C1R,                                   \
             (const Vxa##T* pSrc, Vxa##T* pDst, int len, int maskSize, int anchor))
VXA_RECON_ROWFILTER(8u)
VXA_RECON_ROWFILTER(16u)
VXA_RECON_ROWFILTER(32f)
VXA_RECON_ROWFILTER(64f)
#undef VXA_RECON_ROWFILTER

VXA_EXTERN_C_END
