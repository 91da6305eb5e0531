// The AVX three- and four-channel path of the float-kernel convolution of
// 8u images (5x5 on 1920x1080, the AVX-level members) against
// cv::filter2D with the same float kernel (flipped, since filter2D
// correlates) on the same pixels. The two calls alternate within one loop
// and the minimum time of each is kept; ratio is ours / OpenCV. Threads: 1
// on both sides, or both libraries' default.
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

using vxabench::ms_since;

constexpr int kW = 1920, kH = 1080, kB = 2;

struct Frame {
  int ch;
  int stride;  // bytes
  std::vector<Vxa8u> src, dst, peer;
  explicit Frame(int c)
      : ch(c), stride(((kW + 2 * kB) * c + 63) / 64 * 64), src(size_t(stride) * (kH + 2 * kB)),
        dst(size_t(kW) * kH * c), peer(size_t(kW) * kH * c) {
    std::mt19937 g(c);
    for (auto& v : src) v = Vxa8u(g());
  }
  const Vxa8u* region() const { return src.data() + size_t(kB) * stride + size_t(kB) * ch; }
};

// Args: channels (3, 4), threads (0: default).
void BM_Filter32fAvx34(benchmark::State& state) {
  const int ch = int(state.range(0)), threads = int(state.range(1)), n = 5;
  int defaults = 1;
  vxaInit();
  vxaGetNumThreads(&defaults);
  if (vxaInitCpu(70) != vxaStsNoErr) {
    state.SkipWithError("no AVX");
    return;
  }
  vxaSetNumThreads(threads == 0 ? defaults : threads);
  static Frame f3(3), f4(4);
  Frame& f = ch == 3 ? f3 : f4;
  std::vector<float> k(size_t(n) * n);
  std::mt19937 g(n);
  float sum = 0;
  for (auto& v : k) sum += (v = float(g() % 100) + 1.0f);
  for (auto& v : k) v /= sum;
  const VxaiPoint anchor{n / 2, n / 2};
  auto fn = ch == 3 ? &qe_vxaiFilter32f_8u_C3R : &qe_vxaiFilter32f_8u_C4R;
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads == 0 ? -1 : threads);
  const int type = ch == 3 ? CV_8UC3 : CV_8UC4;
  const cv::Mat src(kH, kW, type, const_cast<Vxa8u*>(f.region()), size_t(f.stride));
  cv::Mat dst(kH, kW, type, f.peer.data());
  cv::Mat kf(n, n, CV_32FC1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) kf.at<float>(n - 1 - j, n - 1 - i) = k[size_t(j) * n + i];
  vxabench::Min peerMin;
#endif
  vxabench::Min oursMin;
  for (auto _ : state) {
    oursMin.time([&] {
      fn(f.region(), f.stride, f.dst.data(), kW * ch, {kW, kH}, k.data(), {n, n}, anchor);
    });
#ifdef VXA_HAVE_OPENCV
    peerMin.time([&] {
      cv::filter2D(src, dst, -1, kf, cv::Point(n - 1 - anchor.x, n - 1 - anchor.y), 0,
                   cv::BORDER_REPLICATE);
    });
#endif
    benchmark::ClobberMemory();
  }
  state.counters["ours_ms"] = oursMin.ms();
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = peerMin.ms();
  state.counters["ratio"] = oursMin.ms() / peerMin.ms();
#endif
  vxaInit();
}

BENCHMARK(BM_Filter32fAvx34)
    ->ArgsProduct({{3, 4}, {1, 0}})
    ->ArgNames({"ch", "threads"})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
