// Pieces shared by the float 2D convolution paths: the layouts, row
// addressing, and float and vector access at any address.
//
// Rows are addressed at the step rounded down to whole floats on every path
// (window origin, band offsets, portable loop and buffered routines alike),
// so that a step that is not a multiple of 4 bytes reads the same rows
// whichever path a band takes, and never beyond the rows a step of whole
// floats would describe.
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "common/access.h"
#include "common/loads.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace f32f {

using u8 = uint8_t;

// Channels per pixel and whether the fourth one is alpha kept as it was.
enum class Layout { C1, C3, C4, AC4 };
constexpr int channels(Layout l) { return l == Layout::C1 ? 1 : l == Layout::C3 ? 3 : 4; }
constexpr bool keeps_alpha(Layout l) { return l == Layout::AC4; }

// Byte distance of consecutive rows: the step rounded down to whole floats.
inline int64_t pitch(int step) { return int64_t(step) & ~int64_t(3); }

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline const u8* bytes(const float* p) { return reinterpret_cast<const u8*>(p); }
inline u8* bytes(float* p) { return reinterpret_cast<u8*>(p); }

inline float ldf(const u8* p) { return ld<float>(p); }
inline void stf(u8* p, float v) { st<float>(p, v); }

inline __m128 ld4(const u8* p) { return loadu_ps(p); }
inline void st4(u8* p, __m128 v) { _mm_storeu_ps(reinterpret_cast<float*>(p), v); }

#if VXA_LEVEL_ID == 4
inline __m256 ld8(const u8* p) { return _mm256_loadu_ps(reinterpret_cast<const float*>(p)); }
inline void st8(u8* p, __m256 v) { _mm256_storeu_ps(reinterpret_cast<float*>(p), v); }
#endif

// A hint to fetch the line 1 KB after p into the first-level cache: for the
// streams a sweep takes from memory (a source row read for the first time,
// a destination row written for the first time), which the hardware
// prefetchers do not keep ahead of. p + 1 KB may lie past the row: a
// prefetch does not fault, and the address is formed as an integer.
__attribute__((always_inline)) inline void prefetch_ahead(const u8* p) {
  _mm_prefetch(reinterpret_cast<const char*>(addr(p) + 1024), _MM_HINT_T0);
}

// The AVX members leave the upper vector state clean on return.
inline void leave_vector_state() {
#if VXA_LEVEL_ID == 4
  _mm256_zeroupper();
#endif
}

}  // namespace f32f
VXA_NS_END
