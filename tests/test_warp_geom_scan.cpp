// Span scan of clipped polygons: the worked cases, the 1e-13 side
// tolerance, degenerate polygons, and no write past the rows asked for.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "support/warp_geom_members.h"

namespace {

struct ScanCase {
  std::vector<double> poly;
  int orientation;
  int yFirst;
  std::vector<std::pair<int, int>> spans;  // from row yFirst on
};

const double kL1 = 3 + 5e-14, kL2 = 3 + 2e-13, kR1 = 7 - 5e-14, kR2 = 7 - 2e-13;

std::vector<ScanCase> scan_cases() {
  return {
      {{0, 0, 9, 0, 9, 4, 0, 4}, 1, 0, {{0, 9}, {0, 9}, {0, 9}, {0, 9}, {0, 9}}},
      {{2.5, 2.5, 5, 0, 7.5, 2.5, 5, 5}, 1, 0, {{5, 5}, {4, 6}, {3, 7}, {3, 7}, {4, 6}, {5, 5}}},
      // The wrong orientation swaps the sides: empty rows but at the tips.
      {{2.5, 2.5, 5, 0, 7.5, 2.5, 5, 5}, 0, 0, {{5, 5}, {6, 4}, {7, 3}, {7, 3}, {6, 4}, {5, 5}}},
      {{0, 0, 10, 0, 10, 10, 0, 10}, 0, 0, std::vector<std::pair<int, int>>(11, {10, 0})},
      // The same square started at another vertex.
      {{10, 10, 0, 10, 0, 0, 10, 0}, 1, 0, std::vector<std::pair<int, int>>(11, {0, 10})},
      {{0, 0, 4, 4, -4, 4}, 1, 0, {{0, 0}, {-1, 1}, {-2, 2}, {-3, 3}, {-4, 4}}},
      // Sides within 1e-13 of a column include it, 2e-13 does not.
      {{kL1, 0, kR1, 0, kR1, 2, kL1, 2}, 1, 0, {{3, 7}, {3, 7}, {3, 7}}},
      {{kL2, 0, kR2, 0, kR2, 2, kL2, 2}, 1, 0, {{4, 6}, {4, 6}, {4, 6}}},
      {{3 + 1e-14, 0, 8, 0, 8, 1, 3 + 1e-14, 1}, 1, 0, {{3, 8}, {3, 8}}},
      {{3 + 1e-12, 0, 8, 0, 8, 1, 3 + 1e-12, 1}, 1, 0, {{4, 8}, {4, 8}}},
      // A top at 2.5 starts at row 3; a bottom at 7.0 ends at row 7.
      {{1, 2.5, 6, 7, 1, 7}, 1, 3, {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 6}}},
      // Flat on one row: the preset pair.
      {{10, 0, 0, 0}, 1, 0, {{0, 10}}},
      {{5, 3, 9, 3}, 1, 3, {{5, 9}}},
      // Two points on a slanted line through centres, and one missing them.
      {{2, 3, 5, 6}, 1, 3, {{2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {{0.5, 0, 3.5, 3}, 1, 0, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}},
      // A single point.
      {{4, 6}, 1, 6, {{4, 4}}},
      // Two vertices share the top: the first is the top, same result.
      {{0, 0, 6, 0, 6, 3, 0, 3}, 1, 0, {{0, 6}, {0, 6}, {0, 6}, {0, 6}}},
      {{6, 0, 6, 3, 0, 3, 0, 0}, 1, 0, {{0, 6}, {0, 6}, {0, 6}, {0, 6}}},
      // A clipped octagon with horizontal top and bottom edges.
      {{2, 0, 5, 0, 7, 2, 7, 4, 5, 6, 2, 6, 0, 4, 0, 2},
       1,
       0,
       {{2, 5}, {1, 6}, {0, 7}, {0, 7}, {0, 7}, {1, 6}, {2, 5}}},
  };
}

TEST(WarpGeomScan, WorkedCases) {
  const auto cases = scan_cases();
  for (int id : wgtest::level_ids()) {
    auto fn = VXA_MEMBERS(ownpi_FindPerimeter)[id];
    for (size_t i = 0; i < cases.size(); ++i) {
      const ScanCase& c = cases[i];
      SCOPED_TRACE(testing::Message() << wgtest::prefix(id) << " case " << i);
      const size_t n = c.spans.size();
      // Guard elements on both sides of the rows asked for.
      std::vector<Vxa32s> buf(2 * n + 8, 0x5a5a5a5a);
      fn(c.poly.data(), int(c.poly.size() / 2), c.orientation, buf.data() + 4);
      for (int g = 0; g < 4; ++g) {
        EXPECT_EQ(buf[g], 0x5a5a5a5a);
        EXPECT_EQ(buf[4 + 2 * n + g], 0x5a5a5a5a);
      }
      for (size_t r = 0; r < n; ++r) {
        EXPECT_EQ(buf[4 + 2 * r], c.spans[r].first) << "row " << c.yFirst + int(r);
        EXPECT_EQ(buf[4 + 2 * r + 1], c.spans[r].second) << "row " << c.yFirst + int(r);
      }
    }
  }
}

// Input that is no convex polygon of the right sense (a bow tie, repeated
// vertices, a vertex far off): whatever the spans, only the rows of its
// extent are written.
TEST(WarpGeomScan, OtherInputStaysInItsRows) {
  const std::vector<std::vector<double>> polys = {
      {0, 0, 4, 4, 4, 0, 0, 4}, {0, 0, 0, 0, 0, 0, 5, 5}, {1, 1, 3, 9, 1, 1, 3, 9, 2, 4},
      {0, 0, 1e300, 1, 0, 3},   {0, 0, 2, 0, 2, 0, 2, 0}, {0, 0, 1, 1e-320, 1, 2},
  };
  for (int id : wgtest::level_ids())
    for (const auto& p : polys)
      for (int o = 0; o < 2; ++o) {
        const int n = int(p.size() / 2);
        double lo = INFINITY, hi = -INFINITY;
        for (int i = 0; i < n; ++i) {
          lo = std::fmin(lo, p[2 * i + 1]);
          hi = std::fmax(hi, p[2 * i + 1]);
        }
        const size_t rows = size_t(std::floor(hi) - std::ceil(lo) + 1);
        std::vector<Vxa32s> buf(2 * rows + 8, 0x5a5a5a5a);
        VXA_MEMBERS(ownpi_FindPerimeter)[id](p.data(), n, o, buf.data() + 4);
        for (int g = 0; g < 4; ++g) {
          EXPECT_EQ(buf[g], 0x5a5a5a5a);
          EXPECT_EQ(buf[4 + 2 * rows + g], 0x5a5a5a5a);
        }
      }
}

}  // namespace
