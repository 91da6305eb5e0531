// Float row and column filters: argument checks in their order at every
// level and layout, nothing written on an error, sizes formed without
// overflow.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "support/filter_rowcol_ref.h"
#include "support/guarded.h"
#include "vxakit/filter_rowcol.h"

namespace {

using namespace vxatest::rowcol;
using vxatest::GuardedImage;

// Calls the float row and column filters through tables of function pointers and checks the status
// they return and the floats they leave behind. The argument tests build a list of cases by
// editing one default call, then hand it to a shared runner that makes the calls and compares the
// status; on an expected error it also compares the destination with a snapshot taken before. The
// two later tests bypass that runner: one checks exact results for kernel lengths around the work
// area limits, the other runs the same AC4 call twice with different source alpha and compares the
// colours.
struct Args {
  bool nullSrc = false, nullDst = false, nullKernel = false;
  // The smallest steps in both argument tests are worked out by hand from this width of 4 and, for
  // rows, this kernel size of 3. Change a default here and those constants must follow.
  int w = 4, h = 2, k = 3;
  int srcStep = 0, dstStep = 0;  // 0 here: the smallest accepted step
  bool srcStepSet = false, dstStepSet = false;
};

// One table entry: the edited call, the status it must return and the text printed when it does
// not.
struct Row {
  std::string what;
  Args a;
  VxaStatus want;
};

// Applies the edits in list order to a default call, so what a case does not name stays acceptable
// and a later edit wins over an earlier one.
Args with(std::initializer_list<std::function<void(Args&)>> edits) {
  Args a;
  for (auto& e : edits) e(a);
  return a;
}
// Sets the flag along with the value, which lets a case pass a real step of 0 instead of having it
// replaced by the smallest accepted one.
auto srcStep(int v) {
  return [v](Args& a) { a.srcStep = v, a.srcStepSet = true; };
}
auto dstStep(int v) {
  return [v](Args& a) { a.dstStep = v, a.dstStepSet = true; };
}

// The two minimum sizes are in floats per row and are turned into bytes for cases that set no step
// of their own. The anchor is 1 throughout.
void run_table(FilterFn fn, const std::vector<Row>& rows, int64_t minSrcFloats,
               int64_t minDstFloats, const char* name) {
  // Real buffers for the cases that pass the checks.
  std::vector<float> src(4096, 1.0f);
  // Eight taps are enough because the cases expected to succeed keep the default of 3. The case
  // with INT_MAX taps must be refused before the kernel is read.
  const float kernel[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (const Row& r : rows) {
    // A new destination for each case, so the snapshot never holds output of an earlier successful
    // call.
    GuardedImage<float> dst(64, 4, 0, 0);
    const auto before = dst.snapshot();
    const Args& a = r.a;
    const int sStep = a.srcStepSet ? a.srcStep : int(minSrcFloats * 4);
    const int dStep = a.dstStepSet ? a.dstStep : int(minDstFloats * 4);
    // The region starts well inside the source so any anchor stays in it.
    const VxaStatus got =
        fn(a.nullSrc ? nullptr : src.data() + 1024, sStep, a.nullDst ? nullptr : dst.data(), dStep,
           VxaiSize{a.w, a.h}, a.nullKernel ? nullptr : kernel, a.k, 1);
    EXPECT_EQ(got, r.want) << name << ": " << r.what;
    // Successful cases are judged by status alone; the values they write are not looked at here.
    if (r.want != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before)) << name << ": " << r.what;
  }
}

TEST(FilterRowcolArgs, RowChecksInOrder) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout) {
      const int nc = kNc[layout];
      const int ps = 4 * nc;
      // A row filter reads width + kernel size - 1 pixels per row: 6 pixels, so 24 bytes in one
      // channel, where a step of 23 must fail. The destination needs only the 4 pixels written.
      const int minSrc = (4 + 3 - 1) * ps, minDst = 4 * ps;
      // Cases with two faults pin the order: a null kernel with width 0 must report the pointer,
      // height 0 with step 0 the size. The INT_MAX cases catch 32-bit arithmetic: in one channel
      // (4 + INT_MAX - 1) * 4 is 8589934600, which wraps to 8, and a step of INT_MAX would then
      // pass.
      const std::vector<Row> rows = {
          {"valid", {}, vxaStsNoErr},
          {"null source", with({[](Args& a) { a.nullSrc = true; }}), vxaStsNullPtrErr},
          {"null destination", with({[](Args& a) { a.nullDst = true; }}), vxaStsNullPtrErr},
          {"null kernel", with({[](Args& a) { a.nullKernel = true; }}), vxaStsNullPtrErr},
          {"null kernel, width 0", with({[](Args& a) { a.nullKernel = true, a.w = 0; }}),
           vxaStsNullPtrErr},
          {"width 0", with({[](Args& a) { a.w = 0; }}), vxaStsSizeErr},
          {"width -1", with({[](Args& a) { a.w = -1; }}), vxaStsSizeErr},
          {"height 0, step 0", with({[](Args& a) { a.h = 0; }, srcStep(0)}), vxaStsSizeErr},
          {"kernel 0", with({[](Args& a) { a.k = 0; }}), vxaStsSizeErr},
          {"kernel -1, step -4", with({[](Args& a) { a.k = -1; }, dstStep(-4)}), vxaStsSizeErr},
          {"source step 0", with({srcStep(0)}), vxaStsStepErr},
          {"destination step -4", with({dstStep(-4)}), vxaStsStepErr},
          {"source step one byte short", with({srcStep(minSrc - 1)}), vxaStsStepErr},
          {"destination step one byte short", with({dstStep(minDst - 1)}), vxaStsStepErr},
          {"steps exactly the rows", with({srcStep(minSrc), dstStep(minDst)}), vxaStsNoErr},
          // (width + kernelSize - 1) * pixel bytes does not fit in 32 bits.
          {"kernel of INT_MAX taps",
           with({[](Args& a) { a.k = INT_MAX; }, srcStep(INT_MAX), dstStep(INT_MAX)}),
           vxaStsStepErr},
          {"width INT_MAX",
           with({[](Args& a) { a.w = INT_MAX, a.k = 1; }, srcStep(INT_MAX), dstStep(INT_MAX)}),
           vxaStsStepErr},
      };
      const std::string name =
          std::string(kLevels[size_t(li)].prefix) + " row " + kLayoutName[layout];
      run_table(row_members()[size_t(li)][size_t(layout)], rows, minSrc / 4, minDst / 4,
                name.c_str());
    }
}

TEST(FilterRowcolArgs, ColumnChecksInOrder) {
  for (int li : runnable_levels())
    for (int layout = 0; layout < 4; ++layout) {
      const int nc = kNc[layout];
      const int P = 4 * nc;
      // Width 4 times the pixel bytes, for source and destination alike: a column window extends
      // over rows, so the kernel size adds nothing to the step.
      const int minStep = 4 * P;
      // Three and four channels test the width before the pointers.
      const VxaStatus nullWidth0 = (layout == 1 || layout == 2) ? vxaStsSizeErr : vxaStsNullPtrErr;
      // Only the width moves ahead of the pointers in the three and four channel layouts; a null
      // source with height 0 still reports the pointer in all four. The last case shows that a
      // step need not be a multiple of 4 bytes.
      std::vector<Row> rows = {
          {"valid", {}, vxaStsNoErr},
          {"null source", with({[](Args& a) { a.nullSrc = true; }}), vxaStsNullPtrErr},
          {"null destination", with({[](Args& a) { a.nullDst = true; }}), vxaStsNullPtrErr},
          {"null kernel", with({[](Args& a) { a.nullKernel = true; }}), vxaStsNullPtrErr},
          {"null source, width 0", with({[](Args& a) { a.nullSrc = true, a.w = 0; }}), nullWidth0},
          {"null kernel, width -3", with({[](Args& a) { a.nullKernel = true, a.w = -3; }}),
           nullWidth0},
          {"null source, height 0", with({[](Args& a) { a.nullSrc = true, a.h = 0; }}),
           vxaStsNullPtrErr},
          {"width 0", with({[](Args& a) { a.w = 0; }}), vxaStsSizeErr},
          {"height 0, step 0", with({[](Args& a) { a.h = 0; }, srcStep(0)}), vxaStsSizeErr},
          {"kernel 0, step 0", with({[](Args& a) { a.k = 0; }, dstStep(0)}), vxaStsSizeErr},
          {"source step one byte short", with({srcStep(minStep - 1)}), vxaStsStepErr},
          {"destination step one byte short", with({dstStep(minStep - 1)}), vxaStsStepErr},
          {"source step negative", with({srcStep(-minStep)}), vxaStsStepErr},
          {"steps exactly the rows", with({srcStep(minStep), dstStep(minStep)}), vxaStsNoErr},
          {"steps off whole floats", with({srcStep(minStep + 1), dstStep(minStep + 3)}),
           vxaStsNoErr},
      };
      if (layout == 1 || layout == 2) {
        // A widened width beyond 32 bits meets the one-channel checks in
        // their order: the pointers first, then the step test fails.
        const int wide = layout == 1 ? 800000000 : 600000000;
        // 800000000 * 3 and 600000000 * 4 are both 2400000000, above INT_MAX. Cut to a signed
        // 32-bit int that is negative and would look like a size error, so the step error expected
        // here shows the product was kept whole.
        rows.push_back({"widened width beyond 32 bits",
                        with({[wide](Args& a) { a.w = wide; }, srcStep(INT_MAX), dstStep(INT_MAX)}),
                        vxaStsStepErr});
        rows.push_back({"widened width beyond 32 bits, null source",
                        with({[wide](Args& a) { a.w = wide, a.nullSrc = true; }, srcStep(INT_MAX),
                              dstStep(INT_MAX)}),
                        vxaStsNullPtrErr});
        // Height 0 must win over the step that is too short, as sizes are tested before steps.
        rows.push_back(
            {"widened width beyond 32 bits, height 0",
             with({[wide](Args& a) { a.w = wide, a.h = 0; }, srcStep(INT_MAX), dstStep(INT_MAX)}),
             vxaStsSizeErr});
      } else {
        // INT_MAX * 4 wraps to -4 in 32 bits, which a step of INT_MAX would satisfy; the step
        // error needs the wider product.
        rows.push_back({"width INT_MAX",
                        with({[](Args& a) { a.w = INT_MAX; }, srcStep(INT_MAX), dstStep(INT_MAX)}),
                        vxaStsStepErr});
      }
      const std::string name =
          std::string(kLevels[size_t(li)].prefix) + " column " + kLayoutName[layout];
      run_table(column_members()[size_t(li)][size_t(layout)], rows, minStep / 4, minStep / 4,
                name.c_str());
    }
}

// Kernels long enough that the work area comes from the heap (65 taps in one
// channel, 17 in AC4) give the same results as short ones of the same sums.
TEST(FilterRowcolArgs, LongKernelsUseAHeapWorkArea) {
  // 64 and 65 lie on both sides of the one-channel limit, 16 and 17 on both sides of the AC4 one,
  // and 200 is beyond both.
  for (int li : runnable_levels())
    for (int k : {64, 65, 16, 17, 200}) {
      const int w = 20, h = 2;
      std::vector<float> K(size_t(k), 0.0f);
      K[size_t(k - 1)] = 2.0f;  // dst = 2 * the source pixel at x + anchor - (k - 1)
      for (int layout = 0; layout < 4; ++layout) {
        const int nc = kNc[layout];
        std::vector<float> src(size_t((w + k) * nc * (h + k)));
        // Small whole numbers double exactly, so results can be compared with ==. The period 97
        // divides none of the row lengths used here, so reading one row off gives a different
        // value.
        for (size_t i = 0; i < src.size(); ++i) src[i] = float(i % 97);
        // Row filter, anchor k - 1: destination x reads source x.
        std::vector<float> dst(size_t(w * nc * h), -1.0f);
        ASSERT_EQ(row_members()[size_t(li)][size_t(layout)](src.data(), (w + k) * nc * 4,
                                                            dst.data(), w * nc * 4, VxaiSize{w, h},
                                                            K.data(), k, k - 1),
                  vxaStsNoErr);
        // Alpha in AC4 must still hold the -1 the destination was filled with.
        for (int y = 0; y < h; ++y)
          for (int f = 0; f < w * nc; ++f)
            EXPECT_EQ(dst[size_t(y * w * nc + f)], (layout == 3 && f % 4 == 3)
                                                       ? -1.0f
                                                       : 2.0f * src[size_t(y * (w + k) * nc + f)]);
        // Column filter, anchor k - 1: destination row y reads source row y.
        std::fill(dst.begin(), dst.end(), -1.0f);
        // The same source floats are now read as packed rows of w pixels. The window reaches down
        // to row h + k - 2, which the buffer covers. The refill with -1 just before keeps the row
        // filter's results from passing as this call's.
        ASSERT_EQ(
            column_members()[size_t(li)][size_t(layout)](
                src.data(), w * nc * 4, dst.data(), w * nc * 4, VxaiSize{w, h}, K.data(), k, k - 1),
            vxaStsNoErr);
        for (int y = 0; y < h; ++y)
          for (int f = 0; f < w * nc; ++f)
            EXPECT_EQ(dst[size_t(y * w * nc + f)],
                      (layout == 3 && f % 4 == 3) ? -1.0f : 2.0f * src[size_t(y * w * nc + f)]);
      }
    }
}

}  // namespace

namespace {

// AC4 on every path: destination alpha floats of any bits (NaN patterns
// included) keep them, and source alpha floats of any value (NaN, infinity)
// change no colour result.
TEST(FilterRowcolArgs, Ac4AlphaIsNeitherWrittenNorRead) {
  // Held and compared as integer bits, since a NaN never equals itself as a float and arithmetic
  // on this one would set its quiet bit.
  const uint32_t dstAlpha = 0x7F800001u;  // a signalling NaN
  const float srcAlpha[2] = {0.0f, std::numeric_limits<float>::quiet_NaN()};
  for (int li : runnable_levels())
    for (bool column : {false, true})
      for (int w : {1, 2, 3, 5, 8, 9, 17})
        for (int k : {1, 3, 4, 9}) {
          // With anchor k - 1 the window runs k - 1 pixels right or k - 1 rows down, so these
          // sizes cover both filters.
          const int h = 3, rowsIn = h + k, colsIn = w + k;
          std::vector<float> out[2];
          for (int pass = 0; pass < 2; ++pass) {
            std::vector<float> src(size_t(colsIn * 4 * rowsIn));
            // Colours depend on the index alone and lie in -6 .. 6, so both passes see the same
            // ones. Alpha is 0 in the first pass; in the second it is NaN in even pixels and
            // infinity in odd ones, which would show in a colour sum it entered.
            for (size_t i = 0; i < src.size(); ++i)
              src[i] = i % 4 == 3 ? (pass ? (i % 8 == 3 ? srcAlpha[1]
                                                         : std::numeric_limits<float>::infinity())
                                          : srcAlpha[0])
                                  : float(int(i * 7 % 13) - 6);
            std::vector<float> K(static_cast<size_t>(k));
            for (int j = 0; j < k; ++j) K[size_t(j)] = 0.25f * float(j + 1);
            // Colour floats start as the same NaN, so one that is left unwritten fails the
            // comparison of the passes below.
            std::vector<uint32_t> dst(size_t(w * 4 * h), dstAlpha);
            const FilterFn fn =
                column ? column_members()[size_t(li)][3] : row_members()[size_t(li)][3];
            ASSERT_EQ(fn(src.data(), colsIn * 16, reinterpret_cast<float*>(dst.data()), w * 16,
                         VxaiSize{w, h}, K.data(), k, k - 1),
                      vxaStsNoErr);
            out[pass].resize(dst.size());
            for (size_t i = 0; i < dst.size(); ++i) {
              if (i % 4 == 3) EXPECT_EQ(dst[i], dstAlpha) << "alpha of pixel " << i / 4;
              // Copies the bits, as the destination is stored as integers and a plain assignment
              // would convert the number.
              std::memcpy(&out[pass][i], &dst[i], 4);
            }
          }
          // Compares colours between the passes only; this test does not check that they are the
          // right sums.
          for (size_t i = 0; i < out[0].size(); ++i)
            if (i % 4 != 3) EXPECT_EQ(out[0][i], out[1][i]) << kLevels[size_t(li)].prefix << " "
                                                            << (column ? "column" : "row") << " w "
                                                            << w << " k " << k;
        }
}

}  // namespace
