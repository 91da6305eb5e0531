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
// vector at the AVX level (the same products either way).
inline void mul32f_block(const Vxa32f* a, const Vxa32f* b, Vxa32f* d) {
#if VXA_LEVEL_ID == 4
  _mm256_storeu_ps(d, _mm256_mul_ps(_mm256_loadu_ps(a), _mm256_loadu_ps(b)));
#else
  const __m128 p0 = _mm_mul_ps(_mm_loadu_ps(a), _mm_loadu_ps(b));
  const __m128 p1 = _mm_mul_ps(_mm_loadu_ps(a + 4), _mm_loadu_ps(b + 4));
  _mm_storeu_ps(d, p0);
  _mm_storeu_ps(d + 4, p1);
#endif
}

inline Vxa32f mul32f_scalar(Vxa32f a, Vxa32f b) { return a * b; }

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
void VXA_LEVEL_NAME(ownsMul_32f)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  walk_row<8>(pSrc1, pSrc2, pDst, len, 11, 16, mul32f_scalar, mul32f_block);
}
#endif

VxaStatus VXA_LEVEL_NAME(vxaiMul_32f_C1R)(const Vxa32f* pSrc1, int src1Step, const Vxa32f* pSrc2,
                                          int src2Step, Vxa32f* pDst, int dstStep, VxaiSize roiSize) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (roiSize.height < 1 || roiSize.width < 1) return vxaStsSizeErr;
  const int w = roiSize.width;
  // Regions larger than the cache write through a cached piece buffer with
  // non-temporal stores (see streamed_row).
  const bool stream = exceeds_cache(12 * int64_t(roiSize.width) * roiSize.height);
#if VXA_LEVEL_ID == 4
  // On the calling thread alone; the destination is brought to a 32-byte boundary.
  const auto row4 = [](const Vxa32f* a, const Vxa32f* b, Vxa32f* o, int n) {
    walk_row<8>(a, b, o, n, 15, 32, mul32f_scalar, mul32f_block);
  };
  rows_serial(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height,
              [&](const Vxa32f* a, const Vxa32f* b, Vxa32f* o) {
                if (stream) streamed_row(a, b, o, w, row4);
                else row4(a, b, o, w);
              }, stream);
#else
  const auto row4 = [](const Vxa32f* a, const Vxa32f* b, Vxa32f* o, int n) {
    VXA_LEVEL_NAME(ownsMul_32f)(a, b, o, n);
  };
  rows_threaded(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, roiSize.height,
                [&](const Vxa32f* a, const Vxa32f* b, Vxa32f* o) {
                  if (stream) streamed_row(a, b, o, w, row4);
                  else row4(a, b, o, w);
                }, stream);
#endif
  return vxaStsNoErr;
}

}  // extern "C"

#endif
