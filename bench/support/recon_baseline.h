// The reconstruction baseline the benchmarks compare with: the hybrid
// algorithm of the image-analysis literature (one raster and one anti-raster
// scan, then a FIFO of the pixels that can still propagate), one thread, and
// the natural-looking test image (a smooth random field as mask, a sparse
// marker).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

namespace vxabench {

struct Images {
  std::vector<Vxa8u> mask, marker;
};

// A smooth random field: white noise blurred at three scales and summed,
// stretched to 0..255.
inline Images natural(int kW, int kH) {
  std::mt19937 g(2024);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  std::vector<float> acc(size_t(kW) * kH, 0.f);
  for (int radius : {40, 12, 3}) {
    std::vector<float> a(acc.size()), b(acc.size());
    for (float& v : a) v = u(g);
    for (int pass = 0; pass < 3; ++pass) {  // three box blurs ~ a Gaussian
      for (int y = 0; y < kH; ++y) {         // horizontal
        float s = 0;
        const float* row = &a[size_t(y) * kW];
        float* out = &b[size_t(y) * kW];
        for (int x = -radius; x < kW; ++x) {
          if (x + radius < kW) s += row[x + radius];
          if (x - radius - 1 >= 0) s -= row[x - radius - 1];
          if (x >= 0) out[x] = s;
        }
      }
      for (int x = 0; x < kW; ++x) {  // vertical
        float s = 0;
        for (int y = -radius; y < kH; ++y) {
          if (y + radius < kH) s += b[size_t(y + radius) * kW + x];
          if (y - radius - 1 >= 0) s -= b[size_t(y - radius - 1) * kW + x];
          if (y >= 0) a[size_t(y) * kW + x] = s;
        }
      }
    }
    float lo = 1e30f, hi = -1e30f;
    for (float v : a) lo = std::min(lo, v), hi = std::max(hi, v);
    const float weight = radius == 40 ? 0.6f : radius == 12 ? 0.3f : 0.1f;
    for (size_t i = 0; i < a.size(); ++i) acc[i] += weight * (a[i] - lo) / (hi - lo);
  }
  Images im;
  im.mask.resize(acc.size());
  im.marker.assign(acc.size(), 0);
  for (size_t i = 0; i < acc.size(); ++i)
    im.mask[i] = Vxa8u(std::clamp(int(acc[i] * 255.f + 0.5f), 0, 255));
  std::uniform_int_distribution<size_t> at(0, acc.size() - 1);
  for (int i = 0; i < 2000; ++i) {  // about one pixel in a thousand
    const size_t p = at(g);
    im.marker[p] = im.mask[p];
  }
  return im;
}

// The hybrid baseline on a copy framed by one pixel of mask 0 (such pixels
// never change, so no neighbour test needs a bounds check).
template <class T>
class Hybrid {
 public:
  void run(const T* mask, T* marker, int w, int h, bool eight) {
    const int pw = w + 2;
    I_.assign(size_t(pw) * (h + 2), 0);
    J_.assign(I_.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t p = size_t(y + 1) * pw + x + 1;
        I_[p] = mask[size_t(y) * w + x];
        J_[p] = std::min(marker[size_t(y) * w + x], I_[p]);
      }
    const ptrdiff_t up = -pw;
    const ptrdiff_t fwd8[4] = {-1, up - 1, up, up + 1}, fwd4[2] = {-1, up};
    const ptrdiff_t* nf = eight ? fwd8 : fwd4;
    const int nn = eight ? 4 : 2;
    T* J = J_.data();
    const T* I = I_.data();
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x) {
        const size_t p = size_t(y) * pw + x;
        T v = J[p];
        for (int k = 0; k < nn; ++k) v = std::max(v, J[p + nf[k]]);
        J[p] = std::min(v, I[p]);
      }
    queue_.clear();
    for (int y = h; y >= 1; --y)
      for (int x = w; x >= 1; --x) {
        const size_t p = size_t(y) * pw + x;
        T v = J[p];
        for (int k = 0; k < nn; ++k) v = std::max(v, J[p - nf[k]]);
        v = std::min(v, I[p]);
        J[p] = v;
        for (int k = 0; k < nn; ++k) {
          const size_t q = p - nf[k];
          if (J[q] < v && J[q] < I[q]) {
            queue_.push_back(int32_t(p));
            break;
          }
        }
      }
    const ptrdiff_t all8[8] = {-1, 1, up - 1, up, up + 1, -up - 1, -up, -up + 1};
    const ptrdiff_t all4[4] = {-1, 1, up, -up};
    const ptrdiff_t* na = eight ? all8 : all4;
    const int na_n = eight ? 8 : 4;
    for (size_t head = 0; head < queue_.size(); ++head) {
      const size_t p = size_t(queue_[head]);
      const T v = J[p];
      for (int k = 0; k < na_n; ++k) {
        const size_t q = p + na[k];
        if (J[q] < v && I[q] != J[q]) {
          J[q] = std::min(v, I[q]);
          queue_.push_back(int32_t(q));
        }
      }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) marker[size_t(y) * w + x] = J[size_t(y + 1) * pw + x + 1];
  }

 private:
  std::vector<T> I_, J_;
  std::vector<int32_t> queue_;
};

}  // namespace vxabench
