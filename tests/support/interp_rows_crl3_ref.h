// Row interpolators with Catmull-Rom and Lanczos-3 weights: the members by
// kind, edge mode, element type, layout and level, and a scalar reference of
// a whole row written from the described behaviour (skip, inside the ROI
// inline or at clamped taps, smooth-edge band blend).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "../../src/interp/rows_l3_table.h"
#include "support/interp_ref.h"
#include "vxakit/interp_rows_crl3.h"

namespace vxatest::rows {

namespace ip = vxatest::interp;

// Looks up row kernels in per-type tables and computes in scalar code what one destination point
// should hold afterwards. table() gives untyped pointers by layout and level, and call() casts
// them back to the signature the layout needs. On the reference side Ref::point() classifies a
// coordinate pair, sends it to interior(), border() or the band blend, and writes into a Model.
// That Model must start with the destination's old contents, because skipped points keep them and
// band points mix with them. Sums are grouped per layout, so regrouping them can change the last
// bit.
enum class RK { CR, L3 };
enum class Lay { C1, C3, C4, AC4, P3, P4 };
constexpr Lay kLays[6] = {Lay::C1, Lay::C3, Lay::C4, Lay::AC4, Lay::P3, Lay::P4};
constexpr const char* kLayName[6] = {"C1", "C3", "C4", "AC4", "P3", "P4"};

inline bool planar(Lay l) { return l == Lay::P3 || l == Lay::P4; }
// AC4 occupies four elements per pixel although channels() gives 3 for it, so pixel offsets must
// use this and channel loops must use channels().
inline int epp(Lay l) { return l == Lay::C3 ? 3 : (l == Lay::C4 || l == Lay::AC4) ? 4 : 1; }
inline int channels(Lay l) { return l == Lay::C1 ? 1 : (l == Lay::C4 || l == Lay::P4) ? 4 : 3; }
inline int planes(Lay l) { return l == Lay::P3 ? 3 : l == Lay::P4 ? 4 : 1; }

template <class T>
using Real = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

// ------------------------------------------------------------ members
template <class T>
using RowFn = void (*)(const T*, int, T*, const Real<T>*, const Real<T>*, int, int, int, int, int, int, int);
template <class T>
using PlanesFn = void (*)(const T* const*, int, T* const*, const Real<T>*, const Real<T>*, int, int, int, int,
                          int, int, int);
// A member as an untyped pointer: row form for C1..AC4, planes form for P3/P4.
using AnyFn = void (*)();

// One entry per level; the first two stay null, so a caller has to test an entry before calling
// it.
#define VXA_RT_LV(n) {nullptr, nullptr, reinterpret_cast<AnyFn>(&qc_##n), reinterpret_cast<AnyFn>(&qd_##n), \
                       reinterpret_cast<AnyFn>(&qe_##n)}
// The order must match enum Lay, because the layout serves as the index.
#define VXA_RT_LAYS(n) {{VXA_RT_LV(n##_C1), VXA_RT_LV(n##_C3), VXA_RT_LV(n##_C4), VXA_RT_LV(n##_AC4), \
                         VXA_RT_LV(n##_P3), VXA_RT_LV(n##_P4)}}
using LayTable = std::array<std::array<AnyFn, 5>, 6>;
template <class T>
LayTable table(RK k, bool smooth);
// Generates one table<T>() specialisation whose four tables cover both kernels with and without
// the smooth edge.
#define VXA_RT_TYPE(SUF, T)                                                                               \
  template <>                                                                                             \
  inline LayTable table<T>(RK k, bool smooth) {                                                           \
    static const LayTable cr = VXA_RT_LAYS(ownpi_dInterVectorClip_CR_##SUF);                              \
    static const LayTable crs = VXA_RT_LAYS(ownpi_dInterVectorClipS_CR_##SUF);                            \
    static const LayTable l3 = VXA_RT_LAYS(ownpi_dInterVectorClip_L3_##SUF);                              \
    static const LayTable l3s = VXA_RT_LAYS(ownpi_dInterVectorClipS_L3_##SUF);                            \
    return k == RK::CR ? (smooth ? crs : cr) : (smooth ? l3s : l3);                                       \
  }
VXA_RT_TYPE(8u, Vxa8u)
VXA_RT_TYPE(16u, Vxa16u)
VXA_RT_TYPE(16s, Vxa16s)
VXA_RT_TYPE(32f, Vxa32f)
template <>
inline LayTable table<Vxa64f>(RK k, bool smooth) {
  static const LayTable cr = VXA_RT_LAYS(ownpi_dInterVectorClip_CR_64f);
  static const LayTable crs = VXA_RT_LAYS(ownpi_dInterVectorClipS_CR_64f);
  // There is no Lanczos table for 64f, so asking for one returns all null entries instead of
  // failing to compile.
  static const LayTable none{};
  return k == RK::CR ? (smooth ? crs : cr) : none;
}
#undef VXA_RT_TYPE
#undef VXA_RT_LAYS
#undef VXA_RT_LV

// The region limits are inclusive. xlast and ylast are the last valid source column and row, not
// the sizes: a source 10 wide has xlast 9.
struct Bounds {
  int xmin, ymin, xmax, ymax, xlast, ylast;
};

// Calls a member: src / dst are the plane origin arrays (one entry when
// interleaved).
template <class T>
void call(AnyFn f, Lay l, const std::vector<const T*>& src, int step, const std::vector<T*>& dst,
          const Real<T>* xm, const Real<T>* ym, int width, const Bounds& b) {
  // The cast must restore the signature the member was defined with, as calling through another
  // function type is undefined.
  if (planar(l))
    reinterpret_cast<PlanesFn<T>>(f)(src.data(), step, dst.data(), xm, ym, width, b.xmin, b.ymin, b.xmax, b.ymax,
                                     b.xlast, b.ylast);
  else
    reinterpret_cast<RowFn<T>>(f)(src[0], step, dst[0], xm, ym, width, b.xmin, b.ymin, b.xmax, b.ymax, b.xlast,
                                  b.ylast);
}

// ------------------------------------------------------------ Lanczos table
inline const float* l3_table() {
  static const float t[VXA_L3_TABLE_SIZE] = {VXA_L3_TABLE_VALUES};
  return t;
}
// The Lanczos-3 kernel from its formula, sinc(t) times sinc(t / 3). Zero is handled apart because
// the quotient would be 0 / 0 there.
inline double l3_exact(double t) {
  if (std::fabs(t) >= 3.0) return 0.0;
  if (t == 0.0) return 1.0;
  const double pi = 3.14159265358979323846;
  return (std::sin(pi * t) / (pi * t)) * (std::sin(pi * t / 3.0) / (pi * t / 3.0));
}

// ------------------------------------------------------------ reference
// Destination model: per plane (one when interleaved) the row's elements.
template <class T>
using Model = std::vector<std::vector<T>>;

inline int32_t cvtt(double v) {  // the processor's truncation: NaN / out of range -> INT32_MIN
  // Written as a negated range test so that NaN, which fails both comparisons, also takes this
  // return. The lower limit is one below INT32_MIN because -2147483648.5 still truncates to a
  // valid value.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return int32_t(v);
}

template <class T>
T sat(double v) {  // v integral
  const double lo = std::is_same_v<T, Vxa16s> ? -32768.0 : 0.0;
  const double hi = std::is_same_v<T, Vxa8u> ? 255.0 : std::is_same_v<T, Vxa16u> ? 65535.0 : 32767.0;
  return T(v < lo ? lo : v > hi ? hi : v);
}
// A float result to T: unchanged for 32f, else nearest (ties to even) then saturated.
template <class T>
T to_elem(float v) {
  if constexpr (std::is_same_v<T, Vxa32f>) return v;
  else return sat<T>(double(std::nearbyint(v)));
}

// Catmull-Rom weights for the taps at -1, 0, 1 and 2 around the base pixel. For t = 0.5: h = 0.25,
// a = -0.5, p = -0.125 and q = 0.75, giving -0.0625, 0.5625, 0.5625, -0.0625, which add up to 1.
inline void cr_w(float t, float* w) {
  const float h = t * 0.5f, a = t + -1.0f, p = a * h, q = (t * t) * 3.0f;
  w[0] = (p * a) * -1.0f;
  w[1] = (q - t * 5.0f) * h + 1.0f;
  w[2] = ((t * 4.0f - q) + 1.0f) * h;
  w[3] = p * t;
}
inline void cr_w(double t, double* w) {
  const double h = 0.5 * t, a = t + -1.0, p = a * h;
  w[0] = (p * a) * -1.0;
  w[3] = p * t;
  w[2] = ((4.0 * t - 3.0 * (t * t)) + 1.0) * h;
  w[1] = ((3.0 * (t * t) - 5.0 * t) * h) + 1.0;
}
// Lanczos weights for six taps, starting two before the base pixel. Each is read from the table by
// linear interpolation at 100 entries per unit of distance: f = 0.25 and j = 2 give d = 0.25, s =
// 25 and r = 0, hence exactly T[25].
inline void l3_w(float f, bool xAxis, float* w) {
  const float* T = l3_table();
  float u[6];
  for (int j = 0; j < 6; ++j) {
    float t = (-f - 2.0f) + float(j);
    float d = std::fabs(t);
    // The cap keeps k at 300 or below, so T[301] is the highest entry touched and the table needs
    // at least 302 of them.
    if (d > 3.0f) d = 3.0f;
    const float s = d * 100.0f;
    const int k = int(s);
    const float r = s - float(k);
    u[j] = r * (T[k + 1] - T[k]) + T[k];
  }
  // Dividing by the sum makes the weights add up to 1, apart from rounding. The two axes add in
  // different orders, so xAxis can affect the last bit.
  const float S = xAxis ? ((u[0] + u[4]) + (u[1] + u[5])) + (u[2] + u[3])
                        : ((u[0] + u[2]) + (u[1] + u[3])) + (u[4] + u[5]);
  for (int j = 0; j < 6; ++j) w[j] = u[j] / S;
}

enum class Path { Skip, Interior, Border, Band };

// Reference for one row set-up. It keeps s by reference, so the source must outlive it.
template <class T>
struct Ref {
  using R = Real<T>;
  RK kind;
  bool smooth;
  Lay lay;
  const ip::Source<T>& s;
  Bounds b;

  T src(int x, int y, int c) const { return s.at(x, y, c); }

  // One channel of an interior point.
  R interior(int ix, int iy, R tx, R ty, int c) const {
    // This branch doesn't look at kind: 64f is computed as Catmull-Rom whatever kind says.
    if constexpr (std::is_same_v<T, Vxa64f>) {
      double wx[4], wy[4];
      cr_w(tx, wx);
      cr_w(ty, wy);
      // C1 and planar rows add the even and odd taps separately and then join them, while
      // interleaved rows add from left to right.
      const bool pw = lay == Lay::C1 || planar(lay);
      double S[4];
      for (int r = 0; r < 4; ++r) {
        double v[4];
        // Taps are read unclamped from ix - 1 to ix + 2, which relies on point() having checked
        // the margins first.
        for (int k = 0; k < 4; ++k) v[k] = src(ix - 1 + k, iy - 1 + r, c);
        S[r] = pw ? (wx[0] * v[0] + wx[2] * v[2]) + (wx[1] * v[1] + wx[3] * v[3])
                  : ((wx[0] * v[0] + wx[1] * v[1]) + wx[2] * v[2]) + wx[3] * v[3];
      }
      return pw ? (S[0] * wy[0] + S[2] * wy[2]) + (S[1] * wy[1] + S[3] * wy[3])
                : ((S[0] * wy[0] + S[1] * wy[1]) + S[2] * wy[2]) + S[3] * wy[3];
    } else if (kind == RK::CR) {
      float wx[4], wy[4];
      cr_w(tx, wx);
      cr_w(ty, wy);
      float Tr[4];
      for (int r = 0; r < 4; ++r) {
        float p[4];
        for (int k = 0; k < 4; ++k) p[k] = float(src(ix - 1 + k, iy - 1 + r, c)) * wx[k];
        Tr[r] = ((p[0] + p[1]) + (p[2] + p[3])) * wy[r];
      }
      // Only the vertical sum depends on the layout here; the horizontal one is pairwise in both
      // cases.
      return (lay == Lay::C1 || planar(lay)) ? (Tr[0] + Tr[2]) + (Tr[1] + Tr[3]) : (Tr[0] + Tr[1]) + (Tr[2] + Tr[3]);
    } else {
      // Six by six taps from ix - 2 to ix + 3, again unclamped. Both the horizontal and the
      // vertical grouping depend on the layout.
      float wx[6], wy[6];
      l3_w(tx, true, wx);
      l3_w(ty, false, wy);
      float q[6];
      const bool one = lay == Lay::C1 || planar(lay);
      for (int r = 0; r < 6; ++r) {
        float p[6];
        for (int j = 0; j < 6; ++j) p[j] = wx[j] * float(src(ix - 2 + j, iy - 2 + r, c));
        const float Rr = one ? ((p[0] + p[1]) + p[4]) + ((p[2] + p[3]) + p[5])
                             : ((p[0] + p[1]) + (p[2] + p[3])) + (p[4] + p[5]);
        q[r] = wy[r] * Rr;
      }
      return one ? ((q[0] + q[4]) + q[2]) + ((q[1] + q[5]) + q[3]) : ((q[0] + q[1]) + (q[2] + q[3])) + (q[4] + q[5]);
    }
  }

  // One channel of a border point, through the point-kernel reference: the
  // taps clamped around the point's own tap index (ix, iy), the index its
  // fractions are measured from, so the point is weighted at its position.
  T border(int ix, int iy, R tx, R ty, int c) const {
    const ip::Kind k = kind == RK::CR ? ip::Kind::CR : ip::Kind::L3;
    int X[6], Y[6];
    double wx[6], wy[6];
    const int first = kind == RK::CR ? 1 : 2;
    for (int j = 0; j < ip::taps(k); ++j) {
      // Clamping repeats the edge pixel: with first = 1 and ix = 0 the columns -1, 0, 1, 2 become
      // 0, 0, 1, 2.
      X[j] = std::clamp(ix - first + j, 0, b.xlast);
      Y[j] = std::clamp(iy - first + j, 0, b.ylast);
    }
    if (kind == RK::CR) {
      ip::ref_weights(k, tx, wx);
      ip::ref_weights(k, ty, wy);
    } else {
      // For L3 the argument is the offset of the first tap from the point, not the fraction: tx =
      // 0.25 passes -2.25, the same start value l3_w steps from.
      ip::ref_weights(k, float(-2.0f - float(tx)), wx);
      ip::ref_weights(k, float(-2.0f - float(ty)), wy);
    }
    // The last argument is true for C1 as well, unlike interior(), which groups C1 with the planar
    // layouts.
    return ip::ref_store<T>(k, ip::ref_value(k, s, c, X, Y, wx, wy, !planar(lay)));
  }

  // Applies one point to the model; returns its path.
  Path point(Model<T>& m, int i, R x, R y) const {
    const R fxmin = R(b.xmin), fymin = R(b.ymin), fxmax = R(b.xmax), fymax = R(b.ymax);
    const int nch = channels(lay);
    // Interleaved elements are addressed by epp(): channel 1 of pixel 2 in C3 is element 7. For
    // AC4 c stops at 2, so the fourth element is left as it was.
    auto el = [&](int c) -> T& { return planar(lay) ? m[size_t(c)][size_t(i)] : m[0][size_t(i) * epp(lay) + c]; };
    // A point exactly one pixel outside isn't skipped; it reaches the band with weight 1. NaN
    // fails all these comparisons and passes on.
    if (smooth && (x < fxmin + R(-1) || x > fxmax + R(1) || y < fymin + R(-1) || y > fymax + R(1))) return Path::Skip;
    // A NaN coordinate lies in no region (nor in the band).
    const bool in = x >= fxmin && x <= fxmax && y >= fymin && y <= fymax;
    if (!in && !smooth) return Path::Skip;
    if (in) {
      // The small bias moves a coordinate just below an integer onto that integer. In double,
      // 4.99999995 gives ix = 5 and tx of about -5e-8, so fractions can be slightly negative.
      const int ix = cvtt(double(R(x + R(1e-7)))), iy = cvtt(double(R(y + R(1e-7))));
      const R tx = x - R(ix), ty = y - R(iy);
      // Taps needed before and after the base pixel. With xlast = 9, CR is interior for ix 1 to 7
      // and L3 for ix 2 to 6, and both then read columns 0 to 9 at most.
      const int m1 = kind == RK::CR ? 1 : 2, m2 = kind == RK::CR ? 2 : 3;
      const bool interior = ix >= m1 && iy >= m1 && ix <= b.xlast - m2 && iy <= b.ylast - m2;
      for (int c = 0; c < nch; ++c) {
        if (interior) {
          const R v = interior ? this->interior(ix, iy, tx, ty, c) : R(0);
          if constexpr (std::is_same_v<T, Vxa64f>) el(c) = v;
          else el(c) = to_elem<T>(v);
        } else {
          el(c) = border(ix, iy, tx, ty, c);
        }
      }
      return interior ? Path::Interior : Path::Border;
    }
    // Band.
    if (x != x || y != y) return Path::Skip;
    // (ex, ey) is the region pixel nearest to the point, and w is the share of the old destination
    // value that is kept.
    int ex, ey;
    R w;
    bool beyond = true;
    if (x < fxmin) ex = b.xmin, w = fxmin - x;
    else if (x > fxmax) ex = b.xmax, w = x - fxmax;
    else ex = int(x), w = R(1), beyond = false;
    if (y < fymin || y > fymax) {
      const R dy = y < fymin ? fymin - y : y - fymax;
      ey = y < fymin ? b.ymin : b.ymax;
      // Outside on both axes the shares combine as 1 - (1 - w)(1 - dy), so 0.5 and 0.5 give 0.75.
      // Outside in y alone, dy replaces the placeholder 1.
      w = beyond ? R(1) - (R(1) - w) * (R(1) - dy) : dy;
    } else {
      ey = int(y);
    }
    for (int c = 0; c < nch; ++c) {
      const T e = src(ex, ey, c), d = el(c);
      if constexpr (!std::is_integral_v<T>) {
        el(c) = T(R(e) + (R(d) - R(e)) * w);
      } else {
        // With e = 100, d = 200 and w = 0.25 this gives 125. As w lies between 0 and 1 the result
        // stays between e and d, so no saturation is needed.
        const float r = float(e) + (float(d) - float(e)) * w;
        // Planar rows truncate and interleaved rows round to nearest even: 2.75 is stored as 2 or
        // as 3.
        el(c) = planar(lay) ? T(std::trunc(r)) : T(std::nearbyint(r));
      }
    }
    return Path::Band;
  }
};

}  // namespace vxatest::rows
