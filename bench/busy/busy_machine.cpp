// Threaded calls on a busy machine. Starts its own busy processes (plain
// spinning loops, each ended by its process id, and bounded by an alarm should
// this program die first), then times the library's threaded functions on one
// thread, on the default team of a quiet machine, and on the default team
// while the other processes hold cores: in their first second and after they
// have run for a while (70 s unless given as the first argument).
//
// Prints, per function and size, the median and mean call time of each phase
// and the busy means over the one-thread mean.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "vxakit/vxakit.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<pid_t> start_busy(int n, int boundSeconds) {
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    const pid_t p = fork();
    if (p == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      alarm(unsigned(boundSeconds));
      for (unsigned long x = 0;; ++x) asm volatile("" : : "r"(x));
    }
    if (p > 0) pids.push_back(p);
  }
  return pids;
}

void stop_busy(std::vector<pid_t>& pids) {
  for (pid_t p : pids) kill(p, SIGKILL);
  for (pid_t p : pids) waitpid(p, nullptr, 0);
  pids.clear();
}

struct Images {
  int w, h;
  std::vector<Vxa8u> a8, b8, d8, buf;
  std::vector<Vxa16s> a16, b16, d16;
  std::vector<Vxa32f> af, bf, df;
  std::vector<Vxa8u> mask, marker;
  Images(int w_, int h_) : w(w_), h(h_) {
    const size_t n = size_t(w) * h;
    std::mt19937 g(11);
    a8.resize(n), b8.resize(n), d8.resize(n), a16.resize(n), b16.resize(n), d16.resize(n);
    af.resize(n), bf.resize(n), df.resize(n), mask.resize(n), marker.resize(n);
    for (size_t i = 0; i < n; ++i) {
      a8[i] = Vxa8u(g()), b8[i] = Vxa8u(g() | 1);
      a16[i] = Vxa16s(g()), b16[i] = Vxa16s(g() | 1);
      af[i] = float(g() % 1000) + 0.5f, bf[i] = float(g() % 999) + 1.f;
      mask[i] = Vxa8u(g() % 200 + 50);
    }
    int size = 0;
    vxaiMorphReconstructGetBufferSize_8u_C1({w, h}, &size);
    buf.resize(size_t(size));
  }
};

struct Case {
  std::string name;
  std::function<void()> call;
};

std::vector<Case> cases(Images& im) {
  const int w = im.w, h = im.h;
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const VxaiSize roi{w, h};
  return {
      {"Mul_8u_C1RSfs " + size,
       [&im, w, roi] { vxaiMul_8u_C1RSfs(im.a8.data(), w, im.b8.data(), w, im.d8.data(), w, roi, 2); }},
      {"Mul_16s_C1RSfs " + size,
       [&im, w, roi] {
         vxaiMul_16s_C1RSfs(im.a16.data(), 2 * w, im.b16.data(), 2 * w, im.d16.data(), 2 * w, roi, 2);
       }},
      {"AbsDiff_8u_C1R " + size,
       [&im, w, roi] { vxaiAbsDiff_8u_C1R(im.a8.data(), w, im.b8.data(), w, im.d8.data(), w, roi); }},
      {"Div_32f_C1R " + size,
       [&im, w, roi] {
         vxaiDiv_32f_C1R(im.bf.data(), 4 * w, im.af.data(), 4 * w, im.df.data(), 4 * w, roi);
       }},
      {"ReconstructDilate_8u " + size,
       [&im, w, roi] {
         // A marker one below the mask, seeded in one corner: one pass each way settles it.
         for (size_t i = 0; i < im.mask.size(); ++i) im.marker[i] = Vxa8u(im.mask[i] - 1);
         im.marker[0] = im.mask[0];
         vxaiMorphReconstructDilate_8u_C1IR(im.mask.data(), w, im.marker.data(), w, roi, im.buf.data(),
                                            VXAI_NORM_INF);
       }},
  };
}

struct Stats {
  double median = 0, mean = 0;
};

// Calls f for `seconds` (at least 5 calls) and returns its call times in ms.
Stats time_calls(const std::function<void()>& f, double seconds) {
  std::vector<double> t;
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (t.size() < 5 || Clock::now() < until) {
    const auto t0 = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Stats s;
  s.mean = std::accumulate(t.begin(), t.end(), 0.0) / double(t.size());
  std::nth_element(t.begin(), t.begin() + t.size() / 2, t.end());
  s.median = t[t.size() / 2];
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int settle = argc > 1 ? std::max(0, std::atoi(argv[1])) : 70;
  const int procs = int(sysconf(_SC_NPROCESSORS_ONLN));
  const int loads[2] = {std::min(4, procs - 1), procs - 1};
  vxaInit();
  int defaultThreads = 1;
  vxaGetNumThreads(&defaultThreads);
  std::printf("busy-machine benchmark: %d processors, default team %d threads, settle %d s\n", procs,
              defaultThreads, settle);

  Images hd(1920, 1080), uhd(3840, 2160);
  std::vector<Case> all = cases(hd);
  for (Case& c : cases(uhd)) all.push_back(std::move(c));
  const size_t n = all.size();
  // [case][phase]: one thread, default quiet, then per load: first second, settled.
  std::vector<std::vector<Stats>> st(n, std::vector<Stats>(6));

  for (size_t i = 0; i < n; ++i) {
    vxaSetNumThreads(1);
    all[i].call();
    st[i][0] = time_calls(all[i].call, 0.3);
    vxaSetNumThreads(defaultThreads);
    all[i].call();
    st[i][1] = time_calls(all[i].call, 0.3);
  }
  vxaSetNumThreads(defaultThreads);
  for (int l = 0; l < 2; ++l) {
    std::vector<pid_t> busy = start_busy(loads[l], settle + 60);
    // The first second, shared among the cases.
    for (size_t i = 0; i < n; ++i) st[i][2 + 2 * l] = time_calls(all[i].call, 0.9 / double(n));
    sleep(unsigned(settle));
    for (size_t i = 0; i < n; ++i) st[i][3 + 2 * l] = time_calls(all[i].call, 0.3);
    stop_busy(busy);
    sleep(2);
  }

  std::printf("\ntimes in ms, median / mean of the calls; ratio = mean over the one-thread mean\n");
  std::printf("%-32s %15s %15s %15s %15s %15s %15s\n", "function", "1 thread", "default quiet",
              ("busy " + std::to_string(loads[0]) + " first s").c_str(),
              ("busy " + std::to_string(loads[0])).c_str(),
              ("busy " + std::to_string(loads[1]) + " first s").c_str(),
              ("busy " + std::to_string(loads[1])).c_str());
  for (size_t i = 0; i < n; ++i) {
    std::printf("%-32s", all[i].name.c_str());
    for (const Stats& s : st[i]) std::printf(" %7.3f/%7.3f", s.median, s.mean);
    std::printf("\n%-32s", "  ratio to one thread");
    for (const Stats& s : st[i]) std::printf(" %15.2f", s.mean / st[i][0].mean);
    std::printf("\n");
  }
  return 0;
}
