// Catmull-Rom and Lanczos-3 row interpolators, clipped and smooth-edged,
// every type and layout at the levels that have them: sources of any small
// size (smaller than the tap block too) in blocks of exactly their extent at
// odd addresses, with odd and negative steps, any element values, ROI bounds
// within the image, map rows of any coordinates (NaN, infinite, huge, near
// the ROI and its band) in blocks of exactly their extent, and destinations
// of exactly the row. Nothing outside may be read (the sanitizer's redzones),
// the source must not change, and the row must match the scalar row
// reference (a NaN as any NaN; the Lanczos border path, with its sines, to
// within rounding).
#include <cmath>
#include <random>
#include <vector>

#include "fuzz_image.h"
#include "support/interp_rows_crl3_ref.h"

using namespace vxafuzz;
namespace rw = vxatest::rows;

namespace {

template <class R>
R pick_coord(FuzzedDataProvider& fdp, int lo, int hi) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return std::numeric_limits<R>::quiet_NaN();
    case 1: return fdp.ConsumeBool() ? std::numeric_limits<R>::infinity() : -std::numeric_limits<R>::infinity();
    case 2: return fdp.ConsumeFloatingPoint<R>();
    case 3: return R(fdp.ConsumeIntegralInRange<int>(lo - 2, hi + 2));
    case 4: return R(fdp.ConsumeIntegralInRange<int>(lo - 2, hi + 2)) + R(0.5);
    case 5: {
      const R b = fdp.ConsumeBool() ? R(lo) - R(1) : R(hi) + R(1);
      return fdp.ConsumeBool() ? b : std::nextafter(b, fdp.ConsumeBool() ? R(-1e9) : R(1e9));
    }
    case 6: return R(1) - std::ldexp(R(1), -fdp.ConsumeIntegralInRange<int>(22, 25));
    case 7: return R(2) - std::ldexp(R(1), -fdp.ConsumeIntegralInRange<int>(21, 24));
    default: return fdp.ConsumeFloatingPointInRange<R>(R(lo) - R(1.7), R(hi) + R(1.7));
  }
}

template <class T>
bool same(T got, T want, bool tolerant) {
  if (std::memcmp(&got, &want, sizeof(T)) == 0) return true;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(got) && std::isnan(want)) return true;
    if (tolerant && std::isfinite(want))
      return std::fabs(double(got) - double(want)) <= 1e-5 * std::max(1.0, std::fabs(double(want)));
    return false;
  } else {
    return tolerant && std::abs(int(got) - int(want)) <= 1;
  }
}

template <class T>
void run(FuzzedDataProvider& fdp, rw::RK kind, bool smooth, rw::Lay lay, int lv) {
  using R = rw::Real<T>;
  const int64_t es = sizeof(T);
  const int w = fdp.ConsumeIntegralInRange<int>(1, 14), h = fdp.ConsumeIntegralInRange<int>(1, 14);
  const int np = rw::planes(lay), epp = rw::epp(lay);
  const int64_t rowBytes = int64_t(w) * epp * es;
  // Rows top-down or bottom-up (a negative step), with or without padding.
  const int32_t step = (fdp.ConsumeBool() ? 1 : -1) * int32_t(rowBytes + fdp.ConsumeIntegralInRange<int>(0, 9));

  // The source, and the same values in the reference's image.
  std::mt19937 g(1);
  vxatest::interp::Source<T> ref(w, h, epp, np > 1 ? np : 0, 0, 0, g);
  std::vector<Image> src(static_cast<size_t>(np));
  for (int p = 0; p < np; ++p) {
    Image& im = src[size_t(p)];
    if (!im.make(rowBytes, h, step, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return;
    fill_values<T>(im, int64_t(w) * epp, fdp);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < epp; ++c) ref.set(x, y, np > 1 ? p : c, ld<T>(im.row(y) + (int64_t(x) * epp + c) * es));
  }

  rw::Bounds b{};
  b.xlast = w - 1;
  b.ylast = h - 1;
  b.xmin = fdp.ConsumeIntegralInRange<int>(0, w - 1);
  b.xmax = fdp.ConsumeIntegralInRange<int>(b.xmin, w - 1);
  b.ymin = fdp.ConsumeIntegralInRange<int>(0, h - 1);
  b.ymax = fdp.ConsumeIntegralInRange<int>(b.ymin, h - 1);

  const int n = fdp.ConsumeIntegralInRange<int>(-2, 24);
  const int cnt = n > 0 ? n : 0;
  if (cnt == 0) {
    // No points: nothing is read (the maps and destinations may be null).
    std::vector<const T*> so;
    for (Image& im : src) so.push_back(reinterpret_cast<const T*>(im.data()));
    const std::vector<T*> none(size_t(np), nullptr);
    rw::call<T>(rw::table<T>(kind, smooth)[size_t(int(lay))][size_t(lv)], lay, so, step, none, nullptr, nullptr, n, b);
    return;
  }
  Image xm, ym;
  if (!xm.make(cnt * int64_t(sizeof(R)), 1, cnt * int64_t(sizeof(R)), fdp, fdp.ConsumeIntegralInRange<int>(0, 7)) ||
      !ym.make(cnt * int64_t(sizeof(R)), 1, cnt * int64_t(sizeof(R)), fdp, fdp.ConsumeIntegralInRange<int>(0, 7)))
    return;
  std::vector<R> xs, ys;
  for (int i = 0; i < cnt; ++i) {
    xs.push_back(pick_coord<R>(fdp, b.xmin, b.xmax));
    ys.push_back(pick_coord<R>(fdp, b.ymin, b.ymax));
    st<R>(xm.data() + i * int64_t(sizeof(R)), xs.back());
    st<R>(ym.data() + i * int64_t(sizeof(R)), ys.back());
  }

  std::vector<Image> dst(static_cast<size_t>(np));
  const int64_t dstBytes = int64_t(cnt) * epp * es;
  for (Image& im : dst) {
    if (!im.make(dstBytes, 1, dstBytes, fdp, fdp.ConsumeIntegralInRange<int>(0, 15))) return;
    fill_values<T>(im, int64_t(cnt) * epp, fdp);
  }
  rw::Model<T> model(static_cast<size_t>(np));
  for (int p = 0; p < np; ++p)
    for (int64_t e = 0; e < int64_t(cnt) * epp; ++e) model[size_t(p)].push_back(ld<T>(dst[size_t(p)].data() + e * es));
  std::vector<rw::Path> path;
  const rw::Ref<T> r{kind, smooth, lay, ref, b};
  for (int i = 0; i < cnt; ++i) path.push_back(r.point(model, i, xs[size_t(i)], ys[size_t(i)]));

  std::vector<std::vector<uint8_t>> srcBefore;
  for (Image& im : src) srcBefore.push_back(im.blk.snapshot());
  std::vector<const T*> so;
  std::vector<T*> dp;
  for (Image& im : src) so.push_back(reinterpret_cast<const T*>(im.data()));
  for (Image& im : dst) dp.push_back(reinterpret_cast<T*>(im.data()));
  rw::call<T>(rw::table<T>(kind, smooth)[size_t(int(lay))][size_t(lv)], lay, so, step, dp,
              reinterpret_cast<const R*>(xm.data()), reinterpret_cast<const R*>(ym.data()), n, b);

  for (size_t i = 0; i < src.size(); ++i) VXA_FUZZ_CHECK(src[i].blk.same_as(srcBefore[i]));
  for (int p = 0; p < np; ++p)
    for (int64_t e = 0; e < int64_t(cnt) * epp; ++e) {
      const int i = int(e / epp);
      const bool tolerant = kind == rw::RK::L3 && path[size_t(i)] == rw::Path::Border;
      if (!same(ld<T>(dst[size_t(p)].data() + e * es), model[size_t(p)][size_t(e)], tolerant)) {
        std::fprintf(stderr, "point %d (%.9g, %.9g) plane %d element %d path %d: got %.9g want %.9g\n", i,
                     double(xs[size_t(i)]), double(ys[size_t(i)]), p, int(e), int(path[size_t(i)]),
                     double(ld<T>(dst[size_t(p)].data() + e * es)), double(model[size_t(p)][size_t(e)]));
        VXA_FUZZ_CHECK(false);
      }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int lv = 2 + fdp.ConsumeIntegralInRange<int>(0, 2);
  const auto kind = fdp.ConsumeBool() ? rw::RK::L3 : rw::RK::CR;
  const bool smooth = fdp.ConsumeBool();
  const rw::Lay lay = rw::kLays[fdp.ConsumeIntegralInRange<int>(0, 5)];
  const int type = fdp.ConsumeIntegralInRange<int>(0, kind == rw::RK::CR ? 4 : 3);
  // The level's instructions must exist here; fall back to the qc member.
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  const VxaCpuFeatureMask needs[5] = {0x8, 0x18, 0x18, 0x58, 0x358};
  const int level = (f & needs[lv]) == needs[lv] ? lv : 2;
  switch (type) {
    case 0: run<Vxa8u>(fdp, kind, smooth, lay, level); break;
    case 1: run<Vxa16u>(fdp, kind, smooth, lay, level); break;
    case 2: run<Vxa16s>(fdp, kind, smooth, lay, level); break;
    case 3: run<Vxa32f>(fdp, kind, smooth, lay, level); break;
    default: run<Vxa64f>(fdp, kind, smooth, lay, level); break;
  }
  return 0;
}
