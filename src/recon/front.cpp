// Public reconstruction members and buffer-size queries of this level.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "recon/recon_parallel.h"

// Runs a reconstruction call for one element type and exports it for 8u, 16u, 32f and 64f. Each
// exported member passes its own pass table and region body to reconstruct, which sets up a Call,
// sets its flags, and then either completes on the two-thread route or runs serially on that same
// Call. The buffer-size queries go straight to buffer_size for their type.
VXA_NS_BEGIN
namespace recon {

// table and body have to belong to the same T. The compiler checks this for the table, but body
// takes a void pointer, so one written for another element type would still compile.
template <class T>
VxaStatus reconstruct(const T* pSrc, int srcStep, T* pSrcDst, int dstStep, VxaiSize roi,
                      Vxa8u* pBuf, int norm, const PassTable<T>& table, void (*body)(void*)) {
  Call<T> c;
  // Any nonzero status ends the call here and is returned unchanged.
  if (const VxaStatus st = set_up(c, pSrc, srcStep, pSrcDst, dstStep, roi, pBuf, norm, table))
    return st;
  const int n = core::ownGetNumThreads();
  set_flags(c.flags, c.h);
  // The flags are set before this choice because either route receives the same c. A false return
  // leaves the work to run_serial.
  if (try_two_threads(c, n, body)) return vxaStsNoErr;
  run_serial(c);
  return vxaStsNoErr;
}

}  // namespace recon
// The macros below expand outside the namespace, so they spell out vxa::VXA_PREFIX::recon. The
// table is filled by position: Fwd, Bwd, FwdCheck, BwdCheck, each a pair with L1 first and Inf
// second, so the order has to follow PassTable.
VXA_NS_END

#define VXA_RECON_TABLE_ENTRY(T, kind) \
  {&VXA_LEVEL_NAME(ownReconstructDilate_##T##_L1_##kind), &VXA_LEVEL_NAME(ownReconstructDilate_##T##_Inf_##kind)}
// The region bodies, exported for the types and levels that name them; the
// 32f and 64f fronts of the SSE4.1 and AVX levels run the same body unexported.
#define VXA_RECON_PAR(T)                                                   \
  extern "C" void VXA_LEVEL_NAME(ownReconstructDilate_##T##_Par)(void* pCallState) { \
    vxa::VXA_PREFIX::recon::par_body_of<Vxa##T>(pCallState);                       \
  }
VXA_RECON_PAR(8u)
VXA_RECON_PAR(16u)
#define VXA_RECON_BODY_8u &VXA_LEVEL_NAME(ownReconstructDilate_8u_Par)
#define VXA_RECON_BODY_16u &VXA_LEVEL_NAME(ownReconstructDilate_16u_Par)
#if VXA_LEVEL_IN(1, 0, 1, 0, 0)
VXA_RECON_PAR(32f)
VXA_RECON_PAR(64f)
#define VXA_RECON_BODY_32f &VXA_LEVEL_NAME(ownReconstructDilate_32f_Par)
#define VXA_RECON_BODY_64f &VXA_LEVEL_NAME(ownReconstructDilate_64f_Par)
#else
#define VXA_RECON_BODY_32f &vxa::VXA_PREFIX::recon::par_body_of<Vxa32f>
#define VXA_RECON_BODY_64f &vxa::VXA_PREFIX::recon::par_body_of<Vxa64f>
#endif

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
                                               norm, kPasses_##T, VXA_RECON_BODY_##T);         \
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
