// Integer column filter entries: argument checks in their order with nothing
// written or allocated, thread-count invariance, the road without a scratch
// block, reads and writes against inaccessible pages, and the exported
// 16-bit kernels and AVX drivers called directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/filter_colint_ref.h"
#include "support/interp_rows_crl3_pages.h"
#include "support/teams.h"
#include "vxakit/vxakit.h"

namespace {

using namespace vxatest::colint;

int g_allocs = 0;
bool g_fail = false;
void* (*g_savedMalloc)(size_t) = nullptr;

// Counts the library's allocations; with fail set, every one returns null.
struct MallocSpy {
  explicit MallocSpy(bool fail) {
    g_allocs = 0;
    g_fail = fail;
    g_savedMalloc = i_malloc;
    i_malloc = [](size_t n) -> void* {
      ++g_allocs;
      return g_fail ? nullptr : g_savedMalloc(n);
    };
  }
  ~MallocSpy() { i_malloc = g_savedMalloc; }
};

struct CheckRow {
  const char* what;
  bool nullSrc, nullDst, nullKernel;
  int width, height, k;
  int srcLess, dstLess;  // bytes below the row length
  VxaStatus c1, c34;     // one-channel and AC4 entries; C3R and C4R
};

const CheckRow kChecks[] = {
    {"null source", true, false, false, 4, 3, 3, 0, 0, vxaStsNullPtrErr, vxaStsNullPtrErr},
    {"null destination", false, true, false, 4, 3, 3, 0, 0, vxaStsNullPtrErr, vxaStsNullPtrErr},
    {"null kernel", false, false, true, 4, 3, 3, 0, 0, vxaStsNullPtrErr, vxaStsNullPtrErr},
    {"null and zero width", true, false, false, 0, 3, 3, 0, 0, vxaStsNullPtrErr, vxaStsSizeErr},
    {"zero width", false, false, false, 0, 3, 3, 0, 0, vxaStsSizeErr, vxaStsSizeErr},
    {"negative width", false, false, false, -2, 3, 3, 0, 0, vxaStsSizeErr, vxaStsSizeErr},
    {"zero height", false, false, false, 4, 0, 3, 0, 0, vxaStsSizeErr, vxaStsSizeErr},
    {"zero kernel", false, false, false, 4, 3, 0, 0, 0, vxaStsSizeErr, vxaStsSizeErr},
    {"negative kernel", false, false, false, 4, 3, -1, 0, 0, vxaStsSizeErr, vxaStsSizeErr},
    {"size before step", false, false, false, 4, 0, 3, 1, 1, vxaStsSizeErr, vxaStsSizeErr},
    {"short source step", false, false, false, 4, 3, 3, 1, 0, vxaStsStepErr, vxaStsStepErr},
    {"short destination step", false, false, false, 4, 3, 3, 0, 1, vxaStsStepErr, vxaStsStepErr},
    {"steps of one row", false, false, false, 4, 3, 3, 0, 0, vxaStsNoErr, vxaStsNoErr},
};

template <class T>
void run_checks() {
  vxatest::ScopedThreads one(1);
  const float K[3] = {0.25f, 0.5f, 0.25f};
  for (int level : colint_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (const CheckRow& r : kChecks) {
        SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout] << " "
                                        << r.what);
        const int D = 4 * channels(layout) * int(sizeof(T));
        std::vector<T> src(64 * 16, T(9));
        std::vector<uint8_t> dst(1024, 0x5A);
        const std::vector<uint8_t> before = dst;
        MallocSpy spy(false);
        const VxaStatus st = member_of<T>(level, layout)(
            r.nullSrc ? nullptr : src.data() + 4 * 16, D - r.srcLess,
            r.nullDst ? nullptr : reinterpret_cast<T*>(dst.data()), D - r.dstLess,
            {r.width, r.height}, r.nullKernel ? nullptr : K, r.k, 1);
        const bool wide = layout == C3 || layout == C4;
        EXPECT_EQ(st, wide ? r.c34 : r.c1);
        if (st != vxaStsNoErr) {
          EXPECT_EQ(dst, before) << "written on error";
          EXPECT_EQ(g_allocs, 0) << "allocated on error";
        } else {
          EXPECT_NE(dst, before);
        }
      }
}

TEST(FilterColintFront, ChecksInOrder8u) { run_checks<Vxa8u>(); }
TEST(FilterColintFront, ChecksInOrder16u) { run_checks<Vxa16u>(); }
TEST(FilterColintFront, ChecksInOrder16s) { run_checks<Vxa16s>(); }

// A three- or four-channel width whose widened row does not fit in 32 bits
// fails the step test rather than wrapping.
TEST(FilterColintFront, WidenedWidthBeyond32Bits) {
  const float K[1] = {1.0f};
  Vxa8u src[16] = {}, dst[16] = {};
  for (int level : colint_levels()) {
    SCOPED_TRACE(level_name(level));
    EXPECT_EQ(member_of<Vxa8u>(level, C4)(src, INT32_MAX, dst, INT32_MAX, {1 << 29, 1}, K, 1, 0),
              vxaStsStepErr);
    EXPECT_EQ(member_of<Vxa16u>(level, C3)(reinterpret_cast<Vxa16u*>(src), INT32_MAX,
                                           reinterpret_cast<Vxa16u*>(dst), INT32_MAX,
                                           {(1 << 29) + 1, 1}, K, 1, 0),
              vxaStsStepErr);
    EXPECT_EQ(member_of<Vxa16s>(level, AC4)(reinterpret_cast<Vxa16s*>(src), INT32_MAX,
                                            reinterpret_cast<Vxa16s*>(dst), INT32_MAX,
                                            {1 << 28, 1}, K, 1, 0),
              vxaStsStepErr);
    for (Vxa8u v : dst) EXPECT_EQ(v, 0);
  }
}

template <class T>
void fill(Image<T>& im, std::mt19937& g) {
  for (int r = im.rowMin; r <= im.rowMax; ++r)
    for (int x = 0; x < im.values; ++x) im.put(x, r, random_value<T>(g));
}

// Bands over threads: the same bytes for every thread count and every team
// the runtime grants, and the reference's bytes.
template <class T>
void run_threads() {
  std::mt19937 g(21);
  int defaults = 1;
  vxaGetNumThreads(&defaults);
  for (int layout : {C1, C4, AC4})
    for (int k : {5, 11}) {
      const int w = layout == C1 ? 100 : 70, h = 101, anchor = k / 2;
      const int V = w * channels(layout);
      Image<T> src(V, anchor - k + 1, h - 1 + anchor, V * int(sizeof(T)) + 6, 2);
      fill(src, g);
      std::uniform_real_distribution<float> u(-0.4f, 0.6f);
      std::vector<float> K(static_cast<size_t>(k));
      for (float& v : K) v = u(g);
      Image<T> dst0(V, 0, h - 1, V * int(sizeof(T)), 0);
      fill(dst0, g);
      for (int level : colint_levels()) {
        Image<T> want = dst0;
        reference(Call{level, layout, w, h, K, anchor, true}, src, want);
        for (int threads : {1, 2, 3, defaults})
          for (int grant : vxatest::kTestGrants) {
            SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout]
                                            << " k " << k << " threads " << threads << " grant "
                                            << grant);
            vxatest::ScopedThreads count(threads);
            vxatest::ScopedTeamGrant team(grant);
            Image<T> dst = dst0;
            ASSERT_EQ(member_of<T>(level, layout)(src.region(), src.step, dst.region(), dst.step,
                                                  {w, h}, K.data(), k, anchor),
                      vxaStsNoErr);
            ASSERT_TRUE(dst.bytes == want.bytes);
          }
      }
    }
}

TEST(FilterColintFront, ThreadCountInvariance8u) { run_threads<Vxa8u>(); }
TEST(FilterColintFront, ThreadCountInvariance16u) { run_threads<Vxa16u>(); }
TEST(FilterColintFront, ThreadCountInvariance16s) { run_threads<Vxa16s>(); }

// Odd byte steps of 16-bit images: the bytes do not depend on the thread
// count or on the team granted. Raw buffers cover the rows as the caller
// describes them (whole odd steps), at odd and even region addresses.
template <class T>
void run_odd_steps() {
  std::mt19937 g(23);
  int defaults = 1;
  vxaGetNumThreads(&defaults);
  for (int layout : {C1, C3, AC4})
    for (int lead : {0, 1}) {
      const int w = 90, h = 97, k = 7, anchor = 3, V = w * (layout == C1 ? 1 : layout == C3 ? 3 : 4);
      const int S = V * int(sizeof(T)) + 7, D = V * int(sizeof(T)) + 5;
      std::vector<uint8_t> src(size_t(S) * size_t(h + k) + 64);
      for (uint8_t& b : src) b = uint8_t(g());
      std::vector<uint8_t> dst0(size_t(D) * size_t(h) + 64);
      for (uint8_t& b : dst0) b = uint8_t(g());
      std::vector<float> K(k);
      std::uniform_real_distribution<float> u(-0.3f, 0.5f);
      for (float& v : K) v = u(g);
      const T* ps = reinterpret_cast<const T*>(src.data() + size_t(S) * size_t(k - 1 - anchor) + lead);
      for (int level : colint_levels()) {
        std::vector<uint8_t> want = dst0;
        {
          vxatest::ScopedThreads one(1);
          ASSERT_EQ(member_of<T>(level, layout)(ps, S, reinterpret_cast<T*>(want.data() + lead), D,
                                                {w, h}, K.data(), k, anchor),
                    vxaStsNoErr);
        }
        for (int threads : {2, 3, defaults})
          for (int grant : vxatest::kTestGrants) {
            SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout]
                                            << " lead " << lead << " threads " << threads
                                            << " grant " << grant);
            vxatest::ScopedThreads count(threads);
            vxatest::ScopedTeamGrant team(grant);
            std::vector<uint8_t> dst = dst0;
            ASSERT_EQ(member_of<T>(level, layout)(ps, S, reinterpret_cast<T*>(dst.data() + lead), D,
                                                  {w, h}, K.data(), k, anchor),
                      vxaStsNoErr);
            ASSERT_TRUE(dst == want);
          }
      }
    }
}

TEST(FilterColintFront, OddStepsThreadCountInvariance16u) { run_odd_steps<Vxa16u>(); }
TEST(FilterColintFront, OddStepsThreadCountInvariance16s) { run_odd_steps<Vxa16s>(); }

// Without a scratch block the SSE levels filter every band by the direct
// path (qd one-channel in its lane order) and the AVX level by the direct
// path with the rows added one at a time, ties to even; status 0 still.
template <class T>
void run_no_block() {
  std::mt19937 g(31);
  for (int threads : {1, 3}) {
    vxatest::ScopedThreads count(threads);
    for (int layout = 0; layout < 4; ++layout)
      for (int k : {1, 3, 5, 9, 12}) {
        const int w = 70, h = 66, anchor = 1;
        const int V = w * channels(layout);
        Image<T> src(V, anchor - k + 1, h - 1 + anchor, V * int(sizeof(T)), 1);
        fill(src, g);
        std::vector<float> K(static_cast<size_t>(k));
        std::uniform_int_distribution<int> q(-3, 5);
        for (float& v : K) v = float(q(g)) * 0.125f;
        Image<T> dst0(V, 0, h - 1, V * int(sizeof(T)) + 2, 3);
        fill(dst0, g);
        for (int level : colint_levels()) {
          SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout]
                                          << " k " << k << " threads " << threads);
          Image<T> want = dst0, dst = dst0;
          reference(Call{level, layout, w, h, K, anchor, false}, src, want);
          MallocSpy spy(true);
          ASSERT_EQ(member_of<T>(level, layout)(src.region(), src.step, dst.region(), dst.step,
                                                {w, h}, K.data(), k, anchor),
                    vxaStsNoErr);
          EXPECT_EQ(g_allocs, 1);
          ASSERT_TRUE(dst.bytes == want.bytes);
        }
      }
  }
}

TEST(FilterColintFront, NoScratchBlock8u) { run_no_block<Vxa8u>(); }

// A thread count whose block would pass the allocator's 32-bit length: no
// block is asked for (a small region runs on the calling thread), the
// direct path filters it.
TEST(FilterColintFront, BlockBeyond32BitsNotRequested) {
  std::mt19937 g(5);
  vxatest::ScopedThreads many(1 << 30);
  for (int layout = 0; layout < 4; ++layout) {
    const int w = 10, h = 9, k = 5, anchor = 2, V = w * channels(layout);
    Image<Vxa16s> src(V, anchor - k + 1, h - 1 + anchor, 2 * V, 0);
    fill(src, g);
    const std::vector<float> K = {0.5f, -0.25f, 1.0f, 0.75f, 0.125f};
    Image<Vxa16s> dst0(V, 0, h - 1, 2 * V, 0);
    fill(dst0, g);
    for (int level : colint_levels()) {
      SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout]);
      Image<Vxa16s> want = dst0, dst = dst0;
      reference(Call{level, layout, w, h, K, anchor, false}, src, want);
      MallocSpy spy(false);
      ASSERT_EQ(member_of<Vxa16s>(level, layout)(src.region(), src.step, dst.region(), dst.step,
                                                 {w, h}, K.data(), k, anchor),
                vxaStsNoErr);
      EXPECT_EQ(g_allocs, 0);
      ASSERT_TRUE(dst.bytes == want.bytes);
    }
  }
}
TEST(FilterColintFront, NoScratchBlock16u) { run_no_block<Vxa16u>(); }
TEST(FilterColintFront, NoScratchBlock16s) { run_no_block<Vxa16s>(); }

// Source and destination flush against inaccessible pages on both sides:
// the window's first and last rows end or start at a page edge.
template <class T>
void run_pages() {
  vxatest::ScopedThreads one(1);
  std::mt19937 g(41);
  using vxatest::rows::PageBlock;
  for (int layout = 0; layout < 4; ++layout)
    for (int w : {1, 3, 5, 7, 17, 18, 19, 33})
      for (int k : {1, 3, 5, 9})
        for (int anchor : {0, k - 1}) {
          const int h = 4, V = w * channels(layout), rb = V * int(sizeof(T));
          const int rows = h + k - 1;
          std::vector<float> K(static_cast<size_t>(k));
          std::uniform_real_distribution<float> u(-0.5f, 1.0f);
          for (float& v : K) v = u(g);
          std::vector<T> sv(size_t(V) * rows), dv(size_t(V) * h);
          for (T& v : sv) v = random_value<T>(g);
          for (T& v : dv) v = random_value<T>(g);
          for (bool flushEnd : {true, false}) {
            PageBlock sp(sv.size() * sizeof(T), flushEnd), dp(dv.size() * sizeof(T), flushEnd);
            ASSERT_TRUE(sp.ok() && dp.ok());
            std::memcpy(sp.data(), sv.data(), sv.size() * sizeof(T));
            for (int level : colint_levels()) {
              SCOPED_TRACE(testing::Message() << level_name(level) << " " << kLayoutName[layout]
                                              << " w " << w << " k " << k << " a " << anchor);
              std::memcpy(dp.data(), dv.data(), dv.size() * sizeof(T));
              // The region starts k - 1 - anchor rows below the first row.
              const T* s = reinterpret_cast<const T*>(sp.data()) + size_t(k - 1 - anchor) * V;
              ASSERT_EQ(member_of<T>(level, layout)(s, rb, reinterpret_cast<T*>(dp.data()), rb,
                                                    {w, h}, K.data(), k, anchor),
                        vxaStsNoErr);
              // Spot check against the reference on a flat copy.
              // (the 16-bit buffered split depends on the row addresses, so
              // the copy's region takes the page copy's alignment)
              const int lift = (k - 1 - anchor) * rb + 48;
              const int off = int((reinterpret_cast<uintptr_t>(s) - uintptr_t(lift)) & 15);
              Image<T> src(V, anchor - k + 1, h - 1 + anchor, rb, off), want(V, 0, h - 1, rb, 0);
              for (int r = 0; r < rows; ++r)
                for (int x = 0; x < V; ++x) src.put(x, r + anchor - k + 1, sv[size_t(r) * V + x]);
              for (int r = 0; r < h; ++r)
                for (int x = 0; x < V; ++x) want.put(x, r, dv[size_t(r) * V + x]);
              if (sizeof(T) == 2 && (reinterpret_cast<uintptr_t>(s) & 15) !=
                                        (reinterpret_cast<uintptr_t>(src.region()) & 15))
                continue;
              reference(Call{level, layout, w, h, K, anchor, true}, src, want);
              ASSERT_EQ(std::memcmp(dp.data(), want.region(), dv.size() * sizeof(T)), 0);
            }
          }
        }
}

TEST(FilterColintFront, GuardPages8u) { run_pages<Vxa8u>(); }
TEST(FilterColintFront, GuardPages16u) { run_pages<Vxa16u>(); }
TEST(FilterColintFront, GuardPages16s) { run_pages<Vxa16s>(); }

// The exported 16-bit kernels: fewer than 3 rows decline untouched, an
// empty row is done, and main and edge columns associate differently.
TEST(FilterColintKernels, Buffered16Direct) {
  using K16u = int (*)(const Vxa16u*, int, Vxa16u*, int, int, int, const Vxa32f*, int, Vxa32f*);
  using K16s = int (*)(const Vxa16s*, int, Vxa16s*, int, int, int, const Vxa32f*, int, Vxa32f*);
  const K16u u1[] = {&qa_owniFilterColumn32f_16u_C1R, &qc_owniFilterColumn32f_16u_C1R,
                     &qd_owniFilterColumn32f_16u_C1R, &qe_owniFilterColumn32f_16u_C1R};
  const K16u u4[] = {&qa_owniFilterColumn32f_16u_AC4R, &qc_owniFilterColumn32f_16u_AC4R,
                     &qd_owniFilterColumn32f_16u_AC4R, &qe_owniFilterColumn32f_16u_AC4R};
  const K16s s1[] = {&qa_owniFilterColumn32f_16s_C1R, &qc_owniFilterColumn32f_16s_C1R,
                     &qd_owniFilterColumn32f_16s_C1R, &qe_owniFilterColumn32f_16s_C1R};
  const int ids[] = {0, 2, 3, 4};
  const std::vector<int> levels = colint_levels();
  alignas(16) float buf[4 * 8 + 64];
  for (int m = 0; m < 4; ++m) {
    if (std::find(levels.begin(), levels.end(), ids[m]) == levels.end()) continue;
    SCOPED_TRACE(level_name(ids[m]));
    // Association: window rows 1024, 0, 0, 1, 1024 weighted 16384, 0, 0, 1,
    // -16384 from the top; the top row 8 bytes past a 16-byte boundary.
    const float Ku[5] = {-16384.0f, 1.0f, 0.0f, 0.0f, 16384.0f};
    alignas(16) Vxa16u src[5 * 48 + 8];
    Vxa16u* top = src + 4;  // 8 bytes past the boundary
    const Vxa16u rowVal[5] = {1024, 0, 0, 1, 1024};
    for (int r = 0; r < 5; ++r)
      for (int x = 0; x < 40; ++x) top[r * 48 + x] = rowVal[r];
    Vxa16u dst[48];
    for (Vxa16u& v : dst) v = 777;
    ASSERT_EQ(u1[m](top, 96, dst, 96, 35, 1, Ku + 4, 5, buf), 1);
    for (int x = 0; x < 35; ++x) EXPECT_EQ(dst[x], (x >= 4 && x < 20) ? 1 : 0) << x;
    EXPECT_EQ(dst[35], 777);
    for (Vxa16u& v : dst) v = 777;
    ASSERT_EQ(u4[m](top, 96, dst, 96, 36, 1, Ku + 4, 5, buf), 1);
    for (int x = 0; x < 36; ++x) {
      if (x % 4 == 3) EXPECT_EQ(dst[x], 777) << x;
      else EXPECT_EQ(dst[x], (x >= 12 && x < 28) ? 1 : 0) << x;
    }
    // 16s: 8192 and 2048 in place of 16384 and 1024; negated samples give -1.
    const float Ks[5] = {-8192.0f, 1.0f, 0.0f, 0.0f, 8192.0f};
    alignas(16) Vxa16s ss[5 * 48 + 8];
    Vxa16s* ts = ss + 4;
    const Vxa16s sv[5] = {-2048, 0, 0, -1, -2048};
    for (int r = 0; r < 5; ++r)
      for (int x = 0; x < 40; ++x) ts[r * 48 + x] = sv[r];
    Vxa16s ds[48];
    ASSERT_EQ(s1[m](ts, 96, ds, 96, 35, 1, Ks + 4, 5, buf), 1);
    for (int x = 0; x < 35; ++x) EXPECT_EQ(ds[x], (x >= 4 && x < 20) ? -1 : 0) << x;
    // Fewer than three rows: declined, nothing written; an empty row: done.
    for (Vxa16u& v : dst) v = 777;
    EXPECT_EQ(u1[m](top, 96, dst, 96, 35, 1, Ku + 1, 2, buf), 0);
    EXPECT_EQ(u1[m](top, 96, dst, 96, 0, 1, Ku + 4, 5, buf), 1);
    EXPECT_EQ(u1[m](top, 96, dst, 96, 35, 0, Ku + 4, 5, buf), 1);
    for (Vxa16u v : dst) EXPECT_EQ(v, 777);
  }
}

// The AVX drivers: a band of no rows writes nothing, for a table call and
// for the block road alike.
TEST(FilterColintKernels, AvxDriversEmptyBand) {
  const std::vector<int> levels = colint_levels();
  if (std::find(levels.begin(), levels.end(), 4) == levels.end()) GTEST_SKIP();
  const float K[17] = {0.1f, 0.2f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
                       0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
  Vxa8u src[32 * 20] = {}, dst[32];
  float buf[32];
  for (int kh : {3, 8, 9, 17}) {
    std::memset(dst, 0x33, sizeof dst);
    std::memset(buf, 0x44, sizeof buf);
    qe_ownFilterColumn32f_8u_C1R_avxk(src, 32, {32, 0}, K + kh - 1, kh, dst, 32, buf);
    qe_ownFilterColumn32f_8u_AC4R_avxk(src, 32, {32, 0}, K + kh - 1, kh, dst, 32, buf);
    for (Vxa8u v : dst) EXPECT_EQ(v, 0x33) << kh;
    for (float f : buf) {
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      EXPECT_EQ(bits, 0x44444444u) << kh;
    }
  }
}

}  // namespace

namespace {

// The exported 8u pass kernels at every level, against their formulas: the
// part group at the row's end, stores on the first row of a float row and
// adds after it, and the float positions past the row never disturbing a
// value below it.
TEST(FilterColintKernels, Pass8uFormulas) {
  using First = void (*)(const Vxa8u*, int, Vxa32f*, Vxa32f*, int, const Vxa32f*);
  using B = void (*)(const Vxa8u*, Vxa32f*, Vxa32f*, Vxa32f*, int, const Vxa32f*, int);
  using Last = First;
  using One = void (*)(const Vxa8u*, Vxa32f*, int, const Vxa32f*, int);
  const First first[] = {&qa_ownFirstFiltCol32f_8u, &qc_ownFirstFiltCol32f_8u,
                         &qd_ownFirstFiltCol32f_8u, &qe_ownFirstFiltCol32f_8u};
  const B bk[] = {&qa_ownBFilterColumn32f_8u_C1R, &qc_ownBFilterColumn32f_8u_C1R,
                  &qd_ownBFilterColumn32f_8u_C1R, &qe_ownBFilterColumn32f_8u_C1R};
  const Last last[] = {&qa_ownLastFiltCol32f_8u, &qc_ownLastFiltCol32f_8u,
                       &qd_ownLastFiltCol32f_8u, &qe_ownLastFiltCol32f_8u};
  const One one[] = {&qa_ownOneFiltCol32f_8u, &qc_ownOneFiltCol32f_8u, &qd_ownOneFiltCol32f_8u,
                     &qe_ownOneFiltCol32f_8u};
  const int ids[] = {0, 2, 3, 4};
  const std::vector<int> levels = colint_levels();
  std::mt19937 g(3);
  alignas(16) float taps[12];
  const float c[3] = {0.3f, -1.7f, 2.25f};
  for (int i = 0; i < 3; ++i)
    for (int l = 0; l < 4; ++l) taps[4 * i + l] = c[i];
  for (int m = 0; m < 4; ++m) {
    if (std::find(levels.begin(), levels.end(), ids[m]) == levels.end()) continue;
    for (int len : {16, 17, 18, 19, 20, 21, 23, 28, 33}) {
      SCOPED_TRACE(testing::Message() << level_name(ids[m]) << " rowLen " << len);
      // Two source rows with nothing after the second: a read past it faults.
      vxatest::rows::PageBlock page(size_t(2 * len + 3), true);
      ASSERT_TRUE(page.ok());
      Vxa8u* s0 = page.data();
      Vxa8u* s1 = s0 + len + 3;
      for (int x = 0; x < 2 * len + 3; ++x) s0[x] = Vxa8u(g());
      const int W = (len + 3) & ~3;
      alignas(16) float a0[40], a1[40], a2[40];
      const auto v = [](const Vxa8u* p, int x) { return float(p[x]); };
      first[m](s0, len + 3, a0, a1, len, taps);
      for (int x = 0; x < len; ++x) {
        ASSERT_EQ(a0[x], v(s0, x) * c[0] + v(s1, x) * c[1]) << x;
        ASSERT_EQ(a1[x], v(s1, x) * c[0]) << x;
      }
      std::vector<float> b0(a0, a0 + W), b1(a1, a1 + W);
      for (float& f : a2) f = 99.0f;
      bk[m](s1, a0, a1, a2, len, taps, 2);  // stores row 2
      for (int x = 0; x < len; ++x) {
        ASSERT_EQ(a0[x], v(s1, x) * c[2] + b0[size_t(x)]) << x;
        ASSERT_EQ(a1[x], v(s1, x) * c[1] + b1[size_t(x)]) << x;
        ASSERT_EQ(a2[x], v(s1, x) * c[0]) << x;
      }
      std::vector<float> d2(a2, a2 + W);
      bk[m](s1, a0, a1, a2, len, taps, 3);  // adds to row 2
      for (int x = 0; x < len; ++x) ASSERT_EQ(a2[x], v(s1, x) * c[0] + d2[size_t(x)]) << x;
      std::vector<float> e1(a1, a1 + W), e2(a2, a2 + W);
      last[m](s0, len + 3, a1, a2, len, taps);
      for (int x = 0; x < len; ++x) {
        ASSERT_EQ(a1[x], v(s0, x) * c[1] + e1[size_t(x)]) << x;
        ASSERT_EQ(a2[x], (v(s0, x) * c[0] + e2[size_t(x)]) + v(s1, x) * c[1]) << x;
      }
      one[m](s1, a0, len, taps, 0);
      for (int x = 0; x < len; ++x) ASSERT_EQ(a0[x], v(s1, x) * c[0]) << x;
      std::vector<float> f0(a0, a0 + W);
      one[m](s1, a0, len, taps + 4, 1);
      for (int x = 0; x < len; ++x) ASSERT_EQ(a0[x], v(s1, x) * c[1] + f0[size_t(x)]) << x;
    }
  }
}

}  // namespace
