// Pixel data movement at the AVX level: copy and fill of a 4K 8-bit image
// against memcpy and memset (the machine's bandwidth limit), and border
// replication against OpenCV's copyMakeBorder with replicated borders, one
// thread each, same images; and float border replication of 1080p and 4K
// images against copyMakeBorder interleaved (A B A B ..., minimums), at the
// AVX and SSE4.1 levels, each side writing its own destination (a
// destination that one side leaves out of the cache with non-temporal
// stores would cost the other side the reads of its lines).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

#include "support/ab.h"

namespace {

constexpr int kW = 3840, kH = 2160;  // 4K, one byte per pixel

struct Aligned {
  std::unique_ptr<uint8_t, decltype(&std::free)> p;
  explicit Aligned(size_t n) : p(static_cast<uint8_t*>(std::aligned_alloc(64, (n + 63) / 64 * 64)), &std::free) {
    std::memset(p.get(), 1, n);
  }
  uint8_t* get() const { return p.get(); }
};

void avx_level() { vxaInitCpu(70); }

void BM_Copy4K_qe(benchmark::State& state) {
  avx_level();
  Aligned s(size_t(kW) * kH), d(size_t(kW) * kH);
  for (auto _ : state) {
    qe_vxaiCopy_8u_C1R(s.get(), kW, d.get(), kW, {kW, kH});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Copy4K_qe)->Unit(benchmark::kMicrosecond);

void BM_Copy4K_memcpy(benchmark::State& state) {
  Aligned s(size_t(kW) * kH), d(size_t(kW) * kH);
  for (auto _ : state) {
    std::memcpy(d.get(), s.get(), size_t(kW) * kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Copy4K_memcpy)->Unit(benchmark::kMicrosecond);

void BM_Fill4K_qe(benchmark::State& state) {
  avx_level();
  Aligned d(size_t(kW) * kH);
  for (auto _ : state) {
    qe_vxaiSet_8u_C1R(7, d.get(), kW, {kW, kH});
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Fill4K_qe)->Unit(benchmark::kMicrosecond);

void BM_Fill4K_memset(benchmark::State& state) {
  Aligned d(size_t(kW) * kH);
  for (auto _ : state) {
    std::memset(d.get(), 7, size_t(kW) * kH);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kW * kH);
}
BENCHMARK(BM_Fill4K_memset)->Unit(benchmark::kMicrosecond);

// Border replication: a 1920 x 1080 source with `border` replicated pixels
// on every side.
template <class T>
void BM_ReplicateBorder_qe(benchmark::State& state) {
  avx_level();
  const int border = int(state.range(0)), sw = 1920, sh = 1080, dw = sw + 2 * border, dh = sh + 2 * border;
  std::vector<T> s(size_t(sw) * sh, T(3)), d(size_t(dw) * dh);
  for (auto _ : state) {
    if constexpr (sizeof(T) == 1)
      vxaiCopyReplicateBorder_8u_C1R(s.data(), sw, {sw, sh}, d.data(), dw, {dw, dh}, border, border);
    else
      vxaiCopyReplicateBorder_32f_C1R(s.data(), sw * 4, {sw, sh}, d.data(), dw * 4, {dw, dh}, border, border);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * dw * dh * int64_t(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_ReplicateBorder_qe, Vxa8u)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReplicateBorder_qe, Vxa32f)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

#ifdef VXA_HAVE_OPENCV
template <class T>
void BM_ReplicateBorder_opencv(benchmark::State& state) {
  cv::setNumThreads(1);
  const int border = int(state.range(0)), sw = 1920, sh = 1080;
  const int type = sizeof(T) == 1 ? CV_8UC1 : CV_32FC1;
  cv::Mat s(sh, sw, type, cv::Scalar(3)), d(sh + 2 * border, sw + 2 * border, type);
  for (auto _ : state) {
    cv::copyMakeBorder(s, d, border, border, border, border, cv::BORDER_REPLICATE);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * d.cols * d.rows * int64_t(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_ReplicateBorder_opencv, uint8_t)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReplicateBorder_opencv, float)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);

// Arguments: width, height, processor code of the level (70 AVX, 37 SSE4.1).
// An 8-pixel border on every side; pages of the source and of both
// destinations start at the same offset.
void BM_ReplicateBorder32f_AB(benchmark::State& state) {
  const int sw = int(state.range(0)), sh = int(state.range(1)), b = 8, dw = sw + 2 * b, dh = sh + 2 * b;
  vxaInitCpu(int(state.range(2)));
  cv::setNumThreads(1);
  const int sStep = (sw * 4 + 63) / 64 * 64, dStep = (dw * 4 + 63) / 64 * 64;
  vxabench::Placed src(size_t(sStep) * sh, 0), ours(size_t(dStep) * dh, 0), peer(size_t(dStep) * dh, 0);
  for (size_t i = 0; i < size_t(sStep) * sh / 4; ++i) src.as<float>()[i] = float(i % 1021) * 0.25f;
  const cv::Mat ms(sh, sw, CV_32FC1, src.data(), size_t(sStep));
  cv::Mat md(dh, dw, CV_32FC1, peer.data(), size_t(dStep));
  vxabench::AbMin ab;
  for (auto _ : state) {
    state.SetIterationTime(ab.pair(
        [&] {
          vxaiCopyReplicateBorder_32f_C1R(src.as<Vxa32f>(), sStep, {sw, sh}, ours.as<Vxa32f>(), dStep, {dw, dh}, b,
                                          b);
        },
        [&] { cv::copyMakeBorder(ms, md, b, b, b, b, cv::BORDER_REPLICATE); }));
  }
  ab.report(state);
  vxaInit();
}
BENCHMARK(BM_ReplicateBorder32f_AB)
    ->Args({1920, 1080, 70})
    ->Args({3840, 2160, 70})
    ->Args({1920, 1080, 37})
    ->Args({3840, 2160, 37})
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
