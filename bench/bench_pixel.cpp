// Pixel data movement at the AVX level: copy and fill of a 4K 8-bit image
// against memcpy and memset (the machine's bandwidth limit), and border
// replication against OpenCV's copyMakeBorder with replicated borders, one
// thread each, same images.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

constexpr int kW = 3840, kH = 2160;  // 4K, one byte per pixel

struct Aligned {
  std::unique_ptr<uint8_t, decltype(&std::free)> p;
  explicit Aligned(size_t n) : p(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64)), &std::free) {
    std::memset(p.get(), 1, n);
  }
  uint8_t* get() const { return p.get(); }
};

void avx_level() { vxaInitCpu(70); }

void BM_Copy4K_qe(benchmark::State& state) {
  avx_level();
  Aligned s(size_t(kW) * kH), d(size_t(kW) * kH);
  for (auto _ : state) {
    qe_vxaiCopy_8u_C1R(s.get(), kW, d.get(), kW, {kW, kH});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Copy4K_qe)->Unit(benchmark::kMicrosecond);

void BM_Copy4K_memcpy(benchmark::State& state) {
  Aligned s(size_t(kW) * kH), d(size_t(kW) * kH);
  for (auto _ : state) {
    std::memcpy(d.get(), s.get(), size_t(kW) * kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Copy4K_memcpy)->Unit(benchmark::kMicrosecond);

void BM_Fill4K_qe(benchmark::State& state) {
  avx_level();
  Aligned d(size_t(kW) * kH);
  for (auto _ : state) {
    qe_vxaiSet_8u_C1R(7, d.get(), kW, {kW, kH});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Fill4K_qe)->Unit(benchmark::kMicrosecond);

void BM_Fill4K_memset(benchmark::State& state) {
  Aligned d(size_t(kW) * kH);
  for (auto _ : state) {
    std::memset(d.get(), 7, size_t(kW) * kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Fill4K_memset)->Unit(benchmark::kMicrosecond);

// Border replication: a 1920 x 1080 source with `border` replicated pixels
// on every side.
template <class T>
void BM_ReplicateBorder_qe(benchmark::State& state) {
  avx_level();
  const int border = int(state.range(0)), sw = 1920, sh = 1080, dw = sw + 2 * border, dh = sh + 2 * border;
  std::vector<T> s(size_t(sw) * sh, T(3)), d(size_t(dw) * dh);
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      vxaiCopyReplicateBorder_8u_C1R(s.data(), sw, {sw, sh}, d.data(), dw, {dw, dh}, border, border);
    else
      vxaiCopyReplicateBorder_32f_C1R(s.data(), sw * 4, {sw, sh}, d.data(), dw * 4, {dw, dh}, border, border);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * int64_t(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_ReplicateBorder_qe, Vxa8u)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReplicateBorder_qe, Vxa32f)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

#ifdef VXA_HAVE_OPENCV
template <class T>
void BM_ReplicateBorder_opencv(benchmark::State& state) {
  cv::setNumThreads(1);
  const int border = int(state.range(0)), sw = 1920, sh = 1080;
  const int type = sizeof(T) == 1 ? CV_8UC1 : CV_32FC1;
  cv::Mat s(sh, sw, type, cv::Scalar(3)), d(sh + 2 * border, sw + 2 * border, type);
  for (auto _ : state) {
    cv::copyMakeBorder(s, d, border, border, border, border, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * d.cols * d.rows * int64_t(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_ReplicateBorder_opencv, uint8_t)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReplicateBorder_opencv, float)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
#endif

}  // namespace
