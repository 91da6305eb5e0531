// Median filters at the AVX level against cv::medianBlur on the same
// 1920x1080 pixels: 8u with 7x7 and 15x15 masks (general medians), 32f with
// 3x3 and 5x5. Our source carries the window border; OpenCV makes its own.
// Each iteration runs both libraries back to back (A/B interleaved, so both
// see the same machine load); the counters are the fastest call of each and
// their ratio ours / OpenCV. Arguments: mask side, thread count of both
// libraries (0: the default count).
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

constexpr int kW = 1920, kH = 1080;

template <class T>
struct Bordered {
  int k, cols, rows, step;
  std::vector<T> src, dst;
  explicit Bordered(int side) : k(side), cols(kW + side - 1), rows(kH + side - 1) {
    step = (cols * int(sizeof(T)) + 63) / 64 * 64;
    src.resize(size_t(step / int(sizeof(T))) * rows);
    dst.resize(size_t(kW) * kH);
    // A smooth picture with noise: medians move by small steps, as in photographs.
    std::mt19937 g(7);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x)
        src[size_t(y) * (step / sizeof(T)) + x] = T(((x / 7 + y / 5) % 200) + int(g() % 48));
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
  return state.range(1) > 0 ? int(state.range(1)) : defaultThreads;
}

template <class T, class Ours>
void run(benchmark::State& state, Ours ours, int cvType) {
  const int t = threads_of(state);
  vxaInitCpu(70);
  vxaSetNumThreads(t);
  Bordered<T> im(int(state.range(0)));
  const VxaiSize roi{kW, kH}, mask{im.k, im.k};
  const VxaiPoint anchor{im.k / 2, im.k / 2};
  vxabench::AbMin ab;
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
  const cv::Mat src(kH, kW, cvType, const_cast<T*>(im.region()), size_t(im.step));
  cv::Mat out(kH, kW, cvType);
#endif
  const auto mine = [&] {
    ours(im.region(), im.step, im.dst.data(), kW * int(sizeof(T)), roi, mask, anchor);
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

void BM_Median_8u(benchmark::State& s) { run<Vxa8u>(s, &vxaiFilterMedian_8u_C1R, 0 /* CV_8UC1 */); }
void BM_Median_32f(benchmark::State& s) { run<Vxa32f>(s, &vxaiFilterMedian_32f_C1R, 5 /* CV_32FC1 */); }

BENCHMARK(BM_Median_8u)->Args({7, 1})->Args({7, 0})->Args({15, 1})->Args({15, 0})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Median_32f)->Args({3, 1})->Args({3, 0})->Args({5, 1})->Args({5, 0})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
