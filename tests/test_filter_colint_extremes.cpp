// Integer column filters on sums the destination type cannot hold: sums of
// 2^31 and more, beyond 2^63, infinite sums, and (for the exported 16-bit
// kernels) sums that are not numbers. Through the entries at every level,
// type and layout, and through the exported 16-bit kernels alone with the
// taps that their band workers keep from them: head, main and tail columns.
//
// A positive overflow or +infinity gives the type's largest value and a
// negative one or -infinity its smallest; the 16-bit kernels give a NaN sum
// the type's smallest value (0 for 16u, -32768 for 16s) in every column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/filter_colint_ref.h"
#include "support/teams.h"
#include "vxakit/vxakit.h"

namespace {

using namespace vxatest::colint;

constexpr float kInf = std::numeric_limits<float>::infinity();

enum class Want { Max, Min, NotANumber };

struct Extreme {
  const char* what;
  std::vector<float> taps;
  int sign;  // of the samples: -1 only for 16s
  Want want;
};

const std::vector<Extreme>& extremes() {
  static const std::vector<Extreme> table = {
      {"3e7 taps", {3e7f, 3e7f, 3e7f}, 1, Want::Max},
      {"+inf tap", {kInf, 0.25f, 0.25f, 0.25f}, 1, Want::Max},
      {"-3e7 taps", {-3e7f, -3e7f, -3e7f, -3e7f, -3e7f}, 1, Want::Min},
      {"-inf tap", {0.25f, -kInf, 0.25f}, 1, Want::Min},
      {"beyond 2^63", {0.25f, 1e30f, 0.25f, 0.25f, 0.25f, 0.25f}, 1, Want::Max},
      {"below -2^63", {-1e30f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 1, Want::Min},
      {"float overflow", {3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f, 3e38f}, 1,
       Want::Max},
      {"2^31 exactly and more", {0x1p31f, 0, 0, 0.5f}, 1, Want::Max},
      {"negative samples, 3e7 taps", {3e7f, 3e7f, 3e7f}, -1, Want::Min},
      {"negative samples, +inf tap", {0.25f, 0.25f, kInf, 0.25f}, -1, Want::Min},
      {"negative samples, beyond 2^63", {-1e30f, 0.5f, 0.5f, 0.5f, 0.5f}, -1, Want::Max},
      // Out of range, but within what the vector columns convert uncapped.
      {"taps within the 16s bound", {10000.0f, 10000.0f, 12000.0f}, 1, Want::Max},
      {"negative samples, taps within the 16s bound", {10000.0f, 10000.0f, 12000.0f}, -1,
       Want::Min},
      {"NaN tap", {std::nanf(""), 0.25f, 0.25f}, 1, Want::NotANumber},
      {"NaN tap, 6 taps", {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, std::nanf("")}, 1,
       Want::NotANumber},
  };
  return table;
}

// Every value nonzero, so no infinite tap meets a zero.
template <class T>
T extreme_value(int x, int r, int sign) {
  return T(sign * (1 + (x * 7 + r * 3 + 1000) % 100));
}

template <class T>
T wanted(Want w) {
  return w == Want::Max ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

// The entries: every path of every level saturates (the NaN results of the
// paths are another matter and left out here).
template <class T>
void entries_saturate() {
  vxatest::ScopedThreads one(1);
  for (int level : colint_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (const Extreme& e : extremes()) {
        if (e.want == Want::NotANumber || (e.sign < 0 && !std::is_signed_v<T>)) continue;
        for (int w : {1, 3, 4, 5, 8, 15, 16, 17, 40})
          for (int offset : {0, 2, 8, 6}) {
            const int k = int(e.taps.size()), h = 4, anchor = 1;
            const int V = w * channels(layout);
            Image<T> src(V, std::min(0, anchor - k + 1), h - 1 + std::max(0, anchor),
                         V * int(sizeof(T)) + 2 * int(sizeof(T)), offset);
            for (int r = src.rowMin; r <= src.rowMax; ++r)
              for (int x = 0; x < V; ++x) src.put(x, r, extreme_value<T>(x, r, e.sign));
            Image<T> dst(V, 0, h - 1, V * int(sizeof(T)) + 4, 1 + offset / 2), want = dst;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < V; ++x)
                if (layout != AC4 || x % 4 != 3) want.put(x, y, wanted<T>(e.want));
            ASSERT_EQ(member_of<T>(level, layout)(src.region(), src.step, dst.region(), dst.step,
                                                  {w, h}, e.taps.data(), k, anchor),
                      vxaStsNoErr);
            ASSERT_TRUE(dst.bytes == want.bytes)
                << level_name(level) << " " << kLayoutName[layout] << " " << e.what << " w " << w
                << " offset " << offset;
          }
      }
}

TEST(FilterColintExtremes, EntriesSaturate8u) { entries_saturate<Vxa8u>(); }
TEST(FilterColintExtremes, EntriesSaturate16u) { entries_saturate<Vxa16u>(); }
TEST(FilterColintExtremes, EntriesSaturate16s) { entries_saturate<Vxa16s>(); }

template <class T>
using Kernel16 = int (*)(const T*, int, T*, int, int, int, const Vxa32f*, int, Vxa32f*);

template <class T>
Kernel16<T> kernel_of(int level, bool ac4);
#define VXA_T_COLINT_KERNEL(T, t)                                                           \
  template <>                                                                               \
  Kernel16<T> kernel_of<T>(int level, bool ac4) {                                           \
    static const Kernel16<T> k[5][2] = {                                                    \
        {&qa_owniFilterColumn32f_##t##_C1R, &qa_owniFilterColumn32f_##t##_AC4R},            \
        {nullptr, nullptr},                                                                 \
        {&qc_owniFilterColumn32f_##t##_C1R, &qc_owniFilterColumn32f_##t##_AC4R},            \
        {&qd_owniFilterColumn32f_##t##_C1R, &qd_owniFilterColumn32f_##t##_AC4R},            \
        {&qe_owniFilterColumn32f_##t##_C1R, &qe_owniFilterColumn32f_##t##_AC4R}};           \
    return k[level][ac4 ? 1 : 0];                                                           \
  }
VXA_T_COLINT_KERNEL(Vxa16u, 16u)
VXA_T_COLINT_KERNEL(Vxa16s, 16s)
#undef VXA_T_COLINT_KERNEL

// The exported 16-bit kernels alone: rows whose top starts at every even
// offset from a 16-byte boundary (heads of every length), main blocks and
// tails of groups of four and single columns.
template <class T>
void kernels_saturate() {
  for (int level : colint_levels())
    for (bool ac4 : {false, true})
      for (const Extreme& e : extremes()) {
        if (e.sign < 0 && !std::is_signed_v<T>) continue;
        const int k = int(e.taps.size()), h = 3;
        for (int rowLen : {16, 35, 52})
          for (int offset : {0, 2, 6, 8, 14}) {
            const int V = ac4 ? rowLen & ~3 : rowLen;
            Image<T> src(V, 0, h + k - 2, V * int(sizeof(T)) + 6, offset);
            for (int r = 0; r <= src.rowMax; ++r)
              for (int x = 0; x < V; ++x) src.put(x, r, extreme_value<T>(x, r, e.sign));
            Image<T> dst(V, 0, h - 1, V * int(sizeof(T)) + 2, 2), want = dst;
            const T v = e.want == Want::NotANumber ? std::numeric_limits<T>::min()
                                                   : wanted<T>(e.want);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < V; ++x)
                if (!ac4 || x % 4 != 3) want.put(x, y, v);
            std::vector<float> buffer(size_t(4 * k + V + 16));
            float* slice = buffer.data() + (4 - reinterpret_cast<uintptr_t>(buffer.data()) / 4 % 4) % 4;
            ASSERT_EQ(kernel_of<T>(level, ac4)(src.region(), src.step, dst.region(), dst.step, V,
                                               h, e.taps.data() + (k - 1), k, slice),
                      1);
            ASSERT_TRUE(dst.bytes == want.bytes)
                << level_name(level) << (ac4 ? " AC4 " : " C1 ") << e.what << " length " << V
                << " offset " << offset;
          }
      }
}

TEST(FilterColintExtremes, ExportedKernelsSaturate16u) { kernels_saturate<Vxa16u>(); }
TEST(FilterColintExtremes, ExportedKernelsSaturate16s) { kernels_saturate<Vxa16s>(); }

}  // namespace
