// Convolution of an 8u image with a float kernel (3x3, 5x5, 7x7) on
// 1920x1080 at every level against cv::filter2D with the same float kernel
// (flipped, since filter2D correlates) on the same pixels. The two calls
// alternate within one loop and the minimum time of each is kept; ratio is
// ours / OpenCV. Threads: 1 or 4 on both sides, or both libraries' default.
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

constexpr int kW = 1920, kH = 1080;

// The source with a border of 3 pixels on every side (enough for 7x7).
struct Images {
  static constexpr int kB = 3;
  int step = ((kW + 2 * kB) + 63) / 64 * 64;
  std::vector<Vxa8u> src, dst, peer;
  Images() : src(size_t(step) * (kH + 2 * kB)), dst(size_t(kW) * kH), peer(size_t(kW) * kH) {
    std::mt19937 g(5);
    for (auto& v : src) v = Vxa8u(g());
  }
  const Vxa8u* region() const { return src.data() + size_t(kB) * step + kB; }
};

const Images& images() {
  static const Images im;
  return im;
}

// Args: kernel side, level (cpu code for vxaInitCpu), threads (0: default).
void BM_Filter32f_8u_C1R(benchmark::State& state) {
  const int n = int(state.range(0)), code = int(state.range(1)), threads = int(state.range(2));
  if (vxaInitCpu(code) != vxaStsNoErr) {
    state.SkipWithError("level not available");
    return;
  }
  int defaults = 1;
  vxaInit();
  vxaGetNumThreads(&defaults);
  vxaInitCpu(code);
  vxaSetNumThreads(threads == 0 ? defaults : threads);
  const Images& im = images();
  auto& mut = const_cast<Images&>(im);
  const std::vector<float> k = kernel(n);
  const VxaiPoint anchor{n / 2, n / 2};
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads == 0 ? -1 : threads);
  const cv::Mat src(kH, kW, CV_8UC1, const_cast<Vxa8u*>(im.region()), size_t(im.step));
  cv::Mat dst(kH, kW, CV_8UC1, mut.peer.data());
  cv::Mat kf(n, n, CV_32FC1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) kf.at<float>(n - 1 - j, n - 1 - i) = k[size_t(j) * n + i];
  vxabench::Min peer;
#endif
  vxabench::Min ours;
  for (auto _ : state) {
    ours.time([&] {
      vxaiFilter32f_8u_C1R(im.region(), im.step, mut.dst.data(), kW, {kW, kH}, k.data(), {n, n}, anchor);
    });
#ifdef VXA_HAVE_OPENCV
    peer.time([&] {
      cv::filter2D(src, dst, CV_8U, kf, cv::Point(n - 1 - anchor.x, n - 1 - anchor.y), 0,
                   cv::BORDER_REPLICATE);
    });
#endif
    benchmark::ClobberMemory();
  }
  state.counters["ours_ms"] = ours.ms();
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = peer.ms();
  state.counters["ratio"] = ours.ms() / peer.ms();
#endif
  vxaInit();
}

// Levels by the processor codes that force them: qa 0, qc 36, qd 37, qe 70.
BENCHMARK(BM_Filter32f_8u_C1R)
    ->ArgsProduct({{3, 5, 7}, {0, 36, 37, 70}, {1, 4, 0}})
    ->ArgNames({"k", "cpu", "threads"})
    ->Iterations(12)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
