// Widening vector conversions to floating point: 8- and 16-bit integers to
// float and 32-bit integers to double exactly, 32-bit integers to float with
// the rounding of the caller's MXCSR (which is never read or written here).
#include "convert/cvt_common.h"
#include "vxakit/convert.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)

VXA_NS_BEGIN
namespace cvt {

template <class S>
void small_to_32f(const S* s, float* d, int len) {
  for_blocks<8>(s, d, len, [](const S* ps, float* pd) {
    __m128i lo, hi;
    widen8(ps, lo, hi);
    _mm_storeu_ps(pd, _mm_cvtepi32_ps(lo));
    _mm_storeu_ps(pd + 4, _mm_cvtepi32_ps(hi));
  });
}

inline void i32_to_32f(const Vxa32s* s, float* d, int len) {
  for_blocks<8>(s, d, len, [](const Vxa32s* ps, float* pd) {
    _mm_storeu_ps(pd, _mm_cvtepi32_ps(loadu_i(ps)));
    _mm_storeu_ps(pd + 4, _mm_cvtepi32_ps(loadu_i(ps + 4)));
  });
}

inline void i32_to_64f(const Vxa32s* s, double* d, int len) {
  for_blocks<4>(s, d, len, [](const Vxa32s* ps, double* pd) {
    const __m128i v = loadu_i(ps);
    _mm_storeu_pd(pd, _mm_cvtepi32_pd(v));
    _mm_storeu_pd(pd + 2, _mm_cvtepi32_pd(_mm_unpackhi_epi64(v, v)));
  });
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

// Counts below 1 write nothing.
extern "C" {
void VXA_LEVEL_NAME(ownvxasCnvrt_8s32f)(const Vxa8s* pSrc, Vxa32f* pDst, int len) {
  small_to_32f(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_8u32f)(const Vxa8u* pSrc, Vxa32f* pDst, int len) {
  small_to_32f(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_16s32f)(const Vxa16s* pSrc, Vxa32f* pDst, int len) {
  small_to_32f(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_16u32f)(const Vxa16u* pSrc, Vxa32f* pDst, int len) {
  small_to_32f(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32s64f)(const Vxa32s* pSrc, Vxa64f* pDst, int len) {
  i32_to_64f(pSrc, pDst, len);
}
void VXA_LEVEL_NAME(ownvxasCnvrt_32s32f)(const Vxa32s* pSrc, Vxa32f* pDst, int len) {
  i32_to_32f(pSrc, pDst, len);
}
}

#endif
