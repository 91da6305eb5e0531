/* Image arithmetic: multiply with a scale factor and absolute difference of
 * one-channel images, their level members and exported row kernels. */
#ifndef VXAKIT_ARITH_H
#define VXAKIT_ARITH_H

#include <stdint.h>

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* Multiply: saturate(round half to even(a * b * 2^-scaleFactor)).
 * Members at qa, qc, qd, qe; the SSSE3 slots run the qc member. */
#define VXA_MUL_SFS_PARAMS(T)                                                              \
  (const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep, \
   VxaiSize roiSize, int scaleFactor)
#define VXA_MUL_PARAMS(T) \
  (const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep, VxaiSize roiSize)

VXA_API VxaStatus vxaiMul_8u_C1RSfs VXA_MUL_SFS_PARAMS(Vxa8u);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMul_8u_C1RSfs, VXA_MUL_SFS_PARAMS(Vxa8u))
VXA_API VxaStatus vxaiMul_16s_C1RSfs VXA_MUL_SFS_PARAMS(Vxa16s);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMul_16s_C1RSfs, VXA_MUL_SFS_PARAMS(Vxa16s))
VXA_API VxaStatus vxaiMul_16u_C1RSfs VXA_MUL_SFS_PARAMS(Vxa16u);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMul_16u_C1RSfs, VXA_MUL_SFS_PARAMS(Vxa16u))
VXA_API VxaStatus vxaiMul_32f_C1R VXA_MUL_PARAMS(Vxa32f);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiMul_32f_C1R, VXA_MUL_PARAMS(Vxa32f))

/* Multiply row kernels: (first source row, second source row, destination
 * row, length[, scale factor or left-shift count]). */
#define VXA_MUL_ROW(T) (const T* pSrc1, const T* pSrc2, T* pDst, int len)
#define VXA_MUL_ROW_SF(T) (const T* pSrc1, const T* pSrc2, T* pDst, int len, int scaleFactor)
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_8u, VXA_MUL_ROW(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_8u_1Sfs, VXA_MUL_ROW(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_8u_PosSfs, VXA_MUL_ROW_SF(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_8u_NegSfs, VXA_MUL_ROW_SF(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_8u_Bound, VXA_MUL_ROW(Vxa8u))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_16s, VXA_MUL_ROW(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_16s_1Sfs, VXA_MUL_ROW(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_16s_PosSfs, VXA_MUL_ROW_SF(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_16s_NegSfs, VXA_MUL_ROW_SF(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownsMul_16s_Bound, VXA_MUL_ROW(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, void, ownps_Mul_16u_Sfs, VXA_MUL_ROW_SF(Vxa16u))
VXA_LEVELS(1, 0, 1, 1, 0, void, ownsMul_32f, VXA_MUL_ROW(Vxa32f))

/* Absolute difference |pSrc1 - pSrc2|. Members at qa, qb, qd, qe; the SSSE3
 * slots run the qb member. */
VXA_API VxaStatus vxaiAbsDiff_8u_C1R VXA_MUL_PARAMS(Vxa8u);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiAbsDiff_8u_C1R, VXA_MUL_PARAMS(Vxa8u))
VXA_API VxaStatus vxaiAbsDiff_16u_C1R VXA_MUL_PARAMS(Vxa16u);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiAbsDiff_16u_C1R, VXA_MUL_PARAMS(Vxa16u))
VXA_API VxaStatus vxaiAbsDiff_32f_C1R VXA_MUL_PARAMS(Vxa32f);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiAbsDiff_32f_C1R, VXA_MUL_PARAMS(Vxa32f))

/* Absolute-difference row kernels of the qa and qb levels: steps, height and
 * width are pointer-width; height >= 1. The _B forms stream their aligned
 * stores. The constant forms take |pSrc - value|. */
#define VXA_ABSDIFF_ROWS(T)                                                                   \
  (const T* pSrc1, intptr_t src1Step, const T* pSrc2, intptr_t src2Step, T* pDst, intptr_t dstStep, \
   intptr_t height, intptr_t width)
#define VXA_ABSDIFFC_ROWS(T, V) \
  (const T* pSrc, intptr_t srcStep, T* pDst, intptr_t dstStep, intptr_t height, intptr_t width, V value)
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiff_8u_C1R_QA, VXA_ABSDIFF_ROWS(Vxa8u))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiff_16u_C1R_QA, VXA_ABSDIFF_ROWS(Vxa16u))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiff_16u_C1R_QA_B, VXA_ABSDIFF_ROWS(Vxa16u))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiff_32f_C1R_QA, VXA_ABSDIFF_ROWS(Vxa32f))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiff_32f_C1R_QA_B, VXA_ABSDIFF_ROWS(Vxa32f))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiffC_8u_C1R_QA, VXA_ABSDIFFC_ROWS(Vxa8u, int))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiffC_16u_C1R_QA, VXA_ABSDIFFC_ROWS(Vxa16u, int))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiffC_16u_C1R_QA_B, VXA_ABSDIFFC_ROWS(Vxa16u, int))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiffC_32f_C1R_QA, VXA_ABSDIFFC_ROWS(Vxa32f, const Vxa32f*))
VXA_LEVELS(1, 1, 0, 0, 0, void, ownAbsDiffC_32f_C1R_QA_B, VXA_ABSDIFFC_ROWS(Vxa32f, const Vxa32f*))

VXA_EXTERN_C_END

#endif
