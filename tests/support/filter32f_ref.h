// Float 2D convolution tests: the members by layout and level, a source area
// between inaccessible pages, kernels at any address, and the references
// (a double-precision sum with its error bound, and the single-precision sum
// in the order every path but the AVX 3- and 5-column blocks uses).
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/teams.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace f32ftest {

enum Lay { C1 = 0, C3 = 1, C4 = 2, AC4 = 3 };
inline constexpr Lay kLays[] = {C1, C3, C4, AC4};
inline constexpr int channels(Lay l) { return l == C1 ? 1 : l == C3 ? 3 : 4; }
inline constexpr int pixel_bytes(Lay l) { return 4 * channels(l); }
inline const char* lay_name(Lay l) {
  static const char* n[] = {"C1R", "C3R", "C4R", "AC4R"};
  return n[l];
}
// Output floats of a pixel that the layout writes.
inline constexpr bool written(Lay l, int ch) { return !(l == AC4 && ch == 3); }

using FrontFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, const Vxa32f*, VxaiSize,
                              VxaiPoint);
using BandFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, int, int, int,
                       Vxa32f*);
using BufFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, int, Vxa32f*);

struct Members {
  std::array<FrontFn, 5> front;  // by level id, null where the level has none
  std::array<BandFn, 5> band;
  std::array<BufFn, 5> buf;
};

#define F32F_MEMBERS(S, E4)                                                                      \
  Members {                                                                                      \
    {&qa_vxaiFilter_32f_##S, nullptr, &qc_vxaiFilter_32f_##S, &qd_vxaiFilter_32f_##S,            \
     E4(vxaiFilter_32f_##S)},                                                                     \
        {&qa_ownFilterBand_32f_##S, nullptr, &qc_ownFilterBand_32f_##S, &qd_ownFilterBand_32f_##S, \
         E4(ownFilterBand_32f_##S)},                                                              \
        {&qa_owniFilter_32f_##S, nullptr, &qc_owniFilter_32f_##S, &qd_owniFilter_32f_##S,         \
         &qe_owniFilter_32f_##S},                                                                 \
  }
#define F32F_QE(name) &qe_##name
inline const Members& members(Lay l) {
  static const std::array<Members, 4> m = {F32F_MEMBERS(C1R, F32F_QE), F32F_MEMBERS(C3R, F32F_QE),
                                           F32F_MEMBERS(C4R, F32F_QE), F32F_MEMBERS(AC4R, F32F_QE)};
  return m[l];
}
#undef F32F_MEMBERS
#undef F32F_QE

// Level ids this processor runs, of the levels with this family.
inline std::vector<int> family_levels() {
  std::vector<int> out;
  for (const auto& l : vxatest::supported_levels())
    if (l.id != 1) out.push_back(l.id);
  return out;
}
inline const char* prefix(int id) { return vxatest::all_levels()[id].prefix; }

inline int64_t pitch(int step) { return int64_t(step) & ~int64_t(3); }

inline float ldf(const void* p) {
  float v;
  std::memcpy(&v, p, 4);
  return v;
}
inline void stf(void* p, float v) { std::memcpy(p, &v, 4); }
inline uint32_t bits(float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  return u;
}

struct Geometry {
  Lay lay;
  int W, H, kw, kh, ax, ay;
  int c0() const { return ax - kw + 1; }  // first source column read, from the ROI
  int r0() const { return ay - kh + 1; }  // first source row read
};

// The source area the window covers (W + kw - 1 pixels by H + kh - 1 rows at
// the step rounded down to whole floats), in pages between two inaccessible
// ones. With `flushEnd` its last byte is the last accessible one; otherwise
// the window origin sits `originOffset` bytes after the first accessible one.
// Bytes outside the window hold NaN patterns, so a read of them shows.
class SourceArea {
 public:
  SourceArea(const Geometry& g, int step, bool flushEnd, int originOffset = 0) : g_(g), step_(step) {
    const int64_t page = sysconf(_SC_PAGESIZE);
    extent_ = (int64_t(g.H) + g.kh - 2) * pitch(step) + (int64_t(g.W) + g.kw - 1) * pixel_bytes(g.lay);
    const int64_t usable = (extent_ + originOffset + page - 1) / page * page;
    mapped_ = size_t(usable + 2 * page);
    void* m = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) std::abort();
    map_ = static_cast<uint8_t*>(m);
    mprotect(map_, size_t(page), PROT_NONE);
    mprotect(map_ + page + usable, size_t(page), PROT_NONE);
    std::memset(map_ + page, 0xFF, size_t(usable));
    origin_ = flushEnd ? map_ + page + usable - extent_ : map_ + page + originOffset;
  }
  ~SourceArea() { munmap(map_, mapped_); }
  SourceArea(const SourceArea&) = delete;
  SourceArea& operator=(const SourceArea&) = delete;

  // Float ch of source pixel (px, py), counted from the ROI's first pixel.
  uint8_t* at(int px, int py, int ch) const {
    return origin_ + (int64_t(py) - g_.r0()) * pitch(step_) +
           (int64_t(px) - g_.c0()) * pixel_bytes(g_.lay) + 4 * ch;
  }
  float get(int px, int py, int ch) const { return ldf(at(px, py, ch)); }
  void set(int px, int py, int ch, float v) { stf(at(px, py, ch), v); }
  const Vxa32f* roi() const { return reinterpret_cast<const Vxa32f*>(at(0, 0, 0)); }
  const Vxa32f* origin() const { return reinterpret_cast<const Vxa32f*>(origin_); }
  int step() const { return step_; }

  // Every float of the window from gen(px, py, ch); the source alpha of AC4R
  // is a NaN, which no written channel may see.
  template <class Gen>
  void fill(Gen&& gen) {
    const int nc = channels(g_.lay);
    for (int py = g_.r0(); py < g_.H + g_.ay; ++py)
      for (int px = g_.c0(); px < g_.W + g_.ax; ++px)
        for (int ch = 0; ch < nc; ++ch)
          set(px, py, ch, g_.lay == AC4 && ch == 3 ? std::nanf("") : gen(px, py, ch));
  }

 private:
  Geometry g_;
  int step_;
  int64_t extent_ = 0;
  size_t mapped_ = 0;
  uint8_t* map_ = nullptr;
  uint8_t* origin_ = nullptr;
};

// A kernel stored `offset` bytes into its block (any address).
class Kernel {
 public:
  Kernel(int kw, int kh, int offset = 0) : kw_(kw), kh_(kh), off_(offset), mem_(size_t(kw) * kh * 4 + 64) {}
  float get(int i, int j) const { return ldf(mem_.data() + off_ + 4 * (size_t(j) * kw_ + i)); }
  void set(int i, int j, float v) { stf(mem_.data() + off_ + 4 * (size_t(j) * kw_ + i), v); }
  template <class Gen>
  void fill(Gen&& gen) {
    for (int j = 0; j < kh_; ++j)
      for (int i = 0; i < kw_; ++i) set(i, j, gen(i, j));
  }
  const Vxa32f* data() const { return reinterpret_cast<const Vxa32f*>(mem_.data() + off_); }
  const Vxa32f* last() const { return reinterpret_cast<const Vxa32f*>(mem_.data() + off_ + 4 * (size_t(kw_) * kh_ - 1)); }
  VxaiSize size() const { return {kw_, kh_}; }
  double abs_sum() const {
    double s = 0;
    for (int j = 0; j < kh_; ++j)
      for (int i = 0; i < kw_; ++i) s += std::fabs(double(get(i, j)));
    return s;
  }

 private:
  int kw_, kh_, off_;
  std::vector<uint8_t> mem_;
};

// Exact convolution sum in double and the sum of the magnitudes of its terms.
struct RefValue {
  double sum, mag;
};
inline RefValue ref_double(const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y, int ch) {
  RefValue r{0, 0};
  for (int j = 0; j < g.kh; ++j)
    for (int i = 0; i < g.kw; ++i) {
      const double t = double(k.get(i, j)) * double(s.get(x + g.ax - i, y + g.ay - j, ch));
      r.sum += t;
      r.mag += std::fabs(t);
    }
  return r;
}

// The single-precision sum from 0, window row by window row (top first) and
// tap by tap (left first), each product rounded before it is added.
inline float ref_sequential(const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y, int ch) {
  float acc = 0.0f;
  for (int j = 0; j < g.kh; ++j)
    for (int i = 0; i < g.kw; ++i) {
      const float p = s.get(x + g.c0() + i, y + g.r0() + j, ch) * k.get(g.kw - 1 - i, g.kh - 1 - j);
      acc = acc + p;
    }
  return acc;
}

// A destination of W x H pixels with guard bytes, alpha floats preset.
struct Dest {
  vxatest::GuardedImage<float> img;
  Lay lay;
  Dest(Lay l, int W, int H, int extraStep = 8, int offset = 0)
      : img(W * channels(l), H, extraStep, offset), lay(l) {
    img.fill([&](int x, int y) { return alpha_pattern(x, y); });
  }
  // What every destination float holds before a call: AC4R alpha patterns
  // include a NaN with a payload and a negative zero.
  static float alpha_pattern(int x, int y) {
    const uint32_t pats[] = {0x7FA00123u, 0x80000000u, 0x3F800000u + uint32_t(y), 0xC2F6E979u};
    float f;
    const uint32_t u = pats[(x / 4 + y) % 4];
    std::memcpy(&f, &u, 4);
    return f;
  }
  Vxa32f* data() { return img.data(); }
  int step() const { return img.step(); }
  float get(int x, int y, int ch) const { return ldf(&img.row(y)[0] + x * channels(lay) + ch); }
};

// Checks a destination against want(x, y, ch) bit for bit (written floats)
// and against the preset pattern (AC4R alpha), and its guards.
template <class Want>
::testing::AssertionResult dest_is(const Dest& d, int W, int H, Want&& want) {
  const int nc = channels(d.lay);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int ch = 0; ch < nc; ++ch) {
        const float got = d.get(x, y, ch);
        const float w = written(d.lay, ch) ? want(x, y, ch) : Dest::alpha_pattern(x * nc + ch, y);
        if (bits(got) != bits(w))
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << ch << ": got "
                                               << got << " (0x" << std::hex << bits(got) << "), want " << w
                                               << " (0x" << bits(w) << ")";
      }
  return d.img.guards_intact();
}

// Against the double reference: |got - exact| within the rounding bound of
// a float sum of n = kw * kh products (about n units of 2^-24 of the sum of
// the magnitudes, doubled for margin).
inline ::testing::AssertionResult dest_near(const Dest& d, const Geometry& g, const SourceArea& s, const Kernel& k) {
  const int nc = channels(d.lay);
  const double u = std::ldexp(1.0, -24);
  for (int y = 0; y < g.H; ++y)
    for (int x = 0; x < g.W; ++x)
      for (int ch = 0; ch < nc; ++ch) {
        const float got = d.get(x, y, ch);
        if (!written(d.lay, ch)) {
          if (bits(got) != bits(Dest::alpha_pattern(x * nc + ch, y)))
            return ::testing::AssertionFailure() << "alpha of pixel (" << x << ", " << y << ") changed";
          continue;
        }
        const RefValue r = ref_double(g, s, k, x, y, ch);
        const double tol = 2.0 * (g.kw * g.kh + 1) * u * r.mag + 1e-30;
        if (!(std::fabs(double(got) - r.sum) <= tol))
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << ch << ": got "
                                               << got << ", want " << r.sum << " within " << tol;
      }
  return d.img.guards_intact();
}

// Expected values computed once: want(x, y, ch) for every float of a region.
class Table {
 public:
  template <class F>
  Table(const Geometry& g, F&& f) : W_(g.W), nc_(channels(g.lay)), v_(size_t(g.W) * g.H * channels(g.lay)) {
    for (int y = 0; y < g.H; ++y)
      for (int x = 0; x < g.W; ++x)
        for (int ch = 0; ch < nc_; ++ch) v_[(size_t(y) * W_ + x) * nc_ + ch] = written(g.lay, ch) ? f(x, y, ch) : 0.0f;
  }
  float operator()(int x, int y, int ch) const { return v_[(size_t(y) * W_ + x) * nc_ + ch]; }

 private:
  int W_, nc_;
  std::vector<float> v_;
};

// Sets the library thread count for a scope and restores it after (tests
// that are not about threads run banded regions on two threads, which stays
// quick on a loaded machine).
using ThreadCount = vxatest::ScopedThreads;

// A 16-byte aligned scratch slice with a sentinel, for calls made directly.
struct Slice {
  std::vector<float> mem;
  float* p;
  explicit Slice(int64_t floats) : mem(size_t(floats) + 16, -7.25f) {
    p = mem.data();
    while (reinterpret_cast<uintptr_t>(p) % 16) ++p;
  }
  bool touched() const {
    for (float v : mem)
      if (bits(v) != bits(-7.25f)) return true;
    return false;
  }
};

}  // namespace f32ftest
