// Remap of a 1920 x 1080 32f C1 image with linear, cubic, Catmull-Rom and
// Lanczos interpolation, at each level's entry point, side by side with
// cv::remap (INTER_LINEAR, INTER_CUBIC, INTER_LANCZOS4 as the nearest peer of
// both Catmull-Rom and Lanczos) on the same image and maps. Maps stay inside
// the image. Remap runs on the calling thread; the peer gets the thread count
// of the last argument (0: its default).
//
// Also, run interleaved with the fastest pass of each side kept: smooth
// edges against plain edges at each level (linear and cubic, a region whose
// border the map crosses, so that the band is blended), the public
// vxaiRemap_32f_C1R against cv::remap at one thread and at the default
// counts, and the public 32f and 64f functions against cv::remap on three
// map kinds (a small sine displacement of the identity, a rotation by 5
// degrees, a rotation by 30 degrees), 1080p and 4K, linear, cubic and
// nearest (plain and smooth edges), at one thread and at OpenCV's default
// count (remap itself always runs on the calling thread); nearest of every
// type and layout at each level against cv::remap at one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 1920, kH = 1080;

struct RemapData {
  std::vector<float> src, dst, mx, my;
  RemapData() : src(size_t(kW) * kH), dst(src.size()), mx(src.size()), my(src.size()) {
    std::mt19937 g(11);
    for (auto& v : src) v = float(g() % 4096) * 0.25f;
    for (int i = 0; i < kH; ++i)
      for (int j = 0; j < kW; ++j) {
        // A mild rotation and zoom about the centre, inside the image.
        const double cx = j - kW / 2.0, cy = i - kH / 2.0;
        mx[size_t(i) * kW + j] = float(kW / 2.0 + 0.9 * (cx * 0.996 - cy * 0.087));
        my[size_t(i) * kW + j] = float(kH / 2.0 + 0.9 * (cx * 0.087 + cy * 0.996));
      }
  }
};
RemapData& data() {
  static RemapData d;
  return d;
}

const int kInterp[4] = {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC, VXAI_INTERP_CATMULLROM, VXAI_INTERP_LANCZOS};
using Entry = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, const Vxa32f*, int, const Vxa32f*, int, Vxa32f*,
                            int, VxaiSize, int);
const Entry kLevels[5] = {&qa_vxaiRemap_32f_C1R, nullptr, &qc_vxaiRemap_32f_C1R, &qd_vxaiRemap_32f_C1R,
                          &qe_vxaiRemap_32f_C1R};

// Arguments: interpolation (0 linear, 1 cubic, 2 Catmull-Rom, 3 Lanczos), level id.
void BM_VxaRemap32f(benchmark::State& state) {
  RemapData& d = data();
  const Entry f = kLevels[state.range(1)];
  const int step = kW * 4;
  for (auto _ : state) {
    f(d.src.data(), {kW, kH}, step, {0, 0, kW, kH}, d.mx.data(), step, d.my.data(), step, d.dst.data(), step,
      {kW, kH}, kInterp[state.range(0)]);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(double(kW) * kH * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VxaRemap32f)
    ->ArgsProduct({{0, 1, 2, 3}, {4, 3, 2, 0}})
    ->ArgNames({"interp", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();


// Best of the interleaved passes of a and b: ratio a / b.
template <class A, class B>
void ab(benchmark::State& state, A&& a, B&& b) {
  double bestA = 1e30, bestB = 1e30;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    a();
    const auto t1 = std::chrono::steady_clock::now();
    b();
    const auto t2 = std::chrono::steady_clock::now();
    bestA = std::min(bestA, std::chrono::duration<double, std::milli>(t1 - t0).count());
    bestB = std::min(bestB, std::chrono::duration<double, std::milli>(t2 - t1).count());
    benchmark::ClobberMemory();
  }
  state.counters["a_ms"] = bestA;
  state.counters["b_ms"] = bestB;
  state.counters["ratio"] = bestA / bestB;
}

// Arguments: interpolation (0 linear, 1 cubic), level id. a: smooth edges,
// b: plain edges, same region {100, 100, 1720, 880}.
void BM_SmoothVsPlain32f(benchmark::State& state) {
  RemapData& d = data();
  const Entry f = kLevels[state.range(1)];
  const int step = kW * 4, interp = kInterp[state.range(0)];
  const VxaiRect roi{100, 100, kW - 200, kH - 200};
  std::vector<float> other(d.dst.size());
  ab(
      state,
      [&] {
        f(d.src.data(), {kW, kH}, step, roi, d.mx.data(), step, d.my.data(), step, d.dst.data(), step, {kW, kH},
          interp | VXAI_SMOOTH_EDGE);
      },
      [&] {
        f(d.src.data(), {kW, kH}, step, roi, d.mx.data(), step, d.my.data(), step, other.data(), step, {kW, kH},
          interp);
      });
}
BENCHMARK(BM_SmoothVsPlain32f)
    ->ArgsProduct({{0, 1}, {4, 3, 2, 0}})
    ->ArgNames({"interp", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ------------------------------------------------------------ map kinds
// Source, destination and maps of one size: kind 0 is the identity moved by
// a small sine displacement (at most 2.5 pixels, a slow wave along both
// axes), kind 1 a rotation by 5 degrees with a zoom of 0.95 about the
// centre. Both keep nearly every point inside the image. Kind 2 is a
// rotation by 30 degrees about the centre without zoom, whose corners map
// outside the image. The 64f side gets the same values in doubles;
// cv::remap takes float maps for both types.
struct MapData {
  int w, h;
  std::vector<float> src32, dst32, mx, my;
  std::vector<double> src64, dst64, mx64, my64;
  MapData(int kind, int w_, int h_) : w(w_), h(h_) {
    const size_t n = size_t(w) * size_t(h);
    src32.resize(n), dst32.resize(n), mx.resize(n), my.resize(n);
    src64.resize(n), dst64.resize(n), mx64.resize(n), my64.resize(n);
    std::mt19937 g(17);
    for (size_t k = 0; k < n; ++k) {
      src32[k] = float(g() % 4096) * 0.25f;
      src64[k] = double(src32[k]) + double(g() % 1024) * (1.0 / 4096.0);
    }
    const double pi = 3.141592653589793, a = (kind == 2 ? 30.0 : 5.0) * pi / 180.0;
    const double zoom = kind == 2 ? 1.0 : 0.95;
    for (int i = 0; i < h; ++i)
      for (int j = 0; j < w; ++j) {
        double x, y;
        if (kind == 0) {
          x = j + 2.5 * std::sin(2.0 * pi * (i / 157.0 + j / 211.0));
          y = i + 2.5 * std::cos(2.0 * pi * (j / 173.0 - i / 239.0));
        } else {
          const double cx = j - w / 2.0, cy = i - h / 2.0;
          x = w / 2.0 + zoom * (cx * std::cos(a) - cy * std::sin(a));
          y = h / 2.0 + zoom * (cx * std::sin(a) + cy * std::cos(a));
        }
        const size_t k = size_t(i) * w + j;
        mx[k] = float(x), my[k] = float(y);
        mx64[k] = double(mx[k]), my64[k] = double(my[k]);
      }
  }
};
// Cached by (kind, 4K); one at a time, so that 4K data does not pile up.
MapData& map_data(int kind, bool big) {
  static std::unique_ptr<MapData> d;
  static int have = -1;
  const int key = kind * 2 + (big ? 1 : 0);
  if (have != key) {
    d.reset();
    d = std::make_unique<MapData>(kind, big ? 3840 : 1920, big ? 2160 : 1080);
    have = key;
  }
  return *d;
}

using Entry64 = VxaStatus (*)(const Vxa64f*, VxaiSize, int, VxaiRect, const Vxa64f*, int, const Vxa64f*, int,
                              Vxa64f*, int, VxaiSize, int);
const Entry64 kLevels64[5] = {&qa_vxaiRemap_64f_C1R, nullptr, &qc_vxaiRemap_64f_C1R, &qd_vxaiRemap_64f_C1R,
                              &qe_vxaiRemap_64f_C1R};

// The interpolations of the map benchmarks: linear, cubic, nearest, and
// nearest with a smooth edge (against cv::remap's nearest).
const int kMapInterp[4] = {VXAI_INTERP_LINEAR, VXAI_INTERP_CUBIC, VXAI_INTERP_NEAREST,
                           int(VXAI_INTERP_NEAREST | VXAI_SMOOTH_EDGE)};

// One call of our remap on map data d: type 0 32f, 1 64f; level -1 is the
// public function.
void ours(MapData& d, int type, int interp, int level) {
  const VxaiSize sz{d.w, d.h};
  const VxaiRect roi{0, 0, d.w, d.h};
  if (type == 0) {
    const int step = d.w * 4;
    const Entry f = level < 0 ? &vxaiRemap_32f_C1R : kLevels[level];
    f(d.src32.data(), sz, step, roi, d.mx.data(), step, d.my.data(), step, d.dst32.data(), step, sz, interp);
  } else {
    const int step = d.w * 8;
    const Entry64 f = level < 0 ? &vxaiRemap_64f_C1R : kLevels64[level];
    f(d.src64.data(), sz, step, roi, d.mx64.data(), step, d.my64.data(), step, d.dst64.data(), step, sz, interp);
  }
}

// Arguments: map kind (0 sine, 1 rotation, 2 rotation by 30 degrees), 4K
// (0 1080p, 1 4K), type (0 32f, 1 64f), interpolation (0 linear, 1 cubic,
// 2 nearest, 3 nearest with a smooth edge), level id.
void BM_VxaRemapMaps(benchmark::State& state) {
  MapData& d = map_data(int(state.range(0)), state.range(1) != 0);
  const int type = int(state.range(2)), interp = kMapInterp[state.range(3)], level = int(state.range(4));
  for (auto _ : state) {
    ours(d, type, interp, level);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(double(d.w) * d.h * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VxaRemapMaps)
    ->ArgsProduct({{0, 1, 2}, {0}, {0, 1}, {0, 1, 2, 3}, {4, 3, 2, 0}})
    ->ArgNames({"map", "4k", "type", "interp", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef VXA_HAVE_OPENCV
// Arguments: map kind, 4K, type and interpolation as for BM_VxaRemapMaps, and
// OpenCV's thread count (1, or 0 for its default). a: the public
// vxaiRemap_32f_C1R or vxaiRemap_64f_C1R, b: cv::remap of the same source
// (64f included) with the float maps; interleaved, the fastest of each kept.
void BM_PublicVsCvMaps(benchmark::State& state) {
  MapData& d = map_data(int(state.range(0)), state.range(1) != 0);
  const int type = int(state.range(2)), k = int(state.range(3));
  static const int cvDefault = cv::getNumThreads();
  cv::setNumThreads(state.range(4) > 0 ? int(state.range(4)) : cvDefault);
  const int cvInterp[4] = {cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_NEAREST, cv::INTER_NEAREST};
  cv::Mat mx(d.h, d.w, CV_32FC1, d.mx.data()), my(d.h, d.w, CV_32FC1, d.my.data());
  cv::Mat src = type == 0 ? cv::Mat(d.h, d.w, CV_32FC1, d.src32.data()) : cv::Mat(d.h, d.w, CV_64FC1, d.src64.data());
  cv::Mat dst(d.h, d.w, type == 0 ? CV_32FC1 : CV_64FC1);
  ab(
      state, [&] { ours(d, type, kMapInterp[k], -1); },
      [&] { cv::remap(src, dst, mx, my, cvInterp[k], cv::BORDER_TRANSPARENT); });
  state.counters["cv_threads"] = cv::getNumThreads();
  cv::setNumThreads(cvDefault);
}
BENCHMARK(BM_PublicVsCvMaps)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}, {0, 1, 2, 3}, {1, 0}})
    ->ArgNames({"map", "4k", "type", "interp", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Each level's member against cv::remap at one thread, 1080p. Arguments:
// map kind, type, interpolation as for BM_VxaRemapMaps, level id.
void BM_LevelVsCvMaps(benchmark::State& state) {
  MapData& d = map_data(int(state.range(0)), false);
  const int type = int(state.range(1)), k = int(state.range(2)), level = int(state.range(3));
  static const int cvDefault = cv::getNumThreads();
  cv::setNumThreads(1);
  const int cvInterp[4] = {cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_NEAREST, cv::INTER_NEAREST};
  cv::Mat mx(d.h, d.w, CV_32FC1, d.mx.data()), my(d.h, d.w, CV_32FC1, d.my.data());
  cv::Mat src = type == 0 ? cv::Mat(d.h, d.w, CV_32FC1, d.src32.data()) : cv::Mat(d.h, d.w, CV_64FC1, d.src64.data());
  cv::Mat dst(d.h, d.w, type == 0 ? CV_32FC1 : CV_64FC1);
  ab(
      state, [&] { ours(d, type, kMapInterp[k], level); },
      [&] { cv::remap(src, dst, mx, my, cvInterp[k], cv::BORDER_TRANSPARENT); });
  cv::setNumThreads(cvDefault);
}
BENCHMARK(BM_LevelVsCvMaps)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1, 2, 3}, {4, 3, 2, 0}})
    ->ArgNames({"map", "type", "interp", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Nearest remap of every element type and layout at each level against
// cv::remap (INTER_NEAREST) at one thread, 1080p, on the maps of kind k
// (as for BM_VxaRemapMaps; cv::remap takes the float maps, 64f included).
// AC4 is held to cv's four channels, P3 and P4 to one cv::remap per plane.
// Arguments: type (0 8u, 1 16u, 2 16s, 3 32f, 4 64f), layout (0 C1, 1 C3,
// 2 AC4, 3 P3, 4 C4, 5 P4), map kind, smooth edge (0, 1), level id.
using AnyEntry = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, const void*, int, const void*, int, void*, int,
                               VxaiSize, int);
#define VXA_BR_LV(n) \
  { (AnyEntry)&qa_##n, nullptr, (AnyEntry)&qc_##n, (AnyEntry)&qd_##n, (AnyEntry)&qe_##n }
#define VXA_BR_T(S)                                                                                          \
  {                                                                                                          \
    VXA_BR_LV(vxaiRemap_##S##_C1R), VXA_BR_LV(vxaiRemap_##S##_C3R), VXA_BR_LV(vxaiRemap_##S##_AC4R),       \
        VXA_BR_LV(vxaiRemap_##S##_P3R), VXA_BR_LV(vxaiRemap_##S##_C4R), VXA_BR_LV(vxaiRemap_##S##_P4R)     \
  }
const AnyEntry kAllEntries[5][6][5] = {VXA_BR_T(8u), VXA_BR_T(16u), VXA_BR_T(16s), VXA_BR_T(32f), VXA_BR_T(64f)};
#undef VXA_BR_T
#undef VXA_BR_LV

void BM_LayoutsVsCvNearest(benchmark::State& state) {
  const int type = int(state.range(0)), lay = int(state.range(1)), level = int(state.range(4));
  const bool smooth = state.range(3) != 0;
  MapData& d = map_data(int(state.range(2)), false);
  const int esz[5] = {1, 2, 2, 4, 8}, depth[5] = {CV_8U, CV_16U, CV_16S, CV_32F, CV_64F};
  const int stride[6] = {1, 3, 4, 1, 4, 1}, planes[6] = {1, 1, 1, 3, 1, 4};
  const int E = esz[type], S = stride[lay], P = planes[lay];
  const int rowBytes = d.w * S * E;
  std::mt19937 g(5);
  const size_t np = size_t(P);
  std::vector<std::vector<uint8_t>> src(np), dst(np), cdst(np);
  std::vector<cv::Mat> ms(np), md(np);
  std::vector<const void*> sp;
  std::vector<void*> dp;
  for (int p = 0; p < P; ++p) {
    src[size_t(p)].resize(size_t(rowBytes) * d.h);
    // Small values, so that floats are finite.
    for (auto& b : src[size_t(p)]) b = uint8_t(g() & 0x3f);
    dst[size_t(p)].assign(src[size_t(p)].size(), 0);
    cdst[size_t(p)].assign(src[size_t(p)].size(), 0);
    ms[size_t(p)] = cv::Mat(d.h, d.w, CV_MAKETYPE(depth[type], S), src[size_t(p)].data());
    md[size_t(p)] = cv::Mat(d.h, d.w, CV_MAKETYPE(depth[type], S), cdst[size_t(p)].data());
    sp.push_back(src[size_t(p)].data());
    dp.push_back(dst[size_t(p)].data());
  }
  static const int cvDefault = cv::getNumThreads();
  cv::setNumThreads(1);
  cv::Mat mx(d.h, d.w, CV_32FC1, d.mx.data()), my(d.h, d.w, CV_32FC1, d.my.data());
  const AnyEntry f = kAllEntries[type][lay][level];
  const void* mapx = type == 4 ? static_cast<const void*>(d.mx64.data()) : d.mx.data();
  const void* mapy = type == 4 ? static_cast<const void*>(d.my64.data()) : d.my.data();
  const int mstep = d.w * (type == 4 ? 8 : 4);
  const int interp = VXAI_INTERP_NEAREST | (smooth ? int(VXAI_SMOOTH_EDGE) : 0);
  ab(
      state,
      [&] {
        f(P > 1 ? static_cast<const void*>(sp.data()) : sp[0], {d.w, d.h}, rowBytes, {0, 0, d.w, d.h}, mapx, mstep,
          mapy, mstep, P > 1 ? static_cast<void*>(dp.data()) : dp[0], rowBytes, {d.w, d.h}, interp);
      },
      [&] {
        for (int p = 0; p < P; ++p)
          cv::remap(ms[size_t(p)], md[size_t(p)], mx, my, cv::INTER_NEAREST, cv::BORDER_TRANSPARENT);
      });
  cv::setNumThreads(cvDefault);
}
BENCHMARK(BM_LayoutsVsCvNearest)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}, {0, 1, 2}, {0, 1}, {4, 3, 2, 0}})
    ->ArgNames({"type", "layout", "map", "smooth", "level"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Arguments: interpolation as above, threads (0: OpenCV's default).
void BM_CvRemap32f(benchmark::State& state) {
  RemapData& d = data();
  static const int defaultThreads = cv::getNumThreads();
  cv::setNumThreads(state.range(1) > 0 ? int(state.range(1)) : defaultThreads);
  const int cvInterp[4] = {cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_LANCZOS4, cv::INTER_LANCZOS4};
  cv::Mat src(kH, kW, CV_32FC1, d.src.data()), dst(kH, kW, CV_32FC1, d.dst.data());
  cv::Mat mx(kH, kW, CV_32FC1, d.mx.data()), my(kH, kW, CV_32FC1, d.my.data());
  for (auto _ : state) {
    cv::remap(src, dst, mx, my, cvInterp[state.range(0)], cv::BORDER_TRANSPARENT);
    benchmark::ClobberMemory();
  }
  state.counters["Mpix/s"] = benchmark::Counter(double(kW) * kH * double(state.iterations()) / 1e6,
                                                benchmark::Counter::kIsRate);
  state.counters["threads"] = cv::getNumThreads();
  cv::setNumThreads(defaultThreads);
}
BENCHMARK(BM_CvRemap32f)
    ->ArgsProduct({{0, 1, 3}, {1, 0}})
    ->ArgNames({"interp", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Arguments: interpolation (0 linear, 1 cubic, 3 Lanczos), threads for both
// (0: each library's default). a: the public vxaiRemap_32f_C1R, b: cv::remap.
void BM_PublicVsCv32f(benchmark::State& state) {
  RemapData& d = data();
  static const int cvDefault = cv::getNumThreads();
  static const int ourDefault = [] {
    int n = 1;
    vxaGetNumThreads(&n);
    return n;
  }();
  const int t = int(state.range(1));
  cv::setNumThreads(t > 0 ? t : cvDefault);
  vxaSetNumThreads(t > 0 ? t : ourDefault);
  const int cvInterp[4] = {cv::INTER_LINEAR, cv::INTER_CUBIC, cv::INTER_LANCZOS4, cv::INTER_LANCZOS4};
  const int k = int(state.range(0));
  cv::Mat src(kH, kW, CV_32FC1, d.src.data());
  cv::Mat mx(kH, kW, CV_32FC1, d.mx.data()), my(kH, kW, CV_32FC1, d.my.data());
  std::vector<float> other(d.dst.size());
  cv::Mat dst(kH, kW, CV_32FC1, other.data());
  const int step = kW * 4;
  ab(
      state,
      [&] {
        vxaiRemap_32f_C1R(d.src.data(), {kW, kH}, step, {0, 0, kW, kH}, d.mx.data(), step, d.my.data(), step,
                          d.dst.data(), step, {kW, kH}, kInterp[k]);
      },
      [&] { cv::remap(src, dst, mx, my, cvInterp[k], cv::BORDER_TRANSPARENT); });
  state.counters["cv_threads"] = cv::getNumThreads();
  cv::setNumThreads(cvDefault);
  vxaSetNumThreads(ourDefault);
}
BENCHMARK(BM_PublicVsCv32f)
    ->ArgsProduct({{0, 1, 3}, {1, 0}})
    ->ArgNames({"interp", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

}  // namespace
