// Reference of the integer column filters, written from their described
// behaviour: which path a level takes for a band, the order in which each
// path adds its products, and the rounding of each path. Images live in flat
// byte buffers with margins, so that the reference can place every expected
// value at the byte the filter must write and compare whole buffers (guards,
// padding and alpha included).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "vxakit/vxakit.h"

namespace vxatest::colint {

enum Layout { C1 = 0, C3 = 1, C4 = 2, AC4 = 3 };
inline constexpr const char* kLayoutName[] = {"C1", "C3", "C4", "AC4"};
inline int channels(int layout) { return layout == C1 ? 1 : layout == C3 ? 3 : 4; }

template <class T>
using Entry = VxaStatus (*)(const T*, int, T*, int, VxaiSize, const Vxa32f*, int, int);

// The level members of one type, by level id (qa 0, qc 2, qd 3, qe 4) and layout.
#define VXA_COLINT_ROW(lv, t)                                                          \
  {                                                                                    \
    &lv##_vxaiFilterColumn32f_##t##_C1R, &lv##_vxaiFilterColumn32f_##t##_C3R,          \
        &lv##_vxaiFilterColumn32f_##t##_C4R, &lv##_vxaiFilterColumn32f_##t##_AC4R      \
  }
#define VXA_COLINT_TABLE(t, T)                                                             \
  inline Entry<T> member(T*, int level, int layout) {                                    \
    static const Entry<T> rows[5][4] = {VXA_COLINT_ROW(qa, t),                             \
                                        {nullptr, nullptr, nullptr, nullptr},              \
                                        VXA_COLINT_ROW(qc, t),                             \
                                        VXA_COLINT_ROW(qd, t),                             \
                                        VXA_COLINT_ROW(qe, t)};                            \
    return rows[level][layout];                                                            \
  }
VXA_COLINT_TABLE(8u, Vxa8u)
VXA_COLINT_TABLE(16u, Vxa16u)
VXA_COLINT_TABLE(16s, Vxa16s)
#undef VXA_COLINT_TABLE
#undef VXA_COLINT_ROW

template <class T>
Entry<T> member_of(int level, int layout) {
  return member(static_cast<T*>(nullptr), level, layout);
}

// Levels that have the column filters and that this processor runs.
inline std::vector<int> colint_levels() {
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  std::vector<int> out;
  const VxaCpuFeatureMask needs[5] = {0x8, 0x18, 0x18, 0x58, 0x358};
  for (int id : {0, 2, 3, 4})
    if ((f & needs[id]) == needs[id]) out.push_back(id);
  return out;
}
inline const char* level_name(int id) {
  static const char* n[] = {"qa", "qb", "qc", "qd", "qe"};
  return n[id];
}

template <class T>
struct Range {
  static constexpr double lo = double(std::numeric_limits<T>::min());
  static constexpr double hi = double(std::numeric_limits<T>::max());
};

template <class T>
T sat(double r) {
  return T(r < Range<T>::lo ? Range<T>::lo : (r > Range<T>::hi ? Range<T>::hi : r));
}

// Ties to even (the SSE levels, direct and buffered alike, for numbers).
template <class T>
T round_even(float v) {
  return sat<T>(std::nearbyint(double(v)));
}

// Half away from zero as the AVX row converters do it: the upper clamp (16u:
// the floor at 0) first, then 0.5 with the sign added in single precision,
// then truncation.
template <class T>
T round_away(float v) {
  float m;
  if constexpr (std::is_same_v<T, Vxa16u>) m = v > 0.0f ? v : 0.0f;
  else m = v < float(Range<T>::hi) ? v : float(Range<T>::hi);
  const float t = m + (m < 0.0f ? -0.5f : 0.5f);
  return sat<T>(std::trunc(double(t)));
}

// One image in a flat buffer: `rows` rows from row `rowMin` (relative to the
// region's first row), rows moving by the element step the filters use.
template <class T>
struct Image {
  std::vector<uint8_t> bytes;
  size_t origin = 0;  // byte of the region's first value
  int step = 0;       // bytes, as passed
  int rowMin = 0, rowMax = 0;
  int values = 0;

  Image() = default;
  Image(int values_, int rowMin_, int rowMax_, int step_, int offset, int guard = 48)
      : step(step_), rowMin(rowMin_), rowMax(rowMax_), values(values_) {
    const ptrdiff_t rb = row_bytes();
    origin = size_t(guard + offset) + size_t(-ptrdiff_t(rowMin) * rb);
    bytes.assign(origin + size_t(ptrdiff_t(rowMax) * rb) + size_t(values) * sizeof(T) + guard,
                 0xA5);
  }
  // Bytes from one row to the next as the filters move: 16-bit rows by the
  // byte step halved to whole elements.
  ptrdiff_t row_bytes() const {
    return sizeof(T) == 1 ? ptrdiff_t(step) : ptrdiff_t(step >> 1) * 2;
  }
  size_t at(int x, int r) const { return size_t(ptrdiff_t(origin) + r * row_bytes() + x * ptrdiff_t(sizeof(T))); }
  T get(int x, int r) const {
    T v;
    std::memcpy(&v, bytes.data() + at(x, r), sizeof(T));
    return v;
  }
  void put(int x, int r, T v) { std::memcpy(bytes.data() + at(x, r), &v, sizeof(T)); }
  T* region() { return reinterpret_cast<T*>(bytes.data() + origin); }
  const T* region() const { return reinterpret_cast<const T*>(bytes.data() + origin); }
};

struct Call {
  int level;   // 0 qa, 2 qc, 3 qd, 4 qe
  int layout;  // C1 C3 C4 AC4
  int width, height;
  std::vector<float> kernel;
  int anchor;
  bool slice = true;  // the entry's scratch block was obtained
};

// The 8-row block and entry groupings of the AVX drivers and tap tables.
enum class Part { Block16, Group, Single };

inline float avx_entry(const float* P, int n, bool add, float b, Part pt) {
  const auto S = [&] { return (P[0] + P[1]) + (P[2] + P[3]); };
  switch (n) {
    case 1: return add ? b + P[0] : P[0];
    case 2: return add ? b + (P[0] + P[1]) : P[0] + P[1];
    case 3: return add ? b + ((P[0] + P[1]) + P[2]) : (P[0] + P[1]) + P[2];
    case 4: return add ? b + S() : S();
    case 5:
      if (pt == Part::Block16)
        return add ? ((b + P[0]) + P[1]) + (P[2] + (P[3] + P[4])) : (P[0] + P[1]) + (P[2] + (P[3] + P[4]));
      if (pt == Part::Group) return add ? (b + S()) + P[4] : S() + P[4];
      return add ? (S() + P[4]) + b : S() + P[4];
    case 6:
      if (pt == Part::Single) return add ? ((S() + P[4]) + P[5]) + b : (S() + P[4]) + P[5];
      return add ? (P[4] + P[5]) + (b + S()) : (P[4] + P[5]) + S();
    default:
      if (pt == Part::Single)
        return add ? (((S() + P[4]) + P[5]) + P[6]) + b : ((S() + P[4]) + P[5]) + P[6];
      return add ? (P[4] + P[5]) + (P[6] + (b + S())) : (P[4] + P[5]) + (P[6] + S());
  }
}

inline float avx_block8(const float* P, bool add, float b, bool single) {
  const float S = (P[0] + P[1]) + (P[2] + P[3]);
  if (single) {
    const float t = (((S + P[4]) + P[5]) + P[6]) + P[7];
    return add ? t + b : t;
  }
  return add ? (P[4] + P[5]) + (P[6] + (P[7] + (b + S))) : (P[4] + P[5]) + (P[6] + (P[7] + S));
}

// The AVX sum of value x of a row of V values from the products P[0 .. k-1].
inline float avx_sum(const float* P, int k, int x, int V) {
  const bool single = (V & 1) && x == V - 1;
  const auto part = [&](int n) {
    if (single) return Part::Single;
    if (n >= 3 && n <= 5 && x < (V & ~15)) return Part::Block16;
    return Part::Group;
  };
  if (k < 8) return avx_entry(P, k, false, 0.0f, part(k));
  float b = 0.0f;
  const int k8 = k & ~7;
  for (int j = 0; j < k8; j += 8) b = avx_block8(P + j, j > 0, b, single);
  const int r = k & 7;
  return r == 0 ? b : avx_entry(P + k8, r, true, b, part(r));
}

inline float seq_sum(const float* P, int i0, int k, float acc) {
  for (int i = i0; i < k; ++i) acc += P[i];
  return acc;
}

// The lane orders of the qd one-channel direct path.
inline float lanes_sum(const float* P, int k, bool inGroup) {
  if (inGroup) {
    if (k < 4) return seq_sum(P, 0, k, 0.0f);
    const int p = k - (k & 3);
    float l[4] = {0, 0, 0, 0};
    for (int i = 0; i < p; ++i) l[i % 4] += P[i];
    return seq_sum(P, p, k, (l[0] + l[1]) + (l[2] + l[3]));
  }
  if (k < 8) return seq_sum(P, 0, k, 0.0f);
  const int q = k - (k & 7);
  float a[4] = {0, 0, 0, 0}, c[4] = {0, 0, 0, 0};
  for (int b = 0; b < q; b += 8)
    for (int l = 0; l < 4; ++l) {
      a[l] += P[b + l];
      c[l] += P[b + 4 + l];
    }
  float m[4];
  for (int l = 0; l < 4; ++l) m[l] = a[l] + c[l];
  return seq_sum(P, q, k, (m[0] + m[1]) + (m[2] + m[3]));
}

// The main-column passes of the 16-bit buffered kernels: three rows, then
// fours (or a two) of an even count, then a single last row.
inline float pass_sum(const float* P, int k) {
  float S = (P[0] + P[1]) + P[2];
  const int t = k - 3, even = t - (t & 1);
  int i = 3;
  while (i - 3 < even) {
    const int n = even - (i - 3) >= 4 ? 4 : 2;
    float g = P[i] + P[i + 1];
    if (n == 4) g = (g + P[i + 2]) + P[i + 3];
    S = g + S;
    i += n;
  }
  if (t & 1) S = P[k - 1] + S;
  return S;
}

enum class Path { Avx, Seq, Lanes, Kernel16 };

// The path a band takes at the call's level, type and layout.
template <class T>
Path path_of(const Call& c) {
  const int V = c.width * channels(c.layout);
  const int k = int(c.kernel.size());
  if (c.level == 4) return c.slice ? Path::Avx : Path::Seq;
  const bool ac4 = c.layout == AC4;
  const bool wide = ac4 ? c.width >= 4 : V >= 16;
  const Path direct = (!ac4 && c.level == 3) ? Path::Lanes : Path::Seq;
  if (sizeof(T) == 1) return k >= 3 && wide && c.slice ? Path::Seq : direct;
  float abs = 0.0f;
  for (float v : c.kernel) abs += std::fabs(v);
  const float bound = std::is_same_v<T, Vxa16s> ? 32767.0f : 65535.0f;
  return abs <= bound && k >= 3 && wide && c.slice ? Path::Kernel16 : direct;
}

// dst (a copy of the destination before the call) receives what the call
// must leave. src.region() and dst.region() are the pointers the call gets.
template <class T>
void reference(const Call& c, const Image<T>& src, Image<T>& dst) {
  const int nc = channels(c.layout);
  const int V = c.width * nc;
  const int k = int(c.kernel.size());
  const Path path = path_of<T>(c);
  // A sum that is not a number: the 16-bit buffered kernels give the type's
  // smallest value, the float-to-8u conversion of the 8u passes 255, the
  // direct paths 0 (the AVX finishers' results are round_away's).
  const bool passes8u = sizeof(T) == 1 && c.level != 4 && k >= 3 &&
                        (c.layout == AC4 ? c.width >= 4 : V >= 16) && c.slice;
  const T nanValue = path == Path::Kernel16 ? std::numeric_limits<T>::min()
                     : passes8u             ? std::numeric_limits<T>::max()
                                            : T(0);
  std::vector<float> P(size_t(k) + 1);
  for (int y = 0; y < c.height; ++y) {
    const int topRow = y + c.anchor - k + 1;
    int head = 0, main = 0;
    if (path == Path::Kernel16) {
      const uintptr_t addr = reinterpret_cast<uintptr_t>(src.bytes.data() + src.at(0, topRow));
      const int a = int(addr & 15);
      head = a == 0 ? 0 : (c.layout == AC4 ? 16 : 8) - a / 2;
      main = head >= V ? 0 : (V - head) & ~15;
      if (head >= V) head = V;
    }
    for (int x = 0; x < V; ++x) {
      if (c.layout == AC4 && x % 4 == 3) continue;
      for (int i = 0; i < k; ++i)
        P[size_t(i)] = float(int32_t(src.get(x, topRow + i))) * c.kernel[size_t(k - 1 - i)];
      float v;
      switch (path) {
        case Path::Avx: v = avx_sum(P.data(), k, x, V); break;
        case Path::Lanes: v = lanes_sum(P.data(), k, x < V - V % 4); break;
        case Path::Kernel16:
          v = (x >= head && x < head + main) ? pass_sum(P.data(), k) : seq_sum(P.data(), 0, k, 0.0f);
          break;
        default: v = seq_sum(P.data(), 0, k, 0.0f);
      }
      if (path == Path::Avx) dst.put(x, y, round_away<T>(v));
      else dst.put(x, y, std::isnan(v) ? nanValue : round_even<T>(v));
    }
  }
}

template <class T>
T random_value(std::mt19937& g) {
  std::uniform_int_distribution<int> d{static_cast<int>(Range<T>::lo), static_cast<int>(Range<T>::hi)};
  return T(d(g));
}

}  // namespace vxatest::colint
