// The exported column blocks of the narrow-region convolution (AVX level),
// each called by itself: the run it fills, the order in which it adds the
// products of a window row, its conversion, and that it reads only the
// windows of its pixels and writes only its run.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "support/filter32f_int_narrow_ref.h"
#include "support/filter32f_int_ref.h"
#include "vxakit/filter32f_int.h"

using namespace vxatest;
using namespace vxatest::f32i;
using namespace vxatest::f32n;

namespace {

// One block with its calling shape erased: (srcStep, dst, kernelLast, kw, kh,
// win, buffer, n) where n is len (8-pixel blocks) or count (tails).
using BlockCall = std::function<void(int, void*, const float*, int, int, const void*, float*, int)>;

// The run decides how n is understood: R8 fills n rounded down to a multiple of 8, R4 fills 4
// pixels whatever n is, and R1 fills n pixels. The order tells the reference sum how to add the
// products, which matters because results are compared without tolerance.
struct Block {
  std::string name;
  Run run;
  int kw;  // 0: any width
  Ord order;
  BlockCall call;
};

// Only declared here; the sample types with a specialization below are the ones that can be used,
// and another type would fail to link.
template <class S>
std::vector<Block> blocks();

// These macros expect a type alias T in the enclosing function and paste the name behind qe_. The
// fixed-width forms drop the kw argument, since the width is part of the block itself, while the
// forms ending in G pass it on. Only the D8 forms hand over the buffer; the D4 forms take no count
// either.
#define D8(name, kw, ord)                                                                        \
  Block{#name, Run::R8, kw, Ord::ord, [](int ss, void* d, const float* k, int, int kh, const void* w, \
                                         float* b, int n) { qe_##name(ss, static_cast<T*>(d), k, kh, static_cast<const T*>(w), b, n); }}
#define D8G(name)                                                                                \
  Block{#name, Run::R8, 0, Ord::G, [](int ss, void* d, const float* k, int kw, int kh, const void* w, \
                                      float* b, int n) { qe_##name(ss, static_cast<T*>(d), k, kw, kh, static_cast<const T*>(w), b, n); }}
#define D4(name, kw, ord)                                                                        \
  Block{#name, Run::R4, kw, Ord::ord, [](int ss, void* d, const float* k, int, int kh, const void* w, \
                                         float*, int) { qe_##name(ss, static_cast<T*>(d), k, kh, static_cast<const T*>(w)); }}
#define D4G(name)                                                                                \
  Block{#name, Run::R4, 0, Ord::G, [](int ss, void* d, const float* k, int kw, int kh, const void* w, \
                                      float*, int) { qe_##name(ss, static_cast<T*>(d), k, kw, kh, static_cast<const T*>(w)); }}
#define L1(name, kw, ord)                                                                        \
  Block{#name, Run::R1, kw, Ord::ord, [](int ss, void* d, const float* k, int, int kh, const void* w, \
                                         float*, int n) { qe_##name(ss, static_cast<T*>(d), k, kh, static_cast<const T*>(w), n); }}
#define L1G(name)                                                                                \
  Block{#name, Run::R1, 0, Ord::G, [](int ss, void* d, const float* k, int kw, int kh, const void* w, \
                                      float*, int n) { qe_##name(ss, static_cast<T*>(d), k, kw, kh, static_cast<const T*>(w), n); }}

template <>
std::vector<Block> blocks<Vxa8u>() {
  using T = Vxa8u;
  // The 3-wide tail adds in order S3, unlike the 3-wide 8 and 4-pixel blocks with P3, so the order
  // cannot be derived from the width alone. Only this type has a 7-wide block, and only for runs
  // of 8.
  return {D8(ownDeploy8_3xX_8u_C1R, 3, P3), D8(ownDeploy8_5xX_8u_C1R, 5, P5), D8(ownDeploy8_7xX_8u_C1R, 7, P7),
          D8G(ownCFilter32f_8u_C1R_Deploy8), D4(ownDeploy4_3xX_8u_C1R, 3, P3), D4(ownDeploy4_5xX_8u_C1R, 5, P5),
          D4G(ownCFilter32f_8u_C1R_Deploy4), L1(ownLast3xX_8u_C1R, 3, S3),     L1(ownLast5xX_8u_C1R, 5, P5),
          L1G(ownLast_8u_C1R)};
}
template <>
std::vector<Block> blocks<Vxa16u>() {
  using T = Vxa16u;
  return {D8(ownDeploy8_3xX_16u_C1R, 3, P3),  D8(ownDeploy8_5xX_16u_C1R, 5, P5),
          D8G(ownCFilter32f_16u_C1R_Deploy8), D4(ownDeploy4_3xX_16u_C1R, 3, P3),
          D4(ownDeploy4_5xX_16u_C1R, 5, P5),  D4G(ownCFilter32f_16u_C1R_Deploy4),
          L1(ownLast3xX_16u_C1R, 3, S3),      L1(ownLast5xX_16u_C1R, 5, P5),
          L1G(ownLast_16u_C1R)};
}
template <>
std::vector<Block> blocks<Vxa16s>() {
  using T = Vxa16s;
  return {D8(ownDeploy8_3xX_16s_C1R, 3, P3),  D8(ownDeploy8_5xX_16s_C1R, 5, P5),
          D8G(ownCFilter32f_16s_C1R_Deploy8), D4(ownDeploy4_3xX_16s_C1R, 3, P3),
          D4(ownDeploy4_5xX_16s_C1R, 5, P5),  D4G(ownCFilter32f_16s_C1R_Deploy4),
          L1(ownLast3xX_16s_C1R, 3, S3),      L1(ownLast5xX_16s_C1R, 5, P5),
          L1G(ownLast_16s_C1R)};
}

// A window of kh rows of n + kw - 1 elements, `pad` bytes between rows and
// the rows at an odd or even `offset`, the last element right before an
// inaccessible page (or the first right after one).
template <class S>
struct Window {
  // The members must stay in this order, as mem is sized from step and win points into mem. The
  // last row carries no padding, so its final element touches the end of the block. With n 8, kw
  // 3, kh 2, 16-bit samples, pad 4 and offset 1, step is 24 and the size 24 + 20 + 1 = 45 bytes.
  int step;
  PageGuarded mem;
  const uint8_t* win;
  Window(int n, int kw, int kh, int pad, int offset, bool atEnd)
      : step((n + kw - 1) * int(sizeof(S)) + pad),
        mem(size_t(step) * (kh - 1) + size_t(n + kw - 1) * sizeof(S) + offset, atEnd),
        win(mem.p() + offset) {}
  // With an odd offset the result is misaligned for 16-bit samples, so callers copy through memcpy
  // and do not dereference it.
  S* at(int r, int c) { return reinterpret_cast<S*>(const_cast<uint8_t*>(win) + size_t(r) * step + size_t(c) * sizeof(S)); }
};

template <class S>
void run_block(const Block& b, int n, int kw, int kh, bool cancel, int offset, bool atEnd, uint32_t seed) {
  SCOPED_TRACE(testing::Message() << b.name << " pixels " << n << " kernel " << kw << "x" << kh << " cancel "
                                  << cancel << " offset " << offset << (atEnd ? " at the end" : " at the start"));
  std::mt19937 g(seed);
  // An 8-pixel block given n = 13 fills 8 pixels. The window is sized from this value and not from
  // n, so a block that read on for the other 5 pixels would run past its windows.
  const int written = b.run == Run::R8 ? (n & ~7) : (b.run == Run::R4 ? 4 : std::max(n, 0));
  const int reads = std::max(written, 1);
  Window<S> w(reads, kw, kh, int(seed % 5) * int(sizeof(S)), offset, atEnd);
  ASSERT_NE(w.mem.p(), nullptr);
  const int64_t lo = std::numeric_limits<S>::min(), hi = std::numeric_limits<S>::max();
  // The distributions work on int64_t because the standard does not allow 8-bit types there. The
  // lower bound keeps the small values at 0 to 40 for unsigned samples and -40 to 40 for signed
  // ones.
  std::uniform_int_distribution<int64_t> any(lo, hi), small(std::max<int64_t>(lo, -40), 40);
  std::vector<float> k(size_t(kw) * kh);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int r = 0; r < kh; ++r) {
    const S rowValue = S(small(g));
    for (int c = 0; c < reads + kw - 1; ++c) {
      const S v = cancel ? rowValue : S(any(g));
      std::memcpy(w.at(r, c), &v, sizeof(S));
    }
  }
  // Each coefficient is at most 3 / (kw * kh) in size, so a sum can reach about three times the
  // sample range and the conversion also meets values it has to clamp.
  for (float& c : k) c = u(g) * 3.0f / float(kw * kh);
  if (cancel) k = cancelling_kernel(kw, kh, g);
  GuardedImage<S> dst(std::max(written, 1), 1, 0, offset);
  // The buffer holds exactly n floats once n is 8 or more, so a block that used more than that on
  // the page's side would fault.
  PageGuarded buf(size_t(std::max(n, 8)) * sizeof(float), atEnd);
  // The block is given the address of the last coefficient, whereas the reference sum below gets
  // the first.
  b.call(w.step, dst.data(), k.data() + k.size() - 1, kw, kh, w.win, reinterpret_cast<float*>(buf.p()), n);
  if (written == 0) {
    // Nothing was saved before the call, so the comparison relies on a new image of the same shape
    // starting out with the same contents.
    GuardedImage<S> fresh(1, 1, 0, offset);
    EXPECT_TRUE(dst.snapshot() == fresh.snapshot()) << "wrote although it had nothing to fill";
    return;
  }
  EXPECT_TRUE(dst.guards_intact());
  for (int x = 0; x < written; ++x) {
    const float sum = pixel_sum(b.order, k.data(), kw, kh, [&](int r, int c) {
      S v;
      std::memcpy(&v, w.at(r, x + c), sizeof(S));
      return float(v);
    });
    EXPECT_EQ(int64_t(dst_get(dst, x, 0, 0, 1)), convert<S>(sum, b.run)) << "pixel " << x;
  }
}

template <class S>
void all_blocks() {
  uint32_t seed = 7;
  for (const Block& b : blocks<S>()) {
    std::vector<int> widths = {b.kw};
    // Width 0 marks a block that takes any width, so it is tried with narrow kernels as well as
    // with widths just below, at and above 8 and 16.
    if (b.kw == 0) widths = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17};
    std::vector<int> counts = {4};
    if (b.run == Run::R8) counts = {8, 16, 24, 13};
    if (b.run == Run::R1) counts = {1, 2, 3};
    for (int kw : widths)
      for (int kh : {1, 2, 4})
        for (int n : counts)
          for (bool cancel : {false, true}) {
            // The seed also picks the offset, the side of the page and the row padding. As cancel
            // is the innermost loop and the seed starts at 7, runs without cancel get the odd
            // offset and runs with it the even one; a change to the loops shifts this pairing.
            const int offset = sizeof(S) == 1 ? 0 : int(seed & 1);
            run_block<S>(b, n, kw, kh, cancel, offset, (seed & 2) != 0, seed);
            ++seed;
          }
  }
}

TEST(Filter32fIntNarrowBlocks, EveryBlockInItsOrderReadingOnlyItsWindows) {
  if (!level_supported(4)) GTEST_SKIP() << "no AVX";
  all_blocks<Vxa8u>();
  all_blocks<Vxa16u>();
  all_blocks<Vxa16s>();
}

// Sizes outside what the narrow driver passes: nothing to fill is nothing
// written (no rows, a run shorter than 8, no tail pixels).
template <class S>
void empty_runs() {
  for (const Block& b : blocks<S>()) {
    const int kw = b.kw == 0 ? 3 : b.kw;
    // 4-pixel blocks take no count, so they have no short run to try and are covered only by the
    // call without kernel rows below.
    if (b.run == Run::R8)
      for (int n : {0, 5, 7, -8}) run_block<S>(b, n, kw, 2, false, 0, true, 3);
    if (b.run == Run::R1)
      for (int n : {0, -1}) run_block<S>(b, n, kw, 2, false, 0, true, 3);
    // No kernel rows: nothing summed, nothing stored.
    GuardedImage<S> dst(8, 1);
    const auto before = dst.snapshot();
    S win[32] = {};
    float k[16] = {}, buf[8];
    // With kh = 0 neither the window nor the kernel should matter, so plain zeroed arrays and an
    // arbitrary step are enough.
    b.call(64, dst.data(), k + 15, kw, 0, win, buf, b.run == Run::R8 ? 8 : 2);
    EXPECT_TRUE(dst.unchanged_since(before)) << b.name;
  }
}

TEST(Filter32fIntNarrowBlocks, NothingToFillWritesNothing) {
  if (!level_supported(4)) GTEST_SKIP() << "no AVX";
  empty_runs<Vxa8u>();
  empty_runs<Vxa16u>();
  empty_runs<Vxa16s>();
}

// The 16s tails and 4-pixel runs store 32767 for a sum that is not a number,
// the 8-pixel runs -32768; 8u and 16u store 0 everywhere.
template <class S>
void nan_sums(int64_t want8, int64_t wantOther) {
  for (const Block& b : blocks<S>()) {
    const int kw = b.kw == 0 ? 2 : b.kw;
    std::vector<float> k(size_t(kw), 1.0f);
    // The window is all zeros, and NaN times zero is still NaN. One such coefficient therefore
    // spoils the sum of every pixel, whatever the order of addition.
    k[0] = std::numeric_limits<float>::quiet_NaN();
    S win[40] = {};
    GuardedImage<S> dst(8, 1);
    float buf[8];
    // The kernel has a single row, so a step of 0 is enough. The count of 3 for tails has to match
    // the number of pixels checked below.
    b.call(0, dst.data(), k.data() + kw - 1, kw, 1, win, buf, b.run == Run::R8 ? 8 : 3);
    const int n = b.run == Run::R8 ? 8 : (b.run == Run::R4 ? 4 : 3);
    for (int x = 0; x < n; ++x)
      EXPECT_EQ(int64_t(dst.at(x, 0)), b.run == Run::R8 ? want8 : wantOther) << b.name << " pixel " << x;
  }
}

TEST(Filter32fIntNarrowBlocks, SumsThatAreNotANumber) {
  if (!level_supported(4)) GTEST_SKIP() << "no AVX";
  nan_sums<Vxa8u>(0, 0);
  nan_sums<Vxa16u>(0, 0);
  nan_sums<Vxa16s>(-32768, 32767);
}

}  // namespace
