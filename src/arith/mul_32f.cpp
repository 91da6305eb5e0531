// Multiply of float images: the IEEE single-precision product of each pair.
#include "common/level.h"
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#include <emmintrin.h>
#if VXA_LEVEL_ID == 4
#include <immintrin.h>
#endif

#include "arith/mul_rows.h"
#include "common/checks.h"
#include "common/stream_policy.h"
#include "vxakit/arith.h"

VXA_NS_BEGIN
namespace {

// Eight products per block: two four-float vectors, or one eight-float
// vector at the AVX level (the same products either way). Streaming blocks
// store to a destination aligned to the vector with non-temporal stores.
template <bool Stream>
inline void mul32f_block(const Vxa32f* a, const Vxa32f* b, Vxa32f* d) {
#if VXA_LEVEL_ID == 4
  const __m256 p = _mm256_mul_ps(_mm256_loadu_ps(a), _mm256_loadu_ps(b));
  if constexpr (Stream) _mm256_stream_ps(d, p);
  else _mm256_storeu_ps(d, p);
#else
  const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(a), _mm_loadu_ps(b));
  const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(a + 4), _mm_loadu_ps(b + 4));
  if constexpr (Stream) {
    _mm_stream_ps(d, p0);
    _mm_stream_ps(d + 4, p1);
  } else {
    _mm_storeu_ps(d, p0);
    _mm_storeu_ps(d + 4, p1);
  }
#endif
}

inline Vxa32f mul32f_scalar(Vxa32f a, Vxa32f b) { return a * b; }

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
void VXA_LEVEL_NAME(ownsMul_32f)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  walk_row<8>(pSrc1, pSrc2, pDst, len, 11, 16, mul32f_scalar, mul32f_block<false>);
}
#endif

VxaStatus VXA_LEVEL_NAME(vxaiMul_32f_C1R)(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                          int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (roiSize.height < 1 || roiSize.width < 1) return vxaStsSizeErr;
  const int w = roiSize.width;
  // Regions larger than half the cache write with non-temporal stores: rows
  // whose destination is a multiple of 4 bytes straight from the block loop
  // (after the head that aligns the destination; the head and the tail with
  // ordinary stores), other rows through a cached piece buffer (see
  // streamed_row). Every element is the same product on every path.
  const bool stream = exceeds_half_cache(int64_t(roiSize.width) * roiSize.height, 12);
#if VXA_LEVEL_ID == 4
  constexpr unsigned kAlign = 32;
  constexpr int kThreshold = 15;
#else
  constexpr unsigned kAlign = 16;
  constexpr int kThreshold = 11;
#endif
  const auto row4 = [](const Vxa32f* a, const Vxa32f* b, Vxa32f* o, int n) {
#if VXA_LEVEL_ID == 4
    // The destination is brought to a 32-byte boundary.
    walk_row<8>(a, b, o, n, kThreshold, kAlign, mul32f_scalar, mul32f_block<false>);
#else
    VXA_LEVEL_NAME(ownsMul_32f)(a, b, o, n);
#endif
  };
  const auto row = [&](const Vxa32f* a, const Vxa32f* b, Vxa32f* o) {
    if (!stream) row4(a, b, o, w);
    else if (reinterpret_cast<uintptr_t>(o) % sizeof(Vxa32f) == 0)
      walk_row<8>(a, b, o, w, kThreshold, kAlign, mul32f_scalar, mul32f_block<true>);
    else streamed_row(a, b, o, w, row4);
  };
#if VXA_LEVEL_ID == 4
  // On the calling thread alone.
  rows_serial(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height, row, stream);
#else
  rows_threaded(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height, row, stream);
#endif
  return vxaStsNoErr;
}

}  // extern "C"

#endif
