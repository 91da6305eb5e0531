// Front ends and band workers of the integer-image convolution with a float
// kernel, one template over source type, destination type, layout and level.
//
// A call checks its arguments, obtains one float work buffer of one slice per
// library thread, and either filters the whole region on the calling thread
// or, for the 8- and 16-bit images of one type (regions of at least 64 x 64
// pixels and two threads or more), gives each team thread a band of rows and
// its own slice. The band worker picks the path of its band; the type-pair
// and 32s entries pick it themselves and never open a team.
//
// Sizes that do not fit (step minimums, the slice length and its product with
// the thread count, band offsets) are formed in 64 bits; a buffer that cannot
// be had, for any reason, leaves the call on the paths that need none.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/bands.h"
#include "common/checks.h"
#include "common/level.h"
#include "core/cpu.h"
#include "filter/conv_int/direct.h"
#include "filter/conv_int/paths.h"
#include "vxakit/core.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32i {

// Floats per thread of the work buffer of the 8- and 16-bit functions, or -1
// when the kernel is too large for any buffer.
template <Lay L>
inline int64_t slice_len(int kw, int kh, int width) {
  const int64_t taps = int64_t(kw) * int64_t(kh);
  if (taps > (int64_t(1) << 40)) return -1;
  const int64_t k4 = 4 * taps, w = width;
  if constexpr (L == Lay::C1) return (k4 + 2 * w + 10) & ~int64_t(3);
  if constexpr (L == Lay::C3) return (k4 + 6 * w + 10) & ~int64_t(3);
  return k4 + 8 * w;
}

// The one-channel 16u member at the AVX level keeps only a row of floats.
inline int64_t slice_len_16u_c1_avx(int width) { return (int64_t(width) + 10) & ~int64_t(3); }

// One block of `threads` slices of len floats from this level's allocator,
// or null: a length above what a 32-bit element count holds takes the
// no-buffer road instead of a wrapped, short request.
inline float* alloc_work(int64_t len, int threads) {
  if (len <= 0 || len > INT32_MAX) return nullptr;
  const int64_t total = len * int64_t(threads);
  if (total > INT32_MAX) return nullptr;
  return VXA_LEVEL_NAME(vxasMalloc_32f)(int(total));
}

// The argument checks shared by every member, in their order. es: source and
// destination element sizes; ch: elements per pixel.
template <class S, class D>
inline VxaStatus check_args(const S* pSrc, int srcStep, const D* pDst, int dstStep, VxaiSize roi,
                            const float* pKernel, VxaiSize ks, int ch) {
  if (any_null(pSrc)) return vxaStsNullPtrErr;
  if (any_null(pDst)) return vxaStsNullPtrErr;
  if (any_null(pKernel)) return vxaStsNullPtrErr;
  if (roi.width < 1 || roi.height < 1 || ks.width < 1 || ks.height < 1) return vxaStsSizeErr;
  if (step_short(srcStep, (int64_t(roi.width) + ks.width - 1) * ch, sizeof(S))) return vxaStsStepErr;
  if (step_short(dstStep, int64_t(roi.width) * ch, sizeof(D))) return vxaStsStepErr;
  return vxaStsNoErr;
}

inline const float* kernel_last(const float* pKernel, int kw, int kh) {
  return pKernel + (int64_t(kw) * int64_t(kh) - 1);
}

// Minimum band width of the AVX drivers: 9 for 8-bit four-channel images,
// every width for 16-bit four-channel images (their only path at that
// level), 8 otherwise.
template <class S, Lay L>
inline constexpr int kAvxMinWidth =
    (L == Lay::C1 || L == Lay::C3) ? 8 : (sizeof(S) == 1 ? 9 : (sizeof(S) == 2 ? 1 : 8));

template <class S, class D, Lay L>
inline void run_direct(const S* pSrc, int srcStep, D* pDst, int dstStep, int width, int height,
                       const float* pKernel, int kw, int kh, int ax, int ay) {
  const int64_t srcRow = elem_row_bytes<S>(srcStep);
  const int64_t dstRow = elem_row_bytes<D>(dstStep);
  direct<S, D, L>(window_origin<S, L>(pSrc, srcRow, kw, kh, ax, ay), srcRow,
                  reinterpret_cast<uint8_t*>(pDst), dstRow, width, height,
                  kernel_last(pKernel, kw, kh), kw, kh);
}

// Band worker of the 8- and 16-bit images of one type: rows of the band are
// counted in whole elements, the drivers get the steps in bytes. Always 0.
template <class S, Lay L>
int band_worker(const S* pSrc, int srcStep, S* pDst, int dstStep, int width, int height,
                const float* pKernel, int kw, int kh, int ax, int ay, float* pBuffer) {
  if (height < 1) return vxaStsNoErr;
  const VxaiSize band{width, height}, ks{kw, kh};
  const VxaiPoint anchor{ax, ay};
  if constexpr (kHasAvx) {
    if constexpr (kHaveAvxDriver<S, S, L>) {
      if (width >= kAvxMinWidth<S, L> && pBuffer != nullptr) {
        const int64_t srcRow = elem_row_bytes<S>(srcStep);
        avx_driver<S, S, L>(
            reinterpret_cast<const S*>(window_origin<S, L>(pSrc, srcRow, kw, kh, ax, ay)), srcStep,
            band, kernel_last(pKernel, kw, kh), kw, ks, pDst, dstStep, pBuffer);
        return vxaStsNoErr;
      }
    }
    if constexpr (L == Lay::C1) {
      // One channel at this level: narrow bands have their own blocks, and
      // there is no row-pair driver.
      if constexpr (kHaveNarrowPath<S>) {
        if (width < 8) {
          narrow_path<S>(pSrc, srcStep, pDst, dstStep, band, pKernel, ks, anchor, pBuffer);
          return vxaStsNoErr;
        }
      }
      run_direct<S, S, L>(pSrc, srcStep, pDst, dstStep, width, height, pKernel, kw, kh, ax, ay);
      return vxaStsNoErr;
    }
  }
  if constexpr (kHaveRowPair<S, S, L>) {
    if (row_pair<S, S, L>(pSrc, srcStep, pDst, dstStep, band, pKernel, ks, anchor, pBuffer) >= 0)
      return vxaStsNoErr;
  }
  run_direct<S, S, L>(pSrc, srcStep, pDst, dstStep, width, height, pKernel, kw, kh, ax, ay);
  return vxaStsNoErr;
}

template <class S>
using BandFn = int (*)(const S*, int, S*, int, int, int, const float*, int, int, int, int, float*);

// Front end of the 8- and 16-bit images of one type.
template <class S, Lay L>
VxaStatus front(const S* pSrc, int srcStep, S* pDst, int dstStep, VxaiSize roi,
                const float* pKernel, VxaiSize ks, VxaiPoint anchor, BandFn<S> band) {
  const VxaStatus st = check_args(pSrc, srcStep, pDst, dstStep, roi, pKernel, ks, kChannels<L>);
  if (st != vxaStsNoErr) return st;
  // Sized only once the sizes are known to be sound.
  int64_t sliceLen = slice_len<L>(ks.width, ks.height, roi.width);
  if constexpr (kHasAvx && L == Lay::C1 && std::is_same_v<S, uint16_t>)
    sliceLen = slice_len_16u_c1_avx(roi.width);
  const int threads = core::ownGetNumThreads();
  float* buf = alloc_work(sliceLen, threads);
  if (roi.width >= 64 && roi.height >= 64 && threads >= 2) {
    for_row_bands(roi.height, threads, [&](int y0, int y1, int id, int) {
      // Bands begin on even rows: the row-pair path sums the two rows of a
      // pair (and a lone last row) in different orders, so a row must hold
      // the same place in its pair whatever the team.
      y0 = (y0 + 1) & ~1;
      if (y1 < roi.height) y1 = (y1 + 1) & ~1;
      if (y1 <= y0) return;
      band(row_ptr(pSrc, y0, srcStep), srcStep, row_ptr(pDst, y0, dstStep), dstStep, roi.width,
           y1 - y0, pKernel, ks.width, ks.height, anchor.x, anchor.y,
           buf != nullptr ? buf + int64_t(id) * sliceLen : nullptr);
    });
  } else {
    band(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel, ks.width, ks.height,
         anchor.x, anchor.y, buf);
  }
  if (buf != nullptr) VXA_LEVEL_NAME(vxasFree)(buf);
  return vxaStsNoErr;
}

template <class S, Lay L>
VxaStatus front_main(const S* pSrc, int srcStep, S* pDst, int dstStep, VxaiSize roi,
                     const float* pKernel, VxaiSize ks, VxaiPoint anchor) {
  return front<S, L>(pSrc, srcStep, pDst, dstStep, roi, pKernel, ks, anchor, &band_worker<S, L>);
}

// Type pairs of 8-bit sources (8u to 16s, 8s to 16s, 8s to 8s), filtered on
// the calling thread; the buffer is sized for the library thread count all
// the same.
template <class S, class D, Lay L>
VxaStatus front_pair(const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roi,
                     const float* pKernel, VxaiSize ks, VxaiPoint anchor) {
  const VxaStatus st = check_args(pSrc, srcStep, pDst, dstStep, roi, pKernel, ks, kChannels<L>);
  if (st != vxaStsNoErr) return st;
  float* buf = alloc_work(slice_len<L>(ks.width, ks.height, roi.width), core::ownGetNumThreads());
  bool done = false;
  if constexpr (kHasAvx && kHaveAvxDriver<S, D, L>) {
    if (buf != nullptr && roi.width >= (L == Lay::C4 ? 9 : 8)) {
      avx_driver<S, D, L>(reinterpret_cast<const S*>(window_origin<S, L>(
                              pSrc, srcStep, ks.width, ks.height, anchor.x, anchor.y)),
                          srcStep, roi, kernel_last(pKernel, ks.width, ks.height), ks.width, ks,
                          pDst, dstStep, buf);
      done = true;
    }
  }
  if constexpr (std::is_same_v<S, uint8_t> && kHaveRowPair<S, D, L>) {
    if (!done) done = row_pair<S, D, L>(pSrc, srcStep, pDst, dstStep, roi, pKernel, ks, anchor, buf) >= 0;
  }
  if (!done)
    run_direct<S, D, L>(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel, ks.width,
                        ks.height, anchor.x, anchor.y);
  if (buf != nullptr) VXA_LEVEL_NAME(vxasFree)(buf);
  return vxaStsNoErr;
}

// 32s images, accumulated in double on the calling thread. Only the AVX
// level keeps a buffer: one destination row of doubles for its drivers.
template <Lay L>
VxaStatus front_32s(const int32_t* pSrc, int srcStep, int32_t* pDst, int dstStep, VxaiSize roi,
                    const float* pKernel, VxaiSize ks, VxaiPoint anchor) {
  const VxaStatus st = check_args(pSrc, srcStep, pDst, dstStep, roi, pKernel, ks, kChannels<L>);
  if (st != vxaStsNoErr) return st;
  if constexpr (kHasAvx) {
    const int64_t len = int64_t(kChannels<L>) * ((2 * int64_t(roi.width) + 7) & ~int64_t(7));
    float* buf = alloc_work(len, core::ownGetNumThreads());
    bool done = false;
    if constexpr (kHaveAvxDriver<int32_t, int32_t, L>) {
      if (buf != nullptr && (L == Lay::C4 || roi.width >= 8)) {
        const int64_t srcRow = elem_row_bytes<int32_t>(srcStep);
        avx_driver<int32_t, int32_t, L>(
            reinterpret_cast<const int32_t*>(
                window_origin<int32_t, L>(pSrc, srcRow, ks.width, ks.height, anchor.x, anchor.y)),
            srcStep, roi, kernel_last(pKernel, ks.width, ks.height), ks.width, ks, pDst, dstStep, buf);
        done = true;
      }
    }
    if (!done)
      run_direct<int32_t, int32_t, L>(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel,
                                      ks.width, ks.height, anchor.x, anchor.y);
    if (buf != nullptr) VXA_LEVEL_NAME(vxasFree)(buf);
  } else {
    run_direct<int32_t, int32_t, L>(pSrc, srcStep, pDst, dstStep, roi.width, roi.height, pKernel,
                                    ks.width, ks.height, anchor.x, anchor.y);
  }
  return vxaStsNoErr;
}

}  // namespace f32i
VXA_NS_END
