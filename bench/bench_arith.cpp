// Multiply with a scale factor and absolute difference at the AVX level,
// side by side with OpenCV (cv::multiply with a scale, cv::absdiff) on the
// same images with the same thread count, and the memcpy bandwidth bound.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <random>
#include <vector>

#include "vxakit/vxakit.h"

#ifdef VXA_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

namespace {

// Every benchmark runs at the AVX level with the thread count of its last
// argument, given to both libraries (0: the library's default count).
int use_threads(const benchmark::State& state, int arg) {
  static const int defaultThreads = [] {
    vxaInitCpu(70);
    int t = 1;
    vxaGetNumThreads(&t);
    return t;
  }();
  const int t = state.range(arg) > 0 ? int(state.range(arg)) : defaultThreads;
  vxaSetNumThreads(t);
#ifdef VXA_HAVE_OPENCV
  cv::setNumThreads(t);
#endif
  return t;
}

template <class T>
struct Images {
  int w, h;
  std::vector<T> a, b, d;
  Images(int w_, int h_) : w(w_), h(h_), a(size_t(w_) * h_), b(a.size()), d(a.size()) {
    std::mt19937 g(7);
    for (size_t i = 0; i < a.size(); ++i) {
      a[i] = T(g() % 1000);
      b[i] = T(g() % 1000);
    }
  }
  int step() const { return w * int(sizeof(T)); }
  double bytes_moved() const { return 3.0 * double(a.size()) * sizeof(T); }
};

void set_counters(benchmark::State& state, double bytesPerCall, int threads) {
  state.counters["GBps"] = benchmark::Counter(bytesPerCall * double(state.iterations()),
                                              benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}

template <class T, class F>
void run(benchmark::State& state, F&& f) {
  const int threads = use_threads(state, 2);
  Images<T> im(int(state.range(0)), int(state.range(1)));
  for (auto _ : state) {
    f(im);
    benchmark::ClobberMemory();
  }
  set_counters(state, im.bytes_moved(), threads);
}

// The bandwidth bound: the same threads copying the two sources' worth of
// bytes (one read and one write per byte, as many bytes as the operation moves).
void BM_MemcpyBound(benchmark::State& state) {
  const int n = use_threads(state, 3);
  const size_t bytes = size_t(state.range(0)) * size_t(state.range(1)) * size_t(state.range(2));
  // An operation reads 2 and writes 1 image: copy 1.5 images (read + write = 3 images' traffic).
  const size_t len = bytes * 3 / 2;
  std::vector<char> src(len, 1), dst(len);
  for (auto _ : state) {
#pragma omp parallel num_threads(n)
    {
      const int t = omp_get_thread_num(), m = omp_get_num_threads();
      const size_t chunk = len / size_t(m), off = chunk * size_t(t);
      std::memcpy(dst.data() + off, src.data() + off, t == m - 1 ? len - off : chunk);
    }
    benchmark::ClobberMemory();
  }
  set_counters(state, double(bytes) * 3.0, n);
}

// Image sizes x thread counts (the last argument).
#define VXA_SIZES                                                                         \
  ->Args({1920, 1080, 1})->Args({3840, 2160, 1})->Args({1920, 1080, 4})->Args({3840, 2160, 4}) \
      ->Args({1920, 1080, 0})->Args({3840, 2160, 0})->UseRealTime()->Unit(benchmark::kMicrosecond)
#define VXA_SIZES_ES(es)                                                                            \
  ->Args({1920, 1080, es, 1})->Args({3840, 2160, es, 1})->Args({1920, 1080, es, 4})                 \
      ->Args({3840, 2160, es, 4})->Args({1920, 1080, es, 0})->Args({3840, 2160, es, 0})             \
      ->UseRealTime()->Unit(benchmark::kMicrosecond)

BENCHMARK(BM_MemcpyBound) VXA_SIZES_ES(1);
BENCHMARK(BM_MemcpyBound) VXA_SIZES_ES(2);
BENCHMARK(BM_MemcpyBound) VXA_SIZES_ES(4);

// Scale factor 1 (a halving with ties to even) for the integer types.
void BM_Vxa_Mul_8u_Sfs1(benchmark::State& s) {
  run<Vxa8u>(s, [](auto& m) {
    vxaiMul_8u_C1RSfs(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h}, 1);
  });
}
void BM_Vxa_Mul_16u_Sfs1(benchmark::State& s) {
  run<Vxa16u>(s, [](auto& m) {
    vxaiMul_16u_C1RSfs(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h}, 1);
  });
}
void BM_Vxa_Mul_16s_Sfs1(benchmark::State& s) {
  run<Vxa16s>(s, [](auto& m) {
    vxaiMul_16s_C1RSfs(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h}, 1);
  });
}
void BM_Vxa_Mul_32f(benchmark::State& s) {
  run<Vxa32f>(s, [](auto& m) {
    vxaiMul_32f_C1R(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h});
  });
}
void BM_Vxa_AbsDiff_8u(benchmark::State& s) {
  run<Vxa8u>(s, [](auto& m) {
    vxaiAbsDiff_8u_C1R(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h});
  });
}
void BM_Vxa_AbsDiff_16u(benchmark::State& s) {
  run<Vxa16u>(s, [](auto& m) {
    vxaiAbsDiff_16u_C1R(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h});
  });
}
void BM_Vxa_AbsDiff_32f(benchmark::State& s) {
  run<Vxa32f>(s, [](auto& m) {
    vxaiAbsDiff_32f_C1R(m.a.data(), m.step(), m.b.data(), m.step(), m.d.data(), m.step(), {m.w, m.h});
  });
}
BENCHMARK(BM_Vxa_Mul_8u_Sfs1) VXA_SIZES;
BENCHMARK(BM_Vxa_Mul_16u_Sfs1) VXA_SIZES;
BENCHMARK(BM_Vxa_Mul_16s_Sfs1) VXA_SIZES;
BENCHMARK(BM_Vxa_Mul_32f) VXA_SIZES;
BENCHMARK(BM_Vxa_AbsDiff_8u) VXA_SIZES;
BENCHMARK(BM_Vxa_AbsDiff_16u) VXA_SIZES;
BENCHMARK(BM_Vxa_AbsDiff_32f) VXA_SIZES;

#ifdef VXA_HAVE_OPENCV
template <class T>
cv::Mat wrap(Images<T>& m, std::vector<T>& v) {
  return cv::Mat(m.h, m.w, cv::DataType<T>::type, v.data(), size_t(m.step()));
}

template <class T>
void cv_mul(benchmark::State& s, double scale) {
  run<T>(s, [scale](auto& m) {
    cv::Mat a = wrap(m, m.a), b = wrap(m, m.b), d = wrap(m, m.d);
    cv::multiply(a, b, d, scale);
  });
}
template <class T>
void cv_absdiff(benchmark::State& s) {
  run<T>(s, [](auto& m) {
    cv::Mat a = wrap(m, m.a), b = wrap(m, m.b), d = wrap(m, m.d);
    cv::absdiff(a, b, d);
  });
}
void BM_Cv_Mul_8u_Sfs1(benchmark::State& s) { cv_mul<Vxa8u>(s, 0.5); }
void BM_Cv_Mul_16u_Sfs1(benchmark::State& s) { cv_mul<Vxa16u>(s, 0.5); }
void BM_Cv_Mul_16s_Sfs1(benchmark::State& s) { cv_mul<Vxa16s>(s, 0.5); }
void BM_Cv_Mul_32f(benchmark::State& s) { cv_mul<Vxa32f>(s, 1.0); }
void BM_Cv_AbsDiff_8u(benchmark::State& s) { cv_absdiff<Vxa8u>(s); }
void BM_Cv_AbsDiff_16u(benchmark::State& s) { cv_absdiff<Vxa16u>(s); }
void BM_Cv_AbsDiff_32f(benchmark::State& s) { cv_absdiff<Vxa32f>(s); }
BENCHMARK(BM_Cv_Mul_8u_Sfs1) VXA_SIZES;
BENCHMARK(BM_Cv_Mul_16u_Sfs1) VXA_SIZES;
BENCHMARK(BM_Cv_Mul_16s_Sfs1) VXA_SIZES;
BENCHMARK(BM_Cv_Mul_32f) VXA_SIZES;
BENCHMARK(BM_Cv_AbsDiff_8u) VXA_SIZES;
BENCHMARK(BM_Cv_AbsDiff_16u) VXA_SIZES;
BENCHMARK(BM_Cv_AbsDiff_32f) VXA_SIZES;
#endif

}  // namespace
