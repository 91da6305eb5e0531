// Images of every warp type and layout as guarded byte planes, and the level
// members of the warp row kernels.
#pragma once

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "support/warp_ref.h"
#include "vxakit/warp.h"
#include "vxakit/warp_geom.h"

namespace vxatest::warp {

// An image of one type-layout code as byte planes with guards around them.
struct Img {
  int kind, lay, w, h, pb;
  std::vector<std::unique_ptr<GuardedImage<uint8_t>>> planes;
  void* ptrs[4] = {};
  Img(int kind_, int lay_, int w_, int h_, int extra, int offset) : kind(kind_), lay(lay_), w(w_), h(h_) {
    const int np = kPlanes[lay] ? kPlanes[lay] : 1;
    pb = kElem[kind] * (kPlanes[lay] ? 1 : kStride[lay]);
    for (int p = 0; p < np; ++p) {
      planes.push_back(std::make_unique<GuardedImage<uint8_t>>(w * pb, h, extra, offset));
      ptrs[p] = planes.back()->data();
    }
  }
  int step() const { return planes[0]->step(); }
  void* arg() { return kPlanes[lay] ? static_cast<void*>(ptrs) : ptrs[0]; }
  uint8_t* el(int p, int x, int y, int ch) { return planes[p]->row(y) + x * pb + ch * kElem[kind]; }
  const uint8_t* el(int p, int x, int y, int ch) const {
    return planes[p]->row(y) + x * pb + ch * kElem[kind];
  }
  // Random contents of the type (finite floats, small ranges so sums stay exact-ish).
  void randomize(std::mt19937& g) {
    for (auto& pl : planes)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * pb / kElem[kind]; ++x) {
          uint8_t* e = pl->row(y) + x * kElem[kind];
          switch (kind) {
            case 0: *e = uint8_t(g()); break;
            case 1: { float v = float(int(g() % 20001) - 10000) / 37.0f; std::memcpy(e, &v, 4); } break;
            case 2: { uint16_t v = uint16_t(g()); std::memcpy(e, &v, 2); } break;
            default: { double v = double(int64_t(g() % 2000001) - 1000000) / 41.0; std::memcpy(e, &v, 8); }
          }
        }
  }
  std::vector<std::vector<uint8_t>> bytes() const {
    std::vector<std::vector<uint8_t>> out;
    for (auto& pl : planes) out.push_back(pl->snapshot());
    return out;
  }
};

// Level members of the row kernels, by (kind * 6 + layout) and level id.
using Members = std::array<ownpi_WarpRowKernel, 5>;
#define VXA_WT_ROW6(K, TS)                                                                     \
  VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_C1), VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_C3), \
      VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_AC4), VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_P3), \
      VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_C4), VXA_MEMBERS(ownpi_WarpAffine_##K##_##TS##_P4)
inline const std::array<Members, 24>& nn_members() {
  static const std::array<Members, 24> t{VXA_WT_ROW6(NN, 8), VXA_WT_ROW6(NN, 32), VXA_WT_ROW6(NN, 16),
                                         VXA_WT_ROW6(NN, 64)};
  return t;
}
inline const std::array<Members, 24>& lin_members() {
  static const std::array<Members, 24> t{VXA_WT_ROW6(L, 8u), VXA_WT_ROW6(L, 32f), VXA_WT_ROW6(L, 16u),
                                         VXA_WT_ROW6(L, 64f)};
  return t;
}
#undef VXA_WT_ROW6

}  // namespace vxatest::warp
