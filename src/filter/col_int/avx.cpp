// AVX column filter of 8u, 16u and 16s images: the n-row tap entries of the
// kernel tables (one channel, and four channels with the alpha kept), and
// the drivers that run kernels of 8 rows or more in blocks of 8 into the
// float row and hand the rest of the rows to a table entry.
//
// Every element is summed on its own in single precision; the grouping of
// the additions is fixed per entry, per flag and per part of the row (blocks
// of 16, of 8/4/2, the single last element of an odd width), and it decides
// the last bit of the sum. Vectors of 8 floats carry the wide blocks; the
// narrow tail blocks are summed element by element in the same grouping.
// Rows are finished by the AVX row converters (half away from zero); the
// four-channel tables use the alpha-keeping ones and otherwise are the
// one-channel entries: their widths are multiples of 4, so they never reach
// a block of 2 or a single element.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/access.h"
#include "common/level.h"
#include "convert/cvt_common.h"
#include "filter/col_int/common.h"
#include "vxakit/convert.h"
#include "vxakit/filter_colint.h"

#if VXA_LEVEL_IN(0, 0, 0, 0, 1)

VXA_NS_BEGIN
namespace colint {
namespace {

// Eight floats with the additions written as in the grouping tables.
struct V8 {
  __m256 v;
};
inline V8 operator+(V8 a, V8 b) { return {_mm256_add_ps(a.v, b.v)}; }
inline V8 operator*(V8 a, V8 b) { return {_mm256_mul_ps(a.v, b.v)}; }

// Eight elements at p widened exactly to floats.
template <class T>
inline V8 load8(const T* p) {
  __m128i lo, hi;
  if constexpr (sizeof(T) == 1) {
    // Two 4-byte loads the zero-extension can take as its memory operand.
    lo = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(ld<int32_t>(p)));
    hi = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(ld<int32_t>(p + 4)));
  } else {
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if constexpr (std::is_signed_v<T>) {
      lo = _mm_cvtepi16_epi32(b);
      hi = _mm_cvtepi16_epi32(_mm_srli_si128(b, 8));
    } else {
      lo = _mm_cvtepu16_epi32(b);
      hi = _mm_cvtepu16_epi32(_mm_srli_si128(b, 8));
    }
  }
  return {_mm256_cvtepi32_ps(_mm256_insertf128_si256(_mm256_castsi128_si256(lo), hi, 1))};
}
template <class T>
inline float load1(const T* p) {
  return float(int32_t(ld<T>(p)));
}

enum class Part { Block16, Group, Single };

// The n-row sum of the entries: flag 1 (no b) and flag 0 (b the old row
// value), by part of the row.
template <int N, bool Add, Part Pt, class X>
inline X entry_sum(const X* P, X b) {
  if constexpr (N == 1) {
    if constexpr (Add) return b + P[0];
    else return P[0];
  } else if constexpr (N == 2) {
    if constexpr (Add) return b + (P[0] + P[1]);
    else return P[0] + P[1];
  } else if constexpr (N == 3) {
    if constexpr (Add) return b + ((P[0] + P[1]) + P[2]);
    else return (P[0] + P[1]) + P[2];
  } else {
    const X S = (P[0] + P[1]) + (P[2] + P[3]);
    if constexpr (N == 4) {
      if constexpr (Add) return b + S;
      else return S;
    } else if constexpr (N == 5) {
      if constexpr (Pt == Part::Block16) {
        if constexpr (Add) return ((b + P[0]) + P[1]) + (P[2] + (P[3] + P[4]));
        else return (P[0] + P[1]) + (P[2] + (P[3] + P[4]));
      } else if constexpr (Pt == Part::Group) {
        if constexpr (Add) return (b + S) + P[4];
        else return S + P[4];
      } else {
        if constexpr (Add) return (S + P[4]) + b;
        else return S + P[4];
      }
    } else if constexpr (N == 6) {
      if constexpr (Pt == Part::Single) {
        if constexpr (Add) return ((S + P[4]) + P[5]) + b;
        else return (S + P[4]) + P[5];
      } else {
        if constexpr (Add) return (P[4] + P[5]) + (b + S);
        else return (P[4] + P[5]) + S;
      }
    } else {
      static_assert(N == 7);
      if constexpr (Pt == Part::Single) {
        if constexpr (Add) return (((S + P[4]) + P[5]) + P[6]) + b;
        else return ((S + P[4]) + P[5]) + P[6];
      } else {
        if constexpr (Add) return (P[4] + P[5]) + (P[6] + (b + S));
        else return (P[4] + P[5]) + (P[6] + S);
      }
    }
  }
}

// The 8-row block of the drivers: first block (Add false) or a later one.
template <bool Add, Part Pt, class X>
inline X block_sum(const X* P, X b) {
  const X S = (P[0] + P[1]) + (P[2] + P[3]);
  if constexpr (Pt == Part::Single) {
    const X t = (((S + P[4]) + P[5]) + P[6]) + P[7];
    if constexpr (Add) return t + b;
    else return t;
  } else {
    if constexpr (Add) return (P[4] + P[5]) + (P[6] + (P[7] + (b + S)));
    else return (P[4] + P[5]) + (P[6] + (P[7] + S));
  }
}

// Sum of N window rows (rows at s, es elements apart, coefficients c) into
// buf over the elements [x, x + n), 8 at a time or one at a time.
// Add: the old buffer value takes part; otherwise it is not read.
template <class T, int N, bool Add, class Sum>
inline void rows_vec(const T* s, ptrdiff_t es, const __m256* c, float* buf, int x, Sum&& sum) {
  V8 P[N];
  for (int i = 0; i < N; ++i) P[i] = load8(s + es * i + x) * V8{c[i]};
  const V8 b{Add ? _mm256_loadu_ps(buf + x) : _mm256_setzero_ps()};
  _mm256_storeu_ps(buf + x, sum(P, b).v);
}
template <class T, int N, bool Add, class Sum>
inline void rows_one(const T* s, ptrdiff_t es, const float* cf, float* buf, int x, Sum&& sum) {
  float P[N];
  for (int i = 0; i < N; ++i) P[i] = load1(s + es * i + x) * cf[i];
  buf[x] = sum(P, Add ? buf[x] : 0.0f);
}

// One row of an n-row entry into buf: blocks of 16 (3 to 5 rows) or 8, then
// 8, 4, 2 and the single last element.
template <class T, int N, bool Add>
void entry_row(const T* s, ptrdiff_t es, int width, const __m256* c, const float* cf, float* buf,
               int x0 = 0) {
  int x = x0;
  if constexpr (N >= 3 && N <= 5) {
    const auto blk = [](const V8* P, V8 b) { return entry_sum<N, Add, Part::Block16>(P, b); };
    for (; x < (width & ~15); x += 16) {
      rows_vec<T, N, Add>(s, es, c, buf, x, blk);
      rows_vec<T, N, Add>(s, es, c, buf, x + 8, blk);
    }
  }
  const auto grp = [](const V8* P, V8 b) { return entry_sum<N, Add, Part::Group>(P, b); };
  const auto grp1 = [](const float* P, float b) { return entry_sum<N, Add, Part::Group>(P, b); };
  if constexpr (N >= 3 && N <= 5) {
    if (width & 8) {
      rows_vec<T, N, Add>(s, es, c, buf, x, grp);
      x += 8;
    }
  } else {
    for (; x < (width & ~7); x += 8) rows_vec<T, N, Add>(s, es, c, buf, x, grp);
  }
  const int even = width & ~1;
  for (; x < even; ++x) rows_one<T, N, Add>(s, es, cf, buf, x, grp1);
  if (width & 1)
    rows_one<T, N, Add>(s, es, cf, buf, x, [](const float* P, float b) {
      return entry_sum<N, Add, Part::Single>(P, b);
    });
}


// The AVX row converters' arithmetic on eight sums: the one-sided clamp (a
// NaN takes the bound; 16u: the floor at 0), 0.5 with the sign of the value
// added in single precision, truncation; narrowed with saturation by the
// conversions' own steps.
template <class T>
inline __m256i finish8(__m256 x) {
  const __m256 half = _mm256_set1_ps(0.5f);
  if constexpr (std::is_same_v<T, Vxa16u>) {
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_max_ps(x, _mm256_setzero_ps()), half));
  } else if constexpr (std::is_same_v<T, Vxa8u>) {
    // Below zero, v - 0.5 and v + 0.5 both truncate to 0 or less, which
    // saturates to 0: the sign test changes no byte and is left out.
    return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_min_ps(x, _mm256_set1_ps(255.0f)), half));
  } else {
    const __m256 v = _mm256_min_ps(x, _mm256_set1_ps(32767.0f));
    const __m256 neg = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
    const __m256 o = _mm256_or_ps(half, _mm256_and_ps(neg, _mm256_set1_ps(-0.0f)));
    return _mm256_cvttps_epi32(_mm256_add_ps(v, o));
  }
}

template <class T, bool Alpha>
inline void store_finished(T* d, __m256 v) {
  const __m256i i = finish8<T>(v);
  const __m128i lo = _mm256_castsi256_si128(i), hi = _mm256_extractf128_si256(i, 1);
  if constexpr (Alpha) cvt::store8_keep_alpha(d, lo, hi);
  else cvt::store8(d, lo, hi);
}

// Sixteen finished values: bytes in one 16-byte store (alpha bytes kept
// by a blend with the old ones), 16-bit values as two groups of eight.
template <class T, bool Alpha>
inline void store_finished16(T* d, __m256 a, __m256 b) {
  if constexpr (sizeof(T) == 1) {
    const __m256i i = finish8<T>(a), j = finish8<T>(b);
    const __m128i w0 = _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extractf128_si256(i, 1));
    const __m128i w1 = _mm_packs_epi32(_mm256_castsi256_si128(j), _mm256_extractf128_si256(j, 1));
    __m128i n = _mm_packus_epi16(w0, w1);
    __m128i* q = reinterpret_cast<__m128i*>(d);
    if constexpr (Alpha) {
      const __m128i m = _mm_set1_epi32(0x00FFFFFF);
      n = _mm_or_si128(_mm_and_si128(m, n), _mm_andnot_si128(m, _mm_loadu_si128(q)));
    }
    _mm_storeu_si128(q, n);
  } else {
    store_finished<T, Alpha>(d, a);
    store_finished<T, Alpha>(d + 8, b);
  }
}

// Flag-1 entries over the columns [0, xs), xs a multiple of 32, in strips
// of one cache line (64 bytes, 32 16-bit values) walked down the band: every source row of a strip is widened
// once into a ring of N float rows, each destination row sums its N ring
// rows in its grouping (the strips lie inside the blocks of 16 of a 3- to
// 5-row entry) and is finished in registers as the row converter finishes
// it. The values and the addition order are those of the row-by-row walk.
template <class T, int N, bool Alpha, int kS>
void entry_strip(const T* s, ptrdiff_t es, T* d, ptrdiff_t ed, int height, const __m256* c) {
  constexpr int kAhead = 6;  // rows fetched ahead of the one widened
  alignas(32) float ring[N][kS];
  for (int i = 0; i < N - 1; ++i)
    for (int v = 0; v < kS; v += 8) _mm256_store_ps(&ring[i][v], load8(s + es * i + v).v);
  int slot = N - 1;  // the ring row the next source row goes to
  for (int y = 0; y < height; ++y) {
    const T* row = s + es * (y + N - 1);
    if (y + kAhead < height) _mm_prefetch(reinterpret_cast<const char*>(row + es * kAhead), _MM_HINT_T0);
    for (int v = 0; v < kS; v += 8) _mm256_store_ps(&ring[slot][v], load8(row + v).v);
    slot = slot + 1 == N ? 0 : slot + 1;
    // Window row i of this destination row is ring row (slot + i) mod N.
    const float* w[N];
    for (int i = 0, r = slot; i < N; ++i, r = r + 1 == N ? 0 : r + 1) w[i] = ring[r];
    for (int v = 0; v < kS; v += 16) {
      V8 P[N], Q[N];
      for (int i = 0; i < N; ++i) {
        P[i] = V8{_mm256_load_ps(w[i] + v)} * V8{c[i]};
        Q[i] = V8{_mm256_load_ps(w[i] + v + 8)} * V8{c[i]};
      }
      store_finished16<T, Alpha>(d + ed * y + v, entry_sum<N, false, Part::Block16>(P, V8{}).v,
                                 entry_sum<N, false, Part::Block16>(Q, V8{}).v);
    }
  }
}

// Strips of one cache line of source values (64 bytes), a last half line
// of 8u values as a strip of 32.
template <class T, int N, bool Alpha>
void entry_strips(const T* src, ptrdiff_t es, T* dst, ptrdiff_t ed, int xs, int height,
                  const __m256* c) {
  constexpr int kS = 64 / int(sizeof(T));
  int x = 0;
  for (; x + kS <= xs; x += kS) entry_strip<T, N, Alpha, kS>(src + x, es, dst + x, ed, height, c);
  if constexpr (kS > 32)
    for (; x < xs; x += 32) entry_strip<T, N, Alpha, 32>(src + x, es, dst + x, ed, height, c);
}

template <class T>
using Converter = void (*)(const float*, T*, int);

template <class T>
using Entry = void (*)(const T*, int, T*, int, VxaiSize, const float*, int, int, float*);

template <class T, Converter<T> Cvt>
void entry_convert(const T*, int, T* dst, int, VxaiSize roi, const float*, int, int, float* buf) {
  Cvt(buf, dst, roi.width);
}

template <class T, int N, Converter<T> Cvt, bool Alpha>
void entry_rows(const T* src, int srcStep, T* dst, int dstStep, VxaiSize roi, const float* kernel,
                int, int flag, float* buf) {
  __m256 c[N];
  float cf[N];
  for (int i = 0; i < N; ++i) {
    cf[i] = kernel[-i];
    c[i] = _mm256_set1_ps(cf[i]);
  }
  if (flag != 0) {
    if (roi.height < 1) return;
    const int xs = roi.width & ~31;
    if (xs > 0) entry_strips<T, N, Alpha>(src, srcStep, dst, dstStep, xs, roi.height, c);
    if (xs == roi.width) return;
    for (int y = 0; y < roi.height; ++y) {
      entry_row<T, N, false>(src + ptrdiff_t(srcStep) * y, srcStep, roi.width, c, cf, buf, xs);
      Cvt(buf + xs, dst + ptrdiff_t(dstStep) * y + xs, roi.width - xs);
    }
  } else {
    entry_row<T, N, true>(src, srcStep, roi.width, c, cf, buf);
    Cvt(buf, dst, roi.width);
  }
}

template <class T, Converter<T> Cvt, bool Alpha>
struct Table {
  static constexpr Entry<T> entries[8] = {
      &entry_convert<T, Cvt>,          &entry_rows<T, 1, Cvt, Alpha>, &entry_rows<T, 2, Cvt, Alpha>,
      &entry_rows<T, 3, Cvt, Alpha>,   &entry_rows<T, 4, Cvt, Alpha>, &entry_rows<T, 5, Cvt, Alpha>,
      &entry_rows<T, 6, Cvt, Alpha>,   &entry_rows<T, 7, Cvt, Alpha>};
};

// One 8-row block over a row: groups of 8, then 4 and 2 element by element
// in the same grouping, then the single last element of an odd width.
template <class T, bool Add>
void block_row(const T* s, ptrdiff_t es, int width, const __m256* c, const float* cf, float* buf,
               int x0 = 0) {
  int x = x0;
  const auto grp = [](const V8* P, V8 b) { return block_sum<Add, Part::Group>(P, b); };
  for (; x < (width & ~7); x += 8) rows_vec<T, 8, Add>(s, es, c, buf, x, grp);
  const auto grp1 = [](const float* P, float b) { return block_sum<Add, Part::Group>(P, b); };
  for (; x < (width & ~1); ++x) rows_one<T, 8, Add>(s, es, cf, buf, x, grp1);
  if (width & 1)
    rows_one<T, 8, Add>(s, es, cf, buf, x,
                   [](const float* P, float b) { return block_sum<Add, Part::Single>(P, b); });
}

// Kernels of 8 to kMaxRing rows over the columns [0, xs), in strips walked
// down the band as the flag-1 entries do: the 8-row blocks and the R last
// rows of every value summed in registers in the drivers' grouping (the
// strips lie inside the groups of 8 and the blocks of 16), then finished.
constexpr int kMaxRing = 32;

template <class T, bool Alpha, int R, int kS>
void tall_strip(const T* s, ptrdiff_t es, T* d, ptrdiff_t ed, int height, int kh,
                const __m256* c) {
  constexpr int kAhead = 6;
  alignas(32) float ring[kMaxRing][kS];
  const int kh8 = kh & ~7;
  for (int i = 0; i < kh - 1; ++i)
    for (int v = 0; v < kS; v += 8) _mm256_store_ps(&ring[i][v], load8(s + es * i + v).v);
  int slot = kh - 1;
  for (int y = 0; y < height; ++y) {
    const T* row = s + es * (y + kh - 1);
    if (y + kAhead < height) _mm_prefetch(reinterpret_cast<const char*>(row + es * kAhead), _MM_HINT_T0);
    for (int v = 0; v < kS; v += 8) _mm256_store_ps(&ring[slot][v], load8(row + v).v);
    slot = slot + 1 == kh ? 0 : slot + 1;
    const float* w[kMaxRing];
    for (int i = 0, r = slot; i < kh; ++i, r = r + 1 == kh ? 0 : r + 1) w[i] = ring[r];
    for (int v = 0; v < kS; v += 16) {
      V8 out[2];
      for (int h = 0; h < 2; ++h) {
        const int o = v + 8 * h;
        V8 b{};
        for (int j = 0; j < kh8; j += 8) {
          V8 P[8];
          for (int i = 0; i < 8; ++i) P[i] = V8{_mm256_load_ps(w[j + i] + o)} * V8{c[j + i]};
          b = j == 0 ? block_sum<false, Part::Group>(P, b) : block_sum<true, Part::Group>(P, b);
        }
        if constexpr (R > 0) {
          V8 Q[R];
          for (int i = 0; i < R; ++i) Q[i] = V8{_mm256_load_ps(w[kh8 + i] + o)} * V8{c[kh8 + i]};
          b = entry_sum<R, true, Part::Block16>(Q, b);
        }
        out[h] = b;
      }
      store_finished16<T, Alpha>(d + ed * y + v, out[0].v, out[1].v);
    }
  }
}

template <class T, bool Alpha, int R>
void tall_strips(const T* src, ptrdiff_t es, T* dst, ptrdiff_t ed, int xs, int height, int kh,
                 const __m256* c) {
  constexpr int kS = 64 / int(sizeof(T));
  int x = 0;
  for (; x + kS <= xs; x += kS)
    tall_strip<T, Alpha, R, kS>(src + x, es, dst + x, ed, height, kh, c);
  if constexpr (kS > 32)
    for (; x < xs; x += 32) tall_strip<T, Alpha, R, 32>(src + x, es, dst + x, ed, height, kh, c);
}

// The last R rows of one destination row over the columns [x0, width),
// added to the row's block sums, then the converter on those columns.
template <class T, int R, Converter<T> Cvt>
void tail_entry(const T* s, ptrdiff_t es, int width, const float* kernel, float* buf, int x0,
                T* d) {
  if constexpr (R > 0) {
    __m256 c[R];
    float cf[R];
    for (int i = 0; i < R; ++i) {
      cf[i] = kernel[-i];
      c[i] = _mm256_set1_ps(cf[i]);
    }
    entry_row<T, R, true>(s, es, width, c, cf, buf, x0);
  }
  Cvt(buf + x0, d + x0, width - x0);
}

template <class T, Converter<T> Cvt, bool Alpha>
void drive(const T* src, int srcStep, VxaiSize roi, const float* last, int kh, T* dst, int dstStep,
           float* buf) {
  const Entry<T>* table = Table<T, Cvt, Alpha>::entries;
  const int es = int(elem_step<T>(srcStep)), ed = int(elem_step<T>(dstStep));
  if (kh < 8) {
    table[kh](src, es, dst, ed, roi, last, kh, 1, buf);
    return;
  }
  if (roi.height <= 0) return;
  const int kh8 = kh & ~7;
  const int xs = kh <= kMaxRing ? roi.width & ~31 : 0;
  if (xs > 0) {
    __m256 c[kMaxRing];
    for (int i = 0; i < kh; ++i) c[i] = _mm256_set1_ps(last[-i]);
    switch (kh & 7) {
      case 0: tall_strips<T, Alpha, 0>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 1: tall_strips<T, Alpha, 1>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 2: tall_strips<T, Alpha, 2>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 3: tall_strips<T, Alpha, 3>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 4: tall_strips<T, Alpha, 4>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 5: tall_strips<T, Alpha, 5>(src, es, dst, ed, xs, roi.height, kh, c); break;
      case 6: tall_strips<T, Alpha, 6>(src, es, dst, ed, xs, roi.height, kh, c); break;
      default: tall_strips<T, Alpha, 7>(src, es, dst, ed, xs, roi.height, kh, c); break;
    }
    if (xs == roi.width) return;
  }
  for (int y = 0; y < roi.height; ++y) {
    const T* s = src + ptrdiff_t(es) * y;
    for (int j = 0; j < kh8; j += 8) {
      __m256 c[8];
      float cf[8];
      for (int i = 0; i < 8; ++i) {
        cf[i] = last[-(j + i)];
        c[i] = _mm256_set1_ps(cf[i]);
      }
      if (j == 0) block_row<T, false>(s, es, roi.width, c, cf, buf, xs);
      else block_row<T, true>(s + ptrdiff_t(es) * j, es, roi.width, c, cf, buf, xs);
    }
    if (xs == 0) {
      table[kh & 7](s + ptrdiff_t(es) * kh8, es, dst + ptrdiff_t(ed) * y, ed, roi, last - kh8, kh,
                    0, buf);
      continue;
    }
    const T* t = s + ptrdiff_t(es) * kh8;
    T* d = dst + ptrdiff_t(ed) * y;
    switch (kh & 7) {
      case 0: tail_entry<T, 0, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 1: tail_entry<T, 1, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 2: tail_entry<T, 2, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 3: tail_entry<T, 3, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 4: tail_entry<T, 4, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 5: tail_entry<T, 5, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      case 6: tail_entry<T, 6, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
      default: tail_entry<T, 7, Cvt>(t, es, roi.width, last - kh8, buf, xs, d); break;
    }
  }
}

}  // namespace
}  // namespace colint
VXA_NS_END

using namespace vxa::VXA_PREFIX::colint;

#define VXA_COLINT_DRIVER(name, T, cvt, alpha)                                                     \
  void name(const T* pSrc, int srcStep, VxaiSize roiSize, const Vxa32f* pKernelLast,        \
            int kernelSize, T* pDst, int dstStep, Vxa32f* pBuffer) {                        \
    drive<T, &cvt, alpha>(pSrc, srcStep, roiSize, pKernelLast, kernelSize, pDst, dstStep,   \
                          pBuffer);                                                         \
    _mm256_zeroupper();                                                                     \
  }

extern "C" {
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_8u_C1R_avxk, Vxa8u, qe_ownvxasCnvrtFin_32f8u_AVX, false)
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_8u_AC4R_avxk, Vxa8u, qe_ownvxasCnvrtFin_32f8uA_AVX, true)
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_16u_C1R_avxk, Vxa16u, qe_ownvxasCnvrtFin_32f16u_AVX, false)
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_16u_AC4R_avxk, Vxa16u, qe_ownvxasCnvrtFin_32f16uA_AVX, true)
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_16s_C1R_avxk, Vxa16s, qe_ownvxasCnvrtFin_32f16s_AVX, false)
VXA_COLINT_DRIVER(qe_ownFilterColumn32f_16s_AC4R_avxk, Vxa16s, qe_ownvxasCnvrtFin_32f16sA_AVX, true)
}

#endif
