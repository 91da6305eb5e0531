// Image and vector fill: the image fill entries, the plain row fill kernels
// of every layout, and the vector fills with their streaming strategies.
#include <climits>

#include "common/checks.h"
#include "pixel/cache_lookup.h"
#include "pixel/simd.h"
#include "vxakit/core.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace px {

// Plain row fill. The pattern holds the pixel repeated from its first byte;
// every byte i of the row receives pattern byte i mod Period. NV pattern
// vectors make one block: one vector stored four times (64 bytes) when the
// period divides 16, three vectors (48 bytes) for the 3-, 6- and 12-byte
// pixels. A uniform pattern (8-bit one channel) never needs its phase kept.
template <uint32_t Period, int NV, bool Uniform>
void plain_fill(const void* pattern, void* dst, uint32_t len, uint32_t streaming) {
  constexpr uint32_t Block = NV == 1 ? 64 : 48;
  const u8* pat = static_cast<const u8*>(pattern);
  u8* d = static_cast<u8*>(dst);
  __m128i v[3];
  auto reload = [&] {
    for (int k = 0; k < NV; ++k) v[k] = loadu(pat + 16 * k);
  };
  reload();
  uint32_t n = len;
  if (n >= Block) {
    if (!aligned(d, 16)) {
      storeu(d, v[0]);
      const uint32_t adv = to_boundary(d, 16);
      d += adv;
      n -= adv;
      if constexpr (!Uniform) {
        pat += adv;  // keeps the pixels in phase with the row start
        reload();
      }
    }
    if (n >= Block) {
#if VXA_LEVEL_ID == 4
      // AVX members: 64-byte blocks as two aligned 32-byte stores. Ordinary
      // stores read every line first, so the line a kilobyte ahead is
      // requested early (a prefetch never faults, also past the row end).
      if constexpr (NV == 1) {
        if (!streaming) {
          if (!aligned(d, 32)) {
            store(d, v[0]);
            d += 16;
            n -= 16;
          }
          const __m256i w = _mm256_insertf128_si256(_mm256_castsi128_si256(v[0]), v[0], 1);
          for (; n >= Block; n -= Block, d += Block) {
            _mm_prefetch(reinterpret_cast<const char*>(d + 1024), _MM_HINT_T0);
            _mm256_store_si256(reinterpret_cast<__m256i*>(d), w);
            _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32), w);
          }
        }
      }
#endif
      if (streaming) {
        for (; n >= Block; n -= Block, d += Block)
          for (int k = 0; k < int(Block / 16); ++k) stream(d + 16 * k, v[k % NV]);
        _mm_sfence();
      } else {
        for (; n >= Block; n -= Block, d += Block)
          for (int k = 0; k < int(Block / 16); ++k) store(d + 16 * k, v[k % NV]);
      }
    }
  }
  // Tail below one block: whole vectors continuing the pattern, then bytes.
  uint32_t q = 0;
  if constexpr (NV == 1) {
    if (n >= 16) {
      storeu(d, v[0]);
      q = 16;
      while (n - q > 16 && q < 48) {
        storeu(d + q, v[0]);
        q += 16;
      }
    }
  } else {
    for (int k = 0; k < 2 && n - q >= 16; ++k, q += 16) storeu(d + q, v[k]);
  }
  for (; q < n; ++q) d[q] = pat[q % Period];
  leave_vector_state();
}

// Region byte count and row merging of the image fills, in 64 bits; rows are
// merged only when the whole region fits one kernel call.
struct Rows {
  uint64_t rowBytes;
  int64_t height;
  uint64_t total;
};
inline Rows fill_rows(int64_t rowBytes, int32_t height, int32_t dstStep) {
  const uint64_t total = uint64_t(rowBytes) * uint64_t(height);
  if (int64_t(dstStep) == rowBytes && total <= UINT32_MAX) return {total, 1, total};
  return {uint64_t(rowBytes), height, total};
}

template <class T, class Kernel>
VxaStatus image_fill(T value, T* pDst, int dstStep, VxaiSize roi, bool mayStream, Kernel kernel) {
  if (pDst == nullptr) return vxaStsNullPtrErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  const Rows r = fill_rows(int64_t(roi.width) * int64_t(sizeof(T)), roi.height, dstStep);
  uint32_t streaming = 0;
  if (mayStream && r.total > 524288) {
    int cache = 0;
    if (vxaGetMaxCacheSizeB(&cache) == vxaStsNoErr && int64_t(r.total) >= int64_t(cache)) streaming = 1;
  }
  alignas(16) T pattern[32 / sizeof(T)];
  for (T& p : pattern) p = value;
  u8* row = reinterpret_cast<u8*>(pDst);
  for (int64_t y = 0; y < r.height; ++y, row += dstStep)
    kernel(pattern, row, uint32_t(r.rowBytes), streaming);
  return vxaStsNoErr;
}

// ---- vector fills -------------------------------------------------------

inline uint64_t repeat8(u8 v) { return 0x0101010101010101ull * v; }

// 1 to 15 bytes: two overlapping 8- or 4-byte pieces, or single bytes.
inline void short_fill(u8* d, uint32_t n, uint64_t v8) {
  if (n >= 8) {
    if (n > 8) st<uint64_t>(d, v8);
    st<uint64_t>(d + n - 8, v8);
  } else if (n >= 4) {
    if (n > 4) st<uint32_t>(d, uint32_t(v8));
    st<uint32_t>(d + n - 4, uint32_t(v8));
  } else {
    for (uint32_t i = 0; i < n; ++i) d[i] = u8(v8);
  }
}

// Vector fill of the SSE levels: small head pieces to 16 bytes, then aligned
// 64-byte blocks, streamed when the leaf-2 cache is no larger than the rest.
inline void fill_sse(u8 value, u8* d, uint32_t n) {
  const uint64_t v8 = repeat8(value);
  const __m128i v = _mm_set1_epi8(char(value));
  if (n < 16) {
    short_fill(d, n, v8);
    return;
  }
  if (!aligned(d, 16)) {
    const uint32_t a = to_boundary(d, 16);
    if (a & 1) *d = value, d += 1;
    if (a & 2) st<uint16_t>(d, uint16_t(v8)), d += 2;
    if (a & 4) st<uint32_t>(d, uint32_t(v8)), d += 4;
    if (a & 8) st<uint64_t>(d, v8), d += 8;
    n -= a;
    if (n == 0) return;
  }
  bool streamed = false;
  if (n >= 64 && n > 524288) {
    const int32_t s = leaf2_cache_size();
    if (s >= 0 && int64_t(n) >= int64_t(s)) {
      for (; n >= 16; n -= 16, d += 16) stream(d, v);
      _mm_sfence();
      streamed = true;
    }
  }
  if (!streamed)
    for (; n >= 64; n -= 64, d += 64) {
      store(d, v);
      store(d + 16, v);
      store(d + 32, v);
      store(d + 48, v);
    }
  for (; n >= 16; n -= 16, d += 16) store(d, v);
  if (n) short_fill(d, n, v8);
}

#if VXA_LEVEL_ID == 4
// AVX plain filler over a byte run whose length is a multiple of E and whose
// start is E-aligned; v holds the E-byte value repeated, v8 its low 8 bytes.
template <uint32_t E>
inline void pieces_qe(u8*& d, uint64_t n, __m256i v, uint64_t v8) {
  if (n & 128) {
    for (int k = 0; k < 4; ++k) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32 * k), v);
    d += 128;
  }
  if (n & 64) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), v);
    d += 64;
  }
  if (n & 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v), d += 32;
  if (n & 16) storeu(d, _mm256_castsi256_si128(v)), d += 16;
  if (n & 8) st<uint64_t>(d, v8), d += 8;
  if (E <= 4 && (n & 4)) st<uint32_t>(d, uint32_t(v8)), d += 4;
  if (E <= 2 && (n & 2)) st<uint16_t>(d, uint16_t(v8)), d += 2;
  if (E == 1 && (n & 1)) *d = u8(v8), d += 1;
}

template <uint32_t E>
inline void fill_qe(u8* d, uint64_t n, __m256i v) {
  const uint64_t v8 = uint64_t(_mm_cvtsi128_si64(_mm256_castsi256_si128(v)));
  if (n < 256) {
    pieces_qe<E>(d, n, v, v8);
    return;
  }
  if (!aligned(d, 32)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    const uint32_t adv = to_boundary(d, 32);
    d += adv;
    n -= adv;
  }
  const __m128i v16 = _mm256_castsi256_si128(v);
  if (n >= 32768) {
    // Backwards: the odd end first, then 64 bytes per step towards the start.
    if (n % 64) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 64), v);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), v);
      n -= n % 64;
    }
    for (u8* p = d + n; p > d;) {
      p -= 64;
      store(p + 48, v16);
      store(p + 32, v16);
      store(p + 16, v16);
      store(p, v16);
    }
    return;
  }
  for (; n >= 256; n -= 256, d += 256)
    for (int k = 7; k >= 0; --k) _mm256_store_si256(reinterpret_cast<__m256i*>(d + 32 * k), v);
  pieces_qe<E>(d, n, v, v8);
}

// Streaming byte fill: one ordinary head to 64 bytes, non-temporal blocks,
// then the pieces the remaining length asks for, and a store fence.
inline void fill_qe_stream(u8* d, uint64_t n, u8 value) {
  const __m256i v = _mm256_set1_epi8(char(value));
  const uint64_t v8 = repeat8(value);
  if (!aligned(d, 64)) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), v);
    const uint32_t adv = to_boundary(d, 64);
    d += adv;
    n -= adv;
  }
  for (; n >= 64; n -= 64, d += 64) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), v);
  }
  if (n & 32) _mm256_stream_si256(reinterpret_cast<__m256i*>(d), v), d += 32;
  if (n & 16) stream(d, _mm256_castsi256_si128(v)), d += 16;
  if (n & 8) st<uint64_t>(d, v8), d += 8;
  if (n & 4) st<uint32_t>(d, uint32_t(v8)), d += 4;
  if (n & 2) st<uint16_t>(d, uint16_t(v8)), d += 2;
  if (n & 1) *d = value;
  _mm_sfence();
}

template <class T>
inline T* fill_elements_qe(T value, T* pDst, int len, __m256i v) {
  if (len < 1) return pDst;
  u8* d = reinterpret_cast<u8*>(pDst);
  if (addr(d) % sizeof(T) != 0) {
    for (int i = 0; i < len; ++i) st<T>(d + size_t(i) * sizeof(T), value);
  } else {
    fill_qe<sizeof(T)>(d, uint64_t(len) * sizeof(T), v);
  }
  _mm256_zeroupper();
  return pDst;
}
#endif

}  // namespace px
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

// ---- plain row fill kernels, every level ----
void VXA_LEVEL_NAME(owniSet_8u_C1_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<1, 1, true>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_8u_C3_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<3, 3, false>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_8u_C4_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<4, 1, false>(pattern, dst, len, streaming);
}
// A row of odd length ends with the first byte of the value, in phase.
void VXA_LEVEL_NAME(owniSet_16s_C1_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<2, 1, false>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_16s_C3_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<6, 3, false>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_16s_C4_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<8, 1, false>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_32f_C3_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<12, 3, false>(pattern, dst, len, streaming);
}
void VXA_LEVEL_NAME(owniSet_32f_C4_QA)(const void* pattern, void* dst, Vxa32u len, Vxa32u streaming) {
  px::plain_fill<16, 1, false>(pattern, dst, len, streaming);
}

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
// ---- image fills ----
VxaStatus VXA_LEVEL_NAME(vxaiSet_8u_C1R)(Vxa8u value, Vxa8u* pDst, int dstStep, VxaiSize roiSize) {
  return px::image_fill(value, pDst, dstStep, roiSize, true, &VXA_LEVEL_NAME(owniSet_8u_C1_QA));
}
// The 16-bit fill never streams.
VxaStatus VXA_LEVEL_NAME(vxaiSet_16s_C1R)(Vxa16s value, Vxa16s* pDst, int dstStep, VxaiSize roiSize) {
  return px::image_fill(value, pDst, dstStep, roiSize, false, &VXA_LEVEL_NAME(owniSet_16s_C1_QA));
}

// ---- vector fill ----
#if VXA_LEVEL_ID == 4
Vxa8u* VXA_LEVEL_NAME(ownsSet_8u_QE)(Vxa8u value, Vxa8u* pDst, int len) {
  return px::fill_elements_qe<Vxa8u>(value, pDst, len, _mm256_set1_epi8(char(value)));
}
Vxa16u* VXA_LEVEL_NAME(ownsSet_16u_QE)(Vxa16u value, Vxa16u* pDst, int len) {
  return px::fill_elements_qe<Vxa16u>(value, pDst, len, _mm256_set1_epi16(short(value)));
}
Vxa32s* VXA_LEVEL_NAME(ownsSet_32s_QE)(Vxa32s value, Vxa32s* pDst, int len) {
  return px::fill_elements_qe<Vxa32s>(value, pDst, len, _mm256_set1_epi32(value));
}
Vxa8u* VXA_LEVEL_NAME(ownsZero_8u_QE)(Vxa8u* pDst, int len) {
  return px::fill_elements_qe<Vxa8u>(0, pDst, len, _mm256_setzero_si256());
}
// Cache-aware filler: streams only vectors above 2 MiB and above the largest cache.
Vxa8u* VXA_LEVEL_NAME(ownsSet_8u)(Vxa8u value, Vxa8u* pDst, int len) {
  int cache = 0;
  if (len > 2097152 && vxaGetMaxCacheSizeB(&cache) == vxaStsNoErr && cache > 0 && len > cache) {
    px::fill_qe_stream(pDst, uint64_t(len), value);
    _mm256_zeroupper();
    return pDst;
  }
  return VXA_LEVEL_NAME(ownsSet_8u_QE)(value, pDst, len);
}
#else
Vxa8u* VXA_LEVEL_NAME(ownsSet_8u_QA)(const Vxa8u* pValue, Vxa8u* pDst, int len) {
  if (len >= 1) px::fill_sse(*pValue, pDst, uint32_t(len));
  return pDst;
}
Vxa8u* VXA_LEVEL_NAME(ownsSet_8u)(Vxa8u value, Vxa8u* pDst, int len) {
  const Vxa8u local = value;
  return VXA_LEVEL_NAME(ownsSet_8u_QA)(&local, pDst, len);
}
#endif

VxaStatus VXA_LEVEL_NAME(vxasSet_8u)(Vxa8u value, Vxa8u* pDst, int len) {
  if (pDst == nullptr) return vxaStsNullPtrErr;
  if (len < 1) return vxaStsSizeErr;
#if VXA_LEVEL_ID == 4
  if (len > 2097152)
    VXA_LEVEL_NAME(ownsSet_8u)(value, pDst, len);
  else
    VXA_LEVEL_NAME(ownsSet_8u_QE)(value, pDst, len);
#else
  VXA_LEVEL_NAME(ownsSet_8u)(value, pDst, len);
#endif
  return vxaStsNoErr;
}
#endif

}  // extern "C"
