// Shared pieces of the fuzz targets: decoding a level, buffers allocated to
// exactly the extent the arguments describe (the sanitizer's redzones lie
// beyond them), and the "nothing written on error" check.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "vxakit/vxakit.h"

namespace vxafuzz {

#define VXA_FUZZ_CHECK(cond)                                                  \
  do {                                                                        \
    if (!(cond)) {                                                            \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                           \
    }                                                                         \
  } while (0)

// Forces one of the five levels (or automatic choice) and returns its id 0..4.
inline int force_level(FuzzedDataProvider& fdp) {
  static const int codes[5] = {0, 33, 36, 37, 70};
  const int id = fdp.ConsumeIntegralInRange<int>(0, 4);
  VXA_FUZZ_CHECK(vxaInitCpu(codes[id]) == vxaStsNoErr);
  return id;
}

// A step: usually a sensible one, sometimes zero, negative, short, odd or huge.
inline int32_t pick_step(FuzzedDataProvider& fdp, int32_t rowBytes) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return 0;
    case 1: return -rowBytes;
    case 2: return rowBytes - 1;
    case 3: return rowBytes + 1;
    case 4: return fdp.ConsumeIntegral<int32_t>();
    case 5: return rowBytes + fdp.ConsumeIntegralInRange<int32_t>(0, 64);
    default: return rowBytes;
  }
}

// A heap block of exactly the bytes an image of `height` rows of `rowBytes`
// bytes `step` apart occupies (nullptr-sized when the description is empty or
// unreasonable: such calls must be refused before any access).
struct Block {
  std::vector<uint8_t>* keep = nullptr;
  uint8_t* base = nullptr;  // first byte of row 0
  size_t bytes = 0;
  uint8_t* alloc = nullptr;

  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { std::free(alloc); }

  // Returns false when the described extent is too large to allocate here.
  // `lead` bytes come before the first byte of the image (to move its start
  // off the allocator's alignment); they belong to the block and must not
  // change either.
  bool make(int64_t rowBytes, int64_t height, int64_t step, FuzzedDataProvider& fdp,
            int64_t lead = 0) {
    std::free(alloc);
    alloc = nullptr;
    if (rowBytes <= 0 || height <= 0) {
      alloc = static_cast<uint8_t*>(std::malloc(1));
      base = alloc;
      bytes = 0;
      return true;
    }
    const int64_t span = (height - 1) * (step < 0 ? -step : step) + rowBytes;
    if (span > (int64_t(1) << 24)) return false;
    bytes = size_t(span + lead);
    alloc = static_cast<uint8_t*>(std::malloc(bytes));
    for (size_t i = 0; i < bytes; ++i) alloc[i] = fdp.ConsumeIntegral<uint8_t>();
    base = alloc + lead + (step < 0 ? (height - 1) * (-step) : 0);
    return true;
  }
  std::vector<uint8_t> snapshot() const { return std::vector<uint8_t>(alloc, alloc + bytes); }
  bool same_as(const std::vector<uint8_t>& s) const {
    return s.size() == bytes && (bytes == 0 || std::memcmp(s.data(), alloc, bytes) == 0);
  }
};

}  // namespace vxafuzz
