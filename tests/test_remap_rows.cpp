// Remap through the level entry points: every type, layout, interpolation
// and level against the row kernel each table slot is built on (called
// directly, row by row) or against a scalar reference of the point-by-point
// and nearest-neighbour row functions; small images check the downgrade.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include <xmmintrin.h>

#include "support/interp_rows_crl3_pages.h"
#include "support/levels.h"
#include "support/remap_smooth_ref.h"

namespace {

using namespace vxatest::remap;
namespace ip = vxatest::interp;

struct Case {
  int W, H;
  int lead;  // byte offset of source and destination planes
};

template <class T>
void fill_maps(Maps<T>& m, int W, int H, const Roi& r, std::mt19937& g) {
  using F = Map<T>;
  std::uniform_real_distribution<double> ux(-1.5, W + 0.5), uy(-1.5, H + 0.5);
  std::uniform_int_distribution<int> pick(0, 15);
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      F x = F(ux(g)), y = F(uy(g));
      switch (pick(g)) {
        case 0: x = F(std::floor(double(x))); break;      // whole coordinates
        case 1: x = F(r.xmax); break;                    // on the bounds
        case 2: y = F(r.ymin); break;
        case 3: x = F(r.xmin); y = F(r.ymax); break;
        case 4: x = F(std::floor(double(x))) + F(0.5); break;  // halves
        case 5: x = std::numeric_limits<F>::quiet_NaN(); break;
        case 6: y = std::nextafter(F(r.ymax), F(1e9)); break;  // just outside
        default: break;
      }
      m.set(j, i, x, y);
    }
}

template <class T>
void run_case(const vxatest::Level& lv, Lay lay, int interp, const Case& cs, std::mt19937& g) {
  const int W = cs.W, H = cs.H, dw = 9, dh = 5;
  Image<T> src(lay, W, H, 7 * int(sizeof(T)), cs.lead, g);
  Image<T> dst(lay, dw, dh, 3 * int(sizeof(T)), cs.lead, g);
  std::uniform_int_distribution<int> ox(0, W - 1), oy(0, H - 1);
  VxaiRect roi{ox(g), oy(g), 0, 0};
  roi.width = std::uniform_int_distribution<int>(1, W + 2)(g);
  roi.height = std::uniform_int_distribution<int>(1, H + 2)(g);
  if (g() % 3 == 0) roi = {0, 0, W, H};
  const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
  Maps<T> m(dw, dh, 12);
  fill_maps(m, W, H, r, g);
  Image<T> want = dst;

  const int k = downgrade(interp & 0x7FFFFFFF, W, H), col = column(k);
  if (interp & VXAI_SMOOTH_EDGE) {
    ref_smooth(lv.id, col, src, want, m, r);
  } else if (col == 0) {
    ref_nn(src, want, m, r);
  } else if (RowSlot s = row_slot<T>(lv.id, lay, col); s.fn) {
    auto sp = src.ptrs();
    for (int i = 0; i < dh; ++i) {
      std::vector<T*> drow;
      for (T* p : want.ptrs()) drow.push_back(reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + size_t(i) * want.step));
      call_row<T>(s, lay, sp, src.step, drow,
                  reinterpret_cast<const Map<T>*>(m.x.data() + size_t(i) * m.step),
                  reinterpret_cast<const Map<T>*>(m.y.data() + size_t(i) * m.step), dw, r.xmin, r.ymin, r.xmax,
                  r.ymax, W - 1, H - 1);
    }
  } else if (col == 3) {
    ref_point(ip::Kind::CR, src, want, m, r);
  } else if (col == 4) {
    ref_point(ip::Kind::L3, src, want, m, r);
  } else if (col == 1) {
    ref_linear_pixel(src, want, m, r);
  } else {
    ref_cubic_pixel(src, want, m, r);
  }

  const auto dptrs = dst.ptrs();
  const auto planesBefore = dptrs;
  const VxaStatus st = call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv.id)], lay, src.ptrs(),
                                     {W, H}, src.step, roi, m.px(), m.step, m.py(), m.step, dptrs, dst.step,
                                     {dw, dh}, interp);
  ASSERT_EQ(st, vxaStsNoErr);
  EXPECT_EQ(dptrs, planesBefore);
  bool same = want == dst;
  EXPECT_TRUE(same) << "interp " << interp << " layout " << kLayName[lay_index(lay)] << " image " << W << "x" << H
                    << " lead " << cs.lead << " roi " << roi.x << "," << roi.y << " " << roi.width << "x"
                    << roi.height;
}

template <class T>
void run_all(int seed) {
  std::mt19937 g(seed);
  const Case cases[] = {{1, 7, 0}, {8, 1, 0}, {3, 9, 0}, {2, 2, 0}, {5, 5, 0}, {4, 4, 0},
                        {6, 6, 0}, {12, 9, 0}, {17, 11, 0}, {13, 10, 1}};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;  // no remap code at that level
    SCOPED_TRACE(lv.prefix);
    for (Lay lay : kLays)
      for (int interp : {1, 2, 4, 6, 16, 1 | VXAI_SMOOTH_EDGE, 16 | VXAI_SMOOTH_EDGE})
        for (const Case& cs : cases)
          for (int rep = 0; rep < 3; ++rep) run_case<T>(lv, lay, interp, cs, g);
  }
}

TEST(RemapRows, Image8u) { run_all<Vxa8u>(1); }
TEST(RemapRows, Image16u) { run_all<Vxa16u>(2); }
TEST(RemapRows, Image16s) { run_all<Vxa16s>(3); }
TEST(RemapRows, Image32f) { run_all<Vxa32f>(4); }
TEST(RemapRows, Image64f) { run_all<Vxa64f>(5); }

}  // namespace

// NaN samples with distinct payloads and signs: a row remapped in one call
// (points in groups or pairs) and the same points remapped one at a time
// give the same bits, NaN payloads included, for the one-channel float and
// double functions with linear and cubic interpolation, plain and smooth
// edges, at every level; along a map of long runs inside the region.
template <class T>
void same_bits_alone(const vxatest::Level& lv, int interp, std::mt19937& g) {
  using F = Map<T>;
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  const int W = 23, H = 14, dw = 37;
  Image<T> src(Lay::C1, W, H, 0, 1, g);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (g() % 3 == 0) {
        Bits b = sizeof(T) == 4 ? Bits(0x7fc00000u | (g() & 0x3fffff)) : Bits(0x7ff8000000000000ull | (uint64_t(g()) << 19));
        if (g() & 1) b |= Bits(1) << (8 * sizeof(T) - 1);
        T v;
        std::memcpy(&v, &b, sizeof v);
        src.set(x, y, 0, v);
      }
  Maps<T> m(dw, 1, 0);
  const double a = 0.05 * double(g() % 20);
  for (int j = 0; j < dw; ++j) {
    F x = F(1.3 + j * 0.55 * std::cos(a)), y = F(2.1 + j * 0.3 * std::sin(a) + (g() % 4) * 0.25);
    if (g() % 9 == 0) x = F(W - 1);  // the last column
    if (g() % 11 == 0) y = F(H - 1);  // the last row
    m.set(j, 0, x, y);
  }
  Image<T> whole(Lay::C1, dw, 1, 0, 3, g);
  Image<T> alone = whole;
  const VxaiRect roi{0, 0, W, H};
  ASSERT_EQ(call_entry<T>(entries<T>()[0][size_t(lv.id)], Lay::C1, src.ptrs(), {W, H}, src.step, roi, m.px(), m.step,
                          m.py(), m.step, whole.ptrs(), whole.step, {dw, 1}, interp),
            vxaStsNoErr);
  for (int j = 0; j < dw; ++j) {
    std::vector<T*> d = alone.ptrs();
    d[0] += j;
    ASSERT_EQ(call_entry<T>(entries<T>()[0][size_t(lv.id)], Lay::C1, src.ptrs(), {W, H}, src.step, roi, m.px() + j,
                            m.step, m.py() + j, m.step, d, alone.step, {1, 1}, interp),
              vxaStsNoErr);
  }
  EXPECT_TRUE(whole == alone) << "interp " << interp << " element bytes " << sizeof(T);
}

TEST(RemapRows, FloatNaNSamplesSameInARowAndAlone) {
  std::mt19937 g(6);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    for (int rep = 0; rep < 10; ++rep)
      for (int interp : {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC, VXAI_INTERP_LINEAR | VXAI_SMOOTH_EDGE,
                         VXAI_INTERP_CUBIC | VXAI_SMOOTH_EDGE}) {
        same_bits_alone<Vxa32f>(lv, interp, g);
        same_bits_alone<Vxa64f>(lv, interp, g);
      }
  }
}

// One-channel 8u linear rows in groups of four points: long rows whose
// points mostly lie inside the region (whole and half coordinates, the
// region's last column and row, where the cell moves back one, fractions
// rounding to a whole Q14 weight), with a few points outside or NaN breaking
// groups, at odd addresses and steps: the same bytes as the row kernel the
// slot is built on, called directly, at every level.
TEST(RemapRows, Linear8uGroupsOfFour) {
  std::mt19937 g(7);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    const RowSlot s = row_slot<Vxa8u>(lv.id, Lay::C1, 1);
    ASSERT_NE(s.fn, nullptr);
    for (int rep = 0; rep < 40; ++rep) {
      const int W = 2 + int(g() % 60), H = 2 + int(g() % 40), dw = 1 + int(g() % 203), dh = 3;
      Image<Vxa8u> src(Lay::C1, W, H, int(g() % 5), int(g() % 4), g);
      Image<Vxa8u> dst(Lay::C1, dw, dh, int(g() % 5), int(g() % 4), g);
      VxaiRect roi{0, 0, W, H};
      if (g() % 2) roi = {int(g() % W), int(g() % H), 1 + int(g() % W), 1 + int(g() % H)};
      const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1,
                  roi.y + std::min(roi.height, H - roi.y) - 1};
      Maps<Vxa8u> m(dw, dh, int(g() % 9));
      std::uniform_real_distribution<double> ux(r.xmin, r.xmax), uy(r.ymin, r.ymax);
      for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) {
          float x = float(ux(g)), y = float(uy(g));
          switch (g() % 24) {
            case 0: x = float(r.xmax); break;
            case 1: y = float(r.ymax); break;
            case 2: x = std::floor(x) + 0.5f; break;
            case 3: y = std::nextafter(std::floor(y) + 1.0f, 0.0f); break;  // weight rounds to 1
            case 4: x = std::floor(x) + 1.0f / 32768.0f; break;               // a tie in Q14
            case 5: x = std::numeric_limits<float>::quiet_NaN(); break;
            case 6: y = std::nextafter(float(r.ymax), 1e9f); break;  // just outside
            case 7: x = float(r.xmin) - 0.25f; break;
            default: break;
          }
          m.set(j, i, x, y);
        }
      Image<Vxa8u> want = dst;
      auto sp = src.ptrs();
      for (int i = 0; i < dh; ++i) {
        std::vector<Vxa8u*> drow{want.ptrs()[0] + size_t(i) * want.step};
        call_row<Vxa8u>(s, Lay::C1, sp, src.step, drow, reinterpret_cast<const float*>(m.x.data() + size_t(i) * m.step),
                        reinterpret_cast<const float*>(m.y.data() + size_t(i) * m.step), dw, r.xmin, r.ymin, r.xmax,
                        r.ymax, W - 1, H - 1);
      }
      ASSERT_EQ(call_entry<Vxa8u>(entries<Vxa8u>()[0][size_t(lv.id)], Lay::C1, src.ptrs(), {W, H}, src.step, roi,
                                  m.px(), m.step, m.py(), m.step, dst.ptrs(), dst.step, {dw, dh}, VXAI_INTERP_LINEAR),
                vxaStsNoErr);
      EXPECT_TRUE(want == dst) << "image " << W << "x" << H << " width " << dw << " roi " << roi.x << "," << roi.y
                               << " " << roi.width << "x" << roi.height;
    }
  }
}

// One-channel 16u linear rows in groups of four points: long rows whose
// points mostly lie inside the region (whole and half coordinates, the
// region's last column and row, where the cell moves back one, fractions a
// hair below 1), with a few points outside or NaN breaking groups, samples
// at the ends of the range, at odd addresses and steps of the source,
// destination and maps, in every rounding mode: the same bytes as the row
// kernel the slot is built on, called directly, at every level.
TEST(RemapRows, Linear16uGroupsOfFour) {
  std::mt19937 g(11);
  const unsigned saved = _MM_GET_ROUNDING_MODE();
  const unsigned modes[] = {_MM_ROUND_NEAREST, _MM_ROUND_DOWN, _MM_ROUND_UP, _MM_ROUND_TOWARD_ZERO};
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    const RowSlot s = row_slot<Vxa16u>(lv.id, Lay::C1, 1);
    ASSERT_NE(s.fn, nullptr);
    for (int rep = 0; rep < 48; ++rep) {
      const int W = 2 + int(g() % 60), H = 2 + int(g() % 40), dw = 1 + int(g() % 203), dh = 3;
      Image<Vxa16u> src(Lay::C1, W, H, int(g() % 7), int(g() % 4), g);
      Image<Vxa16u> dst(Lay::C1, dw, dh, int(g() % 7), int(g() % 4), g);
      if (rep % 4 == 1)  // the ends of the range, where a sum may round past 65535
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) src.set(x, y, 0, Vxa16u(g() % 3 ? 65535 - g() % 2 : g() % 2));
      VxaiRect roi{0, 0, W, H};
      if (g() % 2) roi = {int(g() % W), int(g() % H), 1 + int(g() % W), 1 + int(g() % H)};
      const Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1,
                  roi.y + std::min(roi.height, H - roi.y) - 1};
      const int mo = int(g() % 4);  // byte offset of the maps
      Maps<Vxa16u> m(dw, dh, int(g() % 9));
      std::uniform_real_distribution<double> ux(r.xmin, r.xmax), uy(r.ymin, r.ymax);
      for (int i = 0; i < dh; ++i)
        for (int j = 0; j < dw; ++j) {
          float x = float(ux(g)), y = float(uy(g));
          switch (g() % 24) {
            case 0: x = float(r.xmax); break;
            case 1: y = float(r.ymax); break;
            case 2: x = std::floor(x) + 0.5f; y = std::floor(y) + 0.5f; break;
            case 3: y = std::nextafter(std::floor(y) + 1.0f, 0.0f); break;
            case 4: x = std::floor(x); y = std::floor(y); break;
            case 5: x = std::numeric_limits<float>::quiet_NaN(); break;
            case 6: y = std::nextafter(float(r.ymax), 1e9f); break;  // just outside
            case 7: x = float(r.xmin) - 0.25f; break;
            case 8: y = std::numeric_limits<float>::quiet_NaN(); break;
            default: break;
          }
          m.set(j, i, x, y);
        }
      std::memmove(m.x.data() + mo, m.x.data(), size_t(m.step) * dh);
      std::memmove(m.y.data() + mo, m.y.data(), size_t(m.step) * dh);
      const auto* mx = reinterpret_cast<const Vxa32f*>(m.x.data() + mo);
      const auto* my = reinterpret_cast<const Vxa32f*>(m.y.data() + mo);
      for (const unsigned mode : modes) {
        SCOPED_TRACE(mode);
        _MM_SET_ROUNDING_MODE(mode);
        Image<Vxa16u> want = dst, got = dst;
        auto sp = src.ptrs();
        for (int i = 0; i < dh; ++i) {
          std::vector<Vxa16u*> drow{reinterpret_cast<Vxa16u*>(reinterpret_cast<uint8_t*>(want.ptrs()[0]) +
                                                             size_t(i) * want.step)};
          call_row<Vxa16u>(s, Lay::C1, sp, src.step, drow,
                           reinterpret_cast<const float*>(m.x.data() + mo + size_t(i) * m.step),
                           reinterpret_cast<const float*>(m.y.data() + mo + size_t(i) * m.step), dw, r.xmin, r.ymin,
                           r.xmax, r.ymax, W - 1, H - 1);
        }
        const VxaStatus st =
            call_entry<Vxa16u>(entries<Vxa16u>()[0][size_t(lv.id)], Lay::C1, src.ptrs(), {W, H}, src.step, roi, mx,
                               m.step, my, m.step, got.ptrs(), got.step, {dw, dh}, VXAI_INTERP_LINEAR);
        _MM_SET_ROUNDING_MODE(saved);
        ASSERT_EQ(st, vxaStsNoErr);
        EXPECT_TRUE(want == got) << "image " << W << "x" << H << " width " << dw << " roi " << roi.x << ","
                                 << roi.y << " " << roi.width << "x" << roi.height;
      }
    }
  }
}

// One-channel 16u linear rows over a source flush against an inaccessible
// page, after its last sample or before its first: groups of four points on
// the last column and row (whose cells move back one) or on the first, so
// that a cell read one sample or one row past the image faults; the same
// samples as the row kernel called directly, at every level.
TEST(RemapRows, Linear16uGroupsAtThePageEdges) {
  std::mt19937 g(5);
  for (const auto& lv : vxatest::supported_levels()) {
    if (lv.id == 1) continue;
    SCOPED_TRACE(lv.prefix);
    const RowSlot s = row_slot<Vxa16u>(lv.id, Lay::C1, 1);
    ASSERT_NE(s.fn, nullptr);
    for (const bool atEnd : {true, false})
      for (const int extra : {0, 1, 6}) {
        const int W = 3 + int(g() % 40), H = 2 + int(g() % 9), dw = 4 * (1 + int(g() % 20)), step = W * 2 + extra;
        const size_t size = size_t(step) * (H - 1) + size_t(W) * 2;
        vxatest::rows::PageBlock blk(size, atEnd);
        ASSERT_TRUE(blk.ok());
        for (size_t k = 0; k < size; ++k) blk.data()[k] = uint8_t(g());
        std::vector<Vxa16u*> sp{reinterpret_cast<Vxa16u*>(blk.data())};
        std::vector<float> mapx(static_cast<size_t>(dw)), mapy(static_cast<size_t>(dw));
        for (int j = 0; j < dw; ++j) {
          const float f = float(g() % 1024) / 1024.0f;
          const int k = int(g() % 4);
          if (atEnd) {
            mapx[size_t(j)] = k == 1 ? float(W - 1) - f : float(W - 1);
            mapy[size_t(j)] = k == 2 ? float(H - 1) - f : float(H - 1);
          } else {
            mapx[size_t(j)] = k == 1 ? f : k == 3 ? -0.0f : 0.0f;
            mapy[size_t(j)] = k == 2 ? f : 0.0f;
          }
        }
        std::vector<Vxa16u> want(static_cast<size_t>(dw)), got(static_cast<size_t>(dw));
        for (int j = 0; j < dw; ++j) want[size_t(j)] = got[size_t(j)] = Vxa16u(g());
        std::vector<Vxa16u*> drow{want.data()};
        call_row<Vxa16u>(s, Lay::C1, sp, step, drow, mapx.data(), mapy.data(), dw, 0, 0, W - 1, H - 1, W - 1, H - 1);
        ASSERT_EQ(call_entry<Vxa16u>(entries<Vxa16u>()[0][size_t(lv.id)], Lay::C1, sp, {W, H}, step, {0, 0, W, H},
                                     mapx.data(), dw * 4, mapy.data(), dw * 4, {got.data()}, dw * 2, {dw, 1},
                                     VXAI_INTERP_LINEAR),
                  vxaStsNoErr);
        EXPECT_EQ(want, got) << "image " << W << "x" << H << " step " << step << (atEnd ? " at the end" : " at the start");
      }
  }
}
