// A processor presented to the library through its CPUID/XGETBV seam (static
// test build only). Leaves not set answer all zeros.
#pragma once

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "core/cpu.h"
#include "vxakit/core.h"

namespace vxatest {

struct FakeCpu {
  std::map<std::pair<uint32_t, uint32_t>, std::array<uint32_t, 4>> leaves;
  uint64_t xcr0 = 0;
  std::map<std::pair<uint32_t, uint32_t>, int> calls;

  void set(uint32_t leaf, uint32_t sub, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    leaves[{leaf, sub}] = {a, b, c, d};
  }
  void vendor(const char* v12, uint32_t maxLeaf) {
    uint32_t b, c, d;
    std::memcpy(&b, v12, 4);
    std::memcpy(&d, v12 + 4, 4);
    std::memcpy(&c, v12 + 8, 4);
    set(0, 0, maxLeaf, b, c, d);
  }
  // Leaf 1 with the given ECX/EDX feature words and family field.
  void features(uint32_t ecx, uint32_t edx, uint32_t family = 6) {
    set(1, 0, family << 8, 0, ecx, edx);
  }
  int total_calls() const {
    int n = 0;
    for (auto& [k, v] : calls) n += v;
    return n;
  }

  static FakeCpu*& current() {
    static FakeCpu* c = nullptr;
    return c;
  }
  static void cpuid(uint32_t leaf, uint32_t sub, uint32_t regs[4]) {
    FakeCpu* c = current();
    c->calls[{leaf, sub}]++;
    auto it = c->leaves.find({leaf, sub});
    if (it == c->leaves.end()) it = c->leaves.find({leaf, 0xFFFFFFFFu});  // any sub-leaf
    if (it == c->leaves.end()) {
      regs[0] = regs[1] = regs[2] = regs[3] = 0;
    } else {
      for (int i = 0; i < 4; ++i) regs[i] = it->second[i];
    }
  }
  static uint64_t xgetbv(uint32_t) { return current()->xcr0; }
};

// Presents `cpu` while in scope; forgets cached processor facts on entry and
// exit, and re-initialises the library on exit.
class ScopedFakeCpu {
 public:
  explicit ScopedFakeCpu(FakeCpu& cpu) {
    FakeCpu::current() = &cpu;
    vxa::core::testing::reset_cached();
    vxa::core::testing::set_processor(&FakeCpu::cpuid, &FakeCpu::xgetbv);
  }
  ~ScopedFakeCpu() {
    vxa::core::testing::set_processor(nullptr, nullptr);
    vxa::core::testing::reset_cached();
    FakeCpu::current() = nullptr;
    vxaInit();
  }
  ScopedFakeCpu(const ScopedFakeCpu&) = delete;
  ScopedFakeCpu& operator=(const ScopedFakeCpu&) = delete;
};

// Feature words of leaf 1.
namespace cpubits {
constexpr uint32_t EDX_BASE = (1u << 23) | (1u << 25) | (1u << 26) | (1u << 4);  // MMX SSE SSE2 TSC
constexpr uint32_t SSE3 = 1u << 0, SSSE3 = 1u << 9, MOVBE = 1u << 22, SSE41 = 1u << 19,
                   SSE42 = 1u << 20, AVX = 1u << 28, OSXSAVE = 1u << 27, AES = 1u << 25,
                   PCLMUL = 1u << 1;
}  // namespace cpubits

}  // namespace vxatest
