// Row kernels by layout: masked fills and copies, channel insert and extract,
// alpha-keeping copies, at every level that has them, against references
// written from the rules, every destination alignment, guard bytes around.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/pixel.h"
#include "vxakit/pixel.h"

namespace {

using vxatest::GuardedBytes;
using Masked = void (*)(const void*, void*, Vxa32u, const Vxa8u*);

// The members are a vector because some kernels are listed at five levels and others at one. pixel
// is in bytes, while the length passed to a kernel counts pixels. copy tells whether the first
// argument is a full source row or a repeated pixel pattern.
struct MaskedCase {
  const char* name;
  std::vector<Masked> members;
  uint32_t pixel;
  bool copy;
};

// Turns the per-level array into a vector, so that both kinds of case fit one type. The 16s and
// 32f kernels are listed with their qa member alone.
std::vector<MaskedCase> masked_cases() {
  auto five = [](auto arr) { return std::vector<Masked>(arr.begin(), arr.end()); };
  return {
      {"Set_8u_C1M", five(VXA_MEMBERS(owniSet_8u_C1M_QA)), 1, false},
      {"Set_8u_C3M", five(VXA_MEMBERS(owniSet_8u_C3M_QA)), 3, false},
      {"Copy_8u_C1M", five(VXA_MEMBERS(owniCopy_8u_C1M_QA)), 1, true},
      {"Copy_8u_C3M", five(VXA_MEMBERS(owniCopy_8u_C3M_QA)), 3, true},
      {"Set_16s_C1M", {&qa_owniSet_16s_C1M_QA}, 2, false},
      {"Set_16s_C3M", {&qa_owniSet_16s_C3M_QA}, 6, false},
      {"Set_32f_C1M", {&qa_owniSet_32f_C1M_QA}, 4, false},
      {"Set_32f_C3M", {&qa_owniSet_32f_C3M_QA}, 12, false},
      {"Copy_16s_C1M", {&qa_owniCopy_16s_C1M_QA}, 2, true},
      {"Copy_16s_C3M", {&qa_owniCopy_16s_C3M_QA}, 6, true},
      {"Copy_32f_C1M", {&qa_owniCopy_32f_C1M_QA}, 4, true},
      {"Copy_32f_C3M", {&qa_owniCopy_32f_C3M_QA}, 12, true},
  };
}

// Masks: random with every kind of selecting byte, none, all, and runs that
// make whole blocks selected or empty next to mixed ones.
std::vector<uint8_t> make_mask(int kind, uint32_t len, std::mt19937& g) {
  // Any nonzero byte selects. 1 and 0x7F have a clear top bit and 0x80 has a clear low bit, so a
  // kernel that tested a single bit, or compared with 0xFF, would fail.
  const uint8_t select[] = {1, 0x7F, 0x80, 0xFF};
  std::vector<uint8_t> m(len);
  for (uint32_t i = 0; i < len; ++i) {
    switch (kind) {
      case 0: m[i] = g() % 2 ? select[g() % 4] : 0; break;
      case 1: m[i] = 0; break;
      case 2: m[i] = select[i % 4]; break;
      // Runs of 16 repeat every 48 pixels: 0 to 15 empty, 16 to 31 selected, 32 to 47 alternating
      // from unselected.
      default: m[i] = (i / 16) % 3 == 0 ? 0 : (i / 16) % 3 == 1 ? 0xFF : uint8_t(i % 2); break;
    }
  }
  return m;
}

TEST(PixelLayout, MaskedKernelsWriteExactlyTheSelectedPixels) {
  std::mt19937 g(21);
  // The longest row takes 1200 bytes and starts at most 15 bytes in, so it stays inside the 1264
  // bytes of src.
  std::vector<uint8_t> pattern(64), src(100 * 12 + 64);  // the longest row of the widest pixel
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(g());
  for (const MaskedCase& c : masked_cases()) {
    // Each byte within a pixel gets its own value, so a fill that loses phase shows up. Three-byte
    // pixels repeat 0x31, 0x38, 0x3F.
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = uint8_t(0x31 + 7 * (i % c.pixel));
    for (size_t lvl = 0; lvl < c.members.size(); ++lvl)
      for (uint32_t len : {1u, 2u, 3u, 5u, 8u, 15u, 16u, 17u, 31u, 33u, 47u, 48u, 49u, 64u, 100u})
        for (int kind = 0; kind < 4; ++kind)
          for (uint32_t off = 0; off < 16; ++off) {
            const std::vector<uint8_t> mask = make_mask(kind, len, g);
            const size_t n = size_t(len) * c.pixel;
            GuardedBytes d{n, off};
            // A background that depends on position shows a write to an unselected pixel, even one
            // that moves old bytes from a neighbour.
            for (size_t i = 0; i < n; ++i) d.p()[i] = uint8_t(i * 13);
            // As 3 is odd, the 16 destination offsets each get a different source offset, such as
            // 3 for 1 and 15 for 5. Fills always read the pattern from its start.
            const uint8_t* from = c.copy ? src.data() + (off * 3) % 16 : pattern.data();
            c.members[lvl](from, d.p(), len, mask.data());
            for (uint32_t px = 0; px < len; ++px)
              for (uint32_t b = 0; b < c.pixel; ++b) {
                const size_t i = size_t(px) * c.pixel + b;
                // One mask byte governs all bytes of its pixel. A copy takes the byte at the same
                // position in the source row, a fill the byte at the same place within the pixel.
                const uint8_t want = !mask[px] ? uint8_t(i * 13) : c.copy ? from[i] : pattern[b];
                ASSERT_EQ(d.p()[i], want) << c.name << " level " << lvl << " len " << len << " mask kind " << kind
                                          << " offset " << off << " pixel " << px;
              }
            ASSERT_TRUE(d.guards_intact()) << c.name << " len " << len << " offset " << off;
          }
  }
}

TEST(PixelLayout, ChannelInsertAndExtractTouchOnlyTheirChannel) {
  const auto ins = VXA_MEMBERS(owniCopy8u_C1C4_QA);
  const auto ext = VXA_MEMBERS(owniCopy8u_C4C1_QA);
  std::mt19937 g(22);
  for (int lvl = 0; lvl < 5; ++lvl)
    for (uint32_t len : {1u, 2u, 7u, 8u, 9u, 16u, 17u, 33u, 100u})
      for (uint32_t off = 0; off < 8; ++off) {
        // The start moves by up to 3 bytes, so the 8 extra bytes leave at least 5 after the last
        // one used.
        std::vector<uint8_t> one(len + 8);
        for (auto& b : one) b = uint8_t(g());
        GuardedBytes four{size_t(len) * 4, off};
        for (size_t i = 0; i < size_t(len) * 4; ++i) four.p()[i] = uint8_t(i * 7 + 1);
        ins[lvl](one.data() + off % 4, four.p(), len);
        // Byte 0 of each four-byte pixel comes from one, the other three keep their background.
        // With off 5 the source starts at 1, so byte 8 must equal one[3].
        for (size_t i = 0; i < size_t(len) * 4; ++i)
          ASSERT_EQ(four.p()[i], i % 4 == 0 ? one[off % 4 + i / 4] : uint8_t(i * 7 + 1)) << lvl << " " << len;
        ASSERT_TRUE(four.guards_intact());
        // Extract the same channel back, at another alignment.
        GuardedBytes back{len, (off * 5) % 16};
        // The inserted bytes were checked just above, so a mismatch here points to the extraction.
        ext[lvl](four.p(), back.p(), len);
        ASSERT_EQ(std::memcmp(back.p(), one.data() + off % 4, len), 0) << lvl << " " << len;
        ASSERT_TRUE(back.guards_intact());
      }
}

TEST(PixelLayout, AlphaKeepingCopiesLeaveEveryFourthElement) {
  std::mt19937 g(23);
  auto run = [&](auto elem, auto members) {
    using T = decltype(elem);
    // Source offsets move by whole elements, while destination offsets take every byte value, odd
    // ones included for 16-bit elements.
    for (int lvl = 0; lvl < 5; ++lvl)
      for (uint32_t pixels : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 16u, 17u, 40u})
        for (uint32_t so = 0; so < 16; so += sizeof(T))
          for (uint32_t off = 0; off < 16; ++off) {
            // These kernels count elements, the kept fourth one included, not pixels. Three 16-bit
            // pixels make len 12 and n 24.
            const uint32_t len = pixels * 4;
            const size_t n = size_t(len) * sizeof(T);
            std::vector<uint8_t> src(n + 16);
            for (auto& b : src) b = uint8_t(g());
            GuardedBytes d{n, off};
            for (size_t i = 0; i < n; ++i) d.p()[i] = uint8_t(i * 11 + 5);
            members[lvl](reinterpret_cast<const T*>(src.data() + so), reinterpret_cast<T*>(d.p()), len);
            for (size_t i = 0; i < n; ++i) {
              // Dividing by the element size first treats both bytes of a 16-bit element alike:
              // bytes 6 and 7 belong to element 3 and must keep their background.
              const bool alpha = (i / sizeof(T)) % 4 == 3;
              ASSERT_EQ(d.p()[i], alpha ? uint8_t(i * 11 + 5) : src[so + i])
                  << sizeof(T) << "-byte level " << lvl << " pixels " << pixels << " offsets " << so << "," << off;
            }
            ASSERT_TRUE(d.guards_intact());
          }
  };
  run(Vxa8u(0), VXA_MEMBERS(owniCopy8u_AC4_QA));
  run(Vxa16s(0), VXA_MEMBERS(owniCopy16s_AC4_QA));
}

}  // namespace
