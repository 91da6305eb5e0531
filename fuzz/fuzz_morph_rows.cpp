// Exported row minimum and maximum filters, of any mask width and of width 3,
// at every level that has them: rows of exactly their length at any byte
// address (odd ones and ones off the element size included), any length,
// mask width and anchor within the contract; the result against the cut
// window computed directly, nothing outside the destination row written and
// the source unchanged.
#include <algorithm>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

template <class T>
using RowFn = void (*)(const T*, T*, int, int, int);

template <class T>
void row_case(FuzzedDataProvider& fdp, bool isMax, bool anyWidth, RowFn<T> fn) {
  const int64_t es = sizeof(T);
  const int len = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 5000)
                                                              : fdp.ConsumeIntegralInRange<int>(1, 300);
  int maskSize = 3, anchor = 1;
  if (anyWidth) {
    // Widths around the 63-element block limit come up often: the widening
    // passes start there.
    switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
      case 0: maskSize = fdp.ConsumeIntegralInRange<int>(2, 8); break;
      case 1: maskSize = fdp.ConsumeIntegralInRange<int>(60, 70); break;
      case 2: maskSize = fdp.ConsumeIntegralInRange<int>(2, 400); break;
      default: maskSize = fdp.ConsumeIntegralInRange<int>(2, 3000); break;
    }
    anchor = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(0, maskSize - 1)
                               : std::min(maskSize - 1, fdp.ConsumeIntegralInRange<int>(61, 160));
  }
  Image src, dst;
  src.make(len * es, 1, len * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(len * es, 1, len * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (!src.ok || !dst.ok) return;
  // Numbers only: with NaNs or zeros of both signs the float result depends
  // on the operand order, which the unit tests pin down.
  fill_values<T>(src, len, fdp, false);
  const std::vector<uint8_t> before = src.blk.snapshot();
  Expect e(dst);
  fn(reinterpret_cast<const T*>(src.data()), reinterpret_cast<T*>(dst.data()), len, maskSize, anchor);
  VXA_FUZZ_CHECK(src.blk.same_as(before));
  for (int x = 0; x < len; ++x) {
    const int lo = std::max(0, x - anchor), hi = std::min(len - 1, x - anchor + maskSize - 1);
    T m = ld<T>(src.data() + lo * es);
    for (int j = lo + 1; j <= hi; ++j) {
      const T v = ld<T>(src.data() + j * es);
      m = isMax ? std::max(m, v) : std::min(m, v);
    }
    e.put<T>(dst.data() + x * es, m);
  }
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

#define VXF_ROWF(T, name, isMax, anyWidth)                                             \
  {                                                                                    \
    static const RowFn<Vxa##T> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, name);                \
    row_case<Vxa##T>(fdp, isMax, anyWidth, pick_fn(fdp, RowFn<Vxa##T>(nullptr), m));   \
    break;                                                                             \
  }
#define VXF_ROWF_TYPE(T)                                                               \
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {                                     \
    case 0: VXF_ROWF(T, ownFilterMaxRowVH_##T##_C1R, true, true)                       \
    case 1: VXF_ROWF(T, ownFilterMinRowVH_##T##_C1R, false, true)                      \
    case 2: VXF_ROWF(T, ownFilterMaxRow03_##T##_C1R, true, false)                      \
    default: VXF_ROWF(T, ownFilterMinRow03_##T##_C1R, false, false)                    \
  }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: VXF_ROWF_TYPE(8u) break;
    case 1: VXF_ROWF_TYPE(16u) break;
    case 2: VXF_ROWF_TYPE(32f) break;
    default: VXF_ROWF_TYPE(64f) break;
  }
  return 0;
}
