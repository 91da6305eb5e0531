// Conversion entries: the vector and image float-to-integer entries of a
// chosen level with arbitrary lengths, sizes, steps, rounding modes, scale
// factors and starting MXCSR; statuses, nothing written on error, buffers
// touched only within the described extent, and the caller's rounding
// control given back. Also the float-to-integer row kernels under them, on
// runs at any byte address: values, channel 3 kept, and no invalid flag
// raised by a NaN (the image entries of modes 0 and 1 neither).
#include <xmmintrin.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

using VecFn = VxaStatus (*)(const Vxa32f*, void*, int, int, int);
using ImgFn = VxaStatus (*)(const Vxa32f*, int, void*, int, VxaiSize, int);

template <class D>
VecFn vec(VxaStatus (*f)(const Vxa32f*, D*, int, int, int)) {
  return reinterpret_cast<VecFn>(f);
}
template <class D>
ImgFn img(VxaStatus (*f)(const Vxa32f*, int, D*, int, VxaiSize, int)) {
  return reinterpret_cast<ImgFn>(f);
}

// Levels qa qc qd qe; the vector entries by destination 8u, 16u, 16s.
const VecFn kVec[4][3] = {
    {vec(qa_vxasConvert_32f8u_Sfs), vec(qa_vxasConvert_32f16u_Sfs), vec(qa_vxasConvert_32f16s_Sfs)},
    {vec(qc_vxasConvert_32f8u_Sfs), vec(qc_vxasConvert_32f16u_Sfs), vec(qc_vxasConvert_32f16s_Sfs)},
    {vec(qd_vxasConvert_32f8u_Sfs), vec(qd_vxasConvert_32f16u_Sfs), vec(qd_vxasConvert_32f16s_Sfs)},
    {vec(qe_vxasConvert_32f8u_Sfs), vec(qe_vxasConvert_32f16u_Sfs), vec(qe_vxasConvert_32f16s_Sfs)}};
const int kVecBytes[3] = {1, 2, 2};

struct ImgEntry {
  ImgFn fn;
  int channels, elemBytes;
};

// Scalar references of the described results. Vector entries: modes 0 and 1
// truncate or round half to even the exact scaled value (NaN gives 0); other
// modes round half away from zero (NaN gives the upper bound, 0 for 16u).
// Image entries: modes 0 and 1 clamp (NaN to the upper bound) and truncate or
// round half to even; other modes round half away from zero.
template <class D>
D sat(double r) {
  if (r < double(std::numeric_limits<D>::min())) return std::numeric_limits<D>::min();
  if (r > double(std::numeric_limits<D>::max())) return std::numeric_limits<D>::max();
  return D(r);
}
double round_even(double v) {
  const double f = std::floor(v), d = v - f;
  if (std::isinf(v) || d < 0.5) return std::isinf(v) ? v : f;
  if (d > 0.5) return f + 1;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
double round_away(double v) {
  if (std::isinf(v)) return v;
  const double a = std::floor(std::fabs(v) + 0.5);
  return v < 0 ? -a : a;
}
template <class D>
D vec_ref(float x, int mode, int sf) {
  const double v = double(x) * std::ldexp(1.0, -sf);
  if (mode == 0 || mode == 1) return std::isnan(x) ? D(0) : sat<D>(mode == 0 ? std::trunc(v) : round_even(v));
  if (std::isnan(x)) return std::is_same_v<D, Vxa16u> ? D(0) : std::numeric_limits<D>::max();
  return sat<D>(round_away(v));
}
template <class D>
D img_ref(float x, int mode) {
  if (std::isnan(x)) return std::numeric_limits<D>::max();
  if (mode == 0 || mode == 1) return sat<D>(mode == 0 ? std::trunc(double(x)) : round_even(x));
  return sat<D>(round_away(x));
}
template <class D>
bool vec_matches(const std::vector<float>& src, const uint8_t* dst, int mode, int sf) {
  for (size_t i = 0; i < src.size(); ++i) {
    D got;
    std::memcpy(&got, dst + i * sizeof(D), sizeof(D));
    if (got != vec_ref<D>(src[i], mode, sf)) return false;
  }
  return true;
}
template <class D>
bool img_matches(const Block& src, int srcStep, const Block& dst, const std::vector<uint8_t>& before,
                 int dstStep, int w, int h, int channels, int mode) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * channels; ++x) {
      const size_t at = size_t((dst.base - dst.alloc) + int64_t(y) * dstStep + int64_t(x) * int64_t(sizeof(D)));
      D got, want;
      std::memcpy(&got, dst.alloc + at, sizeof(D));
      if (channels == 4 && x % 4 == 3) {
        std::memcpy(&want, before.data() + at, sizeof(D));  // alpha kept
      } else {
        float f;
        std::memcpy(&f, src.base + int64_t(y) * srcStep + int64_t(x) * 4, 4);
        want = img_ref<D>(f, mode);
      }
      if (got != want) return false;
    }
  return true;
}

// The row kernels of qa, qc and qd by destination 8u, 8s, 16u, 16s; one
// channel and alpha-keeping.
using RowFn = void (*)(const Vxa32f*, void*, Vxa32u);
template <class D>
RowFn row(void (*f)(const Vxa32f*, D*, Vxa32u)) {
  return reinterpret_cast<RowFn>(f);
}
#define VXF_ROWS(lv)                                                                                   \
  {                                                                                                    \
    {row(lv##_owniConvert_32f8u_QA), row(lv##_owniConvert_32f8s_QA), row(lv##_owniConvert_32f16u_QA),  \
     row(lv##_owniConvert_32f16s_QA)},                                                                 \
    {                                                                                                  \
      row(lv##_owniConvert_32f8u_AC4_QA), row(lv##_owniConvert_32f8s_AC4_QA),                          \
          row(lv##_owniConvert_32f16u_AC4_QA), row(lv##_owniConvert_32f16s_AC4_QA)                     \
    }                                                                                                  \
  }
const RowFn kRows[3][2][4] = {VXF_ROWS(qa), VXF_ROWS(qc), VXF_ROWS(qd)};
#undef VXF_ROWS
const int kRowBytes[4] = {1, 1, 2, 2};

// Clamp (NaN to the upper bound), then the MXCSR rounding of the field rc.
template <class D>
D row_ref(float x, uint32_t rc) {
  if (std::isnan(x)) return std::numeric_limits<D>::max();
  const double v = x;
  const double r = rc == 0 ? round_even(v) : rc == 0x2000 ? std::floor(v) : rc == 0x4000 ? std::ceil(v) : std::trunc(v);
  return sat<D>(r);
}

template <class D>
void row_expect(Expect& e, const Block& src, uint8_t* dst, int n, bool ac4, uint32_t rc) {
  for (int i = 0; i < n; ++i) {
    if (ac4 && i % 4 == 3) continue;  // channel 3 keeps its value
    float x;
    std::memcpy(&x, src.base + int64_t(i) * 4, 4);
    e.put<D>(dst + int64_t(i) * int64_t(sizeof(D)), row_ref<D>(x, rc));
  }
}

void row_kernel_case(FuzzedDataProvider& fdp, int level, uint32_t start) {
  const int lv = level > 2 ? 2 : level;
  const bool ac4 = fdp.ConsumeBool();
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 3);
  int n = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 4000)
                                                     : fdp.ConsumeIntegralInRange<int>(1, 80);
  if (ac4) n = (n + 3) / 4 * 4;
  Image src, dst;
  src.make(int64_t(n) * 4, 1, int64_t(n) * 4, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(int64_t(n) * kRowBytes[kind], 1, int64_t(n) * kRowBytes[kind], fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (!src.ok || !dst.ok) return;
  // Any bit pattern (signalling and quiet NaNs of either sign, infinities,
  // denormals) or a value near the destination range.
  for (int i = 0; i < n; ++i) {
    float x;
    if (fdp.ConsumeBool()) {
      const uint32_t b = fdp.ConsumeIntegral<uint32_t>();
      std::memcpy(&x, &b, 4);
    } else {
      x = float(fdp.ConsumeIntegralInRange<int32_t>(-140000, 140000)) * 0.5f;
    }
    st<float>(src.data() + int64_t(i) * 4, x);
  }
  const std::vector<uint8_t> sb = src.blk.snapshot();
  Expect e(dst);
  const uint32_t rc = start & 0x6000;
  if (kind == 0) row_expect<Vxa8u>(e, src.blk, dst.data(), n, ac4, rc);
  if (kind == 1) row_expect<Vxa8s>(e, src.blk, dst.data(), n, ac4, rc);
  if (kind == 2) row_expect<Vxa16u>(e, src.blk, dst.data(), n, ac4, rc);
  if (kind == 3) row_expect<Vxa16s>(e, src.blk, dst.data(), n, ac4, rc);
  // The reference's own comparisons may flag a signalling NaN: start afresh.
  _mm_setcsr(start);
  kRows[lv][ac4][kind](reinterpret_cast<const float*>(src.data()), dst.data(), Vxa32u(n));
  // Only the precision and denormal flags may have been raised.
  VXA_FUZZ_CHECK((_mm_getcsr() & ~0x22u) == start);
  VXA_FUZZ_CHECK(src.blk.same_as(sb));
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = fdp.ConsumeIntegralInRange<int>(0, __builtin_cpu_supports("avx") ? 3 : 2);
  const uint32_t rc = uint32_t(fdp.ConsumeIntegralInRange<int>(0, 3)) << 13;
  const uint32_t start = 0x1F80 | rc | (fdp.ConsumeBool() ? 0x01u : 0u);
  const int mode = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-1, 3) : fdp.ConsumeIntegral<int>();
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(start);
  if (fdp.ConsumeIntegralInRange<int>(0, 3) == 0) {
    row_kernel_case(fdp, level, start);
  } else if (fdp.ConsumeBool()) {
    const int kind = fdp.ConsumeIntegralInRange<int>(0, 2);
    const int len = fdp.ConsumeIntegralInRange<int>(-4, 3000);
    const int sf = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-40, 40) : fdp.ConsumeIntegral<int>();
    const size_t n = len > 0 ? size_t(len) : 0;
    std::vector<float> src(n);
    for (auto& x : src) x = fdp.ConsumeFloatingPoint<float>();
    uint8_t* dst = static_cast<uint8_t*>(std::malloc(n * kVecBytes[kind] + 1));
    const VxaStatus st = kVec[level][kind](n ? src.data() : reinterpret_cast<const float*>(dst), dst, len, mode, sf);
    VXA_FUZZ_CHECK(st == (len < 1 ? vxaStsSizeErr : vxaStsNoErr));
    // Values, where every level's scheme gives the described result.
    if (st == vxaStsNoErr && sf >= -126 && sf <= 126) {
      if (kind == 0) VXA_FUZZ_CHECK(vec_matches<Vxa8u>(src, dst, mode, sf));
      if (kind == 1) VXA_FUZZ_CHECK(vec_matches<Vxa16u>(src, dst, mode, sf));
      if (kind == 2) VXA_FUZZ_CHECK(vec_matches<Vxa16s>(src, dst, mode, sf));
    }
    VXA_FUZZ_CHECK(kVec[level][kind](nullptr, dst, len, mode, sf) == vxaStsNullPtrErr);
    std::free(dst);
  } else {
    ImgEntry entries[4] = {{nullptr, 1, 1}, {nullptr, 4, 1}, {nullptr, 4, 2}, {nullptr, 4, 2}};
    const ImgFn c1[4] = {img(qa_vxaiConvert_32f8u_C1R), img(qc_vxaiConvert_32f8u_C1R),
                         img(qd_vxaiConvert_32f8u_C1R), img(qd_vxaiConvert_32f8u_C1R)};
    const ImgFn a8[4] = {img(qa_vxaiConvert_32f8u_AC4R), img(qc_vxaiConvert_32f8u_AC4R),
                         img(qd_vxaiConvert_32f8u_AC4R), img(qe_vxaiConvert_32f8u_AC4R)};
    const ImgFn a16u[4] = {img(qa_vxaiConvert_32f16u_AC4R), img(qc_vxaiConvert_32f16u_AC4R),
                           img(qd_vxaiConvert_32f16u_AC4R), img(qd_vxaiConvert_32f16u_AC4R)};
    const ImgFn a16s[4] = {img(qa_vxaiConvert_32f16s_AC4R), img(qc_vxaiConvert_32f16s_AC4R),
                           img(qd_vxaiConvert_32f16s_AC4R), img(qd_vxaiConvert_32f16s_AC4R)};
    entries[0].fn = c1[level];
    entries[1].fn = a8[level];
    entries[2].fn = a16u[level];
    entries[3].fn = a16s[level];
    const ImgEntry& e = entries[fdp.ConsumeIntegralInRange<int>(0, 3)];
    const int w = fdp.ConsumeIntegralInRange<int>(-2, 70), h = fdp.ConsumeIntegralInRange<int>(-2, 12);
    const int32_t srcRow = w * e.channels * 4, dstRow = w * e.channels * e.elemBytes;
    const int32_t srcStep = pick_step(fdp, srcRow), dstStep = pick_step(fdp, dstRow);
    Block src, dst;
    // Regions the arguments refuse are given a one-byte block: never read.
    const bool valid = w > 0 && h > 0 && srcStep > 0 && dstStep > 0;
    // Images at any byte address: aligned, odd, or off the element size.
    const int srcLead = fdp.ConsumeIntegralInRange<int>(0, 15), dstLead = fdp.ConsumeIntegralInRange<int>(0, 15);
    if (!src.make(valid ? srcRow : 0, h, srcStep, fdp, valid ? srcLead : 0) ||
        !dst.make(valid ? dstRow : 0, h, dstStep, fdp, valid ? dstLead : 0)) {
      _mm_setcsr(saved);
      return 0;
    }
    const auto before = dst.snapshot();
    const VxaStatus st = e.fn(reinterpret_cast<const float*>(src.base), srcStep, dst.base, dstStep,
                              VxaiSize{w, h}, mode);
    const uint32_t after = _mm_getcsr();  // before the reference's own comparisons
    const VxaStatus want = (w < 1 || h < 1) ? vxaStsSizeErr : (srcStep < 1 || dstStep < 1) ? vxaStsStepErr : vxaStsNoErr;
    VXA_FUZZ_CHECK(st == want);
    if (st != vxaStsNoErr) {
      VXA_FUZZ_CHECK(dst.same_as(before));
      VXA_FUZZ_CHECK(after == start);
    } else if (dstStep >= dstRow) {
      // Rows apart: every converted element as described, alpha kept.
      const bool ok = e.elemBytes == 1 ? img_matches<Vxa8u>(src, srcStep, dst, before, dstStep, w, h, e.channels, mode)
                      : (&e == &entries[2])
                          ? img_matches<Vxa16u>(src, srcStep, dst, before, dstStep, w, h, e.channels, mode)
                          : img_matches<Vxa16s>(src, srcStep, dst, before, dstStep, w, h, e.channels, mode);
      VXA_FUZZ_CHECK(ok);
    }
    // Modes 0 and 1 under a rounding field that already holds them leave
    // MXCSR as the row kernels leave it: a NaN raises no invalid flag there.
    // (The AVX region converter of the qe four-channel 8u entry keeps the
    // flags its comparisons raise.)
    const uint32_t needRc = mode == 0 ? 0x6000u : 0u;
    const bool regionConverter = level == 3 && &e == &entries[1];
    if (st == vxaStsNoErr && (mode == 0 || mode == 1) && rc == needRc && !(start & 0x01u) && !regionConverter)
      VXA_FUZZ_CHECK((after & 0x01u) == 0);
  }
  VXA_FUZZ_CHECK((_mm_getcsr() & 0x6000) == rc);
  _mm_setcsr(saved);
  return 0;
}
