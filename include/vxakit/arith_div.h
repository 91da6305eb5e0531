/* Division of images and vectors.
 *
 * In every division the FIRST source holds the divisors and the SECOND the
 * dividends: dst[i] = src2[i] / src1[i], for the integer types multiplied by
 * 2^-scaleFactor, rounded to the nearest integer (ties to even) and
 * saturated. A zero divisor is no error: every element is written and the
 * status is vxaStsDivByZero (the kernels return a non-zero flag instead). */
#ifndef VXAKIT_ARITH_DIV_H
#define VXAKIT_ARITH_DIV_H

#include "vxakit/levels.h"

VXA_EXTERN_C_BEGIN

/* Complex elements: {re, im}, the real part at the lower address. A complex
 * 16s constant passed by value travels as one 32-bit integer, the real part
 * in the low 16 bits. */
#ifndef VXA_COMPLEX_TYPES_DEFINED
#define VXA_COMPLEX_TYPES_DEFINED
typedef struct { Vxa16s re; Vxa16s im; } Vxa16sc;
typedef struct { Vxa32f re; Vxa32f im; } Vxa32fc;
typedef struct { Vxa64f re; Vxa64f im; } Vxa64fc;
#endif

/* Public image divisions. */
#define VXA_DIV_IMAGE_PARAMS(T)                                                          \
  (const T* pSrc1, int src1Step, const T* pSrc2, int src2Step, T* pDst, int dstStep, \
   VxaiSize roiSize, int scaleFactor)
VXA_API VxaStatus vxaiDiv_8u_C1RSfs VXA_DIV_IMAGE_PARAMS(Vxa8u);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiDiv_8u_C1RSfs, VXA_DIV_IMAGE_PARAMS(Vxa8u))
VXA_API VxaStatus vxaiDiv_16u_C1RSfs VXA_DIV_IMAGE_PARAMS(Vxa16u);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiDiv_16u_C1RSfs, VXA_DIV_IMAGE_PARAMS(Vxa16u))
VXA_API VxaStatus vxaiDiv_16s_C1RSfs VXA_DIV_IMAGE_PARAMS(Vxa16s);
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxaiDiv_16s_C1RSfs, VXA_DIV_IMAGE_PARAMS(Vxa16s))
VXA_API VxaStatus vxaiDiv_32f_C1R(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                  int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize);
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxaiDiv_32f_C1R,
           (const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2, int src2Step, Vxa32f* pDst,
            int dstStep, VxaiSize roiSize))

/* Row loops of the image divisions: one vector division per row. */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiDiv_8u_Sfs, VXA_DIV_IMAGE_PARAMS(Vxa8u))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, ownvxaiDiv_16s_Sfs, VXA_DIV_IMAGE_PARAMS(Vxa16s))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, ownvxaiDiv_32f,
           (const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2, int src2Step, Vxa32f* pDst,
            int dstStep, VxaiSize roiSize))

/* Vector divisions with argument checks; long vectors go to two threads. */
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasDiv_8u_Sfs,
           (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 0, 1, 1, VxaStatus, vxasDiv_16s_Sfs,
           (const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 0, 1, 1, 1, VxaStatus, vxasDiv_32f,
           (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len))

/* The two-thread splitters: the number of chunks that met a zero divisor. */
VXA_LEVELS(0, 0, 1, 1, 1, int, ownvxasDiv_8u_omp,
           (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len, int scaleFactor))
VXA_LEVELS(0, 1, 0, 1, 1, int, ownvxasDiv_16s_omp,
           (const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(0, 0, 1, 1, 1, int, ownvxasDiv_32f_omp,
           (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len))

/* Division kernels. They check nothing (valid pointers, len >= 1 and a scale
 * factor inside the kernel's range are the caller's duty), write all len
 * elements and return non-zero when a divisor was zero. */
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_8u,
           (const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_16s,
           (const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_32f,
           (const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDivCRev_32f,
           (const Vxa32f* pSrc, const Vxa32f* pValue, Vxa32f* pDst, int len))
VXA_LEVELS(1, 0, 1, 1, 1, int, ownps_Div_16u_Sfs,
           (const Vxa16u* pSrc1, const Vxa16u* pSrc2, Vxa16u* pDst, int len, int scaleFactor))

/* The rest of the division family: kernels that nothing in the library
 * calls, with the same duties for the caller (the constant forms return
 * nothing and do not report a zero constant). */
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_32s,
           (const Vxa32s* pSrc1, const Vxa32s* pSrc2, Vxa32s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_32s16s,
           (const Vxa16s* pSrc1, const Vxa32s* pSrc2, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_16sc,
           (const Vxa16sc* pSrc1, const Vxa16sc* pSrc2, Vxa16sc* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, void, ownvxasDivC_16s,
           (const Vxa16s* pSrc, Vxa16s val, Vxa16s* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, void, ownvxasDivC_16sc,
           (const Vxa16sc* pSrc, Vxa16sc val, Vxa16sc* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, void, ownvxasDivC_8u,
           (const Vxa8u* pSrc, Vxa8u val, Vxa8u* pDst, int len, int scaleFactor))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDivCRev_16u, (const Vxa16u* pSrc, Vxa16u val, Vxa16u* pDst, int len))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_32fc,
           (const Vxa32fc* pSrc1, const Vxa32fc* pSrc2, Vxa32fc* pDst, int len))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_64f, (const Vxa64f* pSrc1, const Vxa64f* pSrc2, Vxa64f* pDst, int len))
VXA_LEVELS(1, 1, 1, 1, 1, int, ownvxasDiv_64fc,
           (const Vxa64fc* pSrc1, const Vxa64fc* pSrc2, Vxa64fc* pDst, int len))

VXA_EXTERN_C_END

#endif
