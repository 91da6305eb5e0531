// Row-pair driver of the integer-image convolution with a float kernel
// (qa qc qd: every type and layout; qe: the members its narrow three- and
// four-channel bands and the 8u16s entries use).
//
// Two destination rows y, y + 1 share kh - 1 of their kh + 1 window rows.
// Each pair starts the upper accumulator row with kernel A on window row 0,
// passes every shared row once through kernel B (kernel row k into the upper
// row, row k - 1 into the lower one), finishes the lower row with kernel A on
// window row kh, and converts both rows (nearest, ties to even, saturated).
// A last odd row takes kh calls of kernel A. Both accumulators thus receive
// the kernel rows top to bottom; within a row the kernels fix the order.
//
// The work buffer slice holds, from its first float: the whole kernel read
// backwards, each coefficient four times (16s coefficients times 2^-16, since
// the 16s kernels take a sample as its value times 65536), then the first
// accumulator row (n floats rounded up to a multiple of 4) and the second.
#include <cmath>
#include <cstring>
#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "vxakit/convert.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace f32i_rowpair {
namespace {

// The driver's answer when the band has no work buffer ("not enough memory").
constexpr VxaStatus kNoBuffer = -4;

using L8u = uint8_t;
using L16s = int16_t;
using L16u = uint16_t;

template <class S>
using AFn = void (*)(const S*, float*, int, const float*, int, int);
template <class S>
using BFn = void (*)(const S*, float*, float*, int, const float*, const float*, int, int);

#define VXA_RP_PICK(X, SUF, T)                                                       \
  if constexpr (std::is_same_v<S, T>) {                                              \
    if constexpr (Ch == 1) return &VXA_LEVEL_NAME(own##X##FilterRow32f_##SUF##_C1R); \
    if constexpr (Ch == 3) return &VXA_LEVEL_NAME(own##X##FilterRow32f_##SUF##_C3R); \
    if constexpr (Ch == 4) return &VXA_LEVEL_NAME(own##X##FilterRow32f_##SUF##_C4R); \
  }

template <class S, int Ch>
constexpr AFn<S> kernel_a() {
  VXA_RP_PICK(A, 8u, L8u)
  VXA_RP_PICK(A, 16s, L16s)
  VXA_RP_PICK(A, 16u, L16u)
  return nullptr;
}

template <class S, int Ch>
constexpr BFn<S> kernel_b() {
  VXA_RP_PICK(B, 8u, L8u)
  VXA_RP_PICK(B, 16s, L16s)
  VXA_RP_PICK(B, 16u, L16u)
  return nullptr;
}
#undef VXA_RP_PICK

// One accumulator row of n floats into a destination row.
template <class D>
inline void convert_row(const float* acc, D* dst, int n) {
  if constexpr (std::is_same_v<D, uint8_t>)
    VXA_LEVEL_NAME(vxasConvert_32f8u_Sfs)(acc, dst, n, VXA_ROUND_NEAREST, 0);
  else if constexpr (std::is_same_v<D, int16_t>)
    VXA_LEVEL_NAME(vxasConvert_32f16s_Sfs)(acc, dst, n, VXA_ROUND_NEAREST, 0);
  else
    VXA_LEVEL_NAME(vxasConvert_32f16u_Sfs)(acc, dst, n, VXA_ROUND_NEAREST, 0);
}

// rows (1 or 2) accumulator rows, 16 x width bytes apart, into the first
// three elements of every destination pixel.
template <class D>
inline void convert_alpha(const float* acc, int width, D* dst, int dstStep, int rows) {
  const int accStep = 16 * width;
  if constexpr (std::is_same_v<D, uint8_t>) {
    VXA_LEVEL_NAME(vxaiConvert_32f8u_AC4R)(acc, accStep, dst, dstStep, {width, rows}, VXA_ROUND_NEAREST);
  } else {
#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
    if constexpr (std::is_same_v<D, int16_t>)
      VXA_LEVEL_NAME(vxaiConvert_32f16s_AC4R)(acc, accStep, dst, dstStep, {width, rows}, VXA_ROUND_NEAREST);
    else
      VXA_LEVEL_NAME(vxaiConvert_32f16u_AC4R)(acc, accStep, dst, dstStep, {width, rows}, VXA_ROUND_NEAREST);
#endif
  }
}

// The rows (1 or 2) of one step of the driver, from the first accumulator
// row (the second follows R floats later).
template <class D, bool Alpha>
void convert_rows(const float* acc0, const float* acc1, int width, int n, D* d0, D* d1, int dstStep,
                  int rows) {
  if constexpr (Alpha) {
    // The image conversion takes positive steps only: rows of a bottom-up
    // destination one at a time.
    if (rows == 2 && dstStep < 1) {
      convert_alpha<D>(acc0, width, d0, 1, 1);
      convert_alpha<D>(acc1, width, d1, 1, 1);
    } else {
      convert_alpha<D>(acc0, width, d0, dstStep < 1 ? 1 : dstStep, rows);
    }
  } else {
    convert_row<D>(acc0, d0, n);
    if (rows == 2) convert_row<D>(acc1, d1, n);
  }
}

// Ch channels, Alpha: leave the fourth element of every pixel alone.
template <class S, class D, int Ch, bool Alpha>
VxaStatus driver(const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roi,
                 const float* pKernel, VxaiSize ks, VxaiPoint anchor, float* buf) {
  constexpr int kMinWidth = Ch == 1 ? 16 : (Ch == 3 ? 6 : 4);
  if (pSrc == nullptr || pDst == nullptr || pKernel == nullptr) return vxaStsNullPtrErr;
  const int kw = ks.width, kh = ks.height;
  if (kw <= 2 || kh < 1) return vxaStsSizeErr;
  if (roi.width < kMinWidth) return vxaStsSizeErr;
  // A row whose floats (and, for AC4, the step of 16 bytes a pixel between
  // the two rows) would not fit a 32-bit byte count: no real buffer is that
  // large, and the direct path takes the band.
  const int64_t n64 = int64_t(roi.width) * Ch;
  if (n64 > INT32_MAX / 4) return vxaStsSizeErr;
  const int64_t taps = int64_t(kw) * int64_t(kh);
  if constexpr (sizeof(S) == 2) {
    // Keeps every sum within the range the float rows hold exactly enough
    // for the type; a NaN sum passes.
    constexpr float bound = std::is_signed_v<S> ? 32767.0f : 65535.0f;
    float sumAbs = 0.0f;
    for (int64_t i = 0; i < taps; ++i) sumAbs += std::fabs(pKernel[i]);
    if (sumAbs > bound) return vxaStsSizeErr;
  }
  if (buf == nullptr) return kNoBuffer;

  const int n = int(n64);
  const int height = roi.height;
  const int64_t r = (n64 + 3) & ~int64_t(3);
  float* acc0 = buf + 4 * taps;
  float* acc1 = acc0 + r;

  // The kernel reversed as a whole, four copies of each coefficient.
  constexpr float scale = std::is_same_v<S, int16_t> ? 1.52587890625e-05f : 1.0f;
  for (int64_t i = 0; i < taps; ++i) {
    float c = pKernel[taps - 1 - i];
    if constexpr (std::is_same_v<S, int16_t>) c = c * scale;
    for (int l = 0; l < 4; ++l) buf[4 * i + l] = c;
  }
  auto krow = [&](int row) -> const float* { return buf + 4 * int64_t(kw) * row; };

  constexpr AFn<S> A = kernel_a<S, Ch>();
  constexpr BFn<S> B = kernel_b<S, Ch>();
  const int64_t sstep = srcStep, dstep = dstStep;
  const uint8_t* origin = reinterpret_cast<const uint8_t*>(pSrc) +
                          (int64_t(anchor.x) - kw + 1) * Ch * int64_t(sizeof(S)) -
                          (int64_t(kh) - 1 - anchor.y) * sstep;
  auto srow = [&](int64_t y) { return reinterpret_cast<const S*>(origin + y * sstep); };
  auto drow = [&](int64_t y) { return reinterpret_cast<D*>(reinterpret_cast<uint8_t*>(pDst) + y * dstep); };

  int64_t y = 0;
  for (; y + 1 < height; y += 2) {
    A(srow(y), acc0, n, krow(0), kw, 0);
    for (int k = 1; k < kh; ++k) B(srow(y + k), acc0, acc1, n, krow(k), krow(k - 1), kw, k);
    A(srow(y + kh), acc1, n, krow(kh - 1), kw, kh - 1);
    convert_rows<D, Alpha>(acc0, acc1, roi.width, n, drow(y), drow(y + 1), dstStep, 2);
  }
  if (y < height) {
    for (int k = 0; k < kh; ++k) A(srow(y + k), acc0, n, krow(k), kw, k);
    convert_rows<D, Alpha>(acc0, acc1, roi.width, n, drow(y), nullptr, dstStep, 1);
  }
  return vxaStsNoErr;
}

}  // namespace
}  // namespace f32i_rowpair
VXA_NS_END

#define VXA_RP_DRIVER(NAME, S, D, CH, ALPHA)                                                   \
  extern "C" VxaStatus VXA_LEVEL_NAME(owniFilter32f_##NAME##R)(                                \
      const S* pSrc, int srcStep, D* pDst, int dstStep, VxaiSize roiSize,                      \
      const Vxa32f* pKernel, VxaiSize kernelSize, VxaiPoint anchor, Vxa32f* pBuffer) {         \
    return vxa::VXA_PREFIX::f32i_rowpair::driver<S, D, CH, ALPHA>(                             \
        pSrc, srcStep, pDst, dstStep, roiSize, pKernel, kernelSize, anchor, pBuffer);          \
  }

VXA_RP_DRIVER(8u_C3, Vxa8u, Vxa8u, 3, false)
VXA_RP_DRIVER(8u_C4, Vxa8u, Vxa8u, 4, false)
VXA_RP_DRIVER(8u_AC4, Vxa8u, Vxa8u, 4, true)
VXA_RP_DRIVER(16s_C3, Vxa16s, Vxa16s, 3, false)
VXA_RP_DRIVER(16u_C3, Vxa16u, Vxa16u, 3, false)
VXA_RP_DRIVER(8u16s_C1, Vxa8u, Vxa16s, 1, false)
VXA_RP_DRIVER(8u16s_C3, Vxa8u, Vxa16s, 3, false)
VXA_RP_DRIVER(8u16s_C4, Vxa8u, Vxa16s, 4, false)
// The AVX level filters these images by its own drivers.
#if VXA_LEVEL_IN(1, 0, 1, 1, 0)
VXA_RP_DRIVER(8u_C1, Vxa8u, Vxa8u, 1, false)
VXA_RP_DRIVER(16s_C1, Vxa16s, Vxa16s, 1, false)
VXA_RP_DRIVER(16s_C4, Vxa16s, Vxa16s, 4, false)
VXA_RP_DRIVER(16s_AC4, Vxa16s, Vxa16s, 4, true)
VXA_RP_DRIVER(16u_C1, Vxa16u, Vxa16u, 1, false)
VXA_RP_DRIVER(16u_C4, Vxa16u, Vxa16u, 4, false)
VXA_RP_DRIVER(16u_AC4, Vxa16u, Vxa16u, 4, true)
#endif

#endif
