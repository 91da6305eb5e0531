// Division of complex float vectors, element by element: with divisor c + d i
// and dividend a + b i, m = c*c + d*d, p = c*a + b*d, q = c*b - d*a and the
// result (p * t, q * t) for a reciprocal t of m, every operation in single
// precision in this order.
//
// t is the reciprocal estimate refined by one Newton step (t = (2 - m*r) * r),
// which is within about 2^-22 of 1/m for m from 2^-126 to 2^126. A zero m
// gives NaN parts and a non-zero result. The in-order level works in blocks
// of eight and divides exactly (t = 1 / m) in its head, its tail and in the
// blocks that hold an m below 2^-126; its NaN patterns differ (see below) and
// it gives back the invalid-operation flag it raised.
#include <bit>
#include <cstdint>
#include <cstring>
#include <xmmintrin.h>

#include "common/level.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

inline __m128 bits4(uint32_t b) { return _mm_set1_ps(std::bit_cast<float>(b)); }

// Four elements as split lanes: divisor (c, d), dividend (a, b).
struct Lanes {
  __m128 c, d, a, b;
};

inline Lanes load4(const Vxa32fc* s1, const Vxa32fc* s2) {
  const __m128 x0 = _mm_loadu_ps(&s1[0].re), x1 = _mm_loadu_ps(&s1[2].re);
  const __m128 y0 = _mm_loadu_ps(&s2[0].re), y1 = _mm_loadu_ps(&s2[2].re);
  return {_mm_shuffle_ps(x0, x1, 0x88), _mm_shuffle_ps(x0, x1, 0xDD), _mm_shuffle_ps(y0, y1, 0x88),
          _mm_shuffle_ps(y0, y1, 0xDD)};
}

inline void store4(Vxa32fc* dst, __m128 re, __m128 im) {
  _mm_storeu_ps(&dst[0].re, _mm_unpacklo_ps(re, im));
  _mm_storeu_ps(&dst[2].re, _mm_unpackhi_ps(re, im));
}

inline __m128 magnitude(const Lanes& v) { return _mm_add_ps(_mm_mul_ps(v.c, v.c), _mm_mul_ps(v.d, v.d)); }
inline __m128 num_re(const Lanes& v) { return _mm_add_ps(_mm_mul_ps(v.c, v.a), _mm_mul_ps(v.b, v.d)); }
inline __m128 num_im(const Lanes& v) { return _mm_sub_ps(_mm_mul_ps(v.c, v.b), _mm_mul_ps(v.d, v.a)); }

inline __m128 estimate(__m128 m) {
  const __m128 r = _mm_rcp_ps(m);
  return _mm_mul_ps(_mm_sub_ps(_mm_set1_ps(2.f), _mm_mul_ps(m, r)), r);
}

// The four-element step of the SSE3 to AVX levels: estimate for every lane; a
// zero m first takes 2 so that its estimate stays finite, then its t becomes
// the quiet NaN 0x7FC00000. Returns the lane mask of zero divisors.
inline int step4(const Vxa32fc* s1, const Vxa32fc* s2, Vxa32fc* dst) {
  const Lanes v = load4(s1, s2);
  __m128 m = magnitude(v);
  const __m128 z = _mm_cmpeq_ps(m, _mm_setzero_ps());
  const int zm = _mm_movemask_ps(z);
  __m128 t;
  if (zm == 0) {
    t = estimate(m);
  } else {
    m = _mm_add_ps(m, _mm_and_ps(z, _mm_set1_ps(2.f)));
    t = _mm_add_ps(estimate(m), _mm_and_ps(z, bits4(0x7FC00000u)));
  }
  store4(dst, _mm_mul_ps(num_re(v), t), _mm_mul_ps(num_im(v), t));
  return zm;
}

// 1 to 3 elements through the step, the spare lanes holding 2 + 2i.
inline int step_partial(const Vxa32fc* s1, const Vxa32fc* s2, Vxa32fc* dst, int k) {
  Vxa32fc a[4], b[4], o[4];
  for (int l = 0; l < 4; ++l) {
    a[l] = l < k ? s1[l] : Vxa32fc{2.f, 2.f};
    b[l] = l < k ? s2[l] : Vxa32fc{2.f, 2.f};
  }
  const int zm = step4(a, b, o);
  for (int l = 0; l < k; ++l) dst[l] = o[l];
  return zm;
}

int div_32fc_shared(const Vxa32fc* pSrc1, const Vxa32fc* pSrc2, Vxa32fc* pDst, int len) {
  int flag = 0;
  int i = 0;
  if (reinterpret_cast<uintptr_t>(pDst) & 8) {  // one element up to a 16-byte boundary
    flag |= step_partial(pSrc1, pSrc2, pDst, 1);
    i = 1;
  }
  for (; i + 4 <= len; i += 4) flag |= step4(pSrc1 + i, pSrc2 + i, pDst + i);
  if (len - i >= 2) {
    flag |= step_partial(pSrc1 + i, pSrc2 + i, pDst + i, 2);
    i += 2;
  }
  if (i < len) flag |= step_partial(pSrc1 + i, pSrc2 + i, pDst + i, 1);
  return flag;
}

// --- the in-order level ---------------------------------------------------

constexpr uint32_t kSignalNan = 0x7FBFFFFFu;

// Exact reciprocals for four lanes; a zero m is replaced by the signalling
// pattern, whose reciprocal is the NaN 0x7FFFFFFF.
inline int exact4(const Lanes& v, Vxa32fc* dst) {
  __m128 m = magnitude(v);
  const __m128 z = _mm_cmpeq_ps(m, _mm_setzero_ps());
  m = _mm_or_ps(_mm_andnot_ps(z, m), _mm_and_ps(z, bits4(kSignalNan)));
  const __m128 t = _mm_div_ps(_mm_set1_ps(1.f), m);
  store4(dst, _mm_mul_ps(num_re(v), t), _mm_mul_ps(num_im(v), t));
  return _mm_movemask_ps(z);
}

// One element: a zero or NaN m gives 0x7FBFFFFF in both parts.
inline int single_qc(const Vxa32fc& s1, const Vxa32fc& s2, Vxa32fc& dst) {
  const float c = s1.re, d = s1.im, a = s2.re, b = s2.im;
  const float m = c * c + d * d;
  if (m == 0.f || m != m) {  // zero, or unordered
    float nan;
    std::memcpy(&nan, &kSignalNan, 4);
    dst = {nan, nan};
    return 1;
  }
  const float t = 1.f / m;
  dst = {(c * a + b * d) * t, (c * b - d * a) * t};
  return 0;
}

int div_32fc_qc(const Vxa32fc* pSrc1, const Vxa32fc* pSrc2, Vxa32fc* pDst, int len) {
  const unsigned entry = _mm_getcsr();
  int flag = 0;
  int i = 0;
  if (reinterpret_cast<uintptr_t>(pDst) & 8) {
    flag |= single_qc(pSrc1[0], pSrc2[0], pDst[0]);
    i = 1;
  }
  const __m128i smallestNormal = _mm_set1_epi32(0x00800000);
  for (; i + 8 <= len; i += 8) {
    const Lanes v0 = load4(pSrc1 + i, pSrc2 + i), v1 = load4(pSrc1 + i + 4, pSrc2 + i + 4);
    const __m128i m0 = _mm_castps_si128(magnitude(v0)), m1 = _mm_castps_si128(magnitude(v1));
    // m >= 2^-126 as signed integers: not zero, not subnormal, no negative NaN.
    const __m128i low = _mm_or_si128(_mm_cmplt_epi32(m0, smallestNormal), _mm_cmplt_epi32(m1, smallestNormal));
    if (_mm_movemask_epi8(low) == 0) {
      const __m128 t0 = estimate(_mm_castsi128_ps(m0)), t1 = estimate(_mm_castsi128_ps(m1));
      store4(pDst + i, _mm_mul_ps(num_re(v0), t0), _mm_mul_ps(num_im(v0), t0));
      store4(pDst + i + 4, _mm_mul_ps(num_re(v1), t1), _mm_mul_ps(num_im(v1), t1));
    } else {
      flag |= exact4(v0, pDst + i) | exact4(v1, pDst + i + 4) << 4;
    }
  }
  if (len - i >= 4) {
    flag |= exact4(load4(pSrc1 + i, pSrc2 + i), pDst + i);
    i += 4;
  }
  if (len - i >= 2) {
    // The two elements repeated to fill four lanes.
    const Vxa32fc a[4] = {pSrc1[i], pSrc1[i + 1], pSrc1[i], pSrc1[i + 1]};
    const Vxa32fc b[4] = {pSrc2[i], pSrc2[i + 1], pSrc2[i], pSrc2[i + 1]};
    Vxa32fc o[4];
    flag |= exact4(load4(a, b), o);
    pDst[i] = o[0];
    pDst[i + 1] = o[1];
    i += 2;
  }
  if (i < len) flag |= single_qc(pSrc1[i], pSrc2[i], pDst[i]);
  // Give back the invalid-operation flag raised by the signalling pattern or
  // by comparing a NaN.
  const unsigned now = _mm_getcsr();
  if (flag && !(entry & 1u) && (now & 1u)) _mm_setcsr(now & ~1u);
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" int VXA_LEVEL_NAME(ownvxasDiv_32fc)(const Vxa32fc* pSrc1, const Vxa32fc* pSrc2, Vxa32fc* pDst,
                                              int len) {
  if constexpr (vxa::VXA_PREFIX::VXA_LEVEL == vxa::Level::qc)
    return vxa::VXA_PREFIX::div_32fc_qc(pSrc1, pSrc2, pDst, len);
  else
    return vxa::VXA_PREFIX::div_32fc_shared(pSrc1, pSrc2, pDst, len);
}
