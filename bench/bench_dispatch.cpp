// The cost of a dispatched call against a direct call of the level member.
#include <benchmark/benchmark.h>

#include "vxakit/vxakit.h"

static void BM_DispatchedFree(benchmark::State& state) {
  for (auto _ : state) {
    // A null pointer keeps allocation out of the loop, so this compares directly with the qe_ call
    // in BM_DirectFree.
    vxasFree(nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DispatchedFree);

static void BM_DirectFree(benchmark::State& state) {
  for (auto _ : state) {
    qe_vxasFree(nullptr);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DirectFree);

static void BM_DispatchedMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    Vxa8u* p = vxasMalloc_8u(64);
    // Making the pointer observable stops the compiler from dropping the allocation as unused.
    // Each pass frees its own block, so memory does not grow with the iteration count.
    benchmark::DoNotOptimize(p);
    vxasFree(p);
  }
}
BENCHMARK(BM_DispatchedMallocFree);

static void BM_DirectMallocFree(benchmark::State& state) {
  for (auto _ : state) {
    Vxa8u* p = qe_vxasMalloc_8u(64);
    benchmark::DoNotOptimize(p);
    qe_vxasFree(p);
  }
}
BENCHMARK(BM_DirectMallocFree);
