// Double 2D convolution and its buffer-size query through the public stubs
// and every level member: statuses in the documented order, nothing written
// on an error, sources and the bytes around the region untouched, work
// buffers of exactly the queried size, and every pixel against a reference
// over its own window (dyadic values, so every summation order is exact;
// infinities and NaNs are decided the same way by any order).
#include <cmath>
#include <limits>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

using ConvFn = VxaStatus (*)(const Vxa64f*, int, Vxa64f*, int, VxaiSize, const Vxa64f*, VxaiSize,
                             VxaiPoint, Vxa8u*);
using QueryFn = VxaStatus (*)(VxaiSize, int, int*);

const ConvFn kConv[5] = VXF_MEMBERS(1, 1, 0, 1, 1, vxaiFilter_64f_C1R);
const QueryFn kQuery[5] = VXF_MEMBERS(1, 0, 1, 1, 1, vxaiFilterGetBufSize_64f_C1R);

// The slice bytes of the SSSE3 / SSE4.1 buffers times the thread count, or -1
// when an int cannot hold it.
int64_t slices(int64_t kw, int64_t kh, int64_t threads) {
  const unsigned __int128 s =
      (unsigned __int128)(4 * kw) * kh + (unsigned __int128)(16 * kh) * ((kw + 2) & ~int64_t(1)) + 15;
  const unsigned __int128 all = s * (unsigned __int128)threads;
  return all > INT32_MAX ? -1 : int64_t(all);
}

double pick_pixel(FuzzedDataProvider& fdp, bool specials) {
  if (specials && fdp.ConsumeIntegralInRange<int>(0, 31) == 0) {
    const double s[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN(), -0.0};
    return s[fdp.ConsumeIntegralInRange<int>(0, 3)];
  }
  return double(fdp.ConsumeIntegralInRange<int>(-1024, 1024)) / 8.0;
}

// The sum of the products, decided without regard to order: NaN when a
// product is NaN or infinities of both signs meet, else the infinity, else
// the exact finite sum.
double window_sum(const double* prods, int n) {
  bool nan = false, pos = false, neg = false;
  long double sum = 0.0L;
  for (int i = 0; i < n; ++i) {
    const double p = prods[i];
    if (std::isnan(p)) nan = true;
    else if (std::isinf(p)) (p > 0 ? pos : neg) = true;
    else sum += p;
  }
  if (nan || (pos && neg)) return std::numeric_limits<double>::quiet_NaN();
  if (pos || neg) return pos ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  return double(sum);
}

void conv_case(FuzzedDataProvider& fdp, int level) {
  const ConvFn fn = pick_fn<ConvFn>(fdp, &vxaiFilter_64f_C1R, kConv);
  // The public stub runs qb at indexes 2 and 3, qd at 4.
  const bool usesBuffer = fn == &vxaiFilter_64f_C1R ? (level >= 1 && level <= 3)
                                                    : (fn == kConv[1] || fn == kConv[3]);
  const int threads = pick_threads(fdp);
  const VxaiSize roi{pick_side(fdp, 40, 300), pick_side(fdp, 12, 100)};
  const bool bigKernel = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  const VxaiSize ks = bigKernel ? VxaiSize{pick_side(fdp, 20, 60), pick_side(fdp, 20, 60)}
                                : VxaiSize{fdp.ConsumeIntegralInRange<int>(1, 12), fdp.ConsumeIntegralInRange<int>(1, 6)};
  const VxaiPoint anchor{fdp.ConsumeIntegralInRange<int>(-3, 14), fdp.ConsumeIntegralInRange<int>(-3, 8)};
  const int64_t srcCols = int64_t(roi.width) + ks.width - 1, srcRows = int64_t(roi.height) + ks.height - 1;
  const int32_t ss = pick_img_step(fdp, srcCols * 8), ds = pick_img_step(fdp, int64_t(roi.width) * 8);
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 31);
  const bool nSrc = nulls == 0, nDst = nulls == 1, nKer = nulls == 2, nBuf = nulls == 3;
  const bool specials = fdp.ConsumeBool();

  VxaStatus want = vxaStsNoErr;
  if (nSrc || nDst || nKer) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1 || ks.width < 1 || ks.height < 1) want = vxaStsSizeErr;
  else if (int64_t(ss) < (int64_t(roi.width) + ks.width) * 8 - 8) want = vxaStsStepErr;
  else if (int64_t(ds) < int64_t(roi.width) * 8) want = vxaStsStepErr;
  else if (usesBuffer && nBuf) want = vxaStsNullPtrErr;

  // The readable source rectangle starts at the window origin of pixel (0, 0).
  Image src, dst, ker;
  src.make(srcCols * 8, srcRows, ss, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  dst.make(int64_t(roi.width) * 8, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  const int64_t kn = int64_t(ks.width) * ks.height;
  ker.make(kn * 8, 1, kn * 8, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
  if (want == vxaStsNoErr && (!src.ok || !dst.ok || !ker.ok)) return;
  // Keep the reference quick.
  if (want == vxaStsNoErr && int64_t(roi.width) * roi.height * kn > (int64_t(1) << 22)) return;
  // A buffer of exactly the queried size (a sanitizer sees any use beyond it).
  Block buf;
  int64_t bufBytes = 0;
  if (usesBuffer && ks.width > 0 && ks.height > 0) bufBytes = slices(ks.width, ks.height, threads);
  if (want == vxaStsNoErr && bufBytes < 0) return;
  if (bufBytes > (int64_t(1) << 24)) return;
  buf.make(bufBytes > 0 ? bufBytes : 1, 1, bufBytes > 0 ? bufBytes : 1, fdp);
  if (src.ok)
    for (int64_t r = 0; r < srcRows; ++r)
      for (int64_t c = 0; c < srcCols; ++c) st<double>(src.row(r) + c * 8, pick_pixel(fdp, specials));
  if (ker.ok)
    for (int64_t i = 0; i < kn; ++i)
      st<double>(ker.data() + i * 8, fdp.ConsumeIntegralInRange<int>(0, 15) == 0
                                         ? 0.0
                                         : double(fdp.ConsumeIntegralInRange<int>(-256, 256)) / 16.0);
  const std::vector<uint8_t> srcBefore = src.blk.snapshot(), kerBefore = ker.blk.snapshot();
  Expect e(dst);
  const Vxa64f* pSrc = nullptr;
  if (!nSrc) {
    // The region's first pixel: kw - 1 - anchor.x columns and kh - 1 - anchor.y
    // rows from the window origin (only formed when it lies in the block).
    const int64_t off = (int64_t(ks.height) - 1 - anchor.y) * ss + (int64_t(ks.width) - 1 - anchor.x) * 8;
    pSrc = want == vxaStsNoErr ? reinterpret_cast<const Vxa64f*>(src.data() + off)
                               : reinterpret_cast<const Vxa64f*>(src.data());
  }
  const VxaStatus st = fn(pSrc, ss, nDst ? nullptr : reinterpret_cast<Vxa64f*>(dst.data()), ds, roi,
                          nKer ? nullptr : reinterpret_cast<const Vxa64f*>(ker.data()), ks, anchor,
                          nBuf ? nullptr : buf.base);
  VXA_FUZZ_CHECK(st == want);
  VXA_FUZZ_CHECK(src.blk.same_as(srcBefore));
  VXA_FUZZ_CHECK(ker.blk.same_as(kerBefore));
  if (st == vxaStsNoErr) {
    std::vector<double> prods(static_cast<size_t>(kn));
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x) {
        // Window element (r, c) weighed by K[(kh - 1 - r) * kw + (kw - 1 - c)].
        for (int r = 0; r < ks.height; ++r)
          for (int c = 0; c < ks.width; ++c)
            prods[size_t(r) * ks.width + c] =
                ld<double>(src.row(y + r) + (x + c) * 8) *
                ld<double>(ker.data() + ((int64_t(ks.height) - 1 - r) * ks.width + (ks.width - 1 - c)) * 8);
        const double want = window_sum(prods.data(), int(kn));
        uint8_t* p = dst.row(y) + x * 8;
        const double got = ld<double>(p);
        VXA_FUZZ_CHECK((std::isnan(want) && std::isnan(got)) || got == want);
        e.put<double>(p, got);  // signs of zero and NaN payloads are not compared
      }
  }
  VXA_FUZZ_CHECK(e.matches());
}

void query_case(FuzzedDataProvider& fdp, int level) {
  const QueryFn fn = pick_fn<QueryFn>(fdp, &vxaiFilterGetBufSize_64f_C1R, kQuery);
  // The public stub runs qc at indexes 2 and 3, qd at 4.
  const bool sliced = fn == &vxaiFilterGetBufSize_64f_C1R ? (level >= 1 && level <= 3)
                                                          : (fn == kQuery[2] || fn == kQuery[3]);
  const int threads = pick_threads(fdp);
  const VxaiSize ks{pick_side(fdp, 40, 100000), pick_side(fdp, 40, 100000)};
  const int roiWidth = pick_side(fdp);
  const bool nOut = fdp.ConsumeIntegralInRange<int>(0, 15) == 0;
  VxaStatus want = vxaStsNoErr;
  int64_t size = 0;
  if (nOut) want = vxaStsNullPtrErr;
  else if (ks.width < 1 || ks.height < 1 || roiWidth < 1) want = vxaStsSizeErr;
  else if (sliced && (size = slices(ks.width, ks.height, threads)) < 0) want = vxaStsSizeErr;
  int out = -12345;
  VXA_FUZZ_CHECK(fn(ks, roiWidth, nOut ? nullptr : &out) == want);
  VXA_FUZZ_CHECK(out == (want == vxaStsNoErr ? int(size) : -12345));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  if (fdp.ConsumeIntegralInRange<int>(0, 3) == 0) query_case(fdp, level);
  else conv_case(fdp, level);
  return 0;
}
