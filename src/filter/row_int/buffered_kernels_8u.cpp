// Buffered 8u row kernels of the SSE levels (see buffered_kernels.h).
#include "filter/row_int/buffered_kernels.h"

#include "vxakit/filter_rowint.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 0)

// Wraps row_kernel in one exported function per layout; its result of 0 means the band was
// declined, for example with 2 taps or a width of 15, and the band worker then runs the direct
// path.
#define VXA_ROWINT_KERNEL_DEF(T, t, l, CH, ALPHA)                                           \
  extern "C" int VXA_LEVEL_NAME(owniFilterRow32f_##t##_##l##R)(                              \
      const T* pSrc, int srcStep, T* pDst, int dstStep, int width, int height,              \
      const Vxa32f* pKernelLast, int kernelSize, Vxa32f* pBuffer) {                         \
    return vxa::VXA_PREFIX::rowint::row_kernel<T, CH, ALPHA>(                               \
        pSrc, srcStep, pDst, dstStep, width, height, pKernelLast, kernelSize, pBuffer);     \
  }
// AC4 keeps a stride of 4 samples, but ALPHA leaves every fourth destination sample unchanged.
VXA_ROWINT_KERNEL_DEF(Vxa8u, 8u, C1, 1, false)
VXA_ROWINT_KERNEL_DEF(Vxa8u, 8u, C3, 3, false)
VXA_ROWINT_KERNEL_DEF(Vxa8u, 8u, C4, 4, false)
VXA_ROWINT_KERNEL_DEF(Vxa8u, 8u, AC4, 4, true)
#undef VXA_ROWINT_KERNEL_DEF

#endif
