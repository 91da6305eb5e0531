// Reference of the narrow-region convolution blocks (AVX level), written from
// the described behaviour: which run of a row a pixel falls in, the order in
// which each run adds the products of one window row, and the conversion of
// a sum under the thread's SSE rounding mode.
#pragma once

#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

namespace vxatest {
namespace f32n {

enum class Ord { P3, S3, P5, P7, G, Seq };
enum class Run { R8, R4, R1 };

// The run of pixel x in a row of width w: 8-pixel groups first, then one
// run of 4 when w has the bit 4, then the tail.
inline Run run_at(int w, int x) {
  const int len = w & ~7;
  if (x < len) return Run::R8;
  if ((w & 4) && x < len + 4) return Run::R4;
  return Run::R1;
}

// The order of a run for a kernel kw columns wide (7 has its own order only
// in the 8-pixel run of 8u images).
template <class S>
Ord order_of(Run run, int kw) {
  if (kw == 3) return run == Run::R1 ? Ord::S3 : Ord::P3;
  if (kw == 5) return Ord::P5;
  if (kw == 7 && sizeof(S) == 1 && run == Run::R8) return Ord::P7;
  return Ord::G;
}

// acc after the products p[0 .. kw) of one window row.
inline float row_sum(Ord o, float acc, const float* p, int kw) {
  switch (o) {
    case Ord::P3: return (acc + p[0]) + (p[1] + p[2]);
    case Ord::S3: return ((acc + p[0]) + p[1]) + p[2];
    case Ord::P5: return ((acc + p[0]) + (p[1] + p[2])) + (p[3] + p[4]);
    case Ord::P7: return (((acc + p[0]) + (p[1] + p[2])) + (p[3] + p[4])) + (p[5] + p[6]);
    case Ord::Seq:
      for (int c = 0; c < kw; ++c) acc += p[c];
      return acc;
    case Ord::G: break;
  }
  int b = 0;
  for (; b + 8 <= kw; b += 8)
    acc = ((((acc + p[b]) + (p[b + 1] + p[b + 2])) + (p[b + 3] + p[b + 4])) + (p[b + 5] + p[b + 6])) +
          p[b + 7];
  const float* q = p + b;
  switch (kw - b) {
    case 1: return acc + q[0];
    case 2: return (acc + q[0]) + q[1];
    case 3: return ((acc + q[0]) + q[1]) + q[2];
    case 4: return (((acc + q[0]) + q[1]) + q[2]) + q[3];
    case 5: return (((acc + q[0]) + q[1]) + q[2]) + (q[3] + q[4]);
    case 6: return ((((acc + q[0]) + q[1]) + q[2]) + (q[3] + q[4])) + q[5];
    case 7: return ((((acc + q[0]) + q[1]) + q[2]) + (q[3] + q[4])) + (q[5] + q[6]);
    default: return acc;
  }
}

// The integer the conversion instruction gives for v under the thread's
// rounding mode: the most negative 32-bit value when it does not fit.
inline int32_t cvt_by_mode(float v) {
  const double x = double(v);
  double r;
  switch (_mm_getcsr() & 0x6000u) {
    case 0x0000u: {
      r = std::floor(x);
      const double d = x - r;
      if (d > 0.5 || (d == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
      break;
    }
    case 0x2000u: r = std::floor(x); break;
    case 0x4000u: r = std::ceil(x); break;
    default: r = std::trunc(x); break;
  }
  if (!(r >= -2147483648.0 && r < 2147483648.0)) return INT32_MIN;
  return int32_t(r);
}

inline int32_t sat16(int32_t v) { return v < -32768 ? -32768 : (v > 32767 ? 32767 : v); }

// A sum to the element type. Sums that are not a number: 0 for 8u and 16u;
// for 16s -32768 in the 8-pixel run and 32767 in the others.
template <class S>
int64_t convert(float acc, Run run) {
  if constexpr (sizeof(S) == 1) {
    if (std::isnan(acc)) return 0;
    const int32_t w = sat16(cvt_by_mode(std::fmin(acc, 255.0f)));
    return w < 0 ? 0 : (w > 255 ? 255 : w);
  } else if constexpr (std::is_signed_v<S>) {
    if (std::isnan(acc)) return run == Run::R8 ? -32768 : 32767;
    return sat16(cvt_by_mode(std::fmin(acc, 32767.0f)));
  } else {
    if (std::isnan(acc)) return 0;
    const int32_t t = cvt_by_mode(std::fmax(acc, 0.0f));
    const int32_t u = int32_t(uint32_t(t) - 32768u);
    return int64_t(uint16_t(uint16_t(int16_t(sat16(u))) ^ 0x8000u));
  }
}

// The sum of one pixel in the order o: elem(r, c) is window row r, column c
// as a float; window row r, column c is weighted by k[kw * kh - 1 - (r * kw + c)].
template <class Elem>
float pixel_sum(Ord o, const float* k, int kw, int kh, Elem&& elem) {
  float acc = 0.0f;
  float p[64];
  for (int r = 0; r < kh; ++r) {
    for (int c = 0; c < kw; ++c) p[c] = elem(r, c) * k[int64_t(kw) * kh - 1 - (int64_t(r) * kw + c)];
    acc = row_sum(o, acc, p, kw);
  }
  return acc;
}

// A kernel for sources whose rows are constant: in every row the big parts
// m_c x 2^20 of the coefficients (integers m_c summing to 0) cancel exactly,
// so the exact sum is small while the partial sums are large, and each
// grouping of the additions keeps other parts of the small coefficients.
inline std::vector<float> cancelling_kernel(int kw, int kh, std::mt19937& g) {
  std::vector<float> k(size_t(kw) * size_t(kh));
  std::uniform_real_distribution<float> u(-0.75f, 0.75f);
  std::uniform_int_distribution<int> m(-3, 3);
  for (int j = 0; j < kh; ++j) {
    int total = 0;
    for (int i = 0; i < kw; ++i) {
      const int mi = i + 1 < kw ? m(g) : -total;
      total += mi;
      k[size_t(j) * kw + i] = float(mi) * 1048576.0f + u(g);
    }
  }
  return k;
}

// A source element at any address.
template <class S>
float elem_at(const uint8_t* p) {
  S v;
  std::memcpy(&v, p, sizeof(S));
  return float(v);
}

}  // namespace f32n
}  // namespace vxatest
