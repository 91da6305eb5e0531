// Unaligned loads of four floats. The in-order level's tuning splits an
// unaligned movups into two 8-byte halves; lddqu (SSE3, so every level has
// it) keeps it one load there. The loaded bits are the same either way.
#pragma once

#include <pmmintrin.h>

#include "common/level.h"

VXA_NS_BEGIN

inline __m128 loadu_ps(const void* p) {
#if VXA_LEVEL_ID == 2
  return _mm_castsi128_ps(_mm_lddqu_si128(static_cast<const __m128i*>(p)));
#else
  return _mm_loadu_ps(static_cast<const float*>(p));
#endif
}

VXA_NS_END
