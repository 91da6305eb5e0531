// Catmull-Rom and Lanczos-3 row interpolators: a whole remap (every row of a
// 512 x 384 map, a slight rotation and scale of a 640 x 480 source, so most
// points are interior, some reach the border path and some fall outside)
// driven row by row through one level's clipped kernel, against two peers on
// the same data: a plain scalar loop written here (double weights, clamped
// taps, no care for the evaluation order) and OpenCV's cv::remap with
// INTER_CUBIC (a = -0.75, not Catmull-Rom's -0.5) or INTER_LANCZOS4 (an
// 8 x 8 Lanczos against our 6 x 6), constant borders. Ours and the peer run
// interleaved; the fastest pass of each is kept and the ratio ours/peer
// reported. The row kernels are serial; OpenCV runs with one thread and with
// its default count (threads 0).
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

constexpr int kW = 640, kH = 480, kMapW = 512, kMapH = 384;

struct Scene {
  std::vector<Vxa8u> img8;
  std::vector<float> img32;
  std::vector<float> mx, my;
  Scene() : img8(size_t(kW) * kH), img32(img8.size()), mx(size_t(kMapW) * kMapH), my(mx.size()) {
    std::mt19937 g(7);
    for (size_t i = 0; i < img8.size(); ++i) {
      img8[i] = Vxa8u(g() % 256);
      img32[i] = float(img8[i]) * 0.25f;
    }
    const double a = 0.1, c = std::cos(a) * 1.2, s = std::sin(a) * 1.2;
    for (int y = 0; y < kMapH; ++y)
      for (int x = 0; x < kMapW; ++x) {
        mx[size_t(y) * kMapW + x] = float(c * x - s * y + 20.0);
        my[size_t(y) * kMapW + x] = float(s * x + c * y - 10.0);
      }
  }
};
const Scene& scene() {
  static const Scene s;
  return s;
}

using Row8 = void (*)(const Vxa8u*, int, Vxa8u*, const float*, const float*, int, int, int, int, int, int, int);
using Row32 = void (*)(const Vxa32f*, int, Vxa32f*, const float*, const float*, int, int, int, int, int, int, int);

const Row8 kCr8[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_CR_8u_C1, qd_ownpi_dInterVectorClip_CR_8u_C1,
                      qe_ownpi_dInterVectorClip_CR_8u_C1};
const Row8 kL38[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_L3_8u_C1, qd_ownpi_dInterVectorClip_L3_8u_C1,
                      qe_ownpi_dInterVectorClip_L3_8u_C1};
const Row32 kCr32[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_CR_32f_C1, qd_ownpi_dInterVectorClip_CR_32f_C1,
                        qe_ownpi_dInterVectorClip_CR_32f_C1};
const Row32 kL332[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_L3_32f_C1, qd_ownpi_dInterVectorClip_L3_32f_C1,
                        qe_ownpi_dInterVectorClip_L3_32f_C1};

template <class T>
void ours(bool l3, int level, T* out) {
  const Scene& s = scene();
  for (int y = 0; y < kMapH; ++y) {
    const size_t o = size_t(y) * kMapW;
    if constexpr (std::is_same_v<T, Vxa8u>)
      (l3 ? kL38 : kCr8)[level](s.img8.data(), kW, out + o, s.mx.data() + o, s.my.data() + o, kMapW, 0, 0, kW - 1,
                                kH - 1, kW - 1, kH - 1);
    else
      (l3 ? kL332 : kCr32)[level](s.img32.data(), kW * 4, out + o, s.mx.data() + o, s.my.data() + o, kMapW, 0, 0,
                                  kW - 1, kH - 1, kW - 1, kH - 1);
  }
}

double cr_w(double t, int k) {
  const double a = -0.5, d = std::fabs(t - (k - 1));
  return d <= 1 ? (a + 2) * d * d * d - (a + 3) * d * d + 1 : d < 2 ? a * d * d * d - 5 * a * d * d + 8 * a * d - 4 * a : 0;
}
double l3_w(double d) {
  if (d == 0) return 1;
  if (std::fabs(d) >= 3) return 0;
  const double a = M_PI * d;
  return 3 * std::sin(a) * std::sin(a / 3) / (a * a);
}
template <class T>
void scalar_loop(bool l3, T* out) {
  const Scene& s = scene();
  const T* img;
  if constexpr (std::is_same_v<T, Vxa8u>) img = s.img8.data();
  else img = s.img32.data();
  const int N = l3 ? 6 : 4, back = l3 ? 2 : 1;
  for (size_t i = 0; i < s.mx.size(); ++i) {
    const float X = s.mx[i], Y = s.my[i];
    if (!(X >= 0 && Y >= 0 && X <= kW - 1 && Y <= kH - 1)) continue;
    const int n = int(X), m = int(Y);
    const double fx = X - n, fy = Y - m;
    double wx[6], wy[6], sx = 0, sy = 0;
    for (int j = 0; j < N; ++j) {
      wx[j] = l3 ? l3_w(fx + back - j) : cr_w(fx, j);
      wy[j] = l3 ? l3_w(fy + back - j) : cr_w(fy, j);
      sx += wx[j];
      sy += wy[j];
    }
    double v = 0;
    for (int r = 0; r < N; ++r) {
      const int yy = std::clamp(m - back + r, 0, kH - 1);
      double acc = 0;
      for (int j = 0; j < N; ++j) acc += wx[j] * double(img[size_t(yy) * kW + size_t(std::clamp(n - back + j, 0, kW - 1))]);
      v += wy[r] * acc;
    }
    if (l3) v /= sx * sy;
    if constexpr (std::is_same_v<T, Vxa8u>) out[i] = Vxa8u(std::clamp(v + 0.5, 0.0, 255.0));
    else out[i] = float(v);
  }
}

template <class T, class Ours, class Peer>
void ab(benchmark::State& state, Ours&& o, Peer&& p) {
  vxabench::AbMin m;
  std::vector<T> a(scene().mx.size()), b(a.size());
  for (auto _ : state) {
    m.pair([&] { o(a.data()); }, [&] { p(b.data()); });
    benchmark::DoNotOptimize(a.data());
    benchmark::DoNotOptimize(b.data());
  }
  const double bestOurs = m.ours_ms() * 1e6, bestPeer = m.peer_ms() * 1e6;  // ns
  const double pts = double(a.size());
  state.counters["ours_ns_pt"] = bestOurs / pts;
  state.counters["peer_ns_pt"] = bestPeer / pts;
  state.counters["ratio"] = bestOurs / bestPeer;
}

// Args: kind (0 Catmull-Rom, 1 Lanczos-3), type (0 8u, 1 32f), level (2 qc, 3 qd, 4 qe).
void BM_RowsCrL3_vs_Scalar(benchmark::State& state) {
  const bool l3 = state.range(0) == 1;
  const int level = int(state.range(2));
  if (state.range(1) == 0)
    ab<Vxa8u>(state, [&](Vxa8u* o) { ours<Vxa8u>(l3, level, o); }, [&](Vxa8u* o) { scalar_loop<Vxa8u>(l3, o); });
  else
    ab<Vxa32f>(state, [&](Vxa32f* o) { ours<Vxa32f>(l3, level, o); }, [&](Vxa32f* o) { scalar_loop<Vxa32f>(l3, o); });
}
BENCHMARK(BM_RowsCrL3_vs_Scalar)
    ->ArgsProduct({{0, 1}, {0, 1}, {2, 3, 4}})
    ->ArgNames({"kind", "type", "level"})
    ->Unit(benchmark::kMillisecond);

#ifdef VXA_HAVE_OPENCV
template <class T>
void cv_remap(bool l3, T* out) {
  const Scene& s = scene();
  const int type = std::is_same_v<T, Vxa8u> ? CV_8UC1 : CV_32FC1;
  const void* img;
  if constexpr (std::is_same_v<T, Vxa8u>) img = s.img8.data();
  else img = s.img32.data();
  const cv::Mat src(kH, kW, type, const_cast<void*>(img));
  const cv::Mat mx(kMapH, kMapW, CV_32FC1, const_cast<float*>(s.mx.data()));
  const cv::Mat my(kMapH, kMapW, CV_32FC1, const_cast<float*>(s.my.data()));
  cv::Mat dst(kMapH, kMapW, type, out);
  cv::remap(src, dst, mx, my, l3 ? cv::INTER_LANCZOS4 : cv::INTER_CUBIC, cv::BORDER_TRANSPARENT);
}
int cv_threads(const benchmark::State& state, int arg) {
  static const int defaultThreads = cv::getNumThreads();
  const int t = state.range(arg) > 0 ? int(state.range(arg)) : defaultThreads;
  cv::setNumThreads(t);
  return t;
}
// Args: kind, type, level, OpenCV threads (0: its default).
void BM_RowsCrL3_vs_Remap(benchmark::State& state) {
  const bool l3 = state.range(0) == 1;
  const int level = int(state.range(2));
  state.counters["cv_threads"] = cv_threads(state, 3);
  if (state.range(1) == 0)
    ab<Vxa8u>(state, [&](Vxa8u* o) { ours<Vxa8u>(l3, level, o); }, [&](Vxa8u* o) { cv_remap<Vxa8u>(l3, o); });
  else
    ab<Vxa32f>(state, [&](Vxa32f* o) { ours<Vxa32f>(l3, level, o); }, [&](Vxa32f* o) { cv_remap<Vxa32f>(l3, o); });
}
BENCHMARK(BM_RowsCrL3_vs_Remap)
    ->ArgsProduct({{0, 1}, {0, 1}, {2, 3, 4}, {1, 0}})
    ->ArgNames({"kind", "type", "level", "threads"})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
