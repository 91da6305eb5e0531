// Median filters of float images: fixed selection networks for the 3x3 and
// 5x5 squares and the 3- and 5-tap lines, a full exchange sort of the window
// for every other mask.
//
// Every decision is one ordered greater-than (false with a NaN operand), and
// every selection takes its operands in one fixed order, so where a NaN or a
// signed zero ends up is decided by that order alone: the code is scalar and
// the same at every level.
#include <climits>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

// The float filter has no MOVBE-level member: slots 2 and 3 run the SSSE3 one.
#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VXA_NS_BEGIN
namespace median {
namespace {

// a when a > b, else b (b with a NaN operand or equal operands).
inline float max_of(float a, float b) { return a > b ? a : b; }
// a when a < b, else b.
inline float min_of(float a, float b) { return a < b ? a : b; }

inline void swap_of(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}

// Moves the largest of w[0..n-1] to w[n-1] (n = 2 to 5); ties keep the
// earlier index except between w[0] and w[1], where w[1] wins.
inline void max_step(float* w, int n) {
  int idx = w[0] > w[1] ? 0 : 1;
  for (int j = 2; j <= n - 2; ++j)
    if (w[j] > w[idx]) idx = j;
  if (w[idx] > w[n - 1]) swap_of(w[idx], w[n - 1]);
}

// Moves the smallest of w[0..n-1] to w[n-1].
inline void min_step(float* w, int n) {
  int idx = w[1] > w[0] ? 0 : 1;
  for (int j = 2; j <= n - 2; ++j)
    if (w[idx] > w[j]) idx = j;
  if (w[n - 1] > w[idx]) swap_of(w[idx], w[n - 1]);
}

// Sorts p[offset .. offset + 4] ascending by four max steps.
inline void ownsort_5(float* p, int offset) {
  float* w = p + offset;
  max_step(w, 5);
  max_step(w, 4);
  max_step(w, 3);
  max_step(w, 2);
}

// Exchange sort of len floats: a NaN is never swapped and keeps its place.
inline void ownSort_32f(float* a, int64_t len) {
  for (int64_t i = 0; i < len; ++i)
    for (int64_t j = i + 1; j < len; ++j)
      if (a[i] > a[j]) swap_of(a[i], a[j]);
}

inline float at(const float* p, int64_t e) { return ld<float>(p + e); }

inline float median3(float prev, float centre, float next) {
  float t[3] = {prev, centre, next};
  max_step(t, 3);
  return max_of(t[0], t[1]);
}

inline float median5(float a, float b, float c, float d, float e) {
  float t[5] = {a, b, c, d, e};
  ownsort_5(t, 0);
  return t[2];
}

// The line medians: `along` is the element distance between the taps
// (nChannels along a row, the row length in elements down a column).
void line(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch,
          bool three, int64_t along) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t e = 0; e < end; ++e) {
      const float* s = pSrc + e;
      const float v = three ? median3(at(s, -along), at(s, 0), at(s, along))
                            : median5(at(s, -2 * along), at(s, -along), at(s, 0), at(s, along), at(s, 2 * along));
      st<float>(pDst + e, v);
    }
}

struct Column3 {
  float lo, mid, hi;
};

inline Column3 sort_column3(const float* p, int64_t e, int64_t rowElems) {
  float w[3] = {at(p, e - rowElems), at(p, e), at(p, e + rowElems)};
  max_step(w, 3);
  max_step(w, 2);
  return {w[0], w[1], w[2]};
}

void square3(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t c = 0; c < ch; ++c) {
      const float* s = pSrc + c;
      float* d = pDst + c;
      Column3 slot[3];
      slot[0] = sort_column3(s, -ch, srcElems);
      slot[1] = sort_column3(s, 0, srcElems);
      int next = 2;
      for (int64_t x = 0; x < end; x += ch) {
        slot[next] = sort_column3(s, x + ch, srcElems);
        next = next == 2 ? 0 : next + 1;
        const float maxLo = max_of(slot[2].lo, max_of(slot[0].lo, slot[1].lo));
        const float minHi = min_of(slot[2].hi, min_of(slot[0].hi, slot[1].hi));
        const float medMid = max_of(min_of(slot[1].mid, slot[0].mid), min_of(slot[2].mid, max_of(slot[0].mid, slot[1].mid)));
        st<float>(d + x, max_of(min_of(medMid, maxLo), min_of(minHi, max_of(maxLo, medMid))));
      }
    }
}

inline void sort_column5(float* slot, const float* p, int64_t e, int64_t rowElems) {
  for (int i = 0; i < 5; ++i) slot[i] = at(p, e + (i - 2) * rowElems);
  ownsort_5(slot, 0);
}

// Median of 25 from five sorted columns: with Pij the value of rank j in
// level i (the five entries of rank i), the table is sorted both ways, and
// the median is the median of Lo (largest with i + j = 3), D (median with
// i + j = 4) and Hi (smallest with i + j = 5).
inline float median25(const float (*slot)[5]) {
  float w[5];
  auto level = [&](int i) {
    for (int k = 0; k < 5; ++k) w[k] = slot[k][i];
  };
  level(0);
  max_step(w, 5);
  const float p04 = w[4];
  const float p03 = max_of(w[3], max_of(w[2], max_of(w[0], w[1])));
  level(1);
  max_step(w, 5);
  const float p14 = w[4];
  max_step(w, 4);
  const float p13 = w[3];
  const float p12 = max_of(w[2], max_of(w[0], w[1]));
  level(2);
  min_step(w, 5);
  min_step(w, 4);
  const float p21 = w[3];
  min_step(w, 3);
  const float p22 = w[2];
  const float p23 = min_of(w[0], w[1]);
  level(3);
  min_step(w, 5);
  const float p30 = w[4];
  min_step(w, 4);
  const float p31 = w[3];
  const float p32 = min_of(w[2], min_of(w[0], w[1]));
  level(4);
  min_step(w, 5);
  const float p40 = w[4];
  const float p41 = min_of(w[3], min_of(w[2], min_of(w[0], w[1])));
  w[0] = p04, w[1] = p13, w[2] = p22, w[3] = p31, w[4] = p40;
  max_step(w, 5);
  max_step(w, 4);
  const float dMid = max_of(w[2], max_of(w[0], w[1]));
  const float lo = max_of(p30, max_of(p21, max_of(p03, p12)));
  const float hi = min_of(p41, min_of(p32, min_of(p14, p23)));
  const float a = max_of(lo, dMid), b = min_of(dMid, lo);
  return a > hi ? max_of(hi, b) : a;
}

void square5(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t c = 0; c < ch; ++c) {
      const float* s = pSrc + c;
      float* d = pDst + c;
      float slot[5][5];
      for (int k = 0; k < 4; ++k) sort_column5(slot[k], s, (k - 2) * ch, srcElems);
      int next = 4;
      for (int64_t x = 0; x < end; x += ch) {
        sort_column5(slot[next], s, x + 2 * ch, srcElems);
        next = next == 4 ? 0 : next + 1;
        st<float>(d + x, median25(slot));
      }
    }
}

}  // namespace
}  // namespace median
VXA_NS_END

#define VXA_MEDIAN_NS vxa::VXA_PREFIX::median

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_32f)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                                 int dstStep, VxaiSize roiSize, int mask,
                                                                 int nChannels) {
  if (mask == VXAI_MASK_3X3)
    VXA_MEDIAN_NS::square3(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  else
    VXA_MEDIAN_NS::square5(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianHorizontal_32f)(const Vxa32f* pSrc, int srcStep,
                                                                        Vxa32f* pDst, int dstStep,
                                                                        VxaiSize roiSize, int mask, int nChannels) {
  VXA_MEDIAN_NS::line(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels, mask == VXAI_MASK_3X1, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianVertical_32f)(const Vxa32f* pSrc, int srcStep,
                                                                      Vxa32f* pDst, int dstStep, VxaiSize roiSize,
                                                                      int mask, int nChannels) {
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
  const int64_t srcElems = srcStep >> 2, dstElems = dstStep >> 2, ch = nChannels;
  const int64_t end = int64_t(roiSize.width) * ch;
  const Vxa32f* srcRow = pSrc;
  Vxa32f* dstRow = pDst;
  for (int y = 0; y < roiSize.height; ++y, srcRow += srcElems, dstRow += dstElems)
    for (int64_t e = 0; e < end; ++e) {
      const Vxa32f* s = srcRow + e;
      for (int r = 0; r < mh; ++r, s += srcElems)
        for (int j = 0; j < mw; ++j) work[int64_t(r) * mw + j] = VXA_MEDIAN_NS::at(s, j * ch);
      VXA_MEDIAN_NS::ownSort_32f(work, area);
      vxa::VXA_PREFIX::st<float>(dstRow + e, work[area / 2]);
    }
  if (!pBuffer) VXA_LEVEL_NAME(vxasFree)(work);
  return vxaStsNoErr;
}

#undef VXA_MEDIAN_NS
#endif
