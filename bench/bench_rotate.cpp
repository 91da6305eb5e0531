// Rotation against OpenCV on the same 1920x1080 image: 30 degrees about
// the centre with linear interpolation (32f and 8u) against cv::warpAffine
// with the same matrix, and the quarter turn against cv::rotate, at the AVX,
// SSE4.1, MOVBE and SSE3 levels, one thread and the default count on both
// sides.
// Interleaved minimums (bench/support/ab.h); ratio is ours / OpenCV.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ab.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kW = 1920, kH = 1080;

template <class T>
using RotFn = VxaStatus (*)(const T*, VxaiSize, int, VxaiRect, T*, int, VxaiRect, double, double, double, int);

template <class T>
void fill(std::vector<T>& v) {
  std::mt19937 g(7);
  for (auto& x : v) x = T(g() % 251);
}

void set_threads(int threads) {
  int defaults = 1;
  vxaGetNumThreads(&defaults);
  static const int kDefault = defaults;
  vxaSetNumThreads(threads == 0 ? kDefault : threads);
  cv::setNumThreads(threads == 0 ? -1 : threads);
}

// Args: level (4 qe, 3 qd, 2 qc, 0 qa), threads (0: default). The level
// members by level id (the SSSE3 level has none of its own).
template <class T>
using RotLevels = RotFn<T>[5];

template <class T>
void run_rotate(benchmark::State& state, const RotLevels<T>& fns, int cvType, double angle) {
  const int level = int(state.range(0)), threads = int(state.range(1));
  set_threads(threads);
  const RotFn<T> fn = fns[level];
  const bool quarter = angle == 90.0;
  const int dw = quarter ? kH : kW, dh = quarter ? kW : kH;
  std::vector<T> src(size_t(kW) * kH), ours(size_t(dw) * dh), peer(size_t(dw) * dh);
  fill(src);
  double xs = 0, ys = 0;
  if (quarter) {
    // Source (0, kW - 1 - ...): the whole image lands on the destination.
    xs = 0, ys = kW - 1;
  } else {
    qe_vxaiGetRotateShift(kW / 2.0, kH / 2.0, angle, &xs, &ys);
  }
  const double t = angle / 180.0 * 3.141592653589793;
  const cv::Mat s(kH, kW, cvType, src.data()), d(dh, dw, cvType, peer.data());
  cv::Mat m = (cv::Mat_<double>(2, 3) << std::cos(t), std::sin(t), xs, -std::sin(t), std::cos(t), ys);
  auto a = [&] {
    fn(src.data(), {kW, kH}, kW * int(sizeof(T)), {0, 0, kW, kH}, ours.data(), dw * int(sizeof(T)),
       {0, 0, dw, dh}, angle, xs, ys, VXAI_INTERP_LINEAR);
  };
  auto b = [&] {
    cv::Mat out = d;
    if (quarter) cv::rotate(s, out, cv::ROTATE_90_COUNTERCLOCKWISE);
    else cv::warpAffine(s, out, m, out.size(), cv::INTER_LINEAR);
  };
  vxabench::AbMin ab;
  for (auto _ : state) state.SetIterationTime(ab.pair(a, b));
  ab.report(state, "ours_ms", "opencv_ms");
  set_threads(0);
}

const RotLevels<Vxa32f> k32f = {&qa_vxaiRotate_32f_C1R, nullptr, &qc_vxaiRotate_32f_C1R, &qd_vxaiRotate_32f_C1R,
                                 &qe_vxaiRotate_32f_C1R};
const RotLevels<Vxa8u> k8u = {&qa_vxaiRotate_8u_C1R, nullptr, &qc_vxaiRotate_8u_C1R, &qd_vxaiRotate_8u_C1R,
                              &qe_vxaiRotate_8u_C1R};

void BM_Rotate30_32f_linear(benchmark::State& s) { run_rotate<Vxa32f>(s, k32f, CV_32F, 30.0); }
void BM_Rotate30_8u_linear(benchmark::State& s) { run_rotate<Vxa8u>(s, k8u, CV_8U, 30.0); }
void BM_Rotate90_8u(benchmark::State& s) { run_rotate<Vxa8u>(s, k8u, CV_8U, 90.0); }
void BM_Rotate90_32f(benchmark::State& s) { run_rotate<Vxa32f>(s, k32f, CV_32F, 90.0); }

#define VXA_ARGS                                                                              \
  ->ArgNames({"level", "threads"})->ArgsProduct({{4, 3, 2, 0}, {1, 0}})                      \
      ->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Rotate30_32f_linear) VXA_ARGS;
BENCHMARK(BM_Rotate30_8u_linear) VXA_ARGS;
BENCHMARK(BM_Rotate90_8u) VXA_ARGS;
BENCHMARK(BM_Rotate90_32f) VXA_ARGS;
#undef VXA_ARGS

}  // namespace

#endif
