// 3x3 erosion and dilation at the AVX level against cv::erode / cv::dilate
// with a 3x3 rectangle, single-threaded on both sides (ours is serial by
// design), on the same 1920x1080 and 3840x2160 images. Our source carries the
// one-pixel frame; OpenCV's border handling is left at its default.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

// Times 3x3 erosion and dilation for three pixel types, one benchmark per operation, type and
// library. Both runners build an Image from the same seed, so a given size and type gives both
// libraries identical pixels. The source has a one-pixel frame that the kernels read around the
// region, while destination rows are packed without padding. Each loop times only the filter call,
// since the image is built before it.
template <class T>
struct Image {
  // The step is in bytes and rounds the framed row up to a multiple of 64: for w = 1920 and 4-byte
  // pixels, 1922 * 4 = 7688 becomes 7744.
  Image(int w, int h) : width(w), height(h), step(((w + 2) * int(sizeof(T)) + 63) / 64 * 64) {
    data.resize(size_t(step) * (h + 2) / sizeof(T) + 64);
    std::mt19937 g(7);
    // Values stay at or below 250, so they fit 8-bit pixels and are exact in float.
    for (auto& v : data) v = T(g() % 251);
    dst.resize(size_t(w) * h + 64);
  }
  const T* region() const {
    // The step counts bytes, so the move down one row goes through a byte pointer; the + 1 then
    // skips the left frame pixel in elements.
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(data.data()) + step) + 1;
  }
  int width, height, step;
  std::vector<T> data, dst;
};

template <class T>
using Fn = VxaStatus (*)(const T*, int, T*, int, VxaiSize);

template <class T>
void run_ours(benchmark::State& state, Fn<T> fn) {
  vxaInitCpu(70);
  Image<T> img(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    fn(img.region(), img.step, img.dst.data(), img.width * int(sizeof(T)), {img.width, img.height});
    benchmark::ClobberMemory();
  }
  // Widening the iteration count first keeps the product in 64 bits; a 3840x2160 float image is
  // 33177600 bytes per pass, past int range after 64 passes.
  state.SetBytesProcessed(int64_t(state.iterations()) * img.width * img.height * int64_t(sizeof(T)));
}

#define VXA_OURS(NAME, T, FN) \
  void NAME(benchmark::State& s) { run_ours<T>(s, FN); }
VXA_OURS(BM_Erode3x3_8u_ours, Vxa8u, &vxaiErode3x3_8u_C1R)
VXA_OURS(BM_Dilate3x3_8u_ours, Vxa8u, &vxaiDilate3x3_8u_C1R)
VXA_OURS(BM_Erode3x3_16u_ours, Vxa16u, &vxaiErode3x3_16u_C1R)
VXA_OURS(BM_Dilate3x3_16u_ours, Vxa16u, &vxaiDilate3x3_16u_C1R)
VXA_OURS(BM_Erode3x3_32f_ours, Vxa32f, &vxaiErode3x3_32f_C1R)
VXA_OURS(BM_Dilate3x3_32f_ours, Vxa32f, &vxaiDilate3x3_32f_C1R)
#undef VXA_OURS

#define VXA_SIZES ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_Erode3x3_8u_ours) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_8u_ours) VXA_SIZES;
BENCHMARK(BM_Erode3x3_16u_ours) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_16u_ours) VXA_SIZES;
BENCHMARK(BM_Erode3x3_32f_ours) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_32f_ours) VXA_SIZES;

#ifdef VXA_HAVE_OPENCV
template <class T>
void run_cv(benchmark::State& state, int cvType, bool dilate) {
  cv::setNumThreads(1);
  Image<T> img(int(state.range(0)), int(state.range(1)));
  // The same pixels: the region inside our framed source.
  const cv::Mat src(img.height, img.width, cvType, const_cast<T*>(img.region()), size_t(img.step));
  // This header wraps packed rows of matching size and type, so OpenCV writes into img.dst rather
  // than allocating its own output.
  cv::Mat dst(img.height, img.width, cvType, img.dst.data());
  // The kernel is built once, outside the timed loop.
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  for (auto _ : state) {
    if (dilate) cv::dilate(src, dst, kernel);
    else cv::erode(src, dst, kernel);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * img.width * img.height * int64_t(sizeof(T)));
}
void BM_Erode3x3_8u_opencv(benchmark::State& s) { run_cv<Vxa8u>(s, CV_8UC1, false); }
void BM_Dilate3x3_8u_opencv(benchmark::State& s) { run_cv<Vxa8u>(s, CV_8UC1, true); }
void BM_Erode3x3_16u_opencv(benchmark::State& s) { run_cv<Vxa16u>(s, CV_16UC1, false); }
void BM_Dilate3x3_16u_opencv(benchmark::State& s) { run_cv<Vxa16u>(s, CV_16UC1, true); }
void BM_Erode3x3_32f_opencv(benchmark::State& s) { run_cv<Vxa32f>(s, CV_32FC1, false); }
void BM_Dilate3x3_32f_opencv(benchmark::State& s) { run_cv<Vxa32f>(s, CV_32FC1, true); }
BENCHMARK(BM_Erode3x3_8u_opencv) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_8u_opencv) VXA_SIZES;
BENCHMARK(BM_Erode3x3_16u_opencv) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_16u_opencv) VXA_SIZES;
BENCHMARK(BM_Erode3x3_32f_opencv) VXA_SIZES;
BENCHMARK(BM_Dilate3x3_32f_opencv) VXA_SIZES;
#endif
#undef VXA_SIZES

}  // namespace
