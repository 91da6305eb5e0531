// The AVX one-channel path of the float-kernel convolution of 8u and 16u
// images (3x3 to 9x9 on 1920x1080, the public functions at the AVX level)
// against cv::filter2D with the same float kernel (flipped, since filter2D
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

using vxabench::kernel;
using vxabench::ms_since;

constexpr int kW = 1920, kH = 1080, kB = 4;  // a border of 4 suffices for 9x9

template <class T>
struct Frame {
  int stride = ((kW + 2 * kB) + 63) / 64 * 64;  // elements
  std::vector<T> src, dst, peer;
  Frame() : src(size_t(stride) * (kH + 2 * kB)), dst(size_t(kW) * kH), peer(size_t(kW) * kH) {
    std::mt19937 g(sizeof(T));
    for (auto& v : src) v = T(g());
  }
  const T* region() const { return src.data() + size_t(kB) * stride + kB; }
};

template <class T>
Frame<T>& frame() {
  static Frame<T> f;
  return f;
}

template <class T>
VxaStatus ours(const T* s, int ss, T* d, int ds, VxaiSize r, const float* k, VxaiSize ks, VxaiPoint a) {
  if constexpr (sizeof(T) == 1) return vxaiFilter32f_8u_C1R(s, ss, d, ds, r, k, ks, a);
  else return vxaiFilter32f_16u_C1R(s, ss, d, ds, r, k, ks, a);
}

// Args: kernel side, threads (0: default).
template <class T>
void BM_Filter32fAvx1(benchmark::State& state) {
  const int n = int(state.range(0)), threads = int(state.range(1));
  int defaults = 1;
  vxaInit();
  vxaGetNumThreads(&defaults);
  if (vxaInitCpu(70) != vxaStsNoErr) {
    state.SkipWithError("no AVX");
    return;
  }
  vxaSetNumThreads(threads == 0 ? defaults : threads);
  Frame<T>& f = frame<T>();
  const std::vector<float> k = kernel(n);
  const VxaiPoint anchor{n / 2, n / 2};
  const int es = int(sizeof(T));
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads == 0 ? -1 : threads);
  const int type = sizeof(T) == 1 ? CV_8UC1 : CV_16UC1;
  const cv::Mat src(kH, kW, type, const_cast<T*>(f.region()), size_t(f.stride) * es);
  cv::Mat dst(kH, kW, type, f.peer.data());
  cv::Mat kf(n, n, CV_32FC1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) kf.at<float>(n - 1 - j, n - 1 - i) = k[size_t(j) * n + i];
  vxabench::Min peerMin;
#endif
  vxabench::Min oursMin;
  for (auto _ : state) {
    oursMin.time([&] {
      ours<T>(f.region(), f.stride * es, f.dst.data(), kW * es, {kW, kH}, k.data(), {n, n}, anchor);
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

BENCHMARK_TEMPLATE(BM_Filter32fAvx1, Vxa8u)
    ->ArgsProduct({{3, 5, 7, 9}, {1, 0}})
    ->ArgNames({"k", "threads"})
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Filter32fAvx1, Vxa16u)
    ->ArgsProduct({{3, 5, 7, 9}, {1, 0}})
    ->ArgNames({"k", "threads"})
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
