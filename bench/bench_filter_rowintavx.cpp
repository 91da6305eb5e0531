// The AVX row-filter drivers of integer images, called directly on a whole
// 1920x1080 image (one band, one thread: the drivers do not thread) against
// cv::sepFilter2D with the same 1 x k float kernel (flipped, since OpenCV
// correlates) and a one-tap column kernel, on the same pixels, one thread.
// The two calls alternate within one loop and the minimum time of each is
// kept; ratio is ours / OpenCV.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "filter32f_int/filter32f_int_bench.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using vxabench::ms_since;

constexpr int kW = 1920, kH = 1080, kB = 8;  // a border of 8 suffices for 17 taps

template <class T, int C>
struct Frame {
  int stride = (C * (kW + 2 * kB) + 63) / 64 * 64;  // elements
  std::vector<T> src, dst, peer;
  std::vector<float> buf;
  Frame() : src(size_t(stride) * kH), dst(size_t(C) * kW * kH), peer(size_t(C) * kW * kH), buf(size_t(C) * kW) {
    std::mt19937 g(sizeof(T) * 8 + C);
    for (auto& v : src) v = T(g());
  }
  const T* region() const { return src.data() + size_t(C) * kB; }
};

template <class T, int C>
Frame<T, C>& frame() {
  static Frame<T, C> f;
  return f;
}

template <class T>
using Driver = void (*)(const T*, int, VxaiSize, const Vxa32f*, int, T*, int, Vxa32f*);

// Args: kernel size.
template <class T, int C>
void run(benchmark::State& state, Driver<T> drv, int cvDepth) {
  const int n = int(state.range(0));
  if (vxaInitCpu(70) != vxaStsNoErr) {
    state.SkipWithError("no AVX");
    return;
  }
  Frame<T, C>& f = frame<T, C>();
  std::vector<float> k(n);
  {
    std::mt19937 g(n);
    float sum = 0;
    for (auto& v : k) sum += (v = float(g() % 100) + 1.0f);
    for (auto& v : k) v /= sum;
  }
  const int anchor = n / 2;
  const int es = int(sizeof(T));
  const T* origin = f.region() - C * (n - 1 - anchor);
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(1);
  const cv::Mat src(kH, kW, CV_MAKETYPE(cvDepth, C), const_cast<T*>(f.region()), size_t(f.stride) * es);
  cv::Mat dst(kH, kW, CV_MAKETYPE(cvDepth, C), f.peer.data());
  cv::Mat kx(1, n, CV_32FC1), ky(1, 1, CV_32FC1);
  for (int i = 0; i < n; ++i) kx.at<float>(0, n - 1 - i) = k[size_t(i)];
  ky.at<float>(0, 0) = 1.0f;
  double bestPeer = 1e30;
#else
  (void)cvDepth;
#endif
  double best = 1e30;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    drv(origin, f.stride * es, {kW, kH}, k.data() + n - 1, n, f.dst.data(), C * kW * es, f.buf.data());
    best = std::min(best, ms_since(t0));
#ifdef VXA_HAVE_OPENCV
    t0 = std::chrono::steady_clock::now();
    cv::sepFilter2D(src, dst, -1, kx, ky, cv::Point(n - 1 - anchor, 0), 0, cv::BORDER_REPLICATE);
    bestPeer = std::min(bestPeer, ms_since(t0));
#endif
    benchmark::ClobberMemory();
  }
  state.counters["ours_ms"] = best;
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = bestPeer;
  state.counters["ratio"] = best / bestPeer;
#endif
  vxaInit();
}

#ifndef CV_8U
#define CV_8U 0
#define CV_16U 2
#define CV_16S 3
#endif

void BM_RowIntAvx_8u_C1(benchmark::State& s) { run<Vxa8u, 1>(s, &qe_ownFilterRow32f_8u_C1R_avxk, CV_8U); }
void BM_RowIntAvx_8u_C3(benchmark::State& s) { run<Vxa8u, 3>(s, &qe_ownFilterRow32f_8u_C3R_avxk, CV_8U); }
void BM_RowIntAvx_8u_C4(benchmark::State& s) { run<Vxa8u, 4>(s, &qe_ownFilterRow32f_8u_C4R_avxk, CV_8U); }
void BM_RowIntAvx_16u_C1(benchmark::State& s) { run<Vxa16u, 1>(s, &qe_ownFilterRow32f_16u_C1R_avxk, CV_16U); }
void BM_RowIntAvx_16u_C3(benchmark::State& s) { run<Vxa16u, 3>(s, &qe_ownFilterRow32f_16u_C3R_avxk, CV_16U); }
void BM_RowIntAvx_16s_C1(benchmark::State& s) { run<Vxa16s, 1>(s, &qe_ownFilterRow32f_16s_C1R_avxk, CV_16S); }
void BM_RowIntAvx_16s_C4(benchmark::State& s) { run<Vxa16s, 4>(s, &qe_ownFilterRow32f_16s_C4R_avxk, CV_16S); }

#define VXA_ARGS \
  ->ArgsProduct({{3, 7, 9, 17}})->ArgNames({"k"})->Iterations(30)->UseRealTime()->Unit(benchmark::kMillisecond)
BENCHMARK(BM_RowIntAvx_8u_C1) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_8u_C3) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_8u_C4) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_16u_C1) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_16u_C3) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_16s_C1) VXA_ARGS;
BENCHMARK(BM_RowIntAvx_16s_C4) VXA_ARGS;
#undef VXA_ARGS

}  // namespace
