// The pass kernels of every element type at this level, under their exported
// names.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#include "recon/recon_passes.h"

// Defines eight functions with C linkage for each element type, every one a thin call into the
// prop_pass or check_pass template. The template arguments fix the element type, the inf flag
// (false for L1, true for Inf) and the direction, 1 for Fwd and -1 for Bwd. The pass tables in
// front.cpp take the addresses of these functions by name, so a change of name has to be made in
// both places.
#define VXA_RECON_PROP(T, kind, inf, d)                                                   \
  extern "C" void VXA_LEVEL_NAME(ownReconstructDilate_##T##_##kind)(                     \
      const Vxa##T* pMask, int maskStep, Vxa##T* pMarker, int markerStep, int width,     \
      int rowFrom, int rowTo, int isFirst, Vxa##T* pRowBuf) {                            \
    vxa::VXA_PREFIX::recon::prop_pass<Vxa##T, inf, d>(pMask, maskStep, pMarker,          \
                                                      markerStep, width, rowFrom, rowTo, \
                                                      isFirst, pRowBuf);                 \
  }
// The checking passes return an int and take pFlags and a second row buffer, so they cannot share
// a function type with the plain passes.
#define VXA_RECON_CHECK(T, kind, inf, d)                                                   \
  extern "C" int VXA_LEVEL_NAME(ownReconstructDilate_##T##_##kind)(                       \
      const Vxa##T* pMask, int maskStep, Vxa##T* pMarker, int markerStep, int width,      \
      int rowFrom, int rowTo, int param, Vxa8u* pFlags, Vxa##T* pRowBuf,                  \
      Vxa##T* pRowBuf2) {                                                                 \
    return vxa::VXA_PREFIX::recon::check_pass<Vxa##T, inf, d>(                            \
        pMask, maskStep, pMarker, markerStep, width, rowFrom, rowTo, param, pFlags,       \
        pRowBuf, pRowBuf2);                                                               \
  }
#define VXA_RECON_DEFINE_PASSES(T)              \
  VXA_RECON_PROP(T, L1_Fwd, false, 1)           \
  VXA_RECON_PROP(T, Inf_Fwd, true, 1)           \
  VXA_RECON_PROP(T, L1_Bwd, false, -1)          \
  VXA_RECON_PROP(T, Inf_Bwd, true, -1)          \
  VXA_RECON_CHECK(T, L1_FwdCheck, false, 1)     \
  VXA_RECON_CHECK(T, Inf_FwdCheck, true, 1)     \
  VXA_RECON_CHECK(T, L1_BwdCheck, false, -1)    \
  VXA_RECON_CHECK(T, Inf_BwdCheck, true, -1)

// Four types with eight passes each give 32 functions at every level built.
VXA_RECON_DEFINE_PASSES(8u)
VXA_RECON_DEFINE_PASSES(16u)
VXA_RECON_DEFINE_PASSES(32f)
VXA_RECON_DEFINE_PASSES(64f)

#endif
