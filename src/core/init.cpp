// Initialisation: level choice, the AVX-level switch and the thread count,
// plus the load-time constructor.
#include <atomic>
#include <omp.h>

#include "core/cpu.h"
#include "vxakit/core.h"

namespace vxa::core {
extern std::atomic<VxaCpuFeatureMask> g_enabledMask;
namespace {
std::atomic<int32_t> g_avxEnabled{1};
std::atomic<int32_t> g_numThreads{1};

// Dispatch state is written with single aligned 32-bit stores.
void store_index(uint32_t index) {
  __atomic_store_n(&vxaJumpIndexForMergedLibs, index, __ATOMIC_RELAXED);
}
void store_lp(int32_t flag) { __atomic_store_n(&vxaJumpIndexForMergedLibsLP, flag, __ATOMIC_RELAXED); }

// Takes the smaller of the processor count and the OpenMP thread limit: 8 processors with a limit
// of 4 give 4. Both init paths call this first, so a count set earlier through vxaSetNumThreads is
// replaced.
void set_thread_count() {
  const int p = omp_get_num_procs();
  const int m = omp_get_max_threads();
  const int n = p < m ? omp_get_num_procs() : omp_get_max_threads();
  vxaSetNumThreads(n);
}
}  // namespace

int ownGetNumThreads() { return g_numThreads.load(std::memory_order_relaxed); }

}  // namespace vxa::core

using namespace vxa::core;

extern "C" {

VxaDispatchIndex vxaJumpIndexForMergedLibs = 0;
int32_t vxaJumpIndexForMergedLibsLP = 0;

// Tests feature bits from the highest index down and the first match wins, so a lower test placed
// earlier would hide the better level.
VxaStatus vxaStaticInit(void) {
  set_thread_count();
  uint32_t scratch[4];
  VxaCpuFeatureMask f = 0;
  const VxaStatus query = vxaGetCpuFeatures(&f, scratch);
  VxaStatus status = vxaStsNoErr;
  if (query != vxaStsNoErr) {
    store_index(0), store_lp(0), vxaSetCpuFeaturesMask(7);
    status = query;
  } else if ((f & 0x100) && (f & 0x200) && vxaIsCpuEnabled(70) == 1) {
    store_index(5), store_lp(0), vxaSetCpuFeaturesMask(f & 0xFDF);
  } else if (f & 0x40) {
    // The mask drops 0x20, 0x100 and 0x200: f = 0x7F gives index 4 and mask 0x5F. With 0x300 set
    // but code 70 disabled, the 0x40 bit still leads here.
    store_index(4), store_lp(0), vxaSetCpuFeaturesMask(f & 0xCDF);
  } else if ((f & 0x20) && (f & 0x10)) {
    store_index(3), vxaSetCpuFeaturesMask(f & 0x3F), store_lp(1);
  } else if (f & 0x10) {
    store_index(2), store_lp(0), vxaSetCpuFeaturesMask(f & 0x1F);
  } else if (f & 0x8) {
    store_index(1), store_lp(0), vxaSetCpuFeaturesMask(f & 0xF);
  } else {
    store_index(0), store_lp(0), vxaSetCpuFeaturesMask(f & 0x7);
    status = vxaStsNotSupportedCpu;
  }
  // Replaces whatever status was reached, even a query error, but the index, flag and mask stored
  // above stay in force.
  if (!vxa_has_cpuid() || !vxa_is_GenuineOrvel()) return vxaStsNonOrvelCpu;
  return status;
}

VxaStatus vxaInit(void) { return vxaStaticInit(); }

VxaStatus vxaStaticInitCpu(VxaCpuCode cpu) {
  set_thread_count();
  // The unsigned cast turns negative codes into huge values, so one test rejects both ends; of
  // these only -1 goes on, to automatic detection.
  if (static_cast<uint32_t>(cpu) > 96) return cpu == -1 ? vxaInit() : vxaStsCpuMismatch;
  struct Forced {
    uint32_t index;
    VxaCpuFeatureMask mask;
    int32_t lp;
  };
  Forced f;
  switch (cpu) {
    case 0: case 32: case 66: f = {1, 0xF, 0}; break;
    case 33: case 34: case 67: f = {2, 0x1F, 0}; break;
    case 36: f = {3, 0x3F, 1}; break;
    case 35: case 68: f = {4, 0x5F, 0}; break;
    case 37: case 69: f = {4, 0xDF, 0}; break;
    case 38: case 71: f = {4, 0xCDF, 0}; break;
    case 70: f = {5, 0xFDF, 0}; break;
    // These codes return before the stores below, leaving the earlier dispatch state intact,
    // though the thread count has already been reset.
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 10: case 11:
    case 64: case 65: case 96:
      return vxaStsNotSupportedCpu;
    default:
      return vxaStsCpuMismatch;
  }
  vxaSetCpuFeaturesMask(f.mask);
  store_index(f.index);
  store_lp(f.lp);
  return vxaStsNoErr;
}

VxaStatus vxaInitCpu(VxaCpuCode cpu) { return vxaStaticInitCpu(cpu); }

// Sets only the flag; the index changes when vxaStaticInit next runs.
VxaStatus vxaEnableCpu(VxaCpuCode cpu) {
  if (cpu == 70) g_avxEnabled.store(1, std::memory_order_relaxed);
  return vxaStsNoErr;
}

int vxaIsCpuEnabled(VxaCpuCode cpu) {
  return cpu == 70 ? g_avxEnabled.load(std::memory_order_relaxed) : 1;
}

VxaStatus vxaSetNumThreads(int numThreads) {
  // A rejected count leaves the previous one in place.
  if (numThreads < 1) return vxaStsSizeErr;
  g_numThreads.store(numThreads, std::memory_order_relaxed);
  return vxaStsNoErr;
}

VxaStatus vxaGetNumThreads(int* pNumThreads) {
  if (!pNumThreads) return vxaStsNullPtrErr;
  *pNumThreads = ownGetNumThreads();
  return vxaStsNoErr;
}

}  // extern "C"

namespace {
// The library's one constructor; there is no destructor.
__attribute__((constructor)) void vxa_load_time_init() {
  // Must come before vxaInit, which reads this flag when it considers index 5.
  vxaEnableCpu(70);
  (void)vxaInit();
}
}  // namespace
