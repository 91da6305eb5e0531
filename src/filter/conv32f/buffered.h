// Buffered float 2D convolution of one band: the kernel is first copied,
// reversed, into the caller's scratch area with every coefficient repeated
// across the lanes of a vector; each output float is then the sum, started
// from 0, of its products taken window row by window row and, within a row,
// kernel column by kernel column (s = s + p(j, 0), ..., s = s + p(j, kw - 1)).
// That order holds for the blocks of 8 floats, the groups of 4 and the spans
// alike, so how a row is split into head, blocks, groups and tail changes the
// speed only, and every level gives the same bits.
//
// Each float is one chain of kw * kh dependent additions, so the speed comes
// from the number of independent sums in flight: the AVX level runs blocks
// of 8-lane sums, the SSE levels passes of 12 groups of 4 floats that share
// every coefficient load (12 sums, the coefficient and one product fill the
// 16 vector registers).
//
// A routine declines (returns 0) where it does not serve a band; its caller
// then runs the portable loop over the whole band.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "filter/conv32f/ops.h"

VXA_NS_BEGIN
namespace f32f {

// Entry e of the scratch area holds `lanes` copies of kLast[-e]: entry
// j * kw + i is the coefficient of window row j, window column i.
template <int lanes>
inline void fill_entries(float* buf, const float* kLast, int64_t taps) {
  const u8* k = bytes(kLast);
  for (int64_t e = 0; e < taps; ++e) {
    const float c = ldf(k - 4 * e);
    if constexpr (lanes == 4) {
      _mm_store_ps(buf + 4 * e, _mm_set1_ps(c));
    } else {
      for (int l = 0; l < lanes; ++l) buf[lanes * e + l] = c;
    }
  }
}

// The constant kw of a loop specialised for it, or 0 for any other width.
template <class F>
inline auto with_kw(int kw, F&& f) {
  switch (kw) {
    case 3: return f(std::integral_constant<int, 3>{});
    case 4: return f(std::integral_constant<int, 4>{});
    case 5: return f(std::integral_constant<int, 5>{});
    case 6: return f(std::integral_constant<int, 6>{});
    case 7: return f(std::integral_constant<int, 7>{});
    default: return f(std::integral_constant<int, 0>{});
  }
}

// s + v * c with the sum and the source as the first operands whichever
// registers the compiler picks, so that where two NaNs meet, the one that
// survives does not depend on the register allocation.
inline __m128 add_product(__m128 s, __m128 v, __m128 c) {
#if VXA_LEVEL_ID == 4
  return _mm_add_ps(s, _mm_mul_ps(v, c));
#else
  asm("mulps %1, %0" : "+x"(v) : "x"(c));
  asm("addps %1, %0" : "+x"(s) : "x"(v));
  return s;
#endif
}

// Groups of 4 floats side by side at the SSE levels (a pass of 48 floats).
inline constexpr int kGroupsPerPass = 12;
// Kernels of at most this many taps prefetch their rows this many bytes (6
// passes) ahead; one pass reads 3 new lines of each row.
inline constexpr int64_t kPrefetchTaps = 81;
inline constexpr int64_t kPrefetchAhead = 6 * 16 * kGroupsPerPass;
// Kernels of at most this many rows fetch ahead only the lines that come
// from memory: those of the last window row (the row before did not read
// it) and of the destination row. The other window rows were read by the
// row before and are still cached, and with passes this short every
// prefetch instruction takes a load slot a product could have used.
inline constexpr int kPrefetchNewRowsOnly = 3;

// Keep masks of the alpha-keeping routine: mask m (0-3) has every lane set but
// lane m; mask m + 4 only lane m. A group of 4 floats that starts at channel c
// has its alpha in lane 3 - c, so it uses mask 3 - c and its complement.
alignas(16) inline const uint32_t kAc4PhaseMask[8][4] = {
    {0u, ~0u, ~0u, ~0u}, {~0u, 0u, ~0u, ~0u}, {~0u, ~0u, 0u, ~0u}, {~0u, ~0u, ~0u, 0u},
    {~0u, 0u, 0u, 0u},   {0u, ~0u, 0u, 0u},   {0u, 0u, ~0u, 0u},   {0u, 0u, 0u, ~0u}};

inline __m128 phase_mask(int m) { return _mm_load_ps(reinterpret_cast<const float*>(kAc4PhaseMask[m])); }

// One band row of a buffered routine: the window rows of destination row y
// start at `win`, `pitchS` bytes apart; float x of the row reads window float
// x + i * nc for tap i; entries are `lanes` floats apart in `buf`.
template <Layout L, int KW, int lanes>
struct Row {
  static constexpr int nc = channels(L);
  const u8* win;
  int64_t pitchS;
  u8* dst;
  const float* buf;
  int kw, kh;

  int width() const { return KW ? KW : kw; }
  const float* entry(int64_t e) const { return buf + lanes * e; }

  // Output float x alone.
  float one(int64_t x) const {
    const int n = width();
    float s = 0.0f;
    const u8* r = win + 4 * x;
    const float* k = buf;
    for (int j = 0; j < kh; ++j, r += pitchS)
      for (int i = 0; i < n; ++i, k += lanes) s = s + ldf(r + 4 * i * nc) * k[0];
    return s;
  }

  // Output floats x .. x + 3.
  __m128 four(int64_t x) const {
    const int n = width();
    __m128 s = _mm_setzero_ps();
    const u8* r = win + 4 * x;
    const float* k = buf;
    for (int j = 0; j < kh; ++j, r += pitchS)
      for (int i = 0; i < n; ++i, k += lanes) {
        const __m128 c = lanes == 4 ? _mm_load_ps(k) : _mm_loadu_ps(k);
        s = _mm_add_ps(s, _mm_mul_ps(ld4(r + 4 * i * nc), c));
      }
    return s;
  }

#if VXA_LEVEL_ID == 4
  // NB consecutive blocks of 8 output floats from x, computed side by side
  // so that their independent sums overlap; each float keeps its order.
  template <int NB>
  void blocks(int64_t x) const {
    const int n = width();
    const u8* r = win + 4 * x;
    const float* k = buf;
    __m256 s[NB];
    for (int b = 0; b < NB; ++b) s[b] = _mm256_setzero_ps();
    for (int j = 0; j < kh; ++j, r += pitchS)
      for (int i = 0; i < n; ++i, k += lanes) {
        const __m256 c = _mm256_broadcast_ss(k);
        const u8* p = r + 4 * i * nc;
        for (int b = 0; b < NB; ++b) s[b] = _mm256_add_ps(s[b], _mm256_mul_ps(ld8(p + 32 * b), c));
      }
    for (int b = 0; b < NB; ++b)
      store8(x + 8 * b, _mm256_castps256_ps128(s[b]), _mm256_extractf128_ps(s[b], 1));
  }
#endif

  // G groups of 4 output floats from x (4 * G consecutive floats), side by
  // side, each tap's coefficient loaded once for all of them.
  template <int G>
  void groups(int64_t x) const {
    const int n = width();
    const u8* r = win + 4 * x;
    const float* k = buf;
    __m128 s[G];
    for (int g = 0; g < G; ++g) s[g] = _mm_setzero_ps();
    auto tap = [&](const u8* p, const float* e) {
      // Keeps the compiler from hoisting the loads of later taps above this
      // one: with 12 sums live that would spill them.
      asm("" : "+r"(p), "+r"(e));
      const __m128 c = lanes == 4 ? _mm_load_ps(e) : _mm_loadu_ps(e);
      for (int g = 0; g < G; ++g) s[g] = add_product(s[g], ld4(p + 16 * g), c);
    };
    // Small kernels make short passes, too short to hide the wait for the
    // rows' next lines: fetch them some passes ahead (a hint: it reads
    // nothing and never faults, past the window's end and the destination
    // row's too).
    const bool full = G == kGroupsPerPass;
    const bool newOnly = full && kh <= kPrefetchNewRowsOnly;
    const bool ahead = full && !newOnly && int64_t(n) * kh <= kPrefetchTaps;
    if (newOnly) {
      const uintptr_t last = addr(r) + uintptr_t(int64_t(kh - 1) * pitchS), out = addr(dst + 4 * x);
      for (int q = 0; q < 3; ++q) {
        _mm_prefetch(reinterpret_cast<const char*>(last + kPrefetchAhead + 64 * q), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(out + kPrefetchAhead + 64 * q), _MM_HINT_T0);
      }
    }
    for (int j = 0; j < kh; ++j, r += pitchS) {
      if (ahead)
        for (int q = 0; q < 3; ++q)
          _mm_prefetch(reinterpret_cast<const char*>(addr(r) + kPrefetchAhead + 64 * q), _MM_HINT_T0);
      int i = 0;
      // Any width: two taps a step (the loop costs as much as a product).
      if constexpr (KW == 0)
        for (; i + 2 <= n; i += 2, k += 2 * lanes) {
          tap(r + 4 * i * nc, k);
          tap(r + 4 * (i + 1) * nc, k + lanes);
        }
      for (; i < n; ++i, k += lanes) tap(r + 4 * i * nc, k);
    }
    for (int g = 0; g < G; ++g) store4(x + 4 * g, s[g]);
  }

  // m (below G) groups of 4 floats from x, in one pass.
  template <int G>
  void fewer_groups(int64_t x, int64_t m) const {
    if constexpr (G > 1) {
      if (m == G - 1) return groups<G - 1>(x);
      fewer_groups<G - 1>(x, m);
    }
  }

  // Stores output floats x .. x + 3; the alpha-keeping layout puts the
  // destination's old alpha back into its lane.
  void store4(int64_t x, __m128 v) const {
    u8* d = dst + 4 * x;
    if constexpr (keeps_alpha(L)) {
      const int m = 3 - int(x & 3);
      v = _mm_or_ps(_mm_and_ps(v, phase_mask(m)), _mm_and_ps(ld4(d), phase_mask(m + 4)));
    }
    st4(d, v);
  }

  // Stores output floats x .. x + 7; the alpha-keeping layout puts the
  // destination's old alpha back into its lanes.
  void store8(int64_t x, __m128 lo, __m128 hi) const {
    u8* d = dst + 4 * x;
    if constexpr (keeps_alpha(L)) {
      const int m = 3 - int(x & 3);
      const __m128 keep = phase_mask(m), old = phase_mask(m + 4);
      lo = _mm_or_ps(_mm_and_ps(lo, keep), _mm_and_ps(ld4(d), old));
      hi = _mm_or_ps(_mm_and_ps(hi, keep), _mm_and_ps(ld4(d + 16), old));
    }
    st4(d, lo);
    st4(d + 16, hi);
  }

  // count floats from x on, as the span routine of the layout takes them:
  // one and three channels 4 at a time, then one at a time; four channels
  // one at a time, the alpha floats of the alpha-keeping layout not stored.
  void span(int64_t x, int64_t count) const {
    const int64_t end = x + count;
    if constexpr (L == Layout::C1 || L == Layout::C3) {
      for (; x + 4 <= end; x += 4) st4(dst + 4 * x, four(x));
    }
    for (; x < end; ++x) {
      if (keeps_alpha(L) && (x & 3) == 3) continue;
      stf(dst + 4 * x, one(x));
    }
  }
};

// Blocks computed side by side at the AVX level: four 8-lane sums.
inline constexpr int kSideBySide = 4;

// One row of W floats at the SSE levels, from its first float: passes of
// kGroupsPerPass groups, one pass of the groups left, then the last 0-3 floats
// alone (one and three channels only; four-channel rows are whole groups).
// Every float is written once. No head: every tap shifts the phase of the
// loads anyway, and the stores then keep the destination's.
template <class R>
inline void sse_row(const R& row, int64_t W) {
  int64_t x = 0;
  for (; x + 4 * kGroupsPerPass <= W; x += 4 * kGroupsPerPass) row.template groups<kGroupsPerPass>(x);
  const int64_t m = (W - x) / 4;
  row.template fewer_groups<kGroupsPerPass>(x, m);
  x += 4 * m;
  row.span(x, W - x);
}

// The common method of the buffered routines for one layout.
template <Layout L>
int buffered(const float* pSrc, int srcStep, float* pDst, int dstStep, int roiW, int roiH,
             const float* kLast, int kw, int kh, float* buf) {
  constexpr bool oneOrThree = L == Layout::C1 || L == Layout::C3;
  if (kw < 3) return 0;
  fill_entries<4>(buf, kLast, int64_t(kw) * kh);
  if (oneOrThree && kw >= 4 && (srcStep & 3) != 0) return 0;
  // Aligned source mode: every row start shares the window origin's 16-byte
  // phase, and at the AVX level a head brings it to a boundary. Four
  // channels take a head only in that mode.
  const bool alignedMode = srcStep % 16 == 0 && (oneOrThree || addr(pSrc) % 4 == 0);
  const bool useHead = oneOrThree || alignedMode;
  const int64_t W = int64_t(roiW) * channels(L);
  const int64_t ps = pitch(srcStep), pd = pitch(dstStep);
  return with_kw(kw, [&](auto kwc) {
    constexpr int KW = decltype(kwc)::value;
    Row<L, KW, 4> row{bytes(pSrc), ps, bytes(pDst), buf, kw, kh};
    for (int y = 0; y < roiH; ++y, row.win += ps, row.dst += pd) {
      const uintptr_t r = addr(row.win);
      if constexpr (oneOrThree) {
        // A start the blocks cannot serve: not on a float boundary where the
        // step keeps rows aligned, or with bit 1 set.
        if (srcStep % 16 == 0 ? (r & 3) != 0 : (r & 2) != 0) {
          leave_vector_state();
          return 0;
        }
      }
      if constexpr (VXA_LEVEL_ID != 4) {
        sse_row(row, W);
      } else {
        int64_t h = useHead && r % 16 != 0 ? 4 - int64_t(r % 16) / 4 : 0;
        if (h > W) h = W;
        row.span(0, h);
        int64_t blocks = (W - h) / 8, x = h;
        for (; blocks >= kSideBySide; blocks -= kSideBySide, x += 8 * kSideBySide) row.template blocks<kSideBySide>(x);
        for (; blocks > 0; --blocks, x += 8) row.template blocks<1>(x);
        row.span(x, W - x);
      }
    }
    leave_vector_state();
    return 1;
  });
}

}  // namespace f32f
VXA_NS_END
