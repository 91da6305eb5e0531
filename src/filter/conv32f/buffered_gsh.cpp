// The AVX one-channel buffered routine. Kernels 3 and 5 columns wide run an
// 8-lane method whose blocks of 16 (and 8) floats pair their products within
// a window row; every other width takes the common 4-lane method.
//
// Orders per window row j (p(j, i) the product of tap i):
//   kw 3, blocks of 16 and 8:   s = (s + p0) + (p1 + p2)
//   kw 5, floats 0-7 of 16:     s = ((s + (p2 + p3)) + (p0 + p1)) + p4
//   kw 5, floats 8-15 of 16:    s = ((s + (p0 + p1)) + (p2 + p3)) + p4
// and s = s + p0, s = s + p1, ... in the spans and the masked tail. Which
// floats a block takes follows from each row's start address, so a band's
// results do not depend on how the region was split into bands.
#include "common/level.h"

#if VXA_LEVEL_ID == 4

#include <immintrin.h>

#include <cstdint>

#include "filter/conv32f/buffered.h"
#include "filter/conv32f/ops.h"
#include "vxakit/filter32f.h"

VXA_NS_BEGIN
namespace f32f {
namespace {

// The 8-lane rows: spans (Span8) come from the common row over 8-lane entries.
template <int KW>
struct GshRow : Row<Layout::C1, KW, 8> {
  __m256 coef(int64_t e) const { return _mm256_loadu_ps(this->entry(e)); }

  // G groups of 8 floats of 3-column blocks from x (a 16-float block is two
  // groups, an 8-float block one), side by side.
  template <int G>
  void groups_k3(int64_t x) const {
    const u8* r = this->win + 4 * x;
    __m256 s[G];
    for (int g = 0; g < G; ++g) s[g] = _mm256_setzero_ps();
    for (int j = 0; j < this->kh; ++j, r += this->pitchS) {
      const __m256 c0 = coef(3 * j), c1 = coef(3 * j + 1), c2 = coef(3 * j + 2);
      for (int g = 0; g < G; ++g) {
        const u8* q = r + 32 * g;
        s[g] = _mm256_add_ps(_mm256_add_ps(s[g], _mm256_mul_ps(ld8(q), c0)),
                             _mm256_add_ps(_mm256_mul_ps(ld8(q + 4), c1), _mm256_mul_ps(ld8(q + 8), c2)));
      }
    }
    for (int g = 0; g < G; ++g) st8(this->dst + 4 * x + 32 * g, s[g]);
  }

  // The last n (0 to 7) floats of a 3-column row: lanes n and above are
  // neither read nor written.
  void mask_tail_k3(int64_t x, int n) const {
    if (n <= 0) return;
    alignas(32) static const int32_t kLanes[16] = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0};
    const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kLanes + 8 - n));
    const u8* r = this->win + 4 * x;
    __m256 s = _mm256_setzero_ps();
    for (int j = 0; j < this->kh; ++j, r += this->pitchS)
      for (int i = 0; i < 3; ++i) {
        const __m256 v = _mm256_maskload_ps(reinterpret_cast<const float*>(r + 4 * i), m);
        s = _mm256_add_ps(s, _mm256_mul_ps(v, coef(3 * j + i)));
      }
    _mm256_maskstore_ps(reinterpret_cast<float*>(this->dst + 4 * x), m, s);
  }

  // G groups of 8 floats of 5-column 16-float blocks from x (G even): the
  // first half of each block in one pairing, the second in the other.
  template <int G>
  void groups_k5(int64_t x) const {
    const u8* r = this->win + 4 * x;
    __m256 s[G];
    for (int g = 0; g < G; ++g) s[g] = _mm256_setzero_ps();
    for (int j = 0; j < this->kh; ++j, r += this->pitchS) {
      const __m256 c0 = coef(5 * j), c1 = coef(5 * j + 1), c2 = coef(5 * j + 2), c3 = coef(5 * j + 3),
                   c4 = coef(5 * j + 4);
      for (int g = 0; g < G; ++g) {
        const u8* q = r + 32 * g;
        const __m256 p01 = _mm256_add_ps(_mm256_mul_ps(ld8(q), c0), _mm256_mul_ps(ld8(q + 4), c1));
        const __m256 p23 = _mm256_add_ps(_mm256_mul_ps(ld8(q + 8), c2), _mm256_mul_ps(ld8(q + 12), c3));
        const __m256 p4 = _mm256_mul_ps(ld8(q + 16), c4);
        s[g] = g % 2 == 0 ? _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(s[g], p23), p01), p4)
                          : _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(s[g], p01), p23), p4);
      }
    }
    for (int g = 0; g < G; ++g) st8(this->dst + 4 * x + 32 * g, s[g]);
  }
};

// The coefficients of a 3x3 kernel, held in registers across a band (loads
// from the scratch area could not move past the destination stores).
struct Coef9 {
  __m256 c[9];
  explicit Coef9(const float* buf) {
    for (int e = 0; e < 9; ++e) c[e] = _mm256_loadu_ps(buf + 8 * e);
  }
};

// One window row of a 3-column block: (s + p0) + (p1 + p2).
__attribute__((always_inline)) inline __m256 row_sum(__m256 s, __m256 v0, __m256 v1, __m256 v2, __m256 c0,
                                                     __m256 c1, __m256 c2) {
  return _mm256_add_ps(_mm256_add_ps(s, _mm256_mul_ps(v0, c0)),
                       _mm256_add_ps(_mm256_mul_ps(v1, c1), _mm256_mul_ps(v2, c2)));
}

// G groups of 8 floats of 3x3 blocks of one row at x.
template <int G>
__attribute__((always_inline)) inline void groups_33(const u8* win, int64_t ps, u8* dst, const Coef9& k,
                                                     int64_t x) {
  const u8* r = win + 4 * x;
  __m256 s[G];
  for (int g = 0; g < G; ++g) s[g] = _mm256_setzero_ps();
  for (int j = 0; j < 3; ++j, r += ps)
    for (int g = 0; g < G; ++g) {
      const u8* q = r + 32 * g;
      s[g] = row_sum(s[g], ld8(q), ld8(q + 4), ld8(q + 8), k.c[3 * j], k.c[3 * j + 1], k.c[3 * j + 2]);
    }
  for (int g = 0; g < G; ++g) st8(dst + 4 * x + 32 * g, s[g]);
}

// Where a row's 3-column blocks lie: from its head h (the floats before the
// window's first 16-byte boundary) to e, whole groups of 8; the floats
// outside take the common order.
struct BlockSpan {
  int64_t h, e;
  BlockSpan(uintptr_t r, int64_t W) {
    h = r % 16 != 0 ? 4 - int64_t(r % 16) / 4 : 0;
    if (h > W) h = W;
    e = h + (W - h) / 8 * 8;
  }
};

// The 3x3 band, row by row.
void band_33(const u8* win, int64_t ps, u8* dst, int64_t pd, int64_t W, int H, const float* buf) {
  const Coef9 k(buf);
  GshRow<3> row{{win, ps, dst, buf, 3, 3}};
  for (int y = 0; y < H; ++y, row.win += ps, row.dst += pd) {
    const BlockSpan a(addr(row.win), W);
    row.span(0, a.h);
    int64_t x = a.h;
    for (; x + 16 <= a.e; x += 16) {
      // (window row 2 and the destination row come from memory; rows 0
      // and 1 were read for the rows above)
      prefetch_ahead(row.win + 2 * ps + 4 * x);
      prefetch_ahead(row.dst + 4 * x);
      groups_33<2>(row.win, ps, row.dst, k, x);
    }
    if (x < a.e) groups_33<1>(row.win, ps, row.dst, k, x);
    row.mask_tail_k3(a.e, int(W - a.e));
  }
}

int gsh_k3(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiW, int roiH, int kh,
           const float* buf) {
  if ((srcStep & 3) != 0) return 0;
  const int64_t W = roiW, ps = pitch(srcStep), pd = pitch(dstStep);
  if (kh == 3 && roiH > 0) {
    // Every row start shares the first one's float alignment.
    if ((addr(pSrc) & 3) != 0) return 0;
    band_33(bytes(pSrc), ps, bytes(pDst), pd, W, roiH, buf);
    return 1;
  }
  GshRow<3> row{{bytes(pSrc), ps, bytes(pDst), buf, 3, kh}};
  for (int y = 0; y < roiH; ++y, row.win += ps, row.dst += pd) {
    const uintptr_t r = addr(row.win);
    if ((r & 3) != 0) return 0;
    int64_t h = r % 16 != 0 ? 4 - int64_t(r % 16) / 4 : 0;
    if (h > W) h = W;
    row.span(0, h);
    int64_t x = h;
    int64_t b = (W - h) / 16;
    for (; b >= 2; b -= 2, x += 32) row.groups_k3<4>(x);
    if (b > 0) {
      row.groups_k3<2>(x);
      x += 16;
    }
    if (W - x >= 8) {
      row.groups_k3<1>(x);
      x += 8;
    }
    row.mask_tail_k3(x, int(W - x));
  }
  return 1;
}

int gsh_k5(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiW, int roiH, int kh,
           const float* buf) {
  if (srcStep % 16 != 0) return 0;
  const int64_t W = roiW, ps = pitch(srcStep), pd = pitch(dstStep);
  GshRow<5> row{{bytes(pSrc), ps, bytes(pDst), buf, 5, kh}};
  for (int y = 0; y < roiH; ++y, row.win += ps, row.dst += pd) {
    const uintptr_t r = addr(row.win);
    if ((r & 3) != 0) return 0;
    int64_t h = r % 32 != 0 ? 8 - int64_t(r % 32) / 4 : 0;
    if (h > W) h = W;
    row.span(0, h);
    // The last full block of the row goes to the span with the floats after
    // it (16 to 31 floats); a row with fewer than 16 floats after its head
    // is spanned whole.
    const int64_t full = (W - h) / 16;
    int64_t x = h;
    int64_t b = full > 0 ? full - 1 : 0;
    for (; b >= 2; b -= 2, x += 32) row.groups_k5<4>(x);
    if (b > 0) {
      row.groups_k5<2>(x);
      x += 16;
    }
    row.span(x, W - x);
  }
  return 1;
}

}  // namespace
}  // namespace f32f
VXA_NS_END

extern "C" int VXA_LEVEL_NAME(owniFilter_32f_C1R_gsh)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                     int dstStep, int roiW, int roiH,
                                                     const Vxa32f* pKernelLast, int kw, int kh,
                                                     Vxa32f* pBuffer) {
  namespace f = vxa::VXA_PREFIX::f32f;
  if (kw != 3 && kw != 5)
    return f::buffered<f::Layout::C1>(pSrc, srcStep, pDst, dstStep, roiW, roiH, pKernelLast, kw, kh,
                                      pBuffer);
  f::fill_entries<8>(pBuffer, pKernelLast, int64_t(kw) * kh);
  const int done = kw == 3 ? f::gsh_k3(pSrc, srcStep, pDst, dstStep, roiW, roiH, kh, pBuffer)
                           : f::gsh_k5(pSrc, srcStep, pDst, dstStep, roiW, roiH, kh, pBuffer);
  f::leave_vector_state();
  return done;
}

#endif
