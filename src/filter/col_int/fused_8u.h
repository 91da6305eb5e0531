// The 8u column passes of the SSE levels with the conversion done in
// registers. Every destination value of a three-row or one-row pass is the
// same sum: the window rows' products added one at a time from the top
// (T0*s0 + T1*s1, then + T2*s2, ...), rounded to single precision at every
// step. So the passes may be run in any arrangement that keeps that sum:
// here the source is walked in strips of columns down the band, each source
// row of a strip widened once into a ring of float rows that stays in L1,
// and each destination row summed from its ring rows in registers, 16
// values a step, then clamped and rounded exactly as the float-to-8u image
// conversion does it (clamp to 0 .. 255, round half to even) and stored.
//
// The registers reproduce the conversion only where it cannot differ:
// the MXCSR must round to nearest (the conversion would set that mode for
// itself, while the sums are formed in the caller's mode), and every tap
// must be a number small enough that no sum can overflow, so no sum is a
// NaN (the conversion maps a NaN to 255 without raising the invalid flag;
// the clamp here would raise it). Kernels taller than the ring take the
// float rows through memory as before.
#pragma once

#include "common/level.h"

#include <emmintrin.h>
#if VXA_LEVEL_IN(0, 0, 0, 1, 0)
#include <smmintrin.h>
#endif
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

VXA_NS_BEGIN
namespace colint {
namespace fused {

constexpr int kMaxRows = 32;

// Whether the register conversion gives the conversion's bytes and flags.
inline bool usable(const float* pKernel, int k) {
  if (k > kMaxRows) return false;
  if (_mm_getcsr() & 0x6000u) return false;  // not round to nearest
  // |tap| <= 2^64: a sum of 32 products of bytes stays far below the float
  // range; a NaN or an infinity fails the test. Tested on the bit patterns:
  // a float comparison with a NaN would raise the caller's invalid flag.
  for (int i = 0; i < k; ++i) {
    uint32_t b;
    __builtin_memcpy(&b, pKernel + i, 4);
    if ((b & 0x7FFFFFFFu) > 0x5F800000u) return false;
  }
  return true;
}

// 16 bytes widened exactly to 16 floats.
inline void widen16(__m128i b, float* out) {
  __m128i q0, q1, q2, q3;
#if VXA_LEVEL_IN(0, 0, 0, 1, 0)
  q0 = _mm_cvtepu8_epi32(b);
  q1 = _mm_cvtepu8_epi32(_mm_srli_si128(b, 4));
  q2 = _mm_cvtepu8_epi32(_mm_srli_si128(b, 8));
  q3 = _mm_cvtepu8_epi32(_mm_srli_si128(b, 12));
#else
  if constexpr (kHasSsse3) {
    const __m128i m0 = _mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1);
    const __m128i m1 = _mm_setr_epi8(4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1);
    const __m128i m2 = _mm_setr_epi8(8, -1, -1, -1, 9, -1, -1, -1, 10, -1, -1, -1, 11, -1, -1, -1);
    const __m128i m3 =
        _mm_setr_epi8(12, -1, -1, -1, 13, -1, -1, -1, 14, -1, -1, -1, 15, -1, -1, -1);
    q0 = _mm_shuffle_epi8(b, m0);
    q1 = _mm_shuffle_epi8(b, m1);
    q2 = _mm_shuffle_epi8(b, m2);
    q3 = _mm_shuffle_epi8(b, m3);
  } else {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(b, z), hi = _mm_unpackhi_epi8(b, z);
    q0 = _mm_unpacklo_epi16(lo, z);
    q1 = _mm_unpackhi_epi16(lo, z);
    q2 = _mm_unpacklo_epi16(hi, z);
    q3 = _mm_unpackhi_epi16(hi, z);
  }
#endif
  _mm_store_ps(out, _mm_cvtepi32_ps(q0));
  _mm_store_ps(out + 4, _mm_cvtepi32_ps(q1));
  _mm_store_ps(out + 8, _mm_cvtepi32_ps(q2));
  _mm_store_ps(out + 12, _mm_cvtepi32_ps(q3));
}

template <int S>
inline void widen_row(const uint8_t* p, float* out) {
  for (int v = 0; v < S; v += 16)
    widen16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + v)), out + v);
}

// The conversion's clamp (minimum with 255, then maximum with 0) and its
// rounding (round to nearest, which usable() has checked). With no negative
// tap no sum is below +0 and the maximum is the identity (a +0 sum gives +0
// either way, no flag), so it is left out.
template <bool AC4, bool Pos>
inline __m128i to_int(__m128 x) {
  // The four-channel conversion never looks at the alpha sum: it is +0.0.
  if constexpr (AC4) x = _mm_and_ps(x, _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)));
  x = _mm_min_ps(x, _mm_set1_ps(255.0f));
  if constexpr (!Pos) x = _mm_max_ps(x, _mm_setzero_ps());
  return _mm_cvtps_epi32(x);
}

template <bool AC4, bool Pos>
inline void store16(uint8_t* d, __m128 a0, __m128 a1, __m128 a2, __m128 a3) {
  const __m128i w0 = _mm_packs_epi32(to_int<AC4, Pos>(a0), to_int<AC4, Pos>(a1));
  const __m128i w1 = _mm_packs_epi32(to_int<AC4, Pos>(a2), to_int<AC4, Pos>(a3));
  __m128i n = _mm_packus_epi16(w0, w1);
  __m128i* q = reinterpret_cast<__m128i*>(d);
  if constexpr (AC4) {
    // The destination alpha bytes are written back as they were.
    const __m128i m = _mm_set1_epi32(0x00FFFFFF);
    n = _mm_or_si128(_mm_and_si128(m, n), _mm_andnot_si128(m, _mm_loadu_si128(q)));
  }
  _mm_storeu_si128(q, n);
}

// One strip of S columns down the band: s the window top of the first
// destination row, c[i] the tap of window row i in four lanes. N is the
// kernel height when it is fixed at compile time (the taps then stay in
// registers), 0 for any height k. Pos: no tap is negative.
template <int S, bool AC4, int N, bool Pos>
void strip(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int rows, const __m128* cin,
           int kin) {
  constexpr int kAhead = 6;  // rows fetched ahead of the one widened
  const int k = N > 0 ? N : kin;
  constexpr int kC = N > 0 ? N : kMaxRows;
  __m128 c[kC];
  for (int i = 0; i < k; ++i) c[i] = cin[i];
  alignas(16) float ring[kC][S];
  for (int i = 0; i < k - 1; ++i) widen_row<S>(s + ss * i, ring[i]);
  int slot = k - 1;  // the ring row the next source row goes to
  const float* w[kC];
  for (int y = 0; y < rows; ++y) {
    const uint8_t* row = s + ss * (y + k - 1);
    if (y + kAhead < rows) {
      _mm_prefetch(reinterpret_cast<const char*>(row + ss * kAhead), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(row + ss * kAhead + (S - 1)), _MM_HINT_T0);
    }
    widen_row<S>(row, ring[slot]);
    slot = slot + 1 == k ? 0 : slot + 1;
    // Window row i of this destination row is ring row (slot + i) mod k.
    for (int i = 0, r = slot; i < k; ++i, r = r + 1 == k ? 0 : r + 1) w[i] = ring[r];
    uint8_t* out = d + ds * y;
    for (int v = 0; v < S; v += 16) {
      __m128 a0 = _mm_mul_ps(_mm_load_ps(w[0] + v), c[0]);
      __m128 a1 = _mm_mul_ps(_mm_load_ps(w[0] + v + 4), c[0]);
      __m128 a2 = _mm_mul_ps(_mm_load_ps(w[0] + v + 8), c[0]);
      __m128 a3 = _mm_mul_ps(_mm_load_ps(w[0] + v + 12), c[0]);
      for (int i = 1; i < k; ++i) {
        a0 = _mm_add_ps(_mm_mul_ps(_mm_load_ps(w[i] + v), c[i]), a0);
        a1 = _mm_add_ps(_mm_mul_ps(_mm_load_ps(w[i] + v + 4), c[i]), a1);
        a2 = _mm_add_ps(_mm_mul_ps(_mm_load_ps(w[i] + v + 8), c[i]), a2);
        a3 = _mm_add_ps(_mm_mul_ps(_mm_load_ps(w[i] + v + 12), c[i]), a3);
      }
      store16<AC4, Pos>(out + v, a0, a1, a2, a3);
    }
  }
}

template <bool AC4, int N, bool Pos>
void strips_of(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int V, int rows,
            const __m128* c, int k) {
  int x = 0;
  for (; x + 64 <= V; x += 64) strip<64, AC4, N, Pos>(s + x, ss, d + x, ds, rows, c, k);
  for (; x + 16 <= V; x += 16) strip<16, AC4, N, Pos>(s + x, ss, d + x, ds, rows, c, k);
  if (x < V) strip<16, AC4, N, Pos>(s + (V - 16), ss, d + (V - 16), ds, rows, c, k);
}

template <bool AC4, int N>
void strips(const uint8_t* s, ptrdiff_t ss, uint8_t* d, ptrdiff_t ds, int V, int rows,
            const __m128* c, int k, bool pos) {
  if (pos) strips_of<AC4, N, true>(s, ss, d, ds, V, rows, c, k);
  else strips_of<AC4, N, false>(s, ss, d, ds, V, rows, c, k);
}

// The band: V values a row (V >= 16), window top s, taps read backwards
// from the last. Strips of 64 columns, then of 16; a last part strip is
// done as the 16 columns that end the row (values it repeats are written
// again with the same bytes), so no byte past a row is read.
template <bool AC4>
void band(const uint8_t* s, int srcStep, uint8_t* d, int dstStep, int V, int rows,
          const float* pKernel, int k) {
  if (rows < 1) return;
  __m128 c[kMaxRows];
  bool pos = true;
  for (int i = 0; i < k; ++i) {
    c[i] = _mm_set1_ps(pKernel[k - 1 - i]);
    uint32_t b;
    __builtin_memcpy(&b, pKernel + i, 4);
    pos = pos && !(b >> 31);  // -0.0 counts as negative: -0 * s is -0
  }
  const ptrdiff_t ss = srcStep, ds = dstStep;
  switch (k) {
    case 3: return strips<AC4, 3>(s, ss, d, ds, V, rows, c, k, pos);
    case 4: return strips<AC4, 4>(s, ss, d, ds, V, rows, c, k, pos);
    case 5: return strips<AC4, 5>(s, ss, d, ds, V, rows, c, k, pos);
    case 6: return strips<AC4, 6>(s, ss, d, ds, V, rows, c, k, pos);
    case 7: return strips<AC4, 7>(s, ss, d, ds, V, rows, c, k, pos);
    case 8: return strips<AC4, 8>(s, ss, d, ds, V, rows, c, k, pos);
    case 9: return strips<AC4, 9>(s, ss, d, ds, V, rows, c, k, pos);
    default: return strips<AC4, 0>(s, ss, d, ds, V, rows, c, k, pos);
  }
}

}  // namespace fused
}  // namespace colint
VXA_NS_END
