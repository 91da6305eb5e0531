// Exact references of the division tests: rational rounding half to even and
// byte-level access to vectors that may start at any address.
#pragma once

#include <cstdint>
#include <cstring>

namespace vxatest {

// round half to even (num / den) for den > 0, exact.
inline __int128 round_half_even(__int128 num, __int128 den) {
  __int128 q = num / den, r = num % den;
  if (r < 0) {
    q -= 1;
    r += den;
  }
  // num / den = q + r / den with 0 <= r < den
  if (2 * r > den || (2 * r == den && (q & 1))) q += 1;
  return q;
}

// Element i of a vector that may start at any byte address.
template <class T>
T read_at(const T* p, int i) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(p) + sizeof(T) * size_t(i), sizeof v);
  return v;
}

inline uint32_t bits32(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

}  // namespace vxatest
