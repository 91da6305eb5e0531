// Single-point interpolation kernels over a set of mapped points of one
// image, each level's member against two peers on the same points: a plain
// scalar loop written here (the same taps and weights, no care for the
// evaluation order or the stores) and OpenCV's cv::remap with INTER_CUBIC
// (Catmull-Rom and cubic kinds; OpenCV's cubic uses a = -0.75) or
// INTER_LANCZOS4 (an 8 x 8 Lanczos against our 6 x 6) with replicated
// borders. Ours and the peer run interleaved; the fastest pass of each is
// kept and the ratio ours/peer reported. The kernels are serial by nature;
// OpenCV runs with one thread and with its default count (threads 0).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

constexpr int kW = 640, kH = 480, kMapW = 128, kMapH = 128;

struct Scene {
  std::vector<Vxa8u> img;
  std::vector<float> mx, my;  // interior points
  std::vector<float> bx, by;  // points whose block crosses the edge
  std::vector<Vxa8u> out;
  Scene() : img(size_t(kW) * kH), mx(kMapW * kMapH), my(mx.size()), bx(mx.size()), by(mx.size()), out(mx.size()) {
    std::mt19937 g(11);
    for (auto& v : img) v = Vxa8u(g() % 256);
    std::uniform_real_distribution<float> ix(2.0f, kW - 4.5f), iy(2.0f, kH - 4.5f), edge(-1.0f, 1.9f);
    for (size_t i = 0; i < mx.size(); ++i) {
      mx[i] = ix(g);
      my[i] = iy(g);
      // A band along one of the four edges.
      const int side = int(g() % 4);
      bx[i] = side == 0 ? edge(g) : side == 1 ? float(kW - 1) - edge(g) : ix(g);
      by[i] = side == 2 ? edge(g) : side == 3 ? float(kH - 1) - edge(g) : iy(g);
    }
  }
};
const Scene& scene() {
  static const Scene s;
  return s;
}

using PixelFn = void (*)(const Vxa8u*, int, int, Vxa8u*, int, float, float);
using PixelBFn = void (*)(const Vxa8u*, int, int, Vxa8u*, int, const int*, const int*, float, float);
using IndexFn = void (*)(int, int*, double);

enum Kind { kCR = 0, kC = 1, kL3 = 2 };

// The interior member of a kind (SSE3 level only).
void ours_interior(Kind k, Vxa8u* out) {
  const Scene& s = scene();
  const PixelFn fn = k == kCR ? qa_ownpi_dInterPoint_CR_Pixel_8u
                     : k == kC ? qa_ownpi_dInterPoint_C_Pixel_8u
                               : qa_ownpi_dInterPoint_L3_Pixel_8u;
  const int back = k == kL3 ? 2 : 1;
  for (size_t i = 0; i < s.mx.size(); ++i) {
    const int n = int(s.mx[i] + 1e-7), m = int(s.my[i] + 1e-7);
    const Vxa8u* p = s.img.data() + size_t(m - back) * kW + (n - back);
    if (k == kL3)
      fn(p, kW, 1, out + i, 1, (float(n) - 2.0f) - s.mx[i], (float(m) - 2.0f) - s.my[i]);
    else
      fn(p, kW, 1, out + i, 1, s.mx[i] - float(n), s.my[i] - float(m));
  }
}

// The border member of a level, with its index function, as the row code calls it.
void ours_border(Kind k, int level, Vxa8u* out) {
  static const PixelBFn cr[5] = {qa_ownpi_dInterPoint_CR_PixelB_8u, qb_ownpi_dInterPoint_CR_PixelB_8u,
                                 qc_ownpi_dInterPoint_CR_PixelB_8u, qd_ownpi_dInterPoint_CR_PixelB_8u,
                                 qe_ownpi_dInterPoint_CR_PixelB_8u};
  static const PixelBFn l3[5] = {qa_ownpi_dInterPoint_L3_PixelB_8u, nullptr, qc_ownpi_dInterPoint_L3_PixelB_8u,
                                 qd_ownpi_dInterPoint_L3_PixelB_8u, qe_ownpi_dInterPoint_L3_PixelB_8u};
  static const IndexFn icr[5] = {qa_setIndexCR, qb_setIndexCR, qc_setIndexCR, qd_setIndexCR, qe_setIndexCR};
  static const IndexFn il3[5] = {qa_setIndexL3, nullptr, qc_setIndexL3, qd_setIndexL3, qe_setIndexL3};
  const Scene& s = scene();
  const PixelBFn fn = k == kCR ? cr[level] : l3[level];
  const IndexFn index = k == kCR ? icr[level] : il3[level];
  const int N = k == kCR ? 4 : 6;
  for (size_t i = 0; i < s.bx.size(); ++i) {
    int xi[6], yi[6];
    index(kW, xi, double(s.bx[i]));
    index(kH, yi, double(s.by[i]));
    const Vxa8u* p = s.img.data() + size_t(yi[0]) * kW + xi[0];
    int sum = 0;
    for (int j = N - 1; j >= 1; --j) {
      xi[j] -= xi[0];
      yi[j] -= yi[j - 1];
      sum += yi[j];
    }
    yi[0] = sum;
    const float n = std::trunc(s.bx[i] + 1e-7f), m = std::trunc(s.by[i] + 1e-7f);
    if (k == kCR)
      fn(p, kW, 1, out + i, 1, xi, yi, s.bx[i] - n, s.by[i] - m);
    else
      fn(p, kW, 1, out + i, 1, xi, yi, (n - 2.0f) - s.bx[i], (m - 2.0f) - s.by[i]);
  }
}

// The plain scalar loop: float positions, double weights, taps clamped
// inline, rounding by adding 0.5.
double cr_w(double t, int k) {
  const double a = -0.5, d = std::fabs(t - (k - 1));
  return d <= 1 ? (a + 2) * d * d * d - (a + 3) * d * d + 1 : d < 2 ? a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a : 0;
}
double cubic_w(double t, int k) {
  const double p[4] = {-1, 0, 1, 2};
  double w = 1;
  for (int j = 0; j < 4; ++j)
    if (j != k) w *= (t - p[j]) / (p[k] - p[j]);
  return w;
}
double l3_w(double d) {
  if (d == 0) return 1;
  if (std::fabs(d) >= 3) return 0;
  const double a = M_PI * d;
  return 3 * std::sin(a) * std::sin(a / 3) / (a * a);
}
void scalar_loop(Kind k, bool atBorder, Vxa8u* out) {
  const Scene& s = scene();
  const auto& X = atBorder ? s.bx : s.mx;
  const auto& Y = atBorder ? s.by : s.my;
  const int N = k == kL3 ? 6 : 4, back = k == kL3 ? 2 : 1;
  for (size_t i = 0; i < X.size(); ++i) {
    const int n = int(std::floor(X[i])), m = int(std::floor(Y[i]));
    const double fx = X[i] - n, fy = Y[i] - m;
    double wx[6], wy[6], sx = 0, sy = 0;
    for (int j = 0; j < N; ++j) {
      wx[j] = k == kCR ? cr_w(fx, j) : k == kC ? cubic_w(fx, j) : l3_w(fx + back - j);
      wy[j] = k == kCR ? cr_w(fy, j) : k == kC ? cubic_w(fy, j) : l3_w(fy + back - j);
      sx += wx[j];
      sy += wy[j];
    }
    double v = 0;
    for (int r = 0; r < N; ++r) {
      const int yy = std::clamp(m - back + r, 0, kH - 1);
      double acc = 0;
      for (int j = 0; j < N; ++j) acc += wx[j] * s.img[size_t(yy) * kW + size_t(std::clamp(n - back + j, 0, kW - 1))];
      v += wy[r] * acc;
    }
    if (k == kL3) v /= sx * sy;
    out[i] = Vxa8u(std::clamp(v + 0.5, 0.0, 255.0));
  }
}

template <class Ours, class Peer>
void ab(benchmark::State& state, Ours&& ours, Peer&& peer) {
  vxabench::AbMin m;
  std::vector<Vxa8u> a(scene().mx.size()), b(a.size());
  for (auto _ : state) {
    m.pair([&] { ours(a.data()); }, [&] { peer(b.data()); });
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  const double bestOurs = m.ours_ms() * 1e6, bestPeer = m.peer_ms() * 1e6;  // ns
  const double pts = double(a.size());
  state.counters["ours_ns_pt"] = bestOurs / pts;
  state.counters["peer_ns_pt"] = bestPeer / pts;
  state.counters["ratio"] = bestOurs / bestPeer;
}

// Args: kind (0 CR, 1 cubic, 2 Lanczos-3), level (border forms; interior: qa).
void BM_Interior_vs_Scalar(benchmark::State& state) {
  const Kind k = Kind(state.range(0));
  ab(state, [&](Vxa8u* o) { ours_interior(k, o); }, [&](Vxa8u* o) { scalar_loop(k, false, o); });
}
void BM_Border_vs_Scalar(benchmark::State& state) {
  const Kind k = Kind(state.range(0));
  const int level = int(state.range(1));
  ab(state, [&](Vxa8u* o) { ours_border(k, level, o); }, [&](Vxa8u* o) { scalar_loop(k, true, o); });
}
BENCHMARK(BM_Interior_vs_Scalar)->ArgsProduct({{0, 1, 2}})->ArgNames({"kind"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Border_vs_Scalar)
    ->ArgsProduct({{0}, {0, 1, 2, 3, 4}})
    ->Args({2, 0})->Args({2, 2})->Args({2, 3})->Args({2, 4})
    ->ArgNames({"kind", "level"})
    ->Unit(benchmark::kMillisecond);

#ifdef VXA_HAVE_OPENCV
// cv::remap of the same points (a kMapW x kMapH map) with replicated borders.
void cv_points(bool atBorder, int interpolation, Vxa8u* out) {
  const Scene& s = scene();
  const cv::Mat src(kH, kW, CV_8UC1, const_cast<Vxa8u*>(s.img.data()));
  const cv::Mat mx(kMapH, kMapW, CV_32FC1, const_cast<float*>(atBorder ? s.bx.data() : s.mx.data()));
  const cv::Mat my(kMapH, kMapW, CV_32FC1, const_cast<float*>(atBorder ? s.by.data() : s.my.data()));
  cv::Mat dst(kMapH, kMapW, CV_8UC1, out);
  cv::remap(src, dst, mx, my, interpolation, cv::BORDER_REPLICATE);
}
int cv_threads(const benchmark::State& state, int arg) {
  static const int defaultThreads = cv::getNumThreads();
  const int t = state.range(arg) > 0 ? int(state.range(arg)) : defaultThreads;
  cv::setNumThreads(t);
  return t;
}
// Args: kind, OpenCV threads (0: its default).
void BM_Interior_vs_Remap(benchmark::State& state) {
  const Kind k = Kind(state.range(0));
  state.counters["cv_threads"] = cv_threads(state, 1);
  const int interp = k == kL3 ? cv::INTER_LANCZOS4 : cv::INTER_CUBIC;
  ab(state, [&](Vxa8u* o) { ours_interior(k, o); }, [&](Vxa8u* o) { cv_points(false, interp, o); });
}
// Args: kind, level, OpenCV threads.
void BM_Border_vs_Remap(benchmark::State& state) {
  const Kind k = Kind(state.range(0));
  const int level = int(state.range(1));
  state.counters["cv_threads"] = cv_threads(state, 2);
  const int interp = k == kL3 ? cv::INTER_LANCZOS4 : cv::INTER_CUBIC;
  ab(state, [&](Vxa8u* o) { ours_border(k, level, o); }, [&](Vxa8u* o) { cv_points(true, interp, o); });
}
BENCHMARK(BM_Interior_vs_Remap)->ArgsProduct({{0, 1, 2}, {1, 0}})->ArgNames({"kind", "threads"})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Border_vs_Remap)
    ->ArgsProduct({{0}, {0, 1, 2, 3, 4}, {1, 0}})
    ->ArgsProduct({{2}, {0, 2, 3, 4}, {1, 0}})
    ->ArgNames({"kind", "level", "threads"})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
