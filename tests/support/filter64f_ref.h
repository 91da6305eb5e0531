// Double convolution test helpers: a source that holds exactly the border a
// kernel reaches (a heap block ending after its last readable element, so a
// sanitizer sees any read beyond it), data generators, and the reference,
// written from the convolution formula
//   dst(x, y) = sum over j < kh, i < kw of K[j * kw + i] * S(x + ax - i, y + ay - j)
// and summed in long double.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "vxakit/types.h"

namespace vxatest::f64 {

inline double get(const uint8_t* p) {
  double v;
  std::memcpy(&v, p, 8);
  return v;
}
inline void put(uint8_t* p, double v) { std::memcpy(p, &v, 8); }

// The readable source of a width x height region for a kw x kh kernel with
// the given anchor: (width + kw - 1) x (height + kh - 1) elements from the
// window origin of pixel (0, 0), rows `step` bytes apart, the origin `offset`
// bytes into a 64-byte aligned block.
class Source {
 public:
  Source(int width, int height, int kw, int kh, VxaiPoint anchor, int extraStep = 0, int offset = 0)
      : cols_(width + kw - 1), rows_(height + kh - 1), kw_(kw), kh_(kh), anchor_(anchor) {
    step_ = cols_ * 8 + extraStep;
    bytes_ = size_t(offset) + size_t(step_) * size_t(rows_ - 1) + size_t(cols_) * 8;
    void* p = nullptr;
    if (posix_memalign(&p, 64, bytes_) != 0) std::abort();
    mem_ = static_cast<uint8_t*>(p);
    std::memset(mem_, 0x7f, bytes_);
    origin_ = mem_ + offset;
  }
  ~Source() { std::free(mem_); }
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  int step() const { return step_; }
  // Element (c, r) of the readable rectangle (c, r from its top-left).
  uint8_t* at(int c, int r) { return origin_ + int64_t(r) * step_ + int64_t(c) * 8; }
  const uint8_t* at(int c, int r) const { return origin_ + int64_t(r) * step_ + int64_t(c) * 8; }
  // S(x, y) relative to the region's first pixel.
  double s(int64_t x, int64_t y) const {
    return get(at(int(x + kw_ - 1 - anchor_.x), int(y + kh_ - 1 - anchor_.y)));
  }
  void set_rect(int c, int r, double v) { put(at(c, r), v); }
  // The pointer the convolution takes: the region's first pixel.
  const Vxa64f* region() const {
    return reinterpret_cast<const Vxa64f*>(at(kw_ - 1 - anchor_.x, kh_ - 1 - anchor_.y));
  }
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  template <class Gen>
  void fill(Gen&& g) {
    for (int r = 0; r < rows_; ++r)
      for (int c = 0; c < cols_; ++c) put(at(c, r), g());
  }

 private:
  int cols_, rows_, kw_, kh_;
  VxaiPoint anchor_;
  int step_ = 0;
  size_t bytes_ = 0;
  uint8_t* mem_ = nullptr;
  uint8_t* origin_ = nullptr;
};

// Dyadic values with few significant bits: every product and partial sum of
// a convolution with a dyadic kernel is exact, so every summation order
// gives the same double.
inline double dyadic_pixel(std::mt19937& g) { return double(int(g() % 2049) - 1024) / 8.0; }
inline double dyadic_coef(std::mt19937& g) { return double(int(g() % 513) - 256) / 16.0; }
inline double real_value(std::mt19937& g) {
  return std::uniform_real_distribution<double>(-1.0, 1.0)(g);
}

struct RefPixel {
  long double sum;
  long double absSum;  // sum of |products|, for the rounding bound
};

inline RefPixel reference(const Source& src, const std::vector<double>& k, int kw, int kh,
                          VxaiPoint a, int x, int y) {
  RefPixel p{0.0L, 0.0L};
  for (int j = 0; j < kh; ++j)
    for (int i = 0; i < kw; ++i) {
      const long double prod = (long double)k[size_t(j) * kw + i] * src.s(int64_t(x) + a.x - i, int64_t(y) + a.y - j);
      p.sum += prod;
      p.absSum += std::fabs(prod);
    }
  return p;
}

}  // namespace vxatest::f64
