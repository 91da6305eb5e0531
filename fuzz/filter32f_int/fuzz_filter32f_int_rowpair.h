// The row-pair path's order of additions, for the fuzz targets of the
// integer-image convolution: tap blocks, the block of 5 of kernel B that
// adds the old value after its third product, tails summed before they are
// added, and a destination element summed the way its row's place in a
// row pair makes it.
#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

#include "vxakit/vxakit.h"

namespace vxafuzz {

template <class S>
float widened(S s) {
  if constexpr (std::is_same_v<S, Vxa16s>) return float(int64_t(s) * 65536);
  return float(s);
}

inline std::vector<int> tap_blocks(int kw) {
  if (kw == 3 || kw == 5) return {kw};
  std::vector<int> b;
  for (int r = kw; r > 0;) {
    b.push_back(4);
    r -= 4;
    if (r == 2 || r == 3 || r == 5) {
      b.push_back(r);
      break;
    }
  }
  return b;
}

// One sample of a row: products p[0..kw) meeting the old value acc.
// fiveLate: a block of 5 adds the old value after its third product (B).
inline float main_sample(float acc, const float* p, int kw, bool start, bool fiveLate) {
  int t = 0;
  const std::vector<int> blocks = tap_blocks(kw);
  for (size_t bi = 0; bi < blocks.size(); ++bi) {
    const int b = blocks[bi];
    const bool first = bi == 0 && start;
    if (b == 5 && fiveLate) {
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

inline float tail_sample(float acc, const float* p, int kw, bool start) {
  float s = 0.0f;
  for (int j = 0; j < kw; ++j) s = s + p[j];
  return start ? s : s + acc;
}

// One destination element as the row-pair driver sums it: sample(r, j) is
// window row r (top first), column j (left first); pos 0 for the upper row
// of a pair, 1 for the lower row, 2 for a lone last row; tail for the last
// (width x channels) % 4 elements of a row.
template <class S, class Sample>
float rowpair_order_sum(Sample&& sample, const float* kernel, int kw, int kh, int pos, bool tail) {
  const float scale = std::is_same_v<S, Vxa16s> ? 1.52587890625e-05f : 1.0f;
  std::vector<float> p(kw);
  float acc = 0.0f;
  for (int r = 0; r < kh; ++r) {
    for (int j = 0; j < kw; ++j)
      p[j] = widened<S>(sample(r, j)) * (kernel[int64_t(kh - 1 - r) * kw + (kw - 1 - j)] * scale);
    const bool viaB = pos == 0 ? r >= 1 : (pos == 1 ? r <= kh - 2 : false);
    acc = tail ? tail_sample(acc, p.data(), kw, r == 0) : main_sample(acc, p.data(), kw, r == 0, viaB);
  }
  return acc;
}

}  // namespace vxafuzz
