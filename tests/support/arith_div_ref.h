// Exact references of the division tests and fuzz targets: rational rounding
// half to even, the saturated scaled quotient, the float quotient bound and
// byte-level access to vectors that may start at any address.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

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

// saturate(round half to even(n * 2^-sf / d)); a zero divisor gives the bound
// of the dividend's sign, or 0 for a zero dividend.
inline int64_t ref_div(int64_t n, int64_t d, int sf, int64_t lo, int64_t hi) {
  if (d == 0) return n > 0 ? hi : (n < 0 ? lo : 0);
  __int128 num = n, den = d;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  if (sf > 0) {
    if (sf > 100) return 0;
    den <<= sf;
  } else if (sf < 0) {
    if (sf < -60) return n == 0 ? 0 : (num > 0 ? hi : lo);
    num *= (__int128(1) << -sf);
  }
  const __int128 q = round_half_even(num, den);
  return q < lo ? lo : (q > hi ? hi : int64_t(q));
}

// Distance in units in the last place between two finite floats.
inline int64_t ulp_distance(float a, float b) {
  auto key = [](float f) {
    const int32_t i = int32_t(bits32(f));
    return i < 0 ? int64_t(int32_t(0x80000000u)) - i : int64_t(i);
  };
  return std::llabs(key(a) - key(b));
}

// The float quotient: for a non-zero divisor within two units of the IEEE
// quotient (exact where that is zero, infinite or subnormal); a zero divisor
// gives an infinity of the dividend's sign, or for a zero or NaN dividend the
// NaN `nanPattern` (any NaN when it is negative).
inline bool float_quotient_within(float n, float d, float got, int64_t nanPattern = -1) {
  if (d == 0.f) {
    if (n > 0.f) return got == std::numeric_limits<float>::infinity();
    if (n < 0.f) return got == -std::numeric_limits<float>::infinity();
    return nanPattern < 0 ? std::isnan(got) : bits32(got) == uint32_t(nanPattern);
  }
  const float want = n / d;
  if (std::isnan(want)) return std::isnan(got);
  if (std::isinf(want) || want == 0.f || std::fpclassify(want) == FP_SUBNORMAL)
    return got == want && std::signbit(got) == std::signbit(want);
  return std::signbit(got) == std::signbit(want) && std::isfinite(got) && ulp_distance(got, want) <= 2;
}

}  // namespace vxatest
