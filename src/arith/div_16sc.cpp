// Division of complex 16s vectors, element by element (ownvxasDiv_16sc) and
// by one complex constant (ownvxasDivC_16sc), through the conjugate:
// b / a = b * conj(a) / |a|^2.
//
// The numerators nre = b.re * a.re + b.im * a.im, nim = b.im * a.re - b.re *
// a.im and the squared magnitude d are exact integers (d and nre reach 2^31,
// one beyond the 32-bit range, so they are formed in 64 bits). Each
// component is the double product n * f with f = 2^-sf / d rounded once,
// converted by the current rounding mode and saturated: the double-precision
// product, not the exactly rounded quotient, so an exact half with a divisor
// whose d is not a power of two can come out on either side (the constant
// (7, 7) turns (21, 0) into (1, -1)).
#include <cstdint>

#include "arith/div_int.h"
#include "vxakit/arith_div.h"

VXA_NS_BEGIN
namespace {

// sat16(round(v)); values beyond the 16-bit range are clamped first, and a
// NaN (0 * infinity for a zero constant) converts to -32768.
inline Vxa16s component(double v) {
  if (v > 32767.0) v = 32767.0;
  if (v < -32768.0) v = -32768.0;
  return saturate_to<Vxa16s>(div::cvt_f64(v));
}

inline Vxa16sc quotient(Vxa16sc b, Vxa16sc a, double f) {
  const int64_t nre = int64_t(b.re) * a.re + int64_t(b.im) * a.im;
  const int64_t nim = int64_t(b.im) * a.re - int64_t(b.re) * a.im;
  return {component(double(nre) * f), component(double(nim) * f)};
}

inline double magnitude2(Vxa16sc a) { return double(int64_t(a.re) * a.re + int64_t(a.im) * a.im); }

int div_16sc(const Vxa16sc* pSrc1, const Vxa16sc* pSrc2, Vxa16sc* pDst, int len, int sf) {
  const double F = div::pow2_f64(-sf);
  int flag = 0;
  for (int i = 0; i < len; ++i) {
    const Vxa16sc a = div::get(pSrc1, i), b = div::get(pSrc2, i);
    if (a.re == 0 && a.im == 0) {
      flag = 1;
      div::put(pDst, i, Vxa16sc{0, 0});
    } else {
      div::put(pDst, i, quotient(b, a, F / magnitude2(a)));
    }
  }
  return flag;
}

// A zero constant makes f infinite and every component 0 * infinity: -32768.
void div_c_16sc(const Vxa16sc* pSrc, Vxa16sc val, Vxa16sc* pDst, int len, int sf) {
  const double f = div::pow2_f64(-sf) / magnitude2(val);
  for (int i = 0; i < len; ++i) div::put(pDst, i, quotient(div::get(pSrc, i), val, f));
}

}  // namespace
VXA_NS_END

extern "C" {

int VXA_LEVEL_NAME(ownvxasDiv_16sc)(const Vxa16sc* pSrc1, const Vxa16sc* pSrc2, Vxa16sc* pDst, int len,
                                   int scaleFactor) {
  return vxa::VXA_PREFIX::div_16sc(pSrc1, pSrc2, pDst, len, scaleFactor);
}

void VXA_LEVEL_NAME(ownvxasDivC_16sc)(const Vxa16sc* pSrc, Vxa16sc val, Vxa16sc* pDst, int len,
                                     int scaleFactor) {
  vxa::VXA_PREFIX::div_c_16sc(pSrc, val, pDst, len, scaleFactor);
}

}  // extern "C"
