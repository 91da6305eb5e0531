// Image copy: the entries, the row copier and each level's region copier
// with its own strategy for large regions (non-temporal stores above a
// threshold and the cache size, always followed by a store fence).
#include "common/checks.h"
#include "pixel/cache_lookup.h"
#include "pixel/copy_rows.h"
#include "vxakit/core.h"
#include "vxakit/pixel.h"

// Copies a rectangular image region row by row, with the row code chosen at compile time by
// processor level. The public entries pass through copy_entry, which checks the arguments, turns
// the width into bytes and hands over to the level's region copier. That copier lets merge_rows
// describe the region, picks ordinary or streaming stores from its size, and runs one row routine
// over it through each_row. Row routines rely on the minimum row length their region copier has
// tested, so they must not be called with shorter rows.
VXA_NS_BEGIN
namespace px {

// Steps are signed and added to byte pointers, so they count bytes whatever the element type, and
// a negative step walks up the image.
template <class Row>
inline void each_row(const u8* s, int32_t srcStep, u8* d, int32_t dstStep, const Region& r, Row row) {
  for (int64_t y = 0; y < r.height; ++y, s += srcStep, d += dstStep) row(s, d, r.rowBytes);
}

// The last n (1 to 3) bytes, one at a time from the end backwards.
inline void last_bytes_backwards(const u8* s, u8* d, uint64_t n) {
  // The test comes before the decrement, so n = 0 copies nothing and the unsigned index never
  // wraps within the body; n = 3 writes d[2], d[1], d[0].
  for (uint64_t i = n; i-- > 0;) d[i] = s[i];
}

#if VXA_LEVEL_ID == 2
// SSSE3 in-order level: pieces up to a 16-byte destination boundary, 128-byte
// blocks; streaming rows go to a 64-byte boundary byte by byte first.
inline void row_qc(const u8* s, u8* d, uint64_t n) {
  if (n < 16) {
    if (n & 8) st<uint64_t>(d, ld<uint64_t>(s)), s += 8, d += 8;
    if (n & 4) st<uint32_t>(d, ld<uint32_t>(s)), s += 4, d += 4;
    last_bytes_backwards(s, d, n & 3);
    return;
  }
  // The boundary is at most 15 bytes away and n is at least 16 here, so the subtraction below
  // cannot wrap. With d 6 bytes past a boundary and n = 250, 10 bytes go first; the remaining 240
  // are one 128-byte block, then 64 + 32 + 16.
  const uint32_t a = to_boundary(d, 16);
  copy_pieces<8>(s, d, a);
  n -= a;
  // Only the destination has been aligned; the source needs its own test, because an aligned load
  // faults on any other address.
  if (aligned(s, 16)) {
    for (; n >= 128; n -= 128, s += 128, d += 128) {
      __m128i v[8];
      for (int k = 0; k < 8; ++k) v[k] = load(s + 16 * k);
      for (int k = 0; k < 8; ++k) store(d + 16 * k, v[k]);
    }
  } else {
    for (; n >= 128; n -= 128, s += 128, d += 128) {
      __m128i v[8];
      for (int k = 0; k < 8; ++k) v[k] = halves(s + 16 * k);
      for (int k = 0; k < 8; ++k) store(d + 16 * k, v[k]);
    }
  }
  for (uint32_t piece = 64; piece >= 16; piece /= 2)
    if (n & piece) {
      for (uint32_t k = 0; k < piece; k += 16) storeu(d + k, halves(s + k));
      s += piece;
      d += piece;
    }
  if (n & 8) st<uint64_t>(d, ld<uint64_t>(s)), s += 8, d += 8;
  if (n & 4) st<uint32_t>(d, ld<uint32_t>(s)), s += 4, d += 4;
  last_bytes_backwards(s, d, n & 3);
}

inline void row_qc_stream(const u8* s, u8* d, uint64_t n) {
  // Streaming stores require an aligned destination, and starting at 64 makes each block fill a
  // whole cache line. The test on n ends the loop for a row that stops before the boundary.
  for (; n && !aligned(d, 64); --n) *d++ = *s++;
  blocks64(s, d, n, load_unaligned, store_streaming);
  for (; n; --n) *d++ = *s++;
}

inline void region_qc(const u8* s, int32_t srcStep, u8* d, int32_t dstStep, int64_t width, int64_t height) {
  const Region r = merge_rows(width, height, srcStep, dstStep);
  bool streaming = false;
  // The size tests come first so that small regions never pay for the CPUID query, which is
  // repeated on each call. A result of -1 means no known cache and keeps ordinary stores.
  if (r.rowBytes >= 64 && r.total > 131072) {
    const int32_t size = leaf2_cache_size();
    streaming = size >= 0 && r.total > uint64_t(size >> 1);
  }
  if (streaming) {
    each_row(s, srcStep, d, dstStep, r, row_qc_stream);
    // Non-temporal stores are weakly ordered; one fence after the last row orders them all before
    // any later store.
    _mm_sfence();
  } else {
    each_row(s, srcStep, d, dstStep, r, row_qc);
  }
}
#endif

#if VXA_LEVEL_ID == 3
// SSE4.1 level. A 16-byte-aligned row whose source sits just below the
// destination within a 4 KiB page (or far above it) is copied backwards, so
// that loads do not alias the stores just made.
inline void row_qd_backward(const u8* s, u8* d, uint64_t n) {
  const u8* se = s + n;
  u8* de = d + n;
  // Peels the odd bytes off the end, smallest piece first. Once the pieces below 16 are gone both
  // end pointers are 16-byte aligned, as the aligned accesses for 16 and 32 need. For n = 100 this
  // takes 4, then 32, and leaves one 64-byte block.
  for (uint32_t piece = 1; piece <= 32; piece *= 2)
    if (n & piece) {
      se -= piece;
      de -= piece;
      if (piece >= 16) {
        for (uint32_t k = 0; k < piece; k += 16) store(de + k, load(se + k));
      } else {
        std::memcpy(de, se, piece);
      }
    }
  // What remains is a multiple of 64, so de meets d exactly.
  while (de > d) {
    se -= 64;
    de -= 64;
    const __m128i a = load(se + 48), b = load(se + 32), c = load(se + 16), e = load(se);
    store(de + 48, a);
    store(de + 32, b);
    store(de + 16, c);
    store(de, e);
  }
}

inline void row_qd(const u8* s, u8* d, uint64_t n) {
  if (!aligned(d, 16)) {
    // Writes 16 bytes but advances only to the boundary, so the next copy overlaps this one. With
    // d 5 bytes past a boundary the advance is 11 and five bytes are written twice. Needs n >= 16;
    // region_qd sends rows of at least 64.
    storeu(d, loadu(s));
    const uint32_t adv = to_boundary(d, 16);
    s += adv;
    d += adv;
    n -= adv;
    if (n < 64) {
      copy_pieces<32>(s, d, n);
      return;
    }
  }
  if (aligned(s, 16)) {
    // Compares offsets within a 4 KiB page. The range -160 to -1 is a source just below the
    // destination; 3936 is 4096 - 160, the same distance across a page end. Source offset 4000 and
    // destination offset 16 give 3984, which means 112 bytes below, so the row goes backwards.
    const int32_t gap = int32_t(addr(s) & 4095) - int32_t(addr(d) & 4095);
    if (gap >= 3936 || (gap >= -160 && gap <= -1)) {
      row_qd_backward(s, d, n);
      return;
    }
  }
  forward_copy(s, d, n);
}

// Streaming rows: the next 256 KiB of the source are touched line by line
// before they are streamed out.
inline void row_qd_stream(const u8* s, u8* d, uint64_t n) {
  for (; n && !aligned(d, 16); --n) *d++ = *s++;
  // The volatile read keeps the compiler from dropping a load whose value is unused.
  auto touch = [](const u8* p) { (void)*static_cast<const volatile u8*>(p); };
  // The count is taken by value while n, s and d are captured by reference, so passing n itself is
  // fine: the loop runs on its own copy and leaves n below 16 for the byte loop.
  auto stream_units = [&](uint64_t bytes) {
    for (; bytes >= 16; bytes -= 16, n -= 16, s += 16, d += 16) stream(d, loadu(s));
  };
  while (n >= 262144) {
    for (uint32_t off = 0; off < 262144; off += 64) touch(s + off);
    stream_units(262144);
  }
  // The final stretch is touched from its end downwards. For n = 200 the offsets are 136, 72 and
  // 8; the signed offset ends the loop, and makes it a no-op when n is below 64.
  for (int64_t off = int64_t(n) - 64; off >= 0; off -= 64) touch(s + off);
  stream_units(n);
  for (; n; --n) *d++ = *s++;
}

// For rows under 64 bytes: each set bit of n is one copy, so 47 bytes go as 32 + 8 + 4 + 3.
inline void row_qd_short(const u8* s, u8* d, uint64_t n) {
  if (n & 32) std::memcpy(d, s, 32), s += 32, d += 32;
  if (n & 16) storeu(d, loadu(s)), s += 16, d += 16;
  if (n & 8) st<uint64_t>(d, ld<uint64_t>(s)), s += 8, d += 8;
  if (n & 4) st<uint32_t>(d, ld<uint32_t>(s)), s += 4, d += 4;
  last_bytes_backwards(s, d, n & 3);
}

inline void region_qd(const u8* s, int32_t srcStep, u8* d, int32_t dstStep, int64_t width, int64_t height) {
  const Region r = merge_rows(width, height, srcStep, dstStep);
  if (r.rowBytes < 64) {
    each_row(s, srcStep, d, dstStep, r, row_qd_short);
    return;
  }
  bool streaming = false;
  // Both limits are inclusive here, unlike in region_qc. With an 8 MiB cache streaming starts at 4
  // MiB.
  if (r.total >= 1048576) {
    const int32_t size = leaf2_cache_size();
    streaming = size >= 0 && r.total >= uint64_t(size >> 1);
  }
  if (streaming) {
    each_row(s, srcStep, d, dstStep, r, row_qd_stream);
    _mm_sfence();
  } else {
    each_row(s, srcStep, d, dstStep, r, row_qd);
  }
}
#endif

#if VXA_LEVEL_ID == 4
// AVX level.
inline void row_qe_short(const u8* s, u8* d, uint64_t n) { copy_pieces<64>(s, d, n); }

// Needs a row of at least 32 bytes, because the closing copy reaches back from the row end;
// region_qe_plain sends 128 or more. With 10 bytes left, that copy rewrites 22 bytes already done.
inline void row_qe(const u8* s, u8* d, uint64_t n) {
  const u8* const send = s + n;
  u8* const dend = d + n;
  wide_blocks(s, d, n);
  if (n >= 32) {
    std::memcpy(d, s, 32);
    s += 32;
    d += 32;
    n -= 32;
  }
  if (n) std::memcpy(dend - 32, send - 32, 32);  // ends exactly at the row end
}

// Leaves the upper register halves as they are; the caller has to issue _mm256_zeroupper, as
// copy_entry and owniCopy8u_QE do.
inline void region_qe_plain(const u8* s, int32_t srcStep, u8* d, int32_t dstStep, int64_t width,
                            int64_t height) {
  const Region r = merge_rows(width, height, srcStep, dstStep);
  if (r.rowBytes < 128)
    each_row(s, srcStep, d, dstStep, r, row_qe_short);
  else
    each_row(s, srcStep, d, dstStep, r, row_qe);
}

inline void row_qe_stream(const u8* s, u8* d, uint64_t n) {
  // Bytes up to the next 64-byte line, 0 when already on one. The 64-byte copy below overlaps the
  // streamed part: 10 bytes past a line gives a = 54 and ten bytes written twice. It needs n >=
  // 64, which the width test in region_qe_cn ensures.
  const uint32_t a = uint32_t((64 - addr(d)) & 63);
  if (a) {
    std::memcpy(d, s, 64);
    s += a;
    d += a;
    n -= a;
  }
  for (; n >= 64; n -= 64, s += 64, d += 64) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), x);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), y);
  }
  // The destination is still on a 64-byte line here, so the 32-byte and then the 16-byte streaming
  // store are both aligned.
  if (n & 32) {
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)));
    s += 32;
    d += 32;
  }
  if (n & 16) stream(d, loadu(s)), s += 16, d += 16;
  copy_pieces<8>(s, d, n & 15);
}

// Streams when twice the region exceeds 4 MiB and the largest cache, for rows
// of at least 128 bytes.
inline void region_qe_cn(const u8* s, int32_t srcStep, u8* d, int32_t dstStep, int64_t width,
                         int64_t height) {
  // Bytes read plus bytes written. A region of 1920 by 1200 bytes gives 4608000, which passes the
  // 4 MiB limit but does not stream with an 8 MiB cache. If the cache query fails, the plain copy
  // is used.
  const uint64_t traffic = 2 * uint64_t(width) * uint64_t(height);
  int cache = 0;
  if (traffic > 4194304 && vxaGetMaxCacheSizeB(&cache) == vxaStsNoErr && traffic > uint64_t(int64_t(cache)) &&
      width >= 128) {
    const Region r = merge_rows(width, height, srcStep, dstStep);
    each_row(s, srcStep, d, dstStep, r, row_qe_stream);
    _mm_sfence();
  } else {
    region_qe_plain(s, srcStep, d, dstStep, width, height);
  }
  _mm256_zeroupper();
}

// Vector copy: short pieces, or a destination aligned to 32 bytes and then
// backward 64-byte steps from 16 KiB on, forward 256-byte blocks below.
inline void vector_copy_qe(const u8* s, u8* d, uint64_t n) {
  auto ld32 = [](const u8* p, bool al) {
    return al ? _mm256_load_si256(reinterpret_cast<const __m256i*>(p))
              : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  };
  auto st32 = [](u8* p, __m256i v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); };
  if (n < 256) {
    if (n & 128) std::memcpy(d, s, 128), s += 128, d += 128;
    copy_pieces<64>(s, d, n & 127);
    return;
  }
  if (!aligned(d, 32)) {
    std::memcpy(d, s, 32);
    const uint32_t adv = to_boundary(d, 32);
    s += adv;
    d += adv;
    n -= adv;
  }
  if (n >= 16384) {
    const bool al = aligned(s, 32);
    // The last 64 bytes are copied as one unaligned block and n is rounded down, so the backward
    // loop starts aligned and ends exactly at d. For n = 20000 the remainder is 32: bytes 19936 to
    // 19999 go first, then 312 steps cover 19968 bytes.
    if (n % 64) {
      std::memcpy(d + n - 64, s + n - 64, 64);
      n -= n % 64;
    }
    const u8* sp = s + n;
    for (u8* dp = d + n; dp > d;) {
      sp -= 64;
      dp -= 64;
      __m128i v[4];
      for (int k = 3; k >= 0; --k) v[k] = al ? load(sp + 16 * k) : loadu(sp + 16 * k);
      for (int k = 3; k >= 0; --k) store(dp + 16 * k, v[k]);
    }
    return;
  }
  if (aligned(s, 16)) {
    const bool al = aligned(s, 32);
    for (; n >= 256; n -= 256, s += 256, d += 256) {
      __m256i v[8];
      for (int k = 0; k < 8; ++k) v[k] = ld32(s + 32 * k, al);
      for (int k = 0; k < 8; ++k) st32(d + 32 * k, v[k]);
    }
  } else {
    blocks64(s, d, n, load_unaligned, store_aligned);
  }
  if (n & 128) std::memcpy(d, s, 128), s += 128, d += 128;
  copy_pieces<64>(s, d, n & 127);
}
#endif

// Entry checks and the level's strategy, over a row length in bytes.
inline VxaStatus copy_entry(const void* pSrc, int32_t srcStep, void* pDst, int32_t dstStep, VxaiSize roi,
                            int64_t elemBytes) {
  if (pSrc == nullptr || pDst == nullptr) return vxaStsNullPtrErr;
  if (bad_size(roi)) return vxaStsSizeErr;
  const u8* s = static_cast<const u8*>(pSrc);
  u8* d = static_cast<u8*>(pDst);
  // Widened before multiplying: 1500000000 two-byte pixels are 3000000000 bytes, more than 32
  // signed bits hold.
  const int64_t width = int64_t(roi.width) * elemBytes;
  // This function is not a template, so the compiler still checks the branches not taken. The
  // preprocessor tests inside them are needed because each region copier is declared at its own
  // level only.
  if constexpr (VXA_LEVEL == Level::qa) {
    const Region r = merge_rows(width, roi.height, srcStep, dstStep);
    const bool streaming = r.total > 1048576;
    each_row(s, srcStep, d, dstStep, r,
             [streaming](const u8* a, u8* b, uint64_t n) { row_copy(a, b, n, streaming); });
  } else if constexpr (VXA_LEVEL == Level::qc) {
#if VXA_LEVEL_ID == 2
    region_qc(s, srcStep, d, dstStep, width, roi.height);
#endif
  } else if constexpr (VXA_LEVEL == Level::qd) {
#if VXA_LEVEL_ID == 3
    region_qd(s, srcStep, d, dstStep, width, roi.height);
#endif
  } else if constexpr (VXA_LEVEL == Level::qe) {
#if VXA_LEVEL_ID == 4
    // Rows under 1024 bytes are never streamed through this entry, however tall the region;
    // owniCopy8u_cn called directly allows it from 128.
    if (width < 1024) {
      region_qe_plain(s, srcStep, d, dstStep, width, roi.height);
      _mm256_zeroupper();
    } else {
      region_qe_cn(s, srcStep, d, dstStep, width, roi.height);
    }
#endif
  }
  return vxaStsNoErr;
}

}  // namespace px
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

void VXA_LEVEL_NAME(owniCopy_8u_C1_QA)(const Vxa8u* src, Vxa8u* dst, Vxa32u len, Vxa32u streaming) {
  px::row_copy(src, dst, len, streaming != 0);
  px::leave_vector_state();
}

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VxaStatus VXA_LEVEL_NAME(vxaiCopy_8u_C1R)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep,
                                          VxaiSize roiSize) {
  return px::copy_entry(pSrc, srcStep, pDst, dstStep, roiSize, 1);
}
// The 16-bit copy is the byte copy of twice the width.
VxaStatus VXA_LEVEL_NAME(vxaiCopy_16s_C1R)(const Vxa16s* pSrc, int srcStep, Vxa16s* pDst, int dstStep,
                                           VxaiSize roiSize) {
  // Only the width is scaled; the steps are already in bytes.
  return px::copy_entry(pSrc, srcStep, pDst, dstStep, roiSize, 2);
}
#endif

#if VXA_LEVEL_ID == 2
// Skips the null and size checks of copy_entry; width is in bytes.
void VXA_LEVEL_NAME(owniCopy8uas)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width,
                                  int height) {
  px::region_qc(pSrc, srcStep, pDst, dstStep, width, height);
}
#endif
#if VXA_LEVEL_ID == 3
void VXA_LEVEL_NAME(owniCopy8uas)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width,
                                  int height) {
  px::region_qd(pSrc, srcStep, pDst, dstStep, width, height);
}
#endif
#if VXA_LEVEL_ID == 4
void VXA_LEVEL_NAME(owniCopy8u_cn)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width,
                                   int height) {
  px::region_qe_cn(pSrc, srcStep, pDst, dstStep, width, height);
}
void VXA_LEVEL_NAME(owniCopy8u_QE)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst, int dstStep, int width,
                                   int height) {
  px::region_qe_plain(pSrc, srcStep, pDst, dstStep, width, height);
  _mm256_zeroupper();
}
// Returns the start of the destination, not its end. The length test keeps a negative len from
// becoming a huge unsigned count.
Vxa8u* VXA_LEVEL_NAME(ownsCopy_8u_QE)(const Vxa8u* pSrc, Vxa8u* pDst, int len) {
  if (len >= 1) px::vector_copy_qe(pSrc, pDst, uint64_t(len));
  _mm256_zeroupper();
  return pDst;
}
#endif

}  // extern "C"
