// The AVX one-channel routine on 3x3 kernels, which keeps the nine
// coefficients in registers for the whole band: each row's blocks (from the
// row's first 16-byte window boundary, whole groups of 8 floats) take
// (s + p0) + (p1 + p2) per window row, the floats before and after them the
// common order, for every row phase a step gives, for any band split.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "support/filter32f_ref.h"
#include "support/levels.h"

using namespace f32ftest;

namespace {

bool have_avx() {
  for (int lv : family_levels())
    if (lv == 4) return true;
  return false;
}

// Float (x, y) of a 3x3 band whose window row y starts where the source says.
float ref33(const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y) {
  const uintptr_t r = reinterpret_cast<uintptr_t>(s.at(g.c0(), g.r0() + y, 0));
  int64_t h = r % 16 != 0 ? 4 - int64_t(r % 16) / 4 : 0;
  if (h > g.W) h = g.W;
  const int64_t e = h + (g.W - h) / 8 * 8;
  if (x < h || x >= e) return ref_sequential(g, s, k, x, y, 0);
  float acc = 0.0f;
  for (int j = 0; j < 3; ++j) {
    auto p = [&](int i) { return s.get(x + g.c0() + i, y + g.r0() + j, 0) * k.get(2 - i, 2 - j); };
    acc = (acc + p(0)) + (p(1) + p(2));
  }
  return acc;
}

float value(std::mt19937& g) {
  // Mostly rounding floats (any other order shows); now and then a large
  // power of two that swallows the small terms in the wrong order.
  if (g() % 16 == 0) return (g() % 2 ? 1.0f : -1.0f) * 16777216.0f;
  return std::uniform_real_distribution<float>(-4.0f, 4.0f)(g);
}

// Widths around the head, the 16- and 8-float groups and the masked tail;
// steps whose rows change their 16-byte phase; every window start phase.
TEST(Filter32fPathsAvx33, RowPhasesHeadsGroupsAndTails) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(33);
  for (int W : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 15, 16, 17, 19, 20, 23, 24, 25, 27, 31, 32, 33, 39, 40, 41, 47,
                48, 63, 64, 65, 100, 257})
    for (int extra = 0; extra < 4; ++extra)
      for (int originOffset = 0; originOffset < 32; originOffset += 4) {
        const int H = 1 + int(g() % 5);
        const Geometry geo{C1, W, H, 3, 3, 1, 1};
        const int step = ((W + 2 + 3) / 4 * 4 + extra) * 4;
        SourceArea src(geo, step, false, originOffset);
        src.fill([&](int, int, int) { return value(g); });
        Kernel k(3, 3);
        k.fill([&](int, int) { return value(g); });
        SCOPED_TRACE(testing::Message() << "W " << W << " H " << H << " step " << step << " origin +" << originOffset);
        Slice slice(8 * 9);
        Dest d(C1, W, H, 4, int(g() % 4));
        ASSERT_EQ(qe_owniFilter_32f_C1R_gsh(src.origin(), step, d.data(), d.step(), W, H, k.last(), 3, 3, slice.p), 1);
        ASSERT_TRUE(dest_is(d, W, H, [&](int x, int y, int) { return ref33(geo, src, k, x, y); }));
      }
}

// Through the level's front end: bands of 1 to 3 threads give the same bits,
// each row split by its own window start.
TEST(Filter32fPathsAvx33, FrontEndBandsOfAnyTeam) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(34);
  int saved = 1;
  vxaGetNumThreads(&saved);
  for (int W : {64, 71, 100, 1923})
    for (int H : {64, 67, 70})
      for (int extra : {0, 1, 2}) {
        const Geometry geo{C1, W, H, 3, 3, 1, 1};
        const int step = ((W + 2 + 3) / 4 * 4 + extra) * 4;
        SourceArea src(geo, step, false, 4 * int(g() % 8));
        src.fill([&](int, int, int) { return value(g); });
        Kernel k(3, 3);
        k.fill([&](int, int) { return value(g); });
        for (int n = 1; n <= 3; ++n) {
          SCOPED_TRACE(testing::Message() << "W " << W << " H " << H << " step " << step << " threads " << n);
          vxaSetNumThreads(n);
          Dest d(C1, W, H, 4, int(g() % 4));
          ASSERT_EQ(qe_vxaiFilter_32f_C1R(src.roi(), step, d.data(), d.step(), {W, H}, k.data(), k.size(), {1, 1}),
                    vxaStsNoErr);
          ASSERT_TRUE(dest_is(d, W, H, [&](int x, int y, int) { return ref33(geo, src, k, x, y); }));
        }
      }
  vxaSetNumThreads(saved);
}

}  // namespace
