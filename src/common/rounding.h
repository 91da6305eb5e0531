// Rounding and saturation rules of the integer arithmetic, one helper per rule.
//
// Each helper is named for the rule it implements, so that a kernel states
// which rule it follows. Results of the vector paths are compared with these.
#pragma once

#include <cstdint>
#include <limits>

#include "common/level.h"

VXA_NS_BEGIN

// Clamp an exact value into the range of T.
template <class T>
inline T saturate_to(int64_t v) {
  constexpr int64_t lo = std::numeric_limits<T>::min();
  constexpr int64_t hi = std::numeric_limits<T>::max();
  return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// p / 2^s rounded to the nearest integer, ties to the even neighbour, for
// 1 <= s <= 62 and |p| < 2^62. Adding 2^(s-1) - 1 rounds halves down; adding
// the lowest bit of the floor quotient turns a half on an odd quotient up.
// Shifts of negative values are arithmetic (floor).
inline int64_t round_half_even_shr(int64_t p, int s) {
  const int64_t bias = (int64_t(1) << (s - 1)) - 1;
  return (p + bias + ((p >> s) & 1)) >> s;
}

// saturate_to<T>(round half to even(p * 2^-sf)), exact for every scale factor
// (negative ones multiply), for |p| < 2^62.
template <class T>
inline T scale_round_half_even_sat(int64_t p, int32_t sf) {
  if (sf == 0) return saturate_to<T>(p);
  if (sf > 0) return sf >= 63 ? T(0) : saturate_to<T>(round_half_even_shr(p, sf));
  // A product that saturates stays saturated after a left shift, so clamp
  // first (into 32 bits) and then shift: that keeps the shifted value in 64 bits.
  const int64_t q = saturate_to<int32_t>(p);
  if (q == 0) return T(0);
  if (sf <= -32) return q > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
  return saturate_to<T>(q * (int64_t(1) << -sf));
}

VXA_NS_END
