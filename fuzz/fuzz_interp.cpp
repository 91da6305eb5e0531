// Point interpolation kernels and tap-index functions at every level that
// has them: interior blocks anywhere inside images of exactly their extent,
// border points at any coordinate (NaN, infinite and far-off ones included)
// through the level's index function, any position arguments, any element
// values, odd addresses and steps. The taps must stay inside the image, the
// results must match the scalar reference (a NaN result as a NaN) and nothing
// but the computed elements may change.
#include <cmath>
#include <vector>

#include "fuzz_image.h"
#include "support/interp_ref.h"

using namespace vxafuzz;
namespace ip = vxatest::interp;

namespace {

// Looks up one member and erases its type, because the four shapes have different prototypes. The
// entry point only tests the result for null, and run casts it back by the same shape before the
// call, so the two switches over the shape must stay in step.
template <class T>
void (*member(ip::Kind k, ip::Shape s, int lv))() {
  const ip::KindMembers<T> m = ip::members<T>(k);
  switch (s) {
    case ip::Shape::Pixel: return erase(m.pixel[size_t(lv)]);
    case ip::Shape::Plane: return erase(m.plane[size_t(lv)]);
    case ip::Shape::PixelB: return erase(m.pixelB[size_t(lv)]);
    default: return erase(m.planeB[size_t(lv)]);
  }
}

// Six picks of ten fall within lo to hi; the others are NaN, an infinity, any finite value or a
// small whole number, so callers must accept positions outside their range.
template <class F>
F pick_pos(FuzzedDataProvider& fdp, F lo, F hi) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return std::numeric_limits<F>::quiet_NaN();
    case 1: return fdp.ConsumeBool() ? std::numeric_limits<F>::infinity() : -std::numeric_limits<F>::infinity();
    case 2: return fdp.ConsumeFloatingPoint<F>();
    case 3: return F(fdp.ConsumeIntegralInRange<int>(-8, 8));
    default: return fdp.ConsumeFloatingPointInRange<F>(lo, hi);
  }
}

// Runs one member on one input: builds the source, chooses taps and offsets, writes the scalar
// result into a copy of the destination, then calls the member and compares whole blocks. The
// expected bytes are taken before the call, so that a stray write shows up.
template <class T>
void run(FuzzedDataProvider& fdp, ip::Kind k, ip::Shape s, int lv) {
  using P = ip::Pos<T>;
  const int64_t es = sizeof(T);
  const int n = ip::taps(k);
  const bool inter = s == ip::Shape::Pixel || s == ip::Shape::PixelB;
  const bool border = s == ip::Shape::PixelB || s == ip::Shape::PlaneB;
  const int stride = inter ? fdp.ConsumeIntegralInRange<int>(1, 4) : 1;
  const int planes = inter ? 1 : fdp.ConsumeIntegralInRange<int>(1, 4);
  // A count of 0 or -1 adds nothing to the expected bytes, so the call must leave the destination
  // as it was.
  const int count = fdp.ConsumeIntegralInRange<int>(-1, inter ? stride : planes);
  // An interior block needs n columns and n rows inside the image, while border taps are clamped
  // indices and may repeat, so one column is enough there.
  const int w = border ? fdp.ConsumeIntegralInRange<int>(1, 12) : fdp.ConsumeIntegralInRange<int>(n, n + 12);
  const int h = border ? fdp.ConsumeIntegralInRange<int>(1, 12) : fdp.ConsumeIntegralInRange<int>(n, n + 12);
  const int64_t rowBytes = int64_t(w) * stride * es;
  const int32_t step = int32_t(rowBytes + fdp.ConsumeIntegralInRange<int>(0, 9));

  std::vector<Image> src(static_cast<size_t>(planes));
  for (Image& im : src) {
    im.make(rowBytes, h, step, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
    if (!im.ok) return;
    fill_values<T>(im, int64_t(w) * stride, fdp);
  }

  // Tap columns and rows, position arguments and the relative index arrays.
  int X[6], Y[6], xr[6], yr[6];
  P dx, dy;
  if (!border) {
    // The last tap is x0 + n - 1, at most w - 1, so the whole block stays inside the image.
    const int x0 = fdp.ConsumeIntegralInRange<int>(0, w - n), y0 = fdp.ConsumeIntegralInRange<int>(0, h - n);
    for (int i = 0; i < n; ++i) {
      X[i] = x0 + i;
      Y[i] = y0 + i;
    }
    // L3 takes the first tap's place relative to the coordinate, the other kinds the fraction past
    // the whole coordinate.
    dx = k == ip::Kind::L3 ? pick_pos<P>(fdp, P(-3), P(-2)) : pick_pos<P>(fdp, P(-1), P(2));
    dy = k == ip::Kind::L3 ? pick_pos<P>(fdp, P(-3), P(-2)) : pick_pos<P>(fdp, P(-1), P(2));
  } else {
    const auto index = ip::index_members(k)[size_t(lv)];
    VXA_FUZZ_CHECK(index != nullptr);
    // Picked in P and then widened, so casting back to P below gives exactly the value that the
    // index function saw.
    const double x = double(pick_pos<P>(fdp, P(-2), P(w + 1))), y = double(pick_pos<P>(fdp, P(-2), P(h + 1)));
    index(w, X, x);
    index(h, Y, y);
    int wantX[6], wantY[6];
    // NaN and infinities compare false here, so such coordinates skip the reference and only the
    // range check applies to them. The want arrays are then unset, and the short-circuit below
    // keeps them from being read.
    const bool nearX = std::fabs(x) < 1e6, nearY = std::fabs(y) < 1e6;
    if (nearX) ip::ref_index(k, w, x, wantX);
    if (nearY) ip::ref_index(k, h, y, wantY);
    for (int i = 0; i < n; ++i) {
      VXA_FUZZ_CHECK(X[i] >= 0 && X[i] < w && Y[i] >= 0 && Y[i] < h);
      VXA_FUZZ_CHECK(!nearX || X[i] == wantX[i]);
      VXA_FUZZ_CHECK(!nearY || Y[i] == wantY[i]);
    }
    // The callers' offsets from the coordinate, or any others.
    if (fdp.ConsumeBool()) {
      const P px = P(x), py = P(y);
      // The nudge makes a coordinate a hair below a whole number count as that number: 2.99999995
      // in double gives 3, and an offset of about -5e-8.
      const P nx = P(std::trunc(x + 1e-7)), ny = P(std::trunc(y + 1e-7));
      // For x = 5.25, nx is 5: L3 gets (5 - 2) - 5.25 = -2.25, the other kinds 0.25.
      dx = k == ip::Kind::L3 ? P((nx - P(2)) - px) : P(px - nx);
      dy = k == ip::Kind::L3 ? P((ny - P(2)) - py) : P(py - ny);
    } else {
      dx = pick_pos<P>(fdp, P(-3), P(2));
      dy = pick_pos<P>(fdp, P(-3), P(2));
    }
    xr[0] = fdp.ConsumeIntegral<int>();  // never read
    int sum = 0;
    for (int i = 1; i < n; ++i) {
      // Columns are relative to the first tap, rows to the row before. Taps 0, 0, 1, 2 give xr 0,
      // 1, 2 and yr 0, 1, 1 from index 1 on.
      xr[i] = X[i] - X[0];
      yr[i] = Y[i] - Y[i - 1];
      sum += yr[i];
    }
    // The sum telescopes to Y[n - 1] - Y[0], the way from the first row to the last, which PixelB
    // sums first. PlaneB gets any value, so its result must not depend on it.
    yr[0] = s == ip::Shape::PlaneB ? fdp.ConsumeIntegral<int>() : sum;
  }

  // Destinations of exactly the elements a call may write.
  const int dstIndex = inter ? 0 : fdp.ConsumeIntegralInRange<int>(0, 5);
  // At least one element, since Image::make refuses an empty row. In a plane the elements before
  // dstIndex are there to be found unchanged.
  const int64_t dstElems = inter ? std::max(count, 1) : dstIndex + 1;
  std::vector<Image> dst(static_cast<size_t>(inter ? 1 : planes));
  for (Image& im : dst) {
    im.make(dstElems * es, 1, dstElems * es, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
    if (!im.ok) return;
  }
  std::vector<Expect> want;
  // Each Expect keeps a pointer to its image's block, so dst must not grow or move from here on.
  for (Image& im : dst) want.emplace_back(im);
  std::vector<std::vector<uint8_t>> srcBefore;
  for (Image& im : src) srcBefore.push_back(im.blk.snapshot());

  double wx[6], wy[6];
  // The weights come from the offsets, not from the coordinate, so arbitrary offsets still have a
  // defined result.
  ip::ref_weights(k, dx, wx);
  ip::ref_weights(k, dy, wy);
  auto tap = [&](int c, int x, int y) {
    return inter ? ld<T>(src[0].row(y) + (int64_t(x) * stride + c) * es) : ld<T>(src[size_t(c)].row(y) + x * es);
  };
  std::vector<uint8_t*> at;
  for (int c = 0; c < count; ++c) {
    double rows[6];
    for (int r = 0; r < n; ++r) {
      // Floating-point sums depend on their order, so the reference adds in a fixed one: columns
      // from left to right, starting from the first product.
      double acc = wx[0] * double(tap(c, X[0], Y[r]));
      for (int i = 1; i < n; ++i) acc = acc + wx[i] * double(tap(c, X[i], Y[r]));
      rows[r] = acc;
    }
    double v;
    if (inter) {
      // Interleaved forms start with the last row and then add rows 0 to n - 2; planar forms go
      // from the first row to the last. Swapping the two can change the last bits of a result.
      v = wy[n - 1] * rows[n - 1];
      for (int r = 0; r < n - 1; ++r) v = v + wy[r] * rows[r];
    } else {
      v = wy[0] * rows[0];
      for (int r = 1; r < n; ++r) v = v + wy[r] * rows[r];
    }
    uint8_t* p = inter ? dst[0].data() + c * es : dst[size_t(c)].data() + dstIndex * es;
    at.push_back(p);
    want[inter ? 0 : size_t(c)].put<T>(p, ip::ref_store<T>(k, v));
  }

  // A byte offset from each plane's origin to the first tap: row 2, step 50, column 3 and 4-byte
  // elements give 112. Interleaved forms get the address itself in first.
  const int srcOffset = Y[0] * step + X[0] * int(es);
  std::vector<const T*> origins;
  std::vector<T*> outs;
  for (Image& im : src) origins.push_back(reinterpret_cast<const T*>(im.data()));
  for (Image& im : dst) outs.push_back(reinterpret_cast<T*>(im.data()));
  const T* first = reinterpret_cast<const T*>(src[0].row(Y[0]) + int64_t(X[0]) * stride * es);
  const auto fn = member<T>(k, s, lv);
  switch (s) {
    case ip::Shape::Pixel:
      reinterpret_cast<ip::PixelFn<T>>(fn)(first, step, stride, outs[0], count, dx, dy);
      break;
    case ip::Shape::Plane:
      reinterpret_cast<ip::PlaneFn<T>>(fn)(origins.data(), step, srcOffset, outs.data(), dstIndex, count, dx, dy);
      break;
    case ip::Shape::PixelB:
      reinterpret_cast<ip::PixelBFn<T>>(fn)(first, step, stride, outs[0], count, xr, yr, dx, dy);
      break;
    case ip::Shape::PlaneB:
      reinterpret_cast<ip::PlaneBFn<T>>(fn)(origins.data(), step, srcOffset, outs.data(), dstIndex, count, xr, yr,
                                            dx, dy);
      break;
  }

  for (size_t i = 0; i < src.size(); ++i) VXA_FUZZ_CHECK(src[i].blk.same_as(srcBefore[i]));
  // A NaN result is any NaN: its payload depends on operand order.
  for (int c = 0; c < count; ++c) {
    Expect& e = want[inter ? 0 : size_t(c)];
    // When both values are NaN, the actual bits are copied into the expected block so that the
    // byte comparison passes. A NaN on one side only still fails.
    if constexpr (std::is_floating_point_v<T>)
      if (std::isnan(e.get<T>(at[size_t(c)])) && std::isnan(ld<T>(at[size_t(c)]))) e.put<T>(at[size_t(c)], ld<T>(at[size_t(c)]));
  }
  for (const Expect& e : want) VXA_FUZZ_CHECK(e.matches());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  const auto k = ip::Kind(fdp.ConsumeIntegralInRange<int>(0, 2));
  const auto s = ip::Shape(fdp.ConsumeIntegralInRange<int>(0, 3));
  const int type = fdp.ConsumeIntegralInRange<int>(0, 4);
  // The forced level's member, or the next level that has one.
  for (int i = 0; i < 5; ++i) {
    // Wraps around: level 3 tries 3, 4, 0, 1, 2. The first member found uses up the input and
    // returns.
    const int lv = (level + i) % 5;
    switch (type) {
      case 0: if (member<Vxa8u>(k, s, lv)) return run<Vxa8u>(fdp, k, s, lv), 0; break;
      case 1: if (member<Vxa16u>(k, s, lv)) return run<Vxa16u>(fdp, k, s, lv), 0; break;
      case 2: if (member<Vxa16s>(k, s, lv)) return run<Vxa16s>(fdp, k, s, lv), 0; break;
      case 3: if (member<Vxa32f>(k, s, lv)) return run<Vxa32f>(fdp, k, s, lv), 0; break;
      default: if (member<Vxa64f>(k, s, lv)) return run<Vxa64f>(fdp, k, s, lv), 0; break;
    }
  }
  // No member of this kind and shape at any level (the cubic has no border forms):
  // the tap-index functions alone, at any coordinate.
  int idx[6];
  const int length = fdp.ConsumeIntegralInRange<int>(1, 1 << 30);
  const double c = fdp.ConsumeFloatingPoint<double>();
  // Without a reference result, only the range of the taps is checked here, for every level that
  // has an index function.
  for (int lv = 0; lv < 5; ++lv)
    for (ip::Kind kk : {ip::Kind::CR, ip::Kind::L3})
      if (auto fn = ip::index_members(kk)[size_t(lv)]) {
        fn(length, idx, c);
        for (int i = 0; i < ip::taps(kk); ++i) VXA_FUZZ_CHECK(idx[i] >= 0 && idx[i] < length);
      }
  return 0;
}
