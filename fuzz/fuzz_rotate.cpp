// Rotation: the level rotation drivers for every type-layout code and the
// public bodies, at any angle and shift. The expected status follows the
// road and its check order; quarter and half turns with whole shifts are
// compared with an inverse-mapping copy, every other rotation with the
// level's warp driver called with the rotation's coefficients on a copy of
// the destination. Images sit in blocks of exactly their extent, at any
// byte address and with any source step (the copy does not check steps).
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_image.h"

using namespace vxafuzz;

namespace {

using Rot = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, double, double,
                          double, int, int);
using Drv = VxaStatus (*)(const void*, VxaiSize, int, VxaiRect, void*, int, VxaiRect, int,
                          const double[2][3], int);
// Both rotation and warp tables are indexed by the forced level, so a rotation is compared with
// the warp driver of its own level.
const Rot kRot[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownpi_Rotate);
const Drv kWarp[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownpi_WarpAffine);
const Drv kWarp64[5] = VXF_MEMBERS(1, 1, 1, 1, 1, ownpi_WarpAffine_64f);

// Bytes per element, indexed by kind, the part of the type-layout code above its low three bits.
constexpr int kElem[4] = {1, 4, 2, 8};

// Half the draws come from the list of turns and extremes. The rest are whole or quarter degrees,
// which doubles hold exactly, so exact quarter turns can occur there too.
double pick_angle(FuzzedDataProvider& fdp) {
  const double special[] = {90, 180, 270, -90, 450, -270, 630, -180, 0, 360, 30, 45, -0.0,
                            std::nan(""), 1e300, 2147483648.0 * 360.0 + 90.0, 720.0 * 1e6 + 90};
  if (fdp.ConsumeBool()) return special[fdp.ConsumeIntegralInRange<size_t>(0, std::size(special) - 1)];
  return double(fdp.ConsumeIntegralInRange<int>(-800, 800)) * (fdp.ConsumeBool() ? 1.0 : 0.25);
}

// Eight draws in ten give a whole shift, which a quarter turn needs to reach the copy road. Case 0
// gives halves, whole again for even draws, and case 1 gives NaN, infinities and values outside
// the int32 range.
double pick_shift(FuzzedDataProvider& fdp) {
  switch (fdp.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return 0.5 * fdp.ConsumeIntegralInRange<int>(-100, 100);
    case 1: {
      const double s[] = {std::nan(""), INFINITY, -INFINITY, 2147483648.0, -2147483649.0, 1e300, 4294967296.0};
      return s[fdp.ConsumeIntegralInRange<int>(0, 6)];
    }
    default: return double(fdp.ConsumeIntegralInRange<int>(-60, 60));
  }
}

// Returns 90, 180 or 270 for an exact turn and 0 for everything else, NaN included. The quotient
// truncates toward zero: 450 gives q = 1 and a = 90, while -90 gives q = 0 and a = -90, raised to
// 270. Quotients that do not fit int32 become -2147483648, so 2147483648 * 360 + 90 does not
// reduce to 90 and returns 0. The range test must precede the cast, which is undefined for such
// values.
int reduce_turn(double angle) {
  const double t = angle / 360.0;
  const double q = (t > -2147483649.0 && t < 2147483648.0) ? double(int32_t(t)) : -2147483648.0;
  double a = angle - q * 360.0;
  if (a < 0) a += 360.0;
  return a == 90.0 ? 90 : (a == 180.0 ? 180 : (a == 270.0 ? 270 : 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  const int level = force_level(fdp);
  const int kind = fdp.ConsumeIntegralInRange<int>(0, 3), lay = fdp.ConsumeIntegralInRange<int>(0, 5);
  // One draw in sixteen takes a code that may be invalid or disagree with the layout the images
  // are built for; both roads below sort these out before calling.
  const int code = fdp.ConsumeIntegralInRange<int>(0, 15) == 0 ? fdp.ConsumeIntegralInRange<int>(-2, 40)
                                                               : kind * 8 + lay;
  const bool planar = lay == 3 || lay == 5;
  const int np = lay == 3 ? 3 : (lay == 5 ? 4 : 1);
  const int ch = planar ? 1 : (lay == 0 ? 1 : (lay == 1 ? 3 : 4));
  // P is the distance between pixels and copyBytes the part of a pixel a copy may change: layout 2
  // has four channels, but the fourth must keep its destination value.
  const int E = kElem[kind], P = E * ch, copyBytes = lay == 2 ? 3 * E : P;
  const VxaiSize srcSize{pick_side(fdp, 24), pick_side(fdp, 24)};
  auto rect = [&](int lim) {
    VxaiRect r;
    r.x = fdp.ConsumeIntegralInRange<int>(0, 15) == 0 ? -1 : fdp.ConsumeIntegralInRange<int>(0, lim);
    r.y = fdp.ConsumeIntegralInRange<int>(0, 15) == 0 ? -1 : fdp.ConsumeIntegralInRange<int>(0, lim);
    r.width = pick_side(fdp, 24);
    r.height = pick_side(fdp, 24);
    return r;
  };
  const VxaiRect sr = rect(30), dr = rect(30);
  const double angle = pick_angle(fdp), xShift = pick_shift(fdp), yShift = pick_shift(fdp);
  const int interp = fdp.ConsumeIntegralInRange<int>(0, 7);
  const bool nullSrc = fdp.ConsumeIntegralInRange<int>(0, 31) == 0, nullDst = fdp.ConsumeIntegralInRange<int>(0, 31) == 0;
  const int nullPlane = fdp.ConsumeIntegralInRange<int>(0, 15) == 0 ? fdp.ConsumeIntegralInRange<int>(0, 7) : -1;

  // The images: the whole source, the destination up to the far corner of dstRoi.
  const int64_t sRow = int64_t(srcSize.width) * P, dW = int64_t(dr.x) + dr.width, dH = int64_t(dr.y) + dr.height;
  const int64_t dRow = dW * P;
  const int srcStep = pick_img_step(fdp, sRow);
  // The step is capped at INT32_MAX before the sign is applied, so neither the cast nor the
  // negation can overflow. One draw in eight is negative.
  const int dstStep = int(std::min<int64_t>(dRow + fdp.ConsumeIntegralInRange<int>(0, 9), INT32_MAX)) *
                      (fdp.ConsumeIntegralInRange<int>(0, 7) == 0 ? -1 : 1);
  std::vector<std::unique_ptr<Image>> src, dst, alt;
  // The results are gathered with &= and not &&, so every plane is still made after one fails.
  bool ok = true;
  for (int p = 0; p < np; ++p) {
    src.push_back(std::make_unique<Image>());
    dst.push_back(std::make_unique<Image>());
    alt.push_back(std::make_unique<Image>());
    ok &= src.back()->make(sRow, srcSize.height, srcStep, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
    ok &= dst.back()->make(dRow, dH, dstStep, fdp, fdp.ConsumeIntegralInRange<int>(0, 7));
    ok &= alt.back()->make(dRow, dH, dstStep, fdp, 0);
  }
  const void* sp[4] = {};
  void* dp[4] = {};
  void* ap[4] = {};
  for (int p = 0; p < np; ++p) {
    sp[p] = src[size_t(p)]->data();
    dp[p] = dst[size_t(p)]->data();
    ap[p] = alt[size_t(p)]->data();
  }
  // Plane pointers exist only in the plane arrays of P3 and P4.
  if (planar && nullPlane >= 0 && nullPlane < 4) sp[nullPlane] = nullptr;
  // Values 4 to 7 stand for destination planes 0 to 3. With three planes, 3 and 7 hit an unused
  // slot and must not cause an error.
  if (planar && nullPlane >= 4) dp[nullPlane - 4] = nullptr;
  const void* s = nullSrc ? nullptr : (planar ? static_cast<const void*>(sp) : sp[0]);
  void* d = nullDst ? nullptr : (planar ? static_cast<void*>(dp) : dp[0]);

  const int turn = reduce_turn(angle);
  // Infinite shifts pass the floor comparison and stay on the copy road, where the 1e12 limit
  // rejects them. NaN fails it and goes to the warp road.
  const bool copy = turn != 0 && std::floor(xShift) == xShift && std::floor(yShift) == yShift;
  // Taken before any call, so when an error status is expected the untouched copy demands that
  // nothing was written.
  std::vector<Expect> want;
  for (int p = 0; p < np; ++p) want.emplace_back(*dst[size_t(p)]);
  std::vector<std::vector<uint8_t>> srcBefore;
  for (int p = 0; p < np; ++p) srcBefore.push_back(src[size_t(p)]->blk.snapshot());

  if (copy) {
    VxaStatus st = vxaStsNoErr;
    const bool validCode = code >= 0 && (code >> 3) <= 3 && (code & 7) <= 5;
    int64_t X1 = 0, X2 = -1, Y1 = 0, Y2 = -1;
    if (s == nullptr || d == nullptr) st = vxaStsNullPtrErr;
    else if (srcSize.width < 1 || srcSize.height < 1 || sr.x < 0 || sr.y < 0 || sr.width < 1 || sr.height < 1 ||
             dr.x < 0 || dr.y < 0 || dr.width < 1 || dr.height < 1)
      st = vxaStsSizeErr;
    else if (!validCode) st = vxaStsBadArgErr;
    else if (code != kind * 8 + lay) return 0;  // another layout than the images were made for
    else if (planar && nullPlane >= 0 && (nullPlane % 4) < np) st = vxaStsNullPtrErr;
    else if (sr.x >= srcSize.width || sr.y >= srcSize.height) st = vxaStsWrongIntersectROI;
    else if (!(std::fabs(xShift) < 1e12) || !(std::fabs(yShift) < 1e12)) st = vxaStsWrongIntersectROI;
    else {
      // Inclusive source corners, clipped to the image; the sums are 64-bit so that x + width
      // cannot overflow.
      const int64_t x1 = sr.x, y1 = sr.y, x2 = std::min<int64_t>(int64_t(sr.x) + sr.width, srcSize.width) - 1,
                    y2 = std::min<int64_t>(int64_t(sr.y) + sr.height, srcSize.height) - 1;
      const int64_t xs = int64_t(xShift), ys = int64_t(yShift);
      // Forward image of the source rectangle. At 90 degrees X = y + xs and Y = ys - x, so x 2..5,
      // y 1..3 with shifts 10 and 20 land on X 11..13, Y 15..18. The minus sign swaps which corner
      // gives the lower bound.
      if (turn == 90) X1 = y1 + xs, X2 = y2 + xs, Y1 = ys - x2, Y2 = ys - x1;
      else if (turn == 180) X1 = xs - x2, X2 = xs - x1, Y1 = ys - y2, Y2 = ys - y1;
      else X1 = xs - y2, X2 = xs - y1, Y1 = x1 + ys, Y2 = x2 + ys;
      X1 = std::max<int64_t>(X1, dr.x), X2 = std::min<int64_t>(X2, dW - 1);
      Y1 = std::max<int64_t>(Y1, dr.y), Y2 = std::min<int64_t>(Y2, dH - 1);
      if (X1 > X2 || Y1 > Y2) st = vxaStsWrongIntersectROI;
      else {
        // Images that could not be made end the run only when pixels would move; the error
        // statuses above are still checked.
        if (!ok) return 0;
        for (int64_t Y = Y1; Y <= Y2; ++Y)
          for (int64_t X = X1; X <= X2; ++X) {
            int64_t x, y;
            // Inverse of the mapping above: in the 90 degree example, X = 11, Y = 18 comes from x
            // = 2, y = 1.
            if (turn == 90) x = ys - Y, y = X - xs;
            else if (turn == 180) x = xs - X, y = ys - Y;
            else x = Y - ys, y = xs - X;
            for (int p = 0; p < np; ++p) {
              const uint8_t* from = src[size_t(p)]->row(y) + x * P;
              uint8_t* to = dst[size_t(p)]->row(Y) + X * P;
              std::memcpy(want[size_t(p)].at(to), from, size_t(copyBytes));
            }
          }
      }
    }
    const VxaStatus got = kRot[level](s, srcSize, srcStep, sr, d, dstStep, dr, angle, xShift, yShift, code, interp);
    VXA_FUZZ_CHECK(got == st);
    for (int p = 0; p < np; ++p) {
      VXA_FUZZ_CHECK(want[size_t(p)].matches());
      VXA_FUZZ_CHECK(src[size_t(p)]->blk.same_as(srcBefore[size_t(p)]));
    }
    return 0;
  }

  // The warp road: the same as the warp driver with the rotation's
  // coefficients. Its reads and writes are the warp's own (its target
  // checks them); here only allocatable images take part.
  if (!ok) return 0;
  // A valid code for another layout would make the drivers address these images with the wrong
  // pixel size. Invalid codes go on, and both drivers must return the same status for them.
  const bool validCode = code >= 0 && (code >> 3) <= 3 && (code & 7) <= 5;
  if (validCode && code != kind * 8 + lay) return 0;
  const double t = angle / 360.0;
  const double q = (t > -2147483649.0 && t < 2147483648.0) ? double(int32_t(t)) : -2147483648.0;
  // Same reduction as in reduce_turn, repeated because the sine and cosine need the reduced angle
  // itself.
  double a = angle - q * 360.0;
  if (a < 0) a += 360.0;
  double c[2][3];
  // Exact coefficients for exact turns: the cosine of a rounded pi / 2 is about 6e-17, not 0.
  if (turn == 90) c[0][0] = 0, c[0][1] = 1, c[1][0] = -1, c[1][1] = 0;
  else if (turn == 180) c[0][0] = -1, c[0][1] = 0, c[1][0] = 0, c[1][1] = -1;
  else if (turn == 270) c[0][0] = 0, c[0][1] = -1, c[1][0] = 1, c[1][1] = 0;
  else {
    const double r = (a / 180.0) * 3.141592653589793;
    // Subtracting from 0.0 gives +0 at angle zero, where a plain negation would give -0.
    c[0][0] = std::cos(r), c[0][1] = std::sin(r), c[1][0] = 0.0 - std::sin(r), c[1][1] = std::cos(r);
  }
  c[0][2] = xShift, c[1][2] = yShift;
  // Both destinations must start with equal bytes. The dst block may have up to 7 lead bytes that
  // alt lacks, so the copy takes its tail.
  for (int p = 0; p < np; ++p) std::memcpy(alt[size_t(p)]->blk.alloc, dst[size_t(p)]->blk.alloc + (dst[size_t(p)]->blk.bytes - alt[size_t(p)]->blk.bytes), alt[size_t(p)]->blk.bytes);
  void* a2 = nullDst ? nullptr : (planar ? static_cast<void*>(ap) : ap[0]);
  // For planar layouts a2 points at the ap array, so clearing the entry here still reaches the
  // driver and mirrors the null plane in dp.
  if (planar && nullPlane >= 4) ap[nullPlane - 4] = nullptr;
  // Codes from 24 up are kind 3, the 8-byte elements, and take the 64f warp driver.
  const Drv w = code < 24 ? kWarp[level] : kWarp64[level];
  const VxaStatus want2 = w(s, srcSize, srcStep, sr, a2, dstStep, dr, code, c, interp);
  const VxaStatus got = kRot[level](s, srcSize, srcStep, sr, d, dstStep, dr, angle, xShift, yShift, code, interp);
  VXA_FUZZ_CHECK(got == want2);
  for (int p = 0; p < np; ++p) {
    const Block& x = dst[size_t(p)]->blk;
    const Block& y = alt[size_t(p)]->blk;
    const size_t lead = x.bytes - y.bytes;
    // Compares the whole blocks past the lead, row padding included, not just the destination
    // rectangle.
    VXA_FUZZ_CHECK(std::memcmp(x.alloc + lead, y.alloc, y.bytes) == 0);
    VXA_FUZZ_CHECK(src[size_t(p)]->blk.same_as(srcBefore[size_t(p)]));
  }
  return 0;
}
