// Helpers of the arithmetic tests: element access at any address (16-bit and
// float images may start at odd addresses) and source images that mix random
// values with the values where rounding and saturation change.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include "support/guarded.h"
#include "support/teams.h"
#include "vxakit/core.h"

namespace vxatest {

template <class T>
T get_px(const GuardedImage<T>& im, int x, int y) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(im.row(y)) + size_t(x) * sizeof(T), sizeof(T));
  return v;
}

template <class T>
void set_px(GuardedImage<T>& im, int x, int y, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(im.row(y)) + size_t(x) * sizeof(T), &v, sizeof(T));
}

// Random values, powers of two (exact halves after a shift), small values and
// the extremes of the type.
template <class T>
T interesting_value(std::mt19937& g) {
  using L = std::numeric_limits<T>;
  const int kind = int(g() % 8);
  if constexpr (std::is_floating_point_v<T>) {
    std::uniform_real_distribution<float> d(-1000.f, 1000.f);
    return T(d(g));
  } else {
    constexpr int bits = int(sizeof(T) * 8) - (L::is_signed ? 1 : 0);
    switch (kind) {
      case 0: return L::max();
      case 1: return L::min();
      case 2: return T(0);
      case 3: {
        const T v = T(T(1) << (g() % bits));
        return (L::is_signed && (g() & 1)) ? T(-v) : v;
      }
      case 4: return T(g() % 8) * ((L::is_signed && (g() & 1)) ? T(-1) : T(1));
      default: return T(std::uniform_int_distribution<int64_t>(L::min(), L::max())(g));
    }
  }
}

template <class T>
void fill_interesting(GuardedImage<T>& im) {
  for (int y = 0; y < im.height(); ++y)
    for (int x = 0; x < im.width(); ++x) set_px(im, x, y, interesting_value<T>(rng()));
}

}  // namespace vxatest
