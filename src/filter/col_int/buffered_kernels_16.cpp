// 16-bit column kernels of the buffered column path (one channel, and four
// channels with the destination alpha kept).
//
// Each destination row is cut into a head (so that the main columns of the
// top window row start on a 16-byte boundary when the row address is even),
// main columns in blocks of 16 and a tail. The main columns are summed in
// passes over window rows (three first, then fours or a two, then a single
// last row), each pass over the whole row, the running sums kept in the
// slice; head and tail columns sum strictly from the top window row down.
// The two orders associate differently from five rows on, so a column's
// result depends on where the split puts it: that is part of the result.
//
// 16s samples are widened into the upper half of a 32-bit lane (times 65536)
// and the coefficients carry 2^-16, which cancels exactly. Sums are rounded
// in the MXCSR mode (nearest-even by default) and saturated; 16u results go
// through a 32768 bias and a signed pack. The conversions give the integer
// indefinite for what they cannot hold, so sums are capped at the type's
// largest value in float first (16u also floored): a positive overflow or
// +infinity gives the largest value, a negative overflow, -infinity or a
// NaN the smallest, in the vector and the single columns alike. Kernels
// whose sums all stay far inside the 32-bit range (may_overflow below) take
// vector columns without the cap, which gives the same values for them.
#include <emmintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/filter_colint.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace colint {
namespace {

template <class T>
inline constexpr bool kSigned = std::is_same_v<T, Vxa16s>;

// Four elements (the low 8 bytes of a register) widened to floats.
template <class T>
inline __m128 widen_lo(__m128i v) {
  const __m128i z = _mm_setzero_si128();
  return _mm_cvtepi32_ps(kSigned<T> ? _mm_unpacklo_epi16(z, v) : _mm_unpacklo_epi16(v, z));
}
template <class T>
inline __m128 widen_hi(__m128i v) {
  const __m128i z = _mm_setzero_si128();
  return _mm_cvtepi32_ps(kSigned<T> ? _mm_unpackhi_epi16(z, v) : _mm_unpackhi_epi16(v, z));
}

// One element widened as the vector lanes widen it.
template <class T>
inline float widen_one(const T* p) {
  if constexpr (kSigned<T>) return float(int32_t(uint32_t(int32_t(ld<T>(p))) << 16));
  else return float(int32_t(ld<T>(p)));
}

// Whether a sum can reach 2^31 in magnitude (or not be a number): not when
// the absolute coefficients times the largest sample magnitude stay below
// 2^30, a margin that covers the rounding of the products and of up to 2^20
// additions. Coefficients that are not numbers or infinite always may.
template <class T>
inline bool may_overflow(const float* last, int k) {
  if (k >= (1 << 20)) return true;
  constexpr double largest = kSigned<T> ? 32768.0 : 65535.0;
  double a = 0.0;
  for (int i = 0; i < k; ++i) a += std::fabs(double(last[-i]));
  return !(a * largest < 0x1p30);
}

// Eight sums to eight elements, rounded in the MXCSR mode and saturated.
// Cap: the sums may lie beyond the 32-bit range.
template <class T, bool Cap>
inline __m128i narrow8(__m128 a, __m128 b) {
  if constexpr (kSigned<T>) {
    if constexpr (Cap) {
      const __m128 hi = _mm_set1_ps(32767.0f);  // a NaN stays: the second operand
      a = _mm_min_ps(hi, a);
      b = _mm_min_ps(hi, b);
    }
    return _mm_packs_epi32(_mm_cvtps_epi32(a), _mm_cvtps_epi32(b));
  } else {
    if constexpr (Cap) {
      const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(65535.0f);
      a = _mm_min_ps(_mm_max_ps(a, lo), hi);
      b = _mm_min_ps(_mm_max_ps(b, lo), hi);
    }
    const __m128i bias = _mm_set1_epi32(-32768);
    const __m128i ia = _mm_add_epi32(_mm_cvtps_epi32(a), bias);
    const __m128i ib = _mm_add_epi32(_mm_cvtps_epi32(b), bias);
    return _mm_xor_si128(_mm_packs_epi32(ia, ib), _mm_set1_epi16(int16_t(0x8000)));
  }
}

template <class T>
inline T narrow_one(float s) {
  constexpr int64_t lo = kSigned<T> ? -32768 : 0, hi = kSigned<T> ? 32767 : 65535;
  const int64_t r = _mm_cvtss_si64(_mm_min_ss(_mm_set_ss(float(hi)), _mm_set_ss(s)));
  return T(r < lo ? lo : (r > hi ? hi : r));
}

template <class T, bool AC4, bool Cap>
struct Column16 {
  const T* top;  // window-top row of the current destination row
  ptrdiff_t es;  // source step in elements
  T* dst;
  const float* c;  // coefficient vectors, four floats a window row
  int k;

  // Top-down sums of the columns [x, x + n); AC4 skips the store of alpha
  // elements (the phase restarts at every row, so it is x mod 4).
  void edge(int x, int n) const {
    const int end = x + n;
    if constexpr (!AC4) {
      for (; end - x >= 4; x += 4) {
        __m128 s = _mm_setzero_ps();
        for (int i = 0; i < k; ++i) {
          const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + es * i + x));
          const __m128 p = _mm_mul_ps(widen_lo<T>(v), _mm_load_ps(c + 4 * i));
          s = i == 0 ? p : _mm_add_ps(s, p);
        }
        const __m128i r = narrow8<T, Cap>(s, s);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), r);
      }
    }
    for (; x < end; ++x) {
      float s = 0.0f;
      for (int i = 0; i < k; ++i) s += widen_one(top + es * i + x) * c[4 * i];
      if (!AC4 || (x & 3) != 3) st<T>(dst + x, narrow_one<T>(s));
    }
  }

  // Rows [i0, i0 + n) of one 16-element block at x, own rows summed first:
  // ((p_a + p_b) + p_c) + p_d.
  void group(int x, int i0, int n, __m128 (&g)[4]) const {
    for (int j = 0; j < n; ++j) {
      const T* p = top + es * (i0 + j) + x;
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
      const __m128 cc = _mm_load_ps(c + 4 * (i0 + j));
      const __m128 q[4] = {_mm_mul_ps(widen_lo<T>(a), cc), _mm_mul_ps(widen_hi<T>(a), cc),
                           _mm_mul_ps(widen_lo<T>(b), cc), _mm_mul_ps(widen_hi<T>(b), cc)};
      for (int l = 0; l < 4; ++l) g[l] = j == 0 ? q[l] : _mm_add_ps(g[l], q[l]);
    }
  }

  void write_block(int x, const __m128 (&s)[4], __m128i mask) const {
    __m128i n0 = narrow8<T, Cap>(s[0], s[1]), n1 = narrow8<T, Cap>(s[2], s[3]);
    __m128i* q0 = reinterpret_cast<__m128i*>(dst + x);
    __m128i* q1 = reinterpret_cast<__m128i*>(dst + x + 8);
    if constexpr (AC4) {
      n0 = _mm_or_si128(_mm_and_si128(mask, n0), _mm_andnot_si128(mask, _mm_loadu_si128(q0)));
      n1 = _mm_or_si128(_mm_and_si128(mask, n1), _mm_andnot_si128(mask, _mm_loadu_si128(q1)));
    }
    _mm_storeu_si128(q0, n0);
    _mm_storeu_si128(q1, n1);
  }

  // The main columns [x0, x0 + main), main a multiple of 16.
  void main_columns(int x0, int main, float* partial) const {
    __m128i mask = _mm_setzero_si128();
    if constexpr (AC4) {
      const int m = (3 - x0) & 3;  // lane of the alpha words in every block
      alignas(16) int16_t w[8];
      for (int l = 0; l < 8; ++l) w[l] = (l & 3) == m ? 0 : -1;
      mask = _mm_load_si128(reinterpret_cast<const __m128i*>(w));
    }
    // The passes: 3 rows, then fours while four remain of an even count,
    // then a two, then a single last row when k - 3 is odd.
    const int t = k - 3;
    const int even = t - (t & 1);
    int i0 = 0;
    for (;;) {
      int n;
      if (i0 == 0) n = 3;
      else if (i0 - 3 < even) n = (even - (i0 - 3)) >= 4 ? 4 : 2;
      else n = 1;
      const bool last = i0 + n == k;
      for (int x = 0; x < main; x += 16) {
        __m128 s[4];
        group(x0 + x, i0, n, s);
        if (i0 != 0)
          for (int l = 0; l < 4; ++l) s[l] = _mm_add_ps(s[l], _mm_loadu_ps(partial + x + 4 * l));
        if (last) write_block(x0 + x, s, mask);
        else
          for (int l = 0; l < 4; ++l) _mm_storeu_ps(partial + x + 4 * l, s[l]);
      }
      if (last) break;
      i0 += n;
    }
  }
};

// The rows of a band from the coefficient vectors at buf.
template <class T, bool AC4, bool Cap>
void column_rows(const T* pSrc, int srcStep, T* pDst, int dstStep, int rowLen, int height, int k,
                 float* buf) {
  float* partial = buf + 4 * ptrdiff_t(k);
  const ptrdiff_t es = srcStep >> 1, ed = dstStep >> 1;
  for (int r = 0; r < height && rowLen > 0; ++r) {
    const Column16<T, AC4, Cap> col{pSrc + es * r, es, pDst + ed * r, buf, k};
    const int a = int(reinterpret_cast<uintptr_t>(col.top) & 15);
    const int head = a == 0 ? 0 : (AC4 ? 16 : 8) - a / 2;
    if (head >= rowLen) {
      col.edge(0, rowLen);
      continue;
    }
    const int main = (rowLen - head) & ~15;
    col.edge(0, head);
    if (main > 0) col.main_columns(head, main, partial);
    col.edge(head + main, rowLen - head - main);
  }
}

template <class T, bool AC4>
int column16(const T* pSrc, int srcStep, T* pDst, int dstStep, int rowLen, int height,
             const float* last, int k, float* buf) {
  if (k < 3) return 0;
  for (int i = 0; i < k; ++i) {
    float c = last[-i];
    if constexpr (kSigned<T>) c = c * (1.0f / 65536.0f);
    for (int l = 0; l < 4; ++l) buf[4 * i + l] = c;
  }
  if (may_overflow<T>(last, k))
    column_rows<T, AC4, true>(pSrc, srcStep, pDst, dstStep, rowLen, height, k, buf);
  else
    column_rows<T, AC4, false>(pSrc, srcStep, pDst, dstStep, rowLen, height, k, buf);
  return 1;
}

}  // namespace
}  // namespace colint
VXA_NS_END

using namespace vxa::VXA_PREFIX::colint;

extern "C" {

int VXA_LEVEL_NAME(owniFilterColumn32f_16s_C1R)(const Vxa16s* pSrc, int srcStep, Vxa16s* pDst,
                                                int dstStep, int rowLen, int height,
                                                const Vxa32f* pKernelLast, int kernelSize,
                                                Vxa32f* pBuffer) {
  return column16<Vxa16s, false>(pSrc, srcStep, pDst, dstStep, rowLen, height, pKernelLast,
                                 kernelSize, pBuffer);
}
int VXA_LEVEL_NAME(owniFilterColumn32f_16s_AC4R)(const Vxa16s* pSrc, int srcStep, Vxa16s* pDst,
                                                 int dstStep, int rowLen, int height,
                                                 const Vxa32f* pKernelLast, int kernelSize,
                                                 Vxa32f* pBuffer) {
  return column16<Vxa16s, true>(pSrc, srcStep, pDst, dstStep, rowLen, height, pKernelLast,
                                kernelSize, pBuffer);
}
int VXA_LEVEL_NAME(owniFilterColumn32f_16u_C1R)(const Vxa16u* pSrc, int srcStep, Vxa16u* pDst,
                                                int dstStep, int rowLen, int height,
                                                const Vxa32f* pKernelLast, int kernelSize,
                                                Vxa32f* pBuffer) {
  return column16<Vxa16u, false>(pSrc, srcStep, pDst, dstStep, rowLen, height, pKernelLast,
                                 kernelSize, pBuffer);
}
int VXA_LEVEL_NAME(owniFilterColumn32f_16u_AC4R)(const Vxa16u* pSrc, int srcStep, Vxa16u* pDst,
                                                 int dstStep, int rowLen, int height,
                                                 const Vxa32f* pKernelLast, int kernelSize,
                                                 Vxa32f* pBuffer) {
  return column16<Vxa16u, true>(pSrc, srcStep, pDst, dstStep, rowLen, height, pKernelLast,
                                kernelSize, pBuffer);
}

}  // extern "C"

#endif
