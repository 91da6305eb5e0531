// The 16u row routines of the reconstruction (SSE4.1 and AVX levels): the
// clamped running maximum and minimum along a row, forward and backward, with
// and without the row-change flag, on rows of exactly their width at any
// address, the input row sometimes the destination itself.
#include <algorithm>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

using RevFn = int (*)(const Vxa16u*, Vxa16u*, int);
using RevCheckFn = unsigned (*)(const Vxa16u*, Vxa16u*, int, Vxa8u*);
using CheckFn = unsigned (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, Vxa8u*);
using BackFn = int (*)(const Vxa16u*, const Vxa16u*, Vxa16u*, int, Vxa8u*);

struct Routines {
  RevFn rev;
  RevCheckFn revCheck;
  CheckFn fwdCheck;
  BackFn backCheck;
};

#define VXF_ROWS(L, op) \
  { &L##_own##op##ForwardRev02_16u_C1R, &L##_own##op##ForwardCheckRev02_16u_C1R, \
    &L##_own##op##ForwardCheck02_16u_C1R, &L##_own##op##BackwardCheck02_16u_C1R }

const Routines kRoutines[2][2] = {{VXF_ROWS(qd, Dilate), VXF_ROWS(qd, Erode)},
                                  {VXF_ROWS(qe, Dilate), VXF_ROWS(qe, Erode)}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = fdp.ConsumeIntegralInRange<int>(0, 1);
  const bool dilate = fdp.ConsumeBool();
  const Routines& r = kRoutines[level][dilate ? 0 : 1];
  const int form = fdp.ConsumeIntegralInRange<int>(0, 3);  // rev, rev check, forward check, backward check
  const int w = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 3000)
                                                           : fdp.ConsumeIntegralInRange<int>(1, 60);
  const bool same = form >= 2 && fdp.ConsumeIntegralInRange<int>(0, 3) == 0;
  Image mask, in, dst, flag;
  mask.make(2 * w, 1, 2 * w, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  in.make(2 * w, 1, 2 * w, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(2 * w, 1, 2 * w, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  flag.make(1, 1, 1, fdp);
  // Values from a few levels, so that plateaus and cuts occur.
  Vxa16u pool[4];
  for (Vxa16u& v : pool) v = fdp.ConsumeIntegral<Vxa16u>();
  for (Image* im : {&mask, &in, &dst})
    for (int x = 0; x < w; ++x) st<Vxa16u>(im->data() + 2 * x, pool[fdp.ConsumeIntegralInRange<int>(0, 3)]);
  Image& out = form < 2 ? in : dst;  // the Rev forms work on the marker in place
  const Image& src = same ? dst : in;
  const std::vector<uint8_t> ms = mask.blk.snapshot(), is = in.blk.snapshot();
  // The input row and the destination as they were before the call.
  std::vector<Vxa16u> inv(static_cast<size_t>(w)), was(static_cast<size_t>(w));
  for (int x = 0; x < w; ++x) {
    inv[size_t(x)] = ld<Vxa16u>(src.data() + 2 * x);
    was[size_t(x)] = ld<Vxa16u>(out.data() + 2 * x);
  }
  Expect e(out);
  auto m16 = reinterpret_cast<const Vxa16u*>(mask.data());
  auto i16 = reinterpret_cast<const Vxa16u*>(src.data());
  auto o16 = reinterpret_cast<Vxa16u*>(out.data());
  switch (form) {
    case 0: r.rev(m16, o16, w); break;
    case 1: r.revCheck(m16, o16, w, flag.data()); break;
    case 2: r.fwdCheck(i16, m16, o16, w, flag.data()); break;
    default: r.backCheck(i16, m16, o16, w, flag.data()); break;
  }
  VXA_FUZZ_CHECK(mask.blk.same_as(ms));
  if (form >= 2 && !same) VXA_FUZZ_CHECK(in.blk.same_as(is));
  // The recurrence: v starts at the first input element in the direction of
  // travel, then v = clamp(op(v, in[x])) by the mask, written to dst[x].
  const bool back = form == 3;
  Vxa16u v = inv[size_t(back ? w - 1 : 0)];
  bool changed = false;
  for (int k = 0; k < w; ++k) {
    const int x = back ? w - 1 - k : k;
    const Vxa16u mk = ld<Vxa16u>(mask.data() + 2 * x), s = inv[size_t(x)];
    v = dilate ? std::min(std::max(v, s), mk) : std::max(std::min(v, s), mk);
    changed |= v != was[size_t(x)];
    e.put<Vxa16u>(out.data() + 2 * x, v);
  }
  VXA_FUZZ_CHECK(e.matches());
  if (form >= 1) VXA_FUZZ_CHECK(flag.data()[0] == (changed ? 1 : 0));
  return 0;
}
