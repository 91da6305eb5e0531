// The exported kernel-table drivers of the float 2D convolution, called
// directly at the level the input picks (qe: one, three, four channels and
// the alpha-keeping form; qd, qc: one, three and four channels): windows in
// blocks of exactly their extent (so a read past the window shows), the
// destination at any address with any step, kernel widths and heights from
// -1 to 20 (below 1: nothing is written), bands of 0 rows; the result
// against the described sums, everything around the band unchanged.
#include <cmath>
#include <random>

#include "support/filter32f_drv_ref.h"
#include "fuzz_image.h"

using namespace vxafuzz;
using namespace vxatest::f32drv;

namespace {

using DrvFn = void (*)(const Vxa32f*, int, VxaiSize, const Vxa32f*, int, VxaiSize, Vxa32f*, int);

struct Drv {
  int level, nc;
  bool alpha;
  DrvFn fn;
};
const Drv kDrivers[] = {
    {4, 1, false, &qe_ownFilter_32f_C1R_avxk}, {4, 3, false, &qe_ownFilter_32f_C3R_avxk},
    {4, 4, false, &qe_ownFilter_32f_C4R_avxk}, {4, 4, true, &qe_ownFilter_32f_AC4R_avxk},
    {3, 1, false, &qd_ownFilter_32f_C1R_ssek}, {3, 3, false, &qd_ownFilter_32f_C3R_ssek},
    {3, 4, false, &qd_ownFilter_32f_C4R_ssek}, {2, 1, false, &qc_ownFilter_32f_C1R_ssek},
    {2, 3, false, &qc_ownFilter_32f_C3R_ssek}, {2, 4, false, &qc_ownFilter_32f_C4R_ssek},
};

void run_case(FuzzedDataProvider& fdp, int level) {
  std::vector<const Drv*> here;
  for (const Drv& d : kDrivers)
    if (d.level == level) here.push_back(&d);
  if (here.empty()) return;
  const Drv& D = *here[fdp.ConsumeIntegralInRange<size_t>(0, here.size() - 1)];
  const int B = 4 * D.nc;
  const int W = fdp.ConsumeIntegralInRange<int>(1, 70);
  const int H = fdp.ConsumeIntegralInRange<int>(0, 10);
  const int kw = fdp.ConsumeIntegralInRange<int>(-1, 20);
  const int kh = fdp.ConsumeIntegralInRange<int>(-1, 6);
  const int ekw = kw < 1 ? 1 : kw, ekh = kh < 1 ? 1 : kh;  // the window extent a caller provides
  const int64_t srcRow = (int64_t(W) + ekw - 1) * B, dstRow = int64_t(W) * B;
  const int32_t ss = int32_t(srcRow) + fdp.ConsumeIntegralInRange<int>(0, 40);
  const int32_t ds = int32_t(dstRow) + fdp.ConsumeIntegralInRange<int>(0, 40);
  const int specials = fdp.ConsumeIntegralInRange<int>(0, 3);
  const uint32_t seed = fdp.ConsumeIntegral<uint32_t>();
  const int koff = fdp.ConsumeIntegralInRange<int>(0, 3);
  const int srcLead = fdp.ConsumeIntegralInRange<int>(0, 15), dstLead = fdp.ConsumeIntegralInRange<int>(0, 15);

  Image src, dst;
  src.make(srcRow, int64_t(H) + ekh - 1, ss & ~3, fdp, srcLead);
  dst.make(dstRow, H > 0 ? H : 1, ds & ~3, fdp, dstLead);
  if (!src.ok || !dst.ok) return;
  const int64_t taps = int64_t(ekw) * ekh;
  std::vector<uint8_t> kmem(size_t(taps) * 4 + koff);
  std::mt19937 gen(seed);
  auto value = [&]() -> float {
    const uint32_t u = gen();
    if (specials == 0 && u % 64 == 0) {
      const float s[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 3.4e38f, 1e-45f};
      return s[(u >> 8) % 7];
    }
    if (specials == 1) return float(int(u % 17) - 8) / 4.0f;
    if (specials == 2 && u % 3 == 0) return u % 2 ? 16777216.0f : -16777216.0f;
    return float(int32_t(u >> 4) % 100000) / 4096.0f;
  };
  for (int64_t i = 0; i < taps; ++i) st<float>(kmem.data() + koff + 4 * i, value());
  for (int64_t y = 0; y < src.height; ++y)
    for (int64_t x = 0; x < srcRow / 4; ++x) st<float>(src.row(y) + 4 * x, value());
  for (int64_t y = 0; y < dst.height; ++y)
    for (int64_t x = 0; x < dstRow / 4; ++x) st<float>(dst.row(y) + 4 * x, value());
  const uint8_t* kernel = kmem.data() + koff;
  const uint8_t* kLast = kernel + 4 * (taps - 1);

  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), kBefore = kmem;
  Expect e(dst);
  // The SSE-level drivers take the address three floats before the last
  // element, formed as an integer.
  const auto* kArg = reinterpret_cast<const Vxa32f*>(reinterpret_cast<uintptr_t>(kLast) - (level == 4 ? 0 : 12));
  D.fn(reinterpret_cast<const Vxa32f*>(src.data()), ss, {W, H}, kArg, ekw, {kw, kh},
       reinterpret_cast<Vxa32f*>(dst.data()), ds);
  if (kw >= 1 && kh >= 1)
    for (int y = 0; y < H; ++y)
      for (int px = 0; px < W; ++px)
        for (int ch = 0; ch < D.nc; ++ch) {
          if (D.alpha && ch == 3) continue;
          const float want = drv_ref(drv_set(level, D.nc), W, kw, kh, px, ch, [&](int j, int c) {
            return ld<float>(src.row(y + j) + 4 * ((int64_t(px) + c) * D.nc + ch)) *
                   ld<float>(kLast - 4 * (int64_t(j) * kw + c));
          });
          const uint8_t* at = dst.row(y) + 4 * (int64_t(px) * D.nc + ch);
          e.put<float>(at, std::isnan(want) && std::isnan(ld<float>(at)) ? ld<float>(at) : want);
        }
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore) && kmem == kBefore);
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  run_case(fdp, level);
  return 0;
}
