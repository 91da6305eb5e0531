// Every row kernel at every level that exports it against the scalar
// reference, bit for bit, on random images and points: inside, on and just
// beyond the region bounds, in and beyond the smooth-edge band, integer and
// NaN coordinates, regions at the image's first column and row, one pixel
// wide or the whole image, the warp's widened bounds for the cubic kernels
// that serve it. Sources end (or start) at an inaccessible page, so a tap
// outside the image faults; rows and destinations sit at odd byte offsets
// and steps; guard bytes around the destination must stay, and skipped
// pixels keep their values. Each result also lies within a small tolerance
// of the exact interpolated (or blended) value computed in double.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "support/interp_rows_lc_case.h"

namespace {

using namespace vxatest::rows;

template <class F>
F pick(std::mt19937& g, double lo, double hi) {
  return F(std::uniform_real_distribution<double>(lo, hi)(g));
}

// A coordinate for one axis of a region [a, b] in an image 0..last.
template <class F>
F coord(std::mt19937& g, const Kernel& k, int a, int b, int last, bool warp) {
  const F inf = std::numeric_limits<F>::infinity();
  if (k.fam == Fam::LinPlain) {
    // The plain kernels' domain: (-1, last + 1) for floats, [0, last + 1) for 8u.
    const double lo = k.ty == Ty::u8 ? 0.0 : -0.999;
    switch (g() % 6) {
      case 0: return F(int(g() % unsigned(last + 1)));
      case 1: return F(last);
      case 2: return std::nextafter(F(last + 1), F(0));
      default: return pick<F>(g, lo, last + 0.999);
    }
  }
  switch (g() % 14) {
    case 0: return F(a);
    case 1: return F(b);
    case 2: return std::nextafter(F(a), -inf);
    case 3: return std::nextafter(F(b), inf);
    case 4: return F(a - 1);
    case 5: return F(b + 1);
    case 6: return std::nextafter(F(a - 1), -inf);
    case 7: return F(int(g() % unsigned(last + 1)));
    case 8: return g() % 2 ? inf : -inf;
    case 9: return warp ? F(-1) : pick<F>(g, a - 1.5, b + 1.5);
    case 10: return warp ? pick<F>(g, -1.0, last + 1.0) : F(a) + F(0.5);
    default: return pick<F>(g, std::max(a - 1.5, -1.0), b + 1.5);
  }
}

template <class T>
void run_kernel(const Kernel& k, std::mt19937& g) {
  using F = Map<T>;
  const bool cub = cubic(k.fam);
  const int minSide = cub ? 4 : 2;
  // The cubic kernels the affine warp calls take its widened bounds.
  const bool warpable = k.fam == Fam::CubGenC || k.fam == Fam::CubGenP ||
                        (k.fam == Fam::CubClip && (k.ty == Ty::u8 || k.ty == Ty::u16));
  for (int trial = 0; trial < 24; ++trial) {
    const int w = minSide + int(g() % 7), h = minSide + int(g() % 7);
    const int genStride = 1 + int(g() % 4);
    const int genN = k.fam == Fam::CubGenP ? 1 + int(g() % 4) : 1 + int(g() % unsigned(genStride));
    Case<T> cs(k, w, h, int(g() % 8), trial % 2 == 0, genStride, genN);
    cs.fill_random(g);
    const int xLast = w - 1, yLast = h - 1;
    Roi r{0, 0, xLast, yLast};
    bool warp = false;
    switch (trial % 6) {
      case 0: break;
      case 1: r = {0, 0, 0, 0}; break;
      case 2: r = {int(g() % unsigned(w)), 0, 0, yLast}; r.xmax = r.xmin; r.xmin = 0; break;
      case 3: {
        const int x0 = int(g() % unsigned(w)), y0 = int(g() % unsigned(h));
        r = {x0, y0, x0 + int(g() % unsigned(w - x0)), y0 + int(g() % unsigned(h - y0))};
        break;
      }
      case 4: {
        const int x0 = int(g() % unsigned(w)), y0 = int(g() % unsigned(h));
        r = {x0, y0, x0, y0};
        break;
      }
      default:
        if (warpable) {
          r = {-1, -1, xLast + 1, yLast + 1};
          warp = true;
        } else {
          r = {0, int(g() % unsigned(h)), xLast, 0};
          r.ymax = r.ymin;
          r.ymin = 0;
        }
    }
    const int width = 1 + int(g() % 40);
    cs.make_dst(width, int(g() % 8), g);
    for (int i = 0; i < width; ++i) {
      cs.xm[size_t(i)] = coord<F>(g, k, std::max(r.xmin, 0), std::min(r.xmax, xLast), xLast, warp);
      cs.ym[size_t(i)] = coord<F>(g, k, std::max(r.ymin, 0), std::min(r.ymax, yLast), yLast, warp);
      if (g() % 23 == 0) (g() % 2 ? cs.xm : cs.ym)[size_t(i)] = std::numeric_limits<F>::quiet_NaN();
    }
    const std::vector<std::vector<uint8_t>> before = cs.dstBufs;
    cs.expect(r, xLast, yLast);
    for_members(k, [&](int lv) {
      cs.dstBufs = before;
      cs.call(lv, r, xLast, yLast);
      ASSERT_TRUE(cs.matches()) << "trial " << trial << " size " << w << "x" << h << " roi " << r.xmin << ","
                                << r.ymin << "," << r.xmax << "," << r.ymax;
    });
    // Tolerance against the exact value.
    cs.dstBufs = cs.expBufs;
    View<T> old = cs.dst;
    std::vector<std::vector<uint8_t>> oldBufs = before;
    for (size_t p = 0; p < old.planes.size(); ++p) old.planes[p] = oldBufs[p].data() + (cs.dst.planes[p] - cs.dstBufs[p].data());
    double mag = 1.0;
    for (int c = 0; c < cs.n; ++c)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mag = std::max(mag, std::fabs(double(cs.src.get(c, x, y))));
    for (int i = 0; i < width; ++i) {
      const double x = double(cs.xm[size_t(i)]), y = double(cs.ym[size_t(i)]);
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      // The 8u cubic table covers the image and 1/1024 pixel beyond it.
      const double m = 1.0 / 1024;
      if (k.ty == Ty::u8 && k.fam == Fam::CubClip && (x < -m || y < -m || x > xLast + m || y > yLast + m)) continue;
      for (int c = 0; c < cs.n; ++c) {
        double want = ideal<T>(k, cs.src, old, c, i, x, y, r, xLast, yLast);
        if (std::isnan(want)) continue;
        double tol;
        if constexpr (std::is_floating_point_v<T>) {
          const double o = std::fabs(double(old.get(c, i, 0)));
          tol = (std::is_same_v<T, float> ? 2e-5 : 1e-12) * (std::max(mag, o) + 1.0) * 64.0;
        } else {
          // The plain 16u kernels store extrapolated values modulo 2^16.
          if (k.fam == Fam::LinPlain && (want < 0.0 || want > 65535.0)) continue;
          want = std::clamp(want, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
          // The 8u fixed point truncates twice (after each stage).
          const bool fixed = k.ty == Ty::u8 && !smooth(k.fam) && !cub;
          tol = (fixed ? 1.5 : 1.0) + 1e-6 * mag;
        }
        ASSERT_NEAR(double(cs.out(c, i)), want, tol) << k.name << " trial " << trial << " point " << x << ","
                                                      << y << " channel " << c;
      }
    }
  }
}

TEST(InterpRowsLcRandom, EveryKernelMatchesReference) {
  std::mt19937 g(20261226);
  for (const Kernel& k : kernels()) {
    SCOPED_TRACE(k.name);
    switch (k.ty) {
      case Ty::u8: run_kernel<Vxa8u>(k, g); break;
      case Ty::u16: run_kernel<Vxa16u>(k, g); break;
      case Ty::s16: run_kernel<Vxa16s>(k, g); break;
      case Ty::f32: run_kernel<Vxa32f>(k, g); break;
      case Ty::f64: run_kernel<Vxa64f>(k, g); break;
    }
    if (testing::Test::HasFatalFailure()) return;
  }
}

// Width 0 or below reads neither maps nor source and writes nothing.
TEST(InterpRowsLcRandom, NoWidthTouchesNothing) {
  for (const Kernel& k : kernels()) {
    for_members(k, [&](int lv) {
      for (int w : {0, -1, -1000}) {
        const AnyFn f = k.fn[size_t(lv)];
        // Null everywhere: any access would fault.
        if (k.fam == Fam::LinPlain)
          reinterpret_cast<void (*)(const void*, int, void*, const void*, const void*, int, int, int)>(f)(
              nullptr, 0, nullptr, nullptr, nullptr, w, 3, 3);
        else if (k.fam == Fam::CubGenC)
          reinterpret_cast<void (*)(const void*, int, void*, const void*, const void*, int, int, int, int, int,
                                    int, int, int, int)>(f)(nullptr, 0, nullptr, nullptr, nullptr, w, 0, 0, 3, 3, 3,
                                                            3, 1, 1);
        else if (k.fam == Fam::CubGenP)
          reinterpret_cast<void (*)(const void*, int, void*, const void*, const void*, int, int, int, int, int,
                                    int, int, int)>(f)(nullptr, 0, nullptr, nullptr, nullptr, w, 0, 0, 3, 3, 3, 3, 1);
        else
          reinterpret_cast<void (*)(const void*, int, void*, const void*, const void*, int, int, int, int, int,
                                    int, int)>(f)(nullptr, 0, nullptr, nullptr, nullptr, w, 0, 0, 3, 3, 3, 3);
      }
    });
  }
}

}  // namespace
