// Code the float row and column filters share: the band split, the plain
// sums every path falls back to, and the work area of the buffered kernels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/bands.h"
#include "common/checks.h"
#include "common/level.h"
#include "core/cpu.h"
#include "vxakit/core.h"
#include "vxakit/filter_rowcol.h"

VXA_NS_BEGIN
namespace rowcol {

// Regions from 64 by 64 (floats for the one-channel column filter) are split
// into row bands when the library has more than one thread.
inline constexpr int64_t kBandMin = 64;

// Rows are whole floats apart: the remainder of a step that is not a
// multiple of 4 bytes is dropped, for source and destination rows alike, for
// the rows above a band, the rows inside it and the starts of thread bands.
// Past the checks both steps are positive, and every path of the row and
// column filters takes them rounded down to whole floats: the buffered
// kernels, which advance by the bytes they are given, then place every row
// where the portable loops and the AVX drivers do, and nothing reads outside
// the rows the caller describes.
inline int whole_float_step(int step) { return step & ~3; }

// Runs band(bandSrc, bandDst, rows) once for the whole region or once per row
// band. Band starts are exact byte products formed in 64 bits.
template <class Band>
void run_bands(const float* pSrc, int srcStep, float* pDst, int dstStep, int64_t bandWidth,
               int height, Band&& band) {
  const int threads = vxa::core::ownGetNumThreads();
  if (bandWidth >= kBandMin && height >= kBandMin && threads > 1) {
    for_row_bands(height, threads, [&](int y0, int y1, int, int) {
      band(row_ptr(pSrc, y0, srcStep), row_ptr(pDst, y0, dstStep), y1 - y0);
    });
  } else {
    band(pSrc, pDst, height);
  }
}

// The float `count` places after p (count may be negative), in 64 bits.
inline const float* float_offset(const float* p, int64_t count) { return p + ptrdiff_t(count); }

// The plain sums read and write through any-address access: the region may
// start at any byte address.
//
// Row plain sum: every pixel x of each row, channels [0, written) of nc, takes
// taps j = 0 .. k - 1 from pixel x + j of the origin row with end[-j]; rows
// follow at whole floats.
inline void row_plain(const float* origin, int srcStep, float* dst, int dstStep, int width,
                      int rows, const float* end, int k, int nc, int written) {
  const ptrdiff_t sf = srcStep / 4, df = dstStep / 4;
  for (int y = 0; y < rows; ++y) {
    const float* s = origin + sf * y;
    float* d = dst + df * y;
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < written; ++c) {
        float acc = 0.0f;
        for (int j = 0; j < k; ++j)
          acc += ld<float>(s + ptrdiff_t(x + j) * nc + c) * ld<float>(end - j);
        st<float>(d + ptrdiff_t(x) * nc + c, acc);
      }
  }
}

// Column plain sum: each written float of every row sums the taps from the
// top window row down; floats per row = pixels * nc.
inline void column_plain(const float* origin, int srcStep, float* dst, int dstStep, int pixels,
                         int rows, const float* last, int kh, int nc, int written) {
  const ptrdiff_t sf = srcStep >> 2, df = dstStep >> 2;
  for (int y = 0; y < rows; ++y) {
    const float* s = origin + sf * y;
    float* d = dst + df * y;
    for (int x = 0; x < pixels; ++x)
      for (int c = 0; c < written; ++c) {
        const ptrdiff_t f = ptrdiff_t(x) * nc + c;
        float acc = 0.0f;
        for (int i = 0; i < kh; ++i) acc += ld<float>(s + sf * i + f) * ld<float>(last - i);
        st<float>(d + f, acc);
      }
  }
}

// Work area of a buffered kernel: 1024 bytes of the caller's frame when
// `floats` fits, else a library block (null when the allocation fails or the
// size does not fit the allocator). Freed on scope exit.
class WorkArea {
 public:
  explicit WorkArea(int64_t floats) {
    if (floats <= kLocalFloats) {
      p_ = local_;
    } else if (floats <= INT32_MAX) {
      heap_ = VXA_LEVEL_NAME(vxasMalloc_32f)(int(floats));
      p_ = heap_;
    }
  }
  ~WorkArea() {
    if (heap_) VXA_LEVEL_NAME(vxasFree)(heap_);
  }
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;
  float* get() const { return p_; }

 private:
  static constexpr int64_t kLocalFloats = 256;
  alignas(32) float local_[kLocalFloats];
  float* heap_ = nullptr;
  float* p_ = nullptr;
};

}  // namespace rowcol
VXA_NS_END
