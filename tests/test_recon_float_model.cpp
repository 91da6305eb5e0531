// Float and double reconstruction bit for bit against a model of the passes
// and both schemes written here from their description: every pass kernel of
// every level and the public members on one and on two threads, on rows with
// zeros of both signs, NaNs of several payloads, infinities, denormals and
// plateaus (a tie keeps the running value, a NaN operand passes it on, the
// fold keeps the marker's element on ties), long and short, at any address;
// and, with the caller's denormals-are-zero mode, the same results at every
// level with the caller's mode left as it was.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/recon_api.h"
#include "support/teams.h"
#include "vxakit/core.h"
#include "vxakit/morph.h"
#include "vxakit/recon.h"

using namespace vxatest;

namespace {

template <class T>
using PropFn = void (*)(const T*, int, T*, int, int, int, int, int, T*);
template <class T>
using CheckFn = int (*)(const T*, int, T*, int, int, int, int, int, Vxa8u*, T*, T*);
template <class T>
using RowFn = void (*)(const T*, T*, int, int, int);

// The kernels of one level and element type, and the level's row filters
// (which the 8-connected passes and the seam step take their 3-wide maximum
// from).
template <class T>
struct Kernels {
  int level;
  const char* prefix;
  PropFn<T> fwd[2], bwd[2];  // [L1, Inf]
  CheckFn<T> fwdCheck[2], bwdCheck[2];
  RowFn<T> row03, rowVH;
  vxatest::recon::ReconFn<T> pub;
};

#define VXA_KERNELS_OF(lv, id, T)                                                                \
  Kernels<Vxa##T> {                                                                              \
    id, #lv, {&lv##_ownReconstructDilate_##T##_L1_Fwd, &lv##_ownReconstructDilate_##T##_Inf_Fwd}, \
        {&lv##_ownReconstructDilate_##T##_L1_Bwd, &lv##_ownReconstructDilate_##T##_Inf_Bwd},      \
        {&lv##_ownReconstructDilate_##T##_L1_FwdCheck,                                          \
         &lv##_ownReconstructDilate_##T##_Inf_FwdCheck},                                        \
        {&lv##_ownReconstructDilate_##T##_L1_BwdCheck,                                          \
         &lv##_ownReconstructDilate_##T##_Inf_BwdCheck},                                        \
        &lv##_ownFilterMaxRow03_##T##_C1R, &lv##_ownFilterMaxRowVH_##T##_C1R,                   \
        &lv##_vxaiMorphReconstructDilate_##T##_C1IR                                              \
  }

template <class T>
std::vector<Kernels<T>> all_kernels();
template <>
std::vector<Kernels<Vxa32f>> all_kernels() {
  std::vector<Kernels<Vxa32f>> out;
  for (auto k : {VXA_KERNELS_OF(qa, 0, 32f), VXA_KERNELS_OF(qc, 2, 32f), VXA_KERNELS_OF(qd, 3, 32f),
                 VXA_KERNELS_OF(qe, 4, 32f)})
    if (vxatest::recon::level_supported(k.level)) out.push_back(k);
  return out;
}
template <>
std::vector<Kernels<Vxa64f>> all_kernels() {
  std::vector<Kernels<Vxa64f>> out;
  for (auto k : {VXA_KERNELS_OF(qa, 0, 64f), VXA_KERNELS_OF(qc, 2, 64f), VXA_KERNELS_OF(qd, 3, 64f),
                 VXA_KERNELS_OF(qe, 4, 64f)})
    if (vxatest::recon::level_supported(k.level)) out.push_back(k);
  return out;
}

// An image of w x h elements, rows `step` elements apart, starting `off`
// bytes into its block (any byte address).
template <class T>
struct Image {
  int w = 0, h = 0, step = 0, off = 0;
  std::vector<uint8_t> bytes;
  Image() = default;
  Image(int w_, int h_, int pad, int off_) : w(w_), h(h_), step(w_ + pad), off(off_) {
    bytes.assign(size_t(off) + size_t(step) * size_t(h) * sizeof(T) + 8, 0x5A);
  }
  T* row(int y) { return reinterpret_cast<T*>(bytes.data() + off) + size_t(y) * size_t(step); }
  const T* row(int y) const {
    return reinterpret_cast<const T*>(bytes.data() + off) + size_t(y) * size_t(step);
  }
  T get(int x, int y) const {
    T v;
    std::memcpy(&v, row(y) + x, sizeof(T));
    return v;
  }
  void set(int x, int y, T v) { std::memcpy(row(y) + x, &v, sizeof(T)); }
  // The region's bytes, row after row.
  std::vector<uint8_t> region() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < h; ++y) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(row(y));
      out.insert(out.end(), p, p + size_t(w) * sizeof(T));
    }
    return out;
  }
};

// The model: rows as plain vectors, every step written out as described.
template <class T>
struct Model {
  int w, h;
  std::vector<std::vector<T>> k, m;
  std::vector<Vxa8u> f;
  RowFn<T> row03, rowVH;

  // The element step: t = s > v ? s : v, then k < t ? k : t.
  static T step(T v, T s, T kk) {
    const T t = s > v ? s : v;
    return kk < t ? kk : t;
  }
  static bool differs(T a, T b) { return !(a == b) && !(a != a && b != b); }
  // One scan of source row s into marker row y.
  bool scan(const std::vector<T>& s, int y, bool backward) {
    std::vector<T>& row = m[size_t(y)];
    const std::vector<T> src = s;  // s may be the marker row itself
    T v = backward ? src[size_t(w - 1)] : src[0];
    bool changed = false;
    for (int i = 0; i < w; ++i) {
      const int x = backward ? w - 1 - i : i;
      v = step(v, src[size_t(x)], k[size_t(y)][size_t(x)]);
      changed |= differs(v, row[size_t(x)]);
      row[size_t(x)] = v;
    }
    return changed;
  }
  std::vector<T> rowmax(const std::vector<T>& p, bool anyWidth) const {
    std::vector<T> q(static_cast<size_t>(w));
    (anyWidth || w <= 3 ? rowVH : row03)(p.data(), q.data(), w, 3, 1);
    return q;
  }
  std::vector<T> term(int pred, bool inf) const {
    return inf ? rowmax(m[size_t(pred)], false) : m[size_t(pred)];
  }
  // n > m ? n : m, element by element.
  static std::vector<T> fold(const std::vector<T>& n, const std::vector<T>& mm) {
    std::vector<T> out(mm.size());
    for (size_t x = 0; x < mm.size(); ++x) out[x] = n[x] > mm[x] ? n[x] : mm[x];
    return out;
  }

  void prop(int d, bool inf, int from, int to, int isFirst) {
    int r = from;
    if (isFirst) {
      scan(m[size_t(r)], r, false);
      scan(m[size_t(r)], r, true);
      r += d;
    }
    for (; d > 0 ? r < to : r > to; r += d) {
      m[size_t(r)] = fold(term(r - d, inf), m[size_t(r)]);
      scan(m[size_t(r)], r, false);
      scan(m[size_t(r)], r, true);
    }
  }

  int check(int d, bool inf, int from, int to, int param) {
    const bool backward = d < 0;
    int count = 0;
    bool last = false;
    int r = from;
    if (param % 2 == 0) {
      if (param >= 2) {
        if (f[size_t(r)]) {
          const bool ch = scan(m[size_t(r)], r, backward);
          f[size_t(r)] = ch;
          count = ch;
          last = ch;
        }
      } else if (param == 0) {
        if (scan(m[size_t(r)], r, backward)) f[size_t(r)] = 1;
      }
      r += d;
    }
    for (; d > 0 ? r < to : r > to; r += d) {
      if (!last && !f[size_t(r)]) continue;
      const std::vector<T> a = fold(term(r - d, inf), m[size_t(r)]);
      bool ch;
      if (param >= 1) {
        ch = scan(a, r, backward);
      } else {
        ch = scan(a, r, false);
        ch |= scan(m[size_t(r)], r, true);
      }
      f[size_t(r)] = ch;
      if (ch) f[size_t(r - d)] = 1;
      count += ch;
      last = ch;
    }
    return count;
  }

  void serial(bool inf) {
    f.assign(size_t(h), 1);
    prop(1, inf, 0, h, 1);
    if (h >= 2) prop(-1, inf, h - 2, -1, 0);
    int param = 2;
    for (;;) {
      const int cF = check(1, inf, 0, h, param);
      if (cF == 0) break;
      const int cB = check(-1, inf, h - 1, -1, param);
      if (double(cB) > 0.9 * double(cF)) param -= 2;
      if (cB == 0) break;
    }
  }

  // The two-thread scheme with the two threads' work of each phase one after
  // the other: they touch different rows, and both only OR into the seam
  // row's flag.
  void two_threads(bool inf) {
    f.assign(size_t(h), 1);
    const int s = h / 2;
    prop(1, inf, 0, s, 1);
    prop(-1, inf, h - 1, s, 1);
    // The seam row raised to both neighbours, then scanned both ways.
    if (inf) {
      const std::vector<T> up = rowmax(m[size_t(s - 1)], true), down = rowmax(m[size_t(s + 1)], true);
      m[size_t(s)] = fold(up, m[size_t(s)]);
      m[size_t(s)] = fold(down, m[size_t(s)]);
    } else {
      m[size_t(s)] = fold(m[size_t(s - 1)], m[size_t(s)]);
      m[size_t(s)] = fold(m[size_t(s + 1)], m[size_t(s)]);
    }
    scan(m[size_t(s)], s, false);
    scan(m[size_t(s)], s, true);
    prop(-1, inf, s - 1, -1, 0);
    prop(1, inf, s + 1, h, 0);
    int param = 2;
    for (;;) {
      const int c0 = check(1, inf, 0, s, param);
      const int c1 = check(-1, inf, h - 1, s, param);
      std::vector<T> b0;
      if (inf)
        b0 = fold(rowmax(m[size_t(s + 1)], true), fold(rowmax(m[size_t(s - 1)], true), m[size_t(s)]));
      else
        b0 = fold(m[size_t(s + 1)], fold(m[size_t(s - 1)], m[size_t(s)]));
      f[size_t(s)] = scan(b0, s, false);
      if (scan(m[size_t(s)], s, true)) f[size_t(s)] = 1;
      f[size_t(s - 1)] |= f[size_t(s)];
      f[size_t(s + 1)] |= f[size_t(s)];
      const int cF = c0 + c1 + (f[size_t(s)] != 0);
      int c2 = 0, c3 = 0;
      if (cF != 0) {
        c2 = check(-1, inf, s - 1, -1, param - 1);
        c3 = check(1, inf, s + 1, h, param - 1);
      }
      const int cB = c2 + c3;
      if (double(cB) > 0.9 * double(cF))
        param -= 2;
      else if (param == 0)
        param = -2;
      if (cB == 0) break;
    }
  }
};

// Values of one case: a few distinct ones (plateaus, many ties) or many, with
// the awkward ones mixed in.
template <class T>
std::vector<T> value_pool(std::mt19937& g, int kind) {
  using L = std::numeric_limits<T>;
  auto bits = [](uint64_t b) {
    T v;
    if constexpr (sizeof(T) == 4) {
      const uint32_t u = uint32_t(b);
      std::memcpy(&v, &u, 4);
    } else {
      std::memcpy(&v, &b, 8);
    }
    return v;
  };
  const T nans[] = {L::quiet_NaN(), -L::quiet_NaN(),
                    sizeof(T) == 4 ? bits(0x7fc01234u) : bits(0x7ff8000000001234ull),
                    sizeof(T) == 4 ? bits(0xff812345u) : bits(0xfff0000000012345ull)};
  const T odd[] = {T(0), -T(0), L::infinity(), -L::infinity(), L::denorm_min(), -L::denorm_min(),
                   L::min() / 4, L::max(), -L::max()};
  std::vector<T> p;
  const int n = kind == 0 ? 2 : kind == 1 ? 5 : 60;
  std::uniform_int_distribution<int> lv(-8, 24);
  for (int i = 0; i < n; ++i) p.push_back(T(lv(g)) * T(0.5));
  for (T v : odd)
    if (g() % 3 == 0) p.push_back(v);
  if (kind >= 1 && g() % 2 == 0) p.push_back(nans[g() % 4]);
  p.push_back(T(0));
  p.push_back(-T(0));
  return p;
}

// Mask and marker of w x h: values from the pools, the marker mostly low or
// mostly at the mask (rows that restart often), now and then a NaN where a
// scan starts.
template <class T>
void fill(std::mt19937& g, Image<T>& mask, Image<T>& marker) {
  const auto pk = value_pool<T>(g, int(g() % 3)), pm = value_pool<T>(g, int(g() % 3));
  const int style = int(g() % 4);
  for (int y = 0; y < mask.h; ++y)
    for (int x = 0; x < mask.w; ++x) {
      const T kv = pk[g() % pk.size()];
      mask.set(x, y, kv);
      T mv = pm[g() % pm.size()];
      if (style == 1 && g() % 8) mv = pm[0];
      if (style == 2 && g() % 4) mv = kv;
      marker.set(x, y, mv);
    }
  if (g() % 6 == 0) marker.set(0, int(g() % unsigned(marker.h)), std::numeric_limits<T>::quiet_NaN());
  if (g() % 6 == 0)
    marker.set(marker.w - 1, int(g() % unsigned(marker.h)), -std::numeric_limits<T>::quiet_NaN());
}

template <class T>
Model<T> model_of(const Image<T>& mask, const Image<T>& marker, const Kernels<T>& kn) {
  Model<T> md{mask.w, mask.h, {}, {}, {}, kn.row03, kn.rowVH};
  for (int y = 0; y < mask.h; ++y) {
    md.k.emplace_back(size_t(mask.w));
    md.m.emplace_back(size_t(mask.w));
    for (int x = 0; x < mask.w; ++x) {
      md.k.back()[size_t(x)] = mask.get(x, y);
      md.m.back()[size_t(x)] = marker.get(x, y);
    }
  }
  return md;
}

template <class T>
std::vector<uint8_t> model_bytes(const Model<T>& md) {
  std::vector<uint8_t> out;
  for (const auto& r : md.m) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(r.data());
    out.insert(out.end(), p, p + r.size() * sizeof(T));
  }
  return out;
}

const int kWidths[] = {1, 2, 3, 4, 5, 7, 11, 31, 47, 48, 49, 50, 63, 64, 65, 97, 130, 257};

// Every pass kind, check mode, band and first-row flag, at every level.
template <class T>
void kernels_against_model() {
  std::mt19937 g(2027);
  for (const Kernels<T>& kn : all_kernels<T>()) {
    SCOPED_TRACE(kn.prefix);
    for (int c = 0; c < 700; ++c) {
      const int w = kWidths[g() % std::size(kWidths)], h = 2 + int(g() % 5);
      const int pad = int(g() % 3), off = int(g() % 2 ? 0 : g() % 16);
      Image<T> mask(w, h, pad, off), marker(w, h, int(g() % 3), int(g() % 2 ? 0 : g() % 16));
      fill(g, mask, marker);
      Model<T> md = model_of(mask, marker, kn);
      std::vector<Vxa8u> flags(static_cast<size_t>(h));
      for (auto& fl : flags) fl = Vxa8u(g() % 2);
      md.f = flags;
      const int kind = int(g() % 4);  // forward, backward, forward check, backward check
      const int inf = int(g() % 2);
      const int param = int(g() % 7) - 3;  // -3 .. 3
      const int isFirst = int(g() % 2);
      const bool backward = kind == 1 || kind == 3;
      const bool pred = kind < 2 ? isFirst == 0 : (param & 1) != 0;
      // A band that has its predecessor row when it needs one.
      const int lo = !backward && pred ? 1 : 0, hi = backward && pred ? h - 2 : h - 1;
      const int from = g() % 2 ? (backward ? hi : lo) : lo + int(g() % unsigned(hi - lo + 1));
      const int to = backward ? (g() % 2 ? -1 : int(g() % unsigned(from + 1)) - 1)
                              : (g() % 2 ? h : from + 1 + int(g() % unsigned(h - from)));
      SCOPED_TRACE(testing::Message() << "case " << c << " kind " << kind << " inf " << inf << " param "
                                      << param << " isFirst " << isFirst << " " << w << "x" << h
                                      << " from " << from);
      std::vector<T> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
      int got = 0, want = 0;
      if (kind == 0) {
        kn.fwd[inf](mask.row(from), mask.step, marker.row(from), marker.step, w, from, to, isFirst, a.data());
        md.prop(1, inf, from, to, isFirst);
      } else if (kind == 1) {
        kn.bwd[inf](mask.row(from), mask.step, marker.row(from), marker.step, w, from, to, isFirst, a.data());
        md.prop(-1, inf, from, to, isFirst);
      } else {
        CheckFn<T> fn = kind == 2 ? kn.fwdCheck[inf] : kn.bwdCheck[inf];
        got = fn(mask.row(from), mask.step, marker.row(from), marker.step, w, from, to, param,
                 flags.data(), a.data(), b.data());
        want = md.check(kind == 2 ? 1 : -1, inf, from, to, param);
      }
      ASSERT_EQ(marker.region(), model_bytes(md));
      ASSERT_EQ(got, want);
      ASSERT_EQ(flags, md.f);
    }
  }
}

TEST(ReconFloatModel, KernelsBitForBit32f) { kernels_against_model<Vxa32f>(); }
TEST(ReconFloatModel, KernelsBitForBit64f) { kernels_against_model<Vxa64f>(); }

// A row scanned as two chains must be cut only where the step ignores the
// value carried in. A mask element equal to its source, or a NaN source or
// mask, is no such place: there the carried value decides the element (a
// zero's sign, or the value a NaN passes on). Each row below carries 5 from
// its first element under a mask of 5, with the one awkward element in the
// middle, where a cut search looks first.
template <class T>
void no_cut_where_the_carried_value_counts() {
  const T inf = std::numeric_limits<T>::infinity(), nan = std::numeric_limits<T>::quiet_NaN();
  struct Case {
    const char* what;
    T k, s;  // mask and marker at the middle element
  };
  const Case cases[] = {{"+0 source under a -0 mask", -T(0), T(0)},
                        {"NaN source", T(5), nan},
                        {"NaN mask", nan, -inf},
                        {"-0 source under a +0 mask", T(0), -T(0)}};
  for (const Kernels<T>& kn : all_kernels<T>()) {
    SCOPED_TRACE(kn.prefix);
    for (const Case& c : cases)
      for (const int w : {64, 65, 97})
        for (int kind = 0; kind < 2; ++kind)
          for (int conn = 0; conn < 2; ++conn) {
            SCOPED_TRACE(testing::Message() << c.what << " w " << w << " kind " << kind << " inf " << conn);
            Image<T> mask(w, 2, 1, 3), marker(w, 2, 1, 5);
            for (int y = 0; y < 2; ++y)
              for (int x = 0; x < w; ++x) {
                mask.set(x, y, T(5));
                marker.set(x, y, -inf);
              }
            marker.set(0, 1, T(5));
            mask.set(w / 2, 1, c.k);
            marker.set(w / 2, 1, c.s);
            Model<T> md = model_of(mask, marker, kn);
            std::vector<Vxa8u> flags(2, Vxa8u(1));
            md.f = flags;
            std::vector<T> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
            int got = 0, want = 0;
            if (kind == 0) {
              kn.fwd[conn](mask.row(1), mask.step, marker.row(1), marker.step, w, 1, 2, 0, a.data());
              md.prop(1, conn, 1, 2, 0);
            } else {
              got = kn.fwdCheck[conn](mask.row(1), mask.step, marker.row(1), marker.step, w, 1, 2, 1,
                                      flags.data(), a.data(), b.data());
              want = md.check(1, conn, 1, 2, 1);
            }
            EXPECT_EQ(marker.region(), model_bytes(md));
            EXPECT_EQ(got, want);
            EXPECT_EQ(flags, md.f);
          }
  }
}

TEST(ReconFloatModel, NoCutWhereTheCarriedValueCounts32f) { no_cut_where_the_carried_value_counts<Vxa32f>(); }
TEST(ReconFloatModel, NoCutWhereTheCarriedValueCounts64f) { no_cut_where_the_carried_value_counts<Vxa64f>(); }

// Whole calls: the serial scheme on one thread, the two-thread scheme on two.
template <class T>
void public_against_model() {
  LevelRestore restore;
  ScopedTeamGrant two(2);
  std::mt19937 g(77);
  const std::pair<int, int> sizes[] = {{1, 1},   {5, 1},  {1, 9},   {3, 4},   {10, 30},
                                       {11, 11}, {12, 13}, {49, 12}, {64, 23}, {130, 40}};
  for (const Kernels<T>& kn : all_kernels<T>()) {
    SCOPED_TRACE(kn.prefix);
    for (int c = 0; c < 60; ++c) {
      auto [w, h] = sizes[size_t(c) % std::size(sizes)];
      Image<T> mask(w, h, int(g() % 3), int(g() % 9)), marker(w, h, int(g() % 3), int(g() % 9));
      fill(g, mask, marker);
      const int norm = int(g() % 2);
      const bool inf = norm == VXAI_NORM_INF;
      int size = 0;
      ASSERT_EQ(vxatest::recon::Api<T>::query({w, h}, &size), vxaStsNoErr);
      std::vector<Vxa8u> buf(size_t(size) + 40);
      for (int threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "case " << c << " " << w << "x" << h << " norm " << norm
                                        << " threads " << threads);
        vxaSetNumThreads(threads);
        Image<T> out = marker;
        ASSERT_EQ(kn.pub(mask.row(0), int(mask.step * sizeof(T)), out.row(0), int(out.step * sizeof(T)),
                         {w, h}, buf.data() + g() % 33, norm),
                  vxaStsNoErr);
        Model<T> md = model_of(mask, marker, kn);
        if (threads == 2 && w >= 11 && h >= 11)
          md.two_threads(inf);
        else
          md.serial(inf);
        ASSERT_EQ(out.region(), model_bytes(md));
      }
    }
  }
  vxaSetNumThreads(1);
}

TEST(ReconFloatModel, PublicBitForBit32f) { public_against_model<Vxa32f>(); }
TEST(ReconFloatModel, PublicBitForBit64f) { public_against_model<Vxa64f>(); }

// With the caller's denormals-are-zero mode, denormals compare as zeros: every
// level gives the same marker, flags and count, and the caller's mode is
// still set afterwards.
template <class T>
void levels_agree_with_daz() {
  std::mt19937 g(31);
  const auto ks = all_kernels<T>();
  const unsigned saved = _mm_getcsr();
  for (int c = 0; c < 200; ++c) {
    const int w = kWidths[g() % std::size(kWidths)], h = 3 + int(g() % 4);
    Image<T> mask(w, h, 1, 0), marker(w, h, 0, 0);
    fill(g, mask, marker);
    const int inf = int(g() % 2), param = int(g() % 5) - 2;
    std::vector<uint8_t> first;
    for (const Kernels<T>& kn : ks) {
      SCOPED_TRACE(testing::Message() << kn.prefix << " case " << c);
      Image<T> m = marker;
      std::vector<Vxa8u> flags(size_t(h), 1);
      std::vector<T> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
      _mm_setcsr(saved | 0x8040u);
      kn.fwd[inf](mask.row(0), mask.step, m.row(0), m.step, w, 0, h, 1, a.data());
      const int n = kn.bwdCheck[inf](mask.row(h - 1), mask.step, m.row(h - 1), m.step, w, h - 1, -1,
                                     param & ~1, flags.data(), a.data(), b.data());
      const unsigned after = _mm_getcsr();
      _mm_setcsr(saved);
      EXPECT_EQ(after & 0x8040u, 0x8040u);
      std::vector<uint8_t> got = m.region();
      got.insert(got.end(), flags.begin(), flags.end());
      got.push_back(uint8_t(n));
      if (first.empty())
        first = got;
      else
        ASSERT_EQ(got, first);
    }
  }
}

TEST(ReconFloatModel, DenormalsAsZeroSameAtEveryLevel) {
  levels_agree_with_daz<Vxa32f>();
  levels_agree_with_daz<Vxa64f>();
}

}  // namespace
