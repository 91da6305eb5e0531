// Reconstruction by dilation on 1920x1080 images against a queue-based
// baseline: the hybrid algorithm of the image-analysis literature (one raster
// and one anti-raster scan, then a FIFO of the pixels that can still
// propagate), written here, one thread. A natural-looking image (smooth random
// field as mask, sparse marker) and a maze mask (one seed, long winding paths).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "../tests/support/recon_ref.h"
#include "support/ab.h"
#include "support/recon_baseline.h"
#include "vxakit/vxakit.h"

namespace {

constexpr int kW = 1920, kH = 1080;

using vxabench::Hybrid;
using vxabench::Images;

// A maze of 2x2 cells (the test images' generator), corridors 200 and walls
// 0, so that values travel only along the long winding corridors; the seed
// in one corner.
Images maze() {
  std::mt19937 g(77);
  const vxatest::recon::Plane<int> lv =
      vxatest::recon::mask_levels(kW, kH, vxatest::recon::Pattern::Maze, g);
  Images im;
  im.mask.resize(lv.v.size());
  for (size_t i = 0; i < lv.v.size(); ++i) im.mask[i] = lv.v[i] >= 120 ? 200 : 0;
  im.marker.assign(im.mask.size(), 0);
  im.marker[0] = 255;
  return im;
}

const Images& image(int which) {
  static const Images n = vxabench::natural(kW, kH), m = maze();
  return which == 0 ? n : m;
}

// The serial scheme driven here through the AVX pass kernels, to count the
// passes it makes (the propagation passes and every check pass).
int count_passes(const Images& im, int norm, std::vector<Vxa8u>& out) {
  out = im.marker;
  std::vector<Vxa8u> b(4 * kW), f(kH, 1);
  const int s = norm;  // slot: 1 L1, 0 Inf
  auto fwd = s ? &qe_ownReconstructDilate_8u_L1_Fwd : &qe_ownReconstructDilate_8u_Inf_Fwd;
  auto bwd = s ? &qe_ownReconstructDilate_8u_L1_Bwd : &qe_ownReconstructDilate_8u_Inf_Bwd;
  auto fc = s ? &qe_ownReconstructDilate_8u_L1_FwdCheck : &qe_ownReconstructDilate_8u_Inf_FwdCheck;
  auto bc = s ? &qe_ownReconstructDilate_8u_L1_BwdCheck : &qe_ownReconstructDilate_8u_Inf_BwdCheck;
  const Vxa8u* k = im.mask.data();
  Vxa8u* m = out.data();
  const size_t last = size_t(kH - 1) * kW, second = size_t(kH - 2) * kW;
  fwd(k, kW, m, kW, kW, 0, kH, 1, &b[0]);
  bwd(k + second, kW, m + second, kW, kW, kH - 2, -1, 0, &b[kW]);
  int passes = 2, param = 2;
  for (;;) {
    const int cF = fc(k, kW, m, kW, kW, 0, kH, param, f.data(), &b[0], &b[2 * kW]);
    ++passes;
    if (cF == 0) break;
    const int cB = bc(k + last, kW, m + last, kW, kW, kH - 1, -1, param, f.data(), &b[0],
                      &b[3 * kW]);
    ++passes;
    if (double(cB) > 0.9 * double(cF)) param -= 2;
    if (cB == 0) break;
  }
  return passes;
}

void setup(int threads) {
  vxaInitCpu(70);
  vxaSetNumThreads(threads);
}

void BM_Recon(benchmark::State& state) {
  const Images& im = image(int(state.range(0)));
  const int norm = int(state.range(1));
  setup(int(state.range(2)));
  int size = 0;
  vxaiMorphReconstructGetBufferSize_8u_C1({kW, kH}, &size);
  std::vector<Vxa8u> block(size + 128), out(im.marker.size());
  vxabench::Min best;  // the fastest single call: the figure least disturbed by other load
  Vxa8u* buf = block.data() + (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64 +
               int(state.range(3));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(out.data(), im.marker.data(), out.size());
    state.ResumeTiming();
    best.time([&] {
      vxaiMorphReconstructDilate_8u_C1IR(im.mask.data(), kW, out.data(), kW, {kW, kH}, buf,
                                         norm);
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["best_ms"] = best.ms();
  std::vector<Vxa8u> counted, base = im.marker;
  state.counters["passes"] = count_passes(im, norm, counted);
  Hybrid<Vxa8u>().run(im.mask.data(), base.data(), kW, kH, norm == VXAI_NORM_INF);
  state.counters["same_as_baseline"] = out == base && counted == base;
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

void BM_Hybrid(benchmark::State& state) {
  const Images& im = image(int(state.range(0)));
  const bool eight = state.range(1) == VXAI_NORM_INF;
  Hybrid<Vxa8u> h;
  std::vector<Vxa8u> out(im.marker.size());
  vxabench::Min best;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(out.data(), im.marker.data(), out.size());
    state.ResumeTiming();
    best.time([&] { h.run(im.mask.data(), out.data(), kW, kH, eight); });
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["best_ms"] = best.ms();
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

// Args: image (0 natural, 1 maze), norm (0 8-connected, 1 4-connected),
// threads, byte offset of the work buffer from a 64-byte boundary.
BENCHMARK(BM_Recon)
    ->ArgsProduct({{0, 1}, {0, 1}, {1, 2}, {0, 32}})
    ->ArgNames({"image", "norm", "threads", "bufoffset"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Hybrid)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"image", "norm"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
