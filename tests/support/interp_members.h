// The point interpolation kernels and tap-index functions as tables by kind,
// shape, element type and level (nullptr where a level has no member), so a
// test can run one body over every member a level exports.
#pragma once

#include <array>
#include <type_traits>

#include "vxakit/interp.h"

namespace vxatest::interp {

// Gathers kernel entry points into tables of function pointers, so a test picks a kind and element
// type, then a shape, then indexes by level. members<T>() returns the four shape tables of a kind
// and index_members() the tap-index functions that go with them, both in the level order of
// kLevelName. Entries can be null, so a caller must check a slot before calling through it.
enum class Kind { CR, C, L3 };
enum class Shape { Pixel, Plane, PixelB, PlaneB };
// Indexed by the numeric value of Kind, so reordering the enumerators means reordering these names
// too.
constexpr const char* kKindName[3] = {"CR", "C", "L3"};
constexpr const char* kShapeName[4] = {"Pixel", "Plane", "PixelB", "PlaneB"};
constexpr const char* kLevelName[5] = {"qa", "qb", "qc", "qd", "qe"};

// ref_weights() and ref_index() fill this many entries; ref_value() holds its row sums in a
// 6-element array, which caps the result.
inline int taps(Kind k) { return k == Kind::L3 ? 6 : 4; }

// Also decides which ref_weights() overload a position selects, and the float and double versions
// round differently.
template <class T>
using Pos = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

template <class T>
using PixelFn = void (*)(const T*, int, int, T*, int, Pos<T>, Pos<T>);
template <class T>
using PlaneFn = void (*)(const T* const*, int, int, T* const*, int, int, Pos<T>, Pos<T>);
template <class T>
using PixelBFn = void (*)(const T*, int, int, T*, int, const int*, const int*, Pos<T>, Pos<T>);
template <class T>
using PlaneBFn = void (*)(const T* const*, int, int, T* const*, int, int, const int*, const int*, Pos<T>,
                          Pos<T>);
using IndexFn = void (*)(int, int*, double);

// members() fills this by position, so the field order must stay pixel, plane, pixelB, planeB.
template <class T>
struct KindMembers {
  std::array<PixelFn<T>, 5> pixel{};
  std::array<PlaneFn<T>, 5> plane{};
  std::array<PixelBFn<T>, 5> pixelB{};
  std::array<PlaneBFn<T>, 5> planeB{};
};

#define VXA_IPT_QA(n) {&qa_##n, nullptr, nullptr, nullptr, nullptr}
#define VXA_IPT_ALL(n) {&qa_##n, &qb_##n, &qc_##n, &qd_##n, &qe_##n}
// The null holds qb's slot; without it qc would move from slot 2 to slot 1.
#define VXA_IPT_NOQB(n) {&qa_##n, nullptr, &qc_##n, &qd_##n, &qe_##n}
#define VXA_IPT_NONE {nullptr, nullptr, nullptr, nullptr, nullptr}

// Has no general definition, so an element type without a VXA_IPT_TYPE line below fails at link
// time.
template <class T>
KindMembers<T> members(Kind k);

// Levels of each shape: (CR interior, CR border, C interior, L3 interior, L3 border).
#define VXA_IPT_TYPE(SUF, T, CRB, L3I)                                                          \
  template <>                                                                                   \
  inline KindMembers<T> members<T>(Kind k) {                                                    \
    switch (k) {                                                                                \
      case Kind::CR:                                                                            \
        return {VXA_IPT_QA(ownpi_dInterPoint_CR_Pixel_##SUF), VXA_IPT_QA(ownpi_dInterPoint_CR_Plane_##SUF), \
                CRB(ownpi_dInterPoint_CR_PixelB_##SUF), CRB(ownpi_dInterPoint_CR_PlaneB_##SUF)};   \
      case Kind::C:                                                                             \
        return {VXA_IPT_QA(ownpi_dInterPoint_C_Pixel_##SUF), VXA_IPT_QA(ownpi_dInterPoint_C_Plane_##SUF), \
                VXA_IPT_NONE, VXA_IPT_NONE};                                                    \
      default:                                                                                  \
        return {L3I(ownpi_dInterPoint_L3_Pixel_##SUF), L3I(ownpi_dInterPoint_L3_Plane_##SUF),   \
                VXA_IPT_NOQB(ownpi_dInterPoint_L3_PixelB_##SUF),                                \
                VXA_IPT_NOQB(ownpi_dInterPoint_L3_PlaneB_##SUF)};                               \
    }                                                                                           \
  }
// The last two arguments are macro names, expanded inside the body to choose the levels of the CR
// border and L3 interior kernels.
VXA_IPT_TYPE(8u, Vxa8u, VXA_IPT_ALL, VXA_IPT_QA)
VXA_IPT_TYPE(16u, Vxa16u, VXA_IPT_ALL, VXA_IPT_QA)
VXA_IPT_TYPE(16s, Vxa16s, VXA_IPT_NOQB, VXA_IPT_QA)
VXA_IPT_TYPE(32f, Vxa32f, VXA_IPT_ALL, VXA_IPT_QA)
VXA_IPT_TYPE(64f, Vxa64f, VXA_IPT_ALL, VXA_IPT_NOQB)
#undef VXA_IPT_TYPE

inline std::array<IndexFn, 5> index_members(Kind k) {
  if (k == Kind::L3) return VXA_IPT_NOQB(setIndexL3);
  // Kind::C shares these because it too has 4 taps starting one before the truncated coordinate:
  // 5.3 gives 4, 5, 6, 7 before clamping.
  return VXA_IPT_ALL(setIndexCR);
}
#undef VXA_IPT_QA
#undef VXA_IPT_ALL
#undef VXA_IPT_NOQB
#undef VXA_IPT_NONE

}  // namespace vxatest::interp
