// The row interpolation kernels as one table: name, family, element type,
// layout and the member of each level (nullptr where a level has none), so a
// test runs one body over every member a level exports.
#pragma once

#include <array>
#include <string>
#include <type_traits>
#include <vector>

#include "vxakit/interp_rows_lc.h"

namespace vxatest::rows {

// Registers the row kernels in one list, so that tests can loop over them or look one up by name.
// Macros expand each kernel stem into its layouts and, through a row of 0/1 flags, into one
// untyped pointer per level. kernels() builds the list on first use and kernel() searches it. The
// pointers carry no signature, so a caller must choose the calling shape from the entry's family,
// element type and layout, and cast back to it before the call.
enum class Fam { LinPlain, LinClip, LinSmooth, CubClip, CubSmooth, CubGenC, CubGenP };
enum class Ty { u8, u16, s16, f32, f64 };
// Gen marks kernels that receive their channel count at run time instead of having it fixed by the
// layout.
enum class Lay { C1, C3, C4, AC4, P3, P4, Gen };
using AnyFn = void (*)();

// fn is indexed by level in the order of kLevelName, and a null entry means the level has no such
// kernel.
struct Kernel {
  std::string name;
  Fam fam;
  Ty ty;
  Lay lay;
  std::array<AnyFn, 5> fn;
};

constexpr const char* kLevelName[5] = {"qa", "qb", "qc", "qd", "qe"};

// False for Gen, even in the planar generic family, so code handling Gen has to look at fam.
inline bool planar(Lay l) { return l == Lay::P3 || l == Lay::P4; }
// Channels written per pixel and elements per pixel.
inline int channels(Lay l) {
  switch (l) {
    case Lay::C1: return 1;
    case Lay::C3: case Lay::AC4: case Lay::P3: return 3;
    // Gen also lands here with 4, which says nothing about a generic call; its real count is an
    // argument.
    default: return 4;
  }
}
inline int stride(Lay l) {
  switch (l) {
    case Lay::C1: case Lay::P3: case Lay::P4: return 1;
    case Lay::C3: return 3;
    // AC4 steps four elements per pixel although only three channels are written.
    default: return 4;
  }
}
inline bool cubic(Fam f) { return f == Fam::CubClip || f == Fam::CubSmooth || f == Fam::CubGenC || f == Fam::CubGenP; }
inline bool smooth(Fam f) { return f == Fam::LinSmooth || f == Fam::CubSmooth; }

// Drops its argument, so a kernel a level lacks is never named and needs no declaration.
#define VXA_RLT_P0(n) nullptr
#define VXA_RLT_P1(n) reinterpret_cast<AnyFn>(&n)
// Pastes the flag onto VXA_RLT_P, so 1 takes the kernel's address and 0 gives nullptr.
#define VXA_RLT_PX(f, n) VXA_RLT_P##f(n)
#define VXA_RLT_FN_(n, a, b, c, d, e) \
  std::array<AnyFn, 5> { VXA_RLT_PX(a, qa_##n), VXA_RLT_PX(b, qb_##n), VXA_RLT_PX(c, qc_##n), VXA_RLT_PX(d, qd_##n), VXA_RLT_PX(e, qe_##n) }
// The extra step lets a flag macro such as VXA_RLT_ALL expand to five values before VXA_RLT_FN_
// splits them into separate parameters.
#define VXA_RLT_FN(n, ...) VXA_RLT_FN_(n, __VA_ARGS__)
// Name and symbol come from the same STEM and LAY, so they can't drift apart: the stem
// ownpi_dInterVector_L_8u with C3 gives the name ownpi_dInterVector_L_8u_C3 and, at level qa, the
// symbol with qa_ in front.
#define VXA_RLT_ONE(v, STEM, LAY, FAM, TY, ...) \
  v.push_back({#STEM "_" #LAY, Fam::FAM, Ty::TY, Lay::LAY, VXA_RLT_FN(STEM##_##LAY, __VA_ARGS__)});
#define VXA_RLT_SIX(v, STEM, FAM, TY, ...) \
  VXA_RLT_ONE(v, STEM, C1, FAM, TY, __VA_ARGS__)   \
  VXA_RLT_ONE(v, STEM, C3, FAM, TY, __VA_ARGS__)   \
  VXA_RLT_ONE(v, STEM, C4, FAM, TY, __VA_ARGS__)   \
  VXA_RLT_ONE(v, STEM, AC4, FAM, TY, __VA_ARGS__)  \
  VXA_RLT_ONE(v, STEM, P3, FAM, TY, __VA_ARGS__)   \
  VXA_RLT_ONE(v, STEM, P4, FAM, TY, __VA_ARGS__)
// The flags stand for qa, qb, qc, qd and qe in that order; this set leaves out qb.
#define VXA_RLT_NOQB 1, 0, 1, 1, 1
#define VXA_RLT_UP 0, 0, 1, 1, 1
#define VXA_RLT_ALL 1, 1, 1, 1, 1
#define VXA_RLT_QA 1, 0, 0, 0, 0
#define VXA_RLT_QBUP 0, 1, 1, 1, 1

// Built once on the first call and const from then on, so references to its entries stay valid.
// The 22 stems with six layouts each and the 4 generic kernels make 136 entries.
inline const std::vector<Kernel>& kernels() {
  static const std::vector<Kernel> all = [] {
    std::vector<Kernel> v;
    VXA_RLT_SIX(v, ownpi_dInterVector_L_32f, LinPlain, f32, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVector_L_16u, LinPlain, u16, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVector_L_8u, LinPlain, u8, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_L_32f, LinClip, f32, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_L_16u, LinClip, u16, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_L_8u, LinClip, u8, VXA_RLT_NOQB)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_L_64f, LinClip, f64, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_L_16s, LinClip, s16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_L_8u, LinSmooth, u8, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_L_16u, LinSmooth, u16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_L_16s, LinSmooth, s16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_L_32f, LinSmooth, f32, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_L_64f, LinSmooth, f64, VXA_RLT_UP)
    v.push_back({"ownpi_dInterVectorClip_C_32f_C", Fam::CubGenC, Ty::f32, Lay::Gen,
                 VXA_RLT_FN(ownpi_dInterVectorClip_C_32f_C, VXA_RLT_ALL)});
    v.push_back({"ownpi_dInterVectorClip_C_32f_P", Fam::CubGenP, Ty::f32, Lay::Gen,
                 VXA_RLT_FN(ownpi_dInterVectorClip_C_32f_P, VXA_RLT_ALL)});
    // Level qa has only the generic form of the 16u cubic clip; the fixed-layout entries further
    // down cover the levels from qb up.
    v.push_back({"ownpi_dInterVectorClip_C_16u_C", Fam::CubGenC, Ty::u16, Lay::Gen,
                 VXA_RLT_FN(ownpi_dInterVectorClip_C_16u_C, VXA_RLT_QA)});
    v.push_back({"ownpi_dInterVectorClip_C_16u_P", Fam::CubGenP, Ty::u16, Lay::Gen,
                 VXA_RLT_FN(ownpi_dInterVectorClip_C_16u_P, VXA_RLT_QA)});
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_C_8u, CubClip, u8, VXA_RLT_ALL)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_C_16u, CubClip, u16, VXA_RLT_QBUP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_C_16s, CubClip, s16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClip_C_64f, CubClip, f64, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_C_8u, CubSmooth, u8, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_C_16u, CubSmooth, u16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_C_16s, CubSmooth, s16, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_C_32f, CubSmooth, f32, VXA_RLT_UP)
    VXA_RLT_SIX(v, ownpi_dInterVectorClipS_C_64f, CubSmooth, f64, VXA_RLT_UP)
    return v;
  }();
  return all;
}

// An unknown name doesn't fail here: it returns an entry with an empty name and null pointers, for
// which for_members() runs nothing. A test that needs the kernel to exist has to check that
// itself.
inline const Kernel& kernel(const std::string& name) {
  for (const Kernel& k : kernels())
    if (k.name == name) return k;
  static Kernel none{"", Fam::LinPlain, Ty::u8, Lay::C1, {}};
  return none;
}

#undef VXA_RLT_P0
#undef VXA_RLT_P1
#undef VXA_RLT_PX
#undef VXA_RLT_FN_
#undef VXA_RLT_FN
#undef VXA_RLT_ONE
#undef VXA_RLT_SIX
#undef VXA_RLT_NOQB
#undef VXA_RLT_UP
#undef VXA_RLT_ALL
#undef VXA_RLT_QA
#undef VXA_RLT_QBUP

// Calling shapes.
template <class T>
using Map = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;
// After the maps come the width, the region as xmin, ymin, xmax, ymax, and the last source column
// and row. All are plain ints, so a swapped pair would still compile.
template <class T>
using RowC = void (*)(const T*, int, T*, const Map<T>*, const Map<T>*, int, int, int, int, int, int, int);
template <class T>
using RowP = void (*)(const T* const*, int, T* const*, const Map<T>*, const Map<T>*, int, int, int, int, int, int,
                      int);
// The plain form has no region, only the last column and row, and its maps are float for each T.
template <class T>
using PlainC = void (*)(const T*, int, T*, const float*, const float*, int, int, int);
template <class T>
using PlainP = void (*)(const T* const*, int, T* const*, const float*, const float*, int, int, int);
// As RowC, with the element stride and the channel count at the end.
template <class T>
using GenC = void (*)(const T*, int, T*, const float*, const float*, int, int, int, int, int, int, int, int, int);
// As RowP, with only the channel count added, since a plane holds one element per pixel.
template <class T>
using GenP = void (*)(const T* const*, int, T* const*, const float*, const float*, int, int, int, int, int, int,
                      int, int);

}  // namespace vxatest::rows
