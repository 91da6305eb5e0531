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
#include "vxakit/vxakit.h"

namespace {

constexpr int kW = 1920, kH = 1080;

struct Images {
  std::vector<Vxa8u> mask, marker;
};

// A smooth random field: white noise blurred at three scales and summed,
// stretched to 0..255.
Images natural() {
  std::mt19937 g(2024);
  std::uniform_real_distribution<float> u(0.f, 1.f);
  std::vector<float> acc(size_t(kW) * kH, 0.f);
  for (int radius : {40, 12, 3}) {
    std::vector<float> a(acc.size()), b(acc.size());
    for (float& v : a) v = u(g);
    for (int pass = 0; pass < 3; ++pass) {  // three box blurs ~ a Gaussian
      for (int y = 0; y < kH; ++y) {         // horizontal
        float s = 0;
        const float* row = &a[size_t(y) * kW];
        float* out = &b[size_t(y) * kW];
        for (int x = -radius; x < kW; ++x) {
          if (x + radius < kW) s += row[x + radius];
          if (x - radius - 1 >= 0) s -= row[x - radius - 1];
          if (x >= 0) out[x] = s;
        }
      }
      for (int x = 0; x < kW; ++x) {  // vertical
        float s = 0;
        for (int y = -radius; y < kH; ++y) {
          if (y + radius < kH) s += b[size_t(y + radius) * kW + x];
          if (y - radius - 1 >= 0) s -= b[size_t(y - radius - 1) * kW + x];
          if (y >= 0) a[size_t(y) * kW + x] = s;
        }
      }
    }
    float lo = 1e30f, hi = -1e30f;
    for (float v : a) lo = std::min(lo, v), hi = std::max(hi, v);
    const float weight = radius == 40 ? 0.6f : radius == 12 ? 0.3f : 0.1f;
    for (size_t i = 0; i < a.size(); ++i) acc[i] += weight * (a[i] - lo) / (hi - lo);
  }
  Images im;
  im.mask.resize(acc.size());
  im.marker.assign(acc.size(), 0);
  for (size_t i = 0; i < acc.size(); ++i)
    im.mask[i] = Vxa8u(std::clamp(int(acc[i] * 255.f + 0.5f), 0, 255));
  std::uniform_int_distribution<size_t> at(0, acc.size() - 1);
  for (int i = 0; i < 2000; ++i) {  // about one pixel in a thousand
    const size_t p = at(g);
    im.marker[p] = im.mask[p];
  }
  return im;
}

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
  static const Images n = natural(), m = maze();
  return which == 0 ? n : m;
}

// The hybrid baseline on a copy framed by one pixel of mask 0 (such pixels
// never change, so no neighbour test needs a bounds check).
class Hybrid {
 public:
  void run(const Vxa8u* mask, Vxa8u* marker, int w, int h, bool eight) {
    const int pw = w + 2;
    I_.assign(size_t(pw) * (h + 2), 0);
    J_.assign(I_.size(), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t p = size_t(y + 1) * pw + x + 1;
        I_[p] = mask[size_t(y) * w + x];
        J_[p] = std::min(marker[size_t(y) * w + x], I_[p]);
      }
    const ptrdiff_t up = -pw;
    const ptrdiff_t fwd8[4] = {-1, up - 1, up, up + 1}, fwd4[2] = {-1, up};
    const ptrdiff_t* nf = eight ? fwd8 : fwd4;
    const int nn = eight ? 4 : 2;
    Vxa8u* J = J_.data();
    const Vxa8u* I = I_.data();
    for (int y = 1; y <= h; ++y)
      for (int x = 1; x <= w; ++x) {
        const size_t p = size_t(y) * pw + x;
        Vxa8u v = J[p];
        for (int k = 0; k < nn; ++k) v = std::max(v, J[p + nf[k]]);
        J[p] = std::min(v, I[p]);
      }
    queue_.clear();
    for (int y = h; y >= 1; --y)
      for (int x = w; x >= 1; --x) {
        const size_t p = size_t(y) * pw + x;
        Vxa8u v = J[p];
        for (int k = 0; k < nn; ++k) v = std::max(v, J[p - nf[k]]);
        v = std::min(v, I[p]);
        J[p] = v;
        for (int k = 0; k < nn; ++k) {
          const size_t q = p - nf[k];
          if (J[q] < v && J[q] < I[q]) {
            queue_.push_back(int32_t(p));
            break;
          }
        }
      }
    const ptrdiff_t all8[8] = {-1, 1, up - 1, up, up + 1, -up - 1, -up, -up + 1};
    const ptrdiff_t all4[4] = {-1, 1, up, -up};
    const ptrdiff_t* na = eight ? all8 : all4;
    const int na_n = eight ? 8 : 4;
    for (size_t head = 0; head < queue_.size(); ++head) {
      const size_t p = size_t(queue_[head]);
      const Vxa8u v = J[p];
      for (int k = 0; k < na_n; ++k) {
        const size_t q = p + na[k];
        if (J[q] < v && I[q] != J[q]) {
          J[q] = std::min(v, I[q]);
          queue_.push_back(int32_t(q));
        }
      }
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) marker[size_t(y) * w + x] = J[size_t(y + 1) * pw + x + 1];
  }

 private:
  std::vector<Vxa8u> I_, J_;
  std::vector<int32_t> queue_;
};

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
  double best = 1e30;  // the fastest single call: the figure least disturbed by other load
  Vxa8u* buf = block.data() + (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64 +
               int(state.range(3));
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(out.data(), im.marker.data(), out.size());
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    vxaiMorphReconstructDilate_8u_C1IR(im.mask.data(), kW, out.data(), kW, {kW, kH}, buf,
                                       norm);
    best = std::min(best, std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["best_ms"] = best;
  std::vector<Vxa8u> counted, base = im.marker;
  state.counters["passes"] = count_passes(im, norm, counted);
  Hybrid().run(im.mask.data(), base.data(), kW, kH, norm == VXAI_NORM_INF);
  state.counters["same_as_baseline"] = out == base && counted == base;
  state.SetItemsProcessed(state.iterations() * int64_t(kW) * kH);
}

void BM_Hybrid(benchmark::State& state) {
  const Images& im = image(int(state.range(0)));
  const bool eight = state.range(1) == VXAI_NORM_INF;
  Hybrid h;
  std::vector<Vxa8u> out(im.marker.size());
  double best = 1e30;
  for (auto _ : state) {
    state.PauseTiming();
    std::memcpy(out.data(), im.marker.data(), out.size());
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    h.run(im.mask.data(), out.data(), kW, kH, eight);
    best = std::min(best, std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - t0).count());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["best_ms"] = best;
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
