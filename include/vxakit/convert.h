/* Conversions between floating-point and integer vectors and images.
 *
 * None of these is dispatched: each exists under the level prefixes listed
 * (qa qb qc qd qe), and a caller uses the member of its level. Rounding modes
 * of the vxas/vxai entries: VXA_ROUND_ZERO truncates, VXA_ROUND_NEAREST rounds
 * half to even, any other value rounds half away from zero. Kernels taking a
 * rounding mode treat 0 as truncation and any other value as nearest-even. */
#ifndef VXAKIT_CONVERT_H
#define VXAKIT_CONVERT_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* IEEE half precision in an unsigned 16-bit word. */
typedef Vxa16u Vxa16f;

/* Vector front ends: float to integer with a scale factor 2^-scaleFactor. */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasConvert_32f8u_Sfs,
           (const Vxa32f* pSrc, Vxa8u* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasConvert_32f16u_Sfs,
           (const Vxa32f* pSrc, Vxa16u* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasConvert_32f16s_Sfs,
           (const Vxa32f* pSrc, Vxa16s* pDst, int len, int roundMode, int scaleFactor))

/* Vector kernels, truncation (roundMode 0) or nearest-even (other values).
 * NaN gives 0; values saturate. They give the caller back its rounding
 * control and its invalid-operation flag. */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrt_32f8s_Sfs,
           (const Vxa32f* pSrc, Vxa8s* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrt_32f8u_Sfs,
           (const Vxa32f* pSrc, Vxa8u* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrt_32f16s_Sfs,
           (const Vxa32f* pSrc, Vxa16s* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrt_32f16u_Sfs,
           (const Vxa32f* pSrc, Vxa16u* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrt_32f32s_Sfs,
           (const Vxa32f* pSrc, Vxa32s* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_64f32s_Sfs,
           (const Vxa64f* pSrc, Vxa32s* pDst, int len, int roundMode, int scaleFactor))

/* Vector kernels rounding half away from zero: |x| + 0.5 in the source
 * precision under the MXCSR rounding in force, then truncation (exact when
 * MXCSR rounds toward zero; the 32f32s kernel sets that mode itself). */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_32f8s_Sfs,
           (const Vxa32f* pSrc, Vxa8s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_32f8u_Sfs,
           (const Vxa32f* pSrc, Vxa8u* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_32f16s_Sfs,
           (const Vxa32f* pSrc, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_32f16u_Sfs,
           (const Vxa32f* pSrc, Vxa16u* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_32f32s_Sfs,
           (const Vxa32f* pSrc, Vxa32s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownvxasCnvrtFin_64f32s_Sfs,
           (const Vxa64f* pSrc, Vxa32s* pDst, int len, int scaleFactor))
/* Signed 64-bit to 32-bit, divided by 2^scaleFactor (1..32), half away from zero. */
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsConvert_64s32s_SfPosFin_QA,
           (const Vxa64s* pSrc, Vxa32s* pDst, int len, int scaleFactor))

/* Widening vector conversions. */
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_8s32f, (const Vxa8s* pSrc, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_8u32f, (const Vxa8u* pSrc, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_16s32f, (const Vxa16s* pSrc, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_16u32f, (const Vxa16u* pSrc, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_32s64f, (const Vxa32s* pSrc, Vxa64f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownvxasCnvrt_32s32f, (const Vxa32s* pSrc, Vxa32f* pDst, int len))

/* Half precision. */
VXA_LEVELS(1, 0, 0, 1, 1, void, ownvxasCnvrt_16s16f,
           (const Vxa16s* pSrc, Vxa16f* pDst, int len, int roundMode))
VXA_LEVELS(1, 0, 0, 1, 1, void, ownvxasCnvrt_16f16s_Asm,
           (const Vxa16f* pSrc, Vxa16s* pDst, int len, int roundMode, int scaleFactor))
VXA_LEVELS(1, 0, 0, 1, 1, void, ownvxasCnvrt_16f32f, (const Vxa16f* pSrc, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 0, 1, 1, void, ownvxasCnvrt_32f16f_Asm,
           (const Vxa32f* pSrc, Vxa16f* pDst, int len, int roundMode))

/* Image conversion entries: status 0, -8 (null), -6 (size), -14 (step). */
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, vxaiConvert_32f8u_C1R,
           (const Vxa32f* pSrc, int srcStep, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
            int roundMode))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiConvert_32f8u_AC4R,
           (const Vxa32f* pSrc, int srcStep, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
            int roundMode))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, vxaiConvert_32f16u_AC4R,
           (const Vxa32f* pSrc, int srcStep, Vxa16u* pDst, int dstStep, VxaiSize roiSize,
            int roundMode))
VXA_LEVELS(1, 0, 1, 1, 0, VxaStatus, vxaiConvert_32f16s_AC4R,
           (const Vxa32f* pSrc, int srcStep, Vxa16s* pDst, int dstStep, VxaiSize roiSize,
            int roundMode))
/* Four-channel half-away kernels (alpha kept); MXCSR must round toward zero. */
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvertFin_32f8u_AC4, (const Vxa32f* pSrc, Vxa8u* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvertFin_32f8s_AC4, (const Vxa32f* pSrc, Vxa8s* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvertFin_32f16u_AC4, (const Vxa32f* pSrc, Vxa16u* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvertFin_32f16s_AC4, (const Vxa32f* pSrc, Vxa16s* pDst, int len))

/* Image row kernels: len elements (four-channel forms: 4 per pixel, alpha
 * kept). Float sources are clamped, then converted with the MXCSR rounding.
 * The widening one-channel forms take a streaming flag (non-temporal stores). */
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32s8s_QA, (const Vxa32s* pSrc, Vxa8s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32s8s_AC4_QA, (const Vxa32s* pSrc, Vxa8s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32s8u_QA, (const Vxa32s* pSrc, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32s8u_AC4_QA, (const Vxa32s* pSrc, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_16s8u_QA, (const Vxa16s* pSrc, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8s32s_QA,
           (const Vxa8s* pSrc, Vxa32s* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8s32s_AC4_QA, (const Vxa8s* pSrc, Vxa32s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8u32s_QA,
           (const Vxa8u* pSrc, Vxa32s* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 0, 0, void, owniConvert_8u32s_AC4_QA, (const Vxa8u* pSrc, Vxa32s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8u16s_QA,
           (const Vxa8u* pSrc, Vxa16s* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8s32f_QA,
           (const Vxa8s* pSrc, Vxa32f* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8s32f_AC4_QA, (const Vxa8s* pSrc, Vxa32f* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8u32f_QA,
           (const Vxa8u* pSrc, Vxa32f* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_8u32f_AC4_QA, (const Vxa8u* pSrc, Vxa32f* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_16s32f_QA,
           (const Vxa16s* pSrc, Vxa32f* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_16s32f_AC4_QA, (const Vxa16s* pSrc, Vxa32f* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_16u32f_QA,
           (const Vxa16u* pSrc, Vxa32f* pDst, Vxa32u len, Vxa32u streaming))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_16u32f_AC4_QA, (const Vxa16u* pSrc, Vxa32f* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f8s_QA, (const Vxa32f* pSrc, Vxa8s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f8s_AC4_QA, (const Vxa32f* pSrc, Vxa8s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f8u_QA, (const Vxa32f* pSrc, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f8u_AC4_QA, (const Vxa32f* pSrc, Vxa8u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f16s_QA, (const Vxa32f* pSrc, Vxa16s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f16s_AC4_QA, (const Vxa32f* pSrc, Vxa16s* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f16u_QA, (const Vxa32f* pSrc, Vxa16u* pDst, Vxa32u len))
VXA_LEVELS(1, 0, 1, 1, 0, void, owniConvert_32f16u_AC4_QA, (const Vxa32f* pSrc, Vxa16u* pDst, Vxa32u len))

/* AVX row finishers: half away from zero as v + (v < 0 ? -0.5 : 0.5) under the
 * MXCSR rounding in force, then truncation; MXCSR is neither read nor set. The
 * A forms keep every fourth (alpha) value and convert len / 4 whole pixels. */
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f8u_AVX, (const Vxa32f* pSrc, Vxa8u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f8s_AVX, (const Vxa32f* pSrc, Vxa8s* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f16u_AVX, (const Vxa32f* pSrc, Vxa16u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f16s_AVX, (const Vxa32f* pSrc, Vxa16s* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f8uA_AVX, (const Vxa32f* pSrc, Vxa8u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f8sA_AVX, (const Vxa32f* pSrc, Vxa8s* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f16uA_AVX, (const Vxa32f* pSrc, Vxa16u* pDst, int len))
VXA_LEVELS(0, 0, 0, 0, 1, void, ownvxasCnvrtFin_32f16sA_AVX, (const Vxa32f* pSrc, Vxa16s* pDst, int len))
/* Float region to 8u with the MXCSR rounding, channel 3 kept (channels 4). */
VXA_LEVELS(0, 0, 0, 0, 1, void, owniConvert_32f8uA_AVX,
           (const Vxa32f* pSrc, int srcStep, Vxa8u* pDst, int dstStep, VxaiSize roiSize,
            int channels))

VXA_EXTERN_C_END

#endif
