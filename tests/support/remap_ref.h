// Remap test support: images of any layout at any byte offset with guard
// bytes, the level entry points as tables, the row kernel each plain-edge
// slot is built on, and scalar references of the nearest-neighbour and
// per-pixel interpolation row functions written from their description.
#pragma once

#include <functional>
#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

#include "support/interp_members.h"
#include "support/interp_ref.h"
#include "vxakit/interp_rows_crl3.h"
#include "vxakit/interp_rows_lc.h"
#include "vxakit/remap.h"

namespace vxatest::remap {

namespace ip = vxatest::interp;

// The order of the values is the first index of every layout table below, so VXA_RMT_ENTRIES,
// VXA_RMT_NN, VXA_RMT_SIX, kLays and kLayName have to list the layouts in this same order.
enum class Lay { C1, C3, AC4, P3, C4, P4 };
constexpr Lay kLays[6] = {Lay::C1, Lay::C3, Lay::AC4, Lay::P3, Lay::C4, Lay::P4};
constexpr const char* kLayName[6] = {"C1", "C3", "AC4", "P3", "C4", "P4"};
inline int lay_index(Lay l) { return int(l); }
inline bool planar(Lay l) { return l == Lay::P3 || l == Lay::P4; }
inline int planes(Lay l) { return l == Lay::P3 ? 3 : l == Lay::P4 ? 4 : 1; }
// Elements per pixel, elements computed per pixel (interleaved).
inline int stride(Lay l) { return l == Lay::C3 ? 3 : (l == Lay::C4 || l == Lay::AC4) ? 4 : 1; }
// AC4 steps over four elements but computes three, which is what leaves its fourth element out of
// the references. For planar layouts this is 1 per plane, and each_channel counts planes instead.
inline int computed(Lay l) { return l == Lay::C3 || l == Lay::AC4 ? 3 : l == Lay::C4 ? 4 : 1; }

// Coordinate type of the maps: double for 64f images, float for the rest. The references round
// coordinate arithmetic in this type, so changing it changes expected values, not just storage.
template <class T>
using Map = std::conditional_t<std::is_same_v<T, Vxa64f>, double, float>;

using AnyFn = void (*)();

// ------------------------------------------------------------ buffers
// One plane (or the interleaved image): `lead` bytes of guard and offset
// before the first element, rows `step` bytes apart, guard bytes after.
struct Plane {
  std::vector<uint8_t> buf;
  int lead = 0, step = 0;
  // step_ * rows bytes already hold all rows when step_ is at least rowBytes; the extra rowBytes +
  // 64 are room behind them. lead_ counts from the start of the vector, not from an alignment
  // boundary.
  Plane(int rowBytes, int rows, int step_, int lead_, uint8_t fill = 0xA5)
      : buf(size_t(lead_) + size_t(step_) * size_t(rows) + size_t(rowBytes) + 64, fill), lead(lead_), step(step_) {}
  uint8_t* base() { return buf.data() + lead; }
  const uint8_t* base() const { return buf.data() + lead; }
  template <class T>
  T get(size_t off) const {
    // Elements are copied bytewise since base() + off can be any address, odd ones included, where
    // a direct load of T would not be allowed.
    T v;
    std::memcpy(&v, base() + off, sizeof(T));
    return v;
  }
  template <class T>
  void set(size_t off, T v) {
    std::memcpy(base() + off, &v, sizeof(T));
  }
};

// A test image whose elements, row padding and guard bytes are all compared by ==, so a copy taken
// before a call shows any stray write afterwards.
template <class T>
struct Image {
  Lay lay;
  int width, height, step;
  std::vector<Plane> p;
  Image(Lay l, int w, int h, int extraStep, int lead, std::mt19937& g) : lay(l), width(w), height(h) {
    const int rowBytes = w * stride(l) * int(sizeof(T));
    step = rowBytes + extraStep;
    for (int i = 0; i < planes(l); ++i) {
      // Each plane starts one byte further than the one before: with lead 1 they begin at bytes
      // 65, 66, 67 of their buffers. The planes of one image therefore differ in alignment.
      p.emplace_back(rowBytes, h, step, 64 + lead + i);
      // Guards and padding get random bytes rather than a fixed value, so they can only be checked
      // against a saved copy. The elements are then overwritten with values from random_value. All
      // draws come from g in a fixed order, so the same seed gives the same image.
      for (auto& b : p.back().buf) b = uint8_t(g());
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * stride(l); ++x) p.back().set<T>(size_t(y) * step + size_t(x) * sizeof(T), ip::random_value<T>(g));
    }
  }
  // Byte offset of a channel within its buffer. In a planar layout c picks the plane and adds
  // nothing here. For a C3 image of 16u, 24 wide without padding, step is 144 and (2, 1, 1) lies
  // at 144 + (6 + 1) * 2 = 158.
  size_t off(int x, int y, int c) const { return size_t(y) * step + (size_t(x) * stride(lay) + (planar(lay) ? 0 : c)) * sizeof(T); }
  T at(int x, int y, int c) const { return p[planar(lay) ? size_t(c) : 0].template get<T>(off(x, y, c)); }
  void set(int x, int y, int c, T v) { p[planar(lay) ? size_t(c) : 0].template set<T>(off(x, y, c), v); }
  // One pointer for an interleaved image, one per plane otherwise. They point into the buffers
  // held here, so they last only as long as this image, and they may be unaligned for T.
  std::vector<T*> ptrs() {
    std::vector<T*> v;
    for (auto& q : p) v.push_back(reinterpret_cast<T*>(q.base()));
    return v;
  }
  // Compares raw bytes and nothing else: equal NaN patterns match, while -0 and +0 differ. Both
  // images need the same layout, because the loop takes its plane count from this one.
  bool operator==(const Image& o) const {
    for (size_t i = 0; i < p.size(); ++i)
      if (p[i].buf != o.p[i].buf) return false;
    return true;
  }
};

// The x and y coordinate maps of one call, sharing one step in bytes. Accessors take the column j
// first and the row i second.
template <class T>
struct Maps {
  int width, height, step;
  std::vector<uint8_t> x, y;
  Maps(int w, int h, int extraStep) : width(w), height(h), step(w * int(sizeof(Map<T>)) + extraStep) {
    // Coordinates start at zero, as do the row padding and the 16 bytes after the last row. A
    // pixel that is never set therefore maps to (0, 0).
    x.assign(size_t(step) * h + 16, 0);
    y.assign(size_t(step) * h + 16, 0);
  }
  void set(int j, int i, Map<T> vx, Map<T> vy) {
    std::memcpy(x.data() + size_t(i) * step + size_t(j) * sizeof(Map<T>), &vx, sizeof vx);
    std::memcpy(y.data() + size_t(i) * step + size_t(j) * sizeof(Map<T>), &vy, sizeof vy);
  }
  // An extraStep that is no multiple of the coordinate size puts later rows at unaligned
  // addresses, hence the memcpy here and in gy and set.
  Map<T> gx(int j, int i) const {
    Map<T> v;
    std::memcpy(&v, x.data() + size_t(i) * step + size_t(j) * sizeof v, sizeof v);
    return v;
  }
  Map<T> gy(int j, int i) const {
    Map<T> v;
    std::memcpy(&v, y.data() + size_t(i) * step + size_t(j) * sizeof v, sizeof v);
    return v;
  }
  const Map<T>* px() const { return reinterpret_cast<const Map<T>*>(x.data()); }
  const Map<T>* py() const { return reinterpret_cast<const Map<T>*>(y.data()); }
};

// ------------------------------------------------------------ entry points
template <class T>
using EntryC = VxaStatus (*)(const T*, VxaiSize, int, VxaiRect, const Map<T>*, int, const Map<T>*, int, T*, int,
                             VxaiSize, int);
// Planar form: source and destination are arrays of plane pointers, while the steps, maps and
// sizes are shared by all planes. Tables hold both forms as AnyFn, so a call has to cast back to
// the exact type first.
template <class T>
using EntryP = VxaStatus (*)(const T* const*, VxaiSize, int, VxaiRect, const Map<T>*, int, const Map<T>*, int,
                             T* const*, int, VxaiSize, int);

// One function at its levels, indexed by level id: 0 qa, 2 qc, 3 qd, 4 qe. Slot 1 is nullptr, so
// loops over levels must skip it.
#define VXA_RMT_LV(n)                                                                              \
  std::array<AnyFn, 5> {                                                                           \
    reinterpret_cast<AnyFn>(&qa_##n), nullptr, reinterpret_cast<AnyFn>(&qc_##n),                   \
        reinterpret_cast<AnyFn>(&qd_##n), reinterpret_cast<AnyFn>(&qe_##n)                         \
  }
#define VXA_RMT_ENTRIES(S)                                                                   \
  {VXA_RMT_LV(vxaiRemap_##S##_C1R), VXA_RMT_LV(vxaiRemap_##S##_C3R), VXA_RMT_LV(vxaiRemap_##S##_AC4R), \
   VXA_RMT_LV(vxaiRemap_##S##_P3R), VXA_RMT_LV(vxaiRemap_##S##_C4R), VXA_RMT_LV(vxaiRemap_##S##_P4R)}
using LevelTable = std::array<std::array<AnyFn, 5>, 6>;
template <class T>
const LevelTable& entries();
// The table is built on the first call and shared afterwards. Index it by layout first, then by
// level.
template <> inline const LevelTable& entries<Vxa8u>() { static const LevelTable t = VXA_RMT_ENTRIES(8u); return t; }
template <> inline const LevelTable& entries<Vxa16u>() { static const LevelTable t = VXA_RMT_ENTRIES(16u); return t; }
template <> inline const LevelTable& entries<Vxa16s>() { static const LevelTable t = VXA_RMT_ENTRIES(16s); return t; }
template <> inline const LevelTable& entries<Vxa32f>() { static const LevelTable t = VXA_RMT_ENTRIES(32f); return t; }
template <> inline const LevelTable& entries<Vxa64f>() { static const LevelTable t = VXA_RMT_ENTRIES(64f); return t; }

// The nearest-neighbour row functions by element width.
#define VXA_RMT_NN(W) \
  {VXA_RMT_LV(ownpi_Remap_NN_##W##_C1), VXA_RMT_LV(ownpi_Remap_NN_##W##_C3), VXA_RMT_LV(ownpi_Remap_NN_##W##_AC4), \
   VXA_RMT_LV(ownpi_Remap_NN_##W##_P3), VXA_RMT_LV(ownpi_Remap_NN_##W##_C4), VXA_RMT_LV(ownpi_Remap_NN_##W##_P4)}
template <int W>
const LevelTable& nn_functions();
// The key is the element width in bits. Nearest neighbour only copies elements, so the width is
// enough to choose a function, whatever the element type.
template <> inline const LevelTable& nn_functions<8>() { static const LevelTable t = VXA_RMT_NN(8); return t; }
template <> inline const LevelTable& nn_functions<16>() { static const LevelTable t = VXA_RMT_NN(16); return t; }
template <> inline const LevelTable& nn_functions<32>() { static const LevelTable t = VXA_RMT_NN(32); return t; }
template <> inline const LevelTable& nn_functions<64>() { static const LevelTable t = VXA_RMT_NN(64); return t; }

template <class T>
VxaStatus call_entry(AnyFn f, Lay l, const std::vector<T*>& src, VxaiSize size, int srcStep, VxaiRect roi,
                     const Map<T>* mx, int mxs, const Map<T>* my, int mys, const std::vector<T*>& dst, int dstStep,
                     VxaiSize dsz, int interp) {
  // The casts are unchecked: f has to be the non-null entry for exactly this T and layout. Planar
  // calls get the whole pointer arrays, interleaved ones only the first pointer of each.
  if (planar(l)) {
    std::vector<const T*> s(src.begin(), src.end());
    return reinterpret_cast<EntryP<T>>(f)(s.data(), size, srcStep, roi, mx, mxs, my, mys, dst.data(), dstStep, dsz,
                                          interp);
  }
  return reinterpret_cast<EntryC<T>>(f)(src[0], size, srcStep, roi, mx, mxs, my, mys, dst[0], dstStep, dsz, interp);
}

// ------------------------------------------------------------ row kernels
// The row kernel a plain-edge slot calls once per row, with the trailing
// arguments of the generic cubic forms; fn nullptr where the slot works
// point by point.
struct RowSlot {
  AnyFn fn = nullptr;
  int gen = 0;  // 0 none, 1 (pixelStride, nChannels), 2 (nPlanes)
};

// The seven trailing integers are the pixel count, xmin, ymin, xmax, ymax, xl and yl, in the order
// call_row passes them. The generic forms below append their channel or plane arguments after
// these.
template <class T>
using KRow = void (*)(const T*, int, T*, const Map<T>*, const Map<T>*, int, int, int, int, int, int, int);
template <class T>
using KPlanes = void (*)(const T* const*, int, T* const*, const Map<T>*, const Map<T>*, int, int, int, int, int,
                         int, int);
template <class T>
using KGenC = void (*)(const T*, int, T*, const Map<T>*, const Map<T>*, int, int, int, int, int, int, int, int, int);
template <class T>
using KGenP = void (*)(const T* const*, int, T* const*, const Map<T>*, const Map<T>*, int, int, int, int, int, int,
                       int, int);

#define VXA_RMT_K5(a, b, c, d, e, n)                                                            \
  std::array<AnyFn, 5> {                                                                       \
    a ? reinterpret_cast<AnyFn>(&qa_##n) : nullptr, nullptr,                                   \
        c ? reinterpret_cast<AnyFn>(&qc_##n) : nullptr, d ? reinterpret_cast<AnyFn>(&qd_##n) : nullptr, \
        e ? reinterpret_cast<AnyFn>(&qe_##n) : nullptr                                         \
  }
// For kernels that exist at levels 2 to 4 only. Level 0 stays nullptr, which row_slot reports as a
// slot without a row kernel.
#define VXA_RMT_UPK(n) std::array<AnyFn, 5>{nullptr, nullptr, reinterpret_cast<AnyFn>(&qc_##n), \
                                            reinterpret_cast<AnyFn>(&qd_##n), reinterpret_cast<AnyFn>(&qe_##n)}
#define VXA_RMT_ALLK(n) std::array<AnyFn, 5>{reinterpret_cast<AnyFn>(&qa_##n), nullptr, reinterpret_cast<AnyFn>(&qc_##n), \
                                             reinterpret_cast<AnyFn>(&qd_##n), reinterpret_cast<AnyFn>(&qe_##n)}
// For kernels that exist at level 0 only, such as the generic 16u cubic forms.
#define VXA_RMT_QAK(n) std::array<AnyFn, 5>{reinterpret_cast<AnyFn>(&qa_##n), nullptr, nullptr, nullptr, nullptr}
#define VXA_RMT_SIX(M, n) {M(n##_C1), M(n##_C3), M(n##_AC4), M(n##_P3), M(n##_C4), M(n##_P4)}
using KTable = std::array<std::array<AnyFn, 5>, 6>;
template <class T>
struct Kernels {
  // Each table is indexed by layout, then level. The generic forms below need no layout index,
  // since they are told the channel or plane count at run time.
  KTable L, C, CR, L3;       // per layout; nullptr where none
  std::array<AnyFn, 5> genC{}, genP{};  // generic cubic forms
};
#define VXA_RMT_NONE6 KTable{}
template <class T>
const Kernels<T>& kernels();
template <> inline const Kernels<Vxa8u>& kernels<Vxa8u>() {
  static const Kernels<Vxa8u> k{VXA_RMT_SIX(VXA_RMT_ALLK, ownpi_dInterVectorClip_L_8u),
                                VXA_RMT_SIX(VXA_RMT_ALLK, ownpi_dInterVectorClip_C_8u),
                                VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_CR_8u),
                                VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L3_8u), {}, {}};
  return k;
}
// Cubic is split by level: the per-layout kernels cover levels 2 to 4 and the generic pair covers
// level 0. The 16u condition in row_slot mirrors this split, so the two must change together.
template <> inline const Kernels<Vxa16u>& kernels<Vxa16u>() {
  static const Kernels<Vxa16u> k{VXA_RMT_SIX(VXA_RMT_ALLK, ownpi_dInterVectorClip_L_16u),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_C_16u),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_CR_16u),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L3_16u),
                                 VXA_RMT_QAK(ownpi_dInterVectorClip_C_16u_C), VXA_RMT_QAK(ownpi_dInterVectorClip_C_16u_P)};
  return k;
}
// No 16s kernel is listed for level 0, so each column gives nullptr there.
template <> inline const Kernels<Vxa16s>& kernels<Vxa16s>() {
  static const Kernels<Vxa16s> k{VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L_16s),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_C_16s),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_CR_16s),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L3_16s), {}, {}};
  return k;
}
// The C table is empty because 32f cubic goes through the generic pair at each level that has
// functions.
template <> inline const Kernels<Vxa32f>& kernels<Vxa32f>() {
  static const Kernels<Vxa32f> k{VXA_RMT_SIX(VXA_RMT_ALLK, ownpi_dInterVectorClip_L_32f), VXA_RMT_NONE6,
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_CR_32f),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L3_32f),
                                 VXA_RMT_ALLK(ownpi_dInterVectorClip_C_32f_C), VXA_RMT_ALLK(ownpi_dInterVectorClip_C_32f_P)};
  return k;
}
// L3 is empty at every level, so 64f Lanczos gives no row kernel at all, and nothing is listed for
// level 0.
template <> inline const Kernels<Vxa64f>& kernels<Vxa64f>() {
  static const Kernels<Vxa64f> k{VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_L_64f),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_C_64f),
                                 VXA_RMT_SIX(VXA_RMT_UPK, ownpi_dInterVectorClip_CR_64f), VXA_RMT_NONE6, {}, {}};
  return k;
}

// Which kernel serves (level, layout, column 1..4) of the plain table.
template <class T>
RowSlot row_slot(int level, Lay l, int col) {
  const Kernels<T>& k = kernels<T>();
  const int li = lay_index(l);
  RowSlot s;
  // Columns are those of column(): 1 linear, 2 cubic, 3 Catmull-Rom, 4 Lanczos. Any other value
  // leaves fn null.
  if (col == 1) s.fn = k.L[li][level];
  if (col == 3) s.fn = k.CR[li][level];
  if (col == 4) s.fn = k.L3[li][level];
  if (col == 2) {
    const bool generic = std::is_same_v<T, Vxa32f> || (std::is_same_v<T, Vxa16u> && level == 0);
    if (generic) {
      s.fn = planar(l) ? k.genP[level] : k.genC[level];
      // gen is set even where the function itself is nullptr, as at level 1. Callers should test
      // fn, not gen, to learn whether a kernel exists.
      s.gen = planar(l) ? 2 : 1;
    } else {
      s.fn = k.C[li][level];
    }
  }
  return s;
}

template <class T>
void call_row(const RowSlot& s, Lay l, const std::vector<T*>& src, int srcStep, std::vector<T*>& dst,
              const Map<T>* mx, const Map<T>* my, int w, int xmin, int ymin, int xmax, int ymax, int xl, int yl) {
  // s must come from row_slot for the same T and layout, with a non-null fn, since gen and the
  // layout alone decide which signature is cast to. The pointers in dst are passed on as they are,
  // so a caller working through several rows has to advance them itself.
  if (planar(l)) {
    std::vector<const T*> sp(src.begin(), src.end());
    if (s.gen)
      reinterpret_cast<KGenP<T>>(s.fn)(sp.data(), srcStep, dst.data(), mx, my, w, xmin, ymin, xmax, ymax, xl, yl,
                                       planes(l));
    else
      reinterpret_cast<KPlanes<T>>(s.fn)(sp.data(), srcStep, dst.data(), mx, my, w, xmin, ymin, xmax, ymax, xl, yl);
  } else if (s.gen) {
    // The last two arguments tell the kernel how far to step and how much to compute: 3, 3 for C3,
    // 4, 3 for AC4 and 4, 4 for C4.
    reinterpret_cast<KGenC<T>>(s.fn)(src[0], srcStep, dst[0], mx, my, w, xmin, ymin, xmax, ymax, xl, yl, stride(l),
                                     computed(l));
  } else {
    reinterpret_cast<KRow<T>>(s.fn)(src[0], srcStep, dst[0], mx, my, w, xmin, ymin, xmax, ymax, xl, yl);
  }
}

// ------------------------------------------------------------ references
inline int downgrade(int k, int W, int H) {
  // The tests are nested so that a mode can fall several steps in one call, each step reading the
  // k left by the one before. Mode 16 becomes 4 on a 5x20 image, 2 on 3x20 and 1 on 1x20, while 6
  // stays 6 on 5x5. The smaller side decides.
  if (W < 6 || H < 6) {
    if (k == 16) k = 4;
    if (W < 4 || H < 4) {
      if (k == 4 || k == 6) k = 2;
      if (W == 1 || H == 1) k = 1;
    }
  }
  return k;
}
// Maps modes 1, 2, 4, 6 and 16 to columns 0 to 4. Mode 16 needs its own case because halving it
// would give 8.
inline int column(int k) { return k == 16 ? 4 : k >> 1; }

// All four bounds are inclusive: a rectangle at x 10 with width 11 gives xmin 10 and xmax 20.
struct Roi {
  int xmin, ymin, xmax, ymax;
};

template <class T>
bool inside(Map<T> x, Map<T> y, const Roi& r) {
  // The bounds are rounded to map precision before comparing: in float, 16777217 becomes 16777216,
  // so a point just outside the integer region can pass. A NaN coordinate fails every comparison,
  // and its destination pixel stays untouched.
  return x >= Map<T>(r.xmin) && x <= Map<T>(r.xmax) && y >= Map<T>(r.ymin) && y <= Map<T>(r.ymax);
}

// Every computed channel (or plane) of destination pixel j, i.
template <class T, class F>
void each_channel(Lay l, F&& f) {
  // The AC4 alpha is never visited, so a reference leaves it as it was in the destination.
  const int n = planar(l) ? planes(l) : computed(l);
  for (int c = 0; c < n; ++c) f(c);
}

// Nearest neighbour: trunc(x + 0.5) in map precision, held inside the
// region when the bounds are too large for the map's precision.
template <class T>
void ref_nn(const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const Map<T> x = m.gx(j, i), y = m.gy(j, i);
      if (!inside<T>(x, y, r)) continue;
      // The upper bound is tested before the conversion to int, so the sum converted is below
      // xmax. With xmax 20, 19.4 gives 19 and 19.6 gives 20. The sum is rounded in map precision:
      // the float just below 0.5 plus 0.5 becomes 1.0 and picks pixel 1.
      int ix = x + Map<T>(0.5) >= Map<T>(r.xmax) ? r.xmax : int(x + Map<T>(0.5));
      int iy = y + Map<T>(0.5) >= Map<T>(r.ymax) ? r.ymax : int(y + Map<T>(0.5));
      // Needed when xmin itself was rounded down by inside(), which lets a coordinate below the
      // integer bound through.
      ix = std::max(ix, r.xmin);
      iy = std::max(iy, r.ymin);
      each_channel<T>(d.lay, [&](int c) { d.set(j, i, c, s.at(ix, iy, c)); });
    }
}

// Catmull-Rom and Lanczos point by point: cell from the nudged coordinate,
// taps clamped to the image.
template <class T>
void ref_point(ip::Kind k, const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  using F = Map<T>;
  ip::Source<T>* none = nullptr;
  (void)none;
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const F x = m.gx(j, i), y = m.gy(j, i);
      if (!inside<T>(x, y, r)) continue;
      // The nudge moves a coordinate that falls just short of an integer into the next cell:
      // 2.99999995 in double gives 3. The fraction is still taken from the original x, so it can
      // be slightly negative.
      const int ix = int(double(x) + 1e-7), iy = int(double(y) + 1e-7);
      F fx, fy;
      if (k == ip::Kind::L3) {
        // Lanczos passes the offset of column ix - 2 from x instead of a fraction: x = 7.25 gives
        // 5 - 7.25 = -2.25. The parentheses fix the order of the roundings in map precision.
        fx = (F(ix) - F(2)) - x;
        fy = (F(iy) - F(2)) - y;
      } else {
        fx = x - F(ix);
        fy = y - F(iy);
      }
      int X[6], Y[6];
      // Taps are limited by the image size, not by the region. The region decides only which
      // destination pixels are written, so taps may read source pixels outside it.
      ip::ref_index(k, s.width, double(x), X);
      ip::ref_index(k, s.height, double(y), Y);
      double wx[6], wy[6];
      ip::ref_weights(k, fx, wx);
      ip::ref_weights(k, fy, wy);
      const int n = ip::taps(k);
      each_channel<T>(d.lay, [&](int c) {
        double rowSum[6];
        for (int rr = 0; rr < n; ++rr) {
          // Rows are summed first, from tap 0 upwards in double. Floating-point addition depends
          // on its order, so regrouping these terms can change the last bits of the result.
          double acc = wx[0] * double(s.at(X[0], Y[rr], c));
          for (int q = 1; q < n; ++q) acc = acc + wx[q] * double(s.at(X[q], Y[rr], c));
          rowSum[rr] = acc;
        }
        double v;
        if (!planar(d.lay)) {
          // Interleaved layouts start the vertical sum with the last row and then add the others
          // from the top, for four taps 3, 0, 1, 2. Planar layouts go straight down. The orders
          // may round differently, so the branches are not interchangeable.
          v = wy[n - 1] * rowSum[n - 1];
          for (int rr = 0; rr < n - 1; ++rr) v = v + wy[rr] * rowSum[rr];
        } else {
          v = wy[0] * rowSum[0];
          for (int rr = 1; rr < n; ++rr) v = v + wy[rr] * rowSum[rr];
        }
        d.set(j, i, c, ip::ref_store<T>(k, v));
      });
    }
}

// Linear per pixel in double with fractions in the map's precision (16s
// and 64f, and every SSE3-level smooth-edge form): integers truncated, 32f
// rounded once from double, 64f as computed.
template <class T>
void ref_linear_pixel(const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  using F = Map<T>;
  const int W = s.width, H = s.height;
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const F x = m.gx(j, i), y = m.gy(j, i);
      if (!inside<T>(x, y, r)) continue;
      int ix = int(double(x) + 1e-7), iy = int(double(y) + 1e-7);
      double fx = 1.0, fy = 1.0;
      // On the last column the cell moves back by one and keeps the fraction 1.0. For W = 24, x =
      // 23 uses columns 22 and 23 with full weight on 23, so nothing past the image is read. This
      // needs W and H of at least 2, which downgrade() ensures by turning linear into nearest
      // neighbour for a side of 1.
      if (ix >= W - 1) ix = W - 2; else fx = double(F(x - F(ix)));
      if (iy >= H - 1) iy = H - 2; else fy = double(F(y - F(iy)));
      each_channel<T>(d.lay, [&](int c) {
        const double p00 = s.at(ix, iy, c), p01 = s.at(ix + 1, iy, c);
        const double p10 = s.at(ix, iy + 1, c), p11 = s.at(ix + 1, iy + 1, c);
        const double top = p00 + (p01 - p00) * fx;
        const double bottom = p10 + (p11 - p10) * fx;
        const double v = top + (bottom - top) * fy;
        // Truncation goes toward zero for 16s too: 127.9 gives 127 and -3.7 gives -3.
        d.set(j, i, c, std::is_floating_point_v<T> ? T(v) : T(std::trunc(v)));
      });
    }
}

// Cubic per pixel (16s, 64f at the SSE3 level).
template <class T>
void ref_cubic_pixel(const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r) {
  using F = Map<T>;
  const int W = s.width, H = s.height;
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const F x = m.gx(j, i), y = m.gy(j, i);
      if (!inside<T>(x, y, r)) continue;
      const int ix = int(double(x) + 1e-7), iy = int(double(y) + 1e-7);
      // First of four columns, shifted at the borders so that all four stay inside the image,
      // rather than repeating edge pixels as clamped taps would. For W = 24, ix 0 starts at 0, ix
      // 7 at 6 and ix 22 or more at 20. W and H must be at least 4.
      const int x0 = ix >= W - 2 ? W - 4 : (ix <= 0 ? 0 : ix - 1);
      const int y0 = iy >= H - 2 ? H - 4 : (iy <= 0 ? 0 : iy - 1);
      // Position relative to the second tap, so it leaves 0..1 where the window was shifted: x =
      // 7.25 gives 0.25, x = 0.25 gives -0.75, and x = 22.5 with W = 24 gives 1.5.
      const F tx = (x - F(1)) - F(x0), ty = (y - F(1)) - F(y0);
      double wx[4], wy[4];
      ip::ref_weights(ip::Kind::C, tx, wx);
      ip::ref_weights(ip::Kind::C, ty, wy);
      int X[4] = {x0, x0 + 1, x0 + 2, x0 + 3}, Y[4] = {y0, y0 + 1, y0 + 2, y0 + 3};
      each_channel<T>(d.lay, [&](int c) {
        double rowSum[4];
        for (int rr = 0; rr < 4; ++rr) {
          double acc = wx[0] * double(s.at(X[0], Y[rr], c));
          for (int q = 1; q < 4; ++q) acc = acc + wx[q] * double(s.at(X[q], Y[rr], c));
          rowSum[rr] = acc;
        }
        double v;
        // The same layout-dependent row order as in ref_point, kept for the same rounding reason.
        if (!planar(d.lay)) {
          v = wy[3] * rowSum[3];
          for (int rr = 0; rr < 3; ++rr) v = v + wy[rr] * rowSum[rr];
        } else {
          v = wy[0] * rowSum[0];
          for (int rr = 1; rr < 4; ++rr) v = v + wy[rr] * rowSum[rr];
        }
        d.set(j, i, c, ip::ref_store<T>(ip::Kind::C, v));
      });
    }
}

// The NaN v with its quiet bit set, as arithmetic on v gives it.
template <class T>
T quiet_nan_of(T v) {
  // Only the quiet bit changes, while sign and payload survive: 0x7F800001 becomes 0x7FC00001. The
  // integer copy lets the bit be set without any floating-point operation on v.
  if constexpr (sizeof(T) == 4) {
    uint32_t b;
    std::memcpy(&b, &v, 4);
    b |= 0x00400000u;
    std::memcpy(&v, &b, 4);
  } else {
    uint64_t b;
    std::memcpy(&b, &v, 8);
    b |= 0x0008000000000000ull;
    std::memcpy(&v, &b, 8);
  }
  return v;
}

// Nearest neighbour with a smooth edge. twoProduct: the SSE3 level (float
// map coordinates of inside points rounded in double, blend w D + u S, ties
// away from zero); otherwise the difference form S + (D - S) w, integers
// rounded to nearest even (interleaved) or truncated (planar). A float blend
// of two NaNs keeps the destination's.
template <class T>
void ref_snn(const Image<T>& s, Image<T>& d, const Maps<T>& m, const Roi& r, bool twoProduct) {
  using F = Map<T>;
  const F x0 = F(r.xmin), x1 = F(r.xmax), y0 = F(r.ymin), y1 = F(r.ymax);
  for (int i = 0; i < m.height; ++i)
    for (int j = 0; j < m.width; ++j) {
      const F x = m.gx(j, i), y = m.gy(j, i);
      // Accepts the region and a band of one pixel around it. The negated form also skips NaN
      // coordinates.
      if (!(x >= x0 - F(1) && x <= x1 + F(1) && y >= y0 - F(1) && y <= y1 + F(1))) continue;
      if (x >= x0 && x <= x1 && y >= y0 && y <= y1) {
        auto idx = [&](F v, int lo, int hi) {
          // The precision of this addition decides the pixel near a half: the float just below 0.5
          // gives 0 when added in double and 1 when the sum is rounded to float.
          const double h = (twoProduct && sizeof(F) == 4) ? double(v) + 0.5 : double(F(v + F(0.5)));
          return std::clamp(h >= double(hi) ? hi : int(h), lo, hi);
        };
        const int ix = idx(x, r.xmin, r.xmax), iy = idx(y, r.ymin, r.ymax);
        each_channel<T>(d.lay, [&](int c) { d.set(j, i, c, s.at(ix, iy, c)); });
        continue;
      }
      int ix, iy;
      F dx = 1, dy = 1;
      bool bx = true, by = true;
      // Beyond a bound the source index sticks to the edge and dx becomes the distance from it,
      // 0.25 for x = 9.75 with xmin 10. Within the bounds the index is truncated, not rounded as
      // for inside points, so 12.7 reads column 12, and bx turns false.
      if (x < x0) ix = r.xmin, dx = x0 - x;
      else if (x > x1) ix = r.xmax, dx = x - x1;
      else ix = std::clamp(int(std::trunc(double(x))), r.xmin, r.xmax), bx = false;
      if (y < y0) iy = r.ymin, dy = y0 - y;
      else if (y > y1) iy = r.ymax, dy = y - y1;
      else iy = std::clamp(int(std::trunc(double(y))), r.ymin, r.ymax), by = false;
      F w, u;
      if (bx && by) {
        // At a corner both distances count: dx 0.25 and dy 0.5 give p = 0.75 * 0.5 = 0.375, hence
        // w = 0.625 for the destination and u = 0.375 for the source. u takes p itself, since 1 -
        // w would round once more.
        const F p = F(F(1) - dx) * F(F(1) - dy);
        w = F(1) - p;
        u = p;
      } else {
        // Beside a single edge the destination's weight is the distance itself, so the source
        // fades out and at distance 1 the destination keeps its value.
        w = bx ? dx : dy;
        u = F(1) - w;
      }
      each_channel<T>(d.lay, [&](int c) {
        // D is what the destination held before the call, so d must start as a copy of the image
        // given to the tested function.
        const T S = s.at(ix, iy, c), D = d.at(j, i, c);
        T out;
        if constexpr (std::is_floating_point_v<T>) {
          // The casts round after each operation in T, which keeps the two forms distinct: they
          // are equal in exact arithmetic but can differ in the last bit.
          out = twoProduct ? T(T(T(w) * D) + T(T(u) * S)) : T(S + T(T(D - S) * T(w)));
          // Both NaN: the destination's NaN (quiet), whichever the
          // compiler puts first in the additions above.
          if (std::isnan(D) && std::isnan(S)) out = quiet_nan_of(D);
        } else if (twoProduct) {
          // S = 100, D = 200 and w = 0.125 give 25 + 87.5 = 112.5, which becomes 113 here. Adding
          // the half in double keeps that sum from being rounded in float.
          const float v = float(w * float(D)) + float(u * float(S));
          out = T(int(std::trunc(v > 0 ? double(v) + 0.5 : double(v) - 0.5)));
        } else {
          const float v = float(S) + float(float(float(D) - float(S)) * w);
          // The same 112.5 gives 112 either way here, by truncation or as the even neighbour.
          // nearbyint follows the current rounding mode, so this relies on the default one.
          out = T(planar(d.lay) ? int(std::trunc(v)) : int(std::nearbyint(v)));
        }
        d.set(j, i, c, out);
      });
    }
}

// A 24 x 12 image, every channel of pixel (x, y) holding px(x, y); region
// x 10..20, y 5..9; destination pixels hold D before the call. Returns
// channel 0 of each point and checks the other computed channels agree and
// AC4 alpha stays D.
template <class T>
inline std::vector<T> band_row_points(int lv, Lay lay, int interp, const std::vector<std::pair<Map<T>, Map<T>>>& pts, T D,
                          const std::function<T(int, int)>& px) {
  // Each point becomes one pixel of a single destination row, in the order of pts, so one call
  // covers them all.
  const int W = 24, H = 12, n = int(pts.size());
  std::mt19937 g(3);
  // The fixed seed keeps the guard bytes repeatable, and a lead of 1 starts the buffers at odd
  // offsets.
  Image<T> src(lay, W, H, 0, 1, g);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      for (int c = 0; c < (planar(lay) ? planes(lay) : stride(lay)); ++c) src.set(x, y, c, px(x, y));
  Image<T> dst(lay, n, 1, 0, 1, g);
  // Every stored element is set, AC4 alpha included, so that the alpha check below has a known
  // value. A px that differs from D makes an alpha copied from the source visible.
  for (int j = 0; j < n; ++j)
    for (int c = 0; c < (planar(lay) ? planes(lay) : stride(lay)); ++c) dst.set(j, 0, c, D);
  Maps<T> m(n, 1, 0);
  for (int j = 0; j < n; ++j) m.set(j, 0, pts[size_t(j)].first, pts[size_t(j)].second);
  // lv must be a level with a function, thus not 1. The smooth edge flag is added here, so interp
  // holds just the mode. A bad status is reported but does not stop the checks that follow.
  EXPECT_EQ(call_entry<T>(entries<T>()[size_t(lay_index(lay))][size_t(lv)], lay, src.ptrs(), {W, H}, src.step,
                          {10, 5, 11, 5}, m.px(), m.step, m.py(), m.step, dst.ptrs(), dst.step, {n, 1},
                          interp | VXAI_SMOOTH_EDGE),
            vxaStsNoErr);
  std::vector<T> out;
  for (int j = 0; j < n; ++j) {
    out.push_back(dst.at(j, 0, 0));
    if (lay == Lay::AC4) EXPECT_EQ(dst.at(j, 0, 3), D) << "alpha written";
    // Equality is by value, so a NaN result fails this check in layouts with more than one
    // computed channel. Points that expect NaN fit C1, where the loop is empty.
    for (int c = 1; c < (planar(lay) ? planes(lay) : computed(lay)); ++c) EXPECT_EQ(dst.at(j, 0, c), out.back());
  }
  return out;
}

}  // namespace vxatest::remap
