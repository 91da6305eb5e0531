// Summation trees of the SSE-level four-channel tap kernels: how the n
// products of one window row (p[0] .. p[n - 1]) and the running destination
// value are grouped. One tree per tap count, the same in every column block,
// both sweep phases, both flags and both memory sets; the integer-image
// four-channel kernels share them, so they live here on their own, over any
// value type with + (a float, or a vector of them).
#pragma once

#include "common/level.h"

VXA_NS_BEGIN
namespace c4tree {

// Window row 0 under the store flag: the tree without a running value.
template <int n, class V>
inline V stored(const V* p) {
  static_assert(n >= 1 && n <= 7, "tap counts 1 to 7");
  if constexpr (n == 1) return p[0];
  else if constexpr (n == 2) return p[0] + p[1];
  else if constexpr (n == 3) return (p[0] + p[1]) + p[2];
  else if constexpr (n == 4) return (p[0] + p[1]) + (p[2] + p[3]);
  else if constexpr (n == 5) return ((p[0] + p[1]) + (p[2] + p[3])) + p[4];
  else if constexpr (n == 6) return ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
  else return (((p[0] + p[1]) + (p[2] + p[3])) + p[6]) + (p[4] + p[5]);
}

// Every other window row: `a` is the running value. Up to four taps the
// products join it one by one (the last two of four paired first); from
// five taps on the first four are summed before it joins.
template <int n, class V>
inline V added(const V* p, V a) {
  static_assert(n >= 1 && n <= 7, "tap counts 1 to 7");
  if constexpr (n == 1) return a + p[0];
  else if constexpr (n == 2) return (a + p[0]) + p[1];
  else if constexpr (n == 3) return ((a + p[0]) + p[1]) + p[2];
  else if constexpr (n == 4) return ((a + p[0]) + p[1]) + (p[2] + p[3]);
  else if constexpr (n == 5) return (((p[0] + p[1]) + (p[2] + p[3])) + a) + p[4];
  else if constexpr (n == 6) return (((p[0] + p[1]) + (p[2] + p[3])) + a) + (p[4] + p[5]);
  else return ((((p[0] + p[1]) + (p[2] + p[3])) + a) + p[6]) + (p[4] + p[5]);
}

}  // namespace c4tree
VXA_NS_END
