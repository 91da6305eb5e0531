// Support of the row-pair tests: the row kernels and drivers by level, and
// scalar references of the kernels written from their described order of
// additions.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "support/filter32f_int_ref.h"
#include "vxakit/vxakit.h"

namespace vxatest {
namespace f32i_rp {

template <class S>
using AFn = void (*)(const S*, Vxa32f*, int, const Vxa32f*, int, int);
template <class S>
using BFn = void (*)(const S*, Vxa32f*, Vxa32f*, int, const Vxa32f*, const Vxa32f*, int, int);
template <class S, class D>
using DrvFn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint,
                            Vxa32f*);

template <class S>
struct RowKernels {
  const char* name;
  int ch;
  std::array<AFn<S>, 5> a;
  std::array<BFn<S>, 5> b;
};

#define RP_KMEM(K, T, L) \
  { &qa_own##K##FilterRow32f_##T##_##L##R, nullptr, &qc_own##K##FilterRow32f_##T##_##L##R, \
    &qd_own##K##FilterRow32f_##T##_##L##R, &qe_own##K##FilterRow32f_##T##_##L##R }
#define RP_KERNELS(T, L, CH) \
  { #T " " #L, CH, RP_KMEM(A, T, L), RP_KMEM(B, T, L) }

template <class S>
std::vector<RowKernels<S>> row_kernels() {
  if constexpr (std::is_same_v<S, Vxa8u>)
    return {RP_KERNELS(8u, C1, 1), RP_KERNELS(8u, C3, 3), RP_KERNELS(8u, C4, 4)};
  else if constexpr (std::is_same_v<S, Vxa16s>)
    return {RP_KERNELS(16s, C1, 1), RP_KERNELS(16s, C3, 3), RP_KERNELS(16s, C4, 4)};
  else
    return {RP_KERNELS(16u, C1, 1), RP_KERNELS(16u, C3, 3), RP_KERNELS(16u, C4, 4)};
}

// One driver: its channels, alpha flag, minimum width, kernel bound (0:
// none), members by level and the convolution function whose bands it takes.
template <class S, class D>
struct Driver {
  const char* name;
  int ch;
  bool alpha;
  int minWidth;
  float bound;
  std::array<DrvFn<S, D>, 5> members;
  f32i::Entry<S, D> front;
};

#define RP_D0(pfx, name) nullptr
#define RP_D1(pfx, name) &pfx##_owniFilter32f_##name
#define RP_D(flag) RP_D##flag
#define RP_DRIVER(name, ch, alpha, minW, bound, e, front) \
  { #name, ch, alpha, minW, bound, {RP_D(1)(qa, name), nullptr, RP_D(1)(qc, name), RP_D(1)(qd, name), RP_D(e)(qe, name)}, front }

inline std::vector<Driver<Vxa8u, Vxa8u>> drivers_8u() {
  const auto f = f32i::entries_8u();
  return {RP_DRIVER(8u_C1R, 1, false, 16, 0.0f, 0, f[0]), RP_DRIVER(8u_C3R, 3, false, 6, 0.0f, 1, f[1]),
          RP_DRIVER(8u_C4R, 4, false, 4, 0.0f, 1, f[2]), RP_DRIVER(8u_AC4R, 4, true, 4, 0.0f, 1, f[3])};
}
inline std::vector<Driver<Vxa16s, Vxa16s>> drivers_16s() {
  const auto f = f32i::entries_16s();
  return {RP_DRIVER(16s_C1R, 1, false, 16, 32767.0f, 0, f[0]),
          RP_DRIVER(16s_C3R, 3, false, 6, 32767.0f, 1, f[1]),
          RP_DRIVER(16s_C4R, 4, false, 4, 32767.0f, 0, f[2]),
          RP_DRIVER(16s_AC4R, 4, true, 4, 32767.0f, 0, f[3])};
}
inline std::vector<Driver<Vxa16u, Vxa16u>> drivers_16u() {
  const auto f = f32i::entries_16u();
  return {RP_DRIVER(16u_C1R, 1, false, 16, 65535.0f, 0, f[0]),
          RP_DRIVER(16u_C3R, 3, false, 6, 65535.0f, 1, f[1]),
          RP_DRIVER(16u_C4R, 4, false, 4, 65535.0f, 0, f[2]),
          RP_DRIVER(16u_AC4R, 4, true, 4, 65535.0f, 0, f[3])};
}
inline std::vector<Driver<Vxa8u, Vxa16s>> drivers_8u16s() {
  const auto f = f32i::entries_8u16s();
  return {RP_DRIVER(8u16s_C1R, 1, false, 16, 0.0f, 1, f[0]),
          RP_DRIVER(8u16s_C3R, 3, false, 6, 0.0f, 1, f[1]),
          RP_DRIVER(8u16s_C4R, 4, false, 4, 0.0f, 1, f[2])};
}

template <class Body>
void for_each_driver_family(Body&& body) {
  body(drivers_8u());
  body(drivers_16s());
  body(drivers_16u());
  body(drivers_8u16s());
}

// A sample as the kernels see it: 16s samples times 65536.
template <class S>
float widened(S s) {
  if constexpr (std::is_same_v<S, Vxa16s>) return float(int64_t(s) * 65536);
  return float(s);
}

// The tap blocks of a kernel row: 3 and 5 alone, otherwise 4s until 0, 2, 3
// or 5 taps are left.
inline std::vector<int> tap_blocks(int kw) {
  if (kw == 3 || kw == 5) return {kw};
  std::vector<int> b;
  int r = kw;
  while (r > 0) {
    b.push_back(4);
    r -= 4;
    if (r == 2 || r == 3 || r == 5) {
      b.push_back(r);
      break;
    }
  }
  return b;
}

// Kernel A on a row of samples (src[e + j ch] read by tap j of sample e),
// taps given as one float each.
template <class S>
void ref_a(const S* src, float* acc, int len, const float* taps, int kw, int rowIndex, int ch) {
  const int m = len & ~3;
  const std::vector<int> blocks = tap_blocks(kw);
  for (int e = 0; e < m; ++e) {
    float v = acc[e];
    int t = 0;
    for (size_t bi = 0; bi < blocks.size(); ++bi) {
      const int b = blocks[bi];
      int i = 0;
      if (bi == 0 && rowIndex == 0) {
        v = widened(src[e + t * ch]) * taps[t];
        i = 1;
      }
      for (; i < b; ++i) v = v + widened(src[e + (t + i) * ch]) * taps[t + i];
      t += b;
    }
    acc[e] = v;
  }
  for (int e = m; e < len; ++e) {
    float s = 0.0f;
    for (int j = 0; j < kw; ++j) s = s + widened(src[e + j * ch]) * taps[j];
    acc[e] = rowIndex == 0 ? s : s + acc[e];
  }
}

// One accumulator sample of kernel B's main part: the blocks in order, the
// block of 5 adding the old value after its third product.
inline float ref_b_main(float acc, const float* p, int kw, bool assign) {
  const std::vector<int> blocks = tap_blocks(kw);
  int t = 0;
  for (size_t bi = 0; bi < blocks.size(); ++bi) {
    const int b = blocks[bi];
    const bool first = bi == 0 && assign;
    if (b == 5) {
      float v = (p[t] + p[t + 1]) + p[t + 2];
      if (!first) v = v + acc;
      acc = (v + p[t + 3]) + p[t + 4];
    } else {
      float v = first ? p[t] : acc + p[t];
      for (int i = 1; i < b; ++i) v = v + p[t + i];
      acc = v;
    }
    t += b;
  }
  return acc;
}

template <class S>
void ref_b(const S* src, float* acc0, float* acc1, int len, const float* ta, const float* tb, int kw,
           int rowIndex, int ch) {
  const int m = len & ~3;
  std::vector<float> pa(kw), pb(kw);
  for (int e = 0; e < len; ++e) {
    for (int j = 0; j < kw; ++j) {
      const float x = widened(src[e + j * ch]);
      pa[j] = x * ta[j];
      pb[j] = x * tb[j];
    }
    if (e < m) {
      acc0[e] = ref_b_main(acc0[e], pa.data(), kw, false);
      acc1[e] = ref_b_main(acc1[e], pb.data(), kw, rowIndex == 1);
    } else {
      float sa = 0.0f, sb = 0.0f;
      for (int j = 0; j < kw; ++j) {
        sa = sa + pa[j];
        sb = sb + pb[j];
      }
      acc0[e] = sa + acc0[e];
      acc1[e] = rowIndex == 1 ? sb : sb + acc1[e];
    }
  }
}

// A kernel row in four-copy form on a 16-byte boundary.
struct FourCopy {
  std::vector<float> store;
  float* row;
  explicit FourCopy(const std::vector<float>& taps) : store(taps.size() * 4 + 4) {
    row = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(store.data()) + 15) & ~uintptr_t(15));
    for (size_t j = 0; j < taps.size(); ++j)
      for (int c = 0; c < 4; ++c) row[4 * j + c] = taps[j];
  }
};

// Float rows on 16-byte boundaries with sentinel floats after them.
struct AccRow {
  std::vector<float> store;
  float* p;
  int len;
  static constexpr int kPad = 8;
  explicit AccRow(int n, float fill = 0.0f) : store(size_t(n) + kPad + 4, -7.25f), len(n) {
    p = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(store.data()) + 15) & ~uintptr_t(15));
    for (int i = 0; i < n; ++i) p[i] = fill;
  }
  bool tail_intact() const {
    for (int i = 0; i < kPad; ++i)
      if (std::memcmp(&p[len + i], &kSentinel, 4) != 0) return false;
    return true;
  }
  static constexpr float kSentinel = -7.25f;
};

inline bool same_float(float a, float b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

// Round half to even and saturate, through double.
template <class D>
D to_dest(float v) {
  if (std::isnan(v)) return D(0);
  const double r = std::nearbyint(double(v));
  const double lo = double(std::numeric_limits<D>::min()), hi = double(std::numeric_limits<D>::max());
  return D(r < lo ? lo : (r > hi ? hi : r));
}

}  // namespace f32i_rp
}  // namespace vxatest
