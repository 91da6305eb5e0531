// Point interpolation kernels of every kind, shape, element type and level
// against the scalar reference: the weights at documented fractions and
// offsets, whole-pixel points, random interior and border points of
// interleaved and planar images at odd addresses and steps, the store rule of
// every type, NaN positions, and the elements a call must leave alone.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/interp_levels.h"
#include "support/interp_ref.h"

namespace {

using namespace vxatest::interp;

// One mapped point: absolute tap columns and rows (clamped for the border
// forms), the relative index arrays the border forms read and the position
// arguments.
template <class T>
struct Point {
  int X[6], Y[6];
  int xr[6], yr[6];
  Pos<T> dx, dy;
};

// Relative index arrays from absolute taps; the entries no form may read
// (xIdx[0] always, yIdx[0] in the planar form) hold junk.
template <class T>
void make_relative(Kind k, Shape s, Point<T>& p) {
  const int n = taps(k);
  p.xr[0] = 1000003;
  int sum = 0;
  for (int i = 1; i < n; ++i) {
    p.xr[i] = p.X[i] - p.X[0];
    p.yr[i] = p.Y[i] - p.Y[i - 1];
    sum += p.yr[i];
  }
  p.yr[0] = s == Shape::PlaneB ? -999983 : sum;
}

bool interleaved(Shape s) { return s == Shape::Pixel || s == Shape::PixelB; }
bool border(Shape s) { return s == Shape::PixelB || s == Shape::PlaneB; }

template <class T>
bool has_member(Kind k, Shape s, int lv) {
  if (!runnable_levels()[size_t(lv)]) return false;
  const KindMembers<T> m = members<T>(k);
  switch (s) {
    case Shape::Pixel: return m.pixel[size_t(lv)] != nullptr;
    case Shape::Plane: return m.plane[size_t(lv)] != nullptr;
    case Shape::PixelB: return m.pixelB[size_t(lv)] != nullptr;
    default: return m.planeB[size_t(lv)] != nullptr;
  }
}

// Destination: one buffer of a pixel (interleaved) or four planes of a few
// elements (planar), at odd offsets, prefilled with a pattern.
template <class T>
struct Dest {
  std::vector<Bytes<T>> bufs;
  int index = 0;
  Dest(bool inter, int lead, int index_) : index(inter ? 0 : index_) {
    const int n = inter ? 1 : 4;
    for (int i = 0; i < n; ++i) bufs.emplace_back(int(sizeof(T)) * (inter ? 4 : index + 3), 1, 0, lead + i, 0x5A);
  }
};

// Calls member `lv` of (kind, shape) for `count` channels or planes.
template <class T>
void call(Kind k, Shape s, int lv, const Source<T>& src, const Point<T>& p, int count, Dest<T>& d) {
  const KindMembers<T> m = members<T>(k);
  const int srcOffset = p.Y[0] * src.step + p.X[0] * int(sizeof(T));
  std::vector<const T*> origins = src.plane_origins();
  T* dstPlanes[4];
  for (size_t i = 0; i < d.bufs.size(); ++i) dstPlanes[i] = reinterpret_cast<T*>(d.bufs[i].base());
  T* dstPixel = dstPlanes[0];
  switch (s) {
    case Shape::Pixel:
      m.pixel[size_t(lv)](src.ptr(p.X[0], p.Y[0], 0), src.step, src.stride, dstPixel, count, p.dx, p.dy);
      break;
    case Shape::Plane:
      m.plane[size_t(lv)](origins.data(), src.step, srcOffset, dstPlanes, d.index, count, p.dx, p.dy);
      break;
    case Shape::PixelB:
      m.pixelB[size_t(lv)](src.ptr(p.X[0], p.Y[0], 0), src.step, src.stride, dstPixel, count, p.xr, p.yr, p.dx,
                           p.dy);
      break;
    case Shape::PlaneB:
      m.planeB[size_t(lv)](origins.data(), src.step, srcOffset, dstPlanes, d.index, count, p.xr, p.yr, p.dx, p.dy);
      break;
  }
}

// What the call must leave in the destination: the reference results in the
// `count` elements it computes, every other byte as it was.
template <class T>
std::vector<std::vector<uint8_t>> expected(Kind k, Shape s, const Source<T>& src, const Point<T>& p, int count,
                                           const Dest<T>& d) {
  double wx[6], wy[6];
  ref_weights(k, p.dx, wx);
  ref_weights(k, p.dy, wy);
  Dest<T> e = d;
  for (int c = 0; c < count; ++c) {
    const T v = ref_store<T>(k, ref_value(k, src, c, p.X, p.Y, wx, wy, interleaved(s)));
    if (interleaved(s))
      e.bufs[0].set(size_t(c) * sizeof(T), v);
    else
      e.bufs[size_t(c)].set(size_t(d.index) * sizeof(T), v);
  }
  std::vector<std::vector<uint8_t>> out;
  for (const auto& b : e.bufs) out.push_back(b.buf);
  return out;
}

template <class T>
::testing::AssertionResult run_case(Kind k, Shape s, int lv, const Source<T>& src, const Point<T>& p, int count,
                                    int dstLead, int dstIndex) {
  Dest<T> d(interleaved(s), dstLead, dstIndex);
  const auto want = expected(k, s, src, p, count, d);
  std::vector<std::vector<uint8_t>> srcBefore;
  for (const auto& b : src.bufs) srcBefore.push_back(b.buf);
  call(k, s, lv, src, p, count, d);
  for (size_t i = 0; i < src.bufs.size(); ++i)
    if (src.bufs[i].buf != srcBefore[i]) return ::testing::AssertionFailure() << "source changed";
  for (size_t i = 0; i < d.bufs.size(); ++i)
    for (size_t j = 0; j < want[i].size(); ++j)
      if (d.bufs[i].buf[j] != want[i][j])
        return ::testing::AssertionFailure() << "destination buffer " << i << " byte " << j - size_t(d.bufs[i].lead)
                                             << " (element size " << sizeof(T) << ") differs";
  return ::testing::AssertionSuccess();
}

// --------------------------------------------------------------- weights
// A 64f (or 32f) block of zeros with a single 1 at tap (k, r) gives back
// wx[k] x wy[r]; with the other axis at a whole position (weight exactly 1
// on its centre tap, exactly 0 elsewhere for Catmull-Rom and cubic, 0 on the
// zero rows for Lanczos) that is the weight itself.
template <class T>
double delta_weight(Kind k, Shape s, int lv, bool alongX, int tap, Pos<T> at) {
  const int n = taps(k);
  std::mt19937 g(1);
  Source<T> src(n, n, 1, interleaved(s) ? 0 : 3, 3, 1, g);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      for (int c = 0; c < (interleaved(s) ? 1 : 3); ++c) src.set(x, y, c, T(0));
  const int centre = k == Kind::L3 ? 2 : 1;
  const Pos<T> whole = k == Kind::L3 ? Pos<T>(-2) : Pos<T>(0);
  src.set(alongX ? tap : centre, alongX ? centre : tap, 0, T(1));
  Point<T> p;
  for (int i = 0; i < n; ++i) p.X[i] = p.Y[i] = i;
  make_relative(k, s, p);
  p.dx = alongX ? at : whole;
  p.dy = alongX ? whole : at;
  Dest<T> d(interleaved(s), 3, 1);
  call(k, s, lv, src, p, 1, d);
  return double(d.bufs[0].get(size_t(d.index) * sizeof(T)));
}

template <class T, class Check>
void each_weight_member(Kind k, Check&& check) {
  for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
    for (int lv = 0; lv < 5; ++lv) {
      if (!has_member<T>(k, s, lv)) continue;
      SCOPED_TRACE(testing::Message() << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)]
                                      << " " << sizeof(T) * 8);
      for (bool alongX : {true, false}) check(s, lv, alongX);
    }
}

TEST(InterpPoints, CubicWeightsAtQuarterAndHalf) {
  struct Case {
    Kind kind;
    double t;
    double w[4];
    double tol;
  };
  // Catmull-Rom and the Lagrange cubic agree at 0.5 and differ at 0.25.
  const Case cases[] = {
      {Kind::CR, 0.25, {-0.0703125, 0.8671875, 0.2265625, -0.0234375}, 0.0},
      {Kind::CR, 0.5, {-0.0625, 0.5625, 0.5625, -0.0625}, 0.0},
      {Kind::C, 0.25, {-0.0546875, 0.8203125, 0.2734375, -0.0390625}, 1e-16},
      {Kind::C, 0.5, {-0.0625, 0.5625, 0.5625, -0.0625}, 1e-16},
      {Kind::C, -1.0, {1.0, 0.0, 0.0, 0.0}, 4e-16},  // a block moved inside the image
      {Kind::C, 2.0, {0.0, 0.0, 0.0, 1.0}, 4e-16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << kKindName[int(c.kind)] << " t " << c.t);
    each_weight_member<Vxa64f>(c.kind, [&](Shape s, int lv, bool alongX) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(delta_weight<Vxa64f>(c.kind, s, lv, alongX, i, c.t), c.w[i], c.tol) << i;
    });
    each_weight_member<Vxa32f>(c.kind, [&](Shape s, int lv, bool alongX) {
      for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(delta_weight<Vxa32f>(c.kind, s, lv, alongX, i, float(c.t)), c.w[i], c.tol + 6e-8) << i;
    });
  }
}

TEST(InterpPoints, LanczosWeights) {
  struct Case {
    double d;
    double w[6];
    double tol64, tol32;
  };
  // The double-offset weights to the digits known; the float-offset ones
  // (offset test, division by 3 and steps in single precision) to more.
  const Case cases[] = {
      // Half-way between two columns (n + 0.5).
      {-2.5, {0.0244565, -0.135870, 0.611413, 0.611413, -0.135870, 0.0244565}, 1e-6, 1e-6},
      {-2.25, {0.0301122856, -0.133274639, 0.892770781, 0.27101057, -0.067997267, 0.00737826904}, 1e-6, 1e-9},
      {-2.75, {0.00737826904, -0.067997267, 0.27101057, 0.892770781, -0.133274639, 0.0301122856}, 1e-6, 1e-9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.d);
    each_weight_member<Vxa64f>(Kind::L3, [&](Shape s, int lv, bool alongX) {
      double ref[6];
      ref_weights(Kind::L3, c.d, ref);
      for (int i = 0; i < 6; ++i) {
        const double w = delta_weight<Vxa64f>(Kind::L3, s, lv, alongX, i, c.d);
        EXPECT_NEAR(w, c.w[i], c.tol64) << i;
        EXPECT_EQ(w, ref[i]) << i;
      }
    });
    double ref32[6];
    ref_weights(Kind::L3, float(c.d), ref32);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(ref32[i], c.w[i], c.tol32) << "float-offset reference " << i;
    each_weight_member<Vxa32f>(Kind::L3, [&](Shape s, int lv, bool alongX) {
      double ref[6];
      ref_weights(Kind::L3, float(c.d), ref);
      for (int i = 0; i < 6; ++i) {
        const double w = delta_weight<Vxa32f>(Kind::L3, s, lv, alongX, i, float(c.d));
        EXPECT_NEAR(w, c.w[i], c.tol32 + 6e-8) << i;
        EXPECT_EQ(w, double(float(ref[i]))) << i;
      }
    });
  }
  // On a whole column: weight 1 on tap 2 (no sine), 0 on tap 5 (offset 3 is
  // out), and the sine's residue elsewhere.
  each_weight_member<Vxa64f>(Kind::L3, [&](Shape s, int lv, bool alongX) {
    EXPECT_EQ(delta_weight<Vxa64f>(Kind::L3, s, lv, alongX, 2, -2.0), 1.0);
    EXPECT_EQ(delta_weight<Vxa64f>(Kind::L3, s, lv, alongX, 5, -2.0), 0.0);
    for (int i : {0, 1, 3, 4}) {
      const double w = delta_weight<Vxa64f>(Kind::L3, s, lv, alongX, i, -2.0);
      EXPECT_NE(w, 0.0) << i;
      EXPECT_LT(std::fabs(w), 1e-16) << i;
    }
  });
}

// --------------------------------------------------------------- random points
template <class T>
Pos<T> fraction(std::mt19937& g, Kind k) {
  // Lagrange cubic: also the positions of a block moved inside the image.
  const double lo = k == Kind::C && g() % 2 ? -1.0 : 0.0, hi = k == Kind::C && g() % 2 ? 2.0 : 1.0;
  return Pos<T>(std::uniform_real_distribution<double>(lo, hi)(g));
}

// A random point of a random image for (kind, shape): interior blocks for the
// interior forms; for the border forms coordinates up to 1.5 pixels beyond
// the image, through the level's own index function and the callers'
// conversion to the relative form.
template <class T>
void random_points(Kind k, Shape s, int lv, int cases, std::mt19937& g) {
  const int n = taps(k);
  const auto index = index_members(k)[size_t(lv)];
  for (int i = 0; i < cases; ++i) {
    const bool inter = interleaved(s);
    const int strides[3] = {1, 3, 4};
    const int stride = inter ? strides[g() % 3] : 1;
    const int planes = inter ? 0 : 3 + int(g() % 2);
    int count = inter ? (stride == 4 && g() % 2 ? 3 : stride) : (g() % 4 == 0 ? 3 : planes);
    if (g() % 16 == 0) count = -int(g() % 2);  // writes nothing
    const int w = border(s) ? 1 + int(g() % 8) : n + int(g() % 4);
    const int h = border(s) ? 1 + int(g() % 8) : n + int(g() % 4);
    Source<T> src(w, h, stride, planes, int(g() % 8), int(g() % 8), g);
    Point<T> p;
    if (!border(s)) {
      const int x0 = int(g() % unsigned(w - n + 1)), y0 = int(g() % unsigned(h - n + 1));
      for (int j = 0; j < n; ++j) {
        p.X[j] = x0 + j;
        p.Y[j] = y0 + j;
      }
      p.dx = k == Kind::L3 ? Pos<T>(Pos<T>(-2) - fraction<T>(g, k)) : fraction<T>(g, k);
      p.dy = k == Kind::L3 ? Pos<T>(Pos<T>(-2) - fraction<T>(g, k)) : fraction<T>(g, k);
    } else {
      const Pos<T> x = Pos<T>(std::uniform_real_distribution<double>(-1.5, w + 0.5)(g));
      const Pos<T> y = Pos<T>(std::uniform_real_distribution<double>(-1.5, h + 0.5)(g));
      index(w, p.X, double(x));
      index(h, p.Y, double(y));
      int wantX[6], wantY[6];
      ref_index(k, w, double(x), wantX);
      ref_index(k, h, double(y), wantY);
      for (int j = 0; j < n; ++j) ASSERT_TRUE(p.X[j] == wantX[j] && p.Y[j] == wantY[j]) << "tap indices " << j;
      const Pos<T> nx = Pos<T>(std::trunc(double(x) + 1e-7)), ny = Pos<T>(std::trunc(double(y) + 1e-7));
      p.dx = k == Kind::L3 ? Pos<T>((nx - Pos<T>(2)) - x) : Pos<T>(x - nx);
      p.dy = k == Kind::L3 ? Pos<T>((ny - Pos<T>(2)) - y) : Pos<T>(y - ny);
    }
    // Lanczos: also the same offset on both axes (one set of weights serves both).
    if (k == Kind::L3 && g() % 4 == 0) p.dy = p.dx;
    make_relative(k, s, p);
    ASSERT_TRUE(run_case(k, s, lv, src, p, count, int(g() % 8), int(g() % 3)))
        << "case " << i << " image " << w << "x" << h << " stride " << stride << " planes " << planes << " count "
        << count << " dx " << p.dx << " dy " << p.dy;
  }
}

template <class T>
void random_points_all(int cases) {
  std::mt19937 g(97);
  for (Kind k : {Kind::CR, Kind::C, Kind::L3})
    for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
      for (int lv = 0; lv < 5; ++lv) {
        if (!has_member<T>(k, s, lv)) continue;
        SCOPED_TRACE(testing::Message() << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)]);
        random_points<T>(k, s, lv, cases, g);
      }
}

TEST(InterpPoints, RandomPoints8u) { random_points_all<Vxa8u>(1000); }
TEST(InterpPoints, RandomPoints16u) { random_points_all<Vxa16u>(1000); }
TEST(InterpPoints, RandomPoints16s) { random_points_all<Vxa16s>(1000); }
TEST(InterpPoints, RandomPoints32f) { random_points_all<Vxa32f>(1000); }
TEST(InterpPoints, RandomPoints64f) { random_points_all<Vxa64f>(1000); }

// --------------------------------------------------------------- whole pixels
// At a whole position every kind returns its centre tap: exactly for the
// integer types after the store, and for Catmull-Rom and cubic also for the
// float types.
template <class T>
void whole_points() {
  std::mt19937 g(5);
  for (Kind k : {Kind::CR, Kind::C, Kind::L3})
    for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
      for (int lv = 0; lv < 5; ++lv) {
        if (!has_member<T>(k, s, lv)) continue;
        if (k == Kind::L3 && std::is_floating_point_v<T>) continue;
        SCOPED_TRACE(testing::Message() << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)]);
        const int n = taps(k), centre = k == Kind::L3 ? 2 : 1;
        for (int i = 0; i < 20; ++i) {
          const bool inter = interleaved(s);
          const int stride = inter ? 4 : 1;
          Source<T> src(n + 2, n + 2, stride, inter ? 0 : 4, int(g() % 5), int(g() % 5), g);
          if (i == 0)  // the type's extremes
            for (int c = 0; c < 4; ++c) src.set(centre, centre, c, c % 2 ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max());
          Point<T> p;
          for (int j = 0; j < n; ++j) p.X[j] = p.Y[j] = j + int(i % 3);
          make_relative(k, s, p);
          p.dx = p.dy = k == Kind::L3 ? Pos<T>(-2) : Pos<T>(0);
          Dest<T> d(inter, 1, 2);
          call(k, s, lv, src, p, 4, d);
          for (int c = 0; c < 4; ++c) {
            const T want = src.at(p.X[centre], p.Y[centre], c);
            const T got = inter ? d.bufs[0].get(size_t(c) * sizeof(T)) : d.bufs[size_t(c)].get(2 * sizeof(T));
            ASSERT_TRUE(same_bits(got, want)) << "channel " << c << " got " << double(got) << " want " << double(want);
          }
        }
      }
}
TEST(InterpPoints, WholePointsAreExact) {
  whole_points<Vxa8u>();
  whole_points<Vxa16u>();
  whole_points<Vxa16s>();
  whole_points<Vxa32f>();
  whole_points<Vxa64f>();
}

// --------------------------------------------------------------- store rules
// Catmull-Rom at dx = 0.5, dy = 0 computes (9 (b + c) - (a + d)) / 16 exactly
// from the taps a, b, c, d of tap row 1, so any multiple of 1/16 in reach can
// be made the value before the store.
template <class T>
bool taps_for(double v, T out[4]) {
  const int64_t M = int64_t(std::llround(v * 16.0));
  const int64_t lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
  for (int64_t S = 2 * lo; S <= 2 * hi; ++S) {
    const int64_t A = 9 * S - M;
    if (A < 2 * lo || A > 2 * hi) continue;
    const int64_t b = std::clamp<int64_t>(S - hi, lo, hi), a = std::clamp<int64_t>(A - hi, lo, hi);
    out[0] = T(a);
    out[1] = T(b);
    out[2] = T(S - b);
    out[3] = T(A - a);
    return true;
  }
  return false;
}

template <class T>
void store_rule(const std::vector<std::pair<double, T>>& table) {
  std::mt19937 g(3);
  for (const auto& [v, want] : table) {
    T row[4];
    ASSERT_TRUE(taps_for<T>(v, row)) << v;
    for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
      for (int lv = 0; lv < 5; ++lv) {
        if (!has_member<T>(Kind::CR, s, lv)) continue;
        const bool inter = interleaved(s);
        Source<T> src(4, 4, 1, inter ? 0 : 3, 1, 3, g);
        for (int x = 0; x < 4; ++x)
          for (int c = 0; c < (inter ? 1 : 3); ++c) src.set(x, 1, c, row[x]);
        Point<T> p;
        for (int j = 0; j < 4; ++j) p.X[j] = p.Y[j] = j;
        make_relative(Kind::CR, s, p);
        p.dx = 0.5f;
        p.dy = 0.0f;
        Dest<T> d(inter, 1, 0);
        call(Kind::CR, s, lv, src, p, 1, d);
        EXPECT_EQ(d.bufs[0].get(0), want) << kLevelName[lv] << " " << kShapeName[int(s)] << " value " << v;
      }
  }
}

TEST(InterpPoints, StoreRuleIntegers) {
  store_rule<Vxa8u>({{254.5, 255}, {254.4375, 254}, {255.0625, 255}, {286.875, 255}, {-31.875, 0}, {-0.0625, 0},
                     {0.4375, 0}, {0.5, 1}, {127.5, 128}, {0.0, 0}});
  store_rule<Vxa16u>({{65534.5, 65535}, {65535.4375, 65535}, {65534.4375, 65534}, {-2.0, 0}, {-0.0625, 0},
                      {1.5, 2}, {1000.5, 1001}});
  // 16s: halves away from zero on both sides.
  store_rule<Vxa16s>({{32767.4375, 32767}, {32767.5625, 32767}, {32766.5, 32767}, {-32768.3125, -32768},
                      {-32767.5625, -32768}, {-32767.4375, -32767}, {-32767.5, -32768}, {-1.4375, -1},
                      {-1.5, -2}, {-2.5, -3}, {2.5, 3}, {1.5, 2}, {-0.4375, 0}, {0.5, 1}, {-0.5, -1},
                      {-32768.0, -32768}, {-40000.0, -32768}, {40000.0, 32767}});
}

// 32f: Catmull-Rom and Lanczos results below the smallest normal float store
// +0.0, negative ones included; the cubic stores the subnormal. A whole
// position passes the centre tap through unchanged before the store.
TEST(InterpPoints, StoreRuleFloats) {
  const float sub = 1e-39f, tiny = 1.2e-38f;
  std::mt19937 g(4);
  for (Kind k : {Kind::CR, Kind::C, Kind::L3})
    for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
      for (int lv = 0; lv < 5; ++lv) {
        if (!has_member<Vxa32f>(k, s, lv)) continue;
        const bool inter = interleaved(s);
        const int n = taps(k), centre = k == Kind::L3 ? 2 : 1;
        for (float in : {sub, -sub, tiny, -tiny, FLT_MIN, -FLT_MIN, std::nextafter(FLT_MIN, 0.0f)}) {
          Source<Vxa32f> src(n, n, 1, inter ? 0 : 3, 2, 1, g);
          for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
              for (int c = 0; c < (inter ? 1 : 3); ++c) src.set(x, y, c, 0.0f);
          src.set(centre, centre, 0, in);
          Point<Vxa32f> p;
          for (int j = 0; j < n; ++j) p.X[j] = p.Y[j] = j;
          make_relative(k, s, p);
          p.dx = p.dy = k == Kind::L3 ? -2.0f : 0.0f;
          Dest<Vxa32f> d(inter, 3, 0);
          call(k, s, lv, src, p, 1, d);
          const bool flush = k != Kind::C && std::fabs(in) < FLT_MIN;
          EXPECT_TRUE(same_bits(d.bufs[0].get(0), flush ? 0.0f : in))
              << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)] << " in " << in << " got "
              << d.bufs[0].get(0);
        }
      }
}

// A NaN position (as the callers pass for a NaN coordinate, after the index
// function has clamped its taps) stores 0 in the integer types and NaN in
// the float types.
template <class T>
void nan_position() {
  std::mt19937 g(8);
  for (Kind k : {Kind::CR, Kind::C, Kind::L3})
    for (Shape s : {Shape::Pixel, Shape::Plane, Shape::PixelB, Shape::PlaneB})
      for (int lv = 0; lv < 5; ++lv) {
        if (!has_member<T>(k, s, lv)) continue;
        const int n = taps(k);
        const bool inter = interleaved(s);
        Source<T> src(n, n, 3, inter ? 0 : 3, 0, 0, g);
        Point<T> p;
        if (border(s)) {
          index_members(k)[size_t(lv)](n, p.X, std::nan(""));
          index_members(k)[size_t(lv)](n, p.Y, 1.0);
        } else {
          for (int j = 0; j < n; ++j) p.X[j] = p.Y[j] = j;
        }
        make_relative(k, s, p);
        for (int axis = 0; axis < 2; ++axis) {
          p.dx = axis == 0 ? std::numeric_limits<Pos<T>>::quiet_NaN() : Pos<T>(0.5);
          p.dy = axis == 1 ? std::numeric_limits<Pos<T>>::quiet_NaN() : Pos<T>(0.5);
          if (k == Kind::L3) (axis == 0 ? p.dy : p.dx) = Pos<T>(-2.5);
          Dest<T> d(inter, 0, 1);
          call(k, s, lv, src, p, 3, d);
          for (int c = 0; c < 3; ++c) {
            const T got = inter ? d.bufs[0].get(size_t(c) * sizeof(T)) : d.bufs[size_t(c)].get(sizeof(T));
            if constexpr (std::is_floating_point_v<T>)
              EXPECT_TRUE(std::isnan(got)) << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)];
            else
              EXPECT_EQ(got, T(0)) << kLevelName[lv] << " " << kKindName[int(k)] << " " << kShapeName[int(s)];
          }
        }
      }
}
TEST(InterpPoints, NanPosition) {
  nan_position<Vxa8u>();
  nan_position<Vxa16u>();
  nan_position<Vxa16s>();
  nan_position<Vxa32f>();
  nan_position<Vxa64f>();
}

// Border forms whose index arrays clamp nothing give the interior forms' bits.
template <class T>
void border_matches_interior() {
  std::mt19937 g(12);
  for (Kind k : {Kind::CR, Kind::L3}) {
    const int n = taps(k);
    for (bool inter : {true, false}) {
      const Shape si = inter ? Shape::Pixel : Shape::Plane, sb = inter ? Shape::PixelB : Shape::PlaneB;
      if (!has_member<T>(k, si, 0)) continue;
      for (int i = 0; i < 30; ++i) {
        Source<T> src(n + 3, n + 3, 4, inter ? 0 : 4, 5, 3, g);
        Point<T> p;
        for (int j = 0; j < n; ++j) p.X[j] = p.Y[j] = j + 1;
        const Pos<T> fx = fraction<T>(g, Kind::CR), fy = fraction<T>(g, Kind::CR);
        p.dx = k == Kind::L3 ? Pos<T>(Pos<T>(-2) - fx) : fx;
        p.dy = k == Kind::L3 ? Pos<T>(Pos<T>(-2) - fy) : fy;
        make_relative(k, sb, p);
        Dest<T> a(inter, 1, 1), b(inter, 1, 1);
        call(k, si, 0, src, p, 4, a);
        for (int lv = 0; lv < 5; ++lv) {
          if (!has_member<T>(k, sb, lv)) continue;
          call(k, sb, lv, src, p, 4, b);
          for (size_t j = 0; j < a.bufs.size(); ++j) ASSERT_EQ(a.bufs[j].buf, b.bufs[j].buf) << kLevelName[lv];
        }
      }
    }
  }
}
TEST(InterpPoints, UnclampedBorderMatchesInterior) {
  border_matches_interior<Vxa8u>();
  border_matches_interior<Vxa16u>();
  border_matches_interior<Vxa16s>();
  border_matches_interior<Vxa32f>();
  border_matches_interior<Vxa64f>();
}

// The documented corner case: (0.3, 0.3) in a 10 x 10 image reads row 0
// and column 0 three times each, and a constant image gives its value back,
// in every channel.
TEST(InterpPoints, LanczosCornerOfConstantImage) {
  std::mt19937 g(2);
  for (int lv = 0; lv < 5; ++lv) {
    if (!has_member<Vxa16s>(Kind::L3, Shape::PixelB, lv)) continue;
    Source<Vxa16s> src(10, 10, 4, 0, 1, 1, g);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x)
        for (int c = 0; c < 4; ++c) src.set(x, y, c, Vxa16s(-100 + 50 * c));
    Point<Vxa16s> p;
    index_members(Kind::L3)[size_t(lv)](10, p.X, double(0.3f));
    index_members(Kind::L3)[size_t(lv)](10, p.Y, double(0.3f));
    const int corner[6] = {0, 0, 0, 1, 2, 3};
    for (int j = 0; j < 6; ++j) ASSERT_EQ(p.X[j], corner[j]);
    make_relative(Kind::L3, Shape::PixelB, p);
    EXPECT_EQ(p.yr[0], 3);
    p.dx = p.dy = (0.0f - 2.0f) - 0.3f;
    Dest<Vxa16s> d(true, 1, 0);
    call(Kind::L3, Shape::PixelB, lv, src, p, 4, d);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(d.bufs[0].get(size_t(c) * 2), -100 + 50 * c) << kLevelName[lv];
  }
}

}  // namespace
