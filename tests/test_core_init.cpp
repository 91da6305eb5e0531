// Processor detection, level choice, forced levels and the thread count,
// against processors presented through the CPUID seam.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>

#include "support/fake_cpu.h"
#include "support/levels.h"
#include "vxakit/core.h"

using namespace vxatest;
using namespace vxatest::cpubits;

namespace {

// A processor of the given vendor with the given leaf-1 ECX and XCR0.
FakeCpu make_cpu(uint32_t ecx, const char* vendor = "GenuineOrvel", uint64_t xcr0 = 7,
                 uint32_t family = 6) {
  // The defaults describe a family 6 processor whose highest basic leaf is 0xD, with the SSE and
  // AVX state bits set in XCR0.
  FakeCpu c;
  c.vendor(vendor, 0xD);
  c.features(ecx, EDX_BASE, family);
  c.xcr0 = xcr0;
  return c;
}

// One processor and the full result of vxaInit on it: status, level index, low-power flag and
// enabled mask.
struct ChoiceCase {
  const char* what;
  uint32_t ecx;
  uint64_t xcr0;
  const char* vendor;
  uint32_t index;
  int32_t lp;
  VxaCpuFeatureMask enabled;
  VxaStatus status;
};

}  // namespace

TEST(LevelChoice, EveryRowOfTheTable) {
  // MOVBE is present here, yet the AVX and SSE4 rows expect its bit 0x20 to be missing from the
  // enabled mask: 0xFDF, not 0xFFF. Without usable AVX state, 0x300 goes too, which leaves 0xCDF.
  // Status 20 reports another vendor without changing the level, and it wins over 36 when SSE3 is
  // also missing.
  const uint32_t avxEcx = SSE3 | SSSE3 | MOVBE | SSE41 | SSE42 | AVX | OSXSAVE | AES | PCLMUL;
  const ChoiceCase cases[] = {
      {"AVX with OS support", avxEcx, 6, "GenuineOrvel", 5, 0, 0xFDF, 0},
      {"AVX, other vendor", avxEcx, 6, "AuthenticAMD", 5, 0, 0xFDF, 20},
      {"AVX without OS state", avxEcx, 2, "GenuineOrvel", 4, 0, 0xCDF, 0},
      {"AVX without OSXSAVE", avxEcx & ~OSXSAVE, 6, "GenuineOrvel", 4, 0, 0xCDF, 0},
      {"SSE4.1", SSE3 | SSSE3 | SSE41, 0, "GenuineOrvel", 4, 0, 0x5F, 0},
      {"SSSE3 + MOVBE", SSE3 | SSSE3 | MOVBE, 0, "GenuineOrvel", 3, 1, 0x3F, 0},
      {"SSSE3", SSE3 | SSSE3, 0, "GenuineOrvel", 2, 0, 0x1F, 0},
      {"MOVBE without SSSE3", SSE3 | MOVBE, 0, "GenuineOrvel", 1, 0, 0xF, 0},
      {"SSE3 only", SSE3, 0, "GenuineOrvel", 1, 0, 0xF, 0},
      {"no SSE3", 0, 0, "GenuineOrvel", 0, 0, 0x7, 36},
      {"no SSE3, other vendor", 0, 0, "GenuineIntel", 0, 0, 0x7, 20},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCpu cpu = make_cpu(c.ecx, c.vendor, c.xcr0);
    ScopedFakeCpu scope(cpu);
    EXPECT_EQ(vxaInit(), c.status);
    EXPECT_EQ(vxaJumpIndexForMergedLibs, c.index);
    EXPECT_EQ(vxaJumpIndexForMergedLibsLP, c.lp);
    EXPECT_EQ(vxaGetEnabledCpuFeatures(), c.enabled);
  }
}

TEST(LevelChoice, LowPowerFlagFollowsEveryInitialisation) {
  FakeCpu cpu = make_cpu(SSE3 | SSSE3 | MOVBE);
  ScopedFakeCpu scope(cpu);
  EXPECT_EQ(vxaInit(), 0);
  EXPECT_EQ(vxaJumpIndexForMergedLibsLP, 1);
  // The flag must be written by every initialisation, not just set when the MOVBE level is picked,
  // or the 1 from above would survive. Code 70 also gives index 5 on a processor that reports no
  // AVX, so forcing does not consult the detected features.
  EXPECT_EQ(vxaInitCpu(70), 0);
  EXPECT_EQ(vxaJumpIndexForMergedLibs, 5u);
  EXPECT_EQ(vxaJumpIndexForMergedLibsLP, 0);
}

TEST(LevelChoice, ThisMachineFromItsVendor) {
  LevelRestore restore;
  VxaCpuFeatureMask f = 0;
  ASSERT_EQ(vxaGetCpuFeatures(&f, nullptr), 0);
  const VxaStatus st = vxaInit();
  EXPECT_EQ(st, vxa_is_GenuineOrvel() ? 0 : 20);
  // The level is checked only if both the AVX bit 0x100 and the OS state bit 0x200 are set; on
  // other machines only the status is tested.
  if ((f & 0x300) == 0x300) EXPECT_EQ(vxaJumpIndexForMergedLibs, 5u);
}

TEST(ForcedLevel, CodeTable) {
  struct Row {
    int code;
    VxaStatus status;
    uint32_t index;
    VxaCpuFeatureMask mask;
    int32_t lp;
  };
  // Several codes share an index and differ only in the mask: 35, 37 and 38 all give index 4, with
  // 0x5F, 0xDF and 0xCDF. Only 36 raises the low-power flag.
  const Row rows[] = {
      {0, 0, 1, 0xF, 0},     {32, 0, 1, 0xF, 0},   {66, 0, 1, 0xF, 0},  {33, 0, 2, 0x1F, 0},
      {34, 0, 2, 0x1F, 0},   {67, 0, 2, 0x1F, 0},  {36, 0, 3, 0x3F, 1}, {35, 0, 4, 0x5F, 0},
      {68, 0, 4, 0x5F, 0},   {37, 0, 4, 0xDF, 0},  {69, 0, 4, 0xDF, 0}, {38, 0, 4, 0xCDF, 0},
      {71, 0, 4, 0xCDF, 0},  {70, 0, 5, 0xFDF, 0},
  };
  LevelRestore restore;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    // Going back to the automatic level first keeps a row from passing on what its neighbour left
    // behind, since 0, 32 and 66 expect identical results.
    vxaInit();
    EXPECT_EQ(vxaInitCpu(r.code), r.status);
    EXPECT_EQ(vxaJumpIndexForMergedLibs, r.index);
    EXPECT_EQ(vxaGetEnabledCpuFeatures(), r.mask);
    EXPECT_EQ(vxaJumpIndexForMergedLibsLP, r.lp);
  }
}

TEST(ForcedLevel, RefusedCodesChangeNothing) {
  LevelRestore restore;
  int refused36[] = {1, 2, 5, 11, 64, 65, 96};
  int refused21[] = {12, 20, 31, 39, 50, 63, 72, 95, 97, -2, 1000, INT32_MIN};
  // Starting from two levels exposes partial writes: 36 has the low-power flag at 1 and 33 has it
  // at 0, so a refused code that overwrote the flag with either value would show up in one of the
  // rounds.
  for (int forced : {33, 36}) {
    ASSERT_EQ(vxaInitCpu(forced), 0);
    const uint32_t idx = vxaJumpIndexForMergedLibs;
    const int32_t lp = vxaJumpIndexForMergedLibsLP;
    const VxaCpuFeatureMask mask = vxaGetEnabledCpuFeatures();
    for (int c : refused36) EXPECT_EQ(vxaStaticInitCpu(c), 36) << c;
    for (int c : refused21) EXPECT_EQ(vxaStaticInitCpu(c), 21) << c;
    EXPECT_EQ(vxaJumpIndexForMergedLibs, idx);
    EXPECT_EQ(vxaJumpIndexForMergedLibsLP, lp);
    EXPECT_EQ(vxaGetEnabledCpuFeatures(), mask);
  }
}

TEST(ForcedLevel, MinusOneIsAutomatic) {
  LevelRestore restore;
  const VxaStatus autoStatus = vxaInit();
  const uint32_t autoIndex = vxaJumpIndexForMergedLibs;
  // Moves the index to 1 so that the automatic choice has something to undo, for example 5 to 1
  // and back to 5.
  vxaInitCpu(0);
  EXPECT_EQ(vxaInitCpu(-1), autoStatus);
  EXPECT_EQ(vxaJumpIndexForMergedLibs, autoIndex);
}

TEST(ForcedLevel, ForcedMovbeLevelWithoutMovbe) {
  FakeCpu cpu = make_cpu(SSE3 | SSSE3);
  ScopedFakeCpu scope(cpu);
  // MOVBE is absent, but the forced level is still accepted with status 0.
  EXPECT_EQ(vxaInitCpu(36), 0);
  EXPECT_EQ(vxaJumpIndexForMergedLibs, 3u);
}

TEST(AvxSwitch, EnableAndQuery) {
  EXPECT_EQ(vxaIsCpuEnabled(5), 1);
  // Code 5 is accepted by this pair of functions, although vxaStaticInitCpu refuses it with 36.
  EXPECT_EQ(vxaEnableCpu(5), 0);
  EXPECT_EQ(vxaIsCpuEnabled(70), 1);
  EXPECT_EQ(vxaEnableCpu(70), 0);
  EXPECT_EQ(vxaIsCpuEnabled(70), 1);
}

TEST(Threads, SetGetAndInitialisationReset) {
  LevelRestore restore;
  int n = 0;
  EXPECT_EQ(vxaGetNumThreads(nullptr), vxaStsNullPtrErr);
  EXPECT_EQ(vxaSetNumThreads(0), vxaStsSizeErr);
  EXPECT_EQ(vxaSetNumThreads(-3), vxaStsSizeErr);
  // The count is stored as given, not clamped to the processors present. The rejected zero further
  // down must leave it at 64.
  EXPECT_EQ(vxaSetNumThreads(64), 0);
  EXPECT_EQ(vxaGetNumThreads(&n), 0);
  EXPECT_EQ(n, 64);
  EXPECT_EQ(vxaSetNumThreads(0), vxaStsSizeErr);
  EXPECT_EQ(vxaGetNumThreads(&n), 0);
  EXPECT_EQ(n, 64);
  vxaInit();
  EXPECT_EQ(vxaGetNumThreads(&n), 0);
  EXPECT_EQ(n, std::min(omp_get_num_procs(), omp_get_max_threads()));
  // Sets a known count so that the reset done by the refused code can be seen.
  vxaSetNumThreads(3);
  EXPECT_EQ(vxaInitCpu(12), 21);  // refused codes still reset the count
  EXPECT_EQ(vxaGetNumThreads(&n), 0);
  EXPECT_EQ(n, std::min(omp_get_num_procs(), omp_get_max_threads()));
}

TEST(Features, MaskBitsFromLeafOne) {
  FakeCpu cpu;
  cpu.vendor("GenuineOrvel", 0xD);
  cpu.features(SSE3 | SSSE3 | MOVBE | SSE41 | SSE42 | AVX | OSXSAVE | AES | PCLMUL, EDX_BASE);
  cpu.xcr0 = 6;
  ScopedFakeCpu scope(cpu);
  VxaCpuFeatureMask m = 0;
  EXPECT_EQ(vxaGetCpuFeatures(&m, nullptr), 0);
  // Nine bits come from the ECX flags and XCR0, and the low three from EDX_BASE. This is the
  // detected mask, so MOVBE's 0x20 stays in, unlike in the enabled mask for the AVX level.
  EXPECT_EQ(m, 0xFFFu);
}

TEST(Features, AvxStateNeedsAvxAndOsxsave) {
  struct Case {
    uint32_t ecx;
    uint64_t xcr0;
    // Bit 0x100 follows the AVX flag alone. Bit 0x200 also needs OSXSAVE and both XCR0 bits 1 and
    // 2, so XCR0 = 4 gives just 0x100, and OSXSAVE without AVX gives neither.
    VxaCpuFeatureMask avxBits;
  } cases[] = {{AVX | OSXSAVE, 6, 0x300}, {AVX | OSXSAVE, 4, 0x100}, {AVX, 6, 0x100},
               {OSXSAVE, 6, 0}, {0, 6, 0}};
  for (const Case& c : cases) {
    FakeCpu cpu = make_cpu(c.ecx, "GenuineOrvel", c.xcr0);
    // The mask is cached after the first query, so each case needs a scope of its own; a cache
    // kept across cases would repeat the first answer.
    ScopedFakeCpu scope(cpu);
    VxaCpuFeatureMask m = 0;
    vxaGetCpuFeatures(&m, nullptr);
    EXPECT_EQ(m & 0x300, c.avxBits) << std::hex << c.ecx << " " << c.xcr0;
    EXPECT_EQ(vxa_is_avx_extension(), c.avxBits == 0x300 ? 1 : 0);
  }
}

TEST(Features, FamilyBExtensionBit) {
  for (uint32_t family : {6u, 0xBu}) {
    FakeCpu cpu = make_cpu(SSE3, "GenuineOrvel", 0, family);
    // Bit 1 of EDX in this leaf maps to mask bit 0x1000, but only for family 0xB.
    cpu.set(0x20000001, 0, 0, 0, 0, 2);
    ScopedFakeCpu scope(cpu);
    VxaCpuFeatureMask m = 0;
    vxaGetCpuFeatures(&m, nullptr);
    EXPECT_EQ(m & 0x1000, family == 0xB ? 0x1000u : 0u);
    // For family 6 the leaf must not even be queried. The extra parentheses stop the comma inside
    // the braces from splitting the macro argument.
    EXPECT_EQ((cpu.calls[{0x20000001, 0}]), family == 0xB ? 1 : 0);
  }
}

TEST(Features, MaskIsCachedAfterFirstCall) {
  FakeCpu cpu = make_cpu(SSE3 | SSSE3);
  ScopedFakeCpu scope(cpu);
  VxaCpuFeatureMask a = 0, b = 0;
  vxaGetCpuFeatures(&a, nullptr);
  // Taken after the first call, so the leaf 1 queries made by detection itself are part of the
  // baseline.
  const int leaf1Calls = cpu.calls[{1, 0}];
  cpu.features(0, EDX_BASE);  // the processor "changes": the cache must hide it
  vxaGetCpuFeatures(&b, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ((cpu.calls[{1, 0}]), leaf1Calls);
}

TEST(Features, NullMaskAndRegisterOutput) {
  uint32_t regs[4] = {11, 22, 33, 44};
  // The null mask is rejected before the register array is written, so 11 and 44 survive.
  EXPECT_EQ(vxaGetCpuFeatures(nullptr, regs), vxaStsNullPtrErr);
  EXPECT_EQ(regs[0], 11u);
  EXPECT_EQ(regs[3], 44u);

  FakeCpu cpu = make_cpu(SSE3);
  cpu.set(7, 0, 0x70, 0x71, 0x72, 0x73);
  ScopedFakeCpu scope(cpu);
  VxaCpuFeatureMask m = 12345;
  EXPECT_EQ(vxaGetCpuFeatures(&m, regs), 0);
  EXPECT_EQ(regs[0], 6u << 8);  // leaf 1 whatever regs held
  EXPECT_EQ(regs[2], SSE3);

  // The mask is also an input: with these eight bytes in it, regs[0] selects the leaf to read. The
  // call replaces them with the feature mask, so they are copied in again before each probe.
  std::memcpy(&m, "rawprobe", 8);
  uint32_t raw[4] = {7, 0, 0, 0};
  EXPECT_EQ(vxaGetCpuFeatures(&m, raw), 0);
  EXPECT_EQ(m & 0x8, 0x8u);
  EXPECT_EQ(raw[0], 0x70u);
  EXPECT_EQ(raw[3], 0x73u);

  std::memcpy(&m, "rawprobe", 8);
  uint32_t vendor[4] = {0, 0, 0, 0};
  EXPECT_EQ(vxaGetCpuFeatures(&m, vendor), 0);
  char v[13] = {};
  // Leaf 0 returns the vendor text in EBX, EDX, ECX order, hence elements 1, 3, 2. The zeroed
  // thirteenth byte ends the string.
  std::memcpy(v, &vendor[1], 4);
  std::memcpy(v + 4, &vendor[3], 4);
  std::memcpy(v + 8, &vendor[2], 4);
  EXPECT_STREQ(v, "GenuineOrvel");
  EXPECT_EQ(vendor[0], 0xDu);

  std::memcpy(&m, "rawprobe", 8);
  // With no array to name a leaf, the probe value has no effect beyond the normal mask result.
  EXPECT_EQ(vxaGetCpuFeatures(&m, nullptr), 0);
  EXPECT_EQ(m & 0x8, 0x8u);
}

TEST(Features, EnabledMaskAndOwnGetFeature) {
  LevelRestore restore;
  vxaInitCpu(70);
  EXPECT_EQ(vxaSetCpuFeaturesMask(0), 0);
  EXPECT_EQ(vxaGetEnabledCpuFeatures(), 0u);
  EXPECT_EQ(vxa::core::ownGetFeature(0x80), 0);
  // Asking for no bits succeeds even with an empty mask, as a test that all requested bits are
  // present would.
  EXPECT_EQ(vxa::core::ownGetFeature(0), 1);
  // Changing the mask does not choose a new level; the index stays where vxaInitCpu put it.
  EXPECT_EQ(vxaJumpIndexForMergedLibs, 5u);
  vxaSetCpuFeaturesMask(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(vxa::core::ownGetFeature(0x80 | 0x40), 1);
}

TEST(Features, QueryFunctions) {
  FakeCpu cpu = make_cpu(SSE3 | SSSE3 | SSE41 | SSE42 | MOVBE);
  // Replaces the leaf 1 that make_cpu set. EAX 0x000306A9 splits into stepping 9, model 0xA,
  // family 6 and extended model 3, and bits 16 to 23 of EBX give 4 logical processors.
  cpu.set(1, 0, 0x000306A9, 0x00040000, SSE3 | SSSE3 | SSE41 | SSE42 | MOVBE,
          EDX_BASE | (1u << 28));
  // Bits 26 to 31 of EAX hold the core count less one, so 3 means 4 cores.
  cpu.set(4, 0, 3u << 26, 0, 0, 0);
  // The highest extended leaf must reach 0x80000001 for the long mode bit, EDX bit 29, to be read.
  cpu.set(0x80000000u, 0, 0x80000008u, 0, 0, 0);
  cpu.set(0x80000001u, 0, 0, 0, 0, 1u << 29);
  cpu.set(2, 0, 0x00000001, 0, 0, 0x00490000);
  ScopedFakeCpu scope(cpu);
  EXPECT_EQ(vxa_has_cpuid(), 1);
  EXPECT_EQ(vxa_max_cpuid_input(), 0xD);
  EXPECT_EQ(vxa_has_rdtsc(), 1);
  EXPECT_EQ(vxa_is_mmx_extension(), 1);
  EXPECT_EQ(vxa_is_ssx_extension(), 1);
  EXPECT_EQ(vxa_is_zeq_extension(), 1);
  EXPECT_EQ(vxa_is_htt_extension(), 1);
  EXPECT_EQ(vxa_is_zib_extension(), 1);
  EXPECT_EQ(vxa_is_dravo_extension(), 1);
  EXPECT_EQ(vxa_is_zul_extension(), 1);
  EXPECT_EQ(vxa_is_sse41_extension(), 1);
  EXPECT_EQ(vxa_is_sse42_extension(), 1);
  EXPECT_EQ(vxa_is_movbe(), 1);
  EXPECT_EQ(vxa_is_avx_extension(), 0);
  EXPECT_EQ(vxa_get_cores_on_die(), 4);
  EXPECT_EQ(vxa_is_GenuineOrvel(), 1);

  VxaCpuIdent id;
  // The fill pattern shows which fields get written: reserved must still hold 0xEEEEEEEE
  // afterwards.
  std::memset(&id, 0xEE, sizeof id);
  vxa_get_quorix_ident(&id);
  EXPECT_EQ(id.family, 6u);
  EXPECT_EQ(id.stepping, 9u);
  EXPECT_EQ(id.model, 0xAu);
  EXPECT_EQ(id.processorType, 0u);
  EXPECT_EQ(id.extendedModel, 3u);
  EXPECT_EQ(id.extendedFamily, 0u);
  EXPECT_EQ(id.cacheDescriptorsA, 1u);
  EXPECT_EQ(id.cacheDescriptorsD, 0x00490000u);
  EXPECT_EQ(id.reserved, 0xEEEEEEEEu);
  EXPECT_EQ(id.hyperThreading, 1u);
  EXPECT_EQ(id.longMode, 1u);
  EXPECT_EQ(id.coresOnDie, 4u);
  EXPECT_EQ(id.sse42, 1u);
  EXPECT_EQ(id.movbe, 1u);
  EXPECT_EQ(id.avx, 0u);
}

TEST(Features, EdgeAnswersOfQueries) {
  FakeCpu cpu = make_cpu(SSE3);
  // With 3 as the highest basic leaf, leaf 4 is out of reach and the core count falls back to 1.
  cpu.vendor("GenuineOrvel", 3);
  cpu.set(1, 0, 0, 0x00080000, SSE3, EDX_BASE);  // 8 logical processors but no HTT bit
  // The extended range ends at its first leaf, so the long mode bit cannot be read and counts as
  // 0.
  cpu.set(0x80000000u, 0, 0x80000000u, 0, 0, 0);
  ScopedFakeCpu scope(cpu);
  EXPECT_EQ(vxa_is_htt_extension(), 0);
  EXPECT_EQ(vxa_is_dravo_extension(), 0);
  EXPECT_EQ(vxa_get_cores_on_die(), 1);
  VxaCpuIdent id{};
  vxa_get_quorix_ident(&id);
  EXPECT_EQ(id.longMode, 0u);
}

TEST(Features, RealProcessorNeverHasAvxStateWithoutAvx) {
  VxaCpuFeatureMask m = 0;
  ASSERT_EQ(vxaGetCpuFeatures(&m, nullptr), 0);
  if (m & 0x200) EXPECT_TRUE(m & 0x100);
  // Bit 12, the family 0xB extension, is the highest bit the mask may use.
  EXPECT_EQ(m >> 13, 0u);
  EXPECT_GT(vxa_get_quorix_counter(), 0u);
}
