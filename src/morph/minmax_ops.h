// Two-operand minimum and maximum with the processor's rule, shared by the
// morphology row routines of one level.
//
// Max::op(a, b) is a when a > b, otherwise b; Min::op(a, b) is a when a < b,
// otherwise b. A NaN on either side, or zeros of different sign, give b, so
// the operand order of every step decides float results and is kept exactly.
#pragma once

#include "common/level.h"

VXA_NS_BEGIN
namespace morph {

struct Max {
  template <class T>
  static inline T op(T a, T b) {
    return a > b ? a : b;
  }
};

struct Min {
  template <class T>
  static inline T op(T a, T b) {
    return a < b ? a : b;
  }
};

}  // namespace morph
VXA_NS_END
