// The exported kernel-table drivers of the float 2D convolution and their
// tap-count kernel tables.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)

#include <cstdint>

#include "filter/conv32f/drivers.h"
#include "filter/conv32f/kernels/tap_kernels.h"
#include "vxakit/filter32f.h"

VXA_NS_BEGIN
namespace f32f {
namespace {

#if VXA_LEVEL_ID == 4
// Tables indexed by tap count, kernels taking the corner tap.
constexpr const TapKernel* ownFilter_32f_C1R_Tab = kTapTable<C1Avx>;
constexpr const TapKernel* ownFilter_32f_C3R_Tab = kTapTable<C3Avx>;
constexpr const TapKernel* ownFilter_32f_C4R_Tab = kTapTable<C4Avx<false>>;
constexpr const TapKernel* ownFilter_32f_AC4R_Tab = kTapTable<C4Avx<true>>;
#else
// An aligned and an any-address table per layout; both give the same bits.
constexpr const TapKernel* ownFilter_32f_C1R_TabA = kTapTable<C1Sse<AlignedRows>>;
constexpr const TapKernel* ownFilter_32f_C1R_TabU = kTapTable<C1Sse<AnyRows>>;
constexpr const TapKernel* ownFilter_32f_C3R_TabA = kTapTable<C3Sse<AlignedRows>>;
constexpr const TapKernel* ownFilter_32f_C3R_TabU = kTapTable<C3Sse<AnyRows>>;
constexpr const TapKernel* ownFilter_32f_C4R_TabA = kTapTable<C4Sse<AlignedRows>>;
constexpr const TapKernel* ownFilter_32f_C4R_TabU = kTapTable<C4Sse<AnyRows>>;

// The SSE-level drivers take the address three floats before the kernel's
// last element (which lies before a kernel of fewer than 4 elements, so it is
// moved by integer arithmetic, not as a pointer). The aligned set serves
// when the window origin, the destination and both byte steps are 16-byte
// multiples; the remainder call keeps the choice (blocks move the origin by
// multiples of 32 bytes).
template <int nc>
void ssek(const TapKernel* tabA, const TapKernel* tabU, const float* pSrc, int srcStep, VxaiSize roi,
          const float* pTail, int kernelStep, VxaiSize ks, float* pDst, int dstStep) {
  const float* corner = reinterpret_cast<const float*>(addr(pTail) + 12);
  const bool aligned = ((addr(pSrc) | addr(pDst) | uintptr_t(intptr_t(srcStep)) | uintptr_t(intptr_t(dstStep))) & 15) == 0;
  if (aligned) drive<nc, false, AlignedRows>(tabA, pSrc, srcStep, roi, corner, kernelStep, ks, pDst, dstStep);
  else drive<nc, false, AnyRows>(tabU, pSrc, srcStep, roi, corner, kernelStep, ks, pDst, dstStep);
}
#endif

}  // namespace
}  // namespace f32f
VXA_NS_END

#define VXA_F32F_DRV_PARAMS                                                                            \
  (const Vxa32f* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep, \
   VxaiSize kernelSize, Vxa32f* pDst, int dstStep)
#define VXA_F32F_DRV_ARGS pSrc, srcStep, roiSize, pKernel, kernelStep, kernelSize, pDst, dstStep

#if VXA_LEVEL_ID == 4
#define VXA_F32F_AVXK(SUF, NC, ALPHA)                                                                     \
  extern "C" void VXA_LEVEL_NAME(ownFilter_32f_##SUF##_avxk) VXA_F32F_DRV_PARAMS {                        \
    namespace f = vxa::VXA_PREFIX::f32f;                                                                  \
    f::drive<NC, ALPHA, f::AnyRows>(f::ownFilter_32f_##SUF##_Tab, VXA_F32F_DRV_ARGS);                     \
  }
VXA_F32F_AVXK(C1R, 1, false)
VXA_F32F_AVXK(C3R, 3, false)
VXA_F32F_AVXK(C4R, 4, false)
VXA_F32F_AVXK(AC4R, 4, true)
#undef VXA_F32F_AVXK
#else
#define VXA_F32F_SSEK(SUF, NC)                                                                          \
  extern "C" void VXA_LEVEL_NAME(ownFilter_32f_##SUF##_ssek) VXA_F32F_DRV_PARAMS {                      \
    namespace f = vxa::VXA_PREFIX::f32f;                                                                \
    f::ssek<NC>(f::ownFilter_32f_##SUF##_TabA, f::ownFilter_32f_##SUF##_TabU, VXA_F32F_DRV_ARGS);       \
  }
VXA_F32F_SSEK(C1R, 1)
VXA_F32F_SSEK(C3R, 3)
VXA_F32F_SSEK(C4R, 4)
#undef VXA_F32F_SSEK
#endif

#undef VXA_F32F_DRV_PARAMS
#undef VXA_F32F_DRV_ARGS

#endif
