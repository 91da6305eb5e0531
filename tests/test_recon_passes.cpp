// Reconstruction pass kernels called directly at every level: pass modes,
// flag rules, connectivity, signed zeros; and the NaN guard of the front end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "support/recon_api.h"
#include "vxakit/core.h"

using namespace vxatest;
using namespace vxatest::recon;

namespace {

template <class T>
using PropFn = void (*)(const T*, int, T*, int, int, int, int, int, T*);
template <class T>
using CheckFn = int (*)(const T*, int, T*, int, int, int, int, int, Vxa8u*, T*, T*);

template <class T>
struct Passes {
  int level;
  const char* prefix;
  PropFn<T> fwd[2], bwd[2];  // [L1, Inf]
  CheckFn<T> fwdCheck[2], bwdCheck[2];
};

#define VXA_PASSES_OF(lv, id, T)                                                             \
  Passes<Vxa##T> {                                                                           \
    id, #lv, {&lv##_ownReconstructDilate_##T##_L1_Fwd, &lv##_ownReconstructDilate_##T##_Inf_Fwd}, \
        {&lv##_ownReconstructDilate_##T##_L1_Bwd, &lv##_ownReconstructDilate_##T##_Inf_Bwd},      \
        {&lv##_ownReconstructDilate_##T##_L1_FwdCheck,                                      \
         &lv##_ownReconstructDilate_##T##_Inf_FwdCheck},                                    \
        {&lv##_ownReconstructDilate_##T##_L1_BwdCheck,                                      \
         &lv##_ownReconstructDilate_##T##_Inf_BwdCheck},                                    \
  }
#define VXA_ALL_PASSES(T)                                                             \
  template <>                                                                         \
  std::vector<Passes<Vxa##T>> all_passes<Vxa##T>() {                                  \
    std::vector<Passes<Vxa##T>> v{VXA_PASSES_OF(qa, 0, T), VXA_PASSES_OF(qc, 2, T),   \
                                  VXA_PASSES_OF(qd, 3, T), VXA_PASSES_OF(qe, 4, T)};  \
    std::vector<Passes<Vxa##T>> out;                                                  \
    for (auto& p : v)                                                                 \
      if (level_supported(p.level)) out.push_back(p);                                 \
    return out;                                                                       \
  }
template <class T>
std::vector<Passes<T>> all_passes();
VXA_ALL_PASSES(8u)
VXA_ALL_PASSES(16u)
VXA_ALL_PASSES(32f)
VXA_ALL_PASSES(64f)

// A small image of rows given as lists, with its flags and scratch rows.
template <class T>
struct Rows {
  int w, h;
  std::vector<T> mask, marker, a, b;
  std::vector<Vxa8u> flags;
  Rows(std::initializer_list<std::initializer_list<double>> k,
       std::initializer_list<std::initializer_list<double>> m) {
    h = int(k.size());
    w = int(k.begin()->size());
    for (auto& r : k)
      for (double v : r) mask.push_back(T(v));
    for (auto& r : m)
      for (double v : r) marker.push_back(T(v));
    a.assign(w, T(0));
    b.assign(w, T(0));
    flags.assign(h, 1);
  }
  const T* k(int y) const { return mask.data() + y * w; }
  T* m(int y) { return marker.data() + y * w; }
  std::vector<T> row(int y) const { return {marker.begin() + y * w, marker.begin() + (y + 1) * w}; }
  int prop(PropFn<T> f, int from, int to, int isFirst) {
    f(k(from), w, m(from), w, w, from, to, isFirst, a.data());
    return 0;
  }
  int check(CheckFn<T> f, int from, int to, int param) {
    return f(k(from), w, m(from), w, w, from, to, param, flags.data(), a.data(), b.data());
  }
};

template <class T>
std::vector<T> vals(std::initializer_list<double> v) {
  std::vector<T> out;
  for (double x : v) out.push_back(T(x));
  return out;
}

template <class T>
class ReconPasses : public ::testing::Test {};
using Types = ::testing::Types<Vxa8u, Vxa16u, Vxa32f, Vxa64f>;
TYPED_TEST_SUITE(ReconPasses, Types);

// The neighbour row above (0 9 0) reaches the row below through the
// diagonals only with 8-connectivity.
TYPED_TEST(ReconPasses, Connectivity) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>()) {
    SCOPED_TRACE(p.prefix);
    for (int inf : {0, 1}) {
      Rows<T> r({{9, 9, 9}, {9, 0, 9}}, {{0, 9, 0}, {0, 0, 0}});
      r.prop(p.fwd[inf], 1, 2, 0);
      EXPECT_EQ(r.row(1), inf ? vals<T>({9, 0, 9}) : vals<T>({0, 0, 0}));
      // The same upwards.
      Rows<T> u({{9, 0, 9}, {9, 9, 9}}, {{0, 0, 0}, {0, 9, 0}});
      u.prop(p.bwd[inf], 0, -1, 0);
      EXPECT_EQ(u.row(0), inf ? vals<T>({9, 0, 9}) : vals<T>({0, 0, 0}));
    }
    // A diagonal path is followed in one 8-connected forward pass.
    for (int inf : {0, 1}) {
      Rows<T> d({{9, 0, 0}, {0, 9, 0}, {0, 0, 9}}, {{9, 0, 0}, {0, 0, 0}, {0, 0, 0}});
      d.prop(p.fwd[inf], 0, 3, 1);
      EXPECT_EQ(d.row(1), inf ? vals<T>({0, 9, 0}) : vals<T>({0, 0, 0}));
      EXPECT_EQ(d.row(2), inf ? vals<T>({0, 0, 9}) : vals<T>({0, 0, 0}));
    }
  }
}

// An edge row: mask 9 9 2 9 9, marker 0 0 0 0 9 gives 2 2 2 9 9 (the right-to-
// left scan carries 9, cut to 2 at the low element).
TYPED_TEST(ReconPasses, EdgeRowScansBothWays) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>())
    for (int inf : {0, 1}) {
      SCOPED_TRACE(p.prefix);
      Rows<T> r({{9, 9, 2, 9, 9}}, {{0, 0, 0, 0, 9}});
      r.prop(p.fwd[inf], 0, 1, 1);
      EXPECT_EQ(r.row(0), vals<T>({2, 2, 2, 9, 9}));
      Rows<T> b({{9, 9, 2, 9, 9}}, {{9, 0, 0, 0, 0}});
      b.prop(p.bwd[inf], 0, -1, 1);
      EXPECT_EQ(b.row(0), vals<T>({9, 9, 2, 2, 2}));
    }
}

// One scan per row in check mode 2, both scans in mode 0.
TYPED_TEST(ReconPasses, OneScanAgainstTwo) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>())
    for (int inf : {0, 1}) {
      SCOPED_TRACE(testing::Message() << p.prefix << " inf " << inf);
      for (int param : {2, 0}) {
        Rows<T> r({{9, 9, 9}, {4, 9, 9}}, {{0, 0, 0}, {0, 0, 9}});
        r.flags = {0, 1};
        const int n = r.check(p.fwdCheck[inf], 0, 2, param);
        if (param == 2) {
          EXPECT_EQ(n, 0);
          EXPECT_EQ(r.row(1), vals<T>({0, 0, 9}));
          EXPECT_EQ(r.flags, (std::vector<Vxa8u>{0, 0}));
        } else {
          EXPECT_EQ(n, 1);
          EXPECT_EQ(r.row(1), vals<T>({4, 9, 9}));
          EXPECT_EQ(r.flags, (std::vector<Vxa8u>{1, 1}));
        }
      }
      // The backward check in mode 0 also scans left to right first.
      Rows<T> b({{9, 9, 9}, {9, 9, 9}}, {{9, 0, 0}, {0, 0, 0}});
      b.flags = {1, 0};
      EXPECT_EQ(b.check(p.bwdCheck[inf], 1, -1, 0), 1);
      EXPECT_EQ(b.row(0), vals<T>({9, 9, 9}));
    }
}

// Flags all clear: no row is touched except the edge row in mode 0, whose
// change is recorded in its flag but neither counted nor pulled forward.
TYPED_TEST(ReconPasses, ClearFlagsByMode) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>())
    for (int inf : {0, 1})
      for (int param : {2, 1, 0, -1, -2}) {
        SCOPED_TRACE(testing::Message() << p.prefix << " inf " << inf << " param " << param);
        // Every marker row above its mask: any row processed would change.
        Rows<T> r({{5, 5}, {5, 5}, {5, 5}, {5, 5}}, {{7, 7}, {7, 7}, {7, 7}, {7, 7}});
        r.flags = {0, 0, 0, 0};
        const bool odd = param & 1;
        // Odd modes start inside the image, after row 0; even ones at row 0.
        const int from = odd ? 1 : 0;
        const int n = r.check(p.fwdCheck[inf], from, 4, param);
        EXPECT_EQ(n, 0);
        for (int y = 0; y < 4; ++y) {
          const bool swept = param == 0 && y == 0;
          EXPECT_EQ(r.row(y), swept ? vals<T>({5, 5}) : vals<T>({7, 7})) << "row " << y;
          EXPECT_EQ(r.flags[y], swept ? 1 : 0) << "row " << y;
        }
      }
}

// A changed row is counted, sets its own and its predecessor's flag, and
// pulls in the next row; the first row of an odd-mode band marks the row
// before the band.
TYPED_TEST(ReconPasses, FlagRules) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>())
    for (int inf : {0, 1}) {
      SCOPED_TRACE(testing::Message() << p.prefix << " inf " << inf);
      {
        Rows<T> r({{9, 9}, {9, 9}, {9, 9}, {9, 9}}, {{0, 0}, {3, 0}, {0, 0}, {0, 0}});
        r.flags = {0, 1, 0, 0};
        EXPECT_EQ(r.check(p.fwdCheck[inf], 1, 4, 1), 3);
        EXPECT_EQ(r.flags, (std::vector<Vxa8u>{1, 1, 1, 1}));
        EXPECT_EQ(r.row(3), vals<T>({3, 3}));
      }
      {
        Rows<T> r({{9, 9}, {9, 9}, {9, 9}, {9, 9}}, {{0, 0}, {0, 0}, {0, 3}, {0, 0}});
        r.flags = {0, 0, 1, 0};
        EXPECT_EQ(r.check(p.bwdCheck[inf], 2, -1, 1), 3);
        EXPECT_EQ(r.flags, (std::vector<Vxa8u>{1, 1, 1, 1}));
        EXPECT_EQ(r.row(0), vals<T>({3, 3}));
      }
      {
        // A flagged row that does not change gets flag 0 and leaves its
        // predecessor's flag alone.
        Rows<T> r({{9, 9}, {9, 9}}, {{2, 2}, {2, 2}});
        r.flags = {0, 1};
        EXPECT_EQ(r.check(p.fwdCheck[inf], 0, 2, 2), 0);
        EXPECT_EQ(r.flags, (std::vector<Vxa8u>{0, 0}));
      }
      {
        // Mode -2 leaves the edge row alone, even when it would change.
        Rows<T> r({{5, 5}, {9, 9}}, {{7, 7}, {0, 0}});
        r.flags = {1, 1};
        EXPECT_EQ(r.check(p.fwdCheck[inf], 0, 2, -2), 1);
        EXPECT_EQ(r.row(0), vals<T>({7, 7}));
        EXPECT_EQ(r.row(1), vals<T>({7, 7}));
      }
    }
}

// Width 1 gives the same result for both connectivities; widths 3 and 4 use
// different row filters for the same 3-wide maximum.
TYPED_TEST(ReconPasses, NarrowRows) {
  using T = TypeParam;
  for (const auto& p : all_passes<T>()) {
    SCOPED_TRACE(p.prefix);
    for (int inf : {0, 1}) {
      Rows<T> r({{9}, {4}, {9}}, {{7}, {0}, {0}});
      r.prop(p.fwd[inf], 0, 3, 1);
      EXPECT_EQ(r.marker, vals<T>({7, 4, 4}));
    }
    Rows<T> r3({{9, 9, 9}, {9, 9, 9}}, {{0, 0, 6}, {0, 0, 0}});
    Rows<T> r4({{9, 9, 9, 9}, {9, 0, 9, 9}}, {{0, 0, 6, 0}, {0, 0, 0, 0}});
    r3.mask[3 + 2] = T(0);
    r3.mask[3 + 0] = T(0);
    r3.prop(p.fwd[1], 1, 2, 0);
    EXPECT_EQ(r3.row(1), vals<T>({0, 6, 0}));
    r4.prop(p.fwd[1], 1, 2, 0);
    EXPECT_EQ(r4.row(1), vals<T>({0, 0, 6, 6}));
  }
}

// Every pass kernel on mask and marker rows at odd and element-misaligned
// addresses gives the marker, flags and count it gives on aligned rows.
template <class T>
struct Unaligned {
  int w, h, off;
  std::vector<uint8_t> kb, mb;
  Unaligned(const Rows<T>& r, int maskOff, int markerOff)
      : w(r.w), h(r.h), off(markerOff), kb(size_t(maskOff) + r.mask.size() * sizeof(T)),
        mb(size_t(markerOff) + r.marker.size() * sizeof(T)) {
    std::memcpy(kb.data() + maskOff, r.mask.data(), r.mask.size() * sizeof(T));
    std::memcpy(mb.data() + markerOff, r.marker.data(), r.marker.size() * sizeof(T));
    k0 = reinterpret_cast<const T*>(kb.data() + maskOff);
    m0 = reinterpret_cast<T*>(mb.data() + markerOff);
  }
  const T* k0;
  T* m0;
  const T* k(int y) const { return k0 + y * w; }
  T* m(int y) const { return m0 + y * w; }
  std::vector<T> marker() const {
    std::vector<T> out(size_t(w) * h);
    std::memcpy(out.data(), mb.data() + off, out.size() * sizeof(T));
    return out;
  }
};

TYPED_TEST(ReconPasses, RowsAtAnyAddress) {
  using T = TypeParam;
  constexpr int es = int(sizeof(T));
  std::mt19937 g(31);
  std::uniform_int_distribution<int> v(0, 9);
  for (const auto& p : all_passes<T>())
    for (int w : {1, 3, 4, 14, 17, 40})
      for (auto [mo, ko] : {std::pair{1, 1}, std::pair{0, 1}, std::pair{3, 0}, std::pair{es / 2, es / 2 + 1}})
        for (int inf : {0, 1}) {
          SCOPED_TRACE(testing::Message() << p.prefix << " width " << w << " mask +" << mo << " marker +" << ko
                                          << " inf " << inf);
          constexpr int h = 4;
          Rows<T> r({{0}}, {{0}});
          r.w = w;
          r.h = h;
          r.mask.resize(size_t(w) * h);
          r.marker.resize(size_t(w) * h);
          for (auto& e : r.mask) e = T(v(g) + 3);
          for (auto& e : r.marker) e = T(v(g));
          r.a.assign(w, T(0));
          r.b.assign(w, T(0));
          r.flags.assign(h, 1);
          const Rows<T> start = r;
          // Forward pass from the edge row, then backward and both checks.
          {
            Unaligned<T> u(start, mo, ko);
            Rows<T> a = start;
            a.prop(p.fwd[inf], 0, h, 1);
            std::vector<T> buf(w);
            p.fwd[inf](u.k(0), w, u.m(0), w, w, 0, h, 1, buf.data());
            EXPECT_EQ(u.marker(), a.marker) << "forward";
          }
          {
            Unaligned<T> u(start, mo, ko);
            Rows<T> a = start;
            a.prop(p.bwd[inf], h - 2, -1, 0);
            std::vector<T> buf(w);
            p.bwd[inf](u.k(h - 2), w, u.m(h - 2), w, w, h - 2, -1, 0, buf.data());
            EXPECT_EQ(u.marker(), a.marker) << "backward";
          }
          for (int param : {2, 1, 0, -1}) {
            for (bool backward : {false, true}) {
              Unaligned<T> u(start, mo, ko);
              Rows<T> a = start;
              const int from = backward ? ((param & 1) ? h - 2 : h - 1) : ((param & 1) ? 1 : 0);
              const int to = backward ? -1 : h;
              CheckFn<T> f = backward ? p.bwdCheck[inf] : p.fwdCheck[inf];
              const int na = a.check(f, from, to, param);
              std::vector<Vxa8u> flags(h, 1);
              std::vector<T> b1(w), b2(w);
              const int nu = f(u.k(from), w, u.m(from), w, w, from, to, param, flags.data(), b1.data(), b2.data());
              EXPECT_EQ(nu, na) << (backward ? "backward" : "forward") << " check, mode " << param;
              EXPECT_EQ(flags, a.flags);
              EXPECT_EQ(u.marker(), a.marker);
            }
          }
        }
}

TEST(ReconPasses16u, UnsignedValuesAndElementSteps) {
  for (const auto& p : all_passes<Vxa16u>()) {
    SCOPED_TRACE(p.prefix);
    Rows<Vxa16u> r({{50000, 7000, 300, 65535}}, {{0, 6000, 0, 0}});
    r.prop(p.fwd[0], 0, 1, 1);
    EXPECT_EQ(r.row(0), (std::vector<Vxa16u>{6000, 6000, 300, 300}));
    Rows<Vxa16u> u({{40000, 40000}}, {{0, 39000}});
    u.prop(p.fwd[1], 0, 1, 1);
    EXPECT_EQ(u.row(0), (std::vector<Vxa16u>{39000, 39000}));
    for (int inf : {0, 1}) {
      Rows<Vxa16u> c({{65535, 65535, 65535}, {65535, 0, 65535}}, {{0, 60000, 0}, {0, 0, 0}});
      c.prop(p.fwd[inf], 1, 2, 0);
      EXPECT_EQ(c.row(1), inf ? (std::vector<Vxa16u>{60000, 0, 60000})
                              : (std::vector<Vxa16u>{0, 0, 0}));
    }
  }
}

// Signed zeros: ties keep the running value, the fold keeps the marker's
// zero, and replacing one zero by the other is no change.
template <class T>
void signed_zero_cases() {
  const T pz = T(0.0), nz = -T(0.0);
  for (const auto& p : all_passes<T>())
    for (int inf : {0, 1}) {
      SCOPED_TRACE(testing::Message() << p.prefix << " inf " << inf);
      {
        // +0 under a mask of -0 stays +0 and is no change.
        Rows<T> r({{0}}, {{0}});
        r.mask[0] = nz;
        r.marker[0] = pz;
        EXPECT_EQ(r.check(p.fwdCheck[inf], 0, 1, 2), 0);
        EXPECT_FALSE(std::signbit(r.marker[0]));
        EXPECT_EQ(r.flags[0], 0);
      }
      for (bool plusFirst : {true, false}) {
        // Under a mask of 5 a scan turns (+0, -0) into (+0, +0) and (-0, +0)
        // into (-0, -0), reporting no change.
        Rows<T> r({{5, 5}}, {{0, 0}});
        r.marker = plusFirst ? std::vector<T>{pz, nz} : std::vector<T>{nz, pz};
        EXPECT_EQ(r.check(p.fwdCheck[inf], 0, 1, 2), 0);
        EXPECT_EQ(std::signbit(r.marker[0]), !plusFirst);
        EXPECT_EQ(std::signbit(r.marker[1]), !plusFirst);
      }
      for (bool plusAbove : {true, false}) {
        // The fold keeps the marker's zero against the other zero above it.
        Rows<T> r({{5}, {5}}, {{0}, {0}});
        r.marker = plusAbove ? std::vector<T>{pz, nz} : std::vector<T>{nz, pz};
        r.prop(p.fwd[inf], 1, 2, 0);
        EXPECT_EQ(std::signbit(r.marker[1]), plusAbove);
        r.marker = plusAbove ? std::vector<T>{pz, nz} : std::vector<T>{nz, pz};
        r.flags = {0, 1};
        EXPECT_EQ(r.check(p.fwdCheck[inf], 0, 2, 2), 0);
        EXPECT_EQ(std::signbit(r.marker[1]), plusAbove);
      }
    }
}

TEST(ReconPassesFloat, SignedZeros) {
  signed_zero_cases<Vxa32f>();
  signed_zero_cases<Vxa64f>();
}

// NaN in the mask or marker must not keep the check loop from ending.
template <class T>
void nan_cases() {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  std::mt19937 g(5);
  for (int trial = 0; trial < 12; ++trial) {
    const int w = 3 + trial * 3, h = 2 + trial * 2;
    Plane<T> mask, marker;
    make_images(w, h, trial % 2 ? Pattern::Maze : Pattern::Smooth, g, mask, marker);
    std::uniform_int_distribution<size_t> at(0, mask.v.size() - 1);
    for (int i = 0; i < 1 + trial; ++i) {
      marker.v[at(g)] = nan;
      mask.v[at(g)] = nan;
    }
    marker.v[0] = nan;  // a NaN where a scan starts
    marker.v.back() = nan;
    for (int norm : {0, 1}) {
      for (const auto& m : Api<T>::members)
        if (level_supported(m.level)) run<T>(m.fn, mask, marker, norm);
    }
  }
}

TEST(ReconFloat, NanImagesTerminate) {
  vxaSetNumThreads(1);
  nan_cases<Vxa32f>();
  nan_cases<Vxa64f>();
  vxaInit();
}

}  // namespace
