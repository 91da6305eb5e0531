// Remap level entry points, every type, layout and level: sources of any
// small size in blocks of exactly their extent at odd addresses, regions that
// reach past the image, maps of any coordinates (NaN, infinite, huge, on and
// near the bounds) in blocks of exactly their extent, every interpolation
// value with and without the smooth flag, and now and then one bad argument
// (and, for nearest neighbour of float images, NaN source and destination
// elements).
// The status must follow the check order; on any status but success nothing
// may be written; on success the destination must match the scalar
// reference (or, for slots built on a row kernel, that kernel called row by
// row; with smooth edges the band and the SSE3-level frame by their scalar
// reference, the smooth-edge row kernel above that level), the source and
// the plane arrays must not change, and nothing outside the blocks may be
// touched (the sanitizer's redzones). Two checks do not rest on the row
// kernels: a point with a NaN, infinite or huge coordinate leaves its pixel
// as it was in every form, and the Catmull-Rom and Lanczos row-kernel slots
// also match the scalar row reference (coordinates one float step below 1
// and 2 come up often, where the two index computations of a border point
// must agree).
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "fuzz_support.h"
#include "support/interp_rows_crl3_ref.h"
#include "support/remap_smooth_ref.h"

using namespace vxafuzz;
namespace rm = vxatest::remap;
namespace ip = vxatest::interp;
namespace rw = vxatest::rows;

namespace {

// Exactly `bytes` bytes starting `lead` bytes into a malloc'd block.
struct Exact {
  uint8_t* alloc = nullptr;
  uint8_t* base = nullptr;
  size_t bytes = 0;
  Exact(size_t n, int lead) : bytes(n) {
    alloc = static_cast<uint8_t*>(std::malloc(n + size_t(lead)));
    base = alloc + lead;
  }
  ~Exact() { std::free(alloc); }
  Exact(const Exact&) = delete;
};

template <class R>
R pick_coord(FuzzedDataProvider& fdp, int lo, int hi) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 11)) {
    case 0: return std::numeric_limits<R>::quiet_NaN();
    case 10: return R(fdp.ConsumeBool() ? 1 : 2) - std::ldexp(R(1), -fdp.ConsumeIntegralInRange<int>(22, 25));
    case 11: return fdp.ConsumeBool() ? R(1e30) : R(-1e30);
    case 1: return fdp.ConsumeBool() ? std::numeric_limits<R>::infinity() : -std::numeric_limits<R>::infinity();
    case 2: return fdp.ConsumeFloatingPoint<R>();
    case 3: return R(fdp.ConsumeIntegralInRange<int>(lo - 2, hi + 2));
    case 4: return R(fdp.ConsumeIntegralInRange<int>(lo - 2, hi + 2)) + R(0.5);
    case 5: {
      const R b = fdp.ConsumeBool() ? R(lo) : R(hi);
      return std::nextafter(b, fdp.ConsumeBool() ? R(-1e9) : R(1e9));
    }
    default: return fdp.ConsumeFloatingPointInRange<R>(R(lo) - R(1.7), R(hi) + R(1.7));
  }
}

int expected_status(bool nullPtr, VxaiSize s, VxaiRect r, VxaiSize d, int interp, const int steps[4], bool nullPlane) {
  if (nullPtr) return vxaStsNullPtrErr;
  if (s.width <= 0 || s.height <= 0 || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || d.width <= 0 ||
      d.height <= 0)
    return vxaStsSizeErr;
  const int k = interp & 0x7FFFFFFF;
  if (k != 1 && k != 2 && k != 4 && k != 6 && k != 16) return vxaStsInterpolationErr;
  for (int i = 0; i < 4; ++i)
    if (steps[i] <= 0) return vxaStsStepErr;
  if (r.x >= s.width || r.y >= s.height) return vxaStsWrongIntersectROI;
  if (nullPlane) return vxaStsNullPtrErr;
  return vxaStsNoErr;
}

// A coordinate that lies in no region and in no band.
template <class M>
bool unplaceable(M v) {
  return !(std::fabs(double(v)) < 1e29);
}

template <class T>
bool close(T got, T want, bool tolerant) {
  if (ip::same_bits(got, want)) return true;
  if constexpr (std::is_floating_point_v<T>) {
    if (std::isnan(got) && std::isnan(want)) return true;
    return tolerant && std::isfinite(want) &&
           std::fabs(double(got) - double(want)) <= 1e-5 * std::max(1.0, std::fabs(double(want)));
  } else {
    return tolerant && std::abs(int(got) - int(want)) <= 1;
  }
}

// The destination block as `got` holds it, against the scalar row reference
// of the Catmull-Rom (col 3) or Lanczos (col 4) row interpolators applied to
// `before` row by row (the Lanczos border path, with its sines, to within
// rounding).
template <class T>
void check_row_reference(int col, bool smooth, rm::Lay lay, const rm::Image<T>& src, const rm::Image<T>& before,
                         const std::vector<const uint8_t*>& got, const rm::Maps<T>& maps, const rm::Roi& r) {
  using M = rm::Map<T>;
  static const rw::Lay kRw[6] = {rw::Lay::C1, rw::Lay::C3, rw::Lay::AC4, rw::Lay::P3, rw::Lay::C4, rw::Lay::P4};
  const rw::Lay rl = kRw[rm::lay_index(lay)];
  const int np = rm::planes(lay), epp = rm::stride(lay), held = rm::planar(lay) ? np : epp;
  std::mt19937 g(1);
  ip::Source<T> s(src.width, src.height, epp, np > 1 ? np : 0, 0, 0, g);
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x)
      for (int c = 0; c < held; ++c) s.set(x, y, c, src.at(x, y, c));
  const rw::Bounds b{r.xmin, r.ymin, r.xmax, r.ymax, src.width - 1, src.height - 1};
  const rw::Ref<T> ref{col == 3 ? rw::RK::CR : rw::RK::L3, smooth, rl, s, b};
  for (int i = 0; i < maps.height; ++i) {
    rw::Model<T> m(static_cast<size_t>(np));
    for (int j = 0; j < maps.width; ++j)
      for (int c = 0; c < held; ++c) m[rm::planar(lay) ? size_t(c) : 0].push_back(before.at(j, i, c));
    for (int j = 0; j < maps.width; ++j) {
      const M x = maps.gx(j, i), y = maps.gy(j, i);
      const rw::Path path = ref.point(m, j, x, y);
      for (int c = 0; c < held; ++c) {
        const size_t e = rm::planar(lay) ? size_t(j) : size_t(j) * epp + size_t(c);
        const T want = m[rm::planar(lay) ? size_t(c) : 0][e];
        T v;
        std::memcpy(&v, got[rm::planar(lay) ? size_t(c) : 0] + size_t(i) * before.step + e * sizeof(T), sizeof(T));
        if (!close(v, want, col == 4 && path == rw::Path::Border)) {
          std::fprintf(stderr, "row reference: point %d,%d (%.9g, %.9g) element %d path %d: got %.9g want %.9g\n", j,
                       i, double(x), double(y), c, int(path), double(v), double(want));
          VXA_FUZZ_CHECK(false);
        }
      }
    }
  }
}

template <class T>
void run(FuzzedDataProvider& fdp, rm::Lay lay, int lv) {
  using M = rm::Map<T>;
  const int W = fdp.ConsumeIntegralInRange<int>(1, 12), H = fdp.ConsumeIntegralInRange<int>(1, 12);
  const int dw = fdp.ConsumeIntegralInRange<int>(1, 9), dh = fdp.ConsumeIntegralInRange<int>(1, 5);
  const int lead = fdp.ConsumeIntegralInRange<int>(0, 7);
  std::mt19937 g(fdp.ConsumeIntegral<uint32_t>());
  rm::Image<T> src(lay, W, H, fdp.ConsumeIntegralInRange<int>(0, 9), 0, g);
  rm::Image<T> dst(lay, dw, dh, fdp.ConsumeIntegralInRange<int>(0, 9), 0, g);
  VxaiRect roi{fdp.ConsumeIntegralInRange<int>(0, W - 1), fdp.ConsumeIntegralInRange<int>(0, H - 1),
               fdp.ConsumeIntegralInRange<int>(1, W + 3), fdp.ConsumeIntegralInRange<int>(1, H + 3)};
  rm::Maps<T> maps(dw, dh, fdp.ConsumeIntegralInRange<int>(0, 3) * int(sizeof(M)));
  for (int i = 0; i < dh; ++i)
    for (int j = 0; j < dw; ++j) maps.set(j, i, pick_coord<M>(fdp, roi.x, W - 1), pick_coord<M>(fdp, roi.y, H - 1));
  static const int kInterp[] = {1, 2, 4, 6, 16};
  int interp = kInterp[fdp.ConsumeIntegralInRange<int>(0, 4)];
  if (fdp.ConsumeBool()) interp |= VXAI_SMOOTH_EDGE;
  VxaiSize size{W, H}, dsz{dw, dh};
  int steps[4] = {src.step, dst.step, maps.step, maps.step};
  bool nullPtr = false;
  int nullPlane = -1;
  switch (fdp.ConsumeIntegralInRange<int>(0, 15)) {  // at most one bad argument
    case 0: nullPtr = true; break;
    case 1: size.width = -fdp.ConsumeIntegralInRange<int>(0, 3); break;
    case 2: roi.x = fdp.ConsumeBool() ? -1 : W; break;
    case 3: roi.height = 0; break;
    case 4: dsz.width = 0; break;
    case 5: interp = fdp.ConsumeIntegral<int>(); break;
    case 6: steps[fdp.ConsumeIntegralInRange<int>(0, 3)] = -fdp.ConsumeIntegralInRange<int>(0, 8); break;
    case 7: nullPlane = fdp.ConsumeIntegralInRange<int>(0, 2 * rm::planes(lay) - 1); break;
    case 8: interp ^= VXAI_SMOOTH_EDGE; break;
    case 9: roi.y = H; break;
    default: break;
  }
  if (!rm::planar(lay)) nullPlane = -1;
  // Nearest neighbour of float images, now and then: NaN elements (one
  // payload in the source, another in the destination) here and there, so
  // that copies carry NaN bits and band blends meet one or two NaNs.
  if constexpr (std::is_floating_point_v<T>) {
    if (rm::column(rm::downgrade(interp & 0x7FFFFFFF, W, H)) == 0 && fdp.ConsumeBool()) {
      using B = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
      constexpr B exp = sizeof(T) == 4 ? B(0x7f800000u) : B(0x7ff0000000000000ull);
      constexpr B frac = sizeof(T) == 4 ? B(0x007fffffu) : B(0x000fffffffffffffull);
      auto nan = [&] {
        const B b = (fdp.ConsumeIntegral<B>() & ~exp) | exp;
        const B bits = (b & frac) == 0 ? b | 1 : b;
        T v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
      };
      const T sn = nan(), dn = nan();
      const int every = fdp.ConsumeIntegralInRange<int>(1, 4);
      const int held = rm::planar(lay) ? rm::planes(lay) : rm::stride(lay);
      int k = 0;
      for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
          for (int c = 0; c < held; ++c)
            if (++k % every == 0) src.set(x, y, c, sn);
      for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
          for (int c = 0; c < held; ++c)
            if (++k % every == 0) dst.set(x, y, c, dn);
    }
  }

  // Exact blocks holding the images and maps.
  const int np = rm::planes(lay);
  auto extent = [](int step, int rows, int rowBytes) { return size_t(step) * size_t(rows - 1) + size_t(rowBytes); };
  const int sRow = W * rm::stride(lay) * int(sizeof(T)), dRow = dw * rm::stride(lay) * int(sizeof(T));
  std::vector<std::unique_ptr<Exact>> sb, db;
  std::vector<T*> sp, dp;
  for (int p = 0; p < np; ++p) {
    sb.emplace_back(new Exact(extent(src.step, H, sRow), lead + p));
    std::memcpy(sb.back()->base, src.p[size_t(p)].base(), sb.back()->bytes);
    sp.push_back(reinterpret_cast<T*>(sb.back()->base));
    db.emplace_back(new Exact(extent(dst.step, dh, dRow), lead));
    std::memcpy(db.back()->base, dst.p[size_t(p)].base(), db.back()->bytes);
    dp.push_back(reinterpret_cast<T*>(db.back()->base));
  }
  const size_t mBytes = extent(maps.step, dh, dw * int(sizeof(M)));
  Exact mxb(mBytes, lead), myb(mBytes, (lead * 3) & 7);  // maps at any byte address too
  std::memcpy(mxb.base, maps.x.data(), mBytes);
  std::memcpy(myb.base, maps.y.data(), mBytes);

  std::vector<const T*> sArr(sp.begin(), sp.end());
  std::vector<T*> dArr = dp;
  if (nullPlane >= 0) {
    if (nullPlane < np) sArr[size_t(nullPlane)] = nullptr;
    else dArr[size_t(nullPlane - np)] = nullptr;
  }
  const auto sArrCopy = sArr;
  const auto dArrCopy = dArr;
  rm::AnyFn f = rm::entries<T>()[size_t(rm::lay_index(lay))][size_t(lv)];
  // The one-channel 32f and 64f functions also through their public stub,
  // with the level forced (the SSSE3 code runs the qc member).
  if constexpr (std::is_same_v<T, Vxa32f> || std::is_same_v<T, Vxa64f>) {
    if (lay == rm::Lay::C1 && fdp.ConsumeBool()) {
      static const int codes[5] = {0, 33, 36, 37, 70};
      const int code = codes[lv == 2 && fdp.ConsumeBool() ? 1 : lv];
      VXA_FUZZ_CHECK(vxaInitCpu(code) == vxaStsNoErr);
      if constexpr (std::is_same_v<T, Vxa32f>) f = reinterpret_cast<rm::AnyFn>(&vxaiRemap_32f_C1R);
      else f = reinterpret_cast<rm::AnyFn>(&vxaiRemap_64f_C1R);
    }
  }
  const M* px = reinterpret_cast<const M*>(mxb.base);
  const M* py = reinterpret_cast<const M*>(myb.base);
  VxaStatus st;
  const bool nullWhich = nullPtr;
  const int whichNull = nullWhich ? fdp.ConsumeIntegralInRange<int>(0, 3) : -1;
  if (rm::planar(lay)) {
    st = reinterpret_cast<rm::EntryP<T>>(f)(whichNull == 0 ? nullptr : sArr.data(), size, steps[0], roi,
                                            whichNull == 2 ? nullptr : px, steps[2], whichNull == 3 ? nullptr : py,
                                            steps[3], whichNull == 1 ? nullptr : dArr.data(), steps[1], dsz, interp);
  } else {
    st = reinterpret_cast<rm::EntryC<T>>(f)(whichNull == 0 ? nullptr : sArr[0], size, steps[0], roi,
                                            whichNull == 2 ? nullptr : px, steps[2], whichNull == 3 ? nullptr : py,
                                            steps[3], whichNull == 1 ? nullptr : dArr[0], steps[1], dsz, interp);
  }
  VXA_FUZZ_CHECK(int(st) == expected_status(nullPtr, size, roi, dsz, interp, steps, nullPlane >= 0));
  VXA_FUZZ_CHECK(sArr == sArrCopy && dArr == dArrCopy);
  for (int p = 0; p < np; ++p)
    VXA_FUZZ_CHECK(std::memcmp(sb[size_t(p)]->base, src.p[size_t(p)].base(), sb[size_t(p)]->bytes) == 0);

  rm::Image<T> want = dst;
  if (st == vxaStsNoErr) {
    const rm::Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
    const int col = rm::column(rm::downgrade(interp & 0x7FFFFFFF, W, H));
    if (interp & VXAI_SMOOTH_EDGE) {
      rm::ref_smooth(lv, col, src, want, maps, r);
    } else if (col == 0) {
      rm::ref_nn(src, want, maps, r);
    } else if (rm::RowSlot s = rm::row_slot<T>(lv, lay, col); s.fn) {
      auto srcPtrs = src.ptrs();
      for (int i = 0; i < dh; ++i) {
        std::vector<T*> drow;
        for (T* q : want.ptrs()) drow.push_back(reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(q) + size_t(i) * want.step));
        rm::call_row<T>(s, lay, srcPtrs, src.step, drow, reinterpret_cast<const M*>(maps.x.data() + size_t(i) * maps.step),
                        reinterpret_cast<const M*>(maps.y.data() + size_t(i) * maps.step), dw, r.xmin, r.ymin, r.xmax,
                        r.ymax, W - 1, H - 1);
      }
    } else if (col == 3) {
      rm::ref_point(ip::Kind::CR, src, want, maps, r);
    } else if (col == 4) {
      rm::ref_point(ip::Kind::L3, src, want, maps, r);
    } else if (col == 1) {
      rm::ref_linear_pixel(src, want, maps, r);
    } else {
      rm::ref_cubic_pixel(src, want, maps, r);
    }
  }
  for (int p = 0; p < np; ++p)
    VXA_FUZZ_CHECK(std::memcmp(db[size_t(p)]->base, want.p[size_t(p)].base(), db[size_t(p)]->bytes) == 0);
  if (st != vxaStsNoErr) return;

  // Pixels of unplaceable points are left as they were, every element.
  const int held = rm::planar(lay) ? np : rm::stride(lay);
  for (int i = 0; i < dh; ++i)
    for (int j = 0; j < dw; ++j) {
      if (!unplaceable(maps.gx(j, i)) && !unplaceable(maps.gy(j, i))) continue;
      for (int c = 0; c < held; ++c) {
        const size_t off = dst.off(j, i, c);
        const int p = rm::planar(lay) ? c : 0;
        if (std::memcmp(db[size_t(p)]->base + off, dst.p[size_t(p)].base() + off, sizeof(T)) != 0) {
          std::fprintf(stderr, "point %d,%d (%.9g, %.9g) element %d written\n", j, i, double(maps.gx(j, i)),
                       double(maps.gy(j, i)), c);
          VXA_FUZZ_CHECK(false);
        }
      }
    }
  // The Catmull-Rom and Lanczos row-kernel slots against the row reference.
  const rm::Roi r{roi.x, roi.y, roi.x + std::min(roi.width, W - roi.x) - 1, roi.y + std::min(roi.height, H - roi.y) - 1};
  const int col = rm::column(rm::downgrade(interp & 0x7FFFFFFF, W, H));
  const bool smooth = (interp & VXAI_SMOOTH_EDGE) != 0;
  if (lv >= 2 && (col == 3 || col == 4) &&
      (smooth ? rm::smooth_slot<T>(lv, lay, col).fn : rm::row_slot<T>(lv, lay, col).fn)) {
    std::vector<const uint8_t*> got;
    for (int p = 0; p < np; ++p) got.push_back(db[size_t(p)]->base);
    check_row_reference<T>(col, smooth, lay, src, dst, got, maps, r);
  }
}

// A large destination along a steep map (one that the entry points walk in
// blocks of rows and strips of columns): the whole call must give exactly
// what the same entry point gives called one destination row at a time,
// with a few coordinates of the map taken from the input anywhere in it.
template <class T>
void run_steep(FuzzedDataProvider& fdp, rm::Lay lay, int lv) {
  using M = rm::Map<T>;
  const int W = fdp.ConsumeIntegralInRange<int>(4, 24), H = fdp.ConsumeIntegralInRange<int>(1250, 1300);
  const int dw = fdp.ConsumeIntegralInRange<int>(257, 300), dh = fdp.ConsumeIntegralInRange<int>(257, 262);
  std::mt19937 g(fdp.ConsumeIntegral<uint32_t>());
  rm::Image<T> src(lay, W, H, fdp.ConsumeIntegralInRange<int>(0, 9), fdp.ConsumeIntegralInRange<int>(0, 7), g);
  rm::Image<T> dst(lay, dw, dh, fdp.ConsumeIntegralInRange<int>(0, 9), fdp.ConsumeIntegralInRange<int>(0, 7), g);
  rm::Maps<T> maps(dw, dh, fdp.ConsumeIntegralInRange<int>(0, 9));
  const double slope = fdp.ConsumeFloatingPointInRange<double>(5.0, 12.0);
  const double x0 = fdp.ConsumeFloatingPointInRange<double>(-1.0, W - 1.0);
  const double y0 = fdp.ConsumeFloatingPointInRange<double>(-3.0, 1.0);
  // Up and down the source rows 2 .. H - 6 + y0, a zigzag that stays
  // inside the image, across its columns again and again.
  const double P = H - 8;
  for (int i = 0; i < dh; ++i)
    for (int j = 0; j < dw; ++j) {
      const double u = std::fmod(slope * j + 0.7 * i, 2 * P);
      maps.set(j, i, M(std::fmod(x0 + 0.01 * j + 0.07 * i, W - 1.0)), M(y0 + 2 + (u <= P ? u : 2 * P - u)));
    }
  for (int k = fdp.ConsumeIntegralInRange<int>(0, 32); k > 0; --k) {
    const int j = fdp.ConsumeIntegralInRange<int>(0, dw - 1), i = fdp.ConsumeIntegralInRange<int>(0, dh - 1);
    maps.set(j, i, pick_coord<M>(fdp, 0, W - 1), pick_coord<M>(fdp, 0, H - 1));
  }
  static const int kInterp[] = {1, 2, 4, 6, 16};
  int interp = kInterp[fdp.ConsumeIntegralInRange<int>(0, 4)];
  if (fdp.ConsumeBool()) interp |= VXAI_SMOOTH_EDGE;
  VxaiRect roi{0, 0, W, H};
  if (fdp.ConsumeBool()) roi = {fdp.ConsumeIntegralInRange<int>(0, 3), fdp.ConsumeIntegralInRange<int>(0, 8), W, H};
  const auto f = rm::entries<T>()[size_t(rm::lay_index(lay))][size_t(lv)];
  rm::Image<T> want = dst;
  for (int i = 0; i < dh; ++i) {
    std::vector<T*> d = want.ptrs();
    for (T*& q : d) q = reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(q) + size_t(i) * size_t(want.step));
    VXA_FUZZ_CHECK(rm::call_entry<T>(f, lay, src.ptrs(), {W, H}, src.step, roi,
                                     reinterpret_cast<const M*>(maps.x.data() + size_t(i) * size_t(maps.step)),
                                     maps.step, reinterpret_cast<const M*>(maps.y.data() + size_t(i) * size_t(maps.step)),
                                     maps.step, d, want.step, {dw, 1}, interp) == vxaStsNoErr);
  }
  VXA_FUZZ_CHECK(rm::call_entry<T>(f, lay, src.ptrs(), {W, H}, src.step, roi, maps.px(), maps.step, maps.py(),
                                   maps.step, dst.ptrs(), dst.step, {dw, dh}, interp) == vxaStsNoErr);
  VXA_FUZZ_CHECK(want == dst);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  static const int levels[4] = {0, 2, 3, 4};
  const int lv = levels[fdp.ConsumeIntegralInRange<int>(0, 3)];
  const rm::Lay lay = rm::kLays[fdp.ConsumeIntegralInRange<int>(0, 5)];
  const int type = fdp.ConsumeIntegralInRange<int>(0, 4);
  // Inputs that end in a set flag byte take a steep map instead.
  if (size > 0 && data[size - 1] == 0xB7 && size >= 16) {
    FuzzedDataProvider rest(data, size - 1);
    switch (type) {
      case 0: run_steep<Vxa8u>(rest, lay, lv); break;
      case 1: run_steep<Vxa16u>(rest, lay, lv); break;
      case 2: run_steep<Vxa16s>(rest, lay, lv); break;
      case 3: run_steep<Vxa32f>(rest, lay, lv); break;
      default: run_steep<Vxa64f>(rest, lay, lv); break;
    }
    return 0;
  }
  switch (type) {
    case 0: run<Vxa8u>(fdp, lay, lv); break;
    case 1: run<Vxa16u>(fdp, lay, lv); break;
    case 2: run<Vxa16s>(fdp, lay, lv); break;
    case 3: run<Vxa32f>(fdp, lay, lv); break;
    default: run<Vxa64f>(fdp, lay, lv); break;
  }
  return 0;
}
