// General-mask median of 8u images: a 256-bin histogram of the window that
// slides along each row (masks wider than one column), or a half bubble sort
// of each column (masks one column wide).
//
// The histogram is rebuilt at the start of every row, so rows are
// independent. While sliding, the count of window values at or below the
// running median is kept up to date, so the median walks from its previous
// value by the change only and never rescans the histogram from zero.
#include <emmintrin.h>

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


// One-channel rows with masks up to 32 rows high: the same histogram and
// running median, but the window columns are first transposed, 16 at a time,
// into a ring of column vectors (one 16-byte vector per 16 window rows), so
// that counting the leaving and the entering column's values at or below the
// median is a vector compare instead of 2 x mask height scalar compares per
// pixel. Source rows are read in exact widths: 16-byte loads only where 16
// columns remain.
constexpr int kRing = 256;  // column slots; masks up to kRing - 32 wide

inline bool column_ring_fits(VxaiSize mask, int nChannels) {
  return nChannels == 1 && mask.height <= 32 && mask.width <= kRing - 32;
}

// Columns [c, c + n) (n <= 16) of window rows [j0, j0 + 16) cut at mh, into
// bytes [j0, j0 + 16) of their ring slots.
template <int NV>
inline void fill_columns(u8 (*ring)[16 * NV], const u8* srcRow, int srcStep, int mh, int j0, int64_t c, int n) {
  if (n == 16) {
    __m128i r[16];
    for (int j = 0; j < 16; ++j)
      r[j] = j0 + j < mh
                 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(srcRow + int64_t(j0 + j) * srcStep + c))
                 : _mm_setzero_si128();
    // 16x16 byte transpose: four rounds of interleaving.
    __m128i t[16];
    for (int k = 0; k < 8; ++k) {
      t[k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
      t[k + 8] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
    }
    for (int k = 0; k < 4; ++k) {
      r[k] = _mm_unpacklo_epi16(t[2 * k], t[2 * k + 1]);
      r[k + 4] = _mm_unpackhi_epi16(t[2 * k], t[2 * k + 1]);
      r[k + 8] = _mm_unpacklo_epi16(t[2 * k + 8], t[2 * k + 9]);
      r[k + 12] = _mm_unpackhi_epi16(t[2 * k + 8], t[2 * k + 9]);
    }
    for (int k = 0; k < 2; ++k)
      for (int q = 0; q < 4; ++q) {
        t[q * 4 + k] = _mm_unpacklo_epi32(r[q * 4 + 2 * k], r[q * 4 + 2 * k + 1]);
        t[q * 4 + k + 2] = _mm_unpackhi_epi32(r[q * 4 + 2 * k], r[q * 4 + 2 * k + 1]);
      }
    for (int q = 0; q < 8; ++q) {
      r[2 * q] = _mm_unpacklo_epi64(t[2 * q], t[2 * q + 1]);
      r[2 * q + 1] = _mm_unpackhi_epi64(t[2 * q], t[2 * q + 1]);
    }
    for (int i = 0; i < 16; ++i)
      _mm_store_si128(reinterpret_cast<__m128i*>(ring[(c + i) & (kRing - 1)] + j0), r[i]);
    return;
  }
  for (int i = 0; i < n; ++i) {
    u8* col = ring[(c + i) & (kRing - 1)] + j0;
    for (int j = 0; j < 16; ++j) col[j] = j0 + j < mh ? srcRow[int64_t(j0 + j) * srcStep + c + i] : 0;
  }
}

// Lanes of v at or below m, among the lanes set in `lanes` (bytes of 1).
inline __m128i count_at_or_below(__m128i v, __m128i m, __m128i lanes) {
  const __m128i le = _mm_cmpeq_epi8(_mm_max_epu8(v, m), m);
  return _mm_sad_epu8(_mm_and_si128(le, lanes), _mm_setzero_si128());
}

template <int NV>
void histogram_rows_ring(const u8* pSrc, int srcStep, u8* pDst, int dstStep, VxaiSize roi, VxaiSize mask) {
  int32_t hist[256] = {};
  alignas(16) u8 ring[kRing][16 * NV];
  const int mw = mask.width, mh = mask.height;
  const int32_t rank = int32_t((int64_t(mw) * mh) / 2 + 1);
  const int64_t last = int64_t(roi.width) - 1, total = int64_t(roi.width) + mw - 1;
  alignas(16) u8 laneBytes[16 * NV];
  for (int j = 0; j < 16 * NV; ++j) laneBytes[j] = j < mh;
  __m128i lanes[NV];
  for (int v = 0; v < NV; ++v) lanes[v] = _mm_load_si128(reinterpret_cast<const __m128i*>(laneBytes + 16 * v));
  const u8* srcRow = pSrc;
  u8* dstRow = pDst;
  for (int y = 0; y < roi.height; ++y, srcRow += srcStep, dstRow += dstStep) {
    int64_t filled = 0;
    auto fill_to = [&](int64_t need) {
      while (filled < need) {
        const int n = int(total - filled < 16 ? total - filled : 16);
        for (int v = 0; v < NV; ++v) fill_columns<NV>(ring, srcRow, srcStep, mh, 16 * v, filled, n);
        filled += n;
      }
    };
    fill_to(mw);
    for (int i = 0; i < mw; ++i)
      for (int j = 0; j < mh; ++j) ++hist[ring[i][j]];
    int m = 0;
    int32_t below = hist[0];
    while (below < rank) below += hist[++m];
    for (int64_t x = 0; x < last; ++x) {
      dstRow[x] = u8(m);
      const int64_t enter = x + mw;
      if (enter >= filled) fill_to(enter + 1);
      const u8* out = ring[x & (kRing - 1)];
      const u8* in = ring[enter & (kRing - 1)];
      const __m128i mv = _mm_set1_epi8(char(m));
      __m128i d = _mm_setzero_si128();
      for (int v = 0; v < NV; ++v)
        d = _mm_add_epi64(
            d, _mm_sub_epi64(
                   count_at_or_below(_mm_load_si128(reinterpret_cast<const __m128i*>(in + 16 * v)), mv, lanes[v]),
                   count_at_or_below(_mm_load_si128(reinterpret_cast<const __m128i*>(out + 16 * v)), mv, lanes[v])));
      below += _mm_cvtsi128_si32(d) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(d, d));
      for (int j = 0; j < mh; ++j) {
        --hist[out[j]];
        ++hist[in[j]];
      }
      if (below < rank) {
        do below += hist[++m];
        while (below < rank);
      } else {
        while (below >= rank) below -= hist[m--];
        below += hist[++m];
      }
    }
    dstRow[last] = u8(m);
    for (int64_t i = last; i < total; ++i)
      for (int j = 0; j < mh; ++j) hist[ring[i & (kRing - 1)][j]] = 0;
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
  if (channels >= 1 && vxa::VXA_PREFIX::median::column_ring_fits(maskSize, nChannels)) {
    if (maskSize.height <= 16)
      vxa::VXA_PREFIX::median::histogram_rows_ring<1>(pSrc, srcStep, pDst, dstStep, roiSize, maskSize);
    else
      vxa::VXA_PREFIX::median::histogram_rows_ring<2>(pSrc, srcStep, pDst, dstStep, roiSize, maskSize);
  } else if (channels >= 1) {
    vxa::VXA_PREFIX::median::histogram_rows(pSrc, srcStep, pDst, dstStep, roiSize, maskSize, nChannels,
                                            channels);
  }
  return vxaStsNoErr;
}
#endif
