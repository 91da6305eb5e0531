// The float 2D convolution drivers' sums, as described: below 8 kernel
// columns one tap kernel (window row 0 stored, the other rows added, each
// row's products grouped the way the level's set groups them for the column
// block the float lies in); from 8 columns on the 8-column blocks (row 0
// block 0 stored, the rest added in row and block order, each block summed
// pairwise as the library documents), then the remainder columns added row
// by row with the set's adding form.
#pragma once

#include <cstdint>

namespace vxatest::f32drv {

// Instruction set crossed with channel count. The pair picks one column of groupings in drv_store
// and drv_add.
enum DrvSet { AvxC1, SseC1, AvxC3, SseC3, AvxC4, SseC4 };
// Position of a float in its row: Narrow is AvxC1 pixels past the last full eight, Single is the
// last pixel of an odd width, Late is the tail of a four-pixel AvxC3 block, and Body is the rest.
enum DrvKind { Body, Narrow, Single, Late };

// Level 4 maps to the Avx sets and any other level to the Sse ones, so ask drv_takes first whether
// the level has a driver at all. A channel count other than 1 or 3 counts as four.
inline DrvSet drv_set(int level, int nc) {
  if (level == 4) return nc == 1 ? AvxC1 : nc == 3 ? AvxC3 : AvxC4;
  return nc == 1 ? SseC1 : nc == 3 ? SseC3 : SseC4;
}

// Whether the band filter of a level takes its driver (AC4 only at qe).
inline bool drv_takes(int level, int nc, bool alpha, int W, int kw) {
  // At this level alpha is not consulted, and four channels have no size limit.
  if (level == 4) return nc == 1 ? W >= 8 && kw >= 4 : nc == 3 ? W >= 8 : true;
  // The sum is widened so that a kw near INT_MAX cannot overflow. With one channel and kw = 5 the
  // width must be at least 14.
  if (level == 2 || level == 3) return alpha ? false : nc == 1 ? int64_t(W) > int64_t(kw) + 8 : W > kw;
  return false;
}

// Float addition is not associative, so the parentheses are the specification and must not be
// tidied or compiled with reassociation. With p = {1e8, 1, -1e8}, (p0 + p2) + p1 gives 1 but (p0 +
// p1) + p2 gives 0. All seven entries are loaded whatever n is, so p must hold seven readable
// floats; the default case is n = 7.
inline float drv_store(DrvSet set, int n, DrvKind kind, const float* p) {
  const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], p6 = p[6];
  switch (set) {
    case AvxC1:
      if (kind == Body) {
        switch (n) {
          case 1: return p0;
          case 2: return p0 + p1;
          case 3: return (p0 + p2) + p1;
          case 4: return ((p1 + p2) + p0) + p3;
          case 5: return (((p1 + p2) + p0) + p4) + p3;
          case 6: return ((((p1 + p2) + p0) + p4) + p3) + p5;
          default: return (((((p1 + p2) + p0) + p4) + p3) + p6) + p5;
        }
      }
      switch (n) {
        case 1: return p0;
        case 2: return p0 + p1;
        // Single shares the Body grouping for three taps, while Narrow adds left to right.
        case 3: return kind == Single ? (p0 + p2) + p1 : (p0 + p1) + p2;
        case 4: return (p0 + p1) + (p2 + p3);
        case 5: return ((p0 + p1) + (p2 + p3)) + p4;
        case 6: return (((p0 + p1) + (p2 + p3)) + p5) + p4;
        default: return (((p0 + p1) + (p2 + p3)) + p5) + (p4 + p6);
      }
    case SseC1: {
      // Both partial sums are formed before n is known; for small n they read the padding entries
      // and go unused.
      const float Q = (p0 + p3) + (p1 + p2), R = (Q + p4) + p5;
      switch (n) {
        case 1: return p0;
        case 2: return p0 + p1;
        case 3: return p0 + (p1 + p2);
        case 4: return Q;
        case 5: return p4 + Q;
        case 6: return R;
        default: return R + p6;
      }
    }
    // These two sets store alike and ignore kind; they differ only in drv_add.
    case AvxC3:
    case SseC3:
      switch (n) {
        case 1: return p0;
        case 2: return p0 + p1;
        case 3: return p0 + (p1 + p2);
        case 4: return (p0 + p3) + (p1 + p2);
        case 5: return ((p0 + p4) + p3) + (p1 + p2);
        case 6: return (((p0 + p3) + (p1 + p2)) + p4) + p5;
        default: return ((((p0 + p3) + (p1 + p2)) + p4) + p5) + p6;
      }
    case AvxC4:
      switch (n) {
        case 1: return p0;
        case 2: return p0 + p1;
        case 3: return kind == Single ? (p0 + p1) + p2 : (p0 + p2) + p1;
        case 4: return (p0 + p1) + (p2 + p3);
        case 5: return ((p0 + p1) + (p2 + p3)) + p4;
        case 6: return ((p0 + p1) + (p2 + p3)) + (p4 + p5);
        default:
          return kind == Single ? (((p0 + p1) + (p2 + p3)) + p4) + (p5 + p6)
                                : (((p0 + p1) + (p2 + p3)) + p6) + (p4 + p5);
      }
    case SseC4:
      switch (n) {
        case 1: return p0;
        case 2: return p0 + p1;
        case 3: return (p0 + p1) + p2;
        case 4: return (p0 + p1) + (p2 + p3);
        case 5: return ((p0 + p1) + (p2 + p3)) + p4;
        case 6: return ((p0 + p1) + (p2 + p3)) + (p4 + p5);
        default: return (((p0 + p1) + (p2 + p3)) + p6) + (p4 + p5);
      }
  }
  // Reached only for a value outside the enumerators, since each inner switch returns in its
  // default case.
  return 0;
}

// The running sum d enters at a set-specific point inside the tree, so this is generally not
// drv_store plus d. With d = 1e8 and p0 = p1 = 4, (d + p0) + p1 stays at 1e8, while d + (p0 + p1)
// gives 100000008.
inline float drv_add(DrvSet set, int n, DrvKind kind, const float* p, float d) {
  const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], p6 = p[6];
  switch (set) {
    case AvxC1:
      if (kind == Body) {
        switch (n) {
          case 1: return d + p0;
          case 2: return (d + p0) + p1;
          case 3: return ((p0 + p2) + d) + p1;
          case 4: return (((p1 + p2) + d) + p0) + p3;
          case 5: return (((p1 + p2) + p0) + (d + p4)) + p3;
          case 6: return (((((p1 + p2) + p0) + p4) + p3) + d) + p5;
          default: return ((((((p1 + p2) + p0) + p4) + p3) + d) + p6) + p5;
        }
      }
      switch (n) {
        case 1: return d + p0;
        case 2: return (d + p0) + p1;
        case 3: return kind == Single ? (p0 + p2) + (d + p1) : (p0 + p1) + (d + p2);
        case 4: return (d + (p0 + p1)) + (p2 + p3);
        case 5: return (((p0 + p1) + (p2 + p3)) + d) + p4;
        case 6: return (((p0 + p1) + (p2 + p3)) + p5) + (d + p4);
        default: return (((p0 + p1) + (p2 + p3)) + p5) + ((d + p4) + p6);
      }
    case SseC1: {
      const float Q = (p0 + p3) + (p1 + p2), R = (Q + p4) + p5;
      switch (n) {
        case 1: return d + p0;
        case 2: return (d + p0) + p1;
        case 3: return (d + p0) + (p1 + p2);
        case 4: return Q + d;
        case 5: return (d + p4) + Q;
        case 6: return R + d;
        default: return R + (d + p6);
      }
    }
    case AvxC3:
      // Here the row sum is completed first and d joins last. Single with other tap counts, except
      // five, falls through to the Body forms.
      if (kind == Late || (kind == Single && n == 4)) return drv_store(set, n, kind, p) + d;
      if (kind == Single && n == 5) return ((p0 + p4) + p3) + ((p1 + p2) + d);
      switch (n) {
        case 1: return p0 + d;
        case 2: return (p0 + d) + p1;
        case 3: return (p0 + d) + (p1 + p2);
        case 4: return ((p0 + d) + p3) + (p1 + p2);
        case 5: return ((p0 + (d + p4)) + p3) + (p1 + p2);
        case 6: return ((((p0 + p3) + (p1 + p2)) + d) + p4) + p5;
        default: return ((((p0 + p3) + (p1 + p2)) + p4) + p5) + (p6 + d);
      }
    case SseC3: {
      if (kind == Single) return d + drv_store(set, n, kind, p);
      // Folding d into the first product turns the storing tree into the adding one, for example
      // ((d + p0) + p3) + (p1 + p2) for four taps.
      const float q[7] = {d + p0, p1, p2, p3, p4, p5, p6};
      return drv_store(set, n, kind, q);
    }
    case AvxC4:
      // Single brings d in later than the other positions from two to four taps; for five and six
      // both forms agree.
      if (kind == Single) {
        switch (n) {
          case 1: return d + p0;
          case 2: return (p0 + p1) + d;
          case 3: return (p0 + p1) + (p2 + d);
          case 4: return ((p0 + p1) + (p2 + p3)) + d;
          case 5: return (((p0 + p1) + (p2 + p3)) + d) + p4;
          case 6: return (((p0 + p1) + (p2 + p3)) + d) + (p4 + p5);
          default: return ((((p0 + p1) + (p2 + p3)) + d) + p4) + (p5 + p6);
        }
      }
      switch (n) {
        case 1: return d + p0;
        case 2: return (p0 + d) + p1;
        case 3: return (p0 + (p2 + d)) + p1;
        case 4: return (p0 + (p1 + d)) + (p2 + p3);
        case 5: return (((p0 + p1) + (p2 + p3)) + d) + p4;
        case 6: return (((p0 + p1) + (p2 + p3)) + d) + (p4 + p5);
        default: return ((((p0 + p1) + (p2 + p3)) + d) + p6) + (p4 + p5);
      }
    case SseC4:
      switch (n) {
        case 1: return d + p0;
        case 2: return (d + p0) + p1;
        case 3: return ((d + p0) + p1) + p2;
        case 4: return ((d + p0) + p1) + (p2 + p3);
        case 5: return (((p0 + p1) + (p2 + p3)) + d) + p4;
        case 6: return (((p0 + p1) + (p2 + p3)) + d) + (p4 + p5);
        default: return ((((p0 + p1) + (p2 + p3)) + d) + p6) + (p4 + p5);
      }
  }
  return 0;
}

// Which block float ch of pixel px of a W-pixel row lies in.
inline DrvKind drv_kind(DrvSet set, int W, int px, int ch) {
  switch (set) {
    case AvxC1:
      // For W = 13, pixels 0 to 7 are Body, 8 to 11 Narrow and 12 Single.
      if (px < (W & ~7)) return Body;
      return (W & 1) && px == W - 1 ? Single : Narrow;
    case AvxC3: {
      const int w8 = W & ~7;
      if (px < w8) return Body;
      // The test counts floats within the four-pixel block: its last four, 8 to 11, are Late. That
      // starts at channel 2 of the third pixel, as 3 * 2 + 2 = 8.
      if ((W & 4) && px < w8 + 4) return 3 * (px - w8) + ch >= 8 ? Late : Body;
      return (W & 1) && px == W - 1 ? Single : Body;
    }
    case SseC3:
    case AvxC4:
      return (W & 1) && px == W - 1 ? Single : Body;
    // SseC1 and SseC4 have one grouping per tap count, so position plays no part.
    default:
      return Body;
  }
}

// Float ch of pixel px of destination row y; prod(j, c) is the product of
// window row j, window column c for that float.
template <class Prod>
float drv_ref(DrvSet set, int W, int kw, int kh, int px, int ch, Prod&& prod) {
  // The kind depends only on the position in the row, so it holds for all window rows. From 8
  // columns on it affects only the remainder.
  const DrvKind kind = drv_kind(set, W, px, ch);
  float v = 0;
  if (kw < 8) {
    for (int j = 0; j < kh; ++j) {
      // Zero-filled because the tap functions load seven entries even when kw is smaller.
      float p[7] = {};
      for (int c = 0; c < kw; ++c) p[c] = prod(j, c);
      // Row 0 is stored, not added to the initial 0, which would turn a sum of -0 into +0.
      v = j == 0 ? drv_store(set, kw, kind, p) : drv_add(set, kw, kind, p, v);
    }
    return v;
  }
  // For kw = 19 this gives two blocks, columns 0 to 15, and a remainder of three, columns 16 to
  // 18.
  const int nb = kw / 8, r = kw % 8;
  for (int j = 0; j < kh; ++j)
    for (int b = 0; b < nb; ++b) {
      float p[8];
      for (int m = 0; m < 8; ++m) p[m] = prod(j, 8 * b + m);
      // The block sum is finished before v is added, and its grouping is the same for every set
      // and kind.
      const float t = ((p[0] + p[1]) + (p[2] + p[3])) + ((p[4] + p[5]) + (p[6] + p[7]));
      v = j == 0 && b == 0 ? t : v + t;
    }
  // A second pass over the rows, begun once all blocks of all rows are in v. Merging it into the
  // loop above would change the order of additions and so the rounding. It only adds, since v
  // already holds a sum.
  if (r)
    for (int j = 0; j < kh; ++j) {
      float p[7] = {};
      for (int c = 0; c < r; ++c) p[c] = prod(j, 8 * nb + c);
      v = drv_add(set, r, kind, p, v);
    }
  return v;
}

}  // namespace vxatest::f32drv
