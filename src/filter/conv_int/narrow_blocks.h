// Column blocks of the narrow-region convolution (AVX level): each fills one
// run of one destination row with finished pixels, and the narrow driver
// that cuts rows into runs of 8k, 4 and 1 to 3 pixels.
//
// A pixel's sum is single precision, starts at 0 and takes the window rows
// top to bottom; within a row the products (each rounded before it is added,
// nothing fused) join in the block's fixed order, so the same pixel can come
// out of two blocks with sums one float step apart. The orders:
//   P3  (acc + p0) + (p1 + p2)
//   S3  ((acc + p0) + p1) + p2
//   P5  ((acc + p0) + (p1 + p2)) + (p3 + p4)
//   P7  (((acc + p0) + (p1 + p2)) + (p3 + p4)) + (p5 + p6)
//   G   any width, groups of 8 taps from the left, each
//       ((((acc + q0) + (q1 + q2)) + (q3 + q4)) + (q5 + q6)) + q7, then the
//       last m = width mod 8 taps: q0, q1, q2 one by one, then q3 (m = 4),
//       (q3 + q4) (m = 5), (q3 + q4) and q5 (m = 6), (q3 + q4) and (q5 + q6).
// The sums are converted under the thread's rounding mode (the conversion
// instructions round by it) and saturated to the type.
//
// Every block reads exactly the elements its windows cover: a run of n
// pixels reads elements 0 .. n + kernelWidth - 2 of each window row, so each
// load of 8 (or 4) elements starts at a tap offset of a group inside the run.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32i {
namespace narrow {

#if VXA_LEVEL_ID == 4

enum class Order { P3, S3, P5, P7, G };

// Eight lanes: one group of an 8-pixel run.
struct Lanes8 {
  using V = __m256;
  static V zero() { return _mm256_setzero_ps(); }
  static V splat(const float* k) { return _mm256_broadcast_ss(k); }
  static V add(V a, V b) { return _mm256_add_ps(a, b); }
  static V mul(V a, V b) { return _mm256_mul_ps(a, b); }
  template <class S>
  static V load(const uint8_t* p) {
    __m128i lo, hi;
    if constexpr (sizeof(S) == 1) {
      const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      lo = _mm_cvtepu8_epi32(v);
      hi = _mm_cvtepu8_epi32(_mm_srli_si128(v, 4));
    } else {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      if constexpr (std::is_signed_v<S>) {
        lo = _mm_cvtepi16_epi32(v);
        hi = _mm_cvtepi16_epi32(_mm_srli_si128(v, 8));
      } else {
        lo = _mm_cvtepu16_epi32(v);
        hi = _mm_cvtepu16_epi32(_mm_srli_si128(v, 8));
      }
    }
    return _mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1));
  }
};

// Four lanes: the 4-pixel run.
struct Lanes4 {
  using V = __m128;
  static V zero() { return _mm_setzero_ps(); }
  static V splat(const float* k) { return _mm_broadcast_ss(k); }
  static V add(V a, V b) { return _mm_add_ps(a, b); }
  static V mul(V a, V b) { return _mm_mul_ps(a, b); }
  template <class S>
  static V load(const uint8_t* p) {
    __m128i v;
    if constexpr (sizeof(S) == 1) {
      v = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(ld<int32_t>(p)));
    } else {
      const __m128i w = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      v = std::is_signed_v<S> ? _mm_cvtepi16_epi32(w) : _mm_cvtepu16_epi32(w);
    }
    return _mm_cvtepi32_ps(v);
  }
};

// One lane: the tail pixels.
struct Lanes1 {
  using V = float;
  static V zero() { return 0.0f; }
  static V splat(const float* k) { return *k; }
  static V add(V a, V b) { return a + b; }
  static V mul(V a, V b) { return a * b; }
  template <class S>
  static V load(const uint8_t* p) {
    return float(ld<S>(p));
  }
};

// One window row of the order O: acc plus the products p(c), c = 0 .. kw - 1.
template <class P, Order O, class Prod>
inline typename P::V row_order(typename P::V acc, int kw, Prod&& p) {
  using V = typename P::V;
  if constexpr (O == Order::P3) {
    return P::add(P::add(acc, p(0)), P::add(p(1), p(2)));
  } else if constexpr (O == Order::S3) {
    return P::add(P::add(P::add(acc, p(0)), p(1)), p(2));
  } else if constexpr (O == Order::P5) {
    return P::add(P::add(P::add(acc, p(0)), P::add(p(1), p(2))), P::add(p(3), p(4)));
  } else if constexpr (O == Order::P7) {
    return P::add(P::add(P::add(P::add(acc, p(0)), P::add(p(1), p(2))), P::add(p(3), p(4))),
                  P::add(p(5), p(6)));
  } else {
    int b = 0;
    for (; b + 8 <= kw; b += 8) {
      V a = P::add(acc, p(b));
      a = P::add(a, P::add(p(b + 1), p(b + 2)));
      a = P::add(a, P::add(p(b + 3), p(b + 4)));
      a = P::add(a, P::add(p(b + 5), p(b + 6)));
      acc = P::add(a, p(b + 7));
    }
    const int m = kw - b;
    if (m >= 1) acc = P::add(acc, p(b));
    if (m >= 2) acc = P::add(acc, p(b + 1));
    if (m >= 3) acc = P::add(acc, p(b + 2));
    if (m == 4) acc = P::add(acc, p(b + 3));
    if (m >= 5) acc = P::add(acc, P::add(p(b + 3), p(b + 4)));
    if (m == 6) acc = P::add(acc, p(b + 5));
    if (m == 7) acc = P::add(acc, P::add(p(b + 5), p(b + 6)));
    return acc;
  }
}

template <Order O>
inline constexpr int kOrderWidth = O == Order::P3 || O == Order::S3 ? 3 : (O == Order::P5 ? 5 : 7);

// Conversions. 8u: the smaller of the sum and 255 (a NaN sum passes and
// converts to the most negative integer, so gives 0), rounded, saturated
// through 16 bits. 16u: the larger of the sum and 0 (a NaN gives 0),
// rounded, moved down by 32768 with wrap-around, saturated to 16 bits signed
// and moved back up. 16s: the smaller of the sum and 32767 -- with the
// operands of the 8-pixel runs a NaN passes and gives -32768, with those of
// the shorter runs it gives 32767.
template <class S>
inline void store8(uint8_t* dst, __m256 acc) {
  if constexpr (sizeof(S) == 1) {
    const __m256i t = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_set1_ps(255.0f), acc));
    const __m128i w = _mm_packs_epi32(_mm256_castsi256_si128(t), _mm256_extractf128_si256(t, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(w, w));
  } else if constexpr (std::is_signed_v<S>) {
    const __m256i t = _mm256_cvtps_epi32(_mm256_min_ps(_mm256_set1_ps(32767.0f), acc));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_packs_epi32(_mm256_castsi256_si128(t), _mm256_extractf128_si256(t, 1)));
  } else {
    const __m256i t = _mm256_cvtps_epi32(_mm256_max_ps(acc, _mm256_setzero_ps()));
    const __m128i bias = _mm_set1_epi32(-32768);
    const __m128i lo = _mm_add_epi32(_mm256_castsi256_si128(t), bias);
    const __m128i hi = _mm_add_epi32(_mm256_extractf128_si256(t, 1), bias);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                     _mm_xor_si128(_mm_packs_epi32(lo, hi), _mm_set1_epi16(-32768)));
  }
}

template <class S>
inline __m128i round4(__m128 acc) {
  if constexpr (sizeof(S) == 1) return _mm_cvtps_epi32(_mm_min_ps(_mm_set1_ps(255.0f), acc));
  else if constexpr (std::is_signed_v<S>) return _mm_cvtps_epi32(_mm_min_ps(acc, _mm_set1_ps(32767.0f)));
  else return _mm_cvtps_epi32(_mm_max_ps(acc, _mm_setzero_ps()));
}

template <class S>
inline void store4(uint8_t* dst, __m128 acc) {
  const __m128i t = round4<S>(acc);
  if constexpr (sizeof(S) == 1) {
    const __m128i w = _mm_packs_epi32(t, t);
    st<int32_t>(dst, _mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
  } else if constexpr (std::is_signed_v<S>) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packs_epi32(t, t));
  } else {
    const __m128i u = _mm_add_epi32(t, _mm_set1_epi32(-32768));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst),
                     _mm_xor_si128(_mm_packs_epi32(u, u), _mm_set1_epi16(-32768)));
  }
}

// One sum, by the same steps as a lane of store4.
template <class S>
inline void store1(uint8_t* dst, float acc) {
  const int32_t t = _mm_cvtsi128_si32(round4<S>(_mm_set_ss(acc)));
  auto sat16 = [](int32_t v) { return int32_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v)); };
  if constexpr (sizeof(S) == 1) {
    const int32_t w = sat16(t);
    st<uint8_t>(dst, uint8_t(w < 0 ? 0 : (w > 255 ? 255 : w)));
  } else if constexpr (std::is_signed_v<S>) {
    st<int16_t>(dst, int16_t(sat16(t)));
  } else {
    const int32_t u = int32_t(uint32_t(t) - 32768u);
    st<uint16_t>(dst, uint16_t(uint16_t(int16_t(sat16(u))) ^ 0x8000u));
  }
}

// Elements c .. c + 7 (c below 8) of the 16 held in a (0 .. 7) and b
// (8 .. 15), t being elements 4 .. 11.
inline __m256 shift_in(__m256 x, __m256 t, int s) {
  if (s == 1)
    return _mm256_blend_ps(_mm256_permute_ps(x, 0x39), _mm256_permute_ps(t, 0x39), 0x88);
  if (s == 2) return _mm256_shuffle_ps(x, t, 0x4E);
  return _mm256_blend_ps(_mm256_permute_ps(x, 0x93), _mm256_permute_ps(t, 0x93), 0xEE);
}
inline __m256 shifted8(__m256 a, __m256 t, __m256 b, int c) {
  if (c == 0) return a;
  if (c < 4) return shift_in(a, t, c);
  if (c == 4) return t;
  return shift_in(t, b, c - 4);
}

// Offset of window row r, in bytes (64 bits).
inline int64_t row_at(int r, int srcStep) { return int64_t(r) * int64_t(srcStep); }

// 8-pixel runs: len pixels (rounded down to a multiple of 8), window row by
// window row across the whole run, the sums waiting in buf between rows.
template <class S, Order O>
void deploy8(int srcStep, S* dst, const float* kLast, int kw, int kh, const S* win, float* buf,
             int len) {
  using P = Lanes8;
  if constexpr (O != Order::G) kw = kOrderWidth<O>;
  len &= ~7;
  if (kw < 1 || kh < 1 || len < 8) return;
  constexpr int64_t es = sizeof(S);
  const uint8_t* w0 = reinterpret_cast<const uint8_t*>(win);
  for (int r = 0; r < kh; ++r) {
    const uint8_t* row = w0 + row_at(r, srcStep);
    const float* kr = kLast - int64_t(r) * kw;
    if constexpr (O != Order::G) {
      constexpr int n = kOrderWidth<O>;
      P::V k[n];
      for (int c = 0; c < n; ++c) k[c] = P::splat(kr - c);
      int x = 0;
      // Every group but the last: its 8 elements and the next group's 8,
      // each widened once, give the shifted columns by lane shuffles.
      if (len > 8) {
        P::V a = P::load<S>(row);
        for (; x + 8 < len; x += 8) {
          const P::V b = P::load<S>(row + int64_t(x + 8) * es);
          const P::V t = _mm256_permute2f128_ps(a, b, 0x21);
          const P::V acc = r == 0 ? P::zero() : _mm256_loadu_ps(buf + x);
          _mm256_storeu_ps(buf + x, row_order<P, O>(acc, n, [&](int c) {
                             return P::mul(shifted8(a, t, b, c), k[c]);
                           }));
          a = b;
        }
      }
      // The last group reads no further than its windows: one load a column.
      {
        const uint8_t* px = row + int64_t(x) * es;
        const P::V acc = r == 0 ? P::zero() : _mm256_loadu_ps(buf + x);
        _mm256_storeu_ps(buf + x, row_order<P, O>(acc, n, [&](int c) {
                           return P::mul(P::load<S>(px + c * es), k[c]);
                         }));
      }
    } else {
      for (int x = 0; x < len; x += 8) {
        const uint8_t* px = row + int64_t(x) * es;
        const P::V acc = r == 0 ? P::zero() : _mm256_loadu_ps(buf + x);
        _mm256_storeu_ps(buf + x, row_order<P, O>(acc, kw, [&](int c) {
                           return P::mul(P::load<S>(px + int64_t(c) * es), P::splat(kr - c));
                         }));
      }
    }
  }
  uint8_t* d = reinterpret_cast<uint8_t*>(dst);
  for (int x = 0; x < len; x += 8) store8<S>(d + int64_t(x) * es, _mm256_loadu_ps(buf + x));
}

// The 4-pixel run: four sums in a register over all window rows.
template <class S, Order O>
void deploy4(int srcStep, S* dst, const float* kLast, int kw, int kh, const S* win) {
  using P = Lanes4;
  if constexpr (O != Order::G) kw = kOrderWidth<O>;
  if (kw < 1 || kh < 1) return;
  constexpr int64_t es = sizeof(S);
  const uint8_t* w0 = reinterpret_cast<const uint8_t*>(win);
  P::V acc = P::zero();
  const float* kr = kLast;
  for (int r = 0; r < kh; ++r, kr -= kw) {
    const uint8_t* row = w0 + row_at(r, srcStep);
    if constexpr (O == Order::P3) {
      // Elements 0 .. 5 in two loads; 1 .. 4 by a shuffle.
      const __m128 x0 = P::load<S>(row), x2 = P::load<S>(row + 2 * es);
      const __m128 x1 = _mm_shuffle_ps(x0, x2, _MM_SHUFFLE(2, 1, 2, 1));
      acc = row_order<P, O>(acc, 3, [&](int c) {
        return P::mul(c == 0 ? x0 : (c == 1 ? x1 : x2), P::splat(kr - c));
      });
    } else if constexpr (O == Order::P5) {
      // Elements 0 .. 7 in two loads; the shifts between by shuffles.
      const __m128 x0 = P::load<S>(row), x4 = P::load<S>(row + 4 * es);
      const __m128 x2 = _mm_shuffle_ps(x0, x4, _MM_SHUFFLE(1, 0, 3, 2));
      const __m128 x1 = _mm_shuffle_ps(x0, x2, _MM_SHUFFLE(2, 1, 2, 1));
      const __m128 x3 = _mm_shuffle_ps(x2, x4, _MM_SHUFFLE(2, 1, 2, 1));
      const __m128 xs[5] = {x0, x1, x2, x3, x4};
      acc = row_order<P, O>(acc, 5, [&](int c) { return P::mul(xs[c], P::splat(kr - c)); });
    } else {
      acc = row_order<P, O>(acc, kw, [&](int c) {
        return P::mul(P::load<S>(row + int64_t(c) * es), P::splat(kr - c));
      });
    }
  }
  store4<S>(reinterpret_cast<uint8_t*>(dst), acc);
}

// Tail pixels, one at a time, left to right.
template <class S, Order O>
void last(int srcStep, S* dst, const float* kLast, int kw, int kh, const S* win, int count) {
  using P = Lanes1;
  if constexpr (O != Order::G) kw = kOrderWidth<O>;
  if (kw < 1 || kh < 1) return;
  constexpr int64_t es = sizeof(S);
  for (int i = 0; i < count; ++i) {
    const uint8_t* w0 = reinterpret_cast<const uint8_t*>(win) + int64_t(i) * es;
    float acc = 0.0f;
    const float* kr = kLast;
    for (int r = 0; r < kh; ++r, kr -= kw) {
      const uint8_t* row = w0 + row_at(r, srcStep);
      acc = row_order<P, O>(acc, kw, [&](int c) {
        return P::mul(P::load<S>(row + int64_t(c) * es), P::splat(kr - c));
      });
    }
    store1<S>(reinterpret_cast<uint8_t*>(dst) + int64_t(i) * es, acc);
  }
}

// Rows of a region with the orders of its 8-pixel run, 4-pixel run and tail.
template <class S, Order O8, Order O4, Order O1>
void region_rows(const uint8_t* origin, int srcStep, uint8_t* dst, int dstStep, int width,
                 int height, const float* kLast, int kw, int kh, float* buf) {
  constexpr int64_t es = sizeof(S);
  const int len = width & ~7;
  for (int y = 0; y < height; ++y) {
    const S* win = reinterpret_cast<const S*>(origin + int64_t(y) * srcStep);
    S* d = reinterpret_cast<S*>(dst + int64_t(y) * dstStep);
    int done = 0;
    if (width >= 8) {
      deploy8<S, O8>(srcStep, d, kLast, kw, kh, win, buf, len);
      done = len;
    }
    const int64_t at = int64_t(done) * es;
    if (width & 4) {
      deploy4<S, O4>(srcStep, reinterpret_cast<S*>(reinterpret_cast<uint8_t*>(d) + at), kLast, kw,
                     kh, reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(win) + at));
      done += 4;
    }
    if (width > done) {
      const int64_t t = int64_t(done) * es;
      last<S, O1>(srcStep, reinterpret_cast<S*>(reinterpret_cast<uint8_t*>(d) + t), kLast, kw, kh,
                  reinterpret_cast<const S*>(reinterpret_cast<const uint8_t*>(win) + t),
                  width - done);
    }
  }
}

// The narrow driver: window origin and kernel end, then the blocks of the
// kernel width (3 and 5 have their own; 7 too in the 8-pixel run of 8u).
template <class S>
VxaStatus cfilter(const S* pSrc, int srcStep, S* pDst, int dstStep, VxaiSize roi,
                  const float* pKernel, VxaiSize ks, VxaiPoint anchor, float* pBuffer) {
  if (pSrc == nullptr || pDst == nullptr || pKernel == nullptr) return vxaStsNullPtrErr;
  if (ks.width < 1 || ks.height < 1) return vxaStsSizeErr;
  if (roi.width < 1 || roi.height < 1) return vxaStsNoErr;
  if (roi.width >= 8 && pBuffer == nullptr) return vxaStsNullPtrErr;
  const int kw = ks.width, kh = ks.height;
  constexpr int64_t es = sizeof(S);
  const float* kLast = pKernel + (int64_t(kw) * int64_t(kh) - 1);
  const uint8_t* origin = reinterpret_cast<const uint8_t*>(pSrc) +
                          (int64_t(anchor.x) - kw + 1) * es -
                          (int64_t(kh) - 1 - anchor.y) * int64_t(srcStep);
  uint8_t* dst = reinterpret_cast<uint8_t*>(pDst);
  const int w = roi.width, h = roi.height;
  if (kw == 3) {
    region_rows<S, Order::P3, Order::P3, Order::S3>(origin, srcStep, dst, dstStep, w, h, kLast, kw, kh, pBuffer);
  } else if (kw == 5) {
    region_rows<S, Order::P5, Order::P5, Order::P5>(origin, srcStep, dst, dstStep, w, h, kLast, kw, kh, pBuffer);
  } else if (kw == 7 && sizeof(S) == 1) {
    region_rows<S, Order::P7, Order::G, Order::G>(origin, srcStep, dst, dstStep, w, h, kLast, kw, kh, pBuffer);
  } else {
    region_rows<S, Order::G, Order::G, Order::G>(origin, srcStep, dst, dstStep, w, h, kLast, kw, kh, pBuffer);
  }
  return vxaStsNoErr;
}

#endif  // VXA_LEVEL_ID == 4

}  // namespace narrow
}  // namespace f32i
VXA_NS_END
