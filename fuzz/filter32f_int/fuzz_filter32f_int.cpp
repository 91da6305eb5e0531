// Convolution of integer images with float kernels: every type pair and
// layout, through the public stubs and every level member, with sources
// that hold exactly the window extent the anchor describes.
//
// The expected status follows the check order; on an error nothing may
// change. On success each destination element must be the sum rounded to
// nearest (ties to even) and saturated, the sum taken either in the order of
// a window walk (rows top to bottom, columns left to right, in the
// accumulator precision) or exactly: the order within a window row is free,
// so a path may land on either side where the two differ. At the AVX level a
// one-channel region at least 8 pixels wide takes the AVX driver: its sums
// follow the driver's zone trees and round halves away from zero; so do the
// three-channel 8- and 16-bit regions at least 8 pixels wide and the
// four-channel 8-bit-source regions more than 8 pixels wide and the 16-bit
// four-channel regions of every width, after their
// drivers' trees (AC4 keeps the destination's fourth element).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "fuzz_filter32f_int_rowpair.h"
#include "fuzz_image.h"
#include "support/filter32f_int_narrow_ref.h"
#include "support/filter32f_int_avx1_ref.h"
#include "support/filter32f_int_avx32s_ref.h"
#include "support/filter32f_int_avx34_ref.h"

using namespace vxafuzz;

namespace {

template <class D>
int64_t round_float_sum(float acc) {
  constexpr int64_t hi = std::numeric_limits<D>::max(), lo = std::numeric_limits<D>::min();
  if (std::isnan(acc)) return 0;
  if (acc >= float(hi)) return hi;
  if (acc <= float(lo)) return lo;
  return int64_t(std::nearbyint(double(acc)));  // default mode: ties to even
}

template <class D>
int64_t round_double_sum(double acc) {
  constexpr int64_t hi = std::numeric_limits<D>::max(), lo = std::numeric_limits<D>::min();
  if (std::isnan(acc)) return 0;
  if (acc >= double(hi)) return hi;
  if (acc <= double(lo)) return lo;
  return int64_t(std::nearbyint(acc));
}

template <class S, class D>
using Fn = VxaStatus (*)(const S*, int, D*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint);

float pick_coef(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return pick_value<float>(fdp, true);
    case 1: return fdp.ConsumeFloatingPoint<float>();
    case 2: return 0.5f;
    default: return float(fdp.ConsumeIntegralInRange<int>(-12, 12)) * 0.25f;
  }
}

template <class S, class D>
void filter_case(FuzzedDataProvider& fdp, void (*fn)(), int ch, bool alpha, bool qe) {
  constexpr int64_t es = sizeof(S), ed = sizeof(D);
  const int threads = pick_threads(fdp);
  const VxaiSize roi{pick_side(fdp, 24, 90), pick_side(fdp, 12, 80)};
  const VxaiSize ks{pick_side(fdp, 4, 9), pick_side(fdp, 4, 9)};
  const VxaiPoint anchor{fdp.ConsumeIntegralInRange<int>(-3, 10), fdp.ConsumeIntegralInRange<int>(-3, 10)};
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 23);
  const bool ns = nulls == 0, nd = nulls == 1, nk = nulls == 2;

  // The window extent relative to pSrc, in pixels.
  const int64_t x0 = std::min<int64_t>(0, int64_t(anchor.x) - ks.width + 1);
  const int64_t x1 = std::max<int64_t>(int64_t(roi.width) - 1, int64_t(roi.width) - 1 + anchor.x);
  const int64_t y0 = std::min<int64_t>(0, int64_t(anchor.y) - ks.height + 1);
  const int64_t y1 = std::max<int64_t>(int64_t(roi.height) - 1, int64_t(roi.height) - 1 + anchor.y);
  const int64_t srcRowBytes = (x1 - x0 + 1) * ch * es;
  const int64_t minSrc = (int64_t(roi.width) + ks.width - 1) * ch * es;
  const int64_t dstRowBytes = int64_t(roi.width) * ch * ed;
  const int32_t ss = fdp.ConsumeBool() ? pick_img_step(fdp, minSrc) : pick_img_step(fdp, srcRowBytes);
  const int32_t ds = pick_img_step(fdp, dstRowBytes);

  VxaStatus want = vxaStsNoErr;
  if (ns || nd || nk) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1 || ks.width < 1 || ks.height < 1) want = vxaStsSizeErr;
  else if (ss < minSrc || ds < dstRowBytes) want = vxaStsStepErr;

  // A source step below the window's row length makes rows share bytes:
  // fine for reading, as long as the block covers every row.
  Image src, dst;
  const bool sane = want == vxaStsNoErr;
  const int64_t srcRows = sane ? y1 - y0 + 1 : 1;
  src.make(sane ? std::max<int64_t>(srcRowBytes, 1) : 1, srcRows, sane ? ss : 1, fdp,
           fdp.ConsumeIntegralInRange<int>(0, 7));
  dst.make(sane ? dstRowBytes : 1, sane ? roi.height : 1, sane ? ds : 1, fdp,
           fdp.ConsumeIntegralInRange<int>(0, 7));
  if (sane && (!src.ok || !dst.ok)) return;
  if (!src.ok || !dst.ok) {
    src.make(1, 1, 1, fdp);
    dst.make(1, 1, 1, fdp);
  }
  std::vector<float> kernel(sane ? size_t(ks.width) * size_t(ks.height) : 1);
  for (float& k : kernel) k = pick_coef(fdp);
  const uint8_t* srcOrigin = sane ? src.row(-y0) + (-x0) * ch * es : src.data();
  const S* ps = ns ? nullptr : reinterpret_cast<const S*>(srcOrigin);
  D* pd = nd ? nullptr : reinterpret_cast<D*>(dst.data());
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  const VxaStatus st = reinterpret_cast<Fn<S, D>>(fn)(ps, ss, pd, ds, roi, nk ? nullptr : kernel.data(), ks, anchor);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  if (st != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  (void)threads;
  // Rows are counted in whole elements: steps that are not a multiple of the
  // element size give no particular result (and stay inside the block).
  if (ss % es != 0 || ds % ed != 0) return;
  const int kw = ks.width, kh = ks.height;
  if (qe && ch == 1 && roi.width >= 8) {
    using A = vxatest::f32i_avx1::AccOf<S>;
    for (int64_t y = 0; y < roi.height; ++y) {
      // Window row r, element i: source pixel (i + ax - kw + 1, y + r + ay - kh + 1).
      auto sv = [&](int r, int i) {
        return ld<S>(src.row(y + r + anchor.y - kh + 1 - y0) + (int64_t(i) + anchor.x - kw + 1 - x0) * es);
      };
      auto kc = [&](int r, int c) { return kernel[size_t(kw) * kh - 1 - (size_t(r) * kw + c)]; };
      const std::vector<A> sums = vxatest::f32i_avx1::row_sums<A>(roi.width, kw, kh, sv, kc);
      for (int64_t x = 0; x < roi.width; ++x) {
        uint8_t* out = dst.row(y) + x * ed;
        const int64_t want = vxatest::f32i_avx1::finish_any<D>(sums[size_t(x)]);
        VXA_FUZZ_CHECK(int64_t(ld<D>(out)) == want);
        e.put<D>(out, D(want));
      }
    }
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  if constexpr (std::is_same_v<S, int32_t>) {
    // Three channels from width 8 and four at every width take the AVX
    // drivers, which sum in double in their own fixed forms.
    if (qe && ((ch == 3 && roi.width >= 8) || ch == 4)) {
      auto check = [&](auto chans) {
        constexpr int C = decltype(chans)::value;
        for (int64_t y = 0; y < roi.height; ++y) {
          auto sv = [&](int r, int64_t i) {
            return ld<S>(src.row(y + r + anchor.y - kh + 1 - y0) +
                         ((i / C + anchor.x - kw + 1 - x0) * C + i % C) * es);
          };
          auto kc = [&](int r, int c) { return kernel[size_t(kw) * kh - 1 - (size_t(r) * kw + c)]; };
          const std::vector<double> sums = vxatest::f32i_avx32s::row_sums<C>(roi.width, kw, kh, sv, kc);
          for (int64_t i = 0; i < int64_t(C) * roi.width; ++i) {
            uint8_t* out = dst.row(y) + i * ed;
            const int64_t want = vxatest::f32i_avx1::finish_any<D>(sums[size_t(i)]);
            VXA_FUZZ_CHECK(int64_t(ld<D>(out)) == want);
            e.put<D>(out, D(want));
          }
        }
      };
      if (ch == 3) check(std::integral_constant<int, 3>{});
      else check(std::integral_constant<int, 4>{});
      VXA_FUZZ_CHECK(e.matches());
      return;
    }
  }
  if constexpr (sizeof(S) <= 2 && !std::is_same_v<S, int32_t>) {
    const bool c3 = ch == 3, c4 = ch == 4;
    if (qe && ((c3 && roi.width >= 8) || (c4 && (sizeof(S) == 2 || roi.width >= 9)))) {
      auto check = [&](auto chans) {
        constexpr int C = decltype(chans)::value;
        for (int64_t y = 0; y < roi.height; ++y) {
          // Window row r, element i: channel i % C of source pixel
          // (i / C + ax - kw + 1, y + r + ay - kh + 1).
          auto sv = [&](int r, int i) {
            return ld<S>(src.row(y + r + anchor.y - kh + 1 - y0) +
                         ((int64_t(i / C) + anchor.x - kw + 1 - x0) * C + i % C) * es);
          };
          auto kc = [&](int r, int c) { return kernel[size_t(kw) * kh - 1 - (size_t(r) * kw + c)]; };
          const std::vector<float> sums = vxatest::f32i_avx34::row_sums<C>(roi.width, kw, kh, sv, kc);
          for (int64_t i = 0; i < int64_t(C) * roi.width; ++i) {
            if (alpha && i % 4 == 3) continue;
            uint8_t* out = dst.row(y) + i * ed;
            const int64_t want = vxatest::f32i_avx1::finish_any<D>(sums[size_t(i)]);
            VXA_FUZZ_CHECK(int64_t(ld<D>(out)) == want);
            e.put<D>(out, D(want));
          }
        }
      };
      if (c3) check(std::integral_constant<int, 3>{});
      else check(std::integral_constant<int, 4>{});
      VXA_FUZZ_CHECK(e.matches());
      return;
    }
  }
  const bool wide = std::is_same_v<S, int32_t>;
  for (int64_t y = 0; y < roi.height; ++y)
    for (int64_t x = 0; x < roi.width; ++x)
      for (int c = 0; c < ch; ++c) {
        uint8_t* out = dst.row(y) + (x * ch + c) * ed;
        if (alpha && c == 3) continue;
        float accF = 0;
        double accD = 0, exact = 0;
        for (int j = kh - 1; j >= 0; --j)
          for (int i = kw - 1; i >= 0; --i) {
            const float k = kernel[size_t(j) * kw + i];
            const int64_t sx = x + anchor.x - i, sy = y + anchor.y - j;
            const S v = ld<S>(src.row(sy - y0) + ((sx - x0) * ch + c) * es);
            accF += k * float(v);
            accD += double(k) * double(v);
            exact += double(k) * double(v);
          }
        const int64_t a = wide ? round_double_sum<D>(accD) : round_float_sum<D>(accF);
        const int64_t b = round_double_sum<D>(exact);
        const int64_t got = int64_t(ld<D>(out));
        // One-channel regions narrower than 8 pixels take the narrow-region
        // blocks at the AVX level, which add in their own fixed orders.
        bool narrow = false;
        if constexpr (std::is_same_v<S, D> && sizeof(S) <= 2) {
          if (ch == 1 && roi.width < 8 && kw <= 64) {
            namespace n = vxatest::f32n;
            const n::Run run = n::run_at(roi.width, int(x));
            const float sum = n::pixel_sum(n::order_of<S>(run, kw), kernel.data(), kw, kh, [&](int r, int cc) {
              const int64_t sx = x + anchor.x - kw + 1 + cc, sy = y + anchor.y - kh + 1 + r;
              return n::elem_at<S>(src.row(sy - y0) + (sx - x0) * es);
            });
            narrow = got == n::convert<S>(sum, run);
          }
        }
        // The row-pair path's order (bands begin on even rows, so a row's
        // place in its pair is its parity); its AC4 conversion takes a NaN
        // to the upper bound.
        bool rowPair = false;
        if constexpr (sizeof(S) <= 2 && !std::is_same_v<S, Vxa8s>) {
          const int pos = (y & 1) ? 1 : (y + 1 < roi.height ? 0 : 2);
          const bool tail = x * ch + c >= ((int64_t(roi.width) * ch) & ~int64_t(3));
          const float rp = rowpair_order_sum<S>(
              [&](int r, int i) {
                const int64_t sx = x + anchor.x - (kw - 1 - i), sy = y + anchor.y - (kh - 1 - r);
                return ld<S>(src.row(sy - y0) + ((sx - x0) * ch + c) * es);
              },
              kernel.data(), kw, kh, pos, tail);
          rowPair = got == round_float_sum<D>(rp) ||
                    (alpha && std::isnan(rp) && got == int64_t(std::numeric_limits<D>::max()));
        }
        VXA_FUZZ_CHECK(got == a || got == b || narrow || rowPair);
        e.put<D>(out, D(got));
      }
  VXA_FUZZ_CHECK(e.matches());
}

using Raw = void (*)();
struct Member {
  int pair;  // type pair below
  int ch;
  bool alpha;
  Raw pub;
  Raw m[5];
};

#define F32I(pair, ch, alpha, pub, a, c, d, e, name) \
  { pair, ch, alpha, pub, VXF_ERASED(a, 0, c, d, e, name) }

const Member kMembers[] = {
    F32I(0, 1, false, erase(&vxaiFilter32f_8u_C1R), 1, 1, 1, 1, vxaiFilter32f_8u_C1R),
    F32I(0, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u_C3R),
    F32I(0, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u_C4R),
    F32I(0, 4, true, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u_AC4R),
    F32I(1, 1, false, erase(&vxaiFilter32f_16s_C1R), 1, 1, 1, 1, vxaiFilter32f_16s_C1R),
    F32I(1, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_16s_C3R),
    F32I(1, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_16s_C4R),
    F32I(1, 4, true, nullptr, 1, 1, 1, 1, vxaiFilter32f_16s_AC4R),
    F32I(2, 1, false, erase(&vxaiFilter32f_16u_C1R), 1, 1, 1, 1, vxaiFilter32f_16u_C1R),
    F32I(2, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_16u_C3R),
    F32I(2, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_16u_C4R),
    F32I(2, 4, true, nullptr, 1, 1, 1, 1, vxaiFilter32f_16u_AC4R),
    F32I(3, 1, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u16s_C1R),
    F32I(3, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u16s_C3R),
    F32I(3, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8u16s_C4R),
    F32I(4, 1, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s16s_C1R),
    F32I(4, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s16s_C3R),
    F32I(4, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s16s_C4R),
    F32I(5, 1, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s_C1R),
    F32I(5, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s_C3R),
    F32I(5, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_8s_C4R),
    F32I(6, 1, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_32s_C1R),
    F32I(6, 3, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_32s_C3R),
    F32I(6, 4, false, nullptr, 1, 1, 1, 1, vxaiFilter32f_32s_C4R),
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  const Member& m = kMembers[fdp.ConsumeIntegralInRange<size_t>(0, std::size(kMembers) - 1)];
  Raw fn = pick_fn<Raw>(fdp, m.pub, m.m);
  if (fn == nullptr) return 0;
  // Which level runs: the member's own, or the forced one behind a stub.
  const bool qe = fn == m.m[4] || (fn == m.pub && level == 4);
  switch (m.pair) {
    case 0: filter_case<Vxa8u, Vxa8u>(fdp, fn, m.ch, m.alpha, qe); break;
    case 1: filter_case<Vxa16s, Vxa16s>(fdp, fn, m.ch, m.alpha, qe); break;
    case 2: filter_case<Vxa16u, Vxa16u>(fdp, fn, m.ch, m.alpha, qe); break;
    case 3: filter_case<Vxa8u, Vxa16s>(fdp, fn, m.ch, m.alpha, qe); break;
    case 4: filter_case<Vxa8s, Vxa16s>(fdp, fn, m.ch, m.alpha, qe); break;
    case 5: filter_case<Vxa8s, Vxa8s>(fdp, fn, m.ch, m.alpha, qe); break;
    default: filter_case<Vxa32s, Vxa32s>(fdp, fn, m.ch, m.alpha, qe); break;
  }
  vxaSetNumThreads(1);
  return 0;
}
