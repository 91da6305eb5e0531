// Row kernels by layout: masked fills and copies, one channel of a
// four-channel row to and from a one-channel row, and the copies that keep
// the destination's alpha channel. They move bits and never interpret values.
#include "pixel/simd.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace px {

// One bit per pixel of a block of n <= 16 mask bytes: set when the byte is
// not 0 (a saturating add of 0x7F lifts every non-zero byte to the sign bit).
inline uint32_t mask_bits(const u8* mask, uint32_t n) {
  alignas(16) u8 m[16] = {};
  std::memcpy(m, mask, n);
  const __m128i v = _mm_adds_epu8(_mm_load_si128(reinterpret_cast<const __m128i*>(m)), _mm_set1_epi8(0x7F));
  return uint32_t(_mm_movemask_epi8(v)) & ((1u << n) - 1);
}

// Masked row kernel over pixels of P bytes. Fills take their value from the
// pattern's first pixel, copies from the source pixel. Blocks of BlockPx
// pixels start at a 16-byte destination boundary; a block with no pixel
// selected is not touched, a fully selected one is stored whole (streamed
// when Streaming), a mixed one is blended (Blend, 16 one-byte pixels) or
// written pixel by pixel.
template <uint32_t P, uint32_t BlockPx, bool Copy, bool Blend, bool Streaming>
void masked(const void* from, void* dst, uint32_t len, const u8* mask) {
  constexpr uint32_t BlockBytes = P * BlockPx;
  static_assert(BlockBytes % 16 == 0 && BlockBytes <= 64, "whole vectors per block");
  const u8* s = static_cast<const u8*>(from);
  u8* d = static_cast<u8*>(dst);
  alignas(16) u8 fillBlock[BlockBytes];
  if constexpr (!Copy)
    for (uint32_t i = 0; i < BlockBytes; ++i) fillBlock[i] = s[i % P];
  auto one = [&](uint32_t i) {
    if (mask[i]) std::memcpy(d + size_t(i) * P, Copy ? s + size_t(i) * P : fillBlock, P);
  };
  uint32_t i = 0;
  // Head: pixel by pixel up to a 16-byte boundary; a destination that whole
  // pixels never bring there goes pixel by pixel to the end.
  constexpr uint32_t kGcd = P % 16 == 0 ? 16 : P % 8 == 0 ? 8 : P % 4 == 0 ? 4 : P % 2 == 0 ? 2 : 1;
  if (addr(d) % kGcd != 0) {
    for (; i < len; ++i) one(i);
    return;
  }
  for (; i < len && !aligned(d + size_t(i) * P, 16); ++i) one(i);
  for (; len - i >= BlockPx; i += BlockPx) {
    const uint32_t bits = mask_bits(mask + i, BlockPx);
    if (bits == 0) continue;
    u8* db = d + size_t(i) * P;
    if (bits == (1u << BlockPx) - 1) {
      for (uint32_t k = 0; k < BlockBytes; k += 16) {
        const __m128i v = Copy ? loadu(s + size_t(i) * P + k) : load(fillBlock + k);
        if constexpr (Streaming)
          stream(db + k, v);
        else
          store(db + k, v);
      }
    } else if constexpr (Blend) {
      const __m128i keep = _mm_cmpeq_epi8(loadu(mask + i), _mm_setzero_si128());
      const __m128i v = Copy ? loadu(s + i) : load(fillBlock);
      store(db, _mm_or_si128(_mm_and_si128(keep, load(db)), _mm_andnot_si128(keep, v)));
    } else {
      for (uint32_t k = 0; k < BlockPx; ++k) one(i + k);
    }
  }
  for (; i < len; ++i) one(i);
  if constexpr (Streaming) _mm_sfence();
  leave_vector_state();
}

// dst[4 i] = src[i]: the one-channel side aligned to 4 bytes, eight pixels
// per step as two 4-byte words.
inline void insert_channel(const u8* src, u8* dst, uint32_t len) {
  uint32_t i = 0;
  for (; i < len && !aligned(src + i, 4); ++i) dst[4 * size_t(i)] = src[i];
  for (; len - i >= 8; i += 8) {
    const uint32_t a = ld<uint32_t>(src + i), b = ld<uint32_t>(src + i + 4);
    u8* p = dst + 4 * size_t(i);
    for (int k = 0; k < 4; ++k) p[4 * k] = u8(a >> (8 * k)), p[16 + 4 * k] = u8(b >> (8 * k));
  }
  for (; i < len; ++i) dst[4 * size_t(i)] = src[i];
}

// dst[i] = src[4 i].
inline void extract_channel(const u8* src, u8* dst, uint32_t len) {
  uint32_t i = 0;
  for (; i < len && !aligned(dst + i, 4); ++i) dst[i] = src[4 * size_t(i)];
  for (; len - i >= 8; i += 8) {
    const u8* p = src + 4 * size_t(i);
    uint32_t a = 0, b = 0;
    for (int k = 0; k < 4; ++k) a |= uint32_t(p[4 * k]) << (8 * k), b |= uint32_t(p[16 + 4 * k]) << (8 * k);
    st<uint32_t>(dst + i, a);
    st<uint32_t>(dst + i + 4, b);
  }
  for (; i < len; ++i) dst[i] = src[4 * size_t(i)];
}

// Channels 0..2 of four-channel pixels of E-byte elements; the destination's
// channel 3 is read and written back unchanged inside the 32-byte blocks and
// not touched outside them. A trailing partial pixel copies its elements.
template <uint32_t E>
void keep_alpha(const void* from, void* to, uint32_t len) {
  constexpr uint32_t Px = 4 * E;
  const u8* s = static_cast<const u8*>(from);
  u8* d = static_cast<u8*>(to);
  const uint32_t pixels = len / 4;
  auto one = [&](uint32_t p) { std::memcpy(d + size_t(p) * Px, s + size_t(p) * Px, 3 * E); };
  uint32_t p = 0;
  bool blocks = aligned(d, E == 1 ? 4 : 8);
  if (blocks) {
    if constexpr (E == 1) {
      for (; p < pixels && !aligned(d + size_t(p) * Px, 16); ++p) one(p);
    } else {
      if (p < pixels && !aligned(d, 16)) one(p++);
      blocks = aligned(s + size_t(p) * Px, 16);  // the 16-bit blocks load the source aligned
    }
  }
  if (blocks) {
    const __m128i keep = E == 1 ? _mm_set1_epi32(int(0xFF000000u)) : _mm_set1_epi64x(int64_t(0xFFFF000000000000ull));
    const bool srcAligned = aligned(s + size_t(p) * Px, 16);
    for (; pixels - p >= 32 / Px; p += 32 / Px) {
      const u8* sb = s + size_t(p) * Px;
      u8* db = d + size_t(p) * Px;
      const __m128i a0 = srcAligned ? load(sb) : loadu(sb), a1 = srcAligned ? load(sb + 16) : loadu(sb + 16);
      const __m128i b0 = load(db), b1 = load(db + 16);
      store(db, _mm_or_si128(_mm_andnot_si128(keep, a0), _mm_and_si128(keep, b0)));
      store(db + 16, _mm_or_si128(_mm_andnot_si128(keep, a1), _mm_and_si128(keep, b1)));
    }
  }
  for (; p < pixels; ++p) one(p);
  std::memcpy(d + size_t(pixels) * Px, s + size_t(pixels) * Px, size_t(len % 4) * E);
  leave_vector_state();
}

}  // namespace px
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

#define VXA_MASKED(name, P, BlockPx, Copy, Blend, Streaming)                                        \
  void VXA_LEVEL_NAME(name)(const void* from, void* dst, Vxa32u len, const Vxa8u* mask) {           \
    px::masked<P, BlockPx, Copy, Blend, Streaming>(from, dst, len, mask);                          \
  }
VXA_MASKED(owniSet_8u_C1M_QA, 1, 16, false, true, false)
VXA_MASKED(owniSet_8u_C3M_QA, 3, 16, false, false, false)
VXA_MASKED(owniCopy_8u_C1M_QA, 1, 16, true, true, false)
VXA_MASKED(owniCopy_8u_C3M_QA, 3, 16, true, false, false)
#if VXA_LEVEL_ID == 0
VXA_MASKED(owniSet_16s_C1M_QA, 2, 16, false, false, true)
VXA_MASKED(owniSet_16s_C3M_QA, 6, 8, false, false, true)
VXA_MASKED(owniSet_32f_C1M_QA, 4, 16, false, false, true)
VXA_MASKED(owniSet_32f_C3M_QA, 12, 4, false, false, true)
VXA_MASKED(owniCopy_16s_C1M_QA, 2, 16, true, false, false)
VXA_MASKED(owniCopy_16s_C3M_QA, 6, 8, true, false, true)
VXA_MASKED(owniCopy_32f_C1M_QA, 4, 16, true, false, true)
VXA_MASKED(owniCopy_32f_C3M_QA, 12, 4, true, false, true)
#endif
#undef VXA_MASKED

void VXA_LEVEL_NAME(owniCopy8u_C1C4_QA)(const Vxa8u* src, Vxa8u* dst, Vxa32u len) {
  px::insert_channel(src, dst, len);
}
void VXA_LEVEL_NAME(owniCopy8u_C4C1_QA)(const Vxa8u* src, Vxa8u* dst, Vxa32u len) {
  px::extract_channel(src, dst, len);
}
void VXA_LEVEL_NAME(owniCopy8u_AC4_QA)(const Vxa8u* src, Vxa8u* dst, Vxa32u len) { px::keep_alpha<1>(src, dst, len); }
void VXA_LEVEL_NAME(owniCopy16s_AC4_QA)(const Vxa16s* src, Vxa16s* dst, Vxa32u len) {
  px::keep_alpha<2>(src, dst, len);
}

}  // extern "C"
