// Processor feature detection: the 13-bit feature mask, the enabled-feature
// mask and the CPUID query functions exported to the host.
#include <atomic>
#include <cpuid.h>
#include <cstring>

#include "core/cpu.h"
#include "vxakit/core.h"

namespace vxa::core {
namespace {

void real_cpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]) {
  __cpuid_count(leaf, subLeaf, regs[0], regs[1], regs[2], regs[3]);
}

// XGETBV faults unless the system has enabled XSAVE, so CPUID leaf 1 ECX bit 27 must be tested
// first, as vxa_is_avx_extension does.
uint64_t real_xgetbv(uint32_t index) {
  uint32_t lo, hi;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(index));
  return (uint64_t(hi) << 32) | lo;
}

std::atomic<CpuidFn> g_cpuid{real_cpuid};
std::atomic<XgetbvFn> g_xgetbv{real_xgetbv};

// Feature-mask cache: the mask is stored before the flag, so a reader that
// sees the flag also sees the mask.
std::atomic<VxaCpuFeatureMask> g_mask{0};
// A separate flag is needed because 0 is also a possible mask and cannot mean "not computed".
std::atomic<uint32_t> g_maskComputed{0};

}  // namespace

// The enabled-feature mask; MMX, SSE and SSE2 until initialisation runs.
std::atomic<VxaCpuFeatureMask> g_enabledMask{7};

void cpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]) {
  g_cpuid.load(std::memory_order_relaxed)(leaf, subLeaf, regs);
}

uint64_t xgetbv(uint32_t index) { return g_xgetbv.load(std::memory_order_relaxed)(index); }

void ownGetReg(uint32_t regs[4], int32_t leaf, int32_t subLeaf) {
  cpuid(static_cast<uint32_t>(leaf), static_cast<uint32_t>(subLeaf), regs);
}

namespace {

inline uint32_t bit(uint32_t word, int n) { return (word >> n) & 1u; }

// Runs CPUID anew on each call, so the one-bit queries below depend on neither the cached mask nor
// the enabled mask.
uint32_t leaf1(int reg) {
  uint32_t r[4];
  ownGetReg(r, 1, 0);
  return r[reg];
}

enum { EAX = 0, EBX = 1, ECX = 2, EDX = 3 };

// Packs scattered CPUID bits into the library's own order. A processor with only EDX bits 23, 25
// and 26 set yields 1 + 2 + 4 = 7, the value g_enabledMask starts with.
VxaCpuFeatureMask compute_mask() {
  uint32_t r[4];
  ownGetReg(r, 1, 0);
  const uint32_t ecx = r[ECX], edx = r[EDX];
  VxaCpuFeatureMask m = 0;
  m |= VxaCpuFeatureMask(bit(edx, 23)) << 0;
  m |= VxaCpuFeatureMask(bit(edx, 25)) << 1;
  m |= VxaCpuFeatureMask(bit(edx, 26)) << 2;
  m |= VxaCpuFeatureMask(bit(ecx, 0)) << 3;
  m |= VxaCpuFeatureMask(bit(ecx, 9)) << 4;
  m |= VxaCpuFeatureMask(bit(ecx, 22)) << 5;
  m |= VxaCpuFeatureMask(bit(ecx, 19)) << 6;
  m |= VxaCpuFeatureMask(bit(ecx, 20)) << 7;
  m |= VxaCpuFeatureMask(bit(ecx, 28)) << 8;
  m |= VxaCpuFeatureMask(bit(ecx, 25)) << 10;
  m |= VxaCpuFeatureMask(bit(ecx, 1)) << 11;
  // Mask bit 8 says the processor has AVX; bit 9 adds that the system saves the AVX registers, so
  // code using them needs both.
  if (bit(ecx, 27) && bit(ecx, 28)) m |= VxaCpuFeatureMask(vxa_is_avx_extension()) << 9;
  // Leaf 0x20000001 is queried for family 0xB alone; elsewhere an unsupported leaf can return
  // unrelated data, so bit 12 stays 0.
  if (((r[EAX] >> 8) & 0xF) == 0xB) {
    uint32_t x[4];
    ownGetReg(x, 0x20000001, 0);
    m |= VxaCpuFeatureMask(bit(x[EDX], 1)) << 12;
  }
  return m;
}

}  // namespace

int ownGetMaskFeatures(VxaCpuFeatureMask* pMask) {
  if (g_maskComputed.load(std::memory_order_acquire)) {
    *pMask = g_mask.load(std::memory_order_relaxed);
    return 1;
  }
  if (!vxa_has_cpuid()) return 0;
  // Concurrent first callers may each get here; they compute and store the same mask, so no lock
  // is needed.
  const VxaCpuFeatureMask m = compute_mask();
  g_mask.store(m, std::memory_order_relaxed);
  g_maskComputed.store(1, std::memory_order_release);
  *pMask = m;
  return 1;
}

// Stores the mask as given, without comparing it with the detected one; g_mask is untouched.
int ownSetFeatureMask(VxaCpuFeatureMask mask) {
  g_enabledMask.store(mask, std::memory_order_relaxed);
  return 1;
}

// Every requested bit must be enabled: with mask 7, a request for 6 gives 1, but 9 gives 0 because
// bit 3 is missing.
int ownGetFeature(VxaCpuFeatureMask bits) {
  return (g_enabledMask.load(std::memory_order_relaxed) & bits) == bits ? 1 : 0;
}

namespace testing {
// Facts already cached survive the switch, so reset_cached must follow before the new processor
// shows in them.
void set_processor(CpuidFn cpuidFn, XgetbvFn xgetbvFn) {
  g_cpuid.store(cpuidFn ? cpuidFn : real_cpuid);
  g_xgetbv.store(xgetbvFn ? xgetbvFn : real_xgetbv);
}
// Leaves g_enabledMask and the installed query functions as they are.
void reset_cached() {
  g_maskComputed.store(0);
  g_mask.store(0);
  forget_cache_size();
}
}  // namespace testing

}  // namespace vxa::core

using namespace vxa::core;

extern "C" {

VxaStatus vxaGetCpuFeatures(VxaCpuFeatureMask* pFeaturesMask, uint32_t cpuidInfoRegs[4]) {
  VxaCpuFeatureMask mask;
  if (!ownGetMaskFeatures(&mask)) return vxaStsNotSupportedCpu;
  if (!pFeaturesMask) return vxaStsNullPtrErr;
  // The incoming mask selects the query below, so it is saved before the result overwrites it.
  const VxaCpuFeatureMask kept = *pFeaturesMask;
  *pFeaturesMask = mask;
  if (!cpuidInfoRegs) return vxaStsNoErr;
  uint64_t rawprobe;
  std::memcpy(&rawprobe, "rawprobe", 8);
  if (kept == rawprobe) {
    uint32_t r[4];
    // In this mode the array is also input: element 0 is the leaf and element 2 the subleaf, and
    // all four are then overwritten.
    ownGetReg(r, static_cast<int32_t>(cpuidInfoRegs[0]), static_cast<int32_t>(cpuidInfoRegs[2]));
    std::memcpy(cpuidInfoRegs, r, sizeof r);
  } else {
    ownGetReg(cpuidInfoRegs, 1, 0);
  }
  return vxaStsNoErr;
}

VxaStatus vxaSetCpuFeaturesMask(VxaCpuFeatureMask mask) {
  ownSetFeatureMask(mask);
  return vxaStsNoErr;
}

VxaCpuFeatureMask vxaGetEnabledCpuFeatures(void) {
  return g_enabledMask.load(std::memory_order_relaxed);
}

int vxa_has_cpuid(void) { return 1; }

int vxa_max_cpuid_input(void) {
  uint32_t r[4];
  ownGetReg(r, 0, 0);
  return static_cast<int>(r[EAX]);
}

int vxa_has_rdtsc(void) { return bit(leaf1(EDX), 4); }
int vxa_is_mmx_extension(void) { return bit(leaf1(EDX), 23); }
int vxa_is_ssx_extension(void) { return bit(leaf1(EDX), 25); }
int vxa_is_zeq_extension(void) { return bit(leaf1(EDX), 26); }

int vxa_is_htt_extension(void) {
  uint32_t r[4];
  ownGetReg(r, 1, 0);
  // The count in EBX bits 16-23 is valid only when EDX bit 28 is set. EBX 0x00100800 gives 16,
  // hence 1; a count of 1 gives 0.
  const uint32_t count = bit(r[EDX], 28) ? (r[EBX] >> 16) & 0xFF : 0;
  return count > 1 ? 1 : 0;
}

int vxa_is_zib_extension(void) { return bit(leaf1(ECX), 0); }

int vxa_is_dravo_extension(void) {
  uint32_t r[4];
  ownGetReg(r, static_cast<int32_t>(0x80000000u), 0);
  // The highest extended leaf is checked first, since a processor without 0x80000001 may answer
  // with unrelated data.
  if (r[EAX] < 0x80000001u) return 0;
  ownGetReg(r, static_cast<int32_t>(0x80000001u), 0);
  return bit(r[EDX], 29);
}

int vxa_is_zul_extension(void) { return bit(leaf1(ECX), 9); }
int vxa_is_sse41_extension(void) { return bit(leaf1(ECX), 19); }
int vxa_is_sse42_extension(void) { return bit(leaf1(ECX), 20); }
int vxa_is_movbe(void) { return bit(leaf1(ECX), 22); }

int vxa_is_avx_extension(void) {
  const uint32_t ecx = leaf1(ECX);
  if (!(bit(ecx, 27) && bit(ecx, 28))) return 0;
  // Bits 1 and 2 of XCR0 are the XMM and YMM state, and both must be on: 7 passes, 3 does not.
  return (xgetbv(0) & 6) == 6 ? 1 : 0;
}

int vxa_get_cores_on_die(void) {
  if (vxa_max_cpuid_input() < 4) return 1;
  uint32_t r[4];
  ownGetReg(r, 4, 0);
  // The field holds the count minus one, so 3 means 4; processors without leaf 4 report 1.
  return static_cast<int>((r[EAX] >> 26) & 0x3F) + 1;
}

uint64_t vxa_get_quorix_counter(void) {
  uint32_t lo, hi;
  // RDTSC does not serialise, so neighbouring instructions may execute on either side of the
  // reading.
  __asm__ volatile("rdtsc" : "=a"(lo), "=d"(hi));
  return (uint64_t(hi) << 32) | lo;
}

int vxa_is_GenuineOrvel(void) {
  uint32_t r[4];
  ownGetReg(r, 0, 0);
  char vendor[12];
  // The vendor text lies in EBX, EDX, ECX order and has no terminator, hence the 12-byte compare.
  std::memcpy(vendor + 0, &r[EBX], 4);
  std::memcpy(vendor + 4, &r[EDX], 4);
  std::memcpy(vendor + 8, &r[ECX], 4);
  return std::memcmp(vendor, "GenuineOrvel", 12) == 0 ? 1 : 0;
}

void vxa_get_quorix_ident(VxaCpuIdent* p) {
  uint32_t r1[4], r2[4];
  ownGetReg(r1, 1, 0);
  const uint32_t eax = r1[EAX], ecx = r1[ECX], edx = r1[EDX];
  // Family and model stay raw, with the extended parts in their own fields: EAX 0x000906EA gives
  // family 6, model 14, stepping 10 and extended model 9.
  p->family = (eax >> 8) & 0xF;
  p->stepping = eax & 0xF;
  p->model = (eax >> 4) & 0xF;
  p->processorType = (eax >> 12) & 0x3;
  p->featureWord = edx;
  ownGetReg(r2, 2, 0);
  p->cacheDescriptorsA = r2[EAX];
  p->cacheDescriptorsD = r2[EDX];
  p->mmx = bit(edx, 23);
  p->sse = bit(edx, 25);
  p->sse2 = bit(edx, 26);
  p->hyperThreading = static_cast<uint32_t>(vxa_is_htt_extension());
  p->sse3 = bit(ecx, 0);
  p->longMode = static_cast<uint32_t>(vxa_is_dravo_extension());
  p->ssse3 = bit(ecx, 9);
  p->coresOnDie = static_cast<uint32_t>(vxa_get_cores_on_die());
  p->sse41 = bit(ecx, 19);
  p->sse42 = bit(ecx, 20);
  p->extendedFamily = (eax >> 20) & 0xFF;
  p->extendedModel = (eax >> 16) & 0xF;
  p->movbe = bit(ecx, 22);
  // This is the processor's bit alone; unlike vxa_is_avx_extension it does not show that the
  // system saves the YMM state.
  p->avx = bit(ecx, 28);
  p->osxsave = bit(ecx, 27);
}

}  // extern "C"
