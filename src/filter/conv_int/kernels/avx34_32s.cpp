// AVX three- and four-channel drivers and tap kernels of 32s images. Sums
// are formed in double (every 32s value and float coefficient converts
// exactly, every product and addition rounds once) in a row of doubles and
// finished by the 64f-to-32s row converter, which rounds halves away from
// zero and saturates.
//
// Three channels: the association of a value's products depends on where
// the value lies in the row. The tap kernels have three forms (the body of
// the row; channels 1 and 2 of the second pixel of a trailing pair; the
// last pixel of an odd width), the drivers' 8-column blocks three as well
// (the body; the two values of the pixel pair that take the running sum
// last; the last pixel of an odd width). Four channels: one form for every
// value, the same trees as the one-channel 32s set.
//
// Memory: a pass over a window row reads exactly the values its products
// use (four-value loads only where all four values lie in the row), the
// sum row over its first C * w values; destinations are written only by
// the converter.
#include <immintrin.h>

#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "filter/conv_int/avx1_core.h"
#include "filter/conv_int/avx34_entries.h"
#include "vxakit/convert.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

VXA_NS_BEGIN
namespace f32i {
namespace avx32s {

using avx1::add;
using avx1::BlockTrees;
using avx1::TapTrees64;

inline __m256d mul(__m256d a, __m256d b) { return _mm256_mul_pd(a, b); }
inline double mul(double a, double b) { return a * b; }

// The tap kernels' trees. Body: B enters after t0 (up to four taps) or
// after the first four products. Pair: the whole row sum, then B. Odd: the
// first four products paired left to right.
struct TapBody {
  template <int N, bool First, class V>
  static V f(const V* t, V B) {
    return TapTrees64::tree<N, First>(t, B);
  }
};

struct TapPair {
  template <int N, bool First, class V>
  static V f(const V* t, V B) {
    const V s = TapTrees64::tree<N, true>(t, B);
    if constexpr (First) return s;
    else return add(B, s);
  }
};

struct TapOdd {
  template <int N, bool First, class V>
  static V f(const V* t, V B) {
    if constexpr (N <= 4) {
      V s = First ? t[0] : add(B, t[0]);
      if constexpr (N >= 2 && N != 4) s = add(s, t[1]);
      if constexpr (N == 3) s = add(s, t[2]);
      if constexpr (N == 4) s = add(add(s, t[1]), add(t[2], t[3]));
      return s;
    } else {
      const V q = add(add(t[0], t[1]), add(t[2], t[3]));
      V s = First ? q : add(B, q);
      s = add(s, t[4]);
      if constexpr (N == 6) s = add(s, t[5]);
      if constexpr (N == 7) s = add(s, add(t[5], t[6]));
      return s;
    }
  }
};

// The drivers' blocks of 8 columns. Body: (q1 + q2) + (q0 + q3), then B,
// then q4, q7 and (q5 + q6). Last: the block's sum first, B added last.
// Odd: the first four products paired left to right.
struct BlockBody {
  template <int N, bool First, class V>
  static V f(const V* q, V B) {
    return BlockTrees::g8<8, First>(q, B);
  }
};

struct BlockLast {
  template <int N, bool First, class V>
  static V f(const V* q, V B) {
    const V s = BlockTrees::g8<8, true>(q, B);
    if constexpr (First) return s;
    else return add(s, B);
  }
};

struct BlockOdd {
  template <int N, bool First, class V>
  static V f(const V* q, V B) {
    const V p = add(add(q[0], q[1]), add(q[2], q[3]));
    const V s = First ? p : add(p, B);
    return add(add(add(s, q[4]), q[7]), add(q[5], q[6]));
  }
};

// One kernel row of N taps over values [v0, v1) of a destination row, in
// form F: value v takes the products of row[v + Cs * t] and k[-t]. Four
// values per vector while four remain, the rest one at a time.
template <int Cs, int N, class F, bool First>
inline void run(const uint8_t* row, const double* kv, const __m256d* kc, double* buf, int64_t v0,
                int64_t v1) {
  int64_t v = v0;
  for (; v + 4 <= v1; v += 4) {
    __m256d P[N];
    for (int t = 0; t < N; ++t)
      P[t] = mul(_mm256_cvtepi32_pd(
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + (v + int64_t(Cs) * t) * 4))),
                 kc[t]);
    const __m256d B = First ? _mm256_setzero_pd() : _mm256_loadu_pd(buf + v);
    _mm256_storeu_pd(buf + v, F::template f<N, First>(P, B));
  }
  for (; v < v1; ++v) {
    double P[N];
    for (int t = 0; t < N; ++t) P[t] = mul(double(ld<int32_t>(row + (v + int64_t(Cs) * t) * 4)), kv[t]);
    buf[v] = F::template f<N, First>(P, First ? 0.0 : buf[v]);
  }
}

template <int N>
struct Coefs {
  double kv[N];
  __m256d kc[N];
  explicit Coefs(const float* k) {
    for (int t = 0; t < N; ++t) {
      kv[t] = double(ld<float>(k - t));
      kc[t] = _mm256_set1_pd(kv[t]);
    }
  }
};

// One kernel row of an N-tap kernel over a destination row of w pixels.
template <int C, int N, bool First>
inline void tap_row(const uint8_t* row, const float* k, double* buf, int w) {
  const Coefs<N> cf(k);
  if constexpr (C == 4) {
    run<4, N, TapBody, First>(row, cf.kv, cf.kc, buf, 0, 4 * int64_t(w));
  } else {
    const int64_t body = 3 * int64_t(w & ~3) + ((w & 2) ? 4 : 0);
    run<3, N, TapBody, First>(row, cf.kv, cf.kc, buf, 0, body);
    if (w & 2) run<3, N, TapPair, First>(row, cf.kv, cf.kc, buf, body, body + 2);
    if (w & 1) run<3, N, TapOdd, First>(row, cf.kv, cf.kc, buf, 3 * int64_t(w) - 3, 3 * int64_t(w));
  }
}

// One block of 8 kernel columns over a destination row of w pixels.
template <int C, bool First>
inline void block_row(const uint8_t* row, const float* k, double* buf, int w) {
  const Coefs<8> cf(k);
  const int64_t n = int64_t(C) * w;
  if constexpr (C == 4) {
    run<4, 8, BlockBody, First>(row, cf.kv, cf.kc, buf, 0, n);
  } else {
    const int64_t odd = (w & 1) ? 3 : 0;
    // The pair that takes the running sum last: channels 1 and 2 of pixel
    // w - w % 2 - 1, when w % 4 is 2 or 3 (they store like the body).
    const int64_t last = (!First && (w & 2)) ? 2 : 0;
    run<3, 8, BlockBody, First>(row, cf.kv, cf.kc, buf, 0, n - odd - last);
    if (last) run<3, 8, BlockLast, First>(row, cf.kv, cf.kc, buf, n - odd - 2, n - odd);
    if (odd) run<3, 8, BlockOdd, First>(row, cf.kv, cf.kc, buf, n - 3, n);
  }
}

using TapFn = void (*)(const Vxa32s*, int, Vxa32s*, int, VxaiSize, const Vxa32f*, int, VxaiSize,
                       int, Vxa64f*);

inline void finish(const double* buf, Vxa32s* dst, int len) {
  qe_ownvxasCnvrtFin_64f32s_Sfs(buf, dst, len, 0);
}

// Entry 0: converts the sum row into one destination row.
template <int C>
void finish_only(const Vxa32s*, int, Vxa32s* pDst, int, VxaiSize roi, const Vxa32f*, int, VxaiSize,
                 int, Vxa64f* pBuffer) {
  finish(pBuffer, pDst, C * roi.width);
}

// Entry n (1..7), steps in elements. Flag 0: adds every kernel row to the
// driver's sums of one destination row and converts it; otherwise the
// whole band, each row from scratch (kernel row 0 stores).
template <int C, int N>
void tap(const Vxa32s* pSrc, int srcStep, Vxa32s* pDst, int dstStep, VxaiSize roi,
         const Vxa32f* pKernel, int kernelStep, VxaiSize ks, int flag, Vxa64f* pBuffer) {
  const int w = roi.width, kh = ks.height;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  const int64_t sRow = int64_t(srcStep) * 4;
  if (flag == 0) {
    for (int j = 0; j < kh; ++j)
      tap_row<C, N, false>(src + j * sRow, pKernel - int64_t(j) * kernelStep, pBuffer, w);
    finish(pBuffer, pDst, C * w);
    return;
  }
  for (int64_t y = 0; y < roi.height; ++y) {
    const uint8_t* win = src + y * sRow;
    tap_row<C, N, true>(win, pKernel, pBuffer, w);
    for (int j = 1; j < kh; ++j)
      tap_row<C, N, false>(win + j * sRow, pKernel - int64_t(j) * kernelStep, pBuffer, w);
    finish(pBuffer, pDst + y * int64_t(dstStep), C * w);
  }
}

// The driver: byte steps to element steps; kernels narrower than 8 columns
// go to their entry for the whole band; wider ones are summed here in
// blocks of 8 columns (kernel row 0's first block stores) and each row is
// finished by the entry of the remaining columns. A kernel width or height
// below 1 indexes nothing.
template <int C>
void drive(const Vxa32s* pSrc, int srcStep, VxaiSize roi, const Vxa32f* pKernel, int kernelStep,
           VxaiSize ks, Vxa32s* pDst, int dstStep, Vxa64f* pBuffer, const TapFn (&table)[8]) {
  const int sE = srcStep >> 2, dE = dstStep >> 2;
  const int kw = ks.width, kh = ks.height;
  if (kw < 1 || kh < 1) return;
  if (kw < 8) {
    table[kw](pSrc, sE, pDst, dE, roi, pKernel, kernelStep, ks, 1, pBuffer);
    return;
  }
  const int nb = kw >> 3, w = roi.width;
  const int64_t sRow = int64_t(sE) * 4;
  const uint8_t* src = reinterpret_cast<const uint8_t*>(pSrc);
  for (int64_t y = 0; y < roi.height; ++y) {
    const uint8_t* win = src + y * sRow;
    for (int j = 0; j < kh; ++j) {
      const uint8_t* row = win + j * sRow;
      const float* kr = pKernel - int64_t(j) * kernelStep;
      for (int b = 0; b < nb; ++b) {
        if (j == 0 && b == 0) block_row<C, true>(row, kr, pBuffer, w);
        else block_row<C, false>(row + int64_t(b) * 32 * C, kr - 8 * b, pBuffer, w);
      }
    }
    table[kw & 7](reinterpret_cast<const Vxa32s*>(win) + int64_t(8) * C * nb, sE,
                  pDst + y * int64_t(dE), dE, roi, pKernel - 8 * nb, kernelStep, ks, 0, pBuffer);
  }
}

}  // namespace avx32s
}  // namespace f32i
VXA_NS_END

#define VXA_F32I_AVX32S_SET(L, C)                                                              \
  extern "C" void qe_ownFilter32f_32s_##L##R_K0cvt VXA_F32I_TAP_PARAMS(Vxa32s, Vxa32s, Vxa64f) { \
    vxa::qe::f32i::avx32s::finish_only<C>(pSrc, srcStep, pDst, dstStep, roiSize, pKernel,        \
                                          kernelStep, kernelSize, flag, pBuffer);              \
  }                                                                                            \
  VXA_F32I_AVX32S_TAP(L, C, 1)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 2)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 3)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 4)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 5)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 6)                                                                 \
  VXA_F32I_AVX32S_TAP(L, C, 7)                                                                 \
  namespace {                                                                                  \
  const vxa::qe::f32i::avx32s::TapFn kTable_32s_##L[8] = {                                     \
      &qe_ownFilter32f_32s_##L##R_K0cvt, &qe_ownFilter32f_32s_##L##R_K1,                       \
      &qe_ownFilter32f_32s_##L##R_K2,    &qe_ownFilter32f_32s_##L##R_K3,                       \
      &qe_ownFilter32f_32s_##L##R_K4,    &qe_ownFilter32f_32s_##L##R_K5,                       \
      &qe_ownFilter32f_32s_##L##R_K6,    &qe_ownFilter32f_32s_##L##R_K7};                      \
  }                                                                                            \
  extern "C" void qe_ownFilter32f_32s_##L##R_avxk(                                             \
      const Vxa32s* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernel, int kernelStep, \
      VxaiSize kernelSize, Vxa32s* pDst, int dstStep, Vxa64f* pBuffer) {                       \
    vxa::qe::f32i::avx32s::drive<C>(pSrc, srcStep, roiSize, pKernel, kernelStep, kernelSize,   \
                                    pDst, dstStep, pBuffer, kTable_32s_##L);                   \
  }

#define VXA_F32I_AVX32S_TAP(L, C, n)                                                           \
  extern "C" void qe_ownFilter32f_32s_##L##R_K##n VXA_F32I_TAP_PARAMS(Vxa32s, Vxa32s, Vxa64f) {  \
    vxa::qe::f32i::avx32s::tap<C, n>(pSrc, srcStep, pDst, dstStep, roiSize, pKernel, kernelStep, \
                                     kernelSize, flag, pBuffer);                               \
  }

VXA_F32I_AVX32S_SET(C3, 3)
VXA_F32I_AVX32S_SET(C4, 4)

#endif
