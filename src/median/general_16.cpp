// General-mask median of 16s and 16u images: a two-level histogram (by high
// byte, then by low byte among the keys of the chosen high byte) over a
// window that slides one column at a time along each row, with rows split
// over threads in balanced bands above a small work estimate.
//
// 16s samples map to unsigned keys by adding 32768, 16u samples are their own
// keys; a median key maps back to exactly one window sample. Rows may start
// at any byte address: elements are read and written through memcpy.
#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/bands.h"
#include "common/level.h"
#include "core/cpu.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

VXA_NS_BEGIN
namespace median {
namespace {

template <class T>
struct Keys {
  static constexpr int32_t bias = std::is_signed_v<T> ? 32768 : 0;
  static int32_t key(T v) { return int32_t(v) + bias; }
  static T value(int32_t k) { return T(k - bias); }
};

// Counters of one kernel call, on its own stack.
struct Histogram {
  int32_t coarse[256];  // window keys by high byte
  int32_t coarseGroup[16];
  int32_t fine[256];  // keys of the chosen high byte, by low byte
  int32_t fineGroup[16];

  void clear() {
    for (auto& v : coarse) v = 0;
    for (auto& v : coarseGroup) v = 0;
    for (auto& v : fine) v = 0;
    for (auto& v : fineGroup) v = 0;
  }
  void add(int32_t k) {
    ++coarse[k >> 8];
    ++coarseGroup[k >> 12];
  }
  void remove(int32_t k) {
    --coarse[k >> 8];
    --coarseGroup[k >> 12];
  }
  // The smallest key with at least `rank` window keys at or below it. The
  // keys of its high byte are gathered into cand (count in *nCand) and
  // counted in the fine counters, which release_fine() empties again.
  int32_t median(const int32_t* keys, int64_t nKeys, int32_t rank, int32_t* cand, int32_t* nCand) {
    int32_t c = 0;
    int g = 0;
    for (;; ++g) {
      c += coarseGroup[g];
      if (c >= rank) break;
    }
    c -= coarseGroup[g];
    int hi = 16 * g;
    for (;; ++hi) {
      c += coarse[hi];
      if (c >= rank) break;
    }
    const int32_t cnt = coarse[hi];
    c -= cnt;
    // The keys of high byte hi, in window order, four compared at a time;
    // the walk ends with the last of them (at most three keys further read).
    int32_t taken = 0;
    auto take = [&](int32_t k) {
      cand[taken++] = k;
      ++fine[k & 255];
      ++fineGroup[(k & 255) >> 4];
    };
    const __m128i want = _mm_set1_epi32(hi);
    int64_t i = 0;
    for (; taken < cnt && i + 4 <= nKeys; i += 4) {
      const __m128i k4 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + i));
      const int hits = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(_mm_srli_epi32(k4, 8), want)));
      if (hits)
        for (int b = 0; b < 4 && taken < cnt; ++b)
          if (hits & (1 << b)) take(keys[i + b]);
    }
    while (taken < cnt) {
      if ((keys[i] >> 8) == hi) take(keys[i]);
      ++i;
    }
    *nCand = taken;
    int f = 0;
    for (;; ++f) {
      c += fineGroup[f];
      if (c >= rank) break;
    }
    c -= fineGroup[f];
    int lo = 16 * f;
    for (;; ++lo) {
      c += fine[lo];
      if (c >= rank) break;
    }
    return hi * 256 + lo;
  }
  void release_fine(const int32_t* cand, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      --fine[cand[i] & 255];
      --fineGroup[(cand[i] & 255) >> 4];
    }
  }
};

template <class T>
void kernel(const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize band, VxaiSize mask, int nChannels,
            int skipLast, int32_t* scratch) {
  using K = Keys<T>;
  const int channels = skipLast ? nChannels - 1 : nChannels;
  if (channels < 1) return;
  const int mw = mask.width, mh = mask.height;
  const int64_t area = int64_t(mw) * mh;
  const int64_t es = int64_t(sizeof(T)) * nChannels;  // bytes between pixels
  int32_t* keys = scratch;
  int32_t* cand = scratch + area;
  Histogram h;
  int32_t nCand = 0;
  const uint8_t* src0 = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst0 = reinterpret_cast<uint8_t*>(pDst);

  if (mw == 1) {
    const int32_t rank = mh / 2 + 1;
    h.clear();
    for (int c = 0; c < channels; ++c) {
      const uint8_t* srcRow = src0 + c * sizeof(T);
      uint8_t* dstRow = dst0 + c * sizeof(T);
      for (int y = 0; y < band.height; ++y, srcRow += srcStep, dstRow += dstStep)
        for (int64_t x = 0; x < band.width; ++x) {
          const uint8_t* s = srcRow + x * es;
          for (int i = 0; i < mh; ++i, s += srcStep) {
            keys[i] = K::key(ld<T>(s));
            h.add(keys[i]);
          }
          st<T>(dstRow + x * es, K::value(h.median(keys, mh, rank, cand, &nCand)));
          h.release_fine(cand, nCand);
          for (int i = 0; i < mh; ++i) h.remove(keys[i]);
        }
    }
    return;
  }

  const int32_t rank = int32_t(area / 2 + 1);
  for (int c = 0; c < channels; ++c) {
    const uint8_t* srcRow = src0 + c * sizeof(T);
    uint8_t* dstRow = dst0 + c * sizeof(T);
    for (int y = 0; y < band.height; ++y, srcRow += srcStep, dstRow += dstStep) {
      h.clear();
      // Window keys by column: row i of column slot j at j * mh + i.
      for (int i = 0; i < mh; ++i) {
        const uint8_t* s = srcRow + int64_t(i) * srcStep;
        for (int j = 0; j < mw; ++j) keys[int64_t(j) * mh + i] = K::key(ld<T>(s + j * es));
      }
      for (int64_t i = 0; i < area; ++i) h.add(keys[i]);
      int64_t p = 0;  // slot of the leftmost window column
      const int64_t last = int64_t(band.width) - 1;
      for (int64_t x = 0; x < last; ++x) {
        st<T>(dstRow + x * es, K::value(h.median(keys, area, rank, cand, &nCand)));
        h.release_fine(cand, nCand);
        const uint8_t* s = srcRow + (x + mw) * es;
        for (int i = 0; i < mh; ++i, s += srcStep) {
          h.remove(keys[p + i]);
          keys[p + i] = K::key(ld<T>(s));
          h.add(keys[p + i]);
        }
        p += mh;
        if (p == area) p = 0;
      }
      // The row's last median leaves the fine counters set: the next row
      // starts from zero anyway.
      st<T>(dstRow + last * es, K::value(h.median(keys, area, rank, cand, &nCand)));
    }
  }
}

// 2 x area ints per slice; a count the allocator cannot take is reported as
// an allocation failure before anything is written.
template <class T, class Krn>
VxaStatus serial(Krn krn, const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, VxaiSize mask,
                 int nChannels, int skipLast) {
  const int64_t count = 2 * int64_t(mask.width) * mask.height;
  if (count > INT_MAX) return vxaStsMemAllocErr;
  Vxa32s* scratch = VXA_LEVEL_NAME(vxasMalloc_32s)(int(count));
  if (!scratch) return vxaStsMemAllocErr;
  krn(pSrc, srcStep, pDst, dstStep, roi, mask, nChannels, skipLast, scratch);
  VXA_LEVEL_NAME(vxasFree)(scratch);
  return vxaStsNoErr;
}

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)

// Above 20000 estimated element visits (a 32-bit estimate that only picks
// the path) the rows are split over threads: with T threads granted, the
// first height mod T threads take one row more than the others.
template <class T, class Krn>
VxaStatus driver(Krn krn, const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roi, VxaiSize mask,
                 int nChannels, int skipLast) {
  const uint32_t area = uint32_t(mask.width) * uint32_t(mask.height);
  const uint32_t estimate = uint32_t(roi.width) * area * (uint32_t(roi.height) * uint32_t(nChannels));
  int n = 1;
  if (int32_t(estimate) > 20000) n = std::min(roi.height, core::ownGetNumThreads());
  if (n <= 1) return serial<T>(krn, pSrc, srcStep, pDst, dstStep, roi, mask, nChannels, skipLast);
  const int64_t slice = 2 * int64_t(mask.width) * mask.height;
  if (slice * n > INT_MAX) return vxaStsMemAllocErr;
  Vxa32s* scratch = VXA_LEVEL_NAME(vxasMalloc_32s)(int(slice * n));
  if (!scratch) return vxaStsMemAllocErr;
  const int threads = std::min(core::ownGetNumThreads(), n);
  const uint8_t* src0 = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* dst0 = reinterpret_cast<uint8_t*>(pDst);
  for_team(threads, [&](int id, int team) {
    const int q = roi.height / team, rr = roi.height % team;
    const int rows = id < rr ? q + 1 : q;
    const int64_t y0 = id < rr ? int64_t(id) * (q + 1) : int64_t(id - rr) * q + int64_t(q + 1) * rr;
    if (rows < 1) return;
    krn(reinterpret_cast<const T*>(src0 + y0 * srcStep), srcStep, reinterpret_cast<T*>(dst0 + y0 * dstStep),
        dstStep, VxaiSize{roi.width, rows}, mask, nChannels, skipLast, scratch + slice * id);
  });
  VXA_LEVEL_NAME(vxasFree)(scratch);
  return vxaStsNoErr;
}
#endif

}  // namespace
}  // namespace median
VXA_NS_END

#define VXA_MEDIAN_NS vxa::VXA_PREFIX::median

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#define VXA_MEDIAN16(SUF, T)                                                                               \
  extern "C" void VXA_LEVEL_NAME(ownvxaiFilterMedianComKrn_##SUF)(                                        \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize bandSize, VxaiSize maskSize, int nChannels, \
      int skipLast, Vxa32s* pScratch) {                                                                   \
    VXA_MEDIAN_NS::kernel<T>(pSrc, srcStep, pDst, dstStep, bandSize, maskSize, nChannels, skipLast,        \
                             pScratch);                                                                   \
  }                                                                                                       \
  extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianCom_##SUF)(                                      \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, VxaiSize maskSize, int nChannels, \
      int skipLast) {                                                                                     \
    return VXA_MEDIAN_NS::driver<T>(&VXA_LEVEL_NAME(ownvxaiFilterMedianComKrn_##SUF), pSrc, srcStep, pDst, \
                                    dstStep, roiSize, maskSize, nChannels, skipLast);                     \
  }
VXA_MEDIAN16(16s, Vxa16s)
VXA_MEDIAN16(16u, Vxa16u)
#undef VXA_MEDIAN16
#elif VXA_LEVEL_IN(1, 0, 0, 0, 0)
// The SSE3 level runs the kernel procedure over the whole region, serially.
#define VXA_MEDIAN16(SUF, T)                                                                                \
  extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianCom_##SUF)(                                       \
      const T* pSrc, int srcStep, T* pDst, int dstStep, VxaiSize roiSize, VxaiSize maskSize, int nChannels,  \
      int skipLast) {                                                                                      \
    return VXA_MEDIAN_NS::serial<T>(&VXA_MEDIAN_NS::kernel<T>, pSrc, srcStep, pDst, dstStep, roiSize,     \
                                    maskSize, nChannels, skipLast);                                        \
  }
VXA_MEDIAN16(16s, Vxa16s)
VXA_MEDIAN16(16u, Vxa16u)
#undef VXA_MEDIAN16
#endif
