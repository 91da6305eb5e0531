// Scalar reference of the point interpolation kernels, written from their
// description: the weights of each kind in its evaluation order, the tap
// block read at absolute (already clamped) columns and rows of an image, the
// row combination order of each layout and the store rule of each type.
// Also source images held at any byte offset with any row step.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

#include "support/interp_members.h"

namespace vxatest::interp {

// ------------------------------------------------------------ weights
inline void ref_weights(Kind k, float f, double* w) {
  const double t = f;
  const double q = double(float(f * f));
  if (k == Kind::CR) {
    w[0] = ((-0.5 * t) * t - 0.5) * t + q;
    w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
    w[2] = (((-1.5 * t) * t + (t + t)) + 0.5) * t;
    w[3] = ((t * t - t) * t) * 0.5;
  } else if (k == Kind::C) {
    const double s6 = 0.16666666666666666, s3 = 0.3333333333333333;
    const double p = (t * t) * t - t;
    w[0] = ((-s6 * t + 0.5) * t - s3) * t;
    w[1] = 0.5 * p + (1.0 - q);
    w[2] = ((-0.5 * t + 0.5) * t) * t + t;
    w[3] = p * s6;
  } else {
    const double pi = 3.141592653589793;
    auto S = [&](double u) { return u * pi == 0.0 ? 1.0 : std::sin(u * pi) / (u * pi); };
    double sum = 0.0;
    float o = f;
    for (int i = 0; i < 6; ++i, o += 1.0f) {
      w[i] = (o > -3.0f && o < 3.0f) ? S(double(o)) * S(double(o / 3.0f)) : 0.0;
      sum += w[i];
    }
    for (int i = 0; i < 6; ++i) w[i] /= sum;
  }
}
inline void ref_weights(Kind k, double t, double* w) {
  if (k == Kind::CR) {
    w[0] = (((-0.5 * t) * t + t) - 0.5) * t;
    w[1] = ((1.5 * t - 2.5) * t) * t + 1.0;
    w[2] = (((-1.5 * t) * t + (t + t)) + 0.5) * t;
    w[3] = ((t * t - t) * t) * 0.5;
  } else if (k == Kind::C) {
    const double s6 = 0.16666666666666666, s3 = 0.3333333333333333;
    const double p = (t * t) * t - t;
    w[0] = ((-s6 * t + 0.5) * t - s3) * t;
    w[1] = (((0.5 * t) * t - t) - 0.5) * t + 1.0;
    w[2] = ((-0.5 * t + 0.5) * t) * t + t;
    w[3] = p * s6;
  } else {
    const double pi = 3.141592653589793;
    auto S = [&](double u) { return u * pi == 0.0 ? 1.0 : std::sin(u * pi) / (u * pi); };
    double sum = 0.0;
    double o = t;
    for (int i = 0; i < 6; ++i, o += 1.0) {
      w[i] = (o > -3.0 && o < 3.0) ? S(o) * S(o / 3.0) : 0.0;
      sum += w[i];
    }
    for (int i = 0; i < 6; ++i) w[i] /= sum;
  }
}

// ------------------------------------------------------------ store rule
template <class T>
T ref_store(Kind k, double v) {
  if constexpr (std::is_same_v<T, Vxa64f>) {
    return v;
  } else if constexpr (std::is_same_v<T, Vxa32f>) {
    if (k != Kind::C && std::fabs(v) < 1.1754943508222875e-38) return 0.0f;
    return float(v);
  } else {
    if (std::isnan(v)) return T(0);
    const double lo = std::is_same_v<T, Vxa16s> ? -32768.0 : 0.0;
    const double hi = std::is_same_v<T, Vxa8u> ? 255.0 : (std::is_same_v<T, Vxa16u> ? 65535.0 : 32767.0);
    if (v > hi) return T(hi);
    if (v < lo) return T(lo);
    return T(v > 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5));
  }
}

// ------------------------------------------------------------ images
// Bytes of an image at any address: `lead` bytes before the first element,
// rows `step` bytes apart, elements read and written through memcpy.
template <class T>
struct Bytes {
  std::vector<uint8_t> buf;
  int lead = 0, step = 0;
  Bytes() = default;
  Bytes(int rowBytes, int rows, int step_, int lead_, uint8_t fill = 0xA5)
      : buf(size_t(lead_) + size_t(step_) * size_t(rows - 1) + size_t(rowBytes) + 16, fill),
        lead(lead_),
        step(step_) {}
  uint8_t* base() { return buf.data() + lead; }
  const uint8_t* base() const { return buf.data() + lead; }
  T get(size_t byteOff) const {
    T v;
    std::memcpy(&v, base() + byteOff, sizeof(T));
    return v;
  }
  void set(size_t byteOff, T v) { std::memcpy(base() + byteOff, &v, sizeof(T)); }
};

template <class T>
T random_value(std::mt19937& g) {
  if constexpr (std::is_floating_point_v<T>)
    return T(std::uniform_real_distribution<double>(-1000.0, 1000.0)(g));
  else
    return T(std::uniform_int_distribution<int>(std::numeric_limits<T>::min(), std::numeric_limits<T>::max())(g));
}

// A source image: interleaved (one buffer, `stride` elements a pixel) or
// planar (`planes` buffers sharing one step).
template <class T>
struct Source {
  int width, height, stride, planes;  // planar when planes > 0 (stride 1)
  int step;
  std::vector<Bytes<T>> bufs;
  Source(int w, int h, int stride_, int planes_, int extraStep, int lead, std::mt19937& g)
      : width(w), height(h), stride(planes_ > 0 ? 1 : stride_), planes(planes_) {
    step = w * stride * int(sizeof(T)) + extraStep;
    const int n = planes > 0 ? planes : 1;
    for (int p = 0; p < n; ++p) {
      bufs.emplace_back(w * stride * int(sizeof(T)), h, step, lead + p);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * stride; ++x) bufs[size_t(p)].set(size_t(y) * step + size_t(x) * sizeof(T), random_value<T>(g));
    }
  }
  size_t offset(int x, int y, int c) const { return size_t(y) * step + (size_t(x) * stride + c) * sizeof(T); }
  T at(int x, int y, int c) const {
    return planes > 0 ? bufs[size_t(c)].get(offset(x, y, 0)) : bufs[0].get(offset(x, y, c));
  }
  void set(int x, int y, int c, T v) {
    if (planes > 0)
      bufs[size_t(c)].set(offset(x, y, 0), v);
    else
      bufs[0].set(offset(x, y, c), v);
  }
  const T* ptr(int x, int y, int c) const {
    return reinterpret_cast<const T*>(planes > 0 ? bufs[size_t(c)].base() + offset(x, y, 0)
                                                 : bufs[0].base() + offset(x, y, c));
  }
  std::vector<const T*> plane_origins() const {
    std::vector<const T*> o;
    for (const auto& b : bufs) o.push_back(reinterpret_cast<const T*>(b.base()));
    return o;
  }
};

// The value before the store of channel c at tap columns X[] and rows Y[]
// (absolute, inside the image), for the interleaved or planar order.
template <class T>
double ref_value(Kind k, const Source<T>& s, int c, const int* X, const int* Y, const double* wx,
                 const double* wy, bool interleaved) {
  const int n = taps(k);
  double rowSum[6];
  for (int r = 0; r < n; ++r) {
    double acc = wx[0] * double(s.at(X[0], Y[r], c));
    for (int i = 1; i < n; ++i) acc = acc + wx[i] * double(s.at(X[i], Y[r], c));
    rowSum[r] = acc;
  }
  if (interleaved) {
    double v = wy[n - 1] * rowSum[n - 1];
    for (int r = 0; r < n - 1; ++r) v = v + wy[r] * rowSum[r];
    return v;
  }
  double v = wy[0] * rowSum[0];
  for (int r = 1; r < n; ++r) v = v + wy[r] * rowSum[r];
  return v;
}

// Tap indices of a coordinate, for coordinates near the image.
inline void ref_index(Kind k, int length, double c, int* out) {
  const int n = int(std::trunc(c + 1e-7));
  const int first = k == Kind::L3 ? n - 2 : n - 1;
  for (int i = 0; i < taps(k); ++i) out[i] = std::clamp(first + i, 0, length - 1);
}

// Bitwise equality of elements (NaN patterns included).
template <class T>
bool same_bits(T a, T b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace vxatest::interp
