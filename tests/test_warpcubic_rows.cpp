// Cubic and Catmull-Rom warp rows against the scalar reference, every member
// at every level this processor runs: random and structured images, maps
// reaching past every edge of the source, empty rows, odd byte addresses and
// steps, guard bytes around every destination plane.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "support/interp_rows_crl3_pages.h"
#include "support/levels.h"
#include "support/warpcubic_ref.h"

namespace vxatest::warpcubic {
namespace {

// Random element values over the type's range (floats over +-200).
inline void random_fill(Image& im, std::mt19937& g) {
  im.fill([&](uint8_t* p, int, int, int) {
    switch (im.ty) {
      case Ty::u8: st<uint8_t>(p, uint8_t(g() & 0xFF)); break;
      case Ty::u16: st<uint16_t>(p, uint16_t(g() & 0xFFFF)); break;
      case Ty::f32: st<float>(p, std::uniform_real_distribution<float>(-200.0f, 200.0f)(g)); break;
      case Ty::f64: st<double>(p, std::uniform_real_distribution<double>(-200.0, 200.0)(g)); break;
    }
  });
}

// Inverse map of a rotation by `angle` with `scale` source pixels per
// destination pixel, destination centre onto source centre plus a shift.
inline void rotation(double angle, double scale, int sw, int sh, int dw, int dh, double sx, double sy, double* c) {
  const double a = std::cos(angle) * scale, b = std::sin(angle) * scale;
  const double dcx = (dw - 1) / 2.0, dcy = (dh - 1) / 2.0;
  c[0] = a;
  c[1] = -b;
  c[3] = b;
  c[4] = a;
  c[2] = (sw - 1) / 2.0 + sx - (a * dcx - b * dcy);
  c[5] = (sh - 1) / 2.0 + sy - (b * dcx + a * dcy);
}

// Ranges that start in the first few columns and end in the last few (the
// first columns odd as often as even), one row empty.
inline std::vector<int> long_ranges(int yBegin, int yEnd, int dw, std::mt19937& g) {
  std::vector<int> xr;
  for (int y = yBegin; y <= yEnd; ++y) {
    const int xb = int(g() % 7u), xe = dw - 1 - int(g() % 5u);
    xr.push_back(xb);
    xr.push_back(y == yBegin + 2 ? xb - 1 : xe);
  }
  return xr;
}

inline std::vector<int> random_ranges(int yBegin, int yEnd, int dw, std::mt19937& g) {
  std::vector<int> xr;
  for (int y = yBegin; y <= yEnd; ++y) {
    const int xb = int(g() % unsigned(dw));
    int xe = xb - 2 + int(g() % unsigned(dw - xb + 2));
    if (y == yBegin + 1) xe = xb - 1;  // an empty row early on
    xr.push_back(xb);
    xr.push_back(xe);
  }
  return xr;
}

// The kernel's destination: row yBegin of every plane.
struct DstArg {
  void* planes[4];
  void* ptr;
  DstArg(Image& d, int yBegin) {
    for (int k = 0; k < nplanes(d.lay); ++k) planes[k] = d.planes[size_t(k)].at(yBegin);
    ptr = planar(d.lay) ? static_cast<void*>(planes) : planes[0];
  }
};

void expect_ref(const Member& m, int lv, const Image& s, Image& e, int yBegin, int yEnd, const std::vector<int>& xr,
                const double* c) {
  if (m.fam == Fam::CR) {
    switch (m.ty) {
      case Ty::u8: ref_cr<uint8_t>(lv, s, e, yBegin, yEnd, xr, c); break;
      case Ty::u16: ref_cr<uint16_t>(lv, s, e, yBegin, yEnd, xr, c); break;
      case Ty::f32: ref_cr<float>(lv, s, e, yBegin, yEnd, xr, c); break;
      case Ty::f64: ref_cr<double>(lv, s, e, yBegin, yEnd, xr, c); break;
    }
  } else if (m.ty == Ty::f64) {
    ref_cubic64(lv, s, e, yBegin, yEnd, xr, c);
  } else {
    ref_cubic_span(lv, s, e, yBegin, yEnd, xr, c);
  }
}

// First differing element, for the failure message.
std::string first_diff(const Image& a, const Image& b) {
  for (size_t k = 0; k < a.planes.size(); ++k)
    for (size_t i = 0; i < a.planes[k].bytes.size(); ++i)
      if (a.planes[k].bytes[i] != b.planes[k].bytes[i]) {
        const ptrdiff_t rel = ptrdiff_t(i) - ptrdiff_t(a.planes[k].origin);
        return "plane " + std::to_string(k) + " byte " + std::to_string(rel) + " (row " +
               std::to_string(rel >= 0 ? rel / a.step : -1) + ", byte in row " +
               std::to_string(rel >= 0 ? rel % a.step : rel) + ")";
      }
  return "none";
}

struct Geometry {
  const char* what;
  int sw, sh, dw, dh;
  double angle, scale, shiftX, shiftY;
  int srcOffset, dstOffset, extraStep;
  bool crOnly;      // sources below 4 x 4: Catmull-Rom only
  bool nanCoeff;    // c2 = NaN
  bool longRows = false;  // ranges over nearly the whole width
};

const Geometry kGeometries[] = {
    {"rotation past every edge", 13, 11, 17, 15, 0.41, 1.12, 0.3, -0.2, 0, 0, 0, false, false},
    {"odd addresses and steps", 12, 9, 15, 12, -0.77, 0.93, -0.4, 0.6, 1, 3, 5, false, false},
    {"identity", 9, 8, 9, 8, 0.0, 1.0, 0.0, 0.0, 0, 0, 0, false, false},
    {"mirror, 4 x 4 source", 4, 4, 9, 9, 3.14159265358979, 0.61, 0.0, 0.0, 2, 1, 3, false, false},
    {"enlargement far outside", 6, 7, 23, 21, 1.2, 0.45, 0.2, 0.1, 0, 0, 8, false, false},
    {"two columns", 2, 6, 8, 9, 0.3, 0.5, 0.0, 0.0, 1, 0, 1, true, false},
    {"three rows", 7, 3, 11, 7, -0.2, 0.8, 0.0, 0.0, 0, 2, 0, true, false},
    {"NaN coefficient", 8, 8, 6, 6, 0.5, 1.0, 0.0, 0.0, 0, 0, 0, false, true},
    // a destination row walks down some 1450 source rows: taken in tiles of
    // columns, every row's point carried from one tile to the next
    {"long slanted rows", 40, 1500, 1550, 10, 1.55, 0.95, 0.3, 0.2, 1, 2, 3, false, false, true},
};

TEST(WarpCubicRows, MatchReferenceAtEveryLevel) {
  const std::vector<Level> levels = supported_levels();
  std::mt19937 g(2024);
  for (const Geometry& geo : kGeometries) {
    SCOPED_TRACE(geo.what);
    double c[6];
    rotation(geo.angle, geo.scale, geo.sw, geo.sh, geo.dw, geo.dh, geo.shiftX, geo.shiftY, c);
    if (geo.nanCoeff) c[2] = std::numeric_limits<double>::quiet_NaN();
    if (geo.angle == 0.0 && geo.scale == 1.0) c[0] = 1, c[1] = 0, c[2] = 0, c[3] = 0, c[4] = 1, c[5] = 0;
    const int yBegin = 1, yEnd = geo.dh - 2;
    const std::vector<int> xr =
        geo.longRows ? long_ranges(yBegin, yEnd, geo.dw, g) : random_ranges(yBegin, yEnd, geo.dw, g);
    for (const Member& m : members()) {
      if (geo.crOnly && m.fam == Fam::C) continue;
      SCOPED_TRACE(member_name(m));
      Image s(m.ty, m.lay, geo.sw, geo.sh, geo.extraStep, geo.srcOffset);
      random_fill(s, g);
      Image d0(m.ty, m.lay, geo.dw, geo.dh, geo.extraStep * 2 + 1, geo.dstOffset);
      random_fill(d0, g);
      std::vector<float> buf(size_t(2 * geo.dw) + 1, -7.0f);
      for (const Level& l : levels) {
        if (!m.fn[l.id]) continue;
        SCOPED_TRACE(l.prefix);
        Image e = d0, d = d0;
        expect_ref(m, l.id, s, e, yBegin, yEnd, xr, c);
        DstArg da(d, yBegin);
        m.fn[l.id](s.src(), da.ptr, s.step, d.step, yBegin, yEnd, xr.data(), c, geo.sw - 1, geo.sh - 1, buf.data());
        canon_nan(d);
        canon_nan(e);
        ASSERT_TRUE(d.same_bytes(e)) << "first difference at " << first_diff(d, e);
        ASSERT_EQ(buf[size_t(2 * geo.dw)], -7.0f) << "coordinate buffer overrun";
      }
    }
  }
}

// yEnd < yBegin: neither the destination nor the buffer is touched.
TEST(WarpCubicRows, NoRowsWriteNothing) {
  const double c[6] = {1, 0, 0, 0, 1, 0};
  const std::vector<int> xr = {0, 5, 0, 5};
  for (const Member& m : members()) {
    Image s(m.ty, m.lay, 6, 6, 0, 0, 0x11);
    Image d(m.ty, m.lay, 6, 6, 0, 0);
    const Image d0 = d;
    std::vector<float> buf(12, -7.0f);
    for (const Level& l : supported_levels()) {
      if (!m.fn[l.id]) continue;
      DstArg da(d, 3);
      m.fn[l.id](s.src(), da.ptr, s.step, d.step, 3, 2, xr.data(), c, 5, 5, buf.data());
      EXPECT_TRUE(d.same_bytes(d0)) << member_name(m) << " " << l.prefix;
      for (float f : buf) ASSERT_EQ(f, -7.0f) << member_name(m) << " " << l.prefix;
    }
  }
}

// Sources flush against inaccessible pages on either side, with points on
// and past every edge: no level reads outside the source image, and the
// pixels equal those from an ordinary copy of the image.
TEST(WarpCubicRows, SourcesBetweenGuardPages) {
  const int sw = 7, sh = 6, dw = 13, dh = 12;
  double c[6];
  rotation(0.6, 0.75, sw, sh, dw, dh, 0.0, 0.0, c);
  std::mt19937 g(7);
  std::vector<int> xr;
  for (int y = 0; y < dh; ++y) xr.push_back(0), xr.push_back(dw - 1);
  for (const Member& m : members()) {
    Image s(m.ty, m.lay, sw, sh, 0, 0);
    random_fill(s, g);
    for (const bool flushEnd : {true, false}) {
      std::vector<std::unique_ptr<rows::PageBlock>> blocks;
      const void* planes[4];
      for (int k = 0; k < nplanes(m.lay); ++k) {
        const size_t bytes = size_t(s.step) * sh;
        blocks.push_back(std::make_unique<rows::PageBlock>(bytes, flushEnd));
        ASSERT_TRUE(blocks.back()->ok());
        std::memcpy(blocks.back()->data(), s.planes[size_t(k)].at(0), bytes);
        planes[k] = blocks.back()->data();
      }
      const void* src = planar(m.lay) ? static_cast<const void*>(planes) : planes[0];
      for (const Level& l : supported_levels()) {
        if (!m.fn[l.id]) continue;
        SCOPED_TRACE(member_name(m) + " " + l.prefix);
        Image d(m.ty, m.lay, dw, dh, 0, 0), e(m.ty, m.lay, dw, dh, 0, 0);
        std::vector<float> buf(size_t(2 * dw));
        DstArg da(d, 0), ea(e, 0);
        m.fn[l.id](src, da.ptr, s.step, d.step, 0, dh - 1, xr.data(), c, sw - 1, sh - 1, buf.data());
        m.fn[l.id](s.src(), ea.ptr, s.step, e.step, 0, dh - 1, xr.data(), c, sw - 1, sh - 1, buf.data());
        ASSERT_TRUE(d.same_bytes(e));
      }
    }
  }
}

}  // namespace
}  // namespace vxatest::warpcubic
