// Test data of the Catmull-Rom / Lanczos-3 row interpolators: destination
// rows with guard bytes at any byte offset, map rows at any byte offset, and
// coordinates mixing inside, border, band, skipped and special values.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/interp_rows_crl3_ref.h"

namespace vxatest::rows {

constexpr uint8_t kGuard = 0xC3;
constexpr size_t kGuardBytes = 32;

// One buffer per destination plane (one when interleaved): `lead` bytes of
// offset, the row's elements, guards on both sides.
template <class T>
struct DstRow {
  Lay lay;
  int width;
  std::vector<std::vector<uint8_t>> bufs;
  DstRow(Lay l, int w, int lead) : lay(l), width(w) {
    for (int p = 0; p < planes(l); ++p)
      bufs.emplace_back(kGuardBytes * 2 + size_t(lead + p) + size_t(w) * epp(l) * sizeof(T), kGuard);
    leads.clear();
    for (int p = 0; p < planes(l); ++p) leads.push_back(size_t(lead + p));
  }
  std::vector<size_t> leads;
  uint8_t* base(int p) { return bufs[size_t(p)].data() + kGuardBytes + leads[size_t(p)]; }
  size_t elems() const { return size_t(width) * epp(lay); }
  std::vector<T*> ptrs() {
    std::vector<T*> v;
    for (int p = 0; p < planes(lay); ++p) v.push_back(reinterpret_cast<T*>(base(p)));
    return v;
  }
  T get(int p, size_t e) {
    T v;
    std::memcpy(&v, base(p) + e * sizeof(T), sizeof(T));
    return v;
  }
  void set(int p, size_t e, T v) { std::memcpy(base(p) + e * sizeof(T), &v, sizeof(T)); }
  Model<T> model() {
    Model<T> m(size_t(planes(lay)));
    for (int p = 0; p < planes(lay); ++p)
      for (size_t e = 0; e < elems(); ++e) m[size_t(p)].push_back(get(p, e));
    return m;
  }
  void load(const Model<T>& m) {
    for (int p = 0; p < planes(lay); ++p)
      for (size_t e = 0; e < elems(); ++e) set(p, e, m[size_t(p)][e]);
  }
  ::testing::AssertionResult guards_intact() {
    for (int p = 0; p < planes(lay); ++p) {
      const std::vector<uint8_t>& b = bufs[size_t(p)];
      const size_t start = kGuardBytes + leads[size_t(p)], end = start + elems() * sizeof(T);
      for (size_t i = 0; i < b.size(); ++i)
        if ((i < start || i >= end) && b[i] != kGuard)
          return ::testing::AssertionFailure() << "plane " << p << " byte " << ptrdiff_t(i - start) << " written";
    }
    return ::testing::AssertionSuccess();
  }
};

// A map row of R values starting `lead` bytes into its buffer.
template <class R>
struct MapRow {
  std::vector<uint8_t> buf;
  int lead;
  MapRow(const std::vector<R>& v, int lead_) : buf(v.size() * sizeof(R) + 16), lead(lead_) {
    std::memcpy(buf.data() + lead, v.data(), v.size() * sizeof(R));
  }
  const R* data() const { return reinterpret_cast<const R*>(buf.data() + lead); }
};

template <class T>
T random_elem(std::mt19937& g) {
  return ip::random_value<T>(g);
}

// A coordinate near [lo, hi] (the ROI bounds of one axis).
template <class R>
R pick_coord(std::mt19937& g, int lo, int hi) {
  std::uniform_int_distribution<int> kind(0, 19);
  std::uniform_real_distribution<double> u(double(lo) - 1.6, double(hi) + 1.6);
  const R inf = std::numeric_limits<R>::infinity();
  switch (kind(g)) {
    case 0: return std::numeric_limits<R>::quiet_NaN();
    case 1: return (g() & 1) ? inf : -inf;
    case 2: return R(std::uniform_int_distribution<int>(lo - 2, hi + 2)(g));
    case 3: return R(std::uniform_int_distribution<int>(lo - 2, hi + 2)(g)) + R(0.5);
    case 4: return std::nextafter(R(lo) - R(1), -inf);
    case 5: return R(lo) - R(1);
    case 6: return R(hi) + R(1);
    case 7: return std::nextafter(R(hi) + R(1), inf);
    case 8: {
      const R sp[] = {R(1) - std::ldexp(R(1), -24), R(1) - std::ldexp(R(1), -23), R(2) - std::ldexp(R(1), -23),
                      R(3) - std::ldexp(R(1), -22), R(0.99999995), R(1) - R(2e-7)};
      return sp[g() % 6];
    }
    case 9: return (g() & 1) ? R(1e30) : R(-1e30);
    case 10: return std::nextafter(R(lo), -inf);
    default: return R(u(g));
  }
}

}  // namespace vxatest::rows
