// The library's default thread count, read once, before any benchmark sets
// a count of its own.
#pragma once

#include "vxakit/vxakit.h"

namespace vxabench {

inline int default_threads() {
  static const int t = [] {
    int n = 1;
    vxaGetNumThreads(&n);
    return n;
  }();
  return t;
}

}  // namespace vxabench
