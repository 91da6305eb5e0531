// AVX column filter of float images: the n-row tap kernels (one channel, and
// four channels with the destination alpha kept), their tables, the 8-row
// block routine and the two drivers.
//
// Kernel Kn forms, for every float of a destination row, the single-precision
// sum of n window rows in the grouping of its table below and stores it
// (flag nonzero) or adds it to the destination value (flag 0). A kernel of 8
// rows or more runs in blocks of 8 rows, each summed in one fixed grouping;
// the first block is stored, later blocks are added, then the table kernel of
// the remaining rows adds its sum. Every lane of a row takes the same
// grouping, so the row is simply cut into 8-float vectors and a masked end.
// The four-channel forms compute the alpha lane too and drop it through a
// masked store: a destination alpha float is never written.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/level.h"
#include "filter/rowcol/kernels/avx_vectors.h"
#include "vxakit/filter_rowcol.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

VXA_NS_BEGIN
namespace rowcol {
namespace {

using ColumnKernel = void (*)(const float*, int, float*, int, VxaiSize, const float*, int, int);

template <int N>
inline V column_sum(const V* p) {
  if constexpr (N == 1) return p[0];
  else if constexpr (N == 2) return p[0] + p[1];
  else if constexpr (N == 3) return (p[0] + p[1]) + p[2];
  else {
    const V Q = (p[0] + p[1]) + (p[2] + p[3]);
    if constexpr (N == 4) return Q;
    else if constexpr (N == 5) return p[4] + Q;
    else if constexpr (N == 6) return (p[4] + p[5]) + Q;
    else if constexpr (N == 7) return (p[4] + p[5]) + (p[6] + Q);
    else return (p[4] + p[5]) + (p[6] + (p[7] + Q));  // the 8-row block
  }
}

// One vector of `lanes` floats at float x of destination row d: the N window
// rows start at s, sf floats apart.
template <int N, bool Alpha, bool Add>
inline void column_vector(const float* s, ptrdiff_t sf, float* d, int64_t x, int64_t lanes,
                          const __m256* c) {
  V p[N];
  V r;
  if (lanes == 8) {
    for (int j = 0; j < N; ++j) p[j] = {_mm256_mul_ps(_mm256_loadu_ps(s + sf * j + x), c[j])};
    r = column_sum<N>(p);
    if constexpr (Add) r = r + V{_mm256_loadu_ps(d + x)};
    if constexpr (Alpha) _mm256_maskstore_ps(d + x, colour_mask(), r.v);
    else _mm256_storeu_ps(d + x, r.v);
  } else {
    const __m256i m = lane_mask(lanes);
    for (int j = 0; j < N; ++j) p[j] = {_mm256_mul_ps(_mm256_maskload_ps(s + sf * j + x, m), c[j])};
    r = column_sum<N>(p);
    if constexpr (Add) r = r + V{_mm256_maskload_ps(d + x, m)};
    _mm256_maskstore_ps(d + x, Alpha ? and_mask(m, colour_mask()) : m, r.v);
  }
}

template <int N, bool Alpha, bool Add>
void column_rows(const float* s, int sf, float* d, int df, int64_t floats, int height,
                 const __m256* c) {
  for (int y = 0; y < height; ++y) {
    const float* sr = s + ptrdiff_t(sf) * y;
    float* dr = d + ptrdiff_t(df) * y;
    int64_t x = 0;
    for (; x + 8 <= floats; x += 8) column_vector<N, Alpha, Add>(sr, sf, dr, x, 8, c);
    if (x < floats) column_vector<N, Alpha, Add>(sr, sf, dr, x, floats - x, c);
  }
}

// Tap kernel Kn: window row j weighs kernel[-j].
template <int N, bool Alpha>
void tap_kernel(const float* src, int sf, float* dst, int df, VxaiSize roi, const float* kernel,
                int, int flag) {
  if (roi.height < 1 || roi.width < 1) return;
  __m256 c[N];
  for (int j = 0; j < N; ++j) c[j] = _mm256_broadcast_ss(kernel - j);
  const int64_t floats = int64_t(roi.width) * (Alpha ? 4 : 1);
  if (flag) column_rows<N, Alpha, false>(src, sf, dst, df, floats, roi.height, c);
  else column_rows<N, Alpha, true>(src, sf, dst, df, floats, roi.height, c);
}

// Entry 0 repeats entry 1; entry n applies n window rows.
template <bool Alpha>
constexpr ColumnKernel ownFilterColumn_32f_Tab[8] = {
    &tap_kernel<1, Alpha>, &tap_kernel<1, Alpha>, &tap_kernel<2, Alpha>, &tap_kernel<3, Alpha>,
    &tap_kernel<4, Alpha>, &tap_kernel<5, Alpha>, &tap_kernel<6, Alpha>, &tap_kernel<7, Alpha>};

// The 8-row blocks of a kernel of kh >= 8 rows: block 0 stored, each later
// block's sum added to the value the blocks before it left. The running
// value stays in a register between blocks, which gives the same floats as
// storing it after each block.
template <bool Alpha>
void ownFilterColumn_32f_Kgen(const float* src, int sf, float* dst, int df, VxaiSize roi,
                              const float* last, int kh) {
  if (roi.height < 1 || roi.width < 1) return;
  const int blocks = kh & ~7;
  const int64_t floats = int64_t(roi.width) * (Alpha ? 4 : 1);
  for (int y = 0; y < roi.height; ++y) {
    const float* sr = src + ptrdiff_t(sf) * y;
    float* dr = dst + ptrdiff_t(df) * y;
    for (int64_t x = 0; x < floats; x += 8) {
      const int64_t lanes = floats - x < 8 ? floats - x : 8;
      const __m256i m = lane_mask(lanes);
      V acc{};
      for (int b = 0; b < blocks; b += 8) {
        V p[8];
        for (int i = 0; i < 8; ++i) {
          const float* row = sr + ptrdiff_t(sf) * (b + i) + x;
          const __m256 v = lanes == 8 ? _mm256_loadu_ps(row) : _mm256_maskload_ps(row, m);
          p[i] = {_mm256_mul_ps(v, _mm256_broadcast_ss(last - b - i))};
        }
        const V S = column_sum<8>(p);
        acc = b == 0 ? S : S + acc;
      }
      if (!Alpha && lanes == 8) _mm256_storeu_ps(dr + x, acc.v);
      else _mm256_maskstore_ps(dr + x, Alpha ? and_mask(m, colour_mask()) : m, acc.v);
    }
  }
}

template <bool Alpha>
VxaStatus column_drive(const float* origin, int srcStep, VxaiSize roi, const float* last, int kh,
                       float* dst, int dstStep) {
  const int sf = srcStep >> 2, df = dstStep >> 2;
  if (kh < 8) {
    ownFilterColumn_32f_Tab<Alpha>[kh](origin, sf, dst, df, roi, last, kh, 1);
    return vxaStsNoErr;
  }
  const int blocks = kh & ~7, rest = kh & 7;
  ownFilterColumn_32f_Kgen<Alpha>(origin, sf, dst, df, roi, last, kh);
  if (rest)
    ownFilterColumn_32f_Tab<Alpha>[rest](origin + ptrdiff_t(sf) * blocks, sf, dst, df, roi,
                                         last - blocks, kh, 0);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace rowcol
VXA_NS_END

extern "C" {

VxaStatus VXA_LEVEL_NAME(ownFilterColumn_32f_C1R_avxk)(const Vxa32f* pOrigin, int srcStep,
                                                       VxaiSize roiSize, const Vxa32f* pKernelLast,
                                                       int kernelHeight, Vxa32f* pDst,
                                                       int dstStep) {
  return vxa::VXA_PREFIX::rowcol::column_drive<false>(pOrigin, srcStep, roiSize, pKernelLast,
                                                      kernelHeight, pDst, dstStep);
}

VxaStatus VXA_LEVEL_NAME(ownFilterColumn_32f_AC4R_avxk)(const Vxa32f* pOrigin, int srcStep,
                                                        VxaiSize roiSize, const Vxa32f* pKernelLast,
                                                        int kernelHeight, Vxa32f* pDst,
                                                        int dstStep) {
  return vxa::VXA_PREFIX::rowcol::column_drive<true>(pOrigin, srcStep, roiSize, pKernelLast,
                                                     kernelHeight, pDst, dstStep);
}

}  // extern "C"

#endif
