// Two-operand minimum and maximum with the processor's rule, shared by the
// morphology row routines of one level.
//
// Max::op(a, b) is a when a > b, otherwise b; Min::op(a, b) is a when a < b,
// otherwise b. A NaN on either side, or zeros of different sign, give b, so
// the operand order of every step decides float results and is kept exactly.
#pragma once

#include <cstdint>

#include "common/access.h"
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

// Element access of the row routines. Rows at their natural alignment use
// typed access, whose loops the compiler may vectorise and align by peeling
// (reachable only when the elements are naturally aligned); rows at any other
// byte address (a 16-bit row at an odd one, a float row two bytes off) take
// every element through the any-address access, so no level meets an
// aligned memory operand on a row it could not align.
struct Typed {
  template <class T>
  static T get(const T* p, int i) {
    return p[i];
  }
  template <class T>
  static void put(T* p, int i, T v) {
    p[i] = v;
  }
};

struct AnyAddress {
  template <class T>
  static T get(const T* p, int i) {
    return ::vxa::VXA_PREFIX::get(p, i);
  }
  template <class T>
  static void put(T* p, int i, T v) {
    ::vxa::VXA_PREFIX::put(p, i, v);
  }
};

// True when both rows start at a multiple of the element size.
template <class T>
inline bool naturally_aligned(const void* a, const void* b) {
  return ((reinterpret_cast<uintptr_t>(a) | reinterpret_cast<uintptr_t>(b)) % alignof(T)) == 0;
}

}  // namespace morph
VXA_NS_END
