// Row interpolation kernels at every level that has them: any kernel, any
// image of 2 x 2 (linear) or 4 x 4 (cubic) to a few dozen pixels with odd
// steps and addresses, regions anywhere inside the image (empty ones, one
// pixel ones and the warp's widened bounds for the cubic kernels it calls),
// any coordinates (NaN, infinite and far-off ones; the plain kernels within
// their domain) and any samples but NaN. Sources, maps and destinations are
// heap blocks of exactly their extent, so a read beyond them is caught; the
// destination must equal the scalar reference byte for byte and the sources
// must not change.
#include <cmath>
#include <vector>

#include "fuzz_support.h"
#include "support/interp_rows_lc_ref.h"

using namespace vxafuzz;
namespace rw = vxatest::rows;

namespace {

// Level lv (0 to 4) needs every bit of its mask, hence the comparison with the mask itself rather
// than a test for non-zero: with features 0x18, level 3 gives 0x18 & 0x58 = 0x18, not 0x58, and is
// refused.
bool runnable(int lv) {
  static const VxaCpuFeatureMask needs[5] = {0x8, 0x18, 0x18, 0x58, 0x358};
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  return (f & needs[lv]) == needs[lv];
}

struct Buf {
  std::vector<uint8_t> v;
  uint8_t* p() { return v.data(); }
};

// Floats get an infinity in one choice of eight, an arbitrary value in another, with NaN turned
// into 0, and otherwise a quarter step from -75 to 75, which both float types hold exactly.
template <class T>
T value(FuzzedDataProvider& fdp) {
  if constexpr (std::is_floating_point_v<T>) {
    switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
      case 0: return fdp.ConsumeBool() ? std::numeric_limits<T>::infinity() : -std::numeric_limits<T>::infinity();
      case 1: {
        T v = fdp.ConsumeFloatingPoint<T>();
        return std::isnan(v) ? T(0) : v;
      }
      default: return T(fdp.ConsumeIntegralInRange<int>(-300, 300)) / T(4);
    }
  } else {
    return fdp.ConsumeIntegral<T>();
  }
}

template <class F>
F coord(FuzzedDataProvider& fdp, bool plain, bool u8, int last) {
  if (plain) {
    if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) return std::numeric_limits<F>::quiet_NaN();
    // nextafter puts the limits just inside -1 and last + 1, which are themselves outside the
    // domain: with last = 3, 3.99 still truncates to index 3, but 4 does not. For u8 the lower
    // limit is 0 itself.
    const F lo = u8 ? F(0) : std::nextafter(F(-1), F(0));
    const F hi = std::nextafter(F(last + 1), F(0));
    return fdp.ConsumeFloatingPointInRange<F>(lo, hi);
  }
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return std::numeric_limits<F>::quiet_NaN();
    case 1: return fdp.ConsumeBool() ? std::numeric_limits<F>::infinity() : -std::numeric_limits<F>::infinity();
    case 2: return fdp.ConsumeFloatingPoint<F>();
    case 3: return F(fdp.ConsumeIntegralInRange<int>(-2, last + 2));
    // Whole coordinates, then quarter steps, over the image and two pixels around it: for last =
    // 3, case 4 spans -8/4 = -2 to 20/4 = 5.
    case 4: return F(fdp.ConsumeIntegralInRange<int>(-8, 4 * last + 8)) / F(4);
    default: return fdp.ConsumeFloatingPointInRange<F>(F(-2), F(last + 2));
  }
}

template <class T>
void run(FuzzedDataProvider& fdp, const rw::Kernel& k, int lv) {
  using F = rw::Map<T>;
  const int es = int(sizeof(T));
  const bool cub = rw::cubic(k.fam);
  const int minSide = cub ? 4 : 2;
  const int w = fdp.ConsumeIntegralInRange<int>(minSide, minSide + 12);
  const int h = fdp.ConsumeIntegralInRange<int>(minSide, minSide + 12);
  int stride, n, planes;
  bool planar;
  if (k.lay == rw::Lay::Gen) {
    planar = k.fam == rw::Fam::CubGenP;
    stride = planar ? 1 : fdp.ConsumeIntegralInRange<int>(1, 4);
    // An interleaved kernel may be asked for fewer channels than the pixel holds, even none. The
    // samples from n up to stride are still filled below, so a change to them shows in the
    // comparison.
    n = fdp.ConsumeIntegralInRange<int>(planar ? 1 : 0, planar ? 4 : stride);
    planes = planar ? n : 1;
  } else {
    planar = rw::planar(k.lay);
    stride = rw::stride(k.lay);
    n = rw::channels(k.lay);
    planes = planar ? n : 1;
  }
  const long rowBytes = long(w) * stride * es;
  const long step = rowBytes + fdp.ConsumeIntegralInRange<int>(0, 9);
  // The last row ends at its last sample, without the padding of the step: w = 4, stride 3, 2-byte
  // samples, step 29 and h = 4 give 3 * 29 + 24 = 111 bytes.
  const size_t srcBytes = size_t(step) * size_t(h - 1) + size_t(rowBytes);
  std::vector<Buf> src(static_cast<size_t>(planes));
  rw::View<T> sv;
  sv.step = step;
  sv.stride = stride;
  sv.planar = planar;
  for (Buf& b : src) {
    const int lead = fdp.ConsumeIntegralInRange<int>(0, 7);
    b.v.assign(srcBytes + size_t(lead), 0);
    for (size_t i = 0; i < b.v.size(); ++i) b.v[i] = uint8_t(i * 131u);
    // The view keeps raw pointers into the vectors, so the blocks must not be resized from here
    // on.
    sv.planes.push_back(b.p() + lead);
  }
  for (int c = 0; c < (planar ? planes : stride); ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) rw::stv<T>(sv.addr(c, x, y), value<T>(fdp));
  std::vector<std::vector<uint8_t>> srcBefore;
  for (Buf& b : src) srcBefore.push_back(b.v);

  const int xLast = w - 1, yLast = h - 1;
  rw::Roi r{0, 0, xLast, yLast};
  const bool warpable = k.fam == rw::Fam::CubGenC || k.fam == rw::Fam::CubGenP ||
                        (k.fam == rw::Fam::CubClip && (k.ty == rw::Ty::u8 || k.ty == rw::Ty::u16));
  switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: break;
    case 1:
      if (warpable) r = {-1, -1, xLast + 1, yLast + 1};
      break;
    default:
      // Bounds are inclusive and drawn independently: xmin = 5 with xmax = 2 gives an empty
      // region, equal ends a single column.
      r.xmin = fdp.ConsumeIntegralInRange<int>(0, xLast);
      r.xmax = fdp.ConsumeIntegralInRange<int>(0, xLast);
      r.ymin = fdp.ConsumeIntegralInRange<int>(0, yLast);
      r.ymax = fdp.ConsumeIntegralInRange<int>(0, yLast);
  }

  // The kernel receives width as drawn, so -1 and 0 reach it, while cnt keeps the buffer sizes
  // from going negative.
  const int width = fdp.ConsumeIntegralInRange<int>(-1, 48);
  const int cnt = width > 0 ? width : 0;
  std::vector<F> xm(static_cast<size_t>(cnt)), ym(static_cast<size_t>(cnt));
  const bool plain = k.fam == rw::Fam::LinPlain;
  for (int i = 0; i < cnt; ++i) {
    xm[size_t(i)] = coord<F>(fdp, plain, k.ty == rw::Ty::u8, xLast);
    ym[size_t(i)] = coord<F>(fdp, plain, k.ty == rw::Ty::u8, yLast);
  }
  // Destination rows of exactly their extent, prefilled with values.
  const size_t dstBytes = size_t(cnt) * size_t(stride) * size_t(es);
  std::vector<Buf> dst(static_cast<size_t>(planes));
  rw::View<T> dv;
  dv.stride = stride;
  dv.planar = planar;
  for (Buf& b : dst) {
    const int lead = fdp.ConsumeIntegralInRange<int>(0, 7);
    // With nothing to write and no lead the vector would be empty and its data() could be null;
    // one extra byte keeps the pointer valid, and it is compared like the rest.
    b.v.assign(dstBytes + size_t(lead) + (dstBytes == 0 ? 1 : 0), 0x5A);
    dv.planes.push_back(b.p() + lead);
  }
  for (int c = 0; c < (planar ? planes : stride); ++c)
    for (int i = 0; i < cnt; ++i) dv.put(c, i, value<T>(fdp));

  // Copied after the prefill, so both results start from the same bytes: a pixel that the
  // reference leaves alone must be left alone by the kernel as well.
  std::vector<std::vector<uint8_t>> want;
  for (Buf& b : dst) want.push_back(b.v);
  rw::View<T> ev = dv;
  // Moves each plane pointer to the same offset within the copy, so a lead of 5 gives
  // want[p].data() + 5; otherwise the reference would write into the kernel's own destination.
  for (size_t p = 0; p < ev.planes.size(); ++p) ev.planes[p] = want[p].data() + (dv.planes[p] - dst[p].p());
  rw::ref_row<T>(k, sv, ev, n, xm.data(), ym.data(), width, r, xLast, yLast);

  std::vector<const T*> sp;
  std::vector<T*> dp;
  for (uint8_t* p : sv.planes) sp.push_back(reinterpret_cast<const T*>(p));
  for (uint8_t* p : dv.planes) dp.push_back(reinterpret_cast<T*>(p));
  // The table holds type-erased pointers, so family and layout choose the signature to cast back
  // to. The cast must name the function's real type, or the call is undefined behaviour.
  const rw::AnyFn f = k.fn[size_t(lv)];
  const F* xp = cnt ? xm.data() : nullptr;
  const F* yp = cnt ? ym.data() : nullptr;
  const int s = int(step);
  bool done = false;
  // For Vxa64f these branches are not compiled, so done stays false and the call goes through the
  // common row signatures; the remaining families of the other types get there through the last
  // else.
  if constexpr (!std::is_same_v<T, Vxa64f>) {
    done = true;
    if (k.fam == rw::Fam::LinPlain) {
      if (planar)
        reinterpret_cast<rw::PlainP<T>>(f)(sp.data(), s, dp.data(), xp, yp, width, xLast, yLast);
      else
        reinterpret_cast<rw::PlainC<T>>(f)(sp[0], s, dp[0], xp, yp, width, xLast, yLast);
    } else if (k.fam == rw::Fam::CubGenC) {
      reinterpret_cast<rw::GenC<T>>(f)(sp[0], s, dp[0], xp, yp, width, r.xmin, r.ymin, r.xmax, r.ymax, xLast, yLast,
                                       stride, n);
    } else if (k.fam == rw::Fam::CubGenP) {
      reinterpret_cast<rw::GenP<T>>(f)(sp.data(), s, dp.data(), xp, yp, width, r.xmin, r.ymin, r.xmax, r.ymax, xLast,
                                       yLast, n);
    } else {
      done = false;
    }
  }
  if (!done) {
    if (planar)
      reinterpret_cast<rw::RowP<T>>(f)(sp.data(), s, dp.data(), xp, yp, width, r.xmin, r.ymin, r.xmax, r.ymax, xLast,
                                       yLast);
    else
      reinterpret_cast<rw::RowC<T>>(f)(sp[0], s, dp[0], xp, yp, width, r.xmin, r.ymin, r.xmax, r.ymax, xLast, yLast);
  }
  for (size_t p = 0; p < dst.size(); ++p) VXA_FUZZ_CHECK(dst[p].v == want[p]);
  for (size_t p = 0; p < src.size(); ++p) VXA_FUZZ_CHECK(src[p].v == srcBefore[p]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const auto& ks = rw::kernels();
  const rw::Kernel& k = ks[fdp.ConsumeIntegralInRange<size_t>(0, ks.size() - 1)];
  int lv = fdp.ConsumeIntegralInRange<int>(0, 4);
  // Starts at the drawn level and goes round: from 3 with only level 1 usable it tries 4, 0 and 1.
  // Five steps lead back to the start, so the next line must test again in case no level fits.
  for (int i = 0; i < 5 && !(k.fn[size_t(lv)] && runnable(lv)); ++i) lv = (lv + 1) % 5;
  if (!k.fn[size_t(lv)] || !runnable(lv)) return 0;
  switch (k.ty) {
    case rw::Ty::u8: run<Vxa8u>(fdp, k, lv); break;
    case rw::Ty::u16: run<Vxa16u>(fdp, k, lv); break;
    case rw::Ty::s16: run<Vxa16s>(fdp, k, lv); break;
    case rw::Ty::f32: run<Vxa32f>(fdp, k, lv); break;
    case rw::Ty::f64: run<Vxa64f>(fdp, k, lv); break;
  }
  return 0;
}
