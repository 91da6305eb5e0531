// Argument checks shared by every family. Each returns true when the argument
// is bad; a front end tests them in the order its contract gives and returns
// the first failing status.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/level.h"
#include "vxakit/types.h"

VXA_NS_BEGIN

template <class... P>
inline bool any_null(const P*... p) {
  return ((p == nullptr) || ...);
}

// A region with a non-positive side.
inline bool bad_size(VxaiSize s) { return s.width <= 0 || s.height <= 0; }

// A step that cannot hold `pixels` elements of `elemBytes` bytes (formed in 64 bits).
inline bool step_short(int32_t step, int64_t pixels, int64_t elemBytes) {
  return int64_t(step) < pixels * elemBytes;
}

// Byte offset of row y, in 64 bits so that no product wraps.
inline int64_t row_offset(int64_t y, int32_t step) { return y * int64_t(step); }

template <class T>
inline T* row_ptr(T* base, int64_t y, int32_t step) {
  using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
  return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + row_offset(y, step));
}

VXA_NS_END
