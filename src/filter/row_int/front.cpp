// Integer-image row filters with a float kernel: the entries (checks, one
// scratch block cut into per-thread slices, row bands) and the band workers
// that choose, per band, between the fast path of the level and the direct
// path.
//
// The fast path of the SSE levels is the buffered kernel of the type and
// layout (a tap table in the slice, sums converted under the SSE rounding
// mode); it takes kernels of 3 taps or more on rows of 16 pixels or more and,
// for 16-bit types, kernels whose absolute taps add up to no more than the
// type's largest value. The AVX level hands every band of 8 pixels or more to
// its row driver (halves away from zero). Everything else, and every band
// without a slice, is filtered by the direct path (halves to even).
//
// 16-bit rows are addressed in whole samples everywhere: the band starts of
// the entries, the direct path and the steps handed to the kernels all drop
// the odd byte of an odd step, so a band split never changes which rows a
// call reads and writes.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "common/bands.h"
#include "common/checks.h"
#include "common/level.h"
#include "core/cpu.h"
#include "filter/row_int/avx_drivers.h"
#include "filter/row_int/direct.h"
#include "vxakit/core.h"
#include "vxakit/filter_rowint.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace rowint {
namespace {

// Regions of at least 64 by 64 pixels are split into row bands when the
// library has more than one thread.
constexpr int kBandMin = 64;

template <class T>
using KernelFn = int (*)(const T*, int, T*, int, int, int, const Vxa32f*, int, Vxa32f*);

template <class T>
constexpr float kTapSumLimit = std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f;

// The orders of addition of the direct path, by level, type and layout.
template <class T, int Ch>
struct Orders {
  static constexpr bool k8u = sizeof(T) == 1;
  static constexpr Ord group() {
    if constexpr (VXA_LEVEL == Level::qe) return k8u ? Ord::Lane8u16 : Ord::Lane4u8;
    if constexpr (k8u) return Ord::Lane4u4;
    return VXA_LEVEL == Level::qa ? Ord::Lane4u16 : Ord::Aligned;
  }
  static constexpr Ord single() {
    if constexpr (VXA_LEVEL == Level::qe) {
      if constexpr (Ch == 1) return k8u ? Ord::SixteenTap : Ord::EightTap;
      return Ord::Lane8u8;
    }
    if constexpr (Ch == 1) return Ord::EightTap;
    return VXA_LEVEL == Level::qd ? Ord::Lane4u4 : Ord::Seq;
  }
};

template <class T, int Ch, bool Alpha>
struct Layout {
  using Type = T;
  static constexpr int kCh = Ch;
  static constexpr int kComputed = Alpha ? 3 : Ch;
  static constexpr bool kThreaded = sizeof(T) == 1 || Ch == 1 || (Ch == 4 && !Alpha);
  static constexpr bool k16uC4 = std::is_same_v<T, Vxa16u> && Ch == 4 && !Alpha;

  // Floats of one thread's slice (formed in 64 bits).
  static int64_t slice_floats(int64_t w, int64_t k) {
    if constexpr (VXA_LEVEL == Level::qe) return (sizeof(T) == 1 ? 4 : 2) * w * Ch;
    if constexpr (k16uC4) return (4 * k + w + 3) & ~int64_t(3);
    return 4 * k;
  }
};

template <class L>
void direct(const typename L::Type* F, int srcStep, typename L::Type* pDst, int dstStep, int width,
            int height, const float* pKernel, int k) {
  using O = Orders<typename L::Type, L::kCh>;
  direct_band<typename L::Type, L::kCh, L::kComputed, O::group(), O::single()>(
      F, srcStep, pDst, dstStep, width, height, pKernel, k);
}

// One band: pSrc and pDst at x = 0 of the band's first row, the anchor not
// yet applied.
template <class L, class Fast>
VxaStatus band_worker(const typename L::Type* pSrc, int srcStep, typename L::Type* pDst,
                      int dstStep, int width, int height, const float* pKernel, int k, int xAnchor,
                      float* pBuffer, Fast fast) {
  using T = typename L::Type;
  const T* F = sample_offset(pSrc, (int64_t(xAnchor) - k + 1) * L::kCh);
  const float* last = pKernel + (k - 1);
  if constexpr (VXA_LEVEL == Level::qe) {
    if (fast != nullptr && width >= 8 && pBuffer != nullptr) {
      fast(F, srcStep, VxaiSize{width, height}, last, k, pDst, dstStep, pBuffer);
      return vxaStsNoErr;
    }
    if (height == 0) return vxaStsNoErr;
  } else {
    if (height == 0) return vxaStsNoErr;
    if (k >= 3 && width >= 16) {
      bool taps_fit = true;
      if constexpr (sizeof(T) == 2) {
        float s = 0.0f;
        for (int i = 0; i < k; ++i) s = s + std::fabs(ld<float>(pKernel + i));
        taps_fit = !(s > kTapSumLimit<T>);
      }
      // The steps go over in whole samples, as every 16-bit path counts them.
      if (taps_fit && pBuffer != nullptr &&
          fast(F, int(row_bytes<T>(srcStep)), pDst, int(row_bytes<T>(dstStep)), width, height,
               last, k, pBuffer) != 0)
        return vxaStsNoErr;
    }
  }
  direct<L>(F, srcStep, pDst, dstStep, width, height, pKernel, k);
  return vxaStsNoErr;
}

template <class L, class Fast>
VxaStatus filter_row(const typename L::Type* pSrc, int srcStep, typename L::Type* pDst,
                     int dstStep, VxaiSize roi, const float* pKernel, int k, int xAnchor,
                     Fast fast) {
  using T = typename L::Type;
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (roi.width <= 0 || roi.height <= 0 || k <= 0) return vxaStsSizeErr;
  const int64_t pixelBytes = int64_t(L::kCh) * int64_t(sizeof(T));
  if (step_short(srcStep, int64_t(roi.width) + k - 1, pixelBytes) ||
      step_short(dstStep, roi.width, pixelBytes))
    return vxaStsStepErr;

  const int n = vxa::core::ownGetNumThreads();
  const int64_t slice = L::slice_floats(roi.width, k);
  const int64_t total = slice * int64_t(n);
  float* buffer = nullptr;
  if (total * 4 <= INT32_MAX) buffer = VXA_LEVEL_NAME(vxasMalloc_32f)(int(total));

  if (L::kThreaded && roi.width >= kBandMin && roi.height >= kBandMin && n > 1) {
    const int64_t sb = row_bytes<T>(srcStep), db = row_bytes<T>(dstStep);
    for_row_bands(roi.height, n, [&](int y0, int y1, int id, int) {
      band_worker<L>(byte_offset(pSrc, sb * y0), srcStep, byte_offset(pDst, db * y0), dstStep,
                     roi.width, y1 - y0, pKernel, k, xAnchor,
                     buffer ? buffer + slice * id : nullptr, fast);
    });
  } else {
    band_worker<L>(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel, k, xAnchor,
                   buffer, fast);
  }
  if (buffer) VXA_LEVEL_NAME(vxasFree)(buffer);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace rowint
VXA_NS_END

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
#define VXA_ROWINT_FAST(T, t, l, CH, ALPHA) vxa::VXA_PREFIX::rowintavx::kDriver<T, CH, ALPHA>
#else
#define VXA_ROWINT_FAST(T, t, l, CH, ALPHA) &VXA_LEVEL_NAME(owniFilterRow32f_##t##_##l##R)
#endif

#define VXA_ROWINT_FRONT(T, t, l, CH, ALPHA)                                                    \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiFilterRow32f_##t##_##l##R)(                           \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize dstRoiSize,                    \
      const Vxa32f* pKernel, int kernelSize, int xAnchor) {                                     \
    using namespace vxa::VXA_PREFIX::rowint;                                                    \
    return filter_row<Layout<T, CH, ALPHA>>(pSrc, srcStep, pDst, dstStep, dstRoiSize, pKernel, \
                                            kernelSize, xAnchor, VXA_ROWINT_FAST(T, t, l, CH, ALPHA));      \
  }
VXA_ROWINT_FRONT(Vxa8u, 8u, C1, 1, false)
VXA_ROWINT_FRONT(Vxa8u, 8u, C3, 3, false)
VXA_ROWINT_FRONT(Vxa8u, 8u, C4, 4, false)
VXA_ROWINT_FRONT(Vxa8u, 8u, AC4, 4, true)
VXA_ROWINT_FRONT(Vxa16u, 16u, C1, 1, false)
VXA_ROWINT_FRONT(Vxa16u, 16u, C3, 3, false)
VXA_ROWINT_FRONT(Vxa16u, 16u, C4, 4, false)
VXA_ROWINT_FRONT(Vxa16u, 16u, AC4, 4, true)
VXA_ROWINT_FRONT(Vxa16s, 16s, C1, 1, false)
VXA_ROWINT_FRONT(Vxa16s, 16s, C3, 3, false)
VXA_ROWINT_FRONT(Vxa16s, 16s, C4, 4, false)
VXA_ROWINT_FRONT(Vxa16s, 16s, AC4, 4, true)
#undef VXA_ROWINT_FRONT
#undef VXA_ROWINT_FAST

#endif
