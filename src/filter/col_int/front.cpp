// Column filters of 8u, 16u and 16s images with float kernels: the entries,
// the band work of the SSE levels (8u three-row passes, 16-bit buffered
// kernels, the direct path) and the hand-off to the AVX drivers.
//
// A column filter never mixes columns, so three- and four-channel images
// run as one-channel rows three or four times as wide; the alpha-keeping
// form has its own band work. One scratch block per call holds one slice per
// thread; row bands are formed only through the shared band helper and are
// split by the team the runtime grants. Band results do not depend on the
// split: every path sums each destination value from its own window rows.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/bands.h"
#include "common/checks.h"
#include "common/level.h"
#include "core/cpu.h"
#include "filter/col_int/common.h"
#include "filter/col_int/fused_8u.h"
#include "vxakit/convert.h"
#include "vxakit/core.h"
#include "vxakit/filter_colint.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace colint {
namespace {

// Regions from 64 values (one channel) or pixels (AC4) by 64 rows are split
// into row bands when the library has more than one thread.
constexpr int64_t kBandMin = 64;

// The one-channel direct path of the qd level adds in lane orders; the
// other levels and every four-channel path add the rows one at a time.
constexpr Order kC1Order = VXA_LEVEL == Level::qd ? Order::Lanes : Order::Sequential;

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)

// 8u pass body: three-row passes over the band, then one-row passes for the
// rows mod 3 left; the float rows are converted with ties to even. Declines
// (false) before touching anything when the kernel or the row is too short
// for the passes, or when there is no slice.
template <bool AC4>
bool passes_8u(const Vxa8u* src, int srcStep, Vxa8u* dst, int dstStep, int width, int rows,
               const float* pKernel, int k, int yAnchor, float* slice) {
  if (k < 3 || width < (AC4 ? 4 : 16)) return false;
  if (!slice) return false;
  const int V = AC4 ? 4 * width : width;
  // Where registers give the conversion's bytes and flags, the same sums
  // without the float rows in memory (fused_8u.h).
  if (fused::usable(pKernel, k)) {
    fused::band<AC4>(window_top(src, srcStep, k, yAnchor), srcStep, dst, dstStep, V, rows,
                     pKernel, k);
    return true;
  }
  const int64_t W = (int64_t(V) + 3) & ~int64_t(3);
  const int64_t E = (int64_t(k) + 1) & ~int64_t(1);
  for (int i = 0; i < k; ++i)
    for (int l = 0; l < 4; ++l) slice[4 * i + l] = pKernel[k - 1 - i];
  float* row0 = slice + 4 * E;
  float* row1 = row0 + W;
  float* row2 = row1 + W;
  const ptrdiff_t ss = srcStep;
  const Vxa8u* s = window_top(src, srcStep, k, yAnchor);
  Vxa8u* d = dst;
  const auto convert = [&](int n) {
    if constexpr (AC4)
      VXA_LEVEL_NAME(vxaiConvert_32f8u_AC4R)(row0, int(4 * W), d, dstStep, {width, n},
                                             VXA_ROUND_NEAREST);
    else
      VXA_LEVEL_NAME(vxaiConvert_32f8u_C1R)(row0, int(4 * W), d, dstStep, {width, n},
                                            VXA_ROUND_NEAREST);
  };
  const int r = rows % 3;
  for (int done = 0; done < rows - r; done += 3) {
    VXA_LEVEL_NAME(ownFirstFiltCol32f_8u)(s, srcStep, row0, row1, V, slice);
    for (int i = 2; i < k; ++i)
      VXA_LEVEL_NAME(ownBFilterColumn32f_8u_C1R)(s + ss * i, row0, row1, row2, V,
                                                 slice + 4 * (i - 2), i);
    VXA_LEVEL_NAME(ownLastFiltCol32f_8u)(s + ss * k, srcStep, row1, row2, V, slice + 4 * (k - 2));
    convert(3);
    s += 3 * ss;
    d += 3 * ptrdiff_t(dstStep);
  }
  for (int done = 0; done < r; ++done) {
    for (int i = 0; i < k; ++i)
      VXA_LEVEL_NAME(ownOneFiltCol32f_8u)(s + ss * i, row0, V, slice + 4 * i, i);
    convert(1);
    s += ss;
    d += ptrdiff_t(dstStep);
  }
  return true;
}

template <bool AC4>
void band_8u(const Vxa8u* src, int srcStep, Vxa8u* dst, int dstStep, int width, int rows,
             const float* pKernel, int k, int yAnchor, float* slice) {
  if (passes_8u<AC4>(src, srcStep, dst, dstStep, width, rows, pKernel, k, yAnchor, slice)) return;
  direct_band(window_top(src, srcStep, k, yAnchor), srcStep, dst, dstStep, width, rows,
              pKernel + (k - 1), k, AC4 ? 4 : 1, AC4 ? Order::Sequential : kC1Order);
}

template <class T, bool AC4>
int kernel_16(const T* top, int srcStep, T* dst, int dstStep, int rowLen, int rows,
              const float* last, int k, float* slice) {
  if constexpr (std::is_same_v<T, Vxa16s>) {
    if constexpr (AC4)
      return VXA_LEVEL_NAME(owniFilterColumn32f_16s_AC4R)(top, srcStep, dst, dstStep, rowLen, rows,
                                                          last, k, slice);
    else
      return VXA_LEVEL_NAME(owniFilterColumn32f_16s_C1R)(top, srcStep, dst, dstStep, rowLen, rows,
                                                         last, k, slice);
  } else {
    if constexpr (AC4)
      return VXA_LEVEL_NAME(owniFilterColumn32f_16u_AC4R)(top, srcStep, dst, dstStep, rowLen, rows,
                                                          last, k, slice);
    else
      return VXA_LEVEL_NAME(owniFilterColumn32f_16u_C1R)(top, srcStep, dst, dstStep, rowLen, rows,
                                                         last, k, slice);
  }
}

// 16-bit band worker: the buffered kernel when the absolute taps (summed in
// single precision from the first) keep every sum inside the type, the
// kernel and the row are long enough and a slice exists; otherwise, or when
// the kernel declines, the direct path.
template <class T, bool AC4>
void band_16(const T* src, int srcStep, T* dst, int dstStep, int width, int rows,
             const float* pKernel, int k, int yAnchor, float* slice) {
  const T* top = window_top(src, srcStep, k, yAnchor);
  const float* last = pKernel + (k - 1);
  float abs = 0.0f;
  for (int i = 0; i < k; ++i) abs += pKernel[i] < 0.0f ? -pKernel[i] : pKernel[i];
  constexpr float bound = std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f;
  if (abs <= bound && k >= 3 && width >= (AC4 ? 4 : 16) && slice && rows > 0 &&
      kernel_16<T, AC4>(top, srcStep, dst, dstStep, AC4 ? 4 * width : width, rows, last, k, slice))
    return;
  direct_band(top, srcStep, dst, dstStep, width, rows, last, k, AC4 ? 4 : 1,
              AC4 ? Order::Sequential : kC1Order);
}

#endif

template <class T, bool AC4>
void band_work(const T* src, int srcStep, T* dst, int dstStep, int width, int rows,
               const float* pKernel, int k, int yAnchor, float* slice) {
#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
  const T* top = window_top(src, srcStep, k, yAnchor);
  const float* last = pKernel + (k - 1);
  const int values = AC4 ? 4 * width : width;
  if (slice) {
    // Every band of every size goes to the driver.
    if constexpr (std::is_same_v<T, Vxa8u>) {
      if constexpr (AC4)
        qe_ownFilterColumn32f_8u_AC4R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                           slice);
      else
        qe_ownFilterColumn32f_8u_C1R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                          slice);
    } else if constexpr (std::is_same_v<T, Vxa16u>) {
      if constexpr (AC4)
        qe_ownFilterColumn32f_16u_AC4R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                            slice);
      else
        qe_ownFilterColumn32f_16u_C1R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                           slice);
    } else {
      if constexpr (AC4)
        qe_ownFilterColumn32f_16s_AC4R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                            slice);
      else
        qe_ownFilterColumn32f_16s_C1R_avxk(top, srcStep, {values, rows}, last, k, dst, dstStep,
                                           slice);
    }
    return;
  }
  // No block: the drivers need their float row, so the band is summed by
  // the direct path, rows one at a time, ties to even.
  direct_band(top, srcStep, dst, dstStep, width, rows, last, k, AC4 ? 4 : 1, Order::Sequential);
#else
  if constexpr (std::is_same_v<T, Vxa8u>)
    band_8u<AC4>(src, srcStep, dst, dstStep, width, rows, pKernel, k, yAnchor, slice);
  else
    band_16<T, AC4>(src, srcStep, dst, dstStep, width, rows, pKernel, k, yAnchor, slice);
#endif
}

// The entry of the one-channel (width in values, possibly widened from three
// or four channels, in 64 bits) and alpha-keeping (width in pixels) forms.
template <class T, bool AC4>
VxaStatus filter_column(const T* pSrc, int srcStep, T* pDst, int dstStep, int64_t width,
                        int height, const float* pKernel, int k, int yAnchor) {
  if (any_null(pSrc, pDst, pKernel)) return vxaStsNullPtrErr;
  if (width < 1 || height < 1 || k < 1) return vxaStsSizeErr;
  const int64_t values = AC4 ? 4 * width : width;
  if (step_short(srcStep, values, sizeof(T))) return vxaStsStepErr;
  if (step_short(dstStep, values, sizeof(T))) return vxaStsStepErr;
  // The step test has bounded the row by a 32-bit step: it fits in int now.
  const int w = int(width);
  const int n = vxa::core::ownGetNumThreads();
  int64_t L;
  if constexpr (sizeof(T) == 1) L = slice_floats_8u(k, values);
  else if constexpr (AC4) L = slice_floats_16_ac4(k, width);
  else L = slice_floats_16_c1(k, values);
  // One block of n slices, asked for only when its byte count fits the
  // allocator's 32-bit length (tested by division: L * n may not fit 64 bits).
  float* block = nullptr;
  if (L <= int64_t(INT32_MAX / 4) / n) block = VXA_LEVEL_NAME(vxasMalloc_32f)(int(L * n));
  // A 16-bit row moves by the step halved to whole elements on some paths and
  // by the byte step on others, while a band starts a whole number of byte
  // steps down: with an odd step the rows a band touches would follow the band
  // split. Such a call runs as one band, so every team gives the same bytes.
  const bool oddStep16 = sizeof(T) == 2 && ((srcStep | dstStep) & 1) != 0;
  if (!oddStep16 && w >= kBandMin && height >= kBandMin && n > 1) {
    for_row_bands(height, n, [&](int y0, int y1, int id, int) {
      band_work<T, AC4>(row_ptr(pSrc, y0, srcStep), srcStep, row_ptr(pDst, y0, dstStep), dstStep,
                        w, y1 - y0, pKernel, k, yAnchor, block ? block + L * id : nullptr);
    });
  } else {
    band_work<T, AC4>(pSrc, srcStep, pDst, dstStep, w, height, pKernel, k, yAnchor, block);
  }
  if (block) VXA_LEVEL_NAME(vxasFree)(block);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace colint
VXA_NS_END

#define VXA_COLINT_NS vxa::VXA_PREFIX::colint

// Three and four channels: the width test comes first, then the one-channel
// filter on the widened width.
#define VXA_COLINT_DEFINE(t, T)                                                                 \
  VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn32f_##t##_C1R)(                                      \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, const Vxa32f* pKernel,    \
      int kernelSize, int yAnchor) {                                                            \
    return VXA_COLINT_NS::filter_column<T, false>(pSrc, srcStep, pDst, dstStep, roi.width,      \
                                                  roi.height, pKernel, kernelSize, yAnchor);    \
  }                                                                                             \
  VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn32f_##t##_C3R)(                                      \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, const Vxa32f* pKernel,    \
      int kernelSize, int yAnchor) {                                                            \
    if (roi.width < 1) return vxaStsSizeErr;                                                    \
    return VXA_COLINT_NS::filter_column<T, false>(pSrc, srcStep, pDst, dstStep,                 \
                                                  int64_t(roi.width) * 3, roi.height, pKernel,  \
                                                  kernelSize, yAnchor);                         \
  }                                                                                             \
  VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn32f_##t##_C4R)(                                      \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, const Vxa32f* pKernel,    \
      int kernelSize, int yAnchor) {                                                            \
    if (roi.width < 1) return vxaStsSizeErr;                                                    \
    return VXA_COLINT_NS::filter_column<T, false>(pSrc, srcStep, pDst, dstStep,                 \
                                                  int64_t(roi.width) * 4, roi.height, pKernel,  \
                                                  kernelSize, yAnchor);                         \
  }                                                                                             \
  VxaStatus VXA_LEVEL_NAME(vxaiFilterColumn32f_##t##_AC4R)(                                     \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, const Vxa32f* pKernel,    \
      int kernelSize, int yAnchor) {                                                            \
    return VXA_COLINT_NS::filter_column<T, true>(pSrc, srcStep, pDst, dstStep, roi.width,       \
                                                 roi.height, pKernel, kernelSize, yAnchor);     \
  }

extern "C" {
VXA_COLINT_DEFINE(8u, Vxa8u)
VXA_COLINT_DEFINE(16u, Vxa16u)
VXA_COLINT_DEFINE(16s, Vxa16s)
}

#endif
