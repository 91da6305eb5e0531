// Double 2D convolution on 1920x1080 with 5x5 and 9x9 kernels at every
// dispatch level (forced with vxaInitCpu) against cv::filter2D with CV_64F,
// on the same pixels (OpenCV reads the same border from the parent image),
// with one thread on both sides and with the default counts. The two calls
// alternate within each iteration; the fastest of each is kept and the
// counter `ratio` is ours / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "support/ab.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 1920, kH = 1080;
const int kCodes[5] = {0, 33, 36, 37, 70};  // qa qb qc qd qe
const char* const kNames[5] = {"qa", "qb(idx2)", "qc(idx3)", "qd", "qe"};

struct Setup {
  int k, cols, rows, step;
  std::vector<double> src, dst, kernel;
  std::vector<uint8_t> buffer;
  explicit Setup(int k_)
      : k(k_), cols(kW + k_ - 1), rows(kH + k_ - 1), step(cols * 8), src(size_t(cols) * rows),
        dst(size_t(kW) * kH), kernel(size_t(k_) * k_) {
    std::mt19937 g(7);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    for (auto& v : src) v = d(g);
    for (auto& v : kernel) v = d(g);
  }
  const Vxa64f* region() const { return src.data() + size_t(k / 2) * cols + k / 2; }
};

// Arguments: kernel side, level index 0..4, threads (0: the default count).
void BM_Filter64f(benchmark::State& state) {
  const int k = int(state.range(0)), level = int(state.range(1));
  vxaInitCpu(kCodes[level]);
  int threads = 1;
  vxaGetNumThreads(&threads);
  if (state.range(2) > 0) threads = int(state.range(2));
  vxaSetNumThreads(threads);
  Setup s(k);
  int bufSize = 0;
  vxaiFilterGetBufSize_64f_C1R({k, k}, kW, &bufSize);
  s.buffer.resize(size_t(bufSize) + 16);
  const VxaiPoint anchor{k / 2, k / 2};
  const auto ours = [&] {
    vxaiFilter_64f_C1R(s.region(), s.step, s.dst.data(), kW * 8, {kW, kH}, s.kernel.data(), {k, k},
                       anchor, s.buffer.data());
  };
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(threads);
  cv::Mat full(s.rows, s.cols, CV_64F, s.src.data());
  const cv::Mat roi = full(cv::Rect(k / 2, k / 2, kW, kH));
  cv::Mat kern(k, k, CV_64F, s.kernel.data()), flipped;
  cv::flip(kern, flipped, -1);  // filter2D correlates
  cv::Mat cvDst(kH, kW, CV_64F);
  const auto peer = [&] { cv::filter2D(roi, cvDst, CV_64F, flipped, cv::Point(k - 1 - k / 2, k - 1 - k / 2)); };
  ours();
  peer();
  double worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) worst = std::max(worst, std::abs(cvDst.at<double>(y, x) - s.dst[size_t(y) * kW + x]));
  if (worst > 1e-9) state.SkipWithError("results differ from OpenCV's");
#endif
  vxabench::AbMin ab;
  const auto mine = [&] {
    ours();
    benchmark::ClobberMemory();
  };
  for (auto _ : state) {
#ifdef VXA_HAVE_OPENCV
    ab.pair(mine, [&] {
      peer();
      benchmark::ClobberMemory();
    });
#else
    ab.single(mine);
#endif
    state.SetIterationTime(ab.last_ours_ms() * 1e-3);
  }
  state.SetLabel(kNames[level]);
  state.counters["threads"] = threads;
  ab.report(state);
  vxaInit();
}

void args(benchmark::internal::Benchmark* b) {
  for (int k : {5, 9})
    for (int threads : {1, 0})
      for (int level = 0; level < 5; ++level) b->Args({k, level, threads});
}
BENCHMARK(BM_Filter64f)->Apply(args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
