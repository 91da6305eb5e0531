// AVX row-filter kernel sets of float images: one, three and four channels,
// and four channels with the destination alpha kept, with their drivers.
//
// Each set has whole-row kernels K1 to K7 (store), a general kernel for eight
// taps and more (8-tap passes in the destination row, then one remainder
// kernel a row) and remainder kernels R1 to R7 (add to one row). A row is a
// flat run of floats; tap j of destination float f reads float f + nc * j and
// the coefficient end[-j], so every tap stays in its channel.
//
// The grouping of the additions is fixed per kernel and per position class of
// the row (which step of the traversal computes a float), and decides the
// last bits of the results; `combine` spells each grouping out. The vector
// width does not change a grouping, so each class runs as 8-float vectors
// with masked loads and stores at its end: nothing outside a row's source
// extent is read and nothing outside its destination floats is written.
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

using RowKernel = int (*)(const float*, int, float*, int, int, int, const float*, int, int);

// Kernel kinds: whole-row, remainder, general pass 0, later general passes.
enum Kind { kWhole, kRem, kPass0, kPassB };

// Position classes. One channel: 8-float steps, 4- and 2-float steps, single
// float. Four channels: pixels of a pair vector, the last pixel of an odd
// width. Three channels: the ordinary blocks, the last four floats of the
// 4-pixel block, the 1-pixel block.
enum { kC1Eight = 0, kC1Short = 1, kC1Single = 2 };
enum { kC4Pair = 0, kC4Single = 1 };
enum { kC3Plain = 0, kC3Last4 = 1, kC3Pixel = 2 };

template <int NC, int K, int N, int C>
inline V combine(const V* t, V D) {
  if constexpr (NC == 1) {
    constexpr bool E = C == kC1Eight;
    if constexpr (K == kWhole) {
      if constexpr (N == 1) return t[0];
      else if constexpr (N == 2) return t[0] + t[1];
      else if constexpr (N == 3) {
        if constexpr (C == kC1Short) return (t[0] + t[1]) + t[2];
        else return (t[0] + t[2]) + t[1];
      } else {
        if constexpr (E) {
          V a = ((t[1] + t[2]) + t[0]);
          if constexpr (N >= 5) a = a + t[4];
          a = a + t[3];
          if constexpr (N == 7) a = a + t[6];
          if constexpr (N >= 6) a = a + t[5];
          return a;
        } else {
          const V Q = (t[0] + t[1]) + (t[2] + t[3]);
          if constexpr (N == 4) return Q;
          else if constexpr (N == 5) return Q + t[4];
          else if constexpr (N == 6) return (Q + t[5]) + t[4];
          else return (Q + t[5]) + (t[4] + t[6]);
        }
      }
    } else if constexpr (K == kRem) {
      if constexpr (N == 1) return t[0] + D;
      else if constexpr (N == 2) return (t[0] + D) + t[1];
      else if constexpr (N == 3) {
        if constexpr (E) return ((t[0] + t[2]) + D) + t[1];
        else if constexpr (C == kC1Short) return (t[0] + t[1]) + (t[2] + D);
        else return (t[0] + t[2]) + (t[1] + D);
      } else if constexpr (E) {
        if constexpr (N == 4) return (((t[1] + t[2]) + D) + t[0]) + t[3];
        else if constexpr (N == 5) return (((t[1] + t[2]) + t[0]) + (t[4] + D)) + t[3];
        else if constexpr (N == 6) return (((((t[1] + t[2]) + t[0]) + t[4]) + t[3]) + D) + t[5];
        else return ((((((t[1] + t[2]) + t[0]) + t[4]) + t[3]) + D) + t[6]) + t[5];
      } else {
        const V Q = (t[0] + t[1]) + (t[2] + t[3]);
        if constexpr (N == 4) return ((t[0] + t[1]) + D) + (t[2] + t[3]);
        else if constexpr (N == 5) return (Q + D) + t[4];
        else if constexpr (N == 6) return (Q + t[5]) + (t[4] + D);
        else return (Q + t[5]) + ((t[4] + D) + t[6]);
      }
    } else {
      V A;
      if constexpr (E) A = (((((t[1] + t[2]) + t[0]) + t[4]) + t[3]) + t[6]) + t[5];
      else A = (((t[0] + t[1]) + (t[2] + t[3])) + t[5]) + (t[4] + t[6]);
      if constexpr (K == kPass0) return A + t[7];
      else return (A + D) + t[7];
    }
  } else if constexpr (NC == 4) {
    constexpr bool P = C == kC4Pair;
    const V Q = [&] {
      if constexpr (N >= 4) return (t[0] + t[1]) + (t[2] + t[3]);
      else return t[0];
    }();
    if constexpr (K == kWhole) {
      if constexpr (N == 1) return t[0];
      else if constexpr (N == 2) return t[0] + t[1];
      else if constexpr (N == 3) {
        if constexpr (P) return (t[0] + t[2]) + t[1];
        else return (t[0] + t[1]) + t[2];
      } else if constexpr (N == 4) return Q;
      else if constexpr (N == 5) return Q + t[4];
      else if constexpr (N == 6) return Q + (t[4] + t[5]);
      else if constexpr (P) return (Q + t[6]) + (t[4] + t[5]);
      else return (Q + t[4]) + (t[5] + t[6]);
    } else if constexpr (K == kRem) {
      if constexpr (N == 1) return t[0] + D;
      else if constexpr (N == 2) {
        if constexpr (P) return (t[0] + D) + t[1];
        else return (t[0] + t[1]) + D;
      } else if constexpr (N == 3) {
        if constexpr (P) return ((t[2] + D) + t[0]) + t[1];
        else return (t[0] + t[1]) + (t[2] + D);
      } else if constexpr (N == 4) {
        if constexpr (P) return ((t[1] + D) + t[0]) + (t[2] + t[3]);
        else return Q + D;
      } else if constexpr (N == 5) return (Q + D) + t[4];
      else if constexpr (N == 6) return (Q + D) + (t[4] + t[5]);
      else if constexpr (P) return ((Q + D) + t[6]) + (t[4] + t[5]);
      else return ((Q + D) + t[4]) + (t[5] + t[6]);
    } else {
      const V Qb = K == kPass0 ? Q : Q + D;
      if constexpr (P) return ((Qb + t[7]) + t[6]) + (t[4] + t[5]);
      else return ((Qb + t[7]) + t[4]) + (t[5] + t[6]);
    }
  } else {
    static_assert(NC == 3);
    const V Q = [&] {
      if constexpr (N >= 4) return (t[0] + t[3]) + (t[1] + t[2]);
      else return t[0];
    }();
    if constexpr (K == kWhole) {
      if constexpr (N == 1) return t[0];
      else if constexpr (N == 2) return t[0] + t[1];
      else if constexpr (N == 3) return t[0] + (t[1] + t[2]);
      else if constexpr (N == 4) return Q;
      else if constexpr (N == 5) return ((t[0] + t[4]) + t[3]) + (t[1] + t[2]);
      else if constexpr (N == 6) return (Q + t[4]) + t[5];
      else return ((Q + t[4]) + t[5]) + t[6];
    } else if constexpr (K == kPass0) {
      return ((Q + t[4]) + t[5]) + (t[6] + t[7]);
    } else if constexpr (K == kPassB) {
      if constexpr (C == kC3Last4) return (((Q + t[4]) + t[5]) + (t[6] + t[7])) + D;
      else return (((Q + D) + t[4]) + t[5]) + (t[6] + t[7]);
    } else {
      constexpr bool B = C == kC3Last4, Px = C == kC3Pixel;
      if constexpr (N == 1) return t[0] + D;
      else if constexpr (N == 2) {
        if constexpr (B) return (t[0] + t[1]) + D;
        else return (t[0] + D) + t[1];
      } else if constexpr (N == 3) {
        if constexpr (B) return (t[0] + (t[1] + t[2])) + D;
        else return (t[0] + D) + (t[1] + t[2]);
      } else if constexpr (N == 4) {
        if constexpr (B || Px) return Q + D;
        else return ((t[0] + D) + t[3]) + (t[1] + t[2]);
      } else if constexpr (N == 5) {
        if constexpr (B) return (((t[0] + t[4]) + t[3]) + (t[1] + t[2])) + D;
        else if constexpr (Px) return ((t[0] + t[4]) + t[3]) + ((t[1] + t[2]) + D);
        else return ((t[0] + (D + t[4])) + t[3]) + (t[1] + t[2]);
      } else if constexpr (N == 6) {
        if constexpr (B) return ((Q + t[4]) + t[5]) + D;
        else return ((Q + D) + t[4]) + t[5];
      } else {
        if constexpr (B) return (((Q + t[4]) + t[5]) + t[6]) + D;
        else return ((Q + t[4]) + t[5]) + (t[6] + D);
      }
    }
  }
}

// Floats [start, start + len) of one row in class C. c holds the broadcast
// coefficients of the N taps; s and d are the row's source and destination.
template <int NC, bool Alpha, int K, int N, int C>
void run_class(const float* s, float* d, int64_t start, int64_t len, const __m256* c) {
  constexpr bool readsDst = K == kRem || K == kPassB;
  const int64_t end = start + len;
  int64_t x = start;
  for (; x + 8 <= end; x += 8) {
    V t[N];
    for (int j = 0; j < N; ++j) t[j] = {_mm256_mul_ps(_mm256_loadu_ps(s + x + NC * j), c[j])};
    V D{};
    if constexpr (readsDst) D = {_mm256_loadu_ps(d + x)};
    const V r = combine<NC, K, N, C>(t, D);
    if constexpr (Alpha) _mm256_maskstore_ps(d + x, colour_mask(), r.v);
    else _mm256_storeu_ps(d + x, r.v);
  }
  if (x < end) {
    const __m256i m = lane_mask(end - x);
    V t[N];
    for (int j = 0; j < N; ++j) t[j] = {_mm256_mul_ps(_mm256_maskload_ps(s + x + NC * j, m), c[j])};
    V D{};
    if constexpr (readsDst) D = {_mm256_maskload_ps(d + x, m)};
    const V r = combine<NC, K, N, C>(t, D);
    _mm256_maskstore_ps(d + x, Alpha ? and_mask(m, colour_mask()) : m, r.v);
  }
}

// One row of `width` pixels: the traversal of the layout cut into classes.
template <int NC, bool Alpha, int K, int N>
void run_row(const float* s, float* d, int width, const __m256* c) {
  const int64_t w = width;
  if (w <= 0) return;
  if constexpr (NC == 1) {
    // K1, R1 and the general kernel take 8-float steps from a width of 8;
    // the other kernels from 16.
    constexpr bool early = N == 1 || K == kPass0 || K == kPassB;
    const int64_t eight = w >= (early ? 8 : 16) ? (w & ~int64_t(7)) : 0;
    const int64_t even = w & ~int64_t(1);
    run_class<1, false, K, N, kC1Eight>(s, d, 0, eight, c);
    run_class<1, false, K, N, kC1Short>(s, d, eight, even - eight, c);
    run_class<1, false, K, N, kC1Single>(s, d, even, w - even, c);
  } else if constexpr (NC == 4) {
    const int64_t pairs = 4 * (w & ~int64_t(1));
    run_class<4, Alpha, K, N, kC4Pair>(s, d, 0, pairs, c);
    run_class<4, Alpha, K, N, kC4Single>(s, d, pairs, 4 * w - pairs, c);
  } else {
    int64_t pos = 3 * (w & ~int64_t(7));
    run_class<3, false, K, N, kC3Plain>(s, d, 0, pos, c);
    if (w & 4) {
      run_class<3, false, K, N, kC3Plain>(s, d, pos, 8, c);
      run_class<3, false, K, N, kC3Last4>(s, d, pos + 8, 4, c);
      pos += 12;
    }
    if (w & 2) {
      run_class<3, false, K, N, kC3Plain>(s, d, pos, 6, c);
      pos += 6;
    }
    if (w & 1) run_class<3, false, K, N, kC3Pixel>(s, d, pos, 3, c);
  }
}

template <int N>
inline void broadcast(const float* end, __m256* c) {
  for (int j = 0; j < N; ++j) c[j] = _mm256_broadcast_ss(end - j);
}

// Whole-row kernel: N taps over every row, stored.
template <int NC, bool Alpha, int N>
int whole_row(const float* s, int srcStep, float* d, int dstStep, int width, int height,
              const float* end, int, int) {
  __m256 c[N];
  broadcast<N>(end, c);
  for (int y = 0; y < height; ++y)
    run_row<NC, Alpha, kWhole, N>(s + ptrdiff_t(srcStep) * y, d + ptrdiff_t(dstStep) * y, width, c);
  return 0;
}

// Remainder kernel: N more taps added to one row.
template <int NC, bool Alpha, int N>
int remainder_row(const float* s, int, float* d, int, int width, int, const float* end, int, int) {
  __m256 c[N];
  broadcast<N>(end, c);
  run_row<NC, Alpha, kRem, N>(s, d, width, c);
  return 0;
}

template <int NC, bool Alpha>
struct RowSet {
  static const RowKernel kTab[9];
  static const RowKernel kRTab[8];
};

// General kernel: blockTaps (a multiple of 8) in 8-tap passes over each row,
// the first stored, later ones added, then the row's remainder kernel.
template <int NC, bool Alpha>
int general(const float* s, int srcStep, float* d, int dstStep, int width, int height,
            const float* end, int blockTaps, int remTaps) {
  for (int y = 0; y < height; ++y) {
    const float* sr = s + ptrdiff_t(srcStep) * y;
    float* dr = d + ptrdiff_t(dstStep) * y;
    for (int b = 0; b < blockTaps; b += 8) {
      __m256 c[8];
      broadcast<8>(end - b, c);
      if (b == 0) run_row<NC, Alpha, kPass0, 8>(sr, dr, width, c);
      else run_row<NC, Alpha, kPassB, 8>(sr + ptrdiff_t(NC) * b, dr, width, c);
    }
    if (remTaps)
      RowSet<NC, Alpha>::kRTab[remTaps](sr + ptrdiff_t(NC) * blockTaps, srcStep, dr, dstStep, width,
                                        height, end - blockTaps, remTaps, remTaps);
  }
  return 0;
}

// Entry 0 repeats entry 1 in both tables; entry 8 is the general kernel.
template <int NC, bool Alpha>
const RowKernel RowSet<NC, Alpha>::kTab[9] = {
    &whole_row<NC, Alpha, 1>, &whole_row<NC, Alpha, 1>, &whole_row<NC, Alpha, 2>,
    &whole_row<NC, Alpha, 3>, &whole_row<NC, Alpha, 4>, &whole_row<NC, Alpha, 5>,
    &whole_row<NC, Alpha, 6>, &whole_row<NC, Alpha, 7>, &general<NC, Alpha>};
template <int NC, bool Alpha>
const RowKernel RowSet<NC, Alpha>::kRTab[8] = {
    &remainder_row<NC, Alpha, 1>, &remainder_row<NC, Alpha, 1>, &remainder_row<NC, Alpha, 2>,
    &remainder_row<NC, Alpha, 3>, &remainder_row<NC, Alpha, 4>, &remainder_row<NC, Alpha, 5>,
    &remainder_row<NC, Alpha, 6>, &remainder_row<NC, Alpha, 7>};

// The driver tables by layout.
constexpr const RowKernel (&piFilterRow_32f_C1R_Tab)[9] = RowSet<1, false>::kTab;
constexpr const RowKernel (&piFilterRow_32f_C3R_Tab)[9] = RowSet<3, false>::kTab;
constexpr const RowKernel (&piFilterRow_32f_C4R_Tab)[9] = RowSet<4, false>::kTab;
constexpr const RowKernel (&piFilterRow_32f_AC4R_Tab)[9] = RowSet<4, true>::kTab;

template <int NC, bool Alpha>
VxaStatus drive(const float* origin, int srcStep, float* dst, int dstStep, int width, int height,
                const float* end, int k) {
  const RowKernel(&tab)[9] = NC == 1   ? piFilterRow_32f_C1R_Tab
                             : NC == 3 ? piFilterRow_32f_C3R_Tab
                             : Alpha   ? piFilterRow_32f_AC4R_Tab
                                       : piFilterRow_32f_C4R_Tab;
  const int sf = srcStep >> 2, df = dstStep >> 2;
  if (k < 8) tab[k](origin, sf, dst, df, width, height, end, k, 0);
  else tab[8](origin, sf, dst, df, width, height, end, k & ~7, k & 7);
  return vxaStsNoErr;
}

}  // namespace
}  // namespace rowcol
VXA_NS_END

#define VXA_ROW_DRIVER(L, NC, ALPHA)                                                         \
  extern "C" VxaStatus VXA_LEVEL_NAME(piFilterRow_32f_##L##_avxk)(                           \
      const Vxa32f* pOrigin, int srcStep, Vxa32f* pDst, int dstStep, int width, int height,  \
      const Vxa32f* pKernelEnd, int kernelSize) {                                            \
    return vxa::VXA_PREFIX::rowcol::drive<NC, ALPHA>(pOrigin, srcStep, pDst, dstStep, width, \
                                                     height, pKernelEnd, kernelSize);        \
  }
VXA_ROW_DRIVER(C1R, 1, false)
VXA_ROW_DRIVER(C3R, 3, false)
VXA_ROW_DRIVER(C4R, 4, false)
VXA_ROW_DRIVER(AC4R, 4, true)
#undef VXA_ROW_DRIVER

#endif
