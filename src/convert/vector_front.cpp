// Vector float-to-integer entries with a scale factor and a rounding mode:
// 0 truncation and 1 nearest-even through the mode kernels, every other value
// half away from zero through the half-away kernels under round toward zero.
#include "common/checks.h"
#include "convert/cvt_common.h"
#include "vxakit/convert.h"
#include "vxakit/core.h"

VXA_NS_BEGIN
namespace cvt {

template <class D, class ModeKernel, class HalfAwayKernel>
inline VxaStatus vector_convert(const float* pSrc, D* pDst, int len, int roundMode, int sf,
                                ModeKernel modeKernel, HalfAwayKernel halfAway) {
  if (any_null(pSrc, pDst)) return vxaStsNullPtrErr;
  if (len < 1) return vxaStsSizeErr;
  if (roundMode == VXA_ROUND_NEAREST || roundMode == VXA_ROUND_ZERO) {
    modeKernel(pSrc, pDst, len, roundMode, sf);
  } else {
    const uint32_t saved = vxa_set_rc_ssx(kRcZero);
    halfAway(pSrc, pDst, len, sf);
    // ORs the saved value back: its rounding control returns and the flags
    // raised meanwhile stay raised.
    if ((saved & kRcField) != kRcZero) vxa_set_rc_ssx(saved);
  }
  return vxaStsNoErr;
}

}  // namespace cvt
VXA_NS_END

using namespace vxa::VXA_PREFIX::cvt;

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
extern "C" {
VxaStatus VXA_LEVEL_NAME(vxasConvert_32f8u_Sfs)(const Vxa32f* pSrc, Vxa8u* pDst, int len,
                                                int roundMode, int scaleFactor) {
  return vector_convert(pSrc, pDst, len, roundMode, scaleFactor,
                        VXA_LEVEL_NAME(ownvxasCnvrt_32f8u_Sfs),
                        VXA_LEVEL_NAME(ownvxasCnvrtFin_32f8u_Sfs));
}
VxaStatus VXA_LEVEL_NAME(vxasConvert_32f16u_Sfs)(const Vxa32f* pSrc, Vxa16u* pDst, int len,
                                                 int roundMode, int scaleFactor) {
  return vector_convert(pSrc, pDst, len, roundMode, scaleFactor,
                        VXA_LEVEL_NAME(ownvxasCnvrt_32f16u_Sfs),
                        VXA_LEVEL_NAME(ownvxasCnvrtFin_32f16u_Sfs));
}
VxaStatus VXA_LEVEL_NAME(vxasConvert_32f16s_Sfs)(const Vxa32f* pSrc, Vxa16s* pDst, int len,
                                                 int roundMode, int scaleFactor) {
  return vector_convert(pSrc, pDst, len, roundMode, scaleFactor,
                        VXA_LEVEL_NAME(ownvxasCnvrt_32f16s_Sfs),
                        VXA_LEVEL_NAME(ownvxasCnvrtFin_32f16s_Sfs));
}
}
#endif
