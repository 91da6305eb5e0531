// Level identity of the translation unit being compiled.
//
// Level sources are compiled once per processor level with VXA_LEVEL_ID set
// (0 qa SSE3, 1 qb SSSE3, 2 qc SSSE3 in-order, 3 qd SSE4.1, 4 qe AVX).
// Everything a level source defines must sit between VXA_NS_BEGIN and
// VXA_NS_END (or be extern "C" with a VXA_LEVEL_NAME): the same inline or
// template code built under two levels' flags would otherwise share one
// mangled name, and the linker would keep a single copy for all levels.
#pragma once

#ifndef VXA_LEVEL_ID
#error "level sources are compiled with VXA_LEVEL_ID"
#endif

#if VXA_LEVEL_ID == 0
#define VXA_PREFIX qa
#elif VXA_LEVEL_ID == 1
#define VXA_PREFIX qb
#elif VXA_LEVEL_ID == 2
#define VXA_PREFIX qc
#elif VXA_LEVEL_ID == 3
#define VXA_PREFIX qd
#elif VXA_LEVEL_ID == 4
#define VXA_PREFIX qe
#else
#error "unknown VXA_LEVEL_ID"
#endif

#define VXA_PASTE_(a, b) a##_##b
#define VXA_PASTE(a, b) VXA_PASTE_(a, b)
// VXA_LEVEL_NAME(vxaiMul_8u_C1RSfs) -> qe_vxaiMul_8u_C1RSfs in the AVX objects.
#define VXA_LEVEL_NAME(name) VXA_PASTE(VXA_PREFIX, name)

#define VXA_NS_BEGIN \
  namespace vxa {    \
  namespace VXA_PREFIX {
#define VXA_NS_END \
  }                \
  }

// For #if: true when this level is one of those flagged, in the order
// qa, qb, qc, qd, qe. Example: #if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#define VXA_LEVEL_IN(a, b, c, d, e)                                          \
  ((VXA_LEVEL_ID == 0 && (a)) || (VXA_LEVEL_ID == 1 && (b)) ||               \
   (VXA_LEVEL_ID == 2 && (c)) || (VXA_LEVEL_ID == 3 && (d)) || (VXA_LEVEL_ID == 4 && (e)))

namespace vxa {
enum class Level : int { qa = 0, qb = 1, qc = 2, qd = 3, qe = 4 };
namespace VXA_PREFIX {
// Branch on this with if constexpr for thresholds and fast paths.
inline constexpr Level VXA_LEVEL = static_cast<Level>(VXA_LEVEL_ID);
inline constexpr bool kHasSsse3 = VXA_LEVEL_ID >= 1;
inline constexpr bool kHasSse41 = VXA_LEVEL_ID >= 3;
inline constexpr bool kHasAvx = VXA_LEVEL_ID == 4;
}  // namespace VXA_PREFIX
}  // namespace vxa
