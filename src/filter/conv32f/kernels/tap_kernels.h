// Tap-count kernels of the float 2D convolution drivers: kernel n applies n
// adjacent kernel columns of every kernel row to a whole band, storing window
// row 0 (flag nonzero) or adding every window row (flag 0) to what the
// destination holds.
//
// Arguments (every set, every level): window origin, source step in floats,
// destination, destination step in floats, band size {W, H}, the corner tap
// (the coefficient of window row 0, tap 0: the kernel's last element, or for
// the remainder call the element 8 * nb before it), kernel row step in
// floats, kernel size (only its height is read), flag. The coefficient of
// window row j, tap c is corner[-(j * step + c)].
//
// The work is a scatter over source rows: source row s feeds destination rows
// s, s - 1, ... (window rows 0, 1, ...), then the kh - 1 rows below the band
// feed the last destination rows; so every destination float receives its
// window rows in ascending order, and the destination itself carries the
// running value between them. Each pass reads source floats of the window
// only (W + n - 1 pixels of a row), writes exactly the band's floats and
// groups its products as its set does (tap_groups.h,
// shared/four_channel_trees.h).
//
// One template per layout family; the SSE-level families take a memory
// policy (aligned or any-address image rows) so one body serves both sets
// and both the SSE4.1 and the in-order SSSE3 builds.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "filter/conv32f/kernels/tap_groups.h"
#include "filter/conv32f/ops.h"
#include "filter/shared/four_channel_trees.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32f {

using TapKernel = void (*)(const float*, int, float*, int, VxaiSize, const float*, int, VxaiSize, int);

// The row schedule shared by every kernel and by the drivers' own blocks:
// pass(s, j, y, store) applies window row j of source row s to destination
// row y, storing when `store` (only ever window row 0) and adding otherwise.
template <class Pass>
inline void scatter_rows(int H, int kh, bool store, Pass&& pass) {
  for (int s = 0; s < H; ++s) {
    pass(s, 0, s, store);
    const int m = s < kh - 1 ? s : kh - 1;
    for (int j = 1; j <= m; ++j) pass(s, j, s - j, false);
  }
  for (int t = 1; t < kh; ++t) {
    const int rows = kh - t < H ? kh - t : H;
    for (int d = 0; d < rows; ++d) pass(H - 1 + t, t + d, H - 1 - d, false);
  }
}

// A 16-byte store at any address as one instruction: the in-order tuning of
// the SSSE3 build would split a float-typed one into two 8-byte halves,
// twice the store work for the same bytes.
inline void st4_whole(u8* p, __m128 v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_castps_si128(v)); }

// Memory policies of the SSE-level sets for the image-row vectors that lie
// at multiples of 4 floats from a row start: aligned accesses where the
// driver has made sure rows start on 16-byte boundaries, any-address
// accesses otherwise. Other vectors are any-address loads in both.
struct AlignedRows {
  static __m128 ld(const u8* p) { return _mm_load_ps(reinterpret_cast<const float*>(p)); }
  static void st(u8* p, __m128 v) { _mm_store_ps(reinterpret_cast<float*>(p), v); }
};
struct AnyRows {
  static __m128 ld(const u8* p) { return ld4(p); }
  static void st(u8* p, __m128 v) { st4_whole(p, v); }
};

#if VXA_LEVEL_ID == 4
// ---------------------------------------------------------------------------
// AVX, one channel: 8-float blocks, then one 4-, one 2- and one 1-float block.
struct C1Avx {
  static constexpr int nc = 1;
  // Tap counts whose kernels gather each destination row (not measured
  // here: the one-channel path takes these counts elsewhere).
  static constexpr int kGatherTaps = 0;
  // The leading pixels whose 8-float blocks all take the wide grouping.
  static int wide_pixels(int W) { return W & ~7; }
  template <int n, class V>
  static V wide_store(const V* p) { return tapgrp::c1avx_wide_store<n>(p); }
  template <int n, class V>
  static V wide_add(const V* p, V d) { return tapgrp::c1avx_wide_add<n>(p, d); }
  static void put(u8* o, __m256 v) { st8(o, v); }
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    __m256 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm256_set1_ps(t[c]);
    int x = 0;
    if constexpr (n >= 5) {
      // The source vectors of taps 2 and 4 (and 6) formed from those of
      // taps 0 and 8 by a lane swap and in-lane shuffles instead of loads:
      // most unaligned 32-byte loads of a row cross a cache line, so the
      // loads, not the multipliers, bound these kernels. (Tap 8's vector
      // lies in the window while x + 16 <= W.)
      auto sweep = [&]<bool st>(std::bool_constant<st>) {
        for (; x + 16 <= W; x += 8) {
          const u8* r = s + 4 * int64_t(x);
          const __m256 a = ld8(r), b = ld8(r + 32);
          const __m256 m4 = _mm256_permute2f128_ps(a, b, 0x21);
          __m256 p[n];
          for (int c = 0; c < n; ++c) {
            const __m256 v = c == 0   ? a
                             : c == 2 ? _mm256_shuffle_ps(a, m4, 0x4E)
                             : c == 4 ? m4
                             : c == 6 ? _mm256_shuffle_ps(m4, b, 0x4E)
                                      : ld8(r + 4 * c);
            p[c] = v * T[c];
          }
          u8* o = d + 4 * int64_t(x);
          if constexpr (st) st8(o, tapgrp::c1avx_wide_store<n>(p));
          else st8(o, tapgrp::c1avx_wide_add<n>(p, ld8(o)));
        }
      };
      if (store) sweep(std::true_type{});
      else sweep(std::false_type{});
    }
    // Two blocks a step, so that their independent sums overlap.
    for (; x + 16 <= W; x += 16) {
      __m256 p[n], q[n];
      for (int c = 0; c < n; ++c) p[c] = ld8(s + 4 * int64_t(x + c)) * T[c];
      for (int c = 0; c < n; ++c) q[c] = ld8(s + 4 * int64_t(x + 8 + c)) * T[c];
      u8* o = d + 4 * int64_t(x);
      if (store) {
        st8(o, tapgrp::c1avx_wide_store<n>(p));
        st8(o + 32, tapgrp::c1avx_wide_store<n>(q));
      } else {
        const __m256 a = ld8(o), b = ld8(o + 32);
        st8(o, tapgrp::c1avx_wide_add<n>(p, a));
        st8(o + 32, tapgrp::c1avx_wide_add<n>(q, b));
      }
    }
    for (; x + 8 <= W; x += 8) {
      __m256 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld8(s + 4 * int64_t(x + c)) * T[c];
      u8* o = d + 4 * int64_t(x);
      st8(o, store ? tapgrp::c1avx_wide_store<n>(p) : tapgrp::c1avx_wide_add<n>(p, ld8(o)));
    }
    if (x + 4 <= W) {
      __m128 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld4(s + 4 * int64_t(x + c)) * _mm256_castps256_ps128(T[c]);
      u8* o = d + 4 * int64_t(x);
      st4(o, store ? tapgrp::c1avx_narrow_store<n, false>(p) : tapgrp::c1avx_narrow_add<n, false>(p, ld4(o)));
      x += 4;
    }
    for (; x < W; ++x) {
      float p[n];
      for (int c = 0; c < n; ++c) p[c] = ldf(s + 4 * int64_t(x + c)) * t[c];
      u8* o = d + 4 * int64_t(x);
      // The 2-float block groups as the 4-float one; the single last float
      // of the 3-tap kernel has a grouping of its own.
      const bool single = (W & 1) && x == W - 1;
      float v;
      if (single) v = store ? tapgrp::c1avx_narrow_store<n, true>(p) : tapgrp::c1avx_narrow_add<n, true>(p, ldf(o));
      else v = store ? tapgrp::c1avx_narrow_store<n, false>(p) : tapgrp::c1avx_narrow_add<n, false>(p, ldf(o));
      stf(o, v);
    }
  }
};

// AVX, three channels: 8-pixel blocks (three 8-float vectors), then a
// 4-pixel block (8 floats + the last 4 with their own adding form), a
// 2-pixel block and the 1-pixel block with its own adding form.
struct C3Avx {
  static constexpr int nc = 3;
  // Tap counts whose kernels gather each destination row: faster for 1 to 3
  // taps on Zen 4.
  static constexpr int kGatherTaps = 3;
  static int wide_pixels(int W) { return W & ~7; }
  template <int n, class V>
  static V wide_store(const V* p) { return tapgrp::c3_store<n>(p); }
  template <int n, class V>
  static V wide_add(const V* p, V d) { return tapgrp::c3avx_add<n>(p, d); }
  static void put(u8* o, __m256 v) { st8(o, v); }
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    __m256 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm256_set1_ps(t[c]);
    auto v8 = [&](int64_t q) {
      __m256 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld8(s + 4 * (q + 3 * c)) * T[c];
      u8* o = d + 4 * q;
      st8(o, store ? tapgrp::c3_store<n>(p) : tapgrp::c3avx_add<n>(p, ld8(o)));
    };
    auto v4 = [&](int64_t q, bool late) {
      __m128 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld4(s + 4 * (q + 3 * c)) * _mm256_castps256_ps128(T[c]);
      u8* o = d + 4 * q;
      const __m128 D = store ? __m128{} : ld4(o);
      st4(o, store ? tapgrp::c3_store<n>(p) : late ? tapgrp::c3avx_add_late<n>(p, D) : tapgrp::c3avx_add<n>(p, D));
    };
    auto f1 = [&](int64_t q, bool single) {
      float p[n];
      for (int c = 0; c < n; ++c) p[c] = ldf(s + 4 * (q + 3 * c)) * t[c];
      u8* o = d + 4 * q;
      stf(o, store ? tapgrp::c3_store<n>(p) : single ? tapgrp::c3avx_add_single<n>(p, ldf(o)) : tapgrp::c3avx_add<n>(p, ldf(o)));
    };
    int64_t x = 0;
    for (; x + 8 <= W; x += 8) {
      v8(3 * x);
      v8(3 * x + 8);
      v8(3 * x + 16);
    }
    if (W & 4) {
      v8(3 * x);
      v4(3 * x + 8, true);
      x += 4;
    }
    if (W & 2) {
      v4(3 * x, false);
      f1(3 * x + 4, false);
      f1(3 * x + 5, false);
      x += 2;
    }
    if (W & 1)
      for (int ch = 0; ch < 3; ++ch) f1(3 * x + ch, true);
  }
};

// AVX, four channels: pixel pairs, then the last pixel of an odd-width row
// with its own grouping. The alpha-keeping form stores through masks that
// leave the destination's fourth float of every pixel unwritten.
template <bool keepAlpha>
struct C4Avx {
  static constexpr int nc = 4;
  // No gathering kernels: slower than the per-row passes for four channels
  // on Zen 4 (measured at 3 taps).
  static constexpr int kGatherTaps = 0;
  static __m256i pair_mask() { return _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0); }
  static __m128i one_mask() { return _mm_setr_epi32(-1, -1, -1, 0); }
  static int wide_pixels(int W) { return W & ~1; }
  template <int n, class V>
  static V wide_store(const V* p) { return tapgrp::c4avx_store<n>(p); }
  template <int n, class V>
  static V wide_add(const V* p, V d) { return tapgrp::c4avx_add<n>(p, d); }
  static void put(u8* o, __m256 v) {
    if constexpr (keepAlpha) _mm256_maskstore_ps(reinterpret_cast<float*>(o), pair_mask(), v);
    else st8(o, v);
  }
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    __m256 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm256_set1_ps(t[c]);
    int64_t x = 0;
    for (; x + 2 <= W; x += 2) {
      __m256 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld8(s + 16 * (x + c)) * T[c];
      u8* o = d + 16 * x;
      const __m256 v = store ? tapgrp::c4avx_store<n>(p) : tapgrp::c4avx_add<n>(p, ld8(o));
      if constexpr (keepAlpha) _mm256_maskstore_ps(reinterpret_cast<float*>(o), pair_mask(), v);
      else st8(o, v);
    }
    if (x < W) {
      __m128 p[n];
      for (int c = 0; c < n; ++c) p[c] = ld4(s + 16 * (x + c)) * _mm256_castps256_ps128(T[c]);
      u8* o = d + 16 * x;
      const __m128 v = store ? tapgrp::c4avx_last_store<n>(p) : tapgrp::c4avx_last_add<n>(p, ld4(o));
      if constexpr (keepAlpha) _mm_maskstore_ps(reinterpret_cast<float*>(o), one_mask(), v);
      else st4(o, v);
    }
  }
};
#endif

#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
// The tallest kernel whose coefficients the SSE-level one-channel row-fused
// sweep copies (taller kernels take the per-row passes), and its vectors a
// step for n taps: two, except for 6 and 7 taps in the in-order build, whose
// register allocation spills two vectors' sources.
inline constexpr int kSseFusedRowsMax = 64;
template <int n>
inline constexpr int kSseFusedVectors = VXA_LEVEL == Level::qc && n >= 6 ? 1 : 2;

// How a whole square kernel of n = 3, 5 or 7 taps (3x3, 5x5, 7x7, window
// row 0 stored) is swept, measured on Zen 5 at 1920 and 3840 pixels against
// the general row-fused sweep:
//  - rows33: each destination row gathers its three window rows with the
//    nine coefficients in registers, so a product is a source load, a
//    multiply and an addition, and the destination is written once (about
//    0.7 of the time at both levels);
//  - fused: the row-fused sweep with the window rows unrolled, two vectors
//    a step sharing each coefficient load, at both levels (about 0.8 of the
//    time at 5 taps, 0.9 at 7; in the in-order build, whose general sweep
//    takes one vector a step at 7 taps, also 3-4% ahead of gathering each
//    destination row four vectors a step).
enum class SseSquare { rows33, fused };
template <int n>
inline constexpr SseSquare kSseSquare = n == 3 ? SseSquare::rows33 : SseSquare::fused;

// Taps 0 .. n - 1 of window rows 0 .. kh - 1 (from `corner`, tap 0 of row 0,
// going down in memory) as the SSE-level sweeps read them: tap c of row j as
// an aligned broadcast vector at cb + 4 * (8 * j + c), and as a single float
// at cs[8 * j + c].
inline void fill_sse_coefs(const u8* corner, int64_t ks, int kh, int n, float* cb, float* cs) {
  for (int j = 0; j < kh; ++j)
    for (int c = 0; c < n; ++c) {
      const float v = ldf(corner - j * ks - 4 * c);
      cs[8 * j + c] = v;
      for (int l = 0; l < 4; ++l) cb[4 * (8 * j + c) + l] = v;
    }
}

// ---------------------------------------------------------------------------
// SSE levels, one channel: 4-float vectors (two per 8-column block), then
// the last 0 to 3 floats; one grouping throughout.
template <class M>
struct C1Sse {
  static constexpr int nc = 1;
  // Whole bands take the row-fused sweep (fused_row).
  static constexpr bool kRowFused = true;
  // One 4-float vector a step, the flag decided outside the loop: the
  // products of a step are summed as they come, so the coefficients stay in
  // registers (the out-of-order cores overlap the steps; the in-order tuning
  // spills when it is handed two vectors' worth of products at once).
  template <int n, bool store>
  static void sweep(const u8* s, u8* d, int W, const float* t) {
    __m128 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm_set1_ps(t[c]);
    auto vec = [&](int64_t x) __attribute__((always_inline)) {
      __m128 p[n];
      p[0] = M::ld(s + 4 * x) * T[0];
      for (int c = 1; c < n; ++c) p[c] = ld4(s + 4 * (x + c)) * T[c];
      u8* o = d + 4 * x;
      if constexpr (store) M::st(o, tapgrp::c1sse_store<n>(p));
      else M::st(o, tapgrp::c1sse_add<n>(p, M::ld(o)));
    };
    int64_t x = 0;
    // Two vectors a step halve the loop's own work per vector.
    for (; x + 8 <= W; x += 8) {
      vec(x);
      vec(x + 4);
    }
    for (; x + 4 <= W; x += 4) vec(x);
    for (; x < W; ++x) {
      float p[n];
      for (int c = 0; c < n; ++c) p[c] = ldf(s + 4 * (x + c)) * t[c];
      u8* o = d + 4 * x;
      if constexpr (store) stf(o, tapgrp::c1sse_store<n>(p));
      else stf(o, tapgrp::c1sse_add<n>(p, ldf(o)));
    }
  }
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    if (store) sweep<n, true>(s, d, W, t);
    else sweep<n, false>(s, d, W, t);
  }

  // Source row `r` applied to destination rows sr - j, j = j0 .. j1 in that
  // order (`dst` is destination row 0), window row j0 stored when `first`
  // (only ever window row 0), the others added. The n source vectors of V
  // destination vectors are loaded once and serve every window row they
  // feed; the coefficients are aligned broadcast copies (tap c of window
  // row j at cb + 4 * (8 * j + c), as a single float at cs[8 * j + c]).
  // Loads, not the multipliers, bound the per-row passes: a source vector
  // is loaded once per source row instead of once per window row, and the
  // coefficient loads never cross a cache line. Every float gets the sums
  // and the order of the per-row passes.
  template <int n, int V, bool first>
  static void fused_row(const u8* r, u8* dst, int64_t ds, int W, const float* cb, const float* cs, int sr, int j0,
                        int j1) {
    int64_t x = 0;
    auto step = [&]<int U>(std::integral_constant<int, U>) __attribute__((always_inline)) {
      __m128 sv[U][n];
      // (the source row and the destination row window row 0 starts come
      // from memory: one hint per 64-byte line)
      if (x % 16 == 0) {
        prefetch_ahead(r + 4 * x);
        if (j0 == 0) prefetch_ahead(dst + int64_t(sr) * ds + 4 * x);
      }
      for (int v = 0; v < U; ++v) {
        sv[v][0] = M::ld(r + 4 * (x + 4 * v));
        for (int c = 1; c < n; ++c) sv[v][c] = ld4(r + 4 * (x + 4 * v + c));
      }
      int j = j0;
      if constexpr (first) {
        u8* o = dst + int64_t(sr) * ds + 4 * x;
        for (int v = 0; v < U; ++v) {
          __m128 p[n];
          for (int c = 0; c < n; ++c) p[c] = sv[v][c] * _mm_load_ps(cb + 4 * c);
          M::st(o + 16 * v, tapgrp::c1sse_store<n>(p));
        }
        ++j;
      }
      for (; j <= j1; ++j) {
        const float* k = cb + 32 * j;
        u8* o = dst + int64_t(sr - j) * ds + 4 * x;
        for (int v = 0; v < U; ++v) {
          __m128 p[n];
          for (int c = 0; c < n; ++c) p[c] = sv[v][c] * _mm_load_ps(k + 4 * c);
          M::st(o + 16 * v, tapgrp::c1sse_add<n>(p, M::ld(o + 16 * v)));
        }
      }
    };
    for (; x + 4 * V <= W; x += 4 * V) step(std::integral_constant<int, V>{});
    for (; x + 4 <= W; x += 4) step(std::integral_constant<int, 1>{});
    for (; x < W; ++x) {
      for (int j = j0; j <= j1; ++j) {
        const float* t = cs + 8 * j;
        float p[n];
        for (int c = 0; c < n; ++c) p[c] = ldf(r + 4 * (x + c)) * t[c];
        u8* o = dst + int64_t(sr - j) * ds + 4 * x;
        if (first && j == j0) stf(o, tapgrp::c1sse_store<n>(p));
        else stf(o, tapgrp::c1sse_add<n>(p, ldf(o)));
      }
    }
  }

  // fused_row for a source row that feeds window rows 0 .. n - 1 of an n x n
  // kernel (window row 0 stored), the window rows unrolled, over the leading
  // floats in whole steps of two vectors; returns the floats done (a
  // multiple of 8). Each coefficient is loaded once for both vectors (held
  // in a register while both multiply by it; the compiler would load it
  // again for the second): fewer loads per product, which bound this loop
  // more than the source vectors both builds then keep on the stack as
  // multiply operands. The same products, sums and order as fused_row.
  template <int n>
  static int64_t fused_row_square(const u8* r, u8* dst, int64_t ds, int W, const float* cb, int sr) {
    int64_t x = 0;
    auto step = [&]() __attribute__((always_inline)) {
      __m128 sv[2][n];
      for (int v = 0; v < 2; ++v) {
        sv[v][0] = M::ld(r + 4 * (x + 4 * v));
        for (int c = 1; c < n; ++c) sv[v][c] = ld4(r + 4 * (x + 4 * v + c));
      }
      u8* o = dst + int64_t(sr) * ds + 4 * x;
#pragma GCC unroll 8
      for (int j = 0; j < n; ++j, o -= ds) {
        const float* k = cb + 32 * j;
        __m128 p[n], q[n];
        for (int c = 0; c < n; ++c) {
          __m128 t = _mm_load_ps(k + 4 * c);
          __asm__("" : "+x"(t));
          p[c] = sv[0][c] * t;
          q[c] = sv[1][c] * t;
        }
        if (j == 0) {
          M::st(o, tapgrp::c1sse_store<n>(p));
          M::st(o + 16, tapgrp::c1sse_store<n>(q));
        } else {
          M::st(o, tapgrp::c1sse_add<n>(p, M::ld(o)));
          M::st(o + 16, tapgrp::c1sse_add<n>(q, M::ld(o + 16)));
        }
      }
    };
    // (the source row and the destination row window row 0 starts come
    // from memory: one hint per 64-byte line)
    for (; x + 16 <= W; x += 16) {
      prefetch_ahead(r + 4 * x);
      prefetch_ahead(dst + int64_t(sr) * ds + 4 * x);
      step();
      x += 8;
      step();
      x -= 8;
    }
    if (x + 8 <= W) {
      step();
      x += 8;
    }
    return x;
  }

  // Destination row `o` (W floats) of a 3x3 kernel from its window rows
  // `s0`, s0 + ss, s0 + 2 ss: each float's window rows in ascending order,
  // grouped as the row-fused sweep groups them. The nine coefficients stay
  // in registers (the in-order build keeps two of them on the stack as
  // multiply operands, which measured better than forcing them into
  // registers); one vector a step (two or four spill at the in-order
  // tuning, and measured no faster at SSE4.1).
  static void rows33(const u8* s0, int64_t ss, u8* o, int W, const float* cb, const float* cs) {
    __m128 K[9];
    for (int j = 0; j < 3; ++j)
      for (int c = 0; c < 3; ++c) K[3 * j + c] = _mm_load_ps(cb + 32 * j + 4 * c);
    int64_t x = 0;
    auto vec = [&](int64_t q) __attribute__((always_inline)) {
      const u8* r = s0 + 4 * q;
      __m128 p[3];
      for (int c = 0; c < 3; ++c) p[c] = (c == 0 ? M::ld(r) : ld4(r + 4 * c)) * K[c];
      __m128 a = tapgrp::c1sse_store<3>(p);
      for (int j = 1; j < 3; ++j) {
        r += ss;
        for (int c = 0; c < 3; ++c) p[c] = (c == 0 ? M::ld(r) : ld4(r + 4 * c)) * K[3 * j + c];
        a = tapgrp::c1sse_add<3>(p, a);
      }
      M::st(o + 4 * q, a);
    };
    // (window row 2 and the destination row come from memory; rows 0 and 1
    // were read for the rows above)
    const u8* s2 = s0 + 2 * ss;
    for (; x + 16 <= W; x += 16) {
      prefetch_ahead(s2 + 4 * x);
      prefetch_ahead(o + 4 * x);
      vec(x);
      vec(x + 4);
      vec(x + 8);
      vec(x + 12);
    }
    for (; x + 4 <= W; x += 4) vec(x);
    for (; x < W; ++x) {
      const u8* r = s0 + 4 * x;
      float p[3];
      for (int c = 0; c < 3; ++c) p[c] = ldf(r + 4 * c) * cs[c];
      float a = tapgrp::c1sse_store<3>(p);
      for (int j = 1; j < 3; ++j) {
        r += ss;
        for (int c = 0; c < 3; ++c) p[c] = ldf(r + 4 * c) * cs[8 * j + c];
        a = tapgrp::c1sse_add<3>(p, a);
      }
      stf(o + 4 * x, a);
    }
  }

  // A whole n x n kernel (n = 3, 5 or 7; window row 0 stored) over the band
  // as kSseSquare<n> sweeps it; coefficients as fused_row takes them.
  template <int n>
  static void square_band(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const float* cb,
                          const float* cs) {
    if constexpr (kSseSquare<n> == SseSquare::rows33) {
      for (int y = 0; y < H; ++y) rows33(src + y * ss, ss, dst + y * ds, W, cb, cs);
    } else {
      for (int s = 0; s < H + n - 1; ++s) {
        const int j0 = s - H + 1 > 0 ? s - H + 1 : 0;
        const int j1 = s < n - 1 ? s : n - 1;
        const u8* r = src + s * ss;
        if (j0 == 0 && j1 == n - 1) {
          // (the floats past the whole steps, a multiple of 4 floats in,
          // keep the aligned set's alignment)
          const int64_t x0 = fused_row_square<n>(r, dst, ds, W, cb, s);
          if (x0 < W) fused_row<n, 1, true>(r + 4 * x0, dst + 4 * x0, ds, W - int(x0), cb, cs, s, j0, j1);
        } else if (j0 == 0) {
          fused_row<n, kSseFusedVectors<n>, true>(r, dst, ds, W, cb, cs, s, j0, j1);
        } else {
          fused_row<n, kSseFusedVectors<n>, false>(r, dst, ds, W, cb, cs, s, j0, j1);
        }
      }
    }
  }
};

// SSE levels, three channels: the floats of the 8-, 4- and 2-pixel blocks in
// 4-float vectors (a 2-pixel block ends in a 2-float piece), then the
// 1-pixel block, whose running value joins last.
template <class M>
struct C3Sse {
  static constexpr int nc = 3;
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    __m128 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm_set1_ps(t[c]);
    const int64_t blockEnd = 3 * int64_t(W & ~1);
    int64_t q = 0;
    for (; q + 4 <= blockEnd; q += 4) {
      __m128 p[n];
      p[0] = M::ld(s + 4 * q) * T[0];
      for (int c = 1; c < n; ++c) p[c] = ld4(s + 4 * (q + 3 * c)) * T[c];
      u8* o = d + 4 * q;
      M::st(o, store ? tapgrp::c3_store<n>(p) : tapgrp::c3sse_add<n>(p, M::ld(o)));
    }
    const int64_t end = 3 * int64_t(W);
    for (; q < end; ++q) {
      float p[n];
      for (int c = 0; c < n; ++c) p[c] = ldf(s + 4 * (q + 3 * c)) * t[c];
      u8* o = d + 4 * q;
      const bool single = q >= blockEnd;
      stf(o, store ? tapgrp::c3_store<n>(p) : single ? tapgrp::c3sse_add_single<n>(p, ldf(o)) : tapgrp::c3sse_add<n>(p, ldf(o)));
    }
  }
};

// SSE levels, four channels: one pixel a vector, one tree throughout.
template <class M>
struct C4Sse {
  static constexpr int nc = 4;
  template <int n>
  static void pass(const u8* s, u8* d, int W, const float* t, bool store) {
    __m128 T[n];
    for (int c = 0; c < n; ++c) T[c] = _mm_set1_ps(t[c]);
    for (int64_t x = 0; x < W; ++x) {
      __m128 p[n];
      for (int c = 0; c < n; ++c) p[c] = M::ld(s + 16 * (x + c)) * T[c];
      u8* o = d + 16 * x;
      M::st(o, store ? c4tree::stored<n>(p) : c4tree::added<n>(p, M::ld(o)));
    }
  }
};
#endif

#if VXA_LEVEL_ID == 4
// The coefficients of up to 8 taps of every window row, copied from the
// kernel (which may lie at any byte address) to float-aligned storage for
// broadcasting: tap c of window row j at t[8 * j + c]. Kernels taller than
// kCoefRowsMax take the per-row passes instead.
inline constexpr int kCoefRowsMax = 64;
struct CoefRows {
  alignas(32) float t[kCoefRowsMax * 8];
  // Taps 0 .. n - 1 of rows 0 .. kh - 1, from `corner` (tap 0 of row 0)
  // going down in memory.
  void fill(const u8* corner, int64_t ks, int kh, int n) {
    for (int j = 0; j < kh; ++j)
      for (int c = 0; c < n; ++c) t[8 * j + c] = ldf(corner - j * ks - 4 * c);
  }
};

// Vectors a step of the AVX row-fused sweep for n taps (0: no fused sweep).
// The n source vectors of each of them stay in registers while every window
// row they feed is applied, so a source vector is loaded once per source row
// instead of once per window row (the coefficients become broadcast loads,
// shared by the step's vectors). Measured on Zen 4 at 1920 pixels: a gain
// for 4 and 5 taps; for 1 to 3 taps the extra destination streams cost more
// than the saved loads, and 6 or 7 taps leave no registers for two vectors.
template <int n>
inline constexpr int kFusedVectors = n == 4 || n == 5 ? 2 : 0;
// (One channel has its own sweep for 6 and 7 taps: c1_sweep below.)
template <class Family, int n>
inline constexpr int kFusedVectorsOf = kFusedVectors<n>;

// Source row `s` (n vectors per destination vector of the wide leading
// floats [0, Q)) applied to destination rows s - j, j = j0 .. j1, in that
// order; `dst` is destination row 0. Window row 0 is stored when `store`.
// Every destination float gets the same products, grouped the same way, in
// the same window-row order as the per-row passes give it.
template <class Family, int n, int V>
inline void fused_row(const u8* s, u8* dst, int64_t ds, int64_t Q, const CoefRows& cr, int sr, int j0, int j1,
                      bool store) {
  constexpr int nc = Family::nc;
  int64_t q = 0;
  auto step = [&]<int U>(std::integral_constant<int, U>) {
    __m256 x[U][n];
    // (the source row and the destination row window row 0 starts come
    // from memory)
    prefetch_ahead(s + 4 * q);
    if (j0 == 0) prefetch_ahead(dst + sr * ds + 4 * q);
    for (int v = 0; v < U; ++v)
      for (int c = 0; c < n; ++c) x[v][c] = ld8(s + 4 * (q + 8 * v + nc * c));
    for (int j = j0; j <= j1; ++j) {
      const float* k = cr.t + 8 * j;
      u8* o = dst + (sr - j) * ds + 4 * q;
      __m256 r[U];
      if (store && j == 0) {
        for (int v = 0; v < U; ++v) {
          __m256 p[n];
          for (int c = 0; c < n; ++c) p[c] = x[v][c] * _mm256_broadcast_ss(k + c);
          r[v] = Family::template wide_store<n>(p);
        }
      } else {
        __m256 a[U];
        for (int v = 0; v < U; ++v) a[v] = ld8(o + 32 * v);
        for (int v = 0; v < U; ++v) {
          __m256 p[n];
          for (int c = 0; c < n; ++c) p[c] = x[v][c] * _mm256_broadcast_ss(k + c);
          r[v] = Family::template wide_add<n>(p, a[v]);
        }
      }
      for (int v = 0; v < U; ++v) Family::put(o + 32 * v, r[v]);
    }
  };
  for (; q + 8 * V <= Q; q += 8 * V) step(std::integral_constant<int, V>{});
  for (; q + 8 <= Q; q += 8) step(std::integral_constant<int, 1>{});
}

// One channel: the coefficients of up to 8 taps of every window row as
// whole broadcast vectors, tap c of window row j at k[8 * j + c], so that
// each product is one multiply with a memory operand instead of a
// broadcast and a multiply (fewer instructions where no broadcast is shared
// by two vectors).
struct CoefVecs {
  __m256 k[kCoefRowsMax * 8];
  void fill(const u8* corner, int64_t ks, int kh, int n) {
    for (int j = 0; j < kh; ++j)
      for (int c = 0; c < n; ++c) k[8 * j + c] = _mm256_set1_ps(ldf(corner - j * ks - 4 * c));
  }
};

// fused_row for one channel and n taps, one vector a step, the coefficients
// from CoefVecs: source row `s` applied to destination rows sr - j, j = j0
// .. j1, over the wide leading floats [0, Q); window row 0 stored when
// `store`.
template <int n>
inline void c1_fused_row(const u8* s, u8* dst, int64_t ds, int64_t Q, const __m256* K, int sr, int j0, int j1,
                         bool store) {
  for (int64_t q = 0; q + 8 <= Q; q += 8) {
    __m256 x[n];
    prefetch_ahead(s + 4 * q);
    if (j0 == 0) prefetch_ahead(dst + sr * ds + 4 * q);
    for (int c = 0; c < n; ++c) x[c] = ld8(s + 4 * (q + c));
    int j = j0;
    if (store && j == 0) {
      __m256 p[n];
      for (int c = 0; c < n; ++c) p[c] = x[c] * K[c];
      st8(dst + sr * ds + 4 * q, tapgrp::c1avx_wide_store<n>(p));
      ++j;
    }
    for (; j <= j1; ++j) {
      const __m256* k = K + 8 * j;
      u8* o = dst + (sr - j) * ds + 4 * q;
      __m256 p[n];
      for (int c = 0; c < n; ++c) p[c] = x[c] * k[c];
      st8(o, tapgrp::c1avx_wide_add<n>(p, ld8(o)));
    }
  }
}

// The one-channel n-tap band (kernels up to kCoefRowsMax rows) as the
// scatter of scatter_rows, source row by source row: the wide leading
// floats by c1_fused_row, the last W % 8 floats (their own row-end
// groupings) by the per-row pass. Window row 0 is stored when `store`,
// else every window row is added. Measured on Zen 5 at 1920 and 3840
// pixels: a gain over the per-row passes for 6 and 7 taps, whole kernels
// and (on rows still cached, see the drive's remainder) the remainder of a
// wider one; 4 and 5 taps keep fused_row's two vectors a step.
template <int n>
void c1_sweep(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner, int64_t ks, int kh,
              bool store) {
  CoefVecs K;
  K.fill(corner, ks, kh, n);
  const int P = W & ~7;
  for (int s = 0; s < H + kh - 1; ++s) {
    const int j0 = s - H + 1 > 0 ? s - H + 1 : 0;
    const int j1 = s < kh - 1 ? s : kh - 1;
    const u8* r = src + s * ss;
    c1_fused_row<n>(r, dst, ds, P, K.k, s, j0, j1, store);
    if (P < W)
      for (int j = j0; j <= j1; ++j) {
        float t[n];
        for (int c = 0; c < n; ++c) t[c] = K.k[8 * j + c][0];
        C1Avx::pass<n>(r + 4 * int64_t(P), dst + (s - j) * ds + 4 * int64_t(P), W - P, t, store && j == 0);
      }
  }
}
#endif

#if VXA_LEVEL_ID == 4
// A float vector whose sums keep the operand order they are written in
// (the first operand's NaN payload survives where both are NaN): the
// compiler would otherwise pick the order per site.
struct OrderedV {
  __m256 v;
};
__attribute__((always_inline)) inline OrderedV operator+(OrderedV a, OrderedV b) {
  OrderedV r;
  __asm__("vaddps %2, %1, %0" : "=x"(r.v) : "x"(a.v), "x"(b.v));
  return r;
}
// Coefficient times a source vector read at p, the coefficient first.
__attribute__((always_inline)) inline OrderedV coef_times(__m256 c, const u8* p) {
  OrderedV r;
  __asm__("vmulps %2, %1, %0" : "=x"(r.v) : "x"(c), "m"(*reinterpret_cast<const __m256_u*>(p)));
  return r;
}

// One channel, adding: gather_row's sums with eight vectors a step sharing
// each broadcast (the loads bound this loop), the window row's source one
// pointer stepped by the row step, which keeps the integer registers from
// spilling. Operands in the order the four-vector form has them.
template <int n>
inline void gather_row_c1_add(const u8* s0, int64_t ss, u8* o, int64_t Q, const CoefRows& cr, int kh) {
  int64_t q = 0;
  auto step = [&]<int U>(std::integral_constant<int, U>) __attribute__((always_inline)) {
    OrderedV acc[U];
    for (int v = 0; v < U; ++v) acc[v].v = ld8(o + 4 * q + 32 * v);
    const u8* r = s0 + 4 * q;
    const float* k = cr.t;
    for (int j = 0; j < kh; ++j, r += ss, k += 8) {
      __m256 b[n];
      for (int c = 0; c < n; ++c) b[c] = _mm256_broadcast_ss(k + c);
      for (int v = 0; v < U; ++v) {
        OrderedV p[n];
        for (int c = 0; c < n; ++c) p[c] = coef_times(b[c], r + 32 * v + 4 * c);
        // (two taps: the same sums, (d + p0) + p1, with p0 as the first
        // operand of the first addition, as the four-vector form has it)
        if constexpr (n == 2) acc[v] = (p[0] + acc[v]) + p[1];
        else acc[v] = tapgrp::c1avx_wide_add<n>(p, acc[v]);
      }
    }
    for (int v = 0; v < U; ++v) st8(o + 4 * q + 32 * v, acc[v].v);
  };
  for (; q + 64 <= Q; q += 64) step(std::integral_constant<int, 8>{});
  for (; q + 8 <= Q; q += 8) step(std::integral_constant<int, 1>{});
}

// Every window row of n taps applied to one destination row in turn (rows
// 0 .. kh - 1 ascending), the running values held in registers: `s0` is the
// row's window row 0, `o` the destination row; the wide leading floats
// [0, Q) only. Row 0 is stored when `store`, else added to what `o` holds.
// The sums are those of the per-row passes, without the destination's round
// trip per window row; each broadcast coefficient serves V vectors.
template <class Family, int n>
inline void gather_row(const u8* s0, int64_t ss, u8* o, int64_t Q, const CoefRows& cr, int kh, bool store) {
  constexpr int nc = Family::nc;
  int64_t q = 0;
  auto step = [&]<int U>(std::integral_constant<int, U>) {
    __m256 acc[U];
    int j = 0;
    if (store) {
      const float* k = cr.t;
      __m256 b[n];
      for (int c = 0; c < n; ++c) b[c] = _mm256_broadcast_ss(k + c);
      for (int v = 0; v < U; ++v) {
        __m256 p[n];
        for (int c = 0; c < n; ++c) p[c] = ld8(s0 + 4 * (q + 8 * v + nc * c)) * b[c];
        acc[v] = Family::template wide_store<n>(p);
      }
      j = 1;
    } else {
      for (int v = 0; v < U; ++v) acc[v] = ld8(o + 4 * (q + 8 * v));
    }
    for (; j < kh; ++j) {
      const float* k = cr.t + 8 * j;
      const u8* r = s0 + j * ss;
      __m256 b[n];
      for (int c = 0; c < n; ++c) b[c] = _mm256_broadcast_ss(k + c);
      for (int v = 0; v < U; ++v) {
        __m256 p[n];
        for (int c = 0; c < n; ++c) p[c] = ld8(r + 4 * (q + 8 * v + nc * c)) * b[c];
        acc[v] = Family::template wide_add<n>(p, acc[v]);
      }
    }
    for (int v = 0; v < U; ++v) Family::put(o + 4 * (q + 8 * v), acc[v]);
  };
  if constexpr (nc == 1) {
    if (!store) {
      gather_row_c1_add<n>(s0, ss, o, Q, cr, kh);
      return;
    }
  }
  for (; q + 32 <= Q; q += 32) step(std::integral_constant<int, 4>{});
  for (; q + 8 <= Q; q += 8) step(std::integral_constant<int, 1>{});
}

// gather_row over a whole destination row of W pixels: the wide leading
// pixels, then the rest by the family's per-row pass, window row by row.
template <class Family, int n>
inline void gather_full_row(const u8* s0, int64_t ss, u8* o, int W, const CoefRows& cr, int kh, bool store) {
  const int P = Family::wide_pixels(W);
  const int64_t Q = int64_t(Family::nc) * P;
  gather_row<Family, n>(s0, ss, o, Q, cr, kh, store);
  if (P < W) {
    for (int j = 0; j < kh; ++j)
      Family::template pass<n>(s0 + j * ss + 4 * Q, o + 4 * Q, W - P, cr.t + 8 * j, store && j == 0);
  }
}

// The same for a tap count known at run time (1 to 7).
template <class Family>
inline void gather_full_row_n(int n, const u8* s0, int64_t ss, u8* o, int W, const CoefRows& cr, int kh,
                              bool store) {
  switch (n) {
    case 1: gather_full_row<Family, 1>(s0, ss, o, W, cr, kh, store); break;
    case 2: gather_full_row<Family, 2>(s0, ss, o, W, cr, kh, store); break;
    case 3: gather_full_row<Family, 3>(s0, ss, o, W, cr, kh, store); break;
    case 4: gather_full_row<Family, 4>(s0, ss, o, W, cr, kh, store); break;
    case 5: gather_full_row<Family, 5>(s0, ss, o, W, cr, kh, store); break;
    case 6: gather_full_row<Family, 6>(s0, ss, o, W, cr, kh, store); break;
    default: gather_full_row<Family, 7>(s0, ss, o, W, cr, kh, store); break;
  }
}
#endif

// The n-tap kernel of a family: the row schedule around the family's pass.
template <class Family, int n>
void tap_kernel(const float* pSrc, int srcStep, float* pDst, int dstStep, VxaiSize roi, const float* pKernel,
                int kernelStep, VxaiSize kernelSize, int flag) {
  const int W = roi.width, H = roi.height, kh = kernelSize.height;
  if (W < 1 || H < 1 || kh < 1) return;
  const u8* src = bytes(pSrc);
  u8* dst = bytes(pDst);
  const int64_t ss = 4 * int64_t(srcStep), ds = 4 * int64_t(dstStep), ks = 4 * int64_t(kernelStep);
  const u8* corner = bytes(pKernel);
#if VXA_LEVEL_ID == 4
  if constexpr (std::is_same_v<Family, C1Avx> && n >= 6) {
    // As the remainder of a wider kernel (flag 0) the per-row passes stay:
    // over a whole uncached band they measured ahead of the sweep.
    if (kh <= kCoefRowsMax && flag != 0) {
      c1_sweep<n>(src, ss, dst, ds, W, H, corner, ks, kh, true);
      leave_vector_state();
      return;
    }
  }
  if constexpr (requires { Family::wide_pixels(0); }) {
    if constexpr (n <= Family::kGatherTaps || kFusedVectorsOf<Family, n> > 0) {
      if (kh <= kCoefRowsMax) {
        CoefRows cr;
        cr.fill(corner, ks, kh, n);
        if constexpr (n <= Family::kGatherTaps) {
          // Each destination row takes all its window rows at once.
          for (int y = 0; y < H; ++y)
            gather_full_row<Family, n>(src + y * ss, ss, dst + y * ds, W, cr, kh, flag != 0);
        } else {
          // Each source row feeds destination rows s - j for the window rows
          // j the band holds, in ascending order: the scatter of
          // scatter_rows, with the wide leading pixels swept once per source
          // row and the remaining pixels (their own row-end groupings) by
          // the per-row pass.
          const int P = Family::wide_pixels(W);
          const int64_t Q = int64_t(Family::nc) * P;
          for (int s = 0; s < H + kh - 1; ++s) {
            const int j0 = s - H + 1 > 0 ? s - H + 1 : 0;
            const int j1 = s < kh - 1 ? s : kh - 1;
            const u8* r = src + s * ss;
            fused_row<Family, n, kFusedVectorsOf<Family, n>>(r, dst, ds, Q, cr, s, j0, j1, flag != 0);
            if (P < W)
              for (int j = j0; j <= j1; ++j)
                Family::template pass<n>(r + 4 * Q, dst + (s - j) * ds + 4 * Q, W - P, cr.t + 8 * j,
                                         flag != 0 && j == 0);
          }
        }
        leave_vector_state();
        return;
      }
    }
  }
#endif
#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
  if constexpr (requires { Family::kRowFused; }) {
    if (kh <= kSseFusedRowsMax) {
      // Each source row feeds destination rows s - j for the window rows j
      // the band holds, in ascending order: the scatter of scatter_rows, each
      // source row swept once.
      alignas(16) float cb[kSseFusedRowsMax * 8 * 4];
      float cs[kSseFusedRowsMax * 8];
      fill_sse_coefs(corner, ks, kh, n, cb, cs);
      if constexpr (n == 3 || n == 5 || n == 7) {
        if (flag != 0 && kh == n) {
          Family::template square_band<n>(src, ss, dst, ds, W, H, cb, cs);
          return;
        }
      }
      for (int s = 0; s < H + kh - 1; ++s) {
        const int j0 = s - H + 1 > 0 ? s - H + 1 : 0;
        const int j1 = s < kh - 1 ? s : kh - 1;
        const u8* r = src + s * ss;
        if (flag != 0 && j0 == 0)
          Family::template fused_row<n, kSseFusedVectors<n>, true>(r, dst, ds, W, cb, cs, s, j0, j1);
        else
          Family::template fused_row<n, kSseFusedVectors<n>, false>(r, dst, ds, W, cb, cs, s, j0, j1);
      }
      return;
    }
  }
#endif
  scatter_rows(H, kh, flag != 0, [&](int s, int j, int y, bool store) {
    float t[n];
    const u8* k = corner - j * ks;
    for (int c = 0; c < n; ++c) t[c] = ldf(k - 4 * c);
    Family::template pass<n>(src + s * ss, dst + y * ds, W, t, store);
  });
  leave_vector_state();
}

// The 8-entry table of a family: entry n (1 to 7) the n-tap kernel, entry 0
// the 1-tap kernel again (no driver selects it).
template <class Family>
inline constexpr TapKernel kTapTable[8] = {
    &tap_kernel<Family, 1>, &tap_kernel<Family, 1>, &tap_kernel<Family, 2>, &tap_kernel<Family, 3>,
    &tap_kernel<Family, 4>, &tap_kernel<Family, 5>, &tap_kernel<Family, 6>, &tap_kernel<Family, 7>};

#if VXA_LEVEL_ID == 4
// The 5 to 7 remaining columns of a one-channel kernel wider than 8 (kernels
// up to kCoefRowsMax rows) added to a band whose rows have all their blocks
// and are still cached (conv32f/drivers.h, drive_c1_wide_rest): 5 columns by
// their tap kernel, 6 and 7 by the row-fused sweep, which gains over the
// per-row passes only on cached rows. `src` is window row 0 at the first
// remaining column, `corner` its tap 0 of window row 0.
inline void c1_rest_band(int rest, const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner,
                         int64_t ks, VxaiSize ksz) {
  if (rest == 6) c1_sweep<6>(src, ss, dst, ds, W, H, corner, ks, ksz.height, false);
  else if (rest == 7) c1_sweep<7>(src, ss, dst, ds, W, H, corner, ks, ksz.height, false);
  else
    tap_kernel<C1Avx, 5>(reinterpret_cast<const float*>(src), int(ss >> 2), reinterpret_cast<float*>(dst),
                         int(ds >> 2), VxaiSize{W, H}, reinterpret_cast<const float*>(corner), int(ks >> 2), ksz, 0);
  leave_vector_state();
}
#endif

}  // namespace f32f
VXA_NS_END
