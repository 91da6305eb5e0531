// Float-to-8u conversions of a 4K image (3840 x 2160): the AVX vector entry,
// the SSE4.1 one-channel image entry and the AVX four-channel image entry,
// each against a plain scalar loop and OpenCV's convertTo on the same data,
// one thread each (the conversions are single-threaded).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

constexpr int kW = 3840, kH = 2160;

struct Frame {
  int channels;
  std::vector<float> src;
  std::vector<Vxa8u> dst;
  // dst takes its length from src, so src must stay declared before it: members are initialised in
  // declaration order.
  explicit Frame(int ch) : channels(ch), src(size_t(kW) * kH * ch), dst(src.size()) {
    std::mt19937 g(5);
    // The range overshoots 0 to 255 on both sides, so roughly 15% of the values (45 of the 300
    // units) take the saturation paths.
    std::uniform_real_distribution<float> u(-20.0f, 280.0f);
    for (auto& x : src) x = u(g);
  }
};

Frame& frame(int ch) {
  // Both frames are built on the first call, whichever is asked for, and are then shared by the
  // benchmarks. Any ch other than 1 gets the four-channel frame.
  static Frame one(1), four(4);
  return ch == 1 ? one : four;
}

void setup() {
  static const bool init = [] {
    vxaInitCpu(70);
#ifdef VXA_HAVE_OPENCV
    cv::setNumThreads(1);
#endif
    return true;
  }();
  (void)init;
}

void bytes(benchmark::State& state, const Frame& f) {
  // Five bytes per element: a 4-byte float read and one byte written. Alpha counts too, so each
  // four-channel benchmark reports 33177600 * 5 = 165888000 bytes per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.src.size()) * 5);
}

// The loop a user would write: nearest-even rounding and saturation.
inline Vxa8u scalar_8u(float x) {
  const float r = std::nearbyint(x);
  // Clamping comes before the cast, because converting an out-of-range float to an 8-bit integer
  // is undefined. For example, 254.5 rounds to the even 254 and is cast, while 255.5 rounds to 256
  // and gives 255.
  return r <= 0.0f ? 0 : r >= 255.0f ? 255 : Vxa8u(r);
}

void BM_Vector32f8u_qe(benchmark::State& state) {
  setup();
  Frame& f = frame(1);
  for (auto _ : state) {
    qe_vxasConvert_32f8u_Sfs(f.src.data(), f.dst.data(), int(f.src.size()), int(state.range(0)), 0);
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_Vector32f8u_qe)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Image32f8uC1_qd(benchmark::State& state) {
  setup();
  Frame& f = frame(1);
  for (auto _ : state) {
    // Steps are in bytes: 3840 * 4 = 15360 for a float row and 3840 for an 8u row, with no padding
    // between rows.
    qd_vxaiConvert_32f8u_C1R(f.src.data(), kW * 4, f.dst.data(), kW, VxaiSize{kW, kH}, int(state.range(0)));
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_Image32f8uC1_qd)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Image32f8uAC4_qe(benchmark::State& state) {
  setup();
  Frame& f = frame(4);
  for (auto _ : state) {
    qe_vxaiConvert_32f8u_AC4R(f.src.data(), kW * 16, f.dst.data(), kW * 4, VxaiSize{kW, kH}, int(state.range(0)));
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_Image32f8uAC4_qe)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Scalar32f8uC1(benchmark::State& state) {
  setup();
  Frame& f = frame(1);
  for (auto _ : state) {
    for (size_t i = 0; i < f.src.size(); ++i) f.dst[i] = scalar_8u(f.src[i]);
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_Scalar32f8uC1)->Unit(benchmark::kMillisecond);

void BM_Scalar32f8uAC4(benchmark::State& state) {
  setup();
  Frame& f = frame(4);
  for (auto _ : state) {
    // Each pixel converts channels 0 to 2 only, so every fourth byte of dst keeps its old value.
    for (size_t i = 0; i < f.src.size(); i += 4)
      for (int c = 0; c < 3; ++c) f.dst[i + c] = scalar_8u(f.src[i + c]);
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_Scalar32f8uAC4)->Unit(benchmark::kMillisecond);

#ifdef VXA_HAVE_OPENCV
void BM_OpenCV32f8uC1(benchmark::State& state) {
  setup();
  Frame& f = frame(1);
  cv::Mat s(kH, kW, CV_32FC1, f.src.data()), d(kH, kW, CV_8UC1, f.dst.data());
  for (auto _ : state) {
    // Only the depth is given; the channel count follows the source. d already matches the result,
    // so the output lands in f.dst with no allocation inside the timed loop.
    s.convertTo(d, CV_8U);
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_OpenCV32f8uC1)->Unit(benchmark::kMillisecond);

// OpenCV has no alpha-keeping form: it converts all four channels.
void BM_OpenCV32f8uC4(benchmark::State& state) {
  setup();
  Frame& f = frame(4);
  cv::Mat s(kH, kW, CV_32FC4, f.src.data()), d(kH, kW, CV_8UC4, f.dst.data());
  for (auto _ : state) {
    s.convertTo(d, CV_8U);
    benchmark::ClobberMemory();
  }
  bytes(state, f);
}
BENCHMARK(BM_OpenCV32f8uC4)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
