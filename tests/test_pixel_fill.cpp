// Image fills, vector fills and the plain row fill kernels of every layout,
// against the rule "byte i of a row is byte i mod (pixel size) of the pixel",
// at every level, every destination alignment, with and without streaming.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "support/levels.h"
#include "support/pixel.h"
#include "vxakit/pixel.h"

namespace {

using vxatest::GuardedBytes;
using vxatest::GuardedImage;

#define MEMBERS4(name) (std::array{&qa_##name, &qc_##name, &qd_##name, &qe_##name})
constexpr const char* kLevels4[] = {"qa", "qc", "qd", "qe"};

using PlainFill = void (*)(const void*, void*, Vxa32u, Vxa32u);

struct PlainCase {
  const char* name;
  std::array<PlainFill, 5> members;
  uint32_t pixel;  // bytes per pixel
};

// Rows that are whole pixels except for the 8-bit one-channel fill, which
// takes any length, and the 16-bit one, whose odd lengths end in phase.
TEST(PixelFill, PlainRowFillsRepeatThePixelInPhaseAndStayInTheRow) {
  const PlainCase cases[] = {
      {"8u_C1", VXA_MEMBERS(owniSet_8u_C1_QA), 1},   {"8u_C3", VXA_MEMBERS(owniSet_8u_C3_QA), 3},
      {"8u_C4", VXA_MEMBERS(owniSet_8u_C4_QA), 4},   {"16s_C1", VXA_MEMBERS(owniSet_16s_C1_QA), 2},
      {"16s_C3", VXA_MEMBERS(owniSet_16s_C3_QA), 6}, {"16s_C4", VXA_MEMBERS(owniSet_16s_C4_QA), 8},
      {"32f_C3", VXA_MEMBERS(owniSet_32f_C3_QA), 12}, {"32f_C4", VXA_MEMBERS(owniSet_32f_C4_QA), 16},
  };
  for (const PlainCase& c : cases) {
    // The pattern: the pixel repeated over 64 bytes (more than any kernel reads).
    uint8_t pixel[16];
    for (uint32_t i = 0; i < 16; ++i) pixel[i] = uint8_t(0x11 * (i + 1) + (c.pixel == 1 ? 0 : i));
    std::vector<uint8_t> pattern(64);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = pixel[i % c.pixel];
    std::vector<uint32_t> lengths;
    for (uint32_t px = 1; px <= 40; ++px) lengths.push_back(px * c.pixel);
    for (uint32_t px : {47u, 48u, 63u, 64u, 65u, 100u}) lengths.push_back(px * c.pixel);
    if (c.pixel <= 2)
      for (uint32_t n : {1u, 3u, 15u, 17u, 63u, 65u, 127u}) lengths.push_back(n);
    for (int lvl = 0; lvl < 5; ++lvl)
      for (uint32_t len : lengths)
        for (uint32_t off = 0; off < 16; ++off)
          for (uint32_t streaming : {0u, 1u}) {
            GuardedBytes d(len, off);
            c.members[lvl](pattern.data(), d.p(), len, streaming);
            for (uint32_t i = 0; i < len; ++i)
              ASSERT_EQ(d.p()[i], pixel[i % c.pixel])
                  << c.name << " level " << lvl << " len " << len << " offset " << off << " byte " << i;
            ASSERT_TRUE(d.guards_intact()) << c.name << " len " << len << " offset " << off;
          }
  }
}

TEST(PixelFill, ImageFillsWriteTheRegionAndLeaveTheRestOfEachRow) {
  const int widths[] = {1, 2, 7, 31, 33, 64, 257};
  for (int lvl = 0; lvl < 4; ++lvl) {
    SCOPED_TRACE(kLevels4[lvl]);
    for (int w : widths)
      for (int h : {1, 3, 5})
        for (int extra : {0, 1, 13})
          for (int off : {0, 1, 6}) {
            GuardedImage<Vxa8u> a(w, h, extra, off);
            ASSERT_EQ(MEMBERS4(vxaiSet_8u_C1R)[lvl](0x5C, a.data(), a.step(), {w, h}), vxaStsNoErr);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) ASSERT_EQ(a.at(x, y), 0x5C);
            ASSERT_TRUE(a.guards_intact()) << w << "x" << h << " extra " << extra;
            // 16-bit elements at odd addresses too: the bytes of each value stay in order.
            GuardedImage<Vxa16s> b(w, h, extra, off);
            ASSERT_EQ(MEMBERS4(vxaiSet_16s_C1R)[lvl](Vxa16s(0x1234), b.data(), b.step(), {w, h}),
                      vxaStsNoErr);
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const uint8_t* e = reinterpret_cast<const uint8_t*>(b.row(y)) + 2 * x;
                ASSERT_EQ(e[0], 0x34);
                ASSERT_EQ(e[1], 0x12);
              }
            ASSERT_TRUE(b.guards_intact()) << w << "x" << h << " extra " << extra;
          }
  }
}

TEST(PixelFill, ArgumentChecksInOrderWriteNothing) {
  for (int lvl = 0; lvl < 4; ++lvl) {
    SCOPED_TRACE(kLevels4[lvl]);
    GuardedImage<Vxa8u> a(4, 4);
    GuardedImage<Vxa16s> b(4, 4);
    GuardedBytes v(8, 0);
    const auto a0 = a.snapshot();
    const auto b0 = b.snapshot();
    struct Row { VxaStatus got, want; };
    const Row rows[] = {
        {MEMBERS4(vxaiSet_8u_C1R)[lvl](1, nullptr, 4, {0, -1}), vxaStsNullPtrErr},
        {MEMBERS4(vxaiSet_8u_C1R)[lvl](1, a.data(), a.step(), {0, 4}), vxaStsSizeErr},
        {MEMBERS4(vxaiSet_8u_C1R)[lvl](1, a.data(), a.step(), {4, -1}), vxaStsSizeErr},
        {MEMBERS4(vxaiSet_16s_C1R)[lvl](1, nullptr, 0, {4, 4}), vxaStsNullPtrErr},
        {MEMBERS4(vxaiSet_16s_C1R)[lvl](1, b.data(), b.step(), {-3, 4}), vxaStsSizeErr},
        {MEMBERS4(vxasSet_8u)[lvl](1, nullptr, 0), vxaStsNullPtrErr},
        {MEMBERS4(vxasSet_8u)[lvl](1, v.p(), 0), vxaStsSizeErr},
        {MEMBERS4(vxasSet_8u)[lvl](1, v.p(), -7), vxaStsSizeErr},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
    EXPECT_TRUE(a.unchanged_since(a0));
    EXPECT_TRUE(b.unchanged_since(b0));
    EXPECT_TRUE(v.guards_intact());
    // The step is not examined: a zero step fills the first row repeatedly.
    EXPECT_EQ(MEMBERS4(vxaiSet_8u_C1R)[lvl](7, a.data(), 0, {4, 3}), vxaStsNoErr);
    EXPECT_EQ(a.at(3, 0), 7);
    EXPECT_EQ(a.at(0, 1), vxatest::kGuardByte);
  }
}

TEST(PixelFill, VectorFillWritesExactlyLenBytesAtEveryAlignment) {
  const int lengths[] = {1,  2,  3,  4,   5,   7,   8,   9,   12,  15,   16,    17,    31,   32,
                         33, 63, 64, 65, 127, 128, 255, 256, 257, 1000, 32767, 32768, 32769, 40001};
  for (int lvl = 0; lvl < 4; ++lvl)
    for (int len : lengths)
      for (int off = 0; off < 32; off += (len > 1000 ? 5 : 1)) {
        GuardedBytes d{size_t(len), size_t(off)};
        ASSERT_EQ(MEMBERS4(vxasSet_8u)[lvl](0xC3, d.p(), len), vxaStsNoErr);
        for (int i = 0; i < len; ++i) ASSERT_EQ(d.p()[i], 0xC3) << kLevels4[lvl] << " len " << len;
        ASSERT_TRUE(d.guards_intact()) << kLevels4[lvl] << " len " << len << " offset " << off;
      }
}

// The AVX element fills, zeroing included; misaligned element starts go one
// element at a time.
TEST(PixelFill, AvxElementFillsWriteWholeElements) {
  for (int len : {1, 2, 3, 15, 16, 17, 64, 127, 128, 129, 300, 8200, 20000})
    for (int off = 0; off < 32; off += (len > 300 ? 7 : 1)) {
      GuardedBytes a{size_t(len) * 2, size_t(off)};
      qe_ownsSet_16u_QE(0xA1B2, reinterpret_cast<Vxa16u*>(a.p()), len);
      for (int i = 0; i < len; ++i) ASSERT_EQ(vxatest::ld16(a.p() + 2 * i), 0xA1B2) << len << " " << off;
      ASSERT_TRUE(a.guards_intact());
      GuardedBytes b{size_t(len) * 4, size_t(off)};
      qe_ownsSet_32s_QE(Vxa32s(0x8C7D6E5F), reinterpret_cast<Vxa32s*>(b.p()), len);
      for (int i = 0; i < len; ++i) ASSERT_EQ(vxatest::ld32(b.p() + 4 * i), 0x8C7D6E5Fu) << len << " " << off;
      ASSERT_TRUE(b.guards_intact());
      GuardedBytes z{size_t(len), size_t(off)};
      qe_ownsZero_8u_QE(z.p(), len);
      for (int i = 0; i < len; ++i) ASSERT_EQ(z.p()[i], 0);
      ASSERT_TRUE(z.guards_intact());
    }
}

// Above the streaming thresholds, with a processor that reports the caches
// the strategies look for, every level fills the same bytes.
TEST(PixelFill, StreamingFillsGiveTheSameBytes) {
  vxatest::StreamingCpu fake;
  vxatest::ScopedFakeCpu scope(fake.cpu);
  // Vector: above 2 MiB (the AVX threshold) at an odd start.
  const int len = (2 << 20) + 4099;
  for (int lvl = 0; lvl < 4; ++lvl) {
    const int before = fake.leaf2_calls();
    GuardedBytes d(size_t(len), 3);
    ASSERT_EQ(MEMBERS4(vxasSet_8u)[lvl](0x6B, d.p(), len), vxaStsNoErr);
    if (lvl < 3) EXPECT_GT(fake.leaf2_calls(), before) << "the leaf-2 lookup ran at " << kLevels4[lvl];
    for (int i = 0; i < len; ++i) ASSERT_EQ(d.p()[i], 0x6B) << kLevels4[lvl] << " byte " << i;
    ASSERT_TRUE(d.guards_intact());
  }
  // Image: above 512 KiB and the reported cache, rows merged and not merged.
  for (int lvl = 0; lvl < 4; ++lvl)
    for (int extra : {0, 5}) {
      GuardedImage<Vxa8u> a(1031, 520, extra, 1);
      ASSERT_EQ(MEMBERS4(vxaiSet_8u_C1R)[lvl](0x3E, a.data(), a.step(), {1031, 520}), vxaStsNoErr);
      for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 1031; ++x) ASSERT_EQ(a.at(x, y), 0x3E);
      ASSERT_TRUE(a.guards_intact());
    }
}

}  // namespace
