// Independent scalar references for the conversion family, written from the
// rounding rules (in double precision, without the processor's rounding
// modes), plus MXCSR scopes, test vectors and level-member tables.
#pragma once

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "support/guarded.h"
#include "support/levels.h"
#include "vxakit/vxakit.h"

namespace vxatest::cvt {

constexpr uint32_t kDefault = 0x1F80;
constexpr uint32_t kRc = 0x6000, kRcDown = 0x2000, kRcUp = 0x4000, kRcZero = 0x6000;
constexpr uint32_t kIE = 0x01, kPE = 0x20, kDAZ = 0x40, kFTZ = 0x8000;

inline uint32_t csr() { return _mm_getcsr(); }

// Runs with MXCSR = v and puts the previous value back on exit.
struct CsrScope {
  uint32_t saved;
  explicit CsrScope(uint32_t v) : saved(_mm_getcsr()) { _mm_setcsr(v); }
  ~CsrScope() { _mm_setcsr(saved); }
};

inline float f32(uint32_t u) {
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
inline uint32_t bits32(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
inline double f64(uint64_t u) {
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kBelowHalf = f32(0x3EFFFFFF);  // 0.49999997, the largest float below 0.5

template <class D>
constexpr double lo_of() {
  return double(std::numeric_limits<D>::min());
}
template <class D>
constexpr double hi_of() {
  return double(std::numeric_limits<D>::max());
}

template <class D>
D sat(double r) {
  if (r < lo_of<D>()) return std::numeric_limits<D>::min();
  if (r > hi_of<D>()) return std::numeric_limits<D>::max();
  return D(r);
}

// Rounding of an exact value.
inline double rnd_trunc(double v) { return std::trunc(v); }
inline double rnd_even(double v) {
  if (std::isinf(v)) return v;
  const double f = std::floor(v), d = v - f;
  if (d > 0.5) return f + 1;
  if (d < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}
inline double rnd_half_away(double v) {
  if (std::isinf(v)) return v;
  const double a = std::floor(std::fabs(v) + 0.5);
  return v < 0 ? -a : a;
}
// Half away from zero when the float sum |v| + 0.5 rounds to nearest: only
// the largest float below one half rounds up to 1.
inline double rnd_half_away_nearest_sum(float v) {
  if (std::fabs(v) == kBelowHalf) return v < 0 ? -1.0 : 1.0;
  return rnd_half_away(v);
}

inline double scaled(float x, int sf) { return double(x) * std::ldexp(1.0, -sf); }

// Mode kernels and vector front end, modes 0 and 1 (|sf| <= 126): NaN gives 0.
template <class D>
D ref_mode(float x, int mode, int sf) {
  if (std::isnan(x)) return 0;
  const double v = scaled(x, sf);
  return sat<D>(mode == 0 ? rnd_trunc(v) : rnd_even(v));
}

// Half-away kernels under round toward zero; NaN as the clamp leaves it.
template <class D>
D ref_half_away(float x, int sf, bool nearestSum = false) {
  if (std::isnan(x)) {
    if constexpr (std::is_same_v<D, Vxa16u>) return 0;
    else if constexpr (std::is_same_v<D, Vxa32s>) return (bits32(x) >> 31) ? INT32_MIN : INT32_MAX;
    else return std::numeric_limits<D>::max();
  }
  const double v = scaled(x, sf);
  return sat<D>(nearestSum ? rnd_half_away_nearest_sum(float(v)) : rnd_half_away(v));
}

// Row kernels: clamp (NaN takes the upper bound), then the MXCSR rounding.
template <class D>
D ref_row(float x, bool trunc) {
  if (std::isnan(x)) return std::numeric_limits<D>::max();
  return sat<D>(trunc ? rnd_trunc(x) : rnd_even(x));
}

// AVX finishers: NaN gives the upper bound except 16u (0).
template <class D>
D ref_avx_fin(float x, bool nearestSum) {
  if (std::isnan(x)) return std::is_same_v<D, Vxa16u> ? D(0) : std::numeric_limits<D>::max();
  return sat<D>(nearestSum ? rnd_half_away_nearest_sum(x) : rnd_half_away(x));
}

// Four-channel half-away finishing kernels: NaN gives the upper bound.
template <class D>
D ref_img_fin(float x) {
  if (std::isnan(x)) return std::numeric_limits<D>::max();
  return sat<D>(rnd_half_away(x));
}

// Test values for a destination whose range reaches `range`: halves, near
// halves, integers, the range edges, the special values and plain randoms.
inline std::vector<float> mixed_floats(size_t n, double range, unsigned seed) {
  std::mt19937 g(seed);
  std::uniform_real_distribution<double> u(-1.2 * range, 1.2 * range);
  std::uniform_int_distribution<int> pick(0, 15);
  const float specials[] = {kNaN, -kNaN, kInf, -kInf, 0.0f, -0.0f, kBelowHalf, -kBelowHalf,
                            0.5f, -0.5f, f32(1), f32(0x807FFFFF), 1e10f, -1e10f, 3e9f, -3e9f,
                            2147483648.0f, -2147483904.0f};
  std::vector<float> v(n);
  for (auto& x : v) {
    const int k = pick(g);
    if (k < 2) x = specials[g() % (sizeof specials / sizeof specials[0])];
    else if (k < 6) x = float(std::floor(u(g))) + 0.5f;
    else if (k < 8) x = float(std::floor(u(g)));
    else if (k < 9) x = std::nextafter(float(std::floor(u(g))) + 0.5f, (g() & 1) ? kInf : -kInf);
    else if (k < 10) x = float((g() & 1) ? range : -range - 1) + float(int(g() % 5) - 2) * 0.5f;
    else x = float(u(g));
  }
  return v;
}

// Every rounding control with every combination of the invalid and precision
// flags, with and without denormals-are-zero.
inline std::vector<uint32_t> mxcsr_start_states() {
  std::vector<uint32_t> s;
  for (uint32_t rc : {0u, kRcDown, kRcUp, kRcZero})
    for (uint32_t fl : {0u, kIE, kPE, kIE | kPE})
      for (uint32_t daz : {0u, kDAZ}) s.push_back(kDefault | rc | fl | daz);
  return s;
}

inline bool level_supported(const char* prefix) {
  for (const Level& l : supported_levels())
    if (std::string(l.prefix) == prefix) return true;
  return false;
}

template <class F>
struct Member {
  const char* level;
  F* fn;
};

// The members of a name at qa, qc, qd (and qe where flagged).
#define VXA_CVT_M3(name) \
  (std::vector<vxatest::cvt::Member<decltype(qa_##name)>>{{"qa", &qa_##name}, {"qc", &qc_##name}, {"qd", &qd_##name}})
#define VXA_CVT_M4(name)                                                                    \
  (std::vector<vxatest::cvt::Member<decltype(qa_##name)>>{                                  \
      {"qa", &qa_##name}, {"qc", &qc_##name}, {"qd", &qd_##name}, {"qe", &qe_##name}})

// Calls body(member) for each member this processor can run.
template <class F, class Body>
void for_members(const std::vector<Member<F>>& ms, Body&& body) {
  for (const auto& m : ms) {
    if (!level_supported(m.level)) continue;
    SCOPED_TRACE(m.level);
    body(m);
  }
}

}  // namespace vxatest::cvt
