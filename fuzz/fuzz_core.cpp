// Core interface: initialisation codes, thread counts, feature queries,
// status messages and the allocator.
#include "fuzz_support.h"

using namespace vxafuzz;

// Each pass draws one operation and its arguments from the input, so library state set by one call
// carries into the next. Every pass uses up at least one byte, so the loop ends; a case that runs
// out midway gets range minimums, such as len = -8.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  while (fdp.remaining_bytes() > 0) {
    switch (fdp.ConsumeIntegralInRange<int>(0, 5)) {
      case 0: {
        const int32_t code = fdp.ConsumeIntegral<int32_t>();
        const VxaStatus st = vxaInitCpu(code);
        VXA_FUZZ_CHECK(st == 0 || st == 20 || st == 21 || st == 36);
        VXA_FUZZ_CHECK(vxaJumpIndexForMergedLibs <= 5);
        break;
      }
      case 1: {
        const int n = fdp.ConsumeIntegral<int>();
        int got = 0;
        const VxaStatus st = vxaSetNumThreads(n);
        VXA_FUZZ_CHECK(st == (n < 1 ? vxaStsSizeErr : vxaStsNoErr));
        VXA_FUZZ_CHECK(vxaGetNumThreads(&got) == 0 && got >= 1);
        // Any positive count must be read back unchanged, however large.
        VXA_FUZZ_CHECK(n < 1 || got == n);
        break;
      }
      case 2: {
        const int len = fdp.ConsumeIntegralInRange<int>(-8, 1 << 16);
        uint8_t* p = static_cast<uint8_t*>(vxaMalloc(len));
        // Fails only for a non-null block with len below 1; a null result passes for any length.
        VXA_FUZZ_CHECK((p == nullptr) == (len < 1) || p == nullptr);
        if (p) {
          VXA_FUZZ_CHECK(reinterpret_cast<uintptr_t>(p) % 32 == 0);
          std::memset(p, 0x5A, size_t(len));  // the whole block is usable
        }
        vxaFree(p);
        break;
      }
      case 3: {
        const int len = fdp.ConsumeIntegral<int>();
        Vxa64f* d = vxasMalloc_64f(len);
        // The product is widened first so it cannot overflow: 268435456 elements make 2147483648
        // bytes, one past INT32_MAX, and must give null.
        if (len < 1 || int64_t(len) * 8 > INT32_MAX) VXA_FUZZ_CHECK(d == nullptr);
        vxasFree(d);
        Vxa32f* f = (len > 0 && len < (1 << 16)) ? vxasMalloc_32f(len) : nullptr;
        if (f) f[len - 1] = 1.0f;
        vxasFree(f);
        break;
      }
      case 4: {
        VxaCpuFeatureMask m = fdp.ConsumeIntegral<uint64_t>();
        uint32_t regs[4] = {fdp.ConsumeIntegral<uint32_t>(), 0, fdp.ConsumeIntegral<uint32_t>(), 0};
        VXA_FUZZ_CHECK(vxaGetCpuFeatures(&m, fdp.ConsumeBool() ? regs : nullptr) == 0);
        // m starts as arbitrary 64 bits, so the call must leave bits 13 and up clear.
        VXA_FUZZ_CHECK((m >> 13) == 0);
        break;
      }
      default: {
        vxaSetCpuFeaturesMask(fdp.ConsumeIntegral<uint64_t>());
        break;
      }
    }
  }
  // libFuzzer reuses the process, so initialisation runs again after the input's codes and masks.
  vxaInit();
  return 0;
}
