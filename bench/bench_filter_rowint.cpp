// Integer-image row filter: a 1x7 float kernel over a 1920x1080 8u image at
// each level member, against cv::sepFilter2D (8u in and out, the same 1x7
// kernel along x and a 1-tap kernel along y), one thread and each library's
// default (bench/support/sepfilter_ab.h).
#include "support/sepfilter_ab.h"

#ifdef VXA_HAVE_OPENCV
namespace {

constexpr int kW = 1920, kH = 1080, kTaps = 7, kAnchor = 3, kMargin = 3;

const vxabench::SepLevel kLevels[] = {
    {"qa", &qa_vxaiFilterRow32f_8u_C1R},
    {"qc", &qc_vxaiFilterRow32f_8u_C1R},
    {"qd", &qd_vxaiFilterRow32f_8u_C1R},
    {"qe", &qe_vxaiFilterRow32f_8u_C1R},
};
const float kKernel[kTaps] = {0.03125f, 0.109375f, 0.21875f, 0.28125f,
                              0.21875f, 0.109375f, 0.03125f};

void BM_FilterRow32f_8u_C1R_1x7(benchmark::State& state) {
  static vxabench::FramedImage8u im(vxabench::Axis::Row, kW, kH, kMargin);
  vxabench::run_sepfilter_ab(state, kLevels[state.range(0)], im, kKernel, kTaps, kAnchor,
                             cv::Point(-1, -1));
}

// Arguments: level (0 qa, 1 qc, 2 qd, 3 qe), threads (0: the default count).
BENCHMARK(BM_FilterRow32f_8u_C1R_1x7)
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace
#endif
