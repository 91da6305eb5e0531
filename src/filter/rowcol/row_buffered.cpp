// Buffered float row kernels of the SSE levels (one, three and four channels,
// and four channels with the destination alpha kept).
//
// Every tap is spread once per call over a 16-byte vector of the caller's
// work area, so the inner loop multiplies source vectors by aligned work
// vectors with no shuffles of the kernel. A row is a flat run of nc * width
// floats; destination float f sums origin[f + nc * j] * end[-j] over the taps
// in the order j = 0, 1, 2, ... in every position, so blocks and edge floats
// agree bit for bit. Blocks of eight floats keep two sums in flight; the
// source is read with unaligned loads at the exact tap offsets, so nothing
// past the row's last source float is touched.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/checks.h"
#include "common/level.h"
#include "common/loads.h"
#include "vxakit/filter_rowcol.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)

VXA_NS_BEGIN
namespace rowcol {
namespace {

// Lanes 0 to 2 set: the colour floats of a pixel.
inline __m128 colour_mask() { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }

// The edge routine: `count` consecutive destination floats one at a time, the
// taps in order; alpha floats (channel 3 of an AC4 row) are computed but not
// stored. `first` is the index of the first float in its row.
template <int NC, bool KeepAlpha>
void owniFilterRow_32f_Edge(const float* s, float* d, int64_t first, int64_t count,
                            const float* work, int k) {
  for (int64_t f = first; f < first + count; ++f) {
    float acc = s[f] * work[0];
    for (int j = 1; j < k; ++j) acc = acc + s[f + ptrdiff_t(NC) * j] * work[4 * j];
    // The source row is on a 4-byte boundary; the destination may not be.
    if (!KeepAlpha || (f & 3) != 3) st<float>(d + f, acc);
  }
}

template <int NC, bool KeepAlpha>
int row_buffered(const float* origin, int srcStep, float* dst, int dstStep, int width, int rows,
                 const float* end, int k, float* work) {
  if (k < 3) return 0;
  for (int j = 0; j < k; ++j) _mm_store_ps(work + 4 * j, _mm_set1_ps(ld<float>(end - j)));
  const int64_t n = int64_t(NC) * width;
  const int64_t blocks = n & ~int64_t(7);
  const __m128 keep = colour_mask();
  for (int y = 0; y < rows; ++y) {
    const float* s = row_ptr(origin, y, srcStep);
    float* d = row_ptr(dst, y, dstStep);
    if (reinterpret_cast<uintptr_t>(s) & 3) return 0;
    for (int64_t f = 0; f < blocks; f += 8) {
      const __m128 w0 = _mm_load_ps(work);
      __m128 a0 = _mm_mul_ps(loadu_ps(s + f), w0);
      __m128 a1 = _mm_mul_ps(loadu_ps(s + f + 4), w0);
      for (int j = 1; j < k; ++j) {
        const __m128 w = _mm_load_ps(work + 4 * j);
        const float* t = s + f + ptrdiff_t(NC) * j;
        a0 = _mm_add_ps(a0, _mm_mul_ps(loadu_ps(t), w));
        a1 = _mm_add_ps(a1, _mm_mul_ps(loadu_ps(t + 4), w));
      }
      if constexpr (KeepAlpha) {
        // The alpha float goes back with exactly the bits it had.
        a0 = _mm_or_ps(_mm_and_ps(keep, a0), _mm_andnot_ps(keep, loadu_ps(d + f)));
        a1 = _mm_or_ps(_mm_and_ps(keep, a1), _mm_andnot_ps(keep, loadu_ps(d + f + 4)));
      }
      _mm_storeu_ps(d + f, a0);
      _mm_storeu_ps(d + f + 4, a1);
    }
    owniFilterRow_32f_Edge<NC, KeepAlpha>(s, d, blocks, n - blocks, work, k);
  }
  return 1;
}

}  // namespace
}  // namespace rowcol
VXA_NS_END

#define VXA_ROW_BUFFERED(L, NC, KEEP)                                                              \
  extern "C" int VXA_LEVEL_NAME(owniFilterRow_32f_##L)(                                            \
      const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst, int dstStep, int width, int rows,          \
      const Vxa32f* pKernelEnd, int kernelSize, Vxa32f* pWork) {                                   \
    return vxa::VXA_PREFIX::rowcol::row_buffered<NC, KEEP>(pOrigin, srcStep, pDst, dstStep, width, \
                                                           rows, pKernelEnd, kernelSize, pWork);   \
  }
VXA_ROW_BUFFERED(C1R, 1, false)
VXA_ROW_BUFFERED(C3R, 3, false)
VXA_ROW_BUFFERED(C4R, 4, false)
VXA_ROW_BUFFERED(AC4R, 4, true)
#undef VXA_ROW_BUFFERED

#endif
