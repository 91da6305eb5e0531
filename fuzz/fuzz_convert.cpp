// Conversion entries: the vector and image float-to-integer entries of a
// chosen level with arbitrary lengths, sizes, steps, rounding modes, scale
// factors and starting MXCSR; statuses, nothing written on error, buffers
// touched only within the described extent, and the caller's rounding
// control given back.
#include <xmmintrin.h>

#include "fuzz_support.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = fdp.ConsumeIntegralInRange<int>(0, __builtin_cpu_supports("avx") ? 3 : 2);
  const uint32_t rc = uint32_t(fdp.ConsumeIntegralInRange<int>(0, 3)) << 13;
  const uint32_t start = 0x1F80 | rc | (fdp.ConsumeBool() ? 0x01u : 0u);
  const int mode = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-1, 3) : fdp.ConsumeIntegral<int>();
  const unsigned saved = _mm_getcsr();
  _mm_setcsr(start);
  if (fdp.ConsumeBool()) {
    const int kind = fdp.ConsumeIntegralInRange<int>(0, 2);
    const int len = fdp.ConsumeIntegralInRange<int>(-4, 3000);
    const int sf = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-40, 40) : fdp.ConsumeIntegral<int>();
    const size_t n = len > 0 ? size_t(len) : 0;
    std::vector<float> src(n);
    for (auto& x : src) x = fdp.ConsumeFloatingPoint<float>();
    uint8_t* dst = static_cast<uint8_t*>(std::malloc(n * kVecBytes[kind] + 1));
    const VxaStatus st = kVec[level][kind](n ? src.data() : reinterpret_cast<const float*>(dst), dst, len, mode, sf);
    VXA_FUZZ_CHECK(st == (len < 1 ? vxaStsSizeErr : vxaStsNoErr));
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
    if (!src.make(valid ? srcRow : 0, h, srcStep, fdp) || !dst.make(valid ? dstRow : 0, h, dstStep, fdp)) {
      _mm_setcsr(saved);
      return 0;
    }
    const auto before = dst.snapshot();
    const VxaStatus st = e.fn(reinterpret_cast<const float*>(src.base), srcStep, dst.base, dstStep,
                              VxaiSize{w, h}, mode);
    const VxaStatus want = (w < 1 || h < 1) ? vxaStsSizeErr : (srcStep < 1 || dstStep < 1) ? vxaStsStepErr : vxaStsNoErr;
    VXA_FUZZ_CHECK(st == want);
    if (st != vxaStsNoErr) {
      VXA_FUZZ_CHECK(dst.same_as(before));
      VXA_FUZZ_CHECK(_mm_getcsr() == start);
    }
  }
  VXA_FUZZ_CHECK((_mm_getcsr() & 0x6000) == rc);
  _mm_setcsr(saved);
  return 0;
}
