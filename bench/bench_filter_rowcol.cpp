// Separable float filtering, a 1x7 row pass then a 7x1 column pass over a
// 1920x1080 one-channel image, at each level member of the row and column
// filters, against cv::sepFilter2D (float) on the same pixels with the same
// thread count (one thread, and each library's default). Ours and the peer
// run interleaved within every iteration; the minimum of each is kept and
// the ratio ours/peer reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ab.h"
#include "support/threads.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kW = 1920, kH = 1080, kTaps = 7, kAnchor = 3, kMargin = 3;

using FilterFn = VxaStatus (*)(const Vxa32f*, int, Vxa32f*, int, VxaiSize, const Vxa32f*, int, int);

struct Level {
  const char* name;
  FilterFn row, column;
};
const Level kLevels[] = {
    {"qa", &qa_vxaiFilterRow_32f_C1R, &qa_vxaiFilterColumn_32f_C1R},
    {"qc", &qc_vxaiFilterRow_32f_C1R, &qc_vxaiFilterColumn_32f_C1R},
    {"qd", &qd_vxaiFilterRow_32f_C1R, &qd_vxaiFilterColumn_32f_C1R},
    {"qe", &qe_vxaiFilterRow_32f_C1R, &qe_vxaiFilterColumn_32f_C1R},
};

// The source with a 3-pixel frame of real pixels on every side, so that both
// libraries read the same data and neither makes up a border.
struct Images {
  int srcCols = kW + 2 * kMargin, srcRows = kH + 2 * kMargin;
  std::vector<float> src, tmp, ours, peer;
  float kx[kTaps] = {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f};
  float ky[kTaps] = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.1875f, 0.125f, 0.0625f};
  Images()
      : src(size_t(srcCols) * srcRows),
        tmp(size_t(kW) * srcRows),
        ours(size_t(kW) * kH),
        peer(ours.size()) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> d(0.0f, 255.0f);
    for (float& v : src) v = d(g);
  }
};

using vxabench::default_threads;

void BM_SepFilter32f_1x7_7x1(benchmark::State& state) {
  const Level& lvl = kLevels[state.range(0)];
  const int defaults = default_threads();  // read before any count is set here
  const int threads = state.range(1) > 0 ? int(state.range(1)) : defaults;
  vxaSetNumThreads(threads);
  cv::setNumThreads(threads);
  static Images im;
  const int srcStep = im.srcCols * 4, rowStep = kW * 4;
  // Row pass over the frame rows too, then the column pass.
  const float* rowRegion = im.src.data() + kMargin;
  const cv::Mat whole(im.srcRows, im.srcCols, CV_32FC1, im.src.data());
  const cv::Mat roi = whole(cv::Rect(kMargin, kMargin, kW, kH));
  cv::Mat peer(kH, kW, CV_32FC1, im.peer.data());
  const cv::Mat kx(1, kTaps, CV_32FC1, im.kx), ky(kTaps, 1, CV_32FC1, im.ky);
  vxabench::AbMin ab;
  for (auto _ : state) {
    ab.pair(
        [&] {
          lvl.row(rowRegion, srcStep, im.tmp.data(), rowStep, VxaiSize{kW, im.srcRows}, im.kx, kTaps,
                  kAnchor);
          lvl.column(im.tmp.data() + size_t(kW) * kMargin, rowStep, im.ours.data(), rowStep,
                     VxaiSize{kW, kH}, im.ky, kTaps, kAnchor);
          benchmark::ClobberMemory();
        },
        [&] {
          // The ROI keeps its frame: OpenCV reads the same neighbouring pixels.
          cv::sepFilter2D(roi, peer, CV_32F, kx, ky, cv::Point(-1, -1), 0.0, cv::BORDER_REPLICATE);
          benchmark::ClobberMemory();
        });
  }
  ab.report(state);
  state.counters["threads"] = threads;
  state.SetLabel(lvl.name);
  vxaSetNumThreads(defaults);
}

// Arguments: level (0 qa, 1 qc, 2 qd, 3 qe), threads (0: the default count).
BENCHMARK(BM_SepFilter32f_1x7_7x1)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
#endif
