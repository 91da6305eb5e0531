// Integer column filter, a 7-row float kernel down a 1920x1080 8u image, at
// each level member against cv::sepFilter2D (8u to 8u, a one-tap row kernel
// of 1 and the same 7-row column kernel) on the same pixels with the same
// thread count (one thread, and each library's default). Ours and the peer
// run interleaved within every iteration; the minimum of each is kept and
// the ratio ours/peer reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "support/threads.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kW = 1920, kH = 1080, kTaps = 7, kAnchor = 3, kMargin = 3;

using FilterFn = VxaStatus (*)(const Vxa8u*, int, Vxa8u*, int, VxaiSize, const Vxa32f*, int, int);

struct Level {
  const char* name;
  FilterFn column;
};
const Level kLevels[] = {
    {"qa", &qa_vxaiFilterColumn32f_8u_C1R},
    {"qc", &qc_vxaiFilterColumn32f_8u_C1R},
    {"qd", &qd_vxaiFilterColumn32f_8u_C1R},
    {"qe", &qe_vxaiFilterColumn32f_8u_C1R},
};

// The source with a 3-row frame of real pixels above and below, so that
// both libraries read the same data and neither makes up a border.
struct Images {
  int srcRows = kH + 2 * kMargin;
  std::vector<Vxa8u> src, ours, peer;
  float ky[kTaps] = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.1875f, 0.125f, 0.0625f};
  float kx[1] = {1.0f};
  Images() : src(size_t(kW) * srcRows), ours(size_t(kW) * kH), peer(ours.size()) {
    std::mt19937 g(7);
    std::uniform_int_distribution<int> d(0, 255);
    for (Vxa8u& v : src) v = Vxa8u(d(g));
  }
};

using vxabench::default_threads;

void BM_FilterColumn32f_8u_7x1(benchmark::State& state) {
  const Level& lvl = kLevels[state.range(0)];
  const int defaults = default_threads();  // read before any count is set here
  const int threads = state.range(1) > 0 ? int(state.range(1)) : defaults;
  vxaSetNumThreads(threads);
  cv::setNumThreads(threads);
  static Images im;
  const Vxa8u* region = im.src.data() + size_t(kW) * kMargin;
  const cv::Mat whole(im.srcRows, kW, CV_8UC1, im.src.data());
  const cv::Mat roi = whole(cv::Rect(0, kMargin, kW, kH));
  cv::Mat peer(kH, kW, CV_8UC1, im.peer.data());
  const cv::Mat kx(1, 1, CV_32FC1, im.kx), ky(kTaps, 1, CV_32FC1, im.ky);
  using Clock = std::chrono::steady_clock;
  double bestOurs = 1e30, bestPeer = 1e30;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    lvl.column(region, kW, im.ours.data(), kW, VxaiSize{kW, kH}, im.ky, kTaps, kAnchor);
    benchmark::ClobberMemory();
    const auto t1 = Clock::now();
    // The ROI keeps its frame: OpenCV reads the same neighbouring rows.
    cv::sepFilter2D(roi, peer, CV_8U, kx, ky, cv::Point(0, kAnchor), 0.0, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
    const auto t2 = Clock::now();
    bestOurs = std::min(bestOurs, std::chrono::duration<double, std::milli>(t1 - t0).count());
    bestPeer = std::min(bestPeer, std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  state.counters["ours_ms"] = bestOurs;
  state.counters["peer_ms"] = bestPeer;
  state.counters["ratio"] = bestOurs / bestPeer;
  state.counters["threads"] = threads;
  state.SetLabel(lvl.name);
  vxaSetNumThreads(defaults);
}

// Arguments: level (0 qa, 1 qc, 2 qd, 3 qe), threads (0: the default count).
BENCHMARK(BM_FilterColumn32f_8u_7x1)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
#endif
