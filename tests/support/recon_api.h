// The reconstruction functions of one element type, and a runner that calls
// one of them on guarded images with a work buffer of exactly the queried size.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/recon_ref.h"
#include "vxakit/recon.h"

namespace vxatest::recon {

template <class T>
using ReconFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, Vxa8u*, int);
using QueryFn = VxaStatus (*)(VxaiSize, int*);

// A level member with the id of its level (qb has none).
template <class F>
struct Member {
  int level;
  const char* prefix;
  F fn;
};

template <class T>
struct Api;

#define VXA_RECON_API(T)                                                                    \
  template <>                                                                               \
  struct Api<Vxa##T> {                                                                      \
    static constexpr const char* name = #T;                                                 \
    static constexpr ReconFn<Vxa##T> pub = &vxaiMorphReconstructDilate_##T##_C1IR;          \
    static constexpr QueryFn query = &vxaiMorphReconstructGetBufferSize_##T##_C1;           \
    static constexpr std::array<Member<ReconFn<Vxa##T>>, 4> members{                        \
        {{0, "qa", &qa_vxaiMorphReconstructDilate_##T##_C1IR},                              \
         {2, "qc", &qc_vxaiMorphReconstructDilate_##T##_C1IR},                              \
         {3, "qd", &qd_vxaiMorphReconstructDilate_##T##_C1IR},                              \
         {4, "qe", &qe_vxaiMorphReconstructDilate_##T##_C1IR}}};                            \
    static constexpr std::array<Member<QueryFn>, 4> queries{                                \
        {{0, "qa", &qa_vxaiMorphReconstructGetBufferSize_##T##_C1},                         \
         {2, "qc", &qc_vxaiMorphReconstructGetBufferSize_##T##_C1},                         \
         {3, "qd", &qd_vxaiMorphReconstructGetBufferSize_##T##_C1},                         \
         {4, "qe", &qe_vxaiMorphReconstructGetBufferSize_##T##_C1}}};                       \
  };
VXA_RECON_API(8u)
VXA_RECON_API(16u)
VXA_RECON_API(32f)
VXA_RECON_API(64f)
#undef VXA_RECON_API

inline bool level_supported(int id) {
  for (const Level& l : supported_levels())
    if (l.id == id) return true;
  return false;
}

// Values equal element by element (floats by value: -0 equals +0).
template <class T>
::testing::AssertionResult same_values(const Plane<T>& want, const Plane<T>& got) {
  for (int y = 0; y < want.h; ++y)
    for (int x = 0; x < want.w; ++x)
      if (!(want.at(x, y) == got.at(x, y)))
        return ::testing::AssertionFailure()
               << "at (" << x << ", " << y << ") of " << want.w << "x" << want.h << ": want "
               << double(want.at(x, y)) << ", got " << double(got.at(x, y));
  return ::testing::AssertionSuccess();
}

// Element x of row y of a guarded image, at any address (the image may start
// at an odd byte offset).
template <class T>
void set_elem(GuardedImage<T>& g, int x, int y, T v) {
  std::memcpy(reinterpret_cast<unsigned char*>(g.row(y)) + size_t(x) * sizeof(T), &v, sizeof(T));
}
template <class T>
T get_elem(const GuardedImage<T>& g, int x, int y) {
  T v;
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(g.row(y)) + size_t(x) * sizeof(T), sizeof(T));
  return v;
}

// Where the images of a call start: byte offsets of the mask and the marker
// from the block's alignment (any value, odd ones included), and the padding
// of their rows in elements.
struct Placement {
  int maskOffset = 0;
  int markerOffset = -1;  // -1: one element
  int maskExtra = 3, markerExtra = 5;
};

// Calls fn on copies of mask and marker held in guarded images with padded
// rows, with a work buffer of exactly the queried size at byte offset bufOffset
// of a guarded block. Checks the status, that the mask and everything outside
// the marker region and the buffer stay untouched, and returns the marker.
template <class T>
Plane<T> run(ReconFn<T> fn, const Plane<T>& mask, const Plane<T>& marker, int norm,
             int bufOffset = 0, Placement at = {}) {
  const int w = mask.w, h = mask.h;
  GuardedImage<T> gk(w, h, at.maskExtra * int(sizeof(T)), at.maskOffset);
  GuardedImage<T> gm(w, h, at.markerExtra * int(sizeof(T)),
                     at.markerOffset < 0 ? int(sizeof(T)) : at.markerOffset);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      set_elem(gk, x, y, mask.at(x, y));
      set_elem(gm, x, y, marker.at(x, y));
    }
  const std::vector<uint8_t> maskBytes = gk.snapshot();
  int size = 0;
  EXPECT_EQ(Api<T>::query({w, h}, &size), vxaStsNoErr);
  std::vector<uint8_t> block(size_t(size) + size_t(bufOffset) + 128, kGuardByte);
  Vxa8u* pBuf = block.data() + 64 + bufOffset;
  EXPECT_EQ(fn(gk.data(), gk.step(), gm.data(), gm.step(), {w, h}, pBuf, norm), vxaStsNoErr);
  EXPECT_TRUE(gk.unchanged_since(maskBytes)) << "the mask was written";
  EXPECT_TRUE(gm.guards_intact());
  for (size_t i = 0; i < block.size(); ++i) {
    const bool inside = i >= size_t(64 + bufOffset) && i < size_t(64 + bufOffset) + size_t(size);
    if (!inside && block[i] != kGuardByte) {
      ADD_FAILURE() << "work buffer byte " << (ptrdiff_t(i) - 64 - bufOffset) << " written";
      break;
    }
  }
  Plane<T> out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.at(x, y) = get_elem(gm, x, y);
  return out;
}

// For each size, pattern and connectivity: random images and their textbook
// reconstruction, handed to check(mask, marker, norm, want); stops at the
// first failing case. Large images use the in-place form of the reference.
template <class T, class Sizes, class Check>
void for_each_case(const Sizes& sizes, std::initializer_list<Pattern> patterns, uint32_t seed,
                   Check&& check) {
  std::mt19937 g(seed);
  for (auto [w, h] : sizes)
    for (Pattern p : patterns)
      for (int norm : {VXAI_NORM_L1, VXAI_NORM_INF}) {
        if (p == Pattern::Maze && w * h > 20000) continue;
        SCOPED_TRACE(testing::Message() << w << "x" << h << " pattern " << int(p) << " norm "
                                        << norm);
        Plane<T> mask, marker;
        make_images(w, h, p, g, mask, marker);
        check(mask, marker, norm, reference(mask, marker, norm, w * h > 4000));
        if (::testing::Test::HasFailure()) return;
      }
}

}  // namespace vxatest::recon
