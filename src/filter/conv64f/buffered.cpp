// Buffered method of the double convolution (SSSE3 and SSE4.1 levels).
//
// The band worker lays out in its buffer slice two reversed, zero-extended
// copies of the kernel (rows of P = (kw + 2) & ~1 doubles; the second shifted
// right by one element) and a table of pair offsets, and calls the block
// routine. A row is computed in blocks of four pixels and single pixels (the
// first one when the destination row is 8 bytes past a 16-byte boundary, the
// last one to four). A block pixel is the sum of two partial sums, one over
// the even window positions and one over the odd ones, each accumulated over
// the window rows from the top and the pairs from the left; a single pixel is
// one running sum over the window from the top-left (3 x 3 kernels: per row
// (w0*k0 + w2*k2, w1*k1), rows added top-down, then the two lanes).
//
// The partial sums are accumulated in the lanes of pixel-parallel vectors,
// which gives every pixel exactly its block arithmetic without the padding
// products: a pixel depends only on its own window, and an infinity next to
// it cannot turn it into NaN through a zero coefficient.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 1, 0, 1, 0)
#include <pmmintrin.h>

#include <cstring>

#include "common/access.h"
#include "common/checks.h"
#include "filter/conv64f/direct.h"
#include "filter/conv64f/methods.h"
#include "vxakit/filter64f.h"

VXA_NS_BEGIN
namespace filter64f {
namespace {

struct Copies {
  const Vxa64f* c1;  // copy 1, kh rows of P (the coefficients of the window elements)
  const int32_t* offsets;
  int P, Q, kw, kh;
};

// Block pixels: NV vectors of two adjacent pixels. Every pixel's even- and
// odd-position partial sums are accumulated in its own lanes in the block
// order (window rows from the top, pairs from the left), so the pixel gets
// the bits of the block arithmetic; coefficients are taken only where the
// window has elements, none of the padding zeros.
template <int NV, int kKw>
inline void block_pixels(const Copies& k, const uint8_t* s, Vxa64f* d) {
  const int kw = kKw ? kKw : k.kw;
  __m128d even[NV], odd[NV];
  for (int i = 0; i < NV; ++i) even[i] = odd[i] = _mm_setzero_pd();
  for (int r = 0; r < k.kh; ++r) {
    const Vxa64f* sr = reinterpret_cast<const Vxa64f*>(s + k.offsets[int64_t(r) * k.Q]);
    const Vxa64f* k1r = k.c1 + int64_t(r) * k.P;
    for (int c = 0; c < kw; ++c) {
      const __m128d kc = _mm_loaddup_pd(k1r + c);
      for (int i = 0; i < NV; ++i) {
        const __m128d t = _mm_mul_pd(_mm_loadu_pd(sr + c + 2 * i), kc);
        if (c % 2 == 0) even[i] = _mm_add_pd(even[i], t);
        else odd[i] = _mm_add_pd(odd[i], t);
      }
    }
  }
  for (int i = 0; i < NV; ++i) _mm_storeu_pd(d + 2 * i, _mm_add_pd(even[i], odd[i]));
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

template <int kKw>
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
  for (; x + 8 <= blockEnd; x += 8) block_pixels<4, kKw>(k, s + 8 * int64_t(x), d + x);
  for (; x < blockEnd; x += 4) block_pixels<2, kKw>(k, s + 8 * int64_t(x), d + x);
  for (; x < width; ++x) one(x);
}

using RowFn = void (*)(const Copies&, const uint8_t*, Vxa64f*, int);

// The row function for a kernel width: kernels up to 9 columns unrolled.
RowFn row_for(int kw) {
  switch (kw) {
    case 3: return &row<3>;
    case 4: return &row<4>;
    case 5: return &row<5>;
    case 6: return &row<6>;
    case 7: return &row<7>;
    case 8: return &row<8>;
    case 9: return &row<9>;
    default: return &row<0>;
  }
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
  const Copies k{pCopies, pOffsets, P, Q, kw, kh};
  const RowFn row = row_for(kw);
  for (int y = 0; y < rows; ++y)
    row(k, reinterpret_cast<const uint8_t*>(row_ptr(pWin, y, srcStep)), row_ptr(pDst, y, dstStep),
        width);
}

#endif
