// Kernel-table drivers of the float 2D convolution (AVX level: every layout;
// SSE4.1 and in-order SSSE3 levels: one, three and four channels).
//
// A kernel narrower than 8 columns goes to one tap-count kernel, which
// stores window row 0 and adds the others. A wider kernel is cut into nb
// blocks of 8 columns that the driver applies itself, in the row schedule
// the kernels use (block 0 of window row 0 stored, then blocks 1 .. nb - 1 of
// that row, then every block of window rows 1 .. kh - 1, each added); then
// the remaining kw & 7 columns are added by one tap-count kernel with flag 0,
// after every destination row of the band has received all its blocks.
// Inside one block the eight products are summed pairwise before they join
// the running value. (The AVX drive, and the SSE-level one-channel drive,
// may add a destination row's remaining columns as soon as that row (at the
// SSE levels, for 1 to 3 columns, that row and its neighbour) has all its
// blocks, the AVX one-channel drive may work the band in chunks of rows,
// blocks then remainder per chunk, and the AVX tap kernels may hold running
// values in registers across window rows: every float still gets the same
// sums in the same order.)
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "filter/conv32f/kernels/tap_groups.h"
#include "filter/conv32f/kernels/tap_kernels.h"
#include "filter/conv32f/ops.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace f32f {

template <class V>
__attribute__((always_inline)) inline V block_sum(const V* p) {
  return ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
}

#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
// Keeps a vector in a register at this point, so that the compiler copies it
// rather than loading it again from memory.
__attribute__((always_inline)) inline void keep(__m128& v) { __asm__("" : "+x"(v)); }

// The one-channel 8-column block over 8 destination floats a step (two
// vectors; the second vector's tap m reads the first's tap m + 4): the
// twelve source vectors are loaded once each, in an order that leaves few
// live besides the eight coefficients; each vector's products summed as
// block_sum sums them. Advances q while q + 8 <= Wf.
template <class M>
__attribute__((always_inline)) inline void sweep_c1_shared(const u8* s, u8* d, int64_t Wf, const __m128* T, bool store,
                                                           int64_t& q) {
  auto run = [&]<bool st>(std::bool_constant<st>) __attribute__((always_inline)) {
    for (; q + 8 <= Wf; q += 8) {
      const u8* r = s + 4 * q;
      const __m128 a0123 = (M::ld(r) * T[0] + ld4(r + 4) * T[1]) + (ld4(r + 8) * T[2] + ld4(r + 12) * T[3]);
      __m128 v4 = M::ld(r + 16), v5 = ld4(r + 20);
      keep(v4);
      keep(v5);
      const __m128 a45 = v4 * T[4] + v5 * T[5], b01 = v4 * T[0] + v5 * T[1];
      __m128 v6 = ld4(r + 24), v7 = ld4(r + 28);
      keep(v6);
      keep(v7);
      const __m128 a67 = v6 * T[6] + v7 * T[7], b23 = v6 * T[2] + v7 * T[3];
      const __m128 sa = a0123 + (a45 + a67);
      const __m128 b0123 = b01 + b23;
      const __m128 sb = b0123 + ((M::ld(r + 32) * T[4] + ld4(r + 36) * T[5]) + (ld4(r + 40) * T[6] + ld4(r + 44) * T[7]));
      u8* o = d + 4 * q;
      if constexpr (st) {
        M::st(o, sa);
        M::st(o + 16, sb);
      } else {
        M::st(o, M::ld(o) + sa);
        M::st(o + 16, M::ld(o + 16) + sb);
      }
    }
  };
  if (store) run(std::true_type{});
  else run(std::false_type{});
}

// One step of block_row_c1sse: from the source vectors at r, r + 4, r + 8
// and r + 12 (floats x + 4 .. x + 7 of the row), the products of taps 4-7 of
// the destination vector at x and of taps 0-3 of the one at x + 4. `h` comes
// in as ((p0 + p1) + (p2 + p3)) of the vector at x and leaves as the same
// for x + 4; the block sum h + ((p4 + p5) + (p6 + p7)) is stored to o, or
// added to it when !st (o read as the addition's memory operand where it is
// 16-byte aligned, one instruction fewer). Written as one instruction
// sequence so that every level keeps the eight coefficients in registers
// (the in-order tuning spilled half of them, reloading each on every use),
// copies each source vector for its second product instead of loading it
// again, and fixes the operand order of every multiply (source first) and
// addition. The order suits an in-order core: each result is used a few
// instructions after it is formed.
template <bool st, bool dstAligned>
__attribute__((always_inline)) inline void c1sse_block_step(const u8* r, u8* o, __m128& h, __m128 t0, __m128 t1,
                                                            __m128 t2, __m128 t3, __m128 t4, __m128 t5, __m128 t6,
                                                            __m128 t7) {
  using V = const __m128_u*;
  __m128 v0, v1, v2, v3, a, b;
  __asm__(
      "movups %[s0], %[v0]\n\t"
      "movups %[s1], %[v1]\n\t"
      "movups %[s2], %[v2]\n\t"
      "movups %[s3], %[v3]\n\t"
      "movaps %[v0], %[a]\n\t"
      "movaps %[v1], %[b]\n\t"
      "mulps %[t4], %[a]\n\t"
      "mulps %[t5], %[b]\n\t"
      "mulps %[t0], %[v0]\n\t"
      "mulps %[t1], %[v1]\n\t"
      "addps %[b], %[a]\n\t"
      "movaps %[v2], %[b]\n\t"
      "mulps %[t6], %[b]\n\t"
      "addps %[v1], %[v0]\n\t"
      "movaps %[v3], %[v1]\n\t"
      "mulps %[t7], %[v1]\n\t"
      "mulps %[t2], %[v2]\n\t"
      "mulps %[t3], %[v3]\n\t"
      "addps %[v1], %[b]\n\t"
      "addps %[v3], %[v2]\n\t"
      "addps %[b], %[a]\n\t"
      "addps %[v2], %[v0]\n\t"
      "addps %[a], %[h]\n\t"
      : [v0] "=&x"(v0), [v1] "=&x"(v1), [v2] "=&x"(v2), [v3] "=&x"(v3), [a] "=&x"(a), [b] "=&x"(b), [h] "+x"(h)
      : [s0] "m"(*reinterpret_cast<V>(r)), [s1] "m"(*reinterpret_cast<V>(r + 4)),
        [s2] "m"(*reinterpret_cast<V>(r + 8)), [s3] "m"(*reinterpret_cast<V>(r + 12)), [t0] "x"(t0), [t1] "x"(t1),
        [t2] "x"(t2), [t3] "x"(t3), [t4] "x"(t4), [t5] "x"(t5), [t6] "x"(t6), [t7] "x"(t7));
  auto* out = reinterpret_cast<__m128_u*>(o);
  if constexpr (st) {
    __asm__("movups %[h], %[o]" : [o] "=m"(*out) : [h] "x"(h));
  } else if constexpr (dstAligned) {
    __asm__(
        "addps %[o], %[h]\n\t"
        "movups %[h], %[o]"
        : [o] "+m"(*out), [h] "+x"(h));
  } else {
    __asm__(
        "movups %[o], %[a]\n\t"
        "addps %[h], %[a]\n\t"
        "movups %[a], %[o]"
        : [o] "+m"(*out), [a] "=&x"(a)
        : [h] "x"(h));
  }
  h = v0;
}

// One 8-column block of one window row over one destination row, one
// channel, as one stream over the row: the source vector at float x + 4 + i
// (i = 0 .. 3) is tap 4 + i of the destination vector at x and tap i of the
// one at x + 4, so each is loaded once and serves two products, and the
// first half of the next vector's block sum waits in a register. Unaligned
// 4-float loads (a quarter of them crossing a cache line at any offset)
// bound the block code together with the multiplies and adds: this takes
// 4 source loads per 8 products, where one vector a step takes 8. Each block
// sum is ((p0 + p1) + (p2 + p3)) + ((p4 + p5) + (p6 + p7)), as block_sum
// groups it, and joins the destination as one addition. The pass that
// reads source row s first (`pf`) hints the source 1 KB ahead, and the one
// that stores (window row 0, only ever the first pass) the destination too:
// those are the streams that come from memory. (Measured on Zen 5: the
// in-order SSSE3 level takes this in 0.80 of the time of its one vector a
// step; the SSE4.1 level ran it 2-3% slower than its shared-load sweep on a
// quiet host, hints or not, and keeps that: kStreamBlocks.)
inline constexpr bool kStreamBlocks = VXA_LEVEL_ID == 2;
template <class M>
void block_row_c1sse(const u8* s, u8* d, int W, const float* t, bool store, bool pf, bool dstAligned) {
  int64_t q = 0;
  auto run = [&]<bool st, bool hint, bool da>(std::bool_constant<st>, std::bool_constant<hint>,
                                               std::bool_constant<da>) __attribute__((always_inline)) {
    const __m128 t0 = _mm_set1_ps(t[0]), t1 = _mm_set1_ps(t[1]), t2 = _mm_set1_ps(t[2]), t3 = _mm_set1_ps(t[3]);
    const __m128 t4 = _mm_set1_ps(t[4]), t5 = _mm_set1_ps(t[5]), t6 = _mm_set1_ps(t[6]), t7 = _mm_set1_ps(t[7]);
    // taps 0-3 of the vector at q
    const u8* r = s + 4 * q;
    __m128 h = (M::ld(r) * t0 + ld4(r + 4) * t1) + (ld4(r + 8) * t2 + ld4(r + 12) * t3);
    auto step = [&](int64_t x) __attribute__((always_inline)) {
      c1sse_block_step<st, da>(s + 4 * x + 16, d + 4 * x, h, t0, t1, t2, t3, t4, t5, t6, t7);
    };
    // (one hint per stream and 64-byte line)
    for (; q + 16 <= W; q += 16) {
      if constexpr (hint) {
        prefetch_ahead(s + 4 * q);
        if constexpr (st) prefetch_ahead(d + 4 * q);
      }
      step(q);
      step(q + 4);
      step(q + 8);
      step(q + 12);
    }
    for (; q + 4 <= W; q += 4) step(q);
  };
  if (W >= 4) {
    using Y = std::true_type;
    using N = std::false_type;
    if (store) run(Y{}, Y{}, N{});
    else if (dstAligned) {
      if (pf) run(N{}, Y{}, Y{});
      else run(N{}, N{}, Y{});
    } else {
      if (pf) run(N{}, Y{}, N{});
      else run(N{}, N{}, N{});
    }
  }
  for (; q < W; ++q) {
    float p[8];
    for (int m = 0; m < 8; ++m) p[m] = ldf(s + 4 * (q + m)) * t[m];
    u8* o = d + 4 * q;
    stf(o, store ? block_sum(p) : ldf(o) + block_sum(p));
  }
}
#endif

// One block of 8 kernel columns of one window row over one destination row:
// output float q reads source floats q + nc * m (m = 0 .. 7) of the block.
template <int nc, bool keepAlpha, class M>
void block_row(const u8* s, u8* d, int W, const float* t, bool store) {
#if VXA_LEVEL_ID != 4
  if constexpr (nc == 1 && kStreamBlocks) {
    block_row_c1sse<M>(s, d, W, t, store, false, std::is_same_v<M, AlignedRows>);
    return;
  }
#endif
  const int64_t Wf = int64_t(W) * nc;
  int64_t q = 0;
#if VXA_LEVEL_ID == 4
  {
    __m256 T[8];
    for (int m = 0; m < 8; ++m) T[m] = _mm256_set1_ps(t[m]);
    const __m256i pairMask = _mm256_setr_epi32(-1, -1, -1, 0, -1, -1, -1, 0);
    auto put = [&](u8* o, __m256 v) {
      if constexpr (keepAlpha) _mm256_maskstore_ps(reinterpret_cast<float*>(o), pairMask, v);
      else st8(o, v);
    };
    if constexpr (nc == 1) {
      // One channel: the source vectors of taps 2, 4 and 6 are formed from
      // those of taps 0 and 8 (a lane swap and two in-lane shuffles) rather
      // than loaded. Most unaligned 32-byte loads of a row cross a cache
      // line, which makes the loads, not the multipliers, the bound; three
      // shuffles a vector in their place balance the two. (Tap 8 lies in
      // the window while q + 16 <= Wf.)
      auto sweep = [&]<bool st>(std::bool_constant<st>) {
        for (; q + 16 <= Wf; q += 8) {
          const u8* r = s + 4 * q;
          const __m256 a = ld8(r), b = ld8(r + 32);
          const __m256 m4 = _mm256_permute2f128_ps(a, b, 0x21);
          __m256 p[8];
          p[0] = a * T[0];
          p[1] = ld8(r + 4) * T[1];
          p[2] = _mm256_shuffle_ps(a, m4, 0x4E) * T[2];
          p[3] = ld8(r + 12) * T[3];
          p[4] = m4 * T[4];
          p[5] = ld8(r + 20) * T[5];
          p[6] = _mm256_shuffle_ps(m4, b, 0x4E) * T[6];
          p[7] = ld8(r + 28) * T[7];
          u8* o = d + 4 * q;
          if constexpr (st) st8(o, block_sum(p));
          else st8(o, ld8(o) + block_sum(p));
        }
      };
      if (store) sweep(std::true_type{});
      else sweep(std::false_type{});
    }
    // Two vectors a step, so that their independent sums overlap.
    for (; q + 16 <= Wf; q += 16) {
      __m256 p[8], r[8];
      for (int m = 0; m < 8; ++m) p[m] = ld8(s + 4 * (q + nc * m)) * T[m];
      for (int m = 0; m < 8; ++m) r[m] = ld8(s + 4 * (q + 8 + nc * m)) * T[m];
      u8* o = d + 4 * q;
      if (store) {
        put(o, block_sum(p));
        put(o + 32, block_sum(r));
      } else {
        const __m256 a = ld8(o), b = ld8(o + 32);
        put(o, a + block_sum(p));
        put(o + 32, b + block_sum(r));
      }
    }
    for (; q + 8 <= Wf; q += 8) {
      __m256 p[8];
      for (int m = 0; m < 8; ++m) p[m] = ld8(s + 4 * (q + nc * m)) * T[m];
      u8* o = d + 4 * q;
      const __m256 v = store ? block_sum(p) : ld8(o) + block_sum(p);
      if constexpr (keepAlpha) _mm256_maskstore_ps(reinterpret_cast<float*>(o), pairMask, v);
      else st8(o, v);
    }
  }
#endif
  {
    __m128 T[8];
    for (int m = 0; m < 8; ++m) T[m] = _mm_set1_ps(t[m]);
#if VXA_LEVEL_ID != 4
    if constexpr (nc == 1) sweep_c1_shared<M>(s, d, Wf, T, store, q);
#endif
    // One 4-float vector a step, the flag decided outside the loop, so that
    // the eight coefficients stay in registers at every tuning.
    auto sweep = [&]<bool st>(std::bool_constant<st>) __attribute__((always_inline)) {
      auto vec = [&](int64_t q) __attribute__((always_inline)) {
        __m128 p[8];
        p[0] = M::ld(s + 4 * q) * T[0];
        for (int m = 1; m < 8; ++m) p[m] = ld4(s + 4 * (q + nc * m)) * T[m];
        u8* o = d + 4 * q;
        __m128 v;
        if constexpr (st) v = block_sum(p);
        else v = M::ld(o) + block_sum(p);
        if constexpr (keepAlpha) {
#if VXA_LEVEL_ID == 4
          _mm_maskstore_ps(reinterpret_cast<float*>(o), _mm_setr_epi32(-1, -1, -1, 0), v);
#endif
        } else {
          M::st(o, v);
        }
      };
      // Two vectors a step where the level has nothing wider (halving the
      // loop's own work per vector).
      if constexpr (VXA_LEVEL_ID != 4)
        for (; q + 8 <= Wf; q += 8) {
          vec(q);
          vec(q + 4);
        }
      for (; q + 4 <= Wf; q += 4) vec(q);
    };
    if (store) sweep(std::true_type{});
    else sweep(std::false_type{});
  }
  for (; q < Wf; ++q) {
    float p[8];
    for (int m = 0; m < 8; ++m) p[m] = ldf(s + 4 * (q + nc * m)) * t[m];
    u8* o = d + 4 * q;
    stf(o, store ? block_sum(p) : ldf(o) + block_sum(p));
  }
}

// The full blocks of one window row (its coefficients end at k) over one
// source row r into one destination row o, in ascending block order; the
// first block stores when `store`.
template <int nc, bool keepAlpha, class M>
inline void window_row_blocks(const u8* r, u8* o, int W, const u8* k, int nb, bool store) {
  for (int b = 0; b < nb; ++b) {
    float t[8];
    for (int m = 0; m < 8; ++m) t[m] = ldf(k - 4 * (8 * int64_t(b) + m));
    block_row<nc, keepAlpha, M>(r + 32 * nc * int64_t(b), o, W, t, store && b == 0);
  }
}

// The window rows j0..j1 that source row s feeds, destination row s - j
// for each, in a band of H rows under a kernel kh rows tall.
inline void fed_rows(int s, int H, int kh, int& j0, int& j1) {
  j0 = s - H + 1 > 0 ? s - H + 1 : 0;
  j1 = s < kh - 1 ? s : kh - 1;
}

// Every full block of every kernel row over the band.
template <int nc, bool keepAlpha, class M>
void block_phase(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner, int64_t ks,
                 int nb, int kh) {
  scatter_rows(H, kh, true, [&](int s, int j, int y, bool store) {
    window_row_blocks<nc, keepAlpha, M>(src + s * ss, dst + y * ds, W, corner - j * ks, nb, store);
  });
}

#if VXA_LEVEL_ID == 4
// The widest remainder the interleaved drive takes: measured on Zen 4, the
// per-destination-row remainder gains for 1 to 4 remaining columns and loses
// to the separate remainder kernel (one window row a pass) for 5 to 7.
inline constexpr int kInterleavedRestMax = 4;

template <int nc, bool keepAlpha>
struct AvxFamilyOf;
template <>
struct AvxFamilyOf<1, false> {
  using type = C1Avx;
};
template <>
struct AvxFamilyOf<3, false> {
  using type = C3Avx;
};
template <bool keepAlpha>
struct AvxFamilyOf<4, keepAlpha> {
  using type = C4Avx<keepAlpha>;
};

// The AVX drive of a kernel at least 8 columns wide with rest = kw & 7
// remaining columns: the block schedule source row by source row, and as
// soon as a destination row has received every block (after source row
// y + kh - 1), the remaining columns of all its window rows are added to it
// in ascending window-row order, while its source rows are still cached.
// Each destination float gets exactly the sums of the separate phases.
// (Kernels taller than kCoefRowsMax take the separate phases.)
template <int nc, bool keepAlpha, class M>
void drive_interleaved(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner, int64_t ks,
                       int nb, int kh, int rest) {
  using Family = typename AvxFamilyOf<nc, keepAlpha>::type;
  CoefRows cr;
  if (rest) cr.fill(corner - 32 * int64_t(nb), ks, kh, rest);
  for (int s = 0; s < H + kh - 1; ++s) {
    int j0, j1;
    fed_rows(s, H, kh, j0, j1);
    for (int j = j0; j <= j1; ++j)
      window_row_blocks<nc, keepAlpha, M>(src + s * ss, dst + (s - j) * ds, W, corner - j * ks, nb, j == 0);
    const int y = s - kh + 1;
    if (rest && y >= 0)
      gather_full_row_n<Family>(rest, src + y * ss + 32 * nc * int64_t(nb), ss, dst + y * ds, W, cr, kh, false);
  }
}
#endif

#if VXA_LEVEL_ID == 4
// Multiplies and adds with their operand order fixed: where both operands
// are NaN the first one's payload survives, so the sweeps below give the
// same NaN payloads as the single-vector form (source before coefficient,
// block sum before the destination). Register operands ("x") also keep a
// coefficient that serves two products in a register instead of folding
// it into both multiplies as a memory operand.
__attribute__((always_inline)) inline __m256 mul_rr(__m256 x, __m256 c) {
  __m256 r;
  __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(x), "x"(c));
  return r;
}
__attribute__((always_inline)) inline __m256 add_rr(__m256 a, __m256 b) {
  __m256 r;
  __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "x"(b));
  return r;
}
// The same with the second operand read from memory.
__attribute__((always_inline)) inline __m256 mul_rm(__m256 x, const __m256* c) {
  __m256 r;
  __asm__("vmulps %2, %1, %0" : "=x"(r) : "x"(x), "m"(*c));
  return r;
}
__attribute__((always_inline)) inline __m256 add_rm(__m256 a, const u8* b) {
  __m256 r;
  __asm__("vaddps %2, %1, %0" : "=x"(r) : "x"(a), "m"(*reinterpret_cast<const __m256_u*>(b)));
  return r;
}
// Loaded once: the values cannot be reloaded from memory after this point.
__attribute__((always_inline)) inline void in_register(__m256& a, __m256& b, __m256& c, __m256& d) {
  __asm__("" : "+x"(a), "+x"(b), "+x"(c), "+x"(d));
}
// ((p0 + p1) + (p2 + p3)) for four products x[m] * c[m].
__attribute__((always_inline)) inline __m256 quad_rr(__m256 x0, __m256 x1, __m256 x2, __m256 x3, __m256 c0,
                                                     __m256 c1, __m256 c2, __m256 c3) {
  return add_rr(add_rr(mul_rr(x0, c0), mul_rr(x1, c1)), add_rr(mul_rr(x2, c2), mul_rr(x3, c3)));
}
__attribute__((always_inline)) inline __m256 quad_rm(__m256 x0, __m256 x1, __m256 x2, __m256 x3, const __m256* c) {
  return add_rr(add_rr(mul_rm(x0, c), mul_rm(x1, c + 1)), add_rr(mul_rm(x2, c + 2), mul_rm(x3, c + 3)));
}

// One channel, every full block: the broadcast coefficients of window row j,
// block b, tap m at cb[8 * (j * nb + b) + m]; blocks a drive copies at most.
inline constexpr int kFusedBlockRowsMax = 64;
struct BlockCoefs {
  __m256 cb[kFusedBlockRowsMax * 8];
  void fill(const u8* corner, int64_t ks, int kh, int nb) {
    for (int j = 0; j < kh; ++j)
      for (int b = 0; b < nb; ++b)
        for (int m = 0; m < 8; ++m)
          cb[8 * (j * nb + b) + m] = _mm256_set1_ps(ldf(corner - j * ks - 4 * (8 * int64_t(b) + m)));
  }
};

// Source row `r` (one channel), every block, applied to destination rows
// sr - j for j = j0 .. j1, each destination float getting window row j's
// blocks in ascending order, as block_row gives them. The eight source
// vectors of a block are formed once and serve every window row they feed
// (the coefficients, aligned broadcast copies, come from memory), so the
// loads and shuffles per product fall with the window rows a source row
// feeds; the products are grouped exactly as block_row groups them.
template <class M>
void fused_block_rows(const u8* r, u8* dst, int64_t ds, int W, const BlockCoefs& bc, int nb, int sr, int j0,
                      int j1) {
  int64_t q = 0;
  // (between window rows: the coefficients step 8 * nb vectors, the
  // destination one row up)
  const int64_t kv = 8 * int64_t(nb);
  // Two destination vectors a step in two halves: taps 0-3 of every window
  // row the source row feeds, then taps 4-7. Each broadcast coefficient is
  // loaded once for both vectors (loads, not the multipliers, bound the
  // single-vector form), and the first half-sums wait in `lo` until the
  // second halves join them: every block sum keeps its grouping.
  // (f: source floats 16-23 of the block, in the window while q + 17 <= W.)
  alignas(32) __m256 lo[2 * kFusedBlockRowsMax];
  for (; q + 24 <= W; q += 16) {
    // The two rows that come from memory: the source row, and the
    // destination row that window row 0 starts (its first store would
    // otherwise wait for the line); the others are cached from the source
    // rows before.
    prefetch_ahead(r + 4 * q);
    if (j0 == 0) prefetch_ahead(dst + sr * ds + 4 * q);
    for (int b = 0; b < nb; ++b) {
      const u8* rb = r + 32 * int64_t(b) + 4 * q;
      const __m256* k0 = bc.cb + 8 * (j0 * nb + b);
      const int64_t n = j1 - j0 + 1;
      const __m256 a = ld8(rb), e = ld8(rb + 32), f = ld8(rb + 64);
      const __m256 am = _mm256_permute2f128_ps(a, e, 0x21), em = _mm256_permute2f128_ps(e, f, 0x21);
      {
        const __m256 a1 = ld8(rb + 4), a3 = ld8(rb + 12), e1 = ld8(rb + 36), e3 = ld8(rb + 44);
        const __m256 a2 = _mm256_shuffle_ps(a, am, 0x4E), e2 = _mm256_shuffle_ps(e, em, 0x4E);
        const __m256* k = k0;
        for (int64_t i = 0; i < n; ++i, k += kv) {
          __m256 c0 = k[0], c1 = k[1], c2 = k[2], c3 = k[3];
          in_register(c0, c1, c2, c3);
          lo[2 * i] = quad_rr(a, a1, a2, a3, c0, c1, c2, c3);
          lo[2 * i + 1] = quad_rr(e, e1, e2, e3, c0, c1, c2, c3);
        }
      }
      const __m256 a5 = ld8(rb + 20), a7 = ld8(rb + 28), e5 = ld8(rb + 52), e7 = ld8(rb + 60);
      const __m256 a6 = _mm256_shuffle_ps(am, e, 0x4E), e6 = _mm256_shuffle_ps(em, f, 0x4E);
      const __m256* k = k0;
      u8* o = dst + (sr - j0) * ds + 4 * q;
      int64_t i = 0;
      auto sums = [&](int64_t i, __m256& va, __m256& ve) __attribute__((always_inline)) {
        __m256 c4 = k[4], c5 = k[5], c6 = k[6], c7 = k[7];
        in_register(c4, c5, c6, c7);
        va = add_rr(lo[2 * i], quad_rr(am, a5, a6, a7, c4, c5, c6, c7));
        ve = add_rr(lo[2 * i + 1], quad_rr(em, e5, e6, e7, c4, c5, c6, c7));
      };
      // Window row 0's first block stores; every other one adds.
      if (j0 == 0 && b == 0) {
        __m256 va, ve;
        sums(0, va, ve);
        st8(o, va);
        st8(o + 32, ve);
        k += kv;
        o -= ds;
        i = 1;
      }
      for (; i < n; ++i, k += kv, o -= ds) {
        __m256 va, ve;
        sums(i, va, ve);
        st8(o, add_rm(va, o));
        st8(o + 32, add_rm(ve, o + 32));
      }
    }
  }
  // One destination vector a step for the last 8 floats before the row end.
  for (; q + 16 <= W; q += 8) {
    for (int b = 0; b < nb; ++b) {
      const u8* rb = r + 32 * int64_t(b) + 4 * q;
      const __m256 a = ld8(rb), e = ld8(rb + 32);
      const __m256 m4 = _mm256_permute2f128_ps(a, e, 0x21);
      const __m256 x1 = ld8(rb + 4), x3 = ld8(rb + 12), x5 = ld8(rb + 20), x7 = ld8(rb + 28);
      const __m256 x2 = _mm256_shuffle_ps(a, m4, 0x4E), x6 = _mm256_shuffle_ps(m4, e, 0x4E);
      const __m256* k = bc.cb + 8 * (j0 * nb + b);
      u8* o = dst + (sr - j0) * ds + 4 * q;
      for (int j = j0; j <= j1; ++j, k += kv, o -= ds) {
        const __m256 v = add_rr(quad_rm(a, x1, x2, x3, k), quad_rm(m4, x5, x6, x7, k + 4));
        if (j == 0 && b == 0) st8(o, v);
        else st8(o, add_rm(v, o));
      }
    }
  }
  if (q >= W) return;
  // The last floats of the row (fewer than 16) by the per-row blocks.
  for (int j = j0; j <= j1; ++j) {
    u8* o = dst + (sr - j) * ds + 4 * q;
    for (int b = 0; b < nb; ++b) {
      alignas(32) float t[8];
      for (int m = 0; m < 8; ++m) t[m] = bc.cb[8 * (j * nb + b) + m][0];
      block_row<1, false, M>(r + 32 * int64_t(b) + 4 * q, o, int(W - q), t, j == 0 && b == 0);
    }
  }
}

// Every full block of every window row over the band, one channel, source
// row by source row (the order of scatter_rows for each destination float);
// then, when rest > 0 and `cr` is given, the remaining columns of each
// destination row as soon as it has all its blocks (see drive_interleaved).
template <class M>
void drive_fused_c1(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner, int64_t ks,
                    int nb, int kh, int rest, bool interleaveRest) {
  BlockCoefs bc;
  bc.fill(corner, ks, kh, nb);
  CoefRows cr;
  if (interleaveRest) cr.fill(corner - 32 * int64_t(nb), ks, kh, rest);
  for (int s = 0; s < H + kh - 1; ++s) {
    int j0, j1;
    fed_rows(s, H, kh, j0, j1);
    fused_block_rows<M>(src + s * ss, dst, ds, W, bc, nb, s, j0, j1);
    const int y = s - kh + 1;
    if (interleaveRest && y >= 0)
      gather_full_row_n<C1Avx>(rest, src + y * ss + 32 * int64_t(nb), ss, dst + y * ds, W, cr, kh, false);
  }
}
#endif

#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
// The SSE-level one-channel drive of a kernel at least 8 columns wide with
// rest = kw & 7 remaining columns (0 to 7), for kernels up to
// kSseRestRowsMax rows:
// the block schedule source row by source row, and as soon as destination
// row y has received every block (after source row y + kh - 1; for 1 to 3
// remaining columns, once rows y and y + 1 both have, see sse_rest_ready),
// the remaining columns of its window rows 0 .. kh - 1 are added to it in
// that order, each window row grouped as the rest kernel groups it, with the
// running value held in registers instead of a pass over the row per
// window row. Every float gets the sums of the separate phases, in their
// order.
inline constexpr int kSseRestRowsMax = 64;
// The widest remainder it takes: every one. Measured on Zen 5 with four
// vectors a step (each window row's coefficients loaded once for all four),
// holding the running values gains over the rest kernel's passes for 3, 5
// and 7 remaining columns too, where with two vectors a step the
// coefficient loads had cost as much as the passes saved.
inline constexpr int kSseRestMax = 7;

// The partial sums of one output vector's window row while its products
// arrive tap by tap (c1sse_add<n> grouped as it groups them, each addition
// made as soon as its operands exist, so that no product waits in a
// register): p0 until tap 3 comes, t = p1 + p2, q = Q, then Q + p4 ...
struct RestPart {
  __m128 p0, t, q;
};
template <int n>
__attribute__((always_inline)) inline void rest_feed(RestPart& s, __m128& a, int c, __m128 p) {
  if (c == 0) {
    if constexpr (n == 1) a = a + p;
    else s.p0 = p;
    return;
  }
  if constexpr (n == 2) {
    a = (a + s.p0) + p;
  } else if constexpr (n == 3) {
    if (c == 1) s.t = p;
    else a = (a + s.p0) + (s.t + p);
  } else {
    if (c == 1) {
      s.t = p;
    } else if (c == 2) {
      s.t = s.t + p;
    } else if (c == 3) {
      s.q = (s.p0 + p) + s.t;
      if constexpr (n == 4) a = s.q + a;
    } else if constexpr (n == 5) {
      a = (a + p) + s.q;
    } else if constexpr (n == 6) {
      if (c == 4) s.q = s.q + p;
      else a = (s.q + p) + a;
    } else {
      if (c < 6) s.q = s.q + p;
      else a = s.q + (a + p);
    }
  }
}

// Window rows 0 .. kh - 1 of n taps added to destination row `o` (W
// floats); `s0` is window row 0 at the first remaining column. Coefficient
// c of window row j: cb[4 * (8 * j + c)] (four copies) and cs[8 * j + c].
template <int n, class M>
void sse_rest_row(const u8* s0, int64_t ss, u8* o, int W, const float* cb, const float* cs, int kh) {
  int64_t x = 0;
  {
    // Eight vectors a step, each window row's n coefficients loaded once
    // for all eight, and each source vector loaded once for every output
    // vector that reads it (vector h's tap c + 4 is vector h + 1's tap c):
    // 4 * 7 + n source loads for 8 * n products instead of 8 * n. Measured
    // on Zen 5 (rows cached, the four-vector step against this one):
    // 1.05-1.3x faster at the SSE4.1 level, 1.02-1.1x at the in-order
    // SSSE3 level (whose old step was already close to the multiply and
    // add pipes' bound there).
    constexpr int kV = 8;
    for (; x + 4 * kV <= W; x += 4 * kV) {
      __m128 a[kV];
#pragma GCC unroll 8
      for (int h = 0; h < kV; ++h) a[h] = M::ld(o + 4 * x + 16 * h);
      const u8* r = s0 + 4 * x;
      for (int j = 0; j < kh; ++j, r += ss) {
        const float* k = cb + 32 * j;
        __m128 t[n];
#pragma GCC unroll 8
        for (int c = 0; c < n; ++c) t[c] = _mm_load_ps(k + 4 * c);
        RestPart part[kV];
#pragma GCC unroll 64
        for (int f = 0; f < 4 * (kV - 1) + n; ++f) {
          __m128 v = f % 4 == 0 ? M::ld(r + 4 * f) : ld4(r + 4 * f);
          // (one register for every product that reads it, not a load each)
          keep(v);
#pragma GCC unroll 8
          for (int h = 0; h < kV; ++h) {
            const int c = f - 4 * h;
            if (c >= 0 && c < n) rest_feed<n>(part[h], a[h], c, v * t[c]);
          }
        }
      }
#pragma GCC unroll 8
      for (int h = 0; h < kV; ++h) M::st(o + 4 * x + 16 * h, a[h]);
    }
  }
  {
    // Four vectors a step, each window row's n coefficients held in
    // registers for all four.
    // (Unrolled, so that the running values stay in registers at every
    // tuning rather than in an array on the stack.)
    for (; x + 16 <= W; x += 16) {
      __m128 a[4];
#pragma GCC unroll 4
      for (int h = 0; h < 4; ++h) a[h] = M::ld(o + 4 * x + 16 * h);
      const u8* r = s0 + 4 * x;
      for (int j = 0; j < kh; ++j, r += ss) {
        const float* k = cb + 32 * j;
        __m128 t[n];
#pragma GCC unroll 8
        for (int c = 0; c < n; ++c) t[c] = _mm_load_ps(k + 4 * c);
#pragma GCC unroll 4
        for (int h = 0; h < 4; ++h) {
          __m128 p[n];
#pragma GCC unroll 8
          for (int c = 0; c < n; ++c) p[c] = (c == 0 ? M::ld(r + 16 * h) : ld4(r + 16 * h + 4 * c)) * t[c];
          a[h] = tapgrp::c1sse_add<n>(p, a[h]);
        }
      }
#pragma GCC unroll 4
      for (int h = 0; h < 4; ++h) M::st(o + 4 * x + 16 * h, a[h]);
    }
  }
  for (; x + 8 <= W; x += 8) {
    __m128 a = M::ld(o + 4 * x), b = M::ld(o + 4 * x + 16);
    const u8* r = s0 + 4 * x;
    for (int j = 0; j < kh; ++j, r += ss) {
      const float* k = cb + 32 * j;
      __m128 p[n], q[n];
      for (int c = 0; c < n; ++c) {
        const __m128 t = _mm_load_ps(k + 4 * c);
        p[c] = (c == 0 ? M::ld(r) : ld4(r + 4 * c)) * t;
        q[c] = ld4(r + 16 + 4 * c) * t;
      }
      a = tapgrp::c1sse_add<n>(p, a);
      b = tapgrp::c1sse_add<n>(q, b);
    }
    M::st(o + 4 * x, a);
    M::st(o + 4 * x + 16, b);
  }
  for (; x + 4 <= W; x += 4) {
    __m128 a = M::ld(o + 4 * x);
    const u8* r = s0 + 4 * x;
    for (int j = 0; j < kh; ++j, r += ss) {
      const float* k = cb + 32 * j;
      __m128 p[n];
      for (int c = 0; c < n; ++c) p[c] = (c == 0 ? M::ld(r) : ld4(r + 4 * c)) * _mm_load_ps(k + 4 * c);
      a = tapgrp::c1sse_add<n>(p, a);
    }
    M::st(o + 4 * x, a);
  }
  for (; x < W; ++x) {
    float a = ldf(o + 4 * x);
    const u8* r = s0 + 4 * x;
    for (int j = 0; j < kh; ++j, r += ss) {
      float p[n];
      for (int c = 0; c < n; ++c) p[c] = ldf(r + 4 * c) * cs[8 * j + c];
      a = tapgrp::c1sse_add<n>(p, a);
    }
    stf(o + 4 * x, a);
  }
}

// Remainders of 1 to 3 columns, whose output vectors share no source
// vector (tap c + 4 lies beyond them): two destination rows at once, rows y
// and y + 1 (o and o + ds), so that each source vector serves both (row y's
// window row j + 1 is row y + 1's window row j, the same source row). Each
// row still gets its window rows 0 .. kh - 1 in that order, each grouped
// as c1sse_add<n> groups it ((d + p0) first, then the rest of the row).
// kRestPairVectors output vectors of each row a step, with both window
// rows' coefficients, fit the sixteen registers. Measured on Zen 5 (rows
// cached), 1.1-1.3x faster than the rows one at a time at both levels.
// `s0`: window row 0 of row y at the first remaining column.
template <int n>
inline constexpr int kRestPairVectors = n == 1 ? 6 : n == 2 ? 4 : 3;
template <int n>
__attribute__((always_inline)) inline void rest_feed_pair(__m128& t, __m128& a, int c, __m128 p) {
  if (c == 0) a = a + p;
  else if constexpr (n == 2) a = a + p;
  else if (c == 1) t = p;
  else a = a + (t + p);
}
template <int n, class M>
void sse_rest_row_pair(const u8* s0, int64_t ss, u8* o, int64_t ds, int W, const float* cb, const float* cs, int kh) {
  static_assert(n >= 1 && n <= 3);
  constexpr int kV = kRestPairVectors<n>;
  int64_t x = 0;
  for (; x + 4 * kV <= W; x += 4 * kV) {
    __m128 a[kV], b[kV];
#pragma GCC unroll 8
    for (int h = 0; h < kV; ++h) {
      a[h] = M::ld(o + 4 * x + 16 * h);
      b[h] = M::ld(o + ds + 4 * x + 16 * h);
    }
    const u8* r = s0 + 4 * x;
    // Source row i: window row i of row y, window row i - 1 of row y + 1.
    auto rowstep = [&]<bool first, bool second>(const u8* r, const float* ka, const float* kb)
        __attribute__((always_inline)) {
      __m128 ta[n], tb[n];
#pragma GCC unroll 4
      for (int c = 0; c < n; ++c) {
        if constexpr (first) ta[c] = _mm_load_ps(ka + 4 * c);
        if constexpr (second) tb[c] = _mm_load_ps(kb + 4 * c);
      }
#pragma GCC unroll 8
      for (int h = 0; h < kV; ++h) {
        __m128 pa, pb;
#pragma GCC unroll 4
        for (int c = 0; c < n; ++c) {
          __m128 v = c == 0 ? M::ld(r + 16 * h) : ld4(r + 16 * h + 4 * c);
          keep(v);
          if constexpr (first) rest_feed_pair<n>(pa, a[h], c, v * ta[c]);
          if constexpr (second) rest_feed_pair<n>(pb, b[h], c, v * tb[c]);
        }
      }
    };
    rowstep.template operator()<true, false>(r, cb, nullptr);
    r += ss;
    for (int i = 1; i < kh; ++i, r += ss) rowstep.template operator()<true, true>(r, cb + 32 * i, cb + 32 * (i - 1));
    rowstep.template operator()<false, true>(r, nullptr, cb + 32 * (kh - 1));
#pragma GCC unroll 8
    for (int h = 0; h < kV; ++h) {
      M::st(o + 4 * x + 16 * h, a[h]);
      M::st(o + ds + 4 * x + 16 * h, b[h]);
    }
  }
  if (x < W) {
    sse_rest_row<n, M>(s0 + 4 * x, ss, o + 4 * x, int(W - x), cb, cs, kh);
    sse_rest_row<n, M>(s0 + ss + 4 * x, ss, o + ds + 4 * x, int(W - x), cb, cs, kh);
  }
}

// The remainder of the drive once destination row y (of a band of H rows)
// has received every block, that is after source row y + kh - 1 (nothing
// when y < 0 or rest == 0): 4 to 7 columns are added to row y at once; 1 to
// 3 columns to rows y - 1 and y together when y is odd (sse_rest_row_pair),
// and to a last row alone when H is odd. A row gets its remainder later
// than its blocks in either case, as the separate phases give it.
template <class M>
inline void sse_rest_ready(int rest, int y, int H, const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int nb,
                           const float* cb, const float* cs, int kh) {
  if (y < 0 || rest == 0) return;
  const u8* s0 = src + y * ss + 32 * int64_t(nb);
  u8* o = dst + y * ds;
  if (rest <= 3) {
    const bool pair = y % 2 == 1, alone = !pair && y == H - 1;
    if (!pair && !alone) return;
    if (pair) {
      s0 -= ss;
      o -= ds;
    }
    switch (rest) {
      case 1: pair ? sse_rest_row_pair<1, M>(s0, ss, o, ds, W, cb, cs, kh) : sse_rest_row<1, M>(s0, ss, o, W, cb, cs, kh); break;
      case 2: pair ? sse_rest_row_pair<2, M>(s0, ss, o, ds, W, cb, cs, kh) : sse_rest_row<2, M>(s0, ss, o, W, cb, cs, kh); break;
      default: pair ? sse_rest_row_pair<3, M>(s0, ss, o, ds, W, cb, cs, kh) : sse_rest_row<3, M>(s0, ss, o, W, cb, cs, kh); break;
    }
    return;
  }
  switch (rest) {
    case 4: sse_rest_row<4, M>(s0, ss, o, W, cb, cs, kh); break;
    case 5: sse_rest_row<5, M>(s0, ss, o, W, cb, cs, kh); break;
    case 6: sse_rest_row<6, M>(s0, ss, o, W, cb, cs, kh); break;
    default: sse_rest_row<7, M>(s0, ss, o, W, cb, cs, kh); break;
  }
}

template <class M>
void drive_c1sse_rest(const u8* src, int64_t ss, u8* dst, int64_t ds, int W, int H, const u8* corner, int64_t ks,
                      int nb, int kh, int rest) {
  alignas(16) float cb[kSseRestRowsMax * 8 * 4];
  float cs[kSseRestRowsMax * 8];
  fill_sse_coefs(corner - 32 * int64_t(nb), ks, kh, rest, cb, cs);
  // (any-address sets often have aligned destination rows: a source window
  // at an odd float offset is the usual reason for that set)
  const bool dstAligned = std::is_same_v<M, AlignedRows> || ((addr(dst) | uintptr_t(ds)) & 15) == 0;
  for (int s = 0; s < H + kh - 1; ++s) {
    int j0, j1;
    fed_rows(s, H, kh, j0, j1);
    for (int j = j0; j <= j1; ++j) {
      if constexpr (kStreamBlocks) {
        for (int b = 0; b < nb; ++b) {
          float t[8];
          for (int m = 0; m < 8; ++m) t[m] = ldf(corner - j * ks - 4 * (8 * int64_t(b) + m));
          block_row_c1sse<M>(src + s * ss + 32 * int64_t(b), dst + (s - j) * ds, W, t, j == 0 && b == 0,
                             j == j0 && b == 0, dstAligned);
        }
      } else {
        window_row_blocks<1, false, M>(src + s * ss, dst + (s - j) * ds, W, corner - j * ks, nb, j == 0);
      }
    }
    sse_rest_ready<M>(rest, s - kh + 1, H, src, ss, dst, ds, W, nb, cb, cs, kh);
  }
}
#endif

#if VXA_LEVEL_ID == 4
// Rows a chunk of drive_c1_wide_rest holds: its destination rows and the
// source rows under them (2 h + kh rows of W floats) within about 768 KiB,
// so that they are still in the second-level cache when the remaining
// columns pass over them.
inline int wide_rest_chunk_rows(int W, int kh) {
  const int64_t budget = (768 * 1024) / (4 * int64_t(W));
  const int64_t h = (budget - kh) / 2;
  return h < 8 ? 8 : h > 64 ? 64 : int(h);
}

// One channel, every full block, then 5 to 7 remaining columns, for
// kh * nb <= kFusedBlockRowsMax: the band in chunks of rows, each taking
// all its blocks (drive_fused_c1) and then its remaining columns
// (c1_rest_band), so that the remainder finds the chunk's rows cached
// instead of passing over the whole band once per window row. Rows of
// different chunks share no destination float, and each float gets its
// blocks, then its remaining columns, in the order of the separate phases.
template <class M>
void drive_c1_wide_rest(const u8* src, int64_t ss, u8* dst, int64_t ds, VxaiSize roi, const u8* corner, int64_t ks,
                        VxaiSize ksz, int nb, int rest) {
  const int W = roi.width, H = roi.height, kh = ksz.height;
  if (W < 1 || H < 1) return;
  const int hc = wide_rest_chunk_rows(W, kh);
  for (int y0 = 0; y0 < H; y0 += hc) {
    const int h = H - y0 < hc ? H - y0 : hc;
    drive_fused_c1<M>(src + y0 * ss, ss, dst + y0 * ds, ds, W, h, corner, ks, nb, kh, rest, false);
    c1_rest_band(rest, src + y0 * ss + 32 * int64_t(nb), ss, dst + y0 * ds, ds, W, h, corner - 32 * int64_t(nb), ks,
                 ksz);
  }
}
#endif

// The drive: `corner` is the kernel's last element, steps in bytes (rows at
// the step shifted right by 2, in floats).
template <int nc, bool keepAlpha, class M>
void drive(const TapKernel* table, const float* pSrc, int srcStep, VxaiSize roi, const float* corner,
           int kernelStep, VxaiSize ks, float* pDst, int dstStep) {
  const int kw = ks.width, kh = ks.height;
  // Nothing to apply: no table entry is indexed.
  if (kw < 1 || kh < 1) return;
  const int se = srcStep >> 2, de = dstStep >> 2;
  if (kw < 8) {
    table[kw](pSrc, se, pDst, de, roi, corner, kernelStep, ks, 1);
    return;
  }
  const int nb = kw >> 3;
#if VXA_LEVEL_ID == 4
  if constexpr (nc == 1) {
    if (int64_t(kh) * nb <= kFusedBlockRowsMax) {
      const int rest = kw & 7;
      const bool interleaveRest = rest != 0 && rest <= kInterleavedRestMax && kh <= kCoefRowsMax;
      if (rest && !interleaveRest) {
        drive_c1_wide_rest<M>(bytes(pSrc), 4 * int64_t(se), bytes(pDst), 4 * int64_t(de), roi, bytes(corner),
                              4 * int64_t(kernelStep), ks, nb, rest);
        return;
      }
      if (roi.width >= 1 && roi.height >= 1) {
        drive_fused_c1<M>(bytes(pSrc), 4 * int64_t(se), bytes(pDst), 4 * int64_t(de), roi.width, roi.height,
                          bytes(corner), 4 * int64_t(kernelStep), nb, kh, rest, interleaveRest);
        leave_vector_state();
      }
      return;
    }
  }
  if ((kw & 7) <= kInterleavedRestMax && kh <= kCoefRowsMax) {
    if (roi.width >= 1 && roi.height >= 1) {
      drive_interleaved<nc, keepAlpha, M>(bytes(pSrc), 4 * int64_t(se), bytes(pDst), 4 * int64_t(de), roi.width,
                                          roi.height, bytes(corner), 4 * int64_t(kernelStep), nb, kh, kw & 7);
      leave_vector_state();
    }
    return;
  }
#else
  if constexpr (nc == 1) {
    if ((kw & 7) <= kSseRestMax && kh <= kSseRestRowsMax) {
      if (roi.width >= 1 && roi.height >= 1)
        drive_c1sse_rest<M>(bytes(pSrc), 4 * int64_t(se), bytes(pDst), 4 * int64_t(de), roi.width, roi.height,
                            bytes(corner), 4 * int64_t(kernelStep), nb, kh, kw & 7);
      return;
    }
  }
#endif
  if (roi.width >= 1 && roi.height >= 1) {
    block_phase<nc, keepAlpha, M>(bytes(pSrc), 4 * int64_t(se), bytes(pDst), 4 * int64_t(de), roi.width, roi.height,
                                  bytes(corner), 4 * int64_t(kernelStep), nb, kh);
    leave_vector_state();
  }
  if (kw & 7) {
    const float* rest = reinterpret_cast<const float*>(bytes(pSrc) + 32 * nc * int64_t(nb));
    const float* restCorner = reinterpret_cast<const float*>(bytes(corner) - 32 * int64_t(nb));
    table[kw & 7](rest, se, pDst, de, roi, restCorner, kernelStep, ks, 0);
  }
}

}  // namespace f32f
VXA_NS_END
