// Row interpolation kernels (8u C1 and C3, 16u, 32f, 64f C1) over the rows of one coordinate map (a rotation
// with a slight scale, every point inside the image), each level's clipped
// kernel called once per map row with the whole image as region, against
// OpenCV's cv::remap with INTER_LINEAR or INTER_CUBIC on the same maps (float
// maps for it; the 64f kernels take the same points as doubles)
// (its 8u paths also work in fixed point; it runs its own rows in
// parallel). Ours and the peer run interleaved; the fastest pass of each is
// kept and the ratio ours/peer reported, with OpenCV at one thread and at its
// default count (threads 0). The kernels are serial by nature.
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

// Builds one fixed scene, runs a chosen row kernel and cv::remap over it into separate byte
// buffers, and reports the best time per map point. The benchmark takes kernel, level and thread
// count from its arguments, asks available() first because the kernel tables hold null entries,
// then hands both sides to ab(). Both sides read the same scene and write tightly packed rows, so
// chans() and elem() must agree with the types used in ours() and peer().
constexpr int kW = 640, kH = 480, kMapW = 512, kMapH = 384;

// The member order matters: the other images take their size from img8, and my, dx and dy take
// theirs from mx, so those two must be initialised first.
struct Scene {
  std::vector<Vxa8u> img8;
  std::vector<Vxa8u> img8c3;
  std::vector<Vxa32f> img32;
  std::vector<Vxa16u> img16;
  std::vector<Vxa64f> img64;
  std::vector<float> mx, my;
  std::vector<double> dx, dy;  // the same points in double, for the 64f kernels
  Scene()
      : img8(size_t(kW) * kH), img8c3(img8.size() * 3), img32(img8.size()), img16(img8.size()), img64(img8.size()),
        mx(size_t(kMapW) * kMapH), my(mx.size()), dx(mx.size()), dy(mx.size()) {
    // The fixed seed gives the same pixels on every run, so timings of different runs compare like
    // with like.
    std::mt19937 g(7);
    for (size_t i = 0; i < img8.size(); ++i) {
      img8[i] = Vxa8u(g() % 256);
      // Halving gives values from 0 to 127.5 in steps of 0.5, which float holds exactly; img64
      // therefore carries the very same values.
      img32[i] = float(img8[i]) * 0.5f;
      img16[i] = Vxa16u(g() % 65536);
      img64[i] = double(img32[i]);
    }
    for (auto& v : img8c3) v = Vxa8u(g() % 256);
    // Dividing by s moves about 0.91 source pixels per map pixel, so the picture is enlarged. Map
    // point (256, 192) lands on the image centre (320, 240).
    const double a = 0.3, s = 1.1, cx = kW / 2.0, cy = kH / 2.0;
    for (int y = 0; y < kMapH; ++y)
      for (int x = 0; x < kMapW; ++x) {
        const double u = (x - kMapW / 2.0) / s, v = (y - kMapH / 2.0) / s;
        // With these constants the clamp changes nothing: x stays within about 46 to 594 and y
        // within about 4.5 to 475.5. Even the 4 x 4 cubic taps then lie inside the image, so no
        // border handling enters the comparison. A larger angle or a smaller s could change that.
        mx[size_t(y) * kMapW + x] = float(std::clamp(cx + u * std::cos(a) - v * std::sin(a), 0.0, kW - 1.0));
        my[size_t(y) * kMapW + x] = float(std::clamp(cy + u * std::sin(a) + v * std::cos(a), 0.0, kH - 1.0));
        // Widened from the rounded floats rather than computed again, so the 64f kernels sample
        // exactly the points that OpenCV gets from its float maps.
        dx[size_t(y) * kMapW + x] = mx[size_t(y) * kMapW + x];
        dy[size_t(y) * kMapW + x] = my[size_t(y) * kMapW + x];
      }
  }
};
const Scene& scene() {
  static const Scene s;
  return s;
}

// There is no output step because one call fills one map row. The source step is in bytes.
template <class T>
using RowFn = void (*)(const T*, int, T*, const float*, const float*, int, int, int, int, int, int, int);
using GenFn = void (*)(const Vxa32f*, int, Vxa32f*, const float*, const float*, int, int, int, int, int, int, int, int,
                       int);

// The values are the benchmark's first argument and are cast straight back to this type.
enum Kernel { kLin8u = 0, kLin8uC3, kLin32f, kCub8u, kCub16u, kCub32f, kLin64f, kCub64f };

// In all these tables the index is the level, 0 to 4 for qa, qb, qc, qd and qe. A null entry must
// be matched by a false result in available().
const RowFn<Vxa8u> lin8u[5] = {qa_ownpi_dInterVectorClip_L_8u_C1, nullptr, qc_ownpi_dInterVectorClip_L_8u_C1,
                               qd_ownpi_dInterVectorClip_L_8u_C1, qe_ownpi_dInterVectorClip_L_8u_C1};
const RowFn<Vxa8u> lin8uc3[5] = {qa_ownpi_dInterVectorClip_L_8u_C3, nullptr, qc_ownpi_dInterVectorClip_L_8u_C3,
                                 qd_ownpi_dInterVectorClip_L_8u_C3, qe_ownpi_dInterVectorClip_L_8u_C3};
const RowFn<Vxa32f> lin32f[5] = {qa_ownpi_dInterVectorClip_L_32f_C1, nullptr, qc_ownpi_dInterVectorClip_L_32f_C1,
                                 qd_ownpi_dInterVectorClip_L_32f_C1, qe_ownpi_dInterVectorClip_L_32f_C1};
const RowFn<Vxa8u> cub8u[5] = {qa_ownpi_dInterVectorClip_C_8u_C1, qb_ownpi_dInterVectorClip_C_8u_C1,
                               qc_ownpi_dInterVectorClip_C_8u_C1, qd_ownpi_dInterVectorClip_C_8u_C1,
                               qe_ownpi_dInterVectorClip_C_8u_C1};
const RowFn<Vxa16u> cub16u[5] = {nullptr, qb_ownpi_dInterVectorClip_C_16u_C1, qc_ownpi_dInterVectorClip_C_16u_C1,
                                 qd_ownpi_dInterVectorClip_C_16u_C1, qe_ownpi_dInterVectorClip_C_16u_C1};
const GenFn cub32f[5] = {qa_ownpi_dInterVectorClip_C_32f_C, qb_ownpi_dInterVectorClip_C_32f_C,
                         qc_ownpi_dInterVectorClip_C_32f_C, qd_ownpi_dInterVectorClip_C_32f_C,
                         qe_ownpi_dInterVectorClip_C_32f_C};

using Row64 = void (*)(const Vxa64f*, int, Vxa64f*, const double*, const double*, int, int, int, int, int, int, int);
const Row64 lin64f[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_L_64f_C1, qd_ownpi_dInterVectorClip_L_64f_C1,
                         qe_ownpi_dInterVectorClip_L_64f_C1};
const Row64 cub64f[5] = {nullptr, nullptr, qc_ownpi_dInterVectorClip_C_64f_C1, qd_ownpi_dInterVectorClip_C_64f_C1,
                         qe_ownpi_dInterVectorClip_C_64f_C1};

// Mirrors the null entries of the tables: at level 1, for instance, kCub16u is present but kLin8u
// is not. Change it together with them.
bool available(Kernel k, int lv) {
  switch (k) {
    case kLin64f: case kCub64f: return lv >= 2;
    case kLin8u: case kLin8uC3: case kLin32f: return lv != 1;
    case kCub16u: return lv != 0;
    default: return true;
  }
}

// Element size and channels of each kernel's data.
int elem(Kernel k) {
  return k == kLin64f || k == kCub64f ? 8 : k == kLin32f || k == kCub32f ? 4 : (k == kCub16u ? 2 : 1);
}
int chans(Kernel k) { return k == kLin8uC3 ? 3 : 1; }

// The table entry is called unchecked, so available(k, lv) must hold, and out needs room for kMapH
// packed rows.
void ours(Kernel k, int lv, void* out) {
  const Scene& s = scene();
  const int xl = kW - 1, yl = kH - 1;
  // In bytes: 512 * 3 * 1 = 1536 for kLin8uC3, 512 * 1 * 8 = 4096 for the 64f kernels.
  const int rowOut = kMapW * chans(k) * elem(k);
  for (int y = 0; y < kMapH; ++y) {
    const float* xm = s.mx.data() + size_t(y) * kMapW;
    const float* ym = s.my.data() + size_t(y) * kMapW;
    uint8_t* o = static_cast<uint8_t*>(out) + size_t(y) * rowOut;
    const double* dxm = s.dx.data() + size_t(y) * kMapW;
    const double* dym = s.dy.data() + size_t(y) * kMapW;
    switch (k) {
      case kLin64f:
        lin64f[lv](s.img64.data(), kW * 8, reinterpret_cast<Vxa64f*>(o), dxm, dym, kMapW, 0, 0, xl, yl, xl, yl);
        break;
      case kCub64f:
        cub64f[lv](s.img64.data(), kW * 8, reinterpret_cast<Vxa64f*>(o), dxm, dym, kMapW, 0, 0, xl, yl, xl, yl);
        break;
      case kLin8u: lin8u[lv](s.img8.data(), kW, o, xm, ym, kMapW, 0, 0, xl, yl, xl, yl); break;
      case kLin8uC3: lin8uc3[lv](s.img8c3.data(), kW * 3, o, xm, ym, kMapW, 0, 0, xl, yl, xl, yl); break;
      case kLin32f:
        lin32f[lv](s.img32.data(), kW * 4, reinterpret_cast<Vxa32f*>(o), xm, ym, kMapW, 0, 0, xl, yl, xl, yl);
        break;
      case kCub8u: cub8u[lv](s.img8.data(), kW, o, xm, ym, kMapW, 0, 0, xl, yl, xl, yl); break;
      case kCub16u:
        cub16u[lv](s.img16.data(), kW * 2, reinterpret_cast<Vxa16u*>(o), xm, ym, kMapW, 0, 0, xl, yl, xl, yl);
        break;
      default:
        cub32f[lv](s.img32.data(), kW * 4, reinterpret_cast<Vxa32f*>(o), xm, ym, kMapW, 0, 0, xl, yl, xl, yl, 1, 1);
    }
  }
}

template <class Ours, class Peer>
void ab(benchmark::State& state, size_t bytes, Ours&& a, Peer&& b) {
  vxabench::AbMin m;
  // The vectors are zero-filled here, so their memory has been written once before timing starts.
  std::vector<uint8_t> x(bytes), y(bytes);
  for (auto _ : state) {
    m.pair([&] { a(x.data()); }, [&] { b(y.data()); });
    benchmark::DoNotOptimize(x.data());
    benchmark::DoNotOptimize(y.data());
  }
  const double bestOurs = m.ours_ms() * 1e6, bestPeer = m.peer_ms() * 1e6;  // ns
  // Counts map points, not channels: a pass of 1 ms over 196608 points reports about 5.1 ns, for
  // C3 as well.
  const double pts = double(kMapW) * kMapH;
  state.counters["ours_ns_pt"] = bestOurs / pts;
  state.counters["peer_ns_pt"] = bestPeer / pts;
  // Below 1 means our kernel was faster.
  state.counters["ratio"] = bestOurs / bestPeer;
}

#ifdef VXA_HAVE_OPENCV
// cv::Mat only wraps non-const pointers, hence the const_casts; remap just reads the source and
// the maps.
void peer(Kernel k, void* out) {
  const Scene& s = scene();
  const cv::Mat mx(kMapH, kMapW, CV_32FC1, const_cast<float*>(s.mx.data()));
  const cv::Mat my(kMapH, kMapW, CV_32FC1, const_cast<float*>(s.my.data()));
  cv::Mat src;
  int type;
  switch (k) {
    case kLin8u: case kCub8u: src = cv::Mat(kH, kW, CV_8UC1, const_cast<Vxa8u*>(s.img8.data())); type = CV_8UC1; break;
    case kLin8uC3: src = cv::Mat(kH, kW, CV_8UC3, const_cast<Vxa8u*>(s.img8c3.data())); type = CV_8UC3; break;
    case kCub16u: src = cv::Mat(kH, kW, CV_16UC1, const_cast<Vxa16u*>(s.img16.data())); type = CV_16UC1; break;
    case kLin64f: case kCub64f: src = cv::Mat(kH, kW, CV_64FC1, const_cast<Vxa64f*>(s.img64.data())); type = CV_64FC1; break;
    default: src = cv::Mat(kH, kW, CV_32FC1, const_cast<Vxa32f*>(s.img32.data())); type = CV_32FC1;
  }
  // Already has the size and type that remap asks for, so remap writes into out instead of
  // allocating a new buffer.
  cv::Mat dst(kMapH, kMapW, type, out);
  const int interp = k == kLin8u || k == kLin8uC3 || k == kLin32f || k == kLin64f ? cv::INTER_LINEAR : cv::INTER_CUBIC;
  cv::remap(src, dst, mx, my, interp, cv::BORDER_REPLICATE);
}

// Args: kernel, level, OpenCV threads (0: its default).
void BM_Rows_vs_Remap(benchmark::State& state) {
  const Kernel k = Kernel(state.range(0));
  const int lv = int(state.range(1));
  // Must come before ours(), which would otherwise call a null pointer. After SkipWithError the
  // loop below ends without running an iteration.
  if (!available(k, lv)) {
    state.SkipWithError("no member at this level");
    for (auto _ : state) {
    }
    return;
  }
  // Read once, before the first setNumThreads below; a later read would return the count left by
  // the previous run.
  static const int defaultThreads = cv::getNumThreads();
  const int t = state.range(2) > 0 ? int(state.range(2)) : defaultThreads;
  cv::setNumThreads(t);
  state.counters["cv_threads"] = t;
  const size_t bytes = size_t(kMapW) * kMapH * size_t(chans(k) * elem(k));
  ab(state, bytes, [&](void* o) { ours(k, lv, o); }, [&](void* o) { peer(k, o); });
}
// The full product is 8 * 5 * 2 = 80 runs, of which 16 are skipped for want of a member.
BENCHMARK(BM_Rows_vs_Remap)
    ->ArgsProduct({{kLin8u, kLin8uC3, kLin32f, kCub8u, kCub16u, kCub32f, kLin64f, kCub64f}, {0, 1, 2, 3, 4}, {1, 0}})
    ->ArgNames({"kernel", "level", "threads"})
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
