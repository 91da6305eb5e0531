// Small memory-access helpers of the pixel family. Level header: everything
// sits in the level namespace.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "common/access.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace px {

using u8 = uint8_t;

inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }
inline bool aligned(const void* p, uintptr_t a) { return (addr(p) & (a - 1)) == 0; }
// Bytes from p to the next multiple of a (0 when p is aligned).
inline uint32_t to_boundary(const void* p, uintptr_t a) {
  return uint32_t((a - (addr(p) & (a - 1))) & (a - 1));
}

// Element access at any address.
using VXA_PREFIX::ld;
using VXA_PREFIX::st;

inline __m128i load(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
inline __m128i loadu(const void* p) {
#if VXA_LEVEL_ID == 2 || VXA_LEVEL_ID == 3 || VXA_LEVEL_ID == 4
  return _mm_lddqu_si128(static_cast<const __m128i*>(p));
#else
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
#endif
}
inline void store(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
inline void storeu(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline void stream(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }

// The AVX members leave the upper vector state clean on return.
inline void leave_vector_state() {
#if VXA_LEVEL_ID == 4
  _mm256_zeroupper();
#endif
}

}  // namespace px
VXA_NS_END
