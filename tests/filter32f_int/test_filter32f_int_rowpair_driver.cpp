// The row-pair driver of the integer-image convolution: which bands it
// takes and which it declines (writing nothing), its results against a
// reference of the described calling order and against the exact and the
// direct-path results, its work-buffer layout, and the convolution
// functions taking the path for every team size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "support/filter32f_int_rowpair_ref.h"
#include "support/teams.h"

using namespace vxatest;
using namespace vxatest::f32i;
using namespace vxatest::f32i_rp;

namespace {

// Exactly 1/65536. Scaling a coefficient by a power of two moves only its exponent, so (short of
// underflow) the scaled 16s taps can still be compared bit for bit with what the driver stored.
constexpr float kTwoToMinus16 = 1.52587890625e-05f;

// A 16-byte aligned work buffer slice with sentinels around it.
struct Slice {
  // Owns the memory and starts filled with the sentinel: 16 floats more than asked for, shared
  // between the front and the back of the slice.
  std::vector<float> store;
  // Points into store, so a copied Slice would still point into the original's memory.
  float* p;
  size_t len;
  // Exactly representable and not a NaN, so a plain equality test, on one float or on whole
  // snapshots, finds an untouched cell.
  static constexpr float kSentinel = -3.125f;
  explicit Slice(size_t n) : store(n + 16, kSentinel), len(n) {
    // Skips 16 bytes, then rounds up to a multiple of 16. With store at an address that is 4
    // modulo 16 the slice begins 28 bytes, or 7 floats, in; at a multiple of 16 it begins 4 floats
    // in. So 4 to 7 sentinels lie before the slice and at least 9 after it.
    p = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(store.data()) + 4 * 4 + 15) & ~uintptr_t(15));
  }
  // Copies the whole store, sentinels included, so comparing two snapshots also shows writes just
  // outside the slice.
  std::vector<float> snapshot() const { return store; }
};

// The exact number of floats the driver may use: four copies of every tap, a first accumulator row
// rounded up to a multiple of 4, and a second one that is not rounded. For 5 pixels of 3 channels
// and a 3x2 kernel, n is 15 and the total is 24 + 16 + 15 = 55.
template <class S>
size_t slice_floats(int ch, int w, int kw, int kh) {
  const size_t n = size_t(w) * ch;
  return size_t(4) * kw * kh + ((n + 3) & ~size_t(3)) + n;
}

// A failing allocator for as long as it lives: the convolution functions
// then filter by the direct path.
struct NoBuffer {
  // The initializer runs before the constructor body, so the real allocator is saved before it is
  // replaced. The hook is global: while an object lives, everything that allocates through
  // i_malloc gets null.
  void* (*saved)(size_t) = i_malloc;
  NoBuffer() { i_malloc = [](size_t) -> void* { return nullptr; }; }
  ~NoBuffer() { i_malloc = saved; }
};

// The driver of one call, made callable as a convolution function.
template <class S, class D>
struct Thunk {
  // A convolution function has no parameter for the driver or its buffer, and a plain function
  // pointer cannot capture them, so they travel in these statics. Both must be set before call is
  // used. There is one pair for each S and D, hence only one driver at a time per type pair.
  static inline DrvFn<S, D> fn = nullptr;
  static inline float* buf = nullptr;
  static VxaStatus call(const S* s, int ss, D* d, int ds, VxaiSize r, const Vxa32f* k, VxaiSize ks,
                        VxaiPoint a) {
    return fn(s, ss, d, ds, r, k, ks, a, buf);
  }
};

// ---------------------------------------------------------------------------
// Acceptance: the first failing test decides; a declined band leaves the
// destination and the buffer as they were.

struct Accept {
  const char* what;
  // kh may be 0; the code that allocates the kernel, source and buffer then counts one row, while
  // the driver is still given 0.
  int kw, kh, dw;  // dw: width minus the layout's minimum
  int kernel;      // 0 ones / 8, 1 at the bound, 2 just above, 3 {-b, 0, b} with b 20000 (16s) or 40000 (16u), 4 NaN, 5 huge
  bool noBuffer, nullSrc;
  // Expected status by source type: one-byte, signed 16-bit, unsigned 16-bit. Zero means the band
  // was filtered.
  VxaStatus want8, want16s, want16u;
};
// Rows that break two conditions at once pin the order of the tests. Too narrow and no buffer
// gives -6, so the width is judged before the buffer; above the bound and no buffer gives -6 for
// 16-bit sources but -4 for 8-bit ones, where the coefficient sum is no obstacle.
const Accept kAccept[] = {
    {"accepted", 3, 1, 0, 0, false, false, 0, 0, 0},
    {"kernel 2 wide", 2, 3, 5, 0, false, false, -6, -6, -6},
    {"kernel 2 wide, no buffer", 2, 3, 5, 0, true, false, -6, -6, -6},
    {"narrower than the minimum", 3, 3, -1, 0, false, false, -6, -6, -6},
    {"narrower, no buffer", 3, 3, -1, 0, true, false, -6, -6, -6},
    {"no buffer", 3, 3, 0, 0, true, false, -4, -4, -4},
    {"absolute sum at the bound", 3, 1, 1, 1, false, false, 0, 0, 0},
    {"absolute sum above the bound", 3, 1, 1, 2, false, false, 0, -6, -6},
    {"above the bound, no buffer", 3, 1, 1, 2, true, false, -4, -6, -6},
    {"plain sum 0, absolute sum above", 3, 1, 1, 3, false, false, 0, -6, -6},
    {"a NaN coefficient", 3, 2, 2, 4, false, false, 0, 0, 0},
    {"huge coefficients", 5, 2, 2, 5, false, false, 0, -6, -6},
    {"null source", 3, 3, 0, 0, false, true, -8, -8, -8},
    {"kernel without rows", 3, 0, 0, 0, false, false, -6, -6, -6},
};

template <class S, class D>
void acceptance(const std::vector<Driver<S, D>>& drivers) {
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      // A null entry means the family has no driver at this level, so there is nothing to run.
      const DrvFn<S, D> fn = d.members[l.id];
      if (fn == nullptr) continue;
      for (const Accept& a : kAccept) {
        SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << ": " << a.what);
        // Sizes count from each driver's own minimum, so dw = -1 is the widest region that must be
        // declined and dw = 0 the narrowest that must be taken.
        const int w = d.minWidth + a.dw, h = 3;
        const float b = d.bound;
        // A 3x0 kernel would give an empty vector; one element keeps the pointer real, so the
        // status comes from the kernel size and not from a null kernel.
        std::vector<float> k(size_t(std::max(1, a.kw * a.kh)), 0.125f);
        // The two outer taps add up to exactly the bound, which is still accepted.
        if (a.kernel == 1) k = {b / 2, 0.0f, b / 2};
        // Here the sum is the bound plus 1, from two taps of b/2 + 0.5.
        if (a.kernel == 2) k = {b / 2 + 0.5f, 0.0f, b / 2 + 0.5f};
        // The taps cancel in a plain sum but not in absolute value: -20000 and 20000 give 0
        // against 40000. A driver that added signed coefficients would wrongly accept this kernel.
        if (a.kernel == 3) k = {std::is_signed_v<S> ? -20000.0f : -40000.0f, 0.0f, std::is_signed_v<S> ? 20000.0f : 40000.0f};
        if (a.kernel == 4) k[2] = std::numeric_limits<float>::quiet_NaN();
        if (a.kernel == 5) for (auto& c : k) c = 1e30f;
        // Replaces the two kernels built from the bound above, so it has to come after them. For
        // 8-bit sources even a sum of 2e9 must be accepted, since the table expects 0 there.
        if (sizeof(S) == 1 && (a.kernel == 1 || a.kernel == 2)) k = {1e9f, 0.0f, 1e9f};
        Bordered<S> src(w, h, d.ch, a.kw, std::max(1, a.kh), 1, 0);
        std::mt19937 g(3);
        // Pixel values are not compared in this test, so small samples from 0 to 49 that fit every
        // type are enough.
        src.fill([&] { return S(g() % 50); });
        GuardedImage<D> dst(w * d.ch, h);
        const auto before = dst.snapshot();
        Slice buf(slice_floats<S>(d.ch, w, a.kw, std::max(1, a.kh)));
        const auto bufBefore = buf.snapshot();
        const VxaStatus want = sizeof(S) == 1 ? a.want8 : (std::is_signed_v<S> ? a.want16s : a.want16u);
        const VxaStatus st = fn(a.nullSrc ? nullptr : src.origin(), src.step(), dst.data(), dst.step(),
                                {w, h}, k.data(), {a.kw, a.kh}, {1, 0}, a.noBuffer ? nullptr : buf.p);
        EXPECT_EQ(st, want);
        // A refusal has to leave the work buffer alone as well as the destination, so the tests
        // must all come before the kernel is expanded into the buffer.
        if (st != 0) {
          EXPECT_TRUE(dst.unchanged_since(before));
          EXPECT_TRUE(buf.snapshot() == bufBefore);
        } else {
          EXPECT_TRUE(dst.guards_intact());
        }
      }
    }
}

TEST(Filter32fIntRowPairDriver, AcceptanceInOrderNothingWrittenWhenDeclined) {
  // The lambda is generic because each family hands over a vector of a different Driver type; the
  // template arguments are deduced from it.
  for_each_driver_family([](const auto& drivers) { acceptance(drivers); });
}

// Height 0 is filtered (status 0) and writes nothing.
template <class S, class D>
void no_rows(const std::vector<Driver<S, D>>& drivers) {
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      if (d.members[l.id] == nullptr) continue;
      const int w = d.minWidth;
      // Source and destination have one real row although the call passes height 0, so a driver
      // that filtered a row anyway would change memory the snapshot covers.
      Bordered<S> src(w, 1, d.ch, 3, 3, 1, 1);
      GuardedImage<D> dst(w * d.ch, 1);
      const auto before = dst.snapshot();
      const std::vector<float> k(9, 0.1f);
      Slice buf(slice_floats<S>(d.ch, w, 3, 3));
      EXPECT_EQ(d.members[l.id](src.origin(), src.step(), dst.data(), dst.step(), {w, 0}, k.data(), {3, 3},
                                {1, 1}, buf.p),
                vxaStsNoErr)
          << d.name << " " << l.prefix;
      EXPECT_TRUE(dst.unchanged_since(before)) << d.name << " " << l.prefix;
    }
}

TEST(Filter32fIntRowPairDriver, NoRowsNothingWritten) {
  for_each_driver_family([](const auto& drivers) { no_rows(drivers); });
}

// ---------------------------------------------------------------------------
// Results against the described calling order, bit for bit, with random
// float kernels; the buffer holds the reversed four-copy kernel and the
// last sums afterwards, and nothing after its second accumulator row.

template <class S>
std::vector<S> window_row(const Bordered<S>& src, int y, int ch, int w, int kw, int ax) {
  // Holds every sample that one source row contributes to one output row, channels interleaved,
  // beginning at pixel ax - kw + 1. With kw 5, ax 2 and w 8 that is 12 pixels, from x = -2 to x =
  // 9.
  std::vector<S> r(size_t(w + kw - 1) * ch);
  for (int i = 0; i < int(r.size()); ++i) r[i] = src.get(ax - kw + 1 + i / ch, y, i % ch);
  return r;
}

template <class S, class D>
struct RefRun {
  // Rows are packed without padding: element i of row y is out[y * n + i].
  std::vector<D> out;  // h rows of n
  // State after the last row. For height 3, acc0 holds row 2 and acc1 still holds row 1, as the
  // driver's buffer must.
  std::vector<float> acc0, acc1;
  std::vector<std::vector<float>> taps;  // kernel rows as stored
};

template <class S, class D>
RefRun<S, D> reference(const Bordered<S>& src, int ch, int w, int h, const std::vector<float>& k, int kw,
                       int kh, int ax, int ay) {
  RefRun<S, D> r;
  const int n = w * ch;
  const float scale = std::is_same_v<S, Vxa16s> ? kTwoToMinus16 : 1.0f;
  r.taps.assign(kh, std::vector<float>(kw));
  // Turns the kernel by 180 degrees so that taps and samples can both be walked forwards. For a
  // 3x2 kernel taps[0][0] is k[5] and taps[1][2] is k[0].
  for (int row = 0; row < kh; ++row)
    for (int j = 0; j < kw; ++j) r.taps[row][j] = k[size_t(kh - 1 - row) * kw + (kw - 1 - j)] * scale;
  r.out.assign(size_t(h) * n, D(0));
  // NaN survives every addition, so a step that added to an accumulator before starting it would
  // spoil the whole output row instead of passing unnoticed.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  r.acc0.assign(n, nan);
  r.acc1.assign(n, nan);
  // Source row that meets tap row kk for output row y. With kh 3 and ay 1, kk = 0, 1, 2 are rows y
  // - 1, y, y + 1. Index kk = kh is one row further and is needed only by output row y + 1.
  auto srow = [&](int y, int kk) { return window_row(src, y + kk - (kh - 1 - ay), ch, w, kw, ax); };
  auto put = [&](int y, const std::vector<float>& acc) {
    for (int i = 0; i < n; ++i) r.out[size_t(y) * n + i] = to_dest<D>(acc[i]);
  };
  int y = 0;
  // Two output rows share kh + 1 source rows. The first feeds only row y, the last only row y + 1,
  // and each one between feeds both, with tap row kk for y and kk - 1 for y + 1. For kh 3, row y
  // takes source rows 0 to 2 and row y + 1 takes 1 to 3. With kh 1 the middle loop does not run.
  for (; y + 1 < h; y += 2) {
    ref_a(srow(y, 0).data(), r.acc0.data(), n, r.taps[0].data(), kw, 0, ch);
    for (int kk = 1; kk < kh; ++kk)
      ref_b(srow(y, kk).data(), r.acc0.data(), r.acc1.data(), n, r.taps[kk].data(), r.taps[kk - 1].data(), kw, kk, ch);
    // Passes kh - 1, the step number within row y + 1's own sum, not kh. For a one-row kernel this
    // is 0, the step that starts the accumulator.
    ref_a(srow(y, kh).data(), r.acc1.data(), n, r.taps[kh - 1].data(), kw, kh - 1, ch);
    put(y, r.acc0);
    put(y + 1, r.acc1);
  }
  // An odd last row has no partner, so all its tap rows go through ref_a and acc1 keeps the sums
  // of the last pair. ref_a and ref_b may add in different orders, so the same row can differ in
  // its last bits depending on whether it is paired.
  if (y < h) {
    for (int kk = 0; kk < kh; ++kk) ref_a(srow(y, kk).data(), r.acc0.data(), n, r.taps[kk].data(), kw, kk, ch);
    put(y, r.acc0);
  }
  return r;
}

struct Shape {
  // dw is added to the driver's minimum width, so one table serves drivers with different
  // minimums.
  int dw, h, kw, kh, ax, ay;
};
// Heights 1 to 8 cover a lone row, whole pairs and pairs followed by a single row. The 6x5 entry
// has its anchor outside the kernel on both axes, (-1, 5), which moves the window off the pixel.
const Shape kShapes[] = {
    {0, 1, 3, 1, 1, 0},  {1, 2, 5, 2, 2, 1},  {3, 3, 9, 3, 4, 1},  {2, 5, 4, 4, 0, 3},
    {5, 4, 13, 2, 6, 0}, {0, 7, 6, 5, -1, 5}, {21, 6, 7, 3, 3, 1}, {2, 2, 3, 1, 1, 0},
    {1, 3, 5, 5, 2, 2},  {6, 8, 10, 1, 4, 0},
};

template <class S, class D>
void against_reference(const std::vector<Driver<S, D>>& drivers) {
  // Goes up by one per case, so cases get different data and a failing one can be repeated.
  uint32_t seed = 5;
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      const DrvFn<S, D> fn = d.members[l.id];
      if (fn == nullptr) continue;
      for (const Shape& s : kShapes)
        for (int odd : {0, 1}) {
          const int w = d.minWidth + s.dw;
          SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " " << w << "x" << s.h << " kernel "
                                          << s.kw << "x" << s.kh << (odd ? " odd addresses and steps" : ""));
          std::mt19937 g(seed++);
          // Coefficients whose absolute sum stays within the 16-bit bounds.
          std::uniform_real_distribution<float> coef(-1.0f, 1.0f);
          std::vector<float> k(size_t(s.kw) * s.kh);
          // Dividing by kw keeps the absolute sum of a kernel row near 1 at most, hence about 5
          // for the tallest kernel in the table.
          for (auto& c : k) c = coef(g) / float(s.kw);
          // In the odd variant rows start one byte off and are three bytes longer, so 16-bit
          // samples lie at unaligned addresses and their alignment changes from row to row.
          Bordered<S> src(w, s.h, d.ch, s.kw, s.kh, s.ax, s.ay, odd ? 3 : 0, odd);
          // Draws in 64 bits because the standard distribution does not accept 8-bit types; the
          // limits are those of S, so the cast loses nothing.
          src.fill([&] { return S(std::uniform_int_distribution<int64_t>(std::numeric_limits<S>::min(),
                                                                          std::numeric_limits<S>::max())(g)); });
          GuardedImage<D> dst(w * d.ch, s.h, odd ? 3 : 0, odd ? 3 : 0);
          const int n = w * d.ch;
          // kArea is where the first accumulator row starts and R the distance to the second. For
          // n = 18, R is 20, leaving two padding floats between them.
          const size_t kArea = size_t(4) * s.kw * s.kh, R = (size_t(n) + 3) & ~size_t(3);
          // Eight floats more than the driver needs, so that a write past the second accumulator
          // row lands inside the part checked below.
          Slice buf(kArea + R + n + 8);
          for (size_t i = 0; i < buf.len; ++i) buf.p[i] = Slice::kSentinel;
          ASSERT_EQ(fn(src.origin(), src.step(), dst.data(), dst.step(), {w, s.h}, k.data(), {s.kw, s.kh},
                       {s.ax, s.ay}, buf.p),
                    vxaStsNoErr);
          EXPECT_TRUE(dst.guards_intact());
          const RefRun<S, D> r = reference<S, D>(src, d.ch, w, s.h, k, s.kw, s.kh, s.ax, s.ay);
          for (int y = 0; y < s.h; ++y)
            for (int i = 0; i < n; ++i) {
              D want = r.out[size_t(y) * n + i];
              // An alpha element must still hold the guard bytes the destination was filled with,
              // whatever the reference computed for it.
              if (d.alpha && i % 4 == 3) std::memset(&want, kGuardByte, sizeof want);
              ASSERT_EQ(int64_t(dst_get(dst, i, y, 0, 1)), int64_t(want)) << "row " << y << " element " << i;
            }
          // Buffer layout.
          for (int row = 0; row < s.kh; ++row)
            for (int j = 0; j < s.kw; ++j)
              for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(same_float(buf.p[4 * (size_t(row) * s.kw + j) + c], r.taps[row][j])) << "tap " << row << "," << j;
          for (int i = 0; i < n; ++i) ASSERT_TRUE(same_float(buf.p[kArea + i], r.acc0[i])) << "first row " << i;
          // With a single row no pair is formed and the second accumulator is never filled, so
          // there is nothing to compare.
          if (s.h >= 2)
            for (int i = 0; i < n; ++i) ASSERT_TRUE(same_float(buf.p[kArea + R + i], r.acc1[i])) << "second row " << i;
          // The at most three floats that round the first row up must not be written, which rules
          // out storing a full vector over the tail.
          for (size_t i = kArea + n; i < kArea + R; ++i) ASSERT_EQ(buf.p[i], Slice::kSentinel) << "padding " << i;
          for (size_t i = kArea + R + n; i < buf.len; ++i) ASSERT_EQ(buf.p[i], Slice::kSentinel) << "after " << i;
        }
    }
}

TEST(Filter32fIntRowPairDriver, CallingOrderBitForBitAndBufferLayout) {
  for_each_driver_family([](const auto& drivers) { against_reference(drivers); });
}

// ---------------------------------------------------------------------------
// Dyadic kernels over odd samples: no sum is a tie and every sum is exact,
// so the driver, the exact result and the direct path (the convolution
// function without a work buffer) agree.

template <class S, class D>
void exact_and_direct(const std::vector<Driver<S, D>>& drivers) {
  uint32_t seed = 40;
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      const DrvFn<S, D> fn = d.members[l.id];
      if (fn == nullptr) continue;
      for (const Shape& s : kShapes) {
        const Case c{d.minWidth + s.dw, s.h, s.kw, s.kh, s.ax, s.ay};
        Slice buf(slice_floats<S>(d.ch, c.w, c.kw, c.kh));
        // The thunk reads these when called, so they are set before its address is handed to
        // expect_exact.
        Thunk<S, D>::fn = fn;
        Thunk<S, D>::buf = buf.p;
        SCOPED_TRACE(l.prefix);
        expect_exact(d.front, &Thunk<S, D>::call, c, 4, 1, 3, seed);
        // The same case and seed go to the convolution function. NoBuffer lives only inside this
        // block, so the allocator works again before the next case.
        if (d.front.members[l.id] != nullptr) {
          NoBuffer nb;
          expect_exact(d.front, d.front.members[l.id], c, 4, 1, 3, seed);
        }
        ++seed;
      }
    }
}

TEST(Filter32fIntRowPairDriver, DyadicDataAgreesWithExactAndDirectResults) {
  for_each_driver_family([](const auto& drivers) { exact_and_direct(drivers); });
}

// ---------------------------------------------------------------------------
// Alpha and 8u16s conversions.

template <class S, class D>
void alpha_kept(const std::vector<Driver<S, D>>& drivers) {
  // Relies on the order of the driver list: index 2 is the plain four-channel driver and index 3
  // the one that keeps alpha.
  const Driver<S, D>& c4 = drivers[2];
  const Driver<S, D>& ac4 = drivers[3];
  for (const Level& l : supported_levels()) {
    if (ac4.members[l.id] == nullptr) continue;
    SCOPED_TRACE(testing::Message() << ac4.name << " " << l.prefix);
    for (int h : {1, 2, 5}) {
      const int w = 9, kw = 5, kh = 3;
      std::mt19937 g(8 + h);
      std::vector<float> k(kw * kh);
      for (auto& c : k) c = std::uniform_real_distribution<float>(-0.3f, 0.5f)(g);
      Bordered<S> src(w, h, 4, kw, kh, 2, 1);
      src.fill([&] { return S(g()); });
      GuardedImage<D> a(w * 4, h), b(w * 4, h);
      // A pattern that depends on the position, for example 218 at x = 7, y = 1, so an alpha value
      // that was cleared or copied from a neighbour shows up.
      a.fill([&](int x, int y) { return D(x * 31 + y); });
      Slice buf(slice_floats<S>(4, w, kw, kh));
      ASSERT_EQ(c4.members[l.id](src.origin(), src.step(), b.data(), b.step(), {w, h}, k.data(), {kw, kh}, {2, 1}, buf.p), 0);
      // Uses the buffer the C4 call has just filled, so leftover taps and sums must not influence
      // the result.
      ASSERT_EQ(ac4.members[l.id](src.origin(), src.step(), a.data(), a.step(), {w, h}, k.data(), {kw, kh}, {2, 1}, buf.p), 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x)
          ASSERT_EQ(a.at(x, y), x % 4 == 3 ? D(x * 31 + y) : b.at(x, y)) << x << "," << y;
    }
  }
}

TEST(Filter32fIntRowPairDriver, AlphaKeptOtherChannelsAsC4) {
  alpha_kept(drivers_8u());
  alpha_kept(drivers_16s());
  alpha_kept(drivers_16u());
}

// 8u to 16s: saturation at both ends, halves to even.
TEST(Filter32fIntRowPairDriver, EightBitToSixteenSignedSaturatesAndRoundsToEven) {
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 32767.5 would round to 32768 and
  // is held at 32767. 1e30 is beyond any 32-bit integer and must still end at the upper bound, not
  // wrap to the lower one.
  const struct {
    float k;
    int want;
  } rows[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {40000.0f, 32767}, {-40000.0f, -32768},
              {32767.5f, 32767}, {-32768.5f, -32768}, {1e30f, 32767}};
  for (const auto& d : drivers_8u16s())
    for (const Level& l : supported_levels()) {
      if (d.members[l.id] == nullptr) continue;
      for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " k " << r.k);
        // Three rows make one pair and one single row, so both ways of finishing a row convert
        // every value.
        const int w = d.minWidth + 3, h = 3;
        Bordered<Vxa8u> src(w, h, d.ch, 3, 1, 0, 0);
        src.fill([] { return Vxa8u(1); });
        // All samples are 1 and only one tap is non-zero, so each sum is exactly r.k and the test
        // sees the conversion alone.
        const float k[3] = {0.0f, 0.0f, r.k};
        GuardedImage<Vxa16s> dst(w * d.ch, h);
        Slice buf(slice_floats<Vxa8u>(d.ch, w, 3, 1));
        ASSERT_EQ(d.members[l.id](src.origin(), src.step(), dst.data(), dst.step(), {w, h}, k, {3, 1}, {0, 0}, buf.p), 0);
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w * d.ch; ++x) ASSERT_EQ(dst.at(x, y), r.want) << x << "," << y;
      }
    }
}

// ---------------------------------------------------------------------------
// The convolution functions take the path: where the band goes to the
// row-pair driver, a random float kernel five taps wide (where kernels A
// and B add in different orders) gives the driver's result bit for bit;
// where it does not, the result of the direct path.

template <class S, class D>
void takes_the_path(const std::vector<Driver<S, D>>& drivers) {
  uint32_t seed = 70;
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      const Fn<S, D> member = d.front.members[l.id];
      if (member == nullptr) continue;
      // Widths on both sides of the driver's minimum, plus fixed ones, so that both outcomes of
      // the path choice occur.
      for (int w : {d.minWidth - 1, d.minWidth, d.minWidth + 3, 7, 8, 9, 17, 40}) {
        if (w < 1) continue;
        const int h = 5, kw = 5, kh = 3, ax = 2, ay = 1;
        const Path path = path_of(d.front, l.id, w, kw, true);
        // These two paths are neither the row-pair driver nor the direct path, so neither
        // expectation below would apply.
        if (path == Path::AvxDriver || path == Path::Narrow) continue;
        SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " width " << w);
        std::mt19937 g(seed++);
        std::vector<float> k(kw * kh);
        for (auto& c : k) c = std::uniform_real_distribution<float>(-0.4f, 0.6f)(g) / 3.0f;
        Bordered<S> src(w, h, d.ch, kw, kh, ax, ay);
        src.fill([&] { return S(g()); });
        GuardedImage<D> got(w * d.ch, h), want(w * d.ch, h);
        ASSERT_EQ(member(src.origin(), src.step(), got.data(), got.step(), {w, h}, k.data(), {kw, kh}, {ax, ay}), 0);
        if (path == Path::RowPair) {
          ASSERT_NE(d.members[l.id], nullptr);
          Slice buf(slice_floats<S>(d.ch, w, kw, kh));
          ASSERT_EQ(d.members[l.id](src.origin(), src.step(), want.data(), want.step(), {w, h}, k.data(),
                                    {kw, kh}, {ax, ay}, buf.p),
                    0);
        } else {
          // Starts after got was computed with the working allocator. Only the expected image is
          // forced onto the direct path, so equality shows that the first call went there too.
          NoBuffer nb;
          ASSERT_EQ(member(src.origin(), src.step(), want.data(), want.step(), {w, h}, k.data(), {kw, kh}, {ax, ay}), 0);
        }
        EXPECT_TRUE(got.snapshot() == want.snapshot()) << (path == Path::RowPair ? "row pair" : "direct");
      }
    }
}

TEST(Filter32fIntRowPairDriver, ConvolutionTakesThePathWhereItApplies) {
  for_each_driver_family([](const auto& drivers) { takes_the_path(drivers); });
}

// Bands of a threaded call begin on even rows, so every row keeps its place
// in its pair: any thread count and any granted team give the pixels of the
// serial call (and of the driver over the whole region), also for heights
// whose plain split would start a band on an odd row.
template <class S, class D>
void band_parity(const std::vector<Driver<S, D>>& drivers) {
  int saved = 1;
  vxaGetNumThreads(&saved);
  for (const auto& d : drivers) {
    if (d.front.family != Family::Main) continue;
    for (const Level& l : supported_levels()) {
      const Fn<S, D> member = d.front.members[l.id];
      if (member == nullptr || d.members[l.id] == nullptr) continue;
      // An even and two odd heights. Splitting 69 rows among 3 threads plainly gives 23 each, and
      // the second band would start on odd row 23, swapping the roles of the rows in every pair.
      for (int h : {64, 67, 69}) {
        const int w = 66, kw = 5, kh = 3, ax = 2, ay = 1;
        if (path_of(d.front, l.id, w, kw, true) != Path::RowPair) continue;
        std::mt19937 g(h);
        std::vector<float> k(kw * kh);
        for (auto& c : k) c = std::uniform_real_distribution<float>(-0.4f, 0.6f)(g) / 3.0f;
        Bordered<S> src(w, h, d.ch, kw, kh, ax, ay);
        src.fill([&] { return S(g()); });
        GuardedImage<D> whole(w * d.ch, h);
        Slice buf(slice_floats<S>(d.ch, w, kw, kh));
        // One driver call over all rows is the reference for every thread count, so it does not
        // depend on how bands are cut.
        ASSERT_EQ(d.members[l.id](src.origin(), src.step(), whole.data(), whole.step(), {w, h}, k.data(),
                                  {kw, kh}, {ax, ay}, buf.p),
                  0);
        for (int threads : {1, 2, 3, 4, 5})
          for (int grant : kTestGrants) {
            // With one thread there is no team to shrink, so the full grant alone is enough.
            if (threads == 1 && grant != kFullTeam) continue;
            SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " height " << h << ", " << threads
                                            << " threads, grant " << grant);
            ASSERT_EQ(vxaSetNumThreads(threads), vxaStsNoErr);
            ScopedTeamGrant team(grant);
            GuardedImage<D> got(w * d.ch, h);
            ASSERT_EQ(member(src.origin(), src.step(), got.data(), got.step(), {w, h}, k.data(), {kw, kh}, {ax, ay}), 0);
            EXPECT_TRUE(got.snapshot() == whole.snapshot());
          }
      }
    }
  }
  vxaSetNumThreads(saved);
}

TEST(Filter32fIntRowPairDriver, BandParityAndTeamSizesGiveTheSamePixels) {
  band_parity(drivers_8u());
  band_parity(drivers_16s());
  band_parity(drivers_16u());
}

// Sources and destinations ending at (or beginning right after) an
// inaccessible page.
template <class S, class D>
void page_guarded_driver(const std::vector<Driver<S, D>>& drivers) {
  uint32_t seed = 90;
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      const DrvFn<S, D> fn = d.members[l.id];
      if (fn == nullptr) continue;
      for (const Shape& s : kShapes)
        for (bool atEnd : {true, false}) {
          const Case c{d.minWidth + s.dw, s.h, s.kw, s.kh, s.ax, s.ay};
          SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " width " << c.w << " kernel " << c.kw
                                          << "x" << c.kh << (atEnd ? " at the end" : " at the start"));
          std::mt19937 g(seed++);
          const QuarterKernel q(c.kw, c.kh, g, 4);
          Bordered<S> src(c.w, c.h, d.ch, c.kw, c.kh, c.ax, c.ay);
          src.fill([&] { return odd_sample<S>(g); });
          // Has exactly the size of the bordered block, so the first byte before it or after it,
          // depending on atEnd, is inaccessible.
          PageGuarded sp(src.used(), atEnd);
          ASSERT_NE(sp.p(), nullptr);
          std::memcpy(sp.p(), src.block(), src.used());
          // No padding between rows: the last element of the last row touches the page, and a
          // vector store running past it would fault.
          const int dstStep = c.w * d.ch * int(sizeof(D));
          const size_t dstBytes = size_t(c.h) * dstStep;
          PageGuarded dp(dstBytes, atEnd);
          ASSERT_NE(dp.p(), nullptr);
          // A known filling, so that the alpha elements the driver must skip can be told from
          // written ones.
          std::memset(dp.p(), 0x5A, dstBytes);
          Slice buf(slice_floats<S>(d.ch, c.w, c.kw, c.kh));
          ASSERT_EQ(fn(reinterpret_cast<const S*>(sp.p() + src.origin_offset()), src.step(),
                       reinterpret_cast<D*>(dp.p()), dstStep, {c.w, c.h}, q.k.data(), {c.kw, c.kh}, {c.ax, c.ay},
                       buf.p),
                    vxaStsNoErr);
          D alpha;
          std::memset(&alpha, 0x5A, sizeof alpha);
          for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
              for (int ch = 0; ch < d.ch; ++ch) {
                D got;
                std::memcpy(&got, dp.p() + size_t(y) * dstStep + (size_t(x) * d.ch + ch) * sizeof(D), sizeof got);
                const D want = (d.alpha && ch == 3) ? alpha : exact_quarter<S, D>(src, q, x, y, ch, c.ax, c.ay);
                ASSERT_EQ(int64_t(got), int64_t(want)) << "pixel " << x << "," << y << " channel " << ch;
              }
        }
    }
}

TEST(Filter32fIntRowPairDriver, PageGuardedSourcesAndDestinations) {
  for_each_driver_family([](const auto& drivers) { page_guarded_driver(drivers); });
}

// Sums that are not numbers, into destination rows at odd addresses (odd
// pointer, odd step): the one-row conversions give 0, the AC4 conversion
// the upper bound; alpha stays, nothing around the rows moves.
template <class S, class D>
void nan_at_odd_addresses(const std::vector<Driver<S, D>>& drivers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      if (d.members[l.id] == nullptr) continue;
      for (int h : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " height " << h);
        const int w = d.minWidth + 1;
        Bordered<S> src(w, h, d.ch, 3, 1, 0, 0);
        src.fill([] { return S(1); });
        // The NaN tap makes every sum NaN whatever the samples are. Such a kernel is accepted, as
        // the acceptance table requires, so the conversion is really reached.
        const float k[3] = {0.0f, nan, 0.5f};
        GuardedImage<D> dst(w * d.ch, h, 3, 1);
        Slice buf(slice_floats<S>(d.ch, w, 3, 1));
        ASSERT_EQ(d.members[l.id](src.origin(), src.step(), dst.data(), dst.step(), {w, h}, k, {3, 1}, {0, 0}, buf.p), 0);
        EXPECT_TRUE(dst.guards_intact());
        D guard;
        std::memset(&guard, kGuardByte, sizeof guard);
        for (int y = 0; y < h; ++y)
          for (int i = 0; i < w * d.ch; ++i) {
            // Expected values by driver kind: with alpha, the guard bytes in every fourth element
            // and the type's maximum elsewhere; without alpha, 0 throughout.
            const D want = d.alpha ? (i % 4 == 3 ? guard : std::numeric_limits<D>::max()) : D(0);
            ASSERT_EQ(int64_t(dst_get(dst, i, y, 0, 1)), int64_t(want)) << i << "," << y;
          }
      }
    }
}

TEST(Filter32fIntRowPairDriver, NaNSumsAtOddDestinationAddresses) {
  for_each_driver_family([](const auto& drivers) { nan_at_odd_addresses(drivers); });
}

// Bottom-up images: negative steps of either image give the rows of the
// same image read top-down.
template <class S, class D>
void negative_steps(const std::vector<Driver<S, D>>& drivers) {
  for (const auto& d : drivers)
    for (const Level& l : supported_levels()) {
      if (d.members[l.id] == nullptr) continue;
      for (int h : {1, 2, 5}) {
        SCOPED_TRACE(testing::Message() << d.name << " " << l.prefix << " height " << h);
        const int w = d.minWidth + 2, kw = 5, kh = 3, ax = 2, ay = 1;
        std::mt19937 g(h);
        std::vector<float> k(kw * kh);
        for (auto& c : k) c = std::uniform_real_distribution<float>(-0.4f, 0.6f)(g) / 3.0f;
        Bordered<S> src(w, h, d.ch, kw, kh, ax, ay);
        src.fill([&] { return S(g()); });
        // The same source rows bottom-up: row y of the flipped copy is row
        // (top + bottom - y) of the original.
        const int rows = h + kh - 1, step = src.step();
        std::vector<uint8_t> flipped(size_t(rows) * step);
        const uint8_t* top = src.block();
        for (int r = 0; r < rows; ++r) std::memcpy(&flipped[size_t(rows - 1 - r) * step], top + size_t(r) * step, step);
        // Splits the byte offset of the origin into row and column, because the flip changes only
        // the row. An origin in row 1 of 7 moves to row 5, with its column unchanged.
        const size_t originRow = src.origin_offset() / step, originCol = src.origin_offset() % step;
        const S* flippedOrigin = reinterpret_cast<const S*>(&flipped[size_t(rows - 1 - originRow) * step + originCol]);
        GuardedImage<D> want(w * d.ch, h), got(w * d.ch, h);
        Slice buf(slice_floats<S>(d.ch, w, kw, kh));
        ASSERT_EQ(d.members[l.id](src.origin(), step, want.data(), want.step(), {w, h}, k.data(), {kw, kh}, {ax, ay}, buf.p), 0);
        // Both images start at their last row in memory and walk upwards. The kernel is not
        // flipped: the negative source step already presents the rows in their original order.
        ASSERT_EQ(d.members[l.id](flippedOrigin, -step, got.row(h - 1), -got.step(), {w, h}, k.data(), {kw, kh}, {ax, ay}, buf.p), 0);
        // Output row y was written to memory row h - 1 - y. Comparing bytes includes alpha
        // elements, which keep the same initial filling in both images.
        for (int y = 0; y < h; ++y)
          ASSERT_EQ(0, std::memcmp(got.row(h - 1 - y), want.row(y), size_t(w) * d.ch * sizeof(D))) << "row " << y;
        EXPECT_TRUE(got.guards_intact());
      }
    }
}

TEST(Filter32fIntRowPairDriver, NegativeStepsReadAndWriteBottomUp) {
  for_each_driver_family([](const auto& drivers) { negative_steps(drivers); });
}

}  // namespace
