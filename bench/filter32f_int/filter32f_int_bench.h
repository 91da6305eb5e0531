// What the integer-image convolution benchmarks share: the kernel they
// filter with, and (from the shared harness) their millisecond clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ab.h"  // ms_since, the A/B minimums

namespace vxabench {

// An n x n kernel of positive weights that sum to 1.
inline std::vector<float> kernel(int n) {
  std::vector<float> k(size_t(n) * n);
  std::mt19937 g(n);
  float sum = 0;
  for (auto& v : k) sum += (v = float(g() % 100) + 1.0f);
  for (auto& v : k) v /= sum;
  return k;
}

}  // namespace vxabench
