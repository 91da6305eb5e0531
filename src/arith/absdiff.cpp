// Absolute difference of two one-channel images: checks, serial or threaded
// row bands, and the per-row work (inline at qd and qe, the row kernels at qa
// and qb).
#include "common/level.h"
#if VXA_LEVEL_IN(1, 1, 0, 1, 1)

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include <cstdint>
#include <type_traits>

#include "arith/absdiff_ops.h"
#include "arith/mul_rows.h"
#include "common/stream_policy.h"
#include "common/bands.h"
#include "common/checks.h"
#include "core/cpu.h"
#include "vxakit/arith.h"
#include "vxakit/core.h"
#include "vxakit/threads.h"

VXA_NS_BEGIN
namespace {

// Regions from this many pixels on are split over threads.
constexpr int64_t kThreadedPixels = 262144;


#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
// One vector of a row: 16-byte blocks for the integer types, float pixels in
// vectors of four (eight at the AVX level). NonTemporal: the destination is
// aligned to the vector and the block goes out with a non-temporal store.
template <bool NonTemporal, class T>
inline void block(const T* a, const T* b, T* o) {
#if VXA_LEVEL_ID == 4
  if constexpr (std::is_floating_point_v<T>) {
    // The packed difference and sign clear give the same bits as the scalar
    // pair (the same NaN is kept, the same rounding and flush modes apply).
    const __m256 absMask = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 r = _mm256_and_ps(_mm256_sub_ps(_mm256_loadu_ps(a), _mm256_loadu_ps(b)), absMask);
    if constexpr (NonTemporal) _mm256_stream_ps(o, r);
    else _mm256_storeu_ps(o, r);
    return;
  }
#endif
  __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  // Each source vector is used twice by the integer difference; held in a
  // register, it is loaded once (the compiler would otherwise load it again
  // for the second use, three or four loads a block instead of two).
  if constexpr (!std::is_floating_point_v<T>) __asm__("" : "+x"(va), "+x"(vb));
  const __m128i r = AbsDiffOp<T>::vec(va, vb);
  if constexpr (NonTemporal) _mm_stream_si128(reinterpret_cast<__m128i*>(o), r);
  else _mm_storeu_si128(reinterpret_cast<__m128i*>(o), r);
}

#if VXA_LEVEL_ID == 4
// Two integer blocks whose results leave as one 32-byte non-temporal store
// (the destination aligned to 32 bytes): memory takes whole-line writes in
// fewer, wider pieces.
template <class T>
inline void block_pair_nt(const T* a, const T* b, T* o) {
  constexpr int kLanes = 16 / int(sizeof(T));
  __m128i va0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
  __m128i vb0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
  __m128i va1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + kLanes));
  __m128i vb1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + kLanes));
  __asm__("" : "+x"(va0), "+x"(vb0), "+x"(va1), "+x"(vb1));
  const __m128i r0 = AbsDiffOp<T>::vec(va0, vb0), r1 = AbsDiffOp<T>::vec(va1, vb1);
  _mm256_stream_si256(reinterpret_cast<__m256i*>(o), _mm256_insertf128_si256(_mm256_castsi128_si256(r0), r1, 1));
}
#endif

// Elements x .. width - 1 of one row: vectors four per step while they last,
// then one at a time, then single elements.
template <bool NonTemporal, class T>
inline void row_from(const T* a, const T* b, T* o, int x, int width) {
  using Op = AbsDiffOp<T>;
  constexpr int kLanes = (VXA_LEVEL_ID == 4 && std::is_floating_point_v<T> ? 32 : 16) / int(sizeof(T));
#if VXA_LEVEL_ID == 4
  if constexpr (NonTemporal && !std::is_floating_point_v<T>) {
    for (; x + 4 * kLanes <= width; x += 4 * kLanes) {
      block_pair_nt(a + x, b + x, o + x);
      block_pair_nt(a + x + 2 * kLanes, b + x + 2 * kLanes, o + x + 2 * kLanes);
    }
  }
#endif
  for (; x + 4 * kLanes <= width; x += 4 * kLanes) {
#if VXA_LEVEL_ID == 3
    if constexpr (NonTemporal) {
      // Streaming rows come from memory: with 16-byte loads the hardware
      // prefetch alone leaves the sources short of the bandwidth, so each
      // step asks for the lines 1 KiB ahead (no further than the row's last
      // element) and keeps them out of the outer caches.
      constexpr int kAhead = 1024 / int(sizeof(T));
      const int ahead = x + kAhead < width ? x + kAhead : width - 1;
      _mm_prefetch(reinterpret_cast<const char*>(a + ahead), _MM_HINT_NTA);
      _mm_prefetch(reinterpret_cast<const char*>(b + ahead), _MM_HINT_NTA);
    }
#endif
    block<NonTemporal>(a + x, b + x, o + x);
    block<NonTemporal>(a + x + kLanes, b + x + kLanes, o + x + kLanes);
    block<NonTemporal>(a + x + 2 * kLanes, b + x + 2 * kLanes, o + x + 2 * kLanes);
    block<NonTemporal>(a + x + 3 * kLanes, b + x + 3 * kLanes, o + x + 3 * kLanes);
  }
  for (; x + kLanes <= width; x += kLanes) block<NonTemporal>(a + x, b + x, o + x);
  for (; x < width; ++x) px::st(o + x, Op::one(px::ld<T>(a + x), px::ld<T>(b + x)));
}

// Inline rows. Stream: the vectors go out with non-temporal stores, after a
// scalar head that aligns the destination (rows whose destination is not
// element-aligned, or too short, keep ordinary stores), and one fence at the
// end.
template <bool Stream, class T>
void rows_inline(const T* s1, int st1, const T* s2, int st2, T* d, int std_, int height, int width) {
  using Op = AbsDiffOp<T>;
  constexpr int kVecBytes = VXA_LEVEL_ID == 4 ? 32 : 16;
  constexpr int kLanes = kVecBytes / int(sizeof(T));
  for (int y = 0; y < height; ++y) {
    const T* a = row_ptr(s1, y, st1);
    const T* b = row_ptr(s2, y, st2);
    T* o = row_ptr(d, y, std_);
    if constexpr (Stream) {
      const uintptr_t at = reinterpret_cast<uintptr_t>(o);
      if (at % sizeof(T) == 0 && width >= 4 * kLanes) {
        const int head = int(((kVecBytes - at % kVecBytes) % kVecBytes) / sizeof(T));
        for (int x = 0; x < head; ++x) px::st(o + x, Op::one(px::ld<T>(a + x), px::ld<T>(b + x)));
        row_from<true>(a, b, o, head, width);
        continue;
      }
    }
    row_from<false>(a, b, o, 0, width);
  }
  if constexpr (Stream) _mm_sfence();
}
#endif

template <class T>
VxaStatus abs_diff(const T* s1, int st1, const T* s2, int st2, T* d, int std_, VxaiSize roi,
                   void (*plainRows)(const T*, intptr_t, const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t),
                   void (*streamRows)(const T*, intptr_t, const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t)) {
  constexpr int64_t es = sizeof(T);
  if (any_null(s1, s2, d)) return vxaStsNullPtrErr;
  if (roi.width < 1) return vxaStsSizeErr;
  if (roi.height < 1) return vxaStsSizeErr;
  if (step_short(st1, roi.width, es) || step_short(st2, roi.width, es) || step_short(std_, roi.width, es))
    return vxaStsStepErr;
  if (es > 1 && (st1 % es != 0 || st2 % es != 0 || std_ % es != 0)) return vxaStsNotEvenStepErr;
  const int w = roi.width;

  // Streaming stores pay when the call's data reach the largest cache. The
  // size is asked before any team thread exists; 0 (unknown) always streams.
  int cacheSize = 0;
  if (streamRows) vxaGetMaxCacheSizeB(&cacheSize);
  // The inline rows stream when the whole call's data (two sources and the
  // destination) exceed half the largest cache, the rule of the multiply and
  // division: such a call seldom finds its data cached or leaves its
  // destination cached for the next reader, and ordinary stores first read
  // every line they write (1920x1080 floats, 25 MB, ran a tenth faster
  // streamed at one thread).
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
  const bool streamInline = exceeds_half_cache(int64_t(roi.width) * roi.height, 3 * es);
#endif

  auto band = [&](const T* a, const T* b, T* o, int rows) {
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
    if (streamInline) rows_inline<true>(a, st1, b, st2, o, std_, rows, w);
    else rows_inline<false>(a, st1, b, st2, o, std_, rows, w);
#else
    // (w * rows * 3 * es >= cacheSize, without forming the byte count)
    const bool stream = streamRows && int64_t(w) * rows >= (int64_t(cacheSize) + 3 * es - 1) / (3 * es);
    (stream ? streamRows : plainRows)(a, st1, b, st2, o, std_, rows, w);
#endif
  };

  // At a thread count of one the rows run on the caller's thread without a
  // team (a team of one would do the same work after opening a region).
  const int threads = vxa::core::ownGetNumThreads();
  if (threads <= 1 || int64_t(roi.width) * roi.height < kThreadedPixels) {
    band(s1, s2, d, roi.height);
    return vxaStsNoErr;
  }
  for_row_bands_by(
      roi.height, threads, [] { return VXA_LEVEL_NAME(owncvGetNumThreads)(); },
      [] { return VXA_LEVEL_NAME(owncvGetIdThreads)(); },
      [&](int y0, int y1, int, int) {
        band(row_ptr(s1, y0, st1), row_ptr(s2, y0, st2), row_ptr(d, y0, std_), y1 - y0);
      });
  return vxaStsNoErr;
}

#if VXA_LEVEL_IN(1, 1, 0, 0, 0)
constexpr auto k8u = &VXA_LEVEL_NAME(ownAbsDiff_8u_C1R_QA);
constexpr auto k16u = &VXA_LEVEL_NAME(ownAbsDiff_16u_C1R_QA);
constexpr auto k16uB = &VXA_LEVEL_NAME(ownAbsDiff_16u_C1R_QA_B);
constexpr auto k32f = &VXA_LEVEL_NAME(ownAbsDiff_32f_C1R_QA);
constexpr auto k32fB = &VXA_LEVEL_NAME(ownAbsDiff_32f_C1R_QA_B);
#else
template <class T>
constexpr void (*kNone)(const T*, intptr_t, const T*, intptr_t, T*, intptr_t, intptr_t, intptr_t) = nullptr;
constexpr auto k8u = kNone<Vxa8u>;
constexpr auto k16u = kNone<Vxa16u>;
constexpr auto k16uB = kNone<Vxa16u>;
constexpr auto k32f = kNone<Vxa32f>;
constexpr auto k32fB = kNone<Vxa32f>;
#endif

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

VxaStatus VXA_LEVEL_NAME(vxaiAbsDiff_8u_C1R)(const Vxa8u* pSrc1, int src1Step, const Vxa8u* pSrc2,
                                             int src2Step, Vxa8u* pDst, int dstStep, VxaiSize roiSize) {
  return abs_diff<Vxa8u>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, k8u, nullptr);
}

VxaStatus VXA_LEVEL_NAME(vxaiAbsDiff_16u_C1R)(const Vxa16u* pSrc1, int src1Step, const Vxa16u* pSrc2,
                                              int src2Step, Vxa16u* pDst, int dstStep, VxaiSize roiSize) {
  return abs_diff<Vxa16u>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, k16u, k16uB);
}

VxaStatus VXA_LEVEL_NAME(vxaiAbsDiff_32f_C1R)(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                              int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize) {
  return abs_diff<Vxa32f>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize, k32f, k32fB);
}

}  // extern "C"

#endif
