// Absolute-difference row kernels of the SSE3 and SSSE3 levels: two images or
// an image and a constant, with plain or streaming stores.
#include "common/level.h"
#if VXA_LEVEL_IN(1, 1, 0, 0, 0)

#include <emmintrin.h>
#include <xmmintrin.h>

#include <type_traits>

#include "arith/absdiff_ops.h"
#include "arith/mul_rows.h"
#include "vxakit/arith.h"

// Takes the absolute difference of 8u, 16u and float rows. Each exported function, built by one of
// two macros, fixes the element type and the kind of store and calls rows, which tests alignment
// once per call and picks one rows_pass instantiation. That pass only walks the memory, while
// AbsDiffOp supplies the arithmetic for vectors and single elements. Steps are in bytes, and no
// state outlives a call.
VXA_NS_BEGIN
namespace {

// With Aligned set, p must be a multiple of 16, or the load faults.
template <bool Aligned>
inline __m128i ld(const void* p) {
  if constexpr (Aligned) return _mm_load_si128(static_cast<const __m128i*>(p));
  else return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

template <bool Aligned, bool Stream>
inline void st(void* p, __m128i v) {
  // Streaming needs an aligned address, so an unaligned pass falls back to plain stores even when
  // Stream is set.
  if constexpr (Aligned && Stream) _mm_stream_si128(static_cast<__m128i*>(p), v);
  else if constexpr (Aligned) _mm_store_si128(static_cast<__m128i*>(p), v);
  else _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

// One pass over `height` rows of `width` elements. s2 == nullptr means the
// constant c takes the place of the second source. Each row goes in 32-byte
// blocks, then (integer elements) 8-byte blocks, then single elements.
template <class T, bool Aligned, bool Stream>
void rows_pass(const T* s1, intptr_t st1, const T* s2, intptr_t st2, T* d, intptr_t std_,
               intptr_t height, intptr_t width, T c) {
  using Op = AbsDiffOp<T>;
  constexpr bool kFloat = std::is_floating_point_v<T>;
  const __m128i cv = Op::splat(c);
  const intptr_t bytes = width * intptr_t(sizeof(T));
  // Every row restarts at offset 0 and splits the same way: 45 8u elements go as one 32-byte
  // block, one 8-byte block and 5 single elements.
  for (; height > 0; --height) {
    const char* a = reinterpret_cast<const char*>(s1);
    const char* b = reinterpret_cast<const char*>(s2);
    char* o = reinterpret_cast<char*>(d);
    intptr_t i = 0;
    for (; bytes - i >= 32; i += 32) {
      if constexpr (kFloat) {
        if (b) {
          // The hint may point past the end of the row; a prefetch does not fault there.
          _mm_prefetch(a + i + 64, _MM_HINT_T0);
          _mm_prefetch(b + i + 64, _MM_HINT_T0);
        }
      }
      // Both halves of the block are loaded before either is stored, so the destination may be the
      // source itself.
      const __m128i b0 = b ? ld<Aligned>(b + i) : cv;
      const __m128i b1 = b ? ld<Aligned>(b + i + 16) : cv;
      const __m128i r0 = Op::vec(ld<Aligned>(a + i), b0);
      const __m128i r1 = Op::vec(ld<Aligned>(a + i + 16), b1);
      st<Aligned, Stream>(o + i, r0);
      st<Aligned, Stream>(o + i + 16, r1);
    }
    if constexpr (!kFloat) {
      for (; bytes - i >= 8; i += 8) {
        // The load clears the upper eight bytes and the store writes only the lower eight, so
        // whatever cv leaves in the upper lanes never reaches memory.
        const __m128i va = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = b ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i)) : cv;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o + i), Op::vec(va, vb));
      }
    }
    for (; i < bytes; i += intptr_t(sizeof(T))) {
      const T x = px::ld<T>(a + i);
      const T y = b ? px::ld<T>(b + i) : c;
      px::st(o + i, Op::one(x, y));
    }
    // Steps count from the row start, not from where the loops ended. In constant mode s2 must
    // stay null, as it selects the mode again on the next row.
    s1 = reinterpret_cast<const T*>(a + st1);
    if (b) s2 = reinterpret_cast<const T*>(b + st2);
    d = reinterpret_cast<T*>(o + std_);
  }
  // Streaming stores are weakly ordered; the fence makes them visible before any store that
  // follows the call.
  if constexpr (Stream) _mm_sfence();
}

// The aligned variant runs when every pointer and step is a multiple of 16.
template <class T, bool Stream>
void rows(const T* s1, intptr_t st1, const T* s2, intptr_t st2, T* d, intptr_t std_, intptr_t height,
          intptr_t width, T c) {
  // A low bit set in any operand survives the OR: a step of 24 leaves 8, so the whole call runs
  // unaligned. The steps count because they place every later row. A null s2 with step 0 adds
  // nothing.
  const uintptr_t all = reinterpret_cast<uintptr_t>(s1) | reinterpret_cast<uintptr_t>(s2) |
                        reinterpret_cast<uintptr_t>(d) | uintptr_t(st1) | uintptr_t(st2) | uintptr_t(std_);
  if ((all & 15) == 0)
    rows_pass<T, true, Stream>(s1, st1, s2, st2, d, std_, height, width, c);
  else
    rows_pass<T, false, Stream>(s1, st1, s2, st2, d, std_, height, width, c);
}

}  // namespace
VXA_NS_END

using namespace vxa::VXA_PREFIX;

// The T(0) constant is ignored as long as pSrc2 is not null; a null pSrc2 would turn the call into
// a difference with 0.
#define VXA_ABSDIFF_KERNEL(name, T, stream)                                                      \
  void VXA_LEVEL_NAME(name)(const T* pSrc1, intptr_t src1Step, const T* pSrc2, intptr_t src2Step, \
                            T* pDst, intptr_t dstStep, intptr_t height, intptr_t width) {        \
    rows<T, stream>(pSrc1, src1Step, pSrc2, src2Step, pDst, dstStep, height, width, T(0));       \
  }
// The value expression is evaluated in the call to rows, before any row is written, so a float
// pointer must be readable even when height is 0. An 8u constant of 300 becomes 44.
#define VXA_ABSDIFFC_KERNEL(name, T, V, stream, value)                                              \
  void VXA_LEVEL_NAME(name)(const T* pSrc, intptr_t srcStep, T* pDst, intptr_t dstStep,            \
                            intptr_t height, intptr_t width, V v) {                                \
    rows<T, stream>(pSrc, srcStep, static_cast<const T*>(nullptr), 0, pDst, dstStep, height, width, \
                    value);                                                                         \
  }

extern "C" {

// The stream flag changes how whole blocks are stored, not the values written.
VXA_ABSDIFF_KERNEL(ownAbsDiff_8u_C1R_QA, Vxa8u, false)
VXA_ABSDIFF_KERNEL(ownAbsDiff_16u_C1R_QA, Vxa16u, false)
VXA_ABSDIFF_KERNEL(ownAbsDiff_16u_C1R_QA_B, Vxa16u, true)
VXA_ABSDIFF_KERNEL(ownAbsDiff_32f_C1R_QA, Vxa32f, false)
VXA_ABSDIFF_KERNEL(ownAbsDiff_32f_C1R_QA_B, Vxa32f, true)
// Only the low 8 or 16 bits of an integer constant count; the float one is read once.
VXA_ABSDIFFC_KERNEL(ownAbsDiffC_8u_C1R_QA, Vxa8u, int, false, Vxa8u(v))
VXA_ABSDIFFC_KERNEL(ownAbsDiffC_16u_C1R_QA, Vxa16u, int, false, Vxa16u(v))
VXA_ABSDIFFC_KERNEL(ownAbsDiffC_16u_C1R_QA_B, Vxa16u, int, true, Vxa16u(v))
VXA_ABSDIFFC_KERNEL(ownAbsDiffC_32f_C1R_QA, Vxa32f, const Vxa32f*, false, *v)
VXA_ABSDIFFC_KERNEL(ownAbsDiffC_32f_C1R_QA_B, Vxa32f, const Vxa32f*, true, *v)

}  // extern "C"

#endif
