// Median filters at the AVX level against cv::medianBlur on the same
// 1920x1080 pixels: 8u with 7x7 and 15x15 masks (general medians), 32f with
// 3x3 and 5x5. Our source carries the window border; OpenCV makes its own.
// Each iteration runs both libraries back to back (A/B interleaved, so both
// see the same machine load); the counters are the fastest call of each and
// their ratio ours / OpenCV. Arguments: mask side, thread count of both
// libraries (0: the default count).
//
// BM_MedianFloat: the float squares at every level and at 1920x1080 and
// 3840x2160. Arguments: mask side, width (height 9/16 of it), thread count
// (0: the default), processor code of the level (0 qa, 33 qb, 37 qd, 70 qe),
// picture (0: the smooth picture; 1: the same with one NaN or negative zero
// in about every thousand pixels, so that nearly every window block holds
// one and takes the steps that place them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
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

int default_threads() {
  static const int defaultThreads = [] {
    vxaInitCpu(70);
    int t = 1;
    vxaGetNumThreads(&t);
    return t;
  }();
  return defaultThreads;
}

int threads_of(const benchmark::State& state) {
  return state.range(1) > 0 ? int(state.range(1)) : default_threads();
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

// The float picture: the smooth picture with noise, optionally speckled.
struct FloatPicture {
  int k, w, h, cols, rows, step;
  std::vector<float> src, dst;
  FloatPicture(int side, int width, int speckled)
      : k(side), w(width), h(width * 9 / 16), cols(w + side - 1), rows(h + side - 1) {
    step = (cols * 4 + 63) / 64 * 64;
    src.resize(size_t(step / 4) * rows);
    dst.resize(size_t(w) * h);
    std::mt19937 g(7);
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        float v = float(((x / 7 + y / 5) % 200) + int(g() % 48));
        if (speckled && g() % (speckled == 1 ? 1000 : 10) == 0)
          v = (g() & 1) ? std::numeric_limits<float>::quiet_NaN() : -0.0f;
        src[size_t(y) * (step / 4) + x] = v;
      }
  }
  const float* region() const { return src.data() + size_t(k / 2) * (step / 4) + k / 2; }
};

void BM_MedianFloat(benchmark::State& state) {
  const int side = int(state.range(0)), width = int(state.range(1));
  const int t = state.range(2) > 0 ? int(state.range(2)) : default_threads();
  vxaInitCpu(int(state.range(3)));
  vxaSetNumThreads(t);
  FloatPicture im(side, width, int(state.range(4)));
  const VxaiSize roi{im.w, im.h}, mask{side, side};
  const VxaiPoint anchor{side / 2, side / 2};
  vxabench::AbMin ab;
  const auto mine = [&] {
    vxaiFilterMedian_32f_C1R(im.region(), im.step, im.dst.data(), im.w * 4, roi, mask, anchor);
    benchmark::ClobberMemory();
  };
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
  const cv::Mat src(im.h, im.w, 5 /* CV_32FC1 */, const_cast<float*>(im.region()), size_t(im.step));
  cv::Mat out(im.h, im.w, 5);
  for (auto _ : state)
    state.SetIterationTime(ab.pair(mine, [&] {
      cv::medianBlur(src, out, side);
      benchmark::ClobberMemory();
    }));
#else
  for (auto _ : state) state.SetIterationTime(ab.single(mine));
#endif
  ab.report(state, "ours_ms", "opencv_ms");
  state.counters["threads"] = t;
  vxaInitCpu(70);
}

void float_args(benchmark::internal::Benchmark* b) {
  for (int side : {3, 5})
    for (int picture : {0, 1, 2})
      for (int width : {1920, 3840}) {
        for (int threads : {1, 0}) b->Args({side, width, threads, 70, picture});
        for (int code : {0, 33, 37}) b->Args({side, width, 1, code, picture});
      }
}

void BM_Median_8u(benchmark::State& s) { run<Vxa8u>(s, &vxaiFilterMedian_8u_C1R, 0 /* CV_8UC1 */); }
void BM_Median_32f(benchmark::State& s) { run<Vxa32f>(s, &vxaiFilterMedian_32f_C1R, 5 /* CV_32FC1 */); }

BENCHMARK(BM_Median_8u)->Args({7, 1})->Args({7, 0})->Args({15, 1})->Args({15, 0})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Median_32f)->Args({3, 1})->Args({3, 0})->Args({5, 1})->Args({5, 0})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_MedianFloat)->Apply(float_args)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
