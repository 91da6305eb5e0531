// Float row filter: every level member and layout against the sums each path
// is described to form (bit for bit), against the convolution in double
// (exact on dyadic data, within float error on random data), with source rows
// against guard pages, at every thread count; and the exported buffered
// kernels and AVX drivers on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "support/filter_rowcol_images.h"
#include "support/filter_rowcol_ref.h"
#include "support/guarded.h"
#include "vxakit/core.h"
#include "vxakit/filter_rowcol.h"

namespace {

using namespace vxatest::rowcol;
using vxatest::GuardedImage;

// The convolution in double, and the sum of the products' magnitudes.
void double_row(const float* src, int64_t srcStepF, int64_t w, int64_t h, int nc, int written,
                const std::vector<float>& K, int a, std::vector<double>& val,
                std::vector<double>& mag) {
  const int k = int(K.size());
  val.assign(size_t(w * nc * h), 0.0);
  mag.assign(val.size(), 0.0);
  for (int64_t y = 0; y < h; ++y)
    for (int64_t x = 0; x < w; ++x)
      for (int c = 0; c < written; ++c) {
        double s = 0, m = 0;
        for (int i = 0; i < k; ++i) {
          const double p = double(K[size_t(i)]) * rd(src + srcStepF * y + (x + a - i) * nc + c);
          s += p;
          m += std::fabs(p);
        }
        val[size_t((y * w + x) * nc + c)] = s;
        mag[size_t((y * w + x) * nc + c)] = m;
      }
}

struct RowCase {
  int level;   // index into kLevels
  int layout;  // 0 C1, 1 C3, 2 C4, 3 AC4
  int64_t w, h;
  int k, anchor;
  bool dyadic;
  int srcOffset = 0, dstOffset = 0;  // bytes
};

::testing::AssertionResult run_row_case(const RowCase& c) {
  const int nc = kNc[c.layout];
  const int64_t left = std::max<int64_t>(0, c.k - 1 - c.anchor);
  const int64_t right = std::max<int64_t>(0, c.anchor);
  SourceImage src(c.w, c.h, nc, left, right, 0, 0, c.srcOffset, 8);
  src.fill(c.dyadic ? dyadic_float : random_float);
  const std::vector<float> K = random_kernel(c.k, c.dyadic);
  GuardedImage<float> dst(int(c.w * nc), int(c.h), 12, c.dstOffset);
  const VxaStatus st = row_members()[size_t(c.level)][size_t(c.layout)](
      src.region(), src.step(), dst.data(), dst.step(), VxaiSize{int(c.w), int(c.h)}, K.data(), c.k,
      c.anchor);
  if (st != vxaStsNoErr) return ::testing::AssertionFailure() << "status " << st;
  // The path's own sums, bit for bit.
  std::vector<float> want(size_t(c.w * nc * c.h), 0.0f);
  expected_row(kLevels[size_t(c.level)].levelId, c.layout, Plane{src.region(), src.step_floats()},
               want.data(), c.w * nc, c.w, c.h, K.data(), c.k, c.anchor);
  auto same = same_region(dst, want, c.w * nc, c.h, c.layout == 3);
  if (!same) return same;
  // The convolution itself: exact for dyadic data, else within float error.
  std::vector<double> val, mag;
  double_row(src.region(), src.step_floats(), c.w, c.h, nc, kWritten[c.layout], K, c.anchor, val,
             mag);
  for (int64_t y = 0; y < c.h; ++y)
    for (int64_t f = 0; f < c.w * nc; ++f) {
      if (f % nc >= kWritten[c.layout]) continue;
      const size_t i = size_t(y * c.w * nc + f);
      const double g = rd(dst.row(int(y)) + f);
      const double tol = c.dyadic ? 0.0 : c.k * std::ldexp(mag[i], -23) + 1e-37;
      if (std::fabs(g - val[i]) > tol)
        return ::testing::AssertionFailure()
               << "row " << y << " float " << f << ": got " << g << ", convolution " << val[i];
    }
  return ::testing::AssertionSuccess();
}

const int64_t kWidths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 20, 23, 31, 33, 63, 64, 65};
const int kTaps[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 26};

TEST(FilterRowcolRow, EachPathFormsItsSumsOnRandomData) {
  int turn = 0;
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (int64_t w : kWidths)
        for (int k : kTaps) {
          ++turn;
          // Anchors inside, at both ends and outside the kernel; byte
          // offsets that move the rows off 16-byte and 4-byte boundaries.
          const int anchors[] = {k - 1, 0, k / 2, turn % 3 == 0 ? -2 : k + 1};
          const int offsets[] = {0, 4, 8, 12, 1, 6};
          RowCase c{li,
                    layout,
                    w,
                    2,
                    k,
                    anchors[turn % 4],
                    false,
                    offsets[turn % 6],
                    offsets[(turn / 6) % 6]};
          ASSERT_TRUE(run_row_case(c))
              << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w << " k "
              << k << " anchor " << c.anchor << " offsets " << c.srcOffset << "/" << c.dstOffset;
        }
}

TEST(FilterRowcolRow, DyadicDataGivesTheExactConvolution) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout)
      for (int64_t w : {1, 8, 16, 17, 65})
        for (int k : {1, 3, 7, 8, 13, 65})
          for (int a : {0, 2, k - 1, -3, k + 4}) {
            RowCase c{li, layout, w, 3, k, a, true, 0, 4};
            ASSERT_TRUE(run_row_case(c)) << kLevels[size_t(li)].prefix << " " << kLayoutName[layout]
                                         << " w " << w << " k " << k << " anchor " << a;
          }
}

// Source rows placed against an inaccessible page on either side: no path
// reads a float outside the pixels the kernel reaches.
TEST(FilterRowcolRow, ReadsNothingOutsideTheSourceRows) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout) {
      const int nc = kNc[layout];
      for (int64_t w : {1, 2, 3, 5, 8, 9, 15, 16, 17, 23, 63, 64, 65})
        for (int k : {1, 2, 3, 4, 7, 8, 9, 17})
          for (bool endAtPage : {true, false}) {
            const int64_t h = 3;
            const int64_t rowBytes = (w + k - 1) * nc * 4;
            PagedRows rows(int(h), rowBytes, endAtPage);
            for (int64_t y = 0; y < h; ++y)
              for (int64_t f = 0; f < (w + k - 1) * nc; ++f)
                wr(rows.row(int(y)) + f, random_float());
            const std::vector<float> K = random_kernel(k, false);
            for (int a : {0, k - 1}) {
              // Pixel 0 of the row is the first one destination pixel 0 reads.
              const float* region = rows.row(0) + int64_t(k - 1 - a) * nc;
              GuardedImage<float> dst(int(w * nc), int(h), 4, 0);
              ASSERT_EQ(row_members()[size_t(li)][size_t(layout)](
                            region, rows.step(), dst.data(), dst.step(), VxaiSize{int(w), int(h)},
                            K.data(), k, a),
                        vxaStsNoErr);
              std::vector<float> want(size_t(w * nc * h));
              expected_row(kLevels[size_t(li)].levelId, layout, Plane{region, rows.step() / 4},
                           want.data(), w * nc, w, h, K.data(), k, a);
              ASSERT_TRUE(same_region(dst, want, w * nc, h, layout == 3))
                  << kLevels[size_t(li)].prefix << " " << kLayoutName[layout] << " w " << w << " k "
                  << k << " anchor " << a;
            }
          }
    }
}

// Regions around the band threshold, at several thread counts: the bands
// give the serial result bit for bit, whatever team the runtime grants.
TEST(FilterRowcolRow, ThreadCountDoesNotChangeTheResult) {
  const int saved = [] {
    int n = 0;
    vxaGetNumThreads(&n);
    return n;
  }();
  for (int threads : {1, 2, 3, 0, 70}) {
    vxaSetNumThreads(threads == 0 ? saved : threads);
    for (int li : runnable_levels())
      for (int layout = 0; layout < 4; ++layout)
        for (auto [w, h] : {std::pair<int64_t, int64_t>{64, 64}, {63, 100}, {65, 67}, {100, 63}})
          for (int k : {3, 9}) {
            RowCase c{li, layout, w, h, k, k / 2, false, 0, 0};
            ASSERT_TRUE(run_row_case(c)) << threads << " threads " << kLevels[size_t(li)].prefix
                                         << " " << kLayoutName[layout] << " " << w << "x" << h;
          }
  }
  vxaSetNumThreads(saved);
}

// The groupings are visible in the last bit: taps -1, 2^-24, 1 over a row of
// ones leave 2^-24 where the small product is added last and 0 elsewhere.
TEST(FilterRowcolRow, AvxGroupingsShowInTheLastBit) {
  if (runnable_levels().back() != 3) GTEST_SKIP() << "no AVX";
  const float tiny = std::ldexp(1.0f, -24);
  const float K[3] = {-1.0f, tiny, 1.0f};
  struct Case {
    int layout;
    int w;
    std::vector<int> tinyPixels;  // pixels that hold 2^-24, the rest 0
  };
  std::vector<Case> cases = {{0, 3, {2}}, {0, 15, {14}},  {0, 16, {}},
                             {0, 20, {}}, {2, 3, {0, 1}}, {3, 3, {0, 1}}};
  for (int x = 0; x < 16; ++x) cases[2].tinyPixels.push_back(x);
  for (int x = 0; x < 16; ++x) cases[3].tinyPixels.push_back(x);
  for (const Case& c : cases) {
    const int nc = kNc[c.layout];
    std::vector<float> src(size_t((c.w + 2) * nc), 1.0f);
    std::vector<float> dst(size_t(c.w * nc), 5.0f);
    ASSERT_EQ(row_members()[3][size_t(c.layout)](src.data() + nc, int(src.size() * 4), dst.data(),
                                                 int(dst.size() * 4), VxaiSize{c.w, 1}, K, 3, 1),
              vxaStsNoErr);
    for (int x = 0; x < c.w; ++x)
      for (int ch = 0; ch < kWritten[c.layout]; ++ch) {
        bool isTiny = false;
        for (int p : c.tinyPixels) isTiny |= p == x;
        EXPECT_EQ(dst[size_t(x * nc + ch)], isTiny ? tiny : 0.0f)
            << kLayoutName[c.layout] << " width " << c.w << " pixel " << x;
      }
    if (c.layout == 3)
      for (int x = 0; x < c.w; ++x) EXPECT_EQ(dst[size_t(x * 4 + 3)], 5.0f);
  }
}

using BufferedFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, Vxa32f*);

TEST(FilterRowcolRow, BufferedKernelsDeclineAsDescribed) {
  const std::array<std::array<BufferedFn, 4>, 3> members{
      {{&qa_owniFilterRow_32f_C1R, &qa_owniFilterRow_32f_C3R, &qa_owniFilterRow_32f_C4R,
        &qa_owniFilterRow_32f_AC4R},
       {&qc_owniFilterRow_32f_C1R, &qc_owniFilterRow_32f_C3R, &qc_owniFilterRow_32f_C4R,
        &qc_owniFilterRow_32f_AC4R},
       {&qd_owniFilterRow_32f_C1R, &qd_owniFilterRow_32f_C3R, &qd_owniFilterRow_32f_C4R,
        &qd_owniFilterRow_32f_AC4R}}};
  alignas(16) float work[4 * 8];
  for (size_t li = 0; li < members.size(); ++li)
    for (int layout = 0; layout < 4; ++layout) {
      const int nc = kNc[layout];
      const int w = 16, k = 3;
      std::vector<float> src(size_t(3 * (w + k) * nc + 8), 1.0f);
      std::vector<float> K = {0.25f, 0.5f, 0.25f};
      std::vector<float> dst(size_t(2 * w * nc), 7.0f);
      // Two taps: declines, nothing written, the work area untouched.
      std::fill(std::begin(work), std::end(work), 3.0f);
      EXPECT_EQ(members[li][size_t(layout)](src.data(), (w + k) * nc * 4, dst.data(), w * nc * 4, w,
                                            2, K.data() + 1, 2, work),
                0);
      for (float v : dst) EXPECT_EQ(v, 7.0f);
      for (float v : work) EXPECT_EQ(v, 3.0f);
      // A step of 4n + 2 bytes: row 0 is filtered, row 1 starts off a
      // 4-byte boundary and the kernel declines there.
      const int oddStep = (w + k) * nc * 4 + 2;
      std::vector<uint8_t> raw(size_t(oddStep) * 2 + 64, 0);
      float* s = reinterpret_cast<float*>(raw.data() +
                                          (16 - reinterpret_cast<uintptr_t>(raw.data()) % 16) % 16);
      for (int f = 0; f < (w + k) * nc; ++f) s[f] = 1.0f;
      EXPECT_EQ(members[li][size_t(layout)](s, oddStep, dst.data(), w * nc * 4, w, 2, K.data() + 2,
                                            3, work),
                0);
      for (int f = 0; f < w * nc; ++f)
        EXPECT_EQ(dst[size_t(f)], (layout == 3 && f % 4 == 3) ? 7.0f : 1.0f) << f;
      for (int f = w * nc; f < 2 * w * nc; ++f) EXPECT_EQ(dst[size_t(f)], 7.0f);
    }
}

// The drivers take any width, one pixel included (which the three- and
// four-channel front ends filter themselves).
TEST(FilterRowcolRow, AvxDriversTakeAnyWidth) {
  if (runnable_levels().back() != 3) GTEST_SKIP() << "no AVX";
  using DriverFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int);
  const DriverFn drivers[4] = {&qe_piFilterRow_32f_C1R_avxk, &qe_piFilterRow_32f_C3R_avxk,
                               &qe_piFilterRow_32f_C4R_avxk, &qe_piFilterRow_32f_AC4R_avxk};
  for (int layout = 0; layout < 4; ++layout)
    for (int w : {0, 1, 2, 3})
      for (int k : {1, 5, 8, 11}) {
        const int nc = kNc[layout];
        SourceImage src(std::max(w, 1), 2, nc, 0, k, 0, 0, 0, 0);
        src.fill(random_float);
        const std::vector<float> K = random_kernel(k, false);
        GuardedImage<float> dst(w * nc, 2, 0, 0);
        EXPECT_EQ(drivers[layout](src.region(), src.step(), dst.data(), dst.step(), w, 2,
                                  K.data() + k - 1, k),
                  vxaStsNoErr);
        std::vector<float> want(size_t(std::max(w, 1) * nc * 2));
        for (int y = 0; y < 2; ++y)
          avx_row(src.region() + src.step_floats() * y, want.data() + w * nc * y, w,
                  K.data() + k - 1, k, nc, kWritten[layout]);
        EXPECT_TRUE(same_region(dst, want, w * nc, 2, layout == 3))
            << kLayoutName[layout] << " w " << w << " k " << k;
      }
}

}  // namespace

namespace {

// Steps off whole floats: source and destination rows are whole floats apart
// (step >> 2 floats) on every path and at the starts of thread bands, so the
// buffered kernels, the plain sums, the AVX drivers and any team place every
// row at the same address. The source is laid out at that distance; the
// destination's rows at that distance inside guard bytes.
TEST(FilterRowcolRow, OddStepsKeepRowsWholeFloatsApart) {
  struct Shape {
    int layout, w, h, k, threads;
  };
  const Shape shapes[] = {
      {0, 5, 3, 4, 1},    // plain sums below the AVX level
      {0, 20, 3, 5, 1},   // buffered kernel below the AVX level
      {1, 17, 2, 3, 1},   // buffered, three channels
      {2, 16, 3, 9, 1},   // buffered, four channels
      {3, 18, 3, 4, 1},   // buffered, alpha kept
      {0, 64, 67, 5, 3},  // thread bands
      {3, 65, 64, 3, 3},  // thread bands, alpha kept
  };
  const std::pair<int, int> extras[] = {{1, 3}, {2, 2}, {3, 1}, {0, 1}, {5, 0}};
  int saved = 1;
  vxaGetNumThreads(&saved);
  int turn = 0;
  for (int li : runnable_levels())
    for (const Shape& s : shapes)
      for (int anchor : {0, s.k - 1, s.k / 2, -2})
        for (auto [se, de] : extras) {
          const int nc = kNc[s.layout];
          const int64_t n = int64_t(s.w) * nc;
          const int64_t left = std::max(0, s.k - 1 - anchor), right = std::max(0, anchor);
          const int64_t span = (s.w + left + right) * nc;  // floats a source row holds
          const int srcStep = int(span * 4) + se, dstStep = int(n * 4) + de;
          const int64_t sp = srcStep >> 2, dp = dstStep >> 2;
          std::vector<float> src(size_t(sp * (s.h - 1) + span));
          for (float& v : src) v = random_float();
          const float* region = src.data() + left * nc;
          const std::vector<float> K = random_kernel(s.k, false);
          GuardedImage<float> dst(int(n), s.h, int(dp * 4 - n * 4), (turn++ % 3) * 2);
          vxaSetNumThreads(s.threads);
          const VxaStatus st = row_members()[size_t(li)][size_t(s.layout)](
              region, srcStep, dst.data(), dstStep, VxaiSize{s.w, s.h}, K.data(), s.k, anchor);
          vxaSetNumThreads(saved);
          ASSERT_EQ(st, vxaStsNoErr);
          std::vector<float> want(size_t(n * s.h));
          expected_row(kLevels[size_t(li)].levelId, s.layout, Plane{region, sp}, want.data(), n,
                       s.w, s.h, K.data(), s.k, anchor);
          ASSERT_TRUE(same_region(dst, want, n, s.h, s.layout == 3))
              << kLevels[size_t(li)].prefix << " " << kLayoutName[s.layout] << " " << s.w << "x"
              << s.h << " k " << s.k << " anchor " << anchor << " steps +" << se << "/+" << de
              << " threads " << s.threads;
        }
}

}  // namespace
