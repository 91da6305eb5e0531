// Affine warp level drivers (forward, 64f forward, backward, quadrangle) and
// the level entries of vxaiWarpAffine_32f_C1R, every type, layout and level:
// small sources and destinations in heap blocks of exactly their extent at
// any byte address, regions that reach past the image, maps that rotate,
// mirror, shear, collapse, stretch one axis up to 1e17 or carry NaN and
// infinities, quadrangles of all kinds, every interpolation value with and
// without the smooth flag, bad codes and null pointers. The status must
// follow the check order; on an error nothing may be written; on success
// nothing outside the destination region may change, and (without
// smoothing, nearest and linear) the pixels written must be those whose
// centres lie inside the quadrangle (up to the clipping's rounding) and hold
// the scalar reference's values. Sources and plane arrays must not change.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "fuzz_support.h"
#include "support/warp_ref.h"

using namespace vxafuzz;
namespace wr = vxatest::warp;

namespace {

struct FImg {
  int kind, lay, w, h, pb, step;
  int np;
  std::vector<uint8_t*> alloc, base;
  size_t bytes;
  void* ptrs[4] = {};
  FImg(int kind_, int lay_, int w_, int h_, int extra, int lead) : kind(kind_), lay(lay_), w(w_), h(h_) {
    np = wr::kPlanes[lay] ? wr::kPlanes[lay] : 1;
    pb = wr::kElem[kind] * (wr::kPlanes[lay] ? 1 : wr::kStride[lay]);
    step = w * pb + extra;
    bytes = size_t(h - 1) * size_t(step) + size_t(w) * size_t(pb);
    for (int p = 0; p < np; ++p) {
      alloc.push_back(static_cast<uint8_t*>(std::malloc(bytes + size_t(lead))));
      base.push_back(alloc.back() + lead);
      ptrs[p] = base.back();
    }
  }
  ~FImg() {
    for (auto* a : alloc) std::free(a);
  }
  FImg(const FImg&) = delete;
  void* arg() { return wr::kPlanes[lay] ? static_cast<void*>(ptrs) : ptrs[0]; }
  uint8_t* el(int p, int x, int y, int ch) { return base[size_t(p)] + int64_t(y) * step + x * pb + ch * wr::kElem[kind]; }
  const uint8_t* el(int p, int x, int y, int ch) const {
    return base[size_t(p)] + int64_t(y) * step + x * pb + ch * wr::kElem[kind];
  }
  void fill(uint32_t seed) {
    uint32_t s = seed * 2654435761u + 1;
    for (auto* b : base)
      for (size_t i = 0; i < bytes; ++i) {
        s = s * 1664525u + 1013904223u;
        b[i] = uint8_t(s >> 24);
      }
    if (kind == 1 || kind == 3)  // finite values: keep the exponent small
      for (int p = 0; p < np; ++p)
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w * pb / wr::kElem[kind]; ++x) {
            uint8_t* e = base[size_t(p)] + int64_t(y) * step + x * wr::kElem[kind];
            if (kind == 1) {
              float v = float(int(e[0]) - 128) / 3.0f;
              std::memcpy(e, &v, 4);
            } else {
              double v = double(int(e[0]) - 128) / 7.0;
              std::memcpy(e, &v, 8);
            }
          }
  }
  std::vector<uint8_t> snap() const {
    std::vector<uint8_t> out;
    for (auto* b : base) out.insert(out.end(), b, b + bytes);
    return out;
  }
};

bool coeffs_pass(const double* c) {
  for (int k = 0; k < 6; ++k)
    if (!std::isfinite(c[k])) return false;
  const double p = std::fabs(c[0] * c[4]);
  if (p > 1e-200) return !(std::fabs((c[0] * c[4] - c[1] * c[3]) / (c[0] * c[4])) <= 1e-10);
  return !(std::fabs(c[1] * c[3]) <= 1e-10);
}

double pick_coeff(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 12)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return fdp.ConsumeBool() ? HUGE_VAL : -HUGE_VAL;
    case 2: return 0.0;
    case 3: return fdp.ConsumeFloatingPoint<double>();
    case 4: return double(fdp.ConsumeIntegralInRange<int>(-3, 3));
    default: return fdp.ConsumeFloatingPointInRange<double>(-2.0, 2.0);
  }
}

// In long double: the vertices of a finite map may lie near the double range.
double margin(const double q[4][2], int orientation, double x, double y) {
  long double m = 1e300L;
  for (int k = 0; k < 4; ++k) {
    const long double ex = (long double)q[(k + 1) % 4][0] - q[k][0], ey = (long double)q[(k + 1) % 4][1] - q[k][1];
    const long double cr = (ex * (y - (long double)q[k][1]) - ey * (x - (long double)q[k][0])) / std::sqrt(ex * ex + ey * ey);
    m = std::min(m, orientation ? cr : -cr);
  }
  return double(m);
}

using Drv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int, const double[2][3], int);
using QDrv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, const double[4][2], void*, int, VxaiRect,
                           const double[4][2], int, int);
using Pub = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
const Drv kFwd[5] = {&qa_ownpi_WarpAffine, &qb_ownpi_WarpAffine, &qc_ownpi_WarpAffine, &qd_ownpi_WarpAffine,
                     &qe_ownpi_WarpAffine};
const Drv kFwd64[5] = {&qa_ownpi_WarpAffine_64f, &qb_ownpi_WarpAffine_64f, &qc_ownpi_WarpAffine_64f,
                       &qd_ownpi_WarpAffine_64f, &qe_ownpi_WarpAffine_64f};
const Drv kBack[5] = {&qa_ownpi_WarpAffineBack, &qb_ownpi_WarpAffineBack, &qc_ownpi_WarpAffineBack,
                      &qd_ownpi_WarpAffineBack, &qe_ownpi_WarpAffineBack};
const QDrv kQuad[5] = {&qa_ownpi_WarpAffineQ, &qb_ownpi_WarpAffineQ, &qc_ownpi_WarpAffineQ, &qd_ownpi_WarpAffineQ,
                       &qe_ownpi_WarpAffineQ};
const Pub kPub[5] = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R, &qd_vxaiWarpAffine_32f_C1R,
                     &qe_vxaiWarpAffine_32f_C1R};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int lv = force_level(fdp);
  int which = fdp.ConsumeIntegralInRange<int>(0, 4);  // 0 fwd, 1 fwd64, 2 back, 3 quad, 4 public entry
  if (which == 4 && lv == 1) which = 0;
  const bool back = which == 2;
  int kind = fdp.ConsumeIntegralInRange<int>(0, 3), lay = fdp.ConsumeIntegralInRange<int>(0, 5);
  if (which == 4) kind = 1, lay = 0;
  int code = kind * 8 + lay;
  const bool badCode = which != 4 && fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  // A bad code is outside the table (a valid code of another layout would
  // describe other images than the ones passed).
  if (badCode) {
    code = fdp.ConsumeBool() ? kind * 8 + 6 + fdp.ConsumeIntegralInRange<int>(0, 1)
                             : fdp.ConsumeIntegralInRange<int>(-40, 60);
    if (code >= 0 && code < 32 && (code & 7) <= 5) code = 32 + (code & 7);
  }
  const int W = fdp.ConsumeIntegralInRange<int>(1, 12), H = fdp.ConsumeIntegralInRange<int>(1, 12);
  const int dw = fdp.ConsumeIntegralInRange<int>(1, 14), dh = fdp.ConsumeIntegralInRange<int>(1, 12);
  VxaiSize srcSize = {W, H};
  if (fdp.ConsumeIntegralInRange<int>(0, 20) == 0) srcSize.width = fdp.ConsumeIntegralInRange<int>(-2, 0);
  VxaiRect srcRoi = {fdp.ConsumeIntegralInRange<int>(-1, W), fdp.ConsumeIntegralInRange<int>(-1, H),
                     fdp.ConsumeIntegralInRange<int>(0, W + 2), fdp.ConsumeIntegralInRange<int>(0, H + 2)};
  VxaiRect dstRoi;
  dstRoi.x = fdp.ConsumeIntegralInRange<int>(0, dw - 1);
  dstRoi.y = fdp.ConsumeIntegralInRange<int>(0, dh - 1);
  dstRoi.width = fdp.ConsumeIntegralInRange<int>(1, dw - dstRoi.x);
  dstRoi.height = fdp.ConsumeIntegralInRange<int>(1, dh - dstRoi.y);
  if (fdp.ConsumeIntegralInRange<int>(0, 20) == 0) dstRoi.x = -1;
  if (fdp.ConsumeIntegralInRange<int>(0, 20) == 0) dstRoi.height = 0;
  static const int kInterps[] = {1, 2, 4, 6, 0, 3, 5, 16, 1 | VXAI_SMOOTH_EDGE, 2 | VXAI_SMOOTH_EDGE,
                                 4 | VXAI_SMOOTH_EDGE, 6 | VXAI_SMOOTH_EDGE, 2 | 0x40000000, 1, 2, 2};
  const int interpolation = kInterps[fdp.ConsumeIntegralInRange<int>(0, 15)];
  // The map: a rotation and zoom onto the destination, or arbitrary values.
  double c[6];
  if (fdp.ConsumeIntegralInRange<int>(0, 3) == 0) {
    for (double& v : c) v = pick_coeff(fdp);
  } else {
    const double a = fdp.ConsumeFloatingPointInRange<double>(0, 6.3), s = fdp.ConsumeFloatingPointInRange<double>(0.3, 2);
    const double sgn = fdp.ConsumeBool() ? 1 : -1;
    c[0] = std::cos(a) * s * sgn;
    c[1] = -std::sin(a) * s;
    c[3] = std::sin(a) * s * sgn;
    c[4] = std::cos(a) * s;
    c[2] = dw / 2.0 - (c[0] * W / 2.0 + c[1] * H / 2.0) + fdp.ConsumeFloatingPointInRange<double>(-4, 4);
    c[5] = dh / 2.0 - (c[3] * W / 2.0 + c[4] * H / 2.0) + fdp.ConsumeFloatingPointInRange<double>(-4, 4);
  }
  double coeffs[2][3] = {{c[0], c[1], c[2]}, {c[3], c[4], c[5]}};
  // Quadrangles: the source region's corners and their image, then maybe disturbed.
  double sq[4][2], dq[4][2];
  {
    const double x0 = srcRoi.x, y0 = srcRoi.y, x1 = srcRoi.x + srcRoi.width - 1, y1 = srcRoi.y + srcRoi.height - 1;
    const double cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1};
    const double grow = fdp.ConsumeBool() ? 0.0 : fdp.ConsumeFloatingPointInRange<double>(-1.5, 1.5);
    for (int k = 0; k < 4; ++k) {
      sq[k][0] = cx[k] + (k == 1 || k == 2 ? grow : -grow);
      sq[k][1] = cy[k] + (k >= 2 ? grow : -grow);
      dq[k][0] = (sq[k][0] * c[0] + sq[k][1] * c[1]) + c[2];
      dq[k][1] = (sq[k][0] * c[3] + sq[k][1] * c[4]) + c[5];
    }
    if (fdp.ConsumeIntegralInRange<int>(0, 3) == 0) dq[3][fdp.ConsumeIntegralInRange<int>(0, 1)] += pick_coeff(fdp);
    if (fdp.ConsumeIntegralInRange<int>(0, 7) == 0) sq[fdp.ConsumeIntegralInRange<int>(0, 3)][0] = pick_coeff(fdp);
  }
  const int lead = fdp.ConsumeIntegralInRange<int>(0, 7);
  FImg src(kind, lay, W, H, fdp.ConsumeIntegralInRange<int>(0, 9), lead);
  FImg d(kind, lay, dw, dh, fdp.ConsumeIntegralInRange<int>(0, 9), (lead * 5) % 8);
  FImg e(kind, lay, dw, dh, d.step - dw * d.pb, (lead * 5) % 8);
  src.fill(fdp.ConsumeIntegral<uint32_t>());
  const uint32_t seed = fdp.ConsumeIntegral<uint32_t>();
  d.fill(seed);
  // Now and then a long thin map: one column of the map scaled by 1e8 ..
  // 1e17 and the map moved so that a point of the source region lands near
  // the destination region (for the backward warp, whose map runs the other
  // way, a destination point onto a source point). Such quadrangles reach far
  // beyond the destination and are clipped at that scale, so the points the
  // spans admit can lie well outside the source. Decided last, so that the
  // inputs made before keep their meaning.
  if (which != 3 && fdp.ConsumeIntegralInRange<int>(0, 15) == 9) {
    const int axis = fdp.ConsumeIntegralInRange<int>(0, 1);
    const double k = std::pow(10.0, fdp.ConsumeIntegralInRange<int>(8, 17));
    c[axis] *= k;
    c[3 + axis] *= k;
    const double ax = fdp.ConsumeFloatingPointInRange<double>(0, W - 1), ay = fdp.ConsumeFloatingPointInRange<double>(0, H - 1);
    const double bx = fdp.ConsumeFloatingPointInRange<double>(0, dw), by = fdp.ConsumeFloatingPointInRange<double>(0, dh);
    const double fx = back ? bx : ax, fy = back ? by : ay, tx = back ? ax : bx, ty = back ? ay : by;
    c[2] = tx - (c[0] * fx + c[1] * fy);
    c[5] = ty - (c[3] * fx + c[4] * fy);
    for (int j = 0; j < 6; ++j) coeffs[j / 3][j % 3] = c[j];
  }
  // every byte of e differs from d's: a pixel is written exactly when the two
  // runs leave it equal
  for (int p = 0; p < d.np; ++p)
    for (size_t i = 0; i < d.bytes; ++i) e.base[size_t(p)][i] = uint8_t(d.base[size_t(p)][i] ^ 0x5A);
  // Null pointers now and then (a null plane pointer of a planar image too).
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 24);
  const void* sArg = src.arg();
  void* dArg = d.arg();
  void* eArg = e.arg();
  const double(*cArg)[3] = coeffs;
  const double(*sqArg)[2] = sq;
  const double(*dqArg)[2] = dq;
  void* savedPlane = nullptr;
  if (nulls == 0) sArg = nullptr;
  if (nulls == 1) dArg = eArg = nullptr;
  if (nulls == 2) cArg = nullptr, sqArg = nullptr;
  if (nulls == 3) dqArg = nullptr;
  const bool planar = wr::kPlanes[lay] != 0 && code == kind * 8 + lay;
  if (nulls == 4 && planar) {
    savedPlane = src.ptrs[1];
    src.ptrs[1] = nullptr;
  }
  void* srcPtrs[4], *dPtrs[4];
  std::memcpy(srcPtrs, src.ptrs, sizeof srcPtrs);
  std::memcpy(dPtrs, d.ptrs, sizeof dPtrs);

  // The status the check order gives up to the geometric steps (-1: later).
  const bool quad = which == 3;
  int k = interpolation & 0x7FFFFFFF;
  int want = -1;
  const bool nullPtr = !sArg || !dArg || (quad ? (!sqArg || !dqArg) : !cArg);
  const bool codeOk = code >= 0 && (code >> 3) <= 3 && (code & 7) <= 5 && (which != 1 || (code >> 3) == 3);
  if (nullPtr) want = vxaStsNullPtrErr;
  else if (srcSize.width < 1 || srcSize.height < 1 || srcRoi.x < 0 || srcRoi.y < 0 || srcRoi.width < 1 ||
           srcRoi.height < 1 || dstRoi.x < 0 || dstRoi.y < 0 || dstRoi.width < 1 || dstRoi.height < 1)
    want = vxaStsSizeErr;
  else if (!(k == 1 || k == 2 || k == 4 || (k == 6 && !quad && !back))) want = vxaStsInterpolationErr;
  else if (!codeOk) want = vxaStsBadArgErr;
  else if (savedPlane) want = vxaStsNullPtrErr;
  else if (!quad && !coeffs_pass(c)) want = vxaStsCoeffErr;
  if (srcSize.width == 1 || srcSize.height == 1) k = 1;
  else if (k == 4 && (srcSize.width < 4 || srcSize.height < 4)) k = 2;
  const bool roiOut = srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height;
  if (want == -1 && !quad && roiOut) want = vxaStsWrongIntersectROI;
  int cw = 0, ch = 0;
  if (!roiOut && srcSize.width > 0) {
    cw = std::min(srcRoi.width, srcSize.width - srcRoi.x);
    ch = std::min(srcRoi.height, srcSize.height - srcRoi.y);
  }
  if (want == -1 && which != 2 && which != 3 && (cw <= 1 || ch <= 1)) want = vxaStsRectErr;

  const std::vector<uint8_t> srcBefore = src.snap(), dBefore = d.snap(), eBefore = e.snap();
  VxaStatus st, st2 = 0;
  auto call = [&](void* dst) -> VxaStatus {
    switch (which) {
      case 0: return kFwd[lv](sArg, srcSize, src.step, srcRoi, dst, d.step, dstRoi, code, cArg, interpolation);
      case 1: return kFwd64[lv](sArg, srcSize, src.step, srcRoi, dst, d.step, dstRoi, code, cArg, interpolation);
      case 2: return kBack[lv](sArg, srcSize, src.step, srcRoi, dst, d.step, dstRoi, code, cArg, interpolation);
      case 3: return kQuad[lv](sArg, srcSize, src.step, srcRoi, sqArg, dst, d.step, dstRoi, dqArg, code, interpolation);
      default:
        return kPub[lv](static_cast<const float*>(sArg), srcSize, src.step, srcRoi, static_cast<float*>(dst), d.step,
                        dstRoi, cArg, interpolation);
    }
  };
  st = call(dArg);
  VXA_FUZZ_CHECK(src.snap() == srcBefore);
  VXA_FUZZ_CHECK(std::memcmp(srcPtrs, src.ptrs, sizeof srcPtrs) == 0 && std::memcmp(dPtrs, d.ptrs, sizeof dPtrs) == 0);
  if (want != -1) {
    if (st != want) std::fprintf(stderr, "status %d, expected %d\n", st, want);
    VXA_FUZZ_CHECK(st == want);
  } else if (quad) {
    VXA_FUZZ_CHECK(st == 0 || st == 28 || st == -58 || st == 29 || st == 30 || st == -22 || st == -9);
    if (roiOut) VXA_FUZZ_CHECK(st == 29 || st == -58);
  } else {
    VXA_FUZZ_CHECK(st == 0 || st == vxaStsCoeffErr || st == 30 || st == -22 || st == -9);
    if (st == -22) VXA_FUZZ_CHECK(k == 4 || k == 6);
  }
  if (st != 0 && st != 28) {
    VXA_FUZZ_CHECK(d.snap() == dBefore);
    return 0;
  }
  // Nothing outside the destination region changes; without smoothing the
  // alpha of AC4 pixels does not change either.
  const bool smooth = (interpolation & VXAI_SMOOTH_EDGE) && !back;
  const std::vector<uint8_t> now = d.snap();
  for (int p = 0; p < d.np; ++p)
    for (int y = 0; y < dh; ++y)
      for (int x = 0; x < dw; ++x) {
        const bool in = x >= dstRoi.x && x < dstRoi.x + dstRoi.width && y >= dstRoi.y && y < dstRoi.y + dstRoi.height;
        const size_t o = size_t(p) * d.bytes + size_t(y) * size_t(d.step) + size_t(x) * size_t(d.pb);
        const int nb = in ? (lay == 2 && !smooth ? wr::kElem[kind] * 3 : d.pb) : 0;
        VXA_FUZZ_CHECK(std::memcmp(now.data() + o + nb, dBefore.data() + o + nb, size_t(d.pb - nb)) == 0);
      }
  if (smooth || quad || (k != 1 && k != 2)) return 0;
  // The pixels written (equal after a second run over another fill) against
  // the coverage rule, and their values against the reference.
  st2 = call(eArg);
  VXA_FUZZ_CHECK(st2 == st);
  const int x0 = srcRoi.x, y0 = srcRoi.y, x1 = x0 + cw - 1, y1 = y0 + ch - 1;
  double f[6], inv[6];
  if (back) {
    const double r = 1.0 / (c[0] * c[4] - c[1] * c[3]);
    const double g[6] = {c[4] * r, (0 - c[1]) * r, (c[1] * c[5] - c[4] * c[2]) * r,
                         (0 - c[3]) * r, c[0] * r, (c[3] * c[2] - c[0] * c[5]) * r};
    std::memcpy(f, g, sizeof f);
  } else {
    std::memcpy(f, c, sizeof f);
  }
  double q[4][2];
  const double cx[4] = {double(x0), double(x1), double(x1), double(x0)}, cy[4] = {double(y0), double(y0), double(y1), double(y1)};
  for (int v = 0; v < 4; ++v) {
    q[v][0] = (cx[v] * f[0] + cy[v] * f[1]) + f[2];
    q[v][1] = (cx[v] * f[3] + cy[v] * f[4]) + f[5];
  }
  int orientation;
  if (back) {
    const double t = (q[3][0] - q[2][0]) * (q[0][1] - q[3][1]) - (q[0][0] - q[3][0]) * (q[3][1] - q[2][1]);
    orientation = t > 0;
    if (!std::isfinite(t)) return 0;
    std::memcpy(inv, c, sizeof inv);
  } else {
    const double ax = q[1][0] - q[0][0], bx = q[2][0] - q[1][0], ay = q[1][1] - q[0][1], by = q[2][1] - q[1][1];
    // A determinant beyond the double range leaves no usable inverse: the
    // warp stays inside its region (checked above) but its values are moot.
    if (!std::isfinite(ax * by - bx * ay)) return 0;
    const double r = 1 / (ax * by - bx * ay), sW = double(x1 - x0) * r, sH = double(y1 - y0) * r;
    orientation = r > 0;
    inv[0] = by * sW;
    inv[1] = (0 - bx) * sW;
    inv[2] = (x0 - inv[0] * q[0][0]) - inv[1] * q[0][1];
    inv[3] = (0 - ay) * sH;
    inv[4] = ax * sH;
    inv[5] = (y0 - inv[3] * q[0][0]) - inv[4] * q[0][1];
  }
  // The clipping places each crossing from the edge's previous vertex (a
  // quotient added to that vertex's coordinate), so its rounding scales with
  // the quadrangle's largest coordinate M: up to about 5.5 DBL_EPSILON * M
  // per pass, 22 over the four passes. A pixel centre that close to an edge
  // may fall either way.
  double big = 0;
  for (int v = 0; v < 4; ++v) big = std::max(big, std::max(std::fabs(q[v][0]), std::fabs(q[v][1])));
  const double tol = 1e-7 + 24 * std::numeric_limits<double>::epsilon() * big;
  std::vector<int32_t> spans;
  int yFirst = -1, yLast = -1;
  for (int y = 0; y < dh; ++y) {
    int lo = dw, hi = -1;
    for (int x = 0; x < dw; ++x) {
      const bool w = std::memcmp(d.el(0, x, y, 0), e.el(0, x, y, 0), size_t(wr::kElem[kind])) == 0;
      const bool in = x >= dstRoi.x && x < dstRoi.x + dstRoi.width && y >= dstRoi.y && y < dstRoi.y + dstRoi.height;
      const double m = in ? margin(q, orientation, x, y) : -1;
      if (m > tol) VXA_FUZZ_CHECK(w);
      if (m < -tol) VXA_FUZZ_CHECK(!w);
      if (w) lo = std::min(lo, x), hi = std::max(hi, x);
    }
    for (int x = lo; x <= hi; ++x)
      VXA_FUZZ_CHECK(std::memcmp(d.el(0, x, y, 0), e.el(0, x, y, 0), size_t(wr::kElem[kind])) == 0);
    if (hi >= lo) {
      if (yFirst < 0) yFirst = y;
      yLast = y;
    }
    spans.push_back(lo);
    spans.push_back(hi);
  }
  if (yFirst < 0) return 0;
  const double top = std::min(std::min(q[0][1], q[1][1]), std::min(q[2][1], q[3][1]));
  const int yLow = std::max(dstRoi.y, int(std::ceil(std::max(top, -1e9) - 1e-9)));
  const std::vector<uint8_t> got = d.snap();
  bool match = false;
  for (int yb = std::min(yLow, yFirst); yb <= yFirst && !match; ++yb) {
    FImg r(kind, lay, dw, dh, d.step - dw * d.pb, 0);
    for (int p = 0; p < d.np; ++p) std::memcpy(r.base[size_t(p)], dBefore.data() + size_t(p) * d.bytes, d.bytes);
    wr::ref_rows(lv, k == 2, src, r, yb, yLast, spans.data() + 2 * yb, inv, srcSize.width - 1, srcSize.height - 1);
    match = r.snap() == got;
  }
  VXA_FUZZ_CHECK(match);
  return 0;
}
