// Image copy: the entries at qa, qc, qd and qe, the row copier at every
// level and the region copiers, against the source bytes themselves, at
// every source and destination alignment, with guard bytes around and
// between destination rows, and above every level's streaming threshold.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "support/levels.h"
#include "support/pixel.h"
#include "vxakit/pixel.h"

namespace {

using vxatest::GuardedBytes;
using vxatest::GuardedImage;

#define MEMBERS4(name) (std::array{&qa_##name, &qc_##name, &qd_##name, &qe_##name})
constexpr const char* kLevels4[] = {"qa", "qc", "qd", "qe"};
constexpr const char* kLevels16[] = {"qa 16s", "qc 16s", "qd 16s", "qe 16s"};

using Copy8 = VxaStatus (*)(const Vxa8u*, int, Vxa8u*, int, VxaiSize);
using Region = void (*)(const Vxa8u*, int, Vxa8u*, int, int, int);

std::vector<uint8_t> random_bytes(size_t n, uint32_t seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(g());
  return v;
}

// The 8-bit entries and the region copiers, one row length in bytes at a time.
struct CopyUnderTest {
  const char* name;
  // Returns false when it cannot copy a row of w bytes (odd w, 16-bit copy).
  std::function<bool(const Vxa8u*, int, Vxa8u*, int, int, int)> run;
};

std::vector<CopyUnderTest> all_copies() {
  std::vector<CopyUnderTest> out;
  const auto entries = MEMBERS4(vxaiCopy_8u_C1R);
  for (int l = 0; l < 4; ++l)
    out.push_back({kLevels4[l], [f = entries[l]](const Vxa8u* s, int ss, Vxa8u* d, int ds, int w, int h) {
                     EXPECT_EQ(f(s, ss, d, ds, {w, h}), vxaStsNoErr);
                     return true;
                   }});
  const auto entries16 = MEMBERS4(vxaiCopy_16s_C1R);
  for (int l = 0; l < 4; ++l)
    out.push_back({kLevels16[l], [f = entries16[l]](const Vxa8u* s, int ss, Vxa8u* d, int ds, int w, int h) {
                     if (w % 2) return false;  // whole 16-bit elements only
                     EXPECT_EQ(f(reinterpret_cast<const Vxa16s*>(s), ss, reinterpret_cast<Vxa16s*>(d), ds,
                                 {w / 2, h}),
                               vxaStsNoErr);
                     return true;
                   }});
  const std::pair<const char*, Region> regions[] = {{"qe cn", &qe_owniCopy8u_cn},
                                                    {"qe QE", &qe_owniCopy8u_QE},
                                                    {"qc as", &qc_owniCopy8uas},
                                                    {"qd as", &qd_owniCopy8uas}};
  for (auto& [n, f] : regions)
    out.push_back({n, [f = f](const Vxa8u* s, int ss, Vxa8u* d, int ds, int w, int h) {
                     f(s, ss, d, ds, w, h);
                     return true;
                   }});
  return out;
}

TEST(PixelCopy, RowCopierCopiesExactlyLenBytesForEveryAlignmentPair) {
  const auto members = VXA_MEMBERS(owniCopy_8u_C1_QA);
  const std::vector<uint8_t> src = random_bytes(4096, 1);
  for (uint32_t len : {0u, 1u, 7u, 8u, 15u, 63u, 64u, 65u, 79u, 127u, 128u, 200u, 1029u})
    for (int lvl = 0; lvl < 5; ++lvl)
      for (uint32_t so = 0; so < 16; ++so)
        for (uint32_t doff = 0; doff < 16; ++doff)
          for (uint32_t streaming : {0u, 1u}) {
            GuardedBytes d(len, doff);
            members[lvl](src.data() + so, d.p(), len, streaming);
            ASSERT_EQ(std::memcmp(d.p(), src.data() + so, len), 0) << "level " << lvl << " len " << len;
            ASSERT_TRUE(d.guards_intact()) << "level " << lvl << " len " << len;
          }
}

TEST(PixelCopy, EveryCopyWritesTheRegionAndNothingElse) {
  const std::vector<uint8_t> pool = random_bytes(8 * 4096, 2);
  const int widths[] = {1, 2, 3, 5, 15, 16, 31, 33, 63, 64, 65, 100, 127, 128, 129, 255, 1023, 1024, 1025, 1500};
  for (const CopyUnderTest& c : all_copies())
    for (int w : widths)
      for (int h : {1, 3})
        for (int extra : {0, 9})
          for (int k = 0; k < 48; ++k) {
            // Every destination offset, each with three source offsets: one
            // relative offset a multiple of 4 (byte-shift merge), two not.
            const int o = k % 16, so = (o + (k / 16 == 0 ? 4 : k / 16 == 1 ? 5 : 11)) % 16;
            // Source rows `w + extra` apart, or a different step to block merging.
            const int sstep = w + (extra ? 5 : 0);
            GuardedImage<Vxa8u> d(w, h, extra, o);
            const Vxa8u* s = pool.data() + 64 + so;
            if (!c.run(s, sstep, d.data(), d.step(), w, h)) continue;
            for (int y = 0; y < h; ++y)
              ASSERT_EQ(std::memcmp(d.row(y), s + size_t(y) * sstep, size_t(w)), 0)
                  << c.name << " " << w << "x" << h << " row " << y << " offsets " << so << "," << o;
            ASSERT_TRUE(d.guards_intact()) << c.name << " " << w << "x" << h << " extra " << extra;
          }
}

// The steps are not examined: a negative source step walks a bottom-up image,
// a zero source step copies the first row into every destination row.
TEST(PixelCopy, NegativeAndZeroSourceSteps) {
  const std::vector<uint8_t> pool = random_bytes(4096, 3);
  for (const CopyUnderTest& c : all_copies())
    for (int w : {10, 64, 200}) {
      const int h = 4, step = 256;
      const Vxa8u* bottom = pool.data() + 3 * step + 1;
      GuardedImage<Vxa8u> a(w, h, 3, 0), z(w, h, 3, 0);
      c.run(bottom, -step, a.data(), a.step(), w, h);
      c.run(pool.data() + 7, 0, z.data(), z.step(), w, h);
      for (int y = 0; y < h; ++y) {
        ASSERT_EQ(std::memcmp(a.row(y), bottom - y * step, size_t(w)), 0) << c.name << " row " << y;
        ASSERT_EQ(std::memcmp(z.row(y), pool.data() + 7, size_t(w)), 0) << c.name << " row " << y;
      }
      ASSERT_TRUE(a.guards_intact());
      ASSERT_TRUE(z.guards_intact());
    }
}

// Page offsets 0x100 (source) and 0x180 (destination) take the SSE4.1
// backward copy; its bytes are those of a forward copy.
TEST(PixelCopy, BackwardRowsAtThePageOffsetsThatSelectThem) {
  std::unique_ptr<uint8_t, decltype(&std::free)> s(static_cast<uint8_t*>(std::aligned_alloc(4096, 8192)), &std::free),
      d(static_cast<uint8_t*>(std::aligned_alloc(4096, 8192)), &std::free);
  const std::vector<uint8_t> bytes = random_bytes(8192, 4);
  std::memcpy(s.get(), bytes.data(), 8192);
  for (int len : {64, 100, 127, 1000, 3000})
    for (auto [so, dof] : {std::pair{0x100, 0x180}, std::pair{0x10, 0xF50}, std::pair{0x200, 0x240}}) {
      std::memset(d.get(), 0xA5, 8192);
      qd_vxaiCopy_8u_C1R(s.get() + so, 4096, d.get() + dof, 4096, {len, 1});
      ASSERT_EQ(std::memcmp(d.get() + dof, s.get() + so, size_t(len)), 0) << len << " " << so;
      for (int i = 0; i < 8192; ++i)
        if (i < dof || i >= dof + len) ASSERT_EQ(d.get()[i], 0xA5) << "byte " << i;
    }
}

TEST(PixelCopy, ArgumentChecksInOrderWriteNothing) {
  Vxa8u s[16] = {};
  for (int lvl = 0; lvl < 4; ++lvl) {
    SCOPED_TRACE(kLevels4[lvl]);
    GuardedImage<Vxa8u> a(4, 4);
    const auto a0 = a.snapshot();
    const Copy8 f = MEMBERS4(vxaiCopy_8u_C1R)[lvl];
    const auto f16 = MEMBERS4(vxaiCopy_16s_C1R)[lvl];
    struct Row { VxaStatus got, want; };
    const Row rows[] = {
        {f(nullptr, 4, a.data(), 4, {4, 4}), vxaStsNullPtrErr},
        {f(s, 4, nullptr, 4, {0, 0}), vxaStsNullPtrErr},
        {f(s, 4, a.data(), 4, {0, 4}), vxaStsSizeErr},
        {f(s, 4, a.data(), 4, {4, -1}), vxaStsSizeErr},
        {f16(nullptr, 0, nullptr, 0, {-1, -1}), vxaStsNullPtrErr},
        {f16(reinterpret_cast<Vxa16s*>(s), 4, reinterpret_cast<Vxa16s*>(a.data()), 4, {2, 0}), vxaStsSizeErr},
    };
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(rows[i].got, rows[i].want) << "row " << i;
    EXPECT_TRUE(a.unchanged_since(a0));
  }
}

TEST(PixelCopy, AvxVectorCopyForEveryPathAndAlignment) {
  const std::vector<uint8_t> src = random_bytes(40000, 5);
  for (int len : {1, 2, 3, 17, 64, 127, 128, 200, 255, 256, 257, 1000, 16383, 16384, 16385, 20031})
    for (int so : {0, 1, 8, 16, 32})
      for (int off = 0; off < 32; off += (len > 1000 ? 7 : 1)) {
        GuardedBytes d{size_t(len), size_t(off)};
        qe_ownsCopy_8u_QE(src.data() + 64 + so, d.p(), len);
        ASSERT_EQ(std::memcmp(d.p(), src.data() + 64 + so, size_t(len)), 0) << len << " " << so << " " << off;
        ASSERT_TRUE(d.guards_intact()) << len << " " << so << " " << off;
      }
}

// Regions above every level's streaming threshold, with the expected vendor
// and leaf-2/leaf-4 caches presented: every level copies the same bytes, rows
// merged and not, odd starts.
TEST(PixelCopy, StreamingCopiesGiveTheSameBytes) {
  vxatest::StreamingCpu fake;
  vxatest::ScopedFakeCpu scope(fake.cpu);
  const int w = 2050, h = 1100;  // 2.2 MB: twice that exceeds 4 MiB
  const std::vector<uint8_t> src = random_bytes(size_t(w + 3) * h + 64, 6);
  for (const CopyUnderTest& c : all_copies()) {
    if (std::strcmp(c.name, "qe QE") == 0) continue;  // never streams
    for (int extra : {0, 3}) {
      const int before = fake.leaf2_calls();
      GuardedImage<Vxa8u> d(w, h, extra + 1, 5);
      c.run(src.data() + 1, w + extra, d.data(), d.step(), w, h);
      for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(d.row(y), src.data() + 1 + size_t(y) * (w + extra), size_t(w)), 0)
            << c.name << " row " << y;
      ASSERT_TRUE(d.guards_intact()) << c.name;
      if (c.name[1] == 'c' || c.name[1] == 'd') EXPECT_GT(fake.leaf2_calls(), before) << c.name;
    }
    // Contiguous rows: one merged row of the whole region.
    GuardedImage<Vxa8u> m(w, h, 0, 3);
    c.run(src.data() + 2, w, m.data(), w, w, h);
    ASSERT_EQ(std::memcmp(m.data(), src.data() + 2, size_t(w) * h), 0) << c.name << " merged";
    ASSERT_TRUE(m.guards_intact()) << c.name;
  }
}

}  // namespace
