// Division of 32s vectors by 32s and by 16s divisors with a scale factor, in
// double precision: dst[i] = saturate(round(src2[i] * 2^-sf / src1[i])).
//
// 32s by 32s: one correctly rounded double quotient per element, the same at
// every level. 32s by 16s: element by element (n / d) * 2^-sf, or in blocks
// of four where the lanes two apart share one division: r = 2^-sf / (d0 * d2)
// and the lane factors d2 * r, d0 * r. A block quotient carries three
// roundings, so an exact half can come out on either side, depending on the
// divisor it is paired with; which elements fall into blocks depends on the
// destination address and the level (the in-order level works in blocks of
// eight and does a block with a zero divisor, or at sf = 0 a divisor of -1,
// element by element).
#include <cstdint>

#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

template <class T>
inline T saturate_by_sign(int32_t n) {
  constexpr T hi = std::numeric_limits<T>::max(), lo = std::numeric_limits<T>::min();
  return n > 0 ? hi : (n < 0 ? lo : T(0));
}

inline double clamp(double q, double lo, double hi) { return q < lo ? lo : (q > hi ? hi : q); }

int div_32s(const Vxa32s* pSrc1, const Vxa32s* pSrc2, Vxa32s* pDst, int len, int sf) {
  const double c = div::pow2_f64(-sf);
  int flag = 0;
  for (int i = 0; i < len; ++i) {
    const int32_t d = div::get(pSrc1, i), n = div::get(pSrc2, i);
    if (d == 0) {
      flag = 1;
      div::put(pDst, i, saturate_by_sign<Vxa32s>(n));
    } else {
      div::put(pDst, i, Vxa32s(div::cvt_f64(clamp((double(n) * c) / double(d), -2147483648.0, 2147483647.0))));
    }
  }
  return flag;
}

// One element of the 32s-by-16s division.
inline Vxa16s div_one_32s16s(int32_t d, int32_t n, int sf, double c, int& flag) {
  if (d == 0) {
    flag |= 1;
    return saturate_by_sign<Vxa16s>(n);
  }
  double q = (double(n) / double(d)) * c;
  if (sf <= 0) q = clamp(q, -32768.0, 32767.0);
  return saturate_to<Vxa16s>(div::cvt_f64(q));
}

// Four elements, lanes (0, 2) and (1, 3) sharing one division each; zero
// divisors saturate by the dividend's sign. Returns the zero-lane mask.
inline int block4_32s16s(const Vxa16s* pD, const Vxa32s* pN, Vxa16s* pDst, int sf, double c) {
  double d[4];
  int zero = 0;
  for (int l = 0; l < 4; ++l) {
    const Vxa16s dl = div::get(pD, l);
    zero |= (dl == 0) << l;
    d[l] = dl == 0 ? 1.0 : double(dl);
  }
  const double r02 = c / (d[0] * d[2]), r13 = c / (d[1] * d[3]);
  const double f[4] = {d[2] * r02, d[3] * r13, d[0] * r02, d[1] * r13};
  for (int l = 0; l < 4; ++l) {
    const Vxa32s n = div::get(pN, l);
    double q = double(n) * f[l];
    if (sf <= 0) q = clamp(q, -32768.0, 32767.0);
    if (zero >> l & 1) q = n < 0 ? -32768.0 : (n > 0 ? 32767.0 : q);
    div::put(pDst, l, saturate_to<Vxa16s>(div::cvt_f64(q)));
  }
  return zero;
}

int div_32s16s(const Vxa16s* pSrc1, const Vxa32s* pSrc2, Vxa16s* pDst, int len, int sf) {
  const double c = div::pow2_f64(-sf);
  int flag = 0;
  int i = 0;
  auto addr = [&] { return reinterpret_cast<uintptr_t>(pDst + i); };
  if constexpr (VXA_LEVEL == Level::qc) {
    if ((addr() & 2) != 0 && i < len) {
      div::put(pDst, i, div_one_32s16s(div::get(pSrc1, i), div::get(pSrc2, i), sf, c, flag));
      ++i;
    }
    for (; i + 8 <= len; i += 8) {
      bool single = false;
      for (int l = 0; l < 8; ++l) single |= div::get(pSrc1, i + l) == 0 || (sf == 0 && div::get(pSrc1, i + l) == -1);
      if (single) {
        for (int l = 0; l < 8; ++l) div::put(pDst, i + l, div_one_32s16s(div::get(pSrc1, i + l), div::get(pSrc2, i + l), sf, c, flag));
      } else {
        block4_32s16s(pSrc1 + i, pSrc2 + i, pDst + i, sf, c);
        block4_32s16s(pSrc1 + i + 4, pSrc2 + i + 4, pDst + i + 4, sf, c);
      }
    }
  } else {
    for (; (addr() & 6) != 0 && i < len; ++i) div::put(pDst, i, div_one_32s16s(div::get(pSrc1, i), div::get(pSrc2, i), sf, c, flag));
    for (; i + 4 <= len; i += 4) flag |= block4_32s16s(pSrc1 + i, pSrc2 + i, pDst + i, sf, c);
  }
  for (; i < len; ++i) div::put(pDst, i, div_one_32s16s(div::get(pSrc1, i), div::get(pSrc2, i), sf, c, flag));
  return flag;
}

}  // namespace
VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(ownvxasDiv_32s)(const Vxa32s* pSrc1, const Vxa32s* pSrc2, Vxa32s* pDst, int len,
                                  int scaleFactor) {
  return vxa::VXA_PREFIX::div_32s(pSrc1, pSrc2, pDst, len, scaleFactor);
}

int VXA_LEVEL_NAME(ownvxasDiv_32s16s)(const Vxa16s* pSrc1, const Vxa32s* pSrc2, Vxa16s* pDst, int len,
                                     int scaleFactor) {
  return vxa::VXA_PREFIX::div_32s16s(pSrc1, pSrc2, pDst, len, scaleFactor);
}

}  // extern "C"
