// Element-wise minimum and maximum of two arrays: the operations with their
// argument checks and the blocked kernels they run.
//
// One element rule everywhere: min(a, b) = a < b ? a : b and
// max(a, b) = a > b ? a : b, a taken from the first array. For floats this is
// what MINPS/MAXPS (and the scalar forms) compute with a as first operand, so a
// NaN on either side or equal operands (+0 against -0) yield b. Every vector
// step, peel and remainder applies it with the operands in that order, so the
// results never depend on length, alignment or level.
#include <type_traits>

#include "pixel/simd.h"
#include "vxakit/pixel.h"

// The exported operations at the bottom check pointers and length, then run a px kernel or the
// plain element loop, depending on the level being built. A kernel passes byte pointers a, b and d
// by reference through the helpers: single elements until d reaches a vector boundary where that
// is possible, then blocks, then the remainder, each helper starting where the last one stopped.
// Vec supplies the loads, stores and operation for one element type, so the block loops are
// shared. The in-place kernels start with b equal to d, which makes the destination the second
// operand.
VXA_NS_BEGIN
namespace px {

// A comparison with a NaN is false, so the second argument comes back: the maximum of NaN and 1 is
// 1, while the maximum of 1 and NaN is NaN. Swapping the arguments at a call would change float
// results.
template <class T, bool Max>
inline T elem(T a, T b) {
  if constexpr (Max)
    return a > b ? a : b;
  else
    return a < b ? a : b;
}

// Vector forms of the rule, 16 bytes at a time.
template <class T, bool Max, bool Saturating = false>
struct Vec;

// Integer vectors carry no element width, so these loads and stores also serve the 16u form, which
// inherits them and replaces op. Saturating has no effect on bytes; it is accepted so that
// in_place_int can name both integer forms alike.
template <bool Max, bool Saturating>
struct Vec<uint8_t, Max, Saturating> {
  using V = __m128i;
  static V load(const void* p) { return px::load(p); }
  static V loadu(const void* p) { return px::loadu(p); }
  static void store(void* p, V v) { px::store(p, v); }
  static void storeu(void* p, V v) { px::storeu(p, v); }
  static V op(V a, V b) { return Max ? _mm_max_epu8(a, b) : _mm_min_epu8(a, b); }
};

// 16u: SSE2 has no unsigned word min/max; with d = a - b saturated at 0,
// min = a - d and max = d + b are exact for every pair.
template <bool Max, bool Saturating>
struct Vec<uint16_t, Max, Saturating> : Vec<uint8_t, Max, Saturating> {
  using V = __m128i;
  static V op(V a, V b) {
#if VXA_LEVEL_ID >= 3
    // in_place_int sets Saturating and so keeps the subtract form at every level. Both forms give
    // the same values.
    if constexpr (!Saturating) return Max ? _mm_max_epu16(a, b) : _mm_min_epu16(a, b);
#endif
    // With a = 9 and b = 5, d is 4, so min = 9 - 4 = 5 and max = 4 + 5 = 9. With a = 5 and b = 9,
    // d is 0, so min = 5 and max = 9. The sum is the larger operand, so the saturating add never
    // clips.
    const V d = _mm_subs_epu16(a, b);
    return Max ? _mm_adds_epu16(d, b) : _mm_subs_epu16(a, d);
  }
};

template <bool Max, bool Saturating>
struct Vec<float, Max, Saturating> {
  using V = __m128;
  static V load(const void* p) { return _mm_load_ps(static_cast<const float*>(p)); }
  static V loadu(const void* p) { return _mm_loadu_ps(static_cast<const float*>(p)); }
  static void store(void* p, V v) { _mm_store_ps(static_cast<float*>(p), v); }
  static void storeu(void* p, V v) { _mm_storeu_ps(static_cast<float*>(p), v); }
  static V op(V a, V b) { return Max ? _mm_max_ps(a, b) : _mm_min_ps(a, b); }
};

template <bool Max, bool Saturating>
struct Vec<double, Max, Saturating> {
  using V = __m128d;
  static V load(const void* p) { return _mm_load_pd(static_cast<const double*>(p)); }
  static V loadu(const void* p) { return _mm_loadu_pd(static_cast<const double*>(p)); }
  static void store(void* p, V v) { _mm_store_pd(static_cast<double*>(p), v); }
  static void storeu(void* p, V v) { _mm_storeu_pd(static_cast<double*>(p), v); }
  static V op(V a, V b) { return Max ? _mm_max_pd(a, b) : _mm_min_pd(a, b); }
};

// n elements one at a time; the pointers advance.
template <class T, bool Max>
inline void elements(const u8*& a, const u8*& b, u8*& d, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    st<T>(d, elem<T, Max>(ld<T>(a), ld<T>(b)));
    a += sizeof(T);
    b += sizeof(T);
    d += sizeof(T);
  }
}

// Two vectors per step, every load of a step before its stores.
template <class W, bool A1, bool A2, bool AD>
inline void two_vector_steps(const u8*& a, const u8*& b, u8*& d, uint32_t steps) {
  // A1, A2 and AD are promises by the caller: the aligned load and store forms fault on an address
  // that is not a multiple of 16. Each pointer moves 32 bytes a step, so a promise that is true on
  // entry holds for the whole loop.
  for (uint32_t s = 0; s < steps; ++s) {
    auto x0 = A1 ? W::load(a) : W::loadu(a);
    auto x1 = A1 ? W::load(a + 16) : W::loadu(a + 16);
    auto y0 = A2 ? W::load(b) : W::loadu(b);
    auto y1 = A2 ? W::load(b + 16) : W::loadu(b + 16);
    // With an overlapping source, storing r0 before x1 is loaded could feed a result back in as
    // input.
    auto r0 = W::op(x0, y0), r1 = W::op(x1, y1);
    if constexpr (AD) {
      W::store(d, r0);
      W::store(d + 16, r1);
    } else {
      W::storeu(d, r0);
      W::storeu(d + 16, r1);
    }
    a += 32;
    b += 32;
    d += 32;
  }
}

template <class W, bool AD>
inline void two_vector_steps_by_source(const u8*& a, const u8*& b, u8*& d, uint32_t steps) {
  // The sources are tested after any peel, because peeling moves them along with the destination:
  // a double source 8 bytes past a boundary becomes aligned after one element.
  const bool a1 = aligned(a, 16), a2 = aligned(b, 16);
  if (a1 && a2)
    two_vector_steps<W, true, true, AD>(a, b, d, steps);
  else if (a1)
    two_vector_steps<W, true, false, AD>(a, b, d, steps);
  else if (a2)
    two_vector_steps<W, false, true, AD>(a, b, d, steps);
  else
    two_vector_steps<W, false, false, AD>(a, b, d, steps);
}

// Three-operand kernel: pDst[i] = rule(pSrc1[i], pSrc2[i]).
template <class T, bool Max>
void three_operand(const T* pSrc1, const T* pSrc2, T* pDst, uint32_t len) {
  using W = Vec<T, Max>;
  // B is the number of elements in one 32-byte step and P the longest peel, so P + B elements
  // guarantee a full step after peeling. For 16u that is 7 + 16 = 23, for 32f 3 + 8 = 11; anything
  // shorter goes one element at a time.
  constexpr uint32_t E = sizeof(T), B = 32 / E, P = 16 / E - 1;
  // Wider types can reach a 16-byte boundary only from an address that is a multiple of their
  // size. For bytes the unit is 2, so an odd destination is not peeled and takes the unaligned
  // stores.
  constexpr uintptr_t peelUnit = E == 1 ? 2 : E;
  const u8* a = reinterpret_cast<const u8*>(pSrc1);
  const u8* b = reinterpret_cast<const u8*>(pSrc2);
  u8* d = reinterpret_cast<u8*>(pDst);
  if (len < P + B) {
    elements<T, Max>(a, b, d, len);
    return;
  }
  uint32_t n = len;
  const bool peel = (addr(d) % peelUnit) == 0;
  if (peel) {
    // For 16u with d 6 bytes past a boundary, to_boundary gives 10 and k is 5 elements. The
    // division is exact because d is a multiple of E here.
    const uint32_t k = to_boundary(d, 16) / E;
    elements<T, Max>(a, b, d, k);
    n -= k;
    two_vector_steps_by_source<W, true>(a, b, d, n / B);
  } else {
    two_vector_steps_by_source<W, false>(a, b, d, n / B);
  }
  elements<T, Max>(a, b, d, n % B);
  leave_vector_state();
}

// In-place 8u and 16u kernels: pSrcDst[i] = rule(pSrc[i], pSrcDst[i]).
template <class T, bool Max>
void in_place_int(const T* pSrc, T* pSrcDst, uint32_t len) {
  using W = Vec<T, Max, true>;
  constexpr uint32_t E = sizeof(T), B = 32 / E, V1 = 16 / E;
  const u8* a = reinterpret_cast<const u8*>(pSrc);
  u8* d = reinterpret_cast<u8*>(pSrcDst);
  const u8* b = d;
  uint32_t n = len;
  if (n >= B) {
    // With both pointers aligned there is nothing to peel. Otherwise only the destination, and
    // with it b, is brought to a boundary, and the source is loaded unaligned whatever its
    // address.
    if (aligned(a, 16) && aligned(d, 16)) {
      two_vector_steps<W, true, true, true>(a, b, d, n / B);
      n %= B;
    } else {
      if (addr(d) % E != 0) {  // never reaches a vector boundary by whole elements
        elements<T, Max>(a, b, d, n);
        return;
      }
      const uint32_t k = to_boundary(d, 16) / E;
      if (k >= n) {
        elements<T, Max>(a, b, d, n);
        return;
      }
      elements<T, Max>(a, b, d, k);
      n -= k;
      two_vector_steps<W, false, true, true>(a, b, d, n / B);
      n %= B;
    }
  }
  // One more vector serves rows shorter than B as well as what the steps leave. A short row had no
  // peel, so the loads and the store are the unaligned forms. For 33 bytes with d 1 past a
  // boundary, 15 are peeled and 18 are left, too few for a 32-byte step; this vector takes 16 and
  // the element loop 2.
  if (n >= V1) {
    W::storeu(d, W::op(W::loadu(a), W::loadu(b)));
    a += 16;
    b += 16;
    d += 16;
    n -= V1;
  }
  elements<T, Max>(a, b, d, n);
  leave_vector_state();
}

// In-place float kernel, eight vectors per main step.
template <bool Max>
void in_place_32f(const float* pSrc, float* pSrcDst, uint32_t len) {
  using W = Vec<float, Max>;
  const u8* a = reinterpret_cast<const u8*>(pSrc);
  u8* d = reinterpret_cast<u8*>(pSrcDst);
  const u8* b = d;
  uint32_t n = len;
  // Steps of 4 bytes never bring such an address to a multiple of 16, and the blocks below need an
  // aligned destination.
  if (addr(d) % 4 != 0) {
    elements<float, Max>(a, b, d, n);
    return;
  }
  const uint32_t k = to_boundary(d, 16) / 4;
  // A row shorter than the peel is left unpeeled, which also keeps n from wrapping below zero.
  // With k = 3 and n = 2, d stays off the boundary, the blocks are skipped and the pair step below
  // finishes the row.
  if (k != 0 && n >= k) {
    elements<float, Max>(a, b, d, k);
    n -= k;
  }
  if (aligned(d, 16)) {
    // Handles at most eight vectors, the size of x, and finishes the source loads before the first
    // store. alignedSrc carries its value in its type, so the kind of load is chosen at compile
    // time. The captured pointers and n are advanced here, so blocks can call it repeatedly.
    auto run = [&](auto alignedSrc, uint32_t vectors) {
      constexpr bool AS = decltype(alignedSrc)::value;
      __m128 x[8];
      for (uint32_t v = 0; v < vectors; ++v) x[v] = AS ? W::load(a + 16 * v) : W::loadu(a + 16 * v);
      for (uint32_t v = 0; v < vectors; ++v) x[v] = W::op(x[v], W::load(b + 16 * v));
      for (uint32_t v = 0; v < vectors; ++v) W::store(d + 16 * v, x[v]);
      a += 16 * vectors;
      b += 16 * vectors;
      d += 16 * vectors;
      n -= 4 * vectors;
    };
    auto blocks = [&](auto alignedSrc) {
      while (n >= 32) run(alignedSrc, 8);
      // Below 32 elements each smaller size is needed at most once. For n = 47 the runs take 32, 8
      // and 4, and the 3 left go to the pair step and the element loop.
      if (n >= 16) run(alignedSrc, 4);
      if (n >= 8) run(alignedSrc, 2);
      if (n >= 4) run(alignedSrc, 1);
    };
    if (aligned(a, 16))
      blocks(std::true_type{});
    else
      blocks(std::false_type{});
  }
  if (n >= 2) {
    // Two floats need not be 8-byte aligned: 64-bit loads and store of the
    // unaligned integer forms.
    const __m128 x = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)));
    const __m128 y = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_castps_si128(W::op(x, y)));
    a += 8;
    b += 8;
    d += 8;
    n -= 2;
  }
  elements<float, Max>(a, b, d, n);
  leave_vector_state();
}

// In-place double maximum: one peel to 16 bytes when the destination allows.
inline void max_64f_in_place(const double* pSrc, double* pSrcDst, uint32_t len) {
  using W = Vec<double, true>;
  const u8* a = reinterpret_cast<const u8*>(pSrc);
  u8* d = reinterpret_cast<u8*>(pSrcDst);
  const u8* b = d;
  // Five is one peeled element plus one step of four, so the vector loop below runs at least once.
  if (len < 5) {
    elements<double, true>(a, b, d, len);
    return;
  }
  uint32_t n = len;
  bool alignedDst = false;
  // An address that is a multiple of 8 is either on a 16-byte boundary or one double short of it.
  // No whole number of doubles brings any other address there, so that case uses unaligned loads
  // and stores throughout.
  if (addr(d) % 8 == 0) {
    if (!aligned(d, 16)) {
      elements<double, true>(a, b, d, 1);
      --n;
    }
    alignedDst = true;
  }
  if (alignedDst) {
    if (aligned(a, 16))
      two_vector_steps<W, true, true, true>(a, b, d, n / 4);
    else
      two_vector_steps<W, false, true, true>(a, b, d, n / 4);
  } else {
    two_vector_steps<W, false, false, false>(a, b, d, n / 4);
  }
  elements<double, true>(a, b, d, n % 4);
  leave_vector_state();
}

// In-place double minimum: vector forms only for arrays that do not overlap.
inline void min_64f_in_place(const double* pSrc, double* pSrcDst, uint32_t len) {
  const u8* a = reinterpret_cast<const u8*>(pSrc);
  u8* d = reinterpret_cast<u8*>(pSrcDst);
  const u8* b = d;
  uint32_t n = len;
  if constexpr (VXA_LEVEL == Level::qd || VXA_LEVEL == Level::qe) {
    constexpr uintptr_t A = VXA_LEVEL == Level::qe ? 32 : 16;
    constexpr uint32_t Step = VXA_LEVEL == Level::qe ? 16 : 8;
    const uint64_t bytes = uint64_t(len) * 8;
    // The arrays may touch but not share a byte: for 10 elements, pSrcDst = pSrc + 10 passes and
    // pSrc + 9 does not. Identical pointers fail too. Such arrays go through the element loop,
    // where each store is visible to later loads.
    const bool apart = addr(d) >= addr(a) + bytes || addr(a) >= addr(d) + bytes;
    if (len >= 7 && apart && addr(d) % 8 == 0) {
      // The peel is at most 3 doubles at qe and 1 at qd, so with len at least 7 the subtraction
      // cannot wrap. n may still end up below Step.
      const uint32_t k = to_boundary(d, A) / 8;
      elements<double, false>(a, b, d, k);
      n -= k;
      if (n >= Step) {
#if VXA_LEVEL_ID == 4
        // The source is read in 16-byte halves, so a 16-byte test is enough even though the
        // destination is aligned to 32.
        const bool as = aligned(a, 16);
        for (uint32_t s = n / Step; s; --s) {
          __m256d x[4];
          for (int v = 0; v < 4; ++v) {
            const u8* p = a + 32 * v;
            const __m128d lo = as ? _mm_load_pd(reinterpret_cast<const double*>(p))
                                  : _mm_loadu_pd(reinterpret_cast<const double*>(p));
            const __m128d hi = as ? _mm_load_pd(reinterpret_cast<const double*>(p + 16))
                                  : _mm_loadu_pd(reinterpret_cast<const double*>(p + 16));
            x[v] = _mm256_insertf128_pd(_mm256_castpd128_pd256(lo), hi, 1);
          }
          for (int v = 0; v < 4; ++v)
            _mm256_store_pd(reinterpret_cast<double*>(d + 32 * v),
                            _mm256_min_pd(x[v], _mm256_load_pd(reinterpret_cast<const double*>(b + 32 * v))));
          a += 128;
          b += 128;
          d += 128;
        }
        _mm256_zeroupper();
#else
        using W = Vec<double, false>;
        const bool as = aligned(a, 16);
        for (uint32_t s = n / Step; s; --s) {
          __m128d x[4];
          for (int v = 0; v < 4; ++v) x[v] = as ? W::load(a + 16 * v) : W::loadu(a + 16 * v);
          for (int v = 0; v < 4; ++v) W::store(d + 16 * v, W::op(x[v], W::load(b + 16 * v)));
          a += 64;
          b += 64;
          d += 64;
        }
#endif
        n %= Step;
      }
    }
  }
  elements<double, false>(a, b, d, n);
}

}  // namespace px
VXA_NS_END

using namespace vxa::VXA_PREFIX;

extern "C" {

// In-place kernels, every level but qb.
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#define VXA_IN_PLACE(op, max, T, suffix, impl)                                           \
  void VXA_LEVEL_NAME(ownps_##op##Every_##suffix##_I)(const T* pSrc, T* pSrcDst,         \
                                                      Vxa32u len) {                      \
    px::impl<max>(pSrc, pSrcDst, len);                                                   \
  }
#define VXA_IN_PLACE_INT(op, max, T, suffix)                                             \
  void VXA_LEVEL_NAME(ownps_##op##Every_##suffix##_I)(const T* pSrc, T* pSrcDst,         \
                                                      Vxa32u len) {                      \
    px::in_place_int<T, max>(pSrc, pSrcDst, len);                                        \
  }
VXA_IN_PLACE_INT(Min, false, Vxa8u, 8u)
VXA_IN_PLACE_INT(Max, true, Vxa8u, 8u)
VXA_IN_PLACE_INT(Min, false, Vxa16u, 16u)
VXA_IN_PLACE_INT(Max, true, Vxa16u, 16u)
VXA_IN_PLACE(Min, false, Vxa32f, 32f, in_place_32f)
VXA_IN_PLACE(Max, true, Vxa32f, 32f, in_place_32f)
#undef VXA_IN_PLACE
#undef VXA_IN_PLACE_INT
#endif

// Three-operand kernels and the in-place double maximum, qc qd qe.
#if VXA_LEVEL_IN(0, 0, 1, 1, 1)
#define VXA_THREE(op, max, T, suffix)                                                      \
  void VXA_LEVEL_NAME(owns##op##Every_##suffix)(const T* pSrc1, const T* pSrc2, T* pDst,   \
                                                Vxa32u len) {                              \
    px::three_operand<T, max>(pSrc1, pSrc2, pDst, len);                                    \
  }
VXA_THREE(Min, false, Vxa8u, 8u)
VXA_THREE(Max, true, Vxa8u, 8u)
VXA_THREE(Min, false, Vxa16u, 16u)
VXA_THREE(Max, true, Vxa16u, 16u)
VXA_THREE(Min, false, Vxa32f, 32f)
VXA_THREE(Max, true, Vxa32f, 32f)
VXA_THREE(Min, false, Vxa64f, 64f)
VXA_THREE(Max, true, Vxa64f, 64f)
#undef VXA_THREE

void VXA_LEVEL_NAME(ownsMaxEvery_64f_I)(const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len) {
  px::max_64f_in_place(pSrc, pSrcDst, len);
}
#endif

// The operations, every level but qb.
#if VXA_LEVEL_IN(1, 0, 1, 1, 1)
#define VXA_OP_IN_PLACE(op, T, suffix)                                                      \
  VxaStatus VXA_LEVEL_NAME(vxas##op##Every_##suffix##_I)(const T* pSrc, T* pSrcDst,         \
                                                          int len) {                        \
    if (pSrc == nullptr || pSrcDst == nullptr) return vxaStsNullPtrErr;                      \
    if (len < 1) return vxaStsSizeErr;                                                       \
    VXA_LEVEL_NAME(ownps_##op##Every_##suffix##_I)(pSrc, pSrcDst, Vxa32u(len));              \
    return vxaStsNoErr;                                                                      \
  }
// The length is signed here and is checked before the cast, since -1 would become 4294967295
// elements. Pointers are tested first, so a null pointer with a bad length reports
// vxaStsNullPtrErr.
VXA_OP_IN_PLACE(Min, Vxa8u, 8u)
VXA_OP_IN_PLACE(Max, Vxa8u, 8u)
VXA_OP_IN_PLACE(Min, Vxa16u, 16u)
VXA_OP_IN_PLACE(Max, Vxa16u, 16u)
VXA_OP_IN_PLACE(Min, Vxa32f, 32f)
VXA_OP_IN_PLACE(Max, Vxa32f, 32f)
#undef VXA_OP_IN_PLACE

// qa runs the three-operand element loop itself; the other levels the kernel.
#if VXA_LEVEL_ID == 0
#define VXA_THREE_WORK(op, max, T, suffix)                                     \
  {                                                                            \
    const px::u8* a = reinterpret_cast<const px::u8*>(pSrc1);                  \
    const px::u8* b = reinterpret_cast<const px::u8*>(pSrc2);                  \
    px::u8* d = reinterpret_cast<px::u8*>(pDst);                               \
    px::elements<T, max>(a, b, d, len);                                        \
  }
#else
#define VXA_THREE_WORK(op, max, T, suffix) VXA_LEVEL_NAME(owns##op##Every_##suffix)(pSrc1, pSrc2, pDst, len);
#endif
#define VXA_OP_THREE(op, max, T, suffix)                                                  \
  VxaStatus VXA_LEVEL_NAME(vxas##op##Every_##suffix)(const T* pSrc1, const T* pSrc2,      \
                                                      T* pDst, Vxa32u len) {              \
    if (pSrc1 == nullptr || pSrc2 == nullptr || pDst == nullptr) return vxaStsNullPtrErr; \
    if (len == 0) return vxaStsSizeErr;                                                   \
    VXA_THREE_WORK(op, max, T, suffix)                                                    \
    return vxaStsNoErr;                                                                   \
  }
VXA_OP_THREE(Min, false, Vxa8u, 8u)
VXA_OP_THREE(Max, true, Vxa8u, 8u)
VXA_OP_THREE(Min, false, Vxa16u, 16u)
VXA_OP_THREE(Max, true, Vxa16u, 16u)
VXA_OP_THREE(Min, false, Vxa32f, 32f)
VXA_OP_THREE(Max, true, Vxa32f, 32f)
VXA_OP_THREE(Min, false, Vxa64f, 64f)
VXA_OP_THREE(Max, true, Vxa64f, 64f)
#undef VXA_OP_THREE
#undef VXA_THREE_WORK

VxaStatus VXA_LEVEL_NAME(vxasMaxEvery_64f_I)(const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len) {
  if (pSrc == nullptr || pSrcDst == nullptr) return vxaStsNullPtrErr;
  if (len == 0) return vxaStsSizeErr;
#if VXA_LEVEL_ID == 0
  // qa defines no kernel for this operation and runs the element loop directly. The loop advances
  // its pointer arguments, hence the local copies.
  const px::u8* a = reinterpret_cast<const px::u8*>(pSrc);
  px::u8* d = reinterpret_cast<px::u8*>(pSrcDst);
  const px::u8* b = d;
  px::elements<double, true>(a, b, d, len);
#else
  VXA_LEVEL_NAME(ownsMaxEvery_64f_I)(pSrc, pSrcDst, len);
#endif
  return vxaStsNoErr;
}

// The one operation that accepts a zero length, and tests it first.
VxaStatus VXA_LEVEL_NAME(vxasMinEvery_64f_I)(const Vxa64f* pSrc, Vxa64f* pSrcDst, Vxa32u len) {
  // Null pointers with a zero length therefore succeed, while vxasMaxEvery_64f_I answers them with
  // vxaStsNullPtrErr.
  if (len == 0) return vxaStsNoErr;
  if (pSrc == nullptr || pSrcDst == nullptr) return vxaStsNullPtrErr;
  px::min_64f_in_place(pSrc, pSrcDst, len);
  return vxaStsNoErr;
}
#endif

}  // extern "C"
