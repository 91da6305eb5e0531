// Edge smoothing: the pixel blend of every element kind and layout, worked
// cases of the border pass, and the pass against a reference that finds the
// outside pixel of each pair by its side of the edge line.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "support/warp_geom_members.h"

namespace {

using wgtest::Quad;

template <class T>
T blend_ref(T out, T in, double w1, double w2) {
  const double v = double(out) * w1 + double(in) * w2;
  if constexpr (std::is_same_v<T, double>) return v;
  if constexpr (std::is_same_v<T, float>) return float(v);
  if constexpr (std::is_same_v<T, Vxa16s>) return T(std::trunc(v > 0 ? v + 0.5 : v - 0.5));
  return T(std::trunc(v + 0.5));
}

TEST(WarpGeomSmooth, SmoothPelWorkedValues) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    auto pel = VXA_MEMBERS(ownpi_SmoothPel)[id];
    Vxa8u b[2] = {0, 200};
    pel(b, 2, 0, 0, 0, 1, 0, 0.75, 0.25);
    EXPECT_EQ(b[0], 50);
    b[0] = 0;
    pel(b, 2, 0, 0, 0, 1, 0, 0.5, 0.5);
    EXPECT_EQ(b[0], 100);
    EXPECT_EQ(b[1], 200);
    Vxa16s s[2] = {-3, -4};
    pel(s, 4, 32, 0, 0, 1, 0, 0.5, 0.5);
    EXPECT_EQ(s[0], -4);
    Vxa16u u[2] = {3, 4};
    pel(u, 4, 16, 0, 0, 1, 0, 0.5, 0.5);
    EXPECT_EQ(u[0], 4);
    // The pair in one column, the inside pixel on the row above.
    float f[2] = {2.0f, 1.0f};
    pel(f, 4, 8, 0, 1, 0, 0, 0.3, 0.7);
    EXPECT_EQ(f[1], float(1.0 * 0.3 + 2.0 * 0.7));
    // Weights a direct call may pass: the integer result stays in its type.
    b[0] = 250;
    pel(b, 2, 0, 0, 0, 1, 0, 300.0, 0.0);
    EXPECT_EQ(b[0], 255);
    s[0] = 5;
    pel(s, 4, 32, 0, 0, 1, 0, -1e9, 0.0);
    EXPECT_EQ(s[0], -32768);
    u[0] = 9;
    pel(u, 4, 16, 0, 0, 1, 0, NAN, 0.0);
    EXPECT_EQ(u[0], 0);
    // Codes outside the table write nothing.
    const Vxa8u keep[2] = {1, 2};
    for (int code : {6, 7, 40, 45, -8, INT_MIN}) {
      std::memcpy(b, keep, 2);
      pel(b, 2, code, 0, 0, 1, 0, 0.5, 0.5);
      EXPECT_EQ(std::memcmp(b, keep, 2), 0) << code;
    }
  }
}

// Every kind and layout, odd byte addresses, a negative step: channel c of
// pixel (3, 1) is blended with pixel (2, 2); every other element is kept.
template <class T>
void pel_layouts(int id, int kind) {
  const int chans[6] = {1, 3, 4, 3, 4, 4};
  for (int layout = 0; layout < 6; ++layout) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " layout " << layout);
    const bool planar = layout == 3 || layout == 5;
    const int ch = chans[layout], px = planar ? 1 : ch;
    const int W = 6, H = 4, step = int(W * px * sizeof(T)) + 5;
    for (bool flip : {false, true}) {
      std::vector<std::vector<unsigned char>> mem(planar ? ch : 1,
                                                  std::vector<unsigned char>(step * H + 3));
      std::mt19937 rng(layout * 7 + kind);
      for (auto& m : mem)
        for (size_t i = 0; i < m.size(); ++i) m[i] = (unsigned char)(rng() % 97);
      // Floats are set to small whole numbers so every element is ordinary.
      auto at = [&](int p, int x, int y, int c) {
        return mem[p].data() + 1 + y * step + (x * px + c) * sizeof(T);
      };
      for (int p = 0; p < int(mem.size()); ++p)
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            for (int c = 0; c < px; ++c) {
              const T v = T(((x + 1) * 37 + y * 11 + c * 5 + p * 3) % 211);
              std::memcpy(at(p, x, y, c), &v, sizeof(T));
            }
      const auto before = mem;
      void* planes[4];
      for (int p = 0; p < int(mem.size()); ++p)
        planes[p] = flip ? (void*)(mem[p].data() + 1 + (H - 1) * step) : (void*)(mem[p].data() + 1);
      void* dst = planar ? (void*)planes : planes[0];
      // Flipped: the origin is the last row and the step negative, so
      // logical row r lies in memory row H - 1 - r.
      VXA_MEMBERS(ownpi_SmoothPel)
      [id](dst, flip ? -step : step, (kind << 3) | layout, 3, 1, 2, 2, 0.375, 0.625);
      const int outRow = flip ? H - 2 : 1, inRow = flip ? H - 3 : 2;
      for (int p = 0; p < int(mem.size()); ++p)
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            for (int c = 0; c < px; ++c) {
              T got, was, in;
              const size_t off = size_t(at(p, x, y, c) - mem[p].data());
              std::memcpy(&got, mem[p].data() + off, sizeof(T));
              std::memcpy(&was, before[p].data() + off, sizeof(T));
              if (x == 3 && y == outRow) {
                std::memcpy(&in, before[p].data() + (at(p, 2, inRow, c) - mem[p].data()),
                            sizeof(T));
                EXPECT_EQ(got, blend_ref<T>(was, in, 0.375, 0.625)) << x << "," << y << "," << c;
              } else {
                EXPECT_EQ(std::memcmp(&got, &was, sizeof(T)), 0) << x << "," << y << "," << c;
              }
            }
      for (int p = 0; p < int(mem.size()); ++p) {
        EXPECT_EQ(mem[p][0], before[p][0]);
        EXPECT_EQ(std::memcmp(mem[p].data() + 1 + step * H, before[p].data() + 1 + step * H, 2), 0);
      }
    }
  }
}

TEST(WarpGeomSmooth, SmoothPelEveryKindAndLayout) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    pel_layouts<Vxa8u>(id, 0);
    pel_layouts<float>(id, 1);
    pel_layouts<Vxa16u>(id, 2);
    pel_layouts<double>(id, 3);
    pel_layouts<Vxa16s>(id, 4);
  }
}

// A C1 image with guard columns and rows around the destination rectangle.
template <class T>
struct Image {
  int W, H;
  std::vector<T> px;
  Image(int w, int h, unsigned seed) : W(w), H(h), px(size_t(w) * h) {
    std::mt19937 rng(seed);
    for (auto& v : px) v = T(rng() % 250);
  }
  T& at(int x, int y) { return px[size_t(y) * W + x]; }
};

// Reference pass for a quadrangle lying inside the rectangle: the outside
// pixel of each pair is the one on the far side of the edge line from the
// quadrangle's centre.
template <class T>
void smooth_ref(Image<T>& img, const Quad& q) {
  const double cx = (q[0][0] + q[1][0] + q[2][0] + q[3][0]) / 4;
  const double cy = (q[0][1] + q[1][1] + q[2][1] + q[3][1]) / 4;
  for (int k = 0; k < 4; ++k) {
    const auto& P = q[k];
    const auto& Q = q[(k + 1) % 4];
    const double dx = Q[0] - P[0], dy = Q[1] - P[1];
    if (dx == 0 || dy == 0) continue;
    auto side = [&](double x, double y) { return dx * (y - P[1]) - dy * (x - P[0]) > 0; };
    const bool inSide = side(cx, cy);
    auto pair = [&](int xa, int ya, int xb, int yb, double t, double ta, double tb) {
      const bool aIn = side(xa, ya) == inSide;
      const int xo = aIn ? xb : xa, yo = aIn ? yb : ya, xi = aIn ? xa : xb, yi = aIn ? ya : yb;
      const double to = aIn ? tb : ta, ti = aIn ? ta : tb;
      if (xo < 0 || yo < 0 || xi < 0 || yi < 0 || xo >= img.W || xi >= img.W || yo >= img.H ||
          yi >= img.H)
        return;
      img.at(xo, yo) =
          blend_ref<T>(img.at(xo, yo), img.at(xi, yi), std::fabs(t - to), std::fabs(t - ti));
    };
    if (std::fabs(dy) > std::fabs(dx)) {
      const double s = dx / dy;
      for (int y = int(std::ceil(std::fmin(P[1], Q[1])));
           y <= int(std::floor(std::fmax(P[1], Q[1]))); ++y) {
        const double t = (y - P[1]) * s + P[0];
        if (t == std::floor(t)) continue;
        pair(int(std::floor(t)), y, int(std::ceil(t)), y, t, std::floor(t), std::ceil(t));
      }
    } else {
      const double s = dy / dx;
      for (int x = int(std::ceil(std::fmin(P[0], Q[0])));
           x <= int(std::floor(std::fmax(P[0], Q[0]))); ++x) {
        const double t = (x - P[0]) * s + P[1];
        if (t == std::floor(t)) continue;
        pair(x, int(std::floor(t)), x, int(std::ceil(t)), t, std::floor(t), std::ceil(t));
      }
    }
  }
}

template <class T>
int code_of() {
  if constexpr (std::is_same_v<T, Vxa8u>) return 0;
  if constexpr (std::is_same_v<T, float>) return 8;
  if constexpr (std::is_same_v<T, Vxa16u>) return 16;
  if constexpr (std::is_same_v<T, double>) return 24;
  return 32;
}

template <class T>
void smooth(int id, Image<T>& img, const Quad& q, VxaiPoint a, VxaiPoint b, int orientation) {
  VXA_MEMBERS(ownpi_SmoothBorder)
  [id](img.px.data(), int(img.W * sizeof(T)), code_of<T>(), wgtest::qp(q), a, b, orientation);
}

TEST(WarpGeomSmooth, WorkedQuadrangle) {
  const Quad q = wgtest::quad_of(0, 0, 10, 0, 10, 10, 2.5, 10);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    Image<Vxa8u> img(20, 15, 3);
    const Image<Vxa8u> before = img;
    smooth(id, img, q, {0, 0}, {19, 14}, 1);
    Image<Vxa8u> want = before;
    // Only the left edge is slanted: its crossing is c = 0.25 y; rows 0, 4
    // and 8 pass through centres.
    for (int y = 0; y <= 10; ++y) {
      const double c = 0.25 * y;
      if (c == std::floor(c)) continue;
      const int o = int(std::floor(c)), i = o + 1;
      want.at(o, y) = blend_ref<Vxa8u>(before.px[y * 20 + o], before.px[y * 20 + i], c - o, i - c);
    }
    EXPECT_EQ(img.px, want.px);
    // Row 1 as stated: a quarter of its own value, three quarters of (1, 1).
    EXPECT_EQ(img.at(0, 1),
              Vxa8u(std::trunc(0.25 * before.px[20 + 0] + 0.75 * before.px[20 + 1] + 0.5)));
    EXPECT_EQ(img.at(1, 5),
              Vxa8u(std::trunc(0.25 * before.px[100 + 1] + 0.75 * before.px[100 + 2] + 0.5)));
  }
}

TEST(WarpGeomSmooth, NothingToSmooth) {
  const Quad cases[] = {
      wgtest::quad_of(0.5, 0.5, 8.5, 0.5, 8.5, 6.5, 0.5, 6.5),  // axis-parallel, fractional
      wgtest::quad_of(2.5, 2.5, 5, 0, 7.5, 2.5, 5, 5),          // 45 degrees through centres
      wgtest::quad_of(30, 30, 40, 31, 39, 40, 29, 39),          // wholly outside
      wgtest::quad_of(-5, -5, 0, -4, -1, 0, -6, -1),            // meets it at a point
      wgtest::quad_of(-5, 0, 3.5, -10, 8, 0, 4, 10),            // meets it along a line
  };
  for (int id : wgtest::level_ids())
    for (size_t i = 0; i < std::size(cases); ++i) {
      Image<Vxa8u> img(20, 20, 9);
      const auto before = img.px;
      // The last two meet the rectangle (0, 0)-(19, 19) only on its border
      // when clipped to (0, 0)-(19, 0) and (0, 0)-(19, 19) respectively.
      const VxaiPoint b = i == 4 ? VxaiPoint{19, 0} : VxaiPoint{19, 19};
      smooth(id, img, cases[i], {0, 0}, b, 1);
      EXPECT_EQ(img.px, before) << wgtest::prefix(id) << " case " << i;
    }
}

std::vector<std::pair<Quad, int>> inner_quads(unsigned seed, int count, double lo, double hi) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> ang(0, 2 * M_PI), sc(0.3, 1.5), sh(-0.5, 0.5), pos(lo, hi);
  std::uniform_real_distribution<double> ext(2, 25);
  std::uniform_int_distribution<int> bit(0, 1);
  std::vector<std::pair<Quad, int>> out;
  while (int(out.size()) < count) {
    const double a = ang(rng), s = sc(rng), h = sh(rng), m = bit(rng) ? -1.0 : 1.0;
    const double c0 = s * std::cos(a) * m, c1 = -s * std::sin(a) + h;
    const double c3 = s * std::sin(a) * m, c4 = s * std::cos(a);
    const double det = c0 * c4 - c1 * c3;
    if (std::fabs(det) < 0.1) continue;
    const double W = ext(rng), H = ext(rng), tx = pos(rng), ty = pos(rng);
    const double cs[4][2] = {{0, 0}, {W, 0}, {W, H}, {0, H}};
    Quad q;
    bool ok = true;
    for (int k = 0; k < 4; ++k) {
      q[k] = {c0 * cs[k][0] + c1 * cs[k][1] + tx, c3 * cs[k][0] + c4 * cs[k][1] + ty};
      ok = ok && q[k][0] >= 0 && q[k][1] >= 0 && q[k][0] <= 47 && q[k][1] <= 47;
    }
    if (ok || hi > 47) out.push_back({q, det > 0 ? 1 : 0});
  }
  return out;
}

template <class T>
void against_reference(int id) {
  for (const auto& [q, o] : inner_quads(41, 150, 0, 47)) {
    Image<T> img(48, 48, 17), want(48, 48, 17);
    smooth(id, img, q, {0, 0}, {47, 47}, o);
    smooth_ref(want, q);
    for (size_t i = 0; i < img.px.size(); ++i)
      if (std::memcmp(&img.px[i], &want.px[i], sizeof(T)) != 0) {
        ADD_FAILURE() << "pixel " << i % 48 << "," << i / 48 << " got " << double(img.px[i])
                      << " want " << double(want.px[i]);
        return;
      }
  }
}

TEST(WarpGeomSmooth, PassAgainstReferenceBothWindings) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    against_reference<Vxa8u>(id);
    against_reference<float>(id);
    against_reference<Vxa16u>(id);
    against_reference<double>(id);
    against_reference<Vxa16s>(id);
  }
}

// Quadrangles reaching past the rectangle: nothing outside it changes, and
// every level changes the same pixels the same way.
TEST(WarpGeomSmooth, ClippedQuadranglesStayInTheRectangle) {
  const auto quads = inner_quads(8, 300, -30, 70);
  const VxaiPoint a{6, 5}, b{37, 41};
  const auto ids = wgtest::level_ids();
  for (const auto& [q, o] : quads) {
    std::vector<Vxa8u> ref;
    for (int id : ids) {
      Image<Vxa8u> img(48, 48, 5);
      const auto before = img.px;
      smooth(id, img, q, a, b, o);
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          if (x < a.x || x > b.x || y < a.y || y > b.y)
            ASSERT_EQ(img.at(x, y), before[y * 48 + x])
                << wgtest::prefix(id) << " " << x << "," << y;
      if (ref.empty())
        ref = img.px;
      else
        ASSERT_EQ(img.px, ref) << wgtest::prefix(id);
    }
  }
}

TEST(WarpGeomSmooth, FourChannelAlphaAndPlanes) {
  const Quad q = wgtest::quad_of(0, 0, 10, 0, 10, 10, 2.5, 10);
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    // AC4: the alpha of the outside pixel (0, 1) is blended too.
    std::vector<Vxa8u> ac4(20 * 15 * 4);
    for (size_t i = 0; i < ac4.size(); ++i) ac4[i] = Vxa8u(i * 29 % 251);
    const auto before = ac4;
    VXA_MEMBERS(ownpi_SmoothBorder)[id](ac4.data(), 80, 2, wgtest::qp(q), {0, 0}, {19, 14}, 1);
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(ac4[80 + c], blend_ref<Vxa8u>(before[80 + c], before[80 + 4 + c], 0.25, 0.75));
    // P3 float: every plane blended at the same place.
    std::vector<float> planes[3];
    void* ptrs[3];
    for (int p = 0; p < 3; ++p) {
      planes[p].resize(20 * 15);
      for (size_t i = 0; i < planes[p].size(); ++i) planes[p][i] = float((i * 7 + p * 50) % 100);
      ptrs[p] = planes[p].data();
    }
    void* const keep[3] = {ptrs[0], ptrs[1], ptrs[2]};
    const auto p0 = planes[0], p1 = planes[1], p2 = planes[2];
    VXA_MEMBERS(ownpi_SmoothBorder)[id](ptrs, 80, 8 + 3, wgtest::qp(q), {0, 0}, {19, 14}, 1);
    const std::vector<float>* was[3] = {&p0, &p1, &p2};
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(ptrs[p], keep[p]);
      EXPECT_EQ(planes[p][20 * 2 + 0], blend_ref<float>((*was[p])[40], (*was[p])[41], 0.5, 0.5));
    }
  }
}

// Rows of 16-, 32- and 64-bit elements at odd byte addresses give the same
// result as aligned ones.
template <class T>
void odd_address(int id) {
  for (const auto& [q, o] : inner_quads(19, 40, -10, 50)) {
    Image<T> img(48, 48, 23);
    std::vector<unsigned char> odd(img.px.size() * sizeof(T) + 1);
    std::memcpy(odd.data() + 1, img.px.data(), img.px.size() * sizeof(T));
    smooth(id, img, q, {2, 3}, {45, 44}, o);
    VXA_MEMBERS(ownpi_SmoothBorder)
    [id](odd.data() + 1, int(48 * sizeof(T)), code_of<T>(), wgtest::qp(q), {2, 3}, {45, 44}, o);
    ASSERT_EQ(std::memcmp(odd.data() + 1, img.px.data(), img.px.size() * sizeof(T)), 0);
  }
}

TEST(WarpGeomSmooth, OddAddresses) {
  for (int id : wgtest::level_ids()) {
    SCOPED_TRACE(wgtest::prefix(id));
    odd_address<Vxa16u>(id);
    odd_address<Vxa16s>(id);
    odd_address<float>(id);
    odd_address<double>(id);
  }
}

}  // namespace
