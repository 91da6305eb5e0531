// Column-block method of the double convolution (AVX level).
//
// The kernel's columns are cut into blocks of up to five; one small kernel
// per block width runs over whole destination rows, the destination row being
// the accumulator: the first block of window row 0 is stored, every further
// block is added. A pixel's sum is therefore formed as the first-pass blocks
// of window rows 0 to kh - 1, then the tail blocks of rows 0 to kh - 1.
// Within a block the products are summed from the left and the block sum is
// then added to the destination value, in the same order in the 4-, 2- and
// 1-pixel parts of a row.
#include "common/level.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
#include <immintrin.h>

#include "common/access.h"
#include "common/checks.h"
#include "filter/conv64f/methods.h"

VXA_NS_BEGIN
namespace filter64f {
namespace {

// One pass of a B-column block over a destination row: s is the block's first
// window column for pixel 0, kb the coefficient of that column (the
// coefficient of block column i is kb[-i]).
template <int B, bool kStore>
void block_pass(const Vxa64f* s, Vxa64f* d, int width, const Vxa64f* kb) {
  __m256d k[B];
  // The kernel may sit at any address: scalar loads, then broadcast.
  for (int i = 0; i < B; ++i) k[i] = _mm256_set1_pd(ld<Vxa64f>(kb - i));
  int x = 0;
  for (; x + 4 <= width; x += 4) {
    __m256d sum = _mm256_mul_pd(_mm256_loadu_pd(s + x), k[0]);
    for (int i = 1; i < B; ++i) sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_loadu_pd(s + x + i), k[i]));
    if (!kStore) sum = _mm256_add_pd(_mm256_loadu_pd(d + x), sum);
    _mm256_storeu_pd(d + x, sum);
  }
  if (x + 2 <= width) {
    __m128d sum = _mm_mul_pd(_mm_loadu_pd(s + x), _mm256_castpd256_pd128(k[0]));
    for (int i = 1; i < B; ++i)
      sum = _mm_add_pd(sum, _mm_mul_pd(_mm_loadu_pd(s + x + i), _mm256_castpd256_pd128(k[i])));
    if (!kStore) sum = _mm_add_pd(_mm_loadu_pd(d + x), sum);
    _mm_storeu_pd(d + x, sum);
    x += 2;
  }
  if (x < width) {
    Vxa64f sum = ld<Vxa64f>(s + x) * ld<Vxa64f>(kb);
    for (int i = 1; i < B; ++i) sum = sum + ld<Vxa64f>(s + x + i) * ld<Vxa64f>(kb - i);
    if (!kStore) sum = ld<Vxa64f>(d + x) + sum;
    st<Vxa64f>(d + x, sum);
  }
}

// Blocks of B columns over window columns [c0, c0 + cols) of every window
// row; with kFirst the very first block (window row 0, column 0) is stored.
template <int B, bool kFirst>
void block_rows(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width, int rows,
                const Vxa64f* pKernel, int c0, int cols, int kh, int kw) {
  for (int y = 0; y < rows; ++y) {
    Vxa64f* d = row_ptr(pDst, y, dstStep);
    for (int r = 0; r < kh; ++r) {
      const Vxa64f* sr = row_ptr(pWin, int64_t(y) + r, srcStep);
      for (int c = c0; c < c0 + cols; c += B) {
        const Vxa64f* kb = coef_of(pKernel, kw, kh, r, c);
        if (kFirst && r == 0 && c == c0) block_pass<B, true>(sr + c, d, width, kb);
        else block_pass<B, false>(sr + c, d, width, kb);
      }
    }
  }
}

using BlockKernel = void (*)(const Vxa64f*, int, Vxa64f*, int, int, int, const Vxa64f*, int, int,
                             int);

// First-pass kernels: window columns 0..cols-1 in blocks of their width (the
// single-column kernel adds every product but the first singly).
void ownFilterSet1_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<1, true>(w, ss, d, ds, width, rows, k, 0, cols, kh, kw);
}
void ownFilterSet3_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<3, true>(w, ss, d, ds, width, rows, k, 0, cols, kh, kw);
}
void ownFilterSet4_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<4, true>(w, ss, d, ds, width, rows, k, 0, cols, kh, kw);
}
void ownFilterSet5_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<5, true>(w, ss, d, ds, width, rows, k, 0, cols, kh, kw);
}
// Second-pass kernels: the last cols window columns of every row, added.
void ownFilterAdd3_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<3, false>(w, ss, d, ds, width, rows, k, kw - cols, cols, kh, kw);
}
void ownFilterAdd5_64f_C1R(const Vxa64f* w, int ss, Vxa64f* d, int ds, int width, int rows,
                           const Vxa64f* k, int cols, int kh, int kw) {
  block_rows<5, false>(w, ss, d, ds, width, rows, k, kw - cols, cols, kh, kw);
}

// Indexed by block width 1 to 5 (entry 0 repeats entry 1).
const BlockKernel ownFilterSetTab_64f_C1R[6] = {
    &ownFilterSet1_64f_C1R, &ownFilterSet1_64f_C1R, &ownFilterSet1_64f_C1R,
    &ownFilterSet3_64f_C1R, &ownFilterSet4_64f_C1R, &ownFilterSet5_64f_C1R};
// Tails of 3 and 6 columns (blocks of 3), and of 5 columns.
const BlockKernel ownFilterAddTab_64f_C1R[2] = {&ownFilterAdd3_64f_C1R, &ownFilterAdd5_64f_C1R};

}  // namespace

void column_blocks(const Vxa64f* pWin, int srcStep, Vxa64f* pDst, int dstStep, int width,
                   int rows, const Vxa64f* pKernel, int kw, int kh) {
  if (rows < 1) return;
  // Every kernel row: blocks of 4 and a tail of 3, 5 or 6 columns, or, up to
  // 6 columns, one first-pass kernel alone.
  BlockKernel first = nullptr, second = nullptr;
  int firstCols = kw, secondCols = 0;
  const int q = kw / 4;
  if (kw <= 5) {
    first = ownFilterSetTab_64f_C1R[kw];
  } else if (kw == 6) {
    first = ownFilterSetTab_64f_C1R[3];
  } else {
    first = ownFilterSetTab_64f_C1R[4];
    switch (kw % 4) {
      case 0: break;
      case 1: firstCols = 4 * (q - 1), second = ownFilterAddTab_64f_C1R[1], secondCols = 5; break;
      case 2: firstCols = 4 * (q - 1), second = ownFilterAddTab_64f_C1R[0], secondCols = 6; break;
      default: firstCols = 4 * q, second = ownFilterAddTab_64f_C1R[0], secondCols = 3; break;
    }
  }
  first(pWin, srcStep, pDst, dstStep, width, rows, pKernel, firstCols, kh, kw);
  if (second) second(pWin, srcStep, pDst, dstStep, width, rows, pKernel, secondCols, kh, kw);
}

}  // namespace filter64f
VXA_NS_END

#endif
