// Line median test support: the level members of every line kernel, entry
// and router by type, a per-element reference median of 3 or 5 taps, value
// pickers that favour ties and the extremes of each type, and rows held
// between inaccessible pages.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "vxakit/median.h"

namespace vxatest::mline {

// The line members exist at qa, qc, qd and qe.
inline constexpr std::array<int, 4> kLineLevelIds{0, 2, 3, 4};
#define VXA_LINE_MEMBERS(name) {&qa_##name, &qc_##name, &qd_##name, &qe_##name}

template <class T>
using KernelFn = void (*)(const T*, int, T*, int, int, int);
template <class T>
using EntryFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, int);
template <class T>
using VRouterFn = VxaStatus (*)(const T*, int, T*, int, int, int, int);

template <class T>
struct Kernel {
  std::string name;
  bool vertical;
  int taps;  // 3 or 5
  int ch;    // elements per pixel
  bool keepFourth;
  std::array<KernelFn<T>, 4> members;
};

template <class T>
struct Entries {
  std::array<EntryFn<T>, 4> horiz, vert, horizRouter;
  std::array<VRouterFn<T>, 4> vertRouter;
};

#define VXA_LINE_TYPE_TABLES(T, CT)                                                                  \
  inline std::vector<Kernel<CT>> kernels_of(CT) {                                                    \
    return {                                                                                         \
        {"Horiz_" #T "_C1R_3x1", false, 3, 1, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C1R_3x1)},   \
        {"Horiz_" #T "_C3R_3x1", false, 3, 3, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C3R_3x1)},   \
        {"Horiz_" #T "_C4R_3x1", false, 3, 4, true, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C4R_3x1)},    \
        {"Horiz_" #T "_BC4R_3x1", false, 3, 4, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_BC4R_3x1)}, \
        {"Horiz_" #T "_C1R_5x1", false, 5, 1, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C1R_5x1)},   \
        {"Horiz_" #T "_C3R_5x1", false, 5, 3, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C3R_5x1)},   \
        {"Horiz_" #T "_C4R_5x1", false, 5, 4, true, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C4R_5x1)},    \
        {"Horiz_" #T "_BC4R_5x1", false, 5, 4, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_BC4R_5x1)}, \
        {"Vert_" #T "_1x3", true, 3, 1, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianVert_##T##_1x3)},              \
        {"Vert_" #T "_1x5", true, 5, 1, false, VXA_LINE_MEMBERS(ownvxaiFilterMedianVert_##T##_1x5)},              \
        {"Vert_" #T "_C4R_1x3", true, 3, 4, true, VXA_LINE_MEMBERS(ownvxaiFilterMedianVert_##T##_C4R_1x3)},       \
        {"Vert_" #T "_C4R_1x5", true, 5, 4, true, VXA_LINE_MEMBERS(ownvxaiFilterMedianVert_##T##_C4R_1x5)},       \
    };                                                                                               \
  }                                                                                                  \
  inline Entries<CT> entries_of(CT) {                                                                \
    return {VXA_LINE_MEMBERS(vxaiFilterMedianHoriz_##T##_C1R), VXA_LINE_MEMBERS(vxaiFilterMedianVert_##T##_C1R), \
            VXA_LINE_MEMBERS(ownvxaiFilterMedianHoriz_##T##_C1R), VXA_LINE_MEMBERS(ownvxaiFilterMedianVert_##T)}; \
  }
VXA_LINE_TYPE_TABLES(8u, Vxa8u)
VXA_LINE_TYPE_TABLES(16s, Vxa16s)
VXA_LINE_TYPE_TABLES(16u, Vxa16u)
#undef VXA_LINE_TYPE_TABLES

template <class T>
std::vector<Kernel<T>> kernels() {
  return kernels_of(T{});
}
template <class T>
Entries<T> entries() {
  return entries_of(T{});
}

template <class T>
T ld(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
void st(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// The median of n values (n odd) by sorting them in the type's own order.
template <class T>
T median_of(T* v, int n) {
  std::sort(v, v + n);
  return v[n / 2];
}

// Writes the expected results of kernel k into `dst` (bytes of the
// destination buffer, the region starting at dst): element e of pixel x of
// row y from the source element at centre + (x * ch + e) elements, its taps
// one pixel (horizontal) or one source row (vertical) apart. Channel 4 of a
// keepFourth kernel is left as the buffer holds it.
template <class T>
void expect_line(const Kernel<T>& k, const uint8_t* centre, int64_t srcStep, uint8_t* dst, int64_t dstStep,
                 int width, int height) {
  const int r = k.taps / 2, filtered = k.keepFourth ? 3 : k.ch;
  const int64_t es = sizeof(T);
  T win[5];
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int e = 0; e < filtered; ++e) {
        const uint8_t* p = centre + y * srcStep + (int64_t(x) * k.ch + e) * es;
        const int64_t tap = k.vertical ? srcStep : k.ch * es;
        for (int t = -r; t <= r; ++t) win[t + r] = ld<T>(p + t * tap);
        st<T>(dst + y * dstStep + (int64_t(x) * k.ch + e) * es, median_of(win, k.taps));
      }
}

// Values that make ties common and reach both ends of the type (and, for
// 16u, both sides of 0x8000, where a signed order would differ).
template <class T>
T pick(std::mt19937& g) {
  const uint32_t u = g();
  switch (u & 7) {
    case 0: {
      const T s[] = {std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), T(0), T(1), T(-1),
                     T(std::is_signed_v<T> ? 0 : 0x7F), T(sizeof(T) == 2 ? 0x7FFF : 0x80),
                     T(sizeof(T) == 2 ? 0x8000 : 0x81)};
      return s[(u >> 3) % 8];
    }
    case 1:
    case 2: return T(int((u >> 3) % 4) + 100);
    default: return T(u >> 8);
  }
}

// `rows` rows of exactly rowBytes accessible bytes each, every row between
// inaccessible pages: placed at the start of its pages (endAtPage false) or
// ending at the last byte before the next inaccessible page (true).
class PagedRows {
 public:
  PagedRows(int rows, int64_t rowBytes, bool endAtPage) : rows_(rows) {
    page_ = sysconf(_SC_PAGESIZE);
    dataPages_ = (rowBytes + page_ - 1) / page_;
    if (dataPages_ == 0) dataPages_ = 1;
    stride_ = (dataPages_ + 1) * page_;
    total_ = page_ + stride_ * rows;
    base_ = static_cast<uint8_t*>(mmap(nullptr, size_t(total_), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap");
    for (int y = 0; y < rows; ++y)
      if (mprotect(base_ + page_ + stride_ * y, size_t(dataPages_ * page_), PROT_READ | PROT_WRITE) != 0)
        throw std::runtime_error("mprotect");
    lead_ = endAtPage ? dataPages_ * page_ - rowBytes : 0;
  }
  ~PagedRows() { munmap(base_, size_t(total_)); }
  PagedRows(const PagedRows&) = delete;
  PagedRows& operator=(const PagedRows&) = delete;
  uint8_t* row(int y) { return base_ + page_ + stride_ * y + lead_; }
  int step() const { return int(stride_); }
  int rows() const { return rows_; }

 private:
  int rows_;
  int64_t page_, dataPages_, stride_, total_, lead_ = 0;
  uint8_t* base_ = nullptr;
};

}  // namespace vxatest::mline
