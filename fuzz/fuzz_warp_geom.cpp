// Warp geometry at every level on fuzzed quadrangles (degenerate, not
// convex, not finite or huge ones included): the quadrangle query against
// its described statuses and values, the quadrangle-to-spans composite
// against a point-in-quadrangle reference, clipping and span scan into
// buffers of exactly the stated room, and the edge smoothing, which must
// change nothing outside its rectangle and agree across levels.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "vxakit/warp_geom.h"

using namespace vxafuzz;

namespace {

// Collects the five level members of one function, so that an index from 0 to 4 selects the level.
// The element type is deduced, so the five must share one signature.
#define VXF_ALL(name) (std::array{&qa_##name, &qb_##name, &qc_##name, &qd_##name, &qe_##name})

// Nine of the sixteen selector values give an ordinary value in [lo, hi]; the others give special
// ones. Once the input runs out the selector is 0, so the remaining coordinates become NaN.
double pick_coord(FuzzedDataProvider& fdp, double lo = -20, double hi = 80) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0:
      return NAN;
    case 1:
      return fdp.ConsumeBool() ? INFINITY : -INFINITY;
    case 2:
      return fdp.ConsumeBool() ? 1e300 : -1e300;
    case 3: {
      const uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
      double d;
      std::memcpy(&d, &bits, sizeof d);
      return d;
    }
    case 4:
    case 5:
      // Whole numbers put vertices exactly on pixel centres and make equal coordinates likely,
      // which brings out horizontal edges, zero turns and ties.
      return double(fdp.ConsumeIntegralInRange<int>(int(lo), int(hi)));
    case 6:
      return fdp.ConsumeIntegralInRange<int>(int(lo), int(hi)) + 0.5;
    default:
      return fdp.ConsumeFloatingPointInRange<double>(lo, hi);
  }
}

using Quad = double[4][2];

// The quadrangle class as described: zero turn (tested at vertex 3, 0, 1,
// 2) degenerate, mixed signs not convex, a vertex that is not finite
// degenerate.
int ref_class(const Quad q) {
  // This has to come first: a NaN turn is neither zero nor positive, so four of them would pass
  // the tests below as convex class 0.
  for (int k = 0; k < 4; ++k)
    if (!std::isfinite(q[k][0]) || !std::isfinite(q[k][1])) return -5;
  double t[4];
  for (int k = 0; k < 4; ++k) {
    const double* p = q[(k + 3) % 4];
    const double* c = q[k];
    const double* n = q[(k + 1) % 4];
    // Cross product of the edges into and out of vertex k. For (0,0), (4,0), (4,4), (0,4) the turn
    // at vertex 0 is 0 * 0 - (-4) * 4 = 16, and the other three are 16 as well, so the class is 1;
    // the reverse order gives 0.
    t[k] = (c[0] - p[0]) * (n[1] - c[1]) - (c[1] - p[1]) * (n[0] - c[0]);
  }
  // Zero turns are tested before mixed signs, so a quadrangle with both is -5, not -4.
  if (t[3] == 0 || t[0] == 0 || t[1] == 0 || t[2] == 0) return -5;
  const bool s = t[3] > 0;
  if ((t[0] > 0) != s || (t[1] > 0) != s || (t[2] > 0) != s) return -4;
  return s ? 1 : 0;
}

// Any NaN matches any other NaN, but 0.0 and -0.0 differ, as do values one rounding step apart.
bool same_bits(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void fuzz_quad_query(FuzzedDataProvider& fdp, int id) {
  VxaiRect roi{fdp.ConsumeIntegralInRange<int>(-3, 60), fdp.ConsumeIntegralInRange<int>(-3, 60),
               fdp.ConsumeIntegralInRange<int>(-2, 60), fdp.ConsumeIntegralInRange<int>(-2, 60)};
  // One time in eight x moves close to INT32_MAX, so that the last column can pass the int range.
  // y stays small, which is why only x2 is tested for overflow below.
  if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0)
    roi.x = INT32_MAX - fdp.ConsumeIntegralInRange<int>(0, 70);
  double c[2][3];
  for (auto& r : c)
    for (double& v : r) v = fdp.ConsumeBool() ? pick_coord(fdp, -3, 3) : pick_coord(fdp);
  Quad q;
  // A sentinel in every coordinate shows whether a refused rectangle still had something written
  // to the quadrangle.
  for (auto& v : q) v[0] = v[1] = 123.25;
  const VxaStatus st = VXF_ALL(vxaiGetAffineQuad)[id](roi, q, c);
  // Last column and row, inclusive, in 64 bits because the int sum could overflow: x = INT32_MAX -
  // 10 with width 20 ends at INT32_MAX + 9, a size error.
  const int64_t x2 = int64_t(roi.x) + roi.width - 1, y2 = int64_t(roi.y) + roi.height - 1;
  if (roi.x < 0 || roi.y < 0 || roi.width < 1 || roi.height < 1 || x2 > INT32_MAX) {
    VXA_FUZZ_CHECK(st == vxaStsSizeErr);
    for (auto& v : q) VXA_FUZZ_CHECK(v[0] == 123.25 && v[1] == 123.25);
    return;
  }
  const double X[4] = {double(roi.x), double(x2), double(x2), double(roi.x)};
  const double Y[4] = {double(roi.y), double(roi.y), double(y2), double(y2)};
  Quad want;
  for (int k = 0; k < 4; ++k) {
    // The grouping matters: floating-point addition is not associative, so adding the offset
    // earlier could change the last bit and fail the bitwise comparison.
    want[k][0] = (X[k] * c[0][0] + Y[k] * c[0][1]) + c[0][2];
    want[k][1] = (X[k] * c[1][0] + Y[k] * c[1][1]) + c[1][2];
    VXA_FUZZ_CHECK(same_bits(q[k][0], want[k][0]) && same_bits(q[k][1], want[k][1]));
  }
  const int cls = ref_class(want);
  // Degenerate and non-convex results share one error status, yet the vertices must have been
  // written in both cases, as the loop above has checked. The class check below tells the two
  // apart.
  VXA_FUZZ_CHECK(st == (cls < 0 ? vxaStsCoeffErr : vxaStsNoErr));
  VXA_FUZZ_CHECK(VXF_ALL(ownpi_CheckQuad)[id](q) == cls);
}

// The row interval of a convex quadrangle on row y, from the edges that
// reach it.
bool row_interval(const Quad q, double y, double& lo, double& hi) {
  bool any = false;
  // An inverted interval, so that the first point found sets both ends.
  lo = INFINITY;
  hi = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    const double *a = q[i], *b = q[(i + 1) % 4];
    // Each vertex is the start of exactly one edge, so both ends of a horizontal edge on the row
    // are taken here.
    if (a[1] == y) {
      lo = std::fmin(lo, a[0]);
      hi = std::fmax(hi, a[0]);
      any = true;
    }
    // A strict sign change leaves out edges that only touch the row and keeps the divisor
    // non-zero. An edge from (0,0) to (10,5) meets row 2 at x = 0 + 2 * 10 / 5 = 4.
    if ((a[1] - y) * (b[1] - y) < 0) {
      const double x = a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
      lo = std::fmin(lo, x);
      hi = std::fmax(hi, x);
      any = true;
    }
  }
  return any;
}

void fuzz_clip_quad(FuzzedDataProvider& fdp, int id) {
  Quad q;
  for (auto& v : q) {
    v[0] = pick_coord(fdp);
    v[1] = pick_coord(fdp);
  }
  const VxaiPoint a{fdp.ConsumeIntegralInRange<int>(-10, 40),
                    fdp.ConsumeIntegralInRange<int>(-10, 40)};
  // Both corners are inclusive, and b may lie up to 2 before a, which gives an empty rectangle.
  VxaiPoint b{a.x + fdp.ConsumeIntegralInRange<int>(-2, 60),
              a.y + fdp.ConsumeIntegralInRange<int>(-2, 60)};
  const bool wide = fdp.ConsumeIntegralInRange<int>(0, 9) == 0;
  VxaiPoint a2 = a;
  if (wide) {  // columns reaching the int range's ends; rows stay few
    a2.x = INT32_MIN + fdp.ConsumeIntegralInRange<int>(0, 3);
    b.x = INT32_MAX - fdp.ConsumeIntegralInRange<int>(0, 3);
  }
  const int cls = ref_class(q);
  // Half of the runs pass the orientation that fits the class, which the coverage check below
  // needs; the others pass any int.
  const int orientation = fdp.ConsumeBool() ? (cls == 1) : fdp.ConsumeIntegral<int>();
  Vxa32s* rows = nullptr;
  int y0 = INT_MIN, y1 = INT_MIN;
  const int ret = VXF_ALL(ownpi_ClipQuad)[id](q, a2, b, orientation, &rows, &y0, &y1);
  VXA_FUZZ_CHECK(ret == 0 || ret == 1);
  // A return of 0 must leave the row pointer null, so there is nothing to free on this path.
  if (ret == 0) {
    VXA_FUZZ_CHECK(rows == nullptr);
    return;
  }
  VXA_FUZZ_CHECK(rows != nullptr && y0 >= a2.y && y1 <= b.y && y0 <= y1);
  // Row r holds its first column at 2r and its last at 2r + 1. The two are not compared with each
  // other here, only each with its own side of the rectangle.
  for (int64_t r = 0; r <= int64_t(y1) - y0; ++r)
    VXA_FUZZ_CHECK(rows[2 * r] >= a2.x && rows[2 * r + 1] <= b.x);
  // Coverage of a convex quadrangle of moderate slopes in the right sense:
  // exactly the centres inside, pixels within 1e-6 of a side left aside.
  bool checkable = !wide && cls >= 0 && (orientation != 0) == (cls == 1);
  double minY = INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 4 && checkable; ++i) {
    const double dx = q[(i + 1) % 4][0] - q[i][0], dy = q[(i + 1) % 4][1] - q[i][1];
    // On a flat edge a small rounding error in y grows into a large one in x, beyond the 1e-6
    // margin: dx = 50 over dy = 0.01 is refused, as 50 is not below 10. Exactly horizontal edges
    // are fine, since they add only their end points.
    checkable = std::fabs(q[i][0]) < 1e6 && std::fabs(q[i][1]) < 1e6 &&
                (dy == 0 || std::fabs(dx) < 1e3 * std::fabs(dy));
    minY = std::fmin(minY, q[i][1]);
    maxY = std::fmax(maxY, q[i][1]);
  }
  if (checkable) {
    const double amb = 1e-6;
    for (int y = a.y; y <= b.y; ++y) {
      // Rounding may put a row this close to the top or bottom vertex on either side, so it is not
      // judged.
      if (std::fabs(y - minY) < amb || std::fabs(y - maxY) < amb) continue;
      double lo = 0, hi = 0;
      const bool meets = y >= minY && y <= maxY && row_interval(q, y, lo, hi);
      for (int x = a.x; x <= b.x; ++x) {
        if (meets && (std::fabs(x - lo) < amb || std::fabs(x - hi) < amb)) continue;
        const bool want = meets && x >= lo && x <= hi;
        // The row tests come first and keep the index inside the returned rows; a row outside
        // y0..y1 counts as uncovered.
        const bool got =
            y >= y0 && y <= y1 && x >= rows[2 * (y - y0)] && x <= rows[2 * (y - y0) + 1];
        VXA_FUZZ_CHECK(want == got);
      }
    }
  }
  vxasFree(rows);
}

// Clipping and the span scan on any polygon of up to 8 vertices, in buffers
// of exactly the room the clipping states and rows of exactly the extent.
void fuzz_clip_scan(FuzzedDataProvider& fdp, int id) {
  const int n = fdp.ConsumeIntegralInRange<int>(1, 8);
  // Room for 16n + 1 vertices of two doubles: n = 8 gives 129 vertices, or 258 doubles.
  const size_t room = 2 * size_t(16 * n + 1);
  std::vector<double> poly(room), tmp(room);
  for (int i = 0; i < n; ++i) {
    poly[2 * i] = pick_coord(fdp);
    poly[2 * i + 1] = pick_coord(fdp);
  }
  const int x0 = fdp.ConsumeIntegralInRange<int>(-10, 40),
            y0 = fdp.ConsumeIntegralInRange<int>(-10, 40);
  const int x1 = x0 + fdp.ConsumeIntegralInRange<int>(-2, 60),
            y1 = y0 + fdp.ConsumeIntegralInRange<int>(-2, 60);
  int count = n;
  VXF_ALL(ownpi_ClipPolygon)[id](poly.data(), tmp.data(), &count, x0, y0, x1, y1);
  VXA_FUZZ_CHECK(count >= 0 && count <= 16 * n);
  if (count < 1) return;
  double lo = INFINITY, hi = -INFINITY;
  for (int i = 0; i < count; ++i) {
    // A NaN fails both comparisons, so these checks also demand that clipping leaves no NaN
    // vertex.
    VXA_FUZZ_CHECK(poly[2 * i] > x0 - 1.0 && poly[2 * i] < x1 + 1.0);
    VXA_FUZZ_CHECK(poly[2 * i + 1] > y0 - 1.0 && poly[2 * i + 1] < y1 + 1.0);
    lo = std::fmin(lo, poly[2 * i + 1]);
    hi = std::fmax(hi, poly[2 * i + 1]);
  }
  // Counts the whole rows from ceil(lo) to floor(hi): 2.3 to 5.0 gives 5 - 3 + 1 = 3, while 2.3 to
  // 2.8 gives 0 and there is nothing to scan.
  const int64_t nRows = int64_t(std::floor(hi)) - int64_t(std::ceil(lo)) + 1;
  if (nRows < 1) return;
  std::vector<Vxa32s> rows(2 * size_t(nRows));
  VXF_ALL(ownpi_FindPerimeter)[id](poly.data(), count, fdp.ConsumeIntegral<int>(), rows.data());
}

// Runs all five levels on copies of one image, so it takes no level index. The first level's
// result is the reference for the others.
void fuzz_smooth(FuzzedDataProvider& fdp) {
  static const int kChannels[6] = {1, 3, 4, 3, 4, 4};
  static const int kSize[5] = {1, 4, 2, 8, 2};
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 4),
            layout = fdp.ConsumeIntegralInRange<int>(0, 5);
  const bool planar = layout == 3 || layout == 5;
  // px is the bytes per pixel within one plane: kind 3 takes 24 in layout 1, but 8 in each of the
  // three planes of layout 3.
  const int planes = planar ? kChannels[layout] : 1,
            px = (planar ? 1 : kChannels[layout]) * kSize[kind];
  const VxaiPoint a{fdp.ConsumeIntegralInRange<int>(0, 12), fdp.ConsumeIntegralInRange<int>(0, 12)};
  const VxaiPoint b{a.x + fdp.ConsumeIntegralInRange<int>(0, 40),
                    a.y + fdp.ConsumeIntegralInRange<int>(0, 40)};
  const int W = b.x + 1 + fdp.ConsumeIntegralInRange<int>(0, 3),
            H = b.y + 1 + fdp.ConsumeIntegralInRange<int>(0, 3);
  const int step = W * px + fdp.ConsumeIntegralInRange<int>(0, 9);
  // The last row carries no padding, so the block ends at its last pixel: W = 5, px = 3, step = 17
  // and H = 4 give 17 * 3 + 15 = 66 bytes.
  const size_t bytes = size_t(step) * (H - 1) + size_t(W) * px;
  Quad q;
  for (auto& v : q) {
    v[0] = pick_coord(fdp, -10, 60);
    v[1] = pick_coord(fdp, -10, 60);
  }
  const int orientation = fdp.ConsumeIntegralInRange<int>(-1, 2);
  std::vector<uint8_t> init(bytes * planes);
  for (auto& v : init) v = fdp.ConsumeIntegral<uint8_t>();
  if (kind == 1 || kind == 3)  // ordinary float values
    for (size_t i = 0; i + kSize[kind] <= init.size(); i += kSize[kind]) {
      const double v = double(init[i] % 200);
      if (kind == 1) {
        const float f = float(v);
        std::memcpy(&init[i], &f, 4);
      } else {
        std::memcpy(&init[i], &v, 8);
      }
    }
  std::vector<uint8_t> first;
  for (int id = 0; id < 5; ++id) {
    std::vector<std::vector<uint8_t>> mem(planes);
    void* ptrs[4];
    for (int p = 0; p < planes; ++p) {
      mem[p].assign(init.begin() + p * bytes, init.begin() + (p + 1) * bytes);
      ptrs[p] = mem[p].data();
    }
    // The layout fits in the low three bits with the kind above it: kind 3 with layout 5 is 29.
    VXF_ALL(ownpi_SmoothBorder)
    [id](planar ? (void*)ptrs : ptrs[0], step, (kind << 3) | layout, q, a, b, orientation);
    std::vector<uint8_t> all;
    for (int p = 0; p < planes; ++p) {
      VXA_FUZZ_CHECK(ptrs[p] == mem[p].data());
      for (size_t i = 0; i < bytes; ++i) {
        const int y = int(i / step), x = int(i % step) / px;
        // The first test makes row padding count as outside, so it must stay unchanged too.
        const bool inRect = int(i % step) < W * px && x >= a.x && x <= b.x && y >= a.y && y <= b.y;
        if (!inRect) VXA_FUZZ_CHECK(mem[p][i] == init[p * bytes + i]);
      }
      all.insert(all.end(), mem[p].begin(), mem[p].end());
    }
    if (id == 0)
      first = all;
    else
      VXA_FUZZ_CHECK(all == first);
  }
}

}  // namespace

// The level is drawn before the test is chosen, even though smoothing ignores it. Changing the
// order of draws would change what a saved input exercises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int id = fdp.ConsumeIntegralInRange<int>(0, 4);
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      fuzz_quad_query(fdp, id);
      break;
    case 1:
      fuzz_clip_quad(fdp, id);
      break;
    case 2:
      fuzz_clip_scan(fdp, id);
      break;
    default:
      fuzz_smooth(fdp);
      break;
  }
  return 0;
}
