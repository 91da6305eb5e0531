// Catmull-Rom and Lanczos-3 row interpolators of every element type, layout,
// edge mode and level against the scalar row reference: random images and
// regions (sources smaller than the tap block included), coordinates inside,
// on the border path, in the smooth-edge band, beyond it, NaN and infinite,
// sources, maps and destinations at odd byte offsets, guards around the
// destination row, and identical bits at every level.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/interp_levels.h"
#include "support/interp_rows_crl3_data.h"

namespace {

using namespace vxatest::rows;
using vxatest::interp::runnable_levels;

template <class T>
bool close_enough(T got, T want) {
  if constexpr (std::is_integral_v<T>) {
    return std::abs(int(got) - int(want)) <= 1;
  } else {
    if (std::isnan(got) || std::isnan(want)) return std::isnan(got) && std::isnan(want);
    return std::fabs(double(got) - double(want)) <= 1e-5 * std::max(1.0, std::fabs(double(want)));
  }
}

template <class T>
void run_type(RK kind, bool smooth, std::mt19937& g, int trials, bool withRef = true) {
  using R = Real<T>;
  const LayTable tab = table<T>(kind, smooth);
  const int sizes[] = {kind == RK::CR ? 3 : 5, kind == RK::CR ? 4 : 6, 7, 12};
  for (int li = 0; li < 6; ++li) {
    const Lay lay = kLays[li];
    for (int trial = 0; trial < trials; ++trial) {
      SCOPED_TRACE(testing::Message() << (kind == RK::CR ? "CR " : "L3 ") << (smooth ? "ClipS " : "Clip ")
                                      << sizeof(T) << "-byte " << kLayName[li] << " trial " << trial);
      const int w = sizes[g() % 4], h = sizes[g() % 4];
      const int lead = int(g() % 7);
      vxatest::interp::Source<T> src(w, h, epp(lay), planes(lay) > 1 ? planes(lay) : 0, int(g() % 9), lead, g);
      Bounds b{};
      b.xlast = w - 1;
      b.ylast = h - 1;
      if (trial % 3 == 0) {
        b.xmin = b.ymin = 0, b.xmax = b.xlast, b.ymax = b.ylast;
      } else {
        b.xmin = int(g() % unsigned(w));
        b.xmax = b.xmin + int(g() % unsigned(w - b.xmin));
        b.ymin = int(g() % unsigned(h));
        b.ymax = b.ymin + int(g() % unsigned(h - b.ymin));
      }
      const int n = trial == 1 ? 1 : 29 + int(g() % 20);
      std::vector<R> xs, ys;
      for (int i = 0; i < n; ++i) {
        xs.push_back(pick_coord<R>(g, b.xmin, b.xmax));
        ys.push_back(pick_coord<R>(g, b.ymin, b.ymax));
      }
      const MapRow<R> xm(xs, int(g() % 5)), ym(ys, int(g() % 5));

      DstRow<T> init(lay, n, 0);
      for (int p = 0; p < planes(lay); ++p)
        for (size_t e = 0; e < init.elems(); ++e) init.set(p, e, random_elem<T>(g));
      const Model<T> before = init.model();
      Model<T> want = before;
      std::vector<Path> path;
      const Ref<T> ref{kind, smooth, lay, src, b};
      for (int i = 0; i < n; ++i) path.push_back(ref.point(want, i, xs[size_t(i)], ys[size_t(i)]));

      std::vector<uint8_t> first;
      for (int lv = 2; lv < 5; ++lv) {
        if (!runnable_levels()[size_t(lv)]) continue;
        SCOPED_TRACE(testing::Message() << "level " << vxatest::interp::kLevelName[lv]);
        DstRow<T> d(lay, n, int(g() % 7));
        d.load(before);
        std::vector<const T*> so = src.plane_origins();
        call<T>(tab[size_t(li)][size_t(lv)], lay, so, src.step, d.ptrs(), xm.data(), ym.data(), n, b);
        ASSERT_TRUE(d.guards_intact());
        const Model<T> got = d.model();
        for (int p = 0; p < planes(lay) && withRef; ++p)
          for (size_t e = 0; e < d.elems(); ++e) {
            const int i = int(e / size_t(epp(lay)));
            const T gv = got[size_t(p)][e], wv = want[size_t(p)][e];
            if (vxatest::interp::same_bits(gv, wv)) continue;
            // Only the Lanczos border path (sines in double) gets a tolerance.
            if (kind == RK::L3 && path[size_t(i)] == Path::Border && close_enough(gv, wv)) continue;
            ADD_FAILURE() << "point " << i << " (" << xs[size_t(i)] << ", " << ys[size_t(i)] << ") plane " << p
                          << " element " << e << " path " << int(path[size_t(i)]) << ": got " << double(gv)
                          << " want " << double(wv) << " was " << double(before[size_t(p)][e]) << " roi "
                          << b.xmin << "," << b.ymin << "-" << b.xmax << "," << b.ymax << " image " << w << "x"
                          << h;
            return;
          }
        std::vector<uint8_t> bytes;
        for (int p = 0; p < planes(lay); ++p)
          for (size_t e = 0; e < d.elems(); ++e) {
            const T v = got[size_t(p)][e];
            const uint8_t* q = reinterpret_cast<const uint8_t*>(&v);
            bytes.insert(bytes.end(), q, q + sizeof(T));
          }
        if (first.empty())
          first = bytes;
        else
          ASSERT_EQ(first, bytes) << "levels differ";
      }
    }
  }
}

void run_all(RK kind, bool smooth, int trials, bool withRef = true) {
  std::mt19937 g(kind == RK::CR ? (smooth ? 11u : 12u) : (smooth ? 13u : 14u));
  run_type<Vxa8u>(kind, smooth, g, trials, withRef);
  run_type<Vxa16u>(kind, smooth, g, trials, withRef);
  run_type<Vxa16s>(kind, smooth, g, trials, withRef);
  run_type<Vxa32f>(kind, smooth, g, trials, withRef);
  if (kind == RK::CR) run_type<Vxa64f>(kind, smooth, g, trials, withRef);
}

TEST(InterpRowsCrL3Rows, CatmullRomClippedMatchesReference) { run_all(RK::CR, false, 120); }
TEST(InterpRowsCrL3Rows, CatmullRomSmoothEdgeMatchesReference) { run_all(RK::CR, true, 120); }
TEST(InterpRowsCrL3Rows, LanczosClippedMatchesReference) { run_all(RK::L3, false, 120); }
TEST(InterpRowsCrL3Rows, LanczosSmoothEdgeMatchesReference) { run_all(RK::L3, true, 120); }

// Under the other rounding modes the levels still agree bit for bit. (The
// reference is compared in the default mode only: without strict
// rounding-mode semantics the compiler may move a negation across a rounded
// operation, which is exact only when rounding to nearest; the conversions
// themselves are checked on exact values in the examples.)
TEST(InterpRowsCrL3Rows, LevelsAgreeUnderEveryRoundingMode) {
  const int saved = std::fegetround();
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    SCOPED_TRACE(testing::Message() << "rounding mode " << mode);
    std::fesetround(mode);
    run_all(RK::CR, false, 6, false);
    run_all(RK::CR, true, 6, false);
    run_all(RK::L3, false, 6, false);
    run_all(RK::L3, true, 6, false);
  }
  std::fesetround(saved);
}

}  // namespace
