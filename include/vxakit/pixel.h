/* Pixel data movement: image and vector copy and fill, the per-layout row
 * kernels, border replication and element-wise minimum and maximum.
 *
 * Apart from the three border replication functions these have no public
 * dispatch stub: each exists as level members (qa_..., qe_...) and a caller
 * uses the member of its own level. Row kernels take no step and assume
 * valid arguments. */
#ifndef VXAKIT_PIXEL_H
#define VXAKIT_PIXEL_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* ---- Image copy ------------------------------------------------------- */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiCopy_8u_C1R,
           (const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, VxaiSize roiSize))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiCopy_16s_C1R,
           (const Vxa16s* pSrc, int srcStep, Vxa16s* pDst, int dstStep, VxaiSize roiSize))
/* Row copier: len bytes (0 allowed); streaming != 0 selects non-temporal stores. */
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy_8u_C1_QA,
           (const Vxa8u* src, Vxa8u* dst, Vxa32u len, Vxa32u streaming))
/* Region copiers: width is the row length in bytes. */
VXA_LEVELS(0, 0, 0, 0, 1, void, owniCopy8u_cn,
           (const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width, int height))
VXA_LEVELS(0, 0, 0, 0, 1, void, owniCopy8u_QE,
           (const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width, int height))
VXA_LEVELS(0, 0, 1, 1, 0, void, owniCopy8uas,
           (const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width, int height))

/* ---- Image and vector fill -------------------------------------------- */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiSet_8u_C1R,
           (Vxa8u value, Vxa8u* pDst, int dstStep, VxaiSize roiSize))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiSet_16s_C1R,
           (Vxa16s value, Vxa16s* pDst, int dstStep, VxaiSize roiSize))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasSet_8u, (Vxa8u value, Vxa8u* pDst, int len))

/* Vector fill kernels (len >= 1); they return pDst. */
VXA_LEVELS(1, 0, 1, 1, 1, Vxa8u*, ownsSet_8u, (Vxa8u value, Vxa8u* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, Vxa8u*, ownsSet_8u_QA, (const Vxa8u* pValue, Vxa8u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, Vxa8u*, ownsSet_8u_QE, (Vxa8u value, Vxa8u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, Vxa16u*, ownsSet_16u_QE, (Vxa16u value, Vxa16u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, Vxa32s*, ownsSet_32s_QE, (Vxa32s value, Vxa32s* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, Vxa8u*, ownsZero_8u_QE, (Vxa8u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, Vxa8u*, ownsCopy_8u_QE, (const Vxa8u* pSrc, Vxa8u* pDst, int len))

/* ---- Row kernels by layout -------------------------------------------- */
/* Plain fills: len in bytes; the pattern holds the pixel repeated from its
 * first byte (16 bytes for 8u C1, 31 for the C4 and 16-bit C1 fills, 63 for
 * the C3 fills). */
#define VXA_PIXEL_PLAIN_FILL(name)                                                           \
  VXA_LEVELS(1, 1, 1, 1, 1, void, name,                                                      \
             (const void* pattern, void* dst, Vxa32u len, Vxa32u streaming))
VXA_PIXEL_PLAIN_FILL(owniSet_8u_C1_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_8u_C3_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_8u_C4_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_16s_C1_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_16s_C3_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_16s_C4_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_32f_C3_QA)
VXA_PIXEL_PLAIN_FILL(owniSet_32f_C4_QA)
#undef VXA_PIXEL_PLAIN_FILL

/* Masked kernels: len in pixels; a pixel is written when its mask byte is not 0. */
VXA_LEVELS(1, 1, 1, 1, 1, void, owniSet_8u_C1M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 1, 1, 1, 1, void, owniSet_8u_C3M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniSet_16s_C1M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniSet_16s_C3M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniSet_32f_C1M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniSet_32f_C3M_QA,
           (const void* pattern, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy_8u_C1M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy_8u_C3M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniCopy_16s_C1M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniCopy_16s_C3M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniCopy_32f_C1M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))
VXA_LEVELS(1, 0, 0, 0, 0, void, owniCopy_32f_C3M_QA,
           (const void* src, void* dst, Vxa32u len, const Vxa8u* mask))

/* One channel of a four-channel 8-bit row to or from a one-channel row (len pixels). */
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy8u_C1C4_QA, (const Vxa8u* src, Vxa8u* dst, Vxa32u len))
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy8u_C4C1_QA, (const Vxa8u* src, Vxa8u* dst, Vxa32u len))
/* Channels 0..2 of four-channel pixels, the destination's channel 3 kept
 * (len elements, a multiple of 4). */
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy8u_AC4_QA, (const Vxa8u* src, Vxa8u* dst, Vxa32u len))
VXA_LEVELS(1, 1, 1, 1, 1, void, owniCopy16s_AC4_QA, (const Vxa16s* src, Vxa16s* dst, Vxa32u len))

/* ---- Border replication ----------------------------------------------- */
#define VXA_BORDER_PARAMS(T)                                                             \
  (const T* pSrc, int srcStep, VxaiSize srcRoiSize, T* pDst, int dstStep, VxaiSize dstRoiSize, \
   int topBorderHeight, int leftBorderWidth)
VXA_API VxaStatus vxaiCopyReplicateBorder_8u_C1R VXA_BORDER_PARAMS(Vxa8u);
VXA_API VxaStatus vxaiCopyReplicateBorder_16u_C1R VXA_BORDER_PARAMS(Vxa16u);
VXA_API VxaStatus vxaiCopyReplicateBorder_32f_C1R VXA_BORDER_PARAMS(Vxa32f);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiCopyReplicateBorder_8u_C1R, VXA_BORDER_PARAMS(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiCopyReplicateBorder_16u_C1R, VXA_BORDER_PARAMS(Vxa16u))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiCopyReplicateBorder_32f_C1R, VXA_BORDER_PARAMS(Vxa32f))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiCopyReplicateBorder_16s_C1R, VXA_BORDER_PARAMS(Vxa16s))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiCopyReplicateBorder_32s_C1R, VXA_BORDER_PARAMS(Vxa32s))
#undef VXA_BORDER_PARAMS
VXA_LEVELS(0, 1, 0, 1, 1, void, owniCopyReplicateBorder_8u_C1R,
           (const Vxa8u* pSrc, int srcStep, int srcWidth, int srcHeight, Vxa8u* pDst, int dstStep,
            int dstWidth, int dstHeight, int topBorderHeight, int leftBorderWidth))

/* ---- Element-wise minimum and maximum --------------------------------- */
/* minimum(a, b) = a < b ? a : b, maximum(a, b) = a > b ? a : b, a from the
 * first array: for floats a NaN or equal operands give the second element. */
#define VXA_PIXEL_MINMAX(op)                                                                  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_8u_I,                                  \
             (const Vxa8u* pSrc, Vxa8u* pSrcDst, int len))                                    \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_16u_I,                                 \
             (const Vxa16u* pSrc, Vxa16u* pSrcDst, int len))                                  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_32f_I,                                 \
             (const Vxa32f* pSrc, Vxa32f* pSrcDst, int len))                                  \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_64f_I,                                 \
             (const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len))                               \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_8u,                                    \
             (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, Vxa32u len))               \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_16u,                                   \
             (const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, Vxa32u len))            \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_32f,                                   \
             (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, Vxa32u len))            \
  VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxas##op##Every_64f,                                   \
             (const Vxa64f* pSrc1, const Vxa64f* pSrc2, Vxa64f* pDst, Vxa32u len))            \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownps_##op##Every_8u_I,                                     \
             (const Vxa8u* pSrc, Vxa8u* pSrcDst, Vxa32u len))                                 \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownps_##op##Every_16u_I,                                    \
             (const Vxa16u* pSrc, Vxa16u* pSrcDst, Vxa32u len))                               \
  VXA_LEVELS(1, 0, 1, 1, 1, void, ownps_##op##Every_32f_I,                                    \
             (const Vxa32f* pSrc, Vxa32f* pSrcDst, Vxa32u len))                               \
  VXA_LEVELS(0, 0, 1, 1, 1, void, owns##op##Every_8u,                                         \
             (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, Vxa32u len))               \
  VXA_LEVELS(0, 0, 1, 1, 1, void, owns##op##Every_16u,                                        \
             (const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, Vxa32u len))            \
  VXA_LEVELS(0, 0, 1, 1, 1, void, owns##op##Every_32f,                                        \
             (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, Vxa32u len))            \
  VXA_LEVELS(0, 0, 1, 1, 1, void, owns##op##Every_64f,                                        \
             (const Vxa64f* pSrc1, const Vxa64f* pSrc2, Vxa64f* pDst, Vxa32u len))
VXA_PIXEL_MINMAX(Min)
VXA_PIXEL_MINMAX(Max)
#undef VXA_PIXEL_MINMAX
VXA_LEVELS(0, 0, 1, 1, 1, void, ownsMaxEvery_64f_I,
           (const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len))

VXA_EXTERN_C_END

#endif
