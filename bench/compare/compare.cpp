// One table of every public dispatched function against its nearest OpenCV
// peer (for reconstruction: the hybrid queue baseline), on 1920x1080 and
// 3840x2160, at the AVX level (qe) and the SSE4.1 level (qd) forced through
// the core interface, at one thread and at the default thread count of both
// libraries.
//
// Every pair runs interleaved in one process (ours, peer, ours, peer, ...)
// until both minimums are stable (bench/support/ab.h), once for each of two
// placements of the source and destination images within their pages (four
// with --all-placements). A row reports the slowest placement of each side
// (what a caller with unlucky buffers sees) and the spread between
// placements. Targets: ours/peer <= 1.0 on integer images, <= 0.8 on float
// and double images.
//
// Border replication, 3x3 erosion and dilation, the medians, remap, the
// affine warp and rotation never open threads: they run on the caller's
// thread whatever the library's thread count. So do the 16u multiply and
// division, the float multiply at the AVX level, and the float division on
// rows narrower than 4096 pixels (both table sizes). Those functions are
// judged at one thread; their rows at the default count stay in the table
// (OpenCV may use its threads there), marked "caller's thread" and not
// counted as missed.
//
// Writes the table to stdout, as CSV (compare.csv) and as a chart
// (compare.png): one line per function and size, the ratio at one thread
// and at the default count as two marks on a log axis, one panel per level,
// the target as a vertical line.
//
// The whole table took five to six minutes on the 15-core development
// machine while others used it (323 s at load average 14 to 28).
//
//   vxakit_compare [--filter SUBSTR]... [--size 1080|2160] [--threads 1|default]
//                  [--level qe|qd] [--all-placements | --quick] [--out DIR]
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "compare/chart.h"
#include "support/ab.h"
#include "support/recon_baseline.h"
#include "vxakit/vxakit.h"

namespace {

using vxabench::Placed;

// Byte offsets within a page of the first source, the second source and the
// destination. The first is what separately allocated large images get by
// default; the second puts each destination a little ahead of its sources
// modulo 4 KiB, where a store and a later load can look alike to the core.
// The table measures these two; --all-placements adds the other two. (In a
// table of all four at load 2 to 13, the slowest placement was each of the
// four about equally often: mostly the machine, not the placement.)
struct Placement {
  const char* name;
  std::array<size_t, 3> off;
};
const Placement kPlacements[] = {
    {"0/0/0", {0, 0, 0}},
    {"3968/3904/0", {3968, 3904, 0}},
    {"0/64/128", {0, 64, 128}},
    {"0/2048/1024", {0, 2048, 1024}},
};

template <class T>
constexpr int cv_type() {
  if constexpr (std::is_same_v<T, Vxa8u>) return CV_8UC1;
  if constexpr (std::is_same_v<T, Vxa16u>) return CV_16UC1;
  if constexpr (std::is_same_v<T, Vxa16s>) return CV_16SC1;
  if constexpr (std::is_same_v<T, Vxa32f>) return CV_32FC1;
  return CV_64FC1;
}

// A fast generator for the image contents (splitmix64): the images are
// made afresh for every page placement, and at 3840x2160 a standard
// distribution took a good part of the run.
struct Mix {
  uint64_t x;
  uint64_t next() {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
};

// An image of w x h pixels inside a frame of `border` pixels, rows 64-byte
// multiples apart, its first framed row `offset` bytes into a page; values
// uniform in lo..hi (all zero when hi is 0).
template <class T>
struct Image {
  int w = 0, h = 0, border = 0, step = 0;
  Placed buf;
  Image() = default;
  Image(int w_, int h_, int border_, size_t offset, unsigned seed, double lo, double hi)
      : w(w_), h(h_), border(border_),
        step(int(((size_t(w_) + 2 * size_t(border_)) * sizeof(T) + 63) / 64 * 64)),
        buf(size_t(step) * size_t(h_ + 2 * border_), offset) {
    if (lo == 0.0 && hi == 0.0) return;  // Placed starts zeroed
    Mix g{seed};
    const size_t n = size_t(step) * size_t(h + 2 * border) / sizeof(T);
    T* p = buf.as<T>();
    if constexpr (std::is_floating_point_v<T>) {
      for (size_t i = 0; i < n; ++i) p[i] = T(lo + (hi - lo) * double(g.next() >> 11) * 0x1p-53);
    } else {
      const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo) + 1);
      for (size_t i = 0; i < n; ++i) p[i] = T(int64_t(lo) + int64_t(g.next() % span));
    }
  }
  T* region() const {
    return reinterpret_cast<T*>(buf.data() + size_t(border) * size_t(step) + size_t(border) * sizeof(T));
  }
  cv::Mat mat() const { return cv::Mat(h, w, cv_type<T>(), region(), size_t(step)); }
  VxaiSize size() const { return {w, h}; }
};

// One measured pair: the two calls and what they run on (kept alive by hold).
struct Job {
  std::function<void()> ours, peer, prepOurs, prepPeer;
  std::shared_ptr<void> hold;
};
using Make = std::function<Job(int w, int h, const std::array<size_t, 3>& off)>;

// How our function uses threads: row bands over the library's team, or
// never (the whole call on the caller's thread, whatever the thread count),
// or never at the AVX level only.
enum class Runs { bands, callerThread, callerThreadAtAvx };

struct Entry {
  const char* fn;    // our function (and the variant measured)
  const char* peer;  // the peer call
  bool floating;     // float or double pixels (target 0.8, else 1.0)
  Runs runs;
  Make make;
};

// OpenCV's flag for our interpolation.
int cv_interp(int interp) {
  switch (interp) {
    case VXAI_INTERP_NEAREST: return cv::INTER_NEAREST;
    case VXAI_INTERP_CUBIC: return cv::INTER_CUBIC;
    default: return cv::INTER_LINEAR;
  }
}

template <class T>
constexpr double value_hi() {
  return std::is_same_v<T, Vxa8u> ? 255.0 : std::is_floating_point_v<T> ? 1000.0 : 999.0;
}

// Two sources and a destination of the same size: multiply, absolute
// difference, division. lo1: the smallest value of the first source (the
// divisors of a division, kept from zero so that both sides divide).
template <class T, class Ours, class Peer>
Make binary(Ours ours, Peer peer, double lo1 = 0.0) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    // Each side writes a destination of its own: a destination that one
    // side's streaming stores have just sent past the caches would otherwise
    // cost the other side its reads of it.
    struct S {
      Image<T> a, b, d, pd;
      cv::Mat ma, mb, md;
    };
    auto s = std::make_shared<S>();
    s->a = Image<T>(w, h, 0, off[0], 1, lo1, value_hi<T>());
    s->b = Image<T>(w, h, 0, off[1], 2, 0.0, value_hi<T>());
    s->d = Image<T>(w, h, 0, off[2], 3, 0.0, 0.0);
    s->pd = Image<T>(w, h, 0, off[2], 4, 0.0, 0.0);
    s->ma = s->a.mat();
    s->mb = s->b.mat();
    s->md = s->pd.mat();
    S* p = s.get();
    return Job{[=] { ours(p->a.region(), p->a.step, p->b.region(), p->b.step, p->d.region(), p->d.step, p->a.size()); },
               [=] { peer(p->ma, p->mb, p->md); }, nullptr, nullptr, s};
  };
}

// Border replication with an 8-pixel frame on every side.
template <class T, class Ours>
Make border(Ours ours) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    constexpr int b = 8;
    struct S {
      Image<T> s, d, pd;
      cv::Mat ms, md;
    };
    auto st = std::make_shared<S>();
    st->s = Image<T>(w, h, 0, off[0], 1, 0.0, value_hi<T>());
    st->d = Image<T>(w + 2 * b, h + 2 * b, 0, off[2], 3, 0.0, 0.0);
    st->pd = Image<T>(w + 2 * b, h + 2 * b, 0, off[2], 4, 0.0, 0.0);
    st->ms = st->s.mat();
    st->md = st->pd.mat();
    S* p = st.get();
    return Job{[=] { ours(p->s.region(), p->s.step, p->s.size(), p->d.region(), p->d.step, p->d.size(), b, b); },
               [=] { cv::copyMakeBorder(p->ms, p->md, b, b, b, b, cv::BORDER_REPLICATE); }, nullptr, nullptr,
               st};
  };
}

// A neighbourhood operation on a framed source (the frame holds the real
// neighbours; OpenCV reads them through a view into the framed image).
template <class T, class Ours, class Peer>
Make framed(int frame, Ours ours, Peer peer) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    struct S {
      Image<T> s, d, pd;
      cv::Mat ms, md;
    };
    auto st = std::make_shared<S>();
    st->s = Image<T>(w, h, frame, off[0], 1, 0.0, value_hi<T>());
    st->d = Image<T>(w, h, 0, off[2], 3, 0.0, 0.0);
    st->pd = Image<T>(w, h, 0, off[2], 4, 0.0, 0.0);
    st->ms = st->s.mat();
    st->md = st->pd.mat();
    S* p = st.get();
    return Job{[=] { ours(p->s.region(), p->s.step, p->d.region(), p->d.step, p->d.size()); },
               [=] { peer(p->ms, p->md); }, nullptr, nullptr, st};
  };
}

// A k x k float kernel (weights summing to 1) and the same kernel flipped for
// filter2D, which correlates where ours convolves.
template <class K>
struct Kernel {
  std::vector<K> k;
  cv::Mat flipped;
  explicit Kernel(int n) : k(size_t(n) * n) {
    std::mt19937 g(n);
    K sum = 0;
    for (auto& v : k) sum += (v = K(g() % 100) + K(1));
    for (auto& v : k) v /= sum;
    cv::Mat m(n, n, cv::DataType<K>::type, k.data());
    cv::flip(m, flipped, -1);
  }
};

template <class T, class K, class Ours>
Make filter(int n, Ours ours) {
  auto kern = std::make_shared<Kernel<K>>(n);
  return framed<T>(
      n / 2,
      [=](const T* s, int ss, T* d, int ds, VxaiSize roi) {
        ours(s, ss, d, ds, roi, kern->k.data(), VxaiSize{n, n}, VxaiPoint{n / 2, n / 2});
      },
      [=](const cv::Mat& s, cv::Mat& d) {
        cv::filter2D(s, d, -1, kern->flipped, cv::Point(-1, -1), 0.0, cv::BORDER_REPLICATE);
      });
}

template <class T, class Ours>
Make morph(bool dilate, Ours ours) {
  static const cv::Mat rect = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
  return framed<T>(1, ours, [=](const cv::Mat& s, cv::Mat& d) {
    if (dilate) cv::dilate(s, d, rect);
    else cv::erode(s, d, rect);
  });
}

// Medians with an n x n mask; `PeerT` is the pixel type OpenCV is given
// (medianBlur has no 16s form: the nearest is 16u of the same size).
template <class T, class PeerT, class Ours>
Make median(int n, Ours ours) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    struct S {
      Image<T> s, d;
      Image<PeerT> ps, pd;
      cv::Mat ms, md;
    };
    auto st = std::make_shared<S>();
    st->s = Image<T>(w, h, n / 2, off[0], 1, 0.0, value_hi<T>());
    st->d = Image<T>(w, h, 0, off[2], 3, 0.0, 0.0);
    st->ps = Image<PeerT>(w, h, n / 2, off[0], 1, 0.0, value_hi<PeerT>());
    st->pd = Image<PeerT>(w, h, 0, off[2], 4, 0.0, 0.0);
    st->ms = st->ps.mat();
    st->md = st->pd.mat();
    S* p = st.get();
    return Job{[=] { ours(p->s.region(), p->s.step, p->d.region(), p->d.step, p->d.size(), VxaiSize{n, n},
                          VxaiPoint{n / 2, n / 2}); },
               [=] { cv::medianBlur(p->ms, p->md, n); }, nullptr, nullptr, st};
  };
}

// The natural test image of one size, made once (it takes a second or two
// at 3840x2160, and every type and placement uses the same).
const vxabench::Images& natural_images(int w, int h) {
  static std::vector<std::pair<std::pair<int, int>, std::unique_ptr<vxabench::Images>>> made;
  for (const auto& m : made)
    if (m.first == std::make_pair(w, h)) return *m.second;
  made.emplace_back(std::make_pair(w, h), std::make_unique<vxabench::Images>(vxabench::natural(w, h)));
  return *made.back().second;
}

// Reconstruction by dilation (8-connected) of the natural test image against
// the hybrid baseline; the marker is put back before every call.
template <class T, class Ours, class Size>
Make recon(Ours ours, Size bufferSize) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    struct S {
      Image<T> mask, marker, work;
      std::vector<T> baseMarker, baseWork;
      std::vector<Vxa8u> buffer;
      vxabench::Hybrid<T> hybrid;
    };
    auto st = std::make_shared<S>();
    const vxabench::Images& im = natural_images(w, h);
    st->mask = Image<T>(w, h, 0, off[0], 1, 0.0, 0.0);
    st->marker = Image<T>(w, h, 0, off[1], 1, 0.0, 0.0);
    st->work = Image<T>(w, h, 0, off[2], 1, 0.0, 0.0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        reinterpret_cast<T*>(reinterpret_cast<Vxa8u*>(st->mask.region()) + size_t(y) * st->mask.step)[x] =
            T(im.mask[size_t(y) * w + x]);
        reinterpret_cast<T*>(reinterpret_cast<Vxa8u*>(st->marker.region()) + size_t(y) * st->marker.step)[x] =
            T(im.marker[size_t(y) * w + x]);
      }
    int size = 0;
    bufferSize(VxaiSize{w, h}, &size);
    st->buffer.resize(size_t(size) + 64);
    st->baseMarker.resize(size_t(w) * h);
    st->baseWork.resize(size_t(w) * h);
    std::vector<T> packedMask(size_t(w) * h);
    for (size_t i = 0; i < packedMask.size(); ++i) packedMask[i] = T(im.mask[i]);
    S* p = st.get();
    auto maskCopy = std::make_shared<std::vector<T>>(std::move(packedMask));
    auto markerCopy = std::make_shared<std::vector<T>>(size_t(w) * h);
    for (size_t i = 0; i < markerCopy->size(); ++i) (*markerCopy)[i] = T(im.marker[i]);
    const size_t rowBytes = size_t(w) * sizeof(T);
    return Job{[=] { ours(p->mask.region(), p->mask.step, p->work.region(), p->work.step, p->mask.size(),
                          p->buffer.data(), VXAI_NORM_INF); },
               [=] { p->hybrid.run(maskCopy->data(), p->baseWork.data(), w, h, true); },
               [=] {
                 for (int y = 0; y < h; ++y)
                   std::memcpy(reinterpret_cast<Vxa8u*>(p->work.region()) + size_t(y) * p->work.step,
                               reinterpret_cast<const Vxa8u*>(p->marker.region()) + size_t(y) * p->marker.step,
                               rowBytes);
               },
               [=] { std::memcpy(p->baseWork.data(), markerCopy->data(), markerCopy->size() * sizeof(T)); },
               st};
  };
}

// Remap through a gently rotated and scaled map (every point at least two
// pixels inside the source, so that the cubic's taps are inside too);
// OpenCV gets the same map as floats and the same interpolation.
template <class T, class Ours>
Make remap(int interp, Ours ours) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    struct S {
      Image<T> s, d, pd;
      std::vector<T> mx, my;
      cv::Mat ms, md, cmx, cmy;
    };
    auto st = std::make_shared<S>();
    st->s = Image<T>(w, h, 0, off[0], 1, 0.0, value_hi<T>());
    st->d = Image<T>(w, h, 0, off[2], 3, 0.0, 0.0);
    st->pd = Image<T>(w, h, 0, off[2], 4, 0.0, 0.0);
    st->mx.resize(size_t(w) * h);
    st->my.resize(size_t(w) * h);
    st->cmx.create(h, w, CV_32FC1);
    st->cmy.create(h, w, CV_32FC1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The smallest v (2.5) is at the top right corner, at every size.
        const double u = 0.95 * x + 0.02 * y + 4.25, v = -0.02 * x + 0.95 * y + 0.02 * (w - 1) + 2.5;
        st->mx[size_t(y) * w + x] = T(u);
        st->my[size_t(y) * w + x] = T(v);
        st->cmx.template at<float>(y, x) = float(T(u));
        st->cmy.template at<float>(y, x) = float(T(v));
      }
    st->ms = st->s.mat();
    st->md = st->pd.mat();
    S* p = st.get();
    const int ms = w * int(sizeof(T));
    return Job{[=] { ours(p->s.region(), p->s.size(), p->s.step, VxaiRect{0, 0, w, h}, p->mx.data(), ms,
                          p->my.data(), ms, p->d.region(), p->d.step, p->d.size(), interp); },
               [=] { cv::remap(p->ms, p->md, p->cmx, p->cmy, cv_interp(interp)); }, nullptr, nullptr, st};
  };
}

// The rotation by `angle` degrees about the image centre (a quarter turn:
// the whole image onto a destination of swapped sides), against
// cv::warpAffine with the same matrix and interpolation, or cv::rotate.
template <class T, class Ours>
Make rotation(double angle, int interp, Ours ours) {
  return [=](int w, int h, const std::array<size_t, 3>& off) {
    const bool quarter = angle == 90.0;
    const int dw = quarter ? h : w, dh = quarter ? w : h;
    struct S {
      Image<T> s, d, pd;
      cv::Mat ms, md, m;
      double xs = 0, ys = 0;
    };
    auto st = std::make_shared<S>();
    st->s = Image<T>(w, h, 0, off[0], 1, 0.0, value_hi<T>());
    st->d = Image<T>(dw, dh, 0, off[2], 3, 0.0, 0.0);
    st->pd = Image<T>(dw, dh, 0, off[2], 4, 0.0, 0.0);
    if (quarter) st->ys = w - 1;
    else vxaiGetRotateShift(w / 2.0, h / 2.0, angle, &st->xs, &st->ys);
    const double t = angle / 180.0 * 3.141592653589793;
    st->m = (cv::Mat_<double>(2, 3) << std::cos(t), std::sin(t), st->xs, -std::sin(t), std::cos(t), st->ys);
    st->ms = st->s.mat();
    st->md = st->pd.mat();
    S* p = st.get();
    return Job{[=] { ours(p->s.region(), p->s.size(), p->s.step, VxaiRect{0, 0, w, h}, p->d.region(), p->d.step,
                          VxaiRect{0, 0, dw, dh}, angle, p->xs, p->ys, interp); },
               [=] {
                 if (quarter) cv::rotate(p->ms, p->md, cv::ROTATE_90_COUNTERCLOCKWISE);
                 else cv::warpAffine(p->ms, p->md, p->m, p->md.size(), cv_interp(interp));
               },
               nullptr, nullptr, st};
  };
}

// The affine warp with the coefficients of a 30-degree rotation about the
// centre, against cv::warpAffine with the same interpolation.
inline Make warp32f(int interp) {
  return rotation<Vxa32f>(30.0, interp, [](const Vxa32f* s, VxaiSize ss, int sst, VxaiRect sr, Vxa32f* d, int ds,
                                   VxaiRect dr, double angle, double xs, double ys, int interp) {
    const double t = angle / 180.0 * 3.141592653589793;
    const double c[2][3] = {{std::cos(t), std::sin(t), xs}, {-std::sin(t), std::cos(t), ys}};
    vxaiWarpAffine_32f_C1R(s, ss, sst, sr, d, ds, dr, c, interp);
  });
}

// The rows: one line per public dispatched function.
std::vector<Entry> entries() {
  const auto mulPeer = [](double scale) {
    return [scale](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::multiply(a, b, d, scale); };
  };
  const auto absPeer = [](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::absdiff(a, b, d); };
  // Ours divides the second source by the first.
  const auto divPeer = [](double scale) {
    return [scale](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::divide(b, a, d, scale); };
  };
  auto sfs = [](auto fn, int sf) {
    return [=](auto... args) { fn(args..., sf); };
  };
  constexpr Runs B = Runs::bands, C = Runs::callerThread, CE = Runs::callerThreadAtAvx;
  constexpr int NN = VXAI_INTERP_NEAREST, LI = VXAI_INTERP_LINEAR, CU = VXAI_INTERP_CUBIC;
  return {
      // Arithmetic (integer scale factor 1: a halving with ties to even).
      {"vxaiMul_8u_C1RSfs", "cv::multiply", false, B, binary<Vxa8u>(sfs(&vxaiMul_8u_C1RSfs, 1), mulPeer(0.5))},
      {"vxaiMul_16u_C1RSfs", "cv::multiply", false, C, binary<Vxa16u>(sfs(&vxaiMul_16u_C1RSfs, 1), mulPeer(0.5))},
      {"vxaiMul_16s_C1RSfs", "cv::multiply", false, B, binary<Vxa16s>(sfs(&vxaiMul_16s_C1RSfs, 1), mulPeer(0.5))},
      {"vxaiMul_32f_C1R", "cv::multiply", true, CE, binary<Vxa32f>(&vxaiMul_32f_C1R, mulPeer(1.0))},
      {"vxaiAbsDiff_8u_C1R", "cv::absdiff", false, B, binary<Vxa8u>(&vxaiAbsDiff_8u_C1R, absPeer)},
      {"vxaiAbsDiff_16u_C1R", "cv::absdiff", false, B, binary<Vxa16u>(&vxaiAbsDiff_16u_C1R, absPeer)},
      {"vxaiAbsDiff_32f_C1R", "cv::absdiff", true, B, binary<Vxa32f>(&vxaiAbsDiff_32f_C1R, absPeer)},
      {"vxaiDiv_8u_C1RSfs", "cv::divide", false, B, binary<Vxa8u>(sfs(&vxaiDiv_8u_C1RSfs, 0), divPeer(1.0), 1.0)},
      {"vxaiDiv_16u_C1RSfs", "cv::divide", false, C,
       binary<Vxa16u>(sfs(&vxaiDiv_16u_C1RSfs, 0), divPeer(1.0), 1.0)},
      {"vxaiDiv_16s_C1RSfs", "cv::divide", false, B,
       binary<Vxa16s>(sfs(&vxaiDiv_16s_C1RSfs, 0), divPeer(1.0), 1.0)},
      {"vxaiDiv_32f_C1R", "cv::divide", true, C, binary<Vxa32f>(&vxaiDiv_32f_C1R, divPeer(1.0), 1.0)},
      // Border replication, 8 pixels on every side.
      {"vxaiCopyReplicateBorder_8u_C1R", "cv::copyMakeBorder", false, C,
       border<Vxa8u>(&vxaiCopyReplicateBorder_8u_C1R)},
      {"vxaiCopyReplicateBorder_16u_C1R", "cv::copyMakeBorder", false, C,
       border<Vxa16u>(&vxaiCopyReplicateBorder_16u_C1R)},
      {"vxaiCopyReplicateBorder_32f_C1R", "cv::copyMakeBorder", true, C,
       border<Vxa32f>(&vxaiCopyReplicateBorder_32f_C1R)},
      // 3x3 erosion and dilation.
      {"vxaiErode3x3_8u_C1R", "cv::erode", false, C, morph<Vxa8u>(false, &vxaiErode3x3_8u_C1R)},
      {"vxaiErode3x3_16u_C1R", "cv::erode", false, C, morph<Vxa16u>(false, &vxaiErode3x3_16u_C1R)},
      {"vxaiErode3x3_32f_C1R", "cv::erode", true, C, morph<Vxa32f>(false, &vxaiErode3x3_32f_C1R)},
      {"vxaiDilate3x3_8u_C1R", "cv::dilate", false, C, morph<Vxa8u>(true, &vxaiDilate3x3_8u_C1R)},
      {"vxaiDilate3x3_16u_C1R", "cv::dilate", false, C, morph<Vxa16u>(true, &vxaiDilate3x3_16u_C1R)},
      {"vxaiDilate3x3_32f_C1R", "cv::dilate", true, C, morph<Vxa32f>(true, &vxaiDilate3x3_32f_C1R)},
      // 5x5 convolutions.
      {"vxaiFilter32f_8u_C1R", "cv::filter2D", false, B, filter<Vxa8u, float>(5, &vxaiFilter32f_8u_C1R)},
      {"vxaiFilter32f_16s_C1R", "cv::filter2D", false, B, filter<Vxa16s, float>(5, &vxaiFilter32f_16s_C1R)},
      {"vxaiFilter32f_16u_C1R", "cv::filter2D", false, B, filter<Vxa16u, float>(5, &vxaiFilter32f_16u_C1R)},
      {"vxaiFilter_32f_C1R", "cv::filter2D", true, B, filter<Vxa32f, float>(5, &vxaiFilter_32f_C1R)},
      {"vxaiFilter_64f_C1R", "cv::filter2D", true, B,
       filter<Vxa64f, double>(5, [](const Vxa64f* s, int ss, Vxa64f* d, int ds, VxaiSize roi, const Vxa64f* k,
                                    VxaiSize ks, VxaiPoint a) {
         thread_local std::vector<Vxa8u> buf;
         int size = 0;
         vxaiFilterGetBufSize_64f_C1R(ks, roi.width, &size);
         if (buf.size() < size_t(size)) buf.resize(size_t(size));
         vxaiFilter_64f_C1R(s, ss, d, ds, roi, k, ks, a, buf.data());
       })},
      // 3x3 and 5x5 medians (the square masks; every type on the caller's thread).
      {"vxaiFilterMedian_8u_C1R 3x3", "cv::medianBlur", false, C, median<Vxa8u, Vxa8u>(3, &vxaiFilterMedian_8u_C1R)},
      {"vxaiFilterMedian_8u_C1R 5x5", "cv::medianBlur", false, C, median<Vxa8u, Vxa8u>(5, &vxaiFilterMedian_8u_C1R)},
      {"vxaiFilterMedian_16s_C1R 3x3", "cv::medianBlur(16u)", false, C,
       median<Vxa16s, Vxa16u>(3, &vxaiFilterMedian_16s_C1R)},
      {"vxaiFilterMedian_16s_C1R 5x5", "cv::medianBlur(16u)", false, C,
       median<Vxa16s, Vxa16u>(5, &vxaiFilterMedian_16s_C1R)},
      {"vxaiFilterMedian_16u_C1R 3x3", "cv::medianBlur", false, C,
       median<Vxa16u, Vxa16u>(3, &vxaiFilterMedian_16u_C1R)},
      {"vxaiFilterMedian_16u_C1R 5x5", "cv::medianBlur", false, C,
       median<Vxa16u, Vxa16u>(5, &vxaiFilterMedian_16u_C1R)},
      {"vxaiFilterMedian_32f_C1R 3x3", "cv::medianBlur", true, C,
       median<Vxa32f, Vxa32f>(3, &vxaiFilterMedian_32f_C1R)},
      {"vxaiFilterMedian_32f_C1R 5x5", "cv::medianBlur", true, C,
       median<Vxa32f, Vxa32f>(5, &vxaiFilterMedian_32f_C1R)},
      // Reconstruction by dilation against the hybrid baseline (two threads at most).
      {"vxaiMorphReconstructDilate_8u_C1IR", "hybrid queue", false, B,
       recon<Vxa8u>(&vxaiMorphReconstructDilate_8u_C1IR, &vxaiMorphReconstructGetBufferSize_8u_C1)},
      {"vxaiMorphReconstructDilate_16u_C1IR", "hybrid queue", false, B,
       recon<Vxa16u>(&vxaiMorphReconstructDilate_16u_C1IR, &vxaiMorphReconstructGetBufferSize_16u_C1)},
      {"vxaiMorphReconstructDilate_32f_C1IR", "hybrid queue", true, B,
       recon<Vxa32f>(&vxaiMorphReconstructDilate_32f_C1IR, &vxaiMorphReconstructGetBufferSize_32f_C1)},
      {"vxaiMorphReconstructDilate_64f_C1IR", "hybrid queue", true, B,
       recon<Vxa64f>(&vxaiMorphReconstructDilate_64f_C1IR, &vxaiMorphReconstructGetBufferSize_64f_C1)},
      // Remap and the affine warp with nearest, linear and cubic
      // interpolation; rotation (a turn of 30 degrees, linear) and the
      // quarter turn.
      {"vxaiRemap_32f_C1R nearest", "cv::remap", true, C, remap<Vxa32f>(NN, &vxaiRemap_32f_C1R)},
      {"vxaiRemap_32f_C1R linear", "cv::remap", true, C, remap<Vxa32f>(LI, &vxaiRemap_32f_C1R)},
      {"vxaiRemap_32f_C1R cubic", "cv::remap", true, C, remap<Vxa32f>(CU, &vxaiRemap_32f_C1R)},
      {"vxaiRemap_64f_C1R nearest", "cv::remap", true, C, remap<Vxa64f>(NN, &vxaiRemap_64f_C1R)},
      {"vxaiRemap_64f_C1R linear", "cv::remap", true, C, remap<Vxa64f>(LI, &vxaiRemap_64f_C1R)},
      {"vxaiRemap_64f_C1R cubic", "cv::remap", true, C, remap<Vxa64f>(CU, &vxaiRemap_64f_C1R)},
      {"vxaiWarpAffine_32f_C1R nearest", "cv::warpAffine", true, C, warp32f(NN)},
      {"vxaiWarpAffine_32f_C1R linear", "cv::warpAffine", true, C, warp32f(LI)},
      {"vxaiWarpAffine_32f_C1R cubic", "cv::warpAffine", true, C, warp32f(CU)},
      {"vxaiRotate_8u_C1R", "cv::warpAffine", false, C, rotation<Vxa8u>(30.0, LI, &vxaiRotate_8u_C1R)},
      {"vxaiRotate_16u_C1R", "cv::warpAffine", false, C, rotation<Vxa16u>(30.0, LI, &vxaiRotate_16u_C1R)},
      {"vxaiRotate_32f_C1R", "cv::warpAffine", true, C, rotation<Vxa32f>(30.0, LI, &vxaiRotate_32f_C1R)},
      {"vxaiRotate_64f_C1R", "cv::warpAffine", true, C, rotation<Vxa64f>(30.0, LI, &vxaiRotate_64f_C1R)},
      {"vxaiRotate_8u_C1R 90", "cv::rotate", false, C, rotation<Vxa8u>(90.0, LI, &vxaiRotate_8u_C1R)},
      {"vxaiRotate_32f_C1R 90", "cv::rotate", true, C, rotation<Vxa32f>(90.0, LI, &vxaiRotate_32f_C1R)},
  };
}

struct Level {
  const char* name;
  VxaCpuCode code;
};
const Level kLevels[] = {{"qe", 70}, {"qd", 37}};

struct Row {
  std::string fn, peer;
  int w, h, threads;
  std::string threadsName, level;
  bool floating;
  Runs runs;
  double ours, peerMs;       // slowest placement of each side
  double oursBest, peerBest;  // fastest placement
  double ratioLo, ratioHi;    // per-placement ratios
  int pairs;
  std::string perPlacement;  // "ours/peer" of each placement, ms
  double target() const { return floating ? 0.8 : 1.0; }
  double ratio() const { return ours / peerMs; }
  bool met() const { return ratio() <= target(); }
  // A function that runs on the caller's thread is judged at one thread
  // only: at the default count OpenCV may use its team, ours by definition
  // does not.
  bool judged() const {
    return threads == 1 || runs == Runs::bands || (runs == Runs::callerThreadAtAvx && level != "qe");
  }
  const char* status() const { return !judged() ? "caller's thread" : met() ? "ok" : "OVER"; }
};

std::string short_name(const std::string& fn) {
  std::string s = fn;
  if (s.rfind("vxai", 0) == 0) s = s.substr(4);
  return s;
}

// The chart's lines: one per function and size, in the order of the rows.
std::vector<vxacompare::ChartLine> chart_lines(const std::vector<Row>& rows, const std::vector<std::string>& levels) {
  std::vector<vxacompare::ChartLine> lines;
  for (const Row& r : rows) {
    char size[24];
    std::snprintf(size, sizeof size, "%dx%d", r.w, r.h);
    const std::string fn = short_name(r.fn);
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const vxacompare::ChartLine& l) { return l.function == fn && l.size == size; });
    if (it == lines.end()) {
      vxacompare::ChartLine l;
      l.function = fn;
      l.size = size;
      l.target = r.target();
      l.marks.resize(levels.size());
      lines.push_back(l);
      it = lines.end() - 1;
    }
    const size_t p = size_t(std::find(levels.begin(), levels.end(), r.level) - levels.begin());
    if (p >= levels.size()) continue;
    vxacompare::ChartMark& m = it->marks[p][r.threadsName == "1" ? 0 : 1];
    m.present = true;
    m.ratio = r.ratio();
    m.judged = r.judged();
  }
  return lines;
}

std::string load_average() {
  std::string s = "?";
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    char buf[128] = {};
    if (std::fgets(buf, sizeof buf, f)) {
      s = buf;
      // The three averages only.
      size_t n = 0;
      for (int fields = 0; n < s.size() && fields < 3; ++n)
        if (s[n] == ' ' && ++fields == 3) break;
      s = s.substr(0, n);
      while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    }
    std::fclose(f);
  }
  return s;
}

bool wanted(const std::vector<std::string>& filters, const std::string& fn) {
  if (filters.empty()) return true;
  for (const auto& f : filters)
    if (fn.find(f) != std::string::npos) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> filters;
  std::vector<int> heights;
  std::vector<std::string> threadSel, levelSel;
  bool quick = false, allPlacements = false;
  std::string out = ".";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--filter") filters.push_back(next());
    else if (a == "--size") heights.push_back(std::stoi(next()));
    else if (a == "--threads") threadSel.push_back(next());
    else if (a == "--level") levelSel.push_back(next());
    else if (a == "--quick") quick = true;
    else if (a == "--all-placements") allPlacements = true;
    else if (a == "--out") out = next();
    else {
      std::fprintf(stderr,
                   "usage: %s [--filter SUBSTR]... [--size 1080|2160]... [--threads 1|default]... "
                   "[--level qe|qd]... [--all-placements | --quick] [--out DIR]\n",
                   argv[0]);
      return 2;
    }
  }
  if (heights.empty()) heights = {1080, 2160};
  vxaInit();
  int defaultThreads = 1;
  vxaGetNumThreads(&defaultThreads);
  struct Threads {
    std::string name;
    int n;
  };
  std::vector<Threads> threadCounts;
  for (const Threads& t : {Threads{"1", 1}, Threads{"default", defaultThreads}})
    if (threadSel.empty() || std::find(threadSel.begin(), threadSel.end(), t.name) != threadSel.end())
      threadCounts.push_back(t);
  std::vector<Level> levels;
  for (const Level& l : kLevels)
    if (levelSel.empty() || std::find(levelSel.begin(), levelSel.end(), l.name) != levelSel.end())
      levels.push_back(l);
  const size_t nPlacements = quick ? 1 : allPlacements ? std::size(kPlacements) : 2;
  // A second per pair of minimums: most pairs are stable well before it
  // (ten pairs without a new minimum); the slowest calls, 50-150 ms each at
  // 3840x2160, get 4 to 10 pairs. Two seconds made the table half as long
  // again.
  vxabench::AbOptions opt;
  opt.maxSeconds = quick ? 0.5 : 1.0;

  const std::string loadStart = load_average();
  const auto started = vxabench::Clock::now();
  std::printf("default threads %d (OpenCV %s); load average at start: %s\n", defaultThreads, CV_VERSION,
              loadStart.c_str());
  std::fflush(stdout);

  std::vector<Row> rows;
  for (const Entry& e : entries()) {
    if (!wanted(filters, e.fn)) continue;
    for (int h : heights) {
      const int w = h == 2160 ? 3840 : 1920;
      const int hh = h == 2160 ? 2160 : 1080;
      // results[level][threads][placement]
      std::vector<std::vector<std::vector<vxabench::AbResult>>> res(
          levels.size(), std::vector<std::vector<vxabench::AbResult>>(threadCounts.size()));
      for (size_t p = 0; p < nPlacements; ++p) {
        Job job = e.make(w, hh, kPlacements[p].off);
        for (size_t l = 0; l < levels.size(); ++l) {
          vxaInitCpu(levels[l].code);
          for (size_t t = 0; t < threadCounts.size(); ++t) {
            vxaSetNumThreads(threadCounts[t].n);
            cv::setNumThreads(threadCounts[t].n);
            auto nop = [] {};
            vxabench::AbResult r =
                job.prepOurs
                    ? vxabench::ab_min(job.ours, job.peer, opt, job.prepOurs, job.prepPeer)
                    : vxabench::ab_min(job.ours, job.peer, opt, nop, nop);
            res[l][t].push_back(r);
          }
        }
      }
      for (size_t l = 0; l < levels.size(); ++l)
        for (size_t t = 0; t < threadCounts.size(); ++t) {
          const auto& v = res[l][t];
          Row r{e.fn, e.peer, w, hh, threadCounts[t].n, threadCounts[t].name, levels[l].name, e.floating, e.runs,
                0, 0, 1e308, 1e308, 1e308, 0, 0, ""};
          for (size_t p = 0; p < v.size(); ++p) {
            r.ours = std::max(r.ours, v[p].ours_ms);
            r.peerMs = std::max(r.peerMs, v[p].peer_ms);
            r.oursBest = std::min(r.oursBest, v[p].ours_ms);
            r.peerBest = std::min(r.peerBest, v[p].peer_ms);
            r.ratioLo = std::min(r.ratioLo, v[p].ratio());
            r.ratioHi = std::max(r.ratioHi, v[p].ratio());
            r.pairs += v[p].pairs;
            char b[64];
            std::snprintf(b, sizeof b, "%s%.3f/%.3f", p ? " " : "", v[p].ours_ms, v[p].peer_ms);
            r.perPlacement += b;
          }
          rows.push_back(r);
          std::printf("%-36s %-20s %4dx%-4d t=%-7s %s  ours %9.3f ms  peer %9.3f ms  ratio %6.3f  %-15s  "
                      "(placements %.2f..%.2f)\n",
                      r.fn.c_str(), r.peer.c_str(), r.w, r.h, r.threadsName.c_str(), r.level.c_str(), r.ours,
                      r.peerMs, r.ratio(), r.status(), r.ratioLo, r.ratioHi);
          std::fflush(stdout);
        }
    }
  }

  // The table again, sorted as the rows were made, in one block.
  std::printf("\n%-36s %-20s %-9s %-7s %-5s %10s %10s %7s %6s %s\n", "function", "peer", "size", "threads", "level",
              "ours_ms", "peer_ms", "ratio", "target", "placements(ratio lo..hi)");
  for (const Row& r : rows) {
    char size[16];
    std::snprintf(size, sizeof size, "%dx%d", r.w, r.h);
    std::printf("%-36s %-20s %-9s %-7s %-5s %10.3f %10.3f %7.3f %4.1f%s %.2f..%.2f%s\n", r.fn.c_str(),
                r.peer.c_str(), size, r.threadsName.c_str(), r.level.c_str(), r.ours, r.peerMs, r.ratio(),
                r.target(), !r.judged() || r.met() ? "  " : " !", r.ratioLo, r.ratioHi,
                r.judged() ? "" : "  caller's thread");
  }
  int met = 0, judged = 0;
  for (const Row& r : rows) {
    judged += r.judged();
    met += r.judged() && r.met();
  }
  const std::string loadEnd = load_average();
  const double seconds = vxabench::ms_since(started) * 1e-3;
  std::printf("%d of %d judged rows at target; %zu rows at the default count of functions that run on the "
              "caller's thread are shown, not judged\n",
              met, judged, rows.size() - size_t(judged));
  std::printf("the table took %.0f s; load average at start %s, at the end %s\n", seconds, loadStart.c_str(),
              loadEnd.c_str());

  std::error_code made;
  std::filesystem::create_directories(out, made);
  const std::string csv = out + "/compare.csv", png = out + "/compare.png";
  FILE* f = std::fopen(csv.c_str(), "w");
  if (f == nullptr) std::fprintf(stderr, "could not write %s\n", csv.c_str());
  if (f != nullptr) {
    std::fprintf(f, "function,peer,width,height,threads,level,ours_ms,peer_ms,ratio,target,met,ours_best_ms,"
                    "peer_best_ms,ratio_lo,ratio_hi,pairs,placements_ours_peer_ms,status\n");
    for (const Row& r : rows)
      std::fprintf(f, "%s,%s,%d,%d,%d,%s,%.4f,%.4f,%.4f,%.1f,%d,%.4f,%.4f,%.4f,%.4f,%d,%s,%s\n", r.fn.c_str(),
                   r.peer.c_str(), r.w, r.h, r.threads, r.level.c_str(), r.ours, r.peerMs, r.ratio(), r.target(),
                   int(r.met()), r.oursBest, r.peerBest, r.ratioLo, r.ratioHi, r.pairs, r.perPlacement.c_str(),
                   r.status());
    std::fclose(f);
    std::printf("wrote %s\n", csv.c_str());
  }
  if (!rows.empty()) {
    std::vector<std::string> levelNames;
    vxacompare::ChartText text;
    for (const Level& l : levels) {
      levelNames.push_back(l.name);
      text.panels.push_back(std::string(l.name) == "qe" ? "AVX level (qe)" : "SSE4.1 level (qd)");
    }
    text.title = "libvxakit against OpenCV " + std::string(CV_VERSION) +
                 ": time ratio per function and image size, slowest of the page placements";
    char note[160];
    std::snprintf(note, sizeof note, "load average %s at start, %s at the end", loadStart.c_str(), loadEnd.c_str());
    text.note = note;
    text.defaultThreads = defaultThreads;
    vxacompare::draw_chart(chart_lines(rows, levelNames), text, png);
  }
  vxaInit();
  return 0;
}
