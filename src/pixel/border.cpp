// Border replication: the source region copied into a larger destination,
// the frame around it repeating the nearest edge pixel. Elements move as raw
// bits (16u runs the 16s body, 32f the 32s body), so NaN payloads and -0
// survive unchanged.
#include "common/checks.h"
#include "common/stream_policy.h"
#include "pixel/copy_rows.h"
#include "vxakit/pixel.h"

VXA_NS_BEGIN
namespace px {

// Checks in order; sizes and sums in 64 bits so that no sum wraps.
inline VxaStatus border_checks(const void* pSrc, int32_t srcStep, VxaiSize src, const void* pDst,
                               int32_t dstStep, VxaiSize dst, int32_t top, int32_t left) {
  if (pSrc == nullptr || pDst == nullptr) return vxaStsNullPtrErr;
  if (srcStep < 1 || dstStep < 1) return vxaStsStepErr;
  if (src.width < 1 || src.height < 1 || dst.width < 1 || dst.height < 1 || top < 0 || left < 0 ||
      int64_t(dst.width) < int64_t(left) + src.width || int64_t(dst.height) < int64_t(src.height) + top)
    return vxaStsSizeErr;
  return vxaStsNoErr;
}

// A run of `count` copies of an E-byte element: element by element up to
// `vectorFrom - 1` elements, otherwise 16-byte stores wherever a whole vector
// fits and the rest element by element.
template <uint32_t E>
inline void fill_run(u8* d, uint64_t count, const u8* element, uint64_t vectorFrom) {
  uint64_t n = count * E;
  if (count >= vectorFrom) {
    __m128i v;
    if constexpr (E == 1) v = _mm_set1_epi8(char(*element));
    if constexpr (E == 2) v = _mm_set1_epi16(short(ld<uint16_t>(element)));
    if constexpr (E == 4) v = _mm_set1_epi32(int(ld<uint32_t>(element)));
#if VXA_LEVEL_ID == 4
    const __m256i w = _mm256_insertf128_si256(_mm256_castsi128_si256(v), v, 1);
    for (; n >= 32; n -= 32, d += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), w);
#endif
    for (; n >= 16; n -= 16, d += 16) storeu(d, v);
  }
  u8 e[E];
  std::memcpy(e, element, E);
  for (; n; n -= E, d += E) std::memcpy(d, e, E);
}

// A copy of n bytes for a region that streams: the whole 64-byte lines of
// the destination with non-temporal stores, the partial lines at its two
// ends (shared with the border runs beside the copied span) with ordinary
// ones, so that no line is written both ways: a line that ordinary stores
// hold in the cache and streaming stores then write as well costs more than
// the ordinary stores saved. Loads come before the stores of each line, so a
// copy onto itself (in-place use) leaves the bytes as they were.
inline void stream_copy(const u8* s, u8* d, uint64_t n) {
  const uint64_t head = to_boundary(d, 64);
  if (n < head + 64) {
    row_copy(s, d, n, false);
    return;
  }
  if (head > 0) row_copy(s, d, head, false);
  s += head;
  d += head;
  n -= head;
  for (; n >= 64; n -= 64, s += 64, d += 64) {
#if VXA_LEVEL_ID == 4
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 32));
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d), a);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(d + 32), b);
#else
    const __m128i a = loadu(s), b = loadu(s + 16), c = loadu(s + 32), e = loadu(s + 48);
    stream(d, a);
    stream(d + 16, b);
    stream(d + 32, c);
    stream(d + 48, e);
#endif
  }
  if (n > 0) row_copy(s, d, n, false);
}

// One row copy of the finished-row scheme: ordinary, or streaming.
inline void border_copy(const u8* s, u8* d, uint64_t n, bool stream) {
  if (stream) stream_copy(s, d, n);
  else row_copy(s, d, n, false);
}

// Finished-row scheme: the source rows with their left and right borders,
// then the bottom rows copied from the last finished row, then the top rows
// from the first one.
template <uint32_t E>
VxaStatus finished_rows(const void* pSrc, int32_t srcStep, VxaiSize src, void* pDst, int32_t dstStep,
                        VxaiSize dst, int32_t top, int32_t left) {
  if (VxaStatus st = border_checks(pSrc, srcStep, src, pDst, dstStep, dst, top, left)) return st;
  constexpr uint64_t kLeftVectorFrom = VXA_LEVEL == Level::qe ? 16 : 7;
  const uint64_t sw = uint64_t(src.width), dw = uint64_t(dst.width);
  const uint64_t right = dw - uint64_t(left) - sw;
  const int64_t bottom = int64_t(dst.height) - top - src.height;
  u8* const base = static_cast<u8*>(pDst);
  u8* const firstRow = base + row_offset(top, dstStep);
  const u8* s = static_cast<const u8*>(pSrc);
  u8* d = firstRow;
  // Regions larger than half the cache go out with non-temporal stores (the
  // border runs stay ordinary). Pixels counted in 64 bits: each product is
  // below 2^62.
  const bool stream =
      exceeds_half_cache(int64_t(sw) * src.height + int64_t(dw) * dst.height, int64_t(E));
  for (int32_t y = 0; y < src.height; ++y, s += srcStep, d += dstStep) {
    u8 first[E], last[E];  // read before anything is written (in-place use)
    std::memcpy(first, s, E);
    std::memcpy(last, s + (sw - 1) * E, E);
    fill_run<E>(d, uint64_t(left), first, kLeftVectorFrom);
    border_copy(s, d + uint64_t(left) * E, sw * E, stream);
    if (right > 0) fill_run<E>(d + (uint64_t(left) + sw) * E, right, last, 7);
  }
  const u8* lastRow = d - dstStep;
  u8* r = d;
  for (int64_t b = 0; b < bottom; ++b, r += dstStep) border_copy(lastRow, r, dw * E, stream);
  for (int64_t k = 0; k < top; ++k) border_copy(firstRow, base + row_offset(k, dstStep), dw * E, stream);
  if (stream) _mm_sfence();
  leave_vector_state();
  return vxaStsNoErr;
}

#if VXA_LEVEL_ID >= 1
// Single-pass scheme of the 8-bit body: every destination row once, in
// order, built from its source row.
inline void single_pass_8u(const u8* pSrc, int32_t srcStep, int32_t sw, int32_t sh, u8* pDst, int32_t dstStep,
                           int32_t dw, int32_t dh, int32_t top, int32_t left) {
  const int64_t right = int64_t(dw) - left - sw;
  const u8* s = pSrc;
  u8* d = pDst;
  for (int32_t y = 0; y < dh; ++y, d += dstStep) {
    if (y > top && y < top + sh) s += srcStep;
    const u8 first = s[0], last = s[sw - 1];
    u8* p = d;
    for (int32_t x = 0; x < left; ++x) *p++ = first;
    if (sw < 64) {
      const u8* q = s;
      copy_pieces<32>(q, p, uint64_t(sw));
    } else {
      forward_copy(s, p, uint64_t(sw));
      p += sw;
    }
    for (int64_t x = 0; x < right; ++x) *p++ = last;
  }
}
#endif

}  // namespace px
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

#define VXA_BORDER_ARGS pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth
#define VXA_BORDER_PARAMS(T)                                                                           \
  (const T* pSrc, int srcStep, VxaiSize srcRoiSize, T* pDst, int dstStep, VxaiSize dstRoiSize, \
   int topBorderHeight, int leftBorderWidth)

// 16-bit and 32-bit bodies.
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_16s_C1R) VXA_BORDER_PARAMS(Vxa16s) {
  return px::finished_rows<2>(VXA_BORDER_ARGS);
}
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_16u_C1R) VXA_BORDER_PARAMS(Vxa16u) {
  return VXA_LEVEL_NAME(vxaiCopyReplicateBorder_16s_C1R)(
      reinterpret_cast<const Vxa16s*>(pSrc), srcStep, srcRoiSize, reinterpret_cast<Vxa16s*>(pDst), dstStep,
      dstRoiSize, topBorderHeight, leftBorderWidth);
}
#endif

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_32s_C1R) VXA_BORDER_PARAMS(Vxa32s) {
  return px::finished_rows<4>(VXA_BORDER_ARGS);
}
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_32f_C1R) VXA_BORDER_PARAMS(Vxa32f) {
  return VXA_LEVEL_NAME(vxaiCopyReplicateBorder_32s_C1R)(
      reinterpret_cast<const Vxa32s*>(pSrc), srcStep, srcRoiSize, reinterpret_cast<Vxa32s*>(pDst), dstStep,
      dstRoiSize, topBorderHeight, leftBorderWidth);
}

#if VXA_LEVEL_ID == 0
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_8u_C1R) VXA_BORDER_PARAMS(Vxa8u) {
  return px::finished_rows<1>(VXA_BORDER_ARGS);
}
#else
void VXA_LEVEL_NAME(owniCopyReplicateBorder_8u_C1R)(const Vxa8u* pSrc, int srcStep, int srcWidth, int srcHeight,
                                                    Vxa8u* pDst, int dstStep, int dstWidth, int dstHeight,
                                                    int topBorderHeight, int leftBorderWidth) {
  px::single_pass_8u(pSrc, srcStep, srcWidth, srcHeight, pDst, dstStep, dstWidth, dstHeight, topBorderHeight,
                     leftBorderWidth);
  px::leave_vector_state();
}
VxaStatus VXA_LEVEL_NAME(vxaiCopyReplicateBorder_8u_C1R) VXA_BORDER_PARAMS(Vxa8u) {
  if (VxaStatus st = px::border_checks(VXA_BORDER_ARGS)) return st;
  VXA_LEVEL_NAME(owniCopyReplicateBorder_8u_C1R)(pSrc, srcStep, srcRoiSize.width, srcRoiSize.height, pDst, dstStep,
                                                 dstRoiSize.width, dstRoiSize.height, topBorderHeight,
                                                 leftBorderWidth);
  return vxaStsNoErr;
}
#endif
#endif

#undef VXA_BORDER_ARGS
#undef VXA_BORDER_PARAMS

}  // extern "C"
