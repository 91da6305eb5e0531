// The library's aligned allocator. Every block is 32-byte aligned; the raw
// address from i_malloc is kept in the 8 bytes just before the block.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "vxakit/core.h"

extern "C" {

void* (*i_malloc)(size_t) = std::malloc;
void* (*i_calloc)(size_t, size_t) = std::calloc;
void* (*i_realloc)(void*, size_t) = std::realloc;
void (*i_free)(void*) = std::free;

void* vxaMalloc(int length) {
  if (length < 1) return nullptr;
  void* raw = i_malloc(static_cast<size_t>(length) + 40);
  if (!raw) return nullptr;
  const uintptr_t p = (reinterpret_cast<uintptr_t>(raw) + 39) & ~uintptr_t(31);
  std::memcpy(reinterpret_cast<void*>(p - 8), &raw, sizeof raw);
  return reinterpret_cast<void*>(p);
}

void vxaFree(void* p) {
  if (!p) return;
  void* raw;
  std::memcpy(&raw, static_cast<char*>(p) - 8, sizeof raw);
  i_free(raw);
}

}  // extern "C"

namespace vxa::core {

void* alloc_elements(int len, int elementSize) {
  if (len < 1) return nullptr;
  const int64_t bytes = int64_t(len) * elementSize;
  // The byte count travels as a signed 32-bit number: never hand out a short block.
  if (bytes > INT_MAX) return nullptr;
  return vxaMalloc(static_cast<int>(bytes));
}

}  // namespace vxa::core
