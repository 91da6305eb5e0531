// Square median masks (3x3, 5x5) of 8u and 16u images at the AVX level
// against cv::medianBlur on the same pixels, at 1920x1080 and 3840x2160. Our
// source carries the window border; OpenCV makes its own. Each iteration
// runs both libraries back to back (A/B interleaved, so both see the same
// machine load); the counters are the fastest call of each and their ratio
// ours / OpenCV. Arguments: mask side, image width, thread count of both
// libraries (0: the default count). The square kernels run on the calling
// thread whatever the count; OpenCV spreads its rows over its threads.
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

template <class T>
struct Bordered {
  int k, w, h, cols, rows, step;
  std::vector<T> src, dst;
  Bordered(int side, int width) : k(side), w(width), h(width * 9 / 16), cols(w + side - 1), rows(h + side - 1) {
    step = (cols * int(sizeof(T)) + 63) / 64 * 64;
    src.resize(size_t(step / int(sizeof(T))) * rows);
    dst.resize(size_t(w) * h);
    // A smooth picture with noise: medians move by small steps, as in photographs.
    std::mt19937 g(7);
    const int scale = sizeof(T) == 1 ? 1 : 257;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x)
        src[size_t(y) * (step / sizeof(T)) + x] = T((((x / 7 + y / 5) % 200) + int(g() % 48)) * scale);
  }
  const T* region() const { return src.data() + size_t(k / 2) * (step / sizeof(T)) + k / 2; }
};

int threads_of(const benchmark::State& state) {
  static const int defaultThreads = [] {
    vxaInitCpu(70);
    int t = 1;
    vxaGetNumThreads(&t);
    return t;
  }();
  return state.range(2) > 0 ? int(state.range(2)) : defaultThreads;
}

template <class T, class Ours>
void run(benchmark::State& state, Ours ours, int cvType, int cpuCode = 70) {
  const int t = threads_of(state);
  vxaInitCpu(cpuCode);
  vxaSetNumThreads(t);
  Bordered<T> im(int(state.range(0)), int(state.range(1)));
  const VxaiSize roi{im.w, im.h}, mask{im.k, im.k};
  const VxaiPoint anchor{im.k / 2, im.k / 2};
  vxabench::AbMin ab;
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
  const cv::Mat src(im.h, im.w, cvType, const_cast<T*>(im.region()), size_t(im.step));
  cv::Mat out(im.h, im.w, cvType);
#endif
  const auto mine = [&] {
    ours(im.region(), im.step, im.dst.data(), im.w * int(sizeof(T)), roi, mask, anchor);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) {
#ifdef VXA_HAVE_OPENCV
    state.SetIterationTime(ab.pair(mine, [&] {
      cv::medianBlur(src, out, im.k);
      benchmark::ClobberMemory();
    }));
#else
    state.SetIterationTime(ab.single(mine));
#endif
  }
  ab.report(state, "ours_ms", "opencv_ms");
  state.counters["threads"] = t;
}

void BM_MedianSquare_8u(benchmark::State& s) { run<Vxa8u>(s, &vxaiFilterMedian_8u_C1R, 0 /* CV_8UC1 */); }
void BM_MedianSquare_16u(benchmark::State& s) { run<Vxa16u>(s, &vxaiFilterMedian_16u_C1R, 2 /* CV_16UC1 */); }

// The other levels at one thread, 1920x1080: the fourth argument is the
// processor code that forces the level (0 qa, 36 qc, 37 qd).
void BM_MedianSquareLevel_8u(benchmark::State& s) {
  run<Vxa8u>(s, &vxaiFilterMedian_8u_C1R, 0, int(s.range(3)));
}
void BM_MedianSquareLevel_16u(benchmark::State& s) {
  run<Vxa16u>(s, &vxaiFilterMedian_16u_C1R, 2, int(s.range(3)));
}
void level_args(benchmark::internal::Benchmark* b) {
  for (int side : {3, 5})
    for (int code : {0, 36, 37}) b->Args({side, 1920, 1, code});
}

void square_args(benchmark::internal::Benchmark* b) {
  for (int side : {3, 5})
    for (int width : {1920, 3840})
      for (int threads : {1, 0}) b->Args({side, width, threads});
}

BENCHMARK(BM_MedianSquare_8u)->Apply(square_args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MedianSquare_16u)->Apply(square_args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_MedianSquareLevel_8u)->Apply(level_args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_MedianSquareLevel_16u)->Apply(level_args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace
