// One call of a row kernel on a source held against inaccessible pages and a
// destination row with guard bytes, with the reference applied to a copy of
// the destination.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "support/interp_levels.h"
#include "support/interp_rows_lc_ref.h"

namespace vxatest::rows {

// Sets up one kernel call, predicts its result and compares the two byte for byte. The constructor
// allocates the source planes, the fill methods give them content, and make_dst() builds the
// destination row and zeroed coordinate maps, which the test then fills in. expect() must run
// before call(), because it copies the destination as it stands and applies the reference to that
// copy. matches() then compares whole buffers, including the kGuard bytes on both sides of the
// row, so a stray write there shows up as well.
constexpr int kGuard = 16;

template <class T>
struct Case {
  // Held by reference, so the Kernel must outlive the Case; entries returned by kernels() live
  // until the program ends.
  const Kernel& k;
  // n counts the channels a kernel writes and stride the elements per pixel; they differ for AC4,
  // with 3 and 4.
  int w, h, n, stride, planes;
  long step;
  // Held through pointers because PageGuarded can be neither copied nor moved.
  std::vector<std::unique_ptr<PageGuarded>> srcBufs;
  std::vector<std::vector<uint8_t>> dstBufs, expBufs;
  View<T> src, dst, exp;
  int width = 0;
  std::vector<Map<T>> xm, ym;

  // extra: bytes added to the row step; tail: the image ends at the page.
  Case(const Kernel& k_, int w_, int h_, int extra, bool tail, int genStride = 1, int genN = 1)
      : k(k_), w(w_), h(h_) {
    // Generic kernels take their pixel shape from the arguments. The planar form puts each channel
    // in its own plane, so genStride is ignored there.
    if (k.lay == Lay::Gen) {
      const bool pl = k.fam == Fam::CubGenP;
      stride = pl ? 1 : genStride;
      n = genN;
      planes = pl ? genN : 1;
      src.planar = dst.planar = pl;
    } else {
      stride = vxatest::rows::stride(k.lay);
      n = channels(k.lay);
      planes = planar(k.lay) ? n : 1;
      src.planar = dst.planar = planar(k.lay);
    }
    const long rowBytes = long(w) * stride * long(sizeof(T));
    step = rowBytes + extra;
    // The last row carries no padding, so with tail set its final pixel touches the inaccessible
    // page. For w = 5, h = 3, C3, 16-bit elements and extra = 4: rowBytes = 30, step = 34 and
    // bytes = 98. h must be at least 1.
    const size_t bytes = size_t(step) * size_t(h - 1) + size_t(rowBytes);
    for (int p = 0; p < planes; ++p) {
      srcBufs.push_back(std::make_unique<PageGuarded>(bytes, tail));
      src.planes.push_back(srcBufs.back()->data());
    }
    src.step = step;
    src.stride = stride;
  }

  T& at(int c, int col, int row) { return *reinterpret_cast<T*>(src.addr(c, col, row)); }
  // Stores bytewise, so a step or start address that isn't a multiple of the element size is fine.
  void set(int c, int col, int row, T v) { stv<T>(src.addr(c, col, row), v); }
  // Covers only the n written channels; the fourth element of AC4 pixels keeps its value, whereas
  // set_all() and fill_random() set it too.
  void fill_all(T v) {
    for (int c = 0; c < n; ++c)
      for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) set(c, x, r, v);
  }
  // Same value in every channel or plane.
  void set_all(int col, int row, T v) {
    for (int c = 0; c < (planes > 1 ? planes : stride); ++c) set(c, col, row, v);
  }

  // A destination row of `width` pixels at byte offset `lead`, prefilled.
  void make_dst(int width_, int lead, std::mt19937& g, bool randomFill = true) {
    width = width_;
    const size_t rowBytes = size_t(width) * size_t(stride) * sizeof(T);
    // Each buffer is guard, lead, row, guard, all preset to 0xA5. lead shifts the row start, which
    // lets a test vary its alignment.
    dstBufs.assign(size_t(planes), std::vector<uint8_t>(rowBytes + 2 * kGuard + size_t(lead), 0xA5));
    dst.planes.clear();
    for (auto& b : dstBufs) {
      dst.planes.push_back(b.data() + kGuard + lead);
      if (randomFill)
        for (size_t e = 0; e < rowBytes / sizeof(T); ++e) stv<T>(b.data() + kGuard + lead + e * sizeof(T), random_value(g));
    }
    dst.step = 0;
    dst.stride = stride;
    // The maps are reset on each call, so coordinates have to be filled in after make_dst().
    xm.assign(size_t(width), Map<T>(0));
    ym.assign(size_t(width), Map<T>(0));
  }
  void fill_dst(T v) {
    for (int c = 0; c < (planes > 1 ? planes : stride); ++c)
      for (int i = 0; i < width; ++i) dst.put(c, i, v);
  }

  static T random_value(std::mt19937& g) {
    if constexpr (std::is_floating_point_v<T>) {
      return T(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g));
    } else {
      // Drawn as int because uniform_int_distribution isn't defined for 8-bit types. Two of the
      // eight cases force the smallest and the largest value, so the limits turn up often.
      const int lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
      switch (g() % 8) {
        case 0: return T(lo);
        case 1: return T(hi);
        default: return T(std::uniform_int_distribution<int>(lo, hi)(g));
      }
    }
  }
  void fill_random(std::mt19937& g) {
    for (int c = 0; c < (planes > 1 ? planes : stride); ++c)
      for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x) set(c, x, r, random_value(g));
  }

  // The expected destination: the reference on a copy.
  void expect(Roi r, int xLast, int yLast) {
    expBufs = dstBufs;
    exp = dst;
    // The copied view still points into dstBufs, so each plane pointer is moved to the same offset
    // in its expBufs copy.
    for (size_t p = 0; p < exp.planes.size(); ++p)
      exp.planes[p] = expBufs[p].data() + (dst.planes[p] - dstBufs[p].data());
    ref_row<T>(k, src, exp, n, xm.data(), ym.data(), width, r, xLast, yLast);
  }

  // A negative w_ means the full width. A shorter w_ affects only this call, since expect() always
  // covers width pixels.
  void call(int lv, Roi r, int xLast, int yLast, int w_ = -1) const {
    const int wd = w_ < 0 ? width : w_;
    std::vector<const T*> sp;
    std::vector<T*> dp;
    for (uint8_t* p : src.planes) sp.push_back(reinterpret_cast<const T*>(p));
    for (uint8_t* p : dst.planes) dp.push_back(reinterpret_cast<T*>(p));
    // The entry for lv must not be null; for_members() filters those out.
    const AnyFn f = k.fn[size_t(lv)];
    const int s = int(step);
    // The plain and generic signatures take float maps, so for 64f, whose maps are double, these
    // branches wouldn't compile.
    if constexpr (!std::is_same_v<T, Vxa64f>) {
      if (k.fam == Fam::LinPlain) {
        if (src.planar)
          reinterpret_cast<PlainP<T>>(f)(sp.data(), s, dp.data(), xm.data(), ym.data(), wd, xLast, yLast);
        else
          reinterpret_cast<PlainC<T>>(f)(sp[0], s, dp[0], xm.data(), ym.data(), wd, xLast, yLast);
        return;
      }
      if (k.fam == Fam::CubGenC) {
        reinterpret_cast<GenC<T>>(f)(sp[0], s, dp[0], xm.data(), ym.data(), wd, r.xmin, r.ymin, r.xmax, r.ymax,
                                     xLast, yLast, stride, n);
        return;
      }
      if (k.fam == Fam::CubGenP) {
        reinterpret_cast<GenP<T>>(f)(sp.data(), s, dp.data(), xm.data(), ym.data(), wd, r.xmin, r.ymin, r.xmax,
                                     r.ymax, xLast, yLast, n);
        return;
      }
    }
    if (src.planar)
      reinterpret_cast<RowP<T>>(f)(sp.data(), s, dp.data(), xm.data(), ym.data(), wd, r.xmin, r.ymin, r.xmax,
                                   r.ymax, xLast, yLast);
    else
      reinterpret_cast<RowC<T>>(f)(sp[0], s, dp[0], xm.data(), ym.data(), wd, r.xmin, r.ymin, r.xmax, r.ymax,
                                   xLast, yLast);
  }

  bool matches() const { return dstBufs == expBufs; }
  T out(int c, int i) const { return dst.get(c, i, 0); }
};

// Runs body(lv) for every level that has the kernel and this processor runs.
inline bool runnable(int lv) { return vxatest::interp::runnable_levels()[size_t(lv)]; }
template <class Body>
void for_members(const Kernel& k, Body&& body) {
  for (int lv = 0; lv < 5; ++lv) {
    // Null entries are tested first, and levels the processor can't run are passed over without a
    // failure.
    if (!k.fn[size_t(lv)] || !runnable(lv)) continue;
    // Lives for one iteration, so a failure in body names its member, for example
    // qd_ownpi_dInterVector_L_8u_C3.
    SCOPED_TRACE(testing::Message() << kLevelName[lv] << "_" << k.name);
    body(lv);
  }
}

}  // namespace vxatest::rows
