// What the integer-image convolution benchmarks share: the kernel they
// filter with and their millisecond clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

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

inline double ms_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace vxabench
