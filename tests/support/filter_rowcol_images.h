// Test images of the float row and column filters: a source with the margins
// a kernel reaches, at any byte offset, and a guarded destination whose
// untouched floats (padding, guards, AC4 alpha) keep a known bit pattern.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/filter_rowcol_ref.h"
#include "support/guarded.h"

namespace vxatest::rowcol {

// A source region of w x h pixels of nc floats with `left`/`right` pixels and
// `top`/`bottom` rows of margin, starting `byteOffset` bytes past a 32-byte
// boundary; rows are stepF floats apart (plus `extraBytes`, a multiple of 4).
class SourceImage {
 public:
  SourceImage(int64_t w, int64_t h, int nc, int64_t left, int64_t right, int64_t top,
              int64_t bottom, int byteOffset = 0, int extraBytes = 0)
      : nc_(nc), left_(left), top_(top) {
    rowFloats_ = (left + w + right) * nc;
    step_ = int(rowFloats_ * 4 + extraBytes);
    rows_ = top + h + bottom;
    bytes_.assign(size_t(step_) * size_t(rows_) + 96, 0);
    base_ =
        bytes_.data() + ((32 - reinterpret_cast<uintptr_t>(bytes_.data()) % 32) % 32) + byteOffset;
  }
  int step() const { return step_; }
  // The region's first pixel.
  const float* region() const {
    return reinterpret_cast<const float*>(base_ + size_t(step_) * size_t(top_)) + left_ * nc_;
  }
  float* region() { return const_cast<float*>(static_cast<const SourceImage*>(this)->region()); }
  int64_t step_floats() const { return step_ / 4; }
  // gen(): the next float, for every float of every row (margins included).
  template <class Gen>
  void fill(Gen&& gen) {
    for (int64_t y = 0; y < rows_; ++y) {
      float* r = reinterpret_cast<float*>(base_ + size_t(step_) * size_t(y));
      for (int64_t f = 0; f < rowFloats_; ++f) wr(r + f, gen());
    }
  }

 private:
  int nc_;
  int64_t left_, top_, rowFloats_, rows_;
  int step_;
  std::vector<uint8_t> bytes_;
  uint8_t* base_;
};

inline float random_float() {
  static std::uniform_real_distribution<float> d(-1.0f, 1.0f);
  return d(vxatest::rng());
}
// Small integers: every sum with dyadic taps is exact whatever its grouping.
inline float dyadic_float() {
  static std::uniform_int_distribution<int> d(-8, 8);
  return float(d(vxatest::rng()));
}
inline std::vector<float> random_kernel(int k, bool dyadic) {
  std::vector<float> v(static_cast<size_t>(k));
  std::uniform_int_distribution<int> q(-8, 8);
  for (float& x : v) x = dyadic ? float(q(vxatest::rng())) * 0.25f : random_float();
  return v;
}

constexpr uint32_t kUntouched = 0xA5A5A5A5u;

inline uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Compares the floats a filter wrote (row y, float f of w * nc) with the
// expected ones; AC4 alpha floats and everything outside must be untouched.
inline ::testing::AssertionResult same_region(const GuardedImage<float>& got,
                                              const std::vector<float>& want, int64_t floatsPerRow,
                                              int64_t h, bool ac4) {
  if (!got.guards_intact()) return got.guards_intact();
  for (int64_t y = 0; y < h; ++y)
    for (int64_t f = 0; f < floatsPerRow; ++f) {
      const float g = rd(got.row(int(y)) + f);
      if (ac4 && f % 4 == 3) {
        if (bits(g) != kUntouched)
          return ::testing::AssertionFailure() << "alpha written at row " << y << " float " << f;
        continue;
      }
      const float e = want[size_t(y * floatsPerRow + f)];
      if (!(g == e))
        return ::testing::AssertionFailure()
               << "row " << y << " float " << f << ": got " << g << " want " << e;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace vxatest::rowcol
