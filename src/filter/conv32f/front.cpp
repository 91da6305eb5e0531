// Float 2D convolution: front ends (checks, one scratch block with a slice
// per thread, row bands) and band filters (window origin, path choice) of
// every layout, from one template over level and layout.
#include "common/level.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

#include <cstdint>

#include "common/bands.h"
#include "common/checks.h"
#include "core/cpu.h"
#include "filter/conv32f/ops.h"
#include "filter/conv32f/path.h"
#include "filter/conv32f/portable.h"
#include "vxakit/core.h"
#include "vxakit/filter32f.h"

VXA_NS_BEGIN
namespace f32f {
namespace {

using BufferedFn = int (*)(const float*, int, float*, int, int, int, const float*, int, int, float*);
using DriverFn = void (*)(const float*, int, VxaiSize, const float*, int, VxaiSize, float*, int);
using BandFn = int (*)(const float*, int, float*, int, int, int, const float*, int, int, int, int,
                       float*);

// The buffered routine a band filter calls.
template <Layout L>
constexpr BufferedFn buffered_routine() {
  if constexpr (L == Layout::C1) {
#if VXA_LEVEL_ID == 4
    return &VXA_LEVEL_NAME(owniFilter_32f_C1R_gsh);
#else
    return &VXA_LEVEL_NAME(owniFilter_32f_C1R);
#endif
  } else if constexpr (L == Layout::C3) {
    return &VXA_LEVEL_NAME(owniFilter_32f_C3R);
  } else if constexpr (L == Layout::C4) {
    return &VXA_LEVEL_NAME(owniFilter_32f_C4R);
  } else {
    return &VXA_LEVEL_NAME(owniFilter_32f_AC4R);
  }
}

// The kernel-table driver a band filter calls (levels and layouts that have
// one).
template <Layout L>
constexpr DriverFn driver_routine() {
#if VXA_LEVEL_ID == 4
  if constexpr (L == Layout::C1) return &VXA_LEVEL_NAME(ownFilter_32f_C1R_avxk);
  else if constexpr (L == Layout::C3) return &VXA_LEVEL_NAME(ownFilter_32f_C3R_avxk);
  else if constexpr (L == Layout::C4) return &VXA_LEVEL_NAME(ownFilter_32f_C4R_avxk);
  else return &VXA_LEVEL_NAME(ownFilter_32f_AC4R_avxk);
#elif VXA_LEVEL_IN(0, 0, 1, 1, 0)
  if constexpr (L == Layout::C1) return &VXA_LEVEL_NAME(ownFilter_32f_C1R_ssek);
  else if constexpr (L == Layout::C3) return &VXA_LEVEL_NAME(ownFilter_32f_C3R_ssek);
  else if constexpr (L == Layout::C4) return &VXA_LEVEL_NAME(ownFilter_32f_C4R_ssek);
  else return nullptr;
#else
  return nullptr;
#endif
}

template <Layout L>
int band(const float* pSrc, int srcStep, float* pDst, int dstStep, int width, int height,
         const float* pKernel, int kw, int kh, int ax, int ay, float* slice) {
  constexpr int nc = channels(L);
  const int64_t ps = pitch(srcStep);
  // The window origin: the source pixel the last kernel element weighs for
  // the band's first destination pixel (column ax + 1 - kw, row ay + 1 - kh).
  const u8* win = bytes(pSrc) + 4 * nc * (int64_t(ax) + 1 - kw) - (int64_t(kh) - 1 - ay) * ps;
  const u8* kLast = bytes(pKernel) + 4 * (int64_t(kw) * kh - 1);
  const float* winF = reinterpret_cast<const float*>(win);
  const float* kLastF = reinterpret_cast<const float*>(kLast);
  switch (choose_path<L>(width, kw, slice != nullptr)) {
    case Path::driver:
      // Chosen only where kHasDriver is set; the driver writes the whole
      // band. The SSE-level drivers take the address three floats before the
      // kernel's last element (before the kernel itself when it has fewer
      // than 4 elements: formed as an integer).
      if constexpr (kHasDriver<L>) {
        const float* k = VXA_LEVEL == Level::qe ? kLastF : reinterpret_cast<const float*>(addr(kLast) - 12);
        driver_routine<L>()(winF, srcStep, VxaiSize{width, height}, k, kw, VxaiSize{kw, kh}, pDst, dstStep);
        return 0;
      }
      break;
    case Path::buffered:
      if (buffered_routine<L>()(winF, srcStep, pDst, dstStep, width, height, kLastF, kw, kh, slice))
        return 0;
      break;
    case Path::portable:
      break;
  }
  portable<L>(win, ps, bytes(pDst), pitch(dstStep), width, height, kLast, kw, kh);
  return 0;
}

// Scratch floats per thread for each kernel tap: 8 for the qe one-channel
// band filter (8-lane entries), 4 elsewhere.
template <Layout L>
constexpr int64_t scratch_per_tap() {
  return VXA_LEVEL == Level::qe && L == Layout::C1 ? 8 : 4;
}

// The allocator takes its byte count as a signed 32-bit integer.
constexpr int64_t kMaxScratchFloats = (int64_t(1) << 29) - 1;

template <Layout L>
VxaStatus front(BandFn bandFn, const float* pSrc, int srcStep, float* pDst, int dstStep, VxaiSize roi,
                const float* pKernel, VxaiSize ks, VxaiPoint anchor) {
  constexpr int64_t B = 4 * channels(L);
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (roi.width < 1 || roi.height < 1 || ks.width < 1 || ks.height < 1) return vxaStsSizeErr;
  if (step_short(srcStep, int64_t(roi.width) + ks.width - 1, B) || step_short(dstStep, roi.width, B))
    return vxaStsStepErr;

  // One value sizes the scratch and the team.
  const int n = vxa::core::ownGetNumThreads();
  const int64_t taps = int64_t(ks.width) * ks.height;
  int64_t slice = 0;
  float* block = nullptr;
  if (taps <= kMaxScratchFloats / scratch_per_tap<L>()) {
    slice = taps * scratch_per_tap<L>();
    if (slice <= kMaxScratchFloats / n) block = VXA_LEVEL_NAME(vxasMalloc_32f)(int(slice * n));
  }

  const int W = roi.width, H = roi.height, kw = ks.width, kh = ks.height;
  if (W >= 64 && H >= 64 && n > 1) {
    const int64_t ps = pitch(srcStep), pd = pitch(dstStep);
    for_row_bands(H, n, [&](int y0, int y1, int id, int) {
      bandFn(reinterpret_cast<const float*>(bytes(pSrc) + y0 * ps), srcStep,
             reinterpret_cast<float*>(bytes(pDst) + y0 * pd), dstStep, W, y1 - y0, pKernel, kw, kh,
             anchor.x, anchor.y, block ? block + id * slice : nullptr);
    });
  } else {
    bandFn(pSrc, srcStep, pDst, dstStep, W, H, pKernel, kw, kh, anchor.x, anchor.y, block);
  }
  VXA_LEVEL_NAME(vxasFree)(block);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace f32f
VXA_NS_END

#define VXA_F32F_LAYOUT(SUF, LAYOUT)                                                                 \
  extern "C" int VXA_LEVEL_NAME(ownFilterBand_32f_##SUF)(                                            \
      const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, int width, int height,            \
      const Vxa32f* pKernel, int kw, int kh, int ax, int ay, Vxa32f* pBuffer) {                      \
    return vxa::VXA_PREFIX::f32f::band<vxa::VXA_PREFIX::f32f::Layout::LAYOUT>(                       \
        pSrc, srcStep, pDst, dstStep, width, height, pKernel, kw, kh, ax, ay, pBuffer);              \
  }                                                                                                  \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilter_32f_##SUF)(                                         \
      const Vxa32f* pSrc, int srcStep, Vxa32f* pDst, int dstStep, VxaiSize dstRoiSize,              \
      const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor) {                                \
    return vxa::VXA_PREFIX::f32f::front<vxa::VXA_PREFIX::f32f::Layout::LAYOUT>(                      \
        &VXA_LEVEL_NAME(ownFilterBand_32f_##SUF), pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel, \
        kernelSize, anchor);                                                                         \
  }

VXA_F32F_LAYOUT(C1R, C1)
VXA_F32F_LAYOUT(C3R, C3)
// The qe four-channel forms have no path but their driver.
VXA_F32F_LAYOUT(C4R, C4)
VXA_F32F_LAYOUT(AC4R, AC4)
static_assert(vxa::VXA_PREFIX::f32f::kBuilt<vxa::VXA_PREFIX::f32f::Layout::C4> &&
                  vxa::VXA_PREFIX::f32f::kBuilt<vxa::VXA_PREFIX::f32f::Layout::AC4>,
              "the four-channel forms are built where a path for them exists");

#undef VXA_F32F_LAYOUT

#endif
