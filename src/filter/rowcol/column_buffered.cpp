// Buffered float column kernels (one channel, and four channels with the
// destination alpha kept), every level.
//
// Each tap is broadcast once per call into an aligned scratch vector. Every
// row is cut by its own source address into a head (up to the next 16-byte
// boundary), a body of 16-float blocks and a tail. The body sums window rows
// 0 to 2 first, then two window rows at a time onto the partial sum. The head
// and tail go through the edge block, which adds one product at a time from
// the top window row. From five taps on, body and edge floats can therefore
// differ in the last bit.
//
// For four-channel pixels the alpha float of every body vector sits in lane
// 3 - head; the scratch holds four sections whose vectors carry +0.0 in one
// lane, and the body takes the section of its row's alpha lane. Body stores
// put the alpha float back with exactly the bits it had; the edge block never
// stores an alpha float.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/checks.h"
#include "common/level.h"
#include "common/loads.h"
#include "vxakit/filter_rowcol.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace rowcol {
namespace {

inline const float* window_row(const float* s, int j, int srcStep) {
  return row_ptr(s, j, srcStep);
}

// Head length of a row starting at s: floats up to the next 16-byte boundary.
inline int64_t head_floats(const float* s) {
  const unsigned mis = unsigned(reinterpret_cast<uintptr_t>(s) & 15);
  return mis ? (16 - mis) / 4 : 0;
}

// The body over [0, len) floats of the row (len a multiple of 16), in blocks
// of 16 floats: window rows 0 to 2 first, (p0 + p1) + p2; then two window
// rows at a time, (pj + pj+1) + d; then the last row alone, p + d, when kh - 3
// is odd. The partial sums of a block stay in registers between the groups,
// which gives the floats a pass-by-pass walk through the destination gives,
// with one destination write a block. taps points at the scratch vectors of
// the section in use; keep (when KeepAlpha) has every lane set but alpha's.
template <bool KeepAlpha>
void column_body(const float* s, int srcStep, float* d, int64_t len, const float* taps, int kh,
                 __m128 keep) {
  for (int64_t f = 0; f < len; f += 16) {
    __m128 acc[4];
    {
      const __m128 t0 = _mm_load_ps(taps), t1 = _mm_load_ps(taps + 4), t2 = _mm_load_ps(taps + 8);
      const float* r0 = s + f;
      const float* r1 = window_row(s, 1, srcStep) + f;
      const float* r2 = window_row(s, 2, srcStep) + f;
      for (int v = 0; v < 4; ++v) {
        const __m128 p0 = _mm_mul_ps(loadu_ps(r0 + 4 * v), t0);
        const __m128 p1 = _mm_mul_ps(loadu_ps(r1 + 4 * v), t1);
        const __m128 p2 = _mm_mul_ps(loadu_ps(r2 + 4 * v), t2);
        acc[v] = _mm_add_ps(_mm_add_ps(p0, p1), p2);
      }
    }
    int j = 3;
    for (; j + 1 < kh; j += 2) {
      const __m128 ta = _mm_load_ps(taps + 4 * j), tb = _mm_load_ps(taps + 4 * (j + 1));
      const float* ra = window_row(s, j, srcStep) + f;
      const float* rb = window_row(s, j + 1, srcStep) + f;
      for (int v = 0; v < 4; ++v) {
        const __m128 pa = _mm_mul_ps(loadu_ps(ra + 4 * v), ta);
        const __m128 pb = _mm_mul_ps(loadu_ps(rb + 4 * v), tb);
        acc[v] = _mm_add_ps(_mm_add_ps(pa, pb), acc[v]);
      }
    }
    if (j < kh) {
      const __m128 ta = _mm_load_ps(taps + 4 * j);
      const float* ra = window_row(s, j, srcStep) + f;
      for (int v = 0; v < 4; ++v)
        acc[v] = _mm_add_ps(_mm_mul_ps(loadu_ps(ra + 4 * v), ta), acc[v]);
    }
    for (int v = 0; v < 4; ++v) {
      __m128 r = acc[v];
      // The alpha float goes back with exactly the bits it had.
      if constexpr (KeepAlpha)
        r = _mm_or_ps(_mm_and_ps(keep, r), _mm_andnot_ps(keep, loadu_ps(d + f + 4 * v)));
      _mm_storeu_ps(d + f + 4 * v, r);
    }
  }
}

// One-channel edge block: groups of four while four remain, then single
// floats from +0.0; one product at a time from the top window row.
void owniFilterColumn_32f_C1R_Edge(const float* s, int srcStep, float* d, int64_t count,
                                   const float* taps, int kh) {
  int64_t f = 0;
  for (; f + 4 <= count; f += 4) {
    __m128 acc = _mm_mul_ps(loadu_ps(s + f), _mm_load_ps(taps));
    for (int j = 1; j < kh; ++j)
      acc = _mm_add_ps(
          acc, _mm_mul_ps(loadu_ps(window_row(s, j, srcStep) + f), _mm_load_ps(taps + 4 * j)));
    _mm_storeu_ps(d + f, acc);
  }
  for (; f < count; ++f) {
    float acc = 0.0f;
    for (int j = 0; j < kh; ++j) acc = acc + ld<float>(window_row(s, j, srcStep) + f) * taps[4 * j];
    st<float>(d + f, acc);
  }
}

// Four-channel edge block: one float at a time; `channel` is the channel of
// the first float and advances with every float; alpha floats are skipped.
void owniFilterColumn_32f_AC4R_Edge(const float* s, int srcStep, float* d, int64_t count,
                                    const float* taps, int kh, int64_t channel) {
  for (int64_t f = 0; f < count; ++f) {
    if (((channel + f) & 3) == 3) continue;
    float acc = 0.0f;
    for (int j = 0; j < kh; ++j) acc = acc + ld<float>(window_row(s, j, srcStep) + f) * taps[4 * j];
    st<float>(d + f, acc);
  }
}

int column_c1(const float* src, int srcStep, float* dst, int dstStep, int width, int height,
              const float* last, int kh, float* work) {
  if (kh < 3) return 0;
  for (int j = 0; j < kh; ++j) _mm_store_ps(work + 4 * j, _mm_set1_ps(ld<float>(last - j)));
  const int64_t n = width;
  for (int y = 0; y < height; ++y) {
    const float* s = row_ptr(src, y, srcStep);
    float* d = row_ptr(dst, y, dstStep);
    if (reinterpret_cast<uintptr_t>(s) & 3) return 0;
    int64_t head = head_floats(s);
    if (head > n) head = n;
    const int64_t body = (n - head) & ~int64_t(15);
    owniFilterColumn_32f_C1R_Edge(s, srcStep, d, head, work, kh);
    column_body<false>(s + head, srcStep, d + head, body, work, kh, __m128());
    owniFilterColumn_32f_C1R_Edge(s + head + body, srcStep, d + head + body, n - head - body, work,
                                  kh);
  }
  return 1;
}

int column_ac4(const float* src, int srcStep, float* dst, int dstStep, int width, int height,
               const float* last, int kh, float* work) {
  if (kh < 3) return 0;
  // Section sec: tap j in every lane but sec, +0.0 in lane sec.
  for (int sec = 0; sec < 4; ++sec)
    for (int j = 0; j < kh; ++j)
      for (int lane = 0; lane < 4; ++lane)
        work[int64_t(4) * kh * sec + 4 * j + lane] = lane == sec ? 0.0f : ld<float>(last - j);
  const int64_t n = int64_t(4) * width;
  for (int y = 0; y < height; ++y) {
    const float* s = row_ptr(src, y, srcStep);
    float* d = row_ptr(dst, y, dstStep);
    if (reinterpret_cast<uintptr_t>(s) & 3) return 0;
    int64_t head = head_floats(s);
    if (head > n) head = n;
    const int64_t body = (n - head) & ~int64_t(15);
    const int sec = int(3 - head);
    alignas(16) int32_t keepBits[4] = {-1, -1, -1, -1};
    keepBits[sec] = 0;
    const __m128 keep = _mm_load_ps(reinterpret_cast<const float*>(keepBits));
    // The edge block reads lane 0 of its tap vectors: section 3 has the taps there.
    const float* edgeTaps = work + int64_t(4) * kh * 3;
    owniFilterColumn_32f_AC4R_Edge(s, srcStep, d, head, edgeTaps, kh, 0);
    column_body<true>(s + head, srcStep, d + head, body, work + int64_t(4) * kh * sec, kh, keep);
    owniFilterColumn_32f_AC4R_Edge(s + head + body, srcStep, d + head + body, n - head - body,
                                   edgeTaps, kh, head + body);
  }
  return 1;
}

}  // namespace
}  // namespace rowcol
VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(owniFilterColumn_32f_C1R)(const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst,
                                             int dstStep, int width, int rows,
                                             const Vxa32f* pKernelEnd, int kernelSize,
                                             Vxa32f* pWork) {
  return vxa::VXA_PREFIX::rowcol::column_c1(pOrigin, srcStep, pDst, dstStep, width, rows,
                                            pKernelEnd, kernelSize, pWork);
}

int VXA_LEVEL_NAME(owniFilterColumn_32f_AC4R)(const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst,
                                              int dstStep, int width, int rows,
                                              const Vxa32f* pKernelEnd, int kernelSize,
                                              Vxa32f* pWork) {
  return vxa::VXA_PREFIX::rowcol::column_ac4(pOrigin, srcStep, pDst, dstStep, width, rows,
                                             pKernelEnd, kernelSize, pWork);
}

}  // extern "C"

#endif
