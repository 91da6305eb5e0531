// Narrow-region convolution at the AVX level: the exported drivers
// qe_ownCFilter32f_{8u,16u,16s}_C1R on any region, steps of either sign and
// any byte count, a work buffer of exactly the floats they may use (or none),
// and the public one-channel functions at the AVX level on regions narrower
// than 8 pixels, under any of the four rounding modes.
//
// The expected status follows the driver's (or the front end's) check
// order; on an error nothing may change. Otherwise every destination element
// must be the sum in the order of the run it falls in, converted under the
// thread's rounding mode, bit for bit; nothing else may change, and the
// source never does.
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "fuzz_image.h"
#include "support/filter32f_int_narrow_ref.h"
#include "vxakit/filter32f_int.h"

using namespace vxafuzz;
namespace n = vxatest::f32n;

namespace {

template <class S>
using Driver = VxaStatus (*)(const S*, int, S*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint, Vxa32f*);
template <class S>
using Public = VxaStatus (*)(const S*, int, S*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

float pick_coef(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return pick_value<float>(fdp, true);
    case 1: return fdp.ConsumeFloatingPoint<float>();
    case 2: return 0.5f;
    case 3: return float(fdp.ConsumeIntegralInRange<int>(-3, 3)) * 1048576.0f + 0.375f;
    case 4: return float(fdp.ConsumeIntegralInRange<int>(-2000, 2000)) / 1024.0f;
    default: return float(fdp.ConsumeIntegralInRange<int>(-12, 12)) * 0.25f;
  }
}

struct Csr {
  unsigned saved = _mm_getcsr();
  ~Csr() { _mm_setcsr(saved); }
};

template <class S>
void narrow_case(FuzzedDataProvider& fdp, Driver<S> drv, Public<S> pub) {
  constexpr int64_t es = sizeof(S);
  const bool viaPublic = pub != nullptr;
  const VxaiSize roi{viaPublic ? fdp.ConsumeIntegralInRange<int32_t>(-1, 7) : pick_side(fdp, 40, 300),
                     pick_side(fdp, 12, 200)};
  const VxaiSize ks{pick_side(fdp, 9, 20), pick_side(fdp, 9, 20)};
  const VxaiPoint anchor{fdp.ConsumeIntegralInRange<int>(-3, 12), fdp.ConsumeIntegralInRange<int>(-3, 12)};
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 23);
  const bool ns = nulls == 0, nd = nulls == 1, nk = nulls == 2, nb = nulls == 3;
  const bool sizesOk = roi.width >= 1 && roi.height >= 1 && ks.width >= 1 && ks.height >= 1;

  const int64_t x0 = std::min<int64_t>(0, int64_t(anchor.x) - ks.width + 1);
  const int64_t x1 = std::max<int64_t>(int64_t(roi.width) - 1, int64_t(roi.width) - 1 + anchor.x);
  const int64_t y0 = std::min<int64_t>(0, int64_t(anchor.y) - ks.height + 1);
  const int64_t y1 = std::max<int64_t>(int64_t(roi.height) - 1, int64_t(roi.height) - 1 + anchor.y);
  const int64_t srcRowBytes = (x1 - x0 + 1) * es;
  const int64_t dstRowBytes = int64_t(roi.width) * es;

  // Steps: the public functions check theirs; the driver takes any step that
  // keeps the windows inside the image (either sign, any byte count, source
  // rows may share bytes), destination rows apart.
  int32_t ss, ds;
  if (viaPublic) {
    const int64_t minSrc = (int64_t(roi.width) + ks.width - 1) * es;
    ss = fdp.ConsumeBool() ? pick_img_step(fdp, minSrc) : pick_img_step(fdp, srcRowBytes);
    ds = pick_img_step(fdp, dstRowBytes);
  } else {
    const int64_t rb = std::min<int64_t>(std::max<int64_t>(srcRowBytes, 1), 1 << 20);
    ss = int32_t(fdp.ConsumeIntegralInRange<int64_t>(0, 2) == 0 ? fdp.ConsumeIntegralInRange<int64_t>(0, rb)
                                                                : rb + fdp.ConsumeIntegralInRange<int64_t>(0, 9));
    if (fdp.ConsumeBool()) ss = -ss;
    ds = int32_t(std::min<int64_t>(std::max<int64_t>(dstRowBytes, 1), 1 << 20) + fdp.ConsumeIntegralInRange<int64_t>(0, 9));
    if (fdp.ConsumeBool()) ds = -ds;
  }

  VxaStatus want = vxaStsNoErr;
  bool writes = true;
  if (viaPublic) {
    const int64_t minSrc = (int64_t(roi.width) + ks.width - 1) * es;
    if (ns || nd || nk) want = vxaStsNullPtrErr;
    else if (!sizesOk) want = vxaStsSizeErr;
    else if (ss < minSrc || ds < dstRowBytes) want = vxaStsStepErr;
  } else {
    if (ns || nd || nk) want = vxaStsNullPtrErr;
    else if (ks.width < 1 || ks.height < 1) want = vxaStsSizeErr;
    else if (roi.width < 1 || roi.height < 1) writes = false;
    else if (nb && roi.width >= 8) want = vxaStsNullPtrErr;
  }
  const bool sane = want == vxaStsNoErr && writes;
  // The call and the reference each take a product per tap and element: a
  // 1 x 16000 region under a 1 x 16000 kernel took 17 s, past the fuzzer's
  // time-out, while testing nothing a smaller case does not.
  if (sane && double(roi.width) * roi.height * ks.width * ks.height > 4e6) return;

  Image src, dst;
  src.make(sane ? srcRowBytes : 1, sane ? y1 - y0 + 1 : 1, sane ? ss : 1, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  dst.make(sane ? dstRowBytes : 1, sane ? roi.height : 1, sane ? ds : 1, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  if (sane && (!src.ok || !dst.ok)) return;
  if (!src.ok || !dst.ok) {
    src.make(1, 1, 1, fdp);
    dst.make(1, 1, 1, fdp);
  }
  std::vector<float> kernel(sane ? size_t(ks.width) * size_t(ks.height) : 1);
  for (float& k : kernel) k = pick_coef(fdp);
  // Rows of one value each under a kernel whose big parts cancel within a
  // row: small exact sums reached through large partial sums, where every
  // grouping of the additions shows.
  if (sane && fdp.ConsumeIntegralInRange<int>(0, 2) == 0) {
    std::mt19937 g(fdp.ConsumeIntegral<uint32_t>());
    kernel = n::cancelling_kernel(ks.width, ks.height, g);
    for (int64_t y = 0; y < src.height; ++y) {
      const S v = S(fdp.ConsumeIntegralInRange<int>(0, 40));
      for (int64_t x = 0; x < srcRowBytes / es; ++x) st<S>(src.row(y) + x * es, v);
    }
  }
  const size_t len = sane ? size_t(roi.width & ~7) : 0;
  std::vector<float> scratch(std::max<size_t>(len, 1));  // exactly the floats it may use
  float* buf = nb ? nullptr : (len == 0 && fdp.ConsumeBool() ? nullptr : scratch.data());

  const uint8_t* srcOrigin = sane ? src.row(-y0) + (-x0) * es : src.data();
  const S* ps = ns ? nullptr : reinterpret_cast<const S*>(srcOrigin);
  S* pd = nd ? nullptr : reinterpret_cast<S*>(dst.data());
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);

  Csr csr;
  static const unsigned modes[4] = {0x0000u, 0x2000u, 0x4000u, 0x6000u};
  const unsigned mode = fdp.ConsumeIntegralInRange<int>(0, 3) == 0 ? modes[fdp.ConsumeIntegralInRange<int>(0, 3)] : 0u;
  _mm_setcsr((csr.saved & ~0x6000u) | mode);
  const VxaStatus st = viaPublic ? pub(ps, ss, pd, ds, roi, nk ? nullptr : kernel.data(), ks, anchor)
                                 : drv(ps, ss, pd, ds, roi, nk ? nullptr : kernel.data(), ks, anchor, buf);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  if (!sane) {
    _mm_setcsr(csr.saved);
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  // The reference in the same rounding mode as the call: additions,
  // products and the conversion all round by it.
  const int kw = ks.width, kh = ks.height;
  if (kw <= 64) {
    for (int64_t y = 0; y < roi.height; ++y)
      for (int x = 0; x < roi.width; ++x) {
        const n::Run run = n::run_at(roi.width, x);
        const float sum = n::pixel_sum(n::order_of<S>(run, kw), kernel.data(), kw, kh, [&](int r, int c) {
          const int64_t sx = x + int64_t(anchor.x) - kw + 1 + c, sy = y + int64_t(anchor.y) - kh + 1 + r;
          return n::elem_at<S>(src.row(sy - y0) + (sx - x0) * es);
        });
        uint8_t* out = dst.row(y) + int64_t(x) * es;
        const int64_t want = n::convert<S>(sum, run);
        VXA_FUZZ_CHECK(int64_t(ld<S>(out)) == want);
        e.put<S>(out, S(want));
      }
  }
  _mm_setcsr(csr.saved);
  if (kw <= 64) VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  VxaCpuFeatureMask f = 0;
  vxaGetCpuFeatures(&f, nullptr);
  if ((f & 0x358) != 0x358) return 0;  // no AVX here
  const int which = fdp.ConsumeIntegralInRange<int>(0, 8);
  const bool viaPublic = which >= 3 && which < 6, viaMember = which >= 6;
  if (viaPublic) VXA_FUZZ_CHECK(vxaInitCpu(70) == vxaStsNoErr);
  switch (which % 3) {
    case 0:
      narrow_case<Vxa8u>(fdp, &qe_ownCFilter32f_8u_C1R,
                         viaPublic ? &vxaiFilter32f_8u_C1R : (viaMember ? &qe_vxaiFilter32f_8u_C1R : nullptr));
      break;
    case 1:
      narrow_case<Vxa16u>(fdp, &qe_ownCFilter32f_16u_C1R,
                          viaPublic ? &vxaiFilter32f_16u_C1R : (viaMember ? &qe_vxaiFilter32f_16u_C1R : nullptr));
      break;
    default:
      narrow_case<Vxa16s>(fdp, &qe_ownCFilter32f_16s_C1R,
                          viaPublic ? &vxaiFilter32f_16s_C1R : (viaMember ? &qe_vxaiFilter32f_16s_C1R : nullptr));
      break;
  }
  return 0;
}
