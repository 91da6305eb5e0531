// Warp row kernels (nearest neighbour and linear) of every type, layout and
// level against the scalar reference, on random maps, odd addresses, empty
// rows, and sources between inaccessible pages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "support/interp_rows_crl3_pages.h"
#include "support/warp_images.h"

namespace {

using namespace vxatest::warp;

struct Map {
  double c[6];
};

// Column ranges of a dw x dh destination: the columns whose source point
// lies inside [0, W-1] x [0, H-1] (with a margin), randomly narrowed, some
// rows emptied.
std::vector<int32_t> spans(const Map& m, int dw, int y0, int y1, int W, int H, std::mt19937& g) {
  std::vector<int32_t> r;
  const double eps = 1e-7;
  for (int y = y0; y <= y1; ++y) {
    int lo = dw, hi = -1;
    for (int x = 0; x < dw; ++x) {
      const double sx = m.c[0] * x + m.c[1] * y + m.c[2], sy = m.c[3] * x + m.c[4] * y + m.c[5];
      if (sx >= eps && sx <= W - 1 - eps && sy >= eps && sy <= H - 1 - eps) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    // the exact ends of the identity-like maps too
    for (int x = 0; x < dw; ++x) {
      const double sx = m.c[0] * x + m.c[1] * y + m.c[2], sy = m.c[3] * x + m.c[4] * y + m.c[5];
      if (sx >= 0 && sx <= W - 1 && sy >= 0 && sy <= H - 1 && m.c[1] == 0 && m.c[3] == 0) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
    }
    const int k = int(g() % 8);
    if (k == 0 && hi >= lo) {
      const int a = lo + int(g() % uint32_t(hi - lo + 1)), b = lo + int(g() % uint32_t(hi - lo + 1));
      lo = std::min(a, b);
      hi = std::max(a, b);
    } else if (k == 1) {
      hi = lo - 1 - int(g() % 3);
    }
    r.push_back(lo);
    r.push_back(hi);
  }
  return r;
}

Map random_map(int kindOfMap, int dw, int dh, int W, int H, std::mt19937& g) {
  std::uniform_real_distribution<double> u(0, 1);
  switch (kindOfMap) {
    case 0: return {{1, 0, 0, 0, 1, 0}};
    case 1: return {{1, 0, 0.5, 0, 1, 0.5}};
    case 2: return {{0.5, 0, 0.25, 0, 1, 0.5}};
    case 3: return {{-1, 0, double(W - 1), 0, 1, 0}};
    default: {
      const double a = u(g) * 6.283185307179586, s = 0.4 + u(g) * 1.2;
      const double ca = std::cos(a) * s, sa = std::sin(a) * s;
      // centre of the destination onto the centre of the source
      const double cx = (dw - 1) / 2.0, cy = (dh - 1) / 2.0;
      return {{ca, -sa, (W - 1) / 2.0 - ca * cx + sa * cy, sa, ca, (H - 1) / 2.0 - sa * cx - ca * cy}};
    }
  }
}

void run_case(int lvl, int interp, int kind, int lay, int mapKind, int offset, int extra, std::mt19937& g) {
  const int W = 2 + int(g() % 30), H = 2 + int(g() % 25);
  const int dw = 1 + int(g() % 40), dh = 1 + int(g() % 30);
  Img src(kind, lay, W, H, extra, offset);
  src.randomize(g);
  Img got(kind, lay, dw, dh, extra + 3, (offset * 3) % 8), want(kind, lay, dw, dh, extra + 3, (offset * 3) % 8);
  got.randomize(g);
  // want starts with the same contents
  for (size_t p = 0; p < got.planes.size(); ++p)
    std::memcpy(want.planes[p]->row(0), got.planes[p]->row(0), size_t(got.step()) * size_t(dh));
  const Map m = random_map(mapKind, dw, dh, W, H, g);
  const int y0 = int(g() % uint32_t(dh)), y1 = y0 + int(g() % uint32_t(dh - y0));
  const std::vector<int32_t> r = spans(m, dw, y0, y1, W, H, g);
  ref_rows(lvl, interp, src, want, y0, y1, r.data(), m.c, W - 1, H - 1);
  const ownpi_WarpRowKernel k = (interp ? lin_members() : nn_members())[size_t(kind * 6 + lay)][size_t(lvl)];
  void* dargs[4];
  void* darg;
  if (kPlanes[lay]) {
    for (int p = 0; p < kPlanes[lay]; ++p) dargs[p] = got.planes[size_t(p)]->row(y0);
    darg = dargs;
  } else {
    darg = got.planes[0]->row(y0);
  }
  const std::vector<const void*> planesBefore(src.ptrs, src.ptrs + 4);
  k(src.arg(), darg, src.step(), got.step(), y0, y1, r.data(), m.c, W - 1, H - 1, nullptr);
  for (size_t p = 0; p < got.planes.size(); ++p)
    ASSERT_EQ(got.planes[p]->snapshot(), want.planes[p]->snapshot())
        << vxatest::all_levels()[size_t(lvl)].prefix << " " << (interp ? "L" : "NN") << " " << kKindName[kind] << " "
        << kLayName[lay] << " map " << mapKind << " W " << W << " H " << H << " dw " << dw << " plane " << p;
  EXPECT_EQ(std::vector<const void*>(src.ptrs, src.ptrs + 4), planesBefore);
}

TEST(WarpRows, MatchReferenceEveryTypeLayoutLevel) {
  std::mt19937 g(2024);
  for (int lvl = 0; lvl < 5; ++lvl) {
    bool have = false;
    for (const auto& l : vxatest::supported_levels()) have |= l.id == lvl;
    if (!have) continue;
    for (int interp = 0; interp < 2; ++interp)
      for (int kind = 0; kind < 4; ++kind)
        for (int lay = 0; lay < 6; ++lay)
          for (int mk = 0; mk < 8; ++mk) {
            const int offset = mk % 4 == 3 ? 1 : (mk % 4 == 2 ? 3 : 0);
            run_case(lvl, interp, kind, lay, mk < 4 ? mk : 4, offset, mk % 3, g);
            if (HasFatalFailure()) return;
          }
  }
}

// A tall, narrow source under a map near a quarter turn: one destination
// row of 1600 pixels walks some 1500 source rows, so the kernels take their
// rows in tiles of columns (several tiles a row, and two bands of rows where
// `rows` exceeds the band) and carry every row's source point from one tile
// to the next. Each pixel must still be the one the row-by-row reference
// gives it, at every level, with spans starting anywhere (not on a group
// boundary) and empty rows between.
void run_tiled_case(int lvl, int interp, int kind, int lay, int rows, std::mt19937& g) {
  const int W = int(0.93 * rows) + 40, H = 1530, dw = 1600, dh = rows + 2;
  Img src(kind, lay, W, H, 1, 1);
  src.randomize(g);
  Img got(kind, lay, dw, dh, 3, 3), want(kind, lay, dw, dh, 3, 3);
  got.randomize(g);
  for (size_t p = 0; p < got.planes.size(); ++p)
    std::memcpy(want.planes[p]->row(0), got.planes[p]->row(0), size_t(got.step()) * size_t(dh));
  // destination x runs down the source rows (with a slight tilt), y across
  // the columns
  const double a = 1.5707963267948966 - 0.02, s = 0.93;
  const double ca = std::cos(a) * s, sa = std::sin(a) * s;
  const Map m = {{ca, -sa, 0.93 * rows + 7.5, sa, ca, 12.25}};
  const int y0 = 1, y1 = rows;
  std::vector<int32_t> r = spans(m, dw, y0, y1, W, H, g);
  ref_rows(lvl, interp, src, want, y0, y1, r.data(), m.c, W - 1, H - 1);
  const ownpi_WarpRowKernel k = (interp ? lin_members() : nn_members())[size_t(kind * 6 + lay)][size_t(lvl)];
  void* dargs[4];
  void* darg;
  if (kPlanes[lay]) {
    for (int p = 0; p < kPlanes[lay]; ++p) dargs[p] = got.planes[size_t(p)]->row(y0);
    darg = dargs;
  } else {
    darg = got.planes[0]->row(y0);
  }
  k(src.arg(), darg, src.step(), got.step(), y0, y1, r.data(), m.c, W - 1, H - 1, nullptr);
  for (size_t p = 0; p < got.planes.size(); ++p)
    ASSERT_EQ(got.planes[p]->snapshot(), want.planes[p]->snapshot())
        << vxatest::all_levels()[size_t(lvl)].prefix << " " << (interp ? "L" : "NN") << " " << kKindName[kind] << " "
        << kLayName[lay] << " rows " << rows << " plane " << p;
}

TEST(WarpRows, LongSlantedRowsMatchTheReference) {
  std::mt19937 g(77);
  for (const auto& l : vxatest::supported_levels())
    for (int interp = 0; interp < 2; ++interp)
      for (int kind = 0; kind < 4; ++kind)
        for (int lay = 0; lay < 6; ++lay) {
          run_tiled_case(l.id, interp, kind, lay, lay == 0 ? 260 : 9, g);
          if (HasFatalFailure()) return;
        }
}

// Worked values: level differences near halves.
TEST(WarpRows, Examples) {
  for (const auto& l : vxatest::supported_levels()) {
    SCOPED_TRACE(l.prefix);
    // 8u linear C1 at (0.1, 0): columns 0 and 255 -> 25 (fixed point) or 26.
    {
      uint8_t src[2][2] = {{0, 255}, {0, 255}};
      uint8_t dst = 7;
      const int32_t r[2] = {0, 0};
      const double c[6] = {1, 0, 0.1, 0, 1, 0};
      lin_members()[0][size_t(l.id)](src, &dst, 2, 1, 0, 0, r, c, 1, 1, nullptr);
      EXPECT_EQ(dst, l.id >= 3 ? 26 : 25);
    }
    // fixed-point worked example (C3 runs fixed point at every level): 28.
    {
      uint8_t src[2][6] = {{10, 0, 0, 20, 0, 0}, {30, 0, 0, 40, 0, 0}};
      uint8_t dst[3] = {1, 1, 1};
      const int32_t r[2] = {0, 0};
      const double c[6] = {1, 0, 0.25, 0, 1, 0.75};
      lin_members()[1][size_t(l.id)](src, dst, 6, 3, 0, 0, r, c, 1, 1, nullptr);
      EXPECT_EQ(dst[0], 28);
    }
    // nearest with x scaled by 0.5 over columns 0..3.
    {
      const int32_t r[2] = {0, 3};
      const double c[6] = {0.5, 0, 0, 0, 1, 0};
      uint32_t s32[4] = {10, 11, 12, 13}, d32[4] = {};
      nn_members()[6][size_t(l.id)](s32, d32, 16, 16, 0, 0, r, c, 3, 0, nullptr);
      EXPECT_EQ(std::vector<uint32_t>(d32, d32 + 4), (std::vector<uint32_t>{10, 11, 11, 12}));
      double s64[4] = {10, 11, 12, 13}, d64[4] = {};
      nn_members()[18][size_t(l.id)](s64, d64, 32, 32, 0, 0, r, c, 3, 0, nullptr);
      if (l.id == 0)
        EXPECT_EQ(std::vector<double>(d64, d64 + 4), (std::vector<double>{10, 11, 11, 12}));
      else
        EXPECT_EQ(std::vector<double>(d64, d64 + 4), (std::vector<double>{10, 10, 11, 12}));
    }
    // 64f linear at (0.25, 0): 12.5; a NaN in a zero-weight pixel still gives NaN.
    {
      double src[2][2] = {{10, 20}, {1, NAN}};
      double dst = 0;
      const int32_t r[2] = {0, 0};
      const double c[6] = {1, 0, 0.25, 0, 1, 0};
      lin_members()[18][size_t(l.id)](src, &dst, 16, 8, 0, 0, r, c, 1, 1, nullptr);
      EXPECT_TRUE(std::isnan(dst));
      src[1][1] = 5;
      lin_members()[18][size_t(l.id)](src, &dst, 16, 8, 0, 0, r, c, 1, 1, nullptr);
      EXPECT_EQ(dst, 12.5);
    }
    // yEnd < yBegin writes nothing.
    {
      float s[4] = {1, 2, 3, 4}, d[4] = {9, 9, 9, 9};
      const int32_t r[2] = {0, 1};
      const double c[6] = {1, 0, 0, 0, 1, 0};
      lin_members()[6][size_t(l.id)](s, d, 8, 8, 1, 0, r, c, 1, 1, nullptr);
      nn_members()[6][size_t(l.id)](s, d, 8, 8, 1, 0, r, c, 1, 1, nullptr);
      EXPECT_EQ(std::vector<float>(d, d + 4), (std::vector<float>{9, 9, 9, 9}));
    }
  }
}

// 8u C1 linear takes its points a group at a time at the SSE4.1 and AVX
// levels and leaves the last one to three pixels of a row to the next
// group's points: rows of every length around the step, at several first
// columns and odd destination addresses, with points on the last column and
// row, halfway between rows, in (-1, 0), and at the ends of the band where
// the fixed-point weights leave 16 bits.
// Nearest neighbour of a point half a pixel beyond the last column or row
// (the spans admit such points within their tolerance): it rounds to one
// past the last pixel, which must be neither read nor taken; the last pixel
// is. The element after the image holds a sentinel.
TEST(WarpRows, NearestHalfBeyondTheLastPixelTakesTheLastPixel) {
  for (const auto& l : vxatest::supported_levels()) {
    SCOPED_TRACE(l.prefix);
    const int32_t r[2] = {0, 0};
    const double cx[6] = {1, 0, 3.5, 0, 1, 0};  // x = 3.5 in a 4 x 1 image
    const double cy[6] = {1, 0, 0, 0, 1, 3.5};  // y = 3.5 in a 1 x 4 image
    {
      uint32_t s[5] = {10, 11, 12, 13, 99}, d = 0;
      nn_members()[6][size_t(l.id)](s, &d, 16, 4, 0, 0, r, cx, 3, 0, nullptr);
      EXPECT_EQ(d, 13u);
      d = 0;
      nn_members()[6][size_t(l.id)](s, &d, 4, 4, 0, 0, r, cy, 0, 3, nullptr);
      EXPECT_EQ(d, 13u);
    }
    {
      double s[5] = {10, 11, 12, 13, 99}, d = 0;
      nn_members()[18][size_t(l.id)](s, &d, 32, 8, 0, 0, r, cx, 3, 0, nullptr);
      EXPECT_EQ(d, 13.0);
      d = 0;
      nn_members()[18][size_t(l.id)](s, &d, 8, 8, 0, 0, r, cy, 0, 3, nullptr);
      EXPECT_EQ(d, 13.0);
    }
  }
}

TEST(WarpRows, Linear8uC1RowLengthsAroundTheGroup) {
  const int W = 40, H = 30, xMax = W - 1, yMax = H - 1;
  const double a = 0.5 * std::cos(0.52), b = 0.5 * std::sin(0.52);
  const Map maps[] = {
      {{1, 0, -0.5, 0, 1, 0.25}},                       // first column in (-1, 0)
      {{-1, 0, double(xMax), 0, 0, double(yMax)}},      // x = 0 exactly on (xMax, yMax)
      {{-1, 0, double(xMax), 0, 0.5, 0.5}},             // rows k + 0.5 from the last column
      {{a, -b, 19.5 - 18 * a, b, a, 14.5 - 18 * b}},    // rotated and scaled
      {{0.75, 0.1, -0.9, -0.05, 0.9, 2.0}},             // sheared
      {{1, 0, -1 + 1e-6, 0, 1, 0.5}},                   // x = 0 just inside -1: weight -16384
      {{-1, 0, xMax + 1 - 1e-6, 0, 1, 0.5}},            // x = 0 just below xMax + 1: weight 32768
  };
  std::mt19937 g(36);
  for (const auto& l : vxatest::supported_levels())
    for (int mi = 0; mi < int(std::size(maps)); ++mi)
      for (int len : {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 33})
        for (int xb : {0, 1, 2, 3, 5})
          for (int offset : {1, 3}) {
            Img src(0, 0, W, H, 3, offset);
            src.randomize(g);
            const int dw = 40, dh = 3;
            Img got(0, 0, dw, dh, 5, offset), want(0, 0, dw, dh, 5, offset);
            got.randomize(g);
            std::memcpy(want.planes[0]->row(0), got.planes[0]->row(0), size_t(got.step()) * dh);
            std::vector<int32_t> r;
            for (int y = 0; y < dh; ++y) {
              r.push_back(xb);
              r.push_back(xb + len - 1);
            }
            ref_rows(l.id, 1, src, want, 0, dh - 1, r.data(), maps[mi].c, xMax, yMax);
            lin_members()[0][size_t(l.id)](src.arg(), got.planes[0]->row(0), src.step(), got.step(), 0, dh - 1,
                                           r.data(), maps[mi].c, xMax, yMax, nullptr);
            ASSERT_EQ(got.planes[0]->snapshot(), want.planes[0]->snapshot())
                << l.prefix << " map " << mi << " len " << len << " xb " << xb << " offset " << offset;
          }
}

// A source image in a block flush against an inaccessible page after it
// (end) or before it (start), rows packed without padding.
struct PageImg {
  int kind, lay, w, h, pb, step;
  vxatest::rows::PageBlock blk;
  PageImg(int kind_, int lay_, int w_, int h_, bool end)
      : kind(kind_), lay(lay_), w(w_), h(h_), pb(kElem[kind_] * kStride[lay_]), step(w_ * pb),
        blk(size_t(step) * size_t(h_), end) {}
  uint8_t* el(int, int x, int y, int ch) { return blk.data() + y * step + x * pb + ch * kElem[kind]; }
  const uint8_t* el(int, int x, int y, int ch) const { return blk.data() + y * step + x * pb + ch * kElem[kind]; }
  void randomize(std::mt19937& g) {
    for (int i = 0; i < step * h / kElem[kind]; ++i) {
      uint8_t* e = blk.data() + i * kElem[kind];
      const int v = int(g() % 2001) - 1000;
      switch (kind) {
        case 0: *e = uint8_t(g()); break;
        case 1: wr<float>(e, float(v) / 8.0f); break;
        case 2: wr<uint16_t>(e, uint16_t(g())); break;
        default: wr<double>(e, double(v) / 16.0);
      }
    }
  }
};

// With extreme maps the clipping's rounding lets the spans admit points
// pixels outside the source. Such a point keeps the nearest cell (the last
// from the last column or row on, the first below column or row 0) and is
// extrapolated from it; nothing outside the image is read. Rows of every
// length around the four-pixel groups of the one-channel forms, one-channel
// and three-channel layouts, sources against a page after and before them.
TEST(WarpRows, LinearPointsOutsideTheSourceKeepTheNearestCell) {
  const int W = 6, H = 5;
  const double xMax = W - 1, yMax = H - 1;
  const Map maps[] = {
      {{0.5, 0, 0.25, 0, 0, yMax + 1.5}},          // one row past the last
      {{0.125, 0, xMax + 1.25, 0, 0, yMax - 0.5}},  // one column and more past the last, on the last cell's rows
      {{0.75, 0, xMax + 3.5, 0.5, 0, yMax + 2.25}}, // far past both
      {{0.5, 0, -2.75, 0, 0, 0.5}},                 // from two columns before the first into the image
      {{-0.25, 0, -1.5, 0.125, 0, -2.25}},          // before the first column and row
      {{0.5, 0, 0.25, 0, 0, -1.5}},                 // one row before the first
  };
  std::mt19937 g(4711);
  for (const auto& l : vxatest::supported_levels())
    for (int kind = 0; kind < 4; ++kind)
      for (int lay : {0, 1})
        for (bool end : {true, false}) {
          PageImg src(kind, lay, W, H, end);
          ASSERT_TRUE(src.blk.ok());
          src.randomize(g);
          for (int mi = 0; mi < int(std::size(maps)); ++mi)
            for (int len : {1, 3, 4, 5, 8, 9})
              for (int xb : {0, 2}) {
                // destinations flush against a page after them too
                const int dw = 12;
                PageImg got(kind, lay, dw, 1, true), want(kind, lay, dw, 1, true);
                ASSERT_TRUE(got.blk.ok() && want.blk.ok());
                got.randomize(g);
                const size_t bytes = size_t(got.step);
                std::memcpy(want.blk.data(), got.blk.data(), bytes);
                const int32_t r[2] = {xb, xb + len - 1};
                ref_rows(l.id, 1, src, want, 0, 0, r, maps[mi].c, W - 1, H - 1);
                lin_members()[size_t(kind * 6 + lay)][size_t(l.id)](src.blk.data(), got.blk.data(), src.step,
                                                                    got.step, 0, 0, r, maps[mi].c, W - 1, H - 1,
                                                                    nullptr);
                ASSERT_EQ(std::vector<uint8_t>(got.blk.data(), got.blk.data() + bytes),
                          std::vector<uint8_t>(want.blk.data(), want.blk.data() + bytes))
                    << l.prefix << " " << kKindName[kind] << " " << kLayName[lay] << " map " << mi << " len " << len
                    << " xb " << xb << (end ? " page after" : " page before");
              }
        }
}

// Sources flush against inaccessible pages: the identity map over the whole
// image reads its last column and row and nothing beyond.
TEST(WarpRows, ReadsStayInsideTheSource) {
  using vxatest::rows::PageBlock;
  for (const auto& l : vxatest::supported_levels())
    for (int interp = 0; interp < 2; ++interp)
      for (int kind = 0; kind < 4; ++kind)
        for (int lay : {0, 1, 4}) {
          const int W = 9, H = 5, pb = kElem[kind] * kStride[lay], step = W * pb;
          for (bool end : {true, false}) {
            PageBlock blk(size_t(step) * H, end);
            ASSERT_TRUE(blk.ok());
            std::vector<uint8_t> dst(size_t(step) * H, 0);
            std::vector<int32_t> r;
            for (int y = 0; y < H; ++y) {
              r.push_back(0);
              r.push_back(W - 1);
            }
            const double c[6] = {1, 0, 0, 0, 1, 0};
            (interp ? lin_members() : nn_members())[size_t(kind * 6 + lay)][size_t(l.id)](
                blk.data(), dst.data(), step, step, 0, H - 1, r.data(), c, W - 1, H - 1, nullptr);
            if (interp == 0 || kind == 1 || kind == 3) {
              // nearest copies; float linear of the identity gives the pixel
              // itself except where the edge cell puts weight 1 on it.
              if (interp == 0) {
                EXPECT_EQ(std::memcmp(dst.data(), blk.data(), dst.size()), 0);
              }
            }
          }
        }
}

}  // namespace
