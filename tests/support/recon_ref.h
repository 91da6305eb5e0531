// Reconstruction by dilation as the textbook states it, and test images for it.
//
// X starts as min(marker, mask); then X = min(mask, dilate(X)) is repeated
// until nothing changes, dilate taking the maximum over the pixel and its 4
// or 8 neighbours inside the image. Values are compared by value (-0 == +0).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <vector>

#include "vxakit/recon.h"

namespace vxatest::recon {

template <class T>
struct Plane {
  int w = 0, h = 0;
  std::vector<T> v;
  Plane() = default;
  Plane(int w_, int h_, T fill = T(0)) : w(w_), h(h_), v(size_t(w_) * size_t(h_), fill) {}
  T& at(int x, int y) { return v[size_t(y) * size_t(w) + size_t(x)]; }
  T at(int x, int y) const { return v[size_t(y) * size_t(w) + size_t(x)]; }
};

// inPlace = false: every sweep dilates the previous image (the plain textbook
// iteration); true: the same update made in place, alternating the raster
// direction, which reaches the same fixed point in far fewer sweeps (used for
// large images).
template <class T>
Plane<T> reference(const Plane<T>& mask, const Plane<T>& marker, int norm, bool inPlace = false) {
  const int w = mask.w, h = mask.h;
  Plane<T> x(w, h);
  for (size_t i = 0; i < x.v.size(); ++i) x.v[i] = std::min(marker.v[i], mask.v[i]);
  const bool eight = norm == VXAI_NORM_INF;
  auto update = [&](const Plane<T>& from, Plane<T>& to, int px, int py) {
    T m = from.at(px, py);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if (!eight && dx != 0 && dy != 0) continue;
        const int qx = px + dx, qy = py + dy;
        if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
        m = std::max(m, from.at(qx, qy));
      }
    const T nv = std::min(m, mask.at(px, py));
    const bool changed = !(nv == to.at(px, py));
    to.at(px, py) = nv;
    return changed;
  };
  for (int sweep = 0;; ++sweep) {
    bool changed = false;
    if (inPlace) {
      const bool fwd = sweep % 2 == 0;
      for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
          const int px = fwd ? xx : w - 1 - xx, py = fwd ? yy : h - 1 - yy;
          changed |= update(x, x, px, py);
        }
    } else {
      Plane<T> next = x;
      for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) changed |= update(x, next, px, py);
      x = std::move(next);
    }
    if (!changed) return x;
  }
}

// Value of type T for a level 0..255 (the image structure), with detail that
// keeps each type honest: 16u spans its whole range, floats carry fractions
// and negative values.
template <class T>
T from_level(int level, std::mt19937& g) {
  if constexpr (std::is_same_v<T, Vxa8u>) {
    return T(level);
  } else if constexpr (std::is_same_v<T, Vxa16u>) {
    return T(level * 257);
  } else {
    std::uniform_real_distribution<double> frac(0.0, 0.999);
    return T((level - 100) * 1.25 + frac(g) * 1.25);
  }
}

enum class Pattern { Noise, Smooth, Maze };

// A mask level field 0..255 of the given pattern.
inline Plane<int> mask_levels(int w, int h, Pattern p, std::mt19937& g) {
  Plane<int> m(w, h);
  std::uniform_int_distribution<int> any(0, 255);
  if (p == Pattern::Noise) {
    for (int& v : m.v) v = any(g);
  } else if (p == Pattern::Smooth) {
    // A sum of a few random waves: broad hills and valleys.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double fx[4], fy[4], ph[4];
    for (int i = 0; i < 4; ++i) {
      fx[i] = (0.5 + 3.0 * u(g)) * 6.283 / std::max(w, 8);
      fy[i] = (0.5 + 3.0 * u(g)) * 6.283 / std::max(h, 8);
      ph[i] = 6.283 * u(g);
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double s = 0;
        for (int i = 0; i < 4; ++i) s += std::sin(fx[i] * x + fy[i] * y + ph[i]);
        m.at(x, y) = std::clamp(int(128 + 30 * s + 8 * (u(g) - 0.5)), 0, 255);
      }
  } else {
    // A maze on a grid of 2x2 cells: corridors of random high levels, walls
    // of low levels, some walls touching only at corners.
    std::uniform_int_distribution<int> high(120, 255), low(0, 60);
    for (int& v : m.v) v = low(g);
    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    std::vector<char> seen(size_t(cw) * ch, 0);
    std::vector<std::pair<int, int>> stack{{0, 0}};
    seen[0] = 1;
    m.at(0, 0) = high(g);
    while (!stack.empty()) {
      auto [cx, cy] = stack.back();
      int dirs[4] = {0, 1, 2, 3};
      std::shuffle(dirs, dirs + 4, g);
      bool moved = false;
      for (int d : dirs) {
        const int nx = cx + (d == 0) - (d == 1), ny = cy + (d == 2) - (d == 3);
        if (nx < 0 || ny < 0 || nx >= cw || ny >= ch || seen[size_t(ny) * cw + nx]) continue;
        seen[size_t(ny) * cw + nx] = 1;
        const int level = high(g);
        const int wx = cx + nx, wy = cy + ny;  // the wall cell between, in pixels
        if (wx < w && wy < h) m.at(wx, wy) = level;
        if (2 * nx < w && 2 * ny < h) m.at(2 * nx, 2 * ny) = level;
        stack.push_back({nx, ny});
        moved = true;
        break;
      }
      if (!moved) stack.pop_back();
    }
  }
  return m;
}

// Mask and marker of type T: the marker is low almost everywhere, with a few
// seeds, some of them above the mask.
template <class T>
void make_images(int w, int h, Pattern p, std::mt19937& g, Plane<T>& mask, Plane<T>& marker) {
  const Plane<int> lv = mask_levels(w, h, p, g);
  mask = Plane<T>(w, h);
  marker = Plane<T>(w, h);
  std::uniform_int_distribution<int> pct(0, 99), any(0, 255), low(0, 40);
  for (size_t i = 0; i < lv.v.size(); ++i) {
    mask.v[i] = from_level<T>(lv.v[i], g);
    const int r = pct(g);
    marker.v[i] = from_level<T>(r < 4 ? any(g) : r < 6 ? 255 : low(g), g);
  }
}

}  // namespace vxatest::recon
