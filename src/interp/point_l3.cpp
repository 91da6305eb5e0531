// Lanczos-3 point kernels and the 6-tap border indices, at every level but
// SSSE3. The other levels' row interpolators weight interior points of 8u to
// 32f images themselves, so those interior forms exist at SSE3 only; 64f
// images have no row kernel and keep all four shapes everywhere.
//
// The weights are most of the cost: 24 sines of the system math library a
// point in general position (two per tap and axis). An axis whose offset
// has the same bits as the other's takes its weights instead of recomputing
// them (a map whose x and y fractions agree, e.g. a diagonal shift, halves
// the sines); the weights depend on the offset alone.
#include "interp/point_kernel.h"

VXA_NS_BEGIN
namespace interp {
namespace l3 {

template <class F>
inline bool same_bits(F a, F b) {
  if constexpr (sizeof(F) == 4) {
    uint32_t x, y;
    __builtin_memcpy(&x, &a, 4);
    __builtin_memcpy(&y, &b, 4);
    return x == y;
  } else {
    uint64_t x, y;
    __builtin_memcpy(&x, &a, 8);
    __builtin_memcpy(&y, &b, 8);
    return x == y;
  }
}

template <class F>
inline void weights(F dx, F dy, double* wx, double* wy) {
  l3_weights(dx, wx);
  if (same_bits(dx, dy)) {
    for (int k = 0; k < 6; ++k) wy[k] = wx[k];
  } else {
    l3_weights(dy, wy);
  }
}

// Interleaved: channel c of the pixel at tap (0, 0) is element c; the
// border form walks a running pointer that goes back yIdx[0] rows and one
// element on after the last tap row.
template <Shape S, class T>
inline void pixel(const T* pSrc, int srcStep, int pixelStride, T* pDst, int nChannels, const int* xIdx,
                  const int* yIdx, Pos<T> dx, Pos<T> dy) {
  constexpr int N = 6;
  double wx[N], wy[N];
  weights(dx, dy, wx, wy);
  ptrdiff_t row[N], col[N];
  if constexpr (S == Shape::PixelB)
    border_offsets<T, N>(srcStep, pixelStride, xIdx, yIdx, row, col);
  else
    interior_offsets<T, N>(srcStep, pixelStride, row, col);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pSrc);
  uint8_t* d = reinterpret_cast<uint8_t*>(pDst);
  for (int c = 0; c < nChannels; ++c) {
    st<T>(d + ptrdiff_t(c) * ptrdiff_t(sizeof(T)), store<Kind::L3, T>(block_value<T, N, true>(wx, wy, p, row, col)));
    if constexpr (S == Shape::PixelB)
      p = p + row[N - 1] - ptrdiff_t(yIdx[0]) * srcStep + ptrdiff_t(sizeof(T));
    else
      p = p + sizeof(T);
  }
}

// Planar: tap (0, 0) lies srcOffset bytes into every source plane; the
// result goes to element dstIndex of every destination plane.
template <Shape S, class T>
inline void plane(const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex, int nPlanes,
                  const int* xIdx, const int* yIdx, Pos<T> dx, Pos<T> dy) {
  constexpr int N = 6;
  double wx[N], wy[N];
  weights(dx, dy, wx, wy);
  ptrdiff_t row[N], col[N];
  if constexpr (S == Shape::PlaneB)
    border_offsets<T, N>(srcStep, 1, xIdx, yIdx, row, col);
  else
    interior_offsets<T, N>(srcStep, 1, row, col);
  for (int c = 0; c < nPlanes; ++c) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(ppSrc[c]) + srcOffset;
    uint8_t* d = reinterpret_cast<uint8_t*>(ppDst[c]) + ptrdiff_t(dstIndex) * ptrdiff_t(sizeof(T));
    st<T>(d, store<Kind::L3, T>(block_value<T, N, false>(wx, wy, base, row, col)));
  }
}

}  // namespace l3
}  // namespace interp
VXA_NS_END

#define VXA_L3_NS vxa::VXA_PREFIX::interp
#define VXA_L3_PIXEL(SUF, T, F)                                                                                \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_L3_Pixel_##SUF)(const T* pSrc, int srcStep, int pixelStride, \
                                                                   T* pDst, int nChannels, F dx, F dy) {        \
    VXA_L3_NS::l3::pixel<VXA_L3_NS::Shape::Pixel, T>(pSrc, srcStep, pixelStride, pDst, nChannels, nullptr,     \
                                                     nullptr, dx, dy);                                          \
  }
#define VXA_L3_PIXELB(SUF, T, F)                                                                                \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_L3_PixelB_##SUF)(const T* pSrc, int srcStep,                 \
                                                                    int pixelStride, T* pDst, int nChannels,    \
                                                                    const int* xIdx, const int* yIdx, F dx,     \
                                                                    F dy) {                                     \
    VXA_L3_NS::l3::pixel<VXA_L3_NS::Shape::PixelB, T>(pSrc, srcStep, pixelStride, pDst, nChannels, xIdx, yIdx,  \
                                                      dx, dy);                                                  \
  }
#define VXA_L3_PLANE(SUF, T, F)                                                                                 \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_L3_Plane_##SUF)(const T* const* ppSrc, int srcStep,          \
                                                                   int srcOffset, T* const* ppDst, int dstIndex, \
                                                                   int nPlanes, F dx, F dy) {                   \
    VXA_L3_NS::l3::plane<VXA_L3_NS::Shape::Plane, T>(ppSrc, srcStep, srcOffset, ppDst, dstIndex, nPlanes,      \
                                                     nullptr, nullptr, dx, dy);                                 \
  }
#define VXA_L3_PLANEB(SUF, T, F)                                                                                \
  extern "C" void VXA_LEVEL_NAME(ownpi_dInterPoint_L3_PlaneB_##SUF)(                                            \
      const T* const* ppSrc, int srcStep, int srcOffset, T* const* ppDst, int dstIndex, int nPlanes,            \
      const int* xIdx, const int* yIdx, F dx, F dy) {                                                           \
    VXA_L3_NS::l3::plane<VXA_L3_NS::Shape::PlaneB, T>(ppSrc, srcStep, srcOffset, ppDst, dstIndex, nPlanes, xIdx, \
                                                      yIdx, dx, dy);                                            \
  }
#define VXA_L3_ALL(DEF)         \
  DEF(8u, Vxa8u, float)         \
  DEF(16u, Vxa16u, float)       \
  DEF(16s, Vxa16s, float)       \
  DEF(32f, Vxa32f, float)       \
  DEF(64f, Vxa64f, double)

#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
VXA_L3_PIXEL(8u, Vxa8u, float)
VXA_L3_PIXEL(16u, Vxa16u, float)
VXA_L3_PIXEL(16s, Vxa16s, float)
VXA_L3_PIXEL(32f, Vxa32f, float)
VXA_L3_PLANE(8u, Vxa8u, float)
VXA_L3_PLANE(16u, Vxa16u, float)
VXA_L3_PLANE(16s, Vxa16s, float)
VXA_L3_PLANE(32f, Vxa32f, float)
#endif

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
VXA_L3_PIXEL(64f, Vxa64f, double)
VXA_L3_PLANE(64f, Vxa64f, double)
VXA_L3_ALL(VXA_L3_PIXELB)
VXA_L3_ALL(VXA_L3_PLANEB)

extern "C" void VXA_LEVEL_NAME(setIndexL3)(int length, int* pIdx, double c) {
  vxa::VXA_PREFIX::interp::set_index<6>(length, pIdx, c);
}
#endif
