// Narrow-region convolution at the AVX level: the public one-channel
// functions on regions narrower than 8 pixels, and the exported narrow
// driver on any width, against a reference that adds the products in each
// run's order and converts under the thread's rounding mode.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "support/filter32f_int_narrow_ref.h"
#include "support/filter32f_int_ref.h"
#include "vxakit/filter32f_int.h"

using namespace vxatest;
using namespace vxatest::f32i;
using namespace vxatest::f32n;

namespace {

constexpr int kQe = 4;

template <class S>
using Narrow = VxaStatus (*)(const S*, int, S*, int, VxaiSize, const Vxa32f*, VxaiSize, VxaiPoint, Vxa32f*);

template <class S>
struct Type;
template <>
struct Type<Vxa8u> {
  static constexpr const char* name = "8u";
  static Fn<Vxa8u, Vxa8u> pub() { return &vxaiFilter32f_8u_C1R; }
  static Fn<Vxa8u, Vxa8u> member() { return &qe_vxaiFilter32f_8u_C1R; }
  static Narrow<Vxa8u> narrow() { return &qe_ownCFilter32f_8u_C1R; }
};
template <>
struct Type<Vxa16u> {
  static constexpr const char* name = "16u";
  static Fn<Vxa16u, Vxa16u> pub() { return &vxaiFilter32f_16u_C1R; }
  static Fn<Vxa16u, Vxa16u> member() { return &qe_vxaiFilter32f_16u_C1R; }
  static Narrow<Vxa16u> narrow() { return &qe_ownCFilter32f_16u_C1R; }
};
template <>
struct Type<Vxa16s> {
  static constexpr const char* name = "16s";
  static Fn<Vxa16s, Vxa16s> pub() { return &vxaiFilter32f_16s_C1R; }
  static Fn<Vxa16s, Vxa16s> member() { return &qe_vxaiFilter32f_16s_C1R; }
  static Narrow<Vxa16s> narrow() { return &qe_ownCFilter32f_16s_C1R; }
};

bool have_avx() { return level_supported(kQe); }

// Data of a case. Smooth: random samples and a kernel whose sums mostly stay
// in range. Cancel: every source row constant and a kernel whose big parts
// cancel within each row, so that the exact sum is small and the
// order of the additions decides which small parts survive (cancelling_kernel).
enum class Data { Smooth, Cancel };

template <class S>
std::vector<float> make_kernel(Data d, int kw, int kh, std::mt19937& g) {
  std::vector<float> k(size_t(kw) * kh);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  if (d == Data::Smooth) {
    const float scale = 3.0f / float(kw * kh);
    for (float& c : k) c = u(g) * scale;
    return k;
  }
  return cancelling_kernel(kw, kh, g);
}

template <class S>
void fill_source(Bordered<S>& src, Data d, int w, int h, int kw, int kh, int ax, int ay, std::mt19937& g) {
  const int64_t lo = std::numeric_limits<S>::min(), hi = std::numeric_limits<S>::max();
  std::uniform_int_distribution<int64_t> any(lo, hi);
  const int x0 = std::min(0, ax - kw + 1), x1 = std::max(w - 1, w - 1 + ax);
  const int y0 = std::min(0, ay - kh + 1), y1 = std::max(h - 1, h - 1 + ay);
  for (int y = y0; y <= y1; ++y) {
    const S rowValue = S(d == Data::Cancel ? std::uniform_int_distribution<int64_t>(std::max<int64_t>(lo, -40), 40)(g) : 0);
    for (int x = x0; x <= x1; ++x) src.set(x, y, 0, d == Data::Cancel ? rowValue : S(any(g)));
  }
}

// The expected element of pixel (x, y) of a region of width w.
template <class S>
int64_t expected(const Bordered<S>& src, const std::vector<float>& k, int w, int x, int y, int kw,
                 int kh, int ax, int ay) {
  const Run run = run_at(w, x);
  const float sum = pixel_sum(order_of<S>(run, kw), k.data(), kw, kh, [&](int r, int c) {
    return float(src.get(x + ax - kw + 1 + c, y + ay - kh + 1 + r, 0));
  });
  return convert<S>(sum, run);
}

using Call = std::function<VxaStatus(const void*, int, void*, int, VxaiSize, const float*, VxaiSize, VxaiPoint)>;

struct Shape {
  int w, h, kw, kh, ax, ay;
};

// One call on a bordered source and a guarded destination, every element
// compared with the reference; the source must not change.
template <class S>
void check(const char* what, const Call& call, const Shape& s, Data d, uint32_t seed, int srcOff = 0,
           int dstOff = 0) {
  SCOPED_TRACE(testing::Message() << what << " " << Type<S>::name << " " << s.w << "x" << s.h << " kernel "
                                  << s.kw << "x" << s.kh << " anchor " << s.ax << "," << s.ay << " data "
                                  << int(d) << " offsets " << srcOff << "," << dstOff);
  std::mt19937 g(seed);
  const std::vector<float> k = make_kernel<S>(d, s.kw, s.kh, g);
  Bordered<S> src(s.w, s.h, 1, s.kw, s.kh, s.ax, s.ay, 3 * int(sizeof(S)), srcOff);
  fill_source(src, d, s.w, s.h, s.kw, s.kh, s.ax, s.ay, g);
  GuardedImage<S> dst(s.w, s.h, 5 * int(sizeof(S)), dstOff);
  const auto before = src.snapshot();
  ASSERT_EQ(call(src.origin(), src.step(), dst.data(), dst.step(), {s.w, s.h}, k.data(), {s.kw, s.kh},
                 {s.ax, s.ay}),
            vxaStsNoErr);
  ASSERT_TRUE(dst.guards_intact());
  ASSERT_TRUE(before == src.snapshot());
  int bad = 0;
  for (int y = 0; y < s.h && bad < 4; ++y)
    for (int x = 0; x < s.w && bad < 4; ++x) {
      const int64_t got = int64_t(dst_get(dst, x, y, 0, 1));
      const int64_t want = expected(src, k, s.w, x, y, s.kw, s.kh, s.ax, s.ay);
      if (got != want) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): got " << got << ", want " << want;
        ++bad;
      }
    }
}

template <class S>
Call public_call(Fn<S, S> fn) {
  return [fn](const void* s, int ss, void* d, int ds, VxaiSize roi, const float* k, VxaiSize ks, VxaiPoint a) {
    return fn(static_cast<const S*>(s), ss, static_cast<S*>(d), ds, roi, k, ks, a);
  };
}

// The exported driver with a work buffer of exactly len floats ending at an
// inaccessible page (none below 8 pixels).
template <class S>
Call narrow_call() {
  return [](const void* s, int ss, void* d, int ds, VxaiSize roi, const float* k, VxaiSize ks, VxaiPoint a) {
    const size_t len = size_t(roi.width & ~7);
    if (len == 0)
      return Type<S>::narrow()(static_cast<const S*>(s), ss, static_cast<S*>(d), ds, roi, k, ks, a, nullptr);
    PageGuarded buf(len * sizeof(float), true);
    return Type<S>::narrow()(static_cast<const S*>(s), ss, static_cast<S*>(d), ds, roi, k, ks, a,
                             reinterpret_cast<float*>(buf.p()));
  };
}

template <class Body>
void for_types(Body&& body) {
  body(Vxa8u{});
  body(Vxa16u{});
  body(Vxa16s{});
}

// ---------------------------------------------------------------------------

// Through the public functions at the AVX level and their AVX members:
// every width below 8 with every kernel size up to 9 x 9, anchors inside,
// on the edges of and outside the kernel.
TEST(Filter32fIntNarrow, PublicWidthsOneToSevenEveryKernelSize) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  for_types([](auto t) {
    using S = decltype(t);
    uint32_t seed = 1;
    for_each_level([&](const Level& l) {
      if (l.id != kQe) return;
      for (int w = 1; w <= 7; ++w)
        for (int kw = 1; kw <= 9; ++kw)
          for (int kh = 1; kh <= 9; ++kh) {
            const Shape s{w, 3, kw, kh, (kw + w + kh) % (kw + 2) - 1, (kh + w) % (kh + 2) - 1};
            const Data d = (seed & 1) ? Data::Cancel : Data::Smooth;
            check<S>("public", public_call<S>(Type<S>::pub()), s, d, seed++);
            check<S>("member", public_call<S>(Type<S>::member()), s, d == Data::Smooth ? Data::Cancel : Data::Smooth,
                     seed++);
          }
    });
  });
}

// Called directly the driver takes any width: runs of 8, then 4, then the
// tail; 16-bit rows at odd addresses too.
TEST(Filter32fIntNarrow, DirectCallsAnyWidth) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  for_types([](auto t) {
    using S = decltype(t);
    uint32_t seed = 100;
    for (int w : {8, 12, 13, 16, 24, 1, 4, 7, 29})
      for (int kw : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17})
        for (int kh : {1, 2, 3, 5}) {
          const Shape s{w, 2, kw, kh, kw / 2, kh - 1};
          for (Data d : {Data::Smooth, Data::Cancel}) {
            const int off = int(seed % 3);
            check<S>("direct", narrow_call<S>(), s, d, seed++, off, (off * 5) % 3);
          }
        }
  });
}

// The cancelling data tells the orders apart: the reference gives other
// results when every row is added left to right.
TEST(Filter32fIntNarrow, CancellingDataIsOrderSensitive) {
  std::mt19937 g(3);
  int differ = 0;
  for (int kw : {3, 5, 7, 9}) {
    const std::vector<float> k = make_kernel<Vxa8u>(Data::Cancel, kw, 3, g);
    for (int v = 1; v <= 40; ++v) {
      auto elem = [&](int r, int) { return float(v + r); };
      const Ord o = order_of<Vxa8u>(Run::R8, kw);
      differ += convert<Vxa8u>(pixel_sum(o, k.data(), kw, 3, elem), Run::R8) !=
                convert<Vxa8u>(pixel_sum(Ord::Seq, k.data(), kw, 3, elem), Run::R8);
    }
  }
  EXPECT_GT(differ, 20);
}

// Exact halves go to the even neighbour in the default rounding mode, in
// every run and for every class of kernel width (a single non-zero tap, so
// the sum is one exact product).
TEST(Filter32fIntNarrow, HalvesToEvenInEveryRun) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  for_types([](auto t) {
    using S = decltype(t);
    for (int kw : {1, 2, 3, 5, 7, 9})
      for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 13, 24}) {
        SCOPED_TRACE(testing::Message() << Type<S>::name << " width " << w << " kernel " << kw);
        std::vector<float> k(size_t(kw) * 2, 0.0f);
        k[size_t(kw) + kw / 2] = 0.5f;  // row 1: source row y; column kw / 2
        const int ax = kw / 2, ay = 1;
        Bordered<S> src(w, 1, 1, kw, 2, ax, ay);
        for (int x = -kw; x <= w + kw; ++x) {
          if (x < std::min(0, ax - kw + 1) || x > w - 1 + ax) continue;
          src.set(x, 0, 0, S(2 * (x + 3) + 1));
          src.set(x, 1, 0, S(99));
        }
        GuardedImage<S> dst(w, 1);
        const Call call = w < 8 ? public_call<S>(Type<S>::pub()) : narrow_call<S>();
        LevelRestore restore;
        ASSERT_EQ(vxaInitCpu(70), vxaStsNoErr);
        ASSERT_EQ(call(src.origin(), src.step(), dst.data(), dst.step(), {w, 1}, k.data(), {kw, 2}, {ax, ay}),
                  vxaStsNoErr);
        for (int x = 0; x < w; ++x) EXPECT_EQ(int64_t(dst.at(x, 0)), int64_t(((x + 3) + 1) & ~1)) << x;
        EXPECT_TRUE(dst.guards_intact());
      }
  });
}

// The conversion at the ends of each type, for infinite sums and for sums
// that are not a number, in every run (a 1 x 1 kernel: the sum is k x s).
template <class S>
void conversion_table() {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    float k;
    int s;
    int64_t want;
  };
  std::vector<Row> rows;
  if (sizeof(S) == 1)
    rows = {{255.5f, 1, 255}, {254.5f, 1, 254}, {253.5f, 1, 254}, {-0.6f, 1, 0}, {-3.0e9f, 1, 0},
            {3.0e9f, 1, 255}, {0.5f, 1, 0},     {1.5f, 1, 2},     {inf, 1, 255}, {-inf, 1, 0}};
  else if (!std::is_signed_v<S>)
    rows = {{65534.5f, 1, 65534}, {65535.5f, 1, 65535}, {3.0e9f, 1, 65535}, {-3.2f, 1, 0},
            {2147483648.0f, 1, 65535}, {2.5f, 1, 2}, {inf, 1, 65535}, {-inf, 1, 0}, {1.0f, 65535, 65535}};
  else
    rows = {{32766.5f, 1, 32766}, {-32768.5f, 1, -32768}, {-3.0e9f, 1, -32768}, {3.0e9f, 1, 32767},
            {-0.5f, 1, 0},        {-1.5f, 1, -2},         {-2.5f, 1, -2},       {inf, 1, 32767},
            {-inf, 1, -32768},    {3.0f, -1, -3},         {1.0f, -32768, -32768}};
  for (int w : {3, 4, 7, 8, 16, 21}) {
    std::vector<Row> all = rows;
    all.push_back({nan, 1, 0});
    all.push_back({inf, 0, 0});
    for (const Row& r : all) {
      SCOPED_TRACE(testing::Message() << Type<S>::name << " width " << w << " k " << r.k << " sample " << r.s);
      Bordered<S> src(w, 2, 1, 1, 1, 0, 0);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) src.set(x, y, 0, S(r.s));
      GuardedImage<S> dst(w, 2);
      std::vector<float> buf(static_cast<size_t>(w));
      ASSERT_EQ(Type<S>::narrow()(src.origin(), src.step(), dst.data(), dst.step(), {w, 2}, &r.k, {1, 1},
                                  {0, 0}, buf.data()),
                vxaStsNoErr);
      for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x) {
          int64_t want = r.want;
          if (std::isnan(r.k * float(r.s))) want = convert<S>(r.k * float(r.s), run_at(w, x));
          ASSERT_EQ(int64_t(dst.at(x, y)), want) << "pixel " << x << "," << y;
        }
      EXPECT_TRUE(dst.guards_intact());
    }
  }
}

TEST(Filter32fIntNarrow, ConversionAtTheEndsInfinitiesAndNaN) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  conversion_table<Vxa8u>();
  conversion_table<Vxa16u>();
  conversion_table<Vxa16s>();
  // The sums that are not a number, as documented.
  EXPECT_EQ(convert<Vxa16s>(NAN, Run::R8), -32768);
  EXPECT_EQ(convert<Vxa16s>(NAN, Run::R4), 32767);
  EXPECT_EQ(convert<Vxa16s>(NAN, Run::R1), 32767);
}

// The blocks convert under the caller's rounding mode, through the public
// functions (narrow regions) and direct calls alike.
TEST(Filter32fIntNarrow, RoundsByTheCallersMode) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  struct CsrRestore {
    unsigned csr = _mm_getcsr();
    ~CsrRestore() { _mm_setcsr(csr); }
  } restore;
  for (unsigned mode : {0x0000u, 0x2000u, 0x4000u, 0x6000u}) {
    SCOPED_TRACE(testing::Message() << "MXCSR rounding bits " << std::hex << mode);
    _mm_setcsr((restore.csr & ~0x6000u) | mode);
    for_types([&](auto t) {
      using S = decltype(t);
      uint32_t seed = 500;
      for (const Shape& s : {Shape{7, 3, 3, 3, 1, 1}, Shape{5, 2, 5, 2, 2, 0}, Shape{6, 2, 4, 3, 0, 2},
                             Shape{13, 2, 7, 2, 3, 1}, Shape{24, 2, 3, 1, 1, 0}, Shape{12, 2, 9, 2, 4, 1}}) {
        for (Data d : {Data::Smooth, Data::Cancel}) {
          if (s.w < 8) check<S>("member", public_call<S>(Type<S>::member()), s, d, seed++);
          check<S>("direct", narrow_call<S>(), s, d, seed++);
        }
      }
    });
  }
}

// Sources that end at (or start right after) an inaccessible page: the runs
// read their windows and nothing beyond; destinations likewise written.
template <class S>
void guard_pages() {
  uint32_t seed = 900;
  for (int w : {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 16, 24})
    for (int kw : {1, 3, 5, 7, 8, 9})
      for (int kh : {1, 3})
        for (bool atEnd : {true, false}) {
          SCOPED_TRACE(testing::Message() << Type<S>::name << " width " << w << " kernel " << kw << "x" << kh
                                          << (atEnd ? " at the end" : " at the start"));
          std::mt19937 g(seed++);
          const int h = 3, ax = kw - 1 - (w % kw), ay = kh / 2;
          const std::vector<float> k = make_kernel<S>(Data::Smooth, kw, kh, g);
          Bordered<S> model(w, h, 1, kw, kh, ax, ay);
          fill_source(model, Data::Smooth, w, h, kw, kh, ax, ay, g);
          PageGuarded src(model.used(), atEnd);
          PageGuarded dst(size_t(w) * h * sizeof(S), atEnd);
          ASSERT_NE(src.p(), nullptr);
          ASSERT_NE(dst.p(), nullptr);
          std::memcpy(src.p(), model.block(), model.used());
          const S* origin = reinterpret_cast<const S*>(src.p() + model.origin_offset());
          S* d = reinterpret_cast<S*>(dst.p());
          const int dstStep = w * int(sizeof(S));
          VxaStatus st;
          if (w < 8) {
            LevelRestore restore;
            ASSERT_EQ(vxaInitCpu(70), vxaStsNoErr);
            st = Type<S>::pub()(origin, model.step(), d, dstStep, {w, h}, k.data(), {kw, kh}, {ax, ay});
          } else {
            PageGuarded buf(size_t(w & ~7) * sizeof(float), atEnd);
            st = Type<S>::narrow()(origin, model.step(), d, dstStep, {w, h}, k.data(), {kw, kh}, {ax, ay},
                                   reinterpret_cast<float*>(buf.p()));
          }
          ASSERT_EQ(st, vxaStsNoErr);
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              S got;
              std::memcpy(&got, dst.p() + (size_t(y) * w + x) * sizeof(S), sizeof(S));
              ASSERT_EQ(int64_t(got), expected(model, k, w, x, y, kw, kh, ax, ay)) << x << "," << y;
            }
        }
}

TEST(Filter32fIntNarrow, GuardPagesAroundSourceDestinationAndBuffer) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  guard_pages<Vxa8u>();
  guard_pages<Vxa16u>();
  guard_pages<Vxa16s>();
}

// What the exported driver refuses (it would otherwise touch memory it was
// not given), and the empty regions it accepts, all with nothing written.
template <class S>
void driver_statuses() {
  const int w = 9;
  Bordered<S> src(w, 2, 1, 3, 3, 1, 1);
  const float k[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  float buf[16];
  struct Row {
    bool nsrc, ndst, nker, nbuf;
    VxaiSize roi, ks;
    VxaStatus want;
  };
  const Row rows[] = {
      {true, false, false, false, {w, 2}, {3, 3}, vxaStsNullPtrErr},
      {false, true, false, false, {w, 2}, {3, 3}, vxaStsNullPtrErr},
      {false, false, true, false, {w, 2}, {3, 3}, vxaStsNullPtrErr},
      {false, false, false, false, {w, 2}, {0, 3}, vxaStsSizeErr},
      {false, false, false, false, {w, 2}, {3, -1}, vxaStsSizeErr},
      {true, false, false, false, {w, 2}, {0, 3}, vxaStsNullPtrErr},
      {false, false, false, true, {w, 2}, {3, 3}, vxaStsNullPtrErr},
      {false, false, false, false, {0, 2}, {3, 3}, vxaStsNoErr},
      {false, false, false, false, {w, 0}, {3, 3}, vxaStsNoErr},
      {false, false, false, false, {-4, 2}, {3, 3}, vxaStsNoErr},
      {false, false, false, true, {7, 0}, {3, 3}, vxaStsNoErr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << Type<S>::name << " roi " << r.roi.width << "x" << r.roi.height
                                    << " kernel " << r.ks.width << "x" << r.ks.height);
    GuardedImage<S> dst(w, 2);
    const auto before = dst.snapshot();
    EXPECT_EQ(Type<S>::narrow()(r.nsrc ? nullptr : src.origin(), src.step(), r.ndst ? nullptr : dst.data(),
                                dst.step(), r.roi, r.nker ? nullptr : k, r.ks, {1, 1}, r.nbuf ? nullptr : buf),
              r.want);
    EXPECT_TRUE(dst.unchanged_since(before));
  }
  // Below 8 pixels no buffer is needed.
  GuardedImage<S> dst(7, 2);
  EXPECT_EQ(Type<S>::narrow()(src.origin(), src.step(), dst.data(), dst.step(), {7, 2}, k, {3, 3}, {1, 1}, nullptr),
            vxaStsNoErr);
  EXPECT_TRUE(dst.guards_intact());
}

TEST(Filter32fIntNarrow, DriverRefusesWhatItCannotUse) {
  if (!have_avx()) GTEST_SKIP() << "no AVX";
  driver_statuses<Vxa8u>();
  driver_statuses<Vxa16u>();
  driver_statuses<Vxa16s>();
}

}  // namespace
