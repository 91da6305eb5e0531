// Line median entries and routers: the checks and their order (nothing
// written on an error), the kernel each mask code reaches, and the public
// medians with 3x1, 5x1, 1x3 and 1x5 masks at every anchor, odd addresses
// and odd 16-bit steps against a sort of each window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/median_line.h"
#include "support/median_ref.h"

namespace {

using namespace vxatest::mline;
using vxatest::GuardedImage;

template <class T>
class MedianLineEntries : public ::testing::Test {};
using LineTypes = ::testing::Types<Vxa8u, Vxa16s, Vxa16u>;
TYPED_TEST_SUITE(MedianLineEntries, LineTypes);

bool runs(int member) {
  for (const auto& l : vxatest::supported_levels())
    if (l.id == kLineLevelIds[size_t(member)]) return true;
  return false;
}

struct EntryRow {
  const char* what;
  bool nullSrc, nullDst;
  VxaiSize roi;
  int srcStep, dstStep;
  int horizCode, vertCode;
  VxaStatus want;
};

// Pointers, then region, then steps, then the mask code.
const EntryRow kEntryChecks[] = {
    {"null src", true, false, {4, 4}, 64, 64, 31, 13, vxaStsNullPtrErr},
    {"null dst", false, true, {4, 4}, 64, 64, 51, 15, vxaStsNullPtrErr},
    {"null dst, empty region, bad code", false, true, {0, 4}, 64, 64, 33, 33, vxaStsNullPtrErr},
    {"zero width", false, false, {0, 4}, 64, 64, 31, 13, vxaStsSizeErr},
    {"negative height", false, false, {4, -1}, 64, 64, 31, 13, vxaStsSizeErr},
    {"empty region, zero step, bad code", false, false, {4, 0}, 0, 64, 0, 0, vxaStsSizeErr},
    {"zero src step", false, false, {4, 4}, 0, 64, 31, 13, vxaStsStepErr},
    {"negative dst step", false, false, {4, 4}, 64, -64, 51, 15, vxaStsStepErr},
    {"zero step, bad code", false, false, {4, 4}, 64, 0, 55, 55, vxaStsStepErr},
    {"code 0", false, false, {4, 4}, 64, 64, 0, 0, vxaStsMaskSizeErr},
    {"square code", false, false, {4, 4}, 64, 64, 33, 33, vxaStsMaskSizeErr},
    {"the other direction's code", false, false, {4, 4}, 64, 64, 13, 31, vxaStsMaskSizeErr},
    {"the other direction's 5-tap code", false, false, {4, 4}, 64, 64, 15, 51, vxaStsMaskSizeErr},
    {"code 52", false, false, {4, 4}, 64, 64, 52, 16, vxaStsMaskSizeErr},
    {"3-tap codes accepted", false, false, {4, 4}, 64, 64, 31, 13, vxaStsNoErr},
    {"5-tap codes accepted", false, false, {4, 4}, 64, 64, 51, 15, vxaStsNoErr},
    {"steps of one byte accepted", false, false, {4, 1}, 1, 1, 31, 13, vxaStsNoErr},
};

TYPED_TEST(MedianLineEntries, CheckOrderAndNothingWritten) {
  using T = TypeParam;
  const auto e = entries<T>();
  // A source that holds every window the accepted rows describe, with the
  // centre well inside it.
  std::vector<uint8_t> srcBytes(64 * 12, 7);
  const T* src = reinterpret_cast<const T*>(srcBytes.data() + 64 * 4 + 16);
  for (int m = 0; m < 4; ++m) {
    if (!runs(m)) continue;
    for (const EntryRow& r : kEntryChecks)
      for (int vertical = 0; vertical < 2; ++vertical) {
        SCOPED_TRACE(testing::Message() << r.what << (vertical ? " vertical " : " horizontal ") << "member " << m);
        GuardedImage<T> dst(8, 8, 64 - 8 * int(sizeof(T)));
        const auto before = dst.snapshot();
        const EntryFn<T> fn = vertical ? e.vert[size_t(m)] : e.horiz[size_t(m)];
        const VxaStatus st = fn(r.nullSrc ? nullptr : src, r.srcStep, r.nullDst ? nullptr : dst.data(), r.dstStep,
                                r.roi, vertical ? r.vertCode : r.horizCode);
        EXPECT_EQ(st, r.want);
        if (st != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before));
      }
  }
}

// Code 31 (13) takes the 3-tap kernel and every other code that reaches a
// router the 5-tap one; an entry with a valid code gives the kernel's result.
TYPED_TEST(MedianLineEntries, CodesReachTheirKernels) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  const auto e = entries<T>();
  const auto ks = kernels<T>();
  const Kernel<T>* h3 = &ks[0];
  const Kernel<T>* h5 = &ks[4];
  const Kernel<T>* v3 = &ks[8];
  const Kernel<T>* v5 = &ks[9];
  ASSERT_TRUE(h3->taps == 3 && h5->taps == 5 && v3->taps == 3 && v5->taps == 5 && v3->vertical && v5->vertical &&
              h3->ch == 1 && h5->ch == 1 && v3->ch == 1 && v5->ch == 1);
  std::mt19937 g(5);
  const int w = 45, h = 6, cols = w + 4, rows = h + 4;
  const int srcStep = cols * es + 3, dstStep = w * es + 1;
  std::vector<uint8_t> src(size_t(srcStep) * rows);
  for (size_t i = 0; i + es <= src.size(); i += es) st<T>(src.data() + i, pick<T>(g));
  const uint8_t* centre = src.data() + 2 * srcStep + 2 * es;
  std::vector<uint8_t> want3h(size_t(dstStep) * h), want5h = want3h, want3v = want3h, want5v = want3h;
  expect_line<T>(*h3, centre, srcStep, want3h.data(), dstStep, w, h);
  expect_line<T>(*h5, centre, srcStep, want5h.data(), dstStep, w, h);
  expect_line<T>(*v3, centre, srcStep, want3v.data(), dstStep, w, h);
  expect_line<T>(*v5, centre, srcStep, want5v.data(), dstStep, w, h);
  const T* c = reinterpret_cast<const T*>(centre);
  for (int m = 0; m < 4; ++m) {
    if (!runs(m)) continue;
    SCOPED_TRACE(testing::Message() << "member " << m);
    auto check = [&](const std::vector<uint8_t>& want, auto&& call, const char* what, int code) {
      std::vector<uint8_t> got(want.size(), 0);
      EXPECT_EQ(call(reinterpret_cast<T*>(got.data()), code), vxaStsNoErr) << what << " code " << code;
      // Padding bytes between rows stay zero in both.
      EXPECT_EQ(got, want) << what << " code " << code;
    };
    const size_t mi = size_t(m);
    auto entryH = [&](T* d, int code) { return e.horiz[mi](c, srcStep, d, dstStep, {w, h}, code); };
    auto entryV = [&](T* d, int code) { return e.vert[mi](c, srcStep, d, dstStep, {w, h}, code); };
    auto routerH = [&](T* d, int code) { return e.horizRouter[mi](c, srcStep, d, dstStep, {w, h}, code); };
    auto routerV = [&](T* d, int code) { return e.vertRouter[mi](c, srcStep, d, dstStep, w, h, code); };
    check(want3h, entryH, "horizontal entry", VXAI_MASK_3X1);
    check(want5h, entryH, "horizontal entry", VXAI_MASK_5X1);
    check(want3v, entryV, "vertical entry", VXAI_MASK_1X3);
    check(want5v, entryV, "vertical entry", VXAI_MASK_1X5);
    check(want3h, routerH, "horizontal router", VXAI_MASK_3X1);
    check(want3v, routerV, "vertical router", VXAI_MASK_1X3);
    for (int code : {VXAI_MASK_5X1, 0, VXAI_MASK_1X3, 99, -31}) check(want5h, routerH, "horizontal router", code);
    for (int code : {VXAI_MASK_1X5, 0, VXAI_MASK_3X1, 99, -13}) check(want5v, routerV, "vertical router", code);
  }
}

// The public medians route the line shapes to these kernels with the
// window's centre: every anchor, rows at odd addresses and odd steps
// (16-bit rows then start at odd bytes), source blocks that end at the last
// byte a window reads, and the region's neighbours left untouched.
TYPED_TEST(MedianLineEntries, PublicLineShapesAtEveryAnchor) {
  using T = TypeParam;
  constexpr int es = sizeof(T);
  std::mt19937 g(19);
  const VxaiSize masks[] = {{3, 1}, {5, 1}, {1, 3}, {1, 5}};
  const auto pub = vxatest::median_members<T>();
  vxatest::for_each_level([&](const vxatest::Level& l) {
    std::vector<vxatest::MedianFn<T>> fns = {pub.pub};
    for (size_t i = 0; i < pub.members.size(); ++i)
      if (pub.levelIds[i] == l.id) fns.push_back(pub.members[i]);
    int variant = 0;
    for (const VxaiSize mask : masks)
      for (int ay = 0; ay < mask.height; ++ay)
        for (int ax = 0; ax < mask.width; ++ax, ++variant) {
          SCOPED_TRACE(testing::Message() << "mask " << mask.width << "x" << mask.height << " anchor " << ax << ","
                                          << ay << " variant " << variant);
          const int w = 1 + variant * 7 % 53, h = 1 + variant % 5;
          const int cols = w + mask.width - 1, rows = h + mask.height - 1;
          const int step = cols * es + variant % 4;
          vxatest::WindowSource<T> src(cols, rows, step, variant % 3);
          src.fill([&] { return pick<T>(g); });
          const auto want = vxatest::sort_median(src, w, h, mask);
          for (auto fn : fns) {
            GuardedImage<T> dst(w, h, variant % 3, variant & 1);
            ASSERT_EQ(fn(src.at(ax, ay), src.step(), dst.data(), dst.step(), {w, h}, mask, {ax, ay}), vxaStsNoErr);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                T v;
                std::memcpy(&v, reinterpret_cast<const uint8_t*>(dst.row(y)) + size_t(x) * es, es);
                ASSERT_EQ(v, want[size_t(y) * w + x]) << "pixel " << x << " row " << y;
              }
            EXPECT_TRUE(dst.guards_intact());
          }
        }
  });
}

}  // namespace
