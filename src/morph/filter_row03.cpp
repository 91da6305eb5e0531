// Width-3 row maximum and minimum filters: output x is the maximum (minimum)
// of elements x - 1, x and x + 1 that lie in the row.
//
// Integer rows take whole vectors in the interior (the order of the
// comparisons cannot change an integer result). Float rows go in scalar
// pairs: elements x and x + 1 are compared once and the result serves both
// outputs x and x + 1. Each float output is a fixed chain of two-operand
// steps, which decides the element a window with a NaN or zeros of both
// signs yields; the 32f and 64f chains differ (see row03_float).
// maskSize and anchor are always 3 and 1 and are not looked at.
//
// Rows may start at any byte address (a 16-bit row at an odd one, a float
// row two bytes past a boundary): such rows take the any-address access of
// minmax_ops.h, naturally aligned rows the typed one.
#include <type_traits>

#include "common/level.h"
#include "morph/minmax_ops.h"
#include "vxakit/morph.h"

VXA_NS_BEGIN
namespace morph {
namespace {

template <class Op, class Acc, class T>
void row03_int(const T* __restrict src, T* __restrict dst, int len) {
  if (len == 1) {
    Acc::put(dst, 0, Acc::get(src, 0));
    return;
  }
  Acc::put(dst, 0, Op::op(Acc::get(src, 0), Acc::get(src, 1)));
  // Interior: no element outside the row is touched, the last output comes
  // from the row's final pair.
  for (int x = 1; x < len - 1; ++x)
    Acc::put(dst, x, Op::op(Op::op(Acc::get(src, x - 1), Acc::get(src, x)), Acc::get(src, x + 1)));
  Acc::put(dst, len - 1, Op::op(Acc::get(src, len - 2), Acc::get(src, len - 1)));
}

// Float chains, with l, c, r the elements x - 1, x, x + 1 and M the
// two-operand step (second operand on NaN or equal zeros):
//   output      32f               64f
//   0           M(c, r)           M(r, c)
//   1           M(M(l, c), r)     M(r, M(c, l))
//   even x      M(l, M(c, r))     M(M(r, c), l)   interior pairs from x = 2;
//   odd x       M(M(l, c), r)     M(M(c, l), r)   the pair shares its inner step
//   len - 2     M(M(r, c), l)     M(l, M(c, r))   even rows only
//   len - 1     M(c, l)           M(l, c)
// The 64f chain is the 32f chain with the operands of every step swapped,
// except the outer step of the odd output of a pair.
template <class Op, class Acc, class T>
void row03_float(const T* s, T* d, int len) {
  auto pick = [](T a, T b) {
    if constexpr (std::is_same_v<T, double>)
      return Op::op(b, a);
    else
      return Op::op(a, b);
  };
  if (len == 1) {
    Acc::put(d, 0, Acc::get(s, 0));
    return;
  }
  const T first = pick(Acc::get(s, 0), Acc::get(s, 1));
  Acc::put(d, 0, first);
  if (len >= 3) Acc::put(d, 1, pick(first, Acc::get(s, 2)));
  const int last = (len & 1) ? len - 2 : len - 3;  // last output of the interior pairs
  for (int x = 2; x + 1 <= last; x += 2) {
    const T inner = pick(Acc::get(s, x), Acc::get(s, x + 1));
    Acc::put(d, x, pick(Acc::get(s, x - 1), inner));
    Acc::put(d, x + 1, Op::op(inner, Acc::get(s, x + 2)));
  }
  const T end = pick(Acc::get(s, len - 1), Acc::get(s, len - 2));
  Acc::put(d, len - 1, end);
  if (len >= 4 && !(len & 1)) Acc::put(d, len - 2, pick(end, Acc::get(s, len - 3)));
}

template <class Op, class Acc, class T>
void row03(const T* src, T* dst, int len) {
  if constexpr (std::is_floating_point_v<T>)
    row03_float<Op, Acc>(src, dst, len);
  else
    row03_int<Op, Acc>(src, dst, len);
}

template <class Op, class T>
void filter_row03(const T* src, T* dst, int len) {
  if (naturally_aligned<T>(src, dst))
    row03<Op, Typed>(src, dst, len);
  else
    row03<Op, AnyAddress>(src, dst, len);
}

}  // namespace
}  // namespace morph
VXA_NS_END

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#define VXA_ROW03(OPNAME, SUF, T)                                                             \
  extern "C" void VXA_LEVEL_NAME(ownFilter##OPNAME##Row03_##SUF##_C1R)(const T* pSrc, T* pDst, \
                                                                       int len, int, int) {    \
    vxa::VXA_PREFIX::morph::filter_row03<vxa::VXA_PREFIX::morph::OPNAME>(pSrc, pDst, len);     \
  }
VXA_ROW03(Max, 8u, Vxa8u)
VXA_ROW03(Min, 8u, Vxa8u)
VXA_ROW03(Max, 16u, Vxa16u)
VXA_ROW03(Min, 16u, Vxa16u)
VXA_ROW03(Max, 32f, Vxa32f)
VXA_ROW03(Min, 32f, Vxa32f)
VXA_ROW03(Max, 64f, Vxa64f)
VXA_ROW03(Min, 64f, Vxa64f)
#undef VXA_ROW03
#endif
