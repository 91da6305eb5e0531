// Row kernels A and B of the row-pair convolution path: accumulator rows bit
// for bit against references of the described order of additions, at every
// level, with the worked rounding examples around 2^24, the start/add rules
// and reads and writes confined to the rows.
#include <gtest/gtest.h>

#include <random>

#include "support/filter32f_int_rowpair_ref.h"

using namespace vxatest;
using namespace vxatest::f32i_rp;

namespace {

template <class S>
S random_sample(std::mt19937& g) {
  return S(std::uniform_int_distribution<int64_t>(std::numeric_limits<S>::min(),
                                                  std::numeric_limits<S>::max())(g));
}

// Random coefficients (16s: as the driver stores them, times 2^-16),
// random samples and accumulators: every kernel width from 3 to 13, every
// tail length, starting and adding row indices, the source at an odd address.
template <class S>
void matches_reference() {
  std::mt19937 g(17);
  std::uniform_real_distribution<float> coef(-2.0f, 2.0f), accd(-3000.0f, 3000.0f);
  const float scale = std::is_same_v<S, Vxa16s> ? 1.52587890625e-05f : 1.0f;
  for (const auto& k : row_kernels<S>())
    for (const Level& l : supported_levels()) {
      if (k.a[l.id] == nullptr) continue;
      for (int kw = 3; kw <= 13; ++kw)
        for (int len : {16, 17, 18, 19, 21, 38})
          for (int rowIndex : {0, 1, 2, -1, 7}) {
            SCOPED_TRACE(testing::Message() << k.name << " " << l.prefix << " kw " << kw << " len "
                                            << len << " rowIndex " << rowIndex);
            const int span = len + (kw - 1) * k.ch;
            std::vector<uint8_t> bytes(size_t(span + 1) * sizeof(S));
            S* src = reinterpret_cast<S*>(bytes.data() + 1);  // odd address
            std::vector<S> vals(span);
            for (auto& v : vals) v = random_sample<S>(g);
            std::memcpy(src, vals.data(), vals.size() * sizeof(S));
            std::vector<float> ta(kw), tb(kw);
            for (auto& c : ta) c = coef(g) * scale;
            for (auto& c : tb) c = coef(g) * scale;
            const FourCopy fa(ta), fb(tb);
            AccRow a0(len), a1(len);
            for (int i = 0; i < len; ++i) a0.p[i] = accd(g), a1.p[i] = accd(g);
            std::vector<float> r0(a0.p, a0.p + len), r1(a1.p, a1.p + len);
            // Kernel A.
            AccRow aa(len);
            std::memcpy(aa.p, a0.p, sizeof(float) * len);
            k.a[l.id](src, aa.p, len, fa.row, kw, rowIndex);
            std::vector<float> ra = r0;
            ref_a(vals.data(), ra.data(), len, ta.data(), kw, rowIndex, k.ch);
            for (int i = 0; i < len; ++i) ASSERT_TRUE(same_float(aa.p[i], ra[i])) << "A sample " << i << ": " << aa.p[i] << " vs " << ra[i];
            EXPECT_TRUE(aa.tail_intact());
            // Kernel B.
            k.b[l.id](src, a0.p, a1.p, len, fa.row, fb.row, kw, rowIndex);
            ref_b(vals.data(), r0.data(), r1.data(), len, ta.data(), tb.data(), kw, rowIndex, k.ch);
            for (int i = 0; i < len; ++i) {
              ASSERT_TRUE(same_float(a0.p[i], r0[i])) << "B acc0 sample " << i;
              ASSERT_TRUE(same_float(a1.p[i], r1[i])) << "B acc1 sample " << i;
            }
            EXPECT_TRUE(a0.tail_intact());
            EXPECT_TRUE(a1.tail_intact());
          }
    }
}

TEST(Filter32fIntRowPairKernels, BitForBitAsDescribedAtEveryLevel8u) { matches_reference<Vxa8u>(); }
TEST(Filter32fIntRowPairKernels, BitForBitAsDescribedAtEveryLevel16s) { matches_reference<Vxa16s>(); }
TEST(Filter32fIntRowPairKernels, BitForBitAsDescribedAtEveryLevel16u) { matches_reference<Vxa16u>(); }

// The worked examples: products of 0.5 meeting an accumulator of 2^24, where
// each single addition of 0.5 rounds back to the even 2^24 and a sum of the
// products first (1.5) lands on 2^24 + 2. A main-part sample and a tail
// sample (len 17: sample 16) come out as the table says.
struct Worked {
  char kernel;  // 'A', or 'B' (acc0) or 'b' (acc1)
  int kw;
  int ones;  // taps 0 .. ones - 1 meet a sample of 1 with coefficient 0.5, the rest meet 0
  int rowIndex;
  double main, tail;  // minus 2^24
};
const Worked kWorked[] = {
    {'A', 3, 3, 1, 0, 2},  // 1 x 0.5 three times: the main part adds one at a time
    {'A', 4, 3, 1, 0, 2},
    {'A', 5, 3, 1, 0, 2},  // A adds left to right in a block of 5 as well
    {'B', 4, 3, 2, 0, 2},
    {'B', 5, 3, 2, 2, 2},  // B's block of 5 adds the old value after three products
    {'b', 5, 3, 2, 2, 2},
    {'b', 4, 3, 2, 0, 2},
    {'B', 9, 3, 2, 0, 2},  // [4, 5]: the three halves fall into the block of 4
    {'b', 3, 3, 1, -(1 << 24) + 1.5, -(1 << 24) + 1.5},  // rowIndex 1 starts acc1: 1.5 alone
    {'A', 3, 3, 0, -(1 << 24) + 1.5, -(1 << 24) + 1.5},  // rowIndex 0 starts A's row
};

template <class S>
void worked_examples() {
  const float half = std::is_same_v<S, Vxa16s> ? 0.5f * 1.52587890625e-05f : 0.5f;
  const float big = 16777216.0f;
  for (const auto& k : row_kernels<S>())
    for (const Level& l : supported_levels()) {
      if (k.a[l.id] == nullptr) continue;
      for (const Worked& w : kWorked)
        for (int len : {17, 19}) {
          SCOPED_TRACE(testing::Message() << k.name << " " << l.prefix << " kernel " << w.kernel
                                          << " kw " << w.kw << " len " << len);
          // Every sample 1; coefficient 0.5 for the first `ones` taps, 0 after.
          const int span = len + (w.kw - 1) * k.ch;
          const std::vector<S> src(span, S(1));
          std::vector<float> taps(w.kw, 0.0f);
          for (int j = 0; j < w.ones; ++j) taps[j] = half;
          const FourCopy f(taps), z(std::vector<float>(w.kw, 0.0f));
          // res is the row under test; other is the row the zero taps meet.
          AccRow res(len, big), other(len, big);
          if (w.kernel == 'A')
            k.a[l.id](src.data(), res.p, len, f.row, w.kw, w.rowIndex);
          else if (w.kernel == 'B')
            k.b[l.id](src.data(), res.p, other.p, len, f.row, z.row, w.kw, w.rowIndex);
          else
            k.b[l.id](src.data(), other.p, res.p, len, z.row, f.row, w.kw, w.rowIndex);
          EXPECT_EQ(double(res.p[0]), double(big) + w.main);
          EXPECT_EQ(double(res.p[5]), double(big) + w.main);
          EXPECT_EQ(double(res.p[len - 1]), double(big) + w.tail);
          EXPECT_EQ(double(res.p[16]), double(big) + w.tail);
        }
    }
}

TEST(Filter32fIntRowPairKernels, WorkedExamplesAround2To24) {
  worked_examples<Vxa8u>();
  worked_examples<Vxa16s>();
  worked_examples<Vxa16u>();
}

// Starting ignores what a row held (NaN included, tail too); adding carries
// it; kernel B never starts its first row.
template <class S>
void start_and_add() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float one = std::is_same_v<S, Vxa16s> ? 1.52587890625e-05f : 1.0f;
  for (const auto& k : row_kernels<S>())
    for (const Level& l : supported_levels()) {
      if (k.a[l.id] == nullptr) continue;
      for (int kw : {3, 5, 6, 9})
        for (int rowIndex : {0, 1, 2, -1, 7}) {
          SCOPED_TRACE(testing::Message() << k.name << " " << l.prefix << " kw " << kw << " rowIndex " << rowIndex);
          const int len = 19;
          const std::vector<S> src(len + (kw - 1) * k.ch, S(3));
          const FourCopy f(std::vector<float>(kw, one));
          AccRow a(len, nan), b0(len, nan), b1(len, nan);
          k.a[l.id](src.data(), a.p, len, f.row, kw, rowIndex);
          k.b[l.id](src.data(), b0.p, b1.p, len, f.row, f.row, kw, rowIndex);
          for (int i = 0; i < len; ++i) {
            if (rowIndex == 0)
              ASSERT_EQ(a.p[i], float(3 * kw)) << i;
            else
              ASSERT_TRUE(std::isnan(a.p[i])) << i;
            ASSERT_TRUE(std::isnan(b0.p[i])) << i;
            if (rowIndex == 1)
              ASSERT_EQ(b1.p[i], float(3 * kw)) << i;
            else
              ASSERT_TRUE(std::isnan(b1.p[i])) << i;
          }
        }
    }
}

TEST(Filter32fIntRowPairKernels, StartOnlyAtRowIndexZeroForAAndOneForB) {
  start_and_add<Vxa8u>();
  start_and_add<Vxa16s>();
  start_and_add<Vxa16u>();
}

// Extreme samples widen exactly: 16s -32768 and 32767 with a coefficient c as
// stored (c x 2^-16) give the single-rounded product c x s; 8u 255 and 16u
// 65535 with 1.0 give themselves.
TEST(Filter32fIntRowPairKernels, ExtremeSamplesWidenExactly) {
  const float cs[] = {1.0f, -1.0f, 0.3f, 1.0f / 3, -2.7182817f, 1e-20f};
  for (const Level& l : supported_levels()) {
    for (const auto& k : row_kernels<Vxa16s>()) {
      if (k.a[l.id] == nullptr) continue;
      for (float c : cs)
        for (int s : {-32768, 32767, -1, 1}) {
          const int len = 17, kw = 3;
          const std::vector<Vxa16s> src(len + (kw - 1) * k.ch, Vxa16s(s));
          const FourCopy f({c * 1.52587890625e-05f, 0.0f, 0.0f});
          AccRow a(len);
          k.a[l.id](src.data(), a.p, len, f.row, kw, 0);
          const float want = float(double(c) * double(s));
          for (int i = 0; i < len; ++i) ASSERT_EQ(a.p[i], want) << k.name << " " << l.prefix << " c " << c << " s " << s;
        }
    }
    for (const auto& k : row_kernels<Vxa8u>()) {
      if (k.a[l.id] == nullptr) continue;
      const std::vector<Vxa8u> src(16 + 2 * k.ch, 255);
      const FourCopy f({1.0f, 0.0f, 0.0f});
      AccRow a(16);
      k.a[l.id](src.data(), a.p, 16, f.row, 3, 0);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(a.p[i], 255.0f);
    }
    for (const auto& k : row_kernels<Vxa16u>()) {
      if (k.a[l.id] == nullptr) continue;
      const std::vector<Vxa16u> src(16 + 2 * k.ch, 65535);
      const FourCopy f({1.0f, 0.0f, 0.0f});
      AccRow a(16);
      k.a[l.id](src.data(), a.p, 16, f.row, 3, 0);
      for (int i = 0; i < 16; ++i) ASSERT_EQ(a.p[i], 65535.0f);
    }
  }
}

// A source row that ends at the last readable byte (or starts at the first):
// nothing beyond sample len - 1 + (kw - 1) ch is read, and no accumulator
// float after len - 1 is written.
template <class S>
void page_bounds() {
  for (const auto& k : row_kernels<S>())
    for (const Level& l : supported_levels()) {
      if (k.a[l.id] == nullptr) continue;
      for (int kw : {3, 5, 7, 13})
        for (int len : {16, 17, 18, 19})
          for (bool atEnd : {true, false}) {
            SCOPED_TRACE(testing::Message() << k.name << " " << l.prefix << " kw " << kw << " len " << len);
            const size_t span = size_t(len + (kw - 1) * k.ch);
            f32i::PageGuarded pg(span * sizeof(S), atEnd);
            ASSERT_NE(pg.p(), nullptr);
            std::vector<S> vals(span);
            for (size_t i = 0; i < span; ++i) vals[i] = S(i * 7 + 1);
            std::memcpy(pg.p(), vals.data(), span * sizeof(S));
            const S* src = reinterpret_cast<const S*>(pg.p());
            std::vector<float> taps(kw);
            for (int j = 0; j < kw; ++j) taps[j] = 0.25f * float(j + 1);
            const FourCopy f(taps);
            AccRow a(len), b0(len), b1(len);
            k.a[l.id](src, a.p, len, f.row, kw, 0);
            k.b[l.id](src, b0.p, b1.p, len, f.row, f.row, kw, 1);
            std::vector<float> ra(len, 0.0f), r0(len, 0.0f), r1(len, 0.0f);
            ref_a(vals.data(), ra.data(), len, taps.data(), kw, 0, k.ch);
            ref_b(vals.data(), r0.data(), r1.data(), len, taps.data(), taps.data(), kw, 1, k.ch);
            for (int i = 0; i < len; ++i) {
              ASSERT_TRUE(same_float(a.p[i], ra[i]));
              ASSERT_TRUE(same_float(b0.p[i], r0[i]));
              ASSERT_TRUE(same_float(b1.p[i], r1[i]));
            }
            EXPECT_TRUE(a.tail_intact() && b0.tail_intact() && b1.tail_intact());
          }
    }
}

TEST(Filter32fIntRowPairKernels, ReadsAndWritesStayInTheRows) {
  page_bounds<Vxa8u>();
  page_bounds<Vxa16s>();
  page_bounds<Vxa16u>();
}

// Rows off the 16-byte boundary the drivers keep (a caller's own rows) give
// the same sums, without a fault.
template <class S>
void misaligned_rows() {
  for (const auto& k : row_kernels<S>())
    for (const Level& l : supported_levels()) {
      if (k.a[l.id] == nullptr) continue;
      for (int kw : {3, 5, 9})
        for (int shift : {1, 2, 3}) {
          SCOPED_TRACE(testing::Message() << k.name << " " << l.prefix << " kw " << kw << " shift " << shift);
          const int len = 23;
          std::vector<S> src(len + (kw - 1) * k.ch);
          for (size_t i = 0; i < src.size(); ++i) src[i] = S(i * 13 + 5);
          std::vector<float> taps(kw);
          for (int j = 0; j < kw; ++j) taps[j] = 0.1f * float(j) - 0.33f;
          const FourCopy f(taps);
          std::vector<float> kstore(4 * kw + 8), astore(len + 8), bstore(len + 8);
          float* kp = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(kstore.data()) + 15) & ~uintptr_t(15)) + shift;
          float* ap = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(astore.data()) + 15) & ~uintptr_t(15)) + shift;
          float* bp = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(bstore.data()) + 15) & ~uintptr_t(15)) + shift;
          std::memcpy(kp, f.row, sizeof(float) * 4 * kw);
          AccRow a(len), b0(len, 1.5f), b1(len, 2.5f);
          std::fill(bp, bp + len, 2.5f);
          k.a[l.id](src.data(), a.p, len, f.row, kw, 0);
          k.a[l.id](src.data(), ap, len, kp, kw, 0);
          k.b[l.id](src.data(), b0.p, b1.p, len, f.row, f.row, kw, 2);
          std::fill(astore.begin(), astore.end(), 0.0f);
          std::fill(ap, ap + len, 1.5f);
          k.b[l.id](src.data(), ap, bp, len, kp, kp, kw, 2);
          for (int i = 0; i < len; ++i) {
            ASSERT_TRUE(same_float(ap[i], b0.p[i])) << i;
            ASSERT_TRUE(same_float(bp[i], b1.p[i])) << i;
          }
          k.a[l.id](src.data(), ap, len, kp, kw, 0);
          for (int i = 0; i < len; ++i) ASSERT_TRUE(same_float(ap[i], a.p[i])) << i;
        }
    }
}

TEST(Filter32fIntRowPairKernels, MisalignedRowsGiveTheSameSums) {
  misaligned_rows<Vxa8u>();
  misaligned_rows<Vxa16s>();
  misaligned_rows<Vxa16u>();
}

}  // namespace
