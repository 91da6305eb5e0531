// Cubic and Catmull-Rom warp rows at every level that has them (the SSE3 and
// SSSE3 cubic rows of 8u, 16u and 32f by their internal names): any member,
// sources of 4 x 4 (cubic) or 2 x 2 (Catmull-Rom) to a few dozen pixels with
// odd steps and addresses, any column ranges inside the destination (empty
// rows, yEnd < yBegin), any inverse map (far-off, infinite and NaN
// coefficients) and any samples but NaN. Source planes and the coordinate
// buffer are heap blocks of exactly their extent, so a read beyond them is
// caught; the destination (with guard bytes) must equal the scalar reference
// byte for byte and the sources must not change.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "support/warpcubic_ref.h"

using namespace vxafuzz;
namespace wc = vxatest::warpcubic;

namespace {

bool runnable(int lv) {
  static const VxaCpuFeatureMask needs[5] = {0x8, 0x18, 0x18, 0x58, 0x358};
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  return (f & needs[lv]) == needs[lv];
}

void fill(FuzzedDataProvider& fdp, wc::Image& im) {
  im.fill([&](uint8_t* p, int, int, int) {
    switch (im.ty) {
      case wc::Ty::u8: wc::st<uint8_t>(p, fdp.ConsumeIntegral<uint8_t>()); break;
      case wc::Ty::u16: wc::st<uint16_t>(p, fdp.ConsumeIntegral<uint16_t>()); break;
      case wc::Ty::f32: {
        float v = fdp.ConsumeBool() ? float(fdp.ConsumeIntegralInRange<int>(-400, 400)) / 4.0f
                                    : fdp.ConsumeFloatingPoint<float>();
        wc::st<float>(p, std::isnan(v) ? 0.0f : v);
        break;
      }
      case wc::Ty::f64: {
        double v = fdp.ConsumeBool() ? double(fdp.ConsumeIntegralInRange<int>(-400, 400)) / 4.0
                                     : fdp.ConsumeFloatingPoint<double>();
        wc::st<double>(p, std::isnan(v) ? 0.0 : v);
        break;
      }
    }
  });
}

double coeff(FuzzedDataProvider& fdp, double scale) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return fdp.ConsumeBool() ? std::numeric_limits<double>::infinity() : -1e12;
    case 2: return fdp.ConsumeFloatingPoint<double>();
    case 3: return double(fdp.ConsumeIntegralInRange<int>(-8, 8)) / 4.0 * scale;
    default: return fdp.ConsumeFloatingPointInRange<double>(-1.5, 1.5) * scale;
  }
}

struct Heap {
  std::unique_ptr<uint8_t, decltype(&std::free)> p{nullptr, &std::free};
  explicit Heap(size_t n) : p(static_cast<uint8_t*>(std::malloc(n ? n : 1)), &std::free) {}
};

void run(FuzzedDataProvider& fdp, const wc::Member& m, int lv) {
  const int minSide = m.fam == wc::Fam::C ? 4 : 2;
  const int sw = fdp.ConsumeIntegralInRange<int>(minSide, minSide + 14);
  const int sh = fdp.ConsumeIntegralInRange<int>(minSide, minSide + 14);
  const int dw = fdp.ConsumeIntegralInRange<int>(1, 24), dh = fdp.ConsumeIntegralInRange<int>(1, 16);
  wc::Image s(m.ty, m.lay, sw, sh, fdp.ConsumeIntegralInRange<int>(0, 9), fdp.ConsumeIntegralInRange<int>(0, 7));
  wc::Image d0(m.ty, m.lay, dw, dh, fdp.ConsumeIntegralInRange<int>(0, 9), fdp.ConsumeIntegralInRange<int>(0, 7));
  fill(fdp, s);
  fill(fdp, d0);
  // The inverse map: around the source, sometimes far off or not finite.
  double c[6];
  c[0] = coeff(fdp, 1);
  c[1] = coeff(fdp, 1);
  c[3] = coeff(fdp, 1);
  c[4] = coeff(fdp, 1);
  c[2] = coeff(fdp, sw);
  c[5] = coeff(fdp, sh);
  const int yBegin = fdp.ConsumeIntegralInRange<int>(0, dh - 1);
  const int yEnd = fdp.ConsumeIntegralInRange<int>(yBegin - 1, dh - 1);
  std::vector<int> xr;
  for (int y = yBegin; y <= yEnd; ++y) {
    const int xb = fdp.ConsumeIntegralInRange<int>(0, dw - 1);
    xr.push_back(xb);
    xr.push_back(fdp.ConsumeIntegralInRange<int>(xb - 3, dw - 1));
  }
  if (xr.empty()) xr.push_back(0);

  // Source planes copied into blocks of exactly their extent.
  const size_t rowBytes = size_t(sw) * size_t(wc::epp(m.lay) * wc::esize(m.ty));
  const size_t extent = size_t(s.step) * size_t(sh - 1) + rowBytes;
  std::vector<Heap> blocks;
  const void* planes[4];
  for (int k = 0; k < wc::nplanes(m.lay); ++k) {
    blocks.emplace_back(extent);
    std::memcpy(blocks.back().p.get(), s.planes[size_t(k)].at(0), extent);
    planes[k] = blocks.back().p.get();
  }
  const void* src = wc::planar(m.lay) ? static_cast<const void*>(planes) : planes[0];
  Heap buf(sizeof(float) * size_t(2 * dw));

  wc::Image e = d0, d = d0;
  if (m.fam == wc::Fam::CR) {
    switch (m.ty) {
      case wc::Ty::u8: wc::ref_cr<uint8_t>(lv, s, e, yBegin, yEnd, xr, c); break;
      case wc::Ty::u16: wc::ref_cr<uint16_t>(lv, s, e, yBegin, yEnd, xr, c); break;
      case wc::Ty::f32: wc::ref_cr<float>(lv, s, e, yBegin, yEnd, xr, c); break;
      case wc::Ty::f64: wc::ref_cr<double>(lv, s, e, yBegin, yEnd, xr, c); break;
    }
  } else if (m.ty == wc::Ty::f64) {
    wc::ref_cubic64(lv, s, e, yBegin, yEnd, xr, c);
  } else {
    wc::ref_cubic_span(lv, s, e, yBegin, yEnd, xr, c);
  }
  void* dp[4];
  for (int k = 0; k < wc::nplanes(m.lay); ++k) dp[k] = d.planes[size_t(k)].at(yBegin);
  void* dst = wc::planar(m.lay) ? static_cast<void*>(dp) : dp[0];
  m.fn[lv](src, dst, s.step, d.step, yBegin, yEnd, xr.data(), c, sw - 1, sh - 1,
           reinterpret_cast<float*>(buf.p.get()));
  wc::canon_nan(d);
  wc::canon_nan(e);
  if (!d.same_bytes(e)) {
    std::fprintf(stderr, "%s at level %d, source %dx%d, rows %d..%d, map %g %g %g / %g %g %g\n",
                 wc::member_name(m).c_str(), lv, sw, sh, yBegin, yEnd, c[0], c[1], c[2], c[3], c[4], c[5]);
    for (size_t k = 0; k < d.planes.size(); ++k)
      for (size_t i = 0; i < d.planes[k].bytes.size(); ++i)
        if (d.planes[k].bytes[i] != e.planes[k].bytes[i]) {
          const ptrdiff_t rel = ptrdiff_t(i) - ptrdiff_t(d.planes[k].origin);
          std::fprintf(stderr, "plane %zu byte %td: got %02x want %02x (was %02x)\n", k, rel, d.planes[k].bytes[i],
                       e.planes[k].bytes[i], d0.planes[k].bytes[i]);
        }
  }
  VXA_FUZZ_CHECK(d.same_bytes(e));
  for (int k = 0; k < wc::nplanes(m.lay); ++k)
    VXA_FUZZ_CHECK(std::memcmp(blocks[size_t(k)].p.get(), s.planes[size_t(k)].at(0), extent) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const auto& ms = wc::members();
  const wc::Member& m = ms[fdp.ConsumeIntegralInRange<size_t>(0, ms.size() - 1)];
  int lv = fdp.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < 5 && !(m.fn[lv] && runnable(lv)); ++i) lv = (lv + 1) % 5;
  if (!m.fn[lv] || !runnable(lv)) return 0;
  run(fdp, m, lv);
  return 0;
}
