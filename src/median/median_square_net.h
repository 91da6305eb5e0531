// Square (3x3, 5x5) and cross-shaped median kernels of 8u, 16s and 16u images,
// one template per window over element type and layout.
//
// A row is worked as one run of n = width x channels elements; the horizontal
// neighbours of an element are `channels` elements away, so channels never
// mix. Four-channel rows are the same run with distance 4; the C4R form then
// puts the destination's fourth channel back over the network's result.
//
// Squares sort every source column once per output row and keep the sorted
// blocks in registers across the row, so each column serves all the windows
// that contain it. Crosses load their operand vectors afresh per block.
//
// Reads stay inside the window area of the row on every source row: blocks
// whose loads would pass the right frame edge, the alignment head and the
// row tail copy exactly the elements they need into a zeroed stack buffer and
// run the same network there. So a source that ends at its last frame element
// (or starts at its first) is safe whatever the step, negative steps
// included. Writes are exactly the region's elements.
//
// Below SSE4.1, 16u samples are XORed with 0x8000 on load so that signed
// 16-bit minimum and maximum order them as unsigned, and again before they
// are stored; from SSE4.1 on the unsigned minimum and maximum do it.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/level.h"

VXA_NS_BEGIN
namespace median::sq {

using u8 = uint8_t;

inline __m128i ldu(const u8* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void stu(u8* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

struct Ops8u {
  static constexpr int E = 1;  // bytes per element
  static __m128i in(__m128i v) { return v; }
  static __m128i out(__m128i v) { return v; }
  static __m128i mn(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
  static __m128i mx(__m128i a, __m128i b) { return _mm_max_epu8(a, b); }
  // All bits of the fourth element of every four-element pixel.
  static __m128i alpha() { return _mm_set1_epi32(int32_t(0xFF000000u)); }
};
struct Ops16s {
  static constexpr int E = 2;
  static __m128i in(__m128i v) { return v; }
  static __m128i out(__m128i v) { return v; }
  static __m128i mn(__m128i a, __m128i b) { return _mm_min_epi16(a, b); }
  static __m128i mx(__m128i a, __m128i b) { return _mm_max_epi16(a, b); }
  static __m128i alpha() { return _mm_set1_epi64x(int64_t(0xFFFF000000000000ull)); }
};
// Where SSE4.1 has unsigned 16-bit minimum and maximum they order 16u
// directly; below it the samples go through the sign bias.
#if VXA_LEVEL_IN(0, 0, 0, 1, 1)
struct Ops16u : Ops16s {
  static __m128i mn(__m128i a, __m128i b) { return _mm_min_epu16(a, b); }
  static __m128i mx(__m128i a, __m128i b) { return _mm_max_epu16(a, b); }
};
#else
struct Ops16u : Ops16s {
  static __m128i in(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(int16_t(0x8000))); }
  static __m128i out(__m128i v) { return in(v); }
};
#endif

// Bytes S to S + 15 of the 32-byte concatenation lo:hi.
template <int S>
inline __m128i cat_shift(__m128i lo, __m128i hi) {
  if constexpr (S == 0) {
    return lo;
  } else if constexpr (S == 16) {
    return hi;
  } else if constexpr (kHasSsse3) {
    return _mm_alignr_epi8(hi, lo, S);
  } else {
    return _mm_or_si128(_mm_srli_si128(lo, S), _mm_slli_si128(hi, 16 - S));
  }
}

// Window geometry of one kernel: radius R, distance D (channels), element
// type O; V elements per vector.
template <class O, int K, int R>
struct Geometry {
  static constexpr int E = O::E, V = 16 / E, D = K, NR = 2 * R + 1, RD = R * D;
};

// Median of three: min(max(a, b), max(min(a, b), c)).
template <class O>
inline __m128i med3(__m128i a, __m128i b, __m128i c) {
  return O::mn(O::mx(a, b), O::mx(O::mn(a, b), c));
}

template <class O>
inline void ce(__m128i& a, __m128i& b) {
  const __m128i t = O::mn(a, b);
  b = O::mx(a, b);
  a = t;
}

// ---- square windows ---------------------------------------------------------

template <class O, int K, int R>
struct SquareNet : Geometry<O, K, R> {
  using G = Geometry<O, K, R>;
  using G::D, G::E, G::NR, G::RD, G::V;
  // Sorted columns needed by one block of results: V + 2RD, in NB vectors.
  static constexpr int NB = (V + 2 * RD + V - 1) / V;
  // A block of sorted columns, rank 0 (smallest) first.
  struct Col {
    __m128i r[NR];
  };

  // Sorts the NR rows' columns at elements pos .. pos + V - 1.
  static Col sort(const u8* const* rows, ptrdiff_t pos) {
    Col c;
    const ptrdiff_t off = pos * E;
    if constexpr (R == 1) {
      const __m128i a = O::in(ldu(rows[0] + off)), b = O::in(ldu(rows[1] + off)), d = O::in(ldu(rows[2] + off));
      const __m128i t = O::mn(a, b), u = O::mx(a, b);
      c.r[2] = O::mx(u, d);
      c.r[1] = O::mx(O::mn(u, d), t);
      c.r[0] = O::mn(t, d);
    } else {
      __m128i a[5];
      for (int j = 0; j < 5; ++j) a[j] = O::in(ldu(rows[j] + off));
      // Nine compare-exchanges sort five values.
      ce<O>(a[0], a[1]);
      ce<O>(a[3], a[4]);
      ce<O>(a[2], a[4]);
      ce<O>(a[2], a[3]);
      ce<O>(a[0], a[3]);
      ce<O>(a[0], a[2]);
      ce<O>(a[1], a[4]);
      ce<O>(a[1], a[3]);
      ce<O>(a[1], a[2]);
      for (int j = 0; j < 5; ++j) c.r[j] = a[j];
    }
    return c;
  }

  // Rank k of the columns e elements right of block 0's first column.
  template <int e>
  static __m128i at(const Col* b, int k) {
    constexpr int blk = e / V, sh = e % V;
    if constexpr (sh == 0)
      return b[blk].r[k];
    else
      return cat_shift<sh * E>(b[blk].r[k], b[blk + 1].r[k]);
  }

  // One vector of results; lane j's window starts at block 0's column j.
  static __m128i combine(const Col* b) {
    if constexpr (R == 1) {
      const __m128i lo = O::mx(O::mx(at<0>(b, 0), at<D>(b, 0)), at<2 * D>(b, 0));
      const __m128i hi = O::mn(O::mn(at<0>(b, 2), at<D>(b, 2)), at<2 * D>(b, 2));
      const __m128i mid = med3<O>(at<0>(b, 1), at<D>(b, 1), at<2 * D>(b, 1));
      return med3<O>(lo, hi, mid);
    } else {
      // Rank row k of a window holds the rank-k elements of its five
      // columns. Order statistics of each rank row bound the median of 25
      // from below (lo) and above (hi) and give five candidates c0..c4;
      // the result is the median of lo, hi and the median of the candidates.
      __m128i x[5];
      auto load = [&](int k) {
        x[0] = at<0>(b, k);
        x[1] = at<D>(b, k);
        x[2] = at<2 * D>(b, k);
        x[3] = at<3 * D>(b, k);
        x[4] = at<4 * D>(b, k);
      };
      __m128i lo, hi, c0, c1, c2, c3, c4;
      {  // rank 0: lower bound the second largest, candidate the largest
        load(0);
        const __m128i p = O::mn(x[0], x[1]), q = O::mx(x[0], x[1]), r = O::mn(x[2], x[3]), s = O::mx(x[2], x[3]);
        const __m128i t = O::mn(x[4], q), u = O::mx(x[4], q);
        c0 = O::mx(s, u);
        lo = O::mx(O::mn(s, u), O::mx(t, O::mx(p, r)));
      }
      {  // rank 1: lower the median, candidate the second largest, upper the largest
        load(1);
        const __m128i p = O::mn(x[0], x[1]), q = O::mx(x[0], x[1]), r = O::mn(x[2], x[3]), s = O::mx(x[2], x[3]);
        const __m128i t = O::mn(x[4], q), u = O::mx(x[4], q);
        const __m128i i = O::mn(s, u);
        hi = O::mx(s, u);
        const __m128i v = O::mn(p, r), w = O::mx(p, r), y = O::mn(t, i), z = O::mx(t, i);
        c1 = O::mx(w, z);
        lo = O::mx(lo, O::mx(O::mx(v, y), O::mn(w, z)));
      }
      {  // rank 2: lower the second smallest, candidate the median, upper the second largest
        load(2);
        const __m128i p = O::mn(x[0], x[1]), q = O::mx(x[0], x[1]), r = O::mn(x[2], x[3]), s = O::mx(x[2], x[3]);
        const __m128i t = O::mn(x[4], q), u = O::mx(x[4], q);
        const __m128i i = O::mn(s, u);
        const __m128i v = O::mn(p, r), w = O::mx(p, r), y = O::mn(t, i), z = O::mx(t, i);
        const __m128i g = O::mx(v, y), h = O::mn(w, z);
        c2 = O::mx(g, h);
        lo = O::mx(lo, O::mn(g, h));
        hi = O::mn(hi, O::mx(w, z));
      }
      {  // rank 3: lower the smallest, candidate the second smallest, upper the median
        load(3);
        const __m128i P = O::mx(x[0], x[1]), Q = O::mn(x[0], x[1]), Gm = O::mx(x[2], x[3]), H = O::mn(x[2], x[3]);
        const __m128i T = O::mx(x[4], Q), U = O::mn(x[4], Q);
        const __m128i Vv = O::mx(P, Gm), W = O::mn(P, Gm), I = O::mx(H, U), J = O::mn(H, U);
        const __m128i Y = O::mx(T, I), Z = O::mn(T, I);
        c3 = O::mn(W, Z);
        lo = O::mx(lo, J);
        hi = O::mn(hi, O::mn(O::mn(Vv, Y), O::mx(W, Z)));
      }
      {  // rank 4: candidate the smallest, upper the second smallest
        load(4);
        const __m128i P = O::mx(x[0], x[1]), Q = O::mn(x[0], x[1]), Gm = O::mx(x[2], x[3]), H = O::mn(x[2], x[3]);
        const __m128i T = O::mx(x[4], Q), U = O::mn(x[4], Q);
        const __m128i W = O::mn(P, Gm), I = O::mx(H, U);
        c4 = O::mn(H, U);
        hi = O::mn(hi, O::mn(O::mn(W, T), I));
      }
      const __m128i f1 = O::mn(c2, c4), f2 = O::mx(c2, c4), f3 = O::mn(c0, c3), f4 = O::mx(c0, c3);
      const __m128i f5 = O::mx(f1, f3), f6 = O::mn(f2, f4), f7 = O::mn(c1, f5), f8 = O::mx(c1, f5);
      const __m128i m = O::mn(f8, O::mx(f6, f7));
      return med3<O>(lo, hi, m);
    }
  }

  // Results at elements pos .. pos + V - 1, all columns loaded afresh.
  static __m128i block(const u8* const* rows, ptrdiff_t pos) {
    Col b[NB];
    for (int i = 0; i < NB; ++i) b[i] = sort(rows, pos - RD + ptrdiff_t(i) * V);
    return combine(b);
  }
  // Elements of the row [pos - RD, pos + count + RD) that block() reads.
  static constexpr bool kCornerRows = true;
};

// ---- cross windows ----------------------------------------------------------

template <class O, int K, int R>
struct CrossNet : Geometry<O, K, R> {
  using G = Geometry<O, K, R>;
  using G::D, G::E, G::NR, G::RD, G::V;
  static __m128i block(const u8* const* rows, ptrdiff_t pos) {
    const ptrdiff_t off = pos * E;
    auto h = [&](int e) { return O::in(ldu(rows[R] + off + ptrdiff_t(e) * D * E)); };
    if constexpr (R == 1) {
      const __m128i up = O::in(ldu(rows[0] + off)), dn = O::in(ldu(rows[2] + off));
      const __m128i l = h(-1), c = h(0), r = h(1);
      const __m128i lo = O::mx(O::mn(up, l), O::mn(c, r));
      const __m128i hi = O::mn(O::mx(up, l), O::mx(c, r));
      return med3<O>(lo, hi, dn);
    } else {
      // Three groups of three, each sorted: the largest low, the smallest
      // high and the median of the middles hold the median of nine.
      __m128i g[3][3] = {{O::in(ldu(rows[0] + off)), O::in(ldu(rows[1] + off)), h(-2)},
                         {h(-1), h(0), h(1)},
                         {h(2), O::in(ldu(rows[3] + off)), O::in(ldu(rows[4] + off))}};
      __m128i lo[3], mid[3], hi[3];
      for (int i = 0; i < 3; ++i) {
        const __m128i m = O::mn(g[i][0], g[i][1]), M = O::mx(g[i][0], g[i][1]);
        hi[i] = O::mx(M, g[i][2]);
        lo[i] = O::mn(m, g[i][2]);
        mid[i] = O::mx(m, O::mn(M, g[i][2]));
      }
      const __m128i X = O::mx(O::mx(lo[0], lo[1]), lo[2]);
      const __m128i Z = O::mn(O::mn(hi[0], hi[1]), hi[2]);
      const __m128i Y = med3<O>(mid[0], mid[1], mid[2]);
      return med3<O>(X, Z, Y);
    }
  }
  static constexpr bool kCornerRows = false;
};

// ---- row driver ---------------------------------------------------------------

template <class O, class Net, int K, bool Merge>
struct Driver {
  static constexpr int E = O::E, V = 16 / E, NR = Net::NR, RD = Net::RD, R = NR / 2;

  // Stores count results (natural order) at d; C4R keeps d's fourth channel.
  static void put(u8* d, __m128i res, int count) {
    if constexpr (Merge) {
      const __m128i a = O::alpha();
      if (count == V) {
        stu(d, _mm_or_si128(_mm_andnot_si128(a, res), _mm_and_si128(a, ldu(d))));
        return;
      }
      alignas(16) u8 tmp[16] = {};
      std::memcpy(tmp, d, size_t(count) * E);
      stu(tmp, _mm_or_si128(_mm_andnot_si128(a, res), _mm_and_si128(a, ldu(tmp))));
      std::memcpy(d, tmp, size_t(count) * E);
    } else {
      if (count == V) {
        stu(d, res);
        return;
      }
      alignas(16) u8 tmp[16];
      stu(tmp, res);
      std::memcpy(d, tmp, size_t(count) * E);
    }
  }

  // count (1 to V) results at pos from a copy of exactly the elements their
  // windows use.
  static void buffered(const u8* const* rows, u8* dst, ptrdiff_t pos, int count) {
    constexpr int kRow = 4 * 16 + 16;  // (V + 2RD) elements and the vector overrun
    alignas(16) u8 buf[NR][kRow];
    std::memset(buf, 0, sizeof(buf));
    const u8* brows[NR];
    for (int j = 0; j < NR; ++j) {
      if (Net::kCornerRows || j == R)
        std::memcpy(buf[j], rows[j] + (pos - RD) * E, size_t(count + 2 * RD) * E);
      else
        std::memcpy(buf[j] + RD * E, rows[j] + pos * E, size_t(count) * E);
      brows[j] = buf[j] + RD * E;
    }
    put(dst + pos * E, O::out(Net::block(brows, 0)), count);
  }

  // Elements before the first 16-byte aligned store (whole pixels for the
  // four-channel forms), capped at the row.
  static ptrdiff_t head(const u8* dst, ptrdiff_t n) {
    constexpr unsigned unit = (K == 4 ? 4 : 1) * E;
    const unsigned m = unsigned(reinterpret_cast<uintptr_t>(dst) & (16 - unit));
    const ptrdiff_t h = m ? ptrdiff_t(16 - m) / E : 0;
    return h < n ? h : n;
  }

  static void row(const u8* const* rows, u8* dst, ptrdiff_t n) {
    ptrdiff_t p = head(dst, n);
    for (ptrdiff_t q = 0; q < p; q += V) buffered(rows, dst, q, int(p - q < V ? p - q : V));
    if constexpr (Net::kCornerRows) {
      // Squares: sorted column blocks carried along the row; a block is done
      // here while its last sorted column stays inside the frame.
      constexpr int NB = Net::NB;
      if (p + V <= n && p - RD + ptrdiff_t(NB) * V <= n + RD) {
        typename Net::Col b[NB];
        for (int i = 0; i + 1 < NB; ++i) b[i] = Net::sort(rows, p - RD + ptrdiff_t(i) * V);
        do {
          b[NB - 1] = Net::sort(rows, p - RD + ptrdiff_t(NB - 1) * V);
          put(dst + p * E, O::out(Net::combine(b)), V);
          for (int i = 0; i + 1 < NB; ++i) b[i] = b[i + 1];
          p += V;
        } while (p + V <= n && p - RD + ptrdiff_t(NB) * V <= n + RD);
      }
    } else {
      for (; p + V <= n; p += V) put(dst + p * E, O::out(Net::block(rows, p)), V);
    }
    for (; p < n; p += V) buffered(rows, dst, p, int(n - p < V ? n - p : V));
  }

  static void run(const void* pSrc, int srcStep, void* pDst, int dstStep, int width, int height) {
    const ptrdiff_t n = ptrdiff_t(width) * K;
    const u8* c = static_cast<const u8*>(pSrc);
    u8* d = static_cast<u8*>(pDst);
    for (int y = 0; y < height; ++y) {
      const u8* rows[NR];
      for (int j = 0; j < NR; ++j) rows[j] = c + ptrdiff_t(j - R) * srcStep;
      row(rows, d, n);
      c += ptrdiff_t(srcStep);
      d += ptrdiff_t(dstStep);
    }
    if constexpr (kHasAvx) _mm256_zeroupper();
  }
};

template <class O, int K, int R, bool Merge>
using Square = Driver<O, SquareNet<O, K, R>, K, Merge>;
template <class O, int K, int R, bool Merge>
using Cross = Driver<O, CrossNet<O, K, R>, K, Merge>;

}  // namespace median::sq
VXA_NS_END
