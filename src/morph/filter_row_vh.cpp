// Row maximum and minimum filters of any mask width (van Herk / Gil-Werman).
//
// Output x is the maximum (minimum) of the source elements x - anchor to
// x - anchor + maskSize - 1 that lie inside the row. The row is cut into
// blocks of W elements: suffix maxima of one block combined with a running
// prefix maximum of the next give W + 1 outputs for fewer than three
// comparisons each, whatever the width. Masks over 63 are filtered with a
// 63-wide block first and then widened in passes that each at most double
// the width, so the suffix array stays a fixed stack array.
//
// Float operand order: the 32f forms put the running value first and the new
// element second, the 64f forms the other way round; this decides which
// element a window with a NaN or with zeros of both signs yields.
//
// Rows may start at any byte address: rows off their natural alignment take
// every element through the any-address access (minmax_ops.h), so no level
// (the in-order one, tuned to align its loops, included) uses an aligned
// operand on a row it has not aligned itself. Only the suffix array is the
// routine's own, aligned storage.
#include <type_traits>

#include "common/level.h"
#include "morph/minmax_ops.h"
#include "vxakit/morph.h"

VXA_NS_BEGIN
namespace morph {
namespace {

constexpr int kBlockLimit = 63;

// m(running, other): the step with the operand order of the element type.
template <class Op, class T>
inline T step(T running, T other) {
  if constexpr (std::is_same_v<T, double>)
    return Op::op(other, running);
  else
    return Op::op(running, other);
}

template <class Op, class Acc, class T>
void row_vh(const T* src, T* dst, int len, int maskSize, int anchor) {
  if (maskSize <= 1) {
    // A one-element window copies the row; the block pass needs W >= 2.
    for (int i = 0; i < len; ++i) Acc::put(dst, i, Acc::get(src, i));
    return;
  }
  const int W = maskSize > kBlockLimit ? kBlockLimit : maskSize;
  const int A = maskSize > kBlockLimit ? (anchor < kBlockLimit - 1 ? anchor : kBlockLimit - 1) : anchor;
  alignas(32) T S[kBlockLimit];

  // Left edge: windows that begin before the row.
  int x = 0;
  {
    const int k = W - A < len ? W - A : len;
    T m = Acc::get(src, 0);
    for (int i = 1; i < k; ++i) m = step<Op>(m, Acc::get(src, i));
    Acc::put(dst, 0, m);
    for (x = 1; x <= A && x < len; ++x) {
      if (x + W - A - 1 < len) m = step<Op>(m, Acc::get(src, x + W - A - 1));
      Acc::put(dst, x, m);
    }
  }
  int s = x - A;

  if (x < len) {
    // Full groups: both blocks inside the row.
    while (s + 2 * W - 1 <= len - 1) {
      S[W - 1] = Acc::get(src, s + W - 1);
      for (int j = W - 2; j >= 1; --j) S[j] = step<Op>(S[j + 1], Acc::get(src, s + j));
      Acc::put(dst, x, step<Op>(S[1], Acc::get(src, s)));
      T P = Acc::get(src, s + W);
      Acc::put(dst, x + 1, step<Op>(S[1], P));
      for (int k = 1; k <= W - 2; ++k) {
        P = step<Op>(P, Acc::get(src, s + W + k));
        Acc::put(dst, x + 1 + k, step<Op>(S[k + 1], P));
      }
      P = step<Op>(P, Acc::get(src, s + 2 * W - 1));
      Acc::put(dst, x + W, P);
      x += W + 1;
      s += W + 1;
    }
    // Last group: the first block is inside, the second one reaches the end.
    if (s <= len - W && x < len) {
      S[W - 1] = Acc::get(src, s + W - 1);
      for (int j = W - 2; j >= 1; --j) S[j] = step<Op>(S[j + 1], Acc::get(src, s + j));
      Acc::put(dst, x, step<Op>(S[1], Acc::get(src, s)));
      ++x;
      if (x < len && s + W < len) {
        T P = Acc::get(src, s + W);
        Acc::put(dst, x, step<Op>(S[1], P));
        ++x;
        for (int k = 1; k <= W - 2 && x < len && s + W + k < len; ++k) {
          P = step<Op>(P, Acc::get(src, s + W + k));
          Acc::put(dst, x, step<Op>(S[k + 1], P));
          ++x;
        }
      }
    }
    // Right edge: windows that reach the row's end, built from the end.
    if (x < len) {
      T m = Acc::get(src, len - 1);
      for (int i = 0; i < A; ++i) m = step<Op>(m, Acc::get(src, len - 2 - i));
      Acc::put(dst, len - 1, m);
      for (int y = len - 2; y >= x; --y) {
        m = step<Op>(m, Acc::get(src, y - A));
        Acc::put(dst, y, m);
      }
    }
  }

  if (maskSize <= kBlockLimit) return;

  // Widening: dst holds the 63-wide filter with anchor A.
  int w = kBlockLimit;
  if (anchor >= kBlockLimit) {
    // Every window ends at its own output; extend them to the left. Runs
    // downwards so each read still sees the previous width.
    while (anchor >= w) {
      const int d = anchor - w + 1 < w ? anchor - w + 1 : w;
      for (int y = len - 1; y >= d; --y)
        Acc::put(dst, y, step<Op>(Acc::get(dst, y - d), Acc::get(dst, y)));
      const T first = Acc::get(dst, 0);
      for (int y = (d < len ? d : len) - 1; y >= 1; --y) Acc::put(dst, y, step<Op>(first, Acc::get(dst, y)));
      w += d;
    }
  }
  // Extend to the right, upwards; dst[len - 1] already reaches the end.
  while (w < maskSize) {
    const int d = maskSize - w < w ? maskSize - w : w;
    int y = 0;
    if (len - d > 1)
      for (; y <= len - d - 2; ++y) Acc::put(dst, y, step<Op>(Acc::get(dst, y + d), Acc::get(dst, y)));
    const T lastValue = Acc::get(dst, len - 1);
    for (y = len - d - 1 > 0 ? len - d - 1 : 0; y <= len - 2; ++y)
      Acc::put(dst, y, step<Op>(lastValue, Acc::get(dst, y)));
    w += d;
  }
}

template <class Op, class T>
void filter_row_vh(const T* src, T* dst, int len, int maskSize, int anchor) {
  if (naturally_aligned<T>(src, dst))
    row_vh<Op, Typed>(src, dst, len, maskSize, anchor);
  else
    row_vh<Op, AnyAddress>(src, dst, len, maskSize, anchor);
}

}  // namespace
}  // namespace morph
VXA_NS_END

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#define VXA_ROW_VH(OPNAME, OP, SUF, T)                                                          \
  extern "C" void VXA_LEVEL_NAME(ownFilter##OPNAME##RowVH_##SUF##_C1R)(const T* pSrc, T* pDst, \
                                                                       int len, int maskSize,  \
                                                                       int anchor) {           \
    vxa::VXA_PREFIX::morph::filter_row_vh<vxa::VXA_PREFIX::morph::OP>(pSrc, pDst, len,         \
                                                                      maskSize, anchor);       \
  }
VXA_ROW_VH(Max, Max, 8u, Vxa8u)
VXA_ROW_VH(Min, Min, 8u, Vxa8u)
VXA_ROW_VH(Max, Max, 16u, Vxa16u)
VXA_ROW_VH(Min, Min, 16u, Vxa16u)
VXA_ROW_VH(Max, Max, 32f, Vxa32f)
VXA_ROW_VH(Min, Min, 32f, Vxa32f)
VXA_ROW_VH(Max, Max, 64f, Vxa64f)
VXA_ROW_VH(Min, Min, 64f, Vxa64f)
#undef VXA_ROW_VH
#endif
