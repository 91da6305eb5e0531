// Four-point cubic rotation of a 1920 x 1080 32f C1 image by 10 degrees about
// its centre: each level's cubic warp row kernel (qc, qd, qe) over the row
// ranges of the covered area (precomputed once: the destination pixels whose
// inverse point lies inside the source), against cv::warpAffine with
// INTER_CUBIC | WARP_INVERSE_MAP and BORDER_TRANSPARENT on the same image and
// the same inverse map (pixels outside the source keep their value in both).
// Ours and the peer run interleaved and the fastest pass of each is kept;
// the ratio ours/peer is reported with OpenCV at one thread and at its
// default count (threads 0). The row kernel runs on the calling thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 1920, kH = 1080;

struct Scene {
  std::vector<float> src, buf;
  std::vector<int> ranges;
  double c[6];
  Scene() : src(size_t(kW) * kH), buf(size_t(2 * kW)) {
    std::mt19937 g(11);
    for (auto& v : src) v = float(g() % 4096) * 0.25f;
    const double a = 10.0 * 3.141592653589793 / 180.0, cx = (kW - 1) / 2.0, cy = (kH - 1) / 2.0;
    c[0] = std::cos(a);
    c[1] = std::sin(a);
    c[3] = -std::sin(a);
    c[4] = std::cos(a);
    c[2] = cx - (c[0] * cx + c[1] * cy);
    c[5] = cy - (c[3] * cx + c[4] * cy);
    for (int y = 0; y < kH; ++y) {
      int xb = kW, xe = -1;
      for (int x = 0; x < kW; ++x) {
        const double sx = c[0] * x + c[1] * y + c[2], sy = c[3] * x + c[4] * y + c[5];
        if (sx >= 0 && sy >= 0 && sx <= kW - 1 && sy <= kH - 1) xb = std::min(xb, x), xe = std::max(xe, x);
      }
      ranges.push_back(xb);
      ranges.push_back(xe);
    }
  }
};
Scene& scene() {
  static Scene s;
  return s;
}

using RowKernel = void (*)(const void*, void*, int, int, int, int, const int*, const double*, int, int, float*);
const RowKernel kCubic32f[5] = {nullptr, nullptr, &qc_ownpi_WarpAffine_C_32f_C1, &qd_ownpi_WarpAffine_C_32f_C1,
                                &qe_ownpi_WarpAffine_C_32f_C1};

void ours(int lv, float* dst) {
  Scene& s = scene();
  kCubic32f[lv](s.src.data(), dst, kW * 4, kW * 4, 0, kH - 1, s.ranges.data(), s.c, kW - 1, kH - 1, s.buf.data());
}

double nanos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

#ifdef VXA_HAVE_OPENCV
// Arguments: level id (2 qc, 3 qd, 4 qe), OpenCV threads (0: its default).
void BM_WarpCubic32fRotate(benchmark::State& state) {
  Scene& s = scene();
  const int lv = int(state.range(0));
  static const int defaultThreads = cv::getNumThreads();
  cv::setNumThreads(state.range(1) > 0 ? int(state.range(1)) : defaultThreads);
  std::vector<float> a(s.src.size()), b(s.src.size());
  cv::Mat src(kH, kW, CV_32FC1, s.src.data()), dst(kH, kW, CV_32FC1, b.data());
  const cv::Mat m = (cv::Mat_<double>(2, 3) << s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5]);
  double bestOurs = 1e30, bestPeer = 1e30;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ours(lv, a.data());
    const auto t1 = std::chrono::steady_clock::now();
    cv::warpAffine(src, dst, m, dst.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP, cv::BORDER_TRANSPARENT);
    const auto t2 = std::chrono::steady_clock::now();
    bestOurs = std::min(bestOurs, nanos(t0, t1));
    bestPeer = std::min(bestPeer, nanos(t1, t2));
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  state.counters["ours_ms"] = bestOurs / 1e6;
  state.counters["peer_ms"] = bestPeer / 1e6;
  state.counters["ratio"] = bestOurs / bestPeer;
  state.counters["threads"] = cv::getNumThreads();
  cv::setNumThreads(defaultThreads);
}
BENCHMARK(BM_WarpCubic32fRotate)
    ->ArgsProduct({{4, 3, 2}, {1, 0}})
    ->ArgNames({"level", "threads"})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#else
void BM_WarpCubic32fRotate(benchmark::State& state) {
  std::vector<float> a(scene().src.size());
  for (auto _ : state) {
    ours(int(state.range(0)), a.data());
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_WarpCubic32fRotate)->Arg(4)->Arg(3)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
