// Cubic and Catmull-Rom through the warp entries of every level: the 32f C1
// warp members and the level drivers for other types and layouts. Inside
// the covered area every destination pixel must be the row reference's
// value at the inverse map the driver works with (the level's own
// quadrangle and inverse functions); pixels well inside the quadrangle are
// written, pixels well outside it and outside dstRoi keep their value.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "support/levels.h"
#include "support/warpcubic_ref.h"
#include "vxakit/warp.h"
#include "vxakit/warp_geom.h"

namespace vxatest::warpcubic {
namespace {

using Drv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int, const double[2][3], int);
using Pub = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
using Rect = void (*)(const double[6], VxaiPoint, VxaiPoint, double[4][2]);
using Inv = void (*)(VxaiPoint, VxaiPoint, const double[4][2], double[6], int*, int);

const Drv kDrv[5] = {&qa_ownpi_WarpAffine, &qb_ownpi_WarpAffine, &qc_ownpi_WarpAffine, &qd_ownpi_WarpAffine,
                     &qe_ownpi_WarpAffine};
const Drv kDrv64[5] = {&qa_ownpi_WarpAffine_64f, &qb_ownpi_WarpAffine_64f, &qc_ownpi_WarpAffine_64f,
                       &qd_ownpi_WarpAffine_64f, &qe_ownpi_WarpAffine_64f};
const Pub kPub[5] = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R, &qd_vxaiWarpAffine_32f_C1R,
                     &qe_vxaiWarpAffine_32f_C1R};
const Rect kRect[5] = {&qa_ownpi_WarpAffineRect, &qb_ownpi_WarpAffineRect, &qc_ownpi_WarpAffineRect,
                       &qd_ownpi_WarpAffineRect, &qe_ownpi_WarpAffineRect};
const Inv kInv[5] = {&qa_ownpi_GetAffineTransform, &qb_ownpi_GetAffineTransform, &qc_ownpi_GetAffineTransform,
                     &qd_ownpi_GetAffineTransform, &qe_ownpi_GetAffineTransform};

// Signed distance of (x, y) inside the convex quadrangle (positive inside).
double inside_by(const double q[4][2], double x, double y) {
  double sign = 0, m = 1e300;
  for (int k = 0; k < 4; ++k) {
    const double* a = q[k];
    const double* b = q[(k + 1) % 4];
    const double ex = b[0] - a[0], ey = b[1] - a[1], len = std::hypot(ex, ey);
    const double d = (ex * (y - a[1]) - ey * (x - a[0])) / len;
    if (sign == 0) {
      const double cx = (q[0][0] + q[2][0]) / 2, cy = (q[0][1] + q[2][1]) / 2;
      sign = (ex * (cy - a[1]) - ey * (cx - a[0])) > 0 ? 1 : -1;
    }
    m = std::min(m, d * sign);
  }
  return m;
}

// The same call on a destination of 0x00 bytes and one of 0xFF bytes: a
// pixel was written when both hold the same value.
bool written(const Image& a, const Image& b, int x, int y) {
  for (int c = 0; c < nch(a.lay); ++c)
    if (std::memcmp(a.elem(x, y, c), b.elem(x, y, c), size_t(esize(a.ty))) != 0) return false;
  return true;
}

void fill_random(Image& im, std::mt19937& g) {
  im.fill([&](uint8_t* p, int, int, int) {
    switch (im.ty) {
      case Ty::u8: st<uint8_t>(p, uint8_t(g())); break;
      case Ty::u16: st<uint16_t>(p, uint16_t(g())); break;
      case Ty::f32: st<float>(p, float(int(g() % 2000) - 1000) / 8.0f); break;
      case Ty::f64: st<double>(p, double(int(g() % 2000) - 1000) / 8.0); break;
    }
  });
}

struct Case {
  Ty ty;
  Lay lay;
  bool pub;  // through the 32f C1 warp member instead of the driver
};

TEST(WarpCubicWarp, CoveredAreaMatchesTheRowReference) {
  const Case cases[] = {{Ty::f32, Lay::C1, true}, {Ty::u8, Lay::C1, false}, {Ty::u16, Lay::C3, false},
                        {Ty::f32, Lay::AC4, false}, {Ty::u8, Lay::P3, false}, {Ty::u16, Lay::P4, false},
                        {Ty::f32, Lay::C4, false}, {Ty::f64, Lay::C1, false}, {Ty::f64, Lay::P4, false},
                        {Ty::u8, Lay::C4, false}};
  const int sw = 23, sh = 19, dw = 31, dh = 27;
  const VxaiRect srcRoi = {2, 1, 19, 17}, dstRoi = {3, 2, 26, 24};
  const double a = 0.35, sc = 1.15;
  // Forward map: the source region's centre to the destination region's.
  const double f[2][3] = {{std::cos(a) * sc, -std::sin(a) * sc, 0}, {std::sin(a) * sc, std::cos(a) * sc, 0}};
  double fwd[2][3];
  std::memcpy(fwd, f, sizeof f);
  fwd[0][2] = 16.0 - (f[0][0] * 11.0 + f[0][1] * 9.0);
  fwd[1][2] = 14.0 - (f[1][0] * 11.0 + f[1][1] * 9.0);
  std::mt19937 g(41);
  for (const Case& k : cases)
    for (const int interp : {VXAI_INTERP_CUBIC, VXAI_INTERP_CATMULLROM}) {
      const Member* m = nullptr;
      for (const Member& e : members())
        if (e.ty == k.ty && e.lay == k.lay && e.fam == (interp == VXAI_INTERP_CUBIC ? Fam::C : Fam::CR)) m = &e;
      ASSERT_NE(m, nullptr);
      const int code = int(k.ty) << 3 | int(k.lay);
      Image s(k.ty, k.lay, sw, sh, 3, 1);
      fill_random(s, g);
      for (const Level& l : supported_levels()) {
        if (k.pub && !kPub[l.id]) continue;
        SCOPED_TRACE(testing::Message() << member_name(*m) << " " << l.prefix << (k.pub ? " (32f C1 member)" : ""));
        Image d(k.ty, k.lay, dw, dh, 5, 3, 0x00), d2(k.ty, k.lay, dw, dh, 5, 3, 0xFF);
        const Image before = d;
        VxaStatus st = vxaStsNoErr;
        for (Image* t : {&d, &d2}) {
          VxaStatus r;
          if (k.pub)
            r = kPub[l.id](static_cast<const Vxa32f*>(s.src()), {sw, sh}, s.step, srcRoi,
                           static_cast<Vxa32f*>(t->dst()), t->step, dstRoi, fwd, interp);
          else
            r = (k.ty == Ty::f64 ? kDrv64 : kDrv)[l.id](s.src(), {sw, sh}, s.step, srcRoi, t->dst(), t->step, dstRoi,
                                                        code, fwd, interp);
          if (r != vxaStsNoErr) st = r;
        }
        ASSERT_EQ(st, vxaStsNoErr);
        // The driver's inverse map, from the level's own quadrangle functions.
        const VxaiPoint p0 = {srcRoi.x, srcRoi.y}, p1 = {srcRoi.x + srcRoi.width - 1, srcRoi.y + srcRoi.height - 1};
        double quad[4][2], inv[6];
        int orient = 0;
        kRect[l.id](&fwd[0][0], p0, p1, quad);
        kInv[l.id](p0, p1, quad, inv, &orient, 0);
        // Spans as written; coverage checked well inside and well outside.
        std::vector<int> xr;
        for (int y = 0; y < dh; ++y) {
          int xb = 1, xe = 0;
          for (int x = 0; x < dw; ++x) {
            const bool w = written(d, d2, x, y);
            const bool inRoi = x >= dstRoi.x && y >= dstRoi.y && x < dstRoi.x + dstRoi.width && y < dstRoi.y + dstRoi.height;
            const double depth = inside_by(quad, x, y);
            if (!inRoi || depth < -0.5) ASSERT_FALSE(w) << "pixel " << x << "," << y << " outside was written";
            if (inRoi && depth > 0.5) ASSERT_TRUE(w) << "pixel " << x << "," << y;
            if (w) {
              if (xe < xb) xb = x;
              xe = x;
            }
          }
          xr.push_back(xb);
          xr.push_back(xe);
        }
        Image e = before;
        if (m->fam == Fam::CR) {
          switch (k.ty) {
            case Ty::u8: ref_cr<uint8_t>(l.id, s, e, 0, dh - 1, xr, inv); break;
            case Ty::u16: ref_cr<uint16_t>(l.id, s, e, 0, dh - 1, xr, inv); break;
            case Ty::f32: ref_cr<float>(l.id, s, e, 0, dh - 1, xr, inv); break;
            case Ty::f64: ref_cr<double>(l.id, s, e, 0, dh - 1, xr, inv); break;
          }
        } else if (k.ty == Ty::f64) {
          ref_cubic64(l.id, s, e, 0, dh - 1, xr, inv);
        } else {
          ref_cubic_span(l.id, s, e, 0, dh - 1, xr, inv);
        }
        ASSERT_TRUE(d.same_bytes(e));
      }
    }
}

// A source of three columns: cubic becomes linear (the cubic kernels need
// 4 x 4), Catmull-Rom runs with every point on the border path.
TEST(WarpCubicWarp, NarrowSources) {
  const int sw = 3, sh = 8;
  Image s(Ty::f32, Lay::C1, sw, sh, 0, 0);
  std::mt19937 g(8);
  fill_random(s, g);
  const double fwd[2][3] = {{1, 0, 0.25}, {0, 1, 0.5}};
  for (const Level& l : supported_levels()) {
    if (!kPub[l.id]) continue;
    SCOPED_TRACE(l.prefix);
    Image lin(Ty::f32, Lay::C1, 6, 10, 0, 0), cub = lin, cr = lin, untouched = lin;
    const auto run = [&](Image& d, int interp) {
      return kPub[l.id](static_cast<const Vxa32f*>(s.src()), {sw, sh}, s.step, {0, 0, sw, sh},
                        static_cast<Vxa32f*>(d.dst()), d.step, {0, 0, 6, 10}, fwd, interp);
    };
    ASSERT_EQ(run(lin, VXAI_INTERP_LINEAR), vxaStsNoErr);
    ASSERT_EQ(run(cub, VXAI_INTERP_CUBIC), vxaStsNoErr);
    ASSERT_EQ(run(cr, VXAI_INTERP_CATMULLROM), vxaStsNoErr);
    EXPECT_TRUE(cub.same_bytes(lin)) << "cubic on a 3-column source runs the linear rows";
    EXPECT_FALSE(cr.same_bytes(untouched)) << "Catmull-Rom writes its pixels";
    EXPECT_FALSE(cr.same_bytes(lin));
  }
}


// The warp runs on the calling thread: the library thread count changes
// nothing.
TEST(WarpCubicWarp, ThreadCountChangesNothing) {
  const int sw = 40, sh = 33;
  Image s(Ty::f32, Lay::C1, sw, sh, 0, 0);
  std::mt19937 g(12);
  fill_random(s, g);
  const double fwd[2][3] = {{0.9, 0.3, 2}, {-0.3, 0.9, 9}};
  int before = 1;
  ASSERT_EQ(vxaGetNumThreads(&before), vxaStsNoErr);
  for (const Level& l : supported_levels()) {
    if (!kPub[l.id]) continue;
    for (const int interp : {VXAI_INTERP_CUBIC, VXAI_INTERP_CATMULLROM}) {
      Image first(Ty::f32, Lay::C1, 48, 44, 0, 0);
      for (const int t : {1, 2, 3, before}) {
        ASSERT_EQ(vxaSetNumThreads(t), vxaStsNoErr);
        Image d(Ty::f32, Lay::C1, 48, 44, 0, 0);
        ASSERT_EQ(kPub[l.id](static_cast<const Vxa32f*>(s.src()), {sw, sh}, s.step, {0, 0, sw, sh},
                             static_cast<Vxa32f*>(d.dst()), d.step, {0, 0, 48, 44}, fwd, interp),
                  vxaStsNoErr);
        if (t == 1) first = d;
        EXPECT_TRUE(d.same_bytes(first)) << l.prefix << " threads " << t;
      }
    }
  }
  vxaSetNumThreads(before);
}


// A destination region so wide that its coordinate buffer (8 bytes a column)
// would pass 2^31 bytes: the cubic warp refuses it before any row runs, and
// nothing is written; Catmull-Rom needs no buffer and runs.
TEST(WarpCubicWarp, CoordinateBufferBeyondItsRange) {
  const int sw = 8, sh = 8;
  Image s(Ty::f32, Lay::C1, sw, sh, 0, 0);
  std::mt19937 g(13);
  fill_random(s, g);
  const double fwd[2][3] = {{1, 0, 0.5}, {0, 1, 0.5}};
  const VxaiRect wide = {0, 0, (1 << 28) + 1, 10};  // 8 x width > INT_MAX
  for (const Level& l : supported_levels()) {
    if (!kPub[l.id]) continue;
    SCOPED_TRACE(l.prefix);
    Image d(Ty::f32, Lay::C1, 12, 10, 0, 0);
    const Image before = d;
    EXPECT_EQ(kPub[l.id](static_cast<const Vxa32f*>(s.src()), {sw, sh}, s.step, {0, 0, sw, sh},
                         static_cast<Vxa32f*>(d.dst()), d.step, wide, fwd, VXAI_INTERP_CUBIC),
              vxaStsMemAllocErr);
    EXPECT_TRUE(d.same_bytes(before));
    EXPECT_EQ(kPub[l.id](static_cast<const Vxa32f*>(s.src()), {sw, sh}, s.step, {0, 0, sw, sh},
                         static_cast<Vxa32f*>(d.dst()), d.step, wide, fwd, VXAI_INTERP_CATMULLROM),
              vxaStsNoErr);
    EXPECT_FALSE(d.same_bytes(before));
  }
}

}  // namespace
}  // namespace vxatest::warpcubic
