// 3x3 minimum and maximum row kernels: one destination row of a 3x3 erosion
// or dilation from the three source rows around it.
//
// With V[e] the minimum (maximum) of the three rows at element e, output e is
// the minimum (maximum) of V[e], V[e + nc] and V[e + 2nc] (nc channels per
// pixel), so each window row supplies count + 2nc elements and nothing else
// is read. Three designs:
//  - block kernels (SSSE3 and up): two 16-byte destination blocks per step,
//    horizontal neighbours by byte alignment across consecutive blocks of
//    column values, each block of column values formed once; scalar tail;
//  - the SSE2/SSE3 kernels: a scalar prologue aligns the destination, byte
//    shifts replace the alignment instruction;
//  - the AVX float dilation: 256-bit steps.
// 8u and 16u results do not depend on the order of the comparisons. For 32f a
// NaN or zeros of both signs in one window make the order visible: o(a, b)
// returns b then, and every path below keeps its own fixed order (named in
// the Col and Out enums). 16u minimum and maximum use the exact saturating
// forms min(a, b) = a - sat(a - b), max(a, b) = sat(a - b) + b.
#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "morph/minmax_ops.h"
#include "vxakit/morph.h"

VXA_NS_BEGIN
namespace morph {
namespace {

// Order of the vertical step: which two rows meet first.
enum class Col { r01_2, r20_1, r10_2 };
// Order of the horizontal step over V0 = V[e], V1 = V[e + nc], V2 = V[e + 2nc].
enum class Out { v01_2, v2_10, v20_1, v02_1 };

template <class T>
inline const T* row_at(const T* w, int srcStep, int r) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(w) + int64_t(srcStep) * r);
}

template <class Op, Col C, class X>
inline X col3(X r0, X r1, X r2, X (*f)(X, X)) {
  if constexpr (C == Col::r01_2) return f(f(r0, r1), r2);
  else if constexpr (C == Col::r20_1) return f(f(r2, r0), r1);
  else return f(f(r1, r0), r2);
}

template <Out O, class X>
inline X out3(X v0, X v1, X v2, X (*f)(X, X)) {
  if constexpr (O == Out::v01_2) return f(f(v0, v1), v2);
  else if constexpr (O == Out::v2_10) return f(v2, f(v1, v0));
  else if constexpr (O == Out::v20_1) return f(f(v2, v0), v1);
  else return f(f(v0, v2), v1);
}

// ---- scalar parts -----------------------------------------------------------

template <class Op, class T>
inline T sop(T a, T b) {
  return Op::op(a, b);
}


template <class Op, class T>
inline T scol(const T* r0, const T* r1, const T* r2, int i) {
  return sop<Op>(sop<Op>(get(r0, i), get(r1, i)), get(r2, i));
}

// One channel: V[e], V[e + 1] formed once, then one new column per output.
template <class Op, class T>
void scalar_c1(const T* r0, const T* r1, const T* r2, T* d, int from, int to) {
  if (from >= to) return;
  T v0 = scol<Op>(r0, r1, r2, from), v1 = scol<Op>(r0, r1, r2, from + 1);
  for (int i = from; i < to; ++i) {
    const T v2 = scol<Op>(r0, r1, r2, i + 2);
    put(d, i, sop<Op>(sop<Op>(v0, v1), v2));
    v0 = v1;
    v1 = v2;
  }
}

// Several channels: the three columns of each output formed anew; with a
// mask, tail element i is written only where mask element i is not zero.
template <class Op, class T, int NC, bool Masked>
void scalar_multi(const T* r0, const T* r1, const T* r2, T* d, int from, int to, const T* mask) {
  for (int i = from; i < to; ++i) {
    const T v = sop<Op>(sop<Op>(scol<Op>(r0, r1, r2, i), scol<Op>(r0, r1, r2, i + NC)),
                        scol<Op>(r0, r1, r2, i + 2 * NC));
    if (!Masked || get(mask, i - from) != 0) put(d, i, v);
  }
}

// ---- 16-byte vectors --------------------------------------------------------

template <class T>
struct VecOf {
  using type = __m128i;
};
template <>
struct VecOf<float> {
  using type = __m128;
};
template <class T>
using Vec = typename VecOf<T>::type;

inline bool aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

// Loads and stores always take the unaligned forms: on aligned data they
// cost the same, and the compiler may merge an aligned load of one variant
// into the other, which would fault on unaligned rows. The aligned variants
// differ in their float operand order (and in where streaming applies).
template <bool Al, class T>
inline Vec<T> vload(const T* p) {
  if constexpr (std::is_same_v<T, float>)
    return _mm_loadu_ps(p);
  else
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

template <bool Al, class T>
inline void vstore(T* p, Vec<T> v) {
  if constexpr (std::is_same_v<T, float>)
    _mm_storeu_ps(p, v);
  else
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

template <class T>
inline void vstream(T* p, Vec<T> v) {
  if constexpr (std::is_same_v<T, float>) _mm_stream_ps(p, v);
  else _mm_stream_si128(reinterpret_cast<__m128i*>(p), v);
}

template <class Op, class T>
inline Vec<T> vop(Vec<T> a, Vec<T> b) {
  constexpr bool kMax = std::is_same_v<Op, Max>;
  if constexpr (std::is_same_v<T, float>)
    return kMax ? _mm_max_ps(a, b) : _mm_min_ps(a, b);
  else if constexpr (sizeof(T) == 1)
    return kMax ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b);
  else
    return kMax ? _mm_add_epi16(_mm_subs_epu16(a, b), b) : _mm_sub_epi16(a, _mm_subs_epu16(a, b));
}

template <class Op, class T>
struct VecOp {
  static Vec<T> f(Vec<T> a, Vec<T> b) { return vop<Op, T>(a, b); }
};

template <class Op, Col C, bool Al, class T>
inline Vec<T> vcol(const T* r0, const T* r1, const T* r2, int i) {
  return col3<Op, C, Vec<T>>(vload<Al>(r0 + i), vload<Al>(r1 + i), vload<Al>(r2 + i), &VecOp<Op, T>::f);
}

template <class T>
inline __m128i as_int(Vec<T> v) {
  if constexpr (std::is_same_v<T, float>) return _mm_castps_si128(v);
  else return v;
}
template <class T>
inline Vec<T> from_int(__m128i v) {
  if constexpr (std::is_same_v<T, float>) return _mm_castsi128_ps(v);
  else return v;
}

#if VXA_LEVEL_ID >= 1
// Bytes `Bytes` to Bytes + 15 of the concatenation lo:hi (lo first).
template <int Bytes, class T>
inline Vec<T> bytes_from(Vec<T> lo, Vec<T> hi) {
  if constexpr (Bytes == 0) return lo;
  else if constexpr (Bytes == 16) return hi;
  else return from_int<T>(_mm_alignr_epi8(as_int<T>(hi), as_int<T>(lo), Bytes));
}

// Destination elements per step (two blocks), the elements a step needs in
// hand, and the count below which a row is done in scalars only.
template <class T, int NC>
struct BlockShape {
  static constexpr int kB = 16 / int(sizeof(T));
  static constexpr int kStep = 2 * kB;
  static constexpr int kMin = sizeof(T) == 1 ? 48 : sizeof(T) == 2 ? 23 : 12;
  static constexpr int kAllScalar = (std::is_same_v<T, float> && NC == 3) ? 16 : kMin;
  static constexpr int kS1 = NC * int(sizeof(T));      // byte offset of V[e + nc]
  static constexpr int kS2 = 2 * NC * int(sizeof(T));  // byte offset of V[e + 2nc]
  static constexpr int kAhead = (kS2 + 15) / 16;       // blocks carried into a step
};

template <class Op, class T, int NC, bool Masked, bool Al, Col First, Col Later, Out O>
void block_row(const T* w, int srcStep, T* d, int count, const T* mask, bool stream) {
  using S = BlockShape<T, NC>;
  constexpr int B = S::kB;
  constexpr int H = S::kAhead;
  const T* r0 = w;
  const T* r1 = row_at(w, srcStep, 1);
  const T* r2 = row_at(w, srcStep, 2);
  int e = 0;
  if (count >= S::kAllScalar) {
    Vec<T> c[H + 2];
    c[0] = vcol<Op, First, Al>(r0, r1, r2, 0);
    if constexpr (H == 2) c[1] = vcol<Op, Later, Al>(r0, r1, r2, B);
    Vec<T> m{};
    if constexpr (Masked) m = vload<false>(mask);
    for (; count - e >= S::kMin; e += 2 * B) {
      c[H] = vcol<Op, Later, Al>(r0, r1, r2, e + H * B);
      c[H + 1] = vcol<Op, Later, Al>(r0, r1, r2, e + (H + 1) * B);
      for (int k = 0; k < 2; ++k) {
        const Vec<T> v1 = bytes_from<S::kS1 % 16, T>(c[k + S::kS1 / 16], c[k + S::kS1 / 16 + 1]);
        const Vec<T> v2 = bytes_from<S::kS2 % 16, T>(c[k + S::kS2 / 16], c[k + S::kS2 / 16 + (S::kS2 % 16 ? 1 : 0)]);
        Vec<T> res = out3<O, Vec<T>>(c[k], v1, v2, &VecOp<Op, T>::f);
        T* p = d + e + k * B;
        if constexpr (Masked) {
          const __m128i mi = as_int<T>(m);
          res = from_int<T>(_mm_or_si128(_mm_and_si128(as_int<T>(res), mi),
                                         _mm_andnot_si128(mi, as_int<T>(vload<Al>(p)))));
        }
        if (stream) vstream(p, res);
        else vstore<Al>(p, res);
      }
      for (int k = 0; k < H; ++k) c[k] = c[k + 2];
    }
    if (stream) _mm_sfence();  // streamed rows are visible before the call returns
  }
  if constexpr (NC == 1)
    scalar_c1<Op>(r0, r1, r2, d, e, count);
  else
    scalar_multi<Op, T, NC, Masked>(r0, r1, r2, d, e, count, mask);
}

// The block kernel: aligned variant when the window, the destination and the
// step are multiples of 16 bytes, unaligned variant otherwise.
template <class Op, class T, int NC, bool Masked>
void block_kernel(const T* w, int srcStep, T* d, int count, const T* mask) {
  if (count < 1) return;
  const bool al = aligned16(w) && aligned16(d) && (srcStep & 15) == 0;
  if constexpr (std::is_same_v<T, float> && NC == 1) {
    if (al) block_row<Op, T, 1, false, true, Col::r01_2, Col::r01_2, Out::v01_2>(w, srcStep, d, count, mask, false);
    else block_row<Op, T, 1, false, false, Col::r20_1, Col::r20_1, Out::v01_2>(w, srcStep, d, count, mask, false);
  } else if constexpr (std::is_same_v<T, float>) {
    // Three float channels store with non-temporal stores in the aligned
    // variant, and in the unaligned one whenever the destination allows.
    if (al) block_row<Op, T, NC, false, true, Col::r01_2, Col::r01_2, Out::v2_10>(w, srcStep, d, count, mask, true);
    else block_row<Op, T, NC, false, false, Col::r20_1, Col::r01_2, Out::v2_10>(w, srcStep, d, count, mask, aligned16(d));
  } else {
    if (al) block_row<Op, T, NC, Masked, true, Col::r01_2, Col::r01_2, Out::v01_2>(w, srcStep, d, count, mask, false);
    else block_row<Op, T, NC, Masked, false, Col::r01_2, Col::r01_2, Out::v01_2>(w, srcStep, d, count, mask, false);
  }
}
#endif

// ---- SSE2/SSE3 one-channel kernels -----------------------------------------

// Bytes N to N + 15 of lo:hi with whole-register shifts.
template <int N>
inline __m128i shift_pair(__m128i lo, __m128i hi) {
  return _mm_or_si128(_mm_srli_si128(lo, N), _mm_slli_si128(hi, 16 - N));
}

template <class Op, class T, bool Al, bool AlStore>
int qa_int_steps(const T* r0, const T* r1, const T* r2, T* d, int e, int count, int first, int more) {
  constexpr int B = 16 / int(sizeof(T));
  constexpr int es = int(sizeof(T));
  __m128i c0 = vcol<Op, Col::r01_2, Al>(r0, r1, r2, e);
  bool go = count - e >= first;
  while (go) {
    const __m128i c1 = vcol<Op, Col::r01_2, Al>(r0, r1, r2, e + B);
    const __m128i c2 = vcol<Op, Col::r01_2, Al>(r0, r1, r2, e + 2 * B);
    const __m128i o0 = vop<Op, T>(vop<Op, T>(c0, shift_pair<es>(c0, c1)), shift_pair<2 * es>(c0, c1));
    const __m128i o1 = vop<Op, T>(vop<Op, T>(c1, shift_pair<es>(c1, c2)), shift_pair<2 * es>(c1, c2));
    vstore<AlStore>(d + e, o0);
    vstore<AlStore>(d + e + B, o1);
    c0 = c2;
    e += 2 * B;
    go = count - e >= more;
  }
  return e;
}

template <class Op, class T>
void qa_int_kernel(const T* w, int srcStep, T* d, int count) {
  if (count < 1) return;
  const T* r0 = w;
  const T* r1 = row_at(w, srcStep, 1);
  const T* r2 = row_at(w, srcStep, 2);
  int e = 0;
  int first, more;
  if constexpr (sizeof(T) == 1) {
    if (count < 61) return scalar_c1<Op>(r0, r1, r2, d, 0, count);
    e = int((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15);
    first = 0;  // the first step always runs
    more = 48;
  } else {
    // Scalar until the destination is 16-byte aligned (never for an odd one).
    const bool odd = reinterpret_cast<uintptr_t>(d) & 1;
    if (odd) return scalar_c1<Op>(r0, r1, r2, d, 0, count);
    e = int(((16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15) / 2);
    if (e > count) e = count;
    first = 24;
    more = 23;
  }
  scalar_c1<Op>(r0, r1, r2, d, 0, e);
  if (count - e >= first) {
    if (aligned16(r0 + e) && (srcStep & 15) == 0)
      e = qa_int_steps<Op, T, true, true>(r0, r1, r2, d, e, count, first, more);
    else
      e = qa_int_steps<Op, T, false, true>(r0, r1, r2, d, e, count, first, more);
  }
  scalar_c1<Op>(r0, r1, r2, d, e, count);
}

// V[e + 1 .. e + 4] and V[e + 2 .. e + 5] of blocks c0 = V[e..e+3], c1 = V[e+4..e+7].
inline __m128 next1(__m128 c0, __m128 c1) {
  const __m128 t = _mm_shuffle_ps(c0, c1, _MM_SHUFFLE(0, 0, 3, 3));
  return _mm_shuffle_ps(c0, t, _MM_SHUFFLE(2, 0, 2, 1));
}
inline __m128 next2(__m128 c0, __m128 c1) { return _mm_shuffle_ps(c0, c1, _MM_SHUFFLE(1, 0, 3, 2)); }

struct F32 {
  template <class Op>
  static __m128 f(__m128 a, __m128 b) {
    return vop<Op, float>(a, b);
  }
};

template <class Op, bool AlLoad, bool AlStore, bool Stream>
int qa_f32_steps(const float* r0, const float* r1, const float* r2, float* d, int e, int count) {
  auto f = &F32::f<Op>;
  // The first block of the vector part meets r0 and r1 first, the later ones r1 and r0.
  __m128 c0 = col3<Op, Col::r01_2, __m128>(vload<AlLoad>(r0 + e), vload<AlLoad>(r1 + e), vload<AlLoad>(r2 + e), f);
  do {
    const __m128 c1 = vcol<Op, Col::r10_2, AlLoad>(r0, r1, r2, e + 4);
    const __m128 c2 = vcol<Op, Col::r10_2, AlLoad>(r0, r1, r2, e + 8);
    const __m128 o0 = out3<Out::v20_1, __m128>(c0, next1(c0, c1), next2(c0, c1), f);
    const __m128 o1 = out3<Out::v20_1, __m128>(c1, next1(c1, c2), next2(c1, c2), f);
    if constexpr (Stream) {
      _mm_stream_ps(d + e, o0);
      _mm_stream_ps(d + e + 4, o1);
    } else {
      vstore<AlStore>(d + e, o0);
      vstore<AlStore>(d + e + 4, o1);
    }
    c0 = c2;
    e += 8;
  } while (count - e >= 16);
  if constexpr (Stream) _mm_sfence();  // streamed rows are visible before the call returns
  return e;
}

template <class Op>
void qa_f32_kernel(const float* w, int srcStep, float* d, int count) {
  if (count < 1) return;
  const float* r0 = w;
  const float* r1 = row_at(w, srcStep, 1);
  const float* r2 = row_at(w, srcStep, 2);
  if (count < 13) return scalar_c1<Op>(r0, r1, r2, d, 0, count);
  const uintptr_t da = reinterpret_cast<uintptr_t>(d);
  int e = 0;
  const bool alStore = (da & 3) == 0;
  if (alStore) e = int(((16 - (da & 15)) / 4) & 3);
  scalar_c1<Op>(r0, r1, r2, d, 0, e);
  const bool alLoad = aligned16(r0 + e) && (srcStep & 15) == 0;
  const bool stream = alStore && count - e > 512;
  if (!alStore)
    e = alLoad ? qa_f32_steps<Op, true, false, false>(r0, r1, r2, d, e, count)
               : qa_f32_steps<Op, false, false, false>(r0, r1, r2, d, e, count);
  else if (stream)
    e = alLoad ? qa_f32_steps<Op, true, true, true>(r0, r1, r2, d, e, count)
               : qa_f32_steps<Op, false, true, true>(r0, r1, r2, d, e, count);
  else
    e = alLoad ? qa_f32_steps<Op, true, true, false>(r0, r1, r2, d, e, count)
               : qa_f32_steps<Op, false, true, false>(r0, r1, r2, d, e, count);
  scalar_c1<Op>(r0, r1, r2, d, e, count);
}

// ---- AVX float dilation -----------------------------------------------------

#if VXA_LEVEL_ID == 4
inline __m256 vmax8(const float* r0, const float* r1, const float* r2, int i) {
  return _mm256_max_ps(_mm256_max_ps(_mm256_loadu_ps(r0 + i), _mm256_loadu_ps(r1 + i)), _mm256_loadu_ps(r2 + i));
}

// Elements e to e + n8 * 8 - 1 in 256-bit steps: dst = o(o(V0, V2), V1).
// Each step loads the rows at e + 2 only (column values e + 2 .. e + 9);
// V[e], V[e + 1] come from the step before, so no row is read beyond
// element e + 9 <= count + 1.
inline void avx_dilate_steps(const float* r0, const float* r1, const float* r2, float* d, int e, int n8) {
  if (n8 <= 0) return;
  // First step: column values e .. e + 3.
  const __m128 a = _mm_max_ps(_mm_max_ps(_mm_loadu_ps(r0 + e), _mm_loadu_ps(r1 + e)), _mm_loadu_ps(r2 + e));
  // Only the upper lane matters: [v0 v1 v0 v1], so that V[e], V[e + 1] sit where
  // the step before would have left them.
  __m256 prev = _mm256_insertf128_ps(_mm256_castps128_ps256(a), _mm_movelh_ps(a, a), 1);
  for (int k = 0; k < n8; ++k, e += 8) {
    const __m256 cur = vmax8(r0, r1, r2, e + 2);                 // V[e+2 .. e+9]
    const __m256 t = _mm256_permute2f128_ps(prev, cur, 0x21);    // [p.hi | cur.lo]: V[e-2 .. e+5]
    const __m256 v0 = _mm256_shuffle_ps(t, cur, _MM_SHUFFLE(1, 0, 3, 2));  // V[e .. e+7]
    const __m256 u = _mm256_shuffle_ps(t, cur, _MM_SHUFFLE(0, 0, 3, 3));
    const __m256 v1 = _mm256_shuffle_ps(u, cur, _MM_SHUFFLE(2, 1, 2, 0));  // V[e+1 .. e+8]
    _mm256_storeu_ps(d + e, _mm256_max_ps(_mm256_max_ps(v0, cur), v1));
    prev = cur;
  }
}

void avx_dilate_kernel(const float* w, int srcStep, float* d, int count) {
  if (count < 1) return;
  const float* r0 = w;
  const float* r1 = row_at(w, srcStep, 1);
  const float* r2 = row_at(w, srcStep, 2);
  if (count < 12) return scalar_c1<Max>(r0, r1, r2, d, 0, count);
  int p = 0, n8;
  if (srcStep % 32 != 0) {
    n8 = count / 8 - 1;
  } else {
    p = int((8 - ((reinterpret_cast<uintptr_t>(w) & 31) / 4)) & 7);
    n8 = (count - p) / 8;
  }
  scalar_c1<Max>(r0, r1, r2, d, 0, p);
  avx_dilate_steps(r0, r1, r2, d, p, n8);
  scalar_c1<Max>(r0, r1, r2, d, p + 8 * (n8 > 0 ? n8 : 0), count);
}
#endif

}  // namespace
}  // namespace morph
VXA_NS_END

#define VXA_MORPH_NS vxa::VXA_PREFIX::morph

// Block kernels: 8u at qb qd qe, 16u and 32f at qc qd qe.
#define VXA_BLOCK_KERNEL(OPNAME, SUF, T, LAYOUT, NC)                                            \
  extern "C" void VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_##LAYOUT##S_QB)(const T* pWin, int srcStep, \
                                                                     T* pDst, int count) {       \
    VXA_MORPH_NS::block_kernel<VXA_MORPH_NS::OPNAME##Op, T, NC, false>(pWin, srcStep, pDst,      \
                                                                       count, nullptr);          \
  }
#define VXA_MASKED_KERNEL(OPNAME, SUF, T)                                                        \
  extern "C" void VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_AC4S_QB)(const T* pWin, int srcStep,         \
                                                              T* pDst, int count,                \
                                                              const T* pMask) {                  \
    VXA_MORPH_NS::block_kernel<VXA_MORPH_NS::OPNAME##Op, T, 4, true>(pWin, srcStep, pDst, count, \
                                                                     pMask);                     \
  }

VXA_NS_BEGIN
namespace morph {
using ErodeOp = Min;
using DilateOp = Max;
}  // namespace morph
VXA_NS_END

// The integer kernels of one type: C1, C3 and AC4, erosion and dilation.
#define VXA_INT_KERNELS(SUF, T)                                                       \
  VXA_BLOCK_KERNEL(Erode, SUF, T, C1, 1)                                              \
  VXA_BLOCK_KERNEL(Dilate, SUF, T, C1, 1)                                             \
  VXA_BLOCK_KERNEL(Erode, SUF, T, C3, 3)                                              \
  VXA_BLOCK_KERNEL(Dilate, SUF, T, C3, 3)                                             \
  VXA_MASKED_KERNEL(Erode, SUF, T)                                                    \
  VXA_MASKED_KERNEL(Dilate, SUF, T)

#if VXA_LEVEL_IN(0, 1, 0, 1, 1)
VXA_INT_KERNELS(8u, Vxa8u)
#endif

#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
VXA_INT_KERNELS(16u, Vxa16u)
VXA_BLOCK_KERNEL(Erode, 32f, Vxa32f, C1, 1)
VXA_BLOCK_KERNEL(Erode, 32f, Vxa32f, C3, 3)
#endif

#if VXA_LEVEL_IN(0, 0, 1, 1, 0)
VXA_BLOCK_KERNEL(Dilate, 32f, Vxa32f, C1, 1)
VXA_BLOCK_KERNEL(Dilate, 32f, Vxa32f, C3, 3)
#endif

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)
extern "C" void VXA_LEVEL_NAME(Dilate3x3_32f_C1S_avxk)(const Vxa32f* pWin, int srcStep, Vxa32f* pDst,
                                                       int count) {
  VXA_MORPH_NS::avx_dilate_kernel(pWin, srcStep, pDst, count);
}
#endif

// The SSE2/SSE3 level: its row wrappers are the row kernels themselves.
#if VXA_LEVEL_IN(1, 0, 0, 0, 0)
#define VXA_QA_KERNEL(OPNAME, SUF, T, IMPL)                                                         \
  extern "C" void VXA_LEVEL_NAME(OPNAME##3x3_##SUF##_C1S)(const T* pWin, int srcStep, T* pDst,      \
                                                          int count) {                              \
    VXA_MORPH_NS::IMPL<VXA_MORPH_NS::OPNAME##Op>(pWin, srcStep, pDst, count);                       \
  }
VXA_QA_KERNEL(Erode, 8u, Vxa8u, qa_int_kernel)
VXA_QA_KERNEL(Dilate, 8u, Vxa8u, qa_int_kernel)
VXA_QA_KERNEL(Erode, 16u, Vxa16u, qa_int_kernel)
VXA_QA_KERNEL(Dilate, 16u, Vxa16u, qa_int_kernel)
VXA_QA_KERNEL(Erode, 32f, Vxa32f, qa_f32_kernel)
VXA_QA_KERNEL(Dilate, 32f, Vxa32f, qa_f32_kernel)
#undef VXA_QA_KERNEL
#endif
