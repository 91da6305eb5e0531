// Division of images (8u, 16s, 16u with a scale factor, float) and of
// vectors, through the public stubs and every level member. The first source
// holds the divisors, the second the dividends.
#include "fuzz_image.h"
#include "support/arith_div_ref.h"

using namespace vxafuzz;

namespace {

template <class T>
using DivSfsFn = VxaStatus (*)(const T*, int, const T*, int, T*, int, VxaiSize, int);
using DivFloatFn = VxaStatus (*)(const Vxa32f*, int, const Vxa32f*, int, Vxa32f*, int, VxaiSize);
// The vector forms take a length and no steps; vector_sfs and the float lambda adapt them to the
// image-shaped call that div_case makes.
template <class T>
using VDivSfsFn = VxaStatus (*)(const T*, const T*, T*, int, int);
using VDivFloatFn = VxaStatus (*)(const Vxa32f*, const Vxa32f*, Vxa32f*, int);

// Checks one image (or vector: height 1) division call. `stepsChecked`: the
// steps must be positive.
template <class T, class Call>
void div_case(FuzzedDataProvider& fdp, bool vector, bool stepsChecked, Call&& call) {
  constexpr int64_t es = sizeof(T);
  pick_threads(fdp);
  VxaiSize roi{pick_side(fdp, 70, 5000), vector ? 1 : pick_side(fdp, 20, 100)};
  const int64_t rb = int64_t(roi.width) * es;
  int32_t s1 = pick_img_step(fdp, rb), s2 = pick_img_step(fdp, rb), ds = pick_img_step(fdp, rb);
  // A vector is one row, so its steps merely describe the images built below and never reach the
  // function.
  if (vector) s1 = s2 = ds = int32_t(rb > INT32_MAX ? 0 : rb);
  int sf = fdp.ConsumeBool() ? fdp.ConsumeIntegralInRange<int>(-34, 20) : fdp.ConsumeIntegral<int32_t>();
  const int nulls = fdp.ConsumeIntegralInRange<int>(0, 31);
  const bool n1 = nulls == 0, n2 = nulls == 1, nd = nulls == 2;
  VxaStatus want = vxaStsNoErr;
  // Null pointers outrank sizes, and sizes outrank steps. Steps are judged for those image
  // functions whose caller sets stepsChecked.
  if (n1 || n2 || nd) want = vxaStsNullPtrErr;
  else if (roi.width < 1 || roi.height < 1) want = vxaStsSizeErr;
  else if (stepsChecked && !vector && (s1 < 1 || s2 < 1 || ds < 1)) want = vxaStsStepErr;
  Image a, b, c;
  a.make(rb, roi.height, s1, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  b.make(rb, roi.height, s2, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  c.make(rb, roi.height, ds, fdp, fdp.ConsumeIntegralInRange<int>(0, 15));
  // The cap of 131072 elements bounds the per-element work of filling and checking.
  if (want == vxaStsNoErr && (!a.ok || !b.ok || !c.ok || int64_t(roi.width) * roi.height > (1 << 17))) return;
  // Widened before negating so that the smallest int32 step doesn't overflow.
  const bool rowsApart = roi.height <= 1 || (ds < 0 ? -int64_t(ds) : int64_t(ds)) >= rb;
  // Divisors: values with a zero now and then.
  const int zeroEvery = fdp.ConsumeIntegralInRange<int>(0, 3) == 0 ? 0 : fdp.ConsumeIntegralInRange<int>(2, 300);
  if (a.ok)
    for (int64_t y = 0; y < roi.height; ++y)
      for (int64_t x = 0; x < roi.width; ++x) {
        T v = pick_value<T>(fdp);
        // Chance zeros become 1, leaving the planted ones as the source of zero divisors; without
        // this the plain success status would be rare. Once the fuzz data runs out the draw below
        // returns 0, and the remaining divisors turn to zero if planting is on.
        if (v == T(0)) v = T(1);
        if (zeroEvery != 0 && fdp.ConsumeIntegralInRange<int>(0, zeroEvery) == 0) v = T(0);
        st<T>(a.row(y) + x * es, v);
      }
  fill_values<T>(b, roi.width, fdp);
  const std::vector<uint8_t> sa = a.blk.snapshot(), sb = b.blk.snapshot();
  Expect e(c);
  // From here on st is the status and hides the st<T> store helper used above.
  VxaStatus st = call(n1 ? nullptr : reinterpret_cast<const T*>(a.data()), s1,
                      n2 ? nullptr : reinterpret_cast<const T*>(b.data()), s2,
                      nd ? nullptr : reinterpret_cast<T*>(c.data()), ds, roi, sf);
  VXA_FUZZ_CHECK(a.blk.same_as(sa));
  VXA_FUZZ_CHECK(b.blk.same_as(sb));
  // A division by zero isn't among these declines: it is a warning, and the whole destination is
  // still computed and compared.
  if (want != vxaStsNoErr) {
    VXA_FUZZ_CHECK(st == want);
    VXA_FUZZ_CHECK(e.matches());
    return;
  }
  bool zero = false;
  for (int64_t y = 0; y < roi.height; ++y)
    for (int64_t x = 0; x < roi.width; ++x) {
      const T d = ld<T>(a.row(y) + x * es), n = ld<T>(b.row(y) + x * es);
      // Read back from the image, since overlapping source rows can overwrite a planted zero. For
      // float, -0.0 counts as zero and NaN does not.
      zero |= d == T(0);
      uint8_t* p = c.row(y) + x * es;
      if constexpr (std::is_floating_point_v<T>) {
        // Where destination rows overlap (only positive steps are asked
        // for) later rows overwrite earlier results: values are then not
        // compared.
        if (rowsApart) {
          // A float quotient is judged by tolerance and its actual bits then enter the
          // expectation, so the final match covers the bytes around the elements.
          VXA_FUZZ_CHECK(vxatest::float_quotient_within(n, d, ld<T>(p)));
          e.put<T>(p, ld<T>(p));
        }
      } else {
        // Filled in ascending row order, so where destination rows overlap the later row's value
        // stands.
        e.put<T>(p, T(vxatest::ref_div(n, d, sf, std::numeric_limits<T>::min(), std::numeric_limits<T>::max())));
      }
    }
  VXA_FUZZ_CHECK(st == (zero ? vxaStsDivByZero : vxaStsNoErr));
  // No element was entered into the expectation in this case, so a match would fail on ordinary
  // results.
  if (std::is_floating_point_v<T> && !rowsApart) return;
  VXA_FUZZ_CHECK(e.matches());
}

using Raw = void (*)();

// Binds the picked function so that div_case sees one call shape for every variant.
template <class T>
void image_sfs(FuzzedDataProvider& fdp, Raw pub, const Raw (&m)[5], bool stepsChecked) {
  const auto fn = reinterpret_cast<DivSfsFn<T>>(pick_fn<Raw>(fdp, pub, m));
  div_case<T>(fdp, false, stepsChecked,
              [&](const T* p1, int s1, const T* p2, int s2, T* pd, int ds, VxaiSize roi, int sf) {
                return fn(p1, s1, p2, s2, pd, ds, roi, sf);
              });
}

template <class T>
void vector_sfs(FuzzedDataProvider& fdp, const Raw (&m)[5]) {
  // The null stands for the public stub, which the vector forms don't offer here.
  const auto fn = reinterpret_cast<VDivSfsFn<T>>(pick_fn<Raw>(fdp, nullptr, m));
  div_case<T>(fdp, true, false, [&](const T* p1, int, const T* p2, int, T* pd, int, VxaiSize roi, int sf) {
    return fn(p1, p2, pd, roi.width, sf);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider fdp(data, size);
  force_level(fdp);
  switch (fdp.ConsumeIntegralInRange<int>(0, 6)) {
    case 0: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiDiv_8u_C1RSfs);
      image_sfs<Vxa8u>(fdp, erase(&vxaiDiv_8u_C1RSfs), m, true);
      break;
    }
    case 1: {
      static const Raw m[5] = VXF_ERASED(1, 1, 0, 1, 1, vxaiDiv_16s_C1RSfs);
      image_sfs<Vxa16s>(fdp, erase(&vxaiDiv_16s_C1RSfs), m, true);
      break;
    }
    case 2: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiDiv_16u_C1RSfs);
      // Unlike its 8u and 16s siblings, this one is expected to accept zero and negative steps,
      // hence false.
      image_sfs<Vxa16u>(fdp, erase(&vxaiDiv_16u_C1RSfs), m, false);
      break;
    }
    case 3: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxaiDiv_32f_C1R);
      const auto fn = reinterpret_cast<DivFloatFn>(pick_fn<Raw>(fdp, erase(&vxaiDiv_32f_C1R), m));
      // The float form has no scale factor, so the lambda drops the one that div_case drew.
      div_case<Vxa32f>(fdp, false, true,
                       [&](const Vxa32f* p1, int s1, const Vxa32f* p2, int s2, Vxa32f* pd, int ds,
                           VxaiSize roi, int) { return fn(p1, s1, p2, s2, pd, ds, roi); });
      break;
    }
    case 4: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxasDiv_8u_Sfs);
      vector_sfs<Vxa8u>(fdp, m);
      break;
    }
    case 5: {
      static const Raw m[5] = VXF_ERASED(1, 1, 0, 1, 1, vxasDiv_16s_Sfs);
      vector_sfs<Vxa16s>(fdp, m);
      break;
    }
    default: {
      static const Raw m[5] = VXF_ERASED(1, 0, 1, 1, 1, vxasDiv_32f);
      const auto fn = reinterpret_cast<VDivFloatFn>(pick_fn<Raw>(fdp, nullptr, m));
      div_case<Vxa32f>(fdp, true, false,
                       [&](const Vxa32f* p1, int, const Vxa32f* p2, int, Vxa32f* pd, int,
                           VxaiSize roi, int) { return fn(p1, p2, pd, roi.width); });
      break;
    }
  }
  return 0;
}
