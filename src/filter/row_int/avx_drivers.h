// The AVX row-filter drivers of integer images as the band workers of the
// row filter see them: the exported qe_ownFilterRow32f_<T>_<L>R_avxk (see
// vxakit/filter_rowint.h for their contract) and, in the level
// namespace, the driver of an element type and layout for templates.
//
// A band worker calls a driver only for bands at least 8 pixels wide, with
// the source moved left by kernelSize - 1 - anchor pixels, the address of
// the last coefficient, byte steps and its own scratch slice of
// channels * width floats. The drivers exist at the AVX level only.
#pragma once

#include "common/level.h"
#include "vxakit/filter_rowint.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace rowintavx {

// Shape of every driver.
template <class T>
using Driver = void (*)(const T* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernelLast,
                        int kernelSize, T* pDst, int dstStep, Vxa32f* pBuffer);

// The driver of element type T (Vxa8u, Vxa16u, Vxa16s) with C channels
// (1, 3 or 4; Alpha: the four-channel form that keeps the destination's
// fourth element); nullptr below the AVX level and for no such driver.
template <class T, int C, bool Alpha = false>
inline constexpr Driver<T> kDriver = nullptr;

#if VXA_LEVEL_ID == 4
template <> inline constexpr Driver<Vxa8u> kDriver<Vxa8u, 1, false> = &qe_ownFilterRow32f_8u_C1R_avxk;
template <> inline constexpr Driver<Vxa8u> kDriver<Vxa8u, 3, false> = &qe_ownFilterRow32f_8u_C3R_avxk;
template <> inline constexpr Driver<Vxa8u> kDriver<Vxa8u, 4, false> = &qe_ownFilterRow32f_8u_C4R_avxk;
template <> inline constexpr Driver<Vxa8u> kDriver<Vxa8u, 4, true> = &qe_ownFilterRow32f_8u_AC4R_avxk;
template <> inline constexpr Driver<Vxa16u> kDriver<Vxa16u, 1, false> = &qe_ownFilterRow32f_16u_C1R_avxk;
template <> inline constexpr Driver<Vxa16u> kDriver<Vxa16u, 3, false> = &qe_ownFilterRow32f_16u_C3R_avxk;
template <> inline constexpr Driver<Vxa16u> kDriver<Vxa16u, 4, false> = &qe_ownFilterRow32f_16u_C4R_avxk;
template <> inline constexpr Driver<Vxa16u> kDriver<Vxa16u, 4, true> = &qe_ownFilterRow32f_16u_AC4R_avxk;
template <> inline constexpr Driver<Vxa16s> kDriver<Vxa16s, 1, false> = &qe_ownFilterRow32f_16s_C1R_avxk;
template <> inline constexpr Driver<Vxa16s> kDriver<Vxa16s, 3, false> = &qe_ownFilterRow32f_16s_C3R_avxk;
template <> inline constexpr Driver<Vxa16s> kDriver<Vxa16s, 4, false> = &qe_ownFilterRow32f_16s_C4R_avxk;
template <> inline constexpr Driver<Vxa16s> kDriver<Vxa16s, 4, true> = &qe_ownFilterRow32f_16s_AC4R_avxk;
#endif

}  // namespace rowintavx
VXA_NS_END
