// Four-by-four blocks of doubles at the AVX level: the one-channel cubic and
// Catmull-Rom warp rows of 64f images weight a block's taps as (p0 + p2) +
// (p1 + p3) and the weighted rows the same way. Here four points go side by
// side, one a lane, so that those sums are lane-wise additions in the scalar
// form's order.
#pragma once

#include <cstddef>
#include <cstdint>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "common/level.h"

#if VXA_LEVEL_ID == 4
VXA_NS_BEGIN
namespace warp_cubic {

// Rows of a 4 x 4 matrix of doubles become its columns (the four taps of
// four points, tap k of the four points).
inline void transpose4(const __m256d* in, __m256d* out) {
  const __m256d a = _mm256_unpacklo_pd(in[0], in[1]), b = _mm256_unpackhi_pd(in[0], in[1]);
  const __m256d c = _mm256_unpacklo_pd(in[2], in[3]), d = _mm256_unpackhi_pd(in[2], in[3]);
  out[0] = _mm256_permute2f128_pd(a, c, 0x20);
  out[1] = _mm256_permute2f128_pd(b, d, 0x20);
  out[2] = _mm256_permute2f128_pd(a, c, 0x31);
  out[3] = _mm256_permute2f128_pd(b, d, 0x31);
}
// The blocks of four points side by side, one point a lane: p[j] the first
// tap row of point j, wx[k] and wy[k] tap and row weight k of the four
// points. Each tap row of the four points is loaded and transposed, so that
// tap k of every point sits in one vector; the sums are then lane-wise.
// Returns the four results, point j in lane j.
inline __m256d blocks64x4(const uint8_t* const* p, ptrdiff_t step, const __m256d* wx, const __m256d* wy) {
  __m256d R[4];
  for (int r = 0; r < 4; ++r) {
    __m256d a[4], t[4];
    for (int j = 0; j < 4; ++j) a[j] = _mm256_loadu_pd(reinterpret_cast<const double*>(p[j] + r * step));
    transpose4(a, t);
    R[r] = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(t[0], wx[0]), _mm256_mul_pd(t[2], wx[2])),
                         _mm256_add_pd(_mm256_mul_pd(t[1], wx[1]), _mm256_mul_pd(t[3], wx[3])));
  }
  return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(R[0], wy[0]), _mm256_mul_pd(R[2], wy[2])),
                       _mm256_add_pd(_mm256_mul_pd(R[1], wy[1]), _mm256_mul_pd(R[3], wy[3])));
}

// Asks for the four tap rows of the block around the point (x, y) of a
// one-channel image to be brought into the cache, when the block lies in the
// image (a large 64f image does not stay in the caches, and a slanted walk
// defeats the hardware's prefetching). Only a hint: no value depends on it.
inline void prefetch_block64(const uint8_t* src, ptrdiff_t step, double x, double y, int xMax, int yMax) {
  // in 64 bits: a point far outside (or not a number) converts to INT_MIN
  const int64_t fx = int64_t(_mm_cvttsd_si32(_mm_set_sd(x))) - 1, fy = int64_t(_mm_cvttsd_si32(_mm_set_sd(y))) - 1;
  if (fx >= 0 && fy >= 0 && fx <= xMax && fy <= yMax - 3) {
    const char* q = reinterpret_cast<const char*>(src) + fy * step + fx * 8;
    for (int k = 0; k < 4; ++k) _mm_prefetch(q + k * step, _MM_HINT_T0);
  }
}

}  // namespace warp_cubic
VXA_NS_END
#endif
