// General-mask median of 8u images: a 256-bin histogram of the window that
// slides along each row (masks wider than one column), or a half bubble sort
// of each column (masks one column wide).
//
// The histogram is rebuilt at the start of every row, so rows are
// independent. While sliding, the count of window values at or below the
// running median is kept up to date, so the median walks from its previous
// value by the change only and never rescans the histogram from zero.
#include <cstdint>

#include "common/level.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_NS_BEGIN
namespace median {
namespace {

using u8 = uint8_t;

void histogram_rows(const u8* pSrc, int srcStep, u8* pDst, int dstStep, VxaiSize roi, VxaiSize mask,
                    int nChannels, int channels) {
  int32_t hist[256] = {};
  const int mw = mask.width, mh = mask.height;
  const int32_t rank = int32_t((int64_t(mw) * mh) / 2 + 1);
  const int64_t ch = nChannels;
  const int64_t last = int64_t(roi.width) - 1;
  for (int c = 0; c < channels; ++c) {
    const u8* srcRow = pSrc + c;
    u8* dstRow = pDst + c;
    for (int y = 0; y < roi.height; ++y, srcRow += srcStep, dstRow += dstStep) {
      {
        const u8* s = srcRow;
        for (int j = 0; j < mh; ++j, s += srcStep)
          for (int64_t i = 0; i < mw; ++i) ++hist[s[i * ch]];
      }
      int m = 0;
      int32_t below = hist[0];
      while (below < rank) below += hist[++m];
      for (int64_t x = 0; x < last; ++x) {
        dstRow[x * ch] = u8(m);
        // Slide one pixel right: the column at x leaves, the one at x + mw enters.
        const u8* s = srcRow + x * ch;
        const int64_t enter = int64_t(mw) * ch;
        for (int j = 0; j < mh; ++j, s += srcStep) {
          const int a = s[0], b = s[enter];
          --hist[a];
          ++hist[b];
          below += (b <= m) - (a <= m);
        }
        if (below < rank) {
          do below += hist[++m];
          while (below < rank);
        } else {
          while (below >= rank) below -= hist[m--];
          below += hist[++m];
        }
      }
      dstRow[last * ch] = u8(m);
      // Clear only the counters of the last window: the histogram is then zero
      // again without a 256-counter reset per row.
      const u8* s = srcRow + last * ch;
      for (int j = 0; j < mh; ++j, s += srcStep)
        for (int64_t i = 0; i < mw; ++i) hist[s[i * ch]] = 0;
    }
  }
}

VxaStatus column_rows(const u8* pSrc, int srcStep, u8* pDst, int dstStep, VxaiSize roi, int mh,
                      int nChannels, int channels) {
  Vxa32s* buf = VXA_LEVEL_NAME(vxasMalloc_32s)(mh);
  if (!buf) return vxaStsMemAllocErr;
  const int k = mh / 2;
  const int64_t ch = nChannels;
  for (int c = 0; c < channels; ++c) {
    const u8* srcRow = pSrc + c;
    u8* dstRow = pDst + c;
    for (int y = 0; y < roi.height; ++y, srcRow += srcStep, dstRow += dstStep)
      for (int64_t x = 0; x < roi.width; ++x) {
        const u8* s = srcRow + x * ch;
        for (int j = 0; j < mh; ++j, s += srcStep) buf[j] = *s;
        // Only the larger half is sorted: after the pass bounded by b the
        // largest of buf[0..b] stands at b, so the last pass leaves the
        // median at k.
        for (int b = mh - 1; b >= k; --b)
          for (int j = 0; j < b; ++j)
            if (buf[j] > buf[j + 1]) {
              const Vxa32s t = buf[j];
              buf[j] = buf[j + 1];
              buf[j + 1] = t;
            }
        dstRow[x * ch] = u8(buf[k]);
      }
  }
  VXA_LEVEL_NAME(vxasFree)(buf);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace median
VXA_NS_END

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianCom_8u)(const Vxa8u* pSrc, int srcStep, Vxa8u* pDst,
                                                                int dstStep, VxaiSize roiSize, VxaiSize maskSize,
                                                                int nChannels, int skipLast) {
  const int channels = skipLast ? nChannels - 1 : nChannels;
  if (maskSize.width == 1)
    return vxa::VXA_PREFIX::median::column_rows(pSrc, srcStep, pDst, dstStep, roiSize, maskSize.height,
                                                nChannels, channels);
  if (channels >= 1)
    vxa::VXA_PREFIX::median::histogram_rows(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, nChannels,
                                            channels);
  return vxaStsNoErr;
}
#endif
