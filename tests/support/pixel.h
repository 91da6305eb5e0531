// Support of the pixel family tests: guarded byte runs and a processor that
// makes every level's streaming branch reachable.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/fake_cpu.h"
#include "support/guarded.h"

namespace vxatest {

// A run of bytes placed `offset` bytes past a 64-byte boundary, with guard
// bytes before and after it.
class GuardedBytes {
 public:
  GuardedBytes(size_t n, size_t offset, size_t guard = 64)
      : n_(n), start_(guard + offset), raw_(n + 2 * guard + offset + 64, kGuardByte) {
    const size_t mis = reinterpret_cast<uintptr_t>(raw_.data()) % 64;
    shift_ = mis ? 64 - mis : 0;
  }
  uint8_t* p() { return raw_.data() + shift_ + start_; }
  size_t size() const { return n_; }
  ::testing::AssertionResult guards_intact() const {
    for (size_t i = 0; i < raw_.size(); ++i) {
      const size_t rel = i - shift_ - start_;
      const bool inside = i >= shift_ + start_ && rel < n_;
      if (!inside && raw_[i] != kGuardByte)
        return ::testing::AssertionFailure()
               << "byte " << (ptrdiff_t(i) - ptrdiff_t(shift_ + start_)) << " written";
    }
    return ::testing::AssertionSuccess();
  }

 private:
  size_t n_, start_, shift_ = 0;
  std::vector<uint8_t> raw_;
};

inline uint16_t ld16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
inline uint32_t ld32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The vendor the copies and fills expect, with a 512 KiB unified cache in
// leaf 4 (the probe of the largest cache) and the descriptor of a 512 KiB
// cache in leaf 2 (the lookup the SSE-level copies and fills run themselves).
// Regions above 512 KiB then take every level's streaming branch.
struct StreamingCpu {
  FakeCpu cpu;
  StreamingCpu() {
    cpu.vendor("GenuineOrvel", 4);
    cpu.set(2, 0, 0x0000D001u, 0, 0, 0);  // one pass, descriptor 0xD0: 512 KiB
    // Leaf 4 sub-leaf 0: unified cache, 8 ways, 1 partition, 64-byte lines, 1024 sets.
    cpu.set(4, 0, 3u, (7u << 22) | 63u, 1023u, 0);
  }
  int leaf2_calls() { return cpu.calls[{2, 0}]; }
};

}  // namespace vxatest
