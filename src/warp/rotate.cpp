// Rotation: the level's ownpi_Rotate, the public rotation bodies, the
// rotation shift and the exported turn kernels.
//
// An exact quarter or half turn with whole shifts is a copy of pixels
// (the turn kernels of rotate_turns.h); every other angle, 0 included,
// becomes six coefficients for the affine warp of the same level.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/level.h"
#include "vxakit/rotate.h"
#include "vxakit/warp.h"
#include "warp/rotate_turns.h"

// Maps a source region into a destination region through x' = x cos a + y sin a + xShift and y' =
// y cos a - x sin a + yShift, so positive angles turn counterclockwise when rows run downwards.
// Each public body adds its type code and enters through ownpi_Rotate; rotate reduces the angle
// once and picks the road. The copy road checks its own arguments, clips in 64 bits and makes one
// kernel call, while the warp road passes its arguments on and returns the warp's status.
// rotate_shift uses the same reduction and the same map, so its shifts can be handed straight to a
// rotation. No state is kept between calls.
VXA_NS_BEGIN
namespace rot {

constexpr double kPi = 3.141592653589793;

// The angle reduced into [0, 360): angle - q * 360 with q = angle / 360
// truncated to 32 bits, plus 360 below 0. A quotient out of 32-bit range
// (or a NaN angle) is taken as -2^31, which leaves the result outside
// [0, 360), so such an angle is never a quarter turn.
inline double reduce(double angle) {
  // Truncation goes toward zero, so 450 gives t = 1.25, q = 1 and a = 90, while -90 gives t =
  // -0.25, q = 0 and a = -90, which the last step lifts to 270. The range test comes before the
  // cast because converting an out-of-range double to int32_t is undefined.
  const double t = angle / 360.0;
  const double q = (t > -2147483649.0 && t < 2147483648.0) ? double(int32_t(t)) : -2147483648.0;
  double a = angle - q * 360.0;
  if (a < 0) a = a + 360.0;
  return a;
}

// NaN is not whole, but an infinity is, since floor leaves it unchanged; copy_road therefore has
// to reject infinite shifts itself.
inline bool whole(double v) { return std::floor(v) == v; }

// Bits 0 to 2 hold the layout (0 to 5) and the bits above them the element kind (0 to 3).
// copy_road relies on this test to keep its kernel table index within 0 to 23.
inline bool valid_code(int code) { return code >= 0 && (code >> 3) <= 3 && (code & 7) <= 5; }

// Clearing the layout bits leaves kind * 8. The default is reached by 16, the two-byte kind, once
// valid_code has passed.
inline int64_t elem_bytes(int code) {
  switch (code & ~7) {
    case 0: return 1;
    case 8: return 4;
    case 24: return 8;
    default: return 2;
  }
}

inline int64_t channels(int code) {
  const int l = code & 7;
  return l == 0 ? 1 : (l == 1 || l == 3 ? 3 : 4);
}

inline bool planar(int code) { return (code & 7) == 3 || (code & 7) == 5; }

// Turns the clipped source rectangle into destination coordinates, intersects it with the
// destination region, then maps the top left corner of what remains back to the source pixel where
// the kernel starts. Expects a to be exactly 90, 180 or 270 and both shifts to be whole.
VxaStatus copy_road(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst,
                    int dstStep, VxaiRect dstRoi, double a, double xShift, double yShift, int code) {
  if (pSrc == nullptr || pDst == nullptr) return vxaStsNullPtrErr;
  if (srcSize.width < 1 || srcSize.height < 1 || srcRoi.x < 0 || srcRoi.y < 0 || srcRoi.width < 1 ||
      srcRoi.height < 1 || dstRoi.x < 0 || dstRoi.y < 0 || dstRoi.width < 1 || dstRoi.height < 1)
    return vxaStsSizeErr;
  if (!valid_code(code)) return vxaStsBadArgErr;
  const int np = (code & 7) == 3 ? 3 : ((code & 7) == 5 ? 4 : 0);
  if (np != 0) {
    const void* const* sp = static_cast<const void* const*>(pSrc);
    void* const* dp = static_cast<void* const*>(pDst);
    for (int p = 0; p < 3; ++p)
      if (sp[p] == nullptr) return vxaStsNullPtrErr;
    for (int p = 0; p < 3; ++p)
      if (dp[p] == nullptr) return vxaStsNullPtrErr;
    // The fourth pointer is read only for layout 5; a three-plane caller need not supply an array
    // that long.
    if (np == 4 && (sp[3] == nullptr || dp[3] == nullptr)) return vxaStsNullPtrErr;
  }
  // Past this test at least one source column and row remain, so x2 >= x1 and y2 >= y1 below.
  if (srcRoi.x >= srcSize.width || srcRoi.y >= srcSize.height) return vxaStsWrongIntersectROI;
  // The clipped source rectangle and the turned one, in 64 bits. A shift
  // of 2^40 or more puts the turned rectangle beyond any 32-bit rectangle.
  const int64_t x1 = srcRoi.x, y1 = srcRoi.y;
  // A region may reach past the image and is cut there: x = 90 and width 20 in an image 100 wide
  // leave min(20, 10) = 10 columns, so x2 = 99.
  const int64_t x2 = x1 + std::min<int64_t>(srcRoi.width, int64_t(srcSize.width) - x1) - 1;
  const int64_t y2 = y1 + std::min<int64_t>(srcRoi.height, int64_t(srcSize.height) - y1) - 1;
  constexpr double kFar = 1099511627776.0;
  // Must stay ahead of the int64_t casts, which are undefined for infinities and huge values. The
  // negated comparisons turn away NaN too.
  if (!(std::fabs(xShift) < kFar) || !(std::fabs(yShift) < kFar)) return vxaStsWrongIntersectROI;
  const int turn = int(a + 0.1);
  const int64_t xs = int64_t(xShift), ys = int64_t(yShift);
  int64_t X1, X2, Y1, Y2;
  // A negated coordinate swaps the ends of its range, so the low end comes from x2 or y2. At 90,
  // source columns 0 to 9 and rows 0 to 4 with xs = 0 and ys = 9 give X 0 to 4 and Y 0 to 9.
  if (turn == 90) {
    X1 = y1 + xs, X2 = y2 + xs, Y1 = ys - x2, Y2 = ys - x1;
  } else if (turn == 180) {
    X1 = xs - x2, X2 = xs - x1, Y1 = ys - y2, Y2 = ys - y1;
  } else {
    X1 = xs - y2, X2 = xs - y1, Y1 = x1 + ys, Y2 = x2 + ys;
  }
  X1 = std::max<int64_t>(X1, dstRoi.x);
  X2 = std::min<int64_t>(X2, int64_t(dstRoi.x) + dstRoi.width - 1);
  Y1 = std::max<int64_t>(Y1, dstRoi.y);
  Y2 = std::min<int64_t>(Y2, int64_t(dstRoi.y) + dstRoi.height - 1);
  if (X1 > X2 || Y1 > Y2) return vxaStsWrongIntersectROI;
  // The source pixel that lands on (X1, Y1), and the walk of the kernel.
  int64_t sc, sr, sStep = srcStep;
  int dir = 0;
  // These invert the formulas above. At 90 with xs = 0 and ys = 9, destination (2, 3) comes from
  // column 9 - 3 = 6, row 2. One destination column to the right is one source row down at 90 but
  // one up at 270, hence the negated step; one destination row down is one source column left at
  // 90 and right at 270, matching the sign of dir.
  if (turn == 90) {
    sc = ys - Y1, sr = X1 - xs, dir = -1;
  } else if (turn == 180) {
    sc = xs - X1, sr = ys - Y1;
  } else {
    sc = Y1 - ys, sr = xs - X1, dir = 1, sStep = -sStep;
  }
  const int rows = int(Y2 - Y1 + 1), cols = int(X2 - X1 + 1);
  // The tables hold six layouts per kind although codes advance by eight: code 18 (kind 2, layout
  // 2) gives 2 + 6 * 2 = 14.
  const int idx = (code & 7) + 6 * (code >> 3);
  const TurnFn fn = turn == 180 ? kHalf[idx] : kQuarter[idx];
  const int64_t es = elem_bytes(code);
  if (np == 0) {
    const int64_t px = es * channels(code);
    // The offset uses srcStep, not sStep, because the sign change at 270 concerns only the walk
    // from the start pixel. sr and Y1 are 64-bit, so the products are too.
    const uint8_t* s = static_cast<const uint8_t*>(pSrc) + sr * srcStep + sc * px;
    uint8_t* d = static_cast<uint8_t*>(pDst) + Y1 * dstStep + X1 * px;
    fn(s, d, rows, cols, sStep, dstStep, dir);
  } else {
    // Own arrays of advanced plane pointers: the caller's are only read.
    const void* const* sp = static_cast<const void* const*>(pSrc);
    void* const* dp = static_cast<void* const*>(pDst);
    const void* s[4];
    void* d[4];
    // Columns advance by one element here, not by a whole pixel, as each plane holds a single
    // channel. Entries from np on stay unset.
    for (int p = 0; p < np; ++p) {
      s[p] = static_cast<const uint8_t*>(sp[p]) + sr * srcStep + sc * es;
      d[p] = static_cast<uint8_t*>(dp[p]) + Y1 * dstStep + X1 * es;
    }
    fn(s, d, rows, cols, sStep, dstStep, dir);
  }
  return vxaStsNoErr;
}

VxaStatus rotate(const void* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, void* pDst,
                 int dstStep, VxaiRect dstRoi, double angle, double xShift, double yShift, int code,
                 int interpolation) {
  const double a = reduce(angle);
  // Exact comparison is intended: an angle only slightly off a quarter turn has to be resampled by
  // the warp.
  const bool quarter = a == 90.0 || a == 180.0 || a == 270.0;
  if (quarter && whole(xShift) && whole(yShift))
    return copy_road(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, a, xShift, yShift, code);
  double c[2][3];
  // Reached by quarter turns with a fractional shift. The literals keep the zeros exact, whereas
  // cos of the rounded kPi / 2 is about 6e-17.
  if (a == 90.0) {
    c[0][0] = 0.0, c[0][1] = 1.0, c[1][0] = -1.0, c[1][1] = 0.0;
  } else if (a == 180.0) {
    c[0][0] = -1.0, c[0][1] = 0.0, c[1][0] = 0.0, c[1][1] = -1.0;
  } else if (a == 270.0) {
    c[0][0] = 0.0, c[0][1] = -1.0, c[1][0] = 1.0, c[1][1] = 0.0;
  } else {
    const double t = (a / 180.0) * kPi;
    const double cs = std::cos(t), sn = std::sin(t);
    // Subtracting from 0.0 gives +0.0 when sn is zero, where a plain negation would give -0.0;
    // angle 0 thus yields a clean identity matrix.
    c[0][0] = cs, c[0][1] = sn, c[1][0] = 0.0 - sn, c[1][1] = cs;
  }
  c[0][2] = xShift, c[1][2] = yShift;
  // Codes from 24 up are the double kind, which has a warp entry of its own. The code is not
  // validated on this road before it is passed on.
  if (code < 24)
    return VXA_LEVEL_NAME(ownpi_WarpAffine)(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi,
                                            code, c, interpolation);
  return VXA_LEVEL_NAME(ownpi_WarpAffine_64f)(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi,
                                              code, c, interpolation);
}

// Solves the map for the shift that leaves the centre in place: xs = xc - (xc cos a + yc sin a),
// and likewise for ys. For centre (4, 2) at 90 this gives xs = 2 and ys = 6, and the map returns 2
// + 2 = 4 and -4 + 6 = 2.
VxaStatus rotate_shift(double xc, double yc, double angle, double* xShift, double* yShift) {
  if (xShift == nullptr || yShift == nullptr) return vxaStsNullPtrErr;
  const double a = reduce(angle);
  double xs, ys;
  // The exact cases avoid rounding from cos and sin, so a centre with small whole coordinates gets
  // whole shifts and a rotation by the same quarter turn can take the copy road.
  if (a == 0.0) {
    xs = 0.0, ys = 0.0;
  } else if (a == 90.0) {
    xs = 0.0 - (yc - xc), ys = xc + yc;
  } else if (a == 180.0) {
    xs = xc + xc, ys = yc + yc;
  } else if (a == 270.0) {
    xs = xc + yc, ys = yc - xc;
  } else {
    const double t = (a / 180.0) * kPi;
    const double cs = std::cos(t), sn = std::sin(t);
    xs = (xc - xc * cs) - yc * sn;
    ys = (yc - yc * cs) + xc * sn;
  }
  *xShift = xs;
  *yShift = ys;
  return vxaStsNoErr;
}

}  // namespace rot
VXA_NS_END

#define VXA_ROT_NS vxa::VXA_PREFIX::rot

extern "C" VxaStatus VXA_LEVEL_NAME(ownpi_Rotate)(const void* pSrc, VxaiSize srcSize, int srcStep,
                                                  VxaiRect srcRoi, void* pDst, int dstStep,
                                                  VxaiRect dstRoi, double angle, double xShift,
                                                  double yShift, int typeCode, int interpolation) {
  return VXA_ROT_NS::rotate(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi, angle, xShift,
                            yShift, typeCode, interpolation);
}

// CODE is the element kind times 8 with layout 0, a single interleaved channel; it must match T,
// since the pointers lose their type in ownpi_Rotate.
#define VXA_ROT_BODY(T, SUF, CODE)                                                              \
  extern "C" VxaStatus VXA_LEVEL_NAME(vxaiRotate_##SUF##_C1R)(                                  \
      const T* pSrc, VxaiSize srcSize, int srcStep, VxaiRect srcRoi, T* pDst, int dstStep,      \
      VxaiRect dstRoi, double angle, double xShift, double yShift, int interpolation) {         \
    return VXA_LEVEL_NAME(ownpi_Rotate)(pSrc, srcSize, srcStep, srcRoi, pDst, dstStep, dstRoi,  \
                                        angle, xShift, yShift, CODE, interpolation);            \
  }

// SSSE3 runs the in-order bodies of these three and of the shift; only the
// double rotation has an SSSE3 body of its own.
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_ROT_BODY(Vxa8u, 8u, 0)
VXA_ROT_BODY(Vxa16u, 16u, 16)
VXA_ROT_BODY(Vxa32f, 32f, 8)
extern "C" VxaStatus VXA_LEVEL_NAME(vxaiGetRotateShift)(double xCenter, double yCenter,
                                                        double angle, double* xShift,
                                                        double* yShift) {
  return VXA_ROT_NS::rotate_shift(xCenter, yCenter, angle, xShift, yShift);
}
#endif
VXA_ROT_BODY(Vxa64f, 64f, 24)

// The exported turn kernels, with the steps of the public shape.
#define VXA_ROT_IDX_C1 0
#define VXA_ROT_IDX_C3 1
#define VXA_ROT_IDX_AC4 2
#define VXA_ROT_IDX_P3 3
#define VXA_ROT_IDX_C4 4
#define VXA_ROT_IDX_P4 5
#define VXA_ROT_KIND_8 0
#define VXA_ROT_KIND_32 1
#define VXA_ROT_KIND_16 2
#define VXA_ROT_KIND_64 3
#define VXA_ROT_EXPORT(W, L)                                                                    \
  extern "C" void VXA_LEVEL_NAME(ownpi_Rotate90_##W##_##L##R)(const void* pSrc, void* pDst,     \
                                                              int rows, int cols, int srcStep,  \
                                                              int dstStep, int dir) {           \
    VXA_ROT_NS::kQuarter[VXA_ROT_IDX_##L + 6 * VXA_ROT_KIND_##W](pSrc, pDst, rows, cols, srcStep, \
                                                                 dstStep, dir);                 \
  }                                                                                             \
  extern "C" int VXA_LEVEL_NAME(ownpi_Rotate180_##W##_##L##R)(const void* pSrc, void* pDst,     \
                                                              int rows, int cols, int srcStep,  \
                                                              int dstStep, int dir) {           \
    return VXA_ROT_NS::kHalf[VXA_ROT_IDX_##L + 6 * VXA_ROT_KIND_##W](pSrc, pDst, rows, cols,    \
                                                                     srcStep, dstStep, dir);    \
  }
VXA_TURN_LAYOUTS(8, VXA_ROT_EXPORT)
VXA_TURN_LAYOUTS(16, VXA_ROT_EXPORT)
VXA_TURN_LAYOUTS(32, VXA_ROT_EXPORT)
VXA_TURN_LAYOUTS(64, VXA_ROT_EXPORT)

#define VXA_ROT_B(W, E, L, CH, A)                                                                \
  extern "C" void VXA_LEVEL_NAME(ownpi_Rotate90_B_##W##_##L##R)(const void* pSrc, void* pDst,    \
                                                                int rows, int cols, int srcStep, \
                                                                int dstStep, int dir) {          \
    VXA_ROT_NS::block90<E, CH, A>(static_cast<const uint8_t*>(pSrc), static_cast<uint8_t*>(pDst), \
                                  rows, cols, srcStep, dstStep, dir);                            \
  }
#define VXA_ROT_B_ALL(W, E)        \
  VXA_ROT_B(W, E, C1, 1, false)    \
  VXA_ROT_B(W, E, C3, 3, false)    \
  VXA_ROT_B(W, E, AC4, 4, true)    \
  VXA_ROT_B(W, E, C4, 4, false)
VXA_ROT_B_ALL(8, 1)
VXA_ROT_B_ALL(16, 2)
VXA_ROT_B_ALL(32, 4)
VXA_ROT_B_ALL(64, 8)
