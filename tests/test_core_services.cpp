// Core services: the cache-size probe (against processors presented through
// the CPUID seam) and the floating-point control functions.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/cpu.h"
#include "support/fake_cpu.h"
#include "vxakit/core.h"

using namespace vxatest;

namespace {

// ---------------------------------------------------------------- cache size

// A processor of the expected vendor whose highest basic leaf is maxLeaf.
FakeCpu cache_cpu(uint32_t maxLeaf, const char* vendor = "GenuineOrvel") {
  // A cpu built here has no entry for leaf 2 or leaf 4; each test adds the cache leaves it needs,
  // so a test that adds none presents a processor without cache information.
  FakeCpu c;
  c.vendor(vendor, maxLeaf);
  c.features(cpubits::SSE3, cpubits::EDX_BASE);
  return c;
}

// One leaf-4 entry: type 1 data, 2 instruction, 3 unified.
void leaf4(FakeCpu& c, uint32_t sub, uint32_t type, uint32_t ways, uint32_t partitions,
           uint32_t line, uint32_t sets) {
  // The fields of leaf 4 hold each count less one: ways in EBX from bit 22, partitions from bit
  // 12, line size in the low bits, sets in ECX. For 8 ways, 1 partition, 64-byte lines and 64 sets
  // EBX is (7 << 22) | 63 and ECX is 63, which gives 8 * 1 * 64 * 64 = 32768 bytes. A count of 0
  // would wrap, so pass at least 1. The 1u << 5 puts 1 in the cache level field.
  c.set(4, sub, type | (1u << 5), ((ways - 1) << 22) | ((partitions - 1) << 12) | (line - 1),
        sets - 1, 0);
}

struct Probed {
  VxaStatus status;
  int size;
};

Probed probe_cache() {
  // The odd start value shows whether the call wrote the size: a failing probe has to store 0, and
  // one that left the variable alone would return -12345.
  int size = -12345;
  const VxaStatus s = vxaGetMaxCacheSizeB(&size);
  return {s, size};
}

}  // namespace

TEST(CacheSize, Leaf4TakesTheLargestDataOrUnifiedCache) {
  FakeCpu cpu = cache_cpu(0xD);
  leaf4(cpu, 0, 1, 8, 1, 64, 64);     // 32 KiB data
  leaf4(cpu, 1, 2, 8, 1, 64, 64);     // 32 KiB instruction
  leaf4(cpu, 2, 3, 4, 1, 64, 1024);   // 256 KiB unified
  leaf4(cpu, 3, 3, 16, 1, 64, 8192);  // 8 MiB unified
  // 16 * 64 * 65536 would be 64 MiB, so a walk that went past the empty sub-leaf 4 would show up
  // in the size as well as in the call count.
  leaf4(cpu, 5, 3, 16, 1, 64, 65536); // after the end marker at sub-leaf 4: never read
  ScopedFakeCpu scope(cpu);
  const Probed p = probe_cache();
  EXPECT_EQ(p.status, 0);
  // The largest entry wins, not the first or the sum: 16 ways * 64 bytes * 8192 sets = 8388608.
  EXPECT_EQ(p.size, 8388608);
  // Sub-leaf 4 has to be read once, since its type 0 is what ends the walk. The inner parentheses
  // keep the comma in the braces from splitting the macro argument.
  EXPECT_EQ((cpu.calls[{4, 4}]), 1);
  EXPECT_EQ((cpu.calls[{4, 5}]), 0);
}

TEST(CacheSize, ResultIsCachedAndSecondCallExecutesNoCpuid) {
  FakeCpu cpu = cache_cpu(0xD);
  leaf4(cpu, 0, 3, 16, 1, 64, 2048);  // 2 MiB
  ScopedFakeCpu scope(cpu);
  // This has to come before the first probe: afterwards the call count is no longer zero and could
  // not show that the null check precedes CPUID.
  EXPECT_EQ(vxaGetMaxCacheSizeB(nullptr), vxaStsNullPtrErr);
  EXPECT_EQ(cpu.total_calls(), 0) << "a null pointer probes nothing";
  const Probed first = probe_cache();
  const int callsAfterFirst = cpu.total_calls();
  EXPECT_GT(callsAfterFirst, 0);
  // A changed processor is not looked at again, not even by re-initialisation
  // (which itself reads CPUID, so count only the cache leaves).
  leaf4(cpu, 0, 3, 16, 1, 64, 4096);
  const int leaf4Calls = cpu.calls[{4, 0}];
  // The replaced entry describes 16 * 64 * 4096 = 4 MiB, so a repeated probe would return twice
  // the first size.
  const Probed second = probe_cache();
  EXPECT_EQ(cpu.total_calls(), callsAfterFirst);
  vxaInit();
  const Probed third = probe_cache();
  EXPECT_EQ((cpu.calls[{4, 0}]), leaf4Calls);
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.size, 2 * 1024 * 1024);
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.size, first.size);
  EXPECT_EQ(third.size, first.size);
}

TEST(CacheSize, UnprobeableOrUnknownGivesStatusAndZero) {
  struct Case {
    const char* what;
    uint32_t maxLeaf;
    const char* vendor;
    bool instructionOnly;
    VxaStatus status;
  } cases[] = {
      {"other vendor", 0xD, "AuthenticAMD", false, vxaStsNotSupportedCpu},
      {"another vendor", 0xD, "GenuineIntel", false, vxaStsNotSupportedCpu},
      {"highest leaf 1", 1, "GenuineOrvel", false, vxaStsNotSupportedCpu},
      {"only instruction caches", 0xD, "GenuineOrvel", true, vxaStsUnknownCacheSize},
      {"leaf 4 empty", 0xD, "GenuineOrvel", false, vxaStsUnknownCacheSize},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCpu cpu = cache_cpu(c.maxLeaf, c.vendor);
    // Both entries are type 2, of 32 KiB and 64 KiB. Neither may count, so the walk ends with no
    // size and the status is the unknown-size one, not the unsupported one.
    if (c.instructionOnly) {
      leaf4(cpu, 0, 2, 8, 1, 64, 64);
      leaf4(cpu, 1, 2, 8, 1, 64, 128);
    } else if (std::strcmp(c.vendor, "GenuineOrvel") != 0 || c.maxLeaf < 2) {
      leaf4(cpu, 0, 3, 16, 1, 64, 8192);  // present, but must not be used
    }
    // The probe result outlives a call, so each case needs its own scope inside the loop; the
    // expected status differs between cases and must not be carried over.
    ScopedFakeCpu scope(cpu);
    // The second round reads the remembered result: a failed probe must repeat its status and
    // store 0 again, not report success or leave the size unwritten.
    for (int call = 0; call < 2; ++call) {
      const Probed p = probe_cache();
      EXPECT_EQ(p.status, c.status);
      EXPECT_EQ(p.size, 0);
    }
  }
}

// The geometry is a product of four counts and can exceed both int and 64 bits. With every field
// at its largest it is 1024 * 1024 * 4096 * 2^32 = 2^64, which a plain 64-bit product would wrap
// to 0. The second case is 16 * 64 * 2^21 = 2^31, one more than INT_MAX; the third has one set
// fewer, 1024 * 2097151 = 2147482624, and must come back exact.
TEST(CacheSize, SizeBeyondThirtyTwoBitsSaturates) {
  struct Case {
    const char* what;
    uint32_t ebx, ecx;  // leaf-4 geometry fields, each one less than its count
    int expected;
  } cases[] = {
      {"every field at its largest", 0xFFFFFFFFu, 0xFFFFFFFFu, INT_MAX},
      {"exactly 2 GiB", (15u << 22) | 63, (1u << 21) - 1, INT_MAX},
      {"just below 2 GiB", (15u << 22) | 63, (1u << 21) - 2, 2147482624},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCpu cpu = cache_cpu(0xD);
    // An ordinary 32 KiB cache comes first, so a wrapped or negative size for the second entry
    // would lose the comparison and 32768 would be reported.
    leaf4(cpu, 0, 1, 8, 1, 64, 64);
    // The registers are set directly because leaf4 takes counts, and the count for a field of
    // 0xFFFFFFFF does not fit in 32 bits.
    cpu.set(4, 1, 3 | (3u << 5), c.ebx, c.ecx, 0);
    ScopedFakeCpu scope(cpu);
    const Probed p = probe_cache();
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.size, c.expected);
  }
}

TEST(CacheSize, Leaf4WalkStopsAfterThirtyTwoSubLeaves) {
  // 4 is the lowest highest-leaf value for which leaf 4 is walked; with 2 or 3 the descriptors of
  // leaf 2 are used.
  FakeCpu cpu = cache_cpu(4);
  // Sub-leaf 0xFFFFFFFF serves here as the answer for every sub-leaf, so no end marker turns up
  // and the walk can stop by its own limit alone, after sub-leaves 0 to 31.
  cpu.set(4, 0xFFFFFFFFu, 1 | (1u << 5), (7u << 22) | 63, 63, 0);  // every sub-leaf: 32 KiB
  ScopedFakeCpu scope(cpu);
  const Probed p = probe_cache();
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.size, 32768);
  EXPECT_EQ((cpu.calls[{4, 31}]), 1);
  EXPECT_EQ((cpu.calls[{4, 32}]), 0);
}

// Leaf 2 packs one-byte descriptors into four registers. The low byte of EAX is not a descriptor
// but the number of times to run the leaf, and a value other than 1 gives no size, even with 0x49
// present. A register with bit 31 set is skipped whole: 0x80490001 in EAX hides its 0x49, so the
// 0x3A in EDX decides and the result is 196608, not 4194304. Unknown descriptors are passed over,
// and the largest known one wins.
TEST(CacheSize, Leaf2DescriptorTable) {
  struct Case {
    const char* what;
    uint32_t maxLeaf;
    uint32_t eax, ebx, ecx, edx;
    VxaStatus status;
    int size;
  } cases[] = {
      {"0x2C, 0x30, 0x49: only 0x49 is known", 2, 0x302C0001, 0x00000049, 0, 0, 0, 4194304},
      {"none known", 2, 0x302C0001, 0x0000000B, 0x000000F0, 0, vxaStsUnknownCacheSize, 0},
      {"largest of several wins", 3, 0x43000001, 0, 0x4D3C0000, 0x00000022, 0, 16777216},
      {"descriptor in a middle byte", 2, 0x00000001, 0, 0x00EC0000, 0, 0, 25165824},
      {"bit 31 hides a register", 2, 0x00000001, 0x80000049, 0, 0, vxaStsUnknownCacheSize, 0},
      {"bit 31 on EAX hides its bytes", 2, 0x80490001, 0, 0, 0x0000003A, 0, 196608},
      {"leaf 2 to run twice", 2, 0x00490002, 0, 0, 0, vxaStsUnknownCacheSize, 0},
      {"no descriptors at all", 2, 0x00000001, 0, 0, 0, vxaStsUnknownCacheSize, 0},
      {"smallest entry", 2, 0x00000001, 0, 0x41000000, 0, 0, 131072},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeCpu cpu = cache_cpu(c.maxLeaf);
    cpu.set(2, 0, c.eax, c.ebx, c.ecx, c.edx);
    // This 8 MiB entry equals none of the expected sizes, so using leaf 4 by mistake fails the
    // size check too.
    leaf4(cpu, 0, 3, 16, 1, 64, 8192);  // not consulted below leaf 4
    ScopedFakeCpu scope(cpu);
    const Probed p = probe_cache();
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(p.size, c.size);
    EXPECT_EQ((cpu.calls[{4, 0}]), 0);
  }
}

TEST(CacheSize, ThisMachine) {
  // No fake processor is installed here. A result remembered from an earlier probe would hide the
  // real one, so the cached state is reset first.
  vxa::core::testing::reset_cached();
  const Probed p = probe_cache();
  if (vxa_is_GenuineOrvel()) {
    // The size of the real cache is not known in advance, so only the status is checked on the
    // expected vendor.
    EXPECT_EQ(p.status == 0 || p.status == vxaStsUnknownCacheSize, true);
  } else {
    EXPECT_EQ(p.status, vxaStsNotSupportedCpu);
    EXPECT_EQ(p.size, 0);
  }
}

// ------------------------------------------------------ floating-point control

namespace {

// The raw helpers use their own instructions, so the library's functions are not checked against
// themselves. The volatile keeps the compiler from merging or dropping reads whose dependence on
// the register it cannot see.
uint32_t raw_mxcsr() {
  uint32_t v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}
// ldmxcsr faults on a bit the processor does not implement, so pass implemented bits only; the
// library functions have to filter such bits themselves.
void raw_set_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }
uint32_t raw_cw() {
  uint16_t v;
  __asm__ volatile("fnstcw %0" : "=m"(v));
  return v;
}
void raw_set_cw(uint32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  __asm__ volatile("fldcw %0" : : "m"(w));
}
// The no-wait form stores the status word without first raising a pending unmasked exception, so
// reading flags cannot itself trap.
uint32_t raw_sw() {
  uint16_t v;
  __asm__ volatile("fnstsw %0" : "=m"(v));
  return v;
}
void raw_fnclex() { __asm__ volatile("fnclex"); }

// The MXCSR bits this processor implements (0xFFBF when FXSAVE leaves the
// field zero).
uint32_t supported_mxcsr_bits() {
  // fxsave needs 512 bytes on a 16-byte boundary and faults otherwise. The mask of implemented
  // MXCSR bits is the 32-bit field at byte 28. The fallback 0xFFBF is the low 16 bits without
  // 0x40, the denormals-are-zero bit.
  alignas(16) unsigned char area[512] = {};
  __asm__ volatile("fxsave %0" : "+m"(area));
  uint32_t m;
  std::memcpy(&m, area + 28, 4);
  return m ? m : 0xFFBF;
}

// Rounds 2.5f and -1.5f with the current MXCSR rounding mode.
int sse_round(float x) {
  // cvtss2si follows the rounding field, whereas a C++ cast would truncate in every mode. An
  // inexact conversion also raises flag 0x20, which callers have to allow for.
  int r;
  __asm__ volatile("cvtss2si %1, %0" : "=r"(r) : "x"(x));
  return r;
}

// x87 division 1/0 with the current control word (exceptions masked).
void x87_divide_by_zero() {
  // Both pops are needed to leave the x87 stack as it was found; values left behind would fill its
  // eight registers over repeated calls.
  __asm__ volatile(
      "fldz\n\t"
      "fld1\n\t"
      "fdiv %%st(1), %%st\n\t"  // st0 = 1 / 0
      "fstp %%st(0)\n\t"
      "fstp %%st(0)" ::: "st", "st(1)");
}

// Every check runs between a saved and a restored MXCSR and x87 state.
class FpControl : public ::testing::Test {
 protected:
  // Saving comes first, then a known start: 0x1F80 is all SSE exceptions masked, round to nearest,
  // no flags; 0x037F is the same for x87 with 64-bit precision. Old x87 flags are cleared before
  // the control word is loaded.
  void SetUp() override {
    savedMxcsr_ = raw_mxcsr();
    savedCw_ = raw_cw();
    raw_fnclex();
    raw_set_mxcsr(0x1F80);
    raw_set_cw(0x037F);
  }
  // This runs after a failed assertion too. The flags go first, because a flag still set when the
  // restored word unmasks its exception would trap at a later x87 instruction.
  void TearDown() override {
    raw_fnclex();
    raw_set_cw(savedCw_);
    raw_set_mxcsr(savedMxcsr_);
  }

 private:
  uint32_t savedMxcsr_ = 0, savedCw_ = 0;
};

}  // namespace

TEST_F(FpControl, MxcsrReadAndClear) {
  raw_set_mxcsr(0x7F80 | 0x01);  // toward zero, invalid flag raised
  EXPECT_EQ(ps_get_ssx(), 0x7F81u);
  // Clearing returns the old register and resets all of it, so the rounding bits 0x6000 go as well
  // as the flag 0x01.
  EXPECT_EQ(vxa_clear_ssx(), 0x7F81u);
  EXPECT_EQ(ps_get_ssx(), 0x1F80u);
  EXPECT_EQ(raw_mxcsr(), 0x1F80u);
}

TEST_F(FpControl, SetRoundingControlAndRestoreKeepsFlags) {
  EXPECT_EQ(sse_round(2.5f), 2);
  raw_set_mxcsr(0x1F80);  // drop the inexact flag of that rounding
  const uint32_t saved = vxa_set_rc_ssx(0x6000);
  EXPECT_EQ(saved, 0x1F80u);
  EXPECT_EQ(raw_mxcsr(), 0x7F80u);
  EXPECT_EQ(sse_round(2.7f), 2) << "toward zero";
  const uint32_t again = vxa_set_rc_ssx(0x6000);
  EXPECT_EQ(again & 0x6000, 0x6000u);
  // The rounding of 2.7 raised the inexact flag, so the six flag bits are left out of the
  // comparison.
  EXPECT_EQ(raw_mxcsr() & ~0x3Fu, 0x7F80u);
  // Raise the inexact flag under the changed mode, then restore the way the
  // conversions do: the caller's rounding comes back, the flag stays.
  volatile float third = 1.0f;
  // The volatile forces the division to happen at run time; folded by the compiler it would raise
  // no flag. One third has no exact binary form, so flag 0x20 is set.
  third = third / 3.0f;
  EXPECT_NE(raw_mxcsr() & 0x20, 0u);
  // The saved word is 0x1F80 with no flags, yet 0x20 must survive: only the rounding field of the
  // argument is taken.
  vxa_set_rc_ssx(saved);
  EXPECT_EQ(raw_mxcsr() & 0x6000, 0u);
  EXPECT_NE(raw_mxcsr() & 0x20, 0u);
  EXPECT_EQ(sse_round(2.5f), 2) << "nearest even";
  // Together the two results fit nearest-even alone: rounding up would turn 2.5 into 3, and
  // rounding down or toward zero would turn 3.5 into 3.
  EXPECT_EQ(sse_round(3.5f), 4);
}

TEST_F(FpControl, SetUnderMaskChangesOnlyMaskedBits) {
  raw_set_mxcsr(0x1F80 | 0x04);  // zero-divide flag
  EXPECT_EQ(ps_set_ssx(0x6000, 0x6000), 0x1F84u);
  EXPECT_EQ(raw_mxcsr(), 0x7F84u);
  // The field is replaced, not merged: from 0x6000 the bit 0x4000 has to go, giving 0x3F84, while
  // flag 0x04 outside the mask stays.
  EXPECT_EQ(ps_set_ssx(0x2000, 0x6000), 0x7F84u);
  EXPECT_EQ(raw_mxcsr(), 0x3F84u);
  // This setter writes the whole word, so the zero-divide flag disappears as well.
  vxa_set_cw_ssx(0x5F80);
  EXPECT_EQ(raw_mxcsr(), 0x5F80u);
}

// Reserved MXCSR bits passed by a caller are dropped instead of faulting.
TEST_F(FpControl, ReservedMxcsrBitsAreDropped) {
  const uint32_t ok = supported_mxcsr_bits();
  ASSERT_EQ(ok & 0xFFBF, 0xFFBFu);
  // The value has none of the 0x1F80 mask bits, so SSE exceptions are unmasked until the next
  // write. Keep floating-point work out of the lines between.
  ps_set_ssx(0xFFFF0000u | 0x6000, 0xFFFFFFFFu);
  EXPECT_EQ(raw_mxcsr(), (0xFFFF0000u | 0x6000) & ok);
  vxa_set_cw_ssx(0x1F80);
  vxa_set_cw_ssx(0x80001F80u);
  EXPECT_EQ(raw_mxcsr(), 0x1F80u);
  vxa_set_rc_ssx(0x80006000u);
  EXPECT_EQ(raw_mxcsr(), 0x7F80u);
  // Denormals-are-zero is kept exactly where the processor has it.
  vxa_set_cw_ssx(0x1F80 | 0x40);
  EXPECT_EQ(raw_mxcsr() & 0x40, ok & 0x40);
  EXPECT_EQ(vxa_tst_daz_ssx(), (ok & 0x40) ? 1 : 0);
}

TEST_F(FpControl, DenormalsAreZeroSupportMatchesTheRegister) {
  const int daz = vxa_tst_daz_ssx();
  ASSERT_TRUE(daz == 0 || daz == 1);
  EXPECT_EQ(vxa_tst_daz_ssx(), daz);
  // The guard is needed because loading 0x40 on a processor without the bit would fault.
  if (daz) {
    // With DAZ set, a denormal operand is read as zero.
    raw_set_mxcsr(0x1F80 | 0x40);
    volatile float tiny = std::numeric_limits<float>::denorm_min();
    volatile float sum = tiny + 0.0f;
    EXPECT_EQ(sum, 0.0f);
  }
}

TEST_F(FpControl, X87WordsAreSixteenBits) {
  EXPECT_LT(ps_get_cw_fpu(), 0x10000u);
  EXPECT_LT(ps_get_sw_fpu(), 0x10000u);
  EXPECT_EQ(ps_get_cw_fpu(), raw_cw());
}

TEST_F(FpControl, X87SettersOnTheRawControlWord) {
  EXPECT_EQ(ps_set_cw_fpu(0xFC00, 0x0C00), 0x037Fu);
  EXPECT_EQ(raw_cw(), 0x0F7Fu) << "only the masked rounding bits change";
  // 0x1027F has a bit above the 16-bit control word, and 0x027F is what must arrive.
  vxa_set_cw_fpu(0x1027F);  // upper half ignored
  EXPECT_EQ(raw_cw(), 0x027Fu);
  // Unmasked value, written only when the masked field differs.
  EXPECT_EQ(vxa_set_rcpc_fpu(0x0C00, 0x0F00), 0x027Fu);
  EXPECT_EQ(raw_cw(), 0x0C7Fu);
  EXPECT_EQ(vxa_set_rcpc_fpu(0x0C00, 0x0F00), 0x0C7Fu);
  EXPECT_EQ(raw_cw(), 0x0C7Fu);
}

TEST_F(FpControl, Control87ReadsTheDefaultWord) {
  // A zero mask requests no change. 0x8001F is the abstract form of all six exceptions masked,
  // nearest rounding and 64-bit precision.
  EXPECT_EQ(vxa_control87(0, 0), 0x8001Fu);
  EXPECT_EQ(raw_cw() & 0x1F3F, 0x033Fu);
}

// Each abstract setting and the control-word bits it stands for.
TEST_F(FpControl, Control87Translation) {
  // The two encodings differ in order as well as position: invalid is 0x10 in the abstract word
  // but 0x01 in the control word, inexact 0x01 but 0x20. Precision runs the other way round,
  // 0x20000 being 0x000. A requested 0x30000 also stores 0x000 but is returned as 0x30000, so the
  // result keeps the request and is not simply decoded from the register.
  struct Case {
    const char* what;
    uint32_t value, mask;
    uint32_t cwField, cwExpected;  // raw control-word field and its value after
    uint32_t resultField, resultExpected;
  } cases[] = {
      {"round toward zero", 0x300, 0x300, 0xC00, 0xC00, 0x300, 0x300},
      {"round down", 0x100, 0x300, 0xC00, 0x400, 0x300, 0x100},
      {"round up", 0x200, 0x300, 0xC00, 0x800, 0x300, 0x200},
      {"53-bit precision", 0x10000, 0x30000, 0x300, 0x200, 0x30000, 0x10000},
      {"24-bit precision", 0x20000, 0x30000, 0x300, 0x000, 0x30000, 0x20000},
      {"precision field 0x30000 is 24-bit", 0x30000, 0x30000, 0x300, 0x000, 0x30000, 0x30000},
      {"infinity control", 0x40000, 0x40000, 0x1000, 0x1000, 0x40000, 0x40000},
      {"unmask invalid", 0, 0x10, 0x01, 0x00, 0x10, 0},
      {"unmask denormal", 0, 0x80000, 0x02, 0x00, 0x80000, 0},
      {"unmask zero divide", 0, 0x08, 0x04, 0x00, 0x08, 0},
      {"unmask overflow", 0, 0x04, 0x08, 0x00, 0x04, 0},
      {"unmask underflow", 0, 0x02, 0x10, 0x00, 0x02, 0},
      {"unmask inexact", 0, 0x01, 0x20, 0x00, 0x01, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    raw_fnclex();
    raw_set_cw(0x037F);
    const uint32_t r = vxa_control87(c.value, c.mask);
    const uint32_t cw = raw_cw();
    // The default word goes back before the checks, because the unmask cases would otherwise let
    // x87 work inside the test framework trap.
    raw_set_cw(0x037F);
    EXPECT_EQ(cw & c.cwField, c.cwExpected);
    EXPECT_EQ(r & c.resultField, c.resultExpected);
    // Everything outside the mask reads as the default word.
    EXPECT_EQ(r & ~c.mask, 0x8001Fu & ~c.mask);
  }
}

TEST_F(FpControl, Control87KeepsPrecisionOnRead) {
  raw_set_cw(0x007F);  // 24-bit precision
  const uint32_t r = vxa_control87(0, 0);
  EXPECT_EQ(r & 0x30000, 0x20000u);
  EXPECT_EQ(raw_cw() & 0x300, 0u);
  raw_set_cw(0x027F);  // 53-bit
  EXPECT_EQ(vxa_control87(0, 0) & 0x30000, 0x10000u);
  EXPECT_EQ(raw_cw() & 0x300, 0x200u);
  // Even with a zero mask the call rewrites the reserved precision value: 0x100 in the control
  // word becomes 0x300, matching the 64-bit setting it reports.
  raw_set_cw(0x017F);  // reserved precision value reads as 64-bit
  EXPECT_EQ(vxa_control87(0, 0) & 0x30000, 0u);
  EXPECT_EQ(raw_cw() & 0x300, 0x300u);
}

TEST_F(FpControl, StatusAfterX87DivisionByZero) {
  vxa_clear87();
  EXPECT_EQ(vxa_status87(), 0u);
  x87_divide_by_zero();
  const uint32_t st = vxa_status87();
  // The abstract status has zero divide at 0x08, while the raw status word has it at 0x04, which
  // is what ps_clear_fpu returns below.
  EXPECT_EQ(st, 0x08u);
  EXPECT_EQ(vxa_clear87(), st);
  EXPECT_EQ(vxa_status87(), 0u);
  EXPECT_EQ(raw_sw() & 0x3F, 0u);

  // The earlier clear removed the flag, so a second division is needed to give the raw variant
  // something to report.
  x87_divide_by_zero();
  const uint32_t raw = ps_clear_fpu();
  EXPECT_NE(raw & 0x04, 0u);
  EXPECT_EQ(ps_get_sw_fpu() & 0x3F, 0u);
}

TEST_F(FpControl, NanAndFiniteOnBitPatterns) {
  // Copying the bytes keeps the exact pattern, so a signalling NaN arrives unchanged.
  auto from_bits = [](uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
  };
  struct Case {
    const char* what;
    uint64_t bits;
    int isnan, finite;
  } cases[] = {
      {"quiet NaN", 0x7FF8000000000000ull, 1, 0},
      {"negative quiet NaN", 0xFFF8000000000000ull, 1, 0},
      {"signalling NaN", 0x7FF0000000000001ull, 1, 0},
      {"negative signalling NaN", 0xFFF4000000000000ull, 1, 0},
      {"+infinity", 0x7FF0000000000000ull, 0, 0},
      {"-infinity", 0xFFF0000000000000ull, 0, 0},
      {"largest double", 0x7FEFFFFFFFFFFFFFull, 0, 1},
      {"+0", 0, 0, 1},
      {"-0", 0x8000000000000000ull, 0, 1},
      {"smallest subnormal", 1, 0, 1},
      {"1.0", 0x3FF0000000000000ull, 0, 1},
  };
  // Both flag sets start empty, so the checks after the loop catch a classification done by
  // arithmetic or comparison: a signalling NaN would raise invalid there.
  raw_set_mxcsr(0x1F80);
  raw_fnclex();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vxa_isnan(from_bits(c.bits)), c.isnan);
    EXPECT_EQ(vxa_finite(from_bits(c.bits)), c.finite);
  }
  EXPECT_EQ(raw_mxcsr() & 0x3F, 0u) << "no exception flag raised";
  EXPECT_EQ(raw_sw() & 0x3F, 0u);
}
