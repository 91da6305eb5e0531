// Float 2D convolution front ends: argument checks and their order, results
// against a double-precision reference at every level and layout, anchors
// anywhere (inside the kernel or not), the scratch block (size, failure,
// refusal) and results that do not depend on the thread count.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/filter32f_ref.h"
#include "support/levels.h"

using namespace f32ftest;

namespace {

float random_float(std::mt19937& g) { return std::uniform_real_distribution<float>(-4.0f, 4.0f)(g); }
// Small integers and kernels of sixteenths: every sum is exact in float.
float small_int(std::mt19937& g) { return float(int(g() % 17) - 8); }
float sixteenth(std::mt19937& g) { return float(int(g() % 33) - 16) / 16.0f; }

struct Case {
  int W, H, kw, kh, ax, ay;
};

// Runs `fn` on a fresh destination and returns it.
Dest run(FrontFn fn, const Geometry& g, const SourceArea& s, const Kernel& k, int dstExtra = 8, int dstOffset = 0) {
  Dest d(g.lay, g.W, g.H, dstExtra, dstOffset);
  EXPECT_EQ(fn(s.roi(), s.step(), d.data(), d.step(), {g.W, g.H}, k.data(), k.size(), {g.ax, g.ay}), vxaStsNoErr);
  return d;
}

int min_src_step(Lay l, int W, int kw) { return (W + kw - 1) * pixel_bytes(l); }

// ---------------------------------------------------------------------------
// Argument checks.

struct CheckRow {
  const char* what;
  bool nullSrc, nullDst, nullKernel;
  int W, H, kw, kh;
  int srcStepDelta, dstStepDelta;  // added to the smallest steps (W = 10, kw = 3)
  int srcStepAbs, dstStepAbs;      // used instead when not 0
  VxaStatus want;
};

const CheckRow kChecks[] = {
    {"null source before sizes", true, false, false, 0, 5, 3, 3, 0, 0, 0, 0, vxaStsNullPtrErr},
    {"null destination", false, true, false, 10, 5, 3, 3, 0, 0, 0, 0, vxaStsNullPtrErr},
    {"null kernel", false, false, true, 10, 5, 3, 3, -1, -1, 0, 0, vxaStsNullPtrErr},
    {"width 0 before steps", false, false, false, 0, 5, 3, 3, -100, -100, 0, 0, vxaStsSizeErr},
    {"negative width", false, false, false, -1, 5, 3, 3, 0, 0, 0, 0, vxaStsSizeErr},
    {"height 0", false, false, false, 10, 0, 3, 3, -1, 0, 0, 0, vxaStsSizeErr},
    {"kernel width 0", false, false, false, 10, 5, 0, 3, 0, 0, 0, 0, vxaStsSizeErr},
    {"kernel height 0", false, false, false, 10, 5, 3, 0, 0, 0, 0, 0, vxaStsSizeErr},
    {"source step one byte short", false, false, false, 10, 5, 3, 3, -1, 0, 0, 0, vxaStsStepErr},
    {"source step short before destination", false, false, false, 10, 5, 3, 3, -1, -1, 0, 0, vxaStsStepErr},
    {"destination step one byte short", false, false, false, 10, 5, 3, 3, 0, -1, 0, 0, vxaStsStepErr},
    {"negative source step", false, false, false, 10, 5, 3, 3, 0, 0, -48, 0, vxaStsStepErr},
    {"negative destination step", false, false, false, 10, 5, 3, 3, 0, 0, 0, -40, vxaStsStepErr},
    {"minimum row length overflows 32 bits", false, false, false, INT_MAX, 5, 2, 3, 0, 0, INT_MAX, INT_MAX,
     vxaStsStepErr},
    {"kernel wider than any step", false, false, false, 10, 5, INT_MAX, 1, 0, 0, INT_MAX, INT_MAX, vxaStsStepErr},
};

int g_allocs = 0;
void* (*g_savedMalloc)(size_t) = nullptr;

struct MallocSpy {
  MallocSpy() {
    g_allocs = 0;
    g_savedMalloc = i_malloc;
    i_malloc = [](size_t n) -> void* {
      ++g_allocs;
      return g_savedMalloc(n);
    };
  }
  ~MallocSpy() { i_malloc = g_savedMalloc; }
};

TEST(Filter32fFront, ChecksInOrderAndTouchNothing) {
  std::mt19937 g(1);
  for (Lay lay : kLays) {
    const Geometry geo{lay, 10, 5, 3, 3, 1, 1};
    SourceArea src(geo, min_src_step(lay, 10, 3), true);
    src.fill([&](int, int, int) { return random_float(g); });
    Kernel k(3, 3);
    k.fill([&](int, int) { return 1.0f; });
    auto call = [&](FrontFn fn, const CheckRow& r) {
      SCOPED_TRACE(r.what);
      const int B = pixel_bytes(lay);
      const int ss = r.srcStepAbs ? r.srcStepAbs : (10 + 3 - 1) * B + r.srcStepDelta;
      const int ds = r.dstStepAbs ? r.dstStepAbs : 10 * B + r.dstStepDelta;
      vxatest::GuardedImage<float> dst(10 * channels(lay), 5, 16);
      const auto before = dst.snapshot();
      MallocSpy spy;
      const VxaStatus st = fn(r.nullSrc ? nullptr : src.roi(), ss, r.nullDst ? nullptr : dst.data(), ds,
                              {r.W, r.H}, r.nullKernel ? nullptr : k.data(), {r.kw, r.kh}, {1, 1});
      EXPECT_EQ(st, r.want);
      EXPECT_TRUE(dst.unchanged_since(before));
      EXPECT_EQ(g_allocs, 0);
    };
    for (int lv : family_levels()) {
      FrontFn fn = members(lay).front[lv];
      if (!fn) continue;
      SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv));
      for (const CheckRow& r : kChecks) call(fn, r);
      // The smallest steps pass.
      Dest d = run(fn, geo, src, k, 0);
      EXPECT_TRUE(dest_near(d, geo, src, k));
    }
    if (lay == C1) {
      vxatest::for_each_level([&](const vxatest::Level&) {
        for (const CheckRow& r : kChecks) call(&vxaiFilter_32f_C1R, r);
      });
    }
  }
}

// ---------------------------------------------------------------------------
// Results.

// Widths around every path threshold (W = kw + 8, 16, 64), heights that
// give serial and banded runs, kernels below, at and above 3 columns.
const Case kCases[] = {
    {1, 1, 1, 1, 0, 0},    {3, 2, 2, 1, 0, 0},    {7, 3, 1, 3, 0, 2},     {4, 3, 3, 3, 1, 1},
    {5, 2, 3, 2, 2, 1},    {6, 3, 3, 3, 1, 1},    {7, 2, 4, 4, 2, 2},     {8, 3, 4, 3, 0, 0},
    {11, 2, 3, 3, 1, 1},   {12, 3, 4, 2, 3, 1},   {13, 2, 5, 5, 2, 2},    {14, 3, 5, 5, 2, 2},
    {15, 2, 3, 3, 1, 1},   {16, 3, 3, 3, 1, 1},   {16, 2, 5, 3, 4, 0},    {17, 2, 7, 7, 3, 3},
    {23, 3, 5, 5, 2, 2},   {24, 2, 8, 2, 7, 1},   {25, 3, 9, 3, 4, 1},    {31, 4, 3, 5, 1, 2},
    {33, 2, 6, 1, 5, 0},   {40, 2, 5, 5, 2, 2},   {63, 64, 3, 3, 1, 1},   {64, 64, 5, 5, 2, 2},
    {65, 70, 7, 3, 3, 1},  {70, 66, 4, 4, 0, 3},  {100, 67, 3, 3, 1, 1},  {129, 3, 2, 2, 0, 0},
};

TEST(Filter32fFront, MatchesDoubleReference) {
  ThreadCount threads(2);
  std::mt19937 g(2);
  for (Lay lay : kLays)
    for (const Case& c : kCases) {
      const Geometry geo{lay, c.W, c.H, c.kw, c.kh, c.ax, c.ay};
      // Steps: the smallest, one with a 16-byte multiple, one odd multiple of 4.
      const int minStep = min_src_step(lay, c.W, c.kw);
      for (int step : {minStep, (minStep + 15) / 16 * 16 + 16, minStep + 4}) {
        // Sources, kernels and destinations at any byte address.
        SourceArea src(geo, step, false, int(g() % 16));
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(c.kw, c.kh, int(g() % 8));
        k.fill([&](int, int) { return random_float(g); });
        for (int lv : family_levels()) {
          FrontFn fn = members(lay).front[lv];
          if (!fn) continue;
          SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " W " << c.W << " H " << c.H
                                          << " kernel " << c.kw << "x" << c.kh << " step " << step);
          Dest d = run(fn, geo, src, k, 8, int(g() % 16));
          ASSERT_TRUE(dest_near(d, geo, src, k));
        }
      }
    }
}

// The public function reaches the member of every forced level.
TEST(Filter32fFront, PublicFunctionAtEveryLevel) {
  std::mt19937 g(3);
  for (const Case& c : {Case{16, 3, 3, 3, 1, 1}, Case{70, 66, 5, 5, 2, 2}, Case{9, 2, 2, 2, 1, 0}}) {
    const Geometry geo{C1, c.W, c.H, c.kw, c.kh, c.ax, c.ay};
    SourceArea src(geo, min_src_step(C1, c.W, c.kw) + 12, false);
    src.fill([&](int, int, int) { return random_float(g); });
    Kernel k(c.kw, c.kh);
    k.fill([&](int, int) { return random_float(g); });
    vxatest::for_each_level([&](const vxatest::Level& l) {
      const int lv = l.id == 1 ? 2 : l.id;  // the SSSE3 index runs the qc member
      Dest want = run(members(C1).front[lv], geo, src, k);
      Dest got = run(&vxaiFilter_32f_C1R, geo, src, k);
      EXPECT_TRUE(want.img.snapshot() == got.img.snapshot());
      EXPECT_TRUE(dest_near(got, geo, src, k));
    });
  }
}

// Anchors anywhere move the window only; results are exact on small
// integers and kernels of sixteenths.
TEST(Filter32fFront, AnchorsAnywhere) {
  ThreadCount threads(2);
  std::mt19937 g(4);
  struct Shift {
    int kw, kh;
    std::vector<float> kernel;
    int ax, ay;
    int dx, dy;  // dst(x, y) = src(x + dx, y + dy)
  };
  const Shift shifts[] = {{1, 1, {1}, -2, 5, -2, 5},
                          {2, 1, {0, 1}, 0, 0, -1, 0},
                          {2, 1, {1, 0}, 0, 0, 0, 0},
                          {3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 1, 1},
                          {3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 1}, 0, 0, -2, -2}};
  for (Lay lay : kLays)
    for (const Shift& sh : shifts)
      for (int W : {5, 20}) {
        const Geometry geo{lay, W, 3, sh.kw, sh.kh, sh.ax, sh.ay};
        SourceArea src(geo, min_src_step(lay, W, sh.kw), true);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(sh.kw, sh.kh);
        k.fill([&](int i, int j) { return sh.kernel[size_t(j) * sh.kw + i]; });
        for (int lv : family_levels())
          if (FrontFn fn = members(lay).front[lv]) {
            SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " anchor " << sh.ax << ","
                                            << sh.ay << " W " << W);
            Dest d = run(fn, geo, src, k);
            EXPECT_TRUE(dest_is(d, W, 3, [&](int x, int y, int ch) { return src.get(x + sh.dx, y + sh.dy, ch); }));
          }
      }
  // Anchors at 0, at kw - 1 / kh - 1 and outside the kernel on every side.
  for (Lay lay : kLays)
    for (int kw : {3, 5})
      for (VxaiPoint a : {VxaiPoint{0, 0}, VxaiPoint{kw - 1, 2}, VxaiPoint{kw + 3, -4}, VxaiPoint{-5, 6},
                          VxaiPoint{-1, -1}})
        for (int W : {7, 18, 70}) {
          const Geometry geo{lay, W, W == 70 ? 66 : 4, kw, 3, a.x, a.y};
          SourceArea src(geo, min_src_step(lay, W, kw) + 16, true);
          src.fill([&](int, int, int) { return small_int(g); });
          Kernel k(kw, 3);
          k.fill([&](int, int) { return sixteenth(g); });
          for (int lv : family_levels())
            if (FrontFn fn = members(lay).front[lv]) {
              SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " anchor " << a.x << ","
                                              << a.y << " W " << W << " kw " << kw);
              Dest d = run(fn, geo, src, k);
              EXPECT_TRUE(dest_is(d, W, geo.H, [&](int x, int y, int ch) {
                return float(ref_double(geo, src, k, x, y, ch).sum);
              }));
            }
        }
}

// ---------------------------------------------------------------------------
// Threads and scratch.

struct ThreadsRestore {
  int saved = 1;
  ThreadsRestore() { vxaGetNumThreads(&saved); }
  ~ThreadsRestore() { vxaSetNumThreads(saved); }
};

TEST(Filter32fFront, SameBitsForAnyThreadCount) {
  ThreadsRestore restore;
  std::mt19937 g(5);
  const Case cases[] = {{64, 64, 3, 3, 1, 1}, {63, 64, 5, 5, 2, 2}, {64, 63, 3, 3, 1, 1},
                        {100, 67, 5, 3, 2, 1}, {70, 130, 7, 7, 3, 3}, {66, 64, 2, 4, 1, 1}};
  for (Lay lay : kLays)
    for (const Case& c : cases) {
      const Geometry geo{lay, c.W, c.H, c.kw, c.kh, c.ax, c.ay};
      SourceArea src(geo, min_src_step(lay, c.W, c.kw) + 20, false);
      src.fill([&](int, int, int) { return random_float(g); });
      Kernel k(c.kw, c.kh);
      k.fill([&](int, int) { return random_float(g); });
      for (int lv : family_levels()) {
        FrontFn fn = members(lay).front[lv];
        if (!fn) continue;
        SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " " << c.W << "x" << c.H);
        vxaSetNumThreads(1);
        Dest one = run(fn, geo, src, k);
        ASSERT_TRUE(dest_near(one, geo, src, k));
        // 100 threads on 64 rows: every thread but the last has an empty band.
        for (int n : {2, 3, 7, 100}) {
          if (n == 100 && !(c.W == 64 && c.H == 64)) continue;
          vxaSetNumThreads(n);
          Dest d = run(fn, geo, src, k);
          EXPECT_TRUE(one.img.snapshot() == d.img.snapshot()) << n << " threads";
        }
        vxaSetNumThreads(restore.saved);
        Dest d = run(fn, geo, src, k);
        EXPECT_TRUE(one.img.snapshot() == d.img.snapshot()) << "default threads";
      }
    }
}

std::vector<size_t> g_sizes;
int g_frees = 0;
bool g_fail = false;
void (*g_savedFree)(void*) = nullptr;

struct AllocRecorder {
  explicit AllocRecorder(bool fail) {
    g_sizes.clear();
    g_frees = 0;
    g_fail = fail;
    g_savedMalloc = i_malloc;
    g_savedFree = i_free;
    i_malloc = [](size_t n) -> void* {
      g_sizes.push_back(n);
      return g_fail ? nullptr : g_savedMalloc(n);
    };
    i_free = [](void* p) {
      ++g_frees;
      g_savedFree(p);
    };
  }
  ~AllocRecorder() {
    i_malloc = g_savedMalloc;
    i_free = g_savedFree;
  }
};

// One block of n slices, each 4 (qe one channel: 8) floats per kernel tap,
// obtained even for a serial run and released; a failed or refused block
// leaves the call without scratch, silently.
TEST(Filter32fFront, OneScratchBlockPerCall) {
  ThreadsRestore restore;
  std::mt19937 g(6);
  for (Lay lay : kLays)
    for (int n : {1, 3})
      for (const Case& c : {Case{20, 5, 3, 3, 1, 1}, Case{70, 64, 5, 2, 2, 1}}) {
        const Geometry geo{lay, c.W, c.H, c.kw, c.kh, c.ax, c.ay};
        SourceArea src(geo, min_src_step(lay, c.W, c.kw), true);
        src.fill([&](int, int, int) { return random_float(g); });
        Kernel k(c.kw, c.kh);
        k.fill([&](int, int) { return random_float(g); });
        for (int lv : family_levels()) {
          FrontFn fn = members(lay).front[lv];
          if (!fn) continue;
          SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << prefix(lv) << " threads " << n);
          vxaSetNumThreads(n);
          const size_t perTap = lv == 4 && lay == C1 ? 8 : 4;
          {
            AllocRecorder rec(false);
            Dest d = run(fn, geo, src, k);
            ASSERT_EQ(g_sizes.size(), 1u);
            EXPECT_EQ(g_sizes[0], size_t(n) * perTap * size_t(c.kw * c.kh) * 4 + 40);
            EXPECT_EQ(g_frees, 1);
            EXPECT_TRUE(dest_near(d, geo, src, k));
          }
          {
            AllocRecorder rec(true);
            Dest d = run(fn, geo, src, k);
            EXPECT_EQ(g_frees, 0);
            // Without scratch every band takes the portable loop, or the
            // driver where the level has one for the band.
            const bool drv = lv == 4 ? lay == C1 ? c.kw >= 4 : true : lv == 0 || lay == AC4 ? false : lay == C1 ? c.W > c.kw + 8 : c.W > c.kw;
            if (drv) EXPECT_TRUE(dest_near(d, geo, src, k));
            else EXPECT_TRUE(dest_is(d, c.W, c.H, [&](int x, int y, int ch) { return ref_sequential(geo, src, k, x, y, ch); }));
          }
        }
      }
  // A block of up to 2^29 - 1 floats is requested, a larger one not (the
  // requests below fail, so nothing that large is allocated).
  for (int lv : family_levels()) {
    SCOPED_TRACE(prefix(lv));
    const Geometry geo{C1, 20, 3, 3, 3, 1, 1};
    SourceArea src(geo, min_src_step(C1, 20, 3), true);
    src.fill([&](int, int, int) { return random_float(g); });
    Kernel k(3, 3);
    k.fill([&](int, int) { return random_float(g); });
    const int slice = lv == 4 ? 72 : 36;  // floats per thread
    const int most = ((1 << 29) - 1) / slice;
    for (int n : {most, most + 1}) {
      vxaSetNumThreads(n);
      AllocRecorder rec(true);
      Dest d = run(members(C1).front[lv], geo, src, k);
      if (n == most) {
        ASSERT_EQ(g_sizes.size(), 1u);
        EXPECT_EQ(g_sizes[0], size_t(n) * slice * 4 + 40);
      } else {
        EXPECT_TRUE(g_sizes.empty());
      }
      // (20 > 3 + 8: the qc and qd drivers take the band)
      if (lv == 2 || lv == 3) EXPECT_TRUE(dest_near(d, geo, src, k));
      else EXPECT_TRUE(dest_is(d, 20, 3, [&](int x, int y, int ch) { return ref_sequential(geo, src, k, x, y, ch); }));
    }
  }
}

}  // namespace

// Which scratch slices the bands used, read from the block as it is freed
// (the buffered path fills the slice of the thread that runs it).
size_t g_blockBytes = 0;
std::vector<bool> g_sliceUsed;
size_t g_sliceBytes = 0;

struct SliceSpy {
  explicit SliceSpy(size_t sliceBytes) {
    g_sliceBytes = sliceBytes;
    g_sliceUsed.clear();
    g_savedMalloc = i_malloc;
    g_savedFree = i_free;
    i_malloc = [](size_t n) -> void* {
      g_blockBytes = n;
      void* p = g_savedMalloc(n);
      if (p) std::memset(p, 0xEE, n);
      return p;
    };
    i_free = [](void* raw) {
      const uintptr_t block = (reinterpret_cast<uintptr_t>(raw) + 39) & ~uintptr_t(31);
      const uint8_t* b = reinterpret_cast<const uint8_t*>(block);
      const size_t usable = g_blockBytes - 40;
      for (size_t s = 0; s * g_sliceBytes < usable; ++s) {
        bool used = false;
        for (size_t i = s * g_sliceBytes; i < (s + 1) * g_sliceBytes && i < usable; ++i) used = used || b[i] != 0xEE;
        g_sliceUsed.push_back(used);
      }
      g_savedFree(raw);
    };
  }
  ~SliceSpy() {
    i_malloc = g_savedMalloc;
    i_free = g_savedFree;
  }
};

// 64 by 64 and more with two threads: a band per team thread, each with its
// own slice; one side below 64 or one thread: a single band on slice 0.
TEST(Filter32fFront, BandsTakeTheirOwnSlices) {
  ThreadsRestore restore;
  std::mt19937 g(7);
  struct Run {
    int W, H, threads;
    std::vector<bool> used;
  };
  const Run runs[] = {{64, 64, 2, {true, true}},   {63, 64, 2, {true, false}}, {64, 63, 2, {true, false}},
                      {64, 64, 1, {true}},         {80, 100, 3, {true, true, true}}};
  for (Lay lay : {C1, C4}) {
    for (const Run& r : runs) {
      const Geometry geo{lay, r.W, r.H, 3, 3, 1, 1};
      SourceArea src(geo, min_src_step(lay, r.W, 3), true);
      src.fill([&](int, int, int) { return random_float(g); });
      Kernel k(3, 3);
      k.fill([&](int, int) { return random_float(g); });
      SCOPED_TRACE(testing::Message() << lay_name(lay) << " " << r.W << "x" << r.H << " threads " << r.threads);
      vxaSetNumThreads(r.threads);
      SliceSpy spy(4 * 9 * 4);  // qa: 4 floats per tap
      Dest d = run(members(lay).front[0], geo, src, k);
      // n slices, always; a team of m threads uses slices 0 .. m - 1 (a busy
      // machine may grant fewer threads than asked for).
      ASSERT_EQ(g_sliceUsed.size(), size_t(r.threads));
      size_t prefix = 0;
      while (prefix < g_sliceUsed.size() && g_sliceUsed[prefix]) ++prefix;
      for (size_t i = prefix; i < g_sliceUsed.size(); ++i) EXPECT_FALSE(g_sliceUsed[i]) << "slice " << i;
      if (r.used.size() > 1 && r.used[1]) EXPECT_GE(prefix, 1u);
      else EXPECT_EQ(prefix, 1u) << "one serial band";
      EXPECT_TRUE(dest_is(d, r.W, r.H, [&](int x, int y, int ch) { return ref_sequential(geo, src, k, x, y, ch); }));
    }
  }
}
