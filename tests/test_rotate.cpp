// Rotation at every level: the quarter- and half-turn copies against an
// inverse-mapping reference for every type and layout (partial overlaps,
// strip remainders, odd addresses, AC4 alpha, plane arrays unchanged); the
// road choice (the warp road compared with the warp driver given the
// rotation's coefficients); the copy road's check order with nothing
// written; the rotation shift; the turn kernels called directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "support/levels.h"
#include "support/warp_images.h"
#include "vxakit/rotate.h"
#include "vxakit/warp.h"

namespace {

using namespace vxatest::warp;
using Rot = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, double, double,
                          double, int, int);
using Drv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int,
                          const double[2][3], int);
using Shift = VxaStatus (*)(double, double, double, double*, double*);
using Turn90 = void (*)(const void*, void*, int, int, int, int, int);
using Turn180 = int (*)(const void*, void*, int, int, int, int, int);

// These tables are indexed by level id, so a test picks the member under test with the id alone.
// The warp has a table of its own for 64-bit floats because the comparison below must call the
// driver that matches the pixel code.
const std::array<Rot, 5> kRot = VXA_MEMBERS(ownpi_Rotate);
const std::array<Drv, 5> kWarp = VXA_MEMBERS(ownpi_WarpAffine);
const std::array<Drv, 5> kWarp64 = VXA_MEMBERS(ownpi_WarpAffine_64f);
// Slots 1 and 2 hold the same function here, which keeps the array five long so that the level id
// stays a valid index without any mapping.
const std::array<Shift, 5> kShift = {&qa_vxaiGetRotateShift, &qc_vxaiGetRotateShift,
                                     &qc_vxaiGetRotateShift, &qd_vxaiGetRotateShift,
                                     &qe_vxaiGetRotateShift};

// Collects the ids of the levels this machine can run. The tests use them directly as indices into
// five-entry tables, so an id must lie in 0 .. 4.
std::vector<int> levels() {
  std::vector<int> ids;
  for (const auto& l : vxatest::supported_levels()) ids.push_back(l.id);
  return ids;
}

// The quarter or half turn of an angle in [0, 360), or 0.
int turn_of(double angle) {
  // std::fmod keeps the sign of the dividend, hence the added 360: -270 stays -270 and becomes 90,
  // while 810 leaves 90 at once. Whole multiples of 90 are exact in a double, so comparing with ==
  // is sound.
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360.0;
  // Angle 0 and NaN both end here as 0. reference_turn has no branch for 0 and would treat it as
  // 270, so callers must pass angles that really are quarter or half turns.
  return a == 90.0 || a == 180.0 || a == 270.0 ? int(a) : 0;
}

// The copy road written from its description: destination pixel (X, Y) of
// dstRoi takes the source pixel whose turned image it is, when that pixel
// lies in the source rectangle clipped to the image; AC4 keeps alpha.
void reference_turn(const Img& src, VxaiRect sr, Img& dst, VxaiRect dr, int turn, int64_t xs, int64_t ys) {
  // The bounds are inclusive, and the sums are widened to 64 bits before clipping so that a large
  // rectangle cannot overflow. Only the right and bottom ends are clipped; the rectangle's origin
  // is taken as it is.
  const int64_t x1 = sr.x, y1 = sr.y, x2 = std::min<int64_t>(sr.x + int64_t(sr.width), src.w) - 1,
                y2 = std::min<int64_t>(sr.y + int64_t(sr.height), src.h) - 1;
  // A planar layout is walked plane by plane with one channel each; an interleaved one counts as a
  // single plane whose pixel is copied whole.
  const int np = kPlanes[src.lay] ? kPlanes[src.lay] : 1;
  // Layout 2 copies three of its channels, so the fourth keeps the value already in the
  // destination.
  const int ch = kPlanes[src.lay] ? 1 : (src.lay == 2 ? 3 : kStride[src.lay]);
  const int E = kElem[src.kind];
  // Walking the destination rather than the source means each pixel of dstRoi is decided once, and
  // nothing outside dstRoi can be written.
  for (int64_t Y = dr.y; Y < int64_t(dr.y) + dr.height; ++Y)
    for (int64_t X = dr.x; X < int64_t(dr.x) + dr.width; ++X) {
      // This is the inverse of the turn. At 90 degrees the forward map is X = y + xs, Y = ys - x,
      // so with shifts (0, 3) destination (2, 0) reads source (3, 2).
      int64_t x, y;
      if (turn == 90) x = ys - Y, y = X - xs;
      else if (turn == 180) x = xs - X, y = ys - Y;
      else x = Y - ys, y = xs - X;
      // A destination pixel with no source keeps its old content, which is why the caller has to
      // fill the expected image with the destination's starting pixels first.
      if (x < x1 || x > x2 || y < y1 || y > y2) continue;
      for (int p = 0; p < np; ++p)
        std::memcpy(dst.el(p, int(X), int(Y), 0), src.el(p, int(x), int(y), 0), size_t(E * ch));
    }
}

// One copy-road call. The source rectangle may run past the image and is then clipped, while the
// generator keeps the destination rectangle inside its image. The angle is stored unreduced, and
// the shifts are whole numbers held as doubles.
struct Case {
  int w, h;            // source image
  VxaiRect sr, dr;     // source and destination rectangles
  int dw, dh;          // destination image
  double angle, xs, ys;
};

// Random cases: quarter and half turns of every reduced form, overlaps
// whole and partial, strips of 15, 16, 17, 32, 33 and 64 columns.
std::vector<Case> copy_cases(std::mt19937& g) {
  std::vector<Case> out;
  // The worked 4 x 3 examples.
  out.push_back({4, 3, {0, 0, 4, 3}, {0, 0, 5, 5}, 5, 5, 90, 0, 3});
  // This reduces to 270 degrees, where x = Y and y = 2 - X: destination (0, 0) takes source (0,
  // 2), and the turned block fills 3 columns by 4 rows of the 5 x 5 image.
  out.push_back({4, 3, {0, 0, 4, 3}, {0, 0, 5, 5}, 5, 5, -90, 2, 0});
  // With shifts (3, 2) the half turn puts source (3, 2) at destination (0, 0), so the block stays
  // 4 x 3 and the rest of the 5 x 5 image must remain untouched.
  out.push_back({4, 3, {0, 0, 4, 3}, {0, 0, 5, 5}, 5, 5, 180, 3, 2});
  // Each of these reduces to 90, 180 or 270, for example 630 to 270 and -180 to 180, so turn_of
  // does not return 0 for a generated case.
  const double angles[] = {90, 180, 270, 450, -270, 630, -90, -180, 720 + 90};
  for (int i = 0; i < 40; ++i) {
    Case c;
    const int cols[] = {15, 16, 17, 32, 33, 64, 5, 1};
    // A quarter turn makes source rows into destination columns, so it is the source height that
    // sets the strip width. Adding 0 to 2 gives widths on and just past each listed one, before
    // the rectangles cut them down.
    c.h = cols[i % 8] + int(g() % 3);
    c.w = 1 + int(g() % 40);
    // The origin lies in the first third of the image, with max(1, ...) avoiding a remainder by
    // zero when a side is below 3. The size can reach four more than the side, so some rectangles
    // overrun the image and exercise the clipping.
    c.sr = {int(g() % std::max(1, c.w / 3)), int(g() % std::max(1, c.h / 3)), 1 + int(g() % (c.w + 4)),
            1 + int(g() % (c.h + 4))};
    c.dw = 1 + int(g() % 70), c.dh = 1 + int(g() % 70);
    c.dr = {int(g() % c.dw), int(g() % c.dh), 0, 0};
    // The width is drawn from what is left to the right of x, so the rectangle has at least one
    // column and stays within the image; the height follows the same rule.
    c.dr.width = 1 + int(g() % (c.dw - c.dr.x));
    c.dr.height = 1 + int(g() % (c.dh - c.dr.y));
    c.angle = angles[g() % 9];
    // Shifts are whole numbers from -20 to 59. Being whole keeps the case on the copy road, and
    // the range is wide enough for some turned rectangles to miss dstRoi altogether.
    c.xs = double(int(g() % 80) - 20);
    c.ys = double(int(g() % 80) - 20);
    out.push_back(c);
  }
  return out;
}

TEST(Rotate, QuarterAndHalfTurnsCopyPixels) {
  std::mt19937 g(3);
  const std::vector<Case> cases = copy_cases(g);
  for (int id : levels())
    for (int kind = 0; kind < 4; ++kind)
      for (int lay = 0; lay < 6; ++lay) {
        // The code packs the element kind above three bits of layout: kind 3 with layout 5 is 3 *
        // 8 + 5 = 29.
        const int code = kind * 8 + lay;
        for (size_t n = 0; n < cases.size(); ++n) {
          const Case& c = cases[n];
          SCOPED_TRACE(testing::Message() << "level " << id << " code " << code << " case " << n << " angle "
                                          << c.angle << " shifts " << c.xs << "," << c.ys);
          // The two random trailing arguments vary from case to case, while the expected image
          // uses zeros, so the images may differ in memory arrangement and have to be compared by
          // row.
          Img src(kind, lay, c.w, c.h, int(g() % 5), int(g() % 8));
          Img dst(kind, lay, c.dw, c.dh, int(g() % 5), int(g() % 8));
          Img want(kind, lay, c.dw, c.dh, 0, 0);
          src.randomize(g);
          dst.randomize(g);
          // The expected image starts with the destination's random pixels, so anything the turn
          // should leave alone is checked as strictly as what it should write.
          for (int p = 0; p < int(dst.planes.size()); ++p)
            for (int y = 0; y < c.dh; ++y)
              std::memcpy(want.planes[size_t(p)]->row(y), dst.planes[size_t(p)]->row(y), size_t(c.dw * dst.pb));
          // The source bytes and both sets of plane pointers are kept so that, after the call, the
          // test can show that neither the input image nor the pointers were changed.
          const auto srcBefore = src.bytes();
          void* const srcPtrs[4] = {src.ptrs[0], src.ptrs[1], src.ptrs[2], src.ptrs[3]};
          void* const dstPtrs[4] = {dst.ptrs[0], dst.ptrs[1], dst.ptrs[2], dst.ptrs[3]};
          const int turn = turn_of(c.angle);
          // Last source column and row, inclusive, after clipping to the image. The generator
          // starts each rectangle inside the image, so the clipped one is not empty.
          int64_t x2 = std::min(c.sr.x + c.sr.width, c.w) - 1, y2 = std::min(c.sr.y + c.sr.height, c.h) - 1;
          // Whether the turned rectangle meets dstRoi.
          int64_t X1, X2, Y1, Y2;
          // The shifts are whole, so this conversion loses nothing and the geometry below is
          // exact.
          const int64_t xs = int64_t(c.xs), ys = int64_t(c.ys);
          // The forward map of the clipped rectangle, with the ends swapped wherever an axis is
          // reversed so that X1 <= X2 and Y1 <= Y2. The first worked case, 4 x 3 at 90 degrees
          // with shifts (0, 3), gives X 0 .. 2 and Y 0 .. 3.
          if (turn == 90) X1 = c.sr.y + xs, X2 = y2 + xs, Y1 = ys - x2, Y2 = ys - c.sr.x;
          else if (turn == 180) X1 = xs - x2, X2 = xs - c.sr.x, Y1 = ys - y2, Y2 = ys - c.sr.y;
          else X1 = xs - y2, X2 = xs - c.sr.y, Y1 = c.sr.x + ys, Y2 = x2 + ys;
          // Two inclusive ranges overlap when the larger start does not exceed the smaller end;
          // both axes must overlap for a pixel to be copied.
          const bool meets = std::max<int64_t>(X1, c.dr.x) <= std::min<int64_t>(X2, c.dr.x + c.dr.width - 1) &&
                             std::max<int64_t>(Y1, c.dr.y) <= std::min<int64_t>(Y2, c.dr.y + c.dr.height - 1);
          // An interpolation the warp would reject: the copy does not look at it.
          const VxaStatus st = kRot[size_t(id)](src.arg(), {c.w, c.h}, src.step(), c.sr, dst.arg(), dst.step(),
                                                c.dr, c.angle, c.xs, c.ys, code, 3);
          ASSERT_EQ(st, meets ? vxaStsNoErr : vxaStsWrongIntersectROI);
          // On a miss the expected image is left as it was, so the comparison below also proves
          // that the rejected call wrote nothing.
          if (meets) reference_turn(src, c.sr, want, c.dr, turn, xs, ys);
          for (int p = 0; p < int(dst.planes.size()); ++p) {
            EXPECT_TRUE(dst.planes[size_t(p)]->guards_intact());
            // Full image rows are compared, not just dstRoi, so a stray write beside the rectangle
            // is caught too.
            for (int y = 0; y < c.dh; ++y)
              ASSERT_EQ(std::memcmp(dst.planes[size_t(p)]->row(y), want.planes[size_t(p)]->row(y), size_t(c.dw * dst.pb)), 0)
                  << "plane " << p << " row " << y;
          }
          EXPECT_EQ(src.bytes(), srcBefore);
          for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(src.ptrs[p], srcPtrs[p]);
            EXPECT_EQ(dst.ptrs[p], dstPtrs[p]);
          }
        }
      }
}

// The worked example: a 4 x 3 source at 90 degrees with shifts (0, 3)
// gives destination pixel (x', y') = source pixel (3 - y', x').
TEST(Rotate, WorkedQuarterTurn) {
  for (int id : levels()) {
    SCOPED_TRACE(id);
    // The rows are 1-4, 5-8 and 9-12, and each value is distinct, so a misplaced pixel shows in
    // the result.
    const Vxa8u src[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    Vxa8u dst[4][3] = {};
    ASSERT_EQ(kRot[size_t(id)](src, {4, 3}, 4, {0, 0, 4, 3}, dst, 3, {0, 0, 3, 4}, 90, 0, 3, 0, 2), vxaStsNoErr);
    // The source's rightmost column read from the top, 4, 8, 12, becomes the first destination
    // row, and its leftmost column, 1, 5, 9, becomes the last.
    const Vxa8u want[4][3] = {{4, 8, 12}, {3, 7, 11}, {2, 6, 10}, {1, 5, 9}};
    EXPECT_EQ(std::memcmp(dst, want, sizeof dst), 0);
  }
}

// Copy-road statuses in their order, nothing written.
TEST(Rotate, CopyRoadCheckOrder) {
  const double inf = std::numeric_limits<double>::infinity();
  // Each row describes one call at 90 degrees. Where two arguments are wrong, as with a null
  // destination and a zero width, the expected status fixes which check comes first. Shifts (7, 0)
  // send source (0, 0) to destination (7, 0), the single pixel where an 8 x 8 block still meets
  // the destination.
  struct Row {
    const char* what;
    bool nullSrc, nullDst;
    VxaiSize size;
    VxaiRect sr, dr;
    // The code is kind * 8 + layout, so 6 has a layout beyond 0 .. 5 and 32 has kind 4; both must
    // be refused.
    int code;
    int nullPlane;  // 0..7: source planes 0-3 then destination planes 0-3, -1 none
    double xs, ys;
    VxaStatus want;
  } rows[] = {
      {"null source", true, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 7, 0, vxaStsNullPtrErr},
      {"null destination before sizes", false, true, {0, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 7, 0, vxaStsNullPtrErr},
      {"empty image", false, false, {0, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 7, 0, vxaStsSizeErr},
      {"negative source x", false, false, {8, 8}, {-1, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 7, 0, vxaStsSizeErr},
      {"empty destination rectangle", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 0}, 0, -1, 7, 0, vxaStsSizeErr},
      {"negative destination y", false, false, {8, 8}, {0, 0, 8, 8}, {0, -1, 8, 8}, 0, -1, 7, 0, vxaStsSizeErr},
      {"code outside the table", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 6, -1, 7, 0, vxaStsBadArgErr},
      {"code kind 4", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 32, -1, 7, 0, vxaStsBadArgErr},
      {"null source plane 2", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 3, 2, 7, 0, vxaStsNullPtrErr},
      {"null destination plane 0", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 5, 4, 7, 0, vxaStsNullPtrErr},
      {"null fourth destination plane", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 29, 7, 7, 0, vxaStsNullPtrErr},
      {"fourth plane of P3 not read", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 3, 3, 7, 0, vxaStsNoErr},
      {"source rectangle at the right edge", false, false, {8, 8}, {8, 0, 1, 1}, {0, 0, 8, 8}, 0, -1, 7, 0, vxaStsWrongIntersectROI},
      {"turned rectangle misses", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 40, 0, vxaStsWrongIntersectROI},
      {"shift of 2^31", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 2147483648.0, 7, vxaStsWrongIntersectROI},
      {"shift of -2^31", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 0, -2147483648.0, vxaStsWrongIntersectROI},
      {"infinite shift", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, inf, 7, vxaStsWrongIntersectROI},
      {"a huge shift", false, false, {8, 8}, {0, 0, 8, 8}, {0, 0, 8, 8}, 0, -1, 1e300, 7, vxaStsWrongIntersectROI},
  };
  for (int id : levels())
    for (const Row& r : rows) {
      SCOPED_TRACE(testing::Message() << "level " << id << ": " << r.what);
      // A refused code has no image type to match, so kind or layout falls back to 0 just to have
      // buffers to pass; the call itself still receives the original code.
      const int kind = (r.code >> 3) < 4 ? (r.code >> 3) : 0, lay = (r.code & 7) < 6 ? (r.code & 7) : 0;
      Img src(kind, lay, 8, 8, 0, 1), dst(kind, lay, 8, 8, 0, 1);
      std::mt19937 g(1);
      src.randomize(g);
      void* sp[4] = {src.ptrs[0], src.ptrs[1], src.ptrs[2], src.ptrs[3]};
      void* dp[4] = {dst.ptrs[0], dst.ptrs[1], dst.ptrs[2], dst.ptrs[3]};
      // The null goes into a local copy of the pointers, so the image keeps its own and its bytes
      // can still be read afterwards. For interleaved layouts these arrays are not passed at all.
      if (r.nullPlane >= 0 && r.nullPlane < 4) sp[r.nullPlane] = nullptr;
      if (r.nullPlane >= 4) dp[r.nullPlane - 4] = nullptr;
      const bool planar = kPlanes[lay] != 0;
      // A planar call receives the address of the pointer array, and an interleaved one receives
      // the pixel pointer itself.
      const void* s = r.nullSrc ? nullptr : (planar ? static_cast<const void*>(sp) : src.ptrs[0]);
      void* d = r.nullDst ? nullptr : (planar ? static_cast<void*>(dp) : dst.ptrs[0]);
      const auto before = dst.bytes();
      EXPECT_EQ(kRot[size_t(id)](s, r.size, src.step(), r.sr, d, dst.step(), r.dr, 90, r.xs, r.ys, r.code, 2), r.want);
      // Only the row expecting success may change the destination; for the others the snapshot
      // must match byte for byte.
      if (r.want != vxaStsNoErr) EXPECT_EQ(dst.bytes(), before);
    }
}

// Everything that is not an exact quarter or half turn with whole shifts
// goes to the warp with the rotation's coefficients: the same status and
// the same pixels as the warp called with them.
TEST(Rotate, OtherAnglesGoThroughTheWarp) {
  // The NaN serves as a shift: it is not a whole number, so even an exact 90 degree angle must
  // leave the copy road.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double pi = 3.141592653589793;
  struct Row {
    double angle, xs, ys;
    // The forward matrix, x' = c[0][0] x + c[0][1] y + c[0][2] and likewise for y'. For a rotation
    // it is {cos, sin, xs}, {-sin, cos, ys}; at 90 degrees with shifts (0.5, 17) that means x' = y
    // + 0.5 and y' = 17 - x.
    double c[2][3];
    int interp;
  } rows[] = {
      {90, 0.5, 17, {{0, 1, 0.5}, {-1, 0, 17}}, 2},
      {-270, 0.5, 17, {{0, 1, 0.5}, {-1, 0, 17}}, 1},
      {180, 23.25, 19, {{-1, 0, 23.25}, {0, -1, 19}}, 2},
      {270, 1, 22.5, {{0, -1, 1}, {1, 0, 22.5}}, 2},
      {90, nan, 17, {{0, 1, nan}, {-1, 0, 17}}, 2},
      {0, 3, 2, {{1, 0, 3}, {0, 1, 2}}, 2},
      {360, 3, 2, {{1, 0, 3}, {0, 1, 2}}, 1},
      {30, 6, 1, {{std::cos(30 / 180.0 * pi), std::sin(30 / 180.0 * pi), 6},
                  {0 - std::sin(30 / 180.0 * pi), std::cos(30 / 180.0 * pi), 1}}, 2},
      {30 - 360 * 3, 6, 1, {{std::cos(30 / 180.0 * pi), std::sin(30 / 180.0 * pi), 6},
                           {0 - std::sin(30 / 180.0 * pi), std::cos(30 / 180.0 * pi), 1}}, 1},
      {45, 6, 1, {{std::cos(pi / 4), std::sin(pi / 4), 6}, {0 - std::sin(pi / 4), std::cos(pi / 4), 1}}, 3},
  };
  std::mt19937 g(5);
  for (int id : levels())
    for (int code : {0, 8, 16, 24, 1, 29})
      for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << id << " code " << code << " angle " << r.angle);
        const int kind = code >> 3, lay = code & 7;
        Img src(kind, lay, 24, 20, 0, 0), a(kind, lay, 30, 30, 0, 0), b(kind, lay, 30, 30, 0, 0);
        src.randomize(g);
        a.randomize(g);
        // Both destinations start with the same random pixels, so those that neither call writes
        // compare equal and a pixel written by only one of them stands out.
        for (size_t p = 0; p < a.planes.size(); ++p)
          for (int y = 0; y < 30; ++y) std::memcpy(b.planes[p]->row(y), a.planes[p]->row(y), size_t(30 * a.pb));
        const VxaiRect sr{1, 1, 22, 18}, dr{0, 0, 30, 30};
        const VxaStatus got = kRot[size_t(id)](src.arg(), {24, 20}, src.step(), sr, a.arg(), a.step(), dr, r.angle,
                                               r.xs, r.ys, code, r.interp);
        // Codes from 24 up have kind 3, which goes to the 64-bit driver; the rotation must make
        // the same choice for the pixels to agree.
        const Drv w = code < 24 ? kWarp[size_t(id)] : kWarp64[size_t(id)];
        const VxaStatus want = w(src.arg(), {24, 20}, src.step(), sr, b.arg(), b.step(), dr, code, r.c, r.interp);
        // Equality is required even where the warp refuses the call, as with interpolation 3, so
        // the rotation has to pass the warp's status through unchanged.
        EXPECT_EQ(got, want);
        // The warp does rotate these (a translation or turn of a covered area).
        if (r.interp != 3 && !std::isnan(r.xs)) EXPECT_EQ(want, vxaStsNoErr);
        EXPECT_EQ(a.bytes(), b.bytes());
      }
}

// A NaN angle or one whose quotient by 360 leaves the 32-bit range takes
// the warp road: never a copy, and no undefined conversion.
TEST(Rotate, UnreducibleAnglesTakeTheWarpRoad) {
  // The fourth value is an exact quarter turn mathematically, since 2^31 * 360 + 90 leaves 90
  // after whole turns. Its quotient by 360 is 2^31 + 0.25, just above the largest 32-bit integer,
  // so it must still go to the warp.
  const double angles[] = {std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 2147483648.0 * 360.0 + 90.0,
                           std::numeric_limits<double>::infinity()};
  for (int id : levels())
    for (double angle : angles) {
      SCOPED_TRACE(testing::Message() << "level " << id << " angle " << angle);
      // With shifts (0, 7) a quarter turn would map this 8 x 8 block exactly onto the destination.
      // A copy would therefore succeed, and the interpolation error can only come from the warp
      // road.
      Img src(0, 0, 8, 8, 0, 0), dst(0, 0, 8, 8, 0, 0);
      std::mt19937 g(2);
      src.randomize(g);
      // An invalid interpolation: the warp rejects it, a copy would not.
      EXPECT_EQ(kRot[size_t(id)](src.arg(), {8, 8}, src.step(), {0, 0, 8, 8}, dst.arg(), dst.step(), {0, 0, 8, 8},
                                 angle, 0, 7, 0, 3),
                vxaStsInterpolationErr);
    }
}

TEST(Rotate, PublicBodiesCarryTheirCodes) {
  for (int id : levels()) {
    SCOPED_TRACE(id);
    // The typed bodies take no code argument, so each must supply the one for its own type. Six
    // distinct values make a wrong element size visible.
    Vxa8u s8[6] = {1, 2, 3, 4, 5, 6}, d8[6] = {};
    Vxa16u s16[6] = {1, 2, 3, 4, 5, 6}, d16[6] = {};
    Vxa32f s32[6] = {1, 2, 3, 4, 5, 6}, d32[6] = {};
    Vxa64f s64[6] = {1, 2, 3, 4, 5, 6}, d64[6] = {};
    using R8 = VxaStatus (*)(const Vxa8u*, VxaiSize, int, VxaiRect, Vxa8u*, int, VxaiRect, double, double, double, int);
    using R16 = VxaStatus (*)(const Vxa16u*, VxaiSize, int, VxaiRect, Vxa16u*, int, VxaiRect, double, double, double, int);
    using R32 = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, double, double, double, int);
    using R64 = VxaStatus (*)(const Vxa64f*, VxaiSize, int, VxaiRect, Vxa64f*, int, VxaiRect, double, double, double, int);
    // These types share one function between slots 1 and 2, whereas the double rotation takes its
    // members from the macro.
    const R8 r8[5] = {&qa_vxaiRotate_8u_C1R, &qc_vxaiRotate_8u_C1R, &qc_vxaiRotate_8u_C1R, &qd_vxaiRotate_8u_C1R, &qe_vxaiRotate_8u_C1R};
    const R16 r16[5] = {&qa_vxaiRotate_16u_C1R, &qc_vxaiRotate_16u_C1R, &qc_vxaiRotate_16u_C1R, &qd_vxaiRotate_16u_C1R, &qe_vxaiRotate_16u_C1R};
    const R32 r32[5] = {&qa_vxaiRotate_32f_C1R, &qc_vxaiRotate_32f_C1R, &qc_vxaiRotate_32f_C1R, &qd_vxaiRotate_32f_C1R, &qe_vxaiRotate_32f_C1R};
    const std::array<R64, 5> r64 = VXA_MEMBERS(vxaiRotate_64f_C1R);
    // 180 degrees about the centre of a 3 x 2 image: shifts (2, 1).
    const VxaiRect all{0, 0, 3, 2};
    // Steps are in bytes, so a row of three pixels is 3, 6, 12 and 24 bytes for the four types.
    ASSERT_EQ(r8[id](s8, {3, 2}, 3, all, d8, 3, all, 180, 2, 1, 1), vxaStsNoErr);
    ASSERT_EQ(r16[id](s16, {3, 2}, 6, all, d16, 6, all, 180, 2, 1, 1), vxaStsNoErr);
    ASSERT_EQ(r32[id](s32, {3, 2}, 12, all, d32, 12, all, 180, 2, 1, 1), vxaStsNoErr);
    ASSERT_EQ(r64[size_t(id)](s64, {3, 2}, 24, all, d64, 24, all, 180, 2, 1, 1), vxaStsNoErr);
    for (int i = 0; i < 6; ++i) {
      // The half turn sends index i to 5 - i, and the source holds i + 1 at index i, so the result
      // is 6 - i: the first pixel becomes 6.
      EXPECT_EQ(d8[i], 6 - i);
      EXPECT_EQ(d16[i], 6 - i);
      EXPECT_EQ(d32[i], 6 - i);
      EXPECT_EQ(d64[i], 6 - i);
    }
  }
}

TEST(Rotate, RotationShift) {
  // The shift is the centre minus its rotated image. For centre (10, 4) at 90 degrees the rotated
  // centre is (4, -10), which gives (10 - 4, 4 + 10) = (6, 14).
  struct Row {
    double angle, xs, ys;
  } rows[] = {{90, 6, 14}, {450, 6, 14}, {180, 20, 8}, {-180, 20, 8}, {270, 14, -6}, {-90, 14, -6},
              {0, 0, 0}, {360, 0, 0}, {-0.0, 0, 0}};
  for (int id : levels()) {
    SCOPED_TRACE(id);
    for (const Row& r : rows) {
      // Starting from -1 shows that the outputs are really written, even for angles whose correct
      // shift is zero.
      double xs = -1, ys = -1;
      ASSERT_EQ(kShift[size_t(id)](10, 4, r.angle, &xs, &ys), vxaStsNoErr);
      // The comparison is exact, so a multiple of 90 degrees must not leave any rounding residue
      // from sine or cosine in the shift.
      EXPECT_EQ(xs, r.xs) << r.angle;
      EXPECT_EQ(ys, r.ys) << r.angle;
    }
    double xs = 0, ys = 0;
    ASSERT_EQ(kShift[size_t(id)](10, 4, 45, &xs, &ys), vxaStsNoErr);
    // At 45 degrees xs = 10 - 14 * 0.70710678 and ys = 4 + 6 * 0.70710678. These are rounded
    // decimals, hence the tolerance.
    EXPECT_NEAR(xs, 0.1005051, 1e-7);
    EXPECT_NEAR(ys, 8.2426407, 1e-7);
    // The centre maps to itself.
    const double t = 33.0 / 180.0 * 3.141592653589793;
    ASSERT_EQ(kShift[size_t(id)](12.5, -3, 33, &xs, &ys), vxaStsNoErr);
    EXPECT_NEAR(std::cos(t) * 12.5 + std::sin(t) * -3 + xs, 12.5, 1e-12);
    EXPECT_NEAR(-std::sin(t) * 12.5 + std::cos(t) * -3 + ys, -3, 1e-12);
    // With one output pointer null, the other output must keep its 5: the check has to come before
    // either value is stored.
    double keep = 5;
    EXPECT_EQ(kShift[size_t(id)](1, 2, 30, nullptr, &keep), vxaStsNullPtrErr);
    EXPECT_EQ(kShift[size_t(id)](1, 2, 30, &keep, nullptr), vxaStsNullPtrErr);
    EXPECT_EQ(keep, 5);
  }
}

// The turn kernels called directly: the mapping of each direction, strips
// and their remainders (tiles and pixel copies), AC4 alpha, odd addresses,
// no rows, 90 then 270 giving the block back, the half turn's row count.
template <int E, int Ch, bool Alpha>
void check_kernels(Turn90 q90, Turn90 b90, Turn180 h180, std::mt19937& g) {
  // Bytes in one pixel, alpha included. Pointers advance by P even when only the first three
  // channels are written.
  constexpr int P = E * Ch;
  for (int rows : {0, 1, 7, 8, 9, 17, 33})
    for (int cols : {1, 3, 15, 16, 17, 32, 33, 64})
      for (int dir : {-1, 1}) {
        SCOPED_TRACE(testing::Message() << "E" << E << " Ch" << Ch << " rows " << rows << " cols " << cols << " dir " << dir);
        // Source block: cols source rows of rows pixels, stepped sStep apart.
        const int off = int(g() % 8);
        // The source block lies on its side: it has cols rows of rows pixels each, so its step
        // grows with rows and the destination's with cols. The extra 1 keeps the source step
        // positive when rows is 0.
        const int sStep = rows * P + int(g() % 9) + 1, dStep = cols * P + int(g() % 9);
        // The 64 spare bytes hold the random lead of up to 7 and leave a tail behind the last row.
        // Whole buffers are compared, so writes before, between or after the rows are detected.
        std::vector<uint8_t> sbuf(size_t(sStep) * cols + 64), d1(size_t(dStep) * std::max(rows, 1) + 64),
            d2 = d1, w = d1;
        for (auto& b : sbuf) b = uint8_t(g());
        for (auto& b : d1) b = uint8_t(g());
        // All three buffers share one random background, so q90 and b90 are each judged from the
        // same starting state.
        d2 = d1;
        w = d1;
        // The source pixel of destination (0, 0): with dir -1 the rightmost of a row.
        const uint8_t* s0 = sbuf.data() + off + (dir < 0 && rows > 0 ? (rows - 1) * P : 0);
        // One step right in the destination is one source row down, and one step down is one pixel
        // along the source row in direction dir. With 8 rows and dir -1, destination row 0 reads
        // pixel 7 and row 7 reads pixel 0.
        for (int r = 0; r < rows; ++r)
          for (int c = 0; c < cols; ++c)
            std::memcpy(w.data() + off + int64_t(r) * dStep + c * P, s0 + int64_t(c) * sStep + int64_t(r) * dir * P,
                        size_t(Alpha ? 3 * E : P));
        q90(s0, d1.data() + off, rows, cols, sStep, dStep, dir);
        EXPECT_EQ(d1, w);
        // The second kernel is exercised only up to 32 columns for one channel and 16 for more;
        // wider blocks are tested through q90 alone.
        if (cols <= (Ch == 1 ? 32 : 16)) {
          b90(s0, d2.data() + off, rows, cols, sStep, dStep, dir);
          EXPECT_EQ(d2, w);
        }
      }
  for (int rows : {0, 1, 5, 9})
    for (int cols : {1, 3, 7, 8, 9, 16, 17, 33}) {
      SCOPED_TRACE(testing::Message() << "half turn E" << E << " Ch" << Ch << " rows " << rows << " cols " << cols);
      const int off = int(g() % 8), sStep = cols * P + int(g() % 5), dStep = cols * P + int(g() % 5);
      std::vector<uint8_t> sbuf(size_t(sStep) * std::max(rows, 1) + 64), d(size_t(dStep) * std::max(rows, 1) + 64);
      for (auto& b : sbuf) b = uint8_t(g());
      for (auto& b : d) b = uint8_t(g());
      std::vector<uint8_t> w = d;
      // The half turn starts at the last pixel of the last row and walks backwards on both axes.
      // Using max(rows, 1) keeps the pointer inside the buffer when there are no rows.
      const uint8_t* last = sbuf.data() + off + int64_t(std::max(rows, 1) - 1) * sStep + (cols - 1) * P;
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
          std::memcpy(w.data() + off + int64_t(r) * dStep + c * P, last - int64_t(r) * sStep - c * P, size_t(Alpha ? 3 * E : P));
      // The return value must equal the number of rows, including 0 for an empty block.
      EXPECT_EQ(h180(last, d.data() + off, rows, cols, sStep, dStep, 0), rows);
      EXPECT_EQ(d, w);
    }
}

TEST(Rotate, TurnKernels) {
  std::mt19937 g(9);
  for (int id : levels()) {
    SCOPED_TRACE(id);
// W is the element width in bits, used to build the kernel names, and E is the same width in
// bytes. The macro lets one template check all three kernels of a type and layout at the current
// level.
#define VXA_CHECK(W, E, L, CH, A)                                                                       \
  check_kernels<E, CH, A>(VXA_MEMBERS(ownpi_Rotate90_##W##_##L##R)[size_t(id)],                         \
                          VXA_MEMBERS(ownpi_Rotate90_B_##W##_##L##R)[size_t(id)],                       \
                          VXA_MEMBERS(ownpi_Rotate180_##W##_##L##R)[size_t(id)], g);
// AC4 has the same pixel size as C4 but is checked with the alpha flag set, so its fourth channel
// must survive.
#define VXA_CHECK_W(W, E)        \
  VXA_CHECK(W, E, C1, 1, false)  \
  VXA_CHECK(W, E, C3, 3, false)  \
  VXA_CHECK(W, E, AC4, 4, true)  \
  VXA_CHECK(W, E, C4, 4, false)
    VXA_CHECK_W(8, 1)
    VXA_CHECK_W(16, 2)
    VXA_CHECK_W(32, 4)
    VXA_CHECK_W(64, 8)
#undef VXA_CHECK_W
#undef VXA_CHECK
  }
}

// A quarter turn and its inverse give the block back.
TEST(Rotate, QuarterTurnThereAndBack) {
  std::mt19937 g(4);
  for (int id : levels()) {
    // Neither side is a multiple of 8, so both turns have to deal with remainders as well as full
    // blocks.
    const int w = 37, h = 21;
    std::vector<uint16_t> src(size_t(w) * h), mid(size_t(w) * h), back(size_t(w) * h);
    for (auto& v : src) v = uint16_t(g());
    // 90 degrees: destination w' = h, h' = w.
    ASSERT_EQ(kRot[size_t(id)](src.data(), {w, h}, w * 2, {0, 0, w, h}, mid.data(), h * 2, {0, 0, h, w}, 90, 0, w - 1,
                               16, 1),
              vxaStsNoErr);
    // The first turn sends (x, y) to (y, 36 - x). Turning by 270 degrees with shifts (36, 0) then
    // gives (36 - (36 - x), y), which is the starting pixel.
    ASSERT_EQ(kRot[size_t(id)](mid.data(), {h, w}, h * 2, {0, 0, h, w}, back.data(), w * 2, {0, 0, w, h}, 270, w - 1, 0,
                               16, 1),
              vxaStsNoErr);
    EXPECT_EQ(back, src) << id;
  }
}

}  // namespace

namespace {

// The public stubs run the member of the forced level's slot: SSSE3 runs
// the in-order member, except for the double rotation, which has its own.
TEST(Rotate, PublicStubsRunTheirSlotMembers) {
  using R8 = VxaStatus (*)(const Vxa8u*, VxaiSize, int, VxaiRect, Vxa8u*, int, VxaiRect, double, double, double, int);
  using R64 = VxaStatus (*)(const Vxa64f*, VxaiSize, int, VxaiRect, Vxa64f*, int, VxaiRect, double, double, double,
                            int);
  using W32 = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
  const R8 r8[5] = {&qa_vxaiRotate_8u_C1R, &qc_vxaiRotate_8u_C1R, &qc_vxaiRotate_8u_C1R, &qd_vxaiRotate_8u_C1R,
                    &qe_vxaiRotate_8u_C1R};
  const std::array<R64, 5> r64 = VXA_MEMBERS(vxaiRotate_64f_C1R);
  const W32 w32[5] = {&qa_vxaiWarpAffine_32f_C1R, &qc_vxaiWarpAffine_32f_C1R, &qc_vxaiWarpAffine_32f_C1R,
                      &qd_vxaiWarpAffine_32f_C1R, &qe_vxaiWarpAffine_32f_C1R};
  constexpr int W = 40, H = 30;
  std::vector<Vxa8u> s8(W * H);
  std::vector<Vxa64f> s64(W * H);
  std::vector<Vxa32f> s32(W * H);
  std::mt19937 g(6);
  // Dividing by 7 gives mostly fractional samples, so differences in floating-point rounding
  // between members can show in the results.
  for (int i = 0; i < W * H; ++i) {
    s8[size_t(i)] = Vxa8u(g());
    s64[size_t(i)] = double(g() % 1000) / 7.0;
    s32[size_t(i)] = float(g() % 1000) / 7.0f;
  }
  const VxaiRect all{0, 0, W, H};
  // This is a general affine map rather than a pure rotation: its determinant is 0.81 + 0.09 =
  // 0.9.
  const double c[2][3] = {{0.9, 0.3, 1.5}, {-0.3, 0.9, 9.25}};
  // Inside the callback the public functions are expected to act as the member for l.id, so each
  // result is compared with a direct call to that slot.
  vxatest::for_each_level([&](const vxatest::Level& l) {
    const size_t m = size_t(l.id);
    for (int interp : {1, 2, 4, 6}) {
      // Each pair starts with the same fill of 7, so pixels outside the mapped area agree unless
      // one of the two calls writes there.
      std::vector<Vxa8u> a8(W * H, 7), b8(W * H, 7);
      std::vector<Vxa64f> a64(W * H, 7), b64(W * H, 7);
      std::vector<Vxa32f> a32(W * H, 7), b32(W * H, 7);
      // Neither 17.5 nor -12 degrees is a quarter or half turn, so both rotations go through the
      // warp and the interpolation mode matters.
      EXPECT_EQ(vxaiRotate_8u_C1R(s8.data(), {W, H}, W, all, a8.data(), W, all, 17.5, 3, -4, interp),
                r8[m](s8.data(), {W, H}, W, all, b8.data(), W, all, 17.5, 3, -4, interp));
      EXPECT_EQ(a8, b8);
      EXPECT_EQ(vxaiRotate_64f_C1R(s64.data(), {W, H}, W * 8, all, a64.data(), W * 8, all, -12, 0.5, 6, interp),
                r64[m](s64.data(), {W, H}, W * 8, all, b64.data(), W * 8, all, -12, 0.5, 6, interp));
      EXPECT_EQ(a64, b64);
      EXPECT_EQ(vxaiWarpAffine_32f_C1R(s32.data(), {W, H}, W * 4, all, a32.data(), W * 4, all, c, interp),
                w32[m](s32.data(), {W, H}, W * 4, all, b32.data(), W * 4, all, c, interp));
      EXPECT_EQ(a32, b32);
    }
    double x = 0, y = 0;
    EXPECT_EQ(vxaiGetRotateShift(10, 4, 90, &x, &y), vxaStsNoErr);
    // For centre (10, 4) at 90 degrees the shift is (10 - 4, 4 + 10), and the public entry must
    // return it exactly at each level.
    EXPECT_EQ(x, 6);
    EXPECT_EQ(y, 14);
  });
}

}  // namespace
