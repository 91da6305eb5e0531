// Floating-point control of the calling thread: MXCSR, the x87 control and
// status words, and bit-pattern tests on doubles. The conversions run their
// kernels under a chosen rounding mode through vxa_set_rc_ssx/vxa_set_cw_ssx.
#include <atomic>
#include <cstring>

#include "vxakit/core.h"

namespace vxa::core {
namespace {

inline uint32_t get_mxcsr() {
  uint32_t v;
  __asm__ volatile("stmxcsr %0" : "=m"(v));
  return v;
}

inline void put_mxcsr(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v)); }

// The MXCSR_MASK field of an FXSAVE image: the MXCSR bits this processor
// implements, or 0 on processors that predate the field.
uint32_t fxsave_mxcsr_mask() {
  alignas(16) unsigned char area[512];
  std::memset(area, 0, sizeof area);
  __asm__ volatile("fxsave %0" : "+m"(area));
  uint32_t mask;
  std::memcpy(&mask, area + 28, 4);
  return mask;
}

// Bits a value loaded into MXCSR may carry. Loading a reserved bit faults,
// so every setter limits the value to these. Read once: the conversions set
// the rounding mode on every call.
std::atomic<uint32_t> g_mxcsrMask{0};

inline uint32_t mxcsr_mask() {
  uint32_t m = g_mxcsrMask.load(std::memory_order_relaxed);
  if (m == 0) {
    m = fxsave_mxcsr_mask();
    if (m == 0) m = 0xFFBF;  // the architectural default: everything but DAZ
    g_mxcsrMask.store(m, std::memory_order_relaxed);
  }
  return m;
}

inline void put_mxcsr_checked(uint32_t v) { put_mxcsr(v & mxcsr_mask()); }

inline uint32_t fnstcw() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline uint32_t fstcw() {
  uint16_t cw;
  __asm__ volatile("fstcw %0" : "=m"(cw));
  return cw;
}

inline void fldcw(uint32_t v) {
  const uint16_t cw = static_cast<uint16_t>(v);
  __asm__ volatile("fldcw %0" : : "m"(cw));
}

inline uint32_t fnstsw() {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

inline uint32_t fstsw() {
  uint16_t sw;
  __asm__ volatile("fstsw %0" : "=m"(sw));
  return sw;
}

inline void fnclex() { __asm__ volatile("fnclex"); }

// The six exception bits (masks in the control word, flags in the status
// word, both at bits 0-5) and their register-independent positions.
struct ExceptionBit {
  uint32_t reg;
  uint32_t abstract;
};
constexpr ExceptionBit kExceptions[] = {
    {0x01, 0x10},     // invalid operation
    {0x02, 0x80000},  // denormal operand
    {0x04, 0x08},     // division by zero
    {0x08, 0x04},     // overflow
    {0x10, 0x02},     // underflow
    {0x20, 0x01},     // inexact result
};

uint32_t exceptions_to_abstract(uint32_t word) {
  uint32_t a = 0;
  for (const ExceptionBit& e : kExceptions)
    if (word & e.reg) a |= e.abstract;
  return a;
}

uint32_t control_to_abstract(uint32_t cw) {
  uint32_t a = exceptions_to_abstract(cw);
  a |= (cw >> 2) & 0x300;  // rounding
  switch (cw & 0x300) {    // precision; 0x100 is reserved and reads as 64-bit
    case 0x200: a |= 0x10000; break;
    case 0x000: a |= 0x20000; break;
    default: break;
  }
  if (cw & 0x1000) a |= 0x40000;
  return a;
}

uint32_t abstract_to_control(uint32_t a) {
  uint32_t cw = 0;
  for (const ExceptionBit& e : kExceptions)
    if (a & e.abstract) cw |= e.reg;
  cw |= (a & 0x300) << 2;
  switch (a & 0x30000) {
    case 0x00000: cw |= 0x300; break;
    case 0x10000: cw |= 0x200; break;
    default: break;  // 24-bit
  }
  if (a & 0x40000) cw |= 0x1000;
  return cw;
}

inline uint64_t bits_of(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

constexpr uint64_t kExponent = 0x7FF0000000000000ull;
constexpr uint64_t kMantissa = 0x000FFFFFFFFFFFFFull;

}  // namespace
}  // namespace vxa::core

using namespace vxa::core;

extern "C" {

Vxa32u ps_get_ssx(void) { return get_mxcsr(); }

Vxa32u ps_set_ssx(Vxa32u value, Vxa32u mask) {
  const uint32_t old = get_mxcsr();
  put_mxcsr_checked((old & ~mask) | (value & mask));
  return old;
}

Vxa32u vxa_clear_ssx(void) {
  const uint32_t old = get_mxcsr();
  put_mxcsr(0x1F80);
  return old;
}

// The whole of rc is ORed in: restoring with a saved MXCSR keeps the
// exception flags raised since it was saved.
Vxa32u vxa_set_rc_ssx(Vxa32u rc) {
  const uint32_t old = get_mxcsr();
  if ((old & 0x6000) != rc) put_mxcsr_checked((old & ~0x6000u) | rc);
  return old;
}

void vxa_set_cw_ssx(Vxa32u value) { put_mxcsr_checked(value); }

int vxa_tst_daz_ssx(void) {
  const uint32_t m = fxsave_mxcsr_mask();
  return (m != 0 && (m & 0x40)) ? 1 : 0;
}

Vxa32u ps_get_cw_fpu(void) { return fnstcw(); }

Vxa32u ps_set_cw_fpu(Vxa32u value, Vxa32u mask) {
  const uint32_t old = fnstcw();
  fldcw((old & ~mask) | (value & mask));
  return old;
}

void vxa_set_cw_fpu(Vxa32u value) { fldcw(value & 0xFFFF); }

Vxa32u vxa_set_rcpc_fpu(Vxa32u value, Vxa32u mask) {
  const uint32_t old = fnstcw();
  if ((old & mask) != value) fldcw((old & ~mask) | value);
  return old;
}

Vxa32u ps_get_sw_fpu(void) { return fnstsw(); }

Vxa32u ps_clear_fpu(void) {
  const uint32_t sw = fnstsw();
  fnclex();
  return sw;
}

Vxa32u vxa_control87(Vxa32u value, Vxa32u mask) {
  const uint32_t merged = (value & mask) | (control_to_abstract(fstcw()) & ~mask);
  fldcw(abstract_to_control(merged));
  return merged;
}

Vxa32u vxa_status87(void) { return exceptions_to_abstract(fstsw()); }

Vxa32u vxa_clear87(void) {
  const uint32_t sw = fnstsw();
  fnclex();
  return exceptions_to_abstract(sw);
}

int vxa_isnan(double x) {
  const uint64_t b = bits_of(x);
  return (b & kExponent) == kExponent && (b & kMantissa) != 0 ? 1 : 0;
}

int vxa_finite(double x) { return (bits_of(x) & kExponent) != kExponent ? 1 : 0; }

}  // extern "C"
