// Integer column filter, a 7-row float kernel down a 1920x1080 8u image, at
// each level member against cv::sepFilter2D (8u to 8u, a one-tap row kernel
// of 1 and the same 7-row column kernel), one thread and each library's
// default (bench/support/sepfilter_ab.h).
#include "support/sepfilter_ab.h"

#ifdef VXA_HAVE_OPENCV
namespace {

constexpr int kW = 1920, kH = 1080, kTaps = 7, kAnchor = 3, kMargin = 3;

const vxabench::SepLevel kLevels[] = {
    {"qa", &qa_vxaiFilterColumn32f_8u_C1R},
    {"qc", &qc_vxaiFilterColumn32f_8u_C1R},
    {"qd", &qd_vxaiFilterColumn32f_8u_C1R},
    {"qe", &qe_vxaiFilterColumn32f_8u_C1R},
};
const float kKernel[kTaps] = {0.0625f, 0.125f, 0.1875f, 0.25f, 0.1875f, 0.125f, 0.0625f};

void BM_FilterColumn32f_8u_7x1(benchmark::State& state) {
  static vxabench::FramedImage8u im(vxabench::Axis::Column, kW, kH, kMargin);
  vxabench::run_sepfilter_ab(state, kLevels[state.range(0)], im, kKernel, kTaps, kAnchor,
                             cv::Point(0, kAnchor));
}

// Arguments: level (0 qa, 1 qc, 2 qd, 3 qe), threads (0: the default count).
BENCHMARK(BM_FilterColumn32f_8u_7x1)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
#endif
