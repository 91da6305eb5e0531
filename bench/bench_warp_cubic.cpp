// Four-point cubic rotation of a 1920 x 1080 32f C1 image by 10 degrees about
// its centre through each level's 32f C1 warp entry (qa, qc, qd, qe), and
// each level's cubic warp row kernel alone (qc, qd, qe) over the row ranges
// of the covered area (precomputed once: the destination pixels whose
// inverse point lies inside the source), against cv::warpAffine with
// INTER_CUBIC and BORDER_TRANSPARENT on the same image and map (pixels
// outside the source keep their value in both).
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
  double fwd[2][3];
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
    // The forward map: the rotation the other way about the same centre.
    fwd[0][0] = c[0];
    fwd[0][1] = c[3];
    fwd[1][0] = c[1];
    fwd[1][1] = c[4];
    fwd[0][2] = cx - (fwd[0][0] * cx + fwd[0][1] * cy);
    fwd[1][2] = cy - (fwd[1][0] * cx + fwd[1][1] * cy);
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

using Entry = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
const Entry kEntry[5] = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R, &qd_vxaiWarpAffine_32f_C1R,
                         &qe_vxaiWarpAffine_32f_C1R};

// rows: the row kernel alone; otherwise the level's warp entry.
void ours(int lv, bool rows, float* dst) {
  Scene& s = scene();
  if (rows)
    kCubic32f[lv](s.src.data(), dst, kW * 4, kW * 4, 0, kH - 1, s.ranges.data(), s.c, kW - 1, kH - 1, s.buf.data());
  else
    kEntry[lv](s.src.data(), {kW, kH}, kW * 4, {0, 0, kW, kH}, dst, kW * 4, {0, 0, kW, kH}, s.fwd, VXAI_INTERP_CUBIC);
}

double nanos(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::nano>(b - a).count();
}

#ifdef VXA_HAVE_OPENCV
// Arguments: level id (0 qa, 2 qc, 3 qd, 4 qe), OpenCV threads (0: its
// default), rows (1: the row kernel alone over the precomputed ranges).
void BM_WarpCubic32fRotate(benchmark::State& state) {
  Scene& s = scene();
  const int lv = int(state.range(0));
  const bool rows = state.range(2) != 0;
  if (rows && lv == 0) {
    state.SkipWithError("the SSE3 rows are internal");
    return;
  }
  static const int defaultThreads = cv::getNumThreads();
  cv::setNumThreads(state.range(1) > 0 ? int(state.range(1)) : defaultThreads);
  std::vector<float> a(s.src.size()), b(s.src.size());
  cv::Mat src(kH, kW, CV_32FC1, s.src.data()), dst(kH, kW, CV_32FC1, b.data());
  const cv::Mat m = (cv::Mat_<double>(2, 3) << s.fwd[0][0], s.fwd[0][1], s.fwd[0][2], s.fwd[1][0], s.fwd[1][1],
                     s.fwd[1][2]);
  double bestOurs = 1e30, bestPeer = 1e30;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    ours(lv, rows, a.data());
    const auto t1 = std::chrono::steady_clock::now();
    cv::warpAffine(src, dst, m, dst.size(), cv::INTER_CUBIC, cv::BORDER_TRANSPARENT);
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
    ->ArgsProduct({{4, 3, 2, 0}, {1, 0}, {0, 1}})
    ->ArgNames({"level", "threads", "rows"})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#else
void BM_WarpCubic32fRotate(benchmark::State& state) {
  std::vector<float> a(scene().src.size());
  for (auto _ : state) {
    ours(int(state.range(0)), false, a.data());
    benchmark::DoNotOptimize(a.data());
  }
}
BENCHMARK(BM_WarpCubic32fRotate)->Arg(4)->Arg(3)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace
