// Four-by-four blocks of doubles at the AVX level: the one-channel cubic and
// Catmull-Rom warp rows of 64f images weight a block's rows as (p0 + p2) +
// (p1 + p3) and the weighted rows the same way. Here a tap row is one
// vector, multiplied by the tap weights lane by lane; exchanging its halves
// and adding gives p0 + p2 and p1 + p3 side by side, one more addition the
// row's sum: the scalar form's operations in its order.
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

// Rows of a 4 x 4 matrix of doubles become its columns (weight k of four
// points, one point's four weights).
inline void transpose4(const __m256d* in, __m256d* out) {
  const __m256d a = _mm256_unpacklo_pd(in[0], in[1]), b = _mm256_unpackhi_pd(in[0], in[1]);
  const __m256d c = _mm256_unpacklo_pd(in[2], in[3]), d = _mm256_unpackhi_pd(in[2], in[3]);
  out[0] = _mm256_permute2f128_pd(a, c, 0x20);
  out[1] = _mm256_permute2f128_pd(b, d, 0x20);
  out[2] = _mm256_permute2f128_pd(a, c, 0x31);
  out[3] = _mm256_permute2f128_pd(b, d, 0x31);
}
// (q0 + q2) + (q1 + q3) of the lanes of q, in lanes 0 and 1 of the result
// as q0 + q2 and q1 + q3.
inline __m256d pair_sums(__m256d q) { return _mm256_add_pd(q, _mm256_permute2f128_pd(q, q, 1)); }

// The block whose first tap row starts at p, rows `step` bytes apart, with
// tap weights wx and row weights wy, in lane 0.
inline __m128d block64(const uint8_t* p, ptrdiff_t step, __m256d wx, __m256d wy) {
  __m256d e[4];
  for (int k = 0; k < 4; ++k)
    e[k] = pair_sums(_mm256_mul_pd(_mm256_loadu_pd(reinterpret_cast<const double*>(p + k * step)), wx));
  const __m256d h01 = _mm256_hadd_pd(e[0], e[1]), h23 = _mm256_hadd_pd(e[2], e[3]);
  const __m256d rows = _mm256_permute2f128_pd(h01, h23, 0x20);  // R0 R1 R2 R3
  const __m256d t = pair_sums(_mm256_mul_pd(rows, wy));
  const __m128d lo = _mm256_castpd256_pd128(t);
  return _mm_add_sd(lo, _mm_unpackhi_pd(lo, lo));  // lane 0
}

// Asks for the four tap rows of the block around the point (x, y) of a
// one-channel image to be brought into the cache, when the block lies in the
// image (a large 64f image does not stay in the caches, and a slanted walk
// defeats the hardware's prefetching). Only a hint: no value depends on it.
inline void prefetch_block64(const uint8_t* src, ptrdiff_t step, double x, double y, int xMax, int yMax) {
  const int fx = _mm_cvttsd_si32(_mm_set_sd(x)) - 1, fy = _mm_cvttsd_si32(_mm_set_sd(y)) - 1;
  if (fx >= 0 && fy >= 0 && fx <= xMax && fy <= yMax - 3) {
    const char* q = reinterpret_cast<const char*>(src) + ptrdiff_t(fy) * step + ptrdiff_t(fx) * 8;
    for (int k = 0; k < 4; ++k) _mm_prefetch(q + k * step, _MM_HINT_T0);
  }
}

// Lane 0 of four results as one vector, for one store of four pixels.
inline __m256d lanes4(__m128d a, __m128d b, __m128d c, __m128d d) {
  return _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_unpacklo_pd(a, b)), _mm_unpacklo_pd(c, d), 1);
}

}  // namespace warp_cubic
VXA_NS_END
#endif
