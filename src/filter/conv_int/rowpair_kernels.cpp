// Row kernels of the row-pair accumulation (levels qa qc qd qe).
//
// A source row is filtered by one kernel row (kernel A) or by two kernel
// rows at once (kernel B) into float accumulator rows. The kernel rows hold
// every coefficient four times, so lane i of a group of four samples takes
// copy i with one load. The drivers align the kernel and accumulator rows;
// the loads and stores do not rely on it, so a caller's misaligned rows give
// the same sums instead of a fault. The main part (the first len & ~3 samples)
// applies the taps in blocks of at most five: 3 and 5 taps are one block,
// otherwise blocks of 4 until 0, 2, 3 or 5 taps are left, which make the
// last block. Each block runs over the whole main part before the next one
// starts. The order of the float additions is part of the result:
//   A, first block when rowIndex is 0:  ((p0 + p1) + p2) + ...
//   A, every other block:               ((acc + p0) + p1) + ...
//   B, blocks of 2 to 4:                ((acc + p0) + p1) + ...
//   B, block of 5:                      ((((p0 + p1) + p2) + acc) + p3) + p4
//   B pAcc1, first block, rowIndex 1:   ((p0 + p1) + p2) + ...
// The last len % 4 samples (a pair, then a single one) take all the taps in
// one chain from zero and add the accumulator last.
//
// Samples widen exactly: 8u and 16u by zero extension, 16s into the upper
// half of a 32-bit lane (the value times 65536; the driver scales the 16s
// coefficients by 2^-16). Every level computes the same bits; only the
// widening of bytes differs (a byte shuffle from SSSE3 on, two unpacks at
// the SSE3 level).
#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/filter32f_int.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace f32i_rowpair {
namespace {

// Four consecutive samples at p (any address) as floats.
template <class S>
inline __m128 widen4(const S* p) {
  if constexpr (sizeof(S) == 1) {
    const __m128i v = _mm_cvtsi32_si128(ld<int32_t>(p));
#if VXA_LEVEL_ID >= 1
    const __m128i m = _mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1);
    return _mm_cvtepi32_ps(_mm_shuffle_epi8(v, m));
#else
    const __m128i z = _mm_setzero_si128();
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(v, z), z));
#endif
  } else {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i z = _mm_setzero_si128();
    if constexpr (std::is_signed_v<S>)
      return _mm_cvtepi32_ps(_mm_unpacklo_epi16(z, v));
    else
      return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, z));
  }
}

template <class S>
inline float widen1(const S* p) {
  if constexpr (std::is_signed_v<S>)
    return float(int32_t(ld<S>(p)) * 65536);
  else
    return float(ld<S>(p));
}

// Kernel A's sums of one group of four samples at p: a block of B taps,
// started or added to v.
template <class S, int Ch, int B, bool Assign>
inline __m128 a_group(const S* p, __m128 v, const __m128* kv) {
  int t = 0;
  if constexpr (Assign) {
    v = _mm_mul_ps(widen4(p), kv[0]);
    t = 1;
  }
  for (; t < B; ++t) v = _mm_add_ps(v, _mm_mul_ps(widen4(p + t * Ch), kv[t]));
  return v;
}

// One block of B taps of kernel A over the m main-part samples; src and k
// already point at the block's first tap. Four groups a step keep four
// independent chains of additions in flight.
template <class S, int Ch, int B, bool Assign>
void a_block(const S* src, float* acc, int64_t m, const float* k) {
  __m128 kv[B];
  for (int t = 0; t < B; ++t) kv[t] = _mm_loadu_ps(k + 4 * t);
  int64_t e = 0;
  for (; e + 16 <= m; e += 16) {
    __m128 v[4];
    for (int g = 0; g < 4; ++g) v[g] = Assign ? _mm_setzero_ps() : _mm_loadu_ps(acc + e + 4 * g);
    for (int g = 0; g < 4; ++g) v[g] = a_group<S, Ch, B, Assign>(src + e + 4 * g, v[g], kv);
    for (int g = 0; g < 4; ++g) _mm_storeu_ps(acc + e + 4 * g, v[g]);
  }
  for (; e < m; e += 4) {
    const __m128 v = Assign ? _mm_setzero_ps() : _mm_loadu_ps(acc + e);
    _mm_storeu_ps(acc + e, a_group<S, Ch, B, Assign>(src + e, v, kv));
  }
}

// Kernel B's sums of one group of four samples at p: the same widened
// samples weighted by ka into v0 and by kb into v1.
template <class S, int Ch, int B, bool Assign1>
inline void b_group(const S* p, __m128& v0, __m128& v1, const float* ka, const float* kb) {
  __m128 pa[B], pb[B];
  for (int t = 0; t < B; ++t) {
    const __m128 x = widen4(p + t * Ch);
    pa[t] = _mm_mul_ps(x, _mm_loadu_ps(ka + 4 * t));
    pb[t] = _mm_mul_ps(x, _mm_loadu_ps(kb + 4 * t));
  }
  if constexpr (B == 5) {
    v0 = _mm_add_ps(_mm_add_ps(_mm_add_ps(pa[0], pa[1]), pa[2]), v0);
    v0 = _mm_add_ps(_mm_add_ps(v0, pa[3]), pa[4]);
    __m128 w = _mm_add_ps(_mm_add_ps(pb[0], pb[1]), pb[2]);
    if constexpr (!Assign1) w = _mm_add_ps(w, v1);
    v1 = _mm_add_ps(_mm_add_ps(w, pb[3]), pb[4]);
  } else {
    for (int t = 0; t < B; ++t) v0 = _mm_add_ps(v0, pa[t]);
    int t = 0;
    if constexpr (Assign1) {
      v1 = pb[0];
      t = 1;
    }
    for (; t < B; ++t) v1 = _mm_add_ps(v1, pb[t]);
  }
}

// One block of B taps of kernel B, two groups a step.
template <class S, int Ch, int B, bool Assign1>
void b_block(const S* src, float* acc0, float* acc1, int64_t m, const float* ka, const float* kb) {
  int64_t e = 0;
  for (; e + 8 <= m; e += 8) {
    __m128 v0[2], v1[2];
    for (int g = 0; g < 2; ++g) {
      v0[g] = _mm_loadu_ps(acc0 + e + 4 * g);
      v1[g] = Assign1 ? _mm_setzero_ps() : _mm_loadu_ps(acc1 + e + 4 * g);
    }
    for (int g = 0; g < 2; ++g) b_group<S, Ch, B, Assign1>(src + e + 4 * g, v0[g], v1[g], ka, kb);
    for (int g = 0; g < 2; ++g) {
      _mm_storeu_ps(acc0 + e + 4 * g, v0[g]);
      _mm_storeu_ps(acc1 + e + 4 * g, v1[g]);
    }
  }
  for (; e < m; e += 4) {
    __m128 v0 = _mm_loadu_ps(acc0 + e), v1 = Assign1 ? _mm_setzero_ps() : _mm_loadu_ps(acc1 + e);
    b_group<S, Ch, B, Assign1>(src + e, v0, v1, ka, kb);
    _mm_storeu_ps(acc0 + e, v0);
    _mm_storeu_ps(acc1 + e, v1);
  }
}

// Block sizes of a kernel row, in order: 3 and 5 alone, otherwise 4s until
// 0, 2, 3 or 5 are left. Widths below 3 (which no driver passes) end in a
// block of 1 or 2 instead of looping.
template <class Fn>
inline void for_blocks(int kw, Fn&& fn) {
  int t = 0, r = kw;
  if (r == 3 || r == 5) {
    fn(t, r);
    return;
  }
  while (r > 0) {
    if (r < 4) {
      fn(t, r);
      return;
    }
    fn(t, 4);
    t += 4;
    r -= 4;
    if (r == 2 || r == 3 || r == 5) {
      fn(t, r);
      return;
    }
  }
}

template <class S, int Ch, bool Assign>
inline void a_block_n(int b, const S* src, float* acc, int64_t m, const float* k) {
  switch (b) {
    case 1: a_block<S, Ch, 1, Assign>(src, acc, m, k); break;
    case 2: a_block<S, Ch, 2, Assign>(src, acc, m, k); break;
    case 3: a_block<S, Ch, 3, Assign>(src, acc, m, k); break;
    case 4: a_block<S, Ch, 4, Assign>(src, acc, m, k); break;
    default: a_block<S, Ch, 5, Assign>(src, acc, m, k); break;
  }
}

template <class S, int Ch, bool Assign1>
inline void b_block_n(int b, const S* src, float* acc0, float* acc1, int64_t m, const float* ka,
                      const float* kb) {
  switch (b) {
    case 1: b_block<S, Ch, 1, Assign1>(src, acc0, acc1, m, ka, kb); break;
    case 2: b_block<S, Ch, 2, Assign1>(src, acc0, acc1, m, ka, kb); break;
    case 3: b_block<S, Ch, 3, Assign1>(src, acc0, acc1, m, ka, kb); break;
    case 4: b_block<S, Ch, 4, Assign1>(src, acc0, acc1, m, ka, kb); break;
    default: b_block<S, Ch, 5, Assign1>(src, acc0, acc1, m, ka, kb); break;
  }
}

// The tail sample e of a row: all taps from zero; sample m + 1 (the second
// of the tail pair) takes copy 1 of each coefficient, the others copy 0.
template <class S, int Ch>
inline float tail_sum(const S* src, int64_t e, int64_t m, const float* k, int kw) {
  const int copy = e - m == 1 ? 1 : 0;
  float s = 0.0f;
  for (int j = 0; j < kw; ++j) s = s + widen1(src + e + int64_t(j) * Ch) * k[4 * j + copy];
  return s;
}

template <class S, int Ch>
void kernel_a(const S* src, float* acc, int len, const float* k, int kw, int rowIndex) {
  const int64_t m = len > 0 ? (int64_t(len) & ~int64_t(3)) : 0;
  if (m > 0) {
    bool first = rowIndex == 0;
    for_blocks(kw, [&](int t, int b) {
      if (first)
        a_block_n<S, Ch, true>(b, src + int64_t(t) * Ch, acc, m, k + 4 * t);
      else
        a_block_n<S, Ch, false>(b, src + int64_t(t) * Ch, acc, m, k + 4 * t);
      first = false;
    });
  }
  for (int64_t e = m; e < len; ++e) {
    const float s = tail_sum<S, Ch>(src, e, m, k, kw);
    acc[e] = rowIndex == 0 ? s : s + acc[e];
  }
}

template <class S, int Ch>
void kernel_b(const S* src, float* acc0, float* acc1, int len, const float* ka, const float* kb,
              int kw, int rowIndex) {
  const int64_t m = len > 0 ? (int64_t(len) & ~int64_t(3)) : 0;
  if (m > 0) {
    bool first = rowIndex == 1;
    for_blocks(kw, [&](int t, int b) {
      const S* s = src + int64_t(t) * Ch;
      if (first)
        b_block_n<S, Ch, true>(b, s, acc0, acc1, m, ka + 4 * t, kb + 4 * t);
      else
        b_block_n<S, Ch, false>(b, s, acc0, acc1, m, ka + 4 * t, kb + 4 * t);
      first = false;
    });
  }
  for (int64_t e = m; e < len; ++e) {
    const float sa = tail_sum<S, Ch>(src, e, m, ka, kw);
    const float sb = tail_sum<S, Ch>(src, e, m, kb, kw);
    acc0[e] = sa + acc0[e];
    acc1[e] = rowIndex == 1 ? sb : sb + acc1[e];
  }
}

}  // namespace
}  // namespace f32i_rowpair
VXA_NS_END

#define VXA_RP_NS vxa::VXA_PREFIX::f32i_rowpair

#define VXA_RP_KERNELS(SUF, T, LAY, CH)                                                        \
  extern "C" void VXA_LEVEL_NAME(ownAFilterRow32f_##SUF##_##LAY##R)(                           \
      const T* pSrc, Vxa32f* pAcc, int len, const Vxa32f* pKernel, int kernelWidth,            \
      int rowIndex) {                                                                          \
    VXA_RP_NS::kernel_a<T, CH>(pSrc, pAcc, len, pKernel, kernelWidth, rowIndex);               \
  }                                                                                            \
  extern "C" void VXA_LEVEL_NAME(ownBFilterRow32f_##SUF##_##LAY##R)(                           \
      const T* pSrc, Vxa32f* pAcc0, Vxa32f* pAcc1, int len, const Vxa32f* pKernelA,            \
      const Vxa32f* pKernelB, int kernelWidth, int rowIndex) {                                 \
    VXA_RP_NS::kernel_b<T, CH>(pSrc, pAcc0, pAcc1, len, pKernelA, pKernelB, kernelWidth,       \
                               rowIndex);                                                      \
  }

VXA_RP_KERNELS(8u, Vxa8u, C1, 1)
VXA_RP_KERNELS(8u, Vxa8u, C3, 3)
VXA_RP_KERNELS(8u, Vxa8u, C4, 4)
VXA_RP_KERNELS(16s, Vxa16s, C1, 1)
VXA_RP_KERNELS(16s, Vxa16s, C3, 3)
VXA_RP_KERNELS(16s, Vxa16s, C4, 4)
VXA_RP_KERNELS(16u, Vxa16u, C1, 1)
VXA_RP_KERNELS(16u, Vxa16u, C3, 3)
VXA_RP_KERNELS(16u, Vxa16u, C4, 4)

#endif
