// Square and cross median kernels in tests: the members by type, layout and
// window, a framed source between inaccessible pages, a destination with
// guard bytes, and a brute-force reference that sorts each window.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "vxakit/median.h"

namespace vxatest::msq {

template <class T>
using Kernel = void (*)(const T*, int, T*, int, int, int);

// One kernel at the levels qa, qc, qd, qe (level ids 0, 2, 3, 4).
template <class T>
struct Member {
  std::string name;
  int channels;  // 1, 3, 4
  int radius;    // 1 for 3x3, 2 for 5x5
  bool cross;
  bool keepAlpha;  // C4R
  std::array<Kernel<T>, 4> at;
};
inline constexpr std::array<int, 4> kLevelIds{0, 2, 3, 4};

#define VXA_MSQ_MEMBER(NAME, K, R, CROSS, KEEP) \
  Member<T>{#NAME, K, R, CROSS, KEEP, {&qa_##NAME, &qc_##NAME, &qd_##NAME, &qe_##NAME}}
#define VXA_MSQ_TYPE(TS)                                                                   \
  {                                                                                        \
    VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C1R_3x3, 1, 1, false, false),                \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C3R_3x3, 3, 1, false, false),            \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C4R_3x3, 4, 1, false, true),             \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_BC4R_3x3, 4, 1, false, false),           \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C1R_5x5, 1, 2, false, false),            \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C3R_5x5, 3, 2, false, false),            \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_C4R_5x5, 4, 2, false, true),             \
        VXA_MSQ_MEMBER(ownvxaiFilterMedian_##TS##_BC4R_5x5, 4, 2, false, false),           \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C1R_3x3, 1, 1, true, false),        \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C3R_3x3, 3, 1, true, false),        \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C4R_3x3, 4, 1, true, true),         \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C1R_5x5, 1, 2, true, false),        \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C3R_5x5, 3, 2, true, false),        \
        VXA_MSQ_MEMBER(ownvxaiFilterMedianCross_##TS##_C4R_5x5, 4, 2, true, true),         \
  }

template <class T>
std::vector<Member<T>> members();
template <>
inline std::vector<Member<Vxa8u>> members<Vxa8u>() {
  using T = Vxa8u;
  return VXA_MSQ_TYPE(8u);
}
template <>
inline std::vector<Member<Vxa16s>> members<Vxa16s>() {
  using T = Vxa16s;
  return VXA_MSQ_TYPE(16s);
}
template <>
inline std::vector<Member<Vxa16u>> members<Vxa16u>() {
  using T = Vxa16u;
  auto m = std::vector<Member<T>>(VXA_MSQ_TYPE(16u));
  // The second name of the AVX-level three-channel 3x3 kernel.
  Member<T> prev = m[1];
  prev.name = "qe_ownvxaiFilterMedian_16u_C3R_3x3_prev";
  prev.at = {nullptr, nullptr, nullptr, &qe_ownvxaiFilterMedian_16u_C3R_3x3_prev};
  m.push_back(prev);
  return m;
}
#undef VXA_MSQ_TYPE
#undef VXA_MSQ_MEMBER

// A framed source of (width + 2r) x (height + 2r) pixels of k elements, rows
// `step` bytes apart (either sign), in pages of its own with inaccessible
// pages on both sides; the block of bytes from the lowest to the highest
// image byte either ends at the end of its last page or starts at the start
// of its first, shifted by `lead` bytes from there.
template <class T>
class FramedSource {
 public:
  FramedSource(int width, int height, int k, int r, int step, bool atEnd, int lead = 0)
      : cols_(width + 2 * r), rows_(height + 2 * r), k_(k), r_(r), step_(step) {
    const int64_t rowBytes = int64_t(cols_) * k * int64_t(sizeof(T));
    const int64_t absStep = step < 0 ? -int64_t(step) : step;
    span_ = absStep * (rows_ - 1) + rowBytes;
    page_ = sysconf(_SC_PAGESIZE);
    dataPages_ = (span_ + lead + page_ - 1) / page_;
    total_ = (dataPages_ + 2) * page_;
    base_ = static_cast<uint8_t*>(mmap(nullptr, size_t(total_), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap");
    mprotect(base_ + page_, size_t(dataPages_ * page_), PROT_READ | PROT_WRITE);
    uint8_t* lowest = atEnd ? base_ + page_ + dataPages_ * page_ - span_ - lead : base_ + page_ + lead;
    row0_ = step < 0 ? lowest + absStep * (rows_ - 1) : lowest;
  }
  ~FramedSource() { munmap(base_, size_t(total_)); }
  FramedSource(const FramedSource&) = delete;
  FramedSource& operator=(const FramedSource&) = delete;

  // Element c of framed pixel (x, y), 0 <= x < width + 2r.
  uint8_t* addr(int x, int y, int c) {
    return row0_ + int64_t(y) * step_ + (int64_t(x) * k_ + c) * int64_t(sizeof(T));
  }
  T get(int x, int y, int c) {
    T v;
    std::memcpy(&v, addr(x, y, c), sizeof(T));
    return v;
  }
  void set(int x, int y, int c, T v) { std::memcpy(addr(x, y, c), &v, sizeof(T)); }
  template <class Gen>
  void fill(Gen&& gen) {
    for (int y = 0; y < rows_; ++y)
      for (int x = 0; x < cols_; ++x)
        for (int c = 0; c < k_; ++c) set(x, y, c, gen(x, y, c));
  }
  // The centre of the first window.
  const T* centre() { return reinterpret_cast<const T*>(addr(r_, r_, 0)); }
  int step() const { return step_; }

 private:
  int cols_, rows_, k_, r_, step_;
  int64_t span_, page_, dataPages_, total_;
  uint8_t* base_ = nullptr;
  uint8_t* row0_ = nullptr;
};

// A destination of rows `step` bytes apart starting `offset` bytes into a
// guarded block; everything that is not a region element must keep its byte.
template <class T>
class GuardedDst {
 public:
  GuardedDst(int elems, int height, int step, int offset)
      : elems_(elems), height_(height), step_(step), offset_(offset + 64) {
    bytes_.resize(size_t(offset_) + size_t(step) * height + 64);
    std::mt19937 g(uint32_t(elems * 131 + height * 7 + offset));
    for (auto& b : bytes_) b = uint8_t(g());
    before_ = bytes_;
  }
  T* data() { return reinterpret_cast<T*>(bytes_.data() + offset_); }
  int step() const { return step_; }
  T get(int i, int y) const {
    T v;
    std::memcpy(&v, bytes_.data() + offset_ + size_t(step_) * y + size_t(i) * sizeof(T), sizeof(T));
    return v;
  }
  T before(int i, int y) const {
    T v;
    std::memcpy(&v, before_.data() + offset_ + size_t(step_) * y + size_t(i) * sizeof(T), sizeof(T));
    return v;
  }
  // Offset of the first byte outside the region that changed, or -1.
  int64_t outside_change() const {
    const size_t rowBytes = size_t(elems_) * sizeof(T);
    for (size_t i = 0; i < bytes_.size(); ++i) {
      bool inside = false;
      if (i >= size_t(offset_)) {
        const size_t rel = i - size_t(offset_);
        inside = rel / size_t(step_) < size_t(height_) && rel % size_t(step_) < rowBytes;
      }
      if (!inside && bytes_[i] != before_[i]) return int64_t(i) - offset_;
    }
    return -1;
  }
  void reset() { bytes_ = before_; }

 private:
  int elems_, height_, step_, offset_;
  std::vector<uint8_t> bytes_, before_;
};

// The expected destination: every element the median of its channel over
// the window (square or cross); C4R's fourth channel keeps what the
// destination held.
template <class T>
std::vector<T> reference(FramedSource<T>& src, const GuardedDst<T>& dst, int width, int height, const Member<T>& m) {
  const int k = m.channels, r = m.radius;
  std::vector<T> out(size_t(width) * k * height), win;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < k; ++c) {
        T v;
        if (m.keepAlpha && c == 3) {
          v = dst.before(x * k + c, y);
        } else {
          win.clear();
          for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
              if (!m.cross || dx == 0 || dy == 0) win.push_back(src.get(x + r + dx, y + r + dy, c));
          std::nth_element(win.begin(), win.begin() + win.size() / 2, win.end());
          v = win[win.size() / 2];
        }
        out[(size_t(y) * width + x) * k + c] = v;
      }
  return out;
}

}  // namespace vxatest::msq
