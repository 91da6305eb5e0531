// Vector division entries: argument checks, the fixed results of scale
// factors outside the kernels' ranges, and the split of long vectors between
// two threads.
#include <algorithm>

#include "arith/div_int.h"
#include "arith/div_split.h"
#include "common/bands.h"
#include "common/checks.h"
#include "core/cpu.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

// Divides [0, len) in one chunk per thread of a team of at most two, each
// chunk by its own kernel call; returns the number of chunks that met a zero
// divisor. Each team thread runs under the caller's MXCSR.
template <class Kernel>
int split_two(int len, Kernel&& kernel) {
  if (!div::split_applies(len)) return kernel(0, len);
  int zeroChunks = 0;
  for_row_bands(len, std::min(2, core::ownGetNumThreads()), [&](int i0, int i1, int, int) {
    if (kernel(i0, i1 - i0)) {
#pragma omp atomic
      ++zeroChunks;
    }
  });
  return zeroChunks;
}

// Fixed results of an out-of-range scale factor, element by element (at any
// address, like the kernels); true when a divisor was zero.
template <class T, class Result>
bool fill_fixed(const T* pSrc1, const T* pSrc2, T* pDst, int len, Result result) {
  bool zero = false;
  for (int i = 0; i < len; ++i) {
    const T divisor = div::get(pSrc1, i);
    zero |= divisor == 0;
    div::put(pDst, i, result(divisor, div::get(pSrc2, i)));
  }
  return zero;
}

inline VxaStatus div_status(bool zeroDivisor) { return zeroDivisor ? vxaStsDivByZero : vxaStsNoErr; }

// The kernel directly, or from `threshold` elements on the splitter (at every
// level but qa).
template <class Serial, class Split>
VxaStatus run_path(int len, int threshold, Serial serial, Split split) {
  if (VXA_LEVEL == Level::qa || len < threshold) return div_status(serial() != 0);
  return div_status(split() != 0);
}

// The integer entries: checks, fixed results outside the kernel's scale
// factors, then the kernel.
template <class T, class Above, class Below, class Serial, class Split>
VxaStatus int_entry(const T* pSrc1, const T* pSrc2, T* pDst, int len, int sf, int sfMin, int sfMax,
                    Above above, Below below, Serial serial, Split split) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (len < 1) return vxaStsSizeErr;
  if (sf > sfMax) return div_status(fill_fixed(pSrc1, pSrc2, pDst, len, above));
  if (sf < sfMin) return div_status(fill_fixed(pSrc1, pSrc2, pDst, len, below));
  return run_path(len, div::kSplitInt, serial, split);
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

// The splitter of a kernel; qa has none and always runs the kernel itself.
#if VXA_LEVEL_ID == 0
#define VXA_DIV_SPLIT(kernel) kernel
#else
#define VXA_DIV_SPLIT(kernel) kernel##_omp
#endif

extern "C" {

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
int VXA_LEVEL_NAME(ownvxasDiv_8u_omp)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len,
                                     int scaleFactor) {
  return split_two(len, [=](int i0, int n) {
    return VXA_LEVEL_NAME(ownvxasDiv_8u)(pSrc1 + i0, pSrc2 + i0, pDst + i0, n, scaleFactor);
  });
}
int VXA_LEVEL_NAME(ownvxasDiv_32f_omp)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  return split_two(len, [=](int i0, int n) {
    return VXA_LEVEL_NAME(ownvxasDiv_32f)(pSrc1 + i0, pSrc2 + i0, pDst + i0, n);
  });
}
#endif

#if VXA_LEVEL_IN(0, 1, 0, 1, 1)
int VXA_LEVEL_NAME(ownvxasDiv_16s_omp)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len,
                                      int scaleFactor) {
  return split_two(len, [=](int i0, int n) {
    return VXA_LEVEL_NAME(ownvxasDiv_16s)(pSrc1 + i0, pSrc2 + i0, pDst + i0, n, scaleFactor);
  });
}
#endif

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VxaStatus VXA_LEVEL_NAME(vxasDiv_8u_Sfs)(const Vxa8u* pSrc1, const Vxa8u* pSrc2, Vxa8u* pDst, int len,
                                        int scaleFactor) {
  return int_entry(
      pSrc1, pSrc2, pDst, len, scaleFactor, div::kSfMin8u, div::kSfMax8u,
      // above the range every quotient is at most 255 / 512
      [](Vxa8u d, Vxa8u n) { return d == 0 ? div::zero_divisor_8u(n) : Vxa8u(0); },
      // below it every non-zero quotient is at least 65536 / 255
      [](Vxa8u, Vxa8u n) { return div::zero_divisor_8u(n); },
      [=] { return VXA_LEVEL_NAME(ownvxasDiv_8u)(pSrc1, pSrc2, pDst, len, scaleFactor); },
      [=] { return VXA_LEVEL_NAME(VXA_DIV_SPLIT(ownvxasDiv_8u))(pSrc1, pSrc2, pDst, len, scaleFactor); });
}

VxaStatus VXA_LEVEL_NAME(vxasDiv_32f)(const Vxa32f* pSrc1, const Vxa32f* pSrc2, Vxa32f* pDst, int len) {
  if (any_null(pSrc1, pSrc2, pDst)) return vxaStsNullPtrErr;
  if (len < 1) return vxaStsSizeErr;
  return run_path(
      len, div::kSplitFloat, [=] { return VXA_LEVEL_NAME(ownvxasDiv_32f)(pSrc1, pSrc2, pDst, len); },
      [=] { return VXA_LEVEL_NAME(VXA_DIV_SPLIT(ownvxasDiv_32f))(pSrc1, pSrc2, pDst, len); });
}
#endif

#if VXA_LEVEL_IN(1, 1, 0, 1, 1)
VxaStatus VXA_LEVEL_NAME(vxasDiv_16s_Sfs)(const Vxa16s* pSrc1, const Vxa16s* pSrc2, Vxa16s* pDst, int len,
                                         int scaleFactor) {
  return int_entry(
      pSrc1, pSrc2, pDst, len, scaleFactor, div::kSfMin16s, div::kSfMax16s,
      // above the range every quotient is at most 32768 / 65536
      [](Vxa16s d, Vxa16s n) { return d == 0 ? div::zero_divisor_16s(n) : Vxa16s(0); },
      // below it every non-zero quotient is at least 2^31 / 32768 in magnitude
      [](Vxa16s d, Vxa16s n) {
        if (d == 0 || n == 0) return div::zero_divisor_16s(n);
        return (d < 0) == (n < 0) ? Vxa16s(32767) : Vxa16s(-32768);
      },
      [=] { return VXA_LEVEL_NAME(ownvxasDiv_16s)(pSrc1, pSrc2, pDst, len, scaleFactor); },
      [=] { return VXA_LEVEL_NAME(VXA_DIV_SPLIT(ownvxasDiv_16s))(pSrc1, pSrc2, pDst, len, scaleFactor); });
}
#endif

}  // extern "C"
