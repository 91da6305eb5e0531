// Public reconstruction members and buffer-size queries of this level.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "recon/recon_front.h"

VXA_NS_BEGIN
namespace recon {

template <class T>
VxaStatus reconstruct(const T* pSrc, int srcStep, T* pSrcDst, int dstStep, VxaiSize roi,
                      Vxa8u* pBuf, int norm, const PassTable<T>& table) {
  Call<T> c;
  if (const VxaStatus st = set_up(c, pSrc, srcStep, pSrcDst, dstStep, roi, pBuf, norm, table))
    return st;
  set_flags(c.flags, c.h);
  run_serial(c);
  return vxaStsNoErr;
}

}  // namespace recon
VXA_NS_END

#define VXA_RECON_TABLE_ENTRY(T, kind) \
  {&VXA_LEVEL_NAME(ownReconstructDilate_##T##_L1_##kind), &VXA_LEVEL_NAME(ownReconstructDilate_##T##_Inf_##kind)}
#define VXA_RECON_FRONT(T)                                                                     \
  namespace {                                                                                  \
  const vxa::VXA_PREFIX::recon::PassTable<Vxa##T> kPasses_##T = {                              \
      VXA_RECON_TABLE_ENTRY(T, Fwd), VXA_RECON_TABLE_ENTRY(T, Bwd),                            \
      VXA_RECON_TABLE_ENTRY(T, FwdCheck), VXA_RECON_TABLE_ENTRY(T, BwdCheck)};                 \
  }                                                                                            \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiMorphReconstructDilate_##T##_C1IR)(                  \
      const Vxa##T* pSrc, int srcStep, Vxa##T* pSrcDst, int dstStep, VxaiSize roiSize,         \
      Vxa8u* pBuf, int norm) {                                                                 \
    return vxa::VXA_PREFIX::recon::reconstruct(pSrc, srcStep, pSrcDst, dstStep, roiSize, pBuf, \
                                               norm, kPasses_##T);                             \
  }                                                                                            \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiMorphReconstructGetBufferSize_##T##_C1)(             \
      VxaiSize roiSize, int* pBufSize) {                                                       \
    return vxa::VXA_PREFIX::recon::buffer_size<Vxa##T>(roiSize, pBufSize);                     \
  }

VXA_RECON_FRONT(8u)
VXA_RECON_FRONT(16u)
VXA_RECON_FRONT(32f)
VXA_RECON_FRONT(64f)

#endif
