// Remap entry points: the order of the argument checks, the warning for a
// region that starts outside the image, clipping, and that nothing is read
// or written on any of these statuses.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "support/levels.h"
#include "support/remap_ref.h"

namespace {

using namespace vxatest::remap;

// Arguments of one call, valid as they stand: the region covers the whole 10x8 image and all steps
// are usable. A table row changes only the fields it needs, so the status it expects comes from
// those changes alone.
struct Args {
  VxaiSize size{10, 8};
  int srcStep = 1;  // 1: the buffer's own step (every step below is 1 or a bad one)
  VxaiRect roi{0, 0, 10, 8};
  bool nullSrc = false, nullDst = false, nullX = false, nullY = false;
  int xStep = 1, yStep = 1, dstStep = 1;
  VxaiSize dst{4, 3};
  int interp = VXAI_INTERP_LINEAR;
  // -1 leaves all planes set. The null goes into the list of planes, whereas nullSrc and nullDst
  // drop the list itself, and the two are checked at different points of the order.
  int nullPlane = -1;  // planar: index into source planes then destination planes
};

// `change` edits a fresh Args, so rows don't affect each other and can stand in any order.
struct Row {
  const char* what;
  std::function<void(Args&)> change;
  VxaStatus want;
};

// Many rows carry two faults, and the wanted status shows which check comes first. Together they
// fix the order: null arguments, sizes and negative region origins, interpolation, steps, region
// outside the image, null planes. For example, "source step 0" also puts the region at x = 10 and
// still wants the step error.
const std::vector<Row>& rows() {
  static const std::vector<Row> r = {
      {"valid", [](Args&) {}, vxaStsNoErr},
      {"null source", [](Args& a) { a.nullSrc = true; a.size.width = 0; }, vxaStsNullPtrErr},
      {"null destination", [](Args& a) { a.nullDst = true; a.interp = 3; }, vxaStsNullPtrErr},
      {"null x map", [](Args& a) { a.nullX = true; a.srcStep = 0; }, vxaStsNullPtrErr},
      {"null y map", [](Args& a) { a.nullY = true; a.yStep = -1; }, vxaStsNullPtrErr},
      {"image width 0", [](Args& a) { a.size.width = 0; a.interp = 0; }, vxaStsSizeErr},
      {"image height -1", [](Args& a) { a.size.height = -1; }, vxaStsSizeErr},
      {"region x -1", [](Args& a) { a.roi.x = -1; }, vxaStsSizeErr},
      {"region y -1", [](Args& a) { a.roi.y = -1; a.srcStep = 0; }, vxaStsSizeErr},
      {"region width 0", [](Args& a) { a.roi.width = 0; }, vxaStsSizeErr},
      {"region height 0", [](Args& a) { a.roi.height = 0; }, vxaStsSizeErr},
      {"destination width 0, bad interpolation", [](Args& a) { a.dst.width = 0; a.interp = 3; }, vxaStsSizeErr},
      {"destination height 0", [](Args& a) { a.dst.height = 0; }, vxaStsSizeErr},
      {"interpolation 0", [](Args& a) { a.interp = 0; a.dstStep = 0; }, vxaStsInterpolationErr},
      {"interpolation 3", [](Args& a) { a.interp = 3; }, vxaStsInterpolationErr},
      {"interpolation 8", [](Args& a) { a.interp = 8; a.roi.x = 99; }, vxaStsInterpolationErr},
      {"smooth flag alone", [](Args& a) { a.interp = VXAI_SMOOTH_EDGE; }, vxaStsInterpolationErr},
      {"linear with bit 30", [](Args& a) { a.interp = 2 | 0x40000000; }, vxaStsInterpolationErr},
      {"source step 0", [](Args& a) { a.srcStep = 0; a.roi.x = 10; }, vxaStsStepErr},
      {"destination step -4", [](Args& a) { a.dstStep = -4; }, vxaStsStepErr},
      {"x map step 0", [](Args& a) { a.xStep = 0; }, vxaStsStepErr},
      {"y map step -16", [](Args& a) { a.yStep = -16; }, vxaStsStepErr},
      {"region x at image width", [](Args& a) { a.roi.x = 10; a.nullPlane = 0; }, vxaStsWrongIntersectROI},
      {"region y at image height", [](Args& a) { a.roi.y = 8; }, vxaStsWrongIntersectROI},
      {"region on the last column, clipped", [](Args& a) { a.roi = {9, 0, 100, 100}; }, vxaStsNoErr},
      {"null plane after all other checks", [](Args& a) { a.nullPlane = 2; }, vxaStsNullPtrErr},
      {"null destination plane", [](Args& a) { a.nullPlane = 5; a.interp = VXAI_INTERP_LANCZOS; }, vxaStsNullPtrErr},
      {"null plane, bad step first", [](Args& a) { a.nullPlane = 1; a.xStep = 0; }, vxaStsStepErr},
      {"smooth nearest", [](Args& a) { a.interp = VXAI_INTERP_NEAREST | VXAI_SMOOTH_EDGE; }, vxaStsNoErr},
      {"smooth linear", [](Args& a) { a.interp = VXAI_INTERP_LINEAR | VXAI_SMOOTH_EDGE; }, vxaStsNoErr},
      {"smooth Lanczos, bad step", [](Args& a) { a.interp = VXAI_INTERP_LANCZOS | VXAI_SMOOTH_EDGE; a.dstStep = 0; }, vxaStsStepErr},
      {"smooth cubic, region outside", [](Args& a) { a.interp = VXAI_INTERP_CUBIC | VXAI_SMOOTH_EDGE; a.roi.y = 8; }, vxaStsWrongIntersectROI},
      {"smooth Lanczos on one row", [](Args& a) { a.interp = VXAI_INTERP_LANCZOS | VXAI_SMOOTH_EDGE; a.size.height = 1; a.roi.height = 1; }, vxaStsNoErr},
  };
  return r;
}

// Runs each row through the level entry points of one layout, with new buffers every time. Only
// the arguments change: the source is allocated as 10x8 and the destination as 4x3 whatever sizes
// the row passes.
template <class T>
void check_layout(Lay lay, std::mt19937& g) {
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    for (const Row& row : rows()) {
      SCOPED_TRACE(testing::Message() << lv.prefix << " " << kLayName[lay_index(lay)] << ": " << row.what);
      Args a;
      row.change(a);
      // Without planes there is no null plane to find, so those rows are dropped. Rows where an
      // earlier check decides, such as "region x at image width", still run and simply ignore
      // nullPlane.
      if (!planar(lay) && a.nullPlane >= 0 && row.want == vxaStsNullPtrErr) continue;
      Image<T> src(lay, 10, 8, 8, 0, g);
      Image<T> dst(lay, 4, 3, 0, 0, g);
      Maps<T> m(4, 3, 0);
      // Column 9 is the only one left when the region {9, 0, 100, 100} is clipped to the 10x8
      // image, and row 0 is the only one in the one-row case. The point (9, 0) therefore suits
      // every row that expects success.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m.set(j, i, Map<T>(9), Map<T>(0));  // all inside the clipped region
      const Image<T> before = dst;
      auto sp = src.ptrs();
      auto dp = dst.ptrs();
      std::vector<const T*> s(sp.begin(), sp.end());
      if (planar(lay) && a.nullPlane >= 0) {
        const size_t n = size_t(planes(lay));
        // Index 5 shows the split: with three planes it is destination plane 5 - 3 = 2, with four
        // it is 5 - 4 = 1. Index 2 is a source plane in both cases.
        if (size_t(a.nullPlane) < n) s[size_t(a.nullPlane)] = nullptr;
        else dp[std::min(size_t(a.nullPlane) - n, n - 1)] = nullptr;
      }
      // Taken after the null is placed, so the later comparison shows whether the call changed the
      // caller's plane lists.
      const auto sCopy = s;
      const auto dCopy = dp;
      // The table holds all entries under one function type. Each must be cast back to its real
      // signature before the call: planar entries take lists of plane pointers, the others a
      // single pointer.
      const AnyFn f = entries<T>()[size_t(lay_index(lay))][size_t(lv.id)];
      const Map<T>* px = a.nullX ? nullptr : m.px();
      const Map<T>* py = a.nullY ? nullptr : m.py();
      // The real steps depend on the type and layout, which the table doesn't know, so 1 is
      // replaced here. A row therefore can't test a step of 1 itself.
      const int stepS = a.srcStep == 1 ? src.step : a.srcStep;
      const int stepD = a.dstStep == 1 ? dst.step : a.dstStep;
      const int stepX = a.xStep == 1 ? m.step : a.xStep;
      const int stepY = a.yStep == 1 ? m.step : a.yStep;
      VxaStatus st;
      if (planar(lay)) {
        st = reinterpret_cast<EntryP<T>>(f)(a.nullSrc ? nullptr : s.data(), a.size, stepS, a.roi, px, stepX,
                                            py, stepY, a.nullDst ? nullptr : dp.data(), stepD, a.dst, a.interp);
      } else {
        st = reinterpret_cast<EntryC<T>>(f)(a.nullSrc ? nullptr : s[0], a.size, stepS, a.roi, px, stepX, py,
                                            stepY, a.nullDst ? nullptr : dp[0], stepD, a.dst, a.interp);
      }
      EXPECT_EQ(st, row.want);
      EXPECT_EQ(s, sCopy);
      EXPECT_EQ(dp, dCopy);
      // The warning for a region outside the image counts here as well: any status but vxaStsNoErr
      // must leave the destination as it was. On success it must differ, so an entry that returns
      // early without working fails.
      if (row.want != vxaStsNoErr) {
        EXPECT_TRUE(dst == before) << "destination written";
      } else {
        // Points at x = 9 lie in the region; the last column is copied or
        // interpolated exactly at whole coordinates for nearest neighbour.
        EXPECT_FALSE(dst == before);
      }
    }
  }
}

// One generator with a fixed seed is passed through all calls, so runs repeat, but adding or
// moving a call can change the data that later ones get.
TEST(RemapEntry, CheckOrder) {
  std::mt19937 g(7);
  for (Lay lay : kLays) {
    check_layout<Vxa32f>(lay, g);
    check_layout<Vxa8u>(lay, g);
    check_layout<Vxa64f>(lay, g);
  }
  // The 16-bit types run on one layout each, one planar and one with interleaved channels, while
  // the other three types cover all of kLays.
  check_layout<Vxa16s>(Lay::P4, g);
  check_layout<Vxa16u>(Lay::AC4, g);
}

}  // namespace
