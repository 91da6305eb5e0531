// A plain scalar reference of the nearest-neighbour and linear warp rows,
// written from their described behaviour (walk, source points by additions,
// cell rule, arithmetic), over any image type I with members kind, lay and
// el(plane, x, y, channel) giving the bytes of an element.
#pragma once

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>


namespace vxatest::warp {

constexpr int kStride[6] = {1, 3, 4, 1, 4, 1};
constexpr int kChan[6] = {1, 3, 3, 1, 4, 1};
constexpr int kPlanes[6] = {0, 0, 0, 3, 0, 4};
constexpr int kElem[4] = {1, 4, 2, 8};  // by element kind: 8u, 32f, 16u, 64f
inline const char* kLayName[6] = {"C1", "C3", "AC4", "P3", "C4", "P4"};
inline const char* kKindName[4] = {"8u", "32f", "16u", "64f"};

template <class T>
inline T rd(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <class T>
inline void wr(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

template <class I>
inline double src_val(const I& s, int p, int x, int y, int ch) {
  const uint8_t* e = s.el(p, x, y, ch);
  switch (s.kind) {
    case 0: return *e;
    case 1: return rd<float>(e);
    case 2: return rd<uint16_t>(e);
    default: return rd<double>(e);
  }
}

// Truncation toward zero as the kernels convert: a value outside the int
// range, or NaN, gives INT_MIN.
inline int trunc_sat(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int>::min();
  return int(std::trunc(v));
}

// Rounding to nearest (ties to even) as the kernels convert: INT_MIN
// outside the int range.
inline int round_sat(double v) { return trunc_sat(std::nearbyint(v)); }

// The first cell column (row) of a linear point: the last cell from the last
// column on, the first below column 0, so that a point the spans admit
// outside the image still reads inside it.
inline int lin_cell(int i, int last) { return i >= last ? last - 1 : (i < 0 ? 0 : i); }

// One destination pixel by nearest neighbour or linear interpolation at
// source point (px, py) for level `lvl` (0 qa .. 4 qe). The 8u C1 linear
// form of the SSE4.1 and AVX levels is handled by the caller's points and here.
template <class I>
inline void ref_pixel(int lvl, int interp, const I& s, I& d, int x, int y, double px, double py, int xMax,
                      int yMax) {
  const int lay = s.lay, kind = s.kind;
  const int np = kPlanes[lay] ? kPlanes[lay] : 1;
  const int nc = kPlanes[lay] ? 1 : kChan[lay];
  const int E = kElem[kind];
  if (interp == 0) {
    int ix, iy;
    if (kind != 3) {
      ix = int(std::trunc(px));
      iy = int(std::trunc(py));
    } else if (lvl == 0) {
      ix = int(std::trunc(px + 0.5));
      iy = int(std::trunc(py + 0.5));
    } else {
      ix = int(std::nearbyint(px));
      iy = int(std::nearbyint(py));
    }
    // A point within the spans' tolerance of the last column or row that
    // rounds one past it takes the last pixel.
    ix = std::clamp(ix, 0, xMax);
    iy = std::clamp(iy, 0, yMax);
    for (int p = 0; p < np; ++p)
      for (int ch = 0; ch < nc; ++ch) std::memcpy(d.el(p, x, y, ch), s.el(p, ix, iy, ch), size_t(E));
    return;
  }
  if (kind == 0 && lay == 0 && lvl >= 3) {
    const float fsx = float(px), fsy = float(py);
    const int ix = lin_cell(trunc_sat(fsx), xMax), iy = lin_cell(trunc_sat(fsy), yMax);
    const float fx = fsx - float(ix), fy = fsy - float(iy);
    const float a = float(src_val(s, 0, ix, iy, 0)), b = float(src_val(s, 0, ix + 1, iy, 0));
    const float c = float(src_val(s, 0, ix, iy + 1, 0)), e = float(src_val(s, 0, ix + 1, iy + 1, 0));
    const float top = a + fx * (b - a), bot = c + fx * (e - c);
    const float v = top + fy * (bot - top);
    const float r = std::trunc(v + 0.5f);
    *d.el(0, x, y, 0) = uint8_t(!(r > 0) ? 0 : r > 255 ? 255 : r);
    return;
  }
  int ix, iy;
  double fx, fy;
  if (kind == 3 && lvl == 0) {
    ix = trunc_sat(px + 1e-7);
    iy = trunc_sat(py + 1e-7);
    if (ix >= xMax) { ix = xMax - 1; fx = 1.0; } else { ix = lin_cell(ix, xMax); fx = px - ix; }
    if (iy >= yMax) { iy = yMax - 1; fy = 1.0; } else { iy = lin_cell(iy, yMax); fy = py - iy; }
  } else {
    ix = lin_cell(trunc_sat(px), xMax);
    iy = lin_cell(trunc_sat(py), yMax);
    fx = px - ix;
    fy = py - iy;
  }
  for (int p = 0; p < np; ++p)
    for (int ch = 0; ch < nc; ++ch) {
      const double a = src_val(s, p, ix, iy, ch), b = src_val(s, p, ix + 1, iy, ch);
      const double c = src_val(s, p, ix, iy + 1, ch), e = src_val(s, p, ix + 1, iy + 1, ch);
      uint8_t* out = d.el(p, x, y, ch);
      if (kind == 0) {
        const int64_t wx = round_sat(fx * 16384.0), wy = round_sat(fy * 16384.0);
        const int64_t top = (int64_t(a) * (16384 - wx) + int64_t(b) * wx) >> 8;
        const int64_t bot = (int64_t(c) * (16384 - wx) + int64_t(e) * wx) >> 8;
        const int64_t v = (top * (16384 - wy) + bot * wy + 524288) >> 20;
        *out = (lay == 4 || lay == 2) ? uint8_t(v < 0 ? 0 : v > 255 ? 255 : v) : uint8_t(v);
      } else if (kind == 1 || kind == 2) {
        const float ffx = float(fx), ffy = float(fy);
        const float A = float(a), B = float(b), C = float(c), D = float(e);
        float v;
        if (lay == 0 && kind == 1) {
          const float gx = 1.0f - ffx, gy = 1.0f - ffy;
          const float t = A * gx + B * ffx, u = C * gx + D * ffx;
          v = t * gy + u * ffy;
        } else if (lay == 0) {
          const float gx = 1.0f - ffx, gy = 1.0f - ffy;
          const float l = A * gy + C * ffy, r = B * gy + D * ffy;
          v = l * gx + r * ffx;
        } else {
          const float t = A + ffx * (B - A), u = C + ffx * (D - C);
          v = t + ffy * (u - t);
        }
        if (kind == 1) wr<float>(out, v);
        else wr<uint16_t>(out, uint16_t(round_sat(v)));
      } else {
        const double t = a + fx * (b - a), u = c + fx * (e - c);
        wr<double>(out, t + fy * (u - t));
      }
    }
}

// The rows yBegin..yEnd of a warp (destination rows absolute in d).
template <class I>
inline void ref_rows(int lvl, int interp, const I& s, I& d, int yBegin, int yEnd, const int32_t* xr,
                     const double* c, int xMax, int yMax) {
  if (yEnd < yBegin) return;
  double bx = yBegin * c[1] + c[2], by = yBegin * c[4] + c[5];
  for (int y = yBegin; y <= yEnd; ++y) {
    const int xb = xr[2 * (y - yBegin)], xe = xr[2 * (y - yBegin) + 1];
    if (xe >= xb && interp == 1 && s.kind == 0 && s.lay == 0 && lvl >= 3) {
      const int G = lvl == 4 ? 4 : 2;
      std::vector<double> ax(G), ay(G);
      for (int j = 0; j < G; ++j) {
        if (G == 4 || j == 0) {
          ax[j] = c[0] * double(xb + j) + bx;
          ay[j] = c[3] * double(xb + j) + by;
        } else {
          ax[1] = ax[0] + c[0];
          ay[1] = ay[0] + c[3];
        }
      }
      const int n = xe - xb + 1, full = n / G * G;
      for (int j = 0; j < full; j += G) {
        for (int k = 0; k < G; ++k) ref_pixel(lvl, 1, s, d, xb + j + k, y, ax[k], ay[k], xMax, yMax);
        for (int k = 0; k < G; ++k) {
          ax[k] += G * c[0];
          ay[k] += G * c[3];
        }
      }
      int lane = 0, x = xb + full;
      if (G == 4 && xe - x + 1 >= 2) {
        ref_pixel(lvl, 1, s, d, x, y, ax[0], ay[0], xMax, yMax);
        ref_pixel(lvl, 1, s, d, x + 1, y, ax[1], ay[1], xMax, yMax);
        x += 2;
        lane = 2;
      }
      if (x <= xe) ref_pixel(lvl, 1, s, d, x, y, ax[lane], ay[lane], xMax, yMax);
    } else if (xe >= xb) {
      double px = xb * c[0] + bx, py = xb * c[3] + by;
      if (interp == 0 && s.kind != 3) {
        px += 0.5;
        py += 0.5;
      }
      for (int x = xb; x <= xe; ++x) {
        ref_pixel(lvl, interp, s, d, x, y, px, py, xMax, yMax);
        px += c[0];
        py += c[3];
      }
    }
    bx += c[1];
    by += c[4];
  }
}

}  // namespace vxatest::warp
