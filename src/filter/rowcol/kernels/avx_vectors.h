// 256-bit float helpers of the AVX row and column kernel sets: a vector whose
// + is one single-precision addition (so the sum groupings read as written),
// lane masks for row ends, and the alpha store mask of four-channel pixels.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

VXA_NS_BEGIN
namespace rowcol {

struct V {
  __m256 v;
};
inline V operator+(V a, V b) { return {_mm256_add_ps(a.v, b.v)}; }

// First `lanes` lanes (0 to 8) set.
inline __m256i lane_mask(int64_t lanes) {
  alignas(32) static constexpr int32_t kBits[16] = {-1, -1, -1, -1, -1, -1, -1, -1,
                                                    0,  0,  0,  0,  0,  0,  0,  0};
  return _mm256_castps_si256(_mm256_loadu_ps(reinterpret_cast<const float*>(kBits + 8 - lanes)));
}

// The colour floats of two pixels: every lane but 3 and 7.
inline __m256i colour_mask() {
  alignas(32) static constexpr int32_t kBits[8] = {-1, -1, -1, 0, -1, -1, -1, 0};
  return _mm256_castps_si256(_mm256_load_ps(reinterpret_cast<const float*>(kBits)));
}

inline __m256i and_mask(__m256i a, __m256i b) {
  return _mm256_castps_si256(_mm256_and_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b)));
}

inline __m256 load_lanes(const float* p, int64_t lanes) {
  return lanes == 8 ? _mm256_loadu_ps(p) : _mm256_maskload_ps(p, lane_mask(lanes));
}

}  // namespace rowcol
VXA_NS_END

#endif
