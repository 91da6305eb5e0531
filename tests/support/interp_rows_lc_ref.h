// Scalar reference of the row interpolation kernels, written from their
// described behaviour one pixel at a time: the region tests, the last-cell
// and tap-block rules, each weight form and summation order, the 8u fixed
// point (its weight table rebuilt in double), the band blend and the store
// rules. Also an ideal value in double (no rounding order) for a tolerance
// check, and sources held against inaccessible pages.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/interp_rows_lc_members.h"

namespace vxatest::rows {

// ------------------------------------------------------------ memory
// n bytes right before (tail) or right after (head) an inaccessible page,
// with another one on the far side: a read one byte beyond faults.
class PageGuarded {
 public:
  // Rounds n up to whole pages and adds an inaccessible one on each side. With 4096-byte pages, n
  // = 5000 gives 4 pages, and tail puts data at offset 12288 - 5000 = 7288, so the block ends
  // exactly where the last page begins. Such an address follows from n and need not be aligned for
  // the element type.
  PageGuarded(size_t n, bool tail) {
    ps_ = size_t(sysconf(_SC_PAGESIZE));
    pages_ = (n + ps_ - 1) / ps_ + 2;
    void* m = mmap(nullptr, pages_ * ps_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    map_ = m == MAP_FAILED ? nullptr : static_cast<uint8_t*>(m);
    if (!map_) return;
    mprotect(map_, ps_, PROT_NONE);
    mprotect(map_ + (pages_ - 1) * ps_, ps_, PROT_NONE);
    data_ = tail ? map_ + (pages_ - 1) * ps_ - n : map_ + ps_;
  }
  ~PageGuarded() {
    if (map_) munmap(map_, pages_ * ps_);
  }
  // The object owns its mapping, and a copy would unmap it a second time.
  PageGuarded(const PageGuarded&) = delete;
  PageGuarded& operator=(const PageGuarded&) = delete;
  uint8_t* data() const { return data_; }

 private:
  size_t ps_ = 0, pages_ = 0;
  uint8_t* map_ = nullptr;
  uint8_t* data_ = nullptr;
};

// Goes through memcpy because rows may start at addresses that aren't aligned for T.
template <class T>
T ldv(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
void stv(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// Source channels (planes) and a destination row, by element address.
template <class T>
struct View {
  // Borrowed pointers: the buffers behind them belong to someone else and must outlive the view.
  // Interleaved views use only the first one.
  std::vector<uint8_t*> planes;
  long step = 0;
  int stride = 1;
  bool planar = false;
  // step is in bytes and stride in elements. Interleaved with stride 4 and 16-bit elements, column
  // 3, channel 1 of row 0 lies at (3 * 4 + 1) * 2 = 26 bytes.
  uint8_t* addr(int c, long col, long row) const {
    if (planar) return planes[size_t(c)] + row * step + col * long(sizeof(T));
    return planes[0] + row * step + (col * stride + c) * long(sizeof(T));
  }
  T get(int c, long col, long row) const { return ldv<T>(addr(c, col, row)); }
  void put(int c, long col, T v) const { stv<T>(addr(c, col, 0), v); }
};

// ------------------------------------------------------------ rules
inline long rne(double v) { return long(std::nearbyint(v)); }
template <class T>
T clampi(long v) {
  // The comparison is done in long, so a value outside T is caught before it is narrowed.
  const long lo = long(std::numeric_limits<T>::min()), hi = long(std::numeric_limits<T>::max());
  return T(v < lo ? lo : (v > hi ? hi : v));
}
inline int trunc_i(double v) { return int(std::trunc(v)); }

// The 8u cubic weights, in double: 16384 L0(t), 16384 L1(t) rounded.
inline const std::vector<int>& table_w0() {
  static const std::vector<int> t = [] {
    // Entries cover x from 0 to 3 in steps of 1/512, both ends included, which makes 1537.
    std::vector<int> v(1537);
    for (int k = 0; k <= 1536; ++k) {
      const double x = k / 512.0;
      // Lagrange weight of the first of four taps at 0, 1, 2 and 3: 16384 at x = 0 and zero at the
      // other three. The weights of the last two taps are mirror images, so they are read from
      // these two tables at 1536 - k.
      v[size_t(k)] = int(std::lround(16384.0 * (-(x - 1) * (x - 2) * (x - 3) / 6.0)));
    }
    return v;
  }();
  return t;
}
inline const std::vector<int>& table_w1() {
  static const std::vector<int> t = [] {
    std::vector<int> v(1537);
    for (int k = 0; k <= 1536; ++k) {
      const double x = k / 512.0;
      v[size_t(k)] = int(std::lround(16384.0 * (x * (x - 2) * (x - 3) / 2.0)));
    }
    return v;
  }();
  return t;
}

// Cubic Lagrange weights as sums of powers, with u measured from the second tap. u = 0 gives 0, 1,
// 0, 0 and u = 0.5 gives about -0.0625, 0.5625, 0.5625, -0.0625.
template <class F>
void power_w(F u, F* w) {
  const F s6 = F(0.1666666716337204), s3 = F(0.3333333432674408);
  const F u2 = u * u, u3 = u * u2;
  w[0] = (u3 * -s6 + u2 * F(0.5)) + (u * -s3 + F(0));
  w[1] = (u3 * F(0.5) + u2 * F(-1)) + (u * F(-0.5) + F(1));
  w[2] = (u3 * F(-0.5) + u2 * F(0.5)) + (u * F(1) + F(0));
  w[3] = (u3 * s6 + u2 * F(0)) + (u * -s6 + F(0));
}
// The same four polynomials as power_w in factored form. They agree mathematically but round
// differently, so the two can't be swapped in an exact comparison.
template <class F>
void factored_w(F u, F* w) {
  const F S = std::is_same_v<F, double> ? F(0.16666666666666666) : F(0.1666666716337204);
  const F Q = std::is_same_v<F, double> ? F(0.3333333333333333) : F(0.3333333432674408);
  const F q = u * u, a = S * u;
  w[0] = (F(0.5) - a) * q - Q * u;
  w[1] = (F(0.5) * u - F(1)) * (q - F(1));
  w[2] = (F(0.5) * u) * (u - q) + u;
  w[3] = (q - F(1)) * a;
}

// Both ends are inclusive.
struct Roi {
  int xmin, ymin, xmax, ymax;
};

// Applies kernel k to the destination view as described; n channels.
template <class T>
void ref_row(const Kernel& k, const View<T>& s, const View<T>& d, int n, const Map<T>* xm, const Map<T>* ym,
             int width, Roi r, int xLast, int yLast) {
  using F = Map<T>;
  const bool interleaved = !d.planar;
  for (int i = 0; i < width; ++i) {
    const F x = xm[i], y = ym[i];
    // A NaN coordinate leaves the pixel untouched in each family, including the plain one that has
    // no region test.
    if (std::isnan(x) || std::isnan(y)) continue;
    const bool inside = x >= F(r.xmin) && x <= F(r.xmax) && y >= F(r.ymin) && y <= F(r.ymax);
    // LinPlain ignores the region, so its coordinates must already lie within the image.
    if (k.fam != Fam::LinPlain && !smooth(k.fam) && !inside) continue;
    if (smooth(k.fam)) {
      if (x < F(r.xmin) - F(1) || y < F(r.ymin) - F(1) || x > F(r.xmax) + F(1) || y > F(r.ymax) + F(1)) continue;
      if (!inside) {
        // (ex, ey) is the nearest region pixel and w the share of the old destination value. At a
        // corner, 0.5 and 0.5 combine to 0.75; otherwise the distance on the one outside axis
        // counts alone.
        int ex, ey;
        F wx = 1, wy = 1;
        bool xo = true, yo = true;
        if (x < F(r.xmin)) ex = r.xmin, wx = F(r.xmin) - x;
        else if (x > F(r.xmax)) ex = r.xmax, wx = x - F(r.xmax);
        else ex = trunc_i(x), xo = false;
        if (y < F(r.ymin)) ey = r.ymin, wy = F(r.ymin) - y;
        else if (y > F(r.ymax)) ey = r.ymax, wy = y - F(r.ymax);
        else ey = trunc_i(y), yo = false;
        const F w = xo && yo ? F(1) - (F(1) - wx) * (F(1) - wy) : (xo ? wx : wy);
        for (int c = 0; c < n; ++c) {
          const F e = F(s.get(c, ex, ey));
          const F v = e + (F(d.get(c, i, 0)) - e) * w;
          if constexpr (std::is_floating_point_v<T>)
            d.put(c, i, T(v));
          else
            d.put(c, i, interleaved ? clampi<T>(rne(v)) : clampi<T>(long(std::trunc(v))));
        }
        continue;
      }
    }
    if (!cubic(k.fam)) {
      // Decides which edge triggers the step back below: the image's last column and row, or for
      // the remaining clip kernels the region's own maximum.
      const bool imageBound = k.fam == Fam::LinPlain || smooth(k.fam) || k.ty == Ty::f64 || k.ty == Ty::s16;
      int ix = trunc_i(x), iy = trunc_i(y);
      const int lx = imageBound ? xLast : r.xmax, ly = imageBound ? yLast : r.ymax;
      // On the last column the previous cell is used with fraction 1, so ix + 1 stays in the
      // image: lx = 9 and x = 9 give ix = 8 and fx = 1.
      if (ix == lx && ix > 0) --ix;
      if (iy == ly && iy > 0) --iy;
      const F fx = x - F(ix), fy = y - F(iy);
      if (k.ty == Ty::u8 && !smooth(k.fam)) {
        float sx = float(fx) * 16384.0f, sy = float(fy) * 16384.0f;
        // Without the cap a coordinate beyond the cell would give the near pixel a negative weight
        // and extrapolate.
        if (k.fam == Fam::LinPlain) sx = std::min(sx, 16384.0f), sy = std::min(sy, 16384.0f);
        const long Fx = rne(sx), Gx = 16384 - Fx, Fy = rne(sy), Gy = 16384 - Fy;
        for (int c = 0; c < n; ++c) {
          // Weights have 14 fraction bits; the first shift leaves 6, and the second weight brings
          // the total to 20. Four pixels of 255 give 16320 per row and 255 at the end. The final
          // shift cuts off instead of rounding: halfway between 0 and 255 gives 127.
          const long ht = (long(s.get(c, ix, iy)) * Gx + long(s.get(c, ix + 1, iy)) * Fx) >> 8;
          const long hb = (long(s.get(c, ix, iy + 1)) * Gx + long(s.get(c, ix + 1, iy + 1)) * Fx) >> 8;
          d.put(c, i, T((ht * Gy + hb * Fy + 33) >> 20));
        }
        continue;
      }
      // Single-channel f32 and u16 kernels without a smooth edge sum weighted pixels; the others
      // interpolate by differences, which rounds differently.
      const bool weight = k.lay == Lay::C1 && !smooth(k.fam) && (k.ty == Ty::f32 || k.ty == Ty::u16);
      const F u = F(1) - fx, v = F(1) - fy;
      for (int c = 0; c < n; ++c) {
        const F a = F(s.get(c, ix, iy)), b = F(s.get(c, ix + 1, iy));
        const F cc = F(s.get(c, ix, iy + 1)), dd = F(s.get(c, ix + 1, iy + 1));
        F res;
        // The last pixel of a plain row is combined vertically first, so its last bit can depend
        // on the width passed in.
        if (weight && k.fam == Fam::LinPlain && i == width - 1)
          res = (a * v + cc * fy) * u + (b * v + dd * fy) * fx;
        else if (weight)
          res = (a * u + b * fx) * v + (cc * u + dd * fx) * fy;
        else {
          const F top = a + (b - a) * fx, bottom = cc + (dd - cc) * fx;
          res = top + (bottom - top) * fy;
        }
        // Plain and clip u16 keep the low 16 bits instead of saturating, so a rounded 65536 would
        // be stored as 0; the other integer cases clamp.
        if constexpr (std::is_floating_point_v<T>)
          d.put(c, i, T(res));
        else if (k.ty == Ty::u16 && !smooth(k.fam))
          d.put(c, i, T(uint16_t(rne(res))));
        else
          d.put(c, i, clampi<T>(rne(res)));
      }
      continue;
    }
    // Cubic: the tap block.
    auto first = [](int t, int last) {
      // Near an edge the whole block of four shifts inwards instead of repeating pixels. With last
      // = 9, t = 0 gives 0, t = 5 gives 4 and t = 9 gives 6. The image must be at least 4 pixels
      // in each direction, or the block runs past its end.
      int cx = std::min(t, last - 2);
      int i0 = cx > 0 ? cx - 1 : cx;
      return std::max(i0, 0);
    };
    const int i0 = first(trunc_i(x), xLast), j0 = first(trunc_i(y), yLast);
    if (k.ty == Ty::u8 && k.fam == Fam::CubClip) {
      // Converts the distance from the first tap to a table index: x = 5.25 with i0 = 4 gives 1.25
      // * 512 = 640, and the mirrored weights then sit at 896.
      auto idx = [](float t) { return int(std::clamp(rne(t * 512.0f), 0L, 1536L)); };
      const int kx = idx(float(x) - float(i0)), ky = idx(float(y) - float(j0));
      const auto& W0 = table_w0();
      const auto& W1 = table_w1();
      const long a[4] = {W0[size_t(kx)], W1[size_t(kx)], W1[size_t(1536 - kx)], W0[size_t(1536 - kx)]};
      const long b[4] = {W0[size_t(ky)], W1[size_t(ky)], W1[size_t(1536 - ky)], W0[size_t(1536 - ky)]};
      for (int c = 0; c < n; ++c) {
        long t = 0;
        for (int rr = 0; rr < 4; ++rr) {
          long sr = 0;
          for (int q = 0; q < 4; ++q) sr += long(s.get(c, i0 + q, j0 + rr)) * a[q];
          // floor makes negative sums behave like an arithmetic right shift, where a plain integer
          // division would round towards zero.
          t += long(std::floor(double(sr) / 256.0)) * b[rr];
        }
        // Weights of 14 + 14 bits less the 8 removed per row leave 20, and adding half of 1048576
        // rounds to nearest.
        d.put(c, i, clampi<T>(long(std::floor((double(t) + 524288.0) / 1048576.0))));
      }
      continue;
    }
    // Distance from the second tap. In the middle it lies between 0 and 1, but in a shifted block
    // it goes outside: x = 0.25 with i0 = 0 gives -0.75, and x = 9 with i0 = 6 gives 2.
    const F ux = (x - F(i0)) - F(1), uy = (y - F(j0)) - F(1);
    F wx[4], wy[4];
    const bool gen = k.fam == Fam::CubGenC || k.fam == Fam::CubGenP;
    if (gen) power_w(ux, wx), power_w(uy, wy);
    else factored_w(ux, wx), factored_w(uy, wy);
    // Neither C1 nor Gen counts as interleaved here, so both take the split vertical sum at the
    // end.
    const bool inter = k.lay == Lay::C3 || k.lay == Lay::C4 || k.lay == Lay::AC4;
    for (int c = 0; c < n; ++c) {
      F p[4];
      for (int rr = 0; rr < 4; ++rr) {
        F q[4];
        for (int t = 0; t < 4; ++t) q[t] = F(s.get(c, i0 + t, j0 + rr)) * wx[t];
        F sr;
        // Only f64 varies its horizontal order with the layout; the other types always add
        // neighbouring pairs.
        if (k.ty == Ty::f64) sr = inter ? ((q[0] + q[1]) + q[2]) + q[3] : (q[0] + q[2]) + (q[1] + q[3]);
        else sr = (q[0] + q[1]) + (q[2] + q[3]);
        p[rr] = sr * wy[rr];
      }
      F tot;
      if (k.ty == Ty::f64 && inter) tot = ((p[0] + p[1]) + p[2]) + p[3];
      else if (inter && !gen) tot = (p[0] + p[1]) + (p[2] + p[3]);
      else tot = (p[0] + p[2]) + (p[1] + p[3]);
      if constexpr (std::is_floating_point_v<T>)
        d.put(c, i, T(tot));
      else
        d.put(c, i, clampi<T>(rne(tot)));
    }
  }
}

// ------------------------------------------------------------ ideal values
// The interpolated or blended value in double, without any rounding order,
// or NaN where the point is left untouched. The plain 8u kernels hold the
// fraction weight at 1; that is followed here too.
template <class T>
double ideal(const Kernel& k, const View<T>& s, const View<T>& d, int c, int i, double x, double y, Roi r,
             int xLast, int yLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(x) || std::isnan(y)) return nan;
  const bool inside = x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
  if (smooth(k.fam)) {
    if (x < r.xmin - 1 || y < r.ymin - 1 || x > r.xmax + 1 || y > r.ymax + 1) return nan;
    if (!inside) {
      // Clamping the truncated coordinate picks the same edge pixel as the branches in ref_row.
      const double ex = std::clamp(std::trunc(x), double(r.xmin), double(r.xmax));
      const double ey = std::clamp(std::trunc(y), double(r.ymin), double(r.ymax));
      const double wx = x < r.xmin ? r.xmin - x : (x > r.xmax ? x - r.xmax : 0.0);
      const double wy = y < r.ymin ? r.ymin - y : (y > r.ymax ? y - r.ymax : 0.0);
      // An axis inside the region contributes distance 0, so one formula serves edges and corners:
      // 0.25 and 0 give 0.25.
      const double w = 1.0 - (1.0 - wx) * (1.0 - wy);
      const double e = double(s.get(c, long(ex), long(ey)));
      return e + (double(d.get(c, i, 0)) - e) * w;
    }
  } else if (k.fam != Fam::LinPlain && !inside) {
    return nan;
  }
  if (!cubic(k.fam)) {
    const double fx0 = std::floor(x), fy0 = std::floor(y);
    // Always steps back at the image edge, never at the region's. A point on a cell boundary has
    // the same exact value from either cell, so this can differ from ref_row only by rounding.
    long ix = std::min(long(fx0), long(xLast - 1)), iy = std::min(long(fy0), long(yLast - 1));
    ix = std::max(ix, 0L), iy = std::max(iy, 0L);
    double fx = x - double(ix), fy = y - double(iy);
    if (k.ty == Ty::u8 && k.fam == Fam::LinPlain) fx = std::min(fx, 1.0), fy = std::min(fy, 1.0);
    const double a = s.get(c, ix, iy), b = s.get(c, ix + 1, iy), cc = s.get(c, ix, iy + 1), dd = s.get(c, ix + 1, iy + 1);
    return (a * (1 - fx) + b * fx) * (1 - fy) + (cc * (1 - fx) + dd * fx) * fy;
  }
  auto first = [](double v, int last) {
    long t = long(std::trunc(v));
    t = std::min(t, long(last - 2));
    return std::max(t > 0 ? t - 1 : t, 0L);
  };
  const long i0 = first(x, xLast), j0 = first(y, yLast);
  // Builds each weight from the Lagrange product, so it is independent of the polynomials in
  // power_w and factored_w.
  auto L = [](double u, double* w) {
    const double nodes[4] = {-1, 0, 1, 2};
    for (int kk = 0; kk < 4; ++kk) {
      double p = 1;
      for (int j = 0; j < 4; ++j)
        if (j != kk) p *= (u - nodes[j]) / (nodes[kk] - nodes[j]);
      w[kk] = p;
    }
  };
  double wx[4], wy[4];
  L(x - double(i0) - 1, wx);
  L(y - double(j0) - 1, wy);
  double v = 0;
  for (int rr = 0; rr < 4; ++rr)
    for (int q = 0; q < 4; ++q) v += wx[q] * wy[rr] * double(s.get(c, i0 + q, j0 + rr));
  // Neither rounded nor limited to T: a cubic can overshoot the element range, so integer
  // comparisons must clamp this value first.
  return v;
}

}  // namespace vxatest::rows
