// Reconstruction by dilation and its buffer-size queries, through the public
// stubs and every level member, with a work buffer of exactly the queried
// size, on one thread or on two.
#include <xmmintrin.h>

#include <cmath>

#include "fuzz_image.h"
#include "support/recon_ref.h"

using namespace vxafuzz;

namespace {

template <class T>
using ReconFn = VxaStatus (*)(const T*, int, T*, int, VxaiSize, Vxa8u*, int);
using QueryFn = VxaStatus (*)(VxaiSize, int*);

// The size each query gives: a W + b H + c.
struct Formula {
  int64_t a, b, c;
};

template <class T>
void query_case(FuzzedDataProvider& fdp, QueryFn pub, const QueryFn (&members)[5], Formula f) {
  const QueryFn fn = pick_fn<QueryFn>(fdp, pub, members);
  const VxaiSize roi{pick_side(fdp), pick_side(fdp)};
  const bool nullOut = fdp.ConsumeIntegralInRange<int>(0, 7) == 0;
  int out = 0x5A5A5A5A;
  const VxaStatus st = fn(roi, nullOut ? nullptr : &out);
  if (nullOut) {
    VXA_FUZZ_CHECK(st == vxaStsNullPtrErr);
    return;
  }
  if (roi.width < 1 || roi.height < 1) {
    VXA_FUZZ_CHECK(st == vxaStsSizeErr && out == 0x5A5A5A5A);
    return;
  }
  const int64_t want = f.a * roi.width + f.b * roi.height + f.c;
  if (want <= INT32_MAX) VXA_FUZZ_CHECK(st == vxaStsNoErr && out == want);
  else VXA_FUZZ_CHECK(st == vxaStsSizeErr && out == 0x5A5A5A5A);  // a size an int cannot hold
}

template <class T>
void recon_case(FuzzedDataProvider& fdp, ReconFn<T> pub, const ReconFn<T> (&members)[5],
                QueryFn query) {
  constexpr int64_t es = sizeof(T);
  const ReconFn<T> fn = pick_fn<ReconFn<T>>(fdp, pub, members);
  pick_threads(fdp);
  const VxaiSize roi{pick_side(fdp, 30, 120), pick_side(fdp, 30, 120)};
  const int64_t rb = int64_t(roi.width) * es;
  const int32_t ss = pick_img_step(fdp, rb), ds = pick_img_step(fdp, rb);
  int norm = fdp.ConsumeIntegralInRange<int>(0, 1);
  if (fdp.ConsumeIntegralInRange<int>(0, 15) == 0) norm = fdp.ConsumeIntegral<int>();
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 31);
  const bool nSrc = nulls == 0, nDst = nulls == 1, nBuf = nulls == 2;
  VxaStatus want = vxaStsNoErr;
  if (nSrc || nDst || nBuf) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1) want = vxaStsSizeErr;
  else if (ss < rb || ds < rb) want = vxaStsStepErr;
  else if (es > 1 && (ds % es || ss % es)) want = vxaStsNotEvenStepErr;
  else if (norm != 0 && norm != 1) want = vxaStsBadArgErr;

  // The images start at any byte offset from the allocator's alignment: a
  // whole number of elements, or odd and element-misaligned ones.
  auto lead = [&] {
    return fdp.ConsumeBool() ? es * fdp.ConsumeIntegralInRange<int>(0, 7)
                             : fdp.ConsumeIntegralInRange<int>(0, 31);
  };
  Image mask, marker;
  mask.make(rb, roi.height, ss, fdp, lead());
  marker.make(rb, roi.height, ds, fdp, lead());
  int bufSize = 0;
  const bool sized = roi.width >= 1 && roi.height >= 1 && query(roi, &bufSize) == vxaStsNoErr;
  Image buf;
  buf.make(sized ? bufSize : 1, 1, 0, fdp, fdp.ConsumeIntegralInRange<int>(0, 63));
  if (want == vxaStsNoErr && (!mask.ok || !marker.ok || !sized || !buf.ok)) return;
  // Floats without NaN or negative zeros; values drawn from few levels so that
  // the reconstruction has plateaus to spread over.
  const int levels = fdp.ConsumeIntegralInRange<int>(1, 6);
  std::vector<T> pool(static_cast<size_t>(levels));
  for (T& v : pool) v = pick_value<T>(fdp, false);
  auto fill = [&](Image& im) {
    if (!im.ok) return;
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x)
        st<T>(im.row(y) + x * es, pool[fdp.ConsumeIntegralInRange<size_t>(0, pool.size() - 1)]);
  };
  fill(mask);
  fill(marker);
  const std::vector<uint8_t> mk = mask.blk.snapshot(), bf = buf.blk.snapshot();
  Expect e(marker);
  const VxaStatus st = fn(nSrc ? nullptr : reinterpret_cast<const T*>(mask.data()), ss,
                          nDst ? nullptr : reinterpret_cast<T*>(marker.data()), ds, roi,
                          nBuf ? nullptr : buf.data(), norm);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(mask.blk.same_as(mk));
  if (st != vxaStsNoErr) {
    VXA_FUZZ_CHECK(e.matches());
    VXA_FUZZ_CHECK(buf.blk.same_as(bf));
    return;
  }
  // The lead bytes before the work buffer are not part of it.
  VXA_FUZZ_CHECK(std::memcmp(buf.blk.alloc, bf.data(), size_t(buf.data() - buf.blk.alloc)) == 0);
  vxatest::recon::Plane<T> pm(roi.width, roi.height), pk(roi.width, roi.height);
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) {
      pk.at(x, y) = ld<T>(mask.row(y) + x * es);
      pm.at(x, y) = e.get<T>(marker.row(y) + x * es);
    }
  const vxatest::recon::Plane<T> r = vxatest::recon::reference(pk, pm, norm, true);
  for (int y = 0; y < roi.height; ++y)
    for (int x = 0; x < roi.width; ++x) e.put<T>(marker.row(y) + x * es, r.at(x, y));
  VXA_FUZZ_CHECK(e.matches());
}

// Float calls and pass kernels in both floating-point modes. On images
// without denormals the caller's denormals-are-zero mode changes nothing, so
// a call made in it gives the marker, row flags and count of the same call
// made in the default mode bit for bit; here the images hold zeros of both
// signs, infinities and NaNs as well. (The two modes take different row
// operations.) One thread, so that both calls take the same scheme.
template <class T>
using PropFn = void (*)(const T*, int, T*, int, int, int, int, int, T*);
template <class T>
using CheckFn = int (*)(const T*, int, T*, int, int, int, int, int, Vxa8u*, T*, T*);

template <class T>
struct FloatKernels {
  PropFn<T> prop[4][5];    // forward L1, forward Inf, backward L1, backward Inf
  CheckFn<T> check[4][5];  // the same for the check passes
};

template <class T>
void modes_case(FuzzedDataProvider& fdp, const ReconFn<T> (&members)[5], QueryFn query,
                const FloatKernels<T>& kn) {
  constexpr int64_t es = sizeof(T);
  static const int kLevels[4] = {0, 2, 3, 4};
  const int lv = kLevels[fdp.ConsumeIntegralInRange<int>(0, 3)];
  const int w = fdp.ConsumeIntegralInRange<int>(1, fdp.ConsumeBool() ? 160 : 12);
  const int h = fdp.ConsumeIntegralInRange<int>(2, fdp.ConsumeBool() ? 40 : 6);
  const int32_t step = int32_t((w + fdp.ConsumeIntegralInRange<int>(0, 3)) * es);
  Image mask, marker;
  mask.make(w * es, h, step, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  marker.make(w * es, h, step, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  if (!mask.ok || !marker.ok) return;
  T pool[6];
  for (T& v : pool) {
    v = pick_value<T>(fdp, true);
    if (std::fpclassify(v) == FP_SUBNORMAL) v = -T(0);
  }
  const bool saturated = fdp.ConsumeBool();  // markers mostly at their mask
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const T k = pool[fdp.ConsumeIntegralInRange<int>(0, 5)];
      st<T>(mask.row(y) + x * es, k);
      st<T>(marker.row(y) + x * es, saturated && fdp.ConsumeBool() ? k : pool[fdp.ConsumeIntegralInRange<int>(0, 5)]);
    }
  const std::vector<uint8_t> start = marker.blk.snapshot();
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 8);  // 8: the whole call
  const int inf = fdp.ConsumeIntegralInRange<int>(0, 1);
  const int param = fdp.ConsumeIntegralInRange<int>(-3, 3);
  const int isFirst = fdp.ConsumeIntegralInRange<int>(0, 1);
  const bool backward = kind == 2 || kind == 3 || kind == 6 || kind == 7;
  const bool pred = kind < 4 ? isFirst == 0 : (param & 1) != 0;
  const int lo = !backward && pred ? 1 : 0, hi = backward && pred ? h - 2 : h - 1;
  const int from = fdp.ConsumeIntegralInRange<int>(lo, hi);
  const int to = backward ? fdp.ConsumeIntegralInRange<int>(-1, from - 1) : fdp.ConsumeIntegralInRange<int>(from + 1, h);
  std::vector<Vxa8u> flags0(static_cast<size_t>(h));
  for (Vxa8u& f : flags0) f = Vxa8u(fdp.ConsumeBool());
  int size = 0;
  VXA_FUZZ_CHECK(query({w, h}, &size) == vxaStsNoErr);
  std::vector<Vxa8u> work(static_cast<size_t>(size));
  VXA_FUZZ_CHECK(vxaSetNumThreads(1) == vxaStsNoErr);
  const unsigned csr = _mm_getcsr();
  std::vector<uint8_t> result[2];
  for (int mode = 0; mode < 2; ++mode) {
    std::memcpy(marker.blk.alloc, start.data(), start.size());
    std::vector<Vxa8u> flags = flags0;
    std::vector<T> a(static_cast<size_t>(w)), b(static_cast<size_t>(w));
    const int ks = int(step / es);
    const T* k0 = reinterpret_cast<const T*>(mask.row(from));
    T* m0 = reinterpret_cast<T*>(marker.row(from));
    int count = 0;
    if (mode == 1) _mm_setcsr(csr | 0x8040u);
    if (kind == 8) {
      count = members[lv](reinterpret_cast<const T*>(mask.data()), step, reinterpret_cast<T*>(marker.data()),
                          step, {w, h}, work.data(), inf);
    } else if (kind < 4) {
      kn.prop[kind][lv](k0, ks, m0, ks, w, from, to, isFirst, a.data());
    } else {
      count = kn.check[kind - 4][lv](k0, ks, m0, ks, w, from, to, param, flags.data(), a.data(), b.data());
    }
    const unsigned after = _mm_getcsr();
    _mm_setcsr(csr);
    VXA_FUZZ_CHECK((after & 0x8040u) == (mode == 1 ? 0x8040u : 0u));
    result[mode] = marker.blk.snapshot();
    result[mode].insert(result[mode].end(), flags.begin(), flags.end());
    for (int i = 0; i < 4; ++i) result[mode].push_back(uint8_t(uint32_t(count) >> (8 * i)));
  }
  VXA_FUZZ_CHECK(result[0] == result[1]);
}

#define VXF_FLOAT_KERNELS(T)                                                                 \
  FloatKernels<Vxa##T> {                                                                     \
    {VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_L1_Fwd),                          \
     VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_Inf_Fwd),                         \
     VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_L1_Bwd),                          \
     VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_Inf_Bwd)},                        \
        {VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_L1_FwdCheck),                 \
         VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_Inf_FwdCheck),                \
         VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_L1_BwdCheck),                 \
         VXF_MEMBERS(1, 0, 1, 1, 1, ownReconstructDilate_##T##_Inf_BwdCheck)},               \
  }

}  // namespace

#define VXF_RECON(T)                                                                          \
  {                                                                                           \
    static const ReconFn<Vxa##T> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiMorphReconstructDilate_##T##_C1IR); \
    recon_case<Vxa##T>(fdp, &vxaiMorphReconstructDilate_##T##_C1IR, m,                        \
                       &vxaiMorphReconstructGetBufferSize_##T##_C1);                          \
    break;                                                                                    \
  }
#define VXF_QUERY(T, a, b, c)                                                                 \
  {                                                                                           \
    static const QueryFn m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiMorphReconstructGetBufferSize_##T##_C1); \
    query_case<Vxa##T>(fdp, &vxaiMorphReconstructGetBufferSize_##T##_C1, m, {a, b, c});       \
    break;                                                                                    \
  }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: VXF_RECON(8u)
    case 1: VXF_RECON(16u)
    case 2: VXF_RECON(32f)
    case 3: VXF_RECON(64f)
    case 4: VXF_QUERY(8u, 4, 1, 161)
    case 5: VXF_QUERY(16u, 8, 2, 322)
    case 6: VXF_QUERY(32f, 16, 1, 164)
    case 7: VXF_QUERY(64f, 32, 1, 168)
    default: {
      // The common case again, so that the images get most of the runs.
      switch (fdp.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: VXF_RECON(8u)
        case 1: VXF_RECON(16u)
        case 2: VXF_RECON(32f)
        default: VXF_RECON(64f)
      }
      break;
    }
  }
  // Then, with what the input has left, a float call or pass kernel in both
  // floating-point modes.
  if (fdp.remaining_bytes() > 0) {
    if (fdp.ConsumeBool()) {
      static const ReconFn<Vxa32f> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiMorphReconstructDilate_32f_C1IR);
      static const FloatKernels<Vxa32f> k = VXF_FLOAT_KERNELS(32f);
      modes_case<Vxa32f>(fdp, m, &vxaiMorphReconstructGetBufferSize_32f_C1, k);
    } else {
      static const ReconFn<Vxa64f> m[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiMorphReconstructDilate_64f_C1IR);
      static const FloatKernels<Vxa64f> k = VXF_FLOAT_KERNELS(64f);
      modes_case<Vxa64f>(fdp, m, &vxaiMorphReconstructGetBufferSize_64f_C1, k);
    }
  }
  return 0;
}
