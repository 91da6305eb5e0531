// Image pieces of the family targets: region sizes, images held in blocks of
// exactly their extent, element access at any address, the choice between a
// public stub and the level members, and the comparison of a destination with
// its expected bytes (which also proves that nothing around the region moved).
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "fuzz_support.h"

namespace vxafuzz {

// A region side: mostly small, sometimes zero, negative, medium or huge.
inline int32_t pick_side(FuzzedDataProvider& fdp, int32_t small = 40, int32_t medium = 600) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return 0;
    case 1: return -fdp.ConsumeIntegralInRange<int32_t>(1, 3);
    case 2: return fdp.ConsumeBool() ? INT32_MAX : INT32_MIN;
    case 3: return fdp.ConsumeIntegral<int32_t>();
    case 4: return fdp.ConsumeIntegralInRange<int32_t>(1, medium);
    default: return fdp.ConsumeIntegralInRange<int32_t>(1, small);
  }
}

// A step of an image whose rows hold rowBytes bytes (rowBytes may be absurd
// when the size is): pick_step on a clamped row length.
inline int32_t pick_img_step(FuzzedDataProvider& fdp, int64_t rowBytes) {
  const int64_t rb = rowBytes < 0 ? 0 : (rowBytes > INT32_MAX - 65 ? INT32_MAX - 65 : rowBytes);
  return pick_step(fdp, int32_t(rb));
}

inline int32_t pick_threads(FuzzedDataProvider& fdp) {
  const int32_t n = fdp.ConsumeIntegralInRange<int32_t>(0, 7) < 6 ? 1 : fdp.ConsumeIntegralInRange<int32_t>(2, 4);
  VXA_FUZZ_CHECK(vxaSetNumThreads(n) == vxaStsNoErr);
  return n;
}

// An image: rows of rowBytes bytes, `step` apart, in a block of exactly that
// extent. With `ok` false the extent is too large (or the size makes no
// sense) and the block holds a single byte: only calls that must be refused
// before any access may then be made on it.
struct Image {
  Block blk;
  int64_t rowBytes = 0, height = 0, step = 0;
  bool ok = false;

  bool make(int64_t rowBytes_, int64_t height_, int64_t step_, FuzzedDataProvider& fdp,
            int64_t lead = 0) {
    rowBytes = rowBytes_;
    height = height_;
    step = step_;
    // Zero and short steps let many rows share few bytes: the rows times
    // their length is bounded too, so that a call stays fast.
    if (rowBytes <= 0 || height <= 0 || rowBytes > (1 << 21) || height > (1 << 21) ||
        rowBytes * height > (int64_t(1) << 21)) {
      ok = blk.make(0, 0, 0, fdp) && false;
      return ok;
    }
    const int64_t span = (height - 1) * (step < 0 ? -step : step) + rowBytes;
    ok = span <= (int64_t(1) << 21) && blk.make(rowBytes, height, step, fdp, lead);
    if (!ok) blk.make(0, 0, 0, fdp);
    return ok;
  }
  uint8_t* row(int64_t y) const { return blk.base + y * step; }
  uint8_t* data() const { return blk.base; }
};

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

// Expected destination: a copy of the block before the call, changed by the
// writes the described behaviour makes.
struct Expect {
  std::vector<uint8_t> bytes;
  const Block* blk = nullptr;
  explicit Expect(const Image& im) : bytes(im.blk.snapshot()), blk(&im.blk) {}
  uint8_t* at(const uint8_t* p) { return bytes.data() + (p - blk->alloc); }
  template <class T>
  void put(const uint8_t* p, T v) {
    st<T>(at(p), v);
  }
  template <class T>
  T get(const uint8_t* p) {
    return ld<T>(at(p));
  }
  bool matches() const { return blk->same_as(bytes); }
};

// The function to call: the public stub (when the name has one) or one of the
// members, picked by the input. The level is forced in any case.
template <class F>
F pick_fn(FuzzedDataProvider& fdp, F pub, const F (&members)[5]) {
  const int choice = fdp.ConsumeIntegralInRange<int>(0, 5);
  if (choice == 5 || (choice < 5 && members[choice] == nullptr)) {
    if (pub) return pub;
    for (int i = 0; i < 5; ++i)
      if (members[(choice + i) % 5]) return members[(choice + i) % 5];
  }
  return members[choice];
}

#define VXF_L0(pfx, name) nullptr
#define VXF_L1(pfx, name) &pfx##_##name
#define VXF_L(flag) VXF_L##flag
// The five members of a name by level id (nullptr where a level has none).
#define VXF_MEMBERS(a, b, c, d, e, name) \
  { VXF_L(a)(qa, name), VXF_L(b)(qb, name), VXF_L(c)(qc, name), VXF_L(d)(qd, name), VXF_L(e)(qe, name) }

// The members of functions of different prototypes in one table: each is
// stored as a plain code pointer and cast back by the caller that knows it.
inline void (*erase(std::nullptr_t))() { return nullptr; }
template <class F>
void (*erase(F f))() {
  return reinterpret_cast<void (*)()>(f);
}
#define VXF_ERASED(a, b, c, d, e, name)                                               \
  { erase(VXF_L(a)(qa, name)), erase(VXF_L(b)(qb, name)), erase(VXF_L(c)(qc, name)), \
    erase(VXF_L(d)(qd, name)), erase(VXF_L(e)(qe, name)) }

// A value of an element type from the input: for floats mostly ordinary
// numbers, sometimes zeros of both signs, infinities and NaNs when `specials`.
template <class T>
T pick_value(FuzzedDataProvider& fdp, bool specials = true) {
  if constexpr (std::is_floating_point_v<T>) {
    const int k = fdp.ConsumeIntegralInRange<int>(0, 15);
    if (specials && k == 0) {
      const T s[] = {T(0), -T(0), std::numeric_limits<T>::infinity(),
                     -std::numeric_limits<T>::infinity(), std::numeric_limits<T>::quiet_NaN(),
                     std::numeric_limits<T>::max(), std::numeric_limits<T>::denorm_min()};
      return s[fdp.ConsumeIntegralInRange<int>(0, 6)];
    }
    if (k < 4) return T(fdp.ConsumeIntegralInRange<int>(-300, 300)) * T(0.5);
    return T(fdp.ConsumeIntegralInRange<int32_t>(-1000000, 1000000)) / T(64);
  } else {
    return fdp.ConsumeIntegral<T>();
  }
}

// Fills the `w` elements of each of the rows of an image with values.
template <class T>
void fill_values(Image& im, int64_t w, FuzzedDataProvider& fdp, bool specials = true) {
  if (!im.ok) return;
  for (int64_t y = 0; y < im.height; ++y)
    for (int64_t x = 0; x < w; ++x) st<T>(im.row(y) + x * int64_t(sizeof(T)), pick_value<T>(fdp, specials));
}

}  // namespace vxafuzz
