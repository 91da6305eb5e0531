// The direct path of the integer-image convolution with a float kernel: one
// dot product of the kernel with the source window per destination element.
//
// Each element's sum starts at 0 and takes the window rows top to bottom and,
// within a row, the columns left to right; every product is rounded before it
// is added and nothing is fused. The vector loops give each lane one
// destination element and walk the taps in that same order, so a lane's sum
// is the scalar sum bit for bit: every level and every block width computes
// the same value. The sums are then rounded to the nearest integer, ties to
// even, and saturated (round_sum_to, shared/int_elements.h).
#pragma once

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "filter/shared/int_elements.h"

VXA_NS_BEGIN
namespace f32i {

enum class Lay { C1, C3, C4, AC4 };
template <Lay L>
inline constexpr int kChannels = L == Lay::C1 ? 1 : (L == Lay::C3 ? 3 : 4);

// Lane sets of the accumulation: N lanes of Acc per vector.
struct Float4 {
  using Acc = float;
  using V = __m128;
  static constexpr int N = 4;
  static V zero() { return _mm_setzero_ps(); }
  static V splat(float k) { return _mm_set1_ps(k); }
  static V madd(V acc, V k, V x) { return _mm_add_ps(acc, _mm_mul_ps(k, x)); }
  static V mul(V k, V x) { return _mm_mul_ps(k, x); }
  static V loadf(const float* p) { return _mm_loadu_ps(p); }
  template <class S>
  static V load(const uint8_t* p) {
    return _mm_cvtepi32_ps(widen4<S>(p));
  }
  static void store(float* out, V v) { _mm_storeu_ps(out, v); }
};

struct Double2 {
  using Acc = double;
  using V = __m128d;
  static constexpr int N = 2;
  static V zero() { return _mm_setzero_pd(); }
  static V splat(float k) { return _mm_set1_pd(double(k)); }
  static V madd(V acc, V k, V x) { return _mm_add_pd(acc, _mm_mul_pd(k, x)); }
  template <class S>
  static V load(const uint8_t* p) {
    return _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
  }
  static void store(double* out, V v) { _mm_storeu_pd(out, v); }
};

#if VXA_LEVEL_ID == 4
// AVX: 256-bit float arithmetic on lanes widened in 128-bit halves.
struct Float8 {
  using Acc = float;
  using V = __m256;
  static constexpr int N = 8;
  static V zero() { return _mm256_setzero_ps(); }
  static V splat(float k) { return _mm256_set1_ps(k); }
  static V madd(V acc, V k, V x) { return _mm256_add_ps(acc, _mm256_mul_ps(k, x)); }
  static V mul(V k, V x) { return _mm256_mul_ps(k, x); }
  static V loadf(const float* p) { return _mm256_loadu_ps(p); }
  template <class S>
  static V load(const uint8_t* p) {
    __m128i lo, hi;
    widen8<S>(p, lo, hi);
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_cvtepi32_ps(lo)), _mm_cvtepi32_ps(hi), 1);
  }
  static void store(float* out, V v) { _mm256_storeu_ps(out, v); }
};

struct Double4 {
  using Acc = double;
  using V = __m256d;
  static constexpr int N = 4;
  static V zero() { return _mm256_setzero_pd(); }
  static V splat(float k) { return _mm256_set1_pd(double(k)); }
  static V madd(V acc, V k, V x) { return _mm256_add_pd(acc, _mm256_mul_pd(k, x)); }
  template <class S>
  static V load(const uint8_t* p) {
    return _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
  }
  static void store(double* out, V v) { _mm256_storeu_pd(out, v); }
};
using FloatLanes = Float8;
using DoubleLanes = Double4;
#else
using FloatLanes = Float4;
using DoubleLanes = Double2;
#endif

template <class S>
using LanesFor = std::conditional_t<std::is_same_v<S, int32_t>, DoubleLanes, FloatLanes>;

// One run of B vectors of destination elements starting at element e of a
// row: win is the window origin of the row, kLast the kernel's last
// coefficient. The lanes are converted one by one; AC4 skips every fourth.
template <class S, class D, int Ch, bool SkipAlpha, class P, int B>
inline void direct_block(const uint8_t* win, int64_t srcRow, uint8_t* dst, int64_t e,
                         const float* kLast, int kw, int kh) {
  using Acc = typename P::Acc;
  typename P::V acc[B];
  for (int b = 0; b < B; ++b) acc[b] = P::zero();
  const float* kp = kLast;
  const uint8_t* row = win + e * int64_t(sizeof(S));
  constexpr int64_t tap = int64_t(Ch) * int64_t(sizeof(S));
  constexpr int64_t lane = int64_t(P::N) * int64_t(sizeof(S));
  for (int r = 0; r < kh; ++r, row += srcRow) {
    const uint8_t* p = row;
    for (int c = 0; c < kw; ++c, p += tap) {
      const typename P::V k = P::splat(*kp--);
      for (int b = 0; b < B; ++b) acc[b] = P::madd(acc[b], k, P::template load<S>(p + b * lane));
    }
  }
  Acc out[B * P::N];
  for (int b = 0; b < B; ++b) P::store(out + b * P::N, acc[b]);
  for (int i = 0; i < B * P::N; ++i) {
    const int64_t el = e + i;
    if (SkipAlpha && (el & 3) == 3) continue;
    st<D>(dst + el * int64_t(sizeof(D)), round_acc<Acc, D>(out[i]));
  }
}

template <class S, class D, bool SkipAlpha, class Acc>
inline void direct_element(const uint8_t* win, int64_t srcRow, uint8_t* dst, int64_t e, int ch,
                           const float* kLast, int kw, int kh) {
  if (SkipAlpha && (e & 3) == 3) return;
  Acc acc = 0;
  const float* kp = kLast;
  const uint8_t* row = win + e * int64_t(sizeof(S));
  const int64_t tap = int64_t(ch) * int64_t(sizeof(S));
  for (int r = 0; r < kh; ++r, row += srcRow) {
    const uint8_t* p = row;
    for (int c = 0; c < kw; ++c, p += tap) acc += Acc(*kp--) * Acc(ld<S>(p));
  }
  st<D>(dst + e * int64_t(sizeof(D)), round_acc<Acc, D>(acc));
}

// Four float sums to D, stored at dst (any address): the same values as
// round_sum_to, whatever rounding the thread has set. The sums are clamped
// (a NaN to 0), truncated, and the exact remainder x - trunc(x) decides: above
// one half, or one half on an odd integer, moves one step away from zero.
template <class D>
inline void store_rounded4(uint8_t* dst, __m128 x) {
  constexpr float hi = float(std::numeric_limits<D>::max()), lo = float(std::numeric_limits<D>::min());
  const __m128 ordered = _mm_cmpord_ps(x, x);
  x = _mm_and_ps(_mm_min_ps(_mm_max_ps(x, _mm_set1_ps(lo)), _mm_set1_ps(hi)), ordered);
  __m128i t = _mm_cvttps_epi32(x);
  const __m128 f = _mm_sub_ps(x, _mm_cvtepi32_ps(t));
  const __m128 half = _mm_set1_ps(0.5f), mhalf = _mm_set1_ps(-0.5f);
  const __m128 odd = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(t, _mm_set1_epi32(1)), _mm_set1_epi32(1)));
  const __m128 up = _mm_or_ps(_mm_cmpgt_ps(f, half), _mm_and_ps(_mm_cmpeq_ps(f, half), odd));
  const __m128 down = _mm_or_ps(_mm_cmplt_ps(f, mhalf), _mm_and_ps(_mm_cmpeq_ps(f, mhalf), odd));
  t = _mm_add_epi32(_mm_sub_epi32(t, _mm_castps_si128(up)), _mm_castps_si128(down));
  if constexpr (sizeof(D) == 1) {
    const __m128i w = _mm_packs_epi32(t, t);
    const __m128i b = std::is_signed_v<D> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    st<int32_t>(dst, _mm_cvtsi128_si32(b));
  } else if constexpr (std::is_signed_v<D>) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(t, t));
  } else {
    // 0..65535 through the signed pack, moved down and back up by 32768.
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i w = _mm_packs_epi32(_mm_sub_epi32(t, bias), _mm_sub_epi32(t, bias));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
  }
}

// The same four results when the thread rounds to nearest (ties to even),
// as it does unless the host changed it: the conversion itself rounds.
template <class D>
inline void store_nearest4(uint8_t* dst, __m128 x) {
  constexpr float hi = float(std::numeric_limits<D>::max()), lo = float(std::numeric_limits<D>::min());
  const __m128 ordered = _mm_cmpord_ps(x, x);
  x = _mm_and_ps(_mm_min_ps(_mm_max_ps(x, _mm_set1_ps(lo)), _mm_set1_ps(hi)), ordered);
  const __m128i t = _mm_cvtps_epi32(x);
  if constexpr (sizeof(D) == 1) {
    const __m128i w = _mm_packs_epi32(t, t);
    const __m128i b = std::is_signed_v<D> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    st<int32_t>(dst, _mm_cvtsi128_si32(b));
  } else if constexpr (std::is_signed_v<D>) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(t, t));
  } else {
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i w = _mm_packs_epi32(_mm_sub_epi32(t, bias), _mm_sub_epi32(t, bias));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
  }
}

#if VXA_LEVEL_ID == 4
// Eight at a time: clamped and rounded in 256-bit float lanes, packed in halves.
template <class D>
inline void store_nearest8(uint8_t* dst, __m256 x) {
  constexpr float hi = float(std::numeric_limits<D>::max()), lo = float(std::numeric_limits<D>::min());
  const __m256 ordered = _mm256_cmp_ps(x, x, _CMP_ORD_Q);
  x = _mm256_and_ps(_mm256_min_ps(_mm256_max_ps(x, _mm256_set1_ps(lo)), _mm256_set1_ps(hi)), ordered);
  const __m256i t = _mm256_cvtps_epi32(x);
  const __m128i t0 = _mm256_castsi256_si128(t), t1 = _mm256_extractf128_si256(t, 1);
  if constexpr (sizeof(D) == 1) {
    const __m128i w = _mm_packs_epi32(t0, t1);
    const __m128i b = std::is_signed_v<D> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), b);
  } else if constexpr (std::is_signed_v<D>) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(t0, t1));
  } else {
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i w = _mm_packs_epi32(_mm_sub_epi32(t0, bias), _mm_sub_epi32(t1, bias));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
  }
}
#endif

// Whether the calling thread's SSE rounding control is round to nearest.
inline bool rounds_to_nearest() { return (_mm_getcsr() & 0x6000u) == 0; }

// Source elements [0, n) of one row as floats, exactly.
template <class S>
inline void widen_row(const uint8_t* src, float* out, int64_t n) {
  int64_t i = 0;
#if VXA_LEVEL_ID == 4
  for (; i + 8 <= n; i += 8) _mm256_storeu_ps(out + i, Float8::load<S>(src + i * int64_t(sizeof(S))));
#endif
  for (; i + 4 <= n; i += 4) _mm_storeu_ps(out + i, Float4::load<S>(src + i * int64_t(sizeof(S))));
  for (; i < n; ++i) out[i] = float(ld<S>(src + i * int64_t(sizeof(S))));
}

// Floats of one strip: the widened window row and the sums.
inline constexpr int64_t kStripFloats = 2048;
inline constexpr int64_t kStripSums = 512;

// The taps of one window row for A vectors of sums at acc: the first row
// stores its first product, later rows add to the sums kept in acc.
template <class P, int A>
inline void strip_taps(const float* x, float* acc, const float* kp, int kw, int64_t tap, bool first) {
  typename P::V a[A];
  int c = 0;
  if (first) {
    const typename P::V k = P::splat(kp[0]);
    for (int j = 0; j < A; ++j) a[j] = P::mul(k, P::loadf(x + j * P::N));
    c = 1;
  } else {
    for (int j = 0; j < A; ++j) a[j] = P::loadf(acc + j * P::N);
  }
  for (; c < kw; ++c) {
    const typename P::V k = P::splat(kp[-c]);
    const float* xc = x + c * tap;
    for (int j = 0; j < A; ++j) a[j] = P::madd(a[j], k, P::loadf(xc + j * P::N));
  }
  for (int j = 0; j < A; ++j) P::store(acc + j * P::N, a[j]);
}

// The direct path for float sums in strips of destination elements: each
// window row of a strip is widened to floats once, then every tap of the row
// is added from the float copy; the sums wait in a strip of floats between
// window rows. The order of the additions per element is that of the
// element-wise loops: rows top to bottom, columns left to right, the first
// product standing in for 0 + product.
template <class S, class D, int Ch, bool SkipAlpha>
void direct_strip(const uint8_t* win, int64_t srcRow, uint8_t* dst, int64_t e0, int64_t len,
                  const float* kLast, int kw, int kh, float* rowf, float* acc, bool nearest) {
  const int64_t tap = Ch;
  const int64_t span = len + int64_t(kw - 1) * Ch;
  const float* kp = kLast;
  const uint8_t* row = win + e0 * int64_t(sizeof(S));
  for (int r = 0; r < kh; ++r, row += srcRow, kp -= kw) {
    widen_row<S>(row, rowf, span);
    int64_t i = 0;
#if VXA_LEVEL_ID == 4
    for (; i + 32 <= len; i += 32) strip_taps<Float8, 4>(rowf + i, acc + i, kp, kw, tap, r == 0);
#endif
    for (; i + 16 <= len; i += 16) strip_taps<Float4, 4>(rowf + i, acc + i, kp, kw, tap, r == 0);
    for (; i + 4 <= len; i += 4) strip_taps<Float4, 1>(rowf + i, acc + i, kp, kw, tap, r == 0);
    for (; i < len; ++i) {
      int c = 0;
      float a;
      if (r == 0) {
        a = kp[0] * rowf[i];
        c = 1;
      } else {
        a = acc[i];
      }
      for (; c < kw; ++c) a += kp[-c] * rowf[i + c * tap];
      acc[i] = a;
    }
  }
  uint8_t* d = dst + e0 * int64_t(sizeof(D));
  if constexpr (SkipAlpha) {
    for (int64_t i = 0; i < len; ++i)
      if (((e0 + i) & 3) != 3) st<D>(d + i * int64_t(sizeof(D)), round_sum_to<D>(acc[i]));
  } else {
    int64_t i = 0;
    if (nearest) {
#if VXA_LEVEL_ID == 4
      for (; i + 8 <= len; i += 8) store_nearest8<D>(d + i * int64_t(sizeof(D)), _mm256_loadu_ps(acc + i));
#endif
      for (; i + 4 <= len; i += 4) store_nearest4<D>(d + i * int64_t(sizeof(D)), _mm_loadu_ps(acc + i));
    }
    for (; i + 4 <= len; i += 4) store_rounded4<D>(d + i * int64_t(sizeof(D)), _mm_loadu_ps(acc + i));
    for (; i < len; ++i) st<D>(d + i * int64_t(sizeof(D)), round_sum_to<D>(acc[i]));
  }
}

// The direct path over a region: origin is the window origin of destination
// pixel (0, 0), rows srcRow and dstRow bytes apart.
template <class S, class D, Lay L>
void direct(const uint8_t* origin, int64_t srcRow, uint8_t* dst, int64_t dstRow, int width,
            int height, const float* kLast, int kw, int kh) {
  constexpr int Ch = kChannels<L>;
  constexpr bool SkipAlpha = L == Lay::AC4;
  using P = LanesFor<S>;
  if constexpr (std::is_same_v<typename P::Acc, float>) {
    // Strips when a window row of a useful strip fits the float copy.
    const int64_t reach = int64_t(kw - 1) * Ch;
    const int64_t strip = std::min(kStripSums, kStripFloats - reach);
    if (strip >= 64) {
      float rowf[kStripFloats];
      float acc[kStripSums];
      const int64_t n = int64_t(width) * Ch;
      const bool nearest = rounds_to_nearest();
      for (int y = 0; y < height; ++y) {
        const uint8_t* win = origin + int64_t(y) * srcRow;
        uint8_t* d = dst + int64_t(y) * dstRow;
        for (int64_t e0 = 0; e0 < n; e0 += strip)
          direct_strip<S, D, Ch, SkipAlpha>(win, srcRow, d, e0, std::min(strip, n - e0), kLast, kw,
                                           kh, rowf, acc, nearest);
      }
      return;
    }
  }
  constexpr int B = 4;
  const int64_t n = int64_t(width) * Ch;
  for (int y = 0; y < height; ++y) {
    const uint8_t* win = origin + int64_t(y) * srcRow;
    uint8_t* d = dst + int64_t(y) * dstRow;
    int64_t e = 0;
    for (; e + B * P::N <= n; e += B * P::N)
      direct_block<S, D, Ch, SkipAlpha, P, B>(win, srcRow, d, e, kLast, kw, kh);
    for (; e + P::N <= n; e += P::N)
      direct_block<S, D, Ch, SkipAlpha, P, 1>(win, srcRow, d, e, kLast, kw, kh);
    for (; e < n; ++e)
      direct_element<S, D, SkipAlpha, typename P::Acc>(win, srcRow, d, e, Ch, kLast, kw, kh);
  }
}

// Window origin of destination pixel (0, 0): the region's first source pixel
// moved (anchorX - kw + 1) pixels right and (kh - 1 - anchorY) rows up, in
// 64 bits; srcRow is the row distance the caller counts with.
template <class S, Lay L>
inline const uint8_t* window_origin(const S* pSrc, int64_t srcRow, int kw, int kh, int ax, int ay) {
  const int64_t dx = (int64_t(ax) - kw + 1) * kChannels<L> * int64_t(sizeof(S));
  const int64_t dy = (int64_t(kh) - 1 - ay) * srcRow;
  return reinterpret_cast<const uint8_t*>(pSrc) + dx - dy;
}

}  // namespace f32i
VXA_NS_END
