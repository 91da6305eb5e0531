// One-dimensional 8u filters (a row filter or a column filter) against
// cv::sepFilter2D with the same kernel along the filtered axis and a 1-tap
// kernel of 1 along the other: the same pixels, the same thread count (one
// thread, or each library's default), ours and the peer interleaved within
// every iteration, the minimum of each kept and the ratio ours/peer
// reported. The source carries a frame of real pixels on both sides of the
// filtered axis, so both libraries read the same data and neither makes up
// a border.
#pragma once

#ifdef VXA_HAVE_OPENCV
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstddef>
#include <random>
#include <vector>

#include "support/ab.h"
#include "support/threads.h"
#include "vxakit/vxakit.h"

namespace vxabench {

using SepFilter8u = VxaStatus (*)(const Vxa8u*, int, Vxa8u*, int, VxaiSize, const Vxa32f*, int,
                                  int);

struct SepLevel {
  const char* name;
  SepFilter8u fn;
};

enum class Axis { Row, Column };

// A w x h region in a source framed by `margin` pixels left and right (Row)
// or above and below (Column), random bytes, and the two destinations.
struct FramedImage8u {
  Axis axis;
  int w, h, margin, cols, rows;
  std::vector<Vxa8u> src, ours, peer;
  FramedImage8u(Axis a, int w_, int h_, int margin_)
      : axis(a),
        w(w_),
        h(h_),
        margin(margin_),
        cols(a == Axis::Row ? w_ + 2 * margin_ : w_),
        rows(a == Axis::Column ? h_ + 2 * margin_ : h_),
        src(size_t(cols) * size_t(rows)),
        ours(size_t(w_) * size_t(h_)),
        peer(ours.size()) {
    std::mt19937 g(7);
    std::uniform_int_distribution<int> d(0, 255);
    for (Vxa8u& v : src) v = Vxa8u(d(g));
  }
  const Vxa8u* region() const {
    return src.data() + (axis == Axis::Row ? size_t(margin) : size_t(cols) * size_t(margin));
  }
};

// The benchmark body for one level: `taps` coefficients with `anchor` for
// ours, the same coefficients with `peerAnchor` for the peer.
inline void run_sepfilter_ab(benchmark::State& state, const SepLevel& lvl, FramedImage8u& im,
                             const float* taps, int n, int anchor, cv::Point peerAnchor) {
  const int defaults = default_threads();  // read before any count is set here
  const int threads = state.range(1) > 0 ? int(state.range(1)) : defaults;
  vxaSetNumThreads(threads);
  cv::setNumThreads(threads);
  const bool row = im.axis == Axis::Row;
  const cv::Mat whole(im.rows, im.cols, CV_8UC1, im.src.data());
  const cv::Mat roi =
      whole(row ? cv::Rect(im.margin, 0, im.w, im.h) : cv::Rect(0, im.margin, im.w, im.h));
  cv::Mat peer(im.h, im.w, CV_8UC1, im.peer.data());
  float one = 1.0f;
  const cv::Mat along(row ? 1 : n, row ? n : 1, CV_32FC1, const_cast<float*>(taps));
  const cv::Mat unit(1, 1, CV_32FC1, &one);
  const cv::Mat& kx = row ? along : unit;
  const cv::Mat& ky = row ? unit : along;
  Min ours, theirs;
  for (auto _ : state) {
    ours.time([&] {
      lvl.fn(im.region(), im.cols, im.ours.data(), im.w, VxaiSize{im.w, im.h}, taps, n, anchor);
      benchmark::ClobberMemory();
    });
    // The ROI keeps its frame: OpenCV reads the same neighbouring pixels.
    theirs.time([&] {
      cv::sepFilter2D(roi, peer, CV_8U, kx, ky, peerAnchor, 0.0, cv::BORDER_REPLICATE);
      benchmark::ClobberMemory();
    });
  }
  state.counters["ours_ms"] = ours.ms();
  state.counters["peer_ms"] = theirs.ms();
  state.counters["ratio"] = ours.ms() / theirs.ms();
  state.counters["threads"] = threads;
  state.SetLabel(lvl.name);
  vxaSetNumThreads(defaults);
}

}  // namespace vxabench
#endif
