// Border replication: the public functions at every level and every level
// member and body, against the rule dst(x, y) = src(clamp(x - left),
// clamp(y - top)), bit for bit, with guard bytes around and between the
// destination rows; in-place use; argument checks in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/pixel.h"
#include "vxakit/pixel.h"

namespace {

using vxatest::GuardedImage;

// The destination size is not stored but derived as left + sw + right by top + sh + bottom, so the
// source and its borders always fill it exactly. {1, 1, 2, 3, 4, 1} gives 3 + 1 + 4 = 8 columns
// and 2 + 1 + 1 = 4 rows.
struct Geometry {
  int sw, sh, top, left, right, bottom;
};

// Borders of 0 to 7, 15, 16 and 17 elements; source rows short and long.
const Geometry kGeometries[] = {
    {5, 4, 0, 0, 0, 0},    {1, 1, 2, 3, 4, 1},     {1, 1, 0, 0, 0, 0},   {7, 3, 1, 1, 1, 1},
    {9, 2, 2, 2, 0, 0},    {9, 2, 0, 0, 3, 2},     {13, 5, 3, 4, 5, 6},  {31, 3, 1, 6, 7, 2},
    {33, 2, 2, 7, 15, 1},  {64, 3, 1, 15, 16, 2},  {65, 2, 0, 16, 17, 1}, {100, 3, 2, 17, 1, 3},
    {257, 2, 1, 3, 16, 1}, {130, 4, 3, 33, 40, 2},
};

// Builds the expected image one pixel at a time, rows packed without padding, so pixel (x, y) sits
// at y * dw + x. For {7, 3, 1, 1, 1, 1} the result is 9 by 5: (0, 0) clamps from (-1, -1) to
// source (0, 0), and (8, 4) from (7, 3) to source (6, 2).
template <class T>
void reference(const GuardedImage<T>& s, const Geometry& g, std::vector<T>& out) {
  const int dw = g.left + g.sw + g.right, dh = g.top + g.sh + g.bottom;
  out.resize(size_t(dw) * dh);
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      out[size_t(y) * dw + x] = s.at(std::clamp(x - g.left, 0, g.sw - 1), std::clamp(y - g.top, 0, g.sh - 1));
}

// Top comes before left in the last two parameters. The right and bottom borders are not passed;
// they follow from the two sizes.
template <class T>
using BorderFn = VxaStatus (*)(const T*, int, VxaiSize, T*, int, VxaiSize, int, int);

// Runs one function over every geometry, four offsets and two row paddings. A failed ASSERT
// returns from this helper alone, so the caller still goes on to its next function.
template <class T>
void check_all(const char* name, BorderFn<T> fn) {
  // The fixed seed gives each function of one element type the same source pixels, so results at
  // different levels can be compared and a failure repeats.
  std::mt19937 gen(9);
  for (const Geometry& g : kGeometries)
    for (int off : {0, 1, 3, 8})
      for (int extra : {0, 5}) {
        // For off 0, 1, 3 and 8 the source offset is 0, 3, 9 and 8, so source and destination are
        // shifted both alike and differently.
        GuardedImage<T> s(g.sw, g.sh, 3, (off * 3) % 16);
        // Random bits: float sources hold NaN payloads and signed zeros too.
        s.fill([&](int, int) {
          // Copying the raw bits, where a numeric conversion would give ordinary values, is what
          // produces NaNs. T must not be wider than the four bytes of r.
          T v;
          uint32_t r = gen();
          std::memcpy(&v, &r, sizeof(T));
          return v;
        });
        const int dw = g.left + g.sw + g.right, dh = g.top + g.sh + g.bottom;
        GuardedImage<T> d(dw, dh, extra * int(sizeof(T)), off);
        ASSERT_EQ(fn(s.data(), s.step(), {g.sw, g.sh}, d.data(), d.step(), {dw, dh}, g.top, g.left), vxaStsNoErr);
        std::vector<T> want;
        reference(s, g, want);
        // Compared as bytes because == fails for equal NaNs and takes -0 for +0. It goes row by
        // row since the destination has its own step while want is packed.
        for (int y = 0; y < dh; ++y)
          ASSERT_EQ(std::memcmp(d.row(y), want.data() + size_t(y) * dw, size_t(dw) * sizeof(T)), 0)
              << name << " src " << g.sw << "x" << g.sh << " top " << g.top << " left " << g.left << " right "
              << g.right << " bottom " << g.bottom << " row " << y << " offset " << off;
        ASSERT_TRUE(d.guards_intact()) << name << " " << g.sw << "x" << g.sh;
      }
}

// The prefix serves as a label in failure messages; the same three public functions are run at
// each level.
TEST(PixelBorder, PublicFunctionsAtEveryLevel) {
  vxatest::for_each_level([](const vxatest::Level& l) {
    check_all<Vxa8u>(l.prefix, &vxaiCopyReplicateBorder_8u_C1R);
    check_all<Vxa16u>(l.prefix, &vxaiCopyReplicateBorder_16u_C1R);
    check_all<Vxa32f>(l.prefix, &vxaiCopyReplicateBorder_32f_C1R);
  });
}

// Each initializer list needs one common pair type, so members of different element types go in
// separate loops. The second entry is qb for 8u and 32s but qc for 16s.
TEST(PixelBorder, LevelMembersAndBodies) {
  for (auto [n, f] : {std::pair{"qa 8u", &qa_vxaiCopyReplicateBorder_8u_C1R},
                      std::pair{"qb 8u", &qb_vxaiCopyReplicateBorder_8u_C1R},
                      std::pair{"qd 8u", &qd_vxaiCopyReplicateBorder_8u_C1R},
                      std::pair{"qe 8u", &qe_vxaiCopyReplicateBorder_8u_C1R}})
    check_all<Vxa8u>(n, f);
  for (auto [n, f] : {std::pair{"qa 16s", &qa_vxaiCopyReplicateBorder_16s_C1R},
                      std::pair{"qc 16s", &qc_vxaiCopyReplicateBorder_16s_C1R},
                      std::pair{"qd 16s", &qd_vxaiCopyReplicateBorder_16s_C1R},
                      std::pair{"qe 16s", &qe_vxaiCopyReplicateBorder_16s_C1R}})
    check_all<Vxa16s>(n, f);
  for (auto [n, f] : {std::pair{"qa 32s", &qa_vxaiCopyReplicateBorder_32s_C1R},
                      std::pair{"qb 32s", &qb_vxaiCopyReplicateBorder_32s_C1R},
                      std::pair{"qd 32s", &qd_vxaiCopyReplicateBorder_32s_C1R},
                      std::pair{"qe 32s", &qe_vxaiCopyReplicateBorder_32s_C1R}})
    check_all<Vxa32s>(n, f);
  // The single-pass kernel called directly.
  for (auto [n, k] : {std::pair{"qb kernel", &qb_owniCopyReplicateBorder_8u_C1R},
                      std::pair{"qd kernel", &qd_owniCopyReplicateBorder_8u_C1R},
                      std::pair{"qe kernel", &qe_owniCopyReplicateBorder_8u_C1R}}) {
    // BorderFn is a plain function pointer, and a lambda converts to one only if it captures
    // nothing. A static variable can be used without capture, and it is set before each check_all
    // call, which finishes before the next kernel is stored.
    static void (*kernel)(const Vxa8u*, int, int, int, Vxa8u*, int, int, int, int, int);
    kernel = k;
    check_all<Vxa8u>(n, [](const Vxa8u* s, int ss, VxaiSize sr, Vxa8u* d, int ds, VxaiSize dr, int t, int l) {
      kernel(s, ss, sr.width, sr.height, d, ds, dr.width, dr.height, t, l);
      // The kernel returns no status, so a constant success satisfies the status check and the
      // verdict rests on the pixels and guards.
      return VxaStatus(vxaStsNoErr);
    });
  }
}

// The source region already in its place inside the destination.
TEST(PixelBorder, InPlaceGivesTheSameResultAsSeparateBuffers) {
  // The first argument serves only to name the element type; its value is not used.
  auto run = [](auto zero, auto fns) {
    using T = decltype(zero);
    for (auto fn : fns)
      for (const Geometry& g : kGeometries) {
        const int dw = g.left + g.sw + g.right, dh = g.top + g.sh + g.bottom;
        // The separate image s keeps the source pixels intact for the reference, because the call
        // works on a copy that lies inside its own output.
        GuardedImage<T> s(g.sw, g.sh), d(dw, dh, 8, 2);
        // The values stay small, so 16-bit and float elements hold them exactly, while 8-bit ones
        // wrap modulo 256. Pixels (0, 0), (1, 0) and (0, 1) get 1, 8 and 132.
        s.fill([](int x, int y) { return T(x * 7 + y * 131 + 1); });
        for (int y = 0; y < g.sh; ++y)
          for (int x = 0; x < g.sw; ++x) d.at(g.left + x, g.top + y) = s.at(x, y);
        // Source and destination share one buffer and so one step, and each source row is copied
        // onto itself. Border writes must not change a source pixel that is still to be read. With
        // no borders, inner equals d.data().
        const T* inner = &d.at(g.left, g.top);
        ASSERT_EQ(fn(inner, d.step(), {g.sw, g.sh}, d.data(), d.step(), {dw, dh}, g.top, g.left), vxaStsNoErr);
        std::vector<T> want;
        reference(s, g, want);
        // Plain == is enough here, as the fill produces no NaN or negative zero.
        for (int y = 0; y < dh; ++y)
          for (int x = 0; x < dw; ++x) ASSERT_EQ(d.at(x, y), want[size_t(y) * dw + x]) << x << "," << y;
        ASSERT_TRUE(d.guards_intact());
      }
  };
  run(Vxa8u(0), std::array{&qa_vxaiCopyReplicateBorder_8u_C1R, &qb_vxaiCopyReplicateBorder_8u_C1R,
                           &qd_vxaiCopyReplicateBorder_8u_C1R, &qe_vxaiCopyReplicateBorder_8u_C1R});
  run(Vxa16u(0), std::array{&qa_vxaiCopyReplicateBorder_16u_C1R, &qc_vxaiCopyReplicateBorder_16u_C1R,
                            &qd_vxaiCopyReplicateBorder_16u_C1R, &qe_vxaiCopyReplicateBorder_16u_C1R});
  run(Vxa32f(0), std::array{&qa_vxaiCopyReplicateBorder_32f_C1R, &qb_vxaiCopyReplicateBorder_32f_C1R,
                            &qd_vxaiCopyReplicateBorder_32f_C1R, &qe_vxaiCopyReplicateBorder_32f_C1R});
}

// Checks in order: null pointers, steps below 1, then sizes and fits, the
// sums formed so that they cannot wrap. Nothing is written on failure.
TEST(PixelBorder, ArgumentChecksInOrderWriteNothing) {
  constexpr int kMax = std::numeric_limits<int>::max();
  vxatest::for_each_level([&](const vxatest::Level&) {
    Vxa8u src[16] = {1};
    GuardedImage<Vxa8u> d(8, 8);
    // Taken before any call, so one comparison after the table covers every failing call in it.
    const auto before = d.snapshot();
    auto call = [&](const Vxa8u* s, int ss, VxaiSize sr, Vxa8u* p, int ds, VxaiSize dr, int t, int l) {
      return vxaiCopyReplicateBorder_8u_C1R(s, ss, sr, p, ds, dr, t, l);
    };
    Vxa8u* p = d.data();
    const int ds = d.step();
    // The calls run while the array is being initialized, so all of them have finished before the
    // first result is checked.
    struct Row { VxaStatus got, want; const char* what; };
    // Rows with two faults fix the order: a null source with a zero step must report the null
    // pointer. The fit rows miss by one, 4 + 4 = 8 against 7. In the last two, kMax + 4 would wrap
    // to a negative 32-bit sum and pass a plain comparison with 8.
    const Row rows[] = {
        {call(nullptr, 0, {4, 4}, p, ds, {8, 8}, 1, 1), vxaStsNullPtrErr, "null source, zero step"},
        {call(src, 4, {4, 4}, nullptr, ds, {8, 8}, 1, 1), vxaStsNullPtrErr, "null destination"},
        {call(src, 0, {4, 4}, p, ds, {8, 8}, 1, 1), vxaStsStepErr, "zero source step"},
        {call(src, 4, {4, 4}, p, -8, {8, 8}, 1, 1), vxaStsStepErr, "negative destination step"},
        {call(src, 4, {0, 4}, p, ds, {0, -1}, -1, -1), vxaStsSizeErr, "zero source width"},
        {call(src, 4, {4, 0}, p, ds, {8, 8}, 1, 1), vxaStsSizeErr, "zero source height"},
        {call(src, 4, {4, 4}, p, ds, {0, 8}, 0, 0), vxaStsSizeErr, "zero destination width"},
        {call(src, 4, {4, 4}, p, ds, {8, -2}, 0, 0), vxaStsSizeErr, "negative destination height"},
        {call(src, 4, {4, 4}, p, ds, {8, 8}, -1, 0), vxaStsSizeErr, "top -1"},
        {call(src, 4, {4, 4}, p, ds, {8, 8}, 0, -1), vxaStsSizeErr, "left -1"},
        {call(src, 4, {4, 4}, p, ds, {7, 8}, 0, 4), vxaStsSizeErr, "one column short"},
        {call(src, 4, {4, 4}, p, ds, {8, 7}, 4, 0), vxaStsSizeErr, "one row short"},
        {call(src, 4, {4, 4}, p, ds, {8, 8}, 0, kMax), vxaStsSizeErr, "left + width beyond 32 bits"},
        {call(src, 4, {4, 4}, p, ds, {8, 8}, kMax - 1, 0), vxaStsSizeErr, "top + height beyond 32 bits"},
    };
    // EXPECT lets the remaining rows report after one has failed.
    for (const Row& r : rows) EXPECT_EQ(r.got, r.want) << r.what;
    EXPECT_TRUE(d.unchanged_since(before));
    // The same order in the 16-bit and float functions.
    Vxa16u s16[4] = {};
    Vxa32f s32[4] = {};
    // Zero steps combined with a null destination: the pointer check must win.
    EXPECT_EQ(vxaiCopyReplicateBorder_16u_C1R(s16, 0, {1, 1}, nullptr, 0, {1, 1}, 0, 0), vxaStsNullPtrErr);
    EXPECT_EQ(vxaiCopyReplicateBorder_16u_C1R(s16, 8, {1, 1}, s16 + 1, 0, {1, 1}, 0, 0), vxaStsStepErr);
    // Pointers and steps are valid, so the failure comes from a source two wide in a destination
    // one wide.
    EXPECT_EQ(vxaiCopyReplicateBorder_16u_C1R(s16, 8, {2, 1}, s16 + 2, 8, {1, 1}, 0, 0), vxaStsSizeErr);
    EXPECT_EQ(vxaiCopyReplicateBorder_32f_C1R(nullptr, -1, {1, 1}, s32, 0, {1, 1}, 0, 0), vxaStsNullPtrErr);
    EXPECT_EQ(vxaiCopyReplicateBorder_32f_C1R(s32, -1, {1, 1}, s32 + 1, 4, {1, 1}, 0, 0), vxaStsStepErr);
    // Left + width is 2^31 here, one more than a 32-bit int can hold.
    EXPECT_EQ(vxaiCopyReplicateBorder_32f_C1R(s32, 4, {1, 1}, s32 + 1, 4, {1, 1}, 0, kMax), vxaStsSizeErr);
  });
}

}  // namespace
