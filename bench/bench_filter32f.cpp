// Float 2D convolution (vxaiFilter_32f_C1R) with 3x3, 5x5 and 7x7 kernels on
// a 1920x1080 image, and with 3x3 to 15x15 kernels on 1920x1080 and
// 3840x2160, against cv::filter2D on the same data, at every level
// (forced with vxaInitCpu), on one thread, four threads and the default
// thread count.
//
// Both read the same bordered source: ours gets the region and a centred
// anchor; OpenCV gets the region as a view into the bordered image (so its
// border pixels are the real neighbours) and the kernel flipped (it
// correlates). Each iteration runs ours and the peer once, alternately; the
// counters report each side's minimum and the ratio ours / peer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "support/ab.h"
#include "support/threads.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

struct Bench {
  int W, H, k;
  int bw, bh;  // bordered source size
  std::vector<float> src, dst, kernel, flipped;
  Bench(int w, int h, int k_) : W(w), H(h), k(k_), bw(w + k_ - 1), bh(h + k_ - 1) {
    std::mt19937 g(7);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    src.resize(size_t(bw) * bh);
    for (auto& v : src) v = u(g);
    dst.resize(size_t(W) * H);
    kernel.resize(size_t(k) * k);
    for (auto& v : kernel) v = u(g);
    flipped.assign(kernel.rbegin(), kernel.rend());
  }
  const float* roi() const { return src.data() + size_t(k / 2) * bw + k / 2; }
};

// One image size, kernel size, level code (for vxaInitCpu) and thread count
// (0: the library's default): ours and the peer alternately, with each
// side's minimum, the ratio and GFLOP/s (a multiply and an add per tap).
void run_vs_cv(benchmark::State& state, int W, int H, int k, int code, int threadArg) {
  const int threads = threadArg > 0 ? threadArg : vxabench::default_threads();
  vxaInitCpu(VxaCpuCode(code));
  vxaSetNumThreads(threads);
  cv::setNumThreads(threads);
  Bench b(W, H, k);
  cv::Mat whole(b.bh, b.bw, CV_32F, b.src.data());
  cv::Mat view = whole(cv::Rect(k / 2, k / 2, b.W, b.H));
  cv::Mat cvDst(b.H, b.W, CV_32F);
  cv::Mat cvKernel(k, k, CV_32F, b.flipped.data());
  vxabench::AbMin ab;
  for (auto _ : state) {
    state.SetIterationTime(ab.pair(
        [&] {
          vxaiFilter_32f_C1R(b.roi(), b.bw * 4, b.dst.data(), b.W * 4, {b.W, b.H}, b.kernel.data(), {k, k},
                             {k / 2, k / 2});
          benchmark::ClobberMemory();
        },
        [&] {
          cv::filter2D(view, cvDst, CV_32F, cvKernel, cv::Point(-1, -1), 0.0, cv::BORDER_REPLICATE);
          benchmark::ClobberMemory();
        }));
  }
  const double ours = ab.ours_ms() * 1e-3, peer = ab.peer_ms() * 1e-3;
  const double flops = 2.0 * k * k * double(W) * H;
  state.counters["ours_us"] = ours * 1e6;
  state.counters["cv_us"] = peer * 1e6;
  state.counters["ratio"] = ours / peer;
  state.counters["ours_gflops"] = flops / ours * 1e-9;
  state.counters["cv_gflops"] = flops / peer * 1e-9;
  state.counters["threads"] = threads;
  vxaInit();
}

// Arguments: kernel size, level code for vxaInitCpu, threads (0: default).
void BM_Filter32f_C1R_vs_cv(benchmark::State& state) {
  run_vs_cv(state, 1920, 1080, int(state.range(0)), int(state.range(1)), int(state.range(2)));
}

// Levels: qa (SSE3), qc (SSSE3 in-order), qd (SSE4.1), qe (AVX).
void level_args(benchmark::internal::Benchmark* b) {
  for (int k : {3, 5, 7})
    for (int code : {0, 36, 37, 70})
      for (int t : {1, 4, 0}) b->Args({k, code, t});
}
BENCHMARK(BM_Filter32f_C1R_vs_cv)->Apply(level_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Kernels 3x3 to 15x15 on 1920x1080 and 3840x2160 (the sizes where the
// kernel-table drivers carry the work), at every level, one thread and the
// default thread count; also GFLOP/s (a multiply and an add per tap).
// Arguments: kernel size, image (0: 1920x1080, 1: 3840x2160), level code,
// threads (0: default).
void BM_Filter32f_C1R_sizes_vs_cv(benchmark::State& state) {
  const bool big = state.range(1) != 0;
  run_vs_cv(state, big ? 3840 : 1920, big ? 2160 : 1080, int(state.range(0)), int(state.range(2)),
            int(state.range(3)));
}

void size_args(benchmark::internal::Benchmark* b) {
  for (int img : {0, 1})
    for (int k = 3; k <= 15; k += 2)
      for (int code : {0, 36, 37, 70})
        for (int t : {1, 0}) b->Args({k, img, code, t});
}
BENCHMARK(BM_Filter32f_C1R_sizes_vs_cv)->Apply(size_args)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
#endif
