// Double 2D convolution: the public function at every level and each level
// member, against a reference written from the convolution formula; exact on
// dyadic data (every summation order agrees), within the rounding bound on
// real data; the fixed summation orders the levels document; argument checks
// and their order; thread-count invariance; the buffered block routine.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <sys/mman.h>

#include "support/filter64f_ref.h"
#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/core.h"
#include "vxakit/filter64f.h"

namespace {

using vxatest::GuardedImage;
using vxatest::f64::Source;

using ConvFn = VxaStatus (*)(const Vxa64f*, int, Vxa64f*, int, VxaiSize, const Vxa64f*, VxaiSize,
                             VxaiPoint, Vxa8u*);

struct Member {
  const char* name;
  ConvFn fn;
  bool usesBuffer;
};
const std::array<Member, 4> kMembers = {{{"qa", &qa_vxaiFilter_64f_C1R, false},
                                         {"qb", &qb_vxaiFilter_64f_C1R, true},
                                         {"qd", &qd_vxaiFilter_64f_C1R, true},
                                         {"qe", &qe_vxaiFilter_64f_C1R, false}}};

// The function under test: the public stub at every supported level, then
// every member directly. Members whose instructions this processor lacks are
// skipped.
template <class Body>
void for_each_callee(Body&& body) {
  vxatest::for_each_level([&](const vxatest::Level& l) { body(&vxaiFilter_64f_C1R, l.prefix); });
  for (const vxatest::Level& l : vxatest::supported_levels())
    for (const Member& m : kMembers)
      if (std::string(m.name) == l.prefix) {
        SCOPED_TRACE(testing::Message() << "member " << m.name);
        body(m.fn, m.name);
      }
}

// A work buffer of the queried size for the current library thread count
// (the SSE4.1 formula, which every buffered level shares), with guard bytes
// after it.
struct WorkBuffer {
  std::vector<uint8_t> bytes;
  int size = 0;
  explicit WorkBuffer(VxaiSize ks, int width = 1) {
    EXPECT_EQ(qd_vxaiFilterGetBufSize_64f_C1R(ks, width, &size), vxaStsNoErr);
    bytes.assign(size_t(size) + 64, vxatest::kGuardByte);
  }
  Vxa8u* data() { return bytes.data(); }
  bool guards_intact() const {
    for (size_t i = size_t(size); i < bytes.size(); ++i)
      if (bytes[i] != vxatest::kGuardByte) return false;
    return true;
  }
};

struct Case {
  int w, h, kw, kh;
  VxaiPoint anchor;
  int srcExtra, srcOff, dstExtra, dstOff;
};

// Kernel widths cover every cut of the column-block method (1-6 alone; 4n;
// 4n + 1, 2, 3 with their tails) and both sides of the buffered method's
// limits (3 columns, 16 pixels); geometry covers aligned, 8-mod-16 and odd
// byte addresses and steps.
const Case kCases[] = {
    {1, 1, 1, 1, {0, 0}, 0, 0, 0, 0},     {7, 3, 1, 5, {0, 2}, 8, 8, 0, 8},
    {33, 4, 2, 1, {0, 0}, 0, 0, 0, 0},    {31, 5, 2, 3, {1, 0}, 3, 5, 1, 3},
    {15, 6, 3, 3, {1, 1}, 0, 0, 0, 0},    {16, 6, 3, 3, {1, 1}, 0, 0, 0, 0},
    {17, 5, 3, 3, {1, 1}, 0, 8, 8, 8},    {37, 4, 3, 3, {0, 2}, 5, 3, 3, 1},
    {40, 3, 3, 3, {2, 0}, 0, 1, 0, 7},    {16, 3, 3, 1, {1, 0}, 0, 0, 0, 8},
    {21, 4, 4, 2, {3, 1}, 0, 0, 0, 0},    {29, 4, 4, 4, {1, 2}, 0, 8, 0, 8},
    {20, 3, 4, 3, {2, 1}, 1, 3, 0, 5},    {257, 2, 5, 5, {2, 2}, 0, 0, 0, 0},
    {33, 5, 5, 5, {2, 2}, 3, 1, 5, 3},    {18, 3, 6, 2, {5, 0}, 0, 0, 0, 8},
    {19, 3, 7, 3, {3, 1}, 0, 8, 0, 0},    {23, 3, 8, 2, {0, 1}, 2, 2, 0, 0},
    {26, 4, 9, 9, {4, 4}, 0, 0, 0, 0},    {24, 2, 9, 1, {8, 0}, 0, 0, 3, 1},
    {27, 3, 10, 3, {2, 1}, 0, 8, 0, 8},   {30, 2, 11, 2, {5, 1}, 7, 1, 0, 0},
    {32, 2, 12, 2, {6, 0}, 0, 0, 0, 0},   {35, 2, 13, 3, {6, 1}, 0, 0, 8, 8},
    {36, 2, 14, 2, {7, 1}, 1, 1, 1, 1},   {12, 3, 17, 2, {8, 1}, 0, 0, 0, 0},
    {2, 9, 3, 7, {1, 3}, 0, 0, 0, 0},     {16, 2, 4, 3, {-2, 5}, 0, 0, 0, 0},
};

enum class Data { Dyadic, Real };

void run_case(const Case& c, Data data, ConvFn fn, const char* who) {
  SCOPED_TRACE(testing::Message() << who << " " << c.w << "x" << c.h << " kernel " << c.kw << "x"
                                  << c.kh << " anchor " << c.anchor.x << "," << c.anchor.y
                                  << " offsets " << c.srcOff << "/" << c.dstOff);
  std::mt19937 g(uint32_t(c.w * 131 + c.kw * 17 + c.kh));
  Source src(c.w, c.h, c.kw, c.kh, c.anchor, c.srcExtra, c.srcOff);
  std::vector<double> k(size_t(c.kw) * c.kh);
  if (data == Data::Dyadic) {
    src.fill([&] { return vxatest::f64::dyadic_pixel(g); });
    for (auto& v : k) v = vxatest::f64::dyadic_coef(g);
  } else {
    src.fill([&] { return vxatest::f64::real_value(g); });
    for (auto& v : k) v = vxatest::f64::real_value(g);
  }
  GuardedImage<Vxa64f> dst(c.w, c.h, c.dstExtra, c.dstOff);
  WorkBuffer buf({c.kw, c.kh}, c.w);
  // The kernel too at the source's byte offset (any address is allowed).
  std::vector<uint8_t> kernelBytes(k.size() * 8 + 16);
  uint8_t* kernelAt = kernelBytes.data() + (8 - reinterpret_cast<uintptr_t>(kernelBytes.data()) % 8) + c.srcOff % 8;
  std::memcpy(kernelAt, k.data(), k.size() * 8);
  ASSERT_EQ(fn(src.region(), src.step(), dst.data(), dst.step(), {c.w, c.h},
               reinterpret_cast<const Vxa64f*>(kernelAt), {c.kw, c.kh}, c.anchor, buf.data()),
            vxaStsNoErr);
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(buf.guards_intact());
  const long double eps = std::numeric_limits<double>::epsilon();
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) {
      const auto ref = vxatest::f64::reference(src, k, c.kw, c.kh, c.anchor, x, y);
      const double got = vxatest::f64::get(reinterpret_cast<const uint8_t*>(dst.row(y) + x));
      if (data == Data::Dyadic) {
        ASSERT_EQ(got, double(ref.sum)) << "pixel " << x << "," << y;
      } else {
        const long double bound = (c.kw * c.kh + 2) * eps * ref.absSum + 1e-300L;
        ASSERT_LE(std::fabs((long double)got - ref.sum), bound) << "pixel " << x << "," << y;
      }
    }
}

TEST(Filter64fConv, DyadicDataExactAtEveryLevel) {
  for_each_callee([](ConvFn fn, const char* who) {
    for (const Case& c : kCases) run_case(c, Data::Dyadic, fn, who);
  });
}

TEST(Filter64fConv, RealDataWithinRoundingBound) {
  for_each_callee([](ConvFn fn, const char* who) {
    for (const Case& c : kCases) run_case(c, Data::Real, fn, who);
  });
}

// Runs fn on src with kernel k, returning the destination.
std::vector<double> convolve(ConvFn fn, const Source& src, int w, int h, const std::vector<double>& k,
                             VxaiSize ks, VxaiPoint a, int dstOff = 0) {
  GuardedImage<Vxa64f> dst(w, h, 0, dstOff);
  WorkBuffer buf(ks, w);
  EXPECT_EQ(fn(src.region(), src.step(), dst.data(), dst.step(), {w, h}, k.data(), ks, a, buf.data()),
            vxaStsNoErr);
  EXPECT_TRUE(dst.guards_intact());
  EXPECT_TRUE(buf.guards_intact());
  std::vector<double> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(vxatest::f64::get(reinterpret_cast<const uint8_t*>(dst.row(y) + x)));
  return out;
}

// The documented examples of the window: a 1x1 kernel scales; a 2x1 kernel
// {a, b} with anchor (0, 0) gives a*S(x) + b*S(x - 1), with anchor (1, 0)
// a*S(x + 1) + b*S(x).
TEST(Filter64fConv, SmallKernelsAndAnchors) {
  for_each_callee([](ConvFn fn, const char*) {
    const int w = 20, h = 3;
    std::mt19937 g(3);
    {
      Source src(w, h, 1, 1, {0, 0});
      src.fill([&] { return vxatest::f64::real_value(g); });
      const auto out = convolve(fn, src, w, h, {0.3}, {1, 1}, {0, 0});
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ASSERT_EQ(out[size_t(y) * w + x], 0.3 * src.s(x, y));
    }
    for (int ax = 0; ax < 2; ++ax) {
      Source src(w, h, 2, 1, {ax, 0});
      src.fill([&] { return vxatest::f64::real_value(g); });
      const double a = 0.7, b = -1.3;
      const auto out = convolve(fn, src, w, h, {a, b}, {2, 1}, {ax, 0});
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          ASSERT_EQ(out[size_t(y) * w + x], a * src.s(x + ax, y) + b * src.s(x + ax - 1, y)) << x;
    }
  });
}

// One kernel column: every level sums the products one at a time from the
// top window row down, so the result is that sequence exactly.
TEST(Filter64fConv, SingleColumnSumsFromTheTop) {
  for_each_callee([](ConvFn fn, const char*) {
    const int w = 37, h = 4, kh = 7;
    std::mt19937 g(5);
    Source src(w, h, 1, kh, {0, 3});
    src.fill([&] { return vxatest::f64::real_value(g); });
    std::vector<double> k(kh);
    for (auto& v : k) v = vxatest::f64::real_value(g);
    const auto out = convolve(fn, src, w, h, k, {1, kh}, {0, 3});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Window row r is S(x, y + 3 - (kh - 1) + r), weighed by K[kh - 1 - r].
        double want = k[kh - 1] * src.s(x, y + 3 - (kh - 1));
        for (int r = 1; r < kh; ++r) want = want + k[kh - 1 - r] * src.s(x, y + 3 - (kh - 1) + r);
        ASSERT_EQ(out[size_t(y) * w + x], want) << x << "," << y;
      }
  });
}

// The buffered method's documented arithmetic. A row is cut into blocks of
// four pixels while more than four remain (first one pixel alone when the row
// starts 8 bytes past a 16-byte boundary; a 3 x 3 row at an address that is
// not a multiple of 8: whole blocks, then the rest alone). A block pixel is
// the sum of its even-position and odd-position partial sums, each over the
// rows from the top and the positions from the left; a lone pixel one
// running sum, 3 x 3 ones per row (w0*k0 + w2*k2, w1*k1), rows added
// top-down, then the lanes.
double buffered_pixel(const Source& src, const std::vector<double>& k, int kw, int kh, VxaiPoint a,
                      int x, int y, bool inBlock) {
  const auto w = [&](int r, int c) { return src.s(int64_t(x) + a.x + 1 - kw + c, int64_t(y) + a.y + 1 - kh + r); };
  const auto coef = [&](int r, int c) { return k[size_t(kh - 1 - r) * kw + (kw - 1 - c)]; };
  if (inBlock) {
    double even = 0.0, odd = 0.0;
    for (int r = 0; r < kh; ++r)
      for (int c = 0; c < kw; ++c) (c % 2 ? odd : even) = (c % 2 ? odd : even) + w(r, c) * coef(r, c);
    return even + odd;
  }
  if (kw == 3 && kh == 3) {
    double lo[3], hi[3];
    for (int r = 0; r < 3; ++r) lo[r] = w(r, 0) * coef(r, 0) + w(r, 2) * coef(r, 2), hi[r] = w(r, 1) * coef(r, 1);
    return ((lo[0] + lo[1]) + lo[2]) + ((hi[0] + hi[1]) + hi[2]);
  }
  double sum = 0.0;
  for (int r = 0; r < kh; ++r)
    for (int c = 0; c < kw; ++c) sum = sum + w(r, c) * coef(r, c);
  return sum;
}

TEST(Filter64fConv, BufferedMethodSummationOrder) {
  const VxaiSize kernels[] = {{3, 1}, {3, 3}, {4, 2}, {5, 5}, {6, 3}, {7, 2}, {9, 2}, {12, 2}};
  for (ConvFn fn : {&qb_vxaiFilter_64f_C1R, &qd_vxaiFilter_64f_C1R})
    for (const VxaiSize ks : kernels)
      for (int dstOff : {0, 8, 3})
        for (int w : {16, 17, 23, 28}) {
          SCOPED_TRACE(testing::Message() << ks.width << "x" << ks.height << " width " << w << " dst offset " << dstOff);
          const int h = 2;
          const VxaiPoint a{ks.width / 2, ks.height / 2};
          std::mt19937 g(uint32_t(w * 3 + ks.width));
          Source src(w, h, ks.width, ks.height, a);
          src.fill([&] { return vxatest::f64::real_value(g); });
          std::vector<double> k(size_t(ks.width) * ks.height);
          for (auto& v : k) v = vxatest::f64::real_value(g);
          GuardedImage<Vxa64f> dst(w, h, 0, dstOff);
          WorkBuffer buf(ks, w);
          ASSERT_EQ(fn(src.region(), src.step(), dst.data(), dst.step(), {w, h}, k.data(), ks, a, buf.data()),
                    vxaStsNoErr);
          for (int y = 0; y < h; ++y) {
            const uintptr_t da = reinterpret_cast<uintptr_t>(dst.row(y));
            int first = 0, blockEnd;
            if (da % 8 != 0 && ks.width == 3 && ks.height == 3) blockEnd = w / 4 * 4;
            else {
              first = da % 16 == 8 ? 1 : 0;
              blockEnd = first + (w - first - 1) / 4 * 4;
            }
            for (int x = 0; x < w; ++x)
              ASSERT_EQ(vxatest::f64::get(reinterpret_cast<const uint8_t*>(dst.row(y) + x)),
                        buffered_pixel(src, k, ks.width, ks.height, a, x, y, x >= first && x < blockEnd))
                  << "pixel " << x << "," << y;
          }
        }
}

// The AVX level adds the products of kernels of one or two columns one at a
// time, window rows from the top, each from the left.
TEST(Filter64fConv, ColumnBlockTwoColumnsSumSingly) {
  const int w = 37, h = 3, kh = 5;
  const VxaiPoint a{1, 2};
  std::mt19937 g(9);
  Source src(w, h, 2, kh, a);
  src.fill([&] { return vxatest::f64::real_value(g); });
  std::vector<double> k(2 * kh);
  for (auto& v : k) v = vxatest::f64::real_value(g);
  const auto out = convolve(&qe_vxaiFilter_64f_C1R, src, w, h, k, {2, kh}, a);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double want = 0.0;
      for (int r = 0; r < kh; ++r)
        for (int c = 0; c < 2; ++c) {
          const double p = k[size_t(kh - 1 - r) * 2 + (1 - c)] * src.s(x + a.x - 1 + c, y + a.y + 1 - kh + r);
          want = r == 0 && c == 0 ? p : want + p;
        }
      ASSERT_EQ(out[size_t(y) * w + x], want) << x << "," << y;
    }
}

// The SSSE3 and SSE4.1 members run the same routine: identical bits.
TEST(Filter64fConv, BufferedLevelsAgreeBitForBit) {
  for (const Case& c : kCases) {
    std::mt19937 g(uint32_t(c.w + c.kw));
    Source src(c.w, c.h, c.kw, c.kh, c.anchor, c.srcExtra, c.srcOff);
    src.fill([&] { return vxatest::f64::real_value(g); });
    std::vector<double> k(size_t(c.kw) * c.kh);
    for (auto& v : k) v = vxatest::f64::real_value(g);
    const auto b = convolve(&qb_vxaiFilter_64f_C1R, src, c.w, c.h, k, {c.kw, c.kh}, c.anchor, c.dstOff);
    const auto d = convolve(&qd_vxaiFilter_64f_C1R, src, c.w, c.h, k, {c.kw, c.kh}, c.anchor, c.dstOff);
    ASSERT_EQ(0, std::memcmp(b.data(), d.data(), b.size() * 8)) << c.w << " " << c.kw << "x" << c.kh;
  }
}

// A pixel depends only on its own window: an infinity just beyond it (where
// the buffered method's padding coefficients fall) leaves the pixel finite.
TEST(Filter64fConv, InfinityNextToTheWindowStaysOut) {
  const double inf = std::numeric_limits<double>::infinity();
  for_each_callee([&](ConvFn fn, const char*) {
    for (int kw : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})
      for (int kh : {1, 3})
        for (int dstOff : {0, 8, 1}) {
          const int w = 26, h = 2;
          const VxaiPoint a{kw / 2, kh / 2};
          Source src(w, h, kw, kh, a);
          src.fill([] { return 1.0; });
          std::vector<double> k(size_t(kw) * kh, 0.5);
          for (int col : {0, 1, kw, kw + 1, src.cols() / 2, src.cols() - 1}) {
            if (col >= src.cols()) continue;
            SCOPED_TRACE(testing::Message() << "kernel " << kw << "x" << kh << " inf at column "
                                            << col << " dst offset " << dstOff);
            for (int r = 0; r < src.rows(); ++r)
              for (int c = 0; c < src.cols(); ++c) src.set_rect(c, r, c == col && r == 0 ? inf : 1.0);
            const auto out = convolve(fn, src, w, h, k, {kw, kh}, a, dstOff);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                // Pixel (x, y)'s window covers rectangle columns x .. x + kw - 1, rows y .. y + kh - 1.
                const bool inside = y == 0 && col >= x && col < x + kw;
                const double want = inside ? inf : 0.5 * kw * kh;
                ASSERT_EQ(out[size_t(y) * w + x], want) << "pixel " << x << "," << y;
              }
          }
        }
  });
}

// Statuses in the documented order, and nothing written on an error.
TEST(Filter64fConv, ArgumentChecksInOrder) {
  const int w = 8, h = 4;
  const VxaiSize ks{3, 2};
  Source src(w, h, 3, 2, {1, 1});
  src.fill([] { return 1.0; });
  const std::vector<double> k(6, 1.0);
  const int minSrc = (w + 3 - 1) * 8;
  Vxa8u buffer[1024];
  struct Row {
    const char* what;
    bool nullSrc, nullDst, nullKernel, nullBuffer;
    VxaiSize roi, kernel;
    int srcStep, dstStep;
    VxaStatus want;     // where the buffer is not used
    VxaStatus wantBuf;  // at the SSSE3 and SSE4.1 levels
  };
  const Row rows[] = {
      {"null source", true, false, false, false, {w, h}, ks, minSrc, w * 8, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {"null destination", false, true, false, false, {w, h}, ks, minSrc, w * 8, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {"null kernel", false, false, true, false, {w, h}, ks, minSrc, w * 8, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {"null before size", true, false, false, false, {0, h}, ks, 0, 0, vxaStsNullPtrErr, vxaStsNullPtrErr},
      {"zero width", false, false, false, false, {0, h}, ks, minSrc, w * 8, vxaStsSizeErr, vxaStsSizeErr},
      {"zero height", false, false, false, false, {w, 0}, ks, minSrc, w * 8, vxaStsSizeErr, vxaStsSizeErr},
      {"zero kernel width", false, false, false, false, {w, h}, {0, 2}, minSrc, w * 8, vxaStsSizeErr, vxaStsSizeErr},
      {"negative kernel height", false, false, false, false, {w, h}, {3, -1}, minSrc, w * 8, vxaStsSizeErr, vxaStsSizeErr},
      {"size before step", false, false, false, false, {w, -2}, ks, -8, -8, vxaStsSizeErr, vxaStsSizeErr},
      {"source step short", false, false, false, false, {w, h}, ks, minSrc - 8, w * 8, vxaStsStepErr, vxaStsStepErr},
      {"source step negative", false, false, false, false, {w, h}, ks, -minSrc, w * 8, vxaStsStepErr, vxaStsStepErr},
      {"huge region", false, false, false, false, {INT_MAX, h}, {INT_MAX, 1}, INT_MAX, INT_MAX, vxaStsStepErr, vxaStsStepErr},
      {"destination step short", false, false, false, false, {w, h}, ks, minSrc, w * 8 - 1, vxaStsStepErr, vxaStsStepErr},
      {"step before null buffer", false, false, false, true, {w, h}, ks, minSrc, w * 8 - 8, vxaStsStepErr, vxaStsStepErr},
      {"null buffer", false, false, false, true, {w, h}, ks, minSrc, w * 8, vxaStsNoErr, vxaStsNullPtrErr},
      {"shortest steps", false, false, false, false, {w, h}, ks, minSrc, w * 8, vxaStsNoErr, vxaStsNoErr},
  };
  for_each_callee([&](ConvFn fn, const char* who) {
    const bool usesBuffer = std::string(who) == "qb" || std::string(who) == "qc" || std::string(who) == "qd";
    for (const Row& r : rows) {
      SCOPED_TRACE(r.what);
      // The source rows as the step describes them are readable: use a step
      // the source has when the row asks for the shortest one.
      const int srcStep = r.srcStep == minSrc ? src.step() : r.srcStep;
      GuardedImage<Vxa64f> dst(w, h);
      const auto before = dst.snapshot();
      const VxaStatus st = fn(r.nullSrc ? nullptr : src.region(), srcStep, r.nullDst ? nullptr : dst.data(),
                              r.dstStep, r.roi, r.nullKernel ? nullptr : k.data(), r.kernel, {1, 1},
                              r.nullBuffer ? nullptr : buffer);
      const VxaStatus want = usesBuffer ? r.wantBuf : r.want;
      EXPECT_EQ(st, want);
      if (want != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before));
      else EXPECT_TRUE(dst.guards_intact());
    }
  });
}

// Rows split over any number of threads give the very same bits; the buffer
// the query sizes for a thread count is enough for that count.
TEST(Filter64fConv, ThreadCountInvariance) {
  int defaultThreads = 1;
  vxaGetNumThreads(&defaultThreads);
  struct Geo {
    int w, h, kw, kh;
  };
  const Geo geos[] = {{64, 63, 5, 5}, {64, 64, 3, 3}, {200, 131, 9, 9}, {97, 70, 2, 4}, {70, 66, 10, 3}};
  for_each_callee([&](ConvFn fn, const char*) {
    for (const Geo& geo : geos) {
      const VxaiPoint a{geo.kw / 2, geo.kh / 2};
      std::mt19937 g(uint32_t(geo.w));
      Source src(geo.w, geo.h, geo.kw, geo.kh, a);
      src.fill([&] { return vxatest::f64::real_value(g); });
      std::vector<double> k(size_t(geo.kw) * geo.kh);
      for (auto& v : k) v = vxatest::f64::real_value(g);
      std::vector<double> first;
      for (int n : {1, 2, 3, 4, defaultThreads}) {
        SCOPED_TRACE(testing::Message() << geo.w << "x" << geo.h << " threads " << n);
        ASSERT_EQ(vxaSetNumThreads(n), vxaStsNoErr);
        const auto out = convolve(fn, src, geo.w, geo.h, k, {geo.kw, geo.kh}, a);
        if (first.empty()) first = out;
        else ASSERT_EQ(0, std::memcmp(first.data(), out.data(), out.size() * 8));
      }
    }
  });
  vxaSetNumThreads(defaultThreads);
}

// The block routine called directly with the documented layout: two kernel
// copies in a 16-byte aligned area, the pair offsets it fills itself.
TEST(Filter64fConv, BlockRoutineDirect) {
  using BlockFn = void (*)(const Vxa64f*, int, Vxa64f*, int, int, int, const Vxa64f*, int, int, int*);
  for (BlockFn fn : {&qb_ownFilter_64f_C1R, &qd_ownFilter_64f_C1R}) {
    for (const Case& c : kCases) {
      if (c.kw < 3 || c.w < 16) continue;
      SCOPED_TRACE(testing::Message() << c.w << " " << c.kw << "x" << c.kh);
      std::mt19937 g(uint32_t(c.w * 7 + c.kh));
      Source src(c.w, c.h, c.kw, c.kh, c.anchor, c.srcExtra, c.srcOff);
      src.fill([&] { return vxatest::f64::dyadic_pixel(g); });
      std::vector<double> k(size_t(c.kw) * c.kh);
      for (auto& v : k) v = vxatest::f64::dyadic_coef(g);
      const int P = (c.kw + 2) & ~1, Q = P / 2;
      alignas(16) static double copies[2 * 32 * 32];
      std::fill(std::begin(copies), std::end(copies), 0.0);
      for (int r = 0; r < c.kh; ++r)
        for (int col = 0; col < c.kw; ++col) {
          const double v = k[size_t(c.kh - 1 - r) * c.kw + (c.kw - 1 - col)];
          copies[r * P + col] = v;
          copies[c.kh * P + r * P + col + 1] = v;
        }
      std::vector<int> offsets(size_t(c.kh) * Q + 1, -7);
      GuardedImage<Vxa64f> dst(c.w, c.h, c.dstExtra, c.dstOff);
      const uint8_t* win = src.at(0, 0);
      fn(reinterpret_cast<const Vxa64f*>(win), src.step(), dst.data(), dst.step(), c.w, c.h, copies, c.kw,
         c.kh, offsets.data());
      EXPECT_TRUE(dst.guards_intact());
      for (int r = 0; r < c.kh; ++r)
        for (int p = 0; p < Q; ++p) ASSERT_EQ(offsets[size_t(r) * Q + p], r * src.step() + 16 * p);
      EXPECT_EQ(offsets.back(), -7);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          ASSERT_EQ(vxatest::f64::get(reinterpret_cast<const uint8_t*>(dst.row(y) + x)),
                    double(vxatest::f64::reference(src, k, c.kw, c.kh, c.anchor, x, y).sum))
              << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// Source rows about 1.1 GB apart (a sparse mapping: only the rows read are
// touched). With two kernel rows the pair offsets still fit the 32-bit table;
// with three they do not, and the band takes the direct method instead of
// wrapping an offset.
TEST(Filter64fConv, PairOffsetsBeyondThirtyTwoBits) {
  const int64_t step = 1100000000;
  const int w = 20, h = 1;
  for (int kh : {2, 3}) {
    const int kw = 3;
    const size_t span = size_t(step) * size_t(kh - 1) + size_t(w + kw - 1) * 8;
    void* map = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED) GTEST_SKIP() << "no room for a sparse mapping";
    uint8_t* base = static_cast<uint8_t*>(map);
    std::mt19937 g{uint32_t(kh)};
    std::vector<std::vector<double>> rows(size_t(kh), std::vector<double>(size_t(w + kw - 1)));
    for (int r = 0; r < kh; ++r)
      for (int c = 0; c < w + kw - 1; ++c) {
        rows[size_t(r)][size_t(c)] = vxatest::f64::dyadic_pixel(g);
        vxatest::f64::put(base + r * step + c * 8, rows[size_t(r)][size_t(c)]);
      }
    std::vector<double> k(size_t(kw) * kh);
    for (auto& v : k) v = vxatest::f64::dyadic_coef(g);
    const VxaiPoint a{0, kh - 1};  // the window of pixel x starts at source column x - 2, the region's row 0 is the top row
    for (ConvFn fn : {&qb_vxaiFilter_64f_C1R, &qd_vxaiFilter_64f_C1R}) {
      GuardedImage<Vxa64f> dst(w, h);
      WorkBuffer buf({kw, kh}, w);
      const auto* region = reinterpret_cast<const Vxa64f*>(base + (kw - 1) * 8);
      ASSERT_EQ(fn(region, int(step), dst.data(), dst.step(), {w, h}, k.data(), {kw, kh}, a, buf.data()), vxaStsNoErr);
      EXPECT_TRUE(dst.guards_intact());
      EXPECT_TRUE(buf.guards_intact());
      for (int x = 0; x < w; ++x) {
        double want = 0.0;  // exact: dyadic data
        for (int j = 0; j < kh; ++j)
          for (int i = 0; i < kw; ++i) want += k[size_t(j) * kw + i] * rows[size_t(kh - 1 - j)][size_t(x + kw - 1 - i)];
        ASSERT_EQ(dst.at(x, 0), want) << "kernel rows " << kh << " pixel " << x;
      }
    }
    munmap(map, span);
  }
}

}  // namespace
