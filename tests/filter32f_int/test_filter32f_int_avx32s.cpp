// AVX three- and four-channel drivers of 32s images (sums in double):
// every kernel width 1 to 20 and every position form (widths 1 to 17 and
// beyond), against the forms written out in the reference; the groupings
// shown by exact data; the rounding and saturation of the finished rows;
// the level members that reach the drivers, at any address.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "support/filter32f_int_avx1_ref.h"
#include "support/filter32f_int_avx32s_ref.h"
#include "support/filter32f_int_ref.h"
#include "support/guarded.h"
#include "vxakit/filter32f_int.h"

using vxatest::f32i::PageGuarded;
using vxatest::f32i_avx1::finish64;
namespace ref = vxatest::f32i_avx32s;

namespace {

using Drv = void (*)(const Vxa32s*, int, VxaiSize, const Vxa32f*, int, VxaiSize, Vxa32s*, int,
                     Vxa64f*);

bool have_qe() { return vxatest::f32i::level_supported(4); }

int32_t any_value(std::mt19937& g, bool small) {
  if (small) return int32_t(int(g() % 2001) - 1000);
  return int32_t(g());
}

float any_coef(std::mt19937& g) {
  switch (g() % 8) {
    case 0: return 0.0f;
    case 1: return float(int(g() % 9) - 4) * 0.125f;
    default: return std::uniform_real_distribution<float>(-1.5f, 1.5f)(g);
  }
}

// Value v of row y, at any address.
int32_t value_at(const vxatest::GuardedImage<Vxa32s>& d, int y, int v) {
  int32_t r;
  std::memcpy(&r, reinterpret_cast<const uint8_t*>(d.row(y)) + int64_t(v) * 4, 4);
  return r;
}

// One driver call on a source ending (or beginning) at an inaccessible page,
// with a row of exactly C * w doubles before another; every value and the
// kept sums of the last row are compared with the reference.
template <int C>
void check_driver(Drv drv, int w, int h, int kw, int kh, int kernelStep, std::mt19937& g,
                  int srcPad, int dstExtra, int dstOff, bool atEnd, bool small) {
  SCOPED_TRACE(testing::Message() << "C" << C << " w " << w << " h " << h << " kernel " << kw
                                  << "x" << kh << " kernelStep " << kernelStep << " pad "
                                  << srcPad << (atEnd ? "" : " page before"));
  const int cols = C * (w + kw - 1);
  // A byte step that is not a multiple of 4 acts as the next smaller one.
  const int srcStep = cols * 4 + srcPad;
  const int64_t sRow = srcStep / 4 * 4;
  const int rows = h + kh - 1;
  const size_t bytes = size_t(rows - 1) * sRow + size_t(cols) * 4;
  PageGuarded sp(bytes, atEnd);
  ASSERT_NE(sp.p(), nullptr);
  for (size_t i = 0; i + 4 <= bytes; i += 4) {
    const int32_t v = any_value(g, small);
    std::memcpy(sp.p() + i, &v, 4);
  }
  std::vector<float> kern(size_t(kernelStep) * (kh - 1) + kw + 3);
  for (float& k : kern) k = any_coef(g);
  const float* kLast = kern.data() + (kern.size() - 1);
  PageGuarded buf(size_t(C * w) * sizeof(double), true);
  ASSERT_NE(buf.p(), nullptr);
  // Whatever the row held before must not matter.
  std::memset(buf.p(), 0xff, size_t(C * w) * sizeof(double));
  vxatest::GuardedImage<Vxa32s> dst(C * w, h, dstExtra, dstOff);
  const std::vector<uint8_t> srcBefore(sp.p(), sp.p() + bytes);
  drv(reinterpret_cast<const Vxa32s*>(sp.p()), srcStep, {w, h}, kLast, kernelStep, {kw, kh},
      dst.data(), dst.step(), reinterpret_cast<Vxa64f*>(buf.p()));
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(std::equal(srcBefore.begin(), srcBefore.end(), sp.p()));
  int bad = 0;
  for (int y = 0; y < h && bad < 4; ++y) {
    auto src = [&](int r, int64_t i) {
      int32_t v;
      std::memcpy(&v, sp.p() + int64_t(y + r) * sRow + i * 4, 4);
      return v;
    };
    auto coef = [&](int r, int c) { return kLast[-(int64_t(r) * kernelStep + c)]; };
    const std::vector<double> sums = ref::row_sums<C>(w, kw, kh, src, coef);
    if (y == h - 1)
      for (int v = 0; v < C * w && bad < 4; ++v) {
        double kept;
        std::memcpy(&kept, buf.p() + size_t(v) * sizeof(double), sizeof kept);
        if (std::memcmp(&kept, &sums[size_t(v)], sizeof kept) != 0) {
          ADD_FAILURE() << "sum of value " << v << ": kept " << kept << ", want " << sums[size_t(v)];
          ++bad;
        }
      }
    for (int v = 0; v < C * w && bad < 4; ++v) {
      const int32_t got = value_at(dst, y, v);
      const int64_t want = finish64(sums[size_t(v)]);
      if (got != want) {
        ADD_FAILURE() << "value " << v << " of row " << y << ": got " << got << ", want " << want;
        ++bad;
      }
    }
  }
}

struct Set {
  int c;
  Drv drv;
};

const Set kSets[] = {{3, &qe_ownFilter32f_32s_C3R_avxk}, {4, &qe_ownFilter32f_32s_C4R_avxk}};

void check_any(const Set& s, int w, int h, int kw, int kh, int kernelStep, std::mt19937& g,
               int srcPad, int dstExtra, int dstOff, bool atEnd, bool small) {
  if (s.c == 3) check_driver<3>(s.drv, w, h, kw, kh, kernelStep, g, srcPad, dstExtra, dstOff, atEnd, small);
  else check_driver<4>(s.drv, w, h, kw, kh, kernelStep, g, srcPad, dstExtra, dstOff, atEnd, small);
}

TEST(Filter32fIntAvx32s, EveryTapCountAndPositionForm) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  std::mt19937 g(7);
  for (const Set& s : kSets)
    for (int kw = 1; kw <= 20; ++kw)
      for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 34}) {
        const int kh = 1 + int(g() % 3), h = 1 + int(g() % 3);
        const int kernelStep = kw + int(g() % 3);
        check_any(s, w, h, kw, kh, kernelStep, g, int(g() % 4), int(g() % 3) * 4, int(g() % 4),
                  (w + kw) % 2 == 0, (kw + w) % 3 == 0);
        if (testing::Test::HasFailure()) return;
      }
}

// A band of no rows touches nothing (wide kernels) or makes the entry
// return at once (narrow ones).
TEST(Filter32fIntAvx32s, EmptyBandTouchesNothing) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  for (const Set& s : kSets)
    for (int kw : {3, 8, 11}) {
      int32_t src[64] = {};
      double buf[8];
      std::memset(buf, 0x5a, sizeof buf);
      vxatest::GuardedImage<Vxa32s> dst(s.c * 2, 1, 0, 0);
      const auto before = dst.snapshot();
      const float k[16] = {};
      s.drv(src, 4 * 32, {2, 0}, k + kw - 1, kw, {kw, 1}, dst.data(), dst.step(), buf);
      EXPECT_TRUE(dst.unchanged_since(before));
      for (double b : buf) {
        uint64_t bits;
        std::memcpy(&bits, &b, 8);
        EXPECT_EQ(bits, 0x5a5a5a5a5a5a5a5aull);
      }
    }
}

// Exact data where the association decides the integer: every source value
// v, coefficients c (row-major window order: window row r, column t is
// c[r][t]); the expected destination values.
struct Grouping {
  const char* what;
  int ch, w, kw, kh;
  std::vector<double> src;  // one value per window row
  std::vector<std::vector<float>> coef;
  std::vector<int32_t> want;
};

TEST(Filter32fIntAvx32s, GroupingDecidesResults) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  const float p23 = 8388608.0f, m30 = 1.0f / 1073741824.0f;
  std::vector<float> k16(16, 0.0f), k8(8, 0.0f);
  std::vector<float> last = k16, odd = k8;
  last[0] = m30, last[8] = p23, last[12] = -p23;
  odd[0] = p23, odd[1] = odd[2] = m30, odd[4] = -p23;
  std::vector<int32_t> lastWant(30, 0), oddWant(27, 2);
  lastWant[28] = lastWant[29] = 1;
  oddWant[24] = oddWant[25] = oddWant[26] = 0;
  const Grouping cases[] = {
      // Tap kernel of two taps at width 2: values 4 and 5 form the row sum first.
      {"pair values", 3, 2, 2, 2, {1.0, 1073741824.0}, {{1.0f, 0.0f}, {p23, -p23}}, {0, 0, 0, 0, 1, 1}},
      {"pair values, four channels", 4, 2, 2, 2, {1.0, 1073741824.0}, {{1.0f, 0.0f}, {p23, -p23}},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"running sum last", 3, 10, 16, 1, {1073741824.0}, {last}, lastWant},
      {"odd last pixel", 3, 9, 8, 1, {1073741824.0}, {odd}, oddWant},
  };
  for (const Grouping& c : cases) {
    SCOPED_TRACE(c.what);
    const int cols = c.ch * (c.w + c.kw - 1);
    std::vector<int32_t> src(size_t(cols) * c.kh);
    for (int r = 0; r < c.kh; ++r)
      for (int i = 0; i < cols; ++i) src[size_t(r) * cols + i] = int32_t(c.src[size_t(r)]);
    // The driver pairs window row r, column t with kLast[-(r * kw + t)].
    std::vector<float> kern(size_t(c.kw) * c.kh);
    for (int r = 0; r < c.kh; ++r)
      for (int t = 0; t < c.kw; ++t) kern[kern.size() - 1 - (size_t(r) * c.kw + t)] = c.coef[size_t(r)][size_t(t)];
    std::vector<double> buf(size_t(c.ch) * c.w);
    std::vector<int32_t> dst(size_t(c.ch) * c.w, 7);
    const Drv drv = c.ch == 3 ? &qe_ownFilter32f_32s_C3R_avxk : &qe_ownFilter32f_32s_C4R_avxk;
    drv(src.data(), cols * 4, {c.w, 1}, kern.data() + kern.size() - 1, c.kw, {c.kw, c.kh}, dst.data(),
        int(dst.size()) * 4, buf.data());
    EXPECT_EQ(dst, c.want);
  }
}

// The finished rows round halves away from zero and saturate.
TEST(Filter32fIntAvx32s, HalvesAndLimits) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  struct Case {
    int32_t v;
    float k;
    int32_t want;
  } cases[] = {{5, 0.5f, 3},
               {-5, 0.5f, -3},
               {3, 0.5f, 2},
               {-3, 0.5f, -2},
               {2147483647, 1.5f, 2147483647},
               {-2147483647 - 1, 1.5f, -2147483647 - 1},
               {2147483647, 1.0f, 2147483647},
               {-2147483647 - 1, 1.0f, -2147483647 - 1}};
  for (const Set& s : kSets)
    for (int kw : {1, 9})
      for (const Case& c : cases) {
        const int w = 5, cols = s.c * (w + kw - 1);
        std::vector<int32_t> src(size_t(cols), c.v);
        std::vector<float> kern(size_t(kw), 0.0f);
        kern.back() = c.k;  // window column 0
        std::vector<double> buf(size_t(s.c) * w);
        std::vector<int32_t> dst(size_t(s.c) * w);
        s.drv(src.data(), cols * 4, {w, 1}, kern.data() + kw - 1, kw, {kw, 1}, dst.data(),
              int(dst.size()) * 4, buf.data());
        for (int32_t d : dst) EXPECT_EQ(d, c.want) << c.v << " x " << c.k << " kw " << kw;
      }
}

// The level members reach the drivers (three channels from width 8, four
// at every width): compared with the reference through the public
// arguments, the rows at any byte address, anchors inside and outside.
TEST(Filter32fIntAvx32s, LevelMembersReachTheDrivers) {
  if (!have_qe()) GTEST_SKIP() << "no AVX";
  using Fn = VxaStatus (*)(const Vxa32s*, int, Vxa32s*, int, VxaiSize, const Vxa32f*, VxaiSize,
                           VxaiPoint);
  struct Member {
    int c;
    Fn fn;
  } members[] = {{3, &qe_vxaiFilter32f_32s_C3R}, {4, &qe_vxaiFilter32f_32s_C4R}};
  std::mt19937 g(11);
  for (const Member& m : members)
    for (int w : {1, 5, 8, 9, 10, 11, 16, 23})
      for (int kw : {1, 4, 8, 13}) {
        const int kh = 1 + int(g() % 3), h = 1 + int(g() % 4);
        const int ax = int(g() % (kw + 2)) - 1, ay = int(g() % (kh + 1));
        const int srcOff = int(g() % 4), dstOff = int(g() % 4);
        SCOPED_TRACE(testing::Message() << "C" << m.c << " w " << w << " kernel " << kw << "x" << kh
                                        << " anchor " << ax << "," << ay << " offsets " << srcOff
                                        << "," << dstOff);
        vxatest::f32i::Bordered<Vxa32s> src(w, h, m.c, kw, kh, ax, ay, 4, srcOff);
        src.fill([&] { return any_value(g, false); });
        std::vector<float> kern(size_t(kw) * kh);
        for (float& k : kern) k = any_coef(g);
        vxatest::GuardedImage<Vxa32s> dst(m.c * w, h, 8, dstOff);
        ASSERT_EQ(m.fn(src.origin(), src.step(), dst.data(), dst.step(), {w, h}, kern.data(),
                       {kw, kh}, {ax, ay}),
                  vxaStsNoErr);
        EXPECT_TRUE(dst.guards_intact());
        if (m.c == 3 && w < 8) continue;  // the direct path, tested with the front end
        for (int y = 0; y < h; ++y) {
          // Window row r, value i: channel i % C of pixel (i / C + ax - kw + 1, y + r + ay - kh + 1).
          auto sv = [&](int r, int64_t i) {
            return src.get(int(i / m.c) + ax - kw + 1, y + r + ay - kh + 1, int(i % m.c));
          };
          auto kc = [&](int r, int t) { return kern[size_t(kw) * kh - 1 - (size_t(r) * kw + t)]; };
          const std::vector<double> sums =
              m.c == 3 ? ref::row_sums<3>(w, kw, kh, sv, kc) : ref::row_sums<4>(w, kw, kh, sv, kc);
          for (int v = 0; v < m.c * w; ++v)
            ASSERT_EQ(value_at(dst, y, v), finish64(sums[size_t(v)])) << "value " << v << " row " << y;
        }
      }
}

}  // namespace
