// The faster paths a band of the integer-image convolution can take before
// the direct path: the AVX drivers (qe, wide bands), the narrow-region blocks
// (qe, one channel, bands narrower than 8 pixels) and the row-pair driver.
//
// Each is announced by a flag that is false unless the level has that member
// (the path headers included at the end set it); the band workers and the
// type-pair entries test the flag with if constexpr, so a path a level lacks
// costs nothing and every band it would have taken goes to the direct path,
// which computes the same sums (rounded half to even, where the AVX drivers
// round halves away from zero).
#pragma once

#include <cstdint>

#include "common/level.h"
#include "filter/conv_int/direct.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32i {

// AVX driver of source S, destination D and layout L: filters a whole band
// from its window origin, using the work buffer as scratch (never null).
template <class S, class D, Lay L>
inline constexpr bool kHaveAvxDriver = false;
template <class S, class D, Lay L>
void avx_driver(const S* origin, int srcStep, VxaiSize band, const float* kLast, int kw,
                VxaiSize kernelSize, D* pDst, int dstStep, float* pBuffer);

// Narrow-region path of one-channel S images: any width, no buffer needed
// below 8 pixels.
template <class S>
inline constexpr bool kHaveNarrowPath = false;
template <class S>
int narrow_path(const S* pSrc, int srcStep, S* pDst, int dstStep, VxaiSize band,
                const float* pKernel, VxaiSize kernelSize, VxaiPoint anchor, float* pBuffer);

// Row-pair driver: 0 when it filtered the band, negative when it declined
// having written nothing.
template <class S, class D, Lay L>
inline constexpr bool kHaveRowPair = false;
template <class S, class D, Lay L>
int row_pair(const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize band,
             const float* pKernel, VxaiSize kernelSize, VxaiPoint anchor, float* pBuffer);

}  // namespace f32i
VXA_NS_END
#include "filter/conv_int/narrow_path.h"
#include "filter/conv_int/rowpair_path.h"
#include "filter/conv_int/avx1_path.h"
#include "filter/conv_int/avx34_path.h"
