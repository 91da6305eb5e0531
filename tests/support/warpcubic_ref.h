// Warp rows with cubic and Catmull-Rom weights: images with guard bytes, the
// kernel table by level, and a scalar reference written from the described
// behaviour (the additive walk, the window and interior tests, the weights
// and the summation orders of each path, the store rules).
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <xmmintrin.h>
#include <emmintrin.h>

#include "vxakit/interp_rows_lc.h"
#include "vxakit/warp_cubic.h"
#include "support/warpcubic_internal.h"

namespace vxatest::warpcubic {

// Provides expected output for affine warp rows, together with the kernels to hold against it.
// members() lists the kernels with one slot per level, and Image owns the guarded buffers whose
// src() and dst() have the form a kernel takes. walk() turns a row range into source points and
// hands them to a callback: ref_cr and ref_cubic64 compute the pixel in scalar code, while
// ref_cubic_span sends the point to the library's own clipped interpolator. The level number, 0
// for qa to 4 for qe, selects the formulas or functions, and the enum values double as table
// indices, so their order must match the tables.
enum class Ty { u8 = 0, f32 = 1, u16 = 2, f64 = 3 };  // the element kinds of the warp table
// The values index the six-entry groups built by the SIX macros, which list the layouts in this
// same order. AC4 stores four elements per pixel but has only three computed, so its fourth
// element is never written by the reference.
enum class Lay { C1 = 0, C3 = 1, AC4 = 2, P3 = 3, C4 = 4, P4 = 5 };
enum class Fam { C, CR };

inline constexpr Lay kLays[6] = {Lay::C1, Lay::C3, Lay::AC4, Lay::P3, Lay::C4, Lay::P4};
inline const char* lay_name(Lay l) {
  static const char* n[6] = {"C1", "C3", "AC4", "P3", "C4", "P4"};
  return n[int(l)];
}
inline const char* ty_name(Ty t) {
  static const char* n[4] = {"8u", "32f", "16u", "64f"};
  return n[int(t)];
}
inline bool planar(Lay l) { return l == Lay::P3 || l == Lay::P4; }
// Elements per pixel of one plane (interleaved: the whole pixel).
inline int epp(Lay l) { return l == Lay::C3 ? 3 : (l == Lay::C4 || l == Lay::AC4) ? 4 : 1; }
// Channels or planes computed and written.
inline int nch(Lay l) { return l == Lay::C1 ? 1 : (l == Lay::C4 || l == Lay::P4) ? 4 : 3; }
inline int nplanes(Lay l) { return l == Lay::P3 ? 3 : l == Lay::P4 ? 4 : 1; }
inline int esize(Ty t) { return t == Ty::u8 ? 1 : t == Ty::u16 ? 2 : t == Ty::f32 ? 4 : 8; }

using RowKernel = void (*)(const void*, void*, int, int, int, int, const int*, const double*, int, int, float*);

// ---------------------------------------------------------------- kernels
#define VXA_WCT_SIX_I(LV, STEM) &vxa::LV::warp_cubic::STEM##_C1, &vxa::LV::warp_cubic::STEM##_C3, \
  &vxa::LV::warp_cubic::STEM##_AC4, &vxa::LV::warp_cubic::STEM##_P3, &vxa::LV::warp_cubic::STEM##_C4, \
  &vxa::LV::warp_cubic::STEM##_P4
// Level 0 or 1, entry (kind x 6 + layout) for the kinds 8u, 32f, 16u.
inline const RowKernel* internal_cubic(int lv) {
  // The three blocks follow the Ty values 0, 1 and 2, so 16u P3 sits at 2 * 6 + 3 = 15. There is
  // no 64f block, and an index of 18 or more runs off the table.
  static const RowKernel qa[18] = {VXA_WCT_SIX_I(qa, ownpi_WarpAffine_C_8u), VXA_WCT_SIX_I(qa, ownpi_WarpAffine_C_32f),
                                   VXA_WCT_SIX_I(qa, ownpi_WarpAffine_C_16u)};
  static const RowKernel qb[18] = {VXA_WCT_SIX_I(qb, ownpi_WarpAffine_C_8u), VXA_WCT_SIX_I(qb, ownpi_WarpAffine_C_32f),
                                   VXA_WCT_SIX_I(qb, ownpi_WarpAffine_C_16u)};
  return lv == 0 ? qa : qb;
}
#undef VXA_WCT_SIX_I

// One kernel of the table under its family, element kind and layout, with its versions side by
// side so that a test can loop over the levels.
struct Member {
  Fam fam;
  Ty ty;
  Lay lay;
  RowKernel fn[5];  // qa .. qe, nullptr where the level exports none
};

// Drops the name altogether, so a kernel that a level does not export is never referenced and
// needs no declaration.
#define VXA_WCT_0(n) nullptr
#define VXA_WCT_1(n) &n
// Pastes the flag onto the macro name to choose between nullptr and the address, so the flag has
// to be a literal 0 or 1.
#define VXA_WCT_P(f, n) VXA_WCT_##f(n)
#define VXA_WCT_FN(n, a, b, c, d, e) \
  { VXA_WCT_P(a, qa_##n), VXA_WCT_P(b, qb_##n), VXA_WCT_P(c, qc_##n), VXA_WCT_P(d, qd_##n), VXA_WCT_P(e, qe_##n) }
#define VXA_WCT_ONE(FAM, TY, SUF, LAY, ...) \
  m.push_back({Fam::FAM, Ty::TY, Lay::LAY, VXA_WCT_FN(ownpi_WarpAffine_##FAM##_##SUF##_##LAY, __VA_ARGS__)});
#define VXA_WCT_SIX(FAM, TY, SUF, ...)         \
  VXA_WCT_ONE(FAM, TY, SUF, C1, __VA_ARGS__)  \
  VXA_WCT_ONE(FAM, TY, SUF, C3, __VA_ARGS__)  \
  VXA_WCT_ONE(FAM, TY, SUF, AC4, __VA_ARGS__) \
  VXA_WCT_ONE(FAM, TY, SUF, P3, __VA_ARGS__)  \
  VXA_WCT_ONE(FAM, TY, SUF, C4, __VA_ARGS__)  \
  VXA_WCT_ONE(FAM, TY, SUF, P4, __VA_ARGS__)

// Built once, on the first call, and shared after that. Eight groups of six layouts give 48
// members.
inline const std::vector<Member>& members() {
  static const std::vector<Member> all = [] {
    std::vector<Member> m;
    // The five flags stand for qa to qe. These three groups start with null in the first two
    // slots, which the loop below fills.
    VXA_WCT_SIX(C, u8, 8u, 0, 0, 1, 1, 1)
    VXA_WCT_SIX(C, f32, 32f, 0, 0, 1, 1, 1)
    VXA_WCT_SIX(C, u16, 16u, 0, 0, 1, 1, 1)
    // The SSE3 and SSSE3 members of those three by their internal names.
    for (Member& k : m) {
      // This loop has to run before the 64f group is appended: its kind 3 would give indices from
      // 18 up, past the end of the internal tables.
      if (k.fam != Fam::C) continue;
      const int i = int(k.ty) * 6 + int(k.lay);
      k.fn[0] = internal_cubic(0)[i];
      k.fn[1] = internal_cubic(1)[i];
    }
    VXA_WCT_SIX(C, f64, 64f, 1, 1, 1, 1, 1)
    VXA_WCT_SIX(CR, u8, 8u, 1, 1, 1, 1, 1)
    VXA_WCT_SIX(CR, f32, 32f, 1, 1, 1, 1, 1)
    VXA_WCT_SIX(CR, u16, 16u, 1, 1, 1, 1, 1)
    VXA_WCT_SIX(CR, f64, 64f, 1, 1, 1, 1, 1)
    return m;
  }();
  return all;
}
#undef VXA_WCT_0
#undef VXA_WCT_1
#undef VXA_WCT_P
#undef VXA_WCT_FN
#undef VXA_WCT_ONE
#undef VXA_WCT_SIX

// The name carries no level prefix, for example ownpi_WarpAffine_C_32f_P3, since one member covers
// several levels.
inline std::string member_name(const Member& m) {
  return std::string("ownpi_WarpAffine_") + (m.fam == Fam::C ? "C_" : "CR_") + ty_name(m.ty) + "_" + lay_name(m.lay);
}

// ---------------------------------------------------------------- images
// One plane: `rows` rows of `rowBytes` bytes, `step` apart, starting `offset`
// bytes past a guard; every byte outside the rows keeps its fill.
struct Plane {
  std::vector<uint8_t> bytes;
  size_t origin = 0;
  int step = 0;
  // The row offset is formed in signed arithmetic, so a negative y lands before the origin instead
  // of at a huge offset.
  uint8_t* at(int y) { return bytes.data() + origin + size_t(ptrdiff_t(y) * step); }
  const uint8_t* at(int y) const { return bytes.data() + origin + size_t(ptrdiff_t(y) * step); }
};

// A test image with one buffer per plane. The pointer arrays refer to the image's own buffers, so
// they must be rebuilt whenever those buffers are replaced.
struct Image {
  Ty ty;
  Lay lay;
  int w = 0, h = 0, step = 0;
  std::vector<Plane> planes;
  const void* planePtrs[4] = {};
  void* planePtrsW[4] = {};

  Image(Ty t, Lay l, int width, int height, int extraStep, int offset, uint8_t fill = 0xA5) : ty(t), lay(l), w(width), h(height) {
    // The step is in bytes and counts the padding: 10 pixels of C3 16u with 4 extra bytes give 10
    // * 3 * 2 + 4 = 64.
    step = width * epp(l) * esize(t) + extraStep;
    planes.resize(size_t(nplanes(l)));
    for (Plane& p : planes) {
      p.step = step;
      p.origin = size_t(64 + offset);
      // At least 64 guard bytes follow the last row as well, and the row padding gets the same
      // fill, so a write past the end of a row also leaves a trace.
      p.bytes.assign(p.origin + size_t(step) * size_t(height) + 64, fill);
    }
    repoint();
  }
  // Copies own their bytes: the plane pointers follow them.
  Image(const Image& o) : ty(o.ty), lay(o.lay), w(o.w), h(o.h), step(o.step), planes(o.planes) { repoint(); }
  // Assigning the vector may move the bytes to new storage, so the old pointers cannot be kept.
  Image& operator=(const Image& o) {
    ty = o.ty, lay = o.lay, w = o.w, h = o.h, step = o.step, planes = o.planes;
    repoint();
    return *this;
  }
  void repoint() {
    for (size_t k = 0; k < planes.size(); ++k) {
      planePtrsW[k] = planes[k].at(0);
      planePtrs[k] = planes[k].at(0);
    }
  }
  // What a kernel is handed: the origin, or the plane-pointer array.
  const void* src() const { return planar(lay) ? static_cast<const void*>(planePtrs) : planePtrs[0]; }
  // For planar layouts this is the address of the pointer array, which lives inside the image, so
  // the result is good only as long as the image itself.
  void* dst() { return planar(lay) ? static_cast<void*>(planePtrsW) : planePtrsW[0]; }
  // Byte address of element c of pixel (x, y): channel c, or plane c.
  uint8_t* elem(int x, int y, int c) {
    // For C3 16u, element 1 of pixel 2 lies (2 * 3 + 1) * 2 = 14 bytes into the row. For AC4, c =
    // 3 reaches the alpha element.
    const int e = esize(ty);
    if (planar(lay)) return planes[size_t(c)].at(y) + ptrdiff_t(x) * e;
    return planes[0].at(y) + (ptrdiff_t(x) * epp(lay) + c) * e;
  }
  // The cast only reuses the address computation above; nothing is written, and the result is
  // const again.
  const uint8_t* elem(int x, int y, int c) const { return const_cast<Image*>(this)->elem(x, y, c); }
  bool same_bytes(const Image& o) const {
    // Whole buffers are compared, guards and padding included, so a stray write counts as a
    // difference. Both images must have the same number of planes.
    for (size_t k = 0; k < planes.size(); ++k)
      if (planes[k].bytes != o.planes[k].bytes) return false;
    return true;
  }
  // Every element of the region (alpha included) from gen(x, y, c).
  template <class Gen>
  void fill(Gen&& gen) {
    const int n = planar(lay) ? nplanes(lay) : epp(lay);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < n; ++c) gen(elem(x, y, c), x, y, c);
  }
};

template <class T>
inline T ld(const void* p);
template <class T>
inline void st(void* p, T v);

// Every NaN element of a float image's region made one pattern: which NaN
// an operation passes on depends on operand order, which no result rule
// fixes; that a result is NaN is what gets compared.
inline void canon_nan(Image& im) {
  if (im.ty != Ty::f32 && im.ty != Ty::f64) return;
  im.fill([&](uint8_t* p, int, int, int) {
    if (im.ty == Ty::f32) {
      float v;
      std::memcpy(&v, p, 4);
      // Only a NaN differs from itself, so other elements keep their exact bits, the sign of zero
      // included.
      if (v != v) v = std::numeric_limits<float>::quiet_NaN(), std::memcpy(p, &v, 4);
    } else {
      double v;
      std::memcpy(&v, p, 8);
      if (v != v) v = std::numeric_limits<double>::quiet_NaN(), std::memcpy(p, &v, 8);
    }
  });
}

template <class T>
inline T ld(const void* p) {
  // Copying bytes instead of dereferencing allows addresses that are not aligned for T, which an
  // odd image offset produces.
  T v;
  std::memcpy(&v, p, sizeof(T));
  return v;
}
template <class T>
inline void st(void* p, T v) {
  std::memcpy(p, &v, sizeof(T));
}

// ---------------------------------------------------------------- arithmetic
inline int32_t trunc32(double v) { return _mm_cvttsd_si32(_mm_set_sd(v)); }
// Rounds by the current MXCSR mode. Under the default, ties go to even: 2.5 gives 2 and 3.5 gives
// 4. NaN and values out of range give INT32_MIN.
inline int32_t round32(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }
inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Catmull-Rom weights of the inline path, each operation rounded in R.
template <class R>
inline void cr_inline_w(R t, R* w) {
  // The grouping of the operations is part of the result, so it must not be simplified. For t =
  // 0.5: h = 0.25, a = -0.5, u = -0.125 and s = 0.75, which gives weights -0.0625, 0.5625, 0.5625,
  // -0.0625 with sum 1.
  const R h = t * R(0.5);
  const R a = t + R(-1);
  const R u = a * h;
  w[0] = (u * a) * R(-1);
  w[3] = u * t;
  const R s = (t * t) * R(3);
  w[1] = (s - t * R(5)) * h + R(1);
  w[2] = ((t * R(4) - s) + R(1)) * h;
}
// Catmull-Rom weights of the point kernels, in double.
inline void cr_point_w(float f, double* w) {
  // The square is taken in single precision and only then widened, so it carries a float rounding
  // that t * t in double would not have.
  const double t = f, sq = double(f * f);
  w[0] = ((-0.5 * t) * t - 0.5) * t + sq;
  w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
  w[2] = ((-1.5 * t) * t + 2.0 * t + 0.5) * t;
  w[3] = ((t * t - t) * t) * 0.5;
}
inline void cr_point_w(double t, double* w) {
  // The double overload folds the square into the chain. The type of the fraction alone decides
  // which overload runs, so changing that type changes the weights.
  w[0] = (((-0.5 * t) * t + t) - 0.5) * t;
  w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
  w[2] = ((-1.5 * t) * t + 2.0 * t + 0.5) * t;
  w[3] = ((t * t - t) * t) * 0.5;
}

template <class T>
inline void store_point(uint8_t* p, double v) {
  if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t>) {
    const double hi = std::is_same_v<T, uint8_t> ? 255.0 : 65535.0;
    T r;
    // NaN fails both comparisons and therefore needs its own test before the conversion to int.
    // Halves go up here, 2.5 to 3, unlike round32 in the inline path, which gives 2 by default.
    if (v > hi) r = T(hi);
    else if (v < 0.0 || std::isnan(v)) r = 0;
    else r = T(int(std::trunc(v + 0.5)));
    st<T>(p, r);
  } else if constexpr (std::is_same_v<T, float>) {
    // Magnitudes below the smallest normal float become +0, whatever their sign. A NaN fails the
    // comparison and is passed on.
    st<float>(p, std::fabs(v) < 1.1754943508222875e-38 ? 0.0f : float(v));
  } else {
    st<double>(p, v);
  }
}

// Catmull-Rom through the point-kernel formulas at clamped taps: the border
// path of every level, and every pixel at the SSE3 level.
template <class T, class F>
inline void cr_point(const Image& s, Image& d, int x, int y, double px, double py, F tx, F ty) {
  // Tap k: n - 1 + k in wrapping 32-bit arithmetic (n = INT32_MIN for a NaN
  // or out-of-range point), then held in the image.
  int cx[4], cy[4];
  // The nudge lets a point that fell just short of an integer through rounding, such as
  // 2.99999999, count as 3.
  const int nx = trunc32(px + 1e-7), ny = trunc32(py + 1e-7);
  for (int k = 0; k < 4; ++k) {
    // With width 10 and nx = 0 the taps -1, 0, 1, 2 become 0, 0, 1, 2. For nx = INT32_MIN the
    // first tap wraps to INT32_MAX and is held at 9, while the other three are held at 0. Unsigned
    // addition keeps that wrap defined.
    cx[k] = clampi(int32_t(uint32_t(nx) + uint32_t(k - 1)), 0, s.w - 1);
    cy[k] = clampi(int32_t(uint32_t(ny) + uint32_t(k - 1)), 0, s.h - 1);
  }
  double wx[4], wy[4];
  cr_point_w(tx, wx);
  cr_point_w(ty, wy);
  // Only computed channels are stored, so the alpha element of an AC4 destination keeps its old
  // bytes.
  for (int c = 0; c < nch(s.lay); ++c) {
    double R[4];
    for (int r = 0; r < 4; ++r) {
      double v = wx[0] * double(ld<T>(s.elem(cx[0], cy[r], c)));
      for (int k = 1; k < 4; ++k) v = v + wx[k] * double(ld<T>(s.elem(cx[k], cy[r], c)));
      R[r] = v;
    }
    double v;
    // Interleaved layouts start the sum at the last row. The two orders can differ in the last
    // bit, so they must not be merged.
    if (planar(s.lay)) v = ((R[0] * wy[0] + R[1] * wy[1]) + R[2] * wy[2]) + R[3] * wy[3];
    else v = ((R[3] * wy[3] + R[0] * wy[0]) + R[1] * wy[1]) + R[2] * wy[2];
    store_point<T>(d.elem(x, y, c), v);
  }
}

// The inline Catmull-Rom block of the SSSE3 and higher levels.
template <class T>
inline void cr_inline(const Image& s, Image& d, int x, int y, int ix, int iy, std::conditional_t<std::is_same_v<T, double>, double, float> tx,
                      std::conditional_t<std::is_same_v<T, double>, double, float> ty) {
  using R = std::conditional_t<std::is_same_v<T, double>, double, float>;
  R wx[4], wy[4];
  cr_inline_w<R>(tx, wx);
  cr_inline_w<R>(ty, wy);
  // Single-element and planar layouts use another order of addition than interleaved pixels. The
  // flag governs the column sum for each kind, but the row sum only for 64f.
  const bool pairwise = s.lay == Lay::C1 || planar(s.lay);
  for (int c = 0; c < nch(s.lay); ++c) {
    R q[4];
    for (int r = 0; r < 4; ++r) {
      R a[4];
      // These taps are not clamped. The caller must have checked that ix - 1 to ix + 2, and the
      // same span in y, lie inside the image.
      for (int k = 0; k < 4; ++k) a[k] = R(ld<T>(s.elem(ix - 1 + k, iy - 1 + r, c)));
      R Rk;
      if constexpr (std::is_same_v<T, double>) {
        if (pairwise) Rk = (a[0] * wx[0] + a[2] * wx[2]) + (a[1] * wx[1] + a[3] * wx[3]);
        else Rk = ((a[0] * wx[0] + a[1] * wx[1]) + a[2] * wx[2]) + a[3] * wx[3];
      } else {
        Rk = (a[0] * wx[0] + a[1] * wx[1]) + (a[2] * wx[2] + a[3] * wx[3]);
      }
      // Each row sum is weighted before the rows are added, so the column step below only adds.
      q[r] = Rk * wy[r];
    }
    R v;
    if (pairwise) v = (q[0] + q[2]) + (q[1] + q[3]);
    else if constexpr (std::is_same_v<T, double>) v = ((q[0] + q[1]) + q[2]) + q[3];
    else v = (q[0] + q[1]) + (q[2] + q[3]);
    if constexpr (std::is_floating_point_v<T>) st<T>(d.elem(x, y, c), T(v));
    else st<T>(d.elem(x, y, c), T(clampi(round32(v), 0, std::is_same_v<T, uint8_t> ? 255 : 65535)));
  }
}

// The walk: point(x, y, px, py) for every listed pixel, in order.
template <class P>
inline void walk(int yBegin, int yEnd, const std::vector<int>& xr, const double* c, P&& point) {
  // yEnd is inclusive, so yEnd == yBegin still walks one row.
  if (yEnd < yBegin) return;
  double bx = c[1] * double(yBegin) + c[2], by = c[4] * double(yBegin) + c[5];
  for (int r = 0; r <= yEnd - yBegin; ++r) {
    // xr holds an inclusive pair of columns per row, counted from yBegin and not from image row 0.
    // A pair with xe below xb leaves the row empty.
    const int xb = xr[size_t(2 * r)], xe = xr[size_t(2 * r + 1)];
    double px = c[0] * double(xb) + bx, py = c[3] * double(xb) + by;
    for (int x = xb; x <= xe; ++x) {
      point(x, yBegin + r, px, py);
      // Coordinates are stepped by addition, so rounding errors build up along the row. Computing
      // c[0] * x + bx for each pixel would give slightly different points and break exact
      // comparison.
      px = px + c[0];
      py = py + c[3];
    }
    // The row bases accumulate in the same way, while the first point of each row is computed
    // afresh from its base.
    bx = bx + c[1];
    by = by + c[4];
  }
}

// Catmull-Rom, level `lv` (0 qa .. 4 qe). The destination image's rows are
// absolute here (row yBegin + r of the call is image row yBegin + r).
template <class T>
inline void ref_cr(int lv, const Image& s, Image& d, int yBegin, int yEnd, const std::vector<int>& xr, const double* c) {
  using R = std::conditional_t<std::is_same_v<T, double>, double, float>;
  // Only 32f at level 4 decides the path for two neighbours together; elsewhere each pixel decides
  // alone.
  const bool pairs = lv == 4 && std::is_same_v<T, float>;
  struct Pt {
    int x, y, ix, iy;
    double px, py;
    R tx, ty;
    bool in;
  };
  // Splits a point into cell and fraction and decides whether the inline block may handle it.
  auto split = [&](int x, int y, double px, double py) {
    Pt p{x, y, 0, 0, px, py, 0, 0, false};
    const double ux = px + 1e-7, uy = py + 1e-7;
    p.ix = trunc32(ux);
    p.iy = trunc32(uy);
    if constexpr (std::is_same_v<T, double>) {
      // The fraction comes from the point without the nudge and can be slightly negative:
      // 2.99999995 has cell 3 and fraction about -5e-8.
      p.tx = px - double(p.ix);
      p.ty = py - double(p.iy);
    } else {
      // Here the nudged point is narrowed to float before the subtraction, so the same 2.99999995
      // gives fraction 0.
      p.tx = float(ux) - float(p.ix);
      p.ty = float(uy) - float(p.iy);
    }
    // The taps ix - 1 to ix + 2 must all exist. With width 10 that allows ix from 1 to 7. An image
    // under 4 pixels in either direction has no interior, and the INT32_MIN of a NaN point fails
    // the first tests.
    p.in = p.ix >= 1 && p.iy >= 1 && p.ix <= s.w - 3 && p.iy <= s.h - 3;
    return p;
  };
  if (lv == 0) {
    walk(yBegin, yEnd, xr, c, [&](int x, int y, double px, double py) {
      const int ix = trunc32(px + 1e-7), iy = trunc32(py + 1e-7);
      // The fraction is taken in double from the plain point and narrowed last, which is not what
      // split() does for the float kinds.
      cr_point<T>(s, d, x, y, px, py, R(px - double(ix)), R(py - double(iy)));
    });
    return;
  }
  // Points are held back until the row is complete, because the path of a pixel can depend on the
  // neighbour after it.
  std::vector<Pt> row;
  auto flush = [&] {
    for (size_t i = 0; i < row.size(); ++i) {
      bool in = row[i].in;
      if (pairs) {
        // Pairs from the first column; an odd last point stands alone.
        const size_t mate = i % 2 == 0 ? i + 1 : i - 1;
        // In a row of five points, 0 pairs with 1 and 2 with 3, while 4 has no mate and decides
        // for itself. One border point sends both points of its pair to the point formulas.
        if (mate < row.size()) in = in && row[mate].in;
      }
      const Pt& p = row[i];
      if (in) cr_inline<T>(s, d, p.x, p.y, p.ix, p.iy, p.tx, p.ty);
      else cr_point<T>(s, d, p.x, p.y, p.px, p.py, p.tx, p.ty);
    }
    row.clear();
  };
  // This start value makes the first point flush an empty row, which does nothing.
  int lastY = INT32_MIN;
  walk(yBegin, yEnd, xr, c, [&](int x, int y, double px, double py) {
    if (y != lastY) flush();
    lastY = y;
    row.push_back(split(x, y, px, py));
  });
  // The walk flushes only when a new row begins, so the last row has to be flushed here.
  flush();
}

// Four-point cubic of 64f images.
inline void lagrange_w(double d, double* w) {
  // The same polynomials as cubic_point_w, factored differently, so the two agree in value but not
  // in every bit. For d = 0.5 the weights are -0.0625, 0.5625, 0.5625, -0.0625.
  const double dd = d * d;
  w[0] = (0.5 - d * (1.0 / 6.0)) * dd - d * (1.0 / 3.0);
  w[1] = (0.5 * d - 1.0) * (dd - 1.0);
  w[2] = (0.5 * d) * (d - dd) + d;
  w[3] = (dd - 1.0) * (d * (1.0 / 6.0));
}
inline void cubic_point_w(double t, double* w) {
  w[0] = ((-(1.0 / 6.0) * t + 0.5) * t + (-(1.0 / 3.0))) * t;
  w[1] = (((0.5 * t) * t - t) - 0.5) * t + 1.0;
  w[2] = ((-0.5 * t + 0.5) * t) * t + t;
  w[3] = ((t * t) * t - t) * (1.0 / 6.0);
}
inline void ref_cubic64(int lv, const Image& s, Image& d, int yBegin, int yEnd, const std::vector<int>& xr,
                        const double* c) {
  // Both directions need at least 4 pixels, since the window is shifted to fit in the image and
  // its taps are not clamped.
  const int xMax = s.w - 1, yMax = s.h - 1;
  walk(yBegin, yEnd, xr, c, [&](int x, int y, double px, double py) {
    int i0, j0;
    double wx[4], wy[4];
    bool pairwise = s.lay == Lay::C1 || planar(s.lay), qa = lv == 0;
    if (qa) {
      auto tap = [](double p, int last, double& t) {
        const int i = trunc32(p + 1e-7);
        // With last = 9, i = 3 starts the window at 2, and i = 8 or more starts it at 6. For p =
        // 8.25 the fraction is then 8.25 - 6 - 1 = 1.25, so the border is extrapolated from taps 6
        // to 9.
        const int f = i >= last - 1 ? last - 3 : (i > 0 ? i - 1 : 0);
        t = (p - double(f)) - 1.0;
        return f;
      };
      double tx, ty;
      i0 = tap(px, xMax, tx);
      j0 = tap(py, yMax, ty);
      cubic_point_w(tx, wx);
      cubic_point_w(ty, wy);
    } else {
      // Points more than one pixel outside leave the destination untouched. The negated form also
      // rejects NaN, which fails every comparison. Level 0 has no such test.
      if (!(px >= -1.0 && py >= -1.0 && px <= xMax + 1.0 && py <= yMax + 1.0)) return;
      auto tap = [](double p, int last, double& dd) {
        const int t = int(std::trunc(p));
        // The window is held in the image as at level 0, but the cell comes from plain truncation
        // without the nudge.
        const int f = std::max(0, std::min(t, last - 2) - 1);
        dd = p - double(f + 1);
        return f;
      };
      double dx, dy;
      i0 = tap(px, xMax, dx);
      j0 = tap(py, yMax, dy);
      lagrange_w(dx, wx);
      lagrange_w(dy, wy);
    }
    for (int ch = 0; ch < nch(s.lay); ++ch) {
      double R[4];
      for (int r = 0; r < 4; ++r) {
        double a[4];
        for (int k = 0; k < 4; ++k) a[k] = ld<double>(s.elem(i0 + k, j0 + r, ch));
        // Level 0 adds from left to right for every layout, and only the later levels pair even
        // and odd taps.
        if (qa) R[r] = ((a[0] * wx[0] + a[1] * wx[1]) + a[2] * wx[2]) + a[3] * wx[3];
        else if (pairwise) R[r] = (a[0] * wx[0] + a[2] * wx[2]) + (a[1] * wx[1] + a[3] * wx[3]);
        else R[r] = ((a[0] * wx[0] + a[1] * wx[1]) + a[2] * wx[2]) + a[3] * wx[3];
      }
      double v;
      if (qa) v = planar(s.lay) ? ((R[0] * wy[0] + R[1] * wy[1]) + R[2] * wy[2]) + R[3] * wy[3]
                                : ((R[3] * wy[3] + R[0] * wy[0]) + R[1] * wy[1]) + R[2] * wy[2];
      else if (pairwise) v = (R[0] * wy[0] + R[2] * wy[2]) + (R[1] * wy[1] + R[3] * wy[3]);
      else v = ((R[0] * wy[0] + R[1] * wy[1]) + R[2] * wy[2]) + R[3] * wy[3];
      st<double>(d.elem(x, y, ch), v);
    }
  });
}

// ---------------------------------------------------------------- cubic 8u, 16u, 32f
// One point through this level's clipped cubic row interpolator, alone (a
// span of one) with the warp's window -1 .. last + 1: the pixel a warp span
// must produce for that single-precision point.
#define VXA_WCO_ROI 1, -1, -1, s.w, s.h, s.w - 1, s.h - 1
// Calls an interpolator that is specific to one layout. The pointer arrives with its type erased,
// so planarFn must describe it truly: it selects the signature cast back to before the call.
template <class T>
inline void cubic_one_layout(const Image& s, Image& d, int x, int y, const float* fx, const float* fy, void (*c)(), bool planarFn) {
  if (planarFn) {
    const T* sp[4];
    T* dp[4];
    for (int k = 0; k < nplanes(s.lay); ++k) {
      sp[k] = static_cast<const T*>(s.planePtrs[k]);
      // The destination pointer already stands at pixel (x, y), because a span of one writes its
      // first element, while the source pointers stay at the image origin.
      dp[k] = reinterpret_cast<T*>(d.elem(x, y, k));
    }
    reinterpret_cast<void (*)(const T* const*, int, T* const*, const float*, const float*, int, int, int, int, int, int, int)>(c)(
        sp, s.step, dp, fx, fy, VXA_WCO_ROI);
  } else {
    reinterpret_cast<void (*)(const T*, int, T*, const float*, const float*, int, int, int, int, int, int, int)>(c)(
        static_cast<const T*>(s.planePtrs[0]), s.step, reinterpret_cast<T*>(d.elem(x, y, 0)), fx, fy, VXA_WCO_ROI);
  }
}
template <class T>
inline void cubic_one_generic(const Image& s, Image& d, int x, int y, const float* fx, const float* fy, void (*gc)(), void (*gp)()) {
  // These functions serve several layouts, so they take the shape as trailing arguments: the plane
  // count, or elements per pixel and channels written. For AC4 that is 4 and 3.
  if (planar(s.lay)) {
    const T* sp[4];
    T* dp[4];
    for (int k = 0; k < nplanes(s.lay); ++k) {
      sp[k] = static_cast<const T*>(s.planePtrs[k]);
      dp[k] = reinterpret_cast<T*>(d.elem(x, y, k));
    }
    reinterpret_cast<void (*)(const T* const*, int, T* const*, const float*, const float*, int, int, int, int, int, int, int, int)>(gp)(
        sp, s.step, dp, fx, fy, VXA_WCO_ROI, nplanes(s.lay));
  } else {
    reinterpret_cast<void (*)(const T*, int, T*, const float*, const float*, int, int, int, int, int, int, int, int, int)>(gc)(
        static_cast<const T*>(s.planePtrs[0]), s.step, reinterpret_cast<T*>(d.elem(x, y, 0)), fx, fy, VXA_WCO_ROI, epp(s.lay),
        nch(s.lay));
  }
}
#undef VXA_WCO_ROI

// Tables need one common type, so the real signature is dropped here. Each pointer has to be cast
// back to its own signature before it is called.
#define VXA_WCO_F(n) reinterpret_cast<void (*)()>(&n)
#define VXA_WCO_SIX(LV, STEM) \
  { VXA_WCO_F(LV##_##STEM##_C1), VXA_WCO_F(LV##_##STEM##_C3), VXA_WCO_F(LV##_##STEM##_AC4), \
    VXA_WCO_F(LV##_##STEM##_P3), VXA_WCO_F(LV##_##STEM##_C4), VXA_WCO_F(LV##_##STEM##_P4) }
// Picks the interpolator by level, kind and layout, and lets it write the single pixel (x, y) of
// d.
inline void cubic_oracle(int lv, const Image& s, Image& d, int x, int y, float fx, float fy) {
  static void (*const c8[5][6])() = {VXA_WCO_SIX(qa, ownpi_dInterVectorClip_C_8u), VXA_WCO_SIX(qb, ownpi_dInterVectorClip_C_8u),
                                      VXA_WCO_SIX(qc, ownpi_dInterVectorClip_C_8u), VXA_WCO_SIX(qd, ownpi_dInterVectorClip_C_8u),
                                      VXA_WCO_SIX(qe, ownpi_dInterVectorClip_C_8u)};
  // The 16u entries for level 0 are null; the switch below sends that level to the generic
  // functions instead.
  static void (*const c16[5][6])() = {{}, VXA_WCO_SIX(qb, ownpi_dInterVectorClip_C_16u),
                                       VXA_WCO_SIX(qc, ownpi_dInterVectorClip_C_16u), VXA_WCO_SIX(qd, ownpi_dInterVectorClip_C_16u),
                                       VXA_WCO_SIX(qe, ownpi_dInterVectorClip_C_16u)};
  // The second index is 0 for interleaved and 1 for planar functions.
  static void (*const g32[5][2])() = {
      {VXA_WCO_F(qa_ownpi_dInterVectorClip_C_32f_C), VXA_WCO_F(qa_ownpi_dInterVectorClip_C_32f_P)},
      {VXA_WCO_F(qb_ownpi_dInterVectorClip_C_32f_C), VXA_WCO_F(qb_ownpi_dInterVectorClip_C_32f_P)},
      {VXA_WCO_F(qc_ownpi_dInterVectorClip_C_32f_C), VXA_WCO_F(qc_ownpi_dInterVectorClip_C_32f_P)},
      {VXA_WCO_F(qd_ownpi_dInterVectorClip_C_32f_C), VXA_WCO_F(qd_ownpi_dInterVectorClip_C_32f_P)},
      {VXA_WCO_F(qe_ownpi_dInterVectorClip_C_32f_C), VXA_WCO_F(qe_ownpi_dInterVectorClip_C_32f_P)}};
  const int li = int(s.lay);
  switch (s.ty) {
    case Ty::u8: cubic_one_layout<uint8_t>(s, d, x, y, &fx, &fy, c8[lv][li], planar(s.lay)); break;
    case Ty::u16:
      if (lv == 0)
        cubic_one_generic<uint16_t>(s, d, x, y, &fx, &fy, VXA_WCO_F(qa_ownpi_dInterVectorClip_C_16u_C),
                                    VXA_WCO_F(qa_ownpi_dInterVectorClip_C_16u_P));
      else
        cubic_one_layout<uint16_t>(s, d, x, y, &fx, &fy, c16[lv][li], planar(s.lay));
      break;
    case Ty::f32: cubic_one_generic<float>(s, d, x, y, &fx, &fy, g32[lv][0], g32[lv][1]); break;
    // Nothing is written for 64f, whose reference is ref_cubic64.
    default: break;
  }
}
#undef VXA_WCO_F
#undef VXA_WCO_SIX

inline void ref_cubic_span(int lv, const Image& s, Image& d, int yBegin, int yEnd, const std::vector<int>& xr,
                           const double* c) {
  // The walk runs in double and each point is narrowed to float only here. Stepping in float would
  // drift to other points.
  walk(yBegin, yEnd, xr, c, [&](int x, int y, double px, double py) { cubic_oracle(lv, s, d, x, y, float(px), float(py)); });
}

}  // namespace vxatest::warpcubic
