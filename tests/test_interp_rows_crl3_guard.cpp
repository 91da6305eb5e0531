// Row interpolators next to inaccessible pages: sources with rows packed
// tight, destinations and map rows, each flush against the page after it or
// the page before it. Points at the image corners, at the last interior
// positions, in the band around a whole-image ROI, NaN and infinite ones:
// every member at every level must read and write only its own elements.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "support/interp_levels.h"
#include "support/interp_rows_crl3_pages.h"
#include "support/interp_rows_crl3_ref.h"

namespace {

using namespace vxatest::rows;
using vxatest::interp::runnable_levels;

// The offsets are relative to the last pixel (xl, yl), so one list serves every image size; on a 1
// x 1 image several points coincide or fall outside. NaN is paired with both in-range and band
// values because comparisons with NaN are false, and one good coordinate must not let the pair
// through to a tap address.
template <class R>
std::vector<std::pair<R, R>> points(int xl, int yl, int taps) {
  const R nan = std::numeric_limits<R>::quiet_NaN(), inf = std::numeric_limits<R>::infinity();
  // Places the tap block so that its last tap is the last pixel: with 4 taps and X = 3 the point
  // is 3 - 1.99 = 1.01, taps 0 to 3; with 6 taps and X = 5 it is 2.01, taps 0 to 5.
  const R X = R(xl), Y = R(yl), last = R(taps == 4 ? 2 : 3) - R(0.01);
  return {{0, 0},           {X, Y},           {0, Y},          {X, 0},           {X - last, Y - last},
          {R(0.5), R(0.5)}, {X - R(0.5), Y},  {-1, -1},        {X + 1, Y + 1},   {R(-0.5), Y + R(0.5)},
          {X + R(0.7), 0},  {nan, 0},         {0, nan},        {nan, nan},       {nan, R(-0.5)},
          {R(-0.5), nan},   {X + R(0.5), nan}, {inf, 0},       {0, -inf},        {R(2.5), R(1.5)}};
}

template <class T>
void run(RK kind) {
  using R = Real<T>;
  const int taps = kind == RK::CR ? 4 : 6;
  // Two sizes smaller than the tap block, one that it fills exactly, and one with a little room to
  // move.
  const int dims[][2] = {{1, 1}, {2, 3}, {taps, taps}, {taps + 1, taps + 2}};
  for (bool smooth : {false, true})
    for (int li = 0; li < 6; ++li)
      for (const auto& dm : dims)
        for (bool flushEnd : {true, false}) {
          const Lay lay = kLays[li];
          const int w = dm[0], h = dm[1];
          // With no padding, the last row ends exactly where the block ends.
          const int rowBytes = w * epp(lay) * int(sizeof(T));
          // The blocks own the memory that src and dst point into, so they must outlive the calls
          // below.
          std::vector<std::unique_ptr<PageBlock>> srcB, dstB;
          std::vector<const T*> src;
          std::vector<T*> dst;
          const auto pts = points<R>(w - 1, h - 1, taps);
          const int n = int(pts.size());
          for (int p = 0; p < planes(lay); ++p) {
            srcB.push_back(std::make_unique<PageBlock>(size_t(rowBytes) * size_t(h), flushEnd));
            dstB.push_back(std::make_unique<PageBlock>(size_t(n) * epp(lay) * sizeof(T), flushEnd));
            // A failed ASSERT returns from this run only; the test goes on with the next element
            // type.
            ASSERT_TRUE(srcB.back()->ok() && dstB.back()->ok());
            src.push_back(reinterpret_cast<const T*>(srcB.back()->data()));
            dst.push_back(reinterpret_cast<T*>(dstB.back()->data()));
          }
          PageBlock xb(size_t(n) * sizeof(R), flushEnd), yb(size_t(n) * sizeof(R), flushEnd);
          ASSERT_TRUE(xb.ok() && yb.ok());
          for (int i = 0; i < n; ++i) {
            std::memcpy(xb.data() + size_t(i) * sizeof(R), &pts[size_t(i)].first, sizeof(R));
            std::memcpy(yb.data() + size_t(i) * sizeof(R), &pts[size_t(i)].second, sizeof(R));
          }
          const Bounds whole{0, 0, w - 1, h - 1, w - 1, h - 1};
          // One row high and starting mid-image, so taps may lie outside the region yet inside the
          // image: w = h = 4 gives columns 2 to 3 of row 2.
          const Bounds part{w / 2, h / 2, w - 1, h / 2, w - 1, h - 1};
          for (int lv = 2; lv < 5; ++lv) {
            if (!runnable_levels()[size_t(lv)]) continue;
            // Indexing by li relies on kLays listing the layouts in table order.
            const AnyFn f = table<T>(kind, smooth)[size_t(li)][size_t(lv)];
            // No results are compared; a stray access faults on the neighbouring page.
            for (const Bounds& b : {whole, part})
              call<T>(f, lay, src, rowBytes, dst, reinterpret_cast<const R*>(xb.data()),
                      reinterpret_cast<const R*>(yb.data()), n, b);
          }
        }
}

TEST(InterpRowsCrL3Guard, CatmullRomStaysInsideItsBuffers) {
  run<Vxa8u>(RK::CR);
  run<Vxa16u>(RK::CR);
  run<Vxa16s>(RK::CR);
  run<Vxa32f>(RK::CR);
  run<Vxa64f>(RK::CR);
}
// Vxa64f is exercised with Catmull-Rom only.
TEST(InterpRowsCrL3Guard, LanczosStaysInsideItsBuffers) {
  run<Vxa8u>(RK::L3);
  run<Vxa16u>(RK::L3);
  run<Vxa16s>(RK::L3);
  run<Vxa32f>(RK::L3);
}

}  // namespace
