// When the 8u, 16s and float divisions split a vector (or the rows of an
// image) between two threads, and the scale factors their kernels take.
#pragma once

#include "common/level.h"
#include "core/cpu.h"

VXA_NS_BEGIN
namespace div {

// Vectors from this length on are split between two threads (none at qa).
inline constexpr int kSplitInt = 1024;
inline constexpr int kSplitFloat = 4096;

// Scale factors the 8u and 16s kernels take; the vector entries settle the others.
inline constexpr int kSfMin8u = -15, kSfMax8u = 8;
inline constexpr int kSfMin16s = -30, kSfMax16s = 15;

// A split needs at least two library threads and one element per thread.
inline bool split_applies(int len) {
  const int threads = core::ownGetNumThreads();
  return threads >= 2 && len >= threads;
}

}  // namespace div
VXA_NS_END
