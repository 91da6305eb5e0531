// Row maximum and minimum filters: any mask width and width 3, at every level
// that has them, against a direct cut-window reference.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <set>
#include <vector>

#include "support/guarded.h"
#include "vxakit/morph.h"

namespace {

// Calls row filters through tables of function pointers, one entry per level, and compares the
// output with windows computed the plain way. A call passes source, destination, row length, mask
// size and anchor, in that order. The check functions build a row, take the expected output from
// reference or chain_reference, and run the filter through run_guarded or run_at, which also look
// for writes outside the row and changes to the source. Ordinary values are compared with ==, but
// rows with NaN or signed zeros need bit comparison, because NaN is unequal to itself and +0
// equals -0. Random rows come from one shared generator, so their contents depend on the draws
// made before them.
template <class T>
using RowFn = void (*)(const T*, T*, int, int, int);

// One operation for one element type. The tests pass isMax to the reference, so it has to agree
// with the functions in members, and name serves failure messages alone.
template <class T>
struct RowSet {
  const char* name;
  bool isMax;
  std::array<RowFn<T>, 4> members;  // qa, qc, qd, qe
};
// Indexed in step with RowSet::members: a new level or a changed order has to be made in both, or
// failures are reported under the wrong level.
constexpr const char* kRowLevels[4] = {"qa", "qc", "qd", "qe"};

// Index 0 is the maximum and index 1 the minimum. Tests that pick a set by number rely on this
// order.
template <class T>
std::array<RowSet<T>, 2> vh_sets();
template <class T>
std::array<RowSet<T>, 2> r03_sets();

// Specialises both table functions for one element type. SUF is pasted into the function names and
// T is the matching element type. Taking the addresses makes the compiler check that a function
// with exactly the RowFn<T> signature exists for the level, so a missing or differently typed one
// stops the build.
#define VXA_SETS(SUF, T)                                                                         \
  template <>                                                                                    \
  std::array<RowSet<T>, 2> vh_sets<T>() {                                                        \
    return {{{"Max" #SUF, true,                                                                  \
              {&qa_ownFilterMaxRowVH_##SUF##_C1R, &qc_ownFilterMaxRowVH_##SUF##_C1R,             \
               &qd_ownFilterMaxRowVH_##SUF##_C1R, &qe_ownFilterMaxRowVH_##SUF##_C1R}},           \
             {"Min" #SUF, false,                                                                 \
              {&qa_ownFilterMinRowVH_##SUF##_C1R, &qc_ownFilterMinRowVH_##SUF##_C1R,             \
               &qd_ownFilterMinRowVH_##SUF##_C1R, &qe_ownFilterMinRowVH_##SUF##_C1R}}}};         \
  }                                                                                              \
  template <>                                                                                    \
  std::array<RowSet<T>, 2> r03_sets<T>() {                                                       \
    return {{{"Max" #SUF, true,                                                                  \
              {&qa_ownFilterMaxRow03_##SUF##_C1R, &qc_ownFilterMaxRow03_##SUF##_C1R,             \
               &qd_ownFilterMaxRow03_##SUF##_C1R, &qe_ownFilterMaxRow03_##SUF##_C1R}},           \
             {"Min" #SUF, false,                                                                 \
              {&qa_ownFilterMinRow03_##SUF##_C1R, &qc_ownFilterMinRow03_##SUF##_C1R,             \
               &qd_ownFilterMinRow03_##SUF##_C1R, &qe_ownFilterMinRow03_##SUF##_C1R}}}};         \
  }
VXA_SETS(8u, Vxa8u)
VXA_SETS(16u, Vxa16u)
VXA_SETS(32f, Vxa32f)
VXA_SETS(64f, Vxa64f)
#undef VXA_SETS

// The cut window of output x, directly: ordinary values only (no NaN, no
// signed zeros), where the order of comparisons cannot matter.
template <class T>
std::vector<T> reference(const std::vector<T>& src, int maskSize, int anchor, bool isMax) {
  // Needs 0 <= anchor < maskSize. Position x then lies inside its own window, so the window keeps
  // at least one element after cutting and src[lo] is a valid start.
  const int len = int(src.size());
  std::vector<T> out(len);
  for (int x = 0; x < len; ++x) {
    // Both ends are inclusive. With len 5, mask 3 and anchor 1, x = 0 gives -1..1, cut to 0..1,
    // and x = 4 gives 3..5, cut to 3..4. With mask 200 and anchor 150 on the same row, x = 0 gives
    // -150..49, which is cut to the whole row.
    int lo = x - anchor, hi = x - anchor + maskSize - 1;
    if (lo < 0) lo = 0;
    if (hi > len - 1) hi = len - 1;
    T m = src[lo];
    for (int j = lo + 1; j <= hi; ++j) m = isMax ? (src[j] > m ? src[j] : m) : (src[j] < m ? src[j] : m);
    out[x] = m;
  }
  return out;
}

// Draws ordinary values: integers over the full range of T, floating types from about -999.5 to
// 1000.5. NaN is not produced, so results can be compared with ==.
template <class T>
std::vector<T> random_row(int len) {
  std::vector<T> v(len);
  // Held by reference so that the shared generator advances. A copy would give the same values on
  // the next call.
  auto& g = vxatest::rng();
  for (auto& e : v) {
    // The two distributions take different kinds of type, so the branch must be chosen at compile
    // time. The integer one draws uint32_t because the standard does not allow 8-bit types there;
    // the upper bound keeps the value within T before the cast.
    if constexpr (std::is_floating_point_v<T>)
      e = T(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g)) + T(0.5);
    else
      e = T(std::uniform_int_distribution<uint32_t>(0, std::numeric_limits<T>::max())(g));
  }
  return v;
}

// Runs fn on a source of exactly len elements (so a sanitizer sees any read
// beyond it) into a destination with guard elements on both sides.
template <class T>
std::vector<T> run_guarded(RowFn<T> fn, const std::vector<T>& src, int maskSize, int anchor) {
  const int len = int(src.size());
  // Counted in elements here, so the guard is 40 bytes wide on a side for 8-bit data and 320 for
  // 64-bit data. In run_at the guard is counted in bytes.
  constexpr int kGuard = 40;
  std::vector<uint8_t> buf((len + 2 * kGuard) * sizeof(T), vxatest::kGuardByte);
  T* dst = reinterpret_cast<T*>(buf.data()) + kGuard;
  std::vector<T> exact(src);  // its own heap block of len elements
  fn(exact.data(), dst, len, maskSize, anchor);
  // Walks inwards from both ends of the buffer at once, byte by byte, so a partly overwritten
  // element is noticed too. A stray write that happens to store the guard value itself goes
  // unseen.
  for (size_t i = 0; i < kGuard * sizeof(T); ++i) {
    EXPECT_EQ(buf[i], vxatest::kGuardByte) << "written before the row";
    EXPECT_EQ(buf[buf.size() - 1 - i], vxatest::kGuardByte) << "written after the row";
  }
  // Compares bytes rather than elements, since rows with NaN would be unequal to themselves under
  // ==.
  EXPECT_EQ(std::memcmp(exact.data(), src.data(), len * sizeof(T)), 0) << "source changed";
  return std::vector<T>(dst, dst + len);
}

// The same at any source and destination address: the rows are copied to
// byte offsets srcOff and dstOff of their blocks (the source block ends with
// the row, the destination has guard bytes on both sides).
template <class T>
std::vector<T> run_at(RowFn<T> fn, const std::vector<T>& src, int maskSize, int anchor, int srcOff,
                      int dstOff) {
  // The row is handled as bytes because the offsets may place it at an address that is not a
  // multiple of sizeof(T).
  const size_t bytes = src.size() * sizeof(T);
  constexpr size_t kGuard = 40;
  std::vector<uint8_t> sb(size_t(srcOff) + bytes), db(2 * kGuard + size_t(dstOff) + bytes, vxatest::kGuardByte);
  std::memcpy(sb.data() + srcOff, src.data(), bytes);
  // Snapshot of the whole block, including the srcOff bytes ahead of the row, so a write there is
  // reported as well.
  const std::vector<uint8_t> sbBefore = sb;
  uint8_t* d = db.data() + kGuard + dstOff;
  fn(reinterpret_cast<const T*>(sb.data() + srcOff), reinterpret_cast<T*>(d), int(src.size()), maskSize,
     anchor);
  // The front guard grows with dstOff: with an offset of 15 the first 55 bytes must be untouched,
  // while 40 bytes always remain behind the row.
  for (size_t i = 0; i < kGuard + size_t(dstOff); ++i) EXPECT_EQ(db[i], vxatest::kGuardByte) << "written before the row";
  for (size_t i = kGuard + size_t(dstOff) + bytes; i < db.size(); ++i)
    EXPECT_EQ(db[i], vxatest::kGuardByte) << "written after the row";
  EXPECT_TRUE(sb == sbBefore) << "source changed";
  // Copied out bytewise, because building the vector from a T pointer at d would read misaligned
  // elements.
  std::vector<T> out(src.size());
  std::memcpy(out.data(), d, bytes);
  return out;
}

// Byte offsets of a row from a 16-byte boundary: aligned, odd, and off the
// element size by part of an element.
constexpr int kOffsets[] = {0, 1, 2, 4, 6, 8, 15};

// Tries 49 pairs of source and destination offsets per case and level. The source row is drawn
// once per case, so when a pair fails, the address is what differs from the pairs that passed.
template <class T>
void check_any_address_vh() {
  struct Case {
    int len, mask, anchor;
  };
  // Wide masks with anchors of 63 and more take the left widening; 3/1 is
  // the reconstruction's call.
  const Case cases[] = {{5, 200, 150}, {16, 64, 63}, {64, 200, 150}, {130, 200, 150}, {300, 129, 127},
                        {40, 64, 0},   {14, 3, 1},   {33, 3, 1},     {200, 7, 3},     {1, 64, 63}};
  for (const auto& set : vh_sets<T>())
    for (const Case& c : cases) {
      const std::vector<T> src = random_row<T>(c.len);
      const std::vector<T> want = reference(src, c.mask, c.anchor, set.isMax);
      // The two offsets vary independently, so pairs occur where source and destination are
      // misaligned by different amounts.
      for (int so : kOffsets)
        for (int dof : kOffsets)
          for (int l = 0; l < 4; ++l) {
            // The values are attached to a failure inside run_at too, whose own messages do not
            // tell which case was running.
            SCOPED_TRACE(testing::Message() << kRowLevels[l] << " " << set.name << " len " << c.len << " mask "
                                            << c.mask << " anchor " << c.anchor << " src +" << so << " dst +"
                                            << dof);
            // A failed ASSERT returns from this function, which ends the calling test since it
            // does nothing else.
            ASSERT_EQ(run_at(set.members[l], src, c.mask, c.anchor, so, dof), want);
          }
    }
}

TEST(MorphRowFilterVH, AnyAddress8u) { check_any_address_vh<Vxa8u>(); }
TEST(MorphRowFilterVH, AnyAddress16u) { check_any_address_vh<Vxa16u>(); }
TEST(MorphRowFilterVH, AnyAddress32f) { check_any_address_vh<Vxa32f>(); }
TEST(MorphRowFilterVH, AnyAddress64f) { check_any_address_vh<Vxa64f>(); }

// Combines mask widths on both sides of 63 and 64 with row lengths around multiples of the group
// width, where a change from full groups to a remainder would show.
template <class T>
void check_any_width() {
  const int masks[] = {1, 2, 3, 5, 63, 64, 65, 129, 200};
  for (const auto& set : vh_sets<T>()) {
    for (int mask : masks) {
      // Group width used to pick the lengths, capped at 63. Mask 5 gives 5, 6, 10, 11, 16 and 17;
      // masks of 63 and more give 63, 64, 126, 127, 190 and 191.
      const int W = mask > 63 ? 63 : mask;
      // A set, because the derived lengths may coincide with the fixed ones: for mask 1, W, 2 * W
      // and 3 * W + 1 are 1, 2 and 4.
      std::set<int> lens = {1, 2, 3, 4, 17, 128, 130, W, W + 1, 2 * W, 2 * W + 1, 3 * W + 1, 3 * W + 2};
      // The remainder keeps the anchor inside the mask: it is 0 for mask 1 and 1 for wider masks.
      std::set<int> anchors = {0, 1 % mask, mask / 2, mask - 1};
      // Anchors around 63 and beyond apply to wide masks alone. Mask 64 gets 62 and 63, mask 200
      // gets the four of them.
      for (int a : {62, 63, 127, 150})
        if (a < mask) anchors.insert(a);
      for (int len : lens) {
        const std::vector<T> src = random_row<T>(len);
        for (int anchor : anchors) {
          const std::vector<T> want = reference(src, mask, anchor, set.isMax);
          for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(testing::Message() << kRowLevels[l] << " " << set.name << " len " << len
                                            << " mask " << mask << " anchor " << anchor);
            const std::vector<T> got = run_guarded(set.members[l], src, mask, anchor);
            ASSERT_EQ(got, want);
          }
        }
      }
    }
  }
}

TEST(MorphRowFilterVH, MatchesCutWindow8u) { check_any_width<Vxa8u>(); }
TEST(MorphRowFilterVH, MatchesCutWindow16u) { check_any_width<Vxa16u>(); }
TEST(MorphRowFilterVH, MatchesCutWindow32f) { check_any_width<Vxa32f>(); }
TEST(MorphRowFilterVH, MatchesCutWindow64f) { check_any_width<Vxa64f>(); }

TEST(MorphRowFilterVH, NamedCasesFromTheContract) {
  // 200 wide, anchor 150, row of 130, and 129 wide with anchor 127.
  for (auto [len, mask, anchor] : {std::array{130, 200, 150}, std::array{300, 129, 127},
                                   std::array{3, 5, 2}, std::array{1, 64, 63}}) {
    // Only the maximum set of one type is run, hence index 0 below and true for the reference. The
    // row of one element must come back unchanged although its anchor is 63.
    const auto src = random_row<Vxa16u>(len);
    const auto want = reference(src, mask, anchor, true);
    for (int l = 0; l < 4; ++l)
      EXPECT_EQ(run_guarded(vh_sets<Vxa16u>()[0].members[l], src, mask, anchor), want)
          << kRowLevels[l] << " len " << len << " mask " << mask << " anchor " << anchor;
  }
}

// Gives the representation of a value as an integer, so that +0 and -0 differ and a NaN equals
// itself. Starting from zero keeps the bytes a float does not fill defined; T may be at most 8
// bytes.
template <class T>
uint64_t bits(T v) {
  uint64_t b = 0;
  std::memcpy(&b, &v, sizeof(T));
  return b;
}

// Stricter than == for zeros, which must agree in sign, and usable for NaNs, which must agree in
// payload too.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (bits(a[i]) != bits(b[i])) return false;
  return true;
}

// Rows with NaNs and zeros of both signs: each output is an element of its
// window; a window without NaN gives its extreme value; 32f is bit-identical
// at every level.
template <class T>
void check_float_specials() {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  auto& g = vxatest::rng();
  for (const auto& set : vh_sets<T>()) {
    for (int mask : {2, 3, 7, 64, 130}) {
      for (int len : {1, 2, 5, 40, 300}) {
        std::vector<T> src(len);
        for (auto& e : src) {
          // One value in ten is NaN on average. The rest are zeros of either sign and whole
          // numbers from -2 to 4, so equal values often meet in one window.
          const int k = std::uniform_int_distribution<int>(0, 9)(g);
          e = k == 0 ? nan : k == 1 ? T(0) : k == 2 ? -T(0) : T(k - 5);
        }
        for (int anchor : {0, mask / 2, mask - 1}) {
          // Holds the output of the first level, qa, against which the other levels are compared
          // for 32f.
          std::vector<T> first;
          for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(testing::Message() << kRowLevels[l] << " " << set.name << " len " << len
                                            << " mask " << mask << " anchor " << anchor);
            const std::vector<T> got = run_guarded(set.members[l], src, mask, anchor);
            for (int x = 0; x < len; ++x) {
              const int lo = std::max(0, x - anchor), hi = std::min(len - 1, x - anchor + mask - 1);
              bool member = false, hasNan = false;
              double ext = set.isMax ? -1e300 : 1e300;
              for (int j = lo; j <= hi; ++j) {
                // Compared by bits, so a zero with a sign that does not occur in the window is
                // rejected, as == would not do.
                member |= bits(src[j]) == bits(got[x]);
                hasNan |= std::isnan(src[j]);
                if (!std::isnan(src[j])) ext = set.isMax ? std::max(ext, double(src[j])) : std::min(ext, double(src[j]));
              }
              ASSERT_TRUE(member) << "output " << x << " is not in its window";
              // Compared as numbers, so either zero is accepted as the extreme. Windows with NaN
              // are left to the membership check, since their result depends on operand order.
              if (!hasNan) ASSERT_EQ(double(got[x]), ext) << "output " << x;
            }
            // 64f output is not compared between levels here; it only has to meet the two checks
            // above.
            if (std::is_same_v<T, float>) {
              if (l == 0) first = got;
              else ASSERT_TRUE(same_bits(got, first)) << "32f differs between levels";
            }
          }
        }
      }
    }
  }
}

TEST(MorphRowFilterVH, FloatSpecials32f) { check_float_specials<Vxa32f>(); }
TEST(MorphRowFilterVH, FloatSpecials64f) { check_float_specials<Vxa64f>(); }

// The operand order decides NaN and signed-zero results, and 32f puts the
// running value first where 64f puts the new element first.
TEST(MorphRowFilterVH, OperandOrderOfFloatTypes) {
  const float fn = std::numeric_limits<float>::quiet_NaN();
  const double dn = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // Kept as double for both types: the 32f row is converted from it, and the 64f run uses it as
    // it is.
    std::vector<double> src;
    int mask, anchor;
    std::vector<double> want32, want64;  // NaN compares as NaN, zeros by sign
  };
  const Case cases[] = {
      // m = src[0] = NaN, then max(m, 1) gives 1 in 32f, max(1, NaN) NaN in 64f.
      {{dn, 1, 2}, 3, 1, {1, 2, 2}, {dn, dn, 2}},
      // +0 then -0: the second operand wins at each step.
      {{0.0, -0.0}, 2, 0, {-0.0, -0.0}, {0.0, -0.0}},
      // One full group of width 2: {M(s0,s1), M(s2,s1), M(s2,s3), M(s3,s4), s4} in 32f,
      // every step's operands swapped in 64f.
      {{1, dn, 2, dn, 3}, 2, 0, {dn, dn, dn, 3, 3}, {1, 2, 2, dn, 3}},
      // Widening from 63 to 64 folds dst[len - 1] into dst[0] (64f: second).
      {{0.0, -0.0}, 64, 0, {-0.0, -0.0}, {-0.0, -0.0}},
  };
  for (const Case& c : cases) {
    std::vector<float> s32(c.src.begin(), c.src.end());
    for (int l = 0; l < 4; ++l) {
      auto g32 = run_guarded(vh_sets<Vxa32f>()[0].members[l], s32, c.mask, c.anchor);
      auto g64 = run_guarded(vh_sets<Vxa64f>()[0].members[l], c.src, c.mask, c.anchor);
      std::vector<float> w32(c.want32.begin(), c.want32.end());
      // The comparison is by bits, so an expected NaN is given the float quiet NaN pattern instead
      // of relying on the conversion from double.
      for (size_t i = 0; i < w32.size(); ++i) w32[i] = std::isnan(c.want32[i]) ? fn : w32[i];
      EXPECT_TRUE(same_bits(g32, w32)) << kRowLevels[l] << " 32f";
      EXPECT_TRUE(same_bits(g64, c.want64)) << kRowLevels[l] << " 64f";
    }
  }
}

// --- width 3 ---------------------------------------------------------------

template <class T>
void check_width3() {
  for (const auto& set : r03_sets<T>())
    for (int len : {1, 2, 3, 4, 5, 15, 16, 17, 18, 26, 27, 31, 32, 33, 128, 129, 130, 131, 517}) {
      const auto src = random_row<T>(len);
      const auto want = reference(src, 3, 1, set.isMax);
      for (int l = 0; l < 4; ++l)
        ASSERT_EQ(run_guarded(set.members[l], src, 3, 1), want) << kRowLevels[l] << " " << set.name << " len " << len;
    }
}

TEST(MorphRowFilter03, MatchesCutWindow8u) { check_width3<Vxa8u>(); }
TEST(MorphRowFilter03, MatchesCutWindow16u) { check_width3<Vxa16u>(); }
TEST(MorphRowFilter03, MatchesCutWindow32f) { check_width3<Vxa32f>(); }
TEST(MorphRowFilter03, MatchesCutWindow64f) { check_width3<Vxa64f>(); }

// Any source and destination address; from 14 elements the integer forms
// have interior loops long enough to be vectorised.
template <class T>
void check_any_address_03() {
  // Mask 3 and anchor 1 are passed although the width is fixed, because the table shares the RowFn
  // signature.
  for (const auto& set : r03_sets<T>())
    for (int len : {1, 2, 3, 4, 13, 14, 15, 16, 17, 31, 33, 129, 130}) {
      const auto src = random_row<T>(len);
      const auto want = reference(src, 3, 1, set.isMax);
      for (int so : kOffsets)
        for (int dof : kOffsets)
          for (int l = 0; l < 4; ++l)
            ASSERT_EQ(run_at(set.members[l], src, 3, 1, so, dof), want)
                << kRowLevels[l] << " " << set.name << " len " << len << " src +" << so << " dst +" << dof;
    }
}

TEST(MorphRowFilter03, AnyAddress8u) { check_any_address_03<Vxa8u>(); }
TEST(MorphRowFilter03, AnyAddress16u) { check_any_address_03<Vxa16u>(); }
TEST(MorphRowFilter03, AnyAddress32f) { check_any_address_03<Vxa32f>(); }
TEST(MorphRowFilter03, AnyAddress64f) { check_any_address_03<Vxa64f>(); }

TEST(MorphRowFilter03, NamedIntegerRows) {
  for (int l = 0; l < 4; ++l) {
    // The maximum row uses 255 and the minimum row below uses 65535, values that a signed
    // comparison would take for -1. The maximum would then give 0 instead of 255 at the first
    // position.
    EXPECT_EQ(run_guarded(r03_sets<Vxa8u>()[0].members[l], std::vector<Vxa8u>{0, 255, 0, 0}, 3, 1),
              (std::vector<Vxa8u>{255, 255, 255, 0}));
    EXPECT_EQ(run_guarded(r03_sets<Vxa16u>()[1].members[l], std::vector<Vxa16u>{7, 65535, 65535, 3}, 3, 1),
              (std::vector<Vxa16u>{7, 7, 3, 3}));
  }
}

// The two-operand chain of each output, written from the per-position table:
// M(a, b) returns b when the comparison fails (NaN or equal zeros).
template <class T>
std::vector<T> chain_reference(const std::vector<T>& s, bool isMax) {
  // With NaN in either place the comparison is false, so M(NaN, 1) is 1 and M(1, NaN) is NaN.
  // Swapping operands therefore changes the bits of the result, though not its value for ordinary
  // numbers.
  auto M = [isMax](T a, T b) { return isMax ? (a > b ? a : b) : (a < b ? a : b); };
  const bool is64 = std::is_same_v<T, double>;
  const int len = int(s.size());
  std::vector<T> d(len);
  // A single element passes through without any comparison; the branches below need at least one
  // neighbour.
  if (len == 1) return {s[0]};
  for (int x = 0; x < len; ++x) {
    const T c = s[x];
    // The zeros only fill in for a neighbour that does not exist. The first branch does not read r
    // and the x == 0 branch does not read l, so they cannot reach a result.
    const T l = x > 0 ? s[x - 1] : T(0), r = x + 1 < len ? s[x + 1] : T(0);
    // The order of the branches matters: the ends and position 1 have their own chains and must be
    // taken out before the parity test. In a row of 4, position 2 takes the even-length branch; in
    // a row of 5 it takes the even-position one.
    if (x == len - 1)
      d[x] = is64 ? M(l, c) : M(c, l);
    else if (x == 0)
      d[x] = is64 ? M(r, c) : M(c, r);
    else if (x == 1)
      d[x] = is64 ? M(r, M(c, l)) : M(M(l, c), r);
    else if (x == len - 2 && len % 2 == 0)
      d[x] = is64 ? M(l, M(c, r)) : M(M(r, c), l);
    else if (x % 2 == 0)
      d[x] = is64 ? M(M(r, c), l) : M(l, M(c, r));
    else
      d[x] = is64 ? M(M(c, l), r) : M(M(l, c), r);
  }
  return d;
}

// Checks exact bits, including which NaN or zero survives, where check_width3 checks ordinary
// values. Lengths 1 to 7 reach each branch of chain_reference in both parities.
template <class T>
void check_width3_chains() {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  auto& g = vxatest::rng();
  for (const auto& set : r03_sets<T>())
    for (int len : {1, 2, 3, 4, 5, 6, 7, 16, 17, 130, 131}) {
      // Half of the values are NaN or a zero on average, and eight rows per length give short rows
      // a chance to meet different arrangements of them.
      for (int rep = 0; rep < 8; ++rep) {
        std::vector<T> src(len);
        for (auto& e : src) {
          const int k = std::uniform_int_distribution<int>(0, 5)(g);
          e = k == 0 ? nan : k == 1 ? T(0) : k == 2 ? -T(0) : T(k);
        }
        const auto want = chain_reference(src, set.isMax);
        for (int l = 0; l < 4; ++l)
          ASSERT_TRUE(same_bits(run_guarded(set.members[l], src, 3, 1), want))
              << kRowLevels[l] << " " << set.name << " len " << len;
      }
    }
}

TEST(MorphRowFilter03, NanAndZeroChains32f) { check_width3_chains<Vxa32f>(); }
TEST(MorphRowFilter03, NanAndZeroChains64f) { check_width3_chains<Vxa64f>(); }

TEST(MorphRowFilter03, NamedNanRows) {
  const double dn = std::numeric_limits<double>::quiet_NaN();
  const float fn = std::numeric_limits<float>::quiet_NaN();
  for (int l = 0; l < 4; ++l) {
    // In 64f the neighbour is the first operand at position 0: M(1, NaN) is NaN. At position 1 the
    // chain is M(NaN, 1), which is 1.
    auto d = run_guarded(r03_sets<Vxa64f>()[0].members[l], std::vector<double>{dn, 1}, 3, 1);
    EXPECT_TRUE(std::isnan(d[0]));
    EXPECT_EQ(d[1], 1.0);
    // The same row in 32f has the operands the other way round, so the NaN moves to the other
    // output: M(NaN, 1) is 1 and M(1, NaN) is NaN.
    auto f = run_guarded(r03_sets<Vxa32f>()[0].members[l], std::vector<float>{fn, 1}, 3, 1);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_TRUE(std::isnan(f[1]));
    // Position 1 is M(5, M(NaN, 2)): the inner step drops the NaN and gives 2, and the outer one
    // gives 5.
    auto d3 = run_guarded(r03_sets<Vxa64f>()[0].members[l], std::vector<double>{2, dn, 5}, 3, 1);
    EXPECT_EQ(d3[1], 5.0);
  }
}

}  // namespace
