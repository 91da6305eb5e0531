// The A/B timing every peer comparison shares. Two calls run alternately in
// one process (A B A B ...), so both see the same machine load, and the
// fastest call of each side is kept: on a shared machine the minimum is the
// figure least disturbed by other work. `ab_min` repeats the pairs until
// neither minimum has improved for a while; `AbMin` is the same bookkeeping
// for a loop that someone else drives (a Google Benchmark state loop).
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vxabench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Milliseconds of one call of f.
template <class F>
double time_ms(F&& f) {
  const auto t0 = Clock::now();
  f();
  std::atomic_signal_fence(std::memory_order_seq_cst);
  return ms_since(t0);
}

// The fastest call of one side of an interleaved loop: time() runs the call
// and keeps the minimum (a loop with three or four sides keeps one each).
class Min {
 public:
  template <class F>
  double time(F&& f) {
    last_ = time_ms(f);
    best_ = std::min(best_, last_);
    return last_;
  }
  double ms() const { return best_; }
  double last_ms() const { return last_; }

 private:
  double best_ = 1e308, last_ = 0;
};

// Interleaved minimums of two sides, updated one pair at a time.
class AbMin {
 public:
  // Times a, then b; returns the time of the pair in seconds (for a manual-time benchmark).
  template <class A, class B>
  double pair(A&& a, B&& b) {
    const double ta = time_ms(a), tb = time_ms(b);
    lastA_ = ta;
    ++pairs_;
    improved_ = false;
    if (ta < a_ * (1.0 - tolerance_)) improved_ = true;
    if (tb < b_ * (1.0 - tolerance_)) improved_ = true;
    a_ = std::min(a_, ta);
    b_ = std::min(b_, tb);
    return (ta + tb) * 1e-3;
  }
  // Only side A (when there is no peer to pair with); seconds of the call.
  template <class A>
  double single(A&& a) {
    const double ta = time_ms(a);
    lastA_ = ta;
    ++pairs_;
    improved_ = ta < a_ * (1.0 - tolerance_);
    a_ = std::min(a_, ta);
    return ta * 1e-3;
  }
  double ours_ms() const { return a_; }
  double last_ours_ms() const { return lastA_; }
  double peer_ms() const { return b_; }
  double ratio() const { return a_ / b_; }
  int pairs() const { return pairs_; }
  // Whether the last pair lowered a minimum by more than the tolerance.
  bool improved() const { return improved_; }
  void set_tolerance(double t) { tolerance_ = t; }

  // Counters of a Google Benchmark state: both minimums in milliseconds and
  // their ratio, under the names the benchmark uses.
  template <class State>
  void report(State& state, const char* oursName = "ours_ms", const char* peerName = "peer_ms",
              const char* ratioName = "ratio") const {
    state.counters[oursName] = a_;
    if (pairs_ > 0 && b_ < 1e300) {
      state.counters[peerName] = b_;
      state.counters[ratioName] = a_ / b_;
    }
  }

 private:
  double a_ = 1e308, b_ = 1e308, lastA_ = 0, tolerance_ = 0.01;
  int pairs_ = 0;
  bool improved_ = true;
};

// When `ab_min` stops: at least minPairs pairs, then as soon as neither
// minimum has dropped by more than `tolerance` for `stablePairs` pairs in a
// row, or the time or pair budget is spent.
struct AbOptions {
  int minPairs = 10;
  int stablePairs = 10;
  double tolerance = 0.01;
  double maxSeconds = 2.0;
  int maxPairs = 2000;
};

struct AbResult {
  double ours_ms, peer_ms;
  int pairs;
  double ratio() const { return ours_ms / peer_ms; }
};

inline void nothing() {}

// Pairs of a and b until the minimums are stable. prepA / prepB run
// untimed before each call (a call that works in place gets its input back).
template <class A, class B, class PA = void (*)(), class PB = void (*)()>
AbResult ab_min(A&& a, B&& b, const AbOptions& o = {}, PA&& prepA = nothing, PB&& prepB = nothing) {
  double bestA = 1e308, bestB = 1e308;
  const auto start = Clock::now();
  int pairs = 0, quiet = 0;
  for (;;) {
    prepA();
    const double ta = time_ms(a);
    prepB();
    const double tb = time_ms(b);
    ++pairs;
    if (ta < bestA * (1.0 - o.tolerance) || tb < bestB * (1.0 - o.tolerance)) quiet = 0;
    else ++quiet;
    bestA = std::min(bestA, ta);
    bestB = std::min(bestB, tb);
    if (pairs >= o.maxPairs) break;
    if (pairs >= o.minPairs && quiet >= o.stablePairs) break;
    if (pairs >= 2 && ms_since(start) > o.maxSeconds * 1e3) break;
  }
  return {bestA, bestB, pairs};
}

// A buffer whose first byte lies `offset` bytes past a page boundary, so
// that the place of an image within its page is chosen, not left to the
// allocator (large blocks of separate allocations all start at the same
// page offset, which favours or hurts a kernel by chance).
class Placed {
 public:
  static constexpr size_t kPage = 4096;
  Placed() = default;
  Placed(size_t bytes, size_t offset) {
    raw_.reset(static_cast<unsigned char*>(std::aligned_alloc(kPage, (bytes + offset + 2 * kPage) / kPage * kPage)));
    p_ = raw_.get() + offset % kPage;
    std::memset(p_, 0, bytes);
  }
  unsigned char* data() const { return p_; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }

 private:
  struct Free {
    void operator()(unsigned char* p) const { std::free(p); }
  };
  std::unique_ptr<unsigned char, Free> raw_;
  unsigned char* p_ = nullptr;
};

}  // namespace vxabench
