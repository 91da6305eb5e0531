// Linear affine warp of a 1920 x 1080 32f C1 image, a rotation by 30
// degrees about the centre given as coefficients, through the level entries
// of vxaiWarpAffine_32f_C1R, against cv::warpAffine (INTER_LINEAR,
// BORDER_TRANSPARENT: only covered pixels are written, as ours) on the same
// image and map. Each iteration runs both back to back (A/B interleaved);
// the counters are the fastest call of each and their ratio ours / OpenCV.
// Arguments: level id (0 qa, 2 qc, 3 qd, 4 qe), thread count of both
// libraries (0: the default). The warp runs on the calling thread whatever
// the count; OpenCV spreads its rows over its threads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <type_traits>
#include <vector>

#include "support/ab.h"
#include "support/threads.h"
#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int kW = 1920, kH = 1080;

struct WarpData {
  std::vector<float> src, dst, peer;
  double c[2][3];
  WarpData() : src(size_t(kW) * kH), dst(src.size()), peer(src.size()) {
    std::mt19937 g(11);
    for (auto& v : src) v = float(g() % 4096) * 0.25f;
    const double a = 30.0 * 3.14159265358979323846 / 180.0, ca = std::cos(a), sa = std::sin(a);
    const double cx = (kW - 1) / 2.0, cy = (kH - 1) / 2.0;
    c[0][0] = ca;
    c[0][1] = sa;
    c[0][2] = cx - ca * cx - sa * cy;
    c[1][0] = -sa;
    c[1][1] = ca;
    c[1][2] = cy + sa * cx - ca * cy;
  }
};
WarpData& data() {
  static WarpData d;
  return d;
}

using Entry = VxaStatus (*)(const Vxa32f*, VxaiSize, int, VxaiRect, Vxa32f*, int, VxaiRect, const double[2][3], int);
const Entry kLevels[5] = {&qa_vxaiWarpAffine_32f_C1R, nullptr, &qc_vxaiWarpAffine_32f_C1R,
                          &qd_vxaiWarpAffine_32f_C1R, &qe_vxaiWarpAffine_32f_C1R};

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_WarpAffine32fLinear(benchmark::State& state) {
  WarpData& d = data();
  const Entry f = kLevels[state.range(0)];
  static const int defaultThreads = [] {
    int t = 1;
    vxaGetNumThreads(&t);
    return t;
  }();
  const int t = state.range(1) > 0 ? int(state.range(1)) : defaultThreads;
  vxaSetNumThreads(t);
  const int step = kW * 4;
  double bestOurs = 1e30, bestPeer = 1e30;
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
  const cv::Mat src(kH, kW, CV_32FC1, d.src.data());
  cv::Mat out(kH, kW, CV_32FC1, d.peer.data());
  const cv::Mat m = (cv::Mat_<double>(2, 3) << d.c[0][0], d.c[0][1], d.c[0][2], d.c[1][0], d.c[1][1], d.c[1][2]);
#endif
  for (auto _ : state) {
    auto a = std::chrono::steady_clock::now();
    const VxaStatus s =
        f(d.src.data(), {kW, kH}, step, {0, 0, kW, kH}, d.dst.data(), step, {0, 0, kW, kH}, d.c, VXAI_INTERP_LINEAR);
    auto b = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(s);
    benchmark::ClobberMemory();
    double total = seconds(a, b);
    bestOurs = std::min(bestOurs, total);
#ifdef VXA_HAVE_OPENCV
    a = std::chrono::steady_clock::now();
    cv::warpAffine(src, out, m, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    b = std::chrono::steady_clock::now();
    benchmark::ClobberMemory();
    bestPeer = std::min(bestPeer, seconds(a, b));
    total += seconds(a, b);
#endif
    state.SetIterationTime(total);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["threads"] = t;
#ifdef VXA_HAVE_OPENCV
  state.counters["opencv_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
#endif
}
BENCHMARK(BM_WarpAffine32fLinear)
    ->ArgsProduct({{4, 3, 2, 0}, {1, 0}})
    ->ArgNames({"level", "threads"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

// ---------------------------------------------------------------------------
// Large images: every element type (8u, 16u, 32f, 64f, one channel) and
// interpolation (nearest, linear, cubic, Catmull-Rom) at 1920 x 1080 and
// 3840 x 2160, for four maps about the image centre: a 30-degree rotation
// (the public rotation of the type), a general affine map (rotation, shear
// and unequal scales, through the level's warp driver), a quarter turn with
// a half-pixel shift (the rotation's warp road) and the identity (the warp
// road at 0 degrees). The peer is cv::warpAffine with the same forward
// matrix and BORDER_TRANSPARENT (pixels outside the warped image keep their
// value, as ours); Catmull-Rom is set against INTER_CUBIC, OpenCV's only
// 4 x 4 kernel. Both sides run interleaved (ours, peer, ours, ...) on the
// same image until their minimums settle; the counters are the minimums, the
// ratio ours / OpenCV and the time per destination pixel of each side.
// Arguments: type (0 8u, 1 32f, 2 16u, 3 64f), interpolation (1, 2, 4, 6),
// map (0 rotation by 30 degrees, 1 general affine, 2 quarter turn on the warp
// road, 3 identity), size (0 1080p, 1 4K), threads of both libraries (1, or
// 0 for the defaults; our warp runs on the calling thread either way), level
// id (4 qe, 3 qd, 2 qc, 0 qa).
#ifdef VXA_HAVE_OPENCV
namespace {

// Runs body with the element type the benchmark's first argument names
// (0 8u, 1 32f, 2 16u, 3 64f).
template <class Body>
void by_type(benchmark::State& state, Body&& body) {
  switch (state.range(0)) {
    case 0: body(Vxa8u{}); break;
    case 2: body(Vxa16u{}); break;
    case 3: body(Vxa64f{}); break;
    default: body(Vxa32f{}); break;
  }
}

template <class T>
void fill_random(T* p, size_t n) {
  std::mt19937 g(5);
  for (size_t i = 0; i < n; ++i) {
    if constexpr (sizeof(T) == 1) p[i] = T(g() & 0xFF);
    else if constexpr (sizeof(T) == 2) p[i] = T(g() & 0xFFFF);
    else p[i] = T(double(g() % 65536) * (1.0 / 64.0));
  }
}

using WarpDrv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int, const double[2][3],
                              int);
const WarpDrv kDrv[5] = {&qa_ownpi_WarpAffine, &qb_ownpi_WarpAffine, &qc_ownpi_WarpAffine, &qd_ownpi_WarpAffine,
                         &qe_ownpi_WarpAffine};
const WarpDrv kDrv64[5] = {&qa_ownpi_WarpAffine_64f, &qb_ownpi_WarpAffine_64f, &qc_ownpi_WarpAffine_64f,
                           &qd_ownpi_WarpAffine_64f, &qe_ownpi_WarpAffine_64f};

template <class T>
using RotEntry = VxaStatus (*)(const T*, VxaiSize, int, VxaiRect, T*, int, VxaiRect, double, double, double, int);
template <class T>
struct RotTable;
template <>
struct RotTable<Vxa8u> {
  static constexpr RotEntry<Vxa8u> f[5] = {&qa_vxaiRotate_8u_C1R, nullptr, &qc_vxaiRotate_8u_C1R,
                                           &qd_vxaiRotate_8u_C1R, &qe_vxaiRotate_8u_C1R};
};
template <>
struct RotTable<Vxa16u> {
  static constexpr RotEntry<Vxa16u> f[5] = {&qa_vxaiRotate_16u_C1R, nullptr, &qc_vxaiRotate_16u_C1R,
                                            &qd_vxaiRotate_16u_C1R, &qe_vxaiRotate_16u_C1R};
};
template <>
struct RotTable<Vxa32f> {
  static constexpr RotEntry<Vxa32f> f[5] = {&qa_vxaiRotate_32f_C1R, nullptr, &qc_vxaiRotate_32f_C1R,
                                            &qd_vxaiRotate_32f_C1R, &qe_vxaiRotate_32f_C1R};
};
template <>
struct RotTable<Vxa64f> {
  static constexpr RotEntry<Vxa64f> f[5] = {&qa_vxaiRotate_64f_C1R, &qb_vxaiRotate_64f_C1R, &qc_vxaiRotate_64f_C1R,
                                            &qd_vxaiRotate_64f_C1R, &qe_vxaiRotate_64f_C1R};
};

// The forward (source to destination) map of a map id about the centre of a
// w x h image, as the rotation forms it for the rotation maps.
struct MapSpec {
  double c[2][3];
  double angle = 0, xs = 0, ys = 0;
  bool rotation = false;
};
MapSpec map_spec(int map, int w, int h) {
  MapSpec m;
  const double cx = w / 2.0, cy = h / 2.0;
  if (map == 1) {
    // rotation by about 17 degrees with a shear and scales 1.08 and 0.93
    const double a = 1.03, b = 0.32, c = -0.27, d = 0.89;
    m.c[0][0] = a, m.c[0][1] = b, m.c[0][2] = cx - (a * cx + b * cy);
    m.c[1][0] = c, m.c[1][1] = d, m.c[1][2] = cy - (c * cx + d * cy);
    return m;
  }
  m.rotation = true;
  m.angle = map == 0 ? 30.0 : map == 2 ? 90.0 : 0.0;
  vxaiGetRotateShift(cx, cy, m.angle, &m.xs, &m.ys);
  if (map == 2) m.xs += 0.5;  // not whole: the warp road
  const double t = m.angle / 180.0 * 3.141592653589793;
  const double cs = map == 2 ? 0.0 : std::cos(t), sn = map == 2 ? 1.0 : std::sin(t);
  m.c[0][0] = cs, m.c[0][1] = sn, m.c[0][2] = m.xs;
  m.c[1][0] = 0 - sn, m.c[1][1] = cs, m.c[1][2] = m.ys;
  return m;
}

template <class T>
void run_large(benchmark::State& state) {
  const int interp = int(state.range(1)), map = int(state.range(2)), big = int(state.range(3));
  const int threads = int(state.range(4)), level = int(state.range(5));
  const int w = big ? 3840 : 1920, h = big ? 2160 : 1080;
  const int kind = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 2 : sizeof(T) == 4 ? 1 : 3;
  const size_t n = size_t(w) * h, bytes = n * sizeof(T);
  const int step = w * int(sizeof(T));
  // Images at chosen page offsets (none of them at the start of a page).
  vxabench::Placed src(bytes, 64), ours(bytes, 192), peer(bytes, 320);
  fill_random(src.as<T>(), n);
  const MapSpec m = map_spec(map, w, h);
  static const int defaults = vxabench::default_threads();
  static const int cvDefaults = cv::getNumThreads();
  vxaSetNumThreads(threads > 0 ? threads : defaults);
  cv::setNumThreads(threads > 0 ? threads : cvDefaults);
  const int cvType = kind == 0 ? CV_8UC1 : kind == 2 ? CV_16UC1 : kind == 1 ? CV_32FC1 : CV_64FC1;
  const cv::Mat ms(h, w, cvType, src.data()), md(h, w, cvType, peer.data());
  const cv::Mat mm = (cv::Mat_<double>(2, 3) << m.c[0][0], m.c[0][1], m.c[0][2], m.c[1][0], m.c[1][1], m.c[1][2]);
  const int cvInterp = interp == 1 ? cv::INTER_NEAREST : interp == 2 ? cv::INTER_LINEAR : cv::INTER_CUBIC;
  const VxaiRect roi = {0, 0, w, h};
  VxaStatus status = vxaStsNoErr;
  auto a = [&] {
    if (m.rotation && RotTable<T>::f[level] != nullptr) {
      status = RotTable<T>::f[level](src.as<T>(), {w, h}, step, roi, ours.as<T>(), step, roi, m.angle, m.xs, m.ys,
                                     interp);
    } else {
      const WarpDrv f = kind == 3 ? kDrv64[level] : kDrv[level];
      status = f(src.data(), {w, h}, step, roi, ours.data(), step, roi, kind << 3, m.c, interp);
    }
  };
  auto b = [&] {
    cv::Mat out = md;
    cv::warpAffine(ms, out, mm, out.size(), cvInterp, cv::BORDER_TRANSPARENT);
  };
  vxabench::AbOptions o;
  o.minPairs = 10;
  o.stablePairs = 8;
  o.maxSeconds = 8.0;
  vxabench::AbResult r{0, 0, 0};
  for (auto _ : state) r = vxabench::ab_min(a, b, o);
  if (status != vxaStsNoErr) state.SkipWithError("the warp failed");
  state.counters["ours_ms"] = r.ours_ms;
  state.counters["opencv_ms"] = r.peer_ms;
  state.counters["ratio"] = r.ratio();
  state.counters["ours_ns_px"] = r.ours_ms * 1e6 / double(n);
  state.counters["cv_ns_px"] = r.peer_ms * 1e6 / double(n);
  state.counters["pairs"] = r.pairs;
  vxaSetNumThreads(defaults);
  cv::setNumThreads(cvDefaults);
}

// One size of the scene above: the images, ours and the peer as calls.
template <class T>
struct SizedWarp {
  int w, h;
  size_t n;
  vxabench::Placed src, ours, peer;
  MapSpec m;
  cv::Mat ms, md, mm;
  SizedWarp(int w_, int h_, int map) : w(w_), h(h_), n(size_t(w_) * h_) {
    const size_t bytes = n * sizeof(T);
    src = vxabench::Placed(bytes, 64);
    ours = vxabench::Placed(bytes, 192);
    peer = vxabench::Placed(bytes, 320);
    fill_random(src.as<T>(), n);
    m = map_spec(map, w, h);
    ms = cv::Mat(h, w, cv::DataType<T>::type, src.data());
    md = cv::Mat(h, w, cv::DataType<T>::type, peer.data());
    mm = (cv::Mat_<double>(2, 3) << m.c[0][0], m.c[0][1], m.c[0][2], m.c[1][0], m.c[1][1], m.c[1][2]);
  }
  VxaStatus run_ours(int interp, int level) {
    const int kind = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 2 : sizeof(T) == 4 ? 1 : 3;
    const int step = w * int(sizeof(T));
    const VxaiRect roi = {0, 0, w, h};
    if (m.rotation && RotTable<T>::f[level] != nullptr)
      return RotTable<T>::f[level](src.as<T>(), {w, h}, step, roi, ours.as<T>(), step, roi, m.angle, m.xs, m.ys,
                                   interp);
    const WarpDrv f = kind == 3 ? kDrv64[level] : kDrv[level];
    return f(src.data(), {w, h}, step, roi, ours.data(), step, roi, kind << 3, m.c, interp);
  }
  void run_peer(int interp) {
    const int cvInterp = interp == 1 ? cv::INTER_NEAREST : interp == 2 ? cv::INTER_LINEAR : cv::INTER_CUBIC;
    cv::Mat out = md;
    cv::warpAffine(ms, out, mm, out.size(), cvInterp, cv::BORDER_TRANSPARENT);
  }
};

// Both sizes in one loop (ours 1080p, OpenCV 1080p, ours 4K, OpenCV 4K,
// repeated; the fastest of each kept), one thread on both sides: the
// 4K / 1080p ratio of the time per pixel then compares calls made under the
// same machine load. Arguments: type, interpolation, map, level as above.
template <class T>
void run_sizes(benchmark::State& state) {
  const int interp = int(state.range(1)), map = int(state.range(2)), level = int(state.range(3));
  SizedWarp<T> small(1920, 1080, map), big(3840, 2160, map);
  static const int defaults = vxabench::default_threads();
  static const int cvDefaults = cv::getNumThreads();
  vxaSetNumThreads(1);
  cv::setNumThreads(1);
  vxabench::Min os, ps, ob, pb;
  VxaStatus status = vxaStsNoErr;
  for (auto _ : state) {
    const auto t0 = vxabench::Clock::now();
    int rounds = 0, quiet = 0;
    while (rounds < 40) {
      const double before[4] = {os.ms(), ps.ms(), ob.ms(), pb.ms()};
      os.time([&] {
        if (const VxaStatus r = small.run_ours(interp, level)) status = r;
      });
      ps.time([&] { small.run_peer(interp); });
      ob.time([&] {
        if (const VxaStatus r = big.run_ours(interp, level)) status = r;
      });
      pb.time([&] { big.run_peer(interp); });
      ++rounds;
      const bool better = os.ms() < before[0] * 0.99 || ps.ms() < before[1] * 0.99 || ob.ms() < before[2] * 0.99 ||
                          pb.ms() < before[3] * 0.99;
      quiet = better ? 0 : quiet + 1;
      if (rounds >= 10 && quiet >= 8) break;
      if (vxabench::ms_since(t0) > 20000.0) break;
    }
    state.counters["rounds"] = rounds;
  }
  if (status != vxaStsNoErr) state.SkipWithError("the warp failed");
  const double ns = 1e6 / double(small.n), nb = 1e6 / double(big.n);
  state.counters["ours_1080"] = os.ms() * ns;
  state.counters["cv_1080"] = ps.ms() * ns;
  state.counters["ours_4k"] = ob.ms() * nb;
  state.counters["cv_4k"] = pb.ms() * nb;
  state.counters["ratio_1080"] = os.ms() / ps.ms();
  state.counters["ratio_4k"] = ob.ms() / pb.ms();
  state.counters["ours_4k_1080"] = (ob.ms() * nb) / (os.ms() * ns);
  state.counters["cv_4k_1080"] = (pb.ms() * nb) / (ps.ms() * ns);
  vxaSetNumThreads(defaults);
  cv::setNumThreads(cvDefaults);
}

void BM_WarpSizes(benchmark::State& state) {
  by_type(state, [&](auto t) { run_sizes<decltype(t)>(state); });
}
BENCHMARK(BM_WarpSizes)
    ->ArgNames({"type", "interp", "map", "level"})
    ->ArgsProduct({{0, 2, 1, 3}, {1, 2, 4, 6}, {0, 1}, {4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_WarpLarge(benchmark::State& state) {
  by_type(state, [&](auto t) { run_large<decltype(t)>(state); });
}
BENCHMARK(BM_WarpLarge)
    ->ArgNames({"type", "interp", "map", "4k", "threads", "level"})
    ->ArgsProduct({{0, 2, 1, 3}, {1, 2, 4, 6}, {0, 1}, {0, 1}, {1, 0}, {4}})
    ->ArgsProduct({{1}, {2}, {2, 3}, {0, 1}, {1}, {4}})
    ->ArgsProduct({{0, 2, 1, 3}, {2, 4}, {0}, {0, 1}, {1}, {3, 2, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
// Remap given the maps of the same 30-degree rotation (the source point of
// every destination pixel, computed in double and stored in the map type),
// one thread, 1080p and 4K, against cv::remap with the same maps as floats
// (BORDER_TRANSPARENT): what the warp's source walk alone costs through a
// row-by-row kernel. Arguments: type (0 8u, 1 32f, 2 16u, 3 64f),
// interpolation (1, 2, 4, 6), size (0 1080p, 1 4K), level id (4 qe, 3 qd).
namespace {

template <class T>
void run_remap(benchmark::State& state) {
  using M = std::conditional_t<std::is_same_v<T, Vxa64f>, Vxa64f, Vxa32f>;
  const int interp = int(state.range(1)), big = int(state.range(2)), level = int(state.range(3));
  const int w = big ? 3840 : 1920, h = big ? 2160 : 1080;
  const size_t n = size_t(w) * h;
  const int step = w * int(sizeof(T)), mstep = w * int(sizeof(M));
  vxabench::Placed src(n * sizeof(T), 64), ours(n * sizeof(T), 192), peer(n * sizeof(T), 320);
  vxabench::Placed mx(n * sizeof(M), 448), my(n * sizeof(M), 576);
  fill_random(src.as<T>(), n);
  const MapSpec m = map_spec(0, w, h);
  // The inverse of the forward map: destination to source.
  const double det = m.c[0][0] * m.c[1][1] - m.c[0][1] * m.c[1][0];
  const double i0 = m.c[1][1] / det, i1 = -m.c[0][1] / det, i3 = -m.c[1][0] / det, i4 = m.c[0][0] / det;
  const double i2 = -(i0 * m.c[0][2] + i1 * m.c[1][2]), i5 = -(i3 * m.c[0][2] + i4 * m.c[1][2]);
  cv::Mat cmx(h, w, CV_32FC1), cmy(h, w, CV_32FC1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double sx = i0 * x + i1 * y + i2, sy = i3 * x + i4 * y + i5;
      mx.as<M>()[size_t(y) * w + x] = M(sx);
      my.as<M>()[size_t(y) * w + x] = M(sy);
      cmx.at<float>(y, x) = float(sx);
      cmy.at<float>(y, x) = float(sy);
    }
  static const int defaults = vxabench::default_threads();
  static const int cvDefaults = cv::getNumThreads();
  vxaSetNumThreads(1);
  cv::setNumThreads(1);
  using Fn = VxaStatus (*)(const T*, VxaiSize, int, VxaiRect, const M*, int, const M*, int, T*, int, VxaiSize, int);
  Fn f = nullptr;
  if constexpr (std::is_same_v<T, Vxa8u>) f = level == 4 ? &qe_vxaiRemap_8u_C1R : &qd_vxaiRemap_8u_C1R;
  if constexpr (std::is_same_v<T, Vxa16u>) f = level == 4 ? &qe_vxaiRemap_16u_C1R : &qd_vxaiRemap_16u_C1R;
  if constexpr (std::is_same_v<T, Vxa32f>) f = level == 4 ? &qe_vxaiRemap_32f_C1R : &qd_vxaiRemap_32f_C1R;
  if constexpr (std::is_same_v<T, Vxa64f>) f = level == 4 ? &qe_vxaiRemap_64f_C1R : &qd_vxaiRemap_64f_C1R;
  const int cvType = cv::DataType<T>::type;
  const cv::Mat ms(h, w, cvType, src.data()), md(h, w, cvType, peer.data());
  const int cvInterp = interp == 1 ? cv::INTER_NEAREST : interp == 2 ? cv::INTER_LINEAR : cv::INTER_CUBIC;
  VxaStatus status = vxaStsNoErr;
  auto a = [&] {
    status = f(src.as<T>(), {w, h}, step, {0, 0, w, h}, mx.as<M>(), mstep, my.as<M>(), mstep, ours.as<T>(), step,
               {w, h}, interp);
  };
  auto b = [&] {
    cv::Mat out = md;
    cv::remap(ms, out, cmx, cmy, cvInterp, cv::BORDER_TRANSPARENT);
  };
  vxabench::AbOptions o;
  o.minPairs = 10;
  o.stablePairs = 8;
  o.maxSeconds = 8.0;
  vxabench::AbResult r{0, 0, 0};
  for (auto _ : state) r = vxabench::ab_min(a, b, o);
  if (status != vxaStsNoErr) state.SkipWithError("the remap failed");
  state.counters["ours_ms"] = r.ours_ms;
  state.counters["opencv_ms"] = r.peer_ms;
  state.counters["ratio"] = r.ratio();
  state.counters["ours_ns_px"] = r.ours_ms * 1e6 / double(n);
  state.counters["cv_ns_px"] = r.peer_ms * 1e6 / double(n);
  vxaSetNumThreads(defaults);
  cv::setNumThreads(cvDefaults);
}

void BM_RemapRotation(benchmark::State& state) {
  by_type(state, [&](auto t) { run_remap<decltype(t)>(state); });
}
BENCHMARK(BM_RemapRotation)
    ->ArgNames({"type", "interp", "4k", "level"})
    ->ArgsProduct({{0, 2, 1, 3}, {1, 2, 4, 6}, {0, 1}, {4}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif
