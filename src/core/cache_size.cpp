// Size of the largest data or unified cache, probed once from CPUID leaf 4
// or, on processors without it, from the leaf-2 cache descriptors. Copy and
// fill compare their block sizes with it to choose streaming stores.
#include <atomic>
#include <climits>

#include "core/cpu.h"
#include "vxakit/core.h"

namespace vxa::core {
namespace {

// Probe result: the size is stored before the status, and the status is read
// before the size, so a reader that sees a probed status sees its size.
constexpr int32_t kNotProbed = 1;
std::atomic<int32_t> g_cacheStatus{kNotProbed};
std::atomic<int32_t> g_cacheSize{0};

enum { EAX = 0, EBX = 1, ECX = 2, EDX = 3 };

}  // namespace

// Leaf-2 descriptors of data and unified caches, largest first, so the first
// match is the largest cache the processor describes.
constexpr CacheDescriptor kCacheDescriptors[] = {
    {0xEC, 24576 * 1024},
    {0xEB, 18432 * 1024},
    {0x4D, 16384 * 1024},
    {0xEA, 12288 * 1024}, {0x4C, 12288 * 1024},
    {0xE4, 8192 * 1024}, {0xDE, 8192 * 1024}, {0x4B, 8192 * 1024}, {0x47, 8192 * 1024},
    {0x4E, 6144 * 1024}, {0x4A, 6144 * 1024},
    {0xE3, 4096 * 1024}, {0xDD, 4096 * 1024}, {0xD8, 4096 * 1024}, {0x49, 4096 * 1024},
    {0x29, 4096 * 1024}, {0x46, 4096 * 1024},
    {0x48, 3072 * 1024},
    {0xE2, 2048 * 1024}, {0xDC, 2048 * 1024}, {0xD7, 2048 * 1024}, {0xD2, 2048 * 1024},
    {0x25, 2048 * 1024}, {0x7D, 2048 * 1024}, {0x85, 2048 * 1024}, {0x45, 2048 * 1024},
    {0xD6, 1024 * 1024}, {0xD1, 1024 * 1024}, {0x23, 1024 * 1024}, {0x87, 1024 * 1024},
    {0x7C, 1024 * 1024}, {0x78, 1024 * 1024}, {0x84, 1024 * 1024}, {0x44, 1024 * 1024},
    {0xD0, 512 * 1024}, {0x22, 512 * 1024}, {0x7B, 512 * 1024}, {0x80, 512 * 1024},
    {0x86, 512 * 1024}, {0x3E, 512 * 1024}, {0x7F, 512 * 1024}, {0x83, 512 * 1024},
    {0x43, 512 * 1024},
    {0x3D, 384 * 1024},
    {0x21, 256 * 1024}, {0x7A, 256 * 1024}, {0x82, 256 * 1024}, {0x3C, 256 * 1024},
    {0x3F, 256 * 1024}, {0x42, 256 * 1024},
    {0x3A, 192 * 1024},
    {0x79, 128 * 1024}, {0x39, 128 * 1024}, {0x3B, 128 * 1024}, {0x41, 128 * 1024},
    {0, 0},
};
static_assert(sizeof kCacheDescriptors / sizeof kCacheDescriptors[0] == 56,
              "55 descriptors and the end");
static_assert(kCacheDescriptors[kLargeCacheRows - 1].size == 512 * 1024 &&
                  kCacheDescriptors[kLargeCacheRows].size < 512 * 1024,
              "the rows of 512 KiB and more come first");

namespace {

// Largest data or unified cache reported by the leaf-4 walk, 0 when none.
// Each level's size is formed in 64 bits and saturated to the largest 32-bit
// value: the four fields can describe more than 2 GiB.
int32_t leaf4_largest() {
  int32_t largest = 0;
  for (uint32_t i = 0; i < 32; ++i) {
    uint32_t r[4];
    ownGetReg(r, 4, static_cast<int32_t>(i));
    const uint32_t type = r[EAX] & 0x1F;
    if (type == 0) break;
    if (type == 2) continue;  // instruction cache
    const uint64_t ways = (r[EBX] >> 22) + 1;
    const uint64_t partitions = ((r[EBX] >> 12) & 0x3FF) + 1;
    const uint64_t line = (r[EBX] & 0xFFF) + 1;
    const uint64_t sets = uint64_t(r[ECX]) + 1;
    const uint64_t perSet = ways * partitions * line;  // at most 2^32
    const int32_t size = sets > uint64_t(INT32_MAX) / perSet
                             ? INT32_MAX
                             : static_cast<int32_t>(perSet * sets);
    if (size > largest) largest = size;
  }
  return largest;
}

struct Probe {
  int32_t size;
  VxaStatus status;
};

Probe probe() {
  int maxLeaf = 0;
  if (!vxa_has_cpuid() || (maxLeaf = vxa_max_cpuid_input()) < 2 || !vxa_is_GenuineOrvel())
    return {0, vxaStsNotSupportedCpu};
  const int32_t size = maxLeaf >= 4 ? leaf4_largest() : ownGetCacheSize(kCacheDescriptors);
  // Leaf 4 reports 0 and the descriptor lookup -1 when they know no cache.
  if (maxLeaf >= 4 ? size == 0 : size < 0) return {0, vxaStsUnknownCacheSize};
  return {size, vxaStsNoErr};
}

}  // namespace

int32_t ownGetCacheSize(const CacheDescriptor* table) { return ownGetCacheSizeRows(table, INT32_MAX); }

int32_t ownGetCacheSizeRows(const CacheDescriptor* table, int32_t rows) {
  uint32_t r[4];
  ownGetReg(r, 2, 0);
  if ((r[EAX] & 0xFF) != 1) return -1;
  uint8_t bytes[15];
  int n = 0;
  for (int reg = EAX; reg <= EDX; ++reg) {
    const uint32_t v = (r[reg] & 0x80000000u) ? 0 : r[reg];  // bit 31: no valid descriptors
    if (v == 0) continue;
    for (int b = reg == EAX ? 1 : 0; b < 4; ++b) bytes[n++] = static_cast<uint8_t>(v >> (8 * b));
  }
  if (n == 0) return -1;
  for (const CacheDescriptor* e = table; rows-- > 0 && !(e->descriptor == 0 && e->size == 0); ++e)
    for (int i = 0; i < n; ++i)
      if ((e->descriptor & 0xFF) == bytes[i]) return e->size;
  return -1;
}

void forget_cache_size() {
  g_cacheStatus.store(kNotProbed);
  g_cacheSize.store(0);
}

}  // namespace vxa::core

using namespace vxa::core;

extern "C" VxaStatus vxaGetMaxCacheSizeB(int* pSizeByte) {
  if (!pSizeByte) return vxaStsNullPtrErr;
  const int32_t cached = g_cacheStatus.load(std::memory_order_acquire);
  if (cached != kNotProbed) {
    *pSizeByte = g_cacheSize.load(std::memory_order_relaxed);
    return cached;
  }
  // Concurrent first calls compute and store the same result.
  const Probe p = probe();
  g_cacheSize.store(p.size, std::memory_order_relaxed);
  g_cacheStatus.store(p.status, std::memory_order_release);
  *pSizeByte = p.size;
  return p.status;
}
