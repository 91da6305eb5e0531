// Portable loop of the float 2D convolution: every output float is the sum,
// from 0, of its products window row by window row, top to bottom, and
// within a row kernel column by kernel column, in single precision (the same
// order as the buffered routines, so a band that falls back here gives the
// same bits).
#pragma once

#include <immintrin.h>

#include <cstdint>

#include "common/level.h"
#include "filter/conv32f/ops.h"

VXA_NS_BEGIN
namespace f32f {

// `win` is the window origin, `kLast` the kernel's last element: the tap of
// window row r, column c weighs kernel element kw * kh - 1 - (r * kw + c).
template <Layout L>
void portable(const u8* win, int64_t ps, u8* dst, int64_t pd, int width, int height, const u8* kLast,
              int kw, int kh) {
  constexpr int nc = channels(L);
  constexpr int64_t px = 4 * nc;  // bytes per pixel
  for (int y = 0; y < height; ++y, win += ps, dst += pd) {
    int x = 0;
    if constexpr (L == Layout::C1) {
      // Groups of four outputs share each kernel value.
      for (; x + 4 <= width; x += 4) {
        __m128 s = _mm_setzero_ps();
        const u8* k = kLast;
        const u8* r = win + 4 * int64_t(x);
        for (int j = 0; j < kh; ++j, r += ps)
          for (int i = 0; i < kw; ++i, k -= 4) s = _mm_add_ps(s, _mm_mul_ps(ld4(r + 4 * int64_t(i)), _mm_set1_ps(ldf(k))));
        st4(dst + 4 * int64_t(x), s);
      }
    }
    for (; x < width; ++x) {
      const u8* k = kLast;
      const u8* r = win + px * x;
      if constexpr (L == Layout::C4) {
        __m128 s = _mm_setzero_ps();
        for (int j = 0; j < kh; ++j, r += ps)
          for (int i = 0; i < kw; ++i, k -= 4) s = _mm_add_ps(s, _mm_mul_ps(ld4(r + px * i), _mm_set1_ps(ldf(k))));
        st4(dst + px * x, s);
      } else {
        // C1 singles, C3, and AC4 (whose source alpha is not read and whose
        // destination alpha is not written).
        constexpr int n = L == Layout::C1 ? 1 : 3;
        float s[n] = {};
        for (int j = 0; j < kh; ++j, r += ps)
          for (int i = 0; i < kw; ++i, k -= 4) {
            const float c = ldf(k);
            for (int ch = 0; ch < n; ++ch) s[ch] = s[ch] + ldf(r + px * i + 4 * ch) * c;
          }
        for (int ch = 0; ch < n; ++ch) stf(dst + px * x + 4 * ch, s[ch]);
      }
    }
  }
}

}  // namespace f32f
VXA_NS_END
