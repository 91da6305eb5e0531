// Front end of the 8u and 16s multiply: checks, case by scale factor, rows on
// the calling thread or over row bands.
#pragma once

#include <cstdint>

#include "arith/mul_rows.h"
#include "common/checks.h"
#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN

// The row kernels and bounds of one element type.
template <class T>
struct MulSfsCases {
  void (*plain)(const T*, const T*, T*, int);
  void (*halving)(const T*, const T*, T*, int);
  void (*rightShift)(const T*, const T*, T*, int, int);
  void (*leftShift)(const T*, const T*, T*, int, int);
  void (*bound)(const T*, const T*, T*, int);
  VxaStatus (*zeroFill)(T*, int, VxaiSize);
  int maxRightShift;        // above it every result is 0
  int minLeftShift;         // at or below it every product saturates
  int64_t rightShiftSerial;  // right shift stays serial when width + height is below this
};

template <class T>
VxaStatus mul_sfs(const T* s1, int st1, const T* s2, int st2, T* d, int std_, VxaiSize roi, int sf,
                  const MulSfsCases<T>& k) {
  if (any_null(s1, s2, d)) return vxaStsNullPtrErr;
  if (roi.height < 1 || roi.width < 1) return vxaStsSizeErr;
  const int w = roi.width;
  // Formed in 64 bits: width + height can exceed the 32-bit range.
  const int64_t perimeter = int64_t(roi.width) + roi.height;
  auto run = [&](bool serial, auto&& row) {
    if (serial)
      rows_serial(s1, st1, s2, st2, d, std_, roi.height, row);
    else
      rows_threaded(s1, st1, s2, st2, d, std_, roi.height, row);
  };
  if (sf == 0) {
    run(false, [&](const T* a, const T* b, T* o) { k.plain(a, b, o, w); });
  } else if (sf > 0) {
    if (sf > k.maxRightShift) return k.zeroFill(d, std_, roi);
    if (sf == 1)
      run(perimeter < 128, [&](const T* a, const T* b, T* o) { k.halving(a, b, o, w); });
    else
      run(perimeter < k.rightShiftSerial,
          [&](const T* a, const T* b, T* o) { k.rightShift(a, b, o, w, sf); });
  } else if (sf <= k.minLeftShift) {
    run(false, [&](const T* a, const T* b, T* o) { k.bound(a, b, o, w); });
  } else {
    run(false, [&](const T* a, const T* b, T* o) { k.leftShift(a, b, o, w, -sf); });
  }
  return vxaStsNoErr;
}

VXA_NS_END
