// Float 2D convolution paths: which path a band filter takes, the addition
// orders of the buffered routines (the common order, and the paired orders
// of the AVX 3- and 5-column blocks), the cases where a buffered routine
// declines, rows addressed at the step rounded down to whole floats, reads
// that stay inside the window (inaccessible pages around it), AC4R alpha,
// and bit-identical exact results on every path, level and thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/filter32f_ref.h"
#include "support/levels.h"

using namespace f32ftest;

namespace {

float random_float(std::mt19937& g) { return std::uniform_real_distribution<float>(-4.0f, 4.0f)(g); }
float small_int(std::mt19937& g) { return float(int(g() % 17) - 8); }
float sixteenth(std::mt19937& g) { return float(int(g() % 33) - 16) / 16.0f; }

int min_src_step(Lay l, int W, int kw) { return (W + kw - 1) * pixel_bytes(l); }
constexpr int kMinBufferedWidth[] = {16, 6, 4, 4};

// Wherever the driver rule applies, the slice stays unused and the sums
// follow the driver's order (checked against the exact sum here; the
// drivers' own tests pin their orders).
constexpr bool kDriversBuilt = true;
bool driver_rule(int lv, Lay l, int W, int kw) {
  if (lv == 4) return l == C1 ? W >= 8 && kw >= 4 : l == C3 ? W >= 8 : true;
  if (lv == 2 || lv == 3) return l == C1 ? W > kw + 8 : l == AC4 ? false : W > kw;
  return false;
}
bool takes_buffered(int lv, Lay l, int W, int kw) {
  if (kDriversBuilt && driver_rule(lv, l, W, kw)) return false;
  return kw >= 3 && W >= kMinBufferedWidth[l];
}

auto sequential(const Geometry& g, const SourceArea& s, const Kernel& k) {
  return [&](int x, int y, int ch) { return ref_sequential(g, s, k, x, y, ch); };
}

// A source step for rows of W pixels under a kw-column kernel: the next
// 16-byte multiple (mode 0), or a float multiple that is not one (mode 1).
int buffered_step(Lay lay, int W, int kw, int srcMode) {
  const int m = min_src_step(lay, W, kw);
  int step = srcMode == 0 ? (m + 15) / 16 * 16 : (m + 3) / 4 * 4 + 4;
  if (srcMode == 1 && step % 16 == 0) step += 4;
  return step;
}

// Every level's buffered routine for the layout serves the region of geo
// (into a destination at a random float offset) and gives the common order.
void expect_buffered_sequential(const Geometry& geo, const SourceArea& src, int step, const Kernel& k,
                                std::mt19937& g) {
  for (int lv : family_levels()) {
    BufFn fn = members(geo.lay).buf[lv];
    if (!fn) continue;
    SCOPED_TRACE(prefix(lv));
    Slice slice(4 * int64_t(geo.kw) * geo.kh);
    Dest d(geo.lay, geo.W, geo.H, 4, int(g() % 4));
    ASSERT_EQ(fn(src.origin(), step, d.data(), d.step(), geo.W, geo.H, k.last(), geo.kw, geo.kh, slice.p), 1);
    ASSERT_TRUE(dest_is(d, geo.W, geo.H, sequential(geo, src, k)));
  }
}

// ---------------------------------------------------------------------------
// The AVX one-channel routine: which floats its 3- and 5-column blocks take
// follows from each row's window start; those floats get the paired orders.

float product(const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y, int j, int i) {
  return s.get(x + g.c0() + i, y + g.r0() + j, 0) * k.get(g.kw - 1 - i, g.kh - 1 - j);
}

// Which order float x of a row gets: 0 the common order, 1 the 3-column
// block, 2 and 3 the first and second half of a 5-column block.
int gsh_order(int kw, int W, uintptr_t rowStart, int x) {
  if (kw == 3) {
    int h = rowStart % 16 ? 4 - int(rowStart % 16) / 4 : 0;
    h = h > W ? W : h;
    const int blocks = (W - h) / 16;
    const int eight = (W - h - 16 * blocks) >= 8 ? 8 : 0;
    return x >= h && x < h + 16 * blocks + eight ? 1 : 0;
  }
  if (kw == 5) {
    int h = rowStart % 32 ? 8 - int(rowStart % 32) / 4 : 0;
    h = h > W ? W : h;
    const int full = (W - h) / 16;
    const int blocks = full > 0 ? full - 1 : 0;
    if (x < h || x >= h + 16 * blocks) return 0;
    return (x - h) % 16 < 8 ? 2 : 3;
  }
  return 0;
}

float ref_gsh(const Geometry& g, const SourceArea& s, const Kernel& k, int x, int y) {
  const uintptr_t r = reinterpret_cast<uintptr_t>(s.at(g.c0(), g.r0() + y, 0));
  const int order = gsh_order(g.kw, g.W, r, x);
  if (order == 0) return ref_sequential(g, s, k, x, y, 0);
  float acc = 0.0f;
  for (int j = 0; j < g.kh; ++j) {
    auto p = [&](int i) { return product(g, s, k, x, y, j, i); };
    if (order == 1) acc = (acc + p(0)) + (p(1) + p(2));
    else if (order == 2) acc = ((acc + (p(2) + p(3))) + (p(0) + p(1))) + p(4);
    else acc = ((acc + (p(0) + p(1))) + (p(2) + p(3))) + p(4);
  }
  return acc;
}

// ---------------------------------------------------------------------------

// The band filter takes the buffered routine exactly where its table says
// (observed through the scratch slice, which only that routine fills), at
// the thresholds W around kw + 8, 16 and 64 and kw 3, 4, 5.
TEST(Filter32fPaths, PathChoiceThresholds) {
  std::mt19937 g(11);
  for (Lay lay : kLays)
    for (int kw : {1, 2, 3, 4, 5, 8, 9})
      for (int W : {1, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18, 63, 64, kw + 7, kw + 8, kw + 9}) {
        const Geometry geo{lay, W, 2, kw, 2, kw / 2, 1};
        // A 16-byte multiple step and an aligned window origin: no routine declines.
        SourceArea src(geo, (min_src_step(lay, W, kw) + 15) / 16 * 16, false, 0);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(kw, 2);
        k.fill([&](int, int) { return random_float(g); });
        for (int lv : family_levels()) {
          BandFn band = members(lay).band[lv];
          if (!band) continue;
          SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " W " << W << " kw " << kw);
          const bool gsh = lv == 4 && lay == C1 && (kw == 3 || kw == 5);
          for (bool withSlice : {true, false}) {
            Slice slice(8 * int64_t(kw) * 2);
            Dest d(lay, W, 2);
            EXPECT_EQ(band(src.roi(), src.step(), d.data(), d.step(), W, 2, k.data(), kw, 2, geo.ax, geo.ay,
                           withSlice ? slice.p : nullptr),
                      0);
            const bool buffered = withSlice && takes_buffered(lv, lay, W, kw);
            EXPECT_EQ(slice.touched(), buffered) << "slice " << withSlice;
            if (buffered && gsh)
              EXPECT_TRUE(dest_is(d, W, 2, [&](int x, int y, int) { return ref_gsh(geo, src, k, x, y); }));
            else if (driver_rule(lv, lay, W, kw))
              EXPECT_TRUE(dest_near(d, geo, src, k));
            else
              EXPECT_TRUE(dest_is(d, W, 2, sequential(geo, src, k)));
          }
        }
      }
}

// Every buffered routine (at every level, and the qe copies that no band
// filter calls) gives the common order bit for bit, for heads of 0 to 3
// floats, any tail length, odd destination addresses and both source modes;
// AC4R never changes the destination alpha.
TEST(Filter32fPaths, BufferedRoutinesCommonOrder) {
  std::mt19937 g(12);
  for (Lay lay : kLays)
    for (int kw : {3, 4, 5, 7, 9})
      for (int W = kMinBufferedWidth[lay]; W <= kMinBufferedWidth[lay] + 19; W += (W < 30 ? 1 : 7))
        for (int srcMode = 0; srcMode < 2; ++srcMode)
          for (int originOffset : {0, 4, 8, 12, 1, 5}) {
            // Odd offsets serve only where the routine takes them.
            // (one and three channels decline a start off a float boundary
            // when the step is a 16-byte multiple).
            if (originOffset % 4 && srcMode == 0 && (lay == C1 || lay == C3)) continue;
            const int kh = 1 + int(g() % 3);
            const Geometry geo{lay, W, 3, kw, kh, 1, 1};
            const int step = buffered_step(lay, W, kw, srcMode);
            SourceArea src(geo, step, false, originOffset);
            src.fill([&](int, int, int) { return random_float(g); });
            Kernel k(kw, kh, int(g() % 4));
            k.fill([&](int, int) { return random_float(g); });
            SCOPED_TRACE(testing::Message() << lay_name(lay) << " W " << W << " kw " << kw << " step " << step
                                            << " origin +" << originOffset);
            expect_buffered_sequential(geo, src, step, k, g);
            if (HasFatalFailure()) return;
          }
}

// Rows across the SSE-level passes of 12 groups of 4 floats: the floats of
// full passes, of the shorter last pass and the last 0-3 floats alone all get
// the common order, each written once. Products of +-1, +-2^12 and +-2^24 make
// any other order, or a tap skipped or taken twice, change the sum. Kernels of
// 1 to 4 rows: full passes of kernels up to 3 rows fetch ahead differently
// from taller ones, and both must keep the order.
TEST(Filter32fPaths, BufferedRowsAcrossPasses) {
  std::mt19937 g(17);
  const float vals[] = {1.0f, -1.0f, 4096.0f, -4096.0f};
  for (Lay lay : kLays) {
    std::vector<int> widths;
    const int nc = channels(lay);
    // Floats per row around 0, 1, 2 and 3 passes of 48 past the minimum width.
    for (int base : {0, 48, 96, 144})
      for (int d = -6; d <= 6; ++d) {
        const int W = (base + d * nc) / nc;
        if (W >= kMinBufferedWidth[lay] && (widths.empty() || widths.back() < W)) widths.push_back(W);
      }
    for (int W : widths)
      for (int kw : {3, 4, 5, 7, 9, 12})
        for (int kh = 1; kh <= 4; ++kh)
          for (int srcMode = 0; srcMode < 2; ++srcMode) {
            const Geometry geo{lay, W, 3, kw, kh, 1, 1};
            const int step = buffered_step(lay, W, kw, srcMode);
            SourceArea src(geo, step, false, 4 * int(g() % 4));
            src.fill([&](int, int, int) { return vals[g() % 4]; });
            Kernel k(kw, kh);
            k.fill([&](int, int) { return vals[g() % 4]; });
            SCOPED_TRACE(testing::Message() << lay_name(lay) << " W " << W << " kw " << kw << " kh " << kh
                                            << " step " << step);
            expect_buffered_sequential(geo, src, step, k, g);
            if (HasFatalFailure()) return;
          }
  }
}

// The AVX one-channel routine: paired orders in its 3- and 5-column blocks
// (row splits from every window start phase), the masked tail, the common
// order for other widths; also through the qe band filter and front end.
TEST(Filter32fPaths, AvxOneChannelRoutineOrders) {
  bool haveAvx = false;
  for (int lv : family_levels()) haveAvx = haveAvx || lv == 4;
  if (!haveAvx) GTEST_SKIP() << "no AVX";
  std::mt19937 g(13);
  for (int kw : {3, 5, 7, 4})
    for (int W : {16, 17, 20, 22, 23, 24, 31, 32, 33, 39, 40, 47, 48, 55, 64, 100})
      for (int originOffset = 0; originOffset < 32; originOffset += 4) {
        const int kh = 1 + int(g() % 4);
        const Geometry geo{C1, W, 3, kw, kh, kw - 1, 0};
        const int step = (min_src_step(C1, W, kw) + 15) / 16 * 16 + 16 * int(g() % 2);
        SourceArea src(geo, step, false, originOffset);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(kw, kh);
        k.fill([&](int, int) { return random_float(g); });
        SCOPED_TRACE(testing::Message() << "W " << W << " kw " << kw << " kh " << kh << " origin +" << originOffset);
        auto want = [&](int x, int y, int) { return ref_gsh(geo, src, k, x, y); };
        Slice slice(8 * int64_t(kw) * kh);
        Dest d(C1, W, 3, 4, int(g() % 4));
        ASSERT_EQ(qe_owniFilter_32f_C1R_gsh(src.origin(), step, d.data(), d.step(), W, 3, k.last(), kw, kh, slice.p), 1);
        ASSERT_TRUE(dest_is(d, W, 3, want));
        if (kw == 7) {
          Dest q(C1, W, 3);
          Slice s2(4 * int64_t(kw) * kh);
          ASSERT_EQ(qe_owniFilter_32f_C1R(src.origin(), step, q.data(), q.step(), W, 3, k.last(), kw, kh, s2.p), 1);
          EXPECT_TRUE(dest_is(q, W, 3, want));
        }
        Dest f(C1, W, 3);
        ASSERT_EQ(qe_vxaiFilter_32f_C1R(src.roi(), step, f.data(), f.step(), {W, 3}, k.data(), k.size(), {geo.ax, geo.ay}),
                  vxaStsNoErr);
        // (kernels 4 columns and wider go to the driver)
        if (kw >= 4) ASSERT_TRUE(dest_near(f, geo, src, k));
        else ASSERT_TRUE(dest_is(f, W, 3, want));
      }
}

// Where the buffered routines decline, with what they have written by then.
TEST(Filter32fPaths, BufferedDeclines) {
  std::mt19937 g(14);
  struct Routine {
    Lay lay;
    int lv;
    BufFn fn;
    bool gsh;
  };
  std::vector<Routine> routines;
  for (int lv : family_levels()) {
    for (Lay lay : kLays) routines.push_back({lay, lv, members(lay).buf[lv], false});
    if (lv == 4) routines.push_back({C1, 4, &qe_owniFilter_32f_C1R_gsh, true});
  }
  for (const Routine& r : routines) {
    SCOPED_TRACE(testing::Message() << lay_name(r.lay) << " " << prefix(r.lv) << (r.gsh ? " _gsh" : ""));
    const int W = r.lay == C1 ? 24 : 8;
    const bool oneOrThree = r.lay == C1 || r.lay == C3;
    auto call = [&](int kw, int step, int originOffset) {
      const Geometry geo{r.lay, W, 3, kw, 2, 0, 0};
      SourceArea src(geo, step, false, originOffset);
      src.fill([&](int, int, int) { return random_float(g); });
      Kernel k(kw, 2);
      k.fill([&](int, int) { return random_float(g); });
      Slice slice(8 * int64_t(kw) * 2);
      Dest d(r.lay, W, 3);
      const auto before = d.img.snapshot();
      const int got = r.fn(src.origin(), step, d.data(), d.step(), W, 3, k.last(), kw, 2, slice.p);
      struct Outcome {
        int result;
        bool dstUntouched, sliceTouched, matches;
      };
      auto want = [&](int x, int y, int ch) {
        return r.gsh && (kw == 3 || kw == 5) ? ref_gsh(geo, src, k, x, y) : ref_sequential(geo, src, k, x, y, ch);
      };
      return Outcome{got, d.img.unchanged_since(before), slice.touched(),
                     !got || bool(dest_is(d, W, 3, want))};
    };
    const int B = pixel_bytes(r.lay);
    // Kernels 1 and 2 columns wide: declined at once, nothing touched.
    for (int kw : {1, 2}) {
      const auto o = call(kw, (W + kw - 1) * B + 16, 0);
      EXPECT_EQ(o.result, 0);
      EXPECT_TRUE(o.dstUntouched);
      EXPECT_FALSE(o.sliceTouched);
    }
    for (int kw : {3, 4, 5}) {
      SCOPED_TRACE(testing::Message() << "kw " << kw);
      const int m = (W + kw - 1) * B;
      const int step16 = (m + 15) / 16 * 16 + 16;
      const int step4 = step16 + 4;
      const int step2 = step16 + 2;  // not a multiple of 4: rows at step & ~3
      const bool k35 = r.gsh && (kw == 3 || kw == 5);
      // Step not a multiple of 4.
      {
        const auto o = call(kw, step2, 0);
        const bool declines = r.gsh ? true : oneOrThree && kw >= 4;
        EXPECT_EQ(o.result, declines ? 0 : 1) << "step " << step2;
        EXPECT_TRUE(o.sliceTouched);
        if (declines) EXPECT_TRUE(o.dstUntouched);
        EXPECT_TRUE(o.matches);
      }
      // The 5-column AVX path wants 16-byte multiples.
      {
        const auto o = call(kw, step4, 0);
        EXPECT_EQ(o.result, r.gsh && kw == 5 ? 0 : 1) << "step " << step4;
        EXPECT_TRUE(o.matches);
      }
      // Window starts off a float boundary.
      for (int off : {1, 2, 3}) {
        for (int step : {step16, step4}) {
          const auto o = call(kw, step, off);
          int want = 1;
          if (k35) want = 0;
          else if (oneOrThree) want = step % 16 == 0 ? 0 : (off & 2) ? 0 : 1;
          if (r.gsh && kw == 5 && step % 16 != 0) want = 0;
          EXPECT_EQ(o.result, want) << "step " << step << " origin +" << off;
          if (!o.result) EXPECT_TRUE(o.dstUntouched);
          EXPECT_TRUE(o.matches);
        }
      }
    }
  }
}

// Steps that are not a multiple of 4 bytes: every path addresses source and
// destination rows at the step rounded down to whole floats, so every level
// and path agrees.
TEST(Filter32fPaths, StepsNotMultipleOfFour) {
  ThreadCount threads(2);
  std::mt19937 g(15);
  for (Lay lay : kLays)
    for (int kw : {2, 3, 4})
      for (int W : {5, 16, 20, 70})
        for (int extra : {1, 2, 3, 6}) {
          const int H = W == 70 ? 64 : 3;
          const Geometry geo{lay, W, H, kw, 3, 1, 1};
          const int step = (min_src_step(lay, W, kw) + 15) / 16 * 16 + extra;
          SourceArea src(geo, step, true);
          src.fill([&](int, int, int) { return small_int(g); });
          Kernel k(kw, 3);
          k.fill([&](int, int) { return sixteenth(g); });
          const Table want(geo, sequential(geo, src, k));
          for (int lv : family_levels())
            if (FrontFn fn = members(lay).front[lv]) {
              SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " W " << W << " kw " << kw
                                              << " step " << step);
              // The destination rows too lie at the step rounded down.
              Dest d(lay, W, H, 4, extra);
              ASSERT_EQ(fn(src.roi(), step, d.data(), d.step() + 1 + extra % 3, {W, H}, k.data(), k.size(), {1, 1}),
                        vxaStsNoErr);
              EXPECT_TRUE(dest_is(d, W, H, want));
            }
        }
}

// Reads stay inside the window: the source area ends at an inaccessible page
// (its last byte is the last float the bottom-right output needs), or starts
// right after one (its first byte is the window origin).
TEST(Filter32fPaths, ReadsStayInsideTheWindow) {
  std::mt19937 g(16);
  for (Lay lay : kLays)
    for (int kw : {1, 2, 3, 4, 5, 7})
      for (int W : {1, 3, 4, 6, 7, 8, 15, 16, 17, 23, 24, 33, 41})
        for (int flush = 0; flush < 2; ++flush) {
          const int kh = kw == 7 ? 2 : 3;
          const Geometry geo{lay, W, 3, kw, kh, kw + 1, -1};
          const int step = min_src_step(lay, W, kw) + 4 * int(g() % 5);
          SourceArea src(geo, step, flush == 1, 0);
          src.fill([&](int, int, int) { return random_float(g); });
          Kernel k(kw, kh);
          k.fill([&](int, int) { return random_float(g); });
          for (int lv : family_levels()) {
            SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " W " << W << " kw " << kw
                                            << " step " << step << (flush ? " end" : " start"));
            // (the 5-column AVX path declines a step that is not a 16-byte multiple)
            const bool gshOrder = lv == 4 && lay == C1 && (kw == 3 || (kw == 5 && step % 16 == 0)) && W >= 16;
            auto want = [&](int x, int y, int ch) {
              return gshOrder ? ref_gsh(geo, src, k, x, y) : ref_sequential(geo, src, k, x, y, ch);
            };
            if (FrontFn fn = members(lay).front[lv]) {
              Dest d(lay, W, 3);
              ASSERT_EQ(fn(src.roi(), step, d.data(), d.step(), {W, 3}, k.data(), k.size(), {geo.ax, geo.ay}),
                        vxaStsNoErr);
              if (driver_rule(lv, lay, W, kw)) ASSERT_TRUE(dest_near(d, geo, src, k));
              else ASSERT_TRUE(dest_is(d, W, 3, want));
            }
            if (BandFn band = members(lay).band[lv]) {
              Dest d(lay, W, 3);
              band(src.roi(), step, d.data(), d.step(), W, 3, k.data(), kw, kh, geo.ax, geo.ay, nullptr);
              if (driver_rule(lv, lay, W, kw)) ASSERT_TRUE(dest_near(d, geo, src, k));
              else ASSERT_TRUE(dest_is(d, W, 3, sequential(geo, src, k)));
            }
            if (W >= kMinBufferedWidth[lay] && kw >= 3) {
              Slice slice(8 * int64_t(kw) * kh);
              Dest d(lay, W, 3);
              if (members(lay).buf[lv](src.origin(), step, d.data(), d.step(), W, 3, k.last(), kw, kh, slice.p))
                ASSERT_TRUE(dest_is(d, W, 3, sequential(geo, src, k)));
              if (lv == 4 && lay == C1) {
                Dest e(lay, W, 3);
                if (qe_owniFilter_32f_C1R_gsh(src.origin(), step, e.data(), e.step(), W, 3, k.last(), kw, kh, slice.p))
                  ASSERT_TRUE(dest_is(e, W, 3, [&](int x, int y, int ch) {
                    return kw == 3 || kw == 5 ? ref_gsh(geo, src, k, x, y) : ref_sequential(geo, src, k, x, y, ch);
                  }));
              }
            }
          }
        }
}

// Small integers and kernels of sixteenths: every sum is exact, so every
// path, level and thread count gives the exact result bit for bit.
TEST(Filter32fPaths, ExactResultsAgreeEverywhere) {
  int savedThreads = 1;
  vxaGetNumThreads(&savedThreads);
  std::mt19937 g(17);
  struct C {
    int W, H, kw, kh;
  };
  for (Lay lay : kLays)
    for (const C& c : {C{16, 4, 3, 3}, C{24, 3, 5, 5}, C{13, 3, 4, 2}, C{70, 66, 3, 3}, C{64, 64, 5, 5},
                       C{80, 64, 7, 3}, C{9, 5, 1, 2}, C{65, 70, 2, 2}})
      for (int originOffset : {0, 4, 8, 2}) {
        const Geometry geo{lay, c.W, c.H, c.kw, c.kh, c.kw / 2, c.kh / 2};
        const int step = (min_src_step(lay, c.W, c.kw) + 15) / 16 * 16 + (originOffset == 8 ? 4 : 0);
        SourceArea src(geo, step, false, originOffset);
        src.fill([&](int, int, int) { return small_int(g); });
        Kernel k(c.kw, c.kh);
        k.fill([&](int, int) { return sixteenth(g); });
        const Table exact(geo, [&](int x, int y, int ch) { return float(ref_double(geo, src, k, x, y, ch).sum); });
        // The drivers store window row 0 rather than add it to 0, so a zero
        // sum may come out as -0.
        auto exactIn = [&](const Dest& d) {
          return [&](int x, int y, int ch) {
            const float e = exact(x, y, ch);
            return e == 0.0f && d.get(x, y, ch) == 0.0f ? d.get(x, y, ch) : e;
          };
        };
        for (int lv : family_levels()) {
          SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " " << c.W << "x" << c.H << " kernel "
                                          << c.kw << "x" << c.kh << " origin +" << originOffset);
          const Members& m = members(lay);
          if (m.front[lv])
            for (int n : {1, 2, 3, savedThreads}) {
              if (originOffset != 0 && n != 2) continue;
              vxaSetNumThreads(n);
              Dest d(lay, c.W, c.H);
              ASSERT_EQ(m.front[lv](src.roi(), step, d.data(), d.step(), {c.W, c.H}, k.data(), k.size(),
                                    {geo.ax, geo.ay}),
                        vxaStsNoErr);
              ASSERT_TRUE(dest_is(d, c.W, c.H, exactIn(d))) << n << " threads";
            }
          if (m.band[lv])
            for (bool withSlice : {true, false}) {
              Slice slice(8 * int64_t(c.kw) * c.kh);
              Dest d(lay, c.W, c.H);
              m.band[lv](src.roi(), step, d.data(), d.step(), c.W, c.H, k.data(), c.kw, c.kh, geo.ax, geo.ay,
                         withSlice ? slice.p : nullptr);
              ASSERT_TRUE(dest_is(d, c.W, c.H, exactIn(d)));
            }
          if (c.kw >= 3 && c.W >= kMinBufferedWidth[lay]) {
            Slice slice(8 * int64_t(c.kw) * c.kh);
            std::vector<BufFn> fns{m.buf[lv]};
            if (lv == 4 && lay == C1) fns.push_back(&qe_owniFilter_32f_C1R_gsh);
            for (BufFn fn : fns) {
              Dest d(lay, c.W, c.H);
              if (fn(src.origin(), step, d.data(), d.step(), c.W, c.H, k.last(), c.kw, c.kh, slice.p))
                ASSERT_TRUE(dest_is(d, c.W, c.H, exactIn(d)));
            }
          }
        }
      }
  vxaSetNumThreads(savedThreads);
}

}  // namespace
