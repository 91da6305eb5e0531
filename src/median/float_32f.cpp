// Median filters of float images: fixed selection networks for the 3x3 and
// 5x5 squares and the 3- and 5-tap lines, a full exchange sort of the window
// for every other mask.
//
// Every decision is one ordered greater-than (false with a NaN operand), and
// every selection takes its operands in one fixed order, so where a NaN or a
// signed zero ends up is decided by that order alone, the same at every level
// and in the scalar and vector forms of each step. Windows where neither can
// occur take shorter networks with the same results (the square medians).
#include <xmmintrin.h>

#include <climits>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "median/float_lanes.h"
#include "vxakit/core.h"
#include "vxakit/median.h"

// The float filter has no MOVBE-level member: slots 2 and 3 run the SSSE3 one.
#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VXA_NS_BEGIN
namespace median {
namespace {

using S = Scalar;
// The widest lanes of the level: eight at the AVX level, four below.
#if VXA_LEVEL_ID == 4
using L = Lanes8;
#else
using L = Lanes4;
#endif

// Denormals are compared and selected as the values they are for the whole
// call. With the caller's denormals-are-zero mode (MXCSR bit 6) the
// processor would compare them as zeros and MINPS / MAXPS would return a
// zero in place of the denormal they select: a result that is not in the
// window, and one that differs between the vector and the one-element steps
// and so between levels. The caller gets the bit back on return; flags
// raised during the call stay raised.
class DenormalsAsTheyAre {
 public:
  DenormalsAsTheyAre() : daz_(_mm_getcsr() & kDaz) {
    if (daz_) _mm_setcsr(_mm_getcsr() & ~kDaz);
  }
  ~DenormalsAsTheyAre() {
    if (daz_) _mm_setcsr(_mm_getcsr() | kDaz);
  }
  DenormalsAsTheyAre(const DenormalsAsTheyAre&) = delete;
  DenormalsAsTheyAre& operator=(const DenormalsAsTheyAre&) = delete;

 private:
  static constexpr unsigned kDaz = 0x40u;
  unsigned daz_;
};

inline void swap_of(float& a, float& b) {
  const float t = a;
  a = b;
  b = t;
}

// Exchange sort of len floats: a NaN is never swapped and keeps its place.
inline void ownSort_32f(float* a, int64_t len) {
  for (int64_t i = 0; i < len; ++i)
    for (int64_t j = i + 1; j < len; ++j)
      if (a[i] > a[j]) swap_of(a[i], a[j]);
}

inline float at(const float* p, int64_t e) { return ld<float>(p + e); }
inline L::V atv(const float* p, int64_t e) { return L::load(p + e); }
inline void put(float* p, int64_t e, float v) { st<float>(p + e, v); }
inline void putv(float* p, int64_t e, L::V v) { L::store(p + e, v); }

// The line medians: `along` is the element distance between the taps
// (nChannels along a row, the row length in elements down a column). A
// vector of consecutive elements at a time, the rest one by one.
void line(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch,
          bool three, int64_t along) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems) {
    int64_t e = 0;
    for (; e + L::width <= end; e += L::width) {
      const float* s = pSrc + e;
      putv(pDst, e,
           three ? median3<L>(atv(s, -along), atv(s, 0), atv(s, along))
                 : median5<L>(atv(s, -2 * along), atv(s, -along), atv(s, 0), atv(s, along), atv(s, 2 * along)));
    }
    for (; e < end; ++e) {
      const float* s = pSrc + e;
      put(pDst, e,
          three ? median3<S>(at(s, -along), at(s, 0), at(s, along))
                : median5<S>(at(s, -2 * along), at(s, -along), at(s, 0), at(s, along), at(s, 2 * along)));
    }
  }
}

// The square medians keep each window column sorted in a ring slot; the
// column that enters overwrites the slot of the one that leaves, so at
// output x slot s holds column x + ((s - x) mod K), K = 3 or 5 (columns
// counted from the window's left edge at x = 0). Which of two values that
// compare equal, or which NaN, comes out depends on those slots.
//
// Except in a window that holds no NaN and no negative zero: there every
// network that finds the median gives the ring's result to the bit (see
// float_lanes.h). The one-channel forms find such plain medians by shorter
// networks, either
//  - in bands of rows, each walked in strips one vector wide from top to
//    bottom (strip3, strip5): each source row is sorted across once and the
//    latest sorted rows are kept, and two rows' windows share most of their
//    work; or
//  - row after row (rows_band), in blocks of kBlock outputs whose columns
//    are sorted once each.
// A vector or block whose windows are not all plain takes the ring's own
// steps: its columns are sorted a vector at a time, and each output lane
// takes the columns its slots hold by a choice among shifted vectors.
constexpr int kBlock = 240;          // a multiple of 3, 5 and 8: every block starts at phase 0 of both rings
constexpr int kRanked = kBlock + 8;  // columns of a block's rank arrays (kBlock + K - 1 used)
constexpr int kTracked = 2048;       // blocks whose window rows are tracked at once (wider rows go in parts)

template <int K>
struct SlotMasks {
  // mask[p][s][d]: the lanes whose slot s holds the column d places right of
  // the lane's output, for a vector whose first output has phase p.
  L::M mask[K][K][K];
  SlotMasks() {
    for (int p = 0; p < K; ++p)
      for (int s = 0; s < K; ++s)
        for (int d = 0; d < K; ++d) {
          int32_t lane[L::width];
          for (int i = 0; i < L::width; ++i) lane[i] = (((s - (p + i)) % K + K) % K) == d ? -1 : 0;
          mask[p][s][d] = L::lanes(lane);
        }
  }
};

template <int K>
inline L::V slot_value(const SlotMasks<K>& m, int p, int s, const L::V* shifted) {
  if constexpr (kHasSse41) {
    L::V v = shifted[0];
    for (int d = 1; d < K; ++d) v = L::pick(m.mask[p][s][d], shifted[d], v);
    return v;
  } else {
    L::V v = L::bits_and(m.mask[p][s][0], shifted[0]);
    for (int d = 1; d < K; ++d) v = L::bits_or(v, L::bits_and(m.mask[p][s][d], shifted[d]));
    return v;
  }
}

// f(k) for vectors of L::width at k = 0, L::width, ... covering [0, n), the
// last one moved back to end at n (n >= L::width): the overlap is computed
// twice, to the same values.
template <class F>
inline void each_vector(int64_t n, F&& f) {
  int64_t k = 0;
  for (; k + L::width <= n; k += L::width) f(k);
  if (k < n) f(n - L::width);
}

// Whether n >= L::width elements from p hold a NaN or a negative zero.
inline bool unplain(const float* p, int64_t n) {
  L::V acc = L::zero_or_nan(atv(p, 0));
  each_vector(n, [&](int64_t k) { acc = L::bits_or(acc, L::zero_or_nan(atv(p, k))); });
  return L::any_bits(acc);
}

// The K sorted rows of the block's columns 0 to n + K - 2 (at source offsets
// -K/2 to n + K/2 - 1 of s, the block's first centre): col[r][k], rank r.
// Returns whether the bottom window row, the one that enters, holds a NaN or
// a negative zero there.
template <int K, bool kPlain>
bool sort_columns(const float* s, int64_t rowElems, int64_t n, float (*col)[kRanked]) {
  L::V entering = L::zero_or_nan(atv(s, -K / 2 + (K / 2) * rowElems));
  each_vector(n + K - 1, [&](int64_t k) {
    L::V w[K];
    for (int r = 0; r < K; ++r) w[r] = atv(s, k - K / 2 + (r - K / 2) * rowElems);
    entering = L::bits_or(entering, L::zero_or_nan(w[K - 1]));
    if constexpr (kPlain) {
      if constexpr (K == 3) plain_sort3<L>(w);
      else plain_sort5<L>(w);
    } else {
      if constexpr (K == 3) sort_column3<L>(w);
      else sort5<L>(w);
    }
    for (int r = 0; r < K; ++r) L::store(col[r] + k, w[r]);
  });
  return L::any_bits(entering);
}

// n >= L::width outputs of any block by the ring's steps; the block's first
// output has phase 0. Returns whether the entering row is plain there.
template <int K>
bool ring_block(const float* s, int64_t rowElems, float* d, int64_t n, float (*col)[kRanked],
                const SlotMasks<K>& masks) {
  const bool unplainRow = sort_columns<K, false>(s, rowElems, n, col);
  each_vector(n, [&](int64_t i) {
    const int p = int(i % K);
    L::V slots[K][K];
    for (int r = 0; r < K; ++r) {
      L::V shifted[K];
      for (int j = 0; j < K; ++j) shifted[j] = L::load(col[r] + i + j);
      for (int sl = 0; sl < K; ++sl) slots[sl][r] = slot_value<K>(masks, p, sl, shifted);
    }
    if constexpr (K == 3) putv(d, i, median9<L>(slots));
    else putv(d, i, median25<L>(slots));
  });
  return unplainRow;
}

// n >= L::width plain 5x5 outputs from the block's sorted columns; or, when
// the entering row turns out not plain, nothing (returns true).
inline bool plain_block5(const float* s, int64_t rowElems, float* d, int64_t n, float (*col)[kRanked]) {
  if (sort_columns<5, true>(s, rowElems, n, col)) return true;
  each_vector(n, [&](int64_t i) {
    L::V r[5][5];
    for (int k = 0; k < 5; ++k)
      for (int j = 0; j < 5; ++j) r[k][j] = L::load(col[k] + i + j);
    putv(d, i, plain_median25<L>(r));
  });
  return false;
}

// n >= L::width plain 3x3 outputs along a row, the sorted columns kept in
// registers: a vector of them, the next, and the two in between by shuffles.
// Source offsets up to `end` (at least n) of the block's centre row may be
// read. Returns whether the entering row holds a NaN or a negative zero at
// offsets -1 to n (the outputs are written anyway).
inline bool plain_block3(const float* s, int64_t rowElems, float* d, int64_t n, int64_t end) {
  constexpr int W = L::width;
  const float* up = s - rowElems;
  const float* down = s + rowElems;
  L::V entering = L::zero_or_nan(atv(down, -1));
  auto column = [&](int64_t k, L::V (&c)[3]) {  // sorted columns at offsets k to k + W - 1
    c[0] = atv(up, k);
    c[1] = atv(s, k);
    c[2] = atv(down, k);
    entering = L::bits_or(entering, L::zero_or_nan(c[2]));
    plain_sort3<L>(c);
  };
  // One vector from the sorted columns at its three offsets.
  auto direct = [&](int64_t i) {
    L::V c[3][3], lo[3], mid[3], hi[3];
    for (int j = 0; j < 3; ++j) {
      column(i - 1 + j, c[j]);
      lo[j] = c[j][0], mid[j] = c[j][1], hi[j] = c[j][2];
    }
    putv(d, i, plain_median9<L>(lo, mid, hi));
  };
  int64_t i = 0;
  L::V a[3];
  column(i - 1, a);
  for (; i + W <= n && i + 2 * W - 2 <= end; i += W) {
    L::V b[3], lo[3], mid[3], hi[3];
    column(i + W - 1, b);
    lo[0] = a[0], mid[0] = a[1], hi[0] = a[2];
    L::shifted(a[0], b[0], lo[1], lo[2]);
    L::shifted(a[1], b[1], mid[1], mid[2]);
    L::shifted(a[2], b[2], hi[1], hi[2]);
    putv(d, i, plain_median9<L>(lo, mid, hi));
    a[0] = b[0], a[1] = b[1], a[2] = b[2];
  }
  // The last vectors, which may not read a whole vector of columns ahead.
  if (i < n) {
    const int64_t done = i;
    each_vector(n - done, [&](int64_t k) { direct(done + k); });
  }
  return L::any_bits(entering);
}

// One vector of 3x3 outputs by the ring's steps: s is the centre of the first
// output, whose phase is p. Its three columns are sorted a vector at a time
// and each lane takes, for every slot, the column the slot holds there.
__attribute__((noinline)) void ring_vector3(const float* s, int64_t rowElems, float* d, int p,
                                           const SlotMasks<3>& masks) {
  L::V col[3][3];
  for (int j = 0; j < 3; ++j) {
    for (int r = 0; r < 3; ++r) col[j][r] = atv(s, j - 1 + (r - 1) * rowElems);
    sort_column3<L>(col[j]);
  }
  L::V slots[3][3];
  for (int r = 0; r < 3; ++r) {
    const L::V shifted[3] = {col[0][r], col[1][r], col[2][r]};
    for (int sl = 0; sl < 3; ++sl) slots[sl][r] = slot_value<3>(masks, p, sl, shifted);
  }
  putv(d, 0, median9<L>(slots));
}

// A source row sorted across (its loads at offsets -1, 0, +1 from p): lo,
// mid, hi; `bad` collects the bits of its NaNs and negative zeros.
inline void across3(const float* p, L::V& lo, L::V& mid, L::V& hi, L::V& bad) {
  L::V w[3] = {atv(p, -1), atv(p, 0), atv(p, 1)};
  bad = L::zero_or_nan(w[0], w[2]);
  plain_sort3<L>(w);
  lo = w[0], mid = w[1], hi = w[2];
}

constexpr int64_t kAhead = 64;  // elements: four 64-byte lines, eight strips of eight

// A hint to fetch the line `elems` elements on from p (for writing, with
// kWrite). The address is worked out as a number: it may lie outside the
// images, and is never read or written.
template <bool kWrite = false>
inline void fetch(const float* p, int64_t elems) {
  const auto address = reinterpret_cast<uintptr_t>(p) + static_cast<uintptr_t>(elems * 4);
  __builtin_prefetch(reinterpret_cast<const void*>(address), kWrite ? 1 : 0);
}

// `rows` rows of one 3x3 strip, one vector wide: s and d the centre and
// destination of its first output, whose phase is `phase`. A plain window's
// median is also the median of the largest row minimum, the median row
// middle and the smallest row maximum, so each source row is sorted across
// once and the latest sorted rows stay in registers. Two rows at a time:
// their windows share two source rows, and with them the pair steps of the
// three selections. Bit r of `unplain` tells whether source row y - 1 + r
// holds a NaN or a negative zero in the strip's columns; a vector whose rows
// are not all plain takes the ring's steps. Returns how many did.
template <bool kFetch>
int strip3(const float* s, int64_t srcElems, float* d, int64_t dstElems, int rows, int phase,
           const SlotMasks<3>& masks) {
  int ringed = 0;  // vectors the ring filtered
  L::V lo0, mid0, hi0, lo1, mid1, hi1, bad;
  unsigned unplain = 0;  // bit r: source row y - 1 + r is not plain
  if constexpr (kFetch) {  // the two rows above the loop's, which the band above read long ago
    fetch(s, kAhead - srcElems);
    fetch(s, kAhead);
  }
  across3(s - srcElems, lo0, mid0, hi0, bad);
  if (L::any_bits(bad)) unplain |= 1u;
  across3(s, lo1, mid1, hi1, bad);
  if (L::any_bits(bad)) unplain |= 2u;
  int y = 0;
  for (; y + 2 <= rows; y += 2, s += 2 * srcElems, d += 2 * dstElems) {
    // The strips of a band walk across its rows: fetch the lines a few
    // strips ahead, which the processor's own prefetch does not foresee
    // (one strip in each 64-byte line does).
    if constexpr (kFetch) {
      fetch(s, srcElems + kAhead);
      fetch(s, 2 * srcElems + kAhead);
      fetch<true>(d, kAhead);
      fetch<true>(d, dstElems + kAhead);
    }
    L::V lo2, mid2, hi2, lo3, mid3, hi3, bad3;
    across3(s + srcElems, lo2, mid2, hi2, bad);
    across3(s + 2 * srcElems, lo3, mid3, hi3, bad3);
    // One test for both rows: a plain row marked as not plain only sends a
    // few more vectors the ring's way.
    if (L::any_bits(L::bits_or(bad, bad3))) unplain |= 12u;
    if (!unplain) {
      const L::V pairLo = L::max_of(lo1, lo2), pairHi = L::min_of(hi1, hi2);
      const L::V pairMin = L::min_of(mid1, mid2), pairMax = L::max_of(mid1, mid2);
      putv(d, 0,
           plain_median3<L>(L::max_of(pairLo, lo0), L::max_of(pairMin, L::min_of(pairMax, mid0)),
                            L::min_of(pairHi, hi0)));
      putv(d + dstElems, 0,
           plain_median3<L>(L::max_of(pairLo, lo3), L::max_of(pairMin, L::min_of(pairMax, mid3)),
                            L::min_of(pairHi, hi3)));
    } else {
      ring_vector3(s, srcElems, d, phase, masks);
      ring_vector3(s + srcElems, srcElems, d + dstElems, phase, masks);
      ringed += 2;
      // Sorted again rather than kept across the calls, which would keep
      // them in memory on the path that matters.
      across3(s + srcElems, lo2, mid2, hi2, bad);
      across3(s + 2 * srcElems, lo3, mid3, hi3, bad);
    }
    unplain >>= 2;
    lo0 = lo2, mid0 = mid2, hi0 = hi2;
    lo1 = lo3, mid1 = mid3, hi1 = hi3;
  }
  if (y < rows) {
    L::V lo2, mid2, hi2;
    across3(s + srcElems, lo2, mid2, hi2, bad);
    if (L::any_bits(bad)) unplain |= 4u;
    if (!unplain) {
      const L::V lo[3] = {lo0, lo1, lo2}, mid[3] = {mid0, mid1, mid2}, hi[3] = {hi0, hi1, hi2};
      putv(d, 0, plain_median9<L>(lo, mid, hi));
    } else {
      ring_vector3(s, srcElems, d, phase, masks);
      ++ringed;
    }
  }
  return ringed;
}

// One vector of 5x5 outputs by the ring's steps, as ring_vector3.
__attribute__((noinline)) void ring_vector5(const float* s, int64_t rowElems, float* d, int p,
                                           const SlotMasks<5>& masks) {
  L::V col[5][5];
  for (int j = 0; j < 5; ++j) {
    for (int r = 0; r < 5; ++r) col[j][r] = atv(s, j - 2 + (r - 2) * rowElems);
    sort5<L>(col[j]);
  }
  L::V slots[5][5];
  for (int r = 0; r < 5; ++r) {
    const L::V shifted[5] = {col[0][r], col[1][r], col[2][r], col[3][r], col[4][r]};
    for (int sl = 0; sl < 5; ++sl) slots[sl][r] = slot_value<5>(masks, p, sl, shifted);
  }
  putv(d, 0, median25<L>(slots));
}

// A source row sorted across (its loads at offsets -2 to +2 from p) into w;
// returns the bits of its NaNs and negative zeros.
inline L::V across5(const float* p, L::V* w) {
  for (int j = 0; j < 5; ++j) w[j] = atv(p, j - 2);
  const L::V bad = L::zero_or_nan(w[0], w[4]);
  plain_sort5<L>(w);
  return bad;
}

// The plain medians of two windows five rows high, one row apart: rank
// level i of the upper window is (a[i], c0[i] .. c3[i]) and of the lower
// (c0[i] .. c3[i], b[i]), every row sorted across. As for sorted columns
// (plain_median25), the median is that of Lo, D and Hi of the table whose
// levels are sorted too; the four rows the windows share are sorted once per
// level, and each window's fifth value goes in by one step per rank.
inline void plain_pair25(const L::V* a, const L::V* c0, const L::V* c1, const L::V* c2, const L::V* c3,
                         const L::V* b, L::V& upper, L::V& lower) {
  using O = L;
  L::V p[2][5][5];  // p[w][i][j]: rank j of level i in window w (the ranks used)
  const L::V* extra[2] = {a, b};
  for (int i = 0; i < 5; ++i) {
    L::V s[4] = {c0[i], c1[i], c2[i], c3[i]};
    exchange<O>(s[0], s[1]);
    exchange<O>(s[2], s[3]);
    exchange<O>(s[0], s[2]);
    exchange<O>(s[1], s[3]);
    exchange<O>(s[1], s[2]);
    for (int w = 0; w < 2; ++w) {
      const L::V e = extra[w][i];
      p[w][i][0] = O::min_of(s[0], e);
      for (int j = 1; j < 4; ++j) p[w][i][j] = O::max_of(s[j - 1], O::min_of(s[j], e));
      p[w][i][4] = O::max_of(s[3], e);
    }
  }
  L::V out[2];
  for (int w = 0; w < 2; ++w) {
    const auto& q = p[w];
    const L::V lo = O::max_of(O::max_of(q[0][3], q[1][2]), O::max_of(q[2][1], q[3][0]));
    const L::V hi = O::min_of(O::min_of(q[1][4], q[2][3]), O::min_of(q[3][2], q[4][1]));
    L::V m0 = q[0][4], m1 = q[1][3], m2 = q[3][1], m3 = q[4][0];
    exchange<O>(m0, m1);
    exchange<O>(m2, m3);
    const L::V dMid = plain_median3<O>(q[2][2], O::max_of(m0, m2), O::min_of(m1, m3));
    out[w] = plain_median3<O>(lo, dMid, hi);
  }
  upper = out[0];
  lower = out[1];
}

// `rows` rows of one 5x5 strip, as strip3, two rows at a time: the six
// source rows of a pair of windows sorted across, kept in a ring of six.
template <bool kFetch>
int strip5(const float* s, int64_t srcElems, float* d, int64_t dstElems, int rows, int phase,
           const SlotMasks<5>& masks) {
  int ringed = 0;  // vectors the ring filtered
  alignas(32) L::V buf[6][5];
  L::V* ring[6] = {buf[0], buf[1], buf[2], buf[3], buf[4], buf[5]};
  unsigned unplain = 0;  // bit r: source row y - 2 + r is not plain
  if constexpr (kFetch)  // the four rows above the loop's, which the band above read long ago
    for (int r = 0; r < 4; ++r) fetch(s, (r - 2) * srcElems + kAhead);
  for (int r = 0; r < 4; ++r)
    if (L::any_bits(across5(s + (r - 2) * srcElems, ring[r]))) unplain |= 1u << r;
  int y = 0;
  for (; y + 2 <= rows; y += 2, s += 2 * srcElems, d += 2 * dstElems) {
    if constexpr (kFetch) {
      fetch(s, 2 * srcElems + kAhead);
      fetch(s, 3 * srcElems + kAhead);
      fetch<true>(d, kAhead);
      fetch<true>(d, dstElems + kAhead);
    }
    const L::V bad = L::bits_or(across5(s + 2 * srcElems, ring[4]), across5(s + 3 * srcElems, ring[5]));
    if (L::any_bits(bad)) unplain |= 48u;
    if (!unplain) {
      L::V upper, lower;
      plain_pair25(ring[0], ring[1], ring[2], ring[3], ring[4], ring[5], upper, lower);
      putv(d, 0, upper);
      putv(d + dstElems, 0, lower);
    } else {
      ring_vector5(s, srcElems, d, phase, masks);
      ring_vector5(s + srcElems, srcElems, d + dstElems, phase, masks);
      ringed += 2;
    }
    unplain >>= 2;
    L::V* const r0 = ring[0];
    L::V* const r1 = ring[1];
    for (int r = 0; r < 4; ++r) ring[r] = ring[r + 2];
    ring[4] = r0;
    ring[5] = r1;
  }
  if (y < rows) {
    if (L::any_bits(across5(s + 2 * srcElems, ring[4]))) unplain |= 16u;
    if (!unplain) {
      L::V p[5][5];
      for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 5; ++k) p[i][k] = ring[k][i];
      putv(d, 0, plain_median25<L>(p));
    } else {
      ring_vector5(s, srcElems, d, phase, masks);
      ++ringed;
    }
  }
  return ringed;
}

// Outputs x0 to x1 - 1 of one row by the ring, one at a time; s is the
// centre of output 0, whose phase is 0. Column c (from the left edge of
// output 0's window) sits at offset c - K/2 and belongs in slot c mod K.
template <int K>
void ring_scalar(const float* s, int64_t rowElems, float* d, int64_t x0, int64_t x1) {
  float slot[K][K];
  auto sort_into = [&](int64_t c) {
    float* w = slot[c % K];
    for (int r = 0; r < K; ++r) w[r] = at(s, c - K / 2 + (r - K / 2) * rowElems);
    if constexpr (K == 3) sort_column3<S>(w);
    else sort5<S>(w);
  };
  for (int64_t c = x0; c < x0 + K - 1; ++c) sort_into(c);
  for (int64_t x = x0; x < x1; ++x) {
    sort_into(x + K - 1);
    if constexpr (K == 3) put(d, x, median9<S>(slot));
    else put(d, x, median25<S>(slot));
  }
}

// One channel, rows of at least L::width outputs, row after row in blocks of
// kBlock outputs. For each block, bit r of its row mask tells whether window
// row r of the current output row holds a NaN or a negative zero there. The
// rows above the bottom one are known before the block is filtered; the
// bottom one, the row that enters, is tested as the block is filtered, and a
// block filtered as plain is filtered again by the ring if it was not. Adds
// to ringBlocks the blocks the ring filtered and to allBlocks all of them.
template <int K>
void rows_band(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi,
               const SlotMasks<K>& masks, int64_t& ringBlocks, int64_t& allBlocks) {
  constexpr int R = K / 2;
  alignas(64) float col[K][kRanked];
  uint8_t rows[kTracked];
  for (int64_t sx = 0; sx < roi.width; sx += int64_t(kBlock) * kTracked) {
    const int64_t sw = roi.width - sx < int64_t(kBlock) * kTracked ? roi.width - sx : int64_t(kBlock) * kTracked;
    // Whole blocks, and a last one of fewer than L::width outputs, if any,
    // that goes one output at a time.
    int64_t whole = sw / kBlock * kBlock;
    if (sw - whole >= L::width) whole = sw;
    const int blocks = int((whole + kBlock - 1) / kBlock);
    for (int b = 0; b < blocks; ++b) {
      const int64_t x0 = int64_t(b) * kBlock, n = whole - x0 < kBlock ? whole - x0 : kBlock;
      rows[b] = 0;
      for (int r = 0; r < K - 1; ++r)
        if (unplain(pSrc + sx + (r - R) * srcElems + x0 - R, n + K - 1)) rows[b] = uint8_t(rows[b] | (1u << r));
    }
    const float* s = pSrc + sx;
    float* d = pDst + sx;
    for (int y = 0; y < roi.height; ++y, s += srcElems, d += dstElems) {
      for (int b = 0; b < blocks; ++b) {
        const int64_t x0 = int64_t(b) * kBlock, n = whole - x0 < kBlock ? whole - x0 : kBlock;
        bool entering = false;
        bool ring = rows[b] != 0;
        if (!ring) {
          if constexpr (K == 3) entering = plain_block3(s + x0, srcElems, d + x0, n, roi.width - sx - x0);
          else entering = plain_block5(s + x0, srcElems, d + x0, n, col);
          ring = entering;
        }
        if (ring) {
          entering = ring_block<K>(s + x0, srcElems, d + x0, n, col, masks);
          ringBlocks += (rows[b] | (entering ? 1u : 0u)) != 0;
        }
        ++allBlocks;
        rows[b] = uint8_t((rows[b] | (entering ? 1u << (K - 1) : 0u)) >> 1);
      }
      if (whole < sw) ring_scalar<K>(s, srcElems, d, whole, sw);
    }
  }
}

// One channel, at least L::width outputs a row, destination rows apart by at
// least a row: bands of rows, each in strips (strip3, strip5) while most of
// the vectors are plain. Where most are not, the next band goes row after row
// (rows_band), whose ring shares each sorted column among the outputs it
// serves, and back to strips once most blocks are plain again.
template <int K>
void square_bands(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi) {
  const SlotMasks<K> masks;
  // Bands of 16 rows. The 3x3 strips, whose arithmetic is short, also keep
  // a band's source and destination rows in the second-level cache while
  // they walk them one after another: its rows hold at most about
  // kBandBytes (4 to 16 output rows, an even count). The 5x5 strips gain
  // more from the fewer rows sorted again at each band's top.
  constexpr int64_t kBandBytes = 320 * 1024;
  int64_t band = 16;
  if constexpr (K == 3) {
    band = (kBandBytes / (4 * (int64_t(roi.width) + 2)) - 2) / 2;
    band = band < 4 ? 4 : band > 16 ? 16 : band & ~int64_t(1);
  }
  bool byRows = false;
  for (int64_t y0 = 0; y0 < roi.height; y0 += band) {
    const int rows = int(roi.height - y0 < band ? roi.height - y0 : band);
    const float* s = pSrc + y0 * srcElems;
    float* d = pDst + y0 * dstElems;
    int64_t ring = 0, all = 0;
    if (byRows) {
      rows_band<K>(s, srcElems, d, dstElems, {roi.width, rows}, masks, ring, all);
    } else {
      auto strip = [&](int64_t x, bool fetch) {
        const int p = int(x % K);
        if constexpr (K == 3)
          ring += fetch ? strip3<true>(s + x, srcElems, d + x, dstElems, rows, p, masks)
                        : strip3<false>(s + x, srcElems, d + x, dstElems, rows, p, masks);
        else
          ring += fetch ? strip5<true>(s + x, srcElems, d + x, dstElems, rows, p, masks)
                        : strip5<false>(s + x, srcElems, d + x, dstElems, rows, p, masks);
        all += rows;
      };
      int64_t x = 0;
      for (; x + L::width <= roi.width; x += L::width) strip(x, x % 16 == 0);
      if (x < roi.width) strip(roi.width - L::width, false);
    }
    byRows = 2 * ring > all;
  }
}

// Interleaved channels: each channel's ring walks its own elements.
template <int K>
void square_channels(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  const int64_t end = int64_t(roi.width) * ch;
  for (int y = 0; y < roi.height; ++y, pSrc += srcElems, pDst += dstElems)
    for (int64_t c = 0; c < ch; ++c) {
      const float* s = pSrc + c;
      float slot[K][K];
      auto sort_into = [&](int sl, int64_t e) {
        for (int r = 0; r < K; ++r) slot[sl][r] = at(s, e + (r - K / 2) * srcElems);
        if constexpr (K == 3) sort_column3<S>(slot[sl]);
        else sort5<S>(slot[sl]);
      };
      for (int sl = 0; sl < K - 1; ++sl) sort_into(sl, (sl - K / 2) * ch);
      int next = K - 1;
      for (int64_t x = 0; x < end; x += ch) {
        sort_into(next, x + (K / 2) * ch);
        next = next == K - 1 ? 0 : next + 1;
        if constexpr (K == 3) put(pDst + c, x, median9<S>(slot));
        else put(pDst + c, x, median25<S>(slot));
      }
    }
}

// One channel, at least a vector of outputs a row: in bands of strips, or row
// after row where the strips do not serve. The strips write a band's rows
// strip by strip; destination rows that overlap (a step shorter than a row)
// must be written row after row, for the later row to win.
template <int K>
void square(const float* pSrc, int64_t srcElems, float* pDst, int64_t dstElems, VxaiSize roi, int64_t ch) {
  if (ch == 1 && roi.width >= L::width) {
    if (dstElems < roi.width) {
      const SlotMasks<K> masks;
      int64_t ring = 0, all = 0;
      rows_band<K>(pSrc, srcElems, pDst, dstElems, roi, masks, ring, all);
    } else {
      square_bands<K>(pSrc, srcElems, pDst, dstElems, roi);
    }
  } else {
    square_channels<K>(pSrc, srcElems, pDst, dstElems, roi, ch);
  }
}

// The general median of a vector of consecutive outputs from e on: each lane
// gathers its window row by row and runs the same exchange sort, so every
// lane swaps exactly where the one-output sort would. Small windows only:
// the lanes live on the stack (the work area is still the caller's or
// allocated, so a failing allocation is reported the same way).
constexpr int64_t kLaneSortMax = 121;

void lane_sort_median(const float* srcRow, int64_t srcElems, float* dstRow, int64_t e, int mw, int mh, int64_t ch) {
  L::V win[kLaneSortMax];
  int n = 0;
  const float* s = srcRow + e;
  for (int r = 0; r < mh; ++r, s += srcElems)
    for (int j = 0; j < mw; ++j) win[n++] = atv(s, j * ch);
  for (int i = 0; i < n; ++i)
    for (int k = i + 1; k < n; ++k) {
      const L::M swap = L::gt(win[i], win[k]);
      const L::V lo = L::pick(swap, win[k], win[i]);
      win[k] = L::pick(swap, win[i], win[k]);
      win[i] = lo;
    }
  putv(dstRow, e, win[n / 2]);
}

}  // namespace
}  // namespace median
VXA_NS_END

#define VXA_MEDIAN_NS vxa::VXA_PREFIX::median

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianSqr_32f)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                                 int dstStep, VxaiSize roiSize, int mask,
                                                                 int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  if (mask == VXAI_MASK_3X3)
    VXA_MEDIAN_NS::square<3>(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  else
    VXA_MEDIAN_NS::square<5>(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianHorizontal_32f)(const Vxa32f* pSrc, int srcStep,
                                                                        Vxa32f* pDst, int dstStep,
                                                                        VxaiSize roiSize, int mask, int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  VXA_MEDIAN_NS::line(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels, mask == VXAI_MASK_3X1, nChannels);
  return vxaStsNoErr;
}

extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianVertical_32f)(const Vxa32f* pSrc, int srcStep,
                                                                      Vxa32f* pDst, int dstStep, VxaiSize roiSize,
                                                                      int mask, int nChannels) {
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  VXA_MEDIAN_NS::line(pSrc, srcStep >> 2, pDst, dstStep >> 2, roiSize, nChannels, mask == VXAI_MASK_1X3,
                      srcStep >> 2);
  return vxaStsNoErr;
}

// Gathers each window row by row, sorts it and takes the middle value.
extern "C" VxaStatus VXA_LEVEL_NAME(ownvxaiFilterMedianCom_32f)(const Vxa32f* pSrc, int srcStep, Vxa32f* pDst,
                                                                 int dstStep, VxaiSize roiSize,
                                                                 VxaiSize maskSize, int nChannels,
                                                                 Vxa32f* pBuffer) {
  const int mw = maskSize.width, mh = maskSize.height;
  const int64_t area = int64_t(mw) * mh;
  Vxa32f* work = pBuffer;
  if (!work) {
    if (area > INT_MAX) return vxaStsMemAllocErr;
    work = VXA_LEVEL_NAME(vxasMalloc_32f)(int(area));
    if (!work) return vxaStsMemAllocErr;
  }
  const VXA_MEDIAN_NS::DenormalsAsTheyAre mode;
  const int64_t srcElems = srcStep >> 2, dstElems = dstStep >> 2, ch = nChannels;
  const int64_t end = int64_t(roiSize.width) * ch;
  const Vxa32f* srcRow = pSrc;
  Vxa32f* dstRow = pDst;
  for (int y = 0; y < roiSize.height; ++y, srcRow += srcElems, dstRow += dstElems) {
    int64_t e = 0;
    if (area <= VXA_MEDIAN_NS::kLaneSortMax)
      for (; e + VXA_MEDIAN_NS::L::width <= end; e += VXA_MEDIAN_NS::L::width)
        VXA_MEDIAN_NS::lane_sort_median(srcRow, srcElems, dstRow, e, mw, mh, ch);
    for (; e < end; ++e) {
      const Vxa32f* s = srcRow + e;
      for (int r = 0; r < mh; ++r, s += srcElems)
        for (int j = 0; j < mw; ++j) work[int64_t(r) * mw + j] = VXA_MEDIAN_NS::at(s, j * ch);
      VXA_MEDIAN_NS::ownSort_32f(work, area);
      vxa::VXA_PREFIX::st<float>(dstRow + e, work[area / 2]);
    }
  }
  if (!pBuffer) VXA_LEVEL_NAME(vxasFree)(work);
  return vxaStsNoErr;
}

#undef VXA_MEDIAN_NS
#endif
