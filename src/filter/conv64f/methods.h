// Methods of the double convolution, shared by the level front ends.
//
// Every method receives the window origin of the band's first pixel: the
// source element that the last kernel element weighs (kw - 1 columns left of
// and kh - 1 rows above the top-left of the pixel's window being its first
// element). Window element (r, c) of a pixel is weighed by
// K[(kh - 1 - r) * kw + (kw - 1 - c)]. Images, steps and the kernel may sit
// at any byte address.
#pragma once

#include <cstdint>

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace filter64f {

// Kernel coefficient of window element (r, c).
inline const Vxa64f* coef_of(const Vxa64f* k, int kw, int kh, int r, int c) {
  return k + (int64_t(kh) - 1 - r) * kw + (int64_t(kw) - 1 - c);
}

// Column-block method of the AVX level: needs no buffer.
void column_blocks(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width,
                   int rows, const Vxa64f* pKernel, int kw, int kh);

// Band worker of the SSSE3 and SSE4.1 levels: the buffered method in the
// given slice where it applies, otherwise the direct method.
void buffered_band(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width,
                   int rows, const Vxa64f* pKernel, int kw, int kh, Vxa8u* pSlice);

// Whether a band of this width takes the buffered method (the same answer for
// every band of a call): at least 3 kernel columns, 16 pixels, and pair
// offsets that fit the 32-bit table.
bool takes_buffered(int width, int srcStep, int kw, int kh);

// Row length of the kernel copies and bytes of one buffer slice (64 bits;
// only formed for kernels whose pair offsets fit, so it cannot wrap).
inline int64_t copy_row(int kw) { return (int64_t(kw) + 2) & ~int64_t(1); }
inline int64_t slice_bytes(int kw, int kh) {
  return 4 * int64_t(kw) * kh + 16 * int64_t(kh) * copy_row(kw) + 15;
}

}  // namespace filter64f
VXA_NS_END
