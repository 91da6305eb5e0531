// Which levels' point kernels this processor can run, by level id.
#pragma once

#include <array>

#include "support/levels.h"

namespace vxatest::interp {

inline const std::array<bool, 5>& runnable_levels() {
  static const std::array<bool, 5> r = [] {
    std::array<bool, 5> a{};
    for (const Level& l : supported_levels()) a[size_t(l.id)] = true;
    return a;
  }();
  return r;
}

}  // namespace vxatest::interp
