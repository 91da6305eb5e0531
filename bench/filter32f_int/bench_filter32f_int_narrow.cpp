// Narrow regions of the 8u convolution with a float kernel (3x3, 5x5, 7x7):
// a region 4 pixels wide and 1080 rows high, at the AVX level (its
// narrow-region blocks) against the direct path the other levels take for it
// (the SSE4.1 level), and against cv::filter2D with the same float kernel
// (flipped, since filter2D correlates) on the same pixels. The calls
// alternate within one loop and the minimum time of each is kept; ratios are
// ours / direct and ours / OpenCV. A region this narrow is never split into
// row bands; threads 1 or the default apply to OpenCV.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ab.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 4, kH = 1080, kB = 3;

struct NarrowImages {
  int step = 64;
  std::vector<Vxa8u> src, dst, direct, peer;
  NarrowImages()
      : src(size_t(step) * (kH + 2 * kB)), dst(size_t(kW) * kH), direct(size_t(kW) * kH), peer(size_t(kW) * kH) {
    std::mt19937 g(11);
    for (auto& v : src) v = Vxa8u(g());
  }
  const Vxa8u* region() const { return src.data() + size_t(kB) * step + kB; }
};

std::vector<float> narrow_kernel(int n) {
  std::vector<float> k(size_t(n) * n);
  std::mt19937 g(n + 40);
  float sum = 0;
  for (auto& v : k) sum += (v = float(g() % 100) + 1.0f);
  for (auto& v : k) v /= sum;
  return k;
}

// Args: kernel side, threads (0: default) for the peer.
void BM_Filter32f_8u_C1R_Narrow(benchmark::State& state) {
  const int n = int(state.range(0)), threads = int(state.range(1));
  if (vxaInitCpu(70) != vxaStsNoErr || vxaInitCpu(37) != vxaStsNoErr) {
    state.SkipWithError("AVX level not available");
    vxaInit();
    return;
  }
  static NarrowImages im;
  const std::vector<float> k = narrow_kernel(n);
  const VxaiPoint anchor{n / 2, n / 2};
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads == 0 ? -1 : threads);
  const cv::Mat src(kH, kW, CV_8UC1, const_cast<Vxa8u*>(im.region()), size_t(im.step));
  cv::Mat dst(kH, kW, CV_8UC1, im.peer.data());
  cv::Mat kf(n, n, CV_32FC1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) kf.at<float>(n - 1 - j, n - 1 - i) = k[size_t(j) * n + i];
  vxabench::Min peerMin;
#endif
  (void)threads;
  vxabench::Min oursMin, directMin;
  for (auto _ : state) {
    vxaInitCpu(70);
    oursMin.time([&] {
      vxaiFilter32f_8u_C1R(im.region(), im.step, im.dst.data(), kW, {kW, kH}, k.data(), {n, n}, anchor);
    });
    vxaInitCpu(37);
    directMin.time([&] {
      vxaiFilter32f_8u_C1R(im.region(), im.step, im.direct.data(), kW, {kW, kH}, k.data(), {n, n}, anchor);
    });
#ifdef VXA_HAVE_OPENCV
    peerMin.time([&] {
      cv::filter2D(src, dst, CV_8U, kf, cv::Point(n - 1 - anchor.x, n - 1 - anchor.y), 0, cv::BORDER_REPLICATE);
    });
#endif
    benchmark::ClobberMemory();
  }
  state.counters["ours_ms"] = oursMin.ms();
  state.counters["direct_ms"] = directMin.ms();
  state.counters["vs_direct"] = oursMin.ms() / directMin.ms();
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = peerMin.ms();
  state.counters["ratio"] = oursMin.ms() / peerMin.ms();
#endif
  vxaInit();
}

BENCHMARK(BM_Filter32f_8u_C1R_Narrow)
    ->ArgsProduct({{3, 5, 7}, {1, 0}})
    ->ArgNames({"k", "threads"})
    ->Iterations(400)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
