// Buffered method of the double convolution (SSSE3 and SSE4.1 levels).
//
// The band worker lays out in its buffer slice two reversed, zero-extended
// copies of the kernel (rows of P = (kw + 2) & ~1 doubles; the second shifted
// right by one element) and a table of pair offsets. The block routine then
// computes four pixels x..x+3 from 16-byte pairs of source doubles: with u the
// pair at window positions 2p, 2p + 1 of pixel x and v the next pair,
//   acc0 += u * copy1, acc1 += v * copy1, acc2 += u * copy2, acc3 += v * copy2
// over the pairs of every window row, and pixels x, x + 1, x + 2, x + 3 are
// the low + high sums of acc0, acc2, acc1, acc3: each pixel the sum of its
// even-position and its odd-position partial sums.
//
// A lane whose coefficient is one of the padding zeros would multiply a
// source element outside that pixel's window; its product is replaced by +0
// (which leaves every running sum unchanged), so that a pixel depends only on
// its own window and an infinity next to it does not turn it into NaN.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 1, 0, 1, 0)
#include <pmmintrin.h>

#include <cstring>

#include "common/access.h"
#include "common/checks.h"
#include "filter/filter64f_direct.h"
#include "filter/filter64f_methods.h"
#include "vxakit/filter64f.h"

VXA_NS_BEGIN
namespace filter64f {
namespace {

struct Copies {
  const Vxa64f* c1;  // copy 1, kh rows of P
  const Vxa64f* c2;  // copy 2
  const int32_t* offsets;
  int P, Q, kw, kh;
  bool evenKw;
};

// Keeps the high lane (the low lane is a padding coefficient).
inline __m128d keep_hi(__m128d v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set_epi32(-1, -1, 0, 0))); }
// Keeps the low lane.
inline __m128d keep_lo(__m128d v) { return _mm_and_pd(v, _mm_castsi128_pd(_mm_set_epi32(0, 0, -1, -1))); }

// NB blocks of four pixels side by side (pixels x .. x + 4 * NB - 1); every
// block keeps the arithmetic of a lone block.
template <int NB>
inline void blocks(const Copies& k, const uint8_t* s, Vxa64f* d) {
  __m128d acc[NB][4];
  for (int b = 0; b < NB; ++b)
    for (int i = 0; i < 4; ++i) acc[b][i] = _mm_setzero_pd();
  const int Q = k.Q;
  for (int r = 0; r < k.kh; ++r) {
    const Vxa64f* sr = reinterpret_cast<const Vxa64f*>(s + k.offsets[int64_t(r) * Q]);
    const Vxa64f* k1r = k.c1 + int64_t(r) * k.P;
    const Vxa64f* k2r = k.c2 + int64_t(r) * k.P;
    for (int p = 0; p < Q; ++p) {
      const __m128d k1 = _mm_load_pd(k1r + 2 * p), k2 = _mm_load_pd(k2r + 2 * p);
      for (int b = 0; b < NB; ++b) {
        const __m128d u = _mm_loadu_pd(sr + 4 * b + 2 * p);
        const __m128d v = _mm_loadu_pd(sr + 4 * b + 2 * p + 2);
        __m128d t0 = _mm_mul_pd(u, k1), t1 = _mm_mul_pd(v, k1);
        __m128d t2 = _mm_mul_pd(u, k2), t3 = _mm_mul_pd(v, k2);
        if (p == 0) t2 = keep_hi(t2), t3 = keep_hi(t3);
        if (p == Q - 1) {
          if (k.evenKw) {
            // copy 1 ends in a pair of zeros, copy 2 in one.
            t2 = keep_lo(t2), t3 = keep_lo(t3);
            acc[b][2] = _mm_add_pd(acc[b][2], t2);
            acc[b][3] = _mm_add_pd(acc[b][3], t3);
            continue;
          }
          t0 = keep_lo(t0), t1 = keep_lo(t1);
        }
        acc[b][0] = _mm_add_pd(acc[b][0], t0);
        acc[b][1] = _mm_add_pd(acc[b][1], t1);
        acc[b][2] = _mm_add_pd(acc[b][2], t2);
        acc[b][3] = _mm_add_pd(acc[b][3], t3);
      }
    }
  }
  for (int b = 0; b < NB; ++b) {
    _mm_storeu_pd(d + 4 * b, _mm_hadd_pd(acc[b][0], acc[b][2]));
    _mm_storeu_pd(d + 4 * b + 2, _mm_hadd_pd(acc[b][1], acc[b][3]));
  }
}

// One pixel: one running sum over the window rows from the top, each row
// from the left, with the copy-1 coefficients.
inline void single(const Copies& k, const uint8_t* s, Vxa64f* d) {
  Vxa64f sum = 0.0;
  for (int r = 0; r < k.kh; ++r) {
    const uint8_t* sr = s + k.offsets[int64_t(r) * k.Q];
    const Vxa64f* k1r = k.c1 + int64_t(r) * k.P;
    for (int c = 0; c < k.kw; ++c) sum = sum + ld<Vxa64f>(sr + 8 * c) * k1r[c];
  }
  st<Vxa64f>(d, sum);
}

// One pixel of a 3 x 3 kernel: per row the lane pair
// (w0 * k0 + w2 * k2, w1 * k1), rows combined as (row 0 + row 1) + row 2,
// then low + high.
inline void single3x3(const Copies& k, const uint8_t* s, Vxa64f* d) {
  Vxa64f lo[3], hi[3];
  for (int r = 0; r < 3; ++r) {
    const uint8_t* sr = s + k.offsets[r * k.Q];
    const Vxa64f* k1r = k.c1 + r * k.P;
    lo[r] = ld<Vxa64f>(sr) * k1r[0] + ld<Vxa64f>(sr + 16) * k1r[2];
    hi[r] = ld<Vxa64f>(sr + 8) * k1r[1];
  }
  const Vxa64f l = (lo[0] + lo[1]) + lo[2], h = (hi[0] + hi[1]) + hi[2];
  st<Vxa64f>(d, l + h);
}

void row(const Copies& k, const uint8_t* s, Vxa64f* d, int width) {
  const bool k3x3 = k.kw == 3 && k.kh == 3;
  const auto one = [&](int x) {
    if (k3x3) single3x3(k, s + 8 * int64_t(x), d + x);
    else single(k, s + 8 * int64_t(x), d + x);
  };
  const uintptr_t da = reinterpret_cast<uintptr_t>(d);
  int x = 0, blockEnd;  // blocks cover [x, blockEnd)
  if (da % 8 != 0) {
    // 3 x 3 rows at such addresses: width rounded down to whole blocks.
    blockEnd = k3x3 ? width & ~3 : width - 1 - (width - 1) % 4;
  } else {
    if (da % 16 == 8) one(x++);
    // Blocks as long as more than four pixels remain.
    blockEnd = x + (width - x - 1) / 4 * 4;
  }
  for (; x + 8 <= blockEnd; x += 8) blocks<2>(k, s + 8 * int64_t(x), d + x);
  for (; x < blockEnd; x += 4) blocks<1>(k, s + 8 * int64_t(x), d + x);
  for (; x < width; ++x) one(x);
}

}  // namespace

bool takes_buffered(int width, int srcStep, int kw, int kh) {
  if (kw < 3 || width < 16) return false;
  const int64_t last = (int64_t(kh) - 1) * srcStep + 16 * (copy_row(kw) / 2 - 1);
  return last <= INT32_MAX;
}

void buffered_band(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width,
                   int rows, const Vxa64f* pKernel, int kw, int kh, Vxa8u* pSlice) {
  if (rows < 1) return;
  if (!takes_buffered(width, srcStep, kw, kh)) {
    direct(pWin, srcStep, pDst, dstStep, width, rows, pKernel, kw, kh);
    return;
  }
  const int64_t P = copy_row(kw);
  const uintptr_t a = (reinterpret_cast<uintptr_t>(pSlice) + 15) & ~uintptr_t(15);
  Vxa64f* c1 = reinterpret_cast<Vxa64f*>(pSlice + (a - reinterpret_cast<uintptr_t>(pSlice)));
  Vxa64f* c2 = c1 + kh * P;
  std::memset(c1, 0, size_t(2 * kh * P) * sizeof(Vxa64f));
  for (int r = 0; r < kh; ++r)
    for (int c = 0; c < kw; ++c) {
      const Vxa64f v = ld<Vxa64f>(coef_of(pKernel, kw, kh, r, c));
      c1[r * P + c] = v;
      c2[r * P + c + 1] = v;
    }
  VXA_LEVEL_NAME(ownFilter_64f_C1R)(pWin, srcStep, pDst, dstStep, width, rows, c1, kw, kh,
                                    reinterpret_cast<int*>(c2 + kh * P));
}

}  // namespace filter64f
VXA_NS_END

extern "C" void VXA_LEVEL_NAME(ownFilter_64f_C1R)(const Vxa64f* pWin, int srcStep, Vxa64f* pDst,
                                                  int dstStep, int width, int rows,
                                                  const Vxa64f* pCopies, int kw, int kh,
                                                  int* pOffsets) {
  using namespace vxa::VXA_PREFIX;
  using namespace vxa::VXA_PREFIX::filter64f;
  const int P = int(copy_row(kw)), Q = P / 2;
  for (int r = 0; r < kh; ++r)
    for (int p = 0; p < Q; ++p) pOffsets[int64_t(r) * Q + p] = int32_t(int64_t(r) * srcStep + 16 * p);
  const Copies k{pCopies, pCopies + int64_t(kh) * P, pOffsets, P, Q, kw, kh, kw % 2 == 0};
  for (int y = 0; y < rows; ++y)
    row(k, reinterpret_cast<const uint8_t*>(row_ptr(pWin, y, srcStep)), row_ptr(pDst, y, dstStep),
        width);
}

#endif
