// Image division on 4K images at the AVX level, against OpenCV's cv::divide
// with the same thread count. Argument: the thread count of both libraries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"
#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

constexpr int kW = 3840, kH = 2160;

template <class T>
struct Images {
  std::vector<T> divisor, dividend, dst;
  Images() : divisor(size_t(kW) * kH), dividend(size_t(kW) * kH), dst(size_t(kW) * kH) {
    std::mt19937 gen(7);
    // Drawing starts at 1, so no divisor element is zero, whatever T is.
    std::uniform_int_distribution<int> v(1, 255);
    for (size_t i = 0; i < divisor.size(); ++i) {
      divisor[i] = T(v(gen));
      // Wider types scale the dividend by 97, giving at most 255 * 97 = 24735, which still fits a
      // signed 16-bit element; 8-bit images keep the factor 1.
      dividend[i] = T(v(gen) * (sizeof(T) > 1 ? 97 : 1));
    }
  }
};

template <class T>
Images<T>& images() {
  // One set per element type, built on the first call and kept until exit, so both libraries
  // divide the same pixels and overwrite the same dst.
  static Images<T> im;
  return im;
}

// On a shared machine the fastest repetition is the steadiest figure.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
#define VXA_DIV_BENCH(fn) \
  BENCHMARK(fn)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", fastest)

void setup(const benchmark::State& state) {
  vxaInitCpu(70);
  vxaSetNumThreads(int(state.range(0)));
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(int(state.range(0)));
#endif
}

template <class T>
void report(benchmark::State& state) {
  // Two images are read and one is written: for 8u, 3840 * 2160 * 3 = 24883200 bytes per
  // iteration. The leading int64_t keeps the whole product in 64 bits.
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH * 3 * int64_t(sizeof(T)));
}

template <class T, class Fn>
void run_vxa(benchmark::State& state, Fn fn) {
  setup(state);
  auto& im = images<T>();
  const int step = kW * int(sizeof(T));
  for (auto _ : state) {
    // The divisor goes in first, the reverse of cv::divide; swapped pointers would still compile,
    // as both have the same type. Steps are in bytes.
    fn(im.divisor.data(), step, im.dividend.data(), step, im.dst.data(), step, VxaiSize{kW, kH});
    benchmark::ClobberMemory();
  }
  report<T>(state);
}

void BM_Div_8u_vxa(benchmark::State& s) {
  // The pack holds the seven arguments from run_vxa; the wrapper appends the scale factor, which
  // the 32f entry does not take.
  run_vxa<Vxa8u>(s, [](auto... a) { return vxaiDiv_8u_C1RSfs(a..., 0); });
}
void BM_Div_16s_vxa(benchmark::State& s) {
  run_vxa<Vxa16s>(s, [](auto... a) { return vxaiDiv_16s_C1RSfs(a..., 0); });
}
void BM_Div_16u_vxa(benchmark::State& s) {
  run_vxa<Vxa16u>(s, [](auto... a) { return vxaiDiv_16u_C1RSfs(a..., 0); });
}
void BM_Div_32f_vxa(benchmark::State& s) {
  run_vxa<Vxa32f>(s, [](auto... a) { return vxaiDiv_32f_C1R(a...); });
}

#ifdef VXA_HAVE_OPENCV
template <class T>
void run_cv(benchmark::State& state, int type) {
  setup(state);
  auto& im = images<T>();
  // The headers wrap the vectors without copying, so type must describe the same element as T. dst
  // already has the result's size and type, so cv::divide fills it in place.
  cv::Mat divisor(kH, kW, type, im.divisor.data()), dividend(kH, kW, type, im.dividend.data()),
      dst(kH, kW, type, im.dst.data());
  for (auto _ : state) {
    cv::divide(dividend, divisor, dst);
    benchmark::ClobberMemory();
  }
  report<T>(state);
}
void BM_Div_8u_opencv(benchmark::State& s) { run_cv<Vxa8u>(s, CV_8UC1); }
void BM_Div_16s_opencv(benchmark::State& s) { run_cv<Vxa16s>(s, CV_16SC1); }
void BM_Div_16u_opencv(benchmark::State& s) { run_cv<Vxa16u>(s, CV_16UC1); }
void BM_Div_32f_opencv(benchmark::State& s) { run_cv<Vxa32f>(s, CV_32FC1); }
#endif

// Each type's two contenders run back to back, so they meet the same load.
VXA_DIV_BENCH(BM_Div_8u_vxa);
#ifdef VXA_HAVE_OPENCV
VXA_DIV_BENCH(BM_Div_8u_opencv);
#endif
VXA_DIV_BENCH(BM_Div_16s_vxa);
#ifdef VXA_HAVE_OPENCV
VXA_DIV_BENCH(BM_Div_16s_opencv);
#endif
VXA_DIV_BENCH(BM_Div_16u_vxa);
#ifdef VXA_HAVE_OPENCV
VXA_DIV_BENCH(BM_Div_16u_opencv);
#endif
VXA_DIV_BENCH(BM_Div_32f_vxa);
#ifdef VXA_HAVE_OPENCV
VXA_DIV_BENCH(BM_Div_32f_opencv);
#endif

}  // namespace
