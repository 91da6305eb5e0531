// Integer-image row filters in the tests: the level members by type and
// layout, bordered sources at any byte offset (also flush against
// inaccessible pages), and the results each path is described to give.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/filter_rowint.h"

namespace vxatest::rowint {

constexpr int kCh[4] = {1, 3, 4, 4};        // C1 C3 C4 AC4
constexpr int kComputed[4] = {1, 3, 4, 3};  // AC4 leaves alpha alone
constexpr const char* kLayoutName[4] = {"C1", "C3", "C4", "AC4"};

// The four levels that have row filters: index 0 qa, 1 qc, 2 qd, 3 qe.
struct RowLevel {
  int id;  // as in support/levels.h
  const char* name;
};
constexpr RowLevel kLevels[4] = {{0, "qa"}, {2, "qc"}, {3, "qd"}, {4, "qe"}};

inline bool level_supported(int id) {
  for (const Level& l : supported_levels())
    if (l.id == id) return true;
  return false;
}

template <class T>
using EntryFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, const Vxa32f*, int, int);
template <class T>
using KernelFn = int (*)(const T*, int, T*, int, int, int, const Vxa32f*, int, Vxa32f*);

template <class T>
struct Members;
#define VXA_T_ROWINT_MEMBERS(T, t)                                                              \
  template <>                                                                                   \
  struct Members<T> {                                                                           \
    static constexpr const char* name = #t;                                                     \
    static EntryFn<T> entry(int lv, int lay) {                                                  \
      static const EntryFn<T> e[4][4] = {                                                       \
          {qa_vxaiFilterRow32f_##t##_C1R, qa_vxaiFilterRow32f_##t##_C3R,                        \
           qa_vxaiFilterRow32f_##t##_C4R, qa_vxaiFilterRow32f_##t##_AC4R},                      \
          {qc_vxaiFilterRow32f_##t##_C1R, qc_vxaiFilterRow32f_##t##_C3R,                        \
           qc_vxaiFilterRow32f_##t##_C4R, qc_vxaiFilterRow32f_##t##_AC4R},                      \
          {qd_vxaiFilterRow32f_##t##_C1R, qd_vxaiFilterRow32f_##t##_C3R,                        \
           qd_vxaiFilterRow32f_##t##_C4R, qd_vxaiFilterRow32f_##t##_AC4R},                      \
          {qe_vxaiFilterRow32f_##t##_C1R, qe_vxaiFilterRow32f_##t##_C3R,                        \
           qe_vxaiFilterRow32f_##t##_C4R, qe_vxaiFilterRow32f_##t##_AC4R}};                     \
      return e[lv][lay];                                                                        \
    }                                                                                           \
    static KernelFn<T> kernel(int lv, int lay) {                                                \
      static const KernelFn<T> k[3][4] = {                                                      \
          {qa_owniFilterRow32f_##t##_C1R, qa_owniFilterRow32f_##t##_C3R,                        \
           qa_owniFilterRow32f_##t##_C4R, qa_owniFilterRow32f_##t##_AC4R},                      \
          {qc_owniFilterRow32f_##t##_C1R, qc_owniFilterRow32f_##t##_C3R,                        \
           qc_owniFilterRow32f_##t##_C4R, qc_owniFilterRow32f_##t##_AC4R},                      \
          {qd_owniFilterRow32f_##t##_C1R, qd_owniFilterRow32f_##t##_C3R,                        \
           qd_owniFilterRow32f_##t##_C4R, qd_owniFilterRow32f_##t##_AC4R}};                     \
      return k[lv][lay];                                                                        \
    }                                                                                           \
  };
VXA_T_ROWINT_MEMBERS(Vxa8u, 8u)
VXA_T_ROWINT_MEMBERS(Vxa16u, 16u)
VXA_T_ROWINT_MEMBERS(Vxa16s, 16s)
#undef VXA_T_ROWINT_MEMBERS

template <class T>
inline T rd(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
inline void wr(void* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// `size` bytes between inaccessible pages, flush against the page after them
// (atEnd) or the page before them.
class PageBlock {
 public:
  PageBlock(size_t size, bool atEnd) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    body_ = (size + page - 1) / page * page;
    if (body_ == 0) body_ = page;
    len_ = body_ + 2 * page;
    void* m = mmap(nullptr, len_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    base_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
    if (!base_) return;
    mprotect(base_, page, PROT_NONE);
    mprotect(base_ + page + body_, page, PROT_NONE);
    data_ = atEnd ? base_ + page + body_ - size : base_ + page;
  }
  ~PageBlock() {
    if (base_) munmap(base_, len_);
  }
  PageBlock(const PageBlock&) = delete;
  PageBlock& operator=(const PageBlock&) = delete;
  uint8_t* data() const { return data_; }
  bool ok() const { return base_ != nullptr; }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t len_ = 0, body_ = 0;
};

// A source of w x h pixels of ch samples with `left` and `right` pixels of
// margin on every row, rows `extra` bytes longer than the span, the region's
// row 0 margin starting `offset` bytes past a 64-byte boundary. With `paged`
// 1 the whole image ends flush against an inaccessible page, with 2 it starts
// right after one.
template <class T>
class Source {
 public:
  Source(int w, int h, int ch, int left, int right, int offset = 0, int extra = 0,
         int paged = 0)
      : w_(w), h_(h), ch_(ch), left_(left), right_(right) {
    span_ = int64_t(left + w + right) * ch * int64_t(sizeof(T));
    step_ = int(span_ + extra);
    const size_t total = size_t(step_) * size_t(h - 1) + size_t(span_);
    if (paged) {
      page_ = std::make_unique<PageBlock>(total, paged == 1);
      base_ = page_->data();
    } else {
      bytes_.assign(total + 128, 0x5A);
      base_ = bytes_.data() + (64 - reinterpret_cast<uintptr_t>(bytes_.data()) % 64) % 64 + offset;
    }
  }
  int step() const { return step_; }
  int64_t span() const { return span_; }
  uint8_t* row_bytes(int y) const { return base_ + size_t(step_) * size_t(y); }
  // Sample c of pixel x of row y, x counted from the region's first pixel
  // (negative into the left margin).
  uint8_t* at(int64_t x, int y, int c) const {
    return row_bytes(y) + ((x + left_) * ch_ + c) * int64_t(sizeof(T));
  }
  T get(int64_t x, int y, int c) const { return rd<T>(at(x, y, c)); }
  const T* region() const { return reinterpret_cast<const T*>(at(0, 0, 0)); }
  template <class Gen>
  void fill(Gen&& gen) {
    for (int y = 0; y < h_; ++y)
      for (int64_t x = -left_; x < w_ + right_; ++x)
        for (int c = 0; c < ch_; ++c) wr<T>(at(x, y, c), gen(x, y, c));
  }

 private:
  int w_, h_, ch_, left_, right_;
  int64_t span_ = 0;
  int step_ = 0;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<PageBlock> page_;
  uint8_t* base_ = nullptr;
};

template <class T>
constexpr double kMin = double(std::numeric_limits<T>::min());
template <class T>
constexpr double kMax = double(std::numeric_limits<T>::max());

// Rounding rules: halves to even (direct paths, buffered kernels in the
// default mode), halves away from zero (AVX drivers); saturated. NaN gives 0.
template <class T>
inline T round_even(double v) {
  if (std::isnan(v)) return T(0);
  const double r = std::nearbyint(v);
  return T(std::clamp(r, kMin<T>, kMax<T>));
}
template <class T>
inline T round_away(double v) {
  const double r = std::round(v);
  return T(std::clamp(r, kMin<T>, kMax<T>));
}

// The orders of addition of the direct paths.
enum class Order { Seq, Lane4u4, Lane4u8, Lane4u16, EightTap, Lane8u8, Lane8u16, SixteenTap, Aligned };

// Lane sums: `lanes` lanes (4 or 8) in `sets` sets (1 or 2) over whole
// blocks of `unit` taps, the lanes combined pairwise, the rest added after.
inline float lane_sum(const std::vector<float>& q, int lanes, int sets, int unit, int from = 0,
                      float start = 0.0f) {
  const int n = int(q.size());
  const int m = (n - from) / unit * unit;
  std::vector<float> L(size_t(lanes * sets), 0.0f);
  L[0] = start;
  for (int j = 0; j < m; ++j) {
    const int set = (j / lanes) % sets;
    L[size_t(set * lanes + j % lanes)] += q[size_t(from + j)];
  }
  std::vector<float> c(static_cast<size_t>(lanes));
  for (int l = 0; l < lanes; ++l) {
    c[size_t(l)] = L[size_t(l)];
    if (sets == 2) c[size_t(l)] = L[size_t(l)] + L[size_t(lanes + l)];
  }
  float s = lanes == 4 ? (c[0] + c[1]) + (c[2] + c[3])
                       : ((c[0] + c[4]) + (c[1] + c[5])) + ((c[2] + c[6]) + (c[3] + c[7]));
  for (int j = from + m; j < n; ++j) s += q[size_t(j)];
  return s;
}

inline float seq_sum(const std::vector<float>& q, int upto) {
  float s = 0.0f;
  for (int j = 0; j < upto; ++j) s += q[size_t(j)];
  return s;
}

// `addr4`: byte address of the sample the group's fourth output reads for tap 0.
inline float ordered(const std::vector<float>& q, Order o, uintptr_t addr4 = 0) {
  const int n = int(q.size());
  auto unit_or_seq = [&](int unit, int lanes, int sets) {
    return n < unit ? seq_sum(q, n) : lane_sum(q, lanes, sets, unit);
  };
  switch (o) {
    case Order::Seq: return seq_sum(q, n);
    case Order::Lane4u4: return unit_or_seq(4, 4, 1);
    case Order::Lane4u8: return unit_or_seq(8, 4, 1);
    case Order::Lane4u16: return unit_or_seq(16, 4, 1);
    case Order::EightTap: return unit_or_seq(8, 4, 2);
    case Order::Lane8u8: return unit_or_seq(8, 8, 1);
    case Order::Lane8u16: return unit_or_seq(16, 8, 1);
    case Order::SixteenTap: return unit_or_seq(16, 8, 2);
    case Order::Aligned: {
      const int a = int(addr4 % 64);
      if (a % 2) return seq_sum(q, n);
      const int P = a == 0 ? 0 : (64 - a) / 2;
      if (n < P + 16) return seq_sum(q, n);
      std::vector<float> rest(q.begin(), q.end());
      return lane_sum(rest, 4, 1, 16, P, seq_sum(q, P));
    }
  }
  return 0.0f;
}

// Direct-path orders by level index (0 qa, 1 qc, 2 qd, 3 qe), type and layout.
inline Order group_order(int lv, bool is8u) {
  if (lv == 3) return is8u ? Order::Lane8u16 : Order::Lane4u8;
  if (is8u) return Order::Lane4u4;
  return lv == 0 ? Order::Lane4u16 : Order::Aligned;
}
inline Order single_order(int lv, bool is8u, int layout) {
  if (lv == 3) return layout == 0 ? (is8u ? Order::SixteenTap : Order::EightTap) : Order::Lane8u8;
  if (layout == 0) return Order::EightTap;
  return lv == 2 ? Order::Lane4u4 : Order::Seq;
}

// Sum of a buffered-kernel output: table order, except the four-channel
// departures (upper: the upper accumulator of a group).
template <class T>
inline float kernel_sum(const std::vector<float>& q, int lv, int ch, bool inGroup, bool upper) {
  const int k = int(q.size());
  if (!inGroup || ch != 4) return seq_sum(q, k);
  if (sizeof(T) == 2) {
    if (k == 3 && !upper) return (q[0] + q[2]) + q[1];
    return seq_sum(q, k);
  }
  if (!upper || k % 4 != 3) return seq_sum(q, k);
  const float f = q[size_t(k - 3)], s = q[size_t(k - 2)], t = q[size_t(k - 1)];
  float acc = seq_sum(q, k - 3);
  if (lv == 0) return ((acc + f) + t) + s;           // qa, 3 taps included
  if (k >= 7) return ((acc + t) + f) + s;            // qd, qc
  return seq_sum(q, k);
}

}  // namespace vxatest::rowint
