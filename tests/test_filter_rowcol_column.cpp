// Float column filter: every level member and layout against the sums each
// path is described to form (bit for bit: the AVX tap and block groupings,
// the buffered kernel's body passes and edge floats cut by each row's source
// address, the plain sum), against the convolution in double, with source
// rows against guard pages, at every thread count; and the exported buffered
// kernels and AVX drivers on their own.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/filter_rowcol_images.h"
#include "support/filter_rowcol_ref.h"
#include "support/guarded.h"
#include "vxakit/core.h"
#include "vxakit/filter_rowcol.h"

namespace {

using namespace vxatest::rowcol;
using vxatest::GuardedImage;

struct ColumnCase {
  int level;   // index into kLevels
  int layout;  // 0 C1, 1 C3, 2 C4, 3 AC4
  int64_t w, h;
  int kh, anchor;
  bool dyadic;
  int srcOffset = 0, dstOffset = 0;  // bytes
  int extraStep = 8;                 // bytes, a multiple of 4
};

::testing::AssertionResult run_column_case(const ColumnCase& c) {
  const int nc = kNc[c.layout];
  const int64_t top = std::max<int64_t>(0, c.kh - 1 - c.anchor);
  const int64_t bottom = std::max<int64_t>(0, c.anchor);
  SourceImage src(c.w, c.h, nc, 0, 0, top, bottom, c.srcOffset, c.extraStep);
  src.fill(c.dyadic ? dyadic_float : random_float);
  const std::vector<float> K = random_kernel(c.kh, c.dyadic);
  GuardedImage<float> dst(int(c.w * nc), int(c.h), 12, c.dstOffset);
  const VxaStatus st = column_members()[size_t(c.level)][size_t(c.layout)](
      src.region(), src.step(), dst.data(), dst.step(), VxaiSize{int(c.w), int(c.h)}, K.data(),
      c.kh, c.anchor);
  if (st != vxaStsNoErr) return ::testing::AssertionFailure() << "status " << st;
  std::vector<float> want(size_t(c.w * nc * c.h), 0.0f);
  expected_column(kLevels[size_t(c.level)].levelId, c.layout,
                  Plane{src.region(), src.step_floats()}, want.data(), c.w * nc, c.w, c.h, K.data(),
                  c.kh, c.anchor);
  auto same = same_region(dst, want, c.w * nc, c.h, c.layout == 3);
  if (!same) return same;
  // The convolution in double: exact on dyadic data, else within float error.
  for (int64_t y = 0; y < c.h; ++y)
    for (int64_t f = 0; f < c.w * nc; ++f) {
      if (c.layout == 3 && f % 4 == 3) continue;
      double v = 0, m = 0;
      for (int i = 0; i < c.kh; ++i) {
        const double p =
            double(K[size_t(i)]) * rd(src.region() + src.step_floats() * (y + c.anchor - i) + f);
        v += p;
        m += std::fabs(p);
      }
      const double g = rd(dst.row(int(y)) + f);
      const double tol = c.dyadic ? 0.0 : c.kh * std::ldexp(m, -23) + 1e-37;
      if (std::fabs(g - v) > tol)
        return ::testing::AssertionFailure()
               << "row " << y << " float " << f << ": got " << g << ", convolution " << v;
    }
  return ::testing::AssertionSuccess();
}

const int64_t kWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 21, 22, 31, 33, 63, 64, 65};
const int kHeights[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 26};

TEST(FilterRowcolColumn, EachPathFormsItsSumsOnRandomData) {
  int turn = 0;
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (int64_t w : kWidths)
        for (int kh : kHeights) {
          ++turn;
          const int anchors[] = {kh - 1, 0, kh / 2, turn % 3 == 0 ? -2 : kh + 1};
          // Byte offsets and row steps that put the rows at every 16-byte
          // phase (heads of 0 to 3 floats, changing from row to row).
          const int offsets[] = {0, 4, 8, 12, 1, 6};
          const int extras[] = {0, 4, 8, 12};
          ColumnCase c{li,
                       layout,
                       w,
                       4,
                       kh,
                       anchors[turn % 4],
                       false,
                       offsets[turn % 6],
                       offsets[(turn / 6) % 6],
                       extras[(turn / 3) % 4]};
          ASSERT_TRUE(run_column_case(c))
              << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w << " kh "
              << kh << " anchor " << c.anchor << " offsets " << c.srcOffset << "/" << c.dstOffset
              << " extra " << c.extraStep;
        }
}

TEST(FilterRowcolColumn, DyadicDataGivesTheExactConvolution) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (int64_t w : {1, 4, 8, 16, 17, 65})
        for (int kh : {1, 3, 7, 8, 13, 65})
          for (int a : {0, 2, kh - 1, -3, kh + 4}) {
            ColumnCase c{li, layout, w, 3, kh, a, true, 0, 4, 4};
            ASSERT_TRUE(run_column_case(c))
                << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w << " kh "
                << kh << " anchor " << a;
          }
}

// Every source row against an inaccessible page on either side.
TEST(FilterRowcolColumn, ReadsNothingOutsideTheSourceRows) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout) {
      const int nc = kNc[layout];
      for (int64_t w : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 63, 64, 65})
        for (int kh : {1, 2, 3, 4, 7, 8, 9, 17})
          for (bool endAtPage : {true, false}) {
            const int64_t h = 3;
            PagedRows rows(int(h + kh - 1), w * nc * 4, endAtPage);
            for (int64_t y = 0; y < h + kh - 1; ++y)
              for (int64_t f = 0; f < w * nc; ++f) wr(rows.row(int(y)) + f, random_float());
            const std::vector<float> K = random_kernel(kh, false);
            for (int a : {0, kh - 1}) {
              const float* region = rows.row(kh - 1 - a);
              GuardedImage<float> dst(int(w * nc), int(h), 4, 0);
              ASSERT_EQ(column_members()[size_t(li)][size_t(layout)](
                            region, rows.step(), dst.data(), dst.step(), VxaiSize{int(w), int(h)},
                            K.data(), kh, a),
                        vxaStsNoErr);
              std::vector<float> want(size_t(w * nc * h));
              expected_column(kLevels[size_t(li)].levelId, layout, Plane{region, rows.step() / 4},
                              want.data(), w * nc, w, h, K.data(), kh, a);
              ASSERT_TRUE(same_region(dst, want, w * nc, h, layout == 3))
                  << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w
                  << " kh " << kh << " anchor " << a;
            }
          }
    }
}

// Around the band threshold (64 floats for C1, C3 and C4, 64 pixels for
// AC4): 22 three-channel pixels are 66 floats and split, 21 are not.
TEST(FilterRowcolColumn, ThreadCountDoesNotChangeTheResult) {
  int saved = 0;
  vxaGetNumThreads(&saved);
  for (int threads : {1, 2, 3, 0, 70}) {
    vxaSetNumThreads(threads == 0 ? saved : threads);
    for (int li : runnable_levels())
      for (int layout = 0; layout < 4; ++layout)
        for (auto [w, h] : {std::pair<int64_t, int64_t>{64, 64},
                            {21, 64},
                            {22, 67},
                            {16, 64},
                            {65, 63},
                            {100, 130}})
          for (int kh : {3, 11}) {
            ColumnCase c{li, layout, w, h, kh, kh / 2, false, 4, 0, 4};
            ASSERT_TRUE(run_column_case(c)) << threads << " threads " << kLevels[size_t(li)].prefix
                                            << " " << kLayoutName[layout] << " " << w << "x" << h;
          }
  }
  vxaSetNumThreads(saved);
}

// Groupings visible in the result: with unit taps over a column 2^24, 1, 1,
// ..., a sum that pairs the ones before adding them to 2^24 keeps them.
TEST(FilterRowcolColumn, GroupingsShowInTheResult) {
  const float big = 16777216.0f;
  struct Case {
    int level;  // index into kLevels
    int kh;
    int64_t w;
    int srcOffset;
    float want;  // at the first float of the row
  };
  const std::vector<Case> cases = {
      {3, 3, 8, 0, big},     {3, 4, 8, 0, big + 2},  {3, 5, 8, 0, big + 4},  {3, 7, 8, 0, big + 6},
      {3, 9, 8, 0, big + 8}, {3, 4, 7, 0, big},      {2, 5, 16, 0, big + 2}, {2, 5, 16, 4, big},
      {0, 4, 16, 0, big},    {0, 7, 20, 0, big + 4}, {2, 3, 15, 0, big},
  };
  for (const Case& c : cases) {
    if (c.level >= int(runnable_levels().size())) continue;
    SourceImage src(c.w, 1, 1, 0, 0, 0, c.kh - 1, c.srcOffset, 0);
    int row = 0;
    int64_t f = 0;
    src.fill([&] {
      const float v = row == 0 ? big : 1.0f;
      if (++f == c.w) f = 0, ++row;
      return v;
    });
    std::vector<float> K(size_t(c.kh), 1.0f);
    std::vector<float> dst(size_t(c.w), -1.0f);
    ASSERT_EQ(
        column_members()[size_t(c.level)][0](src.region(), src.step(), dst.data(), int(c.w * 4),
                                             VxaiSize{int(c.w), 1}, K.data(), c.kh, c.kh - 1),
        vxaStsNoErr);
    EXPECT_EQ(dst[0], c.want) << kLevels[size_t(c.level)].prefix << " kh " << c.kh << " w " << c.w
                              << " offset " << c.srcOffset;
  }
}

using BufferedFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, Vxa32f*);

// The buffered kernels of every level, qe's unused one-channel kernel too.
TEST(FilterRowcolColumn, BufferedKernelsOnTheirOwn) {
  const BufferedFn c1[4] = {&qa_owniFilterColumn_32f_C1R, &qc_owniFilterColumn_32f_C1R,
                            &qd_owniFilterColumn_32f_C1R, &qe_owniFilterColumn_32f_C1R};
  const BufferedFn ac4[4] = {&qa_owniFilterColumn_32f_AC4R, &qc_owniFilterColumn_32f_AC4R,
                             &qd_owniFilterColumn_32f_AC4R, &qe_owniFilterColumn_32f_AC4R};
  alignas(32) float work[16 * 20];
  for (int li : runnable_levels())
    for (int layout : {0, 3}) {
      const BufferedFn fn = layout == 0 ? c1[li] : ac4[li];
      const int nc = kNc[layout];
      for (int64_t w : layout == 0 ? std::vector<int64_t>{16, 17, 31, 32, 33, 47}
                                   : std::vector<int64_t>{4, 5, 8, 9, 13})
        for (int kh : {1, 2, 3, 4, 5, 6, 9, 20})
          for (int off : {0, 4, 8, 12}) {
            SourceImage src(w, 3, nc, 0, 0, 0, kh - 1, off, 4);
            src.fill(random_float);
            const std::vector<float> K = random_kernel(kh, false);
            GuardedImage<float> dst(int(w * nc), 3, 8, 4);
            std::fill(std::begin(work), std::end(work), 3.0f);
            const auto before = dst.snapshot();
            const int r = fn(src.region(), src.step(), dst.data(), dst.step(), int(w), 3,
                             K.data() + kh - 1, kh, work);
            if (kh < 3) {
              // Declines before touching anything.
              EXPECT_EQ(r, 0);
              EXPECT_TRUE(dst.unchanged_since(before));
              for (float v : work) EXPECT_EQ(v, 3.0f);
              continue;
            }
            ASSERT_EQ(r, 1);
            std::vector<float> want(size_t(w * nc * 3));
            // The SSE3 level's band work is this kernel for these sizes.
            expected_column(0, layout, Plane{src.region(), src.step_floats()}, want.data(), w * nc,
                            w, 3, K.data(), kh, kh - 1);
            ASSERT_TRUE(same_region(dst, want, w * nc, 3, layout == 3))
                << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w << " kh "
                << kh << " offset " << off;
          }
      // A step of 4n + 2 bytes: row 0 is produced, row 1's source is off a
      // 4-byte boundary, so the kernel stops there and reports it.
      const int64_t w = layout == 0 ? 16 : 4;
      const int step = int(w * nc * 4 + 2);
      std::vector<uint8_t> raw(size_t(step) * 8 + 64);
      float* s = reinterpret_cast<float*>(raw.data() +
                                          (16 - reinterpret_cast<uintptr_t>(raw.data()) % 16) % 16);
      for (int y = 0; y < 6; ++y)
        for (int64_t f = 0; f < w * nc; ++f)
          wr(reinterpret_cast<float*>(reinterpret_cast<uint8_t*>(s) + step * y) + f, 1.0f);
      const float K[3] = {1.0f, 1.0f, 1.0f};
      GuardedImage<float> dst(int(w * nc), 2, 0, 0);
      EXPECT_EQ(fn(s, step, dst.data(), dst.step(), int(w), 2, K + 2, 3, work), 0);
      for (int64_t f = 0; f < w * nc; ++f) {
        if (layout == 3 && f % 4 == 3) continue;
        EXPECT_EQ(rd(dst.row(0) + f), 3.0f) << f;
        EXPECT_EQ(bits(rd(dst.row(1) + f)), kUntouched) << f;
      }
    }
}

// The drivers take any width and alignment; the front ends only give them
// rows of 8 floats (pixels) or more.
TEST(FilterRowcolColumn, AvxDriversTakeAnyWidth) {
  if (runnable_levels().back() != 3) GTEST_SKIP() << "no AVX";
  for (int layout : {0, 3})
    for (int64_t w : {0, 1, 2, 3, 5, 7, 8, 13, 15})
      for (int kh : {1, 2, 5, 7, 8, 9, 16, 17, 23})
        for (int off : {0, 1, 4}) {
          const int nc = kNc[layout];
          SourceImage src(std::max<int64_t>(w, 1), 2, nc, 0, 0, 0, kh - 1, off, 4);
          src.fill(random_float);
          const std::vector<float> K = random_kernel(kh, false);
          GuardedImage<float> dst(int(w * nc), 2, 4, off);
          const auto fn =
              layout == 0 ? &qe_ownFilterColumn_32f_C1R_avxk : &qe_ownFilterColumn_32f_AC4R_avxk;
          EXPECT_EQ(fn(src.region(), src.step(), VxaiSize{int(w), 2}, K.data() + kh - 1, kh,
                       dst.data(), dst.step()),
                    vxaStsNoErr);
          std::vector<float> want(size_t(std::max<int64_t>(w, 1) * nc * 2));
          expected_column(4, layout, Plane{src.region(), src.step_floats()}, want.data(), w * nc, w,
                          2, K.data(), kh, kh - 1);
          // Widths below 8 are not the front end's AVX path: model them here.
          if (w < 8)
            for (int64_t y = 0; y < 2; ++y)
              for (int64_t f = 0; f < w * nc; ++f) {
                std::vector<float> win(static_cast<size_t>(kh));
                for (int i = 0; i < kh; ++i)
                  win[size_t(i)] = rd(src.region() + src.step_floats() * (y + i) + f);
                want[size_t(y * w * nc + f)] = avx_column_value(win.data(), K.data() + kh - 1, kh);
              }
          EXPECT_TRUE(same_region(dst, want, w * nc, 2, layout == 3))
              << kLayoutName[layout] << " w " << w << " kh " << kh << " offset " << off;
        }
}

}  // namespace

namespace {

// Steps that are not a multiple of 4 bytes are accepted. Rows are whole
// floats apart, so a caller who lays the rows out at the exact byte step
// holds every row that is read too: no path reads past the last of them
// (here against an inaccessible page).
TEST(FilterRowcolColumn, OddStepsStayInsideTheSource) {
  const long page = sysconf(_SC_PAGESIZE);
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (int kh : {3, 5, 9})
        for (int extra : {2, 1, 3})
          for (int h : {1, 3}) {
            const int nc = kNc[layout];
            const int w = layout == 3 ? 5 : 17;
            const int rowBytes = w * nc * 4, step = rowBytes + extra;
            const int64_t rows = h + kh - 1;
            const int64_t bytes = (rows - 1) * step + rowBytes;
            const int64_t mapped = (bytes + page - 1) / page * page;
            auto* base =
                static_cast<uint8_t*>(mmap(nullptr, size_t(mapped + page), PROT_READ | PROT_WRITE,
                                           MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
            ASSERT_NE(base, MAP_FAILED);
            ASSERT_EQ(mprotect(base + mapped, size_t(page), PROT_NONE), 0);
            uint8_t* first = base + mapped - bytes;  // the last row ends at the page end
            for (int64_t i = 0; i < bytes; i += 4) {
              const float v = 1.0f;
              std::memcpy(first + i, &v, size_t(std::min<int64_t>(4, bytes - i)));
            }
            const std::vector<float> K(size_t(kh), 0.5f);
            GuardedImage<float> dst(w * nc, h, 0, 0);
            // Anchor 0: the region is the source's last h rows.
            const float* region = reinterpret_cast<const float*>(first + (kh - 1) * step);
            EXPECT_EQ(column_members()[size_t(li)][size_t(layout)](
                          region, step, dst.data(), dst.step(), VxaiSize{w, h}, K.data(), kh, 0),
                      vxaStsNoErr);
            EXPECT_TRUE(dst.guards_intact());
            munmap(base, size_t(mapped + page));
          }
}

}  // namespace

namespace {

// Source memory against inaccessible pages: a window of `bytes` bytes that
// starts right after an inaccessible area (or `lead` bytes into the page
// after it) or ends right before one. Each inaccessible area spans at least
// `margin` bytes, so a region pointer a few rows outside the window still
// points into the mapping. The accessible bytes outside the window hold
// 0xFF (a NaN in every float that covers one of them).
class GuardedWindow {
 public:
  GuardedWindow(int64_t bytes, bool endAtPage, int64_t lead, int64_t margin) {
    page_ = sysconf(_SC_PAGESIZE);
    guard_ = (margin + page_ - 1) / page_ * page_ + page_;
    data_ = (lead + bytes + page_ - 1) / page_ * page_;
    total_ = 2 * guard_ + data_;
    base_ = static_cast<uint8_t*>(
        mmap(nullptr, size_t(total_), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) throw std::runtime_error("mmap");
    if (mprotect(base_ + guard_, size_t(data_), PROT_READ | PROT_WRITE) != 0)
      throw std::runtime_error("mprotect");
    std::memset(base_ + guard_, 0xFF, size_t(data_));
    start_ = endAtPage ? base_ + guard_ + data_ - bytes : base_ + guard_ + lead;
  }
  ~GuardedWindow() { munmap(base_, size_t(total_)); }
  GuardedWindow(const GuardedWindow&) = delete;
  GuardedWindow& operator=(const GuardedWindow&) = delete;
  uint8_t* start() const { return start_; }

 private:
  int64_t page_, guard_, data_, total_;
  uint8_t* base_;
  uint8_t* start_;
};

// Rows are whole floats apart whatever the step: source and destination rows
// follow at step >> 2 floats, and the top row a band reads lies kh - 1 -
// yAnchor such rows above its first row. The source window holds exactly the
// rows the region reads at that distance, against an inaccessible page on
// one side; the destination holds the region's rows at that distance inside
// guard bytes. The reference addresses every row the same way.
struct OddStepCase {
  int layout;
  int w, h, kh, anchor;
  int srcExtra, dstExtra;  // bytes past the row: the steps are row + extra
  int threads;
  int dstOffset = 0;  // bytes
};

enum class Placement { afterPage, afterPageOdd, beforePage };

::testing::AssertionResult run_odd_step_case(int li, const OddStepCase& c, Placement where) {
  const int nc = kNc[c.layout];
  const int64_t n = int64_t(c.w) * nc;
  const int rowBytes = int(n * 4);
  const int srcStep = rowBytes + c.srcExtra, dstStep = rowBytes + c.dstExtra;
  const int64_t sp = srcStep >> 2, dp = dstStep >> 2;  // floats between rows
  const int64_t rows = int64_t(c.h) + c.kh - 1;
  const int64_t top = int64_t(c.kh) - 1 - c.anchor;  // region row of the window's first row
  const int64_t bytes = (rows - 1) * sp * 4 + rowBytes;
  const int64_t margin = (std::abs(top) + c.h + 2) * sp * 4;
  GuardedWindow win(bytes, where == Placement::beforePage, where == Placement::afterPageOdd ? 6 : 0,
                    margin);
  for (int64_t i = 0; i < bytes; i += 4) wr(reinterpret_cast<float*>(win.start() + i), random_float());
  const float* region = reinterpret_cast<const float*>(win.start()) + top * sp;
  const std::vector<float> K = random_kernel(c.kh, false);
  GuardedImage<float> dst(int(n), c.h, int(dp * 4 - rowBytes), c.dstOffset);
  int saved = 1;
  vxaGetNumThreads(&saved);
  vxaSetNumThreads(c.threads);
  const VxaStatus st = column_members()[size_t(li)][size_t(c.layout)](
      region, srcStep, dst.data(), dstStep, VxaiSize{c.w, c.h}, K.data(), c.kh, c.anchor);
  vxaSetNumThreads(saved);
  if (st != vxaStsNoErr) return ::testing::AssertionFailure() << "status " << st;
  std::vector<float> want(size_t(n * c.h));
  expected_column(kLevels[size_t(li)].levelId, c.layout, Plane{region, sp}, want.data(), n, c.w,
                  c.h, K.data(), c.kh, c.anchor);
  return same_region(dst, want, n, c.h, c.layout == 3);
}

std::string describe(int li, const OddStepCase& c, Placement where) {
  std::ostringstream o;
  o << kLevels[size_t(li)].prefix << " " << kLayoutName[c.layout] << " " << c.w << "x" << c.h
    << " kh " << c.kh << " anchor " << c.anchor << " steps row+" << c.srcExtra << "/row+"
    << c.dstExtra << " threads " << c.threads << " destination offset " << c.dstOffset
    << (where == Placement::beforePage     ? " window ends at a page"
        : where == Placement::afterPageOdd ? " window 6 bytes after a page"
                                           : " window starts at a page");
  return o.str();
}

// The faults as they were reported, at every level and layout.
TEST(FilterRowcolColumn, OddStepReproductions) {
  const OddStepCase cases[] = {
      // Nine taps, anchor 0, step row + 7: read 24 bytes before the window.
      {0, 5, 2, 9, 0, 7, 0, 1},
      // Steps 21 and 23 bytes: values read off the float grid.
      {0, 5, 4, 3, 1, 1, 3, 1},
  };
  for (int li : runnable_levels())
    for (OddStepCase c : cases)
      for (int layout = 0; layout < 4; ++layout) {
        c.layout = layout;
        for (Placement where : {Placement::afterPage, Placement::beforePage})
          EXPECT_TRUE(run_odd_step_case(li, c, where)) << describe(li, c, where);
      }
}

// Every path (portable loop, buffered kernels, AVX drivers with and without
// 8-row blocks, thread bands) with every kind of anchor and steps off whole
// floats at the source, the destination or both.
TEST(FilterRowcolColumn, OddStepsEveryPathAndAnchor) {
  struct Shape {
    int layout, w, h, kh, threads;
  };
  const Shape shapes[] = {
      {0, 5, 3, 4, 1},    // portable everywhere
      {0, 8, 3, 3, 1},    // AVX driver; portable below the AVX level
      {0, 20, 3, 2, 1},   // AVX driver; two taps: portable elsewhere
      {0, 20, 3, 5, 1},   // AVX driver; buffered kernel elsewhere
      {0, 20, 2, 11, 1},  // AVX 8-row block and remainder; buffered elsewhere
      {1, 2, 3, 3, 1},    // 6 floats: portable
      {1, 3, 2, 6, 1},    // 9 floats: AVX driver
      {1, 6, 3, 5, 1},    // 18 floats: buffered kernel below the AVX level
      {2, 1, 3, 3, 1},    // 4 floats: portable
      {2, 2, 3, 8, 1},    // 8 floats: AVX 8-row block alone
      {2, 5, 2, 4, 1},    // 20 floats: buffered kernel below the AVX level
      {3, 2, 3, 5, 1},    // portable everywhere
      {3, 5, 3, 3, 1},    // buffered kernel at every level
      {3, 9, 2, 9, 1},    // AVX driver and block routine; buffered elsewhere
      {0, 64, 67, 5, 3},  // thread bands
      {3, 64, 64, 3, 3},  // thread bands
  };
  const std::pair<int, int> extras[] = {{1, 3}, {2, 2}, {3, 1}, {0, 1}, {5, 0}};
  int turn = 0;
  for (int li : runnable_levels())
    for (const Shape& s : shapes)
      for (int anchor : {0, s.kh - 1, s.kh / 2, -2, s.kh + 1})
        for (auto [se, de] : extras) {
          const int dstOffsets[] = {0, 2, 4, 1};
          const OddStepCase c{s.layout, s.w, s.h, s.kh, anchor, se, de, s.threads,
                              dstOffsets[(turn / 3) % 4]};
          const Placement where = Placement(turn++ % 3);
          ASSERT_TRUE(run_odd_step_case(li, c, where)) << describe(li, c, where);
        }
}

}  // namespace
