// Core services: status messages of any code, the cache-size probe, the
// version record of the level that runs, the MXCSR and x87 control
// functions with any value and mask, and the bit tests on doubles.
#include <xmmintrin.h>

#include <cmath>
#include <string>

#include "fuzz_support.h"

using namespace vxafuzz;

namespace {

uint32_t mxcsr_bits() {
  alignas(16) unsigned char area[512];
  std::memset(area, 0, sizeof area);
  __asm__ volatile("fxsave %0" : "+m"(area));
  uint32_t m;
  std::memcpy(&m, area + 28, 4);
  return m ? m : 0xFFBF;
}

uint16_t x87_cw() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
void x87_load(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }

void status_case(FuzzedDataProvider& fdp) {
  const VxaStatus code = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-10010, 60)
                                           : fdp.ConsumeIntegral<int32_t>();
  const char* s = vxaGetStatusString(code);
  VXA_FUZZ_CHECK(s != nullptr);
  VXA_FUZZ_CHECK(std::strlen(s) > 0 && std::strlen(s) < 256);
  VXA_FUZZ_CHECK(vxaGetStatusString(code) == s);  // constant messages
  const char* unknown = vxaGetStatusString(vxaStsUnknownStatusCodeErr);
  if (code < -9999 || code > 47) VXA_FUZZ_CHECK(s == unknown || std::strcmp(s, unknown) == 0);
  struct Known {
    VxaStatus code;
    const char* text;
  };
  static const Known known[] = {
      {0, "vxaStsNoErr: No error, it's OK"},
      {6, "vxaStsDivByZero: Zero value(s) of the divisor in the function Div"},
      {-5, "vxaStsBadArgErr: Function arg/param is bad"},
      {-6, "vxaStsSizeErr: Wrong value of data size"},
      {-8, "vxaStsNullPtrErr: Null pointer error"},
      {-14, "vxaStsStepErr: Step value is not valid"},
      {36, "vxaStsNotSupportedCpu: The cpu is not supported"},
      {37, "vxaStsUnknownCacheSize: The cpu is supported, but the size of the cache is unknown"}};
  for (const Known& k : known)
    if (k.code == code) VXA_FUZZ_CHECK(std::strcmp(s, k.text) == 0);
  // Listed codes carry their own name: any message but the unknown one that
  // starts with a status name is that code's.
  if (s != unknown && std::strncmp(s, "vxaSts", 6) == 0) VXA_FUZZ_CHECK(std::strchr(s, ':') != nullptr);
}

void cache_case(FuzzedDataProvider& fdp) {
  VXA_FUZZ_CHECK(vxaGetMaxCacheSizeB(nullptr) == vxaStsNullPtrErr);
  int a = fdp.ConsumeIntegral<int>(), b = fdp.ConsumeIntegral<int>();
  const VxaStatus s1 = vxaGetMaxCacheSizeB(&a), s2 = vxaGetMaxCacheSizeB(&b);
  VXA_FUZZ_CHECK(s1 == s2 && a == b);
  VXA_FUZZ_CHECK(s1 == vxaStsNoErr || s1 == vxaStsNotSupportedCpu || s1 == vxaStsUnknownCacheSize);
  VXA_FUZZ_CHECK(s1 == vxaStsNoErr ? a > 0 : a == 0);
}

void version_case(FuzzedDataProvider& fdp) {
  const int id = force_level(fdp);
  const VxaLibraryVersion* v = vxaiGetLibVersion();
  VXA_FUZZ_CHECK(v != nullptr && v->libraryName && v->versionText && v->buildDateText);
  VXA_FUZZ_CHECK(v->levelCode[0] == 'q' && v->levelCode[1] == char('a' + id));
}

// MXCSR: every setter keeps to the implemented bits and gives back the value
// it found; nothing the fuzzer runs between a set and the restore uses SSE
// arithmetic, so unmasked exceptions cannot fire.
void mxcsr_case(FuzzedDataProvider& fdp) {
  const uint32_t bits = mxcsr_bits();
  const uint32_t value = fdp.ConsumeIntegral<uint32_t>(), mask = fdp.ConsumeIntegral<uint32_t>();
  const int which = fdp.ConsumeIntegralInRange<int>(0, 4);
  const uint32_t saved = _mm_getcsr();
  uint32_t prev = 0, want = 0, got = 0;
  switch (which) {
    case 0:
      prev = ps_set_ssx(value, mask);
      want = ((saved & ~mask) | (value & mask)) & bits;
      break;
    case 1: {
      const uint32_t rc = fdp.ConsumeBool() ? (value & 0x6000u) : value;
      prev = vxa_set_rc_ssx(rc);
      want = (saved & 0x6000u) != rc ? ((saved & ~0x6000u) | rc) & bits : saved;
      break;
    }
    case 2:
      vxa_set_cw_ssx(value);
      prev = saved;
      want = value & bits;
      break;
    case 3:
      prev = vxa_clear_ssx();
      want = 0x1F80u;
      break;
    default:
      prev = ps_get_ssx();
      want = saved;
      break;
  }
  got = ps_get_ssx();
  _mm_setcsr(saved);
  VXA_FUZZ_CHECK(prev == saved);
  VXA_FUZZ_CHECK(got == want);
  const int daz = vxa_tst_daz_ssx();
  VXA_FUZZ_CHECK(daz == ((bits & 0x40u) ? 1 : 0));
}

// x87: the setters give back the control word they found; the abstract word
// of vxa_control87 reads back as written where its fields are meaningful.
void x87_case(FuzzedDataProvider& fdp) {
  const uint16_t saved = x87_cw();
  ps_clear_fpu();
  const uint32_t value = fdp.ConsumeIntegral<uint32_t>(), mask = fdp.ConsumeIntegral<uint32_t>();
  switch (fdp.ConsumeIntegralInRange<int>(0, 4)) {
    case 0: {
      const uint32_t prev = ps_set_cw_fpu(value, mask);
      const uint16_t now = x87_cw();
      x87_load(saved);
      VXA_FUZZ_CHECK(prev == saved);
      VXA_FUZZ_CHECK(((now ^ ((saved & ~mask) | (value & mask))) & 0x0F3Fu) == 0);
      break;
    }
    case 1: {
      vxa_set_cw_fpu(value);
      const uint16_t now = x87_cw();
      x87_load(saved);
      VXA_FUZZ_CHECK(((now ^ value) & 0x0F3Fu) == 0);
      break;
    }
    case 2: {
      const uint32_t prev = vxa_set_rcpc_fpu(value & 0x0F00u, mask & 0x0F00u);
      x87_load(saved);
      VXA_FUZZ_CHECK(prev == saved);
      break;
    }
    case 3: {
      const uint32_t m = mask & 0x7031Fu;
      const uint32_t r = vxa_control87(value, m);
      const uint32_t back = vxa_control87(0, 0);
      x87_load(saved);
      // Precision 0x30000 selects 24 bits like 0x20000 and reads back so.
      const uint32_t rn = (r & 0x30000u) == 0x30000u ? (r & ~0x10000u) : r;
      VXA_FUZZ_CHECK(rn == back);
      // The meaningful fields as written (precision 0x30000 reads as 0x20000).
      const uint32_t exact = m & 0x4031Fu;
      VXA_FUZZ_CHECK(((r ^ value) & exact) == 0);
      break;
    }
    default: {
      const uint32_t sw = ps_get_sw_fpu();
      VXA_FUZZ_CHECK((vxa_status87() & ~0x8001Fu) == 0);
      VXA_FUZZ_CHECK((ps_clear_fpu() & 0x3Fu) == (sw & 0x3Fu));
      VXA_FUZZ_CHECK((vxa_clear87() & 0x8001Fu) == 0);
      break;
    }
  }
  ps_clear_fpu();
}

void double_case(FuzzedDataProvider& fdp) {
  const uint64_t bits = fdp.ConsumeIntegral<uint64_t>();
  double x;
  std::memcpy(&x, &bits, 8);
  const bool expAll = ((bits >> 52) & 0x7FF) == 0x7FF, mant = (bits & ((uint64_t(1) << 52) - 1)) != 0;
  VXA_FUZZ_CHECK(vxa_isnan(x) == (expAll && mant ? 1 : 0));
  VXA_FUZZ_CHECK(vxa_finite(x) == (expAll ? 0 : 1));
}

// Forced initialisation by any code (statuses by the code table), the
// enable and query calls, and the processor queries, which answer 0 or 1 and
// the same each time.
void init_case(FuzzedDataProvider& fdp) {
  const VxaCpuCode code = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-3, 100) : fdp.ConsumeIntegral<int32_t>();
  const VxaStatus st = vxaStaticInitCpu(code);
  if (code == -1) VXA_FUZZ_CHECK(st == vxaStsNoErr || st == vxaStsNonOrvelCpu || st == vxaStsNotSupportedCpu);
  else if ((code >= 1 && code <= 11) || code == 64 || code == 65 || code == 96) VXA_FUZZ_CHECK(st == vxaStsNotSupportedCpu);
  else if (code < 0 || code > 96 || (code >= 12 && code <= 31) || (code >= 39 && code <= 63) || (code >= 72 && code <= 95))
    VXA_FUZZ_CHECK(st == vxaStsCpuMismatch);
  else VXA_FUZZ_CHECK(st == vxaStsNoErr);
  VXA_FUZZ_CHECK(vxaEnableCpu(code) == vxaStsNoErr);
  const int en = vxaIsCpuEnabled(code);
  VXA_FUZZ_CHECK(en == 0 || en == 1);
  int (*const queries[])(void) = {vxa_has_cpuid,         vxa_has_rdtsc,          vxa_is_mmx_extension,
                                  vxa_is_ssx_extension,  vxa_is_zeq_extension,   vxa_is_htt_extension,
                                  vxa_is_zib_extension,  vxa_is_dravo_extension, vxa_is_zul_extension,
                                  vxa_is_sse41_extension, vxa_is_sse42_extension, vxa_is_movbe,
                                  vxa_is_avx_extension,  vxa_is_GenuineOrvel};
  for (auto q : queries) {
    const int v = q();
    VXA_FUZZ_CHECK((v == 0 || v == 1) && q() == v);
  }
  VXA_FUZZ_CHECK(vxa_has_cpuid() == 1);
  VxaCpuIdent id;
  std::memset(&id, 0xA5, sizeof id);
  vxa_get_quorix_ident(&id);
  vxaInit();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  while (fdp.remaining_bytes() > 0) {
    switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
      case 6: init_case(fdp); break;
      case 0: status_case(fdp); break;
      case 1: cache_case(fdp); break;
      case 2: version_case(fdp); break;
      case 3: mxcsr_case(fdp); break;
      case 4: x87_case(fdp); break;
      default: double_case(fdp); break;
    }
  }
  return 0;
}
