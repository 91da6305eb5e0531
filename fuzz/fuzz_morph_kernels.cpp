// Exported 3x3 erosion and dilation routines below the front ends, within
// their contracts: the row drivers, the row wrappers and the block row
// kernels of the C1, C3 and AC4 layouts, on windows of exactly the rows
// they read.
#include <algorithm>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

// The source points at the top-left of a three-row window, not at its centre, and the last
// argument counts elements, not pixels.
template <class T>
using RowFn = void (*)(const T*, int, T*, int);
// The extra pointer is a row of per-element write masks, laid out like the destination.
template <class T>
using MaskedFn = void (*)(const T*, int, T*, int, const T*);
// The last two arguments are the destination width and height. The source is the top-left of a
// frame two columns wider and two rows taller.
template <class T>
using DriverFn = void (*)(const T*, int, T*, int, int, int);

// On a tie the first operand is returned. The images are filled without NaNs or negative zeros, so
// the order in which the reference folds its samples cannot change the result.
template <class T>
T pick(bool isMax, T a, T b) {
  return isMax ? std::max(a, b) : std::min(a, b);
}

// One destination row of `count` elements from a window of three rows of
// count + 2 nc elements; the AC4 form writes through the channel mask.
template <class T>
void row_kernel(FuzzedDataProvider& fdp, int nc, bool isMax, RowFn<T> row, MaskedFn<T> masked) {
  const int64_t es = sizeof(T);
  const int pixels = fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? fdp.ConsumeIntegralInRange<int>(1, 3000)
                                                                : fdp.ConsumeIntegralInRange<int>(1, 70);
  const int count = pixels * nc;
  // One whole pixel, nc elements, is added at each side. Five pixels of three channels give count
  // = 15 and rows of 21 elements.
  const int64_t winRow = (int64_t(count) + 2 * nc) * es;
  const int32_t step = int32_t(winRow + fdp.ConsumeIntegralInRange<int>(0, 40));
  Image win, dst, mask;
  win.make(winRow, 3, step, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(count * es, 1, count * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  // Stays all true for unmasked kernels, so the comparison loop serves both forms; with one or
  // three channels the index i % 4 then has no effect.
  bool keep[4] = {true, true, true, true};
  if (masked) {
    for (bool& k : keep) k = fdp.ConsumeBool();
    // The mask row is at least 16 bytes long even when the destination is shorter, so a kernel can
    // load a full 16-byte vector of it. One 8u pixel has count = 4 but gets 16 mask elements, and
    // the pattern repeats every four elements.
    const int64_t n = std::max<int64_t>(count, 16 / es);
    mask.make(n * es, 1, n * es, fdp, es * fdp.ConsumeIntegralInRange<int>(0, 7));
    // All-ones elements let the channel be written and zero elements keep the old destination. One
    // choice per channel holds for the whole row.
    for (int64_t i = 0; i < n; ++i) std::memset(mask.data() + i * es, keep[i % 4] ? 0xFF : 0, size_t(es));
  }
  if (!win.ok || !dst.ok) return;
  fill_values<T>(win, int64_t(count) + 2 * nc, fdp, false);
  const std::vector<uint8_t> ws = win.blk.snapshot();
  Expect e(dst);
  // Callers set exactly one of the two pointers, and masked decides which signature is used.
  if (masked)
    masked(reinterpret_cast<const T*>(win.data()), step, reinterpret_cast<T*>(dst.data()), count,
           reinterpret_cast<const T*>(mask.data()));
  else
    row(reinterpret_cast<const T*>(win.data()), step, reinterpret_cast<T*>(dst.data()), count);
  VXA_FUZZ_CHECK(win.blk.same_as(ws));
  // Extreme of the three rows at element i; three of these, a pixel apart, make up a 3x3 result.
  auto col = [&](int64_t i) {
    return pick(isMax, pick(isMax, ld<T>(win.row(0) + i * es), ld<T>(win.row(1) + i * es)),
                ld<T>(win.row(2) + i * es));
  };
  // Neighbours of the same channel are nc elements apart, so with nc = 3 destination element 4
  // combines columns 4, 7 and 10. Masked-off channels are skipped, which makes the match below
  // demand their previous value.
  for (int64_t i = 0; i < count; ++i) {
    if (!keep[i % 4]) continue;
    e.put<T>(dst.data() + i * es, pick(isMax, pick(isMax, col(i), col(i + nc)), col(i + 2 * nc)));
  }
  VXA_FUZZ_CHECK(e.matches());
}

// Checks a routine that handles a whole single-channel image. It returns no status, so the sizes
// are at least 1 and both steps cover their rows.
template <class T>
void driver(FuzzedDataProvider& fdp, bool isMax, DriverFn<T> fn) {
  const int64_t es = sizeof(T);
  const int w = fdp.ConsumeIntegralInRange<int>(1, 90), h = fdp.ConsumeIntegralInRange<int>(1, 12);
  // The step padding is counted in bytes and not rounded to the element size, so rows of wider
  // types can start at addresses that are not multiples of it.
  const int32_t ss = int32_t((w + 2) * es + fdp.ConsumeIntegralInRange<int>(0, 20));
  const int32_t ds = int32_t(w * es + fdp.ConsumeIntegralInRange<int>(0, 20));
  Image src, dst;
  src.make((w + 2) * es, h + 2, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  dst.make(w * es, h, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 31));
  if (!src.ok || !dst.ok) return;
  fill_values<T>(src, w + 2, fdp, false);
  Expect e(dst);
  // Passes the top-left of the frame, unlike the public 3x3 functions, which take the first centre
  // pixel.
  fn(reinterpret_cast<const T*>(src.data()), ss, reinterpret_cast<T*>(dst.data()), ds, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Because the frame starts one row above and one column left of the first centre,
      // destination (x, y) reads source rows y..y+2 and columns x..x+2 without further offset.
      T r = ld<T>(src.row(y) + x * es);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) r = pick(isMax, r, ld<T>(src.row(y + j) + (x + i) * es));
      e.put<T>(dst.row(y) + x * es, r);
    }
  VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

// Row functions of one name at the levels flagged.
#define VXF_ROW(a, b, c, d, e_, T, name, nc, isMax)                     \
  {                                                                      \
    static const RowFn<Vxa##T> m[5] = VXF_MEMBERS(a, b, c, d, e_, name); \
    row_kernel<Vxa##T>(fdp, nc, isMax, pick_fn(fdp, RowFn<Vxa##T>(nullptr), m), nullptr); \
    break;                                                               \
  }
// Fixes nc at 4 and passes a null row function, which sends row_kernel down its masked path. The
// typed null given to pick_fn says that there is no public entry for these kernels.
#define VXF_AC4(a, b, c, d, e_, T, name, isMax)                             \
  {                                                                         \
    static const MaskedFn<Vxa##T> m[5] = VXF_MEMBERS(a, b, c, d, e_, name); \
    row_kernel<Vxa##T>(fdp, 4, isMax, nullptr, pick_fn(fdp, MaskedFn<Vxa##T>(nullptr), m)); \
    break;                                                                  \
  }
// Each table is a function-local static of the type that the driver case expects. As in the macros
// above, the closing break leaves the innermost switch.
#define VXF_DRV(a, b, c, d, e_, T, name, isMax)                             \
  {                                                                         \
    static const DriverFn<Vxa##T> m[5] = VXF_MEMBERS(a, b, c, d, e_, name); \
    driver<Vxa##T>(fdp, isMax, pick_fn(fdp, DriverFn<Vxa##T>(nullptr), m)); \
    break;                                                                  \
  }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  // Values 29..35 have no label, so 7 of 36 draws reach the default and its second switch. The 32f
  // dilation for C1 is split over two cases: the QB name covers the third and fourth levels, and
  // the avxk name the fifth. The channel count and isMax must match the layout and operation in
  // each name, or the reference computes something else.
  switch (fdp.ConsumeIntegralInRange<int>(0, 35)) {
    case 0: VXF_ROW(1, 1, 0, 1, 1, 8u, Erode3x3_8u_C1S, 1, false)
    case 1: VXF_ROW(1, 1, 0, 1, 1, 8u, Dilate3x3_8u_C1S, 1, true)
    case 2: VXF_ROW(1, 0, 1, 1, 1, 16u, Erode3x3_16u_C1S, 1, false)
    case 3: VXF_ROW(1, 0, 1, 1, 1, 16u, Dilate3x3_16u_C1S, 1, true)
    case 4: VXF_ROW(1, 0, 1, 1, 1, 32f, Erode3x3_32f_C1S, 1, false)
    case 5: VXF_ROW(1, 0, 1, 1, 1, 32f, Dilate3x3_32f_C1S, 1, true)
    case 6: VXF_ROW(0, 1, 0, 1, 1, 8u, Erode3x3_8u_C1S_QB, 1, false)
    case 7: VXF_ROW(0, 1, 0, 1, 1, 8u, Dilate3x3_8u_C1S_QB, 1, true)
    case 8: VXF_ROW(0, 1, 0, 1, 1, 8u, Erode3x3_8u_C3S_QB, 3, false)
    case 9: VXF_ROW(0, 1, 0, 1, 1, 8u, Dilate3x3_8u_C3S_QB, 3, true)
    case 10: VXF_AC4(0, 1, 0, 1, 1, 8u, Erode3x3_8u_AC4S_QB, false)
    case 11: VXF_AC4(0, 1, 0, 1, 1, 8u, Dilate3x3_8u_AC4S_QB, true)
    case 12: VXF_ROW(0, 0, 1, 1, 1, 16u, Erode3x3_16u_C1S_QB, 1, false)
    case 13: VXF_ROW(0, 0, 1, 1, 1, 16u, Dilate3x3_16u_C1S_QB, 1, true)
    case 14: VXF_ROW(0, 0, 1, 1, 1, 16u, Erode3x3_16u_C3S_QB, 3, false)
    case 15: VXF_ROW(0, 0, 1, 1, 1, 16u, Dilate3x3_16u_C3S_QB, 3, true)
    case 16: VXF_AC4(0, 0, 1, 1, 1, 16u, Erode3x3_16u_AC4S_QB, false)
    case 17: VXF_AC4(0, 0, 1, 1, 1, 16u, Dilate3x3_16u_AC4S_QB, true)
    case 18: VXF_ROW(0, 0, 1, 1, 1, 32f, Erode3x3_32f_C1S_QB, 1, false)
    case 19: VXF_ROW(0, 0, 1, 1, 0, 32f, Dilate3x3_32f_C1S_QB, 1, true)
    case 20: VXF_ROW(0, 0, 0, 0, 1, 32f, Dilate3x3_32f_C1S_avxk, 1, true)
    case 21: VXF_ROW(0, 0, 1, 1, 1, 32f, Erode3x3_32f_C3S_QB, 3, false)
    case 22: VXF_ROW(0, 0, 1, 1, 0, 32f, Dilate3x3_32f_C3S_QB, 3, true)
    case 23: VXF_DRV(1, 1, 0, 1, 1, 8u, Erode3x3_8u_C1, false)
    case 24: VXF_DRV(1, 1, 0, 1, 1, 8u, Dilate3x3_8u_C1, true)
    case 25: VXF_DRV(1, 0, 1, 1, 1, 16u, Erode3x3_16u_C1, false)
    case 26: VXF_DRV(1, 0, 1, 1, 1, 16u, Dilate3x3_16u_C1, true)
    case 27: VXF_DRV(1, 0, 1, 1, 1, 32f, Erode3x3_32f_C1, false)
    case 28: VXF_DRV(1, 0, 1, 1, 1, 32f, Dilate3x3_32f_C1, true)
    default: {
      // The block kernels again, the busiest code of the family.
      switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: VXF_ROW(0, 1, 0, 1, 1, 8u, Erode3x3_8u_C3S_QB, 3, false)
        case 1: VXF_AC4(0, 0, 1, 1, 1, 16u, Dilate3x3_16u_AC4S_QB, true)
        case 2: VXF_ROW(0, 0, 1, 1, 1, 32f, Erode3x3_32f_C3S_QB, 3, false)
        default: VXF_AC4(0, 1, 0, 1, 1, 8u, Erode3x3_8u_AC4S_QB, false)
      }
      // The breaks inside the macros above leave the inner switch, and this one leaves the outer.
      break;
    }
  }
  return 0;
}
