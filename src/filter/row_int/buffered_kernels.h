// Buffered row kernels of the integer-image row filters at the SSE levels.
//
// A call spreads every tap over a 16-byte entry of the caller's slice (the
// kernel reversed; 16s taps times 2^-16, since a 16s sample enters in the
// upper half of a 32-bit lane, that is times 65536), then filters the band row
// by row. A row is a flat run of n = width * channels samples: output sample
// s sums source samples s + i * channels, i = 0 .. kernelSize - 1, in that
// order from +0, every product and every addition rounded to float. A head
// of single samples brings the groups' source loads to an 8-byte boundary;
// groups of eight samples then keep two four-lane sums; a tail of single
// samples ends the row. The order of additions is the same in all three runs
// except where the four-channel groups are described otherwise (Upper3 and
// kLower3 below), so an output depends on the source address only there.
//
// Sums are converted under the SSE rounding mode in force (nothing here sets
// it: ties to even in the default mode) and saturated: groups through 32-bit
// integers and saturating packs, single samples through a 64-bit integer.
// Both conversions give the integer indefinite for what they cannot hold, so
// sums are first capped at the type's largest value in float: a positive
// overflow or +infinity gives that value, and the indefinite that is left
// (a negative overflow, -infinity, a NaN) saturates to the smallest. So a
// NaN sum gives the type's minimum (0 for 8u and 16u, -32768 for 16s) in the
// groups and the single samples alike. Kernels whose sums all stay far
// inside the 32-bit range (may_overflow below) take groups without the cap,
// which gives the same values for them.
#pragma once

#include <immintrin.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/checks.h"
#include "common/level.h"

VXA_NS_BEGIN
namespace rowint {
namespace {

template <class T>
inline constexpr bool kIs16s = std::is_same_v<T, int16_t>;

// Order of the upper accumulator's last three taps when kernelSize % 4 == 3
// in the four-channel 8u kernels: 0 table order, 1 third-first-second (qd,
// qc, from 7 taps), 2 first-third-second (qa, also for 3 taps).
template <class T, int Ch>
constexpr int upper3(int k) {
  if constexpr (sizeof(T) != 1 || Ch != 4) return 0;
  if (k % 4 != 3) return 0;
  if constexpr (VXA_LEVEL == Level::qa) return 2;
  return k >= 7 ? 1 : 0;
}

// The 16-bit four-channel kernels with 3 taps add the lower accumulator as
// (first + third) + second.
template <class T, int Ch>
inline constexpr bool kLower3 = sizeof(T) == 2 && Ch == 4;

// The widened sample as the tap table expects it.
template <class T>
inline float widen1(const T* p) {
  if constexpr (kIs16s<T>)
    return float(int32_t(ld<T>(p)) * 65536);
  else
    return float(ld<T>(p));
}

// Eight consecutive samples at p (any address) as two four-lane float vectors.
template <class T>
inline void widen8(const T* p, __m128& lo, __m128& hi) {
  const __m128i z = _mm_setzero_si128();
  if constexpr (sizeof(T) == 1) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
#if VXA_LEVEL_ID >= 1
    const __m128i m0 = _mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1);
    const __m128i m4 = _mm_setr_epi8(4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1);
    lo = _mm_cvtepi32_ps(_mm_shuffle_epi8(v, m0));
    hi = _mm_cvtepi32_ps(_mm_shuffle_epi8(v, m4));
#else
    const __m128i w = _mm_unpacklo_epi8(v, z);
    lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(w, z));
    hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(w, z));
#endif
  } else {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (kIs16s<T>) {
      lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(z, v));
      hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(z, v));
    } else {
      lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, z));
      hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(v, z));
    }
  }
}

template <class T>
inline constexpr int64_t kLo = std::is_signed_v<T> ? -32768 : 0;
template <class T>
inline constexpr int64_t kHi = sizeof(T) == 1 ? 255 : (std::is_signed_v<T> ? 32767 : 65535);

// A single sum to T under the rounding mode in force, through 64 bits; the
// cap keeps sums of 2^63 and more (and +infinity) off the indefinite.
template <class T>
inline T convert1(float acc) {
  const __m128 v = _mm_min_ss(_mm_set_ss(float(kHi<T>)), _mm_set_ss(acc));  // a NaN stays
  const int64_t r = _mm_cvtss_si64(v);
  return T(r < kLo<T> ? kLo<T> : (r > kHi<T> ? kHi<T> : r));
}

// `count` outputs from sample `from` one at a time; AC4 computes its alpha
// samples and does not store them.
template <class T, int Ch, bool Alpha>
inline void scalar_run(const T* s, T* d, int64_t from, int64_t count, const float* table, int k) {
  for (int64_t o = from; o < from + count; ++o) {
    const T* p = s + o;
    float acc = 0.0f;
    for (int i = 0; i < k; ++i) acc = acc + widen1(p + ptrdiff_t(i) * Ch) * table[4 * i];
    if (!Alpha || (o & 3) != 3) st<T>(d + o, convert1<T>(acc));
  }
}

// Whether a group sum can reach 2^31 in magnitude (or not be a number): not
// when the absolute taps times the largest sample magnitude stay below 2^30,
// a margin that covers the rounding of the products and of up to 2^20
// additions. Taps that are not numbers or infinite always may.
template <class T>
inline bool may_overflow(const float* pKernelLast, int k) {
  if (k >= (1 << 20)) return true;
  constexpr double largest = sizeof(T) == 1 ? 255.0 : (kIs16s<T> ? 32768.0 : 65535.0);
  double a = 0.0;
  for (int i = 0; i < k; ++i) a += std::fabs(double(ld<float>(pKernelLast - i)));
  return !(a * largest < 0x1p30);
}

// Eight converted outputs stored at d; `alpha` has the alpha lanes set.
// Cap: the sums may lie beyond the 32-bit range.
template <class T, bool Alpha, bool Cap>
inline void store8(T* d, __m128 lo, __m128 hi, __m128i alpha) {
  __m128i out;
  if constexpr (Cap) {
    // The cap in float: the second operand of a minimum is kept for a NaN.
    const __m128 top = _mm_set1_ps(float(kHi<T>));
    lo = _mm_min_ps(top, lo);
    hi = _mm_min_ps(top, hi);
  }
  if constexpr (sizeof(T) == 1) {
    const __m128i w = _mm_packs_epi32(_mm_cvtps_epi32(lo), _mm_cvtps_epi32(hi));
    out = _mm_packus_epi16(w, w);
    if constexpr (Alpha) {
      const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
      out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, old));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), out);
  } else {
    if constexpr (kIs16s<T>) {
      out = _mm_packs_epi32(_mm_cvtps_epi32(lo), _mm_cvtps_epi32(hi));
    } else {
      // 0 .. 65535 with signed packs: pack around a bias of 32768, undo it.
      // Capped sums are floored in float as well, so that the bias cannot
      // wrap (the NaN the cap keeps becomes -1, so 0).
      const __m128i bias = _mm_set1_epi32(32768);
      if constexpr (Cap) {
        const __m128 bottom = _mm_set1_ps(-1.0f);
        lo = _mm_max_ps(lo, bottom);
        hi = _mm_max_ps(hi, bottom);
      }
      out = _mm_packs_epi32(_mm_sub_epi32(_mm_cvtps_epi32(lo), bias),
                            _mm_sub_epi32(_mm_cvtps_epi32(hi), bias));
      out = _mm_xor_si128(out, _mm_set1_epi16(int16_t(0x8000)));
    }
    if constexpr (Alpha) {
      const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      out = _mm_or_si128(_mm_andnot_si128(alpha, out), _mm_and_si128(alpha, old));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), out);
  }
}

// Alpha lanes of a group whose first sample has channel phase `phase`.
template <class T>
inline __m128i alpha_lanes(int phase) {
  alignas(16) uint8_t m[16] = {};
  constexpr int es = int(sizeof(T));
  for (int j = 0; j < 16 / es; ++j)
    if ((phase + j) % 4 == 3)
      for (int b = 0; b < es; ++b) m[j * es + b] = 0xFF;
  return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

// Head of a row from the first-tap address: 8u up to the next 8-byte
// boundary, 16-bit samples as many as bring an even address to it.
template <class T>
inline int64_t head_of(const T* s) {
  const int a = int(reinterpret_cast<uintptr_t>(s) & 7);
  if constexpr (sizeof(T) == 1)
    return (8 - a) & 7;
  else
    return a == 0 ? 0 : 4 - a / 2;
}

// The rows of a band from the tap table; 0 when a row is refused.
template <class T, int Ch, bool Alpha, bool Cap>
int filter_rows(const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height,
                const float* table, int k) {
  const int64_t n = int64_t(width) * Ch;
  const int main = k - k % 4;
  const int up3 = upper3<T, Ch>(k);
  for (int r = 0; r < height; ++r) {
    const T* s = reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(pSrc) +
                                            row_offset(r, srcStep));
    T* d = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(pDst) + row_offset(r, dstStep));
    if constexpr (sizeof(T) == 2 && Ch < 4)
      if (reinterpret_cast<uintptr_t>(s) & 1) return 0;
    const int64_t h = head_of(s);
    const int64_t groups = (n - h) & ~int64_t(7);
    scalar_run<T, Ch, Alpha>(s, d, 0, h, table, k);
    const __m128i alpha = Alpha ? alpha_lanes<T>(int(h & 3)) : _mm_setzero_si128();
    for (int64_t b = h; b < h + groups; b += 8) {
      const T* g = s + b;
      __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
      __m128 xl[3], xh[3], w[3];
      if (k == 3) {
        for (int i = 0; i < 3; ++i) {
          widen8(g + i * Ch, xl[i], xh[i]);
          w[i] = _mm_loadu_ps(table + 4 * i);
        }
        const __m128 l0 = _mm_mul_ps(xl[0], w[0]), l1 = _mm_mul_ps(xl[1], w[1]),
                     l2 = _mm_mul_ps(xl[2], w[2]);
        const __m128 h0 = _mm_mul_ps(xh[0], w[0]), h1 = _mm_mul_ps(xh[1], w[1]),
                     h2 = _mm_mul_ps(xh[2], w[2]);
        lo = kLower3<T, Ch> ? _mm_add_ps(_mm_add_ps(l0, l2), l1) : _mm_add_ps(_mm_add_ps(l0, l1), l2);
        hi = up3 == 2 ? _mm_add_ps(_mm_add_ps(h0, h2), h1) : _mm_add_ps(_mm_add_ps(h0, h1), h2);
      } else {
        int i = 0;
        for (; i < main; ++i) {
          __m128 a, c;
          widen8(g + ptrdiff_t(i) * Ch, a, c);
          const __m128 t = _mm_loadu_ps(table + 4 * i);
          lo = _mm_add_ps(lo, _mm_mul_ps(a, t));
          hi = _mm_add_ps(hi, _mm_mul_ps(c, t));
        }
        const int rest = k - main;
        for (int j = 0; j < rest; ++j) {
          widen8(g + ptrdiff_t(main + j) * Ch, xl[j], xh[j]);
          w[j] = _mm_loadu_ps(table + 4 * (main + j));
          lo = _mm_add_ps(lo, _mm_mul_ps(xl[j], w[j]));
        }
        if (up3 == 1) {
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[2], w[2]));
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[0], w[0]));
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[1], w[1]));
        } else if (up3 == 2) {
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[0], w[0]));
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[2], w[2]));
          hi = _mm_add_ps(hi, _mm_mul_ps(xh[1], w[1]));
        } else {
          for (int j = 0; j < rest; ++j) hi = _mm_add_ps(hi, _mm_mul_ps(xh[j], w[j]));
        }
      }
      store8<T, Alpha, Cap>(d + b, lo, hi, alpha);
    }
    scalar_run<T, Ch, Alpha>(s, d, h + groups, n - h - groups, table, k);
  }
  return 1;
}

template <class T, int Ch, bool Alpha>
int row_kernel(const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height,
               const float* pKernelLast, int k, float* pBuffer) {
  if (k < 3) return 0;
  // Declines rather than faults for what the band workers never pass.
  if (any_null(pSrc, pDst, pKernelLast, pBuffer) || width < 16) return 0;
  for (int i = 0; i < k; ++i) {
    float t = ld<float>(pKernelLast - i);
    if constexpr (kIs16s<T>) t = t * (1.0f / 65536.0f);
    _mm_storeu_ps(pBuffer + 4 * i, _mm_set1_ps(t));
  }
  if (may_overflow<T>(pKernelLast, k))
    return filter_rows<T, Ch, Alpha, true>(pSrc, srcStep, pDst, dstStep, width, height, pBuffer, k);
  return filter_rows<T, Ch, Alpha, false>(pSrc, srcStep, pDst, dstStep, width, height, pBuffer, k);
}

}  // namespace
}  // namespace rowint
VXA_NS_END
