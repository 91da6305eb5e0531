// Linear affine warp of a 1920 x 1080 32f C1 image, a rotation by 30
// degrees about the centre given as coefficients, through the level entries
// of vxaiWarpAffine_32f_C1R, against cv::warpAffine (INTER_LINEAR,
// BORDER_TRANSPARENT: only covered pixels are written, as ours) on the same
// image and map. Each iteration runs both back to back (A/B interleaved);
// the counters are the fastest call of each and their ratio ours / OpenCV.
// Arguments: level id (0 qa, 2 qc, 3 qd, 4 qe), thread count of both
// libraries (0: the default). The warp runs on the calling thread whatever
// the count; OpenCV spreads its rows over its threads.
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

struct WarpData {
  std::vector<float> src, dst, peer;
  double c[2][3];
  WarpData() : src(size_t(kW) * kH), dst(src.size()), peer(src.size()) {
    std::mt19937 g(11);
    for (auto& v : src) v = float(g() % 4096) * 0.25f;
    const double a = 30.0 * 3.14159265358979323846 / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = (kW - 1) / 2.0, cy = (kH - 1) / 2.0;
    c[0][0] = ca;
    c[0][1] = sa;
    c[0][2] = cx - ca * cx - sa * cy;
    c[1][0] = -sa;
    c[1][1] = ca;
    c[1][2] = cy + sa * cx - ca * cy;
  }
};
WarpData& data() {
  static WarpData d;
  return d;
}

using Entry = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
const Entry kLevels[5] = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R,
                          &qd_vxaiWarpAffine_32f_C1R, &qe_vxaiWarpAffine_32f_C1R};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_WarpAffine32fLinear(benchmark::State& state) {
  WarpData& d = data();
  const Entry f = kLevels[state.range(0)];
  static const int defaultThreads = [] {
    int t = 1;
    vxaGetNumThreads(&t);
    return t;
  }();
  const int t = state.range(1) > 0 ? int(state.range(1)) : defaultThreads;
  vxaSetNumThreads(t);
  const int step = kW * 4;
  double bestOurs = 1e30, bestPeer = 1e30;
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
  const cv::Mat src(kH, kW, CV_32FC1, d.src.data());
  cv::Mat out(kH, kW, CV_32FC1, d.peer.data());
  const cv::Mat m = (cv::Mat_<double>(2, 3) << d.c[0][0], d.c[0][1], d.c[0][2], d.c[1][0], d.c[1][1], d.c[1][2]);
#endif
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    const VxaStatus s =
        f(d.src.data(), {kW, kH}, step, {0, 0, kW, kH}, d.dst.data(), step, {0, 0, kW, kH}, d.c, VXAI_INTERP_LINEAR);
    auto b = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
    double total = seconds(a, b);
    bestOurs = std::min(bestOurs, total);
#ifdef VXA_HAVE_OPENCV
    a = std::chrono::steady_clock::now();
    cv::warpAffine(src, out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    b = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    bestPeer = std::min(bestPeer, seconds(a, b));
    total += seconds(a, b);
#endif
    state.SetIterationTime(total);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["threads"] = t;
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
#endif
}
BENCHMARK(BM_WarpAffine32fLinear)
    ->ArgsProduct({{4, 3, 2, 0}, {1, 0}})
    ->ArgNames({"level", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
