// Median filters of float images: fixed selection networks for the 3x3 and
// 5x5 squares and the 3- and 5-tap lines, a full exchange sort of the window
// for every other mask.
//
// Every decision is one ordered greater-than (false with a NaN operand), and
// every selection takes its operands in one fixed order, so where a NaN or a
// signed zero ends up is decided by that order alone, the same at every level
// and in the scalar and four-lane forms of each step.
#include <xmmintrin.h>

#include <climits>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "median/float_lanes.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

// The float filter has no MOVBE-level member: slots 2 and 3 run the SSSE3 one.
#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VXA_NS_BEGIN
namespace median {
namespace {

using S = Scalar;
// The widest lanes of the level: eight at the AVX level, four below.
#if VXA_LEVEL_ID == 4
using L = Lanes8;
#else
using L = Lanes4;
#endif

// Denormals are compared and selected as the values they are for the whole
// call. With the caller's denormals-are-zero mode (MXCSR bit 6) the
// processor would compare them as zeros and MINPS / MAXPS would return a
// zero in place of the denormal they select: a result that is not in the
// window, and one that differs between the vector and the one-element steps
// and so between levels. The caller gets the bit back on return; flags
// raised during the call stay raised.
class DenormalsAsTheyAre {
 public:
  DenormalsAsTheyAre() : daz_(_mm_getcsr() & kDaz) {
    if (daz_) _mm_setcsr(_mm_getcsr() & ~kDaz);
  }
  ~DenormalsAsTheyAre() {
    if (daz_) _mm_setcsr(_mm_getcsr() | kDaz);
  }
  DenormalsAsTheyAre(const DenormalsAsTheyAre&) = delete;
  DenormalsAsTheyAre& operator=(const DenormalsAsTheyAre&) = delete;

 private:
  static constexpr unsigned kDaz = 0x40u;
  unsigned daz_;
};

inline void swap_of(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}

// Exchange sort of len floats: a NaN is never swapped and keeps its place.
inline void ownSort_32f(float* a, int64_t len) {
  for (int64_t i = 0; i < len; ++i)
    for (int64_t j = i + 1; j < len; ++j)
      if (a[i] > a[j]) swap_of(a[i], a[j]);
}

inline float at(const float* p, int64_t e) { return ld<float>(p + e); }
inline L::V atv(const float* p, int64_t e) { return L::load(p + e); }
inline void put(float* p, int64_t e, float v) { st<float>(p + e, v); }
inline void putv(float* p, int64_t e, L::V v) { L::store(p + e, v); }

// The line medians: `along` is the element distance between the taps
// (nChannels along a row, the row length in elements down a column). A
// vector of consecutive elements at a time, the rest one by one.
void line(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch,
          bool three, int64_t along) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems) {
    int64_t e = 0;
    for (; e + L::width <= end; e += L::width) {
      const float* s = pSrc + e;
      putv(pDst, e,
           three ? median3<L>(atv(s, -along), atv(s, 0), atv(s, along))
                 : median5<L>(atv(s, -2 * along), atv(s, -along), atv(s, 0), atv(s, along), atv(s, 2 * along)));
    }
    for (; e < end; ++e) {
      const float* s = pSrc + e;
      put(pDst, e,
          three ? median3<S>(at(s, -along), at(s, 0), at(s, along))
                : median5<S>(at(s, -2 * along), at(s, -along), at(s, 0), at(s, along), at(s, 2 * along)));
    }
  }
}

// The square medians keep each window column sorted in a ring slot; the
// column that enters overwrites the slot of the one that leaves, so at
// output x slot s holds column x + ((s - x) mod K), K = 3 or 5 (columns
// counted from the window's left edge at x = 0). The one-channel forms sort
// the columns of a chunk of outputs a vector at a time into rank arrays, and
// give each output lane the columns its slots hold by a bitwise choice among
// shifted loads of those arrays.
constexpr int kChunk = 120;  // a multiple of 3 and 5 times 8 lanes: every chunk starts at phase 0

template <int K>
struct SlotMasks {
  // mask[p][s][d]: the lanes whose slot s holds the column d places right of
  // the lane's output, for a vector whose first output has phase p.
  L::M mask[K][K][K];
  SlotMasks() {
    for (int p = 0; p < K; ++p)
      for (int s = 0; s < K; ++s)
        for (int d = 0; d < K; ++d) {
          int32_t lane[L::width];
          for (int i = 0; i < L::width; ++i) lane[i] = (((s - (p + i)) % K + K) % K) == d ? -1 : 0;
          mask[p][s][d] = L::lanes(lane);
        }
  }
};

template <int K>
inline L::V slot_value(const SlotMasks<K>& m, int p, int s, const L::V* shifted) {
  L::V v = L::bits_and(m.mask[p][s][0], shifted[0]);
  for (int d = 1; d < K; ++d) v = L::bits_or(v, L::bits_and(m.mask[p][s][d], shifted[d]));
  return v;
}

// Sorted columns [k0, k1) of a K-row window into rank arrays col[r][k - k0];
// column k lies at element offset k - K / 2 of the centred row pointer.
template <int K>
void sort_columns(const float* s, int64_t rowElems, int64_t k0, int64_t k1, float (*col)[kChunk + 16]) {
  int64_t k = k0;
  for (; k + L::width <= k1; k += L::width) {
    L::V w[K];
    for (int r = 0; r < K; ++r) w[r] = atv(s, k - K / 2 + (r - K / 2) * rowElems);
    if constexpr (K == 3) sort_column3<L>(w);
    else sort5<L>(w);
    for (int r = 0; r < K; ++r) L::store(col[r] + (k - k0), w[r]);
  }
  for (; k < k1; ++k) {
    float w[K];
    for (int r = 0; r < K; ++r) w[r] = at(s, k - K / 2 + (r - K / 2) * rowElems);
    if constexpr (K == 3) sort_column3<S>(w);
    else sort5<S>(w);
    for (int r = 0; r < K; ++r) col[r][k - k0] = w[r];
  }
}

template <int K>
void square_one_channel(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi) {
  const SlotMasks<K> masks;
  float col[K][kChunk + 16];
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t x0 = 0; x0 < roi.width; x0 += kChunk) {
      const int64_t n = roi.width - x0 < kChunk ? roi.width - x0 : kChunk;
      sort_columns<K>(pSrc, srcElems, x0, x0 + n + K - 1, col);
      int64_t i = 0;
      for (; i + L::width <= n; i += L::width) {
        const int p = int(i % K);
        L::V slots[K][K];
        for (int r = 0; r < K; ++r) {
          L::V shifted[K];
          for (int d = 0; d < K; ++d) shifted[d] = L::load(col[r] + i + d);
          for (int sl = 0; sl < K; ++sl) slots[sl][r] = slot_value<K>(masks, p, sl, shifted);
        }
        if constexpr (K == 3) putv(pDst, x0 + i, median9<L>(slots));
        else putv(pDst, x0 + i, median25<L>(slots));
      }
      for (; i < n; ++i) {
        const int p = int(i % K);
        float slots[K][K];
        for (int sl = 0; sl < K; ++sl)
          for (int r = 0; r < K; ++r) slots[sl][r] = col[r][i + ((sl - p) % K + K) % K];
        if constexpr (K == 3) put(pDst, x0 + i, median9<S>(slots));
        else put(pDst, x0 + i, median25<S>(slots));
      }
    }
}

// Interleaved channels: each channel's ring walks its own elements.
template <int K>
void square_channels(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t c = 0; c < ch; ++c) {
      const float* s = pSrc + c;
      float slot[K][K];
      auto sort_into = [&](int sl, int64_t e) {
        for (int r = 0; r < K; ++r) slot[sl][r] = at(s, e + (r - K / 2) * srcElems);
        if constexpr (K == 3) sort_column3<S>(slot[sl]);
        else sort5<S>(slot[sl]);
      };
      for (int sl = 0; sl < K - 1; ++sl) sort_into(sl, (sl - K / 2) * ch);
      int next = K - 1;
      for (int64_t x = 0; x < end; x += ch) {
        sort_into(next, x + (K / 2) * ch);
        next = next == K - 1 ? 0 : next + 1;
        if constexpr (K == 3) put(pDst + c, x, median9<S>(slot));
        else put(pDst + c, x, median25<S>(slot));
      }
    }
}

template <int K>
void square(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  if (ch == 1) square_one_channel<K>(pSrc, srcElems, pDst, dstElems, roi);
  else square_channels<K>(pSrc, srcElems, pDst, dstElems, roi, ch);
}

// The general median of a vector of consecutive outputs from e on: each lane
// gathers its window row by row and runs the same exchange sort, so every
// lane swaps exactly where the one-output sort would. Small windows only:
// the lanes live on the stack (the work area is still the caller's or
// allocated, so a failing allocation is reported the same way).
constexpr int64_t kLaneSortMax = 121;

void lane_sort_median(const float* srcRow, int64_t srcElems, float* dstRow, int64_t e, int mw, int mh, int64_t ch) {
  L::V win[kLaneSortMax];
  int n = 0;
  const float* s = srcRow + e;
  for (int r = 0; r < mh; ++r, s += srcElems)
    for (int j = 0; j < mw; ++j) win[n++] = atv(s, j * ch);
  for (int i = 0; i < n; ++i)
    for (int k = i + 1; k < n; ++k) {
      const L::M swap = L::gt(win[i], win[k]);
      const L::V lo = L::pick(swap, win[k], win[i]);
      win[k] = L::pick(swap, win[i], win[k]);
      win[i] = lo;
    }
  putv(dstRow, e, win[n / 2]);
}

}  // namespace
}  // namespace median
VXA_NS_END

#define VXA_MEDIAN_NS vxa::VXA_PREFIX::median

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_32f)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                                 int dstStep, VxaiSize roiSize, int mask,
                                                                 int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  if (mask == VXAI_MASK_3X3)
    VXA_MEDIAN_NS::square<3>(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  else
    VXA_MEDIAN_NS::square<5>(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianHorizontal_32f)(const Vxa32f* pSrc, int srcStep,
                                                                        Vxa32f* pDst, int dstStep,
                                                                        VxaiSize roiSize, int mask, int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  VXA_MEDIAN_NS::line(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels, mask == VXAI_MASK_3X1, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianVertical_32f)(const Vxa32f* pSrc, int srcStep,
                                                                      Vxa32f* pDst, int dstStep, VxaiSize roiSize,
                                                                      int mask, int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  VXA_MEDIAN_NS::line(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels, mask == VXAI_MASK_1X3,
                      srcStep >> 2);
  return vxaStsNoErr;
}

// Gathers each window row by row, sorts it and takes the middle value.
extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianCom_32f)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                                 int dstStep, VxaiSize roiSize,
                                                                 VxaiSize maskSize, int nChannels,
                                                                 Vxa32f* pBuffer) {
  const int mw = maskSize.width, mh = maskSize.height;
  const int64_t area = int64_t(mw) * mh;
  Vxa32f* work = pBuffer;
  if (!work) {
    if (area > INT_MAX) return vxaStsMemAllocErr;
    work = VXA_LEVEL_NAME(vxasMalloc_32f)(int(area));
    if (!work) return vxaStsMemAllocErr;
  }
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  const int64_t srcElems = srcStep >> 2, dstElems = dstStep >> 2, ch = nChannels;
  const int64_t end = int64_t(roiSize.width) * ch;
  const Vxa32f* srcRow = pSrc;
  Vxa32f* dstRow = pDst;
  for (int y = 0; y < roiSize.height; ++y, srcRow += srcElems, dstRow += dstElems) {
    int64_t e = 0;
    if (area <= VXA_MEDIAN_NS::kLaneSortMax)
      for (; e + VXA_MEDIAN_NS::L::width <= end; e += VXA_MEDIAN_NS::L::width)
        VXA_MEDIAN_NS::lane_sort_median(srcRow, srcElems, dstRow, e, mw, mh, ch);
    for (; e < end; ++e) {
      const Vxa32f* s = srcRow + e;
      for (int r = 0; r < mh; ++r, s += srcElems)
        for (int j = 0; j < mw; ++j) work[int64_t(r) * mw + j] = VXA_MEDIAN_NS::at(s, j * ch);
      VXA_MEDIAN_NS::ownSort_32f(work, area);
      vxa::VXA_PREFIX::st<float>(dstRow + e, work[area / 2]);
    }
  }
  if (!pBuffer) VXA_LEVEL_NAME(vxasFree)(work);
  return vxaStsNoErr;
}

#undef VXA_MEDIAN_NS
#endif
