// The public 8u convolution (1920x1080, 3x3, 5x5, 7x7 float kernels) at the
// SSE4.1 level, where it takes the row-pair path, side by side with three
// others on the same call and pixels: the same level without a work buffer
// (the allocator refuses, so every band takes the direct path), the AVX
// level, and cv::filter2D (flipped kernel, since filter2D correlates). All
// calls alternate within one loop and the minimum time of each is kept.
// Counters: rowpair_ms, direct_ms, avx_ms, opencv_ms, and the ratios
// rowpair / avx (target: at most 2), rowpair / direct and rowpair / opencv.
// Threads: 1 or 4 on both sides, or both libraries' default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "filter32f_int_bench.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vxabench::kernel;
using vxabench::ms_since;

constexpr int kW = 1920, kH = 1080, kB = 3;

struct Images {
  int step = ((kW + 2 * kB) + 63) / 64 * 64;
  std::vector<Vxa8u> src, dst, peer;
  Images() : src(size_t(step) * (kH + 2 * kB)), dst(size_t(kW) * kH), peer(size_t(kW) * kH) {
    std::mt19937 g(5);
    for (auto& v : src) v = Vxa8u(g());
  }
  const Vxa8u* region() const { return src.data() + size_t(kB) * step + kB; }
};

Images& images() {
  static Images im;
  return im;
}

void* refuse(size_t) { return nullptr; }

// Args: kernel side, threads (0: default).
void BM_Filter32f_8u_C1R_RowPair(benchmark::State& state) {
  const int n = int(state.range(0)), threads = int(state.range(1));
  constexpr int kQd = 37, kQe = 70;
  if (vxaInitCpu(kQd) != vxaStsNoErr) {
    state.SkipWithError("SSE4.1 level not available");
    return;
  }
  const bool haveAvx = vxaInitCpu(kQe) == vxaStsNoErr;
  int defaults = 1;
  vxaInit();
  vxaGetNumThreads(&defaults);
  vxaSetNumThreads(threads == 0 ? defaults : threads);
  Images& im = images();
  const std::vector<float> k = kernel(n);
  const VxaiPoint anchor{n / 2, n / 2};
  auto call = [&] {
    vxaiFilter32f_8u_C1R(im.region(), im.step, im.dst.data(), kW, {kW, kH}, k.data(), {n, n}, anchor);
  };
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads == 0 ? -1 : threads);
  const cv::Mat src(kH, kW, CV_8UC1, const_cast<Vxa8u*>(im.region()), size_t(im.step));
  cv::Mat dst(kH, kW, CV_8UC1, im.peer.data());
  cv::Mat kf(n, n, CV_32FC1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) kf.at<float>(n - 1 - j, n - 1 - i) = k[size_t(j) * n + i];
  vxabench::Min peerMin;
#endif
  vxabench::Min rowPair, direct, avx;
  for (auto _ : state) {
    vxaInitCpu(kQd);
    rowPair.time([&] {
      call();
    });
    void* (*saved)(size_t) = i_malloc;
    i_malloc = &refuse;
    direct.time([&] {
      call();
    });
    i_malloc = saved;
    if (haveAvx) {
      vxaInitCpu(kQe);
      avx.time([&] {
        call();
      });
    }
#ifdef VXA_HAVE_OPENCV
    peerMin.time([&] {
      cv::filter2D(src, dst, CV_8U, kf, cv::Point(n - 1 - anchor.x, n - 1 - anchor.y), 0,
                   cv::BORDER_REPLICATE);
    });
#endif
    benchmark::ClobberMemory();
  }
  state.counters["rowpair_ms"] = rowPair.ms();
  state.counters["direct_ms"] = direct.ms();
  state.counters["rowpair/direct"] = rowPair.ms() / direct.ms();
  if (haveAvx) {
    state.counters["avx_ms"] = avx.ms();
    state.counters["rowpair/avx"] = rowPair.ms() / avx.ms();
  }
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = peerMin.ms();
  state.counters["rowpair/opencv"] = rowPair.ms() / peerMin.ms();
#endif
  vxaInit();
}

BENCHMARK(BM_Filter32f_8u_C1R_RowPair)
    ->ArgsProduct({{3, 5, 7}, {1, 4, 0}})
    ->ArgNames({"k", "threads"})
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
