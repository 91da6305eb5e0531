// Images and vectors with guard bytes around and between rows, so that a
// write outside the described region is caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace vxatest {

constexpr uint8_t kGuardByte = 0xA5;

// A width x height image of T whose rows are `step` bytes apart (at least the
// row length), with `guard` bytes before the first row and after the last.
// Padding and guards hold kGuardByte; the region starts `offset` bytes into
// the first row so unaligned starts can be tested.
template <class T>
class GuardedImage {
 public:
  GuardedImage(int width, int height, int extraStepBytes = 0, int offset = 0, int guard = 64)
      : width_(width), height_(height), guard_(guard), offset_(offset) {
    step_ = width * int(sizeof(T)) + extraStepBytes;
    if (step_ <= 0) step_ = int(sizeof(T));
    const size_t total = size_t(guard) * 2 + size_t(offset) + size_t(step_) * size_t(height > 0 ? height : 1);
    bytes_.assign(total + 64, kGuardByte);
  }

  T* data() { return reinterpret_cast<T*>(base()); }
  const T* data() const { return reinterpret_cast<const T*>(base()); }
  int step() const { return step_; }
  int width() const { return width_; }
  int height() const { return height_; }
  T* row(int y) { return reinterpret_cast<T*>(base() + size_t(step_) * y); }
  const T* row(int y) const { return reinterpret_cast<const T*>(base() + size_t(step_) * y); }
  T& at(int x, int y) { return row(y)[x]; }
  const T& at(int x, int y) const { return row(y)[x]; }

  template <class Gen>
  void fill(Gen&& gen) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) at(x, y) = gen(x, y);
  }

  // True when every byte outside the region still holds the guard pattern.
  ::testing::AssertionResult guards_intact() const {
    const uint8_t* b = bytes_.data();
    const size_t start = size_t(guard_) + size_t(offset_);
    const size_t rowBytes = size_t(width_) * sizeof(T);
    for (size_t i = 0; i < bytes_.size(); ++i) {
      bool inside = false;
      if (i >= start && height_ > 0) {
        const size_t rel = i - start;
        const size_t y = rel / size_t(step_);
        inside = y < size_t(height_) && rel % size_t(step_) < rowBytes;
      }
      if (!inside && b[i] != kGuardByte)
        return ::testing::AssertionFailure() << "byte " << (ptrdiff_t(i) - ptrdiff_t(start))
                                             << " relative to the region start was written";
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<uint8_t> snapshot() const { return bytes_; }
  bool unchanged_since(const std::vector<uint8_t>& s) const { return s == bytes_; }

 private:
  uint8_t* base() { return bytes_.data() + guard_ + offset_; }
  const uint8_t* base() const { return bytes_.data() + guard_ + offset_; }

  int width_, height_, step_, guard_, offset_;
  std::vector<uint8_t> bytes_;
};

inline std::mt19937& rng() {
  static std::mt19937 gen(12345);
  return gen;
}

}  // namespace vxatest
