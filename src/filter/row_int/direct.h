// The direct path of the integer-image row filters: every destination sample
// summed straight from the source in float, then rounded to the nearest
// integer (ties to even, by explicit arithmetic, whatever the SSE rounding
// mode) and saturated.
//
// Each product is one float multiplication of the exactly widened sample by
// the tap; each addition is one float addition. The order of the additions
// decides the last bit of a sum, and at a rounding boundary the pixel, so it
// is fixed per member (the Ord values below) and the lanes of every order are
// spelled out in scalar code: the result does not depend on what vector
// instructions a level has.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/access.h"
#include "common/level.h"
#include "filter/shared/int_elements.h"

VXA_NS_BEGIN
namespace rowint {

// Orders of addition over n products q(0) .. q(n - 1).
enum class Ord {
  Seq,         // ((0 + q0) + q1) + ...
  Lane4u4,     // four lane sums over whole blocks of 4 taps, then the rest
  Lane4u8,     // the same over whole blocks of 8 taps
  Lane4u16,    // the same over whole blocks of 16 taps
  EightTap,    // two sets of four lane sums over blocks of 8 taps
  Lane8u8,     // eight lane sums over whole blocks of 8 taps
  Lane8u16,    // the same over whole blocks of 16 taps
  SixteenTap,  // two sets of eight lane sums over blocks of 16 taps
  Aligned,     // single taps up to a 64-byte source boundary, then four lanes
};

template <class Q>
inline float seq_from(float s, Q& q, int from, int n) {
  for (int j = from; j < n; ++j) s = s + q(j);
  return s;
}

// Four lane sums over taps [from, from + m), lane 0 started at s0.
template <class Q>
inline float lanes4(float s0, Q& q, int from, int m) {
  float L[4] = {s0, 0.0f, 0.0f, 0.0f};
  for (int j = 0; j < m; ++j) L[j & 3] = L[j & 3] + q(from + j);
  return (L[0] + L[1]) + (L[2] + L[3]);
}

template <class Q>
inline float lane4(Q& q, int n, int unit) {
  if (n < unit) return seq_from(0.0f, q, 0, n);
  const int m = n - n % unit;
  return seq_from(lanes4(0.0f, q, 0, m), q, m, n);
}

template <class Q>
inline float lane8(Q& q, int n, int unit) {
  if (n < unit) return seq_from(0.0f, q, 0, n);
  const int m = n - n % unit;
  float L[8] = {};
  for (int j = 0; j < m; ++j) L[j & 7] = L[j & 7] + q(j);
  const float s = ((L[0] + L[4]) + (L[1] + L[5])) + ((L[2] + L[6]) + (L[3] + L[7]));
  return seq_from(s, q, m, n);
}

// Two lane sets of `half` lanes (4 or 8) taking alternate runs of `half` taps.
template <int Half, class Q>
inline float two_sets(Q& q, int n) {
  constexpr int block = 2 * Half;
  if (n < block) return seq_from(0.0f, q, 0, n);
  const int m = n - n % block;
  float A[Half] = {}, B[Half] = {};
  for (int j = 0; j < m; ++j) {
    if (j % block < Half)
      A[j % Half] = A[j % Half] + q(j);
    else
      B[j % Half] = B[j % Half] + q(j);
  }
  float L[Half];
  for (int l = 0; l < Half; ++l) L[l] = A[l] + B[l];
  float s;
  if constexpr (Half == 4)
    s = (L[0] + L[1]) + (L[2] + L[3]);
  else
    s = ((L[0] + L[4]) + (L[1] + L[5])) + ((L[2] + L[6]) + (L[3] + L[7]));
  return seq_from(s, q, m, n);
}

// The aligned order: p is the tap count before the 64-byte boundary, or -1
// when the group's source address is odd (then every output is sequential).
template <class Q>
inline float aligned(Q& q, int n, int p) {
  if (p < 0 || n < p + 16) return seq_from(0.0f, q, 0, n);
  const int m = 16 * ((n - p) / 16);
  const float s = lanes4(seq_from(0.0f, q, 0, p), q, p, m);
  return seq_from(s, q, p + m, n);
}

template <Ord O, class Q>
inline float sum(Q& q, int n, int p = -1) {
  if constexpr (O == Ord::Seq) return seq_from(0.0f, q, 0, n);
  if constexpr (O == Ord::Lane4u4) return lane4(q, n, 4);
  if constexpr (O == Ord::Lane4u8) return lane4(q, n, 8);
  if constexpr (O == Ord::Lane4u16) return lane4(q, n, 16);
  if constexpr (O == Ord::EightTap) return two_sets<4>(q, n);
  if constexpr (O == Ord::Lane8u8) return lane8(q, n, 8);
  if constexpr (O == Ord::Lane8u16) return lane8(q, n, 16);
  if constexpr (O == Ord::SixteenTap) return two_sets<8>(q, n);
  if constexpr (O == Ord::Aligned) return aligned(q, n, p);
}

// Bytes between rows as the 16-bit paths count them: whole samples (an odd
// byte is dropped); 8u rows move by the step as it is.
template <class T>
inline int64_t row_bytes(int32_t step) {
  return f32i::elem_row_bytes<T>(step);
}

template <class T>
inline const T* sample_offset(const T* p, int64_t samples) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) +
                                    ptrdiff_t(samples * int64_t(sizeof(T))));
}
template <class T>
inline T* byte_offset(T* p, int64_t bytes) {
  return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(p) + ptrdiff_t(bytes));
}
template <class T>
inline const T* byte_offset(const T* p, int64_t bytes) {
  return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(p) + ptrdiff_t(bytes));
}

// Byte address of the sample a group's fourth output reads for tap 0, modulo
// 64, turned into the aligned order's tap count.
inline int aligned_taps(const void* p) {
  const int a = int(reinterpret_cast<uintptr_t>(p) & 63);
  if (a & 1) return -1;
  return a == 0 ? 0 : (64 - a) / 2;
}

// The direct path over a band. F: first-tap sample of row 0; C1 rows take
// groups of four outputs in order G and the last width % 4 outputs in order
// S; wider pixels take every computed channel in order S.
template <class T, int Ch, int Computed, Ord G, Ord S>
void direct_band(const T* F, int32_t srcStep, T* D, int32_t dstStep, int width, int height,
                 const float* pKernel, int n) {
  const int64_t sb = row_bytes<T>(srcStep), db = row_bytes<T>(dstStep);
  const float* last = pKernel + (n - 1);
  for (int y = 0; y < height; ++y) {
    const T* s = byte_offset(F, sb * y);
    T* d = byte_offset(D, db * y);
    int x = 0;
    if constexpr (Ch == 1) {
      for (; x + 3 < width; x += 4) {
        const int p = G == Ord::Aligned ? aligned_taps(sample_offset(s, int64_t(x) + 3)) : -1;
        for (int o = 0; o < 4; ++o) {
          const T* base = sample_offset(s, int64_t(x) + o);
          auto q = [&](int j) { return float(get(base, j)) * ld<float>(last - j); };
          put(d, x + o, f32i::round_sum_to<T>(sum<G>(q, n, p)));
        }
      }
    }
    for (; x < width; ++x)
      for (int c = 0; c < Computed; ++c) {
        const T* base = sample_offset(s, int64_t(x) * Ch + c);
        auto q = [&](int j) { return float(ld<T>(base + ptrdiff_t(j) * Ch)) * ld<float>(last - j); };
        st<T>(d + ptrdiff_t(x) * Ch + c, f32i::round_sum_to<T>(sum<S>(q, n)));
      }
  }
}

}  // namespace rowint
VXA_NS_END
