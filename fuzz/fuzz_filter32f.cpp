// Float 2D convolution: the public one-channel stub and the level members of
// every layout (statuses in check order, nothing touched on an error), the
// band filters with and without a scratch slice (and where they take the
// kernel-table drivers, the drivers' sums), and the buffered routines
// (declines, and nothing written when they decline), all against a scalar
// reference in the order the paths use. Sources are blocks of exactly the
// window's extent; kernels and destinations sit at any address.
#include <cmath>
#include <random>

#include "support/filter32f_drv_ref.h"
#include "fuzz_image.h"

using namespace vxafuzz;
using namespace vxatest::f32drv;

namespace {

using FrontFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, const Vxa32f*, VxaiSize,
                              VxaiPoint);
using BandFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, int, int, int,
                       Vxa32f*);
using BufFn = int (*)(const Vxa32f*, int, Vxa32f*, int, int, int, const Vxa32f*, int, int, Vxa32f*);

struct LayoutFns {
  int nc;
  bool alpha;
  FrontFn pub;
  FrontFn front[5];
  BandFn band[5];
  BufFn buf[5];
  int minBufW;
};

const LayoutFns kLayouts[4] = {
    {1, false, &vxaiFilter_32f_C1R, VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilter_32f_C1R),
     VXF_MEMBERS(1, 0, 1, 1, 1, ownFilterBand_32f_C1R), VXF_MEMBERS(1, 0, 1, 1, 1, owniFilter_32f_C1R), 16},
    {3, false, nullptr, VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilter_32f_C3R),
     VXF_MEMBERS(1, 0, 1, 1, 1, ownFilterBand_32f_C3R), VXF_MEMBERS(1, 0, 1, 1, 1, owniFilter_32f_C3R), 6},
    {4, false, nullptr, VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilter_32f_C4R),
     VXF_MEMBERS(1, 0, 1, 1, 1, ownFilterBand_32f_C4R), VXF_MEMBERS(1, 0, 1, 1, 1, owniFilter_32f_C4R), 4},
    {4, true, nullptr, VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilter_32f_AC4R),
     VXF_MEMBERS(1, 0, 1, 1, 1, ownFilterBand_32f_AC4R), VXF_MEMBERS(1, 0, 1, 1, 1, owniFilter_32f_AC4R), 4},
};

int64_t pitch(int64_t step) { return step & ~int64_t(3); }

// The described sums. Window float (row j, float q) of destination row y is
// at win + (y + j) * pitch + 4 * q; the tap of window row j, column i weighs
// kernel element kw * kh - 1 - (j * kw + i).
struct Ref {
  const uint8_t* win;
  int64_t ps;
  const uint8_t* kernel;
  int kw, kh, nc;
  float p(int y, int64_t x, int j, int i) const {
    return ld<float>(win + (y + j) * ps + 4 * (x + int64_t(i) * nc)) *
           ld<float>(kernel + 4 * (int64_t(kw) * kh - 1 - (int64_t(j) * kw + i)));
  }
  float sequential(int y, int64_t x) const {
    float s = 0.0f;
    for (int j = 0; j < kh; ++j)
      for (int i = 0; i < kw; ++i) s = s + p(y, x, j, i);
    return s;
  }
  // The AVX one-channel routine's order for kernels 3 and 5 columns wide.
  float gsh(int y, int64_t x, int64_t W) const {
    const uintptr_t r = reinterpret_cast<uintptr_t>(win + y * ps);
    int order = 0;
    if (kw == 3) {
      int64_t h = r % 16 ? 4 - int64_t(r % 16) / 4 : 0;
      h = h > W ? W : h;
      const int64_t blocks = (W - h) / 16, eight = (W - h - 16 * blocks) >= 8 ? 8 : 0;
      order = x >= h && x < h + 16 * blocks + eight ? 1 : 0;
    } else {
      int64_t h = r % 32 ? 8 - int64_t(r % 32) / 4 : 0;
      h = h > W ? W : h;
      const int64_t full = (W - h) / 16, blocks = full > 0 ? full - 1 : 0;
      if (x >= h && x < h + 16 * blocks) order = (x - h) % 16 < 8 ? 2 : 3;
    }
    if (order == 0) return sequential(y, x);
    float s = 0.0f;
    for (int j = 0; j < kh; ++j) {
      auto q = [&](int i) { return p(y, x, j, i); };
      if (order == 1) s = (s + q(0)) + (q(1) + q(2));
      else if (order == 2) s = ((s + (q(2) + q(3))) + (q(0) + q(1))) + q(4);
      else s = ((s + (q(0) + q(1))) + (q(2) + q(3))) + q(4);
    }
    return s;
  }
};

// Puts the expected row values into e; a NaN where a NaN is expected is
// accepted with any payload.
// drvLevel >= 0: the band went to that level's kernel-table driver.
void expect_rows(Expect& e, const Image& dst, const Ref& ref, int W, int H, bool alpha, bool gshOrder,
                 int drvLevel = -1) {
  const int64_t n = int64_t(W) * ref.nc;
  for (int y = 0; y < H; ++y)
    for (int64_t x = 0; x < n; ++x) {
      if (alpha && x % 4 == 3) continue;
      const int px = int(x / ref.nc), ch = int(x % ref.nc);
      const float want =
          drvLevel >= 0
              ? drv_ref(drv_set(drvLevel, ref.nc), W, ref.kw, ref.kh, px, ch,
                        [&](int j, int c) { return ref.p(y, int64_t(px) * ref.nc + ch, j, c); })
          : gshOrder ? ref.gsh(y, x, n)
                     : ref.sequential(y, x);
      const uint8_t* at = dst.row(y) + 4 * x;
      e.put<float>(at, std::isnan(want) && std::isnan(ld<float>(at)) ? ld<float>(at) : want);
    }
}

void run_case(FuzzedDataProvider& fdp, int level) {
  const LayoutFns& L = kLayouts[fdp.ConsumeIntegralInRange<int>(0, 3)];
  const int B = 4 * L.nc;
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 3);  // 0, 1 front, 2 band, 3 buffered
  pick_threads(fdp);
  int W, H, kw, kh;
  if (kind <= 1) {
    W = pick_side(fdp, 40, 150);
    H = pick_side(fdp, 12, 80);
    kw = pick_side(fdp, 8, 20);
    kh = pick_side(fdp, 6, 20);
  } else {
    // Band filters and buffered routines have no checks: calls within their contract.
    W = fdp.ConsumeIntegralInRange<int>(kind == 3 ? L.minBufW : 1, 90);
    H = fdp.ConsumeIntegralInRange<int>(1, 12);
    kw = fdp.ConsumeIntegralInRange<int>(1, 9);
    kh = fdp.ConsumeIntegralInRange<int>(1, 6);
  }
  const bool sane = W >= 1 && kw >= 1 && W <= 4096 && kw <= 4096;
  const int ax = sane ? fdp.ConsumeIntegralInRange<int>(-3, kw + 3) : 0;
  const int ay = sane ? fdp.ConsumeIntegralInRange<int>(-3, kh > 0 && kh < 4096 ? kh + 3 : 3) : 0;
  const int64_t srcRow = (int64_t(W) + kw - 1) * B, dstRow = int64_t(W) * B;
  int32_t ss = pick_img_step(fdp, srcRow), ds = pick_img_step(fdp, dstRow);
  if (kind >= 2) {
    if (ss < srcRow) ss = int32_t(srcRow) + fdp.ConsumeIntegralInRange<int>(0, 3);
    if (ds < dstRow) ds = int32_t(dstRow) + fdp.ConsumeIntegralInRange<int>(0, 3);
  }
  const int nulls = kind <= 1 ? fdp.ConsumeIntegralInRange<int>(0, 15) : 9;
  // Choices made before the images take the rest of the input.
  const FrontFn frontFn = kind <= 1 ? pick_fn<FrontFn>(fdp, L.pub, L.front) : nullptr;
  const bool choice = fdp.ConsumeBool();  // band: with a slice; buffered: the 8-lane AVX routine
  const int specials = fdp.ConsumeIntegralInRange<int>(0, 3);  // 0: specials now and then
  const uint32_t seed = fdp.ConsumeIntegral<uint32_t>();
  const int koff = fdp.ConsumeIntegralInRange<int>(0, 3);
  const int srcLead = fdp.ConsumeIntegralInRange<int>(0, 15), dstLead = fdp.ConsumeIntegralInRange<int>(0, 15);

  VxaStatus want = vxaStsNoErr;
  if (nulls < 3) want = vxaStsNullPtrErr;
  else if (W < 1 || H < 1 || kw < 1 || kh < 1) want = vxaStsSizeErr;
  else if (int64_t(ss) < srcRow || int64_t(ds) < dstRow) want = vxaStsStepErr;

  // The window: W + kw - 1 pixels by H + kh - 1 rows at the rounded-down step.
  Image src, dst;
  const bool described = want == vxaStsNoErr;
  src.make(described ? srcRow : 0, described ? int64_t(H) + kh - 1 : 0, pitch(ss), fdp, srcLead);
  dst.make(described ? dstRow : 0, described ? H : 0, pitch(ds), fdp, dstLead);
  if (described && (!src.ok || !dst.ok)) return;
  const int64_t taps = described ? int64_t(kw) * kh : 0;
  if (taps > 4096) return;
  std::vector<uint8_t> kmem(size_t(taps) * 4 + 4);
  kmem.resize(size_t(taps) * 4 + koff + 1);
  // Values from a generator the input seeds, so that large windows get
  // varied values too (an exhausted input would give zeros only).
  std::mt19937 gen(seed);
  auto value = [&]() -> float {
    const uint32_t u = gen();
    if (specials == 0 && u % 64 == 0) {
      const float s[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 3.4e38f, 1e-45f};
      return s[(u >> 8) % 7];
    }
    if (specials == 1) return float(int(u % 17) - 8) / 4.0f;  // exact sums
    return float(int32_t(u >> 4) % 100000) / 4096.0f;
  };
  for (int64_t i = 0; i < taps; ++i) st<float>(kmem.data() + koff + 4 * i, value());
  if (described)
    for (int64_t y = 0; y < src.height; ++y)
      for (int64_t x = 0; x < (int64_t(W) + kw - 1) * L.nc; ++x) st<float>(src.row(y) + 4 * x, value());
  const uint8_t* kernel = kmem.data() + koff;
  const uint8_t* win = src.data();
  // The ROI pointer: the window origin moved to column -c0 and row -r0.
  const int64_t c0 = int64_t(ax) - kw + 1, r0 = int64_t(ay) - kh + 1;
  const uint8_t* roi = described ? win - r0 * pitch(ss) - c0 * B : src.data();

  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), kBefore = kmem;
  Expect e(dst);
  const Ref ref{win, pitch(ss), kernel, kw, kh, L.nc};
  const auto* srcF = reinterpret_cast<const Vxa32f*>(roi);
  auto* dstF = reinterpret_cast<Vxa32f*>(dst.data());
  const auto* kF = reinterpret_cast<const Vxa32f*>(kernel);
  const bool oneChannel = L.nc == 1;
  auto gsh_serves = [&] {
    // The 8-lane AVX method runs and does not decline.
    return oneChannel && (kw == 3 || (kw == 5 && ss % 16 == 0)) && ss % 4 == 0 && reinterpret_cast<uintptr_t>(win) % 4 == 0;
  };

  if (kind <= 1) {
    const FrontFn fn = frontFn;
    if (!fn) return;
    // The member that runs: the forced level's (the SSSE3 index runs qc) for the stub.
    int member = level == 1 ? 2 : level;
    for (int i = 0; i < 5; ++i)
      if (fn != L.pub && fn == L.front[i]) member = i;
    const VxaStatus st = fn(nulls == 0 ? nullptr : srcF, ss, nulls == 1 ? nullptr : dstF, ds, {W, H},
                            nulls == 2 ? nullptr : kF, {kw, kh}, {ax, ay});
    VXA_FUZZ_CHECK(st == want);
    VXA_FUZZ_CHECK(src.blk.same_as(srcBefore) && kmem == kBefore);
    if (st != vxaStsNoErr) {
      VXA_FUZZ_CHECK(e.matches());
      return;
    }
    const bool gshOrder = member == 4 && W >= 16 && gsh_serves();
    const bool drv = drv_takes(member, L.nc, L.alpha, W, kw);
    expect_rows(e, dst, ref, W, H, L.alpha, gshOrder, drv ? member : -1);
    VXA_FUZZ_CHECK(e.matches());
    return;
  }

  // Band filters and buffered routines, called directly at the forced level.
  std::vector<float> slice(size_t(taps) * 8 + 8);
  float* sp = slice.data();
  while (reinterpret_cast<uintptr_t>(sp) % 16) ++sp;
  if (kind == 2) {
    BandFn fn = L.band[level == 1 ? 2 : level];
    if (!fn) return;
    const bool withSlice = choice;
    fn(srcF, ss, dstF, ds, W, H, kF, kw, kh, ax, ay, withSlice ? sp : nullptr);
    VXA_FUZZ_CHECK(src.blk.same_as(srcBefore) && kmem == kBefore);
    const int member = level == 1 ? 2 : level;
    const bool drv = drv_takes(member, L.nc, L.alpha, W, kw);
    expect_rows(e, dst, ref, W, H, L.alpha, level == 4 && withSlice && W >= 16 && gsh_serves(), drv ? member : -1);
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  const bool useGsh = level == 4 && oneChannel && choice;
  BufFn fn = useGsh ? &qe_owniFilter_32f_C1R_gsh : L.buf[level == 1 ? 2 : level];
  if (!fn) return;
  const int got = fn(reinterpret_cast<const Vxa32f*>(win), ss, dstF, ds, W, H,
                     reinterpret_cast<const Vxa32f*>(kernel + 4 * (taps - 1)), kw, kh, sp);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore) && kmem == kBefore);
  // When it serves the band: kernels of 3 columns or more; one and three
  // channels decline a step off whole floats with kw >= 4 and a window start
  // off a float boundary (16-byte multiple steps) or with bit 1 set; the
  // 8-lane AVX method declines steps off whole floats (kw 3) or off 16-byte
  // multiples (kw 5) and starts off a float boundary.
  const uintptr_t r = reinterpret_cast<uintptr_t>(win);
  bool serves = kw >= 3;
  if (serves && useGsh && (kw == 3 || kw == 5))
    serves = (kw == 3 ? ss % 4 == 0 : ss % 16 == 0) && r % 4 == 0;
  else if (serves && L.nc <= 3)
    serves = !(kw >= 4 && ss % 4 != 0) && (ss % 16 == 0 ? r % 4 == 0 : (r & 2) == 0);
  VXA_FUZZ_CHECK(got == (serves ? 1 : 0));
  // Every decline comes before the first row is written.
  if (got) expect_rows(e, dst, ref, W, H, L.alpha, useGsh && (kw == 3 || kw == 5));
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  run_case(fdp, level);
  return 0;
}
