// Pieces shared by the conversion kernels of one level: MXCSR access the
// compiler cannot reorder conversions across, the power-of-two scale factor,
// block drivers with exact tails, and the narrowing steps of each destination.
#pragma once

#include <immintrin.h>

#include <cstdint>
#include <bit>
#include <cstring>
#include <type_traits>

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace cvt {

constexpr uint32_t kRcField = 0x6000;  // MXCSR rounding control
constexpr uint32_t kRcZero = 0x6000;   // round toward zero
constexpr uint32_t kInvalid = 0x0001;  // invalid-operation flag
constexpr uint32_t kDaz = 0x0040;      // denormals are zero

// The memory clobber keeps every load and store of the buffers on its side
// of the MXCSR access, and the conversions depend on those loads, so no
// conversion runs under a rounding mode other than the one meant for it.
inline uint32_t csr_get() {
  uint32_t v;
  __asm__ volatile("stmxcsr %0" : "=m"(v) : : "memory");
  return v;
}
inline void csr_put(uint32_t v) { __asm__ volatile("ldmxcsr %0" : : "m"(v) : "memory"); }

// Forces a register value to be computed at this point of the program (before
// a following MXCSR write) and not folded into later code.
template <class T>
inline void pin(T& v) {
  __asm__ volatile("" : "+x"(v));
}


inline bool is_nan32(uint32_t bits) { return (bits & 0x7FFFFFFFu) > 0x7F800000u; }
inline bool is_nan64(uint64_t bits) {
  const uint32_t hi = uint32_t(bits >> 32) & 0x7FFFFFFFu, lo = uint32_t(bits);
  return hi > 0x7FF00000u || (hi == 0x7FF00000u && lo != 0);
}

// 2^-n in all four lanes, formed by |n| multiplications by 0.5 or 2.0 under
// the rounding mode in force. After 300 steps the value no longer changes in
// any rounding mode (0, the smallest subnormal, the largest float or
// infinity), also with flush-to-zero or denormals-are-zero, so longer counts
// stop there and a huge scale factor costs no more than 300 multiplications.
inline __m128 ownvxasSfsScale_32f(int64_t n) {
  float v = 1.0f;
  const float m = n > 0 ? 0.5f : 2.0f;
  int64_t count = n > 0 ? n : -n;
  if (count > 300) count = 300;
  for (int64_t i = 0; i < count; ++i) {
    v = v * m;
    pin(v);
  }
  __m128 r = _mm_set1_ps(v);
  pin(r);
  return r;
}

// The qc levels build the factor from the exponent field directly:
// 2^-n exactly for -127 <= n <= 126, +0.0 above, +infinity below.
inline float pow2_bits_32f(int32_t n) {
  int64_t e = 127 - int64_t(n);
  if (e < 0) e = 0;
  if (e > 255) e = 255;
  return std::bit_cast<float>(uint32_t(e) << 23);
}
inline double pow2_bits_64f(int32_t n) {
  int64_t e = 1023 - int64_t(n);
  if (e < 0) e = 0;
  if (e > 2047) e = 2047;
  return std::bit_cast<double>(uint64_t(e) << 52);
}

// Runs fn(src, dst) over blocks of N elements; the last partial block is
// converted from a copy whose spare lanes repeat the last element (so they
// raise no flag the real elements do not raise) and only its real results
// are written back.
template <int N, class S, class D, class Fn>
inline void for_blocks(const S* src, D* dst, int64_t len, Fn&& fn) {
  int64_t i = 0;
  for (; i + N <= len; i += N) fn(src + i, dst + i);
  const int64_t n = len - i;
  if (n > 0) {
    alignas(32) S sb[N];
    alignas(32) D db[N];
    std::memcpy(sb, src + i, size_t(n) * sizeof(S));
    for (int64_t k = n; k < N; ++k) sb[k] = sb[n - 1];
    fn(static_cast<const S*>(sb), static_cast<D*>(db));
    std::memcpy(dst + i, db, size_t(n) * sizeof(D));
  }
}

// The same for kernels that rewrite destination spans (read-modify-write):
// the partial block starts from a copy of the destination's real elements.
template <int N, class S, class D, class Fn>
inline void for_blocks_rmw(const S* src, D* dst, int64_t len, Fn&& fn) {
  int64_t i = 0;
  for (; i + N <= len; i += N) fn(src + i, dst + i);
  const int64_t n = len - i;
  if (n > 0) {
    alignas(32) S sb[N];
    alignas(32) D db[N] = {};
    std::memcpy(sb, src + i, size_t(n) * sizeof(S));
    std::memcpy(db, dst + i, size_t(n) * sizeof(D));
    // Spare lanes repeat the last whole pixel, so that no alpha value lands
    // in a lane that is converted as a colour.
    for (int64_t k = n; k < N; ++k) sb[k] = n >= 4 ? sb[k - 4] : sb[n - 1];
    fn(static_cast<const S*>(sb), static_cast<D*>(db));
    std::memcpy(dst + i, db, size_t(n) * sizeof(D));
  }
}

// ---- 128-bit conversion and narrowing steps ----

template <bool Trunc>
inline __m128i cvt_ps(__m128 v) {
  if constexpr (Trunc)
    return _mm_cvttps_epi32(v);
  else
    return _mm_cvtps_epi32(v);
}

// Eight 32-bit integers to the destination type, stored as 8 elements.
inline void store8_8s(Vxa8s* d, __m128i a, __m128i b) {
  const __m128i w = _mm_packs_epi32(a, b);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packs_epi16(w, w));
}
inline void store8_8u(Vxa8u* d, __m128i a, __m128i b) {
  const __m128i w = _mm_packs_epi32(a, b);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(w, w));
}
inline void store8_16s(Vxa16s* d, __m128i a, __m128i b) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packs_epi32(a, b));
}
// Offset narrowing to 16u: bias by -32768 (wrapping), signed saturation, flip
// bit 15. Equals the clamp to 0..65535 for every value but the integer
// indefinite -2^31, which wraps to a large positive number and gives 65535.
inline __m128i pack_16u_offset(__m128i a, __m128i b) {
  const __m128i bias = _mm_set1_epi32(-32768);
  const __m128i w = _mm_packs_epi32(_mm_add_epi32(a, bias), _mm_add_epi32(b, bias));
  return _mm_xor_si128(w, _mm_set1_epi16(int16_t(0x8000)));
}
inline void store8_16u(Vxa16u* d, __m128i a, __m128i b) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), pack_16u_offset(a, b));
}
inline void store8_32s(Vxa32s* d, __m128i a, __m128i b) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4), b);
}

template <class D>
inline void store8(D* d, __m128i a, __m128i b) {
  if constexpr (std::is_same_v<D, Vxa8s>) store8_8s(d, a, b);
  else if constexpr (std::is_same_v<D, Vxa8u>) store8_8u(d, a, b);
  else if constexpr (std::is_same_v<D, Vxa16s>) store8_16s(d, a, b);
  else if constexpr (std::is_same_v<D, Vxa16u>) store8_16u(d, a, b);
  else store8_32s(d, a, b);
}

// Eight 32-bit integers narrowed into a destination span of four-channel
// pixels, channel 3 (every fourth element) keeping its old value.
template <class D>
inline void store8_keep_alpha(D* d, __m128i a, __m128i b) {
  if constexpr (sizeof(D) == 1) {
    const __m128i w = _mm_packs_epi32(a, b);
    const __m128i n = std::is_same_v<D, Vxa8s> ? _mm_packs_epi16(w, w) : _mm_packus_epi16(w, w);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
    const __m128i m = _mm_set1_epi32(0x00FFFFFF);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d),
                     _mm_or_si128(_mm_and_si128(m, n), _mm_andnot_si128(m, old)));
  } else if constexpr (sizeof(D) == 2) {
    const __m128i n = std::is_same_v<D, Vxa16s> ? _mm_packs_epi32(a, b) : pack_16u_offset(a, b);
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i m = _mm_set1_epi64x(0x0000FFFFFFFFFFFFll);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d),
                     _mm_or_si128(_mm_and_si128(m, n), _mm_andnot_si128(m, old)));
  } else {
    const __m128i m = _mm_set_epi32(0, -1, -1, -1);
    __m128i* p = reinterpret_cast<__m128i*>(d);
    const __m128i o0 = _mm_loadu_si128(p), o1 = _mm_loadu_si128(p + 1);
    _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, o0)));
    _mm_storeu_si128(p + 1, _mm_or_si128(_mm_and_si128(m, b), _mm_andnot_si128(m, o1)));
  }
}

inline __m128 loadu(const float* p) { return _mm_loadu_ps(p); }

// Elements per block: 16 for byte destinations (one 16-byte store), else 8.
template <class D>
constexpr int kBlock = sizeof(D) == 1 ? 16 : 8;

// Converts kBlock<D> floats with step (four floats to four 32-bit integers)
// and stores them narrowed to D.
template <class D, class Step>
inline void convert_block(const float* ps, D* pd, Step&& step) {
  if constexpr (sizeof(D) == 1) {
    const __m128i w0 = _mm_packs_epi32(step(loadu(ps)), step(loadu(ps + 4)));
    const __m128i w1 = _mm_packs_epi32(step(loadu(ps + 8)), step(loadu(ps + 12)));
    const __m128i b = std::is_same_v<D, Vxa8s> ? _mm_packs_epi16(w0, w1) : _mm_packus_epi16(w0, w1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pd), b);
  } else {
    store8(pd, step(loadu(ps)), step(loadu(ps + 4)));
  }
}

inline __m128i loadu_i(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m128i bits(__m128 v) { return _mm_castps_si128(v); }
inline __m128 as_ps(__m128i v) { return _mm_castsi128_ps(v); }

// 32s: a value at or above 2^31 (pattern above 0x4EFFFFFF: also +infinity and
// NaNs with the sign clear) turns the indefinite -2^31 into 2^31 - 1.
inline __m128i fix_32s_overflow(__m128 v, __m128i i) {
  return _mm_xor_si128(i, _mm_cmpgt_epi32(bits(v), _mm_set1_epi32(0x4EFFFFFF)));
}

// |v| + 0.5 with the sign of v put back (the half-away rounding step).
inline __m128 add_half_signed(__m128 v) {
  const __m128 sign = as_ps(_mm_set1_epi32(int32_t(0x80000000u)));
  const __m128 s = _mm_and_ps(v, sign);
  const __m128 a = _mm_add_ps(_mm_andnot_ps(sign, v), _mm_set1_ps(0.5f));
  return _mm_or_ps(a, s);
}
inline __m128d add_half_signed(__m128d v) {
  const __m128d sign = _mm_castsi128_pd(_mm_set1_epi64x(int64_t(0x8000000000000000ull)));
  const __m128d s = _mm_and_pd(v, sign);
  const __m128d a = _mm_add_pd(_mm_andnot_pd(sign, v), _mm_set1_pd(0.5));
  return _mm_or_pd(a, s);
}

// Eight source elements as two vectors of 32-bit integers.
template <class S>
inline void widen8(const S* p, __m128i& lo, __m128i& hi) {
  if constexpr (sizeof(S) == 1) {
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    if constexpr (std::is_same_v<S, Vxa8s>) {
      const __m128i w = _mm_unpacklo_epi8(b, b);
      lo = _mm_srai_epi32(_mm_unpacklo_epi16(w, w), 24);
      hi = _mm_srai_epi32(_mm_unpackhi_epi16(w, w), 24);
    } else {
      const __m128i z = _mm_setzero_si128();
      const __m128i w = _mm_unpacklo_epi8(b, z);
      lo = _mm_unpacklo_epi16(w, z);
      hi = _mm_unpackhi_epi16(w, z);
    }
  } else {
    const __m128i w = loadu_i(p);
    if constexpr (std::is_same_v<S, Vxa16s>) {
      lo = _mm_srai_epi32(_mm_unpacklo_epi16(w, w), 16);
      hi = _mm_srai_epi32(_mm_unpackhi_epi16(w, w), 16);
    } else {
      const __m128i z = _mm_setzero_si128();
      lo = _mm_unpacklo_epi16(w, z);
      hi = _mm_unpackhi_epi16(w, z);
    }
  }
}

// The 256-bit registers of the AVX level are left with clear upper halves.
inline void level_exit() {
  if constexpr (kHasAvx) _mm256_zeroupper();
}

// Element runs whose length is formed in 64 bits are handed to kernels with
// a signed 32-bit count in pieces of at most this many elements (a multiple
// of 4, so four-channel pixels are never split).
constexpr int64_t kMaxRun = 0x7FFFFFFC;

}  // namespace cvt
VXA_NS_END
