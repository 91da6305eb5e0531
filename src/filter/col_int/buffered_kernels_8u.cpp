// 8u column kernels of the buffered column path: widen one or two source
// rows of bytes exactly to floats, weight them by the tap groups of the
// window rows they serve and store or add the products into the float rows
// of a three-row or one-row pass. They convert nothing.
//
// A float row holds rowLen values rounded up to whole groups of four; the
// positions past rowLen are written but never converted. The last part
// group of a row is read as the four bytes that end at the row's last value,
// shifted down with zeros above, so no kernel reads a byte past a row.
#include <emmintrin.h>
#include <tmmintrin.h>

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "vxakit/filter_colint.h"

#if VXA_LEVEL_IN(1, 0, 1, 1, 1)

VXA_NS_BEGIN
namespace colint {
namespace {

// Bytes 0 .. 3 and 4 .. 7 of a register widened to two groups of four
// 32-bit integers: byte shuffles where SSSE3 exists, unpacking with zero
// otherwise.
inline void widen8(__m128i b, __m128i& lo, __m128i& hi) {
  if constexpr (kHasSsse3) {
    lo = _mm_shuffle_epi8(b, _mm_setr_epi8(0, -1, -1, -1, 1, -1, -1, -1, 2, -1, -1, -1, 3, -1, -1, -1));
    hi = _mm_shuffle_epi8(b, _mm_setr_epi8(4, -1, -1, -1, 5, -1, -1, -1, 6, -1, -1, -1, 7, -1, -1, -1));
  } else {
    const __m128i z = _mm_setzero_si128();
    const __m128i w = _mm_unpacklo_epi8(b, z);
    lo = _mm_unpacklo_epi16(w, z);
    hi = _mm_unpackhi_epi16(w, z);
  }
}

inline void load8(const uint8_t* p, __m128& lo, __m128& hi) {
  __m128i a, b;
  widen8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), a, b);
  lo = _mm_cvtepi32_ps(a);
  hi = _mm_cvtepi32_ps(b);
}

inline __m128 load4(const uint8_t* p) {
  __m128i a, b;
  widen8(_mm_cvtsi32_si128(ld<int32_t>(p)), a, b);
  return _mm_cvtepi32_ps(a);
}

// The values from `from` (a multiple of 4) to the row's end (fewer than
// four): the four bytes ending at the last value, shifted so that value
// `from` comes first, zeros above.
inline __m128 load_tail(const uint8_t* row, int from, int rowLen) {
  const uint32_t w = ld<uint32_t>(row + rowLen - 4) >> (8 * (4 - (rowLen - from)));
  __m128i a, b;
  widen8(_mm_cvtsi32_si128(int32_t(w)), a, b);
  return _mm_cvtepi32_ps(a);
}

// g(x, v, ...) for every group of four: steps of eight over the first
// rowLen - rowLen mod 8 values, a group of four, then the part group. Each
// source row passed is widened at the group's positions.
template <int Rows, class G>
inline void each_group(const uint8_t* const (&rows)[Rows], int rowLen, G&& g) {
  const int n16 = rowLen & ~15;
  int x = 0;
  for (; x < n16; x += 16) {
    __m128 a[Rows], b[Rows], c[Rows], d[Rows];
    for (int r = 0; r < Rows; ++r) {
      load8(rows[r] + x, a[r], b[r]);
      load8(rows[r] + x + 8, c[r], d[r]);
    }
    g(x, a);
    g(x + 4, b);
    g(x + 8, c);
    g(x + 12, d);
  }
  if (rowLen & 8) {
    __m128 lo[Rows], hi[Rows];
    for (int r = 0; r < Rows; ++r) load8(rows[r] + x, lo[r], hi[r]);
    g(x, lo);
    g(x + 4, hi);
    x += 8;
  }
  if (rowLen & 4) {
    __m128 v[Rows];
    for (int r = 0; r < Rows; ++r) v[r] = load4(rows[r] + x);
    g(x, v);
    x += 4;
  }
  if (rowLen & 3) {
    __m128 v[Rows];
    for (int r = 0; r < Rows; ++r) v[r] = load_tail(rows[r], x, rowLen);
    g(x, v);
  }
}

inline const uint8_t* below(const uint8_t* p, int step) { return p + ptrdiff_t(step); }

}  // namespace
}  // namespace colint
VXA_NS_END

using namespace vxa::VXA_PREFIX::colint;

extern "C" {

void VXA_LEVEL_NAME(ownFirstFiltCol32f_8u)(const Vxa8u* pSrc, int srcStep, Vxa32f* pAcc0,
                                           Vxa32f* pAcc1, int rowLen, const Vxa32f* pTaps) {
  const __m128 c0 = _mm_load_ps(pTaps), c1 = _mm_load_ps(pTaps + 4);
  const uint8_t* const rows[2] = {pSrc, below(pSrc, srcStep)};
  each_group(rows, rowLen, [&](int x, const __m128* v) {
    _mm_store_ps(pAcc0 + x, _mm_add_ps(_mm_mul_ps(v[0], c0), _mm_mul_ps(v[1], c1)));
    _mm_store_ps(pAcc1 + x, _mm_mul_ps(v[1], c0));
  });
}

void VXA_LEVEL_NAME(ownBFilterColumn32f_8u_C1R)(const Vxa8u* pSrc, Vxa32f* pAcc0, Vxa32f* pAcc1,
                                                Vxa32f* pAcc2, int rowLen, const Vxa32f* pTaps,
                                                int rowIdx) {
  const __m128 c0 = _mm_load_ps(pTaps), c1 = _mm_load_ps(pTaps + 4), c2 = _mm_load_ps(pTaps + 8);
  const uint8_t* const rows[1] = {pSrc};
  if (rowIdx == 2) {
    each_group(rows, rowLen, [&](int x, const __m128* v) {
      _mm_store_ps(pAcc0 + x, _mm_add_ps(_mm_mul_ps(v[0], c2), _mm_load_ps(pAcc0 + x)));
      _mm_store_ps(pAcc1 + x, _mm_add_ps(_mm_mul_ps(v[0], c1), _mm_load_ps(pAcc1 + x)));
      _mm_store_ps(pAcc2 + x, _mm_mul_ps(v[0], c0));
    });
  } else {
    each_group(rows, rowLen, [&](int x, const __m128* v) {
      _mm_store_ps(pAcc0 + x, _mm_add_ps(_mm_mul_ps(v[0], c2), _mm_load_ps(pAcc0 + x)));
      _mm_store_ps(pAcc1 + x, _mm_add_ps(_mm_mul_ps(v[0], c1), _mm_load_ps(pAcc1 + x)));
      _mm_store_ps(pAcc2 + x, _mm_add_ps(_mm_mul_ps(v[0], c0), _mm_load_ps(pAcc2 + x)));
    });
  }
}

void VXA_LEVEL_NAME(ownLastFiltCol32f_8u)(const Vxa8u* pSrc, int srcStep, Vxa32f* pAcc1,
                                          Vxa32f* pAcc2, int rowLen, const Vxa32f* pTaps) {
  const __m128 c0 = _mm_load_ps(pTaps), c1 = _mm_load_ps(pTaps + 4);
  const uint8_t* const rows[2] = {pSrc, below(pSrc, srcStep)};
  each_group(rows, rowLen, [&](int x, const __m128* v) {
    _mm_store_ps(pAcc1 + x, _mm_add_ps(_mm_mul_ps(v[0], c1), _mm_load_ps(pAcc1 + x)));
    const __m128 t = _mm_add_ps(_mm_mul_ps(v[0], c0), _mm_load_ps(pAcc2 + x));
    _mm_store_ps(pAcc2 + x, _mm_add_ps(t, _mm_mul_ps(v[1], c1)));
  });
}

void VXA_LEVEL_NAME(ownOneFiltCol32f_8u)(const Vxa8u* pSrc, Vxa32f* pAcc, int rowLen,
                                         const Vxa32f* pTaps, int rowIdx) {
  const __m128 c0 = _mm_load_ps(pTaps);
  const uint8_t* const rows[1] = {pSrc};
  if (rowIdx == 0) {
    each_group(rows, rowLen,
               [&](int x, const __m128* v) { _mm_store_ps(pAcc + x, _mm_mul_ps(v[0], c0)); });
  } else {
    each_group(rows, rowLen, [&](int x, const __m128* v) {
      _mm_store_ps(pAcc + x, _mm_add_ps(_mm_mul_ps(v[0], c0), _mm_load_ps(pAcc + x)));
    });
  }
}

}  // extern "C"

#endif
