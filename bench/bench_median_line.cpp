// Line medians of 8u on 1920x1080 pixels: the 5x1 and 1x5 vector kernels
// (through the public median) against the general 8u median of the same
// level on the same pixels and mask. OpenCV has no one-dimensional median
// (cv::medianBlur is square only), so the general route is the peer here.
// Each iteration runs both back to back; the counters are the fastest call
// of each and their ratio line / general. Arguments: mask (0: 5x1, 1: 1x5),
// level (0 qa, 2 qc, 3 qd, 4 qe).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "support/ab.h"
#include "vxakit/vxakit.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct Level {
  int cpuCode;
  VxaStatus (*general)(const Vxa8u*, int, Vxa8u*, int, VxaiSize, VxaiSize, int, int);
};
const Level kLevels[5] = {{0, &qa_ownvxaiFilterMedianCom_8u},
                          {0, nullptr},
                          {36, &qc_ownvxaiFilterMedianCom_8u},
                          {37, &qd_ownvxaiFilterMedianCom_8u},
                          {70, &qe_ownvxaiFilterMedianCom_8u}};

void BM_MedianLine_8u(benchmark::State& state) {
  const VxaiSize mask = state.range(0) == 0 ? VxaiSize{5, 1} : VxaiSize{1, 5};
  const Level& lv = kLevels[state.range(1)];
  vxaInitCpu(lv.cpuCode);
  const int cols = kW + mask.width - 1, rows = kH + mask.height - 1;
  const int step = (cols + 63) / 64 * 64;
  std::vector<Vxa8u> src(size_t(step) * rows), dst(size_t(kW) * kH), ref(size_t(kW) * kH);
  // A smooth picture with noise, as in photographs.
  std::mt19937 g(7);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) src[size_t(y) * step + x] = Vxa8u(((x / 7 + y / 5) % 200) + int(g() % 48));
  const Vxa8u* region = src.data() + size_t(mask.height / 2) * step + mask.width / 2;
  const VxaiPoint anchor{mask.width / 2, mask.height / 2};
  vxabench::AbMin ab;
  for (auto _ : state) {
    state.SetIterationTime(ab.pair(
        [&] {
          vxaiFilterMedian_8u_C1R(region, step, dst.data(), kW, {kW, kH}, mask, anchor);
          benchmark::ClobberMemory();
        },
        [&] {
          lv.general(src.data(), step, ref.data(), kW, {kW, kH}, mask, 1, 0);
          benchmark::ClobberMemory();
        }));
  }
  if (dst != ref) state.SkipWithError("the line route and the general route differ");
  ab.report(state, "line_ms", "general_ms");
  vxaInit();
}

BENCHMARK(BM_MedianLine_8u)
    ->ArgsProduct({{0, 1}, {4, 3, 2, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
