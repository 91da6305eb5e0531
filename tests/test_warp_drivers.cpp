// Warp drivers at every level: the pixels written against an independent
// coverage rule (pixel centres inside the image of the clipped source
// region's corner pixel centres) and their values against the scalar row
// reference; the order of the argument checks with nothing written; the
// backward and quadrangle warps' worked cases; allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "support/warp_images.h"
#include "vxakit/core.h"

namespace {

using namespace vxatest::warp;
using Drv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int, const double[2][3], int);
using QDrv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, const double[4][2], void*, int, VxaiRect,
                           const double[4][2], int, int);

// Checks the affine warp drivers of five levels, called through tables indexed by level number.
// The forward test builds random cases, warps into two differently filled destinations to see
// which pixels were written, holds those against a geometric rule, and then compares the values
// with reference rows computed over the observed spans. The other tests compare the public entries
// with the drivers, the levels with one another, statuses with a table of altered arguments, and
// the backward and quadrangle warps with images copied by hand.
const std::array<Drv, 5> kFwd = VXA_MEMBERS(ownpi_WarpAffine);
const std::array<Drv, 5> kFwd64 = VXA_MEMBERS(ownpi_WarpAffine_64f);
const std::array<Drv, 5> kBack = VXA_MEMBERS(ownpi_WarpAffineBack);
const std::array<QDrv, 5> kQuad = VXA_MEMBERS(ownpi_WarpAffineQ);
using Pub = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
// The null keeps the table aligned with the level numbers; the test that uses it checks the
// pointer before calling.
const std::array<Pub, 5> kPub = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R,
                                 &qd_vxaiWarpAffine_32f_C1R, &qe_vxaiWarpAffine_32f_C1R};

// Level numbers index the driver tables directly, so each test asks this first and skips a level
// whose id is not in the supported list.
bool supported(int id) {
  for (const auto& l : vxatest::supported_levels())
    if (l.id == id) return true;
  return false;
}

// The generator is seeded afresh on each call, so images of the same shape filled with the same
// seed start out identical. Several tests build their expected image on that.
void fill(Img& im, uint32_t seed) {
  std::mt19937 g(seed);
  im.randomize(g);
}

// Written pixels (channel 0 equal after runs over two different fills).
std::vector<std::vector<bool>> written(const Img& a, const Img& b) {
  // The caller makes a and b differ in every byte before the same warp runs into both. Equal bytes
  // afterwards therefore mean that the warp wrote the pixel in both.
  std::vector<std::vector<bool>> w(size_t(a.h), std::vector<bool>(size_t(a.w)));
  const int E = kElem[a.kind];
  for (int y = 0; y < a.h; ++y)
    for (int x = 0; x < a.w; ++x) w[size_t(y)][size_t(x)] = std::memcmp(a.el(0, x, y, 0), b.el(0, x, y, 0), size_t(E)) == 0;
  return w;
}

// Smallest signed distance of (x, y) inside the quadrangle's edges (positive inside).
double inside_margin(const double q[4][2], int orientation, double x, double y) {
  double m = 1e300;
  for (int k = 0; k < 4; ++k) {
    const double* a = q[k];
    const double* b = q[(k + 1) % 4];
    const double ex = b[0] - a[0], ey = b[1] - a[1];
    const double len = std::hypot(ex, ey);
    // The cross product divided by the edge length is the distance to the edge's line. For the
    // edge (0,0) to (9,0) and the point (4,2) it is (9 * 2 - 0 * 4) / 9 = 2.
    double cr = (ex * (y - a[1]) - ey * (x - a[0])) / len;
    // A map with a negative determinant reverses the winding of the corners and makes the cross
    // products negative inside; flipping the sign keeps positive meaning inside.
    if (!orientation) cr = -cr;
    m = std::min(m, cr);
  }
  return m;
}

// One forward warp. c holds the map from source to destination, so x' = c[0][0] * x + c[0][1] * y
// + c[0][2], and srcRoi may reach past srcSize because the check clips it.
struct Case {
  int kind, lay, interp;
  VxaiSize srcSize;
  VxaiRect srcRoi, dstRoi;
  int dw, dh;
  double c[2][3];
};

// One forward warp checked against coverage and values.
void check_forward(int lvl, const Case& k, int offset) {
  Img src(k.kind, k.lay, k.srcSize.width, k.srcSize.height, offset, offset);
  fill(src, 11);
  Img a(k.kind, k.lay, k.dw, k.dh, 2 * offset, offset), b(k.kind, k.lay, k.dw, k.dh, 2 * offset, offset);
  fill(a, 21);
  fill(b, 22);
  for (auto& pl : b.planes)  // make every byte of b differ from a
    for (int y = 0; y < b.h; ++y)
      for (int x = 0; x < b.w * b.pb; ++x) pl->row(y)[x] = uint8_t(a.planes[size_t(&pl - &b.planes[0])]->row(y)[x] ^ 0x5A);
  // The destination as it was before the warp. It proves that a missed image wrote nothing, and it
  // is the background on which the reference rows are drawn later.
  const Img a0 = [&] {
    Img t(k.kind, k.lay, k.dw, k.dh, 2 * offset, offset);
    for (size_t p = 0; p < t.planes.size(); ++p)
      std::memcpy(t.planes[p]->row(0), a.planes[p]->row(0), size_t(a.step()) * size_t(a.h));
    return t;
  }();
  // Kind 3 goes through the dedicated 64f table on odd levels and through the general table on
  // even ones, so both are exercised.
  const Drv d = k.kind == 3 && lvl % 2 ? kFwd64[size_t(lvl)] : kFwd[size_t(lvl)];
  // Kind and layout travel in one number: kind 1 with layout 0 gives 8, kind 2 with layout 5 gives
  // 21.
  const int code = k.kind * 8 + k.lay;
  const VxaStatus st = d(src.arg(), k.srcSize, src.step(), k.srcRoi, a.arg(), a.step(), k.dstRoi, code, k.c, k.interp);
  if (st == vxaStsWrongIntersectQuad) {  // the image missed the region: nothing written
    EXPECT_EQ(a.bytes(), a0.bytes());
    return;
  }
  ASSERT_EQ(st, 0);
  ASSERT_EQ(d(src.arg(), k.srcSize, src.step(), k.srcRoi, b.arg(), b.step(), k.dstRoi, code, k.c, k.interp), 0);
  for (auto& pl : a.planes) ASSERT_TRUE(pl->guards_intact());
  // Coverage by the independent rule.
  const int x0 = k.srcRoi.x, y0 = k.srcRoi.y;
  // The region is clipped to the source and its far edge is inclusive. With x = 2, width 40 and a
  // source 10 wide, x1 = 2 + min(40, 8) - 1 = 9.
  const int x1 = x0 + std::min(k.srcRoi.width, k.srcSize.width - x0) - 1;
  const int y1 = y0 + std::min(k.srcRoi.height, k.srcSize.height - y0) - 1;
  const double* c = &k.c[0][0];
  const double cx[4] = {double(x0), double(x1), double(x1), double(x0)}, cy[4] = {double(y0), double(y0), double(y1), double(y1)};
  double q[4][2];
  for (int v = 0; v < 4; ++v) {
    // The quadrangle is compared below for exact equality with the level's own, so the grouping of
    // this sum matters: another order can round differently.
    q[v][0] = (cx[v] * c[0] + cy[v] * c[1]) + c[2];
    q[v][1] = (cx[v] * c[3] + cy[v] * c[4]) + c[5];
  }
  // A mirror with c[0] = -1 and c[4] = 1 has determinant -1 and gets orientation 0.
  const double det = c[0] * c[4] - c[1] * c[3];
  const int orientation = det > 0;
  const auto w = written(a, b);
  // Two entries for each destination row, first and last written column, so row y starts at index
  // 2 * y. A row with nothing written keeps lo = dw and hi = -1.
  std::vector<int32_t> spans;
  int yFirst = -1, yLast = -1;
  for (int y = 0; y < k.dh; ++y) {
    int lo = k.dw, hi = -1;
    for (int x = 0; x < k.dw; ++x) {
      const bool inRoi = x >= k.dstRoi.x && x < k.dstRoi.x + k.dstRoi.width && y >= k.dstRoi.y &&
                         y < k.dstRoi.y + k.dstRoi.height;
      // Pixels outside the destination region get margin -1, which makes the second check below
      // demand that they are untouched.
      const double m = inRoi ? inside_margin(q, orientation, x, y) : -1;
      // Centres within 1e-9 of an edge are left undecided, because rounding may put them on either
      // side. Whole-pixel maps place many centres exactly on an edge.
      if (m > 1e-9) ASSERT_TRUE(w[size_t(y)][size_t(x)]) << "not written " << x << "," << y;
      if (m < -1e-9) ASSERT_FALSE(w[size_t(y)][size_t(x)]) << "written " << x << "," << y;
      if (w[size_t(y)][size_t(x)]) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    // The reference rows are told only the two ends of a span, so a gap between them has to be
    // ruled out here. For an empty row lo exceeds hi and the loop does not run.
    for (int x = lo; x <= hi; ++x) ASSERT_TRUE(w[size_t(y)][size_t(x)]) << "span with a gap in row " << y;
    if (hi >= lo) {
      if (yFirst < 0) yFirst = y;
      yLast = y;
    }
    spans.push_back(lo);
    spans.push_back(hi);
  }
  // A successful warp may still cover no pixel centre; there are then no values to compare.
  if (yFirst < 0) return;
  // Values: the reference rows over the observed spans with the inverse map
  // recovered from the quadrangle.
  const double ax = q[1][0] - q[0][0], bx = q[2][0] - q[1][0], ay = q[1][1] - q[0][1], by = q[2][1] - q[1][1];
  // The first two quadrangle edges are inverted as a 2 x 2 system and scaled by the source
  // extents. For source corners (0,0) to (9,7) mapped to (5,7), (14,7), (14,14), r = 1/63, inv[0]
  // = 7 * 9/63 = 1 and inv[2] = 0 - 1 * 5 = -5, so destination x = 14 reads source x = 9.
  const double r = 1 / (ax * by - bx * ay), sW = double(x1 - x0) * r, sH = double(y1 - y0) * r;
  double inv[6];
  inv[0] = by * sW;
  inv[1] = (0 - bx) * sW;
  // The subtractions run left to right, as the brackets say; the result must equal the level's
  // inverse exactly, so they should not be regrouped.
  inv[2] = (x0 - inv[0] * q[0][0]) - inv[1] * q[0][1];
  inv[3] = (0 - ay) * sH;
  inv[4] = ax * sH;
  inv[5] = (y0 - inv[3] * q[0][0]) - inv[4] * q[0][1];
  {
    using GT = void (*)(VxaiPoint, VxaiPoint, const double[4][2], double[6], int*, int);
    using GQ = VxaStatus (*)(VxaiRect, double[4][2], const double[2][3]);
    const std::array<GT, 5> gt = VXA_MEMBERS(ownpi_GetAffineTransform);
    const std::array<GQ, 5> gq = VXA_MEMBERS(vxaiGetAffineQuad);
    double lq[4][2], li[6];
    int lo = -1;
    // The region is passed already clipped, with width x1 - x0 + 1, so its corner centres are the
    // four points mapped above. Quadrangle and inverse must then agree with the test's own without
    // any tolerance.
    gq[size_t(lvl)]({x0, y0, x1 - x0 + 1, y1 - y0 + 1}, lq, k.c);
    gt[size_t(lvl)]({x0, y0}, {x1, y1}, lq, li, &lo, 0);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(lq[v / 2][v % 2], q[v / 2][v % 2]) << "quad " << v;
    for (int v = 0; v < 6; ++v) EXPECT_EQ(li[v], inv[v]) << "inverse " << v;
  }
  // The kernel's first row is the first row of the clipped quadrangle, which
  // may hold no pixel centre: the rows' start points depend on it, so every
  // candidate between the quadrangle's top and the first written row is tried.
  int ki = k.interp & 0x7FFFFFFF;
  // Mode 4 on a source with fewer than four columns or rows is referenced as mode 2, in line with
  // the 3-wide cubic row of StatusOrder.
  if (ki == 4 && (k.srcSize.width < 4 || k.srcSize.height < 4)) ki = 2;
  const double top = std::min(std::min(q[0][1], q[1][1]), std::min(q[2][1], q[3][1]));
  // The small amount taken off before rounding up keeps a row that rounding has nudged past: a top
  // of 7.0000000001 still yields row 7 instead of 8.
  const int yLow = std::max(k.dstRoi.y, int(std::ceil(top - 1e-9)));
  std::vector<std::vector<uint8_t>> got;
  for (auto& pl : a.planes) got.push_back(pl->snapshot());
  bool match = false;
  // If yLow lies below the first written row in the image, the minimum makes the loop try yFirst
  // itself, so at least one candidate is always computed.
  for (int yb = std::min(yLow, yFirst); yb <= yFirst && !match; ++yb) {
    // Each candidate starts from the untouched destination, so the comparison also covers the
    // pixels outside the spans.
    Img want(k.kind, k.lay, k.dw, k.dh, 2 * offset, offset);
    for (size_t p = 0; p < want.planes.size(); ++p)
      std::memcpy(want.planes[p]->row(0), a0.planes[p]->row(0), size_t(a.step()) * size_t(a.h));
    // The span pointer moves on by two entries for each skipped row, so that its first pair
    // belongs to row yb. The last two arguments are the largest column and row of the whole
    // source, not of the region.
    ref_rows(lvl, ki == 2, src, want, yb, yLast, spans.data() + 2 * yb, inv, k.srcSize.width - 1,
             k.srcSize.height - 1);
    bool same = true;
    for (size_t p = 0; p < a.planes.size(); ++p) same = same && got[p] == want.planes[p]->snapshot();
    match = same;
  }
  EXPECT_TRUE(match) << "values differ from the reference for every first row from " << yLow << " to " << yFirst;
}

// Draws a case for the given kind, layout and mode. Map kind 0 is a whole-pixel shift, 1 a mirror,
// 2 a transposition, and other numbers give a rotation by any angle with a scale from 0.5 to 1.5.
Case random_case(std::mt19937& g, int kind, int lay, int interp, int mapKind) {
  std::uniform_real_distribution<double> u(0, 1);
  Case k{};
  k.kind = kind;
  k.lay = lay;
  k.interp = interp;
  k.srcSize = {4 + int(g() % 30), 4 + int(g() % 20)};
  // The region starts at 2 at most, the source measures at least 4 and the region at least 2 each
  // way. Clipping thus leaves two or more columns and rows, and no edge of the mapped quadrangle
  // has length zero.
  k.srcRoi = {int(g() % 3), int(g() % 3), 2 + int(g() % 40), 2 + int(g() % 30)};
  k.dw = 5 + int(g() % 40);
  k.dh = 5 + int(g() % 30);
  k.dstRoi = {int(g() % 4), int(g() % 4), 1 + int(g() % uint32_t(k.dw)), 1 + int(g() % uint32_t(k.dh))};
  // The region starts at 3 at most and the destination is at least 5 wide and high, so this
  // clipping keeps the region inside the destination without ever emptying it.
  k.dstRoi.width = std::min(k.dstRoi.width, k.dw - k.dstRoi.x);
  k.dstRoi.height = std::min(k.dstRoi.height, k.dh - k.dstRoi.y);
  const double a = u(g) * 6.283185307179586, s = 0.5 + u(g);
  double c0 = std::cos(a) * s, c1 = -std::sin(a) * s, c3 = std::sin(a) * s, c4 = std::cos(a) * s;
  if (mapKind == 0) c0 = c4 = 1, c1 = c3 = 0;
  if (mapKind == 1) c0 = -1, c4 = 1, c1 = c3 = 0;  // mirror: orientation 0
  if (mapKind == 2) c0 = c4 = 0, c1 = c3 = 1;      // transposition
  const double sx = k.srcSize.width / 2.0, sy = k.srcSize.height / 2.0;
  // The source centre is sent to within 3 pixels of the destination centre on each axis, so the
  // image usually lands on the destination.
  const double tx = k.dw / 2.0 + (u(g) - 0.5) * 6, ty = k.dh / 2.0 + (u(g) - 0.5) * 6;
  k.c[0][0] = c0;
  k.c[0][1] = c1;
  // The pure shift takes a whole number from 0 to 4, which puts destination centres exactly on
  // source pixels and on quadrangle edges.
  k.c[0][2] = mapKind == 0 ? double(int(g() % 5)) : tx - (c0 * sx + c1 * sy);
  k.c[1][0] = c3;
  k.c[1][1] = c4;
  k.c[1][2] = mapKind == 0 ? double(int(g() % 5)) : ty - (c3 * sx + c4 * sy);
  return k;
}

TEST(WarpDrivers, ForwardCoverageAndValuesEveryTypeLayoutLevel) {
  std::mt19937 g(77);
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    for (int kind = 0; kind < 4; ++kind)
      for (int lay = 0; lay < 6; ++lay)
        for (int interp : {1, 2})
          for (int mk = 0; mk < 6; ++mk) {
            // Map numbers 3, 4 and 5 are all general rotations; they differ in their random draws
            // and in the offset passed below.
            const Case k = random_case(g, kind, lay, interp, mk < 3 ? mk : 3);
            SCOPED_TRACE(testing::Message() << vxatest::all_levels()[size_t(lvl)].prefix << " " << kKindName[kind]
                                            << " " << kLayName[lay] << " interp " << interp << " map " << mk);
            check_forward(lvl, k, mk % 2 ? 1 : (mk == 4 ? 3 : 0));
            // An ASSERT in check_forward leaves only that function, so the failure is tested here
            // to stop at the first broken case.
            if (HasFatalFailure()) return;
          }
  }
}

// The public 32f C1 level entries equal the level driver with code 8.
TEST(WarpDrivers, PublicEntryIsTheDriverWithCode8) {
  std::mt19937 g(5);
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl) || !kPub[size_t(lvl)]) continue;
    for (int t = 0; t < 6; ++t) {
      // The bar binds tighter than the question mark: odd t runs mode 2, t = 0 and t = 2 run mode
      // 1, and only t = 4 adds the smoothing flag.
      const Case k = random_case(g, 1, 0, t % 2 ? 2 : 1 | (t > 3 ? VXAI_SMOOTH_EDGE : 0), 3);
      Img src(1, 0, k.srcSize.width, k.srcSize.height, 0, 0), a(1, 0, k.dw, k.dh, 4, 0), b(1, 0, k.dw, k.dh, 4, 0);
      fill(src, 3);
      fill(a, 4);
      // The same seed as for a, so the snapshots can be compared whole, including pixels that
      // neither call writes.
      fill(b, 4);
      const VxaStatus s1 = kPub[size_t(lvl)](static_cast<const float*>(src.arg()), k.srcSize, src.step(), k.srcRoi,
                                             static_cast<float*>(a.arg()), a.step(), k.dstRoi, k.c, k.interp);
      const VxaStatus s2 =
          kFwd[size_t(lvl)](src.arg(), k.srcSize, src.step(), k.srcRoi, b.arg(), b.step(), k.dstRoi, 8, k.c, k.interp);
      // No particular status is required, only the same one; a case whose image misses the
      // destination counts too.
      EXPECT_EQ(s1, s2);
      EXPECT_EQ(a.planes[0]->snapshot(), b.planes[0]->snapshot());
    }
  }
}

// Results of the narrow kinds agree across levels except 8u C1 linear (two
// arithmetic groups) and the 64f nearest ties; here all but those.
TEST(WarpDrivers, LevelsAgree) {
  std::mt19937 g(9);
  for (int kind = 0; kind < 4; ++kind)
    for (int lay = 0; lay < 6; ++lay) {
      // Drawn outside the level loop, so every level warps the same case.
      const Case k = random_case(g, kind, lay, 2, 3);
      std::vector<std::vector<uint8_t>> first;
      for (int lvl = 0; lvl < 5; ++lvl) {
        // Kind 0 with layout 0 is left out at every level, and kind 3 only at level 0.
        if (!supported(lvl) || (kind == 0 && lay == 0) || (kind == 3 && lvl == 0)) continue;
        Img src(kind, lay, k.srcSize.width, k.srcSize.height, 0, 1), d(kind, lay, k.dw, k.dh, 0, 0);
        fill(src, 1);
        fill(d, 2);
        const VxaStatus st = kFwd[size_t(lvl)](src.arg(), k.srcSize, src.step(), k.srcRoi, d.arg(), d.step(),
                                               k.dstRoi, kind * 8 + lay, k.c, 2);
        // A miss is accepted as well: the destination then still holds its fill, which is the same
        // at each level.
        ASSERT_TRUE(st == 0 || st == vxaStsWrongIntersectQuad) << st;
        if (HasFailure()) return;
        const auto bytes = d.bytes();
        // The first level that runs sets the expected bytes, so the test does not depend on any
        // one level being supported.
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << kKindName[kind] << " " << kLayName[lay] << " level " << lvl;
      }
    }
}

// The arguments of all three drivers in one place, so that a table row can alter single fields.
// cp, sqp and dqp are what is passed on; they point into the same object and are separate fields
// so that a row can set them to null. A copied Args would still point into the original.
struct Args {
  const void* src;
  VxaiSize srcSize;
  int srcStep;
  VxaiRect srcRoi;
  void* dst;
  int dstStep;
  VxaiRect dstRoi;
  int code;
  double c[2][3];
  const double (*cp)[3];
  int interp;
  double sq[4][2], dq[4][2];
  const double (*sqp)[2];
  const double (*dqp)[2];
};

// A marker for the table, not a status expected from a driver; status_is takes it to mean either
// of two outcomes.
constexpr VxaStatus kSlotOrDone = 1000;
bool status_is(VxaStatus got, VxaStatus want) {
  return want == kSlotOrDone ? (got == vxaStsInterpolationErr || got == vxaStsNoErr) : got == want;
}

// Check order, first failing check deciding, nothing written.
TEST(WarpDrivers, StatusOrder) {
  std::vector<float> src(16 * 16, 1.0f);
  const void* srcPlanes[4] = {src.data(), src.data(), src.data(), src.data()};
  // Only the second plane is null, so a check of the first pointer alone would miss it. The row
  // that uses it sets code 11, which is kind 1 with layout 3.
  const void* nullPlanes[4] = {src.data(), nullptr, src.data(), src.data()};
  const double I[2][3] = {{1, 0, 0}, {0, 1, 0}};
  struct Row {
    const char* what;
    std::function<void(Args&)> change;
    // One expected status for each driver, because they read different inputs: the forward and
    // backward drivers take the coefficients, the quadrangle driver takes the two quadrangles.
    // Moving a destination vertex therefore changes only the last column.
    VxaStatus fwd, back, quad;
  };
  const double nan = std::nan("");
  // Each row alters a valid 16 x 16 identity call. Where it breaks two things, the expected status
  // shows which check comes first: interpolation 0 together with code 77 must give -22, not the -5
  // of a bad code.
  const std::vector<Row> rows = {
      {"null source", [](Args& a) { a.src = nullptr; }, -8, -8, -8},
      {"null destination, empty source", [](Args& a) { a.dst = nullptr; a.srcSize.width = 0; }, -8, -8, -8},
      {"null coefficients / quadrangle", [](Args& a) { a.cp = nullptr; a.sqp = nullptr; a.srcSize.width = 0; }, -8, -8, -8},
      {"null destination quadrangle", [](Args& a) { a.cp = nullptr; a.dqp = nullptr; }, -8, -8, -8},
      {"source width 0", [](Args& a) { a.srcSize.width = 0; a.interp = 0; }, -6, -6, -6},
      {"source region x -1", [](Args& a) { a.srcRoi.x = -1; }, -6, -6, -6},
      {"source region height 0", [](Args& a) { a.srcRoi.height = 0; a.interp = 3; }, -6, -6, -6},
      {"destination region y -1", [](Args& a) { a.dstRoi.y = -1; }, -6, -6, -6},
      {"destination region width 0", [](Args& a) { a.dstRoi.width = 0; }, -6, -6, -6},
      {"interpolation 0", [](Args& a) { a.interp = 0; a.code = 77; }, -22, -22, -22},
      {"interpolation 3 | smooth", [](Args& a) { a.interp = 3 | VXAI_SMOOTH_EDGE; }, -22, -22, -22},
      {"interpolation 2 | bit 30", [](Args& a) { a.interp = 2 | 0x40000000; }, -22, -22, -22},
      {"interpolation 16", [](Args& a) { a.interp = 16; }, -22, -22, -22},
      {"Catmull-Rom", [](Args& a) { a.interp = 6; a.c[0][0] = 0; a.c[1][1] = 0; }, -56, -22, -22},
      {"layout 6", [](Args& a) { a.code = 14; a.c[0][0] = 0; }, -5, -5, -5},
      {"kind 4", [](Args& a) { a.code = 32; }, -5, -5, -5},
      {"negative code", [](Args& a) { a.code = -8; }, -5, -5, -5},
      {"null plane before coefficients", [&](Args& a) { a.code = 11; a.src = nullPlanes; a.dst = const_cast<void**>(srcPlanes); a.c[0][0] = 0; a.sq[1][0] = 0; }, -8, -8, -8},
      {"singular map", [](Args& a) { a.c[0][0] = 2; a.c[0][1] = 4; a.c[1][0] = 1; a.c[1][1] = 2; a.srcRoi.x = 99; }, -56, -56, 29},
      {"tiny cross terms", [](Args& a) { a.c[0][0] = 0; a.c[0][1] = 1e-6; a.c[1][0] = 1e-6; a.c[1][1] = 0; }, -56, -56, 0},
      {"x collapsed", [](Args& a) { a.c[0][0] = 0; a.c[0][2] = 5; }, -56, -56, 0},
      {"NaN translation", [nan](Args& a) { a.c[0][2] = nan; }, -56, -56, 0},
      {"infinite coefficient", [](Args& a) { a.c[1][1] = HUGE_VAL; }, -56, -56, 0},
      {"non-convex destination quadrangle", [](Args& a) { a.dq[1][0] = 1; a.dq[1][1] = 1; }, 0, 0, -58},
      {"NaN source quadrangle vertex", [nan](Args& a) { a.sq[2][1] = nan; }, 0, 0, -58},
      {"source region starts at the right edge", [](Args& a) { a.srcRoi.x = 16; a.dq[3][0] += 1; }, 29, 29, 29},
      {"source region starts in the last column", [](Args& a) { a.srcRoi.x = 15; }, -57, -56, 0},
      {"image moved off the destination", [](Args& a) { a.c[0][2] = 100; a.dq[0][0] += 100; a.dq[1][0] += 100; a.dq[2][0] += 100; a.dq[3][0] += 100; }, 30, 30, 30},
      // kSlotOrDone: -22 while the cubic rows are not in the table, else 0
      {"cubic", [](Args& a) { a.interp = 4; }, kSlotOrDone, kSlotOrDone, kSlotOrDone},
      {"cubic on a 3-wide source runs linear", [](Args& a) { a.interp = 4; a.srcSize = {3, 16}; a.srcRoi = {0, 0, 3, 16}; }, 0, 0, 0},
      {"Catmull-Rom, 2 x 2 source: no downgrade", [](Args& a) { a.interp = 6; a.srcSize = {2, 2}; a.srcRoi = {0, 0, 2, 2}; }, kSlotOrDone, -22, -22},
      {"fourth vertex off", [](Args& a) { a.dq[2][0] += 1; a.dq[3][0] += 0; a.dq[3][1] += 1; }, 0, 0, 28},
      {"mirror map", [](Args& a) { a.c[0][0] = -1; a.c[0][2] = 15; }, 0, 0, 0},
      {"transposition", [](Args& a) { a.c[0][0] = 0; a.c[0][1] = 1; a.c[1][0] = 1; a.c[1][1] = 0; }, 0, 0, 0},
  };
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    for (const Row& r : rows) {
      // Built anew for each row and level, so no change leaks into the next call.
      Args a{};
      a.src = src.data();
      a.srcSize = {16, 16};
      // 16 floats of 4 bytes each.
      a.srcStep = 64;
      a.srcRoi = {0, 0, 16, 16};
      a.dstRoi = {0, 0, 16, 16};
      a.dstStep = 64;
      a.code = 8;
      std::memcpy(a.c, I, sizeof I);
      a.cp = a.c;
      a.interp = 2;
      const double corners[4][2] = {{0, 0}, {15, 0}, {15, 15}, {0, 15}};
      std::memcpy(a.sq, corners, sizeof corners);
      std::memcpy(a.dq, corners, sizeof corners);
      a.sqp = a.sq;
      a.dqp = a.dq;
      // The source is all 1 and the destination all -3, so a stray write shows up against the copy
      // taken before the calls.
      std::vector<float> dst(16 * 16 + 64, -3.0f);
      a.dst = dst.data();
      r.change(a);
      if (a.cp) a.cp = a.c;
      const std::vector<float> before = dst;
      SCOPED_TRACE(testing::Message() << vxatest::all_levels()[size_t(lvl)].prefix << ": " << r.what);
      const VxaStatus fs = kFwd[size_t(lvl)](a.src, a.srcSize, a.srcStep, a.srcRoi, a.dst, a.dstStep, a.dstRoi,
                                             a.code, a.cp, a.interp);
      EXPECT_TRUE(status_is(fs, r.fwd)) << fs;
      if (fs != 0) EXPECT_EQ(dst, before);
      // Restored between the drivers, so each one is judged by its own writes.
      dst = before;
      const VxaStatus bs = kBack[size_t(lvl)](a.src, a.srcSize, a.srcStep, a.srcRoi, a.dst, a.dstStep, a.dstRoi,
                                              a.code, a.cp, a.interp);
      EXPECT_TRUE(status_is(bs, r.back)) << bs;
      if (bs != 0) EXPECT_EQ(dst, before);
      dst = before;
      const VxaStatus qs = kQuad[size_t(lvl)](a.src, a.srcSize, a.srcStep, a.srcRoi, a.sqp, a.dst, a.dstStep,
                                              a.dstRoi, a.dqp, a.code, a.interp);
      EXPECT_TRUE(status_is(qs, r.quad)) << qs;
      // Status 28 is a warning that comes with a finished warp, so the destination may change. The
      // other positive statuses, 29 and 30, must leave it as it was.
      if (qs != 0 && qs != 28) EXPECT_EQ(dst, before);
      // The 64f driver refuses the other kinds.
      dst = before;
      // Tried only on rows the forward driver accepts with code 8, so the refusal can only come
      // from the kind.
      if (a.src && a.dst && a.cp && r.fwd == 0 && a.code == 8)
        EXPECT_EQ(kFwd64[size_t(lvl)](a.src, a.srcSize, a.srcStep, a.srcRoi, a.dst, a.dstStep, a.dstRoi, 8, a.cp, 2),
                  vxaStsBadArgErr);
    }
  }
}

// Row spans that cannot be allocated: 30 and nothing written; a coordinate
// buffer that cannot be allocated (once the cubic slots are filled): -9.
void* (*g_saved)(size_t) = nullptr;
// The number of allocations that still succeed.
int g_allow = 0;
// With an allowance of 1 the first request is served and later ones get null; with 0 the first one
// already fails. The count goes on below zero, so failures continue until it is set again.
void* failing_malloc(size_t n) { return g_allow-- > 0 ? g_saved(n) : nullptr; }

TEST(WarpDrivers, AllocationFailures) {
  std::vector<float> src(8 * 8, 2.0f);
  const double I[2][3] = {{1, 0, 0}, {0, 1, 0}};
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    for (int allow : {0, 1}) {
      std::vector<float> dst(64, 5.0f);
      g_saved = i_malloc;
      g_allow = allow;
      i_malloc = failing_malloc;
      // Allowance 0 goes with mode 2 and makes the row spans fail. Allowance 1 goes with mode 4,
      // lets the spans through and fails the next request.
      const VxaStatus lin = kFwd[size_t(lvl)](src.data(), {8, 8}, 32, {0, 0, 8, 8}, dst.data(), 32, {0, 0, 8, 8}, 8, I,
                                             allow ? 4 : 2);
      // The forward call may have used up the allowance, so the backward driver gets its own.
      g_allow = allow;
      const VxaStatus bk = kBack[size_t(lvl)](src.data(), {8, 8}, 32, {0, 0, 8, 8}, dst.data(), 32, {0, 0, 8, 8}, 8,
                                              I, allow ? 4 : 2);
      // The real allocator goes back in before the checks, so only the two driver calls run on the
      // failing one.
      i_malloc = g_saved;
      if (allow == 0) {
        // A failed span allocation is reported with the same status as an image that misses the
        // destination.
        EXPECT_EQ(lin, vxaStsWrongIntersectQuad);
        EXPECT_EQ(bk, vxaStsWrongIntersectQuad);
      } else {
        // cubic: the slot is still empty (-22) or its buffer failed (-9)
        EXPECT_TRUE(lin == vxaStsInterpolationErr || lin == vxaStsMemAllocErr) << lin;
        EXPECT_TRUE(bk == vxaStsInterpolationErr || bk == vxaStsMemAllocErr) << bk;
      }
      EXPECT_EQ(dst, std::vector<float>(64, 5.0f));
    }
  }
}

// Backward warp: the given map goes to the kernel; the image moves by the
// negated translation; the same pixels as the forward warp of the inverse.
TEST(WarpDrivers, BackwardExamples) {
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    for (int interp : {1, 2, 2 | VXAI_SMOOTH_EDGE}) {
      Img src(1, 0, 12, 9, 0, 0), d(1, 0, 40, 40, 0, 0);
      fill(src, 1);
      fill(d, 2);
      // The map leads from destination to source: pixel (10, 20) reads source (0, 0), so the 12 x
      // 9 image lands on columns 10 to 21 and rows 20 to 28. No sample falls between pixels, so
      // all three modes must give a plain copy.
      const double back[2][3] = {{1, 0, -10}, {0, 1, -20}};
      ASSERT_EQ(kBack[size_t(lvl)](src.arg(), {12, 9}, src.step(), {0, 0, 12, 9}, d.arg(), d.step(), {0, 0, 40, 40},
                                   8, back, interp),
                0);
      Img e(1, 0, 40, 40, 0, 0);
      // The same seed as for d, so the background around the copied block must match too.
      fill(e, 2);
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) std::memcpy(e.el(0, x + 10, y + 20, 0), src.el(0, x, y, 0), 4);
      EXPECT_EQ(d.bytes(), e.bytes()) << "interp " << interp;
    }
    // One source column left after clamping: degenerate quadrangle.
    Img src(1, 0, 12, 9, 0, 0), d(1, 0, 20, 20, 0, 0);
    const double I[2][3] = {{1, 0, 0}, {0, 1, 0}};
    // Region x = 11 with width 5 is cut to the last of 12 columns, so the left and right corners
    // coincide and the quadrangle has no area.
    EXPECT_EQ(kBack[size_t(lvl)](src.arg(), {12, 9}, src.step(), {11, 0, 5, 9}, d.arg(), d.step(), {0, 0, 20, 20},
                                 8, I, 1),
              vxaStsCoeffErr);
  }
}

// Quadrangle warp: a moved copy; a fourth vertex off the map gives 28 and
// the parallelogram of the first three; a source quadrangle past the source
// region warps only its part inside.
TEST(WarpDrivers, QuadrangleExamples) {
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    for (int kind : {0, 3}) {
      Img src(kind, 4, 10, 8, 0, 1), d(kind, 4, 30, 30, 0, 0), e(kind, 4, 30, 30, 0, 0);
      fill(src, 1);
      fill(d, 2);
      fill(e, 2);
      const double sq[4][2] = {{0, 0}, {9, 0}, {9, 7}, {0, 7}};
      // Both quadrangles measure 9 by 7 between corner centres, so the map is a plain move by (5,
      // 7) and 10 columns by 8 rows are copied.
      const double dq[4][2] = {{5, 7}, {14, 7}, {14, 14}, {5, 14}};
      ASSERT_EQ(kQuad[size_t(lvl)](src.arg(), {10, 8}, src.step(), {0, 0, 10, 8}, sq, d.arg(), d.step(),
                                   {0, 0, 30, 30}, dq, kind * 8 + 4, 1),
                0);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
          std::memcpy(e.el(0, x + 5, y + 7, 0), src.el(0, x, y, 0), size_t(e.pb));
      EXPECT_EQ(d.bytes(), e.bytes());
      // fourth vertex one pixel off: warning, same parallelogram
      Img d2(kind, 4, 30, 30, 0, 0);
      fill(d2, 2);
      // The first three vertices already fix the map, which sends the source corner (0, 7) to (5,
      // 14). The given (6, 14) is ignored apart from the warning, so the result is still e.
      const double dq2[4][2] = {{5, 7}, {14, 7}, {14, 14}, {6, 14}};
      EXPECT_EQ(kQuad[size_t(lvl)](src.arg(), {10, 8}, src.step(), {0, 0, 10, 8}, sq, d2.arg(), d2.step(),
                                   {0, 0, 30, 30}, dq2, kind * 8 + 4, 1),
                vxaStsAffineQuadChanged);
      EXPECT_EQ(d2.bytes(), e.bytes());
      // source region narrower than the quadrangle: the outside path warps
      // columns 0..4 only, smoothing request dropped
      Img d3(kind, 4, 30, 30, 0, 0), e3(kind, 4, 30, 30, 0, 0);
      fill(d3, 2);
      fill(e3, 2);
      // Only source columns 0 to 4 arrive, still moved by (5, 7), because the map comes from the
      // full quadrangle and not from the narrower region.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 5; ++x) std::memcpy(e3.el(0, x + 5, y + 7, 0), src.el(0, x, y, 0), size_t(e.pb));
      EXPECT_EQ(kQuad[size_t(lvl)](src.arg(), {10, 8}, src.step(), {0, 0, 5, 8}, sq, d3.arg(), d3.step(),
                                   {0, 0, 30, 30}, dq, kind * 8 + 4, 1 | VXAI_SMOOTH_EDGE),
                0);
      EXPECT_EQ(d3.bytes(), e3.bytes());
    }
    // A computed fourth x of exactly 0 takes the absolute branch.
    Img src(1, 0, 10, 10, 0, 0), d(1, 0, 10, 10, 0, 0);
    const double sq[4][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    // The map is the identity, so the computed fourth x is 0 and a tolerance relative to it would
    // shrink to nothing. An error of 5e-11 is accepted and the 2e-10 tried next draws the warning,
    // so the limit lies between them.
    double dq[4][2] = {{0, 0}, {9, 0}, {9, 9}, {5e-11, 9}};
    EXPECT_EQ(kQuad[size_t(lvl)](src.arg(), {10, 10}, src.step(), {0, 0, 10, 10}, sq, d.arg(), d.step(),
                                 {0, 0, 10, 10}, dq, 8, 1),
              0);
    dq[3][0] = 2e-10;
    EXPECT_EQ(kQuad[size_t(lvl)](src.arg(), {10, 10}, src.step(), {0, 0, 10, 10}, sq, d.arg(), d.step(),
                                 {0, 0, 10, 10}, dq, 8, 1),
              vxaStsAffineQuadChanged);
  }
}

// Planar images: the caller's plane arrays are unchanged.
TEST(WarpDrivers, PlaneArraysOnlyRead) {
  for (int lvl = 0; lvl < 5; ++lvl) {
    if (!supported(lvl)) continue;
    // Kind 2 with layout 5, which is the code 21 passed below.
    Img src(2, 5, 10, 10, 0, 1), d(2, 5, 20, 20, 0, 1);
    fill(src, 1);
    fill(d, 2);
    void* sp[4], *dp[4];
    // The driver gets these copies of the pointer arrays, while the images keep the originals to
    // compare with afterwards.
    std::memcpy(sp, src.ptrs, sizeof sp);
    std::memcpy(dp, d.ptrs, sizeof dp);
    const double c[2][3] = {{0.8, 0.3, 2}, {-0.3, 0.8, 6}};
    EXPECT_EQ(kFwd[size_t(lvl)](sp, {10, 10}, src.step(), {0, 0, 10, 10}, dp, d.step(), {0, 0, 20, 20}, 21, c,
                                2 | VXAI_SMOOTH_EDGE),
              0);
    EXPECT_EQ(std::memcmp(sp, src.ptrs, sizeof sp), 0);
    EXPECT_EQ(std::memcmp(dp, d.ptrs, sizeof dp), 0);
    for (auto& pl : d.planes) EXPECT_TRUE(pl->guards_intact());
  }
}

}  // namespace
