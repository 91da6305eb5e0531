// Median test support: sources that hold exactly the window area (a heap
// block ending at the last byte any window touches), a brute-force sort
// reference for the integer types, an independent reference of the float
// selection orders, and the level members by type.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "vxakit/median.h"

namespace vxatest {

template <class T>
using MedianFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, VxaiSize, VxaiPoint);

// The public function and the level bodies of one type, with their prefixes.
template <class T>
struct MedianMembers {
  MedianFn<T> pub;
  std::array<MedianFn<T>, 4> members;
  std::array<int, 4> levelIds;
};

template <class T>
MedianMembers<T> median_members();
template <>
inline MedianMembers<Vxa8u> median_members<Vxa8u>() {
  return {&vxaiFilterMedian_8u_C1R,
          {&qa_vxaiFilterMedian_8u_C1R, &qc_vxaiFilterMedian_8u_C1R, &qd_vxaiFilterMedian_8u_C1R,
           &qe_vxaiFilterMedian_8u_C1R},
          {0, 2, 3, 4}};
}
template <>
inline MedianMembers<Vxa16s> median_members<Vxa16s>() {
  return {&vxaiFilterMedian_16s_C1R,
          {&qa_vxaiFilterMedian_16s_C1R, &qc_vxaiFilterMedian_16s_C1R, &qd_vxaiFilterMedian_16s_C1R,
           &qe_vxaiFilterMedian_16s_C1R},
          {0, 2, 3, 4}};
}
template <>
inline MedianMembers<Vxa16u> median_members<Vxa16u>() {
  return {&vxaiFilterMedian_16u_C1R,
          {&qa_vxaiFilterMedian_16u_C1R, &qc_vxaiFilterMedian_16u_C1R, &qd_vxaiFilterMedian_16u_C1R,
           &qe_vxaiFilterMedian_16u_C1R},
          {0, 2, 3, 4}};
}
template <>
inline MedianMembers<Vxa32f> median_members<Vxa32f>() {
  return {&vxaiFilterMedian_32f_C1R,
          {&qa_vxaiFilterMedian_32f_C1R, &qb_vxaiFilterMedian_32f_C1R, &qd_vxaiFilterMedian_32f_C1R,
           &qe_vxaiFilterMedian_32f_C1R},
          {0, 1, 3, 4}};
}

// A source image of `cols` x `rows` pixels, `step` bytes apart, whose block
// ends right after the last pixel of the last row (a sanitizer sees a read
// beyond it) and starts `lead` bytes into its allocation.
template <class T>
class WindowSource {
 public:
  WindowSource(int cols, int rows, int step, int lead = 0) : cols_(cols), rows_(rows), step_(step), lead_(lead) {
    bytes_.resize(size_t(lead) + size_t(step) * size_t(rows - 1) + size_t(cols) * sizeof(T));
  }
  uint8_t* row_bytes(int y) { return bytes_.data() + lead_ + size_t(step_) * y; }
  const uint8_t* row_bytes(int y) const { return bytes_.data() + lead_ + size_t(step_) * y; }
  T get(int x, int y) const {
    T v;
    std::memcpy(&v, row_bytes(y) + size_t(x) * sizeof(T), sizeof(T));
    return v;
  }
  void set(int x, int y, T v) { std::memcpy(row_bytes(y) + size_t(x) * sizeof(T), &v, sizeof(T)); }
  // Pointer to pixel (x, y).
  const T* at(int x, int y) const { return reinterpret_cast<const T*>(row_bytes(y) + size_t(x) * sizeof(T)); }
  template <class Gen>
  void fill(Gen&& gen) {
    for (int y = 0; y < rows_; ++y)
      for (int x = 0; x < cols_; ++x) set(x, y, gen());
  }
  int step() const { return step_; }
  int cols() const { return cols_; }
  int rows() const { return rows_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  int cols_, rows_, step_, lead_;
  std::vector<uint8_t> bytes_;
};

// The median by sorting each window: destination (x, y) from the pixels
// get(x + i, y + j) of the window corner image, 0 <= i < mw, 0 <= j < mh.
template <class T, class Get>
std::vector<T> sort_median_by(Get&& get, int width, int height, VxaiSize mask) {
  std::vector<T> out(size_t(width) * height), win(size_t(mask.width) * mask.height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t k = 0;
      for (int j = 0; j < mask.height; ++j)
        for (int i = 0; i < mask.width; ++i) win[k++] = get(x + i, y + j);
      std::nth_element(win.begin(), win.begin() + win.size() / 2, win.end());
      out[size_t(y) * width + x] = win[win.size() / 2];
    }
  return out;
}
template <class T>
std::vector<T> sort_median(const WindowSource<T>& src, int width, int height, VxaiSize mask) {
  return sort_median_by<T>([&](int x, int y) { return src.get(x, y); }, width, height, mask);
}

// ---- float selection orders, written from the comparison rule -----------
// sel_max(a, b): a when a > b else b; sel_min(a, b): a when a < b else b.
inline float sel_max(float a, float b) { return a > b ? a : b; }
inline float sel_min(float a, float b) { return a < b ? a : b; }

// The largest of w[0..n-1] to the end (first two: a tie picks index 1).
inline void ref_max_step(float* w, int n) {
  int best = 1;
  if (w[0] > w[1]) best = 0;
  for (int j = 2; j < n - 1; ++j) best = w[j] > w[best] ? j : best;
  if (w[best] > w[n - 1]) std::swap(w[best], w[n - 1]);
}
inline void ref_min_step(float* w, int n) {
  int best = 1;
  if (w[1] > w[0]) best = 0;
  for (int j = 2; j < n - 1; ++j) best = w[best] > w[j] ? j : best;
  if (w[n - 1] > w[best]) std::swap(w[best], w[n - 1]);
}
inline void ref_sort5(float* w) {
  for (int n = 5; n >= 2; --n) ref_max_step(w, n);
}
inline float ref_median3(float a, float b, float c) {
  float t[3] = {a, b, c};
  ref_max_step(t, 3);
  return sel_max(t[0], t[1]);
}
inline float ref_median5(const float* v) {
  float t[5] = {v[0], v[1], v[2], v[3], v[4]};
  ref_sort5(t);
  return t[2];
}
// 3x3 from three sorted columns s[k] = {lo, mid, hi} in their ring slots.
inline float ref_square3(const float (&s)[3][3]) {
  const float maxLo = sel_max(s[2][0], sel_max(s[0][0], s[1][0]));
  const float minHi = sel_min(s[2][2], sel_min(s[0][2], s[1][2]));
  const float med = sel_max(sel_min(s[1][1], s[0][1]), sel_min(s[2][1], sel_max(s[0][1], s[1][1])));
  return sel_max(sel_min(med, maxLo), sel_min(minHi, sel_max(maxLo, med)));
}
// 5x5 from five sorted columns in their ring slots.
inline float ref_square5(const float (&s)[5][5]) {
  float p[5][5] = {};
  float w[5];
  auto load = [&](int lvl) {
    for (int k = 0; k < 5; ++k) w[k] = s[k][lvl];
  };
  load(0);
  ref_max_step(w, 5);
  p[0][4] = w[4];
  p[0][3] = sel_max(w[3], sel_max(w[2], sel_max(w[0], w[1])));
  load(1);
  ref_max_step(w, 5);
  p[1][4] = w[4];
  ref_max_step(w, 4);
  p[1][3] = w[3];
  p[1][2] = sel_max(w[2], sel_max(w[0], w[1]));
  load(2);
  ref_min_step(w, 5);
  ref_min_step(w, 4);
  p[2][1] = w[3];
  ref_min_step(w, 3);
  p[2][2] = w[2];
  p[2][3] = sel_min(w[0], w[1]);
  load(3);
  ref_min_step(w, 5);
  p[3][0] = w[4];
  ref_min_step(w, 4);
  p[3][1] = w[3];
  p[3][2] = sel_min(w[2], sel_min(w[0], w[1]));
  load(4);
  ref_min_step(w, 5);
  p[4][0] = w[4];
  p[4][1] = sel_min(w[3], sel_min(w[2], sel_min(w[0], w[1])));
  float d[5] = {p[0][4], p[1][3], p[2][2], p[3][1], p[4][0]};
  ref_max_step(d, 5);
  ref_max_step(d, 4);
  const float dm = sel_max(d[2], sel_max(d[0], d[1]));
  const float lo = sel_max(p[3][0], sel_max(p[2][1], sel_max(p[0][3], p[1][2])));
  const float hi = sel_min(p[4][1], sel_min(p[3][2], sel_min(p[1][4], p[2][3])));
  const float a = sel_max(lo, dm), b = sel_min(dm, lo);
  return a > hi ? sel_max(hi, b) : a;
}

// The float median of the public function for any mask, on a window corner
// image, by the route its shape takes (with `sortAll` the exchange sort of
// the general routine for every shape).
template <class Get>
std::vector<float> float_median_ref_by(Get&& get, int width, int height, VxaiSize mask, bool sortAll = false) {
  struct {
    Get& g;
    float get(int x, int y) const { return g(x, y); }
  } src{get};
  std::vector<float> out(size_t(width) * height);
  const int mw = mask.width, mh = mask.height;
  const bool fixed = (mw == 3 && (mh == 3 || mh == 1)) || (mw == 5 && (mh == 5 || mh == 1)) ||
                     (mw == 1 && (mh == 3 || mh == 5));
  const bool general = sortAll || !fixed;
  for (int y = 0; y < height; ++y) {
    // Ring slots are assigned in the order the columns enter.
    float ring3[3][3], ring5[5][5];
    for (int x = 0; x < width; ++x) {
      const int cx = x + mw / 2, cy = y + mh / 2;  // centre of the window
      float v = 0;
      if (general) {
        std::vector<float> win;
        for (int j = 0; j < mh; ++j)
          for (int i = 0; i < mw; ++i) win.push_back(src.get(x + i, y + j));
        for (size_t i = 0; i < win.size(); ++i)
          for (size_t k = i + 1; k < win.size(); ++k)
            if (win[i] > win[k]) std::swap(win[i], win[k]);
        v = win[win.size() / 2];
      } else if (mw == 3 && mh == 3) {
        if (x == 0)
          for (int k = 0; k < 2; ++k) {
            float c[3] = {src.get(cx - 1 + k, cy - 1), src.get(cx - 1 + k, cy), src.get(cx - 1 + k, cy + 1)};
            ref_max_step(c, 3);
            ref_max_step(c, 2);
            std::copy(c, c + 3, ring3[k]);
          }
        const int slot = (x + 2) % 3;
        float c[3] = {src.get(cx + 1, cy - 1), src.get(cx + 1, cy), src.get(cx + 1, cy + 1)};
        ref_max_step(c, 3);
        ref_max_step(c, 2);
        std::copy(c, c + 3, ring3[slot]);
        v = ref_square3(ring3);
      } else if (mw == 5 && mh == 5) {
        if (x == 0)
          for (int k = 0; k < 4; ++k) {
            for (int i = 0; i < 5; ++i) ring5[k][i] = src.get(cx - 2 + k, cy - 2 + i);
            ref_sort5(ring5[k]);
          }
        const int slot = (x + 4) % 5;
        for (int i = 0; i < 5; ++i) ring5[slot][i] = src.get(cx + 2, cy - 2 + i);
        ref_sort5(ring5[slot]);
        v = ref_square5(ring5);
      } else if ((mw == 3 && mh == 1) || (mw == 1 && mh == 3)) {
        const int dx = mw == 3, dy = mh == 3;
        v = ref_median3(src.get(cx - dx, cy - dy), src.get(cx, cy), src.get(cx + dx, cy + dy));
      } else if ((mw == 5 && mh == 1) || (mw == 1 && mh == 5)) {
        const int dx = mw == 5, dy = mh == 5;
        float t[5];
        for (int k = -2; k <= 2; ++k) t[k + 2] = src.get(cx + k * dx, cy + k * dy);
        v = ref_median5(t);
      }
      out[size_t(y) * width + x] = v;
    }
  }
  return out;
}
inline std::vector<float> float_median_ref(const WindowSource<float>& src, int width, int height, VxaiSize mask) {
  return float_median_ref_by([&](int x, int y) { return src.get(x, y); }, width, height, mask);
}

inline uint32_t float_bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// Sets the library thread count for one scope.
struct MedianThreads {
  int saved = 1;
  explicit MedianThreads(int n) {
    vxaGetNumThreads(&saved);
    vxaSetNumThreads(n);
  }
  ~MedianThreads() { vxaSetNumThreads(saved); }
};

}  // namespace vxatest
