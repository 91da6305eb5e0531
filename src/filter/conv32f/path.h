// Which path filters a band of the float 2D convolution, per level and
// layout: the level's kernel-table driver, the buffered routine, or the
// portable loop, the first rule that applies.
//
//   level    C1                      C3             C4             AC4
//   qe       W >= 8 && kw >= 4: drv  W >= 8: drv    drv always     drv always
//   qd, qc   W > kw + 8: drv         W > kw: drv    W > kw: drv    -
//   qa       -                       -              -              -
//   then, everywhere: kw >= 3, W >= 16 (C1) / 6 (C3) / 4 (C4, AC4) and a
//   scratch slice: buffered routine; else the portable loop.
//
// A driver rule is skipped for a layout whose driver the level lacks
// (kHasDriver), and the band goes on to the next rule. The qe four-channel
// forms have no path besides the driver.
#pragma once

#include "common/level.h"
#include "filter/conv32f/ops.h"

VXA_NS_BEGIN
namespace f32f {

enum class Path { driver, buffered, portable };

// Whether this level has a driver for a layout: qe for every layout, qd and
// qc for all but AC4.
template <Layout L>
inline constexpr bool kHasDriver =
    VXA_LEVEL == Level::qe || ((VXA_LEVEL == Level::qd || VXA_LEVEL == Level::qc) && L != Layout::AC4);

// The driver rule of the table above (signed comparisons).
constexpr bool driver_serves(Level lv, Layout l, int width, int kw) {
  switch (lv) {
    case Level::qe:
      return l == Layout::C1 ? width >= 8 && kw >= 4 : l == Layout::C3 ? width >= 8 : true;
    case Level::qd:
    case Level::qc:
      return l == Layout::C1 ? int64_t(width) > int64_t(kw) + 8 : l == Layout::AC4 ? false : width > kw;
    default:
      return false;
  }
}

// Narrowest band (in pixels) the buffered routines take.
constexpr int buffered_min_width(Layout l) { return l == Layout::C1 ? 16 : l == Layout::C3 ? 6 : 4; }

constexpr Path choose_path(Level lv, Layout l, bool hasDriver, int width, int kw, bool slice) {
  if (hasDriver && driver_serves(lv, l, width, kw)) return Path::driver;
  if (kw >= 3 && width >= buffered_min_width(l) && slice) return Path::buffered;
  return Path::portable;
}

// The path of this level.
template <Layout L>
constexpr Path choose_path(int width, int kw, bool slice) {
  return choose_path(VXA_LEVEL, L, kHasDriver<L>, width, kw, slice);
}

// Whether this level builds the band filter and front end of a layout: the
// qe four-channel forms need their driver.
template <Layout L>
inline constexpr bool kBuilt = VXA_LEVEL != Level::qe || L == Layout::C1 || L == Layout::C3 || kHasDriver<L>;

}  // namespace f32f
VXA_NS_END
