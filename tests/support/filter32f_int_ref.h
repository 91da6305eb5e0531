// Support of the float-kernel convolution tests on integer images: a table of
// every function and its level members, bordered sources, and references
// written from the described behaviour.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace vxatest {
namespace f32i {

template <class S, class D>
using Fn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

enum class Family { Main, Pair, Int32 };

// One function: its element types, channels, whether the fourth element is
// left alone, the public stub (or null) and the members by level id.
template <class S, class D>
struct Entry {
  const char* name;
  int ch;
  bool alpha;
  Family family;
  Fn<S, D> pub;
  std::array<Fn<S, D>, 5> members;
};

#define F32I_M0(pfx, name) nullptr
#define F32I_M1(pfx, name) &pfx##_##name
#define F32I_M(flag) F32I_M##flag
#define F32I_ENTRY(name, ch, alpha, fam, pub, a, c, d, e)                                     \
  {                                                                                            \
    #name, ch, alpha, Family::fam, pub, {                                                      \
      F32I_M(a)(qa, name), nullptr, F32I_M(c)(qc, name), F32I_M(d)(qd, name), F32I_M(e)(qe, name) \
    }                                                                                          \
  }

inline std::vector<Entry<Vxa8u, Vxa8u>> entries_8u() {
  return {F32I_ENTRY(vxaiFilter32f_8u_C1R, 1, false, Main, &vxaiFilter32f_8u_C1R, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8u_C3R, 3, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8u_C4R, 4, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8u_AC4R, 4, true, Main, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa16s, Vxa16s>> entries_16s() {
  return {F32I_ENTRY(vxaiFilter32f_16s_C1R, 1, false, Main, &vxaiFilter32f_16s_C1R, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16s_C3R, 3, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16s_C4R, 4, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16s_AC4R, 4, true, Main, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa16u, Vxa16u>> entries_16u() {
  return {F32I_ENTRY(vxaiFilter32f_16u_C1R, 1, false, Main, &vxaiFilter32f_16u_C1R, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16u_C3R, 3, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16u_C4R, 4, false, Main, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_16u_AC4R, 4, true, Main, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa8u, Vxa16s>> entries_8u16s() {
  return {F32I_ENTRY(vxaiFilter32f_8u16s_C1R, 1, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8u16s_C3R, 3, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8u16s_C4R, 4, false, Pair, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa8s, Vxa16s>> entries_8s16s() {
  return {F32I_ENTRY(vxaiFilter32f_8s16s_C1R, 1, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8s16s_C3R, 3, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8s16s_C4R, 4, false, Pair, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa8s, Vxa8s>> entries_8s() {
  return {F32I_ENTRY(vxaiFilter32f_8s_C1R, 1, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8s_C3R, 3, false, Pair, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_8s_C4R, 4, false, Pair, nullptr, 1, 1, 1, 1)};
}
inline std::vector<Entry<Vxa32s, Vxa32s>> entries_32s() {
  return {F32I_ENTRY(vxaiFilter32f_32s_C1R, 1, false, Int32, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_32s_C3R, 3, false, Int32, nullptr, 1, 1, 1, 1),
          F32I_ENTRY(vxaiFilter32f_32s_C4R, 4, false, Int32, nullptr, 1, 1, 1, 0)};
}

// Runs body(entries) for every type pair.
template <class Body>
void for_each_family(Body&& body) {
  body(entries_8u());
  body(entries_16s());
  body(entries_16u());
  body(entries_8u16s());
  body(entries_8s16s());
  body(entries_8s());
  body(entries_32s());
}

// Whether the level this processor runs (id) is one it supports.
inline bool level_supported(int id) {
  for (const Level& l : supported_levels())
    if (l.id == id) return true;
  return false;
}

// The path a region takes, as the level's band worker or entry chooses it.
enum class Path { Direct, Narrow, RowPair, AvxDriver };

template <class S, class D>
Path path_of(const Entry<S, D>& e, int level, int width, int kw, bool buffer) {
  const bool qe = level == 4;
  if (qe && buffer) {
    const bool always = e.ch == 4 && !e.alpha ? (sizeof(S) == 2 || sizeof(S) == 4)
                                              : (e.ch == 4 && sizeof(S) == 2);
    const int minW = (e.ch == 4 && sizeof(S) == 1) ? 9 : 8;
    if (always || width >= minW) return Path::AvxDriver;
  }
  if (qe && e.family == Family::Main && e.ch == 1) return width < 8 ? Path::Narrow : Path::Direct;
  if (e.family == Family::Int32) return Path::Direct;
  const bool rowPairType = e.family == Family::Main || std::is_same_v<S, Vxa8u>;
  if (qe && e.family == Family::Main && e.ch == 4 && sizeof(S) == 2) return Path::Direct;
  const int minW = e.ch == 1 ? 16 : (e.ch == 3 ? 6 : 4);
  if (rowPairType && buffer && kw >= 3 && width >= minW) return Path::RowPair;
  return Path::Direct;
}

// A source image with the border the windows reach: pixels with columns
// x0 .. x1 and rows y0 .. y1 around the region origin, `pad` bytes after each
// row and the region origin `offset` bytes into the block.
template <class S>
class Bordered {
 public:
  Bordered(int width, int height, int ch, int kw, int kh, int ax, int ay, int pad = 0,
           int offset = 0)
      : ch_(ch) {
    x0_ = std::min(0, ax - kw + 1);
    x1_ = std::max(width - 1, width - 1 + ax);
    y0_ = std::min(0, ay - kh + 1);
    y1_ = std::max(height - 1, height - 1 + ay);
    cols_ = x1_ - x0_ + 1;
    rows_ = y1_ - y0_ + 1;
    step_ = cols_ * ch * int(sizeof(S)) + pad;
    bytes_.assign(size_t(step_) * rows_ + offset + 64, 0);
    base_ = bytes_.data() + offset;
  }
  int step() const { return step_; }
  const S* origin() const {
    return reinterpret_cast<const S*>(base_ + size_t(-y0_) * step_ + size_t(-x0_) * ch_ * sizeof(S));
  }
  // Element c of the pixel (x, y), counted from the region origin.
  S get(int x, int y, int c) const {
    S v;
    std::memcpy(&v, at(x, y, c), sizeof(S));
    return v;
  }
  void set(int x, int y, int c, S v) { std::memcpy(at(x, y, c), &v, sizeof(S)); }
  template <class Gen>
  void fill(Gen&& gen) {
    for (int y = y0_; y <= y1_; ++y)
      for (int x = x0_; x <= x1_; ++x)
        for (int c = 0; c < ch_; ++c) set(x, y, c, gen());
  }
  std::vector<uint8_t> snapshot() const { return bytes_; }
  // The bytes from the first window element to the last one (with no pad
  // and no offset) and where the region origin lies in them.
  const uint8_t* block() const { return base_; }
  size_t used() const { return size_t(step_) * rows_; }
  size_t origin_offset() const { return size_t(-y0_) * step_ + size_t(-x0_) * ch_ * sizeof(S); }

 private:
  uint8_t* at(int x, int y, int c) const {
    return base_ + size_t(y - y0_) * step_ + (size_t(x - x0_) * ch_ + c) * sizeof(S);
  }
  int ch_, x0_, x1_, y0_, y1_, cols_, rows_, step_;
  std::vector<uint8_t> bytes_;
  uint8_t* base_;
};

template <class T>
T sat(int64_t v) {
  const int64_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
  return T(v < lo ? lo : (v > hi ? hi : v));
}

// A kernel of quarters m / 4 with an odd number of odd numerators: over odd
// samples the numerator of every sum is odd, so no sum is an integer or lies
// halfway, and every sum below 2^22 is exact in float whatever the order.
struct QuarterKernel {
  int kw, kh;
  std::vector<int> num;
  std::vector<float> k;
  QuarterKernel(int kw_, int kh_, std::mt19937& g, int maxNum) : kw(kw_), kh(kh_), num(kw_ * kh_) {
    std::uniform_int_distribution<int> d(-maxNum, maxNum);
    int odd = 0;
    for (int& m : num) {
      m = d(g);
      odd += m & 1;
    }
    if (odd % 2 == 0) num[std::uniform_int_distribution<int>(0, kw * kh - 1)(g)] ^= 1;
    for (int m : num) k.push_back(float(m) / 4.0f);
  }
};

// An odd sample of S (for 32s within +-2^30, so that the sums stay exact).
template <class S>
S odd_sample(std::mt19937& g) {
  int64_t lo = std::numeric_limits<S>::min(), hi = std::numeric_limits<S>::max();
  if (sizeof(S) == 4) lo = -(int64_t(1) << 30), hi = int64_t(1) << 30;
  int64_t v = std::uniform_int_distribution<int64_t>(lo, hi)(g) | 1;
  if (v > hi) v -= 2;
  return S(v);
}

// The exact result of a quarter kernel: the odd numerator N of the sum, and
// N / 4 rounded to nearest (never a tie), saturated.
template <class S, class D>
D exact_quarter(const Bordered<S>& src, const QuarterKernel& q, int x, int y, int c, int ax, int ay) {
  int64_t n = 0;
  for (int j = 0; j < q.kh; ++j)
    for (int i = 0; i < q.kw; ++i)
      n += int64_t(q.num[j * q.kw + i]) * int64_t(src.get(x + ax - i, y + ay - j, c));
  return sat<D>((n + 2) >> 2);
}

// Destination element c of pixel (x, y) of a guarded destination.
template <class D>
D dst_get(const GuardedImage<D>& dst, int x, int y, int c, int ch) {
  D v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(dst.data()) + size_t(y) * dst.step() +
                      (size_t(x) * ch + c) * sizeof(D),
              sizeof(D));
  return v;
}

struct Case {
  int w, h, kw, kh, ax, ay;
};

// Calls fn on a bordered source of odd samples and a guarded destination
// with a quarter kernel and checks every element against the exact result.
template <class S, class D>
inline void expect_exact(const Entry<S, D>& e, Fn<S, D> fn, const Case& c, int maxNum, int srcOff,
                  int dstOff, uint32_t seed) {
  SCOPED_TRACE(testing::Message() << e.name << " " << c.w << "x" << c.h << " kernel " << c.kw
                                  << "x" << c.kh << " anchor " << c.ax << "," << c.ay
                                  << " offsets " << srcOff << "," << dstOff);
  std::mt19937 g(seed);
  const QuarterKernel q(c.kw, c.kh, g, maxNum);
  Bordered<S> src(c.w, c.h, e.ch, c.kw, c.kh, c.ax, c.ay, 2 * int(sizeof(S)), srcOff);
  src.fill([&] { return odd_sample<S>(g); });
  GuardedImage<D> dst(c.w * e.ch, c.h, 3 * int(sizeof(D)), dstOff);
  const auto before = src.snapshot();
  ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {c.w, c.h}, q.k.data(),
               {c.kw, c.kh}, {c.ax, c.ay}),
            vxaStsNoErr);
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(before == src.snapshot());
  D guard;
  std::memset(&guard, kGuardByte, sizeof(D));
  int bad = 0;
  for (int y = 0; y < c.h && bad < 5; ++y)
    for (int x = 0; x < c.w && bad < 5; ++x)
      for (int ch = 0; ch < e.ch; ++ch) {
        const D got = dst_get(dst, x, y, ch, e.ch);
        const D want = (e.alpha && ch == 3) ? guard : exact_quarter<S, D>(src, q, x, y, ch, c.ax, c.ay);
        if (got != want) {
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << ch << ": got "
                        << int64_t(got) << ", want " << int64_t(want);
          ++bad;
        }
      }
}

// Bytes that end exactly at an inaccessible page (or begin right after one):
// a read or write beyond the block faults.
class PageGuarded {
 public:
  PageGuarded(size_t bytes, bool atEnd) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t body = (bytes + page - 1) / page * page;
    total_ = body + 2 * page;
    map_ = static_cast<uint8_t*>(
        mmap(nullptr, total_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (map_ == MAP_FAILED) map_ = nullptr;
    if (map_ != nullptr) {
      mprotect(map_, page, PROT_NONE);
      mprotect(map_ + page + body, page, PROT_NONE);
      p_ = atEnd ? map_ + page + body - bytes : map_ + page;
    }
  }
  ~PageGuarded() {
    if (map_ != nullptr) munmap(map_, total_);
  }
  PageGuarded(const PageGuarded&) = delete;
  PageGuarded& operator=(const PageGuarded&) = delete;
  uint8_t* p() const { return p_; }

 private:
  uint8_t* map_ = nullptr;
  uint8_t* p_ = nullptr;
  size_t total_ = 0;
};

}  // namespace f32i
}  // namespace vxatest
