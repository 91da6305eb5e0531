// Internal processor interface of the core. Not exported.
//
// Every CPUID and XGETBV execution of the library goes through cpuid() and
// xgetbv(), so that the tests can present other processors.
#pragma once

#include <cstdint>

#include "vxakit/types.h"

namespace vxa::core {

using CpuidFn = void (*)(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]);
using XgetbvFn = uint64_t (*)(uint32_t index);

void cpuid(uint32_t leaf, uint32_t subLeaf, uint32_t regs[4]);
uint64_t xgetbv(uint32_t index);

// ownGetReg: CPUID with EAX = leaf, ECX = subLeaf into regs[0..3].
void ownGetReg(uint32_t regs[4], int32_t leaf, int32_t subLeaf);
int ownGetMaskFeatures(VxaCpuFeatureMask* pMask);
int ownSetFeatureMask(VxaCpuFeatureMask mask);
int ownGetFeature(VxaCpuFeatureMask bits);

// Leaf-2 cache descriptor table entry; a table ends with {0, 0}.
struct CacheDescriptor {
  uint32_t descriptor;  // only the low 8 bits are compared
  int32_t size;         // bytes
};
// Size of the first table entry whose descriptor occurs among the CPUID
// leaf-2 descriptor bytes, or -1.
int32_t ownGetCacheSize(const CacheDescriptor* table);
// The same over at most the first `rows` entries of the table.
int32_t ownGetCacheSizeRows(const CacheDescriptor* table, int32_t rows);
// The library's descriptor table, ending with {0, 0}; its first
// kLargeCacheRows entries are the caches of 512 KiB and more.
extern const CacheDescriptor kCacheDescriptors[];
inline constexpr int32_t kLargeCacheRows = 43;
// Forgets the probed cache size (tests only, through reset_cached).
void forget_cache_size();

// The library thread count; every parallel region requests this many threads.
int ownGetNumThreads();

namespace testing {
// Replace the processor seen by the library (nullptr restores the real one).
void set_processor(CpuidFn cpuidFn, XgetbvFn xgetbvFn);
// Forget every cached processor fact (feature mask, cache size).
void reset_cached();
}  // namespace testing

}  // namespace vxa::core
