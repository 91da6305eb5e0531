// The AVX row drivers the AVX band workers hand their wide bands to, by type
// and layout. A layout whose driver is not built yet is filtered by the
// direct path at every width.
#pragma once

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN
namespace rowint {

template <class T>
using RowDriverFn = void (*)(const T*, int, VxaiSize, const Vxa32f*, int, T*, int, Vxa32f*);

}  // namespace rowint
VXA_NS_END

#define VXA_ROWINT_NO_DRIVER(T) (vxa::VXA_PREFIX::rowint::RowDriverFn<T>(nullptr))
#define VXA_ROWINT_DRIVER(T, t, l) VXA_ROWINT_NO_DRIVER(T)
