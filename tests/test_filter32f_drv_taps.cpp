// Kernel-table drivers of the float 2D convolution, called directly: every
// layout at every level that has a driver.
//  - Kernels 1 to 7 columns wide: bit for bit against a reference that
//    groups each window row's products the way each level's kernel set is
//    described to (by layout, tap count and column block).
//  - Kernels 8 to 20 columns wide: exact data, then data that pins the order
//    of the blocks, the kernel rows and the remainder columns, and random
//    remainder columns after exact blocks (the remainder's adding forms).
//  - Widths around every block size, heights below the kernel height, empty
//    bands, kernel sizes below 1, any address and step, windows that end at
//    an inaccessible page, guard bytes after the band, AC4 alpha.
//  - Through the level front ends: the driver's bits exactly where the path
//    table sends a band to it (widths around the thresholds), the same bits
//    for every thread count and team size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/filter32f_drv_ref.h"
#include "support/filter32f_ref.h"
#include "support/levels.h"
#include "support/teams.h"

using namespace f32ftest;

namespace {

using DrvFn = void (*)(const Vxa32f*, int, VxaiSize, const Vxa32f*, int, VxaiSize, Vxa32f*, int);

// The grouping families, one per level kind and layout, and the sums the
// drivers are described to form (shared with the fuzz targets).
using namespace vxatest::f32drv;
using Set = DrvSet;

struct Driver {
  int lv;
  Lay lay;
  DrvFn fn;
  Set set;
  bool tail;  // takes the address three floats before the kernel's last element
};

std::vector<Driver> drivers() {
  std::vector<Driver> out;
  for (int lv : family_levels()) {
    if (lv == 4) {
      out.push_back({4, C1, &qe_ownFilter_32f_C1R_avxk, AvxC1, false});
      out.push_back({4, C3, &qe_ownFilter_32f_C3R_avxk, AvxC3, false});
      out.push_back({4, C4, &qe_ownFilter_32f_C4R_avxk, AvxC4, false});
      out.push_back({4, AC4, &qe_ownFilter_32f_AC4R_avxk, AvxC4, false});
    } else if (lv == 3) {
      out.push_back({3, C1, &qd_ownFilter_32f_C1R_ssek, SseC1, true});
      out.push_back({3, C3, &qd_ownFilter_32f_C3R_ssek, SseC3, true});
      out.push_back({3, C4, &qd_ownFilter_32f_C4R_ssek, SseC4, true});
    } else if (lv == 2) {
      out.push_back({2, C1, &qc_ownFilter_32f_C1R_ssek, SseC1, true});
      out.push_back({2, C3, &qc_ownFilter_32f_C3R_ssek, SseC3, true});
      out.push_back({2, C4, &qc_ownFilter_32f_C4R_ssek, SseC4, true});
    }
  }
  return out;
}

// The expected driver result for float ch of destination pixel (x, y): for a
// kernel below 8 columns one tap kernel (window row 0 stored, the others
// added); otherwise the 8-column blocks, row 0 block 0 stored, the rest
// added in row and block order (each block summed pairwise; the tests give
// the blocks only exact data), then the remainder columns with the adding
// form, window row by window row.
float ref_driver(const Driver& dv, const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y, int ch) {
  return drv_ref(dv.set, g.W, g.kw, g.kh, x, ch, [&](int j, int c) {
    return s.get(x + c + g.c0(), y + j + g.r0(), ch) * k.get(g.kw - 1 - c, g.kh - 1 - j);
  });
}

const Vxa32f* kernel_arg(const Driver& dv, const Kernel& k) {
  // (as an integer: three floats before a kernel of fewer than 4 elements
  // lies outside it)
  return dv.tail ? reinterpret_cast<const Vxa32f*>(reinterpret_cast<uintptr_t>(k.last()) - 12) : k.last();
}

void call(const Driver& dv, const Geometry& g, const SourceArea& s, const Kernel& k, Dest& d, int dstStep) {
  dv.fn(s.origin(), s.step(), {g.W, g.H}, kernel_arg(dv, k), g.kw, {g.kw, g.kh}, d.data(), dstStep);
}

// Runs the driver over the band and compares every float with ref_driver; a
// zero sum may keep either sign (window row 0 is stored, not added to 0).
::testing::AssertionResult drives_as_ref(const Driver& dv, const Geometry& geo, const SourceArea& src,
                                         const Kernel& k, Dest& d) {
  call(dv, geo, src, k, d, d.step());
  return dest_is(d, geo.W, geo.H, [&](int x, int y, int ch) {
    const float e = ref_driver(dv, geo, src, k, x, y, ch);
    return e == 0.0f && d.get(x, y, ch) == 0.0f ? d.get(x, y, ch) : e;
  });
}

std::string name(const Driver& dv) { return std::string(prefix(dv.lv)) + " " + lay_name(dv.lay); }

float random_float(std::mt19937& gen) { return std::uniform_real_distribution<float>(-4.0f, 4.0f)(gen); }
float small_int(std::mt19937& gen) { return float(int(gen() % 17) - 8); }
float sixteenth(std::mt19937& gen) { return float(int(gen() % 33) - 16) / 16.0f; }

int min_step(Lay l, int W, int kw) { return (W + kw - 1) * pixel_bytes(l); }

// The order-pinning data of a kernel 8 or more columns wide: for each window
// row and block (and the remainder) one tap holds a term of very different
// magnitude (or, with randomRemainder, the remainder columns hold random
// values), on a source of ones (or of exact halves), so that every
// destination float is a chain whose rounding depends on the order.
void fill_order_chains(Kernel& k, SourceArea& src, int kw, int kh, bool randomRemainder, std::mt19937& g) {
  static const float terms[] = {1.0f, -1.0f, 16777216.0f, -16777216.0f, 0x1p-24f, 3.0f};
  const int nb = kw / 8;
  std::vector<int> pos(size_t(kh) * (nb + 1));
  for (auto& p : pos) p = int(g() % 8);
  k.fill([&](int i, int jj) {
    const int j = kh - 1 - jj, c = kw - 1 - i;  // window row and column
    const int b = c / 8;
    if (b == nb) {
      if (randomRemainder) return random_float(g);
      return c % 8 == pos[size_t(j) * (nb + 1) + b] % (kw % 8) ? terms[g() % 6] : 0.0f;
    }
    return c % 8 == pos[size_t(j) * (nb + 1) + b] ? terms[g() % 6] : 0.0f;
  });
  src.fill([&](int, int, int) { return randomRemainder ? float(1 + int(g() % 4)) * 0.5f : 1.0f; });
}

// Order-pinning coefficients for varied sources: per window row and block
// one term in taps 0-3 and one (or none) in taps 4-7, so that a block must
// join the running value as one sum; per remainder row one or two terms.
void fill_block_halves(Kernel& k, int kw, int kh, std::mt19937& g) {
  static const float terms[] = {1.0f, -1.0f, 16777216.0f, -16777216.0f, 0x1p-24f, 3.0f};
  const int nb = kw / 8, rest = kw % 8;
  std::vector<int> pos(size_t(kh) * (nb + 1) * 2);
  for (auto& p : pos) p = int(g() % 8);
  k.fill([&](int i, int jj) {
    const int j = kh - 1 - jj, col = kw - 1 - i, b = col / 8, m = col % 8;
    const int* at = &pos[(size_t(j) * (nb + 1) + b) * 2];
    const bool on = b == nb ? m == at[0] % rest || m == at[1] % rest : m == at[0] % 4 || m == 4 + at[1] % 5;
    return on ? terms[g() % 6] : 0.0f;
  });
}

// ---------------------------------------------------------------------------

// 1 to 7 columns: every width from 1 to 40 (every combination of blocks at
// every level), heights around the kernel height, windows flush against an
// inaccessible page, any alignment (aligned and unaligned sets), the
// destination's previous content playing no part.
TEST(Filter32fDrvTaps, NarrowKernelsGroupAsDescribed) {
  std::mt19937 g(101);
  for (const Driver& dv : drivers())
    for (int kw = 1; kw <= 7; ++kw)
      for (int W = 1; W <= 40; W += (W < 26 ? 1 : 7)) {
        const int kh = 1 + int(g() % 4);
        const int H = 1 + int(g() % 5);
        const Geometry geo{dv.lay, W, H, kw, kh, int(g() % kw), int(g() % kh)};
        const bool aligned = g() % 2 == 0;
        const int step = aligned ? (min_step(dv.lay, W, kw) + 15) / 16 * 16 : min_step(dv.lay, W, kw) + 4 * int(g() % 3);
        SourceArea src(geo, step, !aligned, 0);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(kw, kh, 4 * int(g() % 3));
        k.fill([&](int, int) { return random_float(g); });
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << H << " kernel " << kw << "x" << kh
                                        << " step " << step);
        Dest d(dv.lay, W, H, aligned ? 16 - (W * pixel_bytes(dv.lay)) % 16 : 4, aligned ? 0 : 4 * int(g() % 4));
        // NaN in the destination beforehand must not reach the result.
        d.img.fill([&](int x, int y) { return x % 4 == 3 && dv.lay == AC4 ? Dest::alpha_pattern(x, y) : std::nanf(""); });
        if (aligned) ASSERT_EQ(reinterpret_cast<uintptr_t>(d.data()) % 16 + d.step() % 16, 0u) << "aligned destination";
        call(dv, geo, src, k, d, d.step());
        ASSERT_TRUE(dest_is(d, W, H, [&](int x, int y, int ch) { return ref_driver(dv, geo, src, k, x, y, ch); }));
      }
}

// Aligned and any-address data give the same bits at the SSE levels, and a
// destination or window origin off a 16-byte boundary, or an odd step,
// serves just as well.
TEST(Filter32fDrvTaps, AnyAddressSameBits) {
  std::mt19937 g(102);
  for (const Driver& dv : drivers())
    for (int kw : {3, 5, 7, 11, 13})
      for (int W : {9, 23, 32}) {
        const int kh = 2;
        const Geometry geo{dv.lay, W, 3, kw, kh, 1, 1};
        const int aStep = (min_step(dv.lay, W, kw) + 15) / 16 * 16;
        SourceArea a(geo, aStep, false, 0);
        std::vector<float> vals;
        a.fill([&](int, int, int) {
          vals.push_back(random_float(g));
          return vals.back();
        });
        Kernel k(kw, kh);
        // Blocks of 8 columns with one nonzero coefficient (exact block sums).
        k.fill([&](int i, int) { return kw >= 8 && (kw - 1 - i) < 8 * (kw / 8) ? ((kw - 1 - i) % 8 == 3 ? 0.75f : 0.0f) : random_float(g); });
        for (int originOffset : {4, 8, 12, 1, 2}) {
          SourceArea u(geo, aStep + 4 + originOffset % 4, false, originOffset);
          size_t i = 0;
          u.fill([&](int, int, int) { return vals[i++]; });
          SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " kw " << kw << " origin +" << originOffset);
          Dest da(dv.lay, W, 3, 16 - (W * pixel_bytes(dv.lay)) % 16, 0);
          Dest du(dv.lay, W, 3, 4, originOffset);
          call(dv, geo, a, k, da, da.step());
          call(dv, geo, u, k, du, du.step() + 2);  // rows at the step rounded down
          auto want = [&](int x, int y, int ch) { return ref_driver(dv, geo, a, k, x, y, ch); };
          ASSERT_TRUE(dest_is(da, W, 3, want));
          ASSERT_TRUE(dest_is(du, W, 3, want));
        }
      }
}

// 8 to 20 columns on exact data: the convolution sum, exactly.
TEST(Filter32fDrvTaps, WideKernelsExact) {
  std::mt19937 g(103);
  for (const Driver& dv : drivers())
    for (int kw = 8; kw <= 20; ++kw)
      for (int W : {1, 2, 3, 5, 8, 13, 17, 31}) {
        const int kh = 1 + int(g() % 3);
        const int H = W == 13 ? 1 : 1 + int(g() % 4);  // also H below kh
        const Geometry geo{dv.lay, W, H, kw, kh, int(g() % kw), int(g() % kh)};
        SourceArea src(geo, min_step(dv.lay, W, kw) + 4 * int(g() % 2), true);
        src.fill([&](int, int, int) { return small_int(g); });
        Kernel k(kw, kh, 4);
        k.fill([&](int, int) { return sixteenth(g); });
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << H << " kernel " << kw << "x" << kh);
        Dest d(dv.lay, W, H);
        call(dv, geo, src, k, d, d.step());
        ASSERT_TRUE(dest_is(d, W, H, [&](int x, int y, int ch) {
          const float e = float(ref_double(geo, src, k, x, y, ch).sum);
          // (a zero sum may keep the sign of the stored first block)
          return e == 0.0f && d.get(x, y, ch) == 0.0f ? d.get(x, y, ch) : e;
        }));
      }
}

// The order of blocks, kernel rows and the remainder: one nonzero
// coefficient a block (and a remainder row) from {+-1, +-2^24, +-2^-24}, a
// source of ones: every destination float is a chain of single-float terms
// whose rounding depends on their order, which the reference takes as
// described. Then the remainder's adding forms on random data after exact
// blocks. (Every remainder width, 0 to 7 columns, at rows of 1 to 19 and 16
// to 75 floats: the one-channel SSE-level drive adds them to each row in
// steps of 16, 8, 4 and 1 floats, for kernels up to 64 rows.)
TEST(Filter32fDrvTaps, WideKernelsPinOrder) {
  std::mt19937 g(104);
  for (const Driver& dv : drivers())
    for (int kw : {8, 9, 10, 11, 13, 14, 15, 16, 17, 20})
      for (int rep = 0; rep < 11; ++rep) {
        // (reps 6 and 7: kernels taller than the drives that keep a
        // row's coefficients at hand take; reps 8 to 10: rows wide enough
        // for the one-channel sweep that shares each source vector among
        // the window rows it feeds, at heights around the 64 block rows
        // that sweep keeps coefficients for)
        static const int tall[] = {9, 33, 64};
        const int kh = rep < 6 ? 1 + rep % 3 : rep < 8 ? 59 + rep : tall[rep - 8] + (rep == 10 && kw >= 16 ? -32 : 0);
        const int W = rep < 8 ? 1 + int(g() % 19) : 16 + int(g() % 60);
        const int H = 1 + int(g() % 4);
        const Geometry geo{dv.lay, W, H, kw, kh, kw / 2, kh / 2};
        SourceArea src(geo, min_step(dv.lay, W, kw), true);
        const bool randomRemainder = rep >= 3 && rep != 6;
        Kernel k(kw, kh);
        fill_order_chains(k, src, kw, kh, randomRemainder, g);
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << H << " kernel " << kw << "x" << kh
                                        << (randomRemainder ? " random remainder" : ""));
        Dest d(dv.lay, W, H);
        ASSERT_TRUE(drives_as_ref(dv, geo, src, k, d));
      }
}

// The one-channel AVX drive sweeps two destination vectors a step (in two
// halves of each block's taps), then one, then the per-row blocks for the
// last floats, and adds a 1- to 4-column remainder eight vectors a step,
// then one: widths on both sides of every step, heights below and above the
// kernel height, up to the 64 block rows that sweep takes (and one past).
// Every float is a chain of one term a block and one a remainder row, on
// varied source values, whose rounding depends on the order.
TEST(Filter32fDrvTaps, WideKernelsPinOrderAcrossSweepSteps) {
  std::mt19937 g(107);
  const float sources[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
  struct Case {
    int kw, kh, H;
  };
  const Case cases[] = {{9, 9, 3},  {9, 9, 12},  {10, 3, 5},  {12, 2, 1},  {11, 4, 7},  {16, 5, 2},  {17, 3, 6},
                        {20, 2, 3}, {9, 64, 2}, {12, 64, 66}, {17, 32, 4}, {18, 32, 34}, {9, 65, 3}, {16, 33, 2}};
  for (const Driver& dv : drivers()) {
    if (dv.lay != C1) continue;
    for (const Case& c : cases)
      for (int W : {16, 23, 24, 25, 31, 32, 39, 40, 41, 56, 63, 64, 65, 71, 72, 73, 79, 80, 81, 143}) {
        if (c.kh > 9 && W % 8 != 0 && W % 8 != 1) continue;  // (fewer of the tall kernels)
        const Geometry geo{C1, W, c.H, c.kw, c.kh, int(g() % c.kw), int(g() % c.kh)};
        SourceArea src(geo, min_step(C1, W, c.kw) + 4 * int(g() % 3), true);
        src.fill([&](int, int, int) { return sources[g() % 5]; });
        Kernel k(c.kw, c.kh);
        fill_block_halves(k, c.kw, c.kh, g);
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << c.H << " kernel " << c.kw << "x"
                                        << c.kh);
        Dest d(C1, W, c.H);
        ASSERT_TRUE(drives_as_ref(dv, geo, src, k, d));
      }
  }
}

// The SSE-level one-channel blocks: at the in-order SSSE3 level a stream of
// 16 floats a step, then 4, then single floats, the destination read as the
// addition's operand where it is 16-byte aligned and loaded otherwise; at
// the SSE4.1 level 8 floats a step with shared loads, then 4, then single
// floats; the aligned and any-address sets. Widths on both sides of every step, the
// destination at every float offset within 16 bytes and at whole or broken
// 16-byte steps, and the pinning data above on varied sources.
TEST(Filter32fDrvTaps, SseBlockStreamPinsOrder) {
  std::mt19937 g(113);
  const float sources[] = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f};
  struct Case {
    int kw, kh, H;
  };
  const Case cases[] = {{8, 1, 2}, {8, 3, 4}, {9, 2, 3}, {12, 5, 2}, {16, 3, 3}, {17, 2, 5}, {24, 1, 1}, {15, 66, 2}};
  for (const Driver& dv : drivers()) {
    if (dv.lay != C1 || dv.lv == 4) continue;
    for (const Case& c : cases)
      for (int W : {4, 5, 7, 8, 11, 12, 13, 15, 16, 17, 19, 20, 23, 24, 28, 31, 32, 33, 36, 47, 48, 52, 63, 64, 68, 100})
        for (int dOff : {0, 4, 8, 12}) {
          const bool alignedSet = dOff == 0 && g() % 2 == 0;
          const Geometry geo{C1, W, c.H, c.kw, c.kh, int(g() % c.kw), int(g() % c.kh)};
          const int srcStep = alignedSet ? (min_step(C1, W, c.kw) + 15) / 16 * 16 : min_step(C1, W, c.kw) + 4 * int(g() % 3);
          SourceArea src(geo, srcStep, !alignedSet);
          src.fill([&](int, int, int) { return sources[g() % 5]; });
          Kernel k(c.kw, c.kh);
          fill_block_halves(k, c.kw, c.kh, g);
          // (a whole 16-byte step or not; the aligned set needs one)
          const int extra = alignedSet ? (16 - W * 4 % 16) % 16 : 4 * int(g() % 4);
          SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << c.H << " kernel " << c.kw << "x"
                                          << c.kh << " destination offset " << dOff << " extra step " << extra
                                          << (alignedSet ? " aligned set" : ""));
          Dest d(C1, W, c.H, extra, dOff);
          ASSERT_TRUE(drives_as_ref(dv, geo, src, k, d));
        }
  }
}

// One channel, 5 to 7 remainder columns: bands tall enough that the drive
// works them in chunks of rows (blocks, then the remainder, per chunk), with
// heights on both sides of the chunk sizes a narrow row gets (64 rows) and
// the sizes of wide rows; the same pinning data as above, so that every
// destination float must still get its blocks in window-row order before
// its remainder columns in window-row order.
TEST(Filter32fDrvTaps, WideRemaindersPinOrderInRowChunks) {
  std::mt19937 g(109);
  struct C {
    int W, H;
  };
  const C sizes[] = {{23, 63}, {40, 64}, {17, 65}, {75, 66}, {9, 129}, {31, 130}, {2051, 50}, {3000, 37}};
  for (const Driver& dv : drivers()) {
    if (dv.lay != C1) continue;
    for (int kw : {13, 14, 15, 21, 22, 23})
      for (const C& sz : sizes) {
        const int kh = 1 + int(g() % 9);
        const bool randomRemainder = g() % 2 == 0;
        const Geometry geo{dv.lay, sz.W, sz.H, kw, kh, kw / 2, kh / 2};
        SourceArea src(geo, min_step(dv.lay, sz.W, kw) + 4 * int(g() % 3), true);
        Kernel k(kw, kh);
        fill_order_chains(k, src, kw, kh, randomRemainder, g);
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << sz.W << " H " << sz.H << " kernel " << kw << "x"
                                        << kh << (randomRemainder ? " random remainder" : ""));
        Dest d(dv.lay, sz.W, sz.H);
        ASSERT_TRUE(drives_as_ref(dv, geo, src, k, d));
      }
  }
}

// One case of the SSE-level tap-row tests: a W x H band under a kw x kh
// kernel at a random anchor, aligned or any-address data. The blocks of a
// kernel wider than 8 columns are exact; the remaining kw % 8 columns are
// either random (with a random source), which pins each row's grouping, or
// rows of chains of single +-1 / +-2^24 / 2^-24 terms (a source of ones, one
// nonzero coefficient per window row), which pin the window-row order.
void check_tap_rows(const Driver& dv, int W, int H, int kw, int kh, std::mt19937& g) {
  static const float terms[] = {1.0f, -1.0f, 16777216.0f, -16777216.0f, 0x1p-24f, 3.0f};
  const bool chains = g() % 2 == 0;
  const Geometry geo{C1, W, H, kw, kh, int(g() % kw), int(g() % kh)};
  const bool aligned = g() % 2 == 0;
  const int step = aligned ? (min_step(C1, W, kw) + 15) / 16 * 16 : min_step(C1, W, kw) + 4 * int(g() % 3);
  SourceArea src(geo, step, !aligned, 0);
  const int nb = kw / 8, n = kw % 8;
  std::vector<int> pos(static_cast<size_t>(kh));
  for (auto& q : pos) q = int(g() % n);
  Kernel k(kw, kh);
  k.fill([&](int i, int jj) {
    const int j = kh - 1 - jj, c = kw - 1 - i;  // window row and column
    if (c < 8 * nb) return c % 8 == 2 ? 0.5f : 0.0f;  // exact blocks
    if (!chains) return random_float(g);
    return c - 8 * nb == pos[size_t(j)] ? terms[g() % 6] : 0.0f;
  });
  src.fill([&](int, int, int) { return chains ? 1.0f : random_float(g); });
  SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " H " << H << " kernel " << kw << "x" << kh
                                  << (chains ? " chains" : " random") << (aligned ? " aligned" : ""));
  Dest d(C1, W, H, aligned ? 16 - (W * 4) % 16 : 4, aligned ? 0 : 4 * int(1 + g() % 3));
  ASSERT_TRUE(drives_as_ref(dv, geo, src, k, d));
}

// The SSE-level one-channel tap kernels sweep each source row once and apply
// it to every window row it feeds (kernels up to 64 rows; taller ones take
// one pass per window row): whole kernels of 1 to 7 columns and the 1- to
// 7-column remainders of wider ones, at widths around the sweep's steps of
// 8 and 4 floats and its single-float tail (and, for the remainders, the
// drive's steps of 32, 16, 8, 4 and 1 floats, whose widest step shares each
// source vector among the output vectors that read it), heights below, at
// and above the kernel height, kernel heights around the 64-row limit.
TEST(Filter32fDrvTaps, SseTapRowsPinOrder) {
  std::mt19937 g(107);
  for (const Driver& dv : drivers()) {
    if (dv.lv == 4 || dv.lay != C1) continue;
    for (int kw : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15})
      for (int kh : {1, 2, 3, 7, 63, 64, 65})
        for (int W : {1, 3, 4, 5, 7, 8, 9, 11, 12, 15, 16, 17, 23, 28, 31, 32, 33, 47, 63, 64, 79, 97}) {
          if (kw < 8 && W > 33) continue;  // (the tap sweeps' steps are all below)
          const int H = kh < 8 ? 1 + int(g() % (kh + 3)) : 1 + int(g() % 4);
          check_tap_rows(dv, W, H, kw, kh, g);
          if (HasFatalFailure()) return;
        }
  }
}

// Whole 3x3, 5x5 and 7x7 kernels at the SSE levels take sweeps of their own
// (a gather of each destination row's window rows for 3x3; for 5x5 and 7x7
// the row-fused sweep with its window rows unrolled, which hands the floats
// past its whole steps to the general sweep, and the general sweep for the
// first and last kh - 1 source rows): widths around their steps of 16, 8
// and 4 floats and the single-float tail, heights below, at and above the
// kernel height.
TEST(Filter32fDrvTaps, SseSquareKernelsPinOrder) {
  std::mt19937 g(108);
  std::vector<int> widths;
  for (int w = 1; w <= 20; ++w) widths.push_back(w);
  for (int w : {23, 24, 25, 28, 31, 32, 33, 36, 39, 40, 41, 47, 48, 49, 52, 63, 64, 65, 71, 72, 73}) widths.push_back(w);
  for (const Driver& dv : drivers()) {
    if (dv.lv == 4 || dv.lay != C1) continue;
    for (int n : {3, 5, 7})
      for (int W : widths)
        for (int H : {1, n - 1, n, n + 1, 2 * n + 3}) {
          check_tap_rows(dv, W, H, n, n, g);
          if (HasFatalFailure()) return;
        }
  }
}

// An empty band reads and writes nothing; a kernel width or height below 1
// returns without touching anything (no table entry is indexed).
TEST(Filter32fDrvTaps, EmptyBandsAndKernels) {
  std::mt19937 g(105);
  for (const Driver& dv : drivers()) {
    SCOPED_TRACE(name(dv));
    const Geometry geo{dv.lay, 9, 2, 9, 2, 0, 0};
    SourceArea src(geo, min_step(dv.lay, 9, 9), true);
    src.fill([&](int, int, int) { return random_float(g); });
    Kernel k(9, 2);
    k.fill([&](int, int) { return random_float(g); });
    struct C {
      int W, H, kw, kh;
    };
    for (const C& c : {C{9, 0, 9, 2}, C{9, 0, 3, 2}, C{9, 2, 0, 2}, C{9, 2, 9, 0}, C{9, 2, -1, 2}, C{9, 2, 3, -5},
                       C{0, 2, 9, 2}, C{-3, 2, 3, 2}}) {
      SCOPED_TRACE(testing::Message() << c.W << "x" << c.H << " kernel " << c.kw << "x" << c.kh);
      Dest d(dv.lay, 9, 2);
      const auto before = d.img.snapshot();
      dv.fn(src.origin(), src.step(), {c.W, c.H}, kernel_arg(dv, k), 9, {c.kw, c.kh}, d.data(), d.step());
      EXPECT_TRUE(d.img.unchanged_since(before));
    }
  }
}

// The level front ends at the driver thresholds: where the band goes to the
// driver its bits are the driver's (elsewhere the other paths' tests hold),
// for 1, 2, 3 and the granted team sizes on banded regions.
TEST(Filter32fDrvTaps, FrontEndsAtTheThresholds) {
  int saved = 1;
  vxaGetNumThreads(&saved);
  std::mt19937 g(106);
  for (const Driver& dv : drivers()) {
    FrontFn fn = members(dv.lay).front[dv.lv];
    ASSERT_NE(fn, nullptr);
    for (int kw : {1, 3, 4, 7, 9, 12})
      for (int W : {1, 7, 8, 9, kw, kw + 1, kw + 8, kw + 9, 70}) {
        const bool takes = dv.lv == 4 ? (dv.lay == C1 ? W >= 8 && kw >= 4 : dv.lay == C3 ? W >= 8 : true)
                                      : dv.lay == C1 ? W > kw + 8 : W > kw;
        if (!takes) continue;
        const int kh = 1 + int(g() % 4);
        const int H = W == 70 ? 66 : 3;
        const Geometry geo{dv.lay, W, H, kw, kh, int(g() % kw), int(g() % kh)};
        SourceArea src(geo, min_step(dv.lay, W, kw) + 4 * int(g() % 4), true);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(kw, kh);
        // The blocks of wide kernels exact (one nonzero coefficient each).
        k.fill([&](int i, int) {
          const int c = kw - 1 - i;
          return c < 8 * (kw / 8) ? (c % 8 == 5 ? 1.5f : 0.0f) : random_float(g);
        });
        const Table want(geo, [&](int x, int y, int ch) { return ref_driver(dv, geo, src, k, x, y, ch); });
        SCOPED_TRACE(testing::Message() << name(dv) << " W " << W << " kernel " << kw << "x" << kh);
        for (int n : {1, 2, 3})
          for (int grant : vxatest::kTestGrants) {
            if (H < 64 && (n > 1 || grant != vxatest::kFullTeam)) continue;
            vxatest::ScopedTeamGrant team(grant);
            vxaSetNumThreads(n);
            Dest d(dv.lay, W, H);
            ASSERT_EQ(fn(src.roi(), src.step(), d.data(), d.step(), {W, H}, k.data(), k.size(), {geo.ax, geo.ay}),
                      vxaStsNoErr);
            ASSERT_TRUE(dest_is(d, W, H, want)) << n << " threads, grant " << grant;
          }
      }
  }
  vxaSetNumThreads(saved);
}

}  // namespace
