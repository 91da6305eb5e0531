// Float median: every route of the public function at every level against a
// reference of the selection orders, bit for bit (NaN and signed zeros
// included); the medians themselves against a sort where no NaN occurs;
// the NaN cases of the three-tap median; steps that are not multiples of 4;
// the float routines called directly with several channels.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/median_ref.h"
#include "vxakit/median.h"

namespace {

using vxatest::float_bits;
using vxatest::GuardedImage;
using vxatest::WindowSource;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

float read_at(const GuardedImage<float>& img, int x, int y) {
  float v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(img.row(y)) + size_t(x) * 4, 4);
  return v;
}

// Values with ties, signed zeros, infinities and (optionally) NaNs.
float pick(std::mt19937& g, bool nans) {
  switch (g() % 10) {
    case 0: return nans ? kNaN : 1.5f;
    case 1: return 0.0f;
    case 2: return -0.0f;
    case 3: return std::numeric_limits<float>::infinity();
    case 4: return float(int(g() % 3)) - 1.0f;
    default: return float(int(g() % 2001) - 1000) / 8.0f;
  }
}

template <class Body>
void each_entry(Body&& body) {
  const auto m = vxatest::median_members<float>();
  vxatest::for_each_level([&](const vxatest::Level&) { body(m.pub); });
  for (const vxatest::Level& l : vxatest::supported_levels())
    for (size_t i = 0; i < m.members.size(); ++i)
      if (m.levelIds[i] == l.id) {
        SCOPED_TRACE(testing::Message() << "member " << l.prefix);
        body(m.members[i]);
      }
}

struct FCase {
  int width, height;
  VxaiSize mask;
  VxaiPoint anchor;
  int lead = 0, stepPad = 0, dstOffset = 0, dstExtra = 0;
  bool nans = true;
};

// srcStep passed is the source's 4-byte-multiple step plus stepPad (0 to 3),
// which the float routines round down.
void check_float(vxatest::MedianFn<float> fn, const FCase& c, std::mt19937& g, bool againstSort) {
  SCOPED_TRACE(testing::Message() << "region " << c.width << "x" << c.height << " mask " << c.mask.width << "x"
                                  << c.mask.height << " anchor (" << c.anchor.x << "," << c.anchor.y << ")");
  const int cols = c.width + c.mask.width - 1, rows = c.height + c.mask.height - 1;
  WindowSource<float> src(cols, rows, cols * 4 + 4 * (c.stepPad ? 1 : 0), c.lead);
  src.fill([&] { return pick(g, c.nans); });
  std::vector<float> want = againstSort ? vxatest::sort_median(src, c.width, c.height, c.mask)
                                        : vxatest::float_median_ref(src, c.width, c.height, c.mask);
  GuardedImage<float> dst(c.width, c.height, c.dstExtra, c.dstOffset);
  const VxaStatus st = fn(src.at(c.anchor.x, c.anchor.y), src.step() + c.stepPad, dst.data(),
                          dst.step() + (c.dstExtra >= 3 ? 3 : 0), {c.width, c.height}, c.mask, c.anchor);
  ASSERT_EQ(st, vxaStsNoErr);
  int bad = 0;
  for (int y = 0; y < c.height && bad < 5; ++y)
    for (int x = 0; x < c.width && bad < 5; ++x) {
      const float got = read_at(dst, x, y), exp = want[size_t(y) * c.width + x];
      const bool same = againstSort ? got == exp : float_bits(got) == float_bits(exp);
      if (!same) {
        ++bad;
        ADD_FAILURE() << "pixel (" << x << "," << y << "): got " << got << " (0x" << std::hex << float_bits(got)
                      << "), want " << exp << " (0x" << float_bits(exp) << std::dec << ")";
      }
    }
  EXPECT_TRUE(dst.guards_intact());
}

const std::array<VxaiSize, 14> kFloatMasks = {{{3, 3},
                                               {5, 5},
                                               {3, 1},
                                               {5, 1},
                                               {1, 3},
                                               {1, 5},
                                               {1, 1},
                                               {3, 5},
                                               {5, 3},
                                               {7, 7},
                                               {1, 7},
                                               {9, 1},
                                               {11, 11},
                                               {13, 11}}};

TEST(MedianFloat, SelectionOrdersBitExactOnEveryRoute) {
  std::mt19937 g(5);
  each_entry([&](vxatest::MedianFn<float> fn) {
    for (VxaiSize m : kFloatMasks)
      for (int w : {1, 2, 17, 131}) {
        FCase c{w, 5, m, {int(g() % m.width), int(g() % m.height)}};
        c.lead = w >= 17 ? 1 : 0;
        c.dstOffset = w == 2 ? 2 : 0;
        check_float(fn, c, g, false);
      }
  });
}

TEST(MedianFloat, MediansEqualTheSortWithoutNaN) {
  std::mt19937 g(7);
  each_entry([&](vxatest::MedianFn<float> fn) {
    for (VxaiSize m : kFloatMasks) {
      FCase c{23, 4, m, {m.width / 2, m.height / 2}};
      c.nans = false;
      check_float(fn, c, g, true);
    }
  });
}

// A source step of 4w + 2 advances rows by w elements; a destination step
// that is not a multiple of 4 is rounded down the same way.
TEST(MedianFloat, StepsRoundedDownToWholeElements) {
  std::mt19937 g(9);
  each_entry([&](vxatest::MedianFn<float> fn) {
    for (VxaiSize m : kFloatMasks)
      for (int pad : {1, 2, 3}) {
        FCase c{11, 3, m, {m.width - 1, 0}};
        c.stepPad = pad;
        c.dstExtra = 8;  // passed with 3 more bytes than its rows are apart
        check_float(fn, c, g, false);
      }
  });
}

TEST(MedianFloat, KnownWindows) {
  std::mt19937 g(13);
  vxatest::for_each_level([&](const vxatest::Level&) {
    // Three-tap NaN placement.
    const std::array<std::array<float, 3>, 3> taps = {{{1, 2, kNaN}, {kNaN, 1, 2}, {1, kNaN, 2}}};
    const float want[3] = {2, 1, kNaN};
    for (int k = 0; k < 3; ++k) {
      float h = -7, v = -7;
      ASSERT_EQ(vxaiFilterMedian_32f_C1R(taps[k].data() + 1, 12, &h, 4, {1, 1}, {3, 1}, {1, 0}), vxaStsNoErr);
      ASSERT_EQ(vxaiFilterMedian_32f_C1R(taps[k].data() + 1, 4, &v, 4, {1, 1}, {1, 3}, {0, 1}), vxaStsNoErr);
      EXPECT_EQ(float_bits(h), float_bits(want[k])) << k;
      EXPECT_EQ(float_bits(v), float_bits(want[k])) << k;
    }
    // 1 to 9 and 1 to 25 in any arrangement: 5 and 13.
    for (int trial = 0; trial < 20; ++trial) {
      std::array<float, 9> a;
      std::iota(a.begin(), a.end(), 1.0f);
      std::shuffle(a.begin(), a.end(), g);
      float o = 0;
      ASSERT_EQ(vxaiFilterMedian_32f_C1R(a.data() + 4, 12, &o, 4, {1, 1}, {3, 3}, {1, 1}), vxaStsNoErr);
      EXPECT_EQ(o, 5.0f);
      std::array<float, 25> b;
      std::iota(b.begin(), b.end(), 1.0f);
      std::shuffle(b.begin(), b.end(), g);
      ASSERT_EQ(vxaiFilterMedian_32f_C1R(b.data() + 12, 20, &o, 4, {1, 1}, {5, 5}, {2, 2}), vxaStsNoErr);
      EXPECT_EQ(o, 13.0f);
    }
    // Equal values give that value; 1x1 copies bits, NaN payloads included.
    const float nanPayload = [] {
      uint32_t u = 0x7FC01234u;
      float f;
      std::memcpy(&f, &u, 4);
      return f;
    }();
    const std::array<float, 3> row = {-0.0f, nanPayload, 3.25f};
    std::array<float, 3> out{};
    ASSERT_EQ(vxaiFilterMedian_32f_C1R(row.data(), 12, out.data(), 12, {3, 1}, {1, 1}, {0, 0}), vxaStsNoErr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(float_bits(out[k]), float_bits(row[k]));
  });
}

// The routines with three interleaved channels and a caller's work area.
TEST(MedianFloat, RoutinesWithChannels) {
  using Fix = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, int, int);
  using Com = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, VxaiSize, int, Vxa32f*);
  struct Level {
    int id;
    Fix sqr, hor, ver;
    Com com;
  };
  const Level levels[] = {
      {0, &qa_ownvxaiFilterMedianSqr_32f, &qa_ownvxaiFilterMedianHorizontal_32f,
       &qa_ownvxaiFilterMedianVertical_32f, &qa_ownvxaiFilterMedianCom_32f},
      {1, &qb_ownvxaiFilterMedianSqr_32f, &qb_ownvxaiFilterMedianHorizontal_32f,
       &qb_ownvxaiFilterMedianVertical_32f, &qb_ownvxaiFilterMedianCom_32f},
      {3, &qd_ownvxaiFilterMedianSqr_32f, &qd_ownvxaiFilterMedianHorizontal_32f,
       &qd_ownvxaiFilterMedianVertical_32f, &qd_ownvxaiFilterMedianCom_32f},
      {4, &qe_ownvxaiFilterMedianSqr_32f, &qe_ownvxaiFilterMedianHorizontal_32f,
       &qe_ownvxaiFilterMedianVertical_32f, &qe_ownvxaiFilterMedianCom_32f}};
  std::mt19937 g(19);
  const int nch = 3, w = 6, h = 3;
  for (const Level& lv : levels) {
    bool have = false;
    for (const auto& l : vxatest::supported_levels()) have |= l.id == lv.id;
    if (!have) continue;
    for (VxaiSize m : kFloatMasks) {
      SCOPED_TRACE(testing::Message() << "level " << lv.id << " mask " << m.width << "x" << m.height);
      const int cols = (w + m.width - 1) * nch, rows = h + m.height - 1;
      WindowSource<float> src(cols, rows, cols * 4 + 4, 1);
      src.fill([&] { return pick(g, true); });
      GuardedImage<float> dst(w * nch, h, 4, 1);
      const float* corner = src.at(0, 0);
      const float* centre = src.at((m.width / 2) * nch, m.height / 2);
      const int code = m.width * 10 + m.height;
      std::vector<float> work(size_t(m.width) * m.height);
      VxaStatus st;
      if ((m.width == 3 && m.height == 3) || (m.width == 5 && m.height == 5))
        st = lv.sqr(centre, src.step(), dst.data(), dst.step(), {w, h}, code, nch);
      else if (m.height == 1 && m.width <= 5 && m.width > 1)
        st = lv.hor(centre, src.step(), dst.data(), dst.step(), {w, h}, code, nch);
      else if (m.width == 1 && m.height <= 5 && m.height > 1)
        st = lv.ver(centre, src.step(), dst.data(), dst.step(), {w, h}, code, nch);
      else
        st = lv.com(corner, src.step(), dst.data(), dst.step(), {w, h}, m, nch, work.data());
      ASSERT_EQ(st, vxaStsNoErr);
      for (int c = 0; c < nch; ++c) {
        WindowSource<float> plane(w + m.width - 1, rows, (w + m.width - 1) * 4);
        for (int y = 0; y < rows; ++y)
          for (int x = 0; x < w + m.width - 1; ++x) plane.set(x, y, src.get(x * nch + c, y));
        const auto want = vxatest::float_median_ref(plane, w, h, m);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x)
            ASSERT_EQ(float_bits(read_at(dst, x * nch + c, y)), float_bits(want[size_t(y) * w + x]))
                << x << "," << y << " channel " << c;
      }
      EXPECT_TRUE(dst.guards_intact());
    }
  }
}


// ---- square masks against a reference of the sorted-column ring ----------
// Written from the described behaviour: every selection is an ordered
// greater-than, the ring slots are fixed and the entering column takes the
// slot of the one that leaves, so where a NaN or a zero of either sign ends
// up depends on the column's place in the cycle.
namespace ring {

float sel_max(float a, float b) { return a > b ? a : b; }
float sel_min(float a, float b) { return a < b ? a : b; }

void max_step(float* w, int n) {
  int idx = w[0] > w[1] ? 0 : 1;
  for (int j = 2; j <= n - 2; ++j)
    if (w[j] > w[idx]) idx = j;
  if (w[idx] > w[n - 1]) std::swap(w[idx], w[n - 1]);
}
void min_step(float* w, int n) {
  int idx = w[1] > w[0] ? 0 : 1;
  for (int j = 2; j <= n - 2; ++j)
    if (w[idx] > w[j]) idx = j;
  if (w[n - 1] > w[idx]) std::swap(w[idx], w[n - 1]);
}

float of_nine(const float (&s)[3][3]) {
  const float maxLo = sel_max(s[2][0], sel_max(s[0][0], s[1][0]));
  const float minHi = sel_min(s[2][2], sel_min(s[0][2], s[1][2]));
  const float medMid = sel_max(sel_min(s[1][1], s[0][1]), sel_min(s[2][1], sel_max(s[0][1], s[1][1])));
  return sel_max(sel_min(medMid, maxLo), sel_min(minHi, sel_max(maxLo, medMid)));
}

float of_25(const float (&s)[5][5]) {
  float w[5];
  auto level = [&](int i) {
    for (int k = 0; k < 5; ++k) w[k] = s[k][i];
  };
  level(0);
  max_step(w, 5);
  const float p04 = w[4], p03 = sel_max(w[3], sel_max(w[2], sel_max(w[0], w[1])));
  level(1);
  max_step(w, 5);
  const float p14 = w[4];
  max_step(w, 4);
  const float p13 = w[3], p12 = sel_max(w[2], sel_max(w[0], w[1]));
  level(2);
  min_step(w, 5);
  min_step(w, 4);
  const float p21 = w[3];
  min_step(w, 3);
  const float p22 = w[2], p23 = sel_min(w[0], w[1]);
  level(3);
  min_step(w, 5);
  const float p30 = w[4];
  min_step(w, 4);
  const float p31 = w[3], p32 = sel_min(w[2], sel_min(w[0], w[1]));
  level(4);
  min_step(w, 5);
  const float p40 = w[4], p41 = sel_min(w[3], sel_min(w[2], sel_min(w[0], w[1])));
  float d[5] = {p04, p13, p22, p31, p40};
  max_step(d, 5);
  max_step(d, 4);
  const float dm = sel_max(d[2], sel_max(d[0], d[1]));
  const float lo = sel_max(p30, sel_max(p21, sel_max(p03, p12)));
  const float hi = sel_min(p41, sel_min(p32, sel_min(p14, p23)));
  const float a = sel_max(lo, dm), b = sel_min(dm, lo);
  return a > hi ? sel_max(hi, b) : a;
}

// get(x, y): the source around the centre of the first window (x, y from
// -k/2 on). Row by row, the first k - 1 columns are sorted into slots 0 to
// k - 2, then each output sorts the entering column into the next slot of
// the cycle k - 1, 0, 1, ...
template <int K, class Get>
std::vector<float> square(Get&& get, int width, int height) {
  std::vector<float> out(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    float slot[K][K];
    auto sort_into = [&](int sl, int x) {
      for (int r = 0; r < K; ++r) slot[sl][r] = get(x, y + r - K / 2);
      if (K == 3) {
        max_step(slot[sl], 3);
        max_step(slot[sl], 2);
      } else {
        for (int n = 5; n >= 2; --n) max_step(slot[sl], n);
      }
    };
    for (int sl = 0; sl < K - 1; ++sl) sort_into(sl, sl - K / 2);
    int next = K - 1;
    for (int x = 0; x < width; ++x) {
      sort_into(next, x + K / 2);
      next = (next + 1) % K;
      if constexpr (K == 3) out[size_t(y) * width + x] = of_nine(slot);
      else out[size_t(y) * width + x] = of_25(slot);
    }
  }
  return out;
}

}  // namespace ring

float from_bits(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}

// NaNs of any sign and payload, quiet and signalling.
float any_nan(std::mt19937& g) {
  uint32_t mant = g() & 0x7FFFFFu;
  if (mant == 0) mant = 1;
  return from_bits((g() & 0x80000000u) | 0x7F800000u | mant);
}

// Picture kinds: what the windows hold decides which comparisons tie or
// fail, so each kind stresses other decisions.
enum class Kind { Dirty, SmallTies, SignedZeros, SmoothWithSpecks, Denormals, DirtyStripes };

struct Picture {
  Kind kind;
  std::mt19937 g;
  int x = 0, y = 0;
  float next() {
    switch (kind) {
      case Kind::Dirty:
        switch (g() % 12) {
          case 0: case 1: return any_nan(g);
          case 2: return 0.0f;
          case 3: return -0.0f;
          case 4: return (g() & 1) ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
          case 5: return from_bits((g() & 0x80000000u) | (1 + g() % 7));  // denormals
          default: return float(int(g() % 9) - 4);
        }
      case Kind::SmallTies: return float(int(g() % 5));  // +0 and repeats, no NaN
      case Kind::SignedZeros: {
        const int v = int(g() % 7) - 3;
        return v == 0 ? ((g() & 1) ? -0.0f : 0.0f) : float(v);
      }
      case Kind::SmoothWithSpecks: {
        ++x;
        const uint32_t r = g() % 4096;
        if (r == 0) return any_nan(g);
        if (r == 1) return -0.0f;
        if (r == 2) return std::numeric_limits<float>::infinity();
        return float((x / 9 + y) % 50) + float(g() % 16) * 0.25f;
      }
      case Kind::DirtyStripes: {  // stripes of 20 rows, by turns dirty and smooth
        if ((y / 20) % 2 == 0) return Picture{Kind::Dirty, std::mt19937(g())}.next();
        ++x;
        return float((x / 9 + y) % 50) + float(g() % 16) * 0.25f;
      }
      case Kind::Denormals: {
        const uint32_t r = g() % 6;
        if (r == 0) return 0.0f;
        if (r == 1) return -0.0f;
        if (r < 5) return from_bits((g() & 0x80000000u) | (1 + g() % 5));
        return float(int(g() % 3) - 1);
      }
    }
    return 0;
  }
};

// One square case: a region of width x height whose source starts `lead`
// bytes into its block, filtered by every entry point, each destination
// starting `dstOffset` bytes into its block. The reference is worked out once.
void check_square(int side, int width, int height, Kind kind, unsigned seed, int lead, int dstOffset) {
  SCOPED_TRACE(testing::Message() << side << "x" << side << " region " << width << "x" << height << " kind "
                                  << int(kind) << " lead " << lead << " dst offset " << dstOffset);
  const int cols = width + side - 1, rows = height + side - 1;
  WindowSource<float> src(cols, rows, cols * 4 + 4 * (seed % 3), lead);
  Picture pic{kind, std::mt19937(seed)};
  for (int y = 0; y < rows; ++y) {
    pic.y = y;
    pic.x = 0;
    for (int x = 0; x < cols; ++x) src.set(x, y, pic.next());
  }
  const int h = side / 2;
  auto get = [&](int x, int y) { return src.get(x + h, y + h); };
  const std::vector<float> want =
      side == 3 ? ring::square<3>(get, width, height) : ring::square<5>(get, width, height);
  each_entry([&](vxatest::MedianFn<float> fn) {
    GuardedImage<float> dst(width, height, 4, dstOffset);
    ASSERT_EQ(fn(src.at(h, h), src.step(), dst.data(), dst.step(), {width, height}, {side, side}, {h, h}),
              vxaStsNoErr);
    int bad = 0;
    for (int y = 0; y < height && bad < 5; ++y)
      for (int x = 0; x < width && bad < 5; ++x) {
        const uint32_t got = float_bits(read_at(dst, x, y)), exp = float_bits(want[size_t(y) * width + x]);
        if (got != exp) {
          ++bad;
          ADD_FAILURE() << "pixel (" << x << "," << y << "): got 0x" << std::hex << got << ", want 0x" << exp;
        }
      }
    EXPECT_TRUE(dst.guards_intact());
  });
}

const int kSquareWidths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 15, 16, 17, 23, 31, 32, 33, 40, 63, 64, 65,
                             119, 120, 121, 127, 128, 129, 200, 255, 256, 257, 383, 384, 385, 517};

TEST(MedianFloat, SquaresMatchTheRingOnEveryPictureKind) {
  unsigned seed = 1;
  for (int side : {3, 5})
    for (Kind kind : {Kind::Dirty, Kind::SmallTies, Kind::SignedZeros, Kind::SmoothWithSpecks})
      for (int w : kSquareWidths) {
        ++seed;
        check_square(side, w, w > 100 ? 4 : 3, kind, seed, int(seed % 4), int((seed / 4) % 4));
      }
}

// Tall and wide regions of smooth pixels with rare NaNs, zeros of both
// signs and infinities: most windows are plain, a few are not; and regions
// striped with dirty rows.
TEST(MedianFloat, SquaresMatchTheRingWithRareSpecials) {
  unsigned seed = 100;
  for (int side : {3, 5}) {
    check_square(side, 1100, 24, Kind::SmoothWithSpecks, ++seed, 0, 0);
    check_square(side, 37, 300, Kind::SmoothWithSpecks, ++seed, 1, 3);
    // Tall regions whose dirty and smooth stripes change the way whole bands
    // of rows are filtered.
    check_square(side, 250, 130, Kind::DirtyStripes, ++seed, 2, 1);
    check_square(side, 21, 97, Kind::DirtyStripes, ++seed, 3, 2);
  }
  // Rows long enough for the 3x3 bands to be fewer rows high.
  check_square(3, 3001, 29, Kind::SmoothWithSpecks, ++seed, 1, 1);
  check_square(3, 6007, 11, Kind::DirtyStripes, ++seed, 0, 2);
}

// A caller that runs with denormals-are-zero (and flush-to-zero) set gets
// the results of the default mode: the denormals are compared and selected
// as the values they are. Under that mode the processor would compare them
// as zeros and MINPS / MAXPS would hand back a zero in place of the
// denormal it selects: results that are not in the window, and that differ
// between levels. The caller's mode is back in place afterwards.
TEST(MedianFloat, DenormalsKeptWhenTheCallerReadsThemAsZero) {
  const unsigned saved = _mm_getcsr();
  unsigned seed = 300;
  each_entry([&](vxatest::MedianFn<float> fn) {
    for (VxaiSize m : kFloatMasks)
      for (Kind kind : {Kind::Denormals, Kind::Dirty})
        for (int w : {1, 7, 33, 130}) {
          SCOPED_TRACE(testing::Message() << "mask " << m.width << "x" << m.height << " width " << w << " kind "
                                          << int(kind));
          const int cols = w + m.width - 1, rows = 3 + m.height - 1;
          WindowSource<float> src(cols, rows, cols * 4, int(seed % 4));
          Picture pic{kind, std::mt19937(++seed)};
          src.fill([&] { return pic.next(); });
          const std::vector<float> want = vxatest::float_median_ref(src, w, 3, m);
          GuardedImage<float> dst(w, 3, 4, 1);
          _mm_setcsr(saved | 0x8040u);  // denormals are zero, flush to zero
          const VxaStatus st = fn(src.at(m.width / 2, m.height / 2), src.step(), dst.data(), dst.step(), {w, 3}, m,
                                  {m.width / 2, m.height / 2});
          const unsigned after = _mm_getcsr();
          _mm_setcsr(saved);
          ASSERT_EQ(st, vxaStsNoErr);
          EXPECT_EQ(after & 0x8040u, 0x8040u);
          int bad = 0;
          for (int y = 0; y < 3 && bad < 3; ++y)
            for (int x = 0; x < w && bad < 3; ++x)
              if (float_bits(read_at(dst, x, y)) != float_bits(want[size_t(y) * w + x])) {
                ++bad;
                ADD_FAILURE() << "pixel (" << x << "," << y << "): got 0x" << std::hex << float_bits(read_at(dst, x, y))
                              << ", want 0x" << float_bits(want[size_t(y) * w + x]);
              }
          EXPECT_TRUE(dst.guards_intact());
        }
  });
}


// Destination rows closer together than a row is long: each row is written
// after the one above it, so where rows overlap the lower row's values are
// the ones left.
TEST(MedianFloat, OverlappingDestinationRowsEndAsWrittenRowByRow) {
  unsigned seed = 500;
  each_entry([&](vxatest::MedianFn<float> fn) {
    for (VxaiSize m : {VxaiSize{3, 3}, VxaiSize{5, 5}, VxaiSize{3, 1}, VxaiSize{1, 5}, VxaiSize{7, 7}})
      for (int w : {37, 300})
        for (Kind kind : {Kind::SmallTies, Kind::Dirty}) {
          SCOPED_TRACE(testing::Message() << "mask " << m.width << "x" << m.height << " width " << w << " kind "
                                          << int(kind));
          const int h = 6, cols = w + m.width - 1, rows = h + m.height - 1;
          WindowSource<float> src(cols, rows, cols * 4, 0);
          Picture pic{kind, std::mt19937(++seed)};
          src.fill([&] { return pic.next(); });
          const std::vector<float> want = vxatest::float_median_ref(src, w, h, m);
          const int dstElems = w / 3 + 1;  // rows overlap
          std::vector<float> dst(size_t(dstElems) * (h - 1) + w, -7.0f), expect = dst;
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) expect[size_t(y) * dstElems + x] = want[size_t(y) * w + x];
          ASSERT_EQ(fn(src.at(m.width / 2, m.height / 2), src.step(), dst.data(), dstElems * 4, {w, h}, m,
                       {m.width / 2, m.height / 2}),
                    vxaStsNoErr);
          int bad = 0;
          for (size_t i = 0; i < dst.size() && bad < 3; ++i)
            if (float_bits(dst[i]) != float_bits(expect[i])) {
              ++bad;
              ADD_FAILURE() << "element " << i << ": got 0x" << std::hex << float_bits(dst[i]) << ", want 0x"
                            << float_bits(expect[i]);
            }
        }
  });
}

}  // namespace
