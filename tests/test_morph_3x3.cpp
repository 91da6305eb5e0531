// 3x3 erosion and dilation: the public functions at every level and the row
// kernels called directly, against a naive 3x3 reference over a source with
// a caller-supplied frame; argument checks and their order; the float
// operand order of every kernel path.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/morph.h"

namespace {

template <class T>
using PubFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize);
template <class T>
using RowFn = void (*)(const T*, int, T*, int);
template <class T>
using MaskedFn = void (*)(const T*, int, T*, int, const T*);

template <class T>
struct Morph {
  const char* name;
  bool isMax;
  PubFn<T> pub;
  std::array<PubFn<T>, 4> members;
  std::array<const char*, 4> levels;
};

const std::array<const char*, 4> kLevels8u = {"qa", "qb", "qd", "qe"};
const std::array<const char*, 4> kLevelsWide = {"qa", "qc", "qd", "qe"};

template <class T>
std::array<Morph<T>, 2> morphs();
template <>
std::array<Morph<Vxa8u>, 2> morphs<Vxa8u>() {
  return {{{"Erode8u", false, &vxaiErode3x3_8u_C1R,
            {&qa_vxaiErode3x3_8u_C1R, &qb_vxaiErode3x3_8u_C1R, &qd_vxaiErode3x3_8u_C1R, &qe_vxaiErode3x3_8u_C1R},
            kLevels8u},
           {"Dilate8u", true, &vxaiDilate3x3_8u_C1R,
            {&qa_vxaiDilate3x3_8u_C1R, &qb_vxaiDilate3x3_8u_C1R, &qd_vxaiDilate3x3_8u_C1R, &qe_vxaiDilate3x3_8u_C1R},
            kLevels8u}}};
}
#define VXA_WIDE_MORPHS(SUF, T)                                                                       \
  template <>                                                                                         \
  std::array<Morph<T>, 2> morphs<T>() {                                                               \
    return {{{"Erode" #SUF, false, &vxaiErode3x3_##SUF##_C1R,                                         \
              {&qa_vxaiErode3x3_##SUF##_C1R, &qc_vxaiErode3x3_##SUF##_C1R, &qd_vxaiErode3x3_##SUF##_C1R, \
               &qe_vxaiErode3x3_##SUF##_C1R},                                                         \
              kLevelsWide},                                                                           \
             {"Dilate" #SUF, true, &vxaiDilate3x3_##SUF##_C1R,                                        \
              {&qa_vxaiDilate3x3_##SUF##_C1R, &qc_vxaiDilate3x3_##SUF##_C1R,                          \
               &qd_vxaiDilate3x3_##SUF##_C1R, &qe_vxaiDilate3x3_##SUF##_C1R},                         \
              kLevelsWide}}};                                                                         \
  }
VXA_WIDE_MORPHS(16u, Vxa16u)
VXA_WIDE_MORPHS(32f, Vxa32f)
#undef VXA_WIDE_MORPHS

// A source of (width + 2) x (height + 2) pixels (region and frame) in a heap
// block that ends exactly after the last frame pixel, so a sanitizer sees any
// read beyond it. The frame's top-left pixel sits `offset` bytes into a
// 64-byte aligned block.
template <class T>
class FramedSource {
 public:
  FramedSource(int width, int height, int step, int offset) : w_(width), h_(height), step_(step), off_(offset) {
    const size_t bytes = size_t(offset) + size_t(step) * size_t(height + 1) + size_t(width + 2) * sizeof(T);
    void* p = nullptr;
    if (posix_memalign(&p, 64, bytes) != 0) std::abort();
    mem_ = static_cast<uint8_t*>(p);
    std::memset(mem_, 0x5A, bytes);
  }
  ~FramedSource() { std::free(mem_); }
  FramedSource(const FramedSource&) = delete;
  FramedSource& operator=(const FramedSource&) = delete;

  // Pixel (x, y) of the region; x and y run from -1 to width / height.
  T& at(int x, int y) { return *reinterpret_cast<T*>(mem_ + off_ + size_t(step_) * (y + 1) + sizeof(T) * (x + 1)); }
  T at(int x, int y) const { return const_cast<FramedSource*>(this)->at(x, y); }
  const T* region() const { return &const_cast<FramedSource*>(this)->at(0, 0); }
  const T* frame() const { return &const_cast<FramedSource*>(this)->at(-1, -1); }
  int step() const { return step_; }

 private:
  int w_, h_, step_, off_;
  uint8_t* mem_ = nullptr;
};

// Destinations may start at any byte: read and write their elements bytewise.
template <class T>
T load(const T* row, int x) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(row) + size_t(x) * sizeof(T), sizeof(T));
  return v;
}
template <class T>
void store(T* row, int x, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(row) + size_t(x) * sizeof(T), &v, sizeof(T));
}

template <class T>
T random_value(std::mt19937& g) {
  if constexpr (std::is_floating_point_v<T>)
    return T(int(g() % 4001) - 2000) / T(16) + T(1) / T(64);  // never zero
  else
    return T(g());
}

template <class T>
void fill_random(FramedSource<T>& s, int width, int height) {
  auto& g = vxatest::rng();
  for (int y = -1; y <= height; ++y)
    for (int x = -1; x <= width; ++x) s.at(x, y) = random_value<T>(g);
}

template <class T>
T naive(const FramedSource<T>& s, int x, int y, bool isMax) {
  T m = s.at(x - 1, y - 1);
  for (int j = -1; j <= 1; ++j)
    for (int i = -1; i <= 1; ++i) {
      const T v = s.at(x + i, y + j);
      m = isMax ? (v > m ? v : m) : (v < m ? v : m);
    }
  return m;
}

template <class T>
::testing::AssertionResult matches(const FramedSource<T>& s, const vxatest::GuardedImage<T>& d, bool isMax) {
  for (int y = 0; y < d.height(); ++y)
    for (int x = 0; x < d.width(); ++x) {
      const T want = naive(s, x, y, isMax);
      const T got = load(d.row(y), x);
      if (std::memcmp(&want, &got, sizeof(T)) != 0)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << "): got " << +got
                                             << ", want " << +want;
    }
  return d.guards_intact();
}

// Widths around every vector/scalar threshold of the kernels, and just over
// 512 elements for the streaming path.
const int kWidths[] = {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 22, 23, 24, 25, 47, 48, 49, 60, 61, 62, 80, 129, 515, 530};

struct Layout {
  int srcOffset;  // bytes from a 64-byte boundary to the frame's first pixel
  int srcExtra;   // bytes added to the row length, or -1: round the step up to 64
  int dstOffset;
  int dstExtra;
};
const Layout kLayouts[] = {
    {0, -1, 0, 0},    // aligned window, destination and step
    {4, 0, 2, 6},     // nothing aligned
    {32, -1, 12, 4},  // 32-byte step alignment, window on a 32-byte boundary
    {12, -1, 1, 3},   // odd destination address
    {16, 16, 16, 16},
};

template <class T>
int src_step(int width, const Layout& l) {
  const int row = (width + 2) * int(sizeof(T));
  return l.srcExtra < 0 ? (row + 63) / 64 * 64 : row + l.srcExtra;
}

template <class T>
void check_against_reference() {
  for (const auto& m : morphs<T>())
    for (int width : kWidths)
      for (const Layout& l : kLayouts)
        for (int height : {width > 200 ? 2 : 3, 1}) {
        FramedSource<T> src(width, height, src_step<T>(width, l), l.srcOffset);
        fill_random(src, width, height);
        for (int lv = 0; lv < 4; ++lv) {
          SCOPED_TRACE(testing::Message() << m.name << " " << m.levels[lv] << " width " << width << " layout "
                                          << l.srcOffset << "/" << l.srcExtra << "/" << l.dstOffset);
          vxatest::GuardedImage<T> dst(width, height, l.dstExtra, l.dstOffset);
          ASSERT_EQ(m.members[lv](src.region(), src.step(), dst.data(), dst.step(), {width, height}), vxaStsNoErr);
          ASSERT_TRUE(matches(src, dst, m.isMax));
        }
      }
}

TEST(Morph3x3, MatchesNaiveReference8u) { check_against_reference<Vxa8u>(); }
TEST(Morph3x3, MatchesNaiveReference16u) { check_against_reference<Vxa16u>(); }
TEST(Morph3x3, MatchesNaiveReference32f) { check_against_reference<Vxa32f>(); }

// The public stubs reach the member of each forced level, and the frame takes
// part in the border pixels.
template <class T>
void check_public_every_level() {
  for (const auto& m : morphs<T>()) {
    const int width = 61, height = 4;
    FramedSource<T> src(width, height, (width + 2) * int(sizeof(T)), 0);
    fill_random(src, width, height);
    vxatest::for_each_level([&](const vxatest::Level&) {
      vxatest::GuardedImage<T> dst(width, height, 2, 2);
      ASSERT_EQ(m.pub(src.region(), src.step(), dst.data(), dst.step(), {width, height}), vxaStsNoErr);
      ASSERT_TRUE(matches(src, dst, m.isMax)) << m.name;
    });
  }
}

TEST(Morph3x3, PublicAtEveryLevel8u) { check_public_every_level<Vxa8u>(); }
TEST(Morph3x3, PublicAtEveryLevel16u) { check_public_every_level<Vxa16u>(); }
TEST(Morph3x3, PublicAtEveryLevel32f) { check_public_every_level<Vxa32f>(); }

TEST(Morph3x3, FrameValuesReachTheBorderPixels) {
  const int width = 70, height = 5;
  for (int isMax = 0; isMax < 2; ++isMax) {
    FramedSource<Vxa8u> src(width, height, width + 2, 0);
    for (int y = -1; y <= height; ++y)
      for (int x = -1; x <= width; ++x) {
        const bool frame = x < 0 || y < 0 || x == width || y == height;
        src.at(x, y) = frame ? (isMax ? 255 : 0) : Vxa8u(100 + (x + y) % 50);
      }
    const auto m = morphs<Vxa8u>()[isMax];
    for (int lv = 0; lv < 4; ++lv) {
      vxatest::GuardedImage<Vxa8u> dst(width, height);
      ASSERT_EQ(m.members[lv](src.region(), src.step(), dst.data(), dst.step(), {width, height}), vxaStsNoErr);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
          if (border) ASSERT_EQ(load(dst.row(y), x), isMax ? 255 : 0) << m.levels[lv] << " " << x << "," << y;
        }
      EXPECT_TRUE(matches(src, dst, m.isMax));
    }
  }
}

// ---- argument checks ----------------------------------------------------------

template <class T>
void check_statuses() {
  const int es = int(sizeof(T));
  alignas(64) static T srcBuf[64 * 8];
  const T* src = srcBuf + 64 + 1;  // a frame row above and a frame pixel to the left
  struct Case {
    const char* what;
    bool nullSrc, nullDst;
    int srcStep, dstStep, width, height;
    VxaStatus want;
  };
  const Case cases[] = {
      {"null source with a zero step", true, false, 0, 0, 4, 4, vxaStsNullPtrErr},
      {"null destination", false, true, 64 * es, 64 * es, 4, 4, vxaStsNullPtrErr},
      {"zero width with a zero step", false, false, 0, 64 * es, 0, 4, vxaStsStepErr},
      {"negative step, negative width", false, false, -64 * es, 64 * es, -3, 4, vxaStsStepErr},
      {"zero destination step", false, false, 64 * es, 0, 4, 4, vxaStsStepErr},
      {"negative height", false, false, 64 * es, 64 * es, 4, -1, vxaStsSizeErr},
      {"zero width", false, false, 64 * es, 64 * es, 0, 4, vxaStsSizeErr},
      {"source step holds width + 2", false, false, 6 * es, 4 * es, 4, 1, vxaStsNoErr},
      {"source step one byte short", false, false, 6 * es - 1, 4 * es, 4, 1, vxaStsStrideErr},
      {"destination step one byte short", false, false, 6 * es, 4 * es - 1, 4, 1, vxaStsStrideErr},
      {"source step of the width only", false, false, 4 * es, 4 * es, 4, 1, vxaStsStrideErr},
      // (width + 2) x es wraps to a small number in 32 bits.
      {"width too large for the step", false, false, 64, INT_MAX, int(0x80000000u / unsigned(es) - 2u), 1,
       vxaStsStrideErr},
      {"largest width", false, false, INT_MAX, INT_MAX, INT_MAX, 1, vxaStsStrideErr},
  };
  for (const auto& m : morphs<T>())
    for (int lv = 0; lv < 4; ++lv)
      for (const Case& c : cases) {
        vxatest::GuardedImage<T> dst(8, 2);
        const auto before = dst.snapshot();
        const VxaStatus got = m.members[lv](c.nullSrc ? nullptr : src, c.srcStep, c.nullDst ? nullptr : dst.data(),
                                            c.dstStep, {c.width, c.height});
        EXPECT_EQ(got, c.want) << m.name << " " << m.levels[lv] << ": " << c.what;
        if (c.want != vxaStsNoErr) EXPECT_TRUE(dst.unchanged_since(before)) << c.what;
      }
}

TEST(Morph3x3, StatusesInOrder8u) { check_statuses<Vxa8u>(); }
TEST(Morph3x3, StatusesInOrder16u) { check_statuses<Vxa16u>(); }
TEST(Morph3x3, StatusesInOrder32f) { check_statuses<Vxa32f>(); }

// ---- row kernels called directly --------------------------------------------------

template <class T>
struct Kernel {
  const char* name;
  bool isMax;
  int nc;
  RowFn<T> fn;
  MaskedFn<T> masked;
};

#define VXA_K(LV, OP, SUF, LAYOUT, NC, MAX) {#LV "_" #OP "3x3_" #SUF "_" #LAYOUT, MAX, NC, &LV##_##OP##3x3_##SUF##_##LAYOUT, nullptr}
#define VXA_KM(LV, OP, SUF, MAX) {#LV "_" #OP "3x3_" #SUF "_AC4S_QB", MAX, 4, nullptr, &LV##_##OP##3x3_##SUF##_AC4S_QB}
#define VXA_KSET(LV, SUF)                                                                                   \
  VXA_K(LV, Erode, SUF, C1S_QB, 1, false), VXA_K(LV, Dilate, SUF, C1S_QB, 1, true),                         \
      VXA_K(LV, Erode, SUF, C3S_QB, 3, false), VXA_K(LV, Dilate, SUF, C3S_QB, 3, true), VXA_KM(LV, Erode, SUF, false), \
      VXA_KM(LV, Dilate, SUF, true)

const std::vector<Kernel<Vxa8u>> kKernels8u = {VXA_KSET(qb, 8u), VXA_KSET(qd, 8u), VXA_KSET(qe, 8u),
                                               VXA_K(qa, Erode, 8u, C1S, 1, false), VXA_K(qa, Dilate, 8u, C1S, 1, true)};
const std::vector<Kernel<Vxa16u>> kKernels16u = {VXA_KSET(qc, 16u), VXA_KSET(qd, 16u), VXA_KSET(qe, 16u),
                                                 VXA_K(qa, Erode, 16u, C1S, 1, false),
                                                 VXA_K(qa, Dilate, 16u, C1S, 1, true)};
const std::vector<Kernel<Vxa32f>> kKernels32f = {
    VXA_K(qc, Erode, 32f, C1S_QB, 1, false),  VXA_K(qc, Dilate, 32f, C1S_QB, 1, true),
    VXA_K(qd, Erode, 32f, C1S_QB, 1, false),  VXA_K(qd, Dilate, 32f, C1S_QB, 1, true),
    VXA_K(qe, Erode, 32f, C1S_QB, 1, false),  VXA_K(qe, Dilate, 32f, C1S_avxk, 1, true),
    VXA_K(qc, Erode, 32f, C3S_QB, 3, false),  VXA_K(qc, Dilate, 32f, C3S_QB, 3, true),
    VXA_K(qd, Erode, 32f, C3S_QB, 3, false),  VXA_K(qd, Dilate, 32f, C3S_QB, 3, true),
    VXA_K(qe, Erode, 32f, C3S_QB, 3, false),  VXA_K(qa, Erode, 32f, C1S, 1, false),
    VXA_K(qa, Dilate, 32f, C1S, 1, true)};

template <class T>
const std::vector<Kernel<T>>& kernels();
template <>
const std::vector<Kernel<Vxa8u>>& kernels<Vxa8u>() { return kKernels8u; }
template <>
const std::vector<Kernel<Vxa16u>>& kernels<Vxa16u>() { return kKernels16u; }
template <>
const std::vector<Kernel<Vxa32f>>& kernels<Vxa32f>() { return kKernels32f; }

// Three window rows of count + 2nc elements each, in one block that ends
// after the last element read.
template <class T>
struct Window {
  Window(int count, int nc, int step, int offset) : step(step), len(count + 2 * nc) {
    const size_t bytes = size_t(offset) + size_t(step) * 2 + size_t(len) * sizeof(T);
    void* p = nullptr;
    if (posix_memalign(&p, 64, bytes) != 0) std::abort();
    mem = static_cast<uint8_t*>(p);
    std::memset(mem, 0, bytes);
    base = reinterpret_cast<T*>(mem + offset);
  }
  ~Window() { std::free(mem); }
  Window(const Window&) = delete;
  T& at(int r, int e) { return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + size_t(step) * r + sizeof(T) * e); }
  int step, len;
  uint8_t* mem;
  T* base;
};

template <class T>
void check_kernels() {
  const int counts[] = {1, 2, 3, 7, 11, 12, 15, 16, 22, 23, 24, 46, 47, 48, 49, 60, 63, 64, 80, 96, 97, 130, 519, 520};
  auto& g = vxatest::rng();
  for (const auto& k : kernels<T>())
    for (int count : counts) {
      if (count % k.nc) continue;
      for (int al = 0; al < 2; ++al) {
        const int rowBytes = (count + 2 * k.nc) * int(sizeof(T));
        const int step = al ? (rowBytes + 63) / 64 * 64 : rowBytes + 4;
        Window<T> w(count, k.nc, step, al ? 0 : 4);
        for (int r = 0; r < 3; ++r)
          for (int e = 0; e < w.len; ++e) w.at(r, e) = random_value<T>(g);
        // AC4 mask: the colour pattern, alpha left alone.
        std::vector<T> mask(48);
        for (int i = 0; i < 48; ++i) mask[i] = i % 4 == 3 ? T(0) : T(~uint32_t(0));
        vxatest::GuardedImage<T> dst(count, 1, 0, al ? 0 : 2);
        std::vector<T> before(count);
        for (int e = 0; e < count; ++e) {
          before[e] = T(e % 7 + 1);
          store(dst.data(), e, before[e]);
        }
        if (k.fn) k.fn(w.base, step, dst.data(), count);
        else k.masked(w.base, step, dst.data(), count, mask.data());
        for (int e = 0; e < count; ++e) {
          T want;
          if (k.masked && e % 4 == 3) {
            want = before[e];
          } else {
            want = w.at(0, e);
            for (int dx = 0; dx <= 2 * k.nc; dx += k.nc)
              for (int r = 0; r < 3; ++r) {
                const T v = w.at(r, e + dx);
                want = k.isMax ? (v > want ? v : want) : (v < want ? v : want);
              }
          }
          ASSERT_EQ(load(dst.data(), e), want) << k.name << " count " << count << " aligned " << al << " element " << e;
        }
        ASSERT_TRUE(dst.guards_intact()) << k.name << " count " << count;
      }
    }
}

TEST(Morph3x3Kernels, MatchReference8u) { check_kernels<Vxa8u>(); }
TEST(Morph3x3Kernels, MatchReference16u) { check_kernels<Vxa16u>(); }
TEST(Morph3x3Kernels, MatchReference32f) { check_kernels<Vxa32f>(); }

TEST(Morph3x3Kernels, ZeroMaskLeavesDestination) {
  for (const auto& k : kKernels8u) {
    if (!k.masked) continue;
    for (int count : {20, 100}) {
      Window<Vxa8u> w(count, 4, count + 8, 0);
      for (int e = 0; e < w.len; ++e) w.at(1, e) = Vxa8u(e * 37);
      const std::vector<Vxa8u> mask(48, 0);
      std::vector<Vxa8u> dst(count, 9);
      k.masked(w.base, w.step, dst.data(), count, mask.data());
      EXPECT_EQ(dst, std::vector<Vxa8u>(count, 9)) << k.name;
    }
  }
}

// ---- float operand order ----------------------------------------------------------

// What is planted in the window around element e (other elements hold the
// background: 1 for erosion, -1 for dilation, so the planted values compete):
enum class Plant {
  nanRow2Right,    // NaN in row 2 at element e + 2nc
  zerosRows01,     // +0 in row 0, -0 in row 1 at element e
  zerosRows02,     // -0 in row 0, +0 in row 2 at element e
  zeroColumnsNext  // -0 in all rows at e + nc, +0 in all rows at e + 2nc
};
enum Expect { kBg, kNan, kPlus0, kMinus0 };

struct OrderCase {
  const char* what;
  RowFn<float> fn;
  bool isMax;
  int nc;
  int count;
  bool aligned;  // window, destination and step multiples of 16 (64 here)
  int e;
  Plant plant;
  Expect want;
};

// Vector and scalar parts per kernel (count 64 for one channel, 48 for three):
// block kernels run vector steps while 12 elements remain (one channel: 0..55
// vector, 56..63 tail; three channels: 0..39 vector, 40..47 tail); the SSE3
// kernel the same with an aligned destination; the AVX dilation with a step
// that is not a multiple of 32 does 0..55 in vector steps.
const OrderCase kOrderCases[] = {
    // block, one channel: rows o(o(r0, r1), r2) aligned, o(o(r2, r0), r1) unaligned;
    // outputs o(o(V0, V1), V2); the tail as aligned.
    {"C1 aligned, NaN", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, true, 20, Plant::nanRow2Right, kNan},
    {"C1 unaligned, NaN", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, false, 20, Plant::nanRow2Right, kBg},
    {"C1 aligned tail, NaN", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, true, 60, Plant::nanRow2Right, kNan},
    {"C1 unaligned tail, NaN", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, false, 60, Plant::nanRow2Right, kNan},
    {"C1 aligned, +0 over -0", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, true, 20, Plant::zerosRows01, kMinus0},
    {"C1 aligned, -0 over +0", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, true, 20, Plant::zerosRows02, kPlus0},
    {"C1 unaligned, -0 over +0", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, false, 20, Plant::zerosRows02, kMinus0},
    {"C1 unaligned tail, -0 over +0", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, false, 60, Plant::zerosRows02, kPlus0},
    {"C1 aligned, zero columns", &qd_Erode3x3_32f_C1S_QB, false, 1, 64, true, 20, Plant::zeroColumnsNext, kPlus0},
    {"C1 qc dilation unaligned, NaN", &qc_Dilate3x3_32f_C1S_QB, true, 1, 64, false, 20, Plant::nanRow2Right, kBg},
    {"C1 qe erosion unaligned, -0 over +0", &qe_Erode3x3_32f_C1S_QB, false, 1, 64, false, 20, Plant::zerosRows02, kMinus0},
    // block, three channels: outputs o(V2, o(V1, V0)); unaligned: the first
    // four column values o(o(r2, r0), r1), later ones o(o(r0, r1), r2).
    {"C3 aligned, NaN", &qd_Erode3x3_32f_C3S_QB, false, 3, 48, true, 20, Plant::nanRow2Right, kBg},
    {"C3 aligned, zero columns", &qd_Erode3x3_32f_C3S_QB, false, 3, 48, true, 20, Plant::zeroColumnsNext, kMinus0},
    {"C3 tail, NaN", &qd_Erode3x3_32f_C3S_QB, false, 3, 48, true, 44, Plant::nanRow2Right, kNan},
    {"C3 tail, zero columns", &qd_Erode3x3_32f_C3S_QB, false, 3, 48, true, 41, Plant::zeroColumnsNext, kPlus0},
    {"C3 unaligned first block", &qd_Dilate3x3_32f_C3S_QB, true, 3, 48, false, 1, Plant::zerosRows02, kMinus0},
    {"C3 unaligned later block", &qd_Dilate3x3_32f_C3S_QB, true, 3, 48, false, 20, Plant::zerosRows02, kPlus0},
    {"C3 aligned first block", &qe_Erode3x3_32f_C3S_QB, false, 3, 48, true, 1, Plant::zerosRows02, kPlus0},
    // SSE3 kernel: vector part first block o(o(r0, r1), r2), later o(o(r1, r0), r2),
    // outputs o(o(V2, V0), V1); prologue and tail as the block tail.
    {"qa first block, +0 over -0", &qa_Erode3x3_32f_C1S, false, 1, 64, true, 1, Plant::zerosRows01, kMinus0},
    {"qa later block, +0 over -0", &qa_Erode3x3_32f_C1S, false, 1, 64, true, 20, Plant::zerosRows01, kPlus0},
    {"qa tail, +0 over -0", &qa_Erode3x3_32f_C1S, false, 1, 64, true, 60, Plant::zerosRows01, kMinus0},
    {"qa vector, NaN", &qa_Dilate3x3_32f_C1S, true, 1, 64, true, 20, Plant::nanRow2Right, kBg},
    {"qa tail, NaN", &qa_Dilate3x3_32f_C1S, true, 1, 64, true, 60, Plant::nanRow2Right, kNan},
    {"qa vector, zero columns", &qa_Erode3x3_32f_C1S, false, 1, 64, true, 20, Plant::zeroColumnsNext, kMinus0},
    // AVX dilation: vector outputs o(o(V0, V2), V1), scalar parts as the block tail.
    {"avx vector, NaN", &qe_Dilate3x3_32f_C1S_avxk, true, 1, 64, false, 20, Plant::nanRow2Right, kBg},
    {"avx scalar, NaN", &qe_Dilate3x3_32f_C1S_avxk, true, 1, 64, false, 60, Plant::nanRow2Right, kNan},
    {"avx vector, zero columns", &qe_Dilate3x3_32f_C1S_avxk, true, 1, 64, false, 20, Plant::zeroColumnsNext, kMinus0},
    {"avx scalar, zero columns", &qe_Dilate3x3_32f_C1S_avxk, true, 1, 64, false, 60, Plant::zeroColumnsNext, kPlus0},
    {"avx aligned step, all vector", &qe_Dilate3x3_32f_C1S_avxk, true, 1, 64, true, 60, Plant::nanRow2Right, kBg},
};

TEST(Morph3x3Kernels, FloatOperandOrderOfEveryPath) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.what);
    const int rowBytes = (c.count + 2 * c.nc) * 4;
    // Aligned: window, destination and step on 64 bytes. Unaligned: a step of
    // 16 bytes more than a multiple of 32 and a window 4 bytes off.
    const int step = c.aligned ? (rowBytes + 63) / 64 * 64 : (rowBytes + 31) / 32 * 32 + 16;
    Window<float> w(c.count, c.nc, step, c.aligned ? 0 : 4);
    const float bg = c.isMax ? -1.0f : 1.0f;
    for (int r = 0; r < 3; ++r)
      for (int e = 0; e < w.len; ++e) w.at(r, e) = bg;
    const int e = c.e;
    switch (c.plant) {
      case Plant::nanRow2Right: w.at(2, e + 2 * c.nc) = std::numeric_limits<float>::quiet_NaN(); break;
      case Plant::zerosRows01: w.at(0, e) = 0.0f; w.at(1, e) = -0.0f; break;
      case Plant::zerosRows02: w.at(0, e) = -0.0f; w.at(2, e) = 0.0f; break;
      case Plant::zeroColumnsNext:
        for (int r = 0; r < 3; ++r) {
          w.at(r, e + c.nc) = -0.0f;
          w.at(r, e + 2 * c.nc) = 0.0f;
        }
        break;
    }
    void* p = nullptr;
    ASSERT_EQ(posix_memalign(&p, 64, 64 * 4 + 64), 0);
    float* dst = static_cast<float*>(p);
    c.fn(w.base, step, dst, c.count);
    const float got = dst[e];
    switch (c.want) {
      case kBg: EXPECT_EQ(got, bg); break;
      case kNan: EXPECT_TRUE(std::isnan(got)) << got; break;
      case kPlus0: EXPECT_TRUE(got == 0.0f && !std::signbit(got)) << got; break;
      case kMinus0: EXPECT_TRUE(got == 0.0f && std::signbit(got)) << got; break;
    }
    std::free(p);
  }
}

}  // namespace
